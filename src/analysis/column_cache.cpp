#include "analysis/column_cache.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <span>
#include <tuple>
#include <system_error>
#include <utility>

#include "analysis/column_statistics.h"
#include "analysis/data_file_check.h"
#include "analysis/patient_data.h"
#include "analysis/therapy_day.h"
#include "records/data_file.h"
#include "records/data_file_name.h"
#include "storage/databases.h"
#include "storage/sha256.h"

namespace somnexa::analysis {

using storage::kMasterConnection;
using storage::kPatientConnection;
using storage::Query;
using storage::QuotedStr;

namespace {

constexpr std::int64_t kMsPerDay = 86400 * 1000;

// The statistics configured for one channel, in sortindex order.
struct ChannelGroup {
    int Code = 0;
    int CodePos = 0;
    std::vector<int> Kinds;  // tColumnList Index of each row
};

std::vector<ChannelGroup> loadGroups(storage::Databases& dm) {
    std::vector<ChannelGroup> groups;
    Query q;
    if (dm.ExecSQL(q, "select code, codepos from tColumnList where Mode=1 group by code, codepos", kMasterConnection,
                   true) <= 0)
        return groups;
    for (q.First(); !q.Eof(); q.Next())
        groups.push_back({static_cast<int>(q.FieldByName("code").AsInteger()),
                          static_cast<int>(q.FieldByName("codepos").AsInteger()),
                          {}});
    for (ChannelGroup& g : groups) {
        if (dm.ExecSQL(q,
                       "select * from tColumnList where Mode=1 and code = " + std::to_string(g.Code) +
                           " and codepos = " + std::to_string(g.CodePos) + " order by sortindex",
                       kMasterConnection, true) <= 0)
            continue;
        for (q.First(); !q.Eof(); q.Next()) g.Kinds.push_back(static_cast<int>(q.FieldByName("Index").AsInteger()));
    }
    return groups;
}

std::string fileName(DateTime openTime) { return DataFileName(openTime, kLogFileKind); }

// Span of a file: its header's start and length, or, for a file that is
// missing or unreadable, the session's own times (the file rows still show
// where the session lay in the day).
struct FileSpan {
    bool Readable = false;
    DateTime Start;
    double Seconds = 0.0;
};

FileSpan fileSpan(DataFile& file, const std::string& path, const DayLogFile& f) {
    // A file is named after its session's start; a header whose start lies
    // elsewhere is damaged.
    if (file.ReadHeader(path) == Status::Ok && !file.Channels().empty() && std::isfinite(file.Header.StartTime) &&
        std::fabs(file.Header.StartTime - f.OpenTime.days()) <= 1.0)
        return {true, DateTime(file.Header.StartTime), static_cast<double>(file.TotalPoints())};
    return {false, f.OpenTime, static_cast<double>(std::max(0, f.Times))};
}

// The statements that store one day: its file rows, then the statistics.
using DayStatements = std::vector<std::string>;

// One row of the cache.
struct CacheRow {
    std::int64_t Code = 0;
    std::int64_t CodePos = 0;
    std::int64_t Mode = 0;
    std::string Values;
    std::string Values1;
};

// The SHA-256 of a day's rows in a fixed order: kept in the day's check row,
// so that a row changed, added or removed outside the refresh is seen.
std::string rowsDigest(const std::string& day, std::vector<CacheRow> rows) {
    std::sort(rows.begin(), rows.end(), [](const CacheRow& a, const CacheRow& b) {
        return std::tie(a.Code, a.CodePos, a.Mode, a.Values, a.Values1) <
               std::tie(b.Code, b.CodePos, b.Mode, b.Values, b.Values1);
    });
    std::string text = day + "\n";
    for (const CacheRow& r : rows)
        text += std::to_string(r.Code) + "|" + std::to_string(r.CodePos) + "|" + std::to_string(r.Mode) + "|" +
                r.Values + "|" + r.Values1 + "\n";
    return storage::Sha256Hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

DayStatements computeDay(storage::Databases& dm, const std::string& day, const std::vector<DayLogFile>& files,
                         const std::vector<ChannelGroup>& groups, const std::string& folder) {
    DayStatements out;
    const auto dayDate = DateTime::parse(day);
    if (!dayDate) return out;
    const DateTime dayStart = TherapyDayStart(*dayDate);
    const std::string quotedDay = QuotedStr(day);
    DataFile file;
    std::vector<std::int32_t> samples;
    // Whether each file was read whole: only then does its row carry the
    // file's stamp, so that a file that could not be read is tried again.
    std::vector<bool> read(files.size(), true);
    std::vector<FileWindow> windows(files.size());
    std::vector<FileVerdict> verdicts(files.size());
    std::vector<CacheRow> statistics;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // A damaged file gives no sample: its day's figures rest on the others.
        verdicts[i] = CheckDataFile(dm, folder + files[i].Name);
        const FileSpan span = fileSpan(file, folder + files[i].Name, files[i]);
        if (verdicts[i].Sound && !span.Readable)
            verdicts[i] = {false, "its header does not agree with the session it is named after"};
        read[i] = verdicts[i].Sound;
        windows[i] = ComputeFileWindow(span.Start, span.Seconds, dayStart, 1);
    }
    for (const ChannelGroup& group : groups) {
        samples.clear();
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!read[i]) continue;
            if (!AppendDaySamples(file, folder + files[i].Name, files[i], dayStart, group.Code, group.CodePos, samples)) {
                read[i] = false;
                verdicts[i] = {false, "its samples cannot be read"};
            }
        }
        if (samples.empty()) continue;
        const ColumnStatistics stats = ComputeColumnStatistics(samples);
        for (const int kind : group.Kinds)
            statistics.push_back({group.Code, group.CodePos, kind, std::to_string(stats.ByKind(kind)), {}});
    }
    std::vector<CacheRow> rows;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const FileWindow& w = windows[i];
        rows.push_back({kFileRowCode, 0, 0, files[i].Name, FileRowText(verdicts[i], FileStamp(folder + files[i].Name))});
        rows.push_back({kWindowRowCode, 0, 0, w.Start.format(DateTimeForm::DateTimeText),
                        w.End.format(DateTimeForm::DateTimeText)});
    }
    rows.insert(rows.end(), statistics.begin(), statistics.end());
    const std::string digest = rowsDigest(day, rows);
    for (const CacheRow& r : rows) {
        const bool hasValues1 = r.Code == kFileRowCode || r.Code == kWindowRowCode;
        out.push_back("Insert into tColumnData (sDate, Code, CodePos, DataMode, [Values]" +
                      std::string(hasValues1 ? ", Values1" : "") + ") values (" + quotedDay + "," +
                      std::to_string(r.Code) + "," + std::to_string(r.CodePos) + "," + std::to_string(r.Mode) + "," +
                      QuotedStr(r.Values) + (hasValues1 ? "," + QuotedStr(r.Values1) : std::string()) + ")");
    }
    out.push_back("Insert into tColumnData (sDate, Code, CodePos, DataMode, [Values]) values (" + quotedDay + "," +
                  std::to_string(kCheckRowCode) + ",0,0," + QuotedStr(digest) + ")");
    return out;
}

