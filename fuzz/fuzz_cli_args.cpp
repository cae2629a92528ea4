// Feeds arbitrary command lines to somnexa-tool's option reader, with the
// option sets of its commands, and the --fault text to its reader. The input
// is the words of the line separated by NUL bytes; its first byte picks the
// command. Whatever comes, the reader either refuses the line with a reason or
// gives back only what the line said; a fault text it accepts reads back the
// same from the text it is written as.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_args.h"
#include "devsim/fault_text.h"

using namespace somnexa;

namespace {

const cli::CommandOptions kCommands[] = {
    {.values = {"patient-db", "days", "from", "to", "master"}},
    {.values = {"patient-db", "today", "master", "hours", "share", "window", "within"}},
    {.values = {"simulate", "latency-us", "fault", "drop-every", "headers", "region", "address", "size", "out"}},
    {.values = {"simulate", "patient-db", "master", "latency-us", "fault"},
     .flags = {"all", "overwrite", "min10", "verbose"},
     .repeated = {"session"}},
    {.values = {"patient-db", "out", "session", "from", "to", "master"}},
    {.values = {"patient-db", "day", "view", "pdf", "language", "start", "span", "master"}},
    {.values = {"region", "out", "rate-a", "rate-log", "points-per-sample"}},
    {},
};

bool wordOfLine(const std::vector<std::string>& words, const std::string& text) {
    for (const auto& w : words) {
        if (w == text) return true;
        // "--name=value" gives value.
        const auto eq = w.find('=');
        if (w.rfind("--", 0) == 0 && eq != std::string::npos && w.compare(eq + 1, std::string::npos, text) == 0)
            return true;
    }
    return false;
}

void checkFaults(const std::string& text) {
    std::string error;
    const auto faults = devsim::parseFaultText(text, error);
    if (!faults) {
        if (error.empty()) std::abort();  // refused without a reason
        return;
    }
    const std::string written = devsim::faultText(*faults);
    std::string again;
    const auto back = devsim::parseFaultText(written, again);
    if (written.empty()) return;  // no faults at all
    if (!back || devsim::faultText(*back) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 4096) return 0;
    const auto& options = kCommands[data[0] % std::size(kCommands)];
    std::vector<std::string> words(1);
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back().push_back(static_cast<char>(data[i]));
    }
    if (size == 1) words.clear();

    try {
        cli::Args args(words, options);
        for (const auto& p : args.positional())
            if (!wordOfLine(words, p)) std::abort();  // a word the line did not hold
        for (const auto* names : {&options.values, &options.repeated}) {
            for (const auto& name : *names) {
                for (const auto& v : args.values(name))
                    if (!wordOfLine(words, v)) std::abort();
                if (args.value(name) && !args.has(name)) std::abort();
                (void)args.integer(name);
            }
        }
        if (!args.ok() && args.error().empty()) std::abort();
        if (const auto fault = args.value("fault")) checkFaults(*fault);
    } catch (const cli::UsageError& e) {
        if (std::string_view(e.what()).empty()) std::abort();
    } catch (const cli::HelpAsked&) {
    }
    // The fault text on its own, as the program's --fault takes it.
    if (!words.empty()) checkFaults(words.back());
    return 0;
}
