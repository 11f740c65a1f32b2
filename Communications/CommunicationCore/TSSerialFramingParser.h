#pragma once

#include "TSProtocolParser.h"

#include <QByteArray>

#include <mutex>

// The framing rules of the serial scoreboard-controller and radar parsers.
struct TSSerialFraming {
    enum class Family {
        Sync,       // a sync byte and a fixed length
        Delimited,  // a start byte through an end byte
        Terminated, // every byte up to and including an end byte
    };
    Family family = Family::Delimited;
    quint8 startByte = 0; // sync byte or start byte
    quint8 endByte = 0;   // end byte (delimited, terminated)
    int length = 0;       // frame length (sync)
    // All American 8000: with no frame open, 32 bytes without a sync byte
    // are dropped as noise.
    bool dropsNoiseBlocks = false;
    // Delimited frames that are fixed blocks (the Stat Crew football feed):
    // inside an open frame shorter than the block, start and end bytes are
    // data, so a binary count holding them does not cut the block.
    int blockLength = 0;
    qint32 speed = 9600;
    QString queueName;
    QString emptyChunkMessage = QStringLiteral("got data with no length, bailing...");
    bool logsConnect = true;
};

// A parser that cuts its serial line into frames and hands each frame, as it
// is, to its delegate as "TSApplicationCommandRawData". Chunks are framed one
// at a time on the caller's thread under the parser's message lock, as the
// parser's serial queue would run them.
class TSSerialFramingParser : public TSProtocolParser, public TSSerialProtocolParser {
    Q_OBJECT
public:
    // Bytes kept without a frame boundary before the oldest are dropped.
    static constexpr qsizetype kMaxBufferedBytes = 64 * 1024;

    TSSerialFramingParser(TSProtocolParserClass cls, TSSerialFraming framing);

    const TSSerialFraming& framing() const { return m_framing; }
    // "com.tessmoor.<name>MessageQueue".
    QString messageQueueLabel() const;

    QByteArray messageBuffer() const;
    void setMessageBuffer(const QByteArray& buffer);

    // The framing entry, for every chunk read from the line.
    void serialHardwareReadData(TSSerialHardwareCommunicator* hardware, const QByteArray& data) override;
    void serialPortDidConnectForSerialHardware(TSSerialHardwareCommunicator* hardware) override;
    void serialPortDidDisconnectForSerialHardware(TSSerialHardwareCommunicator* hardware) override;

    std::optional<qint32> preferredSpeedForSerialHardware(TSSerialHardwareCommunicator*) override { return m_framing.speed; }
    std::optional<qint32> preferredDataBitsForSerialHardware(TSSerialHardwareCommunicator*) override { return 8; }
    std::optional<qint32> preferredParityForSerialHardware(TSSerialHardwareCommunicator*) override { return 0; }
    std::optional<qint32> preferredStopBitsForSerialHardware(TSSerialHardwareCommunicator*) override { return 1; }
    std::optional<qint32> preferredHardwareFlowControlInputForSerialHardware(TSSerialHardwareCommunicator*) override { return 0; }
    std::optional<qint32> preferredHardwareFlowControlOutputForSerialHardware(TSSerialHardwareCommunicator*) override { return 0; }

    // Frames a chunk; the serial entry without its communicator.
    void frameData(const QByteArray& data);

private:
    void handOn(const QByteArray& frame, const QByteArray& chunk);

    TSSerialFraming m_framing;
    std::mutex m_messageQueue;
    mutable std::mutex m_bufferLock;
    QByteArray m_messageBuffer;
    // Scan state over m_messageBuffer, kept between chunks.
    qsizetype m_scanPosition = 0;
    qsizetype m_frameStart = 0;
    bool m_frameOpen = false;
};
