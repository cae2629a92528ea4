// VentilatorLink's transfers: starting one, checking its data reports and taking the
// sound ones into the image file, starting the stream again after silence or
// a report out of place, finishing or giving up.
//
// The stream of one run: requests for the blocks runFirst_, runFirst_+1, ...
// (block 0 twice when the run starts at the range's start), each answered by
// two reports, the copies of its block and of the next one; after every
// segment of requests, and after the last, a state query answered by one
// report. Every report is due to be one of these in turn (expected_).
//   - A copy of a block already agreed on must equal it.
//   - The first copy of the next block is kept (candidate_); its second copy
//     must equal it, and then the block is agreed on (tentative_).
//   - A state query's answer must come exactly where it is due: a report lost,
//     doubled or slipped in shifts it. It vouches for the blocks agreed on
//     before it, which go into the image file.
// Whatever breaks one of these rules restarts the stream from the last block
// in the file. Copies of blocks past the range's end are taken for their place
// in the stream only.

#include <algorithm>

#include "device/ventilator_link.h"
#include "records/guid_names.h"
#include "records/device_time.h"
#include "seams/status.h"

namespace somnexa::device {

namespace {

bool isBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

constexpr std::size_t kBlockBytes = 64;
constexpr std::uint32_t kNoBlock = 0xFFFFFFFF;

bool isHeaderKind(int type) { return type == kRegionAHeaders || type == kRegionBHeaders; }

// An answer report: AA 55 and a command code.
bool isAnswerTo(std::span<const std::uint8_t> data, std::uint8_t code) {
    return data.size() > 2 && data[0] == 0xAA && data[1] == 0x55 && data[2] == code;
}
bool looksLikeAnswer(std::span<const std::uint8_t> data) {
    return data.size() > 2 && data[0] == 0xAA && data[1] == 0x55;
}

}  // namespace

Status VentilatorLink::StartRead(const std::string& fileName, std::uint32_t address, std::uint32_t size, int type) {
    try {
        if (!isTransferKind(type)) return Status::Failed;
        imageFileName_ = isBlank(fileName) ? somnexa::NewGuidName() : fileName;
        if (!image_.create(imageFileName_)) {
            image_.close();
            return Status::Failed;
        }
        regionType_ = type;
        total_ = size;
        start_ = address;
        address_ = address;
        blocks_ = static_cast<std::uint32_t>((std::uint64_t{size} + kBlockBytes - 1) / kBlockBytes);
        committed_ = 0;
        wrapBlock_ = wrapBlock();
        tentative_.clear();
        candidate_.reset();
        expected_.clear();
        restarting_ = false;
        stopsAwaited_ = 0;
        restartsAtBlock_ = 0;
        restartsInTransfer_ = 0;
        std::weak_ptr<int> alive = alive_;
        const Status r =
            SendFrame(requestCommand(type), static_cast<std::uint8_t>(address >> 24),
                      static_cast<std::uint8_t>(address >> 16), static_cast<std::uint8_t>(address >> 8),
                      static_cast<std::uint8_t>(address), true, true, true);
        if (alive.expired()) return Status::Failed;
        if (r != Status::Ok) {
            busy_ = false;
            image_.close();
            return r;
        }
        reading_ = true;
        startRun(true);
        return Status::Ok;
    } catch (...) {
        busy_ = false;
        reading_ = false;
        disableTimer();
        image_.close();
        return Status::Failed;
    }
}

std::uint32_t VentilatorLink::blockAddress(std::uint32_t block) const {
    const std::uint64_t step = isHeaderKind(regionType_) ? kSectorSize : kBlockBytes;
    const std::uint32_t first = ringStart(regionType_), end = ringEnd(regionType_);
    // Past the ring's end the range goes on at the ring's start.
    if (start_ >= first && start_ < end)
        return first + static_cast<std::uint32_t>((start_ - first + block * step) % (end - first));
    return static_cast<std::uint32_t>(start_ + block * step);
}

std::uint32_t VentilatorLink::wrapBlock() const {
    const std::uint32_t first = ringStart(regionType_), end = ringEnd(regionType_);
    const std::uint32_t step = isHeaderKind(regionType_) ? kSectorSize : kBlockBytes;
    if (start_ < first || start_ >= end || (end - start_) % step != 0) return kNoBlock;
    const std::uint32_t block = (end - start_) / step;
    return block < blocks_ ? block : kNoBlock;
}

bool VentilatorLink::wrapAskedTwice() const { return wrapBlock_ != kNoBlock && wrapBlock_ > runFirst_; }

void VentilatorLink::startRun(bool firstSent) {
    // From the range's start block 0 is asked for twice: its two copies then
    // come from two requests. Further on, the run begins with the last block
    // written, whose copy must match it: that places the run's first reports.
    runDoubleStart_ = committed_ == 0;
    runFirst_ = committed_ == 0 ? 0 : committed_ - 1;
    runRequests_ = (blocks_ - runFirst_) + (runDoubleStart_ ? 1 : 0) + (wrapAskedTwice() ? 1 : 0);
    runSent_ = 0;
    // The first state query comes as soon as the run's first new block can
    // be written: after the request for it, and at the range's start after
    // those for the blocks held back with it.
    const std::uint32_t target = runDoubleStart_ ? static_cast<std::uint32_t>(kHeldAtStart) : committed_;
    std::uint32_t requests = 0;
    while (requests < runRequests_ && runRequestBlock(requests) <= target) ++requests;
    segment_ = std::max(requests, kFirstSegment);
    segmentLeft_ = segment_;
    runFinished_ = false;
    runFresh_ = true;
    candidate_.reset();
    tentative_.clear();
    expected_.clear();
    if (firstSent) {
        expected_.push_back({Due::FirstCopy, runFirst_});
        expected_.push_back({Due::SecondCopy, runFirst_ + 1 == wrapBlock_ ? kNoBlock : runFirst_ + 1});
        ++runSent_;
        --segmentLeft_;
    }
    sendFrames();
}

// The run asks for its first block twice when it starts at the range's start,
// and for the block at the ring's start twice when it passes the ring's end.
std::uint32_t VentilatorLink::runRequestBlock(std::uint32_t index) const {
    if (runDoubleStart_ && index == 0) return 0;
    std::uint32_t block = runFirst_ + index - (runDoubleStart_ ? 1 : 0);
    if (wrapAskedTwice() && block > wrapBlock_) --block;
    return block;
}

void VentilatorLink::sendRequest() {
    const std::uint32_t block = runRequestBlock(runSent_++);
    --segmentLeft_;
    address_ = blockAddress(block);
    expected_.push_back({Due::FirstCopy, block});
    // Whether the device goes on at the ring's start within one request is
    // its own business: the second report of a request that reaches past the
    // ring's end vouches for nothing, and the block at the ring's start is
    // asked for twice instead.
    expected_.push_back({Due::SecondCopy, block + 1 == wrapBlock_ ? kNoBlock : block + 1});
    writeFrame(buildFrame(requestCommand(regionType_), address_));
}

void VentilatorLink::sendFrames() {
    // A failed write shows as silence, which restarts the stream.
    while (reading_ && !restarting_ && !runFinished_ && expected_.size() < kWindowReports) {
        if (runSent_ < runRequests_ && segmentLeft_ > 0) {
            sendRequest();
            continue;
        }
        expected_.push_back({Due::Answer, 0});
        if (runSent_ == runRequests_) {
            runFinished_ = true;
        } else {
            segment_ = std::min(segment_ + segment_ / 2, kLargestSegment);
            segmentLeft_ = segment_;
        }
        writeFrame(buildFrame(kCmdState, 0));
    }
}

void VentilatorLink::OnReport(const HidDevice* device, std::span<const std::uint8_t> data) {
    if (device == nullptr || device != current_.get()) return;
    trace_.record(ReportTrace::Kind::Received, scheduler_.nowMs(), data);

    if (waiting_) {
        std::fill(std::begin(answer_), std::end(answer_), std::uint8_t{0});
        std::copy_n(data.begin(), std::min<std::size_t>(data.size(), sizeof answer_), answer_);
        if (data.size() > 2 && data[2] == awaitedCode_) {
            waiting_ = false;
            disableTimer();
            return;
        }
    }
    if (!reading_) return;

    const bool stopAnswer = isAnswerTo(data, kCmdStop);
    if (stopAnswer && stopsAwaited_ > 0) --stopsAwaited_;
    if (restarting_) {
        // Everything before an answer to the last stops written belongs to
        // a stream given up, answers to earlier stops included.
        if (!stopAnswer || stopsAwaited_ > 1) return;
        restarting_ = false;
        startRun(false);
        return;
    }
    // Answers to the other stops may head the new run, and so may answers a
    // device sends with another code before the right one.
    if (runFresh_ && looksLikeAnswer(data)) return;
    takeReport(data);
}

void VentilatorLink::takeReport(std::span<const std::uint8_t> data) {
    if (expected_.empty()) {
        restart(Restart::OutOfPlace);  // more reports than were asked for
        return;
    }
    const Expected due = expected_.front();
    if (due.due == Due::Answer) {
        if (isAnswerTo(data, kCmdState)) {
            expected_.pop_front();
            // The device answered this after the run's requests, and those
            // after every stop: answers to stops that have not come by now
            // never will.
            stopsAwaited_ = 0;
            runFresh_ = false;
            const bool runDone = expected_.empty() && runFinished_;
            if (!commitBlocks(runDone)) return;
            if (runDone) {
                // The whole run went through: every block of the range is in.
                if (committed_ >= blocks_) completeTransfer();
                else restart(Restart::OutOfPlace);
                return;
            }
            sendFrames();
            return;
        }
        // An answer with another code is passed over, as while waiting for a
        // command's answer; anything else is out of place.
        if (looksLikeAnswer(data)) return;
        restart(Restart::OutOfPlace);
        return;
    }
    expected_.pop_front();
    runFresh_ = false;
    if (data.size() != kBlockBytes || !takeCopy(due.block, data)) {
        // A state query's answer where data is due: the device left data out.
        restart(isAnswerTo(data, kCmdState) ? Restart::DataMissing : Restart::OutOfPlace);
        return;
    }
    sendFrames();
}

bool VentilatorLink::takeCopy(std::uint32_t block, std::span<const std::uint8_t> data) {
    if (block >= blocks_) return true;  // past the range: its place in the stream is all that counts
    const auto same = [&](const Block& b) { return std::equal(b.begin(), b.end(), data.begin(), data.end()); };
    const std::uint32_t agreed = blocksConfirmed();
    if (block < agreed) {
        if (block >= committed_) return same(tentative_[block - committed_]);
        if (block + 1 == committed_) return same(lastCommitted_);
        return true;
    }
    if (block > agreed) return true;  // a copy with nothing to compare yet (block 0 asked for twice)
    if (!candidate_) {
        candidate_.emplace();
        std::copy_n(data.begin(), kBlockBytes, candidate_->begin());
        return true;
    }
    if (!same(*candidate_)) return false;
    tentative_.push_back(*candidate_);
    candidate_.reset();
    return true;
}

bool VentilatorLink::commitBlocks(bool runDone) {
    // Block 0 has both its copies in the first place of a request. Two
    // requests swapped alike would make them agree on block 1's bytes, and
    // a device that swaps every request makes a stream that alternates
    // between two values look sound from the start. So the first blocks wait
    // until two more have been agreed on, from the second place of one
    // request and the first of the next.
    const std::size_t held = committed_ == 0 && !runDone ? kHeldAtStart : 0;
    const std::size_t count = tentative_.size() > held ? tentative_.size() - held : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Block& block = tentative_[i];
        const std::uint64_t at = std::uint64_t{committed_} * kBlockBytes;
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, total_ - at));
        if (!image_.write(std::span<const std::uint8_t>(block.data(), take))) {
            abandonTransfer();
            tellOwner(LinkEvent::failed(TransferError::ImageWriteFailed));
            return false;
        }
        ++committed_;
        received_ += static_cast<std::uint32_t>(take);
        receivedTotal_ += take;
        lastCommitted_ = block;
        restartsAtBlock_ = 0;
        // Only data written is a sign of life: a device that answers commands
        // but sends no data, or nothing but data out of place, is given up
        // like a silent one.
        idleTicks_ = 0;
    }
    tentative_.erase(tentative_.begin(), tentative_.begin() + static_cast<std::ptrdiff_t>(count));
    address_ = blockAddress(committed_);
    return true;
}

