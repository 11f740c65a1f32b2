#include "mxBenchScenes.h"
#include "mxTexObjGroup.h"
#include "mxTexObjLink.h"
#include "mxTexObjMS.h"
#include "mxTexObjRenderer.h"

#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../common/FrameAllocations.h"

// One 1920 x 1080 composite on demand with all five layers busy, against the
// same machine's plain full-screen texture copy. Each frame is finished on
// the GPU before the next starts, so the time is the whole frame. The
// ReadBack pair reads the frame into memory too (as the application's
// read-back does), and the composite there hands its texture back without
// drawing it into the caller's framebuffer (as the application's bridge
// does). "frameAllocs" counts heap blocks of a quarter frame or more per frame.
// The AgainstCopy pair runs a composite with read-back and the copy with
// read-back in turns and reports their ratio directly.
// PeakMemory runs the five-layer composite and a bare EGL program (a
// surfaceless context drawing and reading one 1920 x 1080 target) as
// processes of their own and compares their peak resident memory.
namespace {
using bench::CopyScene;
using bench::H;
using bench::rootContext;
using bench::Target;
using bench::W;

void fill(void* pixels, int w, int h, unsigned char value)
{
    std::memset(pixels, value, size_t(w) * size_t(h) * 4);
}

// A slide element of one grey value, shown with the cut.
mxTexObjLink* slideTexture(mxSBRender& render, int* id, int layer, int x, int y, int w, int h, unsigned char v)
{
    transition_params shown = {-1, 0, 0, 0, 0}, cut = {4095, 0, 0, 0, 0};
    mxTexObjLink* link = render.CreateSlideTexture(id, layer, nullptr, x, y, w, h, 0, &shown, &cut, 0, 0, 0, 1);
    int tw, th;
    if (void* p = render.LockBuffer(link, &tw, &th))
        fill(p, tw, th, v);
    render.UnlockBuffer(link);
    return link;
}

// A crawl of four segments along the bottom of the slide on layer 2.
void crawlAlongTheBottom(mxSBRender& render, int* id)
{
    int widths[4] = {600, 600, 600, 600};
    mxTexObjMS* crawl = render.CreateMSObj(id, 4, 0, 6.0f, 0, H - 80, W, 60, 60, widths, 2, 0);
    for (int i = 0; i < 4; ++i) {
        fill(render.LockMSBuffer(crawl, i), 600, 60, 0xA0);
        render.UnlockMSBuffer(crawl, i);
    }
}
} // namespace

static void fullScreenCopy(benchmark::State& state, bool readBack)
{
    CopyScene scene(readBack);
    if (!scene.isReady()) {
        state.SkipWithError("no pixCopy program");
        return;
    }
    const long allocs = frame_allocations::count.load();
    for (auto _ : state)
        scene.frame();
    state.counters["frameAllocs"] = double(frame_allocations::count.load() - allocs) / double(state.iterations());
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

// The engine on one 1920 x 1080 output at 60 Hz, black behind.
static void startEngine(mxSBRender& render, mxBaseOutput& display)
{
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
}

// The composite of the benchmarks below: its scene is made once; frame()
// changes the score and composes one frame (read back when asked).
class CompositeScene {
public:
    CompositeScene(bool readBack, bool fullRedraw, int layers) : readBack(readBack), fullRedraw(fullRedraw)
    {
        mxTexObjGroup::fullRedraw = fullRedraw;
        mxGLSetCurrentContext(rootContext());
        target = std::make_unique<Target>();
        startEngine(render, display);
        float colour[4] = {0, 0, 0, 1};
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
        render.Render(0, 1);

        transition_params cut = {4095, 0, 0, 0, 0};
        static int ids[5], elements[16], ticker;
        auto texture = [&](int* id, int layer, int x, int y, int w, int h, unsigned char v) {
            return slideTexture(render, id, layer, x, y, w, h, v);
        };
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
                mxTexObjLink* link =
                    texture(&elements[2 + i], 2, 100 + (i % 5) * 340, 100 + (i / 5) * 300, 300, 200, 0x80);
                if (i == 0)
                    score = link;
            }
            crawlAlongTheBottom(render, &ticker);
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
        glGenFramebuffers(1, &readFramebuffer);
        read.resize(size_t(W) * H * 4);
    }
    ~CompositeScene()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &readFramebuffer);
        mxTexObjGroup::fullRedraw = false;
    }
    void frame()
    {
        // A score change: one element is redrawn every frame.
        int tw, th;
        if (void* p = render.LockBuffer(score, &tw, &th))
            fill(p, tw, th, ++value);
        render.UnlockBuffer(score);
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
        const int texture = render.Render(0, 1);
        if (readBack && texture > 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, readFramebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(texture), 0);
            glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
        }
        glFinish();
    }

