/*
 * Checks that a path which does not exist as given is looked up by its trailing components in the
 * registered search folders, and that a null string comes back when nothing there matches.
 */
#include <gtest/gtest.h>

#include "TSMediaFilePaths.h"
#include "TSTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

TEST(ResolveMediaFilePath, FindsForeignPathsInTheSearchFolders)
{
    QTemporaryDir root;
    const QString media = root.filePath(QStringLiteral("Media"));
    ASSERT_TRUE(TSTestSupport::writeFile(media + QStringLiteral("/Images/logo.png"), "png"));
    TSSetMediaSearchFolders({media});

    EXPECT_EQ(ResolveMediaFilePath(media + QStringLiteral("/Images/logo.png")), media + QStringLiteral("/Images/logo.png"));
    EXPECT_EQ(ResolveMediaFilePath(QStringLiteral("C:\\Show\\Images\\logo.png")), media + QStringLiteral("/Images/logo.png"));
    EXPECT_EQ(ResolveMediaFilePath(QStringLiteral("/Volumes/Old//Images/logo.png")), media + QStringLiteral("/Images/logo.png"));
    EXPECT_TRUE(ResolveMediaFilePath(QStringLiteral("/elsewhere/missing.png")).isNull());
    EXPECT_TRUE(ResolveMediaFilePath(QStringLiteral("/x/../../etc/passwd")).isNull());
    // The folder list is global to the process, so it is emptied before another test resolves
    // paths.
    TSSetMediaSearchFolders({});
}
