/*
 * Exports a session's realtime and log data files as EDF. loadSource reads each file's header and
 * sampled channels into a Source and records why a file is skipped. ExportSessionEdf writes both
 * into one file when they start within half a second, differ in length by less than one log step
 * and that step is at most 60 s; otherwise they go to separate files. writeFile pads each signal
 * to whole data records, adds the session's events as annotations clipped to the recording, and
 * hands the result to WriteEdfFile. ExportSessionsEdf runs through the sessions in order and
 * merges their results.
 */
#include "export/edf_session.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

#include "records/data_file.h"
#include "records/fixed_text.h"

namespace somnexa::exporting {

namespace {

// The samples of one data file, frame by frame.
struct Source {
    std::string File;
    DateTime Start;
    int FrameSeconds = 1;
    std::int64_t Frames = 0;
    std::vector<EdfSignal> Signals;  // Samples hold Rate per frame
    // Rate of each entry of Signals, index for index; fitToRecords relies on the pairing.
    std::vector<int> Rates;
    // Length in seconds, for example 300 frames of 2 s give 600.
    std::int64_t seconds() const { return Frames * FrameSeconds; }
};

// Both ranges must rise, or the per-step factor in ChannelSignal would divide by zero or turn
// negative.
bool usableScale(const TChannleInfo& c) { return c.MaxY > c.MinY && c.DigitalMax > c.DigitalMin; }

std::optional<Source> loadSource(const std::string& file, bool realtime, const arTChannleInfo& definitions,
                                 ExportResult& result) {
    // No file name means the session has no such file; it is not listed as skipped.
    if (file.empty()) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        result.Skipped.push_back({file, "missing"});
        return std::nullopt;
    }
    DataFile data;
    if (data.ReadHeader(file) != Status::Ok) {
        result.Skipped.push_back({file, "unreadable"});
        return std::nullopt;
    }
    Source s;
    s.File = file;
    s.Start = DateTime(data.Header.StartTime);
    s.Frames = data.FrameCount();
    const arTChannleInfo channels = data.Channels();
    // A log frame is one log step, PointsPerSample seconds, as the decoder writes it.
    s.FrameSeconds = realtime || channels.empty() ? 1 : std::max<int>(1, channels[0].PointsPerSample);
    for (const TChannleInfo& c : channels) {
        // Skipping here also skips Rates, so both vectors stay aligned.
        if (c.Rate == 0) continue;  // event charts carry no samples
        arInteger values;
        // A single unreadable channel drops the whole file, so a source never holds only some of
        // its channels.
        if (!data.ReadChannelValues(values, file, c.Code, c.CodePos, 0, 0, 0).ok()) {
            result.Skipped.push_back({file, "unreadable"});
            return std::nullopt;
        }
        EdfSignal signal = ChannelSignal(c, definitions, values);
        signal.Samples = std::move(values);
        s.Signals.push_back(std::move(signal));
        s.Rates.push_back(c.Rate);
    }
    if (s.Signals.empty() || s.Frames <= 0) {
        result.Skipped.push_back({file, "holds no samples"});
        return std::nullopt;
    }
    return s;
}

// Lays the source's samples out in records of recordSeconds; the last record
// is completed by repeating the last sample.
void fitToRecords(Source& s, int recordSeconds, std::int64_t records) {
    // For example, a 4 s record over 2 s frames holds 2 frames, and a rate of 5 gives 10 samples
    // per record. Combined sources use the log step as the record, so realtime's 1 s frames divide
    // it exactly.
    const int framesPerRecord = recordSeconds / s.FrameSeconds;
    for (std::size_t i = 0; i < s.Signals.size(); ++i) {
        EdfSignal& signal = s.Signals[i];
        signal.SamplesPerRecord = s.Rates[i] * framesPerRecord;
        const auto total = static_cast<std::size_t>(records * signal.SamplesPerRecord);
        const std::int32_t last = signal.Samples.empty() ? signal.DigitalMin : signal.Samples.back();
        // Resizing pads a short signal with its last sample and cuts samples beyond the records'
        // count; an empty signal is filled with DigitalMin.
        signal.Samples.resize(total, last);
    }
}

std::vector<EdfAnnotation> annotationsFor(const std::vector<SessionEvent>& events, DateTime start, double seconds) {
    std::vector<EdfAnnotation> out;
    for (const SessionEvent& e : events) {
        // Onset in seconds from the recording start, rounded to milliseconds.
        double onset = (e.Start.days() - start.days()) * 86400.0;
        double duration = std::max(0, e.Seconds);
        onset = std::round(onset * 1000.0) / 1000.0;
        // Events that end at or before the start, or begin after the end, are dropped. An event at
        // -5 s lasting 20 s is kept as 0 s lasting 15 s.
        if (onset + duration <= 0.0 || onset > seconds) continue;  // not inside this recording
        if (onset < 0) {
            duration += onset;
            onset = 0;
        }
        out.push_back({onset, duration, e.Name});
    }
    return out;
}

std::string stampOf(const SessionFiles& session) { return session.OpenTime.format(DateTimeForm::FileStamp); }

void writeFile(const std::string& name, std::vector<Source*> sources, int recordSeconds, const SessionFiles& session,
               const EdfPatient& patient, ExportResult& result) {
    // The longest source sets the length, rounded up to whole records: 601 s in 2 s records gives
    // 301 records.
    std::int64_t seconds = 0;
    for (const Source* s : sources) seconds = std::max(seconds, s->seconds());
    EdfRecording rec;
    rec.Patient = patient;
    rec.Start = sources.front()->Start;
    rec.Equipment = kEdfEquipment;
    rec.RecordingNote = "session " + std::to_string(session.SessionID);
    rec.RecordSeconds = recordSeconds;
    rec.Records = (seconds + recordSeconds - 1) / recordSeconds;
    for (Source* s : sources) {
        fitToRecords(*s, recordSeconds, rec.Records);
        // Signals are moved out, so the sources cannot be written a second time.
        for (EdfSignal& signal : s->Signals) rec.Signals.push_back(std::move(signal));
    }
    rec.Annotations = annotationsFor(session.Events, rec.Start, static_cast<double>(rec.Records * recordSeconds));
    const std::string error = WriteEdfFile(name, rec, result.Notes);
    // Only the first failing file's message is kept in Error; each file written is listed.
    if (error.empty())
        result.Written.push_back(name);
    else if (result.Error.empty())
        result.Error = name + ": " + error;
}

}  // namespace

