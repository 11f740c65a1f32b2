#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QCborMap>
#include <QLoggingCategory>
#include <QString>
#include <QVariantMap>

#include "HelperPeerCheck.h"
#include "PrivilegedHelperProtocol.h"

Q_DECLARE_LOGGING_CATEGORY(lcHelperClient)

// The privileged helper tool: listens on its socket, serves every accepted
// connection on a thread of its own, and ends when its last connection has
// closed.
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
    };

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
    void serve(const std::shared_ptr<Connection>& connection);
    void invalidate(const std::shared_ptr<Connection>& connection);
    bool listen();

    Options m_options;
    int m_listenFd = -1;
    bool m_ownsSocketPath = false;
    std::atomic<bool> m_shouldQuit{false};
    std::mutex m_connectionsLock;
    std::vector<std::shared_ptr<Connection>> m_connections;
    std::vector<std::thread> m_threads;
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
