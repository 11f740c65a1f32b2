#pragma once

#include <QString>
#include <QList>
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
    static inline const QString applicationIdentifier = QStringLiteral("com.tessmoor.Scoreboard");

    // The listening socket of the installed tool (systemd socket unit).
    static inline const QString socketPath = QStringLiteral("/run/com.tessmoor.Helper.sock");
    // Where the installer puts the tool.
    static inline const QString installedToolPath = QStringLiteral("/usr/local/libexec/com.tessmoor.Helper");

    // A folder the tool may work in: a trusted base that it opens by its
    // resolved path, and the relative part below it that the tool walks one
    // component at a time without following links.
    struct Folder {
        QString base;
        QString relative;
    };
    // Folders of the peer's user, with base "~": the application-support
    // folder, the preferences folder and the user's media repository, in the
    // default XDG layout.
    static QList<Folder> userFolders()
    {
        return {{QStringLiteral("~"), QStringLiteral(".local/share/Tessmoor")},
                {QStringLiteral("~"), QStringLiteral(".config/") + applicationIdentifier},
                {QStringLiteral("~"), QStringLiteral("Tessmoor Media")}};
    }
    // Machine-wide folders: the shared media repository and the XML-schema
    // cache. The tool may create their missing parts below the base.
    static QList<Folder> sharedFolders()
    {
        return {{QStringLiteral("/var/lib"), QStringLiteral("tessmoor/Tessmoor Media")},
                {QStringLiteral("/var/cache"), applicationIdentifier + QStringLiteral("/schemas")}};
    }
    static QString sharedMediaFolder() { return QStringLiteral("/var/lib/tessmoor/Tessmoor Media"); }
    static QString schemaCacheFolder() { return QStringLiteral("/var/cache/") + applicationIdentifier + QStringLiteral("/schemas"); }

    // A message on the socket is at most this long (without its length field).
    static constexpr quint32 maximumMessageSize = 1u << 20;
};
