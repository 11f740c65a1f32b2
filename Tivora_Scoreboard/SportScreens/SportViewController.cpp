/*
 * Carries what the sport screens share: game files, clocks, panels, the board's slide,
 * advertisements, horn, controller links and remote commands. initialize() loads timers, card and
 * settings and then attaches observers and devices; view() builds the widgets later and opens the
 * template. Panels, remote actions and controllers all change the score card, to which the board's
 * texts are bound, and then have it saved. Card and panel work is done on the main thread, reached
 * through onMain() or TSSportScreenDispatch(). exitSport() saves, clears and detaches, and leaves
 * m_exited set for later steps to test.
 */
#include "SportViewController.h"

#include "TSClocksRecord.h"
#include "TSDisplaySlideRenderer.h"

#include "TSApplicationCommands.h"
#include "TSControllerField.h"

#include <algorithm>

#include "TSCueController.h"
#include "TSImportHelper.h"
#include "TSMediaAsset.h"
#include "TSScreenPlacement.h"
#include "TivAudioBinController.h"

#include "PlayerController.h"
#include "PlayerCue.h"
#include "PlayerTemplateController.h"
#include "PlayerViewController.h"
#include "PlayerWindowController.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QFrame>
#include <QVBoxLayout>
#include <QScrollArea>
#include <QStringDecoder>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>
#include <limits>

#include "GameControlsViewController.h"
#include "OverlayWindowController.h"
#include "SportsDocumentCue.h"
#include "SettingsViewController.h"
#include "SportEditorViewController.h"
#include "SportsMacroController.h"
#include "ScoreOutputController.h"
#include "TSAudioCue.h"
#include "SlideSelectorViewController.h"
#include "TSAuthorizeAccess.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "GameData.h"
#include "LiveDataController.h"
#include "MLBLiveFeedImporter.h"
#include "MuscoController.h"
#include "RabbitConnectionController.h"
#include "WebRelayController.h"
#include "WebRelayCue.h"
#include "TSAtomicFile.h"
#include "TSBackgroundFileWriter.h"
#include "TSClockController.h"
#include "TSClocksController.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommModuleConnectionWrapper.h"
#include "TSDispatchQueue.h"
#include "TSDisplaySlide.h"
#include "TSGenericScoreCard.h"
#include "TSHTMLGenerator.h"
#include "TSLayoutRenderer.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSMediaCue.h"
#include "TSOutputFunctions.h"
#include "TSPaths.h"
#include "SportsController.h"
#include "SportsSettingsDialogs.h"
#include "TSDocumentController.h"
#include "TSPresentationDocument.h"
#include "TivDocumentController.h"
#include "TSPropertyList.h"
#include "TSRendererHelper.h"
#include "TSScoreCard.h"
#include "TSShapeElement.h"
#include "TSShotsSavesScoreCard.h"
#include "TSSportDeviceDataController.h"
#include "TSSportsAdvertisement.h"
#include "PerformanceAlertController.h"
#include "TSSportsData.h"
#include "TSTeam.h"
#include "TSTextElement.h"
#include "TSTimeFormatter.h"
#include "TSTimer.h"
#include "TSTimerDocument.h"
#include "TSUndoManager.h"
#include "TSTransition.h"
#include "TSUserDefaults.h"
#include "TSXMLDocument.h"
#include "TSZoneController.h"
#include "TeamViewController.h"

Q_LOGGING_CATEGORY(lcSportScreen, "sportscreens.screen")

using TSDefaults::defaults;

