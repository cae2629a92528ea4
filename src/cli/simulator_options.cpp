/*
 * Builds the simulated ventilator's options from the command line. It checks that each number is
 * in range and that the drop rate is not given both in --fault and as --drop-every.
 */
#include "cli/simulator_options.h"

#include "devsim/fault_text.h"

namespace somnexa::cli {

std::optional<devsim::VentilatorOptions> simulatorOptions(Args& args) {
    devsim::VentilatorOptions options;
    const auto latency = args.integer("latency-us");
    const auto dropEvery = args.integer("drop-every");
    // Stops on any error that args has recorded so far, including errors from the two reads above.
    if (!args.ok()) return std::nullopt;
    // The upper bound of 60,000,000 µs (one minute) keeps the value inside an int for the cast
    // below.
    if (latency && (*latency < 0 || *latency > 60'000'000)) {
        args.fail("--latency-us takes a number >= 0");
        return std::nullopt;
    }
    options.reportLatencyUs = static_cast<int>(latency.value_or(0));
    if (const auto text = args.value("fault")) {
        std::string error;
        const auto faults = devsim::parseFaultText(*text, error);
        if (!faults) {
            args.fail("--fault: " + error);
            return std::nullopt;
        }
        options.faults = *faults;
    }
    if (dropEvery) {
        // The bound is INT_MAX, so the cast to int below cannot overflow.
        if (*dropEvery < 0 || *dropEvery > 2147483647) {
            args.fail("--drop-every takes a number >= 0");
            return std::nullopt;
        }
        // A nonzero --drop-every conflicts with a drop rate already set by --fault. --drop-every 0
        // is accepted and leaves the --fault rate as it is.
        if (options.faults.dropEvery > 0 && *dropEvery > 0) {
            args.fail("give drop either in --fault or as --drop-every, not both");
            return std::nullopt;
        }
        if (*dropEvery > 0) options.faults.dropEvery = static_cast<int>(*dropEvery);
    }
    return options;
}

bool hasSimulatorOptions(const Args& args) {
    return args.has("latency-us") || args.has("fault") || args.has("drop-every");
}

}  // namespace somnexa::cli
