/*
 * Two kinds of ExportSteps, made by the factory functions. EdfSteps keeps its own copy of the
 * sessions, and step i exports session i independently of the other steps. CsvSteps splits the day
 * range into chunks of daysPerStep days and appends each chunk's rows to rows_. It writes the CSV
 * only at the last step, so its steps must run in order. It keeps a reference to the Databases,
 * which must therefore outlive it.
 */
#include "export/export_steps.h"

#include <algorithm>

#include "export/daily_csv.h"

namespace somnexa::exporting {

namespace {

class EdfSteps : public ExportSteps {
public:
    EdfSteps(std::vector<SessionFiles> sessions, EdfPatient patient, ChannelDefinitions definitions,
             std::string outFolder)
        : sessions_(std::move(sessions)),
          patient_(std::move(patient)),
          definitions_(std::move(definitions)),
          outFolder_(std::move(outFolder)) {}

    int count() const override { return static_cast<int>(sessions_.size()); }

    void run(int index, ExportResult& result) override {
        // An index outside the sessions adds nothing to the result.
        if (index < 0 || index >= count()) return;
        result.add(ExportSessionEdf(sessions_[static_cast<std::size_t>(index)], patient_, definitions_, outFolder_));
    }

private:
    std::vector<SessionFiles> sessions_;
    EdfPatient patient_;
    ChannelDefinitions definitions_;
    std::string outFolder_;
};

class CsvSteps : public ExportSteps {
public:
    // Days are held as day numbers. A last day before first gives 0 days, and a daysPerStep below
    // 1 is treated as 1.
    CsvSteps(storage::Databases& dm, std::string patientID, DateTime first, DateTime last, std::string fileName,
             int daysPerStep)
        : dm_(dm),
          patientID_(std::move(patientID)),
          first_(first.dayNumber()),
          days_(std::max<std::int64_t>(0, last.dayNumber() - first.dayNumber() + 1)),
          daysPerStep_(std::max(1, daysPerStep)),
          fileName_(std::move(fileName)) {}

    // The gathering steps, then the one that writes the file.
    int count() const override { return static_cast<int>((days_ + daysPerStep_ - 1) / daysPerStep_) + 1; }

    void run(int index, ExportResult& result) override {
        if (index < 0 || index >= count()) return;
        if (index == count() - 1) {
            result.add(WriteDailyCsv(rows_, fileName_));
            return;
        }
        // Step 0 covers days 100..130 and step 1 covers 131..160; the min clips the last chunk at
        // the final day.
        const std::int64_t from = first_ + static_cast<std::int64_t>(index) * daysPerStep_;
        const std::int64_t to = std::min(from + daysPerStep_, first_ + days_) - 1;
        auto rows = DailySummaryRows(dm_, patientID_, DateTime(static_cast<double>(from)),
                                     DateTime(static_cast<double>(to)));
        // Rows are moved onto the end of rows_, so the file keeps the order in which the steps
        // ran.
        rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    }

private:
    storage::Databases& dm_;
    std::string patientID_;
    std::int64_t first_;
    std::int64_t days_;
    int daysPerStep_;
    std::string fileName_;
    std::vector<std::vector<std::string>> rows_;
};

}  // namespace

std::unique_ptr<ExportSteps> EdfSessionSteps(std::vector<SessionFiles> sessions, EdfPatient patient,
                                             ChannelDefinitions definitions, std::string outFolder) {
    return std::make_unique<EdfSteps>(std::move(sessions), std::move(patient), std::move(definitions),
                                      std::move(outFolder));
}

std::unique_ptr<ExportSteps> DailyCsvSteps(storage::Databases& dm, std::string patientID, DateTime first, DateTime last,
                                           std::string fileName, int daysPerStep) {
    return std::make_unique<CsvSteps>(dm, std::move(patientID), first, last, std::move(fileName), daysPerStep);
}

}  // namespace somnexa::exporting
