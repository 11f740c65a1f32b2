/*
 * Drives the mxSBRender facade through its public calls and checks the outcome as pixels read from
 * an offscreen RenderTarget, as state on the renderer, zone links and players, or as logged
 * messages. The order is fixed: a current GL context, audio outputs if wanted, display outputs,
 * Create, then one Render before the compositor reports ready. The fixtures do this, and the
 * helpers build heap arguments because the background triggers take theirs over. Snapshots wait
 * for frames, so another thread must draw, holding the context meanwhile.
 */
#include "mxAVPlayer.h"
#include "mxAudioMeter.h"
#include "mxAudioOutOSX.h"
#include "mxBaseOutput.h"
#include "mxFX.h"
#include "mxGLContext.h"
#include "mxRenderTarget.h"
#include "mxTempDir.h"
#include "mxSBRender.h"
#include "mxTestSupport.h"
#include "mxTexObj.h"
#include "mxTexObjLink.h"
#include "mxTexObjGroup.h"
#include "mxTexObjRenderer.h"
#include "mxTimer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <memory>
#include <vector>

#include "TSTestPaths.h"

namespace {
// The root context is made on the first call and shared from then on. Each call also makes it
// current on the calling thread, so this doubles as the way to take the context back after another
// thread has released it.
mxGLContextObj appContext()
{
    static mxGLContextObj root = [] {
        // The last argument 0 keeps a platform already chosen in the environment. It has to be set
        // before the context is made below.
        setenv("EGL_PLATFORM", "surfaceless", 0);
        return mxGLWrapContext(nullptr, nullptr);
    }();
    mxGLSetCurrentContext(root);
    return root;
}

// A created, ready main compositor of w x h on the display-link thread (the test's).
void createReady(mxSBRender& render, int w = 320, int h = 180)
{
    float black[4] = {0, 0, 0, 1};
    _multiHeadProps head{};
    _edgeBlendProps blend{};
    // Four x, y pairs that pin the picture to the whole surface: for 320 x 180 they are (0,0),
    // (320,0), (0,180) and (320,180).
    const mxCornerPinning corners = {0, 0, w, 0, 0, h, w, h};
    ASSERT_EQ(render.Create(appContext(), MXAPI_ENGINE_DIR, 1, w, h, black, 0, 0, &head, &blend, 0, &corners), 0);
    // Create alone does not make the compositor ready; the first rendered frame does. A failed
    // ASSERT leaves just this helper, which is why it returns void.
    render.Render(0, 1);
    ASSERT_EQ(render.IsReady(), 1);
}

// Allocated with malloc, terminator included, because the calls that take a file name over release
// it themselves. text must not be null.
char* mallocString(const char* text)
{
    char* s = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(s, text);
    return s;
}

_backgroundProps* mallocProps(int zone, int w, int h)
{
    // calloc leaves each field not set below at zero, among them autoStart, fadeOutAtEnd and
    // useRect; callers switch on what they need.
    auto* p = static_cast<_backgroundProps*>(std::calloc(1, sizeof(_backgroundProps)));
    p->width = w;
    p->height = h;
    p->zone = zone;
    p->screenWidth = w;
    p->screenHeight = h;
    p->playRate = 1.0f;
    return p;
}
} // namespace

TEST(mxSBRenderMedia, ArgumentChecksLogTheirMessages)
{
    // Each row pairs a bad call with the message it must log; checks on return values sit inside
    // the calls. Zone indexes run from 0 to 31, so 32 is the first one refused. The CreateCI rows
    // also fix an order: with a null path or a null context the output is null too, yet the path
    // or context is what gets reported.
    struct Row {
        const char* message;
        std::function<void(mxSBRender&)> call;
    } rows[] = {
        {"PlayBackground invalid index 32", [](mxSBRender& r) { r.PlayBackground(32, 1); }},
        {"PauseBackground invalid index -1", [](mxSBRender& r) { r.PauseBackground(-1, 1); }},
        {"TogglePlayPauseBackground invalid index 40", [](mxSBRender& r) { r.TogglePlayPauseBackground(40, 1); }},
        {"GetBackgroundPos invalid index 32", [](mxSBRender& r) { EXPECT_EQ(r.GetBackgroundPos(32, 1), 0); }},
        {"GetBackgroundDuration invalid index 32",
         [](mxSBRender& r) { EXPECT_EQ(r.GetBackgroundDuration(32, 1), 0); }},
        {"SetBackgroundPos invalid index 33", [](mxSBRender& r) { r.SetBackgroundPos(33, 1, 2.0); }},
        {"RewindBackground invalid index 32", [](mxSBRender& r) { r.RewindBackground(32, 1); }},
        {"GotoStartBackground invalid index 32", [](mxSBRender& r) { r.GotoStartBackground(32, 1); }},
        {"GotoEndBackground invalid index 32", [](mxSBRender& r) { r.GotoEndBackground(32, 1); }},
        {"FwdBackground invalid index 32", [](mxSBRender& r) { r.FwdBackground(32, 1); }},
        {"StepBackwardBackground invalid index 32", [](mxSBRender& r) { r.StepBackwardBackground(32, 1); }},
        {"StepForwardBackground invalid index 32", [](mxSBRender& r) { r.StepForwardBackground(32, 1); }},
        {"SetAudioLevel invalid level 2.500000", [](mxSBRender& r) { r.SetAudioLevel(2.5f); }},
        {"SetAudioLevel invalid level -0.100000", [](mxSBRender& r) { r.SetAudioLevel(-0.1f); }},
        {"CreateCI: invalid param - installPath=NULL",
         [](mxSBRender& r) { EXPECT_EQ(r.CreateCI(appContext(), nullptr, 640, 360, nullptr), -1); }},
        {"CreateCI: invalid param - context=NULL",
         [](mxSBRender& r) { EXPECT_EQ(r.CreateCI(nullptr, ".", 640, 360, nullptr), -1); }},
        {"CreateCI: invalid param - output=NULL",
         [](mxSBRender& r) { EXPECT_EQ(r.CreateCI(appContext(), ".", 640, 360, nullptr), -1); }},
        {"CreateCI: invalid param - width/height 640,0",
         [](mxSBRender& r) {
             // The output is valid and has a mode, so the zero height is the one thing left to
             // refuse.
             mxBaseOutput view;
             view.AddMode(640, 360, 60);
             EXPECT_EQ(r.CreateCI(appContext(), ".", 640, 0, &view), -1);
         }},
        {"ResizeCI - invalid width/height 32,100", [](mxSBRender& r) { r.ResizeCI(32, 100); }},
        {"ResizeCI - invalid width/height 640,769", [](mxSBRender& r) { r.ResizeCI(640, 769); }},
        {"RenderCI - invalid width/height 1025,360", [](mxSBRender& r) { r.RenderCI(1025, 360); }},
        {"PlayBackgroundCI - CI not active or CI not a video", [](mxSBRender& r) { r.PlayBackgroundCI(); }},
        {"PauseBackgroundCI - CI not active or CI not a video", [](mxSBRender& r) { r.PauseBackgroundCI(); }},
        {"GetBackgroundPosCI - CI not active or CI not a video",
         [](mxSBRender& r) { EXPECT_EQ(r.GetBackgroundPosCI(), 0); }},
        {"GetBackgroundDurationCI - CI not active or CI not a video",
         [](mxSBRender& r) { EXPECT_EQ(r.GetBackgroundDurationCI(), 0); }},
        {"SetBackgroundPosCI - CI not active or CI not a video",
         [](mxSBRender& r) { r.SetBackgroundPosCI(1.0, 1); }},
        {"RewindBackgroundCI - CI not active or CI not a video", [](mxSBRender& r) { r.RewindBackgroundCI(); }},
        {"GotoStartBackgroundCI - CI not active or CI not a video",
         [](mxSBRender& r) { r.GotoStartBackgroundCI(); }},
        {"GotoEndBackgroundCI - CI not active or CI not a video", [](mxSBRender& r) { r.GotoEndBackgroundCI(); }},
        {"FwdBackgroundCI - CI not active or CI not a video", [](mxSBRender& r) { r.FwdBackgroundCI(); }},
        {"StepBackwardBackgroundCI - CI not active or CI not a video",
         [](mxSBRender& r) { r.StepBackwardBackgroundCI(); }},
        {"StepForwardBackgroundCI - CI not active or CI not a video",
         [](mxSBRender& r) { r.StepForwardBackgroundCI(); }},
        {"SetVolumeCI - CI not active or CI not a video", [](mxSBRender& r) { r.SetVolumeCI(1.0f); }},
        {"SetPlayRateCI - CI not active or CI not a video", [](mxSBRender& r) { r.SetPlayRateCI(1.0f); }},
        {"ChangePlayBackCI - CI not active", [](mxSBRender& r) { r.ChangePlayBackCI(1); }},
        {"ChangeFlipModeCI - CI not active", [](mxSBRender& r) { r.ChangeFlipModeCI(1); }},
        {"ChangePlacementCI - CI not active", [](mxSBRender& r) { r.ChangePlacementCI(1); }},
        {"ChangeScaleModeCI - CI not active", [](mxSBRender& r) { r.ChangeScaleModeCI(1); }},
        {"GetSnapshotCI width/height=NULL",
         [](mxSBRender& r) { EXPECT_EQ(r.GetSnapshotCI(nullptr, nullptr), nullptr); }},
        {"AddFX fx=NULL", [](mxSBRender& r) { r.AddFX(nullptr); }},
        {"RemoveFX fx=NULL", [](mxSBRender& r) { r.RemoveFX(nullptr); }},
        {"UpdateFX fx=NULL", [](mxSBRender& r) { EXPECT_EQ(r.UpdateFX(nullptr), 0); }},
        {"GetInputDevice invalid param",
         [](mxSBRender& r) {
             // A valid pointer for the result, so the -1 is what gets refused; the next row turns
             // this round with a good number and a null pointer.
             int kind = 0;
             EXPECT_EQ(r.GetInputDevice("cam", "mic", -1, &kind), nullptr);
         }},
        {"GetInputDevice invalid param",
         [](mxSBRender& r) { EXPECT_EQ(r.GetInputDevice("cam", "mic", 0, nullptr), nullptr); }},
        {"AddSlideVideo invalid param",
         [](mxSBRender& r) {
             // 5 is not a layer. The malloc'd name is handed over even though the call is refused,
             // so the test must not free it.
             transition_params t{};
             r.AddSlideVideo(&t, 5, mallocString("clip.mov"), 0, 0, 10, 10, 0, &t, &t, 0, 4, 0, 1, 0, 0, 1, 1, 0,
                             0, 0, 1, 1, 1, 0);
         }},
        {"AddSlideVideo invalid param",
         [](mxSBRender& r) {
             transition_params t{};
             r.AddSlideVideo(&t, 2, nullptr, 0, 0, 10, 10, 0, &t, &t, 0, 4, 0, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 1, 0);
         }},
        {"AddSlideLiveVideo invalid param",
         [](mxSBRender& r) {
             transition_params t{};
             r.AddSlideLiveVideo(&t, 2, mallocString("cam"), "", 0, 0, 0, 0, 10, 0, &t, &t, 0, 4, 0, 1, 0, 0, 1, 1,
                                 0, 0, 0, 1);
         }},
        {"SetAudioDelay - invalid param -1.000000", [](mxSBRender& r) { r.SetAudioDelay(-1); }},
        {"SetAudioDelay - invalid param 1501.000000", [](mxSBRender& r) { r.SetAudioDelay(1501); }},
        {"CreateRecorder invalid param",
         [](mxSBRender& r) { EXPECT_EQ(r.CreateRecorder("out.mov", 1, 1920, 1080, 60.5), -1); }},
        {"CreateRecorder invalid param",
         [](mxSBRender& r) { EXPECT_EQ(r.CreateRecorder("out.mov", 1, 0, 1080, 60), -1); }},
        {"CreateRecorder invalid param",
         [](mxSBRender& r) { EXPECT_EQ(r.CreateRecorder(nullptr, 1, 1920, 1080, 60), -1); }},
    };
    mxSBRender render;
    // The compositor has to be ready first, so that a call is turned down for its argument and not
    // for a missing start.
    createReady(render);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        // A new capture for each row keeps a message logged by an earlier row from satisfying this
        // one; several rows share the same text.
        MessageCapture log;
        row.call(render);
        EXPECT_TRUE(log.contains(row.message));
    }
}

