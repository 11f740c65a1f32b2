#pragma once

#include "RenderView.h"
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

#include "SportsController.h"
#include "TSCommApplicationDelegate.h"
#include "TSModuleViewController.h"
#include "TSError.h"
#include "TSNotificationCenter.h"
#include "TSObject.h"
#include "TSSportMode.h"
#include "TSUserNotifier.h"

class PlayerWindow;
class AboutWindowController;
class NetworkController;
class TSClockController;
class TSCustomStringMappingController;
class TSVideoUIController;
class TivAudioBinController;
class TivMediaBinController;
class OverlayWindowController;
class TSSlideHotKeyListener;
class TSCueSheetController;
class TSCueController;
class TSOutputPaceMonitor;
class TSEditorController;
class TSGraphicView;
class TSTextEditingView;
struct TSIndexPath;
class QAction;
class QKeySequence;
class QWindow;
class QMenu;
class QTimer;
class QWidget;
class RenderView;
class SportViewController;
class SportsDocumentCue;
class TSAppDialogs;
class TSGeneralSettings;
class TSPresentationDocument;
class TSPreferenceDataController;
class TSOutputRecorderWindowController;
class TSRendererHelper;
class TSSplitView;
#include "TivWindow.h"
class TivPreferenceController;
class TivWebRemoteDelegate;
class TivWindowController;
struct TSOutputConfiguration;

// The messages the web remote may list, preview and show.
// Token values come as a list of {"name", "value"} entries, consumed in order.
class TSNetworkMessageSource {
public:
    virtual ~TSNetworkMessageSource() = default;
    virtual QStringList messageUUIDsExposedToNetwork() const = 0;
    virtual QString outputPreviewForMessage(const QString& uuid, const QVariantList& tokenValues) const = 0;
    virtual void showMessage(const QString& uuid, const QVariantList& tokenValues) = 0;
    // The messages page's list (see TivWebRemoteDelegate::networkMessages).
    virtual QVariantList messagesForNetworkPage() const { return {}; }
};

// The slide editor's layer-order commands on the object it edits.
class TSLayerOrderEditor {
public:
    virtual ~TSLayerOrderEditor() = default;
    virtual bool isEditingObject() const = 0;
    virtual void sendToBack() = 0;
    virtual void sendBackward() = 0;
    virtual void bringToFront() = 0;
    virtual void bringForward() = 0;
};

