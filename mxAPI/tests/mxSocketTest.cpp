/*
 * Checks mxSocket against real kernel sockets on the local host: address classification, creation
 * and binding, TCP connection, transfer of exact byte counts and datagrams. Plain system sockets
 * play the TCP peer, so the class is judged by what the other end sees. The kernel picks the
 * listening ports, and the tests read them back before use. Failures are told apart by return
 * code, by log text and, for the timeout, by errno and elapsed time.
 */
#include "mxSocket.h"
#include "mxTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {
// A listening TCP socket on 127.0.0.1 at a free port.
int listener(int backlog, unsigned short* port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address holds port 0, which makes bind choose a free port; getsockname then reads
    // it back for the caller.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    ::listen(fd, backlog);
    socklen_t len = sizeof(a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    // The caller owns the descriptor and closes it.
    return fd;
}
} // namespace

TEST(mxSocket, FigureTypeKnowsMulticastAddresses)
{
    struct Row {
        const char* address;
        int type;
    } rows[] = {{"239.1.2.3", 1}, {"224.0.0.0", 1}, {"240.0.0.1", 0}, {"192.168.0.1", 0}, {"", 0},
                {"239.1.2", 0}, {"239.1.2.300", 0}, {"host.example", 0}};
    for (const Row& row : rows)
        EXPECT_EQ(mxSocket::FigureType(row.address), row.type) << row.address;
    EXPECT_EQ(mxSocket::FigureType(nullptr), 0);
}

TEST(mxSocket, CreateWithoutBindGivesANonBlockingUnboundSocket)
{
    mxSocket s;
    // The last argument decides whether to bind. With 0 the address is ignored and the local port
    // stays 0; with 1, as below, a name that cannot be resolved makes Create fail.
    ASSERT_EQ(s.Create(0, 1, 0, "127.0.0.1", 0), 0);
    EXPECT_TRUE(fcntl(s.Descriptor(), F_GETFL) & O_NONBLOCK);
    sockaddr_in a{};
    socklen_t len = sizeof(a);
    ASSERT_EQ(getsockname(s.Descriptor(), reinterpret_cast<sockaddr*>(&a), &len), 0);
    EXPECT_EQ(a.sin_port, 0) << "not bound";
    mxSocket bound;
    MessageCapture log;
    EXPECT_EQ(bound.Create(0, 2, 0, "not-an-address", 1), -1);
    EXPECT_TRUE(log.contains("Couldn't resolve name in bind"));
}