TEST(mxSBRenderMedia, AudioDelayIsClampedToItsRange)
{
    // Out of range means 0, not the nearest bound: 1501 is applied as 0, while 1500 is still
    // accepted as it is. The final rows show that 0 itself is valid and logs nothing, and that
    // fractions are kept.
    struct Row {
        double given, applied;
        bool logged;
    } rows[] = {{-1, 0, true}, {1501, 0, true}, {1500, 1500, false}, {0, 0, false}, {250.5, 250.5, false}};
    // No Create is needed: the main renderer already exists and keeps the delay.
    mxSBRender render;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.given);
        MessageCapture log;
        render.SetAudioDelay(row.given);
        EXPECT_EQ(render.MainRenderer()->audioDelay, row.applied);
        EXPECT_EQ(log.contains("SetAudioDelay - invalid param"), row.logged);
    }
}

TEST(mxSBRenderMedia, BackgroundTriggersFreeWhatTheyTakeOverWhenRefused)
{
    // Under the sanitizer build a leak or double free here fails the run.
    mxSBRender notReady;
    transition_params t{};
    // This facade was never created, so the calls below are refused before they look at zone or
    // layer. Name, properties, pixels and effect list still change owner, and each must be freed
    // exactly once.
    notReady.PrerollBackgroundVideo(mallocString("a.mov"), 0, 0, mallocProps(0, 10, 10), 0);
    notReady.TriggerBackgroundVideo(1, mallocString("a.mov"), 0, 0, mallocProps(0, 10, 10), &t,
                                    static_cast<_fxEffectListType*>(std::calloc(1, sizeof(_fxEffectListType))), 1,
                                    1, 0, 0, 0);
    notReady.TriggerBackgroundStill(1, std::malloc(16), 2, 2, 32, mallocProps(0, 10, 10), &t, nullptr);
    transition_params in{};
    notReady.AddSlideVideo(&in, 2, mallocString("b.mov"), 0, 0, 10, 10, 0, &in, &in, 0, 4, 0, 1, 0, 0, 1, 1, 0, 0,
                           0, 1, 1, 1, 0);
    notReady.AddSlideLiveVideo(&in, 2, mallocString("cam"), nullptr, 0, 0, 0, 10, 10, 0, &in, &in, 0, 4, 0, 1, 0,
                               0, 1, 1, 0, 0, 0, 1);

    mxSBRender render;
    createReady(render);
    MessageCapture log;
    // Now the compositor is ready and the arguments are at fault: zone 32 here and in the video
    // call, layer 5 in between. The ownership rule is the same as before Create.
    render.TriggerBackgroundStill(1, std::malloc(16), 2, 2, 32, mallocProps(32, 10, 10), &t, nullptr);
    render.TriggerBackgroundStill(5, std::malloc(16), 2, 2, 32, mallocProps(0, 10, 10), &t, nullptr);
    render.TriggerBackgroundVideo(1, mallocString("a.mov"), 0, 0, mallocProps(32, 10, 10), &t,
                                  static_cast<_fxEffectListType*>(std::calloc(1, sizeof(_fxEffectListType))), 1, 1,
                                  0, 0, 0);
    EXPECT_EQ(log.count(), 0u); // refused silently
    EXPECT_EQ(render.MainRenderer()->LayerCount(1), 0);
}

namespace {
// Laid out as RenderTarget::at returns them, 0xRRGGBBAA. nearColour starts at bit 8, so the FF in
// the alpha byte takes no part in the comparison.
constexpr uint32_t Black = 0x000000FF, Blue = 0x0000FFFF, Red = 0xFF0000FF;

transition_params cutTransition()
{
    // The third field is the duration, here zero, so the change does not blend over time. The
    // dissolve used further down puts 0.5 in the same place and reads it back as
    // transitionDuration.
    return {4095, 0, 0.0f, 0, 0};
}

// A malloc'd BGRA picture of one colour, as the application hands it over.
void* mallocPixels(int w, int h, unsigned char r, unsigned char g, unsigned char b)
{
    // The casts make the size product a size_t before it is multiplied; 16 x 9 gives 576 bytes.
    // The block is malloc'd because the background trigger frees it, whereas MediaFileImage and
    // TriggerCIStill leave it to the caller.
    auto* p = static_cast<unsigned char*>(std::malloc(size_t(w) * size_t(h) * 4));
    for (int i = 0; i < w * h; ++i) {
        p[4 * i] = b;
        p[4 * i + 1] = g;
        p[4 * i + 2] = r;
        p[4 * i + 3] = 255;
    }
    return p;
}

// Full-surface placement in zone `zone`.
_backgroundProps* fullSurface(int zone, int w, int h)
{
    // w and h are the surface's size, not the picture's: the tests pass 16 x 9 pixels with 320 x
    // 180 here and expect the colour to reach the middle of the view.
    _backgroundProps* p = mallocProps(zone, w, h);
    p->scaleBehavior = 3;
    p->alignment = 4;
    p->useRect = 0;
    return p;
}
} // namespace

// The facade on a display output of the surface size, drawn into an offscreen view.
class mxSBRenderFrames : public ::testing::Test {
protected:
    static constexpr int W = 320, H = 180;

