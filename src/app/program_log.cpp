/*
 * Keeps a size-limited log file and routes Qt's messages into it. installProgramLog creates the
 * shared RotatingLog under logMutex and puts writeToLog in front of whatever handler was installed
 * before. writeToLog appends a timestamped line for messages of somnexa.* categories and for
 * warnings of any category, then hands every message on to the earlier handler. append moves the
 * file aside before writing when the new line would take it past its limit.
 */
#include "app/program_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace somnexa::app {

RotatingLog::RotatingLog(QString path, std::int64_t maxBytes, int keep)
    : path_(std::move(path)), maxBytes_(maxBytes), keep_(keep) {}

void RotatingLog::rotate() {
    const auto numbered = [this](int n) { return path_ + QLatin1Char('.') + QString::number(n); };
    // With keep 3, path.3 is deleted, path.2 becomes path.3, path.1 becomes path.2, and the
    // current file becomes path.1. The renames run from highest to lowest so that no rename
    // targets a name that still exists.
    QFile::remove(numbered(keep_));
    for (int n = keep_ - 1; n >= 1; --n) QFile::rename(numbered(n), numbered(n + 1));
    QFile::rename(path_, numbered(1));
}

bool RotatingLog::append(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    // Rotates only when a file exists and the new line would take it past maxBytes_. A line longer
    // than the whole limit still goes into a fresh file.
    if (QFileInfo(path_).size() + bytes.size() > maxBytes_ && QFileInfo::exists(path_)) rotate();
    QFile file(path_);
    // The log names patients and folders: this account's alone.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, QFile::ReadOwner | QFile::WriteOwner)) return false;
    // A short write counts as a failure.
    return file.write(bytes) == bytes.size();
}

namespace {

QMutex logMutex;
// Guarded by logMutex, because messages may be logged from other threads while installProgramLog
// replaces the log.
std::unique_ptr<RotatingLog> programLog;
QtMessageHandler previousHandler = nullptr;

const char* levelName(QtMsgType type) {
    switch (type) {
        case QtDebugMsg: return "debug";
        case QtInfoMsg: return "info";
        case QtWarningMsg: return "warning";
        case QtCriticalMsg: return "critical";
        case QtFatalMsg: return "fatal";
    }
    return "?";
}

void writeToLog(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Messages without a category are logged under "default".
    const QLatin1String category(context.category ? context.category : "default");
    const bool ours = category.startsWith(QLatin1String("somnexa."));
    // QtMsgType is not ordered by severity (info comes last): name the kinds.
    const bool warning = type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
    if (ours || warning) {
        QMutexLocker lock(&logMutex);
        if (programLog) {
            programLog->append(QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
                               QLatin1String(levelName(type)) + QLatin1Char(' ') + category + QLatin1String(": ") +
                               message);
        }
    }
    // Runs for every message, whether logged or not, so the earlier output is unchanged.
    if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

void installProgramLog(const QString& dataDir) {
    {
        QMutexLocker lock(&logMutex);
        programLog = std::make_unique<RotatingLog>(QDir(dataDir).filePath(QLatin1String(kLogFileName)));
    }
    const QtMessageHandler before = qInstallMessageHandler(writeToLog);
    // Skips itself, so that a second call does not make writeToLog call itself forever.
    if (before != writeToLog) previousHandler = before;
}

}  // namespace somnexa::app
