/*
 * Captures log output, records parser commands and opens a pseudo-terminal, so tests can observe
 * the communication code without real hardware. Log lines go from Qt's message handler into one
 * process-wide list that a new capture empties; ending a capture puts back the handler found at
 * its start, so nested captures must end in reverse order. Recorded commands sit behind a mutex
 * and readers get copies. The pseudo-terminal's master is non-blocking, so reads poll until a
 * deadline and a write fails once the buffer is full.
 */
#include "TSCommTestSupport.h"

#include "TSTestSupport.h"

#include <QMutex>

#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace {
QMutex g_logLock;
QStringList g_log;
} // namespace

TSLogCapture::TSLogCapture()
{
    QMutexLocker lock(&g_logLock);
    g_log.clear();
    m_previous = qInstallMessageHandler(&TSLogCapture::handler);
}

TSLogCapture::~TSLogCapture()
{
    qInstallMessageHandler(m_previous);
}

void TSLogCapture::handler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    QMutexLocker lock(&g_logLock);
    g_log.append(message);
}

QStringList TSLogCapture::messages() const
{
    QMutexLocker lock(&g_logLock);
    return g_log;
}

bool TSLogCapture::contains(const QString& text) const
{
    return count(text) > 0;
}

int TSLogCapture::count(const QString& text) const
{
    int n = 0;
    // Scans a copy, so the log lock is not held while matching; a line that has the text twice
    // still counts once.
    for (const QString& line : messages())
        if (line.contains(text))
            ++n;
    return n;
}

QVariant TSRecordingDelegate::executeApplicationCommand(const QString& command, const TSCommandParams& params)
{
    {
        // Recording comes before the throw below, so a failed hand-off still counts; the lock ends
        // first and is not held while the exception unwinds.
        std::lock_guard lock(m_lock);
        m_commands.append({command, params});
    }
    if (throwOnce) {
        throwOnce = false;
        throw std::runtime_error("decoder failed");
    }
    return {};
}

QList<std::pair<QString, TSCommandParams>> TSRecordingDelegate::commands() const
{
    std::lock_guard lock(m_lock);
    return m_commands;
}

QList<QByteArray> TSRecordingDelegate::frames() const
{
    QList<QByteArray> result;
    // commands() takes the non-recursive lock itself, so this method must not hold it.
    for (const auto& [command, params] : commands())
        if (command == TSApplicationCommandRawData)
            result.append(params.value(TSApplicationCommandRawDataParamData).toByteArray());
    return result;
}

int TSRecordingDelegate::count() const
{
    std::lock_guard lock(m_lock);
    return int(m_commands.size());
}

TSPtyPair::TSPtyPair()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        return;
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        ::close(m_master);
        m_master = -1;
        return;
    }
    m_slavePath = QString::fromLocal8Bit(::ptsname(m_master));
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // Keeps the slave side alive between the communicator's open and close.
    m_slaveKeepOpen = ::open(m_slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
}

TSPtyPair::~TSPtyPair()
{
    closeMaster();
    if (m_slaveKeepOpen >= 0)
        ::close(m_slaveKeepOpen);
}

void TSPtyPair::closeMaster()
{
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

bool TSPtyPair::writeMaster(const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(m_master, data.constData() + done, size_t(data.size() - done));
        if (n < 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray TSPtyPair::readMaster(int timeoutMs, qsizetype want)
{
    QByteArray result;
    const qint64 start = TSTestSupport::nowMs();
    while (!TSTestSupport::elapsedSince(start, timeoutMs)) {
        // Waits in slices of 10 ms so the deadline is checked even when nothing arrives.
        pollfd fd = {m_master, POLLIN, 0};
        if (::poll(&fd, 1, 10) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0)
                result.append(buffer, n);
        }
        // With the default of -1 this never breaks, and the whole timeout is spent collecting.
        if (want >= 0 && result.size() >= want)
            break;
    }
    return result;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray data;
    for (int v : values)
        data.append(static_cast<char>(v));
    return data;
}
