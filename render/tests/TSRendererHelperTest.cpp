/*
 * Checks the engine bridge from outside: the errors and records it builds, the layers its clear
 * cues remove, the frames it reads back and the timing of its media callbacks. Some tests need no
 * engine and use static builders or a bare helper, while the drawing tests use a TestEngine, whose
 * stopped display link means a picture changes only when a frame is asked for. The drawing path
 * runs from a score card through a slide and the shared slide renderer to the pixels of a frame.
 * User defaults, the shared slide renderer and the callback latch outlive a single test, so the
 * tests that touch them reset or clear them.
 */
#include "TSClearCue.h"
#include "TSDispatchQueue.h"
#include "TSDisplaySlide.h"
#include "TSDisplaySlideRenderer.h"
#include "TSEffect.h"
#include "TSNotificationCenter.h"
#include "TSRenderTestSupport.h"
#include "TSTestSupport.h"
#include "TSTimeNotifyingProxy.h"
#include "TSTransition.h"
#include "mxSBRender.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {
// Motion duration and speed are fixed at 2 and 3, so those numbers in an expected record show that
// the values were carried over, and zeros that they were dropped.
std::shared_ptr<TSTransition> transition(qint64 type, double duration, bool motion)
{
    auto t = std::make_shared<TSTransition>();
    t->setTransitionType(type);
    t->setTransitionDuration(duration);
    t->setMotionEnabled(motion);
    t->setMotionDuration(2);
    t->setMotionSpeed(3);
    return t;
}

// The clear notifications posted while alive, in order.
struct ClearJournal {
    // The observers capture this, so a journal must stay where it was built and not be copied or
    // moved. Tokens are declared after names and therefore destroyed first.
    ClearJournal()
    {
        for (const char* name : {"TSClearAllNotification", "TSClearSlidesNotification", "TSClearBackgroundNotification",
                                 "TSClearPropsNotification", "TSClearLiveVideoNotification", "TSClearAudioNotification",
                                 "TSClearMaskNotification"})
            tokens.push_back(TSNotificationCenter::defaultCenter().addObserverForName(
                QString::fromLatin1(name), nullptr, [this](const TSNotification& n) { names << n.name; }));
    }
    QStringList names;
    std::vector<TSNotificationToken> tokens;
};
} // namespace

TEST(TSRendererHelper, CreationSelectsItsOutputAndReadsTheAudioDefaults)
{
    auto& defaults = TSUserDefaults::standardUserDefaults();
    struct Row {
        qint64 channels;
        int expected;
    };
    // Counts 9 and 1 fall back to 2, while 2, 4 and 8 come back unchanged.
    for (const Row& row : {Row{9, 2}, Row{1, 2}, Row{2, 2}, Row{8, 8}, Row{4, 4}}) {
        defaults.setInteger(row.channels, QStringLiteral("TSAudioChannelCount"));
        EXPECT_EQ(TSRendererHelper::audioChannelCountFromDefaults(), row.expected) << row.channels;
    }
    struct DelayRow {
        double delay;
        double expected;
    };
    // The upper bound is inclusive: 1500 is kept, but 1501 becomes 0 and is not clamped to 1500. A
    // negative delay also becomes 0, and fractions survive.
    for (const DelayRow& row : {DelayRow{1500, 1500}, DelayRow{1501, 0}, DelayRow{-1, 0}, DelayRow{12.5, 12.5}}) {
        defaults.setDouble(row.delay, QStringLiteral("TSAudioDelay"));
        EXPECT_EQ(TSRendererHelper::audioDelayFromDefaults(), row.expected) << row.delay;
    }
    // The defaults are shared by the whole process, so the last row's values would otherwise reach
    // helpers made later.
    defaults.removeObjectForKey(QStringLiteral("TSAudioChannelCount"));
    defaults.removeObjectForKey(QStringLiteral("TSAudioDelay"));
    EXPECT_EQ(TSRendererHelper::ndiOutputWithSDIMode(), 12);

    // Screen index -1, or one past the outputs, selects output 0.
    for (int index : {-1, 99}) {
        TSRendererHelper helper;
        helper.initialize();
        // Stopped before the engine exists, so that the display link does not draw while the
        // checks run.
        helper.stopDisplayLink();
        ASSERT_GE(helper.outputCount(), 1);
        TSOutputConfiguration c;
        c.outputSize = QSize(640, 360);
        c.screenIndex = index;
        c.screenColor = Qt::black;
        // A null error means success, here and for update below.
        EXPECT_TRUE(helper.create(c).isNull());
        EXPECT_EQ(helper.screenIndex(), 0);
        EXPECT_TRUE(helper.hasEngine());
        EXPECT_EQ(helper.documentSize(), QSize(640, 360));
        // An update with the same outputs reaches the engine's update.
        c.screenColor = Qt::blue;
        EXPECT_TRUE(helper.update(c).isNull());
        EXPECT_EQ(helper.currentScreenColor(), QColor(Qt::blue));
        helper.shutdown();
        EXPECT_EQ(helper.getRenderer(), nullptr);
        EXPECT_FALSE(helper.hasEngine());
    }
}

