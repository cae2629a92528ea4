// Loading chart definitions from the master database.

#include "charts/diagram_definition.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <stdlib.h>

#include "charts/chart.h"
#include "gui_app.h"
#include "records/fixed_text.h"
#include "storage/database_builder.h"
#include "testing/recording_presenter.h"

namespace somnexa::charts {
namespace {

// Fixture: a fresh master database in its own temporary folder per test, opened through Databases
// directly, plus a fixed 600×100 host for the charts to load into.
class DiagramLoader : public testing::Test {
protected:
    void SetUp() override {
        // Charts draw with Qt, so the application must exist before any Chart is made.
        test::ensureGuiApp();
        std::string pattern = (std::filesystem::temp_directory_path() / "somnexa_charts_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::string error;
        ASSERT_TRUE(storage::createDatabase(folder + "/DBQorvel.mdb", storage::DatabaseKind::Master, error)) << error;
        dm.MasterDBPath = folder + "/DBQorvel.mdb";
        ASSERT_TRUE(dm.ConnectDatabase(storage::kMasterConnection));
    }
    void TearDown() override {
        // The connection is closed before the folder is removed, so no open database file is left
        // inside it.
        dm.DisconnectDatabase(storage::kMasterConnection);
        std::filesystem::remove_all(folder);
    }
    int exec(const std::string& sql) { return dm.ExecSQL(q, sql, storage::kMasterConnection, true); }

    std::string folder;
    storage::RecordingPresenter presenter;
    // Built with the presenter so database errors are recorded as boxes, which the failing-write
    // test checks.
    storage::Databases dm{&presenter};
    storage::Query q;
    FixedChartHost host{600, 100};
};

TEST_F(DiagramLoader, DefinitionFillsTheChartFromItsRow) {
    Chart chart(host);
    // Realtime code 1 at position 1 is the stock Flow row.
    ASSERT_EQ(LoadDiagramDefinition(dm, kRealtimeDiagrams, 1, 1, chart), Status::Ok);
    EXPECT_EQ(chart.Name, "Flow");
    EXPECT_EQ(chart.ChannleName, "Flow|(l/min)");
    EXPECT_EQ(chart.Rows, 4);
    EXPECT_EQ(chart.Cols, 60);
    EXPECT_EQ(chart.MinY, -100);
    EXPECT_EQ(chart.MaxY, 100);
    EXPECT_EQ(chart.DigitalMin, 0);
    EXPECT_EQ(chart.DigitalMax, 4095);
    EXPECT_EQ(chart.DiagramModel, kLineChart);
    EXPECT_EQ(chart.LineColor, 0x3C8C00u);
    EXPECT_EQ(chart.TextFormatY, "0");
    EXPECT_EQ(chart.Units, "l/min");
}

TEST_F(DiagramLoader, MissingDefinitionLeavesTheChartAsItWas) {
    Chart chart(host);
    chart.Name = "kept";
    chart.Rows = 9;
    // No row for code 99 gives MissingFile, and the chart keeps every value it had.
    EXPECT_EQ(LoadDiagramDefinition(dm, kRealtimeDiagrams, 99, 0, chart), Status::MissingFile);
    EXPECT_EQ(chart.Name, "kept");
    EXPECT_EQ(chart.Rows, 9);
}

TEST_F(DiagramLoader, UnreachableDatabaseIsMinusOne) {
    storage::Databases missing;
    // The folder does not exist, so the database cannot be opened.
    missing.MasterDBPath = folder + "/nothing/DBQorvel.mdb";
    Chart chart(host);
    arTChannleInfo infos(3);
    EXPECT_EQ(LoadDiagramDefinition(missing, 1, 1, 0, chart), Status::Failed);
    EXPECT_EQ(LoadChannelInfos(missing, 1, false, infos), Status::Failed);
    // The three given records are cleared even though the load failed.
    EXPECT_TRUE(infos.empty());
}

TEST_F(DiagramLoader, ChannelRecordsInDisplayOrderWithEveryColumn) {
    // Setting non-default values in columns not otherwise tested shows that every column is read;
    // SortIndex 9 moves Press trend to the end.
    ASSERT_EQ(exec("update tDiagram set SortIndex=9, PrecisionX=3, NullX=-5, ScaleY2=44, BorderColor=255, "
                   "TextFormatX='HH:NN' where [Type]=2 and Code=16"),
              1);
    arTChannleInfo infos;
    // Eight non-system log rows, in display order, so Leak comes first.
    ASSERT_EQ(LoadChannelInfos(dm, kLogDiagrams, false, infos), Counted::of(8));
    EXPECT_EQ(fixedText(infos.front().Name), "Leak");
    const TChannleInfo& last = infos.back();
    EXPECT_EQ(fixedText(last.Name), "Press trend");
    EXPECT_EQ(fixedText(last.ChannleName), "Pressure|(cmH2O)");
    EXPECT_EQ(fixedText(last.Units), "cmH2O");
    EXPECT_EQ(fixedText(last.TextFormatX), "HH:NN");
    EXPECT_EQ(fixedText(last.TextFormatY), "0.0");
    EXPECT_EQ(last.Visible, 1);
    EXPECT_EQ(last.Code, 16);
    EXPECT_EQ(last.CodePos, 0);
    EXPECT_EQ(last.Rows, 6);
    EXPECT_EQ(last.Cols, 60);
    EXPECT_EQ(last.Height, 120);
    EXPECT_EQ(last.DiagramModel, 1);
    EXPECT_EQ(last.DataMode, 1);
    EXPECT_EQ(last.LineColor, 0x0078E6);
    EXPECT_EQ(last.Rate, 1);
    EXPECT_EQ(last.ShowX, 1);
    EXPECT_EQ(last.NullX, -5);
    EXPECT_DOUBLE_EQ(last.PrecisionX, 3.0);
    EXPECT_EQ(last.ScaleY2, 44);
    EXPECT_EQ(last.MaxY, 30);
    EXPECT_EQ(last.DigitalMax, 3000);
    EXPECT_EQ(last.BorderColor, 255);
}

TEST_F(DiagramLoader, SystemFlagSelectsTheSystemRowsAndNamesAreCutToTwentyBytes) {
    arTChannleInfo infos;
    // Before any row is flagged there is no system realtime row, and an empty result is
    // MissingFile.
    EXPECT_EQ(LoadChannelInfos(dm, kRealtimeDiagrams, true, infos), Status::MissingFile);
    ASSERT_EQ(exec("update tDiagram set IsSYS=-1 where [Type]=1 and CodePos=1"), 1);
    ASSERT_EQ(exec("update tDiagram set [Name]='A name that is much longer than twenty' where [Type]=1 and CodePos=0"), 1);
    ASSERT_EQ(LoadChannelInfos(dm, kRealtimeDiagrams, true, infos), Counted::of(1));
    EXPECT_EQ(fixedText(infos[0].Name), "Flow");
    ASSERT_EQ(LoadChannelInfos(dm, kRealtimeDiagrams, false, infos), Counted::of(1));
    // Cut to 20 bytes, including the trailing space of "much ".
    EXPECT_EQ(fixedText(infos[0].Name), "A name that is much ");
}

// Texts are cut at characters, whatever the script: a Chinese name keeps up
// to twenty characters in the texts, and the byte fields of the record hold
// as many whole characters as fit.
TEST_F(DiagramLoader, TextsAreCutAtCharactersNotBytes) {
    struct Case {
        std::string stored, kept;
    };
    const std::string seven = "实时压力波形图";  // 7 characters, 21 bytes
    const std::string twenty = "一二三四五六七八九十一二三四五六七八九十";
    // Cases: 7 and 20 characters kept whole, 22 cut to the first 20, and a mixed text of 20
    // characters kept: "Pressure " 9, 压力 2, " at the m" 9.
    for (const Case& c : {Case{seven, seven}, Case{twenty, twenty}, Case{twenty + "多余", twenty},
                          Case{"Pressure 压力 at the mask", "Pressure 压力 at the m"}}) {
        // The same text goes into Name, Units and TextFormatY so all three are checked to be cut
        // the same way.
        ASSERT_EQ(exec("update tDiagram set [Name]=" + storage::QuotedStr(c.stored) + ", Units=" +
                       storage::QuotedStr(c.stored) + ", TextFormatY=" + storage::QuotedStr(c.stored) +
                       " where [Type]=1 and CodePos=0"),
                  1);
        arTChannleInfo infos;
        std::vector<DiagramTexts> texts;
        // The optional vector receives the full texts alongside the fixed-size records.
        ASSERT_EQ(LoadChannelInfos(dm, kRealtimeDiagrams, false, infos, &texts), Counted::of(2));
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].Name, c.kept);
        EXPECT_EQ(texts[0].Units, c.kept);
        EXPECT_EQ(texts[0].TextFormatY, c.kept);
        EXPECT_EQ(texts[1].Name, "Flow");
        // The record's 20-byte field: whole characters only, a prefix of the texts.
        const std::string field = fixedText(infos[0].Name);
        EXPECT_EQ(c.kept.rfind(field, 0), 0u) << field;
        // A three-byte character can leave up to two bytes unused, so a field that had to cut
        // holds at least 18 bytes; a text under 20 bytes fits whole.
        EXPECT_GE(field.size(), c.kept.size() < 20 ? c.kept.size() : 18u) << field;
    }
}

// Every value differs from the stock Flow row, and the name has an apostrophe to test quoting;
// Code 1 and CodePos 1 name the stock row.
storage::DiagramSettings editedFlow() {
    storage::DiagramSettings d;
    d.Name = "Flow it's";
    d.ChannleName = "Flow|(l/s)";
    d.Units = "l/s";
    d.TextFormatY = "0.0";
    d.Visible = false;
    d.Height = 140;
    d.Rows = 5;
    d.Cols = 30;
    d.LineColor = 0xFF8800u;
    d.DiagramModel = 2;
    d.Rate = 10;
    d.MinY = -50;
    d.MaxY = 70;
    d.DigitalMin = 10;
    d.DigitalMax = 4000;
    d.DataMode = 2;
    d.Code = 1;
    d.CodePos = 1;
    return d;
}

TEST_F(DiagramLoader, SavedDefinitionIsWhatTheLoadersReadBack) {
    // Selects every row except the edited one; their names are joined before and after the save to
    // show none changed.
    const auto others = [&] { return exec("select * from tDiagram where not ([Type]=1 and Code=1 and CodePos=1)"); };
    std::string before;
    ASSERT_GT(others(), 0);
    for (q.First(); !q.Eof(); q.Next()) before += q.FieldByName("Name").AsString() + ";";
    ASSERT_EQ(storage::SaveDiagramDefinition(dm, kRealtimeDiagrams, "Flow", editedFlow()), Status::Ok);
    // The save leaves no transaction open.
    EXPECT_FALSE(dm.conn.inTransaction());

    Chart chart(host);
    ASSERT_EQ(LoadDiagramDefinition(dm, kRealtimeDiagrams, 1, 1, chart), Status::Ok);
    EXPECT_EQ(chart.Name, "Flow it's");
    EXPECT_EQ(chart.ChannleName, "Flow|(l/s)");
    EXPECT_EQ(chart.Units, "l/s");
    EXPECT_EQ(chart.TextFormatY, "0.0");
    EXPECT_EQ(chart.Rows, 5);
    EXPECT_EQ(chart.Cols, 30);
    EXPECT_EQ(chart.MinY, -50);
    EXPECT_EQ(chart.MaxY, 70);
    EXPECT_EQ(chart.DigitalMin, 10);
    EXPECT_EQ(chart.DigitalMax, 4000);
    EXPECT_EQ(chart.DiagramModel, 2);
    EXPECT_EQ(chart.LineColor, 0xFF8800u);
    // Visible, Height, Rate and DataMode are not loaded into a Chart, so they are read from the
    // row itself.
    ASSERT_EQ(exec("select [Visible], [Height], Rate, DataMode from tDiagram where [Type]=1 and Code=1 and CodePos=1"),
              1);
    EXPECT_FALSE(q.FieldByName("Visible").AsBoolean());
    EXPECT_EQ(q.FieldByName("Height").AsInteger(), 140);
    EXPECT_EQ(q.FieldByName("Rate").AsInteger(), 10);
    EXPECT_EQ(q.FieldByName("DataMode").AsInteger(), 2);
    // Only that row changed.
    std::string after;
    ASSERT_GT(others(), 0);
    for (q.First(); !q.Eof(); q.Next()) after += q.FieldByName("Name").AsString() + ";";
    EXPECT_EQ(after, before);
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(DiagramLoader, SavingChangesNothingUnlessExactlyTheOneRowTakesIt) {
    // Summarises the Flow row through the loader, so each refused save can be checked to leave it
    // unchanged.
    const auto flow = [&] {
        Chart chart(host);
        LoadDiagramDefinition(dm, kRealtimeDiagrams, 1, 1, chart);
        return chart.Name + "|" + std::to_string(chart.MaxY) + "|" + chart.Units;
    };
    const std::string before = flow();
    // No row of the name, and the name of the right type only.
    EXPECT_EQ(storage::SaveDiagramDefinition(dm, kRealtimeDiagrams, "Nothing", editedFlow()), Status::MissingFile);
    EXPECT_EQ(storage::SaveDiagramDefinition(dm, kLogDiagrams, "Flow", editedFlow()), Status::MissingFile);
    EXPECT_EQ(flow(), before);
    // Two rows of the name.
    ASSERT_EQ(exec("insert into tDiagram ([Type], [Name], Code, CodePos) values (1, 'Flow', 77, 0)"), 1);
    // Two rows of the name also give MissingFile, and neither row changes.
    EXPECT_EQ(storage::SaveDiagramDefinition(dm, kRealtimeDiagrams, "Flow", editedFlow()), Status::MissingFile);
    EXPECT_EQ(flow(), before);
    EXPECT_EQ(exec("select * from tDiagram where [Name]='Flow' and [Type]=1"), 2);
    ASSERT_EQ(exec("delete from tDiagram where Code=77"), 1);
    // The database refuses the write: its error box, and the row as it was.
    ASSERT_EQ(sqlite3_exec(dm.conn.handle(),
                           "create trigger refuse before update on tDiagram begin select raise(abort, 'refused'); end",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The failed write gives Failed, leaves the row and no open transaction, and shows an error
    // box through the presenter.
    EXPECT_EQ(storage::SaveDiagramDefinition(dm, kRealtimeDiagrams, "Flow", editedFlow()), Status::Failed);
    EXPECT_EQ(flow(), before);
    EXPECT_FALSE(dm.conn.inTransaction());
    EXPECT_FALSE(presenter.boxes.empty());
}

TEST_F(DiagramLoader, SavingToAnUnreachableDatabaseFails) {
    storage::Databases missing;
    missing.MasterDBPath = folder + "/nothing/DBQorvel.mdb";
    // Saving to a database that cannot be opened fails the same way as loading from it.
    EXPECT_EQ(storage::SaveDiagramDefinition(missing, kRealtimeDiagrams, "Flow", editedFlow()), Status::Failed);
}

}  // namespace
}  // namespace somnexa::charts
