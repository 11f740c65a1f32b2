/*
 * Turns audio input samples into a running timecode. The device callback repacks incoming samples
 * into buffers one frame long, and ProcessBuffer feeds each full one to the LTC decoder, whose
 * decoded frames move an anchor pairing a timecode with an input sample time. GetTime reads the
 * device's sample clock and extrapolates from that anchor, and a clock object can subtract a fixed
 * offset from the result. The anchor fields are shared between the callback and the readers under
 * one lock.
 */
#include "mxTCCapture.h"

#include "mxAudioDevice.h"
#include "mxCriticalSection.h"
#include "mxTCClock.h"

#include <ltc.h>
#include <rtaudio/RtAudio.h>

#include <algorithm>
#include <cstdio>

double mxTCClock::GetTime()
{
    if (capture)
        return capture->GetTime() - offset;
    return time;
}

mxTCCapture::mxTCCapture() : lock(new mxCriticalSection) {}

mxTCCapture::~mxTCCapture()
{
    // The callback uses the decoder, the buffers and the lock, so the device is stopped and
    // deleted before any of them goes.
    Stop();
    delete device;
    if (decoder)
        ltc_decoder_free(static_cast<LTCDecoder*>(decoder));
    delete lock;
}

void mxTCCapture::allocateBuffers(int bytes)
{
    // The old set goes before the new one is handed to the input.
    buffers.clear();
    buffers.shrink_to_fit();
    bufferBytes = bytes > 0 ? bytes : 1;
    // 0x80 is the midpoint of unsigned 8-bit audio, so a fresh buffer holds silence.
    for (int i = 0; i < BufferCount; ++i)
        buffers.emplace_back(size_t(bufferBytes), 0x80);
    buffersAllocated += BufferCount;
    current = 0;
    fill = 0;
}

int mxTCCapture::Start(int frameRate, const char*)
{
    if (frameRate <= 0)
        frameRate = 30;
    frameDuration = 1.0 / double(float(frameRate));
    if (!device) {
        device = new mxAudioDevice;
        allocateBuffers(SampleRate / frameRate);
        auto push = [this](const void* data, int frames, long long start) {
            converted.resize(size_t(frames));
            const auto* in = static_cast<const unsigned char*>(data);
            // The device delivers signed samples and the decoder takes unsigned ones; flipping the
            // top bit maps -128 to 0, 0 to 128 and 127 to 255.
            for (int i = 0; i < frames; ++i)
                converted[size_t(i)] = in[i] ^ 0x80;
            // Fill the queue's buffers in turn; each full one goes to the decoder.
            int done = 0;
            while (done < frames) {
                std::vector<unsigned char>& buffer = buffers[size_t(current)];
                int n = std::min(frames - done, bufferBytes - fill);
                std::copy(converted.begin() + done, converted.begin() + done + n, buffer.begin() + fill);
                fill += n;
                done += n;
                if (fill == bufferBytes) {
                    // A buffer may have begun in an earlier callback. With 600 of 1600 samples
                    // already held and a block starting at 5000, done is 1000 here and the buffer
                    // starts at 5000 + 1000 - 1600 = 4400.
                    long long bufferStart = start + done - bufferBytes;
                    ProcessBuffer(buffer.data(), bufferBytes, bufferStart, start + frames);
                    fill = 0;
                    current = (current + 1) % BufferCount;
                }
            }
        };
        // The input is the one chosen by SetDeviceUID (the default until then).
        if (!device->OpenInput(deviceUID, SampleRate, 1, RTAUDIO_SINT8, bufferBytes, push)) {
            // Back to null, so that a later Start tries to open the input again.
            delete device;
            device = nullptr;
            return -1;
        }
        // A decoder left from a previous device is kept, and totalSamples runs on with it.
        if (!decoder) {
            decoder = ltc_decoder_create(SampleRate / frameRate, 4);
            totalSamples = 0;
        }
    }
    device->Start();
    return device->IsRunning() ? 0 : -1;
}

