// The chart settings page: list, editors, check and save.

#include "gui/chart_settings/chart_settings_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <filesystem>
#include <memory>
#include <stdlib.h>

#include "gui/base/window_message.h"
#include "gui_app.h"
#include "storage/database_builder.h"
#include "testing/recording_presenter.h"

namespace somnexa::charts {
namespace {

[[maybe_unused]] testing::Environment* const kQtApp =
    testing::AddGlobalTestEnvironment(new test::QtAppEnvironment<QApplication>);

// Fixture: each test gets its own temporary folder holding a fresh master database, an AppContext
// connected to it, and at most one page under test, which the tests build only after changing the
// rows they need.
class OptDiagram : public testing::Test {
protected:
    // mkdtemp fills in the trailing XXXXXX of the pattern in place, so the writable buffer
    // pattern.data() is passed and the finished name is copied to folder afterwards; each ASSERT
    // ends the test at once if the folder or the database cannot be made.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "somnexa_optdiagram_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::string error;
        // The new master database comes with its stock chart rows (Pressure, Flow and the log
        // charts), which every expectation below is written against.
        ASSERT_TRUE(storage::createDatabase(folder + "/DBQorvel.mdb", storage::DatabaseKind::Master, error)) << error;
        // The context reports through the recording presenter, so message boxes are collected in
        // presenter.boxes instead of being shown, and the tests count and read them.
        context = std::make_unique<gui::AppContext>(QString::fromStdString(folder), &presenter);
        context->LanguageCode = 3;
        context->dm().MasterDBPath = folder + "/DBQorvel.mdb";
        // The page reads its rows from this connection when it is built, so the connection must be
        // up before open() is called.
        ASSERT_TRUE(context->dm().ConnectDatabase(storage::kMasterConnection));
    }
    // The page is released before the context because it was built from *context; the folder is
    // removed last, after everything that uses the database is gone.
    void TearDown() override {
        page.reset();
        context.reset();
        std::filesystem::remove_all(folder);
    }

    // Any earlier page is replaced, so the new one loads the rows as the test has just changed
    // them; showing it makes isVisible() report the page's own choice for each editor, which is
    // false for every widget that was never shown.
    gui::ChartSettingsPage& open() {
        page = std::make_unique<gui::ChartSettingsPage>(*context);
        page->show();
        return *page;
    }
    // The result of ExecSQL is used as a row count: one for a matched update, the number of rows
    // for a select; the selected rows stay in q for FieldByName.
    int exec(const std::string& sql) { return context->dm().ExecSQL(q, sql, storage::kMasterConnection, true); }
    // Joins every field of the matched row as name=value; so that a whole row can be compared
    // before and after a save; when not exactly one row matches, the count is returned instead, so
    // a wrong count also fails the comparison.
    std::string rowText(const std::string& where) {
        exec("select * from tDiagram where " + where);
        std::string text;
        for (int i = 0; i < q.FieldCount(); ++i) text += q.FieldName(i) + "=" + q.Fields(i).AsString() + ";";
        return q.RecordCount() == 1 ? text : "rows: " + std::to_string(q.RecordCount());
    }
    // Sends the save message straight to the page and returns its result; as the tests use it, a
    // non-zero wParam writes and a non-zero lParam lets the page show message boxes, and 0 means
    // accepted, -1 a refused range and -2 a refused write.
    std::intptr_t save(int wParam, int lParam) {
        return gui::SendMessage(page.get(), msg::WM_OPTION_SAVE, wParam, lParam);
    }
    // The entries of the chart list in their shown order.
    std::vector<std::string> items() const {
        std::vector<std::string> out;
        for (int i = 0; i < page->cobList->count(); ++i) out.push_back(page->cobList->itemText(i).toStdString());
        return out;
    }

