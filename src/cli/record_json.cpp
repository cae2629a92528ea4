/*
 * Writes the device settings of a log record as flat JSON fields into an object the caller has
 * already opened, and writes a session's events as an array of objects. Each event field is passed
 * through int{}, so it is written as an int, and a narrowing conversion would fail to compile.
 */
#include "cli/record_json.h"

namespace somnexa::cli {

void writeSettingsFields(JsonWriter& json, const TLogData& r) {
    const TSessionSettings& s = r.Settings;
    json.field("WorkMode", s.WorkMode).field("AutoOnOff", s.AutoOnOff).field("DelayPress", s.DelayPress);
    json.field("HotLevel", s.HotLevel).field("ExpPress", s.ExpPress).field("InspPress", s.InspPress);
    json.field("MaxPress", s.MaxPress).field("MinPress", s.MinPress).field("StartPress", s.StartPress);
    json.field("EPR", s.EPR).field("ESens", s.ESens).field("ISens", s.ISens);
    json.field("WorkPress", s.WorkPress).field("BPM", s.BPM).field("InspTime", s.InspTime);
    // StartPress1 and ISlop come from the record itself, not from its Settings, but they are
    // written among the same fields.
    json.field("StartPress1", r.StartPress1).field("ISlop", r.ISlop);
}

void writeLogEventArray(JsonWriter& json, const arTLogEvent& events) {
    json.beginArray();
    for (const TLogEvent& e : events) {
        json.beginObject().field("code", int{e.Code}).field("offset", e.Offset).field("timelen", int{e.TimeLen});
        json.field("value", int{e.Value}).endObject();
    }
    json.endArray();
}

}  // namespace somnexa::cli
