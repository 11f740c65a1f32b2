#include "TSTestPaths.h"
#include "mxBaseOutput.h"
#include "mxEBuffer.h"
#include "mxGLContext.h"
#include "mxSBRender.h"
#include "mxTexObjLink.h"
#include "mxTexObjRenderer.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// One 1920 x 1080 frame of the render thread with all five layers busy and
// output 1 a 4:2:2 SDI output (converted and fenced), against the same frame
// with output 1 a second display output (a plain copy), in one run. The
// benchmark thread stands in for the sender: it takes each frame of output 1
// as soon as it is fenced, so the render thread is never held back and the
// time between frames is the cost of one frame. The sender's read-back of
// one converted frame is timed on its own.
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

void fill(void* pixels, int w, int h, unsigned char value)
{
    std::memset(pixels, value, size_t(w) * size_t(h) * 4);
}

// The facade rendering on its thread with the five layers of the
// compositor benchmark; output 1 is an SDI device or a display.
struct Scene {
    explicit Scene(bool sdi)
    {
        display.type = 1;
        display.AddMode(W, H, 60);
        second.type = sdi ? 2 : 1;
        second.AddMode(W, H, 59.94f);
        float colour[4] = {0, 0, 0, 1};
        _multiHeadProps head{};
        _edgeBlendProps blend{};
        int corners[24] = {0, 0, W, 0, 0, H, W, H};
        render.SetOutputsBegin(2);
        render.SetOutput(0, &display, 0, 0, 0, W, H, 0, 0);
        render.SetOutput(1, &second, 0, 0, 0, W, H, 0, 0);
        render.SetOutputsEnd();
        render.Create(rootContext(), MXAPI_ENGINE_DIR, 1, W, H, colour, 0, 0, &head, &blend, 0, corners);
        transition_params shown = {-1, 0, 0, 0, 0}, cut = {4095, 0, 0, 0, 0};
        auto texture = [&](int* id, int layer, int x, int y, int w, int h, unsigned char v) {
            mxTexObjLink* link =
                render.CreateSlideTexture(id, layer, nullptr, x, y, w, h, 0, &shown, &cut, 0, 0, 0, 1);
            int tw, th;
            if (void* p = render.LockBuffer(link, &tw, &th))
                fill(p, tw, th, v);
            render.UnlockBuffer(link);
        };
        render.CreateSlide(&ids[0], 0, nullptr, W, H, 0);
        texture(&elements[0], 0, 0, 0, 480, 270, 0x40);
        render.TriggerSlide(0, colour, &cut);
        render.CreateSlide(&ids[1], 1, nullptr, W, H, 0);
        texture(&elements[1], 1, 0, 0, W, H, 0x60);
        render.TriggerSlide(1, colour, &cut);
        render.CreateSlide(&ids[2], 2, nullptr, W, H, 0);
        for (int i = 0; i < 10; ++i)
            texture(&elements[2 + i], 2, 100 + (i % 5) * 340, 100 + (i / 5) * 300, 300, 200, 0x80);
        render.TriggerSlide(2, colour, &cut);
        render.CreateSlide(&ids[3], 3, nullptr, W, H, 0);
        texture(&elements[12], 3, 1500, 50, 300, 300, 0xC0);
        render.TriggerSlide(3, colour, &cut);
        render.CreateSlide(&ids[4], 4, nullptr, W, H, 0);
        texture(&elements[13], 4, 0, 0, W, 120, 0xE0);
        render.TriggerSlide(4, colour, &cut);
    }
    mxEBuffer* queue() { return render.MainRenderer()->StateAt(1).queue; }

    mxBaseOutput display, second;
    mxSBRender render;
    int ids[5] = {}, elements[16] = {};
};

// Takes the next frame of output 1 once its fence signalled; reads it back
// into `into` when given. The seconds the read-back took, or -1.
double takeFrame(mxEBuffer* queue, std::vector<unsigned char>* into)
{
    void* item = nullptr;
    for (int i = 0; i < 2000 && queue->Peek(&item, 0) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    if (!item)
        return -1;
    auto* frame = static_cast<_outputFrame*>(item);
    if (frame->fence)
        glClientWaitSync(static_cast<GLsync>(frame->fence), GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000u);
    double seconds = 0;
    if (into) {
        const auto start = std::chrono::steady_clock::now();
        glBindTexture(GL_TEXTURE_2D, frame->texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, into->data());
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    void* taken = nullptr;
    queue->Get(&taken, 12);
    return seconds;
}

void RenderThreadFrame(benchmark::State& state, bool sdi)
{
    mxGLContextObj reader = CloneContext(rootContext());
    mxGLSetCurrentContext(reader);
    Scene scene(sdi);
    mxEBuffer* queue = scene.queue();
    if (!queue) {
        state.SkipWithError("no output queue");
        return;
    }
    for (int i = 0; i < 5; ++i)
        takeFrame(queue, nullptr);
    auto last = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (takeFrame(queue, nullptr) < 0) {
            state.SkipWithError("no frame");
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(now - last).count());
        last = now;
    }
    scene.render.Stop();
    mxGLSetCurrentContext(nullptr);
    mxGLDestroyContext(reader);
}
} // namespace

static void DisplayOutputsOnly(benchmark::State& state)
{
    RenderThreadFrame(state, false);
}
BENCHMARK(DisplayOutputsOnly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

static void WithSDIOutput422(benchmark::State& state)
{
    RenderThreadFrame(state, true);
}
BENCHMARK(WithSDIOutput422)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

// The sender's read-back of one fenced 4:2:2 frame (960 x 1080 texels).
static void SDIReadBack(benchmark::State& state)
{
    mxGLContextObj reader = CloneContext(rootContext());
    mxGLSetCurrentContext(reader);
    Scene scene(true);
    std::vector<unsigned char> bytes(size_t(W) * H * 2);
    mxEBuffer* queue = scene.queue();
    for (auto _ : state) {
        const double s = queue ? takeFrame(queue, &bytes) : -1;
        if (s < 0) {
            state.SkipWithError("no frame");
            break;
        }
        state.SetIterationTime(s);
    }
    scene.render.Stop();
    mxGLSetCurrentContext(nullptr);
    mxGLDestroyContext(reader);
}
BENCHMARK(SDIReadBack)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

BENCHMARK_MAIN();