void mxTCCapture::Stop()
{
    if (device)
        device->Stop();
}

void mxTCCapture::SetDeviceUID(const char* uid)
{
    if (!device)
        return;
    bool wasRunning = device->IsRunning();
    if (wasRunning)
        device->Stop();
    if (uid)
        deviceUID = uid;
    // The input is reopened on the chosen device; Start hands it a new set of
    // buffers after freeing the old one.
    mxAudioDevice* old = nullptr;
    {
        // queueTime reads the pointer under this lock, so it finds either the old device or null,
        // and the delete comes only after the pointer is cleared.
        mxLock hold(lock);
        old = device;
        device = nullptr;
    }
    delete old;
    if (wasRunning)
        Start(int(1.0 / frameDuration + 0.5), deviceUID.c_str());
}

void mxTCCapture::ProcessBuffer(const unsigned char* samples, int count, long long startSample, long long nowSample)
{
    if (count <= 0)
        return;
    if (!decoder) {
        decoder = ltc_decoder_create(int(SampleRate * frameDuration), 4);
        totalSamples = 0;
    }
    auto* d = static_cast<LTCDecoder*>(decoder);
    ltc_decoder_write(d, const_cast<ltcsnd_sample_t*>(samples), size_t(count), ltc_off_t(totalSamples));
    totalSamples += count;
    LTCFrameExt frame;
    // One buffer can complete several frames or none; the last one decoded sets the anchor.
    while (ltc_decoder_read(d, &frame)) {
        SMPTETimecode stime;
        ltc_frame_to_time(&stime, &frame.ltc, 1);
        double t = stime.days * 86400.0 + stime.hours * 3600.0 + stime.mins * 60.0 + stime.secs +
                   stime.frame * frameDuration;
        double now = double(nowSample) / SampleRate;
        double start = double(startSample) / SampleRate;
        mxLock hold(lock);
        prevTimecode = curTimecode;
        prevSampleTime = curSampleTime;
        curTimecode = t;
        curSampleTime = start;
        // The timecode belongs to the buffer's start, so the time since then is added: t = 3610.5,
        // start 2.0 s and now 2.1 s give 3610.6, anchored at 2.1.
        refTime = now - start + t;
        refQueueTime = now;
        dropFrame = frame.ltc.dfbit != 0;
    }
}

double mxTCCapture::TimeAt(long long nowSample)
{
    mxLock hold(lock);
    double now = double(nowSample) / SampleRate;
    double speed = 1.0;
    // Speed is timecode seconds per input second between the last two frames, and stays 1 while
    // either pair is equal, which also avoids dividing by zero.
    if (curTimecode != prevTimecode && curSampleTime != prevSampleTime)
        speed = (curTimecode - prevTimecode) / (curSampleTime - prevSampleTime);
    double elapsed = (now - refQueueTime) * speed;
    // Extrapolation reaches less than 0.1 s past the anchor; beyond that, with no new frame, the
    // result is refTime itself.
    if (elapsed < 0.1)
        return refTime + elapsed;
    return refTime;
}

long long mxTCCapture::queueTime()
{
    mxLock hold(lock);
    return device ? device->SampleTime() : 0;
}

double mxTCCapture::GetTime()
{
    // queueTime releases the lock before TimeAt takes it, so the two never nest.
    return TimeAt(queueTime());
}

int mxTCCapture::IsDropFrame()
{
    mxLock hold(lock);
    return dropFrame ? 1 : 0;
}

std::shared_ptr<const mxInputDeviceArray> CreateInputDeviceArray()
{
    auto array = std::make_shared<mxInputDeviceArray>();
    for (const mxAudioDevice::DeviceInfo& d : mxAudioDevice::InputDevices(mxAudioDevice::Devices()))
        array->push_back({{"deviceUID", d.uid}, {"deviceName", d.name}, {"deviceManufacturer", d.manufacturer}});
    return array;
}
