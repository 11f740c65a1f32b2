#pragma once

// The process's budget of open files. A desktop session's soft limit is
// often far below the hard one; the program raises it at start, and the
// network servers size themselves from what it allows, so that a crowd of
// clients never takes the descriptors a save, a window or a device needs.
namespace TSOpenFiles {

// Raises the soft limit of open files to the hard one (at most 65536);
// answers the soft limit now.
int raiseLimit();
// The soft limit of open files.
int limit();
// Descriptors kept for everything but the network servers: files being
// saved, windows and their GL, devices, threads' wake-up pipes.
int reserve();
// Open files the program's network servers may hold together: the limit
// less the reserve.
int forNetworkServers();

} // namespace TSOpenFiles
