#include "TSTestPaths.h"
#include "mxBaseOutput.h"
#include "mxDisplayList.h"
#include "mxFakeNDI.h"
#include "mxFakePlayout.h"
#include "mxGLTestSupport.h"
#include "mxNDIOutput.h"
#include "mxNDIRuntime.h"
#include "mxOutputFinder.h"
#include "mxRenderTarget.h"
#include "mxSBRender.h"
#include "mxTestSupport.h"
#include "mxTexObjLink.h"
#include "mxTexObjRenderer.h"
#include "mxTimer.h"
#include "mxTiv6Render.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
transition_params cut()
{
    return {4095, 0, 0.0f, 0, 0};
}

transition_params shownWithSlide()
{
    return {-1, 0, 0.0f, 0, 0};
}

// 8-bit video-range BT.709 4:2:2 to RGB.
void decode709(int y, int cb, int cr, int* r, int* g, int* b)
{
    const double Y = 1.164 * (y - 16), U = cb - 128.0, V = cr - 128.0;
    auto clamp = [](double v) { return v < 0 ? 0 : v > 255 ? 255 : int(v + 0.5); };
    *r = clamp(Y + 1.793 * V);
    *g = clamp(Y - 0.213 * U - 0.533 * V);
    *b = clamp(Y + 2.112 * U);
}

bool eventually(const std::function<bool()>& test, int ms)
{
    for (int waited = 0; waited < ms; waited += 10) {
        if (test())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return test();
}
} // namespace

// The main compositor with a display output and a DeckLink or NDI output,
// rendering on its own thread.
class mxOutputRender : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        mxFakePlayoutReset();
        mxSetDisplayList(nullptr, 0);
        unsetenv("NDI_RUNTIME_DIR_V5");
        mxNDIResetRuntime();
    }
    void TearDown() override
    {
        render.reset();
        finder.reset();
        mxFakePlayoutReset();
        GLTest::TearDown();
    }

    // Output 1 is device `device` of the finder in mode `mode`.
    template <typename Facade = mxSBRender>
    void start(int w, int h, int device, int mode, int keyType, bool audio = false, bool transparentSlide = false)
    {
        finder = std::make_unique<mxOutputFinder>();
        finder->FindDevices();
        display.type = 1;
        display.AddMode(w, h, 60);
        auto* facade = new Facade;
        render.reset(facade);
        if (audio)
            facade->CreateAudio(nullptr, nullptr, 2, 0);
        float black[4] = {0, 0, 0, 1};
        mxCornerPinning corners = {0, 0, w, 0, 0, h, w, h};
        facade->SetOutputsBegin(2);
        render->SetOutput(0, &display, 0, 0, 0, w, h, 0, 0);
        mxBaseOutput* out = finder->GetDevice(device);
        ASSERT_NE(out, nullptr);
        if constexpr (std::is_same_v<Facade, mxSBRender>)
            facade->SetOutput(1, out, mode, 0, 0, w, h, keyType, 255.0f);
        else
            facade->SetOutput(1, out, mode, 0, 0, w, h, keyType, 255.0f, audio ? 1 : 0);
        facade->SetOutputsEnd();
        ASSERT_EQ(facade->Create(root, MXAPI_ENGINE_DIR, 1, w, h, black, 0, 0, &head, &blend, 0, &corners), 0);
        ASSERT_EQ(facade->IsReady(), 1);
        float slide[4] = {0, 0, 0, transparentSlide ? 0.0f : 1.0f};
        facade->SetSlideColor(slide);
        if (transparentSlide)
            facade->SetScreenColor(slide);
    }

    // One opaque red texture over the top-left quarter... or the whole slide.
    void showRed(int x, int y, int w, int h)
    {
        render->CreateSlide(&slideId, 2, nullptr, surfaceW(), surfaceH(), 0);
        transition_params in = shownWithSlide(), out = cut();
        mxTexObjLink* link = render->CreateSlideTexture(&element, 2, nullptr, x, y, w, h, 0, &in, &out, 0, 0, 0, 1);
        ASSERT_NE(link, nullptr);
        int tw = 0, th = 0;
        auto* p = static_cast<unsigned char*>(render->LockBuffer(link, &tw, &th));
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < tw * th; ++i) {
            p[4 * i] = 0;
            p[4 * i + 1] = 0;
            p[4 * i + 2] = 255;
            p[4 * i + 3] = 255;
        }
        render->UnlockBuffer(link);
        float colour[4] = {1, 1, 1, 1};
        transition_params t = cut();
        render->TriggerSlide(2, colour, &t);
    }
    int surfaceW() const { return render->width; }
    int surfaceH() const { return render->height; }
    mxTexObjRenderer* compositor() { return render->MainRenderer(); }

    std::unique_ptr<mxOutputFinder> finder;
    std::unique_ptr<mxSBRender> render;
    mxBaseOutput display;
    _multiHeadProps head{};
    _edgeBlendProps blend{};
    int slideId = 0, element = 0;
};

