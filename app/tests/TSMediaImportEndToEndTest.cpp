// Media brought in as the operator does it: File > Import of a folder with
// management on copies the pictures into the repository and lists them in
// file-manager order with thumbnails in the cache; the tile menu tags a cue
// and the tag playlist is there after a restart; a sound dropped on the
// audio bin plays when its row is clicked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "SportsSettingsDialogs.h"
#include "TSAppTestSupport.h"
#include "TSAudioCue.h"
#include "TSAudioHandler.h"
#include "TSAudioLevelView.h"
#include "TSBasketballWindowSupport.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSMediaCue.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSTagPlaylistNode.h"
#include "TSTaggingController.h"
#include "TSTaggingView.h"
#include "TSTestSupport.h"
#include "TSTivImageController.h"
#include "TivAudioBinController.h"
#include "TivAudioBinView.h"
#include "TivMediaBinController.h"
#include "TivWindow.h"
#include "TSQuietSportsDialogs.h"

namespace {

// Brings files into the running program by the import panel and by drops on the audio bin, and
// follows them to where they end up: the repository folder, the playlist, the thumbnail cache, the
// tags and the audio player. Import and playback go on after the call that starts them, so results
// are awaited with waitUntil, mostly as a count relative to one taken before. Source files,
// repository and sounds live in one temporary folder per test. The tagging controller is shared
// between sessions and tests, and is therefore emptied explicitly.
class TSMediaImportEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("showMediaBinTags"));
        SportsSettingsDialogs::setShared(&sportsDialogs);
        // With the cache emptied, a thumbnail file found later must have been made during the test
        // and cannot be left over from an earlier run.
        QDir(TSTivImageController::thumbnailFolder()).removeRecursively();
    }
    void TearDown() override
    {
        SportsSettingsDialogs::setShared(nullptr);
        // The tags live in a shared controller, so tags made by one test would otherwise still be
        // there in the next.
        TSTaggingController::sharedController().setTags({});
    }

    // Children that are not media cues are skipped, so the list can be shorter than the node's
    // child count. The order is that of the playlist.
    static QStringList fileNames(const TSPlaylistNode& node)
    {
        QStringList out;
        for (const auto& child : node.children())
            if (auto cue = std::dynamic_pointer_cast<TSMediaCue>(child))
                out.append(QFileInfo(cue->filePath()).fileName());
        return out;
    }

    // The audio bin with a playlist chosen, its pane opened with Window >
    // Audio Bin where it is closed.
    void openTheAudioBin(TSAppDelegate& delegate, TivAudioBinController*& audio, TivAudioBinView*& view, QTableView*& table)
    {
        audio = delegate.audioBinController();
        ASSERT_TRUE(audio);
        view = delegate.window()->findChild<TivAudioBinView*>();
        ASSERT_TRUE(view);
        // A drop needs a playlist to go into, so one is added if none is selected. The events
        // processed afterwards let the selection settle before it is checked again.
        if (!audio->selectedPlaylistNode()) {
            audio->addPlaylist();
            TSTestSupport::processEventsFor(50);
        }
        ASSERT_TRUE(audio->selectedPlaylistNode());
        table = view->contentsTableView();
        ASSERT_TRUE(table);
        // A collapsed pane leaves the table with a width of 0, and that is what tells it is
        // closed. The menu action is used just in that case.
        if (table->width() == 0) {
            QAction* open = menuBarAction(delegate, QStringLiteral("openAudioBin"));
            ASSERT_TRUE(open);
            open->trigger();
            TSTestSupport::processEventsFor(100);
        }
    }

    // Deleted with the fixture, after the delegates local to the tests are gone, so imported and
    // played files exist for the whole session.
    QTemporaryDir scratch;
    ScriptedDialogs dialogs;
    TSQuietSportsDialogs sportsDialogs;
};

