/*
 * Drives the render facades mxTiv6Render and mxSBRender through complete set-ups with one display
 * output. The fixture's start() registers the output, creates the engine and draws a first frame
 * into an offscreen target; the tests then issue commands and inspect MainRenderer's state or read
 * pixels back. Some commands act at once, some wait for the end of a slide group and some for the
 * next frame, so the order of calls and frame() is part of what is tested.
 */
#include "TSTestPaths.h"
#include "mxAVPlayer.h"
#include "mxBaseOutput.h"
#include "mxGLTestSupport.h"
#include "mxRenderTarget.h"
#include "mxTempDir.h"
#include "mxTestSupport.h"
#include "mxTexObjGroup.h"
#include "mxTexObjRenderer.h"
#include "mxTiv6Render.h"
#include "mxTimer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {
transition_params cut()
{
    return {4095, 0, 0.0f, 0, 0};
}

char* copyString(const std::string& s)
{
    // The extra byte carries the terminating zero. The copy does not depend on the lifetime of the
    // string it came from.
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}
} // namespace

// The second facade, and the TS overlay, on demand with one display output.
class mxTiv6 : public GLTest {
protected:
    template <typename Facade> void start(Facade& r, int w, int h)
    {
        display.type = 1;
        display.AddMode(w, h, 60);
        float black[4] = {0, 0, 0, 1};
        // Only the first eight values are set, as the points (0, 0), (w, 0), (0, h) and (w, h);
        // the rest are zero.
        int corners[24] = {0, 0, w, 0, 0, h, w, h};
        r.SetOutputsBegin(1);
        // The cast starts the name lookup in mxSBRender, so this argument list works for both
        // facades even if the derived class declares a SetOutput of its own.
        static_cast<mxSBRender&>(r).SetOutput(0, &display, 0, 0, 0, w, h, 0, 0);
        r.SetOutputsEnd();
        ASSERT_EQ(r.Create(root, MXAPI_ENGINE_DIR, 1, w, h, black, 0, 0, &head, &blend, 0, corners), 0);
        target = std::make_unique<RenderTarget>(w, h);
        frame(r);
        ASSERT_EQ(r.IsReady(), 1);
    }
    int frame(mxSBRender& r)
    {
        // Bound before every frame, so that the drawing lands where target->at() reads it.
        target->bind();
        return r.Render(0, 1);
    }

    // The renderer gets the addresses of these members. Each test holds its renderer as a local,
    // which is destroyed before the fixture, so the pointers stay valid for its whole life.
    mxBaseOutput display;
    _multiHeadProps head{};
    _edgeBlendProps blend{};
    std::unique_ptr<RenderTarget> target;
};

TEST_F(mxTiv6, DiffersFromTheFirstFacadeWhereItSays)
{
    mxTiv6Render r;
    start(r, 8000, 64);
    EXPECT_EQ(r.width, 8000); // up to 8192
    MessageCapture log;
    // -150 is still accepted. One step lower is reported and sets the delay to 0; the earlier -150
    // is not kept.
    r.SetAudioDelay(-150);
    EXPECT_DOUBLE_EQ(r.MainRenderer()->audioDelay, -150);
    r.SetAudioDelay(-151);
    EXPECT_DOUBLE_EQ(r.MainRenderer()->audioDelay, 0);
    EXPECT_TRUE(log.contains("SetAudioDelay - invalid param -151"));
    r.PlayBackground(16);
    EXPECT_TRUE(log.contains("PlayBackground invalid index 16"));
    r.SetAudioMeterStyle(1);
    EXPECT_EQ(r.MainRenderer()->audioMeterStyle, 1);
    _multiHeadProps heads{};
    // start() set up one output, so two heads are refused with -12, while one head is accepted and
    // leaves no views marked dirty.
    EXPECT_EQ(r.UpdateMultiScreen(2, &heads, 0), -12);
    EXPECT_EQ(r.UpdateMultiScreen(1, &heads, 0), 0);
    EXPECT_EQ(r.MainRenderer()->viewsDirty, 0);
}

