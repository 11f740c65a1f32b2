/*
 * Drives the live-video path from frame source to pixels and sound, drawing into an offscreen view
 * and reading colours back. Sources publish frames into a queue or hand them to an object; the
 * compositor draws the newest one on its live-video layer, and audio goes to a mixer. mxLiveEngine
 * tests the objects directly, while mxLiveFacade goes through the engine's public calls and its
 * device cache. Objects given to the compositor are deleted by it, so tests clear the layer and
 * wait before the things an object uses go away.
 */
#include "mxAVCapture.h"
#include "mxAVCaptureDevice.h"
#include "mxAudioOut.h"
#include "mxBaseInput.h"
#include "mxBaseOutput.h"
#include "mxDLInputFrame.h"
#include "mxDisplayGL.h"
#include "mxFakeDeckLink.h"
#include "mxGLTestSupport.h"
#include "mxPBuffer.h"
#include "mxRenderTarget.h"
#include "mxSBRender.h"
#include "mxTestSupport.h"
#include "mxTexObjLink.h"
#include "mxTexObjPBO.h"
#include "mxTexObjQ.h"
#include "mxTexObjRenderer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>
#include <thread>
#include <vector>

#include "TSTestPaths.h"

namespace {
// An offscreen target standing in for the application's view.
struct View : RenderTarget {
    using RenderTarget::RenderTarget;
    // Red, green and blue at (x, y) counted from the top-left.
    std::vector<int> at(int x, int y) const
    {
        // The target packs red in the top byte and alpha in the lowest, so 0xFF0000FF gives 255,
        // 0, 0. Alpha is dropped.
        const uint32_t c = RenderTarget::at(x, y);
        return {int(c >> 24), int((c >> 16) & 0xFF), int((c >> 8) & 0xFF)};
    }
};

const std::vector<int> Red = {255, 0, 0}, Green = {0, 255, 0}, Blue = {0, 0, 255};

// Within a few steps of the expected colour (YUV conversion rounds).
::testing::AssertionResult near(const std::vector<int>& got, const std::vector<int>& want, int tolerance = 6)
{
    // One channel out of tolerance fails the comparison, and the message then shows all three.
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
        // The split is at h / 2: with 32 rows, rows 0 to 15 get the first colour and 16 to 31 the
        // last.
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
    // The default minifying filter needs mipmaps, and without them the texture would be
    // incomplete. Nearest sampling also keeps the two colours unmixed, so tests can compare them
    // exactly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // This format and type read the bytes in memory as blue, green, red, alpha on a little-endian
    // machine, the order written above.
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
    // Stores the audio pointer without copying, so the samples must live until the frame has been
    // drawn. The size is in bytes. Leaving audio out writes null and 0, which clears what an
    // earlier frame left in a reused record.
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
    // Two bytes per pixel, written in groups of four, so w x h must be even. A 64 x 32 frame takes
    // 4096 bytes.
    std::vector<unsigned char> f(size_t(w) * h * 2);
    for (size_t i = 0; i < f.size(); i += 4) {
        f[i] = u;
        f[i + 1] = y;
        f[i + 2] = v;
        f[i + 3] = y;
    }
    return f;
}

// An engine with one display output on a surfaceless context, blue screen.
class mxLiveEngine : public GLTest {
protected:
    // Builds the engine in the order it needs: the output's mode, Create, the output list, then
    // the view. The blue background is what tests expect wherever nothing is drawn. Readiness is
    // checked after a first frame has been rendered.
    void start(int w, int h)
    {
        display.type = 1;
        display.AddMode(w, h, 60);
        float blue[4] = {0, 0, 1, 1};
        // Corners as x, y pairs: top-left, top-right, bottom-left, bottom-right, which leaves the
        // picture undistorted.
        const mxCornerPinning corners = {0, 0, w, 0, 0, h, w, h};
        ASSERT_EQ(render.Create(root, MXAPI_ENGINE_DIR, 1, w, h, blue, 0, 0, &head, &blend, 0, &corners), 0);
        render.SetOutputsBegin(1);
        render.SetOutput(0, &display, 0, 0, 0, w, h, 0, 0);
        render.SetOutputsEnd();
        view = std::make_unique<View>(w, h);
        frame();
        ASSERT_EQ(render.IsReady(), 1);
    }
    void frame()
    {
        // Bound anew for each frame, because the objects' own conversion passes and the tests may
        // leave another framebuffer bound.
        glBindFramebuffer(GL_FRAMEBUFFER, view->framebuffer);
        render.Render(0, 1);
    }
    // Places a live object on the live-video layer as the facade does.
    void show(mxTexObj* object)
    {
        // Position and size must be set on the object before this call, as its own fields are
        // passed back into SetViewLoc. The object has to come from new, because the compositor
        // deletes it later. It is triggered at the current render time so that the next frame can
        // show it.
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
        // Objects leave over several frames, so the loop keeps rendering and pausing, up to 200
        // times 5 ms. The result is false if the condition still does not hold after that.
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
    // The object covers 40 to 71 in both directions. Row 44 is in its upper half and row 68 in its
    // lower half, while 20, 20 lies outside. Without a flip the texture's first rows are at the
    // bottom, so red is below; flip mode 1 puts it on top.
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

        // The object must be gone before its texture is deleted and before Source takes its
        // records away.
        EXPECT_TRUE(clearUntil([&] { return compositor()->LayerCount(1) == 0; }));
        glDeleteTextures(1, &texture);
    }
}

// A client joins the mixer only when the first audio arrives, so the silent frame leaves the count
// at 0. The second frame brings 960 stereo frames, or 1920 samples.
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
    // The test pulls 480 stereo frames itself, which makes 960 values; the first and the last are
    // checked.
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
    // Create registers the object as a client of the input. The input is a local of the test, so
    // the object has to be deleted, and its registration dropped, before the test returns.
    ASSERT_EQ(object->Create(&input, 100, 50, 64, 32, 0, 0, 0, 1, 1), 0);
    EXPECT_EQ(input.ClientCount(), 1);
    show(object);
    frame();
    EXPECT_EQ(view->at(132, 66), Blue); // nothing until a frame arrives

