#pragma once
// The faults of a simulated ventilator written as text, the form in which
// somnexa-tool and the program take them on their command lines:
//
//   drop=7,duplicate=5,swap=9,garbage=11,silent-after=400,silent-ms=3000,
//   vanish-after=900,busy,fail-writes,wrong-answers,seed=3
//
// Items are separated by commas, in any order, each at most once:
//   drop=K          every K-th report is lost                    (K >= 1)
//   duplicate=K     every K-th report comes twice                (K >= 1)
//   swap=K          the two reports of every K-th read request are swapped (K >= 1)
//   garbage=K       a report of random bytes follows every K-th report (K >= 1)
//   silent-after=N  the device stops answering after N reports   (N >= 0)
//   silent-ms=M     ... for M milliseconds (only with silent-after; without it: for good)
//   vanish-after=N  the device disappears after N reports        (N >= 0)
//   busy            the state query answers "busy"
//   fail-writes     every write to the device fails
//   wrong-answers   answers carry another command code
//   wrong-then-right  such a wrong answer comes first, then the right one
//   seed=S          contents of the garbage reports              (0 .. 4294967295)
// Numbers are decimal (leading zeros allowed); spaces around items are ignored.

#include <optional>
#include <string>
#include <string_view>

#include "devsim/fault_options.h"

namespace somnexa::devsim {

// The faults the text names; nullopt and a one-line reason in error when the
// text is empty, names an unknown fault, repeats one, or gives a bad value.
std::optional<FaultOptions> parseFaultText(std::string_view text, std::string& error);

// The text that parseFaultText reads back into the same faults; "" for none.
std::string faultText(const FaultOptions& faults);

// One line naming every item, for usage texts.
inline constexpr std::string_view kFaultTextUsage =
    "drop=K,duplicate=K,swap=K,garbage=K,silent-after=N,silent-ms=M,vanish-after=N,"
    "busy,fail-writes,wrong-answers|wrong-then-right,seed=S";

}  // namespace somnexa::devsim
