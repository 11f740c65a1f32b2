#include <gtest/gtest.h>

#include <QDir>

#include "TSPaths.h"

TEST(TSPaths, FollowsXdgVariablesAndFallsBackForRelativeOnes)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/ts-config/");
    EXPECT_EQ(TSPaths::configHome(), QStringLiteral("/tmp/ts-config"));
    qputenv("XDG_CONFIG_HOME", "relative/folder");
    EXPECT_EQ(TSPaths::configHome(), QDir::homePath() + QStringLiteral("/.config"));
    qputenv("XDG_CONFIG_HOME", saved);
}