// Replaces the rows of the given days by their statements, all or nothing.
bool storeDays(storage::Connection& c, const std::vector<std::pair<std::string, DayStatements>>& days,
               std::string& error) {
    // Inside a transaction of the caller the rows become part of it.
    const bool own = !c.inTransaction();
    if (own && !c.begin(error)) return false;
    std::string ignored;
    for (const auto& [day, statements] : days) {
        bool ok = c.run("delete from tColumnData where sDate =" + QuotedStr(day), nullptr, error) >= 0;
        for (std::size_t i = 0; ok && i < statements.size(); ++i) ok = c.run(statements[i], nullptr, error) >= 0;
        if (!ok) {
            if (own) c.rollback(ignored);
            return false;
        }
    }
    if (!own || c.commit(error)) return true;
    c.rollback(ignored);
    return false;
}

bool isWindowText(const std::string& text) {
    return DateTime::parse(text).has_value();
}

// Whether a day's stored rows can be shown: each statistic a whole number,
// once per configured kind, the 95th and 90th percentiles and the mean not
// above the maximum; a file row and a window row for each of the day's files
// and no others; and the rows as the refresh wrote them (the check row).
bool soundDayRows(const std::string& day, const std::vector<CacheRow>& rows, const std::vector<DayLogFile>& files,
                  const std::vector<ChannelGroup>& groups) {
    std::map<std::pair<std::int64_t, std::int64_t>, std::map<std::int64_t, std::int32_t>> values;
    std::size_t fileRows = 0;
    std::size_t windowRows = 0;
    std::vector<CacheRow> checked;
    std::vector<std::string> digests;
    for (const CacheRow& row : rows) {
        if (row.Code == kCheckRowCode) {
            digests.push_back(row.Values);
            continue;
        }
        checked.push_back(row);
        if (row.Code == kFileRowCode) {
            ++fileRows;
            const bool known = std::any_of(files.begin(), files.end(),
                                           [&](const DayLogFile& f) { return f.Name == row.Values; });
            if (!known) return false;
            continue;
        }
        if (row.Code == kWindowRowCode) {
            ++windowRows;
            if (!isWindowText(row.Values) || !isWindowText(row.Values1)) return false;
            continue;
        }
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const ChannelGroup& g) {
            return g.Code == row.Code && g.CodePos == row.CodePos;
        });
        if (group == groups.end()) return false;
        if (std::find(group->Kinds.begin(), group->Kinds.end(), row.Mode) == group->Kinds.end()) return false;
        const std::optional<std::int32_t> value = ParseStatisticValue(row.Values);
        if (!value) return false;
        if (!values[{row.Code, row.CodePos}].emplace(row.Mode, *value).second) return false;
    }
    if (fileRows != files.size() || windowRows != files.size()) return false;
    if (digests.size() != 1 || digests.front() != rowsDigest(day, checked)) return false;
    for (const auto& [channel, kinds] : values) {
        const auto maximum = kinds.find(0);
        if (maximum == kinds.end()) continue;
        for (const int kind : {1, 2, 3}) {
            const auto other = kinds.find(kind);
            if (other != kinds.end() && other->second > maximum->second) return false;
        }
        const auto p95 = kinds.find(1);
        const auto p90 = kinds.find(3);
        if (p95 != kinds.end() && p90 != kinds.end() && p90->second > p95->second) return false;
    }
    return true;
}