TEST_F(mxTiv6, PropsSlideShowsAtOnceWhileAGroupIsOpen)
{
    mxTiv6Render r;
    start(r, 160, 90);
    int slide = 0, props = 0;
    ASSERT_NE(r.CreateSlide(&slide, 2, nullptr, 160, 90, 0), nullptr);
    ASSERT_NE(r.CreateSlide(&props, 3, nullptr, 160, 90, 0), nullptr);
    float colour[4] = {1, 1, 1, 1};
    transition_params t = cut();
    // The group is opened for layer 2 only. No frame is drawn before the counts are read, so they
    // show the effect of the calls alone.
    r.TriggerSlideGroupStart(2);
    r.TriggerSlide(2, colour, &t);
    r.TriggerSlide(3, colour, &t);
    EXPECT_EQ(r.MainRenderer()->LayerCount(2), 0); // waits for the group's end
    EXPECT_EQ(r.MainRenderer()->LayerCount(3), 1);
    r.TriggerSlideGroupEnd(2);
    EXPECT_EQ(r.MainRenderer()->LayerCount(2), 1);
}

TEST_F(mxTiv6, VideoElementStartsAtOnceWithAutoPlay)
{
    TempDir dir;
    const std::string clip = dir.file("green.mov");
    // The test needs an ffmpeg program on the path; it makes two seconds of plain green at 30
    // frames per second.
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i color=c=green:s=160x90:r=30:d=2 "
                                "-c:v mpeg4 -q:v 2 -pix_fmt yuv420p '" + clip + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    mxTiv6Render r;
    start(r, 160, 90);
    int slide = 0, video = 0;
    ASSERT_NE(r.CreateSlide(&slide, 2, nullptr, 160, 90, 0), nullptr);
    transition_params in = cut(), out = cut();
    r.AddSlideVideo(&video, 2, copyString(clip), 0, 0, 160, 90, 0, &in, &out, 0, 4, 0, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1,
                    1, 0, 0);
    float colour[4] = {1, 1, 1, 1};
    transition_params t = cut();
    // Collected by an open group: the element is found in the group.
    r.TriggerSlideGroupStart(2);
    r.TriggerSlide(2, colour, &t);
    mxAVPlayer* player = nullptr;
    r.MainRenderer()->FindObject(&slide, 2);
    r.TriggerSlideElement(&slide, &video, 2, 1, 0.0, 1);
    r.TriggerSlideGroupEnd(2);
    // The lookup passes the address given to CreateSlide. It comes after the group's end, when the
    // slide has moved to the renderer.
    auto* group = dynamic_cast<mxTexObjGroup*>(r.MainRenderer()->FindObject(&slide, 2));
    ASSERT_NE(group, nullptr);
    group->ForEachMatch(&video, [&](mxTexObj* o) { player = dynamic_cast<mxAVPlayer*>(o); });
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->autoPlay, 1);
    EXPECT_EQ(player->GetState(), 1); // playing
    // The player must follow the renderer's frame rate, not the 30 of the clip.
    EXPECT_NEAR(player->frameRate, r.MainRenderer()->frameRate, 1e-9);
}

TEST_F(mxTiv6, TelestratorBuffersTakeTurns)
{
    mxSBRender r;
    start(r, 160, 90);
    EXPECT_EQ(r.LockTS(), 0); // no TS object
    void* buffers[3] = {};
    r.CreateTS(160, 90, buffers);
    ASSERT_NE(buffers[0], nullptr);
    for (int i = 0; i < 3; ++i) {
        auto* p = static_cast<uint32_t*>(buffers[i]);
        for (int k = 0; k < 160 * 90; ++k)
            p[k] = i == 0 ? 0xFF00FF00u : 0; // buffer 0 opaque green (BGRA)
    }
    frame(r);
    EXPECT_EQ(r.LockTS(), 0); // buffer 2 is shown first
    // UpdateTS only hands the buffer over; the next frame shows it. LockTS then names the buffer
    // after the shown one, in the order 0, 1, 2, 0.
    r.UpdateTS(0);
    frame(r);
    EXPECT_EQ(r.LockTS(), 1);
    // Another frame is drawn before the pixel is read. The target gives red in the top byte and
    // alpha in the lowest, so the buffer's 0xFF00FF00 reads back as 0x00FF00FF.
    frame(r);
    EXPECT_TRUE(nearColour(target->at(80, 45), 0x00FF00FF, 4)) << std::hex << target->at(80, 45);
    r.UpdateTS(1);
    frame(r);
    EXPECT_EQ(r.LockTS(), 2);
    r.UpdateTS(2);
    frame(r);
    EXPECT_EQ(r.LockTS(), 0);
    frame(r);
    EXPECT_FALSE(nearColour(target->at(80, 45), 0x00FF00FF, 4));
}