    // Video-range BT.709 red.
    std::vector<unsigned char> red = uyvy(64, 32, 63, 102, 240);
    // Hands over a frame as the input would. It waits in the object's queue, and the next render
    // converts and draws it.
    object->ProcessVideoData(red.data(), int(red.size()));
    EXPECT_EQ(object->QueuedFrames(), 1);
    frame();
    EXPECT_EQ(object->QueuedFrames(), 0);
    EXPECT_TRUE(near(view->at(132, 66), Red));
    // The object covers x from 100 to 163, so 90 lies just outside its left edge.
    EXPECT_EQ(view->at(90, 66), Blue);

    // Four frames between two renders: three wait, the fourth is dropped.
    std::vector<unsigned char> green = uyvy(64, 32, 173, 42, 26);
    for (int i = 0; i < 4; ++i)
        object->ProcessVideoData(green.data(), int(green.size()));
    EXPECT_EQ(object->QueuedFrames(), 3);
    // Each render takes one waiting frame, so three become two.
    frame();
    EXPECT_TRUE(near(view->at(132, 66), Green));
    EXPECT_EQ(object->QueuedFrames(), 2);

    EXPECT_TRUE(clearUntil([&] { return input.ClientCount() == 0; }));
}

// In 4:2:2 video two pixels share 4 bytes, so 1920 pixels fit in 960 texels per row. A buffer of
// the full 1920 texels would be twice as large as a frame.
TEST_F(mxLiveEngine, HDFrameBuffersHoldOneFrameEach)
{
    start(160, 90);
    mxBaseInput input;
    input.captureWidth = 1920;
    input.captureHeight = 1080;
    mxTexObjPBO object;
    // This object is a local and is not added to the compositor, so the test supplies the display
    // itself and releases the GL objects while the context is still current.
    object.display = compositor()->display;
    object.Create(&input, 0, 0, 1920, 1080, 0, 0, 0, 1, 1);
    object.Render(0, 0);
    for (unsigned buffer : object.unpackBuffers) {
        GLint64 size = 0;
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
        glGetBufferParameteri64v(GL_PIXEL_UNPACK_BUFFER, GL_BUFFER_SIZE, &size);
        EXPECT_EQ(size, 4147200); // 960 x 1080 texels of 4 bytes
    }
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    object.ReleaseGL();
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
        // Renders once before any data arrives, so the programs and buffers exist when the frame
        // comes in.
        object.Render(0, 1);
        object.ProcessVideoData(grey.data(), int(grey.size()));
        object.Render(0, 1); // the first frame is taken as field 0
        // Maps -1 to the progressive program and 0 or 1 to that deinterlacing program.
        auto expected = [&](int which) { return which < 0 ? object.convProgram : object.deinterlacePrograms[which]; };
        EXPECT_EQ(object.lastConversionProgram, expected(row.field0)) << row.fieldOrder;
        // No new frame has come, so the same picture is converted again for its other field. Three
        // renders after one frame therefore go through field 0, field 1 and field 0.
        object.Render(0, 1);
        EXPECT_EQ(object.lastConversionProgram, expected(row.field1)) << row.fieldOrder;
        object.Render(0, 2);
        EXPECT_EQ(object.lastConversionProgram, expected(row.field0)) << row.fieldOrder;
        EXPECT_NE(object.convProgram, 0u);
        EXPECT_NE(object.deinterlacePrograms[0], 0u);
        // If both programs were the same, the checks above could not tell the fields apart.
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
    // The realtime filters make the generated sources deliver at playing speed; without them they
    // would run as fast as they can be decoded. The root context is passed in so that textures
    // uploaded on the session's thread can be drawn here.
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
    // Video and audio arrive on their own schedule, so this waits for both, for about a second at
    // least, before the checks decide.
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
    // Renders once with the session closed while the object still holds its reference to the
    // queue.
    frame();
    EXPECT_TRUE(clearUntil([&] { return compositor()->LayerCount(1) == 0 && mixer.NumClients() == 0; }));
}

