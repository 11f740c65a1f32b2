#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QCborMap>
#include <QLoggingCategory>
#include <QString>
#include <QVariantMap>

#include "HelperPeerCheck.h"
#include "HelperService.h"
#include "PrivilegedHelperProtocol.h"

Q_DECLARE_LOGGING_CATEGORY(lcHelperClient)

// The privileged helper tool: listens on its socket, reads every accepted
// connection's requests on its main thread, each within its deadline, and
// carries them out on a fixed number of worker threads; ends when its last
// connection has closed.
class PrivilegedHelperClient {
public:
    struct Options {
        // A socket handed over by systemd (fd >= 0), else the path to listen on.
        int listenDescriptor = -1;
        QString socketPath;
        // The program a peer must run.
        QString allowedProgram;
        // The folders the tool may work in lie below this folder ("" = "/").
        QString rootFolder;
        // A request (and its answer) must pass whole within this time.
        int requestTimeoutMs = HelperService::requestTimeoutMs;
        // Requests carried out at once, one worker thread each.
        int maximumServedRequests = HelperService::maximumServedRequests;
    };
    using Clock = std::chrono::steady_clock;

    explicit PrivilegedHelperClient(Options options);
    ~PrivilegedHelperClient();

    // Runs until the last connection has closed; the exit status.
    int run();

    // Answers whether a new connection stays open: its peer runs the allowed
    // program.
    bool shouldAcceptNewConnection(int fd, HelperPeer* peer);

    // The version of the tool's information list, or "0".
    static QString version();

private:
    struct Connection;
    struct Job {
        std::shared_ptr<Connection> connection;
        QCborMap request;
    };
    void work();
    // With m_connectionsLock held.
    void close(const std::shared_ptr<Connection>& connection);
    void stopWorkers();
    bool listen();
    Options m_options;
    int m_listenFd = -1;
    int m_wake[2] = {-1, -1};
    bool m_ownsSocketPath = false;
    // Guards the connections, their state and the jobs.
    std::mutex m_connectionsLock;
    std::condition_variable m_jobsChanged;
    bool m_stopping = false;
    std::vector<std::shared_ptr<Connection>> m_connections;
    std::deque<Job> m_jobs;
    std::vector<std::thread> m_workers;
};

// The requests of one connection, carried out for its peer.
class HelperRequestHandler : public PrivilegedHelperProtocol {
public:
    HelperRequestHandler(const HelperPeer& peer, const QString& rootFolder);

    // Decodes one request message and answers it; an empty map when the
    // message carries no request id to answer.
    QCborMap handle(const QCborMap& request);

    void getVersionWithCompletion(VersionReply reply) override;
    void removeItemAt(const QUrl& url, Completion completion) override;
    void copyItemAt(const QUrl& source, const QUrl& destination, Completion completion) override;
    void moveItemAt(const QUrl& source, const QUrl& destination, Completion completion) override;
    void createDirectoryAt(const QUrl& url, bool withIntermediateDirectories, const QVariantMap& attributes,
                           Completion completion) override;
    void setAttributes(const QVariantMap& attributes, const QUrl& url, Completion completion) override;

private:
    HelperPeer m_peer;
    QString m_rootFolder;
};