TEST(mxSocket, ConnectSendAndRecvAreByteExact)
{
    unsigned short port = 0;
    int server = listener(4, &port);
    mxSocket client;
    ASSERT_EQ(client.Create(0, 1, 0, nullptr, 0), 0);
    ASSERT_EQ(client.Connect("127.0.0.1", port), 0);
    int peer = ::accept(server, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    std::thread sender([peer] {
        char a[60], b[40];
        std::memset(a, 'a', sizeof(a));
        std::memset(b, 'b', sizeof(b));
        ::send(peer, a, sizeof(a), 0);
        // The pause splits the data, so a Recv that returned after one read would give 60. It has
        // to keep reading until the full 100 bytes are in.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::send(peer, b, sizeof(b), 0);
    });
    char buffer[100] = {};
    EXPECT_EQ(client.Recv(buffer, 100, 0), 100);
    // Bytes 59 and 60 straddle the join of the two sends, which shows that the second part was
    // placed right behind the first.
    EXPECT_EQ(buffer[59], 'a');
    EXPECT_EQ(buffer[60], 'b');
    sender.join();
    // A request for zero bytes returns 0 without waiting for data.
    EXPECT_EQ(client.Recv(buffer, 0, 0), 0);

    // Send reports success as 0, not as a byte count.
    ASSERT_EQ(client.Send("hello", 5, 0), 0);
    char got[5];
    ASSERT_EQ(::recv(peer, got, 5, MSG_WAITALL), 5);
    EXPECT_EQ(std::string(got, 5), "hello");

    // 60 bytes arrive where 100 are asked for, then the stream ends. The result is -1, not a short
    // count.
    char sixty[60] = {};
    ::send(peer, sixty, sizeof(sixty), 0);
    ::close(peer);
    EXPECT_EQ(client.Recv(buffer, 100, 0), -1) << "the peer closed after 60 bytes";
    ::close(server);
}

TEST(mxSocket, ConnectRefusedAndUnanswered)
{
    // Closing the listener at once leaves a port number that was just free, so the connection
    // should be refused.
    unsigned short port = 0;
    int closed = listener(1, &port);
    ::close(closed);
    mxSocket refused;
    ASSERT_EQ(refused.Create(0, 1, 0, nullptr, 0), 0);
    int r = refused.Connect("127.0.0.1", port);
    // Either failure code passes here; -3 is kept for the timeout tested below.
    EXPECT_TRUE(r == -2 || r == -1) << r;

    // A listener with a full backlog leaves new connections unanswered.
    int full = listener(0, &port);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, so connect returns at once even when the queue is already full. Nothing
        // accepts these connections, so they keep their places.
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        fillers.push_back(fd);
    }
    // Gives the handshakes time to fill the queue before the connection under test starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    MessageCapture log;
    mxSocket s;
    ASSERT_EQ(s.Create(0, 1, 0, nullptr, 0), 0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s.Connect("127.0.0.1", port), -3);
    // The wait is about five seconds; 100 ms of slack allows for timer rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4900));
    EXPECT_EQ(s.Descriptor(), -1) << "the socket is closed";
    // Connect closes the socket before it returns, and errno must still hold the timeout
    // afterwards.
    EXPECT_EQ(errno, ETIMEDOUT);
    EXPECT_TRUE(log.contains("Connect Timeout"));
    for (int fd : fillers)
        ::close(fd);
    ::close(full);
}

TEST(mxSocket, MulticastSenderAndReceiverOnLoopback)
{
    mxSocket receiver;
    // Port 0 lets the kernel choose, and getsockname below supplies the number for the senders.
    ASSERT_EQ(receiver.CreateBroadcastReceiver(0, "239.255.10.11"), 0);
    sockaddr_in a{};
    socklen_t len = sizeof(a);
    getsockname(receiver.Descriptor(), reinterpret_cast<sockaddr*>(&a), &len);
    unsigned short port = ntohs(a.sin_port);
    mxSocket group;
    ASSERT_EQ(group.CreateBroadcastSender(port, "239.255.10.11"), 0);
    EXPECT_EQ(group.IsMulticast(), 1);
    // Both start at the opposite of the expected value, so a getsockopt call that failed would
    // show up as a mismatch.
    unsigned char ttl = 0, loop = 1;
    socklen_t size = 1;
    getsockopt(group.Descriptor(), IPPROTO_IP, IP_MULTICAST_TTL, &ttl, &size);
    // getsockopt may overwrite the size, so it is set again for the second call.
    size = 1;
    getsockopt(group.Descriptor(), IPPROTO_IP, IP_MULTICAST_LOOP, &loop, &size);
    EXPECT_EQ(ttl, 1);
    EXPECT_EQ(loop, 0);
    // The test's datagrams go to loopback, not to the group.
    mxSocket sender;
    // With multicast loopback off, datagrams sent to the group would not come back to this host,
    // hence a second sender with a unicast address.
    ASSERT_EQ(sender.CreateBroadcastSender(port, "127.0.0.1"), 0);
    const unsigned char data[3] = {1, 2, 3};
    EXPECT_EQ(sender.BroadcastSend(data, 3), 3);
    // BroadcastRecv is given no length, so the caller must provide a buffer large enough for the
    // datagram.
    unsigned char buffer[32768];
    EXPECT_EQ(receiver.BroadcastRecv(buffer), 3);
    EXPECT_EQ(buffer[2], 3);
    EXPECT_EQ(receiver.IsMulticast(), 1);

    mxSocket udp;
    ASSERT_EQ(udp.Create(0, 2, 0, "127.0.0.1", 1), 0);
    EXPECT_EQ(udp.DataReady(), 0);
}
