/*
 * Offers a list of video modes as one NDI sender and passes pictures and sound to it. BuildDevice
 * fills the list, and one index ties a mode to its frame description and its frame buffer. SetMode
 * creates the sender when there is none; without a sender the send calls do nothing. A caller gets
 * the current mode's buffer from GetBytes, fills it and calls SendFrame, while SendAudio copies
 * the sound into a buffer of its own.
 */
#include "mxNDIOutput.h"

#include "mxMessage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
void defaultVideoFrame(NDIlib_video_frame_t& f)
{
    f = NDIlib_video_frame_t{};
    f.FourCC = NDIlib_FourCC_type_UYVY;
    f.frame_rate_N = 30000;
    f.frame_rate_D = 1001;
    f.frame_format_type = NDIlib_frame_format_type_progressive;
    f.timecode = NDIlib_send_timecode_synthesize;
}
} // namespace

mxNDIOutput::mxNDIOutput()
{
    type = 4;
    bytesPerPixel = 2;
    for (NDIlib_video_frame_t& f : videoFrames)
        defaultVideoFrame(f);
    audioFrame = NDIlib_audio_frame_t{48000, 2, 0, NDIlib_send_timecode_synthesize, nullptr, 0};
}

mxNDIOutput::~mxNDIOutput()
{
    // The sender is destroyed before the buffers that its frames point at are freed.
    if (sender) {
        const mxNDIRuntime& ndi = mxNDIGetRuntime();
        if (ndi.send_destroy)
            ndi.send_destroy(sender);
    }
    for (unsigned char* b : frameBuffers)
        std::free(b);
    std::free(audioBuffer);
}

int mxNDIOutput::GetNumModes()
{
    return numModes;
}

// A null sender is normal here, as SetMode makes one later. The old list is dropped first because
// AddMode appends.
int mxNDIOutput::BuildDevice(void* s)
{
    sender = s;
    std::snprintf(name, sizeof(name), "%s", "NDI 1");
    std::snprintf(deviceName, sizeof(deviceName), "%s", "NDI 1");
    curMode = 0;
    std::free(modes);
    modes = nullptr;
    numModes = 0;
    // Width, height, rate numerator, rate denominator and interlaced flag: the first row is
    // 640x480 interlaced at 29.97 frames a second.
    static const int table[17][5] = {
        {640, 480, 30000, 1001, 1},   {768, 576, 25000, 1000, 0},   {1280, 720, 25000, 1000, 0},
        {1280, 720, 60000, 1001, 0},  {1280, 720, 60000, 1000, 0},  {1920, 1080, 24000, 1001, 0},
        {1920, 1080, 25000, 1000, 0}, {1920, 1080, 30000, 1001, 0}, {1920, 1080, 25000, 1000, 1},
        {1920, 1080, 30000, 1001, 1}, {1920, 1080, 30000, 1000, 1}, {1920, 1080, 50000, 1000, 0},
        {1920, 1080, 60000, 1001, 0}, {1920, 1080, 60000, 1000, 0}, {3840, 2160, 30000, 1001, 0},
        {3840, 2160, 60000, 1001, 0}, {3840, 2160, 60000, 1000, 0}};
    for (const auto& m : table)
        AddMode(m[0], m[1], m[2], m[3], m[4]);
    std::free(audioBuffer);
    audioBuffer = static_cast<float*>(std::calloc(AudioFloats, sizeof(float)));
    return 0;
}

void mxNDIOutput::AddMode(int w, int h, int N, int D, int interlaced)
{
    if (numModes >= MaxModes || D == 0)
        return;
    const float rate = float(N) / float(D);
    mxBaseOutput::AddMode(w, h, rate);
    // The base class has appended the mode, so it sits at numModes - 1; videoFrames must be filled
    // at the same index.
    mxOutputMode& mode = modes[numModes - 1];
    mode.interlaced = interlaced ? 1 : 0;
    const float shown = interlaced ? rate * 2 : rate;
    const char scan = interlaced ? 'i' : 'p';
    // A whole rate is printed without decimals: 1280x720 at 25000/1000 becomes "720p 25", at
    // 60000/1001 "720p 59.94".
    if (shown == float(int(rate)))
        std::snprintf(mode.name, sizeof(mode.name), "%d%c %d", h, scan, int(rate));
    else
        std::snprintf(mode.name, sizeof(mode.name), "%d%c %2.2f", h, scan, double(shown));
    NDIlib_video_frame_t& f = videoFrames[numModes - 1];
    defaultVideoFrame(f);
    f.xres = w;
    f.yres = h;
    f.frame_rate_N = N;
    f.frame_rate_D = D;
    f.picture_aspect_ratio = h > 0 ? float(w) / float(h) : 0.0f;
    f.frame_format_type = interlaced ? NDIlib_frame_format_type_interleaved : NDIlib_frame_format_type_progressive;
    f.line_stride_in_bytes = 2 * w;
}