    std::string folder;
    storage::RecordingPresenter presenter;
    std::unique_ptr<gui::AppContext> context;
    std::unique_ptr<gui::ChartSettingsPage> page;
    // Shared by exec and rowText, so each call replaces the rows read by the one before.
    storage::Query q;
};

TEST_F(OptDiagram, ListsRealtimeThenLogChartsAndShowsTheFirst) {
    // Marking one log chart as a system row must keep it out of the list: the nine entries below
    // are all the page may show.
    ASSERT_EQ(exec("update tDiagram set IsSYS=-1 where [Type]=2 and Code=11"), 1);
    gui::ChartSettingsPage& p = open();
    // Realtime charts come first, then log charts, each entry prefixed with the text of its kind.
    EXPECT_EQ(items(), (std::vector<std::string>{"Realtime data - Pressure", "Realtime data - Flow",
                                                 "Log data - Press trend", "Log data - Leak", "Log data - Apnea",
                                                 "Log data - Hypopnea", "Log data - Snore", "Log data - Flow limit",
                                                 "Log data - RERA"}));
    EXPECT_EQ(p.cobList->currentIndex(), 0);
    EXPECT_EQ(p.edtName->text(), "Pressure");
    EXPECT_EQ(p.edtChannleName->text(), "Pressure|(cmH2O)");
    EXPECT_EQ(p.edtUnits->text(), "cmH2O");
    EXPECT_EQ(p.edtTextFormat->text(), "0.0");
    EXPECT_TRUE(p.chkVisible->isChecked());
    EXPECT_EQ(p.cobLineColor->color(), 0xB44600u);
    EXPECT_EQ(p.edtRows->value(), 4);
    EXPECT_EQ(p.edtHeight->value(), 160);
    EXPECT_EQ(p.edtCols->value(), 60);
    EXPECT_EQ(p.cobDiagramModel->currentIndex(), 0);
    EXPECT_EQ(p.edtRate->value(), 25);
    EXPECT_EQ(p.edtMaxY->value(), 40);
    EXPECT_EQ(p.edtDigitalMax->value(), 4095);
    EXPECT_EQ(p.cobDataMode->currentIndex(), 0);
    EXPECT_EQ(p.edtCode->value(), 1);
    // The column editor is hidden for this chart although it holds the loaded 60, which the save
    // test expects to be written back unchanged.
    EXPECT_FALSE(p.edtCols->isVisible());
    EXPECT_EQ(p.height(), 370);
    // The test calls the change handler itself after moving the index; index 4 is the fifth entry,
    // Log data - Apnea.
    p.cobList->setCurrentIndex(4);
    p.cobListChange();
    EXPECT_EQ(p.edtName->text(), "Apnea");
    EXPECT_EQ(p.cobDiagramModel->currentIndex(), 2);
    EXPECT_EQ(p.cobDataMode->currentIndex(), 1);
    EXPECT_EQ(p.edtCode->value(), 9);
}

TEST_F(OptDiagram, RefusesRangesThatDoNotGrow) {
    gui::ChartSettingsPage& p = open();
    const std::string before = rowText("[Type]=1 and Code=1 and CodePos=0");
    struct Case {
        int minY, maxY, dmin, dmax;
    };
    // Each case puts a maximum at or below its minimum, for Y (10/10, 20/10) or for the raw range
    // (7/7, 9/8): equal values are refused too, so each maximum must be strictly greater.
    for (const Case& c : {Case{10, 10, 0, 4095}, Case{20, 10, 0, 4095}, Case{0, 40, 7, 7}, Case{0, 40, 9, 8}}) {
        p.edtMinY->setValue(c.minY);
        p.edtMaxY->setValue(c.maxY);
        p.edtDigitalMin->setValue(c.dmin);
        p.edtDigitalMax->setValue(c.dmax);
        // Cleared per case, so the count below covers only this case's messages.
        presenter.boxes.clear();
        EXPECT_EQ(save(0, 1), -1);
        ASSERT_EQ(presenter.boxes.size(), 1u);
        EXPECT_EQ(presenter.boxes[0].text, "Ranges of parameters in the latter must be greater than the former!");
        // The write is refused with the same -1 before anything is stored, and with lParam 0 no
        // second box is added.
        EXPECT_EQ(save(1, 0), -1);  // quietly
        EXPECT_EQ(presenter.boxes.size(), 1u);
    }
    // After all eight refused saves the shown row is exactly as it was.
    EXPECT_EQ(rowText("[Type]=1 and Code=1 and CodePos=0"), before);
}

TEST_F(OptDiagram, SaveChangesExactlyTheShownRowAndKeepsTheHiddenValues) {
    gui::ChartSettingsPage& p = open();
    const std::string flowBefore = rowText("[Type]=1 and CodePos=1");
    // A passing check shows no box either: the only box counted later is the success message of
    // the real save.
    EXPECT_EQ(save(0, 1), 0);  // check only: nothing written
    // Rows is still 4 in the database, so the check wrote nothing.
    EXPECT_EQ(rowText("[Type]=1 and CodePos=0").find("Rows=4;") != std::string::npos, true);
    p.edtChannleName->setText("Mask pressure|(cmH2O)");
    p.edtUnits->setText("hPa");
    p.edtTextFormat->setText("0.00");
    p.chkVisible->setChecked(false);
    // Unlike the ranges, a row count of zero is accepted.
    p.edtRows->setValue(0);  // 0 rows may be saved
    p.edtHeight->setValue(200);
    p.cobLineColor->setColor(0x123456);
    EXPECT_EQ(save(1, 1), 0);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].text, "System settings saved successfully!");
    exec("select * from tDiagram where [Type]=1 and CodePos=0");
    EXPECT_EQ(q.FieldByName("ChannleName").AsString(), "Mask pressure|(cmH2O)");
    EXPECT_EQ(q.FieldByName("Units").AsString(), "hPa");
    EXPECT_EQ(q.FieldByName("TextFormatY").AsString(), "0.00");
    EXPECT_EQ(q.FieldByName("Visible").AsInteger(), 0);
    EXPECT_EQ(q.FieldByName("Rows").AsInteger(), 0);
    EXPECT_EQ(q.FieldByName("Height").AsInteger(), 200);
    EXPECT_EQ(q.FieldByName("LineColor").AsInteger(), 0x123456);
    // The hidden editors wrote back what they loaded.
    EXPECT_EQ(q.FieldByName("Cols").AsInteger(), 60);
    // The loaded model showed as combo index 0 yet is stored as 1, so the combo index and the
    // stored value differ by one; DataMode below is stored as 1 for index 0 in the same way.
    EXPECT_EQ(q.FieldByName("DiagramModel").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("Rate").AsInteger(), 25);
    EXPECT_EQ(q.FieldByName("MinY").AsInteger(), 0);
    EXPECT_EQ(q.FieldByName("MaxY").AsInteger(), 40);
    EXPECT_EQ(q.FieldByName("DigitalMax").AsInteger(), 4095);
    EXPECT_EQ(q.FieldByName("DataMode").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("Code").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("CodePos").AsInteger(), 0);
    // The Flow row is compared field by field, so the save touched only the shown row.
    EXPECT_EQ(rowText("[Type]=1 and CodePos=1"), flowBefore);
}

