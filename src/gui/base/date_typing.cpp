/*
 * Makes a date field select the section under a click or on focus, through an event filter on both
 * the field and its inner line edit. The filter is parented to the field, so it lives exactly as
 * long as the field does.
 */
#include "gui/base/date_typing.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>

namespace somnexa::gui {

namespace {

class SectionSelector : public QObject {
public:
    SectionSelector(QDateTimeEdit* edit) : QObject(edit), edit_(edit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::FocusIn) {
            // After the field has placed its cursor for the click.
            QMetaObject::invokeMethod(
                this,
                [edit = edit_] {
                    if (edit && edit->hasFocus()) edit->setSelectedSection(edit->currentSection());
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QDateTimeEdit> edit_;
};

}  // namespace

void SelectSectionOnClick(QDateTimeEdit* edit) {
    auto* selector = new SectionSelector(edit);
    if (auto* line = edit->findChild<QLineEdit*>()) line->installEventFilter(selector);
    edit->installEventFilter(selector);
}

}  // namespace somnexa::gui