    void SetUp() override
    {
        // The context must be current before anything touches GL, and the outputs must be
        // complete, between Begin and End, before createReady calls Create.
        appContext();
        display.type = 1;
        display.AddMode(W, H, 60);
        render.SetOutputsBegin(1);
        render.SetOutput(0, &display, 0, 0, 0, W, H, 0, 0);
        render.SetOutputsEnd();
        createReady(render, W, H);
        // Made after the facade, so createReady's first frame was not drawn into it; tests begin
        // with an untouched view and call frames themselves.
        target = std::make_unique<RenderTarget>(W, H);
    }
    // Deletes the framebuffer and texture while the context is current on this thread. A test that
    // lends the context to another thread must have taken it back by now.
    void TearDown() override { target.reset(); }

    // Renders n frames (about 1/60 s apart) and leaves the last in the view.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            // Render has no argument for its destination and draws into the framebuffer that is
            // bound, so the view is bound again for each frame.
            target->bind();
            render.Render(0, 1);
            // No sleep after the last frame, so the pixels can be read at once: frames(3) draws
            // three times and sleeps twice.
            if (i + 1 < n)
                mxTimer::Sleep(16);
        }
    }
    uint32_t centre() const { return target->at(W / 2, H / 2); }

    // Declared before render, which was given its address: members are destroyed in reverse order,
    // so the output outlives the facade.
    mxBaseOutput display;
    mxSBRender render;
    std::unique_ptr<RenderTarget> target;
};

TEST_F(mxSBRenderFrames, StillInZoneZeroOfLayerOneIsShownAndReplacedAndCleared)
{
    transition_params cut = cutTransition();
    frames(1);
    EXPECT_TRUE(nearColour(centre(), Black)) << std::hex << centre();

    render.TriggerBackgroundStill(1, mallocPixels(16, 9, 0, 0, 255), 16, 9, 32, fullSurface(0, W, H), &cut, nullptr);
    // The link belongs to the zone and stays the same while the objects in it come and go, so it
    // is fetched once and read again after each trigger.
    mxTexObjLink* link = render.ZoneLink(1, 0);
    ASSERT_NE(link->object, nullptr);
    mxTexObj* first = link->object;
    frames(3);
    EXPECT_TRUE(nearColour(centre(), Blue)) << std::hex << centre();

    // A second still replaces the first in the same zone; the first leaves.
    render.TriggerBackgroundStill(1, mallocPixels(16, 9, 255, 0, 0), 16, 9, 32, fullSurface(0, W, H), &cut, nullptr);
    // first is used for its address alone from here on; the object it pointed to is leaving and
    // must not be read.
    EXPECT_NE(link->object, first);
    frames(3);
    EXPECT_TRUE(nearColour(centre(), Red)) << std::hex << centre();

    // Zone 31 is a zone too; ClearZone takes the layer first.
    render.TriggerBackgroundStill(1, mallocPixels(4, 4, 0, 0, 255), 4, 4, 32, fullSurface(31, W, H), &cut, nullptr);
    ASSERT_NE(render.ZoneLink(1, 31)->object, nullptr);
    // ClearZone takes the layer and then the zone. Were the two swapped, this call would clear the
    // still in zone 0 of layer 1.
    render.ClearZone(0, 1); // layer 0, zone 1: nothing there
    render.ClearZone(5, 0); // no such layer
    // Both stills fill the surface, so the centre turns black only when zone 0 and zone 31 are
    // both empty.
    render.ClearZone(1, 0);
    render.ClearZone(1, 31);
    frames(4);
    EXPECT_TRUE(nearColour(centre(), Black)) << std::hex << centre();
}

// A still triggered while the compositor starts (just created, or restarted
// after a device change) is kept and shows once the first frame is drawn,
// on every start and restart of the same facade.
TEST(mxSBRenderStarts, AStillTriggeredBeforeTheFirstFrameShowsOnEveryStart)
{
    constexpr int W = 320, H = 180;
    appContext();
    mxBaseOutput display;
    display.type = 1;
    display.AddMode(W, H, 60);
    mxSBRender render;
    render.SetOutputsBegin(1);
    render.SetOutput(0, &display, 0, 0, 0, W, H, 0, 0);
    render.SetOutputsEnd();
    float black[4] = {0, 0, 0, 1};
    _multiHeadProps head{};
    _edgeBlendProps blend{};
    const mxCornerPinning corners = {0, 0, W, 0, 0, H, W, H};
    // Not createReady, because that draws the first frame, and this test needs the time before it.
    ASSERT_EQ(render.Create(appContext(), MXAPI_ENGINE_DIR, 1, W, H, black, 0, 0, &head, &blend, 0, &corners), 0);
    RenderTarget target(W, H);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            target.bind();
            render.Render(0, 1);
            mxTimer::Sleep(16);
        }
        return target.at(W / 2, H / 2);
    };
    transition_params cut = cutTransition();
    // Neighbouring starts use different colours, so a still left over from the start before would
    // show up as the wrong one.
    const struct {
        unsigned char r, g, b;
        uint32_t want;
    } colours[] = {{0, 0, 255, Blue}, {255, 0, 0, Red}, {0, 0, 255, Blue}};
    for (int start = 0; start < 3; ++start) {
        if (start > 0) {
            // After this pair the compositor counts as not ready again until a frame is drawn, the
            // same state as just after Create.
            render.Stop();
            render.Restart();
        }
        ASSERT_EQ(render.IsReady(), 0) << "start " << start;
        const auto& c = colours[start];
        // Triggered while IsReady is still 0. The still must be kept for the first frame, which is
        // drawn by frames(4) below.
        render.TriggerBackgroundStill(1, mallocPixels(16, 9, c.r, c.g, c.b), 16, 9, 32, fullSurface(0, W, H), &cut,
                                      nullptr);
        const uint32_t seen = frames(4);
        EXPECT_EQ(render.IsReady(), 1) << "start " << start;
        EXPECT_TRUE(nearColour(seen, c.want)) << "start " << start << ": " << std::hex << seen;
    }

    // Stopped and not started again: a trigger is refused and frees what it
    // took over (the sanitizer build checks that), as before a Create.
    render.Stop();
    render.TriggerBackgroundStill(1, mallocPixels(16, 9, 255, 0, 0), 16, 9, 32, fullSurface(0, W, H), &cut, nullptr);
    render.Restart();
    // The red still was refused while stopped, and the blue one from the last start survived Stop
    // and Restart, so blue is what comes back.
    EXPECT_TRUE(nearColour(frames(4), Blue)) << std::hex << target.at(W / 2, H / 2);
}

namespace {
// The application's display link: renders output 0 on its own thread with
// the application's context, as snapshots need frames to arrive.
class DisplayLink {
public:
    // target is captured by reference and render is kept as one, so both must outlive this object.
    // While it lives, its thread owns the context, and the creating thread must make no GL calls
    // of its own.
    DisplayLink(mxSBRender& render, RenderTarget& target) : render(render)
    {
        mxGLContextObj context = appContext();
        // A context can be current on one thread at a time, so it is released here before the new
        // thread takes it.
        mxGLSetCurrentContext(nullptr);
        thread = std::thread([this, context, &target] {
            mxGLSetCurrentContext(context);
            while (!stop) {
                target.bind();
                this->render.Render(0, 1);
                mxTimer::Sleep(8);
            }
            // Finishes the queued drawing before the context is given up, so the next thread to
            // take it finds the work complete.
            glFinish();
            mxGLSetCurrentContext(nullptr);
        });
    }
    ~DisplayLink()
    {
        // The order matters: without stop the loop would not end and join would wait for ever.
        // Once the thread has released the context, appContext takes it back for the caller.
        stop = true;
        thread.join();
        appContext();
    }

private:
    mxSBRender& render;
    std::atomic<bool> stop{false};
    std::thread thread;
};
} // namespace

TEST_F(mxSBRenderFrames, MediaFileImageIsSnapshottedUntilClosed)
{
    std::vector<unsigned char> buffer(8 * 4 * 4, 0);
    // The results used in this test are 0 for a copied picture, -1 for no open media file, -2 for
    // a size other than the picture's and -3 when no frame came in time.
    EXPECT_EQ(render.MediaFileSnapshot(0, buffer.data(), 8, 4), -1);

    void* pixels = mallocPixels(8, 4, 255, 0, 0); // stays the caller's
    ASSERT_EQ(render.MediaFileImage(pixels, 8, 4, nullptr), 0);
    std::free(pixels);
    ASSERT_NE(render.MediaFileObject(), nullptr);
    // No frame drawn within the wait: a failure, and nothing copied.
    EXPECT_EQ(render.MediaFileSnapshot(0, buffer.data(), 8, 4), -3);
    EXPECT_EQ(buffer[0], 0);
    {
        // The snapshot waits for a frame that someone else has to draw, hence the second thread.
        // The block ends it, and so returns the context, before the media file is closed below.
        DisplayLink link(render, *target);
        EXPECT_EQ(render.MediaFileSnapshot(0, buffer.data(), 16, 4), -2);
        EXPECT_EQ(buffer[0], 0); // not written
        ASSERT_EQ(render.MediaFileSnapshot(2.0, buffer.data(), 8, 4), 0);
    }
    // RGBA bytes of the red picture.
    EXPECT_EQ(buffer[0], 255);
    EXPECT_EQ(buffer[1], 0);
    EXPECT_EQ(buffer[2], 0);
    EXPECT_EQ(buffer[3], 255);
    // The first byte of the last pixel, index 128 - 4 = 124, shows that the copy reached the end
    // of the 8 x 4 picture.
    EXPECT_EQ(buffer[buffer.size() - 4], 255);

    render.MediaFileClose();
    EXPECT_EQ(render.MediaFileObject(), nullptr);
    EXPECT_EQ(render.MediaFileSnapshot(0, buffer.data(), 8, 4), -1);
    // A second image after closing is a new object; one left open is replaced.
    ASSERT_EQ(render.MediaFileImage(nullptr, 4, 4, nullptr), 0);
    ASSERT_EQ(render.MediaFileImage(nullptr, 4, 4, nullptr), 0);
}

