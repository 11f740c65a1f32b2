#pragma once

// Frame builders and a log capture for the per-sport decoder tests.

#include "DecoderTestSupport.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <mutex>
#include <ostream>

namespace SportDecoderFrames {

// count bytes of fill with the given bytes written from position at.
inline QByteArray filled(qsizetype count, char fill, qsizetype at = 0, const QByteArray& bytes = {})
{
    QByteArray frame(count, fill);
    frame.replace(at, bytes.size(), bytes);
    return frame;
}

// A Daktronics slice: a sound frame carrying data from offset on.
inline QByteArray daktronicsFrame(int offset, const QByteArray& data) { return DecoderTest::daktronicsRTDFrame(offset, data); }

// The penalty-slot calls (maybeSetT<team>P<slot>Number and ...Time), in order.
inline QStringList penaltyCalls(const RecordingReceiver& receiver)
{
    QStringList result;
    for (const QString& call : receiver.calls()) {
        if (call.startsWith(QLatin1String("maybeSetT1P")) || call.startsWith(QLatin1String("maybeSetT2P")))
            result.append(call);
    }
    return result;
}

// A 152-byte Scorebot payload of spaces with the given bytes from position 0.
inline QByteArray scorebotFrame(const QByteArray& head) { return filled(152, ' ', 0, head); }

// The messages of the "decoders" log category while it lives.
class DecoderLog {
public:
    DecoderLog()
    {
        std::lock_guard lock(s_lock);
        s_lines.clear();
        m_previous = qInstallMessageHandler(&DecoderLog::handler);
    }
    ~DecoderLog() { qInstallMessageHandler(m_previous); }
    static QStringList lines()
    {
        std::lock_guard lock(s_lock);
        return s_lines;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && QByteArray(context.category) == "decoders") {
            std::lock_guard lock(s_lock);
            s_lines.append(message);
        }
    }
    static inline std::mutex s_lock;
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace SportDecoderFrames
