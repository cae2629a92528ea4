// somnexa-tool: the system's logic without windows, for scripts, checks and
// people who want to look at data from a shell.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_args.h"
#include "cli/commands.h"
#include "devsim/fault_text.h"
#include "records/private_files.h"

namespace {

// name is matched against the first argument, and run gets the words after it. usage is the text
// printed after "somnexa-tool ".
struct Command {
    std::string_view name;
    int (*run)(const somnexa::cli::Words&);
    std::string_view usage;
};

// The order here is the order of the usage listing, and lookup takes the first entry whose name
// matches. The device entry's usage holds a newline and an indented second form, so both lines
// line up under the listing.
constexpr Command kCommands[] = {
    {"decode-index", somnexa::cli::cmdDecodeIndex, "decode-index --region A|B IMAGE"},
    {"decode-session", somnexa::cli::cmdDecodeSession,
     "decode-session --region A|B IMAGE --out DIR [--rate-a N] [--rate-log N] [--points-per-sample P]"},
    {"dump", somnexa::cli::cmdDump, "dump FILE [--channel CODE/POS]"},
    {"device", somnexa::cli::cmdDevice,
     "device list [--simulate FLASH]\n"
     "  somnexa-tool device read [--simulate FLASH] (--headers A|B | --region A|B --address N --size N) --out IMAGE"
     " [--latency-us U] [--fault FAULTS] [--drop-every K]"},
    {"download", somnexa::cli::cmdDownload,
     "download --simulate FLASH --patient-db FILE (--all | --session ID ...) [--overwrite] [--min10]"
     " [--master FILE] [--latency-us U] [--fault FAULTS] [--verbose]"},
    {"sql", somnexa::cli::cmdSql, "sql DB \"STATEMENT\""},
    {"initdb", somnexa::cli::cmdInitDb, "initdb --master FILE | --patient FILE"},
    {"sim", somnexa::cli::cmdSim,
     "sim make-flash --out FLASH [--nights N] [--seed S] [--product P] [--max-session-seconds N]"},
    {"stats", somnexa::cli::cmdStats,
     "stats --patient-db FILE (--days D1,D2,... | --from D --to D) [--master FILE]"},
    {"pieces", somnexa::cli::cmdPieces, "pieces --patient-db FILE"},
    {"report", somnexa::cli::cmdReport,
     "report --patient-db FILE (--days D1,D2,... | --from D --to D) --pdf OUT.pdf [--master FILE]"
     " [--language en|zh]"},
    {"print-view", somnexa::cli::cmdPrintView,
     "print-view --patient-db FILE --day D --view realtime|log [--start HH:NN:SS --span S] --pdf OUT.pdf"
     " [--master FILE] [--language en|zh]"},
    {"report-compliance", somnexa::cli::cmdReportCompliance,
     "report-compliance --patient-db FILE --pdf OUT.pdf [--master FILE] [--language en|zh]"},
    {"compliance", somnexa::cli::cmdCompliance,
     "compliance --patient-db FILE [--hours H --share S --window W --within N] [--master FILE]"
     " [--today YYYY-MM-DD]"},
    {"export-edf", somnexa::cli::cmdExportEdf,
     "export-edf --patient-db FILE (--session ID | --from D --to D) --out DIR [--master FILE]"},
    {"export-csv", somnexa::cli::cmdExportCsv,
     "export-csv --patient-db FILE --from D --to D --out FILE [--master FILE]"},
};

// %.*s is used because kFaultTextUsage is a string_view and may have no terminating null.
void printFaultsNote(std::FILE* to) {
    std::fprintf(to, "FAULTS: the simulated ventilator's misbehaviour, comma-separated:\n  %.*s\n",
                 int(somnexa::devsim::kFaultTextUsage.size()), somnexa::devsim::kFaultTextUsage.data());
}

void printUsage(std::FILE* to) {
    std::fprintf(to, "usage: somnexa-tool COMMAND ...\n");
    for (const auto& c : kCommands) std::fprintf(to, "  somnexa-tool %.*s\n", int(c.usage.size()), c.usage.data());
    printFaultsNote(to);
}

void printCommandUsage(std::FILE* to, const Command& c) {
    std::fprintf(to, "usage: somnexa-tool %.*s\n", int(c.usage.size()), c.usage.data());
    // The faults note appears only for commands whose usage mentions FAULTS.
    if (c.usage.find("FAULTS") != std::string_view::npos) printFaultsNote(to);
}

// Runs one command; a command line it cannot read is refused here, naming
// what is wrong, and --help answers with the command's usage.
int run(const Command& c, const somnexa::cli::Words& words) {
    try {
        // Only the first word is checked for --help here. Throwing sends it through the same
        // handler as a HelpAsked raised by the command itself.
        if (!words.empty() && (words.front() == "--help" || words.front() == "-h")) throw somnexa::cli::HelpAsked{};
        return c.run(words);
    } catch (const somnexa::cli::HelpAsked&) {
        printCommandUsage(stdout, c);
        return 0;
    } catch (const somnexa::cli::UsageError& e) {
        std::fprintf(stderr, "somnexa-tool %.*s: %s\n", int(c.name.size()), c.name.data(), e.what());
        printCommandUsage(stderr, c);
        return 2;
    }
}

int usage() {
    printUsage(stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // What the tool writes holds patient data: this account's alone, whatever
    // the umask (reports and exports take the clinic's export mode).
    somnexa::keepNewFilesPrivate();
    // With no command at all, the full usage goes to stderr and the exit code is 2.
    if (argc < 2) return usage();
    const std::string_view name = argv[1];
    if (name == "--version" || name == "-v") {
        // SOMNEXA_VERSION must be defined when the tool is built.
        std::printf("somnexa-tool %s\n", SOMNEXA_VERSION);
        return 0;
    }
    // Asked for, the usage is the answer: on standard output, and no error.
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(stdout);
        return 0;
    }
    // The command gets only the words after its own name.
    const somnexa::cli::Words words(argv + 2, argv + argc);
    for (const auto& c : kCommands)
        if (c.name == name) return run(c, words);
    // An unknown command is named, and the full usage follows on stderr.
    std::fprintf(stderr, "somnexa-tool: unknown command '%s'\n", argv[1]);
    return usage();
}
