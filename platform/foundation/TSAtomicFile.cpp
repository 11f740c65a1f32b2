#include "TSAtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QRandomGenerator>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>

#include <unistd.h>

#include "TSDispatchQueue.h"
#include "TSLeftTemporaries.h"
#include "TSMainThread.h"
#include "TSNotificationCenter.h"

Q_LOGGING_CATEGORY(lcAtomicFile, "foundation.files")

const QString TSAtomicFile::failedSavesChangedNotification = QStringLiteral("TSAtomicFileFailedSavesChangedNotification");
const QString TSAtomicFile::setAsideNotification = QStringLiteral("TSAtomicFileSetAsideNotification");

namespace {

// Every few seconds a file whose save failed is written again, with the
// bytes of its newest save, until a save of it succeeds.
constexpr std::chrono::seconds kRetryInterval{3};

// What a failed save would have written: its bytes, or the file it copies.
struct Retry {
    QString path;
    QByteArray data;
    QString copyOf;
    // Whether the file was there when its save failed: one removed since
    // (by the operator) is not made again.
    bool existed = false;
};

// Guards the failures, the retries and whether a retry pass is due. These
// are kept to the end of the process: the retry thread may still run while
// the exit handlers do.
QMutex& failuresLock()
{
    static auto* lock = new QMutex;
    return *lock;
}

QMap<QString, QString>& failures()
{
    static auto* map = new QMap<QString, QString>;
    return *map;
}

QHash<QString, Retry>& retries()
{
    static auto* map = new QHash<QString, Retry>;
    return *map;
}

bool& retryDue()
{
    static bool due = false;
    return due;
}

QString key(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// Saves of one file, the retries' among them, run one at a time, so that a
// retry never puts older bytes over a newer save.
QMutex& fileLock(const QString& file)
{
    static auto* locksLock = new QMutex;
    static auto* locks = new QHash<QString, std::shared_ptr<QMutex>>;
    QMutexLocker lock(locksLock);
    std::shared_ptr<QMutex>& made = (*locks)[file];
    if (!made)
        made = std::make_shared<QMutex>();
    return *made;
}

// Kept to the end of the process, as the background writer is.
TSDispatchQueue& retryQueue()
{
    static TSDispatchQueue* queue = new TSDispatchQueue(QStringLiteral("foundation.saveRetry"));
    return *queue;
}

void retryFailedSaves();

void scheduleRetries()
{
    retryQueue().after(std::chrono::duration_cast<std::chrono::milliseconds>(kRetryInterval), retryFailedSaves);
}

// Records the outcome of a save of path; the window hears of a change on
// main. A failure with something to write again is retried.
void note(const QString& path, const QString& failure, TSAtomicFile::Report report,
          const std::optional<Retry>& retry = std::nullopt)
{
    if (report != TSAtomicFile::Report::Operator)
        return;
    bool changed = false;
    bool schedule = false;
    const QString name = key(path);
    {
        QMutexLocker lock(&failuresLock());
        auto& map = failures();
        if (failure.isEmpty()) {
            changed = map.remove(name) > 0;
            retries().remove(name);
        } else {
            if (map.value(name) != failure) {
                map.insert(name, failure);
                changed = true;
            }
            // Only the newest save's bytes are kept; a save that had none to
            // keep leaves nothing older to be written again.
            if (retry)
                retries().insert(name, *retry);
            else
                retries().remove(name);
            if (!retries().isEmpty() && !retryDue())
                schedule = retryDue() = true;
        }
    }
    if (schedule)
        scheduleRetries();
    if (!changed)
        return;
    if (failure.isEmpty())
        qCInfo(lcAtomicFile, "%s saved again", qPrintable(path));
    else
        qCWarning(lcAtomicFile, "%s could not be saved: %s", qPrintable(path), qPrintable(failure));
    QVariantMap info{{QStringLiteral("path"), name}};
    if (failure.isEmpty())
        info.insert(QStringLiteral("saved"), true);
    dispatchMain([info] { TSNotificationCenter::defaultCenter().post(TSAtomicFile::failedSavesChangedNotification, nullptr, info); });
}

QString errnoText(int error) { return QString::fromLocal8Bit(strerror(error)); }

// The device a save writes into: a file, or, where the file could not even
// be made, only the capture, so that a retry has the bytes. The capture
// keeps every byte given to the device.
class CaptureFile : public QFile {
public:
    explicit CaptureFile(QByteArray* capture) : m_capture(capture) {}
    // The file's own close would look for a file behind the capture.
    ~CaptureFile() override
    {
        if (m_captureOnly)
            QIODevice::close();
    }
    // Open on the capture alone, with no file behind it.
    bool openCaptureOnly()
    {
        m_captureOnly = true;
        return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return m_captureOnly || QFile::isSequential(); }

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        if (m_captureOnly) {
            m_capture->append(data, length);
            return length;
        }
        const qint64 written = QFile::writeData(data, length);
        if (m_capture && written > 0)
            m_capture->append(data, written);
        return written;
    }

private:
    QByteArray* m_capture;
    bool m_captureOnly = false;
};

// One save: a temporary file beside the destination, under a name no one
// else gives a file (".<name>.tivora-save-<12 letters or digits>"), renamed
// over the destination when it is whole.
class Save {
public:
    Save(const QString& path, QByteArray* capture) : m_path(path), m_file(capture) {}
    ~Save() { cancel(); }

