#include "mxBaseOutput.h"
#include "mxDisplayGL.h"
#include "mxFX.h"
#include "mxGLTestSupport.h"
#include "mxRenderTarget.h"
#include "mxSBRender.h"
#include "mxTestSupport.h"
#include "mxTexObjGroup.h"
#include "mxTexObjLink.h"
#include "mxTexObjMS.h"
#include "mxTexObjRenderer.h"
#include "mxTimer.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "TSTestPaths.h"

namespace {
transition_params compositorCut()
{
    return {4095, 0, 0.0f, 0, 0};
}

// An element shown at once with its slide.
transition_params compositorShownWithSlide()
{
    return {-1, 0, 0.0f, 0, 0};
}

transition_params dissolve(float seconds)
{
    return {0, 0, seconds, 0, 0};
}

// An offscreen target standing in for the application's view.
using CompositorTarget = RenderTarget;

constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF;

// Fills a locked BGRA buffer with one colour (premultiplied, opaque).
void fillPixels(void* pixels, int w, int h, unsigned char r, unsigned char g, unsigned char b)
{
    auto* p = static_cast<unsigned char*>(pixels);
    for (int i = 0; i < w * h; ++i) {
        p[4 * i] = b;
        p[4 * i + 1] = g;
        p[4 * i + 2] = r;
        p[4 * i + 3] = 255;
    }
}

// The pixel at (x, y) of a frame's texture, as RGBA.
uint32_t texturePixel(int texture, int x, int y)
{
    GLuint reader = 0;
    glGenFramebuffers(1, &reader);
    glBindFramebuffer(GL_FRAMEBUFFER, reader);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(texture), 0);
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &reader);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
} // namespace

// A facade with one display output on a surfaceless context.
class mxEngine : public GLTest {
protected:
    // The preview drawn into a 480x270 view, read at its centre.
    uint32_t previewCentre(RenderTarget& view)
    {
        view.bind();
        glViewport(0, 0, 480, 270);
        render.RenderPreview(0, 480, 270);
        return view.at(240, 135);
    }

    // Draws the frame at time t on demand and reads the texture it drew into.
    static std::vector<unsigned char> drawOnDemand(mxTexObjRenderer& engine, RenderTarget& view, GLuint readFramebuffer,
                                                   double t, int w, int h)
    {
        view.bind();
        if (engine.stateChanged)
            engine.ChangeState();
        engine.RenderDemandMode(t);
        std::vector<unsigned char> p(size_t(w) * h * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, readFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(engine.lastRenderedTexture),
                               0);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }

    // A second engine of a test's own on a blue w x h display output.
    void startEngineOfItsOwn(mxSBRender& sb, mxBaseOutput& out, int w, int h)
    {
        out.type = 1;
        out.AddMode(w, h, 60);
        float blue[4] = {0, 0, 1, 1};
        const mxCornerPinning corners = {0, 0, w, 0, 0, h, w, h};
        EXPECT_EQ(sb.Create(root, MXAPI_ENGINE_DIR, 1, w, h, blue, 0, 0, &head, &blend, 0, &corners), 0);
        sb.SetOutputsBegin(1);
        sb.SetOutput(0, &out, 0, 0, 0, w, h, 0, 0);
        sb.SetOutputsEnd();
    }

    void start(int w, int h, int cornerPin = 0, const mxCornerPinning* corners = nullptr, int outputs = 1)
    {
        surfaceW = w;
        surfaceH = h;
        display.type = 1;
        display.AddMode(w, h, 60);
        sdi.type = 2;
        sdi.AddMode(w, h, 60);
        float blue[4] = {0, 0, 1, 1};
        const mxCornerPinning plain = {0, 0, w, 0, 0, h, w, h};
        ASSERT_EQ(render.Create(root, MXAPI_ENGINE_DIR, 1, w, h, blue, 0, 0, &head, &blend, cornerPin,
                                corners ? corners : &plain),
                  0);
        render.SetOutputsBegin(outputs);
        render.SetOutput(0, &display, 0, 0, 0, w, h, 0, 0);
        if (outputs > 1)
            render.SetOutput(1, &sdi, 0, 0, 0, w, h, 0, 0);
        render.SetOutputsEnd();
        target = std::make_unique<CompositorTarget>(w, h);
        frame(); // the first call initialises the compositor
        ASSERT_EQ(render.IsReady(), 1);
        render.SetSlideColor(blue);
    }
    int frame()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
        return render.Render(0, 1);
    }
    mxTexObjLink* addTexture(void* elementId, int x, int y, int w, int h, unsigned char r, unsigned char g,
                             unsigned char b, transition_params in = compositorShownWithSlide())
    {
        transition_params out = compositorCut();
        mxTexObjLink* link =
            render.CreateSlideTexture(elementId, 2, nullptr, x, y, w, h, 0, &in, &out, 0, 0, 0, 1.0f);
        if (!link)
            return nullptr;
        int tw = 0, th = 0;
        void* pixels = render.LockBuffer(link, &tw, &th);
        if (pixels)
            fillPixels(pixels, tw, th, r, g, b);
        render.UnlockBuffer(link);
        return link;
    }
    mxTexObjRenderer* compositor() { return render.MainRenderer(); }
    // A slide filled by one element of one colour, shown with the cut.
    mxTexObjLink* showFilledSlide(int w, int h, unsigned char r, unsigned char g, unsigned char b)
    {
        static int slideId, elementId;
        render.CreateSlide(&slideId, 2, nullptr, w, h, 0);
        mxTexObjLink* link = addTexture(&elementId, 0, 0, w, h, r, g, b);
        transition_params t = compositorCut();
        render.TriggerSlide(2, colour, &t);
        return link;
    }
    void repaint(mxTexObjLink* link, unsigned char r, unsigned char g, unsigned char b)
    {
        int w = 0, h = 0;
        void* pixels = render.LockBuffer(link, &w, &h);
        fillPixels(pixels, w, h, r, g, b);
        render.UnlockBuffer(link);
    }

    mxSBRender render;
    mxBaseOutput display, sdi;
    _multiHeadProps head{};
    _edgeBlendProps blend{};
    std::unique_ptr<CompositorTarget> target;
    float colour[4] = {1, 1, 1, 1};
    int surfaceW = 0, surfaceH = 0;
};

TEST_F(mxEngine, SlideReachesTheOutputFrameAndFollowsItsPixels)
{
    start(1920, 1080);
    int slideId, elementId;
    ASSERT_NE(render.CreateSlide(&slideId, 2, nullptr, 1920, 1080, 0), nullptr);
    mxTexObjLink* link = addTexture(&elementId, 100, 200, 64, 64, 255, 0, 0);
    ASSERT_NE(link, nullptr);
    transition_params t = compositorCut();
    render.TriggerSlide(2, colour, &t);
    EXPECT_GT(frame(), 0);
    EXPECT_EQ(target->at(132, 232), kRed);
    EXPECT_EQ(target->at(100, 200), kRed);
    EXPECT_EQ(target->at(163, 263), kRed);
    EXPECT_EQ(target->at(99, 232), kBlue);
    EXPECT_EQ(target->at(132, 264), kBlue);
    EXPECT_EQ(target->at(1000, 900), kBlue);

    int w = 0, h = 0;
    void* pixels = render.LockBuffer(link, &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 64);
    fillPixels(pixels, w, h, 0, 255, 0);
    render.UnlockBuffer(link);
    frame();
    EXPECT_EQ(target->at(132, 232), kGreen);
    EXPECT_EQ(target->at(10, 10), kBlue);
}

