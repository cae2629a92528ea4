#pragma once
// An export cut into short steps (a session of EDF+, a stretch of days of the
// daily summary), so that a window can show how far it got between two steps
// and stop there. Stopping never leaves a half file: a step writes whole
// files only, and the daily summary is written by the last step alone.

#include <memory>
#include <string>
#include <vector>

#include "export/edf_session.h"
#include "export/export_result.h"
#include "records/date_time.h"

namespace somnexa::storage {
class Databases;
}

namespace somnexa::exporting {

class ExportSteps {
public:
    virtual ~ExportSteps() = default;
    // How many steps the whole export takes.
    virtual int count() const = 0;
    // Does step index (0 .. count()-1, in order) and adds what it did to result.
    virtual void run(int index, ExportResult& result) = 0;
};

// One step per session: its EDF+ file(s) into outFolder (ending with a separator).
std::unique_ptr<ExportSteps> EdfSessionSteps(std::vector<SessionFiles> sessions, EdfPatient patient,
                                             ChannelDefinitions definitions, std::string outFolder);

// The daily summary of the days from first to last into fileName: daysPerStep
// days gathered per step, the file written by the last step. The per-day cache
// of channel statistics must be current.
std::unique_ptr<ExportSteps> DailyCsvSteps(storage::Databases& dm, std::string patientID, DateTime first, DateTime last,
                                           std::string fileName, int daysPerStep = 31);

}  // namespace somnexa::exporting
