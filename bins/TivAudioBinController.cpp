#include "TivAudioBinController.h"

#include "TSAudioCue.h"
#include "TSAudioElement.h"
#include "TSAudioPlayer.h"
#include "TSDateUtilities.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSMainThread.h"
#include "TSPaths.h"

#include <QDir>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace {
const QString transitionKey = QStringLiteral("TivAudioTransitionTime");

QString timeText(double seconds)
{
    return TimeStringFromSeconds(seconds > 0 && std::isfinite(seconds) ? quint32(seconds) : 0u);
}

bool isTrack(const std::shared_ptr<TSAudioCue>& cue)
{
    auto element = cue ? cue->element() : nullptr;
    return !element || element->audioType() == 0;
}
} // namespace

QString TivAudioBinController::dataPath() const
{
    const auto settings = TSGeneralDataController::sharedController().generalSettings();
    const QString user = settings ? settings->userDataPath() : QString();
    if (user.isEmpty())
        return QString();
    return QDir::cleanPath(TSPaths::expandTildeInPath(user)) + QStringLiteral("/Audio.tiv6pl");
}

TivAudioBinController::TivAudioBinController(QObject* parent) : TSPlaylistController(parent)
{
    m_transitionObservation = TSUserDefaults::standardUserDefaults().observe(
        transitionKey, [this](const QVariant&, const QVariant& value) { m_audioTransitionTime = value.toDouble(); },
        true);
    auto& center = TSNotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("TSClearAllNotification"), nullptr,
                       [this](const TSNotification&) { clearAudio(this); });
    center.addObserver(this, QStringLiteral("TSPresentationVideoTriggered"), nullptr,
                       [this](const TSNotification&) { clearAudio(this); });
    center.addObserver(this, QStringLiteral("TSClearAudioNotification"), nullptr,
                       [this](const TSNotification& n) { clearAudioNotification(n); });
    center.addObserver(this, QStringLiteral("AudioEndpointReachedNotification"), nullptr,
                       [this](const TSNotification& n) { audioDidFinish(n); });
}

TivAudioBinController::~TivAudioBinController()
{
    TSNotificationCenter::defaultCenter().removeObserver(this);
    stopFollowingProgress();
    for (TSAudioHandler* h : m_audioHandlers) {
        h->setDelegate(nullptr);
        delete h;
    }
}

TivAudioBinController* TivAudioBinController::sharedAudioController()
{
    static TivAudioBinController* shared = new TivAudioBinController;
    return shared;
}

// ---------------------------------------------------------------- playing

void TivAudioBinController::playAudioCue(const std::shared_ptr<TSAudioCue>& cue, const void* timeline)
{
    const bool track = isTrack(cue);
    if (track) {
        // Clears synchronously (this controller observes it): older songs fade out.
        m_triggeringAudioCue = true;
        TSNotificationCenter::defaultCenter().post(QStringLiteral("TSClearAudioNotification"), timeline);
        m_triggeringAudioCue = false;
    }
    TSAudioHandler* handler = TSAudioHandler::audioHandlerForCue(cue, this);
    if (!handler)
        return;
    handler->setDelegate(this);
    m_audioHandlers.append(handler);
    handler->play();
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSDidTriggerAudio"), cue.get());
    if (track) {
        m_trackingHandler = handler;
        m_playPauseImage = QStringLiteral("whitePause");
        m_hasAudio = true;
        followProgress();
    }
}

void TivAudioBinController::clearAudio(const void* sender)
{
    if (sender)
        TSNotificationCenter::defaultCenter().post(QStringLiteral("TSDidClearAudioForRemote"));
    const QList<TSAudioHandler*> handlers = m_audioHandlers;
    for (TSAudioHandler* h : handlers) {
        if (!m_audioHandlers.contains(h))
            continue; // retired by an earlier handler's zero-length fade
        if (isTrack(h->cue()) || !m_triggeringAudioCue)
            h->fadeOutWithCallBack(this);
    }
    m_triggeringAudioCue = false;
}