TEST_F(TSMediaImportEndToEndTest, ImportIntoTheRepositoryTagAndRestart)
{
    const QString source = scratch.filePath(QStringLiteral("Pictures"));
    const QString repository = scratch.filePath(QStringLiteral("Repository"));
    ASSERT_TRUE(QDir().mkpath(source));
    ASSERT_TRUE(QDir().mkpath(repository));
    // The names are picked so that two ways of sorting differ: by characters it is a, b10, b2, but
    // with numbers read as numbers it is a, b2, b10. The import has to deliver the second.
    for (const char* name : {"b10.png", "b2.png", "a.jpg"}) {
        QImage image(64, 36, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        ASSERT_TRUE(image.save(QDir(source).filePath(QString::fromLatin1(name))));
    }

    // Carries the path of the tagged cue over to the second session. The cue object itself belongs
    // to the first one and cannot be compared after the restart.
    QString imported;
    {
        TSAppDelegate delegate(&dialogs);
        launchIntoBasketball(delegate);
        if (HasFatalFailure())
            return;
        auto settings = TSGeneralDataController::sharedController().generalSettings();
        ASSERT_TRUE(settings);
        // Type, path and management are set before the import begins, so the copies go to the
        // temporary repository and not to a folder of the user.
        settings->setMediaRepositoryType(1);
        settings->setMediaRepositoryPath(repository);
        settings->setManageMedia(true);

        TivMediaBinController* bin = delegate.mediaBinController();
        QTreeView* outline = bin->playlistOutlineView();
        ASSERT_TRUE(outline);
        ASSERT_GE(bin->outlineNumberOfRows(), 1);
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(outline->model()->index(0, 0)).center());
        auto node = bin->selectedPlaylistNode();
        ASSERT_TRUE(node);
        // The checks below count from this value and take the children from this index on, so cues
        // that were in the library before do not disturb them.
        const qint64 before = node->countOfChildren();

        // File > Import, the folder chosen in the panel.
        QAction* import = menuBarAction(delegate, QStringLiteral("importVideoImage"));
        ASSERT_TRUE(import);
        import->trigger();
        QFileDialog* panel = nullptr;
        // The panel is recognised by its object name and may appear some time after the action.
        // trigger() has to return while it is open, or this search would not be reached.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("mediaImportPanel") && w->isVisible())
                    panel = qobject_cast<QFileDialog*>(w);
            return panel != nullptr;
        }));
        panel->setDirectory(scratch.path());
        panel->selectFile(source);
        // done() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so the file dialog's own version still runs and reports the selected folder.
        static_cast<QDialog*>(panel)->done(QDialog::Accepted);
        // Waiting for the count alone would not do, since the import may still be busy after the
        // third cue, and waiting for the flag alone could succeed before it has begun.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !bin->isImporting() && node->countOfChildren() == before + 3; }, 20000));
        TSTestSupport::processEventsFor(50);

        QStringList added = fileNames(*node).mid(int(before));
        EXPECT_EQ(added, (QStringList{"a.jpg", "b2.png", "b10.png"}));
        const QStringList stored = QDir(QDir(repository).filePath(QStringLiteral("Images"))).entryList(QDir::Files, QDir::Name);
        // This listing is sorted by characters, where "b10" comes before "b2" because '1' is less
        // than '2'. It differs from the playlist order above although the files are the same.
        EXPECT_EQ(stored, (QStringList{"a.jpg", "b10.png", "b2.png"}));
        for (const auto& child : node->children().mid(int(before))) {
            auto cue = std::dynamic_pointer_cast<TSMediaCue>(child);
            ASSERT_TRUE(cue);
            EXPECT_TRUE(cue->filePath().startsWith(QDir(repository).filePath(QStringLiteral("Images")))) << cue->filePath().toStdString();
            // Thumbnails are filed under the cue's UUID and not under the file name. They are made
            // in the background, so the file is waited for, cue by cue.
            const QString thumb = TSTivImageController::cacheFileForKey(cue->UUID());
            ASSERT_TRUE(TSTestSupport::waitUntil([&] { return QFileInfo::exists(thumb); }, 10000)) << thumb.toStdString();
            // The reader is asked for the size alone. The pictures are 36 pixels high, so a height
            // of 135 shows that this is a scaled thumbnail and not a plain copy of the file.
            EXPECT_EQ(QImageReader(thumb).size().height(), 135);
        }
        // The originals stay where they were.
        EXPECT_EQ(QDir(source).entryList(QDir::Files).size(), 3);

        // The tile menu of the first imported cue: "Add Custom Tag...", "Red", Return.
        const qint64 first = bin->indexOfObject(node->childAtIndex(before));
        ASSERT_NE(first, TSNotFound);
        bin->setSelectionIndexes(TSIndexSet(first));
        // The caller owns the menu, which is never shown here. It is released further down, after
        // the tag has been typed, because the tagging view and its text field are children of it.
        std::unique_ptr<QMenu> menu(bin->menuForIndexPath(TSIndexPath{0, first}));
        ASSERT_TRUE(menu);
        auto* tagging = menu->findChild<TSTaggingView*>();
        ASSERT_TRUE(tagging);
        // Showing the menu would have given the view its size. Since that does not happen, it is
        // sized by hand so that its cells are laid out and the plus cell has a place to click. The
        // size is the hint, but at least 200 by 40.
        tagging->resize(tagging->sizeHint().expandedTo(QSize(200, 40)));
        const QPoint plus = tagging->toQt(tagging->additionCellFrame()).center().toPoint();
        QTest::mouseClick(tagging, Qt::LeftButton, {}, plus);
        ASSERT_TRUE(tagging->textField());
        QTest::keyClicks(tagging->textField(), QStringLiteral("Red"));
        QTest::keyClick(tagging->textField(), Qt::Key_Return);
        menu.reset();
        auto cue = std::dynamic_pointer_cast<TSMediaCue>(node->childAtIndex(before));
        ASSERT_EQ(cue->tags().size(), 1);
        imported = cue->filePath();
        // The tag playlist is built some time after the tag has been set. The size is tested
        // first, so element 0 is read just when it exists.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] {
            return bin->tagPlaylists().size() == 1 && bin->tagPlaylists()[0]->countOfChildren() == 1;
        }));
        EXPECT_EQ(bin->tagPlaylists()[0]->displayName(), QStringLiteral("Red"));
        delegate.window()->grab().save(QDir::temp().filePath(QStringLiteral("ts-media-import-window.png")));
        delegate.applicationWillTerminate();
    }
    // Empties the shared tags between the sessions. What the second session knows about "Red" then
    // has to come from the saved data and not from memory.
    TSTaggingController::sharedController().setTags({});

    // Restart: the tag playlist "Red" holds the tagged cue.
    TSAppDelegate delegate(&dialogs);
    launchIntoBasketball(delegate);
    if (HasFatalFailure())
        return;
    TivMediaBinController* bin = delegate.mediaBinController();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return bin->tagPlaylists().size() == 1 && bin->tagPlaylists()[0]->countOfChildren() == 1; }));
    EXPECT_EQ(bin->tagPlaylists()[0]->displayName(), QStringLiteral("Red"));
    auto tagged = std::dynamic_pointer_cast<TSMediaCue>(bin->tagPlaylists()[0]->childAtIndex(0));
    ASSERT_TRUE(tagged);
    // The cue was loaded anew and is a different object, so it is compared by the path of its file
    // in the repository.
    EXPECT_EQ(tagged->filePath(), imported);
    // A tag playlist is kept beside the playlists of the document. A row of 0 or more shows that
    // the outline lists it too.
    EXPECT_GE(bin->outlineRowForItem(bin->tagPlaylists()[0].get()), 0);
}

