#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "DeviceControlledNotifierView.h"
#include "PlayerProtocols.h"
#include "SportDeviceDataReceiver.h"
#include "SportPanelProtocols.h"
#include "SportScreenCollaborators.h"
#include "TSCommApplicationDelegate.h"
#include "TSNotificationCenter.h"
#include "TSDynamicText.h"
#include "TSObject.h"
#include "TSOverlaySportScreen.h"
#include "TSSportMode.h"

class GameControlsViewController;
class MuscoAction;
class OverlayWindowController;
class PerformanceAlertController;
class PlayerController;
class PlayerTemplateController;
class PlayerViewController;
class PlayerWindowController;
class QPushButton;
class QToolButton;
class TSGenericScoreCard;
class WebRelayController;
class GameData;
class LiveDataController;
class RabbitConnectionController;
class QScrollArea;
class QLabel;
class SportsDocumentCue;
class SportEditorViewController;
class SportsPanelController;
class SportsMacroController;
class ScoreOutputController;
class TSClocksController;
class TSCommModuleConnectionWrapper;
class TSSportDeviceDataController;
class TSCue;
class TSDispatchQueue;
class TSDispatchTimer;
class TSDisplaySlide;
class TSMediaCue;
class TSScoreCard;
class TSShapeElement;
class TSSportsAdvertisement;
class TSSportsDisplayItem;
class TSTimerDocument;
class TSTransition;
class TSXMLNode;
class TSXMLSerializing;
class QTimer;

// The general settings the sport screen reads.
struct TSSportGeneralSettings {
    QString userDataPath;       // the scoreboard bundle; may begin with "~"
    qint64 defaultTeamLayout = 0; // above 0: team one is the visitor of a new card
    QString templateFilesPath;  // property list of sport mode to template file name
};

// What the sport screen shows on the output and the services it plays media
// with. The shared instance goes to the render bridge; tests put their own.
class TSSportScreenOutput {
public:
    virtual ~TSSportScreenOutput() = default;
    static TSSportScreenOutput* shared();
    // Makes another output the shared one (nullptr restores the built-in one).
    static void setShared(TSSportScreenOutput* output);

    virtual void clearSlide();
    virtual void clearBackground();
    virtual void clearProps();
    virtual void clearAds();
    // Shows the slide on the layer (2 is the slide layer) of every output.
    virtual void renderSlide(const std::shared_ptr<TSDisplaySlide>& slide, int layer);
    // Stops following the bound values of a slide shown before.
    virtual void stopObservingSlide(const std::shared_ptr<TSDisplaySlide>& slide);
    virtual void triggerAd(qint32 layer, const std::shared_ptr<TSMediaCue>& cue,
                           const std::shared_ptr<TSTransition>& transition, const std::optional<QRectF>& rect);
    virtual void triggerBackground(qint32 layer, const std::shared_ptr<TSMediaCue>& cue,
                                   const std::shared_ptr<TSTransition>& transition, const std::optional<QRectF>& rect);
    // The cue palette's cue for the file (an audio cue for audio, else a
    // media cue), or null when it is no media the program can show or play.
    virtual std::shared_ptr<TSCue> cueWithFilePath(const QString& path);
    // The bounds of the output zone, or nothing when there is no such zone.
    virtual std::optional<QRectF> zoneBounds(const QString& uuid);
    // The audio bin: plays an audio cue, or stops all audio.
    virtual void playAudioCue(const std::shared_ptr<TSCue>& cue);
    virtual void clearAudio();
    // The engine zone number of the output zone, or nothing.
    virtual std::optional<qint64> zoneLayerIndex(const QString& uuid);
    // Live video from a capture source on the layer's zone.
    virtual void triggerLiveVideo(int layer, int zone, const QString& videoSource, const QString& audioSource,
                                  int formatIndex, bool audioEnable, int scaleMode, const std::optional<QRectF>& rect);
};

