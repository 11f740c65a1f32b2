/*
 * Runs the mixer on an output and an input device whose callbacks drive it. Playback asks
 * MixFrames for packed stereo words, widens them to 32-bit samples, meters them and moves the
 * clock on. Input cuts captured bytes into fixed-size records for inputRing and signals
 * inputReady. While the output device runs, the state flag decides whether a callback plays or
 * stays silent. StopRecording stops the input before it drains the ring and completes the WAV
 * header.
 */
#include "mxAudioMTosx.h"

#include "mxAudioDevice.h"
#include "mxEvent.h"
#include "mxFile.h"
#include "mxMessage.h"
#include "mxRingBuffer.h"

#include <rtaudio/RtAudio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fcntl.h>

mxAudioMTosx::mxAudioMTosx() = default;

mxAudioMTosx::~mxAudioMTosx()
{
    Cleanup();
}

int mxAudioMTosx::CreateOutputDevice()
{
    secondsPerFrame = 1.0 / (sampleRate > 0 ? sampleRate : 48000);
    output = std::make_unique<mxAudioDevice>();
    if (!output->Open("default", sampleRate, channels,
                      [this](void* buffer, int frames) { Playback(buffer, frames); }))
        return -1;
    if (!outputOnly) {
        input = std::make_unique<mxAudioDevice>();
        input->OpenInput("default", sampleRate, 1, RTAUDIO_SINT16, framesPerBuffer,
                         [this](const void* buffer, int frames, long long start) { Input(buffer, frames, start); });
    }
    return 0;
}

int mxAudioMTosx::DestroyOutputDevice()
{
    if (output)
        output->Close();
    output.reset();
    DestroyInputDevice();
    return 0;
}

int mxAudioMTosx::DestroyInputDevice()
{
    if (input)
        input->Close();
    input.reset();
    return 0;
}

int mxAudioMTosx::StartPlaying()
{
    mxAudioMT::StartPlaying();
    stopTime = 1e14;
    running = 1;
    if (output)
        output->Start();
    return 0;
}

int mxAudioMTosx::StopPlaying()
{
    // Only the flag changes here; Playback sees it at its next call, writes silence and lets the
    // levels fall.
    state = 0;
    return 0;
}

int mxAudioMTosx::StartRecording()
{
    exitFlag = 0;
    mxAudioMT::StartRecording();
    if (input)
        input->Start();
    return 0;
}

int mxAudioMTosx::StopRecording()
{
    exitFlag = 1;
    if (input)
        input->Stop();
    recording = 0;
    if (inputRing)
        while (inputRing->GetCount() > 0)
            UpdateInput();
    if (recFile) {
        unsigned char size[4];
        // WAV sizes are little-endian. With 1000 bytes recorded, 1036 goes to byte 4 as 0C 04 00
        // 00, and 1000 to byte 40.
        auto put = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                size[i] = (v >> (8 * i)) & 0xFF;
        };
        put(uint32_t(36 + recordedBytes));
        recFile->Seek(4, SEEK_SET);
        recFile->Write(size, 4);
        put(uint32_t(recordedBytes));
        recFile->Seek(40, SEEK_SET);
        recFile->Write(size, 4);
        recFile->Close();
    }
    return 0;
}

int mxAudioMTosx::SetLevel(float level)
{
    master = level;
    return 0;
}

int mxAudioMTosx::CanRecord()
{
    mxMessage(1, "I can %d record audio", 0);
    return 0;
}

void mxAudioMTosx::GetCurLevels(float* out)
{
    // The small offset keeps the logarithm finite, so a level of 0 reads as -100.
    for (int i = 0; i < channels && i < MaxChannels; ++i)
        out[i] = float(20.0 * std::log10(levels[i] + 0.00001));
}

int mxAudioMTosx::GetPacket(int, void** out, int)
{
    // Direct packet playback is not fed by any stream: the queues are off.
    if (out)
        *out = nullptr;
    return 0;
}

void mxAudioMTosx::Playback(void* buffer, int frames)
{
    auto* out = static_cast<int32_t*>(buffer);
    const int n = channels > 0 ? channels : 2;
    // Clearing first makes each early return silent and leaves channels beyond the second at zero.
    std::memset(out, 0, size_t(frames) * n * 4);
    if (outputExit.load() || exitFlag.load() == 2)
        return;
    if (state.load() != 1 || clock.load() >= stopTime) {
        for (float& l : levels)
            l *= 0.82f;
        return;
    }
    mix.resize(size_t(frames));
    MixFrames(mix.data(), frames);
    for (int i = 0; i < frames; ++i) {
        // Each half goes through int16_t to regain its sign: 0x4000C000 gives 0x40000000 on the
        // left (0.5) and 0xC0000000 on the right (-0.5).
        int32_t l = int32_t(int16_t(mix[size_t(i)] >> 16)) << 16;
        int32_t r = int32_t(int16_t(mix[size_t(i)] & 0xFFFF)) << 16;
        out[i * n] = l;
        if (n > 1)
            out[i * n + 1] = r;
        for (int c = 0; c < 2 && c < n; ++c) {
            double s = double(c == 0 ? l : r) * (1.0 / 2147483648.0);
            float p = float(s * s);
            // The rising weights are 255/256 and 1/256: a sample of 0.5 has power 0.25 and lifts a
            // level of 0 to about 0.00098.
            levels[c] = p > levels[c] ? 0.99609375f * levels[c] + 0.00390625f * p : 0.99838965f * levels[c];
        }
    }
    // The clock counts mixed frames only, so it stands still during silent callbacks.
    clock = clock.load() + frames * secondsPerFrame;
}

void mxAudioMTosx::Input(const void* buffer, int frames, long long start)
{
    if (!inputRing)
        return;
    if (inputStart < 0) {
        inputStart = start;
        recording = 1;
    }
    const auto* in = static_cast<const unsigned char*>(buffer);
    int bytes = frames * 2;
    while (bytes > 0) {
        void* record = nullptr;
        if (inputRing->LockInput(&record, inputRecordBytes) != 0 || !record) {
            mxMessage(2, "oh CRAP!!, no room for audio");
            return;
        }
        int n = std::min(bytes, inputRecordBytes);
        std::memcpy(record, in, size_t(n));
        // A short last piece is padded to a whole record: 700 frames are 1400 bytes, which fill
        // one 1024-byte record and 376 bytes of the next, followed by 648 zeros.
        if (n < inputRecordBytes)
            std::memset(static_cast<unsigned char*>(record) + n, 0, size_t(inputRecordBytes - n));
        inputRing->UnlockInput();
        in += n;
        bytes -= n;
    }
    if (inputReady)
        inputReady->Set();
}
