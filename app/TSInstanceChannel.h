#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>

// Hands the bundle path of a second start to the program already running:
// a local socket of the user's own (no one else may connect) named after the
// application and the user.
class TSInstanceChannel : public QObject {
    Q_OBJECT
public:
    explicit TSInstanceChannel(const QString& name = defaultName(), QObject* parent = nullptr);
    ~TSInstanceChannel() override;

    static QString defaultName();

    // True when a running program took the path (this one should then end).
    bool sendToRunningInstance(const QString& path, int timeoutMs = 1000);
    // Listens for paths from later starts. False when listening failed.
    bool listen(std::function<void(const QString& path)> handler);

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
    std::function<void(const QString&)> m_handler;
};
