/*
 * Checks how import input is sorted out: which kind number a path gets, which extensions and slide
 * labels the helper offers, and which files a mix of paths, folders and URLs expands to. Tests
 * that need real files build them with touch() in a temporary folder; the "/media" paths are not
 * created, so their names alone must decide the kind.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "TSImportHelper.h"

namespace {
// Makes the parent folders first, because opening a file for writing does not create them. A
// failed ASSERT here is recorded but leaves just this helper, not the calling test.
void touch(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}
} // namespace

TEST(ImportFileTypeForPath, KindsByTypeAndExtensionInTheirOrder)
{
    QTemporaryDir dir;
    touch(dir.filePath("report.bin"), "%PDF-1.4\n");
    QDir().mkpath(dir.filePath("folder"));
    QDir().mkpath(dir.filePath("Lists.tiv6pl"));
    // Case does not matter (".MOV" gives 4), and a query is ignored ("movie.mov?id=1" gives 4
    // too). "report.bin" gets 14 like "a.pdf" through its content. A leading dot gives -1 when the
    // path itself starts with it, while "/media/.hidden.png" is still 3. "Lists.tiv6pl" is a
    // directory, yet its extension wins over the plain folder's 11.
    const struct {
        QString path;
        int kind;
    } rows[] = {
        {"/media/clip.MOV", 4},
        {"/media/song.MP3", 5},
        {"/media/photo.JPG", 3},
        {"/media/Basketball.tiv6TemplateBundle", 2},
        {"/media/show.tiv6", 1},
        {"/media/a.pdf", 14},
        {dir.filePath("report.bin"), 14},
        {"/downloads/movie.mov?id=1", 4},
        {".hidden.png", -1},
        {"/media/.hidden.png", 3},
        {"/media/notes.txt", 2},
        {"/media/deck.PPTX", 8},
        {"/media/talk.key", 9},
        {"/media/pack.zip", 6},
        {"/media/DownloadSong.cfm1234", 7},
        {"/media/patch.qtz", 12},
        {dir.filePath("folder"), 11},
        {dir.filePath("Lists.tiv6pl"), 15},
        {"/media/README", -1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ImportFileTypeForPath(row.path), row.kind) << row.path.toStdString();
}

TEST(TSImportHelper, ListsAndLabels)
{
    EXPECT_EQ(TSImportHelper::textFileTypes().size(), 32);
    EXPECT_EQ(TSImportHelper::audioFileTypes().size(), 13);
    EXPECT_EQ(TSImportHelper::videoFileTypes().size(), 7);
    EXPECT_EQ(TSImportHelper::imageFileTypes().size(), 12);
    EXPECT_EQ(TSImportHelper::downloadFileTypes().size(), 6);
    EXPECT_EQ(TSImportHelper::quartzComposerFileTypes(), QStringList{"qtz"});
    EXPECT_EQ(TSImportHelper::videoImageFileTypes(), TSImportHelper::videoFileTypes() + TSImportHelper::imageFileTypes());
    // Equal addresses show that repeated calls return the same list, not a new copy.
    EXPECT_EQ(&TSImportHelper::audioFileTypes(), &TSImportHelper::audioFileTypes());
    const QStringList labels = TSImportHelper::slideImportLabelArray();
    ASSERT_EQ(labels.size(), 139);
    EXPECT_EQ(labels.mid(0, 3), (QStringList{"Chorus", "Chorus 1", "Chorus 2"}));
    // The forms with a colon sit six places after the plain ones: 0 and 6, 1 and 7.
    EXPECT_EQ(labels[6], QStringLiteral("Chorus:"));
    EXPECT_EQ(labels[7], QStringLiteral("Chorus 1:"));
    EXPECT_TRUE(labels.contains(QStringLiteral("Verse 8:")));
    EXPECT_EQ(labels.last(), QStringLiteral("Diversos 10"));
    EXPECT_EQ(TSImportHelper::preprocessSongSelectUsrFileString(QStringLiteral("Title | x"), QStringLiteral("|")), QString(""));
}

TEST(ValidFilesFromImport, ExpandsFoldersKeepsPackagesAndDropsHiddenAndMissingPaths)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    touch(root + "/logos/a.png");
    touch(root + "/logos/.hidden.png");
    touch(root + "/logos/sub/b.jpg");
    touch(root + "/logos/Game.tivsb/inner.xml");
    touch(root + "/single.mov");

    // "Game.tivsb" is a directory but is listed as one item, without its inner.xml, while "sub" is
    // opened for b.jpg.
    const QStringList files = ValidFilesFromImport(QStringList{root + "/logos", root + "/missing.png", root + "/single.mov"});
    EXPECT_EQ(files, (QStringList{root + "/logos/Game.tivsb", root + "/logos/a.png", root + "/logos/sub/b.jpg",
                                  root + "/single.mov"}));

    // File URLs are taken as their paths; other URLs give nothing.
    const QStringList fromUrls = ValidFilesFromImport(QList<QVariant>{QUrl::fromLocalFile(root + "/single.mov"),
                                                                      QUrl(QStringLiteral("https://example.org/x.png"))});
    EXPECT_EQ(fromUrls, QStringList{root + "/single.mov"});

    EXPECT_TRUE(ValidFilesFromImport(QStringList{QStringLiteral("/")}).isEmpty());
    // One "/" empties the whole result, even with a valid file beside it.
    EXPECT_TRUE(ValidFilesFromImport(QStringList{QStringLiteral("/"), root + "/single.mov"}).isEmpty());
    EXPECT_TRUE(ValidFilesFromImport(QStringList{root + "/logos/.hidden.png"}).isEmpty());
}

TEST(ValidFilesFromImport, ALinkToAnAncestorIsListedOnce)
{
    QTemporaryDir dir;
    touch(dir.filePath("top/a.png"));
    // "top/loop" points back to "top", so following it without a check would find a.png again as
    // "top/loop/a.png", and so on deeper.
    ASSERT_TRUE(QFile::link(dir.filePath("top"), dir.filePath("top/loop")));
    const QStringList files = ValidFilesFromImport(QStringList{dir.filePath("top")});
    EXPECT_EQ(files, QStringList{dir.filePath("top/a.png")});
}
