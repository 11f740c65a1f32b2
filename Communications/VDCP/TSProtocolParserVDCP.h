#pragma once

#include "TSProtocolParser.h"
#include "TSTimeCode.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

// The state kept for one controller connection (a TCP connection or the
// serial line).
class TSVDCPInternalConnection {
public:
    qint64 vdcpPort = 0;
    std::mutex listLock;
    QStringList listBuffer;
    QByteArray lastResponse;
    std::mutex serialLock;
    QByteArray serialBuffer;
    // Bumped with every append, so a stale-packet check knows whether bytes came.
    quint64 serialGeneration = 0;
};

// The application as a video disk recorder driven with VDCP over TCP or a
// serial line. Every message is answered on the main thread.
class TSProtocolParserVDCP final : public TSProtocolParser,
                                   public TSTCPNetworkProtocolParser,
                                   public TSSerialProtocolParser {
    Q_OBJECT
public:
    static constexpr quint64 kPort = 50103;
    static constexpr char kSTX = 0x02;
    // The most bytes of names one list reply carries.
    static constexpr int kMaxListBytes = 80;
    // An unfinished serial message older than this is dropped.
    static constexpr int kStaleMessageMs = 500;

    TSProtocolParserVDCP();
    ~TSProtocolParserVDCP() override;
    static TSProtocolParserClass parserClass();

    static QByteArray ackData() { return QByteArray(1, '\x04'); }
    static QByteArray nakData() { return QByteArray("\x05\x01", 2); }
    // STX, byte count, the bytes and their checksum.
    static QByteArray frame(const QByteArray& body);
    // The two's complement of the bytes' sum.
    static quint8 checksum(const QByteArray& bytes);
    static QByteArray truncateOrPadFilenameTo8Bytes(const QString& name);
    static QByteArray bytesForFileList(const QStringList& names, bool variableLength);

    struct Entry {
        QString description;
        QString originalCommand;
        std::function<QByteArray(TSProtocolParserVDCP*, const QByteArray& message, const QString& key)> handler;
        QString applicationCommand;
    };
    using LookupDictionary = QHash<QString, QHash<QString, Entry>>;
    const LookupDictionary& lookupDictionary() const { return m_lookupDictionary; }

    // The reply to one message, CMD-1 through the checksum; empty for none.
    QByteArray responseForMessage(const QByteArray& message, const QString& key);

    std::shared_ptr<TSVDCPInternalConnection> connectionForKey(const QString& key) const;
    std::shared_ptr<TSVDCPInternalConnection> addConnection(const QString& key);
    int connectionCount() const;

    void handleReadOnMainThread(const QByteArray& message, const QString& identifier);
    void parseSerialBufferForConnection(const QString& key);

    // TCP
    QByteArray networkHeaderDelimiterForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return {}; }
    quint64 networkHeaderLengthForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return 2; }
    QByteArray networkPayloadDelimiterForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return {}; }
    quint64 networkPayloadLengthForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return 0; }
    void networkHardwareAcceptedNewConnection(TSTCPNetworkHardwareCommunicator* hardware, const QString& identifier) override;
    void networkHardwareReadHeaderFromConnection(TSTCPNetworkHardwareCommunicator* hardware, const QByteArray& data,
                                                 const QString& identifier) override;
    void networkHardwareReadDataFromConnection(TSTCPNetworkHardwareCommunicator* hardware, const QByteArray& data,
                                               const QString& identifier) override;
    void networkHardwareConnectionClosed(TSTCPNetworkHardwareCommunicator* hardware, const QString& identifier) override;
    std::optional<quint64> preferredTCPPortForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return kPort; }
    std::optional<bool> allowTCPSocketConnectToForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return false; }
    std::optional<bool> allowTCPSocketAcceptFromForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return true; }

    // Serial
    void serialHardwareReadData(TSSerialHardwareCommunicator* hardware, const QByteArray& data) override;
    void serialPortDidConnectForSerialHardware(TSSerialHardwareCommunicator* hardware) override;
    void serialPortDidDisconnectForSerialHardware(TSSerialHardwareCommunicator* hardware) override;
    std::optional<qint32> preferredSpeedForSerialHardware(TSSerialHardwareCommunicator*) override { return 38400; }
    std::optional<qint32> preferredDataBitsForSerialHardware(TSSerialHardwareCommunicator*) override { return 8; }
    std::optional<qint32> preferredParityForSerialHardware(TSSerialHardwareCommunicator*) override { return 1; }
    std::optional<qint32> preferredStopBitsForSerialHardware(TSSerialHardwareCommunicator*) override { return 1; }
    std::optional<qint32> preferredHardwareFlowControlInputForSerialHardware(TSSerialHardwareCommunicator*) override { return 0; }
    std::optional<qint32> preferredHardwareFlowControlOutputForSerialHardware(TSSerialHardwareCommunicator*) override { return 0; }

