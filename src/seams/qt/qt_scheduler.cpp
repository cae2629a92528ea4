/*
 * Implements Scheduler on Qt. One owned QObject, context_, is the parent of every timer and the
 * target of every queued call, so destroying it takes both along. timers_ maps the ids handed out
 * to their QTimer objects.
 */
#include "seams/qt/qt_scheduler.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <utility>

namespace somnexa::seams {

// The clock starts at construction, so nowMs counts from then.
QtScheduler::QtScheduler() : context_(std::make_unique<QObject>()) { clock_.start(); }

QtScheduler::~QtScheduler() = default;  // context_ takes its timers and queued calls along

std::int64_t QtScheduler::nowMs() { return clock_.elapsed(); }

Scheduler::TimerId QtScheduler::startTimer(int intervalMs, std::function<void()> tick) {
    auto* timer = new QTimer(context_.get());
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(intervalMs);
    // Connecting with context_ as the receiver makes ticks run on context_'s thread.
    QObject::connect(timer, &QTimer::timeout, context_.get(), std::move(tick));
    timer->start();
    // Ids count up from 1 and are never reused.
    const TimerId id = nextId_++;
    timers_.emplace(id, timer);
    return id;
}

void QtScheduler::stopTimer(TimerId id) {
    const auto it = timers_.find(id);
    // An unknown or already stopped id is ignored.
    if (it == timers_.end()) return;
    // The tick itself may stop its timer: stop now, free once the signal is done.
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

void QtScheduler::post(std::function<void()> call) {
    QMetaObject::invokeMethod(context_.get(), std::move(call), Qt::QueuedConnection);
}

void QtScheduler::processEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtScheduler::sleepMs(int ms) {
    // A value of 0 or less returns at once; otherwise the thread blocks and no events run.
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

}  // namespace somnexa::seams
