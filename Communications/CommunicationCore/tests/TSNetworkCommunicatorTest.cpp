/*
 * Runs the TCP and UDP communicators against real loopback sockets, with small parsers that record
 * their callbacks. In a typical test, attach() links a parser and a communicator, the socket mode,
 * host and port are set, and activate() opens the line; the test then polls with waitUntil until
 * the awaited state shows. Callbacks may arrive on another queue, so the recording parsers guard
 * their lists with a mutex and hand out copies. Other tests add a connection wrapper that retries
 * lost lines, a peer built on a raw socket, and a second run of the test program itself.
 */
#include "TSCommModuleConnectionWrapper.h"
#include "TSCommTestSupport.h"
#include "TSNetworkHardwareCommunicator.h"
#include "TSProtocolParserScorebot.h"
#include "TSTCPNetworkHardwareCommunicator.h"
#include "TSTestSupport.h"
#include "TSUDPNetworkHardwareCommunicator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QNetworkDatagram>
#include <QProcess>
#include <QUdpSocket>

#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using TSTestSupport::waitUntil;

namespace {

// Links the two in both directions: the parser is given the hardware it talks through, and the
// hardware the parser it reports to. The concrete type is returned so that tests can reach members
// of the TCP or UDP class.
template <typename Communicator>
std::shared_ptr<Communicator> attach(const std::shared_ptr<TSProtocolParser>& parser)
{
    auto communicator = std::make_shared<Communicator>();
    parser->setHardwareCommunicator(communicator);
    communicator->setParser(parser);
    return communicator;
}

// A TCP parser that reads lines ending in "\n" on every connection and
// records what happens, guarded because callbacks run on the socket queue.
class LineParser : public TSProtocolParser, public TSTCPNetworkProtocolParser {
public:
    LineParser()
        : TSProtocolParser(TSProtocolParserClass{})
    {
    }
    // Headers are described by a delimiter with length 0, payloads by length 4 with an empty
    // delimiter. So "hello\nDATAextra" yields the header "hello\n", newline included, then the
    // payload "DATA".
    QByteArray networkHeaderDelimiterForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return "\n"; }
    quint64 networkHeaderLengthForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return 0; }
    QByteArray networkPayloadDelimiterForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return {}; }
    quint64 networkPayloadLengthForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return 4; }
    void networkHardwareAcceptedNewConnection(TSTCPNetworkHardwareCommunicator* hw, const QString& id) override
    {
        // Recorded before the read is requested, so this entry comes ahead of the header it leads
        // to.
        add("accepted " + id);
        hw->readHeaderOnConnection(id, -1);
    }
    void networkHardwareReadHeaderFromConnection(TSTCPNetworkHardwareCommunicator* hw, const QByteArray& data,
                                                 const QString& id) override
    {
        add("header " + QString::fromLatin1(data));
        hw->readPayloadOnConnection(id, -1);
    }
    void networkHardwareReadDataFromConnection(TSTCPNetworkHardwareCommunicator* hw, const QByteArray& data,
                                               const QString& id) override
    {
        add("payload " + QString::fromLatin1(data));
        // The reply ends the chain of accept, header and payload. With no further read requested,
        // bytes after the payload stay unreported.
        hw->writeData("ok\n", id, 5);
    }
    void networkHardwareConnectionClosed(TSTCPNetworkHardwareCommunicator*, const QString& id) override
    {
        add("closed " + id);
    }
    QStringList events() const
    {
        // A copy made under the lock lets the test thread inspect the list while callbacks still
        // append to it.
        std::lock_guard lock(m_lock);
        return m_events;
    }

private:
    void add(const QString& e)
    {
        std::lock_guard lock(m_lock);
        m_events << e;
    }
    mutable std::mutex m_lock;
    QStringList m_events;
};

