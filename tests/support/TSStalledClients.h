#pragma once

// Clients of a local (Unix) stream socket that connect, send a few bytes and
// then neither send more nor close: a slow or hostile peer. They connect from
// a thread of their own, so a server on the caller's event loop can accept.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace TSTestSupport {

class StalledClients {
public:
    // Starts connecting count clients to path; each sends bytes once connected.
    StalledClients(const std::string& path, int count, const std::string& bytes)
        : m_thread([this, path, count, bytes] {
              for (int i = 0; i < count; ++i) {
                  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                  sockaddr_un address {};
                  address.sun_family = AF_UNIX;
                  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
                  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                      if (fd >= 0)
                          ::close(fd);
                      continue;
                  }
                  if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) {
                      ::close(fd);
                      continue;
                  }
                  m_fds.push_back(fd);
              }
              m_finished = true;
          })
    {
    }
    ~StalledClients()
    {
        join();
        for (int fd : m_fds)
            ::close(fd);
    }
    StalledClients(const StalledClients&) = delete;
    StalledClients& operator=(const StalledClients&) = delete;

    // Waits until every client has connected (or failed to).
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // True once every client has connected (or failed to).
    bool finished() const { return m_finished; }
    // After join: the clients that connected and sent their bytes.
    int connected() const { return int(m_fds.size()); }
    // After join: how many of them the server has closed (end of stream or reset).
    int closedByServer() const
    {
        int closed = 0;
        for (int fd : m_fds) {
            pollfd poller {fd, POLLIN, 0};
            if (::poll(&poller, 1, 0) != 1)
                continue;
            char byte;
            const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
            if (n <= 0 || (poller.revents & (POLLHUP | POLLERR)))
                ++closed;
        }
        return closed;
    }

private:
    std::vector<int> m_fds;
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

} // namespace TSTestSupport
