/*
 * Runs a video transport bar: play and go-to-start buttons, a progress view, and elapsed and
 * remaining times. A notification about the current background cue, or a direct call, supplies a
 * video element; its time scale, in point and out point are stored, and a timer then has updateUI
 * poll the renderer and redraw. Seeking arrives through the progress view's delegate calls, where
 * prepareToSeek saves the play state that endSeek restores, so the two must be paired.
 * m_controlsCueInspector sends the media commands to the renderer's CI calls and leaves the in
 * point out of the arithmetic.
 */
#include "TSVideoUIController.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "TSDateUtilities.h"
#include "TSImageNamed.h"
#include "TSMediaCue.h"
#include "TSRendererHelper.h"
#include "TSVideoElement.h"

namespace {
// A time shown greyed while nothing plays, in the palette's text colour while a video does.
void setFieldText(QLabel* field, const QString& text, bool playing)
{
    field->setText(text);
    field->setEnabled(playing);
}

// Fractions are cut, not rounded: 12.9 gives the text for 12 seconds. A position before the in
// point comes out negative and is raised to 0 first, because converting a negative double to
// quint32 is undefined.
QString timeString(double seconds)
{
    return TimeStringFromSeconds(quint32(std::max(0.0, std::trunc(seconds))));
}
} // namespace

TSVideoUIController::TSVideoUIController(QObject* parent) : QObject(parent)
{
    // The view has to exist first: the delegate call and the two calls at the end of the
    // constructor all use its widgets.
    buildView();
    m_progressView->setDelegate(this);
    m_updateTimer.setInterval(100);
    connect(&m_updateTimer, &QTimer::timeout, this, &TSVideoUIController::updateUI);
    auto& center = TSNotificationCenter::defaultCenter();
    m_triggerToken = center.addObserverForName(QStringLiteral("TSTriggerBackgroundNotification"), nullptr,
                                               [this](const TSNotification& n) { startProgressBarUpdatingFromNotification(n); });
    m_clearAllToken = center.addObserverForName(QStringLiteral("TSClearAllNotification"), nullptr,
                                                [this](const TSNotification&) { stopProgressBarUpdating(); });
    m_clearBackgroundToken = center.addObserverForName(QStringLiteral("TSClearBackgroundNotification"), nullptr,
                                                       [this](const TSNotification&) { stopProgressBarUpdating(); });
    setIsPlaying(false);
    // Both labels are still empty here, so this call passes the guard in stopProgressBarUpdating
    // and gives the bar its idle look: controls off, times at zero.
    stopProgressBarUpdating();
}

TSVideoUIController::~TSVideoUIController()
{
    m_updateTimer.stop();
    // The bar belongs to whoever holds it; one never put anywhere goes with us.
    if (m_view && !m_view->parent())
        delete m_view;
}

void TSVideoUIController::buildView()
{
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("videoTransportBar"));
    auto* layout = new QHBoxLayout(m_view);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(6);
    // The buttons are children of m_view, so they are destroyed with the bar.
    auto makeButton = [this](const QString& name, const QString& image, const QString& tip) {
        auto* button = new QToolButton(m_view);
        button->setObjectName(name);
        button->setAutoRaise(true);
        button->setIconSize(QSize(14, 14));
        button->setIcon(QIcon(QPixmap::fromImage(TSImageNamed(image))));
        button->setToolTip(tip);
        return button;
    };
    m_goToBeginningButton = makeButton(QStringLiteral("goToBeginningButton"), QStringLiteral("whiteGoToBeginning"),
                                       tr("Go to the beginning"));
    m_playButton = makeButton(QStringLiteral("playButton"), QStringLiteral("whitePlay"), tr("Play or pause"));
    m_durationTextField = new QLabel(m_view);
    m_durationTextField->setObjectName(QStringLiteral("durationTextField"));
    m_remainingTextField = new QLabel(m_view);
    m_remainingTextField->setObjectName(QStringLiteral("remainingTextField"));
    for (QLabel* field : {m_durationTextField, m_remainingTextField}) {
        QFont font = field->font();
        font.setPointSizeF(9);
        field->setFont(font);
    }
    m_progressView = new TSProgressView(m_view);
    m_progressView->setObjectName(QStringLiteral("progressView"));
    m_progressView->setMinimumSize(50, 12); // the bar fits the narrowest preview column
    layout->addWidget(m_goToBeginningButton);
    layout->addWidget(m_playButton);
    layout->addWidget(m_durationTextField);
    // The only item with a stretch factor, so spare width goes to the progress view while the
    // buttons and times keep their size.
    layout->addWidget(m_progressView, 1);
    layout->addWidget(m_remainingTextField);
    connect(m_goToBeginningButton, &QAbstractButton::clicked, this, &TSVideoUIController::gotoBeginning);
    connect(m_playButton, &QAbstractButton::clicked, this, &TSVideoUIController::playPause);
}

