/*
 * Wraps one mxAudioPlayer, passing transport calls through to it and its end-point notice on to a
 * plain function pointer with the caller's object. The wrapper owns the player and registers
 * itself as its delegate. Level metering is the one part with state of its own: PeakPower builds
 * on AvgPower and keeps a peak per channel between calls.
 */
#include "mxTiv6AudioPlayer.h"

mxTiv6AudioPlayer::mxTiv6AudioPlayer(mxAudioOut* output, void* object, EndPointFunction endPointReached)
    : mPlayer(new mxAudioPlayer(output)), mDelegateObject(object),
      mEndPointFunction(endPointReached)
{
    for (double& p : mPeaks)
        p = -160.0;
    mPlayer->mDelegate = this;
}

mxTiv6AudioPlayer::~mxTiv6AudioPlayer()
{
    delete mPlayer;
    mPlayer = nullptr;
}

void mxTiv6AudioPlayer::EndPointReached()
{
    if (mEndPointFunction)
        mEndPointFunction(mDelegateObject);
}

int mxTiv6AudioPlayer::Open(const char* path)
{
    if (!mPlayer)
        return -1;
    // Peaks held from the previous file are dropped to the -160 floor before the new one opens.
    for (double& p : mPeaks)
        p = -160.0;
    return mPlayer->Open(path);
}

void mxTiv6AudioPlayer::Play()
{
    if (mPlayer)
        mPlayer->Play();
}

void mxTiv6AudioPlayer::Pause()
{
    if (mPlayer)
        mPlayer->Pause();
}

int mxTiv6AudioPlayer::Seek(double seconds, int)
{
    if (mPlayer)
        mPlayer->Seek(seconds, 0);
    return 0;
}

void mxTiv6AudioPlayer::SetPlayRate(float rate)
{
    if (mPlayer)
        mPlayer->SetPlayRate(rate);
}

void mxTiv6AudioPlayer::SetVolume(double volume)
{
    if (mPlayer)
        mPlayer->SetVolume(volume);
}

void mxTiv6AudioPlayer::SetPlaybackBehavior(int behavior)
{
    if (mPlayer)
        mPlayer->SetPlaybackBehavior(behavior);
}

double mxTiv6AudioPlayer::GetDuration()
{
    return mPlayer ? mPlayer->GetDuration() : 0.0;
}

double mxTiv6AudioPlayer::GetCurPos()
{
    return mPlayer ? mPlayer->GetCurPos() : 0.0;
}

void mxTiv6AudioPlayer::SetOutTime(double t)
{
    if (mPlayer)
        mPlayer->SetInOut(0, t);
}

double mxTiv6AudioPlayer::AvgPower(int channel)
{
    if (!mPlayer || channel < 0 || channel > 15)
        return 0.0;
    // Sixteen entries match the channel range checked above; the zeros are what remains where
    // GetCurLevels writes nothing.
    double levels[16] = {};
    mPlayer->GetCurLevels(levels);
    return levels[channel];
}

double mxTiv6AudioPlayer::PeakPower(int channel)
{
    if (!mPlayer || channel < 0 || channel > 15)
        return 0.0;
    const double level = AvgPower(channel);
    double peak = mPeaks[channel];
    // The decay is per call, so its speed follows how often the caller polls. A peak of -10 with
    // the level at -30 reads -10.4, then -10.8, until the level is higher again; at -160 or below
    // it stops falling.
    if (level > peak)
        peak = level;
    else if (peak > -160.0)
        peak -= 0.4;
    else
        return peak;
    mPeaks[channel] = peak;
    return peak;
}
