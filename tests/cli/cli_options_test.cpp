// What somnexa-tool makes of its command lines: an option a command does not
// know, a value left out, bad fault text, each refused with a message that
// names it; and --help answered with the command's usage.

#include <gtest/gtest.h>

#include <filesystem>

#include "../records/image_builder.h"
#include "tool_runner.h"

namespace somnexa {
namespace {

namespace fs = std::filesystem;
using testing::runTool;
using testing::TempDir;

// One command line, the exit code it must give, and a prefix that standard error must start with.
struct Line {
    std::vector<std::string> args;
    int exitCode;
    std::string err;  // the start of standard error
};

// Exit code 2 marks a command line refused as written. Exit code 1 marks a value the command
// itself checks, such as "--nights many" at the end.
TEST(ToolOptions, RefusesWhatACommandCannotUse) {
    TempDir dir;
    const std::string flash = dir.file("flash.bin");
    const std::string out = dir.file("out.bin");
    const std::string db = dir.file("P/20200101001.mdb");
    const Line lines[] = {
        {{"sim", "make-flash", "--out", out, "--no-such-option", "1"}, 2,
         "somnexa-tool sim: unknown option '--no-such-option'\nusage: somnexa-tool sim make-flash --out FLASH"},
        {{"sim", "make-flash", "--out"}, 2, "somnexa-tool sim: option --out needs a value\n"},
        {{"sim", "make-flash", "--out", out, "--nights"}, 2, "somnexa-tool sim: option --nights needs a value\n"},
        {{"sim", "make-flash", "--out", out, "--out", flash}, 2, "somnexa-tool sim: option --out given more than once"},
        {{"download", "--simulate", flash, "--patient-db", db, "--all", "--overwite"}, 2,
         "somnexa-tool download: unknown option '--overwite'\n"},
        {{"download", "--simulate", flash, "--patient-db", db, "--all", "--drop-every", "7"}, 2,
         "somnexa-tool download: unknown option '--drop-every'\n"},
        {{"download", "--simulate", flash, "--patient-db", db, "--all", "--fault", "drop=0"}, 2,
         "download: --fault: fault drop takes a whole number from 1, not '0'\n"},
        {{"download", "--simulate", flash, "--patient-db", db, "--all", "--fault", "dropp=7"}, 2,
         "download: --fault: unknown fault 'dropp' (known faults: drop, duplicate,"},
        {{"download", "--simulate", flash, "--patient-db", db, "--all", "--fault"}, 2,
         "somnexa-tool download: option --fault needs a value\n"},
        {{"device", "read", "--simulate", flash, "--headers", "A", "--out", out, "--fault", "busy,busy"}, 2,
         "device: --fault: fault busy given twice\n"},
        {{"device", "read", "--simulate", flash, "--headers", "A", "--out", out, "--fault", "drop=3",
          "--drop-every", "4"},
         2, "device: give drop either in --fault or as --drop-every, not both\n"},
        {{"device", "read", "--headers", "A", "--out", out, "--fault", "busy"}, 1,
         "device: --latency-us, --fault and --drop-every need --simulate\n"},
        // Listing never talks to the device: nothing to pace or to fault.
        {{"device", "list", "--simulate", flash, "--fault", "busy"}, 2, "somnexa-tool device: unknown option '--fault'\n"},
        {{"device", "read", "--headers", "A", "--out", out, "--no-such-option", "1"}, 2,
         "somnexa-tool device: unknown option '--no-such-option'\n"},
        {{"decode-index", "--region", "A", out, "--typo"}, 2, "somnexa-tool decode-index: unknown option '--typo'\n"},
        {{"sql", db, "SELECT 1", "--bogus"}, 2, "somnexa-tool sql: unknown option '--bogus'\n"},
        {{"stats", "--patient-db"}, 2, "somnexa-tool stats: option --patient-db needs a value\n"},
        {{"export-csv", "--patient-db", db, "--from", "2020-01-01", "--to", "2020-01-02", "--out", out, "--mastr",
          db},
         2, "somnexa-tool export-csv: unknown option '--mastr'\n"},
        // The checks of each value stay the command's own.
        {{"sim", "make-flash", "--out", out, "--nights", "many"}, 1,
         "somnexa-tool sim: option --nights needs a number, not 'many'\n"},
    };
    for (const Line& line : lines) {
        std::string shown;
        // Builds a readable copy of the words for the trace, each followed by a space.
        for (const auto& a : line.args) shown += a + ' ';
        SCOPED_TRACE(shown);
        const auto r = runTool(line.args);
        EXPECT_EQ(r.exitCode, line.exitCode) << r.err;
        // Compares only the prefix. If standard error is shorter than the prefix, substr returns
        // all of it and the comparison fails.
        EXPECT_EQ(r.err.substr(0, line.err.size()), line.err);
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // Refused before anything was made.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(flash));
    EXPECT_FALSE(fs::exists(dir.file("P")));
}

// Help goes to standard output with exit code 0 and nothing on standard error, even when asked
// after other options, as with "-h" following "--out x.bin".
TEST(ToolOptions, HelpPrintsTheCommandsUsage) {
    const struct {
        std::vector<std::string> args;
        std::string usage;  // the start of standard output
    } asks[] = {
        {{"--help"}, "usage: somnexa-tool COMMAND ...\n"},
        {{"sim", "make-flash", "--help"}, "usage: somnexa-tool sim make-flash --out FLASH [--nights N]"},
        {{"sim", "--help"}, "usage: somnexa-tool sim make-flash --out FLASH"},
        {{"sim", "make-flash", "--out", "x.bin", "-h"}, "usage: somnexa-tool sim make-flash --out FLASH"},
        {{"device", "--help"}, "usage: somnexa-tool device list [--simulate FLASH]\n  somnexa-tool device read"},
        {{"device", "read", "--help"}, "usage: somnexa-tool device list"},
        {{"download", "--help"}, "usage: somnexa-tool download --simulate FLASH --patient-db FILE"},
        {{"decode-index", "--help"}, "usage: somnexa-tool decode-index --region A|B IMAGE\n"},
        {{"decode-session", "--help"}, "usage: somnexa-tool decode-session --region A|B IMAGE --out DIR"},
        {{"dump", "-h"}, "usage: somnexa-tool dump FILE"},
        {{"sql", "--help"}, "usage: somnexa-tool sql DB"},
        {{"initdb", "--help"}, "usage: somnexa-tool initdb --master FILE | --patient FILE\n"},
        {{"stats", "--help"}, "usage: somnexa-tool stats --patient-db FILE"},
        {{"pieces", "--help"}, "usage: somnexa-tool pieces --patient-db FILE\n"},
        {{"report", "--help"}, "usage: somnexa-tool report --patient-db FILE"},
        {{"print-view", "--help"}, "usage: somnexa-tool print-view --patient-db FILE"},
        {{"report-compliance", "--help"}, "usage: somnexa-tool report-compliance --patient-db FILE"},
        {{"compliance", "--help"}, "usage: somnexa-tool compliance --patient-db FILE"},
        {{"export-edf", "--help"}, "usage: somnexa-tool export-edf --patient-db FILE"},
        {{"export-csv", "--help"}, "usage: somnexa-tool export-csv --patient-db FILE"},
    };
    for (const auto& ask : asks) {
        SCOPED_TRACE(ask.usage);
        const auto r = runTool(ask.args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Only the start of the usage is fixed; a command's usage may go on with more lines.
        EXPECT_EQ(r.out.substr(0, ask.usage.size()), ask.usage);
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
    // The commands that drive the simulated ventilator explain its faults.
    for (const char* command : {"device", "download"}) {
        const auto r = runTool({command, "--help"});
        EXPECT_NE(r.out.find("--fault FAULTS"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("wrong-then-right"), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace somnexa