EdfSignal ChannelSignal(const TChannleInfo& fileChannel, const arTChannleInfo& definitions,
                        const std::vector<std::int32_t>& samples) {
    // The definitions' scale is preferred when it matches Code and CodePos and is usable, then the
    // file's own channel's scale, else none.
    const TChannleInfo* scale = nullptr;
    for (const TChannleInfo& d : definitions)
        if (d.Code == fileChannel.Code && d.CodePos == fileChannel.CodePos && usableScale(d)) {
            scale = &d;
            break;
        }
    if (!scale && usableScale(fileChannel)) scale = &fileChannel;

    EdfSignal s;
    s.Label = fixedText(scale ? scale->Name : fileChannel.Name);
    s.Units = fixedText(scale ? scale->Units : fileChannel.Units);
    const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
    // EDF digital values are 16-bit, so the observed extremes are clamped to that range.
    const std::int32_t low = samples.empty() ? 0 : std::clamp(*lo, -32768, 32767);
    const std::int32_t high = samples.empty() ? 0 : std::clamp(*hi, -32768, 32767);
    if (!scale) {
        // Nothing says what the values mean: they are shown as they are.
        s.DigitalMin = low;
        // DigitalMax is kept above DigitalMin even for a constant signal: all samples 7 give 7 to
        // 8.
        s.DigitalMax = std::max(high, low + 1);
        s.PhysicalMin = s.DigitalMin;
        s.PhysicalMax = s.DigitalMax;
        return s;
    }
    // For example, MinY 0, MaxY 20 and digital 0 to 2000 give 0.01 per step, so digital 2500 reads
    // 25.0.
    const double perStep = static_cast<double>(scale->MaxY - scale->MinY) / (scale->DigitalMax - scale->DigitalMin);
    const auto physical = [&](std::int32_t digital) {
        return scale->MinY + static_cast<double>(digital - scale->DigitalMin) * perStep;
    };
    // Samples beyond the chart's range keep their value: the range grows on the same line.
    s.DigitalMin = std::min(scale->DigitalMin, low);
    s.DigitalMax = std::max(scale->DigitalMax, high);
    s.DigitalMin = std::max(s.DigitalMin, -32768);
    s.DigitalMax = std::min(s.DigitalMax, 32767);
    // The physical ends are taken from the digital ends after clamping, so both stay on the
    // chart's line.
    s.PhysicalMin = physical(s.DigitalMin);
    s.PhysicalMax = physical(s.DigitalMax);
    return s;
}

