#pragma once

#include "TSNetworkHardwareCommunicator.h"

#include <QHostAddress>

class QUdpSocket;
class TSUDPNetworkProtocolParser;

// A device over UDP: connect to a peer (mode 1), listen on a port (2), send
// to a multicast group (3) or broadcast (4). Callbacks run on the
// communicator's delegate queue.
class TSUDPNetworkHardwareCommunicator : public TSNetworkHardwareCommunicator {
    Q_OBJECT
public:
    // Largest datagram taken from the socket.
    static constexpr qint64 kMaxDatagramSize = 65536;

    TSUDPNetworkHardwareCommunicator();
    ~TSUDPNetworkHardwareCommunicator() override;

    static TSHardwareCommunicatorClass communicatorClass();

    QString className() const override { return QStringLiteral("TSUDPNetworkHardwareCommunicator"); }
    QString hardwareTypeName() const override { return QStringLiteral("Network (UDP)"); }

    static std::shared_ptr<TSUDPNetworkHardwareCommunicator> initWithXML(const TSXMLElement& element);
    TSXMLElement serializedConnectionProperties() const override;

    qint64 socketMode() const { return m_socketMode.load(); }
    void setSocketMode(qint64 mode) { m_socketMode.store(mode); }

    void activate() override;
    void deactivate() override;
    QString activeStateLabel() const override;

    bool connectToHostAndPort();
    bool listenOnInterfaceAndPort();
    bool joinMulticastGroup();
    bool enableBroadcast();
    void close();

    void writeData(const QByteArray& data, double timeout);
    // A reply to a datagram: on a socket connected to a peer the plain write;
    // in listen mode, where no peer is connected, sent back to the datagram's
    // sender (address and port).
    void writeReply(const QByteArray& data, double timeout, const QHostAddress& sender, quint16 senderPort);
    // The sender of the datagram being delivered; valid inside the parser's
    // networkHardwareReadData, which runs on the delegate queue.
    QHostAddress datagramSender() const { return m_datagramSender; }
    quint16 datagramSenderPort() const { return m_datagramSenderPort; }

    // Takes the parser's preferred port and drops the modes it does not allow.
    QList<qint64> applyParserPreferences();

    TSUDPNetworkProtocolParser* udpParser() const;
    quint16 localPort() const;

protected:
    void readModeXML(const TSXMLElement& element) override;

private:
    bool bindSocket(bool shared, QString* error);
    void ensureSocket();
    void readPending();

    std::atomic<qint64> m_socketMode{0};
    QUdpSocket* m_socket = nullptr;
    std::atomic<bool> m_connectedToPeer{false};
    // Delegate queue only.
    QHostAddress m_datagramSender;
    quint16 m_datagramSenderPort = 0;
};