TEST_F(mxSBRenderFrames, CueInspectorShowsItsStillUntilCleared)
{
    mxBaseOutput view;
    view.AddMode(640, 360, 60);
    ASSERT_EQ(render.CreateCI(appContext(), MXAPI_ENGINE_DIR, 1920, 1080, &view), 0);
    mxTexObjRenderer* ci = render.CueInspectorRenderer();
    // The 1920 x 1080 asked for becomes a 480 x 270 surface, larger than the 320 x 180 view it is
    // drawn into below.
    EXPECT_EQ(ci->SurfaceWidth(), 480);
    EXPECT_EQ(ci->GetHeight(), 270);
    EXPECT_EQ(ci->GetNumOutputs(), 1);

    RenderTarget ciView(320, 180);
    // The same rule as in the fixture: RenderCI draws into the bound framebuffer, so the
    // inspector's view is bound before each frame.
    auto drawCI = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ciView.bind();
            render.RenderCI(320, 180);
        }
    };
    drawCI(2);
    EXPECT_TRUE(nearColour(ciView.at(160, 90), Black));

    // Without an object the scale mode still reaches the compositor.
    MessageCapture log;
    render.ChangeScaleModeCI(2);
    EXPECT_EQ(ci->ciScaleMode, 2);
    EXPECT_TRUE(log.contains("ChangeScaleModeCI - CI not active"));

    _backgroundProps props{};
    props.width = 480;
    props.height = 270;
    props.scaleBehavior = 3;
    props.alignment = 4;
    void* pixels = mallocPixels(480, 270, 0, 0, 255);
    // Unlike the background trigger, this one takes pixels and properties that stay the caller's:
    // props sits on the stack and pixels can be freed straight away.
    render.TriggerCIStill(pixels, 480, 270, 32, &props, nullptr); // copies; nothing taken over
    std::free(pixels);
    ASSERT_NE(render.CueInspectorObject(), nullptr);
    // The still's own properties replace the scale mode 2 that was set while there was no object.
    EXPECT_EQ(ci->ciScaleMode, 3);
    EXPECT_EQ(ci->ciPlacement, 4);
    drawCI(20); // past the 0.16 s dissolve
    EXPECT_TRUE(nearColour(ciView.at(160, 90), Blue)) << std::hex << ciView.at(160, 90);
    // A point three pixels from the corner, to show that the picture fills the view and not just
    // its middle.
    EXPECT_TRUE(nearColour(ciView.at(3, 3), Blue)) << std::hex << ciView.at(3, 3);

    // A still is not a video: the transport refuses it, placement calls apply.
    log.clear();
    // The inspector does have an object now, yet the message is the same as with none: the
    // transport needs a video.
    render.PauseBackgroundCI();
    EXPECT_TRUE(log.contains("PauseBackgroundCI - CI not active or CI not a video"));
    EXPECT_EQ(render.GetFieldModeCI(), 0);
    render.ChangeFlipModeCI(1);
    EXPECT_EQ(render.CueInspectorObject()->flipMode, 1);

    // Resizing always gives the 640 x 360 surface; the picture still fills the view.
    render.ResizeCI(640, 480);
    drawCI(3);
    EXPECT_EQ(ci->SurfaceWidth(), 640);
    EXPECT_EQ(ci->GetHeight(), 360);
    // Three pixels in from the far corner of the 320 x 180 view, the counterpart of (3, 3) above.
    EXPECT_TRUE(nearColour(ciView.at(317, 177), Blue)) << std::hex << ciView.at(317, 177);

    render.ClearCI();
    EXPECT_EQ(render.CueInspectorObject(), nullptr);
    // The object is gone from the facade at once, but the picture fades; the frames give the
    // dissolve time to finish before black is expected.
    drawCI(20);
    EXPECT_TRUE(nearColour(ciView.at(160, 90), Black)) << std::hex << ciView.at(160, 90);
}

namespace {
// Small movie fixtures made with the ffmpeg command line: 4 s of one colour
// at 160 x 90, 30 frames per second, with a tone.
class Clips {
public:
    static Clips& get()
    {
        // A function-local static: ffmpeg runs once, on first use, and the tests that follow share
        // the files. They last until the process ends, when dir is destroyed with the rest.
        static Clips clips;
        return clips;
    }
    std::string blue, red, blueThenRed;
    bool made = false;
    bool playable = false;

private:
    Clips()
    {
        blue = dir.file("blue.mov");
        red = dir.file("red.mov");
        blueThenRed = dir.file("blue-then-red.mov");
        // The && stops at the first file that fails, so made is true only when all three exist.
        made = make("blue", blue) && make("red", red) && makeBlueThenRed(blueThenRed);
        if (made) {
            // Opening one clip tells a player that cannot open movies apart from missing fixtures.
            // REQUIRE_CLIPS skips for the first and fails for the second.
            mxAVPlayer probe("", nullptr);
            playable = probe.Open(blue.c_str(), 0) == 0;
        }
    }
    static bool make(const char* colour, const std::string& path)
    {
        // The single quotes keep a path with spaces together in the shell. A result of 0 means
        // that the shell ran ffmpeg and it succeeded.
        const std::string command = std::string("ffmpeg -nostdin -v error -y -f lavfi -i color=c=") + colour +
                                    ":s=160x90:r=30:d=4 -f lavfi -i sine=f=440:d=4:sample_rate=48000 "
                                    "-c:v mpeg4 -q:v 2 -pix_fmt yuv420p -c:a pcm_s16le -shortest '" +
                                    path + "'";
        return std::system(command.c_str()) == 0;
    }
    // 3 s of blue, then a last second of red.
    static bool makeBlueThenRed(const std::string& path)
    {
        // Inputs 0 and 1 are the two colours, joined by concat; input 2 is the tone, mapped beside
        // them. At 30 frames a second red begins with the 91st of 120 frames, at 3.0 s.
        const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i color=c=blue:s=160x90:r=30:d=3 "
                                    "-f lavfi -i color=c=red:s=160x90:r=30:d=1 "
                                    "-f lavfi -i sine=f=440:d=4:sample_rate=48000 "
                                    "-filter_complex '[0:v][1:v]concat=n=2:v=1:a=0[v]' -map '[v]' -map 2:a "
                                    "-c:v mpeg4 -q:v 2 -pix_fmt yuv420p -c:a pcm_s16le -shortest '" +
                                    path + "'";
        return std::system(command.c_str()) == 0;
    }
    TempDir dir;
};

// Has to be a macro: ASSERT_TRUE and GTEST_SKIP return from the function they stand in, and that
// must be the test itself. It belongs before the first use of a clip.
#define REQUIRE_CLIPS()                                                                                             \
    do {                                                                                                             \
        ASSERT_TRUE(Clips::get().made) << "ffmpeg could not make the fixtures";                                     \
        if (!Clips::get().playable)                                                                                  \
            GTEST_SKIP() << "the media player cannot open movies yet";                                               \
    } while (0)

_backgroundProps* videoProps(int zone, int w, int h)
{
    _backgroundProps* p = fullSurface(zone, w, h);
    p->autoStart = 1;
    p->playbackBehavior = 1;
    return p;
}
} // namespace

// With audio outputs, as the application starts the engine.
class mxSBRenderVideo : public mxSBRenderFrames {
protected:
    void SetUp() override
    {
        // The audio outputs are created before the base SetUp calls Create, the order the facade
        // expects of a start with sound.
        render.CreateAudio("default", "default", 2, 0);
        mxSBRenderFrames::SetUp();
    }
    // Renders frames until pred holds or ms pass.
    template <typename Pred>
    bool framesUntil(Pred pred, int ms = 3000)
    {
        // pred is looked at only after a frame has been drawn, so it sees the result of that
        // frame. Each pass sleeps 10 ms, which limits the default 3000 ms to about 300 frames;
        // when time runs out the answer is false, and the caller decides how serious that is.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            frames(1);
            if (pred())
                return true;
            mxTimer::Sleep(10);
        }
        return false;
    }
    void triggerVideo(const std::string& path, int zone = 0, double inPoint = 0, int autoStart = 1)
    {
        // This can be a local because the player keeps transitions of its own. The name, the
        // properties and the empty effect list are given away and must be heap blocks.
        transition_params cut = cutTransition();
        _backgroundProps* props = videoProps(zone, W, H);
        props->autoStart = autoStart;
        render.TriggerBackgroundVideo(1, mallocString(path.c_str()), 0, 0, props, &cut,
                                      static_cast<_fxEffectListType*>(std::calloc(1, sizeof(_fxEffectListType))),
                                      1.0f, 1.0f, inPoint, 0, 0);
    }
};

