// decode-index, decode-session and dump: the image decoder and the data files
// from the shell. Images are decoded from a private copy, because decoding
// rotates a ring image in place and a log decode removes its image.

#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/record_json.h"
#include "device/result_messages.h"
#include "records/channel_info.h"
#include "records/data_file.h"
#include "records/fixed_text.h"
#include "records/private_files.h"
#include "records/device_time.h"
#include "records/guid_names.h"

namespace somnexa::cli {
namespace {

namespace fs = std::filesystem;

// Writes "somnexa-tool COMMAND: message" to stderr and returns exit code 1, so each failure path
// can return its result directly.
int fail(const std::string& command, const std::string& message) {
    std::fprintf(stderr, "somnexa-tool %s: %s\n", command.c_str(), message.c_str());
    return 1;
}

// A copy of the image in the temporary folder, removed when it goes out of scope.
class ImageCopy {
public:
    // The copy gets a fresh name from NewGuidName in the temporary folder. ok_ is true only if the
    // copy succeeded and the mode was set to kPrivateFileMode. The error_code overload of
    // copy_file reports failure instead of throwing, and with default options it fails if the
    // target already exists.
    explicit ImageCopy(const std::string& source) {
        path_ = fs::temp_directory_path() / NewGuidName();
        std::error_code ec;
        ok_ = fs::copy_file(source, path_, ec) && setMode(path_.string(), kPrivateFileMode);
    }
    // Runs whether or not ok() is true, so a half-made copy is removed as well. The error_code
    // overload keeps a failed or needless removal from throwing out of the destructor.
    ~ImageCopy() {
        std::error_code ec;
        fs::remove(path_, ec);
    }
    bool ok() const { return ok_; }
    std::string path() const { return path_.string(); }

private:
    fs::path path_;
    bool ok_ = false;
};

// regionA chooses the realtime decoders (region A) over the log decoders (region B) in both decode
// commands.
struct ImageArgs {
    bool regionA = true;
    std::string image;
};

// Each argument error goes into args, and the function returns false with args.error() holding the
// message. The value of --region is checked only while args is still ok, so a missing --region is
// not also reported as a bad one. The file check comes last and only runs once the words
// themselves are valid.
bool readImageArgs(Args& args, ImageArgs& out) {
    const std::string region = args.required("region");
    if (args.ok() && region != "A" && region != "B") args.fail("--region must be A or B");
    if (args.positional().size() != 1) args.fail("expects one IMAGE file");
    if (!args.ok()) return false;
    // The match is exact: "a" or "b" was already refused above.
    out.regionA = region == "A";
    out.image = args.positional()[0];
    if (!fs::is_regular_file(out.image)) {
        args.fail("image file not found: " + out.image);
        return false;
    }
    return true;
}

// Always writes the key. Its value is the formatted text, or null when FormatDeviceTime gives
// nothing, so the object stays well formed.
void writeTime(JsonWriter& json, const char* key, const TDeviceTime& t) {
    json.key(key);
    if (const auto text = FormatDeviceTime(DateTimeForm::DateTimeText, t))
        json.value(*text);
    else
        json.null();
}

// Stdout gets the whole JSON document as one line, and only on success.
void print(const JsonWriter& json) { std::printf("%s\n", json.text().c_str()); }

}  // namespace

// Decodes only the index of a region image and prints a JSON array with one object per record: id,
// time, address and size, plus times and the flattened settings for log records. A decode failure
// returns before print, so stdout stays empty.
int cmdDecodeIndex(const Words& words) {
    Args args(words, {.values = {"region"}});
    ImageArgs in;
    if (!readImageArgs(args, in)) return fail("decode-index", args.error());
    // The copy lives to the end of the function and is removed on every return below, the failing
    // ones included.
    ImageCopy copy(in.image);
    if (!copy.ok()) return fail("decode-index", "cannot copy the image to the temporary folder");

    DataFile decoder;
    JsonWriter json;
    json.beginArray();
    if (in.regionA) {
        arTRealTimeData records;
        const Counted n = decoder.DecodeRealtimeImage(copy.path(), kRealtimeHeaders, records);
        if (!n.ok()) return fail("decode-index", device::ToolDecodeFailure(n.status));
        for (const TRealTimeData& r : records) {
            json.beginObject().field("id", r.Id);
            writeTime(json, "time", r.Time);
            json.field("address", r.Address).field("size", r.Size).endObject();
        }
    } else {
        arTLogData records;
        const Counted n = decoder.DecodeLogImage(copy.path(), kLogHeaders, records);
        if (!n.ok()) return fail("decode-index", device::ToolDecodeFailure(n.status));
        for (const TLogData& r : records) {
            json.beginObject().field("id", r.Id);
            writeTime(json, "time", r.Time);
            json.field("address", r.Address).field("size", r.Size).field("times", r.Times);
            // Settings fields go flat into the record's object here, while sim nests them under
            // "settings".
            writeSettingsFields(json, r);
            json.endObject();
        }
    }
    json.endArray();
    print(json);
    return 0;
}

// Decodes a whole session from an image into a data file in --out and prints one JSON object: file
// name, frame count and event count, plus times and the event list for log images. Defaults:
// rate-a 25, rate-log 1, points-per-sample 1.
int cmdDecodeSession(const Words& words) {
    Args args(words, {.values = {"region", "out", "rate-a", "rate-log", "points-per-sample"}});
    ImageArgs in;
    if (!readImageArgs(args, in)) return fail("decode-session", args.error());
    // Read after readImageArgs succeeded; a missing --out is caught by the ok check below.
    const std::string out = args.required("out");
    const long long rateA = args.integer("rate-a").value_or(25);
    const long long rateLog = args.integer("rate-log").value_or(1);
    const long long perSample = args.integer("points-per-sample").value_or(1);
    // Both rates must lie in 1..255, so "--rate-log 0" or "--rate-a 300" is refused. Because of
    // this range the int casts below cannot overflow.
    if (args.ok() && (rateA < 1 || rateA > 255 || rateLog < 1 || rateLog > 255))
        args.fail("rates must be between 1 and 255");
    if (args.ok() && (perSample < 1 || perSample > 65535)) args.fail("--points-per-sample must be between 1 and 65535");
    if (!args.ok()) return fail("decode-session", args.error());
    std::error_code ec;
    // With the error_code overload, a missing or unreadable path just gives false. The folder is
    // not created.
    if (!fs::is_directory(out, ec)) return fail("decode-session", "output folder not found: " + out);
    ImageCopy copy(in.image);
    if (!copy.ok()) return fail("decode-session", "cannot copy the image to the temporary folder");

    DataFile decoder;
    // Appending an empty part leaves a trailing separator, so "out" becomes "out/".
    decoder.OutputFolder = (fs::path(out) / "").string();
    JsonWriter json;
    json.beginObject();
    if (in.regionA) {
        decoder.Header.FileKind = kRealtimeFileKind;
        // Two realtime channels, both at rate-a: Pressure at code 1, position 0, and Flow at code
        // 1, position 1.
        decoder.SetChannels({MakeChannelInfo("Pressure", 1, 0, static_cast<int>(rateA)), MakeChannelInfo("Flow", 1, 1, static_cast<int>(rateA))});
        arTRealTimeData records;
        const Counted n = decoder.DecodeRealtimeImage(copy.path(), kRealtimeSession, records);
        if (!n.ok()) return fail("decode-session", device::ToolDecodeFailure(n.status));
        // This count from the returned records is the answer only when no file was written.
        std::size_t events = 0;
        for (const TRealTimeData& r : records) events += r.Events.size();
        // Events of merged-away sectors were written to the file; count them there.
        if (!decoder.LastWrittenFile().empty()) {
            arTRealTimeEvent all;
            DataFile reader;
            const Counted read = reader.ReadRealtimeEvents(all, decoder.LastWrittenFile());
            // A failed read-back reports 0 events rather than the in-memory count.
            events = read.ok() ? static_cast<std::size_t>(read.count) : 0;
        }
        json.key("file");
        // Only the file name is printed, not the folder; it is null when the decoder wrote
        // nothing.
        decoder.LastWrittenFile().empty() ? json.null() : json.value(fs::path(decoder.LastWrittenFile()).filename().string());
        json.field("frames", decoder.RealtimeSeconds()).field("events", static_cast<std::int64_t>(events));
    } else {
        decoder.Header.FileKind = kLogFileKind;
        // Log channels Pressure (code 16) and Leak (code 17), both at position 0, with rate-log
        // and points-per-sample.
        decoder.SetChannels({MakeChannelInfo("Pressure", 16, 0, static_cast<int>(rateLog), static_cast<int>(perSample)),
                             MakeChannelInfo("Leak", 17, 0, static_cast<int>(rateLog), static_cast<int>(perSample))});
        arTLogData records;
        const Counted n = decoder.DecodeLogImage(copy.path(), kLogSession, records);
        if (!n.ok()) return fail("decode-session", device::ToolDecodeFailure(n.status));
        arTLogEvent events;
        // With no records, times stays 0 and the event list is printed empty.
        std::int32_t times = 0;
        if (!records.empty()) {
            // The session is the oldest entry (the list is newest first).
            events = records.back().Events;
            times = records.back().Times;
        }
        json.key("file");
        decoder.LastWrittenFile().empty() ? json.null() : json.value(fs::path(decoder.LastWrittenFile()).filename().string());
        json.field("frames", decoder.LogFrames()).field("events", static_cast<std::int64_t>(events.size()));
        json.field("times", times).key("event_list");
        writeLogEventArray(json, events);
    }
    json.endObject();
    print(json);
    return 0;
}

// Prints a data file as one JSON object: header fields, channels, frame count and events. With
// --channel it also prints the samples of that channel. Every failure returns before print, so
// stdout gets the whole object or nothing.
int cmdDump(const Words& words) {
    Args args(words, {.values = {"channel"}});
    if (args.positional().size() != 1) args.fail("expects one data FILE");
    // -1 means no channel was asked for; the check code >= 0 further down depends on this.
    int code = -1, pos = -1;
    if (const auto channel = args.value("channel")) {
        // Both numbers must be read and lie in 0..255: "16/0" gives code 16 and position 0, while
        // "16" matches once and is refused.
        if (std::sscanf(channel->c_str(), "%d/%d", &code, &pos) != 2 || code < 0 || code > 255 || pos < 0 || pos > 255)
            args.fail("--channel must be CODE/POS, e.g. 16/0");
    }
    // This also guards the positional()[0] below when the count was wrong.
    if (!args.ok()) return fail("dump", args.error());
    const std::string name = args.positional()[0];
    DataFile file;
    const Status r = file.ReadHeader(name);
    // A missing file gets its own message; every other non-Ok status counts as a damaged file.
    if (r == Status::MissingFile) return fail("dump", "file not found: " + name);
    if (r != Status::Ok) return fail("dump", "not a valid data file (corrupt or truncated): " + name);
    const DataFileHeader h = file.Header;
    // Any kind other than the realtime kind is read as a log file.
    const bool realtime = h.FileKind == kRealtimeFileKind;

    JsonWriter json;
    json.beginObject().field("kind", int{h.FileKind});
    json.field("start", DateTime(h.StartTime).format(DateTimeForm::DateTimeText));
    json.field("data_offset", h.DataOffset).field("data_size", h.DataSize);
    json.field("event_offset", h.EventOffset).field("event_size", h.EventSize);
    json.key("channels").beginArray();
    for (const TChannleInfo& c : file.Channels()) {
        json.beginObject().field("name", fixedText(c.Name)).field("code", int{c.Code}).field("codepos", int{c.CodePos});
        json.field("rate", int{c.Rate}).field("points_per_sample", int{c.PointsPerSample}).endObject();
    }
    json.endArray();
    json.field("frames", file.FrameCount());
    json.key("events");
    // Realtime events are written inline as objects with code, codepos, time and value. Log events
    // use writeLogEventArray, which decode-session and sim share.
    if (realtime) {
        arTRealTimeEvent events;
        if (!file.ReadRealtimeEvents(events, name).ok()) return fail("dump", "cannot read the events of " + name);
        json.beginArray();
        for (const TRealTimeEvent& e : events) {
            json.beginObject().field("code", int{e.Code}).field("codepos", int{e.CodePos});
            json.field("time", DateTime(e.Time).format(DateTimeForm::DateTimeText)).field("value", e.Value).endObject();
        }
        json.endArray();
    } else {
        arTLogEvent events;
        if (!file.ReadLogEvents(events, name).ok()) return fail("dump", "cannot read the events of " + name);
        writeLogEventArray(json, events);
    }
    if (code >= 0) {
        arInteger values;
        // The samples are read before the channel lookup, so a read failure is reported before "no
        // channel".
        if (!file.ReadChannelValues(values, name, code, pos, 0, 0, -1).ok()) return fail("dump", "cannot read the samples of " + name);
        if (file.FindChannel(code, pos) < 0)
            return fail("dump", "the file has no channel " + std::to_string(code) + "/" + std::to_string(pos));
        json.key("values").beginArray();
        // Each 32-bit sample is widened to match the int64 overload of value().
        for (std::int32_t v : values) json.value(static_cast<std::int64_t>(v));
        json.endArray();
    }
    json.endObject();
    print(json);
    return 0;
}

}  // namespace somnexa::cli
