/*
 * Carries out file operations with the user's own rights first and turns to the helper manager
 * only when that attempt fails with a permission error. Success and every other failure are
 * reported straight away, without the manager. Each operation comes in two forms: one returns a
 * bool and fills an optional TSError, the other reports through a completion handler. The safe
 * move is built from these operations and replaces an existing destination by setting it aside
 * first, so that it can be put back if the move fails.
 */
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

// An empty result means that the URL is not a usable local path, and the callers test for that.
// The cleaning works on the text alone: /a/b/../c becomes /a/c without a look at the disk.
QString localPathOf(const QUrl& url)
{
    return url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
}

// The callers report this before any file is touched.
TSError notAFileURL(const QUrl& url)
{
    return TSError(HelperError::posixDomain, EINVAL,
                   {{TSLocalizedDescriptionKey, QStringLiteral("%1 is not a file URL.").arg(url.toString())}});
}

// Turns an outcome into the bool form of the methods. On success *error is left as it was, so
// callers must go by the return value and not by the error.
bool finish(const TSError& outcome, TSError* error)
{
    if (outcome.isNull())
        return true;
    TSSetError(error, outcome);
    return false;
}

// Converts to the type the permission test and the callers work with. Success has to stay a null
// error here, since finish() recognises it by that.
TSError plain(const HelperError& error)
{
    return HelperManagerError::fromHelperError(error);
}