TEST_F(mxSBRenderVideo, BackgroundVideoInZoneZeroShowsItsColourAndAnswersTheTransport)
{
    REQUIRE_CLIPS();
    triggerVideo(Clips::get().blue);
    mxTexObjLink* link = render.ZoneLink(1, 0);
    ASSERT_NE(link->object, nullptr);
    EXPECT_EQ(link->objectKind, 1);
    EXPECT_TRUE(framesUntil([&] { return nearColour(centre(), Blue); })) << std::hex << centre();

    // The transport calls take the zone first and the layer second, the reverse of ZoneLink and
    // ClearZone: (0, 1) here is the same place as ZoneLink(1, 0).
    EXPECT_NEAR(render.GetBackgroundDuration(0, 1), 4.0, 0.1);
    EXPECT_EQ(render.GetBackgroundDuration(1, 1), 0); // an empty zone
    EXPECT_TRUE(framesUntil([&] { return render.GetBackgroundPos(0, 1) > 0.1; }));
    render.SetBackgroundPos(0, 1, 2.0);
    // The movie plays on while frames are drawn, so the position is accepted within half a second
    // of the 2.0 asked for.
    EXPECT_TRUE(framesUntil([&] { return std::fabs(render.GetBackgroundPos(0, 1) - 2.0) < 0.5; }))
        << render.GetBackgroundPos(0, 1);

    auto* player = static_cast<mxAVPlayer*>(link->object);
    render.FwdBackground(0, 1);
    EXPECT_EQ(player->GetPlayRate(), 2.0f);
    // Toggling during fast forward does not pause: it brings the rate back from 2 to 1.
    render.TogglePlayPauseBackground(0, 1);
    EXPECT_EQ(player->GetPlayRate(), 1.0f);
    render.SetAudioLevel(0.5f);
    EXPECT_EQ(player->GetAudioLevel(), 0.5f);

    // A red video in the same zone replaces the blue one.
    triggerVideo(Clips::get().red);
    // The old pointer is compared, not followed; the blue player is on its way out.
    EXPECT_NE(link->object, player);
    EXPECT_TRUE(framesUntil([&] { return nearColour(centre(), Red); })) << std::hex << centre();
    render.ClearZone(1, 0);
    EXPECT_TRUE(framesUntil([&] { return nearColour(centre(), Black); })) << std::hex << centre();
}

// The background transport as the Output menu drives it: to End shows the
// movie's last frame (red) rather than holding the current one, and Fast
// Forward plays on at twice the pace of the plain play before it. The pace
// is the movie's advance against the sound output's own clock (the frames
// it has pulled), so a busy machine that draws slowly measures the same.
TEST_F(mxSBRenderVideo, ToEndShowsTheLastFrameAndFastForwardDoublesThePace)
{
    REQUIRE_CLIPS();
    // The pace below is measured by FramesPulled, which needs the concrete output class and not
    // just the facade's pointer.
    auto* output = dynamic_cast<mxAudioOutOSX*>(render.audioOut);
    ASSERT_NE(output, nullptr);
    triggerVideo(Clips::get().blueThenRed);
    EXPECT_TRUE(framesUntil([&] { return nearColour(centre(), Blue); }, 60000)) << std::hex << centre();
    const double duration = render.GetBackgroundDuration(0, 1);
    ASSERT_NEAR(duration, 4.0, 0.1);

    // Movie seconds per second of sound played, over 1.2 s of sound: frames
    // are drawn until the output has pulled that much.
    auto pace = [&] {
        // One frame first, so that the position is read after the seek and the play command have
        // been taken up.
        frames(1);
        const double from = render.GetBackgroundPos(0, 1);
        const long long start = output->FramesPulled();
        long long pulled = 0;
        const bool played = framesUntil(
            [&] {
                pulled = output->FramesPulled() - start;
                // 57600 frames are 1.2 s at 48000 a second. Plain play should cover about 1.2 s of
                // movie in that time, a pace of 1.0, and fast forward about 2.4 s, a pace of 2.0,
                // which still ends short of the 4 s clip's end.
                return pulled >= 57600;
            },
            120000);
        EXPECT_TRUE(played) << "the sound output pulled " << pulled << " frames";
        return (render.GetBackgroundPos(0, 1) - from) / (double(pulled) / 48000.0);
    };
    render.GotoStartBackground(0, 1);
    render.PlayBackground(0, 1);
    const double plain = pace();
    EXPECT_NEAR(plain, 1.0, 0.35);
    // Back to the start, so that both measurements cover the clip from the same place and the fast
    // one has room ahead of it.
    render.GotoStartBackground(0, 1);
    render.PlayBackground(0, 1);
    render.FwdBackground(0, 1);
    const double fast = pace();
    // Compared with the measured plain pace and not with a fixed 2.0, so what slows both runs
    // alike cancels out.
    EXPECT_GT(fast, 1.5 * plain) << "plain " << plain << ", fast forward " << fast << " movie seconds a second";
    EXPECT_LT(fast, 2.5 * plain) << "plain " << plain << ", fast forward " << fast << " movie seconds a second";

    // Paused first, so a change of colour can come only from the jumps and not from the movie
    // playing on into its red second.
    render.PauseBackground(0, 1);
    render.GotoStartBackground(0, 1);
    EXPECT_TRUE(framesUntil([&] { return nearColour(centre(), Blue); }, 60000)) << std::hex << centre();
    render.GotoEndBackground(0, 1);
    EXPECT_TRUE(framesUntil([&] { return nearColour(centre(), Red); }, 60000)) << std::hex << centre();
    // Within 0.2 s of the end, about 3.8 s or later, which is well inside the red part that starts
    // at 3.0 s.
    EXPECT_GT(render.GetBackgroundPos(0, 1), duration - 0.2);
    render.ClearZone(1, 0);
}

TEST_F(mxSBRenderVideo, PrerollIsHandedOverForTheSameFileOnly)
{
    REQUIRE_CLIPS();
    // The preroll takes over the name and the properties, as a trigger does. The player it opens
    // is held by the facade until the next background video trigger claims or releases it.
    render.PrerollBackgroundVideo(mallocString(Clips::get().blue.c_str()), 0, 0, fullSurface(0, W, H), 0);
    mxAVPlayer* prerolled = render.PrerolledPlayer();
    ASSERT_NE(prerolled, nullptr);
    triggerVideo(Clips::get().blue);
    EXPECT_EQ(render.PrerolledPlayer(), nullptr);
    // The same pointer: the prerolled player itself moved into the zone, and no second one was
    // opened for the file.
    EXPECT_EQ(render.ZoneLink(1, 0)->object, prerolled);

    // A preroll of blue followed by a trigger of red releases the blue player.
    render.PrerollBackgroundVideo(mallocString(Clips::get().blue.c_str()), 0, 0, fullSurface(0, W, H), 0);
    mxAVPlayer* unused = render.PrerolledPlayer();
    ASSERT_NE(unused, nullptr);
    triggerVideo(Clips::get().red);
    EXPECT_EQ(render.PrerolledPlayer(), nullptr);
    // The address is all that is used of the released player; the file name below proves which
    // clip took the zone.
    EXPECT_NE(render.ZoneLink(1, 0)->object, unused);
    EXPECT_STREQ(static_cast<mxAVPlayer*>(render.ZoneLink(1, 0)->object)->GetFilename(), Clips::get().red.c_str());
    EXPECT_TRUE(framesUntil([&] { return nearColour(centre(), Red); })) << std::hex << centre();

    // A preroll left when the facade goes is deleted with it.
    render.PrerollBackgroundVideo(mallocString(Clips::get().red.c_str()), 0, 0, fullSurface(0, W, H), 0);
    EXPECT_NE(render.PrerolledPlayer(), nullptr);
}

