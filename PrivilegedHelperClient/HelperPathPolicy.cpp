/*
 * Turns a request path into an open parent folder and a final name, provided the path lies in one
 * of the folders derived from the user's home. The policy is built once from the password
 * database, keeping the home both as spelled there and with its links resolved. Resolution first
 * matches the path as text, component by component, then walks from the home down one openat at a
 * time. HelperFd owns each descriptor on the way and closes it when the walk moves on or fails.
 */
#include "HelperPathPolicy.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include <QDir>
#include <QFile>

#include "HelperService.h"

HelperFd& HelperFd::operator=(HelperFd&& other) noexcept
{
    // Without this test, a self-assignment would close the descriptor and then keep its number.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

HelperFd::~HelperFd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Hands ownership to the caller; the object is empty afterwards and its destructor closes nothing.
int HelperFd::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

namespace {

// Empty parts are dropped, so "/home//u/" and "/home/u" give the same two components.
QList<QByteArray> splitComponents(const QByteArray& path)
{
    QList<QByteArray> components;
    for (const QByteArray& part : path.split('/'))
        if (!part.isEmpty())
            components.append(part);
    return components;
}

QByteArray joinPath(const QByteArray& base, const QList<QByteArray>& components)
{
    QByteArray path = base;
    for (const QByteArray& component : components) {
        if (!path.endsWith('/'))
            path += '/';
        path += component;
    }
    return path;
}

QByteArray cleanAbsolute(const QByteArray& path)
{
    return QFile::encodeName(QDir::cleanPath(QFile::decodeName(path)));
}

QString userHome(uid_t uid)
{
    // sysconf returns -1 when there is no fixed limit, and the fallback size is used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    struct passwd entry {};
    struct passwd* result = nullptr;
    // An unknown uid is not an error for getpwuid_r: it returns 0 with a null result, so both are
    // tested.
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &result) != 0 || !result || !result->pw_dir)
        return QString();
    return QFile::decodeName(result->pw_dir);
}

HelperError refused(const QString& path, const QString& why)
{
    return HelperError::helper(HelperError::PathNotAllowed, why, path);
}

} // namespace

HelperPathPolicy HelperPathPolicy::forUser(uid_t uid, const QString& rootFolder)
{
    HelperPathPolicy policy;
    const QString home = userHome(uid);
    // A policy returned early has no folders, and resolve then refuses every path.
    if (home.isEmpty() || !home.startsWith(QLatin1Char('/')))
        return policy;
    const QString root = rootFolder.isEmpty() ? QString() : QDir::cleanPath(rootFolder);
    // With the root "/srv/t/" and the home "/home/u" this gives "/srv/t/home/u".
    const QByteArray lexicalHome = cleanAbsolute(QFile::encodeName(root + home));
    char resolved[PATH_MAX];
    if (!::realpath(lexicalHome.constData(), resolved))
        return policy; // no home, no folders
    for (const QString& relative : HelperService::userFolders()) {
        Folder folder;
        folder.base = resolved;
        folder.lexicalBase = lexicalHome;
        folder.components = splitComponents(QFile::encodeName(relative));
        policy.m_folders.append(folder);
    }
    return policy;
}

QStringList HelperPathPolicy::folderPaths() const
{
    QStringList paths;
    for (const Folder& folder : m_folders)
        paths.append(QFile::decodeName(joinPath(folder.base, folder.components)));
    return paths;
}

// Fills item only on success and error only on failure. The last component is neither opened nor
// tested, so it may be missing or a link, and the operations deal with that.
bool HelperPathPolicy::resolve(const QString& path, HelperItem* item, HelperError* error, bool createMissing) const
{
    const QByteArray bytes = QFile::encodeName(path);
    if (!bytes.startsWith('/') || bytes.contains('\0')) {
        *error = refused(path, QStringLiteral("The path is not absolute."));
        return false;
    }
    const QList<QByteArray> requested = splitComponents(bytes);
    for (const QByteArray& component : requested) {
        if (component == "." || component == "..") {
            *error = refused(path, QStringLiteral("The path contains \".\" or \"..\"."));
            return false;
        }
    }

    // Find the folder the path lies in, by the base's resolved or given spelling.
    const Folder* match = nullptr;
    QList<QByteArray> below;
    for (const Folder& folder : m_folders) {
        for (const QByteArray& base : {folder.base, folder.lexicalBase}) {
            const QList<QByteArray> prefix = splitComponents(base) + folder.components;
            // Whole components are compared, so a folder "Docs" does not match "Docs2".
            if (requested.size() >= prefix.size() && requested.mid(0, prefix.size()) == prefix) {
                match = &folder;
                // Cuts off the home but keeps the folder's own components. For home "/home/u",
                // folder "Docs" and request "/home/u/Docs/a/b", the prefix has 3 components,
                // mid(2) is taken, and "Docs", "a", "b" remain.
                below = requested.mid(prefix.size() - folder.components.size());
                break;
            }
        }
        if (match)
            break;
    }
    if (!match) {
        *error = refused(path, QStringLiteral("The path is outside the application's folders."));
        return false;
    }

    // Links may be followed here because realpath has already resolved the base.
    HelperFd current(::open(match->base.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!current.isValid()) {
        *error = HelperError::posix(errno, path);
        return false;
    }
    // below holds the folder's own components followed by the rest of the
    // path; all but the last name folders to walk through.
    for (qsizetype i = 0; i + 1 < below.size(); ++i) {
        const QByteArray& component = below[i];
        int next = ::openat(current.get(), component.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Folders above the application's folder must exist already. With the components "A", "B",
        // a missing "A" (i = 0) is an error, while a missing "B" (i = 1) is made.
        if (next < 0 && errno == ENOENT && createMissing && i + 1 >= match->components.size()) {
            // EEXIST means that someone else made it in the meantime; the second open then decides
            // whether it is a real folder.
            if (::mkdirat(current.get(), component.constData(), 0755) != 0 && errno != EEXIST) {
                *error = HelperError::posix(errno, path);
                return false;
            }
            next = ::openat(current.get(), component.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0) {
            const int openError = errno;
            struct stat info {};
            // A link met with these flags can show up as either code, and ENOTDIR also stands for
            // a plain file, so a stat picks the message.
            if ((openError == ELOOP || openError == ENOTDIR)
                && ::fstatat(current.get(), component.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISLNK(info.st_mode)) {
                *error = refused(path, QStringLiteral("The path leads through a symbolic link."));
            } else {
                *error = HelperError::posix(openError, path);
            }
            return false;
        }
        // The assignment closes the folder above, so one level stays open at a time.
        current = HelperFd(next);
    }
    item->parent = std::move(current);
    item->name = below.last();
    item->path = path;
    return true;
}