// Collects each datagram as its own entry. Unlike the TCP parser it requests no reads: data is
// handed over as it arrives.
class DatagramParser : public TSProtocolParser, public TSUDPNetworkProtocolParser {
public:
    DatagramParser()
        : TSProtocolParser(TSProtocolParserClass{})
    {
    }
    void networkHardwareReadData(TSUDPNetworkHardwareCommunicator*, const QByteArray& data) override
    {
        std::lock_guard lock(m_lock);
        m_datagrams << data;
    }
    QList<QByteArray> datagrams() const
    {
        std::lock_guard lock(m_lock);
        return m_datagrams;
    }

private:
    mutable std::mutex m_lock;
    QList<QByteArray> m_datagrams;
};

} // namespace

TEST(TSNetworkHardwareCommunicator, DisplayName)
{
    TSNetworkHardwareCommunicator network;
    network.setPortNum(0);
    network.updateDisplayName();
    EXPECT_EQ(network.displayName(), "Any:0");
    network.setInterfaceString("eth0");
    network.setPortNum(50103);
    network.updateDisplayName();
    EXPECT_EQ(network.displayName(), "eth0:50103");
    network.setPortNum(1402);
    // No updateDisplayName() follows here, so setHostname() has to refresh the name itself. The
    // host also takes the place of the interface: "eth0" was set earlier but is no longer shown.
    network.setHostname("scorebot.local");
    EXPECT_EQ(network.displayName(), "scorebot.local:1402");
}

TEST(TSTCPNetworkHardwareCommunicator, ScorebotClientGreetsAndReadsFixedPayloads)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));

    auto parser = std::make_shared<TSProtocolParserScorebot>();
    auto delegate = std::make_shared<TSRecordingDelegate>();
    parser->setDelegate(delegate);
    auto tcp = attach<TSTCPNetworkHardwareCommunicator>(parser);
    // Brings in the parser's own port, 1402, and the client mode. It has to come before
    // setPortNum() below, which replaces that port with the test server's.
    tcp->applyParserPreferences();
    EXPECT_EQ(tcp->portNum(), 1402u);
    EXPECT_EQ(tcp->socketMode(), 1) << "server mode is declined, so client is the only choice";
    tcp->setHostname("127.0.0.1");
    tcp->setPortNum(server.serverPort());
    tcp->activate();
    // Connected once the peer takes the connection.
    EXPECT_TRUE(waitUntil([&] { return tcp->isActive(); }));

    ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
    QTcpSocket* device = server.nextPendingConnection();
    QByteArray greeting;
    ASSERT_TRUE(waitUntil([&] {
        // TCP may deliver the two bytes apart, so they are added up instead of read once.
        greeting += device->readAll();
        return greeting.size() >= 2;
    }));
    // Waits a little longer for surplus bytes: a greeting sent twice would show up as "STST".
    TSTestSupport::processEventsFor(100);
    greeting += device->readAll();
    EXPECT_EQ(greeting, "ST");

    // Two payloads of 152 bytes, numbered by position so that a shifted cut is noticed. The first
    // write stops at 100, inside the first payload; the second brings its missing 52 bytes and the
    // whole next 152.
    QByteArray payloads(304, 0);
    for (int i = 0; i < payloads.size(); ++i)
        payloads[i] = char(i & 0xFF);
    device->write(payloads.left(100));
    device->flush();
    TSTestSupport::processEventsFor(20);
    device->write(payloads.mid(100));
    ASSERT_TRUE(waitUntil([&] { return delegate->frames().size() == 2; }));
    EXPECT_EQ(delegate->frames(), (QList<QByteArray>{payloads.left(152), payloads.mid(152)}));

    // The device resets the connection: reported, and no longer active.
    TSLogCapture log;
    device->abort();
    EXPECT_TRUE(waitUntil([&] { return !tcp->isActive(); }));
    EXPECT_TRUE(log.contains("disconnected"));
}

