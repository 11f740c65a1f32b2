#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include "HelperError.h"

// A file descriptor that closes itself.
class HelperFd {
public:
    HelperFd() = default;
    explicit HelperFd(int fd) : m_fd(fd) {}
    HelperFd(HelperFd&& other) noexcept : m_fd(other.release()) {}
    HelperFd& operator=(HelperFd&& other) noexcept;
    HelperFd(const HelperFd&) = delete;
    HelperFd& operator=(const HelperFd&) = delete;
    ~HelperFd();
    int get() const { return m_fd; }
    int release();
    bool isValid() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// An item named inside an open folder: every operation of the tool works
// relative to such a folder descriptor, never by a path the kernel resolves.
struct HelperItem {
    HelperFd parent;
    QByteArray name;
    QString path; // the request's path, for errors
};

// The folders a peer's requests may reach, and the resolution of a request
// path to an item inside one of them. The folders are the application's
// folders in the home of the peer's user (found from its uid); with a root
// folder given, that home lies below it.
class HelperPathPolicy {
public:
    struct Folder {
        QByteArray base;               // the home: trusted, opened by its resolved path
        QByteArray lexicalBase;        // the home as the request may spell it
        QList<QByteArray> components;  // below the home, walked without following links
    };

    HelperPathPolicy() = default;
    static HelperPathPolicy forUser(uid_t uid, const QString& rootFolder);

    const QList<Folder>& folders() const { return m_folders; }
    // The absolute paths of the folders, for logs and tests.
    QStringList folderPaths() const;

    // Opens the folder that holds the item at path. The path must be absolute,
    // without "." or ".." components, and inside one of the folders; no
    // component below the home may be a symbolic link. With createMissing,
    // missing folders from the application's folder down are made (mode 0755).
    bool resolve(const QString& path, HelperItem* item, HelperError* error, bool createMissing = false) const;

private:
    QList<Folder> m_folders;
};
