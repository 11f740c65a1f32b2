#pragma once

#include "TSApplicationCommands.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include "TSXMLElement.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class TSHardwareCommunicator;
class TSProtocolParser;
class TSSerialHardwareCommunicator;
class TSTCPNetworkHardwareCommunicator;
class TSUDPNetworkHardwareCommunicator;

// Behaviour bits of a device.
enum TSProtocolBehavior : quint64 {
    TSProtocolBehaviorController = 1,
    TSProtocolBehaviorDevice = 4,
};

// The class-level answers of one parser kind, and how to make one.
struct TSProtocolParserClass {
    QString className;
    QString supportedProtocol; // empty: none
    QString supportedProtocolDescription;
    QString supportedProtocolIcon = QStringLiteral("NSImageNameNetwork");
    QStringList supportedHardwareCommunicators; // communicator class names, in the order offered
    QStringList additionalClasses;
    quint64 protocolBehaviorMask = 0;
    std::function<std::shared_ptr<TSProtocolParser>()> create;

    quint64 protocolBehaviorMaskForHardware(const QString& /*communicatorClass*/) const { return protocolBehaviorMask; }

    // Known parser classes by name. Registering a name again replaces it.
    static void registerClass(const TSProtocolParserClass& cls);
    static std::optional<TSProtocolParserClass> find(const QString& className);
};

// The receiver of a parser's application commands.
class TSProtocolParserDelegate {
public:
    virtual ~TSProtocolParserDelegate() = default;
    virtual QVariant executeApplicationCommand(const QString& command, const TSCommandParams& params) = 0;
};

// Understands one device's byte protocol. The communicator that carries the
// bytes is owned by the parser.
class TSProtocolParser : public QObject, public std::enable_shared_from_this<TSProtocolParser> {
    Q_OBJECT
    // Read by the decoders, which see the parser only as the command's QObject.
    Q_PROPERTY(QString supportedProtocol READ supportedProtocol CONSTANT)
public:
    explicit TSProtocolParser(TSProtocolParserClass cls);
    ~TSProtocolParser() override;

    const TSProtocolParserClass& parserClass() const { return m_class; }
    QString className() const { return m_class.className; }
    QString supportedProtocol() const { return m_class.supportedProtocol; }

    std::shared_ptr<TSHardwareCommunicator> hardwareCommunicator() const;
    void setHardwareCommunicator(std::shared_ptr<TSHardwareCommunicator> communicator);

    std::shared_ptr<TSProtocolParserDelegate> delegate() const;
    void setDelegate(const std::shared_ptr<TSProtocolParserDelegate>& delegate);

    quint64 behavior() const { return m_behavior.load(); }
    void setBehavior(quint64 behavior) { m_behavior.store(behavior); }

    // Commands a cue can send to the device (show-control parsers).
    virtual QVariantMap protocolCommands() const { return {}; }
    virtual void sendProtocolCommand(const QVariantMap& /*command*/) {}

    // The stored form: an element named after the class with "behavior" and,
    // when the communicator gives one, its connection element as the only child.
    TSXMLElement serializedParser() const;

    // Sends a command to the delegate; nothing without one.
    QVariant sendApplicationCommand(const QString& command, TSCommandParams params);

    // The parser object as the "TSApplicationCommandParser" value holds it.
    QVariant parserValue() { return QVariant::fromValue(static_cast<QObject*>(this)); }
    static TSProtocolParser* parserFromParams(const TSCommandParams& params);

private:
    TSProtocolParserClass m_class;
    mutable std::mutex m_lock;
    std::shared_ptr<TSHardwareCommunicator> m_communicator;
    std::weak_ptr<TSProtocolParserDelegate> m_delegate;
    std::atomic<quint64> m_behavior{0};
};

// What a serial communicator asks of its parser.
class TSSerialProtocolParser {
public:
    virtual ~TSSerialProtocolParser() = default;
    virtual void serialHardwareReadData(TSSerialHardwareCommunicator* hardware, const QByteArray& data) = 0;
    // A parser starts delivery here by calling the communicator's read().
    virtual void serialPortDidConnectForSerialHardware(TSSerialHardwareCommunicator*) {}
    virtual void serialPortDidDisconnectForSerialHardware(TSSerialHardwareCommunicator*) {}
    virtual std::optional<bool> shouldSwapBlackMagicSerialLinesForSerialHardware(TSSerialHardwareCommunicator*) { return {}; }
    virtual std::optional<qint32> preferredSpeedForSerialHardware(TSSerialHardwareCommunicator*) { return {}; }
    virtual std::optional<qint32> preferredDataBitsForSerialHardware(TSSerialHardwareCommunicator*) { return {}; }
    virtual std::optional<qint32> preferredParityForSerialHardware(TSSerialHardwareCommunicator*) { return {}; }
    virtual std::optional<qint32> preferredStopBitsForSerialHardware(TSSerialHardwareCommunicator*) { return {}; }
    virtual std::optional<qint32> preferredHardwareFlowControlInputForSerialHardware(TSSerialHardwareCommunicator*) { return {}; }
    virtual std::optional<qint32> preferredHardwareFlowControlOutputForSerialHardware(TSSerialHardwareCommunicator*) { return {}; }
};

