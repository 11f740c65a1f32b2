#pragma once

#include <QByteArray>

#include <optional>

// Decides when the frame of one universe goes out: a changed frame on three
// consecutive ticks, then a keep-alive whenever more than 2 s have passed
// since the last send (or on every tick with sendsEveryTick). Driven by its
// caller; tick and send run on the caller's thread.
class QorMXAbstractUniverseOutputController {
public:
    virtual ~QorMXAbstractUniverseOutputController() = default;

    // The monotonic clock in its units (nanoseconds).
    static quint64 absoluteTime();
    // 2 s in the clock's units.
    static quint64 heartbeatInterval();
    static constexpr quint64 framesToSendOnChange() { return 3; }

    std::optional<QByteArray> DMX() const { return m_DMX; }
    void setDMX(const QByteArray& dmx) { m_DMX = dmx; }
    std::optional<QByteArray> lastDMX() const { return m_lastDMX; }
    quint64 framesSentSinceChange() const { return m_framesSentSinceChange; }
    quint64 lastSend() const { return m_lastSend; }
    bool sendsEveryTick() const { return m_sendsEveryTick; }
    void setSendsEveryTick(bool every) { m_sendsEveryTick = every; }

    void tick() { tick(absoluteTime()); }
    void tick(quint64 time);
    bool shouldSendAtTime(quint64 time) const;
    virtual void send() {}

private:
    std::optional<QByteArray> m_DMX;
    std::optional<QByteArray> m_lastDMX;
    quint64 m_framesSentSinceChange = 0;
    quint64 m_lastSend = 0;
    bool m_sendsEveryTick = false;
};
