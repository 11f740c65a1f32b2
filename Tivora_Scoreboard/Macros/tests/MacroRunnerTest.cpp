// The macro runner, driven through a real sport screen whose output is
// recorded.

#include <QFileInfo>
#include <QTemporaryDir>


#include "MuscoAction.h"
#include "MuscoConnectionStatus.h"
#include "MuscoController.h"

#include "OverlayWindowController.h"
#include "SportScreenTestSupport.h"
#include "SportsMacroController.h"
#include "TSDisplaySlide.h"
#include "TSLayoutRenderer.h"
#include "TSModuleLayoutController.h"
#include "TSPresentationDocument.h"
#include "TSLiveVideoController.h"
#include "mxAVCaptureDevice.h"
#include "TSLiveVideoCue.h"
#include "TSNotificationCenter.h"
#include "TSSportViewControllers.h"
#include "TSSportsAdvertisement.h"
#include "TSSportsData.h"
#include "TSSportsMacro.h"
#include "TSTestSupport.h"
#include "TSUdpTestReceiver.h"
#include "TSUserDefaults.h"

namespace {

// The recorded output, with the background, props, live video and a table of zones.
class MacroOutput : public RecordingOutput {
public:
    // One triggerBackground call as it arrived. An empty rect means the caller passed no
    // rectangle, which is kept apart from a rectangle of size zero.
    struct Background {
        qint32 layer;
        QString path;
        std::optional<QRectF> rect;
    };
    // One triggerLiveVideo call. The two unnamed parameters of that method are dropped, so a test
    // cannot check them here.
    struct LiveVideo {
        int layer;
        int zone;
        QString video;
        bool audioEnable;
        int scaleMode;
        std::optional<QRectF> rect;
    };
    // Counts the call but leaves the backgrounds list as it is: a clear is seen through the
    // counter, and earlier entries stay readable.
    void clearBackground() override { ++backgroundClears; }
    void clearProps() override { ++propsClears; }
    void triggerBackground(qint32 layer, const std::shared_ptr<TSMediaCue>& cue, const std::shared_ptr<TSTransition>&,
                           const std::optional<QRectF>& rect) override
    {
        // A null cue is recorded with an empty path, so a call without media still shows up as an
        // entry instead of crashing the test.
        backgrounds.push_back({layer, cue ? cue->filePath() : QString(), rect});
    }
    std::shared_ptr<TSCue> cueWithFilePath(const QString& path) override
    {
        // Text files yield no cue, which stands for a file that cannot be shown. The folder tests
        // need this to see such files skipped.
        return path.endsWith(QLatin1String(".txt")) ? nullptr : TSMediaCue::initWithFilePath(path);
    }
    std::optional<QRectF> zoneBounds(const QString& uuid) override
    {
        // The table holds the layer index first and the rectangle second. An unknown uuid gives no
        // value, which is how a test plays a zone that does not exist.
        if (auto it = zones.find(uuid); it != zones.end())
            return it->second.second;
        return std::nullopt;
    }
    std::optional<qint64> zoneLayerIndex(const QString& uuid) override
    {
        // Looks in the same table as zoneBounds, so a zone either has both a layer index and
        // bounds or has neither.
        if (auto it = zones.find(uuid); it != zones.end())
            return it->second.first;
        return std::nullopt;
    }
    void triggerLiveVideo(int layer, int zone, const QString& video, const QString&, int, bool audioEnable,
                          int scaleMode, const std::optional<QRectF>& rect) override
    {
        liveVideos.push_back({layer, zone, video, audioEnable, scaleMode, rect});
    }

