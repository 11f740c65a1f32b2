/*
 * Implements the NDI send calls and, instead of sending anything to a network, notes what it was
 * given. Senders, video and audio all write to one record and one copy of the latest picture,
 * guarded by one lock, and mxFakeNDIStats hands both out. The totals cover every sender since the
 * library was loaded, as nothing here resets them.
 */
#include "mxFakeNDI.h"

#include "mxNDIRuntime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {
std::mutex lock;
mxFakeNDIStatsRecord stats{};
std::vector<uint8_t> lastFrame;
// When the next clocked frame may go out; one schedule is shared by all clocked senders.
std::chrono::steady_clock::time_point nextFrameDue{};

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Sender {
    bool clockVideo;
};
} // namespace

// C linkage keeps the plain NDI names, so that a lookup by name in the loaded library finds them.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT const char* NDIlib_version()
{
    return "NDI SDK LINUX fake 5.0";
}

FAKE_EXPORT bool NDIlib_initialize()
{
    return true;
}

FAKE_EXPORT NDIlib_send_instance_t NDIlib_send_create(const NDIlib_send_create_t* settings)
{
    std::lock_guard<std::mutex> hold(lock);
    // Longer names are cut to 63 characters and the terminator; no settings or no name gives an
    // empty one.
    std::snprintf(stats.senderName, sizeof(stats.senderName), "%s",
                  settings && settings->p_ndi_name ? settings->p_ndi_name : "");
    stats.clockVideo = settings && settings->clock_video;
    stats.clockAudio = settings && settings->clock_audio;
    // Counts creations; destroying a sender does not lower it.
    ++stats.senders;
    return new Sender{settings && settings->clock_video};
}

FAKE_EXPORT void NDIlib_send_destroy(NDIlib_send_instance_t s)
{
    delete static_cast<Sender*>(s);
}

FAKE_EXPORT void NDIlib_send_send_video(NDIlib_send_instance_t s, const NDIlib_video_frame_t* f)
{
    if (!s || !f)
        return;
    // A clocked sender returns at the frame rate.
    if (static_cast<Sender*>(s)->clockVideo && f->frame_rate_N > 0) {
        const auto period = std::chrono::duration<double>(double(f->frame_rate_D) / double(f->frame_rate_N));
        const auto t = std::chrono::steady_clock::now();
        // A late caller starts a new schedule from now instead of catching up with a burst. The
        // first frame therefore never waits; at 30000/1001 the next is due 1001/30000 s, about
        // 33.4 ms, later.
        if (nextFrameDue < t)
            nextFrameDue = t;
        std::this_thread::sleep_until(nextFrameDue);
        nextFrameDue += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
    }
    // Taken only after the sleep, so that a reader of the record is not held up for a frame
    // period.
    std::lock_guard<std::mutex> hold(lock);
    const double t = now();
    if (stats.videoFrames == 0)
        stats.firstVideoTime = t;
    stats.lastVideoTime = t;
    ++stats.videoFrames;
    stats.lastFourCC = f->FourCC;
    stats.lastXres = f->xres;
    stats.lastYres = f->yres;
    stats.lastStride = f->line_stride_in_bytes;
    // A frame without data still counts above but leaves the previous picture here.
    if (f->p_data)
        lastFrame.assign(f->p_data, f->p_data + size_t(f->line_stride_in_bytes) * size_t(f->yres));
}

FAKE_EXPORT void NDIlib_send_send_audio(NDIlib_send_instance_t s, const NDIlib_audio_frame_t* f)
{
    if (!s || !f)
        return;
    std::lock_guard<std::mutex> hold(lock);
    const double t = now();
    if (stats.audioPackets == 0)
        stats.firstAudioTime = t;
    stats.lastAudioTime = t;
    ++stats.audioPackets;
    stats.lastAudioSamples = f->no_samples;
    stats.lastAudioChannels = f->no_channels;
}

FAKE_EXPORT int mxFakeNDIStats(mxFakeNDIStatsRecord* out, void* frame, int max)
{
    std::lock_guard<std::mutex> hold(lock);
    if (out)
        *out = stats;
    if (frame && max > 0 && !lastFrame.empty())
        std::memcpy(frame, lastFrame.data(), std::min(size_t(max), lastFrame.size()));
    // The full size, even when fewer bytes were copied: a call with a null frame tells how large a
    // buffer is needed.
    return int(lastFrame.size());
}
