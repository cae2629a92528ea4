#include "download/transfer_rate.h"

namespace somnexa::download {

void TransferRate::sample(std::int64_t nowMs, std::uint64_t bytes) {
    // A count that falls belongs to a link that started again: measure anew.
    if (last_ && (bytes < last_->bytes || nowMs < last_->ms)) reset();
    if (!first_) first_ = Sample{nowMs, bytes};
    last_ = Sample{nowMs, bytes};
}

std::optional<double> TransferRate::bytesPerSecond() const {
    if (!first_ || !last_) return std::nullopt;
    const std::int64_t ms = last_->ms - first_->ms;
    if (ms < kMeasureAfterMs || last_->bytes <= first_->bytes) return std::nullopt;
    return static_cast<double>(last_->bytes - first_->bytes) * 1000.0 / static_cast<double>(ms);
}

}  // namespace somnexa::download
