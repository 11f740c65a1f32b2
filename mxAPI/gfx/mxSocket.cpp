/*
 * Wraps one IPv4 descriptor for stream, datagram and multicast use. Create and the two
 * CreateBroadcast methods close whatever descriptor is held before opening a new one, so an object
 * can be used again. Send, Recv and Read go through wait, which polls with a time limit, and the
 * first two loop until the full length has moved. Numeric addresses are parsed by hand, and
 * Connect falls back to the resolver for host names. BroadcastSend relies on the destination that
 * CreateBroadcastSender left in address.
 */
#include "mxSocket.h"

#include "mxMessage.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
bool parseDotted(const char* text, in_addr* out)
{
    if (!text || !*text)
        return false;
    unsigned a, b, c, d;
    char tail;
    if (std::sscanf(text, "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 || b > 255 || c > 255 ||
        d > 255)
        return false;
    out->s_addr = htonl((a << 24) | (b << 16) | (c << 8) | d);
    return true;
}

void setNonBlocking(int fd)
{
    // F_SETFL replaces the whole flag set, so the present flags are read first and kept.
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}
}

mxSocket::~mxSocket()
{
    Close();
}

void mxSocket::Close()
{
    if (descriptor >= 0)
        ::close(descriptor);
    // Marks the socket closed, so a second Close or the destructor cannot close a number the
    // system has since handed out again.
    descriptor = -1;
}

int mxSocket::FigureType(const char* text)
{
    in_addr a{};
    if (!parseDotted(text, &a))
        return 0;
    uint32_t v = ntohl(a.s_addr);
    return v >= 0xE0000000u && v <= 0xEFFFFFFFu ? 1 : 0;
}

// Type 2 makes a datagram socket, any other value a stream. With bindFlag the socket is bound and
// stays blocking, so Accept on it waits for a peer; without it the socket becomes non-blocking and
// port is not used.
int mxSocket::Create(unsigned short port, int type, long, const char* bindAddress, int bindFlag)
{
    multicast = FigureType(bindAddress);
    Close();
    descriptor = ::socket(AF_INET, (type == 2 ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return -1;
    // Writes to a closed peer fail with EPIPE instead of raising SIGPIPE
    // (MSG_NOSIGNAL on every send).
    if (bindFlag) {
        int one = 1;
        // Has to come before bind, where it lets a restarted server take a port whose old
        // connections are still in TIME_WAIT.
        if (setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)) != 0) {
            mxMessage(2, "Couldn't set socket options\n");
            return -1;
        }
        return Bind(port, bindAddress);
    }
    setNonBlocking(descriptor);
    return 0;
}

int mxSocket::Bind(unsigned short port, const char* bindAddress)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (!bindAddress) {
        a.sin_addr.s_addr = htonl(INADDR_ANY);
    } else if (!parseDotted(bindAddress, &a.sin_addr)) {
        mxMessage(2, "Couldn't resolve name in bind\n");
        return -1;
    }
    return ::bind(descriptor, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 ? 0 : -1;
}

int mxSocket::Listen(int backlog)
{
    return ::listen(descriptor, backlog) == 0 ? 0 : -1;
}

// The caller owns the returned object. Linux does not pass the listener's non-blocking flag on to
// the accepted descriptor, so it is set here.
mxSocket* mxSocket::Accept()
{
    int fd = ::accept4(descriptor, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto* s = new mxSocket;
    s->descriptor = fd;
    setNonBlocking(fd);
    return s;
}

// On time-out or failure error is not written, so callers set it to false first. A hang-up counts
// as readable, which lets recv report the end of the stream.
int mxSocket::wait(bool forWrite, int milliseconds, bool* error)
{
    pollfd p{descriptor, short(forWrite ? POLLOUT : POLLIN), 0};
    int r = ::poll(&p, 1, milliseconds);
    if (r < 0)
        return -1;
    if (r == 0)
        return 0;
    *error = (p.revents & (POLLERR | POLLNVAL)) != 0;
    return (p.revents & (forWrite ? POLLOUT : (POLLIN | POLLHUP))) ? 1 : 0;
}

// Returns 0 when connected, -2 when the attempt ended with a socket error, -3 after five seconds
// without an answer, and -1 for other failures. The time-out closes the descriptor; -2 leaves it
// open.
int mxSocket::Connect(const char* host, unsigned short port)
{
    if (descriptor < 0 || !host)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (!parseDotted(host, &a.sin_addr)) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* result = nullptr;
        if (getaddrinfo(host, nullptr, &hints, &result) != 0 || !result) {
            mxMessage(2, "Connect failed");
            return -1;
        }
        a.sin_addr = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr;
        freeaddrinfo(result);
    }
    setNonBlocking(descriptor);
    errno = 0;
    if (::connect(descriptor, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        if (errno != EINPROGRESS)
            return -1;
        // Keeps EINPROGRESS from being taken for a failure by the errno test after this block.
        errno = 0;
        pollfd p{descriptor, POLLOUT, 0};
        int r = ::poll(&p, 1, 5000);
        if (r == 0) {
            Close();
            mxMessage(2, "Connect Timeout");
            // Set last, because Close and mxMessage may change errno.
            errno = ETIMEDOUT;
            return -3;
        }
        if (r < 0 || !(p.revents & (POLLOUT | POLLERR | POLLHUP))) {
            mxMessage(2, "Strange bug");
            return -1;
        }
        // A non-blocking connect becomes writable on success and on failure alike; SO_ERROR tells
        // which.
        int pending = 0;
        socklen_t length = sizeof(pending);
        if (getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &pending, &length) != 0) {
            mxMessage(2, "getsockopt failure");
            return -1;
        }
        if (pending) {
            mxMessage(2, "Address OK but connection refused");
            return -2;
        }
    }
    if (errno != 0) {
        mxMessage(2, "Connect failed");
        Close();
        return -1;
    }
    mxMessage(1, "Connected OK");
    return 0;
}

