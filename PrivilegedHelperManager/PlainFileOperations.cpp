/*
 * Carries out the file operations with the rights of the calling process and reports a failure as
 * an errno value together with the path it concerns. Existence is checked without following links,
 * and copy and move refuse a destination that is already there. A move falls back to copy and
 * remove when source and destination are on different file systems, and creating a folder hands
 * its attributes to setAttributes once the folder exists.
 */
#include "PlainFileOperations.h"

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include <QDateTime>
#include <QFile>

#include "FileAttributeKeys.h"

namespace fs = std::filesystem;

namespace PlainFileOperations {

namespace {

std::string native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

bool exists(const QString& path)
{
    // lstat looks at a link itself, so a dangling link counts as existing. On false, errno holds
    // the reason, and callers read it at once.
    struct stat info {};
    return ::lstat(native(path).c_str(), &info) == 0;
}

HelperError fromCode(const std::error_code& code, const QString& path)
{
    return HelperError::posix(code.value() ? code.value() : EIO, path);
}

bool lookUpUser(const QString& name, uid_t* uid)
{
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* result = nullptr;
    // An unknown name is no error for getpwnam_r: it returns 0 with a null result, so both are
    // tested.
    if (::getpwnam_r(name.toLocal8Bit().constData(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result)
        return false;
    *uid = result->pw_uid;
    return true;
}

bool lookUpGroup(const QString& name, gid_t* gid)
{
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* result = nullptr;
    if (::getgrnam_r(name.toLocal8Bit().constData(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result)
        return false;
    *gid = result->gr_gid;
    return true;
}

} // namespace

HelperError removeItem(const QString& path)
{
    if (!exists(path))
        return HelperError::posix(errno, path);
    std::error_code code;
    fs::remove_all(native(path), code);
    return code ? fromCode(code, path) : HelperError();
}

HelperError copyItem(const QString& source, const QString& destination)
{
    if (!exists(source))
        return HelperError::posix(errno, source);
    // Besides refusing to replace, this lets the clean-up below remove the whole destination:
    // nothing was there when the copy began.
    if (exists(destination))
        return HelperError::posix(EEXIST, destination);
    std::error_code code;
    fs::copy(native(source), native(destination), fs::copy_options::recursive | fs::copy_options::copy_symlinks, code);
    if (code) {
        // Nothing half-copied stays behind.
        std::error_code ignored;
        fs::remove_all(native(destination), ignored);
        return fromCode(code, source);
    }
    return {};
}

HelperError moveItem(const QString& source, const QString& destination)
{
    // RENAME_NOREPLACE makes the kernel check the destination and rename in one step.
    if (::renameat2(AT_FDCWD, native(source).c_str(), AT_FDCWD, native(destination).c_str(), RENAME_NOREPLACE) == 0)
        return {};
    int renameError = errno;
    // EINVAL and ENOSYS can mean that the file system or kernel lacks the flag, so an existence
    // check and a plain rename take over.
    if (renameError == EINVAL || renameError == ENOSYS) {
        if (exists(destination))
            return HelperError::posix(EEXIST, destination);
        if (::rename(native(source).c_str(), native(destination).c_str()) == 0)
            return {};
        renameError = errno;
    }
    if (renameError != EXDEV)
        return HelperError::posix(renameError, renameError == EEXIST ? destination : source);
    if (HelperError error = copyItem(source, destination); !error.isNull())
        return error;
    // The source goes only after a complete copy. If removing it fails, the copy stays and that
    // error is returned.
    return removeItem(source);
}

HelperError createDirectory(const QString& path, bool withIntermediateDirectories, const QVariantMap& attributes)
{
    if (withIntermediateDirectories) {
        std::error_code code;
        fs::create_directories(native(path), code);
        if (code)
            return fromCode(code, path);
        // stat follows links, so a link to a folder is accepted as the folder.
        struct stat info {};
        if (::stat(native(path).c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return HelperError::posix(EEXIST, path);
    } else if (::mkdir(native(path).c_str(), 0755) != 0) {
        return HelperError::posix(errno, path);
    }
    // A failure in setAttributes leaves the new folder in place.
    return attributes.isEmpty() ? HelperError() : setAttributes(attributes, path);
}

HelperError setAttributes(const QVariantMap& attributes, const QString& path)
{
    const std::string name = native(path);
    if (!exists(path))
        return HelperError::posix(errno, path);
    // chown leaves an owner or group of -1 unchanged. A numeric ID wins over a name when both are
    // given.
    uid_t uid = uid_t(-1);
    gid_t gid = gid_t(-1);
    bool ok = true;
    if (attributes.contains(FileAttributeKeys::ownerAccountID))
        uid = uid_t(attributes.value(FileAttributeKeys::ownerAccountID).toLongLong(&ok));
    else if (attributes.contains(FileAttributeKeys::ownerAccountName))
        ok = lookUpUser(attributes.value(FileAttributeKeys::ownerAccountName).toString(), &uid);
    if (!ok)
        return HelperError::posix(EINVAL, path);
    if (attributes.contains(FileAttributeKeys::groupOwnerAccountID))
        gid = gid_t(attributes.value(FileAttributeKeys::groupOwnerAccountID).toLongLong(&ok));
    else if (attributes.contains(FileAttributeKeys::groupOwnerAccountName))
        ok = lookUpGroup(attributes.value(FileAttributeKeys::groupOwnerAccountName).toString(), &gid);
    if (!ok)
        return HelperError::posix(EINVAL, path);
    if ((uid != uid_t(-1) || gid != gid_t(-1)) && ::chown(name.c_str(), uid, gid) != 0)
        return HelperError::posix(errno, path);
    // The mode is set after chown, because a change of owner can clear the set-user-ID and
    // set-group-ID bits.
    if (attributes.contains(FileAttributeKeys::posixPermissions)) {
        const qlonglong mode = attributes.value(FileAttributeKeys::posixPermissions).toLongLong(&ok);
        if (!ok || mode < 0 || mode > 07777)
            return HelperError::posix(EINVAL, path);
        if (::chmod(name.c_str(), mode_t(mode)) != 0)
            return HelperError::posix(errno, path);
    }
    if (attributes.contains(FileAttributeKeys::modificationDate)) {
        const QVariant value = attributes.value(FileAttributeKeys::modificationDate);
        const double seconds = value.typeId() == QMetaType::QDateTime
                                   ? double(value.toDateTime().toMSecsSinceEpoch()) / 1000.0
                                   : value.toDouble(&ok);
        if (!ok || !std::isfinite(seconds))
            return HelperError::posix(EINVAL, path);
        struct timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        // floor keeps the nanoseconds from going negative before 1970: -1.5 becomes -2 seconds
        // plus 500000000 nanoseconds.
        times[1].tv_sec = time_t(std::floor(seconds));
        times[1].tv_nsec = long((seconds - std::floor(seconds)) * 1e9);
        if (::utimensat(AT_FDCWD, name.c_str(), times, 0) != 0)
            return HelperError::posix(errno, path);
    }
    return {};
}

} // namespace PlainFileOperations
