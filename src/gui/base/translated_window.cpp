/*
 * TranslatedWindow reads its translation table under its object name and rewrites the window's
 * texts from it. Each non-spontaneous show runs TranslateWindow and then FormShow. Translation
 * walks the child tree recursively and passes each widget to translateWidget. event() sends
 * window-message events to WindowMessage and hands everything else to QWidget.
 */
#include "gui/base/translated_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QShowEvent>
#include <QTabBar>

#include "gui/base/window_message.h"

namespace somnexa::gui {

QString qs(const std::string& text) { return QString::fromStdString(text); }
std::string ss(const QString& text) { return text.toStdString(); }

TranslatedWindow::TranslatedWindow(AppContext& context, const QString& formName, QWidget* parent, bool loadTranslations)
    : QWidget(parent), context_(context) {
    setObjectName(formName);
    // LoadTranslations uses objectName(), so setObjectName must come before it.
    if (loadTranslations) LoadTranslations();
}

void TranslatedWindow::LoadTranslations() {
    // The table is read in the language of this moment; a later language change reaches this
    // window only after this is called again.
    storage::LoadLanguageTable(context_.dm(), ss(objectName()), context_.LanguageCode, translations_);
}

QString TranslatedWindow::Translate(const QString& text) const { return qs(translations_.translate(ss(text))); }

QString TranslatedWindow::CatalogueText(const QString& text) const { return qs(context_.CatalogueText(ss(text))); }

// The default handles no message, so event() passes every message on to QWidget::event.
bool TranslatedWindow::WindowMessage(int, std::intptr_t, std::intptr_t, std::intptr_t&) { return false; }

bool TranslatedWindow::event(QEvent* event) {
    const int type = static_cast<int>(event->type());
    if (isWindowMessage(type)) {
        auto* message = static_cast<MessageEvent*>(event);
        std::intptr_t result = 0;
        if (!WindowMessage(type, message->wParam(), message->lParam(), result)) return QWidget::event(event);
        // Only a SentMessageEvent carries the result back; for a posted MessageEvent the result is
        // dropped.
        if (auto* sent = dynamic_cast<SentMessageEvent*>(event)) sent->result = result;
        return true;
    }
    return QWidget::event(event);
}

void TranslatedWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;  // the window system re-showing a minimised window
    TranslateWindow();
    FormShow();
}

void TranslatedWindow::TranslateWindow() {
    if (!windowTitle().isEmpty()) setWindowTitle(Translate(windowTitle()));
    translateChildren(this);
}

void TranslatedWindow::translateChildren(QObject* parent) {
    for (QObject* child : parent->children()) {
        // A nested TranslatedWindow is skipped with its whole subtree, so its texts come from its
        // own table when it is shown.
        if (dynamic_cast<TranslatedWindow*>(child) != nullptr) continue;  // translates itself
        if (auto* action = qobject_cast<QAction*>(child)) {
            // An action is not a widget; only its text is translated, and its children are not
            // visited.
            if (!action->text().isEmpty()) action->setText(Translate(action->text()));
            continue;
        }
        if (auto* widget = qobject_cast<QWidget*>(child)) translateWidget(widget);
        // The recursion visits all descendants depth first, including the children of objects that
        // are not widgets.
        translateChildren(child);
    }
}

void TranslatedWindow::translateWidget(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // A label that shows a picture or a movie keeps its text untouched; only its tooltip is
        // translated.
        const bool picture = !label->pixmap().isNull() || label->movie() != nullptr;
        if (picture) {
            if (!label->toolTip().isEmpty()) label->setToolTip(Translate(label->toolTip()));
        } else if (!label->text().isEmpty()) {
            label->setText(Translate(label->text()));
        }
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        if (!check->text().isEmpty()) check->setText(Translate(check->text()));
        check->adjustSize();  // fits the new text
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // A button with no text, such as an icon-only button, has its tooltip translated instead.
        if (button->text().isEmpty()) {
            if (!button->toolTip().isEmpty()) button->setToolTip(Translate(button->toolTip()));
        } else {
            button->setText(Translate(button->text()));
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        for (int i = 0; i < combo->count(); ++i) {
            if (!combo->itemText(i).isEmpty()) combo->setItemText(i, Translate(combo->itemText(i)));
        }
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        if (!group->title().isEmpty()) group->setTitle(Translate(group->title()));
    } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) tabs->setTabText(i, Translate(tabs->tabText(i)));
    } else if (auto* header = qobject_cast<QHeaderView*>(widget)) {
        if (auto* model = header->model()) {
            // A horizontal header's sections are columns and a vertical header's are rows. The new
            // titles appear only if the model accepts setHeaderData.
            const int count = header->orientation() == Qt::Horizontal ? model->columnCount() : model->rowCount();
            for (int i = 0; i < count; ++i) {
                const QString title = model->headerData(i, header->orientation()).toString();
                if (!title.isEmpty()) model->setHeaderData(i, header->orientation(), Translate(title));
            }
        }
    }
}

}  // namespace somnexa::gui
