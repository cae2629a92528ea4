#pragma once
// Devices for a download without hardware: a simulated ventilator holding a
// flash image, plugged into a simulated backend, as a device source the
// program hands to its download page.

#include <string>

#include "device/device_source.h"

namespace somnexa::devsim {

// latencyUs: microseconds per report, 0 (or less) instant.
device::DeviceSourceMaker SimulatedDeviceSource(std::string flashPath, int latencyUs);

}  // namespace somnexa::devsim
