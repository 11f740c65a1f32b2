#include "mxAudioMT.h"

#include "mxAudioBuffer.h"
#include "mxCriticalSection.h"
#include "mxEvent.h"
#include "mxFile.h"
#include "mxMessage.h"
#include "mxRingBuffer.h"
#include "mxThread.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
void put32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (v >> (8 * i)) & 0xFF;
}
int16_t saturate(int v) { return int16_t(std::clamp(v, -32768, 32767)); }
}

mxAudioMT::mxAudioMT() = default;

mxAudioMT::~mxAudioMT()
{
    Cleanup();
}

int mxAudioMT::Create(int rate, int channelCount, int bytes, int interleave, int outOnly)
{
    sampleRate = rate;
    channels = channelCount;
    stereo = channels == 2;
    bytesPerSample = bytes;
    interleaved = interleave;
    outputOnly = outOnly;
    lock = new mxCriticalSection;
    outputReady = new mxEvent;
    outputReady->Create("OutputReady");
    outputDone = new mxEvent;
    outputDone->Create("OutputDone");
    outputRing = new mxRingBuffer;
    outputRing->Allocate(8, framesPerBuffer * 4);
    if (!outputOnly) {
        inputRing = new mxRingBuffer;
        inputRecordBytes = framesPerBuffer * 2;
        inputRing->Allocate(512, inputRecordBytes);
        inputReady = new mxEvent;
        inputReady->Create("InputReady");
        inputDone = new mxEvent;
        inputDone->Create("InputDone");
        CreateInputDevice();
        inputThread = new mxThread;
        inputThread->Create(75, this, &mxAudioMT::inputThreadProc, "audioMTInput");
    }
    int r = CreateOutputDevice();
    state = -1;
    scratch = static_cast<unsigned char*>(std::calloc(ScratchBytes, 1));
    return r;
}

int mxAudioMT::AddBuffer(mxAudioBuffer* track)
{
    if (!track || !lock)
        return -1;
    mxLock hold(lock);
    track->mixer = nullptr;
    track->added = 1;
    track->Allocate(framesPerBuffer * 4);
    tracks.push_back(track);
    longest = std::max(longest, track->frameCount);
    return 0;
}

int mxAudioMT::RemoveBuffer(mxAudioBuffer* track)
{
    if (!lock)
        return -1;
    mxLock hold(lock);
    tracks.erase(std::remove(tracks.begin(), tracks.end(), track), tracks.end());
    return 0;
}

int mxAudioMT::StopBuffer(mxAudioBuffer* track)
{
    if (track)
        track->playing = 0;
    return 0;
}

int mxAudioMT::Seek(long long frame)
{
    if (!lock)
        return -1;
    mxLock hold(lock);
    position = frame;
    return 0;
}

int mxAudioMT::StartPlaying()
{
    state = 1;
    ended = 0;
    position = 0;
    return 0;
}

int mxAudioMT::StopPlaying()
{
    state = 0;
    return 0;
}

int mxAudioMT::Pause()
{
    state = state.load() != 2 ? 2 : 1;
    return 0;
}

double mxAudioMT::GetTime()
{
    if (state.load() == 0)
        return 0;
    return double(position) / sampleRate;
}

int mxAudioMT::StartRecording()
{
    std::memset(zeroCrossings, 0, sizeof(zeroCrossings));
    recording = 1;
    return 0;
}

int mxAudioMT::SetRecFile(mxFile* file)
{
    recFile = file;
    recordedBytes = 0;
    if (!file)
        return -1;
    unsigned char header[44] = {};
    std::memcpy(header, "RIFF", 4);
    std::memcpy(header + 8, "WAVE", 4);
    std::memcpy(header + 12, "fmt ", 4);
    put32(header + 16, 16);
    header[20] = 1;
    header[22] = 1;
    put32(header + 24, uint32_t(sampleRate));
    put32(header + 28, uint32_t(sampleRate * 2));
    header[32] = 2;
    header[34] = 16;
    std::memcpy(header + 36, "data", 4);
    return file->Write(header, 44) == 44 ? 0 : -1;
}

int mxAudioMT::MixFrames(uint32_t* out, int frames)
{
    std::vector<int32_t> left(size_t(frames), 0), right(size_t(frames), 0);
    int mixed = frames;
    {
        mxLock hold(lock);
        for (mxAudioBuffer* track : tracks) {
            if (!track->playing)
                continue;
            if (track->position != position)
                track->Seek(position);
            void *l = nullptr, *r = nullptr;
            int level = 64;
            if (track->GetBuffers(&l, &r, frames, &level) != 0 || !l)
                continue;
            const auto* lp = static_cast<const int32_t*>(l);
            const auto* rp = static_cast<const int32_t*>(r ? r : l);
            const int64_t vol = track->volume;
            for (int i = 0; i < frames; ++i) {
                left[size_t(i)] += int32_t((int64_t(lp[i]) * vol) >> 6);
                right[size_t(i)] += int32_t((int64_t(rp[i]) * vol) >> 6);
            }
        }
        position += frames;
        if (longest > 0 && position >= longest) {
            ended = 1;
            if (restart)
                position = 0;
            else
                state = 0;
        }
    }
    const int m = int(master * 64);
    for (int i = 0; i < frames; ++i) {
        int l = saturate((((left[size_t(i)] + 256) >> 9) * m) >> 6);
        int r = saturate((((right[size_t(i)] + 256) >> 9) * m) >> 6);
        out[i] = (uint32_t(uint16_t(l)) << 16) | uint16_t(r);
    }
    return mixed;
}

