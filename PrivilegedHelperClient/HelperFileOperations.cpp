/*
 * Carries out removal, copying, moving, folder creation and attribute changes on items given as an
 * open parent folder plus a name. Lookups go through descriptor-relative calls such as openat and
 * fstatat, and trees are walked by recursion from one folder descriptor to the next. Copies are
 * built under a temporary name and renamed into place, and a move falls back to copy and remove
 * when a rename cannot cross file systems. Attributes are checked before anything is touched and
 * applied to an open descriptor afterwards. System call failures come back as errno values, so
 * errno must be read before another call can change it.
 */
#include "HelperFileOperations.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <QStringList>

#include "FileAttributeKeys.h"

namespace {

// Opening with these flags fails when the name is a symbolic link or not a folder, so a folder
// exchanged for a link after a stat is not entered.
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Describes a link itself, not its target. On false, errno is left for the caller to report.
bool statItem(int parent, const QByteArray& name, struct stat* info)
{
    return ::fstatat(parent, name.constData(), info, AT_SYMLINK_NOFOLLOW) == 0;
}

// The names in a folder, without "." and "..".
bool listFolder(int folder, QList<QByteArray>* names)
{
    // closedir also closes the descriptor it was given, so the stream gets a duplicate and the
    // caller keeps its own. Both share one read position, so a second listing through the same
    // descriptor would start where the first ended; callers list a freshly opened folder.
    const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return false;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return false;
    }
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared before each call, because work on the names in between may set it.
    errno = 0;
    while (struct dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names->append(name);
        errno = 0;
    }
    const int readError = errno;
    ::closedir(dir);
    // closedir may change errno, so the value from readdir is put back for the caller's error.
    errno = readError;
    return readError == 0;
}

// A name beside the final one that nobody else uses.
QByteArray temporaryName(const QByteArray& name)
{
    // Cutting the name to 100 bytes leaves room for the additions: 1 + 100 + 8 + at most 13
    // base-36 digits make 122 bytes, below the usual limit of 255 for one name.
    return "." + name.left(100) + ".helper-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

// Returns 0 or an errno value, and EEXIST when the target name is taken, so callers need not look
// at errno themselves.
int renameNoReplace(int fromParent, const QByteArray& from, int toParent, const QByteArray& to)
{
    if (::renameat2(fromParent, from.constData(), toParent, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Just these two codes mean that the flag or the call is not supported. Others, such as EEXIST
    // or EXDEV, are real answers and go back to the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without RENAME_NOREPLACE: check, then rename.
    struct stat info {};
    if (statItem(toParent, to, &info))
        return EEXIST;
    return ::renameat(fromParent, from.constData(), toParent, to.constData()) == 0 ? 0 : errno;
}

// Copies until end of file and leaves errno set on false. Reads and writes interrupted by a signal
// are repeated.
bool copyBytes(int in, int out)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        ssize_t done = 0;
        // write may take less than it was offered. After a read of 65536 bytes and a write of
        // 40000, the next round writes the remaining 25536 from offset 40000.
        while (done < n) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += w;
        }
    }
}

} // namespace

// A null error means the item passes. With peer uid 1000, items of uid 0 and 1000 pass the first
// test and those of uid 1001 do not.
HelperError HelperFileOperations::checkOwner(const struct stat& info, const QString& path) const
{
    if (info.st_uid != 0 && info.st_uid != m_peerUid)
        return HelperError::helper(HelperError::PathNotAllowed, QStringLiteral("The item belongs to another user."), path);
    // A root-owned file with two links is refused because its other name may lie outside the
    // folders the peer may reach. The peer's own files may have several links, and folders are
    // exempt since their link count normally exceeds one.
    if (S_ISREG(info.st_mode) && info.st_nlink > 1 && info.st_uid != m_peerUid)
        return HelperError::helper(HelperError::PathNotAllowed, QStringLiteral("The file has further hard links."), path);
    return {};
}

HelperError HelperFileOperations::removeItem(const HelperItem& item) const
{
    struct stat info {};
    if (!statItem(item.parent.get(), item.name, &info))
        return HelperError::posix(errno, item.path);
    if (HelperError error = checkOwner(info, item.path); !error.isNull())
        return error;
    return removeTree(item.parent.get(), item.name, item.path);
}

