#pragma once

#include <sys/types.h>

#include <QString>

// Who is at the other end of a Unix-domain connection, and whether the tool
// serves it.
struct HelperPeer {
    pid_t pid = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

namespace HelperPeerCheck {

// The kernel's record of the connecting process (SO_PEERCRED).
bool peerCredentials(int fd, HelperPeer* peer);

// A program file the tool may trust: a regular file owned by root (or by the
// user the tool itself runs as) that neither its group nor others may write.
bool programIsTrusted(const QString& path, QString* reason);

// The peer's process runs the allowed program, that program is trusted, and
// the process runs as the user the connection was made by and is not traced.
bool peerRunsProgram(const HelperPeer& peer, const QString& allowedProgram, QString* reason);

} // namespace HelperPeerCheck