TEST(TSTCPNetworkHardwareCommunicator, ServerModeConnectionsAndLabels)
{
    auto parser = std::make_shared<LineParser>();
    auto tcp = attach<TSTCPNetworkHardwareCommunicator>(parser);
    tcp->setSocketMode(2);
    tcp->setInterfaceString("lo");
    tcp->setPortNum(0);
    TSLogCapture log;
    tcp->activate();
    ASSERT_TRUE(tcp->isActive());
    EXPECT_TRUE(log.contains("listening on port"));
    EXPECT_EQ(tcp->activeStateLabel(), "Listening");

    QTcpSocket client;
    // The line was set to port 0, so the port really in use must be asked for with
    // listeningPort().
    client.connectToHost(QHostAddress::LocalHost, tcp->listeningPort());
    ASSERT_TRUE(client.waitForConnected(2000));
    ASSERT_TRUE(waitUntil([&] { return tcp->connectionCount() == 1; }));
    EXPECT_EQ(tcp->activeStateLabel(), "Connected");
    // A connection is known by the peer's address and port as the server sees them, which means
    // the client's local port, not the listening one.
    const QString id = QStringLiteral("127.0.0.1:%1").arg(client.localPort());
    EXPECT_EQ(parser->events().value(0), "accepted " + id);
    EXPECT_NE(tcp->socketForIdentifier(id), nullptr);

    client.write("hello\nDATAextra");
    QByteArray reply;
    ASSERT_TRUE(waitUntil([&] {
        reply += client.readAll();
        return reply == "ok\n";
    }));
    EXPECT_EQ(parser->events().mid(1, 2), (QStringList{"header hello\n", "payload DATA"}));
    // Gives the unread "extra" time to cause a fourth entry, which would mean that the
    // communicator reads on by itself.
    TSTestSupport::processEventsFor(50);
    EXPECT_EQ(parser->events().size(), 3) << "no read is queued unless the parser asks";

    client.disconnectFromHost();
    // The dropped connection and the parser's "closed" entry are separate results, so each is
    // awaited. The listening socket stays open, hence "Listening" again and not "Not Connected".
    ASSERT_TRUE(waitUntil([&] { return tcp->connectionCount() == 0; }));
    EXPECT_TRUE(waitUntil([&] { return parser->events().contains("closed " + id); }));
    EXPECT_EQ(tcp->activeStateLabel(), "Listening");

    tcp->deactivate();
    EXPECT_EQ(tcp->activeStateLabel(), "Not Connected");
}

namespace {
// Asks for a header with a short time-out and extends it once.
class TimeoutParser : public LineParser {
public:
    // Asks for a header that the client in the test below never sends, so the read runs into its
    // 0.1 second limit.
    void networkHardwareAcceptedNewConnection(TSTCPNetworkHardwareCommunicator* hw, const QString& id) override
    {
        hw->readHeaderOnConnection(id, 0.1);
    }
    std::optional<double> networkHardwareReadShouldTimeoutFromConnection(TSTCPNetworkHardwareCommunicator*,
                                                                        const QString&) override
    {
        // A returned number grants that many more seconds; an empty optional lets the connection
        // close. The post-increment counts the refusal too: the first call sees 0 and extends, the
        // second sees 1 and gives up, leaving 2.
        if (extensions++ == 0)
            return 0.1;
        return std::nullopt;
    }
    // Atomic because the time-out callback may run on the socket queue while the test reads it.
    std::atomic<int> extensions{0};
};
} // namespace

TEST(TSTCPNetworkHardwareCommunicator, ReadTimeOutsCloseTheConnectionUnlessExtended)
{
    auto parser = std::make_shared<TimeoutParser>();
    auto tcp = attach<TSTCPNetworkHardwareCommunicator>(parser);
    tcp->setSocketMode(2);
    tcp->setInterfaceString("lo");
    tcp->activate();
    ASSERT_TRUE(tcp->isActive());
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, tcp->listeningPort());
    ASSERT_TRUE(client.waitForConnected(2000));
    const QString id = QStringLiteral("127.0.0.1:%1").arg(client.localPort());
    ASSERT_TRUE(waitUntil([&] { return parser->events().contains("closed " + id); }, 3000));
    EXPECT_EQ(parser->extensions.load(), 2) << "extended once, then closed";
    EXPECT_TRUE(waitUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(tcp->connectionCount(), 0);
}