// Works depth first, since a folder must be empty before it can be removed. The first failure ends
// the walk, and what was removed by then stays removed. Errors carry the path of the request, not
// that of the failing child. Each level keeps its folder descriptor open during the recursion.
HelperError HelperFileOperations::removeTree(int parent, const QByteArray& name, const QString& path) const
{
    struct stat info {};
    if (!statItem(parent, name, &info))
        return HelperError::posix(errno, path);
    // The stat does not follow links, so a link to a folder is not a folder here and is unlinked
    // below with its target untouched.
    if (S_ISDIR(info.st_mode)) {
        HelperFd folder(::openat(parent, name.constData(), kDirectoryFlags));
        if (!folder.isValid())
            return HelperError::posix(errno, path);
        // All names are collected before the first removal, so that deleting entries does not
        // disturb the directory stream.
        QList<QByteArray> names;
        if (!listFolder(folder.get(), &names))
            return HelperError::posix(errno, path);
        for (const QByteArray& child : names) {
            if (HelperError error = removeTree(folder.get(), child, path); !error.isNull())
                return error;
        }
        if (::unlinkat(parent, name.constData(), AT_REMOVEDIR) != 0)
            return HelperError::posix(errno, path);
        return {};
    }
    if (::unlinkat(parent, name.constData(), 0) != 0)
        return HelperError::posix(errno, path);
    return {};
}

HelperError HelperFileOperations::copyItem(const HelperItem& source, const HelperItem& destination) const
{
    struct stat info {};
    if (!statItem(source.parent.get(), source.name, &info))
        return HelperError::posix(errno, source.path);
    // Finds a taken name before any data is copied. The rename at the end tests again, because the
    // name may appear while the copy runs.
    struct stat existing {};
    if (statItem(destination.parent.get(), destination.name, &existing))
        return HelperError::posix(EEXIST, destination.path);
    // The temporary name lies in the destination folder itself, so the final rename stays within
    // one file system.
    const QByteArray temporary = temporaryName(destination.name);
    HelperError error = copyTree(source.parent.get(), source.name, destination.parent.get(), temporary, source.path);
    if (error.isNull()) {
        if (const int renameError = renameNoReplace(destination.parent.get(), temporary, destination.parent.get(), destination.name))
            error = HelperError::posix(renameError, destination.path);
    }
    // The result of this cleanup is dropped, so the caller sees the error that stopped the copy.
    if (!error.isNull())
        removeTree(destination.parent.get(), temporary, destination.path);
    return error;
}

