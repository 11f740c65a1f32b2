/*
 * Plays a movie through worker threads joined by queues. The demuxer reads packets into one queue
 * for video and one for each sound track; the decoder turns video packets into frames for
 * frameQueue, and the audio thread turns sound packets into 48 kHz sample blocks for the mixer
 * client. Each worker follows its own state variable: 1 plays, 7 pauses, 5, 6 and 4 are the steps
 * of a seek, 99 asks for the end and 100 reports it. A worker has to end before the packets,
 * codecs and queues it uses are freed.
 */
#include "mxAVPlayer.h"

#include "mxAudioOut.h"
#include "mxEBuffer.h"
#include "mxFile.h"
#include "mxMessage.h"
#include "mxTCClock.h"
#include "mxThread.h"
#include "mxTimer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Serialises the opening and closing of FFmpeg codecs across the players and the capture sessions.
mxCriticalSection g_AVCodecLock;

namespace {
// The opaque pointer is the player given to avio_alloc_context, so the player has to outlive its
// ioCtx.
int readCallback(void* opaque, uint8_t* buffer, int size)
{
    return static_cast<mxAVPlayer*>(opaque)->ReadPacket(buffer, size);
}

int64_t seekCallback(void* opaque, int64_t offset, int whence)
{
    return static_cast<mxAVPlayer*>(opaque)->SeekFile(offset, whence);
}

void* demuxerEntry(void* argument);
void* decoderEntry(void* argument);
void* audioEntry(void* argument);

// A start timecode "hh:mm:ss;ff" (drop frame) or "hh:mm:ss:ff".
struct Timecode {
    int h = 0, m = 0, s = 0, f = 0;
    bool dropFrame = false;
    bool valid = false;
};

// The separator before the frames tells the two forms apart. "01:00:10;05" fills four fields at
// the first attempt and counts as drop frame; "01:00:10:05" stops after three there and is parsed
// again into a cleared value.
Timecode parseTimecode(const char* text)
{
    Timecode tc;
    if (std::sscanf(text, "%d:%d:%d;%d", &tc.h, &tc.m, &tc.s, &tc.f) == 4) {
        tc.dropFrame = tc.valid = true;
        return tc;
    }
    tc = {};
    if (std::sscanf(text, "%d:%d:%d:%d", &tc.h, &tc.m, &tc.s, &tc.f) == 4) {
        tc.valid = true;
        return tc;
    }
    return {};
}
} // namespace

// ---- construction and teardown ----

mxAVPlayer::mxAVPlayer(const char*, mxGLContextObj context)
    : stateLock(new mxCriticalSection), decodeLock(new mxCriticalSection), audioLock(new mxCriticalSection),
      seekLock(new mxCriticalSection), timer(new mxTimer), master(this), glContext(context)
{
    objectKind = 1;
    fieldMode = 0;
    timer->Start();
}

// Users go before what they use: first the threads, then the mixer client, then codecs, packets
// and queues, and the file and the locks towards the end.
mxAVPlayer::~mxAVPlayer()
{
    // The compositor deletes a player after ReleaseGL saw the threads end; any
    // other owner (a refused preroll, a failed open) gets them stopped here.
    if (decodeThread || demuxThread)
        StopMainThreads();
    ShutdownAudio();
    if (converter)
        sws_freeContext(converter);
    converter = nullptr;
    {
        mxLock hold(&g_AVCodecLock);
        FlushAudioVideoBufs();
        if (videoCodecCtx)
            avcodec_free_context(&videoCodecCtx);
        for (auto& ctx : audioCodecCtx)
            if (ctx)
                avcodec_free_context(&ctx);
        for (auto& r : resampler)
            swr_free(&r);
        if (formatCtx)
            avformat_close_input(&formatCtx);
        // With custom I/O, avformat_close_input leaves pb to its owner, so the I/O context is
        // freed here. Its buffer is taken from ioCtx because libavformat may have replaced the one
        // handed in, and avio_context_free does not free it.
        if (ioCtx) {
            av_freep(&ioCtx->buffer);
            avio_context_free(&ioCtx);
        }
    }
    for (int i = 0; i < packetCount; ++i)
        av_packet_free(&packetRecords[i].packet);
    delete[] packetRecords;
    deleteQueues();
    delete frameQueue;
    FreeFrameMemory();
    delete file;
    delete externalClock;
    delete stateLock;
    delete decodeLock;
    delete audioLock;
    delete seekLock;
    delete timer;
}

// Does its work over several calls and never waits for the threads. The first call sets both
// states to 99 and returns 0, further calls return 0 until both workers report 100, and the call
// that finds them ended releases the GL resources.
int mxAVPlayer::ReleaseGL()
{
    // From here on SetState does nothing, so a late Play or Pause cannot overwrite 99 or 100.
    released = 1;
    // Threads that never started have nothing to wait for.
    if (!demuxThread && !decodeThread) {
        ReleaseGLResources();
        return mxTexObj::ReleaseGL();
    }
    if (state <= 98) {
        mxLock a(stateLock);
        mxLock b(decodeLock);
        state = 99;
        decodeState = 99;
        return 0;
    }
    if (state == 100 && decodeState == 100) {
        ReleaseGLResources();
        return mxTexObj::ReleaseGL();
    }
    return 0;
}

int mxAVPlayer::Create(int x, int y, int w, int h, float r, float c0, float c1, float c2, float c3)
{
    posX = x;
    posY = y;
    width = w;
    height = h;
    baseWidth = w;
    baseHeight = h;
    rotation = r;
    cropRect[0] = c0;
    cropRect[1] = c1;
    cropRect[2] = c2;
    cropRect[3] = c3;
    geometryDirty = 1;
    return 0;
}

// ---- I/O callbacks ----

int mxAVPlayer::ReadPacket(uint8_t* buffer, int size)
{
    if (size < 0 || !file)
        return -1;
    int n = file->Read(buffer, unsigned(size));
    if (n < 0)
        return AVERROR(EIO);
    // A read callback has to report the end of the file as AVERROR_EOF, not as 0 bytes.
    return n == 0 ? AVERROR_EOF : n;
}

// Turns the offset into an absolute target first, so that the range checks are the same for each
// origin: SEEK_END with -100 in a file of 5000 bytes gives 4900. AVSEEK_SIZE asks for the length
// and moves nothing.
int64_t mxAVPlayer::SeekFile(int64_t offset, int whence)
{
    if (!file)
        return -1;
    int64_t length = file->GetLength();
    int64_t target;
    switch (whence) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = offset + file->Tell(); break;
    case SEEK_END: target = offset + length; break;
    case AVSEEK_SIZE: return length;
    default: return -1;
    }
    if (target < 0)
        return -1;
    // A target at or past the known end has the length measured again. The end position itself is
    // allowed; a target beyond it fails. With a known length of 0 the check is skipped.
    if (length > 0 && target >= length) {
        // The file may have grown since its length was read.
        int64_t here = file->Tell();
        file->Seek(0, SEEK_END);
        length = file->Tell();
        file->Seek(here, SEEK_SET);
        if (target > length)
            return -1;
    }
    return file->Seek(target, SEEK_SET);
}

// ---- opening ----