TEST(TSTCPNetworkHardwareCommunicator, FailedStartsStayInactive)
{
    auto parser = std::make_shared<LineParser>();
    auto tcp = attach<TSTCPNetworkHardwareCommunicator>(parser);
    TSLogCapture log;
    // No mode has been set yet, and the starting value 0 names no action.
    tcp->activate();
    EXPECT_TRUE(log.contains("Unknown action 0"));
    EXPECT_FALSE(tcp->isActive());

    tcp->setSocketMode(1);
    tcp->activate();
    // The two spaces in the text surround a host name that is still empty.
    EXPECT_TRUE(log.contains("socket failed to connect to host  port 0"));
    EXPECT_FALSE(tcp->isActive());

    // Nothing listens on the port: the attempt starts, then fails and clears the flag.
    const quint16 closedPort = TSTestSupport::claimPort();
    ASSERT_NE(closedPort, 0);
    tcp->setHostname("127.0.0.1");
    tcp->setPortNum(closedPort);
    tcp->activate();
    EXPECT_TRUE(waitUntil([&] { return !tcp->isActive(); }));
}

namespace {
// A TCP port on 127.0.0.1 held by the test: bound but not listening it
// refuses every connection; once listening it accepts them.
class RefusingThenListeningPeer {
public:
    RefusingThenListeningPeer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The address is zeroed, so bind() is asked for port 0 and the kernel chooses.
        // getsockname() then writes the chosen port back into the same struct, with length used
        // for input and output.
        socklen_t length = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            // On failure the port stays 0, which the test checks for before it goes on.
            close();
            return;
        }
        m_port = ntohs(address.sin_port);
    }
    ~RefusingThenListeningPeer() { close(); }
    quint16 port() const { return m_port; }
    // Turns the bound socket into a listening one without letting go of the port, so no other
    // program can take it in between. listen() comes first because QTcpServer expects a descriptor
    // that is already listening.
    bool startListening()
    {
        if (m_fd < 0 || ::listen(m_fd, 4) != 0)
            return false;
        if (!server.setSocketDescriptor(m_fd))
            return false;
        // The server owns the descriptor now. Clearing it here keeps the destructor from closing
        // it a second time.
        m_fd = -1;
        return true;
    }
    QTcpServer server;

private:
    // Can run more than once, since the descriptor is reset to -1. The `::` picks the system call;
    // a plain close() would look up this method instead.
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int m_fd = -1;
    quint16 m_port = 0;
};
} // namespace