    // The counters start at zero for each test, because the fixture owns the output, but they are
    // not reset within a test. Tests that clear repeatedly note the value first and compare with
    // it.
    int backgroundClears = 0;
    int propsClears = 0;
    std::vector<Background> backgrounds;
    std::vector<LiveVideo> liveVideos;
    // Keyed by zone uuid; the value pairs the layer index with the zone's bounds.
    std::map<QString, std::pair<qint64, QRectF>> zones;
};

// Overlay slides going up and down, counted.
class CountingRenderer : public TSLayoutRenderer {
public:
    using TSLayoutRenderer::renderDataObject;
    // Nothing is drawn. The arguments are ignored, so calls for different slides add to the same
    // count.
    void renderDataObject(const QVariant&, int, const QRectF&) override { ++rendered; }
    void removeSlide(const QVariant&, int) override { ++removed; }
    void removeObservingObject(const QVariant&) override {}
    int rendered = 0;
    int removed = 0;
};

// Fixture that puts a MacroOutput in place of the shared output, adds one zone and one camera, and
// builds macros. Tests press a macro by its index: the first press starts it, a second press while
// it is still current ends it.
class MacroRunnerTest : public SportScreenTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so that the output set on the next line is the one left in
        // place when the test body runs.
        SportScreenTest::SetUp();
        TSSportScreenOutput::setShared(&recorded);
        ASSERT_TRUE(media.isValid());
        still = media.filePath(QStringLiteral("goal.png"));
        // The content is no real image. That is enough here, because the recorder looks at the
        // cue's path and does not decode anything.
        ASSERT_TRUE(TSTestSupport::writeFile(still, "x"));
        // The one known zone: layer index 3 and a rectangle at 10, 20 of 300 by 200. Tests
        // recognise these values in the recorded calls.
        recorded.zones[QStringLiteral("Z")] = {3, QRectF(10, 20, 300, 200)};
        // One camera, "cam0", so that a live-video choice of it is valid.
        mxAVCaptureDevice::SetLister([](const char* type) {
            std::vector<mxAVCaptureDevice> list;
            // Compared as a std::string, by content and not by pointer. Other media types get an
            // empty list, so there is no audio device.
            if (std::string(type) == mxMediaTypeVideo)
                list.push_back({"cam0", "Camera", "model", mxMediaTypeVideo});
            return list;
        });
        // The element lives in a shared controller and would carry over from one test to the next,
        // so it is emptied here as well as in TearDown.
        TSLiveVideoController::sharedController().setLiveVideoElement({});
    }
    void TearDown() override
    {
        // The live-video element and the lister are process-wide and are put back before the base
        // fixture tears down its own part.
        TSLiveVideoController::sharedController().setLiveVideoElement({});
        mxAVCaptureDevice::SetLister({});
        SportScreenTest::TearDown();
    }
    // Macro showing the still file. With the default duration of 0 it has no timer and stays until
    // it is pressed again; 60 gives a timer that will not run out during a test.
    std::shared_ptr<TSSportsMacro> mediaMacro(float duration = 0, qint64 scale = 0)
    {
        auto macro = std::make_shared<TSSportsMacro>();
        macro->setMediaCue(TSMediaCue::initWithFilePath(still));
        macro->setItemDuration(duration);
        macro->setTimeScale(scale);
        return macro;
    }
    void setMacros(SportViewController& screen, const QList<std::shared_ptr<TSSportsMacro>>& macros)
    {
        // Replaces the whole list, so the index passed to triggerMacro is the position in the list
        // given here.
        screen.sportsData()->setMacros(macros);
    }

    // The shared output points at this member. Screens are locals of the test bodies, so they are
    // gone before it is destroyed.
    MacroOutput recorded;
    QTemporaryDir media;
    QString still;
};

TEST_F(MacroRunnerTest, PressingAMediaMacroShowsItAndPressingItAgainEndsIt)
{
    // The macro names zone Z, so this follows one press from the zone table to the recorded
    // rectangle, and then the press that undoes it.
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    auto macro = mediaMacro();
    macro->setZoneUUID(QStringLiteral("Z"));
    setMacros(screen, {macro});

    screen.triggerMacro(0);
    ASSERT_EQ(recorded.backgrounds.size(), 1u);
    EXPECT_EQ(recorded.backgrounds[0].layer, 0);
    EXPECT_EQ(recorded.backgrounds[0].path, still);
    // The rectangle comes from the recorder's table through the uuid Z; the macro itself was given
    // no rectangle.
    EXPECT_EQ(recorded.backgrounds[0].rect, std::optional<QRectF>(QRectF(10, 20, 300, 200)));
    EXPECT_TRUE(screen.currentlyShowingMacro());
    EXPECT_EQ(screen.previousMacroIndex(), 0);
    // Without a duration the macro stays.
    EXPECT_EQ(screen.macroTimerCount(), 0);

    // Taken after the start, so that a clear made while starting is not mistaken for the one made
    // by ending.
    const int clears = recorded.backgroundClears;
    screen.triggerMacro(0);
    EXPECT_EQ(recorded.backgroundClears, clears + 1);
    EXPECT_FALSE(screen.currentlyShowingMacro());
    // Once the index is back to NotFound the next press of the same macro counts as a first press
    // again.
    EXPECT_EQ(screen.previousMacroIndex(), SportsMacroController::NotFound);
    EXPECT_FALSE(screen.previousMacro());
}