TEST_F(mxOutputRender, SlideReachesTheDeckLinkOutputAsYUV)
{
    auto record = mxFakePlayoutAdd({"DeckLink Duo (1)", mxFakePlayoutModes(), true, S_OK});
    start(1920, 1080, 0, 2, 0); // 1080p29.97
    EXPECT_EQ(compositor()->renderOnThread, 1);
    EXPECT_EQ(compositor()->doubleRate, 1);
    EXPECT_NEAR(compositor()->frameRate, 59.94, 0.01);
    // Prerolled with four black frames before playback started.
    ASSERT_TRUE(eventually([&] { std::lock_guard<std::mutex> h(record->lock); return record->starts == 1; }, 10000));
    {
        std::lock_guard<std::mutex> hold(record->lock);
        ASSERT_EQ(record->scheduledAtStart.size(), 4u);
        for (const auto& frame : record->scheduledAtStart) {
            ASSERT_EQ(frame.size(), size_t(1920 * 1080 * 2));
            EXPECT_EQ(frame[0], 0x80);
            EXPECT_EQ(frame[1], 0x00);
            EXPECT_EQ(frame[frame.size() - 2], 0x80);
            EXPECT_EQ(frame[frame.size() - 1], 0x00);
        }
    }
    showRed(0, 0, 1920, 1080);
    auto centreIsRed = [&] {
        std::lock_guard<std::mutex> hold(record->lock);
        if (record->lastPlayed.size() != size_t(1920 * 1080 * 2))
            return false;
        const size_t at = (size_t(540) * 1920 + 960) * 2;
        int r = 0, g = 0, b = 0;
        decode709(record->lastPlayed[at + 1], record->lastPlayed[at], record->lastPlayed[at + 2], &r, &g, &b);
        return r > 230 && g < 25 && b < 25;
    };
    EXPECT_TRUE(eventually(centreIsRed, 10000));
    ASSERT_TRUE(eventually([&] { std::lock_guard<std::mutex> h(record->lock); return record->completionTimes.size() >= 10; },
                           10000));
    {
        std::lock_guard<std::mutex> hold(record->lock);
        EXPECT_EQ(record->lastFormat, bmdFormat8BitYUV);
        EXPECT_EQ(record->lastRowBytes, 1920 * 2);
        // The device plays 29.97 frames a second. How many of its ticks find
        // nothing scheduled depends on how fast this machine renders 1080p
        // (bench_mxapi_outputs measures that), so it is not checked here.
        const auto& t = record->completionTimes;
        ASSERT_GE(t.size(), 10u);
        const double ticks = double(record->completions + record->underruns - 1);
        EXPECT_NEAR(ticks / (record->lastTick - record->firstTick), 29.97, 0.5);
    }
    // The display output presents the same picture.
    RenderTarget target(1920, 1080);
    auto shownRed = [&] {
        target.bind();
        render->Render(0, 1);
        return nearColour(target.at(960, 540), 0xFF0000FF, 8);
    };
    EXPECT_TRUE(eventually(shownRed, 10000));
}

