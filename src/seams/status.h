#pragma once
// The results that cross a subsystem boundary: the decoder, the data files,
// the link to the ventilator, the chart definitions and the tool return a
// Status (or a Counted, when success carries a count). Every value has its
// own number; the numbers of -1 to -4 are those the tool has always printed
// and must keep their meaning. The user's messages for them are chosen in one
// place, device/result_messages.h; statusName is for logs and tool output.

#include <iosfwd>
#include <string_view>

namespace somnexa {

enum class Status : int {
    Ok = 0,
    // General failure: wrong kind of image, refused transfer, no database.
    Failed = -1,
    // A file that is not there, a definition without a row, or a data file
    // that could not be written.
    MissingFile = -2,
    // A file that is there but cannot be read as what it should be.
    Unreadable = -3,
    // A session without a valid start date and time.
    InvalidTime = -4,
    // The link could not write its request to the ventilator.
    WriteFailed = -5,
    // The ventilator did not answer in time.
    Timeout = -6,
};

// Every value, in the order of their numbers (for tables and tests).
inline constexpr Status kAllStatuses[] = {Status::Ok,          Status::Failed,      Status::MissingFile,
                                          Status::Unreadable,  Status::InvalidTime, Status::WriteFailed,
                                          Status::Timeout};

// The number printed for a status where a number must be printed.
constexpr int statusNumber(Status status) { return static_cast<int>(status); }

// A short fixed name ("ok", "missing file", ...) for logs and tool output.
std::string_view statusName(Status status);

// Writes statusName and the number, e.g. "missing file (-2)".
std::ostream& operator<<(std::ostream& out, Status status);

// A result whose success carries a count (records decoded, points read, rows
// loaded). A Status converts to a Counted without a count.
struct Counted {
    Status status = Status::Failed;
    int count = 0;

    constexpr Counted() = default;
    constexpr Counted(Status s) : status(s) {}  // NOLINT(google-explicit-constructor)
    static constexpr Counted of(int n) {
        Counted c(Status::Ok);
        c.count = n;
        return c;
    }
    constexpr bool ok() const { return status == Status::Ok; }
    friend constexpr bool operator==(const Counted&, const Counted&) = default;
};

std::ostream& operator<<(std::ostream& out, const Counted& counted);

}  // namespace somnexa
