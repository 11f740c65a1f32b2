/*
 * Checks and normalises a path, then passes it either to a replacement function or to the file
 * manager over D-Bus. The D-Bus call is asynchronous, so a true result there means that the
 * request was sent, not that a window appeared.
 */
#include "TSRevealInFileManager.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "TSPaths.h"

namespace {

// A function-local static is built on first use, so the setter works however early it is called.
std::function<bool(const QString&)>& revealer()
{
    static std::function<bool(const QString&)> r;
    return r;
}

bool desktopReveal(const QString& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // The application owns the watcher, which must outlive this function to receive the reply. No
    // answer within 3000 ms also counts as an error and leads to the folder fallback.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 3000),
                                                QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, path] {
        watcher->deleteLater();
        // No file manager on the bus: the folder that holds the item.
        if (watcher->isError())
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    });
    return true;
}

} // namespace

bool TSRevealInFileManager(const QString& rawPath)
{
    if (rawPath.isEmpty())
        return false;
    // Cleaning also drops a trailing slash, so for "/tmp/pics/" the fallback opens "/tmp", the
    // folder that holds the item.
    const QString path = QDir::cleanPath(TSPaths::expandTildeInPath(rawPath));
    if (!QFileInfo::exists(path))
        return false;
    if (revealer())
        return revealer()(path);
    return desktopReveal(path);
}

void TSSetFileManagerRevealer(std::function<bool(const QString&)> r) { revealer() = std::move(r); }
