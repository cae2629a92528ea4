/*
 * Returns a maker that, given a scheduler, creates a simulated backend, plugs in a ventilator that
 * reads the flash file, and hands back a source that owns both.
 */
#include "devsim/simulated_source.h"

#include "devsim/simulated_backend.h"

namespace somnexa::devsim {

device::DeviceSourceMaker SimulatedDeviceSource(std::string flashPath, int latencyUs, FaultOptions faults) {
    return [flashPath = std::move(flashPath), latencyUs, faults](seams::Scheduler& scheduler) {
        device::DeviceSource source;
        source.simulated = true;
        auto backend = std::make_unique<SimulatedBackend>(scheduler);
        VentilatorOptions ventilator;
        ventilator.reportLatencyUs = latencyUs > 0 ? latencyUs : 0;
        ventilator.faults = faults;
        source.keepAlive = backend->plugInFile(flashPath, ventilator, &source.error);
        // plugInFile may fail without filling the error, so this fallback keeps the error
        // non-empty whenever keepAlive tests false.
        if (!source.keepAlive && source.error.empty()) source.error = "cannot read " + flashPath;
        source.backend = std::move(backend);
        return source;
    };
}

}  // namespace somnexa::devsim
