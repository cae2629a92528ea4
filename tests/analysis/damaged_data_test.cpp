// Damaged data never gives a figure: a damaged data file is named and left
// out, and every reader of the day's figures says they are incomplete; a
// damaged session, event or cache row is named and skipped, or computed
// again, and no loop runs by a value read from a damaged row.
//
// Two nights, each with its log file: 2025-01-06 (pressure 12.00..12.06
// cmH2O) and 2025-01-07 (10.00..10.04 cmH2O). The damage is done to the
// first night's file or to the rows, and each reader is asked.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "../cli/tool_runner.h"
#include "../report/pdf_tools.h"
#include "analysis/column_cache.h"
#include "analysis/nightly_usage.h"
#include "analysis/data_file_check.h"
#include "analysis/patient_data.h"
#include "analysis/pooled_percentiles.h"
#include "analysis/series_loader.h"
#include "analysis/therapy_day.h"
#include "patient_fixture.h"
#include "storage/file_digests.h"

namespace somnexa::analysis {
namespace {

using somnexa::testing::runTool;
using somnexa::testing::ToolResult;

// Open time of the first session; every damage case is done to this night's log file, so this
// night must be the one left out.
constexpr char kFirstNight[] = "2025-01-06 22:00:00";
constexpr char kSecondNight[] = "2025-01-07 22:00:00";
// Used both as the session length in seconds and as the frame count at one frame per second, so
// each night runs 8 hours, from 22:00 to 06:00. The sound stats check that two nights give 2 *
// 28800 = 57600 use seconds.
constexpr int kFrames = 28800;
// The declared raw ranges of the pressure (hundredths of cmH2O) and leak
// (tenths of l/min) channels, as the chart definitions give them.
constexpr std::int32_t kPressureMax = 3000;
// The tests check that no figure goes past these bounds: 3000 / 100 = 30.0 cmH2O and 1200 / 10 =
// 120.0 l/min.
constexpr std::int32_t kLeakMax = 1200;

// The damage() switch handles each kind; each kind except None has one entry in kFileDamage.
enum class Damage {
    None,
    FlippedWithDigest,     // a sample changed inside its range; only the digest can tell
    OutOfRangeNoDigest,    // a sample far outside its range, in a file stored before digests
    Missing,
    Emptied,
    Truncated,
};

// One instance of the parameterized file suites. The name becomes the test's suffix, and the
// reason only has to appear somewhere inside the verdict's reason.
struct DamageCase {
    const char* name;
    Damage damage;
    bool digest;           // the file's SHA-256 was recorded when it was stored
    const char* reason;    // part of the reason named
};

// Other tests also pick entries by index: entry 0 is the flipped sample with a digest, entry 1 the
// out-of-range sample without one.
const DamageCase kFileDamage[] = {
    {"FlippedBytesWithDigest", Damage::FlippedWithDigest, true, "SHA-256 no longer matches"},
    {"OutOfRangeWithoutDigest", Damage::OutOfRangeNoDigest, false, "outside its range 0..3000"},
    {"Missing", Damage::Missing, true, "missing"},
    {"Emptied", Damage::Emptied, true, "empty"},
    {"Truncated", Damage::Truncated, true, "truncated"},
};

// Two sound nights with a log file and one event each, plus the two database paths that tool()
// passes to the command-line runs.
class DamagedData : public test::PatientFixture {
protected:
    void SetUp() override {
        PatientFixture::SetUp();
        // Verdicts are remembered between checks, as AFileIsHashedOncePerChange shows, so they are
        // forgotten before each test builds its files.
        ForgetFileVerdicts();
        // The digest table has to exist before damage() or a test calls RecordFileDigest.
        storage::EnsureFileDigestTable(dm);
        addSession({kFirstNight, kFrames, 0, 100});
        addSession({kSecondNight, kFrames, 0, 100});
        // First night: raw 1200..1206, that is 12.00..12.06 cmH2O, whose maximum the stats print
        // as "12.1". Second night: raw 1000..1004, printed as "10.0". A "12.1" in any output
        // therefore comes from the first file.
        writeRangedLogFile(kFirstNight, [](int f) { return 1200 + f % 7; });
        writeRangedLogFile(kSecondNight, [](int f) { return 1000 + f % 5; });
        // One event of type 9 in each night. The damaged-session fixture adds more of the same
        // type.
        addEvent("2025-01-06 23:00:00", 9);
        addEvent("2025-01-07 23:00:00", 19);
        // Both paths sit in the fixture folder and are handed to the tool by tool().
        patientDb = folder.file(std::string(kPatientID) + ".mdb");
        master = folder.file("DBQorvel.mdb");
    }

