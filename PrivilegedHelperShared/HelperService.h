#pragma once

#include <QString>
#include <QStringList>

// The contract between the application and its privileged helper tool: the
// names, the socket and the folders the tool may work in. Both programs
// contain this, so the values always agree.
struct HelperService {
    HelperService() = delete;

    // Name of the tool, its systemd units and its installed executable.
    static inline const QString label = QStringLiteral("com.tessmoor.Helper");
    // Logging subsystem of both sides: categories "App" (application) and
    // "Client" (tool).
    static inline const QString subsystem = QStringLiteral("com.tessmoor.PrivilegedHelper");
    // The application's identifier (its preferences and cache folders).
    static inline const QString applicationIdentifier = QStringLiteral("com.tessmoor.TivoraScoreboard");

    // The listening socket of the installed tool (systemd socket unit).
    static inline const QString socketPath = QStringLiteral("/run/com.tessmoor.Helper.sock");
    // Where the installer puts the tool.
    static inline const QString installedToolPath = QStringLiteral("/usr/local/libexec/com.tessmoor.Helper");

    // The folders the tool works in, relative to the home folder of the
    // peer's user, in the default XDG layout of TSPaths: the
    // application-support folder, the preferences folder, the media
    // repository (the original layout's shared media folder) and the
    // XML-schema cache.
    static QStringList userFolders()
    {
        return {QStringLiteral(".local/share/Tessmoor"),
                QStringLiteral(".config/") + applicationIdentifier,
                QStringLiteral(".local/share/Tessmoor Media"),
                QStringLiteral(".cache/") + applicationIdentifier + QStringLiteral("/schemas")};
    }

    // A message on the socket is at most this long (without its length field).
    static constexpr quint32 maximumMessageSize = 1u << 20;
    // The tool closes a connection whose request (or its answer) has not
    // passed whole within this time, and carries out at most this many
    // requests at once (one thread each); the others wait their turn.
    static constexpr int requestTimeoutMs = 3000;
    static constexpr int maximumServedRequests = 4;
};
