#pragma once
// What the engine benchmarks share: the surfaceless root context, a 1920 x
// 1080 target, the plain full-screen textured copy, movie clips made with the
// ffmpeg command line, FFmpeg's decode of a clip alone, and a movie playing
// full-screen on a compositor.
#include "mxAVPlayer.h"
#include "mxAudioOut.h"
#include "mxBaseOutput.h"
#include "mxDisplayGL.h"
#include "mxEBuffer.h"
#include "mxGLContext.h"
#include "mxSBRender.h"
#include "mxTCClock.h"
#include "mxTexObj.h"
#include "mxTexObjRenderer.h"
#include "mxTimer.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TSTestPaths.h"

namespace bench {
constexpr int W = 1920, H = 1080;
using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline mxGLContextObj rootContext()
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

// The plain full-screen textured copy (read back when asked), set up once;
// frame() draws one. It sets all the state it draws with, so it can take
// turns with the engine in one context.
class CopyScene {
public:
    explicit CopyScene(bool readBack) : readBack(readBack)
    {
        mxGLSetCurrentContext(rootContext());
        target = std::make_unique<Target>();
        std::snprintf(display.resourcePath, sizeof(display.resourcePath), "%s", MXAPI_ENGINE_DIR);
        display.Open(0, W, H, 32, nullptr);
        if (display.LoadShader(&copy, "pixCopy") != 0)
            return;
        std::vector<unsigned char> pixels(size_t(W) * H * 4, 0x80);
        source = display.GenTexture(GL_TEXTURE_2D, W, H, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data(), 0, 0,
                                    GL_LINEAR, GL_CLAMP_TO_EDGE);
        mx_matrix m;
        mxTexObj::BuildGLObjects(&vao, &vbo, W, H, &m, 1.0);
        glUseProgram(copy.program);
        glUniform1i(glGetUniformLocation(copy.program, "inputTex"), 0);
        glUniformMatrix4fv(glGetUniformLocation(copy.program, "worldViewProj"), 1, GL_TRUE, m.m);
        read.resize(size_t(W) * H * 4);
        ready = true;
    }
    ~CopyScene()
    {
        if (vao)
            glDeleteVertexArrays(1, &vao);
        if (vbo)
            display.DeleteBuffers(1, &vbo, GL_ARRAY_BUFFER);
        if (source)
            display.DeleteTexture(1, &source);
    }
    bool isReady() const { return ready; }
    void frame()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
        glViewport(0, 0, W, H);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_CULL_FACE);
        glUseProgram(copy.program);
        glActiveTexture(GL_TEXTURE0);
        glBindSampler(0, 0);
        glBindTexture(GL_TEXTURE_2D, source);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        if (readBack)
            glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
        glFinish();
    }

private:
    bool readBack, ready = false;
    std::unique_ptr<Target> target;
    mxDisplayGL display;
    _mxShaderObj copy;
    GLuint source = 0;
    unsigned vao = 0, vbo = 0;
    std::vector<unsigned char> read;
};

// A clip of moving test pattern in the temporary folder, made once with the
// ffmpeg command line; empty when ffmpeg failed.
inline std::string clip(const char* name, const char* codec, const char* size = "1920x1080", int rate = 50,
                        int seconds = 4)
{
    std::string path = (std::filesystem::temp_directory_path() / name).string();
    if (!std::filesystem::exists(path)) {
        const std::string ext = std::filesystem::path(path).extension().string();
        const std::string muxer = ext == ".mov" ? "mov" : ext == ".nut" ? "nut" : "mp4";
        std::string cmd = std::string("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=") +
                          size + ":r=" + std::to_string(rate) + " -t " + std::to_string(seconds) + " " + codec +
                          " -f " + muxer + " '" + path + ".part'";
        if (std::system(cmd.c_str()) != 0)
            return {};
        std::filesystem::rename(path + ".part", path);
    }
    return path;
}

// FFmpeg's decode of a clip alone, with the threads the media player gives
// the same format; next() decodes one frame (from the start again after the
// last).
class DecodeAlone {
public:
    explicit DecodeAlone(const std::string& path)
    {
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(format, nullptr) < 0)
            return;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream < 0)
            return;
        AVStream* s = format->streams[stream];
        const AVCodec* decoder = avcodec_find_decoder(s->codecpar->codec_id);
        codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
        if (!codec || avcodec_parameters_to_context(codec, s->codecpar) < 0)
            return;
        codec->pkt_timebase = s->time_base;
        codec->thread_count = mxAVPlayer::DecoderThreads(s->codecpar->format);
        codec->thread_type = FF_THREAD_SLICE;
        if (avcodec_open2(codec, decoder, nullptr) < 0)
            return;
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        ready = packet && frame;
    }
    ~DecodeAlone()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
    bool isReady() const { return ready; }
    bool next()
    {
        for (int tries = 0; ready && tries < 10000; ++tries) {
            if (avcodec_receive_frame(codec, frame) == 0) {
                av_frame_unref(frame);
                return true;
            }
            if (av_read_frame(format, packet) < 0) {
                if (drained) {
                    avformat_seek_file(format, stream, INT64_MIN, 0, INT64_MAX, 0);
                    avcodec_flush_buffers(codec);
                    drained = false;
                } else {
                    avcodec_send_packet(codec, nullptr);
                    drained = true;
                }
                continue;
            }
            if (packet->stream_index == stream)
                avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
        }
        return false;
    }

private:
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    bool ready = false, drained = false;
};

