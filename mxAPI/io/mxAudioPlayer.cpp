/*
 * Plays the audio of a media file with two threads joined by queues. DeMuxer reads packets into
 * one packet queue per audio stream; ProcessAudio decodes them into 32-bit samples in the sample
 * queues, which the mixer reads through the client made in Open. The transport calls steer both
 * threads by state numbers: 1 plays, 7 is paused but still reads ahead, 5 asks a thread to park
 * and 6 is its answer, 4 seeks, 99 ends it. A seek parks the audio thread first, because the
 * demuxer then flushes the decoders and queues that thread works on.
 */
#include "mxAudioPlayer.h"

#include "mxAVPlayer.h"
#include "mxAudioOut.h"
#include "mxCriticalSection.h"
#include "mxEBuffer.h"
#include "mxMessage.h"
#include "mxThread.h"
#include "mxTimer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libswresample/swresample.h>
}

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {
// Steady time, so a change of the system clock cannot stretch or cut the wait that readPacket
// measures with it.
int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void copyText(char* dst, size_t size, const char* src)
{
    std::snprintf(dst, size, "%s", src ? src : "");
}

// Grows by realloc, so the samples of earlier frames in the same record survive, but the block may
// move: take pointers into data only after this call. On failure the record keeps its old block
// and capacity. The 64 spare bytes are not counted in capacity.
bool growRecord(sample_header* record, int bytes)
{
    if (record->capacity >= bytes)
        return true;
    auto* grown = static_cast<int32_t*>(std::realloc(record->data, size_t(bytes) + 64));
    if (!grown)
        return false;
    record->data = grown;
    record->capacity = bytes;
    return true;
}

void nameThread(const char* kind, const char* path)
{
    char name[1100];
    std::snprintf(name, sizeof(name), "%s:%s", kind, path);
    mxThread::SetCurrentName(name);
}

void* demuxerEntry(void* argument)
{
    auto* player = static_cast<mxAudioPlayer*>(argument);
    nameThread("demuxerAP", player->GetPath());
    mxThread* self = player->DemuxThread();
    player->DeMuxer();
    if (self)
        self->Terminate();
    return nullptr;
}

void* audioEntry(void* argument)
{
    auto* player = static_cast<mxAudioPlayer*>(argument);
    nameThread("processAudioAP", player->GetPath());
    mxThread* self = player->AudioThread();
    player->ProcessAudio();
    if (self)
        self->Terminate();
    return nullptr;
}

// Converts seconds to units of the stream's time base by way of microseconds: 2.5 s is 2500000 us,
// which is 120000 in a base of 1/48000. A base with a zero denominator would divide by zero, so
// the microseconds are returned as they are.
int64_t toStreamTime(double seconds, AVRational timeBase)
{
    const int64_t us = int64_t(seconds * 1000000.0);
    return timeBase.den ? av_rescale_q(us, AVRational{1, AV_TIME_BASE}, timeBase) : us;
}
} // namespace

mxAudioPlayer::mxAudioPlayer(mxAudioOut* output)
    : mDemuxLock(new mxCriticalSection), mAudioLock(new mxCriticalSection), mSeekLock(new mxCriticalSection),
      mAudioOut(output)
{
    for (double& r : mPreviousRate)
        r = 1.0;
}

mxAudioPlayer::~mxAudioPlayer()
{
    // From here on a call to SetState returns at once, so it does not replace the 99 that close()
    // is about to write.
    mDestroying = 1;
    close();
    delete mDemuxLock;
    delete mAudioLock;
    delete mSeekLock;
}

