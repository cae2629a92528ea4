/*
 * Builds the chart page of the options window and moves chart definitions between storage and its
 * editors. fillList fills the fixed drop-downs and the list of realtime and log definitions, each
 * listed item labelled with a translated kind, the separator and the definition's name;
 * chosenDefinition splits the chosen label back into a storage type and a name. cobListChange
 * reloads the definitions of that type and copies the one with the matching name into the editors.
 * On the options window's save message, WMOptionSave checks the ranges, writes every editor back
 * under the old name and rebuilds the list. The diagram data and data loading groups are hidden
 * but are loaded, checked and saved like the visible editors.
 */
#include "gui/chart_settings/chart_settings_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <limits>
#include <vector>

#include "charts/diagram_definition.h"
#include "records/fixed_text.h"
#include "gui/base/window_messages.h"

namespace somnexa::gui {
namespace {

// The page's starting size, applied by the constructor after the layout is built.
constexpr int kPageHeight = 370;
constexpr int kPageWidth = 540;
// chosenDefinition cuts a label at the first occurrence of this text, so everything after it is
// the name: "Log data - A - B" gives the name "A - B".
const QString kItemSeparator = QStringLiteral(" - ");

// The list pictures: a waveform for realtime charts, a trend with bars for log charts.
QIcon listIcon(bool realtime) {
    // The icons are painted at run time on a transparent 16 by 16 pixmap, so they need no picture
    // resource.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (realtime) {
        painter.setPen(QPen(QColor(0x00, 0x46, 0xB4), 1.6));
        QPainterPath path(QPointF(1, 8));
        path.cubicTo(4, 1, 5, 1, 8, 8);
        path.cubicTo(11, 15, 12, 15, 15, 8);
        painter.drawPath(path);
    } else {
        painter.fillRect(2, 9, 3, 6, QColor(0xDC, 0x1E, 0x1E));
        painter.fillRect(7, 5, 3, 10, QColor(0xE6, 0x78, 0x00));
        painter.fillRect(12, 2, 3, 13, QColor(0x8C, 0x3C, 0xAA));
    }
    return QIcon(picture);
}

// QSpinBox clamps any value set outside [minimum, maximum], so these limits also bound what a
// loaded definition can show and save back.
QSpinBox* spin(QWidget* parent, const char* name, int minimum, int maximum) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    box->setMinimumWidth(90);
    return box;
}

// An editor for a text of the given width in characters: the page reloads
// what it saved through the channel loader, which keeps no more than that.
QLineEdit* line(QWidget* parent, const char* name, int characters) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // setMaxLength also cuts text set programmatically, so a stored text longer than the limit is
    // shown, and saved back, shortened.
    edit->setMaxLength(characters);
    edit->setMinimumWidth(220);
    return edit;
}

QLabel* caption(QWidget* parent, const char* text) { return new QLabel(QString::fromUtf8(text), parent); }

