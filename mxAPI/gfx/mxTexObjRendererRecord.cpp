// The compositor's recorder and external ("ER") frame stream: recorded frames
// are converted to 4:2:2 on the GPU into the records of the encoder's queue;
// every fourth frame the preview is converted to a 480 x 270 frame that a
// thread of its own compresses to JPEG for GetERFrame.
#include "mxTexObjRenderer.h"

#include "mxAudioOut.h"
#include "mxCriticalSection.h"
#include "mxDLInputFrame.h"
#include "mxDisplayGL.h"
#include "mxEBuffer.h"
#include "mxMediaEncoder.h"
#include "mxMessage.h"
#include "mxPBuffer.h"
#include "mxThread.h"
#include "mxTimer.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

extern mxCriticalSection g_AVCodecLock;

namespace {
constexpr int RecordSlots = 8;
constexpr int RecordAudioBytes = 1536000;
constexpr int ERSlots = 4;
constexpr int ERWidth = 480, ERHeight = 270;
constexpr int ERFrameBytes = 240 * 270 * 4;
constexpr int ERBlockBytes = 1037056;

// The movie's audio is stereo: other layouts keep their first two channels;
// mono is doubled (within the capacity in bytes).
void stereo(int16_t* s, int* frames, int capacity, int channels)
{
    if (channels > 2) {
        for (int i = 0; i < *frames; ++i) {
            s[2 * i] = s[channels * i];
            s[2 * i + 1] = s[channels * i + 1];
        }
    } else if (channels == 1) {
        const int n = std::min(*frames, capacity / 4);
        for (int i = n - 1; i >= 0; --i)
            s[2 * i] = s[2 * i + 1] = s[i];
        *frames = n;
    }
}

// The sound due before the take is mixed first: an output without a sound
// card may be a buffer or a stall behind, and what it pulls late belongs to
// the time before the take (the stop catches up the same way).
void startTakeSound(mxAudioOut* audioOut)
{
    if (!audioOut)
        return;
    audioOut->CatchUp();
    // What an earlier request left in the recording copy is not this take's.
    audioOut->GetSamples(nullptr, nullptr, std::numeric_limits<int>::max());
    audioOut->StartRecording();
}

unsigned char* align32(unsigned char* p)
{
    return reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(p) + 31) & ~uintptr_t(31));
}

void setUniform1f(GLuint program, const char* name, float v)
{
    GLint loc = glGetUniformLocation(program, name);
    if (loc >= 0)
        glUniform1f(loc, v);
}
} // namespace

struct mxTexObjRenderer::RecordState {
    // Recording.
    double recordTime = 0;
    int recordedFrames = 0;
    // The take's clock: it starts with the mixer's recording copy, and the
    // frames due follow it as the sound does (a frame time can run ahead of
    // the clock when frames are asked for faster than the frame rate).
    std::chrono::steady_clock::time_point takeStart;
    // When the take was asked for, its sound recorded from then on: it
    // begins there, not at the frame that starts it (the first frame stands
    // for the periods since). That is when EnableRecording was called, when
    // StartRecording followed before a frame made the recorder's frames (the
    // recorder window asks for both at once, and making the encoder takes a
    // while), else when StartRecording was called.
    std::chrono::steady_clock::time_point createdAt, askedAt;
    bool asked = false;
    double Elapsed() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - takeStart).count();
    }
    // Held by the render thread while it starts the take or records a
    // frame, and by StopRecording while it ends the take; taken after
    // encoderLock where both are held.
    std::mutex takeLock;
    int recordWidth = 0, recordHeight = 0;
    double recordRate = 30, recordFrameDuration = 1.0 / 30;
    unsigned char* recordBlock = nullptr;
    mxEBuffer* recordQueue = nullptr;
    _dlinputFrame recordFrames[RecordSlots] = {};
    unsigned recordFramebuffer = 0;
    unsigned recordVao = unsigned(-1), recordVbo = unsigned(-1);
    int recordProgram = 0;
    // External stream.
    struct ERInput {
        unsigned char* pixels = nullptr;
        int width = ERWidth, height = ERHeight;
        unsigned framebuffer = 0, texture = 0;
        double time = 0;
        GLsync fence = nullptr;
        int id = 0;
    };
    struct EROutput {
        std::vector<unsigned char> data;
        int size = 0;
        int id = 0;
    };
    std::atomic<int> erStreaming{0};
    unsigned char* erBlock = nullptr;
    mxEBuffer* erInputQueue = nullptr;
    mxPBuffer* erOutputQueue = nullptr;
    ERInput erInputFrames[ERSlots];
    EROutput erOutputRecords[ERSlots];
    unsigned erVao = unsigned(-1), erVbo = unsigned(-1);
    int erProgram = 0;
    int erCounter = 0;
    int erLastId = -1;
    std::vector<unsigned char> erCopy;
    mxCriticalSection erLock;
    AVCodecContext* jpeg = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    mxGLContextObj erContext = nullptr;
    mxGLContextObj erDrawContext = nullptr; // made the input frames' framebuffers
    bool erReady = false;
};

