/*
 * Works out how many files the process may hold open and how many of those its network servers may
 * take. On Unix limit() asks the system at each call, and the two budget functions build on it, so
 * sizes worked out before raiseLimit() stay smaller than they could be.
 */
#include "TSOpenFiles.h"

#include <QLoggingCategory>

#include <algorithm>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

Q_LOGGING_CATEGORY(lcOpenFiles, "foundation.files")

namespace {
constexpr rlim_t kHighest = 65536;
}

int TSOpenFiles::raiseLimit()
{
#if defined(Q_OS_UNIX)
    rlimit limits {};
    if (::getrlimit(RLIMIT_NOFILE, &limits) != 0)
        return limit();
    const rlim_t wanted = limits.rlim_max == RLIM_INFINITY ? kHighest : std::min(limits.rlim_max, kHighest);
    // Never lowers: a soft limit already at or above the wanted one stays.
    if (limits.rlim_cur == RLIM_INFINITY || limits.rlim_cur >= wanted)
        return limit();
    const rlim_t before = limits.rlim_cur;
    limits.rlim_cur = wanted;
    if (::setrlimit(RLIMIT_NOFILE, &limits) != 0)
        qCWarning(lcOpenFiles, "the limit of open files stays at %llu", static_cast<unsigned long long>(before));
#endif
    return limit();
}

int TSOpenFiles::limit()
{
#if defined(Q_OS_UNIX)
    rlimit limits {};
    if (::getrlimit(RLIMIT_NOFILE, &limits) != 0)
        return 1024;
    if (limits.rlim_cur == RLIM_INFINITY)
        return int(kHighest);
    return int(std::min(limits.rlim_cur, kHighest));
#else
    return 1024;
#endif
}

int TSOpenFiles::reserve()
{
    // A running game with its outputs, devices and media open uses a few
    // hundred; a quarter of a larger limit.
    const int total = limit();
    // Of 1024 this keeps 448 and leaves 576 to the servers; of 65536 it keeps 16384. The outer min
    // holds the answer within a limit below 448.
    return std::min(total, std::max(448, total / 4));
}

int TSOpenFiles::forNetworkServers() { return std::max(0, limit() - reserve()); }