TEST_F(OptDiagram, RenameKeepsTheListPosition) {
    gui::ChartSettingsPage& p = open();
    // Index 3 is Log data - Leak, whose code is 17.
    p.cobList->setCurrentIndex(3);
    p.cobListChange();
    ASSERT_EQ(p.edtName->text(), "Leak");
    p.edtName->setText("Mask leak");
    EXPECT_EQ(save(1, 0), 0);
    EXPECT_TRUE(presenter.boxes.empty());
    EXPECT_EQ(p.cobList->currentIndex(), 3);
    // The entry is renamed in place rather than rebuilt at another position, and the selection
    // stays on it.
    EXPECT_EQ(p.cobList->currentText(), "Log data - Mask leak");
    EXPECT_EQ(p.edtName->text(), "Mask leak");
    EXPECT_EQ(p.edtCode->value(), 17);
}

TEST_F(OptDiagram, NameLongerThanTwentyCharactersIsListedCutAndCannotBeSaved) {
    // The stored name is 25 characters, longer than the 20 the page keeps.
    ASSERT_EQ(exec("update tDiagram set [Name]='Pressure at the mask side' where [Type]=1 and CodePos=0"), 1);
    gui::ChartSettingsPage& p = open();
    EXPECT_EQ(p.cobList->itemText(0), "Realtime data - Pressure at the mask");
    EXPECT_EQ(p.edtName->text(), "Pressure at the mask");
    const std::string before = rowText("[Type]=1 and CodePos=0");
    // The check alone passes, but the write returns -2: the shown name, cut to 20 characters, no
    // longer matches the uncut name stored in the row, and the row is left as it was.
    EXPECT_EQ(save(0, 1), 0);
    EXPECT_EQ(save(1, 0), -2);
    EXPECT_EQ(rowText("[Type]=1 and CodePos=0"), before);
}

