#include "AuthenticatedFileOperations.h"

#include <sys/stat.h>

#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "HelperManager.h"
#include "PlainFileOperations.h"
#include "TSPaths.h"

namespace {

QString pathOf(const QUrl& url)
{
    return url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
}

HelperError notAFileURL(const QUrl& url)
{
    HelperError error = HelperError::posix(EINVAL, url.toString());
    error.userInfo.insert(HelperError::descriptionKey, QStringLiteral("%1 is not a file URL.").arg(url.toString()));
    return error;
}

bool finish(const HelperError& outcome, HelperError* error)
{
    if (outcome.isNull())
        return true;
    if (error)
        *error = outcome;
    return false;
}

bool itemExists(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// A free name beside path for setting the item there aside.
QString asideName(const QString& path)
{
    const QFileInfo info(path);
    for (;;) {
        const QString candidate = info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".replaced-")
                                  + QString::number(QRandomGenerator::global()->generate(), 36);
        if (!itemExists(candidate))
            return candidate;
    }
}

} // namespace

AuthenticatedFileOperations::AuthenticatedFileOperations(HelperManager* manager) : m_manager(manager) {}

HelperManager& AuthenticatedFileOperations::manager() const
{
    return m_manager ? *m_manager : HelperManager::shared();
}

QUrl AuthenticatedFileOperations::applicationSupportFolderURL()
{
    QString folder = TSPaths::applicationSupportFolder();
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share");
    return QUrl::fromLocalFile(QDir::cleanPath(folder + QStringLiteral("/Tessmoor")));
}

bool AuthenticatedFileOperations::authenticatedRemoveItemAt(const QUrl& url, HelperError* error)
{
    const QString path = pathOf(url);
    if (path.isEmpty())
        return finish(notAFileURL(url), error);
    const HelperError plain = PlainFileOperations::removeItem(path);
    if (!plain.isPermissionError())
        return finish(plain, error);
    return manager().removeItemAt(url, error);
}

bool AuthenticatedFileOperations::authenticatedCopyItemAt(const QUrl& source, const QUrl& destination, HelperError* error)
{
    if (pathOf(source).isEmpty() || pathOf(destination).isEmpty())
        return finish(notAFileURL(pathOf(source).isEmpty() ? source : destination), error);
    const HelperError plain = PlainFileOperations::copyItem(pathOf(source), pathOf(destination));
    if (!plain.isPermissionError())
        return finish(plain, error);
    return manager().copyItemAt(source, destination, error);
}

bool AuthenticatedFileOperations::authenticatedMoveItemAt(const QUrl& source, const QUrl& destination, HelperError* error)
{
    if (pathOf(source).isEmpty() || pathOf(destination).isEmpty())
        return finish(notAFileURL(pathOf(source).isEmpty() ? source : destination), error);
    const HelperError plain = PlainFileOperations::moveItem(pathOf(source), pathOf(destination));
    if (!plain.isPermissionError())
        return finish(plain, error);
    return manager().moveItemAt(source, destination, error);
}

bool AuthenticatedFileOperations::authenticatedCreateDirectoryAt(const QUrl& url, bool withIntermediateDirectories,
                                                                 const QVariantMap& attributes, HelperError* error)
{
    const QString path = pathOf(url);
    if (path.isEmpty())
        return finish(notAFileURL(url), error);
    const HelperError plain = PlainFileOperations::createDirectory(path, withIntermediateDirectories, attributes);
    if (!plain.isPermissionError())
        return finish(plain, error);
    return manager().createDirectoryAt(url, withIntermediateDirectories, attributes, error);
}

bool AuthenticatedFileOperations::authenticatedSetAttributes(const QVariantMap& attributes, const QUrl& url,
                                                             HelperError* error)
{
    const QString path = pathOf(url);
    if (path.isEmpty())
        return finish(notAFileURL(url), error);
    const HelperError plain = PlainFileOperations::setAttributes(attributes, path);
    if (!plain.isPermissionError())
        return finish(plain, error);
    return manager().setAttributes(attributes, url, error);
}

bool AuthenticatedFileOperations::safeAuthenticatedMoveItemAt(const QUrl& source, const QUrl& destination,
                                                              HelperError* error)
{
    const QString target = pathOf(destination);
    if (pathOf(source).isEmpty() || target.isEmpty())
        return finish(notAFileURL(pathOf(source).isEmpty() ? source : destination), error);

    QUrl aside;
    if (itemExists(target)) {
        aside = QUrl::fromLocalFile(asideName(target));
        if (!authenticatedMoveItemAt(destination, aside, error))
            return false;
    } else {
        const QString parent = QFileInfo(target).path();
        if (!QFileInfo(parent).isDir()
            && !authenticatedCreateDirectoryAt(QUrl::fromLocalFile(parent), true, QVariantMap(), error))
            return false;
    }
    HelperError moveError;
    if (!authenticatedMoveItemAt(source, destination, &moveError)) {
        // The replaced item goes back where it was.
        if (!aside.isEmpty())
            authenticatedMoveItemAt(aside, destination);
        return finish(moveError, error);
    }
    if (!aside.isEmpty())
        authenticatedRemoveItemAt(aside);
    return true;
}

