#pragma once

#include <memory>

#include <QCborMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "TSTestPaths.h"

namespace HelperTestSupport {

// A temporary root folder laid out like a machine: the home of the user the
// tests run as, with the application's folders. The helper runs on it with
// --root.
class TestRoot {
public:
    TestRoot();
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString home() const { return m_home; }
    QString supportFolder() const { return m_home + QStringLiteral("/.local/share/Tessmoor"); }
    QString preferencesFolder() const;
    QString mediaFolder() const { return m_home + QStringLiteral("/.local/share/Tessmoor Media"); }
    QString schemaCacheFolder() const;
    QString outside() const { return path() + QStringLiteral("/outside"); }
    QString socketPath() const { return path() + QStringLiteral("/helper.sock"); }

private:
    QTemporaryDir m_dir;
    QString m_home;
};

// The path of the running test program, which the helper is told to accept.
QString thisProgram();

// The helper executable of the build, run unprivileged on a test root.
class HelperProcess {
public:
    // Starts the helper and waits until its socket exists.
    bool start(const TestRoot& root, const QString& allowedProgram = thisProgram(),
               const QString& executable = QStringLiteral(HELPER_EXECUTABLE));
    bool isRunning() const;
    qint64 pid() const;
    // Waits for the helper to end; its exit code, or -1 when it still runs.
    int waitForExit(int timeoutMs);
    void stop();
    ~HelperProcess() { stop(); }

private:
    std::unique_ptr<QProcess> m_process;
};

// A plain connection to a socket; -1 on failure.
int connectTo(const QString& socketPath);
// Sends one request and reads one reply; an empty map when the connection
// ended without one.
QCborMap exchange(int fd, const QCborMap& request);
// True when the peer closes the connection within timeoutMs without sending
// anything.
bool closedWithoutAnswer(int fd, int timeoutMs = 3000);

bool writeText(const QString& path, const QByteArray& data);
QByteArray readText(const QString& path);

} // namespace HelperTestSupport