namespace {

using TSLocalized::L;

// Text equality with canonical equivalence, case-sensitive.
bool sameText(const QString& a, const QString& b)
{
    // Equal code units need no copies. Otherwise both texts are decomposed, so an "é" stored as
    // one code point equals an "e" followed by a combining accent.
    if (a == b)
        return true;
    return a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

// A whole decimal number with an optional sign, nothing else.
std::optional<qint64> decimal(const QString& text) { return TSScoreCardText::integerValue(text); }

// Reads card text for the panels: "12" gives 12, while a blank or "OT" gives 0. Callers that must
// tell "no number" from zero use decimal() instead.
qint64 parsedOrZero(const QString& text) { return decimal(text).value_or(0); }

// The controller protocols whose devices can drive a sport screen.
const QStringList& controllerProtocols()
{
    // Compared by exact spelling with a wrapper's deviceProtocol(). kGlobalCache is not in the
    // list, so a device that only switches the horn is never followed as the one that drives the
    // score.
    static const QStringList names = {
        QStringLiteral("AllAmerican8000"), QStringLiteral("AllAmerican9000"), QStringLiteral("Daktronics"),
        QStringLiteral("DaktronicsTV"),    QStringLiteral("Electro-Mech"),    QStringLiteral("Eversan"),
        QStringLiteral("FairPlayMP70"),    QStringLiteral("Jugs"),            QStringLiteral("OES"),
        QStringLiteral("Scorebot"),        QStringLiteral("Stalker"),         QStringLiteral("StatCrew")};
    return names;
}

const QString kGlobalCache = QStringLiteral("GlobalCache");
const QString kParams = QStringLiteral("TSProtocolCommandKeyParams");
const QString kParamValue = QStringLiteral("TSProtocolCommandKeyParamValue");

// A communication-module cue: the device and the command it sends.
struct CommModuleCommand {
    QString deviceID;
    QVariantMap command;
};

// A device cue is recognised by its two keys and not by its class. A null cue, or one without
// either key, gives no command, and the horn code then treats it as no device horn.
std::optional<CommModuleCommand> commModuleCommand(const std::shared_ptr<TSCue>& cue)
{
    if (!cue)
        return std::nullopt;
    const TSKeyTable& keys = cue->keyTable();
    if (!keys.find(QStringLiteral("deviceID")) || !keys.find(QStringLiteral("commandDictionary")))
        return std::nullopt;
    return CommModuleCommand{cue->valueForKey(QStringLiteral("deviceID")).toString(),
                             cue->valueForKey(QStringLiteral("commandDictionary")).toMap()};
}

std::function<TSSportGeneralSettings()>& settingsProvider()
{
    // Built at the first call and handed out by reference, so setGeneralSettingsProvider() can
    // replace it in place. An empty function means that generalSettings() reads the application's
    // own settings.
    static std::function<TSSportGeneralSettings()> provider;
    return provider;
}

TSSportScreenOutput*& sharedOutput()
{
    // The function returns a reference to the current pointer, so assigning through it swaps the
    // output. The built-in object is static and lives as long as the program.
    static TSSportScreenOutput builtIn;
    static TSSportScreenOutput* current = &builtIn;
    return current;
}

TSSportScreenOutput& output() { return *TSSportScreenOutput::shared(); }

std::shared_ptr<TSTimeFormatter> formatter(int h, int m, int s, int ms)
{
    // The numbers are cast straight to TSTimeComponentStyle in the order hours, minutes, seconds,
    // milliseconds, so they depend on the numeric values of that enum.
    return std::make_shared<TSTimeFormatter>(TSTimeComponentStyle(h), TSTimeComponentStyle(m), TSTimeComponentStyle(s),
                                             TSTimeComponentStyle(ms), false);
}

// A side without a team and a team without a name both read as empty text.
QString teamName(const std::shared_ptr<TSTeam>& team) { return team ? team->name().value_or(QString()) : QString(); }

} // namespace

// ---------------------------------------------------------------- output

TSSportScreenOutput* TSSportScreenOutput::shared() { return sharedOutput(); }

void TSSportScreenOutput::setShared(TSSportScreenOutput* output)
{
    // Initialised only at the first call and before the assignment below, so it holds the built-in
    // output. Passing null later brings that one back.
    static TSSportScreenOutput* builtIn = sharedOutput();
    sharedOutput() = output ? output : builtIn;
}

void TSSportScreenOutput::clearSlide() { TSRendererHelper::instance()->clearSlide(); }
void TSSportScreenOutput::clearBackground() { TSRendererHelper::instance()->clearBackground(); }
void TSSportScreenOutput::clearProps() { TSRendererHelper::instance()->clearProps(); }
void TSSportScreenOutput::clearAds() { TSRendererHelper::instance()->clearAds(); }

void TSSportScreenOutput::renderSlide(const std::shared_ptr<TSDisplaySlide>& slide, int layer)
{
    // The engine fits the board, drawn at its template's size, to the output.
    TSDisplaySlideRenderer::renderSlideAtItsSize(slide, layer);
}

void TSSportScreenOutput::stopObservingSlide(const std::shared_ptr<TSDisplaySlide>& slide)
{
    // The lookup goes by the slide object itself, so callers pass m_currentSlide, the copy that
    // was rendered, and not the template's slide.
    const QVariant object = QVariant::fromValue(slide);
    if (TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(object))
        renderer->removeObservingObject(object);
}
// The sport screen's "layer" of an item is the engine zone it plays in:
// advertisements in layer 0, background items in layer 1.
void TSSportScreenOutput::triggerAd(qint32 layer, const std::shared_ptr<TSMediaCue>& cue,
                                    const std::shared_ptr<TSTransition>& transition, const std::optional<QRectF>& rect)
{
    TSRendererHelper::instance()->triggerAd(layer, cue, transition, rect);
}
void TSSportScreenOutput::triggerBackground(qint32 layer, const std::shared_ptr<TSMediaCue>& cue,
                                            const std::shared_ptr<TSTransition>& transition,
                                            const std::optional<QRectF>& rect)
{
    TSRendererHelper::instance()->triggerBackground(layer, cue, transition, rect);
}

// The palette's cue for the file, none for a picture or movie the engine
// cannot read (a text file named "x.png" would show nothing, yet be logged
// as an advertisement play).
std::shared_ptr<TSCue> TSSportScreenOutput::cueWithFilePath(const QString& path)
{
    switch (ImportFileTypeForPath(path)) {
    case TSImportFileTypeImage:
        if (!QImageReader(path).canRead())
            return nullptr;
        break;
    case TSImportFileTypeVideo:
        if (!TSMediaAsset::assetWithPath(path).isOpen)
            return nullptr;
        break;
    default:
        break;
    }
    return TSCueController::cueWithFilePath(path);
}

std::optional<QRectF> TSSportScreenOutput::zoneBounds(const QString& uuid)
{
    if (auto zone = TSZoneController::sharedController().zoneForUUID(uuid))
        return zone->bounds();
    return std::nullopt;
}

std::optional<qint64> TSSportScreenOutput::zoneLayerIndex(const QString& uuid)
{
    if (auto zone = TSZoneController::sharedController().zoneForUUID(uuid))
        return qint64(zone->layerIndex());
    return std::nullopt;
}

void TSSportScreenOutput::triggerLiveVideo(int layer, int zone, const QString& videoSource, const QString& audioSource,
                                           int formatIndex, bool audioEnable, int scaleMode,
                                           const std::optional<QRectF>& rect)
{
    TSRendererHelper::instance()->triggerLiveVideoOnLayer(layer, zone, videoSource, audioSource, formatIndex,
                                                          audioEnable, scaleMode, rect);
}

void TSSportScreenOutput::playAudioCue(const std::shared_ptr<TSCue>& cue)
{
    // Any other kind of cue, or null, is ignored.
    if (auto audio = std::dynamic_pointer_cast<TSAudioCue>(cue))
        TivAudioBinController::sharedAudioController()->playAudioCue(audio);
}
void TSSportScreenOutput::clearAudio() { TivAudioBinController::sharedAudioController()->clearAudio(); }

void TSSportScreenDispatch(SportViewController* screen, std::function<void(SportViewController*)> fn)
{
    // The guard drops the work when the screen is destroyed before it runs. Unlike onMain(), this
    // posts the work even when the caller is already on main. The function receives the screen as
    // its argument, so callers need not capture it.
    QPointer<SportViewController> guard(screen);
    dispatchMain([guard, fn = std::move(fn)] {
        if (guard)
            fn(guard.data());
    });
}

// ---------------------------------------------------------------- creation

void SportViewController::registerKeys(TSKeyRegistrar<SportViewController>& keys)
{
    // These names are used as plain text elsewhere: stringForKey() looks them up, and
    // bindElement() ties a board text to "radar". Renaming one here breaks those without a compile
    // error. The two keys with manual notification are announced by changeValueForKey() in their
    // setters.
    keys.key(QStringLiteral("sportsName"), &SportViewController::sportsName)
        .key(QStringLiteral("hasRemote"), &SportViewController::hasRemote, &SportViewController::setHasRemote)
        .key(QStringLiteral("radar"), &SportViewController::radar, &SportViewController::setRadar)
        .key(QStringLiteral("shotClock"), &SportViewController::shotClock, &SportViewController::setShotClock)
        .key(QStringLiteral("playTimer"), &SportViewController::playTimer, &SportViewController::setPlayTimer)
        .key(QStringLiteral("adLogFilePath"), &SportViewController::adLogFilePath)
        .key(QStringLiteral("isScoreboardLive"), &SportViewController::isScoreboardLive)
        .key(QStringLiteral("hasMultipleLayouts"), &SportViewController::hasMultipleLayouts)
        .key(QStringLiteral("clockButtonTitle"), &SportViewController::clockButtonTitle)
        .key(QStringLiteral("timeOutButtonTitle"), &SportViewController::timeOutButtonTitle)
        .key(QStringLiteral("auxButtonTitle"), &SportViewController::auxButtonTitle)
        .key(QStringLiteral("clocksRunning"), &SportViewController::clocksRunning, &SportViewController::setClocksRunning)
        .key(QStringLiteral("timeOutClockRunning"), &SportViewController::timeOutClockRunning,
             &SportViewController::setTimeOutClockRunning)
        .key(QStringLiteral("auxClockRunning"), &SportViewController::auxClockRunning,
             &SportViewController::setAuxClockRunning)
        .key(QStringLiteral("gameClock"), &SportViewController::gameClock)
        .key(QStringLiteral("timeOutClock"), &SportViewController::timeOutClock)
        .key(QStringLiteral("auxClock"), &SportViewController::auxClock)
        .key(QStringLiteral("scoreCard"), &SportViewController::scoreCard)
        .key(QStringLiteral("sportsData"), &SportViewController::sportsData)
        .key(QStringLiteral("isControlledByDevice"), &SportViewController::isControlledByDevice)
        .manualNotification(QStringLiteral("isScoreboardLive"))
        .manualNotification(QStringLiteral("hasMultipleLayouts"));
}

SportViewController::SportViewController(QObject* parent) : QObject(parent)
{
    // No clock runs yet, so all three buttons offer to start.
    m_clockButtonTitle = m_timeOutButtonTitle = m_auxButtonTitle = L("TS_START");
}

SportViewController::SportViewController(std::shared_ptr<SportsDocumentCue> representedObject, TSSportMode mode,
                                         QObject* parent)
    : SportViewController(parent)
{
    // Only stores its arguments. Files, clocks and observers follow in initialize(), which a
    // subclass calls from its own constructor once its overrides are in place.
    m_representedObject = std::move(representedObject);
    m_mode = mode;
    m_sportsName = TSSportModeLocalizedName(mode);
}

// The alive flag drops first, so that work already queued by onMain() and late answers of the file
// writer return without touching the screen. The radar delegate and the observers go next, as they
// point back here. The log queue is emptied while the path its tasks use still exists.
SportViewController::~SportViewController()
{
    *m_alive = false;
    if (m_liveDataController)
        m_liveDataController->stopPolling();
    if (m_radarConnectionController)
        m_radarConnectionController->setRadarDelegate(nullptr);
    unregisterObservers();
    invalidateAdTimers();
    invalidateMacroTimers();
    setClocksRecording(false);
    m_adLogQueue.reset(); // runs the queued log writes first
    // Made without a parent in view(), so it is deleted here. The pointer is null when the view
    // was never built or is already gone, and deleting null does nothing.
    delete m_view.data();
}

void SportViewController::setGeneralSettingsProvider(std::function<TSSportGeneralSettings()> provider)
{
    settingsProvider() = std::move(provider);
}

TSSportGeneralSettings SportViewController::generalSettings()
{
    // A provider, once set, answers alone; nothing from the general settings is mixed into its
    // result.
    if (settingsProvider())
        return settingsProvider()();
    // The application's general settings.
    TSSportGeneralSettings settings;
    if (const auto general = TSGeneralDataController::sharedController().generalSettings()) {
        settings.userDataPath = general->userDataPath();
        settings.defaultTeamLayout = general->defaultTeamLayout();
        // The path of the template list is taken only along with a bundle. Without one it stays
        // empty, and setScoreboardTemplatePath() then writes no list.
        if (!settings.userDataPath.isEmpty())
            settings.templateFilesPath = general->templateFilesPath();
    }
    return settings;
}

void SportViewController::initialize()
{
    // A second call does nothing, so records are not read twice and observers are not registered
    // twice.
    if (m_initialized)
        return;
    m_initialized = true;
    // dataFileURL() forms the file names from this name, so it is set before anything is loaded.
    m_sportsName = TSSportModeLocalizedName(sportMode());
    m_adLogFilePath = TSPaths::expandTildeInPath(QStringLiteral("~/Library/Logs/Tessmoor")) + QLatin1Char('/') +
                      m_sportsName + QStringLiteral("Ad.log");
    m_adLogQueue = std::make_unique<TSDispatchQueue>(QStringLiteral("scoreboard.adLogging"));
    // The file is created as the first task of the queue that logAdvertisementPlay() also uses, so
    // the start does not wait for the disk.
    m_adLogQueue->async([this] { createAdLogFile(); });
    // The order matters. Clocks are made while no settings record exists, so a new game clock
    // counts down by default. The card comes next, and when it is new it remembers that its
    // time-outs must follow. The settings then supply them. Observers are attached after that, so
    // loading does not set them off.
    loadTimersDocument();
    updateScoreCard();
    updateSportsData();
    forgetClockSetUpUndo();
    registerObservers();
    checkForValidSerialCommunicationDevices();
    radarConnectionController()->setRadarDelegate(this);
}

void SportViewController::forgetClockSetUpUndo()
{
    // Without a bundle there may be no timers document, and then there is nothing to forget.
    if (TSUndoManager* undo = m_timersDocument ? m_timersDocument->undoManager() : nullptr)
        undo->removeAllActions();
}

RabbitConnectionController* SportViewController::radarConnectionController()
{
    // Made at the first use with the screen as its parent, so Qt deletes it together with the
    // screen.
    if (!m_radarConnectionController)
        m_radarConnectionController = new RabbitConnectionController(this);
    return m_radarConnectionController;
}

void SportViewController::registerObservers()
{
    auto& center = TSNotificationCenter::defaultCenter();
    QPointer<SportViewController> self(this);
    // Each callback captures the screen's raw pointer, so the wrapper tests the QPointer before
    // running it. The tokens are kept in m_notificationTokens, and clearing that list ends the
    // observation.
    auto on = [&](const char* name, std::function<void(const TSNotification&)> fn) {
        m_notificationTokens.push_back(center.addObserverForName(QString::fromLatin1(name), nullptr,
                                                              [self, fn](const TSNotification& n) {
                                                                  if (self)
                                                                      fn(n);
                                                              }));
    };
    on("TSSportsSlideSelectionDidChange", [this](const TSNotification& n) {
        bool ok = false;
        const qint64 index = n.userInfo.value(QStringLiteral("index")).toLongLong(&ok);
        // A missing or unreadable index is dropped; taken as 0 it would put the first slide on the
        // output.
        if (!ok)
            return;
        if (m_slideSelectorPopover)
            m_slideSelectorPopover->close();
        selectScoreboardSlide(index);
    });
    on("SlideShownFromEditor", [this](const TSNotification& n) {
        const QVariant slide = n.userInfo.value(QStringLiteral("slide"));
        // The payload is checked before it is unpacked, so a notification without a slide does
        // nothing.
        if (slide.canConvert<std::shared_ptr<TSDisplaySlide>>())
            showScoreboardFromEditor(slide.value<std::shared_ptr<TSDisplaySlide>>());
    });
    // The template document changed as a whole (the slide editor left and
    // saved it, a template generated into it): its slides go to the output
    // at once. Edits still under way carry the slides they modified.
    on("TSDocumentDidChange", [this](const TSNotification& n) {
        if (!n.userInfo.contains(QStringLiteral("slidesModifiedObjects")))
            templateDocumentDidChange(n.object);
    });
    // The output was cleared from outside the screen (a show-control device's
    // Clear All or Clear Slide, the slide editor): the board is no longer on
    // it, and the Scoreboard button and Show Scoreboard say so.
    on("TSClearAllNotification", [this](const TSNotification&) {
        // Timers stop first, so that none of them puts a macro back on the output after it was
        // cleared.
        invalidateMacroTimers();
        if (m_currentlyShowingMacro) {
            macroViewController()->clearSelection();
            m_currentlyShowingMacro = false;
        }
        scoreboardWasCleared();
    });
    on("TSClearSlidesNotification", [this](const TSNotification&) { scoreboardWasCleared(); });
    on("TSShowAdsNotification", [this](const TSNotification&) { triggerAdvertisements(); });
    on("TSClearAdsNotification", [this](const TSNotification&) { clearAds(); });
    on("TSDidUpdateContent", [this](const TSNotification&) { updateHasMultipleLayouts(); });
    on("TSShowZoneEditorInterface", [this](const TSNotification&) { showZoneEditor(); });
    // A file of the operator's that could not be saved shows under the panels too.
    // A game file written again by the writer's retries is saved as well.
    m_notificationTokens.push_back(center.addObserverForName(TSAtomicFile::failedSavesChangedNotification, nullptr,
                                                             [self](const TSNotification& notification) {
                                                                 if (!self)
                                                                     return;
                                                                 if (notification.userInfo.value(QStringLiteral("saved")).toBool())
                                                                     self->noteGameFileSavedAgain(notification.userInfo.value(QStringLiteral("path")).toString());
                                                                 self->updateSaveStatus();
                                                             }));
    // The game panel's horn button follows the settings at once.
    m_showHornObservation = observe(QStringLiteral("sportsData.showHorn"), [this](const TSKeyValueChange&) {
        TSSportScreenDispatch(this, [](SportViewController* screen) {
            if (screen->m_gameViewController)
                screen->m_gameViewController->viewWillAppear();
        });
    });
    // Slides are stretched or fitted as they are made: the board on the
    // output is made again when the anamorphic setting changes.
    if (const auto general = TSGeneralDataController::sharedController().generalSettings())
        m_anamorphicObservation = general->observe(QStringLiteral("anamorphic"), TSKeyValueObservingOption::New,
                                                   [self](const TSKeyValueChange&) {
                                                       // With no board shown, or a macro in its place,
                                                       // nothing is redone: the next reveal makes a new
                                                       // copy of the slide anyway.
                                                       if (!self || !self->m_isScoreboardLive || self->m_currentlyShowingMacro)
                                                           return;
                                                       // Clearing and revealing makes a new copy of the
                                                       // slide, which is what the changed setting needs.
                                                       self->clearScoreboard();
                                                       self->revealScoreboard();
                                                   });
    if (auto manager = TSCommModuleConnectionManager::sharedConnectionManager())
        m_deviceListConnection =
            connect(manager.get(), &TSCommModuleConnectionManager::connectionWrappersChanged, this,
                    &SportViewController::checkForValidSerialCommunicationDevices);
}

// Both exitSport() and the destructor call this, so it must bear running twice. Lists are emptied
// after their connections are cut, and the end-of-clock tokens go too, so a clock that runs out
// later no longer reaches the screen.
void SportViewController::unregisterObservers()
{
    m_notificationTokens.clear();
    m_showHornObservation.invalidate();
    m_anamorphicObservation.invalidate();
    m_gameClockEnd.invalidate();
    m_timeOutClockEnd.invalidate();
    disconnect(m_deviceListConnection);
    for (const auto& c : std::as_const(m_deviceConnections))
        disconnect(c);
    m_deviceConnections.clear();
}

void SportViewController::exitSport()
{
    // Saving comes first: further down the card is dropped and m_exited is set, and with either of
    // them saveGameFiles() would skip the card and the clocks.
    saveGameFiles();
    clearAll();
    unregisterObservers();
    m_homeTeamController.reset();
    m_auxViewController.reset();
    m_visitorTeamController.reset();
    m_gameViewController.reset();
    m_overlayController = nullptr;
    if (m_playerWindowController)
        m_playerWindowController->closeWindow(nullptr);
    if (m_playerController) {
        // The links are cut and not only the pointers dropped, because the players controller is
        // shared and may outlive this screen.
        m_playerController->setLiveDataController(nullptr);
        m_playerController->setDocument(nullptr);
    }
    setScoreCard(nullptr);
    {
        // interpretRawData() can reach the decoder from a device thread, so the pointer is read
        // under its lock.
        std::lock_guard lock(m_decoderMutex);
        if (m_decoder)
            m_decoder->setLiveDataController(nullptr);
    }
    if (m_liveDataController) {
        m_liveDataController->stopPolling();
        m_liveDataController->setGameData(nullptr);
    }
    m_notifierView.reset(); // a later read makes a new one
    m_representedObject.reset();
    // Set last, since saveGameFiles() above tests it. From here on live data links, scheduled card
    // saves and the following of devices are refused.
    m_exited = true;
}

// ---------------------------------------------------------------- players module

std::shared_ptr<PlayerController> SportViewController::playerController()
{
    if (!m_playerController) {
        m_playerController = std::make_shared<PlayerController>();
        // The screen becomes the trigger delegate as soon as the controller exists, before any
        // caller can use it.
        m_playerController->setTriggerDelegate(this);
        m_playerController->setSportMode(sportMode());
    }
    return m_playerController;
}

PlayerViewController* SportViewController::playerViewController()
{
    if (!m_playerViewController) {
        m_playerViewController = std::make_unique<PlayerViewController>(playerController());
        m_playerViewController->setDelegate(this);
    }
    return m_playerViewController.get();
}

// The first call builds a chain: the window takes the screen's only players view controller, which
// in turn makes or takes the shared players controller. Later calls return the same window, so
// closing and opening it does not lose its content.
PlayerWindowController* SportViewController::playerWindowController()
{
    if (!m_playerWindowController) {
        m_playerWindowController = std::make_unique<PlayerWindowController>();
        auto* window = new PlayerWindow;
        window->setContentViewController(playerViewController());
        m_playerWindowController->setWindow(window);
    }
    return m_playerWindowController.get();
}

std::shared_ptr<PlayerTemplateController> SportViewController::templateController()
{
    if (!m_templateController) {
        m_templateController = std::make_shared<PlayerTemplateController>();
        m_templateController->playerCue().setSportMode(sportMode());
    }
    return m_templateController;
}

void SportViewController::openPlayers(QObject* sender)
{
    PlayerWindowController* players = playerWindowController();
    // One command serves for both directions, with the window's own state deciding which.
    if (players->isOpen())
        players->closeWindow(sender);
    else
        players->showWindow(sender);
}

void SportViewController::togglePlayersWindow(QObject* sender) { playerWindowController()->toggleWindowed(sender); }

void SportViewController::closePlayers(QObject* sender) { playerWindowController()->closeWindow(sender); }

void SportViewController::toggleWindowed(QObject* sender) { playerWindowController()->toggleWindowed(sender); }

// ---------------------------------------------------------------- state

std::shared_ptr<TSSportsData> SportViewController::sportsData() const
{
    std::lock_guard lock(m_cardMutex);
    // The lock covers only the pointer. The returned shared_ptr keeps the record alive for a
    // caller on another thread even when setSportsData() puts in a new one meanwhile.
    return m_sportsData;
}

void SportViewController::setSportsData(const std::shared_ptr<TSSportsData>& data)
{
    // Both announcements are sent outside the lock, so an observer that calls sportsData() in
    // response does not meet it.
    willChangeValueForKey(QStringLiteral("sportsData"));
    {
        std::lock_guard lock(m_cardMutex);
        m_sportsData = data;
    }
    didChangeValueForKey(QStringLiteral("sportsData"));
    // Follows the exchange, because the steps inside read the record through sportsData() and must
    // find the new one.
    settingsRecordChanged();
    checkAdvertisementImages();
}

// Passes a newly set record on to what depends on it: the game clock's format, the relay behind
// the horn and the live data link. It also runs for a null record, and then the live data keeps
// its former settings.
void SportViewController::settingsRecordChanged()
{
    applyGameClockFormat();
    // A web relay horn gets its connection check.
    const std::shared_ptr<TSSportsData> data = sportsData();
    if (auto relay = std::dynamic_pointer_cast<WebRelayCue>(data ? data->horn() : nullptr))
        webRelayController()->setCue(relay);
    // The live data settings of the record; saved as on, polling starts.
    if (data) {
        const std::shared_ptr<LiveDataController> live = liveDataController();
        const std::optional<QString> gamePk = data->gamePk();
        // An absent game number is passed on and replaces the former one; only a present but empty
        // text is skipped.
        if (!gamePk || !gamePk->isEmpty())
            live->setGamePk(gamePk);
        if (const std::optional<QString> path = data->liveDataFilePath()) {
            const QUrl url(*path);
            // An address that does not parse is handed on as none, so no broken URL is polled.
            live->setDataURL(url.isValid() ? std::optional<QUrl>(url) : std::nullopt);
        }
        // Switched after address and game are set, since switching on starts the polling.
        live->setDataEnabled(data->liveDataEnabled());
    }
}

std::shared_ptr<LiveDataController> SportViewController::liveDataController()
{
    if (!m_liveDataController) {
        // Stat Crew files and web addresses, and the MLB stats service's live feeds.
        m_liveDataController =
            std::make_shared<LiveDataController>(nullptr, std::make_unique<MLBLiveFeedImporter>());
        // Changes made in the controller come back through liveDataEnabledChanged(),
        // dataURLChanged() and gamePkChanged(), which store them in the settings record.
        m_liveDataController->setSaveDelegate(this);
        observeLiveData();
    }
    return m_liveDataController;
}

void SportViewController::observeLiveData()
{
    // The former observation ends first. After setLiveDataController() it would otherwise still
    // belong to the controller that was replaced.
    m_liveDataObservation.invalidate();
    if (!m_liveDataController)
        return;
    // Live game data that appears (or is replaced) while the board is shown
    // reaches its Live Data texts: the board is shown again, bound to it.
    // Later changes of the same game data reach them through their bindings.
    m_liveDataObservation = m_liveDataController->observeLastUpdateDateString([this] {
        const std::shared_ptr<GameData> game = m_liveDataController ? m_liveDataController->gameData() : nullptr;
        // Game data already bound to the board needs nothing, as its values arrive through the
        // bindings. The bound data is held weakly, so once it is gone the comparison fails and a
        // new binding can follow.
        if (!game || game == m_boundLiveGameData.lock() || !m_isScoreboardLive || m_currentlyShowingMacro
            || !m_currentSlide || m_exited)
            return;
        // The board is remade only when one of its texts names a key for which the game data has a
        // value, so a board without live texts does not blink at each new game.
        bool named = false;
        for (const auto& element : m_currentSlide->displayElements()) {
            const auto text = std::dynamic_pointer_cast<TSTextElement>(element);
            if (text && !text->storedDisplayName().isEmpty()
                && !TSObject::isNilValue(game->valueForKeyPath(text->storedDisplayName())))
                named = true;
        }
        if (!named)
            return;
        clearScoreboard();
        // revealScoreboard() copies the template slide again; binding that copy also records the
        // game data in m_boundLiveGameData, which ends the repetition.
        revealScoreboard();
    });
}

void SportViewController::setLiveDataController(const std::shared_ptr<LiveDataController>& controller)
{
    {
        // The decoder never keeps a link that is let go of here.
        std::lock_guard lock(m_decoderMutex);
        if (m_decoder && m_liveDataController && m_decoder->liveDataController() == m_liveDataController.get())
            m_decoder->setLiveDataController(nullptr);
    }
    m_liveDataController = controller;
    // Forgotten so that the next update counts as new game data and the board is bound again.
    m_boundLiveGameData.reset();
    observeLiveData();
    // Before the view exists nothing is linked here, because view() makes both links itself.
    if (m_playerController && m_view && !m_exited)
        m_playerController->setLiveDataController(controller);
    if (m_view && !m_exited)
        linkDecoderToLiveData();
}

WebRelayController* SportViewController::webRelayController()
{
    if (!m_webRelayController)
        m_webRelayController = new WebRelayController(this);
    return m_webRelayController;
}

std::shared_ptr<TSScoreCard> SportViewController::scoreCard() const
{
    std::lock_guard lock(m_cardMutex);
    return m_scoreCard;
}

// Takes null as well, which exitSport() uses to let go of the card. As with the settings record,
// the lock guards only the exchange, and observers are told outside it.
void SportViewController::setScoreCard(std::shared_ptr<TSScoreCard> card)
{
    willChangeValueForKey(QStringLiteral("scoreCard"));
    {
        std::lock_guard lock(m_cardMutex);
        m_scoreCard = std::move(card);
    }
    didChangeValueForKey(QStringLiteral("scoreCard"));
}

QString SportViewController::radar() const
{
    std::lock_guard lock(m_radarMutex);
    return m_radar;
}

void SportViewController::setRadar(const QString& radar)
{
    // The value can be read from other threads, so only the assignment is locked and the
    // announcements stay outside.
    willChangeValueForKey(QStringLiteral("radar"));
    {
        std::lock_guard lock(m_radarMutex);
        m_radar = radar;
    }
    didChangeValueForKey(QStringLiteral("radar"));
}

QString SportViewController::stringForKey(const QString& key) const
{
    // An unknown key, a value that is no string and an empty string all give one blank, so the
    // result is at least one character long.
    if (!keyTable().find(key))
        return QStringLiteral(" ");
    const QVariant value = valueForKey(key);
    if (value.metaType() != QMetaType::fromType<QString>())
        return QStringLiteral(" ");
    const QString text = value.toString();
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

QString SportViewController::stringValueForKey(const QString& key, const QString&) const { return stringForKey(key); }

std::optional<QString> SportViewController::controllerNumber(const QString& field)
{
    return TSControllerField::number(field);
}

std::optional<QString> SportViewController::controllerText(const QString& field)
{
    return TSControllerField::text(field);
}

QString SportViewController::controllerCount(const QString& field) { return TSControllerField::count(field); }

void SportViewController::scheduleScoreCardSave()
{
    if (!m_scoreCardSaveTimer) {
        m_scoreCardSaveTimer = new QTimer(this);
        m_scoreCardSaveTimer->setSingleShot(true);
        m_scoreCardSaveTimer->setInterval(250);
        connect(m_scoreCardSaveTimer, &QTimer::timeout, this, [this] {
            // Never into another bundle chosen meanwhile.
            if (!m_exited && !m_scoreCardFile.isEmpty() && dataFileURL(QStringLiteral("ScoreCard")) == m_scoreCardFile)
                saveScoreCardInBackground();
        });
    }
    // A running timer is not restarted, so a device that sends without pause cannot put the save
    // off for ever. Changes at 0, 100 and 200 ms lead to one write at about 250 ms.
    if (!m_scoreCardSaveTimer->isActive())
        m_scoreCardSaveTimer->start();
}

bool SportViewController::isScoreCardSaveScheduled() const
{
    // The timer is made by the first scheduled save, so null means that none was ever asked for.
    return m_scoreCardSaveTimer && m_scoreCardSaveTimer->isActive();
}

// Runs the function at once when the caller is on the main thread and queues it otherwise, without
// waiting. Callers off main must therefore capture by value. The queued work is dropped when the
// screen has gone, which the weak flag tells.
void SportViewController::onMain(std::function<void()> fn)
{
    if (TSMainThread::isMainThread()) {
        fn();
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    dispatchMain([alive, fn = std::move(fn)] {
        if (auto a = alive.lock(); a && *a)
            fn();
    });
}

ScoreOutputController* SportViewController::scoreOutputController()
{
    if (!m_scoreOutputController)
        m_scoreOutputController = std::make_unique<ScoreOutputController>();
    return m_scoreOutputController.get();
}

QString SportViewController::answerOnMain(const std::function<QString()>& action)
{
    QString answer;
    // The caller waits until the action is done, so capturing local variables by reference is in
    // order here, unlike with onMain().
    TSMainThread::runOnMainSync([&] { answer = action(); });
    return answer;
}

int SportViewController::sideOfPanel(const TeamViewController* panel) const
{
    // Side 0 is home and team one, side 1 is visitor and team two, and -1 is neither. A null panel
    // is refused first, because before the panels are set the members are null too and would match
    // it.
    if (panel && panel == m_homeTeamController.get())
        return 0;
    if (panel && panel == m_visitorTeamController.get())
        return 1;
    return -1;
}

QVariantMap SportViewController::commonScores() const
{
    QVariantList macros;
    // Without a settings record the macro list is empty, but its key is still there, so the map
    // has the same four keys either way.
    if (const auto data = sportsData())
        for (const auto& macro : data->macros())
            macros.append(QVariant::fromValue(macro));
    return {{QStringLiteral("scoreboardState"), isScoreboardLive() ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("gameClock"), dictionaryFor(gameClock())},
            {QStringLiteral("timeOutClock"), dictionaryFor(timeOutClock())},
            {QStringLiteral("macros"), macros}};
}

// Ties a text element to one key of an object. Object, token and key go into the element's dynamic
// properties, and the whole text is replaced by the token, so nothing of the design-time text
// remains. Elements that hold no text are left alone.
void SportViewController::bindTextElement(const std::shared_ptr<TSShapeElement>& element, const QVariant& object,
                                          const QString& key)
{
    auto text = std::dynamic_pointer_cast<TSTextElement>(element);
    if (!text)
        return;
    element->setDynamicProperties({QVariantMap{{QStringLiteral("object"), object},
                                               {QStringLiteral("token"), dynamicToken()},
                                               {QStringLiteral("key"), key}}});
    TSAttributedString storage = text->textStorage();
    storage.replaceCharacters(TSTextRange{0, storage.length()}, dynamicToken());
    text->setTextStorage(storage);
}

void SportViewController::addClockInUse(const std::shared_ptr<TSTimer>& clock)
{
    // This list is started, stopped and recorded as one. A clock listed twice would be handled
    // twice in each of these passes, so duplicates are refused.
    if (clock && !m_clocksInUse.contains(clock))
        m_clocksInUse.append(clock);
}

void SportViewController::removeClockInUse(const std::shared_ptr<TSTimer>& clock) { m_clocksInUse.removeOne(clock); }

// ---------------------------------------------------------------- panels

void SportViewController::setHomeTeamController(std::unique_ptr<TeamViewController> panel)
{
    // The screen owns its panels. They have to be set before the first view() call, which lays
    // them out once and skips the layout when home, visitor or game panel is absent.
    m_homeTeamController = std::move(panel);
}
void SportViewController::setVisitorTeamController(std::unique_ptr<TeamViewController> panel)
{
    m_visitorTeamController = std::move(panel);
}
void SportViewController::setAuxViewController(std::unique_ptr<SportsPanelController> panel)
{
    m_auxViewController = std::move(panel);
}
void SportViewController::setGameViewController(std::unique_ptr<GameControlsViewController> panel)
{
    m_gameViewController = std::move(panel);
}

QPushButton* SportViewController::showScoreboardButton() const { return m_showScoreboardButton; }

namespace {
// The footer's line for a file that could not be saved: it has the room
// between the footer's buttons and never makes the footer taller. The text
// wraps onto the lines the room holds, the last one elided; the whole text
// is its tool tip.
class TSSaveStatusLine : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {0, 0}; }
    QSize sizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QRect room = contentsRect();
        const QFontMetrics metrics = fontMetrics();
        // At least one line, even in a footer lower than the font. With 40 pixels of height and a
        // spacing of 16 there is room for 40 / 16 = 2 lines.
        const int lines = std::max(1, room.height() / metrics.lineSpacing());
        QTextLayout layout(text(), font());
        QStringList shown;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room.width());
            // The last line that fits takes the whole rest of the text and is elided, so a cut
            // message can be seen to go on.
            if (int(shown.size()) == lines - 1) {
                shown.append(metrics.elidedText(text().mid(line.textStart()).simplified(), Qt::ElideRight, room.width()));
                break;
            }
            shown.append(text().mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const int height = int(shown.size()) * metrics.lineSpacing();
        // Centres the block: two lines of 16 in 40 pixels start 4 below the top.
        int y = room.top() + (room.height() - height) / 2;
        for (const QString& line : shown) {
            painter.drawText(QRect(room.left(), y, room.width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += metrics.lineSpacing();
        }
    }
};
} // namespace

// Builds the window content at the first call and returns it afterwards. m_view is set before the
// rest is made, so a step that calls view() meanwhile gets the same widget. Labels and buttons
// take the state kept so far, such as a save failure from before.
QWidget* SportViewController::view()
{
    if (m_view)
        return m_view;
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("TSBaseSportsViewController"));
    m_view->setAutoFillBackground(true);
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    palette.setColor(QPalette::WindowText, Qt::white);
    m_view->setPalette(palette);
    auto* layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* header = new QWidget;
    m_headerView = header;
    header->setObjectName(QStringLiteral("headerView"));
    auto* headerLayout = new QHBoxLayout(header);
    m_sportsTitleTextField = new QLabel(m_sportsName + QLatin1Char(' ') + L("TS_SCOREBOARD"));
    m_sportsTitleTextField->setObjectName(QStringLiteral("SportTitle"));
    QFont font = m_sportsTitleTextField->font();
    font.setPointSize(22);
    font.setBold(true);
    m_sportsTitleTextField->setFont(font);
    headerLayout->addWidget(m_sportsTitleTextField);
    headerLayout->addStretch();
    m_showScoreboardButton = new QPushButton(L("TS_SCOREBOARD"));
    m_showScoreboardButton->setObjectName(QStringLiteral("showScoreboardButton"));
    m_showScoreboardButton->setCheckable(true);
    connect(m_showScoreboardButton, &QPushButton::clicked, this, [this] { showScoreboard(); });
    headerLayout->addWidget(m_showScoreboardButton);
    m_slideSelectorButton = new QToolButton;
    m_slideSelectorButton->setObjectName(QStringLiteral("slideSelectorButton"));
    m_slideSelectorButton->setArrowType(Qt::DownArrow);
    m_slideSelectorButton->setVisible(m_hasMultipleLayouts);
    // The button itself is passed as the sender, and the popover is placed by it.
    connect(m_slideSelectorButton, &QToolButton::clicked, this, [this] { showSlideSelector(m_slideSelectorButton); });
    headerLayout->addWidget(m_slideSelectorButton);
    // The header keeps its height while a controller's notice (up to three
    // lines) comes and goes, so that the panels below never move.
    {
        // The higher of title and three-line notice decides, plus the layout's margins at top and
        // bottom.
        const QMargins margins = headerLayout->contentsMargins();
        const int notice = DeviceControlledNotifierView::noticeHeight(header->font());
        header->setFixedHeight(margins.top() + margins.bottom() +
                               std::max(m_sportsTitleTextField->sizeHint().height(), notice));
    }
    layout->addWidget(header);
    // A line found down before the header was there is said in it.
    if (m_notifierView && !m_notifierView->lineLostText().isEmpty())
        placeLineNotice();

    m_scrollView = new QScrollArea;
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setWidgetResizable(true);
    m_controlView = new QWidget;
    m_controlView->setObjectName(QStringLiteral("controlView"));
    m_scrollView->setWidget(m_controlView);
    layout->addWidget(m_scrollView, 1);

    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("footerView"));
    auto* footerLayout = new QHBoxLayout(footer);
    m_newGameButton = new QPushButton(L("TS_NEW_GAME"));
    m_newGameButton->setObjectName(QStringLiteral("newGameButton"));
    connect(m_newGameButton, &QPushButton::clicked, this, [this] { newGame(); });
    footerLayout->addWidget(m_newGameButton);
    // A file that could not be saved is told between the buttons: the
    // line's room is kept while it says nothing, so no button moves.
    m_saveStatusLabel = new TSSaveStatusLine(m_saveStatus);
    m_saveStatusLabel->setObjectName(QStringLiteral("saveStatusLabel"));
    // A light red: legible (above 4.5:1) on the screen's dark grey.
    m_saveStatusLabel->setStyleSheet(QStringLiteral("QLabel { color: #ff8080; font-weight: bold; }"));
    m_saveStatusLabel->setContentsMargins(8, 0, 8, 0);
    QSizePolicy statusPolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    statusPolicy.setRetainSizeWhenHidden(true);
    m_saveStatusLabel->setSizePolicy(statusPolicy);
    m_saveStatusLabel->setVisible(!m_saveStatus.isEmpty());
    footerLayout->addWidget(m_saveStatusLabel, 1);
    m_editSettingsButton = new QPushButton(TSLocalizedString(QStringLiteral("TS_SETTINGS"), QString(), QStringLiteral("Settings")));
    m_editSettingsButton->setObjectName(QStringLiteral("editSettingsButton"));
    m_editSettingsButton->setCheckable(true);
    connect(m_editSettingsButton, &QPushButton::clicked, this, [this](bool on) { editSettings(on); });
    footerLayout->addWidget(m_editSettingsButton);
    m_remoteButton = new QPushButton(L("TS_REMOTE"));
    m_remoteButton->setObjectName(QStringLiteral("remoteButton"));
    // Opens the web remote's page of this sport; enabled while the web remote runs.
    m_remoteButton->setToolTip(tr("Opens this sport's web remote in the browser."));
    connect(m_remoteButton, &QPushButton::clicked, this, [] {
        if (webRemoteOpener())
            webRemoteOpener()();
    });
    m_remoteEnabledObservation = defaults().observe(
        QStringLiteral("HTTPServerEnabled"),
        [button = QPointer<QPushButton>(m_remoteButton)](const QVariant&, const QVariant&) {
            // Two things are needed: the web server switched on and an opener installed. This is
            // looked at when the setting reports, not when an opener is set.
            if (button)
                button->setEnabled(TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("HTTPServerEnabled")) &&
                                   webRemoteOpener());
        },
        true);
    footerLayout->addWidget(m_remoteButton);
    // The line takes the footer's whole height, the buttons stay centred in it.
    const QMargins footerMargins = footerLayout->contentsMargins();
    footerLayout->addStrut(footerMargins.top() + footerMargins.bottom() + m_newGameButton->sizeHint().height());
    footerLayout->setContentsMargins(footerMargins.left(), 0, footerMargins.right(), 0);
    layout->addWidget(footer);
    updateSaveStatus();

    // Runs once the control view exists and the panels have been handed over; it shows each panel
    // by viewWillAppear() too.
    layoutPanels();
    updateShowScoreboardButton();
    // Players set-up: the template document, then the players document
    // (never outside a scoreboard bundle).
    if (const QString bundle = generalSettings().userDataPath; !bundle.isEmpty()) {
        QString filePrefix = m_sportsName;
        // Spaces are dropped as in dataFileURL(), so the players files carry the same sport prefix
        // as the game files.
        filePrefix.remove(QLatin1Char(' '));
        const QString prefix = TSPaths::expandTildeInPath(bundle) + QLatin1Char('/') + filePrefix;
        templateController()->setDocumentFilePath(prefix + QStringLiteral("Templates.tiv6"));
        templateController()->openDocument();
        playerController()->setDocumentFilePath(prefix + QStringLiteral("Players.sbplyrs"));
    }
    playerController()->setLiveDataController(liveDataController());
    playerController()->setTemplateController(templateController());
    linkDecoderToLiveData();
    // Comes last: when the template is open the selector button may be shown, and the widgets for
    // that must exist.
    openScoreboardTemplate();
    return m_view;
}