int mxAVPlayer::Open(const char* path, int fieldOverrideValue)
{
    monoDuplicate = 0;
    frameDoubling = 0;
    endHandled = 0;
    looped = 0;
    hasAlpha = 0;
    dropNextFrame = 0;
    currentFrame = nullptr;
    fieldOverride = fieldOverrideValue;
    prerolling = 1;
    if (converter)
        sws_freeContext(converter);
    converter = nullptr;
    converterFailed = 0;
    for (int& s : skipCounter)
        s = 0;
    videoSkip = 0;

    // Reopening: the workers have to be gone before the decoders, the packet pool and the file
    // they use are freed.
    if (file) {
        opened = 0;
        Pause();
        StopMainThreads();
        FlushAudioVideoBufs();
        waitingForFirstFrame = 1;
        ShutdownAudio();
        delete frameQueue;
        frameQueue = nullptr;
        delete videoPacketQueue;
        videoPacketQueue = nullptr;
        delete file;
        file = nullptr;
        decoderRunning = 0;
    }
    resetClockMarkers();
    seekTime = 0;
    syncFlags = 0;
    closing = 1;
    position = 0;
    lastVideoPacketTime = 1.5;
    duration = 0;
    showFramesWhilePaused = 1;
    resamplerDelay = 0;
    rampInDuration = rampOutDuration = 0;
    fadeInEnd = 0;

    {
        mxLock hold(&g_AVCodecLock);
        if (videoCodecCtx)
            avcodec_free_context(&videoCodecCtx);
        for (auto& ctx : audioCodecCtx)
            if (ctx)
                avcodec_free_context(&ctx);
        for (auto& r : resampler)
            swr_free(&r);
        if (formatCtx)
            avformat_close_input(&formatCtx);
        if (ioCtx) {
            av_freep(&ioCtx->buffer);
            avio_context_free(&ioCtx);
        }
    }
    for (int i = 0; i < packetCount; ++i)
        av_packet_free(&packetRecords[i].packet);
    delete[] packetRecords;
    packetRecords = nullptr;
    packetCount = 0;
    numAudioStreams = 0;
    numAudioChannels = 0;
    videoStream = -1;
    closing = 0;
    prerolling = 0;

    if (!path)
        path = "";
    if (std::strlen(path) >= sizeof(fileName)) {
        // A longer path cannot be held; opening a cut one would open another file.
        mxMessage(2, "Couldn't open %s", path);
        return -1;
    }
    std::strcpy(fileName, path);
    file = new mxFile;
    if (!file->Open(path, O_RDONLY)) {
        mxMessage(2, "Couldn't open %s", path);
        delete file;
        file = nullptr;
        return -1;
    }

    int r;
    {
        mxLock hold(&g_AVCodecLock);
        formatCtx = avformat_alloc_context();
        ioBuffer = static_cast<uint8_t*>(av_malloc(0x8400));
        ioCtx = avio_alloc_context(ioBuffer, ioBufferSize, 0, this, readCallback, nullptr, seekCallback);
        ioCtx->seekable = AVIO_SEEKABLE_NORMAL;
        formatCtx->pb = ioCtx;
        formatCtx->flags |= AVFMT_FLAG_CUSTOM_IO;
        // Nested references (playlists, external tracks) may name local files only.
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        // The data comes through pb and the two callbacks; libavformat does not open a file of
        // this name.
        r = avformat_open_input(&formatCtx, "dummyfile", nullptr, &options);
        av_dict_free(&options);
    }
    // A failed avformat_open_input has already freed formatCtx and set it to null. ioCtx remains,
    // and the next Open or the destructor frees it.
    if (r < 0) {
        mxMessage(2, "Error %d opening %s", r, path);
        delete file;
        file = nullptr;
        return r;
    }
    {
        mxLock hold(&g_AVCodecLock);
        r = avformat_find_stream_info(formatCtx, nullptr);
    }
    if (r < 0) {
        mxMessage(2, "Error %d reading stream information", r);
        delete file;
        file = nullptr;
        return r;
    }
    mxMessage(1, "loading %s", fileName);
    // libavformat counts the duration in microseconds: 12500000 becomes 12.5 s. An unknown
    // duration becomes 0.
    duration = formatCtx->duration == AV_NOPTS_VALUE ? 0.0 : double(formatCtx->duration) / 1000000.0;
    fadeOutStart = fadeOutEnd = duration;

    r = av_find_best_stream(formatCtx, AVMEDIA_TYPE_VIDEO, -1, -1, &videoDecoder, 0);
    // From here on a failure returns with the file and the contexts in place. The next Open finds
    // file set and clears them away, or else the destructor does.
    if (r < 0) {
        mxMessage(2, "Error %d finding video stream", r);
        return r;
    }
    std::strcpy(codecName, "Unknown");
    if (videoDecoder && videoDecoder->name) {
        std::strncpy(codecName, videoDecoder->name, 127);
        codecName[127] = 0;
    }
    videoStream = r;
    AVStream* vs = formatCtx->streams[videoStream];

    // The average rate is preferred, then r_frame_rate, then 30. 30000/1001 gives 29.97 fps and a
    // frameDuration of 0.03337 s, the unit in which seeking, stepping and lateness are measured
    // later.
    if (vs->avg_frame_rate.num && vs->avg_frame_rate.den)
        fps = av_q2d(vs->avg_frame_rate);
    else if (vs->r_frame_rate.num && vs->r_frame_rate.den)
        fps = av_q2d(vs->r_frame_rate);
    else
        fps = 30;
    frameDuration = 1.0 / fps;
    if (fps >= 23 && fps <= 30 && frameRate >= 49)
        frameDoubling = 1;

    inPoint = 0;
    outPoint = duration;
    hasTimecode = 0;
    maxAudioDuration = 0;
    tcHours = tcMinutes = tcSeconds = tcFrames = 0;
    timecodeText[0] = 0;

    // A text that cannot be read clears the four fields. Only the drop-frame form sets
    // hasTimecode; the other form fills the fields but leaves startTimecode at 0, and the
    // container's own tag is still tried afterwards.
    auto takeTimecode = [this](const char* text) {
        Timecode tc = parseTimecode(text);
        if (!tc.valid) {
            mxMessage(2, "error reading timecode string %s", text);
            tcHours = tcMinutes = tcSeconds = tcFrames = 0;
            return;
        }
        tcHours = tc.h;
        tcMinutes = tc.m;
        tcSeconds = tc.s;
        tcFrames = tc.f;
        if (tc.dropFrame) {
            hasTimecode = 1;
            std::snprintf(timecodeText, sizeof(timecodeText), "%s", text);
        }
    };
    for (unsigned i = 0; i < formatCtx->nb_streams; ++i) {
        AVStream* st = formatCtx->streams[i];
        if (!st->codecpar)
            continue;
        if (st->codecpar->codec_type == AVMEDIA_TYPE_DATA) {
            if (AVDictionaryEntry* e = av_dict_get(st->metadata, "timecode", nullptr, 0))
                takeTimecode(e->value);
        } else if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            if (numAudioStreams >= MaxAudioStreams)
                continue; // further tracks are not played
            double d = st->duration == AV_NOPTS_VALUE ? 0.0 : av_q2d(st->time_base) * double(st->duration);
            // ProcessAudio compares the longest track with the movie's duration to find how much
            // silence to add when the movie loops.
            if (d > maxAudioDuration)
                maxAudioDuration = d;
            const AVCodec* decoder = avcodec_find_decoder(st->codecpar->codec_id);
            AVCodecContext* ctx = decoder ? avcodec_alloc_context3(decoder) : nullptr;
            if (!ctx)
                continue;
            avcodec_parameters_to_context(ctx, st->codecpar);
            ctx->pkt_timebase = st->time_base;
            // Maps the track number to the container's stream index; IsAudioStream does the
            // reverse. The two differ as soon as a video stream comes first or a track has no
            // decoder.
            audioStreams[numAudioStreams] = int(i);
            audioCodecCtx[numAudioStreams] = ctx;
            ++numAudioStreams;
        }
    }
    if (!hasTimecode)
        if (AVDictionaryEntry* e = av_dict_get(formatCtx->metadata, "timecode", nullptr, 0))
            takeTimecode(e->value);
    startTimecode = 0;
    if (hasTimecode) {
        double frameTime = vs->r_frame_rate.num ? 1.0 / av_q2d(vs->r_frame_rate) : frameDuration;
        // "01:00:10;05" at 30000/1001 frames a second gives 3600 + 10 + 5 * 0.03337 = 3610.167
        // seconds.
        startTimecode = tcFrames * frameTime + tcSeconds + tcHours * 3600.0 + tcMinutes * 60.0;
    }

    videoCodecCtx = avcodec_alloc_context3(videoDecoder);
    avcodec_parameters_to_context(videoCodecCtx, vs->codecpar);
    videoCodecCtx->pkt_timebase = vs->time_base;
    const int pf = vs->codecpar->format;
    videoCodecCtx->thread_count = DecoderThreads(pf);
    // Slice threads only: frame threads hold frames back and have been seen
    // to stall the decoder thread inside avcodec_send_packet.
    videoCodecCtx->thread_type = FF_THREAD_SLICE;
    {
        mxLock hold(&g_AVCodecLock);
        r = avcodec_open2(videoCodecCtx, videoDecoder, nullptr);
    }
    if (r < 0) {
        mxMessage(2, "Error %d opening video codec", r);
        return r;
    }
    pixelFormat = videoCodecCtx->pix_fmt;
    // The frame memory set up in StartMainThreads needs the size, and the colour settings the
    // format, so a decoder that opened without knowing them is refused.
    if (videoCodecCtx->width <= 0 || videoCodecCtx->height <= 0 || pixelFormat < 0) {
        mxMessage(2, "Error %d opening video codec", AVERROR_INVALIDDATA);
        return AVERROR_INVALIDDATA;
    }
    // Colour matrix and range of the YUV data.
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(pixelFormat));
    const bool rgbSource = desc && (desc->flags & AV_PIX_FMT_FLAG_RGB);
    // Without a usable tag the height decides for YUV: 1920 x 1080 gets 1, the BT.709 matrix, and
    // 720 x 576 gets 0.
    switch (videoCodecCtx->colorspace) {
    case AVCOL_SPC_BT709: colourMatrix = 1; break;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M: colourMatrix = 0; break;
    default: colourMatrix = (!rgbSource && videoCodecCtx->height >= 720) ? 1 : 0; break;
    }
    // The YUVJ formats mean full range by definition, even when the range field is not set.
    fullRange = videoCodecCtx->color_range == AVCOL_RANGE_JPEG || pixelFormat == AV_PIX_FMT_YUVJ420P ||
                pixelFormat == AV_PIX_FMT_YUVJ422P || pixelFormat == AV_PIX_FMT_YUVJ444P ||
                pixelFormat == AV_PIX_FMT_YUVJ440P;

    numAudioChannels = 0;
    // The client is made before setupAudioQueues runs, because that function attaches the sample
    // queues to it.
    if (audioOut) {
        client = audioOut->CreateClient(numAudioStreams, duration);
        audioClient = client;
        if (client)
            client->SetRate(playRate);
    }
    for (int i = 0; i < numAudioStreams; ++i) {
        {
            mxLock hold(&g_AVCodecLock);
            r = avcodec_open2(audioCodecCtx[i], audioCodecCtx[i]->codec, nullptr);
        }
        if (r < 0) {
            mxMessage(2, "Error %d opening audio codec", r);
            return r;
        }
        // Never below 1, since the count is a factor in block sizes and a divisor in trackEndTime.
        audioChannels[i] = audioCodecCtx[i]->ch_layout.nb_channels > 0 ? audioCodecCtx[i]->ch_layout.nb_channels : 1;
        numAudioChannels += audioChannels[i];
    }
    outputRate = 48000;
    monoDuplicate = numAudioChannels == 1 ? 1 : 0;

    // Packet pool and queues.
    audioQueueSize = int(4 * fps);
    videoQueueSize = numAudioStreams ? audioQueueSize : int(1.5 * fps);
    if (smallQueues)
        videoQueueSize = int(float(videoQueueSize) * 0.3f);
    if (videoQueueSize < 4)
        videoQueueSize = 4;
    if (audioQueueSize < 4)
        audioQueueSize = 4;
    // One pool serves all queues: the first videoQueueSize records are video, and track i begins
    // at videoQueueSize + i * audioQueueSize. With both sizes at 100, record 5 of track 1 has
    // index 205. The flush and shutdown loops rely on the same layout.
    packetCount = videoQueueSize + numAudioStreams * audioQueueSize;
    packetRecords = new _packetRecord[size_t(packetCount)];
    for (int i = 0; i < packetCount; ++i)
        packetRecords[i].packet = av_packet_alloc();
    setupAudioQueues();

    Pause();
    if (numAudioStreams) {
        // State 7 already lets the audio thread decode ahead, so sample blocks are ready before
        // Play starts the client.
        audioState = 7;
        audioThread = new mxThread;
        audioThread->Create(51, this, audioEntry, nullptr);
    }
    videoRecordsPending = 1;

    displayWidth = videoCodecCtx->width;
    displayHeight = videoCodecCtx->height;
    // Widens the display size for pixels that are not square: 1440 at an aspect of 4:3 gives 4 *
    // 1440 / 3 = 1920. The decoder keeps the stored width.
    if (videoCodecCtx->sample_aspect_ratio.num)
        displayWidth = int(double(videoCodecCtx->sample_aspect_ratio.num) * videoCodecCtx->width /
                               videoCodecCtx->sample_aspect_ratio.den +
                           0.5);
    fitWidth = displayWidth;
    fitHeight = displayHeight;
    oddWidth = displayWidth % 8 ? 1 : 0;
    // Unknown (0) and progressive (1) both give 0; AV_FIELD_TT (2) gives 1 and AV_FIELD_BB (3)
    // gives 2.
    fieldMode = videoCodecCtx->field_order > 0 ? int(videoCodecCtx->field_order) - 1 : 0;
    switch (pixelFormat) {
    case AV_PIX_FMT_ARGB:
    case AV_PIX_FMT_RGBA:
    case AV_PIX_FMT_ABGR:
    case AV_PIX_FMT_BGRA:
    case AV_PIX_FMT_YUVA422P:
    case AV_PIX_FMT_YUVA444P:
    case AV_PIX_FMT_YUVA444P10LE:
        hasAlpha = 1;
        oddWidth = 0;
        break;
    default: hasAlpha = 0; break;
    }
    StartMainThreads();
    // The decoder idles until this is set, so it does not touch the codec while Open is still
    // starting the threads.
    opened = 1;
    showFramesWhilePaused = 1;
    return 0;
}

