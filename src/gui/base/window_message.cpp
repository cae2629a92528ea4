/*
 * Turns window messages into Qt events: PostMessage queues a heap MessageEvent, which Qt owns and
 * delivers later, while SendMessage delivers a stack SentMessageEvent at once and returns the
 * result its handler stored.
 */
#include "gui/base/window_message.h"

#include <QCoreApplication>

namespace somnexa::gui {

// Window messages are event types from kUser (1024) up to, but not including, QEvent::MaxUser.
bool isWindowMessage(int type) { return type >= msg::kUser && type < QEvent::MaxUser; }

bool PostMessage(QObject* receiver, int message, std::intptr_t wParam, std::intptr_t lParam) {
    if (receiver == nullptr) return false;
    QCoreApplication::postEvent(receiver, new MessageEvent(message, wParam, lParam));
    return true;
}

std::intptr_t SendMessage(QObject* receiver, int message, std::intptr_t wParam, std::intptr_t lParam) {
    if (receiver == nullptr) return 0;
    SentMessageEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(receiver, &event);
    return event.result;
}

}  // namespace somnexa::gui