// A client with "Connect automatically" whose peer refuses at start, then
// takes the connection, then drops it: tried again each time, connected as
// soon as the peer takes it, and the device list says why meanwhile.
TEST(TSTCPNetworkHardwareCommunicator, APeerThatRefusesAtStartOrDropsTheLineIsTriedAgainAndSaysWhy)
{
    RefusingThenListeningPeer peer;
    ASSERT_NE(peer.port(), 0);
    auto parser = std::make_shared<LineParser>();
    auto tcp = attach<TSTCPNetworkHardwareCommunicator>(parser);
    tcp->setSocketMode(1);
    tcp->setHostname("127.0.0.1");
    tcp->setPortNum(peer.port());
    auto wrapper = std::make_shared<TSCommModuleConnectionWrapper>(parser);
    wrapper->setReconnect(true);
    QStringList shown;
    // Keeps each status text as it was when the signal came. The text after a dropped line may
    // soon be replaced by a reconnect, and reading it later could miss it.
    QObject::connect(wrapper.get(), &TSCommModuleConnectionWrapper::connectButtonLabelChanged, wrapper.get(),
                     [&] { shown << wrapper->statusText(); });
    QSignalSpy lost(tcp.get(), &TSHardwareCommunicator::connectionLost);
    QSignalSpy activity(tcp.get(), &TSHardwareCommunicator::isActiveChanged);
    const QString line = QStringLiteral("127.0.0.1 port %1").arg(peer.port());
    // Milliseconds for four slow retry periods: ticks per slow retry times the length of a tick,
    // times 4.
    const int patience = 4 * TSCommModuleConnectionWrapper::kSlowRetryTicks * TSCommModuleConnectionWrapper::kPortWatchIntervalMs;

    // Refused: not connected at any moment, with the reason, and tried again.
    wrapper->connectAction();
    // The first loss is the refusal at start; a second one needs another attempt.
    ASSERT_TRUE(waitUntil([&] { return lost.count() >= 2; }, patience)) << "tried again after the refusal";
    EXPECT_FALSE(wrapper->isConnected());
    EXPECT_EQ(activity.count(), 0) << "never shown as connected while refused";
    EXPECT_TRUE(wrapper->isWaitingForPort());
    const QString refused = wrapper->statusText();
    EXPECT_TRUE(refused.startsWith(QStringLiteral("Not Connected: ") + line + QStringLiteral(" could not be reached: ")))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << refused.toStdString();
    EXPECT_TRUE(refused.endsWith(QStringLiteral("It tries again every few seconds."))) << refused.toStdString();

    // The peer takes connections: connected on the next try, the reason gone.
    ASSERT_TRUE(peer.startListening());
    ASSERT_TRUE(waitUntil([&] { return wrapper->isConnected(); }, patience)) << wrapper->statusText().toStdString();
    ASSERT_TRUE(waitUntil([&] { return peer.server.hasPendingConnections(); }));
    QTcpSocket* first = peer.server.nextPendingConnection();
    EXPECT_TRUE(tcp->lastError().isEmpty()) << tcp->lastError().toStdString();
    EXPECT_EQ(wrapper->statusText(), QStringLiteral("Connected"));
    EXPECT_TRUE(waitUntil([&] { return !wrapper->isWaitingForPort(); }));

    // The peer drops the line: the list says so, and it is connected again.
    shown.clear();
    // The signals so far are counted, so at(lostBefore) is the first one after this point, and its
    // first argument is the reason. With 2 earlier losses, that is index 2.
    const int lostBefore = int(lost.count());
    first->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return lost.count() > lostBefore; }, patience));
    EXPECT_EQ(lost.at(lostBefore).at(0).toString(), line + QStringLiteral(" closed the connection."));
    EXPECT_TRUE(shown.contains(QStringLiteral("Not Connected: ") + line
                               + QStringLiteral(" closed the connection. It tries again every few seconds.")))
        << shown.join(QStringLiteral(" | ")).toStdString();
    // A new connection waiting at the peer proves a real reconnect, rather than a status that
    // never changed.
    ASSERT_TRUE(waitUntil([&] { return peer.server.hasPendingConnections(); }, patience)) << wrapper->statusText().toStdString();
    EXPECT_TRUE(waitUntil([&] { return wrapper->isConnected(); }, patience));
    EXPECT_EQ(wrapper->statusText(), QStringLiteral("Connected"));

    // Disconnect: closed on purpose, no loss, no further tries.
    const int lostAtDisconnect = int(lost.count());
    wrapper->disconnectAction();
    EXPECT_FALSE(wrapper->isConnected());
    // Lets two watch intervals pass, so a retry that was still scheduled would have had time to
    // run.
    TSTestSupport::processEventsFor(2 * TSCommModuleConnectionWrapper::kPortWatchIntervalMs);
    EXPECT_EQ(lost.count(), lostAtDisconnect);
    EXPECT_FALSE(wrapper->isWaitingForPort());
    EXPECT_FALSE(wrapper->isConnected());
    EXPECT_EQ(wrapper->statusText(), QStringLiteral("Not Connected"));
}

