#include "TSTestSupport.h"
#include "TSBackgroundFileWriter.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

namespace TSTestSupport {

void pointXdgFoldersAt(const QString& root)
{
    if (!qEnvironmentVariableIsEmpty("TS_TEST_KEEP_XDG"))
        return;
    const struct { const char* var; const char* sub; } folders[] = {
        {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
        {"XDG_CACHE_HOME", "cache"}, {"XDG_STATE_HOME", "state"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto& f : folders) {
        const QString path = root + QLatin1Char('/') + QLatin1String(f.sub);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(f.var, path.toLocal8Bit());
    }
}

namespace {

// The system's range for port 0 and outgoing connections.
std::pair<int, int> ephemeralPorts()
{
    int low = 32768, high = 60999;
    if (FILE* file = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
        if (std::fscanf(file, "%d %d", &low, &high) != 2)
            low = 32768, high = 60999;
        std::fclose(file);
    }
    return {low, high};
}

// Binds (and for TCP listens on) the port on every address, IPv4 and IPv6,
// without address reuse: a socket in TIME_WAIT there fails it too.
bool freeOnEveryAddress(quint16 port, int type)
{
    int fd = ::socket(AF_INET6, type | SOCK_CLOEXEC, 0);
    bool bound = false;
    if (fd >= 0) {
        const int no = 0;
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no);
        sockaddr_in6 address {};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_any;
        address.sin6_port = htons(port);
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    } else {
        // A system without IPv6.
        fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(port);
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    const bool free = bound && (type != SOCK_STREAM || ::listen(fd, 1) == 0);
    ::close(fd);
    return free;
}

} // namespace

quint16 claimPort()
{
    // Outside the system's range: below it, or above it when it starts
    // low; where it leaves too few, anywhere from 10000 up (the claim still
    // keeps test processes apart).
    const auto [low, high] = ephemeralPorts();
    int first = low > 11000 ? 10000 : high + 1;
    int last = low > 11000 ? low - 1 : 65535;
    if (last - first < 1000)
        first = 10000, last = 65535;
    const char* folder = "/tmp/tivora-test-ports";
    ::mkdir(folder, 01777);
    ::chmod(folder, 01777);
    const int span = last - first + 1;
    const int start = int(QRandomGenerator::global()->bounded(span));
    for (int step = 0; step < span; ++step) {
        const auto port = quint16(first + (start + step) % span);
        // The claim: a lock on the port's file, let go only when this
        // process ends (its descriptor is kept open).
        const QByteArray path = QByteArray(folder) + '/' + QByteArray::number(port);
        // Where no claim can be written, the port is only probed.
        const int lock = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            ::close(lock);
            continue;
        }
        if (freeOnEveryAddress(port, SOCK_STREAM) && freeOnEveryAddress(port, SOCK_DGRAM))
            return port;
        if (lock >= 0)
            ::close(lock);
    }
    return 0;
}

QByteArray readFile(const QString& path)
{
    // What the program saved last, also when its write still waits.
    TSBackgroundFileWriter::shared().flushFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(data) == data.size();
}

void processEventsFor(int ms)
{
    const qint64 start = nowMs();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
        QThread::msleep(1);
    } while (nowMs() - start < ms);
}

bool elapsedSince(qint64 startMs, int timeoutMs) { return nowMs() - startMs > timeoutMs; }

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes(); // the sanitizer's runtime
#endif

size_t residentBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#endif
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

} // namespace TSTestSupport