void TivAudioBinController::clearAudioNotification(const TSNotification&)
{
    clearAudio(nullptr);
}

void TivAudioBinController::audioDidFinish(const TSNotification& notification)
{
    for (TSAudioHandler* h : m_audioHandlers)
        if (h->player() && h->player().get() == notification.object) {
            cueDidFinishFadeOut(h);
            return;
        }
}

void TivAudioBinController::cueDidFinishFadeOut(TSAudioHandler* handler)
{
    if (!m_audioHandlers.contains(handler))
        return;
    if (handler == m_trackingHandler)
        m_trackingHandler = nullptr;
    retire(handler);
    if (!m_trackingHandler)
        resetTransport();
}

void TivAudioBinController::retire(TSAudioHandler* handler)
{
    m_audioHandlers.removeAll(handler);
    handler->setDelegate(nullptr);
    // It may be reporting from its own fade tick.
    handler->deleteLater();
}

void TivAudioBinController::resetTransport()
{
    m_hasAudio = false;
    m_currentTime = m_remainingTime = QStringLiteral("00:00:00");
    m_progress = 0;
    m_selectedRows.clear();
    stopFollowingProgress();
    m_meterLevels.clear();
    m_meterPeaks.clear();
    m_playPauseImage = QStringLiteral("whitePause");
}

// ---------------------------------------------------------------- transport

std::shared_ptr<TSAudioCue> TivAudioBinController::currentSongCue() const
{
    return m_trackingHandler ? m_trackingHandler->cue() : nullptr;
}

void TivAudioBinController::togglePlayback()
{
    if (m_trackingHandler && m_trackingHandler->isPlaying())
        pause();
    else
        play();
}

void TivAudioBinController::play()
{
    m_playPauseImage = QStringLiteral("whitePause");
    if (m_trackingHandler)
        m_trackingHandler->play();
    followProgress();
}

void TivAudioBinController::pause()
{
    m_playPauseImage = QStringLiteral("whitePlay");
    if (m_trackingHandler)
        m_trackingHandler->pause();
    stopFollowingProgress();
}

void TivAudioBinController::rewind()
{
    if (m_trackingHandler) {
        stopFollowingProgress();
        m_trackingHandler->rewind();
    }
    m_playPauseImage = QStringLiteral("whitePause");
    m_currentTime = QStringLiteral("00:00:00");
    m_remainingTime = timeText(m_trackingHandler ? m_trackingHandler->duration() : 0.0);
    m_progress = 0;
    followProgress();
}

void TivAudioBinController::prepareToSeek(double fraction)
{
    if (!m_trackingHandler)
        return;
    stopFollowingProgress();
    m_trackingHandler->seek(fraction);
    updateProgressForHandler(m_trackingHandler);
}

void TivAudioBinController::seek(double fraction)
{
    if (!m_trackingHandler)
        return;
    m_trackingHandler->seek(fraction);
    updateProgressForHandler(m_trackingHandler);
}

void TivAudioBinController::endSeek()
{
    if (m_trackingHandler && m_trackingHandler->isPlaying())
        play();
}

void TivAudioBinController::setShuffle(bool on)
{
    m_shuffle = on;
    if (!on) {
        m_shuffleImage = QStringLiteral("shuffle-Icon.png");
        return;
    }
    m_shuffleImage = QStringLiteral("shuffle-IconGreen.png");
    const QList<std::shared_ptr<TSAudioCue>> list = displayedList();
    if (m_audioHandlers.isEmpty() && !list.isEmpty())
        startCueAtRow(int(QRandomGenerator::global()->bounded(list.size())));
}

void TivAudioBinController::followProgress()
{
    stopFollowingProgress();
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(100);
    connect(m_progressTimer, &QTimer::timeout, this, &TivAudioBinController::updateProgress);
    // Started from the event loop, as the transport's own calls return first.
    QPointer<QTimer> timer = m_progressTimer;
    QTimer::singleShot(0, this, [timer] {
        if (timer)
            timer->start();
    });
}

