// The tool's numbers: decimal whatever the leading zeros, hexadecimal only
// when written so, anything else refused with the option's name.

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
        Args args({"--session", c.text}, {});
        EXPECT_EQ(args.integer("session"), c.value);
        EXPECT_EQ(args.ok(), c.value.has_value()) << args.error();
        if (!c.value) {
            EXPECT_EQ(args.error(), std::string("option --session needs a number, not '") + c.text + "'");
        }
    }
}

}  // namespace
}  // namespace somnexa::cli