// A compositor with one display output of W x H at 60 Hz, presenting into a
// target of the caller's, and a movie on layer 1 full-screen with the cut.
// With paced set, a timecode clock that the caller moves stands for the
// player's clock, one frame further per nextFrame().
class MovieScene {
public:
    MovieScene(const std::string& path, bool paced, int w = W, int h = H) : paced(paced)
    {
        mxGLSetCurrentContext(rootContext());
        target = std::make_unique<Target>();
        mixer.Create("default", 48000, 2);
        mixer.StartOutput();
        display.type = 1;
        display.AddMode(w, h, 60);
        float colour[4] = {0, 0, 0, 1};
        const mxCornerPinning corners = {0, 0, w, 0, 0, h, w, h};
        render.Create(rootContext(), MXAPI_ENGINE_DIR, 1, w, h, colour, 0, 0, &head, &blend, 0, &corners);
        render.SetOutputsBegin(1);
        render.SetOutput(0, &display, 0, 0, 0, w, h, 0, 0);
        render.SetOutputsEnd();
        present();
        player = new mxAVPlayer("", nullptr);
        player->audioOut = &mixer;
        // MXAPI_BENCH_CONVERSION_PASS=1: every frame through the conversion
        // pass and its target, as before the direct draw (for comparison).
        if (const char* pass = std::getenv("MXAPI_BENCH_CONVERSION_PASS"))
            player->allowDirectDraw = std::atoi(pass) ? 0 : 1;
        // MXAPI_BENCH_PRESENT_COPY=1: composed into an output frame and
        // blitted into the caller's target, not composed into the target
        // itself (as into a window); 2: copied by the textured draw, as before.
        if (const char* copy = std::getenv("MXAPI_BENCH_PRESENT_COPY")) {
            render.MainRenderer()->allowComposeIntoCaller = std::atoi(copy) ? 0 : 1;
            render.MainRenderer()->allowBlitPresent = std::atoi(copy) == 2 ? 0 : 1;
        }
        player->display = render.MainRenderer()->display;
        if (player->Open(path.c_str(), 0) != 0) {
            delete player;
            player = nullptr;
            return;
        }
        if (paced) {
            clock = new mxTCClock;
            player->SetExternalClock(clock);
            clock->SetTime(0);
        }
        player->Create(0, 0, w, h, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        player->SetBaseSize(w, h);
        player->inTransition = player->outTransition = {4095, 0, 0.0f, 0, 0};
        player->SetPlaybackBehavior(0);
        render.MainRenderer()->AddObject(1, player, 4095, 0);
        player->TriggerIn(0);
        player->Play();
    }
    bool isReady() const { return player != nullptr; }
    mxSBRender& compositor() { return render; }
    mxAVPlayer* moviePlayer() const { return player; }
    double frameDuration() const { return player->FrameDuration(); }
    // Composes one output frame and finishes it on the GPU.
    void present()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
        render.Render(0, 1);
        glFinish();
    }
    // Waits (bounded) for the decoder to have a frame queued; the time counts.
    void waitDecoded()
    {
        for (int i = 0; i < 1000 && player->FrameQueue()->GetCount() == 0; ++i)
            mxTimer::Sleep(1);
    }
    // Waits (bounded) until the decoder has filled the queue and rests.
    void waitQueueFull()
    {
        int last = -1;
        for (int i = 0; i < 200; ++i) {
            const int n = player->FrameQueue()->GetCount();
            if (n == last && n > 0)
                return;
            last = n;
            mxTimer::Sleep(2);
        }
    }
    // One new movie frame: the clock one frame on, composed and presented;
    // true when a new frame was shown.
    bool nextFrame()
    {
        waitDecoded();
        t += player->FrameDuration();
        if (clock)
            clock->SetTime(t);
        const double before = player->Position();
        present();
        return player->Position() != before;
    }

private:
    bool paced;
    std::unique_ptr<Target> target;
    mxAudioOut mixer; // outlives the compositor, which deletes the player
    mxSBRender render;
    mxBaseOutput display;
    _multiHeadProps head{};
    _edgeBlendProps blend{};
    mxAVPlayer* player = nullptr;
    mxTCClock* clock = nullptr; // the player's
    double t = 0;
};
// Runs the engine's frames and the yardsticks in turns, `block` frames of
// each per iteration: frame() one engine frame, then rest() (the player's
// decoder rests while the yardsticks run), FFmpeg's decode alone and the
// plain copy. Counters: `name` (engine ms per frame), decode_ms, copy_ms
// and ratio = engine / (decode + two copies).
template <typename Frame, typename Rest>
void takeTurns(benchmark::State& state, const char* name, int block, DecodeAlone& decoder, CopyScene& copy,
               Frame frame, Rest rest)
{
    double engine = 0, decode = 0, copies = 0;
    long frames = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < block; ++i)
            frame();
        engine += msSince(start);
        rest();
        start = Clock::now();
        for (int i = 0; i < block; ++i)
            decoder.next();
        decode += msSince(start);
        start = Clock::now();
        for (int i = 0; i < block; ++i)
            copy.frame();
        copies += msSince(start);
        frames += block;
    }
    const double n = double(std::max(frames, 1L));
    state.counters[name] = engine / n;
    state.counters["decode_ms"] = decode / n;
    state.counters["copy_ms"] = copies / n;
    state.counters["ratio"] = (decode + 2 * copies) > 0 ? engine / (decode + 2 * copies) : 0;
}
} // namespace bench