void TivAudioBinController::stopFollowingProgress()
{
    if (!m_progressTimer)
        return;
    m_progressTimer->stop();
    m_progressTimer->deleteLater();
    m_progressTimer = nullptr;
}

void TivAudioBinController::updateProgress()
{
    TSAudioHandler* h = m_trackingHandler;
    const double position = h ? h->currentTime() : 0.0;
    const double duration = h ? h->duration() : 0.0;
    const double t = m_audioTransitionTime;
    const bool atEnd = position >= duration - t - 0.5;
    if (m_shuffle) {
        if (atEnd && !(h && h->endHandled())) {
            if (h)
                h->setEndHandled(true);
            const QList<std::shared_ptr<TSAudioCue>> list = displayedList();
            if (!list.isEmpty())
                startCueAtRow(int(QRandomGenerator::global()->bounded(list.size())));
            return;
        }
    } else if (h && atEnd) {
        auto element = h->cue() ? h->cue()->element() : nullptr;
        const quint64 behaviour = element ? element->loopBehavior() : 0;
        // A song that reports no length, or is shorter than its fade, would be
        // started again on every tick: loop and next apply once per start,
        // and a song without a length stops.
        if (behaviour == 0 || duration <= 0) {
            h->fadeOutWithCallBack(this);
        } else if (!h->endHandled()) {
            h->setEndHandled(true);
            if (behaviour == 1) {
                playAudioCue(h->cue());
            } else if (behaviour == 2) {
                const QList<std::shared_ptr<TSAudioCue>> list = displayedList();
                const int k = int(list.indexOf(h->cue()));
                // Not in the displayed list (another playlist, a search): the first row.
                const int next = k < 0 || list.size() < k + 2 ? 0 : k + 1;
                if (!list.isEmpty())
                    startCueAtRow(next);
            }
        }
    }
    if (m_trackingHandler) {
        updateProgressForHandler(m_trackingHandler);
        updateMeterForHandler(m_trackingHandler);
    }
}

void TivAudioBinController::updateProgressForHandler(TSAudioHandler* h)
{
    if (!h)
        return;
    const double p = h->currentTime();
    const double d = h->duration();
    m_progress = d > 0 ? p / d : 0.0;
    m_currentTime = timeText(std::trunc(p));
    m_remainingTime = timeText(std::trunc(d - p));
}

void TivAudioBinController::updateMeterForHandler(TSAudioHandler* h)
{
    std::shared_ptr<TSAudioPlayer> player = h ? h->player() : nullptr;
    if (!player)
        return;
    const int channels = player->numberOfChannels();
    m_meterLevels.clear();
    m_meterPeaks.clear();
    for (int c = 0; c < channels; ++c) {
        m_meterLevels.append(player->averagePowerForChannel(c));
        m_meterPeaks.append(player->peakPowerForChannel(c));
    }
}

// ---------------------------------------------------------------- rows

void TivAudioBinController::setFilteredContents(const std::optional<QList<std::shared_ptr<TSAudioCue>>>& contents)
{
    m_filteredContents = contents;
}

QList<std::shared_ptr<TSAudioCue>> TivAudioBinController::displayedList() const
{
    return m_filteredContents ? *m_filteredContents : m_playlistContents;
}

void TivAudioBinController::startCueAtRow(int row)
{
    const QList<std::shared_ptr<TSAudioCue>> list = displayedList();
    if (row < 0 || row >= list.size())
        return;
    playAudioCue(list[row]);
    m_selectedRows = {row};
}

void TivAudioBinController::tableViewAction(bool extendingSelection)
{
    if (extendingSelection || m_selectedRows.size() != 1)
        return;
    const int r = m_selectedRows.first();
    if (r >= 0 && r < displayedList().size())
        playAudioCue(displayedList()[r]);
}

bool TivAudioBinController::selectPlaylistItemAtIndex(qint64 index)
{
    if (quint64(index) >= quint64(displayedList().size()))
        return false;
    m_selectedRows = {int(index)};
    tableViewAction();
    return true;
}
