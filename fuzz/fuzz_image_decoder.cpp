// Feeds arbitrary bytes to the image decoder as every image kind, with a channel
// list whose rates come from the input: straight from the bytes, and through
// the image-file layer, reading back whatever file it wrote.

#include <cstdint>
#include <filesystem>

#include "fuzz_scratch_file.h"
#include "records/data_file.h"
#include "records/fixed_text.h"

using namespace somnexa;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    // The first byte picks image kind 1 to 4 (byte 6 gives kind 3), bytes 1 and 2 give the two
    // channel rates below 40, and the image itself is everything from byte 3 on.
    const int kind = 1 + data[0] % 4;
    const std::uint8_t rateA = data[1] % 40;
    const std::uint8_t rateB = data[2] % 40;
    static const std::string image = fuzzScratchPath(".img");
    static const std::string folder = fuzzScratchPath(".out/");
    // The decoder writes its output files into this folder, and the loop at the end reads each one
    // back and removes it, so every input starts with an empty folder.
    std::filesystem::create_directories(folder);
    if (!writeFuzzFile(image, data + 3, size - 3)) return 0;

    DataFile decoder;
    decoder.OutputFolder = folder;
    TChannleInfo a, b;
    // For the log session kind the two channels get codes 16 and 17, both at position 0; for the
    // other kinds they share code 1 and differ only by CodePos 0 and 1.
    a.Code = kind == kLogSession ? 16 : 1;
    a.CodePos = 0;
    a.Rate = rateA;
    a.PointsPerSample = 20;
    b.Code = kind == kLogSession ? 17 : 1;
    b.CodePos = kind == kLogSession ? 0 : 1;
    b.Rate = rateB;
    decoder.SetChannels({a, b});
    const std::span<const std::uint8_t> bytes(data + 3, size - 3);
    if (kind == kRealtimeSession) {
        const auto s = DecodeRealtimeSession(bytes, {a, b});
        // A decoded session must hold exactly count frames of frameLength samples each, so count 3
        // with frameLength 20 needs 60 samples; a frameLength of 0 skips the check.
        if (s.frames.frameLength > 0 && s.frames.samples.size() != std::size_t(s.frames.count) * s.frames.frameLength)
            __builtin_trap();
    } else if (kind == kLogSession) {
        const auto s = DecodeLogSession(bytes, {a, b});
        if (s.frames.frameLength > 0 && s.frames.samples.size() != std::size_t(s.frames.count) * s.frames.frameLength)
            __builtin_trap();
    }
    // The realtime kinds go through the realtime image decoder and the others through the log
    // decoder; both read the scratch image written above rather than the span.
    if (kind == kRealtimeHeaders || kind == kRealtimeSession) {
        arTRealTimeData records;
        decoder.DecodeRealtimeImage(image, kind, records);
    } else {
        arTLogData records;
        decoder.DecodeLogImage(image, kind, records);
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        DataFile reader;
        arTPoint points;
        reader.ReadChannelPoints(points, entry.path().string(), a.Code, a.CodePos, 0, 7, -1);
        std::filesystem::remove(entry.path());
    }
    std::filesystem::remove(image);
    return 0;
}
