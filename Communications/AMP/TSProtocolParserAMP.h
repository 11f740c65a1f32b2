/*
 * Turns request text from three transports into application commands and reply text. The transport
 * callbacks queue what they receive onto the parser's thread, where a hand-off method calls
 * responseForMessage and sends what it returns. Commands are found through a two-level table
 * filled at construction, whose entries lead to the private handlers. These keep their state in
 * plain members without a lock, so responseForMessage and the hand-offs have to be called on the
 * parser's thread.
 */
#pragma once

#include <QHostAddress>

#include "TSProtocolParser.h"
#include "TSTimeCode.h"

#include <QHash>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// The application as an AMP-controlled deck: requests arrive as hexadecimal
// text over TCP, UDP or a serial line, every request gets a reply text, and
// transport and cue commands become application commands. Every request is
// handled on the main thread, in arrival order.
class TSProtocolParserAMP final : public TSProtocolParser,
                                  public TSTCPNetworkProtocolParser,
                                  public TSUDPNetworkProtocolParser,
                                  public TSSerialProtocolParser {
    Q_OBJECT
public:
    // The preferred port for TCP and UDP alike.
    static constexpr quint64 kPort = 3811;
    // Longest request taken: the type, a four-digit byte count and the most
    // data bytes that count can announce, with a command's two bytes.
    static constexpr qsizetype kMaxMessageLength = 8 + 4 + 2 * 0xFFFF;

    // The new object moves to the application's thread, so code that creates it elsewhere must not
    // go on calling it directly from there.
    TSProtocolParserAMP();
    static TSProtocolParserClass parserClass();

    // The command table: group digit -> second command byte ("%02X") -> entry.
    struct Entry {
        QString description;
        // As written in the command tables, with "X" where the second character varies. Lookup
        // goes by the hash keys and does not read this.
        QString originalCommand;
        // The reply; none when the request gets no reply.
        std::function<std::optional<QString>(TSProtocolParserAMP*, const QString& text, const QString& connection)> handler;
        // Looked at only when handler is empty: the command is posted and the request
        // acknowledged. With neither set, the reply is NAK.
        QString applicationCommand;
        // True if the handler also needs the four command digits, for instance to tell "2001" from
        // "2401"; false gives it only the data behind them.
        bool includeCommand = false;
    };
    using LookupDictionary = QHash<QString, QHash<QString, Entry>>;
    // Refers to the member itself, so the reference must not outlive the parser.
    const LookupDictionary& lookupDictionary() const { return m_lookupDictionary; }

    // The reply to one request; none when it gets no reply.
    std::optional<QString> responseForMessage(const QByteArray& data, const QString& connection);

    static QString ackString() { return QStringLiteral("1001"); }
    static QString nakString() { return QStringLiteral("111201"); }
    // Sum of the text's bytes (read as hexadecimal) modulo 256, as two lower-case digits.
    static QString checksumForString(const QString& text);
    // Exactly eight decimal digits FFSSMMHH; none otherwise.
    static std::optional<TSTimeCode> timecodeFromAMPString(const QString& text);
    // The time code as FFSSMMHH.
    static QString ampStringFromTimecode(const TSTimeCode& code);

    // State, for the tests and the debug log.
    bool cueComplete() const { return m_cueComplete; }
    bool inPreset() const { return m_inPreset; }
    bool outPreset() const { return m_outPreset; }
    std::array<quint8, 4> userBits() const { return m_userBits; }
    // The names still to be listed, not the whole media list; it shrinks with each listing reply.
    QStringList idStack() const { return m_idStack; }
    // An empty string if the connection has no channel.
    QString channelForConnection(const QString& connection) const { return m_channelLookup.value(connection); }

    // Hand-offs onto the main thread.
    void handleTCPReadData(const QByteArray& data, const QString& identifier);
    // With the defaults the reply is handed to the communicator with a null address and port 0.
    void handleUDPReadData(const QByteArray& data, const QHostAddress& sender = QHostAddress(), quint16 senderPort = 0);
    void handleSerialReadData(const QByteArray& data);

    // TCP
    QByteArray networkHeaderDelimiterForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return {}; }
    // With neither a length nor a delimiter for a header, a request consists of payload alone.
    quint64 networkHeaderLengthForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return 0; }
    // A request ends at the line feed; responseForMessage trims a carriage return in front of it.
    QByteArray networkPayloadDelimiterForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return QByteArrayLiteral("\n"); }
    quint64 networkPayloadLengthForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return 0; }
    void networkHardwareAcceptedNewConnection(TSTCPNetworkHardwareCommunicator* hardware, const QString& identifier) override;
    void networkHardwareReadHeaderFromConnection(TSTCPNetworkHardwareCommunicator*, const QByteArray&, const QString&) override {}
    void networkHardwareReadDataFromConnection(TSTCPNetworkHardwareCommunicator* hardware, const QByteArray& data,
                                               const QString& identifier) override;
    void networkHardwareConnectionClosed(TSTCPNetworkHardwareCommunicator* hardware, const QString& identifier) override;
    std::optional<quint64> preferredTCPPortForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return kPort; }
    // The deck waits for its controller: it accepts TCP connections but opens none.
    std::optional<bool> allowTCPSocketConnectToForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return false; }
    std::optional<bool> allowTCPSocketAcceptFromForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return true; }

    // UDP
    void networkHardwareReadData(TSUDPNetworkHardwareCommunicator* hardware, const QByteArray& data) override;
    void udpDidConnectForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override;
    void udpDidDisconnectForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override;
    std::optional<quint64> preferredUDPPortForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return kPort; }
    std::optional<bool> allowUDPSocketConnectForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return true; }
    std::optional<bool> allowUDPSocketListenForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return true; }
    std::optional<bool> allowUDPSocketMulticastListenForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return false; }
    std::optional<bool> allowUDPSocketBroadcastForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return false; }

    // Serial
    void serialHardwareReadData(TSSerialHardwareCommunicator* hardware, const QByteArray& data) override;
    void serialPortDidConnectForSerialHardware(TSSerialHardwareCommunicator* hardware) override;
    std::optional<qint32> preferredSpeedForSerialHardware(TSSerialHardwareCommunicator*) override { return 38400; }
    std::optional<qint32> preferredDataBitsForSerialHardware(TSSerialHardwareCommunicator*) override { return 8; }
    std::optional<qint32> preferredParityForSerialHardware(TSSerialHardwareCommunicator*) override { return 1; }
    std::optional<qint32> preferredStopBitsForSerialHardware(TSSerialHardwareCommunicator*) override { return 1; }
    std::optional<qint32> preferredHardwareFlowControlInputForSerialHardware(TSSerialHardwareCommunicator*) override { return 0; }
    std::optional<qint32> preferredHardwareFlowControlOutputForSerialHardware(TSSerialHardwareCommunicator*) override { return 0; }

