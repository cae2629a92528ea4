#pragma once
// The daily summary of a range of therapy days as CSV (RFC 4180, UTF-8, one
// header line): per day with use its sessions, hours of use, indices and
// counts, pressure and leak figures, and the settings of the session with the
// most use that day, with the number of its sessions that ran otherwise.
// The figures are those of the statistics for that one day; the data files
// left out as damaged are named among the skipped files of the result.

#include <string>
#include <vector>

#include "analysis/data_file_check.h"
#include "export/export_result.h"
#include "records/date_time.h"

namespace somnexa::storage {
class Databases;
}

namespace somnexa::exporting {

// The column names of the header line, in order.
const std::vector<std::string>& DailyCsvColumns();

// The rows of the days from first to last (dates, both included) that have
// use, oldest first. The per-day cache of channel statistics must be current.
// The last column, "incomplete", is "yes" for a day whose figures left a
// damaged data file out; those files are added to damaged (each once).
std::vector<std::vector<std::string>> DailySummaryRows(storage::Databases& dm, const std::string& patientID, DateTime first,
                                                       DateTime last,
                                                       std::vector<analysis::DamagedFile>* damaged = nullptr);

// One CSV line, fields quoted where they need it, ending with CR LF.
std::string CsvLine(const std::vector<std::string>& fields);

// Writes the header and rows (as DailySummaryRows gives them) to fileName,
// through its part name.
ExportResult WriteDailyCsv(const std::vector<std::vector<std::string>>& rows, const std::string& fileName);

// The rows of the days from first to last written to fileName.
ExportResult ExportDailyCsv(storage::Databases& dm, const std::string& patientID, DateTime first, DateTime last,
                            const std::string& fileName);

}  // namespace somnexa::exporting
