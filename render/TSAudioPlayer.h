#pragma once

#include "TSError.h"

#include <QUrl>

#include <memory>
#include <mutex>

class mxTiv6AudioPlayer;

// Plays one audio file through the render engine's audio output: play,
// pause, seek, an out time, rate, volume and level meters. When playback
// reaches its end point (the out time or the end of the file) the player
// posts "AudioEndpointReachedNotification" on the main thread with itself
// as the object. Every engine call is made under one lock.
class TSAudioPlayer {
public:
    // Opens the file on the bridge's audio output; never fails (a file that
    // cannot be opened plays nothing and reads 0 for its times).
    static std::shared_ptr<TSAudioPlayer> initWithContentsOfURL(const QUrl& url, TSError* error = nullptr);
    explicit TSAudioPlayer(const QUrl& url);
    ~TSAudioPlayer();
    TSAudioPlayer(const TSAudioPlayer&) = delete;
    TSAudioPlayer& operator=(const TSAudioPlayer&) = delete;

    void play();
    void pause();
    void playAtTime(double seconds);
    double currentTime();
    void setCurrentTime(double seconds);
    double duration();
    void setOutTime(double seconds);
    void setPlayRate(double rate);
    double volume() const { return m_volume; }
    void setVolume(double volume);
    double averagePowerForChannel(int channel);
    double peakPowerForChannel(int channel);
    int numberOfChannels() const { return 2; }
    bool isPlaying() const { return m_isPlaying; }
    void setIsPlaying(bool playing) { m_isPlaying = playing; }
    QString fileName() const { return QString::fromUtf8(m_fileName); }

    // Posts the end-point notification; the engine's notice arrives here on
    // the main thread.
    void endPointReached();

private:
    static void engineEndPoint(void* object);

    char m_fileName[2048] = {};
    std::unique_ptr<mxTiv6AudioPlayer> m_player;
    std::mutex m_lock;
    // Lives as long as the player: a notice queued for the main thread is
    // dropped once the player is gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    bool m_isPlaying = false;
    double m_currentTime = 0;
    double m_volume = 1.0;
    double m_duration = 0;
};
