/*
 * Counts the sends since the last change and compares clock times to decide on each tick whether
 * the frame goes out.
 */
#include "QorMXAbstractUniverseOutputController.h"

#include <chrono>

quint64 QorMXAbstractUniverseOutputController::absoluteTime()
{
    using namespace std::chrono;
    return quint64(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

quint64 QorMXAbstractUniverseOutputController::heartbeatInterval()
{
    static const quint64 interval = quint64(std::chrono::nanoseconds(std::chrono::seconds(2)).count());
    return interval;
}

void QorMXAbstractUniverseOutputController::tick(quint64 time)
{
    // An absent frame differs from every frame.
    if (!m_DMX || !m_lastDMX || *m_DMX != *m_lastDMX)
        m_framesSentSinceChange = 0;
    if (!m_sendsEveryTick && !shouldSendAtTime(time))
        return;
    send();
    m_lastSend = time;
    ++m_framesSentSinceChange;
    m_lastDMX = m_DMX;
}

bool QorMXAbstractUniverseOutputController::shouldSendAtTime(quint64 time) const
{
    // Counts 0, 1 and 2 send at once; from 3 on, exactly 2 s is still too early. The difference is
    // unsigned, so a time before m_lastSend would wrap to a huge value and send.
    return m_framesSentSinceChange < framesToSendOnChange() || time - m_lastSend > heartbeatInterval();
}
