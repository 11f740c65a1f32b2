#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "TSDispatchQueue.h"
#include "TSMainThread.h"

// Runs work on the main thread and waits for it, as a background import
// needs; answers false without running it when the program quits first (its
// event loop is gone, so queued work would never run and the wait would
// hold the quitting program forever).
inline bool TSRunOnMainUnlessQuitting(const std::function<void()>& work)
{
    if (!work)
        return true;
    if (TSMainThread::isMainThread()) {
        work();
        return true;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QCoreApplication::closingDown() || TSDispatchQueue::isMainQueueClosing())
        return false;
    struct State {
        std::mutex mutex;
        std::condition_variable condition;
        enum { Pending, Running, Done, Abandoned } phase = Pending;
    };
    auto state = std::make_shared<State>();
    // The work is reached only while the waiter still waits for it.
    const std::function<void()>* job = &work;
    QMetaObject::invokeMethod(app, [state, job] {
        {
            std::lock_guard lock(state->mutex);
            if (state->phase == State::Abandoned)
                return;
            state->phase = State::Running;
        }
        (*job)();
        std::lock_guard lock(state->mutex);
        state->phase = State::Done;
        state->condition.notify_all();
    }, Qt::QueuedConnection);
    std::unique_lock lock(state->mutex);
    while (state->phase != State::Done) {
        if (state->phase == State::Pending && (!QCoreApplication::instance() || QCoreApplication::closingDown() ||
                                               TSDispatchQueue::isMainQueueClosing())) {
            state->phase = State::Abandoned;
            return false;
        }
        state->condition.wait_for(lock, std::chrono::milliseconds(50));
    }
    return true;
}
