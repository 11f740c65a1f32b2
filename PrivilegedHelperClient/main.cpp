// com.tessmoor.Helper: performs file operations as root for Tivora Scoreboard.
// Installed, it runs from its systemd socket unit and takes no arguments; the
// options name another socket, program and root folder for a run by hand.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <QString>

#include "HelperService.h"
#include "PrivilegedHelperClient.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: com.tessmoor.Helper [--version] [--socket PATH] [--allowed-program PATH] [--root DIR]\n");
    return 64;
}

// The listening socket systemd passes as descriptor 3, if any.
int activationSocket()
{
    const char* pid = std::getenv("LISTEN_PID");
    const char* fds = std::getenv("LISTEN_FDS");
    if (!pid || !fds || std::strtol(pid, nullptr, 10) != long(::getpid()) || std::strtol(fds, nullptr, 10) < 1)
        return -1;
    ::unsetenv("LISTEN_PID");
    ::unsetenv("LISTEN_FDS");
    ::unsetenv("LISTEN_FDNAMES");
    return 3;
}

} // namespace

int main(int argc, char** argv)
{
    PrivilegedHelperClient::Options options;
    options.socketPath = HelperService::socketPath;
    options.allowedProgram = QStringLiteral(HELPER_ALLOWED_PROGRAM);
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--version")) {
            std::printf("com.tessmoor.Helper %s\n", qPrintable(PrivilegedHelperClient::version()));
            return 0;
        }
        if (i + 1 >= argc)
            return usage();
        const QString value = QString::fromLocal8Bit(argv[++i]);
        if (argument == QLatin1String("--socket"))
            options.socketPath = value;
        else if (argument == QLatin1String("--allowed-program"))
            options.allowedProgram = value;
        else if (argument == QLatin1String("--root"))
            options.rootFolder = value;
        else
            return usage();
    }
    options.listenDescriptor = activationSocket();
    PrivilegedHelperClient client(options);
    const int status = client.run();
    return status;
}
