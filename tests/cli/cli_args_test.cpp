// The tool's option reader: numbers decimal whatever the leading zeros,
// hexadecimal only when written so, anything else refused with the option's
// name; and a command line it cannot read refused, naming what is wrong.

#include <gtest/gtest.h>

#include "cli/cli_args.h"

namespace somnexa::cli {
namespace {

TEST(CliArgs, NumbersAreDecimalUnlessWrittenInHex) {
    const struct {
        const char* text;
        std::optional<long long> value;
    } cases[] = {
        {"10", 10}, {"010", 10}, {"0008", 8}, {"0", 0}, {"-3", -3},
        {"0x396000", 0x396000}, {"0X1f", 31},
        {"0x", std::nullopt}, {"08x", std::nullopt}, {"", std::nullopt}, {"12 ", std::nullopt},
        {"0xZZ", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Args args({"--session", c.text}, {.values = {"session"}});
        EXPECT_EQ(args.integer("session"), c.value);
        EXPECT_EQ(args.ok(), c.value.has_value()) << args.error();
        if (!c.value) {
            EXPECT_EQ(args.error(), std::string("option --session needs a number, not '") + c.text + "'");
        }
    }
}

TEST(CliArgs, ReadsWhatTheCommandDeclares) {
    const CommandOptions declared{.values = {"out", "nights"}, .flags = {"all"}, .repeated = {"session"}};
    Args args({"IMAGE", "--session", "3", "--out=a.bin", "--all", "--session", "010", "--nights", "-1", "more"}, declared);
    EXPECT_EQ(args.positional(), (std::vector<std::string>{"IMAGE", "more"}));
    EXPECT_EQ(args.values("session"), (std::vector<std::string>{"3", "010"}));
    EXPECT_EQ(args.value("out"), "a.bin");
    EXPECT_EQ(args.integer("nights"), -1);
    EXPECT_TRUE(args.has("all"));
    EXPECT_FALSE(args.has("product"));
    EXPECT_EQ(args.value("product"), std::nullopt);
    EXPECT_TRUE(args.ok()) << args.error();
}

// Words are taken as written: a file name or a statement in brackets is not
// a list to split ("[a,b]" stays one word, "[]" is not dropped).
TEST(CliArgs, WordsInBracketsAreTakenAsWritten) {
    const CommandOptions declared{.values = {"out"}, .repeated = {"session"}};
    const std::vector<std::string> words[] = {
        {"[a,b]"}, {"[]"}, {"[x]", "y"}, {"db.mdb", "[Values],[Values1]"}, {"[,P", "[]]]]"}, {"a,b", "[a],[b]"},
    };
    for (const auto& line : words) {
        SCOPED_TRACE(line.front());
        EXPECT_EQ(Args(line, declared).positional(), line);
    }
    Args args({"--out", "[a,b]", "--session", "[1,2]", "[c]"}, declared);
    EXPECT_EQ(args.value("out"), "[a,b]");
    EXPECT_EQ(args.values("session"), (std::vector<std::string>{"[1,2]"}));
    EXPECT_EQ(args.positional(), (std::vector<std::string>{"[c]"}));
}

TEST(CliArgs, RefusesWhatItCannotRead) {
    const CommandOptions declared{.values = {"out", "nights"}, .flags = {"all"}, .repeated = {"session"}};
    const struct {
        std::vector<std::string> words;
        const char* reason;
    } cases[] = {
        {{"--no-such-option", "1"}, "unknown option '--no-such-option'"},
        {{"--all", "--overwite"}, "unknown option '--overwite'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--out"}, "option --out needs a value"},
        {{"--session"}, "option --session needs a value"},
        {{"--out", "--all"}, "option --out needs a value"},
        {{"--out", "--nights", "3"}, "option --out needs a value"},
        {{"--out", "a", "--out", "b"}, "option --out given more than once"},
        {{"--all", "--all"}, "option --all given more than once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        try {
            Args args(c.words, declared);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()), c.reason);
        }
    }
}

TEST(CliArgs, HelpIsAskedWhereAnOptionMayStand) {
    const CommandOptions declared{.values = {"out"}};
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--out", "x", "--help"}}) {
        EXPECT_THROW(Args(words, declared), HelpAsked);
    }
    // As the value of an option it is a value left out.
    EXPECT_THROW(Args({"--out", "--help"}, declared), UsageError);
}

}  // namespace
}  // namespace somnexa::cli