TEST_F(mxOutputRender, KeyedOutputCarriesTheSlideAlpha)
{
    auto record = mxFakePlayoutAdd({"DeckLink Duo (1)", mxFakePlayoutModes(), true, S_OK});
    start(320, 180, 0, 3, 1, false, true); // 720p59.94, internal key
    EXPECT_EQ(compositor()->doubleRate, 0);
    EXPECT_EQ(compositor()->OutputAt(1).yuv, 0);
    EXPECT_EQ(compositor()->OutputAt(1).scaled, 1);
    showRed(0, 0, 160, 180); // the left half
    // Not scaled to fit: the surface sits at its own size in the top-left
    // corner (placement 0) of the mode; rows are stored bottom first.
    auto keyed = [&] {
        std::lock_guard<std::mutex> hold(record->lock);
        if (record->lastPlayed.size() != size_t(1280 * 720 * 4))
            return false;
        auto at = [&](int x, int row) { return &record->lastPlayed[(size_t(row) * 1280 + size_t(x)) * 4]; };
        const uint8_t* left = at(50, 630);
        return left[2] > 240 && left[3] == 255 && at(250, 630)[3] == 0 && at(600, 100)[3] == 0;
    };
    EXPECT_TRUE(eventually(keyed, 10000));
    std::lock_guard<std::mutex> hold(record->lock);
    EXPECT_EQ(record->lastFormat, bmdFormat8BitBGRA);
    EXPECT_EQ(record->lastRowBytes, 1280 * 4);
    EXPECT_EQ(record->keyMode, 1);
}

TEST_F(mxOutputRender, InterlacedOutputTakesEverySecondFrame)
{
    auto record = mxFakePlayoutAdd({"DeckLink Duo (1)", mxFakePlayoutModes(), true, S_OK});
    // Each device frame that is not a repeat took a new frame from the
    // compositor; repeats are logged.
    MessageCapture log;
    start(320, 180, 0, 0, 0); // NTSC, lower field first
    const auto& o = compositor()->OutputAt(1);
    EXPECT_EQ(o.interlaced, 1);
    EXPECT_EQ(o.sdInterlace, 1);
    EXPECT_NEAR(compositor()->frameRate, 59.94, 0.01);
    // Output 0 keeps eight frames so it never waits on the fields.
    EXPECT_EQ(compositor()->StateAt(0).slotCount, 8);
    // Each callback that did not repeat took a frame. Callbacks are read
    // before their repeats, and the frame count last, so nothing counts
    // that was not taken and rendered.
    auto taken = [&] {
        long returned = 0;
        {
            std::lock_guard<std::mutex> hold(record->lock);
            returned = record->callbacksReturned;
        }
        return returned - long(log.count("SDI repeat"));
    };
    ASSERT_TRUE(eventually([&] { return taken() >= 20; }, 20000));
    const long frames = taken();
    const long rendered = compositor()->frameCount.load();
    // Two render frames per output frame (each output frame a pair of
    // fields): the output never takes more than every second one, however
    // fast or slow this machine renders. The last one may be taken just
    // before the frame that made it is counted.
    EXPECT_LE(2 * frames, rendered + 1) << frames << " frames taken of " << rendered << " rendered";
}

TEST_F(mxOutputRender, OutputsSetAgainOnARunningCompositorKeepPlaying)
{
    auto record = mxFakePlayoutAdd({"DeckLink Duo (1)", mxFakePlayoutModes(), true, S_OK});
    start(1920, 1080, 0, 2, 0); // 1080p29.97
    ASSERT_TRUE(eventually([&] { std::lock_guard<std::mutex> h(record->lock); return record->starts == 1; }, 10000));
    // The application's reconfiguration: stop, set the outputs, end the
    // set-up (which restarts) and restart.
    render->Stop();
    render->SetOutputsBegin(2);
    render->SetOutput(0, &display, 0, 0, 0, 1920, 1080, 0, 0);
    render->SetOutput(1, finder->GetDevice(0), 2, 0, 0, 1920, 1080, 0, 255.0f);
    render->SetOutputsEnd();
    render->Restart();
    EXPECT_EQ(compositor()->renderOnThread, 1);
    EXPECT_EQ(compositor()->queueInitPending, 0);
    showRed(0, 0, 1920, 1080);
    auto centreIsRed = [&] {
        std::lock_guard<std::mutex> hold(record->lock);
        if (record->starts != 2 || record->lastPlayed.size() != size_t(1920 * 1080 * 2))
            return false;
        const size_t at = (size_t(540) * 1920 + 960) * 2;
        int r = 0, g = 0, b = 0;
        decode709(record->lastPlayed[at + 1], record->lastPlayed[at], record->lastPlayed[at + 2], &r, &g, &b);
        return r > 230 && g < 25 && b < 25;
    };
    EXPECT_TRUE(eventually(centreIsRed, 10000));
    // The display output is served too.
    RenderTarget target(1920, 1080);
    EXPECT_TRUE(eventually([&] {
        target.bind();
        render->Render(0, 1);
        return nearColour(target.at(960, 540), 0xFF0000FF, 8);
    }, 10000));
}