    // A log file whose channels declare their ranges, as a download writes it.
    void writeRangedLogFile(const std::string& open, const std::function<std::int32_t(int)>& pressure) {
        DataFile file;
        // Channel 0 (code 16) carries pressure and channel 1 (code 17) carries leak. Code 16 is
        // the code the series sources and the cache rows ask for.
        arTChannleInfo channels(2);
        channels[0].Code = 16;
        channels[0].DigitalMax = kPressureMax;
        channels[1].Code = 17;
        channels[1].DigitalMax = kLeakMax;
        // A rate of one and one point per sample give one value per channel per frame. writeSample
        // relies on that frame layout when it computes its offsets.
        for (TChannleInfo& c : channels) {
            c.Rate = 1;
            c.PointsPerSample = 1;
        }
        file.SetChannels(channels);
        file.Header.FileKind = kLogFileKind;
        // The header's start is the session's open time, which lets readers place the file's
        // frames on the session's night.
        file.Header.StartTime = test::at(open).days();
        const std::string name = logFileName(open);
        ASSERT_EQ(file.CreateDataFile(name), Status::Ok);
        std::vector<std::int32_t> frame(2);
        for (int f = 0; f < kFrames; ++f) {
            // Leak stays at a constant raw 40 (4.0 l/min), so only the pressure channel differs
            // between the nights.
            frame = {pressure(f), 40};
            ASSERT_GT(file.AppendFrame(name, frame).count, 0);
        }
        // The file is only complete once it is finished; every frame has been appended before this
        // call.
        ASSERT_EQ(file.FinishLogFile(name, {}), Status::Ok);
    }

    std::string firstFile() const { return logFileName(kFirstNight); }
    std::string firstName() const { return std::filesystem::path(firstFile()).filename().string(); }

