#include "TSAtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "TSMainThread.h"
#include "TSNotificationCenter.h"

Q_LOGGING_CATEGORY(lcAtomicFile, "foundation.files")

const QString TSAtomicFile::failedSavesChangedNotification = QStringLiteral("TSAtomicFileFailedSavesChangedNotification");
const QString TSAtomicFile::setAsideNotification = QStringLiteral("TSAtomicFileSetAsideNotification");

namespace {

QMutex& failuresLock()
{
    static QMutex lock;
    return lock;
}

QMap<QString, QString>& failures()
{
    static QMap<QString, QString> map;
    return map;
}

QString key(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// Records the outcome of a save of path; the window hears of a change on main.
void note(const QString& path, const QString& failure, TSAtomicFile::Report report)
{
    if (report != TSAtomicFile::Report::Operator)
        return;
    bool changed = false;
    {
        QMutexLocker lock(&failuresLock());
        auto& map = failures();
        const QString name = key(path);
        if (failure.isEmpty()) {
            changed = map.remove(name) > 0;
        } else if (map.value(name) != failure) {
            map.insert(name, failure);
            changed = true;
        }
    }
    if (!changed)
        return;
    if (failure.isEmpty())
        qCInfo(lcAtomicFile, "%s saved again", qPrintable(path));
    else
        qCWarning(lcAtomicFile, "%s could not be saved: %s", qPrintable(path), qPrintable(failure));
    dispatchMain([] { TSNotificationCenter::defaultCenter().post(TSAtomicFile::failedSavesChangedNotification); });
}

bool failed(QSaveFile& out, const QString& text, QString* message, TSAtomicFile::Report report)
{
    const QString reason = text.isEmpty() ? QStringLiteral("Unknown error") : text;
    if (message)
        *message = reason;
    out.cancelWriting();
    note(out.fileName(), reason, report);
    return false;
}

// Flush and sync checked before the commit: a commit after a failed flush
// can put an empty file in place.
bool finish(QSaveFile& out, QString* message, TSAtomicFile::Report report)
{
    if (!out.flush())
        return failed(out, out.errorString(), message, report);
    if (::fsync(out.handle()) != 0)
        return failed(out, QString::fromLocal8Bit(strerror(errno)), message, report);
    if (!out.commit()) {
        const QString reason = out.errorString().isEmpty() ? QStringLiteral("Unknown error") : out.errorString();
        if (message)
            *message = reason;
        note(out.fileName(), reason, report);
        return false;
    }
    note(out.fileName(), QString(), report);
    return true;
}

bool open(QSaveFile& out, QString* message, TSAtomicFile::Report report)
{
    if (out.open(QIODevice::WriteOnly))
        return true;
    const QString reason = out.errorString().isEmpty() ? QStringLiteral("Unknown error") : out.errorString();
    if (message)
        *message = reason;
    note(out.fileName(), reason, report);
    return false;
}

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

} // namespace

bool TSAtomicFile::writeData(const QString& path, const QByteArray& data, QString* message, Report report)
{
    return write(path, [&data](QIODevice& device) { return device.write(data) == data.size(); }, message, report);
}

bool TSAtomicFile::write(const QString& path, const std::function<bool(QIODevice&)>& fill, QString* message,
                         Report report)
{
    if (refusedAsRelative(path, message))
        return false;
    QSaveFile out(path);
    if (!open(out, message, report))
        return false;
    if (!fill(out) || out.error() != QFileDevice::NoError)
        return failed(out, out.errorString(), message, report);
    return finish(out, message, report);
}

bool TSAtomicFile::replaceWithCopy(const QString& source, const QString& destination, QString* message, Report report)
{
    if (refusedAsRelative(destination, message))
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (message)
            *message = in.errorString();
        return false;
    }
    QSaveFile out(destination);
    if (!open(out, message, report))
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() && in.error() != QFile::NoError)
            return failed(out, in.errorString(), message, report);
        if (out.write(chunk) != chunk.size())
            return failed(out, out.errorString(), message, report);
    }
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return finish(out, message, report);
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