// Gives each track a packet queue over its part of the pool and a queue of 80 sample blocks. The
// blocks start without memory and grow in growBlock as sound arrives. The client gets the same
// sample queue that ProcessAudio fills.
void mxAVPlayer::setupAudioQueues()
{
    for (int i = 0; i < numAudioStreams; ++i) {
        auto* q = new mxEBuffer;
        q->Init(audioQueueSize);
        for (int k = 0; k < audioQueueSize; ++k) {
            _packetRecord* rec = &packetRecords[videoQueueSize + i * audioQueueSize + k];
            rec->inUse = 0;
            q->Set(rec, k);
        }
        audioPacketQueue[i] = q;

        auto* s = new mxEBuffer;
        s->Init(80);
        s->userValue = audioChannels[i];
        sampleBlocks[i] = new sample_header[80];
        for (int k = 0; k < 80; ++k) {
            sampleBlocks[i][k] = {nullptr, 0, 0, 0.0};
            s->Set(&sampleBlocks[i][k], k);
        }
        sampleQueue[i] = s;
        trackEndTime[i] = 0;
        if (client)
            client->SetStream(i, s, audioChannels[i]);
    }
    // When the only sound is one mono channel, client stream 1 receives a copy of the samples that
    // stream 0 gets.
    if (monoDuplicate) {
        duplicateQueue = new mxEBuffer;
        duplicateQueue->Init(80);
        duplicateQueue->userValue = 1;
        duplicateBlocks = new sample_header[80];
        for (int k = 0; k < 80; ++k) {
            duplicateBlocks[k] = {nullptr, 0, 0, 0.0};
            duplicateQueue->Set(&duplicateBlocks[k], k);
        }
        if (client)
            client->SetStream(1, duplicateQueue, 1);
    }
}

void mxAVPlayer::deleteQueues()
{
    delete videoPacketQueue;
    videoPacketQueue = nullptr;
}

// ---- worker threads ----

int mxAVPlayer::StartMainThreads()
{
    // 5 slots for progressive movies and 8 for interlaced ones, doubled above 100 fps: a
    // progressive movie at 120 fps gets 10. smallQueues overrides all of this with 3.
    int slots = fieldMode ? 8 : 5;
    if (fps > 100)
        slots *= 2;
    if (smallQueues)
        slots = 3;
    delete frameQueue;
    frameQueue = new mxEBuffer;
    frameQueue->reserve = smallQueues ? 1 : 3;
    frameQueue->Init(slots);
    frameSlots = slots;
    waitingForFirstFrame = 1;
    InitTransferMemory(videoCodecCtx->width, videoCodecCtx->height);
    if (!videoPacketQueue) {
        videoPacketQueue = new mxEBuffer;
        videoPacketQueue->Init(videoQueueSize);
    }
    // Done once for each Open. StopMainThreads keeps the queue, so a restart without a new Open
    // finds the records still in it.
    if (videoRecordsPending) {
        for (int k = 0; k < videoQueueSize; ++k) {
            packetRecords[k].inUse = 0;
            videoPacketQueue->Set(&packetRecords[k], k);
        }
        videoRecordsPending = 0;
    }
    // Set before the threads exist, so that neither reads a 99 or 100 left from an earlier run and
    // ends early.
    state = decodeState = 7;
    delete decodeThread;
    decodeThread = new mxThread;
    decodeThread->Create(80, this, decoderEntry, "decodeVideo");
    delete demuxThread;
    demuxThread = new mxThread;
    demuxThread->Create(51, this, demuxerEntry, "demuxer");
    threadsStarted = 1;
    Pause();
    return 0;
}

