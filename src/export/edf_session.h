#pragma once
// One downloaded session as EDF+: the waveforms of its realtime file and the
// trends of its log file, with the session's events as annotations. Both go
// into one file when they start together and a data record of the log step
// holds whole samples of each; otherwise the log channels get a second file
// ("<stamp>_log.edf" beside "<stamp>.edf").

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/edf_writer.h"
#include "export/export_result.h"
#include "records/date_time.h"
#include "records/device_records.h"

namespace somnexa::exporting {

struct SessionEvent {
    DateTime Start;
    std::int32_t Seconds = 0;
    std::string Name;
};

struct SessionFiles {
    std::int64_t SessionID = 0;
    DateTime OpenTime;
    std::string LogFile;       // full paths; a missing file is skipped
    std::string RealtimeFile;
    std::vector<SessionEvent> Events;
};

// The chart definitions the physical units and ranges come from (realtime
// and log charts); a channel without one keeps the scale its data file carries.
struct ChannelDefinitions {
    arTChannleInfo Realtime;
    arTChannleInfo Log;
};

inline constexpr const char* kEdfEquipment = "Nimbra-C01";

// Writes the session's EDF+ file(s) into outFolder (ending with a separator or empty).
ExportResult ExportSessionEdf(const SessionFiles& session, const EdfPatient& patient,
                              const ChannelDefinitions& definitions, const std::string& outFolder);

// Told after each session (sessions done, all sessions); answering false stops
// the export after the files of the sessions done.
using ExportProgress = std::function<bool(int done, int total)>;

// Every session in turn; a session that fails leaves the others exported and
// its error in the result.
ExportResult ExportSessionsEdf(const std::vector<SessionFiles>& sessions, const EdfPatient& patient,
                               const ChannelDefinitions& definitions, const std::string& outFolder,
                               const ExportProgress& progress = {});

// The scale of one channel: the definition's when it has a usable one, else
// the file's own, widened so that every sample lies inside the digital range.
EdfSignal ChannelSignal(const TChannleInfo& fileChannel, const arTChannleInfo& definitions,
                        const std::vector<std::int32_t>& samples);

}  // namespace somnexa::exporting
