/*
 * Mixes the streams of many clients into a delay line of doubles and converts its front to the
 * device's sample format. A client is a thin handle that forwards to its output, which keeps the
 * client's state in arrays indexed by slot. On each pull OutputHandlerSub takes packets from the
 * queues, mixStream adds them mDelayFrames behind the front, and a converter records, writes out
 * and shifts the line. mClientLock guards slots and mixing, mRecordLock the recording; where both
 * are held, mClientLock is taken first.
 */
#include "mxAudioOut.h"

#include "mxEBuffer.h"
#include "mxMessage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {
// The two weights add up to 1, so a level closes in on a steady power without passing it.
constexpr double AttackKeep = 0.699409375;
constexpr double AttackTake = 0.300590625;
// Release applies once per frame, StoppedDecay once per pull.
constexpr double Release = 0.999838965;
constexpr double StoppedDecay = 0.82;
constexpr double SampleScale = 1.0 / 2147483648.0;

double toDecibels(double level)
{
    // The offset keeps the logarithm finite and sets the floor: a level of 0 gives -100.
    return 20.0 * std::log10(level + 0.00001);
}

double limit(double x)
{
    return x < -1.0 ? -1.0 : (x > 0.99 ? 0.99 : x);
}

template <typename T> T saturate(double v)
{
    // The comparison is made in double, before the cast, because converting an out-of-range double
    // to an integer is undefined. For 16 bits, 0.8 at a volume of 2 gives 52427.2 and comes out as
    // 32767.
    constexpr double lo = double(std::numeric_limits<T>::min());
    constexpr double hi = double(std::numeric_limits<T>::max());
    return T(v < lo ? lo : (v > hi ? hi : v));
}
} // namespace

// ---- mxAudioClient ----

mxAudioClient::mxAudioClient(mxAudioOut* output) : mOutput(output) {}

mxAudioClient::~mxAudioClient()
{
    // The link is empty once the output has let this client go, and then there is nothing to undo.
    if (mxAudioOut* output = mOutput.load()) {
        output->StopClient(this);
        output->DestroyClient(this);
    }
}

void mxAudioClient::SetStream(int index, mxEBuffer* queue, int channels)
{
    if (mxAudioOut* output = mOutput.load())
        output->SetStream(this, index, queue, channels);
}

void mxAudioClient::Start()
{
    if (mxAudioOut* output = mOutput.load())
        output->StartClient(this);
}

void mxAudioClient::Stop()
{
    if (mxAudioOut* output = mOutput.load())
        output->StopClient(this);
}

double mxAudioClient::GetTime()
{
    mxAudioOut* output = mOutput.load();
    // A client without an output reads 0, and the setters do nothing for it.
    return output ? output->GetTime(this) : 0.0;
}

void mxAudioClient::SetTime(double t)
{
    if (mxAudioOut* output = mOutput.load())
        output->SetTime(this, t);
}

void mxAudioClient::SetRate(double rate)
{
    if (mxAudioOut* output = mOutput.load())
        output->SetRate(this, rate);
}

void mxAudioClient::SetLevel(float level)
{
    if (mxAudioOut* output = mOutput.load())
        output->SetLevel(this, level);
}

void mxAudioClient::GetLevels(double* levels)
{
    if (mxAudioOut* output = mOutput.load())
        output->GetLevels(this, levels);
}

// ---- mxAudioOut ----

mxAudioOut::mxAudioOut()
    : mClientLock(new mxCriticalSection), mTimer(new mxTimer), mRecordLock(new mxCriticalSection),
      mLeftover(MaxSlots * MaxStreams)
{
    // The timer has to exist before the loop, since InitClient reads it for each slot.
    mTimer->Start();
    for (int i = 0; i < MaxSlots; ++i) {
        mSecondsPerFrame[i] = 1.0 / 48000.0;
        mRate[i] = 1.0;
        mGain[i] = 1.0;
        InitClient(nullptr, i, 0.0);
        mCallbackTime[i] = 0;
        mCallbackWallTime[i] = 0;
    }
    // Counted in frames, this is two seconds at the initial rate; recordFrames lowers it if the
    // buffer holds less.
    mRecordCapacity = 2 * mSampleRate;
    mRecordBuffer.assign(size_t(48000) * 64 / sizeof(int16_t), 0); // 96000 frames of up to 16 channels
    std::strcpy(mDeviceUID, "default");
}

