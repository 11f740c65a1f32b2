/*
 * Establishes who is at the other end of a local socket and whether that process runs the expected
 * program. peerCredentials takes pid, uid and gid from the kernel, and peerRunsProgram uses them
 * to compare the process's executable, user and tracer as shown under /proc. Each check that fails
 * ends the sequence, and those on the program and process leave a reason as text.
 */
#include "HelperPeerCheck.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace HelperPeerCheck {

namespace {

// Returns an empty string when the path cannot be resolved, which the caller has to test for.
QString resolvedPath(const QByteArray& path)
{
    char buffer[PATH_MAX];
    if (!::realpath(path.constData(), buffer))
        return QString();
    return QFile::decodeName(buffer);
}

// "Uid:" and "TracerPid:" of /proc/<pid>/status.
bool readStatus(pid_t pid, uid_t* realUid, uid_t* effectiveUid, long* tracer)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool haveUid = false, haveTracer = false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        // simplified turns the tabs into single spaces, so a line "Uid: 1000 1000 1000 1000" has
        // the real uid in field 1 and the effective uid in field 2.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 3 && fields[0] == "Uid:") {
            *realUid = uid_t(fields[1].toULong());
            *effectiveUid = uid_t(fields[2].toULong());
            haveUid = true;
        } else if (fields.size() >= 2 && fields[0] == "TracerPid:") {
            *tracer = fields[1].toLong();
            haveTracer = true;
        }
    }
    // Both lines must have been found, otherwise the caller would judge by its own starting
    // values.
    return haveUid && haveTracer;
}

} // namespace

bool peerCredentials(int fd, HelperPeer* peer)
{
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    // The kernel recorded these values when the connection was made; the peer does not send them
    // itself.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return false;
    // Linux reports pid 0 for a peer that is not visible in this process's pid namespace, and no
    // /proc entry could be looked up for it.
    if (credentials.pid <= 0)
        return false;
    peer->pid = credentials.pid;
    peer->uid = credentials.uid;
    peer->gid = credentials.gid;
    return true;
}

bool programIsTrusted(const QString& path, QString* reason)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        *reason = QStringLiteral("cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *reason = QStringLiteral("%1 is not a regular file").arg(path);
        return false;
    }
    // Accepts files owned by root or by the user this process runs as.
    if (info.st_uid != 0 && info.st_uid != ::geteuid()) {
        *reason = QStringLiteral("%1 is owned by uid %2").arg(path).arg(info.st_uid);
        return false;
    }
    // Mode 0755 passes, while 0775 fails because of the group's write bit.
    if (info.st_mode & (S_IWGRP | S_IWOTH)) {
        *reason = QStringLiteral("%1 is writable by its group or others").arg(path);
        return false;
    }
    return true;
}

bool peerRunsProgram(const HelperPeer& peer, const QString& allowedProgram, QString* reason)
{
    const QByteArray exeLink = QStringLiteral("/proc/%1/exe").arg(peer.pid).toLocal8Bit();
    char target[PATH_MAX];
    // One byte is held back for the terminator, which readlink does not write.
    const ssize_t length = ::readlink(exeLink.constData(), target, sizeof target - 1);
    if (length <= 0) {
        *reason = QStringLiteral("cannot read the executable of process %1").arg(peer.pid);
        return false;
    }
    target[length] = '\0';
    // A replaced or deleted executable reads as "<path> (deleted)", which
    // never equals the allowed path.
    const QString running = QFile::decodeName(target);
    // The link in /proc shows a path without symbolic links, so the allowed path must be resolved
    // too before the two can be equal.
    const QString allowed = resolvedPath(QFile::encodeName(allowedProgram));
    if (allowed.isEmpty() || running != allowed) {
        *reason = QStringLiteral("process %1 runs %2, not %3").arg(peer.pid).arg(running, allowedProgram);
        return false;
    }
    if (!programIsTrusted(allowed, reason))
        return false;
    uid_t realUid = 0, effectiveUid = 0;
    long tracer = -1;
    if (!readStatus(peer.pid, &realUid, &effectiveUid, &tracer)) {
        *reason = QStringLiteral("cannot read the status of process %1").arg(peer.pid);
        return false;
    }
    // The process may have changed its user since it connected, so its present uids must both
    // match the one from the socket.
    if (realUid != peer.uid || effectiveUid != peer.uid) {
        *reason = QStringLiteral("process %1 changed its user").arg(peer.pid);
        return false;
    }
    // TracerPid is 0 when nothing is attached; otherwise it is the pid of a debugger, which can
    // control what the process does.
    if (tracer != 0) {
        *reason = QStringLiteral("process %1 is being traced").arg(peer.pid);
        return false;
    }
    return true;
}

} // namespace HelperPeerCheck
