#include "mxBaseOutput.h"
#include "mxDisplayGL.h"
#include "mxGLContext.h"
#include "mxSBRender.h"
#include "mxTexObj.h"
#include "mxTexObjGroup.h"
#include "mxTexObjLink.h"
#include "mxTexObjMS.h"
#include "mxTexObjRenderer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "TSTestPaths.h"
#include "../common/FrameAllocations.h"

// One 1920 x 1080 composite on demand with all five layers busy, against the
// same machine's plain full-screen texture copy. Each frame is finished on
// the GPU before the next starts, so the time is the whole frame. The
// ReadBack pair reads the frame into memory too (as the application's
// read-back does), and the composite there hands its texture back without
// drawing it into the caller's framebuffer (as the application's bridge
// does). "frameAllocs" counts heap blocks of a quarter frame or more per frame.
namespace {
constexpr int W = 1920, H = 1080;

mxGLContextObj rootContext()
{
    static mxGLContextObj root = [] {
        setenv("EGL_PLATFORM", "surfaceless", 0);
        return mxGLWrapContext(nullptr, nullptr);
    }();
    return root;
}

struct Target {
    Target()
    {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    }
    ~Target()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
    }
    GLuint texture = 0, framebuffer = 0;
};

void fill(void* pixels, int w, int h, unsigned char value)
{
    std::memset(pixels, value, size_t(w) * size_t(h) * 4);
}
} // namespace

static void fullScreenCopy(benchmark::State& state, bool readBack)
{
    mxGLSetCurrentContext(rootContext());
    Target target;
    mxDisplayGL display;
    std::snprintf(display.resourcePath, sizeof(display.resourcePath), "%s", MXAPI_ENGINE_DIR);
    display.Open(0, W, H, 32, nullptr);
    _mxShaderObj copy;
    if (display.LoadShader(&copy, "pixCopy") != 0) {
        state.SkipWithError("no pixCopy program");
        return;
    }
    std::vector<unsigned char> pixels(size_t(W) * H * 4, 0x80);
    GLuint source = display.GenTexture(GL_TEXTURE_2D, W, H, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data(), 0, 0,
                                       GL_LINEAR, GL_CLAMP_TO_EDGE);
    unsigned vao = 0, vbo = 0;
    mx_matrix m;
    mxTexObj::BuildGLObjects(&vao, &vbo, W, H, &m, 1.0);
    glUseProgram(copy.program);
    glUniform1i(glGetUniformLocation(copy.program, "inputTex"), 0);
    glUniformMatrix4fv(glGetUniformLocation(copy.program, "worldViewProj"), 1, GL_TRUE, m.m);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, W, H);
    std::vector<unsigned char> read(size_t(W) * H * 4);
    const long allocs = frame_allocations::count.load();
    for (auto _ : state) {
        glBindTexture(GL_TEXTURE_2D, source);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        if (readBack)
            glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
        glFinish();
    }
    state.counters["frameAllocs"] = double(frame_allocations::count.load() - allocs) / double(state.iterations());
    glDeleteVertexArrays(1, &vao);
    display.DeleteBuffers(1, &vbo, GL_ARRAY_BUFFER);
    display.DeleteTexture(1, &source);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
static void FullScreenCopy(benchmark::State& state)
{
    fullScreenCopy(state, false);
}
BENCHMARK(FullScreenCopy)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

static void FullScreenCopyReadBack(benchmark::State& state)
{
    fullScreenCopy(state, true);
}
BENCHMARK(FullScreenCopyReadBack)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