// ---------------------------------------------------------------- settings editor

bool SportViewController::authorizeAccess() { return TSAuthorizeAccess::authorizeAccess(); }

SportEditorViewController* SportViewController::editorController()
{
    if (!m_editorController) {
        m_editorController = new SportEditorViewController(this);
        m_editorController->setDataSource(this);
    }
    return m_editorController;
}

void SportViewController::openSettingsEditor()
{
    // The settings button exists only after the view is built.
    view();
    m_editSettingsButton->setChecked(!m_editSettingsButton->isChecked());
    // setChecked() from code does not send clicked(), so the editor is switched explicitly.
    editSettings(m_editSettingsButton->isChecked());
}

void SportViewController::editSettings(bool on)
{
    if (!on) {
        // The editor lets go of its object before the settings are saved and the panels return.
        editorController()->setRepresentedObject(nullptr);
        saveSportsData();
        hideEditorView();
        return;
    }
    if (!authorizeAccess()) {
        if (m_editSettingsButton)
            m_editSettingsButton->setChecked(false);
        return;
    }
    editorController()->setRepresentedObject(m_representedObject);
    showEditorView();
}

void SportViewController::showEditorView()
{
    SportEditorViewController* editor = editorController();
    SettingsViewController* settings = editor->settingsEditorController();
    // One controller of each link per screen: the pane, the macro editor and
    // the runner share them.
    MuscoController* musco = macroViewController()->muscoController();
    settings->setRadarConnectionController(radarConnectionController());
    settings->setMuscoConnectionController(musco);
    settings->setWebRelayController(webRelayController());
    editor->macroEditorController()->setMuscoController(musco);
    auto* layout = qobject_cast<QVBoxLayout*>(view()->layout());
    // Asked before view() below, which loads the editor and would make the answer true at the
    // first opening too.
    const bool openedBefore = editor->isViewLoaded();
    QWidget* editorView = editor->view();
    // The exchange happens only while the panels are in the layout. With the editor already shown
    // their index is negative, and a second call leaves the layout as it is.
    if (layout && m_scrollView && layout->indexOf(m_scrollView) >= 0) {
        // The layout hands back the item that held the old widget: it is ours.
        delete layout->replaceWidget(m_scrollView, editorView);
        m_scrollView->hide();
        layout->setStretchFactor(editorView, 1);
    }
    // Opened again on the page it was left on: the page shows the game as it
    // is now (the board on the output is a new slide each time it goes up).
    if (openedBefore)
        editor->loadPropertyView();
    editorView->show();
    editor->viewDidAppear();
}

void SportViewController::hideEditorView()
{
    if (!m_editorController || !m_view)
        return;
    QWidget* editorView = m_editorController->view();
    auto* layout = qobject_cast<QVBoxLayout*>(m_view->layout());
    if (layout && layout->indexOf(editorView) >= 0) {
        // The editor is told while it is still in the window, before it is taken out.
        m_editorController->viewWillDisappear();
        delete layout->replaceWidget(editorView, m_scrollView);
        editorView->hide();
        layout->setStretchFactor(m_scrollView, 1);
        m_scrollView->show();
        // The panels are back in the window: they show what Settings changed
        // (the shot clock, the horn, the radar).
        panelsWillAppear();
    }
}

void SportViewController::showZoneEditor()
{
    view();
    if (!m_editSettingsButton)
        return;
    // Asked before the button is checked, so a refusal leaves the screen unchanged.
    if (!authorizeAccess())
        return;
    m_editSettingsButton->setChecked(true);
    showEditorView();
    m_editorController->setLastSelection(SettingsEditorType::Zones);
    m_editorController->selectRow(1);
}

void SportViewController::layoutPanels()
{
    // Home, visitor and game panel are required, the auxiliary one is optional. This also means
    // that a screen whose panels are set after view() is called stays without them.
    if (!m_controlView || !m_homeTeamController || !m_visitorTeamController || !m_gameViewController)
        return;
    auto* column = new QVBoxLayout(m_controlView);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    // Home and visitor have the same stretch and share the width evenly, with the auxiliary panel
    // between them at its own width. The macro panel further down takes the spare height.
    row->addWidget(m_homeTeamController->view(), 1);
    if (m_auxViewController)
        row->addWidget(m_auxViewController->view());
    row->addWidget(m_visitorTeamController->view(), 1);
    column->addLayout(row);
    column->addWidget(m_gameViewController->view());
    column->addWidget(macroViewController()->view(), 1);
    panelsWillAppear();
}

void SportViewController::panelsWillAppear()
{
    for (SportsPanelController* panel : std::initializer_list<SportsPanelController*>{
             m_homeTeamController.get(), m_visitorTeamController.get(), m_gameViewController.get()})
        if (panel)
            panel->viewWillAppear();
}

// Works at once and so belongs on the main thread; reloadTeamPanel() and updateGamePanel() send
// their work there instead.
void SportViewController::reloadPanels()
{
    if (m_homeTeamController)
        m_homeTeamController->reloadData();
    if (m_visitorTeamController)
        m_visitorTeamController->reloadData();
    if (m_gameViewController)
        m_gameViewController->updateControls();
}

void SportViewController::reloadTeamPanel(int side)
{
    TSSportScreenDispatch(this, [side](SportViewController* screen) {
        // The panel is looked up when the work runs, so one replaced or released in the meantime
        // is not touched.
        TeamViewController* panel = side == 0 ? screen->homeTeamController() : screen->visitorTeamController();
        if (panel)
            panel->reloadData();
    });
}

void SportViewController::updateGamePanel()
{
    TSSportScreenDispatch(this, [](SportViewController* screen) {
        if (screen->gameViewController())
            screen->gameViewController()->updateControls();
    });
}

// ---------------------------------------------------------------- game files

QString SportViewController::dataFileURL(const QString& suffix) const
{
    const QString bundle = TSPaths::expandTildeInPath(generalSettings().userDataPath.trimmed());
    // Never the root folder or a place relative to the working directory.
    if (bundle.isEmpty() || QDir::isRelativePath(bundle) || QDir::cleanPath(bundle) == QLatin1String("/"))
        return QString();
    // For "Soccer" and the suffix "ScoreCard" the result is SoccerScoreCard.xml in the bundle. An
    // empty result means that there is no place to save, and callers test for it before they
    // write.
    QString name = m_sportsName;
    name.remove(QLatin1Char(' '));
    return QDir::cleanPath(bundle) + QLatin1Char('/') + name + suffix + QStringLiteral(".xml");
}

bool SportViewController::saveDataFile(const TSXMLSerializing* object, const QString& suffix)
{
    // Nothing to save counts as success. Otherwise true only says that the bytes went to the
    // writer; a failure on disk arrives later through noteSaveResult(), so callers must not take
    // it as proof of a written file.
    if (!object)
        return true;
    const QString path = dataFileURL(suffix);
    if (path.isEmpty()) {
        noteSaveResult(suffix, false, L("TS_NO_SCOREBOARD_BUNDLE"));
        return false;
    }
    // The bytes are taken here, on main: the object never leaves this thread.
    writeGameFile(suffix, path, TSXMLDocument(object->tsXMLElement()).xmlDataWithOptions(TSXMLNodePrettyPrint));
    return true;
}

void SportViewController::writeGameFile(const QString& suffix, const QString& path, const QByteArray& data)
{
    // Written off the main thread; only the newest save's outcome is shown.
    const quint64 save = ++m_gameFileSaves[suffix];
    // The counter goes by file suffix. If save 7 of the score card fails after save 8 was started,
    // its answer no longer equals the counter and is dropped, so an old failure cannot hide a
    // newer outcome. The alive flag covers a screen that was destroyed meanwhile.
    std::weak_ptr<bool> alive = m_alive;
    TSBackgroundFileWriter::shared().write(path, data, [this, alive, suffix, save](bool saved, const QString& reason) {
        if (auto a = alive.lock(); a && *a && save == m_gameFileSaves.value(suffix))
            noteSaveResult(suffix, saved, reason);
    });
}

void SportViewController::noteSaveResult(const QString& suffix, bool saved, const QString& reason)
{
    if (saved) {
        // A success matters only after a failure; otherwise the status line has nothing to change.
        if (!m_gameSaveFailures.remove(suffix))
            return;
    } else {
        // The same reason again is not logged again. The clock record is written every second, and
        // a full disk would otherwise fill the log.
        if (m_gameSaveFailures.value(suffix) == reason)
            return;
        qCWarning(lcSportScreen, "Could not save %s: %s", qPrintable(suffix), qPrintable(reason));
        m_gameSaveFailures.insert(suffix, reason);
    }
    updateSaveStatus();
}

void SportViewController::noteGameFileSavedAgain(const QString& path)
{
    for (auto it = m_gameSaveFailures.begin(); it != m_gameSaveFailures.end();) {
        const QString file = dataFileURL(it.key());
        // The failed path comes in as a cleaned absolute path, so the own path is brought to that
        // form before they are compared. The caller refreshes the status line afterwards.
        if (!file.isEmpty() && QDir::cleanPath(QFileInfo(file).absoluteFilePath()) == path)
            it = m_gameSaveFailures.erase(it);
        else
            ++it;
    }
}

void SportViewController::updateSaveStatus()
{
    // The game files first, then any other file of the operator's whose last
    // save failed; shown until a save of each succeeds.
    QString text;
    // One failure is shown at a time: the first in key order, by its suffix and reason.
    if (!m_gameSaveFailures.isEmpty())
        text = L("TS_GAME_NOT_SAVED").arg(m_gameSaveFailures.firstKey(), m_gameSaveFailures.first());
    const QMap<QString, QString> failed = TSAtomicFile::failedSaves();
    for (auto it = failed.cbegin(); text.isEmpty() && it != failed.cend(); ++it) {
        QString suffix;
        // Turns the failed path back into one of the four game files; a path that matches none is
        // told by its file name instead.
        for (const char* game : {"ScoreCard", "Data", "Clock", "Timers"}) {
            const QString path = dataFileURL(QString::fromLatin1(game));
            if (!path.isEmpty() && QDir::cleanPath(QFileInfo(path).absoluteFilePath()) == it.key())
                suffix = QString::fromLatin1(game);
        }
        // The screen's own record of these is the one above.
        if (suffix == QLatin1String("ScoreCard") || suffix == QLatin1String("Data") || suffix == QLatin1String("Clock"))
            continue;
        text = suffix.isEmpty() ? L("TS_FILE_NOT_SAVED").arg(QFileInfo(it.key()).fileName(), it.value())
                                : L("TS_GAME_NOT_SAVED").arg(suffix, it.value());
    }
    // The same text again costs no repaint.
    if (text == m_saveStatus)
        return;
    m_saveStatus = text;
    // Before view() there is no label; the text waits in m_saveStatus and is taken up when the
    // label is made.
    if (m_saveStatusLabel) {
        m_saveStatusLabel->setText(m_saveStatus);
        m_saveStatusLabel->setToolTip(m_saveStatus);
        m_saveStatusLabel->setVisible(!m_saveStatus.isEmpty());
        m_saveStatusLabel->update();
    }
}

QString SportViewController::saveStatusText() const { return m_saveStatus; }

bool SportViewController::saveScoreCard()
{
    // The local pointer keeps this card alive while it is turned into bytes, even if another one
    // is set meanwhile.
    const std::shared_ptr<TSScoreCard> card = scoreCard();
    return saveDataFile(card.get(), QStringLiteral("ScoreCard"));
}

void SportViewController::saveScoreCardInBackground() { saveScoreCard(); }

void SportViewController::saveSportsData() { saveDataFile(m_sportsData.get(), QStringLiteral("Data")); }

std::shared_ptr<TSSportsData> SportViewController::newSportsData() { return std::make_shared<TSSportsData>(); }

std::shared_ptr<TSScoreCard> SportViewController::newScoreCard() { return std::make_shared<TSGenericScoreCard>(); }

// Reads the card from its file. A subclass that overrides newScoreCard() has to override this as
// well, since updateScoreCard() checks the file against the one and reads it with the other.
std::shared_ptr<TSScoreCard> SportViewController::scoreCardForElement(const TSXMLNode& node)
{
    return TSGenericScoreCard::initWithTSXMLNode(node);
}

// A file that cannot be read is kept beside the new one, numbered
// (".unreadable.2") so an earlier copy is never lost; the operator is told.
static QString setAside(const QString& path, const QString& reason = QString(),
                        TSAtomicFile::Report report = TSAtomicFile::Report::Operator)
{
    return TSAtomicFile::setAsideUnreadableFile(path, reason, report);
}

// Whether a stored record's root element is one the program wrote for
// className (named by the class with or without its module, or by the older
// form's attribute).
static bool isRecordOfClass(const TSXMLElement& root, const QString& className)
{
    if (root.isNull())
        return false;
    // section() with -1 takes what follows the last dot, so an expected name "Module.Card" also
    // accepts an element named "Card".
    if (root.name() == className || root.name() == className.section(QLatin1Char('.'), -1))
        return true;
    const TSXMLNode older = root.attributeForName(TSXMLNames::className);
    return !older.isNull() && older.stringValue() == className;
}

void SportViewController::saveGameFiles()
{
    // Clock settings changed within the autosave delay are not lost at quit.
    if (m_timersDocument) {
        TSError error;
        // Done ahead of the tests for card and bundle, so the timers are saved even when there is
        // no card to write.
        if (!m_timersDocument->autosaveIfNeeded(&error))
            qCWarning(lcSportScreen, "Could not save the timers: %s", qPrintable(error.localizedDescription()));
    }
    if (!scoreCard() || m_exited)
        return;
    // Never into another bundle chosen meanwhile.
    if (m_scoreCardFile.isEmpty() || dataFileURL(QStringLiteral("ScoreCard")) != m_scoreCardFile)
        return;
    saveScoreCard();
    // Follows the card and takes the clocks' present seconds, which the next start reads back.
    recordClocksData();
}

void SportViewController::updateScoreCard()
{
    const QString path = dataFileURL(QStringLiteral("ScoreCard"));
    // Remembers which bundle this card belongs to. The timed save and saveGameFiles() compare it
    // with the present path, so a card is not written into a bundle chosen later.
    m_scoreCardFile = path;
    TSBackgroundFileWriter::shared().flushFile(path); // read what was saved last
    if (!QFileInfo::exists(path)) {
        resetScoreCard();
        return;
    }
    TSXMLError error;
    const TSXMLDocument document = TSXMLDocument::initWithContentsOfFile(path, TSXMLNodeOptionsNone, &error);
    // A new card is made only to ask for its class name, so the check follows the subclass without
    // a second place to maintain.
    const QString expected = newScoreCard()->tsXMLClassName();
    if (document.isNull() || !isRecordOfClass(document.rootElement(), expected)) {
        // The parser's own message comes first. A null document without one leaves the reason
        // empty, and a readable file of another kind is named by its root element.
        const QString reason = !error.isEmpty() ? error.description()
                               : document.isNull() ? QString()
                                                   : QStringLiteral("it holds \u201c%1\u201d, not a score card")
                                                         .arg(document.rootElement().name());
        qCWarning(lcSportScreen, "%s could not be read (%s); a new score card replaces it", qPrintable(path),
                  qPrintable(reason));
        // Must come before resetScoreCard(), which saves a new card to the same path.
        setAside(path, reason);
        resetScoreCard();
        return;
    }
    setScoreCard(scoreCardForElement(document.rootElement()));
}

// Makes and saves a fresh card. Team names come in layers: the card's own, then the default
// layout's, then the names stored in the defaults, which win. The settings record is used for the
// time-outs only when it has already been read.
void SportViewController::resetScoreCard()
{
    std::shared_ptr<TSScoreCard> card = newScoreCard();
    // A new card holds possession 0 without its two team flags; a game
    // starts with them derived, so the board's lamps show what the panel
    // shows from the first frame.
    card->setPossession(card->possession());
    // In this layout team one is the visitor and team two the home side, so the flags are set
    // along with the names.
    if (generalSettings().defaultTeamLayout > 0) {
        if (auto one = card->teamOne()) {
            one->setName(L("TS_VISITOR"));
            one->setHomeTeam(false);
        }
        if (auto two = card->teamTwo()) {
            two->setName(L("TS_HOME"));
            two->setHomeTeam(true);
        }
    }
    setScoreCard(card);
    // Without a settings record yet (at start-up) the record's time-outs
    // follow when it is read.
    m_cardAwaitsRecordTimeOuts = !m_sportsData;
    if (auto generic = std::dynamic_pointer_cast<TSGenericScoreCard>(card)) {
        if (m_sportsData) {
            generic->setTeamOneTimeOuts(QString::number(m_sportsData->timeOuts()));
            generic->setTeamTwoTimeOuts(QString::number(m_sportsData->timeOuts()));
        }
        // Only a stored string is used; an absent or different value leaves the name from above.
        // setTeamNameWithIndex() works on the screen's card, so the new card must already be set
        // here.
        const QVariant one = defaults().objectForKey(QStringLiteral("TeamOneName"));
        if (one.metaType() == QMetaType::fromType<QString>())
            setTeamNameWithIndex(0, one.toString());
        const QVariant two = defaults().objectForKey(QStringLiteral("TeamTwoName"));
        if (two.metaType() == QMetaType::fromType<QString>())
            setTeamNameWithIndex(1, two.toString());
    }
    saveScoreCard();
}