TEST(TSRendererHelper, ErrorsNameTheEngineCode)
{
    TSRendererHelper helper;
    TSOutputConfiguration c;
    c.outputSize = QSize(1920, 1080);
    // No engine has been created, so update fails with -9 and reports it as an error instead of a
    // crash.
    const TSError error = helper.update(c);
    EXPECT_EQ(error.domain(), QStringLiteral("Tivora6 RenderEngine"));
    EXPECT_EQ(error.code(), -9);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("The Render Engine could not be updated."));
    EXPECT_EQ(error.userInfo().value(TSRendererHelper::recoverySuggestionKey).toString(),
              QStringLiteral("There is an error in your preference settings. You will need to correct this problem."
                             "\r\rCould not establish link to Render Engine - (Error: -9)"));
    // With true the texts speak of initializing and add "and relaunch"; the failed update above
    // shows the other wording.
    const TSError created = TSRendererHelper::errorForCode(-3, true);
    EXPECT_EQ(created.localizedDescription(), QStringLiteral("The Render Engine could not be initialized."));
    EXPECT_TRUE(created.userInfo()
                    .value(TSRendererHelper::recoverySuggestionKey)
                    .toString()
                    .startsWith(QStringLiteral("There is an error in your preference settings. You will need to correct "
                                               "this problem and relaunch.\r\rInvalid Background Color")));
    EXPECT_TRUE(TSRendererHelper::errorForCode(-11, false)
                    .userInfo()
                    .value(TSRendererHelper::recoverySuggestionKey)
                    .toString()
                    .contains(QStringLiteral("Unknown Error - (Error: -11)")));
    // Code 0 is success and gives a null error, which is what callers test for.
    EXPECT_TRUE(TSRendererHelper::errorForCode(0, true).isNull());
    // Before creation nothing is handed out and nothing blocks.
    EXPECT_EQ(helper.getRenderer(), nullptr);
    helper.clearAll();
    helper.setScreenColor(Qt::red);
    // The colour is remembered even though there is no engine to receive it.
    EXPECT_EQ(helper.currentScreenColor(), QColor(Qt::red));
}