    QFile& device() { return m_file; }

    bool open(QString* reason)
    {
        // The file a link leads to is the one replaced; the link stays.
        QFileInfo existing(m_path);
        m_target = m_path;
        if (existing.isSymLink()) {
            int depth = 128;
            while (--depth && existing.isSymLink())
                existing.setFile(existing.symLinkTarget());
            if (depth > 0)
                m_target = existing.filePath();
        }
        if (existing.isDir()) {
            *reason = QStringLiteral("Filename refers to a directory");
            return false;
        }
        struct stat status {};
        const bool exists = ::stat(QFile::encodeName(m_target).constData(), &status) == 0;
        if (exists && !existing.isWritable()) {
            *reason = QStringLiteral("Existing file %1 is not writable").arg(m_path);
            return false;
        }
        // Nobody else may read the new contents before they have the old
        // file's permissions; a new file gets the usual ones.
        const QFile::Permissions creation = exists ? (QFile::ReadOwner | QFile::WriteOwner)
                                                   : (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                      QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);
        for (int attempt = 0; attempt < 16; ++attempt) {
            m_file.setFileName(TSLeftTemporaries::temporaryPathFor(m_target, randomMark()));
            if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly, creation)) {
                m_open = true;
                break;
            }
            // Only a name already taken is tried again.
            if (!QFileInfo(m_file.fileName()).exists() && !QFileInfo(m_file.fileName()).isSymLink())
                break;
        }
        if (!m_open) {
            *reason = m_file.errorString().isEmpty() ? QStringLiteral("Unknown error") : m_file.errorString();
            return false;
        }
        if (exists && ::fchmod(m_file.handle(), status.st_mode & 07777) != 0) {
            *reason = errnoText(errno);
            return false;
        }
        return true;
    }

    // Flush and sync checked before the rename: a rename after a failed
    // flush can put an empty file in place.
    bool commit(QString* reason)
    {
        if (!m_file.flush()) {
            *reason = m_file.errorString();
            return false;
        }
        if (::fsync(m_file.handle()) != 0) {
            *reason = errnoText(errno);
            return false;
        }
        m_file.close();
        if (m_file.error() != QFileDevice::NoError) {
            *reason = m_file.errorString();
            return false;
        }
        if (::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_target).constData()) != 0) {
            *reason = errnoText(errno);
            return false;
        }
        m_open = false;
        return true;
    }

    void cancel()
    {
        if (!m_open)
            return;
        m_open = false;
        const QString temporary = m_file.fileName();
        m_file.close();
        ::unlink(QFile::encodeName(temporary).constData());
    }

private:
    static QString randomMark()
    {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        QString mark;
        for (int i = 0; i < TSLeftTemporaries::temporaryMarkLength; ++i)
            mark += QLatin1Char(letters[QRandomGenerator::global()->bounded(36)]);
        return mark;
    }

    QString m_path;
    QString m_target;
    CaptureFile m_file;
    bool m_open = false;
};

// A relative path would land in whatever the working folder happens to be.
bool refusedAsRelative(const QString& path, QString* message)
{
    if (!path.isEmpty() && !QDir::isRelativePath(path))
        return false;
    const QString reason = path.isEmpty() ? QStringLiteral("No file name") : QStringLiteral("The path is not absolute");
    if (message)
        *message = reason;
    qCWarning(lcAtomicFile, "\"%s\" was not saved: %s", qPrintable(path), qPrintable(reason));
    return true;
}

using Fill = std::function<bool(QIODevice&, QString*)>;

// Writes what fill gives; on failure the destination is untouched. capture,
// when given, gets every byte fill gave; where fill could not give them all
// to the file (no file could be made, the disk refused them halfway), fill
// runs again into the capture alone. captured says whether it holds them
// all.
bool writeChecked(const QString& path, const Fill& fill, QString* reason, QByteArray* capture, bool* captured)
{
    bool written = false;
    {
        Save save(path, capture);
        if (save.open(reason)) {
            QString fillReason;
            if (fill(save.device(), &fillReason) && save.device().error() == QFileDevice::NoError) {
                if (captured)
                    *captured = true;
                written = save.commit(reason);
            } else {
                *reason = !fillReason.isEmpty() ? fillReason : save.device().errorString();
            }
        }
    }
    if (!written && capture && captured && !*captured) {
        capture->clear();
        CaptureFile only(capture);
        QString ignored;
        *captured = only.openCaptureOnly() && fill(only, &ignored);
    }
    return written;
}

Fill copying(const QString& source)
{
    return [source](QIODevice& out, QString* reason) {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly)) {
            *reason = in.errorString();
            return false;
        }
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(1 << 16);
            if (chunk.isEmpty() && in.error() != QFile::NoError) {
                *reason = in.errorString();
                return false;
            }
            if (out.write(chunk) != chunk.size())
                return false;
        }
        return static_cast<QFileDevice&>(out).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                             QFile::ReadOther);
    };
}

