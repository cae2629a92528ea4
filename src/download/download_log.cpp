/*
 * Tracks one read of the ventilator from begin to the state change that ends it, and logs its
 * summary to the somnexa.download category. begin stores the device, the start time and the link's
 * resend and byte counters as baselines. stateChanged adds one trace line for each change and, on
 * Done, Failed or ChoosingSessions, logs the counters' growth since begin. On a failure it also
 * keeps the trace and the link's reports since the start, and writes both as warnings.
 */
#include "download/download_log.h"

#include "download/download_workflow.h"
#include "device/ventilator_link.h"

namespace somnexa::download {

Q_LOGGING_CATEGORY(lcDownload, "somnexa.download", QtInfoMsg)

void DownloadLog::begin(const std::string& device, const char* what, std::int64_t nowMs, const device::VentilatorLink* link) {
    // Set first: stateChanged ignores every change while running_ is false, so changes outside a
    // read leave no trace.
    running_ = true;
    device_ = device;
    what_ = what;
    startMs_ = nowMs;
    // These are baselines: the summary reports growth since this moment, and without a link both
    // are zero.
    resendsAtStart_ = link ? link->resendCount() : 0;
    bytesAtStart_ = link ? link->receivedTotal() : 0;
    // A new read starts an empty trace; the last failure's copy in lastFailure_ stays.
    trace_.clear();
}

void DownloadLog::stateChanged(DownloadState before, DownloadState after, std::int64_t nowMs, const device::VentilatorLink* link,
                               int sessions) {
    if (!running_) return;
    const std::uint32_t resendTotal = link ? link->resendCount() : 0;
    // Example: 7 resends at begin and 10 now give 3; a count below its baseline, from a link made
    // anew, is taken whole.
    const std::uint32_t resends = resendTotal >= resendsAtStart_ ? resendTotal - resendsAtStart_ : resendTotal;
    // Steps past kTraceSteps are not recorded, but the read still ends and logs as usual.
    if (trace_.size() < kTraceSteps) {
        trace_.push_back(std::to_string(nowMs - startMs_) + " ms " + StateName(before) + " -> " + StateName(after) +
                         (link ? ", address " + std::to_string(link->currentAddress()) + ", received " +
                                     std::to_string(link->Received()) + ", resends " + std::to_string(resends)
                               : std::string()));
    }
    const bool failed = after == DownloadState::Failed;
    // A return to the session list counts as a successful end; the device index read ends that
    // way.
    const bool finished = failed || after == DownloadState::Done || after == DownloadState::ChoosingSessions;
    if (!finished) return;
    running_ = false;
    // A link made anew since the start (the page shown again) counts from zero.
    const std::uint64_t total = link ? link->receivedTotal() : 0;
    const std::uint64_t bytes = total >= bytesAtStart_ ? total - bytesAtStart_ : total;
    const char* result = failed ? "failed" : "done";
    qCInfo(lcDownload).noquote() << QString::fromStdString(
        std::string(what_) + ": device " + device_ + ", sessions " + std::to_string(sessions) + ", bytes " +
        std::to_string(bytes) + ", resends " + std::to_string(resends) + ", duration " +
        std::to_string(nowMs - startMs_) + " ms, result " + result);
    if (!failed) return;
    // Copied rather than moved: trace_ is cleared only by the next begin.
    lastFailure_ = trace_;
    lastFailureReports_ = link ? link->reportTrace().lines(startMs_) : std::vector<std::string>{};
    for (const std::string& step : trace_) qCWarning(lcDownload).noquote() << "  step" << QString::fromStdString(step);
    for (const std::string& report : lastFailureReports_)
        qCWarning(lcDownload).noquote() << "  report" << QString::fromStdString(report);
}

}  // namespace somnexa::download
