/*
 * Runs a capture session on two threads that read from FFmpeg inputs. The sound thread converts
 * what it decodes to 16-bit stereo and appends it to one byte buffer. The picture thread converts
 * decoded frames to BGRA, uploads them into the textures of the queue slots and takes along the
 * sound gathered since the last delivered frame. The buffer is shared under mAudioLock, and the
 * atomic flag running ends both loops and also breaks off blocking reads. close() has to join both
 * threads before it frees the inputs and the queue they work on.
 */
#include "mxAVCapture.h"

#include "mxAVCaptureDevice.h"
#include "mxAVDeviceLibrary.h"
#include "mxAVPlayer.h"
#include "mxCriticalSection.h"
#include "mxDLInputFrame.h"
#include "mxDisplayGL.h"
#include "mxMessage.h"
#include "mxPBuffer.h"
#include "mxThread.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

// One opened FFmpeg input with its decoder and converter. The video loop creates the scaler and
// the sound loop the resampler, each when its first frame arrives, so in any one input at least
// one of the two stays null.
struct mxAVCapture::Input {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    int stream = -1;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;

    // FFmpeg polls this during blocking I/O and gives up on a nonzero result, so the flag is
    // inverted: running set gives 0, running cleared gives 1. The flag must live as long as the
    // format context; here it is a member of the session that owns the input.
    static int interrupted(void* flag) { return static_cast<std::atomic<bool>*>(flag)->load() ? 0 : 1; }