// ---- the facade's live-video calls ----

namespace {
// AddSlideLiveVideo takes over its identifier and frees it, so a literal cannot be passed. The
// extra byte is for the terminator.
char* mallocString(const char* text)
{
    char* s = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(s, text);
    return s;
}

// Zeroes all fields before setting these. The screen size is fixed at 320 x 180, so on an engine
// of that size the rectangle's coordinates are also the view's pixels.
_backgroundProps zoneProps(int zone, int x, int y, int w, int h)
{
    _backgroundProps p{};
    p.x = x;
    p.y = y;
    p.width = w;
    p.height = h;
    p.zone = zone;
    p.useRect = 1;
    p.screenWidth = 320;
    p.screenHeight = 180;
    p.playRate = 1.0f;
    return p;
}

// Lists one camera that cannot be opened here; the test feeds its queue.
class TestCamera {
public:
    TestCamera()
    {
        mxAVCaptureDevice::SetLister([](const char* type) {
            std::vector<mxAVCaptureDevice> list;
            if (std::string(type) == mxMediaTypeVideo)
                list.push_back({"test-camera", "Test Camera", "Test Camera", type});
            return list;
        });
    }
    ~TestCamera() { mxAVCaptureDevice::SetLister({}); }
};
} // namespace

class mxLiveFacade : public mxLiveEngine {
protected:
    // Audio is set up before the engine starts. If CreateAudio leaves no output, one is made here,
    // so the tests can rely on audioOut. The default transition is set to a cut, so that zone
    // changes take effect without a blend.
    void startWithCuts(int w, int h)
    {
        render.CreateAudio("default", "default", 2, 0);
        if (!render.audioOut) {
            // An output of the facade's own, deleted with it.
            render.audioOut = new mxAudioOut;
            render.audioOut->Create("default", 48000, 2);
        }
        start(w, h);
        transition_params cut = {4095, 0, 0, 0, 0};
        render.SetTransition(0, &cut);
    }
    mxAVCapture* cachedCamera()
    {
        // The kind tells which class the untyped pointer refers to, and 0 is the one for this
        // cast. It starts at -1 so that a call that leaves it unset fails the check. The lookup
        // returns the session the trigger already made.
        int kind = -1;
        void* device = render.GetInputDevice("test-camera", "", 0, &kind);
        EXPECT_EQ(kind, 0);
        return static_cast<mxAVCapture*>(device);
    }
    // Publishes one frame into a camera session's queue, as its capture thread does.
    void feed(mxAVCapture* camera, GLuint texture, int w, int h, int16_t* audio = nullptr, int audioBytes = 0)
    {
        void* block = nullptr;
        ASSERT_EQ(camera->mVideoQueue->LockInput(&block), 0);
        auto* r = static_cast<_dlinputFrame*>(block);
        r->texture = texture;
        r->width = w;
        r->height = h;
        // The record owns its audio memory, as the session's records do.
        if (audioBytes > r->audioCapacity) {
            // The buffer only grows and is kept for later frames in the same record. A borrowed
            // pointer, as Source uses, would be wrong here because the session manages this memory
            // itself.
            r->audio = std::realloc(r->audio, size_t(audioBytes));
            r->audioCapacity = audioBytes;
        }
        if (audioBytes > 0)
            std::memcpy(r->audio, audio, size_t(audioBytes));
        r->audioCount = audioBytes;
        camera->mVideoQueue->UnlockInput(0);
    }
};

