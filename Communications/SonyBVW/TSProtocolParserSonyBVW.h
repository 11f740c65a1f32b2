#pragma once

#include "TSProtocolParser.h"
#include "TSTimeCode.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <mutex>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;
class QWidget;

// Sony 9-pin (BVW) on a serial line. As a Device the application answers a
// switcher or edit controller like a deck; as a Controller it drives a deck
// and polls its time code. Framing and answers run on the main thread.
class TSProtocolParserSonyBVW final : public TSProtocolParser, public TSSerialProtocolParser {
    Q_OBJECT
public:
    // Poll period of the deck's time code, seconds.
    static constexpr int kTimecodeRequestIntervalMs = 30;
    // An unfinished packet older than this is dropped, so a stray byte
    // cannot hold up the line.
    static constexpr int kStalePacketMs = 500;

    TSProtocolParserSonyBVW();
    ~TSProtocolParserSonyBVW() override;
    static TSProtocolParserClass parserClass();

    static QByteArray ackData() { return QByteArray("\x10\x01\x11", 3); }
    static QByteArray nakData() { return QByteArray("\x11\x12\x00\x23", 4); }
    // NAK with the checksum-error bit, for packets whose checksum is wrong.
    static QByteArray checksumNakData() { return QByteArray("\x11\x12\x04\x27", 4); }
    static quint8 checksum(const QByteArray& bytes);
    // The bytes with their checksum appended.
    static QByteArray withChecksum(const QByteArray& bytes);

    struct Entry {
        QString description;
        QString originalCommand;
        std::function<QByteArray(TSProtocolParserSonyBVW*, const QByteArray& packet)> handler;
        QString applicationCommand;
    };
    using LookupDictionary = QHash<QString, QHash<QString, Entry>>;
    const LookupDictionary& lookupDictionary() const { return m_lookupDictionary; }

    // Device: the reply to one whole packet; empty for none.
    QByteArray responseForMessage(const QByteArray& packet);
    // Controller: checks and takes one packet from the deck.
    bool processPacket(const QByteArray& packet);

    // The key of a command's packet text ("TSProtocolCommandKeyFormat").
    static QString formatKey() { return QStringLiteral("TSProtocolCommandKeyFormat"); }
    QVariantMap protocolCommands() const override;
    void sendProtocolCommand(const QVariantMap& command) override;
    // Controller only: a small transport panel; none as a Device.
    QWidget* controlView();
    void transportAction(const QString& displayName);

    void requestTimecode();
    void handleNewData();
    bool isPollingTimecode() const;

    TSTimeCode userTimeCodeAdjustment() const { return m_userTimeCodeAdjustment; }
    void setUserTimeCodeAdjustment(const TSTimeCode& code) { m_userTimeCodeAdjustment = code; }

    void serialHardwareReadData(TSSerialHardwareCommunicator* hardware, const QByteArray& data) override;
    void serialPortDidConnectForSerialHardware(TSSerialHardwareCommunicator* hardware) override;
    void serialPortDidDisconnectForSerialHardware(TSSerialHardwareCommunicator* hardware) override;
    std::optional<bool> shouldSwapBlackMagicSerialLinesForSerialHardware(TSSerialHardwareCommunicator*) override
    {
        return behavior() == TSProtocolBehaviorDevice;
    }
    std::optional<qint32> preferredSpeedForSerialHardware(TSSerialHardwareCommunicator*) override { return 38400; }
    std::optional<qint32> preferredDataBitsForSerialHardware(TSSerialHardwareCommunicator*) override { return 8; }
    std::optional<qint32> preferredParityForSerialHardware(TSSerialHardwareCommunicator*) override { return 1; }
    std::optional<qint32> preferredStopBitsForSerialHardware(TSSerialHardwareCommunicator*) override { return 1; }
    std::optional<qint32> preferredHardwareFlowControlInputForSerialHardware(TSSerialHardwareCommunicator*) override { return 0; }
    std::optional<qint32> preferredHardwareFlowControlOutputForSerialHardware(TSSerialHardwareCommunicator*) override { return 0; }

private:
    void buildLookupDictionary();
    void write(const QByteArray& bytes);
    void stopTimer();
    void dropStalePacket(quint64 generation);

    QByteArray handleDeviceTypeRequest(const QByteArray& packet);
    QByteArray handleSpeedRequest(const QByteArray& packet, const QString& command, const QString& parameter,
                                  int direction, bool exactlyOneByte);
    QByteArray handleCueUpWithDataRequest(const QByteArray& packet);
    QByteArray handleCurrentTimeSenseRequest(const QByteArray& packet);
    QByteArray handleStatusSenseRequest(const QByteArray& packet);
    QByteArray handleTimerModeSenseRequest(const QByteArray& packet);

    LookupDictionary m_lookupDictionary;
    std::mutex m_bufferLock;
    QByteArray m_readBuffer;
    quint64 m_bufferGeneration = 0;
    QTimer* m_timecodeRequestTimer = nullptr;
    TSTimeCode m_userTimeCodeAdjustment;
    QPointer<QWidget> m_controlView;
    QPointer<QLabel> m_timerField;
};