// Stops the threads and releases the file, its queues and its client.
void mxAudioPlayer::close()
{
    // The demuxer ends before the audio thread, because HandleEnd may be waiting on it for the
    // audio thread to park. Both must have ended before the queues, packets and decoders they use
    // are released below.
    if (mDemuxThread) {
        {
            mxLock hold(mDemuxLock);
            mDemuxState = 99;
        }
        mDemuxThread->WaitForExit();
        delete mDemuxThread;
        mDemuxThread = nullptr;
        mDemuxState = 7;
    }
    if (mAudioThread) {
        {
            mxLock hold(mAudioLock);
            mAudioState = 99;
        }
        mAudioThread->WaitForExit();
        delete mAudioThread;
        mAudioThread = nullptr;
        mAudioState = 7;
    }
    // The client was given the sample queues through SetStream, so it is stopped and deleted while
    // they still exist.
    if (mClient) {
        mClient->Stop();
        delete mClient;
        mClient = nullptr;
    }
    for (int i = 0; i < MaxStreams; ++i) {
        if (mPacketQueues[i]) {
            delete mPacketQueues[i];
            mPacketQueues[i] = nullptr;
        }
        if (mSampleHeaders[i]) {
            for (int k = 0; k < SampleQueueSize; ++k)
                std::free(mSampleHeaders[i][k].data);
            delete[] mSampleHeaders[i];
            mSampleHeaders[i] = nullptr;
        }
        delete mSampleQueues[i];
        mSampleQueues[i] = nullptr;
    }
    if (mCopyHeaders) {
        for (int k = 0; k < CopyQueueSize; ++k)
            std::free(mCopyHeaders[k].data);
        delete[] mCopyHeaders;
        mCopyHeaders = nullptr;
    }
    delete mCopyQueue;
    mCopyQueue = nullptr;
    for (int i = 0; i < mPacketSlotCount; ++i)
        av_packet_free(&mPacketSlots[i].packet);
    delete[] mPacketSlots;
    mPacketSlots = nullptr;
    mPacketSlotCount = 0;
    // The threads allocate these two themselves, in DeMuxer and ProcessAudio, and leave them for
    // this point, after both have ended.
    av_packet_free(&mReadPacket);
    av_frame_free(&mFrame);
    {
        mxLock hold(&g_AVCodecLock);
        for (int i = 0; i < MaxStreams; ++i) {
            if (mCodecContexts[i]) {
                avcodec_flush_buffers(mCodecContexts[i]);
                avcodec_free_context(&mCodecContexts[i]);
            }
            swr_free(&mResamplers[i]);
        }
        if (mFormatContext)
            avformat_close_input(&mFormatContext);
    }
    mNumStreams = 0;
    mTotalChannels = 0;
    mOpened = 0;
}

// ---- opening ----

