#pragma once
// What a download leaves in the program's log, for support staff when a
// clinic reports a failed download: one line when a device is read or a
// download ends (device, sessions, bytes, resends, duration, result) and, for
// a failure, the steps that led to it with the link's figures at each step and
// the last reports that went over the link both ways.
// Nothing is written while the user only looks around the page.
//
// Lines go to the logging category "somnexa.download"; the program sends
// them to its log file.

#include <QLoggingCategory>

#include <cstdint>
#include <string>
#include <vector>

namespace somnexa::device {
class VentilatorLink;
}  // namespace somnexa::device

namespace somnexa::download {

Q_DECLARE_LOGGING_CATEGORY(lcDownload)

enum class DownloadState;
using device::VentilatorLink;

class DownloadLog {
public:
    static constexpr std::size_t kTraceSteps = 64;

    // A read of the ventilator begins (its index or the chosen sessions).
    void begin(const std::string& device, const char* what, std::int64_t nowMs, const device::VentilatorLink* link);
    // Every change of the workflow's state; ends the read on Done, Failed or
    // on a return to the session list.
    void stateChanged(DownloadState before, DownloadState after, std::int64_t nowMs, const device::VentilatorLink* link,
                      int sessions);

    // The steps of the last failed read, kept until the next failure.
    const std::vector<std::string>& lastFailureTrace() const { return lastFailure_; }
    // The link's last reports before that failure, oldest first.
    const std::vector<std::string>& lastFailureReports() const { return lastFailureReports_; }

private:
    bool running_ = false;
    std::string device_;
    const char* what_ = "";
    std::int64_t startMs_ = 0;
    std::uint32_t resendsAtStart_ = 0;
    std::uint64_t bytesAtStart_ = 0;
    std::vector<std::string> trace_;
    std::vector<std::string> lastFailure_;
    std::vector<std::string> lastFailureReports_;
};

}  // namespace somnexa::download