double mxAudioOut::OutputClock() { return double(mTimer->GetAppTime()) * 0.001; }

// The client clocks use the timer's absolute readings, which a restart leaves alone.
void mxAudioOut::RestartClock() { mTimer->Start(); }

mxAudioOut::~mxAudioOut()
{
    // Entered by hand rather than through mxLock: the lock is deleted below, and a scoped hold
    // would release it only after that.
    mClientLock->Enter();
    for (auto*& client : mClients) {
        if (client) {
            // The link is cleared last: a client that reads it empty may be
            // deleted at once, and nothing here touches it after that.
            client->mSlot = -1;
            client->mOutput = nullptr;
            client = nullptr;
        }
    }
    mNumClients = 0;
    mClientLock->Leave();
    delete mClientLock;
    delete mTimer;
    delete mRecordLock;
}

int mxAudioOut::NumClients() const
{
    mxLock hold(mClientLock);
    return mNumClients;
}

int mxAudioOut::OutputBytes(int frames, int padChannels) const
{
    // The sizes must match what the converters write; the float format takes no padding. For 512
    // frames, 2 channels and 2 pad channels, format 0 needs 8192 bytes, formats 1 and 2 need 4096
    // each.
    switch (mFormat) {
    case 1: return frames * mChannels * 4;
    case 2: return frames * (mChannels + padChannels) * 2;
    default: return frames * (mChannels + padChannels) * 4;
    }
}

void mxAudioOut::SetFormat(int format)
{
    mxLock hold(mClientLock);
    mFormat = format;
}

int mxAudioOut::Format() const
{
    mxLock hold(mClientLock);
    return mFormat;
}

void mxAudioOut::allocateDelayLine()
{
    mDelayFrames = int(double(mSampleRate) * mDelayMs / 1000.0 + 0.5);
    mDelayLineFrames = int(1.5 * double(mSampleRate + mDelayFrames));
    mDelayBuffer.assign(size_t(mDelayLineFrames) * mChannels, 0.0);
    // The assignment may move the storage, so the write pointer is derived again each time.
    mDelayWrite = mDelayBuffer.data() + size_t(mDelayFrames) * mChannels;
}

int mxAudioOut::Create(const char* uid, int sampleRate, int channels)
{
    std::strncpy(mDeviceUID, uid ? uid : "default", sizeof(mDeviceUID) - 1);
    // strncpy adds no terminator when the name fills the space.
    mDeviceUID[sizeof(mDeviceUID) - 1] = 0;
    mSampleRate = sampleRate > 0 ? sampleRate : 48000;
    // At most 16 channels are kept, which is also the number of levels GetLevels reports.
    mChannels = channels > 0 ? (channels > 16 ? 16 : channels) : 2;
    mxLock hold(mClientLock);
    allocateDelayLine();
    return 0;
}

void mxAudioOut::SetDeviceUID(const char* uid)
{
    const char* wanted = uid ? uid : "default";
    // Before the output has first been started, the name is only noted.
    if (mState == 0) {
        std::strncpy(mDeviceUID, wanted, sizeof(mDeviceUID) - 1);
        return;
    }
    // Naming the current device again must not interrupt the sound.
    if (std::strcmp(wanted, mDeviceUID) == 0)
        return;
    // The old device is taken down while its name still stands; the new name has to be in place
    // before CreateDevice.
    PauseOutput();
    DestroyDevice();
    std::strncpy(mDeviceUID, wanted, sizeof(mDeviceUID) - 1);
    CreateDevice();
    StartOutput();
}

void mxAudioOut::SetDelay(double ms)
{
    mxLock hold(mClientLock);
    mDelayMs = ms < 0 ? 0 : ms;
    allocateDelayLine();
}

void mxAudioOut::StartOutput()
{
    mxLock hold(mClientLock);
    mState = 1;
}

void mxAudioOut::PauseOutput()
{
    mxLock hold(mClientLock);
    mState = 2;
}

void mxAudioOut::StopOutput()
{
    mxLock hold(mClientLock);
    mState = 2;
    // Detached clients give up their slots too: their owners may delete
    // them and their queues at any time afterwards.
    for (int i = 0; i < MaxSlots; ++i) {
        if (mxAudioClient* client = mClients[i]) {
            // The slot drops its queues before the client's link is cleared, so the mixer no
            // longer refers to them when the owner deletes them.
            InitClient(nullptr, i, 0.0);
            // Cleared last, as in the destructor.
            client->mSlot = -1;
            client->mOutput = nullptr;
        }
    }
    mNumClients = 0;
}

