#pragma once

#include "TSHardwareCommunicator.h"

#include <QByteArray>

#include <atomic>
#include <memory>
#include <thread>

#include <termios.h>

class TSSerialProtocolParser;

// A device on a serial line, configured with POSIX terminal control. Every
// setting is -1 until set; an unset setting keeps what the port had. Chunks
// are read on the "TSSerialPortRead" thread and handed to the parser on the
// main thread, one at a time and in order.
class TSSerialHardwareCommunicator : public TSHardwareCommunicator {
    Q_OBJECT
public:
    TSSerialHardwareCommunicator();
    ~TSSerialHardwareCommunicator() override;

    static TSHardwareCommunicatorClass communicatorClass();
    // The machine's serial ports: unique identifier the device path, display
    // name the terminal device name, type 1.
    static QList<TSHardwareInterfaceDescription> availableInterfaces();

    QString className() const override { return QStringLiteral("TSSerialHardwareCommunicator"); }
    quint32 communicatorType() const override { return 1; }
    QString hardwareTypeName() const override { return QStringLiteral("Serial"); }
    QString activeStateLabel() const override;

    // A communicator with the settings of its stored element; an element
    // named otherwise leaves every setting unset.
    static std::shared_ptr<TSSerialHardwareCommunicator> initWithXML(const TSXMLElement& element);
    bool restoreConnectionProperties(const TSXMLElement& element) override;
    TSXMLElement serializedConnectionProperties() const override;

    void activate() override;
    void deactivate() override;
    // Takes over edited settings: an open port whose path or line settings
    // changed is closed and opened again with them.
    void updateFromConfig() override;
    bool isInterfacePresent() const override;
    void updateDisplayName();

    // Starts delivery of received chunks to the parser.
    void read();
    // Writes all bytes to the port; a short write is continued until the line
    // takes it or a second passes.
    void writeData(const QByteArray& data);
    // Delivery on the main thread.
    void serialPortReadData(const QByteArray& data);
    void closeSerialPort();
    TSSerialProtocolParser* serialParser() const;

    // Takes the parser's preferred settings for every setting still unset.
    void applyParserPreferences();

    QString devicePath() const { return m_devicePath; }
    void setDevicePath(const QString& path) { m_devicePath = path; }
    qint32 speed() const { return m_speed; }
    void setSpeed(qint32 v) { m_speed = v; }
    qint32 dataBits() const { return m_dataBits; }
    void setDataBits(qint32 v) { m_dataBits = v; }
    qint32 parity() const { return m_parity; }
    void setParity(qint32 v) { m_parity = v; }
    qint32 stopBits() const { return m_stopBits; }
    void setStopBits(qint32 v) { m_stopBits = v; }
    qint32 hfci() const { return m_hfci; }
    void setHfci(qint32 v) { m_hfci = v; }
    qint32 hfco() const { return m_hfco; }
    void setHfco(qint32 v) { m_hfco = v; }

    bool isOpen() const { return m_fd >= 0; }

private:
    struct ReadState;
    void startReader();
    void stopReader();
    void readerLoop(std::shared_ptr<ReadState> state);
    void lineDisappeared(quint64 generation);

    // The path and settings the open port was opened with.
    struct OpenedSettings {
        QString devicePath;
        qint32 values[6] = {};
        bool operator==(const OpenedSettings&) const = default;
    };
    OpenedSettings currentSettings() const;

    QString m_devicePath;
    qint32 m_speed = -1;
    qint32 m_dataBits = -1;
    qint32 m_parity = -1;
    qint32 m_stopBits = -1;
    qint32 m_hfci = -1;
    qint32 m_hfco = -1;

    int m_fd = -1;
    OpenedSettings m_opened;
    termios m_savedAttributes{};
    bool m_haveSavedAttributes = false;

    std::shared_ptr<ReadState> m_readState;
    std::thread m_reader;
    std::atomic<quint64> m_generation{0};
    QList<TSHardwareInterfaceDescription> m_cachedInterfaces;
    bool m_haveCachedInterfaces = false;
};