    // Writes one pressure sample of the first night's file in place.
    void writeSample(int frame, std::int32_t value) {
        std::fstream f(firstFile(), std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(f.good());
        // The frames start after two channel records. Each frame holds two 4-byte values with
        // pressure first, so frame 100 begins 800 bytes into the frame data.
        f.seekp(kChannelOffset + 2 * kChannelRecordSize + std::int64_t{frame} * 8);
        f.write(reinterpret_cast<const char*>(&value), sizeof value);
        ASSERT_TRUE(f.good());
    }

    // When the case has a digest, it is recorded before the file is changed, so it holds the sound
    // contents and no longer matches afterwards.
    void damage(const DamageCase& c) {
        if (c.digest) ASSERT_TRUE(storage::RecordFileDigest(dm, firstFile()));
        switch (c.damage) {
            case Damage::None: break;
            // 1300 lies inside 0..3000 and close to the night's own values, so no range check sees
            // it; only the recorded digest can.
            case Damage::FlippedWithDigest: writeSample(100, 1300); break;
            // No digest is recorded for this case, so the range check must find it. 5899070 / 100
            // = 58990.70, which is why the report test looks for "58990".
            case Damage::OutOfRangeNoDigest: writeSample(100, 5899070); break;
            case Damage::Missing: std::filesystem::remove(firstFile()); break;
            case Damage::Emptied: std::filesystem::resize_file(firstFile(), 0); break;
            case Damage::Truncated:
                // Cuts the file to half its size, so the header survives but half of the frames
                // are gone.
                std::filesystem::resize_file(firstFile(), std::filesystem::file_size(firstFile()) / 2);
                break;
        }
    }

    // Puts the database options right after the subcommand. {"stats", "--from", …} becomes
    // {"stats", "--patient-db", db, "--master", m, "--from", …}.
    std::vector<std::string> tool(std::vector<std::string> args) {
        args.insert(args.begin() + 1, {"--patient-db", patientDb, "--master", master});
        return args;
    }

    // Every test calls this before runTool, closing the fixture's own connection to the patient
    // database first.
    void release() { dm.DisconnectDatabase(storage::kPatientConnection); }

    std::string patientDb;
    std::string master;
};

// The stats JSON gives its figures as strings, so they are converted before they are compared as
// numbers.
double number(const QJsonObject& o, const char* name) { return o[name].toString().toDouble(); }

// Plain comma split with no quoting, and a trailing '\r' is dropped from each line. Row 0 is the
// header.
std::vector<std::vector<std::string>> readCsv(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::stringstream s(line);
        for (std::string field; std::getline(s, field, ',');) fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

std::string column(const std::vector<std::vector<std::string>>& rows, std::size_t row, const std::string& name) {
    const auto& head = rows.front();
    const auto at = std::find(head.begin(), head.end(), name);
    if (at == head.end() || row >= rows.size()) return "<none>";
    const auto index = static_cast<std::size_t>(at - head.begin());
    return index < rows[row].size() ? rows[row][index] : "<none>";
}

// ---- the check of one file ---------------------------------------------------

TEST_F(DamagedData, SoundFilesPassWithAndWithoutDigest) {
    // With no digest recorded, a sound file still passes on its other checks.
    EXPECT_TRUE(CheckDataFile(dm, firstFile()).Sound);
    ASSERT_TRUE(storage::RecordFileDigest(dm, logFileName(kSecondNight)));
    const FileVerdict verdict = CheckDataFile(dm, logFileName(kSecondNight));
    EXPECT_TRUE(verdict.Sound) << verdict.Reason;
}

TEST_F(DamagedData, AFileIsHashedOncePerChange) {
    ASSERT_TRUE(storage::RecordFileDigest(dm, firstFile()));
    // Counts actual checks of a file's contents, so a verdict taken from memory adds nothing.
    const int before = FileChecksDone();
    EXPECT_TRUE(CheckDataFile(dm, firstFile()).Sound);
    EXPECT_TRUE(CheckDataFile(dm, firstFile()).Sound);
    EXPECT_EQ(FileChecksDone(), before + 1);
    // The refresh and the period's figures after it take the remembered
    // verdict, and the stored one: no file is looked at again.
    RefreshColumnCache(dm);
    // Both nights are selected, so computing the figures touches the second night's file, which
    // has not been checked yet.
    SelectionFigures data;
    data.Dates = {test::at("2025-01-06 00:00:00"), test::at("2025-01-07 00:00:00")};
    ComputePatientData(dm, kPatientID, data);
    ComputePeriodFigures(dm, data, FigureRules::Period);
    EXPECT_EQ(FileChecksDone(), before + 2);  // the second night's file, once
    // Changing the file's contents makes the next check look at it again, and this time the
    // verdict is damaged.
    writeSample(100, 1300);
    EXPECT_FALSE(CheckDataFile(dm, firstFile()).Sound);
    EXPECT_EQ(FileChecksDone(), before + 3);
}

TEST(FileRow, VerdictRoundTrip) {
    // A row keeps the verdict together with the file's stamp, and ParseFileRow gives both back.
    const FileRowVerdict sound = ParseFileRow(FileRowText({true, {}}, "size 1 written 2"));
    EXPECT_TRUE(sound.Checked && sound.Sound);
    EXPECT_EQ(sound.Stamp, "size 1 written 2");
    const FileRowVerdict bad = ParseFileRow(FileRowText({false, "the file is empty"}, "size 0 written 2"));
    EXPECT_TRUE(bad.Checked);
    EXPECT_FALSE(bad.Sound);
    EXPECT_EQ(bad.Stamp, "size 0 written 2");
    EXPECT_EQ(bad.Reason, "the file is empty");
    const FileRowVerdict missing = ParseFileRow(FileRowText({false, "the file is missing"}, ""));
    EXPECT_TRUE(missing.Checked);
    EXPECT_EQ(missing.Stamp, "");
    EXPECT_EQ(missing.Reason, "the file is missing");
    // Rows of caches written before files were checked carry no verdict.
    EXPECT_FALSE(ParseFileRow("size 1 written 2").Checked);
    EXPECT_FALSE(ParseFileRow("").Checked);
}

// ---- damaged files × readers ---------------------------------------------------

TEST_F(DamagedData, SoundDataIsCompleteEverywhere) {
    // Baseline for the damage suites: the same readers over the same files, with nothing damaged.
    ASSERT_TRUE(storage::RecordFileDigest(dm, firstFile()));
    release();
    const auto stats = runTool(tool({"stats", "--from", "2025-01-06", "--to", "2025-01-07"}));
    ASSERT_EQ(stats.exitCode, 0) << stats.err;
    const QJsonObject o = stats.json().object();
    // The default of true makes a missing "incomplete" key fail as well.
    EXPECT_FALSE(o["incomplete"].toBool(true));
    EXPECT_TRUE(o["damaged_files"].toArray().isEmpty());
    EXPECT_EQ(o["MaxP"].toString(), "12.1");
    EXPECT_EQ(stats.err, "");

    const std::string csv = folder.file("days.csv");
    const auto exported = runTool(tool({"export-csv", "--from", "2025-01-06", "--to", "2025-01-07", "--out", csv}));
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const auto rows = readCsv(csv);
    // One header row and one row for each of the two days.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(column(rows, 1, "incomplete"), "no");
    EXPECT_EQ(column(rows, 1, "pressure_max_cmH2O"), "12.1");
    EXPECT_TRUE(exported.json().object()["skipped"].toArray().isEmpty());
}

// Every TEST_P below runs once for each entry of kFileDamage.
class DamagedFileReaders : public DamagedData, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileReaders, TheCheckFindsAndNamesTheDamage) {
    damage(GetParam());
    const FileVerdict verdict = CheckDataFile(dm, firstFile());
    EXPECT_FALSE(verdict.Sound);
    EXPECT_NE(verdict.Reason.find(GetParam().reason), std::string::npos) << verdict.Reason;
    // The message has a fixed form: the file's name alone, not its path, then the reason and a
    // full stop.
    EXPECT_EQ(DamagedFileText(firstFile(), verdict.Reason),
              "The data file " + firstName() + " is damaged: " + verdict.Reason + ".");
}

TEST_P(DamagedFileReaders, StatsNameTheFileAndSayIncomplete) {
    damage(GetParam());
    release();
    const auto r = runTool(tool({"stats", "--from", "2025-01-06", "--to", "2025-01-07"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonObject o = r.json().object();
    EXPECT_TRUE(o["incomplete"].toBool());
    const QJsonArray files = o["damaged_files"].toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].toObject()["file"].toString().toStdString(), firstName());
    EXPECT_NE(files[0].toObject()["reason"].toString().toStdString().find(GetParam().reason), std::string::npos);
    // The damage is named on the error stream as well as in the JSON.
    EXPECT_NE(r.err.find("The data file " + firstName() + " is damaged: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("incomplete"), std::string::npos);
    // Only the sound night counts: its maximum, not the damaged file's.
    EXPECT_EQ(o["MaxP"].toString(), "10.0");
    EXPECT_LE(number(o, "95thP"), 10.04);
    EXPECT_LE(number(o, "MaxF"), kLeakMax / 10.0);

    // One day alone: nothing from the file, and said so.
    const auto day = runTool(tool({"stats", "--days", "2025-01-06"}));
    ASSERT_EQ(day.exitCode, 0) << day.err;
    const QJsonObject d = day.json().object();
    EXPECT_TRUE(d["incomplete"].toBool());
    EXPECT_EQ(d["MaxP"].toString(), "0.0");
}

TEST_P(DamagedFileReaders, ExportCsvMarksTheDayAndSkipsTheFile) {
    damage(GetParam());
    release();
    const std::string csv = folder.file("days.csv");
    const auto r = runTool(tool({"export-csv", "--from", "2025-01-06", "--to", "2025-01-07", "--out", csv}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonArray skipped = r.json().object()["skipped"].toArray();
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_EQ(skipped[0].toObject()["file"].toString().toStdString(), firstName());
    EXPECT_NE(r.err.find(firstName()), std::string::npos);
    const auto rows = readCsv(csv);
    ASSERT_EQ(rows.size(), 3u);
    // Row 1 is the damaged night. Its figures only have to stay within the declared ranges of 30.0
    // cmH2O and 120.0 l/min.
    EXPECT_EQ(column(rows, 1, "date"), "2025-01-06");
    EXPECT_EQ(column(rows, 1, "incomplete"), "yes");
    EXPECT_LE(std::stod(column(rows, 1, "pressure_max_cmH2O")), kPressureMax / 100.0);
    EXPECT_LE(std::stod(column(rows, 1, "leak_max_l_min")), kLeakMax / 10.0);
    EXPECT_EQ(column(rows, 2, "incomplete"), "no");
    EXPECT_EQ(column(rows, 2, "pressure_max_cmH2O"), "10.0");
}

TEST_P(DamagedFileReaders, ReportSaysIncomplete) {
    damage(GetParam());
    release();
    const std::string pdf = folder.file("report.pdf");
    const auto r = runTool(tool({"report", "--pdf", pdf, "--language", "en", "--days", "2025-01-06,2025-01-07"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("The data file " + firstName() + " is damaged: "), std::string::npos) << r.err;
    const std::string text = report::test::pdfText(pdf);
    EXPECT_NE(text.find("Incomplete: " + firstName()), std::string::npos) << text;
    const std::string layout = report::test::pdfLayoutText(pdf);
    // Neither the first night's true maximum nor the injected out-of-range value may reach the
    // printed report.
    EXPECT_EQ(layout.find("12.1"), std::string::npos);  // the damaged night's maximum
    EXPECT_EQ(layout.find("58990"), std::string::npos);
}

// The instance suffix is the case name, for example Kinds/DamagedFileReaders.Missing/….
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFileReaders, ::testing::ValuesIn(kFileDamage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DamagedData, TheViewsDrawNothingFromADamagedFile) {
    // The out-of-range case without a digest, which checks that the views also reject what only
    // the range check finds.
    damage(kFileDamage[1]);
    SeriesLoader loader(dm);
    std::vector<LoadedSeries> out;
    const std::vector<ChartSource> sources = {{kLogChart, 16, 0, kLogSeriesMode}};
    // The load starts at 21:00 on the first day and covers two days, so both sessions fall inside
    // it.
    loader.Load(sources, test::at("2025-01-06 21:00:00"), 2 * 86400, 800, out);
    ASSERT_EQ(out.size(), 1u);
    for (const arTPoint& segment : out[0].Series)
        for (const TPoint& p : segment) ASSERT_LE(p.y, kPressureMax);
    // Exactly one stretch is reported damaged, and it spans the first session from its open time
    // to 06:00, which is 28800 seconds later.
    ASSERT_EQ(loader.DamagedStretches().size(), 1u);
    const auto& stretch = loader.DamagedStretches().front();
    EXPECT_EQ(stretch.File, firstFile());
    EXPECT_EQ(stretch.Begin, test::at(kFirstNight));
    EXPECT_EQ(stretch.End, test::at("2025-01-07 06:00:00"));
    // The sound night is drawn whole.
    std::size_t points = 0;
    for (const arTPoint& segment : out[0].Series) points += segment.size();
    // The second night alone has 28800 frames, so reaching that count means the sound file was not
    // thinned out along with the damaged one.
    EXPECT_GE(points, static_cast<std::size_t>(kFrames));
}

// The printed log view of the damaged night marks the stretch of its file
// with the caption; the sound night's printout has no such word.
TEST_F(DamagedData, PrintedViewMarksTheDamagedStretch) {
    // The digest case, whose bad sample lies within range.
    damage(kFileDamage[0]);
    release();
    for (const char* day : {"2025-01-06", "2025-01-07"}) {
        SCOPED_TRACE(day);
        const std::string pdf = folder.file(std::string("view-") + day + ".pdf");
        const auto r = runTool(tool({"print-view", "--day", day, "--view", "log", "--pdf", pdf}));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string text = report::test::pdfText(pdf);
        EXPECT_NE(text.find("Leak"), std::string::npos) << text;
        // The caption must be printed on the damaged night only, and the leak chart is printed on
        // both nights.
        EXPECT_EQ(text.find("Damaged data") != std::string::npos, std::string(day) == "2025-01-06") << text;
    }
}

// ---- damaged rows × readers --------------------------------------------------------

struct RowCase {
    const char* name;
    // This text goes into the UPDATE unquoted, as a raw SQL expression.
    const char* times;  // the value the third session's Times is set to
};

const RowCase kSessionDamage[] = {
    {"TimesHuge", "1e9"},
    {"TimesNegative", "-5"},
    {"TimesNaN", "0.0/0.0"},
};

// Adds a third, one-hour session on 2025-01-09 and then overwrites its Times with the case's
// value. The database is released at the end of SetUp, so each test only runs the tool.
class DamagedSessionReaders : public DamagedData, public ::testing::WithParamInterface<RowCase> {
protected:
    void SetUp() override {
        DamagedData::SetUp();
        addSession({"2025-01-09 22:00:00", 3600, 0, 100});
        exec(std::string("update tSession set Times = ") + GetParam().times + " where OpenTime = #2025-01-09 22:00:00#");
        // Two events of the damaged night: a day without sound use must not get an index from them.
        addEvent("2025-01-10 03:00:00", 9);
        addEvent("2025-01-10 04:00:00", 9);
        // Reads back the damaged row's SessionID so the tests can look for that exact number in
        // the messages.
        ASSERT_GT(dm.ExecSQL(q, "select SessionID from tSession where OpenTime = #2025-01-09 22:00:00#",
                             storage::kPatientConnection, true),
                  0);
        damagedID = q.FieldByName("SessionID").AsInteger();
        release();
    }
    std::int64_t damagedID = 0;
    // The expected start of the message that names the skipped row.
    std::string named() const { return "The session " + std::to_string(damagedID) + " "; }
};

TEST_P(DamagedSessionReaders, ComplianceSkipsAndNamesTheRow) {
    // Today is 2025-01-20 with a 30-day period, which gives 30 nights. The damaged session's night
    // falls inside them.
    const auto r = runTool(tool({"compliance", "--today", "2025-01-20", "--window", "5", "--within", "30"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(named()), std::string::npos) << r.err;
    const QJsonObject o = r.json().object();
    EXPECT_TRUE(o["incomplete"].toBool());
    ASSERT_EQ(o["damaged_sessions"].toArray().size(), 1);
    EXPECT_EQ(o["damaged_sessions"].toArray()[0].toInteger(), damagedID);
    const QJsonArray nights = o["nights"].toArray();
    EXPECT_EQ(nights.size(), 30);
    int met = 0;
    for (const auto& n : nights) {
        // No night may get more seconds than a whole day, whatever the damaged Times holds.
        EXPECT_LE(n.toObject()["seconds"].toInt(), 86400);
        met += n.toObject()["state"].toString() == "met";
    }
    // Only the two log-file nights count as met; the damaged session adds no use to any night.
    EXPECT_EQ(met, 2);  // the two sound nights
    EXPECT_FALSE(o["met"].toBool());
}

TEST_P(DamagedSessionReaders, StatsAndCsvSkipAndNameTheRow) {
    const auto stats = runTool(tool({"stats", "--from", "2025-01-01", "--to", "2025-01-31"}));
    ASSERT_EQ(stats.exitCode, 0) << stats.err;
    EXPECT_NE(stats.err.find(named()), std::string::npos) << stats.err;
    // Exactly the two sound sessions, 2 * 28800 seconds; the damaged row adds nothing.
    EXPECT_EQ(stats.json().object()["use_seconds"].toDouble(), 2.0 * kFrames);

    const std::string csv = folder.file("days.csv");
    const auto r = runTool(tool({"export-csv", "--from", "2025-01-01", "--to", "2025-01-31", "--out", csv}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonArray notes = r.json().object()["notes"].toArray();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_NE(notes[0].toString().toStdString().find(named()), std::string::npos);
    const auto rows = readCsv(csv);
    // The damaged session's day gets no row, even though its events are in the database.
    ASSERT_EQ(rows.size(), 3u);  // the two sound nights only
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_GT(std::stod(column(rows, i, "usage_h")), 0.0);
        EXPECT_LE(std::stod(column(rows, i, "usage_h")), 24.0);
        // An index of at most 60 means the two extra events were not applied to a day with no
        // sound use.
        EXPECT_LE(std::stod(column(rows, i, "AHI")), 60.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedSessionReaders, ::testing::ValuesIn(kSessionDamage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DamagedData, ADamagedSessionRowGivesNoDayPieces) {
    // Bounded by the data: a length no session can have gives no piece at all.
    SessionSpan s;
    s.OpenTime = test::at(kFirstNight);
    // A huge length, a negative one, and one second over the longest session allowed each give no
    // pieces at all.
    for (const std::int32_t times : {1000000000, -5, kLongestSessionSeconds + 1}) {
        s.Times = times;
        EXPECT_TRUE(SessionDayPieces(s).empty()) << times;
    }
    s.Times = 3600;
    // A time far outside any calendar range also gives no pieces, even with a plain length.
    s.OpenTime = DateTime(1e12);
    EXPECT_TRUE(SessionDayPieces(s).empty());
}

// Garbage event rows: a time no calendar holds, a length no event has.
TEST_F(DamagedData, DamagedEventRowsAreSkipped) {
    // Three event rows on session 1: one at an impossible time, one with a huge length, and one
    // with a negative length.
    exec("insert into tData (SessionID, DataTime, DataType, TimeLen) values (1, 1e12, 9, 10)");
    exec("insert into tData (SessionID, DataTime, DataType, TimeLen) values (1, #2025-01-06 23:30:00#, 9, 1e12)");
    exec("insert into tData (SessionID, DataTime, DataType, TimeLen) values (1, #2025-01-06 23:40:00#, 9, -7)");
    SeriesLoader loader(dm);
    std::vector<LoadedSeries> out;
    loader.Load({{kLogChart, 9, 0, kEventSeriesMode}}, test::at("2025-01-06 22:00:00"), 8 * 3600, 800, out);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].Series.size(), 1u);
    // Every point lies within the loaded 8 hours plus at most the longest session length, however
    // long a row claims to be.
    for (const TPoint& p : out[0].Series[0]) {
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, 8 * 3600 + kLongestSessionSeconds);
    }
    EXPECT_EQ(loader.DamagedEventRows().size(), 2u);

    release();
    const auto r = runTool(tool({"stats", "--days", "2025-01-06"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Damaged event rows are named, but they do not mark the day's figures incomplete, and the
    // maximum still comes from the sound file.
    EXPECT_FALSE(r.json().object()["incomplete"].toBool(true));
    EXPECT_EQ(r.json().object()["MaxP"].toString(), "12.1");
}

// ---- damaged cache rows ----------------------------------------------------------------

struct CacheCase {
    const char* name;
    const char* sql;
};

// Each entry damages the cached rows of 2025-01-06 for channel code 16, or that day's code-200
// row, which holds a file row.
const CacheCase kCacheDamage[] = {
    {"HugeMaximum", "update tColumnData set [Values] = '5899070' where Code = 16 and DataMode = 0 and sDate = '2025-01-06'"},
    {"NotANumber", "update tColumnData set [Values] = 'x1e9' where Code = 16 and DataMode = 0 and sDate = '2025-01-06'"},
    {"PercentileAboveMaximum",
     "update tColumnData set [Values] = '2999' where Code = 16 and DataMode = 1 and sDate = '2025-01-06'"},
    {"ExtraRow",
     "insert into tColumnData (sDate, Code, CodePos, DataMode, [Values]) values ('2025-01-06', 16, 0, 0, '2500')"},
    {"RowRemoved", "delete from tColumnData where Code = 16 and DataMode = 2 and sDate = '2025-01-06'"},
    {"FileRowSaysSoundForAnotherFile",
     "update tColumnData set Values1 = 'checked size 1 written 1' where Code = 200 and sDate = '2025-01-06'"},
};

class DamagedCacheRows : public DamagedData, public ::testing::WithParamInterface<CacheCase> {};

TEST_P(DamagedCacheRows, AreComputedAgainNeverShown) {
    RefreshColumnCache(dm);
    // Four cached rows for the channel on the first night; the first one holds the maximum raw
    // value, 1206.
    const std::vector<std::string> sound = cacheRows("2025-01-06", 16);
    ASSERT_EQ(sound.size(), 4u);
    EXPECT_EQ(sound[0], "0=1206");
    exec(GetParam().sql);

    // The column list refreshes the cache before it reads it.
    const CacheRefreshResult refreshed = RefreshColumnCache(dm);
    // Only the damaged day is computed again, and the result equals the sound rows exactly.
    EXPECT_EQ(refreshed.Computed, 1);
    EXPECT_EQ(cacheRows("2025-01-06", 16), sound);
    // A second refresh finds nothing left to compute.
    EXPECT_EQ(RefreshColumnCache(dm).Computed, 0);

    // Damaged again and read by the tool, the figures must still come from the file: 12.1, never
    // the row's value.
    exec(GetParam().sql);
    release();
    const auto r = runTool(tool({"stats", "--days", "2025-01-06"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.json().object()["MaxP"].toString(), "12.1");
    EXPECT_EQ(r.json().object()["95thP"].toString(), "12.1");
}

// One instance per cache case, named after it.
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedCacheRows, ::testing::ValuesIn(kCacheDamage),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace somnexa::analysis