// Sends everything or returns -1. The one-second limit holds for each wait, so a slow peer that
// keeps taking data can hold the call much longer.
int mxSocket::Send(const void* data, int length, int flags)
{
    const auto* p = static_cast<const unsigned char*>(data);
    while (length > 0) {
        bool error = false;
        int r = wait(true, 1000, &error);
        // When poll reports an error alone, wait returns 0 with error set; that case is left to
        // the next test, which logs it.
        if (r <= 0 && !error)
            return -1;
        if (error) {
            mxMessage(2, "Socket in error - send");
            return -1;
        }
        ssize_t sent = ::send(descriptor, p, size_t(length), flags | MSG_NOSIGNAL);
        if (sent <= 0) {
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            mxMessage(2, "Socket closed");
            return -1;
        }
        p += sent;
        length -= int(sent);
    }
    return 0;
}

// Returns length or -1. A peer that closes midway gives -1, and the bytes already stored are not
// reported.
int mxSocket::Recv(void* buffer, int length, int flags)
{
    if (length <= 0)
        return 0;
    auto* p = static_cast<unsigned char*>(buffer);
    int total = 0;
    for (;;) {
        bool error = false;
        int r = wait(false, 8000, &error);
        if (r < 0 || (r == 0 && !error))
            return -1;
        if (error) {
            mxMessage(2, "Socket in error - read");
            return -1;
        }
        ssize_t got = ::recv(descriptor, p + total, size_t(length - total), flags);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (got <= 0)
            return -1;
        total += int(got);
        if (total >= length)
            return total;
    }
}

// One read of whatever has arrived, up to length. 0 means the peer closed the stream, which
// callers can tell from -1 for a time-out or failure.
int mxSocket::Read(void* buffer, int length, int flags, int seconds)
{
    bool error = false;
    int r = wait(false, seconds * 1000, &error);
    if (r <= 0 && !error)
        return -1;
    ssize_t got = ::recv(descriptor, buffer, size_t(length), flags);
    if (got > 0)
        return int(got);
    return got == 0 ? 0 : -1;
}

int mxSocket::UDPRead(void* buffer, int length)
{
    return int(::recv(descriptor, buffer, size_t(length), 0));
}

int mxSocket::DataReady()
{
    bool error = false;
    int r = wait(false, 2, &error);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int mxSocket::CreateBroadcastSender(unsigned short port, const char* group)
{
    Close();
    descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return -1;
    // A TTL of 1 keeps the datagrams on the local network.
    unsigned char ttl = 1;
    setsockopt(descriptor, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof(ttl));
    int size = 4096;
    if (setsockopt(descriptor, SOL_SOCKET, SO_SNDBUF, &size, sizeof(size)) != 0)
        mxMessage(2, "ERROR: Failed to set send buffer of %d", size);
    address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (!parseDotted(group, &address.sin_addr))
        return -1;
    multicast = FigureType(group);
    unsigned char loop = 0;
    setsockopt(descriptor, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof(loop));
    return 0;
}

int mxSocket::CreateBroadcastReceiver(unsigned short port, const char* group)
{
    Close();
    descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return -1;
    // Lets several receivers on one host bind the same multicast port.
    int one = 1;
    setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    int size = 0x800000;
    if (setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size)) != 0)
        mxMessage(2, "ERROR: Failed to set recv buffer of %d", size);
    // A receive waits at most 5000 ms.
    timeval timeout{5, 0};
    setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    int r = Bind(port, nullptr);
    if (r != 0)
        return r;
    ip_mreq request{};
    if (!parseDotted(group, &request.imr_multiaddr))
        return -1;
    request.imr_interface.s_addr = htonl(INADDR_ANY);
    if (setsockopt(descriptor, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof(request)) != 0)
        return -1;
    multicast = 1;
    return 0;
}

// Needs a successful CreateBroadcastSender first, which fills address. Returns the byte count or
// -1.
int mxSocket::BroadcastSend(const unsigned char* data, int length)
{
    return int(::sendto(descriptor, data, size_t(length), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&address),
                        sizeof(address)));
}

// No length is passed, so the caller's buffer must hold at least 32768 bytes.
int mxSocket::BroadcastRecv(unsigned char* buffer)
{
    return int(::recv(descriptor, buffer, 32768, 0));
}
