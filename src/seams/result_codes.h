#pragma once
// The result codes that cross a subsystem boundary: the decoder, the data
// files, the link to the ventilator and the chart definitions return 0 (or a
// count) on success and one of these on failure. The values are part of the
// contract between the subsystems and of the tool's output; the user's
// messages for them are chosen in one place, device/result_messages.h.

namespace somnexa {

inline constexpr int kOk = 0;
// General failure: wrong kind of image, refused transfer, no database.
inline constexpr int kFailed = -1;
// A file that is not there, a definition without a row, or a data file that
// could not be written.
inline constexpr int kMissingFile = -2;
// The link could not write its request to the ventilator.
inline constexpr int kWriteFailed = -2;
// A file that is there but cannot be read as what it should be.
inline constexpr int kUnreadable = -3;
// A session without a valid start date and time.
inline constexpr int kInvalidTime = -4;
// The ventilator did not answer in time.
inline constexpr int kTimeout = -4;

// What went wrong with a database, in the terms the user is told about.
enum class DatabaseFault {
    None,
    Missing,   // the file does not exist
    InUse,     // another program holds it locked beyond the busy timeout
    Full,      // the disk (or the user's share of it) is full
    ReadOnly,  // the file or its folder cannot be written
    Damaged,   // not a database, or a damaged one
    Io,        // the disk reported a read or write error
    Other,     // anything else (a statement the engine refused, say)
};

}  // namespace somnexa
