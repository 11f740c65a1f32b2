/*
 * Plays the audio element of a cue and ramps its volume. The player is made lazily by the first
 * play or seek, so volume changes before that have no player to act on. What is heard is the
 * product of the element's volume, the master level from the user defaults and, while fading, a
 * ramp factor. A fade runs on a timer whose ticks recompute the volume from the clock; a fade out
 * ends by pausing and then telling the delegate.
 */
#include "TSAudioHandler.h"

#include "TSAudioCue.h"
#include "TSAudioElement.h"
#include "TSAudioPlayer.h"
#include "TSNotificationCenter.h"

#include <QDebug>

#include <algorithm>
#include <chrono>

namespace {
const QString masterKey = QStringLiteral("masterVolumeLevel");

// Seconds on a monotonic clock, so a change of the system time cannot stretch or cut a fade.
double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

// Returns null for a null cue or a cue without an element; otherwise the handler is a child of
// parent.
TSAudioHandler* TSAudioHandler::audioHandlerForCue(const std::shared_ptr<TSAudioCue>& cue, QObject* parent)
{
    if (!cue || !cue->element())
        return nullptr;
    return new TSAudioHandler(cue, parent);
}

TSAudioHandler::TSAudioHandler(const std::shared_ptr<TSAudioCue>& cue, QObject* parent) : QObject(parent), m_cue(cue)
{
    m_masterObservation = TSUserDefaults::standardUserDefaults().observe(
        masterKey, [this](const QVariant&, const QVariant& value) { setMasterVolumeLevel(value.toFloat()); }, true);
}

TSAudioHandler::~TSAudioHandler()
{
    if (m_player)
        m_player->pause();
    m_player.reset();
}

double TSAudioHandler::elementVolume() const
{
    auto element = m_cue ? m_cue->element() : nullptr;
    return element ? element->volume() : 0.0;
}

// On failure m_player stays null, so the next play or seek tries again.
void TSAudioHandler::createPlayer()
{
    auto element = m_cue ? m_cue->element() : nullptr;
    if (!element)
        return;
    auto player = TSAudioPlayer::initWithContentsOfURL(element->source());
    if (!player) {
        qWarning().noquote() << QStringLiteral("Error: could not create AVPlayer with: %1").arg(element->source().toString());
        return;
    }
    // The in point is not applied: playback starts at the beginning of the file.
    player->setOutTime(element->outPoint());
    m_player = player;
    // Set here because setVolume() does nothing while there is no player.
    const float master = TSUserDefaults::standardUserDefaults().floatForKey(masterKey);
    m_player->setVolume(element->volume() * master);
}

void TSAudioHandler::play()
{
    if (!m_player)
        createPlayer();
    if (m_player)
        m_player->play();
    m_isPlaying = true;
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSDidPlayPauseAudio"), &playObject());
}

// Returned by reference to a static, so the address posted as the notification's object is the
// same at every call.
const QString& TSAudioHandler::playObject()
{
    static const QString object = QStringLiteral("Play");
    return object;
}

const QString& TSAudioHandler::pauseObject()
{
    static const QString object = QStringLiteral("Pause");
    return object;
}

void TSAudioHandler::pause()
{
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSDidPlayPauseAudio"), &pauseObject());
    pauseWithNoNotification();
}

void TSAudioHandler::pauseWithNoNotification()
{
    if (m_player)
        m_player->pause();
    m_isPlaying = false;
}

void TSAudioHandler::rewind()
{
    if (m_player) {
        m_player->play();
        m_player->playAtTime(0);
    }
    m_isPlaying = true;
}

void TSAudioHandler::seek(double fraction)
{
    if (!m_player)
        createPlayer();
    if (!m_player)
        return;
    const double d = m_player->duration();
    // Stays at least 0.1 s before the end: with a duration of 200 s, fraction 0.5 gives 100 s and
    // 1.0 gives 199.9 s.
    m_player->setCurrentTime(std::min(fraction * d, d - 0.1));
}

double TSAudioHandler::duration() const
{
    return m_player ? m_player->duration() : 0.0;
}

double TSAudioHandler::currentTime() const
{
    return m_player ? m_player->currentTime() : 0.0;
}

void TSAudioHandler::setVolume(float level)
{
    if (m_player)
        m_player->setVolume(double(level) * m_masterVolumeLevel);
}

void TSAudioHandler::setMasterVolumeLevel(float level)
{
    m_masterVolumeLevel = level;
    // During and after a fade the ramp decides the volume.
    if (!m_fadeTimer)
        setVolume(float(elementVolume()));
}

void TSAudioHandler::fadeIn()
{
    play();
    fade(false);
}

void TSAudioHandler::fade(bool out)
{
    const double t = m_delegate ? m_delegate->audioTransitionTime() : 0.0;
    // Created and connected once, then reused, so adjustVolume() runs once per timeout however
    // many fades are started.
    if (!m_fadeTimer) {
        m_fadeTimer = new QTimer(this);
        m_fadeTimer->setTimerType(Qt::PreciseTimer);
        m_fadeTimer->setInterval(30);
        connect(m_fadeTimer, &QTimer::timeout, this, &TSAudioHandler::adjustVolume);
    }
    m_fadeTimer->stop();
    m_fadeStart = now();
    m_fadeEnd = m_fadeStart + (t > 0 ? t : 0.0);
    m_fadeOut = out;
    m_fadeTimer->start();
}

void TSAudioHandler::adjustVolume()
{
    const float span = float(m_fadeEnd - m_fadeStart);
    // l is the share of the fade still to run: 0.5 s into a 2 s fade it is 0.75, giving a factor
    // of 0.75 fading out or 0.25 fading in. A zero span gives 0, so the first tick finishes the
    // fade.
    const float l = span > 0 ? float(m_fadeEnd - now()) / span : 0.0f;
    const float factor = m_fadeOut ? std::max(l, 0.0f) : std::min(1.0f - l, 1.0f);
    if (m_player)
        m_player->setVolume(double(factor) * elementVolume() * m_masterVolumeLevel);
    if (l > 0)
        return;
    m_fadeTimer->stop();
    if (m_fadeOut) {
        pauseWithNoNotification();
        // Told last, when the timer is stopped and m_isPlaying is already false.
        if (m_delegate)
            m_delegate->cueDidFinishFadeOut(this);
    }
}

void TSAudioHandler::fadeOutWithCallBack(TSAudioHandlerDelegate* delegate)
{
    if (m_fadeTimer)
        return;
    // Stored before the fade starts, because fade() reads its length from the delegate.
    m_delegate = delegate;
    fadeOut();
}

#include "moc_TSAudioHandler.cpp"