TEST_F(mxSBRenderVideo, MediaFileOpenFillsItsRecordAndSnapshotsTheVideo)
{
    REQUIRE_CLIPS();
    _mediaData data{};
    // Seeds the record with old text, so the empty artist expected below proves that opening a
    // file clears what the record held.
    std::strcpy(data.artist, "left over");
    EXPECT_EQ(render.MediaFileOpen(nullptr, &data, nullptr), -1);
    EXPECT_EQ(render.MediaFileObject(), nullptr);
    // Any non-zero result will do for a missing file; what matters is that no half-opened object
    // stays behind.
    EXPECT_NE(render.MediaFileOpen((Clips::get().blue + ".missing").c_str(), &data, nullptr), 0);
    EXPECT_EQ(render.MediaFileObject(), nullptr);

    ASSERT_EQ(render.MediaFileOpen(Clips::get().blue.c_str(), &data, nullptr), 0);
    ASSERT_NE(render.MediaFileObject(), nullptr);
    EXPECT_EQ(data.width, 160);
    EXPECT_EQ(data.height, 90);
    EXPECT_NEAR(data.fps, 30.0f, 0.1f);
    EXPECT_NEAR(data.duration, 4.0f, 0.1f);
    EXPECT_STREQ(data.artist, "");
    EXPECT_STREQ(data.title, "");
    EXPECT_NE(data.codec[0], 0);

    std::vector<unsigned char> buffer(160 * 90 * 4, 0);
    {
        // The drawing thread is needed for the snapshot, as with the still image, and gives the
        // context back at the end of the block.
        DisplayLink link(render, *target);
        EXPECT_EQ(render.MediaFileSnapshot(1.0, buffer.data(), 100, 90), -2);
        ASSERT_EQ(render.MediaFileSnapshot(1.0, buffer.data(), 160, 90), 0);
    }
    // The pixel at row 45, column 80: (45 * 160 + 80) * 4 = 29120. The bounds are loose because
    // the colour has been through YUV and lossy coding.
    const size_t middle = (45 * 160 + 80) * 4;
    EXPECT_LT(buffer[middle], 40);      // red
    EXPECT_LT(buffer[middle + 1], 40);  // green
    EXPECT_GT(buffer[middle + 2], 200); // blue
    render.MediaFileClose();
    EXPECT_EQ(render.MediaFileSnapshot(1.0, buffer.data(), 160, 90), -1);
}

TEST_F(mxSBRenderVideo, CueInspectorVideoAnswersItsTransport)
{
    REQUIRE_CLIPS();
    mxBaseOutput view;
    view.AddMode(640, 360, 60);
    ASSERT_EQ(render.CreateCI(appContext(), MXAPI_ENGINE_DIR, 640, 360, &view), 0);
    _backgroundProps props{};
    props.width = 480;
    props.height = 270;
    props.scaleBehavior = 3;
    props.alignment = 4;
    props.playbackBehavior = 1;
    // The path is borrowed and props is on the stack: the inspector takes nothing over, unlike the
    // background trigger.
    render.TriggerCIVideo(Clips::get().red.c_str(), 480, 270, &props, nullptr, 1.0f, 1.0f);
    ASSERT_NE(render.CueInspectorObject(), nullptr);
    // The inspector plays through an audio output of its own, so a cue can be heard apart from the
    // programme.
    EXPECT_EQ(render.CueInspectorObject()->audioOut, render.CueInspectorAudioOut());
    EXPECT_NEAR(render.GetBackgroundDurationCI(), 4.0, 0.1);
    EXPECT_EQ(render.GetFieldModeCI(), 1); // progressive

    RenderTarget ciView(320, 180);
    render.PlayBackgroundCI();
    bool shown = false;
    // Draws until red is seen, at most 200 times with 10 ms between, so for at least 2 s before
    // giving up. The clip is red all the way through, so it does not matter which frame is caught.
    for (int i = 0; i < 200 && !shown; ++i) {
        ciView.bind();
        render.RenderCI(320, 180);
        shown = nearColour(ciView.at(160, 90), Red);
        mxTimer::Sleep(10);
    }
    EXPECT_TRUE(shown) << std::hex << ciView.at(160, 90);
    // Two channels beside a 320 wide view: meters int(38.9) / 8 * 2 = 8 wide at the right.
    const uint32_t meter = ciView.at(316, 90);
    // With meters 8 wide the picture ends at x = 312: 316 lies in the meters and 306 still in the
    // picture. The wide tolerance of 60 demands that the meter be clearly something other than
    // red.
    EXPECT_FALSE(nearColour(meter, Red, 60)) << std::hex << meter;
    EXPECT_TRUE(nearColour(ciView.at(306, 90), Red)) << std::hex << ciView.at(306, 90);
    render.SetPlayRateCI(2.0f);
    EXPECT_EQ(static_cast<mxAVPlayer*>(render.CueInspectorObject())->GetPlayRate(), 2.0f);
    render.ClearCI();
    MessageCapture log;
    render.FwdBackgroundCI();
    EXPECT_TRUE(log.contains("FwdBackgroundCI - CI not active or CI not a video"));
}

TEST_F(mxSBRenderVideo, SlideVideoIsShownWithItsSlide)
{
    REQUIRE_CLIPS();
    // These serve by address, as the keys of the slide and its element; their values are not read
    // here. The layer number 2 is what the three slide calls have in common.
    int slideId = 0, elementId = 0;
    ASSERT_NE(render.CreateSlide(&slideId, 2, nullptr, W, H, 0), nullptr);
    transition_params in = {-1, 0, 0, 0, 0}, out = cutTransition();
    render.AddSlideVideo(&elementId, 2, mallocString(Clips::get().blue.c_str()), 0, 0, W, H, 0, &in, &out, 3, 4, 0,
                         1.0f, 0, 0, 1, 1, 0, 0, 0, 1, 1.0f, 1.0f, 0);
    float colour[4] = {1, 1, 1, 1};
    render.TriggerSlide(2, colour, &out);
    EXPECT_TRUE(framesUntil([&] { return nearColour(centre(), Blue); })) << std::hex << centre();
}

