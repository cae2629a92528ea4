/*
 * Fills a SelectionFigures from the patient database for a list of therapy days and answers
 * per-day questions for the data views. ComputePatientData reads the patient info first. It then
 * reads the settings and in-range use of each sound session starting or ending on a selected day,
 * and for each day the event counts from tData and the cached figures of tColumnData rows below
 * code 200. Last it reads the file rows of code kFileRowCode, whose Values1 text ParseFileRow
 * turns into the list of files left out. DayListText and DayCondition build the SQL list and the
 * start-or-end condition these queries share, and the Day* functions reuse them for a single day.
 */
#include "analysis/patient_data.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "analysis/column_cache.h"
#include "analysis/data_file_check.h"
#include "analysis/therapy_day.h"
#include "records/data_file_header.h"
#include "records/data_file_name.h"
#include "storage/databases.h"

namespace somnexa::analysis {

using storage::kPatientConnection;
using storage::Query;
using storage::QuotedStr;

namespace {

// Reads an integer field and narrows it to 32 bits.
std::int32_t intField(const Query& q, const char* name) {
    return static_cast<std::int32_t>(q.FieldByName(name).AsInteger());
}

// StartPress1 and ISlop are read only when the result has a StartPress1 column; ISlop depends on
// that same check, and otherwise both keep their defaults.
TStartEvent readSession(const Query& q, bool hasStartPress1) {
    TStartEvent s;
    s.Settings.WorkMode = intField(q, "WorkMode");
    s.Settings.AutoOnOff = intField(q, "AutoOnOff");
    s.Settings.DelayPress = intField(q, "DelayPress");
    s.Settings.HotLevel = intField(q, "HotLevel");
    s.Settings.ExpPress = intField(q, "ExpPress");
    s.Settings.InspPress = intField(q, "InspPress");
    s.Settings.MaxPress = intField(q, "MaxPress");
    s.Settings.MinPress = intField(q, "MinPress");
    s.Settings.StartPress = intField(q, "StartPress");
    s.Settings.EPR = intField(q, "EPR");
    s.Settings.ESens = intField(q, "ESens");
    s.Settings.ISens = intField(q, "ISens");
    s.Settings.WorkPress = intField(q, "WorkPress");
    s.Settings.BPM = intField(q, "BPM");
    s.Settings.InspTime = intField(q, "InspTime");
    // The start is kept as a count of days.
    s.OpenTime = q.FieldByName("OpenTime").AsDateTime().days();
    if (hasStartPress1) {
        s.StartPress1 = intField(q, "StartPress1");
        s.ISlop = intField(q, "ISlop");
    }
    return s;
}

}  // namespace

std::string PatientFolder(const storage::Databases& dm) {
    const std::filesystem::path folder = std::filesystem::path(dm.PatientDBPath).parent_path();
    std::string text = folder.string();
    // A separator is added only when missing; an empty parent path stays empty, so names built on
    // it have no folder.
    if (!text.empty() && text.back() != '/') text.push_back('/');
    return text;
}

std::string DayListText(const arTDate& dates) {
    // The list starts with '' so it is never empty: with no dates it is "('')", still valid SQL,
    // and one date gives a two-entry list.
    std::string list = "(''";
    for (const DateTime& d : dates) list += "," + QuotedStr(d.format(DateTimeForm::DateText));
    return list + ")";
}

std::string DayCondition(const std::string& dayList) {
    // A session matches when its start or its end (opentime plus times seconds) falls on a listed
    // therapy day. The top-level "or" means callers must wrap the result in parentheses before
    // joining it with "and".
    return " " + TherapyDayTextSql("opentime") + " in " + dayList + " or " +
           TherapyDayTextSql("dateadd('s', times, opentime)") + " in " + dayList;
}

void ComputePatientData(storage::Databases& dm, const std::string& currentPatientID, SelectionFigures& data) {
    dm.ReadPatientInfo(currentPatientID, data.Info);

    // The parentheses keep the day condition's "or" from escaping the sound-session condition.
    const std::string where = SoundSessionCondition() + " and (" + DayCondition(DayListText(data.Dates)) + ")";
    Query q;

    // Settings of every session starting or ending on a selected day, newest first,
    // and the use that falls on the selected days.
    data.Sessions.clear();
    // The lists and the total are reset so a repeated call does not add to an earlier selection.
    data.SessionUse.clear();
    data.UseSeconds = 0.0;
    const int sessions = dm.ExecSQL(q, "select * from tSession where " + where + " order by opentime desc",
                                    kPatientConnection, true);
    if (sessions > 0) {
        // The column's presence is checked once for the whole result, not per row.
        const bool hasStartPress1 = q.HasField("StartPress1");
        data.Sessions.reserve(static_cast<std::size_t>(sessions));
        for (q.First(); !q.Eof(); q.Next()) {
            data.Sessions.push_back(readSession(q, hasStartPress1));
            // Only the session's seconds that fall on the selected days count, so a session
            // running into an unselected day adds only its share. SessionUse lines up with
            // Sessions by index.
            const std::int32_t use = UsageInDays(intField(q, "times"), data.Dates, q.FieldByName("opentime").AsDateTime());
            data.SessionUse.push_back(use);
            data.UseSeconds += use;
        }
    }

    data.DateCount = static_cast<std::int32_t>(data.Dates.size());

    // One DayFigures per date, in the order of Dates, each starting from default values.
    data.Analysis.assign(data.Dates.size(), DayFigures{});
    for (std::size_t i = 0; i < data.Dates.size(); ++i) {
        DayFigures& day = data.Analysis[i];
        const std::string dayText = data.Dates[i].format(DateTimeForm::DateText);
        // The events whose own time falls on the therapy day, from every session.
        if (dm.ExecSQL(q,
                       "select datatype, count(ID) as countEvent from tData where " + SoundEventCondition() + " and " +
                           TherapyDaysConditionSql("DataTime", data.Dates[i], data.Dates[i]) + " group by datatype",
                       kPatientConnection, true) > 0)
            for (q.First(); !q.Eof(); q.Next())
                day.SetEventCount(intField(q, "datatype"), intField(q, "countEvent"));

        // Each day's own figures: the cache computes every day from the part of
        // each session that falls on it, so a session that began on the day
        // before (one running past noon) counts here only with that part.
        if (dm.ExecSQL(q, "select * from tColumnData where code < 200 and sDate=" + QuotedStr(dayText),
                       kPatientConnection, true) > 0)
            for (q.First(); !q.Eof(); q.Next()) {
                // A row that is no number is damaged; the cache refresh computes it again.
                const std::optional<std::int32_t> value = ParseStatisticValue(q.FieldByName("Values").AsString());
                if (value) day.SetParameter(intField(q, "Code"), intField(q, "DataMode"), static_cast<double>(*value));
            }
    }

    // The data files the cache left out of these days' figures.
    data.DamagedFiles.clear();
    // With no dates the file-row query is not run and the list stays empty.
    if (!data.Dates.empty() &&
        dm.ExecSQL(q,
                   "select [Values], Values1 from tColumnData where Code = " + std::to_string(kFileRowCode) +
                       " and sDate in " + DayListText(data.Dates) + " order by sDate, ID",
                   kPatientConnection, true) > 0)
        for (q.First(); !q.Eof(); q.Next()) {
            // Field 0 is [Values], the name reported for the file; field 1 is Values1, the verdict
            // text.
            const FileRowVerdict verdict = ParseFileRow(q.Fields(1).AsString());
            if (verdict.Sound) continue;
            // A row in no known form is reported as not checked rather than skipped.
            DamagedFile damaged{q.Fields(0).AsString(), verdict.Checked ? verdict.Reason : "it has not been checked"};
            // The same name with the same reason, found on several days, is reported once; the
            // order follows sDate, then ID.
            if (std::find(data.DamagedFiles.begin(), data.DamagedFiles.end(), damaged) == data.DamagedFiles.end())
                data.DamagedFiles.push_back(std::move(damaged));
        }
}

bool DayHasLogFile(storage::Databases& dm, const std::string& day) {
    Query q;
    if (dm.ExecSQL(q,
                   // A session that runs past noon has data on the day it ends too.
                   "select opentime from tsession where " + SoundSessionCondition() + " and (" +
                       DayCondition("(" + QuotedStr(day) + ")") + ")",
                   kPatientConnection, true) <= 0)
        return false;
    const std::string folder = PatientFolder(dm);
    // Passing an error code keeps a file-system error from throwing; a file that cannot be
    // examined counts as absent.
    std::error_code ec;
    for (q.First(); !q.Eof(); q.Next()) {
        const std::string name = folder + DataFileName(q.FieldByName("opentime").AsDateTime(), kLogFileKind);
        // Returns at the first session whose log file, named by its start, exists.
        if (std::filesystem::is_regular_file(name, ec)) return true;
    }
    return false;
}

bool DayHasDamagedFile(storage::Databases& dm, const std::string& day) {
    Query q;
    if (dm.ExecSQL(q,
                   "select Values1 from tColumnData where Code = " + std::to_string(kFileRowCode) +
                       " and sDate = " + QuotedStr(day),
                   kPatientConnection, true) <= 0)
        return false;
    for (q.First(); !q.Eof(); q.Next())
        if (!ParseFileRow(q.Fields(0).AsString()).Sound) return true;
    return false;
}

void DaySessionRange(storage::Databases& dm, DateTime currentDay, DateTime& start, DateTime& end) {
    // Both are reset first, so a failed query leaves them at 0.
    start = DateTime();
    end = DateTime();
    Query q;
    // A session counts when its start or its end, opentime plus times seconds, falls on the
    // therapy day of currentDay; the range spans all such sessions.
    if (dm.ExecSQL(q,
                   "select min(opentime) as StartTime, max(dateadd('s', times, opentime)) as EndTime from tsession "
                   "where " + SoundSessionCondition() + " and ((" +
                       TherapyDaysConditionSql("opentime", currentDay, currentDay) + ") or (" +
                       TherapyDaysConditionSql("dateadd('s', times, opentime)", currentDay, currentDay) + "))",
                   kPatientConnection, true) > 0) {
        start = q.FieldByName("StartTime").AsDateTime();
        end = q.FieldByName("EndTime").AsDateTime();
    }
}

}  // namespace somnexa::analysis