private:
    enum class TCPRead { Header, Count, Body };

    void buildLookupDictionary();
    static QString serialKey(TSSerialHardwareCommunicator* hardware);
    TSCommandParams portParams(const std::shared_ptr<TSVDCPInternalConnection>& connection, qint64 port) const;
    QVariant post(const QString& command, const std::shared_ptr<TSVDCPInternalConnection>& connection,
                  TSCommandParams extra = {});
    quint8 stateByte(const std::shared_ptr<TSVDCPInternalConnection>& connection, qint64 port);
    QVariantMap cuedMedia(const std::shared_ptr<TSVDCPInternalConnection>& connection);
    void setTCPRead(const QString& identifier, TCPRead state);
    void dropStaleSerial(const QString& key, quint64 generation);

    QByteArray handleStep(const QByteArray& m, const std::shared_ptr<TSVDCPInternalConnection>& c);
    QByteArray handleSeek(const QByteArray& m, const std::shared_ptr<TSVDCPInternalConnection>& c);
    QByteArray handleVariPlay(const QByteArray& m, const std::shared_ptr<TSVDCPInternalConnection>& c);
    QByteArray handlePlayCue(const QByteArray& m, const std::shared_ptr<TSVDCPInternalConnection>& c, bool variable);
    QByteArray handleCueWithData(const QByteArray& m, const std::shared_ptr<TSVDCPInternalConnection>& c, bool variable);
    QByteArray handleOpenPort(const QByteArray& m, const std::shared_ptr<TSVDCPInternalConnection>& c);
    QByteArray handleNames(const QByteArray& m, const std::shared_ptr<TSVDCPInternalConnection>& c, bool refill, bool variable);
    QByteArray handleLastRequest(const QByteArray& m, const std::shared_ptr<TSVDCPInternalConnection>& c);
    QByteArray handlePortStatus(const QByteArray& m, const std::shared_ptr<TSVDCPInternalConnection>& c);
    QByteArray handleMultiplePortStatus(const QByteArray& m, const std::shared_ptr<TSVDCPInternalConnection>& c);
    QByteArray handlePositionRequest(const QByteArray& m, const std::shared_ptr<TSVDCPInternalConnection>& c);
    QByteArray handleActiveIDRequest(const QByteArray& m, const std::shared_ptr<TSVDCPInternalConnection>& c, bool variable);
    QByteArray handleDeviceTypeRequest(const QByteArray& m, const std::shared_ptr<TSVDCPInternalConnection>& c);
    QByteArray handleSystemStatusRequest(const QByteArray& m, const std::shared_ptr<TSVDCPInternalConnection>& c);
    QByteArray handleIDSizeRequest(const QByteArray& m, const std::shared_ptr<TSVDCPInternalConnection>& c);
    QByteArray handleIDRequest(const QByteArray& m, const std::shared_ptr<TSVDCPInternalConnection>& c);

    LookupDictionary m_lookupDictionary;
    mutable std::mutex m_connectionsLock;
    QHash<QString, std::shared_ptr<TSVDCPInternalConnection>> m_connections;
    QHash<QString, TCPRead> m_tcpReads;
};
