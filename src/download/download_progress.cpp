/*
 * Turns one snapshot of the download into the label, time estimate, session text and bar
 * percentage the progress window shows, keeping no state of its own. ProgressTick picks the label
 * and the bar's measure by the link's region type. FormatTimeLeft and FormatNumbers fill the
 * translated formats. Without a translator the English text is used as it is.
 */
#include "download/download_progress.h"

#include <algorithm>

#include "records/device_time.h"

namespace somnexa::download {

namespace {

std::string tr(const Translator& translate, const std::string& text) { return translate ? translate(text) : text; }

// A device time that cannot be formatted gives an empty stamp rather than failing the tick.
std::string stamp(const TDeviceTime& t) { return FormatDeviceTime(DateTimeForm::FileStamp, t).value_or(""); }

template <typename List>
bool inRange(const List* list, int index) {
    // A null list, or a session of -1 while none is in flight, gives no label.
    return list && index >= 0 && static_cast<std::size_t>(index) < list->size();
}

std::string kilobytes(std::int64_t received, std::int64_t total) {
    // Whole kilobytes, rounded down: 3000 of 10240 bytes show as ( 2K / 10K ).
    return " ( " + std::to_string(received / 1024) + "K / " + std::to_string(total / 1024) + "K )";
}

}  // namespace

std::string FormatNumbers(const std::string& format, std::initializer_list<std::int64_t> numbers) {
    std::string out;
    auto next = numbers.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A %d with no number left, or a lone % at the end, is copied as text, and surplus numbers
        // are ignored. Example: "Session %d of %d" with {2, 5} gives "Session 2 of 5".
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd' && next != numbers.end()) {
            out += std::to_string(*next++);
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::string FormatTimeLeft(int seconds, const Translator& translate) {
    if (seconds < 0) seconds = 0;
    // Example: 125 seconds give 2 minute 5 second; 59 seconds take the seconds-only form.
    if (seconds / 60 > 0)
        return FormatNumbers(tr(translate, "The expected time:  %d minute %d second"), {seconds / 60, seconds % 60});
    return FormatNumbers(tr(translate, "The expected time:  %d second"), {seconds});
}

ProgressFigures ProgressTick(const ProgressInputs& in, const Translator& translate) {
    ProgressFigures out;
    std::int64_t r = in.received;
    std::int64_t total = in.transferTotal;
    const double bytesPerSecond =
        in.measuredBytesPerSecond > 0 ? in.measuredBytesPerSecond : static_cast<double>(kBytesPerSecond);
    const auto secondsFor = [&](std::int64_t bytes) {
        // The +1 rounds up, so any work ahead shows at least one second. Example: 60000 bytes left
        // plus 30000 after this session at 30000 B/s give 3 + 1 = 4 seconds.
        return static_cast<std::int64_t>(static_cast<double>(bytes + in.bytesAfterCurrent) / bytesPerSecond) + 1;
    };
    std::int64_t s = secondsFor(total - r);

    switch (in.regionType) {
        case 0:
        case 3:
        case 7:
            // No saved rows means the session's bytes are still arriving. Otherwise the tick
            // reports storing and counts rows instead of bytes.
            if (in.savedEvents == 0) {
                if (inRange(in.logIndex, in.currentSession)) {
                    const TLogData& e = (*in.logIndex)[static_cast<std::size_t>(in.currentSession)];
                    // The bar now measures against the session's size from the index, which is
                    // returned as the new transferTotal.
                    total = e.Size;
                    out.text = tr(translate, "Download log information:") + " " + stamp(e.Time) + kilobytes(r, total);
                }
            } else {
                r = in.savedEvents;
                const TLogData* session =
                    in.logSessions && !in.logSessions->empty() ? &in.logSessions->front() : nullptr;
                total = session ? static_cast<std::int64_t>(session->Events.size() + session->DeviceData.size()) : 0;
                // Rows left at kRowsPerSecond, plus the bytes due after this session. Example:
                // 1500 rows left and nothing after give 3 + 1 = 4 seconds.
                s = (total - r) / kRowsPerSecond + secondsFor(0);
                if (inRange(in.logIndex, in.currentSession)) {
                    const TLogData& e = (*in.logIndex)[static_cast<std::size_t>(in.currentSession)];
                    out.text = tr(translate, "Saving the log event:") + " " + stamp(e.Time) + " ( " +
                               std::to_string(r) + " / " + std::to_string(total) + " )";
                }
            }
            break;
        case 4:
        case 8:
            if (inRange(in.realtimeIndex, in.currentSession)) {
                const TRealTimeData& e = (*in.realtimeIndex)[static_cast<std::size_t>(in.currentSession)];
                total = e.Size;
                out.text = tr(translate, "Download realtime data:") + " " + stamp(e.Time) + kilobytes(r, total);
            }
            break;
        case 2:
        case 6:
            // The text shows a fixed total; the bar still measures against the caller's
            // transferTotal.
            out.text = tr(translate, "Download log information index:") + " " + " ( " + std::to_string(r / 1024) +
                       "K / " + "189" + "K )";
            break;
        case 1:
        case 5:
            out.text = tr(translate, "Download realtime data index:") + " " + " ( " + std::to_string(r / 1024) +
                       "K / " + "65" + "K )";
            break;
        // Any other region type leaves the text empty and keeps the byte estimate.
        default:
            break;
    }

    if (s < 0) s = 0;
    // Capped so that the cast to int cannot overflow.
    out.secondsLeft = static_cast<int>(std::min<std::int64_t>(s, 1 << 30));
    out.timeText = FormatTimeLeft(out.secondsLeft, translate);
    // The session text appears only when the caller passes both numbers, which happens during the
    // transfer.
    if (in.sessionNumber > 0 && in.sessionCount > 0)
        out.sessionText = FormatNumbers(tr(translate, "Session %d of %d"), {in.sessionNumber, in.sessionCount});
    out.transferTotal = total;
    // Clamped to 0..100. A total of zero or less gives 0 and is never divided by.
    out.percent = total > 0 ? static_cast<int>(std::min<std::int64_t>(r * 100 / total, 100)) : 0;
    if (out.percent < 0) out.percent = 0;
    return out;
}

}  // namespace somnexa::download