void mxAudioOut::DestroyDevice() {}
void mxAudioOut::CreateDevice() {}

int mxAudioOut::clientSlot(mxAudioClient* client) const
{
    if (!client)
        return -1;
    // The slot number counts only if that slot still holds this very client, so a detached client
    // or one of another output gets -1. The callers hold mClientLock, so the answer stays true
    // while they use it.
    const int slot = client->mSlot.load();
    if (slot < 0 || slot >= MaxSlots || mClients[slot] != client)
        return -1;
    return slot;
}

mxAudioClient* mxAudioOut::CreateClient(int, double duration)
{
    mxLock hold(mClientLock);
    auto* client = new mxAudioClient(this);
    // The caller gets an object in either case and has to delete it. One refused here has slot -1,
    // so clientSlot rejects it and its calls have no effect. The limit leaves one slot unused.
    if (mNumClients >= MaxSlots - 1) {
        mxMessage(2, "Fatal error - too many audio clients");
        client->mSlot = -1;
        return client;
    }
    for (int i = 0; i < MaxSlots; ++i) {
        if (!mClients[i]) {
            InitClient(client, i, duration);
            client->mSlot = i;
            ++mNumClients;
            break;
        }
    }
    return client;
}

void mxAudioOut::InitClient(mxAudioClient* client, int slot, double duration)
{
    // Serves both to fill a slot and, with a null client, to empty it. The count in mNumClients is
    // left to the callers, who also hold the lock.
    mClients[slot] = client;
    mNumStreams[slot] = 0;
    mClientTime[slot] = 0;
    mGain[slot] = 1.0;
    mPlaying[slot] = 0;
    mDuration[slot] = duration;
    mSecondsPerFrame[slot] = 1.0 / 48000.0;
    mRate[slot] = 1.0;
    mCallbackWallTime[slot] = mTimer->GetTimeFloat();
    mCallbackTime[slot] = 0;
    for (int s = 0; s < MaxStreams; ++s) {
        // The run of empty reads is reported before the queue it belongs to is forgotten.
        endEmptyReads(slot, s, "until the stream closed");
        mStreams[slot][s] = nullptr;
        mStreamChannels[slot][s] = 0;
        mLeftoverPos[slot][s] = 0;
        mLeftoverCount[slot][s] = 0;
    }
    for (double& level : mLevels[slot])
        level = 0;
}

void mxAudioOut::SetStream(mxAudioClient* client, int index, mxEBuffer* queue, int channels)
{
    mxLock hold(mClientLock);
    int slot = clientSlot(client);
    if (slot < 0 || index < 0 || index >= MaxStreams)
        return;
    endEmptyReads(slot, index, "until the stream was replaced");
    mStreams[slot][index] = queue;
    mStreamChannels[slot][index] = channels > 0 ? channels : 1;
    // Samples held over from the old queue are dropped, since they may have another channel count.
    mLeftoverPos[slot][index] = 0;
    mLeftoverCount[slot][index] = 0;
    auto& store = mLeftover[size_t(slot) * MaxStreams + index];
    // Storage is set up here so that a pull seldom has to allocate; it stays with the slot for
    // later clients.
    if (store.size() < size_t(LeftoverSamples))
        store.assign(LeftoverSamples, 0);
    if (mNumStreams[slot] < MaxStreams)
        ++mNumStreams[slot];
}

void mxAudioOut::StartClient(mxAudioClient* client)
{
    mxLock hold(mClientLock);
    int slot = clientSlot(client);
    if (slot >= 0)
        mPlaying[slot] = 1;
}

void mxAudioOut::StopClient(mxAudioClient* client)
{
    mxLock hold(mClientLock);
    int slot = clientSlot(client);
    // The queues and held-over samples stay, so a later start goes on where the sound broke off.
    if (slot >= 0)
        mPlaying[slot] = 0;
}

void mxAudioOut::endEmptyReads(int slot, int stream, const char* how)
{
    // One empty pull was said with its line alone.
    if (const int64_t reads = std::exchange(mEmptyReads[slot][stream], 0); reads > 1)
        mxMessage(2, "no audio data in %lld pulls %s", static_cast<long long>(reads), how);
}