// Uses lstat, so a link counts as an item even when its target is missing; such a link occupies
// the name just the same. Any failure of lstat reads as no item.
bool itemExists(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// A free name beside path for setting the item there aside.
QString asideName(const QString& path)
{
    // The name stays in the same folder and is hidden by a leading dot. For /d/f.txt and the
    // random number 71, which is 1z in base 36, it is /d/.f.txt.replaced-1z. If that name is
    // taken, the loop draws another number.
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

// A null m_manager selects the shared one. It is looked up at the time of use, and the operations
// call this only after a permission error, so plain successes never reach for the shared manager.
HelperManager& AuthenticatedFileOperations::manager() const
{
    return m_manager ? *m_manager : HelperManager::shared();
}

// When no support folder is known, this falls back to .local/share in the home folder, which gives
// for example /home/u/.local/share/Tessmoor.
QUrl AuthenticatedFileOperations::applicationSupportFolderURL()
{
    QString folder = TSPaths::applicationSupportFolder();
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share");
    return QUrl::fromLocalFile(QDir::cleanPath(folder + QStringLiteral("/Tessmoor")));
}

bool AuthenticatedFileOperations::authenticatedRemoveItemAt(const QUrl& url, TSError* error)
{
    const QString path = localPathOf(url);
    if (path.isEmpty())
        return finish(notAFileURL(url), error);
    const TSError failure = plain(PlainFileOperations::removeItem(path));
    // A null failure is not a permission error either, so success leaves through this branch and
    // finish() returns true. The same test decides in all the operations below.
    if (!HelperManagerError::isPermissionError(failure))
        return finish(failure, error);
    // From here on the manager's result counts; the permission error of the first attempt is
    // dropped.
    return manager().removeItemAt(url, error);
}

bool AuthenticatedFileOperations::authenticatedCopyItemAt(const QUrl& source, const QUrl& destination, TSError* error)
{
    // When both URLs are unusable, the error names the source.
    if (localPathOf(source).isEmpty() || localPathOf(destination).isEmpty())
        return finish(notAFileURL(localPathOf(source).isEmpty() ? source : destination), error);
    const TSError failure = plain(PlainFileOperations::copyItem(localPathOf(source), localPathOf(destination)));
    if (!HelperManagerError::isPermissionError(failure))
        return finish(failure, error);
    return manager().copyItemAt(source, destination, error);
}

bool AuthenticatedFileOperations::authenticatedMoveItemAt(const QUrl& source, const QUrl& destination, TSError* error)
{
    if (localPathOf(source).isEmpty() || localPathOf(destination).isEmpty())
        return finish(notAFileURL(localPathOf(source).isEmpty() ? source : destination), error);
    // Both paths are tried in one plain attempt; a permission problem on either side hands the
    // whole move to the manager.
    const TSError failure = plain(PlainFileOperations::moveItem(localPathOf(source), localPathOf(destination)));
    if (!HelperManagerError::isPermissionError(failure))
        return finish(failure, error);
    return manager().moveItemAt(source, destination, error);
}

bool AuthenticatedFileOperations::authenticatedCreateDirectoryAt(const QUrl& url, bool withIntermediateDirectories,
                                                                 const QVariantMap& attributes, TSError* error)
{
    const QString path = localPathOf(url);
    if (path.isEmpty())
        return finish(notAFileURL(url), error);
    const TSError failure = plain(PlainFileOperations::createDirectory(path, withIntermediateDirectories, attributes));
    if (!HelperManagerError::isPermissionError(failure))
        return finish(failure, error);
    // The manager gets the complete request again, with the same flag and attributes, not just the
    // part that failed.
    return manager().createDirectoryAt(url, withIntermediateDirectories, attributes, error);
}

bool AuthenticatedFileOperations::authenticatedSetAttributes(const QVariantMap& attributes, const QUrl& url,
                                                             TSError* error)
{
    const QString path = localPathOf(url);
    if (path.isEmpty())
        return finish(notAFileURL(url), error);
    // The plain attempt takes all attributes at once, and after a permission error the manager is
    // given the same full set.
    const TSError failure = plain(PlainFileOperations::setAttributes(attributes, path));
    if (!HelperManagerError::isPermissionError(failure))
        return finish(failure, error);
    return manager().setAttributes(attributes, url, error);
}

// With /d/f already present, /d/f first moves to a hidden name beside it, then the source moves to
// /d/f, and at last the hidden item is removed. Each step may go through the manager on its own,
// depending on the rights it needs.
bool AuthenticatedFileOperations::safeAuthenticatedMoveItemAt(const QUrl& source, const QUrl& destination,
                                                              TSError* error)
{
    const QString target = localPathOf(destination);
    if (localPathOf(source).isEmpty() || target.isEmpty())
        return finish(notAFileURL(localPathOf(source).isEmpty() ? source : destination), error);

    // Stays empty when nothing was replaced; the later steps use that to decide whether there is
    // something to put back or remove.
    QUrl aside;
    if (itemExists(target)) {
        aside = QUrl::fromLocalFile(asideName(target));
        // If the old item cannot be set aside, nothing has been changed yet, and error has already
        // been filled by the call.
        if (!authenticatedMoveItemAt(destination, aside, error))
            return false;
    } else {
        // Only a missing target needs this check, since an existing one already has its parent
        // folder.
        const QString parent = QFileInfo(target).path();
        if (!QFileInfo(parent).isDir()
            && !authenticatedCreateDirectoryAt(QUrl::fromLocalFile(parent), true, QVariantMap(), error))
            return false;
    }
    // Kept apart from the caller's error, so that the caller learns why the move failed and not
    // how putting the old item back went.
    TSError moveError;
    if (!authenticatedMoveItemAt(source, destination, &moveError)) {
        // The replaced item goes back where it was.
        if (!aside.isEmpty())
            authenticatedMoveItemAt(aside, destination);
        return finish(moveError, error);
    }
    if (!aside.isEmpty())
        authenticatedRemoveItemAt(aside);
    // The new item is in place at this point, so the result is true whatever came of removing the
    // old one.
    return true;
}

// The plain attempt runs in the calling thread, so the handler may be called before this method
// returns. Callers must not rely on it running later.
void AuthenticatedFileOperations::authenticatedRemoveItemAt(const QUrl& url, Completion completion)
{
    const QString path = localPathOf(url);
    if (path.isEmpty())
        return completion(notAFileURL(url));
    const TSError failure = plain(PlainFileOperations::removeItem(path));
    if (!HelperManagerError::isPermissionError(failure))
        return completion(failure);
    // The handler is moved because this is its last use; the earlier branches have already
    // returned after calling it.
    manager().removeItemAt(url, std::move(completion));
}

void AuthenticatedFileOperations::authenticatedCopyItemAt(const QUrl& source, const QUrl& destination, Completion completion)
{
    if (localPathOf(source).isEmpty() || localPathOf(destination).isEmpty())
        return completion(notAFileURL(localPathOf(source).isEmpty() ? source : destination));
    // Copying a large tree that needs no extra rights therefore keeps the caller waiting until it
    // is done.
    const TSError failure = plain(PlainFileOperations::copyItem(localPathOf(source), localPathOf(destination)));
    if (!HelperManagerError::isPermissionError(failure))
        return completion(failure);
    manager().copyItemAt(source, destination, std::move(completion));
}

void AuthenticatedFileOperations::authenticatedMoveItemAt(const QUrl& source, const QUrl& destination, Completion completion)
{
    if (localPathOf(source).isEmpty() || localPathOf(destination).isEmpty())
        return completion(notAFileURL(localPathOf(source).isEmpty() ? source : destination));
    const TSError failure = plain(PlainFileOperations::moveItem(localPathOf(source), localPathOf(destination)));
    // Other failures, such as a destination that already exists, go to the handler as they are and
    // are not tried again with more rights.
    if (!HelperManagerError::isPermissionError(failure))
        return completion(failure);
    manager().moveItemAt(source, destination, std::move(completion));
}

void AuthenticatedFileOperations::authenticatedCreateDirectoryAt(const QUrl& url, bool withIntermediateDirectories,
                                                                 const QVariantMap& attributes, Completion completion)
{
    const QString path = localPathOf(url);
    if (path.isEmpty())
        return completion(notAFileURL(url));
    // Parents are made only when the flag asks for them; the safe move below passes true for a
    // destination whose folder is missing.
    const TSError failure = plain(PlainFileOperations::createDirectory(path, withIntermediateDirectories, attributes));
    if (!HelperManagerError::isPermissionError(failure))
        return completion(failure);
    manager().createDirectoryAt(url, withIntermediateDirectories, attributes, std::move(completion));
}

void AuthenticatedFileOperations::authenticatedSetAttributes(const QVariantMap& attributes, const QUrl& url,
                                                             Completion completion)
{
    const QString path = localPathOf(url);
    if (path.isEmpty())
        return completion(notAFileURL(url));
    const TSError failure = plain(PlainFileOperations::setAttributes(attributes, path));
    if (!HelperManagerError::isPermissionError(failure))
        return completion(failure);
    // The attributes and the URL go on unchanged, so both attempts ask for the same thing.
    manager().setAttributes(attributes, url, std::move(completion));
}

// Takes the same steps as the form that returns a bool, but each step starts in the handler of the
// one before, so they keep their order without blocking on the manager.
void AuthenticatedFileOperations::safeAuthenticatedMoveItemAt(const QUrl& source, const QUrl& destination,
                                                              Completion completion)
{
    const QString target = localPathOf(destination);
    if (localPathOf(source).isEmpty() || target.isEmpty())
        return completion(notAFileURL(localPathOf(source).isEmpty() ? source : destination));

    // The steps chain through their handlers; each may run on another thread.
    auto self = this;
    // The handlers capture this as a plain pointer, so the object must live until the completion
    // has been called. The URLs and the completion are captured by value, because this method may
    // have returned by the time they are used.
    auto moveIntoPlace = [self, source, destination, completion](const QUrl& aside) {
        self->authenticatedMoveItemAt(source, destination, [self, aside, destination, completion](const TSError& moveError) {
            // Nothing was set aside, so the result of the move is the final result, good or bad.
            if (aside.isEmpty())
                return completion(moveError);
            if (!moveError.isNull()) {
                // The old item is put back first and the handler is called after that. It gets the
                // error of the move, whatever the outcome of putting the item back.
                self->authenticatedMoveItemAt(aside, destination, [moveError, completion](const TSError&) {
                    completion(moveError);
                });
                return;
            }
            // Success is reported only once the removal has ended, and a failure of that removal
            // is not passed on, as the new item is already in place.
            self->authenticatedRemoveItemAt(aside, [completion](const TSError&) { completion(TSError()); });
        });
    };
    if (itemExists(target)) {
        const QUrl aside = QUrl::fromLocalFile(asideName(target));
        authenticatedMoveItemAt(destination, aside, [moveIntoPlace, aside, completion](const TSError& error) {
            // The old item is still at its place here, so the chain can stop without undoing
            // anything.
            if (!error.isNull())
                return completion(error);
            moveIntoPlace(aside);
        });
        return;
    }
    const QString parent = QFileInfo(target).path();
    // An empty URL tells moveIntoPlace that there is no old item to restore or remove.
    if (QFileInfo(parent).isDir())
        return moveIntoPlace(QUrl());
    authenticatedCreateDirectoryAt(QUrl::fromLocalFile(parent), true, QVariantMap(),
                                   [moveIntoPlace, completion](const TSError& error) {
                                       // Without the parent folder the move could not succeed, so
                                       // the error of its creation is reported instead.
                                       if (!error.isNull())
                                           return completion(error);
                                       moveIntoPlace(QUrl());
                                   });
}
