#pragma once

#include "TSProtocolParser.h"

class QTimer;

// A Numato 8-channel GPIO board on a serial port: configured when the port
// opens, then polled once a second. Its answers are only logged.
class TSProtocolParserNumatoGPIO final : public TSProtocolParser, public TSSerialProtocolParser {
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 1000;

    TSProtocolParserNumatoGPIO();
    ~TSProtocolParserNumatoGPIO() override;
    static TSProtocolParserClass parserClass();

    // "gpio iodir " and 255 as a 32-bit little-endian number.
    static QByteArray setupData();
    static QByteArray pollData() { return QByteArrayLiteral("ver"); }

    void setup();
    void doReadAllInputs();
    bool isPolling() const;
    quint32 lastInputState() const { return m_lastInputState; }

    void serialHardwareReadData(TSSerialHardwareCommunicator* hardware, const QByteArray& data) override;
    void serialPortDidConnectForSerialHardware(TSSerialHardwareCommunicator* hardware) override;
    void serialPortDidDisconnectForSerialHardware(TSSerialHardwareCommunicator* hardware) override;
    std::optional<qint32> preferredSpeedForSerialHardware(TSSerialHardwareCommunicator*) override { return 9600; }
    std::optional<qint32> preferredDataBitsForSerialHardware(TSSerialHardwareCommunicator*) override { return 8; }
    std::optional<qint32> preferredParityForSerialHardware(TSSerialHardwareCommunicator*) override { return 0; }
    std::optional<qint32> preferredStopBitsForSerialHardware(TSSerialHardwareCommunicator*) override { return 1; }
    std::optional<qint32> preferredHardwareFlowControlInputForSerialHardware(TSSerialHardwareCommunicator*) override { return 0; }
    std::optional<qint32> preferredHardwareFlowControlOutputForSerialHardware(TSSerialHardwareCommunicator*) override { return 0; }

private:
    void stopTimer();
    void write(const QByteArray& data);

    quint32 m_lastInputState = 0;
    QTimer* m_readTimer = nullptr;
};
