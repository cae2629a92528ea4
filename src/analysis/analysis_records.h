#pragma once
// The analysis selection: the selected therapy days of the current patient and
// everything derived from them (settings, use, per-day event counts and
// channel statistics), plus the day marker and the report lists the analysis
// pages share.

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/data_file_check.h"
#include "records/date_time.h"
#include "records/device_records.h"
#include "records/patient_info.h"

namespace somnexa::analysis {

// Number of events of one tData type on a day.
struct DayEventCount {
    std::int32_t DataType = 0;
    std::int32_t Count = 0;
};
using DayEventCounts = std::vector<DayEventCount>;

// Statistic kinds of a channel (the DataMode of the per-day cache).
enum DataModeKind : int { kMaximum = 0, kPercentile95 = 1, kMean = 2, kPercentile90 = 3 };

// A day's statistics of one channel, raw device units, by DataMode 0..3.
struct ChannelFigures {
    std::int32_t Code = 0;
    std::array<double, 4> Values{};
};
using ChannelFigureList = std::vector<ChannelFigures>;

// One therapy day. Lookups are by value; no order is kept.
struct DayFigures {
    DayEventCounts IndexList;
    ChannelFigureList ParaMeterList;

    // Index of the entry of that type, -1 if none (the last of duplicates).
    int FindEventType(std::int32_t dataType) const;
    void SetEventCount(std::int32_t dataType, std::int32_t count);
    // 0 when index is outside the list.
    std::int32_t EventCountAt(int index) const;
    // Count of a type, 0 when the day has none.
    std::int32_t EventCount(std::int32_t dataType) const { return EventCountAt(FindEventType(dataType)); }

    int FindParameter(std::int32_t code) const;
    // Finds or appends the entry; stores value only for DataMode 0..3.
    void SetParameter(std::int32_t code, std::int32_t dataMode, double value);
    // 0 when index is outside the list or dataMode is not 0..3.
    double ParameterAt(int index, std::int32_t dataMode) const;
    double Parameter(std::int32_t code, std::int32_t dataMode) const {
        return ParameterAt(FindParameter(code), dataMode);
    }
};
using DayFigureList = std::vector<DayFigures>;

struct SelectionFigures {
    arTDate Dates;  // the selected therapy days; lists made by a query are newest first
    TPatientInfo Info;
    double UseSeconds = 0.0;
    std::int32_t DateCount = 0;
    arTStartEvent Sessions;  // every session starting or ending on one of Dates, newest first
    std::vector<std::int32_t> SessionUse;  // seconds each entry of Sessions gives Dates, same order
    DayFigureList Analysis;    // one entry per entry of Dates, same order
    // Data files of the selected days that were left out as damaged (missing,
    // emptied, cut short, changed since stored, samples out of range), each
    // once: the figures rest on the other files only and are incomplete.
    std::vector<DamagedFile> DamagedFiles;
    bool Incomplete() const { return !DamagedFiles.empty(); }
};

// What the analysis pages share: the selection, the picked day and the report lists.
struct AnalysisSelection {
    SelectionFigures PatientData;
    DateTime CurrentDay;                    // the last picked therapy day, at 12:00:00
    std::vector<std::int32_t> ReportDays{0};  // indices into PatientData.Dates

    // ReportDays = 0..N-1 for the N selected days.
    void ResetReportDays();
    // Makes day the whole selection: Dates = { day at 12:00:00 }, CurrentDay = the same.
    void PickDay(DateTime day);
};

}  // namespace somnexa::analysis
