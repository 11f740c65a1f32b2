#pragma once

#include "TSUserDefaults.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class TSAudioCue;
class TSAudioHandler;
class TSAudioPlayer;

// What a handler asks of its owner: the fade time, and the report that a
// fade-out has ended.
class TSAudioHandlerDelegate {
public:
    virtual ~TSAudioHandlerDelegate() = default;
    virtual double audioTransitionTime() const = 0;
    virtual void cueDidFinishFadeOut(TSAudioHandler*) {}
};

// Plays one audio cue for the audio bin through a player of the render
// bridge, at the element's volume times the master level ("masterVolumeLevel"),
// with linear fades. Main thread only.
class TSAudioHandler : public QObject {
    Q_OBJECT
public:
    // A handler for the cue, or null when it has no element.
    static TSAudioHandler* audioHandlerForCue(const std::shared_ptr<TSAudioCue>& cue, QObject* parent = nullptr);
    explicit TSAudioHandler(const std::shared_ptr<TSAudioCue>& cue, QObject* parent = nullptr);
    ~TSAudioHandler() override;

    void createPlayer();
    void play();
    void pause();
    void pauseWithNoNotification();
    void rewind();
    // Positions the player at fraction x of its duration (at most 0.1 s before the end).
    void seek(double fraction);
    double duration() const;
    double currentTime() const;
    // Player volume = level x master level.
    void setVolume(float level);
    void setMasterVolumeLevel(float level);
    float masterVolumeLevel() const { return m_masterVolumeLevel; }

    void fadeOut() { fade(true); }
    void fadeIn();
    void fade(bool out);
    void adjustVolume();
    // Fades out and reports to the delegate; ignored once a fade was started.
    void fadeOutWithCallBack(TSAudioHandlerDelegate* delegate);
    bool fadeStarted() const { return m_fadeTimer != nullptr; }
    bool isFading() const { return m_fadeTimer && m_fadeTimer->isActive(); }

    // The objects of "TSDidPlayPauseAudio": "Play" and "Pause".
    static const QString& playObject();
    static const QString& pauseObject();

    std::shared_ptr<TSAudioCue> cue() const { return m_cue; }
    std::shared_ptr<TSAudioPlayer> player() const { return m_player; }
    bool isPlaying() const { return m_isPlaying; }
    TSAudioHandlerDelegate* delegate() const { return m_delegate; }
    void setDelegate(TSAudioHandlerDelegate* delegate) { m_delegate = delegate; }

    // The end behaviour of the tracked song was applied to this handler.
    bool endHandled() const { return m_endHandled; }
    void setEndHandled(bool handled) { m_endHandled = handled; }

private:
    double elementVolume() const;

    QTimer* m_fadeTimer = nullptr;
    bool m_isPlaying = false;
    float m_masterVolumeLevel = 0;
    std::shared_ptr<TSAudioCue> m_cue;
    std::shared_ptr<TSAudioPlayer> m_player;
    TSAudioHandlerDelegate* m_delegate = nullptr;
    double m_fadeStart = 0, m_fadeEnd = 0;
    bool m_fadeOut = true;
    bool m_endHandled = false;
    TSObservation m_masterObservation;
};