namespace {
// A malloc'd red still over the whole surface, as the bridge hands it over.
void triggerRedStill(mxSBRender& render, int w, int h)
{
    auto* pixels = static_cast<unsigned char*>(std::malloc(16 * 9 * 4));
    for (int i = 0; i < 16 * 9; ++i) {
        pixels[4 * i] = 0;
        pixels[4 * i + 1] = 0;
        pixels[4 * i + 2] = 255;
        pixels[4 * i + 3] = 255;
    }
    auto* props = static_cast<_backgroundProps*>(std::calloc(1, sizeof(_backgroundProps)));
    props->width = props->screenWidth = w;
    props->height = props->screenHeight = h;
    props->scaleBehavior = 3;
    props->alignment = 4;
    props->playRate = 1;
    transition_params t = cut();
    render.TriggerBackgroundStill(1, pixels, 16, 9, 32, props, &t, nullptr);
}
} // namespace

// An SDI device chosen while a still or a slide is on the display output:
// the compositor then draws in its own thread's context, and the picture
// stays on both outputs.
TEST_F(mxOutputRender, WhatIsShownStaysShownWhenAnSDIDeviceIsChosen)
{
    auto record = mxFakePlayoutAdd({"DeckLink Duo (1)", mxFakePlayoutModes(), true, S_OK});
    constexpr int W = 1920, H = 1080;
    finder = std::make_unique<mxOutputFinder>();
    finder->FindDevices();
    display.type = 1;
    display.AddMode(W, H, 60);
    float black[4] = {0, 0, 0, 1};
    mxCornerPinning corners = {0, 0, W, 0, 0, H, W, H};
    for (const bool slide : {false, true}) {
        render = std::make_unique<mxSBRender>();
        render->SetOutputsBegin(1);
        render->SetOutput(0, &display, 0, 0, 0, W, H, 0, 0);
        render->SetOutputsEnd();
        ASSERT_EQ(render->Create(root, MXAPI_ENGINE_DIR, 1, W, H, black, 0, 0, &head, &blend, 0, &corners), 0);
        RenderTarget target(W, H);
        auto displayShowsRed = [&] {
            target.bind();
            render->Render(0, 1);
            return nearColour(target.at(W / 2, H / 2), 0xFF0000FF, 8);
        };
        target.bind();
        render->Render(0, 1);
        if (slide)
            showRed(0, 0, W, H);
        else
            triggerRedStill(*render, W, H);
        ASSERT_TRUE(eventually(displayShowsRed, 10000)) << (slide ? "slide" : "still");

        render->Stop();
        render->SetOutputsBegin(2);
        render->SetOutput(0, &display, 0, 0, 0, W, H, 0, 0);
        render->SetOutput(1, finder->GetDevice(0), 2, 0, 0, W, H, 0, 255.0f);
        render->SetOutputsEnd();
        render->Restart();
        ASSERT_EQ(compositor()->renderOnThread, 1);
        {
            std::lock_guard<std::mutex> hold(record->lock);
            record->lastPlayed.clear();
        }
        auto sdiShowsRed = [&] {
            std::lock_guard<std::mutex> hold(record->lock);
            if (record->lastPlayed.size() != size_t(W * H * 2))
                return false;
            const size_t at = (size_t(H / 2) * W + W / 2) * 2;
            int r = 0, g = 0, b = 0;
            decode709(record->lastPlayed[at + 1], record->lastPlayed[at], record->lastPlayed[at + 2], &r, &g, &b);
            return r > 230 && g < 25 && b < 25;
        };
        EXPECT_TRUE(eventually(sdiShowsRed, 10000)) << (slide ? "slide" : "still");
        EXPECT_TRUE(eventually(displayShowsRed, 10000)) << (slide ? "slide" : "still");
        render.reset();
    }
}