// A Chinese chart name of more than six characters (over 20 bytes) is
// listed whole, shown whole and saved like any other.
TEST_F(OptDiagram, ChineseNamesAreListedWholeAndSaved) {
    // Seven characters take 21 bytes in UTF-8: more than 20 bytes but within 20 characters, so the
    // page must count characters, not bytes.
    const std::string name = "实时压力波形图";  // 7 characters, 21 bytes
    const std::string units = "厘米水柱压力单位显示";
    ASSERT_EQ(exec("update tDiagram set [Name]=" + storage::QuotedStr(name) + ", Units=" + storage::QuotedStr(units) +
                   " where [Type]=1 and CodePos=0"),
              1);
    gui::ChartSettingsPage& p = open();
    EXPECT_EQ(p.cobList->itemText(0).toStdString(), "Realtime data - " + name);
    EXPECT_EQ(p.edtName->text().toStdString(), name);
    EXPECT_EQ(p.edtUnits->text().toStdString(), units);
    // Exactly 20 characters, the most the name editor takes.
    const std::string renamed = "病人面罩压力趋势波形图表显示一二三四五六";  // 20 characters
    p.edtName->setText(QString::fromStdString(renamed));
    p.edtRows->setValue(7);
    EXPECT_EQ(save(1, 0), 0);
    exec("select * from tDiagram where [Type]=1 and CodePos=0");
    EXPECT_EQ(q.FieldByName("Name").AsString(), renamed);
    EXPECT_EQ(q.FieldByName("Rows").AsInteger(), 7);
    EXPECT_EQ(p.cobList->itemText(0).toStdString(), "Realtime data - " + renamed);
    // Saved again as shown: the row stays whole.
    EXPECT_EQ(save(1, 0), 0);
    exec("select * from tDiagram where [Type]=1 and CodePos=0");
    EXPECT_EQ(q.FieldByName("Name").AsString(), renamed);
    EXPECT_EQ(q.FieldByName("Units").AsString(), units);
}