void mxAudioMT::UpdateOutput()
{
    if (!outputRing)
        return;
    while (outputRing->Room() > 0) {
        void* record = nullptr;
        if (outputRing->LockInput(&record, framesPerBuffer * 4) != 0 || !record)
            return;
        auto* out = static_cast<uint32_t*>(record);
        bool haveTracks;
        {
            mxLock hold(lock);
            haveTracks = !tracks.empty();
        }
        if (state.load() == 1 && haveTracks) {
            if (interpolate) {
                // Each frame is preceded by the mean of it and the one before.
                int half = framesPerBuffer / 2;
                std::vector<uint32_t> frames(static_cast<size_t>(half));
                MixFrames(frames.data(), half);
                for (int i = 0; i < half; ++i) {
                    uint32_t prev = previous.empty() ? frames[size_t(i)] : uint32_t(previous[0]);
                    int l = (int16_t(prev >> 16) + int16_t(frames[size_t(i)] >> 16)) / 2;
                    int r = (int16_t(prev & 0xFFFF) + int16_t(frames[size_t(i)] & 0xFFFF)) / 2;
                    out[2 * i] = (uint32_t(uint16_t(l)) << 16) | uint16_t(r);
                    out[2 * i + 1] = frames[size_t(i)];
                    previous.assign(1, int32_t(frames[size_t(i)]));
                }
            } else {
                MixFrames(out, framesPerBuffer);
            }
        } else {
            std::memset(out, 0, size_t(framesPerBuffer) * 4);
        }
        outputRing->UnlockInput();
    }
}

void mxAudioMT::UpdateOutputMono(uint32_t* out, int frames)
{
    // Groups 0 and 2 feed the left sum, 1 and 3 the right one.
    std::vector<float> groups[4];
    for (auto& g : groups)
        g.assign(size_t(frames), 0.0f);
    {
        mxLock hold(lock);
        for (mxAudioBuffer* track : tracks) {
            if (!track->playing || !track->work || track->workCapacity < frames * 4)
                continue;
            track->FillBuffer(track->work, unsigned(frames * 4), unsigned(track->sampleRate), 32);
            const auto* samples = reinterpret_cast<const float*>(track->work);
            float gain = track->level * 64 / 128.0f;
            std::vector<float>& g = groups[track->kind & 3];
            for (int i = 0; i < frames; ++i)
                g[size_t(i)] += samples[i] * gain;
        }
    }
    for (int i = 0; i < frames; ++i) {
        int l = saturate(int((groups[0][size_t(i)] + groups[2][size_t(i)]) * 32767.0f));
        int r = saturate(int((groups[1][size_t(i)] + groups[3][size_t(i)]) * 32767.0f));
        out[i] = (uint32_t(uint16_t(l)) << 16) | uint16_t(r);
    }
}

void mxAudioMT::UpdateInput()
{
    if (!inputRing || !lock)
        return;
    mxLock hold(lock);
    void* record = nullptr;
    if (inputRing->LockOutput(&record, inputRecordBytes) != 0 || !record)
        return;
    if (recording.load() && recFile) {
        int written = recFile->Write(record, unsigned(inputRecordBytes));
        if (written > 0)
            recordedBytes += written;
    }
    const auto* samples = static_cast<const int16_t*>(record);
    for (int i = 0; i < inputRecordBytes / 2; ++i) {
        int s = samples[i];
        int nowRising = s > lastSample ? 1 : (s < lastSample ? -1 : rising);
        if (rising != 0 && nowRising != rising) {
            int bin = std::min(std::abs(lastSample) / 512, int(sizeof(zeroCrossings)) - 1);
            ++zeroCrossings[bin];
        }
        rising = nowRising;
        lastSample = s;
    }
    inputRing->UnlockOutput();
}

void* mxAudioMT::inputThreadProc(void* self)
{
    static_cast<mxAudioMT*>(self)->processInput();
    return nullptr;
}

void mxAudioMT::processInput()
{
    while (!inputExit.load() && !stop.load()) {
        if (inputReady && inputReady->Wait(1000) != 0)
            continue;
        if (inputExit.load() || stop.load())
            break;
        while (inputRing && inputRing->GetCount() > 0)
            UpdateInput();
        WriteInput();
    }
    if (inputDone)
        inputDone->Set();
    mxMessage(1, "ProcessInput exiting");
    if (inputThread)
        inputThread->Terminate();
}

void mxAudioMT::StopThreads()
{
    mxMessage(1, "Stopping audio service threads");
    stop = 1;
    if (inputReady)
        inputReady->Set();
    if (inputThread) {
        inputThread->WaitForExit();
        delete inputThread;
        inputThread = nullptr;
    }
    delete outputThread;
    outputThread = nullptr;
    delete outputReady;
    delete outputDone;
    delete inputReady;
    delete inputDone;
    outputReady = outputDone = inputReady = inputDone = nullptr;
}

void mxAudioMT::RestartThreads()
{
    mxMessage(1, "Restarting Audio Threads");
    inputExit = 0;
    outputExit = 0;
    StartPlaying();
}

int mxAudioMT::Cleanup()
{
    inputExit = 1;
    outputExit = 1;
    stop = 1;
    if (outputReady)
        outputReady->Set();
    if (inputReady)
        inputReady->Set();
    DestroyOutputDevice();
    if (inputThread) {
        inputThread->WaitForExit();
        delete inputThread;
        inputThread = nullptr;
    }
    delete outputThread;
    outputThread = nullptr;
    delete outputRing;
    delete inputRing;
    outputRing = inputRing = nullptr;
    delete outputReady;
    delete outputDone;
    delete inputReady;
    delete inputDone;
    outputReady = outputDone = inputReady = inputDone = nullptr;
    tracks.clear();
    std::free(scratch);
    scratch = nullptr;
    delete lock;
    lock = nullptr;
    return 0;
}
