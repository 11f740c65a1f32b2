#pragma once

#include "TSAsyncSocket.h"
#include "TSNetworkHardwareCommunicator.h"

#include <QHash>

class TSTCPNetworkProtocolParser;

// A device over TCP, as client (mode 1) or server (mode 2). Socket callbacks,
// and so every parser call made from them, run on the communicator's delegate
// queue. The communicator never reads on its own: the parser asks for each read.
class TSTCPNetworkHardwareCommunicator : public TSNetworkHardwareCommunicator, private TSAsyncSocketDelegate {
    Q_OBJECT
public:
    enum Tag : long { WriteTag = 0, HeaderTag = 1, PayloadTag = 2 };

    TSTCPNetworkHardwareCommunicator();
    ~TSTCPNetworkHardwareCommunicator() override;

    static TSHardwareCommunicatorClass communicatorClass();

    QString className() const override { return QStringLiteral("TSTCPNetworkHardwareCommunicator"); }
    QString hardwareTypeName() const override { return QStringLiteral("Network (TCP)"); }

    static std::shared_ptr<TSTCPNetworkHardwareCommunicator> initWithXML(const TSXMLElement& element);
    TSXMLElement serializedConnectionProperties() const override;

    qint64 socketMode() const { return m_socketMode.load(); }
    void setSocketMode(qint64 mode) { m_socketMode.store(mode); }
    bool isConnecting() const override { return m_connecting.load(); }

    void activate() override;
    void deactivate() override;
    QString activeStateLabel() const override;

    bool connectToHost(const QString& host, quint64 port, const QString& interfaceName);
    bool acceptOnInterface(const QString& interfaceName, quint16 port);
    void disconnect();

    // A null identifier names the communicator's own socket.
    QString identifierForSocket(TSAsyncSocket* socket) const;
    TSAsyncSocket* socketForIdentifier(const QString& identifier) const;
    int connectionCount() const;

    void readHeaderOnConnection(const QString& identifier, double timeout);
    void readPayloadOnConnection(const QString& identifier, double timeout);
    void readPayloadOfLength(quint64 length, const QString& identifier, double timeout);
    void readWithTimeout(double timeout);
    void writeData(const QByteArray& data, const QString& identifier, double timeout);
    void writeData(const QByteArray& data, double timeout);

    // Takes the parser's preferred port and allowed modes (the setup view's rules).
    void applyParserPreferences();

    TSTCPNetworkProtocolParser* tcpParser() const;
    quint16 listeningPort() const { return m_socket ? m_socket->localPort() : 0; }

protected:
    void readModeXML(const TSXMLElement& element) override;

private:
    void socketDidAcceptNewSocket(TSAsyncSocket* socket, TSAsyncSocket* newSocket) override;
    void socketDidConnectToHost(TSAsyncSocket* socket) override;
    void socketDidReadData(TSAsyncSocket* socket, const QByteArray& data, long tag) override;
    double socketShouldTimeoutRead(TSAsyncSocket* socket, long tag) override;
    double socketShouldTimeoutWrite(TSAsyncSocket* socket, long tag) override;
    void socketDidDisconnect(TSAsyncSocket* socket, const QString& error) override;
    void queueRead(TSAsyncSocket* socket, const QByteArray& delimiter, quint64 length, long tag, double timeout);

    std::atomic<qint64> m_socketMode{0};
    TSAsyncSocket* m_socket = nullptr;
    mutable std::mutex m_connectionsLock;
    QHash<QString, TSAsyncSocket*> m_connectedSockets;
    bool m_haveConnectedSockets = false;
    // A client connection started and not yet taken or refused.
    std::atomic<bool> m_connecting{false};
    // Set while deactivate() closes the line.
    std::atomic<bool> m_closing{false};
};
