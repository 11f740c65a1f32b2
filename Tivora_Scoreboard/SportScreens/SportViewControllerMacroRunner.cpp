// The sport screen's macro runner: starts and ends the sports macros of the
// macro strip on the outputs, with their end and folder-show timers.

#include "SportViewController.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "MuscoAction.h"
#include "MuscoController.h"
#include "OverlayWindowController.h"
#include "SportsMacroController.h"
#include "TSLiveVideoController.h"
#include "TSLiveVideoCue.h"
#include "TSMediaCue.h"
#include "TSNotificationCenter.h"
#include "TSSportsData.h"
#include "TSSportsMacro.h"
#include "TSTransition.h"

namespace {

// Runs one macro at a time on the shared sport screen output, and triggering the current macro
// again ends it. triggerMacro is the switch between startMacro and endMacro, and
// m_previousMacroIndex with m_previousMacro remembers which macro is current.
// m_currentlyShowingMacro says separately whether that macro has something on show that must be
// cleared. Timers kept in m_macroTimers step a slide show or end the macro when its time is up, by
// the same path as a second trigger.
const QString kStartSocialMedia = QStringLiteral("StartSocialMediaSlideShow");
const QString kStopSocialMedia = QStringLiteral("StopSocialMediaSlideShow");

TSSportScreenOutput& runnerOutput() { return *TSSportScreenOutput::shared(); }

} // namespace

// Created on first use and owned by this controller, which is also its delegate. Later calls
// return the same object.
SportsMacroController* SportViewController::macroViewController()
{
    if (!m_macroViewController) {
        m_macroViewController = std::make_unique<SportsMacroController>();
        m_macroViewController->setDelegate(this);
    }
    return m_macroViewController.get();
}

void SportViewController::invalidateMacroTimers()
{
    // The member list is emptied before the loop, so it no longer holds timers that are about to
    // go. deleteLater is needed because this can run inside the timeout of one of these very
    // timers, through leaveMacroSlideShow.
    const QList<QTimer*> timers = std::exchange(m_macroTimers, {});
    for (QTimer* timer : timers) {
        timer->stop();
        timer->deleteLater();
    }
}

// A repeating timer steps to the next item, while a single-shot one ends the macro. Either way it
// joins m_macroTimers, so invalidateMacroTimers can cancel it.
QTimer* SportViewController::scheduleMacroTimer(const std::shared_ptr<TSSportsMacro>& macro, double seconds,
                                                bool repeats)
{
    auto* timer = new QTimer(this);
    timer->setSingleShot(!repeats);
    // A non-positive interval fires as soon as the event loop allows.
    const double ms = std::isfinite(seconds) ? seconds * 1000.0 : 0.0;
    // Clamping before the cast keeps the value within int: 2.5 seconds gives 2500 ms, and a huge
    // duration stops at the largest int instead of overflowing.
    timer->setInterval(int(std::clamp(ms, 0.0, double(std::numeric_limits<int>::max()))));
    if (repeats) {
        // The lambda holds its own reference to the macro, so the macro stays alive while the
        // timer is connected, even if the list changes.
        connect(timer, &QTimer::timeout, this, [this, macro, timer] { goToNextItem(macro, false, timer); });
    } else {
        connect(timer, &QTimer::timeout, this, [this] { leaveMacroSlideShow(); });
    }
    m_macroTimers.append(timer);
    timer->start();
    return timer;
}

// Acts as a toggle: with nothing current, triggering index 2 starts that macro, triggering 2 again
// ends it, and triggering 3 instead goes straight to startMacro. An index outside the list or an
// empty entry is ignored, and running timers are then left alone.
void SportViewController::triggerMacro(qint64 index)
{
    const QList<std::shared_ptr<TSSportsMacro>> list = macros();
    if (index < 0 || index >= list.size() || !list.at(index))
        return;
    const std::shared_ptr<TSSportsMacro> macro = list.at(index);
    invalidateMacroTimers();
    if (index == m_previousMacroIndex)
        endMacro(index, macro);
    else
        startMacro(index, macro);
}

