#pragma once

#include <QByteArray>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

#include "TSTestSupport.h"

// A datagram socket bound to a free port on 127.0.0.1, standing for a device
// that listens for UDP commands.
class TSUdpTestReceiver {
public:
    TSUdpTestReceiver()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~TSUdpTestReceiver() { ::close(m_fd); }
    TSUdpTestReceiver(const TSUdpTestReceiver&) = delete;
    TSUdpTestReceiver& operator=(const TSUdpTestReceiver&) = delete;

    quint16 port() const { return m_port; }

    // The next datagram, waiting while the event loop runs; none on time-out.
    std::optional<QByteArray> receive(int timeoutMs = 20000)
    {
        std::optional<QByteArray> datagram;
        TSTestSupport::waitUntil([&] {
            pollfd entry{m_fd, POLLIN, 0};
            if (::poll(&entry, 1, 0) <= 0)
                return false;
            char buffer[2048];
            const ssize_t size = ::recv(m_fd, buffer, sizeof buffer, 0);
            datagram = QByteArray(buffer, size < 0 ? 0 : int(size));
            return true;
        }, timeoutMs);
        return datagram;
    }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};