void SportViewController::updateSportsData()
{
    const QString path = dataFileURL(QStringLiteral("Data"));
    // Waits for a write still under way to this path, so the newest settings are read and not the
    // file before them.
    TSBackgroundFileWriter::shared().flushFile(path);
    if (QFileInfo::exists(path)) {
        TSXMLError error;
        const TSXMLDocument document = TSXMLDocument::initWithContentsOfFile(path, TSXMLNodeOptionsNone, &error);
        QString reason = error.isEmpty() ? QString() : error.description();
        // As with the card, a fresh record is made only for its class name.
        const QString expected = newSportsData()->tsXMLClassName();
        if (!document.isNull() && !isRecordOfClass(document.rootElement(), expected))
            reason = QStringLiteral("it holds \u201c%1\u201d, not the sport's settings").arg(document.rootElement().name());
        else if (!document.isNull()) {
            std::shared_ptr<TSSportsData> data;
            // Reading may throw. The reason is kept, and the file takes the same way as any other
            // unreadable one: logged, set aside and replaced.
            try {
                data = TSSportsData::initWithTSXMLNode(document.rootElement());
            } catch (const std::exception& e) {
                reason = QString::fromUtf8(e.what());
            }
            if (data) {
                setSportsData(data);
                // Comes after the record is set, because it takes the time-outs from there.
                agreeTimeOutsWithRecord();
                return;
            }
        }
        qCWarning(lcSportScreen, "%s could not be read (%s); new settings replace it", qPrintable(path), qPrintable(reason));
        setAside(path, reason);
    }
    // Reached when there is no file or when the old one was set aside, so this save overwrites
    // nothing that could still be read.
    setSportsData(newSportsData());
    saveSportsData();
    agreeTimeOutsWithRecord();
}

void SportViewController::agreeTimeOutsWithRecord()
{
    // exchange() clears the flag while reading it, so this works once for each new card. A card
    // read from its file never sets the flag and keeps its own time-outs.
    if (!std::exchange(m_cardAwaitsRecordTimeOuts, false))
        return;
    auto card = std::dynamic_pointer_cast<TSGenericScoreCard>(scoreCard());
    if (!card || !m_sportsData)
        return;
    // A new game starts with the record's time-outs, as a reset gives them.
    const QString timeOuts = QString::number(m_sportsData->timeOuts());
    // Equal values need no second save of a card that was only just written.
    if (card->teamOneTimeOuts() == timeOuts && card->teamTwoTimeOuts() == timeOuts)
        return;
    card->setTeamOneTimeOuts(timeOuts);
    card->setTeamTwoTimeOuts(timeOuts);
    saveScoreCard();
}

void SportViewController::resetSportsData()
{
    // Setting the record also applies clock format, horn relay and live data before it is saved.
    setSportsData(newSportsData());
    saveSportsData();
}

void SportViewController::loadTimersDocument()
{
    const QString path = dataFileURL(QStringLiteral("Timers"));
    TSError error;
    std::shared_ptr<TSTimerDocument> document;
    // A file that is not there and one that fails to open both leave the document null; only the
    // second has something to set aside.
    if (QFileInfo::exists(path))
        document = TSTimerDocument::initWithContentsOfFile(path, TSTimerDocumentType, &error);
    if (!document) {
        if (QFileInfo::exists(path)) {
            qCWarning(lcSportScreen, "%s could not be read (%s); a new timers document replaces it", qPrintable(path),
                      qPrintable(error.localizedDescription()));
            setAside(path, error.localizedDescription());
        }
        createTimersDocument(path);
        return;
    }
    document->setFilePath(path);
    m_timersDocument = document;
    m_clocksController = std::make_shared<TSClocksController>(document);
    setUpClocks();
}

void SportViewController::createTimersDocument(const QString& path)
{
    auto document = std::make_shared<TSTimerDocument>();
    document->setFilePath(path);
    TSError error;
    // With a path, a failed save is reported and the document is used all the same. Without one
    // the method ends, and no clocks are made.
    if (path.isEmpty() || !document->save(&error)) {
        noteSaveResult(QStringLiteral("Timers"), false,
                       path.isEmpty() ? L("TS_NO_SCOREBOARD_BUNDLE") : error.localizedDescription());
        // The clocks work meanwhile; the document is saved with the next
        // change once there is room (or a bundle).
        if (path.isEmpty())
            return;
    }
    m_timersDocument = document;
    m_clocksController = std::make_shared<TSClocksController>(document);
    setUpClocks();
}

// ---------------------------------------------------------------- clocks

void SportViewController::setUpClocks()
{
    if (!m_clocksController)
        return;
    const QList<std::shared_ptr<TSTimer>> timers = m_clocksController->timers();
    // Stored timers are found by their localized names. A timer under another name is not taken
    // for this clock, and a new one is made beside it.
    auto named = [&](const QString& name) -> std::shared_ptr<TSTimer> {
        for (const auto& timer : timers)
            if (timer->name() == name)
                return timer;
        return nullptr;
    };
    bool added = false;
    // Makes a timer, adds it to the document through the controller and notes that something was
    // added, so that the document is saved further down. from and to are seconds.
    auto created = [&](const QString& name, double from, double to, std::shared_ptr<TSTimeFormatter> format) {
        added = true;
        std::shared_ptr<TSTimer> timer = TSTimer::init();
        timer->setName(name);
        timer->setFromTime(from);
        timer->setToTime(to);
        timer->setFormat(format);
        m_clocksController->addTimer(timer);
        return timer;
    };
    const QString gameName = L("TS_GAME_CLOCK");
    std::shared_ptr<TSTimer> game = named(gameName);
    if (!game) {
        const TSTimerMode mode = m_sportsData ? m_sportsData->gameClockType() : TSTimerMode::countdown;
        const bool countdown = mode == TSTimerMode::countdown;
        // Counting down starts with 1200 seconds (20:00) and ends at 0; any other mode runs from 0
        // to 2700 (45:00). At start-up there is no settings record yet, so counting down applies.
        game = created(gameName, countdown ? 1200 : 0, countdown ? 0 : 2700, formatter(3, 3, 1, 3));
        game->setMode(mode);
    }
    setGameClock(game);
    const QString timeOutName = L("TS_TIMEOUT_CLOCK");
    std::shared_ptr<TSTimer> timeOut = named(timeOutName);
    if (!timeOut)
        timeOut = created(timeOutName, 60, 0, formatter(3, 1, 1, 0));
    setTimeOutClock(timeOut);
    // Football calls its auxiliary clock the play clock, the other sports the shot clock. Either
    // starts with 30 seconds, and the time-out clock above with 60.
    const QString auxName = sportMode() == TSSportMode::Football ? L("TS_PLAY_CLOCK") : L("TS_SHOT_CLOCK");
    std::shared_ptr<TSTimer> aux = named(auxName);
    if (!aux)
        aux = created(auxName, 30, 0, formatter(0, 0, 1, 0));
    setAuxClock(aux);
    // New clocks are written at once, not only at the next autosave.
    if (added && m_timersDocument) {
        TSError error;
        if (!m_timersDocument->save(&error))
            qCWarning(lcSportScreen, "Could not save Timers: %s", qPrintable(error.localizedDescription()));
    }
    for (const auto& clock : {m_gameClock, m_timeOutClock, m_auxClock})
        if (clock)
            clock->reset();
    // Follows the resets, which would otherwise undo the times read from the record.
    restoreClocksData();
}

void SportViewController::observeClockEnd(const std::shared_ptr<TSTimer>& clock, TSNotificationToken& token)
{
    // The observation of the clock before ends here, also when the new clock is null.
    token.invalidate();
    if (!clock)
        return;
    QPointer<SportViewController> self(this);
    // The timers post with their identifier as object.
    token = TSNotificationCenter::defaultCenter().addObserverForName(
        TSTimerEventScheduledEndNotification, clock.get(), [self, uuid = clock->uuid()](const TSNotification&) {
            TSMainThread::runOnMain([self, uuid] {
                if (self)
                    self->timeExpired(uuid);
            });
        });
}

void SportViewController::setGameClock(const std::shared_ptr<TSTimer>& clock)
{
    // The old clock leaves the list first; otherwise it would still be started, stopped and
    // recorded with the new one.
    if (m_gameClock) {
        m_clocksInUse.removeOne(m_gameClock);
        m_gameClockEnd.invalidate();
    }
    changeValueForKey(QStringLiteral("gameClock"), m_gameClock, clock);
    if (clock) {
        m_clocksInUse.append(clock);
        observeClockEnd(clock, m_gameClockEnd);
    }
}

void SportViewController::setTimeOutClock(const std::shared_ptr<TSTimer>& clock)
{
    // Unlike the game clock this one does not join the clocks in use: it is started and stopped by
    // itself, and the clock record does not hold it.
    m_timeOutClockEnd.invalidate();
    changeValueForKey(QStringLiteral("timeOutClock"), m_timeOutClock, clock);
    observeClockEnd(clock, m_timeOutClockEnd);
}

void SportViewController::setAuxClock(const std::shared_ptr<TSTimer>& clock)
{
    changeValueForKey(QStringLiteral("auxClock"), m_auxClock, clock);
    // Runs for null as well and then only ends the former binding.
    bindAuxClock();
}

// Mirrors the auxiliary clock's time into a text of the screen: the play timer for football, the
// shot clock for other sports.
void SportViewController::bindAuxClock()
{
    m_auxClockBinding.invalidate();
    if (!m_auxClock)
        return;
    const bool football = sportMode() == TSSportMode::Football;
    auto apply = [this, football](const QString& text) {
        if (football)
            setPlayTimer(text);
        else
            setShotClock(text);
    };
    // Applied once directly, since the observation below reports only later changes.
    apply(m_auxClock->currentTime());
    QPointer<SportViewController> self(this);
    // Held weakly, so the binding does not keep its own clock alive. The update reads the clock's
    // time when it runs on main, so late updates still show the newest text.
    std::weak_ptr<TSTimer> weakClock = m_auxClock;
    m_auxClockBinding = m_auxClock->observe(QStringLiteral("currentTime"), TSKeyValueObservingOption::New,
                                            [self, apply, weakClock](const TSKeyValueChange&) {
                                                TSMainThread::runOnMain([self, apply, weakClock] {
                                                    auto clock = weakClock.lock();
                                                    if (self && clock)
                                                        apply(clock->currentTime());
                                                });
                                            });
}

void SportViewController::setButtonTitle(QString& field, const char* key, bool running)
{
    const QString name = QString::fromLatin1(key);
    std::weak_ptr<bool> alive = m_alive;
    // Keeps the address of the title until the queued work runs, so only members of this screen
    // may be passed. The alive flag guards that address as well.
    QString* target = &field;
    dispatchMain([this, alive, target, name, running] {
        if (auto a = alive.lock(); !a || !*a)
            return;
        changeValueForKey(name, *target, running ? L("TS_STOP") : L("TS_START"));
    });
}

void SportViewController::setClocksRunning(bool running)
{
    changeValueForKey(QStringLiteral("clocksRunning"), m_clocksRunning, running);
    // The clock record is written each second while the clocks run, so a restart finds a time
    // close to the last one shown.
    setClocksRecording(running);
    setButtonTitle(m_clockButtonTitle, "clockButtonTitle", running);
}

void SportViewController::setTimeOutClockRunning(bool running)
{
    changeValueForKey(QStringLiteral("timeOutClockRunning"), m_timeOutClockRunning, running);
    setButtonTitle(m_timeOutButtonTitle, "timeOutButtonTitle", running);
}

void SportViewController::setAuxClockRunning(bool running)
{
    changeValueForKey(QStringLiteral("auxClockRunning"), m_auxClockRunning, running);
    setButtonTitle(m_auxButtonTitle, "auxButtonTitle", running);
}

void SportViewController::applyGameClockFormat()
{
    if (!m_sportsData || !m_sportsData->clockFormat())
        return;
    // Kept besides being applied, because bindElement() gives this text to the board's clock as
    // its format.
    m_gameClockFormatString = *m_sportsData->clockFormat();
    if (m_gameClock)
        m_gameClock->setFormat(formatter(m_gameClockFormatString == QLatin1String("H:MM:SS") ? 3 : 0, 3, 1, 3));
}

void SportViewController::setClocksRecording(bool on)
{
    // The former timer goes in either case, so switching on twice does not leave two of them
    // writing.
    if (m_clocksRecordingTimer) {
        m_clocksRecordingTimer->stop();
        m_clocksRecordingTimer->deleteLater();
        m_clocksRecordingTimer = nullptr;
    }
    if (!on)
        return;
    m_clocksRecordingTimer = new QTimer(this);
    m_clocksRecordingTimer->setInterval(1000);
    connect(m_clocksRecordingTimer, &QTimer::timeout, this, &SportViewController::recordClocksData);
    m_clocksRecordingTimer->start();
}

QString SportViewController::clocksRecord() const
{
    QList<TSClocksRecord::Entry> entries;
    // Only clocks in use are recorded, with identifier and seconds; restoreClocksData() finds them
    // again by that identifier.
    for (const auto& clock : m_clocksInUse)
        entries.append({clock->uuid(), clock->currentSeconds()});
    return TSClocksRecord::write(entries);
}

void SportViewController::recordClocksData()
{
    const QString path = dataFileURL(QStringLiteral("Clock"));
    if (path.isEmpty()) {
        noteSaveResult(QStringLiteral("Clock"), false, L("TS_NO_SCOREBOARD_BUNDLE"));
        return;
    }
    // Without clocks (their timers could not be made) there is nothing to
    // keep: an empty record would only stand in the place of a good one.
    const QString record = clocksRecord();
    if (record.isEmpty())
        return;
    // A damaged record that could not be set aside stays as it is.
    if (path == m_clocksRecordBlocked)
        return;
    writeGameFile(QStringLiteral("Clock"), path, record.toUtf8());
}

void SportViewController::restoreClocksData()
{
    const QString path = dataFileURL(QStringLiteral("Clock"));
    // Waits for a pending write, so the last recorded time is the one read.
    TSBackgroundFileWriter::shared().flushFile(path);
    if (!QFileInfo::exists(path)) {
        resetGameClockOnMain();
        resetTimeOutClockOnMain();
        return;
    }
    QFile file(path);
    // A file that exists but cannot be opened leaves the clocks as setUpClocks() reset them.
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcSportScreen, "Could not update clock states from file");
        return;
    }
    const QByteArray data = file.readAll();
    file.close();
    // The record is "<clock>#<seconds>," for each clock; anything else is
    // not a record of ours and is kept aside, never written over.
    QString damage;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(data);
    std::optional<QList<TSClocksRecord::Entry>> states;
    if (decoder.hasError())
        damage = QStringLiteral("the record is not UTF-8 text");
    else
        states = TSClocksRecord::read(text, &damage);
    if (!states) {
        qCWarning(lcSportScreen, "%s could not be read (%s); the clocks start again", qPrintable(path), qPrintable(damage));
        // An empty result means that the damaged file is still in its place. Its path is
        // remembered, and recordClocksData() then does not write over it.
        if (setAside(path, damage).isEmpty())
            m_clocksRecordBlocked = path;
        resetGameClockOnMain();
        resetTimeOutClockOnMain();
        return;
    }
    for (const auto& [uuid, seconds] : *states) {
        for (const auto& clock : std::as_const(m_clocksInUse)) {
            // An entry whose identifier belongs to no clock in use is passed over.
            if (clock->uuid() == uuid) {
                clock->restoreCurrentTimeWith(seconds);
                break;
            }
        }
    }
}

// The identifier decides what follows. Time-out and auxiliary clock only stop themselves and their
// button. The game clock stops every clock in use, ends the recording and sounds the horn. An
// identifier of a clock replaced since matches none and does nothing.
void SportViewController::timeExpired(const QString& uuid)
{
    if (m_timeOutClock && m_timeOutClock->uuid() == uuid) {
        m_timeOutClock->stop();
        setTimeOutClockRunning(false);
        return;
    }
    if (m_auxClock && m_auxClock->uuid() == uuid) {
        m_auxClock->stop();
        setAuxClockRunning(false);
        return;
    }
    if (m_gameClock && m_gameClock->uuid() == uuid) {
        setClocksRunning(false);
        for (const auto& clock : std::as_const(m_clocksInUse))
            clock->stop();
        setHorn(true);
    }
}

void SportViewController::setHorn(bool on)
{
    // Set first, as soundHorn() reads it to decide whether it may sound.
    m_activateHorn = on;
    if (on)
        soundHorn();
    else
        stopHorn();
}

// ---------------------------------------------------------------- panel values

void SportViewController::teamViewSetIntValueForKey(TeamViewController* teamView, qint64 value, const QString& key)
{
    const std::shared_ptr<TSScoreCard> card = scoreCard();
    const int side = teamView && teamView == m_homeTeamController.get()      ? 0
                     : teamView && teamView == m_visitorTeamController.get() ? 1
                                                                             : -1;
    const QString text = QString::number(value);
    // The two card kinds are tested one after the other and not as alternatives, since one card
    // can be both: shots and saves belong to the one, score and time-outs to the other. Values are
    // stored as text.
    if (side >= 0) {
        if (auto shots = std::dynamic_pointer_cast<TSShotsSavesScoreCard>(card)) {
            if (key == QLatin1String("shots"))
                side == 0 ? shots->setTeamOneShots(text) : shots->setTeamTwoShots(text);
            else if (key == QLatin1String("saves"))
                side == 0 ? shots->setTeamOneSaves(text) : shots->setTeamTwoSaves(text);
        }
        if (auto generic = std::dynamic_pointer_cast<TSGenericScoreCard>(card)) {
            if (key == QLatin1String("score"))
                side == 0 ? generic->setTeamOneScore(text) : generic->setTeamTwoScore(text);
            else if (key == QLatin1String("timeOut"))
                side == 0 ? generic->setTeamOneTimeOuts(text) : generic->setTeamTwoTimeOuts(text);
        }
    }
    // Saves for unknown keys and panels too. Subclasses rely on that: they store their own key,
    // then call this method and need no save of their own.
    saveScoreCard();
}

void SportViewController::teamViewSetStringValueForKey(TeamViewController* teamView, const QString& value,
                                                       const QString& key)
{
    const std::shared_ptr<TSScoreCard> card = scoreCard();
    if (!card)
        return;
    if (key == QLatin1String("name")) {
        if (teamView && teamView == m_homeTeamController.get()) {
            card->teamOne()->setName(value);
            // Also kept in the defaults, from where resetScoreCard() takes the names for the next
            // new card.
            defaults().setObject(value, QStringLiteral("TeamOneName"));
        } else if (teamView && teamView == m_visitorTeamController.get()) {
            card->teamTwo()->setName(value);
            defaults().setObject(value, QStringLiteral("TeamTwoName"));
        }
        if (m_gameViewController)
            m_gameViewController->updateSubpanels();
    }
    saveScoreCard();
}

qint64 SportViewController::teamViewIntegerValueForKey(TeamViewController* teamView, const QString& key)
{
    const std::shared_ptr<TSScoreCard> card = scoreCard();
    const int side = teamView && teamView == m_homeTeamController.get()      ? 0
                     : teamView && teamView == m_visitorTeamController.get() ? 1
                                                                             : -1;
    // No card, or a panel that is neither home nor visitor, reads as 0, as does a key that neither
    // card kind knows.
    if (!card || side < 0)
        return 0;
    if (auto generic = std::dynamic_pointer_cast<TSGenericScoreCard>(card)) {
        if (key == QLatin1String("score"))
            return parsedOrZero(side == 0 ? generic->teamOneScore() : generic->teamTwoScore());
        // The card's number, as its file, the web remote and the API show it.
        if (key == QLatin1String("timeOut"))
            return parsedOrZero(side == 0 ? generic->teamOneTimeOuts() : generic->teamTwoTimeOuts());
    }
    if (auto shots = std::dynamic_pointer_cast<TSShotsSavesScoreCard>(card)) {
        if (key == QLatin1String("shots"))
            return parsedOrZero(side == 0 ? shots->teamOneShots() : shots->teamTwoShots());
        if (key == QLatin1String("saves"))
            return parsedOrZero(side == 0 ? shots->teamOneSaves() : shots->teamTwoSaves());
    }
    return 0;
}

QString SportViewController::teamViewStringValueForKey(TeamViewController* teamView, const QString& key)
{
    const std::shared_ptr<TSScoreCard> card = scoreCard();
    // Only "name" is answered as text; other keys give an empty string.
    if (!card || key != QLatin1String("name"))
        return QString();
    if (teamView && teamView == m_homeTeamController.get())
        return teamName(card->teamOne());
    if (teamView && teamView == m_visitorTeamController.get())
        return teamName(card->teamTwo());
    return QString();
}

