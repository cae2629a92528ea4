#pragma once
// One EDF+ file (continuous, 16-bit samples) through EDFlib: the patient and
// recording fields, the signals with their scales, and the annotations.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/date_time.h"

namespace somnexa::exporting {

struct EdfSignal {
    std::string Label;  // up to 16 ASCII characters
    std::string Units;  // up to 8
    double PhysicalMin = 0.0;
    double PhysicalMax = 0.0;
    int DigitalMin = 0;
    int DigitalMax = 0;
    int SamplesPerRecord = 0;
    // Digital values, Records × SamplesPerRecord of them, inside DigitalMin..DigitalMax.
    std::vector<std::int32_t> Samples;
};

struct EdfAnnotation {
    double OnsetSeconds = 0.0;  // from the start of the file, 0 or more
    double DurationSeconds = -1.0;  // negative: no duration
    std::string Text;  // UTF-8
};

enum class EdfSex { Unknown, Female, Male };

struct EdfPatient {
    std::string Code;
    std::string Name;
    EdfSex Sex = EdfSex::Unknown;
    std::optional<DateTime> Birthdate;
};

struct EdfRecording {
    EdfPatient Patient;
    DateTime Start;
    std::string Equipment;
    std::string RecordingNote;  // the free part of the recording field
    int RecordSeconds = 1;      // 1..60
    std::int64_t Records = 0;
    std::vector<EdfSignal> Signals;
    std::vector<EdfAnnotation> Annotations;
};

// Writes the file under its part name and renames it when EDFlib has closed
// it. Returns an empty text, or what went wrong (nothing is left behind then).
// notes receives what was written but not whole.
std::string WriteEdfFile(const std::string& fileName, const EdfRecording& recording, std::vector<std::string>& notes);

// Printable ASCII only (EDF headers allow nothing else): other characters are
// left out, runs of blanks become one.
std::string AsciiOnly(const std::string& text);

}  // namespace somnexa::exporting
