#pragma once
// Reading the point sequences of the data views for one shown window: the
// realtime channels of the .hidr files, the log channels of the .hidl files
// and the timed events of tData, together with the realtime-event records
// the read-out needs. No widgets.
//
// Each session file is opened once per load and only the frames that the
// window shows are read (up to a little past its right edge, so that the
// line leaves the picture as it would with the whole file); every channel of
// the file comes out of that one pass. The chart engine is told how long
// each segment is in full, so the picture is the same as with a read to the
// end of the file.

#include <cstdint>
#include <string>
#include <vector>

#include "records/data_file.h"
#include "records/date_time.h"
#include "records/device_records.h"

namespace somnexa::storage {
class Databases;
}

namespace somnexa::analysis {

inline constexpr int kRealtimeChart = 1;
inline constexpr int kLogChart = 2;
inline constexpr int kLogSeriesMode = 1;
inline constexpr int kEventSeriesMode = 2;

// Where a chart's data come from: its definition row.
struct ChartSource {
    int Type = kRealtimeChart;
    int Code = 0;
    int CodePos = 0;
    int DataMode = kLogSeriesMode;
};

struct LoadedSeries {
    ar2TPoint Series;
    std::vector<std::int64_t> WholeSamples;  // per segment, for the chart engine
    std::int32_t Rate = 0;                   // of the channel as the files store it; 0 when none was read
    // The stretches of the window whose file was left out as damaged, in
    // seconds after the window's start (the first may begin before it).
    struct Stretch {
        double From = 0.0;
        double To = 0.0;
    };
    std::vector<Stretch> Damaged;
};

// The chart definitions of the realtime view, or of the log view (the
// realtime charts, then the log charts), in their order on screen.
const char* ViewDiagramSql(bool logView);

// One chart of a view as its definition row gives it.
struct ViewDiagramRow {
    ChartSource Source;
    int Height = 0;  // 0 or less: the chart takes what the others leave
    bool Visible = true;
    std::int32_t MoveStep = 0;
};

// The rows of ViewDiagramSql, in order; empty when the query fails (its error
// box has been shown).
std::vector<ViewDiagramRow> LoadViewDiagramRows(storage::Databases& dm, bool logView);

// The window of the whole therapy day: from the later of currentDay and the
// first session start, whole minutes up to the earlier of the day's end and
// the last session end, plus one minute.
struct DayWindow {
    std::int32_t Offset = 0;  // seconds after currentDay
    std::int32_t Span = 60;
};
DayWindow WholeDayWindow(DateTime currentDay, DateTime first, DateTime last);

// Whether tData type code is one of the duration events drawn as rectangles.
bool IsDurationEvent(int code);

class SeriesLoader {
public:
    explicit SeriesLoader(storage::Databases& dm) : dm_(dm) {}

    // Reads every file to its end, once per chart, instead of the window
    // only; the pictures must not differ. Kept to check the windowed read.
    bool readWholeFiles = false;

    // The series of every chart for the window of span seconds from start,
    // drawn plotWidth pixels wide. out gets one entry per source.
    void Load(const std::vector<ChartSource>& sources, DateTime start, std::int32_t span, int plotWidth,
              std::vector<LoadedSeries>& out);

    // The realtime-event records of the sessions of the last load, one list
    // per realtime session, in session order.
    const std::vector<arTRealTimeEvent>& SessionEvents() const { return sessionEvents_; }

    // Files opened for channel reads by the last load (the measure of its cost).
    int fileReads() const { return fileReads_; }

    // The stretches of the last load whose data file was left out as damaged
    // (nothing is drawn from it), and the tData rows it skipped as damaged.
    struct DamagedStretch {
        int Type = kRealtimeChart;
        DateTime Begin;
        DateTime End;
        std::string File;
        std::string Reason;
    };
    const std::vector<DamagedStretch>& DamagedStretches() const { return damaged_; }
    const std::vector<std::string>& DamagedEventRows() const { return damagedEvents_; }

private:
    struct Session {
        DateTime begin;
        std::string file;
        std::int32_t seconds = 0;
    };
    std::vector<Session> sessions(int type, DateTime start, DateTime end);
    void loadChannels(const std::vector<ChartSource>& sources, int type, DateTime start, std::int32_t span,
                      int plotWidth, std::vector<LoadedSeries>& out);
    void loadEvents(const ChartSource& source, DateTime start, std::int32_t span, LoadedSeries& out);

    storage::Databases& dm_;
    DataFile file_;
    std::vector<arTRealTimeEvent> sessionEvents_;
    std::vector<DamagedStretch> damaged_;
    std::vector<std::string> damagedEvents_;
    int fileReads_ = 0;
    bool patientOpen_ = false;  // the patient's database, opened once per Load
};

}  // namespace somnexa::analysis
