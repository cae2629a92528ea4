// Speed of the EDF+ export of one nine-hour night: a realtime file of two
// 25 Hz channels and a log file of two channels at one sample per 20 s, with
// 300 events. Prints the size of the EDF+ file against the data files.
//
//   ./build/bench/edf_export_bench

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>

#include "export/edf_session.h"
#include "records/channel_info.h"
#include "records/data_file.h"
#include "records/data_file_header.h"

namespace {

using namespace somnexa;
namespace fs = std::filesystem;

// 32400 seconds; at a log step of 20 s that gives 1620 log frames.
constexpr int kSeconds = 9 * 3600;
constexpr int kLogStep = 20;

class NineHourNight {
public:
    // Makes a unique temporary folder with an out subfolder, writes both data files from one
    // random generator seeded 9, and adds 300 events; the night starts 3 November 2025 at 22:30.
    NineHourNight() {
        std::string pattern = (fs::temp_directory_path() / "somnexa_edf_bench_XXXXXX").string();
        folder = mkdtemp(pattern.data());
        fs::create_directories(folder + "/out");
        const DateTime start = *DateTime::fromCalendar(2025, 11, 3, 22, 30);
        session.SessionID = 1;
        session.OpenTime = start;
        session.RealtimeFile = folder + "/night.hidr";
        session.LogFile = folder + "/night.hidl";
        std::mt19937 random(9);
        // 32400 frames, one for each second of the night.
        write(session.RealtimeFile, kRealtimeFileKind, start,
              {MakeChannelInfo("Pressure", 1, 0, 25), MakeChannelInfo("Flow", 1, 1, 25)}, kSeconds, random);
        write(session.LogFile, kLogFileKind, start,
              {MakeChannelInfo("Press trend", 16, 0, 1, kLogStep), MakeChannelInfo("Leak", 17, 0, 1, kLogStep)},
              kSeconds / kLogStep, random);
        // Events every 100 s from 7 s in, the last at 29907 s, inside the night; their second
        // field runs 10 to 39 and the label alternates, Hypopnea for even i.
        for (int i = 0; i < 300; ++i)
            session.Events.push_back({start.addSeconds(i * 100.0 + 7), 10 + i % 30, i % 2 ? "Apnea" : "Hypopnea"});
    }
    ~NineHourNight() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    std::string folder;
    exporting::SessionFiles session;

private:
    // Writes one data file: channels and header first, then the file is created, frames of random
    // values 0 to 4095 are appended, and it is finished as a realtime or log file by kind.
    static void write(const std::string& name, std::uint8_t kind, DateTime start, const arTChannleInfo& channels,
                      int frames, std::mt19937& random) {
        DataFile file;
        file.SetChannels(channels);
        file.Header.FileKind = kind;
        file.Header.StartTime = start.days();
        file.CreateDataFile(name);
        int length = 0;
        // A frame holds as many values as the channels' Rate fields add up to.
        for (const auto& c : channels) length += c.Rate;
        std::vector<std::int32_t> frame(static_cast<std::size_t>(length));
        for (int f = 0; f < frames; ++f) {
            for (auto& v : frame) v = static_cast<std::int32_t>(random() % 4096);
            file.AppendFrame(name, frame);
        }
        if (kind == kRealtimeFileKind)
            file.FinishRealtimeFile(name, {});
        else
            file.FinishLogFile(name, {});
    }
};

void BM_EdfExportOfANineHourNight(benchmark::State& state) {
    // Static: the night is written once, on first run, and every pass exports it into the same out
    // folder.
    static NineHourNight night;
    exporting::ChannelDefinitions definitions;
    exporting::EdfPatient patient{"20250101001", "Test Patient", exporting::EdfSex::Female, std::nullopt};
    exporting::ExportResult r;
    for (auto _ : state) r = exporting::ExportSessionEdf(night.session, patient, definitions, night.folder + "/out/");
    // Only the last result is checked: it must be ok with exactly one written file, else the
    // benchmark is skipped with its error.
    if (!r.ok() || r.Written.size() != 1) {
        state.SkipWithError(r.Error.c_str());
        return;
    }
    // Sizes of the EDF+ file and both data files, for comparison.
    state.counters["edf_bytes"] = static_cast<double>(fs::file_size(r.Written[0]));
    state.counters["hidr_bytes"] = static_cast<double>(fs::file_size(night.session.RealtimeFile));
    state.counters["hidl_bytes"] = static_cast<double>(fs::file_size(night.session.LogFile));
}
BENCHMARK(BM_EdfExportOfANineHourNight)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