// A picture imported again, under a name the repository has already: the
// question comes with nothing over it (the progress panel gives way), and
// Keep Both brings the new one in under a free name.
TEST_F(TSMediaImportEndToEndTest, TheQuestionAboutAFileAlreadyThereIsNotCovered)
{
    const QString repository = scratch.filePath(QStringLiteral("Repository"));
    ASSERT_TRUE(QDir().mkpath(repository));
    // Same file name in two folders: the clash arises in the repository, where both would become
    // logo.png. The colours differ, so the two files are not the same picture.
    const QString first = scratch.filePath(QStringLiteral("first/logo.png"));
    const QString second = scratch.filePath(QStringLiteral("second/logo.png"));
    for (const auto& [path, colour] : {std::pair{first, QColor(Qt::red)}, std::pair{second, QColor(Qt::blue)}}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QImage image(32, 18, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path));
    }
    TSAppDelegate delegate(&dialogs);
    launchIntoBasketball(delegate);
    if (HasFatalFailure())
        return;
    auto settings = TSGeneralDataController::sharedController().generalSettings();
    ASSERT_TRUE(settings);
    settings->setMediaRepositoryType(1);
    settings->setMediaRepositoryPath(repository);
    settings->setManageMedia(true);
    TivMediaBinController* bin = delegate.mediaBinController();
    QTreeView* outline = bin->playlistOutlineView();
    ASSERT_TRUE(outline && bin->outlineNumberOfRows() >= 1);
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(outline->model()->index(0, 0)).center());
    auto node = bin->selectedPlaylistNode();
    ASSERT_TRUE(node);

    // File > Import, the file chosen in the panel.
    auto import = [&](const QString& file) {
        QAction* item = menuBarAction(delegate, QStringLiteral("importVideoImage"));
        // An ASSERT inside this lambda ends the lambda, not the test. The wait after each call
        // then fails, as the expected number of children is not reached.
        ASSERT_TRUE(item);
        item->trigger();
        QFileDialog* panel = nullptr;
        ASSERT_TRUE(TSTestSupport::waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("mediaImportPanel") && w->isVisible())
                    panel = qobject_cast<QFileDialog*>(w);
            return panel != nullptr;
        }));
        panel->setDirectory(QFileInfo(file).absolutePath());
        panel->selectFile(file);
        static_cast<QDialog*>(panel)->done(QDialog::Accepted);
    };
    const qint64 before = node->countOfChildren();
    import(first);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !bin->isImporting() && node->countOfChildren() == before + 1; }, 20000));

    // The second: the question runs modally; a timer looks at it from inside and answers Keep Both.
    QString asked;
    bool progressOverIt = false;
    // The import of the second file may sit in a modal event loop until the question is answered,
    // so code after the call could not answer it. A timer still fires inside such a loop and does
    // it from there.
    QTimer answering;
    answering.setInterval(20);
    QObject::connect(&answering, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* notice = top->findChild<QLabel*>(QStringLiteral("noticeField"));
            auto* keepBoth = top->findChild<QPushButton*>(QStringLiteral("newVersionButton"));
            // The question is recognised by its two named children and must be visible with its
            // text filled in. Until then a tick does nothing and the next one, 20 ms later, looks
            // again.
            if (!top->isVisible() || !notice || !keepBoth || notice->text().isEmpty())
                continue;
            asked = notice->text();
            // Looked at before the button is clicked, since the progress panel may rightly come
            // back once the question has been answered.
            for (QWidget* other : QApplication::topLevelWidgets())
                if (other->objectName() == QStringLiteral("TSImportProgress") && other->isVisible())
                    progressOverIt = true;
            QTest::mouseClick(keepBoth, Qt::LeftButton);
            answering.stop();
            // Leaves at once, because the click may have closed windows and the list being walked
            // can hold pointers that are no longer valid.
            return;
        }
    });
    // Started before the import, as the call below may not return until the question has been
    // answered.
    answering.start();
    import(second);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !bin->isImporting() && node->countOfChildren() == before + 2; }, 20000));
    answering.stop();
    EXPECT_TRUE(asked.contains(QStringLiteral("logo.png"))) << asked.toStdString();
    EXPECT_FALSE(progressOverIt) << "the progress panel stays up over the question";
    const QStringList stored = QDir(QDir(repository).filePath(QStringLiteral("Images"))).entryList(QDir::Files, QDir::Name);
    // Keep Both stores the second file with a number in its name and leaves the first as it was.
    // In the sorted listing "logo-1.png" comes first, because '-' is less than '.'.
    EXPECT_EQ(stored, (QStringList{"logo-1.png", "logo.png"}));
    delegate.applicationWillTerminate();
}

