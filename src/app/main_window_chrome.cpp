// The main window's chrome: header, menu bar, side panels, footer, window
// buttons and their layout at every size.

#include <QFrame>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWindow>

#include "app/main_window.h"
#include "gui/base/skin_button.h"
#include "gui/base/skin_strip.h"
#include "storage/shared_routines.h"

#include <QApplication>

namespace somnexa::app {

namespace {

// Builds a label with an object name that the window's style sheet selects by, and with a
// translucent background so the skin strip behind it shows through.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

}  // namespace

void MainWindow::buildChrome() {
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_StyledBackground, true);
    // Each rule matches a widget by an object name set below, so renaming that widget drops its
    // styling.
    setStyleSheet(QStringLiteral(
        "#frmMain { background: #eef3f8; }"
        "#lblTitle { color: white; font-size: 22px; font-weight: 600; }"
        "#lblMenuName { color: white; font-size: 15px; font-weight: bold; }"
        "#frmPatient, #frmVersion { background: rgba(255,255,255,0.78); border: 1px solid #b8cadc;"
        "  border-radius: 4px; }"
        "#lblPatient, #lblVersionAll, #lblVersion { color: #26425e; font-size: 13px; }"
        "#lblVersion { font-weight: 600; }"));

    pnlHead_ = new QWidget(this);
    pnlHead_->setObjectName(QStringLiteral("pnlHead"));
    pnlHead_->setAttribute(Qt::WA_OpaquePaintEvent);
    head_ = new gui::SkinStrip(pnlHead_);
    head_->setPieces(skin_.HeadLeft, skin_.HeadMiddle, skin_.HeadRight);
    head_->installEventFilter(this);  // dragging the window by its header

    imgLogo_ = makeLabel(pnlHead_, QStringLiteral("imgLogo"));
    imgLogo_->setPixmap(skin_.Login);
    imgLogo_->resize(skin_.Login.size());
    // Centres the logo on the header's height, then lifts it 4 pixels: with a 110-pixel header and
    // a 60-pixel logo it lands at y = 25 - 4 = 21.
    imgLogo_->move(18, (skin_.HeadLeft.height() - skin_.Login.height()) / 2 - 4);
    imgLogo_->setAttribute(Qt::WA_TransparentForMouseEvents);

    lblTitle_ = makeLabel(pnlHead_, QStringLiteral("lblTitle"));
    lblTitle_->move(190, 18);
    lblTitle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblVersionHead_ = makeLabel(pnlHead_, QStringLiteral("lblVersionHead"));

    menuBar_ = new gui::SkinStrip(pnlHead_);
    menuBar_->setObjectName(QStringLiteral("pnlMenu"));
    // The menu bar starts with zero middle pieces and only widens as AddMenuItem adds items, so
    // items can be added only after this point.
    menuBar_->setPieces(skin_.MenuLeft, skin_.MenuMiddle, skin_.MenuRight, 0);
    menuBar_->setGeometry(180, 70, menuBar_->stripWidth(0), skin_.MenuMiddle.height());
    marker_ = new gui::SkinStrip(pnlHead_);
    marker_->setObjectName(QStringLiteral("pnlSelect"));
    marker_->move(menuBar_->x(), menuBar_->y() + 1);
    marker_->setAttribute(Qt::WA_TransparentForMouseEvents);  // slides under the mouse without taking it
    marker_->hide();

    auto makeButton = [this](const QString& name, const QString& hint, const QPixmap& normal, const QPixmap& hot) {
        auto* button = new gui::SkinButton(pnlHead_);
        button->setObjectName(name);
        button->setToolTip(hint);
        button->setPictures(normal, hot);
        return button;
    };
    btnHelp_ = makeButton(QStringLiteral("btnHelp"), QStringLiteral("Help"), skin_.Question, skin_.Question1);
    btnMin_ = makeButton(QStringLiteral("btnMin"), QStringLiteral("Minimize"), skin_.min1, skin_.min);
    btnMax_ = makeButton(QStringLiteral("btnMax"), QStringLiteral("Maximize"), skin_.Max1, skin_.Max);
    btnClose_ = makeButton(QStringLiteral("btnClose"), QStringLiteral("Close"), skin_.Close1, skin_.Close);
    connect(btnHelp_, &QAbstractButton::clicked, this, [this] { btnHelpClick(); });
    connect(btnMin_, &QAbstractButton::clicked, this, [this] { btnMinClick(); });
    connect(btnMax_, &QAbstractButton::clicked, this, [this] { btnMaxClick(); });
    connect(btnClose_, &QAbstractButton::clicked, this, [this] { btnCloseClick(); });

