#include "mxAVCapture.h"
#include "mxAudioOut.h"
#include "mxBaseInput.h"
#include "mxBaseOutput.h"
#include "mxDLInputFrame.h"
#include "mxDisplayGL.h"
#include "mxGLTestSupport.h"
#include "mxPBuffer.h"
#include "mxSBRender.h"
#include "mxTestSupport.h"
#include "mxTexObjPBO.h"
#include "mxTexObjQ.h"
#include "mxTexObjRenderer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {
// An offscreen target standing in for the application's view.
struct View {
    View(int w, int h) : width(w), height(h)
    {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    }
    ~View()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
    }
    // Red, green and blue at (x, y) counted from the top-left.
    std::vector<int> at(int x, int y) const
    {
        unsigned char p[4] = {};
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
    int width, height;
    GLuint texture = 0, framebuffer = 0;
};

const std::vector<int> Red = {255, 0, 0}, Green = {0, 255, 0}, Blue = {0, 0, 255};

// Within a few steps of the expected colour (YUV conversion rounds).
::testing::AssertionResult near(const std::vector<int>& got, const std::vector<int>& want, int tolerance = 6)
{
    for (size_t i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "got " << got[0] << "," << got[1] << "," << got[2] << " want " << want[0] << "," << want[1]
                   << "," << want[2];
    return ::testing::AssertionSuccess();
}

// A BGRA texture whose first rows are one colour and last rows another, as a
// capture source publishes them.
GLuint twoColourTexture(int w, int h, const std::vector<int>& first, const std::vector<int>& last)
{
    std::vector<unsigned char> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const std::vector<int>& c = y < h / 2 ? first : last;
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(c[2]);
            p[1] = uint8_t(c[1]);
            p[2] = uint8_t(c[0]);
            p[3] = 255;
        }
    }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, px.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    glFinish(); // complete before the compositor's context draws it
    return t;
}

// A capture source's frame queue, fed by the test.
struct Source {
    Source()
    {
        queue = new mxPBuffer;
        queue->Init(4);
        queue->reserve = 1;
        for (int i = 0; i < 4; ++i)
            queue->Set(&records[i], i);
    }
    ~Source()
    {
        if (queue->Release() == 0)
            delete queue;
    }
    void publish(GLuint texture, int w, int h, const int16_t* audio = nullptr, int audioBytes = 0)
    {
        void* block = nullptr;
        ASSERT_EQ(queue->LockInput(&block), 0);
        auto* r = static_cast<_dlinputFrame*>(block);
        r->texture = texture;
        r->width = w;
        r->height = h;
        r->audio = const_cast<int16_t*>(audio);
        r->audioCount = audioBytes;
        queue->UnlockInput(0);
    }
    mxPBuffer* queue;
    _dlinputFrame records[4] = {};
};

// 4:2:2 YUV (2vuy) of one colour: U, Y0, V, Y1 per pixel pair.
std::vector<unsigned char> uyvy(int w, int h, unsigned char y, unsigned char u, unsigned char v)
{
    std::vector<unsigned char> f(size_t(w) * h * 2);
    for (size_t i = 0; i < f.size(); i += 4) {
        f[i] = u;
        f[i + 1] = y;
        f[i + 2] = v;
        f[i + 3] = y;
    }
    return f;
}
} // namespace