TEST_F(MacroRunnerTest, AMacroWithoutMediaStillEndsOnItsSecondPress)
{
    // With no cue there is nothing to show, so the test can tell being the current macro apart
    // from having media on the screen.
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    auto macro = std::make_shared<TSSportsMacro>();
    macro->setEndBehaviorScoreboard(true);
    setMacros(screen, {macro});
    screen.triggerMacro(0);
    EXPECT_EQ(screen.previousMacroIndex(), 0);
    // The macro is current, with index 0, yet nothing is showing. The second press must therefore
    // not rely on this flag to recognise that it has to end the macro.
    EXPECT_FALSE(screen.currentlyShowingMacro());
    EXPECT_TRUE(recorded.backgrounds.empty());
    screen.triggerMacro(0);
    EXPECT_EQ(screen.previousMacroIndex(), SportsMacroController::NotFound);
}

TEST_F(MacroRunnerTest, IndexesOutsideTheListDoNothing)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    // The long duration provides a running timer, without which a press that wrongly stopped it
    // would go unnoticed.
    auto macro = mediaMacro(60);
    setMacros(screen, {macro});
    screen.triggerMacro(0);
    ASSERT_EQ(screen.macroTimerCount(), 1);
    // The list has one entry, so 0 is the sole valid index: -1 lies below it, 1 is the first index
    // past the end, and NotFound is the value used for no macro.
    for (qint64 index : {qint64(-1), qint64(1), SportsMacroController::NotFound})
        screen.triggerMacro(index);
    // No timer was stopped, nothing else was shown.
    EXPECT_EQ(screen.macroTimerCount(), 1);
    EXPECT_EQ(recorded.backgrounds.size(), 1u);
    EXPECT_EQ(screen.previousMacroIndex(), 0);
}

TEST_F(MacroRunnerTest, AMediaMacroWithADurationEndsByItselfAndClearsTheHighlight)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    setMacros(screen, {mediaMacro(0.2f, 0)});
    // Goes through the strip and not through triggerMacro, because the strip keeps the highlight
    // that the end has to clear. The selection also reaches the screen and starts the macro.
    screen.macroViewController()->itemSelected(0);
    EXPECT_EQ(screen.macroViewController()->lastMacroIndex(), 0);
    EXPECT_TRUE(screen.currentlyShowingMacro());
    EXPECT_EQ(screen.macroTimerCount(), 1);
    // Waits for the state to change and not for a fixed time, with a limit far above the duration
    // so that a slow machine does not fail the test.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !screen.currentlyShowingMacro(); }, 20000));
    EXPECT_EQ(screen.previousMacroIndex(), SportsMacroController::NotFound);
    EXPECT_EQ(screen.macroViewController()->lastMacroIndex(), SportsMacroController::NotFound);
    // The timer that ended the macro is no longer counted once it has fired.
    EXPECT_EQ(screen.macroTimerCount(), 0);
}