struct SessionSpan {
    std::int64_t OpenMs = 0;
    std::int64_t EndMs = 0;
    DayLogFile File;
};

}  // namespace

bool AppendDaySamples(DataFile& file, const std::string& path, const DayLogFile& log, DateTime dayStart, int code,
                      int codePos, std::vector<std::int32_t>& samples) {
    const FileSpan span = fileSpan(file, path, log);
    if (!span.Readable) return false;
    const int channel = file.FindChannel(code, codePos);
    if (channel < 0) return true;
    const int pointsPerSample = std::max<int>(1, file.Channels()[channel].PointsPerSample);
    const FileWindow w = ComputeFileWindow(span.Start, span.Seconds, dayStart, pointsPerSample);
    if (w.MaxFrames <= 0) return true;
    arInteger values;
    const Counted n = file.ReadChannelValues(values, path, code, codePos, 0, w.StartFrame, w.MaxFrames);
    if (n.ok() && n.count > 0) samples.insert(samples.end(), values.begin(), values.end());
    return n.ok();
}

std::optional<std::int32_t> ParseStatisticValue(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || text.empty()) return std::nullopt;
    return value;
}

FileWindow ComputeFileWindow(DateTime fileStart, double totalSeconds, DateTime dayStart, int pointsPerSample) {
    const DateTime dayEnd = dayStart.addMilliseconds(kMsPerDay);
    const DateTime fileEnd = fileStart.addSeconds(totalSeconds);
    FileWindow w;
    w.Start = std::max(fileStart, dayStart);
    w.End = std::max(w.Start, std::min(fileEnd, dayEnd));  // a file ending before the day has an empty window
    const int p = std::max(1, pointsPerSample);
    const std::int32_t offset = SecondsBetween(fileStart, w.Start);
    const std::int32_t length = SecondsBetween(w.Start, w.End);
    w.StartFrame = offset / p + 1;
    w.MaxFrames = length > 10 ? (length - 10) / p : 0;
    return w;
}

std::string FileStamp(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return {};
    const auto written = std::filesystem::last_write_time(path, ec);
    if (ec) return {};
    return "size " + std::to_string(size) + " written " + std::to_string(written.time_since_epoch().count());
}

bool ComputeColumnDay(storage::Databases& dm, const std::string& day, const std::vector<DayLogFile>& files) {
    std::string error;
    return storeDays(dm.conn1, {{day, computeDay(dm, day, files, loadGroups(dm), PatientFolder(dm))}}, error);
}

