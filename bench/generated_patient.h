/*
 * Builds a repeatable patient for benchmarks in a fresh temporary folder. The constructor makes
 * the folder, creates both databases, connects the master, opens the patient database, and then
 * fills it through generate(). The random generator has a fixed seed, so every run writes the same
 * sessions, events and log frames. Benchmarks read `dm` and `firstNight` directly. The destructor
 * disconnects both connections and then removes the folder with everything in it.
 */
#pragma once
// A generated patient for the benchmarks: a master and a patient database in
// a temporary folder, one nightly session a night (some in AUTO mode) with
// its events and its log file of pressure and leak (20 seconds a frame).

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>

#include "records/data_file.h"
#include "storage/databases.h"
#include "storage/database_builder.h"

namespace somnexa::bench {

// Each log frame stands for this many seconds, so a night of `seconds` gets seconds / 20 frames;
// for example, 6 hours (21600 s) gives 1080 frames.
constexpr int kPointsPerSample = 20;

class GeneratedPatient {
public:
    explicit GeneratedPatient(int nights) : nights_(nights) {
        // mkdtemp replaces the trailing XXXXXX of this buffer in place with a unique name.
        std::string pattern = (std::filesystem::temp_directory_path() / "somnexa_analysis_bench_XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        std::string error;
        storage::createDatabase(folder_ + "/DBQorvel.mdb", storage::DatabaseKind::Master, error);
        storage::createDatabase(folder_ + "/20230101001.mdb", storage::DatabaseKind::Patient, error);
        dm.MasterDBPath = folder_ + "/DBQorvel.mdb";
        // MasterDBPath has to be set on the line above before the master connection can be made.
        dm.ConnectDatabase(storage::kMasterConnection);
        dm.OpenPatientDatabase(folder_ + "/20230101001.mdb");
        generate();
    }
    // Both connections are closed before the folder is removed. The error_code overload keeps
    // remove_all from throwing out of the destructor.
    ~GeneratedPatient() {
        dm.DisconnectDatabase(storage::kPatientConnection);
        dm.DisconnectDatabase(storage::kMasterConnection);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    storage::Databases dm;
    DateTime firstNight = *DateTime::fromCalendar(2023, 1, 1);

private:
    void generate() {
        // A fixed seed, so each run of the benchmarks measures the same data.
        std::mt19937 random(2023);
        storage::Query q;
        // All rows go in one transaction, committed after the last night.
        dm.BeginTransaction(storage::kPatientConnection);
        dm.ExecSQL(q, "insert into tPatients (PatientID, PatientName) values ('20230101001', 'Bench')",
                   storage::kPatientConnection, true);
        arTChannleInfo channels(2);
        channels[0].Code = 16;
        channels[1].Code = 17;
        for (auto& c : channels) {
            c.Rate = 1;
            c.PointsPerSample = kPointsPerSample;
        }
        for (int night = 0; night < nights_; ++night) {
            // Night n opens n days after firstNight, at 21.5 hours plus 0 to 7199 seconds, which
            // is between 21:30 and just before 23:30.
            const DateTime open = firstNight.addSeconds(night * 86400.0 + 21.5 * 3600 + random() % 7200);
            // Sessions last from 6 hours up to just under 9 hours.
            const int seconds = 6 * 3600 + static_cast<int>(random() % (3 * 3600));
            const std::string openText = open.format(DateTimeForm::DateTimeText);
            dm.ExecSQL(q,
                       "insert into tSession (OpenTime, Times, WorkMode, StartPress, MaxPress, MinPress, InspPress) "
                       "values (#" + openText + "#, " + std::to_string(seconds) + ", " +
                           std::to_string(night % 3 == 0 ? 4 : 0) + ", 80, 140, 50, 100)",
                       storage::kPatientConnection, true);
            // Each night gets 10 to 39 events, placed at random offsets within its session.
            const int events = 10 + static_cast<int>(random() % 30);
            for (int e = 0; e < events; ++e) {
                // Type 19 appears twice, so it is drawn for about a third of the events.
                static constexpr int kTypes[] = {9, 19, 19, 6, 7, 8};
                const DateTime t = open.addSeconds(static_cast<double>(random() % static_cast<unsigned>(seconds)));
                // Events name session night + 1, so night 0's events go to SessionID 1.
                dm.ExecSQL(q,
                           "insert into tData (SessionID, DataTime, DataType, DataValue, TimeLen) values (" +
                               std::to_string(night + 1) + ", #" + t.format(DateTimeForm::DateTimeText) + "#, " +
                               std::to_string(kTypes[random() % 6]) + ", 0, 10)",
                           storage::kPatientConnection, true);
            }
            DataFile file;
            file.SetChannels(channels);
            file.Header.FileKind = kLogFileKind;
            file.Header.StartTime = open.days();
            // The log file is named after the session's open time and placed in the patient
            // folder.
            const std::string name = folder_ + "/" + open.format(DateTimeForm::FileStamp) + ".hidl";
            file.CreateDataFile(name);
            std::int32_t frame[2];
            for (int f = 0; f < seconds / kPointsPerSample; ++f) {
                // Channel 0 takes values 600 to 1399 and channel 1 takes 0 to 599, one value each
                // per frame.
                frame[0] = 600 + static_cast<std::int32_t>(random() % 800);
                frame[1] = static_cast<std::int32_t>(random() % 600);
                file.AppendFrame(name, frame);
            }
            file.FinishLogFile(name, {});
        }
        dm.CommitTransaction(storage::kPatientConnection);
    }

    int nights_;
    std::string folder_;

public:
    const std::string& folder() const { return folder_; }
};

}  // namespace somnexa::bench
