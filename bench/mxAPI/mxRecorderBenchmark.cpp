#include "mxDLInputFrame.h"
#include "mxEBuffer.h"
#include "mxMediaEncoder.h"
#include "mxMessage.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// 300 frames of 1920 x 1080 4:2:2 ('2vuy') through mxMediaEncoder and
// mxStreamWriter into a movie file, for ProRes 422 HQ and H.264, against the
// ffmpeg command line encoding the same raw frames with the same encoder and
// settings (fed through a pipe), in the same run. Each reports frames per
// second and processor milliseconds per frame; the goal is at least 0.9 x the
// command line for each codec, and H.264 at least 60 frames per second, with
// no skipped slot and no "Media too slow" line when paced at 60.
namespace {
constexpr int W = 1920, H = 1080, Frames = 300, Distinct = 8;

// Distinct frames with moving detail, so that every frame costs the encoder
// about what program output costs.
const std::vector<std::vector<unsigned char>>& frames()
{
    static const std::vector<std::vector<unsigned char>> all = [] {
        std::vector<std::vector<unsigned char>> f(Distinct, std::vector<unsigned char>(size_t(W) * H * 2));
        unsigned seed = 12345;
        for (int k = 0; k < Distinct; ++k)
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W / 2; ++x) {
                    seed = seed * 1103515245u + 12345u;
                    unsigned char* p = f[size_t(k)].data() + (size_t(y) * W + x * 2) * 2;
                    const int band = ((x + k * 24) / 40 + y / 40) & 1;
                    p[0] = (unsigned char)(128 + (x % 64) - 32);
                    p[1] = (unsigned char)(16 + (band ? 180 : 40) + ((seed >> 24) & 15));
                    p[2] = (unsigned char)(128 + (y % 64) - 32);
                    p[3] = (unsigned char)(16 + (band ? 180 : 40) + ((seed >> 16) & 15));
                }
        return f;
    }();
    return all;
}

// Processor seconds used so far by this process, or by its waited-for
// children (the command line).
double cpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

std::string scratch(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

// paced: frames come at 60 a second and each takes a slot as the renderer
// does, waiting at most 4 ms; a slot not got is skipped and its frame comes
// with the next one. Otherwise frames come as fast as slots free up.
void encoder(benchmark::State& state, int codec, bool paced)
{
    const auto& source = frames();
    const std::string path = scratch(codec == 5 ? "bench-recorder-h264.mov" : "bench-recorder-prores.mov");
    std::atomic<int> tooSlow{0};
    mxMessageSetSink([&](unsigned int, const std::string& text) {
        if (text.find("Media too slow") != std::string::npos)
            tooSlow++;
    });
    for (auto _ : state) {
        mxEBuffer queue;
        queue.reserve = 1;
        queue.Init(8);
        std::vector<_dlinputFrame> records(8);
        std::vector<std::vector<unsigned char>> pixels(8, std::vector<unsigned char>(size_t(W) * H * 2));
        std::vector<int16_t> audio(800 * 2, 0);
        for (int k = 0; k < 8; ++k) {
            records[size_t(k)] = {};
            records[size_t(k)].pixels = pixels[size_t(k)].data();
            records[size_t(k)].width = W;
            records[size_t(k)].height = H;
            records[size_t(k)].audio = audio.data();
            queue.Set(&records[size_t(k)], k);
        }
        mxMediaEncoder enc("");
        enc.Create(path.c_str());
        if (enc.Init(W, H, 60, 0, 2, 0, codec) != 0) {
            state.SkipWithError("the encoder did not open");
            break;
        }
        enc.SetInput(&queue);
        enc.Start();
        tooSlow = 0;
        int skipped = 0;
        const double cpu = cpuSeconds(RUSAGE_SELF);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0, tick = 0; i < Frames;) {
            if (paced) {
                std::this_thread::sleep_until(start + std::chrono::microseconds(tick * 1000000LL / 60));
                ++tick;
            }
            // The frames due: one, or more after a skipped slot.
            const int due = paced ? std::min(tick, Frames) - i : 1;
            for (int k = 0; k < due; ++k) {
                void* slot = nullptr;
                if (paced ? queue.LockInput(&slot, 4) != 0 : queue.LockInput(&slot, 1000) != 0) {
                    ++skipped;
                    break;
                }
                auto* r = static_cast<_dlinputFrame*>(slot);
                // The renderer's GPU conversion writes the record; here a copy.
                std::memcpy(r->pixels, source[size_t(i % Distinct)].data(), size_t(W) * H * 2);
                r->time = i / 60.0;
                r->number = i;
                r->audioCount = 800;
                queue.UnlockInput(0);
                ++i;
            }
        }
        enc.Stop();
        while (enc.State() != 99)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        // The processor time per frame, which a loaded machine changes less
        // than the frame rate.
        state.counters["cpu_ms"] = (cpuSeconds(RUSAGE_SELF) - cpu) * 1000 / Frames;
        state.counters["written"] = enc.FramesWritten();
        if (paced) {
            state.counters["skipped"] = skipped;
            state.counters["too_slow"] = tooSlow.load();
        } else {
            state.counters["fps"] = Frames / seconds;
        }
    }
    mxMessageSetSink({});
    std::filesystem::remove(path);
}

void commandLine(benchmark::State& state, int codec)
{
    const auto& source = frames();
    const std::string path = scratch(codec == 5 ? "bench-cli-h264.mov" : "bench-cli-prores.mov");
    const std::string settings = codec == 5 ? "-c:v libx264 -profile:v main -preset veryfast "
                                              "-bf 0 -pix_fmt yuv420p"
                                            : "-c:v prores -profile:v 3 -vendor apl0 -pix_fmt yuv422p10le";
    const std::string command = "ffmpeg -v error -y -f rawvideo -pix_fmt uyvy422 -s 1920x1080 -r 60 -i - " +
                                settings + " '" + path + "'";
    for (auto _ : state) {
        const double cpu = cpuSeconds(RUSAGE_SELF) + cpuSeconds(RUSAGE_CHILDREN);
        const auto start = std::chrono::steady_clock::now();
        FILE* pipe = popen(command.c_str(), "w");
        if (!pipe) {
            state.SkipWithError("ffmpeg did not start");
            return;
        }
        for (int i = 0; i < Frames; ++i)
            std::fwrite(source[size_t(i % Distinct)].data(), 1, size_t(W) * H * 2, pipe);
        const int rc = pclose(pipe);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (rc != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["fps"] = Frames / seconds;
        state.counters["cpu_ms"] = (cpuSeconds(RUSAGE_SELF) + cpuSeconds(RUSAGE_CHILDREN) - cpu) * 1000 / Frames;
    }
    std::filesystem::remove(path);
}
} // namespace

BENCHMARK_CAPTURE(encoder, ProRes422HQ, 1, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(commandLine, ProRes422HQ, 1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encoder, H264, 5, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// 1080p60 in real time: no skipped slot and no "Media too slow" line.
BENCHMARK_CAPTURE(encoder, H264At60, 5, true)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(commandLine, H264, 5)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
