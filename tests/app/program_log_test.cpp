// The log file: lines land in order, and a full file is moved aside with a
// bounded number of older ones kept.

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/program_log.h"

namespace somnexa::app::test {
namespace {

// Reads the whole file as UTF-8. A file that cannot be opened yields "<missing>" rather than an
// empty string, so a rotated file that was never written fails the comparison visibly.
QString text(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

TEST(RotatingLog, AFullFileIsMovedAsideAndOnlyTheNewestAreKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("somnexa.log"));
    // Each test line is 12 or 13 bytes with its newline, so no two fit in 20 and every append
    // after the first moves the file aside. With 2 kept, the oldest line is dropped at the third
    // rotation, which the fourth append causes.
    RotatingLog log(path, 20, 2);
    for (const char* line : {"first line 1", "second line", "third line 3", "fourth line"}) {
        ASSERT_TRUE(log.append(QString::fromLatin1(line)));
    }
    EXPECT_EQ(text(path), QStringLiteral("fourth line\n"));
    EXPECT_EQ(text(path + QStringLiteral(".1")), QStringLiteral("third line 3\n"));
    EXPECT_EQ(text(path + QStringLiteral(".2")), QStringLiteral("second line\n"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".3")));
}

TEST(RotatingLog, LinesStayTogetherWhileTheyFit) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("somnexa.log"));
    RotatingLog log(path, 100, 3);
    ASSERT_TRUE(log.append(QStringLiteral("a")));
    // The non-ASCII line must come back byte for byte as UTF-8. With 100 as the size figure both
    // lines fit, so nothing is moved aside.
    ASSERT_TRUE(log.append(QString::fromUtf8("设备 b")));
    EXPECT_EQ(text(path), QString::fromUtf8("a\n设备 b\n"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".1")));
}

TEST(RotatingLog, AnUnwritableFileIsReported) {
    // Files cannot be created under /proc/self, so append must report the failure through its
    // return value.
    RotatingLog log(QStringLiteral("/proc/self/somnexa.log"), 100, 3);
    EXPECT_FALSE(log.append(QStringLiteral("x")));
}

Q_LOGGING_CATEGORY(lcTestOwn, "somnexa.test", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTestOther, "other.test", QtInfoMsg)

TEST(ProgramLog, HoldsTheProgramsCategoriesAndWarningsOnly) {
    QTemporaryDir dir;
    // The log goes to somnexa.log in the given folder. The checks below expect lines of the form
    // "<level> <category>: <message>".
    installProgramLog(dir.path());
    qCInfo(lcTestOwn) << "download finished";
    qCInfo(lcTestOther) << "page shown";
    qCWarning(lcTestOther) << "a warning";
    const QString written = text(dir.filePath(QStringLiteral("somnexa.log")));
    EXPECT_TRUE(written.contains(QStringLiteral("info somnexa.test: download finished"))) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("page shown"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("warning other.test: a warning"))) << written.toStdString();
}

}  // namespace
}  // namespace somnexa::app::test