// A slide holding a playing video and a translucent picture over it, on
// the black clear, is drawn straight onto the frame; the frame equals the
// one drawn with the slide flattened (the clip is one colour, so any two of
// its frames are the same).
TEST_F(mxSBRenderVideo, SlideVideoDrawnOntoTheFrameEqualsItsFlattening)
{
    REQUIRE_CLIPS();
    float black[4] = {0, 0, 0, 1};
    // Black behind the slide, the same as the compositor's clear colour, which the direct drawing
    // and the flattened one are both compared on.
    render.SetSlideColor(black);
    int slideId = 0, videoId = 0, pictureId = 0;
    ASSERT_NE(render.CreateSlide(&slideId, 2, nullptr, W, H, 0), nullptr);
    transition_params in = {-1, 0, 0, 0, 0}, out = cutTransition();
    render.AddSlideVideo(&videoId, 2, mallocString(Clips::get().blue.c_str()), 0, 0, W, H, 0, &in, &out, 3, 4, 0,
                         1.0f, 0, 0, 1, 1, 0, 0, 0, 1, 1.0f, 1.0f, 0);
    mxTexObjLink* link = render.CreateSlideTexture(&pictureId, 2, nullptr, 40, 30, 120, 80, 0, &in, &out, 0, 0, 0,
                                                   1.0f);
    ASSERT_NE(link, nullptr);
    int tw = 0, th = 0;
    auto* p = static_cast<unsigned char*>(render.LockBuffer(link, &tw, &th));
    ASSERT_NE(p, nullptr);
    // The size comes from LockBuffer and not from the 120 x 80 asked for, so the whole buffer is
    // filled. The bytes are in BGRA order, and the buffer must be unlocked before the slide is
    // triggered.
    for (int i = 0; i < tw * th; ++i) {
        p[4 * i] = 0;
        p[4 * i + 1] = 0;
        p[4 * i + 2] = 100; // red at alpha 100, premultiplied
        p[4 * i + 3] = 100;
    }
    render.UnlockBuffer(link);
    float colour[4] = {1, 1, 1, 1};
    render.TriggerSlide(2, colour, &out);
    ASSERT_TRUE(framesUntil([&] { return nearColour(centre(), Blue); })) << std::hex << centre();
    auto* slide = dynamic_cast<mxTexObjGroup*>(render.MainRenderer()->LayerObject(2, 0));
    ASSERT_NE(slide, nullptr);
    auto picture = [&] {
        // The rows come bottom first, as glReadPixels gives them; that does no harm, since two
        // pictures read the same way are compared.
        std::vector<unsigned char> pixels(size_t(W) * H * 4);
        target->bind();
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    for (int i = 0; i < 3; ++i) {
        // directCount goes up by one for a frame drawn straight. The flattened frame must leave it
        // alone, so it is checked again after that one with the same expected value.
        const int direct = slide->directCount;
        frames(1);
        EXPECT_EQ(slide->directCount, direct + 1);
        const std::vector<unsigned char> straight = picture();
        // A static flag that affects every group in the process, so it is put back right after the
        // one frame that needs it.
        mxTexObjGroup::fullRedraw = true;
        frames(1);
        mxTexObjGroup::fullRedraw = false;
        const std::vector<unsigned char> flattened = picture();
        EXPECT_EQ(slide->directCount, direct + 1);
        EXPECT_TRUE(straight == flattened) << i;
        // (100, 70) lies inside the picture at 40, 30 sized 120 x 80. Premultiplied red 100 is
        // 0x64, and blue shows through as 255 * (255 - 100) / 255 = 155, which is 0x9B.
        EXPECT_TRUE(nearColour(target->at(100, 70), 0x64009BFF)) << std::hex << target->at(100, 70);
    }
}

TEST(mxSBRenderPreview, PreviewSizeFollowsTheSurface)
{
    // The rows fit half the surface's width but no less than 480, with the height following the
    // shape: 1920 gives 960; 640 would give 320, so it becomes 480, and the height 480 * 480 / 640
    // = 360.
    struct Row {
        int w, h, pw, ph;
    } rows[] = {{1920, 1080, 960, 540}, {640, 480, 480, 360}, {960, 540, 480, 270}, {320, 180, 480, 270}};
    for (const Row& row : rows) {
        int pw = 0, ph = 0;
        mxTexObjRenderer::PreviewSize(row.w, row.h, &pw, &ph);
        EXPECT_EQ(pw, row.pw) << row.w;
        EXPECT_EQ(ph, row.ph) << row.w;
    }
}

TEST_F(mxSBRenderFrames, PreviewShowsTheProgramCentredInItsView)
{
    transition_params cut = cutTransition();
    render.TriggerBackgroundStill(1, mallocPixels(W, H, 0, 0, 255), W, H, 32, fullSurface(0, W, H), &cut, nullptr);
    frames(5);
    // Half of the 320 wide surface would be 160, so the lower limit of 480 applies.
    EXPECT_EQ(render.MainRenderer()->previewWidth, 480);

    // A view wider than the picture: bars left and right.
    RenderTarget view(400, 100);
    view.bind();
    glViewport(0, 0, 400, 100);
    // Red occurs nowhere in the programme, so any red left in the view is a place the preview did
    // not draw on.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    render.RenderPreview(0, 400, 100);
    // 16:9 at 100 high is 177 wide, from x = 111.
    EXPECT_TRUE(nearColour(view.at(200, 50), Blue)) << std::hex << view.at(200, 50);
    // The picture covers x from 111 to 287. 120 and 200 lie inside it; 100 and 300 lie in the bars
    // on either side and keep the clear colour.
    EXPECT_TRUE(nearColour(view.at(120, 50), Blue)) << std::hex << view.at(120, 50);
    EXPECT_TRUE(nearColour(view.at(100, 50), Red)) << std::hex << view.at(100, 50);
    EXPECT_TRUE(nearColour(view.at(300, 50), Red)) << std::hex << view.at(300, 50);
    render.RemovePreview(0);
    render.RenderPreview(0, 400, 100);
    EXPECT_TRUE(nearColour(view.at(200, 50), Blue)) << std::hex << view.at(200, 50);
}

TEST(mxAudioMeter, BarsStopAtTheLevelInTheirZones)
{
    // Device units: the meter from -1 to 1 over the full height.
    EXPECT_NEAR(mxAudioMeter::BarTop(-1, 2, 0.0), 1.0, 1e-6);
    // A silent channel keeps a sliver of bar, less than 1/18 above the bottom. The check below
    // shows that the top falls on a whole multiple of 1/18, so bars move in steps.
    const float silent = mxAudioMeter::BarTop(-1, 2, -100.0);
    EXPECT_LT(std::fabs(silent - -1.0f), 1.0f / 18.0f);
    EXPECT_FLOAT_EQ(silent * 18.0f, std::trunc(silent * 18.0f));

    // A bar is counted in each colour zone it reaches, and green counts even for silence. In the
    // mixed row 0 reaches all three zones, -15 stops in yellow and -50 stays green, which makes 3,
    // 2 and 1.
    struct Row {
        const char* name;
        double levels[3];
        int green, yellow, red;
    } rows[] = {
        {"silence", {-100, -100, -100}, 3, 0, 0},
        {"full scale", {0, -100, -100}, 3, 1, 1},
        {"between yellow and red", {-15, -100, -100}, 3, 1, 0},
        {"mixed", {0, -15, -50}, 3, 2, 1},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        appContext();
        mxAudioMeter meter(3, nullptr, 0); // no programs: computes and uploads its bars only
        meter.Draw(0, 0, 30, 100, 30, 100, row.levels);
        EXPECT_EQ(meter.BarCount(0), row.green);
        EXPECT_EQ(meter.BarCount(1), row.yellow);
        EXPECT_EQ(meter.BarCount(2), row.red);
    }
}

TEST(mxSBRenderPreview, MeterWidthFollowsThePictureAndChannels)
{
    // 400 wide at 2 channels: unit int(48.5) / 8 = 6, meters 12 wide.
    EXPECT_EQ(mxTexObjRenderer::MeterWidth(400, 2), 12);
    // At 6 a channel twelve meters would need 72; the 48 expected here leaves 4 for each.
    EXPECT_EQ(mxTexObjRenderer::MeterWidth(400, 12), 48);
}

TEST_F(mxSBRenderFrames, PreviewMetersStandBesideThePicture)
{
    // A facade of its own, because the fixture's has no audio outputs. CreateAudio comes before
    // Create, and the fixture's display and view are used again.
    mxSBRender withAudio;
    withAudio.CreateAudio("default", "default", 2, 0);
    withAudio.SetOutputsBegin(1);
    withAudio.SetOutput(0, &display, 0, 0, 0, W, H, 0, 0);
    withAudio.SetOutputsEnd();
    createReady(withAudio, W, H);
    withAudio.MainRenderer()->audioMeterStyle = 1;
    for (int i = 0; i < 4; ++i) {
        target->bind();
        withAudio.Render(0, 1);
    }
    // 300 wide less 8 for the meters leaves 292, and at 16:9 that is 164 high. Centred, the
    // picture runs from about y = 68 to 232, so y = 150 is within it and y = 20 is above.
    RenderTarget view(300, 300);
    view.bind();
    glViewport(0, 0, 300, 300);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    withAudio.RenderPreview(0, 300, 300);
    // The picture is 292 wide (8 for the meters), centred in height.
    EXPECT_TRUE(nearColour(view.at(146, 150), Black)) << std::hex << view.at(146, 150);
    const uint32_t meter = view.at(297, 150);
    // The view was cleared to full red, so a red channel below 128 proves that the meter was drawn
    // over this point.
    EXPECT_LT(int(meter >> 24), 128) << std::hex << meter;
    EXPECT_TRUE(nearColour(view.at(297, 20), Red)) << std::hex << view.at(297, 20); // above the box
}

TEST_F(mxSBRenderFrames, CloseButtonIsAWhiteDiscWithAGreyCross)
{
    frames(1);
    RenderTarget view(100, 100);
    view.bind();
    glViewport(0, 0, 100, 100);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    render.DrawCloseButton(0, 0, 100, 100);
    const uint32_t grey = 0x3B3B3BFF, white = 0xFFFFFFFF;
    EXPECT_TRUE(nearColour(view.at(50, 50), grey, 6)) << std::hex << view.at(50, 50);
    // (50, 20) and (20, 50) lie between the arms of the cross, which run along the diagonals
    // through the centre and (75, 25). (2, 2) is about 68 from the centre, outside the disc of
    // radius 50, and keeps the clear colour.
    EXPECT_TRUE(nearColour(view.at(50, 20), white, 6)) << std::hex << view.at(50, 20);
    EXPECT_TRUE(nearColour(view.at(20, 50), white, 6)) << std::hex << view.at(20, 50);
    EXPECT_TRUE(nearColour(view.at(2, 2), Black, 6)) << std::hex << view.at(2, 2);
    EXPECT_TRUE(nearColour(view.at(75, 25), grey, 6)) << std::hex << view.at(75, 25); // on a bar

    // Each vertex has seven floats, the first two being its position. The rim is 32 triangles of
    // three, so the last vertex is number 3 * 31 + 2 = 95 and starts at float 665.
    float vertices[mxTexObjRenderer::ButtonVertices * 7];
    mxTexObjRenderer::FillButton(vertices);
    // The rim comes back to its start after 32 turns.
    EXPECT_NEAR(vertices[(3 * 31 + 2) * 7], 1.0f, 1e-5f);
    EXPECT_NEAR(vertices[(3 * 31 + 2) * 7 + 1], 0.0f, 1e-5f);
}

TEST_F(mxSBRenderFrames, BackgroundVideoTakesItsRecordEvenWhenTheFileCannotOpen)
{
    // A file that cannot be opened still becomes the zone's object.
    transition_params dissolve = {0, 0, 0.5f, 0, 0};
    _backgroundProps* props = fullSurface(3, W, H);
    // Asks for a fade at the end, which must win over the transition passed with the cue: the out
    // duration expected below is 0.76 and not the dissolve's 0.5.
    props->fadeOutAtEnd = 1;
    props->playRate = 1.5f;
    render.TriggerBackgroundVideo(1, mallocString("/nonexistent/clip.mov"), 0, 0, props, &dissolve, nullptr, 1.0f,
                                  0.8f, 0, 0, 0);
    mxTexObjLink* link = render.ZoneLink(1, 3);
    ASSERT_NE(link->object, nullptr);
    EXPECT_EQ(link->objectKind, 1);
    auto* player = static_cast<mxAVPlayer*>(link->object);
    EXPECT_EQ(player->inTransition.transitionDuration, 0.5f);
    EXPECT_EQ(player->outTransition.transitionType, 0); // fade out at the end replaces the cue's
    EXPECT_EQ(player->outTransition.transitionDuration, 0.76f);
    EXPECT_EQ(player->GetPlayRate(), 1.5f);
    EXPECT_EQ(player->audioOut, render.audioOut);
    // The player exists but its file did not open, so its duration is 0, the same answer an empty
    // zone gives.
    EXPECT_EQ(render.GetBackgroundDuration(3, 1), 0);
    EXPECT_EQ(render.GetBackgroundDuration(3, 2), 0); // another layer's zone is empty

    // Zone 32 is refused and its records freed; nothing changes in zone 3.
    render.TriggerBackgroundVideo(1, mallocString("/nonexistent/clip.mov"), 0, 0, fullSurface(32, W, H), &dissolve,
                                  nullptr, 1, 1, 0, 0, 0);
    EXPECT_EQ(link->object, player);
}

TEST_F(mxSBRenderFrames, FieldModeOfTheCueInspectorVideo)
{
    mxBaseOutput view;
    view.AddMode(640, 360, 60);
    ASSERT_EQ(render.CreateCI(appContext(), MXAPI_ENGINE_DIR, 640, 360, &view), 0);
    _backgroundProps props{};
    props.width = 480;
    props.height = 270;
    render.TriggerCIVideo("/nonexistent/clip.mov", 480, 270, &props, nullptr, 1, 1);
    mxTexObj* player = render.CueInspectorObject();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->objectKind, 1);
    // Paired by index with modes below: 0 reports 1 (progressive), 1 and 3 report 2, 2 and 4
    // report 3, and a value outside these, as 7, reports 0.
    const int expected[] = {1, 2, 3, 2, 3, 0};
    const int modes[] = {0, 1, 2, 3, 4, 7};
    for (int i = 0; i < 6; ++i) {
        player->fieldMode = modes[i];
        EXPECT_EQ(render.GetFieldModeCI(), expected[i]) << modes[i];
    }
}

