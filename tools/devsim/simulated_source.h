#pragma once
// Devices for a download without hardware: a simulated ventilator holding a
// flash image, plugged into a simulated backend, as a device source the
// program hands to its download page.

#include <string>

#include "device/device_source.h"
#include "devsim/fault_options.h"

namespace somnexa::devsim {

// latencyUs: microseconds per report, 0 (or less) instant; faults: the
// misbehaviour the ventilator shows from the start.
device::DeviceSourceMaker SimulatedDeviceSource(std::string flashPath, int latencyUs, FaultOptions faults = {});

}  // namespace somnexa::devsim
