#include "mxGLContext.h"
#include "mxSBRender.h"
#include "mxTestSupport.h"
#include "mxTexObjRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {
mxGLContextObj appContext()
{
    static mxGLContextObj root = [] {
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
    int corners[24] = {0, 0, w, 0, 0, h, w, h};
    ASSERT_EQ(render.Create(appContext(), MXAPI_ENGINE_DIR, 1, w, h, black, 0, 0, &head, &blend, 0, corners), 0);
    render.Render(0, 1);
    ASSERT_EQ(render.IsReady(), 1);
}

char* mallocString(const char* text)
{
    char* s = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(s, text);
    return s;
}

_backgroundProps* mallocProps(int zone, int w, int h)
{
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
        {"UpdateFX fx=NULL", [](mxSBRender& r) { r.UpdateFX(nullptr); }},
        {"GetInputDevice invalid param",
         [](mxSBRender& r) {
             int kind = 0;
             EXPECT_EQ(r.GetInputDevice("cam", "mic", -1, &kind), nullptr);
         }},
        {"GetInputDevice invalid param",
         [](mxSBRender& r) { EXPECT_EQ(r.GetInputDevice("cam", "mic", 0, nullptr), nullptr); }},
        {"AddSlideVideo invalid param",
         [](mxSBRender& r) {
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
    createReady(render);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        MessageCapture log;
        row.call(render);
        EXPECT_TRUE(log.contains(row.message));
    }
}

TEST(mxSBRenderMedia, AudioDelayIsClampedToItsRange)
{
    struct Row {
        double given, applied;
        bool logged;
    } rows[] = {{-1, 0, true}, {1501, 0, true}, {1500, 1500, false}, {0, 0, false}, {250.5, 250.5, false}};
    mxSBRender render;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.given);
        MessageCapture log;
        render.SetAudioDelay(row.given);
        EXPECT_EQ(render.MainRenderer()->audioDelay, row.applied);
        EXPECT_EQ(log.contains("SetAudioDelay - invalid param"), row.logged);
    }
}

TEST(mxSBRenderMedia, RecorderIsNotAvailable)
{
    MessageCapture log;
    mxSBRender render;
    EXPECT_EQ(render.RecorderHasH264HardwareEncoder(), 0);
    EXPECT_EQ(render.CreateRecorder("out.mov", 1, 1920, 1080, 60), -1);
    EXPECT_TRUE(log.contains("CreateRecorder: recording is not available"));
    EXPECT_FALSE(log.contains("CreateRecorder invalid param"));
    render.StartRecording();
    render.StopRecording();
}

TEST(mxSBRenderMedia, BackgroundTriggersFreeWhatTheyTakeOverWhenRefused)
{
    // Under the sanitizer build a leak or double free here fails the run.
    mxSBRender notReady;
    transition_params t{};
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
    render.TriggerBackgroundStill(1, std::malloc(16), 2, 2, 32, mallocProps(32, 10, 10), &t, nullptr);
    render.TriggerBackgroundStill(5, std::malloc(16), 2, 2, 32, mallocProps(0, 10, 10), &t, nullptr);
    render.TriggerBackgroundVideo(1, mallocString("a.mov"), 0, 0, mallocProps(32, 10, 10), &t,
                                  static_cast<_fxEffectListType*>(std::calloc(1, sizeof(_fxEffectListType))), 1, 1,
                                  0, 0, 0);
    EXPECT_EQ(log.count(), 0u); // refused silently
    EXPECT_EQ(render.MainRenderer()->LayerCount(1), 0);
}
