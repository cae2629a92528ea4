#pragma once
// What went wrong with a database. The results of the decoder, the data
// files, the link and the chart definitions are a Status (seams/status.h).

namespace somnexa {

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
