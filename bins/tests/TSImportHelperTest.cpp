#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "TSImportHelper.h"

namespace {
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}
} // namespace

TEST(ValidFilesFromImport, ExpandsFoldersKeepsPackagesAndDropsHiddenAndMissingPaths)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    touch(root + "/logos/a.png");
    touch(root + "/logos/.hidden.png");
    touch(root + "/logos/sub/b.jpg");
    touch(root + "/logos/Game.tivsb/inner.xml");
    touch(root + "/single.mov");

    const QStringList files = ValidFilesFromImport(QStringList{root + "/logos", root + "/missing.png", root + "/single.mov"});
    EXPECT_EQ(files, (QStringList{root + "/logos/Game.tivsb", root + "/logos/a.png", root + "/logos/sub/b.jpg",
                                  root + "/single.mov"}));

    // File URLs are taken as their paths; other URLs give nothing.
    const QStringList fromUrls = ValidFilesFromImport(QList<QVariant>{QUrl::fromLocalFile(root + "/single.mov"),
                                                                      QUrl(QStringLiteral("https://example.org/x.png"))});
    EXPECT_EQ(fromUrls, QStringList{root + "/single.mov"});

    EXPECT_TRUE(ValidFilesFromImport(QStringList{QStringLiteral("/"), root + "/single.mov"}).isEmpty());
    EXPECT_TRUE(ValidFilesFromImport(QStringList{root + "/logos/.hidden.png"}).isEmpty());
}
