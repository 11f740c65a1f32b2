#include "mxAVPlayer.h"
#include "mxAudioOut.h"
#include "mxBaseOutput.h"
#include "mxDisplayGL.h"
#include "mxEBuffer.h"
#include "mxGLContext.h"
#include "mxSBRender.h"
#include "mxTCClock.h"
#include "mxTexObjRenderer.h"
#include "mxTimer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TSTestPaths.h"

// One new 1920 x 1080 movie frame per iteration: decoded on the player's
// thread, taken for the clock, uploaded, converted to RGBA on the GPU and
// composited full-screen, finished on the GPU. The render loop has 16.7 ms
// per frame at 60 Hz.
namespace {
constexpr int W = 1920, H = 1080;
constexpr int Frames = 100;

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

// A 4 s clip of moving test pattern made with the ffmpeg command line.
std::string clip(const char* name, const char* codec)
{
    std::string path = (std::filesystem::temp_directory_path() / name).string();
    if (!std::filesystem::exists(path)) {
        std::string cmd = std::string("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=1920x1080:r=25 "
                                      "-t 4 ") +
                          codec + " '" + path + "'";
        if (std::system(cmd.c_str()) != 0)
            return {};
    }
    return path;
}
} // namespace

static void MovieFrame1080p(benchmark::State& state, const char* name, const char* codec)
{
    const std::string path = clip(name, codec);
    if (path.empty()) {
        state.SkipWithError("ffmpeg could not make the clip");
        return;
    }
    mxGLSetCurrentContext(rootContext());
    Target target;
    mxAudioOut mixer;
    mixer.Create("default", 48000, 2);
    mixer.StartOutput();
    mxSBRender render;
    mxBaseOutput display;
    display.type = 1;
    display.AddMode(W, H, 60);
    float colour[4] = {0, 0, 0, 1};
    _multiHeadProps head{};
    _edgeBlendProps blend{};
    int corners[24] = {0, 0, W, 0, 0, H, W, H};
    render.Create(rootContext(), MXAPI_ENGINE_DIR, 1, W, H, colour, 0, 0, &head, &blend, 0, corners);
    render.SetOutputsBegin(1);
    render.SetOutput(0, &display, 0, 0, 0, W, H, 0, 0);
    render.SetOutputsEnd();
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    render.Render(0, 1);

    auto* player = new mxAVPlayer("", nullptr);
    player->audioOut = &mixer;
    player->display = render.MainRenderer()->display;
    if (player->Open(path.c_str(), 0) != 0) {
        delete player;
        state.SkipWithError("the clip did not open");
        return;
    }
    auto* clock = new mxTCClock;
    player->SetExternalClock(clock);
    player->Create(0, 0, W, H, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    player->SetBaseSize(W, H);
    player->inTransition = player->outTransition = {4095, 0, 0.0f, 0, 0};
    player->SetPlaybackBehavior(0);
    render.MainRenderer()->AddObject(1, player, 4095, 0);
    player->TriggerIn(0);
    player->Play();
    const double fd = player->FrameDuration();
    double t = 0;
    clock->SetTime(t);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    render.Render(0, 1);
    glFinish();
    for (auto _ : state) {
        // Decoding runs ahead on its thread; waiting for it counts.
        for (int i = 0; i < 1000 && player->FrameQueue()->GetCount() == 0; ++i)
            mxTimer::Sleep(1);
        t += fd;
        clock->SetTime(t);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        render.Render(0, 1);
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(MovieFrame1080p, h264_yuv420p, "mxapi-bench-h264.mp4", "-c:v libx264 -preset ultrafast -pix_fmt yuv420p")
    ->Unit(benchmark::kMillisecond)->Iterations(Frames - 10)->UseRealTime();
BENCHMARK_CAPTURE(MovieFrame1080p, prores_yuv422p10, "mxapi-bench-prores.mov", "-c:v prores_ks -profile:v 2 -pix_fmt yuv422p10le")
    ->Unit(benchmark::kMillisecond)->Iterations(Frames - 10)->UseRealTime();
BENCHMARK_CAPTURE(MovieFrame1080p, ffv1_bgr0_swscale, "mxapi-bench-bgr0.nut", "-c:v ffv1 -pix_fmt bgr0")
    ->Unit(benchmark::kMillisecond)->Iterations(Frames - 10)->UseRealTime();

BENCHMARK_MAIN();