void mxTexObjRenderer::releaseRecording()
{
    delete encoder;
    encoder = nullptr;
    if (!rec)
        return;
    if (rec->recordQueue) {
        for (_dlinputFrame& f : rec->recordFrames)
            std::free(f.audio);
        delete rec->recordQueue;
    }
    std::free(rec->recordBlock);
    releaseExternalFramebuffers();
    // The frame stream's textures and buffer live in the application's share
    // group, which outlives the compositor (its vertex array went with the
    // context that drew it).
    if (rec->erReady && display) {
        const mxGLContextObj callerContext = mxGLGetCurContext();
        if (mainContext)
            mxGLSetCurrentContext(mainContext);
        if (mxGLGetCurContext()) {
            for (RecordState::ERInput& in : rec->erInputFrames) {
                if (in.texture)
                    display->DeleteTexture(1, &in.texture);
                if (in.fence)
                    glDeleteSync(in.fence);
            }
            if (rec->erVbo != unsigned(-1))
                display->DeleteBuffers(1, &rec->erVbo, GL_ARRAY_BUFFER);
        }
        if (mainContext)
            mxGLSetCurrentContext(callerContext);
    }
    delete rec->erInputQueue;
    delete rec->erOutputQueue;
    std::free(rec->erBlock);
    // Only what the stream made: FFmpeg is not opened to free nothing.
    if (rec->jpeg)
        avcodec_free_context(&rec->jpeg);
    if (rec->picture)
        av_frame_free(&rec->picture);
    if (rec->packet)
        av_packet_free(&rec->packet);
    delete rec;
    rec = nullptr;
}

int mxTexObjRenderer::EnableRecording(int codecType, float rate, int interlaced, int channels, int w, int h,
                                      const char* path)
{
    if (!rec)
        rec = new RecordState;
    recording = 0;
    {
        // The sound from the request on: kept when the take starts before a
        // frame made the recorder's frames.
        std::lock_guard<std::mutex> take(rec->takeLock);
        startTakeSound(audioOut);
        rec->createdAt = std::chrono::steady_clock::now();
    }
    rec->recordRate = rate;
    rec->recordFrameDuration = 1.0 / rate;
    rec->recordWidth = w;
    rec->recordHeight = h;
    // A new recording replaces what the last one still holds. The old
    // encoder finishes its file as it goes, outside the lock: the render
    // thread never waits for it.
    mxMediaEncoder* previous = nullptr;
    {
        std::lock_guard<std::mutex> hold(encoderLock);
        recordReleasePending = 0;
        previous = std::exchange(encoder, nullptr);
    }
    delete previous;
    std::lock_guard<std::mutex> hold(encoderLock);
    encoder = new mxMediaEncoder(installPath);
    encoder->Create(path);
    encoder->EnableAudioMonitor(0);
    int r = encoder->Init(w, h, rate, interlaced, channels, 0, codecType);
    recordErrorNumber = r != 0 ? encoder->ErrorNumber() : 0;
    recordErrorText = r != 0 ? encoder->ErrorText() : std::string();
    if (r != 0) {
        if (recordErrorText.empty())
            recordErrorText = "the recorder did not start";
        delete encoder;
        encoder = nullptr;
        if (audioOut)
            audioOut->StopRecording();
        return r;
    }
    {
        std::lock_guard<std::mutex> take(rec->takeLock);
        rec->recordTime = 0;
        rec->recordedFrames = 0;
        rec->asked = false;
    }
    recordCreatePending = 1;
    stateChanged = 1;
    return 0;
}