TEST(TSRendererHelper, RecordsForTheEngine)
{
    struct Row {
        const char* name;
        std::shared_ptr<TSTransition> t;
        transition_params expected;
    } rows[] = {
        {"none", nullptr, {0, 0, 0, 0, 0}},
        {"type 10 keeps only its type", transition(10, 1, true), {10, 0, 0, 0, 0}},
        {"type -1 keeps only its type", transition(-1, 1, true), {-1, 0, 0, 0, 0}},
        {"type 5 has no motion", transition(5, 1.5, true), {5, 0, 1.5f, 2, 3}},
        {"type 11 keeps its motion", transition(11, 0.5, true), {11, 1, 0.5f, 2, 3}},
    };
    for (const Row& row : rows) {
        // Filled with 7 beforehand, so a field the builder leaves unwritten shows up, even where 0
        // is expected.
        transition_params r{7, 7, 7, 7, 7};
        TSRendererHelper::buildTransitionStruct(&r, row.t.get());
        EXPECT_EQ(r.transitionType, row.expected.transitionType) << row.name;
        EXPECT_EQ(r.motionEnabled, row.expected.motionEnabled) << row.name;
        EXPECT_EQ(r.transitionDuration, row.expected.transitionDuration) << row.name;
        EXPECT_EQ(r.motionDuration, row.expected.motionDuration) << row.name;
        EXPECT_EQ(r.motionSpeed, row.expected.motionSpeed) << row.name;
    }

    _edgeBlendProps blend;
    // The fill pattern is non-zero in each field, so the zeros expected below prove that null
    // settings still write the record.
    std::memset(&blend, 0x5a, sizeof(blend));
    TSRendererHelper::buildEdgeBlendStruct(&blend, nullptr);
    EXPECT_EQ(blend.enableEdgeBlending, 0);
    EXPECT_EQ(blend.edgeBlendValue, 0.0);
    TSEdgeBlendValues settings;
    settings.enableEdgeBlending = true;
    settings.numberOfProjectors = 3;
    settings.edgeBlendAspectRatioX = 16;
    settings.edgeBlendGammaValue = 1.5f;
    TSRendererHelper::buildEdgeBlendStruct(&blend, &settings);
    EXPECT_EQ(blend.enableEdgeBlending, 1);
    EXPECT_EQ(blend.numberOfProjectors, 3);
    EXPECT_EQ(blend.edgeBlendAspectRatioX, 16.0f);
    EXPECT_EQ(blend.edgeBlendGammaValue, 1.5);

    // No effects: an empty list; an effect the engine lacks: no list.
    _fxEffectListType* empty = TSRendererHelper::buildFXList({}, nullptr);
    // An empty list is a real object that has to be freed; nullptr is kept for failure, so callers
    // can tell the two apart.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->count, 0);
    EXPECT_EQ(empty->items, nullptr);
    TSRendererHelper::freeFXList(empty);

    TestEngine engine(QSize(320, 180));
    const QList<std::shared_ptr<TSEffect>> effects = engine.helper().loadFX();
    for (const auto& e : effects)
        if (!e->effectModes().isEmpty()) {
            // A loaded effect that has modes starts with its first one selected.
            EXPECT_EQ(e->selectedMode(), e->effectModes().first()) << e->displayName().toStdString();
        }
    auto unknown = std::make_shared<TSEffect>();
    unknown->setUUID(QStringLiteral("00000000-0000-0000-0000-000000000000"));
    mxSBRender* r = engine.helper().getRenderer();
    ASSERT_NE(r, nullptr);
    // The known effect comes first, so the build fails after it has already accepted an item: one
    // unknown effect voids the whole list. If the engine offers no effects, mid gives an empty
    // list and only the unknown one is tried.
    QList<std::shared_ptr<TSEffect>> list = effects.mid(0, 1);
    list.append(unknown);
    EXPECT_EQ(TSRendererHelper::buildFXList(list, r), nullptr);
    if (!effects.isEmpty()) {
        _fxEffectListType* known = TSRendererHelper::buildFXList(effects.mid(0, 1), r);
        ASSERT_NE(known, nullptr);
        EXPECT_EQ(known->count, 1);
        TSRendererHelper::freeFXList(known);
    }
    // Pairs with getRenderer above; r is not used after this.
    engine.helper().releaseRenderer();
}