int mxAVPlayer::StopMainThreads()
{
    // Gives a Preroll in progress up to 100 * 10 ms = 1 s to finish before the workers it depends
    // on are stopped.
    for (int i = 0; i < 100 && prerolling; ++i)
        mxTimer::Sleep(10);
    {
        mxLock a(stateLock);
        mxLock b(decodeLock);
        state = 99;
        decodeState = 99;
    }
    if (decodeThread) {
        decodeThread->WaitForExit();
        if (demuxThread)
            demuxThread->WaitForExit();
        delete decodeThread;
        decodeThread = nullptr;
        delete demuxThread;
        demuxThread = nullptr;
    }
    // Runs after both joins, so neither thread can still be filling or decoding one of these
    // packets.
    for (int k = 0; packetRecords && k < videoQueueSize; ++k)
        if (packetRecords[k].inUse) {
            av_packet_unref(packetRecords[k].packet);
            packetRecords[k].inUse = 0;
        }
    opened = 0;
    state = decodeState = 7;
    return 0;
}

// The audio thread ends first because it writes to the sample blocks, then the client goes because
// it was handed their queues, and the memory is freed after both.
void mxAVPlayer::ShutdownAudio()
{
    if (audioThread) {
        {
            mxLock hold(audioLock);
            audioState = 99;
        }
        audioThread->WaitForExit();
        delete audioThread;
        audioThread = nullptr;
    }
    // The client leaves its mixer itself (unless the mixer went first).
    delete client;
    client = nullptr;
    audioClient = nullptr;
    // Runs over the possible tracks instead of the counted ones; unused entries are null and are
    // passed over.
    for (int i = 0; i < MaxAudioStreams; ++i) {
        if (audioPacketQueue[i]) {
            for (int k = 0; k < audioQueueSize; ++k) {
                _packetRecord& rec = packetRecords[videoQueueSize + i * audioQueueSize + k];
                if (rec.inUse) {
                    av_packet_unref(rec.packet);
                    rec.inUse = 0;
                }
            }
            delete audioPacketQueue[i];
            audioPacketQueue[i] = nullptr;
        }
        if (sampleBlocks[i]) {
            for (int k = 0; k < 80; ++k)
                std::free(sampleBlocks[i][k].data);
            delete[] sampleBlocks[i];
            sampleBlocks[i] = nullptr;
        }
        delete sampleQueue[i];
        sampleQueue[i] = nullptr;
    }
    if (duplicateBlocks) {
        for (int k = 0; k < 80; ++k)
            std::free(duplicateBlocks[k].data);
        delete[] duplicateBlocks;
        duplicateBlocks = nullptr;
    }
    delete duplicateQueue;
    duplicateQueue = nullptr;
    numAudioStreams = 0;
}

// Lets go of the packets marked in use and empties the sound queues. The video packet queue is not
// reset here, so demuxSeek does that itself after the call.
int mxAVPlayer::FlushAudioVideoBufs()
{
    if (packetRecords) {
        if (videoPacketQueue)
            for (int k = 0; k < videoQueueSize; ++k)
                if (packetRecords[k].inUse) {
                    av_packet_unref(packetRecords[k].packet);
                    packetRecords[k].inUse = 0;
                }
        for (int i = 0; i < numAudioStreams; ++i) {
            if (!audioPacketQueue[i])
                continue;
            for (int k = 0; k < audioQueueSize; ++k) {
                _packetRecord& rec = packetRecords[videoQueueSize + i * audioQueueSize + k];
                if (rec.inUse) {
                    av_packet_unref(rec.packet);
                    rec.inUse = 0;
                }
            }
            audioPacketQueue[i]->Reset();
            if (sampleQueue[i])
                sampleQueue[i]->Reset();
        }
        if (duplicateQueue)
            duplicateQueue->Reset();
    }
    return numAudioStreams;
}

int mxAVPlayer::CleanupVideoResources()
{
    opened = 0;
    return 0;
}

// ---- state ----

int mxAVPlayer::SetState(int s)
{
    if (released)
        return 0;
    // Where several of these locks are taken, the order is stateLock, decodeLock, audioLock, and a
    // seekLock already held comes before them; another order could deadlock. Holding all three
    // keeps VerifyState from seeing a change that is half done.
    mxLock a(stateLock);
    mxLock b(decodeLock);
    mxLock c(audioLock);
    state = s;
    decodeState = s;
    audioState = s;
    return 0;
}

// True when the workers have all reached s. Without sound tracks the audio state is not asked,
// because no thread is there to move it from 5 to 6.
bool mxAVPlayer::VerifyState(int s)
{
    mxLock a(stateLock);
    mxLock b(decodeLock);
    mxLock c(audioLock);
    if (state != s || decodeState != s)
        return false;
    return numAudioStreams == 0 || audioState == s;
}

int mxAVPlayer::GetState()
{
    mxLock hold(stateLock);
    return state;
}

// ---- transport ----

void mxAVPlayer::StartAudioUnits()
{
    if (client)
        client->Start();
}

void mxAVPlayer::StopAudioUnits()
{
    if (client)
        client->Stop();
}

// The queues fill before the sound starts, so that playback begins with data at hand. Preroll may
// take up to 1.5 s, and the caller waits for it.
void* mxAVPlayer::Play()
{
    Preroll();
    SetAudioOffset();
    StartAudioUnits();
    SetState(1);
    timer->Start();
    return nullptr;
}

// In state 7 the workers go on filling their queues until these are full; Stop sets 3 instead, in
// which they idle.
int mxAVPlayer::Pause()
{
    StopAudioUnits();
    SetState(7);
    return 0;
}

int mxAVPlayer::Stop()
{
    StopAudioUnits();
    SetState(3);
    return 0;
}

int mxAVPlayer::TogglePlayPause()
{
    int s;
    {
        mxLock hold(stateLock);
        s = state;
    }
    if (s == 1)
        Pause();
    else
        Play();
    return 0;
}

// Works as a handshake with the workers: state 5 asks them to park, each answers with 6, and state
// 4 lets the demuxer run demuxSeek while the others idle. demuxSeek then sets them to 7, so the
// player ends up paused; SetMaster and HandleEnd call Play again if it was playing.
int mxAVPlayer::Seek(double t, int param)
{
    // Set first, so that GetCurPos reports the new target while the seek is still running.
    seekPending = 1;
    seekTarget = t;
    seekParam = param;
    if (!opened || !decodeThread) {
        // Nothing runs that could perform it: the target is all there is.
        position = t < 0 ? 0 : t;
        return 0;
    }
    mxLock hold(seekLock);
    StopAudioUnits();
    endHandled = 0;
    lastClock = lastFrameTime = -10;
    clockSeen = kNoClockSeen;
    auto waitFor = [this](auto done) {
        // Each wait ends after 10000 sleeps of 1 ms, about 10 s, or once the player is released,
        // so a worker that hangs cannot hold the caller for good.
        for (int i = 0; i < 10000 && !released && !done(); ++i)
            mxTimer::Sleep(1);
    };
    waitFor([this] { return VerifyState(7) || VerifyState(1); });
    SetState(5);
    waitFor([this] { return VerifyState(6); });
    seekTarget = t < 0 ? 0 : t;
    // A worker clears this at the first frame it decodes after the seek. It has to be set before
    // state 4: set later, it could wipe out that signal, and the last wait would run to its limit.
    seekInProgress = 1;
    SetState(4);
    waitFor([this] { return VerifyState(7); });
    waitFor([this] { return seekInProgress == 0; });
    // demuxSeek has rounded the target down to a whole frame; the time asked for is put back for
    // GetCurPos.
    seekTarget = t;
    if (client)
        client->SetTime(t);
    resetClockMarkers();
    return 0;
}

