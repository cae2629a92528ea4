#pragma once
// The speed a download really runs at, for the progress window's estimate of
// the time left. A fixed assumed speed is wrong by a factor of two or more
// from one device and cable to the next, so the estimate switches to the
// measured speed once a second of the download has been seen; before that
// there is too little to measure and the assumed speed stands in.

#include <cstdint>
#include <optional>

namespace somnexa::download {

class TransferRate {
public:
    // Shortest stretch the speed is measured over.
    static constexpr std::int64_t kMeasureAfterMs = 1000;

    // Starts measuring again: a new download or index read.
    void reset() { first_.reset(); last_.reset(); }

    // The link's byte count (never falling within one download) at a moment.
    void sample(std::int64_t nowMs, std::uint64_t bytes);

    // Bytes per second from the first sample to the last, once they lie at
    // least kMeasureAfterMs apart and bytes have arrived; nothing before.
    // Pauses between the sessions' transfers (decoding, storing) count in,
    // as they count in the time the user waits.
    std::optional<double> bytesPerSecond() const;

private:
    struct Sample {
        std::int64_t ms = 0;
        std::uint64_t bytes = 0;
    };
    std::optional<Sample> first_;
    std::optional<Sample> last_;
};

}  // namespace somnexa::download