// Each call has one bad argument: a missing first name, a missing second name, a negative index
// and no place for the kind. All return null.
TEST_F(mxLiveFacade, DeviceLookUpChecksItsArguments)
{
    startWithCuts(160, 90);
    MessageCapture log;
    int kind = 0;
    EXPECT_EQ(render.GetInputDevice(nullptr, "", 0, &kind), nullptr);
    EXPECT_EQ(render.GetInputDevice("a", nullptr, 0, &kind), nullptr);
    EXPECT_EQ(render.GetInputDevice("a", "", -1, &kind), nullptr);
    EXPECT_EQ(render.GetInputDevice("a", "", 0, nullptr), nullptr);
    EXPECT_TRUE(log.contains("GetInputDevice invalid param"));
}

TEST_F(mxLiveFacade, UnknownSourceEmptiesTheZoneAndTakesACacheEntry)
{
    startWithCuts(320, 180);
    transition_params cut = {4095, 0, 0, 0, 0};
    auto* still = static_cast<unsigned char*>(std::malloc(32 * 32 * 4));
    for (int i = 0; i < 32 * 32; ++i) {
        // The bytes are in blue, green, red, alpha order, so this is an opaque red square. The
        // view must read red before the live source replaces it.
        still[4 * i] = 0;
        still[4 * i + 1] = 0;
        still[4 * i + 2] = 255;
        still[4 * i + 3] = 255;
    }
    auto* stillProps = static_cast<_backgroundProps*>(std::malloc(sizeof(_backgroundProps)));
    *stillProps = zoneProps(0, 40, 40, 32, 32);
    render.TriggerBackgroundStill(1, still, 32, 32, 32, stillProps, &cut, nullptr);
    frame();
    ASSERT_EQ(view->at(56, 56), Red);
    mxTexObj* stillObject = render.ZoneLink(1, 0)->object;

    _backgroundProps props = zoneProps(0, 40, 40, 32, 32);
    render.TriggerLiveVideo(1, "no-such-source", "", 0, 1, 0, &props);
    auto* live = dynamic_cast<mxTexObjQ*>(render.ZoneLink(1, 0)->object);
    ASSERT_NE(live, nullptr);
    EXPECT_NE(live, stillObject);
    // The source could not be opened, so the object has no queue and draws nothing. It still
    // replaces the still, and the zone turns blue.
    EXPECT_EQ(live->frameQueue, nullptr);
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(view->at(56, 56), Blue);

    int kind = -1;
    void* device = render.GetInputDevice("no-such-source", "", 0, &kind);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(kind, 2);
    // Another second name and index give the same device, so this entry is found by its first name
    // alone.
    EXPECT_EQ(render.GetInputDevice("no-such-source", "other", 5, &kind), device);
}