TEST(TSRendererHelper, ClearCuesClearTheirLayersAndSayWhat)
{
    TestEngine engine(QSize(640, 360));
    auto card = std::make_shared<TestScoreCard>();
    TestScoreSlide s = TestScoreSlide::make(card);
    TSDisplaySlideRenderer::sharedRenderer()->renderDataObject(QVariant::fromValue(s.slide), 2,
                                                              QRectF(0, 0, 640, 360), nullptr, 0);
    // The rectangle covers x 100 to 499 and y 200 to 499, cut off by the 360-row frame, so (300,
    // 350) lies inside it and is red while the slide is shown.
    ASSERT_EQ(qRed(engine.frame().pixel(300, 350)), 255);

    struct Row {
        qint64 action;
        QStringList posted;
    } rows[] = {
        {0, {"TSClearLiveVideoNotification", "TSClearBackgroundNotification", "TSClearPropsNotification",
             "TSClearAudioNotification"}},
        {2, {"TSClearBackgroundNotification"}},
        {3, {"TSClearAudioNotification"}},
        {4, {"TSClearPropsNotification"}},
        {5, {"TSClearLiveVideoNotification"}},
        {6, {}},
    };
    // A new journal for each row keeps the names of one cue out of the next. They are compared
    // right after the call, so the notifications must be posted before triggerClearCue returns, in
    // the listed order.
    for (const Row& row : rows) {
        ClearJournal journal;
        TSClearCue cue;
        cue.setActionType(row.action);
        engine.helper().triggerClearCue(cue);
        EXPECT_EQ(journal.names, row.posted) << row.action;
    }
    // None of them took the slide away.
    EXPECT_EQ(qRed(engine.frame().pixel(300, 350)), 255);
    {
        ClearJournal journal;
        TSClearCue cue;
        // Action 1 is the one that takes the slide away, so it is tried last, after the other rows
        // have shown the red pixel surviving.
        cue.setActionType(1);
        engine.helper().triggerClearCue(cue);
        EXPECT_EQ(journal.names, QStringList{"TSClearSlidesNotification"});
        engine.helper().clearAds();
        engine.helper().clearZone(3, 1);
        // Still the single name from the cue: neither clearAds nor clearZone posts a notification
        // the journal listens for.
        EXPECT_EQ(journal.names.size(), 1);
    }
    EXPECT_NE(qRed(engine.frame(3).pixel(300, 350)), 255);
    // The shared renderer outlives this test's card and slide, so it must stop observing them.
    TSDisplaySlideRenderer::sharedRenderer()->removeAllObservingObjects();
}

// The read-back is the picture the right way up (the rectangle at 100, 200,
// 400 x 300 and nothing at its mirror rows), and a frame a caller still
// holds is not overwritten by the next read.
TEST(TSRendererHelper, FrameReadBackIsUprightAndHeldFramesStay)
{
    TestEngine engine(QSize(640, 360));
    auto card = std::make_shared<TestScoreCard>();
    TestScoreSlide s = TestScoreSlide::make(card);
    TSDisplaySlideRenderer::sharedRenderer()->renderDataObject(QVariant::fromValue(s.slide), 2,
                                                              QRectF(0, 0, 640, 360), nullptr, 0);
    const QImage held = engine.frame(1);
    ASSERT_EQ(held.size(), QSize(640, 360));
    EXPECT_EQ(held.format(), QImage::Format_RGBA8888_Premultiplied);
    // A deep copy. Plain assignment would share the pixels with held, and an overwritten buffer
    // would then change both and go unnoticed.
    const QImage copy = held.copy();
    EXPECT_EQ(qRed(held.pixel(101, 201)), 255);
    EXPECT_EQ(qRed(held.pixel(300, 359)), 255);
    // Upside down, row y would land on 359 - y, so the rectangle's rows 200 to 359 would fill rows
    // 0 to 159 and make row 150 red. Column 99 below is one pixel left of the rectangle.
    EXPECT_NE(qRed(held.pixel(300, 150)), 255);
    EXPECT_NE(qRed(held.pixel(99, 250)), 255);
    EXPECT_EQ(held, engine.helper().frameImage());
    // The scene does not change, so each new read must equal the first picture while held is still
    // alive.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(engine.frame(1), copy);

    TSClearCue clearSlides;
    clearSlides.setActionType(1);
    engine.helper().triggerClearCue(clearSlides);
    const QImage cleared = engine.frame(3);
    EXPECT_NE(qRed(cleared.pixel(300, 350)), 255);
    // The newer read shows a different picture, yet held keeps its old pixels.
    EXPECT_EQ(held, copy);
    EXPECT_NE(cleared, held);
    TSDisplaySlideRenderer::sharedRenderer()->removeAllObservingObjects();
}

