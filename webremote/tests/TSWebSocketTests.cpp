// The web remote's WebSocket over real sockets on 127.0.0.1: a client that
// speaks the protocol byte by byte sees the heartbeat's pings, keeps the
// socket open by answering them and loses it when it stays silent.
#include <gtest/gtest.h>

#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include "TSTestSupport.h"
#include "TSUserDefaults.h"
#include "TSWebSocket.h"

namespace {

// A Qt message handler is a plain function and cannot capture a test's state, so the messages are
// gathered in a global. SetUp empties it for each test.
QStringList g_log;
// While this is installed it takes the place of Qt's own handler, so messages land in g_log
// instead of being printed.
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message) { g_log.append(message); }

// A client over a plain TCP socket: the upgrade handshake, then whole
// frames as the server sends them; it answers pings when asked to.
class RawClient {
public:
    // Set this before connectTo(). A ping is answered only at the moment it is read, and the first
    // one can arrive together with the handshake's reply.
    bool answerPings = false;
    struct Frame {
        quint8 opcode;
        QByteArray payload;
    };
    // Every frame in order of arrival, close frames included; pings() counts from this list.
    QList<Frame> frames;

    // Returns false when the TCP connection or the upgrade does not come about within three
    // seconds each.
    bool connectTo(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        // Blocking is fine for this step, as the system accepts the connection for the listening
        // server. The upgrade is different: the server runs in this same thread, so waitUntil has
        // to let events through for it to answer.
        if (!m_socket.waitForConnected(3000))
            return false;
        m_socket.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                       "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        // Connected before the event loop runs again, so the server's reply cannot slip by
        // unnoticed.
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { read(); });
        return TSTestSupport::waitUntil([this] { return m_upgraded; }, 3000);
    }
    // A socket that is still closing already counts as not open.
    bool isOpen() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // The server sees this number as its peer's port.
    quint16 localPort() const { return m_socket.localPort(); }
    int pings() const
    {
        return int(std::count_if(frames.begin(), frames.end(), [](const Frame& f) { return f.opcode == 0x9; }));
    }

private:
    // TCP keeps no frame borders: one call may bring half a frame or several. Whatever is
    // incomplete stays in m_buffer for the next call.
    void read()
    {
        m_buffer += m_socket.readAll();
        if (!m_upgraded) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // Any status other than 101 leaves m_upgraded false, and connectTo() then fails by its
            // time-out.
            m_upgraded = m_buffer.startsWith("HTTP/1.1 101");
            // Only the reply's header is dropped. Bytes behind it are already frames, and the loop
            // below handles them in this same call.
            m_buffer.remove(0, end + 4);
        }
        // Server frames are unmasked and short here.
        while (m_buffer.size() >= 2) {
            // The low seven bits are the length. The values 126 and 127 would announce a longer
            // length field, which this reader does not handle, so payloads must stay at 125 bytes
            // or less.
            const int length = quint8(m_buffer.at(1)) & 0x7f;
            if (m_buffer.size() < 2 + length)
                return;
            // The mask drops the final-frame bit from the first byte, so 0x89 is stored as opcode
            // 0x9, a ping.
            const Frame frame{quint8(m_buffer.at(0) & 0x0f), m_buffer.mid(2, length)};
            m_buffer.remove(0, 2 + length);
            frames.append(frame);
            // A pong, opcode 0xA, has to carry the payload of the ping it answers.
            if (frame.opcode == 0x9 && answerPings)
                sendMasked(0xA, frame.payload);
        }
    }
    // The protocol requires a client to mask its frames. The length has to fit in seven bits, so
    // the payload may be 125 bytes at most. A pong for "!" goes out as 8A 81 12 34 56 78 33, the
    // last byte being 0x21 xor 0x12.
    void sendMasked(quint8 opcode, const QByteArray& payload)
    {
        const QByteArray mask("\x12\x34\x56\x78", 4);
        QByteArray frame;
        frame.append(char(0x80 | opcode));
        frame.append(char(0x80 | payload.size()));
        frame.append(mask);
        for (qsizetype i = 0; i < payload.size(); ++i)
            frame.append(char(payload.at(i) ^ mask.at(i % 4)));
        m_socket.write(frame);
    }

    QTcpSocket m_socket;
    QByteArray m_buffer;
    bool m_upgraded = false;
};

class TSWebSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A value left in the defaults would switch off the heartbeat that two of the tests wait
        // for.
        TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TSDisableWebSocketHeartbeatPing"));
        // A period and time-out short enough for a test, long enough for a loaded machine.
        TSWebSocket::setHeartbeatTimes(1000, 400);
        // Port 0 lets the system pick a free port; the tests ask serverPort() for it.
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QWebSocketServer::newConnection, [this] {
            // Takes every waiting connection until the server returns null, so none is left behind
            // when several arrive together.
            while (QWebSocket* accepted = server.nextPendingConnection())
                sockets.append(new TSWebSocket(accepted, &server));
        });
        g_log.clear();
    }
    // Runs even after a failed ASSERT, so neither the log handler nor the short times, which are
    // static and shared by all sockets, leak into later tests.
    void TearDown() override
    {
        qInstallMessageHandler(nullptr);
        TSWebSocket::setHeartbeatTimes(10000, 8000);
        TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TSDisableWebSocketHeartbeatPing"));
    }
    QWebSocketServer server{QStringLiteral("test"), QWebSocketServer::NonSecureMode};
    QList<TSWebSocket*> sockets;
};

} // namespace

TEST_F(TSWebSocketTest, AnsweredPingsKeepTheSocketOpenAndNameThePeer)
{
    RawClient client;
    client.answerPings = true;
    ASSERT_TRUE(client.connectTo(server.serverPort()));
    // The client can see the upgrade before the server's newConnection has been handled, so the
    // wrapper has to be waited for.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return sockets.size() == 1; }));
    TSWebSocket* socket = sockets.first();
    EXPECT_TRUE(socket->hasHeartbeat());
    EXPECT_EQ(socket->remoteHostName(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(socket->remoteHostPort(), client.localPort());
    EXPECT_EQ(socket->remoteHostNameAndPort(), QStringLiteral("127.0.0.1:%1").arg(client.localPort()));

    // The first ping at once, then one a period; each answered in time.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return client.pings() >= 1; }, 700)) << "the first ping goes out at once";
    // By the third ping two periods have passed, each far longer than the 400 ms time-out, so the
    // answers must have been accepted.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return client.pings() >= 3; }, 5000));
    for (const auto& frame : client.frames) {
        // Pings and nothing else: a close frame would show up here.
        EXPECT_EQ(frame.opcode, 0x9);
        EXPECT_EQ(frame.payload, QByteArray("!"));
    }
    EXPECT_TRUE(client.isOpen());
    EXPECT_EQ(socket->socket()->state(), QAbstractSocket::ConnectedState);
}

TEST_F(TSWebSocketTest, ASilentPeerIsDisconnectedAfterTheTimeOut)
{
    // Installed before the client connects, so the time-out's message cannot be missed.
    qInstallMessageHandler(captureLog);
    RawClient client;
    ASSERT_TRUE(client.connectTo(server.serverPort()));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return sockets.size() == 1; }));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return client.pings() == 1; }, 700));
    EXPECT_TRUE(client.isOpen()) << "still within the time-out";
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !client.isOpen(); }, 3000));
    // The time-out of 400 ms ends well before the second ping would be due at 1000 ms.
    EXPECT_EQ(client.pings(), 1) << "closed before the next period";
    EXPECT_TRUE(g_log.contains(QStringLiteral("Socket ping timed out, disconnecting..."))) << g_log.join('\n').toStdString();
    // last() must not be called on an empty list, so the test stops here first.
    ASSERT_FALSE(client.frames.isEmpty());
    EXPECT_EQ(client.frames.last().opcode, 0x8) << "closed with a close frame";
    TSWebSocket* socket = sockets.first();
    // The wrapper outlives its connection and can still be asked, but it no longer reports the
    // peer: null names and port 0.
    EXPECT_FALSE(socket->hasHeartbeat());
    EXPECT_TRUE(socket->remoteHostName().isNull());
    EXPECT_EQ(socket->remoteHostPort(), 0);
    EXPECT_TRUE(socket->remoteHostNameAndPort().isNull());
}

TEST_F(TSWebSocketTest, TheDefaultTurnsTheHeartbeatOff)
{
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDisableWebSocketHeartbeatPing"));
    RawClient client;
    ASSERT_TRUE(client.connectTo(server.serverPort()));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return sockets.size() == 1; }));
    // 1500 ms covers the immediate ping, the next one at 1000 ms and a 400 ms time-out, so silence
    // to the end means that no heartbeat runs.
    TSTestSupport::processEventsFor(1500);
    EXPECT_FALSE(sockets.first()->hasHeartbeat());
    EXPECT_EQ(client.pings(), 0);
    EXPECT_TRUE(client.isOpen()) << "no heartbeat, no time-out";
}
