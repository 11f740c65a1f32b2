#include "HelperTestSupport.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "HelperService.h"
#include "HelperWire.h"

namespace HelperTestSupport {

TestRoot::TestRoot() : m_dir(QDir::tempPath() + QStringLiteral("/ph-XXXXXX"))
{
    const struct passwd* entry = ::getpwuid(::getuid());
    const QString home = entry && entry->pw_dir ? QFile::decodeName(entry->pw_dir) : QStringLiteral("/home/test");
    m_home = QDir::cleanPath(m_dir.path() + home);
    QDir().mkpath(supportFolder());
    QDir().mkpath(preferencesFolder());
    QDir().mkpath(mediaFolder());
    QDir().mkpath(m_home + QStringLiteral("/.cache"));
    QDir().mkpath(outside());
}

QString TestRoot::preferencesFolder() const
{
    return m_home + QStringLiteral("/.config/") + HelperService::applicationIdentifier;
}

QString TestRoot::schemaCacheFolder() const
{
    return m_home + QStringLiteral("/.cache/") + HelperService::applicationIdentifier + QStringLiteral("/schemas");
}

QString thisProgram()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

bool HelperProcess::start(const TestRoot& root, const QString& allowedProgram, const QString& executable)
{
    stop();
    QFile::remove(root.socketPath());
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(executable, {QStringLiteral("--socket"), root.socketPath(), QStringLiteral("--allowed-program"),
                                  allowedProgram, QStringLiteral("--root"), root.path()});
    if (!m_process->waitForStarted(5000))
        return false;
    for (int i = 0; i < 500; ++i) {
        if (QFileInfo::exists(root.socketPath()))
            return true;
        if (m_process->waitForFinished(10))
            return false;
    }
    return false;
}

bool HelperProcess::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 HelperProcess::pid() const
{
    return m_process ? m_process->processId() : 0;
}

int HelperProcess::waitForExit(int timeoutMs)
{
    if (!m_process)
        return -1;
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(timeoutMs))
        return -1;
    return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
}

void HelperProcess::stop()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
    }
    m_process.reset();
}

int connectTo(const QString& socketPath)
{
    const QByteArray path = QFile::encodeName(socketPath);
    struct sockaddr_un address {};
    if (size_t(path.size()) >= sizeof address.sun_path)
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QCborMap exchange(int fd, const QCborMap& request)
{
    if (!HelperWire::writeMessage(fd, request))
        return {};
    QCborMap reply;
    if (HelperWire::readMessage(fd, &reply) != HelperWire::ReadStatus::Message)
        return {};
    return reply;
}

bool closedWithoutAnswer(int fd, int timeoutMs)
{
    struct pollfd poller {fd, POLLIN, 0};
    if (::poll(&poller, 1, timeoutMs) <= 0)
        return false;
    char byte;
    const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    // Unread bytes make the close a reset.
    return n == 0 || (n < 0 && errno == ECONNRESET);
}

bool writeText(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

QByteArray readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace HelperTestSupport
