/*
 * Starts a real application delegate inside the test process, answers its dialogs from a script
 * and compares what it leaves in files, user defaults, shared controllers and windows. The usual
 * path is to record the agreement, build ScriptedDialogs and then the delegate, launch it, act on
 * it and end with applicationWillTerminate. Settings, zones, documents and the renderer are
 * process-wide singletons, so the fixture resets the state before a test and several tests also
 * undo their own changes. Answers and save paths must be in the script before the call that opens
 * the dialog. The TSInstanceChannel tests do without the fixture and the delegate: they talk over
 * a local socket, with the client in another thread or process while this thread keeps handling
 * events.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <QThread>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

#include "SportViewController.h"
#include "TSBasketballWindowSupport.h"
#include "TSScoreTextFieldView.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommunicationModuleController.h"
#include "TSAppTestSupport.h"
#include "TSInstanceChannel.h"
#include "TSStalledClients.h"
#include "TSNotificationCenter.h"
#include "TSDisplaySlide.h"
#include "TSPresentationDocument.h"
#include "TSDisplaySettingsController.h"
#include "TSHDSDIController.h"
#include "TSLiveVideoController.h"
#include "TSMediaCue.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSZoneController.h"
#include "TSZoneElement.h"
#include "TivMediaBinController.h"
#include "TSOutputRecorderWindowController.h"
#include "mxAVCaptureDevice.h"
#include "TSRendererHelper.h"
#include "TSRenderWindow.h"
#include "TSSplitView.h"
#include "TSTestSupport.h"
#include "TivDocumentController.h"
#include "TivPreferenceController.h"
#include "TivWindow.h"
#include "TivWindowController.h"

namespace {

// Reads the setting afresh on each call, so a test that switches bundles must keep the old path in
// a variable before it acts, as NewAndDuplicatedBundles does with first.
QString bundlePath() { return TSGeneralDataController::sharedController().generalSettings()->userDataPath(); }

// Permission bits without the file type: a folder whose st_mode is 040755 gives 0755. The set-id
// and sticky bits stay in the mask, so an unexpected one makes a comparison with 0755 fail.
unsigned modeOf(const QString& path)
{
    // Zeroed first, so that a path that cannot be read gives mode 0 and not whatever was on the
    // stack.
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// Base of the delegate tests. The delegate works on shared controllers, so what one test left
// behind would otherwise decide what the next one opens.
class TSAppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        // Runs over a copy of the list, because removeDocument changes the controller's documents
        // while the loop is still going.
        for (const auto& doc : std::vector(TivDocumentController::sharedDocumentController().documents()))
            TivDocumentController::sharedDocumentController().removeDocument(doc);
    }
};

// Two starts in one test: the first goes from the agreement through the sport chooser to an open
// scoreboard, the second must find its way back there from the stored state alone. The inner scope
// destroys the first delegate before the second one exists.
TEST_F(TSAppDelegateTest, FreshMachineChoosesBasketballAndReopensItNextStart)
{
    ScriptedDialogs dialogs;
    {
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        EXPECT_EQ(dialogs.agreementRuns, 1);
        EXPECT_TRUE(TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("TSDidAgreeToEULA")));
        ASSERT_TRUE(delegate.sportSelectorWindow());
        EXPECT_TRUE(delegate.sportSelectorWindow()->isVisible());
        EXPECT_EQ(delegate.mainViewType(), TSAppDelegate::ViewSportChooser);
        EXPECT_FALSE(delegate.sportViewController());
        EXPECT_TRUE(dialogs.alerts.isEmpty());
        // Closing the chooser asks whether to quit (here: no).
        dialogs.alertAnswers = {1};
        delegate.sportSelectorWindow()->close();
        // Gives the event loop a turn, so that work queued by the close has run before the alerts
        // are counted and the chooser is checked.
        QTest::qWait(10);
        EXPECT_EQ(dialogs.alerts.size(), 1);
        EXPECT_TRUE(delegate.sportSelectorWindow()->isVisible());
        dialogs.alerts.clear();
        // The communication modules know the offered parsers and route to us.
        EXPECT_FALSE(TSCommunicationModuleController::sharedController()->availableParsers().isEmpty());
        // The manager holds the delegate as a pointer to one of its base classes. The cast gives
        // the expected value that same type, so that the same base part is compared.
        EXPECT_EQ(TSCommModuleConnectionManager::sharedConnectionManager()->applicationDelegate(),
                  static_cast<TSCommApplicationDelegate*>(&delegate));

        auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
        ASSERT_TRUE(basketball);
        // The click does its whole work before it returns: bundle, mode file, overlay document and
        // main window are checked below without running the event loop in between.
        basketball->click();

        const QString bundle = bundlePath();
        EXPECT_TRUE(bundle.endsWith(QLatin1String(".tivsb")));
        // The file holds the number of the sport as plain digits; comparing the whole content also
        // rules out a line break after it.
        EXPECT_EQ(readAll(bundle + QStringLiteral("/_lastSportsMode")), QByteArray("5"));
        TSError error;
        // The cast gives null when the file cannot be read and also when it opens as another
        // document class, so the one assertion below covers both.
        auto overlay = std::dynamic_pointer_cast<TSPresentationDocument>(
            TivDocumentController::sharedDocumentController().makeDocumentWithContentsOfURL(
                bundle + QStringLiteral("/BasketballOverlay.tiv6"), TSPresentationDocumentType, &error));
        ASSERT_TRUE(overlay) << error.localizedDescription().toStdString();
        EXPECT_EQ(overlay->docType(), 16);
        ASSERT_EQ(overlay->allSlides().size(), 1);
        EXPECT_EQ(overlay->allSlides().first()->label(), QStringLiteral("Default"));
        // New documents take the output size (a new installation: the screen's).
        EXPECT_EQ(overlay->width(), TSDisplaySettingsController::sharedController().outputWidth());
        ASSERT_TRUE(delegate.sportViewController());
        EXPECT_EQ(delegate.sportViewController()->sportMode(), TSSportMode::Basketball);
        EXPECT_EQ(delegate.viewControllerWithFocus(), delegate.sportViewController());
        EXPECT_FALSE(delegate.sportSelectorWindow()->isVisible());
        EXPECT_TRUE(delegate.window()->isVisible());
        EXPECT_EQ(delegate.window()->windowTitle(), QStringLiteral("Scoreboard"));
        EXPECT_EQ(modeOf(bundle), 0755u);
        ASSERT_TRUE(delegate.windowController()->toolbarItem(QStringLiteral("TSLiveVideo")));
        QAction* liveVideo = delegate.windowController()->toolbarItem(QStringLiteral("TSLiveVideo"));
        EXPECT_FALSE(liveVideo->isEnabled());
        // A camera chosen for live video enables the item; pressed, it is live.
        mxAVCaptureDevice::SetLister([](const char* type) {
            std::vector<mxAVCaptureDevice> list;
            if (std::string(type) == mxMediaTypeVideo)
                list.push_back({"/dev/video9", "Test Camera", "cam", mxMediaTypeVideo});
            return list;
        });
        TSLiveVideoController::Element camera;
        camera.videoSourceID = QStringLiteral("/dev/video9");
        // The toolbar item must follow the chosen element by itself: nothing here asks the toolbar
        // to update before isEnabled is read.
        TSLiveVideoController::sharedController().setLiveVideoElement(camera);
        EXPECT_TRUE(liveVideo->isEnabled());
        liveVideo->trigger();
        EXPECT_TRUE(delegate.liveVideoActive());
        liveVideo->trigger();
        EXPECT_FALSE(delegate.liveVideoActive());
        // The chosen element and the lister both belong to the process, not to this delegate. They
        // are cleared here, and the item must go back to disabled with them.
        TSLiveVideoController::sharedController().setLiveVideoElement({});
        mxAVCaptureDevice::SetLister({});
        EXPECT_FALSE(liveVideo->isEnabled());
        // Output > Output Recorder... opens the recorder window.
        ASSERT_TRUE(delegate.action(QStringLiteral("openOutputRecorder")));
        delegate.action(QStringLiteral("openOutputRecorder"))->trigger();
        EXPECT_TRUE(delegate.outputRecorder()->isVisible());
        delegate.outputRecorder()->close();

        // A look at the main window.
        QTest::qWait(50);
        const QImage shot = delegate.window()->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        // Left in the temporary folder for a person to look at. The result of the save is not
        // checked, so a folder that cannot be written does not fail the test.
        shot.save(QDir::temp().filePath(QStringLiteral("tivora-main-window.png")));

        // Termination has to take the rendering engine down as well, which the next line checks
        // while the delegate still exists.
        delegate.applicationWillTerminate();
        EXPECT_FALSE(TSRendererHelper::instance()->hasEngine());
    }
    // Writes the defaults out before the second start, which relies on the recorded agreement:
    // agreementRuns has to stay 0 there.
    TSUserDefaults::standardUserDefaults().synchronize();

    ScriptedDialogs second;
    TSAppDelegate delegate(&second);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    EXPECT_EQ(second.agreementRuns, 0);
    ASSERT_TRUE(delegate.sportViewController());
    EXPECT_EQ(delegate.sportViewController()->sportMode(), TSSportMode::Basketball);
    // A second start may leave the chooser uncreated or create it and keep it hidden; both count
    // as not showing it.
    EXPECT_TRUE(!delegate.sportSelectorWindow() || !delegate.sportSelectorWindow()->isVisible());
    delegate.applicationWillTerminate();
}

// A refusal ends the launch early: it returns false before a main window exists and leaves the
// flag unset, so that the question would come again at the next start.
TEST_F(TSAppDelegateTest, RefusedAgreementIsNotRecorded)
{
    ScriptedDialogs dialogs;
    dialogs.agree = false;
    TSAppDelegate delegate(&dialogs);
    EXPECT_FALSE(delegate.applicationWillFinishLaunching());
    EXPECT_FALSE(TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("TSDidAgreeToEULA")));
    EXPECT_FALSE(delegate.window());
}

TEST_F(TSAppDelegateTest, LastSportsModeFileDecidesWhatOpens)
{
    // With the agreement already recorded, the launch goes straight on to the bundle; the same
    // line opens many of the tests below.
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Home.tivsb");
    ASSERT_TRUE(TSPaths::makeFolder(bundle));
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);

    // An empty opens means that the text names no usable sport and the chooser has to appear.
    struct Row { const char* text; std::optional<TSSportMode> opens; };
    // The refused texts differ in kind: no number, zero, nothing at all, and a number that belongs
    // to no sport. The order matters too, as one delegate takes all the rows: "abc" must close the
    // sport that "5" opened, and "88" must open one again from the chooser.
    const Row rows[] = {{"5", TSSportMode::Basketball}, {"abc", std::nullopt}, {"0", std::nullopt},
                        {"", std::nullopt}, {"42", std::nullopt}, {"88", TSSportMode::CustomSport}};
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    for (const Row& row : rows) {
        ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), row.text));
        // Called directly to read the mode file again, which saves a new launch for each row.
        delegate.prepareUIAtFirstLaunch();
        if (row.opens) {
            ASSERT_TRUE(delegate.sportViewController()) << row.text;
            EXPECT_EQ(delegate.sportViewController()->sportMode(), *row.opens) << row.text;
        } else {
            EXPECT_FALSE(delegate.sportViewController()) << row.text;
            EXPECT_EQ(delegate.mainViewType(), TSAppDelegate::ViewSportChooser) << row.text;
            // A refused file is also deleted, so the same bad content is not met again at the next
            // start.
            EXPECT_FALSE(QFileInfo::exists(bundle + QStringLiteral("/_lastSportsMode"))) << row.text;
        }
    }
    // Writing the mode writes its digits and nothing else.
    delegate.prepareSportsForMode(TSSportMode::CustomSport, nullptr);
    EXPECT_EQ(readAll(bundle + QStringLiteral("/_lastSportsMode")), QByteArray("88"));
    // Choosing a sport whose overlay is not in the bundle yet creates it, under the name that
    // overlayFileName gives.
    delegate.prepareSportsForMode(TSSportMode::AustralianFootball, nullptr);
    EXPECT_TRUE(QFileInfo::exists(bundle + QStringLiteral("/AustralianFootballOverlay.tiv6")));
    EXPECT_EQ(TSAppDelegate::overlayFileName(TSSportMode::AustralianFootball), QStringLiteral("AustralianFootballOverlay.tiv6"));
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    delegate.applicationWillTerminate();
}

// A kill while the mode is written, 40 times: the file always holds a whole
// number, so the next start still knows the sport.
TEST_F(TSAppDelegateTest, AKillWhileTheLastSportIsWrittenLeavesAWholeNumber)
{
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Kill.tivsb");
    ASSERT_TRUE(TSPaths::makeFolder(bundle));
    const QString path = bundle + QStringLiteral("/") + TSAppDelegate::lastSportsModeFileName();
    // Puts a valid number in place before the first child starts. A child killed before its first
    // write then still leaves "5" to be read.
    ASSERT_TRUE(TSAppDelegate::writeLastSportsMode(path, TSSportMode::Basketball));
    for (int round = 0; round < 40; ++round) {
        // The writer has to be a process of its own, because SIGKILL ends it at an arbitrary
        // instruction with no chance to finish or tidy up. A thread could not be stopped like that
        // without ending the test too.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Runs until it is killed. The two values differ in length, so a partial or mixed
            // write such as "", "8" or "58" would not pass for either of them.
            for (int i = 0;; ++i)
                TSAppDelegate::writeLastSportsMode(path, i % 2 ? TSSportMode::CustomSport : TSSportMode::Basketball);
        }
        // Moves the kill to another moment in the write cycle from round to round, between 2000
        // and 10999 microseconds: round 0 waits 2000, round 1 waits 3777, and round 6 wraps (10662
        // % 9000 = 1662) and waits 3662.
        usleep(useconds_t(2000 + (round * 1777) % 9000));
        kill(child, SIGKILL);
        // Collects the child before the file is read, so no writer is still running and no zombie
        // is left for the next round.
        waitpid(child, nullptr, 0);
        const QByteArray text = readAll(path);
        EXPECT_TRUE(text == "5" || text == "88") << "round " << round << ": " << text.constData();
    }
}

TEST_F(TSAppDelegateTest, BundlePathsWithTildeLegacyFoldersAndMissingBundles)
{
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    // Stored with "~", read from the same place it was written.
    const QString tilde = QStringLiteral("~/Library/Application Support/Tilde.tivsb");
    // The file is written to the expanded path while the setting keeps the "~". The launch finds
    // "3" only if it expands the path in the same way; a folder literally named "~" would lead to
    // the chooser.
    ASSERT_TRUE(TSTestSupport::writeFile(TSPaths::expandTildeInPath(tilde) + QStringLiteral("/_lastSportsMode"), "3"));
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(tilde);
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(delegate.sportViewController());
    EXPECT_EQ(delegate.sportViewController()->sportMode(), TSSportMode::Soccer);

    // A legacy data folder asks to move into a bundle (here: cancelled).
    const QString legacy = QStringLiteral("~/Library/Application Support/Tessmoor/Tivora-Scoreboard");
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(legacy);
    // An empty savePath makes the scripted save panel answer as cancelled.
    dialogs.savePath.clear();
    delegate.prepareSportsForMode(TSSportMode::Hockey, nullptr);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts[0].startsWith(QLatin1String("Tivora-Scoreboard now uses a document bundle")));
    EXPECT_EQ(dialogs.savePanels, 1);
    // A cancelled move must leave the old folder as the current one, so the user's data is still
    // found afterwards.
    EXPECT_EQ(TSGeneralDataController::sharedController().generalSettings()->userDataPath(), legacy);

    // A bundle that is gone: the alert, then the open panel.
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(TSPaths::dataHome() + QStringLiteral("/gone.tivsb"));
    delegate.prepareSportsForMode(TSSportMode::Hockey, nullptr);
    // The alert list is not cleared in between, so this is the legacy alert plus one new one.
    EXPECT_EQ(dialogs.alerts.size(), 2);
    EXPECT_EQ(dialogs.openPanels, 1);
    // The missing bundle must not be created quietly at the old path, as an empty one there would
    // look like lost data.
    EXPECT_FALSE(QFileInfo::exists(TSPaths::dataHome() + QStringLiteral("/gone.tivsb")));

    // Only bundles are opened from outside.
    EXPECT_FALSE(delegate.applicationOpenFile(QStringLiteral("/tmp/notes.txt")));
    const QString other = TSPaths::dataHome() + QStringLiteral("/Other.tivsb");
    ASSERT_TRUE(TSTestSupport::writeFile(other + QStringLiteral("/_lastSportsMode"), "7"));
    // Opening a bundle from outside switches a running delegate over to it and reads its mode
    // file, just as a launch does.
    EXPECT_TRUE(delegate.applicationOpenFile(other));
    ASSERT_TRUE(delegate.sportViewController());
    EXPECT_EQ(delegate.sportViewController()->sportMode(), TSSportMode::Tennis);
    delegate.applicationWillTerminate();
}

TEST_F(TSAppDelegateTest, NewAndDuplicatedBundles)
{
    // Takes the date as an argument, which keeps the name testable; month and day are padded to
    // two digits.
    EXPECT_EQ(TSAppDelegate::proposedScoreboardName(QDate(2024, 3, 9)), QStringLiteral("Scoreboard 2024-03-09"));
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    // Opens a sport first, so that the bundle holds an overlay file whose copy can be checked
    // below.
    delegate.sportsController()->openScoreboard(quint64(TSSportMode::Volleyball));
    const QString first = bundlePath();

    // Files set aside as unreadable stay behind; everything else is copied.
    const QStringList setAside = {QStringLiteral("VolleyballPlayers.sbplyrs.unreadable"),
                                  QStringLiteral("Clock.xml.unreadable.2"), QStringLiteral("Saved/Ads.xml.unreadable")};
    // Near misses for the rule on names: "unreadable" in the middle of a name, or as the whole
    // name, does not set a file aside. It has to be the last extension, with or without a number
    // after it, as in Clock.xml.unreadable.2.
    const QStringList kept = {QStringLiteral("notes.unreadable.txt"), QStringLiteral("Saved/unreadable")};
    for (const QString& name : setAside + kept)
        ASSERT_TRUE(TSTestSupport::writeFile(first + QLatin1Char('/') + name, "kept"));
    dialogs.savePath = TSPaths::dataHome() + QStringLiteral("/Saved/Copy.tivsb");
    QAction* duplicate = delegate.action(QStringLiteral("duplicateScoreboard"));
    ASSERT_TRUE(duplicate && duplicate->isEnabled());
    // Uses the menu action and not the method, so the wiring of the action is covered too. The
    // save panel answers with the path set above.
    duplicate->trigger();
    // After duplicating, the copy is the current bundle and the original is no longer the one
    // being edited.
    EXPECT_EQ(bundlePath(), dialogs.savePath);
    EXPECT_TRUE(QFileInfo::exists(dialogs.savePath + QStringLiteral("/VolleyballOverlay.tiv6")));
    for (const QString& name : setAside)
        EXPECT_FALSE(QFileInfo::exists(dialogs.savePath + QLatin1Char('/') + name)) << qPrintable(name);
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(dialogs.savePath + QLatin1Char('/') + name)) << qPrintable(name);
    // The files left out of the copy must still be in the original: duplicating copies and does
    // not move or tidy.
    for (const QString& name : setAside)
        EXPECT_TRUE(QFileInfo::exists(first + QLatin1Char('/') + name)) << "the original bundle keeps " << qPrintable(name);
    EXPECT_EQ(delegate.mainViewType(), TSAppDelegate::ViewSportChooser);
    // The folder the user picked is remembered, that is the parent of the new bundle and not the
    // bundle itself.
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("TSLastScoreboardDirectory")),
              TSPaths::dataHome() + QStringLiteral("/Saved"));

    // Duplicating onto an existing bundle fails and keeps the current one.
    delegate.duplicateScoreboard();
    // savePath still names the copy made a moment ago, so this second run meets an existing
    // bundle. It has to end in an alert with the current path unchanged.
    EXPECT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(bundlePath(), dialogs.savePath);

    dialogs.savePath = TSPaths::dataHome() + QStringLiteral("/Saved/New.tivsb");
    delegate.newScoreboard();
    EXPECT_EQ(bundlePath(), dialogs.savePath);
    EXPECT_EQ(modeOf(dialogs.savePath), 0755u);
    EXPECT_NE(first, bundlePath());
    delegate.applicationWillTerminate();
}

TEST_F(TSAppDelegateTest, SupportFoldersUseTheUsersOwnPermissions)
{
    auto& defaults = TSUserDefaults::standardUserDefaults();
    // Set before the folder exists, to show that creating a new support folder clears it:
    // templates recorded as installed would otherwise be missing from the fresh folder. The key
    // has to be spelled exactly like this here and in the delegate.
    defaults.setBool(true, QStringLiteral("TSDefaultTempaltesInstalled"));
    const QString support = TSPaths::dataHome() + QStringLiteral("/Support");
    defaults.setObject(support, QStringLiteral("TivAppSupport"));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    delegate.ensureSupportDirectoriesExist();
    EXPECT_EQ(modeOf(support), 0755u);
    EXPECT_EQ(modeOf(support + QStringLiteral("/Templates")), 0755u);
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("TSDefaultTempaltesInstalled")));
    // 0022 are the write bits of group and others. The remaining bits are left open, as the
    // preferences folder may be stricter than 0755.
    EXPECT_EQ(modeOf(TSPaths::preferencesFolder()) & 0022, 0u);

    // Existing folders keep their permissions; none becomes world-writable.
    ::chmod(QFile::encodeName(support).constData(), 0750);
    // Set once more for the second pass. The folder exists this time, so the flag has to survive.
    defaults.setBool(true, QStringLiteral("TSDefaultTempaltesInstalled"));
    delegate.ensureSupportDirectoriesExist();
    // 0750 differs from the 0755 of a new folder, so a call that set the mode again would show
    // here.
    EXPECT_EQ(modeOf(support), 0750u);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("TSDefaultTempaltesInstalled")));

    // Emptying the cache removes only the cache of a real support folder.
    ASSERT_TRUE(TSTestSupport::writeFile(support + QStringLiteral("/cache/a.jpg"), "x"));
    delegate.emptyCache();
    EXPECT_FALSE(QFileInfo::exists(support + QStringLiteral("/cache/a.jpg")));
    // Without a support folder in the setting, both calls must still come through, and the
    // Templates folder made earlier has to be untouched.
    defaults.setObject(QString(), QStringLiteral("TivAppSupport"));
    delegate.ensureSupportDirectoriesExist();
    delegate.emptyCache();
    EXPECT_TRUE(QFileInfo::exists(support + QStringLiteral("/Templates")));
}

// Two rules of the output: triggers in quick succession become a single update after the last of
// them, and a delay value outside the accepted range reaches the renderer as 0.
TEST_F(TSAppDelegateTest, OutputReconfigurationIsDebouncedAndAudioDelayClamped)
{
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    int updates = 0;
    qint64 lastTrigger = 0, updatedAt = 0;
    // Keeps the count and also the time, because one update on its own would not show that it
    // waited for the last trigger.
    QObject::connect(&delegate, &TSAppDelegate::outputUpdated, [&] {
        ++updates;
        updatedAt = TSTestSupport::nowMs();
    });
    for (int i = 0; i < 5; ++i) {
        // One of them from another thread.
        if (i == 2) {
            // wait() blocks this thread while the worker calls in, so triggerUpdateOutput must
            // return without needing the main thread to act first; otherwise both would wait for
            // each other.
            QThread* worker = QThread::create([&] { delegate.triggerUpdateOutput(); });
            worker->start();
            worker->wait();
            delete worker;
        } else {
            delegate.triggerUpdateOutput();
        }
        lastTrigger = TSTestSupport::nowMs();
        // The pause is shorter than the debounce time and also runs the event loop. An update that
        // did not restart its wait at each trigger would come too early or more than once.
        QTest::qWait(40);
    }
    QTest::qWait(600);
    EXPECT_EQ(updates, 1);
    // Counted from the last trigger, which comes about four pauses, or 160 ms, after the first. A
    // wait that began at the first trigger would fall short of 295 by about that much.
    EXPECT_GE(updatedAt - lastTrigger, 295);

    struct Row { double set; double sent; };
    // A value out of range becomes 0 and not the nearest limit: 2000 gives 0 and so does -5, while
    // 1500 passes unchanged and 12.5 keeps its fraction.
    for (const Row& row : {Row{2000, 0}, Row{-5, 0}, Row{1500, 1500}, Row{12.5, 12.5}}) {
        // Setting the default is the whole action. The delegate has to notice the change and pass
        // it on before the next line reads the renderer.
        TSUserDefaults::standardUserDefaults().setDouble(row.set, QStringLiteral("TSAudioDelay"));
        EXPECT_EQ(TSRendererHelper::instance()->audioDelay(), row.sent) << row.set;
    }
    delegate.applicationWillTerminate();
}

TEST_F(TSAppDelegateTest, CommunicationStartsOnceWithTheOfferedTypes)
{
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    QList<QList<quint64>> calls;
    // Has to be set before the launch, since the launch itself starts the communication. It
    // records the types and opens no real connection.
    delegate.setCommunicationStarter([&](const QList<quint64>& types) { calls.append(types); });
    int posted = 0;
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSModulesDidUpdate"), nullptr, [&](const TSNotification&) { ++posted; });
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    // The launch has already started the communication, so this second call must do nothing: still
    // one entry in calls and one notification.
    delegate.initCommModule();
    ASSERT_EQ(calls.size(), 1);
    // The lists are compared in order, so the types have to be offered in this sequence and not
    // just be the same set.
    EXPECT_EQ(calls[0], (QList<quint64>{0, 1, 3, 4, 5, 7, 8, 9, 10, 13, 16, 18, 21, 22}));
    EXPECT_EQ(posted, 1);
    delegate.applicationWillTerminate();
}

namespace {
// A message source with one message, m1. It records what it is told to show, so a test can tell a
// mere request from a message that was really put on the output.
class Messages : public TSNetworkMessageSource {
public:
    QStringList messageUUIDsExposedToNetwork() const override { return {QStringLiteral("m1")}; }
    QString outputPreviewForMessage(const QString&, const QVariantList& values) const override
    {
        // Fills in the value of the first component: a list holding {name: Audience, value: Fans}
        // gives "Welcome Fans". With an empty list value(0) is an invalid variant, the placeholder
        // becomes empty, and trimming leaves "Welcome".
        return QStringLiteral("Welcome %1").arg(values.value(0).toMap().value(QStringLiteral("value")).toString()).trimmed();
    }
    void showMessage(const QString& uuid, const QVariantList& values) override { shown.append({uuid, values}); }
    QList<std::pair<QString, QVariantList>> shown;
};
// Keeps the notifications in a list and does not show them. The info map is kept because the test
// hands it back later, as the system does when the user clicks a notification.
class Notifier : public TSUserNotifier {
public:
    void deliver(const QString& title, const QString& text, const QString&, const QString&, const QVariantMap& info) override
    {
        delivered.append({title, text, info});
    }
    struct Item { QString title, text; QVariantMap info; };
    QList<Item> delivered;
};
} // namespace

// A request from the network does not show its message at once: it becomes a notification, and
// activating that shows the message. The second half covers the browser command, with and without
// a running web remote. There is no launch here; the delegate answers these calls without one.
TEST_F(TSAppDelegateTest, NetworkMessageRequestsBecomeNotifications)
{
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    Messages messages;
    Notifier notifier;
    delegate.setNetworkMessageSource(&messages);
    delegate.setUserNotifier(&notifier);
    EXPECT_EQ(delegate.messagePreviewForMessageWithUUID(QStringLiteral("nope"), {}), QString());
    const QVariantList comps{QVariantMap{{QStringLiteral("name"), QStringLiteral("Audience")}, {QStringLiteral("value"), QStringLiteral("Fans")}}};
    // From a web-remote thread.
    QThread* worker = QThread::create([&] { delegate.requestToShowMessageWithUUID(QStringLiteral("m1"), comps); });
    worker->start();
    // Keeps handling events while it waits, which a plain worker->wait() would not do. Both
    // conditions are needed, as the notification may still be on its way to this thread when the
    // worker has finished.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return worker->isFinished() && !notifier.delivered.isEmpty(); }));
    delete worker;
    ASSERT_EQ(notifier.delivered.size(), 1);
    EXPECT_EQ(notifier.delivered[0].title, QStringLiteral("Message Request"));
    EXPECT_EQ(notifier.delivered[0].text, QStringLiteral("Welcome Fans"));
    // The info of the delivered notification is enough by itself to show the message, so the
    // components must have travelled inside it; they are compared below.
    delegate.userNotificationActivated(notifier.delivered[0].info);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].second, comps);
    delegate.userNotificationActivated({{QStringLiteral("uuid"), QStringLiteral("m1")}});
    EXPECT_EQ(messages.shown.size(), 1); // no components: nothing shown

    QList<QUrl> opened;
    // Collects the addresses, so that no browser starts during the test.
    delegate.setURLOpener([&](const QUrl& url) { opened.append(url); });
    // Answer 1 declines the offer in the alert, so the preferences must stay closed; answer 0
    // further down accepts it.
    dialogs.alertAnswers = {1};
    delegate.openNetworkMessagesInBrowser(); // no web remote
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0], QStringLiteral("The web remote is not running."));
    EXPECT_FALSE(delegate.preferenceController()->preferencesPanel()->isVisible());
    // OK opens the preferences on the network tab, which is remembered; a
    // tab that does not exist changes nothing.
    dialogs.alertAnswers = {0};
    delegate.openNetworkMessagesInBrowser();
    TivPreferenceController* preferences = delegate.preferenceController();
    EXPECT_TRUE(preferences->preferencesPanel()->isVisible());
    EXPECT_EQ(preferences->selectedTabIdentifier(), QStringLiteral("NetworkTab"));
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("TSLastPrefSelection")),
              QStringLiteral("NetworkTab"));
    preferences->toolbarSelectTabBarItemByIdentifier(QStringLiteral("NoSuchTab"));
    EXPECT_EQ(preferences->selectedTabIdentifier(), QStringLiteral("NetworkTab"));
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("TSLastPrefSelection")),
              QStringLiteral("NetworkTab"));
    // A provider now supplies the root of the web remote. The opener must receive that root with
    // the path /html/messages added to it.
    delegate.setServingURLProvider([] { return QUrl(QStringLiteral("http://scoreboard.local:8080")); });
    delegate.openNetworkMessagesInBrowser();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("http://scoreboard.local:8080/html/messages")));
}

TEST_F(TSAppDelegateTest, QuitAsksAndTerminationSavesTheSplitPosition)
{
    // The fraction is cut off and not rounded: 254.7 gives 254, not 255.
    EXPECT_EQ(TSAppDelegate::splitPositionForWidth(254.7), 254);
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    bool quit = false;
    auto c = QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { quit = true; });
    dialogs.alertAnswers = {1}; // Cancel
    delegate.quitApplication();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0], QStringLiteral("Do you really want to quit Tivora Scoreboard?"));
    // Lets a quit that was merely queued take effect, so that the flag is not read too early.
    QTest::qWait(10);
    EXPECT_FALSE(quit);
    QObject::disconnect(c);

    // The close box leaves the window open.
    delegate.window()->show();
    // Closing the main window by its close box is refused; the program ends through the quit
    // command and its question.
    delegate.window()->close();
    EXPECT_TRUE(delegate.window()->isVisible());

    delegate.mainSplitView()->setSizes({254, 700, 0});
    // Read back from the splitter, which may adjust the requested 254 to the space and minimum
    // sizes it has. The value saved at termination is compared with this one.
    const int left = delegate.mainSplitView()->sizes().first();
    // Quit from the menu, confirmed: the event loop ends and termination runs.
    auto terminate = QObject::connect(qApp, &QCoreApplication::aboutToQuit, &delegate,
                                      &TSAppDelegate::applicationWillTerminate);
    dialogs.alertAnswers = {0};
    // Queued because exec() blocks: the action can fire only once the loop is running.
    QTimer::singleShot(0, delegate.action(QStringLiteral("quitApplication")), &QAction::trigger);
    // A way out if the quit gets lost: after five seconds the loop ends with 1, and the comparison
    // with 0 fails where the test would otherwise hang.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0);
    QObject::disconnect(terminate);
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().integerForKey(QStringLiteral("TSMainSplitViewLeftPosition")), left);
    EXPECT_FALSE(TSRendererHelper::instance()->hasEngine());
}

TEST_F(TSAppDelegateTest, NavigationKeysAndSplitPanes)
{
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    delegate.sportsController()->openScoreboard(quint64(TSSportMode::Hockey));
    // The navigation keys step the media bin: a playlist of four pictures
    // aimed at a zone over the whole output, the third one on.
    QTemporaryDir pictures;
    TSPlaylistNode::ChildList cues;
    // Makes four real image files of different hues (0, 80, 160 and 240) for the cues to be built
    // from. The temporary folder lives to the end of the test, so the files stay readable while
    // they are triggered.
    for (int i = 0; i < 4; ++i) {
        QImage image(32, 18, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(i * 80, 255, 255));
        const QString file = pictures.filePath(QStringLiteral("%1.png").arg(i));
        ASSERT_TRUE(image.save(file));
        cues.append(TSMediaCue::initWithFilePath(file));
    }
    auto& zones = TSZoneController::sharedController();
    auto whole = zones.zoneWithRect(QRectF());
    // The index equals the current number of zones, so the new zone goes in at the end and the
    // existing ones keep their places.
    zones.insertZones({whole}, TSIndexSet(zones.zones().size()));
    TivMediaBinController* bin = delegate.mediaBinController();
    ASSERT_TRUE(bin->playlistDoc());
    auto playlist = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Keys"), cues);
    playlist->setTargetZoneUUID(whole->UUID());
    bin->playlistDoc()->rootNode()->addChild(playlist);
    bin->reloadOutline(false);
    // Selecting the row is half of a click. The action call that follows is the other half, after
    // which the bin takes the playlist as its selected one.
    bin->outlineSelectRow(bin->outlineRowForItem(playlist.get()), false);
    bin->outlineViewAction(nullptr);
    ASSERT_EQ(bin->selectedPlaylistNode(), playlist);
    // Starts from the third picture, so that there is room for two steps back before the way
    // forward again.
    ASSERT_TRUE(bin->triggerIndex(2));
    QList<qint64> steps;
    // Traced from index 2: Ctrl+Left gives 1, Ctrl+PageUp gives 0, Right without Ctrl changes
    // nothing, Ctrl+PageDown gives 1 and Ctrl+Right gives 2. The plain key is in the middle to
    // show that Ctrl is required.
    for (auto [key, modifiers] : {std::pair{Qt::Key_Left, Qt::ControlModifier}, {Qt::Key_PageUp, Qt::ControlModifier},
                                  {Qt::Key_Right, Qt::NoModifier}, {Qt::Key_PageDown, Qt::ControlModifier},
                                  {Qt::Key_Right, Qt::ControlModifier}}) {
        QTest::keyClick(delegate.window(), key, modifiers);
        steps.append(bin->triggeredIndex());
    }
    EXPECT_EQ(steps, (QList<qint64>{1, 0, 0, 1, 2}));
    // The zone controller is shared by the process, so the zone is taken out again. Its index is
    // looked up now and not assumed.
    zones.removeZonesAtIndexes(TSIndexSet(zones.zones().indexOf(whole)));

    // First launch collapsed both bins; they open at their remembered sizes.
    TSSplitView* media = delegate.mediaSplitView();
    TSSplitView* main = delegate.mainSplitView();
    EXPECT_TRUE(media->isSubviewCollapsed(1));
    EXPECT_TRUE(main->isSubviewCollapsed(2));
    EXPECT_TRUE(main->shouldHideDividerAtIndex(1));
    TSUserDefaults::standardUserDefaults().setInteger(150, QStringLiteral("TSLastMediaSplitViewXPosition"));
    delegate.openMediaBin();
    // The remembered 150 is not taken as it is: the bin opens at about 200. The tolerance of 2
    // leaves room for the splitter's own rounding.
    EXPECT_NEAR(media->sizes().value(1), 200, 2);
    // A taller window (the window manager places it after the start) leaves
    // the bin its height: the main content takes the change, so the height
    // saved at quit is the one restored.
    ASSERT_TRUE(delegate.window()->isVisible());
    delegate.window()->resize(delegate.window()->width(), delegate.window()->height() + 150);
    // The new sizes arrive with the resize and layout events, so these have to be handled before
    // the panes are measured.
    TSTestSupport::processEventsFor(20);
    EXPECT_NEAR(media->sizes().value(1), 200, 2);
    // The same call opens the bin when it is collapsed and collapses it when it is open, hence the
    // two calls in a row with opposite results.
    delegate.openAudioBin();
    EXPECT_FALSE(main->isSubviewCollapsed(2));
    delegate.openAudioBin();
    EXPECT_TRUE(main->isSubviewCollapsed(2));
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().integerForKey(QStringLiteral("TSLastAudionSplitViewXPosition")), 0);
    // The first pane of the main split has to stay, while the media bin may be collapsed by the
    // user.
    EXPECT_FALSE(main->canCollapseSubview(0));
    EXPECT_TRUE(media->canCollapseSubview(1));
    delegate.applicationWillTerminate();
}

// Find Mouse Pointer rings the pointer in a window of its own that the main
// window owns, so that a program ended before the ring closes takes it along;
// the ring closes and goes by itself.
TEST_F(TSAppDelegateTest, TheRingAroundThePointerBelongsToTheMainWindowAndGoesByItself)
{
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    delegate.sportsController()->openScoreboard(quint64(TSSportMode::Hockey));
    TivWindow* window = delegate.window();
    ASSERT_TRUE(window);
    QAction* find = delegate.action(QStringLiteral("whereIsYorlsMouse"));
    ASSERT_TRUE(find);
    // The ring is made and shown within the trigger, so it can be looked up by its object name at
    // once.
    find->trigger();
    // A QPointer turns null when the widget is destroyed. That lets the wait at the end see the
    // ring go without touching a dead object.
    QPointer<QWidget> ring = window->findChild<QWidget*>(QStringLiteral("pointerRing"));
    ASSERT_TRUE(ring);
    // It has a parent and is still a window of its own: the parent ties its lifetime to the main
    // window, and the window flag lets it lie outside of it.
    EXPECT_TRUE(ring->isWindow());
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->parentWidget(), window);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return ring.isNull(); }, 30000)) << "the ring stayed";
}

TEST(TSInstanceChannel, SecondStartHandsItsBundleOver)
{
    // The process id keeps test runs at the same time from answering each other's calls.
    const QString name = QStringLiteral("tivora-test-%1").arg(QCoreApplication::applicationPid());
    TSInstanceChannel running(name);
    QString received;
    ASSERT_TRUE(running.listen([&](const QString& path) { received = path; }));
    TSInstanceChannel second(name);
    // The client blocks until it has an answer or its time is up, and the listener answers from
    // this thread's event loop. Both in one thread would run into the 3000 ms limit, so the client
    // gets its own.
    QThread* worker = QThread::create([&] {
        TSInstanceChannel client(name);
        EXPECT_TRUE(client.sendToRunningInstance(QStringLiteral("/data/Home.tivsb"), 3000));
    });
    worker->start();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return worker->isFinished(); }));
    delete worker;
    EXPECT_EQ(received, QStringLiteral("/data/Home.tivsb"));
    TSInstanceChannel nobody(QStringLiteral("tivora-test-none"));
    // With nobody listening under that name the call reports failure, which tells a starting
    // program that it is the first one.
    EXPECT_FALSE(nobody.sendToRunningInstance(QStringLiteral("/x.tivsb"), 200));
}

TEST(TSInstanceChannel, AStartWithoutAPathAndAnotherUsersStart)
{
    // A full path this time, because the child further down connects to the socket file by system
    // calls and needs to know where it is.
    const QString name = QDir::temp().filePath(QStringLiteral("tivora-test-%1.instance").arg(QCoreApplication::applicationPid()));
    TSInstanceChannel running(name);
    QStringList received;
    ASSERT_TRUE(running.listen([&](const QString& path) { received.append(path); }));
    // Without a path: an empty one, which asks the program to come forward.
    QThread* worker = QThread::create([&] { EXPECT_TRUE(TSInstanceChannel(name).sendToRunningInstance(QString(), 3000)); });
    worker->start();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return worker->isFinished(); }));
    delete worker;
    // One entry that is empty, which is not the same as an empty list: the callback did run, just
    // without a path.
    EXPECT_EQ(received, QStringList{QString()});

    // Another user cannot hand anything over.
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to start as another user";
    const QByteArray path = QFile::encodeName(name);
    // The child goes on with plain system calls and leaves by _exit, so it does not run the
    // parent's exit handlers or write out its buffered test output. Its exit code carries the
    // result: 0 for refused, 1 for accepted, 3 if it could not change the user.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group has to go first: once the user id is no longer root's, the process may not
        // change its group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // One byte less than the field, which was zeroed above, so the path stays terminated even
        // if it is cut.
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(0); // refused at the door
        const char line[] = "/evil.tivsb\n";
        // The length leaves out the closing zero byte, so the message ends with the line break
        // that completes a line.
        if (::write(fd, line, sizeof line - 1) < 0)
            ::_exit(0);
        char answer[8] = {};
        // Reads one byte less than the buffer to keep it terminated. A closed connection gives 0
        // and an error gives -1; both count as refused, and only an answer beginning with "OK"
        // makes the child report 1.
        const ssize_t got = ::read(fd, answer, sizeof answer - 1);
        ::_exit(got > 0 && std::strncmp(answer, "OK", 2) == 0 ? 1 : 0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    // Asks with WNOHANG and keeps the event loop going between the tries. A blocking waitpid would
    // stop the listener that the child is waiting for.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 5000));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's start was taken";
    // Time for a late hand-over to arrive, so the unchanged list below means refused and not
    // merely delayed.
    TSTestSupport::processEventsFor(50);
    EXPECT_EQ(received, QStringList{QString()});
}

// Starts that send part of a line and stop are closed at their deadline and
// never hold more than the cap of connections; a real start meanwhile is
// answered.
TEST(TSInstanceChannel, StalledStartsAreClosedAtTheirDeadline)
{
    const QString name = QDir::temp().filePath(QStringLiteral("tivora-stall-%1.instance").arg(QCoreApplication::applicationPid()));
    TSInstanceChannel running(name);
    // Small limits keep the test short and put it under pressure: 1000 clients compete for at most
    // 32 connections.
    running.setLimits({500, 32});
    QStringList received;
    ASSERT_TRUE(running.listen([&](const QString& path) { received.append(path); }));
    int most = 0;
    // Waits like waitUntil and notes the highest number of open connections at each check, so the
    // cap is observed during the burst and not just after it.
    auto watch = [&](const std::function<bool()>& done, int timeoutMs) {
        return TSTestSupport::waitUntil([&] {
            most = std::max(most, running.openConnectionCount());
            return done();
        }, timeoutMs);
    };
    // The clients send "/abc" with no line break, so the listener never gets a complete line from
    // them and has to end the connection itself.
    TSTestSupport::StalledClients stalled(QFile::encodeName(name).toStdString(), 1000, "/abc");
    bool handedOver = false;
    // The flag is written by the worker and read only after the thread has finished, so it needs
    // no lock.
    QThread* start = QThread::create([&] { handedOver = TSInstanceChannel(name).sendToRunningInstance(QStringLiteral("/data/Real.tivsb"), 3000); });
    start->start();
    EXPECT_TRUE(watch([&] { return start->isFinished(); }, 10000));
    delete start;
    EXPECT_TRUE(handedOver) << "a real start is answered during the burst";
    EXPECT_EQ(received, QStringList{QStringLiteral("/data/Real.tivsb")});
    // Both sides have to be done: the clients have seen their connections end, and the listener
    // holds none any more.
    EXPECT_TRUE(watch([&] { return stalled.finished() && running.openConnectionCount() == 0; }, 15000));
    stalled.join();
    EXPECT_EQ(stalled.connected(), 1000);
    TSTestSupport::processEventsFor(50);
    // All 1000 got through to the socket, and each of them was closed from the listener's side,
    // not given up by the client.
    EXPECT_EQ(stalled.closedByServer(), stalled.connected());
    EXPECT_LE(most, 32);
}

TEST_F(TSAppDelegateTest, OutputConfigurationFollowsTheSettings)
{
    auto& display = TSDisplaySettingsController::sharedController();
    auto& sdi = TSHDSDIController::defaultController();
    display.setOutputScreenIndex(3); // more than there are screens: the last one
    display.setOutputWidth(1920);
    display.setOutputHeight(1080);
    TSOutputConfiguration c = TSAppDelegate::outputConfiguration(true);
    // An index past the end becomes the last screen; with a single screen that is 0.
    EXPECT_EQ(c.screenIndex, int(QGuiApplication::screens().size()) - 1);
    EXPECT_EQ(c.numHeads, 1);
    EXPECT_FALSE(c.cornerPinningEnable);
    // The corners lie in x, y pairs in the order top left, top right, bottom left, bottom right:
    // (0,0), (1920,0), (0,1080), (1920,1080). The ninth number already belongs to the next entry
    // and has to be 0.
    EXPECT_EQ((std::vector<int>(c.cornerPinning.begin(), c.cornerPinning.begin() + 9)),
              (std::vector<int>{0, 0, 1920, 0, 0, 1080, 1920, 1080, 0}));

    // Corner pinning can be on while no corners have been stored yet; the configuration has to
    // cope with the empty list.
    display.setCornerPinning(true, {});
    EXPECT_TRUE(TSAppDelegate::outputConfiguration(true).cornerPinningEnable);
    auto head = std::make_shared<TSCornerPinnings>();
    head->topRightX = 7;
    head->bottomLeftX = 5;
    display.setCornerPinning(true, {head});
    // Each entry takes eight numbers, so the x of the top right corner is at index 2 and the x of
    // the bottom left one at index 4.
    EXPECT_EQ(TSAppDelegate::outputConfiguration(false).cornerPinning[2], 7);
    EXPECT_EQ(TSAppDelegate::outputConfiguration(false).cornerPinning[4], 5); // bottom-left before bottom-right
    EXPECT_EQ(TSAppDelegate::outputConfiguration(false).cornerPinning[6], 0); // updates start all zero
    // The table takes 32 entries; a longer list does not run past it.
    TSDisplaySettings::CornerList many;
    for (int i = 0; i < 40; ++i) {
        auto entry = std::make_shared<TSCornerPinnings>();
        entry->bottomRightY = i + 1;
        many.append(entry);
    }
    display.setCornerPinning(true, many);
    c = TSAppDelegate::outputConfiguration(false);
    // The last place of the table: 32 entries of 8 numbers end at index 255, which is the bottom
    // right y of entry 31. That entry was given 31 + 1 = 32, and entries 32 to 39 are dropped.
    EXPECT_EQ(c.cornerPinning[255], 32);

    const auto settings = sdi.settings();
    ASSERT_TRUE(settings);
    settings->setKeyType(1);
    settings->setDisplayUsingBackgroundColor(false);
    settings->setAlphaBlend(128);
    c = TSAppDelegate::outputConfiguration(true);
    // With the background colour switched off the screen colour has to be fully transparent, so
    // its alpha is checked and not its hue.
    EXPECT_EQ(c.screenColor.alpha(), 0);
    EXPECT_EQ(c.keyFillType, 1);
    EXPECT_EQ(c.keyBlendValue, 128.0f);
    // The controllers outlive this test, so the key, blend, corner and screen settings are not
    // left at the values used above.
    settings->setKeyType(0);
    settings->setAlphaBlend(255);
    display.setCornerPinning(false, {});
    display.setOutputScreenIndex(0);
}

// A score's edit popover belongs to the main window: Output > Output Window,
// chosen while it is open, brings the output up with nothing of the main
// window's over it.
TEST_F(TSAppDelegateTest, TheOutputWindowIsNotCoveredByAScorePopover)
{
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(openBasketballInShownWindow(delegate));
    TSScoreTextFieldView* field = nullptr;
    // Takes the first field that is visible, because a click has to land on a field that is really
    // on the screen.
    for (auto* candidate : delegate.window()->findChildren<TSScoreTextFieldView*>())
        if (candidate->isVisible() && !field)
            field = candidate;
    ASSERT_TRUE(field) << "a score field on the sport screen";
    QTest::mouseClick(field, Qt::LeftButton);
    // Held by a QPointer because the popover is destroyed when the editing ends. The checks below
    // therefore accept both a null pointer and a hidden window.
    QPointer<TSSportsScorePopoverViewController> popover = field->popOver();
    ASSERT_TRUE(popover && popover->isVisible());
    EXPECT_NE(popover->windowType(), Qt::Popup) << "a popup is kept above every window, the output's too";
    ASSERT_TRUE(popover->windowHandle());
    // The transient parent ties the popover to the main window for the window manager: it stays
    // above that window without being above the output.
    EXPECT_EQ(popover->windowHandle()->transientParent(), delegate.window()->windowHandle());

    QAction* output = menuBarAction(delegate, QStringLiteral("toggleOutputWindow"));
    ASSERT_TRUE(output && output->isEnabled());
    output->trigger();
    TSTestSupport::processEventsFor(20);
    ASSERT_TRUE(delegate.isOutputActive());
    QWindow* window = TSRendererHelper::instance()->mainOutputWindow();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_FALSE(popover && popover->isVisible()) << "the popover stays over the output window";
    output->trigger();
    TSTestSupport::processEventsFor(10);
    EXPECT_FALSE(delegate.isOutputActive());

    // Each editing has a popover of its own, gone once it ends.
    TSTestSupport::processEventsFor(5);
    EXPECT_FALSE(field->popOver()) << "the closed popover leaves no window behind";
    // Escape, and a click in the main window, close it as well.
    QTest::mouseClick(field, Qt::LeftButton);
    // Has to be fetched again for each editing, since the earlier pointer refers to a popover that
    // is gone.
    popover = field->popOver();
    ASSERT_TRUE(popover && popover->isVisible());
    QTest::keyClick(popover->textField(), Qt::Key_Escape);
    EXPECT_FALSE(popover && popover->isVisible());
    QTest::mouseClick(field, Qt::LeftButton);
    popover = field->popOver();
    ASSERT_TRUE(popover && popover->isVisible());
    // Makes the popover active with the focus in its text field and then activates the main
    // window. The popover sees the same loss of activation as after a click there, without
    // depending on a window manager.
    QApplication::setActiveWindow(popover);
    popover->textField()->setFocus();
    QApplication::setActiveWindow(delegate.window());
    TSTestSupport::processEventsFor(5);
    EXPECT_FALSE(popover && popover->isVisible());
    delegate.applicationWillTerminate();
}

TEST_F(TSAppDelegateTest, OutputWindowToggleIsRememberedForTheNextStart)
{
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    EXPECT_FALSE(delegate.isOutputActive());
    // One toggle has to change three things together: the delegate's state, the renderer and the
    // stored setting that the next start goes by.
    delegate.toggleOutputWindow();
    EXPECT_TRUE(delegate.isOutputActive());
    EXPECT_TRUE(TSRendererHelper::instance()->isOutputEnabled());
    EXPECT_TRUE(TSDisplaySettingsController::sharedController().enableOutPutScreen());
    delegate.toggleOutputWindow();
    // Switching off is stored as well, or the output would come up again at the next start.
    EXPECT_FALSE(TSDisplaySettingsController::sharedController().enableOutPutScreen());
    delegate.applicationWillTerminate();
}

} // namespace