void VentilatorLink::restart(Restart why) {
    if (why != Restart::Silence) ++garbledRestarts_;
    // A silence long enough is given up by the ticks; shorter ones count
    // like any other restart. A transfer that needs restarts again and again
    // for little data is given up too: it would only crawl.
    ++restartsInTransfer_;
    if (++restartsAtBlock_ > kMaxRestartsPerBlock || restartsInTransfer_ > kMaxRestartsPerBlock + committed_) {
        // A device that keeps leaving data out has gone as good as silent;
        // one whose data keeps coming out of place is garbling it.
        trace_.record(ReportTrace::Kind::GaveUp, scheduler_.nowMs());
        abandonTransfer();
        tellOwner(LinkEvent::failed(why == Restart::OutOfPlace ? TransferError::Garbled : TransferError::Lost));
        return;
    }
    // What was agreed on but not vouched for yet is asked for again.
    tentative_.clear();
    candidate_.reset();
    expected_.clear();
    restarting_ = true;
    address_ = blockAddress(committed_);
    trace_.record(ReportTrace::Kind::Resent, scheduler_.nowMs(), {}, address_);
    ++resends_;
    // Two stops, so that one lost answer does not cost a silence; every other
    // restart at the same block three, so that a device losing every k-th
    // report cannot meet each restart at the same place of its stream.
    // After a silence nothing is on its way any more.
    if (why == Restart::Silence) stopsAwaited_ = 0;
    const int stops = restartsAtBlock_ % 2 == 0 ? 3 : 2;
    stopsAwaited_ += stops;
    for (int i = 0; i < stops; ++i) writeFrame(buildFrame(kCmdStop, 0));
}