void mxAudioOut::DestroyClient(mxAudioClient* client)
{
    mxLock hold(mClientLock);
    int slot = clientSlot(client);
    if (slot < 0)
        return;
    // Only the slot is given up; the object stays with its owner. mOutput is cleared after the
    // last use of the client, as the owner may delete it from then on.
    InitClient(nullptr, slot, 0.0);
    --mNumClients;
    client->mSlot = -1;
    client->mOutput = nullptr;
}

double mxAudioOut::GetTime(mxAudioClient* client)
{
    mxLock hold(mClientLock);
    int slot = clientSlot(client);
    if (slot < 0)
        return 0.0;
    // Between pulls the time runs on with the wall clock: 5 ms after a pull that began at 2.0 the
    // answer is 2.005. A result at or past the duration falls back to the time of the pull.
    double t = mCallbackTime[slot] + (mTimer->GetTimeFloat() - mCallbackWallTime[slot]);
    return t >= mDuration[slot] ? mCallbackTime[slot] : t;
}

void mxAudioOut::SetTime(mxAudioClient* client, double t)
{
    mxLock hold(mClientLock);
    int slot = clientSlot(client);
    if (slot < 0)
        return;
    mClientTime[slot] = t;
    // The pull's reference pair is set too, so GetTime follows at once. For a client with streams,
    // the next packet of stream 0 puts its own time in place of this one.
    mCallbackTime[slot] = t;
    mCallbackWallTime[slot] = mTimer->GetTimeFloat();
}

void mxAudioOut::SetLevel(mxAudioClient* client, float level)
{
    mxLock hold(mClientLock);
    int slot = clientSlot(client);
    if (slot >= 0)
        mGain[slot] = level;
}

void mxAudioOut::SetRate(mxAudioClient* client, double rate)
{
    mxLock hold(mClientLock);
    int slot = clientSlot(client);
    // The rate affects only the clock of a playing client without streams; otherwise the packets
    // set the pace.
    if (slot >= 0)
        mRate[slot] = rate;
}

void mxAudioOut::GetLevels(mxAudioClient* client, double* levels)
{
    if (!levels)
        return;
    mxLock hold(mClientLock);
    int slot = clientSlot(client);
    // The array must have room for 16 values, however many channels are in use.
    for (int c = 0; c < 16; ++c)
        levels[c] = slot < 0 ? 0.0 : toDecibels(mLevels[slot][c]);
}

void mxAudioOut::GetLevels(double* levels)
{
    if (!levels)
        return;
    double sums[16] = {};
    mxLock hold(mClientLock);
    for (int slot = 0; slot < MaxSlots; ++slot)
        if (mClients[slot])
            for (int c = 0; c < 16; ++c)
                sums[c] += mLevels[slot][c];
    // Levels are added as powers and converted last, because decibels do not add. Two clients at
    // 0.1 give 0.2, about -14.
    for (int c = 0; c < 16; ++c)
        levels[c] = toDecibels(sums[c]);
}

void mxAudioOut::SetMasterVolume(float volume)
{
    // The pulls read it under the same lock.
    mxLock hold(mClientLock);
    mMasterVolume = volume;
}

void mxAudioOut::StartRecording()
{
    mxLock hold(mRecordLock);
    mRecording = 1;
}

void mxAudioOut::StopRecording()
{
    mxLock hold(mRecordLock);
    mRecording = 0;
}

void mxAudioOut::GetSamples(void* dst, int* frames, int dstBytes)
{
    mxLock hold(mRecordLock);
    int held = mRecordFrames * mChannels * 2;
    int copy = held;
    if (dstBytes < held) {
        mxMessage(2, "Gotcha %d vs %d", held, dstBytes);
        // With 1000 stereo frames held (4000 bytes) and room for 1000 bytes, 250 frames are handed
        // over. The count is reset below, so the rest is dropped.
        copy = dstBytes < 0 ? 0 : dstBytes;
    }
    if (dst && copy > 0)
        std::memcpy(dst, mRecordBuffer.data(), size_t(copy));
    if (frames)
        *frames = mChannels ? copy / 2 / mChannels : 0;
    mRecordFrames = 0;
}

int mxAudioOut::GetPacket(int slot, int stream, sample_header** out, int timeoutMs)
{
    if (slot < 0 || slot >= MaxSlots || stream < 0 || stream >= MaxStreams || !mStreams[slot][stream])
        return -1;
    void* block = nullptr;
    int r = mStreams[slot][stream]->Get(&block, timeoutMs);
    if (r == 0 && out)
        *out = static_cast<sample_header*>(block);
    return r;
}