int mxAVPlayer::SeekFrame(long long n)
{
    return Seek(double(n) * frameDuration, 0);
}

long long mxAVPlayer::landedFrame()
{
    // The frame a seek landed on: the one shown since, or the first queued
    // after it (the render thread may not have taken it yet).
    for (int i = 0; i < 200 && seekPending && frameQueue && frameQueue->GetCount() == 0; ++i)
        mxTimer::Sleep(1);
    void* queued = nullptr;
    // Peek leaves the frame in the queue for the render thread. The small allowance keeps a time
    // on a frame boundary from being cut to the frame before: 74.9999999 still gives 75.
    if (seekPending && frameQueue && frameQueue->Peek(&queued, 0) == 0)
        return (long long)(static_cast<_inputFrame*>(queued)->time / frameDuration + 1e-6);
    return (long long)(position / frameDuration + 1e-6);
}

// If the seek lands on the current frame or after it, a second one goes one frame further back:
// from frame 100 it tries 99 and then 98.
void* mxAVPlayer::StepBackward()
{
    const long long c = (long long)(position / frameDuration + 1e-6);
    stepDirection = -1;
    Seek(double(c - 1) * frameDuration, 0);
    if (landedFrame() >= c)
        Seek(double(c - 2) * frameDuration, 0);
    return nullptr;
}

// From frame 100 it tries 101 and, if it has landed on 100 or before, 103. stepDirection has to be
// set before Seek, because demuxSeek uses it to choose the search direction.
void* mxAVPlayer::StepForward()
{
    const long long c = (long long)(position / frameDuration + 1e-6);
    stepDirection = 1;
    Seek(double(c + 1) * frameDuration, 0);
    if (landedFrame() <= c)
        Seek(double(c + 3) * frameDuration, 0);
    return nullptr;
}

// Only leaves a request: the audio thread later drops the next two decoded frames of each track,
// and the decoder drops one picture.
int mxAVPlayer::SkipForward()
{
    for (int i = 0; i < MaxAudioStreams; ++i)
        skipCounter[i] = 2;
    videoSkip = 1;
    return 0;
}

// The negative count makes the audio thread insert up to two blocks of silence in each track,
// which delays its sound.
int mxAVPlayer::SkipBackward()
{
    for (int i = 0; i < MaxAudioStreams; ++i)
        skipCounter[i] = -2;
    videoSkip = -1;
    return 0;
}

// Ready means one frame queued and, with sound, 30 of the 80 sample blocks on the first track. An
// opened player that was released counts as ready, so that Preroll does not wait for workers that
// are ending.
int mxAVPlayer::IsBuffered()
{
    if (!opened)
        return 0;
    if (released)
        return 1;
    if (!frameQueue || frameQueue->GetCount() < 1)
        return 0;
    if (numAudioStreams && sampleQueue[0] && sampleQueue[0]->GetCount() < 30)
        return 0;
    return 1;
}

// Gives up after 150 * 10 ms = 1.5 s, so a file that never fills its queues still starts. While
// prerolling is set, the demuxer pauses 4 ms before each packet and StopMainThreads holds back.
void mxAVPlayer::Preroll()
{
    prerolling = 1;
    for (int i = 0; i < 150 && !IsBuffered(); ++i)
        mxTimer::Sleep(10);
    prerolling = 0;
}

// Clamps both points to the movie and then refuses a range of 2 seconds or less, keeping the old
// points. In a movie of 10 s, 7.5 to 12 becomes 7.5 to 10 and is taken; 8 to 12 becomes 8 to 10
// and gives -1.
int mxAVPlayer::SetInOut(double in, double out)
{
    in = in < 0 ? 0 : in;
    out = out > duration ? duration : out;
    if (in + 2.0 >= out)
        return -1;
    inPoint = in;
    outPoint = out;
    return 0;
}

int mxAVPlayer::SetInPoint(double in)
{
    inPoint = in < 0 ? 0 : in;
    return 0;
}

// Any point after inPoint is accepted here; the 2 second minimum of SetInOut does not apply.
int mxAVPlayer::SetOutPoint(double out)
{
    out = out > duration ? duration : out;
    if (inPoint >= out)
        return -1;
    outPoint = out;
    return 0;
}

int mxAVPlayer::SetPlaybackBehavior(int behavior)
{
    playbackBehavior = behavior;
    return 0;
}

// Ties this player to another at a fixed distance: with the master at 20 s and an offset of 5, it
// belongs at 15 s. A difference of up to 0.7 s is left alone, a larger one causes a seek. Null
// makes the player its own master again.
int mxAVPlayer::SetMaster(mxAVPlayer* m, double offset)
{
    master = m;
    masterOffset = -offset;
    if (!m) {
        master = this;
        return 0;
    }
    const double x = m->GetCurPos() - offset;
    if (std::fabs(GetCurPos() - x) > 0.7) {
        // Read before Seek, which leaves the player paused.
        const int s = GetState();
        Seek(x, 0);
        if (s == 1)
            Play();
    }
    return 0;
}

int mxAVPlayer::IgnoreTimecode(bool ignore)
{
    ignoreTimecode = ignore ? 1 : 0;
    return 0;
}

int mxAVPlayer::ShowQ(int show)
{
    showQueue = show;
    return 0;
}

// endHandled limits this to one run until a Seek or Open clears it. A looping movie with trimmed
// points seeks back to inPoint. A loop over the whole file needs no seek, because readOnePacket
// has already sent the demuxer back. Without looping the movie pauses.
void mxAVPlayer::HandleEnd()
{
    if (endHandled)
        return;
    endHandled = 1;
    if (playbackBehavior == 1) {
        if (inPoint != 0 || duration - outPoint > 2 * frameDuration) {
            const int s = GetState();
            Pause();
            Seek(inPoint, 0);
            if (s == 1)
                Play();
        } else if (numAudioStreams == 0 && client) {
            client->SetTime(0);
        }
    } else {
        Pause();
    }
}

// ---- queries ----

double mxAVPlayer::GetCurPos()
{
    return seekPending ? seekTarget.load() : position.load();
}

double mxAVPlayer::GetRemaining()
{
    return duration - GetCurPos();
}

long long mxAVPlayer::GetCurFrame()
{
    return (long long)(position / frameDuration + 1e-6);
}

void mxAVPlayer::GetCodecType(char* out)
{
    if (out)
        std::strcpy(out, codecName);
}

void mxAVPlayer::GetWidthHeight(int* w, int* h)
{
    if (w)
        *w = texWidth;
    if (h)
        *h = texHeight;
}

// out needs room for at least 12 bytes. At 25 fps, 3725.5 s gives 1 hour, 62 - 60 = 2 minutes, 5
// seconds and frame 93137 % 25 = 12, written as 01:02:05;12.
void mxAVPlayer::FormatTime(char* out, double t)
{
    if (!out)
        return;
    const int s = int(t);
    const int hours = s / 3600;
    const int minutes = s / 60 - hours * 60;
    const int seconds = s % 60;
    const int perSecond = int(fps + 0.5);
    const int frameNo = perSecond > 0 ? int(t / frameDuration) % perSecond : 0;
    std::sprintf(out, "%02d:%02d:%02d;%02d", hours, minutes, seconds, frameNo);
}

int mxAVPlayer::GetCurPosString(char* out)
{
    FormatTime(out, GetCurPos());
    return 0;
}

int mxAVPlayer::GetRemainingString(char* out)
{
    FormatTime(out, duration - GetCurPos());
    return 0;
}

int mxAVPlayer::GetDurationString(char* out)
{
    if (out)
        std::strcpy(out, durationText);
    return 0;
}

// Returns the track number, for which 0 is valid, so callers have to test for >= 0. Streams that
// are not played give -1.
int mxAVPlayer::IsAudioStream(int streamIndex)
{
    for (int i = 0; i < numAudioStreams; ++i)
        if (audioStreams[i] == streamIndex)
            return i;
    return -1;
}

void mxAVPlayer::GetCurLevels(double* levels)
{
    if (client)
        client->GetLevels(levels);
}

// ---- demuxer ----

