// Device list, selection and the command/answer exchange.

#include <gtest/gtest.h>

#include "link_fixture.h"

namespace somnexa::device::testing {
namespace {


// A command frame is 65 bytes. Its first nine bytes must equal fixed values ending in the
// checksum, and every byte from index 9 on must be zero.
TEST(HidFrame, CommandFramesCarryTheirChecksum) {
    const Frame state = buildFrame(kCmdState, 0);
    const Frame end = buildFrame(kCmdReadRange, kEndOfTransfer);
    const Frame headersB = buildFrame(kCmdReadHeaders, kRegionBStart);
    const std::vector<std::uint8_t> wantState{0x00, 0xAA, 0x55, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01};
    const std::vector<std::uint8_t> wantEnd{0x00, 0xAA, 0x55, 0x55, 0xFF, 0x00, 0x00, 0x00, 0x54};
    const std::vector<std::uint8_t> wantHeadersB{0x00, 0xAA, 0x55, 0x56, 0x00, 0x42, 0x30, 0x00, 0xC8};
    EXPECT_EQ(std::vector<std::uint8_t>(state.begin(), state.begin() + 9), wantState);
    EXPECT_EQ(std::vector<std::uint8_t>(end.begin(), end.begin() + 9), wantEnd);
    EXPECT_EQ(std::vector<std::uint8_t>(headersB.begin(), headersB.begin() + 9), wantHeadersB);
    for (const Frame* f : {&state, &end, &headersB}) {
        EXPECT_EQ(f->size(), 65u);
        for (std::size_t i = 9; i < f->size(); ++i) EXPECT_EQ((*f)[i], 0) << i;
    }
}

// The vendor must match in full, ignoring case: "QORVEL" and "qorvel" count, but "Qorvel Inc" does
// not. Products are listed in enumeration order, so one product name can appear twice. The
// fixture's device stays selected.
TEST_F(LinkTest, ListsOnlyQorvelDevicesIgnoringCaseInTheOrderFound) {
    backend.add("/dev/hidraw1", "Other Corp", "Mouse");
    backend.add("/dev/hidraw2", "QORVEL", "Nimbra-C0110");
    backend.add("/dev/hidraw3", "Qorvel Inc", "Nimbra-X");
    backend.add("/dev/hidraw4", "qorvel", "Nimbra-C01");
    open();
    EXPECT_EQ(link->DeviceNames(), (std::vector<std::string>{"Nimbra-C01", "Nimbra-C0110", "Nimbra-C01"}));
    EXPECT_EQ(sink.count(LinkEvent::devices()), 1);
    EXPECT_EQ(link->currentDevice(), device());
}

// The new device's product is added to the list, and no device is current afterwards, even though
// the one selected before is still plugged in. A second devices event is told.
TEST_F(LinkTest, DeviceChangeRebuildsTheListAndLeavesNoDeviceCurrent) {
    open();
    backend.add("/dev/hidraw5", "Qorvel", "Nimbra-C0112");
    backend.notifyChange();
    clock.runPending();
    clock.runPending();
    EXPECT_EQ(link->DeviceNames(), (std::vector<std::string>{"Nimbra-C01", "Nimbra-C0112"}));
    EXPECT_EQ(link->currentDevice(), nullptr);
    EXPECT_EQ(sink.count(LinkEvent::devices()), 2);
}

TEST_F(LinkTest, SelectDeviceNeedsAnExactProductMatch) {
    backend.add("/dev/hidraw6", "Qorvel", "Nimbra-C0110");
    open();
    const HidDevice* first = link->currentDevice();
    ASSERT_NE(first, nullptr);
    // A different case, a prefix, an empty name and a trailing space all fail to match. A failed
    // match keeps the current device.
    for (const char* name : {"nimbra-c01", "Nimbra-C011", "", "Nimbra-C01 "}) {
        link->SelectDevice(name);
        EXPECT_EQ(link->currentDevice(), first) << name;
    }
    link->SelectDevice("Nimbra-C0110");
    ASSERT_NE(link->currentDevice(), nullptr);
    EXPECT_EQ(link->currentDevice()->info().path, "/dev/hidraw6");
}

// hidraw7 is listed but cannot be opened. Selecting it keeps the previous device and sets
// openFailed.
TEST_F(LinkTest, ADeviceThatCannotBeOpenedLeavesTheSelectionAsItWas) {
    backend.add("/dev/hidraw7", "Qorvel", "Nimbra-C0111");
    backend.unopenable.insert("/dev/hidraw7");
    open();
    const HidDevice* first = link->currentDevice();
    link->SelectDevice("Nimbra-C0111");
    EXPECT_EQ(link->currentDevice(), first);
    EXPECT_TRUE(link->openFailed());
    // A later selection that opens clears the report.
    link->SelectDevice(first->info().product);
    EXPECT_FALSE(link->openFailed());
    // A name that matches no listed device leaves the flag clear as well.
    link->SelectDevice("no such product");
    EXPECT_FALSE(link->openFailed());
}

TEST_F(LinkTest, SendCommandReturnsTheAnswersResult) {
    vent().state = 1;
    open();
    const VentilatorLink::CommandAnswer idle = link->SendCommand(kCmdState, 0);
    EXPECT_EQ(idle.status, Status::Ok);
    // State 1 comes back as 0x01000000, with the state in the top byte of the 32-bit value.
    EXPECT_EQ(idle.value, 0x01000000);
    vent().state = 0xFE;  // the full unsigned range stays positive
    const VentilatorLink::CommandAnswer high = link->SendCommand(kCmdState, 0);
    EXPECT_EQ(high.status, Status::Ok);
    EXPECT_EQ(high.value, 0xFE000000LL);
    ASSERT_FALSE(log().frames.empty());
    // The last frame written is exactly the state command with parameter 0.
    EXPECT_EQ(log().frames.back(), buildFrame(kCmdState, 0));
}

// An answer with another code is ignored, so the wait runs past kAnswerTimeoutMs and ends as
// Timeout. On the virtual clock this happens less than 100 ms after the limit.
TEST_F(LinkTest, AnAnswerWithAnotherCodeDoesNotEndTheWait) {
    vent().answerCode = 2;
    open();
    const auto start = clock.nowMs();
    EXPECT_EQ(link->SendCommand(kCmdState, 0).status, Status::Timeout);
    EXPECT_GT(clock.nowMs() - start, VentilatorLink::kAnswerTimeoutMs);
    EXPECT_LT(clock.nowMs() - start, VentilatorLink::kAnswerTimeoutMs + 100);
}

// Silence gives Timeout, and a write the device rejects gives WriteFailed. After the change notice
// no device is current, and sending then also gives WriteFailed.
TEST_F(LinkTest, NoAnswerTimesOutAndAFailedWriteIsNamedAsSuch) {
    vent().silent = true;
    open();
    EXPECT_EQ(link->SendCommand(kCmdStop, 0).status, Status::Timeout);
    vent().failWrites = true;
    EXPECT_EQ(link->SendCommand(kCmdStop, 0).status, Status::WriteFailed);
    link->SelectDevice("none");
    backend.notifyChange();  // no device current any more
    clock.runPending();
    EXPECT_EQ(link->SendCommand(kCmdStop, 0).status, Status::WriteFailed);
}

TEST_F(LinkTest, AnAnswerWithTheRightCodeButABadHeaderGivesTheByteSum) {
    vent().silent = true;
    open();
    Report bad = answerReport(kCmdState, 0x01000000);
    // The answer is posted before the command, with its first two bytes replaced. It is still
    // taken, and its value becomes a byte sum, 0x10 + 0x20 + 1 + 1 = 50, instead of the encoded
    // state.
    bad[0] = 0x10;
    bad[1] = 0x20;
    device()->postReport(bad);
    const VentilatorLink::CommandAnswer answer = link->SendCommand(kCmdState, 0);
    EXPECT_EQ(answer.status, Status::Ok);
    EXPECT_EQ(answer.value, 0x10 + 0x20 + 1 + 1);
}

TEST_F(LinkTest, ReportsFromAnotherDeviceAreIgnoredWhileACommandWaits) {
    backend.add("/dev/hidraw8", "Qorvel", "Nimbra-C0119");
    vent().silent = true;
    open();
    link->SelectDevice("Nimbra-C0119");
    link->SelectDevice(kProduct);  // the other device was opened and released again
    // A second device open alongside: opened through the backend directly.
    auto other = backend.open({"/dev/hidraw8", "Qorvel", "Nimbra-C0119"});
    auto* otherFake = static_cast<FakeDevice*>(other.get());
    // The handler forwards to OnReport with the other device's pointer. The link therefore sees a
    // well-formed state answer from a device that is not current, and it must keep waiting until
    // Timeout.
    other->setReportHandler([this, d = other.get()](std::span<const std::uint8_t> r) { link->OnReport(d, r); });
    otherFake->postReport(answerReport(kCmdState, 0x01000000));
    EXPECT_EQ(link->SendCommand(kCmdState, 0).status, Status::Timeout);
}

TEST_F(LinkTest, MessagesArriveAsynchronously) {
    // The constructor only posts the device-list event. Nothing reaches the sink until the clock
    // runs the pending calls.
    link = std::make_unique<VentilatorLink>(backend, clock, &sink);
    EXPECT_TRUE(sink.events.empty());  // posted, not yet delivered
    clock.runPending();
    EXPECT_EQ(sink.count(LinkEvent::devices()), 1);
}

}  // namespace
}  // namespace somnexa::device::testing
