#pragma once

#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// Hands a second start over to the program already running: the bundle
// path it was given, or (without one) a request to come forward. A local
// socket of the user's own: in the user's runtime folder when there is one,
// readable and writable by the user alone, and both ends check that the
// other runs as the same user.
class TSInstanceChannel : public QObject {
    Q_OBJECT
public:
    explicit TSInstanceChannel(const QString& name = defaultName(), QObject* parent = nullptr);
    ~TSInstanceChannel() override;

    static QString defaultName();

    // True when a running program took the path (this one should then end);
    // an empty path asks it to come forward.
    bool sendToRunningInstance(const QString& path, int timeoutMs = 1000);
    // Listens for later starts: handler gets their path, empty for one
    // without a path. False when listening failed.
    bool listen(std::function<void(const QString& path)> handler);
    // True when the other end of the connected socket runs as this user.
    static bool peerIsSameUser(qintptr socketDescriptor);

    // Each connection is closed deadlineMs after it came, answered or not;
    // at most maxConnections are open at once. Set before listen().
    struct Limits {
        int deadlineMs = 3000;
        int maxConnections = 32;
    };
    void setLimits(const Limits& limits) { m_limits = limits; }
    // The connections open now.
    int openConnectionCount() const;

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
    std::function<void(const QString&)> m_handler;
    Limits m_limits;
    QList<QPointer<QLocalSocket>> m_open;
};
