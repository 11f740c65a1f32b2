#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>

class TSDispatchQueue;

// Saves made while the game runs (score cards, game records, clocks) leave
// the main thread here: the caller takes the bytes on its own thread, the
// writer's queue writes them through the checked writer (TSAtomicFile). Saves
// of one file coalesce: bytes that wait are replaced by newer ones, and a
// file never gets older bytes after newer ones. The outcome of the newest
// save of a file is reported on the main thread; a failure also joins
// TSAtomicFile::failedSaves() as any other save does.
class TSBackgroundFileWriter {
public:
    // Writes data to path; false with the reason on failure.
    using Writer = std::function<bool(const QString& path, const QByteArray& data, QString* message)>;
    using Done = std::function<void(bool saved, const QString& reason)>;

    // The program's one writer for these saves.
    static TSBackgroundFileWriter& shared();

    // writer: the checked writer when none is given (tests put a slow disk here).
    explicit TSBackgroundFileWriter(const QString& label, Writer writer = {});
    // Writes what is still waiting, then ends its thread.
    ~TSBackgroundFileWriter();
    TSBackgroundFileWriter(const TSBackgroundFileWriter&) = delete;
    TSBackgroundFileWriter& operator=(const TSBackgroundFileWriter&) = delete;

    // Queues data for path and returns at once. A save of path that has not
    // started is replaced, and only this one's done runs (on the main
    // thread, after the write).
    void write(const QString& path, const QByteArray& data, Done done = {});
    // Returns once every save queued before the call is written or failed.
    void flush();
    // The same when path has a save waiting or running (before it is read).
    void flushFile(const QString& path);
    // Whether saves wait or run, of any file or of path.
    bool hasPendingWrites() const;
    bool hasPendingWrite(const QString& path) const;

    // The function that writes; the checked writer again with {}.
    void setWriterForTesting(Writer writer);

private:
    struct Waiting {
        QByteArray data;
        Done done;
    };
    void writeWaiting(const QString& path);

    mutable QMutex m_lock;
    // Guarded by m_lock: the bytes waiting per file, the files being
    // written and the writing function.
    QHash<QString, Waiting> m_waiting;
    QHash<QString, int> m_running;
    Writer m_writer;
    std::unique_ptr<TSDispatchQueue> m_queue;
};