void mxAVPlayer::DeMuxer()
{
    int s = 7;
    int videoFlag = 0;
    int audioFlags[MaxAudioStreams] = {};
    readPacket = av_packet_alloc();
    while (s != 99) {
        if (!videoPacketQueue) {
            mxTimer::Sleep(10);
        } else if (s == 4) {
            demuxSeek();
        } else if (s == 1 || s == 7) {
            // Which stream the next packet belongs to is known only after reading it, so each
            // queue must have room first. One full queue therefore stops the reading for all.
            bool room = videoPacketQueue->HasRoom();
            for (int i = 0; room && i < numAudioStreams; ++i)
                room = audioPacketQueue[i]->HasRoom();
            if (!room)
                mxTimer::Sleep(8);
            else
                readOnePacket(&videoFlag, audioFlags);
        } else {
            mxTimer::Sleep(10);
        }
        // Answered between two packets, so 6 tells Seek that this thread is not in the middle of a
        // read.
        if (state == 5)
            state = 6;
        s = state;
    }
    // The video packets are the decoder's too: StopMainThreads lets go of
    // them once both threads have ended.
    av_packet_free(&readPacket);
    // Reported last, since ReleaseGL takes 100 as the sign that this thread has finished with the
    // player's resources.
    state = 100;
}

// Runs on the demuxer thread while the other workers idle in state 4, which is why it may flush
// their decoders and empty their queues.
void mxAVPlayer::demuxSeek()
{
    StopAudioUnits();
    // Whole frames; the small allowance keeps a time on a frame from rounding
    // down to the frame before.
    double target = double((long long)(seekTarget / frameDuration + 1e-6)) * frameDuration;
    seekTarget = target;
    // The search goes backward when the last video packet read lies at or after this limit. At 25
    // fps and a target of 2.0 s the limit is 1.996, or 2.004 after a step forward.
    double limit = target + frameDuration * (stepDirection > 0 ? 0.1 : -0.1);
    if (limit < 0)
        limit = 0;
    const int flags = lastVideoPacketTime >= limit ? AVSEEK_FLAG_BACKWARD : 0;
    const int stream = numAudioStreams >= 2 ? audioStreams[0] : videoStream;
    int64_t ts = int64_t(target * 1000000.0);
    AVRational tb = formatCtx->streams[stream]->time_base;
    // avformat_seek_file expects the time in units of the chosen stream: 2000000 microseconds at a
    // base of 1/90000 become 180000.
    if (tb.den)
        ts = av_rescale_q(ts, AVRational{1, AV_TIME_BASE}, tb);
    avformat_seek_file(formatCtx, stream, INT64_MIN, ts, INT64_MAX, flags);
    // The decoders still hold data from the old position, which would otherwise come out first
    // after the seek.
    avcodec_flush_buffers(videoCodecCtx);
    for (int i = 0; i < numAudioStreams; ++i)
        avcodec_flush_buffers(audioCodecCtx[i]);
    FlushAudioVideoBufs();
    videoPacketQueue->Reset();
    frameQueue->Reset();
    for (int i = 0; frames && i < frameSlots; ++i)
        if (frames[i].planar && frames[i].planar->uploadState == 4)
            frames[i].planar->uploadState = 3;
    seekTime = target;
    // A seek can land on a key frame before the target. Value 1 makes the decoder and value 2 the
    // audio thread discard what lies before seekTime; a nonzero seekParam turns this off. Both
    // variables are set before the states return to 7, because the workers then read them at once.
    syncFlags = seekParam ? 0 : (numAudioStreams ? 3 : 1);
    showFramesWhilePaused = 1;
    // On a released player the states may already be 99, and writing 7 over that would keep the
    // threads running.
    if (!released) {
        state = 7;
        decodeState = 7;
        audioState = 7;
    }
    firstFrameAfterSeek = 1;
}

// The flags remember, queue by queue, that reading has jumped back to the in point. The first
// packet stored after that carries the flag on as its discontinuity, and the flag is cleared.
void mxAVPlayer::readOnePacket(int* videoFlag, int* audioFlags)
{
    if (prerolling)
        mxTimer::Sleep(4);
    AVPacket* packet = readPacket;
    int r = av_read_frame(formatCtx, packet);
    if (r < 0) {
        // A looping movie jumps back without the handshake of Seek: decoders and queues are not
        // flushed, so the end of the old pass still plays while the new one is being read.
        if (playbackBehavior == 1) {
            AVStream* vs = formatCtx->streams[videoStream];
            int64_t ts = av_rescale_q(int64_t(inPoint * 1000000.0), AVRational{1, AV_TIME_BASE}, vs->time_base);
            avformat_seek_file(formatCtx, videoStream, INT64_MIN, ts, INT64_MAX,
                               position > inPoint ? AVSEEK_FLAG_BACKWARD : 0);
            looped = 1;
            *videoFlag = 1;
            for (int i = 0; i < numAudioStreams; ++i)
                audioFlags[i] = 1;
        } else {
            mxTimer::Sleep(12);
            void* slot = nullptr;
            // Queues a record without data. DecodeVideo sends a null packet for it, which makes
            // the decoder give out the frames it still holds.
            if (videoPacketQueue->LockInput(&slot, 125, 1) == 0) {
                auto* rec = static_cast<_packetRecord*>(slot);
                av_packet_unref(rec->packet);
                rec->inUse = 0;
                rec->discontinuity = 0;
                videoPacketQueue->UnlockInput(0);
            }
        }
        return;
    }
    mxEBuffer* queue = nullptr;
    int* flag = nullptr;
    if (packet->stream_index == videoStream) {
        AVStream* vs = formatCtx->streams[videoStream];
        // Kept for demuxSeek, which compares it with the target to choose its direction.
        if (packet->pts != AV_NOPTS_VALUE)
            lastVideoPacketTime = double(packet->pts) * av_q2d(vs->time_base);
        queue = videoPacketQueue;
        flag = videoFlag;
    } else {
        int track = IsAudioStream(packet->stream_index);
        if (track >= 0) {
            queue = audioPacketQueue[track];
            flag = &audioFlags[track];
        }
    }
    if (!queue) {
        av_packet_unref(packet);
        return;
    }
    // Tries again as long as the movie plays. In another state it has to give up, since a queue
    // that stays full could keep this thread from answering a seek or a stop.
    for (;;) {
        void* slot = nullptr;
        if (queue->LockInput(&slot, 125, 1) == 0) {
            auto* rec = static_cast<_packetRecord*>(slot);
            // av_packet_move_ref overwrites its target without freeing it, so what the record
            // still holds is let go first.
            av_packet_unref(rec->packet);
            av_packet_move_ref(rec->packet, packet);
            rec->inUse = 1;
            rec->discontinuity = *flag;
            queue->UnlockInput(0);
            *flag = 0;
            break;
        }
        if (GetState() != 1)
            break; // paused or stopped: the packet is dropped
    }
    // After a move the packet is blank and this does nothing; after a drop it frees the data.
    av_packet_unref(packet);
}

// ---- video decoder ----

double mxAVPlayer::lateness(double frameTime)
{
    // Against the clock as the render thread last read it for a frame (the
    // decoder never reads the clock objects, which that thread may replace);
    // only while playing at the clock: not while seeking, paused or showing
    // the first frame, and not across a loop (the clock then runs ahead of
    // the frames by almost the whole movie).
    const double clock = clockSeen.load();
    if (clock == kNoClockSeen || GetState() != 1 || seekPending || seekInProgress.load() || waitingForFirstFrame.load()
        || firstFrameAfterSeek.load() || (syncFlags & 1) || showFramesWhilePaused > 0)
        return 0;
    double late = clock - frameTime;
    if (playbackBehavior == 1) {
        // Looping: the clock and the frames may be in different passes. A
        // frame of the pass before the clock's is late by what was left of
        // its pass and what the clock has played of the next; a frame of
        // the next pass while the clock ends this one is early.
        const double pass = duration - inPoint;
        // With a pass of 10 s, a clock at 0.2 and a frame at 9.9 give -9.7, corrected to 0.3 s
        // late; a clock at 9.9 and a frame at 0.1 give 9.8, corrected to 0.2 s early.
        if (pass > 0 && late < -0.5 * pass)
            late += pass;
        else if (pass > 0 && late > 0.5 * pass)
            late -= pass;
        return late;
    }
    // Without looping, a lag of half the movie or more is taken as no lag, so it causes no
    // skipping.
    return late < 0.5 * duration ? late : 0;
}