TEST_F(MacroRunnerTest, AnotherMacroTakesOverWithoutEndingTheFirst)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    // Two end effects and a timer are set on the first macro so that each would be noticed if
    // taking over ran its ending steps.
    auto a = mediaMacro(60);
    a->setEndBehaviorScoreboard(true);
    a->setTriggerSocialMedia(true);
    // Has no media, so whatever is on the screen after its start can only be left from the first
    // macro.
    auto b = std::make_shared<TSSportsMacro>();
    setMacros(screen, {a, b});
    int stops = 0;
    const TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("StopSocialMediaSlideShow"), nullptr, [&](const TSNotification&) { ++stops; });

    screen.triggerMacro(0);
    // Noted while the first macro is up, so the count that follows covers the takeover alone.
    const int clears = recorded.backgroundClears;
    screen.triggerMacro(1);
    // A's timer is gone, its end behaviours did not run, its media stays.
    EXPECT_EQ(screen.macroTimerCount(), 0);
    EXPECT_EQ(stops, 0);
    EXPECT_FALSE(screen.isScoreboardLive());
    EXPECT_EQ(recorded.backgroundClears, clears);
    // The flag is about the screen, not about the current macro: the second macro shows nothing
    // itself, but the first one's picture is still up.
    EXPECT_TRUE(screen.currentlyShowingMacro());
    EXPECT_EQ(screen.previousMacro(), b);
    // Ending B takes A's media down.
    screen.triggerMacro(1);
    // The ending macro has no media of its own, yet one clear is sent. The clear depends on
    // something still showing, not on who put it there.
    EXPECT_EQ(recorded.backgroundClears, clears + 1);
    EXPECT_FALSE(screen.currentlyShowingMacro());
}

TEST_F(MacroRunnerTest, StartAndEndActionsReachTheOutputsAndTheSlideShow)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    auto ad = std::make_shared<TSSportsAdvertisement>();
    ad->setDirectoryPath(media.path());
    ad->setItemDuration(10);
    // This uuid is not in the recorder's zone table, so both lookups return no value for it.
    ad->setZoneUUID(QStringLiteral("gone")); // shown in its own rectangle
    screen.sportsData()->setAdvertisements({ad});
    // Keeps the advertisement log inside the test's own folder.
    screen.setAdLogFilePath(bundle.path() + QStringLiteral("/BasketballAd.log"));
    auto macro = std::make_shared<TSSportsMacro>();
    macro->setHideOverlays(true);
    macro->setHideAdvertisements(true);
    macro->setTriggerSocialMedia(true);
    macro->setEndBehaviorAdvertisements(true);
    setMacros(screen, {macro});
    QStringList posted;
    std::vector<TSNotificationToken> tokens;
    // Both observers append to one list, so the checks below cover the order and the number of the
    // notifications, not just that they came.
    for (const char* name : {"StartSocialMediaSlideShow", "StopSocialMediaSlideShow"})
        tokens.push_back(TSNotificationCenter::defaultCenter().addObserverForName(
            QString::fromLatin1(name), nullptr, [&posted](const TSNotification& n) { posted << n.name; }));
    screen.triggerAdvertisements();
    // The rotation has to be running first; otherwise the zero expected after the macro starts
    // would prove nothing.
    ASSERT_EQ(screen.adTimerCount(), 1);

    screen.triggerMacro(0);
    EXPECT_EQ(recorded.propsClears, 1);
    EXPECT_EQ(screen.adTimerCount(), 0);
    // At least one and not exactly one, since starting the rotation may already have cleared
    // advertisements.
    EXPECT_GE(recorded.adClears, 1);
    EXPECT_EQ(posted, QStringList{QStringLiteral("StartSocialMediaSlideShow")});

    screen.triggerMacro(0);
    // The rotation is back, numbering its zones from 5 again.
    EXPECT_EQ(screen.adTimerCount(), 1);
    EXPECT_EQ(ad->indexToTriggerBackground(), 5);
    // The single flag for the slide show acts on both presses: the start posts the first name and
    // the end posts the second.
    EXPECT_EQ(posted, (QStringList{QStringLiteral("StartSocialMediaSlideShow"), QStringLiteral("StopSocialMediaSlideShow")}));
    // Ending the macro started the rotation again, so the test has to stop it itself.
    screen.clearAds();
}

