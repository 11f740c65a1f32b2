/*
 * Connects the mixer to an mxAudioDevice: CreateDevice opens the device with a callback that runs
 * OutputHandler, and start, pause and stop change the mixer's state before the device's. Calls
 * that use the device test for it first, since it exists only between CreateDevice and
 * DestroyDevice.
 */
#include "mxAudioOutOSX.h"

#include "mxAudioDevice.h"

#include <cstdlib>
#include <cstring>

mxAudioOutOSX::mxAudioOutOSX()
{
    const char* env = std::getenv("MXAPI_AUDIO_NULL");
    forceNull = env && std::strcmp(env, "1") == 0;
}

mxAudioOutOSX::~mxAudioOutOSX()
{
    mxAudioOut::StopOutput();
    if (mAudioUnit)
        mAudioUnit->Stop();
    // The device goes before the base class is destroyed, because its callback pulls from the
    // mixer's members.
    DestroyDevice();
}

int mxAudioOutOSX::OutputHandler_wrap(void* buffer, int bytes)
{
    if (mChannels == 0)
        return 0;
    // Bytes become frames again: 6144 bytes at 4 bytes a sample and 2 channels are 768 frames.
    OutputHandler(buffer, bytes / 4 / mChannels);
    return 0;
}

void mxAudioOutOSX::CreateDevice()
{
    mDeviceBytesPerSample = 4;
    if (mAudioUnit)
        DestroyDevice();
    mAudioUnit = new mxAudioDevice;
    mSecondsPerFrame[0] = 1.0 / double(mSampleRate);
    const int channels = mChannels;
    // The callback captures the channel count the device was opened with, so its byte count
    // matches the device's buffer.
    mAudioUnit->Open(DeviceUID(), mSampleRate, channels,
                     [this, channels](void* buffer, int frames) { OutputHandler_wrap(buffer, frames * 4 * channels); },
                     forceNull);
}

void mxAudioOutOSX::StartOutput()
{
    mxAudioOut::StartOutput();
    if (mAudioUnit)
        mAudioUnit->Start();
}

void mxAudioOutOSX::PauseOutput()
{
    mxAudioOut::PauseOutput();
    if (mAudioUnit)
        mAudioUnit->Stop();
}

void mxAudioOutOSX::StopOutput()
{
    mxAudioOut::StopOutput();
    if (mAudioUnit)
        mAudioUnit->Stop();
}

void mxAudioOutOSX::CatchUp()
{
    if (mAudioUnit)
        mAudioUnit->CatchUp();
}

void mxAudioOutOSX::DestroyDevice()
{
    if (!mAudioUnit)
        return;
    mAudioUnit->Close();
    delete mAudioUnit;
    mAudioUnit = nullptr;
}

int mxAudioOutOSX::GetDeviceID()
{
    return forceNull ? 0 : mxAudioDevice::FindDevice(DeviceUID());
}

bool mxAudioOutOSX::IsNullDevice() const
{
    return mAudioUnit && mAudioUnit->IsNull();
}

long long mxAudioOutOSX::FramesPulled() const
{
    return mAudioUnit ? mAudioUnit->FramesPulled() : 0;
}
