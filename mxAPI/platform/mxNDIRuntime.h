#pragma once

#include <cstdint>

// The NDI sender interface the engine uses. The NDI runtime library is
// loaded at run time: from $NDI_RUNTIME_DIR_V5 when that is set, else by its
// name on the library path. Without it the runtime reports itself
// unavailable and no sender can be made.

typedef void* NDIlib_send_instance_t;

constexpr uint32_t mxNDIFourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

constexpr uint32_t NDIlib_FourCC_type_UYVY = mxNDIFourCC('U', 'Y', 'V', 'Y');
constexpr uint32_t NDIlib_FourCC_type_BGRA = mxNDIFourCC('B', 'G', 'R', 'A');
constexpr int NDIlib_frame_format_type_interleaved = 0;
constexpr int NDIlib_frame_format_type_progressive = 1;
constexpr int64_t NDIlib_send_timecode_synthesize = INT64_MAX;

struct NDIlib_video_frame_t {
    int xres;
    int yres;
    uint32_t FourCC;
    int frame_rate_N;
    int frame_rate_D;
    float picture_aspect_ratio;
    int frame_format_type;
    int64_t timecode;
    uint8_t* p_data;
    int line_stride_in_bytes;
};

// Planar 32-bit float audio: all samples of channel 0, then channel 1...
struct NDIlib_audio_frame_t {
    int sample_rate;
    int no_channels;
    int no_samples;
    int64_t timecode;
    float* p_data;
    int channel_stride_in_bytes;
};

struct NDIlib_send_create_t {
    const char* p_ndi_name;
    const char* p_groups;
    bool clock_video;
    bool clock_audio;
};

// The entry points of a loaded runtime; null members when it is missing.
struct mxNDIRuntime {
    const char* (*version)() = nullptr;
    bool (*initialize)() = nullptr;
    NDIlib_send_instance_t (*send_create)(const NDIlib_send_create_t*) = nullptr;
    void (*send_destroy)(NDIlib_send_instance_t) = nullptr;
    void (*send_send_video)(NDIlib_send_instance_t, const NDIlib_video_frame_t*) = nullptr;
    void (*send_send_audio)(NDIlib_send_instance_t, const NDIlib_audio_frame_t*) = nullptr;
    bool available() const { return version && send_create && send_destroy && send_send_video && send_send_audio; }
};

// The runtime, loaded (and initialised) on first use; a failed load is tried
// again on the next call.
const mxNDIRuntime& mxNDIGetRuntime();
// Whether the runtime is installed (loaded on first use), for the program's settings.
__attribute__((visibility("default"))) bool mxNDIRuntimeAvailable();
// The runtime's version text, or the text that names it unavailable.
const char* mxNDIVersionText();
// Forgets a loaded runtime so the next use loads again (tests).
void mxNDIResetRuntime();