CacheRefreshResult RefreshColumnCache(storage::Databases& dm) {
    CacheRefreshResult result;
    dm.ConnectDatabase(kMasterConnection);
    Query q;

    // Every start day and every end day of a session.
    std::vector<std::string> days;
    const std::string sound = " where " + SoundSessionCondition();
    if (dm.ExecSQL(q,
                   "select " + TherapyDayTextSql("opentime") + " as sDate from tsession" + sound + " union " +
                       "select " + TherapyDayTextSql("dateadd('s', times, opentime)") + " from tsession" + sound,
                   kPatientConnection, true) > 0)
        for (q.First(); !q.Eof(); q.Next()) days.push_back(q.Fields(0).AsString());
    result.Days = static_cast<int>(days.size());
    if (days.empty()) return result;

    // The sessions, oldest first, to find each day's log files: those starting
    // or ending on the day.
    std::vector<SessionSpan> sessions;
    if (dm.ExecSQL(q, "select OpenTime, Times from tSession" + sound + " order by opentime", kPatientConnection,
                   true) > 0)
        for (q.First(); !q.Eof(); q.Next()) {
            SessionSpan s;
            s.File.OpenTime = q.FieldByName("OpenTime").AsDateTime();
            s.File.Times = static_cast<std::int32_t>(q.FieldByName("Times").AsInteger());
            s.File.Name = fileName(s.File.OpenTime);
            s.OpenMs = toMilliseconds(s.File.OpenTime);
            s.EndMs = toMilliseconds(s.File.OpenTime.addSeconds(s.File.Times));
            sessions.push_back(std::move(s));
        }

    // The file rows already in the cache, with the stamp of the file they
    // were computed from (none when it could not be read, or from a cache
    // written before stamps were kept).
    std::map<std::pair<std::string, std::string>, std::string> fileRows;
    if (dm.ExecSQL(q, "select sDate, [Values], Values1 from tColumnData where Code = 200", kPatientConnection, true) > 0)
        for (q.First(); !q.Eof(); q.Next())
            fileRows[{q.Fields(0).AsString(), q.Fields(1).AsString()}] = q.Fields(2).AsString();

    const std::vector<ChannelGroup> groups = loadGroups(dm);
    // Days whose other rows are damaged (a value that is no number, out of
    // its channel's range, contradicting its neighbours, a row of no
    // configured statistic, a file row of no session): computed again.
    std::map<std::string, std::vector<CacheRow>> otherRows;
    if (dm.ExecSQL(q, "select sDate, Code, CodePos, DataMode, [Values], Values1 from tColumnData", kPatientConnection,
                   true) > 0)
        for (q.First(); !q.Eof(); q.Next())
            otherRows[q.Fields(0).AsString()].push_back(
                {q.Fields(1).AsInteger(), q.Fields(2).AsInteger(), q.Fields(3).AsInteger(), q.Fields(4).AsString(),
                 q.Fields(5).AsString()});
    const std::string folder = PatientFolder(dm);
    std::map<std::string, std::string> stamps;  // per file name: each file is looked at once
    const auto stampOf = [&](const std::string& name) -> const std::string& {
        auto it = stamps.find(name);
        if (it == stamps.end()) it = stamps.emplace(name, FileStamp(folder + name)).first;
        return it->second;
    };
    std::vector<std::pair<std::string, DayStatements>> computed;
    std::vector<DayLogFile> files;
    for (const std::string& day : days) {
        const auto date = DateTime::parse(day);
        if (!date) continue;
        const std::int64_t s = toMilliseconds(TherapyDayStart(*date));
        const std::int64_t e = toMilliseconds(TherapyDayEnd(*date));
        files.clear();
        bool upToDate = true;
        for (const SessionSpan& session : sessions) {
            if (session.OpenMs >= e) break;
            const bool touches = (session.OpenMs >= s && session.OpenMs < e) || (session.EndMs >= s && session.EndMs < e);
            if (!touches) continue;
            files.push_back(session.File);
            // Up to date only when the file was read whole, and is the same file still.
            const auto row = fileRows.find({day, session.File.Name});
            if (row == fileRows.end()) {
                upToDate = false;
                continue;
            }
            // The verdict holds while the file is the one it was given for;
            // a file that could not be looked at is looked at again.
            const FileRowVerdict verdict = ParseFileRow(row->second);
            if (!verdict.Checked || verdict.Stamp.empty() || verdict.Stamp != stampOf(session.File.Name))
                upToDate = false;
        }
        if (upToDate && !files.empty() && !soundDayRows(day, otherRows[day], files, groups)) upToDate = false;
        if (upToDate && !files.empty()) continue;
        computed.emplace_back(day, computeDay(dm, day, files, groups, folder));
        ++result.Computed;
    }
    if (computed.empty()) return result;

    std::string error;
    if (storeDays(dm.conn1, computed, error)) return result;
    // The file cannot take the rows (read-only, full, locked by another
    // program): the figures stay with the open patient database alone, so
    // that the pages show what the files hold rather than zeros.
    result.Stored = false;
    result.StoreError = error;
    std::vector<std::string> statements;
    for (const auto& [day, dayStatements] : computed) {
        statements.push_back("delete from tColumnData where sDate =" + QuotedStr(day));
        statements.insert(statements.end(), dayStatements.begin(), dayStatements.end());
    }
    if (!dm.KeepOnPatientConnection("tColumnData", statements, error)) {
        result.Complete = false;
        result.StoreError += " " + error;
    }
    return result;
}

}  // namespace somnexa::analysis
