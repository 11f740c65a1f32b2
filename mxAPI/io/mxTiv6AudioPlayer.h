#pragma once

#include "mxAPIExport.h"
#include "mxAudioPlayer.h"

class mxAudioOut;

// The audio player the application uses for its audio bin: one file on one
// audio output, levels as average and held peak power per channel, and a
// notice to the application's object when playback reached its end point.
// The application calls it from one thread at a time.
class MXAPI_EXPORT mxTiv6AudioPlayer : public mxAudioPlayerDelegate {
public:
    // Called on the player's demuxer thread with the application's object;
    // the application passes the notice on to its main thread without waiting.
    using EndPointFunction = void (*)(void* object);

    mxTiv6AudioPlayer(mxAudioOut* output, void* object, EndPointFunction endPointReached = nullptr);
    ~mxTiv6AudioPlayer() override;
    mxTiv6AudioPlayer(const mxTiv6AudioPlayer&) = delete;
    mxTiv6AudioPlayer& operator=(const mxTiv6AudioPlayer&) = delete;

    void EndPointReached() override;

    int Open(const char* path);
    void Play();
    void Pause();
    int Seek(double seconds, int unused = 0);
    void SetPlayRate(float rate);
    void SetVolume(double volume);
    void SetPlaybackBehavior(int behavior);
    double GetDuration();
    double GetCurPos();
    // Playback ends at t (in point 0); refused silently when t is not above 0.
    void SetOutTime(double t);
    // Current level of the channel (0 ... 15) in decibels.
    double AvgPower(int channel);
    // The held peak of the channel: jumps to every new maximum and falls by
    // 0.4 dB per call.
    double PeakPower(int channel);

    mxAudioPlayer* Player() const { return mPlayer; }

private:
    mxAudioPlayer* mPlayer;
    double mPeaks[16];
    void* mDelegateObject;
    EndPointFunction mEndPointFunction;
};
