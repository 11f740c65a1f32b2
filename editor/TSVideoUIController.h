#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "TSNotificationCenter.h"
#include "TSProgressView.h"

class QAbstractButton;
class QLabel;
class QWidget;
class TSDisplayElement;

// The small transport bar of a video: a progress bar that also scrubs, the
// elapsed and remaining times, a go-to-beginning and a play/pause button.
// In main mode it follows the background video on the output (the trigger
// and clear notifications start and stop it) and carries the communication
// module's transport commands; in cue-inspector mode it drives the
// inspector's preview instead. Main thread only.
class TSVideoUIController : public QObject, public TSProgressViewDelegate {
    Q_OBJECT
public:
    explicit TSVideoUIController(QObject* parent = nullptr);
    ~TSVideoUIController() override;

    // The bar's widget (owned by whoever it is put in; made with the controller).
    QWidget* view() const { return m_view; }
    TSProgressView* progressView() const { return m_progressView; }
    QLabel* durationTextField() const { return m_durationTextField; }
    QLabel* remainingTextField() const { return m_remainingTextField; }
    QAbstractButton* goToBeginningButton() const { return m_goToBeginningButton; }
    QAbstractButton* playButton() const { return m_playButton; }

    bool controlsCueInspector() const { return m_controlsCueInspector; }
    // Cue-inspector mode listens to no output notifications.
    void setControlsCueInspector(bool on);

    // Begins following a video element (auto-start YES); anything else stops the bar.
    void startProgressBarUpdating(const std::shared_ptr<TSDisplayElement>& element, bool autoStart = true);
    // The output's trigger notification: its cue's element and "autoStart".
    void startProgressBarUpdatingFromNotification(const TSNotification& notification);
    void stopProgressBarUpdating();
    void stopTimer();
    bool isUpdating() const { return m_updateTimer.isActive(); }
    void updateUI();

    void prepareToSeek(TSProgressView* view) override;
    void seek(TSProgressView* view) override;
    void endSeek(TSProgressView* view) override;

    virtual void play();
    virtual void pause();
    virtual void playPause();
    void gotoBeginning();

    bool isPlaying() const { return m_isPlaying; }
    void setIsPlaying(bool playing);
    // The name of the image the play button shows ("whitePlay", "whitePause").
    QString playButtonImageName() const { return m_playImageName; }

    float inPoint() const { return m_inPoint; }
    void setInPoint(float point) { m_inPoint = point; }
    float outPoint() const { return m_outPoint; }
    void setOutPoint(float point) { m_outPoint = point; }
    float timeScale() const { return m_timeScale; }
    void setTimeScale(float scale) { m_timeScale = scale; }
    double lastCur() const { return m_lastCur; }

protected:
    // The renderer's calls of the current mode: the output's background
    // video, or the cue inspector's preview.
    virtual double mediaPosition();
    virtual double mediaDuration();
    virtual void seekMedia(double seconds);
    virtual void playMedia();
    virtual void pauseMedia();
    virtual void gotoStartMedia();

private:
    void buildView();
    void enableControls(bool on);
    // The in-to-out span in seconds, or 0 when there is none.
    double span() const;

    QPointer<QWidget> m_view;
    TSProgressView* m_progressView = nullptr;
    QLabel* m_durationTextField = nullptr;
    QLabel* m_remainingTextField = nullptr;
    QAbstractButton* m_goToBeginningButton = nullptr;
    QAbstractButton* m_playButton = nullptr;
    QString m_playImageName;
    double m_lastCur = -1;
    bool m_isPlaying = false;
    bool m_currentState = false;
    bool m_controlsCueInspector = false;
    float m_inPoint = 0, m_outPoint = 0, m_timeScale = 0;
    QTimer m_updateTimer;
    TSNotificationToken m_triggerToken, m_clearAllToken, m_clearBackgroundToken;
};