// One save, with the file's lock held for a save of the operator's: a
// failed one keeps what it would have written for the retries.
bool saveLocked(const QString& path, const Fill& fill, QString* message, TSAtomicFile::Report report,
                const QString& copyOf)
{
    const bool operatorFile = report == TSAtomicFile::Report::Operator;
    QString reason;
    QByteArray capture;
    bool captured = false;
    // A copy is made again from its source; other saves keep their bytes.
    const bool capturing = operatorFile && copyOf.isEmpty();
    if (writeChecked(path, fill, &reason, capturing ? &capture : nullptr, &captured)) {
        note(path, QString(), report);
        return true;
    }
    if (reason.isEmpty())
        reason = QStringLiteral("Unknown error");
    if (message)
        *message = reason;
    std::optional<Retry> retry;
    const bool existed = QFileInfo::exists(path);
    if (!copyOf.isEmpty())
        retry = Retry{path, QByteArray(), copyOf, existed};
    else if (captured)
        retry = Retry{path, capture, QString(), existed};
    note(path, reason, report, retry);
    return false;
}

bool save(const QString& path, const Fill& fill, QString* message, TSAtomicFile::Report report,
          const QString& copyOf = QString())
{
    QMutexLocker lock(report == TSAtomicFile::Report::Operator ? &fileLock(key(path)) : nullptr);
    return saveLocked(path, fill, message, report, copyOf);
}

// Off the main thread: each failed save written again, unless a newer save
// of its file came meanwhile (the file's lock orders them).
void retryFailedSaves()
{
    QStringList files;
    {
        QMutexLocker lock(&failuresLock());
        files = retries().keys();
    }
    for (const QString& file : files) {
        QMutexLocker fileLocked(&fileLock(file));
        Retry retry;
        {
            QMutexLocker lock(&failuresLock());
            const auto it = retries().constFind(file);
            if (it == retries().constEnd())
                continue;
            retry = *it;
        }
        if (retry.existed && !QFileInfo::exists(retry.path)) {
            // Removed since: nothing is saved there any more.
            qCInfo(lcAtomicFile, "%s was removed; its failed save is not written again", qPrintable(retry.path));
            note(retry.path, QString(), TSAtomicFile::Report::Operator);
            continue;
        }
        QString reason;
        if (!retry.copyOf.isEmpty()) {
            saveLocked(retry.path, copying(retry.copyOf), &reason, TSAtomicFile::Report::Operator, retry.copyOf);
            continue;
        }
        saveLocked(retry.path,
                   [&retry](QIODevice& device, QString*) { return device.write(retry.data) == retry.data.size(); },
                   &reason, TSAtomicFile::Report::Operator, QString());
    }
    bool again = false;
    {
        QMutexLocker lock(&failuresLock());
        again = retryDue() = !retries().isEmpty();
    }
    if (again)
        scheduleRetries();
}

} // namespace

bool TSAtomicFile::writeData(const QString& path, const QByteArray& data, QString* message, Report report)
{
    if (refusedAsRelative(path, message))
        return false;
    return save(path, [&data](QIODevice& device, QString*) { return device.write(data) == data.size(); }, message, report);
}

bool TSAtomicFile::write(const QString& path, const std::function<bool(QIODevice&)>& fill, QString* message,
                         Report report)
{
    if (refusedAsRelative(path, message))
        return false;
    return save(path, [&fill](QIODevice& device, QString*) { return fill(device); }, message, report);
}

bool TSAtomicFile::replaceWithCopy(const QString& source, const QString& destination, QString* message, Report report)
{
    if (refusedAsRelative(destination, message))
        return false;
    // A source that cannot be read is not a failed save of the destination.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (message)
            *message = in.errorString();
        return false;
    }
    in.close();
    return save(destination, copying(source), message, report, source);
}

QMap<QString, QString> TSAtomicFile::failedSaves()
{
    QMutexLocker lock(&failuresLock());
    return failures();
}

QString TSAtomicFile::setAsideUnreadableFile(const QString& path, const QString& reason, Report report)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return QString();
    QString aside = path + QStringLiteral(".unreadable");
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QStringLiteral(".unreadable.%1").arg(n);
    if (!QFile::rename(path, aside)) {
        qCWarning(lcAtomicFile, "%s cannot be read%s and could not be set aside", qPrintable(path),
                  qPrintable(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)));
        return QString();
    }
    qCWarning(lcAtomicFile, "%s cannot be read%s; set aside as %s", qPrintable(path),
              qPrintable(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)), qPrintable(aside));
    if (report == Report::Operator) {
        const QVariantMap info{{QStringLiteral("path"), path}, {QStringLiteral("aside"), aside},
                               {QStringLiteral("reason"), reason}};
        dispatchMain([info] { TSNotificationCenter::defaultCenter().post(TSAtomicFile::setAsideNotification, nullptr, info); });
    }
    return aside;
}