    // Opens the first stream of the given media type; false on failure. A
    // blocking read gives up once `running` is cleared.
    bool open(const char* formatName, const char* url, AVMediaType type, std::atomic<bool>* running)
    {
        // The movie players take the same global lock, so a capture input and a movie do not open
        // or close their codecs at the same moment.
        mxLock hold(&g_AVCodecLock);
        const AVInputFormat* input = av_find_input_format(formatName);
        if (!input)
            return false;
        // Allocated by hand because the interrupt callback has to be in place before
        // avformat_open_input starts: opening a device can block as well.
        format = avformat_alloc_context();
        if (!format)
            return false;
        format->interrupt_callback.callback = &Input::interrupted;
        format->interrupt_callback.opaque = running;
        AVDictionary* options = nullptr;
        // Asks the sound device for the format the session hands out. A device that delivers
        // something else still works, because audioLoop converts whatever is decoded.
        if (type == AVMEDIA_TYPE_AUDIO) {
            av_dict_set(&options, "sample_rate", "48000", 0);
            av_dict_set(&options, "channels", "2", 0);
        }
        // On failure this call frees the context and sets format to null, so the destructor has
        // nothing left to close. Entries that were not used stay in options, which is why it is
        // freed in either case.
        int r = avformat_open_input(&format, url, input, &options);
        av_dict_free(&options);
        if (r < 0)
            return false;
        if (avformat_find_stream_info(format, nullptr) < 0)
            return false;
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, type, -1, -1, &decoder, 0);
        // The failure returns leave what was allocated so far in the members. The caller deletes
        // the Input, and the destructor frees it.
        if (stream < 0 || !decoder)
            return false;
        codec = avcodec_alloc_context3(decoder);
        if (!codec || avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0)
            return false;
        return avcodec_open2(codec, decoder, nullptr) == 0;
    }

    ~Input()
    {
        // After a partly failed open some of these pointers are null, which each of the four calls
        // accepts.
        mxLock hold(&g_AVCodecLock);
        sws_freeContext(scaler);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

mxAVCapture::mxAVCapture() : mAudioLock(new mxCriticalSection) {}

// close() comes first because it joins the threads that write to these blocks. The frame records
// outlive close() and are freed here, together with the sound block each one has grown. Their
// textures are deleted on the video thread, where the GL context is current.
mxAVCapture::~mxAVCapture()
{
    close();
    if (mInputFrames) {
        for (int i = 0; i < QueueSlots; ++i)
            std::free(mInputFrames[i].audio);
        std::free(mInputFrames);
    }
    std::free(mAudioBuffer);
    delete mAudioLock;
}

// Looks up both identifiers and passes the device names on. A missing camera, or an identifier
// that belongs to a sound device, opens nothing; an audioId that is null, unknown or not a sound
// device gives a session without sound.
void mxAVCapture::create(const char* videoId, const char* audioId, mxGLContextObj context)
{
    std::shared_ptr<mxAVCaptureDevice> camera = mxAVCaptureDevice::deviceWithUniqueID(videoId);
    if (!camera || camera->mediaType != mxMediaTypeVideo) {
        mxMessage(2, "could not create device");
        return;
    }
    std::shared_ptr<mxAVCaptureDevice> microphone = mxAVCaptureDevice::deviceWithUniqueID(audioId);
    const bool withAudio = microphone && microphone->mediaType == mxMediaTypeAudio;
    openSource("video4linux2", camera->uniqueID.c_str(), withAudio ? "alsa" : nullptr,
               withAudio ? microphone->uniqueID.c_str() : nullptr, context);
}

// Builds the queue and buffers, opens the inputs on the caller's thread and starts the loops last,
// so a loop can count on its input being there. After a failed video open the session still counts
// as open: close() has to run before the next attempt, and it also frees the queue made here.
int mxAVCapture::openSource(const char* videoFormat, const char* videoUrl, const char* audioFormat,
                            const char* audioUrl, mxGLContextObj context)
{
    if (sessionOpen)
        return -1;
    // Without the device library only formats libavformat itself reads open.
    mxAVDeviceLibrary::RegisterAll();
    mContext = context;
    mVideoQueue = new mxPBuffer;
    mVideoQueue->Init(QueueSlots);
    mVideoQueue->reserve = 1;
    // The zeroed records have texture 0, no sound block and a sound capacity of 0, which videoLoop
    // takes as not set up yet.
    mInputFrames = static_cast<_dlinputFrame*>(std::calloc(QueueSlots, sizeof(_dlinputFrame)));
    for (int i = 0; i < QueueSlots; ++i)
        mVideoQueue->Set(&mInputFrames[i], i);
    {
        mxLock hold(mAudioLock);
        mAudioBuffer = static_cast<unsigned char*>(std::malloc(AudioChunk));
        mAudioBufferMaxSize = mAudioBuffer ? AudioChunk : 0;
        mAudioBufferCurrentSize = 0;
    }
    sessionOpen = true;
    // Set before the inputs open, since their interrupt callback reads it: with the flag still
    // cleared, FFmpeg would abandon the open.
    running = true;
    video = new Input;
    if (!video->open(videoFormat, videoUrl, AVMEDIA_TYPE_VIDEO, &running)) {
        mxMessage(2, "could not open capture input %s", videoUrl);
        running = false;
        delete video;
        video = nullptr;
        return -1;
    }
    if (audioFormat && audioUrl && *audioUrl) {
        audio = new Input;
        if (!audio->open(audioFormat, audioUrl, AVMEDIA_TYPE_AUDIO, &running)) {
            // A missing sound input gives a video-only session.
            mxMessage(2, "could not open sound input %s", audioUrl);
            delete audio;
            audio = nullptr;
        }
    }
    videoThread = std::thread([this] { videoLoop(); });
    if (audio)
        audioThread = std::thread([this] { audioLoop(); });
    return 0;
}

void mxAVCapture::close()
{
    if (!sessionOpen)
        return;
    mxMessage(1, "closing capture session");
    // Clearing the flag makes blocked reads return; without that the joins below could wait on a
    // silent device. The inputs are deleted only after both joins, because the loops use them to
    // the end.
    running = false;
    if (audioThread.joinable())
        audioThread.join();
    if (videoThread.joinable())
        videoThread.join();
    delete audio;
    audio = nullptr;
    delete video;
    video = nullptr;
    sessionOpen = false;
    if (mVideoQueue) {
        // A consumer still holding the queue finds it empty from here on.
        mVideoQueue->Reset();
        // At a count of 0 the session was the last holder and deletes the queue; otherwise the
        // queue is left to whoever still holds it.
        if (mVideoQueue->Release() == 0)
            delete mVideoQueue;
    }
    mVideoQueue = nullptr;
}

// Called on the sound thread. The buffer grows by what is needed plus one chunk, so that it is not
// reallocated for each piece: with 65000 bytes stored, 4096 more exceed 65536, and the new size is
// 65000 + 4096 + 65536 = 134632.
void mxAVCapture::appendAudio(const unsigned char* data, int bytes)
{
    mxLock hold(mAudioLock);
    if (mAudioBufferCurrentSize + bytes > mAudioBufferMaxSize) {
        const int size = mAudioBufferCurrentSize + bytes + AudioChunk;
        auto* grown = static_cast<unsigned char*>(std::realloc(mAudioBuffer, size_t(size)));
        // A failed realloc leaves the old block valid, so just this piece of sound is lost.
        if (!grown)
            return;
        mAudioBuffer = grown;
        mAudioBufferMaxSize = size;
    }
    std::memcpy(mAudioBuffer + mAudioBufferCurrentSize, data, size_t(bytes));
    mAudioBufferCurrentSize += bytes;
}

// A failed read, or a converter that cannot be set up, ends this thread alone; the picture goes on
// without it.
void mxAVCapture::audioLoop()
{
    mxThread::SetCurrentName("AV Capture Audio");
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<uint8_t> out;
    bool failed = false;
    while (running && !failed) {
        if (av_read_frame(audio->format, packet) < 0)
            break;
        if (packet->stream_index == audio->stream && avcodec_send_packet(audio->codec, packet) == 0) {
            while (avcodec_receive_frame(audio->codec, frame) == 0) {
                if (!audio->resampler) {
                    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
                    if (swr_alloc_set_opts2(&audio->resampler, &stereo, AV_SAMPLE_FMT_S16, 48000,
                                            &frame->ch_layout, AVSampleFormat(frame->format), frame->sample_rate,
                                            0, nullptr) < 0 ||
                        swr_init(audio->resampler) < 0) {
                        // The session goes on without sound.
                        mxMessage(2, "capture sound cannot be converted");
                        failed = true;
                        break;
                    }
                }
                // The capacity is an upper bound that includes samples held back by earlier calls.
                // A frame is 4 bytes, two channels of 16 bits: 1024 samples at 44100 Hz become
                // about 1115 at 48000 Hz, or 4460 bytes.
                const int capacity = swr_get_out_samples(audio->resampler, frame->nb_samples);
                out.resize(size_t(capacity > 0 ? capacity : 0) * 4);
                uint8_t* planes[1] = {out.data()};
                const int frames = swr_convert(audio->resampler, planes, capacity,
                                               const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
                if (frames > 0)
                    appendAudio(out.data(), frames * 4);
            }
        }
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
}

// Works under a clone of the session's GL context, because a context can be current on just one
// thread at a time. If the clone cannot be made, the thread ends without delivering a frame, and
// close() joins it as usual.
void mxAVCapture::videoLoop()
{
    mxThread::SetCurrentName("AV Capture Queue");
    mxGLContextObj clone = mContext ? CloneContext(mContext) : nullptr;
    if (!clone || mxGLSetCurrentContext(clone) != 0) {
        mxMessage(2, "could not create texture cache");
        if (clone)
            mxGLDestroyContext(clone);
        return;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<uint8_t> bgra;
    int number = 0;
    while (running) {
        if (av_read_frame(video->format, packet) < 0)
            break;
        if (packet->stream_index == video->stream && avcodec_send_packet(video->codec, packet) == 0) {
            while (avcodec_receive_frame(video->codec, frame) == 0) {
                const int w = frame->width, h = frame->height;
                // Keeps the scaler while size and pixel format stay the same and replaces it when
                // they change. Source and target have equal sizes, so this converts the format and
                // does not scale.
                video->scaler = sws_getCachedContext(video->scaler, w, h, AVPixelFormat(frame->format), w, h,
                                                     AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                if (!video->scaler)
                    continue;
                // Rows are packed without padding: 1920 x 1080 takes 7680 bytes a row and 8294400
                // in all.
                bgra.resize(size_t(w) * size_t(h) * 4);
                uint8_t* planes[1] = {bgra.data()};
                int lines[1] = {w * 4};
                sws_scale(video->scaler, frame->data, frame->linesize, 0, h, planes, lines);

                void* block = nullptr;
                // When no slot is given, the frame is dropped without using up a number. The
                // gathered sound stays in its buffer and leaves with the next frame that gets a
                // slot.
                if (mVideoQueue->LockInput(&block) != 0 || !block)
                    continue;
                auto* record = static_cast<_dlinputFrame*>(block);
                // A slot keeps its texture from one use to the next; storage is allocated again
                // only on first use or after a change of size.
                if (!record->texture || record->width != w || record->height != h) {
                    if (record->texture)
                        glDeleteTextures(1, &record->texture);
                    glGenTextures(1, &record->texture);
                    glBindTexture(MX_GL_TEXTURE_TARGET, record->texture);
                    glTexParameteri(MX_GL_TEXTURE_TARGET, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                    glTexParameteri(MX_GL_TEXTURE_TARGET, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                    glTexParameteri(MX_GL_TEXTURE_TARGET, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                    glTexParameteri(MX_GL_TEXTURE_TARGET, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                    glTexImage2D(MX_GL_TEXTURE_TARGET, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                                 nullptr);
                }
                record->width = w;
                record->height = h;
                glBindTexture(MX_GL_TEXTURE_TARGET, record->texture);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                glTexSubImage2D(MX_GL_TEXTURE_TARGET, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                                bgra.data());
                glBindTexture(MX_GL_TEXTURE_TARGET, 0);
                // The consumer's context sees the texture only once it is complete.
                glFinish();
                {
                    // Hands over the gathered sound and empties the buffer under one lock, so
                    // nothing is delivered twice. If the record cannot grow, the sound is cut to
                    // the old capacity: of 8192 bytes waiting, a record of 4096 takes the first
                    // 4096 and the rest is discarded.
                    mxLock hold(mAudioLock);
                    if (mAudioBufferCurrentSize > 0) {
                        if (record->audioCapacity < mAudioBufferCurrentSize) {
                            void* grown = std::realloc(record->audio, size_t(mAudioBufferCurrentSize));
                            if (grown) {
                                record->audio = grown;
                                record->audioCapacity = mAudioBufferCurrentSize;
                            }
                        }
                        const int n = record->audioCapacity < mAudioBufferCurrentSize ? record->audioCapacity
                                                                                      : mAudioBufferCurrentSize;
                        if (n > 0)
                            std::memcpy(record->audio, mAudioBuffer, size_t(n));
                        record->audioCount = n;
                        mAudioBufferCurrentSize = 0;
                    } else {
                        // The slot may still carry the count of its last use, so a frame without
                        // sound has to reset it.
                        record->audioCount = 0;
                    }
                }
                const AVRational base = video->format->streams[video->stream]->time_base;
                // Timestamps count in units of the stream's time base: 90000 at 1/30000 is 3.0
                // seconds.
                record->time = frame->best_effort_timestamp == AV_NOPTS_VALUE
                                   ? 0
                                   : double(frame->best_effort_timestamp) * av_q2d(base);
                record->number = number++;
                // Comes after texture, sound, time and number are filled in, since the consumer
                // may take the slot from here on.
                mVideoQueue->UnlockInput(0);
                ++framesDelivered;
            }
        }
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    // If running is still set, the read failed by itself and close() has not been called.
    if (running) {
        // The device went away: consumers keep drawing the last frame, so its
        // texture lives until the session is closed.
        mxMessage(2, "capture input ended");
        while (running)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Done while the clone is still current, as deleting textures needs a context.
    for (int i = 0; i < QueueSlots; ++i) {
        if (mInputFrames[i].texture) {
            glDeleteTextures(1, &mInputFrames[i].texture);
            mInputFrames[i].texture = 0;
        }
    }
    glFinish();
    mxGLSetCurrentContext(nullptr);
    mxGLDestroyContext(clone);
}
