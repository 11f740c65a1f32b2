#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstddef>

namespace TSTestSupport {

// Points XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_STATE_HOME at
// subfolders of root, unless TS_TEST_KEEP_XDG is set.
void pointXdgFoldersAt(const QString& root);

// The contents of a file, or an empty array when it cannot be read.
QByteArray readFile(const QString& path);

// Writes data to path, creating the folders on the way; false on failure.
bool writeFile(const QString& path, const QByteArray& data);

// Spins the Qt event loop until predicate() holds or timeoutMs passes.
template <typename Predicate>
bool waitUntil(Predicate predicate, int timeoutMs = 5000);

// Processes events for ms milliseconds.
void processEventsFor(int ms);
bool elapsedSince(qint64 startMs, int timeoutMs);
qint64 nowMs();

// Resident memory of the process in bytes. Under AddressSanitizer freed
// blocks wait in its quarantine (up to 256 MB) and stay resident, so there
// the figure is the heap in use.
size_t residentBytes();

// A port for a server a test starts or has the program start: free for TCP
// and UDP on every address, outside the range the system hands out for
// port 0 and clients' connections (so no client anywhere takes it before
// the server binds it), and held for this process until it ends, so no
// other test process (of this run or another) gets it. Each call gives
// another port; 0 when none can be had.
quint16 claimPort();

template <typename Predicate>
bool waitUntil(Predicate predicate, int timeoutMs)
{
    const qint64 start = nowMs();
    while (!predicate()) {
        if (elapsedSince(start, timeoutMs))
            return false;
        processEventsFor(5);
    }
    return true;
}

} // namespace TSTestSupport
