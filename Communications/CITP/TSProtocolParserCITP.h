#pragma once

#include "TSProtocolParser.h"

#include <QHash>
#include <QImage>

#include <atomic>
#include <memory>
#include <mutex>

class TSCITPMessage;
class TSDispatchQueue;
class TSDispatchTimer;
class TSMSEXGEInMessage;
class TSMSEXGELIMessage;
class TSMSEXGEThMessage;
class TSMSEXMEInMessage;
class TSUDPNetworkHardwareCommunicator;

// The application as a CITP/MSEX media server for lighting consoles: it
// announces itself over UDP, accepts the consoles' TCP connections and
// answers their requests for libraries, media information and thumbnails of
// the communication-module playlist, with a layer status four times a second.
// Messages are handled one at a time on the queue "com.tessmoor.CITP"; the
// timers run on the main thread.
class TSProtocolParserCITP : public TSProtocolParser, public TSTCPNetworkProtocolParser, public TSUDPNetworkProtocolParser {
    Q_OBJECT
public:
    // A header announcing more than this is not read: the connection is closed.
    static constexpr quint32 kMaxMessageSize = 1 << 20;
    // Larger requested thumbnail sides are brought down to this.
    static constexpr quint16 kMaxThumbnailSide = 1024;

    // The versions of a connection's first MSEX message.
    struct VersionRecord {
        quint8 citpMajor = 0;
        quint8 citpMinor = 0;
        quint8 msexMajor = 0;
        quint8 msexMinor = 0;
    };

    TSProtocolParserCITP();
    ~TSProtocolParserCITP() override;
    static TSProtocolParserClass parserClass();

    QString CITPDeviceName() const;
    std::shared_ptr<TSUDPNetworkHardwareCommunicator> udpCommunicator() const { return m_udp; }

    void broadcastPLoc();
    void sendLayerStatus(const QString& connection);
    void sendMessage(TSCITPMessage& message, const QString& connection);
    void handleMessage(const QByteArray& data, const QString& connection);
    std::shared_ptr<TSCITPMessage> responseForMSEXGELI(const TSMSEXGELIMessage& request);
    std::shared_ptr<TSMSEXMEInMessage> responseForMSEXGEIn(const TSMSEXGEInMessage& request);
    void sendResponsesForMSEXGETh(const TSMSEXGEThMessage& request, const QString& connection);

    // The next request number: 1 to 65535, then 1 again; shared by all peers.
    static quint16 nextRequestIndex();
    // The target size of a thumbnail for an image (the request's size capped).
    static QSize thumbnailSize(const QSize& image, quint16 width, quint16 height, quint8 flags);
    // The thumbnail bytes in a format; empty for an unknown one.
    static QByteArray encodedThumbnail(const QImage& image, quint32 format, bool blueGreenRed);

    std::optional<VersionRecord> versionRecord(const QString& connection) const;
    int statusTimerCount() const;
    bool isAnnouncing() const;

    // TSTCPNetworkProtocolParser
    QByteArray networkHeaderDelimiterForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return {}; }
    quint64 networkHeaderLengthForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return 20; }
    QByteArray networkPayloadDelimiterForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return {}; }
    quint64 networkPayloadLengthForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return 0; }
    void networkHardwareAcceptedNewConnection(TSTCPNetworkHardwareCommunicator* hardware, const QString& identifier) override;
    void networkHardwareReadHeaderFromConnection(TSTCPNetworkHardwareCommunicator* hardware, const QByteArray& data,
                                                 const QString& identifier) override;
    void networkHardwareReadDataFromConnection(TSTCPNetworkHardwareCommunicator* hardware, const QByteArray& data,
                                               const QString& identifier) override;
    void networkHardwareConnectionClosed(TSTCPNetworkHardwareCommunicator* hardware, const QString& identifier) override;
    std::optional<quint64> preferredTCPPortForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return 50000; }
    std::optional<bool> allowTCPSocketConnectToForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return false; }
    std::optional<bool> allowTCPSocketAcceptFromForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return true; }
    void networkHardwareDidStartAccepting(TSTCPNetworkHardwareCommunicator* hardware) override;
    void networkHardwareDidDisconnect(TSTCPNetworkHardwareCommunicator* hardware) override;

    // TSUDPNetworkProtocolParser: the peer only sends.
    std::optional<quint64> preferredUDPPortForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override;
    std::optional<bool> allowUDPSocketConnectForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return false; }
    std::optional<bool> allowUDPSocketListenForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return false; }
    std::optional<bool> allowUDPSocketMulticastListenForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return true; }
    std::optional<bool> allowUDPSocketBroadcastForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return false; }

private:
    QVariantMap ask(const QString& command);
    void sendServerInformation(const QString& connection);
    void startStatusTimer(const QString& connection);
    void stopAnnouncing();
    // Ends every layer-status timer and forgets the connections' versions.
    void forgetConnections();
    void closeConnection(TSTCPNetworkHardwareCommunicator* hardware, const QString& identifier);

    std::shared_ptr<TSUDPNetworkHardwareCommunicator> m_udp;
    std::unique_ptr<TSDispatchQueue> m_messageProcessingQueue;
    // Connection tables, shared by the message queue, the main thread and
    // the socket queue.
    mutable std::mutex m_tableLock;
    QHash<QString, QByteArray> m_pendingHeaders;
    QHash<QString, VersionRecord> m_connectionVersions;
    QHash<QString, std::shared_ptr<TSDispatchTimer>> m_statusTimers;
    std::shared_ptr<TSDispatchTimer> m_udpBroadcastTimer;
    std::weak_ptr<TSTCPNetworkHardwareCommunicator> m_tcp;
};