// The base of every sport's operator screen: the game state (score card),
// the sport's settings record and clocks in the scoreboard bundle, the team
// and game panels, the scoreboard slide binding, advertisements and the ad
// log, the horn, the controller devices and the remote actions.
//
// The screen is observable by key (slide bindings observe "radar",
// "shotClock", "playTimer" and the clock states). Threads: decoders and web
// servers may call the receiver operations and remoteAction() on their own
// threads; every change of the score card, the clocks' texts and the panels
// is made on the main thread. Game files are written atomically.
class SportViewController : public QObject,
                            public TSObject,
                            public TSDynamicText,
                            public SportDeviceDataReceiver,
                            public TSRawDataReceiver,
                            public TSOverlaySportScreen,
                            public SportsDeviceViewOptionsProtocol,
                            public SportsEditorDataSource,
                            public SportsMacroControllerDelegate,
                            public RadarDelegate,
                            public DataSourceSaveDelegate,
                            public TeamViewControllerDataSource,
                            public GameViewControllerDataSource,
                            public GameViewControllerDelegate,
                            public TriggerDelegate,
                            public PlayerViewControllerDelegate {
    Q_OBJECT
    TS_OBJECT(SportViewController, TSObject)
public:
    // A screen with no files, clocks or observers (tests and stand-ins).
    explicit SportViewController(QObject* parent = nullptr);
    // A screen for the cue; a subclass's constructor calls initialize() first.
    SportViewController(std::shared_ptr<SportsDocumentCue> representedObject, TSSportMode mode,
                        QObject* parent = nullptr);
    ~SportViewController() override;

    // Where the screens read the general settings (default: the
    // application's general settings file).
    static void setGeneralSettingsProvider(std::function<TSSportGeneralSettings()> provider);
    static TSSportGeneralSettings generalSettings();

    // Loads the game files and clocks and registers the observers; runs the
    // subclass's overrides, so the subclass's constructor calls it.
    void initialize();

    // ---- state (set-up)
    TSSportMode sportMode() const override { return m_mode; }
    QString sportsName() const override { return m_sportsName; }
    bool hasRemote() const { return m_hasRemote; }
    void setHasRemote(bool value) { changeValueForKey(QStringLiteral("hasRemote"), m_hasRemote, value); }
    // The settings editor's option groups (1 horn).
    QList<int> sportDataOptions() const override { return {1}; }

    std::shared_ptr<SportsDocumentCue> representedObject() const { return m_representedObject; }
    void setRepresentedObject(std::shared_ptr<SportsDocumentCue> object) { m_representedObject = std::move(object); }
    OverlayWindowController* overlayController() const override;
    void setOverlayController(OverlayWindowController* controller) override;
    // The decoder hands Stat Crew frames to the overlay's data controller or
    // to this screen's live data link.
    void linkDecoderToLiveData();

    std::shared_ptr<TSSportsData> sportsData() const override;
    void setSportsData(const std::shared_ptr<TSSportsData>& data);
    // The screen's current score card, or none; safe from any thread.
    virtual std::shared_ptr<TSScoreCard> scoreCard() const;
    virtual void setScoreCard(std::shared_ptr<TSScoreCard> card);
    TSClocksController* clocksController() const { return m_clocksController.get(); }

    QString radar() const;
    void setRadar(const QString& radar);
    QString shotClock() const { return m_shotClock; }
    void setShotClock(const QString& text) { changeValueForKey(QStringLiteral("shotClock"), m_shotClock, text); }
    QString playTimer() const { return m_playTimer; }
    void setPlayTimer(const QString& text) { changeValueForKey(QStringLiteral("playTimer"), m_playTimer, text); }
    QString adLogFilePath() const override { return m_adLogFilePath; }
    void setAdLogFilePath(const QString& path) { m_adLogFilePath = path; }
    bool isScoreboardLive() const { return m_isScoreboardLive; }
    bool hasMultipleLayouts() const { return m_hasMultipleLayouts; }

    // The screen's own value for key when it is non-empty text, else " ".
    QString stringForKey(const QString& key) const override;
    bool respondsToStringForKey() const override { return true; }
    QString stringValueForKey(const QString& key, const QString& format = QString()) const override;

    // Panels (made by the subclass).
    TeamViewController* homeTeamController() const { return m_homeTeamController.get(); }
    TeamViewController* visitorTeamController() const { return m_visitorTeamController.get(); }
    SportsPanelController* auxViewController() const { return m_auxViewController.get(); }
    GameControlsViewController* gameViewController() const { return m_gameViewController.get(); }
    void setHomeTeamController(std::unique_ptr<TeamViewController> panel);
    void setVisitorTeamController(std::unique_ptr<TeamViewController> panel);
    void setAuxViewController(std::unique_ptr<SportsPanelController> panel);
    void setGameViewController(std::unique_ptr<GameControlsViewController> panel);
    virtual void layoutPanels();
    virtual void reloadPanels();
    // The team and game panels are about to show (laid out, or back from Settings).
    void panelsWillAppear();

    // The screen's view, made on first call and owned by the screen.
    QWidget* view();
    QWidget* controlView() const { return m_controlView; }
    QPushButton* showScoreboardButton() const;

    virtual void exitSport();
    bool hasExited() const { return m_exited; }

    // ---- game files
    // "<bundle>/<sport>" + suffix + ".xml"; empty while no bundle is in use
    // (a game file never goes outside the bundle).
    QString dataFileURL(const QString& suffix) const;
    // Takes the object's element now and writes it to the file of the
    // suffix off the main thread (TSBackgroundFileWriter), atomically; false
    // when there is no bundle. A failed write shows in the save status.
    bool saveDataFile(const TSXMLSerializing* object, const QString& suffix);
    // The footer's save status: shown while the last write of a game file
    // failed, hidden again by the next successful one.
    void noteSaveResult(const QString& suffix, bool saved, const QString& reason = QString());
    // A game file whose failed save the checked writer wrote again later
    // (path as TSAtomicFile::failedSaves names it) is saved.
    void noteGameFileSavedAgain(const QString& path);
    // The footer's text: the game files' failures, then the other files of
    // the operator's whose last save failed (TSAtomicFile::failedSaves).
    void updateSaveStatus();
    QString saveStatusText() const;
    // The score card and the clock states as they are now, into the bundle
    // they were read from (at quit and when the screen closes).
    void saveGameFiles();
    bool saveScoreCard();
    // The same as saveScoreCard(): every game file is written off the main thread.
    void saveScoreCardInBackground();
    void saveSportsData() override;
    virtual std::shared_ptr<TSSportsData> newSportsData();
    void updateScoreCard();
    void updateSportsData();
    // A card made before the settings record was read takes its time-outs.
    void agreeTimeOutsWithRecord();
    virtual std::shared_ptr<TSScoreCard> newScoreCard();
    virtual std::shared_ptr<TSScoreCard> scoreCardForElement(const TSXMLNode& node);
    virtual void resetScoreCard();
    void resetSportsData();
    void loadTimersDocument();
    void createTimersDocument(const QString& path);

    // ---- clocks
    std::shared_ptr<TSTimer> gameClock() const override { return m_gameClock; }
    virtual void setGameClock(const std::shared_ptr<TSTimer>& clock);
    std::shared_ptr<TSTimer> timeOutClock() const override { return m_timeOutClock; }
    void setTimeOutClock(const std::shared_ptr<TSTimer>& clock);
    std::shared_ptr<TSTimer> auxClock() const override { return m_auxClock; }
    void setAuxClock(const std::shared_ptr<TSTimer>& clock);
    QList<std::shared_ptr<TSTimer>> clocksInUse() const { return m_clocksInUse; }
    QString clockButtonTitle() const { return m_clockButtonTitle; }
    QString timeOutButtonTitle() const { return m_timeOutButtonTitle; }
    QString auxButtonTitle() const { return m_auxButtonTitle; }
    bool clocksRunning() const { return m_clocksRunning; }
    void setClocksRunning(bool running);
    bool timeOutClockRunning() const { return m_timeOutClockRunning; }
    void setTimeOutClockRunning(bool running);
    bool auxClockRunning() const { return m_auxClockRunning; }
    void setAuxClockRunning(bool running);
    bool activateHorn() const { return m_activateHorn; }
    QString gameClockFormatString() const { return m_gameClockFormatString; }
    virtual void setUpClocks();
    virtual void applyGameClockFormat();
    // What the screen itself did to its clocks while it was set up (made the
    // missing ones, matched them to the settings) is no step that Edit > Undo
    // in the clock settings takes back.
    void forgetClockSetUpUndo();
    void setClocksRecording(bool on);
    bool isClocksRecording() const { return m_clocksRecordingTimer != nullptr; }
    void recordClocksData();
    void restoreClocksData();
    // The clock record text of the clocks in use ("<uuid>#<elapsed>," each).
    QString clocksRecord() const;
    virtual void timeExpired(const QString& uuid);
    void setHorn(bool on) override;

    // ---- panel data source and delegate
    void teamViewSetIntValueForKey(TeamViewController* teamView, qint64 value, const QString& key) override;
    void teamViewSetStringValueForKey(TeamViewController* teamView, const QString& value, const QString& key) override;
    qint64 teamViewIntegerValueForKey(TeamViewController* teamView, const QString& key) override;
    QString teamViewStringValueForKey(TeamViewController* teamView, const QString& key) override;
    qint64 maxIntegerForKey(const QString& key) override;
    qint64 minIntegerForKey(const QString& key) override;
    void setIntegerValue(qint64 value, const QString& key) override;
    qint64 integerValueForKey(const QString& key) override;
    void setStringValue(const QString& value, const QString& key) override;
    QString getStringValueForKey(const QString& key) override;
    QList<qint64> getIntegerValuesForAllTeams(const QString& key) override;
    void toggleClocks() override;
    void toggleTimeOutClock() override;
    // The settings record's time-out overlay, when there is an overlay window.
    std::optional<QString> timeOutOverlayUUID() const;
    // Triggers (or takes down) the first overlay slide with the UUID.
    void toggleOverlaySlide(const QString& uuid);
    void toggleAuxClock() override;
    void resetGameClockOnMain() override;
    void resetTimeOutClockOnMain() override;
    void resetAuxClockOnMain() override;

    // ---- horn, controller devices and radar
    void soundHorn();
    void stopHorn();
    // The off command of a Global Caché horn cue's device (relay output of
    // the cue's first parameter, 1 when it has none).
    static QVariantMap globalCacheOffCommand(const QVariantMap& hornCommand);
    // Seconds a Global Caché horn stays on: the cue's second parameter, or
    // 4 s while a controller drives the screen or without a usable value.
    double globalCacheOnTime(const QVariantMap& hornCommand) const;
    bool holdRadarSpeed() const override;
    void setRadarIfNeedsUpdate(const QString& text) override;
    bool isControlledByDevice() const { return m_isControlledByDevice; }
    void setControlledByDevice(bool controlled);
    // Hook run after every change of isControlledByDevice.
    virtual void controllerDeviceStatusDidChangeTo(bool /*controlled*/) {}
    // Re-reads the device list: forgets the device that drove the screen
    // once it is gone from the list, switches connected Global Caché relays
    // off.
    void checkForValidSerialCommunicationDevices();
    // The notice says the controller's line is gone and what to do; it clears
    // when the device is active again.
    // A network line names its reason (a serial line's is in the advice).
    void showLineLost(const QString& label, bool reconnects, bool networkLine = false, const QString& reason = QString());
    // The notice says the controller's line is closed or refused, and why,
    // unless its loss is being told (it waits for the line, or the reason is
    // the loss's own).
    // The list's advice while it waits (it tries again) follows the reason.
    void showLineDown(const QString& label, const QString& reason, bool waiting = false,
                      const QString& advice = QString());
    // The notice in the header, shown.
    void placeLineNotice();
    // A screen no frame has driven yet follows the listed controller's line
    // from its first moment: the notice says so while the line is not open.
    void followListedController();
    // Follows that device's line changes and losses in the header.
    void followDeviceLine(const std::shared_ptr<TSCommModuleConnectionWrapper>& device);
    // The header as the driving device's line is now: controlled while it is
    // open, else closed with its reason. Follows a replaced communicator.
    void followDrivingLine(const std::shared_ptr<TSCommModuleConnectionWrapper>& device);
    void waitForGlobalCacheConnection(const std::shared_ptr<TSCommModuleConnectionWrapper>& wrapper);
    // Names the device of that parser in the header and follows its line;
    // main thread.
    void takeDrivingDevice(const QPointer<QObject>& parser);
    int globalCacheChecks() const { return m_globalCacheChecks; }
    // Seconds between two checks of an unreachable relay (0.5).
    void setGlobalCacheRecheckInterval(double seconds) { m_globalCacheRecheckInterval = seconds; }
    // A raw frame from a scoreboard controller for the screen's decoder
    // ("TSApplicationCommandParser", "TSApplicationCommandRawDataParamData"),
    // on the calling thread. The first frame the decoder takes from a device
    // makes it the one the header names ("Controlled by <label>"), green
    // while its line is up and red once it is down; a device whose frames
    // this sport refuses, or one that has sent nothing, is not named.
    void interpretRawData(const QVariantMap& params) override;
    // The sport's decoder, made on first use with the screen as its receiver.
    TSSportDeviceDataController* deviceCommunicationsController() override;
    // The notice shown in the header while a controller drives the screen.
    DeviceControlledNotifierView* deviceControlledNotifierView();
    // The decoder's relinquish options, text entries only.
    QMap<QString, QString> getDeviceRelinquishOptions() override;

    // ---- device-data receiver (any thread)
    void setHornIfNeedsUpdate(bool on) override;
    void setPeriodIfNeedsUpdate(const QString& period) override;
    void setGameTimeIfNeedsUpdate(const QString& time) override;
    void setShotClockIfNeedsUpdate(const QString& time) override;
    void setAuxTimeIfNeedsUpdate(const QString& time) override;
    void setTimeOutTimeIfNeedsUpdate(const QString& time) override;
    void setTeamOneNameIfNeedsUpdate(const QString& name) override;
    void setTeamTwoNameIfNeedsUpdate(const QString& name) override;
    void setTeamOneScoreIfNeedsUpdate(const QString& score) override;
    void setTeamTwoScoreIfNeedsUpdate(const QString& score) override;
    void setTeamOneTimeOutsIfNeedsUpdate(const QString& timeOuts) override;
    void setTeamTwoTimeOutsIfNeedsUpdate(const QString& timeOuts) override;
    void setTeamPossessionIfNeedsUpdate(bool teamTwo) override;
    void clearTeamPossessionIfNeedsUpdate() override;

    // ---- scoreboard slide output
    static QString scoreboardSlideIndexKeyExtension() { return QStringLiteral("_scoreboardSlideIndex"); }
    static QString dynamicToken() { return QStringLiteral("TStokenTS"); }
    QString scoreboardSlideIndexKey() const { return m_sportsName + scoreboardSlideIndexKeyExtension(); }
    // The template's slides (from the scoreboard cue's document) and its transition.
    void setScoreboardTemplate(const QList<std::shared_ptr<TSDisplaySlide>>& slides,
                               const std::shared_ptr<TSTransition>& transition = nullptr);
    QList<std::shared_ptr<TSDisplaySlide>> templateSlides() const { return m_templateSlides; }
    std::shared_ptr<TSDisplaySlide> currentSlide() const override { return m_currentSlide; }
    // The overlay window's slides; none without an overlay.
    QList<std::shared_ptr<TSDisplaySlide>> overlaySlides() const override;
    // The scoreboard slide drawn 80 points wide, or an empty framed image.
    QImage scoreboardThumbnail() override;
    void revealScoreboard();
    void showScoreboard();
    // "SlideShownFromEditor" (the edited slide under the user-info key
    // "slide") comes here; the slide-index default is not changed.
    void showScoreboardFromEditor(const std::shared_ptr<TSDisplaySlide>& slide);
    virtual void clearScoreboard();
    virtual void clearAll();
    // The output's slide layer was emptied by someone else: the screen's
    // state follows without touching the output again.
    void scoreboardWasCleared();
    void observeLiveData();
    virtual void clearBackground();
    virtual void clearProps();
    // Shows the slide at index; an index outside the template (negative
    // too) is refused and nothing is stored.
    bool selectScoreboardSlide(qint64 index);
    // The popover of slide pictures below sender; a choice selects that slide.
    void showSlideSelector(QWidget* sender) override;
    QString userDataPath() const override { return generalSettings().userDataPath; }
    // The web relay used when the horn is one; made on first use.
    WebRelayController* webRelayController();
    // The live data link of the sport, made on first use with the screen as
    // its save delegate; setting replaces it (also for the players controller
    // once the view has loaded).
    std::shared_ptr<LiveDataController> liveDataController() override;
    void setLiveDataController(const std::shared_ptr<LiveDataController>& controller);
    // The Hawk-Eye radar-speed feed, made while the screen is built, with the
    // screen as its radar delegate.
    RabbitConnectionController* radarConnectionController();
    QWidget* slideSelectorPopover() const { return m_slideSelectorPopover; }
    QImage slideThumbnail(const std::shared_ptr<TSDisplaySlide>& slide) const;
    void updateHasMultipleLayouts();
    void renderSlide(const std::shared_ptr<TSDisplaySlide>& slide, const std::optional<QList<int>>& screens = std::nullopt);
    void bindElement(const std::shared_ptr<TSShapeElement>& element) override;
    // Hook run at the end of every bindElement().
    virtual void bindSportElement(const std::shared_ptr<TSShapeElement>& /*element*/) {}
    static QString slideElementKeyAlias(const QString& name);
    void updateShowScoreboardButton();

    // ---- advertisements and the ad log
    virtual void triggerAdvertisements();
    virtual void clearAds();
    void invalidateAdTimers();
    int adTimerCount() const { return int(m_adTimers.size()); }
    // The item's next file; false when its timer has stopped.
    void goToNextItem(const std::shared_ptr<TSSportsDisplayItem>& item, bool isAdvertisement, QTimer* timer);
    // Appends one line for the play; false (and logged) when it cannot be written.
    bool logAdvertisementPlay(const QString& path, float duration, const QDateTime& when = QDateTime::currentDateTime());
    bool appendToAdLog(const QString& line);
    bool createAdLogFile();
    bool clearAdLog() override;
    // "yyyy-MM-dd hh:mm:ss AM" in the C locale.
    static QString adLogTimeStamp(const QDateTime& when);
    // Checks the advertisement images against the output, made on first use.
    PerformanceAlertController* performanceAlertController();
    // Hands the advertisements to the image check on a background thread.
    void checkAdvertisementImages();

    // ---- commands
    virtual void newGame();
    virtual void startNewGame();
    virtual void saveSportsDataFromEditor() { saveSportsData(); }
    // Closes the players window when it is open, else shows it.
    virtual void openPlayers(QObject* sender = nullptr);
    void togglePlayersWindow(QObject* sender = nullptr);
    // Toggles the settings editor (the menu command).
    virtual void openSettingsEditor();
    // ---- settings editor
    // Made on first use with the screen as its data source.
    SportEditorViewController* editorController();
    QPushButton* editSettingsButton() const { return m_editSettingsButton; }
    // Opens (after the access check) or closes the editor; a refused access
    // leaves it closed and the button off.
    void editSettings(bool on);
    void showEditorView();
    virtual void hideEditorView();
    // Opens the editor on its Zones tab.
    void showZoneEditor();
    // Whether the operator may go ahead (TSAuthorizeAccess: an administrator
    // confirms when "RequireUserAuthentication" is on).
    static bool authorizeAccess();
    void openScoreboardTemplate();
    // The represented template document (sender) changed as a whole: its
    // slides become the template, and a live scoreboard shows them at once.
    void templateDocumentDidChange(const void* sender);
    // A template file that cannot be read is set aside, the operator told and
    // the sport's default installed in its place (once per path); true when
    // the default is being opened instead.
    bool replaceUnreadableTemplate(const QString& path);
    void setScoreboardTemplatePath(const QString& path) override;
    void replaceScoreboardTemplate(const QString& path) override;

    // ---- players module (each made on first use)
    std::shared_ptr<PlayerController> playerController();
    PlayerViewController* playerViewController();
    PlayerWindowController* playerWindowController();
    std::shared_ptr<PlayerTemplateController> templateController();
    void closePlayers(QObject* sender) override;
    void toggleWindowed(QObject* sender) override;

    // ---- remote actions
    // The action of the web remote or the HTTP API. Actions that start a new
    // game or sound the horn are refused while "apiRequiresAuthentication"
    // is on, unless the caller says the request carried a valid token.
    virtual QString remoteAction(const QString& action, const QString& argument);
    QString remoteAction(const QString& action, const QString& argument, bool authenticated);
    // Remote actions made on this thread while a scope lives count as
    // authenticated (the web remote's digest credentials passed); a
    // sport's own actions ask remoteRequestIsAuthenticated().
    class AuthenticatedRemoteScope {
    public:
        explicit AuthenticatedRemoteScope(bool authenticated);
        ~AuthenticatedRemoteScope();
        AuthenticatedRemoteScope(const AuthenticatedRemoteScope&) = delete;
        AuthenticatedRemoteScope& operator=(const AuthenticatedRemoteScope&) = delete;

    private:
        bool m_previous;
    };
    static bool remoteRequestIsAuthenticated();
    // What the "Remote" button does (the application opens the web remote's
    // page); the button is enabled while "HTTPServerEnabled" is on and an
    // opener is set.
    static void setWebRemoteOpener(std::function<void()> opener);
    static std::function<void()>& webRemoteOpener();
    QVariantMap scores() const override { return {}; }
    static QVariantMap dictionaryFor(const std::shared_ptr<TSTimer>& timer);
    virtual void setGameClockTimes(const QString& times);
    void setTimeOutClockTimes(const QString& time);
    void triggerMacroFromNumberObject(qint64 index);
    void showHideScoreBoardFromRemote(qint64 value);
    virtual void setTeamNameWithIndex(qint64 index, const QString& name);
    virtual QString incrementPeriod();
    virtual QString decrementPeriod();
    QString setPossession(qint64 possession) override;

    // ---- macros
    // The holder of a periodic score output, made on first use; inert.
    ScoreOutputController* scoreOutputController();

    // The macro strip, made on first use with the screen as its delegate.
    SportsMacroController* macroViewController();
    bool currentlyShowingMacro() const { return m_currentlyShowingMacro; }
    // The current macro's index, or SportsMacroController::NotFound.
    qint64 previousMacroIndex() const { return m_previousMacroIndex; }
    std::shared_ptr<TSSportsMacro> previousMacro() const { return m_previousMacro; }
    int macroTimerCount() const { return int(m_macroTimers.size()); }
    // Starts the macro at index, or ends it when it is the current one; an
    // index outside the sport's macro list does nothing.
    void triggerMacro(qint64 index) override;
    void invalidateMacroTimers();
    // The end timer's action: ends the current macro, clears the highlight.
    void leaveMacroSlideShow();
    // Live video is about to go on the background layer.
    virtual void liveVideoDidTrigger();
    void startMacroSlideShow(const std::shared_ptr<TSSportsMacro>& macro);
    // Each listed overlay slide that is not up (trigger) or is up (untrigger)
    // is toggled later on the main queue, in list order.
    void triggerOverlaySlides(const QStringList& uuids);
    void untriggerOverlaySlides(const QStringList& uuids);
    // Sends the command's UDP text through the macro strip's lighting link;
    // nothing while it holds no link.
    void sendMuscoAction(const std::shared_ptr<MuscoAction>& action);

    // ---- collaborators
    QList<std::shared_ptr<TSSportsMacro>> macros() const override;
    void setAutoCalculateTotals(bool on) override;
    void setRadarSpeed(const QString& speed) override { setRadarIfNeedsUpdate(speed); }
    bool shouldHoldRadarSpeed() override { return holdRadarSpeed(); }
    void liveDataEnabledChanged(bool enabled) override;
    void dataURLChanged(const std::optional<QUrl>& url) override;
    void gamePkChanged(const std::optional<QString>& gamePk) override;
    // The card's value of a controller's number field ("03" and " 3" are
    // "3") and of its text field (trimmed); none for a field of blanks only,
    // a cell the console does not send, which leaves the value as it is.
    static std::optional<QString> controllerNumber(const QString& field);
    static std::optional<QString> controllerText(const QString& field);
    // The card's value of a controller's count field (a score, fouls,
    // time-outs): the decimal text of its integer value, "0" for a blank
    // field, as the panel's number display shows it.
    static QString controllerCount(const QString& field);

signals:
    void scoreboardLiveChanged(bool live);

protected:
    // Runs fn on the main thread: at once there, else queued in order.
    void onMain(std::function<void()> fn);
    // A change a controller made to the card, written in the background a
    // moment later (a burst of frames gives one write), as the panels' are.
    void scheduleScoreCardSave();
    bool isScoreCardSaveScheduled() const;
    // Runs a remote action on the main thread and waits for its answer.
    static QString answerOnMain(const std::function<QString()>& action);
    // Reloads the side's team panel (0 home, 1 visitor), or the game panel,
    // later on the main queue.
    void reloadTeamPanel(int side);
    void updateGamePanel();
    // 0 for the home panel, 1 for the visitor panel, -1 for any other.
    int sideOfPanel(const TeamViewController* panel) const;
    // The entries every sport's scores share: "scoreboardState", "gameClock",
    // "timeOutClock" and "macros".
    QVariantMap commonScores() const;
    // Binds a text element's whole text to the object's key by token.
    void bindTextElement(const std::shared_ptr<TSShapeElement>& element, const QVariant& object, const QString& key);
    // Clocks that start, stop and are recorded with the game clock.
    void addClockInUse(const std::shared_ptr<TSTimer>& clock);
    void removeClockInUse(const std::shared_ptr<TSTimer>& clock);
    QString counterStep(const QString& field, int side, qint64 step, bool shots);

private:
    void writeGameFile(const QString& suffix, const QString& path, const QByteArray& data);
    static void registerKeys(TSKeyRegistrar<SportViewController>& keys);
    void settingsRecordChanged();
    void registerObservers();
    void unregisterObservers();
    void observeClockEnd(const std::shared_ptr<TSTimer>& clock, TSNotificationToken& token);
    void setScoreboardLive(bool live);
    void scheduleScoreboardRefresh();
    void setHasMultipleLayouts(bool value);
    void scheduleAdvertisement(const std::shared_ptr<TSSportsAdvertisement>& ad, qint64& layer);
    QTimer* scheduleMacroTimer(const std::shared_ptr<TSSportsMacro>& macro, double seconds, bool repeats);
    void endMacro(qint64 index, const std::shared_ptr<TSSportsMacro>& macro);
    void startMacro(qint64 index, const std::shared_ptr<TSSportsMacro>& macro);
    void toggleOverlaySlides(const QStringList& uuids, bool triggered);
    // The configured live video in the zone; false when it was not placed.
    bool triggerConfiguredLiveVideo(const QString& zoneUUID);
    void setButtonTitle(QString& field, const char* key, bool running);
    void bindAuxClock();
    bool accessDenied(const QString& action, bool authenticated) const;
    QString remoteActionOnMain(const QString& action, const QString& argument, bool authenticated);
    // A generic card's text set on the main thread when it differs; the
    // side's team panel is reloaded.
    using CardText = QString (TSGenericScoreCard::*)() const;
    using CardSetter = void (TSGenericScoreCard::*)(const QString&);
    void setCardTextIfNeedsUpdate(const QString& value, CardText get, CardSetter set, int side);
    std::shared_ptr<TSScoreCard> cardIfGeneric() const;

    std::shared_ptr<SportsDocumentCue> m_representedObject;
    TSSportMode m_mode = TSSportMode::None;
    QString m_sportsName;
    bool m_hasRemote = false;
    bool m_initialized = false;
    bool m_exited = false;

    mutable std::mutex m_cardMutex; // the score card pointer is read from server threads
    std::shared_ptr<TSScoreCard> m_scoreCard;
    std::shared_ptr<TSSportsData> m_sportsData;
    std::shared_ptr<TSClocksController> m_clocksController;
    std::shared_ptr<TSTimerDocument> m_timersDocument;

    std::unique_ptr<TeamViewController> m_homeTeamController;
    std::unique_ptr<TeamViewController> m_visitorTeamController;
    std::unique_ptr<SportsPanelController> m_auxViewController;
    std::unique_ptr<GameControlsViewController> m_gameViewController;
    QPointer<QObject> m_overlayController; // an OverlayWindowController

    mutable std::mutex m_radarMutex;
    QString m_radar;
    QString m_shotClock;
    QString m_playTimer;
    QString m_adLogFilePath;
    bool m_isScoreboardLive = false;
    bool m_hasMultipleLayouts = false;

    std::shared_ptr<TSTimer> m_gameClock;
    std::shared_ptr<TSTimer> m_timeOutClock;
    std::shared_ptr<TSTimer> m_auxClock;
    QList<std::shared_ptr<TSTimer>> m_clocksInUse;
    TSNotificationToken m_gameClockEnd;
    TSNotificationToken m_timeOutClockEnd;
    TSObservation m_auxClockBinding;
    QString m_clockButtonTitle;
    QString m_timeOutButtonTitle;
    QString m_auxButtonTitle;
    bool m_clocksRunning = false;
    bool m_timeOutClockRunning = false;
    bool m_auxClockRunning = false;
    QTimer* m_clocksRecordingTimer = nullptr;
    // A damaged clock record that could not be set aside: never written over.
    QString m_clocksRecordBlocked;
    QTimer* m_scoreCardSaveTimer = nullptr;
    bool m_cardAwaitsRecordTimeOuts = false;
    QString m_replacedTemplatePath;
    std::atomic<bool> m_activateHorn{false};
    QString m_gameClockFormatString = QStringLiteral("H:MM:SS");

    std::atomic<bool> m_isControlledByDevice{false};
    // The parser of the device that drives the screen: compared on the
    // frames' thread, the device taken on the main thread.
    std::atomic<const void*> m_drivingParser{nullptr};
    QPointer<QObject> m_drivingParserObject; // main thread
    QMetaObject::Connection m_drivingActivity; // main thread
    QMetaObject::Connection m_drivingLineLost; // main thread
    QMetaObject::Connection m_drivingLineState; // main thread
    bool m_lineLostShown = false; // main thread
    QString m_lineLostReason; // main thread: the line's reason when its loss was told
    // main thread: the followed line, once it has been seen open (a line
    // never open is "not connected", not "lost")
    std::weak_ptr<TSCommModuleConnectionWrapper> m_lineSeenOpen;
    std::atomic<int> m_globalCacheChecks{0};
    double m_globalCacheRecheckInterval = 0.5;
    std::mutex m_decoderMutex;
    std::unique_ptr<TSSportDeviceDataController> m_decoder;
    std::unique_ptr<DeviceControlledNotifierView> m_notifierView;

    QList<std::shared_ptr<TSDisplaySlide>> m_templateSlides;
    std::shared_ptr<TSTransition> m_templateTransition;
    std::shared_ptr<TSDisplaySlide> m_currentSlide;

    QList<QTimer*> m_adTimers;
    QStringList m_zonelessAdsTold; // the entries without a zone last told of
    std::unique_ptr<SportsMacroController> m_macroViewController;
    std::unique_ptr<ScoreOutputController> m_scoreOutputController;
    bool m_currentlyShowingMacro = false;
    qint64 m_previousMacroIndex = std::numeric_limits<qint64>::max();
    std::shared_ptr<TSSportsMacro> m_previousMacro;
    QList<QTimer*> m_macroTimers;
    std::unique_ptr<TSDispatchQueue> m_adLogQueue;
    QHash<QString, quint64> m_gameFileSaves; // per suffix: an outcome older than the last save is not shown
    std::unique_ptr<PerformanceAlertController> m_performanceAlertController;

    std::vector<TSNotificationToken> m_notificationTokens;
    QMetaObject::Connection m_deviceListConnection;
    QList<QMetaObject::Connection> m_deviceConnections;

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_controlView;
    QPointer<QWidget> m_headerView;
    QPointer<QScrollArea> m_scrollView;
    QPointer<QPushButton> m_showScoreboardButton;
    QPointer<QToolButton> m_slideSelectorButton;
    QPointer<QWidget> m_slideSelectorPopover;
    QPointer<WebRelayController> m_webRelayController;
    std::shared_ptr<LiveDataController> m_liveDataController;
    // Main thread: the live game data the shown board's Live Data texts are
    // bound to, and the observation that rebinds them to new game data.
    std::weak_ptr<GameData> m_boundLiveGameData;
    TSObservation m_liveDataObservation;
    QPointer<RabbitConnectionController> m_radarConnectionController;
    QPointer<QPushButton> m_newGameButton;
    QPointer<QPushButton> m_editSettingsButton;
    SportEditorViewController* m_editorController = nullptr;
    QPointer<QPushButton> m_remoteButton;
    TSObservation m_remoteEnabledObservation;
    TSObservation m_showHornObservation;
    TSObservation m_anamorphicObservation; // the general settings' slide stretching
    QPointer<QLabel> m_saveStatusLabel;
    QString m_saveStatus;
    QMap<QString, QString> m_gameSaveFailures; // suffix -> reason of the last failed save
    QString m_scoreCardFile; // the file the card was read from or made in
    QPointer<QLabel> m_sportsTitleTextField;

    std::shared_ptr<PlayerController> m_playerController;
    std::unique_ptr<PlayerWindowController> m_playerWindowController;
    std::unique_ptr<PlayerViewController> m_playerViewController;
    std::shared_ptr<PlayerTemplateController> m_templateController;

    // Keeps queued work from reaching a destroyed screen.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Runs fn with the screen on the main queue later, unless the screen is gone.
void TSSportScreenDispatch(SportViewController* screen, std::function<void(SportViewController*)> fn);