    pnlLeft_ = new gui::SkinStrip(this);
    pnlLeft_->setVerticalPiece(skin_.Left);
    pnlRight_ = new gui::SkinStrip(this);
    pnlRight_->setVerticalPiece(skin_.Right);
    pnlClient_ = new QWidget(this);
    pnlClient_->setObjectName(QStringLiteral("pnlClient"));

    pnlFooter_ = new gui::SkinStrip(this);
    pnlFooter_->setPieces(skin_.FooterLeft, skin_.FooterMiddle, skin_.FooterRight);
    frmOuter_ = new QFrame(pnlFooter_);
    frmPatient_ = new QFrame(frmOuter_);
    frmPatient_->setObjectName(QStringLiteral("frmPatient"));
    frmVersion_ = new QFrame(frmOuter_);
    frmVersion_->setObjectName(QStringLiteral("frmVersion"));
    lblPatient_ = makeLabel(frmOuter_, QStringLiteral("lblPatient"), QStringLiteral("Selected Patient: No Selected"));
    lblVersionAll_ = makeLabel(frmOuter_, QStringLiteral("lblVersionAll"), QStringLiteral("Version All:"));
    const QString exe = QCoreApplication::applicationFilePath();
    lblVersion_ = makeLabel(frmOuter_, QStringLiteral("lblVersion"),
                            QString::fromStdString(storage::VersionText(exe.toStdString(), true)));
    resize(kMinimumWidth, kMinimumHeight);
}

// Appends one caption to the menu bar. The bar grows by enough middle pieces to hold the caption
// plus 30 pixels. The caption is right-aligned 15 pixels inside the new end of the bar. Items must
// come in order, because each one's place depends on the menuPieces_ total left by the items
// before it.
void MainWindow::AddMenuItem(const QString& caption, int index) {
    auto* label = makeLabel(pnlHead_, QStringLiteral("lblMenuName"), caption);
    label->adjustSize();
    const int middle = std::max(1, skin_.MenuMiddle.width());
    // Integer division rounds down, and the max(1, ...) above keeps an empty middle piece from
    // dividing by zero. A 62-pixel caption with 9-pixel pieces gets (62 + 30) / 9 = 10 pieces,
    // which is 90 pixels.
    const int pieces = (label->width() + 30) / middle;
    if (index > 0) menuPieces_ += 3;  // spacing before every item but the first
    menuPieces_ += pieces;
    // Continuing that example with the bar at x 180 and a 12-pixel left piece, the first item's
    // run ends at 180 + 12 + 90 = 282, and its caption is placed at 282 - 15 - 62 = 205.
    const int runEnd = menuBar_->x() + skin_.MenuLeft.width() + menuPieces_ * middle;
    menuBar_->setPieces(skin_.MenuLeft, skin_.MenuMiddle, skin_.MenuRight, menuPieces_);
    menuBar_->resize(menuBar_->stripWidth(menuPieces_), menuBar_->height());
    label->move(runEnd - 15 - label->width(), menuBar_->y() + (menuBar_->height() - label->height()) / 2);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->show();
    // The caption lets mouse events through, so this area takes the clicks instead. It spans the
    // caption's width and the bar's full height, and is built with index and a callback into
    // SelectItem.
    auto* area = new gui::ClickArea(index, [this](int tag) { SelectItem(tag); }, pnlHead_);
    area->setGeometry(label->x(), menuBar_->y(), label->width(), menuBar_->height());
    area->show();
    menuLabels_.push_back(label);
    menuAreas_.push_back(area);
}

// A size below the minimum is corrected rather than laid out. The enlarged size brings its own
// resize event, and that event runs layoutChrome.
void MainWindow::resizeEvent(QResizeEvent* event) {
    gui::TranslatedWindow::resizeEvent(event);
    if (width() < kMinimumWidth || height() < kMinimumHeight) {
        resize(std::max(width(), kMinimumWidth), std::max(height(), kMinimumHeight));
        return;
    }
    layoutChrome();
}