void AuthenticatedFileOperations::authenticatedRemoveItemAt(const QUrl& url, Completion completion)
{
    const QString path = pathOf(url);
    if (path.isEmpty())
        return completion(notAFileURL(url));
    const HelperError plain = PlainFileOperations::removeItem(path);
    if (!plain.isPermissionError())
        return completion(plain);
    manager().removeItemAt(url, std::move(completion));
}

void AuthenticatedFileOperations::authenticatedCopyItemAt(const QUrl& source, const QUrl& destination, Completion completion)
{
    if (pathOf(source).isEmpty() || pathOf(destination).isEmpty())
        return completion(notAFileURL(pathOf(source).isEmpty() ? source : destination));
    const HelperError plain = PlainFileOperations::copyItem(pathOf(source), pathOf(destination));
    if (!plain.isPermissionError())
        return completion(plain);
    manager().copyItemAt(source, destination, std::move(completion));
}

void AuthenticatedFileOperations::authenticatedMoveItemAt(const QUrl& source, const QUrl& destination, Completion completion)
{
    if (pathOf(source).isEmpty() || pathOf(destination).isEmpty())
        return completion(notAFileURL(pathOf(source).isEmpty() ? source : destination));
    const HelperError plain = PlainFileOperations::moveItem(pathOf(source), pathOf(destination));
    if (!plain.isPermissionError())
        return completion(plain);
    manager().moveItemAt(source, destination, std::move(completion));
}

void AuthenticatedFileOperations::authenticatedCreateDirectoryAt(const QUrl& url, bool withIntermediateDirectories,
                                                                 const QVariantMap& attributes, Completion completion)
{
    const QString path = pathOf(url);
    if (path.isEmpty())
        return completion(notAFileURL(url));
    const HelperError plain = PlainFileOperations::createDirectory(path, withIntermediateDirectories, attributes);
    if (!plain.isPermissionError())
        return completion(plain);
    manager().createDirectoryAt(url, withIntermediateDirectories, attributes, std::move(completion));
}

void AuthenticatedFileOperations::authenticatedSetAttributes(const QVariantMap& attributes, const QUrl& url,
                                                             Completion completion)
{
    const QString path = pathOf(url);
    if (path.isEmpty())
        return completion(notAFileURL(url));
    const HelperError plain = PlainFileOperations::setAttributes(attributes, path);
    if (!plain.isPermissionError())
        return completion(plain);
    manager().setAttributes(attributes, url, std::move(completion));
}

void AuthenticatedFileOperations::safeAuthenticatedMoveItemAt(const QUrl& source, const QUrl& destination,
                                                              Completion completion)
{
    const QString target = pathOf(destination);
    if (pathOf(source).isEmpty() || target.isEmpty())
        return completion(notAFileURL(pathOf(source).isEmpty() ? source : destination));

    // The steps chain through their handlers; each may run on another thread.
    auto self = this;
    auto moveIntoPlace = [self, source, destination, completion](const QUrl& aside) {
        self->authenticatedMoveItemAt(source, destination, [self, aside, destination, completion](const HelperError& moveError) {
            if (aside.isEmpty())
                return completion(moveError);
            if (!moveError.isNull()) {
                self->authenticatedMoveItemAt(aside, destination, [moveError, completion](const HelperError&) {
                    completion(moveError);
                });
                return;
            }
            self->authenticatedRemoveItemAt(aside, [completion](const HelperError&) { completion(HelperError()); });
        });
    };
    if (itemExists(target)) {
        const QUrl aside = QUrl::fromLocalFile(asideName(target));
        authenticatedMoveItemAt(destination, aside, [moveIntoPlace, aside, completion](const HelperError& error) {
            if (!error.isNull())
                return completion(error);
            moveIntoPlace(aside);
        });
        return;
    }
    const QString parent = QFileInfo(target).path();
    if (QFileInfo(parent).isDir())
        return moveIntoPlace(QUrl());
    authenticatedCreateDirectoryAt(QUrl::fromLocalFile(parent), true, QVariantMap(),
                                   [moveIntoPlace, completion](const HelperError& error) {
                                       if (!error.isNull())
                                           return completion(error);
                                       moveIntoPlace(QUrl());
                                   });
}
