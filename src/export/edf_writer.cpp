/*
 * Turns an EdfRecording into one EDF+ file through EDFlib. checkRecording first refuses anything
 * the header or the library cannot hold, so no file is created for such a recording. setHeader
 * then fills the signal, time and patient fields, writeRecords streams the data records, and the
 * annotations are written after them. All output goes to the part name, and CommitPart renames it
 * only after EDFlib closed the file without error; on any failure the part is discarded. AsciiOnly
 * cleans every text that goes into the header.
 */
#include "export/edf_writer.h"

#include <edflib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "export/part_file.h"

namespace somnexa::exporting {

namespace {

// EDFlib keeps one annotation per annotation signal in each data record and
// takes at most this many annotation signals.
constexpr std::int64_t kMaxAnnotationSignals = 64;
// The header keeps the number of data records in 8 characters.
constexpr std::int64_t kMaxRecords = 99'999'999;

// A physical limit as the header's 8 characters hold it: the digits that fit.
// Only for values of at most 7 digits before the point.
double headerValue(double v) {
    // "%f" always prints six decimals, and cutting at index 8 keeps what the 8-character header
    // field can hold. For example, 1234.5678 prints as "1234.567800", is cut to "1234.567" and
    // reads back as 1234.567; -0.0001234 prints as "-0.000123" and becomes "-0.00012".
    char text[64];
    std::snprintf(text, sizeof text, "%f", v);
    text[8] = '\0';
    return std::strtod(text, nullptr);
}

// Limits that the header can hold, and that still differ there.
bool usableScale(double physicalMin, double physicalMax) {
    constexpr double kLargest = 9'999'999.0;
    if (!std::isfinite(physicalMin) || !std::isfinite(physicalMax)) return false;
    if (std::fabs(physicalMin) > kLargest || std::fabs(physicalMax) > kLargest) return false;
    // The limits are compared after they are cut to header width. Limits 0.0000001 and 0.0000002
    // both read 0 there, so they are refused even though they differ as doubles.
    return headerValue(physicalMax) > headerValue(physicalMin);
}

// Rounds to units of 0.0001 s, so 1.5 s becomes 15000 and 0.00004 s becomes 0.
long long tenthMilliseconds(double seconds) { return std::llround(seconds * 10000.0); }

// Returns the first problem found as text, or an empty string when the recording can be written.
// It runs before any file is opened.
std::string checkRecording(const EdfRecording& r) {
    if (r.Records <= 0) return "no samples to write";
    if (r.Records > kMaxRecords) return "more data records than an EDF file can count";
    if (r.RecordSeconds < 1 || r.RecordSeconds > 60) return "a data record must last 1 to 60 seconds";
    // The limit leaves room for up to kMaxAnnotationSignals annotation signals inside
    // EDFLIB_MAXSIGNALS.
    if (r.Signals.empty() || r.Signals.size() > EDFLIB_MAXSIGNALS - kMaxAnnotationSignals) return "no signals to write";
    const CalendarTime c = r.Start.calendar();
    if (c.year < 1985 || c.year > 2084) return "the start lies outside the years EDF can hold (1985-2084)";
    for (const EdfSignal& s : r.Signals) {
        if (s.SamplesPerRecord <= 0) return "signal " + s.Label + " has no samples in a record";
        // Every signal must fill every record exactly. With 60 records of 25 samples, a signal
        // needs exactly 1500 samples, no more and no fewer.
        if (static_cast<std::int64_t>(s.Samples.size()) != r.Records * s.SamplesPerRecord)
            return "signal " + s.Label + " does not fill its records";
        // The digital range must fit 16-bit samples and must not be empty.
        if (!usableScale(s.PhysicalMin, s.PhysicalMax) || s.DigitalMax <= s.DigitalMin || s.DigitalMin < -32768 ||
            s.DigitalMax > 32767)
            return "signal " + s.Label + " has no usable scale";
    }
    return {};
}

// A signal's label in the header: 16 ASCII characters. "EDF Annotations" is
// the mark of an annotation signal in EDF+; a chart of that name is written
// "EDF_Annotations", so that readers still see its samples as a signal.
std::string signalLabel(const std::string& label) {
    std::string text = AsciiOnly(label).substr(0, 16);
    // rfind with position 0 is a prefix test, and index 3 is the blank after "EDF".
    if (text.rfind("EDF Annotations", 0) == 0) text[3] = '_';
    return text;
}

// Sets every header field; false when EDFlib refuses one.
bool setHeader(int h, const EdfRecording& r, int annotationSignals) {
    // Each call is made only while ok is still true, so the first refused field skips all the
    // later ones. The record duration is the seconds times 100000, so 30 s is written as
    // 3,000,000.
    bool ok = true;
    for (std::size_t i = 0; i < r.Signals.size(); ++i) {
        const EdfSignal& s = r.Signals[i];
        const int n = static_cast<int>(i);
        ok = ok && edf_set_samplefrequency(h, n, s.SamplesPerRecord) == 0;
        ok = ok && edf_set_physical_maximum(h, n, s.PhysicalMax) == 0;
        ok = ok && edf_set_physical_minimum(h, n, s.PhysicalMin) == 0;
        ok = ok && edf_set_digital_maximum(h, n, s.DigitalMax) == 0;
        ok = ok && edf_set_digital_minimum(h, n, s.DigitalMin) == 0;
        ok = ok && edf_set_label(h, n, signalLabel(s.Label).c_str()) == 0;
        ok = ok && edf_set_physical_dimension(h, n, AsciiOnly(s.Units).substr(0, 8).c_str()) == 0;
    }
    // Units of 10 microseconds.
    ok = ok && edf_set_datarecord_duration(h, r.RecordSeconds * 100000) == 0;
    ok = ok && edf_set_number_of_annotation_signals(h, annotationSignals) == 0;
    const CalendarTime c = r.Start.calendar();
    ok = ok && edf_set_startdatetime(h, c.year, c.month, c.day, c.hour, c.minute, c.second) == 0;
    // Milliseconds times 10000 gives 100-nanosecond steps, so 250 ms is written as 2,500,000.
    // Whole-second starts leave the field unset.
    if (c.millisecond > 0) ok = ok && edf_set_subsecond_starttime(h, c.millisecond * 10000) == 0;

    // Fields left unset read "X", EDF+'s mark of an unknown value.
    const EdfPatient& p = r.Patient;
    if (const std::string code = AsciiOnly(p.Code); !code.empty()) ok = ok && edf_set_patientcode(h, code.c_str()) == 0;
    if (const std::string name = AsciiOnly(p.Name); !name.empty())
        ok = ok && edf_set_patientname(h, name.c_str()) == 0;
    // EDFlib takes 1 for male and 0 for female. Unknown leaves the field unset.
    if (p.Sex != EdfSex::Unknown) ok = ok && edf_set_gender(h, p.Sex == EdfSex::Male ? 1 : 0) == 0;
    if (p.Birthdate) {
        const CalendarTime b = p.Birthdate->calendar();
        // A birthdate outside 1800..3000 is simply left unset rather than making the whole file
        // fail.
        if (b.year >= 1800 && b.year <= 3000) ok = ok && edf_set_birthdate(h, b.year, b.month, b.day) == 0;
    }
    if (!r.Equipment.empty()) ok = ok && edf_set_equipment(h, AsciiOnly(r.Equipment).c_str()) == 0;
    if (!r.RecordingNote.empty())
        ok = ok && edf_set_recording_additional(h, AsciiOnly(r.RecordingNote).c_str()) == 0;
    return ok;
}

// Builds one data record at a time: each signal's samples for that record, in signal order. With
// signals of 25 and 1 samples per record, the block holds 26 values, and record 3 takes samples
// 75..99 of the first signal and sample 3 of the second.
bool writeRecords(int h, const EdfRecording& r) {
    std::size_t frameLength = 0;
    for (const EdfSignal& s : r.Signals) frameLength += static_cast<std::size_t>(s.SamplesPerRecord);
    std::vector<int> block(frameLength);
    for (std::int64_t rec = 0; rec < r.Records; ++rec) {
        auto out = block.begin();
        for (const EdfSignal& s : r.Signals) {
            const auto from = s.Samples.begin() + static_cast<std::ptrdiff_t>(rec * s.SamplesPerRecord);
            out = std::copy(from, from + s.SamplesPerRecord, out);
        }
        // The first failed block stops the loop. The caller then closes the file and discards the
        // part.
        if (edf_blockwrite_digital_samples(h, block.data()) != 0) return false;
    }
    return true;
}

}  // namespace

// Drops control and non-ASCII bytes, and collapses blanks that are leading, repeated or trailing.
// For example, "  A\tB  C " becomes "AB C": the tab is dropped rather than turned into a blank, so
// A and B join.
std::string AsciiOnly(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c > 0x7E) continue;
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out.push_back(ch);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Order of work: validate, size the annotation signals, write under the part name, close, then
// rename. The returned text is empty on success.
std::string WriteEdfFile(const std::string& fileName, const EdfRecording& recording, std::vector<std::string>& notes) {
    if (std::string problem = checkRecording(recording); !problem.empty()) return problem;

    // Each data record carries one annotation per annotation signal, so at most Records times 64
    // annotations fit in the file.
    const std::int64_t capacity = recording.Records * kMaxAnnotationSignals;
    const auto annotationCount = static_cast<std::int64_t>(recording.Annotations.size());
    // This is a ceiling division clamped to 1..64. For example, 130 events over 60 records need 3
    // annotation signals, and 0 events still get 1 signal.
    const auto annotationSignals = static_cast<int>(
        std::clamp<std::int64_t>((annotationCount + recording.Records - 1) / recording.Records, 1, kMaxAnnotationSignals));

    const std::string part = PartName(fileName);
    const int h = edfopen_file_writeonly(part.c_str(), EDFLIB_FILETYPE_EDFPLUS, static_cast<int>(recording.Signals.size()));
    if (h < 0) return "cannot create " + part + " (EDFlib error " + std::to_string(h) + ")";

    // The records are written only when the header was accepted.
    bool ok = setHeader(h, recording, annotationSignals) && writeRecords(h, recording);
    std::int64_t written = 0;
    for (const EdfAnnotation& a : recording.Annotations) {
        // Annotations beyond the capacity are not written; they are counted in the note below.
        if (!ok || written == capacity) break;
        const long long duration = a.DurationSeconds < 0 ? -1 : tenthMilliseconds(a.DurationSeconds);
        // A negative onset is written at 0, because times are counted from the file start.
        ok = edfwrite_annotation_utf8(h, tenthMilliseconds(std::max(0.0, a.OnsetSeconds)), duration, a.Text.c_str()) == 0;
        ++written;
    }
    // edfclose_file is called before ok is tested, so the handle is closed even after a failed
    // write.
    ok = edfclose_file(h) == 0 && ok;
    if (!ok) {
        DiscardPart(fileName);
        return "writing " + part + " failed";
    }
    // The note is added only after a successful close. It is pushed before the rename is
    // attempted.
    if (written < annotationCount)
        notes.push_back(fileName + ": " + std::to_string(annotationCount - written) +
                        " events left out, more than the file's records can carry");
    std::string error;
    if (!CommitPart(fileName, error)) return error;
    return {};
}

}  // namespace somnexa::exporting