// Places the header, side panels, client area and footer from the skin's piece sizes. The client
// area is what remains between the two side strips, under the header and above the footer.
void MainWindow::layoutChrome() {
    // Resize events can arrive before buildChrome has created the widgets, so layout waits until
    // the header exists.
    if (pnlHead_ == nullptr) return;
    const int w = width();
    const int h = height();
    const int headHeight = skin_.HeadLeft.height();
    pnlHead_->setGeometry(0, 0, w, headHeight);
    head_->setGeometry(0, 0, w, headHeight);
    head_->lower();

    // Buttons are laid right to left, starting 10 pixels inside the right edge, with 8-pixel gaps.
    // At width 1024 with 30-pixel buttons, Close sits at 984, Maximize at 946, Minimize at 908 and
    // Help at 870.
    int x = w - 10;
    for (gui::SkinButton* button : {btnClose_, btnMax_, btnMin_, btnHelp_}) {
        x -= button->width();
        button->move(x, 10);
        x -= 8;
    }

    const int footHeight = skin_.FooterLeft.height();
    pnlFooter_->setGeometry(0, h - footHeight, w, footHeight);
    const int side = skin_.Left.width();
    pnlLeft_->setGeometry(0, headHeight, side, h - headHeight - footHeight);
    pnlRight_->setGeometry(w - skin_.Right.width(), headHeight, skin_.Right.width(), h - headHeight - footHeight);
    pnlClient_->setGeometry(side, headHeight, w - side - skin_.Right.width(), h - headHeight - footHeight);
    layoutFooter();
}

// Splits the footer between a patient frame and a version frame. The patient frame takes all the
// spare width. The version frame is sized to its two labels' text as it stands at the time of the
// call.
void MainWindow::layoutFooter() {
    const int side = skin_.Left.width();
    const int footHeight = pnlFooter_->height();
    frmOuter_->setGeometry(side, 6, pnlFooter_->width() - 2 * side, footHeight - 12);
    const int outerW = frmOuter_->width();
    const int outerH = frmOuter_->height();
    lblVersionAll_->adjustSize();
    lblVersion_->adjustSize();
    // With 70- and 50-pixel labels the version frame is 8 + 70 + 6 + 50 + 12 = 146 wide. In a
    // 1000-pixel outer frame the patient frame gets 1000 - 2 - 5 - 146 - 2 = 845 and spans x 2 to
    // 846. The version frame then starts at 846 + 1 + 5 = 852.
    const int versionWidth = 8 + lblVersionAll_->width() + 6 + lblVersion_->width() + 12;
    const int patientWidth = outerW - 2 - 5 - versionWidth - 2;
    frmPatient_->setGeometry(2, 0, patientWidth, outerH);
    frmVersion_->setGeometry(frmPatient_->geometry().right() + 1 + 5, 0, versionWidth, outerH);
    lblPatient_->setGeometry(frmPatient_->x() + 8, (outerH - lblPatient_->sizeHint().height()) / 2,
                             patientWidth - 16, lblPatient_->sizeHint().height());
    lblVersionAll_->move(frmVersion_->x() + 8, (outerH - lblVersionAll_->height()) / 2);
    lblVersion_->move(lblVersionAll_->geometry().right() + 1 + 6, (outerH - lblVersion_->height()) / 2);
    // The labels are children of frmOuter_, so they are siblings of the two frames rather than
    // inside them. Raising them keeps the frames from painting over them.
    lblPatient_->raise();
    lblVersionAll_->raise();
    lblVersion_->raise();
}

// Turns the header strip into a title bar: a left double-click toggles maximise, and a left press
// followed by a drag hands the move to the window system. Events of other widgets, and header
// events not handled here, go to the base class.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != head_) return gui::TranslatedWindow::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                headPressed_ = false;
                btnMaxClick();
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
            // Only a left press arms the drag, and only that press is consumed; presses of other
            // buttons pass on.
            headPressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            pressedAt_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            return headPressed_;
        case QEvent::MouseButtonRelease: headPressed_ = false; break;
        case QEvent::MouseMove: {
            // The move starts once the mouse really drags: the window system
            // takes the mouse from then on, and a double-click would never
            // arrive if it took it at the first press.
            const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            // No move starts while the window is maximised, minimised or full screen. It also
            // waits until the mouse has travelled the platform's drag distance, measured as the
            // Manhattan length from the press point.
            if (headPressed_ && windowState() == Qt::WindowNoState && windowHandle() != nullptr &&
                (at - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
                headPressed_ = false;
                windowHandle()->startSystemMove();
                return true;
            }
            break;
        }
        default: break;
    }
    return gui::TranslatedWindow::eventFilter(watched, event);
}

}  // namespace somnexa::app
