#include "mxBenchScenes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <thread>

// A 1920 x 1080 movie playing full-screen, each output frame a new movie
// frame: decoded on the player's thread, taken for the clock, uploaded,
// converted and composited, presented into the caller's framebuffer and
// finished on the GPU. In the same process and in turns, block by block, the
// yardsticks: FFmpeg's decode of the same clip alone (the same threads) and
// the plain full-screen textured copy. Counters (mean milliseconds per
// frame): engine_ms, decode_ms, copy_ms and ratio = engine / (decode + two
// copies); shown = the share of engine frames that showed a new movie frame.
//
// RealSpeed plays a 60 fps movie with the player's own clock (the mixer's,
// in real time) on a render loop paced at 60 Hz, as the display link paces
// it: shown_fps = movie frames shown per second of playing, dropped = the
// share of the movie's frames in that time that were never shown,
// missed_ticks = the share of refreshes the loop itself missed (a frame that
// ran over, or the machine's load), and budget = (decode + two copies) /
// frame time, measured in the same process, the copy scaled to the movie's
// size (below 1: the machine can decode and copy within the frame time).
namespace {
constexpr int Block = 20;  // frames of each kind per turn
constexpr int Blocks = 8;  // 160 frames of a 200-frame clip

void movieFrame(benchmark::State& state, const char* name, const char* codec)
{
    const std::string path = bench::clip(name, codec);
    if (path.empty()) {
        state.SkipWithError("ffmpeg could not make the clip");
        return;
    }
    bench::MovieScene movie(path, true);
    bench::DecodeAlone decoder(path);
    bench::CopyScene copy(false);
    if (!movie.isReady() || !decoder.isReady() || !copy.isReady()) {
        state.SkipWithError("the clip did not open, or no copy program");
        return;
    }
    // Warm-up: the first frame makes the GL objects.
    for (int i = 0; i < 3; ++i) {
        movie.nextFrame();
        decoder.next();
        copy.frame();
    }
    long frames = 0, shown = 0;
    bench::takeTurns(
        state, "engine_ms", Block, decoder, copy,
        [&] {
            shown += movie.nextFrame() ? 1 : 0;
            ++frames;
        },
        [&] { movie.waitQueueFull(); });
    state.counters["shown"] = double(shown) / double(std::max(frames, 1L));
}

void realSpeed(benchmark::State& state, const char* name, const char* size, int w, int h)
{
    const std::string codec = "-c:v libx264 -preset ultrafast -pix_fmt yuv420p";
    const std::string path = bench::clip(name, codec.c_str(), size, 60, 8);
    if (path.empty()) {
        state.SkipWithError("ffmpeg could not make the clip");
        return;
    }
    double budget = 0;
    {
        // The yardsticks first, alone.
        bench::DecodeAlone decoder(path);
        bench::CopyScene copy(false);
        if (!decoder.isReady() || !copy.isReady()) {
            state.SkipWithError("the clip did not open, or no copy program");
            return;
        }
        decoder.next();
        copy.frame();
        auto start = bench::Clock::now();
        for (int i = 0; i < 60; ++i)
            decoder.next();
        const double decodeMs = bench::msSince(start) / 60;
        start = bench::Clock::now();
        for (int i = 0; i < 60; ++i)
            copy.frame();
        const double copyMs = bench::msSince(start) / 60 * double(w) * h / (double(bench::W) * bench::H);
        budget = (decodeMs + 2 * copyMs) / (1000.0 / 60);
    }
    bench::MovieScene movie(path, false, w, h);
    if (!movie.isReady()) {
        state.SkipWithError("the clip did not open");
        return;
    }
    mxAVPlayer* player = movie.moviePlayer();
    const double fd = movie.frameDuration();
    for (int i = 0; i < 300 && player->FrameQueue()->GetCount() < 2; ++i)
        mxTimer::Sleep(1);
    std::set<long long> seen;
    const auto tick = std::chrono::duration_cast<bench::Clock::duration>(std::chrono::duration<double>(fd));
    auto next = bench::Clock::now();
    double first = -1, last = -1;
    long ticks = 0, missed = 0;
    for (auto _ : state) {
        movie.present();
        const double p = player->Position();
        if (p > 0 || first >= 0) {
            seen.insert(std::llround(p / fd));
            if (first < 0)
                first = p;
            last = p;
        }
        // The next refresh; one missed is gone, as on a display.
        next += tick;
        const auto now = bench::Clock::now();
        ++ticks;
        while (next < now) {
            next += tick;
            ++missed;
        }
        std::this_thread::sleep_until(next);
    }
    const double span = last - first;
    const double expected = span > 0 ? std::floor(span / fd + 0.5) + 1 : 1;
    state.counters["shown_fps"] = span > 0 ? double(seen.size() - 1) / span : 0;
    state.counters["dropped"] = std::max(0.0, 1.0 - double(seen.size()) / expected);
    state.counters["budget"] = budget;
    const double missedShare = double(missed) / double(std::max(ticks + missed, 1L));
    state.counters["missed_ticks"] = missedShare;
    // Frames the player itself let go, beyond those of the missed refreshes.
    state.counters["player_dropped"] = std::max(0.0, state.counters["dropped"].value - missedShare);
}
} // namespace

BENCHMARK_CAPTURE(movieFrame, h264_yuv420p, "mxapi-bench-h264-50.mp4",
                  "-c:v libx264 -preset ultrafast -pix_fmt yuv420p")
    ->Name("MovieFrame1080p/h264_yuv420p")->Unit(benchmark::kMillisecond)->Iterations(Blocks)->UseRealTime();
BENCHMARK_CAPTURE(movieFrame, prores_yuv422p10, "mxapi-bench-prores-50.mov",
                  "-c:v prores_ks -profile:v 2 -pix_fmt yuv422p10le")
    ->Name("MovieFrame1080p/prores_yuv422p10")->Unit(benchmark::kMillisecond)->Iterations(Blocks)->UseRealTime();
BENCHMARK_CAPTURE(movieFrame, ffv1_bgr0, "mxapi-bench-bgr0-50.nut", "-c:v ffv1 -pix_fmt bgr0")
    ->Name("MovieFrame1080p/ffv1_bgr0")->Unit(benchmark::kMillisecond)->Iterations(Blocks)->UseRealTime();

// Four seconds of output at 60 Hz.
BENCHMARK_CAPTURE(realSpeed, h264_1080p60, "mxapi-bench-h264-1080p60.mp4", "1920x1080", 1920, 1080)
    ->Name("RealSpeed60fps/h264_1080p")->Unit(benchmark::kMillisecond)->Iterations(240)->UseRealTime();
BENCHMARK_CAPTURE(realSpeed, h264_720p60, "mxapi-bench-h264-720p60.mp4", "1280x720", 1280, 720)
    ->Name("RealSpeed60fps/h264_720p")->Unit(benchmark::kMillisecond)->Iterations(240)->UseRealTime();

BENCHMARK_MAIN();