TEST_F(MacroRunnerTest, LiveVideoGoesToTheMacrosZoneAndEndsAfterItsDuration)
{
    TSLiveVideoController::Element element;
    // Matches the id that the fixture's lister reports, which makes it a valid camera choice.
    element.videoSourceID = QStringLiteral("cam0");
    element.audioSourceID = QStringLiteral("");
    element.preserveAspectRatio = false;
    element.zoneUUID = QStringLiteral("Z");
    TSLiveVideoController::sharedController().setLiveVideoElement(element);
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    auto inZone = std::make_shared<TSSportsMacro>();
    inZone->setMediaCue(std::make_shared<TSLiveVideoCue>());
    inZone->setZoneUUID(QStringLiteral("Z"));
    // Its zone is missing and it has a short duration and an end behaviour, so the test sees the
    // end come without any placement before it.
    auto nowhere = std::make_shared<TSSportsMacro>();
    nowhere->setMediaCue(std::make_shared<TSLiveVideoCue>());
    nowhere->setZoneUUID(QStringLiteral("missing"));
    nowhere->setItemDuration(0.2f);
    nowhere->setEndBehaviorLiveVideo(true);
    setMacros(screen, {inZone, nowhere});

    screen.triggerMacro(0);
    ASSERT_EQ(recorded.liveVideos.size(), 1u);
    EXPECT_EQ(recorded.liveVideos[0].layer, 1);
    // The zone number is the layer index 3 from the zone table, while the rectangle checked below
    // comes from the bounds stored beside it.
    EXPECT_EQ(recorded.liveVideos[0].zone, 3);
    EXPECT_EQ(recorded.liveVideos[0].video, QStringLiteral("cam0"));
    EXPECT_FALSE(recorded.liveVideos[0].audioEnable);
    EXPECT_EQ(recorded.liveVideos[0].scaleMode, 3);
    EXPECT_EQ(recorded.liveVideos[0].rect, std::optional<QRectF>(QRectF(10, 20, 300, 200)));
    EXPECT_TRUE(screen.currentlyShowingMacro());

    // A zone that does not exist places nothing, yet the macro ends on time;
    // its end puts the configured live video back in the element's zone.
    screen.triggerMacro(1);
    // Still the one entry from the first macro. The missing zone does not fall back to the
    // element's own zone or to the full output.
    EXPECT_EQ(recorded.liveVideos.size(), 1u);
    EXPECT_EQ(screen.macroTimerCount(), 1);
    // Waits on the index, because the macro counts as ended when it is back to NotFound; the end
    // behaviour has been recorded by then.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen.previousMacroIndex() == SportsMacroController::NotFound; },
                                         20000));
    ASSERT_EQ(recorded.liveVideos.size(), 2u);
    // The number 3 comes from the element's zone Z. The ended macro's own zone has no entry in the
    // table and could not have given it.
    EXPECT_EQ(recorded.liveVideos[1].zone, 3);
}

TEST_F(MacroRunnerTest, FolderShowContinuesAfterTheFileShownLast)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    QTemporaryDir folder;
    // Written out of name order. The show uses A.png and then b.png; c.txt gets no cue from the
    // recorder, and the file with a leading dot is never shown.
    for (const char* name : {"b.png", "A.png", "c.txt", ".hidden.png"})
        ASSERT_TRUE(TSTestSupport::writeFile(folder.filePath(QString::fromLatin1(name)), "x"));
    auto macro = std::make_shared<TSSportsMacro>();
    macro->setDirectoryPath(folder.path());
    // Too long for a step to come due, so the file changes below are caused by the presses and not
    // by the step timer.
    macro->setItemDuration(60);
    macro->setTotalDuration(10);
    macro->setTotalTimeScale(1);
    setMacros(screen, {macro});
    // Reads the newest recorded background. The list must not be empty, so it is called after a
    // press that has shown something.
    auto shown = [&] { return QFileInfo(recorded.backgrounds.back().path).fileName(); };

    screen.triggerMacro(0);
    // One timer steps through the files and the other ends the whole show, which is why a folder
    // macro has two where a single picture has one.
    EXPECT_EQ(screen.macroTimerCount(), 2);
    EXPECT_TRUE(screen.currentlyShowingMacro());
    EXPECT_EQ(shown(), QStringLiteral("A.png"));
    EXPECT_EQ(recorded.backgrounds.back().layer, 0);
    // No zone was set on the macro, so no rectangle is passed.
    EXPECT_FALSE(recorded.backgrounds.back().rect);
    screen.triggerMacro(0);
    // Ending stops both timers. The position in the folder is kept in the macro and survives,
    // which the next start relies on.
    EXPECT_EQ(screen.macroTimerCount(), 0);
    // The next show goes on with b.png, then wraps past the text file.
    screen.triggerMacro(0);
    EXPECT_EQ(shown(), QStringLiteral("b.png"));
    // Presses come in pairs from here: this one ends the show of b.png and the next one starts a
    // new show. That show comes to c.txt, gets no cue, and goes round to A.png.
    screen.triggerMacro(0);
    screen.triggerMacro(0);
    EXPECT_EQ(shown(), QStringLiteral("A.png"));
    screen.triggerMacro(0);
    // Files removed: an index past the end starts at the first file again.
    macro->setCurrentIndex(9);
    screen.triggerMacro(0);
    EXPECT_EQ(shown(), QStringLiteral("A.png"));
    screen.triggerMacro(0);
}

