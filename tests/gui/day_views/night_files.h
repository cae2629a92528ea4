#pragma once
// Writes the files and rows of recorded nights for the view tests and
// benchmarks: sessions in tSession, realtime files (pressure and flow at 25
// per second, with breath events), log files (pressure and leak trends) and
// timed events in tData.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "records/data_file.h"
#include "records/date_time.h"
#include "storage/databases.h"

namespace somnexa::gui::test {

inline DateTime at(const std::string& text) { return *DateTime::parse(text); }

// Pressure (1/0) and flow (1/1) at rate per frame; sample s of second f.
inline std::int32_t pressureSample(std::int64_t f, std::int64_t s, std::int32_t rate) {
    const double phase = (static_cast<double>(f) + static_cast<double>(s) / rate) / 4.0 * 2.0 * 3.14159265358979;
    return 1000 + static_cast<std::int32_t>(300.0 * std::sin(phase)) + static_cast<std::int32_t>((f * 7) % 23);
}
inline std::int32_t flowSample(std::int64_t f, std::int64_t s, std::int32_t rate) {
    const double phase = (static_cast<double>(f) + static_cast<double>(s) / rate) / 4.0 * 2.0 * 3.14159265358979;
    return 2048 + static_cast<std::int32_t>(900.0 * std::cos(phase)) + static_cast<std::int32_t>((f * 13) % 41) - 20;
}

// A realtime file of seconds frames from begin; one breath every 4 seconds
// leaves six event values (5/1, 5/2, 6/1, 6/2, 7/1, 7/2).
inline bool writeRealtimeFile(const std::string& name, DateTime begin, std::int32_t seconds, std::int32_t rate = 25,
                              bool breathEvents = true) {
    DataFile file;
    arTChannleInfo channels(2);
    channels[0].Code = 1;
    channels[0].CodePos = 0;
    channels[1].Code = 1;
    channels[1].CodePos = 1;
    for (TChannleInfo& c : channels) {
        c.Rate = static_cast<std::uint16_t>(rate);
        c.PointsPerSample = 1;
    }
    file.SetChannels(channels);
    file.Header.FileKind = kRealtimeFileKind;
    file.Header.StartTime = begin.days();
    if (file.CreateDataFile(name) != Status::Ok) return false;
    // Whole frames written in large pieces: the writer appends what it is given.
    std::vector<std::int32_t> block;
    constexpr std::int32_t kFramesPerBlock = 600;
    for (std::int32_t f0 = 0; f0 < seconds; f0 += kFramesPerBlock) {
        block.clear();
        for (std::int32_t f = f0; f < std::min(seconds, f0 + kFramesPerBlock); ++f) {
            for (std::int32_t s = 0; s < rate; ++s) block.push_back(pressureSample(f, s, rate));
            for (std::int32_t s = 0; s < rate; ++s) block.push_back(flowSample(f, s, rate));
        }
        if (file.AppendFrame(name, block).count <= 0) return false;
    }
    arTRealTimeData records(1);
    if (breathEvents)
        for (std::int32_t f = 1; f < seconds; f += 4)
            for (std::uint8_t code = 5; code <= 7; ++code)
                for (std::uint8_t pos = 1; pos <= 2; ++pos) {
                    TRealTimeEvent e;
                    e.Code = code;
                    e.CodePos = pos;
                    e.Time = begin.addSeconds(f).days();
                    e.Value = 100 * code + pos + (f % 50);
                    records[0].Events.push_back(e);
                }
    return file.FinishRealtimeFile(name, records) == Status::Ok;
}

// A log file with pressure (16) and leak (17), one sample every step seconds.
inline bool writeLogFile(const std::string& name, DateTime begin, std::int32_t seconds, int step = 1) {
    DataFile file;
    arTChannleInfo channels(2);
    channels[0].Code = 16;
    channels[1].Code = 17;
    for (TChannleInfo& c : channels) {
        c.Rate = 1;
        c.PointsPerSample = static_cast<std::uint16_t>(step);
    }
    file.SetChannels(channels);
    file.Header.FileKind = kLogFileKind;
    file.Header.StartTime = begin.days();
    if (file.CreateDataFile(name) != Status::Ok) return false;
    std::vector<std::int32_t> block;
    for (std::int32_t f = 0; f < seconds / step; ++f) {
        block.push_back(800 + (f * 3) % 400);
        block.push_back(100 + (f * 11) % 500);
    }
    if (!block.empty() && file.AppendFrame(name, block).count <= 0) return false;
    return file.FinishLogFile(name, {}) == Status::Ok;
}

inline bool exec(storage::Databases& dm, const std::string& sql) {
    storage::Query q;
    return dm.ExecSQL(q, sql, storage::kPatientConnection, true) >= 0;
}

// One session: its row and both files in folder (ending with a separator).
inline bool addNightSession(storage::Databases& dm, const std::string& folder, const std::string& open, std::int32_t seconds,
                            bool realtime = true, bool log = true) {
    const DateTime begin = at(open);
    const std::string stamp = begin.format(DateTimeForm::FileStamp);
    if (!exec(dm, "insert into tSession (OpenTime, RealTime, Times, WorkMode, StartPress) values (#" + open + "#, #" +
                      open + "#, " + std::to_string(seconds) + ", 0, 100)"))
        return false;
    if (realtime && !writeRealtimeFile(folder + stamp + ".hidr", begin, seconds)) return false;
    if (log && !writeLogFile(folder + stamp + ".hidl", begin, seconds)) return false;
    return true;
}

inline bool addEvent(storage::Databases& dm, int session, const std::string& time, int type, int length) {
    return exec(dm, "insert into tData (SessionID, DataTime, DataType, TimeLen) values (" + std::to_string(session) + ", #" +
                        time + "#, " + std::to_string(type) + ", " + std::to_string(length) + ")");
}

}  // namespace somnexa::gui::test