void TSVideoUIController::setControlsCueInspector(bool on)
{
    m_controlsCueInspector = on;
    if (on) {
        // The bar then no longer follows the background cue notifications; elements reach it
        // through direct calls to startProgressBarUpdating.
        m_triggerToken.invalidate();
        m_clearAllToken.invalidate();
        m_clearBackgroundToken.invalidate();
    }
}

void TSVideoUIController::startProgressBarUpdatingFromNotification(const TSNotification& notification)
{
    // The notification names its cue by address only: the bridge's current
    // background cue is the one it announces.
    std::shared_ptr<TSDisplayElement> element;
    if (auto cue = TSRendererHelper::instance()->currentBackgroundCue(); cue && cue.get() == notification.object)
        element = cue->element();
    // If the cue does not match, element stays null and the call below ends in
    // stopProgressBarUpdating. A missing autoStart entry reads as false.
    startProgressBarUpdating(element, notification.userInfo.value(QStringLiteral("autoStart")).toBool());
}

void TSVideoUIController::startProgressBarUpdating(const std::shared_ptr<TSDisplayElement>& element, bool autoStart)
{
    // Forgets the last drawn position, so the first tick redraws even if the new video stands
    // where the previous one did.
    m_lastCur = -1;
    stopTimer();
    // Null for an empty element as well as for one that is not a video; both take the stop path.
    auto video = std::dynamic_pointer_cast<TSVideoElement>(element);
    // Without a time scale or a length nothing can be shown: the bar stops.
    if (!video || video->timeScale() <= 0 || video->endPoint() <= 0) {
        stopProgressBarUpdating();
        return;
    }
    // The points are counted in time scale units, so dividing by the scale gives seconds.
    m_timeScale = float(video->timeScale());
    m_inPoint = float(video->inPoint());
    m_outPoint = float(video->outPoint());
    const float end = float(video->endPoint()) / m_timeScale;
    // The marks are fractions of the whole video. With scale 30, in 300, out 900 and end 1800,
    // that is 10 s and 30 s of 60 s, so the marks are set at about 0.167 and 0.5.
    m_progressView->setInValue((m_inPoint / m_timeScale) / end);
    m_progressView->setOutValue((m_outPoint / m_timeScale) / end);
    m_updateTimer.start();
    if (m_controlsCueInspector)
        m_progressView->setType(1);
    else
        setIsPlaying(autoStart);
    if (!m_progressView->isEnabledBar())
        enableControls(true);
}

void TSVideoUIController::enableControls(bool on)
{
    m_progressView->setEnabledBar(on);
    m_goToBeginningButton->setEnabled(on);
    m_playButton->setEnabled(on);
}

void TSVideoUIController::stopProgressBarUpdating()
{
    stopTimer();
    // Skips the reset when the bar is already idle. The empty-text test covers the first call,
    // when no time has been written yet.
    if (m_progressView->isEnabledBar() || m_durationTextField->text().isEmpty()) {
        enableControls(false);
        setFieldText(m_durationTextField, QStringLiteral("00:00:00"), false);
        setFieldText(m_remainingTextField, QStringLiteral("00:00:00"), false);
    }
}

void TSVideoUIController::stopTimer() { m_updateTimer.stop(); }

// Seconds between the in and out points, or 0 when there is no time scale or the out point is not
// after the in point. Callers take 0 to mean the whole media duration.
double TSVideoUIController::span() const
{
    if (m_timeScale <= 0)
        return 0;
    return std::max(0.0, double(m_outPoint) / m_timeScale - double(m_inPoint) / m_timeScale);
}

// Called by the timer and directly after a seek or a jump to the start. With in at 10 s, out at 30
// s and the media at 12.5 s, p is 2.5 and d is 20: the bar gets 0.125, and the times show 2 and 17
// seconds.
void TSVideoUIController::updateUI()
{
    const double in = m_timeScale > 0 ? double(m_inPoint) / m_timeScale : 0;
    // Elapsed time counts from the in point, except in inspector mode, where the media position is
    // used as it is.
    const double p = m_controlsCueInspector ? mediaPosition() : mediaPosition() - in;
    if (p == m_lastCur)
        return;
    m_lastCur = p;
    double d = 0;
    if (m_controlsCueInspector)
        d = mediaDuration();
    else
        d = span() > 0 ? span() : mediaDuration();
    // Written as a negation so that a NaN duration is refused along with zero and negative ones,
    // before the division.
    if (!(d > 0))
        return;
    m_progressView->setDoubleValue(p / d);
    setFieldText(m_durationTextField, timeString(p), true);
    setFieldText(m_remainingTextField, timeString(d - p), true);
}