int mxNDIOutput::SetMode(int i)
{
    // The sender is made once and kept over later mode changes. Its settings ask NDI to clock the
    // video but not the audio.
    if (!sender) {
        const mxNDIRuntime& ndi = mxNDIGetRuntime();
        if (!ndi.available())
            return -1;
        const NDIlib_send_create_t settings{"Tiv6NDIVideo", nullptr, true, false};
        sender = ndi.send_create(&settings);
        if (!sender) {
            mxMessage(2, "NDI sender could not be created");
            return -1;
        }
    }
    return mxBaseOutput::SetMode(i);
}

void mxNDIOutput::EnableKey(int keyMode)
{
    int bpp = 0;
    uint32_t fourCC = 0;
    if (keyMode == 1 || keyMode == 2) {
        bpp = 4;
        fourCC = NDIlib_FourCC_type_BGRA;
    } else if (keyMode == 0) {
        bpp = 2;
        fourCC = NDIlib_FourCC_type_UYVY;
    } else {
        return;
    }
    if (curMode < 0 || curMode >= numModes)
        return;
    NDIlib_video_frame_t& f = videoFrames[curMode];
    f.FourCC = fourCC;
    bytesPerPixel = bpp;
    f.line_stride_in_bytes = f.xres * bpp;
    const int bytes = f.xres * f.yres * bpp;
    // At 1920x1080, BGRA needs 8294400 bytes and UYVY 4147200. The block may move, so a pointer
    // from an earlier GetBytes is no longer valid after this.
    auto* grown = static_cast<unsigned char*>(std::realloc(frameBuffers[curMode], size_t(bytes > 0 ? bytes : 1)));
    if (!grown)
        return;
    frameBuffers[curMode] = grown;
    frameBufferBytes[curMode] = bytes;
    f.p_data = grown;
}

void mxNDIOutput::GetBytes(void** out)
{
    if (!out)
        return;
    *out = nullptr;
    if (curMode < 0 || curMode >= numModes)
        return;
    NDIlib_video_frame_t& f = videoFrames[curMode];
    // The first call allocates zeroed memory, 1280 * 480 = 614400 bytes for the 640x480 mode;
    // later calls return the same block.
    if (!frameBuffers[curMode]) {
        const int bytes = f.line_stride_in_bytes * f.yres;
        frameBuffers[curMode] = static_cast<unsigned char*>(std::calloc(size_t(bytes > 0 ? bytes : 1), 1));
        frameBufferBytes[curMode] = bytes;
        f.p_data = frameBuffers[curMode];
    }
    *out = frameBuffers[curMode];
}

void mxNDIOutput::SendFrame()
{
    if (!sender || curMode < 0 || curMode >= numModes)
        return;
    const mxNDIRuntime& ndi = mxNDIGetRuntime();
    if (ndi.send_send_video)
        ndi.send_send_video(sender, &videoFrames[curMode]);
}

void mxNDIOutput::SendFrame(void* data, int, int, int)
{
    if (curMode < 0 || curMode >= numModes)
        return;
    // The caller's memory is lent for this one send, then the mode's own buffer is put back. The
    // sizes passed are ignored, so data must have the current mode's stride and height.
    videoFrames[curMode].p_data = static_cast<uint8_t*>(data);
    SendFrame();
    videoFrames[curMode].p_data = frameBuffers[curMode];
}

void mxNDIOutput::SendAudio(void* samples, int numSamples, int numChannels)
{
    // The buffer holds 960 samples of at most 16 channels.
    if (!sender || !audioBuffer || !samples || numSamples <= 0 || numChannels <= 0 ||
        numSamples * numChannels > AudioFloats)
        return;
    audioFrame.sample_rate = 48000;
    audioFrame.no_channels = numChannels;
    audioFrame.no_samples = numSamples;
    // Byte length of one channel's floats: 800 samples of 2 channels give a stride of 3200 and a
    // copy of 6400 bytes.
    audioFrame.channel_stride_in_bytes = numSamples * 4;
    std::memcpy(audioBuffer, samples, size_t(numSamples) * size_t(numChannels) * sizeof(float));
    audioFrame.p_data = audioBuffer;
    const mxNDIRuntime& ndi = mxNDIGetRuntime();
    if (ndi.send_send_audio)
        ndi.send_send_audio(sender, &audioFrame);
}