int mxAudioOut::OutputHandler(void* buffer, int frames, int padChannels)
{
    // The padding is clamped here, so OutputBytes and the converters work with the same count.
    OutputHandlerSub(buffer, frames, std::clamp(padChannels, 0, 16));
    return 0;
}

void mxAudioOut::mixStream(int slot, int stream, const int32_t* samples, int frames, int outChannel, int levelBase,
                           int mixOffset)
{
    const int h = mStreamChannels[slot][stream];
    const int C = mChannels;
    const double gain = mGain[slot] * SampleScale;
    // Samples are added to what other streams left at this place, which works only because
    // advanceDelayLine leaves zeros there.
    double* mix = mDelayWrite + size_t(mixOffset) * C;
    for (int f = 0; f < frames; ++f) {
        for (int k = 0; k < h; ++k) {
            double v = double(samples[size_t(f) * h + k]) * gain;
            // Channels beyond the output's wrap round: in stereo, channels 0, 2 and 4 of a
            // six-channel stream starting at 0 all add to the left.
            mix[size_t(f) * C + (outChannel + k) % C] += v;
            // Levels follow the client's own channel numbers, not the output's, and stop at 16.
            // They are taken after the gain: 0.5 has power 0.25 and lifts a level of 0 to about
            // 0.075.
            int li = levelBase + k;
            if (li < 16) {
                double p = v * v;
                double& L = mLevels[slot][li];
                L = L < p ? AttackKeep * L + AttackTake * p : Release * L;
            }
        }
    }
}

void mxAudioOut::silenceLevels(int slot, int levelBase, int channels, int frames)
{
    // One power stands for a release step per frame; 512 frames leave about 92 percent of the
    // level.
    double factor = std::pow(Release, frames);
    for (int k = 0; k < channels && levelBase + k < 16; ++k)
        mLevels[slot][levelBase + k] *= factor;
}

