#include <gtest/gtest.h>

#include "TSFileUtilities.h"
#include "TSHotFolder.h"
#include "TSMainThread.h"
#include "TSMediaCue.h"
#include "TSNotificationCenter.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>

namespace hotFolderStress {

// Spins the event loop until done() holds or the time is up.
template <typename F>
bool spinUntil(F&& done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

// The media files of the folder and its subfolders, by name.
QSet<QString> mediaNames(const QString& folder)
{
    QSet<QString> names;
    for (const QString& path : FilesInDirectoryRecursively(folder))
        if (path.endsWith(QLatin1String(".png")))
            names.insert(QFileInfo(path).fileName());
    return names;
}

QSet<QString> playlistNames(const std::shared_ptr<TSPlaylistNode>& node)
{
    const QStringList names = TSSmartPlaylistObject::filesFromChildren(node->children());
    return QSet<QString>(names.begin(), names.end());
}

} // namespace hotFolderStress

// An operator's file manager copies, renames and removes pictures in a hot
// folder while the operator edits the playlist and undoes: the playlist, its
// cues and the document's undo manager are touched on the main thread only,
// the rescans register no step of their own, and the playlist ends as the
// folder is.
TEST(TSHotFolderStress, FilesCopiedRenamedAndRemovedWhileThePlaylistIsEdited)
{
    using namespace hotFolderStress;
    TSRegisterPlaylistXMLClasses();
    TSPlaylistNode::setHotFolderLatency(0.02);
    TSUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("InitialSmartFolder"));

    QTemporaryDir folder;
    QTemporaryDir sources;
    ASSERT_TRUE(folder.isValid() && sources.isValid());
    const QString picture = sources.filePath(QStringLiteral("picture.png"));
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(picture, "PNG"));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(QFile::copy(picture, folder.filePath(QStringLiteral("start-%1.png").arg(i))));

    auto document = TSPlaylistDocument::makeDocument();
    TSUndoManager* undo = document->undoManager();
    ASSERT_TRUE(undo);
    auto node = TSPlaylistNode::playlistNodeForSmartPlaylistWithName(QStringLiteral("Hot"));
    node->setDocument(document);
    document->rootNode()->insertChild(node, document->rootNode()->countOfChildren());
    // Foreground: each new cue gets a behaviour and its element a scale behaviour.
    node->setHotFolderType(1);

    // Where what the undo manager and the playlist tell is delivered.
    std::atomic<int> offMain{0};
    std::atomic<int> replaced{0};
    auto& center = TSNotificationCenter::defaultCenter();
    auto onMainOnly = [&](const TSNotification&) {
        if (!TSMainThread::isMainThread())
            ++offMain;
    };
    const TSNotificationToken opened = center.addObserverForName(TSUndoManagerDidOpenUndoGroupNotification, undo, onMainOnly);
    const TSNotificationToken closed = center.addObserverForName(TSUndoManagerDidCloseUndoGroupNotification, undo, onMainOnly);
    const TSNotificationToken changed = center.addObserverForName(TSCurrentMediaPlaylistDidChange, node.get(), [&](const TSNotification& n) {
        onMainOnly(n);
        ++replaced;
    });

    node->setSmartDirectoryURL(QUrl::fromLocalFile(folder.path()));
    ASSERT_TRUE(spinUntil([&] { return node->countOfChildren() == 10; }, 60000));
    node->waitForRescans();
    for (const TSPlaylistNode::Child& child : node->children()) {
        auto cue = std::dynamic_pointer_cast<TSMediaCue>(child);
        ASSERT_TRUE(cue);
        EXPECT_EQ(cue->behavior(), 2u);
        EXPECT_EQ(cue->parentNode(), node);
    }

    // A file that arrives makes its cue with no step for the operator to undo.
    QCoreApplication::processEvents();
    undo->removeAllActions();
    ASSERT_TRUE(QFile::copy(picture, folder.filePath(QStringLiteral("late.png"))));
    ASSERT_TRUE(spinUntil([&] { return node->countOfChildren() == 11; }, 60000));
    node->waitForRescans();
    QCoreApplication::processEvents();
    EXPECT_FALSE(undo->canUndo()) << undo->undoActionName().toStdString();

    // The file manager: hundreds of copies (some into a subfolder made on
    // the way), every third renamed, every fourth removed again.
    std::atomic<bool> filesDone{false};
    std::thread files([&] {
        const QString sub = folder.filePath(QStringLiteral("sub"));
        for (int i = 0; i < 300; ++i) {
            if (i == 100)
                QDir().mkpath(sub);
            const QString name = QStringLiteral("copy-%1.png").arg(i);
            const QString path = i >= 100 && i % 2 ? QDir(sub).filePath(name) : folder.filePath(name);
            QFile::copy(picture, path);
            if (i % 3 == 0)
                QFile::rename(path, QFileInfo(path).dir().filePath(QStringLiteral("renamed-%1.png").arg(i)));
            else if (i % 4 == 1)
                QFile::remove(path);
            if (i % 50 == 0)
                QFile::remove(folder.filePath(QStringLiteral("start-%1.png").arg(i / 50)));
        }
        filesDone = true;
    });

    // The operator: renames the playlist and its cues, undoes and redoes.
    int edits = 0;
    QTimer editor;
    editor.setInterval(1);
    QObject::connect(&editor, &QTimer::timeout, [&] {
        ++edits;
        node->setDisplayName(QStringLiteral("Hot %1").arg(edits));
        const TSPlaylistNode::ChildList children = node->children();
        if (!children.isEmpty())
            if (auto cue = TSPlaylistCueCast(children.at(edits % children.size())))
                cue->setDisplayName(QStringLiteral("Edited %1").arg(edits));
        if (edits % 7 == 0 && undo->canUndo())
            undo->undo();
        else if (edits % 11 == 0 && undo->canRedo())
            undo->redo();
    });
    editor.start();
    const bool settled = spinUntil([&] { return filesDone.load() && playlistNames(node) == mediaNames(folder.path()); }, 240000);
    editor.stop();
    files.join();
    node->waitForRescans();
    QCoreApplication::processEvents();

    EXPECT_TRUE(settled);
    EXPECT_EQ(playlistNames(node), mediaNames(folder.path()));
    EXPECT_EQ(node->countOfChildren(), mediaNames(folder.path()).size());
    EXPECT_GT(edits, 0);
    EXPECT_GT(replaced.load(), 2);
    EXPECT_EQ(offMain.load(), 0);
    for (const TSPlaylistNode::Child& child : node->children()) {
        auto cue = std::dynamic_pointer_cast<TSMediaCue>(child);
        ASSERT_TRUE(cue);
        EXPECT_EQ(cue->parentNode(), node);
        EXPECT_EQ(cue->behavior(), 2u);
    }
    // Every step the operator made is still undone, in order, without a fault.
    while (undo->canUndo())
        undo->undo();
    node->tearDownDirectoryMonitoring();
    node->waitForRescans();
}