// The editors take no more than the page can load again, so what is saved
// is what is shown, and a second save changes nothing.
TEST_F(OptDiagram, EditorsTakeNoMoreThanTheLoaderKeeps) {
    gui::ChartSettingsPage& p = open();
    // Each limit matches what the loader keeps, so a saved text is never longer than what the next
    // load shows.
    EXPECT_EQ(p.edtName->maxLength(), 20);
    EXPECT_EQ(p.edtChannleName->maxLength(), 50);
    EXPECT_EQ(p.edtUnits->maxLength(), 20);
    EXPECT_EQ(p.edtTextFormat->maxLength(), 20);
    const QString longText = QStringLiteral("A unit text far longer than twenty");
    // The line edit cuts the text to its 20-character maximum, "A unit text far long", and that
    // cut text is what gets saved.
    p.edtName->setText(longText);
    p.edtUnits->setText(longText);
    p.edtTextFormat->setText(QStringLiteral("0.000000000000000000000000"));
    ASSERT_EQ(save(1, 0), 0);
    exec("select * from tDiagram where [Type]=1 and CodePos=0");
    const std::string name = q.FieldByName("Name").AsString();
    const std::string units = q.FieldByName("Units").AsString();
    const std::string format = q.FieldByName("TextFormatY").AsString();
    EXPECT_EQ(name, "A unit text far long");
    EXPECT_EQ(p.edtName->text().toStdString(), name);
    EXPECT_EQ(p.edtUnits->text().toStdString(), units);
    EXPECT_EQ(p.edtTextFormat->text().toStdString(), format);
    // A second save of what is shown must store the same three texts again.
    ASSERT_EQ(save(1, 0), 0);
    exec("select * from tDiagram where [Type]=1 and CodePos=0");
    EXPECT_EQ(q.FieldByName("Name").AsString(), name);
    EXPECT_EQ(q.FieldByName("Units").AsString(), units);
    EXPECT_EQ(q.FieldByName("TextFormatY").AsString(), format);
}

TEST_F(OptDiagram, TwoChartsOfOneNameAreRefusedAndLeftAsTheyWere) {
    // Both realtime rows are now named Flow.
    ASSERT_EQ(exec("update tDiagram set [Name]='Flow' where [Type]=1 and CodePos=0"), 1);
    gui::ChartSettingsPage& p = open();
    // The page shows the first of the two rows, Pressure's channel.
    EXPECT_EQ(p.edtChannleName->text(), "Pressure|(cmH2O)");  // the first of the two
    p.edtRows->setValue(9);
    const std::string first = rowText("[Type]=1 and CodePos=0");
    const std::string second = rowText("[Type]=1 and CodePos=1");
    // With two rows of the shown name the write is refused with -2, and neither row takes the
    // edited row count.
    EXPECT_EQ(save(1, 0), -2);
    EXPECT_EQ(rowText("[Type]=1 and CodePos=0"), first);
    EXPECT_EQ(rowText("[Type]=1 and CodePos=1"), second);
}

TEST_F(OptDiagram, WithoutChartsThereIsNothingToRefuse) {
    // Removes every realtime and log chart, leaving the list empty.
    ASSERT_GT(exec("delete from tDiagram where [Type] in (1, 2)"), 0);
    gui::ChartSettingsPage& p = open();
    EXPECT_EQ(p.cobList->count(), 0);
    // With no chart shown, neither the check nor the write has anything to refuse, and no box
    // appears.
    EXPECT_EQ(save(0, 1), 0);
    EXPECT_EQ(save(1, 0), 0);
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(OptDiagram, WheelScrollsTheHostingBoxOneLine) {
    QScrollArea box;
    box.resize(560, 200);
    page = std::make_unique<gui::ChartSettingsPage>(*context);
    // The scroll area takes ownership of the page, so page is emptied by release() and its reset
    // in TearDown does nothing.
    box.setWidget(page.release());
    auto* p = static_cast<gui::ChartSettingsPage*>(box.widget());
    box.show();
    QScrollBar* bar = box.verticalScrollBar();
    // The 200-pixel-high box is smaller than the page, so there is room to scroll.
    ASSERT_GT(bar->maximum(), 0);
    bar->setSingleStep(20);
    const QPointF at(10, 10);
    // An angle delta of -120 is one wheel notch towards the user; the event goes to the page, not
    // to the scroll area, so the page must pass it on to the scroll bar as one single step of 20.
    QWheelEvent towards(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(p, &towards);
    EXPECT_EQ(bar->value(), 20);
    QWheelEvent away(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // One notch the other way moves back to the top.
    QApplication::sendEvent(p, &away);
    EXPECT_EQ(bar->value(), 0);
}

}  // namespace
}  // namespace somnexa::charts