TEST_F(MacroRunnerTest, FolderShowWithNoMediaStopsItsStepTimer)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    QTemporaryDir folder;
    // The one file is a text file, for which the recorder returns no cue, so a full pass over the
    // folder finds nothing to show.
    ASSERT_TRUE(TSTestSupport::writeFile(folder.filePath(QStringLiteral("notes.txt")), "x"));
    auto macro = std::make_shared<TSSportsMacro>();
    macro->setDirectoryPath(folder.path());
    // Very short, so a step timer left running would fire repeatedly during the wait below, while
    // the total duration keeps the macro itself alive.
    macro->setItemDuration(0.01f);
    macro->setTotalDuration(60);
    setMacros(screen, {macro});
    screen.triggerMacro(0);
    EXPECT_TRUE(recorded.backgrounds.empty());
    // A folder show counts as showing from its start, even when no file of it could be displayed.
    EXPECT_TRUE(screen.currentlyShowingMacro());
    // Only the end timer is left running.
    TSTestSupport::processEventsFor(100);
    EXPECT_TRUE(recorded.backgrounds.empty());
    // The macro is still current, because the end timer has not fired and nobody pressed it again.
    EXPECT_EQ(screen.previousMacroIndex(), 0);
}

TEST_F(MacroRunnerTest, LiveVideoSwitchStopsTheMacroButKeepsItCurrent)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    auto macro = mediaMacro(60);
    setMacros(screen, {macro});
    screen.liveVideoDidTrigger(); // no current macro: nothing
    EXPECT_EQ(screen.previousMacroIndex(), SportsMacroController::NotFound);

    // Started through the strip so that there is a highlight for the live-video switch to remove.
    screen.macroViewController()->itemSelected(0);
    screen.liveVideoDidTrigger();
    EXPECT_EQ(screen.macroTimerCount(), 0);
    EXPECT_FALSE(screen.currentlyShowingMacro());
    EXPECT_EQ(screen.macroViewController()->lastMacroIndex(), SportsMacroController::NotFound);
    EXPECT_EQ(screen.previousMacroIndex(), 0);
    // Its next press runs the ending steps.
    const int clears = recorded.backgroundClears;
    // Index 0 was kept, so this press is taken as the second one and ends the macro instead of
    // showing it again.
    screen.triggerMacro(0);
    EXPECT_EQ(screen.previousMacroIndex(), SportsMacroController::NotFound);
    EXPECT_EQ(recorded.backgroundClears, clears); // nothing was showing
}

TEST_F(MacroRunnerTest, ClearingTheScreenStopsTheMacroButKeepsItsIndex)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    setMacros(screen, {mediaMacro(60)});
    // The first pass uses clearBackground and the second clearAll; both must leave the macro in
    // the same state.
    for (bool all : {false, true}) {
        screen.macroViewController()->itemSelected(0);
        ASSERT_TRUE(screen.currentlyShowingMacro());
        if (all)
            screen.clearAll();
        else
            screen.clearBackground();
        EXPECT_EQ(screen.macroTimerCount(), 0);
        EXPECT_FALSE(screen.currentlyShowingMacro());
        EXPECT_EQ(screen.macroViewController()->lastMacroIndex(), SportsMacroController::NotFound);
        EXPECT_EQ(screen.previousMacroIndex(), 0);
        // Needed for the second pass: the index is still 0, so without this press the next
        // selection would end the macro and the check that it is showing would fail.
        screen.triggerMacro(0); // ends it
    }
}

