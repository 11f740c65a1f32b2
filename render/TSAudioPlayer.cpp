/*
 * Forwards each playback call to an engine player under m_lock, and carries the engine's end-point
 * notice from its own thread to the main thread as a notification. The constructor creates the
 * engine player and opens the file; the destructor tears the player down while holding the lock.
 */
#include "TSAudioPlayer.h"

#include "TSMainThread.h"
#include "TSNotificationCenter.h"
#include "TSRendererHelper.h"
#include "mxTiv6AudioPlayer.h"

#include <QFile>

#include <cstring>

std::shared_ptr<TSAudioPlayer> TSAudioPlayer::initWithContentsOfURL(const QUrl& url, TSError*)
{
    return std::make_shared<TSAudioPlayer>(url);
}

TSAudioPlayer::TSAudioPlayer(const QUrl& url)
{
    // Local files use the file system's encoding; any other URL is passed on as its full text.
    const QByteArray path = QFile::encodeName(url.isLocalFile() ? url.toLocalFile() : url.toString());
    mxAudioOut* out = TSRendererHelper::instance() ? TSRendererHelper::instance()->getAudioOut() : nullptr;
    m_player = std::make_unique<mxTiv6AudioPlayer>(out, this, &TSAudioPlayer::engineEndPoint);
    // A longer path would be cut to another file's name: nothing is opened.
    if (path.size() > 1023 || path.isEmpty())
        return;
    // m_fileName starts zeroed and the path is at most 1023 bytes, so the copy stays terminated.
    std::memcpy(m_fileName, path.constData(), size_t(path.size()));
    std::lock_guard hold(m_lock);
    m_player->Open(m_fileName);
}

TSAudioPlayer::~TSAudioPlayer()
{
    // The lock is held while the engine player is destroyed, and that waits for the engine's
    // thread. engineEndPoint() runs on that thread, so it must not take m_lock, or both would wait
    // for ever.
    std::lock_guard hold(m_lock);
    m_player.reset(); // stops the engine's threads before this object goes
}

void TSAudioPlayer::engineEndPoint(void* object)
{
    // On the engine's thread, while the player is alive (its destructor
    // waits for that thread).
    auto* player = static_cast<TSAudioPlayer*>(object);
    // A weak reference, so that the queued call does not keep the token alive. Once the player is
    // destroyed lock() gives null, and the raw pointer captured beside it is not touched.
    std::weak_ptr<int> alive = player->m_alive;
    dispatchMain([player, alive] {
        if (alive.lock())
            player->endPointReached();
    });
}

void TSAudioPlayer::endPointReached()
{
    TSNotificationCenter::defaultCenter().post(QStringLiteral("AudioEndpointReachedNotification"), this);
}

void TSAudioPlayer::play()
{
    std::lock_guard hold(m_lock);
    if (m_player)
        m_player->Play();
}

void TSAudioPlayer::pause()
{
    std::lock_guard hold(m_lock);
    if (m_player)
        m_player->Pause();
}

void TSAudioPlayer::playAtTime(double seconds)
{
    std::lock_guard hold(m_lock);
    if (!m_player)
        return;
    // Seek and play share one hold of the lock, so no other call on this object can come between
    // them.
    m_player->Seek(seconds, 0);
    m_player->Play();
}

double TSAudioPlayer::currentTime()
{
    std::lock_guard hold(m_lock);
    if (!m_player)
        return 0;
    m_currentTime = m_player->GetCurPos();
    return m_currentTime;
}

void TSAudioPlayer::setCurrentTime(double seconds)
{
    std::lock_guard hold(m_lock);
    m_currentTime = seconds;
    if (m_player)
        m_player->Seek(seconds, 0);
}

double TSAudioPlayer::duration()
{
    std::lock_guard hold(m_lock);
    if (!m_player)
        return 0;
    // Asked from the engine at each call; m_duration only keeps the last answer.
    m_duration = m_player->GetDuration();
    return m_duration;
}

void TSAudioPlayer::setOutTime(double seconds)
{
    std::lock_guard hold(m_lock);
    if (m_player)
        m_player->SetOutTime(seconds);
}

void TSAudioPlayer::setPlayRate(double rate)
{
    std::lock_guard hold(m_lock);
    if (m_player)
        m_player->SetPlayRate(float(rate));
}

void TSAudioPlayer::setVolume(double volume)
{
    std::lock_guard hold(m_lock);
    // Stored as well as sent, because volume() reads this field and does not ask the engine.
    m_volume = volume;
    if (m_player)
        m_player->SetVolume(volume);
}

double TSAudioPlayer::averagePowerForChannel(int channel)
{
    std::lock_guard hold(m_lock);
    return m_player ? m_player->AvgPower(channel) : 0.0;
}

double TSAudioPlayer::peakPowerForChannel(int channel)
{
    std::lock_guard hold(m_lock);
    return m_player ? m_player->PeakPower(channel) : 0.0;
}