void SportViewController::endMacro(qint64, const std::shared_ptr<TSSportsMacro>& macro)
{
    if (macro->triggerSocialMedia())
        TSNotificationCenter::defaultCenter().post(kStopSocialMedia);
    // The remembered macro decides whether overlays went up; the flags of
    // the macro now at the index say which come down.
    if (m_previousMacro && !m_previousMacro->triggerOverlayUUIDS().isEmpty() && overlayController())
        untriggerOverlaySlides(macro->triggerOverlayUUIDS());
    // Skipped when the macro put nothing on show, or when liveVideoDidTrigger has already dropped
    // the flag. The background is then left as it is.
    if (m_currentlyShowingMacro) {
        invalidateMacroTimers();
        macroViewController()->clearSelection();
        m_currentlyShowingMacro = false;
        runnerOutput().clearBackground();
    }
    if (macro->endBehaviorScoreboard() && !isScoreboardLive())
        revealScoreboard();
    if (macro->endBehaviorAdvertisements())
        SportViewController::triggerAdvertisements();
    // Uses the zone set in the live video controller, not the macro's own zone.
    if (macro->endBehaviorLiveVideo())
        triggerConfiguredLiveVideo(TSLiveVideoController::sharedController().liveVideoElement().zoneUUID);
    if (const std::shared_ptr<MuscoAction> command = macro->muscoCommandEndBehavior())
        sendMuscoAction(command);
    // Forgetting the macro comes last, because the overlay check above still reads it. With the
    // index reset, the next trigger of the same macro starts it again.
    m_previousMacro.reset();
    m_previousMacroIndex = SportsMacroController::NotFound;
    m_currentlyShowingMacro = false;
}

void SportViewController::startMacro(qint64 index, const std::shared_ptr<TSSportsMacro>& macro)
{
    // The macro current before is not ended: its end behaviours do not run.
    m_previousMacroIndex = index;
    m_previousMacro = macro;
    // The hide flags are handled before the trigger flags, so a macro with both hideAdvertisements
    // and triggerAds clears the ads first and then triggers them.
    if (macro->hideScoreboard())
        clearScoreboard();
    if (macro->hideOverlays())
        runnerOutput().clearProps();
    if (macro->hideBackgrounds()) {
        invalidateMacroTimers();
        if (m_currentlyShowingMacro) {
            macroViewController()->clearSelection();
            m_currentlyShowingMacro = false;
        }
        runnerOutput().clearBackground();
    }
    if (macro->hideAdvertisements()) {
        invalidateAdTimers();
        runnerOutput().clearAds();
    }
    if (macro->triggerSocialMedia())
        TSNotificationCenter::defaultCenter().post(kStartSocialMedia);
    if (macro->triggerAds())
        SportViewController::triggerAdvertisements();
    if (macro->triggerScoreboard() && !isScoreboardLive()) {
        // Revealing the scoreboard must not end the macro just made current.
        m_currentlyShowingMacro = false;
        revealScoreboard();
    }
    if (!macro->triggerOverlayUUIDS().isEmpty() && overlayController())
        triggerOverlaySlides(macro->triggerOverlayUUIDS());
    if (const std::shared_ptr<MuscoAction> command = macro->muscoCommand())
        sendMuscoAction(command);

    const std::shared_ptr<TSCue> cue = macro->mediaCue();
    const double itemSeconds = TSSportsMacro::secondsForDuration(macro->itemDuration(), macro->timeScale());
    if (auto media = std::dynamic_pointer_cast<TSMediaCue>(cue)) {
        std::shared_ptr<TSTransition> transition = m_templateTransition ? m_templateTransition
                                                                        : TSTransition::blankTransition();
        std::optional<QRectF> rect;
        if (const std::optional<QString> zone = macro->zoneUUID(); zone && !zone->isEmpty())
            rect = runnerOutput().zoneBounds(*zone);
        // An empty rectangle from the output is treated like no zone at all.
        if (rect && rect->isNull())
            rect.reset();
        runnerOutput().triggerBackground(0, media, transition, rect);
        m_currentlyShowingMacro = true;
        // Without a positive duration no timer is set, and the media stays until another trigger
        // or event replaces it.
        if (itemSeconds > 0)
            scheduleMacroTimer(macro, itemSeconds, false);
        return;
    }
    if (std::dynamic_pointer_cast<TSLiveVideoCue>(cue)) {
        if (triggerConfiguredLiveVideo(macro->zoneUUID().value_or(QString())))
            m_currentlyShowingMacro = true;
        // The timer is set even if the video could not start, so the macro still ends by itself.
        if (itemSeconds > 0)
            scheduleMacroTimer(macro, itemSeconds, false);
        return;
    }
    const std::optional<QString> folder = macro->directoryPath();
    if (!folder || !folder->isEmpty())
        startMacroSlideShow(macro);
}

