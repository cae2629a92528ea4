// somnexa-tool report-compliance on a patient downloaded from the simulated
// ventilator; the PDF is read back with poppler's tools.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <filesystem>

#include "../cli/tool_runner.h"
#include "../storage/temp_folder.h"
#include "pdf_tools.h"
#include "storage/sha256.h"

namespace somnexa::report {
namespace {

using somnexa::testing::runTool;
using storage::test::TempFolder;
using test::pdfLayoutText;
using test::pdfText;

// True when part occurs anywhere in text.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ComplianceReportCommand : public ::testing::Test {
protected:
    // Builds shared state once for every test. It makes a simulated flash image of four nights
    // with sessions of at most 1500 s, creates fresh master and patient databases, adds one
    // patient row, and downloads all records into the patient database and the P folder. Each
    // command depends on the ones before it.
    static void SetUpTestSuite() {
        folder = new TempFolder;
        std::filesystem::create_directories(folder->file("P"));
        run({"sim", "make-flash", "--out", folder->file("flash.bin"), "--nights", "4", "--max-session-seconds",
             "1500"});
        run({"initdb", "--master", master()});
        run({"initdb", "--patient", patient()});
        run({"sql", patient(),
             "insert into tPatients (PatientID, PatientName, Gender, Age) values ('20200101001', 'Li Hua', 'F', 61)"});
        run({"download", "--simulate", folder->file("flash.bin"), "--patient-db", patient(), "--master", master(),
             "--all"});
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    static void run(const std::vector<std::string>& args) {
        const auto r = runTool(args);
        // Any non-zero exit fails the test and shows the tool's error output.
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    // Changes one clinic option in the master database. Tests that change an option set it back,
    // since the others read the same file.
    static void setRule(const char* name, const char* value) {
        run({"sql", master(), std::string("update sysOption set value='") + value + "' where optName='" + name + "'"});
    }
    static std::string master() { return folder->file("DBQorvel.mdb"); }
    static std::string patient() { return folder->file("P/20200101001.mdb"); }
    // Runs the compliance command and returns its JSON, which tells the tests which window and
    // nights the PDF should show.
    static QJsonObject compliance() {
        const auto r = runTool({"compliance", "--patient-db", patient(), "--master", master()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.json().object();
    }
    // Writes a PDF in the given language, checks that standard output names the file followed by
    // ": ", and returns the PDF's layout-preserving text.
    static std::string report(const std::string& name, const char* language = "en") {
        const std::string pdf = folder->file(name);
        const auto r = runTool({"report-compliance", "--patient-db", patient(), "--master", master(), "--pdf", pdf,
                                "--language", language});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(contains(r.out, pdf + ": ")) << r.out;
        return pdfLayoutText(pdf);
    }

    // Shared by every test of the suite: created in SetUpTestSuite and deleted in
    // TearDownTestSuite.
    static TempFolder* folder;
};
TempFolder* ComplianceReportCommand::folder = nullptr;

TEST_F(ComplianceReportCommand, PrintsRuleResultNightsAndTheirFiles) {
    const QJsonObject c = compliance();
    const std::string text = report("en.pdf");
    EXPECT_TRUE(contains(text, "Compliance report"));
    EXPECT_TRUE(contains(text, "Li Hua"));
    EXPECT_TRUE(contains(text, "70 %"));
    EXPECT_TRUE(contains(text, "30 days"));
    EXPECT_TRUE(contains(text, "90 days"));
    // Sessions of 25 minutes meet no rule of four hours.
    EXPECT_TRUE(contains(text, "Not met"));
    // The best window's start and end from the JSON must print as one range.
    const std::string start = c["best_window"].toObject()["start"].toString().toStdString();
    const std::string end = c["best_window"].toObject()["end"].toString().toStdString();
    EXPECT_TRUE(contains(text, start + " - " + end)) << text;

    // Every night of the window with use: its date, its h:mm and each data
    // file with the digest of the file as it is on disk.
    int withUse = 0;
    for (const auto& v : c["nights"].toArray()) {
        const QJsonObject n = v.toObject();
        const std::string day = n["date"].toString().toStdString();
        // Nights outside the best window are skipped; the dates are compared as strings.
        if (day < start || day > end) continue;
        EXPECT_TRUE(contains(text, day)) << day;
        const int seconds = n["seconds"].toInt();
        if (seconds == 0) continue;
        ++withUse;
        char usage[16];
        // Usage prints as hours and zero-padded minutes, so 1500 s gives 0:25.
        std::snprintf(usage, sizeof usage, "%d:%02d", seconds / 3600, seconds / 60 % 60);
        EXPECT_TRUE(contains(text, day + "  ") && contains(text, usage)) << day << " " << usage;
    }
    // All four simulated nights have use.
    EXPECT_EQ(withUse, 4);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder->file("P"))) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".hidl" && ext != ".hidr") continue;
        ++files;
        EXPECT_TRUE(contains(text, entry.path().filename().string()));
        // Each downloaded .hidl or .hidr file must be named in the report together with the
        // SHA-256 of its current bytes. The digest is looked for in the plain-text extraction of
        // the same PDF.
        EXPECT_TRUE(contains(pdfText(folder->file("en.pdf")), storage::FileSha256Hex(entry.path().string()).value()))
            << entry.path();
    }
    // At least eight data files across the two extensions came from the download.
    EXPECT_GE(files, 8);
    // With every digest recorded, no file carries the mark.
    EXPECT_FALSE(contains(text, "not recorded"));
}

TEST_F(ComplianceReportCommand, RuleFromTheClinicAndChineseTexts) {
    // Lowering the rule to 0.1 h and 10 % lets the 25-minute sessions meet it. Both options are
    // restored before the checks, so later tests see 4 and 70 again.
    setRule("ComplianceHours", "0.1");
    setRule("ComplianceShare", "10");
    const std::string en = report("met.pdf");
    const std::string zh = report("met-zh.pdf", "zh");
    setRule("ComplianceHours", "4");
    setRule("ComplianceShare", "70");
    EXPECT_TRUE(contains(en, "0.1 h"));
    EXPECT_TRUE(contains(en, "10 %"));
    EXPECT_TRUE(contains(en, "Met"));
    EXPECT_FALSE(contains(en, "Not met"));
    // The Chinese report carries its own title, result and day texts.
    EXPECT_TRUE(contains(zh, "依从性报告"));
    EXPECT_TRUE(contains(zh, "达标"));
    EXPECT_FALSE(contains(zh, "未达标"));
    EXPECT_TRUE(contains(zh, "30 天"));
}

TEST_F(ComplianceReportCommand, FileWithoutDigestIsMarkedNotRecorded) {
    // The copy keeps the downloaded files; its digest table loses one row.
    const std::string copy = folder->file("P/20200101001-copy.mdb");
    std::filesystem::copy_file(patient(), copy, std::filesystem::copy_options::overwrite_existing);
    std::string dropped;
    for (const auto& entry : std::filesystem::directory_iterator(folder->file("P")))
        if (entry.path().extension() == ".hidl") dropped = entry.path().filename().string();
    ASSERT_FALSE(dropped.empty());
    // The LIKE pattern matches the file name at the end of whatever path the row stores.
    run({"sql", copy, "delete from tFileDigest where FileName like '%" + dropped + "'"});
    const std::string pdf = folder->file("missing.pdf");
    const auto r = runTool({"report-compliance", "--patient-db", copy, "--master", master(), "--pdf", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = pdfLayoutText(pdf);
    EXPECT_TRUE(contains(text, "not recorded"));
    const auto line = text.find(dropped);
    ASSERT_NE(line, std::string::npos);
    // Only the dropped file's own line, from its name to the next newline, must carry the mark.
    EXPECT_TRUE(contains(text.substr(line, text.find('\n', line) - line), "not recorded"));
    // Removing the copy leaves the shared folder as the other tests expect it.
    std::filesystem::remove(copy);
}

TEST_F(ComplianceReportCommand, BadArgumentsAndMissingPatient) {
    const std::string pdf = folder->file("bad.pdf");
    // An unsupported language exits with code 2.
    EXPECT_EQ(runTool({"report-compliance", "--patient-db", patient(), "--pdf", pdf, "--language", "fr"}).exitCode, 2);
    // A call without --master and --pdf also exits with code 2.
    EXPECT_EQ(runTool({"report-compliance", "--patient-db", patient()}).exitCode, 2);
    const auto missing = runTool({"report-compliance", "--patient-db", folder->file("P/none.mdb"), "--master",
                                  master(), "--pdf", pdf});
    // A missing patient database exits with code 1, writes an error and leaves no PDF behind.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(missing.err.empty());
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
}  // namespace somnexa::report