// What a TCP communicator asks of its parser. A connection identifier is a
// null string for the communicator's own socket, "host:port" for an accepted one.
class TSTCPNetworkProtocolParser {
public:
    virtual ~TSTCPNetworkProtocolParser() = default;
    virtual QByteArray networkHeaderDelimiterForNetworkHardware(TSTCPNetworkHardwareCommunicator*) = 0;
    virtual quint64 networkHeaderLengthForNetworkHardware(TSTCPNetworkHardwareCommunicator*) = 0;
    virtual QByteArray networkPayloadDelimiterForNetworkHardware(TSTCPNetworkHardwareCommunicator*) = 0;
    virtual quint64 networkPayloadLengthForNetworkHardware(TSTCPNetworkHardwareCommunicator*) = 0;
    virtual void networkHardwareAcceptedNewConnection(TSTCPNetworkHardwareCommunicator*, const QString& identifier) = 0;
    virtual void networkHardwareReadHeaderFromConnection(TSTCPNetworkHardwareCommunicator*, const QByteArray& data,
                                                         const QString& identifier) = 0;
    virtual void networkHardwareReadDataFromConnection(TSTCPNetworkHardwareCommunicator*, const QByteArray& data,
                                                       const QString& identifier) = 0;
    virtual void networkHardwareConnectionClosed(TSTCPNetworkHardwareCommunicator*, const QString& /*identifier*/) {}
    // Seconds to extend a read or write that timed out; none closes the connection.
    virtual std::optional<double> networkHardwareReadShouldTimeoutFromConnection(TSTCPNetworkHardwareCommunicator*,
                                                                                const QString&) { return {}; }
    virtual std::optional<double> networkHardwareWriteShouldTimeoutFromConnection(TSTCPNetworkHardwareCommunicator*,
                                                                                 const QString&) { return {}; }
    virtual std::optional<quint64> preferredTCPPortForNetworkHardware(TSTCPNetworkHardwareCommunicator*) { return {}; }
    virtual std::optional<bool> allowTCPSocketConnectToForNetworkHardware(TSTCPNetworkHardwareCommunicator*) { return {}; }
    virtual std::optional<bool> allowTCPSocketAcceptFromForNetworkHardware(TSTCPNetworkHardwareCommunicator*) { return {}; }
    virtual void networkHardwareDidConnect(TSTCPNetworkHardwareCommunicator*) {}
    virtual void networkHardwareDidStartAccepting(TSTCPNetworkHardwareCommunicator*) {}
    virtual void networkHardwareDidDisconnect(TSTCPNetworkHardwareCommunicator*) {}
};

// What a UDP communicator asks of its parser.
class TSUDPNetworkProtocolParser {
public:
    virtual ~TSUDPNetworkProtocolParser() = default;
    virtual void networkHardwareReadData(TSUDPNetworkHardwareCommunicator*, const QByteArray&) {}
    virtual void udpDidConnectForNetworkHardware(TSUDPNetworkHardwareCommunicator*) {}
    virtual void udpDidDisconnectForNetworkHardware(TSUDPNetworkHardwareCommunicator*) {}
    virtual std::optional<quint64> preferredUDPPortForNetworkHardware(TSUDPNetworkHardwareCommunicator*) { return {}; }
    virtual std::optional<bool> allowUDPSocketConnectForNetworkHardware(TSUDPNetworkHardwareCommunicator*) { return {}; }
    virtual std::optional<bool> allowUDPSocketListenForNetworkHardware(TSUDPNetworkHardwareCommunicator*) { return {}; }
    virtual std::optional<bool> allowUDPSocketMulticastListenForNetworkHardware(TSUDPNetworkHardwareCommunicator*) { return {}; }
    virtual std::optional<bool> allowUDPSocketBroadcastForNetworkHardware(TSUDPNetworkHardwareCommunicator*) { return {}; }
};
