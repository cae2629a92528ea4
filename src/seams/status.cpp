/*
 * Gives each Status its short name and writes Status and Counted values to streams for logs and
 * tool output.
 */
#include "seams/status.h"

#include <ostream>

namespace somnexa {

std::string_view statusName(Status status) {
    switch (status) {
        case Status::Ok: return "ok";
        case Status::Failed: return "failed";
        case Status::MissingFile: return "missing file";
        case Status::Unreadable: return "unreadable";
        case Status::InvalidTime: return "invalid time";
        case Status::WriteFailed: return "write failed";
        case Status::Timeout: return "timeout";
    }
    // A value outside the listed enumerators is named "unknown".
    return "unknown";
}

std::ostream& operator<<(std::ostream& out, Status status) {
    // For example, Status::Timeout is written as "timeout (-6)".
    return out << statusName(status) << " (" << statusNumber(status) << ")";
}

std::ostream& operator<<(std::ostream& out, const Counted& counted) {
    // A success prints its count, as in "ok, 12"; a failure prints only the status.
    if (counted.ok()) return out << "ok, " << counted.count;
    return out << counted.status;
}

}  // namespace somnexa
