/*
 * Takes saves from callers and writes them one after another on a queue of its own. A save is
 * stored under its file's key in the waiting map, and a queue job later moves it to the running
 * count, calls the writing function without the lock and hands the outcome to the main thread. The
 * two maps together answer whether a file is still pending, which the flushes rely on.
 */
#include "TSBackgroundFileWriter.h"

#include "TSAtomicFile.h"
#include "TSDispatchQueue.h"
#include "TSMainThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Different spellings of a path must share one entry: "/a/./b" and "/a/b" both give "/a/b".
// Symbolic links are not resolved.
QString fileKey(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

bool checkedWrite(const QString& path, const QByteArray& data, QString* message)
{
    return TSAtomicFile::writeData(path, data, message);
}

} // namespace

TSBackgroundFileWriter& TSBackgroundFileWriter::shared()
{
    // Kept to the end of the process (its results reach the main queue);
    // everything queued is written when the application object goes.
    static TSBackgroundFileWriter* writer = [] {
        auto* made = new TSBackgroundFileWriter(QStringLiteral("foundation.backgroundFileWriter"));
        if (QCoreApplication::instance())
            qAddPostRoutine([] { TSBackgroundFileWriter::shared().flush(); });
        return made;
    }();
    return *writer;
}

TSBackgroundFileWriter::TSBackgroundFileWriter(const QString& label, Writer writer)
    : m_writer(writer ? std::move(writer) : Writer(checkedWrite))
    , m_queue(std::make_unique<TSDispatchQueue>(label))
{
}

TSBackgroundFileWriter::~TSBackgroundFileWriter()
{
    // The queue runs what was queued before it ends.
    m_queue.reset();
}

void TSBackgroundFileWriter::write(const QString& path, const QByteArray& data, Done done)
{
    const QString file = fileKey(path);
    bool queued = false;
    {
        QMutexLocker lock(&m_lock);
        // Saves "1" and "2" made before the job starts share that job, which writes "2"; once "1"
        // is being written its entry is gone, so "2" queues another job.
        queued = m_waiting.contains(file);
        m_waiting.insert(file, Waiting{data, std::move(done)});
    }
    // A file already waiting is written once, with the newest bytes; one
    // being written gets its next write queued behind it.
    if (!queued)
        m_queue->async([this, file] { writeWaiting(file); });
}

void TSBackgroundFileWriter::writeWaiting(const QString& file)
{
    Waiting waiting;
    Writer writer;
    {
        QMutexLocker lock(&m_lock);
        auto it = m_waiting.find(file);
        if (it == m_waiting.end())
            return;
        waiting = std::move(it.value());
        m_waiting.erase(it);
        // Counted under the same lock that took the entry out, so a pending check never finds the
        // file in neither map.
        ++m_running[file];
        writer = m_writer;
    }
    QString reason;
    const bool saved = writer(file, waiting.data, &reason);
    {
        QMutexLocker lock(&m_lock);
        // Zero counts are removed because hasPendingWrites() tests the map for emptiness.
        if (--m_running[file] <= 0)
            m_running.remove(file);
    }
    if (waiting.done)
        dispatchMain([done = std::move(waiting.done), saved, reason] { done(saved, reason); });
}

void TSBackgroundFileWriter::flush()
{
    // An empty job waits its turn behind the earlier ones; done callbacks are not waited for.
    m_queue->sync([] {});
}

void TSBackgroundFileWriter::flushFile(const QString& path)
{
    if (!path.isEmpty() && hasPendingWrite(path))
        flush();
}

bool TSBackgroundFileWriter::hasPendingWrites() const
{
    QMutexLocker lock(&m_lock);
    return !m_waiting.isEmpty() || !m_running.isEmpty();
}

bool TSBackgroundFileWriter::hasPendingWrite(const QString& path) const
{
    const QString file = fileKey(path);
    QMutexLocker lock(&m_lock);
    return m_waiting.contains(file) || m_running.contains(file);
}

void TSBackgroundFileWriter::setWriterForTesting(Writer writer)
{
    QMutexLocker lock(&m_lock);
    m_writer = writer ? std::move(writer) : Writer(checkedWrite);
}