int mxTexObjRenderer::RecordError(std::string* text) const
{
    std::lock_guard<std::mutex> hold(encoderLock);
    if (text)
        *text = recordErrorText;
    return recordErrorNumber;
}

int mxTexObjRenderer::StartRecording()
{
    {
        std::lock_guard<std::mutex> hold(encoderLock);
        if (encoder && rec && !recording) {
            std::lock_guard<std::mutex> take(rec->takeLock);
            if (recordCreatePending.load()) {
                // No frame has made the recorder's frames since it was asked
                // for: the take and its sound began with that request.
                rec->askedAt = rec->createdAt;
            } else {
                startTakeSound(audioOut);
                rec->askedAt = std::chrono::steady_clock::now();
            }
            rec->asked = true;
        }
    }
    recordStartPending = 1;
    stateChanged = 1;
    return 1;
}

void mxTexObjRenderer::StartRecordOutput()
{
    std::lock_guard<std::mutex> hold(encoderLock);
    if (!encoder || !rec || !rec->recordQueue) {
        if (rec) {
            // Asked for without a recorder: no take, no sound kept for it.
            std::lock_guard<std::mutex> take(rec->takeLock);
            if (std::exchange(rec->asked, false) && audioOut)
                audioOut->StopRecording();
        }
        return;
    }
    {
        // Picture and sound start together, when the take was asked for.
        std::lock_guard<std::mutex> take(rec->takeLock);
        if (!rec->asked)
            startTakeSound(audioOut);
        rec->takeStart = rec->asked ? rec->askedAt : std::chrono::steady_clock::now();
        rec->asked = false;
        recording = 1;
    }
    encoder->Start();
}

int mxTexObjRenderer::StopRecording()
{
    // The take ends with the frames still due and the sound mixed since the
    // last recorded frame: the encoder repeats the last frame for them, so
    // that the file is as long as the take.
    int owed = 0;
    std::vector<int16_t> sound;
    // The sound up to the stop: an output without a sound card may be a
    // buffer or a stall behind.
    if (rec && recording && audioOut)
        audioOut->CatchUp();
    if (rec) {
        std::lock_guard<std::mutex> take(rec->takeLock);
        if (recording && audioOut) {
            sound.resize(RecordAudioBytes / 2);
            int frames = 0;
            audioOut->GetSamples(sound.data(), &frames, RecordAudioBytes);
            stereo(sound.data(), &frames, RecordAudioBytes, audioOut->mChannels);
            sound.resize(size_t(std::max(frames, 0)) * 2);
        }
        if (recording && rec->recordedFrames > 0) {
            // The frames due by the stop (a slow output draws few frames).
            owed = RecordFramesDue(rec->Elapsed());
            rec->recordedFrames += owed;
            rec->recordTime += owed * rec->recordFrameDuration;
        }
        if (audioOut)
            audioOut->StopRecording();
        recording = 0;
    } else {
        if (audioOut)
            audioOut->StopRecording();
        recording = 0;
    }
    std::lock_guard<std::mutex> hold(encoderLock);
    if (!encoder)
        return -1;
    if (owed > 0)
        mxMessage(1, "repeating frame %d times", owed + 1);
    encoder->SetTail(owed, std::move(sound));
    const int r = encoder->Stop();
    recordReleasePending = 1;
    stateChanged = 1;
    return r;
}

void mxTexObjRenderer::releaseFinishedRecorder()
{
    mxMediaEncoder* finished = nullptr;
    {
        // Tried, not waited for: the next frame looks again.
        std::unique_lock<std::mutex> hold(encoderLock, std::try_to_lock);
        if (!hold.owns_lock() || !recordReleasePending || recordCreatePending || recordStartPending)
            return;
        if (encoder && encoder->State() != 99)
            return;  // still writing the file
        finished = encoder;
        encoder = nullptr;
        recordReleasePending = 0;
    }
    // Its threads have ended: the join is immediate.
    delete finished;
    ReleaseRecorder();
}

bool mxTexObjRenderer::RecorderHeld() const
{
    std::lock_guard<std::mutex> hold(encoderLock);
    return encoder || (rec && rec->recordQueue);
}