qint64 SportViewController::maxIntegerForKey(const QString& key)
{
    // A record with 0 time-outs sets no limit, and the general 1000 applies. The 5 for the period
    // is also where the shown text turns into "OT".
    if (key == QLatin1String("timeOut") && m_sportsData && m_sportsData->timeOuts() > 0)
        return m_sportsData->timeOuts();
    if (key == QLatin1String("period"))
        return 5;
    return 1000;
}

qint64 SportViewController::minIntegerForKey(const QString& key) { return key == QLatin1String("period") ? 1 : 0; }

void SportViewController::setIntegerValue(qint64 value, const QString& key)
{
    const std::shared_ptr<TSScoreCard> card = scoreCard();
    if (!card)
        return;
    if (key == QLatin1String("period")) {
        // Below the maximum the number is stored, from it on the letters: 4 gives "4", 5 gives
        // "OT".
        setStringValue(value < maxIntegerForKey(key) ? QString::number(value) : QStringLiteral("OT"), key);
    } else if (key == QLatin1String("radar")) {
        // A speed of 0 is stored as a blank, so the board shows nothing instead of a zero.
        setRadar(value != 0 ? QString::number(value) : QStringLiteral(" "));
    } else if (key == QLatin1String("possession")) {
        card->setPossession(value);
    }
    saveScoreCard();
}

qint64 SportViewController::integerValueForKey(const QString& key)
{
    const std::shared_ptr<TSScoreCard> card = scoreCard();
    if (!card)
        return 0;
    if (key == QLatin1String("period")) {
        const QString period = card->period();
        // The way back from "OT" is the maximum, 5, so that one step down from there gives 4.
        if (period == QLatin1String("OT"))
            return maxIntegerForKey(key);
        return parsedOrZero(period);
    }
    if (key == QLatin1String("radar"))
        return parsedOrZero(radar());
    if (key == QLatin1String("possession"))
        return card->possession();
    return 0;
}

void SportViewController::setStringValue(const QString& value, const QString& key)
{
    const std::shared_ptr<TSScoreCard> card = scoreCard();
    if (!card)
        return;
    // "homeTeamName" goes to team one and "visitorTeamName" to team two. Unlike the team panels'
    // path, this one does not store the name in the defaults.
    if (key == QLatin1String("period"))
        card->setPeriod(value);
    else if (key == QLatin1String("homeTeamName"))
        card->teamOne()->setName(value);
    else if (key == QLatin1String("visitorTeamName"))
        card->teamTwo()->setName(value);
    saveScoreCard();
}

QString SportViewController::getStringValueForKey(const QString& key)
{
    const std::shared_ptr<TSScoreCard> card = scoreCard();
    if (!card)
        return QString();
    if (key == QLatin1String("period"))
        return card->period();
    if (key == QLatin1String("homeTeamName"))
        return teamName(card->teamOne());
    if (key == QLatin1String("visitorTeamName"))
        return teamName(card->teamTwo());
    return QString();
}

QList<qint64> SportViewController::getIntegerValuesForAllTeams(const QString& key)
{
    auto generic = std::dynamic_pointer_cast<TSGenericScoreCard>(scoreCard());
    if (!generic || key != QLatin1String("score"))
        return {};
    // Team one first, then team two. An empty list, for another key or card, is therefore
    // different from two zeros.
    return {parsedOrZero(generic->teamOneScore()), parsedOrZero(generic->teamTwoScore())};
}

void SportViewController::toggleClocks()
{
    if (!m_clocksInUse.isEmpty()) {
        // One flag decides for all clocks, not each clock's own state, so they stay in step. It is
        // turned over only after the loop, because the loop reads it.
        for (const auto& clock : std::as_const(m_clocksInUse))
            m_clocksRunning ? clock->stop() : clock->start();
        setClocksRunning(!m_clocksRunning);
    }
    // Written once more here: stopping ends the recording each second, and without this the final
    // time could be missing from the record.
    recordClocksData();
}

// Stops a running time-out, or stops the game clocks and starts one. The overlay slide chosen in
// the settings follows: it is toggled only when its state differs from the clock's, since a toggle
// at the wrong moment would do the opposite.
void SportViewController::toggleTimeOutClock()
{
    if (!m_timeOutClock)
        return;
    if (m_timeOutClock->isRunning()) {
        m_timeOutClock->stop();
        setTimeOutClockRunning(false);
        // The overlay is the main thread's: checked and taken down there.
        TSSportScreenDispatch(this, [](SportViewController* screen) {
            if (auto uuid = screen->timeOutOverlayUUID(); uuid && screen->overlayController()->isSlideTriggered(*uuid))
                screen->toggleOverlaySlide(*uuid);
        });
        return;
    }
    // A time-out halts the game: all clocks in use stop and their times are recorded before the
    // time-out clock is looked at.
    if (!m_clocksInUse.isEmpty()) {
        for (const auto& clock : std::as_const(m_clocksInUse))
            clock->stop();
        setClocksRunning(false);
    }
    recordClocksData();
    // A clock with no time left is not started. The game clocks have been stopped by then in any
    // case.
    if (TSTimer::secondsFromTimeString(m_timeOutClock->currentTime()) > 0) {
        m_timeOutClock->start();
        TSSportScreenDispatch(this, [](SportViewController* screen) {
            screen->setTimeOutClockRunning(true);
            if (auto uuid = screen->timeOutOverlayUUID(); uuid && !screen->overlayController()->isSlideTriggered(*uuid))
                screen->toggleOverlaySlide(*uuid);
        });
    }
}

OverlayWindowController* SportViewController::overlayController() const
{
    // The pointer is kept in a more general type; setOverlayController() accepts only this class,
    // which is what the cast relies on.
    return static_cast<OverlayWindowController*>(m_overlayController.data());
}

void SportViewController::setOverlayController(OverlayWindowController* controller)
{
    m_overlayController = controller;
    // The overlay may bring its own receiver for controller data, so the decoder is linked again.
    // Before the view exists this is left to view().
    if (m_view && !m_exited)
        linkDecoderToLiveData();
}

void SportViewController::linkDecoderToLiveData()
{
    // The overlay's data controller when it takes Stat Crew frames, else the
    // screen's own live data link.
    StatCrewSerialReceiver* receiver = nullptr;
    if (OverlayWindowController* overlay = overlayController())
        receiver = dynamic_cast<StatCrewSerialReceiver*>(overlay->dataController());
    if (!receiver)
        receiver = liveDataController().get();
    // deviceCommunicationsController() takes m_decoderMutex, so this method must not be called
    // with that lock held.
    if (TSSportDeviceDataController* decoder = deviceCommunicationsController())
        decoder->setLiveDataController(receiver);
}

QList<std::shared_ptr<TSDisplaySlide>> SportViewController::overlaySlides() const
{
    const auto document = overlayController() ? overlayController()->document() : nullptr;
    // Without an overlay or its document the list is empty, so callers can loop over it untested.
    return document ? document->allSlides() : QList<std::shared_ptr<TSDisplaySlide>>();
}

std::optional<QString> SportViewController::timeOutOverlayUUID() const
{
    const auto settings = sportsData();
    if (!overlayController() || !settings)
        return std::nullopt;
    return settings->timeOutOverlayUUID();
}

void SportViewController::toggleOverlaySlide(const QString& uuid)
{
    OverlayWindowController* overlay = overlayController();
    const auto document = overlay ? overlay->document() : nullptr;
    if (!document)
        return;
    const auto slides = document->allSlides();
    // The slide is triggered by its position, so its identifier is searched for at each call. An
    // identifier that is not in the document does nothing.
    for (qsizetype i = 0; i < slides.size(); ++i)
        if (slides.at(i)->UUID() == uuid) {
            overlay->triggerIndexPath({0, i});
            return;
        }
}

void SportViewController::toggleAuxClock()
{
    if (!m_auxClock)
        return;
    if (m_auxClock->isRunning()) {
        m_auxClock->stop();
        setAuxClockRunning(false);
        return;
    }
    // As with the time-out clock, nothing starts when no time is left.
    if (TSTimer::secondsFromTimeString(m_auxClock->currentTime()) > 0) {
        m_auxClock->start();
        TSSportScreenDispatch(this, [](SportViewController* screen) { screen->setAuxClockRunning(true); });
    }
}

void SportViewController::resetGameClockOnMain()
{
    TSSportScreenDispatch(this, [](SportViewController* screen) {
        if (auto clock = screen->gameClock())
            clock->reset();
        // Recorded after the reset, so that a restart does not bring back the time from before.
        screen->recordClocksData();
    });
}

void SportViewController::resetTimeOutClockOnMain()
{
    TSSportScreenDispatch(this, [](SportViewController* screen) {
        if (auto clock = screen->timeOutClock())
            clock->reset();
    });
}

void SportViewController::resetAuxClockOnMain()
{
    TSSportScreenDispatch(this, [](SportViewController* screen) {
        if (auto clock = screen->auxClock())
            clock->reset();
    });
}

// ---------------------------------------------------------------- horn and devices

QVariantMap SportViewController::globalCacheOffCommand(const QVariantMap& hornCommand)
{
    // Output 1 is the default. The command's first parameter replaces it, read as a whole number
    // or else as a finite decimal: the text "2.0" fails the first way and gives 2 by the second,
    // and the command becomes "setstate,1:2,0".
    qint64 output = 1;
    const QVariantList params = hornCommand.value(kParams).toList();
    if (!params.isEmpty()) {
        bool ok = false;
        const qint64 value = params.first().toMap().value(kParamValue).toLongLong(&ok);
        if (ok)
            output = value;
        else if (const double d = params.first().toMap().value(kParamValue).toDouble(&ok); ok && std::isfinite(d))
            output = qint64(d);
    }
    return {{QStringLiteral("TSProtocolCommandKeyDescription"), QStringLiteral("Turns the specified Output Off.")},
            {QStringLiteral("TSProtocolCommandKeyDisplayName"), QStringLiteral("Turn Output Off")},
            {QStringLiteral("TSProtocolCommandKeyFormat"), QStringLiteral("setstate,1:%1,0").arg(output)},
            // The device's own "Turn Output Off" takes the output from here.
            {QStringLiteral("TSProtocolCommandKeyParams"),
             QVariantList{QVariantMap{{QStringLiteral("TSProtocolCommandKeyParamName"), QStringLiteral("Output")},
                                      {kParamValue, QString::number(output)}}}}};
}

double SportViewController::globalCacheOnTime(const QVariantMap& hornCommand) const
{
    // Seconds until the off command follows. The horn command's second parameter can replace the
    // 4, held between 0 and one day. While a device controls the screen the parameter is not read.
    double onTime = 4;
    const QVariantList params = hornCommand.value(kParams).toList();
    if (!m_isControlledByDevice && params.size() >= 2) {
        bool ok = false;
        const double value = params.at(1).toMap().value(kParamValue).toDouble(&ok);
        // A value that is no finite number keeps the default, so the off
        // command always follows.
        if (ok && std::isfinite(value))
            onTime = std::clamp(value, 0.0, 24.0 * 3600);
    }
    return onTime;
}

void SportViewController::soundHorn()
{
    // Horn and settings are handled on main; a call from a device thread is sent there and ends
    // here.
    if (!TSMainThread::isMainThread()) {
        onMain([this] { soundHorn(); });
        return;
    }
    const std::shared_ptr<TSSportsData> data = m_sportsData;
    if (!data)
        return;
    // A negative delay becomes 0 here, and one that is not finite becomes 0 where it is used, so
    // the horn is not put off without end.
    const double delay = std::max(0.0, defaults().doubleForKey(QStringLiteral("HornDelay")));
    const std::shared_ptr<TSCue> horn = data->horn();
    if (!horn)
        return;
    QPointer<SportViewController> self(this);
    // The kind of cue decides the way: a web relay, an audio cue or a command to a communication
    // module. Each branch returns, and a horn that is none of them does nothing.
    if (auto relay = std::dynamic_pointer_cast<WebRelayCue>(horn)) {
        if (m_activateHorn)
            TSDispatchQueue::main().after(std::isfinite(delay) ? delay : 0.0, [self, relay] {
                if (!self)
                    return;
                WebRelayController* controller = self->webRelayController();
                // The controller is shared with the settings pane, so the cue is set only when it
                // differs.
                if (controller->cue() != relay)
                    controller->setCue(relay);
                controller->sendRelayRequest(false);
            });
        return;
    }
    if (std::dynamic_pointer_cast<TSAudioCue>(horn)) {
        if (m_activateHorn)
            TSDispatchQueue::main().after(std::isfinite(delay) ? delay : 0.0, [horn] { output().playAudioCue(horn); });
        return;
    }
    const std::optional<CommModuleCommand> command = commModuleCommand(horn);
    if (!command)
        return;
    const auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    onMain([self, manager, command] {
        if (!self)
            return;
        const auto wrapper = manager->findWrapperWithID(command->deviceID);
        if (!wrapper || wrapper->deviceProtocol() != kGlobalCache)
            return;
        // Looked at again because this part may run later: when the horn was switched off in
        // between, the output is switched off and not on.
        if (!self->m_activateHorn) {
            self->stopHorn();
            return;
        }
        manager->handleCommModuleCue(wrapper->deviceLabel(), command->deviceID, command->command);
        // The output has to be switched off by a second command, which is sent after the on-time
        // even if nobody calls stopHorn().
        TSDispatchQueue::main().after(self->globalCacheOnTime(command->command), [self] {
            if (self)
                self->stopHorn();
        });
    });
}

void SportViewController::stopHorn()
{
    if (!TSMainThread::isMainThread()) {
        onMain([this] { stopHorn(); });
        return;
    }
    const std::shared_ptr<TSSportsData> data = m_sportsData;
    if (!data)
        return;
    const std::shared_ptr<TSCue> horn = data->horn();
    if (auto relay = std::dynamic_pointer_cast<WebRelayCue>(horn)) {
        WebRelayController* controller = webRelayController();
        // The off request must go to the relay now in the settings, also when it was changed since
        // the horn sounded.
        if (controller->cue() != relay)
            controller->setCue(relay);
        controller->switchRelayOff();
        return;
    }
    if (const std::optional<CommModuleCommand> command = commModuleCommand(horn)) {
        const auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
        // Captures nothing of the screen, so the off command goes out even when the screen is
        // destroyed before it runs.
        onMain([manager, command] {
            const auto wrapper = manager->findWrapperWithID(command->deviceID);
            if (wrapper && wrapper->deviceProtocol() == kGlobalCache)
                manager->handleCommModuleCue(wrapper->deviceLabel(), command->deviceID,
                                             globalCacheOffCommand(command->command));
        });
        return;
    }
    // Reached for an audio horn and also when there is no horn or an unknown kind; it clears the
    // audio output as a whole.
    output().clearAudio();
}

bool SportViewController::holdRadarSpeed() const
{
    const std::shared_ptr<TSSportsData> data = sportsData();
    // Without a settings record speeds are not held.
    return data && data->holdSpeed();
}

void SportViewController::setRadarIfNeedsUpdate(const QString& text)
{
    onMain([this, text] {
        if (text == radar())
            return;
        // With the hold setting on, a blank that follows a measured speed is ignored and the last
        // speed stays; a new speed still replaces it.
        if ((text.isEmpty() || text == QLatin1String(" ")) && holdRadarSpeed())
            return;
        setRadar(text);
        if (m_gameViewController)
            m_gameViewController->updateControls();
    });
}

void SportViewController::setControlledByDevice(bool controlled)
{
    // The flag changes at once on the calling thread, while observers and notice follow on main.
    // The change is therefore announced after the fact, as a pair of calls around nothing.
    m_isControlledByDevice = controlled;
    onMain([this, controlled] {
        willChangeValueForKey(QStringLiteral("isControlledByDevice"));
        didChangeValueForKey(QStringLiteral("isControlledByDevice"));
        controllerDeviceStatusDidChangeTo(controlled);
        DeviceControlledNotifierView* notice = deviceControlledNotifierView();
        placeLineNotice();
        notice->setIsControlledByDevice(controlled);
        notice->setControllerDeviceStoppedCommunicating(!controlled);
        if (controlled) {
            // Control is back, so the words about a lost line go, and showLineDown() may speak
            // again.
            m_lineLostShown = false;
            notice->setLineLostText(QString());
        }
    });
}

// Puts the notice into the header and shows it. Before view() has made the header it only sets the
// delegate and visibility, and view() calls it again when there is a text to tell.
void SportViewController::placeLineNotice()
{
    DeviceControlledNotifierView* notice = deviceControlledNotifierView();
    notice->setDelegate(this);
    // Inserted once only: a notice that has a parent is already in the header. Position 2 is
    // behind the title and the stretch, ahead of the scoreboard button.
    if (m_headerView && !notice->view()->parentWidget())
        if (auto* layout = qobject_cast<QHBoxLayout*>(m_headerView->layout()))
            layout->insertWidget(2, notice->view(), 0, Qt::AlignCenter);
    notice->view()->setVisible(true);
}

// Tells that a line is not open, with reason and advice. While a device controls the screen
// nothing is said. A loss told by showLineLost() also stays, as long as the device waits for its
// port or the reason is still the same.
void SportViewController::showLineDown(const QString& label, const QString& reason, bool waiting, const QString& advice)
{
    // The line's loss, with what to do, stays while the device waits for it,
    // and until something else is to be said.
    if (m_isControlledByDevice || (m_lineLostShown && (waiting || reason == m_lineLostReason)))
        return;
    m_lineLostShown = false;
    placeLineNotice();
    DeviceControlledNotifierView* notice = deviceControlledNotifierView();
    QStringList parts{tr("%1 is not connected: the score is not updated.").arg(label)};
    if (!reason.isEmpty())
        parts << reason;
    if (!advice.isEmpty())
        parts << advice;
    notice->setLineLostText(parts.join(QLatin1Char(' ')));
    notice->setControllerDeviceStoppedCommunicating(true);
}

void SportViewController::showLineLost(const QString& label, bool reconnects, bool networkLine, const QString& reason)
{
    DeviceControlledNotifierView* notice = deviceControlledNotifierView();
    placeLineNotice();
    // The advice depends on the kind of line and on whether the device connects again by itself.
    // Only the network text carries the reason in front.
    QString advice;
    if (networkLine)
        advice = (reason.isEmpty() ? QString() : reason + QLatin1Char(' '))
                 + (reconnects ? tr("It tries again every few seconds.")
                               : tr("Press Connect in Preferences \u25B8 Communications once it answers again."));
    else
        advice = reconnects ? tr("It connects again when the port is back.")
                            : tr("Plug it in again, then press Connect in Preferences \u25B8 Communications.");
    notice->setLineLostText(tr("Line to %1 lost: the score is not updated. %2").arg(label, advice));
    notice->setControllerDeviceStoppedCommunicating(true);
    // Marks the stronger message, which showLineDown() does not replace while it still applies.
    m_lineLostShown = true;
}

static QString deviceName(const std::shared_ptr<TSCommModuleConnectionWrapper>& device,
                          const QList<std::shared_ptr<TSCommModuleConnectionWrapper>>& devices);

void SportViewController::checkForValidSerialCommunicationDevices()
{
    // All device connections are made anew on each run, so the old ones are cut first; without
    // that a changed list would leave some twice.
    for (const auto& c : std::as_const(m_deviceConnections))
        disconnect(c);
    m_deviceConnections.clear();
    const auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    if (!manager)
        return;
    // Each run gets its own Global Caché re-checks.
    m_globalCacheChecks = 0;
    bool drivingListed = false;
    for (const auto& wrapper : manager->connectionWrappers()) {
        if (!wrapper || !wrapper->parser())
            continue;
        // Found by the identity of its parser and not by label or address, which several devices
        // may share.
        drivingListed = drivingListed || (m_drivingParserObject && wrapper->parser().get() == m_drivingParserObject.data());
        if (wrapper->deviceProtocol() != kGlobalCache)
            continue;
        if (wrapper->isConnected())
            stopHorn();
        else
            waitForGlobalCacheConnection(wrapper);
    }
    // The device that drove the screen is gone: nothing controls it now.
    if (m_drivingParser.load() && !drivingListed) {
        // The parser is cleared before followListedController() below, which returns at once while
        // a parser is set.
        m_drivingParser = nullptr;
        m_drivingParserObject = nullptr;
        disconnect(m_drivingActivity);
        disconnect(m_drivingLineLost);
        disconnect(m_drivingLineState);
        setControlledByDevice(false);
    }
    followListedController();
}

void SportViewController::followListedController()
{
    // As long as a device drives the screen its own line is followed, and no other is picked.
    if (m_exited || m_drivingParser.load())
        return;
    const auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    if (!manager)
        return;
    std::shared_ptr<TSCommModuleConnectionWrapper> listed;
    for (const auto& wrapper : manager->connectionWrappers()) {
        // One just added is followed too: its sheet's Save is a change of its line.
        if (!wrapper || !wrapper->parser())
            continue;
        // A controller's protocol, unless it is set to act as a device only.
        const quint64 behavior = wrapper->parser()->behavior();
        if (!controllerProtocols().contains(wrapper->deviceProtocol()) ||
            ((behavior & TSProtocolBehaviorDevice) && !(behavior & TSProtocolBehaviorController)))
            continue;
        // One whose line is open is the one to follow: it drives the screen
        // with its first frame, and a line that goes before is told.
        if (wrapper->isConnected()) {
            listed = wrapper;
            break;
        }
        // The first listed controller is the fallback; an open one found later in the list takes
        // its place and ends the search.
        if (!listed)
            listed = wrapper;
    }
    disconnect(m_drivingActivity);
    disconnect(m_drivingLineLost);
    disconnect(m_drivingLineState);
    if (!listed) {
        // With no controller listed the notice has nothing to say and is hidden, except while a
        // loss is being told.
        if (m_notifierView && !m_lineLostShown && !m_isControlledByDevice && m_notifierView->isViewLoaded()) {
            m_notifierView->setLineLostText(QString());
            m_notifierView->view()->setVisible(false);
        }
        return;
    }
    followDeviceLine(listed);
    followDrivingLine(listed);
}

