#pragma once
// Where a download finds its ventilators: a HID backend made on the caller's
// scheduler. The program makes one for the USB bus, or for a simulated
// ventilator when it is asked to try a download without hardware; the
// download page only uses what it is handed.

#include <functional>
#include <memory>
#include <string>

#include "device/hid_backend.h"
#include "seams/scheduler.h"

namespace somnexa::device {

struct DeviceSource {
    std::unique_ptr<HidBackend> backend;  // null when the devices could not be made
    std::shared_ptr<void> keepAlive;      // what backend needs while it lives (a plugged-in simulated ventilator)
    bool simulated = false;
    std::string error;                    // why the devices could not be made ("" when they were)
};

// Makes the devices on scheduler, which outlives them.
using DeviceSourceMaker = std::function<DeviceSource(seams::Scheduler& scheduler)>;

}  // namespace somnexa::device
