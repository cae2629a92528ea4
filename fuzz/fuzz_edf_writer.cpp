// Feeds arbitrary recordings to the EDF+ writer: names and texts of any bytes,
// scales, record counts and lengths, start moments, sample values and
// annotations as a damaged patient database could give them. Whatever comes,
// the writer either refuses with a reason and leaves no file, or writes a file
// that EDFlib reads back with the signals and records it was given.

#include <edflib.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "export/edf_writer.h"
#include "export/part_file.h"
#include "fuzz_scratch_file.h"

using namespace somnexa;
using namespace somnexa::exporting;

namespace {

// Mostly sensible values, now and then anything at all.
double anyDouble(FuzzedDataProvider& in, double low, double high) {
    return in.ConsumeBool() ? in.ConsumeFloatingPointInRange(low, high) : in.ConsumeFloatingPoint<double>();
}

template <typename T>
T anyInteger(FuzzedDataProvider& in, T low, T high) {
    return in.ConsumeBool() ? in.ConsumeIntegralInRange<T>(low, high) : in.ConsumeIntegral<T>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = fuzzScratchPath(".edf");
    FuzzedDataProvider in(data, size);

    EdfRecording r;
    r.Patient.Code = in.ConsumeRandomLengthString(100);
    r.Patient.Name = in.ConsumeRandomLengthString(100);
    r.Patient.Sex = static_cast<EdfSex>(in.ConsumeIntegralInRange(0, 2));
    if (in.ConsumeBool()) r.Patient.Birthdate = DateTime(anyDouble(in, -700000.0, 3000000.0));
    r.Start = DateTime(anyDouble(in, 30000.0, 70000.0));
    r.Equipment = in.ConsumeRandomLengthString(100);
    r.RecordingNote = in.ConsumeRandomLengthString(100);
    r.RecordSeconds = anyInteger(in, 0, 61);
    r.Records = anyInteger<std::int64_t>(in, 0, 8);
    const int signals = in.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < signals; ++i) {
        EdfSignal s;
        s.Label = in.ConsumeRandomLengthString(24);
        s.Units = in.ConsumeRandomLengthString(12);
        s.PhysicalMin = anyDouble(in, -1000.0, 1000.0);
        s.PhysicalMax = anyDouble(in, -1000.0, 1000.0);
        s.DigitalMin = anyInteger(in, -40000, 40000);
        s.DigitalMax = anyInteger(in, -40000, 40000);
        s.SamplesPerRecord = anyInteger(in, 0, 8);
        // As many samples as the records take, unless the input says otherwise.
        const std::int64_t wanted = r.Records > 0 && r.Records <= 8 && s.SamplesPerRecord > 0 && s.SamplesPerRecord <= 8
                                        ? r.Records * s.SamplesPerRecord
                                        : 0;
        const std::size_t count = in.ConsumeBool() ? static_cast<std::size_t>(wanted) : in.ConsumeIntegralInRange(0, 64);
        for (std::size_t k = 0; k < count; ++k)
            s.Samples.push_back(in.ConsumeIntegralInRange(s.DigitalMin < s.DigitalMax ? s.DigitalMin : -40000,
                                                          s.DigitalMin < s.DigitalMax ? s.DigitalMax : 40000));
        r.Signals.push_back(std::move(s));
    }
    const int annotations = in.ConsumeIntegralInRange(0, 20);
    for (int i = 0; i < annotations; ++i) {
        EdfAnnotation a;
        a.OnsetSeconds = anyDouble(in, -10.0, 100.0);
        a.DurationSeconds = anyDouble(in, -2.0, 100.0);
        a.Text = in.ConsumeRandomLengthString(60);
        r.Annotations.push_back(std::move(a));
    }

    std::vector<std::string> notes;
    const std::string error = WriteEdfFile(file, r, notes);
    if (std::filesystem::exists(PartName(file))) std::abort();  // a part file left behind
    if (!error.empty()) {
        if (std::filesystem::exists(file)) std::abort();  // refused, yet a file is there
        return 0;
    }
    edf_hdr_struct header{};
    if (edfopen_file_readonly(file.c_str(), &header, EDFLIB_READ_ALL_ANNOTATIONS) != 0) std::abort();
    const bool same = header.edfsignals == static_cast<int>(r.Signals.size()) && header.datarecords_in_file == r.Records;
    edfclose_file(header.handle);
    std::filesystem::remove(file);
    if (!same) std::abort();  // a file that does not hold what was given
    return 0;
}