private:
    bool readBack, fullRedraw;
    std::unique_ptr<Target> target;
    mxSBRender render;
    mxBaseOutput display;
    mxTexObjLink* score = nullptr;
    GLuint readFramebuffer = 0;
    std::vector<unsigned char> read;
    unsigned char value = 0;
};

// A static board on a 1920 x 1080 output at 60 frames a second, its score
// changed twice a second, as the display link asks for frames: the
// processor time the whole process takes (llvmpipe's threads included) per
// second of wall time, counter cpu_cores. Arg 0 composes every frame (the
// baseline), arg 1 serves an unchanged scene's frame from the last
// composite. Run both in one run:
//   taskset -c 4-7 build/bin/bench_mxapi_compositor --benchmark_filter=StaticBoard
static void StaticBoardAt60Hz(benchmark::State& state)
{
    const bool reuse = state.range(0) != 0;
    mxGLSetCurrentContext(rootContext());
    Target target;
    mxBaseOutput display;
    mxSBRender render;
    startEngine(render, display);
    float colour[4] = {0, 0, 0, 1};
    render.SetReuseUnchangedFrames(reuse ? 1 : 0);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    render.Render(0, 1);
    transition_params cut = {4095, 0, 0, 0, 0};
    static int slide, elements[13];
    render.CreateSlide(&slide, 2, nullptr, W, H, 0);
    slideTexture(render, &elements[0], 2, 0, 0, W, H, 0x30);
    mxTexObjLink* score = nullptr;
    for (int i = 0; i < 12; ++i) {
        mxTexObjLink* link =
            slideTexture(render, &elements[1 + i], 2, 60 + (i % 4) * 460, 80 + (i / 4) * 330, 400, 250, 0x80);
        if (i == 0)
            score = link;
    }
    render.TriggerSlide(2, colour, &cut);
    for (int i = 0; i < 10; ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        render.Render(0, 1);
    }
    glFinish();
    auto cpuSeconds = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    using clock = std::chrono::steady_clock;
    const auto interval = std::chrono::microseconds(16667);
    double cpu = 0, wall = 0;
    long frames = 0;
    const long composedBefore = render.ComposedFrames();
    unsigned char value = 0;
    for (auto _ : state) {
        const double cpu0 = cpuSeconds();
        const auto start = clock::now();
        auto next = start;
        for (int f = 0; f < 180; ++f) {
            if (f % 30 == 0) {
                int tw, th;
                if (void* p = render.LockBuffer(score, &tw, &th))
                    fill(p, tw, th, ++value);
                render.UnlockBuffer(score);
            }
            glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
            render.Render(0, 1);
            glFinish();
            ++frames;
            next += interval;
            std::this_thread::sleep_until(next);
        }
        wall += std::chrono::duration<double>(clock::now() - start).count();
        cpu += cpuSeconds() - cpu0;
    }
    state.counters["cpu_cores"] = wall > 0 ? cpu / wall : 0;
    state.counters["composed_share"] = frames > 0 ? double(render.ComposedFrames() - composedBefore) / double(frames) : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
BENCHMARK(StaticBoardAt60Hz)->ArgName("reuse")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

static void fiveLayerComposite(benchmark::State& state, bool readBack, bool fullRedraw = false, int layers = 5)
{
    CompositeScene scene(readBack, fullRedraw, layers);
    const long allocs = frame_allocations::count.load();
    for (auto _ : state)
        scene.frame();
    state.counters["frameAllocs"] = double(frame_allocations::count.load() - allocs) / double(state.iterations());
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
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

// The composite with read-back and the copy with read-back taking turns,
// frame by frame, in one process: both see the same machine load, so their
// ratio holds steadier than one of two runs made seconds apart. Counters:
// each one's mean frame time and ratio = composite / copy.
static void compositeAgainstCopy(benchmark::State& state, int layers)
{
    CompositeScene composite(true, false, layers);
    CopyScene copy(true);
    if (!copy.isReady()) {
        state.SkipWithError("no pixCopy program");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration copyTime{}, compositeTime{};
    long turns = 0;
    for (auto _ : state) {
        // Which one goes first alternates, so neither always follows the other.
        const bool copyFirst = (turns & 1) == 0;
        for (int k = 0; k < 2; ++k) {
            const Clock::time_point start = Clock::now();
            if ((k == 0) == copyFirst) {
                copy.frame();
                copyTime += Clock::now() - start;
            } else {
                composite.frame();
                compositeTime += Clock::now() - start;
            }
        }
        ++turns;
    }
    const double copyMs = std::chrono::duration<double, std::milli>(copyTime).count() / double(turns);
    const double compositeMs = std::chrono::duration<double, std::milli>(compositeTime).count() / double(turns);
    state.counters["copy_ms"] = copyMs;
    state.counters["composite_ms"] = compositeMs;
    state.counters["ratio"] = copyMs > 0 ? compositeMs / copyMs : 0;
}
static void FiveLayersAgainstCopy(benchmark::State& state)
{
    compositeAgainstCopy(state, 5);
}
BENCHMARK(FiveLayersAgainstCopy)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

static void OneLayerAgainstCopy(benchmark::State& state)
{
    compositeAgainstCopy(state, 1);
}
BENCHMARK(OneLayerAgainstCopy)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// A venue's usual frame: a playing 1920 x 1080 H.264 movie as the
// background (a new movie frame on every output frame), the scoreboard slide
// with a score changing every frame and a running clock, a crawl, and an
// advertisement layer, composed and presented into the caller's
// framebuffer. In the same process and in turns, block by block: FFmpeg's
// decode of the same clip alone and the plain full-screen copy. Counters:
// venue_ms, decode_ms, copy_ms and ratio = venue / (decode + two copies).
class VenueScene {
public:
    explicit VenueScene(const std::string& path) : movie(path, true)
    {
        if (!movie.isReady())
            return;
        mxSBRender& render = movie.compositor();
        transition_params cut = {4095, 0, 0, 0, 0};
        float colour[4] = {0, 0, 0, 0};
        auto texture = [&](int* id, int layer, int x, int y, int w, int h, unsigned char v) {
            return slideTexture(render, id, layer, x, y, w, h, v);
        };
        // The scoreboard: a bar along the top with two scores and the clock.
        render.CreateSlide(&ids[0], 2, nullptr, W, H, 0);
        texture(&elements[0], 2, 0, 0, W, 160, 0x30);
        score = texture(&elements[1], 2, 200, 20, 240, 120, 0x80);
        texture(&elements[2], 2, 1480, 20, 240, 120, 0x80);
        clock = texture(&elements[3], 2, 760, 20, 400, 120, 0x90);
        crawlAlongTheBottom(render, &ticker);
        render.TriggerSlide(2, colour, &cut);
        // The advertisement: a panel in the lower right corner.
        render.CreateSlide(&ids[1], 3, nullptr, W, H, 0);
        texture(&elements[4], 3, 1400, 700, 480, 270, 0xC0);
        render.TriggerSlide(3, colour, &cut);
        for (int i = 0; i < 3; ++i)
            frame();
        ready = true;
    }
    bool isReady() const { return ready; }
    void frame()
    {
        mxSBRender& render = movie.compositor();
        int tw, th;
        if (void* p = render.LockBuffer(score, &tw, &th))
            fill(p, tw, th, ++value);
        render.UnlockBuffer(score);
        if (void* p = render.LockBuffer(clock, &tw, &th))
            fill(p, tw, th, value ^ 0x55);
        render.UnlockBuffer(clock);
        movie.nextFrame();
    }
    void rest() { movie.waitQueueFull(); }

private:
    bench::MovieScene movie;
    bool ready = false;
    mxTexObjLink* score = nullptr;
    mxTexObjLink* clock = nullptr;
    int ids[2] = {}, elements[8] = {}, ticker = 0;
    unsigned char value = 0;
};

static void VenueScene1080p(benchmark::State& state)
{
    const std::string path = bench::clip("mxapi-bench-h264-50.mp4", "-c:v libx264 -preset ultrafast -pix_fmt yuv420p");
    if (path.empty()) {
        state.SkipWithError("ffmpeg could not make the clip");
        return;
    }
    VenueScene venue(path);
    bench::DecodeAlone decoder(path);
    CopyScene copy(false);
    if (!venue.isReady() || !decoder.isReady() || !copy.isReady()) {
        state.SkipWithError("the clip did not open, or no copy program");
        return;
    }
    bench::takeTurns(state, "venue_ms", 20, decoder, copy, [&] { venue.frame(); }, [&] { venue.rest(); });
}
// 160 frames of the 200-frame clip.
BENCHMARK(VenueScene1080p)->Name("VenueScene")->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

// The bare EGL program: a surfaceless context with one 1080p target, one
// frame drawn (a clear) and read back.
static int bareEGL()
{
    EGLDisplay display = EGL_NO_DISPLAY;
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (extensions && std::strstr(extensions, "EGL_MESA_platform_surfaceless"))
        display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        return 1;
    eglBindAPI(EGL_OPENGL_API);
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
        return 1;
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return 1;
    {
        Target target;
        glViewport(0, 0, W, H);
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        std::vector<unsigned char> read(size_t(W) * H * 4);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
        glFinish();
    }
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    eglTerminate(display);
    return 0;
}

namespace {
// This process's peak resident memory in kB (its VmHWM), or -1.
long peakResidentKB()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof(line), status))
        if (std::sscanf(line, "VmHWM: %ld", &kb) == 1)
            break;
    std::fclose(status);
    return kb;
}

// Runs this program again with args; the child's peak resident memory in MB
// as it reports it on its standard output, or -1. (The wait's ru_maxrss
// would not do: a spawned child starts in this process's memory, and its
// peak would count this process's peak until then.)
double childPeakMB(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    std::string self = "/proc/self/exe";
    argv.push_back(self.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string said;
    char buffer[256];
    ssize_t n;
    while (!failed && (n = read(out[0], buffer, sizeof(buffer))) > 0)
        said.append(buffer, size_t(n));
    close(out[0]);
    if (failed)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    long kb = -1;
    const size_t at = said.rfind("peak_kb ");
    if (at == std::string::npos || std::sscanf(said.c_str() + at, "peak_kb %ld", &kb) != 1 || kb <= 0)
        return -1;
    return double(kb) / 1024.0;
}
} // namespace

// Peak resident memory of the five-layer composite with read-back (120
// frames) against the bare EGL program, each a process of its own.
static void PeakMemory(benchmark::State& state)
{
    double bare = -1, composite = -1;
    for (auto _ : state) {
        bare = childPeakMB({"--bare-egl"});
        composite = childPeakMB({"--five-layers"});
    }
    if (bare <= 0 || composite <= 0) {
        state.SkipWithError("a measuring process failed");
        return;
    }
    state.counters["bareEGL_MB"] = bare;
    state.counters["fiveLayers_MB"] = composite;
    state.counters["ratio"] = composite / bare;
}
BENCHMARK(PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The measured processes report their own peak.
    if (argc == 2 && std::strcmp(argv[1], "--bare-egl") == 0) {
        setenv("EGL_PLATFORM", "surfaceless", 0);
        const int result = bareEGL();
        std::printf("peak_kb %ld\n", peakResidentKB());
        return result;
    }
    if (argc == 2 && std::strcmp(argv[1], "--five-layers") == 0) {
        {
            CompositeScene scene(true, false, 5);
            for (int i = 0; i < 120; ++i)
                scene.frame();
        }
        std::printf("peak_kb %ld\n", peakResidentKB());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