// The application delegate: start-up, the scoreboard bundle and its sport,
// the main window's commands and modules, communication start and
// termination.
class TSAppDelegate : public QObject,
                      public SportsControllerDelegate,
                      public TSModuleHost,
                      public TSCommApplicationDelegate,
                      public RenderViewDelegate {
    Q_OBJECT
public:
    // Main view types.
    enum : int { ViewNone = -1, ViewSport = 0, ViewTemplate = 9, ViewSportChooser = 14 };

    enum : int { ViewPlayers = 15 };

    explicit TSAppDelegate(TSAppDialogs* dialogs = nullptr, QObject* parent = nullptr);
    ~TSAppDelegate() override;

    // Registers resources/standard_defaults.plist as the defaults'
    // registration domain (before anything else reads a default).
    static void registerStandardDefaults();

    // Both start-up phases. False when the agreement was refused: the
    // program then ends.
    bool applicationWillFinishLaunching();
    void continueStartupProcedure();

    // The agreement gate: false when the operator did not agree (nothing is
    // recorded then, and the program ends).
    bool showEULA();

    // Start-up steps.
    void removeLeftTemporaries();
    void ensureSupportDirectoriesExist();
    void ensureDirectoryExistsForPath(const QString& path);
    void initCommModule();

    // Output reconfiguration: callable from any thread; bursts within 0.3 s
    // make one engine update 0.3 s after the last.
    void triggerUpdateOutput();
    static constexpr int updateOutputDelayMs = 300;
    void updateHDSDIDeviceBlendValue();
    void audioDelayDidChange();
    static TSOutputConfiguration outputConfiguration(bool forCreation);

    // Sport modes and the bundle.
    void prepareUIAtFirstLaunch();
    void prepareSportsForMode(TSSportMode mode, std::function<void()> completionHandler) override;
    void openItem(const std::shared_ptr<SportsDocumentCue>& item) override;
    void createLiveDataController();
    void updateControllersWithDocument(const std::shared_ptr<TSPresentationDocument>& document);
    void newScoreboard();
    void duplicateScoreboard();
    void openScoreboard();
    void showSportsSelector();
    void closeSport();
    // A path handed to the program (command line or a second start).
    bool applicationOpenFile(const QString& path);
    // A second start without a path: the window in use comes forward.
    void bringToFront();
    QString sportsName() const;
    void newGame();
    // The web remote: its delegate, the sport screens' Remote button and
    // the custom sport's template generator.
    void startWebRemote();
    // Called by the web remote from its threads: run on the main thread.
    QVariantMap sportsScores();
    // authenticated: the request passed the web remote's digest authentication.
    QString sportsControllerAction(const QString& action, const QString& argument, bool authenticated = false);
    static QString lastSportsModeFileName() { return QStringLiteral("_lastSportsMode"); }
    // Writes the number of the mode into the last-sport file, atomically.
    static bool writeLastSportsMode(const QString& path, TSSportMode mode);
    // The proposed name of a new bundle on a date.
    static QString proposedScoreboardName(const QDate& date);
    // "5" -> 5, "abc" -> 0, " 12x" -> 12: the leading integer of a text.
    static int intValue(const QString& text);
    static QString overlayFileName(TSSportMode mode);

    // Main-window commands.
    void clearAll();
    void clearSlide();
    void clearProps();
    void clearBackground();
    void clearAudio();
    void clearLiveVideo();
    void clearAds();
    void showScoreboard();
    void showAds();
    void openPlayers();
    void openSettingsEditor();
    void gotoLogo() override;
    void clearAllTriggered();
    void playBackground();
    void pauseBackground();
    void fastForwardBackground();
    void rewindBackground();
    void gotoEndBackground();
    void gotoBeginningBackground();
    void goToNextBackground();
    void goToPreviousBackground();
    void showPresenter() override;
    void removeSubviewsFromMainContentView();
    void showModule(TSModuleViewController* module);
    void showModuleInMainWindow(TSModuleViewController* module) override;
    // "ShowModuleInMainUI": the poster's view fills the main content area.
    // Posters are recognised by identity, never dereferenced blindly.
    void openModuleFromNotification(const TSNotification& notification);
    void returnToSavedPreviousViewType() override;
    QWidget* moduleAttachmentArea() const override;
    void toggleEditor();
    // Nothing is edited any more: the editor's document is let go (the
    // current document with it) and the menus it changed are made again.
    void endEditing();
    void editDocument(const QVariantMap& userInfo);
    void openLiveData();
    void openMediaBin();
    void openAudioBin();
    // File > Import: the media bin's Import command.
    void importVideoImage();
    void openPrefs();
    // The menu bar's application commands, with their keys, on another window.
    void addApplicationCommands(QWidget* window);
    // The Edit menu's Undo, Redo, Cut, Copy, Paste and Delete (their keys
    // with them) in the detached players window's own menu bar, acting on
    // that window's focus while it is in front.
    void addEditMenu(PlayerWindow* window);
    // Undo, Redo and the four edit actions follow the focused view.
    void validateEditMenuItems();
    void openModuleController();
    // The messages and clocks modules, once their issues register them.
    void setAnnouncementsController(TSModuleViewController* module) { m_announcementsController = module; }
    TSModuleViewController* announcementsController() const { return m_announcementsController; }
    void setClockModule(TSModuleViewController* module) { m_clockModule = module; }
    TSModuleViewController* clockModule() const { return m_clockModule; }
    void openAnnouncements();
    void openTimers();
    // The social-media module (Window > Social Media).
    void openSocialMedia();
    TSModuleViewController* socialMediaModule() const { return m_socialMediaModule; }
    // Opens an object in the slide editor at the scoreboard slide index the
    // sport remembers, or at a path; the editor's type is the main view type.
    void editObject(const std::shared_ptr<TSObject>& object);
    void editObjectAtIndexPath(const std::shared_ptr<TSObject>& object, const TSIndexPath& path);
    std::shared_ptr<TSObject> editedObject() const { return m_editedObject; }
    // "TSEditTemplate" (the document under "document") and
    // "TSEditSlidesDocument" (the cue under "cue", "type" and "index").
    void editTemplateNotification(const TSNotification& notification);
    void editDocumentNotification(const TSNotification& notification);
    TSEditorController* editorController() const { return m_editorController.get(); }
    // The cue palette, made the first time it is opened.
    TSCueController* cueController();
    void openCuePanel();
    // Window > Editor: leaves the editor through it (saving), else toggles.
    void editorMenuAction();
    AboutWindowController* aboutWindowController();
    void showAboutWindow();
    // The slide editor, once it exists; the layer-order items follow it.
    void setLayerOrderEditor(TSLayerOrderEditor* editor) { m_layerOrderEditor = editor; }
    void sendLayerToBack();
    void sendLayerBackward();
    void bringLayerToFront();
    void bringLayerForward();
    // Enables the menu items whose state depends on the program's state.
    void validateMenuItems();
    void toggleOutputWindow() override;
    void toggleLiveVideo();
    // The output recorder window, made on first use.
    TSOutputRecorderWindowController* outputRecorder();
    void openOutputRecorder();
    void setLiveVideoActive(bool active);
    bool liveVideoActive() const { return m_liveVideoActive; }
    void openUserManual();
    void openSupportPage();
    void openTicketSubmissionPage();
    void emptyCache();
    void whereIsYorlsMouse();
    void interpretKeyCommand(int keyCode, bool commandDown);
    bool isLayerOrderActionEnabled() const;
    // The editor's canvas while the editor is shown with a document.
    TSGraphicView* editorCanvasForCommands() const;
    TSTextEditingView* editedTextForCommands() const;
    // Edit > Select All and Deselect All, Edit > Align > Make Natural Size and
    // the Format menu's text commands on the editor canvas's selection.
    void addCanvasCommands(QMenu* edit, QMenu* align);
    void validateCanvasCommands();
    bool isLiveVideoToolbarItemEnabled() const;

    // Communication and network messages.
    void setCommunicationStarter(std::function<void(const QList<quint64>&)> starter) { m_commStarter = std::move(starter); }
    static QList<quint64> availableDeviceTypes();
    void setNetworkMessageSource(TSNetworkMessageSource* source) { m_messageSource = source; }
    // Answers on the notifier reach userNotificationActivated.
    void setUserNotifier(TSUserNotifier* notifier);
    TSUserNotifier* userNotifier() const { return m_notifier; }
    // A notification the desktop could not show, as a notice in the program.
    void showUndeliveredNotification(const QString& title, const QString& text, const QString& actionTitle,
                                     const QString& otherTitle, const QVariantMap& userInfo);
    // Whether a message of that UUID is visible to network.
    bool hasNetworkMessageWithUUID(const QString& uuid);
    QString messagePreviewForMessageWithUUID(const QString& uuid, const QVariantList& components);
    void requestToShowMessageWithUUID(const QString& uuid, const QVariantList& components);
    QVariantList networkMessagesForPage();
    // The web remote's message page in the browser; without a serving web
    // remote, an alert that offers the network preferences.
    void openNetworkMessagesInBrowser();
    void setServingURLProvider(std::function<QUrl()> provider) { m_servingURL = std::move(provider); }
    void setURLOpener(std::function<void(const QUrl&)> opener) { m_openURL = std::move(opener); }
    // The operator answered a message notification.
    void userNotificationActivated(const QVariantMap& userInfo);

    // Termination.
    void quitApplication();
    void applicationWillTerminate();
    static qint64 splitPositionForWidth(double width) { return qint64(width); }

    // State.
    TivWindow* window() const { return m_window; }
    TivWindowController* windowController() const { return m_windowController; }
    SportViewController* sportViewController() const { return m_sportViewController.get(); }
    // The screen live data goes to; asked on the threads frames arrive on.
    SportViewController* viewControllerWithFocus();
    TSRawDataReceiver* rawDataReceiverWithFocus() override;
    QString userDataPath() const override;
    // The shared general settings (the one store every part reads).
    static std::shared_ptr<TSGeneralSettings> generalSettings();
    // The bundle a fresh profile starts with: "Scoreboard.tivsb" in the
    // application-support folder ("TivAppSupport").
    static QString defaultUserDataPath();
    // The media folders and search paths that media lookups search.
    void updateMediaSearchFolders();
    // The bundle in use changed: its own devices and string table.
    void userDataPathDidChange();
    SportsController* sportsController() const { return m_sportsController.get(); }
    TivMediaBinController* mediaBinController() const { return m_mediaBinController.get(); }
    TivAudioBinController* audioBinController() const { return m_audioBinController; }
    TSClockController* clockController() const { return m_clockController; }
    // The custom-string table of the scoreboard bundle, for the devices.
    TSCustomStringMappingController* mappingController() const { return m_mappingController.get(); }
    TSVideoUIController* videoController() const { return m_videoController.get(); }
    QWidget* sportSelectorWindow() const { return m_sportSelectorWindow; }
    OverlayWindowController* overlayWindowController() const { return m_overlayWindowController.get(); }
    // The cue sheet of the main window's left pane.
    TSCueSheetController* cueSheetController() const;
    // File > New Document...: the new-document sheet, then a new presentation.
    void newDocument();
    TSSportMode sportMode() const { return m_sportMode; }
    void setSportMode(TSSportMode mode) { m_sportMode = mode; }
    int mainViewType() const { return m_mainViewType; }
    void setMainViewType(int type) { m_mainViewType = type; }
    int previousViewType() const { return m_previousViewType; }
    void setPreviousViewType(int type) { m_previousViewType = type; }
    bool didLaunchInterface() const { return m_didLaunchInterface; }
    bool isOutputActive() const { return m_isOutputActive; }
    TSSplitView* mainSplitView() const { return m_mainSplitView; }
    TSSplitView* leftSideSplitView() const { return m_leftSideSplitView; }
    TSSplitView* mediaSplitView() const { return m_mediaSplitView; }
    // Watches the output's pace for the status line; null before the preview is set up.
    TSOutputPaceMonitor* outputPaceMonitor() const { return m_outputPaceMonitor; }
    QWidget* mainContentSuperView() const { return m_mainContentSuperView; }
    RenderView* previewView() const { return m_previewView; }
    // The HTTP API, made at start-up; it follows the open sport screen.
    NetworkController* networkController() const { return m_networkController.get(); }
    // The preferences window, made on first use.
    TivPreferenceController* preferenceController();

    // Preference reset and revert: the settings stores and the user defaults
    // of the application's persistent domain. A reset writes the defaults'
    // backup first; when it cannot be written nothing is changed, the reason
    // is shown and the answer is false. 0.5 s after a reset the operator is
    // told it is complete.
    bool resetPrefsToDefaults();
    void resetPrefControllers();
    void revertPreferences();
    // "UserDefault_backup.xml" in the preferences folder.
    static QString userDefaultBackupPath();
    // The settings stores a reset and a revert go through, in their order.
    static QList<TSPreferenceDataController*> preferenceDataControllers();
    static constexpr int resetCompleteDelayMs = 500;
    QAction* action(const QString& name) const;
    // The menu bar's commands that have keys, but the Edit menu's.
    QList<QAction*> applicationCommands() const;
    // Runs the enabled command of those keys; false when none has them.
    bool performCommandForKeys(const QKeySequence& keys);
    // The output window while it covers the main window from above (kept
    // above all others, on the main window's screen), else null.
    QWindow* outputWindowCoveringMainWindow() const;
    TSAppDialogs* dialogs() const { return m_dialogs; }

signals:
    void outputUpdated();
    void sportOpened(TSSportMode mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initControllers();
    void finalizeInterface();
    void buildMenus();
    void buildToolbar();
    void registerForNotifications();
    void initRenderEngine();
    void applyFirstLaunchLayout();
    // The bins' panes: kept at quit, put back at the next start.
    void restorePaneLayout();
    void savePaneLayout();
    void initPreview();
    void initOutputPaceNotice();
    void updateOutput();
    void setUserDataPath(const QString& path);
    QString lastScoreboardDirectory() const;
    void rememberScoreboardDirectory(const QString& folder);
    // The alert for a bundle that is gone, with its two ways on (open the
    // bundle where it is now, make a new one); true when one was taken.
    bool askForMissingBundle(const QString& path);
    bool isLegacyDataFolder(const QString& path) const;
    void showErrorAlert(const TSError& error);
    // A file set aside as unreadable (TSAtomicFile::setAsideNotification):
    // told to the operator, with the copy kept.
    void fileWasSetAside(const QString& path, const QString& aside);
    // The one alert naming every file set aside not told yet.
    void tellFilesSetAside();
    // The web page at the setting's address plus path, or an alert when the
    // address is empty or unusable.
    void openConfiguredPage(const QString& key, const QString& path);
    void observeDisplaySettings(bool observe);
    QAction* addAction(QMenu* menu, const QString& name, const QString& title, std::function<void()> slot,
                       const QKeySequence& shortcut = QKeySequence());

    TSAppDialogs* m_dialogs;
    std::unique_ptr<TSAppDialogs> m_ownedDialogs;
    TSObservation m_logoObservation;
    std::unique_ptr<TSDBusUserNotifier> m_defaultNotifier;
    TSUserNotifier* m_notifier = nullptr;
    std::unique_ptr<AboutWindowController> m_aboutWindowController;
    std::unique_ptr<TivMediaBinController> m_mediaBinController;
    TivAudioBinController* m_audioBinController = nullptr;
    TSClockController* m_clockController = nullptr;
    std::unique_ptr<TSCustomStringMappingController> m_mappingController;
    std::unique_ptr<TSVideoUIController> m_videoController;
    QPointer<TSModuleViewController> m_announcementsController;
    QPointer<TSModuleViewController> m_clockModule;
    QPointer<TSModuleViewController> m_socialMediaModule;
    std::shared_ptr<TSObject> m_editedObject;
    std::unique_ptr<TSEditorController> m_editorController;
    std::unique_ptr<TSLayerOrderEditor> m_editorLayerOrder;
    std::unique_ptr<TSCueController> m_cueController;
    TSLayerOrderEditor* m_layerOrderEditor = nullptr;
    TSNetworkMessageSource* m_messageSource = nullptr;
    std::unique_ptr<TSNetworkMessageSource> m_announcementsSource;

    QPointer<TivWindow> m_window;
    QPointer<TSCueSheetController> m_cueSheet;
    TivWindowController* m_windowController = nullptr;
    TSSplitView* m_mainSplitView = nullptr;
    TSSplitView* m_leftSideSplitView = nullptr;
    TSSplitView* m_mediaSplitView = nullptr;
    QWidget* m_previewContentSuperView = nullptr;
    QWidget* m_libraryContentSuperView = nullptr;
    QWidget* m_mainContentSuperView = nullptr;
    QWidget* m_mediaBinSuperView = nullptr;
    QWidget* m_rightSideSuperView = nullptr;
    RenderView* m_previewView = nullptr;
    QAction* m_outputToolbarItem = nullptr;
    QAction* m_liveVideoToolbarItem = nullptr;
    QHash<QString, QAction*> m_actions;

    TSRendererHelper* m_renderer = nullptr;
    QTimer* m_updateOutputTimer = nullptr;
    TSOutputPaceMonitor* m_outputPaceMonitor = nullptr; // a child of this
    std::unique_ptr<SportsController> m_sportsController;
    QPointer<QWidget> m_sportSelectorWindow;
    QPointer<QMenu> m_editMenu;
    std::unique_ptr<OverlayWindowController> m_overlayWindowController;
    // The overlay slides' hot keys; goes before the window it reads.
    std::unique_ptr<TSSlideHotKeyListener> m_overlayHotKeys;
    TSNotificationToken m_triggerCueFromKeyCode;
    std::unique_ptr<NetworkController> m_networkController;
    std::unique_ptr<TivWebRemoteDelegate> m_webRemoteBridge;
    std::unique_ptr<TivPreferenceController> m_prefController;
    std::unique_ptr<TSOutputRecorderWindowController> m_outputRecorder;
    std::shared_ptr<SportViewController> m_sportViewController;
    mutable QMutex m_focusMutex;
    SportViewController* m_focusedScreen = nullptr; // read by other threads under m_focusMutex
    void setFocusedScreen(SportViewController* screen);
    TSSportMode m_sportMode = TSSportMode::None;
    bool m_isOutputActive = false;
    // The operator brought the main window in front of the output last.
    bool m_mainInFrontOfOutput = false;
    bool m_didLaunchInterface = false;
    bool m_liveVideoActive = false;
    bool m_commStarted = false;
    bool m_terminated = false;
    bool m_firstLaunchLayoutPending = false;
    bool m_paneLayoutRestored = false;
    int m_mainViewType = ViewNone;
    int m_previousViewType = ViewNone;

    std::function<void(const QList<quint64>&)> m_commStarter;
    std::function<QUrl()> m_servingURL;
    std::function<void(const QUrl&)> m_openURL;
    std::vector<TSNotificationToken> m_notificationTokens;
    TSNotificationToken m_setAsideToken;
    TSNotificationToken m_unreadableTemplatesToken;
    QList<std::pair<QString, QString>> m_setAsideFiles; // (file, copy) not told yet
    bool m_holdSetAsideAlert = false; // while the program starts
    std::vector<TSObservation> m_observations;
    std::vector<QMetaObject::Connection> m_outputConnections;
    QMetaObject::Connection m_displaySettingsConnection;
    // The output opened at launch asks for the keyboard once the main window,
    // shown just before, has had it.
    void giveOutputTheKeyboard(QWindow* output);
    // The main window's dialogs go with whichever of it and the output not
    // kept above is in front.
    void followMainWindowInFrontOfOutput();
    bool m_openingOutputAtLaunch = false;
    QPointer<QObject> m_outputKeyboardWatch;
};
