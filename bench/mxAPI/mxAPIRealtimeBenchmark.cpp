/*
 * Measures the audio path at three points: how fast a started device asks for frames in real time,
 * what one mixer pull costs with and without a client, and what handing a pointer through the
 * queue costs. The last two run flat out on the calling thread, with no device opened directly by
 * the benchmark.
 */
#include "mxAudioDevice.h"
#include "mxAudioOut.h"
#include "mxEBuffer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// Frames per second of real time that the null output pulls; the target is
// the sample rate (48000).
static void NullOutputPullRate(benchmark::State& state)
{
    for (auto _ : state) {
        mxAudioDevice device;
        // Atomic because the callback adds to it while this thread sleeps.
        std::atomic<long long> frames{0};
        device.Open("default", 48000, 2, [&](void*, int n) { frames += n; }, true);
        auto start = std::chrono::steady_clock::now();
        device.Start();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        device.Stop();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Each iteration overwrites the counter, so the second one's rate is reported; 48000
        // frames in 1.0 s give 48000.
        state.counters["frames_per_second"] = double(frames.load()) / seconds;
    }
}
BENCHMARK(NullOutputPullRate)->Iterations(2)->Unit(benchmark::kMillisecond);

// One 768-frame pull mixing a stereo client, against a pull with no client.
static void MixerPull(benchmark::State& state)
{
    mxAudioOut out;
    out.Create("default", 48000, 2);
    out.StartOutput();
    const bool withClient = state.range(0) != 0;
    mxEBuffer queue;
    queue.reserve = 0;
    std::vector<sample_header> headers(4);
    std::vector<std::vector<int32_t>> data(4, std::vector<int32_t>(768 * 2, 1 << 28));
    queue.Init(4);
    for (int i = 0; i < 4; ++i) {
        // 768 frames of 2 channels at 4 bytes a sample make 6144 bytes. Both vectors keep their
        // size, so these addresses stay valid.
        headers[size_t(i)] = {data[size_t(i)].data(), 768 * 2 * 4, 768 * 2 * 4, 0.0};
        queue.Set(&headers[size_t(i)], i);
    }
    mxAudioClient* client = nullptr;
    if (withClient) {
        client = out.CreateClient(0, 1e9);
        client->SetStream(0, &queue, 2);
        client->Start();
    }
    std::vector<int32_t> buffer(768 * 2);
    for (auto _ : state) {
        // Refills one block per pull, so this handover is part of the time measured for Arg 1.
        if (withClient) {
            void* block = nullptr;
            queue.LockInput(&block, 0, 1);
            queue.UnlockInput(0);
        }
        out.OutputHandler(buffer.data(), 768);
        benchmark::DoNotOptimize(buffer.data());
    }
    // Still null for Arg 0, where delete does nothing.
    delete client;
}
BENCHMARK(MixerPull)->Arg(0)->Arg(1);

// A frame pointer through an 8-slot blocking queue on one thread.
static void QueuePassFrame(benchmark::State& state)
{
    mxEBuffer queue;
    std::vector<int> blocks(8);
    queue.Init(8);
    for (int i = 0; i < 8; ++i)
        queue.Set(&blocks[size_t(i)], i);
    // One in, one out, so Get always follows a filled slot.
    for (auto _ : state) {
        void* block = nullptr;
        queue.LockInput(&block, 10, 1);
        queue.UnlockInput(0);
        queue.Get(&block, 0);
        benchmark::DoNotOptimize(block);
    }
}
BENCHMARK(QueuePassFrame);

BENCHMARK_MAIN();