// Hundreds of client lines opened and closed on purpose, half of them while
// the connection is still being made: each ends inactive, none is reported
// lost, and the next one connects.
TEST(TSTCPNetworkHardwareCommunicator, LinesClosedOnPurposeWhileConnectingOrConnectedAreNeverReportedLost)
{
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&peer, &QTcpServer::newConnection, &peer, [&] {
        // One signal may stand for several connections, so the queue is drained. Each socket
        // deletes itself after disconnecting, or hundreds would pile up under the server until the
        // test ends.
        while (QTcpSocket* socket = peer.nextPendingConnection())
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    });
    auto parser = std::make_shared<LineParser>();
    auto tcp = attach<TSTCPNetworkHardwareCommunicator>(parser);
    tcp->setSocketMode(1);
    tcp->setHostname("127.0.0.1");
    tcp->setPortNum(peer.serverPort());
    QSignalSpy lost(tcp.get(), &TSHardwareCommunicator::connectionLost);
    for (int cycle = 0; cycle < 300; ++cycle) {
        SCOPED_TRACE(cycle);
        tcp->activate();
        // Even cycles close a line that is connected; odd ones close it straight after activate(),
        // while the connection may still be in the making. That is 150 of each.
        if (cycle % 2 == 0) {
            ASSERT_TRUE(waitUntil([&] { return tcp->isActive(); }));
        }
        tcp->deactivate();
        ASSERT_FALSE(tcp->isActive());
        // Lets events left over from the closed line arrive before the next cycle begins, where a
        // stale one could be taken for a loss.
        QCoreApplication::processEvents();
    }
    TSTestSupport::processEventsFor(200);
    EXPECT_EQ(lost.count(), 0);
    EXPECT_FALSE(tcp->isActive());
    EXPECT_TRUE(tcp->lastError().isEmpty()) << tcp->lastError().toStdString();
    // The same object must still be able to connect after 300 cycles.
    tcp->activate();
    EXPECT_TRUE(waitUntil([&] { return tcp->isActive(); }));
    tcp->deactivate();
}

// A multicast line whose group is joined works, and is shown connected
// ("Listening" until a peer is known).
TEST(TSUDPNetworkHardwareCommunicator, AJoinedMulticastGroupIsActive)
{
    auto udp = attach<TSUDPNetworkHardwareCommunicator>(std::make_shared<DatagramParser>());
    udp->setSocketMode(3);
    udp->setInterfaceString("lo");
    udp->setHostname("239.255.0.9");
    udp->setPortNum(0);
    udp->activate();
    ASSERT_TRUE(udp->isActive()) << udp->lastError().toStdString();
    EXPECT_EQ(udp->activeStateLabel(), "Listening");
    EXPECT_TRUE(udp->lastError().isEmpty());
    udp->deactivate();
    EXPECT_FALSE(udp->isActive());

    // A group that cannot be joined: inactive, with the reason.
    udp->setHostname("127.0.0.2");
    // IPv4 multicast addresses start with a number from 224 to 239. The group joined above starts
    // with 239, while this one starts with 127, so the join has to fail.
    udp->activate();
    EXPECT_FALSE(udp->isActive());
    EXPECT_TRUE(udp->lastError().startsWith(QStringLiteral("The group 127.0.0.2 could not be joined"))) << udp->lastError().toStdString();
}

TEST(TSUDPNetworkHardwareCommunicator, ListenBroadcastAndUnknownModes)
{
    auto parser = std::make_shared<DatagramParser>();
    auto udp = attach<TSUDPNetworkHardwareCommunicator>(parser);
    udp->setSocketMode(2);
    udp->setInterfaceString("lo");
    udp->setPortNum(0);
    udp->activate();
    ASSERT_TRUE(udp->isActive());
    EXPECT_EQ(udp->activeStateLabel(), "Listening");

    QUdpSocket sender;
    sender.writeDatagram("GOAL", QHostAddress::LocalHost, udp->localPort());
    // The same text with a carriage return added: it must arrive as its own entry with that byte
    // kept, so nothing is trimmed or joined.
    sender.writeDatagram("GOAL\r", QHostAddress::LocalHost, udp->localPort());
    ASSERT_TRUE(waitUntil([&] { return parser->datagrams().size() == 2; }));
    EXPECT_EQ(parser->datagrams(), (QList<QByteArray>{"GOAL", "GOAL\r"}));
    udp->deactivate();
    EXPECT_FALSE(udp->isActive());

    // Broadcast mode stays inactive yet sends to the host and port.
    QUdpSocket receiver;
    ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, 0));
    auto broadcaster = attach<TSUDPNetworkHardwareCommunicator>(std::make_shared<DatagramParser>());
    broadcaster->setSocketMode(4);
    broadcaster->setHostname("127.0.0.1");
    broadcaster->setPortNum(receiver.localPort());
    broadcaster->activate();
    EXPECT_FALSE(broadcaster->isActive());
    EXPECT_EQ(broadcaster->activeStateLabel(), "Not Connected");
    // Sending does not depend on the active flag in this mode; the host and port set above are
    // enough.
    broadcaster->writeData("cue 1", 5);
    ASSERT_TRUE(waitUntil([&] { return receiver.hasPendingDatagrams(); }));
    EXPECT_EQ(receiver.receiveDatagram().data(), "cue 1");

    TSLogCapture log;
    auto idle = attach<TSUDPNetworkHardwareCommunicator>(std::make_shared<DatagramParser>());
    idle->activate();
    EXPECT_TRUE(log.contains("Unknown socket mode 0"));
    EXPECT_FALSE(idle->isActive());
}