void mxAudioOut::OutputHandlerSub(void* buffer, int F, int padChannels)
{
    mxLock hold(mClientLock);
    if (!buffer || F <= 0)
        return;
    // advanceDelayLine reaches 2 * F + mDelayFrames frames into the line, so a longer pull would
    // run past its end. Without delay, a line of 72000 frames allows at most 36000 here.
    if (mState == 0 || mDelayBuffer.empty() || F > MaxPullFrames || 2 * F + mDelayFrames > mDelayLineFrames) {
        if (mState != 0 && F > 0 && mLongPulls++ == 0)
            mxMessage(2, "audio pull of %d frames is too long", F);
        std::memset(buffer, 0, size_t(OutputBytes(F, padChannels)));
        return;
    }
    if (const int64_t longPulls = std::exchange(mLongPulls, 0); longPulls > 1)
        mxMessage(2, "audio pulls of a usable length again after %lld too long", static_cast<long long>(longPulls));
    // The start time of this pull is stored before mixing moves the clocks on, and all clients
    // share one wall reading. GetTime counts from this pair.
    const double now = mTimer->GetTimeFloat();
    for (int slot = 0; slot < MaxSlots; ++slot) {
        if (mClients[slot]) {
            mCallbackTime[slot] = mClientTime[slot];
            mCallbackWallTime[slot] = now;
        }
    }
    const int C = mChannels;
    int visited = 0;
    // The count ends the search once all live clients have been seen, without a walk through the
    // empty slots behind them.
    for (int slot = 0; slot < MaxSlots && visited < mNumClients; ++slot) {
        if (!mClients[slot])
            continue;
        ++visited;
        if (!mPlaying[slot] || mNumStreams[slot] == 0) {
            for (double& level : mLevels[slot])
                level *= StoppedDecay;
            // A playing client without streams still has a running clock: 480 frames at 48000 Hz
            // and rate 2 add 0.02 seconds. It starts again from 0 at the duration.
            if (mPlaying[slot]) {
                mClientTime[slot] += mSecondsPerFrame[slot] * F * mRate[slot];
                if (mClientTime[slot] >= mDuration[slot])
                    mClientTime[slot] = 0;
            }
            continue;
        }
        int channelBase = 0;
        for (int s = 0; s < mNumStreams[slot]; ++s) {
            const int h = mStreamChannels[slot][s];
            // Streams lie side by side over the channels: two mono streams go left and right in
            // stereo, and a third wraps to the left.
            const int outChannel = channelBase % C;
            auto& store = mLeftover[size_t(slot) * MaxStreams + s];
            int n = F;
            int offset = 0;
            // What the last packet had too much of comes first, or the sound would play out of
            // order.
            if (mLeftoverCount[slot][s] > 0) {
                int m = std::min(n, int(mLeftoverCount[slot][s]));
                mixStream(slot, s, store.data() + size_t(mLeftoverPos[slot][s]) * h, m, outChannel, channelBase,
                          offset);
                mLeftoverPos[slot][s] += m;
                mLeftoverCount[slot][s] -= m;
                n -= m;
                offset += m;
                // Stream 0 alone moves the client's clock; otherwise it would run once per stream.
                if (s == 0)
                    mClientTime[slot] += m * mSecondsPerFrame[slot];
            }
            while (n > 0) {
                void* block = nullptr;
                mxEBuffer* queue = mStreams[slot][s];
                if (!queue || queue->Get(&block, 1) != 0 || !block) {
                    if (mEmptyReads[slot][s]++ == 0)
                        mxMessage(2, "no audio data");
                    // Nothing is written for the missing frames, as the line already holds zeros
                    // there; only the meters need to fall.
                    silenceLevels(slot, channelBase, h, n);
                    if (s == 0) {
                        mClientTime[slot] += F * mSecondsPerFrame[slot];
                        // A dry queue close to the end counts as the end: with a duration of 10, a
                        // clock of 9.9 or more goes back to 0.
                        if (mClientTime[slot] >= mDuration[slot] - 0.1)
                            mClientTime[slot] = 0;
                    }
                    break;
                }
                if (const int64_t reads = std::exchange(mEmptyReads[slot][s], 0); reads > 1)
                    mxMessage(2, "audio data again after %lld pulls without", static_cast<long long>(reads));
                auto* packet = static_cast<sample_header*>(block);
                // The packet's own time replaces the summed one, so rounding does not build up
                // over many packets.
                if (s == 0)
                    mClientTime[slot] = packet->time;
                // The length is in bytes: 4096 bytes are 1024 samples, or 512 stereo frames. A
                // packet without data counts as 0 frames, and the loop asks for the next.
                int samples = packet->len > 0 && packet->data ? packet->len / 4 : 0;
                int frames = samples / h;
                if (frames >= n) {
                    mixStream(slot, s, packet->data, n, outChannel, channelBase, offset);
                    // The surplus waits in the store for the next pull. If 480 frames are needed
                    // and a stereo packet has 512, 64 samples stay behind, which is 32 frames.
                    int rest = samples - n * h;
                    if (size_t(rest) > store.size()) {
                        mxMessage(2, "audio packet of %d samples exceeds the hold-over; storage grown", samples);
                        store.resize(size_t(rest));
                    }
                    if (rest > 0)
                        std::memcpy(store.data(), packet->data + size_t(n) * h, size_t(rest) * 4);
                    mLeftoverPos[slot][s] = 0;
                    mLeftoverCount[slot][s] = rest / h;
                    if (s == 0)
                        mClientTime[slot] += n * mSecondsPerFrame[slot];
                    n = 0;
                } else {
                    // A short packet is used up and the loop goes on: 128 of 480 frames leave 352
                    // to fill, starting at offset 128.
                    mixStream(slot, s, packet->data, frames, outChannel, channelBase, offset);
                    n -= frames;
                    offset += frames;
                    if (s == 0)
                        mClientTime[slot] += frames * mSecondsPerFrame[slot];
                }
            }
            channelBase += h;
        }
    }
    // The conversion runs even when no client played, so that audio still in the delay line comes
    // out.
    switch (mFormat) {
    case 0: ConvertOutDelay(static_cast<int32_t*>(buffer), F, padChannels); break;
    case 1: ConvertOutDelayFloat(static_cast<float*>(buffer), F); break;
    case 2: ConvertOutDelayS16(static_cast<int16_t*>(buffer), F, padChannels); break;
    default: break;
    }
}