int mxAudioPlayer::Open(const char* path)
{
    close();
    mMono = 0;
    mEndHandled = 0;
    mAtEnd = 0;
    mResumeAfterSeek = 0;
    mDrainedSince = -1;
    mDuration = 0;
    if (!path)
        path = "";
    if (std::strlen(path) >= sizeof(mPath)) {
        // A cut path would name another file.
        mxMessage(2, "Error %d opening %s", AVERROR(ENAMETOOLONG), path);
        return AVERROR(ENAMETOOLONG);
    }
    copyText(mPath, sizeof(mPath), path);

    int r;
    {
        mxLock hold(&g_AVCodecLock);
        // Local files only: a playlist inside the file may not reach the network.
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        r = avformat_open_input(&mFormatContext, path, nullptr, &options);
        av_dict_free(&options);
    }
    if (r < 0) {
        mxMessage(2, "Error %d opening %s", r, path);
        return r;
    }
    {
        mxLock hold(&g_AVCodecLock);
        r = avformat_find_stream_info(mFormatContext, nullptr);
    }
    if (r < 0) {
        mxMessage(2, "Error %d reading stream information", r);
        return r;
    }
    mDuration = mFormatContext->duration == AV_NOPTS_VALUE ? 0.0 : double(mFormatContext->duration) / 1000000.0;
    // Keeps the full length of the file. SetInOut may shorten mDuration later, and DeMuxer
    // compares the two to tell whether playback has to end before the file does.
    mFileDuration = mDuration.load();

    copyText(mTitle, sizeof(mTitle), path);
    copyText(mArtist, sizeof(mArtist), "unknown");
    // With the ignore-suffix flag a key that merely begins with the name matches too, such as one
    // with a language ending. Without a match the defaults set above remain.
    if (AVDictionaryEntry* e = av_dict_get(mFormatContext->metadata, "artist", nullptr, AV_DICT_IGNORE_SUFFIX))
        copyText(mArtist, sizeof(mArtist), e->value);
    if (AVDictionaryEntry* e = av_dict_get(mFormatContext->metadata, "title", nullptr, AV_DICT_IGNORE_SUFFIX))
        copyText(mTitle, sizeof(mTitle), e->value);

    // Audio streams get consecutive numbers of their own: in a file with video at 0 and audio at 1
    // and 2, mStreamIndex becomes {1, 2}. The arrays below are indexed by this number, and
    // IsAudioStream maps a file index back to it. Audio streams past MaxStreams are left out.
    for (unsigned i = 0; i < mFormatContext->nb_streams && mNumStreams < MaxStreams; ++i) {
        AVStream* st = mFormatContext->streams[i];
        if (!st->codecpar || st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        const int n = mNumStreams;
        mStreamIndex[n] = int(i);
        mTimeBases[n] = st->time_base.den ? av_q2d(st->time_base) : 0.0;
        mCodecContexts[n] = avcodec_alloc_context3(nullptr);
        if (!mCodecContexts[n])
            return -12;
        avcodec_parameters_to_context(mCodecContexts[n], st->codecpar);
        mCodecContexts[n]->pkt_timebase = st->time_base;
        ++mNumStreams;
    }

    mInPoint = 0;
    mOutPoint = mDuration.load();
    mTotalChannels = 0;
    if (mAudioOut)
        mClient = mAudioOut->CreateClient(mNumStreams, mDuration);

    for (int i = 0; i < mNumStreams; ++i) {
        AVCodecContext* ctx = mCodecContexts[i];
        // A wish that has to be made before avcodec_open2 and that a decoder may ignore;
        // makeResampler converts whatever format the decoder really delivers.
        ctx->request_sample_fmt = AV_SAMPLE_FMT_S32;
        const AVCodec* decoder = avcodec_find_decoder(ctx->codec_id);
        {
            mxLock hold(&g_AVCodecLock);
            r = decoder ? avcodec_open2(ctx, decoder, nullptr) : AVERROR_DECODER_NOT_FOUND;
        }
        if (r < 0) {
            mxMessage(2, "Error %d opening audio codec", r);
            return r;
        }
        mChannels[i] = ctx->ch_layout.nb_channels > 0 ? ctx->ch_layout.nb_channels : 1;
        mTotalChannels += mChannels[i];
    }
    mOutputRate = 48000;
    mMono = mTotalChannels == 1 ? 1 : 0;

    mPacketSlotCount = mNumStreams * PacketQueueSize;
    // One array serves all streams: stream i owns the PacketQueueSize slots from i *
    // PacketQueueSize on. The queues hold only pointers into it, so it has to outlive them. With
    // no audio streams one unused slot is allocated.
    mPacketSlots = new _audioPacketSlot[size_t(mPacketSlotCount ? mPacketSlotCount : 1)];
    for (int i = 0; i < mPacketSlotCount; ++i)
        mPacketSlots[i].packet = av_packet_alloc();
    for (int i = 0; i < mNumStreams; ++i) {
        auto* packets = new mxEBuffer;
        packets->Init(PacketQueueSize);
        for (int k = 0; k < PacketQueueSize; ++k)
            packets->Set(&mPacketSlots[i * PacketQueueSize + k], k);
        mPacketQueues[i] = packets;

        auto* samples = new mxEBuffer;
        samples->Init(SampleQueueSize);
        samples->userValue = mChannels[i];
        mSampleHeaders[i] = new sample_header[SampleQueueSize];
        for (int k = 0; k < SampleQueueSize; ++k) {
            mSampleHeaders[i][k] = {nullptr, 0, 0, 0.0};
            samples->Set(&mSampleHeaders[i][k], k);
        }
        mSampleQueues[i] = samples;
        mPreviousRate[i] = 1.0;
        if (mClient)
            mClient->SetStream(i, samples, mChannels[i]);
    }
    if (mMono) {
        // The single channel goes to both output channels.
        mCopyQueue = new mxEBuffer;
        mCopyQueue->Init(CopyQueueSize);
        mCopyQueue->userValue = 1;
        mCopyHeaders = new sample_header[CopyQueueSize];
        for (int k = 0; k < CopyQueueSize; ++k) {
            mCopyHeaders[k] = {nullptr, 0, 0, 0.0};
            mCopyQueue->Set(&mCopyHeaders[k], k);
        }
        if (mClient)
            mClient->SetStream(1, mCopyQueue, 1);
    }

    mDemuxState = 7;
    mAudioState = 7;
    // The thread object is stored before Create starts it, because the entry function asks the
    // player for it. A file without audio gets no audio thread, which VerifyState takes into
    // account.
    if (mNumStreams > 0) {
        mAudioThread = new mxThread;
        mAudioThread->Create(50, this, audioEntry, "processAudioAP");
    }
    mDemuxThread = new mxThread;
    mDemuxThread->Create(50, this, demuxerEntry, "demuxerAP");
    mOpened = 1;
    return 0;
}

// ---- state ----

void mxAudioPlayer::SetState(int s)
{
    if (mDestroying)
        return;
    // Both locks are held while the two states change, so VerifyState cannot see one changed and
    // the other not. SetState and VerifyState take them in the same order, demuxer first; the
    // reverse order elsewhere could deadlock.
    mxLock a(mDemuxLock);
    mxLock b(mAudioLock);
    mDemuxState = s;
    mAudioState = s;
}

// True only when both threads are in the state; without an audio thread the demuxer's state
// decides alone, or a wait for 6 would run to its limit.
bool mxAudioPlayer::VerifyState(int s)
{
    mxLock a(mDemuxLock);
    mxLock b(mAudioLock);
    return mDemuxState == s && (!mAudioThread || mAudioState == s);
}

// Polls about once a millisecond and gives up after the given number of tries. Seek ignores the
// result, so a thread that does not answer delays it but does not block it for good.
bool mxAudioPlayer::waitForState(int s, int milliseconds)
{
    for (int i = 0; i < milliseconds; ++i) {
        if (VerifyState(s))
            return true;
        mxTimer::Sleep(1);
    }
    return VerifyState(s);
}

int mxAudioPlayer::GetState()
{
    mxLock hold(mDemuxLock);
    return mDemuxState;
}

int mxAudioPlayer::IsBuffered()
{
    if (!mOpened)
        return 0;
    // A file shorter than the read-ahead is buffered once it is read whole.
    if (mAtEnd)
        return 1;
    // One full packet queue is enough: DeMuxer stops reading as soon as any queue is full, so the
    // others may never fill.
    for (int i = 0; i < mNumStreams; ++i)
        if (mPacketQueues[i] && !mPacketQueues[i]->HasRoom())
            return 1;
    return 0;
}

// Counts the decoded records waiting for the mixer, not the compressed packets in mPacketQueues. A
// stream number out of range gives 0.
int mxAudioPlayer::QueuedPackets(int stream) const
{
    return stream >= 0 && stream < mNumStreams && mSampleQueues[stream] ? mSampleQueues[stream]->GetCount() : 0;
}

// Returns the player's own stream number, not a truth value: 0 is a match and -1 means the file
// stream is not played.
int mxAudioPlayer::IsAudioStream(int fileStream) const
{
    for (int i = 0; i < mNumStreams; ++i)
        if (mStreamIndex[i] == fileStream)
            return i;
    return -1;
}

// ---- transport ----

void mxAudioPlayer::StartAudioUnits()
{
    if (mClient)
        mClient->Start();
}

void mxAudioPlayer::StopAudioUnits()
{
    if (mClient)
        mClient->Stop();
}

// Silences the client but leaves the thread states alone, so reading and decoding go on until the
// queues are full; Pause also sets state 7.
void mxAudioPlayer::Stop()
{
    StopAudioUnits();
}

void mxAudioPlayer::Play()
{
    // Gives the read-ahead up to about 200 ms (20 waits of 10 ms), then starts whether or not it
    // is full.
    for (int i = 0; i < 20 && !IsBuffered(); ++i)
        mxTimer::Sleep(10);
    StartAudioUnits();
    SetState(1);
}

void mxAudioPlayer::Pause()
{
    StopAudioUnits();
    SetState(7);
}

int mxAudioPlayer::Seek(double t, int)
{
    // Keeps the target half a second short of the end: in a 60 s file a request for 100 becomes
    // 59.5.
    double target = std::min(mDuration - 0.5, std::max(0.0, t));
    if (!mOpened)
        return 0;
    mxLock hold(mSeekLock);
    // The mixer stops taking samples before the queues are emptied.
    StopAudioUnits();
    const int before = GetState();
    mEndHandled = 0;
    // Lets an earlier change of state settle first, for up to about a second, so that a seek in
    // progress is not overwritten by the 5 below.
    for (int i = 0; i < 1000 && !VerifyState(7) && !VerifyState(1); ++i)
        mxTimer::Sleep(1);
    // Each thread turns 5 into 6 at the end of a pass, when it is no longer inside a decoder or a
    // queue. Only then does 4 let demuxSeek flush them, and its closing 7 is what the second wait
    // looks for.
    SetState(5);
    waitForState(6, 1000);
    mSeekTarget = std::max(0.0, target);
    SetState(4);
    waitForState(7, 1000);
    mSeekTarget = target;
    if (mClient)
        mClient->SetTime(std::max(0.0, target));
    // Play sets state 1 again only if the player was playing before; otherwise it stays paused at
    // the new place with its queues filling.
    if (before == 1)
        Play();
    return 0;
}

void mxAudioPlayer::SetPlayRate(float rate)
{
    // Written as a negated comparison so that NaN is turned away too. An accepted rate applies
    // from the next frame decoded; samples already in the queues keep the old one.
    if (!(rate > 0) || !std::isfinite(rate))
        return; // a zero or negative rate has no resampling
    mPlayRate = rate;
}

void mxAudioPlayer::SetVolume(double volume)
{
    if (!mClient)
        return;
    mVolume = float(volume);
    mClient->SetLevel(float(volume));
}

int mxAudioPlayer::SetAudioLevel(float level)
{
    SetVolume(level);
    return 0;
}

int mxAudioPlayer::SetInOut(double in, double out)
{
    in = std::max(0.0, in);
    const double m = std::min(mDuration.load(), out);
    if (in >= m)
        return -1;
    mInPoint = in;
    // An out point less than 2 s before the end counts as the end: with a duration of 60, an out
    // of 58.5 becomes 60 while 50 stays 50. The result also becomes mDuration, so a later call
    // cannot move the out point past it until a file is opened again.
    const double o = std::fabs(m - mDuration) < 2.0 ? mDuration.load() : m;
    mOutPoint = o;
    mDuration = o;
    return 0;
}

int mxAudioPlayer::SetInPoint(double in)
{
    mInPoint = std::max(0.0, in);
    return 0;
}

// Moves only the out point; unlike SetInOut it neither snaps to the end nor changes mDuration. An
// out point at or before the in point is refused and the old one kept.
int mxAudioPlayer::SetOutPoint(double out)
{
    const double m = std::min(mDuration.load(), out);
    if (mInPoint >= m)
        return -1;
    mOutPoint = m;
    return 0;
}

void mxAudioPlayer::SetAudioRamps(double rampIn, double rampOut)
{
    // Worked out from the in and out points as they are now, so set those first. In 10, out 50 and
    // ramps of 2 and 3 give a fade-in ending at 12 and a fade-out from 47 to 50.
    mFadeInEnd = mInPoint + rampIn;
    mFadeOutStart = mOutPoint - rampOut;
    mFadeOutEnd = mOutPoint;
}

void mxAudioPlayer::SetAudioFade(double start, double length)
{
    mFadeOutStart = start;
    mFadeOutEnd = start + length;
}

// ---- queries ----

double mxAudioPlayer::GetCurPos()
{
    return mClient ? mClient->GetTime() : 0.0;
}

void mxAudioPlayer::GetCurLevels(double* levels)
{
    if (mClient && levels)
        mClient->GetLevels(levels);
}

void mxAudioPlayer::FormatTime(char* out, double seconds) const
{
    if (!out)
        return;
    // A negative time, or NaN, is shown as zero.
    const int s = seconds > 0 ? int(seconds) : 0;
    std::sprintf(out, "%02d:%02d:%02d;%02d", s / 3600, (s / 60) % 60, s % 60, s);
}

int mxAudioPlayer::GetCurPosString(char* out)
{
    FormatTime(out, GetCurPos());
    return 0;
}

int mxAudioPlayer::GetRemainingString(char* out)
{
    FormatTime(out, GetRemaining());
    return 0;
}

// ---- end of playback ----

void mxAudioPlayer::HandleEnd()
{
    // The demuxer finds the end again on pass after pass, so this flag lets the end be handled
    // once. Seek, Open and a resumed seek clear it.
    if (mEndHandled)
        return;
    mEndHandled = 1;
    // The calls in readPacket and DeMuxer come from the demuxer thread, so the delegate runs on it
    // and no packets are read until it returns.
    if (mDelegate)
        mDelegate->EndPointReached();
    if (mPlaybackBehavior == 1) {
        if (mInPoint != 0 || mDuration - mOutPoint > 2 * mEndMargin) {
            // Runs on the demuxer thread, which cannot wait for itself to
            // park: it parks the audio thread and seeks on its next pass.
            const bool playing = GetState() == 1;
            StopAudioUnits();
            // demuxSeek reads this flag and restarts playback itself, since no caller is waiting
            // in Seek to do so.
            mResumeAfterSeek = playing ? 1 : 0;
            if (mAudioThread) {
                {
                    mxLock hold(mAudioLock);
                    mAudioState = 5;
                }
                for (int i = 0; i < 1000 && mAudioState != 6; ++i)
                    mxTimer::Sleep(1);
            }
            mSeekTarget = mInPoint.load();
            SetState(4);
        } else if (mClient) {
            mClient->SetTime(0);
        }
        return;
    }
    mxMessage(2, "audio reached end. now paused");
    Pause();
}

// Every packet read has been decoded and every sample taken by the mixer.
bool mxAudioPlayer::drained()
{
    // Without audio streams the queues would count as empty at once, so only the clock may end
    // such a file.
    if (mNumStreams == 0)
        return false;
    for (int i = 0; i < mNumStreams; ++i)
        if (mPacketQueues[i]->GetCount() > 0 || mSampleQueues[i]->GetCount() > 0)
            return false;
    return true;
}

// ---- demuxer ----

void mxAudioPlayer::flushQueues()
{
    // Frees the data of packets that were queued but not decoded; decodePacket clears the mark on
    // those it takes. Call this only while the audio thread is parked and the client stopped, as
    // demuxSeek does.
    for (int i = 0; i < mPacketSlotCount; ++i)
        if (mPacketSlots[i].inUse) {
            av_packet_unref(mPacketSlots[i].packet);
            mPacketSlots[i].inUse = 0;
        }
    for (int i = 0; i < mNumStreams; ++i) {
        mPacketQueues[i]->Reset();
        mSampleQueues[i]->Reset();
    }
    if (mCopyQueue)
        mCopyQueue->Reset();
}

void mxAudioPlayer::demuxSeek()
{
    StopAudioUnits();
    const double t = std::max(0.0, mSeekTarget.load());
    if (mNumStreams > 0) {
        // The first audio stream and its time base set the position for the whole file.
        AVStream* st = mFormatContext->streams[mStreamIndex[0]];
        avformat_seek_file(mFormatContext, mStreamIndex[0], INT64_MIN, toStreamTime(t, st->time_base), INT64_MAX,
                           AVSEEK_FLAG_BACKWARD);
        // Drops what the decoders still hold from the old position, so that it does not sound
        // after the jump.
        for (int i = 0; i < mNumStreams; ++i)
            avcodec_flush_buffers(mCodecContexts[i]);
    }
    flushQueues();
    mAtEnd = 0;
    mDrainedSince = -1;
    // Set by HandleEnd and taken once. In that case the clock, the client and state 1 are restored
    // here; after an ordinary Seek the player goes to 7 and Seek does the rest.
    if (mResumeAfterSeek.exchange(0)) {
        if (mClient)
            mClient->SetTime(t);
        mEndHandled = 0;
        StartAudioUnits();
        SetState(1);
        return;
    }
    SetState(7);
}

void mxAudioPlayer::readPacket()
{
    AVPacket* packet = mReadPacket;
    const int r = av_read_frame(mFormatContext, packet);
    if (r < 0) {
        // Looping goes back to the in point without flushing decoders or queues, so what was read
        // before the end still plays out first. mAtEnd stays unset because more packets follow.
        if (mPlaybackBehavior == 1 && mNumStreams > 0) {
            AVStream* st = mFormatContext->streams[mStreamIndex[0]];
            avformat_seek_file(mFormatContext, mStreamIndex[0], INT64_MIN, toStreamTime(mInPoint, st->time_base),
                               INT64_MAX, 0);
            return;
        }
        mAtEnd = 1;
        mxTimer::Sleep(2);
        const double clock = mClient ? mClient->GetTime() : 0.0;
        // The end counts as reached 10 ms early: at a duration of 60 the clock has to show 59.99.
        bool end = clock >= mDuration - 0.01;
        if (!end && mDemuxState == 1 && drained()) {
            // The audio may end before the stated duration, and the clock
            // shows the end for one pull only: once the mixer has taken
            // everything for a while, the end has come.
            if (mDrainedSince < 0)
                mDrainedSince = nowMs();
            end = nowMs() - mDrainedSince >= 100;
        } else {
            // The 100 ms have to be without a break; a record back in a queue, or a pause, starts
            // the count again.
            mDrainedSince = -1;
        }
        if (end)
            HandleEnd();
        return;
    }
    const int stream = IsAudioStream(packet->stream_index);
    if (stream < 0) {
        av_packet_unref(packet);
        return;
    }
    mxEBuffer* queue = mPacketQueues[stream];
    for (;;) {
        void* slot = nullptr;
        if (queue->LockInput(&slot, 125, 1) == 0) {
            auto* record = static_cast<_audioPacketSlot*>(slot);
            // The packet's data moves into the slot without a copy. The slot is released first,
            // because the move overwrites its fields, and packet is left blank, so the unref at
            // the end of the function then has nothing to free.
            av_packet_unref(record->packet);
            av_packet_move_ref(record->packet, packet);
            record->inUse = 1;
            queue->UnlockInput(0);
            break;
        }
        int s;
        {
            mxLock hold(mDemuxLock);
            s = mDemuxState;
        }
        // With the queue full, the state is read again after each failed try. A request to park,
        // seek or exit therefore gets through, at the price of the packet in hand.
        if (s != 1)
            break; // dropped
    }
    av_packet_unref(packet);
}

void mxAudioPlayer::DeMuxer()
{
    mReadPacket = av_packet_alloc();
    int s = 7;
    while (s != 99) {
        if (s == 4) {
            demuxSeek();
        } else if (s == 1 || s == 7) {
            // The next packet may belong to any stream, so every queue needs room before one is
            // read.
            bool room = true;
            for (int i = 0; room && i < mNumStreams; ++i)
                room = mPacketQueues[i]->HasRoom();
            if (!room) {
                mxTimer::Sleep(1);
            } else {
                // While paused, reading ahead is slowed to about one packet a millisecond.
                if (s == 7)
                    mxTimer::Sleep(1);
                readPacket();
            }
            // An out point before the end of the file ends playback there.
            if (s == 1 && mPlaybackBehavior != 1 && mDuration < mFileDuration - 0.01 && mClient &&
                mClient->GetTime() >= mDuration - 0.01)
                HandleEnd();
        } else {
            mxTimer::Sleep(1);
        }
        // The lock is held only for the end of the pass. A request is answered here, between
        // passes, so 6 means that this thread is not reading the file.
        mxLock hold(mDemuxLock);
        if (mDemuxState == 5)
            mDemuxState = 6;
        s = mDemuxState;
    }
}

// ---- audio ----

bool mxAudioPlayer::makeResampler(int stream)
{
    AVCodecContext* ctx = mCodecContexts[stream];
    // swr_free also clears the pointer, so if the setup below fails the stream has no resampler
    // and decodePacket tries again at the next frame.
    swr_free(&mResamplers[stream]);
    AVChannelLayout layout{};
    // The resampler needs a definite layout; when the decoder names none, the usual one for the
    // channel count is used.
    if (ctx->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || ctx->ch_layout.nb_channels <= 0)
        av_channel_layout_default(&layout, mChannels[stream]);
    else
        av_channel_layout_copy(&layout, &ctx->ch_layout);
    SwrContext* swr = nullptr;
    // Speed is changed by resampling: at rate 2 the output rate is 24000, so 1024 frames at 48000
    // Hz become about 512, which the mixer plays in half the time. The pitch changes with it. A
    // rate of zero would divide by zero; SetPlayRate refuses it.
    const int outRate = int(mOutputRate / mPreviousRate[stream]);
    int r = swr_alloc_set_opts2(&swr, &layout, AV_SAMPLE_FMT_S32, outRate, &layout, ctx->sample_fmt,
                                ctx->sample_rate > 0 ? ctx->sample_rate : mOutputRate, 0, nullptr);
    av_channel_layout_uninit(&layout);
    if (r < 0 || !swr || swr_init(swr) < 0) {
        swr_free(&swr);
        return false;
    }
    mResamplers[stream] = swr;
    return true;
}

void mxAudioPlayer::decodePacket(int i)
{
    void* ptr = nullptr;
    // The place for the result is taken before the packet, so with a full sample queue the packet
    // stays queued for a later pass instead of being lost.
    if (mSampleQueues[i]->LockInput(&ptr, 4, 1) != 0)
        return;
    auto* record = static_cast<sample_header*>(ptr);
    sample_header* copy = nullptr;
    // If no copy slot comes free, copy stays null and the packet is decoded for the first queue
    // alone.
    if (mMono && mCopyQueue->LockInput(&ptr, 449, 1) == 0)
        copy = static_cast<sample_header*>(ptr);
    void* slotPtr = nullptr;
    if (mPacketQueues[i]->Get(&slotPtr, 5) != 0) {
        mSampleQueues[i]->UnlockInput(1);
        if (copy)
            mCopyQueue->UnlockInput(1);
        return;
    }
    auto* slot = static_cast<_audioPacketSlot*>(slotPtr);
    slot->inUse = 0;
    AVCodecContext* ctx = mCodecContexts[i];
    const int channels = mChannels[i];
    const double rate = mPlayRate;
    int written = 0;
    bool decoded = false;
    bool failed = false;
    bool timed = false;
    if (avcodec_send_packet(ctx, slot->packet) < 0)
        failed = true;
    // The decoder keeps its own reference to the data it needs, so the slot is released whether or
    // not the packet was accepted.
    av_packet_unref(slot->packet);
    // One packet may give several frames; all are appended to one record, with written as the byte
    // offset of the next. Taking them all also leaves the decoder ready for the next packet.
    while (!failed && avcodec_receive_frame(ctx, mFrame) == 0) {
        const int inRate = mFrame->sample_rate > 0 ? mFrame->sample_rate : (ctx->sample_rate > 0 ? ctx->sample_rate : 48000);
        // The rate was read once at the top, so a change during this packet waits for the next.
        // Each stream remembers its own last rate and rebuilds its own resampler.
        if (!mResamplers[i] || rate != mPreviousRate[i]) {
            mPreviousRate[i] = rate;
            if (!makeResampler(i)) {
                av_frame_unref(mFrame);
                failed = true;
                break;
            }
        }
        // Room for the converted frames with a quarter to spare, plus those the resampler still
        // holds. For 1024 frames at 44100 Hz and rate 1, about 1115 are needed and 1393 + 32 =
        // 1425 are allowed before that delay; in stereo this is 11400 bytes.
        const int room = int(double(mOutputRate) / rate * mFrame->nb_samples / inRate * 1.25) + 32 +
                         int(swr_get_delay(mResamplers[i], mOutputRate));
        if (!growRecord(record, written + room * channels * 4)) {
            av_frame_unref(mFrame);
            failed = true;
            break;
        }
        uint8_t* dst = reinterpret_cast<uint8_t*>(record->data) + written;
        const int n = swr_convert(mResamplers[i], &dst, room, const_cast<const uint8_t**>(mFrame->extended_data),
                                  mFrame->nb_samples);
        const int bytes = n > 0 ? n * channels * 4 : 0;
        int64_t ts = mFrame->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE)
            ts = mFrame->pts;
        // The packet's time is that of its first frame.
        if (!timed) {
            // A timestamp of 96000 in a base of 1/48000 is 2.0 s; a frame without one counts as 0.
            const double t = ts == AV_NOPTS_VALUE ? 0.0 : double(ts) * mTimeBases[i];
            record->time = t;
            if (copy)
                copy->time = t;
            timed = true;
        }
        if (copy && growRecord(copy, record->capacity))
            std::memcpy(reinterpret_cast<uint8_t*>(copy->data) + written, dst, size_t(bytes));
        written += bytes;
        record->len = written;
        if (copy)
            copy->len = written;
        decoded = true;
        av_frame_unref(mFrame);
    }
    // A decoder may take a packet and give no frame yet. Then, as after a failure, the slots are
    // given back without a record for the mixer.
    if (failed || !decoded || written == 0) {
        mSampleQueues[i]->UnlockInput(1);
        if (copy)
            mCopyQueue->UnlockInput(1);
        return;
    }
    mSampleQueues[i]->UnlockInput(0);
    if (copy)
        mCopyQueue->UnlockInput(copy->len == written ? 0 : 1);
}

void mxAudioPlayer::ProcessAudio()
{
    mFrame = av_frame_alloc();
    int s = 7;
    while (s != 99) {
        if (s == 4) {
            // demuxSeek is flushing the decoders and queues now, so this thread must not touch
            // them until the state changes.
            std::this_thread::yield(); // the demuxer seeks
        } else if ((s == 1 || s == 7) && mNumStreams > 0) {
            // Decoding goes on in state 7 as well, so samples are ready when Play starts the
            // client.
            for (int i = 0; i < mNumStreams; ++i)
                decodePacket(i);
        } else {
            mxTimer::Sleep(1);
        }
        mxLock hold(mAudioLock);
        // Answered only after decodePacket has returned, so once the state is 6 no decoder,
        // resampler or queue is in use here.
        if (mAudioState == 5)
            mAudioState = 6;
        s = mAudioState;
    }
}