TEST(TSRendererHelper, MediaTimeCallbacks)
{
    // The length is the second argument over the third, and the callback comes before its end: 600
    // / 60 = 10, less 0.5, gives 9.5, and 10 less 1 gives 9. A last argument of 0 still leaves
    // half a second. A first argument of 1 or a divisor of 0 gives no time.
    EXPECT_EQ(TSRendererHelper::backgroundCallbackTime(4, 10, 1, 0), 9.5);
    EXPECT_EQ(TSRendererHelper::backgroundCallbackTime(2, 10, 1, 1), 9.0);
    EXPECT_EQ(TSRendererHelper::backgroundCallbackTime(3, 600, 60, 0.5), 9.5);
    EXPECT_FALSE(TSRendererHelper::backgroundCallbackTime(1, 10, 1, 0).has_value());
    EXPECT_FALSE(TSRendererHelper::backgroundCallbackTime(4, 10, 0, 0).has_value());

    TSTimeNotifyingProxy proxy;
    std::atomic<int> first{0}, second{0}, replaced{0};
    proxy.addCallback([&] { ++replaced; }, 9.5);
    proxy.addCallback([&] { ++first; }, 9.5); // same time: replaces
    proxy.addCallback([&] { ++second; }, 9.6);
    EXPECT_EQ(proxy.callbackTimes(), (std::vector<double>{9.5, 9.6}));
    // The latch is static, shared by all proxies, so one left set by earlier code would hold back
    // the first callback.
    TSTimeNotifyingProxy::clearLatch();
    // The second callback, at 9.6, is 0.3 away and so outside the 0.25 s window.
    proxy.processTime(9.3); // 0.2 from 9.5: due
    proxy.processTime(9.5); // the latch holds the second back
    // The callbacks run on the proxy's queue; an empty synchronous task waits for those queued
    // before it, so the counts can be read.
    proxy.queue().sync([] {});
    EXPECT_EQ(first.load(), 1);
    EXPECT_EQ(second.load(), 0);
    EXPECT_EQ(replaced.load(), 0);
    // The latch clears on the main queue 0.25 s later; the second is then due.
    EXPECT_TRUE(TSTestSupport::waitUntil([] { return !TSTimeNotifyingProxy::isLatched(); }, 2000));
    proxy.processTime(9.5);
    proxy.queue().sync([] {});
    EXPECT_EQ(second.load(), 1);
    // A callback is removed once it has fired, so it runs a single time.
    EXPECT_TRUE(proxy.callbackTimes().empty());
    // 2.5 s is never within 0.25 s of a whole-second tick.
    proxy.addCallback([&] { ++first; }, 2.5);
    // The second callback set the latch again. Ticks sent while it is set would fire nothing
    // anyway and prove nothing about the window.
    TSTestSupport::waitUntil([] { return !TSTimeNotifyingProxy::isLatched(); }, 2000);
    for (double tick : {1.0, 2.0, 3.0})
        proxy.processTime(tick);
    proxy.queue().sync([] {});
    EXPECT_EQ(first.load(), 1);

    // The bridge's monitor drops its callbacks when stopped.
    TSRendererHelper helper;
    // Adding a callback is enough to start the monitoring, even on a helper without an engine.
    helper.addVideoCallback([] {}, 4);
    EXPECT_TRUE(helper.isMonitoringTime());
    helper.stopMonitoringBackgroundTime();
    EXPECT_FALSE(helper.isMonitoringTime());
    EXPECT_TRUE(helper.timeNotifier()->callbackTimes().empty());
}