// Ties the screen to one device's line and cuts the former ties first, so only one line is
// followed at a time. State changes lead to followDrivingLine(), a loss to its own message. Null
// only cuts the ties.
void SportViewController::followDeviceLine(const std::shared_ptr<TSCommModuleConnectionWrapper>& driving)
{
    disconnect(m_drivingActivity);
    disconnect(m_drivingLineLost);
    disconnect(m_drivingLineState);
    if (!driving)
        return;
    // The device, not its communicator: Configure… may give it another.
    // A line closed (Disconnect, Configure… to another port) or refused
    // is said as it is, with the reason the device list gives.
    std::weak_ptr<TSCommModuleConnectionWrapper> device = driving;
    auto follow = [this, device] { followDrivingLine(device.lock()); };
    m_drivingActivity = connect(driving.get(), &TSCommModuleConnectionWrapper::isConnectedChanged, this, follow);
    m_drivingLineState = connect(driving.get(), &TSCommModuleConnectionWrapper::connectButtonLabelChanged, this, follow);
    // A line that goes away is said plainly, with what to do.
    m_drivingLineLost = connect(driving.get(), &TSCommModuleConnectionWrapper::lineLost, this,
                                [this, device](const QString& reason) {
                                    const auto w = device.lock();
                                    const auto c = w && w->parser() ? w->parser()->hardwareCommunicator() : nullptr;
                                    // A line that is open again by the time this runs is not
                                    // reported as lost.
                                    if (!w || !c || c->isActive())
                                        return;
                                    const auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
                                    if (m_isControlledByDevice)
                                        setControlledByDevice(false);
                                    // A line never open here was not lost: said as any line that is down.
                                    if (m_lineSeenOpen.lock() != w) {
                                        followDrivingLine(w);
                                        return;
                                    }
                                    showLineLost(deviceName(w, manager->connectionWrappers()), w->reconnect(),
                                                 c->communicatorType() != 1, reason);
                                    // showLineDown() compares its reason with this one, so the
                                    // same failure told again does not push away the message of
                                    // the loss.
                                    m_lineLostReason = c->lastError();
                                });
}

// The device as the device list shows it: its label, and where another
// device has the same label, its line (port or address) too.
static QString deviceName(const std::shared_ptr<TSCommModuleConnectionWrapper>& device,
                          const QList<std::shared_ptr<TSCommModuleConnectionWrapper>>& devices)
{
    const QString label = device->deviceLabel();
    const QString line = device->deviceHardware();
    // Two devices labelled "Main" are told apart as "Main (address)". A label used once, or a
    // device without a line text, is shown by the label alone.
    const bool shared = std::any_of(devices.begin(), devices.end(), [&](const auto& other) {
        return other && other != device && other->deviceLabel() == label;
    });
    return shared && !line.isEmpty() ? QStringLiteral("%1 (%2)").arg(label, line) : label;
}

// Makes the device behind a parser the one that drives the screen. The parser is a guarded
// pointer, because this runs queued and the device may be gone by then. A listed device that is no
// scoreboard controller is refused; a parser that belongs to no listed device is accepted under a
// general name.
void SportViewController::takeDrivingDevice(const QPointer<QObject>& parser)
{
    if (!parser || m_exited)
        return;
    const auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    std::shared_ptr<TSCommModuleConnectionWrapper> driving;
    if (manager)
        for (const auto& wrapper : manager->connectionWrappers())
            if (wrapper && wrapper->parser() && wrapper->parser().get() == parser.data())
                driving = wrapper;
    // Only a scoreboard controller or radar drives a screen.
    if (driving && !controllerProtocols().contains(driving->deviceProtocol()))
        return;
    m_drivingParserObject = parser;
    followDeviceLine(driving);
    // Its frame has just come: the line is up. The label once the notice's
    // view is there.
    setControlledByDevice(true);
    deviceControlledNotifierView()->setDeviceLabel(driving ? deviceName(driving, manager->connectionWrappers())
                                                           : QStringLiteral("a Serial Device"));
}

// Brings notice and control flag in line with the state of one device. An open line that has not
// yet driven the screen hides the notice. An open one that drives it shows control and label. A
// closed one takes control away and is told as down.
void SportViewController::followDrivingLine(const std::shared_ptr<TSCommModuleConnectionWrapper>& device)
{
    if (!device || !device->parser() || m_exited)
        return;
    const auto communicator = device->parser()->hardwareCommunicator();
    const bool open = communicator && communicator->isActive();
    const auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    if (open)
        m_lineSeenOpen = device;
    // A listed controller whose line opens drives the screen only with its
    // first frame: until then the header says nothing of it.
    const bool driven = m_drivingParser.load() != nullptr;
    if (open && !driven) {
        if (m_notifierView && !m_isControlledByDevice) {
            m_lineLostShown = false;
            m_notifierView->setLineLostText(QString());
            if (m_notifierView->isViewLoaded())
                m_notifierView->view()->setVisible(false);
        }
        return;
    }
    // A frame may have set the flag already; the notice is what says it.
    if (!driven)
        deviceControlledNotifierView()->setIsControlledByDevice(false);
    else if (open != m_isControlledByDevice.load() || open != deviceControlledNotifierView()->isControlledByDevice())
        setControlledByDevice(open);
    if (open) {
        deviceControlledNotifierView()->setDeviceLabel(deviceName(device, manager->connectionWrappers()));
        return;
    }
    // What the device list says of the wait, after the reason.
    QString advice;
    // isWaitingForPort() means that the device tries again by itself; whether its interface is
    // there decides between the two wordings.
    if (device->isWaitingForPort())
        advice = communicator && communicator->isInterfacePresent() ? tr("It tries again every few seconds.")
                                                                    : tr("It connects again when the port is back.");
    showLineDown(deviceName(device, manager->connectionWrappers()), communicator ? communicator->lastError() : QString(),
                 device->isWaitingForPort(), advice);
}

void SportViewController::waitForGlobalCacheConnection(const std::shared_ptr<TSCommModuleConnectionWrapper>& wrapper)
{
    if (!wrapper)
        return;
    // A connected device ends the waiting, and the count starts from 0 for the next time.
    if (wrapper->isConnected()) {
        m_globalCacheChecks = 0;
        stopHorn();
        return;
    }
    // The counter is read before it is raised: 0 to 9 each allow one more check, ten in all, and
    // the next call finds 10 and gives up. checkForValidSerialCommunicationDevices() sets it back
    // to 0.
    if (m_globalCacheChecks++ > 9)
        return;
    QPointer<SportViewController> self(this);
    // Neither screen nor device is kept alive by the waiting; when either has gone, the chain of
    // checks ends.
    std::weak_ptr<TSCommModuleConnectionWrapper> weak = wrapper;
    TSDispatchQueue::main().after(m_globalCacheRecheckInterval, [self, weak] {
        if (self)
            if (auto w = weak.lock())
                self->waitForGlobalCacheConnection(w);
    });
}

TSSportDeviceDataController* SportViewController::deviceCommunicationsController()
{
    // Frames may arrive on a device thread while main asks for the decoder, so the lock lets only
    // one of them make it. A sport without a decoder gives null, and callers test for it.
    std::lock_guard lock(m_decoderMutex);
    if (!m_decoder) {
        m_decoder = TSSportDeviceDataController::deviceForSport(qint64(sportMode()));
        if (m_decoder)
            m_decoder->setDataReceiver(this);
    }
    return m_decoder.get();
}

DeviceControlledNotifierView* SportViewController::deviceControlledNotifierView()
{
    if (!m_notifierView)
        m_notifierView = std::make_unique<DeviceControlledNotifierView>();
    return m_notifierView.get();
}

QMap<QString, QString> SportViewController::getDeviceRelinquishOptions()
{
    QMap<QString, QString> options;
    if (TSSportDeviceDataController* decoder = deviceCommunicationsController()) {
        const QVariantMap all = decoder->getDeviceRelinquishOptions();
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            if (it.value().metaType() == QMetaType::fromType<QString>())
                options.insert(it.key(), it.value().toString());
    }
    return options;
}

// Takes one frame from a device. The decoder calls this screen's receiver methods while it reads
// the frame, and the screen becomes controlled by the device when the frame is accepted.
void SportViewController::interpretRawData(const QVariantMap& params)
{
    TSSportDeviceDataController* decoder = deviceCommunicationsController();
    if (!decoder)
        return;
    QObject* parser = params.value(TSApplicationCommandParser).value<QObject*>();
    // The screen's own logic sees the frame's values as a controller's
    // (baseball leaves its run totals to it); undone when the decoder
    // refuses the frame of a device that does not drive the screen.
    const bool wasControlled = m_isControlledByDevice.exchange(true);
    if (!decoder->interpretRawData(params)) {
        if (!parser || m_drivingParser.load() != parser)
            m_isControlledByDevice = wasControlled;
        return;
    }
    // exchange() tells whether the driving parser changed, so the work on main is queued once for
    // a new device and not for each frame. The QPointer tells that work whether the parser still
    // exists.
    if (!parser || m_drivingParser.exchange(parser) == parser)
        return;
    onMain([this, guard = QPointer<QObject>(parser)] { takeDrivingDevice(guard); });
}

// ---------------------------------------------------------------- receiver

void SportViewController::setHornIfNeedsUpdate(bool on)
{
    // A controller repeats the horn's state in its frames. Only the change counts: on, on, off
    // sounds the horn once and stops it once.
    if (m_activateHorn.exchange(on) == on)
        return;
    on ? soundHorn() : stopHorn();
}

void SportViewController::setPeriodIfNeedsUpdate(const QString& field)
{
    const std::optional<QString> period = controllerNumber(field);
    if (!period)
        return;
    onMain([this, field = *period] {
        const std::shared_ptr<TSScoreCard> card = scoreCard();
        // A period number is stored as the game panel shows it ("OT" from
        // its maximum on), so the board and the card say what the panel says.
        QString period = field;
        // A field of "5" becomes "OT" where the panel's text changes at 5, and is then compared
        // with the card in that form. Comparing the raw number would find a difference in every
        // frame. Before the panel exists the number is stored as it is.
        if (const auto number = TSScoreCardText::integerValue(field); number && m_gameViewController)
            period = m_gameViewController->displayString(*number, QStringLiteral("period"));
        if (!card || sameText(card->period(), period))
            return;
        card->setPeriod(period);
        // Frames come quickly, so controller values go through the timed save and not straight to
        // the file.
        scheduleScoreCardSave();
        if (m_gameViewController)
            updateGamePanel();
    });
}

// Shared by the game, auxiliary and time-out clock. A field that gives no text, a clock that is
// not there and a time already shown are all ignored.
static void applyClockText(const std::shared_ptr<TSTimer>& clock, const QString& field)
{
    const std::optional<QString> text = SportViewController::controllerText(field);
    // The timer's seconds follow, so that the clock record keeps the time.
    if (clock && text && !sameText(clock->currentTime(), *text))
        clock->takeCurrentTimeFromDevice(*text);
}

void SportViewController::setGameTimeIfNeedsUpdate(const QString& time)
{
    // The clock is looked up on main when the work runs, so a clock exchanged in between gets the
    // time.
    onMain([this, time] { applyClockText(gameClock(), time); });
}

void SportViewController::setAuxTimeIfNeedsUpdate(const QString& time)
{
    onMain([this, time] { applyClockText(m_auxClock, time); });
}

void SportViewController::setTimeOutTimeIfNeedsUpdate(const QString& time)
{
    onMain([this, time] { applyClockText(m_timeOutClock, time); });
}

void SportViewController::setShotClockIfNeedsUpdate(const QString& time)
{
    onMain([this, time] {
        // Only the shown text changes here; the auxiliary timer itself is set by
        // setAuxTimeIfNeedsUpdate().
        if (!sameText(m_shotClock, time))
            setShotClock(time);
    });
}

std::shared_ptr<TSScoreCard> SportViewController::cardIfGeneric() const
{
    std::shared_ptr<TSScoreCard> card = scoreCard();
    // Returned as the plain card type: the cast is only a test, and callers get null for a card of
    // another kind.
    return std::dynamic_pointer_cast<TSGenericScoreCard>(card) ? card : nullptr;
}

void SportViewController::setTeamOneNameIfNeedsUpdate(const QString& name)
{
    onMain([this, name] {
        auto card = cardIfGeneric();
        // Compared with canonical equivalence, so a name sent in another Unicode form does not
        // cause a save in every frame.
        if (!card || sameText(teamName(card->teamOne()), name))
            return;
        card->teamOne()->setName(name);
        scheduleScoreCardSave();
        reloadTeamPanel(0);
    });
}

void SportViewController::setTeamTwoNameIfNeedsUpdate(const QString& name)
{
    onMain([this, name] {
        auto card = cardIfGeneric();
        if (!card || sameText(teamName(card->teamTwo()), name))
            return;
        card->teamTwo()->setName(name);
        scheduleScoreCardSave();
        reloadTeamPanel(1);
    });
}

void SportViewController::setCardTextIfNeedsUpdate(const QString& field, CardText get, CardSetter set, int side)
{
    // The field is turned into its stored form before the work is queued. get and set are member
    // functions of the same property and have to be passed as a pair; side only chooses the panel
    // to reload.
    onMain([this, value = controllerCount(field), get, set, side] {
        auto card = std::dynamic_pointer_cast<TSGenericScoreCard>(scoreCard());
        if (!card || sameText(((*card).*get)(), value))
            return;
        ((*card).*set)(value);
        scheduleScoreCardSave();
        reloadTeamPanel(side);
    });
}

void SportViewController::setTeamOneScoreIfNeedsUpdate(const QString& score)
{
    setCardTextIfNeedsUpdate(score, &TSGenericScoreCard::teamOneScore, &TSGenericScoreCard::setTeamOneScore, 0);
}

void SportViewController::setTeamTwoScoreIfNeedsUpdate(const QString& score)
{
    setCardTextIfNeedsUpdate(score, &TSGenericScoreCard::teamTwoScore, &TSGenericScoreCard::setTeamTwoScore, 1);
}

void SportViewController::setTeamOneTimeOutsIfNeedsUpdate(const QString& timeOuts)
{
    setCardTextIfNeedsUpdate(timeOuts, &TSGenericScoreCard::teamOneTimeOuts, &TSGenericScoreCard::setTeamOneTimeOuts,
                             0);
}

void SportViewController::setTeamTwoTimeOutsIfNeedsUpdate(const QString& timeOuts)
{
    setCardTextIfNeedsUpdate(timeOuts, &TSGenericScoreCard::teamTwoTimeOuts, &TSGenericScoreCard::setTeamTwoTimeOuts,
                             1);
}

void SportViewController::setTeamPossessionIfNeedsUpdate(bool teamTwo)
{
    // Possession is 0 for team one, 1 for team two and negative for neither.
    onMain([this, teamTwo] {
        auto card = cardIfGeneric();
        const qint64 v = teamTwo ? 1 : 0;
        if (!card || card->possession() == v)
            return;
        card->setPossession(v);
        scheduleScoreCardSave();
        updateGamePanel();
    });
}

void SportViewController::clearTeamPossessionIfNeedsUpdate()
{
    onMain([this] {
        auto card = cardIfGeneric();
        // Any negative value already means that no side has it.
        if (!card || card->possession() < 0)
            return;
        card->setPossession(-1);
        scheduleScoreCardSave();
        updateGamePanel();
    });
}

// ---------------------------------------------------------------- scoreboard slide

void SportViewController::setScoreboardTemplate(const QList<std::shared_ptr<TSDisplaySlide>>& slides,
                                                const std::shared_ptr<TSTransition>& transition)
{
    // Only keeps the slides; the board on the output is unchanged until revealScoreboard() runs.
    m_templateSlides = slides;
    m_templateTransition = transition;
    updateHasMultipleLayouts();
}

void SportViewController::setScoreboardLive(bool live)
{
    // Key observers and the signal hear of real changes only, so clearing a board that is not
    // shown tells nobody.
    if (m_isScoreboardLive == live)
        return;
    changeValueForKey(QStringLiteral("isScoreboardLive"), m_isScoreboardLive, live);
    emit scoreboardLiveChanged(live);
}

void SportViewController::setHasMultipleLayouts(bool value)
{
    if (m_hasMultipleLayouts != value)
        changeValueForKey(QStringLiteral("hasMultipleLayouts"), m_hasMultipleLayouts, value);
    // Set even when the value is the same, because the button may have been made after the value
    // last changed.
    if (m_slideSelectorButton)
        m_slideSelectorButton->setVisible(value);
}

void SportViewController::updateHasMultipleLayouts() { setHasMultipleLayouts(m_templateSlides.size() > 1); }

void SportViewController::revealScoreboard()
{
    if (m_currentlyShowingMacro) {
        // A macro in the board's place is ended first: its timers, its selection in the macro
        // panel and the background it brought.
        invalidateMacroTimers();
        if (m_currentlyShowingMacro) {
            macroViewController()->clearSelection();
            m_currentlyShowingMacro = false;
        }
        output().clearBackground();
        m_previousMacroIndex = SportsMacroController::NotFound;
        m_currentlyShowingMacro = false;
    }
    if (m_templateSlides.isEmpty())
        return;
    const qsizetype count = m_templateSlides.size();
    const QString key = scoreboardSlideIndexKey();
    qint64 index = defaults().integerForKey(key);
    if (index < 0 || index >= count) {
        // A stored index outside the template (negative too) is corrected.
        index = index < 0 || count < 2 ? 0 : count - 1;
        defaults().setInteger(index, key);
    }
    const std::shared_ptr<TSDisplaySlide> slide = m_templateSlides.at(index);
    // A copy is shown because binding replaces the texts of its elements by tokens; the template's
    // own slide has to keep its texts for the next time.
    m_currentSlide = slide ? slide->copy() : nullptr;
    if (m_macroViewController)
        m_macroViewController->reloadMacroImages();
    if (!m_currentSlide)
        return;
    // A slide whose transition type is -1 takes the template's transition for this showing.
    if (m_currentSlide->transitionObject() && m_currentSlide->transitionObject()->transitionType() == -1)
        m_currentSlide->setTemporaryTransitionObject(m_templateTransition);
    // Binds the elements first and then draws, so the first frame already has the card's values.
    renderSlide(m_currentSlide);
    setScoreboardLive(true);
    updateShowScoreboardButton();
}

void SportViewController::showScoreboard()
{
    if (m_isScoreboardLive)
        clearScoreboard();
    else
        revealScoreboard();
}

void SportViewController::showScoreboardFromEditor(const std::shared_ptr<TSDisplaySlide>& slide)
{
    if (!slide)
        return;
    std::shared_ptr<TSDisplaySlide> copy = slide->copy();
    // Takes the transition of the slide shown so far, so it must be done before m_currentSlide
    // changes.
    if (copy->transitionObject() && copy->transitionObject()->transitionType() == -1)
        copy->setTemporaryTransitionObject(m_currentSlide ? m_currentSlide->transitionObject() : nullptr);
    // Must come ahead of the exchange below: it stops the observation of m_currentSlide, which has
    // to be the old slide still.
    clearScoreboard();
    m_currentSlide = copy;
    if (m_macroViewController)
        m_macroViewController->reloadMacroImages();
    renderSlide(copy);
    setScoreboardLive(true);
    updateShowScoreboardButton();
}

void SportViewController::clearScoreboard()
{
    output().clearSlide();
    // The slide is kept after it is cleared, but no longer observed, so score changes do not
    // redraw a board nobody sees.
    if (m_currentSlide)
        output().stopObservingSlide(m_currentSlide);
    setScoreboardLive(false);
    updateShowScoreboardButton();
}

// For an output that something else has cleared: it brings the screen's state into line without
// sending another clear, and does nothing when no board was shown.
void SportViewController::scoreboardWasCleared()
{
    if (!m_isScoreboardLive)
        return;
    if (m_currentSlide)
        output().stopObservingSlide(m_currentSlide);
    setScoreboardLive(false);
    updateShowScoreboardButton();
}

void SportViewController::clearAll()
{
    // Timers end before the layers are cleared, so no advertisement or macro comes back in
    // between.
    invalidateMacroTimers();
    invalidateAdTimers();
    output().clearAds();
    invalidateMacroTimers();
    if (m_currentlyShowingMacro) {
        macroViewController()->clearSelection();
        m_currentlyShowingMacro = false;
    }
    output().clearBackground();
    output().clearProps();
    clearScoreboard();
}

void SportViewController::clearBackground()
{
    // A macro uses the background, so clearing that also ends the macro and its selection.
    invalidateMacroTimers();
    if (m_currentlyShowingMacro) {
        macroViewController()->clearSelection();
        m_currentlyShowingMacro = false;
    }
    output().clearBackground();
}

