/*
 * Posts each message as a queued MessageEvent; Qt's event queue owns the event and deletes it
 * after delivery.
 */
#include "gui/base/qt_message_sink.h"

#include <QCoreApplication>

#include "gui/base/message_event.h"

namespace somnexa::gui {

void QtMessageSink::postMessage(int message, std::intptr_t wParam, std::intptr_t lParam) {
    if (receiver_) QCoreApplication::postEvent(receiver_.data(), new MessageEvent(message, wParam, lParam));
}

}  // namespace somnexa::gui
