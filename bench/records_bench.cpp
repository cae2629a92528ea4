// Decoding and reading speed of the recorded-data layer.
//   DecodeRealtimeSession: a full-size realtime session image (1051 sectors,
//     about 4.3 MB) decoded into its .hidr file, against PlainRead of the same bytes.
//   DecodeLogHeaders: a region B header image (194048 bytes).
//   ReadChannelPoints: one channel of a 12-hour file at 25 samples per second.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "records/data_file.h"
#include "records/fixed_text.h"
#include "records/packets.h"
#include "records/guid_names.h"

using namespace somnexa;
using namespace somnexa::packets;
namespace fs = std::filesystem;

namespace {

// The folder is named once per process from a new GUID and kept in a static. main removes it after
// all benchmarks have run.
fs::path scratchFolder() {
    static const fs::path dir = fs::temp_directory_path() / ("somnexa-bench-" + NewGuidName());
    fs::create_directories(dir);
    return dir;
}

// Truncates and writes the bytes. The temporary stream is closed at the end of this statement.
void writeBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void put(std::vector<std::uint8_t>& out, const PacketA& p) { out.insert(out.end(), p.begin(), p.end()); }

// Breathing-like samples: a slow pressure swing and a flow wave, one event per breath.
std::vector<std::uint8_t> realtimeSessionImage() {
    std::vector<std::uint8_t> image;
    image.reserve(1051 * 4096);
    int sample = 0;
    // Each of the 1051 sectors starts with session id, date and clock packets, then takes sample
    // packets until it reaches 4096 bytes, so its last packet may carry it past.
    for (int s = 0; s < 1051; ++s) {
        const std::size_t start = image.size();
        put(image, encodeNumber24A(kASessionId, 4242));
        put(image, encodeBytesA(kADate, 19, 10, 31));
        put(image, encodeBytesA(kAClock, 22, 15, 3));
        while (image.size() - start < 4096) {
            // Every 100th sample is an event packet whose code runs 5, 6, 7 in turn, chosen by
            // (sample / 100) % 3.
            if (sample % 100 == 0) {
                put(image, encodeValuesA(5 + (sample / 100) % 3, 1200, 480));
            } else {
                const int phase = sample % 100;
                // For phase p, the first value is 1000 + 3p. The second rises by 20 a step up to
                // 2828 at p = 39, drops to 2048 at p = 40, then falls by 13 a step to 1281 at p =
                // 99.
                put(image, encodeValuesA(kASamplePair, 1000 + phase * 3, 2048 + (phase < 40 ? phase * 20 : -(phase - 40) * 13)));
            }
            ++sample;
        }
    }
    return image;
}

std::vector<std::uint8_t> logHeaderImage() {
    // 3032 headers of 64 bytes each, for 194048 bytes, zero-filled where no packet lands.
    std::vector<std::uint8_t> image(3032 * 64, 0);
    for (int u = 0; u < 3032; ++u) {
        // The session id is 1 + u / 60, so every 60 headers share one session and the 3032 headers
        // span sessions 1 to 51.
        const PacketB packets[] = {encodeValue24B(kBSessionId, static_cast<std::uint32_t>(1 + u / 60)),
                                   encodeBytesB(kBDate, 0, 19, 10, 31), encodeBytesB(kBClock, 0, 22, 15, 3),
                                   encodeSettingsB(kBSettingsMode, 4, 1, 15), encodeSettingsB(kBSettingsHeat, 3, 40, 120),
                                   encodeSettingsB(kBSettingsLimits, 200, 40, 45), encodeSettingsB(kBSettingsTrigger, 2, 3, 4),
                                   encodeSettingsB(kBSettingsWork, 100, 12, 150), encodeSettingsB(kBSettingsExtra, 50, 0, 6),
                                   encodeTimedB(kBDuration, 28800, 0, 0)};
        std::size_t pos = 0;
        for (const PacketB& p : packets) {
            // Each packet goes at its header's 64-byte slot plus `pos`, and nextPositionB gives
            // the place of the following one.
            std::copy(p.begin(), p.end(), image.begin() + u * 64 + static_cast<std::ptrdiff_t>(pos));
            pos = nextPositionB(pos);
        }
    }
    return image;
}

// One point per sample; the channel is named by its position, with 0 as pressure and anything else
// as flow.
TChannleInfo channel(int code, int pos, int rate) {
    TChannleInfo c;
    setFixedText(c.Name, pos == 0 ? "Pressure" : "Flow");
    c.Code = static_cast<std::uint8_t>(code);
    c.CodePos = static_cast<std::uint8_t>(pos);
    c.Rate = static_cast<std::uint8_t>(rate);
    c.PointsPerSample = 1;
    return c;
}

void BM_PlainRead(benchmark::State& state) {
    const fs::path file = scratchFolder() / "plain.img";
    writeBytes(file, realtimeSessionImage());
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        // The same vector is refilled each time, so only the first iteration grows its storage.
        if (!ReadWholeFile(file.string(), bytes)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    // Throughput is iterations times the image size on disk.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fs::file_size(file));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

// The same read into a fresh buffer each time, as a decode has to.
void BM_PlainReadFreshBuffer(benchmark::State& state) {
    const fs::path file = scratchFolder() / "plain.img";
    writeBytes(file, realtimeSessionImage());
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes;
        if (!ReadWholeFile(file.string(), bytes)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fs::file_size(file));
}
BENCHMARK(BM_PlainReadFreshBuffer)->Unit(benchmark::kMillisecond);

// Packets only: no channel list, so nothing is written.
void BM_DecodeRealtimeSessionWithoutFile(benchmark::State& state) {
    const fs::path file = scratchFolder() / "session-nofile.img";
    writeBytes(file, realtimeSessionImage());
    DataFile decoder;
    arTRealTimeData records;
    for (auto _ : state) {
        // The decode is expected to find exactly one session in the image, since every sector
        // carries the same session id.
        if (decoder.DecodeRealtimeImage(file.string(), kRealtimeSession, records).count != 1) state.SkipWithError("decode failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fs::file_size(file));
}
BENCHMARK(BM_DecodeRealtimeSessionWithoutFile)->Unit(benchmark::kMillisecond);

void BM_DecodeRealtimeSession(benchmark::State& state) {
    const fs::path file = scratchFolder() / "session.img";
    writeBytes(file, realtimeSessionImage());
    DataFile decoder;
    // Decoded files are written into the scratch folder; the trailing slash is needed because
    // names are appended straight on.
    decoder.OutputFolder = scratchFolder().string() + "/";
    decoder.Header.FileKind = kRealtimeFileKind;
    // Two channels at 25 samples a second, both with code 1, at positions 0 and 1.
    decoder.SetChannels({channel(1, 0, 25), channel(1, 1, 25)});
    arTRealTimeData records;
    for (auto _ : state) {
        if (decoder.DecodeRealtimeImage(file.string(), kRealtimeSession, records).count != 1) state.SkipWithError("decode failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fs::file_size(file));
    // Set after the loop, so it reflects the last decode.
    state.counters["frames"] = decoder.RealtimeSeconds();
}
BENCHMARK(BM_DecodeRealtimeSession)->Unit(benchmark::kMillisecond);

// The output alone: the frames a full session decode writes, without decoding.
void BM_WriteRealtimeFrames(benchmark::State& state) {
    const std::string name = (scratchFolder() / "20191031221503.hidr").string();
    DataFile writer;
    writer.SetChannels({channel(1, 0, 25), channel(1, 1, 25)});
    // 50 values a frame: two channels of 25 samples each.
    std::vector<std::int32_t> frame(50, 1234);
    for (auto _ : state) {
        // Recreated each iteration, so every pass writes the file from its start.
        writer.CreateDataFile(name);
        for (int f = 0; f < 42493; ++f) writer.AppendFrame(name, frame);
        writer.FinishRealtimeFile(name, {});
    }
    // Each frame is 50 four-byte values, which is 200 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 42493 * 200);
}
BENCHMARK(BM_WriteRealtimeFrames)->Unit(benchmark::kMillisecond);

void BM_DecodeLogHeaders(benchmark::State& state) {
    const std::vector<std::uint8_t> image = logHeaderImage();
    const fs::path file = scratchFolder() / "headers.img";
    DataFile decoder;
    arTLogData records;
    for (auto _ : state) {
        state.PauseTiming();
        writeBytes(file, image);  // a log decode removes its image
        state.ResumeTiming();
        // A count of zero or below counts as failure.
        if (decoder.DecodeLogImage(file.string(), kLogHeaders, records).count <= 0) state.SkipWithError("decode failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(image.size()));
    // The records come from the last decode; with the image above this is expected to be 51
    // sessions.
    state.counters["sessions"] = static_cast<double>(records.size());
}
BENCHMARK(BM_DecodeLogHeaders)->Unit(benchmark::kMicrosecond);

void BM_ReadChannelPoints(benchmark::State& state) {
    const std::string name = (scratchFolder() / "20191031200000.hidr").string();
    {
        DataFile writer;
        writer.SetChannels({channel(1, 0, 25), channel(1, 1, 25)});
        writer.CreateDataFile(name);
        std::vector<std::int32_t> frame(50);
        // 43200 frames, one a second for 12 hours, with value (f + k) % 4096 in slot k.
        for (int f = 0; f < 12 * 3600; ++f) {
            for (int k = 0; k < 50; ++k) frame[static_cast<std::size_t>(k)] = (f + k) % 4096;
            writer.AppendFrame(name, frame);
        }
        writer.FinishRealtimeFile(name, {});
    }
    DataFile reader;
    arTPoint points;
    for (auto _ : state) {
        // One channel has 43200 × 25 = 1080000 points, and anything else fails the run.
        if (reader.ReadChannelPoints(points, name, 1, 1, 0, 0, -1).count != 12 * 3600 * 25) state.SkipWithError("read failed");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 12 * 3600 * 25);
    // Counted as the whole file of both channels: 43200 frames × 50 values × 4 bytes = 8640000
    // bytes an iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 12 * 3600 * 50 * 4);
}
BENCHMARK(BM_ReadChannelPoints)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing at exit.
    fs::remove_all(scratchFolder(), ec);
    return 0;
}
