#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

// Grows with every did-change notification of any TSObject on any thread,
// observed or not: a value computed from objects is still current while the
// count it was computed at stays the same.
quint64 TSObjectChangeCount();

// Calls a function at the first did-change notification of any TSObject
// after each arm(), on the thread of that change and before the
// notification reaches its observers; later changes call nothing until it
// is armed again. While no watch is armed a change costs one atomic load.
// A change the count read after arm() does not hold is followed by a call.
// A call that began as the watch was destroyed may still run, so the
// function holds what it uses (weak pointers).
class TSObjectChangeWatch {
public:
    explicit TSObjectChangeWatch(std::function<void()> changed);
    ~TSObjectChangeWatch();
    TSObjectChangeWatch(const TSObjectChangeWatch&) = delete;
    TSObjectChangeWatch& operator=(const TSObjectChangeWatch&) = delete;

    // Any thread.
    void arm();

    struct State;

private:
    std::shared_ptr<State> m_state;
};