// Copies one item under destinationName and calls itself for the children of a folder. It leaves a
// partial result behind on failure; copyItem removes that.
HelperError HelperFileOperations::copyTree(int sourceParent, const QByteArray& sourceName, int destinationParent,
                                           const QByteArray& destinationName, const QString& path) const
{
    struct stat info {};
    if (!statItem(sourceParent, sourceName, &info))
        return HelperError::posix(errno, path);
    // This runs for every item in the tree, so a single child that fails the owner check fails the
    // whole copy.
    if (HelperError error = checkOwner(info, path); !error.isNull())
        return error;
    // The order is the one futimens and utimensat expect, access time first. The values are taken
    // before the source is read, as reading may update its access time.
    const struct timespec times[2] = {info.st_atim, info.st_mtim};

    if (S_ISLNK(info.st_mode)) {
        // For a link, st_size is the length of its target: a target of 3 bytes gets a buffer of 4.
        // Some file systems report 0, and then 256 bytes are used.
        QByteArray target(qsizetype(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlinkat(sourceParent, sourceName.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            return HelperError::posix(errno, path);
        // readlinkat adds no terminator and returns the length, so the array is cut to the bytes
        // actually written.
        target.truncate(length);
        if (::symlinkat(target.constData(), destinationParent, destinationName.constData()) != 0)
            return HelperError::posix(errno, path);
        ::utimensat(destinationParent, destinationName.constData(), times, AT_SYMLINK_NOFOLLOW);
        return {};
    }
    if (S_ISREG(info.st_mode)) {
        // O_NONBLOCK keeps the open from waiting if the name has meanwhile become a FIFO, and
        // O_NOCTTY keeps a terminal from becoming the controlling one.
        HelperFd in(::openat(sourceParent, sourceName.constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        if (!in.isValid())
            return HelperError::posix(errno, path);
        struct stat opened {};
        // Device and inode number together identify a file. If they differ from the earlier stat,
        // the name was exchanged in between, and the type and owner checked above do not belong to
        // what was opened.
        if (::fstat(in.get(), &opened) != 0 || opened.st_ino != info.st_ino || opened.st_dev != info.st_dev)
            return HelperError::posix(EAGAIN, path);
        // O_EXCL demands a new file. Mode 0600 keeps other users out while the content is
        // incomplete; the source's permissions follow after the last write, which would also
        // change the modification time.
        HelperFd out(::openat(destinationParent, destinationName.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.isValid())
            return HelperError::posix(errno, path);
        if (!copyBytes(in.get(), out.get()))
            return HelperError::posix(errno, path);
        // The copy keeps the permissions, never set-uid or set-gid.
        if (::fchmod(out.get(), info.st_mode & 01777) != 0 || ::futimens(out.get(), times) != 0)
            return HelperError::posix(errno, path);
        // Flushing here brings write errors to light before copyItem gives the file its final
        // name.
        if (::fsync(out.get()) != 0)
            return HelperError::posix(errno, path);
        return {};
    }
    if (S_ISDIR(info.st_mode)) {
        HelperFd in(::openat(sourceParent, sourceName.constData(), kDirectoryFlags));
        if (!in.isValid())
            return HelperError::posix(errno, path);
        // Private to the owner until the children are in place, like the 0600 of a new file.
        if (::mkdirat(destinationParent, destinationName.constData(), 0700) != 0)
            return HelperError::posix(errno, path);
        HelperFd out(::openat(destinationParent, destinationName.constData(), kDirectoryFlags));
        if (!out.isValid())
            return HelperError::posix(errno, path);
        QList<QByteArray> names;
        if (!listFolder(in.get(), &names))
            return HelperError::posix(errno, path);
        for (const QByteArray& child : names) {
            if (HelperError error = copyTree(in.get(), child, out.get(), child, path); !error.isNull())
                return error;
        }
        // This has to follow the children: creating entries changes the folder's modification
        // time. The mask drops set-uid and set-gid and keeps the sticky bit, so 02775 becomes 0775
        // and 01777 stays.
        if (::fchmod(out.get(), info.st_mode & 01777) != 0 || ::futimens(out.get(), times) != 0)
            return HelperError::posix(errno, path);
        return {};
    }
    // FIFOs, sockets and device nodes end here, also when they lie deep inside a folder, and so
    // fail the whole copy.
    return HelperError::helper(HelperError::UnsupportedItem,
                               QStringLiteral("Only files, folders and symbolic links can be copied."), path);
}

HelperError HelperFileOperations::moveItem(const HelperItem& source, const HelperItem& destination) const
{
    struct stat info {};
    if (!statItem(source.parent.get(), source.name, &info))
        return HelperError::posix(errno, source.path);
    if (HelperError error = checkOwner(info, source.path); !error.isNull())
        return error;
    // Within one file system the rename is the entire move, and the contents of a folder are not
    // visited.
    const int renameError = renameNoReplace(source.parent.get(), source.name, destination.parent.get(), destination.name);
    if (renameError == 0)
        return {};
    // EXDEV is the one failure that a copy can get round. A taken name is reported against the
    // destination, other failures against the source.
    if (renameError != EXDEV)
        return HelperError::posix(renameError, renameError == EEXIST ? destination.path : source.path);
    // Across file systems: a whole copy first, then the original goes.
    if (HelperError error = copyItem(source, destination); !error.isNull())
        return error;
    // Reached only after copyItem has succeeded, so a failed copy leaves the source as it was.
    return removeTree(source.parent.get(), source.name, source.path);
}

HelperError HelperFileOperations::createDirectory(const HelperItem& item, bool withIntermediateDirectories,
                                                  const QVariantMap& attributes) const
{
    HelperError error;
    // Checked before the folder is made, so refused attributes leave no new folder behind.
    if (!checkAttributes(attributes, &error, item.path))
        return error;
    if (::mkdirat(item.parent.get(), item.name.constData(), 0755) != 0) {
        // Saved because the statItem call below may overwrite errno.
        const int mkdirError = errno;
        struct stat info {};
        // A link to a folder does not count as an existing folder, since statItem does not follow
        // it. An existing folder is returned as it is, without the attributes being applied.
        if (mkdirError == EEXIST && withIntermediateDirectories && statItem(item.parent.get(), item.name, &info)
            && S_ISDIR(info.st_mode))
            return {};
        return HelperError::posix(mkdirError, item.path);
    }
    if (attributes.isEmpty())
        return {};
    HelperFd folder(::openat(item.parent.get(), item.name.constData(), kDirectoryFlags));
    if (!folder.isValid())
        return HelperError::posix(errno, item.path);
    return applyAttributes(folder.get(), attributes, item.path);
}

// Keys not tested here pass, and applyAttributes ignores them. error is written only when the
// result is false.
bool HelperFileOperations::checkAttributes(const QVariantMap& attributes, HelperError* error, const QString& path)
{
    // The mere presence of an owner or group key is refused, even if its value equals the current
    // owner.
    for (const QString& key : {FileAttributeKeys::ownerAccountID, FileAttributeKeys::groupOwnerAccountID,
                               FileAttributeKeys::ownerAccountName, FileAttributeKeys::groupOwnerAccountName}) {
        if (attributes.contains(key)) {
            *error = HelperError::helper(HelperError::AttributeNotAllowed,
                                         QStringLiteral("The helper does not change owners or groups."), path);
            return false;
        }
    }
    if (attributes.contains(FileAttributeKeys::posixPermissions)) {
        bool ok = false;
        const qlonglong mode = attributes.value(FileAttributeKeys::posixPermissions).toLongLong(&ok);
        // Rejects values that do not convert or lie outside the twelve mode bits, 0 to 4095 in
        // decimal, so that the later cast to mode_t loses nothing.
        if (!ok || mode < 0 || mode > 07777) {
            *error = HelperError::posix(EINVAL, path);
            return false;
        }
        if (mode & (S_ISUID | S_ISGID)) {
            *error = HelperError::helper(HelperError::AttributeNotAllowed,
                                         QStringLiteral("The helper does not set the set-uid or set-gid bits."), path);
            return false;
        }
        // For example, 0664 (decimal 436) passes and 0666 (decimal 438) is refused. The sticky bit
        // is let through.
        if (mode & S_IWOTH) {
            *error = HelperError::helper(HelperError::AttributeNotAllowed,
                                         QStringLiteral("The helper does not make items writable by every user."), path);
            return false;
        }
    }
    if (attributes.contains(FileAttributeKeys::modificationDate)) {
        bool ok = false;
        const double seconds = attributes.value(FileAttributeKeys::modificationDate).toDouble(&ok);
        // Finite and within what time_t holds (about 30 million years either way).
        if (!ok || !std::isfinite(seconds) || std::fabs(seconds) > 1e15) {
            *error = HelperError::posix(EINVAL, path);
            return false;
        }
    }
    return true;
}

// Relies on checkAttributes having accepted the same map, as it converts the values without
// testing them again. Permissions come first, so they stay changed if setting the date fails.
HelperError HelperFileOperations::applyAttributes(int fd, const QVariantMap& attributes, const QString& path) const
{
    if (attributes.contains(FileAttributeKeys::posixPermissions)) {
        const mode_t mode = mode_t(attributes.value(FileAttributeKeys::posixPermissions).toLongLong());
        if (::fchmod(fd, mode) != 0)
            return HelperError::posix(errno, path);
    }
    if (attributes.contains(FileAttributeKeys::modificationDate)) {
        const double seconds = attributes.value(FileAttributeKeys::modificationDate).toDouble();
        struct timespec times[2];
        times[0].tv_sec = 0;
        // UTIME_OMIT leaves the access time alone, and tv_sec is then ignored.
        times[0].tv_nsec = UTIME_OMIT;
        // Rounding down keeps the nanoseconds from going negative for dates before 1970: -1.25
        // becomes -2 seconds plus 750000000 nanoseconds. Truncation would give -1 second and an
        // invalid negative rest.
        times[1].tv_sec = time_t(std::floor(seconds));
        times[1].tv_nsec = long((seconds - std::floor(seconds)) * 1e9);
        if (::futimens(fd, times) != 0)
            return HelperError::posix(errno, path);
    }
    return {};
}

HelperError HelperFileOperations::setAttributes(const QVariantMap& attributes, const HelperItem& item) const
{
    HelperError error;
    if (!checkAttributes(attributes, &error, item.path))
        return error;
    struct stat info {};
    if (!statItem(item.parent.get(), item.name, &info))
        return HelperError::posix(errno, item.path);
    if (S_ISLNK(info.st_mode))
        return HelperError::helper(HelperError::PathNotAllowed, QStringLiteral("The item is a symbolic link."), item.path);
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return HelperError::helper(HelperError::UnsupportedItem,
                                   QStringLiteral("Only files and folders take attributes."), item.path);
    if (HelperError ownerError = checkOwner(info, item.path); !ownerError.isNull())
        return ownerError;
    // Reading access is enough, because fchmod and futimens with explicit times depend on
    // ownership or privilege, not on how the descriptor was opened.
    HelperFd fd(::openat(item.parent.get(), item.name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isValid())
        return HelperError::posix(errno, item.path);
    struct stat opened {};
    // Confirms that the opened item is the one whose type and owner were checked. From here on the
    // descriptor is used, so a later rename cannot redirect the change.
    if (::fstat(fd.get(), &opened) != 0 || opened.st_ino != info.st_ino || opened.st_dev != info.st_dev)
        return HelperError::posix(EAGAIN, item.path);
    return applyAttributes(fd.get(), attributes, item.path);
}
