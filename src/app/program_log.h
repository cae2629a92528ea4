#pragma once
// The program's log file "somnexa.log" in the data folder, for support staff
// when a clinic reports a failed download. It holds the messages of the
// program's own logging categories (somnexa.*) and Qt's warnings; when it
// grows past its size it is moved aside to somnexa.log.1 (the older ones to
// .2, .3) and a new file is begun, so it never fills the disk.

#include <QString>

#include <cstdint>

namespace somnexa::app {

inline constexpr const char* kLogFileName = "somnexa.log";

class RotatingLog {
public:
    RotatingLog(QString path, std::int64_t maxBytes = 1 << 20, int keep = 3);
    // Appends one line (a newline is added); false when the file cannot be written.
    bool append(const QString& line);
    const QString& path() const { return path_; }

private:
    void rotate();

    QString path_;
    std::int64_t maxBytes_;
    int keep_;
};

// Sends the log messages to dataDir/somnexa.log from now on, beside where
// they went before.
void installProgramLog(const QString& dataDir);

}  // namespace somnexa::app