void SportViewController::clearProps() { output().clearProps(); }

bool SportViewController::selectScoreboardSlide(qint64 index)
{
    if (index < 0 || index >= m_templateSlides.size())
        return false;
    // Stored before the reveal, which reads the index from the defaults. An index outside the
    // template returns false and changes nothing.
    defaults().setInteger(index, scoreboardSlideIndexKey());
    clearScoreboard();
    revealScoreboard();
    return true;
}

void SportViewController::renderSlide(const std::shared_ptr<TSDisplaySlide>& slide, const std::optional<QList<int>>& screens)
{
    if (!slide)
        return;
    // Binding takes place in either case; with a list of screens given, nothing is sent to the
    // output here.
    for (const auto& element : slide->displayElements())
        if (auto shape = std::dynamic_pointer_cast<TSShapeElement>(element))
            bindElement(shape);
    if (!screens)
        output().renderSlide(slide, 2);
}

QString SportViewController::slideElementKeyAlias(const QString& name)
{
    static const QHash<QString, QString> aliases = {
        {QStringLiteral("home.score"), QStringLiteral("teamOneScore")},
        {QStringLiteral("home.shots"), QStringLiteral("teamOneShots")},
        {QStringLiteral("home.saves"), QStringLiteral("teamOneSaves")},
        {QStringLiteral("home.timeOuts"), QStringLiteral("teamOneTimeOuts")},
        {QStringLiteral("home.fouls"), QStringLiteral("teamOneFouls")},
        {QStringLiteral("visitor.score"), QStringLiteral("teamTwoScore")},
        {QStringLiteral("visitor.shots"), QStringLiteral("teamTwoShots")},
        {QStringLiteral("visitor.saves"), QStringLiteral("teamTwoSaves")},
        {QStringLiteral("visitor.timeOuts"), QStringLiteral("teamTwoTimeOuts")},
        {QStringLiteral("visitor.fouls"), QStringLiteral("teamTwoFouls")},
    };
    // A name without an alias is returned as it is, so templates can use the card's own keys
    // directly: "home.score" and "teamOneScore" reach the same value.
    return aliases.value(name, name);
}

static bool isFlagElementName(const QString& name)
{
    // Built once: two possession flags and seven time-out images for each of the two teams, 16
    // names in all.
    static const QStringList flags = [] {
        QStringList list = {QStringLiteral("teamOnePossession"), QStringLiteral("teamTwoPossession")};
        for (const char* team : {"teamOne", "teamTwo"})
            for (const char* n : {"One", "Two", "Three", "Four", "Five", "Six", "Seven"})
                list << QString::fromLatin1(team) + QStringLiteral("TimeoutImage") + QString::fromLatin1(n);
        return list;
    }();
    return flags.contains(name);
}

// Connects one element of the board with its source by the element's stored name. Flags are bound
// without a token. Texts are tried against the card, the teams, the clocks, the radar and the live
// game data. An unknown name leaves the element as designed.
void SportViewController::bindElement(const std::shared_ptr<TSShapeElement>& element)
{
    if (!element)
        return;
    const std::shared_ptr<TSScoreCard> card = scoreCard();
    const QString name = element->storedDisplayName();
    if (card && !name.isEmpty()) {
        const QVariant cardValue = QVariant::fromValue(card);
        auto text = std::dynamic_pointer_cast<TSTextElement>(element);
        auto bind = [&](const QVariant& object, const QString& key, std::optional<QString> format, bool token) {
            QVariantMap binding{{QStringLiteral("object"), object}, {QStringLiteral("key"), key}};
            if (token)
                binding.insert(QStringLiteral("token"), dynamicToken());
            if (format)
                binding.insert(QStringLiteral("format"), *format);
            // Replaces the earlier binding and does not add to it, so the last match in the code
            // below wins. Live game data, tried last, therefore takes precedence over a card
            // property of the same name.
            element->setDynamicProperties({binding});
            if (token && text) {
                TSAttributedString storage = text->textStorage();
                storage.replaceCharacters(TSTextRange{0, storage.length()}, dynamicToken());
                text->setTextStorage(storage);
            }
        };
        if (!text) {
            // Pictures and shapes can follow only a flag; the same names on a text keep its
            // wording, as no token is put in.
            if (isFlagElementName(name))
                bind(cardValue, name, std::nullopt, false);
        } else if (name == QLatin1String("teamOnePossession") || name == QLatin1String("teamTwoPossession")) {
            bind(cardValue, name, std::nullopt, false);
        } else {
            const QString key = slideElementKeyAlias(name);
            // Checked against the card's own list, so a text is bound only to a property this
            // sport's card has.
            for (const QString& property : card->properties())
                if (property == key)
                    bind(cardValue, property, std::nullopt, true);
            const QVariant screen = QVariant::fromValue(this);
            if (name == QLatin1String("teamOneName"))
                bind(QVariant::fromValue(card->teamOne()), QStringLiteral("name"), std::nullopt, true);
            else if (name == QLatin1String("teamTwoName"))
                bind(QVariant::fromValue(card->teamTwo()), QStringLiteral("name"), std::nullopt, true);
            else if (name == QLatin1String("clock") && gameClock())
                bind(QVariant::fromValue(gameClock()), QStringLiteral("currentTime"), m_gameClockFormatString, true);
            else if (name == QLatin1String("timeOutClock") && m_timeOutClock)
                bind(QVariant::fromValue(m_timeOutClock), QStringLiteral("currentTime"), QStringLiteral("H:MM:SS"), true);
            else if ((name == QLatin1String("playTimer") || name == QLatin1String("shotClock")) && m_auxClock)
                bind(QVariant::fromValue(m_auxClock), QStringLiteral("currentTime"), QStringLiteral("SS"), true);
            else if (name == QLatin1String("systemClock"))
                bind(QVariant::fromValue(&TSClockController::sharedController()), QStringLiteral("systemTime"),
                     QStringLiteral("HH:MM"), true);
            else if (name == QLatin1String("radar"))
                bind(screen, QStringLiteral("radar"), std::nullopt, true);
            // A Live Data key: the live game data's value at that key path.
            if (const std::shared_ptr<GameData> game = liveDataController()->gameData()) {
                if (!TSObject::isNilValue(game->valueForKeyPath(name))) {
                    bind(QVariant::fromValue(game), name, std::nullopt, true);
                    // observeLiveData() compares with this and does not show the board again for
                    // the same game data.
                    m_boundLiveGameData = game;
                }
            }
        }
    }
    // Called for every element, also without a card or a name, so a sport can bind its own names
    // and override what was done above.
    bindSportElement(element);
}

void SportViewController::updateShowScoreboardButton()
{
    if (!m_showScoreboardButton)
        return;
    m_showScoreboardButton->setChecked(m_isScoreboardLive);
    m_showScoreboardButton->setIcon(QIcon::fromTheme(m_isScoreboardLive ? QStringLiteral("user-available")
                                                                        : QStringLiteral("user-offline")));
}

// ---------------------------------------------------------------- advertisements

void SportViewController::invalidateAdTimers()
{
    for (QTimer* timer : std::as_const(m_adTimers)) {
        timer->stop();
        // deleteLater(), because this may run inside the timeout of one of these timers.
        timer->deleteLater();
    }
    m_adTimers.clear();
}

void SportViewController::triggerAdvertisements()
{
    invalidateAdTimers();
    // Layers are counted up from 5 in the order of the entries. With three entries of which the
    // second has no zone, the first plays in 5 and the third still in 7.
    qint64 layer = 5;
    if (!m_sportsData)
        return;
    QStringList zoneless;
    for (const auto& ad : m_sportsData->advertisements()) {
        if (!ad)
            continue;
        if (!ad->hasZone()) {
            // Not shown until a zone is chosen: it takes its layer, so the
            // others keep theirs.
            ad->setIndexToTriggerBackground(layer++);
            zoneless.append(QFileInfo(ad->directoryPath().value_or(QString())).fileName());
            continue;
        }
        scheduleAdvertisement(ad, layer);
    }
    // Told once for each set of entries without a zone, not at every start.
    if (zoneless.isEmpty() || zoneless == m_zonelessAdsTold) {
        m_zonelessAdsTold = zoneless;
        return;
    }
    m_zonelessAdsTold = zoneless;
    qCWarning(lcSportScreen, "%lld advertisement(s) without a zone are not shown", qlonglong(zoneless.size()));
    const QString message = tr("An advertisement has no zone and is not shown: %1.").arg(zoneless.join(QStringLiteral(", ")));
    const QString detail = tr("Choose its zone in Settings \u25B8 Advertisements (the pop-up \u201cSelect a Zone\u201d).");
    dispatchMain([message, detail] { SportsSettingsDialogs::shared().runAlert(message, detail); });
}


void SportViewController::scheduleAdvertisement(const std::shared_ptr<TSSportsAdvertisement>& ad, qint64& layer)
{
    // Each start of the advertisements begins at the chosen index; without that option the folder
    // goes on where it was.
    if (ad->enableStartIndex())
        ad->setCurrentIndex(ad->startIndex());
    // The duration is in seconds, minutes (scale 1) or hours (scale 2): 2 with scale 1 gives 120
    // seconds.
    double seconds = ad->itemDuration();
    if (ad->timeScale() == 1)
        seconds *= 60;
    else if (ad->timeScale() == 2)
        seconds *= 3600;
    ad->setIndexToTriggerBackground(layer);
    ++layer;
    // Written as a negation so that a value that is not a number ends here too, as well as 0 and
    // negative ones. The layer has been given out already, so the entries that follow keep theirs.
    if (!(seconds > 0) || !std::isfinite(seconds))
        return;
    auto* timer = new QTimer(this);
    // Held at the largest int, because the timer's interval in milliseconds must fit into one.
    timer->setInterval(int(std::min(seconds * 1000.0, double(std::numeric_limits<int>::max()))));
    m_adTimers.append(timer);
    // The timer does not keep the entry alive; once it is removed from the settings, the timeouts
    // do nothing.
    std::weak_ptr<TSSportsAdvertisement> weak = ad;
    connect(timer, &QTimer::timeout, this, [this, weak, timer] {
        if (auto item = weak.lock())
            goToNextItem(item, true, timer);
    });
    timer->start();
    // The first item is shown now and not only after the first interval.
    goToNextItem(ad, true, timer);
}

// Shows the next usable file of the item's folder. Files are tried in name order from the stored
// index, each at most once, and those the engine cannot read are passed over. The timer is ended
// when the folder is unset or empty or holds nothing usable.
void SportViewController::goToNextItem(const std::shared_ptr<TSSportsDisplayItem>& item, bool isAdvertisement,
                                       QTimer* timer)
{
    auto stopTimer = [&] {
        if (!timer)
            return;
        timer->stop();
        // Deleted only when it was still in the list, so a timer already handed to deleteLater()
        // is not handed over again.
        if (m_adTimers.removeOne(timer))
            timer->deleteLater();
    };
    if (!item)
        return;
    const std::optional<QString> folder = item->directoryPath();
    if (!folder || folder->isEmpty()) {
        stopTimer();
        return;
    }
    QDir dir(TSPaths::expandTildeInPath(*folder));
    // A folder that cannot be found leaves the timer running, so showing goes on when a removable
    // disk comes back.
    if (!dir.exists())
        return;
    QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    QCollator collator;
    // With this and the collator the order does not depend on upper or lower case, nor on how the
    // disk lists its files.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(files.begin(), files.end(),
              [&](const QFileInfo& a, const QFileInfo& b) { return collator.compare(a.fileName(), b.fileName()) < 0; });
    if (files.isEmpty()) {
        stopTimer();
        return;
    }
    const qint64 count = files.size();
    const qint64 layerValue = item->indexToTriggerBackground();
    const qint32 layer = qint32(std::clamp<qint64>(layerValue, 0, std::numeric_limits<qint32>::max()));
    qint64 start = item->currentIndex();
    // An index past the end, as after the last file, starts again at 0; files may also have been
    // removed since.
    if (start < 0 || start >= count)
        start = 0;
    for (qint64 step = 0; step < count; ++step) {
        // With four files and a start of 3 the order is 3, 0, 1, 2.
        const qint64 index = (start + step) % count;
        const QString path = files.at(index).absoluteFilePath();
        auto cue = std::dynamic_pointer_cast<TSMediaCue>(output().cueWithFilePath(path));
        if (!cue)
            continue;
        std::optional<QRectF> rect;
        if (const std::optional<QString> zone = item->zoneUUID()) {
            // The zone's present bounds come first. A zone that no longer exists falls back to the
            // item's own rectangle, and a null rectangle counts as none.
            rect = output().zoneBounds(*zone);
            if (!rect)
                rect = item->drawRect();
        }
        if (rect && rect->isNull())
            rect.reset();
        // Stored before the file is shown. After the last of four files this is 4, which the next
        // call turns into 0.
        item->setCurrentIndex(index + 1);
        if (isAdvertisement) {
            output().triggerAd(layer, cue, m_templateTransition, rect);
            auto* ad = dynamic_cast<TSSportsAdvertisement*>(item.get());
            // Only advertisements are logged, one line for each showing, with the item's duration
            // as stored and not converted by its scale.
            logAdvertisementPlay(path, ad ? ad->itemDuration() : 0);
        } else {
            output().triggerBackground(layer, cue, m_templateTransition, rect);
        }
        return;
    }
    // No file could be shown, so the timer would only search in vain.
    stopTimer();
}

PerformanceAlertController* SportViewController::performanceAlertController()
{
    if (!m_performanceAlertController)
        m_performanceAlertController = std::make_unique<PerformanceAlertController>();
    return m_performanceAlertController.get();
}

void SportViewController::checkAdvertisementImages()
{
    const std::shared_ptr<TSSportsData> data = sportsData();
    if (!data || data->advertisements().isEmpty())
        return;
    QList<std::shared_ptr<TSSportsDisplayItem>> items;
    // Null entries are left out, so the check deals with real items only.
    for (const auto& ad : data->advertisements())
        if (ad)
            items.append(ad);
    performanceAlertController()->checkDisplayItemsInBackground(items);
}

void SportViewController::clearAds()
{
    invalidateAdTimers();
    output().clearAds();
}

QString SportViewController::adLogTimeStamp(const QDateTime& when)
{
    // The C locale keeps the stamps in one form whatever language the computer uses.
    return QLocale::c().toString(when, QStringLiteral("yyyy-MM-dd hh:mm:ss AP"));
}

static QString floatText(float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // to_chars() gives the shortest text that reads back as the same float. Whole numbers get a
    // decimal part, so 10 is logged as "10.0", while 2.5 and texts with an exponent stay as they
    // are.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

bool SportViewController::logAdvertisementPlay(const QString& path, float duration, const QDateTime& when)
{
    // One line holds time stamp, path and duration, separated by commas.
    const QString line = adLogTimeStamp(when) + QLatin1Char(',') + path + QLatin1Char(',') + floatText(duration) +
                         QLatin1Char('\n');
    if (!m_adLogQueue)
        return appendToAdLog(line);
    bool written = false;
    // Runs on the log's queue but waits for it, so lines keep their order and the caller learns
    // whether this one was written. It must not be called from a task of that queue, which would
    // wait for itself.
    m_adLogQueue->sync([&] { written = appendToAdLog(line); });
    return written;
}

bool SportViewController::appendToAdLog(const QString& line)
{
    if (m_adLogFilePath.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(m_adLogFilePath).absolutePath());
    QFile file(m_adLogFilePath);
    const QByteArray data = line.toUtf8();
    // A short write and a failed flush count as failure too, since a full disk may show only
    // there.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(data) != data.size() || !file.flush()) {
        qCWarning(lcSportScreen, "Could not write the ad log %s: %s", qPrintable(m_adLogFilePath),
                  qPrintable(file.errorString()));
        return false;
    }
    return true;
}

bool SportViewController::createAdLogFile()
{
    const QString folder = QFileInfo(m_adLogFilePath).absolutePath();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcSportScreen, "Could not create ad log file %s", qPrintable(m_adLogFilePath));
        return false;
    }
    // An existing log is kept and later plays are added to it.
    if (!QFileInfo::exists(m_adLogFilePath)) {
        QFile file(m_adLogFilePath);
        if (!file.open(QIODevice::WriteOnly)) {
            qCWarning(lcSportScreen, "Could not create ad log file %s", qPrintable(m_adLogFilePath));
            return false;
        }
    }
    return true;
}

bool SportViewController::clearAdLog()
{
    bool moved = false;
    auto run = [&] {
        moved = QFile::moveToTrash(m_adLogFilePath);
        if (!moved)
            qCWarning(lcSportScreen, "Could not remove file %s", qPrintable(m_adLogFilePath));
        // Made anew in the same queue task, so no log line can fall between the move and the new
        // file.
        createAdLogFile();
    };
    // Before initialize() there is no queue, and the work is then done directly.
    if (m_adLogQueue)
        m_adLogQueue->sync(run);
    else
        run();
    if (moved) {
        QMessageBox box(m_view);
        box.setIcon(QMessageBox::Information);
        box.setText(m_adLogFilePath + QStringLiteral("  was moved to the trash."));
        box.exec();
    }
    return moved;
}

// ---------------------------------------------------------------- commands

void SportViewController::newGame()
{
    QPointer<SportViewController> self(this);
    // The question is asked from the main queue, so the button's click handler has ended before
    // the dialog opens.
    dispatchMain([self] {
        if (!self)
            return;
        QMessageBox box(self->m_view);
        box.setText(L("TS_NEW_GAME_MSG"));
        box.setInformativeText(L("TS_CLEAR_GAME"));
        QPushButton* ok = box.addButton(L("TS_OK"), QMessageBox::AcceptRole);
        box.addButton(L("TS_CANCEL"), QMessageBox::RejectRole);
        box.exec();
        if (self && box.clickedButton() == ok)
            self->startNewGame();
    });
}

void SportViewController::startNewGame()
{
    // The order matters: the board's texts are bound to the old card object, so the board is taken
    // down, the card exchanged and the panels reloaded, and only then does the reveal make a slide
    // bound to the new card.
    clearScoreboard();
    resetGameClockOnMain();
    resetScoreCard();
    reloadPanels();
    revealScoreboard();
}

// Opens the template file and takes over its slides when it arrives. The result comes through a
// callback, so screen and represented object are tested again there. Without a template the
// refresh is scheduled all the same, and the advertisements still start.
void SportViewController::openScoreboardTemplate()
{
    if (!m_representedObject)
        return;
    QPointer<SportViewController> self(this);
    auto opened = [self](std::shared_ptr<TSPresentationDocument> document) {
        if (!self || !self->m_representedObject)
            return;
        if (!document) {
            self->m_representedObject->setDocument(nullptr);
            self->setHasMultipleLayouts(false);
            self->scheduleScoreboardRefresh();
            return;
        }
        const QList<std::shared_ptr<TSDisplaySlide>> slides = document->allSlides();
        const qsizetype count = slides.size();
        const QString key = self->scoreboardSlideIndexKey();
        qint64 index = 0;
        // A missing entry means slide 0. A stored one outside the slides is corrected and written
        // back: 5 with three slides becomes 2, and a negative one becomes 0.
        if (defaults().objectForKey(key).isValid()) {
            index = defaults().integerForKey(key);
            if (index < 0 || index >= count) {
                index = index < 0 || count < 2 ? 0 : count - 1;
                defaults().setInteger(index, key);
            }
        }
        if (count == 0 || index >= count) {
            qCWarning(lcSportScreen, "No Slides");
            return;
        }
        // The slides are set before the document is stored and the refresh is scheduled, since the
        // refresh shows one of them.
        self->setScoreboardTemplate(slides, document->transitionObject());
        if (const auto slide = slides.at(index))
            self->m_currentSlide = slide->copy();
        self->m_representedObject->setDocument(document);
        self->setHasMultipleLayouts(count > 1);
        self->scheduleScoreboardRefresh();
    };
    const QString path = m_representedObject->filePath();
    if (path.isEmpty()) {
        opened(nullptr);
        return;
    }
    const QString fullPath = TSPaths::expandTildeInPath(path);
    TivDocumentController::sharedDocumentController().openDocumentWithContentsOfURL(
        fullPath, false, [self, opened, fullPath](std::shared_ptr<TSDocument> document, bool, const TSError&) {
            // When the unreadable file was replaced by the sport's default, the template is
            // already being opened again, so this answer is dropped.
            if (!document && self && self->replaceUnreadableTemplate(fullPath))
                return;
            opened(std::dynamic_pointer_cast<TSPresentationDocument>(document));
        });
}

void SportViewController::templateDocumentDidChange(const void* sender)
{
    const auto document = m_representedObject ? m_representedObject->document() : nullptr;
    // The sender is an untyped address, so the document is brought to the base type it is compared
    // as; a pointer to another base could differ for the same object.
    if (!document || sender != static_cast<const TSTemplateDocument*>(document.get()))
        return;
    const QList<std::shared_ptr<TSDisplaySlide>> slides = document->allSlides();
    // A document without slides leaves the former ones in use, so the board does not go empty.
    if (slides.isEmpty())
        return;
    setScoreboardTemplate(slides, document->transitionObject());
    if (!m_isScoreboardLive || m_currentlyShowingMacro)
        return;
    clearScoreboard();
    revealScoreboard();
}