TEST(TSUDPNetworkHardwareCommunicator, ConnectModeSendsToItsPeer)
{
    QUdpSocket peer;
    ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
    auto udp = attach<TSUDPNetworkHardwareCommunicator>(std::make_shared<DatagramParser>());
    udp->setSocketMode(1);
    udp->setHostname("127.0.0.1");
    udp->setPortNum(peer.localPort());
    udp->activate();
    // A connected UDP socket exchanges no handshake, so becoming active says nothing about the
    // peer; the datagram received below does.
    ASSERT_TRUE(waitUntil([&] { return udp->isActive(); }));
    EXPECT_EQ(udp->activeStateLabel(), "Connected");
    udp->writeData("ping", 5);
    ASSERT_TRUE(waitUntil([&] { return peer.hasPendingDatagrams(); }));
    EXPECT_EQ(peer.receiveDatagram().data(), "ping");
}

// A listening line moved to another port by its settings (Configure… then
// Save) listens there at once: the old port is let go of and its datagrams
// reach nothing, the new port's reach the parser. Moved back, the same.
TEST(TSUDPNetworkHardwareCommunicator, AConfiguredPortListensThereAtOnce)
{
    auto freePort = [] { return TSTestSupport::claimPort(); };
    auto parser = std::make_shared<DatagramParser>();
    auto udp = attach<TSUDPNetworkHardwareCommunicator>(parser);
    udp->setSocketMode(2);
    const quint16 first = freePort();
    ASSERT_NE(first, 0);
    udp->setPortNum(first);
    udp->updateDisplayName();
    udp->activate();
    ASSERT_TRUE(udp->isActive()) << udp->lastError().toStdString();
    ASSERT_EQ(udp->localPort(), first);

    quint16 old = first;
    for (int move = 0; move < 3; ++move) {
        SCOPED_TRACE(move);
        // Moves 0 and 1 go to newly claimed ports, and move 2 returns to the first, which was let
        // go of in move 0.
        const quint16 next = move == 2 ? first : freePort();
        ASSERT_NE(next, 0);
        udp->setPortNum(next);
        udp->updateFromConfig();
        // Checked at once, without waiting: updateFromConfig() has to have closed the old socket
        // and opened the new one by the time it returns.
        ASSERT_TRUE(udp->isActive()) << udp->lastError().toStdString();
        EXPECT_EQ(udp->localPort(), next) << "the socket is where the list says";
        EXPECT_EQ(udp->displayName(), QStringLiteral("Any:%1").arg(next));
        EXPECT_EQ(udp->activeStateLabel(), "Listening");
        // The old port is free: nothing of ours is bound there.
        QUdpSocket taker;
        // DontShareAddress asks for the port exclusively, so the bind would fail if the
        // communicator still held it.
        EXPECT_TRUE(taker.bind(QHostAddress::AnyIPv4, old, QUdpSocket::DontShareAddress)) << taker.errorString().toStdString();
        taker.close();
        // Datagrams of earlier rounds stay in the list, so each round compares what lies past this
        // index.
        const qsizetype before = parser->datagrams().size();
        QUdpSocket sender;
        sender.writeDatagram("OLD", QHostAddress::LocalHost, old);
        sender.writeDatagram("NEW", QHostAddress::LocalHost, next);
        ASSERT_TRUE(waitUntil([&] { return parser->datagrams().size() > before; }));
        // Sent in that order on one socket: once "NEW" is in, "OLD" would be too.
        TSTestSupport::processEventsFor(20);
        EXPECT_EQ(parser->datagrams().mid(before), QList<QByteArray>{"NEW"});
        old = next;
    }
    // Unchanged settings leave the open socket alone.
    const quint16 port = udp->localPort();
    // Made after the moves, so it counts signals from the unchanged update alone. Closing and
    // reopening on the same port could pass the port check yet show up here.
    QSignalSpy activity(udp.get(), &TSHardwareCommunicator::isActiveChanged);
    udp->updateFromConfig();
    EXPECT_EQ(activity.count(), 0);
    EXPECT_EQ(udp->localPort(), port);
    udp->deactivate();
}