TEST_F(mxOutputRender, MissingFrameRepeatsThePicture)
{
    auto record = mxFakePlayoutAdd({"DeckLink Duo (1)", mxFakePlayoutModes(), true, S_OK});
    start(320, 180, 0, 2, 0);
    ASSERT_TRUE(eventually([&] { std::lock_guard<std::mutex> h(record->lock); return record->completions > 3; },
                           10000));
    MessageCapture log;
    // The render thread idles; the device goes on completing.
    compositor()->renderMode = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    compositor()->renderMode = 5;
    EXPECT_TRUE(log.contains("SDI repeat"));
}

TEST_F(mxOutputRender, NDIFramesAreUprightAndAudioRunsAtFiftyPackets)
{
    setenv("NDI_RUNTIME_DIR_V5", MXAPI_FAKE_NDI_DIR, 1);
    mxNDIResetRuntime();
    void* fake = dlopen(MXAPI_FAKE_NDI_DIR "/libndi.so.5", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(fake, nullptr);
    auto stats = reinterpret_cast<mxFakeNDIStatsFunc>(dlsym(fake, "mxFakeNDIStats"));
    ASSERT_NE(stats, nullptr);
    start<mxTiv6Render>(320, 180, 0, 2, 0, true); // NDI 720p 25
    EXPECT_NEAR(compositor()->frameRate, 59.94, 0.01);
    EXPECT_EQ(compositor()->frameMs, 17);
    showRed(0, 0, 320, 90); // the top half
    std::vector<uint8_t> frame(1280 * 720 * 2);
    mxFakeNDIStatsRecord s{};
    // The surface sits at its own size in the top-left corner of the mode;
    // NDI rows are stored top first, DeckLink's bottom first.
    auto topIsRed = [&] {
        if (stats(&s, frame.data(), int(frame.size())) != int(frame.size()))
            return false;
        int r = 0, g = 0, b = 0, r2 = 0, g2 = 0, b2 = 0;
        const size_t top = (size_t(20) * 1280 + 100) * 2, below = (size_t(150) * 1280 + 100) * 2;
        decode709(frame[top + 1], frame[top], frame[top + 2], &r, &g, &b);
        decode709(frame[below + 1], frame[below], frame[below + 2], &r2, &g2, &b2);
        return r > 230 && g < 25 && r2 < 25;
    };
    EXPECT_TRUE(eventually(topIsRed, 10000));
    EXPECT_EQ(std::string(s.senderName), "Tiv6NDIVideo");
    EXPECT_EQ(s.clockVideo, 1);
    EXPECT_EQ(s.lastFourCC, NDIlib_FourCC_type_UYVY);
    EXPECT_EQ(s.lastStride, 2560);
    // Three seconds of packets, so that a late start caught up in a burst on
    // a busy machine does not move the mean rate.
    ASSERT_TRUE(eventually([&] { stats(&s, nullptr, 0); return s.audioPackets >= 150; }, 10000));
    EXPECT_EQ(s.lastAudioSamples, 960);
    EXPECT_EQ(s.lastAudioChannels, 2);
    const double rate = double(s.audioPackets - 1) / (s.lastAudioTime - s.firstAudioTime);
    EXPECT_NEAR(rate, 50.0, 3.0);
    render.reset();
    dlclose(fake);
}

TEST_F(mxOutputRender, Tiv6FeedsTheDeckLinkAudioCallbacks)
{
    auto record = mxFakePlayoutAdd({"DeckLink Duo (1)", mxFakePlayoutModes(), true, S_OK});
    start<mxTiv6Render>(320, 180, 0, 3, 0, true);
    ASSERT_TRUE(eventually([&] { std::lock_guard<std::mutex> h(record->lock); return record->audioCallbacks > 5; },
                           2000));
    std::lock_guard<std::mutex> hold(record->lock);
    EXPECT_TRUE(record->audioEnabled);
    EXPECT_EQ(record->audioChannels, 2u);
    ASSERT_FALSE(record->audioFrameCounts.empty());
    for (uint32_t n : record->audioFrameCounts)
        EXPECT_EQ(n, 960u);
}
