/*
 * Limits log output per kind of message: warn() counts lines in a time window, warnOnce()
 * remembers kind and key pairs, and both write after releasing the lock.
 */
#include "TSDecoderLog.h"

Q_LOGGING_CATEGORY(lcDecoders, "decoders")

void TSDecoderLogLimiter::warn(const char* kind, const QString& message)
{
    int held = 0;
    {
        std::lock_guard lock(m_lock);
        Window& window = m_windows[QByteArray(kind)];
        const auto now = std::chrono::steady_clock::now();
        // A new kind has no lines yet and starts its window here; an expired one hands its held
        // count to this line before clearing.
        if (window.lines == 0 || now - window.start >= kWindow) {
            held = window.held;
            window = Window{now, 0, 0};
        }
        if (window.lines >= kLinesPerWindow) {
            ++window.held;
            return;
        }
        ++window.lines;
    }
    if (held > 0)
        qCWarning(lcDecoders, "%s (%d similar lines held back)", qPrintable(message), held);
    else
        qCWarning(lcDecoders, "%s", qPrintable(message));
}

void TSDecoderLogLimiter::warnOnce(const char* kind, const QByteArray& key, const QString& message)
{
    {
        std::lock_guard lock(m_lock);
        const QByteArray entry = QByteArray(kind) + '\0' + key;
        if (m_onceLogged.contains(entry))
            return;
        m_onceLogged.insert(entry);
    }
    qCWarning(lcDecoders, "%s", qPrintable(message));
}