TEST_F(MacroRunnerTest, RemoteActionHighlightsAndRunsTheMacro)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    setMacros(screen, {mediaMacro(), mediaMacro()});
    // The argument is the macro's index as text. The effect is waited for, not expected at once.
    screen.remoteAction(QStringLiteral("triggerMacro"), QStringLiteral("1"));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen.previousMacroIndex() == 1; }));
    EXPECT_EQ(screen.macroViewController()->lastMacroIndex(), 1);
    EXPECT_TRUE(screen.currentlyShowingMacro());
    // Neither text names one of the two macros. A failed number conversion in Qt yields 0, so
    // taking that result unchecked would switch to macro 0 and change the index.
    screen.remoteAction(QStringLiteral("triggerMacro"), QStringLiteral("abc"));
    screen.remoteAction(QStringLiteral("triggerMacro"), QStringLiteral("7"));
    // Remote actions may take effect later, so events are processed before concluding that nothing
    // happened.
    TSTestSupport::processEventsFor(50);
    EXPECT_EQ(screen.previousMacroIndex(), 1);
}

TEST_F(MacroRunnerTest, TheStripSitsBelowTheGamePanelOfTheScreen)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    setMacros(screen, {mediaMacro()});
    QWidget* view = screen.view();
    LayoutView* strip = screen.macroViewController()->view();
    EXPECT_TRUE(view->isAncestorOf(strip));
    // The cast gives the address of the delegate part of the screen, which can differ from the
    // address of the screen object itself.
    EXPECT_EQ(screen.macroViewController()->delegate(), static_cast<SportsMacroControllerDelegate*>(&screen));
    EXPECT_EQ(screen.macroViewController()->numberOfItems(), 1);
}

TEST_F(MacroRunnerTest, OverlaySlidesGoUpOnStartAndComeDownOnEnd)
{
    CountingRenderer renderer;
    // The lookup is static and points at a local renderer, so it has to be reset before this test
    // returns.
    TSModuleLayoutController::setRendererLookup([&renderer](const QVariant&) { return &renderer; });
    // Lets several slides be up together; the test needs uuid-0 and uuid-2 up at the same time.
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TriggerMultipleItems"));
    auto document = std::make_shared<TSPresentationDocument>();
    // Creates uuid-0 to uuid-2 in order, so the index path {0, 0} used below means uuid-0.
    for (int i = 0; i < 3; ++i) {
        auto slide = std::make_shared<TSDisplaySlide>();
        slide->setUUID(QStringLiteral("uuid-%1").arg(i));
        document->addScoreboardSlide(slide);
    }
    auto layout = std::make_shared<TSModuleLayoutController>(3);
    layout->setDocument(document);
    {
        BasketballSportViewController screen(cue(TSSportMode::Basketball));
        // Declared after the screen it is connected to and therefore destroyed first. The block
        // ends both before the shared settings are put back.
        OverlayWindowController overlay(layout);
        overlay.setSportViewControllerWithController(&screen);
        auto macro = std::make_shared<TSSportsMacro>();
        // The middle entry matches no slide and must be passed over without keeping the entry
        // after it from being handled.
        macro->setTriggerOverlayUUIDS({QStringLiteral("uuid-2"), QStringLiteral("nothing"), QStringLiteral("uuid-0")});
        setMacros(screen, {macro});
        // A slide already up stays up.
        overlay.triggerIndexPath({0, 0});
        ASSERT_TRUE(overlay.isSlideTriggered(QStringLiteral("uuid-0")));

        screen.triggerMacro(0);
        // The toggles come later, on the main queue.
        EXPECT_FALSE(overlay.isSlideTriggered(QStringLiteral("uuid-2")));
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return overlay.isSlideTriggered(QStringLiteral("uuid-2")); }));
        // Checked once uuid-2 is up. Toggling blindly would have taken uuid-0 down, as it was up
        // before the macro started.
        EXPECT_TRUE(overlay.isSlideTriggered(QStringLiteral("uuid-0")));

        screen.triggerMacro(0);
        // The end takes down both listed slides, including uuid-0, which the macro had found
        // already up.
        EXPECT_TRUE(TSTestSupport::waitUntil([&] {
            return !overlay.isSlideTriggered(QStringLiteral("uuid-2")) && !overlay.isSlideTriggered(QStringLiteral("uuid-0"));
        }));
    }
    TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TriggerMultipleItems"));
    TSModuleLayoutController::setRendererLookup({});
}