TEST_F(TSMediaImportEndToEndTest, ADroppedSoundPlaysFromItsRowAndTheClockReturnsAtItsEnd)
{
    const QString sound = scratch.filePath(QStringLiteral("Horn.mp3"));
    {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                                "sine=f=440:r=44100:d=3", "-ac", "2", sound});
        // Needs an ffmpeg program on the search path. The exit code is read just when the process
        // ended within 30 seconds; otherwise the condition is already false.
        ASSERT_TRUE(ffmpeg.waitForFinished(30000) && ffmpeg.exitCode() == 0) << "ffmpeg could not make an MP3";
    }
    TSAppDelegate delegate(&dialogs);
    launchIntoBasketball(delegate);
    if (HasFatalFailure())
        return;
    TivAudioBinController* audio = nullptr;
    TivAudioBinView* view = nullptr;
    QTableView* table = nullptr;
    // Window > Audio Bin opens the right-hand pane.
    ASSERT_NO_FATAL_FAILURE(openTheAudioBin(delegate, audio, view, table));
    EXPECT_GT(table->width(), 0);
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("currentTimeField"))->text(), QStringLiteral("00:00:00"));

    // Drop the file on the table.
    const qint64 before = audio->selectedPlaylistNode()->countOfChildren();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(sound)});
    const QPoint at(20, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The viewport is the widget that receives drags in a Qt item view, so the three events go
    // there. The mime data is a local of the test and outlives them.
    QApplication::sendEvent(table->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &move);
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &drop);
    // The sound is added after the drop event has returned, so the test waits for one more child
    // instead of expecting it at once.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return audio->selectedPlaylistNode()->countOfChildren() == before + 1; }, 10000));
    TSTestSupport::processEventsFor(100);
    qint64 row = -1;
    const auto shown = audio->displayedList();
    // The row is found by display name, which for Horn.mp3 is "Horn" without the ending. The
    // playlist may hold other sounds, so the place is not assumed.
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (shown[i]->displayName() == QStringLiteral("Horn"))
            row = i;
    ASSERT_GE(row, 0);

    // A sound this short comes in as a sound effect, which shows no time;
    // the row's menu makes it a track.
    EXPECT_EQ(shown[row]->element()->audioType(), 1);
    // The menu works on the selected rows, so the selection comes before the menu is built.
    // Selecting by this call does not start the sound, as a click would.
    audio->selectRows({int(row)});
    {
        std::unique_ptr<QMenu> menu(audio->contextualMenu());
        ASSERT_TRUE(menu);
        QAction* track = menu->findChild<QAction*>(QStringLiteral("setAudioTrack"));
        ASSERT_TRUE(track);
        track->trigger();
    }
    // The list taken earlier holds pointers to the cues, so the changed type shows through it
    // without fetching it again. Type 1 is the effect and 0 the track.
    EXPECT_EQ(shown[row]->element()->audioType(), 0);

    // Click the row: the elapsed time moves, and comes back at the end.
    auto* elapsed = view->findChild<QLabel*>(QStringLiteral("currentTimeField"));
    ASSERT_TRUE(elapsed);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(int(row), 0)).center());
    // The two waits belong in this order. The clock shows zero before playback too, so the second
    // one would succeed at once if the first had not seen it move. The sound lasts three seconds,
    // well within the 15 allowed.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return elapsed->text() != QStringLiteral("00:00:00"); }, 10000)) << elapsed->text().toStdString();
    delegate.window()->grab().save(QDir::temp().filePath(QStringLiteral("ts-audio-bin-window.png")));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return elapsed->text() == QStringLiteral("00:00:00"); }, 15000)) << elapsed->text().toStdString();
    delegate.applicationWillTerminate();
}