void mxTexObjRenderer::ReleaseRecorder()
{
    if (!rec || !rec->recordQueue)
        return;
    for (_dlinputFrame& f : rec->recordFrames) {
        std::free(f.audio);
        if (f.texture && display)
            display->DeleteTexture(1, &f.texture);
        if (f.fence)
            glDeleteSync(static_cast<GLsync>(f.fence));
        f = {};
    }
    if (rec->recordVao != unsigned(-1)) {
        glDeleteVertexArrays(1, &rec->recordVao);
        if (display)
            display->DeleteBuffers(1, &rec->recordVbo, GL_ARRAY_BUFFER);
        rec->recordVao = rec->recordVbo = unsigned(-1);
    }
    if (rec->recordFramebuffer && display)
        display->DeleteFramebuffers(1, &rec->recordFramebuffer);
    rec->recordFramebuffer = 0;
    std::free(rec->recordBlock);
    rec->recordBlock = nullptr;
    delete rec->recordQueue;
    rec->recordQueue = nullptr;
}

void mxTexObjRenderer::CreateRecordOutput()
{
    std::lock_guard<std::mutex> hold(encoderLock);
    if (!rec || !encoder || !display)
        return;
    ReleaseRecorder();
    const int w = rec->recordWidth, h = rec->recordHeight;
    rec->recordBlock = static_cast<unsigned char*>(std::malloc(size_t(w) * h * 16 + 256));
    if (!rec->recordBlock)
        return;
    rec->recordQueue = new mxEBuffer;
    rec->recordQueue->reserve = 1;
    rec->recordQueue->Init(RecordSlots);
    display->GenFramebuffers(1, &rec->recordFramebuffer, "mxAPI/gfx/mxTexObjRendererRecord", __LINE__);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    unsigned char* p = align32(rec->recordBlock);
    for (int k = 0; k < RecordSlots; ++k) {
        _dlinputFrame& f = rec->recordFrames[k];
        f = {};
        f.audioCapacity = RecordAudioBytes;
        f.audio = std::malloc(RecordAudioBytes);
        f.byteSize = w * h * 2;
        f.pixels = p;
        f.texture = display->GenTexture(MX_GL_TEXTURE_TARGET, w / 2, h, GL_RGBA8, GL_BGRA,
                                        GL_UNSIGNED_INT_8_8_8_8_REV, nullptr, 0, 0, GL_LINEAR, GL_CLAMP_TO_EDGE,
                                        "mxAPI/gfx/mxTexObjRendererRecord", __LINE__);
        glBindFramebuffer(GL_FRAMEBUFFER, rec->recordFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, f.texture, 0);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        f.width = w;
        f.height = h;
        rec->recordQueue->Set(&f, k);
        p = align32(p + f.byteSize);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    // The surface, flipped so that the records' rows run from the top.
    float quad[6 * 5];
    mxTexObj::AddQuad(quad, -1, -1, 1, 1, 0, float(height), float(width), 0);
    mxTexObj::MakeVertexObjects(&rec->recordVao, &rec->recordVbo, quad, 6);
    if (rec->recordProgram <= 0)
        rec->recordProgram = LoadShader("RGB2YUV601_422");
    if (rec->recordProgram > 0) {
        glUseProgram(GLuint(rec->recordProgram));
        setUniform1f(GLuint(rec->recordProgram), "xInc", float(width) / float(std::max(1, w)));
    }
    encoder->SetContext(sharedContext);
    encoder->SetInput(rec->recordQueue);
}

int mxTexObjRenderer::RecordedFrames() const
{
    return rec ? rec->recordedFrames : 0;
}

int mxTexObjRenderer::RecordFramesDue(double elapsed)
{
    if (!rec)
        return 0;
    // The first frame at the take's start, then one each frame period.
    const int n = int(elapsed * rec->recordRate) + 1;
    return n > rec->recordedFrames ? n - rec->recordedFrames : 0;
}

void mxTexObjRenderer::RenderRecord(unsigned source)
{
    if (!rec || !rec->recordQueue)
        return;
    std::lock_guard<std::mutex> take(rec->takeLock);
    if (!recording)
        return;  // stopped while this frame was drawn
    const int due = RecordFramesDue(rec->Elapsed());
    if (due > 1)
        mxMessage(1, "repeating frame %d times", due);
    // Each frame due gets a slot of its own while slots are free, the first
    // waited for up to 4 ms. When the encoder has fallen behind, the last
    // free slot's frame stands for every frame still due and the encoder
    // repeats it; with no slot at all they stay due for the next frame, so
    // picture and sound keep the take's time.
    int left = due;
    for (bool first = true; left > 0; first = false) {
        const int periods = rec->recordQueue->FreeSlots() > 1 ? 1 : left;
        if (RenderAndEncodeFrameOSX(source, first ? 4 : 0, periods) != 0)
            break;
        left -= periods;
    }
}

int mxTexObjRenderer::RenderAndEncodeFrameOSX(unsigned source, int waitMs, int periods)
{
    void* slot = nullptr;
    if (rec->recordQueue->LockInput(&slot, waitMs) != 0 || !slot)
        return 1;
    auto* f = static_cast<_dlinputFrame*>(slot);
    periods = std::max(periods, 1);
    f->time = rec->recordTime;
    f->number = rec->recordedFrames;
    f->timeOfDay = 0;
    f->periods = periods;
    rec->recordTime += periods * rec->recordFrameDuration;
    rec->recordedFrames += periods;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glBindFramebuffer(GL_FRAMEBUFFER, rec->recordFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, f->texture, 0);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(GLuint(rec->recordProgram));
    glViewport(0, 0, rec->recordWidth / 2, rec->recordHeight);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(MX_GL_TEXTURE_TARGET, source);
    glBindVertexArray(rec->recordVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    if (f->fence)
        glDeleteSync(static_cast<GLsync>(f->fence));
    f->fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    f->audioCount = 0;
    if (audioOut) {
        audioOut->GetSamples(f->audio, &f->audioCount, f->audioCapacity);
        stereo(static_cast<int16_t*>(f->audio), &f->audioCount, f->audioCapacity, audioOut->mChannels);
    }
    rec->recordQueue->UnlockInput(0);
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glBindTexture(MX_GL_TEXTURE_TARGET, source);
    return 0;
}

// ---- external frame stream ----

void mxTexObjRenderer::releaseExternalFramebuffers()
{
    // A framebuffer left behind holds its texture: Mesa keeps both in the
    // share group, which outlives the compositor.
    if (!rec || !display || !rec->erDrawContext || mxGLGetCurContext() != rec->erDrawContext)
        return;
    for (RecordState::ERInput& in : rec->erInputFrames)
        if (in.framebuffer) {
            display->DeleteFramebuffers(1, &in.framebuffer);
            in.framebuffer = 0;
        }
    rec->erDrawContext = nullptr;
}

static void* extCompressEntry(void* self)
{
    static_cast<mxTexObjRenderer*>(self)->ExtCompressProcess();
    return nullptr;
}

void mxTexObjRenderer::CreateExternalOutput()
{
    if (!display)
        return;
    if (!rec)
        rec = new RecordState;
    if (rec->erReady)
        return;
    rec->erStreaming = 0;
    rec->erBlock = static_cast<unsigned char*>(std::malloc(ERBlockBytes));
    if (!rec->erBlock)
        return;
    rec->erCopy.clear();
    rec->erOutputQueue = new mxPBuffer;
    rec->erOutputQueue->reserve = 1;
    rec->erOutputQueue->Init(ERSlots);
    rec->erInputQueue = new mxEBuffer;
    rec->erInputQueue->reserve = 1;
    rec->erInputQueue->Init(ERSlots);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    rec->erDrawContext = mxGLGetCurContext();
    unsigned char* p = align32(rec->erBlock);
    for (int k = 0; k < ERSlots; ++k) {
        rec->erOutputRecords[k] = {};
        rec->erOutputQueue->Set(&rec->erOutputRecords[k], k);
        RecordState::ERInput& in = rec->erInputFrames[k];
        in.pixels = p;
        p = align32(p + ERFrameBytes);
        in.texture = display->GenTexture(MX_GL_TEXTURE_TARGET, ERWidth / 2, ERHeight, GL_RGBA8, GL_BGRA,
                                         GL_UNSIGNED_INT_8_8_8_8_REV, nullptr, 0, 0, GL_LINEAR, GL_CLAMP_TO_EDGE,
                                         "mxAPI/gfx/mxTexObjRendererRecord", __LINE__);
        display->GenFramebuffers(1, &in.framebuffer, "mxAPI/gfx/mxTexObjRendererRecord", __LINE__);
        glBindFramebuffer(GL_FRAMEBUFFER, in.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, in.texture, 0);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        in.width = ERWidth;
        in.height = ERHeight;
        rec->erInputQueue->Set(&in, k);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    int pw = 0, ph = 0;
    PreviewSize(width, height, &pw, &ph);
    float quad[6 * 5];
    mxTexObj::AddQuad(quad, -1, -1, 1, 1, 0, float(ph), float(pw), 0);
    mxTexObj::MakeVertexObjects(&rec->erVao, &rec->erVbo, quad, 6);
    rec->erProgram = LoadShader("downsampleYUV");
    if (rec->erProgram > 0)
        setUniform1f(GLuint(rec->erProgram), "xInc", float(pw) / float(ERWidth));
    // The JPEG encoder is made by the compression thread when the stream
    // first starts, so that a compositor nobody streams from opens no codec.
    rec->erReady = true;
    extCompressThread = new mxThread;
    char threadName[300];
    std::snprintf(threadName, sizeof(threadName), "renderExtCompress:%s", name);
    extCompressThread->Create(31, this, &extCompressEntry, threadName);
}

void mxTexObjRenderer::RenderExternal()
{
    if (!rec || !rec->erReady || rec->erProgram <= 0 || previewHeight == 0)
        return;
    rec->erCounter += 1;
    if (rec->erCounter % 4 != 0)
        return;
    void* slot = nullptr;
    if (rec->erInputQueue->LockInput(&slot, 1) != 0 || !slot)
        return;
    auto* in = static_cast<RecordState::ERInput*>(slot);
    in->id = rec->erCounter / 4;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glBindFramebuffer(GL_FRAMEBUFFER, in->framebuffer);
    glDisable(GL_BLEND);
    glUseProgram(GLuint(rec->erProgram));
    glViewport(0, 0, ERWidth / 2, ERHeight);
    glActiveTexture(GL_TEXTURE0);
    {
        mxLock hold(previewLock);
        glBindTexture(MX_GL_TEXTURE_TARGET, previewTexture(previewIndex));
        glBindVertexArray(rec->erVao);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glBindVertexArray(0);
    }
    in->time = renderTime;
    if (in->fence)
        glDeleteSync(in->fence);
    in->fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    rec->erInputQueue->UnlockInput(0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glBindTexture(MX_GL_TEXTURE_TARGET, GLuint(boundTexture));
    glEnable(GL_BLEND);
}

void mxTexObjRenderer::ExtCompressProcess()
{
    mxThread::SetCurrentName("renderExtComp");
    // The stream's JPEG encoder, its picture and its packet, made when the
    // stream first starts; the encoder stays null when it cannot be opened.
    auto openJpeg = [this] {
        {
            mxLock hold(&g_AVCodecLock);
            const AVCodec* c = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
            rec->jpeg = c ? avcodec_alloc_context3(c) : nullptr;
            if (rec->jpeg) {
                rec->jpeg->width = ERWidth;
                rec->jpeg->height = ERHeight;
                rec->jpeg->bit_rate = 5000000;
                rec->jpeg->pix_fmt = AV_PIX_FMT_YUVJ422P;
                rec->jpeg->time_base = AVRational{1, 1000};
                if (avcodec_open2(rec->jpeg, c, nullptr) < 0) {
                    mxMessage(2, "ER stream: the JPEG encoder did not open");
                    avcodec_free_context(&rec->jpeg);
                }
            }
        }
        rec->picture = av_frame_alloc();
        rec->picture->format = AV_PIX_FMT_YUVJ422P;
        rec->picture->width = ERWidth;
        rec->picture->height = ERHeight;
        av_frame_get_buffer(rec->picture, 32);
        rec->packet = av_packet_alloc();
    };
    while (running.load()) {
        if (!rec->erStreaming.load()) {
            mxTimer::Sleep(25);
            continue;
        }
        if (!rec->picture)
            openJpeg();
        if (!rec->erContext && sharedContext) {
            rec->erContext = CloneContext(sharedContext);
            if (rec->erContext)
                mxGLSetCurrentContext(rec->erContext);
        }
        void* slot = nullptr;
        if (rec->erInputQueue->GetCount() == 0 || rec->erInputQueue->Peek(&slot, 30) != 0 || !slot) {
            mxTimer::Sleep(5);
            continue;
        }
        auto* in = static_cast<RecordState::ERInput*>(slot);
        bool encoded = false;
        if (rec->erContext && rec->jpeg) {
            if (in->fence) {
                GLenum r = glClientWaitSync(in->fence, GL_SYNC_FLUSH_COMMANDS_BIT, 100000000);
                if (r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED) {
                    glDeleteSync(in->fence);
                    in->fence = nullptr;
                }
            }
            glBindTexture(MX_GL_TEXTURE_TARGET, in->texture);
            glGetTexImage(MX_GL_TEXTURE_TARGET, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, in->pixels);
            glBindTexture(MX_GL_TEXTURE_TARGET, 0);
            AVFrame* pic = rec->picture;
            av_frame_make_writable(pic);
            for (int y = 0; y < ERHeight; ++y) {
                const auto* texels = reinterpret_cast<const uint32_t*>(in->pixels) + size_t(y) * (ERWidth / 2);
                uint8_t* Y = pic->data[0] + size_t(y) * pic->linesize[0];
                uint8_t* U = pic->data[1] + size_t(y) * pic->linesize[1];
                uint8_t* V = pic->data[2] + size_t(y) * pic->linesize[2];
                for (int x = 0; x < ERWidth / 2; ++x) {
                    const uint32_t t = texels[x];
                    Y[2 * x] = uint8_t((t >> 8) & 255);
                    Y[2 * x + 1] = uint8_t((t >> 24) & 255);
                    U[x] = uint8_t(t & 255);
                    V[x] = uint8_t((t >> 16) & 255);
                }
            }
            pic->pts = int64_t(in->time * 1000);
            encoded = avcodec_send_frame(rec->jpeg, pic) == 0 && avcodec_receive_packet(rec->jpeg, rec->packet) == 0;
        }
        const int id = in->id;
        void* taken = nullptr;
        rec->erInputQueue->Get(&taken, 30);
        if (encoded) {
            void* out = nullptr;
            mxLock hold(&rec->erLock);
            if (rec->erOutputQueue->LockInput(&out) == 0 && out) {
                auto* o = static_cast<RecordState::EROutput*>(out);
                o->data.assign(rec->packet->data, rec->packet->data + rec->packet->size);
                o->size = rec->packet->size;
                o->id = id;
                rec->erOutputQueue->UnlockInput(0);
            }
        }
        if (encoded)
            av_packet_unref(rec->packet);
    }
    if (rec->erContext) {
        mxGLSetCurrentContext(nullptr);
        mxGLDestroyContext(rec->erContext);
        rec->erContext = nullptr;
    }
    if (extCompressThread)
        extCompressThread->Terminate();
}

bool mxTexObjRenderer::externalStreaming() const
{
    return rec && rec->erStreaming.load() != 0;
}

void mxTexObjRenderer::StartERStream()
{
    if (rec)
        rec->erStreaming = 1;
}

void mxTexObjRenderer::StopERStream()
{
    if (rec)
        rec->erStreaming = 0;
}

int mxTexObjRenderer::GetERFrame(void** data, int* length, int waitMs)
{
    *data = nullptr;
    *length = 0;
    if (!rec || !rec->erOutputQueue)
        return -1;
    void* slot = nullptr;
    int r = rec->erOutputQueue->Get(&slot, waitMs);
    if (r != 0 || !slot)
        return r != 0 ? r : -1;
    mxLock hold(&rec->erLock);
    auto* o = static_cast<RecordState::EROutput*>(slot);
    if (o->id == rec->erLastId)
        return -1;
    rec->erLastId = o->id;
    if (rec->erCopy.size() < size_t(o->size) + 1)
        rec->erCopy.resize(size_t(o->size) + 1);
    unsigned char check = 0;
    for (int i = 0; i < o->size; ++i)
        check ^= o->data[size_t(i)];
    std::memcpy(rec->erCopy.data(), o->data.data(), size_t(o->size));
    rec->erCopy[size_t(o->size)] = check;
    *data = rec->erCopy.data();
    *length = o->size + 1;
    return 0;
}
