// The fault text of the simulated ventilator: every fault reachable by name,
// and every bad text refused with a reason that names what is wrong.

#include <gtest/gtest.h>

#include <functional>

#include "devsim/fault_text.h"

namespace somnexa::devsim {
namespace {

// Compares the listed fields one by one; a field of FaultOptions not named here would go unchecked
// by both table tests.
bool same(const FaultOptions& a, const FaultOptions& b) {
    return a.dropEvery == b.dropEvery && a.silentAfterReports == b.silentAfterReports &&
           a.silentForMs == b.silentForMs && a.busy == b.busy && a.failWrites == b.failWrites &&
           a.answers == b.answers && a.garbageEvery == b.garbageEvery && a.duplicateEvery == b.duplicateEvery &&
           a.swapEvery == b.swapEvery && a.vanishAfterReports == b.vanishAfterReports && a.seed == b.seed;
}

// A fault text and a setter that turns default FaultOptions into what that text should parse to.
struct Good {
    const char* text;
    std::function<void(FaultOptions&)> expect;
};

// Besides one case per fault, these pin the edges: zero is accepted for seed and vanish-after,
// seed reaches 4294967295, drop reaches 2147483647, and spaces around names, values and commas are
// ignored.
const Good kGood[] = {
    {"drop=7", [](FaultOptions& f) { f.dropEvery = 7; }},
    {"duplicate=5", [](FaultOptions& f) { f.duplicateEvery = 5; }},
    {"swap=9", [](FaultOptions& f) { f.swapEvery = 9; }},
    {"garbage=11", [](FaultOptions& f) { f.garbageEvery = 11; }},
    {"silent-after=400", [](FaultOptions& f) { f.silentAfterReports = 400; }},
    {"silent-after=0,silent-ms=3000", [](FaultOptions& f) { f.silentAfterReports = 0, f.silentForMs = 3000; }},
    {"vanish-after=900", [](FaultOptions& f) { f.vanishAfterReports = 900; }},
    {"vanish-after=0", [](FaultOptions& f) { f.vanishAfterReports = 0; }},
    {"busy", [](FaultOptions& f) { f.busy = true; }},
    {"fail-writes", [](FaultOptions& f) { f.failWrites = true; }},
    {"wrong-answers", [](FaultOptions& f) { f.answers = AnswerFault::WrongCode; }},
    {"wrong-then-right", [](FaultOptions& f) { f.answers = AnswerFault::WrongThenRight; }},
    {"seed=3", [](FaultOptions& f) { f.seed = 3; }},
    {"seed=0", [](FaultOptions& f) { f.seed = 0; }},
    {"seed=4294967295", [](FaultOptions& f) { f.seed = 4294967295u; }},
    // Leading zeros are decimal, not octal.
    {"drop=010", [](FaultOptions& f) { f.dropEvery = 10; }},
    {"drop=2147483647", [](FaultOptions& f) { f.dropEvery = 2147483647; }},
    {" drop = 7 , busy ", [](FaultOptions& f) { f.dropEvery = 7, f.busy = true; }},
    {"drop=7,duplicate=5,swap=9,garbage=11,silent-after=400,silent-ms=3000,vanish-after=900,busy,fail-writes,"
     "wrong-answers,seed=3",
     [](FaultOptions& f) {
         // The comma operator chains several assignments into one statement, as in the shorter
         // cases above.
         f.dropEvery = 7, f.duplicateEvery = 5, f.swapEvery = 9, f.garbageEvery = 11;
         f.silentAfterReports = 400, f.silentForMs = 3000, f.vanishAfterReports = 900;
         f.busy = f.failWrites = true, f.answers = AnswerFault::WrongCode, f.seed = 3;
     }},
};

TEST(FaultText, EveryFaultIsReachableByName) {
    for (const Good& c : kGood) {
        SCOPED_TRACE(c.text);
        FaultOptions want;
        c.expect(want);
        std::string error;
        // The result tests false on failure and is dereferenced on success, with the reason
        // written to error.
        const auto got = parseFaultText(c.text, error);
        ASSERT_TRUE(got) << error;
        EXPECT_TRUE(same(*got, want)) << faultText(*got);
        // Written back and read again, the faults stay the same.
        const auto again = parseFaultText(faultText(*got), error);
        ASSERT_TRUE(again) << error;
        EXPECT_TRUE(same(*again, want)) << faultText(*got);
    }
}

struct Bad {
    const char* text;
    const char* message;  // part of the reason given
};

// Names are case-sensitive and must match exactly; drop starts at 1 and stops at 2147483647,
// silent-after starts at 0, and seed stops at 4294967295. Hex, signs and trailing characters are
// refused, and a semicolon is no separator. Flags take no value, a name may appear only once, and
// silent-ms is refused without silent-after.
const Bad kBad[] = {
    {"", "no fault given"},
    {"  ", "no fault given"},
    {"dropp=7", "unknown fault 'dropp'"},
    {"drop-every=7", "unknown fault 'drop-every'"},
    {"Drop=7", "unknown fault 'Drop'"},
    {"drop", "fault drop needs a value: drop=K"},
    {"drop=", "fault drop takes a whole number from 1, not ''"},
    {"drop=0", "fault drop takes a whole number from 1, not '0'"},
    {"drop=-3", "fault drop takes a whole number from 1, not '-3'"},
    {"drop=0x10", "fault drop takes a whole number from 1, not '0x10'"},
    {"drop=7k", "fault drop takes a whole number from 1, not '7k'"},
    {"drop=2147483648", "fault drop takes a whole number from 1, not '2147483648'"},
    {"drop=99999999999999999999999", "not '99999999999999999999999'"},
    {"silent-after=-1", "fault silent-after takes a whole number from 0, not '-1'"},
    {"seed=4294967296", "fault seed takes a whole number from 0 to 4294967295"},
    {"busy=1", "fault busy takes no value"},
    {"drop=7,drop=8", "fault drop given twice"},
    {"drop=7,,busy", "empty fault between commas"},
    {"drop=7,", "empty fault between commas"},
    {",drop=7", "empty fault between commas"},
    {"wrong-answers,wrong-then-right", "give either wrong-answers or wrong-then-right"},
    {"silent-ms=3000", "fault silent-ms needs silent-after"},
    {"drop=7;busy", "fault drop takes a whole number from 1, not '7;busy'"},
};

TEST(FaultText, BadTextIsRefusedWithItsReason) {
    for (const Bad& c : kBad) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(parseFaultText(c.text, error));
        // Checks only that the expected phrase is contained in the reason, not the whole text.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(FaultText, AnUnknownFaultListsTheKnownOnes) {
    std::string error;
    // All twelve names are expected in the reason for an unknown fault, so a new fault must also
    // be added to this list to be checked.
    ASSERT_FALSE(parseFaultText("typo", error));
    for (const char* name : {"drop", "duplicate", "swap", "garbage", "silent-after", "silent-ms", "vanish-after",
                             "busy", "fail-writes", "wrong-answers", "wrong-then-right", "seed"})
        EXPECT_NE(error.find(name), std::string::npos) << name;
}

// With default FaultOptions no fault is set, so the written text is empty; parsing that back fails
// with no fault given, as the bad table shows.
TEST(FaultText, NoFaultsWriteAsEmptyText) { EXPECT_EQ(faultText(FaultOptions{}), ""); }

}  // namespace
}  // namespace somnexa::devsim