private:
    void buildLookupDictionary();
    TSCommandParams commonParams(const QString& connection) const;
    QVariant post(const QString& command, const QString& connection, TSCommandParams extra = {});
    void handleCreateOrReacquire(const QString& text, const QString& connection);

    std::optional<QString> handleDeviceTypeRequest();
    std::optional<QString> handleStop(const QString& text, const QString& connection);
    std::optional<QString> handlePlay(const QString& text, const QString& connection);
    std::optional<QString> handleTransport(const QString& command, const QString& text, const QString& connection);
    std::optional<QString> handleCueUpWithData(const QString& data, const QString& connection);
    std::optional<QString> handleUserBitsPreset(const QString& data, const QString& connection);
    std::optional<QString> handleInPreset(const QString& data, const QString& connection);
    std::optional<QString> handleCurrentTimeSense(const QString& data, const QString& connection);
    std::optional<QString> handleStatusSense(const QString& data, const QString& connection);
    std::optional<QString> handleWorkingFolderRequest(const QString& data, const QString& connection);
    std::optional<QString> handleIDLoadedRequestWithConnection(const QString& connection);
    std::optional<QString> handleIDCountRequestWithConnection(const QString& connection);
    std::optional<QString> handleDeviceNameRequest();
    std::optional<QString> handleIDDurationRequest(const QString& data, const QString& connection);
    std::optional<QString> handleListFirstIDRequest(const QString& text, const QString& connection);
    std::optional<QString> handleListNextIDRequest(const QString& text, const QString& connection);
    // Consumes names from m_idStack, so two calls in a row give different replies. The count
    // matters only in the long form.
    QString idListingResponse(bool longForm, int count);

    // Leave the ID null to ask without naming one; an empty string that is not null is sent as an
    // ID.
    QVariantMap cuedMedia(const QString& connection, const QString& mediaID = QString());
    QStringList mediaNames(const QString& connection);
    QString userBitsString() const;

    // Filled by the constructor and not changed afterwards. responseForMessage holds a pointer
    // into it while a handler runs, so handlers must not alter it.
    LookupDictionary m_lookupDictionary;
    // Kept in the order received, and zero until the first User Bits Preset.
    std::array<quint8, 4> m_userBits{};
    // There is one listing for the parser, not one for each connection: a List First ID from any
    // client replaces it.
    QStringList m_idStack;
    // Set by Cue Up With Data and In Preset, cleared by Stop, Play and Eject.
    bool m_cueComplete = false;
    // Set by In Preset and cleared by Eject; sent as bit 0 of status byte 3.
    bool m_inPreset = false;
    // Sent as bit 1 of status byte 3.
    bool m_outPreset = false;
    // Maps a connection identifier to its channel name. An entry goes when the connection closes,
    // on a STOP request, or on a CRAT or REAQ without "2" at position 8, so names of closed
    // connections do not pile up.
    QHash<QString, QString> m_channelLookup;
};
