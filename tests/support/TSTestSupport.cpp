#include "TSTestSupport.h"
#include "TSBackgroundFileWriter.h"

#include <unistd.h>

#include <cstdio>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
