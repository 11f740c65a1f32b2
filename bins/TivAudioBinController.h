#pragma once

#include "TSAudioHandler.h"
#include "TSNotificationCenter.h"
#include "TSPlaylistController.h"
#include "TSUserDefaults.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class TSAudioCue;
class TSAudioPlayer;

// The audio bin: plays audio cues (the bin's rows, the cue sheet's audio cues
// and the sport screens' horns), one song (a track) at a time under the
// transport, with any number of sound effects on top. Starting a song fades
// the older audio out over "TivAudioTransitionTime"; a song ends by its
// playback behaviour (0 stop, 1 loop, 2 next) or by shuffle. Main thread only.
class TivAudioBinController : public TSPlaylistController, public TSAudioHandlerDelegate {
    Q_OBJECT
public:
    explicit TivAudioBinController(QObject* parent = nullptr);
    ~TivAudioBinController() override;

    // The one instance, made on first use (on the main thread).
    static TivAudioBinController* sharedAudioController();
    // "Audio.tiv6pl" in the user-data folder.
    QString dataPath() const override;

    // ---- playing and clearing ----
    // Starts the cue; timeline is only passed on as the object of
    // "TSClearAudioNotification".
    void playAudioCue(const std::shared_ptr<TSAudioCue>& cue, const void* timeline = nullptr);
    // Fades out all audio; a sender (the shell's commands) is announced with
    // "TSDidClearAudioForRemote".
    void clearAudio(const void* sender = nullptr);
    void clearAudioNotification(const TSNotification& notification);
    void audioDidFinish(const TSNotification& notification);
    void cueDidFinishFadeOut(TSAudioHandler* handler) override;
    double audioTransitionTime() const override { return m_audioTransitionTime; }

    // ---- transport ----
    void togglePlayback();
    void remotePlayPause() { togglePlayback(); }
    std::shared_ptr<TSAudioCue> currentSongCue() const;
    void play();
    void pause();
    void rewind();
    void prepareToSeek(double fraction);
    void seek(double fraction);
    void endSeek();
    void setShuffle(bool on);
    bool shuffle() const { return m_shuffle; }
    void followProgress();
    void stopFollowingProgress();
    void updateProgress();
    void updateProgressForHandler(TSAudioHandler* handler);
    void updateMeterForHandler(TSAudioHandler* handler);

    // ---- the displayed list and its rows ----
    // The sorted or searched list, when set; otherwise the selected playlist's cues.
    void setFilteredContents(const std::optional<QList<std::shared_ptr<TSAudioCue>>>& contents);
    std::optional<QList<std::shared_ptr<TSAudioCue>>> filteredContents() const { return m_filteredContents; }
    void setPlaylistContents(const QList<std::shared_ptr<TSAudioCue>>& cues) { m_playlistContents = cues; }
    QList<std::shared_ptr<TSAudioCue>> displayedList() const;
    // Plays the selected row as a click does (modifiers: the click only selects).
    void tableViewAction(bool extendingSelection = false);
    bool selectPlaylistItemAtIndex(qint64 index) override;
    QList<int> selectedRows() const { return m_selectedRows; }

    // ---- what the transport shows ----
    QList<TSAudioHandler*> audioHandlers() const { return m_audioHandlers; }
    TSAudioHandler* trackingHandler() const { return m_trackingHandler; }
    bool hasAudio() const { return m_hasAudio; }
    bool isFollowingProgress() const { return m_progressTimer != nullptr; }
    QString playPauseImage() const { return m_playPauseImage; }
    QString shuffleImage() const { return m_shuffleImage; }
    QString currentTimeText() const { return m_currentTime; }
    QString remainingTimeText() const { return m_remainingTime; }
    double progressValue() const { return m_progress; }
    // The level meter: channels, then level and held peak per channel (dB).
    int meterChannels() const { return m_meterLevels.size(); }
    QList<double> meterLevels() const { return m_meterLevels; }
    QList<double> meterPeaks() const { return m_meterPeaks; }

private:
    void startCueAtRow(int row);
    void resetTransport();
    void retire(TSAudioHandler* handler);

    QList<TSAudioHandler*> m_audioHandlers;
    QTimer* m_progressTimer = nullptr;
    bool m_triggeringAudioCue = false;
    bool m_hasAudio = false;
    QPointer<TSAudioHandler> m_trackingHandler;
    bool m_shuffle = false;
    std::optional<QList<std::shared_ptr<TSAudioCue>>> m_filteredContents;
    QList<std::shared_ptr<TSAudioCue>> m_playlistContents;
    QList<int> m_selectedRows;
    double m_audioTransitionTime = 0;
    TSObservation m_transitionObservation;
    QString m_playPauseImage = QStringLiteral("whitePlay");
    QString m_shuffleImage = QStringLiteral("shuffle-Icon.png");
    QString m_currentTime = QStringLiteral("00:00:00");
    QString m_remainingTime = QStringLiteral("00:00:00");
    double m_progress = 0;
    QList<double> m_meterLevels, m_meterPeaks;
};