// A changed element is on the very next frame; that frame equals the one
// drawn again with nothing changed (the steady picture).
TEST_F(mxEngine, ChangedElementShowsInTheNextFrame)
{
    start(640, 360);
    auto picture = [&] {
        std::vector<unsigned char> p(size_t(surfaceW) * surfaceH * 4);
        target->bind();
        glReadPixels(0, 0, surfaceW, surfaceH, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    };
    int slideId, elementId, otherId;
    render.CreateSlide(&slideId, 2, nullptr, 640, 360, 0);
    mxTexObjLink* link = addTexture(&elementId, 100, 50, 64, 64, 255, 0, 0);
    addTexture(&otherId, 300, 200, 32, 32, 0, 255, 0);
    ASSERT_NE(link, nullptr);
    transition_params t = compositorCut();
    render.TriggerSlide(2, colour, &t);
    frame();
    const struct {
        unsigned char r, g, b;
        uint32_t shown;
    } changes[] = {{0, 255, 0, kGreen}, {255, 255, 255, 0xFFFFFFFF}, {255, 0, 0, kRed}, {0, 0, 0, 0x000000FF}};
    for (const auto& c : changes) {
        int w = 0, h = 0;
        void* pixels = render.LockBuffer(link, &w, &h);
        ASSERT_NE(pixels, nullptr);
        fillPixels(pixels, w, h, c.r, c.g, c.b);
        render.UnlockBuffer(link);
        frame();
        EXPECT_EQ(target->at(132, 82), c.shown);
        EXPECT_EQ(target->at(316, 216), kGreen);
        EXPECT_EQ(target->at(10, 10), kBlue);
        const std::vector<unsigned char> next = picture();
        frame();
        EXPECT_TRUE(next == picture());
    }
}

// A slide is flattened again only when one of its elements changed, then
// only in the parts that changed where those are known, and drawn only
// where its elements are; every frame equals the same frame
// drawn with every slide flattened and drawn in full. The scene has
// translucent overlapping elements, a rotated one, a cropped one, a
// half-opaque one and a still crawl, over a translucent full-screen
// background; the changes are a new picture, an element out and in again,
// a move and a new element.
TEST_F(mxEngine, ChangedOnlyFramesEqualFullRedraws)
{
    constexpr int W = 640, H = 360;
    auto fillPremultiplied = [](void* pixels, int w, int h, unsigned char r, unsigned char g, unsigned char b,
                                unsigned char a) {
        auto* p = static_cast<unsigned char*>(pixels);
        for (int i = 0; i < w * h; ++i) {
            p[4 * i] = (unsigned char)(b * a / 255);
            p[4 * i + 1] = (unsigned char)(g * a / 255);
            p[4 * i + 2] = (unsigned char)(r * a / 255);
            p[4 * i + 3] = (i % 7 == 0) ? 0 : a; // a few clear texels
        }
    };
    auto run = [&](bool full) {
        mxTexObjGroup::fullRedraw = full;
        std::vector<std::vector<unsigned char>> pictures;
        mxSBRender sb;
        mxBaseOutput out1;
        startEngineOfItsOwn(sb, out1, W, H);
        RenderTarget view(W, H);
        auto draw = [&] {
            view.bind();
            sb.Render(0, 1);
        };
        auto picture = [&] {
            std::vector<unsigned char> p(size_t(W) * H * 4);
            view.bind();
            glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
            return p;
        };
        draw();
        transition_params in = compositorShownWithSlide(), outT = compositorCut(), t = compositorCut();
        auto element = [&](void* id, int layer, int x, int y, int w, int h, float rotation, float opacity,
                           unsigned char r, unsigned char g, unsigned char b, unsigned char a,
                           const int* sub = nullptr) {
            mxTexObjLink* link = sub ? sb.CreateSlideTextureSub(id, layer, nullptr, x, y, w, h, rotation, &in, &outT,
                                                                0, 0, 0, opacity, sub[0], sub[1], sub[2], sub[3])
                                     : sb.CreateSlideTexture(id, layer, nullptr, x, y, w, h, rotation, &in, &outT,
                                                             0, 0, 0, opacity);
            int tw = 0, th = 0;
            if (void* p = sb.LockBuffer(link, &tw, &th))
                fillPremultiplied(p, tw, th, r, g, b, a);
            sb.UnlockBuffer(link);
            return link;
        };
        static int background, backgroundElement, slide, ids[5], ticker, prop, propElement;
        sb.CreateSlide(&background, 1, nullptr, W, H, 0);
        element(&backgroundElement, 1, 0, 0, W, H, 0, 1.0f, 40, 80, 120, 160);
        sb.TriggerSlide(1, colour, &t);
        sb.CreateSlide(&slide, 2, nullptr, W, H, 0);
        mxTexObjLink* score = element(&ids[0], 2, 40, 40, 120, 80, 0, 1.0f, 255, 0, 0, 128);
        element(&ids[1], 2, 100, 60, 120, 80, 0, 1.0f, 0, 255, 0, 100);     // overlaps the first
        element(&ids[2], 2, 300, 100, 90, 60, 30.0f, 1.0f, 0, 0, 255, 255); // rotated
        element(&ids[3], 2, 420, 60, 100, 50, 0, 0.5f, 255, 255, 0, 255);   // half opaque, under the next
        const int sub[4] = {450, 20, 50, 40};
        element(&ids[4], 2, 420, 10, 150, 80, 0, 1.0f, 255, 0, 255, 200, sub); // cropped
        int widths[2] = {120, 90};
        mxTexObjMS* crawl = sb.CreateMSObj(&ticker, 2, 2, 0.0f, 20, 300, 600, 30, 30, widths, 2, 0);
        EXPECT_NE(crawl, nullptr);
        if (!crawl)
            return pictures;
        crawl->startOffset = 0; // still, at its left end
        for (int i = 0; i < 2; ++i) {
            fillPremultiplied(sb.LockMSBuffer(crawl, i), widths[i], 30, 200, 200, 200, 255);
            sb.UnlockMSBuffer(crawl, i);
        }
        sb.TriggerSlide(2, colour, &t);
        sb.CreateSlide(&prop, 3, nullptr, W, H, 0);
        element(&propElement, 3, 560, 280, 60, 60, 0, 1.0f, 255, 128, 0, 220);
        sb.TriggerSlide(3, colour, &t);
        draw();
        draw();
        auto* back = dynamic_cast<mxTexObjGroup*>(sb.MainRenderer()->LayerObject(1, 0));
        auto* main = dynamic_cast<mxTexObjGroup*>(sb.MainRenderer()->LayerObject(2, 0));
        EXPECT_NE(back, nullptr);
        EXPECT_NE(main, nullptr);
        if (!back || !main)
            return pictures;
        auto newScore = [&](unsigned char b) {
            int w = 0, h = 0;
            void* pixels = sb.LockBuffer(score, &w, &h);
            fillPremultiplied(pixels, w, h, 0, 0, b, 90);
            sb.UnlockBuffer(score);
        };
        // Every change redraws only its parts: an element going out or
        // coming in (a cut) stays on its quad, so that bounds it too.
        const std::vector<std::function<void()>> steps = {
            [] {},
            [&] { newScore(255); },
            [&] { sb.TriggerSlideElementOut(&slide, &ids[1], 2); },
            [] {},
            [] {},
            [&] { score->object->UpdatePos(60, 150); },
            [&] { sb.TriggerSlideElementIn(&slide, &ids[1], 2); },
            [&] { sb.TriggerSlideElementOut(&slide, &ids[2], 2); },
            [] {},
            [] {},
            [&] { score->object->UpdatePos(250, 60); },
            [&] { newScore(128); },
        };
        for (size_t i = 0; i < steps.size(); ++i) {
            const int backFlattenings = back->flatCount, parts = main->partialCount, backDirect = back->directCount;
            steps[i]();
            draw();
            pictures.push_back(picture());
            if (!full) {
                // The background never changed: never flattened again; its
                // one element is drawn straight onto the frame. The slide's
                // elements overlap over colour and are flattened.
                EXPECT_EQ(back->flatCount, backFlattenings) << i;
                EXPECT_EQ(back->directCount, backDirect + 1) << i;
                EXPECT_EQ(main->directCount, 0) << i;
                EXPECT_EQ(main->partialCount, parts + 1) << i;
                EXPECT_GE(main->CoveredCount(), 1) << i;
            }
        }
        // Without a change only the crawl (which moves by itself) flattens
        // its slide again.
        const int mainFlattenings = main->flatCount, backFlattenings = back->flatCount;
        draw();
        EXPECT_EQ(main->flatCount, mainFlattenings + 1);
        EXPECT_EQ(back->flatCount, full ? backFlattenings + 1 : backFlattenings);
        mxTexObjGroup::fullRedraw = false;
        return pictures;
    };
    const auto changedOnly = run(false);
    const auto fullRedraws = run(true);
    ASSERT_EQ(changedOnly.size(), 12u);
    ASSERT_EQ(fullRedraws.size(), changedOnly.size());
    for (size_t i = 0; i < changedOnly.size(); ++i) {
        size_t differ = 0;
        for (size_t k = 0; k < changedOnly[i].size(); ++k)
            differ += changedOnly[i][k] != fullRedraws[i][k];
        EXPECT_EQ(differ, 0u) << "frame " << i;
        // Every change is on its next frame (an element cut out shows one
        // frame more, in both).
        if (i > 0) {
            EXPECT_NE(changedOnly[i] == changedOnly[i - 1], i == 1 || i == 3 || i == 5 || i == 6 || i == 8 || i >= 10)
                << "frame " << i;
        }
    }
}

// Shown one to one, a slide's elements are drawn straight onto the frame
// where that gives the flattened slide's pixels: where no two of them
// overlap, or where they overlap over the black clear. Elements come in
// with a dissolve, a push (which moves them), a wipe and a rotation. Every
// frame, drawn at a fixed time, equals the same frame drawn with every
// slide flattened; the slides that cannot be drawn straight are flattened.
TEST_F(mxEngine, ElementsDrawnOntoTheFrameEqualTheFlattenedSlide)
{
    constexpr int W = 640, H = 360;
    struct Scene {
        const char* name;
        float clear[4];
        bool background; // a picture on the layer below
        bool overlap;    // the slide's elements overlap
        bool direct;     // expected: drawn straight onto the frame
        bool moving;     // also while an element moves (it may be anywhere)
        bool push;       // one element pushes in (else it dissolves in)
    };
    const Scene scenes[] = {
        {"overlapping over black", {0, 0, 0, 1}, false, true, true, true, true},
        {"apart over a picture", {0, 0, 0, 1}, true, false, true, false, true},
        {"overlapping over a picture", {0, 0, 0, 1}, true, true, false, false, true},
        {"overlapping over a colour", {0.2f, 0.4f, 0.6f, 1}, false, true, false, false, true},
        {"apart over a colour", {0.2f, 0.4f, 0.6f, 1}, false, false, true, false, true},
        // Flattened, but only where the dissolves and the wipe are.
        {"overlapping over a colour, in place", {0.2f, 0.4f, 0.6f, 1}, false, true, false, false, false},
    };
    auto fillPremultiplied = [](void* pixels, int w, int h, unsigned char r, unsigned char g, unsigned char b,
                                unsigned char a) {
        auto* p = static_cast<unsigned char*>(pixels);
        for (int i = 0; i < w * h; ++i) {
            const unsigned char k = (i % 5 == 0) ? a / 2 : a; // uneven alpha
            p[4 * i] = (unsigned char)(b * k / 255);
            p[4 * i + 1] = (unsigned char)(g * k / 255);
            p[4 * i + 2] = (unsigned char)(r * k / 255);
            p[4 * i + 3] = k;
        }
    };
    // One run of a scene: the frame of each step, drawn at fixed times,
    // every slide flattened when asked.
    struct Run {
        std::vector<std::vector<unsigned char>> frames;
        std::vector<bool> direct;
        int partial = 0;
        bool flatTextures = false;
    };
    auto run = [&](const Scene& scene, bool flattened) {
        Run result;
        mxTexObjGroup::fullRedraw = flattened;
        mxSBRender sb;
        mxBaseOutput out1;
        startEngineOfItsOwn(sb, out1, W, H);
        RenderTarget view(W, H);
        view.bind();
        sb.Render(0, 1);
        float slideColour[4];
        std::memcpy(slideColour, scene.clear, sizeof(slideColour));
        sb.SetSlideColor(slideColour);
        mxTexObjRenderer* engine = sb.MainRenderer();
        GLuint readFramebuffer = 0;
        glGenFramebuffers(1, &readFramebuffer);
        auto drawAt = [&](double t) {
            return drawOnDemand(*engine, view, readFramebuffer, t, W, H);
        };
        transition_params shown = compositorShownWithSlide(), outT = compositorCut(), t = compositorCut();
        auto element = [&](void* id, int layer, int x, int y, int w, int h, float rotation, unsigned char r,
                           unsigned char g, unsigned char b, unsigned char a, transition_params in) {
            mxTexObjLink* link =
                sb.CreateSlideTexture(id, layer, nullptr, x, y, w, h, rotation, &in, &outT, 0, 0, 0, 1.0f);
            int tw = 0, th = 0;
            if (void* p = sb.LockBuffer(link, &tw, &th))
                fillPremultiplied(p, tw, th, r, g, b, a);
            sb.UnlockBuffer(link);
        };
        static int background, backgroundElement, slide, ids[6];
        if (scene.background) {
            sb.CreateSlide(&background, 1, nullptr, W, H, 0);
            element(&backgroundElement, 1, 0, 0, W, H, 0, 40, 80, 120, 200, shown);
            sb.TriggerSlide(1, colour, &t);
        }
        sb.CreateSlide(&slide, 2, nullptr, W, H, 0);
        element(&ids[0], 2, 40, 40, 120, 80, 0, 255, 0, 0, 160, shown);
        if (scene.overlap)
            element(&ids[1], 2, 100, 60, 120, 80, 0, 0, 255, 0, 120, shown); // over the first
        else
            element(&ids[1], 2, 40, 200, 120, 80, 0, 0, 255, 0, 120, shown);
        const transition_params dissolveIn = {0, 0, 0.6f, 0, 0}, pushIn = {130, 0, 0.6f, 0, 0},
                                wipeIn = {110, 0, 0.6f, 0, 0};
        element(&ids[2], 2, 300, 100, 90, 60, 30.0f, 0, 0, 255, 255, dissolveIn); // rotated
        element(&ids[3], 2, 480, 220, 100, 50, 0, 255, 255, 0, 230, scene.push ? pushIn : dissolveIn);
        element(&ids[4], 2, 450, 20, 150, 80, 0, 255, 0, 255, 200, wipeIn);
        sb.TriggerSlide(2, colour, &t);
        drawAt(0.0);
        drawAt(0.02);
        for (int i = 2; i <= 4; ++i)
            sb.TriggerSlideElementIn(&slide, &ids[i], 2);
        auto* group = dynamic_cast<mxTexObjGroup*>(engine->LayerObject(2, 0));
        EXPECT_NE(group, nullptr);
        if (group) {
            // Through the transitions and past their end.
            for (int step = 1; step <= 10; ++step) {
                const int direct = group->directCount;
                result.frames.push_back(drawAt(0.02 + step * 0.08));
                result.direct.push_back(group->directCount == direct + 1);
            }
            result.partial = group->partialCount;
            // Drawn straight for a while, the slide gives back its textures.
            for (int i = 0; i < mxTexObjGroup::KeepFlatFrames; ++i)
                drawAt(1.0 + i / 60.0);
            result.flatTextures = group->HasFlatTextures();
        }
        glDeleteFramebuffers(1, &readFramebuffer);
        mxTexObjGroup::fullRedraw = false;
        return result;
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        const Run straight = run(scene, false), flattened = run(scene, true);
        ASSERT_EQ(straight.frames.size(), 10u);
        ASSERT_EQ(flattened.frames.size(), 10u);
        for (size_t step = 0; step < straight.frames.size(); ++step) {
            size_t differ = 0;
            for (size_t k = 0; k < straight.frames[step].size(); ++k)
                differ += straight.frames[step][k] != flattened.frames[step][k];
            EXPECT_EQ(differ, 0u) << "step " << step;
            // The push ends at 0.62 s.
            const double at = 0.02 + (step + 1) * 0.08;
            EXPECT_EQ(straight.direct[step], scene.direct && (scene.moving || !scene.push || at > 0.7)) << step;
        }
        if (!scene.direct && !scene.push) {
            EXPECT_GE(straight.partial, 5);
        }
        EXPECT_EQ(straight.flatTextures, !scene.direct);
    }
}

// A transition's program is made when first used. Slides and elements come
// in through transitions of each kind (moving, depth-tested, A/B, inserted
// below); every frame, drawn at a fixed time, equals the same frame drawn by
// a compositor that made every transition's program at its start.
TEST_F(mxEngine, TransitionProgramsMadeOnFirstUseDrawTheFramesOfOnesMadeAtStart)
{
    constexpr int W = 320, H = 180;
    const int kinds[] = {0, 1, 6, 8, 91, 105, 110, 130, 140, 4095, 10};
    auto run = [&](bool allAtStart) {
        std::vector<std::vector<unsigned char>> frames;
        mxSBRender sb;
        mxBaseOutput out1;
        startEngineOfItsOwn(sb, out1, W, H);
        RenderTarget view(W, H);
        view.bind();
        sb.Render(0, 1);
        mxTexObjRenderer* engine = sb.MainRenderer();
        int count = 0;
        const mxTransitionProgram* rows = mxTexObjRenderer::BuiltInTransitions(&count);
        if (allAtStart) {
            for (int i = 0; i < count; ++i) {
                engine->LoadProgram(rows[i].type, rows[i].name);
                EXPECT_GT(engine->TransitionEntry(rows[i].type).program, 0) << rows[i].name;
            }
        } else {
            EXPECT_GT(engine->TransitionEntry(4095).program, 0);
            EXPECT_EQ(engine->TransitionEntry(6).program, 0) << "a transition not used yet has no program";
        }
        GLuint readFramebuffer = 0;
        glGenFramebuffers(1, &readFramebuffer);
        double t = 0;
        auto drawAt = [&](double at) {
            t = at;
            return drawOnDemand(*engine, view, readFramebuffer, at, W, H);
        };
        transition_params shown = compositorShownWithSlide(), outT = compositorCut();
        auto element = [&](void* id, int layer, int x, int y, int w, int h, unsigned char r, unsigned char g,
                           unsigned char b, transition_params in) {
            mxTexObjLink* link = sb.CreateSlideTexture(id, layer, nullptr, x, y, w, h, 0, &in, &outT, 0, 0, 0, 1.0f);
            int tw = 0, th = 0;
            if (void* p = sb.LockBuffer(link, &tw, &th))
                fillPixels(p, tw, th, r, g, b);
            sb.UnlockBuffer(link);
        };
        static int slides[16], ids[16][2], props[16], propIds[16];
        int n = 0;
        for (int kind : kinds) {
            const transition_params in = {kind, 0, 0.5f, 0, 0};
            // A slide on the slide layer through the transition, with one
            // element coming in through it inside the slide.
            sb.CreateSlide(&slides[n], 2, nullptr, W, H, 0);
            element(&ids[n][0], 2, 20 + 10 * n, 20, 120, 80, (unsigned char)(40 * n), 200, 60, shown);
            element(&ids[n][1], 2, 180, 90, 100, 60, 250, (unsigned char)(20 * n), 0, in);
            sb.TriggerSlide(2, colour, const_cast<transition_params*>(&in));
            drawAt(t + 0.125);
            sb.TriggerSlideElementIn(&slides[n], &ids[n][1], 2);
            // A prop coming in over it.
            sb.CreateSlide(&props[n], 3, nullptr, W, H, 0);
            element(&propIds[n], 3, 240, 10, 60, 40, 255, 255, (unsigned char)(20 * n), shown);
            sb.TriggerSlide(3, colour, const_cast<transition_params*>(&in));
            for (int step = 1; step <= 6; ++step)
                frames.push_back(drawAt(t + 0.125));
            ++n;
        }
        glDeleteFramebuffers(1, &readFramebuffer);
        return frames;
    };
    const auto firstUse = run(false), atStart = run(true);
    ASSERT_EQ(firstUse.size(), std::size(kinds) * 6);
    ASSERT_EQ(atStart.size(), firstUse.size());
    for (size_t i = 0; i < firstUse.size(); ++i) {
        size_t differ = 0;
        for (size_t k = 0; k < firstUse[i].size(); ++k)
            differ += firstUse[i][k] != atStart[i][k];
        EXPECT_EQ(differ, 0u) << "transition " << kinds[i / 6] << ", frame " << i % 6;
    }
    // The transitions show: a kind's first frame differs from its last one.
    for (size_t k = 0; k < std::size(kinds); ++k)
        if (kinds[k] != 4095 && kinds[k] != 10) {
            EXPECT_NE(firstUse[k * 6], firstUse[k * 6 + 5]) << "transition " << kinds[k];
        }
}

// The view's clear before the frame is copied into it is left out where
// the frame fills the view; the view's pixels are those of the presentation
// with the clear, for a frame that fills it and for one placed inside a
// wider display mode (where the clear shows beside it).
TEST_F(mxEngine, PresentedViewEqualsTheOneClearedFirst)
{
    for (const int modeWidth : {320, 480}) {
        SCOPED_TRACE(modeWidth);
        mxSBRender sb;
        mxBaseOutput out1;
        out1.type = 1;
        out1.AddMode(modeWidth, 180, 60);
        float blue[4] = {0, 0, 1, 1};
        const mxCornerPinning corners = {0, 0, 320, 0, 0, 180, 320, 180};
        ASSERT_EQ(sb.Create(root, MXAPI_ENGINE_DIR, 1, 320, 180, blue, 0, 0, &head, &blend, 0, &corners), 0);
        sb.SetOutputsBegin(1);
        sb.SetOutput(0, &out1, 0, 0, 0, modeWidth, 180, 0, 0);
        sb.SetOutputsEnd();
        RenderTarget view(modeWidth, 180);
        view.bind();
        sb.Render(0, 1);
        static int slideId, elementId;
        sb.CreateSlide(&slideId, 2, nullptr, 320, 180, 0);
        transition_params in = compositorShownWithSlide(), t = compositorCut();
        mxTexObjLink* link = sb.CreateSlideTexture(&elementId, 2, nullptr, 20, 20, 100, 60, 0, &in, &t, 0, 0, 0, 1);
        int tw = 0, th = 0;
        if (void* p = sb.LockBuffer(link, &tw, &th))
            fillPixels(p, tw, th, 255, 0, 0);
        sb.UnlockBuffer(link);
        sb.TriggerSlide(2, colour, &t);
        auto presented = [&](bool clearFirst) {
            mxTexObjGroup::fullRedraw = clearFirst;
            view.bind();
            glViewport(0, 0, modeWidth, 180);
            glClearColor(0.3f, 0.6f, 0.9f, 0.5f); // what the view held before
            glClear(GL_COLOR_BUFFER_BIT);
            sb.Render(0, 1);
            mxTexObjGroup::fullRedraw = false;
            std::vector<unsigned char> p(size_t(modeWidth) * 180 * 4);
            view.bind();
            glReadPixels(0, 0, modeWidth, 180, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
            return p;
        };
        presented(false);
        const std::vector<unsigned char> p = presented(false);
        EXPECT_EQ(p, presented(true));
        // The picture is there, and nothing of what the view held before.
        size_t red = 0, earlier = 0;
        for (size_t k = 0; k < p.size(); k += 4) {
            red += p[k] == 255 && p[k + 1] == 0 && p[k + 2] == 0;
            earlier += p[k] == 0x4D && p[k + 1] == 0x99 && p[k + 2] == 0xE6;
        }
        EXPECT_EQ(red, size_t(100 * 60));
        EXPECT_EQ(earlier, 0u);
    }
}

// A frame whose scene did not change is the last composite again: nothing
// is composed. Each kind of change reaches the very next frame, which is
// composed, and the frames after it are served again.
TEST_F(mxEngine, UnchangedSceneIsNotComposedAgainAndEveryChangeReachesTheNextFrame)
{
    start(640, 360);
    render.SetReuseUnchangedFrames(1);
    mxTexObjRenderer* engine = compositor();
    static int slideId, scoreId, otherId;
    render.CreateSlide(&slideId, 2, nullptr, 640, 360, 0);
    mxTexObjLink* score = addTexture(&scoreId, 100, 50, 64, 64, 255, 0, 0);
    addTexture(&otherId, 300, 200, 32, 32, 0, 255, 0);
    transition_params t = compositorCut();
    render.TriggerSlide(2, colour, &t);
    // Settles within a few frames (a still object is drawn twice first).
    for (int i = 0; i < 4; ++i)
        frame();
    auto unchangedFramesAreReused = [&](const char* after) {
        SCOPED_TRACE(after);
        frame();
        frame();
        const long composed = engine->composites, reused = engine->reusedComposites;
        const uint32_t shown = target->at(132, 82);
        for (int i = 0; i < 10; ++i)
            frame();
        EXPECT_EQ(engine->composites, composed);
        EXPECT_EQ(engine->reusedComposites, reused + 10);
        EXPECT_EQ(target->at(132, 82), shown);
        EXPECT_EQ(render.ComposedFrames(), engine->composites.load());
    };
    unchangedFramesAreReused("start");
    const struct {
        const char* name;
        std::function<void()> change;
        int x, y;
        uint32_t shown;
    } changes[] = {
        {"new picture of an element", [&] { repaint(score, 0, 255, 0); }, 132, 82, kGreen},
        {"element out", [&] { render.TriggerSlideElementOut(&slideId, &otherId, 2); }, 316, 216, kBlue},
        {"element in again", [&] { render.TriggerSlideElementIn(&slideId, &otherId, 2); }, 316, 216, kGreen},
        {"element moved", [&] { score->object->UpdatePos(500, 100); }, 532, 132, kGreen},
        {"another slide", [&] { showFilledSlide(640, 360, 255, 0, 0); }, 32, 32, kRed},
        {"layer cleared", [&] { render.ClearLayer(2); }, 32, 32, kBlue},
        {"screen colour", [&] {
             float green[4] = {0, 1, 0, 1};
             render.SetScreenColor(green);
         }, 32, 32, kGreen},
        {"frame marked changed", [&] {
             target->bind();
             glClearColor(1, 0, 0, 1);
             glClear(GL_COLOR_BUFFER_BIT);
             render.MarkFrameChanged();
         }, 32, 32, kGreen},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        const long composed = engine->composites;
        c.change();
        frame();
        EXPECT_EQ(engine->composites, composed + 1);
        // A transition of a layer may take the frames after; then it ends.
        for (int i = 0; i < 30 && target->at(c.x, c.y) != c.shown; ++i)
            frame();
        EXPECT_EQ(target->at(c.x, c.y), c.shown);
        unchangedFramesAreReused(c.name);
    }
    // Not asked for, every frame is composed.
    render.SetReuseUnchangedFrames(0);
    const long composed = engine->composites;
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(engine->composites, composed + 5);
}

// A moving crawl is composed on every frame and moves on the output frame.
TEST_F(mxEngine, MovingCrawlIsComposedOnEveryFrame)
{
    start(160, 90);
    render.SetReuseUnchangedFrames(1);
    mxTexObjRenderer* engine = compositor();
    static int slideId, ticker;
    render.CreateSlide(&slideId, 2, nullptr, 160, 90, 0);
    int widths[2] = {80, 80};
    mxTexObjMS* crawl = render.CreateMSObj(&ticker, 2, 1, 24.0f, 0, 0, 160, 20, 20, widths, 2, 0);
    ASSERT_NE(crawl, nullptr);
    fillPixels(render.LockMSBuffer(crawl, 0), 80, 20, 255, 0, 0);
    render.UnlockMSBuffer(crawl, 0);
    fillPixels(render.LockMSBuffer(crawl, 1), 80, 20, 0, 255, 0);
    render.UnlockMSBuffer(crawl, 1);
    transition_params t = compositorCut();
    render.TriggerSlide(2, colour, &t);
    for (int i = 0; i < 4; ++i)
        frame();
    auto row = [&] {
        std::vector<uint32_t> r;
        for (int x = 0; x < 160; ++x)
            r.push_back(target->at(x, 10));
        return r;
    };
    const long composed = engine->composites;
    std::vector<uint32_t> before = row();
    int moved = 0;
    for (int i = 0; i < 20; ++i) {
        frame();
        const std::vector<uint32_t> now = row();
        moved += now != before;
        before = now;
    }
    EXPECT_EQ(engine->composites, composed + 20);
    EXPECT_GE(moved, 10);
}

// Without a preview view the frame is not downsampled; when one shows
// again, its first drawing has the frame just rendered.
TEST_F(mxEngine, PreviewIsDownsampledOnlyWhileShown)
{
    start(320, 180);
    mxTexObjLink* link = showFilledSlide(320, 180, 255, 0, 0);
    mxTexObjRenderer* engine = compositor();
    frame();
    frame();
    engine->previewShown = 0;
    const int index = engine->previewIndex;
    repaint(link, 0, 255, 0);
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(engine->previewIndex, index);

    engine->previewShown = 1;
    frame();
    RenderTarget view(480, 270);
    view.bind();
    glViewport(0, 0, 480, 270);
    render.RenderPreview(0, 480, 270);
    EXPECT_EQ(view.at(240, 135), kGreen);
    frame();
    EXPECT_EQ(engine->previewIndex, (index + 5) % 4);
}

// Without reads the ring rests, frame by frame; the first read after the
// quiet spell shows the frame just rendered, and the ring follows again.
TEST_F(mxEngine, PreviewRestsUntilReadAndThenShowsTheCurrentFrame)
{
    start(320, 180);
    mxTexObjLink* link = showFilledSlide(320, 180, 255, 0, 0);
    mxTexObjRenderer* engine = compositor();
    RenderTarget view(480, 270);
    auto preview = [&] { return previewCentre(view); };
    frame();
    const long skipped = engine->previewSkips;
    const int index = engine->previewIndex;
    for (int i = 0; i < 12; ++i)
        frame();
    EXPECT_EQ(engine->previewSkips, skipped + 12);
    EXPECT_EQ(engine->previewIndex, index);

    repaint(link, 0, 255, 0);
    frame();
    EXPECT_EQ(preview(), kGreen);
    // Read: the next frames draw the ring, which shows them.
    const long read = engine->previewSkips;
    repaint(link, 0, 0, 255);
    for (int i = 0; i < 3; ++i) {
        frame();
        preview();
    }
    EXPECT_EQ(engine->previewSkips, read);
    EXPECT_NE(engine->previewIndex, index);
    EXPECT_EQ(preview(), kBlue);

    // Quiet again: the ring rests once PreviewQuietFrames frames went by unread.
    const long quiet = engine->previewSkips;
    for (int i = 0; i < 12; ++i)
        frame();
    EXPECT_EQ(engine->previewSkips, quiet + 12 - (mxTexObjRenderer::PreviewQuietFrames + 1));
}

// A changed frame is reduced into the preview's ring once: the unchanged
// frames after it pass its picture on through the ring, which shows it two
// frames later as before; back from a quiet spell, one reduction fills it.
TEST_F(mxEngine, AnUnchangedFrameIsNotReducedForThePreviewAgain)
{
    start(320, 180);
    render.SetReuseUnchangedFrames(1);
    mxTexObjLink* link = showFilledSlide(320, 180, 255, 0, 0);
    mxTexObjRenderer* engine = compositor();
    RenderTarget view(480, 270);
    auto preview = [&] { return previewCentre(view); };
    for (int i = 0; i < 6; ++i) {
        frame();
        preview();
    }
    EXPECT_EQ(preview(), kRed);

    repaint(link, 0, 255, 0);
    const long composed = engine->composites;
    const long reductions = engine->previewReductions;
    const long reused = engine->reusedComposites;
    frame();
    EXPECT_EQ(preview(), kRed) << "the ring shows the frame two frames late";
    frame();
    preview();
    frame();
    EXPECT_EQ(preview(), kGreen);
    for (int i = 0; i < 6; ++i) {
        frame();
        EXPECT_EQ(preview(), kGreen);
    }
    EXPECT_EQ(engine->composites, composed + 1);
    EXPECT_EQ(engine->reusedComposites, reused + 8);
    EXPECT_EQ(engine->previewReductions, reductions + 1);

    // Unread, the ring rests; read again after a change, one reduction
    // fills it and the preview follows.
    for (int i = 0; i < 12; ++i)
        frame();
    repaint(link, 0, 0, 255);
    frame();
    EXPECT_EQ(preview(), kBlue);
    const long back = engine->previewReductions;
    for (int i = 0; i < 6; ++i) {
        frame();
        EXPECT_EQ(preview(), kBlue);
    }
    EXPECT_EQ(engine->previewReductions, back + 1);
}

// Alternating frames: the frame handed back stays as it was while the next
// one is composed into the other frame, and the two take turns.
TEST_F(mxEngine, AlternatingFramesKeepTheFrameHandedBackWhileTheNextIsComposed)
{
    start(320, 180);
    mxTexObjLink* link = showFilledSlide(320, 180, 255, 0, 0);
    render.SetPresentToCaller(0);
    render.SetAlternateFrames(1);
    auto centre = [](int texture) { return texturePixel(texture, 160, 90); };
    const int red = frame();
    repaint(link, 0, 255, 0);
    const int green = frame();
    ASSERT_GT(red, 0);
    ASSERT_GT(green, 0);
    EXPECT_NE(red, green);
    EXPECT_EQ(centre(red), kRed);
    EXPECT_EQ(centre(green), kGreen);
    repaint(link, 0, 0, 255);
    EXPECT_EQ(frame(), red);
    EXPECT_EQ(centre(red), kBlue);
    EXPECT_EQ(centre(green), kGreen);
    EXPECT_EQ(frame(), green);
}

// Alternating frames with an unchanged scene: the frame that holds its
// composite is handed back again rather than the other composed anew; a
// change is composed into the other frame, and the one handed back keeps
// its picture.
TEST_F(mxEngine, AlternatingFramesReuseTheFrameOfAnUnchangedScene)
{
    start(320, 180);
    mxTexObjLink* link = showFilledSlide(320, 180, 255, 0, 0);
    mxTexObjRenderer* engine = compositor();
    render.SetPresentToCaller(0);
    render.SetAlternateFrames(1);
    render.SetReuseUnchangedFrames(1);
    auto centre = [](int texture) { return texturePixel(texture, 160, 90); };
    int red = 0;
    for (int i = 0; i < 4; ++i)
        red = frame();
    ASSERT_GT(red, 0);
    const long composed = engine->composites;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(frame(), red) << i;
    EXPECT_EQ(engine->composites, composed) << "an unchanged scene was composed again";
    EXPECT_EQ(centre(red), kRed);

    repaint(link, 0, 255, 0);
    const int green = frame();
    EXPECT_NE(green, red);
    EXPECT_EQ(centre(green), kGreen);
    EXPECT_EQ(centre(red), kRed) << "the frame handed back before is drawn over";
    EXPECT_GT(engine->composites, composed);
}

// A frame composed straight into the caller's texture, or blitted into the
// caller's framebuffer, reads as the frame composed into an output frame and
// copied there by the textured draw; a larger framebuffer, or one without a
// texture, gets the blit.
TEST_F(mxEngine, FrameComposedIntoTheCallersTextureOrBlittedEqualsTheCopy)
{
    start(320, 180);
    int slideId, opaque, translucent;
    render.CreateSlide(&slideId, 2, nullptr, 320, 180, 0);
    addTexture(&opaque, 20, 20, 100, 60, 255, 0, 0);
    transition_params in = compositorShownWithSlide(), out = compositorCut();
    mxTexObjLink* link = render.CreateSlideTexture(&translucent, 2, nullptr, 80, 40, 120, 80, 0, &in, &out, 0, 0, 0,
                                                   1.0f);
    int tw = 0, th = 0;
    if (auto* p = static_cast<unsigned char*>(render.LockBuffer(link, &tw, &th)))
        for (int i = 0; i < tw * th; ++i) {
            p[4 * i] = (unsigned char)(i % 97); // premultiplied, half covered
            p[4 * i + 1] = 100;
            p[4 * i + 2] = 0;
            p[4 * i + 3] = 128;
        }
    render.UnlockBuffer(link);
    render.TriggerSlide(2, colour, &out);
    mxTexObjRenderer* engine = compositor();
    struct Row {
        const char* name;
        int w, h;
        bool renderbuffer, composes, blits;
    } rows[] = {
        {"a texture of the frame's size", 320, 180, false, true, true},
        {"a larger texture", 400, 200, false, false, true},
        {"a renderbuffer", 320, 180, true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RenderTarget texture(row.w, row.h);
        GLuint framebuffer = texture.framebuffer, renderbuffer = 0;
        if (row.renderbuffer) {
            glGenRenderbuffers(1, &renderbuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, row.w, row.h);
            glGenFramebuffers(1, &framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        }
        auto presented = [&](int allow, int* texture, int blit = 0) {
            engine->allowComposeIntoCaller = allow;
            engine->allowBlitPresent = blit;
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glViewport(0, 0, row.w, row.h);
            glClearColor(0.3f, 0.6f, 0.9f, 0.5f); // what the caller held before
            glClear(GL_COLOR_BUFFER_BIT);
            *texture = render.Render(0, 1);
            std::vector<unsigned char> p(size_t(row.w) * row.h * 4);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glReadPixels(0, 0, row.w, row.h, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
            return p;
        };
        int copiedFrom = 0, composedInto = 0;
        presented(0, &copiedFrom);
        const std::vector<unsigned char> copied = presented(0, &copiedFrom);
        const long blits = engine->blitPresents;
        int blittedFrom = 0;
        EXPECT_TRUE(copied == presented(0, &blittedFrom, 1));
        EXPECT_EQ(blittedFrom, copiedFrom);
        EXPECT_EQ(engine->blitPresents - blits, row.blits ? 1 : 0);
        const long before = engine->composedIntoCaller;
        const std::vector<unsigned char> composed = presented(1, &composedInto, 1);
        EXPECT_EQ(engine->composedIntoCaller - before, row.composes ? 1 : 0);
        EXPECT_TRUE(copied == composed);
        // The frame handed back is the caller's texture when composed there.
        EXPECT_EQ(composedInto, row.composes ? int(texture.texture) : copiedFrom);
        // The picture is there.
        size_t red = 0;
        for (size_t k = 0; k < composed.size(); k += 4)
            red += composed[k] == 255 && composed[k + 1] == 0 && composed[k + 2] == 0;
        EXPECT_GT(red, 0u);
        if (row.renderbuffer) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteRenderbuffers(1, &renderbuffer);
        }
    }
    engine->allowComposeIntoCaller = 1;
    engine->allowBlitPresent = 1;
}

TEST_F(mxEngine, FirstRowOfThePixelBufferIsTheBottom)
{
    start(320, 180);
    int slideId, elementId;
    render.CreateSlide(&slideId, 2, nullptr, 320, 180, 0);
    transition_params in = compositorShownWithSlide(), out = compositorCut();
    std::vector<unsigned char> pixels(16 * 16 * 4);
    fillPixels(pixels.data(), 16, 8, 255, 0, 0);             // first rows red
    fillPixels(pixels.data() + 16 * 8 * 4, 16, 8, 0, 255, 0); // last rows green
    render.CreateSlideTexture(&elementId, 2, pixels.data(), 50, 50, 16, 16, 0, &in, &out, 0, 0, 0, 1.0f);
    render.TriggerSlide(2, colour, &out);
    frame();
    EXPECT_EQ(target->at(58, 62), kRed);
    EXPECT_EQ(target->at(58, 53), kGreen);
}

TEST_F(mxEngine, DissolveTakesOverAMarkedSlide)
{
    start(320, 180);
    int first, second, third, element;
    render.CreateSlide(&first, 2, nullptr, 320, 180, 0);
    addTexture(&element, 0, 0, 32, 32, 255, 0, 0);
    transition_params d = dissolve(0.5f);
    render.TriggerSlide(2, colour, &d);
    frame();
    ASSERT_EQ(compositor()->LayerCount(2), 1);
    mxTexObj* old = compositor()->LayerObject(2, 0);

    // Without marking the new slide is appended; both run their transitions.
    render.CreateSlide(&second, 2, nullptr, 320, 180, 0);
    addTexture(&element, 0, 0, 32, 32, 0, 255, 0);
    render.TriggerSlide(2, colour, &d);
    EXPECT_EQ(compositor()->LayerCount(2), 2);

    // Marked for the clear: the next slide takes the top one's place.
    compositor()->ClearLayer(2);
    for (int i = 0; i < 60 && compositor()->LayerCount(2) > 1; ++i)
        frame();
    render.ClearSlideDeferred();
    render.CreateSlide(&third, 2, nullptr, 320, 180, 0);
    addTexture(&element, 0, 0, 32, 32, 0, 0, 255);
    mxTexObj* before = compositor()->LayerObject(2, 0);
    const transition_params d2 = dissolve(0.75f);
    render.SetTransition(2, const_cast<transition_params*>(&d2));
    render.TriggerSlide(2, colour, const_cast<transition_params*>(&d2));
    (void)old;
    if (compositor()->LayerCount(2) == 1 && before) {
        mxTexObj* now = compositor()->LayerObject(2, 0);
        EXPECT_NE(now, before);
        EXPECT_EQ(now->inTransition.transitionType, 1000);
        EXPECT_EQ(now->pendingPartner, before);
        EXPECT_FLOAT_EQ(before->outTransition.transitionDuration, 0.75f);
        EXPECT_STREQ(compositor()->TransitionEntry(1000).name, "dissolveAB");
    } else {
        ADD_FAILURE() << "slide layer holds " << compositor()->LayerCount(2);
    }
    frame();
    frame();
}

TEST_F(mxEngine, ClearedObjectsAreCollectedAndDeleted)
{
    start(160, 90);
    int slideId, element;
    render.CreateSlide(&slideId, 2, nullptr, 160, 90, 0);
    addTexture(&element, 0, 0, 16, 16, 255, 0, 0);
    transition_params t = compositorCut();
    render.TriggerSlide(2, colour, &t);
    frame();
    EXPECT_EQ(compositor()->LayerCount(2), 1);
    render.ClearSlide();
    for (int i = 0; i < 10 && compositor()->LayerCount(2) > 0; ++i)
        frame();
    EXPECT_EQ(compositor()->LayerCount(2), 0);
    frame();
    EXPECT_EQ(compositor()->GarbageCount(), 0);
    EXPECT_EQ(target->at(5, 5), kBlue); // the screen colour once the slide layer is empty
}

// The facade forgets a slide once the compositor has it: the compositor
// deletes a cleared slide on its own, and the next slide on the layer must
// not touch the old one.
// Elements painted on another thread while frames are drawn, as the
// application paints the bound texts of a scoreboard frame that changed every
// field while the display link draws: each element's last picture is on the
// frames after the paintings, however they and the drawings interleave. The
// elements lie over a picture of the slide over the slide colour, so the
// slide is flattened, and again only where its elements changed.
TEST_F(mxEngine, EveryElementPaintedWhileFramesAreDrawnIsOnTheNextFrames)
{
    start(640, 360);
    constexpr int Elements = 6, Rounds = 300;
    int slideId, backgroundId, ids[Elements];
    mxTexObjGroup* slide = render.CreateSlide(&slideId, 2, nullptr, 640, 360, 0);
    ASSERT_NE(slide, nullptr);
    ASSERT_NE(addTexture(&backgroundId, 0, 0, 640, 360, 90, 90, 90), nullptr);
    mxTexObjLink* links[Elements];
    for (int e = 0; e < Elements; ++e) {
        links[e] = addTexture(&ids[e], 20 + 100 * e, 140, 64, 64, 0, 0, 0);
        ASSERT_NE(links[e], nullptr);
    }
    transition_params t = compositorCut();
    render.TriggerSlide(2, colour, &t);
    for (int i = 0; i < 3; ++i)
        frame();
    const auto shade = [](int round, int element) {
        return std::array<unsigned char, 3>{static_cast<unsigned char>(1 + round % 250),
                                            static_cast<unsigned char>(255 - round % 200),
                                            static_cast<unsigned char>(40 * element)};
    };
    std::atomic<int> asked{0}, painted{0};
    std::atomic<bool> stop{false};
    std::thread painter([&] {
        for (int round = 1; round <= Rounds && !stop; ++round) {
            while (asked.load() < round && !stop)
                std::this_thread::yield();
            for (int e = 0; e < Elements; ++e) {
                const auto c = shade(round, e);
                repaint(links[e], c[0], c[1], c[2]);
                std::this_thread::sleep_for(std::chrono::microseconds(150 * (round % 4)));
            }
            painted = round;
        }
    });
    int stale = 0;
    for (int round = 1; round <= Rounds; ++round) {
        asked = round;
        while (painted.load() < round)
            frame();
        // Two frames: the last painting may have come after the one drawn.
        frame();
        frame();
        for (int e = 0; e < Elements; ++e) {
            const auto c = shade(round, e);
            const uint32_t expected = uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | 0xFF;
            const uint32_t shown = target->at(20 + 100 * e + 32, 172);
            if (shown != expected && ++stale <= 5)
                ADD_FAILURE() << "round " << round << ": element " << e << " shows " << std::hex << shown
                              << " after its painting " << expected;
        }
    }
    stop = true;
    painter.join();
    EXPECT_EQ(stale, 0) << "elements left with an older picture";
    EXPECT_GT(slide->partialCount, 0) << "the slide was flattened again in parts";
}

TEST_F(mxEngine, ShowClearShowOnOneLayerAThousandTimes)
{
    start(160, 90);
    int slideId, element;
    transition_params t = compositorCut();
    std::unique_ptr<unsigned char[]> reused;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_NE(render.CreateSlide(&slideId, 2, nullptr, 160, 90, 0), nullptr) << "round " << i;
        const int x = (i * 7) % 140;
        const auto r = static_cast<unsigned char>(i % 256), g = static_cast<unsigned char>(255 - i % 200);
        ASSERT_NE(addTexture(&element, x, 40, 16, 16, r, g, 0), nullptr) << "round " << i;
        render.TriggerSlide(2, colour, &t);
        frame();
        const uint32_t expected = uint32_t(r) << 24 | uint32_t(g) << 16 | 0xFF;
        ASSERT_EQ(target->at(x + 8, 48), expected) << "round " << i;
        ASSERT_EQ(target->at((x + 80) % 160, 10), kBlue) << "round " << i;
        // "Clear Scoreboard"; alternate rounds also clear through ClearLayer and ClearAll.
        if (i % 3 == 0)
            render.ClearSlide();
        else if (i % 3 == 1)
            render.ClearLayer(2);
        else
            render.ClearAll();
        for (int k = 0; k < 10 && compositor()->LayerCount(2) > 0; ++k)
            frame();
        ASSERT_EQ(compositor()->LayerCount(2), 0) << "round " << i;
        frame();
        compositor()->Cleanup(); // the cleared slide is gone before the next one is made
        // The heap hands the freed block to the next allocation of its size,
        // as the application's own allocations do between two slides.
        reused = std::make_unique<unsigned char[]>(sizeof(mxTexObjGroup));
        ASSERT_EQ(target->at(x + 8, 48), kBlue) << "round " << i;
    }
    // A second hand-over of a shown slide is refused rather than put it on the layer twice.
    render.CreateSlide(&slideId, 2, nullptr, 160, 90, 0);
    render.TriggerSlide(2, colour, &t);
    render.TriggerSlide(2, colour, &t);
    frame();
    EXPECT_EQ(compositor()->LayerCount(2), 1);
}

// Slides shown and cleared with no frame drawn between (a hidden output, a
// remote toggling faster than the frames): each one cleared before its first
// frame leaves the layer at the next show, Collect gives them back without a
// frame, and one frame collects every object that left, not one of them.
TEST_F(mxEngine, SlidesClearedBeforeTheirFirstFrameDoNotPileUp)
{
    start(160, 90);
    int slideIds[300], element;
    transition_params t = compositorCut();
    for (int i = 0; i < 300; ++i) {
        ASSERT_NE(render.CreateSlide(&slideIds[i], 2, nullptr, 160, 90, 0), nullptr) << i;
        ASSERT_NE(addTexture(&element, 10, 10, 16, 16, 255, 0, 0), nullptr) << i;
        render.TriggerSlide(2, colour, &t);
        render.ClearSlide();
        render.Collect();
        ASSERT_LE(compositor()->LayerCount(2), 7) << i;
    }
    // Slides left by hand in the leaving state all go with the next frame.
    for (int i = 0; i < compositor()->LayerCount(2); ++i)
        compositor()->LayerObject(2, i)->SetTransitionState(6);
    frame();
    EXPECT_EQ(compositor()->LayerCount(2), 0);
    frame();
    EXPECT_EQ(target->at(18, 18), kBlue);
}

namespace {
// Heap bytes in use (glibc's count); the sanitizer builds keep their own.
size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// Resident memory of the process in bytes.
size_t residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

} // namespace

class mxOutputLifetime : public GLTest {};

// An output opened and closed again leaves (almost) nothing behind: the
// compositor gives back the fonts it took from its display (about 91 KB each
// time) and deletes its programs in the application's share group.
TEST_F(mxOutputLifetime, OpeningAndClosingAnOutputTwentyTimesKeepsMemoryBounded)
{
    size_t heapAfterFirst = 0, residentAfterFirst = 0;
    for (int i = 0; i < 20; ++i) {
        {
            mxSBRender render;
            mxBaseOutput display;
            display.type = 1;
            display.AddMode(320, 180, 60);
            float blue[4] = {0, 0, 1, 1};
            const mxCornerPinning corners = {0, 0, 320, 0, 0, 180, 320, 180};
            _multiHeadProps head{};
            _edgeBlendProps blend{};
            ASSERT_EQ(render.Create(root, MXAPI_ENGINE_DIR, 1, 320, 180, blue, 0, 0, &head, &blend, 0, &corners), 0);
            render.SetOutputsBegin(1);
            render.SetOutput(0, &display, 0, 0, 0, 320, 180, 0, 0);
            render.SetOutputsEnd();
            RenderTarget target(320, 180);
            for (int f = 0; f < 3; ++f) {
                target.bind();
                render.Render(0, 1);
            }
            ASSERT_EQ(render.IsReady(), 1);
            ASSERT_GE(render.MainRenderer()->display->FontCount(), 1);
            EXPECT_EQ(target.at(10, 10), kBlue);
        }
        if (i == 0) {
            heapAfterFirst = heapInUse();
            residentAfterFirst = residentBytes();
        }
    }
    // A compositor once kept its programs (about 88 MB on llvmpipe) in the
    // application's share group; what is left is below 4 MB of heap and 8 MB
    // resident per output. The sanitizer build's leak check sees the fonts.
    constexpr size_t MB = 1024 * 1024;
    EXPECT_LT(heapInUse(), heapAfterFirst + 19 * 4 * MB);
#if !defined(__SANITIZE_ADDRESS__) // its quarantine keeps freed memory resident
    EXPECT_LT(residentBytes(), residentAfterFirst + 19 * 8 * MB);
#endif
}

// A compositor deleted with slides still shown gives their textures back:
// they live in the application's share group, which outlives it. With three
// 1280 x 720 pictures each round once kept about 14 MB of heap; what is
// left now is what any compositor leaves (see above).
TEST_F(mxOutputLifetime, SlidesLeftOnTheLayersAreGivenBackWithTheCompositor)
{
    constexpr int W = 1280, H = 720;
    size_t heapAfterFirst = 0;
    for (int i = 0; i < 8; ++i) {
        {
            mxSBRender render;
            mxBaseOutput display;
            display.type = 1;
            display.AddMode(W, H, 60);
            float blue[4] = {0, 0, 1, 1};
            const mxCornerPinning corners = {0, 0, W, 0, 0, H, W, H};
            _multiHeadProps head{};
            _edgeBlendProps blend{};
            ASSERT_EQ(render.Create(root, MXAPI_ENGINE_DIR, 1, W, H, blue, 0, 0, &head, &blend, 0, &corners), 0);
            render.SetOutputsBegin(1);
            render.SetOutput(0, &display, 0, 0, 0, W, H, 0, 0);
            render.SetOutputsEnd();
            RenderTarget target(W, H);
            target.bind();
            render.Render(0, 1);
            static int slideIds[3], pictureIds[3], scoreId;
            transition_params in = compositorShownWithSlide(), out = compositorCut();
            float white[4] = {1, 1, 1, 1};
            auto picture = [&](int* id, int layer, int x, int w, int h, unsigned char r) {
                mxTexObjLink* link =
                    render.CreateSlideTexture(id, layer, nullptr, x, 0, w, h, 0, &in, &out, 0, 0, 0, 1.0f);
                int tw = 0, th = 0;
                if (void* p = render.LockBuffer(link, &tw, &th))
                    fillPixels(p, tw, th, r, 0, 0);
                render.UnlockBuffer(link);
            };
            for (int layer = 1; layer <= 3; ++layer) {
                render.CreateSlide(&slideIds[layer - 1], layer, nullptr, W, H, 0);
                picture(&pictureIds[layer - 1], layer, 0, W, H, (unsigned char)(60 * layer));
                if (layer == 2)
                    picture(&scoreId, layer, 100, 200, 100, 255);
                render.TriggerSlide(layer, white, &out);
            }
            for (int f = 0; f < 3; ++f) {
                target.bind();
                render.Render(0, 1);
            }
            EXPECT_EQ(target.at(600, 400), 0xB40000FF);
        }
        if (i == 0)
            heapAfterFirst = heapInUse();
    }
    constexpr size_t MB = 1024 * 1024;
    EXPECT_LT(heapInUse(), heapAfterFirst + 7 * 6 * MB);
}

TEST_F(mxEngine, RevealIsInsertedBelowAndClearAllKeepsMasks)
{
    start(160, 90);
    int a, b, mask, element;
    render.CreateSlide(&a, 3, nullptr, 160, 90, 0);
    transition_params t = compositorCut();
    render.TriggerSlide(3, colour, &t);
    render.CreateSlide(&b, 3, nullptr, 160, 90, 0);
    transition_params reveal = {140, 0, 0.2f, 0, 0};
    render.TriggerSlide(3, colour, &reveal);
    ASSERT_EQ(compositor()->LayerCount(3), 2);
    EXPECT_EQ(compositor()->LayerObject(3, 0)->clientId, &b);
    render.CreateSlide(&mask, 4, nullptr, 160, 90, 0);
    render.TriggerSlide(4, colour, &t);
    render.ClearAll();
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(compositor()->LayerCount(3), 0);
    EXPECT_EQ(compositor()->LayerCount(4), 1);
    (void)element;
}

TEST_F(mxEngine, TextureHandlesComeFromARing)
{
    start(160, 90);
    int slideId, element;
    render.CreateSlide(&slideId, 2, nullptr, 160, 90, 0);
    transition_params t = compositorCut();
    mxTexObjLink* first = render.CreateSlideTexture(&element, 2, nullptr, 0, 0, 1, 1, 0, &t, &t, 0, 0, 0, 1);
    for (int i = 1; i < mxSBRender::TextureLinks; ++i)
        render.GetLinkObj();
    mxTexObjLink* again = render.CreateSlideTexture(&element, 2, nullptr, 0, 0, 1, 1, 0, &t, &t, 0, 0, 0, 1);
    EXPECT_EQ(again, first);
    ASSERT_NE(again->object, nullptr);
    EXPECT_EQ(again->object->link, again); // the newer texture owns the handle now
}

TEST_F(mxEngine, SlideGroupAppearsAtItsEnd)
{
    start(160, 90);
    int ids[3], element;
    render.TriggerSlideGroupStart(2);
    transition_params t = compositorCut();
    for (int& id : ids) {
        render.CreateSlide(&id, 2, nullptr, 160, 90, 0);
        addTexture(&element, 0, 0, 8, 8, 255, 0, 0);
        render.TriggerSlide(2, colour, &t);
    }
    EXPECT_EQ(compositor()->LayerCount(2), 0);
    render.TriggerSlideElement(&ids[0], &element, 2, 0, 0); // held by the group: not found
    render.TriggerSlideGroupEnd(2);
    EXPECT_EQ(compositor()->LayerCount(2), 3);
    frame();
    EXPECT_EQ(target->at(2, 2), kRed);
}

TEST_F(mxEngine, ElementsTriggerInsideTheirSlide)
{
    start(160, 90);
    int slideId, element;
    render.CreateSlide(&slideId, 2, nullptr, 160, 90, 0);
    addTexture(&element, 0, 0, 16, 16, 255, 0, 0);
    transition_params t = compositorCut();
    render.TriggerSlide(2, colour, &t);
    frame();
    frame();
    EXPECT_EQ(target->at(4, 4), kRed);
    render.TriggerSlideElementOut(&slideId, &element, 2);
    for (int i = 0; i < 4; ++i)
        frame();
    EXPECT_EQ(target->at(4, 4), kBlue);
}

TEST_F(mxEngine, TickerLoopReachesTheObserver)
{
    static int calls;
    static void* lastObject;
    calls = 0;
    mxRenderDelegate::SetNotificationObserver(
        [](const char* name, void* object, void*) {
            if (std::strcmp(name, "TickerAboutToLoopNotification") == 0) {
                ++calls;
                lastObject = object;
            }
        },
        nullptr);
    start(160, 90);
    int slideId, ticker;
    render.CreateSlide(&slideId, 2, nullptr, 160, 90, 0);
    int widths[2] = {80, 80};
    // Speed 24: two clip units a second; a pass of 4 units takes 120 frames.
    mxTexObjMS* crawl = render.CreateMSObj(&ticker, 2, 1, 24.0f, 0, 0, 160, 20, 20, widths, 2, 0);
    ASSERT_NE(crawl, nullptr);
    for (int i = 0; i < 2; ++i) {
        fillPixels(render.LockMSBuffer(crawl, i), 80, 20, 255, 0, 0);
        render.UnlockMSBuffer(crawl, i);
    }
    transition_params t = compositorCut();
    render.TriggerSlide(2, colour, &t);
    for (int i = 0; i < 2 * 120 + 5; ++i)
        frame();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(lastObject, &ticker);
    mxRenderDelegate::SetNotificationObserver(nullptr, nullptr);
}

// The observer may hand a change of the layers to another thread and wait
// for it (the application's trigger queue): the frame's locks are released
// by then.
TEST_F(mxEngine, TickerLoopObserverCanWaitForAChangeOfTheLayers)
{
    struct Context {
        mxSBRender* render = nullptr;
        int calls = 0, finished = 0;
        std::thread changer;
    } context;
    context.render = &render;
    mxRenderDelegate::SetNotificationObserver(
        [](const char*, void*, void* c) {
            auto* ctx = static_cast<Context*>(c);
            if (ctx->calls++ > 0)
                return;
            std::promise<void> done;
            std::future<void> changed = done.get_future();
            ctx->changer = std::thread([ctx, done = std::move(done)]() mutable {
                ctx->render->ClearLayer(4);
                done.set_value();
            });
            ctx->finished = changed.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        },
        &context);
    start(160, 90);
    int slideId, ticker;
    render.CreateSlide(&slideId, 2, nullptr, 160, 90, 0);
    int widths[2] = {80, 80};
    mxTexObjMS* crawl = render.CreateMSObj(&ticker, 2, 1, 24.0f, 0, 0, 160, 20, 20, widths, 2, 0);
    ASSERT_NE(crawl, nullptr);
    transition_params t = compositorCut();
    render.TriggerSlide(2, colour, &t);
    for (int i = 0; i < 120 + 5 && context.calls == 0; ++i)
        frame();
    mxRenderDelegate::SetNotificationObserver(nullptr, nullptr);
    if (context.changer.joinable())
        context.changer.join();
    EXPECT_EQ(context.calls, 1);
    EXPECT_EQ(context.finished, 1);
}

TEST_F(mxEngine, EffectsLoadFromTheInstallFolder)
{
    start(160, 90);
    _fxEffect* table = render.LoadFX();
    ASSERT_EQ(render.effectCount, 2);
    ASSERT_NE(table, nullptr);
    EXPECT_GT(table[0].program, 0);
    EXPECT_EQ(render.GetFX("no-such-effect"), nullptr);
    _fxEffect* blur = render.GetFX("9E41D2F0-3B6A-4E5D-8A77-6C1B2F9D0A24");
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(blur->numPasses, 2);
    EXPECT_EQ(blur->numModes, 1);
    // An element with the effect still draws (two passes into its targets).
    int slideId, element;
    render.CreateSlide(&slideId, 2, nullptr, 160, 90, 0);
    mxTexObjLink* link = addTexture(&element, 0, 0, 32, 32, 255, 0, 0);
    link->object->AddFX(blur);
    transition_params t = compositorCut();
    render.TriggerSlide(2, colour, &t);
    frame();
    frame();
    EXPECT_EQ(target->at(16, 16), kRed);
    mxFXFree(blur);
    std::free(blur->modes);
    std::free(blur);
}

TEST_F(mxEngine, CornerPinnedOutputKeepsThePictureWhole)
{
    // The application gives top-left, top-right, bottom-left, bottom-right.
    const mxCornerPinning corners = {0, 0, 160, 0, 0, 90, 160, 90};
    start(160, 90, 1, &corners);
    int slideId, a, b;
    render.CreateSlide(&slideId, 2, nullptr, 160, 90, 0);
    addTexture(&a, 0, 0, 20, 20, 255, 0, 0);
    addTexture(&b, 140, 70, 20, 20, 0, 255, 0);
    transition_params t = compositorCut();
    render.TriggerSlide(2, colour, &t);
    frame();
    frame();
    EXPECT_EQ(target->at(5, 5), kRed);
    EXPECT_EQ(target->at(150, 80), kGreen);
    EXPECT_EQ(target->at(150, 5), kBlue);
    EXPECT_EQ(target->at(5, 80), kBlue);
}

TEST_F(mxEngine, RenderThreadServesTheDisplayOutput)
{
    start(160, 90, 0, nullptr, 2);
    EXPECT_EQ(compositor()->renderOnThread, 1);
    int slideId, element;
    render.CreateSlide(&slideId, 2, nullptr, 160, 90, 0);
    addTexture(&element, 0, 0, 40, 40, 255, 0, 0);
    transition_params t = compositorCut();
    render.TriggerSlide(2, colour, &t);
    bool seen = false;
    for (int i = 0; i < 100 && !seen; ++i) {
        mxTimer::Sleep(10);
        frame();
        seen = target->at(10, 10) == kRed;
    }
    EXPECT_TRUE(seen);
    render.Stop();
}

TEST(mxEdgeBlend, LayoutOfTwoProjectors)
{
    mxTexObjRenderer r;
    r.edgeBlend.enableEdgeBlending = 1;
    r.edgeBlend.edgeBlendAspectRatioX = 3;
    r.edgeBlend.edgeBlendAspectRatioY = 1;
    r.edgeBlend.numberOfProjectors = 2;
    r.height = 1080;
    float canvas = 0, seam = 0, strip = 0;
    int per = 0;
    r.EdgeBlendLayout(3840, &canvas, &per, &seam, &strip);
    EXPECT_FLOAT_EQ(canvas, 3240);
    EXPECT_EQ(per, 1920);
    EXPECT_FLOAT_EQ(seam, 600);
    EXPECT_FLOAT_EQ(strip, 0.3125f);
}

TEST(mxCompositorConfig, ColoursHeadsAndMultiScreen)
{
    mxTexObjRenderer r;
    const float white[4] = {1, 1, 1, 1};
    r.SetScreenColor(white);
    EXPECT_NEAR(r.screenColorYUV[1], 0.299f + 0.587f + 0.114f + 0.0425f, 1e-5);
    EXPECT_NEAR(r.screenColorYUV[0], 0.5f, 1e-3);
    r.numHeads = 2;
    _multiHeadProps head{};
    EXPECT_EQ(r.UpdateMultiScreen(3, &head, 1), -12);
    EXPECT_EQ(r.UpdateMultiScreen(2, &head, 1), 0);
}