// An engine with one display output on a surfaceless context, blue screen.
class mxLiveEngine : public GLTest {
protected:
    void start(int w, int h)
    {
        display.type = 1;
        display.AddMode(w, h, 60);
        float blue[4] = {0, 0, 1, 1};
        int corners[8] = {0, 0, w, 0, 0, h, w, h};
        ASSERT_EQ(render.Create(root, MXAPI_ENGINE_DIR, 1, w, h, blue, 0, 0, &head, &blend, 0, corners), 0);
        render.SetOutputsBegin(1);
        render.SetOutput(0, &display, 0, 0, 0, w, h, 0, 0);
        render.SetOutputsEnd();
        view = std::make_unique<View>(w, h);
        frame();
        ASSERT_EQ(render.IsReady(), 1);
    }
    void frame()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, view->framebuffer);
        render.Render(0, 1);
    }
    // Places a live object on the live-video layer as the facade does.
    void show(mxTexObj* object)
    {
        transition_params cut = {4095, 0, 0, 0, 0};
        object->inTransition = object->outTransition = cut;
        object->SetBaseSize(render.width, render.height);
        object->SetViewLoc(object->posX, object->posY, object->width, object->height, 1);
        compositor()->AddObject(1, object, 4095, 1);
        object->TriggerIn(compositor()->GetRenderTime());
    }
    mxTexObjRenderer* compositor() { return render.MainRenderer(); }
    // Clears the live-video layer and waits for the compositor to delete its objects.
    template <typename F> bool clearUntil(F done)
    {
        render.ClearLiveVideo();
        for (int i = 0; i < 200 && !done(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    mxSBRender render;
    mxBaseOutput display;
    _multiHeadProps head{};
    _edgeBlendProps blend{};
    std::unique_ptr<View> view;
};

TEST_F(mxLiveEngine, QueueFedObjectShowsTheSourceTexture)
{
    start(320, 180);
    struct Row {
        int flipMode;
        std::vector<int> top, bottom;
    } rows[] = {{0, Green, Red}, {1, Red, Green}};
    for (const Row& row : rows) {
        Source source;
        GLuint texture = twoColourTexture(32, 32, Red, Green);
        auto* object = new mxTexObjQ;
        object->flipMode = row.flipMode;
        ASSERT_EQ(object->Create(source.queue, 40, 40, 32, 32, 0, 0, 0, 1, 1), 0);
        show(object);
        frame();
        // No frame yet: nothing drawn.
        EXPECT_EQ(view->at(56, 44), Blue);

        source.publish(texture, 32, 32);
        frame();
        EXPECT_EQ(object->frameTexture, texture);
        EXPECT_EQ(view->at(56, 44), row.top) << "flip " << row.flipMode;
        EXPECT_EQ(view->at(56, 68), row.bottom) << "flip " << row.flipMode;
        EXPECT_EQ(view->at(20, 20), Blue);
        // The queue is empty again: the last frame stays.
        frame();
        EXPECT_EQ(view->at(56, 68), row.bottom);

        EXPECT_TRUE(clearUntil([&] { return compositor()->LayerCount(1) == 0; }));
        glDeleteTextures(1, &texture);
    }
}

TEST_F(mxLiveEngine, CapturedAudioReachesTheMixer)
{
    start(160, 90);
    mxAudioOut mixer;
    mixer.Create("default", 48000, 2);
    mixer.StartOutput();
    Source source;
    GLuint texture = twoColourTexture(16, 16, Red, Red);
    auto* object = new mxTexObjQ;
    object->audioOut = &mixer;
    object->audioEnabled = 1;
    object->alpha = 0.5f;
    object->Create(source.queue, 0, 0, 16, 16, 0, 0, 0, 1, 1);
    show(object);
    source.publish(texture, 16, 16);
    frame(); // shown: the object's level is its opacity from here on
    EXPECT_EQ(mixer.NumClients(), 0);

    std::vector<int16_t> samples(960 * 2, 16384);
    source.publish(texture, 16, 16, samples.data(), int(samples.size() * 2));
    frame();
    ASSERT_EQ(mixer.NumClients(), 1);
    std::vector<int32_t> out(480 * 2);
    mixer.OutputHandler(out.data(), 480);
    // 16384 at half opacity is 16384 x 65536 x 0.5 (the mixer's conversion rounds).
    EXPECT_NEAR(out[0], 536870912, 2);
    EXPECT_NEAR(out[959], 536870912, 2);

    // The deleted object takes its client out of the mixer.
    EXPECT_TRUE(clearUntil([&] { return mixer.NumClients() == 0; }));
    glDeleteTextures(1, &texture);
}

TEST_F(mxLiveEngine, PixelBufferObjectConvertsYUVFrames)
{
    start(320, 180);
    mxBaseInput input;
    input.captureWidth = 64;
    input.captureHeight = 32;
    auto* object = new mxTexObjPBO;
    ASSERT_EQ(object->Create(&input, 100, 50, 64, 32, 0, 0, 0, 1, 1), 0);
    EXPECT_EQ(input.clientCount, 1);
    show(object);
    frame();
    EXPECT_EQ(view->at(132, 66), Blue); // nothing until a frame arrives

    // Video-range BT.709 red.
    std::vector<unsigned char> red = uyvy(64, 32, 63, 102, 240);
    object->ProcessVideoData(red.data(), int(red.size()));
    EXPECT_EQ(object->QueuedFrames(), 1);
    frame();
    EXPECT_EQ(object->QueuedFrames(), 0);
    EXPECT_TRUE(near(view->at(132, 66), Red));
    EXPECT_EQ(view->at(90, 66), Blue);

    // Four frames between two renders: three wait, the fourth is dropped.
    std::vector<unsigned char> green = uyvy(64, 32, 173, 42, 26);
    for (int i = 0; i < 4; ++i)
        object->ProcessVideoData(green.data(), int(green.size()));
    EXPECT_EQ(object->QueuedFrames(), 3);
    frame();
    EXPECT_TRUE(near(view->at(132, 66), Green));
    EXPECT_EQ(object->QueuedFrames(), 2);

    EXPECT_TRUE(clearUntil([&] { return input.clientCount == 0; }));
}

TEST_F(mxLiveEngine, FieldOrderSelectsTheConversion)
{
    start(160, 90);
    struct Row {
        int fieldOrder;
        int field0, field1; // 0 DeinterlaceEven, 1 DeinterlaceOdd, -1 the progressive conversion
    } rows[] = {{0, -1, -1}, {1, 1, 0}, {2, 0, 1}};
    std::vector<unsigned char> grey = uyvy(32, 16, 126, 128, 128);
    for (const Row& row : rows) {
        mxBaseInput input;
        input.captureWidth = 32;
        input.captureHeight = 16;
        input.fieldOrder = row.fieldOrder;
        mxTexObjPBO object;
        object.display = compositor()->display;
        object.Create(&input, 0, 0, 32, 16, 0, 0, 0, 1, 1);
        object.Render(0, 1);
        object.ProcessVideoData(grey.data(), int(grey.size()));
        object.Render(0, 1); // the first frame is taken as field 0
        auto expected = [&](int which) { return which < 0 ? object.convProgram : object.deinterlacePrograms[which]; };
        EXPECT_EQ(object.lastConversionProgram, expected(row.field0)) << row.fieldOrder;
        object.Render(0, 1);
        EXPECT_EQ(object.lastConversionProgram, expected(row.field1)) << row.fieldOrder;
        object.Render(0, 2);
        EXPECT_EQ(object.lastConversionProgram, expected(row.field0)) << row.fieldOrder;
        EXPECT_NE(object.convProgram, 0u);
        EXPECT_NE(object.deinterlacePrograms[0], 0u);
        EXPECT_NE(object.deinterlacePrograms[1], object.deinterlacePrograms[0]);
        object.ReleaseGL();
    }
}

// The capture session's own path on FFmpeg test sources: frames decoded,
// converted to BGRA, uploaded on the session's thread and drawn by a queue
// object; the tone travels with the frames into the mixer.
TEST_F(mxLiveEngine, CaptureSessionFeedsAQueueObject)
{
    start(160, 90);
    mxAudioOut mixer;
    mixer.Create("default", 48000, 2);
    mixer.StartOutput();
    mxAVCapture capture;
    ASSERT_EQ(capture.openSource("lavfi", "color=c=red:s=64x36:r=50,realtime", "lavfi",
                                 "sine=frequency=440:sample_rate=48000,arealtime", root),
              0);
    ASSERT_NE(capture.mVideoQueue, nullptr);
    auto* object = new mxTexObjQ;
    object->audioOut = &mixer;
    object->audioEnabled = 1;
    object->flipMode = 1;
    object->Create(capture.mVideoQueue, 20, 20, 64, 36, 0, 0, 0, 1, 1);
    show(object);
    for (int i = 0; i < 200 && (object->frameTexture == 0 || mixer.NumClients() == 0); ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(object->frameTexture, 0u);
    EXPECT_EQ(object->texWidth, 64);
    EXPECT_EQ(object->texHeight, 36);
    EXPECT_TRUE(near(view->at(50, 38), Red));
    EXPECT_EQ(view->at(10, 10), Blue);
    EXPECT_EQ(mixer.NumClients(), 1);

    // Closing the session leaves the object's queue empty, not dangling.
    capture.close();
    frame();
    EXPECT_TRUE(clearUntil([&] { return compositor()->LayerCount(1) == 0 && mixer.NumClients() == 0; }));
}
