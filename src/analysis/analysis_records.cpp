/*
 * Event counts and channel statistics of a day are kept in unsorted vectors that are searched from
 * start to end, with entries appended the first time they are set. Indices or DataModes out of
 * range read as 0 rather than failing, so EventCount and Parameter give 0 for a type or code the
 * day lacks. The two selection helpers rebuild the report list and reduce the selection to one
 * day.
 */
#include "analysis/analysis_records.h"

#include "analysis/therapy_day.h"

namespace somnexa::analysis {

int DayFigures::FindEventType(std::int32_t dataType) const {
    // The loop never stops early, so when a type appears twice the later index wins; SetEventCount
    // relies on the same search, so it updates that same entry.
    int found = -1;
    for (std::size_t i = 0; i < IndexList.size(); ++i)
        if (IndexList[i].DataType == dataType) found = static_cast<int>(i);
    return found;
}

void DayFigures::SetEventCount(std::int32_t dataType, std::int32_t count) {
    int i = FindEventType(dataType);
    // A new type is appended with count 0 and then written like an existing one. For example, from
    // {{5,2}}, calling SetEventCount(7,3) gives {{5,2},{7,3}}.
    if (i < 0) {
        IndexList.push_back(DayEventCount{dataType, 0});
        i = static_cast<int>(IndexList.size()) - 1;
    }
    IndexList[static_cast<std::size_t>(i)].Count = count;
}

std::int32_t DayFigures::EventCountAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= IndexList.size()) return 0;
    return IndexList[static_cast<std::size_t>(index)].Count;
}

int DayFigures::FindParameter(std::int32_t code) const {
    int found = -1;
    for (std::size_t i = 0; i < ParaMeterList.size(); ++i)
        if (ParaMeterList[i].Code == code) found = static_cast<int>(i);
    return found;
}

void DayFigures::SetParameter(std::int32_t code, std::int32_t dataMode, double value) {
    int i = FindParameter(code);
    // The entry is appended before the mode is checked, so a code set only with DataMode 9 still
    // gets an entry whose four values are all zero.
    if (i < 0) {
        ParaMeterList.push_back(ChannelFigures{code, {}});
        i = static_cast<int>(ParaMeterList.size()) - 1;
    }
    // The modes 0..3 are the indices of the four-element Values array; any other mode would write
    // outside it.
    if (dataMode >= 0 && dataMode <= 3)
        ParaMeterList[static_cast<std::size_t>(i)].Values[static_cast<std::size_t>(dataMode)] = value;
}

double DayFigures::ParameterAt(int index, std::int32_t dataMode) const {
    if (index < 0 || static_cast<std::size_t>(index) >= ParaMeterList.size()) return 0.0;
    if (dataMode < 0 || dataMode > 3) return 0.0;
    return ParaMeterList[static_cast<std::size_t>(index)].Values[static_cast<std::size_t>(dataMode)];
}

void AnalysisSelection::ResetReportDays() {
    ReportDays.clear();
    // N selected dates give the indices 0..N-1 (3 dates give {0,1,2}); with no dates ReportDays
    // ends up empty.
    for (std::size_t i = 0; i < PatientData.Dates.size(); ++i) ReportDays.push_back(static_cast<std::int32_t>(i));
}

void AnalysisSelection::PickDay(DateTime day) {
    // Only Dates and CurrentDay change here; Analysis, Sessions and ReportDays keep their earlier
    // contents.
    CurrentDay = TherapyDayStart(day);
    PatientData.Dates = {CurrentDay};
}

}  // namespace somnexa::analysis