void TSVideoUIController::prepareToSeek(TSProgressView* view)
{
    // Saved before pausing. pauseMedia, unlike pause, leaves m_isPlaying and the icon alone, so
    // the button keeps its look during the seek.
    m_currentState = m_isPlaying;
    m_goToBeginningButton->setEnabled(false);
    m_playButton->setEnabled(false);
    pauseMedia();
    seek(view);
}

void TSVideoUIController::seek(TSProgressView* view)
{
    const double v = view ? view->doubleValue() : m_progressView->doubleValue();
    if (m_controlsCueInspector) {
        seekMedia(std::ceil(v * mediaDuration()));
    } else {
        // An element whose out point is at its in point has no span of its
        // own: seeking then covers the whole video, as the display does.
        const double in = m_timeScale > 0 ? double(m_inPoint) / m_timeScale : 0;
        const double length = span() > 0 ? span() : mediaDuration();
        // The renderer takes a position in the whole media, so the in point is added back, and the
        // result is rounded up to a full second. At 0.33 of a 20 s span starting at 10 s, 16.6
        // becomes 17.
        seekMedia(std::ceil(v * length + in));
    }
    // Shows the new position at once instead of at the next timer tick.
    updateUI();
}

void TSVideoUIController::endSeek(TSProgressView*)
{
    // Resumes only if the video was playing when the seek began; a paused one stays paused at its
    // new position.
    if (m_currentState)
        playMedia();
    m_goToBeginningButton->setEnabled(true);
    m_playButton->setEnabled(true);
}

void TSVideoUIController::play()
{
    playMedia();
    setIsPlaying(true);
}

void TSVideoUIController::pause()
{
    pauseMedia();
    setIsPlaying(false);
}

void TSVideoUIController::playPause()
{
    // The choice rests on the controller's own flag, not on the renderer's state, so the flag is
    // flipped only after the command is sent.
    if (m_isPlaying)
        pauseMedia();
    else
        playMedia();
    setIsPlaying(!m_isPlaying);
}

void TSVideoUIController::gotoBeginning()
{
    gotoStartMedia();
    // Forces a redraw even if the reported position equals the last one drawn.
    m_lastCur = -1;
    updateUI();
}

// Records the state and updates the icon but sends no command to the renderer; play, pause and
// playPause do that separately. In inspector mode the flag is still kept, but the icon is left as
// it is.
void TSVideoUIController::setIsPlaying(bool playing)
{
    m_isPlaying = playing;
    if (m_controlsCueInspector)
        return;
    m_playImageName = playing ? QStringLiteral("whitePause") : QStringLiteral("whitePlay");
    m_playButton->setIcon(QIcon(QPixmap::fromImage(TSImageNamed(m_playImageName))));
}

// This and the helpers below choose between the two sets of renderer calls, so the other methods
// can ask for a media action without repeating that choice.
double TSVideoUIController::mediaPosition()
{
    auto* r = TSRendererHelper::instance();
    return m_controlsCueInspector ? r->getBackgroundPosCI() : r->getBackgroundPos();
}

double TSVideoUIController::mediaDuration()
{
    auto* r = TSRendererHelper::instance();
    return m_controlsCueInspector ? r->getBackgroundDurationCI() : r->getBackgroundDuration();
}

// Expects seconds from the start of the media, not from the in point; seek does the conversion.
void TSVideoUIController::seekMedia(double seconds)
{
    auto* r = TSRendererHelper::instance();
    if (m_controlsCueInspector)
        r->setBackgroundPosCI(seconds, true);
    else
        r->setBackgroundPos(seconds);
}

void TSVideoUIController::playMedia()
{
    auto* r = TSRendererHelper::instance();
    m_controlsCueInspector ? r->playBackgroundCI() : r->playBackground();
}

void TSVideoUIController::pauseMedia()
{
    auto* r = TSRendererHelper::instance();
    m_controlsCueInspector ? r->pauseBackgroundCI() : r->pauseBackground();
}

void TSVideoUIController::gotoStartMedia()
{
    auto* r = TSRendererHelper::instance();
    m_controlsCueInspector ? r->gotoStartBackgroundCI() : r->gotoStartBackground();
}

#include "moc_TSVideoUIController.cpp"