// Mono and stereo AAC songs dropped on the audio bin, each selected without
// playing it (Ctrl+click): the transport's play button starts it, and the
// level meter lights while it plays.
TEST_F(TSMediaImportEndToEndTest, ADroppedAACSongStartsFromThePlayButtonAndLightsTheMeter)
{
    // One file with a single channel and one with two, both 14 seconds long. The length matters:
    // the three-second horn above comes in as an effect, while these have to come in as tracks.
    const struct {
        const char* name;
        const char* channels;
    } songs[] = {{"Mono", "1"}, {"Stereo", "2"}};
    QList<QUrl> urls;
    for (const auto& song : songs) {
        const QString path = scratch.filePath(QString::fromLatin1(song.name) + QStringLiteral(".m4a"));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                                "sine=f=440:r=44100:d=14", "-ac", QString::fromLatin1(song.channels),
                                                "-c:a", "aac", path});
        ASSERT_TRUE(ffmpeg.waitForFinished(30000) && ffmpeg.exitCode() == 0) << "ffmpeg could not make an AAC file";
        urls << QUrl::fromLocalFile(path);
    }
    TSAppDelegate delegate(&dialogs);
    launchIntoBasketball(delegate);
    if (HasFatalFailure())
        return;
    TivAudioBinController* audio = nullptr;
    TivAudioBinView* view = nullptr;
    QTableView* table = nullptr;
    ASSERT_NO_FATAL_FAILURE(openTheAudioBin(delegate, audio, view, table));
    ASSERT_GT(table->width(), 0);
    const qint64 before = audio->selectedPlaylistNode()->countOfChildren();
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(20, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &move);
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &drop);
    // Both files come in one drop, so the count has to rise by two before the rows are looked up.
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] { return audio->selectedPlaylistNode()->countOfChildren() == before + qint64(std::size(songs)); }, 20000));
    TSTestSupport::processEventsFor(100);
    TSAudioLevelView* meter = view->audioLevelsView();
    ASSERT_TRUE(meter);
    for (const auto& song : songs) {
        SCOPED_TRACE(song.name);
        int row = -1;
        const auto shown = audio->displayedList();
        for (qsizetype i = 0; i < shown.size(); ++i)
            if (shown[i]->displayName() == QString::fromLatin1(song.name))
                row = int(i);
        ASSERT_GE(row, 0);
        EXPECT_EQ(shown[row]->element()->audioType(), 0) << "fourteen seconds come in as a track";
        // Nothing may be playing at the start of a round, or the later checks could be met by the
        // song before. The wait at the end of the loop sees to that for the second round.
        ASSERT_FALSE(audio->currentSongCue());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, table->visualRect(table->model()->index(row, 0)).center());
        TSTestSupport::processEventsFor(50);
        // The play button starts what is selected, so it has to be exactly this row. Ctrl is used
        // because a plain click would start the song by itself and the button would go untested.
        ASSERT_EQ(audio->selectedRows(), QList<int>{row});
        ASSERT_FALSE(audio->currentSongCue()) << "a Ctrl+click only selects";
        QTest::mouseClick(view->playPauseButton(), Qt::LeftButton);
        ASSERT_EQ(audio->currentSongCue(), shown[row]) << "the play button starts the selected row";
        double levels[2] = {meter->floorLevel, meter->floorLevel};
        // Both channels have to rise above -60 dB in the same look at the meter. This holds for
        // the mono song as well, so its one channel has to reach both bars. The levels are kept
        // outside the lambda so that a failure can print them.
        const bool lit = TSTestSupport::waitUntil([&] {
            levels[0] = meter->level(0);
            levels[1] = meter->level(1);
            return levels[0] > -60 && levels[1] > -60;
        }, 10000);
        EXPECT_TRUE(lit) << "the meter shows " << levels[0] << " dB and " << levels[1] << " dB at "
                         << view->currentTimeField()->text().toStdString();
        audio->clearAudio();
        // Clearing need not take effect at once, so the loop waits until no song is current. Going
        // on earlier would trip the check at the top of the next round.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !audio->currentSongCue(); }, 20000));
    }
    delegate.applicationWillTerminate();
}

} // namespace