void VentilatorLink::completeTransfer() {
    writeFrame(buildFrame(kCmdReadRange, kEndOfTransfer));
    // The last bytes are written out only now: a full disk may show here.
    const bool kept = image_.close();
    disableTimer();
    busy_ = false;
    reading_ = false;
    expected_.clear();
    scheduler_.sleepMs(10);
    tellOwner(kept ? LinkEvent::done(static_cast<TransferKind>(regionType_))
                   : LinkEvent::failed(TransferError::ImageWriteFailed));
    received_ = 0;
}

void VentilatorLink::abandonTransfer() {
    image_.close();
    busy_ = false;
    reading_ = false;
    restarting_ = false;
    expected_.clear();
    tentative_.clear();
    candidate_.reset();
    disableTimer();
}

void VentilatorLink::RetryTick() {
    if (!busy_) return;
    ++idleTicks_;
    if (idleTicks_ >= kGiveUpTick) {
        trace_.record(ReportTrace::Kind::GaveUp, scheduler_.nowMs());
        abandonTransfer();
        tellOwner(LinkEvent::failed(TransferError::Lost));
        return;
    }
    if (idleTicks_ < kFirstResendTick || !reading_ || !isTransferKind(regionType_)) return;
    // Silence: start the stream again from the last block written.
    restart(Restart::Silence);
}

void VentilatorLink::OnDataError(const HidDevice* device, int code) {
    if (device == nullptr || device != current_.get()) return;
    trace_.record(ReportTrace::Kind::ReadError, scheduler_.nowMs(), {}, code);
    tellOwner(LinkEvent::readError(code));
    // The owner turns the read error into the failure of the transfer; the
    // transfer ends here so that it is not given up a second time later.
    if (busy_) abandonTransfer();
}

}  // namespace somnexa::device