TEST_F(mxLiveFacade, CameraInAZoneIsFlippedAndPlaysIntoTheAudioOutput)
{
    TestCamera camera;
    startWithCuts(320, 180);
    _backgroundProps props = zoneProps(0, 40, 40, 32, 32);
    render.TriggerLiveVideo(1, "test-camera", "", 0, 1, 0, &props);
    mxAVCapture* session = cachedCamera();
    ASSERT_NE(session, nullptr);
    ASSERT_NE(session->mVideoQueue, nullptr);
    auto* live = dynamic_cast<mxTexObjQ*>(render.ZoneLink(1, 0)->object);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->flipMode, 1);
    EXPECT_EQ(live->audioOut, render.audioOut);

    GLuint texture = twoColourTexture(32, 32, Red, Green);
    feed(session, texture, 32, 32);
    frame();
    // Camera frames come top row first: the first rows show on top.
    EXPECT_EQ(view->at(56, 44), Red);
    EXPECT_EQ(view->at(56, 68), Green);

    ASSERT_NE(render.audioOut, nullptr);
    // Other clients may be in the mixer already, so only the increase by one is checked.
    const int clients = render.audioOut->NumClients();
    std::vector<int16_t> samples(800 * 2, 1000);
    feed(session, texture, 32, 32, samples.data(), int(samples.size() * 2));
    frame();
    EXPECT_EQ(render.audioOut->NumClients(), clients + 1);

    EXPECT_TRUE(clearUntil([&] { return compositor()->LayerCount(1) == 0; }));
    glDeleteTextures(1, &texture);
}

// The object covers 100 to 131 across and 50 to 81 down, so rows 54 and 78 lie in its upper and
// lower halves. The same texture in a zone shows red on top; on a slide it must show green there.
TEST_F(mxLiveFacade, CameraOnASlideInvertsItsFlipMode)
{
    TestCamera camera;
    startWithCuts(320, 180);
    int slideId, elementId;
    ASSERT_NE(render.CreateSlide(&slideId, 2, nullptr, 320, 180, 0), nullptr);
    transition_params shown = {-1, 0, 0, 0, 0}, cut = {4095, 0, 0, 0, 0};
    render.AddSlideLiveVideo(&elementId, 2, mallocString("test-camera"), nullptr, 0, 100, 50, 32, 32, 0, &shown, &cut,
                             3, 4, 1, 1.0f, 0, 0, 1, 1, 0, 0, 0, 1.0f);
    float white[4] = {1, 1, 1, 1};
    render.TriggerSlide(2, white, &cut);
    GLuint texture = twoColourTexture(32, 32, Red, Green);
    feed(cachedCamera(), texture, 32, 32);
    frame();
    frame();
    // Flip mode 1 inverted: the first rows stay at the bottom.
    EXPECT_EQ(view->at(116, 54), Green);
    EXPECT_EQ(view->at(116, 78), Red);
    glDeleteTextures(1, &texture);
}

// Goes through the ways the call can end: engine not started, a refused slide number, no
// identifier, zero width, a full device cache, and success. Each string is allocated for its call
// and not freed here, so a path that forgets it shows up as a leak.
TEST_F(mxLiveFacade, SlideLiveVideoFreesTheIdentifierOnEveryPath)
{
    transition_params cut = {4095, 0, 0, 0, 0};
    int elementId;
    MessageCapture log;
    // Not ready: taken over and freed.
    render.AddSlideLiveVideo(&elementId, 2, mallocString("a"), "", 0, 0, 0, 8, 8, 0, &cut, &cut, 0, 0, 0, 1, 0, 0, 1,
                             1, 0, 0, 0, 1);
    startWithCuts(160, 90);
    render.AddSlideLiveVideo(&elementId, 5, mallocString("a"), "", 0, 0, 0, 8, 8, 0, &cut, &cut, 0, 0, 0, 1, 0, 0, 1,
                             1, 0, 0, 0, 1);
    EXPECT_TRUE(log.contains("AddSlideLiveVideo invalid param"));
    render.AddSlideLiveVideo(&elementId, 2, nullptr, "", 0, 0, 0, 8, 8, 0, &cut, &cut, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0,
                             0, 1);
    render.AddSlideLiveVideo(&elementId, 2, mallocString("a"), "", 0, 0, 0, 0, 8, 0, &cut, &cut, 0, 0, 0, 1, 0, 0, 1,
                             1, 0, 0, 0, 1);
    // No device: eight distinct sources fill the cache; the ninth finds no room.
    int slideId;
    render.CreateSlide(&slideId, 2, nullptr, 160, 90, 0);
    // All eight lookups must succeed, which also shows that the refused calls above took no cache
    // entry.
    int kind = 0;
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(render.GetInputDevice(("source-" + std::to_string(i)).c_str(), "", 0, &kind), nullptr);
    // Cleared so that the check below sees only messages from the next call.
    log.clear();
    render.AddSlideLiveVideo(&elementId, 2, mallocString("source-9"), "", 0, 0, 0, 8, 8, 0, &cut, &cut, 0, 0, 0, 1, 0,
                             0, 1, 1, 0, 0, 0, 1);
    EXPECT_TRUE(log.contains("GetInputDevice no room for source-9"));
    // Added: the object is on the slide and the identifier freed.
    render.AddSlideLiveVideo(&elementId, 2, mallocString("source-3"), "", 0, 0, 0, 8, 8, 0, &cut, &cut, 0, 0, 0, 1, 0,
                             0, 1, 1, 0, 0, 0, 1);
    render.TriggerSlide(2, std::vector<float>{1, 1, 1, 1}.data(), &cut);
    frame();
}