namespace {
// Names the environment variable that carries the port from the parent test to the child. While it
// is unset the child's test skips itself, so an ordinary run passes over it.
const char* const kSecondProgramPort = "TS_UDP_SECOND_PROGRAM_PORT";
}

// Run by the test below as a second program: listens on the port it is
// given and says how that went.
TEST(TSUDPNetworkHardwareCommunicator, SecondProgramListensOnTheGivenPort)
{
    const QByteArray port = qgetenv(kSecondProgramPort);
    if (port.isEmpty())
        GTEST_SKIP() << "run by ASecondProgramOnTheSamePortIsRefusedAndTold";
    auto udp = attach<TSUDPNetworkHardwareCommunicator>(std::make_shared<DatagramParser>());
    udp->setSocketMode(2);
    udp->setPortNum(port.toULongLong());
    udp->activate();
    // This is what the parent reads: one key=value line each for state, label and error. A refusal
    // is printed, not asserted, so the child can still exit with 0.
    std::printf("active=%d\nlabel=%s\nerror=%s\n", udp->isActive() ? 1 : 0, qPrintable(udp->activeStateLabel()),
                qPrintable(udp->lastError()));
    std::fflush(stdout);
    udp->deactivate();
}

// Two programs set to listen on one UDP port: the second is refused and
// says why, instead of both saying "Listening" while the later one takes
// every datagram. The first keeps receiving. Once the first lets go, the
// second can listen there.
TEST(TSUDPNetworkHardwareCommunicator, ASecondProgramOnTheSamePortIsRefusedAndTold)
{
    auto parser = std::make_shared<DatagramParser>();
    auto first = attach<TSUDPNetworkHardwareCommunicator>(parser);
    first->setSocketMode(2);
    first->setPortNum(0);
    first->activate();
    ASSERT_TRUE(first->isActive()) << first->lastError().toStdString();
    const quint16 port = first->localPort();
    // Starts this same executable again, limited to the one helper test, and returns what it
    // printed. The system environment is copied and extended, because a bare one would take away
    // the variables the child normally inherits.
    auto runSecond = [&] {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kSecondProgramPort), QString::number(port));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=TSUDPNetworkHardwareCommunicator.SecondProgramListensOnTheGivenPort")});
        EXPECT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitCode(), 0);
        return QString::fromLocal8Bit(child.readAllStandardOutput());
    };
    const QString refused = runSecond();
    EXPECT_TRUE(refused.contains(QStringLiteral("active=0\n"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("label=Not Connected\n"))) << refused.toStdString();
    // The port is checked as well as the reason: for port 45000 the text would hold "error=Port
    // 45000 could not be opened: ".
    EXPECT_TRUE(refused.contains(QStringLiteral("error=Port %1 could not be opened: ").arg(port))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("in use"), Qt::CaseInsensitive)) << refused.toStdString();

    // The first still has the port's datagrams.
    QUdpSocket sender;
    sender.writeDatagram("STILL HERE", QHostAddress::LocalHost, port);
    ASSERT_TRUE(waitUntil([&] { return parser->datagrams().contains("STILL HERE"); }));
    EXPECT_TRUE(first->isActive());

    // Frees the port before the second run. The port number was stored earlier, so the child asks
    // for the very same one.
    first->deactivate();
    const QString taken = runSecond();
    EXPECT_TRUE(taken.contains(QStringLiteral("active=1\nlabel=Listening\n"))) << taken.toStdString();
}
