#pragma once
// The printouts of the realtime view, the log view and the column list: the
// window's template filled with the patient, the report time, what the
// window shows and its charts. The windows' print buttons and the command
// line's print-view come here alike.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "charts/chart_snapshot.h"
#include "records/date_time.h"
#include "records/patient_info.h"
#include "report/report_template.h"

namespace somnexa::report {

using TextTranslator = std::function<std::string(std::string_view)>;

enum class PrintedView { Realtime, Log };

struct ViewPrintoutInput {
    PrintedView View = PrintedView::Realtime;
    const TPatientInfo* Info = nullptr;  // the selection's patient block; none leaves the names empty
    DateTime Now;                        // the report time, from the program's clock
    DateTime Start;                      // the left edge of the time axis
    std::int32_t Span = 0;               // seconds shown
    charts::ChartSnapshotList Charts;    // the time axis first
    TextTranslator Catalogue;            // the message catalogue (time-length patterns)
    TextTranslator FormTexts;            // the window's own texts (the template's captions)
};

// "mmoTimeLength": whole days, then hours and minutes by the catalogue's patterns.
std::string PrintoutTimeLength(std::int32_t span, const TextTranslator& catalogue);

ReportTemplate ViewPrintout(const ViewPrintoutInput& input);

struct ColumnListPrintoutInput {
    const TPatientInfo* Info = nullptr;
    DateTime Now;
    DateTime Month;                    // the first day of the month shown
    charts::ChartSnapshotList Charts;  // the date axis first
    TextTranslator FormTexts;
};

ReportTemplate ColumnListPrintout(const ColumnListPrintoutInput& input);

}  // namespace somnexa::report