QGroupBox* group(QWidget* parent, const char* title, const char* name) {
    auto* box = new QGroupBox(QString::fromUtf8(title), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Column 3 takes the spare width, so the editors keep their own width and stay to the left; a
// group whose widgets reach further moves the stretch itself.
QGridLayout* grid(QGroupBox* box) {
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(14, 16, 14, 10);
    layout->setHorizontalSpacing(10);
    layout->setVerticalSpacing(6);
    layout->setColumnStretch(3, 1);
    return layout;
}

}  // namespace

ChartSettingsPage::ChartSettingsPage(gui::AppContext& context, QWidget* parent)
    : TranslatedWindow(context, QStringLiteral("frmOptDiagram"), parent) {
    // The physical and AD limits accept any int, so a loaded value is never clamped by the spin
    // box before it is saved back.
    constexpr int kIntMin = std::numeric_limits<int>::min();
    constexpr int kIntMax = std::numeric_limits<int>::max();
    cobList = new QComboBox(this);
    cobList->setObjectName(QStringLiteral("cobList"));
    cobList->setMinimumWidth(300);
    // activated fires only on a user's choice, not on setCurrentIndex, so FormShow and
    // WMOptionSave call cobListChange themselves after choosing an item in code.
    connect(cobList, &QComboBox::activated, this, [this](int) { cobListChange(); });

    QGroupBox* basic = group(this, "Basic information", "grpBasic");
    edtName = line(basic, "edtName", storage::kDiagramNameChars);
    edtChannleName = line(basic, "edtChannleName", storage::kDiagramChannleNameChars);
    edtUnits = line(basic, "edtUnits", storage::kDiagramUnitsChars);
    edtTextFormat = line(basic, "edtTextFormat", storage::kDiagramTextFormatChars);
    chkVisible = new QCheckBox(QStringLiteral("Graphic display"), basic);
    chkVisible->setObjectName(QStringLiteral("chkVisible"));
    QGridLayout* b = grid(basic);
    b->addWidget(caption(basic, "Name"), 0, 0);
    b->addWidget(edtName, 0, 1, 1, 2);
    b->addWidget(caption(basic, "Display name"), 1, 0);
    b->addWidget(edtChannleName, 1, 1, 1, 2);
    b->addWidget(caption(basic, "Unit"), 2, 0);
    b->addWidget(edtUnits, 2, 1, 1, 2);
    b->addWidget(caption(basic, "DisplayFormat"), 3, 0);
    b->addWidget(edtTextFormat, 3, 1, 1, 2);
    b->addWidget(chkVisible, 4, 1, 1, 2);

    QGroupBox* diagram = group(this, "Diagram information", "grpDiagram");
    cobLineColor = new LineColorBox(diagram);
    cobLineColor->setObjectName(QStringLiteral("cobLineColor"));
    edtRows = spin(diagram, "edtRows", 0, 255);
    edtHeight = spin(diagram, "edtHeight", 0, 1000);
    QGridLayout* d = grid(diagram);
    // Row 0's colour box spans columns 1 to 4 and row 1 uses columns up to 4, so the stretch moves
    // past them to column 5.
    d->setColumnStretch(3, 0);
    d->setColumnStretch(5, 1);
    d->addWidget(caption(diagram, "Line color"), 0, 0);
    d->addWidget(cobLineColor, 0, 1, 1, 4);
    d->addWidget(caption(diagram, "Rows"), 1, 0);
    d->addWidget(edtRows, 1, 1);
    d->addWidget(caption(diagram, "Height"), 1, 2);
    d->addWidget(edtHeight, 1, 3);
    d->addWidget(caption(diagram, "Pixel"), 1, 4);

    diagramData_ = group(this, "Diagram data", "grpDiagramData");
    edtCols = spin(diagramData_, "edtCols", 0, 255);
    cobDiagramModel = new QComboBox(diagramData_);
    cobDiagramModel->setObjectName(QStringLiteral("cobDiagramModel"));
    edtRate = spin(diagramData_, "edtRate", 0, 255);
    edtMinY = spin(diagramData_, "edtMinY", kIntMin, kIntMax);
    edtMaxY = spin(diagramData_, "edtMaxY", kIntMin, kIntMax);
    edtDigitalMin = spin(diagramData_, "edtDigitalMin", kIntMin, kIntMax);
    edtDigitalMax = spin(diagramData_, "edtDigitalMax", kIntMin, kIntMax);
    QGridLayout* g = grid(diagramData_);
    g->addWidget(caption(diagramData_, "Cols"), 0, 0);
    g->addWidget(edtCols, 0, 1);
    g->addWidget(caption(diagramData_, "Diagram model"), 1, 0);
    g->addWidget(cobDiagramModel, 1, 1, 1, 3);
    g->addWidget(caption(diagramData_, "Data rate"), 2, 0);
    g->addWidget(edtRate, 2, 1);
    g->addWidget(caption(diagramData_, "Hz"), 2, 2);
    g->addWidget(caption(diagramData_, "Physical"), 3, 0);
    g->addWidget(edtMinY, 3, 1);
    g->addWidget(caption(diagramData_, "-"), 3, 2);
    g->addWidget(edtMaxY, 3, 3);
    g->addWidget(caption(diagramData_, "AD"), 4, 0);
    g->addWidget(edtDigitalMin, 4, 1);
    g->addWidget(caption(diagramData_, "-"), 4, 2);
    g->addWidget(edtDigitalMax, 4, 3);

    dataLoading_ = group(this, "Data loading", "grpDataLoading");
    cobDataMode = new QComboBox(dataLoading_);
    cobDataMode->setObjectName(QStringLiteral("cobDataMode"));
    edtCode = spin(dataLoading_, "edtCode", 0, 255);
    // The data location is only 0 or 1.
    edtCodePos = spin(dataLoading_, "edtCodePos", 0, 1);
    QGridLayout* l = grid(dataLoading_);
    l->addWidget(caption(dataLoading_, "Load mode"), 0, 0);
    l->addWidget(cobDataMode, 0, 1, 1, 3);
    l->addWidget(caption(dataLoading_, "Identification code"), 1, 0);
    l->addWidget(edtCode, 1, 1);
    l->addWidget(caption(dataLoading_, "Data location"), 2, 0);
    l->addWidget(edtCodePos, 2, 1);
    // The chart's data source and scales are part of the configuration that
    // comes with the system: loaded and saved, not shown.
    diagramData_->hide();
    dataLoading_->hide();

    // The list and the groups are stacked in rows 0 to 4; row 5 takes the spare height, which
    // keeps them at the top.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(20, 12, 20, 12);
    layout->setVerticalSpacing(8);
    layout->addWidget(cobList, 0, 0);
    layout->addWidget(basic, 1, 0);
    layout->addWidget(diagram, 2, 0);
    layout->addWidget(diagramData_, 3, 0);
    layout->addWidget(dataLoading_, 4, 0);
    layout->setRowStretch(5, 1);

    // The list starts with no item chosen; FormShow picks the first one when the page is shown.
    fillList();
    resize(kPageWidth, kPageHeight);
}

// The order of the model and mode items is part of the stored data: cobListChange selects
// DiagramModel - 1 and WMOptionSave stores index + 1, so model 1 is "Diagram chart".
void ChartSettingsPage::fillList() {
    cobDiagramModel->clear();
    for (const char* kind : {"Diagram chart", "Vertical bar chart", "Rectangular chart", "Column chart"})
        cobDiagramModel->addItem(Translate(QString::fromLatin1(kind)));
    cobDataMode->clear();
    for (const char* mode : {"Get data from file", "Get data from database"})
        cobDataMode->addItem(Translate(QString::fromLatin1(mode)));
    cobList->clear();
    // The same infos and texts are passed to both loads below; only the texts are read here.
    arTChannleInfo infos;
    std::vector<storage::DiagramTexts> texts;
    const QString realtime = Translate(QStringLiteral("Realtime data"));
    if (storage::LoadChannelInfos(context().dm(), storage::kRealtimeDiagrams, false, infos, &texts).count > 0) {
        for (const storage::DiagramTexts& t : texts) {
            const QString name = gui::qs(t.Name);
            // Realtime definitions with a blank or whitespace-only name are left out of the list;
            // log definitions are listed with whatever name they have.
            if (name.trimmed().isEmpty()) continue;
            cobList->addItem(listIcon(true), realtime + kItemSeparator + name);
        }
    }
    const QString log = Translate(QStringLiteral("Log data"));
    if (storage::LoadChannelInfos(context().dm(), storage::kLogDiagrams, false, infos, &texts).count > 0) {
        for (const storage::DiagramTexts& t : texts) cobList->addItem(listIcon(false), log + kItemSeparator + gui::qs(t.Name));
    }
    // No item chosen makes chosenDefinition return false and lets FormShow know it still has to
    // choose one.
    cobList->setCurrentIndex(-1);
}

void ChartSettingsPage::FormShow() {
    // Only a page with nothing chosen is given its first item, so the user's choice survives the
    // page being shown again.
    if (cobList->count() > 0 && cobList->currentIndex() < 0) {
        cobList->setCurrentIndex(0);
        cobListChange();
    }
}

// The kind is compared with the translated "Realtime data" and anything else counts as log.
// Example: "Realtime data - Pulse" has the separator at 13, so the type is kRealtimeDiagrams and
// the name, from position 16, is "Pulse".
bool ChartSettingsPage::chosenDefinition(int& type, std::string& name) const {
    const QString item = cobList->currentText();
    const qsizetype cut = item.indexOf(kItemSeparator);
    // With nothing chosen currentText is empty and the cut is -1, so both tests fail the same way.
    if (cobList->currentIndex() < 0 || cut < 0) return false;
    type = item.left(cut) == Translate(QStringLiteral("Realtime data")) ? storage::kRealtimeDiagrams : storage::kLogDiagrams;
    name = gui::ss(item.mid(cut + kItemSeparator.size()));
    return true;
}

void ChartSettingsPage::cobListChange() {
    int type = 0;
    std::string name;
    if (!chosenDefinition(type, name)) return;
    arTChannleInfo infos;
    std::vector<storage::DiagramTexts> texts;
    // The definitions are read from storage again, so the editors show stored values and unsaved
    // edits of another item are dropped.
    if (storage::LoadChannelInfos(context().dm(), type, false, infos, &texts).count <= 0) return;
    // infos and texts are read as parallel lists; the first definition whose name matches is
    // shown.
    for (std::size_t i = 0; i < infos.size(); ++i) {
        const TChannleInfo& info = infos[i];
        const storage::DiagramTexts& t = texts[i];
        if (t.Name != name) continue;
        edtName->setText(gui::qs(t.Name));
        edtChannleName->setText(gui::qs(t.ChannleName));
        edtUnits->setText(gui::qs(t.Units));
        edtTextFormat->setText(gui::qs(t.TextFormatY));
        chkVisible->setChecked(info.Visible != 0);
        cobLineColor->setColor(static_cast<charts::TColor>(info.LineColor));
        edtRows->setValue(info.Rows);
        edtHeight->setValue(info.Height);
        edtCols->setValue(info.Cols);
        // The model and mode are stored counting from 1. A stored 0 selects index -1, which leaves
        // the box empty, and WMOptionSave then stores -1 + 1 = 0 again.
        cobDiagramModel->setCurrentIndex(info.DiagramModel - 1);
        edtRate->setValue(info.Rate);
        edtMinY->setValue(info.MinY);
        edtMaxY->setValue(info.MaxY);
        edtDigitalMin->setValue(info.DigitalMin);
        edtDigitalMax->setValue(info.DigitalMax);
        cobDataMode->setCurrentIndex(info.DataMode - 1);
        edtCode->setValue(info.Code);
        edtCodePos->setValue(info.CodePos);
        return;
    }
}

// Only the options window's save message is handled here; false leaves every other message to the
// caller.
bool ChartSettingsPage::WindowMessage(int message, std::intptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
    if (message != msg::WM_OPTION_SAVE) return false;
    result = WMOptionSave(wParam, lParam);
    return true;
}

// wParam 0 only checks and nonzero also saves; a nonzero lParam shows the messages to the user.
// The result is 0 when valid or saved, -1 when a range is wrong and -2 when storage fails.
std::intptr_t ChartSettingsPage::WMOptionSave(std::intptr_t wParam, std::intptr_t lParam) {
    int type = 0;
    std::string oldName;
    // With no chart chosen (no definitions at all) there is nothing to check
    // or store, and the other pages must still be able to save.
    if (!chosenDefinition(type, oldName)) return 0;
    // Both the check and the save pass test the ranges, and each upper limit must be strictly
    // greater: MinY 10 with MaxY 10 returns -1. The hidden scale editors are tested too.
    if (edtMaxY->value() <= edtMinY->value() || edtDigitalMax->value() <= edtDigitalMin->value()) {
        if (lParam != 0) ShowInfo("Ranges of parameters in the latter must be greater than the former!");
        return -1;
    }
    if (wParam == 0) return 0;
    // Every editor goes into the settings, the hidden ones included.
    storage::DiagramSettings settings;
    settings.Name = gui::ss(edtName->text());
    settings.ChannleName = gui::ss(edtChannleName->text());
    settings.Units = gui::ss(edtUnits->text());
    settings.TextFormatY = gui::ss(edtTextFormat->text());
    settings.Visible = chkVisible->isChecked();
    settings.Height = edtHeight->value();
    settings.Rows = edtRows->value();
    settings.Cols = edtCols->value();
    settings.LineColor = cobLineColor->color();
    settings.DiagramModel = cobDiagramModel->currentIndex() + 1;
    settings.Rate = edtRate->value();
    settings.MinY = edtMinY->value();
    settings.MaxY = edtMaxY->value();
    settings.DigitalMin = edtDigitalMin->value();
    settings.DigitalMax = edtDigitalMax->value();
    settings.DataMode = cobDataMode->currentIndex() + 1;
    settings.Code = edtCode->value();
    settings.CodePos = edtCodePos->value();
    // oldName, taken from the list label, names the stored definition to write; settings.Name
    // carries the name as edited.
    if (storage::SaveDiagramDefinition(context().dm(), type, oldName, settings) != Status::Ok) return -2;
    if (lParam != 0) ShowInfo("System settings saved successfully!");
    // The list is made again (names may have changed); the same place stays chosen.
    const int position = cobList->currentIndex();
    fillList();
    FormShow();
    if (position >= 0 && position < cobList->count()) {
        cobList->setCurrentIndex(position);
        cobListChange();
    }
    return 0;
}

void ChartSettingsPage::wheelEvent(QWheelEvent* event) {
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* box = qobject_cast<QScrollArea*>(w)) {
            // The nearest enclosing scroll area scrolls by one single step per wheel event,
            // whatever the size of the wheel turn.
            QScrollBar* bar = box->verticalScrollBar();
            // Towards the user (negative angle) scrolls down.
            bar->setValue(bar->value() + (event->angleDelta().y() < 0 ? bar->singleStep() : -bar->singleStep()));
            event->accept();
            return;
        }
    }
    // Without an enclosing scroll area the base class handles the wheel.
    TranslatedWindow::wheelEvent(event);
}

void registerDiagramOptionPage(gui::AppContext& context) {
    // Slot 2 of optionPages holds a factory that builds the page with the owner the options window
    // passes in as its parent.
    context.optionPages[2] = [](gui::AppContext& c, QWidget* owner) -> gui::TranslatedWindow* {
        return new ChartSettingsPage(c, owner);
    };
}

}  // namespace somnexa::gui