// Runs under mRecordLock and before the converter clears the front of the line. It takes the
// frames now leaving the line, so the recording has the delay but not the master volume.
void mxAudioOut::recordFrames(int F)
{
    if (!mRecording)
        return;
    const int C = mChannels;
    int capacity = std::min<int>(mRecordCapacity, int(mRecordBuffer.size() / size_t(C)));
    if (F > capacity)
        F = capacity;
    int free = capacity - mRecordFrames;
    if (free < F) {
        // The oldest frames make room, so the buffer keeps the latest stretch of sound. With a
        // capacity of 96000, 95800 held and 512 coming, 312 are dropped and the buffer is full
        // again.
        int drop = F - free;
        std::memmove(mRecordBuffer.data(), mRecordBuffer.data() + size_t(drop) * C,
                     size_t(mRecordFrames - drop) * C * sizeof(int16_t));
        mRecordFrames -= drop;
    }
    int16_t* dst = mRecordBuffer.data() + size_t(mRecordFrames) * C;
    const double* src = mDelayBuffer.data();
    for (int i = 0; i < F * C; ++i)
        dst[i] = int16_t(limit(src[i]) * 32767.0);
    mRecordFrames += F;
}

void mxAudioOut::advanceDelayLine(int F)
{
    const int C = mChannels;
    double* line = mDelayBuffer.data();
    // The line moves F frames to the front, and memmove is needed because the ranges overlap. With
    // a delay of 4800 and F = 512, the frames just mixed at 4800 to 5311 move to 4288 to 4799, and
    // the next pull mixes from 4800 onto zeros.
    std::memmove(line, line + size_t(F) * C, size_t(F + mDelayFrames) * C * sizeof(double));
    std::fill(line + size_t(F + mDelayFrames) * C, line + size_t(2 * F + mDelayFrames) * C, 0.0);
}

void mxAudioOut::ConvertOutDelay(int32_t* out, int F, int padChannels)
{
    mxLock hold(mRecordLock);
    // Recording must come first, since the loop zeroes each sample it has read; the line may move
    // only after both.
    recordFrames(F);
    const int C = mChannels;
    double* line = mDelayBuffer.data();
    for (int f = 0; f < F; ++f) {
        for (int c = 0; c < C; ++c) {
            double& x = line[size_t(f) * C + c];
            *out++ = saturate<int32_t>(mMasterVolume * limit(x) * 2147483647.0);
            x = 0;
        }
        // Pad channels follow the real ones within each frame, so the device's wider frame stays
        // aligned.
        for (int p = 0; p < padChannels; ++p)
            *out++ = 0;
    }
    advanceDelayLine(F);
}

void mxAudioOut::ConvertOutDelayS16(int16_t* out, int F, int padChannels)
{
    mxLock hold(mRecordLock);
    recordFrames(F);
    const int C = mChannels;
    double* line = mDelayBuffer.data();
    // The limit comes before the volume and saturation after it. At volume 1, 0.5 becomes 16383.5
    // and is cut to 16383.
    for (int f = 0; f < F; ++f) {
        for (int c = 0; c < C; ++c) {
            double& x = line[size_t(f) * C + c];
            *out++ = saturate<int16_t>(mMasterVolume * limit(x) * 32767.0);
            x = 0;
        }
        for (int p = 0; p < padChannels; ++p)
            *out++ = 0;
    }
    advanceDelayLine(F);
}

void mxAudioOut::ConvertOutDelayFloat(float* out, int F)
{
    mxLock hold(mRecordLock);
    recordFrames(F);
    const int C = mChannels;
    double* line = mDelayBuffer.data();
    for (int f = 0; f < F; ++f) {
        for (int c = 0; c < C; ++c) {
            double& x = line[size_t(f) * C + c];
            // This format is planar: all frames of one channel, then the next. With F = 512, frame
            // 3 of channel 1 is at 515. Samples are not limited here, so values beyond 1 pass
            // through.
            out[size_t(c) * F + f] = float(mMasterVolume * x);
            x = 0;
        }
    }
    advanceDelayLine(F);
}

void mxAudioOut::ConvertOut(int* out, double* mix, int F, int padChannels)
{
    if (!out || !mix)
        return;
    // Works on the caller's own mix, with no delay or recording. The mix is interleaved by
    // mChannels and left zeroed, ready to be added to again.
    const int C = mChannels;
    for (int f = 0; f < F; ++f) {
        for (int c = 0; c < C; ++c) {
            double& x = mix[size_t(f) * C + c];
            *out++ = saturate<int32_t>(mMasterVolume * limit(x) * 2147483647.0);
            x = 0;
        }
        for (int p = 0; p < padChannels; ++p)
            *out++ = 0;
    }
}
