/*
 * Loads the chart data for one shown time window: chart definitions from tDiagram, the sessions
 * overlapping the window from tSession, channel points from their files, and duration events from
 * tData. Load clears the state of the previous load, opens the patient connection once, then fills
 * realtime charts, log series charts and log event charts in that order. out holds one entry per
 * source, and each pass fills only the entries of its type and mode. A damaged file or event row
 * is recorded in damaged_ or damagedEvents_ and draws nothing.
 */
#include "analysis/series_loader.h"

#include <algorithm>
#include <cmath>

#include "analysis/data_file_check.h"
#include "analysis/patient_data.h"
#include "analysis/therapy_day.h"
#include "storage/databases.h"

namespace somnexa::analysis {

// The log view also takes type-2 rows; ordering by type puts the realtime charts first.
const char* ViewDiagramSql(bool logView) {
    return logView ? "select * from tDiagram where ([type] = 1) or ([type] = 2) order by [type], sortindex"
                   : "select * from tDiagram where [type]=1 order by sortindex";
}

std::vector<ViewDiagramRow> LoadViewDiagramRows(storage::Databases& dm, bool logView) {
    std::vector<ViewDiagramRow> rows;
    storage::Query q;
    // A failed query returns no rows.
    if (dm.ExecSQL(q, ViewDiagramSql(logView), storage::kMasterConnection, true) <= 0) return rows;
    for (q.First(); !q.Eof(); q.Next()) {
        ViewDiagramRow row;
        row.Source.Type = static_cast<int>(q.FieldByName("Type").AsInteger());
        row.Source.Code = static_cast<int>(q.FieldByName("Code").AsInteger());
        row.Source.CodePos = static_cast<int>(q.FieldByName("CodePos").AsInteger());
        row.Source.DataMode = static_cast<int>(q.FieldByName("DataMode").AsInteger());
        row.Height = static_cast<int>(q.FieldByName("Height").AsInteger());
        row.Visible = q.FieldByName("Visible").AsBoolean();
        row.MoveStep = static_cast<std::int32_t>(q.FieldByName("MoveStep").AsInteger());
        rows.push_back(row);
    }
    return rows;
}

// Example: first 3600 seconds after currentDay and last 10830 seconds after it give 7230 seconds.
// That is 120 whole minutes plus one, so Span is 7260 and Offset 3600; Span always stays between
// 60 and 86400.
DayWindow WholeDayWindow(DateTime currentDay, DateTime first, DateTime last) {
    constexpr std::int32_t kDaySeconds = 86400;
    const DateTime a = std::max(currentDay, first);
    const DateTime c = std::min(currentDay.addSeconds(kDaySeconds), last);
    DayWindow window;
    // A day without sessions (c before a) shows its first minute.
    const std::int64_t seconds = c > a ? SecondsBetween(a, c) : 0;
    window.Span = static_cast<std::int32_t>(std::clamp<std::int64_t>((seconds / 60 + 1) * 60, 60, kDaySeconds));
    // a is never before currentDay, so Offset is never negative.
    window.Offset = SecondsBetween(currentDay, a);
    return window;
}

// Only these tData type codes are drawn as start and end pairs.
bool IsDurationEvent(int code) {
    switch (code) {
        case 6:
        case 7:
        case 9:
        case 10:
        case 11:
        case 19: return true;
        default: return false;
    }
}

// Finds sessions that start inside the window, or start before it and still run at its start.
// Realtime charts use the realtime column and .hidr files, log charts the opentime column and
// .hidl files, each file named by its start stamp. Nothing is found when the patient database is
// not open or the query fails.
std::vector<SeriesLoader::Session> SeriesLoader::sessions(int type, DateTime start, DateTime end) {
    std::vector<Session> found;
    if (!patientOpen_) return found;
    const std::string column = type == kRealtimeChart ? "realtime" : "opentime";
    const std::string s = start.format(DateTimeForm::DateTimeText);
    const std::string e = end.format(DateTimeForm::DateTimeText);
    storage::Query q;
    const std::string sql = "select * from tSession where " + SoundSessionCondition() + " and (" + column +
                            " between #" + s + "# and #" + e + "# or (" + column + " < #" + s +
                            "# and dateadd('s', times, " + column + ") > #" + s + "#))";
    if (dm_.ExecSQL(q, sql, storage::kPatientConnection, true) <= 0) return found;
    const std::string folder = PatientFolder(dm_);
    const std::string extension = type == kRealtimeChart ? ".hidr" : ".hidl";
    for (q.First(); !q.Eof(); q.Next()) {
        const DateTime begin = q.FieldByName(column).AsDateTime();
        found.push_back({begin, folder + begin.format(DateTimeForm::FileStamp) + extension,
                         static_cast<std::int32_t>(q.FieldByName("Times").AsInteger())});
    }
    return found;
}

void SeriesLoader::Load(const std::vector<ChartSource>& sources, DateTime start, std::int32_t span, int plotWidth,
                        std::vector<LoadedSeries>& out) {
    // Every entry is reset, so charts that no pass touches come out empty.
    out.assign(sources.size(), LoadedSeries{});
    sessionEvents_.clear();
    damaged_.clear();
    damagedEvents_.clear();
    fileReads_ = 0;
    // One opening of the patient's database serves every chart of the window.
    patientOpen_ = !sources.empty() && dm_.ConnectDatabase(storage::kPatientConnection);
    // The realtime pass goes first because it sizes sessionEvents_.
    loadChannels(sources, kRealtimeChart, start, span, plotWidth, out);
    loadChannels(sources, kLogChart, start, span, plotWidth, out);
    // Only log charts in event mode get tData events.
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (sources[i].Type == kLogChart && sources[i].DataMode == kEventSeriesMode)
            loadEvents(sources[i], start, span, out[i]);
}

void SeriesLoader::loadChannels(const std::vector<ChartSource>& sources, int type, DateTime start, std::int32_t span,
                                int plotWidth, std::vector<LoadedSeries>& out) {
    std::vector<std::size_t> charts;
    // Realtime charts are read whatever their DataMode; log charts only in series mode.
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (sources[i].Type == type && (type == kRealtimeChart || sources[i].DataMode == kLogSeriesMode))
            charts.push_back(i);
    if (charts.empty()) return;
    const DateTime end = start.addSeconds(span);
    const std::vector<Session> found = sessions(type, start, end);
    // One realtime-event list per realtime session found, indexed like found.
    if (type == kRealtimeChart) sessionEvents_.resize(found.size());
    // Seconds of one pixel column, rounded up, and one more: a read past the
    // right edge by that much holds the first sample outside the picture.
    const std::int64_t margin = span / std::max(1, plotWidth) + 2;
    for (std::size_t k = 0; k < found.size(); ++k) {
        const Session& session = found[k];
        // A damaged file draws nothing: its stretch is marked instead.
        const FileVerdict verdict = CheckDataFile(dm_, session.file);
        // Every chart still gets a segment for this session, empty and with no samples, so segment
        // k stays session k in every chart.
        if (!verdict.Sound) {
            damaged_.push_back({type, session.begin, session.begin.addSeconds(session.seconds), session.file,
                                verdict.Reason});
            // The session's start in whole seconds from the window's start; it is negative when
            // the session began before the window.
            const double from = std::round((session.begin.days() - start.days()) * 86400.0);
            for (const std::size_t chart : charts) {
                out[chart].WholeSamples.push_back(0);
                out[chart].Series.emplace_back();
                out[chart].Damaged.push_back({from, from + session.seconds});
            }
            continue;
        }
        // Offsets in whole seconds: the window starts inside the file, or the file inside the window.
        std::int32_t fileOffset = 0;
        std::int32_t windowOffset = 0;
        // Exactly one of the two offsets is set; the other stays 0.
        if (start <= session.begin) windowOffset = SecondsBetween(session.begin, start);
        else fileOffset = SecondsBetween(session.begin, start);
        // Example: span 3600, windowOffset 600 and margin 6 read 3006 seconds; a windowOffset past
        // the span reads only the margin.
        const std::int64_t seconds = std::max<std::int64_t>(0, std::int64_t{span} - windowOffset) + margin;

        std::vector<ChannelRead> reads;
        for (std::size_t i : charts) {
            ChannelRead read;
            read.Code = sources[i].Code;
            read.CodePos = sources[i].CodePos;
            // Only the windowed read limits the length; the whole-file read has no limit.
            if (!readWholeFiles) read.MaxSeconds = seconds;
            reads.push_back(std::move(read));
        }
        // This branch opens the file once per chart and counts each opening in fileReads_; it also
        // reads the session's realtime events once per chart.
        if (readWholeFiles) {
            // Chart by chart, each to the end of the file.
            for (ChannelRead& read : reads) {
                std::vector<ChannelRead> one{read};
                ++fileReads_;
                file_.ReadChannelsPoints(one, session.file, windowOffset, fileOffset, -1);
                read = std::move(one.front());
                if (type == kRealtimeChart) file_.ReadRealtimeEvents(sessionEvents_[k], session.file);
            }
        } else {
            // Windowed read: one opening of the file serves every chart of this type.
            ++fileReads_;
            file_.ReadChannelsPoints(reads, session.file, windowOffset, fileOffset, -1);
            if (type == kRealtimeChart) file_.ReadRealtimeEvents(sessionEvents_[k], session.file);
        }
        for (std::size_t c = 0; c < charts.size(); ++c) {
            LoadedSeries& series = out[charts[c]];
            // Rate keeps the last positive rate read, so a session without data does not clear it.
            if (reads[c].Rate > 0) series.Rate = reads[c].Rate;
            series.WholeSamples.push_back(reads[c].FullPoints);
            series.Series.push_back(std::move(reads[c].Points));
        }
    }
}

void SeriesLoader::loadEvents(const ChartSource& source, DateTime start, std::int32_t span, LoadedSeries& out) {
    // Event charts always end with exactly one series, empty when the database is closed or the
    // query fails.
    out.Series.assign(1, arTPoint{});
    if (!patientOpen_) return;
    // The range is widened by one second at each end.
    const std::string from = start.addSeconds(-1).format(DateTimeForm::DateTimeText);
    const std::string to = start.addSeconds(std::int64_t{span} + 1).format(DateTimeForm::DateTimeText);
    storage::Query q;
    const std::string sql = "select * from tData where DataType=" + std::to_string(source.Code) +
                            " and DataTime Between #" + from + "# and #" + to + "# and " + SoundEventCondition() +
                            " order by SessionID, DataTime";
    if (dm_.ExecSQL(q, sql, storage::kPatientConnection, true) <= 0) return;
    arTPoint& pairs = out.Series.front();
    for (q.First(); !q.Eof(); q.Next()) {
        // The query filters by source.Code, so a chart whose code is not a duration event gets no
        // points at all.
        if (!IsDurationEvent(static_cast<int>(q.FieldByName("DataType").AsInteger()))) continue;
        // A row whose length no event can have is damaged: named, not drawn.
        const std::int64_t length = q.FieldByName("TimeLen").AsInteger();
        if (length < 0 || length > kLongestSessionSeconds) {
            damagedEvents_.push_back("The event row " + std::to_string(q.FieldByName("ID").AsInteger()) +
                                     " (length " + std::to_string(length) + " seconds) is damaged and was skipped.");
            continue;
        }
        // Each event adds two points at its start and end, in seconds from the window's start,
        // both at y 0.
        const std::int32_t x1 = SecondsBetween(start, q.FieldByName("DataTime").AsDateTime());
        pairs.push_back({x1, 0});
        pairs.push_back({x1 + static_cast<std::int32_t>(length), 0});
    }
}

}  // namespace somnexa::analysis