// The background triggers take the effect list over with its items, as
// the render bridge builds it (the objects keep clones); refused ones too.
// Under the sanitizer build a leak or double free here fails the run.
TEST_F(mxSBRenderFrames, BackgroundTriggersTakeTheirEffectListWithItsItems)
{
    const auto takenList = [this] {
        auto* list = static_cast<_fxEffectListType*>(std::calloc(1, sizeof(_fxEffectListType)));
        list->items = static_cast<_fxEffect**>(std::calloc(1, sizeof(_fxEffect*)));
        // count is still 0 from calloc, so the effect goes into items[0] and count becomes 1.
        // GetFX returns an effect that its caller owns, so it can be given away with the list.
        list->items[list->count++] = render.GetFX("9E41D2F0-3B6A-4E5D-8A77-6C1B2F9D0A24");
        return list;
    };
    transition_params cut = cutTransition();
    frames(1);
    render.TriggerBackgroundStill(1, mallocPixels(16, 9, 0, 0, 255), 16, 9, 32, fullSurface(0, W, H), &cut,
                                  takenList());
    mxTexObjLink* link = render.ZoneLink(1, 0);
    ASSERT_NE(link->object, nullptr);
    EXPECT_EQ(link->object->effectCount, 1);
    frames(2);
    render.TriggerBackgroundStill(1, mallocPixels(16, 9, 0, 0, 255), 16, 9, 32, fullSurface(32, W, H), &cut,
                                  takenList()); // no such zone
    // The file is missing, but the player still takes the zone over from the still and brings its
    // own single effect, as the count below shows.
    render.TriggerBackgroundVideo(1, mallocString("missing.mov"), 0, 0, fullSurface(0, W, H), &cut, takenList(), 1, 1,
                                  0, 0, 0);
    ASSERT_NE(link->object, nullptr);
    EXPECT_EQ(link->object->effectCount, 1);
    render.ClearZone(1, 0);
    frames(4);
}

TEST_F(mxSBRenderFrames, CueInspectorEffectsAndSnapshot)
{
    mxBaseOutput view;
    view.AddMode(640, 360, 60);
    ASSERT_EQ(render.CreateCI(appContext(), MXAPI_ENGINE_DIR, 640, 360, &view), 0);
    mxTexObjRenderer* ci = render.CueInspectorRenderer();
    // The cue inspector uses the main compositor's effect table.
    EXPECT_EQ(ci->effects, render.MainRenderer()->effects);
    EXPECT_EQ(ci->numEffects, render.MainRenderer()->numEffects);

    _fxEffect* blur = render.GetFX("9E41D2F0-3B6A-4E5D-8A77-6C1B2F9D0A24");
    ASSERT_NE(blur, nullptr);
    render.AddFX(blur); // no object yet: nothing
    _backgroundProps props{};
    props.width = 480;
    props.height = 270;
    props.scaleBehavior = 3;
    void* pixels = mallocPixels(480, 270, 0, 255, 0);
    // A list on the stack that points at one effect. The inspector takes copies, so blur stays the
    // test's and is freed at the end.
    _fxEffectListType list{1, &blur};
    render.TriggerCIStill(pixels, 480, 270, 32, &props, &list); // the list stays the caller's
    std::free(pixels);
    mxTexObj* still = render.CueInspectorObject();
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->effectCount, 1);
    // The same effect may be added twice, which makes two entries; each RemoveFX takes one of them
    // off.
    render.AddFX(blur);
    EXPECT_EQ(still->effectCount, 2);
    render.RemoveFX(blur);
    render.RemoveFX(blur);
    EXPECT_EQ(still->effectCount, 0);

    // The snapshot is taken over the next frames the view draws.
    RenderTarget ciView(320, 180);
    // Enough frames for the dissolve to end, since the snapshot is compared with exact byte
    // values.
    for (int i = 0; i < 20; ++i) {
        ciView.bind();
        render.RenderCI(320, 180);
    }
    mxGLContextObj context = appContext();
    // The same hand-over as in DisplayLink, but drawing the inspector's view: this thread gives
    // the context up, waits in GetSnapshotCI while the other draws, then stops it and takes the
    // context back.
    mxGLSetCurrentContext(nullptr);
    std::atomic<bool> stop{false};
    std::thread link([&] {
        mxGLSetCurrentContext(context);
        while (!stop) {
            ciView.bind();
            render.RenderCI(320, 180);
            mxTimer::Sleep(8);
        }
        glFinish();
        mxGLSetCurrentContext(nullptr);
    });
    int w = 0, h = 0;
    auto* snapshot = static_cast<unsigned char*>(render.GetSnapshotCI(&w, &h));
    stop = true;
    link.join();
    appContext();
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 270);
    // The middle pixel, row 135 and column 240. Byte 1 is green in RGBA and in BGRA order alike,
    // and byte 0 is 0 in both, so the check does not depend on the order.
    EXPECT_EQ(snapshot[(135 * 480 + 240) * 4 + 1], 255); // green
    EXPECT_EQ(snapshot[(135 * 480 + 240) * 4 + 0], 0);

    render.ClearCI();
    EXPECT_EQ(render.GetSnapshotCI(&w, &h), nullptr);
    // The effect from GetFX is the caller's to release. modes is reached through blur, so blur
    // itself has to go last.
    mxFXFree(blur);
    std::free(blur->modes);
    std::free(blur);
}

TEST_F(mxSBRenderVideo, InPointStartsTheVideoThereAndRangeEndsAtTheFile)
{
    REQUIRE_CLIPS();
    // In point 1.5 and no automatic start, so the player waits at 1.5 and the position can be
    // checked within 0.2 s.
    triggerVideo(Clips::get().blue, 0, 1.5, 0);
    auto* player = static_cast<mxAVPlayer*>(render.ZoneLink(1, 0)->object);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetInPoint(), 1.5);
    EXPECT_NEAR(player->GetOutPoint(), 4.0, 0.1); // out point 0: the file's end
    EXPECT_TRUE(framesUntil([&] { return std::fabs(render.GetBackgroundPos(0, 1) - 1.5) < 0.2; }))
        << render.GetBackgroundPos(0, 1);
    // To start means the beginning of the file and not the in point: the position has to fall
    // below 0.2, not return to 1.5.
    render.GotoStartBackground(0, 1);
    EXPECT_TRUE(framesUntil([&] { return render.GetBackgroundPos(0, 1) < 0.2; })) << render.GetBackgroundPos(0, 1);
}