// The fake driver is in place before the engine starts, and its one mode of 64 x 32 runs at 30000
// / 1000 = 30 frames per second.
TEST_F(mxLiveFacade, DeckLinkInputInAZone)
{
    fakedecklink::Driver driver;
    fakedecklink::ModeDesc small = {"64x32p30", mxFourCC('s', 'm', 'a', 'l'), 64, 32, 1000, 30000,
                                    bmdProgressiveFrame};
    auto state = driver.add("DeckLink Mini Recorder", {small});
    startWithCuts(320, 180);
    _backgroundProps props = zoneProps(3, 100, 50, 64, 32);
    render.TriggerLiveVideo(1, "DeckLink Mini Recorder", "", 0, 1, 0, &props);
    auto* live = dynamic_cast<mxTexObjPBO*>(render.ZoneLink(1, 3)->object);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->colourMatrix, 1);
    EXPECT_EQ(state->starts, 1); // the object's registration started the capture
    EXPECT_EQ(state->enabledMode, small.id);
    frame();
    EXPECT_EQ(view->at(132, 66), Blue);

    // A row is 64 pixels of 2 bytes, so 128 bytes, and the uyvy data can be copied in without
    // padding.
    fakedecklink::VideoFrame video(128, 32, 0);
    std::vector<unsigned char> red = uyvy(64, 32, 63, 102, 240);
    std::copy(red.begin(), red.end(), video.bytes.begin());
    ASSERT_NE(state->callback, nullptr);
    // Calls the callback the input registered, as the driver does for an arriving frame; the next
    // render draws it.
    state->callback->VideoInputFrameArrived(&video, nullptr);
    frame();
    EXPECT_TRUE(near(view->at(132, 66), Red));

    // The object leaves: the input loses its last client and stops.
    EXPECT_TRUE(clearUntil([&] { return state->stops > 0; }));
}

TEST_F(mxLiveEngine, EndedInputKeepsItsLastFrame)
{
    start(160, 90);
    MessageCapture log;
    mxAVCapture capture;
    // A tenth of a second at 50 frames per second gives the five frames counted below. No audio
    // source is opened.
    ASSERT_EQ(capture.openSource("lavfi", "color=c=lime:s=32x18:r=50:d=0.1", nullptr, nullptr, root), 0);
    auto* object = new mxTexObjQ;
    object->Create(capture.mVideoQueue, 20, 20, 32, 18, 0, 0, 0, 1, 1);
    show(object);
    // The source ends after five frames; the object keeps drawing the last.
    for (int i = 0; i < 200 && !log.contains("capture input ended"); ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(log.contains("capture input ended"));
    EXPECT_EQ(capture.FramesDelivered(), 5);
    frame();
    frame();
    // The point is the middle of the object, 20 + 16 across and 20 + 9 down. It must still be
    // green after two more renders with no new frame.
    EXPECT_TRUE(near(view->at(36, 29), Green));
    EXPECT_TRUE(clearUntil([&] { return compositor()->LayerCount(1) == 0; }));
}

} // namespace