TEST_F(MacroRunnerTest, LightingCommandsGoOutOnStartAndOnEnd)
{
    TSUdpTestReceiver lights;
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    // The settings are written before the screen is built, so that its lighting link finds them.
    // The port is the one the test receiver listens on.
    defaults.setBool(true, QStringLiteral("MuscoEnabled"));
    defaults.setObject(QStringLiteral("127.0.0.1"), QStringLiteral("MuscoHost"));
    defaults.setInteger(lights.port(), QStringLiteral("MuscoPort"));
    {
        BasketballSportViewController screen(cue(TSSportMode::Basketball));
        MuscoController* link = screen.macroViewController()->muscoController();
        ASSERT_TRUE(link);
        link->connect();
        // Commands go out only over an available link, so the test waits for that state before the
        // first press.
        ASSERT_TRUE(TSTestSupport::waitUntil(
            [&] { return link->connectionStatus() == MuscoConnectionStatus::available; }, 20000));

        auto show = mediaMacro();
        // Splitting at the commas gives four pieces: FIELD_ON, SCORE with blanks around it, an
        // empty one, and X. Three datagrams follow from it.
        show->setMuscoCommand(std::make_shared<MuscoAction>(QStringLiteral("Show"), QStringLiteral("FIELD_ON, SCORE ,,X")));
        show->setMuscoCommandEndBehavior(std::make_shared<MuscoAction>(QStringLiteral("Off"), QStringLiteral("OFF")));
        auto plain = std::make_shared<TSSportsMacro>();
        // Serves as a marker in the stream: if its text is the next datagram received, nothing was
        // sent between the last one read and it.
        auto marker = std::make_shared<TSSportsMacro>();
        marker->setMuscoCommand(std::make_shared<MuscoAction>(QStringLiteral("Mark"), QStringLiteral("MARK")));
        setMacros(screen, {show, plain, marker});

        // Each command of the text is one datagram, trimmed; empty pieces send nothing.
        screen.triggerMacro(0);
        EXPECT_EQ(lights.receive(), QByteArray("FIELD_ON"));
        EXPECT_EQ(lights.receive(), QByteArray("SCORE"));
        EXPECT_EQ(lights.receive(), QByteArray("X"));
        screen.triggerMacro(0);
        EXPECT_EQ(lights.receive(), QByteArray("OFF"));

        // Another macro taking over does not end the first: no end command.
        screen.triggerMacro(0);
        for (const char* command : {"FIELD_ON", "SCORE", "X"})
            EXPECT_EQ(lights.receive(), QByteArray(command));
        // The plain macro takes over and is then ended by its own second press. It has no
        // commands, so the next datagram must come from the marker; an OFF from the first macro
        // would be read before it.
        screen.triggerMacro(1);
        screen.triggerMacro(1);
        screen.triggerMacro(2);
        EXPECT_EQ(lights.receive(), QByteArray("MARK"));

        // Without a link nothing goes out.
        link->disconnect();
        ASSERT_FALSE(link->connectionUDP());
        // A full start and end while disconnected. Neither the three start commands nor OFF may be
        // sent now or kept for later.
        screen.triggerMacro(0);
        screen.triggerMacro(0);
        // Connecting again waits for the old link to be fully closed, which is reported through
        // its status.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return link->connectionStatus() == MuscoConnectionStatus::none; }, 20000));
        link->connect();
        ASSERT_TRUE(TSTestSupport::waitUntil(
            [&] { return link->connectionStatus() == MuscoConnectionStatus::available; }, 20000));
        screen.triggerMacro(2);
        screen.triggerMacro(2);
        // Receiving the marker first after reconnecting shows that the commands pressed while
        // disconnected were dropped and not queued.
        EXPECT_EQ(lights.receive(), QByteArray("MARK"));
    }
    // The defaults are shared between tests, so the lighting settings are removed again.
    for (const char* key : {"MuscoEnabled", "MuscoHost", "MuscoPort"})
        defaults.removeObjectForKey(QString::fromLatin1(key));
}

} // namespace
