#pragma once
// The settings of one therapy session with a distinct value in every field, in
// a given work mode, so that a test sees which field each text was made from.

#include "records/device_records.h"

namespace somnexa::test {

inline TStartEvent SampleSession(int workMode) {
    TStartEvent s;
    TSessionSettings& p = s.Settings;
    p.WorkMode = workMode;
    p.AutoOnOff = 1;
    p.DelayPress = 15;
    p.ExpPress = 50;
    p.InspPress = 120;
    p.MaxPress = 160;
    p.MinPress = 45;
    p.StartPress = 80;
    p.EPR = 2;
    p.ESens = 3;
    p.ISens = 4;
    p.BPM = 12;
    p.InspTime = 125;
    s.StartPress1 = 45;
    s.ISlop = 6;
    return s;
}

}  // namespace somnexa::test