// Each round locks a free frame slot, asks the decoder for a frame and feeds it one packet if none
// was ready. Each path has to give the slot back: UnlockInput(0) queues it as a frame,
// UnlockInput(1) returns it unused.
void mxAVPlayer::DecodeVideo()
{
    fieldMode = videoCodecCtx->field_order > 0 ? int(videoCodecCtx->field_order) - 1 : 0;
    if (fieldOverride == 1)
        fieldMode = 0;
    else if (fieldOverride == 2)
        fieldMode = 2;
    else if (fieldOverride == 3)
        fieldMode = 3;
    // No field programs for packed RGB.
    if (hasAlpha || opaqueRGB)
        fieldMode = 0;
    AVFrame* frame = av_frame_alloc();
    const double timeBase = av_q2d(formatCtx->streams[videoStream]->time_base);
    // One frame before zero, because a frame without a timestamp is placed one frameDuration after
    // the last: if the very first has none, it gets time 0.
    double lastTime = -frameDuration;
    decoderRunning = 1;
    int s = 7;
    while (s != 99) {
        if (s == 4 || !opened) {
            mxTimer::Sleep(1);
        } else if (s == 1 || s == 7) {
            void* slotPtr = nullptr;
            int r = frameQueue->LockInput(&slotPtr, 8, fieldMode ? 2 : 1);
            if (r == -1) {
                mxTimer::Sleep(4);
            } else if (r == 0) {
                auto* slot = static_cast<_inputFrame*>(slotPtr);
                int got = avcodec_receive_frame(videoCodecCtx, frame);
                if (got != 0) {
                    void* recPtr = nullptr;
                    if (videoPacketQueue->Get(&recPtr, 25) != 0) {
                        frameQueue->UnlockInput(1);
                        goto next;
                    }
                    auto* rec = static_cast<_packetRecord*>(recPtr);
                    rec->inUse = 0;
                    AVPacket* packet = rec->packet;
                    // A record without data marks the end of the input and is sent as a null
                    // packet, which starts the draining.
                    int sent = avcodec_send_packet(videoCodecCtx, packet->data ? packet : nullptr);
                    if (sent == AVERROR_EOF && packet->data) {
                        // Data after the end of a pass: start decoding afresh.
                        avcodec_flush_buffers(videoCodecCtx);
                        sent = avcodec_send_packet(videoCodecCtx, packet);
                    }
                    av_packet_unref(packet);
                    if (sent < 0 && sent != AVERROR_EOF && sent != AVERROR(EAGAIN))
                        mxMessage(2, "Error %d decoding video", sent);
                    // One packet does not always complete a frame. If it did not, the slot goes
                    // back and the next round feeds another packet.
                    got = avcodec_receive_frame(videoCodecCtx, frame);
                }
                if (got != 0) {
                    frameQueue->UnlockInput(1);
                } else {
                    waitingForFirstFrame = 0;
                    // Any decoded frame ends the last wait in Seek, even one that is discarded
                    // below because it lies before the target.
                    seekInProgress = 0;
                    int64_t ts = frame->best_effort_timestamp;
                    if (ts == AV_NOPTS_VALUE)
                        ts = frame->pts;
                    double t = ts == AV_NOPTS_VALUE ? lastTime + frameDuration : double(ts) * timeBase;
                    lastTime = t;
                    slot->time = t;
                    bool pass = true;
                    // Frames between the key frame and the target are decoded but not queued. At
                    // 25 fps and a seekTime of 2.0, the first frame later than 1.998 passes and
                    // clears the bit.
                    if (syncFlags & 1) {
                        if (t - seekTime > -0.05 * frameDuration)
                            syncFlags &= ~1;
                        else
                            pass = false;
                    }
                    if (pass && videoSkip == 1) {
                        videoSkip = 0;
                        dropNextFrame = 0;
                        pass = false;
                    } else if (pass && dropNextFrame) {
                        dropNextFrame = 0;
                        pass = false;
                    }
                    // A movie keeps time: while the decoder is behind the
                    // clock, the frames the clock has passed are neither
                    // copied nor queued, and the frames no other frame needs
                    // are not decoded at all.
                    // The frame at the out point is kept: it is the one that
                    // brings the end (a pause, or a loop back to the in point).
                    const double late = pass ? lateness(t) : 0;
                    // At 25 fps a frame more than 60 ms late is skipped, unless it lies within a
                    // frame and a half of the out point or after it.
                    if (late > 1.5 * frameDuration && t < outPoint - 1.5 * frameDuration) {
                        pass = false;
                        ++framesSkippedLate;
                    }
                    // Beyond three frames of lag, 120 ms at 25 fps, the decoder also leaves out
                    // frames that no other frame refers to. Set again for each frame, so full
                    // decoding returns once the lag shrinks.
                    videoCodecCtx->skip_frame = late > 3 * frameDuration ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
                    if (pass) {
                        CopyVideoFrame(slot, frame, 0);
                        frameQueue->UnlockInput(0);
                    } else {
                        frameQueue->UnlockInput(1);
                    }
                    av_frame_unref(frame);
                }
            }
        } else {
            mxTimer::Sleep(1);
        }
    next:
        // Reached after the slot was given back, so 6 means that this thread holds neither a slot
        // nor a packet while demuxSeek empties the queues.
        if (decodeState == 5)
            decodeState = 6;
        s = decodeState;
    }
    av_frame_free(&frame);
    decodeState = 100;
}

// ---- audio ----

bool mxAVPlayer::makeResampler(int track, double rate)
{
    AVCodecContext* ctx = audioCodecCtx[track];
    swr_free(&resampler[track]);
    resamplerRate = rate;
    trackRate[track] = rate;
    AVChannelLayout layout{};
    // A layout of unspecified order is replaced by the default one for the channel count, so 2
    // channels become stereo.
    if (ctx->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || ctx->ch_layout.nb_channels <= 0)
        av_channel_layout_default(&layout, audioChannels[track]);
    else
        av_channel_layout_copy(&layout, &ctx->ch_layout);
    SwrContext* swr = nullptr;
    // The playing speed comes from the output rate: at a rate of 2 the target is 24000 Hz, so one
    // second of sound fills half a second at 48 kHz. Input and output share the layout, so
    // channels are not mixed.
    int r = swr_alloc_set_opts2(&swr, &layout, AV_SAMPLE_FMT_S32, int(48000.0 / rate), &layout, ctx->sample_fmt,
                                ctx->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&layout);
    if (r < 0 || !swr || swr_init(swr) < 0) {
        swr_free(&swr);
        return false;
    }
    const int64_t d = swr_get_delay(swr, 1000);
    if (d)
        resamplerDelay = resamplerDelay + double(d) / 1000.0;
    resampler[track] = swr;
    return true;
}

namespace {
// The extra 64 bytes are not counted in capacity. Old contents survive the growth, which
// ProcessAudio needs when it appends several frames to one block. On failure the old block stays
// valid.
bool growBlock(sample_header* block, int bytes)
{
    if (block->capacity >= bytes)
        return true;
    auto* grown = static_cast<int32_t*>(std::realloc(block->data, size_t(bytes) + 64));
    if (!grown)
        return false;
    block->data = grown;
    block->capacity = bytes;
    return true;
}
} // namespace

// Queues gap seconds of silence in blocks of up to 0.1 s: a full stereo block has 4800 * 2 * 4 =
// 38400 bytes, and 0.25 s takes three blocks. It uses up the caller's locked block and hands back
// another one, or null when the state changed meanwhile; the caller then has nothing to unlock.
void mxAVPlayer::fillSilence(int track, sample_header** blockInOut, double gap)
{
    const int channels = audioChannels[track];
    double t = trackEndTime[track];
    sample_header* block = *blockInOut;
    while (gap > 0 && block) {
        const double chunk = gap < 0.1 ? gap : 0.1;
        const int bytes = int(chunk * 48000 + 0.5) * channels * 4;
        if (!growBlock(block, bytes))
            break;
        std::memset(block->data, 0, size_t(bytes));
        block->len = bytes;
        block->time = t;
        sampleQueue[track]->UnlockInput(0);
        block = nullptr;
        gap -= chunk;
        t += chunk;
        void* next = nullptr;
        // Waits for a free block only in states 1 and 7, so that a seek or a shutdown is not held
        // up by a full queue.
        while (audioState == 1 || audioState == 7) {
            if (sampleQueue[track]->LockInput(&next, 8, 1) == 0) {
                block = static_cast<sample_header*>(next);
                break;
            }
        }
    }
    trackEndTime[track] = t;
    *blockInOut = block;
}