ExportResult ExportSessionEdf(const SessionFiles& session, const EdfPatient& patient,
                              const ChannelDefinitions& definitions, const std::string& outFolder) {
    ExportResult result;
    std::optional<Source> realtime = loadSource(session.RealtimeFile, true, definitions.Realtime, result);
    std::optional<Source> log = loadSource(session.LogFile, false, definitions.Log, result);
    // Samples are clamped in place to 16 bits before any record is laid out.
    for (Source* s : {realtime ? &*realtime : nullptr, log ? &*log : nullptr})
        if (s)
            for (EdfSignal& signal : s->Signals)
                for (std::int32_t& v : signal.Samples) v = std::clamp(v, -32768, 32767);

    // outFolder is joined by plain concatenation, so it must end with its own separator.
    const std::string base = outFolder + stampOf(session);
    if (!realtime && !log) {
        result.Error = "session " + std::to_string(session.SessionID) + ": no data file could be read";
        return result;
    }
    if (realtime && log) {
        const int record = log->FrameSeconds;  // a whole number of realtime frames of one second
        const bool together = record <= 60 && std::fabs(realtime->Start.days() - log->Start.days()) * 86400.0 < 0.5 &&
                              std::llabs(realtime->seconds() - log->seconds()) < record;
        if (together) {
            writeFile(base + ".edf", {&*realtime, &*log}, record, session, patient, result);
            return result;
        }
        // When the two cannot share a file, realtime goes to base.edf at 1 s records, and the log
        // follows below under the _log name.
        writeFile(base + ".edf", {&*realtime}, 1, session, patient, result);
    }
    if (log) {
        // Log only, or log apart from realtime: a step over 60 s is skipped, leaving any realtime
        // file already written.
        if (log->FrameSeconds > 60) {
            result.Skipped.push_back({log->File, "log step longer than an EDF data record may last"});
            return result;
        }
        writeFile(base + (realtime ? "_log.edf" : ".edf"), {&*log}, log->FrameSeconds, session, patient, result);
    } else {
        writeFile(base + ".edf", {&*realtime}, 1, session, patient, result);
    }
    return result;
}

ExportResult ExportSessionsEdf(const std::vector<SessionFiles>& sessions, const EdfPatient& patient,
                               const ChannelDefinitions& definitions, const std::string& outFolder,
                               const ExportProgress& progress) {
    ExportResult all;
    const int total = static_cast<int>(sessions.size());
    for (int i = 0; i < total; ++i) {
        all.add(ExportSessionEdf(sessions[static_cast<std::size_t>(i)], patient, definitions, outFolder));
        // progress gets the number of sessions done and the total after each session; false stops
        // before the next one.
        if (progress && !progress(i + 1, total)) break;
    }
    return all;
}

}  // namespace somnexa::exporting