static void fiveLayerComposite(benchmark::State& state, bool readBack, bool fullRedraw = false, int layers = 5)
{
    mxTexObjGroup::fullRedraw = fullRedraw;
    mxGLSetCurrentContext(rootContext());
    Target target;
    mxSBRender render;
    mxBaseOutput display;
    display.type = 1;
    display.AddMode(W, H, 60);
    float colour[4] = {0, 0, 0, 1};
    _multiHeadProps head{};
    _edgeBlendProps blend{};
    const mxCornerPinning corners = {0, 0, W, 0, 0, H, W, H};
    render.Create(rootContext(), MXAPI_ENGINE_DIR, 1, W, H, colour, 0, 0, &head, &blend, 0, &corners);
    render.SetOutputsBegin(1);
    render.SetOutput(0, &display, 0, 0, 0, W, H, 0, 0);
    render.SetOutputsEnd();
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    render.Render(0, 1);

    transition_params shown = {-1, 0, 0, 0, 0}, cut = {4095, 0, 0, 0, 0};
    static int ids[5], elements[16], ticker;
    auto texture = [&](int* id, int layer, int x, int y, int w, int h, unsigned char v) {
        mxTexObjLink* link = render.CreateSlideTexture(id, layer, nullptr, x, y, w, h, 0, &shown, &cut, 0, 0, 0, 1);
        int tw, th;
        if (void* p = render.LockBuffer(link, &tw, &th))
            fill(p, tw, th, v);
        render.UnlockBuffer(link);
        return link;
    };
    mxTexObjLink* score = nullptr;
    if (layers == 1) {
        // One slide: a full-screen picture and the score on it.
        render.CreateSlide(&ids[2], 2, nullptr, W, H, 0);
        texture(&elements[0], 2, 0, 0, W, H, 0x60);
        score = texture(&elements[1], 2, 100, 100, 300, 200, 0x80);
        render.TriggerSlide(2, colour, &cut);
    } else {
        // Ads, a full-screen background, a slide of ten elements with a crawl,
        // props and a mask.
        render.CreateSlide(&ids[0], 0, nullptr, W, H, 0);
        texture(&elements[0], 0, 0, 0, 480, 270, 0x40);
        render.TriggerSlide(0, colour, &cut);
        render.CreateSlide(&ids[1], 1, nullptr, W, H, 0);
        texture(&elements[1], 1, 0, 0, W, H, 0x60);
        render.TriggerSlide(1, colour, &cut);
        render.CreateSlide(&ids[2], 2, nullptr, W, H, 0);
        for (int i = 0; i < 10; ++i) {
            mxTexObjLink* link = texture(&elements[2 + i], 2, 100 + (i % 5) * 340, 100 + (i / 5) * 300, 300, 200, 0x80);
            if (i == 0)
                score = link;
        }
        int widths[4] = {600, 600, 600, 600};
        mxTexObjMS* crawl = render.CreateMSObj(&ticker, 4, 0, 6.0f, 0, H - 80, W, 60, 60, widths, 2, 0);
        for (int i = 0; i < 4; ++i) {
            fill(render.LockMSBuffer(crawl, i), 600, 60, 0xA0);
            render.UnlockMSBuffer(crawl, i);
        }
        render.TriggerSlide(2, colour, &cut);
        render.CreateSlide(&ids[3], 3, nullptr, W, H, 0);
        texture(&elements[12], 3, 1500, 50, 300, 300, 0xC0);
        render.TriggerSlide(3, colour, &cut);
        render.CreateSlide(&ids[4], 4, nullptr, W, H, 0);
        texture(&elements[13], 4, 0, 0, W, 120, 0xE0);
        render.TriggerSlide(4, colour, &cut);
    }
    // Warm-up, with a score change (the first one makes the slide's stencil).
    for (int i = 0; i < 3; ++i) {
        int tw, th;
        if (void* p = render.LockBuffer(score, &tw, &th))
            fill(p, tw, th, 0x80);
        render.UnlockBuffer(score);
        render.Render(0, 1);
    }
    glFinish();

    if (readBack)
        render.MainRenderer()->presentToCaller = 0;
    // The bridge with no preview view open: the frame is not downsampled.
    if (readBack && !fullRedraw)
        render.MainRenderer()->previewShown = 0;
    GLuint readFramebuffer = 0;
    glGenFramebuffers(1, &readFramebuffer);
    std::vector<unsigned char> read(size_t(W) * H * 4);
    unsigned char value = 0;
    const long allocs = frame_allocations::count.load();
    for (auto _ : state) {
        // A score change: one element is redrawn every frame.
        int tw, th;
        if (void* p = render.LockBuffer(score, &tw, &th))
            fill(p, tw, th, ++value);
        render.UnlockBuffer(score);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        const int texture = render.Render(0, 1);
        if (readBack && texture > 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, readFramebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(texture), 0);
            glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
        }
        glFinish();
    }
    state.counters["frameAllocs"] = double(frame_allocations::count.load() - allocs) / double(state.iterations());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &readFramebuffer);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    mxTexObjGroup::fullRedraw = false;
}
static void FiveLayerComposite(benchmark::State& state)
{
    fiveLayerComposite(state, false);
}
BENCHMARK(FiveLayerComposite)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

static void FiveLayerCompositeReadBack(benchmark::State& state)
{
    fiveLayerComposite(state, true);
}
BENCHMARK(FiveLayerCompositeReadBack)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// The same frames with every slide flattened and drawn in full on every
// frame and the preview downsampled (the compositor before it tracked
// changed elements).
static void FiveLayerCompositeReadBackFullRedraw(benchmark::State& state)
{
    fiveLayerComposite(state, true, true);
}
BENCHMARK(FiveLayerCompositeReadBackFullRedraw)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// One busy layer: a full-screen picture with the score changing on it.
static void OneLayerCompositeReadBack(benchmark::State& state)
{
    fiveLayerComposite(state, true, false, 1);
}
BENCHMARK(OneLayerCompositeReadBack)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

BENCHMARK_MAIN();
