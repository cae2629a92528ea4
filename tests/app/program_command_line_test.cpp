// The program's command line: --simulate with its pace and faults, and every
// option it does not know or cannot use refused with the reason.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include "app/program_command_line.h"

namespace somnexa::app {
namespace {

struct Case {
    // parses and reads are kept apart because Qt's parser and ProgramCommandLine::read fail in
    // different cases. Success is expected only when both are true.
    QStringList args;  // without the program name
    bool parses;       // QCommandLineParser accepts the words
    bool reads;        // and the values make sense
    const char* error; // part of the reason when not
};

// parsed: whether the options were taken; error: Qt's or the program's reason.
bool take(const QStringList& args, ProgramCommandLine& line, QString& error) {
    // Qt's parse treats the first element as the program name, so one is added before the test's
    // words.
    QCommandLineParser parser;
    line.describe(parser);
    if (!parser.parse(QStringList{QStringLiteral("somnexa")} + args)) {
        // A parse failure reports Qt's own text, and read is never called.
        error = parser.errorText();
        return false;
    }
    return line.read(parser, error);
}

TEST(ProgramCommandLine, RefusesWhatItCannotUse) {
    // An empty error is contained in every string, so the contains check passes trivially for the
    // cases that succeed.
    const Case cases[] = {
        {{}, true, true, ""},
        {{"--simulate", "f.bin"}, true, true, ""},
        {{"--no-such-option", "1"}, false, false, "Unknown option 'no-such-option'"},
        {{"--fualt", "drop=7"}, false, false, "Unknown option 'fualt'"},
        {{"--simulate"}, false, false, "Missing value after '--simulate'"},
        {{"--simulate", "f.bin", "--fault"}, false, false, "Missing value after '--fault'"},
        {{"--simulate", "f.bin", "--fault", "dropp=7"}, true, false, "--fault: unknown fault 'dropp'"},
        {{"--simulate", "f.bin", "--fault", "drop=0"}, true, false, "--fault: fault drop takes a whole number"},
        {{"--simulate", "f.bin", "--fault", ""}, true, false, "--fault: no fault given"},
        {{"--simulate", "f.bin", "--latency-us", "-1"}, true, false, "--latency-us takes a number >= 0"},
        {{"--simulate", "f.bin", "--latency-us", "fast"}, true, false, "--latency-us takes a number >= 0"},
        {{"--fault", "drop=7"}, true, false, "need --simulate"},
        {{"--latency-us", "1000"}, true, false, "need --simulate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        ProgramCommandLine line;
        QString error;
        const bool ok = take(c.args, line, error);
        EXPECT_EQ(ok, c.parses && c.reads) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
        // A refused line must not leave a half-filled simulate setting behind.
        if (!ok) EXPECT_FALSE(line.simulate);
    }
}

TEST(ProgramCommandLine, HandsTheFaultsToTheSimulatedVentilator) {
    ProgramCommandLine line;
    QString error;
    // One comma-separated --fault value carries every fault. key=value items set counts and times,
    // while bare words such as busy and fail-writes turn on flags.
    ASSERT_TRUE(take({"--simulate", "night.bin", "--latency-us", "250", "--fault",
                      "drop=7,duplicate=5,swap=9,garbage=11,silent-after=400,silent-ms=3000,vanish-after=900,"
                      "busy,fail-writes,wrong-then-right,seed=3"},
                     line, error))
        << error.toStdString();
    ASSERT_TRUE(line.simulate);
    EXPECT_EQ(line.simulate->flash, QStringLiteral("night.bin"));
    EXPECT_EQ(line.simulate->latencyUs, 250);
    const devsim::FaultOptions& f = line.simulate->faults;
    EXPECT_EQ(f.dropEvery, 7);
    EXPECT_EQ(f.duplicateEvery, 5);
    EXPECT_EQ(f.swapEvery, 9);
    EXPECT_EQ(f.garbageEvery, 11);
    EXPECT_EQ(f.silentAfterReports, 400);
    EXPECT_EQ(f.silentForMs, 3000);
    EXPECT_EQ(f.vanishAfterReports, 900);
    EXPECT_TRUE(f.busy);
    EXPECT_TRUE(f.failWrites);
    EXPECT_EQ(f.answers, devsim::AnswerFault::WrongThenRight);
    EXPECT_EQ(f.seed, 3u);

    // Without --fault the ventilator behaves.
    ASSERT_TRUE(take({"--simulate", "night.bin"}, line, error));
    ASSERT_TRUE(line.simulate);
    EXPECT_EQ(line.simulate->faults.dropEvery, 0);
    EXPECT_FALSE(line.simulate->faults.busy);
    EXPECT_EQ(line.simulate->latencyUs, 0);
}

TEST(ProgramCommandLine, HelpNamesTheFaultOption) {
    QCommandLineParser parser;
    ProgramCommandLine line;
    line.describe(parser);
    const QString help = parser.helpText();
    // The help must show the value name <faults> and list the wrong-then-right fault.
    EXPECT_TRUE(help.contains(QStringLiteral("--fault <faults>"))) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("wrong-then-right"))) << help.toStdString();
}

}  // namespace
}  // namespace somnexa::app
