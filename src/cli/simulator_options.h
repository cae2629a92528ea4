#pragma once
// The simulated ventilator's options as somnexa-tool's device and download
// commands take them: --latency-us U, --fault TEXT (see devsim/fault_text.h)
// and, for device read, the older --drop-every K (the same as --fault drop=K).

#include <optional>

#include "cli/cli_args.h"
#include "devsim/simulated_backend.h"

namespace somnexa::cli {

// The options given; nullopt with the reason recorded in args when one is bad.
std::optional<devsim::VentilatorOptions> simulatorOptions(Args& args);

// Whether any of those options was given (they need --simulate).
bool hasSimulatorOptions(const Args& args);

}  // namespace somnexa::cli