// Takes one packet for each track in turn and decodes its frames into one block of interleaved
// 32-bit samples. A locked block is unlocked once: with 0 to queue it, with 1 when it is empty or
// to be dropped. A null block means that it has already been given away.
void mxAVPlayer::ProcessAudio()
{
    AVFrame* frame = av_frame_alloc();
    int s = audioState;
    while (s != 99) {
        if (s == 4) {
            mxTimer::Sleep(1);
        } else if (s != 1 && s != 7) {
            mxTimer::Sleep(8);
        } else if (numAudioStreams > 0) {
            const double rate = playRate;
            for (int i = 0; i < numAudioStreams; ++i) {
                void* ptr = nullptr;
                if (sampleQueue[i]->LockInput(&ptr, 8, 1) != 0)
                    continue;
                auto* block = static_cast<sample_header*>(ptr);
                sample_header* dup = nullptr;
                if (monoDuplicate && duplicateQueue->LockInput(&ptr, 8, 1) == 0)
                    dup = static_cast<sample_header*>(ptr);
                void* recPtr = nullptr;
                if (audioPacketQueue[i]->Get(&recPtr, 55) != 0) {
                    sampleQueue[i]->UnlockInput(1);
                    if (dup)
                        duplicateQueue->UnlockInput(1);
                    continue;
                }
                auto* rec = static_cast<_packetRecord*>(recPtr);
                rec->inUse = 0;
                AVPacket* packet = rec->packet;
                const double gap = duration - maxAudioDuration;
                // A sound track shorter than the movie is padded when a loop begins again: 9.5 s
                // of sound in a movie of 10 s get 0.5 s of silence, without which the sound of the
                // new pass would start too early.
                if (rec->discontinuity && !monoDuplicate && gap > 0 && maxAudioDuration > 0) {
                    fillSilence(i, &block, gap);
                    if (!block) {
                        av_packet_unref(packet);
                        continue;
                    }
                }
                const int channels = audioChannels[i];
                const double timeBase = av_q2d(formatCtx->streams[audioStreams[i]]->time_base);
                int used = 0;
                bool drop = false;
                block->len = 0;
                if (avcodec_send_packet(audioCodecCtx[i], packet->data ? packet : nullptr) == AVERROR_EOF &&
                    packet->data) {
                    avcodec_flush_buffers(audioCodecCtx[i]);
                    avcodec_send_packet(audioCodecCtx[i], packet);
                }
                av_packet_unref(packet);
                while (avcodec_receive_frame(audioCodecCtx[i], frame) == 0) {
                    seekInProgress = 0;
                    const int inRate = frame->sample_rate > 0 ? frame->sample_rate : audioCodecCtx[i]->sample_rate;
                    // A generous estimate of the output: 1024 samples at 44100 Hz and normal speed
                    // come to 1114.6 at 48 kHz, times 1.5 plus 16 makes 1687. The surplus leaves
                    // room for samples the resampler held back.
                    const int out = int(48000.0 / rate * frame->nb_samples / (inRate > 0 ? inRate : 48000) * 1.5) + 16;
                    if (!growBlock(block, used + out * channels * 4)) {
                        drop = true;
                        av_frame_unref(frame);
                        break;
                    }
                    // A change of speed takes effect here, by building the track's resampler anew.
                    if (!resampler[i] || rate != trackRate[i])
                        if (!makeResampler(i, rate)) {
                            drop = true;
                            av_frame_unref(frame);
                            break;
                        }
                    // Computed after growBlock, because realloc may have moved the data.
                    uint8_t* dst = reinterpret_cast<uint8_t*>(block->data) + used;
                    int n = swr_convert(resampler[i], &dst, out, const_cast<const uint8_t**>(frame->extended_data),
                                        frame->nb_samples);
                    const int bytes = n < 1 ? 0 : n * channels * 4;
                    int64_t ts = frame->best_effort_timestamp;
                    if (ts == AV_NOPTS_VALUE)
                        ts = frame->pts;
                    const double frameTime = ts == AV_NOPTS_VALUE ? trackEndTime[i] : double(ts) * timeBase;
                    if (dup && growBlock(dup, block->capacity)) {
                        std::memcpy(reinterpret_cast<uint8_t*>(dup->data) + used, dst, size_t(bytes));
                        dup->len = used + bytes;
                        dup->time = frameTime;
                    }
                    block->time = frameTime;
                    // One channel takes 192000 bytes a second, 48000 samples of 4 bytes, so 38400
                    // bytes of stereo last 0.1 s. The end time is where silence begins, and it
                    // stands in for a missing timestamp.
                    trackEndTime[i] = double(used + bytes) / (channels * 192000.0) + frameTime;
                    used += bytes;
                    block->len = used;
                    // After a seek, sound that ends up before the target is dropped. At 25 fps and
                    // a target of 2.0 s, a frame from 1.98 s on clears the bit, and the block that
                    // contains it is kept whole.
                    if (syncFlags & 2) {
                        if (frameTime - seekTime >= -0.5 * frameDuration) {
                            syncFlags &= ~2;
                            drop = false;
                        } else {
                            drop = true;
                        }
                    }
                    if (skipCounter[i] > 0) {
                        --skipCounter[i];
                        drop = true;
                    } else if (skipCounter[i] < 0) {
                        // Sends off the block decoded so far and goes on with a silent one of the
                        // same length. If no further block can be locked, the request is cancelled
                        // and block stays null.
                        sampleQueue[i]->UnlockInput(0);
                        void* next = nullptr;
                        if (sampleQueue[i]->LockInput(&next, 60, 1) != 0) {
                            block = nullptr;
                            skipCounter[i] = 0;
                            av_frame_unref(frame);
                            break;
                        }
                        block = static_cast<sample_header*>(next);
                        if (!growBlock(block, used)) {
                            drop = true;
                            block->len = 0;
                        } else {
                            std::memset(block->data, 0, size_t(used));
                            block->len = used;
                        }
                        block->time = frameTime;
                        ++skipCounter[i];
                    }
                    av_frame_unref(frame);
                }
                if (block)
                    sampleQueue[i]->UnlockInput(drop || block->len == 0 ? 1 : 0);
                if (dup)
                    duplicateQueue->UnlockInput(drop || dup->len == 0 ? 1 : 0);
            }
        } else {
            mxTimer::Sleep(8);
        }
        if (audioState == 5)
            audioState = 6;
        s = audioState;
    }
    av_frame_free(&frame);
    audioState = 100;
}

namespace {
void nameThread(const char* kind, const char* file)
{
    char name[1100];
    // A path too long for the buffer is cut by snprintf, which affects just the thread's name.
    std::snprintf(name, sizeof(name), "%s:%s", kind, file);
    mxThread::SetCurrentName(name);
}

// A worker thread: named after its job and the file, it runs the job and
// ends its thread object.
void* runWorker(void* argument, const char* name, mxThread* (mxAVPlayer::*thread)() const,
                void (mxAVPlayer::*job)())
{
    auto* player = static_cast<mxAVPlayer*>(argument);
    nameThread(name, player->GetFilename());
    // The thread object is already stored in the player at this point, since each start assigns
    // the member before it calls Create.
    mxThread* self = (player->*thread)();
    (player->*job)();
    if (self)
        self->Terminate();
    return nullptr;
}

// The argument is the player passed to Create; the three entry functions differ just in the name,
// the thread object and the job they hand to runWorker.
void* demuxerEntry(void* argument)
{
    return runWorker(argument, "demuxer", &mxAVPlayer::DemuxThread, &mxAVPlayer::DeMuxer);
}

void* decoderEntry(void* argument)
{
    return runWorker(argument, "decodeVideo", &mxAVPlayer::DecodeThread, &mxAVPlayer::DecodeVideo);
}

void* audioEntry(void* argument)
{
    return runWorker(argument, "processAudio", &mxAVPlayer::AudioThread, &mxAVPlayer::ProcessAudio);
}
} // namespace
