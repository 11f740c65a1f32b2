/*
 * Checks how TSPaths maps macOS-style folder paths onto the XDG folders and back, and how it
 * creates folders. Some tests steer the result through XDG_CONFIG_HOME, which is shared by the
 * whole process, so they save the old value first and put it back at their end. Asking for a path
 * just computes a string; makeFolder is the call that touches the disk.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TSPaths.h"
#include "TSTestSupport.h"

TEST(TSPaths, FollowsXdgVariablesAndFallsBackForRelativeOnes)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/ts-config/");
    EXPECT_EQ(TSPaths::configHome(), QStringLiteral("/tmp/ts-config"));
    // A relative value counts as unset: the result is .config under the home folder, not a path
    // that depends on the working directory.
    qputenv("XDG_CONFIG_HOME", "relative/folder");
    EXPECT_EQ(TSPaths::configHome(), QDir::homePath() + QStringLiteral("/.config"));
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST(TSPaths, OriginalFoldersMapOntoTheXdgFoldersAndBack)
{
    const QString home = QDir::homePath();
    const QString config = TSPaths::configHome();
    const QString data = TSPaths::dataHome();
    EXPECT_EQ(TSPaths::preferencesFolder(), config + QStringLiteral("/com.tessmoor.TivoraScoreboard"));
    EXPECT_EQ(TSPaths::sharedMediaFolder(), data + QStringLiteral("/Tessmoor Media"));

    const struct {
        const char* original;
        QString local;
    } rows[] = {
        {"~/Library/Preferences/com.tessmoor.TivoraScoreboard/UserDefault_backup.xml",
         config + QStringLiteral("/com.tessmoor.TivoraScoreboard/UserDefault_backup.xml")},
        {"~/Library/Application Support/Tessmoor/Tivora-Scoreboard", data + QStringLiteral("/Tessmoor/Tivora-Scoreboard")},
        {"~/Library/Caches/schemas", TSPaths::cacheHome() + QStringLiteral("/schemas")},
        {"~/Library/Logs/Tessmoor", TSPaths::stateHome() + QStringLiteral("/Tessmoor")},
        {"/Users/Shared/Tessmoor Media", data + QStringLiteral("/Tessmoor Media")},
        {"~/Music", home + QStringLiteral("/Music")},
    };
    // Going both ways shows that the mapping is reversible for these rows, even for ~/Music, which
    // just follows the home folder.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.original);
        EXPECT_EQ(TSPaths::expandTildeInPath(QString::fromUtf8(row.original)), row.local);
        EXPECT_EQ(TSPaths::abbreviateWithTildeInPath(row.local), QString::fromUtf8(row.original));
    }
    // Forms that only get cleaned.
    EXPECT_EQ(TSPaths::expandTildeInPath(QStringLiteral("/Users/Shared/Tessmoor Media/")), data + QStringLiteral("/Tessmoor Media"));
    // The dots are resolved before the mapping. Mapping first would give a path beside the config
    // folder instead of ~/Library/x, which matches no mapped folder.
    EXPECT_EQ(TSPaths::expandTildeInPath(QStringLiteral("~/Library/Preferences/../x")), home + QStringLiteral("/Library/x"));
    // A mapped folder matches whole path components, so a longer name that merely starts with it
    // stays as it is.
    EXPECT_EQ(TSPaths::expandTildeInPath(QStringLiteral("/Users/Shared/Tessmoor Media Extra")), QStringLiteral("/Users/Shared/Tessmoor Media Extra"));
    EXPECT_EQ(TSPaths::expandTildeInPath(QStringLiteral("~user/x")), QStringLiteral("~user/x"));
    EXPECT_EQ(TSPaths::expandTildeInPath(QString()), QString());
}

TEST(TSPaths, FoldersAreMadeOnlyWhenAskedAndOnlyForTheUser)
{
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    const QString folder = TSPaths::preferencesFolder();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("config"))));

    TSError error;
    ASSERT_TRUE(TSPaths::makeFolder(folder, &error)) << error.localizedDescription().toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The mask leaves out ReadGroup, so the check holds whether or not the group may read.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::WriteGroup),
              QFileDevice::Permissions());
    EXPECT_TRUE(TSPaths::makeFolder(folder)); // already there

    TSTestSupport::writeFile(dir.filePath(QStringLiteral("file")), "x");
    // A regular file stands where the parent folder would have to be, so creation fails and fills
    // in the error.
    EXPECT_FALSE(TSPaths::makeFolder(dir.filePath(QStringLiteral("file/below")), &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_FALSE(TSPaths::makeFolder(QString(), &error));
    qputenv("XDG_CONFIG_HOME", saved);
}