// Returns false and leaves the output untouched if no device is selected, the zone is empty, or
// the output does not know its layer or bounds.
bool SportViewController::triggerConfiguredLiveVideo(const QString& zoneUUID)
{
    const TSLiveVideoController& controller = TSLiveVideoController::sharedController();
    if (!controller.isVideoDeviceSelected() || zoneUUID.isEmpty())
        return false;
    const std::optional<qint64> zone = runnerOutput().zoneLayerIndex(zoneUUID);
    const std::optional<QRectF> bounds = runnerOutput().zoneBounds(zoneUUID);
    if (!zone || !bounds)
        return false;
    const TSLiveVideoController::Element element = controller.liveVideoElement();
    // An absent audio source counts as enabled, an empty one as none.
    const bool audioEnable = element.audioSourceID.isNull() || !element.audioSourceID.isEmpty();
    runnerOutput().triggerLiveVideo(1, int(std::clamp<qint64>(*zone, 0, std::numeric_limits<int>::max())),
                              element.videoSourceID, element.audioSourceID, element.videoFormatIndex, audioEnable,
                              element.preserveAspectRatio ? 1 : 3, bounds);
    return true;
}

// Two timers run together. With a total of 30 seconds and 5 per item, the first item shows at
// once, the next ones follow every 5 seconds, and the single-shot timer ends the macro at 30.
void SportViewController::startMacroSlideShow(const std::shared_ptr<TSSportsMacro>& macro)
{
    if (!macro)
        return;
    invalidateMacroTimers();
    scheduleMacroTimer(macro, TSSportsMacro::secondsForDuration(macro->totalDuration(), macro->totalTimeScale()),
                       false);
    QTimer* step =
        scheduleMacroTimer(macro, TSSportsMacro::secondsForDuration(macro->itemDuration(), macro->timeScale()), true);
    goToNextItem(macro, false, step);
    m_currentlyShowingMacro = true;
}

// Triggering the current index again leads to endMacro, so an expired macro gets the same end
// behaviours as one ended by hand.
void SportViewController::leaveMacroSlideShow()
{
    invalidateMacroTimers();
    triggerMacro(m_previousMacroIndex);
    // Repeated here because endMacro clears the selection only while m_currentlyShowingMacro is
    // set.
    macroViewController()->clearSelection();
}

// Takes the macro off show without ending it: it stays current, so its next trigger still runs
// endMacro with its end behaviours.
void SportViewController::liveVideoDidTrigger()
{
    const QList<std::shared_ptr<TSSportsMacro>> list = macros();
    if (m_previousMacroIndex < 0 || m_previousMacroIndex >= list.size())
        return;
    invalidateMacroTimers();
    if (!m_currentlyShowingMacro)
        return;
    macroViewController()->clearSelection();
    m_currentlyShowingMacro = false;
    // The remembered macro comes first, since the list entry at that index may have changed since
    // the start.
    const std::shared_ptr<TSSportsMacro> current = m_previousMacro ? m_previousMacro : list.at(m_previousMacroIndex);
    if (current && current->hideScoreboard())
        revealScoreboard();
}

// The flag names the state a slide must be in now to be toggled. With false, a slide already up is
// skipped and one that is down goes up.
void SportViewController::toggleOverlaySlides(const QStringList& uuids, bool triggered)
{
    OverlayWindowController* overlay = overlayController();
    if (!overlay)
        return;
    for (const QString& uuid : uuids) {
        if (overlay->isSlideTriggered(uuid) != triggered)
            continue;
        TSSportScreenDispatch(this, [uuid](SportViewController* screen) { screen->toggleOverlaySlide(uuid); });
    }
}

void SportViewController::triggerOverlaySlides(const QStringList& uuids) { toggleOverlaySlides(uuids, false); }

void SportViewController::sendMuscoAction(const std::shared_ptr<MuscoAction>& action)
{
    // The link splits the text at commas and trims each command.
    if (MuscoController* controller = macroViewController()->muscoController(); controller && action)
        controller->send(action->udpString());
}

void SportViewController::untriggerOverlaySlides(const QStringList& uuids) { toggleOverlaySlides(uuids, true); }
