/*
 * Cuts a stream of arbitrary chunks into frames and sends each one to the delegate as a raw-data
 * command. Every chunk is appended to m_messageBuffer, scanned from where the last scan stopped,
 * and the bytes already settled are then removed. m_messageQueue is held for the whole pass, so
 * chunks are framed one at a time; m_bufferLock covers only short accesses to the buffer. Frames
 * are delivered with m_messageQueue held, so a delegate must not call frameData or
 * setMessageBuffer on the same thread from its handler.
 */
#include "TSSerialFramingParser.h"

#include "TSCommLog.h"
#include "TSSerialHardwareCommunicator.h"

#include <exception>

TSSerialFramingParser::TSSerialFramingParser(TSProtocolParserClass cls, TSSerialFraming framing)
    : TSProtocolParser(std::move(cls))
    , m_framing(std::move(framing))
{
}

QString TSSerialFramingParser::messageQueueLabel() const
{
    return QStringLiteral("com.tessmoor.%1MessageQueue").arg(m_framing.queueName);
}

QByteArray TSSerialFramingParser::messageBuffer() const
{
    std::lock_guard lock(m_bufferLock);
    return m_messageBuffer;
}

void TSSerialFramingParser::setMessageBuffer(const QByteArray& buffer)
{
    // Taken in the same order as in frameData, message lock first, so the two cannot deadlock. The
    // scan state is reset because its offsets refer to the old bytes.
    std::lock_guard queue(m_messageQueue);
    std::lock_guard lock(m_bufferLock);
    m_messageBuffer = buffer;
    m_scanPosition = 0;
    m_frameStart = 0;
    m_frameOpen = false;
}

void TSSerialFramingParser::serialHardwareReadData(TSSerialHardwareCommunicator*, const QByteArray& data)
{
    frameData(data);
}

void TSSerialFramingParser::serialPortDidConnectForSerialHardware(TSSerialHardwareCommunicator*)
{
    if (m_framing.logsConnect)
        qCInfo(lcCommParser, "serial port connected");
    // Reading starts only if the parser's current communicator is a serial one; with none, or
    // another kind, the cast gives null.
    if (auto serial = std::dynamic_pointer_cast<TSSerialHardwareCommunicator>(hardwareCommunicator()))
        serial->read();
}

void TSSerialFramingParser::serialPortDidDisconnectForSerialHardware(TSSerialHardwareCommunicator*)
{
    qCInfo(lcCommParser, "serial port disconnected");
}

void TSSerialFramingParser::frameData(const QByteArray& data)
{
    if (data.isEmpty()) {
        qCWarning(lcCommParser, "%s", qPrintable(m_framing.emptyChunkMessage));
        return;
    }

    std::lock_guard queue(m_messageQueue);
    // Scanning a copy lets m_bufferLock be free during delivery, so messageBuffer() can be called
    // from the delegate or the error log.
    QByteArray buffer;
    {
        std::lock_guard lock(m_bufferLock);
        m_messageBuffer.append(data);
        buffer = m_messageBuffer;
    }

    const auto* bytes = reinterpret_cast<const quint8*>(buffer.constData());
    const qsizetype size = buffer.size();
    qsizetype base = 0; // first byte after the last boundary
    // Bytes before this index were examined with an earlier chunk and are not scanned again.
    qsizetype i = m_scanPosition;
    qsizetype start = m_frameOpen ? m_frameStart : base;
    bool open = m_frameOpen;

    const quint8 first = m_framing.startByte;
    const quint8 last = m_framing.endByte;
    const qsizetype length = m_framing.length;

    // Ends the current stretch at byte i, inclusive. An incomplete stretch is discarded without
    // being handed on, but base moves past it either way.
    auto boundary = [&](bool complete) {
        if (complete)
            handOn(buffer.mid(start, i - start + 1), data);
        base = i + 1;
        start = base;
        open = false;
    };

    for (; i < size; ++i) {
        const quint8 byte = bytes[i];
        switch (m_framing.family) {
        case TSSerialFraming::Family::Sync:
            // A sync byte always restarts the frame, even inside an open one, so the earlier
            // partial frame is lost.
            if (byte == first) {
                open = true;
                start = i;
            } else if (m_framing.dropsNoiseBlocks) {
                // With no frame open, start equals base, so this counts noise from the last
                // boundary: 32 bytes at indexes 0 to 31 are discarded at 31.
                if (i == start + length - 1)
                    boundary(open);
            } else if (open && i == start + length - 1) {
                boundary(true);
            }
            break;
        case TSSerialFraming::Family::Delimited:
            if (open && m_framing.blockLength > 0 && i - start + 1 < m_framing.blockLength
                && (byte == first || byte == last))
                break;
            if (byte == first) {
                open = true;
                start = i;
            } else if (byte == last) {
                // An end byte with no open frame discards everything since the last boundary.
                boundary(open);
            }
            break;
        case TSSerialFraming::Family::Terminated:
            if (byte == last) {
                // A terminator right after a boundary is an empty line and is skipped without a
                // frame.
                if (i == base) {
                    base = i + 1;
                    start = base;
                } else {
                    open = true;
                    boundary(true);
                }
            }
            break;
        }
    }

    // Keep what waits for the next chunk; bound what never finds a boundary.
    qsizetype keepFrom = base;
    // Over the cap, the noise ahead of an open frame goes first; the frame itself is dropped only
    // if it is still too long alone.
    if (size - keepFrom > kMaxBufferedBytes && open && start > keepFrom)
        keepFrom = start;
    if (size - keepFrom > kMaxBufferedBytes) {
        qCWarning(lcCommParser, "%s dropped %lld bytes without a frame boundary", qPrintable(className()),
                  static_cast<long long>(size - keepFrom));
        keepFrom = size;
        open = false;
    }

    std::lock_guard lock(m_bufferLock);
    // The buffer may have been appended to only under the message lock, so it
    // still starts with the bytes scanned here.
    m_messageBuffer.remove(0, keepFrom);
    // Offsets are rebased to the trimmed buffer. For a 32-byte sync family with 40 bytes, a frame
    // at 0 to 31 and a new sync byte at 35, keepFrom is 32, the scan resumes at 8 and the frame
    // starts at 3.
    m_scanPosition = size - keepFrom;
    m_frameOpen = open;
    m_frameStart = open ? start - keepFrom : 0;
}

void TSSerialFramingParser::handOn(const QByteArray& frame, const QByteArray& chunk)
{
    // An exception leaving here would skip the trimming at the end of frameData, and the same
    // bytes would be scanned and delivered again with the next chunk. The chunk is passed in only
    // for the log.
    try {
        TSCommandParams params;
        params.insert(TSApplicationCommandRawDataParamData, frame);
        sendApplicationCommand(TSApplicationCommandRawData, params);
    } catch (const std::exception& e) {
        qCWarning(lcCommParser, "!! caught %s \nreadData: %s \nmessageBuffer: %s \ncurMessRange: %lld", e.what(),
                  qPrintable(tsCommDataDescription(chunk)), qPrintable(tsCommDataDescription(messageBuffer())),
                  static_cast<long long>(frame.size()));
    } catch (...) {
        qCWarning(lcCommParser, "!! caught unknown exception \nreadData: %s", qPrintable(tsCommDataDescription(chunk)));
    }
}

#include "moc_TSSerialFramingParser.cpp"