bool SportViewController::replaceUnreadableTemplate(const QString& path)
{
    // One attempt for each path. The replacement is opened by openScoreboardTemplate(), which
    // comes back here if that fails too, and the remembered path then ends the circle.
    if (!QFileInfo(path).isFile() || m_replacedTemplatePath == path)
        return false;
    // With the sport's own template to put in its place, the copy is named
    // in the one alert of the files set aside; without, told on its own.
    const QString resource = SportsController::defaultTemplatePath(sportMode());
    const TSAtomicFile::Report report = resource.isEmpty() ? TSAtomicFile::Report::Quiet : TSAtomicFile::Report::Operator;
    const QString aside = setAside(path, QString(), report);
    if (aside.isEmpty())
        return false;
    // Must be set before the template is opened again further down.
    m_replacedTemplatePath = path;
    // Through the checked writer, readable and writable by the owner (the
    // installed resources may be read-only).
    const bool installed = !resource.isEmpty() && TSAtomicFile::replaceWithCopy(resource, path, nullptr, report);
    qCWarning(lcSportScreen, "%s could not be read; set aside as %s%s", qPrintable(path), qPrintable(aside),
              installed ? "" : "; the default could not be installed");
    if (!installed) {
        const QString message = L("TS_TEMPLATE_UNREADABLE").arg(QFileInfo(path).fileName());
        const QString detail = L("TS_TEMPLATE_NOT_REPLACED").arg(QFileInfo(aside).fileName());
        // Told after the start has gone on, never in the middle of it.
        dispatchMain([message, detail] { SportsSettingsDialogs::shared().runAlert(message, detail); });
        return false;
    }
    openScoreboardTemplate();
    return true;
}

void SportViewController::scheduleScoreboardRefresh()
{
    QPointer<SportViewController> self(this);
    // Shows the board anew two seconds after the template was dealt with and starts the
    // advertisements. A board already shown is taken down first, so the output gets a slide made
    // from the present template.
    TSDispatchQueue::main().after(2.0, [self] {
        if (!self)
            return;
        if (self->m_isScoreboardLive)
            self->clearScoreboard();
        self->revealScoreboard();
        self->triggerAdvertisements();
    });
}

void SportViewController::setScoreboardTemplatePath(const QString& path)
{
    if (!m_representedObject)
        return;
    const QString templates = TSPaths::expandTildeInPath(generalSettings().templateFilesPath);
    if (!generalSettings().templateFilesPath.isEmpty()) {
        const QVariant plist = TSPropertyList::propertyListWithContentsOfFile(templates);
        // The list is changed only when the file holds a dictionary; the sport's number is the key
        // and the file name without its folder the value.
        if (plist.metaType() == QMetaType::fromType<QVariantMap>()) {
            QVariantMap choices = plist.toMap();
            choices.insert(QString::number(quint64(sportMode())), QFileInfo(path).fileName());
            if (!TSPropertyList::writePropertyListToFile(choices, templates))
                qCWarning(lcSportScreen, "could not write");
        }
    }
    m_representedObject->setFilePath(path);
    openScoreboardTemplate();
}

void SportViewController::replaceScoreboardTemplate(const QString& path)
{
    if (!m_representedObject)
        return;
    // The former document is let go of before the path changes.
    m_representedObject->setDocument(nullptr);
    setScoreboardTemplatePath(path);
}

// ---------------------------------------------------------------- collaborators

QList<std::shared_ptr<TSSportsMacro>> SportViewController::macros() const
{
    return m_sportsData ? m_sportsData->macros() : QList<std::shared_ptr<TSSportsMacro>>();
}

void SportViewController::setAutoCalculateTotals(bool on)
{
    // Without a settings record the change is dropped.
    if (m_sportsData)
        m_sportsData->setAutoCalculateTotals(on);
}

void SportViewController::liveDataEnabledChanged(bool enabled)
{
    if (!m_sportsData)
        return;
    // Stored and saved at once, so the next start begins with live data in the same state.
    m_sportsData->setLiveDataEnabled(enabled);
    saveSportsData();
}

void SportViewController::dataURLChanged(const std::optional<QUrl>& url)
{
    if (!m_sportsData)
        return;
    // No address is stored as no value, which settingsRecordChanged() later takes as nothing to
    // set.
    m_sportsData->setLiveDataFilePath(url ? std::optional<QString>(url->toString()) : std::nullopt);
    saveSportsData();
}

void SportViewController::gamePkChanged(const std::optional<QString>& gamePk)
{
    if (!m_sportsData)
        return;
    m_sportsData->setGamePk(gamePk);
    saveSportsData();
}

namespace {
QSize thumbnailSize()
{
    QSizeF output = OutputDocumentSize();
    if (output.width() <= 0 || output.height() <= 0)
        output = QSizeF(1920, 1080);
    // Always 80 wide, with the height from the output's shape: 1920 by 1080 gives 80 * 1080 / 1920
    // = 45. An output without a size is taken as that format, which also avoids dividing by zero.
    return QSize(80, int(std::floor(80.0 * output.height() / output.width())));
}
} // namespace

QImage SportViewController::slideThumbnail(const std::shared_ptr<TSDisplaySlide>& slide) const
{
    const QSize size = thumbnailSize();
    const QVariant object = QVariant::fromValue(slide);
    if (TSLayoutRenderer* renderer = slide ? TSLayoutRenderer::sharedRendererForDataObject(object) : nullptr) {
        const TSLayoutRendererImage drawn = renderer->imageForDataObject(object, QSizeF(size), 1);
        // When nothing could be drawn, a transparent picture of the same size follows, so the
        // selector's rows keep their form.
        if (!drawn.bitmap.isNull())
            return drawn.bitmap;
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void SportViewController::showSlideSelector(QWidget* sender)
{
    // Only one popover at a time; a second click makes a new one with the present slides.
    if (m_slideSelectorPopover)
        m_slideSelectorPopover->close();
    QList<QPair<QString, QImage>> entries;
    for (const std::shared_ptr<TSDisplaySlide>& slide : std::as_const(m_templateSlides))
        if (slide)
            entries.append({slide->label(), slideThumbnail(slide)});
    // The popover owns the selector; it goes away when the popover closes.
    auto* popover = new QFrame(m_view, Qt::Popup);
    popover->setObjectName(QStringLiteral("slideSelectorPopover"));
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    auto selector = std::make_shared<SlideSelectorViewController>();
    selector->setButtonArray(SlideSelectorViewController::makeSlideButtons(entries));
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(selector->view());
    // The selector is no widget child of the popover, so this connection holds it until the
    // popover is destroyed.
    connect(popover, &QObject::destroyed, popover, [selector]() mutable { selector.reset(); });
    popover->adjustSize();
    // Below the button, or above it where the screen ends first; never
    // past the screen's edges.
    if (sender)
        popover->move(TSScreenPlacement::popoverOrigin(sender, popover->size(),
                                                       QPoint(sender->width() / 2 - popover->width() / 2, sender->height())));
    m_slideSelectorPopover = popover;
    popover->show();
    TSScreenPlacement::keepShownOnScreen(popover, sender);
}

QImage SportViewController::scoreboardThumbnail()
{
    const QSize size = thumbnailSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    std::shared_ptr<TSDisplaySlide> slide;
    if (!m_templateSlides.isEmpty()) {
        qint64 index = defaults().integerForKey(scoreboardSlideIndexKey());
        const qsizetype count = m_templateSlides.size();
        if (index < 0 || index >= count)
            index = index < 0 || count < 2 ? 0 : count - 1;
        setHasMultipleLayouts(count > 1);
        slide = m_templateSlides.at(index);
    } else {
        // Without template slides the slide last shown is drawn, if there is one.
        slide = m_currentSlide;
    }
    const QVariant object = QVariant::fromValue(slide);
    TSLayoutRenderer* renderer = slide ? TSLayoutRenderer::sharedRendererForDataObject(object) : nullptr;
    if (renderer) {
        const TSLayoutRendererImage drawn = renderer->imageForDataObject(object, QSizeF(size), 1);
        if (!drawn.bitmap.isNull())
            return drawn.bitmap;
    }
    if (!slide && m_templateSlides.isEmpty() && m_representedObject && m_representedObject->document())
        qCWarning(lcSportScreen, "No Slides for thumbnail");
    // Reached without a slide, a renderer or a drawing: the result is an empty frame. The half
    // pixel puts the one-pixel line onto the pixels instead of between them.
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    return image;
}

// ---------------------------------------------------------------- remote actions

QVariantMap SportViewController::dictionaryFor(const std::shared_ptr<TSTimer>& timer)
{
    if (!timer)
        return {};
    const std::shared_ptr<TSTimeFormatter> format = timer->format();
    // Start and end are written in the clock's own format; a clock without one gives the plain
    // number of seconds.
    auto render = [&](double seconds) { return format ? format->stringFromSeconds(seconds) : QString::number(seconds); };
    return {{QStringLiteral("duration"), render(timer->fromTime())},
            {QStringLiteral("currentTime"), timer->currentTime()},
            {QStringLiteral("endTime"), render(timer->toTime())},
            {QStringLiteral("mode"), QString::number(int(timer->mode()))}};
}

void SportViewController::setGameClockTimes(const QString& times)
{
    const std::shared_ptr<TSTimer> clock = gameClock();
    if (!clock)
        return;
    // Only the start is used here: "5:00_45:00" sets it to 5:00. A sport whose clock has an end to
    // set overrides this method.
    clock->setFromTimeFrom(times.split(QLatin1Char('_')).first());
    TSSportScreenDispatch(this, [](SportViewController* screen) {
        if (auto c = screen->gameClock())
            c->reset();
        if (screen->gameViewController())
            screen->gameViewController()->updateControls();
    });
}

void SportViewController::setTimeOutClockTimes(const QString& time)
{
    TSMainThread::runOnMainSync([this, time] {
        if (m_timeOutClock)
            m_timeOutClock->setCurrentTimeFrom(time);
    });
}

void SportViewController::triggerMacroFromNumberObject(qint64 index)
{
    TSSportScreenDispatch(this, [index](SportViewController* screen) {
        // Selected in the macro panel before it is triggered, so that panel and output show the
        // same macro.
        screen->macroViewController()->selectMacroAtIndex(index);
        screen->triggerMacro(index);
    });
}

void SportViewController::showHideScoreBoardFromRemote(qint64)
{
    // The number sent along is not used: each request turns the board's state over. Called on main
    // this is done on return, which the remote action's answer relies on.
    onMain([this] {
        if (m_isScoreboardLive)
            clearScoreboard();
        else
            revealScoreboard();
    });
}

void SportViewController::setTeamNameWithIndex(qint64 index, const QString& name)
{
    const std::shared_ptr<TSScoreCard> card = scoreCard();
    // Only 0 and 1 name a team; any other index from the remote is ignored.
    if (!card || (index != 0 && index != 1))
        return;
    (index == 0 ? card->teamOne() : card->teamTwo())->setName(name);
    TSSportScreenDispatch(this, [index, name](SportViewController* screen) {
        TeamViewController* panel = index == 0 ? screen->homeTeamController() : screen->visitorTeamController();
        if (panel)
            panel->setTeamName(name);
    });
}

QString SportViewController::incrementPeriod()
{
    const std::shared_ptr<TSScoreCard> card = scoreCard();
    const std::optional<qint64> period = card ? decimal(card->period()) : std::nullopt;
    // A period that is no number, such as "OT", is left unchanged and answered by an empty text.
    // The largest value is refused, because adding 1 to it would overflow.
    if (!period || *period == std::numeric_limits<qint64>::max())
        return QString();
    card->setPeriod(QString::number(*period + 1));
    updateGamePanel();
    return card->period();
}

QString SportViewController::decrementPeriod()
{
    const std::shared_ptr<TSScoreCard> card = scoreCard();
    const std::optional<qint64> period = card ? decimal(card->period()) : std::nullopt;
    if (!period)
        return QString();
    // Not below 1: "3" gives "2", while "1" and anything lower give "1".
    card->setPeriod(QString::number(*period - 1 < 2 ? 1 : *period - 1));
    updateGamePanel();
    return card->period();
}

QString SportViewController::setPossession(qint64 possession)
{
    auto card = cardIfGeneric();
    if (!card)
        return QString();
    card->setPossession(possession);
    updateGamePanel();
    // Answers with what the card holds afterwards, not with the argument.
    return QString::number(card->possession());
}

// Adds a step to one number of the card and answers with the new text. shots chooses which kind of
// card is required. A wrong card, a text that is no number and an overflow all give an empty
// answer and change nothing.
QString SportViewController::counterStep(const QString& field, int side, qint64 step, bool shots)
{
    const std::shared_ptr<TSScoreCard> card = scoreCard();
    if (!card || (shots ? !std::dynamic_pointer_cast<TSShotsSavesScoreCard>(card)
                        : !std::dynamic_pointer_cast<TSGenericScoreCard>(card)))
        return QString();
    const std::optional<qint64> value = decimal(card->valueForKey(field).toString());
    if (!value)
        return QString();
    qint64 result = 0;
    if (__builtin_add_overflow(*value, step, &result))
        return QString();
    // Steps down end at 0: a score of 1 with a step of -3 would be -2 and becomes 0. Steps up are
    // not limited here.
    if (step < 0 && result <= 0)
        result = 0;
    card->setValueForKey(field, QString::number(result));
    reloadTeamPanel(side);
    return card->valueForKey(field).toString();
}

bool SportViewController::accessDenied(const QString& action, bool authenticated) const
{
    // Only a new game and the horn are ever refused, and only when the defaults ask for
    // authentication. All other actions pass without a token.
    if (authenticated || (action != QLatin1String("newGame") && action != QLatin1String("soundHorn")))
        return false;
    if (!defaults().boolForKey(QStringLiteral("apiRequiresAuthentication")))
        return false;
    qCWarning(lcSportScreen, "remote action %s refused: the request carried no valid token", qPrintable(action));
    return true;
}

namespace {
// One value for each thread, so requests handled side by side do not see each other's state.
thread_local bool t_authenticatedRemote = false;
}

SportViewController::AuthenticatedRemoteScope::AuthenticatedRemoteScope(bool authenticated)
    : m_previous(t_authenticatedRemote)
{
    // The former value is put back by the destructor, so scopes can be nested and the flag does
    // not stay set for the thread's next request.
    t_authenticatedRemote = authenticated;
}

SportViewController::AuthenticatedRemoteScope::~AuthenticatedRemoteScope() { t_authenticatedRemote = m_previous; }

bool SportViewController::remoteRequestIsAuthenticated() { return t_authenticatedRemote; }

std::function<void()>& SportViewController::webRemoteOpener()
{
    // Shared by all screens. An empty function means that there is no web remote to open, and the
    // remote button tests for that.
    static std::function<void()> opener;
    return opener;
}

void SportViewController::setWebRemoteOpener(std::function<void()> opener) { webRemoteOpener() = std::move(opener); }

QString SportViewController::remoteAction(const QString& action, const QString& argument)
{
    // The flag is read here, on the thread that handles the request, and passed on as an argument:
    // the work itself runs on main, which has a flag of its own.
    return remoteAction(action, argument, t_authenticatedRemote);
}

QString SportViewController::remoteAction(const QString& action, const QString& argument, bool authenticated)
{
    QString answer;
    TSMainThread::runOnMainSync([&] { answer = remoteActionOnMain(action, argument, authenticated); });
    return answer;
}

// Carries out one remote command on the main thread. Commands that only add to or take from a
// number are found in the table below, the others have a branch each. An unknown command matches
// nothing and gives an empty answer.
QString SportViewController::remoteActionOnMain(const QString& action, const QString& argument, bool authenticated)
{
    const QString home = QStringLiteral("teamOneScore");
    const QString visitor = QStringLiteral("teamTwoScore");
    struct Step {
        const char* action;
        const char* field;
        int side;
        qint64 step;
        bool shots;
    };
    // Each row gives the command, the card's key, the side whose panel is reloaded, the step and
    // whether the card must be one with shots. A new counter command needs only a row here.
    static const Step steps[] = {
        {"incrementHomeScoreBy6", "teamOneScore", 0, 6, false},
        {"incrementHomeScoreBy3", "teamOneScore", 0, 3, false},
        {"incrementHomeScoreBy2", "teamOneScore", 0, 2, false},
        {"incrementHomeScore", "teamOneScore", 0, 1, false},
        {"incrementVisitorScoreBy6", "teamTwoScore", 1, 6, false},
        {"incrementVisitorScoreBy3", "teamTwoScore", 1, 3, false},
        {"incrementVisitorScoreBy2", "teamTwoScore", 1, 2, false},
        {"incrementVisitorScore", "teamTwoScore", 1, 1, false},
        {"decrementHomeScoreBy3", "teamOneScore", 0, -3, false},
        {"decrementHomeScoreBy2", "teamOneScore", 0, -2, false},
        {"decrementHomeScore", "teamOneScore", 0, -1, false},
        {"decrementVisitorScoreBy3", "teamTwoScore", 1, -3, false},
        {"decrementVisitorScoreBy2", "teamTwoScore", 1, -2, false},
        {"decrementVisitorScore", "teamTwoScore", 1, -1, false},
        {"incrementHomeTOL", "teamOneTimeOuts", 0, 1, false},
        {"decrementHomeTOL", "teamOneTimeOuts", 0, -1, false},
        {"incrementVisitorTOL", "teamTwoTimeOuts", 1, 1, false},
        {"decrementVisitorTOL", "teamTwoTimeOuts", 1, -1, false},
        {"incrementHomeShots", "teamOneShots", 0, 1, true},
        {"decrementHomeShots", "teamOneShots", 0, -1, true},
        {"incrementVisitorShots", "teamTwoShots", 1, 1, true},
        {"decrementVisitorShots", "teamTwoShots", 1, -1, true},
    };
    (void)home;
    (void)visitor;
    auto integerArgument = [](const QString& text) -> std::optional<qint64> { return decimal(text); };

    QString answer;
    if (accessDenied(action, authenticated)) {
        // refused: nothing happens
    } else if (action == QLatin1String("startStopClock")) {
        toggleClocks();
        // Built after the toggle, so the page gets the clock as it is now.
        answer = TSHTMLGenerator::htmlForGameClock(dictionaryFor(gameClock()));
    } else if (action == QLatin1String("startStopTimeOutClock")) {
        toggleTimeOutClock();
        answer = TSHTMLGenerator::htmlForTimeOutClock(dictionaryFor(m_timeOutClock));
    } else if (action == QLatin1String("resetClock")) {
        setGameClockTimes(argument);
        answer = TSHTMLGenerator::htmlForGameClock(dictionaryFor(gameClock()));
    } else if (action == QLatin1String("resetTimeOutClock")) {
        setTimeOutClockTimes(argument);
        answer = TSHTMLGenerator::htmlForTimeOutClock(dictionaryFor(m_timeOutClock));
    } else if (action == QLatin1String("triggerMacro")) {
        // A text that is no whole number triggers nothing; taken as 0 it would start the first
        // macro.
        if (const auto index = integerArgument(argument))
            triggerMacroFromNumberObject(*index);
    } else if (action == QLatin1String("showHideScoreBoard")) {
        if (const auto value = integerArgument(argument)) {
            // Toggled here on the main thread, so the answer is the new state.
            showHideScoreBoardFromRemote(*value);
            answer = m_isScoreboardLive ? QStringLiteral("true") : QStringLiteral("false");
        }
    } else if (action == QLatin1String("newGame")) {
        // Sent through the main queue, so the remote has its answer without waiting for the new
        // board.
        TSSportScreenDispatch(this, [](SportViewController* screen) { screen->startNewGame(); });
    } else if (action == QLatin1String("clockStatus")) {
        answer = m_clocksRunning ? QStringLiteral("1") : QStringLiteral("0");
    } else if (action == QLatin1String("timeOutClockStatus")) {
        answer = m_timeOutClockRunning ? QStringLiteral("1") : QStringLiteral("0");
    } else if (action == QLatin1String("setTeamName")) {
        // The argument is "<index>_<name>": "1_Lions" names team two. Without the underscore
        // nothing is changed.
        const QStringList parts = argument.split(QLatin1Char('_'));
        if (parts.size() >= 2)
            if (const auto index = integerArgument(parts.first()))
                setTeamNameWithIndex(*index, parts.at(1));
    } else if (action == QLatin1String("incrementPeriod")) {
        answer = incrementPeriod();
    } else if (action == QLatin1String("decrementPeriod")) {
        answer = decrementPeriod();
    } else if (action == QLatin1String("homePossession")) {
        answer = setPossession(0);
    } else if (action == QLatin1String("visitorPossession")) {
        answer = setPossession(1);
    } else if (action == QLatin1String("soundHorn")) {
        setHorn(true);
    } else if (action == QLatin1String("template")) {
        // An index outside the template's slides (negative too) is refused.
        if (const auto index = integerArgument(argument); index && *index >= 0 && *index < m_templateSlides.size())
            TSSportScreenDispatch(this, [i = *index](SportViewController* screen) { screen->selectScoreboardSlide(i); });
    } else {
        // Reached only when no branch above matched; the first row with this name is used.
        for (const Step& step : steps) {
            if (action == QLatin1String(step.action)) {
                answer = counterStep(QString::fromLatin1(step.field), step.side, step.step, step.shots);
                break;
            }
        }
    }
    // One save for all commands, so helpers such as counterStep() and incrementPeriod() do not
    // save by themselves.
    saveScoreCard();
    return answer;
}

#include "moc_SportViewController.cpp"
