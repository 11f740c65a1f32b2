/*
 * Runs the program from the licence question to the last save: it makes the controllers, builds
 * the main window, opens and closes sports and answers the menu, the toolbar and the web remote.
 * applicationWillFinishLaunching goes through the start in a fixed order, and
 * prepareUIAtFirstLaunch then picks the sport, the chooser or a question about the bundle. The
 * main content pane holds one view at a time (sport screen, module or editor), and m_mainViewType
 * records which, so that leaving the editor finds the way back. Shared controllers reach this
 * object through callbacks and notifications, which the destructor takes back before its members
 * go. Requests from the network are carried over to the main thread before they touch a sport or a
 * message.
 */
#include "TSAppDelegate.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QCursor>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QKeyEvent>
#include <QWindow>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "NetworkController.h"
#include "OverlayWindowController.h"
#include "RenderView.h"
#include "SportViewController.h"
#include "SportDataRegistration.h"
#include "SportsDocumentCue.h"
#include "AboutWindowController.h"
#include "PlayerWindowController.h"
#include "CodeGenerator.h"
#include "SettingsViewController.h"
#include "TivNetworkController.h"
#include "TivWebRemoteDelegate.h"
#include "TSAppDialogs.h"
#include "TSURLOpener.h"
#include "TSClockController.h"
#include "TSAnnouncementController.h"
#include "TSClockModuleViewController.h"
#include "TSMessage.h"
#include "TSSocialMediaConnection.h"
#include "TSSocialMediaController.h"
#include "TSEULAWindowController.h"
#include "TSImageElement.h"
#include "TSMediaCue.h"
#include "TSDocumentLayoutView.h"
#include "TSPresentationViewController.h"
#include "TSTemplateController.h"
#include "TSSlideHotKeyListener.h"
#include "inspector/TSInspectorController.h"
#include "TSTheme.h"
#include "TSTivImageController.h"
#include "TSLeftTemporaries.h"
#include "TSSpellChecker.h"
#include "TSWindowPlacement.h"
#include "TSRenderWindow.h"
#include "TivAudioBinController.h"
#include "TivAudioBinView.h"
#include "TSTivMediaOrganizer.h"
#include "TivMediaBinController.h"
#include "TSCommModuleConnectionManager.h"
#include "TSBackgroundFileWriter.h"
#include "TSCommModuleConnectionWrapper.h"
#include "TSCommModuleCue.h"
#include "TSCommunicationModuleController.h"
#include "TSProtocolParserAMP.h"
#include "TSProtocolParserCITP.h"
#include "TSCommModuleCueController.h"
#include "TSDMXDataProvider.h"
#include "TSVideoUIController.h"
#include "TSCueInspectorController.h"
#include "TSTransitionController.h"
#include "TSProtocolParserDMX.h"
#include "TSProtocolParserGVG100.h"
#include "TSMidiPrefViewController.h"
#include "TSProtocolParserGlobalCache.h"
#include "TSProtocolParserMIDI.h"
#include "TSProtocolParserNumatoGPIO.h"
#include "TSProtocolParserRossTalk.h"
#include "TSProtocolParserSonyBVS.h"
#include "TSProtocolParserSonyBVW.h"
#include "TSProtocolParserVDCP.h"
#include "TSAtomicFile.h"
#include "TSCueSheetController.h"
#include "TSHotFolder.h"
#include "TSModalProgressController.h"
#include "TSDocumentSizeControllers.h"
#include "TSLibrary.h"
#include "TSPlaylistDocument.h"
#include "TSAuthorizeAccess.h"
#include "TSGeneralDataController.h"
#include "TSMediaFilePaths.h"
#include "TSGeneralSettings.h"
#include "TSImageNamed.h"
#include "TSPopUpButtons.h"
#include "TSUndoManager.h"
#include "TSEditActions.h"
#include "TSEditorController.h"
#include "TSEditorLayoutView.h"
#include "TSGraphicView.h"
#include "TSTextEditingView.h"
#include "TSFontMenuController.h"
#include "TSTextAttributes.h"
#include "TSTextElement.h"
#include "TSBundle.h"
#include "TSCGBackground.h"
#include "TSColorWell.h"
#include "TSConstraintOperations.h"
#include "TSDiagnostics.h"
#include "TSDisplaySettingsController.h"
#include "TSEdgeBlendSettingsController.h"
#include "TSHDSDIController.h"
#include "TSLiveVideoController.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSModuleLayoutController.h"
#include "TSOutputFunctions.h"
#include "TSPaths.h"
#include "TSPropertyList.h"
#include "TSDisplaySlide.h"
#include "TSDocumentCue.h"
#include "TSPresentationDocument.h"
#include "TSOutputPaceMonitor.h"
#include "TSRendererHelper.h"
#include "TSSplitView.h"
#include "TSSportViewControllers.h"
#include "CustomSportViewController.h"
#include "TSStripZerosFromString.h"
#include "TSUserDefaults.h"
#include "TSOutputRecorderWindowController.h"
#include "TSZoneController.h"
#include "TivDocumentController.h"
#include "TivPreferenceController.h"
#include "TivWindow.h"
#include "TSCueController.h"
#include "TSOpenFiles.h"
#include "TSPropCueInput.h"
#include "TSTimerCueController.h"
#include "TivWindowController.h"

Q_LOGGING_CATEGORY(lcApp, "app.delegate")

using namespace TSConstraintOperations;

using TSDefaults::defaults;

namespace {
// The Edit menu's layer items on the editor canvas's selection.
class TSEditorLayerOrder : public TSLayerOrderEditor {
public:
    // The editor is borrowed, not owned. initControllers makes this object right after the editor
    // and hands it on through setLayerOrderEditor.
    explicit TSEditorLayerOrder(TSEditorController* editor) : m_editor(editor) {}
    // True while the editor's view is visible, holds a document and edits an object. The delegate
    // asks this before it passes on a layer command, so the four commands below go to the canvas
    // without a check of their own.
    bool isEditingObject() const override
    {
        QWidget* view = m_editor->backgroundView();
        return view && view->isVisible() && m_editor->editedDocument() && m_editor->isEditingObject();
    }
    void sendToBack() override { m_editor->canvasView()->sendToBack(); }
    void sendBackward() override { m_editor->canvasView()->sendBackward(); }
    void bringToFront() override { m_editor->canvasView()->bringToFront(); }
    void bringForward() override { m_editor->canvasView()->bringForward(); }

private:
    TSEditorController* m_editor;
};
} // namespace

namespace {

using TSLocalized::L;

// The messages module as the web remote sees it: only the messages visible
// to network, found by UUID.
class TSAnnouncementMessageSource : public TSNetworkMessageSource {
public:
    explicit TSAnnouncementMessageSource(TSAnnouncementController* module) : m_module(module) {}
    QStringList messageUUIDsExposedToNetwork() const override
    {
        QStringList uuids;
        if (m_module)
            for (const auto& message : m_module->messagesExposedToNetwork())
                uuids.append(message->uuid());
        return uuids;
    }
    // The UUID is looked up anew at the call, so a message withdrawn from the network since its
    // page was made gives an empty preview and not its text.
    QString outputPreviewForMessage(const QString& uuid, const QVariantList& values) const override
    {
        const auto message = messageWithUUID(uuid);
        return message ? m_module->outputPreviewForMessage(message, values) : QString();
    }
    void showMessage(const QString& uuid, const QVariantList& values) override
    {
        // An unknown or withdrawn UUID shows nothing, and the caller is not told. The web remote's
        // bridge therefore asks hasNetworkMessageWithUUID before it passes a request on.
        if (const auto message = messageWithUUID(uuid))
            m_module->showMessage(message, values);
    }
    QVariantList messagesForNetworkPage() const override { return m_module ? m_module->messagesForNetworkPage() : QVariantList(); }

private:
    // Searches the messages exposed to the network and gives null when none carries the UUID or
    // the module is gone. A result that is not null thus also shows that m_module still points to
    // the module, which the two callers above rely on.
    std::shared_ptr<TSMessage> messageWithUUID(const QString& uuid) const
    {
        if (m_module)
            for (const auto& message : m_module->messagesExposedToNetwork())
                if (message->uuid() == uuid)
                    return message;
        return nullptr;
    }
    // Qt clears this pointer when the module is deleted. The answers given here are then empty
    // lists and texts instead of calls on a module that no longer exists.
    QPointer<TSAnnouncementController> m_module;
};

// The user default that names the support folder. Its value may begin with "~", so the code
// expands it before joining or opening a path.
const QString kTivAppSupport = QStringLiteral("TivAppSupport");
const QString kLastScoreboardDirectory = QStringLiteral("TSLastScoreboardDirectory");

} // namespace

// Dialogs handed in stay the caller's, and with none given the delegate makes and owns a set. What
// follows installs handlers and providers, while the main window and most controllers wait for
// applicationWillFinishLaunching.
TSAppDelegate::TSAppDelegate(TSAppDialogs* dialogs, QObject* parent)
    : QObject(parent), m_dialogs(dialogs)
{
    if (!m_dialogs) {
        m_ownedDialogs = std::make_unique<TSAppDialogs>();
        m_dialogs = m_ownedDialogs.get();
    }
    TSRegisterModelValueTransformers();
    // Files may name the scoreboard cue classes.
    SportsDocumentCue::registerXMLClasses();
    // Settings files that cannot be read or written are shown to the operator.
    TSPreferenceDataController::setErrorPresenter([this](const TSError& error) { showErrorAlert(error); });
    // So is every file set aside because it could not be read.
    m_setAsideToken = TSNotificationCenter::defaultCenter().addObserverForName(
        TSAtomicFile::setAsideNotification, nullptr, [this](const TSNotification& notification) {
            fileWasSetAside(notification.userInfo.value(QStringLiteral("path")).toString(),
                            notification.userInfo.value(QStringLiteral("aside")).toString());
        });
    // And the slide templates the Templates menu could not read.
    m_unreadableTemplatesToken = TSNotificationCenter::defaultCenter().addObserverForName(
        TSTemplateController::unreadableTemplatesNotification, nullptr, [this](const TSNotification& notification) {
            m_dialogs->runAlert(notification.userInfo.value(QStringLiteral("message")).toString(),
                                notification.userInfo.value(QStringLiteral("detail")).toString());
        });
    // The operator's logo file becomes the logo cue.
    TSGeneralSettings::setLogoCueFactory([](const QString& path) { return TSCueController::cueWithFilePath(path); });
    // The help pages and the messages page both go through this function. It reads m_window when
    // it is called, so it uses the main window that exists by then although none does now.
    m_openURL = [this](const QUrl& url) { TSURLOpener::open(url, m_window); };
    // Made before the call below, because setUserNotifier falls back to this object whenever it is
    // given null.
    m_defaultNotifier = std::make_unique<TSDBusUserNotifier>();
    setUserNotifier(m_defaultNotifier.get());
    // Stored here and run later by initCommModule, once. The order inside counts: the parser
    // classes and the cue editor are registered first, then the controller starts with the offered
    // types, and last the connection manager is told its delegate and made the command
    // interpreter.
    m_commStarter = [this](const QList<quint64>& types) {
        // The show-control parsers replace their placeholders in the registry
        // before the saved device list is read.
        TSProtocolParserClass::registerClass(TSProtocolParserAMP::parserClass());
        TSProtocolParserClass::registerClass(TSProtocolParserSonyBVW::parserClass());
        TSProtocolParserClass::registerClass(TSProtocolParserVDCP::parserClass());
        TSProtocolParserClass::registerClass(TSProtocolParserNumatoGPIO::parserClass());
        TSProtocolParserClass::registerClass(TSProtocolParserGlobalCache::parserClass());
        TSProtocolParserClass::registerClass(TSProtocolParserGVG100::parserClass());
        TSProtocolParserClass::registerClass(TSProtocolParserSonyBVS::parserClass());
        TSProtocolParserClass::registerClass(TSProtocolParserRossTalk::parserClass());
        TSProtocolParserClass::registerClass(TSProtocolParserCITP::parserClass());
        TSProtocolParserMIDI::registerClasses();
        TSMidiPrefViewController::registerAsMidiPage();
        TSProtocolParserDMX::registerClasses();
        TSCommModuleCueController::registerAsCueEditor();
        // The slide grid's "Add Communication Cue": the devices' commands.
        TSPresentationViewController::setCommCueMenuProvider(
            [](TSPresentationViewController::CommCueChosen chosen) -> QMenu* {
                // The menu's form depends on how many devices have commands to offer. None gives
                // null, a single one gives its own command menu without a level above it, and
                // several give a new menu with one submenu per device.
                auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
                QList<std::pair<QString, QMenu*>> devices;
                for (const auto& wrapper : manager->connectionWrappers()) {
                    // The menu holds the device weakly. A device removed while its menu still
                    // exists is therefore not kept alive by it, and choosing a command then does
                    // nothing.
                    std::weak_ptr<TSCommModuleConnectionWrapper> weak = wrapper;
                    QMenu* commands = manager->cueSubmenuForWrapper(wrapper, nullptr, [weak, chosen](const QVariantMap& command) {
                        auto device = weak.lock();
                        if (!device || command.isEmpty())
                            return;
                        // The device's view is prepared for the command before the cue is made
                        // from that same device, so the two steps must stay in this order.
                        device->prepareConfigViewForCommand(command);
                        chosen(TSCommModuleCue::cueForWrapper(*device, command));
                    });
                    // A device without a submenu is left out here, so it does not count when the
                    // form of the menu is chosen below.
                    if (commands)
                        devices.append({wrapper->deviceLabel(), commands});
                }
                if (devices.isEmpty())
                    return nullptr;
                if (devices.size() == 1)
                    return devices.first().second;
                auto* menu = new QMenu;
                for (const auto& [label, commands] : devices) {
                    commands->setTitle(label);
                    // QMenu::addMenu does not take ownership of a submenu, so it becomes a child
                    // here and goes with the outer menu. The window flags are passed along because
                    // setParent without them would reset the flags and the submenu would no longer
                    // be a popup.
                    commands->setParent(menu, commands->windowFlags());
                    menu->addMenu(commands);
                }
                return menu;
            });
        // The console's channels work before the DMX preferences are opened.
        TSDMXDataProvider::sharedDataProvider().storeGlobalStartFromBaseAddress();
        auto controller = TSCommunicationModuleController::sharedController();
        controller->startupWithAvailableTypes(types);
        auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
        manager->setApplicationDelegate(this);
        controller->setCommandInterpreter(manager);
    };
}

// The order matters. Callbacks that shared objects hold on this delegate are taken back first,
// then the controllers go, their views being lifted out of the windows beforehand, and the main
// window is deleted last.
TSAppDelegate::~TSAppDelegate()
{
    // The window placement's providers read this delegate.
    TSWindowPlacement::setStackingChangedHandler(nullptr);
    TSWindowPlacement::setCoveringWindowProvider(nullptr);
    // Asked first, so that ending the program does not make a network controller just to clear it.
    // The later uses of the shared controller are guarded in the same way.
    if (TivNetworkController::hasSharedNetworkController()) {
        auto& remote = TivNetworkController::sharedNetworkController();
        // The bridge is a member and still exists here, since members go after this body has run.
        // A delegate that someone else has set in the meantime is left in place.
        if (remote.delegate() == m_webRemoteBridge.get())
            remote.setDelegate(nullptr);
        // The controller may live longer than the dialogs its alert runner calls, so it gets a
        // runner that does nothing.
        remote.setAlertRunner([](const QString&, const QString&) {});
        remote.setSportsName(std::nullopt);
    }
    TSPreferenceDataController::setErrorPresenter({});
    TSZoneController::setUserDataPathProvider({}); // the settings' path again, not this delegate's
    RenderView::setApplicationDelegate(nullptr);
    // Another delegate may have registered its own window since. Only when the registered window
    // is still this one are the window and the covering provider cleared.
    if (TSWindowPlacement::mainWindow() == m_window.data()) {
        TSWindowPlacement::setMainWindow(nullptr);
        TSWindowPlacement::setCoveringWindowProvider({});
    }
    TSModuleLayoutWindowController::setMainWindow(nullptr);
    m_aboutWindowController.reset();
    auto& general = TSGeneralDataController::sharedController();
    // The shared controllers are compared before they are cleared, here and for the connection
    // manager below. A bin or delegate that was set by someone else stays.
    if (general.mediaBinController() == m_mediaBinController.get())
        general.setMediaBinController(nullptr);
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    if (manager->applicationDelegate() == this)
        manager->setApplicationDelegate(nullptr);
    if (manager->mediaBinController() == m_mediaBinController.get())
        manager->setMediaBinController(nullptr);
    // Done before the sport screen is released, so that viewControllerWithFocus can no longer hand
    // out a pointer to it.
    setFocusedScreen(nullptr);
    // The social-media module was made for this delegate.
    if (m_socialMediaModule && m_socialMediaModule == TSSocialMediaController::sharedController()) {
        TSSocialMediaController::destroySharedController();
        // The host's callbacks capture this delegate without a guard, so they are replaced by an
        // empty set together with the module.
        TSSocialMediaHost::shared() = TSSocialMediaHost();
        TSTweet::setErrorPresenter({});
    }
    m_prefController.reset();
    m_networkController.reset();
    // The callbacks behind these tokens and observations capture this delegate, so they are let go
    // while it is still whole.
    m_notificationTokens.clear();
    m_observations.clear();
    for (const auto& c : m_outputConnections)
        disconnect(c);
    observeDisplaySettings(false);
    // The view is lifted out of the main window before its controller goes. Left inside, it would
    // also be a child that the window deletes. The chooser's view below is treated likewise before
    // its own window is deleted.
    if (m_sportViewController && m_sportViewController->view())
        m_sportViewController->view()->setParent(nullptr);
    m_sportViewController.reset();
    m_overlayWindowController.reset();
    if (m_sportsController && m_sportsController->view())
        m_sportsController->view()->setParent(nullptr);
    m_sportsController.reset();
    delete m_sportSelectorWindow.data();
    // Forgotten before it goes: its own going moves the focus, and the edit
    // menu's checks must then see no window rather than a half-destroyed one.
    if (TivWindow* window = m_window.data()) {
        m_window.clear();
        // The main window refuses to close during the run, as quitApplication has to take into
        // account, so it is told that it may before it is deleted.
        window->setClosingAllowed(true);
        delete window;
    }
}

void TSAppDelegate::registerStandardDefaults() { RegisterStandardDefaults(); }

// ---------------------------------------------------------------- start-up

bool TSAppDelegate::applicationWillFinishLaunching()
{
    // The licence comes before any other step. When it is refused the start returns false, and no
    // support folder, controller or window has been made by then.
    if (!showEULA())
        return false;
    // Stays false until prepareUIAtFirstLaunch runs. A bundle opened before that is just stored by
    // applicationOpenFile, and the rest of the start then opens it.
    m_didLaunchInterface = false;
    // The files set aside while the program starts are named in one alert,
    // once the start is over.
    m_holdSetAsideAlert = true;
    TivDocumentController::sharedDocumentController().setAutosavingDelay(1.0);
    m_mainViewType = ViewNone;
    TSDiagnostics::startup();
    // The program's dark appearance, whatever the desktop's theme.
    TSTheme::apply();
    // Has to run before initControllers. When it makes a new Templates folder it clears the
    // "installed" flag, and initControllers reads that flag to decide whether the shipped
    // templates are put in place.
    ensureSupportDirectoriesExist();
    removeLeftTemporaries();
    // The sport record classes and families, before any document or import makes records.
    TSRegisterSportDataClasses();
    // The drawing thread starts now: it makes the output view's context while
    // the windows are built.
    TSRendererHelper::instance()->prepareOutputViewAhead();
    // The controllers come before the interface, because finalizeInterface puts the views of the
    // bins and of the video controls into its panes. The notifications are registered before the
    // last step, which may already open a sport.
    initControllers();
    finalizeInterface();
    registerForNotifications();
    continueStartupProcedure();
    // After the notices of the files set aside meanwhile, which are queued.
    QPointer<TSAppDelegate> self(this);
    dispatchMain([self] {
        if (!self)
            return;
        self->m_holdSetAsideAlert = false;
        self->tellFilesSetAside();
    });
    return true;
}

// True when the licence was accepted earlier or is accepted now. The stored flag spares the
// question at later starts, and a refusal stores nothing, so the next start asks again.
bool TSAppDelegate::showEULA()
{
    if (defaults().boolForKey(QStringLiteral("TSDidAgreeToEULA")))
        return true;
    // Recorded only when the operator agreed; disagreeing ends the program.
    if (!m_dialogs->runAgreement(EULA::agreementText())) {
        qCInfo(lcApp, "license agreement not accepted");
        return false;
    }
    defaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    // Written out at once, so that a start that breaks off later does not put the question again.
    defaults().synchronize();
    return true;
}

void TSAppDelegate::ensureSupportDirectoriesExist()
{
    const QString support = defaults().stringForKey(kTivAppSupport);
    // A blank path is passed over by the callee, so these two calls need no check. The Templates
    // path below does: joined to an empty setting it would become "/Templates" at the root of the
    // disk.
    ensureDirectoryExistsForPath(support);
    ensureDirectoryExistsForPath(generalSettings()->mediaRepositoryPath());
    // No folder is derived from an empty setting.
    if (!support.isEmpty())
        ensureDirectoryExistsForPath(support + QStringLiteral("/Templates"));
    ensureDirectoryExistsForPath(QStringLiteral("~/Library/Preferences/") + TSPaths::applicationIdentifier());
}

// A save cut short by a kill or a power cut at the last run can leave the
// writer's temporary beside the file: the program's own folders are rid of
// them before anything of this run is saved.
void TSAppDelegate::removeLeftTemporaries()
{
    const QString support = TSPaths::expandTildeInPath(defaults().stringForKey(kTivAppSupport));
    // The first three folders are there in any case. The settings file's folder, the support
    // folder with its Templates, and the bundle join them when their setting is not empty.
    QStringList folders{TSPaths::preferencesFolder(), TSSpellChecker::learnedWordsFolder(), TSTivImageController::thumbnailFolder()};
    if (const QString settings = TSGeneralDataController::sharedController().dataPath(); !settings.isEmpty())
        folders << QFileInfo(settings).path();
    if (!support.isEmpty())
        folders << support << support + QStringLiteral("/Templates");
    if (const QString bundle = userDataPath(); !bundle.isEmpty())
        folders << TSPaths::expandTildeInPath(bundle);
    TSLeftTemporaries::removeFromFolders(folders);
}

// Expands "~", leaves a folder that exists in place and makes one that does not with mode 0755. A
// failure is logged and the start goes on, so callers cannot count on the folder being there
// afterwards.
void TSAppDelegate::ensureDirectoryExistsForPath(const QString& rawPath)
{
    if (rawPath.trimmed().isEmpty())
        return;
    const QString path = TSPaths::expandTildeInPath(rawPath);
    const QFileInfo info(path);
    if (info.exists()) {
        // The folder keeps the user's own permissions; the owner needs full
        // access, nobody else is given any.
        if (info.isDir() && info.isWritable() == false) {
            // The owner's bits are added to the present ones and the others stay: a folder with
            // mode 0555 becomes 0755, and one with 0500 becomes 0700.
            const auto wanted = info.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
            if (!QFile::setPermissions(path, wanted))
                qCWarning(lcApp, "%s - permissions could not be changed", qPrintable(path));
        }
        // An ordinary file of that name also ends here. It exists, so no folder is made, and its
        // permissions are not touched.
        return;
    }
    // A Templates folder about to be made holds nothing yet. Clearing the flag makes
    // initControllers install the shipped templates again, so the key must match the one read
    // there to the letter.
    if (info.fileName() == QLatin1String("Templates"))
        defaults().setBool(false, QStringLiteral("TSDefaultTempaltesInstalled"));
    TSError error;
    if (!TSPaths::makeFolder(path, &error, 0755))
        qCWarning(lcApp, "%s - %s", qPrintable(path), qPrintable(error.localizedDescription()));
}

// Makes the controllers in the order in which they need each other: images and bins, clocks, cue
// editors and modules, the slide editor, the devices, the network, the sports chooser and last the
// templates. Most of the callbacks set here ask for the state at the time of the call, so they may
// be installed before a sport is open.
void TSAppDelegate::initControllers()
{
    // The network servers size themselves from the limit.
    TSOpenFiles::raiseLimit();
    TSTivImageController::sharedImageController().loadImagesFromDisk();
    m_mediaBinController = std::make_unique<TivMediaBinController>();
    TivAudioBinView::registerLoader();
    m_audioBinController = TivAudioBinController::sharedAudioController();
    // Switching media management on (or moving the repository) gathers the
    // media bin's files into the repository.
    TSGeneralDataController::setMediaOrganizer([](TivMediaBinController* bin) {
        // Without a bin there is no playlist whose files could be moved.
        if (!bin)
            return;
        auto organizer = std::make_shared<TSTivMediaOrganizer>();
        organizer->setPlaylistDoc(bin->playlistDoc());
        // The empty completion handler is there for what it captures. It holds the organizer,
        // which would otherwise have no owner once this callback returns.
        organizer->moveAllImportedMediaFilesToRepository([organizer] {});
    });
    m_clockController = &TSClockController::sharedController();
    // A clock module that is already set is kept. A new one becomes a child of the delegate and is
    // deleted with it.
    if (!m_clockModule)
        m_clockModule = new TSClockModuleViewController(this, *m_clockController, this);
    // The live-video cue's editor (the message cue's is the messages module's).
    TSLiveVideoSelector::registerAsCueEditor();
    // The timer and prop cues' input views; the props are the overlay's slides.
    TSTimerCueController::registerAsCueEditor();
    TSPropCueInput::registerAsCueEditor();
    // The slides are taken from the overlay that exists when the cue editor asks. Before the first
    // sport opens the list is empty, and after a change of sport it holds the new overlay's
    // slides.
    TSPropCueInput::setPropSlideProvider([self = QPointer<TSAppDelegate>(this)] {
        QList<std::shared_ptr<TSDisplaySlide>> slides;
        if (self && self->m_overlayWindowController)
            if (const auto document = self->m_overlayWindowController->document())
                slides = document->allSlides();
        return slides;
    });
    if (!m_announcementsController) {
        // The messages module, its view loaded at once; it answers the web remote.
        auto* messages = new TSAnnouncementController(this, *m_clockController, this);
        messages->view();
        messages->setOpenNetworkMessagesHandler([this] { openNetworkMessagesInBrowser(); });
        m_announcementsController = messages;
        // The source wraps the module for the web remote. It becomes the message source below
        // unless another one was set before the start, which then stays in charge.
        m_announcementsSource = std::make_unique<TSAnnouncementMessageSource>(messages);
        if (!m_messageSource)
            m_messageSource = m_announcementsSource.get();
    }
    // The slide editor, for the life of the program.
    TSEditorController::setMainViewTypeProvider([self = QPointer<TSAppDelegate>(this)] { return self ? self->mainViewType() : int(ViewNone); });
    // The provider is set on the class, as is the hot-key field factory below, so both are in
    // place before the editor is made. Once the delegate is gone the answer is ViewNone.
    TSGraphicView::setMainViewTypeProvider([self = QPointer<TSAppDelegate>(this)] { return self ? self->mainViewType() : int(ViewNone); });
    // The slide inspector's hot-key field takes one letter.
    TSInspectorController::setHotKeyFieldFactory([] { return new TSHotKeyTextField; });
    m_editorController = std::make_unique<TSEditorController>();
    // Leaving from within the editor runs toggleEditor, which ends the editing and chooses the
    // view to go back to.
    m_editorController->setLeaveHandler([this] { toggleEditor(); });
    // Hot keys: the slide grid's listener refreshes its entries; a typed
    // number fires that row of the cue sheet.
    TSPresentationViewController::setHotKeyUpdater([](TSPresentationViewControllerDelegate* delegate) {
        // A grid whose delegate takes no keyboard input has no hot keys to refresh and is passed
        // over.
        if (auto* listener = dynamic_cast<TSKeyboardInput*>(delegate))
            TSKeyboardInputController::sharedKeyboardController().updateKeyCodeDictionaryForListener(listener);
    });
    m_triggerCueFromKeyCode = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSTriggerCueFromKeyCode"), nullptr, [self = QPointer<TSAppDelegate>(this)](const TSNotification& n) {
            // Rows count from 0. A number outside the sheet fires nothing, and neither does one
            // that arrives before the sheet is made.
            const int row = n.userInfo.value(QStringLiteral("number")).toInt();
            if (self && self->m_cueSheet && row >= 0 && row < self->m_cueSheet->numberOfRows())
                self->m_cueSheet->fireCueAtRow(row);
        });
    // Templates menus apply a template to the slides selected in the editor.
    TSTemplateController::setRefactorTargetProvider([self = QPointer<TSAppDelegate>(this)] {
        // Built afresh at each request. It stays empty when the editor is not placed in a window
        // or edits something that is not a presentation, and a template then has no slides to go
        // to.
        TSTemplateController::RefactorTarget target;
        TSEditorController* editor = self ? self->m_editorController.get() : nullptr;
        // removeSubviewsFromMainContentView takes the parent from the views it removes. A parent
        // therefore means that the editor is in the main window at present.
        const bool editing = editor && editor->backgroundView() && editor->backgroundView()->parentWidget();
        if (!editing)
            return target;
        target.document = std::dynamic_pointer_cast<TSPresentationDocument>(editor->editedDocument());
        if (!target.document)
            return target;
        // The column's selection is its data source's (the presentation
        // controller's for a document cue).
        TSSectionedLayoutViewDatasource* column = editor->layoutView() ? editor->layoutView()->dataSource() : nullptr;
        // Where the column has no data source the editor's own selection is used. Paths that lead
        // to no slide are skipped, and a slide reached by two paths is taken once, so the template
        // is applied to it once.
        for (const TSIndexPath& path : column ? column->selectedIndexPaths() : editor->selectedIndexPaths())
            if (auto slide = editor->slideAtIndexPath(path); slide && !target.slides.contains(slide))
                target.slides.append(slide);
        // With nothing selected, the slide being edited takes the place of the selection.
        if (target.slides.isEmpty())
            if (auto slide = editor->editingSlide())
                target.slides.append(slide);
        return target;
    });
    m_editorLayerOrder = std::make_unique<TSEditorLayerOrder>(m_editorController.get());
    setLayerOrderEditor(m_editorLayerOrder.get());
    // The social-media module and what its connections ask of the shell.
    TSSocialMediaHost& social = TSSocialMediaHost::shared();
    // These callbacks capture the delegate without a guard. The destructor replaces the whole host
    // when it destroys the shared social-media module, and that step is needed because of them.
    social.setMainViewType = [this](int type) { setMainViewType(type); };
    social.editObject = [this](const std::shared_ptr<TSObject>& object) { editObject(object); };
    social.presentError = [this](const QString& message) { m_dialogs->runAlert(message, QString()); };
    social.runAlert = [this](const QString& message, const QString& informative, const QString& button) {
        m_dialogs->runAlert(message, informative, {button});
    };
    TSTweet::setErrorPresenter([this](const QString& message) { m_dialogs->runAlert(message, QString()); });
    if (!m_socialMediaModule)
        m_socialMediaModule = TSSocialMediaController::sharedController(this);
    initCommModule();
    TSGeneralDataController::sharedController().setMediaBinController(m_mediaBinController.get());
    // The bins, the clocks and the transport controls for the devices'
    // commands, in this order.
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    manager->setMediaBinController(m_mediaBinController.get());
    manager->setAudioBinController(m_audioBinController);
    manager->setClockController(m_clockController);
    // The bundle of the moment: a first start makes it after this.
    m_mappingController = std::make_unique<TSCustomStringMappingController>(
        std::function<QString()>([this] { return userDataPath(); }));
    manager->setMappingController(m_mappingController.get());
    // Has to exist before finalizeInterface, which places its view under the preview. A controller
    // set earlier is kept.
    if (!m_videoController)
        m_videoController = std::make_unique<TSVideoUIController>();
    manager->setVideoController(m_videoController.get());
    // The slide column's "Inspect Media Cue" opens the shared cue inspector.
    TSPresentationViewController::setCueInspectHandler([](const QList<std::shared_ptr<TSCue>>& cues) {
        TSCueInspectorController::sharedInspectorController()->inspectCues(cues);
    });
    // Its "Transition…" opens the one slide transition chooser of the program
    // on the chosen slides; the grid redraws at each change.
    struct SlideTransitionChooser {
        QPointer<TSTransitionController> chooser;
        TSObservation changes;
    };
    // Held by a shared pointer, so that copies of the opener below work on the same chooser and
    // the same observation for as long as the opener is installed.
    auto slideTransitions = std::make_shared<SlideTransitionChooser>();
    TSPresentationViewController::setTransitionPanelOpener(
        [self = QPointer<TSAppDelegate>(this), slideTransitions](const QList<std::shared_ptr<TSTransition>>& transitions,
                                                                 QWidget* grid, const QRectF& rect, std::function<void()> changed) {
            if (!self)
                return;
            // Fetched at the first opening, and again if the chooser has been deleted since, in
            // which case the QPointer reads as null.
            if (!slideTransitions->chooser)
                slideTransitions->chooser = TSTransitionController::mainTransitionController(self);
            TSTransitionController* chooser = slideTransitions->chooser;
            // Takes the place of the observation made at the previous opening. A change then
            // redraws the grid that opened the chooser last and no longer the one before it.
            slideTransitions->changes = chooser->observe(QStringLiteral("bindingObjectSettings"),
                                                         [changed](const TSKeyValueChange&) { changed(); });
            chooser->setBindingAgent(transitions);
            chooser->openTransitionsForRect(grid, rect);
        });
    TSHDSDIController::defaultController().initializeDevices();
    // The API server waits for the first sport screen before it listens.
    if (!m_networkController)
        m_networkController = std::make_unique<NetworkController>();
    startWebRemote();
    m_sportsController = std::make_unique<SportsController>(this);
    // The shipped templates once per templates folder (again at each start
    // until every file is in place; shipped files cut short are mended),
    // then the template menus.
    auto& templates = TSTemplateController::sharedTemplateController();
    if (!defaults().boolForKey(QStringLiteral("TSDefaultTempaltesInstalled")))
        templates._installDefaultTemplates();
    else
        templates.mendDefaultTemplates();
    // The menus are built after the template files are in place, so that the very first menu
    // already lists the shipped ones.
    templates.generateAllMenus();
    // The new-slide command makes the slide the current editor shows.
    QPointer<TSAppDelegate> self(this);
    TSPresentationViewController::setMainViewTypeProvider([self] { return self ? self->mainViewType() : int(ViewNone); });
    // Media lookups and the clocks file follow the general settings.
    for (const char* key : {"userDataPath", "mediaRepositoryPath", "searchPaths"})
        m_observations.push_back(generalSettings()->observe(QString::fromLatin1(key), TSKeyValueObservingOption::New,
                                                            [this](const TSKeyValueChange&) { updateMediaSearchFolders(); }));
    // The observations above report later changes, not the values that are already set, so the
    // folders are worked out once here.
    updateMediaSearchFolders();
    // The devices and their string table are the bundle's in use.
    m_observations.push_back(generalSettings()->observe(QStringLiteral("userDataPath"), TSKeyValueObservingOption::New,
                                                        [this](const TSKeyValueChange&) { userDataPathDidChange(); }));
}

// Passes a change of bundle on to the device list and its string table. The connection manager is
// told only while it still answers to this delegate.
void TSAppDelegate::userDataPathDidChange()
{
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    if (manager->applicationDelegate() == this)
        manager->userDataPathDidChange();
    if (m_mappingController)
        m_mappingController->userDataPathDidChange();
}

// Builds the list in the order bundle, repository, operator's own paths, and leaves blank settings
// out. With the bundle "/a/Game.tivsb", the repository "/m" and one search path "/x" it is
// /a/Game.tivsb/Images, /m/Video, /m/Images, /m/Audio, /x.
void TSAppDelegate::updateMediaSearchFolders()
{
    const auto settings = generalSettings();
    QStringList folders;
    if (!settings->userDataPath().trimmed().isEmpty())
        folders << TSPaths::expandTildeInPath(settings->userDataPath()) + QStringLiteral("/Images");
    if (!settings->mediaRepositoryPath().trimmed().isEmpty()) {
        const QString repository = TSPaths::expandTildeInPath(settings->mediaRepositoryPath());
        for (const char* name : {"/Video", "/Images", "/Audio"})
            folders << repository + QLatin1String(name);
    }
    for (const QString& path : settings->searchPaths())
        if (!path.trimmed().isEmpty())
            folders << TSPaths::expandTildeInPath(path);
    TSSetMediaSearchFolders(folders);
}

// Made at the first request and kept. It gets the network controller as it is at that moment, so a
// request made before initControllers would hand it a null one.
TivPreferenceController* TSAppDelegate::preferenceController()
{
    if (!m_prefController) {
        m_prefController = std::make_unique<TivPreferenceController>(m_dialogs);
        m_prefController->setNetworkController(m_networkController.get());
        m_prefController->setApplicationDelegate(this);
    }
    return m_prefController.get();
}

namespace {
// Revalidates the Edit menu's items once after a click or key, which may have
// changed a selection, so that their shortcuts follow it.
class TSEditValidationFilter : public QObject {
public:
    // The parent owns the filter. It is installed on the application object and so sees the events
    // of the program's windows, not just those of the menu.
    TSEditValidationFilter(QObject* parent, std::function<void()> validate)
        : QObject(parent), m_validate(std::move(validate))
    {
        // A single-shot timer of 0 ms fires once the event loop is free again. The click or key
        // has been handled by then, and several events before that moment lead to one validation.
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] { m_validate(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The release is watched because the selection has been changed by then. The event is not
        // taken: it goes on to its view as if the filter were not there.
        if ((event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease) && !m_timer.isActive())
            m_timer.start();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_validate;
    QTimer m_timer;
};
} // namespace

// Keys typed into the output window (a plain window, outside the widgets'
// shortcut map), and keys that no view of another of the program's windows
// took (the recorder, a module's window: the menu bar's shortcuts belong to
// the main window), reach the commands of the menu bar as in the main
// window. Escape stays the window's own.
class TSOutputWindowKeys : public QObject {
public:
    // The callback returns true when a command took the keys. This object knows nothing of the
    // menus, and performCommandForKeys does the search.
    TSOutputWindowKeys(QObject* parent, std::function<bool(const QKeySequence&)> perform)
        : QObject(parent), m_perform(std::move(perform))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A key arrives either at a QWindow (the output) or at a widget (another window). The cast
        // that does not fit gives null, and both tests take null for "not mine".
        if (event->type() != QEvent::KeyPress
            || !(isOutputWindow(qobject_cast<QWindow*>(watched)) || isOtherWindow(qobject_cast<QWidget*>(watched))))
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // A modifier pressed alone is not yet a command, and a key Qt cannot name can match no
        // shortcut. They and Escape take the ordinary way.
        switch (key->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_AltGr:
        case Qt::Key_unknown:
            return QObject::eventFilter(watched, event);
        default:
            break;
        }
        // The keypad flag is dropped before the comparison, so that Ctrl with the 1 of the number
        // pad matches a shortcut set as Ctrl+1.
        const QKeyCombination combination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key()));
        // A key that found its command ends here, or the window would handle it as well. For keys
        // without an enabled command perform returns false and the event goes on.
        return m_perform(QKeySequence(combination)) || QObject::eventFilter(watched, event);
    }

private:
    static bool isOutputWindow(QWindow* window)
    {
        // Walks up through the parents, since the key may be delivered to a window embedded in the
        // output window.
        for (QWindow* w = window; w; w = w->parent())
            if (qobject_cast<TSRenderWindow*>(w))
                return true;
        return false;
    }

    // A key reaches a window's own widget once no view in it took it. The
    // main window has the commands itself; a modal window's keys are its own.
    static bool isOtherWindow(QWidget* widget)
    {
        if (!widget || !widget->isWindow() || widget == TSWindowPlacement::mainWindow() || widget->isModal()
            || QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return false;
        // Ordinary windows, dialogs and tool windows count. Tool tips and popups are other window
        // types and are left out.
        const Qt::WindowType type = widget->windowType();
        return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
    }

    std::function<bool(const QKeySequence&)> m_perform;
};

// The one way into m_actions: the item is made, named, connected and entered under its name, by
// which the validation methods find it again. A name used twice would replace the earlier entry,
// so names must differ. An empty shortcut sets none.
QAction* TSAppDelegate::addAction(QMenu* menu, const QString& name, const QString& title, std::function<void()> slot,
                                  const QKeySequence& shortcut)
{
    QAction* a = menu->addAction(title);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    // The delegate is the context object, so the connection ends with it and the slot cannot run
    // on a deleted delegate.
    connect(a, &QAction::triggered, this, [slot = std::move(slot)] { slot(); });
    m_actions.insert(name, a);
    return a;
}

// Gives null for a name that was not added, which is why callers test the result.
QAction* TSAppDelegate::action(const QString& name) const { return m_actions.value(name); }

void TSAppDelegate::buildMenus()
{
    // The menu bar belongs to the main window, so the window must exist by now. The controllers
    // must too where a check depends on them, since the last step of this method validates the
    // items.
    QMenuBar* bar = m_window->menuBar();
    QMenu* app = bar->addMenu(tr("&Tivora Scoreboard"));
    app->setToolTipsVisible(true);
    QAction* about = addAction(app, QStringLiteral("showAboutWindow"), tr("About Tivora Scoreboard"), [this] { showAboutWindow(); });
    // On platforms with an application menu Qt moves items with this role, and the Quit item
    // below, to the place expected there.
    about->setMenuRole(QAction::AboutRole);
    // The desktop's key, else the usual one: most Linux desktops define none
    // for Preferences, and some none for Quit.
    auto standardKey = [](QKeySequence::StandardKey key, QKeyCombination fallback) {
        const QKeySequence sequence(key);
        return sequence.isEmpty() ? QKeySequence(fallback) : sequence;
    };
    addAction(app, QStringLiteral("openPrefs"), tr("Preferences…"), [this] { openPrefs(); },
              standardKey(QKeySequence::Preferences, Qt::CTRL | Qt::Key_Comma));
    addAction(app, QStringLiteral("emptyCache"), tr("Empty Cache"), [this] { emptyCache(); });
    app->addSeparator();
    QAction* quit = addAction(app, QStringLiteral("quitApplication"), tr("Quit Tivora Scoreboard"),
                              [this] { quitApplication(); }, standardKey(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);

    QMenu* file = bar->addMenu(tr("&File"));
    file->setToolTipsVisible(true);
    // New documents start from the user's default template slide.
    TivDocumentController::setUserDefaultTemplateSlideProvider(
        [] { return TSTemplateController::sharedTemplateController().userDefaultTemplateSlide(); });
    addAction(file, QStringLiteral("newDocument"), L("TS_NEW_DOCUMENT_MENU", "New Document…"), [this] { newDocument(); },
              QKeySequence::New);
    addAction(file, QStringLiteral("newScoreboard"), L("TS_NEW_CONFIG_MENU", "New Scoreboard…"), [this] { newScoreboard(); });
    addAction(file, QStringLiteral("openScoreboard"), L("TS_OPEN_CONFIG_MENU", "Open Scoreboard…"), [this] { openScoreboard(); }, QKeySequence::Open);
    addAction(file, QStringLiteral("duplicateScoreboard"), L("TS_DUPLICATE_CONFIG_MENU", "Duplicate Scoreboard…"), [this] { duplicateScoreboard(); });
    file->addSeparator();
    addAction(file, QStringLiteral("importVideoImage"), L("TS_IMPORT", "Import") + QStringLiteral("…"), [this] { importVideoImage(); },
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    file->addSeparator();
    addAction(file, QStringLiteral("showSportsSelector"), tr("Choose Sport…"), [this] { showSportsSelector(); });
    addAction(file, QStringLiteral("newGame"), tr("New Game"), [this] { newGame(); });

    QMenu* edit = bar->addMenu(tr("&Edit"));
    m_editMenu = edit;
    edit->setToolTipsVisible(true);
    addAction(edit, QStringLiteral("undo"), tr("Undo"), [this] { if (m_window) m_window->undo(); }, QKeySequence::Undo);
    addAction(edit, QStringLiteral("redo"), tr("Redo"), [this] { if (m_window) m_window->redo(); }, QKeySequence::Redo);
    edit->addSeparator();
    // Cut, Copy, Paste and Delete act on the focused view; Delete has no key
    // of its own so that views keep their Delete key.
    const std::pair<const char*, TSEditAction> editActions[] = {
        {"cut", TSEditAction::Cut}, {"copy", TSEditAction::Copy}, {"paste", TSEditAction::Paste}, {"delete", TSEditAction::Delete}};
    // The commands, keys and titles run side by side: index i means the same item in the three
    // lists. A command added to one must be added to the others at the same place, and the loop's
    // count must follow.
    const QKeySequence editKeys[] = {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste, QKeySequence()};
    const QString editTitles[] = {tr("Cut"), tr("Copy"), tr("Paste"), tr("Delete")};
    for (int i = 0; i < 4; ++i) {
        // Copied out of the array, because the array and the index are gone when the item is
        // chosen.
        const TSEditAction editAction = editActions[i].second;
        addAction(edit, QString::fromLatin1(editActions[i].first), editTitles[i],
                  [this, editAction] { if (m_window) m_window->performEditAction(editAction); }, editKeys[i]);
    }
    // Undo, Redo and the four above follow the focused view: checked when the
    // menu opens, when the focus moves, when a manager changes and after a
    // click or key (which may change a selection).
    auto validateUndo = [this] { validateEditMenuItems(); };
    connect(edit, &QMenu::aboutToShow, this, validateUndo);
    connect(qApp, &QApplication::focusChanged, this, validateUndo);
    // Another program's copy enables Paste for the very next Ctrl+V.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, validateUndo);
    for (const QString& name : {TSUndoManagerDidUndoChangeNotification, TSUndoManagerDidRedoChangeNotification,
                                TSUndoManagerDidOpenUndoGroupNotification, TSUndoManagerDidCloseUndoGroupNotification})
        m_notificationTokens.push_back(TSNotificationCenter::defaultCenter().addObserverForName(
            name, nullptr, [this, validateUndo](const TSNotification&) {
                // Undo notices may come from another thread. This kind of call runs at once on the
                // delegate's thread and is queued from elsewhere, so the menu items are touched on
                // one thread.
                QMetaObject::invokeMethod(this, validateUndo, Qt::AutoConnection);
            }));
    validateUndo();
    // Both filters are children of the delegate. Qt asks the filter installed last first, so the
    // one for the output window's keys sees a key press before this one does.
    qApp->installEventFilter(new TSEditValidationFilter(this, validateUndo));
    qApp->installEventFilter(new TSOutputWindowKeys(this, [this](const QKeySequence& keys) { return performCommandForKeys(keys); }));
    edit->addSeparator();
    addAction(edit, QStringLiteral("sendToBack"), tr("Send to Back"), [this] { sendLayerToBack(); });
    addAction(edit, QStringLiteral("sendBackward"), tr("Send Backward"), [this] { sendLayerBackward(); });
    addAction(edit, QStringLiteral("bringToFront"), tr("Bring to Front"), [this] { bringLayerToFront(); });
    addAction(edit, QStringLiteral("bringForward"), tr("Bring Forward"), [this] { bringLayerForward(); });
    // Alignment and equal sizes of the editor canvas's selected elements.
    QMenu* arrange = edit->addMenu(tr("Align"));
    arrange->setObjectName(QStringLiteral("alignMenu"));
    arrange->setToolTipsVisible(true);
    // The names serve twice: as the keys in m_actions and, unchanged, as the commands handed to
    // the canvas. They must therefore stay as the canvas knows them. The entry with a null name
    // makes a separator.
    const std::pair<const char*, QString> arrangeItems[] = {
        {"alignLeftEdges", tr("Left Edges")},         {"alignRightEdges", tr("Right Edges")},
        {"alignTopEdges", tr("Top Edges")},           {"alignBottomEdges", tr("Bottom Edges")},
        {"alignHorizontalCenters", tr("Horizontal Centers")}, {"alignVerticalCenters", tr("Vertical Centers")},
        {nullptr, QString()},
        {"makeSameWidth", tr("Make Same Width")},     {"makeSameHeight", tr("Make Same Height")}};
    for (const auto& [name, title] : arrangeItems) {
        if (!name) {
            arrange->addSeparator();
            continue;
        }
        const QString command = QString::fromLatin1(name);
        addAction(arrange, command, title, [this, command] {
            if (TSGraphicView* canvas = editorCanvasForCommands())
                canvas->performArrangementCommand(command);
        });
    }
    connect(arrange, &QMenu::aboutToShow, this, &TSAppDelegate::validateMenuItems);
    connect(edit, &QMenu::aboutToShow, this, &TSAppDelegate::validateMenuItems);
    // Placed before the Output menu is added, because this call also appends the Format menu to
    // the bar, and the menus stand in the order in which they are added.
    addCanvasCommands(edit, arrange);

    QMenu* output = bar->addMenu(tr("&Output"));
    output->setToolTipsVisible(true);
    connect(output, &QMenu::aboutToShow, this, &TSAppDelegate::validateMenuItems);
    // These shortcuts also work while the output window has the keyboard: TSOutputWindowKeys
    // catches the key there and performCommandForKeys finds the item by its shortcut.
    addAction(output, QStringLiteral("clearAll"), tr("Clear All"), [this] { clearAll(); }, QKeySequence(Qt::Key_F1));
    addAction(output, QStringLiteral("clearSlide"), tr("Clear Scoreboard"), [this] { clearSlide(); }, QKeySequence(Qt::Key_F2));
    addAction(output, QStringLiteral("clearProps"), tr("Clear Props"), [this] { clearProps(); }, QKeySequence(Qt::Key_F3));
    addAction(output, QStringLiteral("clearBackground"), tr("Clear Background"), [this] { clearBackground(); }, QKeySequence(Qt::Key_F4));
    addAction(output, QStringLiteral("clearAudio"), tr("Clear Audio"), [this] { clearAudio(); }, QKeySequence(Qt::Key_F5));
    addAction(output, QStringLiteral("clearAds"), tr("Clear Ads"), [this] { clearAds(); });
    output->addSeparator();
    addAction(output, QStringLiteral("showScoreboard"), tr("Show Scoreboard"), [this] { showScoreboard(); });
    addAction(output, QStringLiteral("showAds"), tr("Show Ads"), [this] { showAds(); });
    addAction(output, QStringLiteral("gotoLogo"), tr("Go to Logo"), [this] { gotoLogo(); });
    output->addSeparator();
    addAction(output, QStringLiteral("playBackground"), tr("Play Background"), [this] { playBackground(); });
    addAction(output, QStringLiteral("pauseBackground"), tr("Pause Background"), [this] { pauseBackground(); });
    addAction(output, QStringLiteral("goToNextBackground"), tr("Next Background"), [this] { goToNextBackground(); });
    addAction(output, QStringLiteral("goToPreviousBackground"), tr("Previous Background"), [this] { goToPreviousBackground(); });
    addAction(output, QStringLiteral("fastForwardBackground"), tr("Fast Forward Background"), [this] { fastForwardBackground(); });
    addAction(output, QStringLiteral("rewindBackground"), tr("Rewind Background"), [this] { rewindBackground(); });
    addAction(output, QStringLiteral("gotoBeginningBackground"), tr("Background to Beginning"), [this] { gotoBeginningBackground(); });
    addAction(output, QStringLiteral("gotoEndBackground"), tr("Background to End"), [this] { gotoEndBackground(); });
    // Next and Previous need an item of the media bin and a zone to show it in.
    output->setToolTipsVisible(true);
    connect(output, &QMenu::aboutToShow, this, [this] {
        for (auto [name, forward] : {std::pair{"goToNextBackground", true}, std::pair{"goToPreviousBackground", false}}) {
            QAction* a = m_actions.value(QString::fromLatin1(name));
            if (!a)
                continue;
            // An empty text means that the step can be made. The same text thus decides whether
            // the item is enabled and tells the operator why it is not.
            const QString problem = m_mediaBinController ? m_mediaBinController->stepTriggerProblem(forward)
                                                         : tr("The media bin is not open.");
            a->setEnabled(problem.isEmpty());
            a->setToolTip(problem);
        }
    });
    output->addSeparator();
    addAction(output, QStringLiteral("toggleOutputWindow"), tr("Output Window"), [this] { toggleOutputWindow(); });
    addAction(output, QStringLiteral("toggleLiveVideo"), tr("Live Video"), [this] { toggleLiveVideo(); });
    addAction(output, QStringLiteral("openOutputRecorder"), tr("Output Recorder…"), [this] { openOutputRecorder(); });

    QMenu* window = bar->addMenu(tr("&Window"));
    window->setToolTipsVisible(true);
    connect(window, &QMenu::aboutToShow, this, &TSAppDelegate::validateMenuItems);
    addAction(window, QStringLiteral("openPlayers"), tr("Players"), [this] { openPlayers(); });
    addAction(window, QStringLiteral("openSettingsEditor"), tr("Sport Settings"), [this] { openSettingsEditor(); });
    addAction(window, QStringLiteral("openTimers"), tr("Clocks"), [this] { openTimers(); });
    addAction(window, QStringLiteral("openAnnouncements"), tr("Messages"), [this] { openAnnouncements(); });
    addAction(window, QStringLiteral("openSocialMedia"), tr("Social Media"), [this] { openSocialMedia(); });
    addAction(window, QStringLiteral("openLiveData"), tr("Overlay"), [this] { openLiveData(); });
    addAction(window, QStringLiteral("openMediaBin"), tr("Media Bin"), [this] { openMediaBin(); });
    addAction(window, QStringLiteral("openAudioBin"), tr("Audio Bin"), [this] { openAudioBin(); });
    addAction(window, QStringLiteral("toggleEditor"), tr("Editor"), [this] { editorMenuAction(); });
    addAction(window, QStringLiteral("openCuePanel"), tr("Cue Palette"), [this] { openCuePanel(); });
    addAction(window, QStringLiteral("toggleToolbarShown"), tr("Show Toolbar"), [this] { m_windowController->toggleToolBar(); });
    addAction(window, QStringLiteral("whereIsYorlsMouse"), tr("Find Mouse Pointer"), [this] { whereIsYorlsMouse(); });

    QMenu* help = bar->addMenu(tr("&Help"));
    addAction(help, QStringLiteral("openUserManual"), tr("User Guide"), [this] { openUserManual(); });
    addAction(help, QStringLiteral("openSupportPage"), tr("Support"), [this] { openSupportPage(); });
    addAction(help, QStringLiteral("openTicketSubmissionPage"), tr("Submit a Ticket"), [this] { openTicketSubmissionPage(); });
    // Sets the first state of the items. A shortcut works without its menu having been opened, so
    // this cannot wait for aboutToShow.
    validateMenuItems();
}

void TSAppDelegate::validateEditMenuItems()
{
    // A change of focus can call this while the window is being deleted. The destructor has
    // cleared m_window by then, and the method stops here.
    if (!m_window)
        return;
    for (const char* name : {"undo", "redo", "cut", "copy", "paste", "delete"})
        if (QAction* a = action(QString::fromLatin1(name)))
            a->setEnabled(m_window->validateMenuItem(a));
    // Undo and Redo say which step they take back or make again.
    if (QAction* undo = action(QStringLiteral("undo")))
        undo->setText(m_window->undoMenuItemTitle());
    if (QAction* redo = action(QStringLiteral("redo")))
        redo->setText(m_window->redoMenuItemTitle());
    // The canvas commands depend on the same focus and selection, so they are checked at the same
    // moments.
    validateCanvasCommands();
}

// Puts the main window's own Edit actions into the players' window. They are the same QAction
// objects, so titles and enabled states agree in both places. A window whose menu bar already has
// entries is left as it is, which makes a second call do nothing.
void TSAppDelegate::addEditMenu(PlayerWindow* window)
{
    if (!window || !m_window || !window->menuBar()->actions().isEmpty())
        return;
    QMenu* edit = window->menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("playersEditMenu"));
    // The list's type is written out because nullptr, which stands for a separator, has a type of
    // its own and would keep the compiler from deducing one for the names.
    for (const char* name : std::initializer_list<const char*>{"undo", "redo", nullptr, "cut", "copy", "paste", "delete"}) {
        if (!name)
            edit->addSeparator();
        else if (QAction* a = action(QString::fromLatin1(name)))
            edit->addAction(a);
    }
    connect(edit, &QMenu::aboutToShow, this, &TSAppDelegate::validateEditMenuItems);
    m_window->addEditMenuWindow(window);
}

// Sets the enabled state of items that depend on the editor, the open sport, the modules or the
// video input, and gives most of the disabled ones the reason as a tool tip. It runs when a menu
// opens, after a change of the view shown and before a shortcut is performed.
void TSAppDelegate::validateMenuItems()
{
    const bool editing = isLayerOrderActionEnabled();
    TSGraphicView* canvas = editorCanvasForCommands();
    // The canvas is asked as well only when the layer commands go to it. If another layer-order
    // editor has been set, that editor's word alone decides.
    for (const char* name : {"sendToBack", "sendBackward", "bringToFront", "bringForward"}) {
        if (QAction* a = m_actions.value(QString::fromLatin1(name))) {
            // The canvas knows when the selection is already at the front or back.
            a->setEnabled(editing && (!canvas || m_layerOrderEditor != m_editorLayerOrder.get() || canvas->validateMenuItem(a)));
            a->setToolTip(editing ? QString() : tr("Available while the slide editor edits an object."));
        }
    }
    for (const char* name : {"alignLeftEdges", "alignRightEdges", "alignTopEdges", "alignBottomEdges", "alignHorizontalCenters",
                             "alignVerticalCenters", "makeSameWidth", "makeSameHeight"}) {
        if (QAction* a = m_actions.value(QString::fromLatin1(name))) {
            // Without a canvas to act on the item is disabled, and otherwise the canvas judges its
            // own selection.
            const bool enabled = canvas && canvas->validateMenuItem(a);
            a->setEnabled(enabled);
            a->setToolTip(enabled ? QString() : tr("Select two or more elements in the slide editor."));
        }
    }
    // The modules, made while the program starts.
    const std::pair<const char*, bool> modules[] = {{"openTimers", bool(m_clockModule)},
                                                    {"openAnnouncements", bool(m_announcementsController)},
                                                    {"openSocialMedia", bool(m_socialMediaModule)}};
    for (const auto& [name, present] : modules) {
        if (QAction* a = m_actions.value(QString::fromLatin1(name))) {
            a->setEnabled(present);
            a->setToolTip(present ? QString() : tr("Available once the program has started."));
        }
    }
    if (QAction* players = m_actions.value(QStringLiteral("openPlayers"))) {
        // The players and the sport settings belong to the open sport's screen, so both items
        // follow m_sportViewController.
        players->setEnabled(m_sportViewController != nullptr);
        players->setToolTip(m_sportViewController ? QString() : tr("Open a sport first."));
    }
    if (QAction* settings = m_actions.value(QStringLiteral("openSettingsEditor"))) {
        settings->setEnabled(m_sportViewController != nullptr);
        settings->setToolTip(m_sportViewController ? QString() : tr("Open a sport first."));
    }
    // Window ▸ Editor leaves the editor: it opens with a document.
    if (QAction* editor = m_actions.value(QStringLiteral("toggleEditor"))) {
        QWidget* editorView = m_editorController ? m_editorController->backgroundView() : nullptr;
        // Asks for a parent and "not hidden" instead of isVisible, which would also be false while
        // just the main window around the editor is hidden.
        const bool inEditor = editorView && editorView->parentWidget() && !editorView->isHidden();
        editor->setEnabled(inEditor);
        editor->setToolTip(inEditor ? tr("Leaves the slide editor and saves the document.")
                                    : tr("The editor opens with a document: File ▸ New Document…, or Settings ▸ Scoreboard "
                                         "Template ▸ Edit."));
    }
    if (QAction* live = m_actions.value(QStringLiteral("toggleLiveVideo"))) {
        // The item stays enabled while live video runs, even if the device has been deselected in
        // the meantime. Otherwise there would be no way to turn it off from here.
        const bool input = m_liveVideoActive || isLiveVideoToolbarItemEnabled();
        live->setEnabled(input);
        live->setToolTip(input ? QString() : tr("Choose a video input in Preferences ▸ Live Video first."));
    }
}

void TSAppDelegate::buildToolbar()
{
    auto* c = m_windowController;
    auto connectItem = [this](QAction* a, std::function<void()> slot) {
        connect(a, &QAction::triggered, this, [slot = std::move(slot)] { slot(); });
    };
    connectItem(c->addToolbarItem(QStringLiteral("TSClearAll"), tr("Clear All")), [this] { clearAll(); });
    connectItem(c->addToolbarItem(QStringLiteral("TSGoToLogo"), tr("Logo")), [this] { gotoLogo(); });
    m_outputToolbarItem = c->addToolbarItem(QStringLiteral("TSOutput"), tr("Output"));
    // Qt flips the check mark at a click, and toggleOutputWindow then sets it from
    // m_isOutputActive. The button thus also follows an output that was opened by the menu or at
    // launch.
    m_outputToolbarItem->setCheckable(true);
    m_outputToolbarItem->setIcon(QIcon(QPixmap::fromImage(TSImageNamed(QStringLiteral("TBDisplayOff")))));
    connectItem(m_outputToolbarItem, [this] { toggleOutputWindow(); });
    QAction* liveVideo = c->addToolbarItem(QStringLiteral("TSLiveVideo"), tr("Live Video"));
    // Offered only while a video device is chosen.
    liveVideo->setEnabled(isLiveVideoToolbarItemEnabled());
    connect(&TSLiveVideoController::sharedController(), &TSLiveVideoController::selectionChanged, liveVideo,
            &QAction::setEnabled);
    // The Output menu's live-video item depends on the same choice of device, so it is checked
    // again along with the button.
    connect(&TSLiveVideoController::sharedController(), &TSLiveVideoController::selectionChanged, this,
            &TSAppDelegate::validateMenuItems);
    connectItem(liveVideo, [this] { toggleLiveVideo(); });
    connectItem(c->addToolbarItem(QStringLiteral("TSOverlay"), tr("Overlay")), [this] { openLiveData(); });
    connectItem(c->addToolbarItem(QStringLiteral("TSMediaBin"), tr("Media")), [this] { openMediaBin(); });
    connectItem(c->addToolbarItem(QStringLiteral("TSAudioBin"), tr("Audio")), [this] { openAudioBin(); });
    // The master volume, shown and set from its own view.
    c->setVolumeToolbarItemView(new TivVolumePopUp);
    c->addToolbarItem(QStringLiteral("TSVolume"), tr("Volume"));
    // The template menu: the template controller's, again after every rebuild.
    QAction* templates = c->addToolbarItem(QStringLiteral("TSTemplate"), tr("Templates"));
    auto& templateController = TSTemplateController::sharedTemplateController();
    templates->setMenu(templateController.contextualMenu());
    // Opens the menu at once on a click. A tool button's default would show it only after the
    // button is held down.
    if (auto* button = qobject_cast<QToolButton*>(c->toolBar()->widgetForAction(templates)))
        button->setPopupMode(QToolButton::InstantPopup);
    connect(&templateController, &TSTemplateController::menusChanged, templates,
            [templates] { templates->setMenu(TSTemplateController::sharedTemplateController().contextualMenu()); });
    // Shows the logo set at present, because the observation below reports later changes only.
    c->refreshLogoImage(generalSettings()->logoFilePath());
    // The observation is kept by the delegate and may outlast the window controller, so the
    // callback holds a pointer that reads as null once the controller is gone.
    QPointer<TivWindowController> window = c;
    m_logoObservation = generalSettings()->observe(QStringLiteral("logoFilePath"), TSKeyValueObservingOption::New,
                                                   [window](const TSKeyValueChange& change) {
                                                       if (window)
                                                           window->refreshLogoImage(change.newValue.toString());
                                                   });
}

namespace {
// The first rescan of a new hot folder reports on the shared progress sheet,
// which takes the calls on the main thread without making the caller wait.
class HotFolderProgress : public TSHotFolderProgressSink {
public:
    void beginSession() override { TSModalProgressController::sharedModalController()->beginSession(); }
    void setProgress(double progress) override { TSModalProgressController::sharedModalController()->setProgress(progress); }
    void setMessage(const QString& message) override { TSModalProgressController::sharedModalController()->setMessage(message); }
    bool cancel() const override { return TSModalProgressController::sharedModalController()->cancel(); }
    void endSession() override { TSModalProgressController::sharedModalController()->endSession(); }
};
} // namespace

// Returns a pane without a parent, which the splitter it is added to then takes over. A
// placeholder text, when given, fills the pane and is centred in it.
static QWidget* makePane(const QString& name, const QString& placeholder = QString())
{
    auto* pane = new TSCGBackground;
    pane->setObjectName(name);
    pane->setFillColor(QColor::fromRgbF(0.25f, 0.25f, 0.25f));
    if (!placeholder.isEmpty()) {
        auto* label = new QLabel(placeholder);
        label->setStyleSheet(QStringLiteral("color: #aaaaaa;"));
        label->setAlignment(Qt::AlignCenter);
        addFillConstraintsForSubview(pane, label);
    }
    return pane;
}

// Builds the main window as three columns: the preview above the cue sheet, the main content above
// the media bin, and the audio bin. The order of the addWidget calls sets the pane and divider
// numbers that restorePaneLayout, savePaneLayout and the bin commands use, so a change here must
// be followed there.
void TSAppDelegate::finalizeInterface()
{
    m_window = new TivWindow;
    m_window->setObjectName(QStringLiteral("TivScoreboardMainWindow"));
    m_window->setWindowTitle(QStringLiteral("Tivora Scoreboard"));
    m_window->setMinimumSize(900, 560);
    m_window->resize(1280, 800);
    m_windowController = new TivWindowController(m_window);
    // Dialogs shown from now on belong to the main window. Questions asked earlier in the start,
    // such as the licence, had no parent to use.
    m_dialogs->setParentWindow(m_window);
    TSWindowPlacement::setMainWindow(m_window);
    // The output on the main window's screen covers it, kept above other
    // windows or not: the main window's dialogs belong to the output then.
    // An output not kept above covers it until the operator brings the main
    // window in front (a click, Alt+Tab): its dialogs go in front with it.
    TSWindowPlacement::setCoveringWindowProvider([this]() -> QWindow* {
        TSRenderWindow* output = TSRendererHelper::instance()->mainOutputWindow();
        // An output on another screen covers nothing, and one that is hidden or switched off does
        // not either. In those cases the answer is null and the dialogs stay with the main window.
        const bool covers = m_isOutputActive && m_window && output && output->isVisible() && output->screen() == m_window->screen()
                            && (TSDisplaySettingsController::sharedController().displayAtTopMost() || !m_mainInFrontOfOutput);
        return covers ? output : nullptr;
    });
    // Which of the two the operator has in front, as the window manager
    // stacks them (the keyboard may go on to a dialog of either).
    TSWindowPlacement::setStackingChangedHandler([this] { followMainWindowInFrontOfOutput(); });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { followMainWindowInFrontOfOutput(); });
    TSWindowPlacement::keepOwnWindowsInFront();
    // The keyboard given to the main window under the output kept above it
    // (Alt+Tab, a window closed) goes on to the output, where Escape closes
    // it; a window of the program's in front of the output keeps it.
    TSWindowPlacement::setKeyboardCoverProvider([this] { return outputWindowCoveringMainWindow(); });
    TSModuleLayoutWindowController::setMainWindow(m_window);
    auto* content = new TSMainBackground;
    content->setObjectName(QStringLiteral("contentView"));
    m_window->setCentralWidget(content);

    m_mainSplitView = new TSSplitView(Qt::Horizontal);
    m_mainSplitView->setObjectName(QStringLiteral("mainSplitView"));
    m_mainSplitView->setHandleWidth(12);
    m_leftSideSplitView = new TSSplitView(Qt::Vertical);
    m_leftSideSplitView->setObjectName(QStringLiteral("leftSideSplitView"));
    m_mediaSplitView = new TSSplitView(Qt::Vertical);
    m_mediaSplitView->setObjectName(QStringLiteral("mediaSplitView"));
    m_mediaSplitView->setHandleWidth(10);

    m_previewContentSuperView = makePane(QStringLiteral("previewContentSuperView"));
    m_previewView = new RenderView;
    m_previewView->setObjectName(QStringLiteral("previewView"));
    {
        // The preview with the background video's transport bar under it.
        auto* previewColumn = new QWidget;
        previewColumn->setObjectName(QStringLiteral("previewColumn"));
        auto* column = new QVBoxLayout(previewColumn);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // The preview is a QWindow and needs a container to sit in a widget layout. The container
        // takes ownership of it, and the stretch of 1 gives it the height that the transport bar
        // leaves over.
        column->addWidget(QWidget::createWindowContainer(m_previewView), 1);
        if (m_videoController && m_videoController->view())
            column->addWidget(m_videoController->view());
        addFillConstraintsForSubview(m_previewContentSuperView, previewColumn);
    }
    m_previewContentSuperView->setMinimumHeight(120);
    m_libraryContentSuperView = makePane(QStringLiteral("libraryContentSuperView"));
    // Static because the sink is shared as a bare pointer, which must stay valid after this method
    // has returned.
    static HotFolderProgress hotFolderProgress;
    TSHotFolderProgressSink::setShared(&hotFolderProgress);
    m_cueSheet = new TSCueSheetController;
    // Functions instead of fixed values, so that the sheet, which is made once, asks for the
    // bundle and the sport in use when it needs them.
    m_cueSheet->setDataPathProviders([this] { return userDataPath(); }, [this] { return sportsName(); });
    m_cueSheet->setDefaultTransitionProvider([this] { return m_mediaBinController->defaultTransitionObject(); });
    m_cueSheet->setErrorPresenter([this](const TSError& error) { showErrorAlert(error); });
    addFillConstraintsForSubview(m_libraryContentSuperView, m_cueSheet);
    m_leftSideSplitView->addWidget(m_previewContentSuperView);
    m_leftSideSplitView->addWidget(m_libraryContentSuperView);
    m_leftSideSplitView->setMinimumWidth(240);

    m_mainContentSuperView = makePane(QStringLiteral("mainContentSuperView"));
    m_mainContentSuperView->setMinimumSize(400, 300);
    m_mediaBinSuperView = makePane(QStringLiteral("mediaBinSuperView"));
    // A bin without a view leaves its pane empty, and the pane still keeps its place in the
    // splitter. The audio bin is treated the same way.
    if (QWidget* bin = m_mediaBinController->playlistView())
        addFillConstraintsForSubview(m_mediaBinSuperView, bin);
    m_mediaSplitView->addWidget(m_mainContentSuperView);
    m_mediaSplitView->addWidget(m_mediaBinSuperView);
    // The main content takes a change of the window's height; the bin keeps
    // the height it was given (and saves it at quit as it was restored).
    m_mediaSplitView->setStretchFactor(0, 1);
    m_mediaSplitView->setStretchFactor(1, 0);

    m_rightSideSuperView = makePane(QStringLiteral("rightSideSuperView"));
    if (QWidget* audio = m_audioBinController->playlistView())
        addFillConstraintsForSubview(m_rightSideSuperView, audio);
    m_mainSplitView->addWidget(m_leftSideSplitView);
    m_mainSplitView->addWidget(m_mediaSplitView);
    m_mainSplitView->addWidget(m_rightSideSuperView);
    // The middle column takes a change of the window's width, while the side columns keep theirs.
    m_mainSplitView->setStretchFactor(1, 1);

    // Which panes collapse: the audio bin and the media bin.
    m_mainSplitView->setCanCollapseSubview([](int index) { return index == 2; });
    m_mediaSplitView->setCanCollapseSubview([](int index) { return index == 1; });
    m_leftSideSplitView->setCanCollapseSubview([](int) { return false; });

    addFillConstraintsForSubview(content, m_mainSplitView);
    // Colours chosen anywhere may carry an alpha.
    TSColorWell::sharedColorPanel()->setOption(QColorDialog::ShowAlphaChannel, true);
    buildMenus();
    buildToolbar();
    // The layout is worked out now, so that the stored divider position below is applied to a
    // window that has its sizes.
    m_window->layout()->activate();

    // A position that was never stored reads as 0, and the division then stays as the splitter
    // made it.
    const float p = defaults().floatForKey(QStringLiteral("TSMainSplitViewLeftPosition"));
    if (p > 0)
        m_mainSplitView->setPositionOfDividerAtIndex(int(p), 0);
}

void TSAppDelegate::registerForNotifications()
{
    auto& center = TSNotificationCenter::defaultCenter();
    // The tokens are collected in m_notificationTokens, which the destructor clears. The null
    // sender means that a post from whatever object is taken.
    auto add = [this, &center](const char* name, TSNotificationCallback callback) {
        m_notificationTokens.push_back(center.addObserverForName(QString::fromLatin1(name), nullptr, std::move(callback)));
    };
    add("DidAddLiveVideoToolbarItem", [this](const TSNotification&) {
        m_liveVideoToolbarItem = m_windowController ? m_windowController->toolbarItem(QStringLiteral("TSLiveVideo")) : nullptr;
    });
    add("TSNavKeyDownNotification", [this](const TSNotification& n) {
        // The notification carries the key event's address as its object, and a post without one
        // is passed over.
        if (const auto* event = static_cast<const TSKeyEvent*>(n.object))
            interpretKeyCommand(event->keyCode, event->wasCommandKeyDown());
    });
    add("TSClearAllNotification", [this](const TSNotification&) { clearAllTriggered(); });
    add("TSPresentationVideoTriggered", [this](const TSNotification&) { clearAllTriggered(); });
    // These two drop the live-video state and leave the screen colour alone. The two above go
    // through clearAllTriggered, which also sets the colour.
    add("TSTriggerBackgroundNotification", [this](const TSNotification&) { clearLiveVideo(); });
    add("TSClearBackgroundNotification", [this](const TSNotification&) { clearLiveVideo(); });
    add("TSEditSlidesDocument", [this](const TSNotification& n) { editDocumentNotification(n); });
    add("TSEditTemplate", [this](const TSNotification& n) { editTemplateNotification(n); });
    add("OpenModuleController", [this](const TSNotification&) { openModuleController(); });
    add("ShowModuleInMainUI", [this](const TSNotification& n) { openModuleFromNotification(n); });
    // Settings > Zones is on the sport screen: a module or the editor that
    // holds the main window gives way to it, or it would open unseen.
    add("TSShowZoneEditorInterface", [this](const TSNotification&) {
        if (m_sportViewController && m_mainViewType != ViewSport)
            showPresenter();
    });
    add("CloseModuleInMainUI", [this](const TSNotification& n) {
        // The players module going into its own window takes the Edit menu along.
        if (m_sportViewController && n.object == m_sportViewController->playerWindowController()
            && m_sportViewController->playerWindowController()->isWindowed())
            addEditMenu(m_sportViewController->playerWindowController()->window());
        // Also runs when the players module has moved into its own window: the main window must
        // then show the sport screen in its place.
        returnToSavedPreviousViewType();
    });

    // A change in the number of channels sets the delay again as well, since both keys lead to the
    // same method, which reads the delay anew.
    m_observations.push_back(defaults().observe(QStringLiteral("TSAudioChannelCount"),
                                                [this](const QVariant&, const QVariant&) { audioDelayDidChange(); }));
    m_observations.push_back(defaults().observe(QStringLiteral("TSAudioDelay"),
                                                [this](const QVariant&, const QVariant&) { audioDelayDidChange(); }));
}

void TSAppDelegate::continueStartupProcedure()
{
    if (!defaults().boolForKey(QStringLiteral("TSTivoraFirstLaunch"))) {
        applyFirstLaunchLayout();
        // Split views place their panes for real once shown: again then.
        m_firstLaunchLayoutPending = true;
        defaults().setBool(true, QStringLiteral("TSTivoraFirstLaunch"));
    }
    // The engine comes before the preview, because initPreview returns at once without a renderer.
    // Both come before prepareUIAtFirstLaunch, which may open a sport straight away.
    initRenderEngine();
    initPreview();
    prepareUIAtFirstLaunch();
    auto& display = TSDisplaySettingsController::sharedController();
    // The output opens by itself only if its screen is connected: index 1 needs two screens.
    // Otherwise it stays closed until the operator opens it.
    if ((display.enableOutPutScreen() || display.showOutputAtLaunch())
        && display.outputScreenIndex() < QGuiApplication::screens().size()) {
        // Raised for the length of this one toggle. giveOutputTheKeyboard reads it to know that
        // the main window may still be waiting for its own turn at the keyboard.
        m_openingOutputAtLaunch = true;
        toggleOutputWindow();
        m_openingOutputAtLaunch = false;
    }
    m_renderer->setSyphonOutput(display.syphonEnabled());
}

// The bins' panes as the operator left them at the last quit: a bin never
// opened stays closed.
void TSAppDelegate::restorePaneLayout()
{
    if (defaults().boolForKey(QStringLiteral("TSMediaBinOpen"))) {
        // The bin gets at least 200: with a furthest divider position of 700, a stored height of
        // 150 puts the divider at 500 and a stored 300 puts it at 400.
        const qint64 s = std::max<qint64>(200, defaults().integerForKey(QStringLiteral("TSLastMediaSplitViewXPosition")));
        m_mediaSplitView->setPositionOfDividerAtIndex(m_mediaSplitView->maxPossiblePositionOfDividerAtIndex(0) - int(s), 0);
    } else {
        // One beyond the furthest position asks for the closed pane. openMediaBin and
        // applyFirstLaunchLayout close the bin with the same step.
        m_mediaSplitView->setPositionOfDividerAtIndex(m_mediaSplitView->maxPossiblePositionOfDividerAtIndex(0) + 1, 0);
    }
    if (defaults().boolForKey(QStringLiteral("TSAudioBinOpen"))) {
        // The audio bin gets at least 260 of width, which is also what a value that was never
        // stored (0) leads to.
        const qint64 w = std::max<qint64>(260, defaults().integerForKey(QStringLiteral("TSLastAudionSplitViewXPosition")));
        m_mainSplitView->setPositionOfDividerAtIndex(m_mainSplitView->maxPossiblePositionOfDividerAtIndex(1) - int(w), 1);
    } else {
        m_mainSplitView->setPositionOfDividerAtIndex(m_mainSplitView->maxPossiblePositionOfDividerAtIndex(1), 1);
    }
}

void TSAppDelegate::savePaneLayout()
{
    // Nothing is stored while the window is hidden, for example when the program is quit from the
    // sport chooser. The layout saved before then stays in force.
    if (!m_mediaSplitView || !m_mainSplitView || !m_window || !m_window->isVisible())
        return;
    const bool mediaOpen = !m_mediaSplitView->isSubviewCollapsed(1);
    defaults().setBool(mediaOpen, QStringLiteral("TSMediaBinOpen"));
    // The size is written for an open bin only. A closed one would store the size of a collapsed
    // pane over the last useful one.
    if (mediaOpen)
        defaults().setInteger(m_mediaBinSuperView->height(), QStringLiteral("TSLastMediaSplitViewXPosition"));
    const bool audioOpen = !m_mainSplitView->isSubviewCollapsed(2);
    defaults().setBool(audioOpen, QStringLiteral("TSAudioBinOpen"));
    if (audioOpen)
        defaults().setInteger(m_rightSideSuperView->width(), QStringLiteral("TSLastAudionSplitViewXPosition"));
}

// Closes both bins and gives the left column its least width. The first launch calls it twice:
// before the window is shown, and again from prepareSportsForMode once it is.
void TSAppDelegate::applyFirstLaunchLayout()
{
    m_mainSplitView->setPositionOfDividerAtIndex(m_mainSplitView->maxPossiblePositionOfDividerAtIndex(1), 1);
    m_mediaSplitView->setPositionOfDividerAtIndex(m_mediaSplitView->maxPossiblePositionOfDividerAtIndex(0) + 1, 0);
    m_mainSplitView->setPositionOfDividerAtIndex(m_mainSplitView->minPossiblePositionOfDividerAtIndex(0), 0);
}

// Gathers the display, edge-blend and SDI settings into one value for the engine. With forCreation
// the screen colour comes from the settings and the corner table gets a start value, while an
// update keeps the colour that is on the output at present.
TSOutputConfiguration TSAppDelegate::outputConfiguration(bool forCreation)
{
    auto& display = TSDisplaySettingsController::sharedController();
    auto& sdi = TSHDSDIController::defaultController();
    TSOutputConfiguration c;
    c.outputSize = display.outputSize();
    c.screenColor = forCreation ? display.screenColor().value_or(QColor(Qt::black)) : TSRendererHelper::instance()->currentScreenColor();
    c.scaleToFit = display.scaleToFit();
    c.screenIndex = display.outputScreenIndex();
    const int screens = int(QGuiApplication::screens().size());
    // A screen may have been unplugged since it was chosen. A stored index of 2 with two screens
    // gives 1, the last one, and with no screen at all the result is 0.
    if (c.screenIndex >= screens)
        c.screenIndex = std::max(0, screens - 1);
    c.placement = display.screenPosition();
    c.edgeBlendSet = TSEdgeBlendSettingsController::sharedController().values();
    c.numHeads = 1;
    // The SDI fields keep their initial values when no device is selected or when the selected one
    // has no name.
    if (const auto device = sdi.selectedDevice(); device && !device->deviceName.isEmpty()) {
        c.sdiDevice = device->deviceName;
        c.sdiModeName = device->modeName;
        c.sdiModeIndex = int(device->modeIndex);
    }
    if (const auto settings = sdi.settings()) {
        c.keyFillType = int(settings->keyType());
        c.keyBlendValue = float(settings->alphaBlend());
        // With a key type of 1 or more the background is made transparent, unless the settings ask
        // for the background colour to be shown.
        if (settings->keyType() >= 1 && !settings->displayUsingBackgroundColor())
            c.screenColor = Qt::transparent;
    }
    if (forCreation) {
        const int w = c.outputSize.width(), h = c.outputSize.height();
        // The first entry starts as the plain rectangle, with x and y for each corner in the order
        // top left, top right, bottom left, bottom right. For 1920 by 1080 that is 0,0, 1920,0,
        // 0,1080, 1920,1080.
        const int corners[8] = {0, 0, w, 0, 0, h, w, h};
        std::copy(std::begin(corners), std::end(corners), c.cornerPinning.begin());
    }
    if (display.cornerPinningEnabled()) {
        c.cornerPinningEnable = true;
        const auto entries = display.cornerPinningSettings();
        // The table holds 32 entries; further ones are left out.
        for (int i = 0; i < entries.size() && i < 32; ++i) {
            const TSCornerPinnings& e = *entries[i];
            const qint64 values[8] = {e.topLeftX, e.topLeftY, e.topRightX, e.topRightY,
                                      e.bottomLeftX, e.bottomLeftY, e.bottomRightX, e.bottomRightY};
            // Entry i fills eight places from 8 * i on, so entry 2 takes 16 to 23. The settings
            // hold 64-bit numbers and the table 32-bit ones, so values beyond that range are set
            // to the nearest limit instead of wrapping round.
            for (int k = 0; k < 8; ++k)
                c.cornerPinning[size_t(8 * i + k)] = int32_t(std::clamp<qint64>(values[k], INT32_MIN, INT32_MAX));
        }
    }
    return c;
}

void TSAppDelegate::initRenderEngine()
{
    m_renderer = TSRendererHelper::instance();
    const TSError error = m_renderer->create(outputConfiguration(true));
    m_isOutputActive = false;
    // Settings changes reach the engine through these, also after a failed
    // creation: a later update may succeed.
    auto& center = TSNotificationCenter::defaultCenter();
    // Passed as the sender, so that the two SDI observers below answer to posts from this
    // controller alone.
    const void* sdi = &TSHDSDIController::defaultController();
    m_notificationTokens.push_back(center.addObserverForName(QStringLiteral("TSHDSDISettingsDidChangeContext"), sdi,
                                                             [this](const TSNotification&) { triggerUpdateOutput(); }));
    m_notificationTokens.push_back(center.addObserverForName(QStringLiteral("TSHDSDIAlphaBlendSettingsDidChangeContext"),
                                                             sdi, [this](const TSNotification&) { updateHDSDIDeviceBlendValue(); }));
    // Edge-blend changes rebuild the outputs too.
    m_notificationTokens.push_back(center.addObserverForName(TSEdgeBlendSettingsController::didChangeNotification,
                                                             &TSEdgeBlendSettingsController::sharedController(),
                                                             [this](const TSNotification&) { triggerUpdateOutput(); }));
    auto& display = TSDisplaySettingsController::sharedController();
    observeDisplaySettings(true);
    m_outputConnections.push_back(connect(&display, &TSDisplaySettingsController::syphonEnabledChanged, this,
                                          [](bool on) { TSRendererHelper::instance()->setSyphonOutput(on); }));
    // The alert comes last, so that the observers are in place however long the operator leaves it
    // open.
    if (!error.isNull())
        showErrorAlert(error);
}

// The old connection is cut first, so a repeated call with true does not connect twice. The stored
// connection also serves as the record of whether settings are followed, which the reset and the
// revert read before they switch it off.
void TSAppDelegate::observeDisplaySettings(bool observe)
{
    disconnect(m_displaySettingsConnection);
    m_displaySettingsConnection = QMetaObject::Connection();
    if (observe)
        m_displaySettingsConnection = connect(&TSDisplaySettingsController::sharedController(),
                                              &TSDisplaySettingsController::settingsChanged, this,
                                              &TSAppDelegate::triggerUpdateOutput);
}

void TSAppDelegate::initPreview()
{
    if (!m_renderer)
        return;
    m_renderer->setRenderView(m_previewView, 1);
    m_previewView->setPreviewDelegate(this);
    RenderView::setApplicationDelegate(this);
    initOutputPaceNotice();
}

namespace {
// One line that elides what does not fit; the whole text is its tool tip.
class TSPaceNoticeLine : public QLabel {
public:
    using QLabel::QLabel;
    // The minimum width of 0 lets the window become narrower than the text. Without it a long
    // notice would hold the main window open at its own width.
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()), fontMetrics().height()}; }

protected:
    // QLabel would cut a long text off at the edge. Here the end is replaced by an ellipsis that
    // fits, and initOutputPaceNotice puts the whole text in the tool tip.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const QRect room = contentsRect();
        painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
    }
};
} // namespace

void TSAppDelegate::initOutputPaceNotice()
{
    // The monitor also marks that the status line is set up, so a second call of initPreview does
    // not add another label.
    if (m_outputPaceMonitor || !m_window)
        return;
    // The main window's status line: one line kept at the window's foot, so
    // that nothing above it moves when the notice comes and goes.
    QStatusBar* status = m_window->statusBar();
    status->setObjectName(QStringLiteral("mainStatusLine"));
    status->setSizeGripEnabled(false);
    auto* notice = new TSPaceNoticeLine;
    notice->setObjectName(QStringLiteral("outputPaceNotice"));
    status->addWidget(notice, 1);
    status->setFixedHeight(status->sizeHint().height());
    status->show();
    TSRendererHelper* renderer = m_renderer;
    m_outputPaceMonitor = new TSOutputPaceMonitor([renderer] { return renderer->outputPace(); }, this);
    // The label is the context object: once the window has deleted it the connection is gone, and
    // no text is set on a deleted label.
    connect(m_outputPaceMonitor, &TSOutputPaceMonitor::noticeChanged, notice, [notice](const QString& text) {
        notice->setText(text);
        notice->setToolTip(text);
        notice->update();
    });
    m_outputPaceMonitor->start();
}

// May be called from another thread, since the work is passed to the main one. Starting the timer
// again puts it back to its full delay, so a burst of changes leads to one update,
// updateOutputDelayMs after the last of them.
void TSAppDelegate::triggerUpdateOutput()
{
    QPointer<TSAppDelegate> guard(this);
    dispatchMain([guard] {
        if (!guard)
            return;
        if (!guard->m_updateOutputTimer) {
            // Made on the main thread, where its signal is handled. updateOutput removes it again,
            // so the next change after an update makes a new one.
            guard->m_updateOutputTimer = new QTimer(guard);
            guard->m_updateOutputTimer->setSingleShot(true);
            guard->m_updateOutputTimer->setTimerType(Qt::PreciseTimer);
            connect(guard->m_updateOutputTimer, &QTimer::timeout, guard, &TSAppDelegate::updateOutput);
        }
        guard->m_updateOutputTimer->start(updateOutputDelayMs);
    });
}

void TSAppDelegate::updateOutput()
{
    if (m_updateOutputTimer) {
        // deleteLater instead of delete, because this method usually runs from the timer's own
        // signal and the timer must outlive that.
        m_updateOutputTimer->deleteLater();
        m_updateOutputTimer = nullptr;
    }
    if (!m_renderer)
        return;
    TSError error;
    // An engine whose creation failed is tried again at each change of the settings, this time
    // with the values for creation. An engine that exists is just updated.
    if (!m_renderer->hasEngine())
        error = m_renderer->create(outputConfiguration(true));
    else
        error = m_renderer->update(outputConfiguration(false));
    // Sent before the alert and also after a failure, so that listeners do not have to wait until
    // the operator has closed a message.
    emit outputUpdated();
    if (!error.isNull())
        showErrorAlert(error);
}

// Sends just the blend value to the engine. The other SDI settings go through triggerUpdateOutput
// and a full update of the configuration.
void TSAppDelegate::updateHDSDIDeviceBlendValue()
{
    if (m_renderer)
        if (const auto settings = TSHDSDIController::defaultController().settings())
            m_renderer->setKeyBlendValue(int(settings->alphaBlend()));
}

void TSAppDelegate::audioDelayDidChange()
{
    // A delay outside 0 to 1500 counts as none: both 1600 and -5 give 0, while 1500 is still used
    // as it is.
    double d = defaults().doubleForKey(QStringLiteral("TSAudioDelay"));
    if (d > 1500 || d < 0)
        d = 0;
    TSRendererHelper::instance()->setAudioDelay(d);
}

void TSAppDelegate::showErrorAlert(const TSError& error)
{
    m_dialogs->runAlert(error.localizedDescription(), error.localizedFailureReason());
}

// Notes the two file names and, for the first one, queues a single alert. Files that follow before
// it is shown join the list. During the start no alert is queued, because
// applicationWillFinishLaunching raises one at its end.
void TSAppDelegate::fileWasSetAside(const QString& path, const QString& aside)
{
    m_setAsideFiles.append({QFileInfo(path).fileName(), QFileInfo(aside).fileName()});
    // More than one entry means that the alert for this batch is already on its way, or that the
    // start will tell of it.
    if (m_setAsideFiles.size() > 1 || m_holdSetAsideAlert)
        return;
    // The files set aside at one moment (a sport opened) are told in one
    // alert, after the step that set them aside has gone on.
    QPointer<TSAppDelegate> self(this);
    dispatchMain([self] {
        if (self && !self->m_holdSetAsideAlert)
            self->tellFilesSetAside();
    });
}

void TSAppDelegate::tellFilesSetAside()
{
    // The list is emptied before the alert opens. A file set aside while the operator reads it
    // then starts a new list and gets an alert of its own.
    const QList<std::pair<QString, QString>> files = std::exchange(m_setAsideFiles, {});
    if (files.isEmpty())
        return;
    if (files.size() == 1) {
        m_dialogs->runAlert(L("TS_FILE_UNREADABLE", "“%1” could not be read.").arg(files.first().first),
                            L("TS_FILE_KEPT_AS", "It was set aside as “%1”; a new one takes its place.")
                                .arg(files.first().second));
        return;
    }
    QStringList lines;
    for (const auto& [name, kept] : files)
        lines << L("TS_FILE_KEPT_AS_NAMED", "“%1” was set aside as “%2”; a new one takes its place.").arg(name, kept);
    m_dialogs->runAlert(L("TS_FILES_UNREADABLE", "Some files could not be read."), lines.join(QLatin1Char('\n')));
}

// ---------------------------------------------------------------- bundles

std::shared_ptr<TSGeneralSettings> TSAppDelegate::generalSettings()
{
    return TSGeneralDataController::sharedController().generalSettings();
}

QString TSAppDelegate::userDataPath() const { return generalSettings()->userDataPath(); }

// The program's own bundle inside the support folder. It is empty when no support folder is set,
// and callers test for that before they make or use it.
QString TSAppDelegate::defaultUserDataPath()
{
    const QString support = TSUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("TivAppSupport"));
    if (support.isEmpty())
        return QString();
    return TSPaths::expandTildeInPath(support) + QStringLiteral("/Scoreboard.tivsb");
}

// The mutex guards the pointer and not the screen behind it. The focus therefore has to be taken
// away before a screen is released, as closeSport and the destructor do.
SportViewController* TSAppDelegate::viewControllerWithFocus()
{
    QMutexLocker lock(&m_focusMutex);
    return m_focusedScreen;
}

TSRawDataReceiver* TSAppDelegate::rawDataReceiverWithFocus()
{
    return viewControllerWithFocus();
}

void TSAppDelegate::setFocusedScreen(SportViewController* screen)
{
    QMutexLocker lock(&m_focusMutex);
    m_focusedScreen = screen;
}
void TSAppDelegate::setUserDataPath(const QString& path) { generalSettings()->setUserDataPath(path); }

// Reads a leading number and ignores what follows: " -12abc" gives -12, while "abc" and an empty
// text give 0. Numbers too large stop at the limits of int, so "99999999999" gives the largest
// one.
int TSAppDelegate::intValue(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    qint64 value = 0;
    // isDigit is also true for digits of other scripts, for which subtracting '0' would give
    // nonsense. The limit of 128 keeps the ASCII ones.
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
        value = value * 10 + (t[i++].unicode() - '0');
        // Tested after each digit, so the 64-bit value cannot overflow before the loop ends. The
        // smallest int comes out of here too: the digits of -2147483648 are one more than the
        // largest int, and the sign then picks the minimum.
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return int(negative ? -value : value);
}

// The name is the sport's localised name without spaces, so a sport shown as "Water Polo" has the
// file "WaterPoloOverlay.tiv6". The file looked for thus follows the language as well as the
// sport.
QString TSAppDelegate::overlayFileName(TSSportMode mode)
{
    return TSSportModeLocalizedName(mode).remove(QLatin1Char(' ')) + QStringLiteral("Overlay.tiv6");
}

// The order year, month, day makes the names sort by day, and the dashes can stand in a file name
// where slashes could not.
QString TSAppDelegate::proposedScoreboardName(const QDate& date)
{
    return QStringLiteral("%1 %2").arg(L("TS_SCOREBOARD", "Scoreboard"), date.toString(QStringLiteral("yyyy-MM-dd")));
}

QString TSAppDelegate::sportsName() const { return TSSportModeLocalizedName(m_sportMode); }

bool TSAppDelegate::isLegacyDataFolder(const QString& path) const
{
    // Both sides are expanded before they are compared, so a stored path matches whether or not it
    // was written with "~".
    const QString p = TSPaths::expandTildeInPath(path);
    return p == TSPaths::expandTildeInPath(QStringLiteral("~/Library/Application Support/Tessmoor/Tivora6"))
           || p == TSPaths::expandTildeInPath(QStringLiteral("~/Library/Application Support/Tessmoor/Tivora-Scoreboard"));
}

// Decides what the operator sees first. A profile without a bundle gets the default one, a bundle
// that has gone leads to a question, a stored sport opens at once, and everything else ends at the
// chooser. openScoreboard and applicationOpenFile run it again for a newly chosen bundle.
void TSAppDelegate::prepareUIAtFirstLaunch()
{
    m_didLaunchInterface = true;
    // A fresh profile works in the program's own bundle, made now; a bundle
    // that was in use and is gone later is never made again without a word.
    if (userDataPath().trimmed().isEmpty() && !defaultUserDataPath().isEmpty()) {
        const QString made = defaultUserDataPath();
        TSError error;
        // A default bundle that is already on disk is taken into use as it is. When it cannot be
        // made the path stays blank, and the chooser further down asks for a new scoreboard.
        if (QFileInfo::exists(made) || TSPaths::makeFolder(made, &error, 0755))
            setUserDataPath(made);
        else
            qCWarning(lcApp, "%s - %s", qPrintable(made), qPrintable(error.localizedDescription()));
    }
    // Read from the same place it is written: the path with "~" expanded.
    const QString bundle = TSPaths::expandTildeInPath(userDataPath());
    if (!bundle.isEmpty() && !QFileInfo::exists(bundle)) {
        // Nothing else to show when the panels are cancelled: the chooser,
        // whose sports ask again.
        if (!askForMissingBundle(bundle))
            showSportsSelector();
        // If the question changed the bundle, the command the operator chose has already brought
        // up its own screen, so there is nothing more to show here.
        return;
    }
    if (!bundle.isEmpty()) {
        const QString path = QDir(bundle).filePath(lastSportsModeFileName());
        QFile file(path);
        if (file.exists()) {
            const bool opened = file.open(QIODevice::ReadOnly);
            // The file holds one short number, so 64 bytes are plenty, and a large file put there
            // by mistake is not read whole.
            const QString text = opened ? QString::fromUtf8(file.read(64)) : QString();
            const int m = intValue(text);
            const auto mode = TSSportModeFromValue(m);
            // 0 is refused because it is also what intValue gives for a text without a number.
            // Numbers that name no sport leave mode empty and are refused too.
            if (!text.isEmpty() && m != 0 && mode) {
                // The handler runs at the end of prepareSportsForMode. It does not run when that
                // method has to ask about the bundle first, so no template is loaded without one.
                prepareSportsForMode(*mode, [this, mode = *mode] { m_sportsController->loadScoreboardTemplateFor(mode); });
                return;
            }
            // Not a sport: kept aside and named, not deleted without a word.
            file.close();
            TSAtomicFile::setAsideUnreadableFile(path, opened ? tr("It names no sport.") : file.errorString());
        }
    }
    showSportsSelector();
}

// Stores the sport as decimal text, the form that prepareUIAtFirstLaunch reads back through
// intValue. On failure it logs the reason and returns false.
bool TSAppDelegate::writeLastSportsMode(const QString& path, TSSportMode mode)
{
    // Atomically: a kill at any moment leaves the old number or the new one.
    QString message;
    if (!TSAtomicFile::writeData(path, QByteArray::number(qint64(mode)), &message)) {
        qCWarning(lcApp, "%s could not be written: %s", qPrintable(path), qPrintable(message));
        return false;
    }
    return true;
}

// Loads the bundle's data for one sport and then shows the main window. Without a bundle, with a
// folder of the old kind or with a bundle that is gone, it returns early after starting the
// fitting command, and the completion handler is not called.
void TSAppDelegate::prepareSportsForMode(TSSportMode mode, std::function<void()> completionHandler)
{
    setSportMode(mode);
    const QString p = TSPaths::expandTildeInPath(userDataPath());
    if (p.isEmpty()) {
        newScoreboard();
        return;
    }
    if (isLegacyDataFolder(p)) {
        m_dialogs->runAlert(QStringLiteral("Tivora-Scoreboard now uses a document bundle to store data. This will allow "
                                           "you to have multiple versions of a scoreboard. The data from your current "
                                           "version will now be duplicated. Select a location for the data."),
                            QString());
        duplicateScoreboard();
        return;
    }
    if (!QFileInfo::exists(p)) {
        askForMissingBundle(p);
        return;
    }
    // Recorded before the data is loaded, so the next start comes back to this sport. A failed
    // write is logged and does not stop the sport from opening.
    writeLastSportsMode(QDir(p).filePath(lastSportsModeFileName()), mode);
    if (m_sportSelectorWindow)
        m_sportSelectorWindow->hide();
    if (m_cueSheet)
        m_cueSheet->loadDataFile();
    // The provider must be in place before loadDataFile is called, so that the zones are read from
    // this delegate's bundle.
    TSZoneController::setUserDataPathProvider([this] { return userDataPath(); });
    TSZoneController::sharedController().loadDataFile();
    // The bins reopen their playlist files in the bundle: the media bin first.
    m_mediaBinController->updateData();
    m_audioBinController->updateData();
    createLiveDataController();
    if (m_cueSheet)
        m_cueSheet->reloadRows(); // the zone labels, now that the zones are read
    addFillConstraintsForSubview(m_window->centralWidget(), m_mainSplitView);
    // The title is the bundle's name without its ending: "Game.tivsb" shows as "Game".
    m_window->setWindowTitle(QFileInfo(userDataPath()).completeBaseName());
    // On a small screen the window and its title bar fit the screen.
    if (!m_window->isVisible())
        TSWindowPlacement::fitToScreen(m_window);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    if (m_firstLaunchLayoutPending) {
        m_firstLaunchLayoutPending = false;
        m_paneLayoutRestored = true;
        // Handles the waiting layout requests now, so that the dividers are set on panes that have
        // the sizes of the shown window.
        QApplication::sendPostedEvents();
        applyFirstLaunchLayout();
    } else if (!std::exchange(m_paneLayoutRestored, true)) {
        // Reached at the first showing only: exchange returns the old flag and sets it in the same
        // step. Sports opened later leave the panes as the operator has arranged them.
        QApplication::sendPostedEvents();
        restorePaneLayout();
    }
    if (completionHandler)
        completionHandler();
}

// Lets the operator find the bundle or make a new one. The result tells whether another bundle is
// in use afterwards, whatever button was pressed, so a file panel that was cancelled gives false
// and the caller can show something else.
bool TSAppDelegate::askForMissingBundle(const QString& path)
{
    const int answer = m_dialogs->runAlert(
        L("TS_CONFIGURATION_FILE", "The scoreboard bundle could not be found."),
        L("TS_BUNDLE_GONE_INFO", "%1 is not there: it was moved, renamed or deleted. Open the bundle where it is now, "
                                 "or make a new scoreboard.")
            .arg(path),
        {L("TS_OPEN_SCOREBOARD", "Open Scoreboard\u2026"), L("TS_NEW_SCOREBOARD", "New Scoreboard\u2026")});
    const QString before = userDataPath();
    if (answer == 0)
        openScoreboard();
    else if (answer == 1)
        newScoreboard();
    return userDataPath() != before;
}

// Makes the screen for the item's sport, puts it in the main pane and makes it known to the
// overlay, the network and the web remote. Without an item, or with the sport None, nothing
// changes.
void TSAppDelegate::openItem(const std::shared_ptr<SportsDocumentCue>& item)
{
    if (!item || item->sportMode() == TSSportMode::None)
        return;
    std::shared_ptr<SportViewController> screen;
    switch (item->sportMode()) {
    case TSSportMode::Baseball: screen = std::make_shared<BaseballSportViewController>(item); break;
    case TSSportMode::Lacrosse: screen = std::make_shared<LacrosseSportViewController>(item); break;
    case TSSportMode::Soccer: screen = std::make_shared<SoccerSportViewController>(item); break;
    case TSSportMode::Football: screen = std::make_shared<FootballSportViewController>(item); break;
    case TSSportMode::Basketball: screen = std::make_shared<BasketballSportViewController>(item); break;
    case TSSportMode::Hockey: screen = std::make_shared<HockeySportViewController>(item); break;
    case TSSportMode::Tennis: screen = std::make_shared<TennisSportViewController>(item); break;
    case TSSportMode::Volleyball: screen = std::make_shared<VolleyballSportViewController>(item); break;
    case TSSportMode::AustralianFootball: screen = std::make_shared<AFSportViewController>(item); break;
    case TSSportMode::WaterPolo: screen = std::make_shared<WaterPoloSportViewController>(item); break;
    case TSSportMode::CustomSport: screen = std::make_shared<CustomSportViewController>(item); break;
    case TSSportMode::None: break;
    }
    if (screen) {
        removeSubviewsFromMainContentView();
        addFillConstraintsForSubview(m_mainContentSuperView, screen->view());
        // Screen and overlay are told of each other here, because the overlay was made earlier by
        // createLiveDataController. If an overlay is made later, updateControllersWithDocument
        // ties the two together from the other side.
        screen->setOverlayController(m_overlayWindowController.get());
        if (m_overlayWindowController)
            m_overlayWindowController->setSportViewControllerWithController(screen.get());
        m_mainViewType = ViewSport;
    }
    m_sportViewController = screen;
    setFocusedScreen(screen.get());
    if (screen && m_networkController)
        m_networkController->setWorkspaceController(screen.get());
    if (TivNetworkController::hasSharedNetworkController())
        TivNetworkController::sharedNetworkController().setSportsName(
            screen ? std::optional<QString>(screen->sportsName()) : std::nullopt);
    if (screen) {
        // The member is held as a general module. The cast finds the social-media controller
        // behind it, and a module of another class has no data file to load here.
        if (auto* social = qobject_cast<TSSocialMediaController*>(m_socialMediaModule.data()))
            social->loadDataFile();
    }
    if (screen)
        emit sportOpened(screen->sportMode());
}

void TSAppDelegate::createLiveDataController()
{
    const QString d = QDir::cleanPath(TSPaths::expandTildeInPath(userDataPath()));
    const QString path = d + QLatin1Char('/') + overlayFileName(m_sportMode);
    // The overlay presentation of the sport: read, or made (and saved) when
    // missing; an unreadable file is kept aside, never overwritten.
    TSError error;
    auto document = TivDocumentController::sharedDocumentController().openOrCreateDocumentAtURL(
        path, TSPresentationDocumentType,
        [](TSDocument& made) {
            auto& created = static_cast<TSPresentationDocument&>(made);
            created.setDocType(16);
            // A newly made overlay starts with one slide, so that there is something to show and
            // edit. A document read from disk does not pass through this block.
            auto slide = std::make_shared<TSDisplaySlide>();
            slide->setLabel(L("TS_DEFAULT", "Default"));
            created.addScoreboardSlide(slide);
            created.setWidth(OutputWidth());
            created.setHeight(OutputHeight());
            // Called after the width and height are set, so that the slide is fitted to the size
            // of the output.
            created.updateForNewDocumentSize();
        },
        &error, true);
    // Without a document there is no overlay to make. The operator is told why, and the sport
    // itself still opens.
    if (!document) {
        showErrorAlert(error);
        return;
    }
    // Not saved yet (a full disk): said under the panels with the other
    // files that could not be saved, and saved with the next autosave.
    if (!error.isNull())
        qCWarning(lcApp, "%s not saved yet: %s", qPrintable(path), qPrintable(error.localizedDescription()));
    // The static cast holds because the document was asked for by the presentation type, the same
    // assumption the block that fills a new one makes.
    updateControllersWithDocument(std::static_pointer_cast<TSPresentationDocument>(document));
}

void TSAppDelegate::updateControllersWithDocument(const std::shared_ptr<TSPresentationDocument>& document)
{
    auto layout = std::make_shared<TSModuleLayoutController>(3);
    layout->setDocument(document);
    // The hot-key listener was given a bare pointer to the overlay's controller. It goes first,
    // since the assignment below deletes the old controller.
    m_overlayHotKeys.reset();
    m_overlayWindowController = std::make_unique<OverlayWindowController>(layout);
    m_overlayHotKeys = std::make_unique<TSSlideHotKeyListener>(QStringLiteral("TSOverlaySlides"), m_overlayWindowController.get());
    // No sport is open yet when this runs from prepareSportsForMode, so null is passed. openItem
    // sets the real screen afterwards.
    m_overlayWindowController->setSportViewControllerWithController(m_sportViewController.get());
    if (m_sportViewController)
        m_sportViewController->setOverlayController(m_overlayWindowController.get());
    // The overlay's slides are the props the cue sheet's prop cues show.
    if (m_cueSheet) {
        m_cueSheet->setLiveDataController(m_overlayWindowController.get());
        m_cueSheet->setPropsController(m_overlayWindowController.get());
    }
}

TSCueSheetController* TSAppDelegate::cueSheetController() const { return m_cueSheet; }

void TSAppDelegate::newDocument()
{
    // New documents need a template slide to start from. buildMenus sets the provider, so the
    // command does nothing before the menus are there.
    if (!TivDocumentController::userDefaultTemplateSlideProvider())
        return;
    auto* sheet = new TSTivNewFileViewController(m_window);
    sheet->setObjectName(QStringLiteral("TSNewFile"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->resetUI();
    // The fields can still be read here, although the sheet is deleted when it closes: Qt
    // schedules that deletion for the event loop and does not carry it out at once.
    connect(sheet, &QDialog::finished, this, [this, sheet](int result) {
        if (result != QDialog::Accepted)
            return;
        TSError error;
        TivDocumentController::NewDocumentOptions options;
        options.name = sheet->name();
        options.width = sheet->width().toInt();
        options.height = sheet->height().toInt();
        options.category = sheet->category();
        // New documents go to the selected library's folder (the default library's when none is selected).
        QString folder = generalSettings() ? generalSettings()->selectedLibraryPath() : QString();
        if (folder.isEmpty())
            folder = TSLibrary().path();
        options.folder = QDir::cleanPath(TSPaths::expandTildeInPath(folder));
        const std::shared_ptr<TSPresentationDocument> document =
            TivDocumentController::sharedDocumentController().newDocumentWithOptions(options, &error);
        if (!document) {
            // A null document whose error has the code 0 is passed over without an alert. There is
            // no message to show in that case.
            if (error.code() != 0)
                showErrorAlert(error);
            return;
        }
        // The new document gets a row in the cue sheet, from which it opens
        // again later, and opens in the slide editor at once, from its file in
        // the library's folder.
        auto cue = TSDocumentCue::initWithFilePath(document->fileURL());
        if (!cue)
            return;
        // The cue gets the document that is already open, so the row in the sheet and the editor
        // work on the same object.
        cue->setDocument(document);
        if (m_cueSheet)
            m_cueSheet->insertCueAfterSelection(cue);
        // The present type is stored before it is replaced. The new type has to be set before
        // editObject, which hands m_mainViewType on to the editor.
        setPreviousViewType(m_mainViewType);
        setMainViewType(1);
        editObject(cue);
    });
    sheet->open();
}

// Closes the open sport and shows the chooser in a window of its own. Without a bundle it runs
// newScoreboard instead, which comes back here once the bundle has been made.
void TSAppDelegate::showSportsSelector()
{
    closeSport();
    const QString bundle = TSPaths::expandTildeInPath(userDataPath());
    // The stored sport is forgotten along with the closing. The next start then shows the chooser,
    // unless a sport is chosen before the program ends.
    if (!bundle.isEmpty())
        QFile::remove(QDir(bundle).filePath(lastSportsModeFileName()));
    if (userDataPath().isEmpty()) {
        newScoreboard();
        return;
    }
    // The window is made once and hidden between uses. The chooser's view inside it belongs to the
    // sports controller, which is why the destructor takes it out first.
    if (!m_sportSelectorWindow) {
        m_sportSelectorWindow = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                                                         | Qt::CustomizeWindowHint);
        // The main window's menu is hidden meanwhile: quitting from here asks
        // the same question.
        m_sportSelectorWindow->installEventFilter(this);
        if (QAction* quit = m_actions.value(QStringLiteral("quitApplication")))
            m_sportSelectorWindow->addAction(quit);
        m_sportSelectorWindow->setObjectName(QStringLiteral("sportSelectorWindow"));
        m_sportSelectorWindow->setWindowTitle(tr("Tivora Scoreboard"));
        // The chooser is dark whatever the desktop's theme.
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(40, 40, 40));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Button, QColor(70, 70, 70));
        dark.setColor(QPalette::ButtonText, Qt::white);
        m_sportSelectorWindow->setPalette(dark);
        m_sportSelectorWindow->setAutoFillBackground(true);
        QWidget* chooser = m_sportsController->view();
        m_sportSelectorWindow->resize(chooser->size());
        addFillConstraintsForSubview(m_sportSelectorWindow, chooser);
    }
    // The window's middle is put on the middle of the screen's free area: with the centre at 960,
    // 540 a window of 800 by 600 goes to 560, 240.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_sportSelectorWindow->move(screen->availableGeometry().center()
                                    - QPoint(m_sportSelectorWindow->width() / 2, m_sportSelectorWindow->height() / 2));
    m_sportSelectorWindow->show();
    m_sportSelectorWindow->raise();
    m_sportSelectorWindow->activateWindow();
    setMainViewType(ViewSportChooser);
}

// Releases the sport and the overlay and hides the main window. The commands that change the sport
// or the bundle run it, and it also works when no sport is open, since each part is tested first.
void TSAppDelegate::closeSport()
{
    // Taking the focus away first lets a field that commits its text on losing the focus still
    // hand it to the sport that is about to close.
    if (m_window && m_window->focusWidget())
        m_window->focusWidget()->clearFocus();
    if (m_sportViewController) {
        m_sportViewController->exitSport();
        if (QWidget* v = m_sportViewController->view()) {
            v->hide();
            v->setParent(nullptr);
        }
        m_sportViewController->setRepresentedObject(nullptr);
        // The focus, the network controller and the web remote give up the screen before it is
        // released below, so none of them is left with a pointer to it.
        setFocusedScreen(nullptr);
        if (m_networkController)
            m_networkController->setWorkspaceController(nullptr);
        if (TivNetworkController::hasSharedNetworkController())
            TivNetworkController::sharedNetworkController().setSportsName(std::nullopt);
        m_sportViewController.reset();
    }
    if (m_window)
        m_window->hide();
    if (m_overlayWindowController) {
        m_overlayWindowController->closeWindow();
        // The overlay's link to the sport is cut before the controller goes, since the sport
        // screen has been released above.
        m_overlayWindowController->setSportViewControllerWithController(nullptr);
        m_overlayWindowController.reset();
    }
    removeSubviewsFromMainContentView();
    // The sport's last saves are on disk before another bundle is taken.
    TSBackgroundFileWriter::shared().flush();
}

QString TSAppDelegate::lastScoreboardDirectory() const { return defaults().stringForKey(kLastScoreboardDirectory); }

void TSAppDelegate::rememberScoreboardDirectory(const QString& folder) { defaults().setObject(folder, kLastScoreboardDirectory); }

// Asks for a place, makes the bundle there and goes on to the chooser. A cancelled panel leaves
// things as they are, the open sport included.
void TSAppDelegate::newScoreboard()
{
    const QString path = m_dialogs->runSavePanel(L("TS_NEW_CONFIG", "Create a new scoreboard"), L("TS_CREATE", "Create"),
                                                 lastScoreboardDirectory(), proposedScoreboardName(QDate::currentDate()));
    if (path.isEmpty())
        return;
    rememberScoreboardDirectory(QFileInfo(path).absolutePath());
    TSError error;
    // A path that exists is refused and not taken over, so another bundle cannot be emptied or
    // mixed up by this command. That case and a failed creation are logged, and the bundle in use
    // stays.
    if (QFileInfo::exists(path) || !TSPaths::makeFolder(path, &error, 0755)) {
        qCWarning(lcApp, "%s - %s", qPrintable(path), qPrintable(error.isNull() ? QStringLiteral("exists") : error.localizedDescription()));
        return;
    }
    // The sport closes while its own bundle is still in use. After the path has changed, its last
    // saves would go into the new bundle.
    closeSport();
    setUserDataPath(path);
    showSportsSelector();
}

void TSAppDelegate::duplicateScoreboard()
{
    const QString src = TSPaths::expandTildeInPath(userDataPath());
    if (src.isEmpty())
        return;
    const QString dest = m_dialogs->runSavePanel(L("TS_DUPLICATE_CONFIG", "Duplicate the scoreboard"),
                                                 L("TS_DUPLICATE", "Duplicate"), lastScoreboardDirectory(),
                                                 QStringLiteral("%1 copy").arg(QFileInfo(src).completeBaseName()));
    if (dest.isEmpty())
        return;
    rememberScoreboardDirectory(QFileInfo(dest).absolutePath());
    // A folder copy into a new place; an existing destination is an error.
    // Files set aside as unreadable (".unreadable", ".unreadable.2", ...)
    // stay with the bundle they were found in.
    static const QRegularExpression setAside(QStringLiteral("\\.unreadable(\\.[0-9]+)?$"));
    // Copies a folder tree and gives false with the reason in error. A source that is not a folder
    // also gives false, but leaves the text empty.
    auto copyTree = [](const QString& from, const QString& to, QString* error) {
        if (QFileInfo::exists(to)) {
            *error = QObject::tr("%1 already exists.").arg(to);
            return false;
        }
        // Held in a std::function because a lambda has no name by which it could call itself for
        // the folders inside.
        std::function<bool(const QString&, const QString&)> copy = [&](const QString& a, const QString& b) -> bool {
            if (!QDir().mkpath(b)) {
                *error = QObject::tr("%1 could not be created.").arg(b);
                return false;
            }
            const QDir dir(a);
            for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)) {
                const QString target = QDir(b).filePath(entry.fileName());
                // Symbolic links are left out, so the copy cannot lead outside the bundle or run
                // in a circle. The name test applies to files only, and a folder with such an
                // ending is copied.
                if (entry.isSymLink() || (!entry.isDir() && setAside.match(entry.fileName()).hasMatch()))
                    continue;
                if (entry.isDir() ? !copy(entry.filePath(), target) : !QFile::copy(entry.filePath(), target)) {
                    // A failure deep inside has already filled in its reason on the way up. Only
                    // when there is none yet is this entry named, so the operator reads the
                    // innermost cause.
                    if (error->isEmpty())
                        *error = QObject::tr("%1 could not be copied.").arg(entry.filePath());
                    return false;
                }
            }
            return true;
        };
        return QFileInfo(from).isDir() && copy(from, to);
    };
    QString error;
    // The copy holds the game as saved a moment ago.
    TSBackgroundFileWriter::shared().flush();
    if (!copyTree(src, dest, &error)) {
        m_dialogs->runAlert(L("TS_DUPLICATE_FAILED", "The scoreboard could not be duplicated."), error);
        return;
    }
    closeSport();
    setUserDataPath(dest);
    showSportsSelector();
}

void TSAppDelegate::openScoreboard()
{
    const QString path = m_dialogs->runOpenPanel(lastScoreboardDirectory());
    if (path.isEmpty())
        return;
    // Closed before the path changes, for the same reason as in newScoreboard: the old sport's
    // saves belong in the old bundle.
    closeSport();
    rememberScoreboardDirectory(QFileInfo(path).absolutePath());
    setUserDataPath(path);
    // Goes through the same choice as at the start: the new bundle's last sport opens if one is
    // recorded there, and otherwise the chooser appears.
    prepareUIAtFirstLaunch();
}

// Takes bundles by their ending, and the comparison is exact: "Game.tivsb" is opened and
// "Game.TIVSB" is not. While the program is still starting, the path is just stored and the start
// opens it.
bool TSAppDelegate::applicationOpenFile(const QString& path)
{
    if (QFileInfo(path).suffix() != QLatin1String("tivsb"))
        return false;
    setUserDataPath(QFileInfo(path).absoluteFilePath());
    if (m_didLaunchInterface) {
        closeSport();
        prepareUIAtFirstLaunch();
    }
    return true;
}

void TSAppDelegate::newGame()
{
    if (m_sportViewController)
        m_sportViewController->newGame();
}

// ---------------------------------------------------------------- web remote

namespace {

// The web remote reaches the open sport and the messages through the delegate.
class TSWebRemoteBridge : public TivWebRemoteDelegate {
public:
    // The bridge stays registered with the shared network controller until the delegate takes it
    // off. It holds the delegate by a QPointer, so without a delegate its answers are empty.
    explicit TSWebRemoteBridge(TSAppDelegate* delegate) : m_delegate(delegate) {}
    QVariantMap sportsScores() override { return m_delegate ? m_delegate->sportsScores() : QVariantMap(); }
    QString sportsControllerAction(const QString& action, const std::optional<QString>& argument, bool authenticated) override
    {
        return m_delegate ? m_delegate->sportsControllerAction(action, argument.value_or(QString()), authenticated) : QString();
    }
    // No value means that there is no such message on the network, which the web remote can tell
    // apart from a message whose preview is empty.
    std::optional<QString> messagePreview(const QString& uuid, const QVariantList& components) override
    {
        if (!m_delegate || !m_delegate->hasNetworkMessageWithUUID(uuid))
            return std::nullopt;
        return m_delegate->messagePreviewForMessageWithUUID(uuid, components);
    }
    // True says that the request was passed on, not that the message is on the output. The
    // operator gets a notification first and decides there.
    bool requestToShowMessage(const QString& uuid, const QVariantList& components) override
    {
        if (!m_delegate || !m_delegate->hasNetworkMessageWithUUID(uuid))
            return false;
        m_delegate->requestToShowMessageWithUUID(uuid, components);
        return true;
    }
    QVariantList networkMessages() override { return m_delegate ? m_delegate->networkMessagesForPage() : QVariantList(); }

private:
    QPointer<TSAppDelegate> m_delegate;
};

} // namespace

void TSAppDelegate::startWebRemote()
{
    auto& remote = TivNetworkController::sharedNetworkController();
    // The controller wrote the default when it was made; settings reset since then get it again.
    if (!defaults().objectForKey(QStringLiteral("HTTPServerEnabled")).isValid())
        defaults().setBool(true, QStringLiteral("HTTPServerEnabled"));
    QPointer<TSAppDelegate> self(this);
    remote.setAlertRunner([self](const QString& message, const QString& informativeText) {
        if (self && self->m_dialogs)
            self->m_dialogs->runAlert(message, informativeText, {TSLocalizedString(QStringLiteral("TS_OK"), QString(), QStringLiteral("OK"))});
    });
    if (!m_webRemoteBridge)
        m_webRemoteBridge = std::make_unique<TSWebRemoteBridge>(this);
    // The controller is lent the bridge and does not own it, so the destructor has to take it off
    // again before the bridge goes.
    remote.setDelegate(m_webRemoteBridge.get());
    setServingURLProvider([] { return TivNetworkController::sharedNetworkController().servingURL(); });
    SportViewController::setWebRemoteOpener([this] { TivNetworkController::sharedNetworkController().openWebRemote(m_window); });
    // The custom sport's "Generate Template" takes the generator's elements.
    SettingsViewController::setTemplateElementGenerator(
        [](const QVariantMap& scores) { return CodeGenerator::templateElementsFor(scores); });
}

// The sport may only be read on the main thread, and this may be called from another one. The call
// waits until the block has run, so the reference to the local variable stays valid. With no sport
// open the map is empty.
QVariantMap TSAppDelegate::sportsScores()
{
    QVariantMap scores;
    TSMainThread::runOnMainSync([&] {
        if (m_sportViewController)
            scores = m_sportViewController->scores();
    });
    return scores;
}

QString TSAppDelegate::sportsControllerAction(const QString& action, const QString& argument, bool authenticated)
{
    QString result;
    TSMainThread::runOnMainSync([&] {
        // The scope object marks the action as authenticated or not for as long as this block
        // runs. It must be made before remoteAction is called and ends with the block.
        const SportViewController::AuthenticatedRemoteScope scope(authenticated);
        if (m_sportViewController)
            result = m_sportViewController->remoteAction(action, argument);
    });
    return result;
}

// ---------------------------------------------------------------- commands

void TSAppDelegate::clearAll()
{
    if (m_sportViewController)
        m_sportViewController->clearAll();
    // The audio bin belongs to the program and not to the sport, so it is cleared even when no
    // sport is open.
    clearAudio();
}
void TSAppDelegate::clearSlide() { if (m_sportViewController) m_sportViewController->clearScoreboard(); }
void TSAppDelegate::clearProps() { if (m_sportViewController) m_sportViewController->clearProps(); }
void TSAppDelegate::clearBackground() { if (m_sportViewController) m_sportViewController->clearBackground(); }
void TSAppDelegate::clearAudio()
{
    if (m_audioBinController)
        m_audioBinController->clearAudio(this);
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSClearAudioNotification"), this);
}
void TSAppDelegate::clearLiveVideo() { setLiveVideoActive(false); }
void TSAppDelegate::clearAds() { if (m_sportViewController) m_sportViewController->clearAds(); }
void TSAppDelegate::showScoreboard()
{
    // A scoreboard that is already live is not shown a second time.
    if (m_sportViewController && !m_sportViewController->isScoreboardLive())
        m_sportViewController->showScoreboard();
}
void TSAppDelegate::showAds() { if (m_sportViewController) m_sportViewController->triggerAdvertisements(); }
void TSAppDelegate::openPlayers() { if (m_sportViewController) m_sportViewController->openPlayers(); }
void TSAppDelegate::openSettingsEditor() { if (m_sportViewController) m_sportViewController->openSettingsEditor(); }

void TSAppDelegate::gotoLogo()
{
    const auto settings = generalSettings();
    // The operator's logo is used when it is a media cue. In other cases, and when none is set,
    // the picture shipped with the program takes its place, and without that the output stays as
    // it is.
    auto cue = std::dynamic_pointer_cast<TSMediaCue>(settings->logoCue());
    if (!cue) {
        const QString path = TSBundle::mainBundle().pathForResource(QStringLiteral("tempLogo"), QStringLiteral("jpg"));
        if (path.isEmpty())
            return;
        cue = TSMediaCue::initWithFilePath(TSPaths::expandTildeInPath(path));
        if (!cue)
            return;
    }
    cue->setBehavior(2);
    if (auto image = std::dynamic_pointer_cast<TSImageElement>(cue->element()))
        image->setScaleBehavior(settings->preserveLogoAspectRatio() ? 0 : 3);
    // No transition is passed when there is no media bin to take the default one from.
    const auto transition = m_mediaBinController ? m_mediaBinController->defaultTransitionObject() : nullptr;
    // The output is cleared before the logo is triggered. In the other order the clearing would
    // follow the logo and could take it off again.
    clearAll();
    TSRendererHelper::instance()->triggerBackground(0, cue, transition, std::nullopt);
    TSRendererHelper::instance()->setForegroundIsCurrent(true);
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSClearToLogoNotification"));
}

// Runs after a clear or a video was announced by a notification. It marks live video as off and
// sets the screen colour: transparent when the SDI settings ignore background colours, otherwise
// the chosen colour, or black when none is chosen.
void TSAppDelegate::clearAllTriggered()
{
    setLiveVideoActive(false);
    TSRendererHelper::instance()->setScreenColor(TSHDSDIController::defaultController().ignoreBackgroundColors()
                                                    ? QColor(Qt::transparent)
                                                    : OutputScreenColor().value_or(QColor(Qt::black)));
}

void TSAppDelegate::playBackground() { TSRendererHelper::instance()->playBackground(); }
void TSAppDelegate::pauseBackground() { TSRendererHelper::instance()->pauseBackground(); }
void TSAppDelegate::fastForwardBackground() { TSRendererHelper::instance()->ffwdBackground(); }
void TSAppDelegate::rewindBackground() { TSRendererHelper::instance()->rewindBackground(); }
void TSAppDelegate::gotoEndBackground() { TSRendererHelper::instance()->gotoEndBackground(); }
void TSAppDelegate::gotoBeginningBackground() { TSRendererHelper::instance()->gotoStartBackground(); }
void TSAppDelegate::goToNextBackground()
{
    if (m_mediaBinController)
        m_mediaBinController->triggerNext();
}

void TSAppDelegate::goToPreviousBackground()
{
    if (m_mediaBinController)
        m_mediaBinController->triggerPrevious();
}

// Empties the main pane for the next view. The views are hidden and lose their parent but are not
// deleted, because their controllers own them and put them back later. What was shown is told that
// it is closed, so that its next toggle opens it.
void TSAppDelegate::removeSubviewsFromMainContentView()
{
    if (!m_mainContentSuperView)
        return;
    // The list is taken before anything is removed, since the tests further down ask what was
    // shown when the method was called.
    QList<QWidget*> children = m_mainContentSuperView->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Another view taking the editor's place (a toolbar button, a module)
    // leaves the editor as Window > Editor does: the document is saved and
    // the current document and its undo go back to what is in front.
    if (m_editorController && children.contains(m_editorController->backgroundView()) && m_editorController->editedDocument()) {
        // The editor finishes first, while it still has its document. endEditing then takes the
        // document away from it.
        m_editorController->finishEditing();
        endEditing();
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto* layout = m_mainContentSuperView->layout())
            layout->removeWidget(*it);
        (*it)->hide();
        (*it)->setParent(nullptr);
    }
    // The overlay shown in the main window is closed once its view gives way
    // (to the editor or the sport screen): its next toggle opens it again.
    if (m_overlayWindowController && children.contains(m_overlayWindowController->view()))
        m_overlayWindowController->setIsOpen(false);
    if (PlayerWindowController* players = m_sportViewController ? m_sportViewController->playerWindowController() : nullptr;
        players && !players->isWindowed() && children.contains(players->view()))
        players->setIsOpen(false);
    // Some items depend on what the pane shows, such as Window ▸ Editor, so they are checked again
    // after the change.
    validateMenuItems();
}

// Shows the open sport's screen in the main pane. With no sport open the pane stays empty and the
// recorded view type is left as it was.
void TSAppDelegate::showPresenter()
{
    removeSubviewsFromMainContentView();
    if (m_sportViewController) {
        addFillConstraintsForSubview(m_mainContentSuperView, m_sportViewController->view());
        setMainViewType(ViewSport);
    }
}

// A module shown in a sheet or in its own window opens there. Otherwise it goes into the main
// pane, and the same command given again, while its view type is the current one, brings the sport
// screen back.
void TSAppDelegate::showModule(TSModuleViewController* module)
{
    if (!module)
        return;
    const int t = module->mainViewType();
    if (module->shouldShowInSheet() || module->isWindowed()) {
        module->showModule();
    } else if (t == m_mainViewType) {
        showPresenter();
        return;
    } else {
        showModuleInMainWindow(module);
    }
    module->setupFirstResponder();
}

void TSAppDelegate::showModuleInMainWindow(TSModuleViewController* module)
{
    // Tested before the pane is emptied, so a module without a view does not take away what is
    // shown.
    QWidget* v = module ? module->view() : nullptr;
    if (!v)
        return;
    removeSubviewsFromMainContentView();
    addFillConstraintsForSubview(m_mainContentSuperView, v);
    module->updateView();
    // The type shown so far is recorded before it is overwritten by the module's own.
    setPreviousViewType(m_mainViewType);
    setMainViewType(module->mainViewType());
    module->setIsOpen(true);
}

void TSAppDelegate::openModuleFromNotification(const TSNotification& n)
{
    // The object is a bare address. It is only compared with the modules this delegate holds, and
    // a sender it does not know is ignored. For the overlay the comparison uses its base class,
    // since the address of a base part can differ from that of the whole object.
    if (!n.object)
        return;
    // The open sport's players module.
    if (m_sportViewController && n.object == m_sportViewController->playerWindowController()) {
        PlayerWindowController* players = m_sportViewController->playerWindowController();
        QWidget* v = players->view();
        if (!v)
            return;
        removeSubviewsFromMainContentView();
        addFillConstraintsForSubview(m_mainContentSuperView, v);
        // A view taken out of the pane earlier was hidden explicitly, and being given a parent
        // again does not show it, hence this call.
        v->show();
        players->updateView();
        setPreviousViewType(m_mainViewType);
        setMainViewType(PlayerWindowController::mainViewType());
        players->setIsOpen(true);
        return;
    }
    // The overlay window, shown inside the main window.
    if (m_overlayWindowController
        && n.object == static_cast<TSModuleLayoutWindowController*>(m_overlayWindowController.get())) {
        QWidget* v = m_overlayWindowController->view();
        if (!v)
            return;
        removeSubviewsFromMainContentView();
        addFillConstraintsForSubview(m_mainContentSuperView, v);
        v->show();
        m_overlayWindowController->updateView();
        setPreviousViewType(m_mainViewType);
        setMainViewType(TSModuleLayoutWindowController::mainViewType());
        m_overlayWindowController->setIsOpen(true);
        return;
    }
    // A module view controller: only one this program knows.
    for (TSModuleViewController* module : {m_announcementsController.data(), m_clockModule.data(), m_socialMediaModule.data()}) {
        if (module && n.object == module) {
            showModuleInMainWindow(module);
            return;
        }
    }
}

// Goes to the sport screen whatever type was stored, and then clears the stored one so that it is
// not used later.
void TSAppDelegate::returnToSavedPreviousViewType()
{
    showPresenter();
    setPreviousViewType(ViewNone);
}

QWidget* TSAppDelegate::moduleAttachmentArea() const { return m_window ? m_window->centralWidget() : nullptr; }

// Takes the document away from the editor and lets go of the edited object. It does not change the
// view type, which toggleEditor reads afterwards to find the way back.
void TSAppDelegate::endEditing()
{
    // Template menus are built again because the template just edited may look or be named
    // differently now.
    if (m_mainViewType == ViewTemplate)
        TSTemplateController::sharedTemplateController().generateAllMenus();
    if (m_editorController)
        m_editorController->editObject(nullptr);
    m_editedObject.reset();
    if (m_mainViewType == 6)
        TSNotificationCenter::defaultCenter().post(QStringLiteral("ReloadTemplate"));
}

// Leaves the editor for the place it was opened from, which m_mainViewType still tells: 6 is the
// social-media module, 2 and 16 the overlay, 15 the players. Other types go to the sport screen,
// except 7, for which nothing is done.
void TSAppDelegate::toggleEditor()
{
    if (m_mainViewType == 7)
        return;
    endEditing();
    if (m_mainViewType == 6) {
        // The editor took the module's place under the module's type: show
        // the module again rather than toggling it off.
        TSModuleViewController* module = m_socialMediaModule.data();
        if (module && !module->shouldShowInSheet() && !module->isWindowed()) {
            // Showing the module records the current type as the previous one, and that is the
            // type the editor ran under. The earlier value is kept here and put back.
            const int previous = previousViewType();
            showModuleInMainWindow(module);
            setPreviousViewType(previous);
            module->setupFirstResponder();
        } else {
            openSocialMedia();
        }
        return;
    }
    QWidget* editorView = m_editorController ? m_editorController->backgroundView() : nullptr;
    // Noted before the overlay or the players are opened, because they may put their view where
    // the editor was. If they did, the method returns below, as showPresenter would remove that
    // view again at once.
    const bool editorShown = editorView && m_mainContentSuperView && editorView->parentWidget() == m_mainContentSuperView;
    if (m_mainViewType == 2 || m_mainViewType == 16)
        openLiveData();
    else if (m_mainViewType == 15)
        openPlayers();
    // The module opened into the main window took the editor's place: it stays.
    if (editorShown && editorView->parentWidget() != m_mainContentSuperView)
        return;
    showPresenter();
}

// Made when first asked for and kept until the delegate goes.
TSCueController* TSAppDelegate::cueController()
{
    if (!m_cueController) {
        m_cueController = std::make_unique<TSCueController>();
        // It floats above the main window.
        if (m_window)
            m_cueController->window()->setParent(m_window, m_cueController->window()->windowFlags());
    }
    return m_cueController.get();
}

void TSAppDelegate::openCuePanel() { cueController()->openCuePanel(); }

// With a document open, the editor is asked to leave, and its leave handler leads back to
// toggleEditor. Without one there is nothing for the editor to finish, and toggleEditor runs
// directly.
void TSAppDelegate::editorMenuAction()
{
    const bool editing = m_editorController && m_editorController->backgroundView()
                         && m_editorController->backgroundView()->parentWidget() && m_editorController->editedDocument();
    if (editing)
        m_editorController->toggleEditor();
    else
        toggleEditor();
}

void TSAppDelegate::editDocument(const QVariantMap& userInfo)
{
    // A missing type reads as 0 and takes the default, view type 1. The mapped type has to be set
    // before the object is edited, since the editor is opened for it.
    const int t = userInfo.value(QStringLiteral("type")).toInt();
    switch (t) {
    case 1: setMainViewType(2); break;
    case 2: setMainViewType(3); break;
    case 3: setMainViewType(16); break;
    case 4: setMainViewType(15); break;
    default: setMainViewType(1); break;
    }
}

void TSAppDelegate::editDocumentNotification(const TSNotification& n)
{
    if (!n.object)
        return;
    // The object is only an address; the cue itself comes in the user info.
    const std::shared_ptr<TSObject> cue = TSObject::objectFromVariant(n.userInfo.value(QStringLiteral("cue"))).holder;
    // The cue from the user info must be the very object that sent the notification, or the post
    // is ignored. The shared pointer then keeps the cue alive while it is opened.
    if (!cue || cue.get() != n.object)
        return;
    editDocument(n.userInfo);
    // A given index opens that slide of section 0. Without one, editObject takes the slide last
    // stored for the sport.
    if (n.userInfo.contains(QStringLiteral("index")))
        editObjectAtIndexPath(cue, TSIndexPath{0, n.userInfo.value(QStringLiteral("index")).toInt()});
    else
        editObject(cue);
}

void TSAppDelegate::editTemplateNotification(const TSNotification& n)
{
    if (!n.object)
        return;
    const std::shared_ptr<TSObject> document = TSObject::objectFromVariant(n.userInfo.value(QStringLiteral("document"))).holder;
    if (!document || document.get() != n.object)
        return;
    // As for documents, the type comes first. It also makes endEditing rebuild the template menus
    // when the editor is left.
    setMainViewType(ViewTemplate);
    editObject(document);
}

void TSAppDelegate::openLiveData()
{
    if (!m_overlayWindowController)
        return;
    if (m_overlayWindowController->isShowingWindow())
        m_overlayWindowController->closeWindow();
    else
        m_overlayWindowController->showWindow();
}

void TSAppDelegate::openMediaBin()
{
    // A collapsed bin opens at its stored height, or at 200 when that is smaller or was never
    // stored. This is the same least height restorePaneLayout uses.
    if (m_mediaSplitView->isSubviewCollapsed(1)) {
        qint64 s = defaults().integerForKey(QStringLiteral("TSLastMediaSplitViewXPosition"));
        if (s < 201)
            s = 200;
        m_mediaSplitView->setPositionOfDividerAtIndex(m_mediaSplitView->maxPossiblePositionOfDividerAtIndex(0) - int(s), 0);
    } else {
        // The height is noted before the divider moves, as afterwards the pane has none worth
        // keeping. The next opening reads it.
        defaults().setInteger(m_mediaBinSuperView->height(), QStringLiteral("TSLastMediaSplitViewXPosition"));
        m_mediaSplitView->setPositionOfDividerAtIndex(m_mediaSplitView->maxPossiblePositionOfDividerAtIndex(0) + 1, 0);
    }
}

void TSAppDelegate::importVideoImage()
{
    if (m_mediaBinController)
        m_mediaBinController->import();
}

void TSAppDelegate::openAudioBin()
{
    // A closed pane opens at the stored width, with 260 as the least: 300 stays 300, and 0 gives
    // 260. For an open pane w stays 0, which puts the divider at its furthest place and closes the
    // pane.
    qint64 s = defaults().integerForKey(QStringLiteral("TSLastAudionSplitViewXPosition"));
    qint64 w = 0;
    if (m_mainSplitView->isSubviewCollapsed(2))
        w = s < 261 ? 260 : s;
    m_mainSplitView->setPositionOfDividerAtIndex(m_mainSplitView->maxPossiblePositionOfDividerAtIndex(1) - int(w), 1);
    defaults().setInteger(w, QStringLiteral("TSLastAudionSplitViewXPosition"));
}

void TSAppDelegate::openPrefs()
{
    // A refused or cancelled check opens nothing, without a message.
    if (!TSAuthorizeAccess::authorizeAccess())
        return;
    // Gives the panel the menu commands, so that their shortcuts work while it has the keyboard.
    // Commands it already has are skipped, so repeated openings do not add them twice.
    addApplicationCommands(preferenceController()->preferencesPanel());
    preferenceController()->openPrefsWindow();
}

// Lists the menu items that have a shortcut, submenus included. They are the commands other
// windows can offer or look up by key, and items without one would be of no use for that.
QList<QAction*> TSAppDelegate::applicationCommands() const
{
    QList<QAction*> commands;
    if (!m_window)
        return commands;
    // The menu bar's commands, but the Edit menu's: those act on the
    // selection of the window in front, not on the main window's.
    for (QAction* top : m_window->menuBar()->actions()) {
        QMenu* menu = top->menu();
        if (!menu || menu == m_editMenu)
            continue;
        // Submenus are put in a queue and looked through after the menu that holds them, so the
        // nesting may have whatever depth.
        QList<QMenu*> menus{menu};
        while (!menus.isEmpty()) {
            QMenu* next = menus.takeFirst();
            for (QAction* item : next->actions()) {
                if (item->menu())
                    menus.append(item->menu());
                else if (!item->shortcut().isEmpty())
                    commands.append(item);
            }
        }
    }
    return commands;
}

void TSAppDelegate::addApplicationCommands(QWidget* window)
{
    if (!window)
        return;
    for (QAction* item : applicationCommands())
        if (!window->actions().contains(item))
            window->addAction(item);
}

bool TSAppDelegate::performCommandForKeys(const QKeySequence& keys)
{
    // The key came without a menu being opened, so the enabled states may be out of date and are
    // worked out first.
    validateMenuItems();
    for (QAction* item : applicationCommands()) {
        if (!item->shortcuts().contains(keys))
            continue;
        // A disabled command does not take the key. The caller then lets it go on to the window as
        // if no command had it.
        if (!item->isEnabled())
            return false;
        // After the key's delivery: a command may ask a question of its own.
        QMetaObject::invokeMethod(item, &QAction::trigger, Qt::QueuedConnection);
        return true;
    }
    return false;
}

// Gives the output window while it is switched on, kept above other windows, visible and on the
// main window's screen, and null otherwise. The covering provider in finalizeInterface also counts
// an output that is not kept above, so the two can differ.
QWindow* TSAppDelegate::outputWindowCoveringMainWindow() const
{
    if (!m_isOutputActive || !m_window || !TSDisplaySettingsController::sharedController().displayAtTopMost())
        return nullptr;
    TSRenderWindow* output = TSRendererHelper::instance()->mainOutputWindow();
    if (!output || !output->isVisible() || output->screen() != m_window->screen())
        return nullptr;
    return output;
}

void TSAppDelegate::bringToFront()
{
    // While the chooser is up the main window is hidden, so the visible one of the two is brought
    // forward.
    QWidget* shown = (m_sportSelectorWindow && m_sportSelectorWindow->isVisible()) ? m_sportSelectorWindow.data()
                                                                                  : static_cast<QWidget*>(m_window.data());
    if (!shown)
        return;
    shown->show();
    // Just the minimised state is taken away, so a maximised window stays maximised when it comes
    // back.
    shown->setWindowState((shown->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    shown->raise();
    shown->activateWindow();
}

void TSAppDelegate::openAnnouncements() { showModule(m_announcementsController); }
void TSAppDelegate::openTimers() { showModule(m_clockModule); }
void TSAppDelegate::openSocialMedia() { showModule(m_socialMediaModule); }

void TSAppDelegate::editObject(const std::shared_ptr<TSObject>& object)
{
    if (!object)
        return;
    // The slide index is stored under the sport's name and a fixed ending, so each sport returns
    // to its own slide. An index never stored reads as 0, the first slide.
    const QString sport = m_sportViewController ? m_sportViewController->sportsName() : sportsName();
    const qint64 index = defaults().integerForKey(sport + SportViewController::scoreboardSlideIndexKeyExtension());
    editObjectAtIndexPath(object, TSIndexPath{0, index});
}

void TSAppDelegate::editObjectAtIndexPath(const std::shared_ptr<TSObject>& object, const TSIndexPath& path)
{
    if (!object || !m_editorController)
        return;
    // Keeps the object alive for as long as it is edited. endEditing lets go of it.
    m_editedObject = object;
    QWidget* editor = m_editorController->backgroundView();
    // Put in front whenever it is not what the main window shows (held by
    // another view, or hidden), not only when it has no parent.
    if (editor->parentWidget() != m_mainContentSuperView || editor->isHidden()) {
        removeSubviewsFromMainContentView();
        addFillConstraintsForSubview(m_mainContentSuperView, editor);
        editor->show();
    }
    // The slide and the kind of view are handed over before the object, so that they are known
    // when the editor opens it.
    m_editorController->setTriggeredIndexPath(path);
    m_editorController->setEditorType(m_mainViewType);
    m_editorController->editObject(object);
    validateMenuItems(); // Window ▸ Editor now leaves the editor
    // The scrolling waits for the next turn of the event loop, when the editor's view has been
    // laid out in its new place. The editor may be gone by then, hence the guarded pointer.
    QPointer<TSEditorController> editorGuard(m_editorController.get());
    QTimer::singleShot(0, this, [editorGuard] {
        if (!editorGuard)
            return;
        if (auto* grid = editorGuard->presentationViewController()->layoutView())
            grid->resize();
        editorGuard->presentationViewController()->scrollToSelectedSlide();
        if (QWidget* show = editorGuard->showButtonBackgroundView())
            show->update();
    });
}

AboutWindowController* TSAppDelegate::aboutWindowController()
{
    if (!m_aboutWindowController)
        m_aboutWindowController = std::make_unique<AboutWindowController>();
    return m_aboutWindowController.get();
}

void TSAppDelegate::showAboutWindow() { aboutWindowController()->showWindow(); }

// The four layer commands test again whether an object is being edited, because they can be called
// without the menu having been validated first.
void TSAppDelegate::sendLayerToBack() { if (isLayerOrderActionEnabled()) m_layerOrderEditor->sendToBack(); }
void TSAppDelegate::sendLayerBackward() { if (isLayerOrderActionEnabled()) m_layerOrderEditor->sendBackward(); }
void TSAppDelegate::bringLayerToFront() { if (isLayerOrderActionEnabled()) m_layerOrderEditor->bringToFront(); }
void TSAppDelegate::bringLayerForward() { if (isLayerOrderActionEnabled()) m_layerOrderEditor->bringForward(); }

// Null brings back the notifier made in the constructor. The handlers are set on whichever
// notifier is now in use, and the guard keeps them harmless once the delegate is gone.
void TSAppDelegate::setUserNotifier(TSUserNotifier* notifier)
{
    m_notifier = notifier ? notifier : m_defaultNotifier.get();
    QPointer<TSAppDelegate> guard(this);
    m_notifier->setActivationHandler([guard](const QVariantMap& info) {
        if (guard)
            guard->userNotificationActivated(info);
    });
    m_notifier->setUndeliveredHandler([guard](const QString& title, const QString& text, const QString& actionTitle,
                                              const QString& otherTitle, const QVariantMap& info) {
        if (guard)
            guard->showUndeliveredNotification(title, text, actionTitle, otherTitle, info);
    });
}

void TSAppDelegate::showUndeliveredNotification(const QString& title, const QString& text, const QString& actionTitle,
                                                const QString& otherTitle, const QVariantMap& userInfo)
{
    // In the program, without blocking it: the operator acts on it or not.
    auto* notice = new QMessageBox(QMessageBox::Information, title, title, QMessageBox::NoButton, window());
    notice->setObjectName(QStringLiteral("undeliveredNotification"));
    notice->setInformativeText(text);
    notice->setWindowModality(Qt::NonModal);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* act = notice->addButton(actionTitle, QMessageBox::AcceptRole);
    notice->addButton(otherTitle, QMessageBox::RejectRole);
    QPointer<TSAppDelegate> guard(this);
    // The accepting button does the same as a click on a delivered notification, with the same
    // user info. The other button just closes the notice, which then deletes itself.
    connect(notice, &QMessageBox::buttonClicked, this, [guard, act, userInfo](QAbstractButton* button) {
        if (guard && button == act)
            guard->userNotificationActivated(userInfo);
    });
    notice->show();
}

// The file resetPrefsToDefaults writes before it removes a key. revertPreferences reads it and
// deletes it when it is done.
QString TSAppDelegate::userDefaultBackupPath()
{
    return TSPaths::expandTildeInPath(QStringLiteral("~/Library/Preferences/") + TSPaths::applicationIdentifier()) +
           QStringLiteral("/UserDefault_backup.xml");
}

// The reset and the revert both go through this list, so a settings controller added here takes
// part in both.
QList<TSPreferenceDataController*> TSAppDelegate::preferenceDataControllers()
{
    // Edge blending is reset and reverted with the others.
    return {&TSDisplaySettingsController::sharedController(), &TSGeneralDataController::sharedController(),
            &TSLiveVideoController::sharedController(), &TSHDSDIController::defaultController(),
            &TSEdgeBlendSettingsController::sharedController()};
}

void TSAppDelegate::resetPrefControllers()
{
    // The output follows the settings again afterwards, not change by change.
    const bool observing = bool(m_displaySettingsConnection);
    observeDisplaySettings(false);
    QStringList failed;
    // A controller returns false when its backup failed, and its settings then stay as they were.
    // The loop goes on with the others, and the names of the files concerned are shown together at
    // the end.
    for (TSPreferenceDataController* controller : preferenceDataControllers())
        if (!controller->resetToDefaults())
            failed.append(QFileInfo(controller->dataPath()).fileName());
    // Goes back to the state found at the start. If the settings were not being followed before,
    // they are not followed now either.
    observeDisplaySettings(observing);
    if (!failed.isEmpty())
        m_dialogs->runAlert(L("TS_PREFERENCE_BACKUP_FAILED", "Some settings could not be reset."),
                            L("TS_PREFERENCE_BACKUP_FAILED_EXPLANATION",
                              "No backup could be made of %1, so these settings were left as they were.")
                                .arg(failed.join(QStringLiteral(", "))));
}

// Backs up the stored user defaults, resets the settings controllers and then removes the keys. It
// returns false when the backup cannot be written, and true once the reset is done, before the
// closing message has appeared.
bool TSAppDelegate::resetPrefsToDefaults()
{
    auto& d = defaults();
    const QVariantMap all = d.dictionaryRepresentation();
    // The stored keys alone, without the registered defaults that the dictionary above also holds.
    // These are the ones to remove, and so the ones that need a backup.
    const QStringList keys = d.persistentDomainForName(d.identifier()).keys();
    QVariantMap backup;
    for (const QString& key : keys)
        if (all.contains(key))
            backup.insert(key, all.value(key));
    // The backup comes first: without it nothing is removed.
    const QString path = userDefaultBackupPath();
    TSError error;
    TSError folderError;
    // Mode 0700 keeps the folder to its owner. If the folder cannot be made the file is not tried,
    // and the reason shown is then the folder's.
    if (!TSPaths::makeFolder(QFileInfo(path).absolutePath(), &folderError, 0700) ||
        !TSPropertyList::writePropertyListToFile(backup, path, &error)) {
        const QString reason = error.isNull() ? folderError.localizedDescription() : error.localizedDescription();
        qCWarning(lcApp, "preferences not reset: %s could not be written: %s", qPrintable(path), qPrintable(reason));
        m_dialogs->runAlert(L("TS_PREFERENCE_RESET_FAILED", "The preferences could not be reset."),
                            L("TS_PREFERENCE_RESET_FAILED_EXPLANATION",
                              "Their backup could not be written (%1). Nothing was changed.")
                                .arg(reason));
        return false;
    }
    resetPrefControllers();
    // Goes by the backup and not by the full list of keys, so that what is removed is exactly what
    // a revert can bring back.
    for (const QString& key : backup.keys())
        d.removeObjectForKey(key);
    // What a first start sets beyond the defaults: the program's own bundle.
    if (userDataPath().trimmed().isEmpty() && !defaultUserDataPath().isEmpty())
        setUserDataPath(defaultUserDataPath());
    d.synchronize();
    // The web remote holds its user, password and port beyond the keys.
    if (TivNetworkController::hasSharedNetworkController())
        TivNetworkController::sharedNetworkController().preferencesWereReset();
    // Shown by a timer, so the caller gets its answer first and is not held up while the operator
    // reads the message.
    QTimer::singleShot(resetCompleteDelayMs, this, [this] {
        m_dialogs->runAlert(L("TS_PREFERENCE_RESET_COMPLETE", "The preferences were reset to their defaults."),
                            QString(), {L("TS_OK", "OK")});
    });
    return true;
}

// Brings back what the last reset replaced: first the settings files from their own backups, then
// the user defaults from the property list.
void TSAppDelegate::revertPreferences()
{
    // The output follows the settings again afterwards, not change by change.
    const bool observing = bool(m_displaySettingsConnection);
    observeDisplaySettings(false);
    for (TSPreferenceDataController* controller : preferenceDataControllers())
        controller->reloadFromBackup();
    observeDisplaySettings(observing);

    const QString path = userDefaultBackupPath();
    // Without this file no reset is waiting to be undone, and the user defaults stay as they are.
    if (!QFileInfo::exists(path))
        return;
    TSError error;
    const QVariant backup = TSPropertyList::propertyListWithContentsOfFile(path, &error);
    if (backup.typeId() != QMetaType::QVariantMap) {
        // Kept: it may still be read by hand.
        qCWarning(lcApp, "%s could not be read; the user defaults stay as they are: %s", qPrintable(path),
                  qPrintable(error.localizedDescription()));
        return;
    }
    auto& d = defaults();
    const QVariantMap values = backup.toMap();
    // Puts the old values over the present ones. Keys that were set after the reset and are not in
    // the backup keep their values.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        d.setValueForKey(it.key(), it.value());
    d.synchronize();
    // Removed once the values are back and stored. A second revert would otherwise put the same
    // old values over changes made since.
    QFile::remove(path);
    if (TivNetworkController::hasSharedNetworkController())
        TivNetworkController::sharedNetworkController().preferencesWereReverted();
}

void TSAppDelegate::openModuleController()
{
    // On the modules tab, the same way in as the preferences command (with
    // the same checks, where the Part skips them).
    preferenceController()->toolbarSelectTabBarItemByIdentifier(QStringLiteral("ModulesTab"));
    openPrefs();
}

void TSAppDelegate::followMainWindowInFrontOfOutput()
{
    TSRenderWindow* output = TSRendererHelper::instance()->mainOutputWindow();
    // An output kept above other windows cannot have the main window in front of it, so there is
    // no order to follow in that case.
    if (!m_window || !output || !output->isVisible() || TSDisplaySettingsController::sharedController().displayAtTopMost())
        return;
    const bool mainInFront = TSWindowPlacement::isStackedAbove(m_window->windowHandle(), output);
    // This runs at each change of focus or stacking. Returning when nothing has changed keeps
    // coverChanged for the moments when the order of the two windows is really another.
    if (mainInFront == m_mainInFrontOfOutput)
        return;
    m_mainInFrontOfOutput = mainInFront;
    TSWindowPlacement::coverChanged();
}

// Switches the output on or off and brings the button, the stored setting and the keyboard into
// line with it. The Output menu, the toolbar and the launch all come through here.
void TSAppDelegate::toggleOutputWindow()
{
    m_isOutputActive = !m_isOutputActive;
    // An output that opens stands in front of the main window.
    m_mainInFrontOfOutput = false;
    TSRendererHelper::instance()->enableOutput(m_isOutputActive);
    if (m_outputToolbarItem) {
        m_outputToolbarItem->setChecked(m_isOutputActive);
        m_outputToolbarItem->setIcon(
            QIcon(QPixmap::fromImage(TSImageNamed(m_isOutputActive ? QStringLiteral("TBDisplayOn") : QStringLiteral("TBDisplayOff")))));
    }
    // Stored in the settings, from which continueStartupProcedure decides whether the output opens
    // by itself at the next start.
    TSDisplaySettingsController::sharedController().setEnableOutPutScreen(m_isOutputActive);
    // On the main window's screen the output covers it: the keyboard goes
    // with it (Escape closes it). The windows open beside the main window
    // stay in front of both (TSWindowPlacement::keepOwnWindowsInFront).
    delete m_outputKeyboardWatch;
    if (TSRenderWindow* output = TSRendererHelper::instance()->mainOutputWindow();
        m_isOutputActive && output && m_window && output->screen() == m_window->screen())
        giveOutputTheKeyboard(output);
}

namespace {
// Gives the output the keyboard once the main window has had it. The
// output's own turn (the window manager focuses a window it maps) may come
// before or after the main window's; any other window (a notice at launch)
// keeps the keyboard it was given. Ends at the operator's first key or
// click, who has chosen a window by then.
class TSOutputKeyboardAfterMain : public QObject {
public:
    TSOutputKeyboardAfterMain(QWindow* main, QWindow* output, QObject* parent)
        : QObject(parent), m_main(main), m_output(output)
    {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
            // Between two windows the focus can be null for a moment, and the output may get its
            // own turn first. Neither ends the waiting.
            if (!focus || (m_output && (focus == m_output || focus->parent() == m_output)))
                return;
            // The main window has had its turn now, so a request for the output comes after it and
            // is not undone by it. If another window got the focus, no request is made and the
            // waiting is over.
            if (focus == m_main && m_output)
                m_output->requestActivate();
            deleteLater();
        });
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A key or a click ends the waiting but is not taken: the filter returns false, so the
        // event goes to its window. deleteLater is used because the object is still at work in
        // this call.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
            deleteLater();
        return false;
    }

private:
    QPointer<QWindow> m_main;
    QPointer<QWindow> m_output;
};
} // namespace

void TSAppDelegate::giveOutputTheKeyboard(QWindow* output)
{
    // At launch the main window was shown a moment ago: the window system
    // gives it the keyboard once it has mapped it, which may be after the
    // output asked. So the output asks after the main window has had it.
    // A window of the program's in front of it (the recorder) keeps the keyboard.
    if (TSWindowPlacement::keepTheKeyboardThroughTheCoversOpening())
        return;
    QWindow* main = m_window ? m_window->windowHandle() : nullptr;
    // Waiting is needed only at launch, while the main window is shown but does not have the
    // keyboard yet. In the other cases the output can ask for it straight away.
    if (!m_openingOutputAtLaunch || !main || !m_window->isVisible() || m_window->isActiveWindow()) {
        output->requestActivate();
        return;
    }
    // Remembered so that the next toggle can delete it. Otherwise an output closed in the meantime
    // could still be given the keyboard.
    m_outputKeyboardWatch = new TSOutputKeyboardAfterMain(main, output, this);
}

TSOutputRecorderWindowController* TSAppDelegate::outputRecorder()
{
    if (!m_outputRecorder)
        m_outputRecorder = std::make_unique<TSOutputRecorderWindowController>();
    return m_outputRecorder.get();
}

void TSAppDelegate::openOutputRecorder()
{
    TSOutputRecorderWindowController* recorder = outputRecorder();
    // Kept above the main window and the output by the window system, as a
    // dialog of the main window's.
    if (m_window)
        TSWindowPlacement::keepInFrontOfOwner(recorder);
    recorder->showWindow();
}

void TSAppDelegate::toggleLiveVideo()
{
    if (m_liveVideoActive) {
        TSRendererHelper::instance()->clearLiveVideo();
        setLiveVideoActive(false);
        return;
    }
    auto& live = TSLiveVideoController::sharedController();
    // Without a chosen device the command does nothing. An already running live video has been
    // turned off above, before this test.
    if (!live.isVideoDeviceSelected())
        return;
    if (m_sportViewController) {
        m_sportViewController->clearBackground();
        m_sportViewController->liveVideoDidTrigger();
    }
    // Layer 1, in the element's zone (the whole output for the default one).
    const TSLiveVideoController::Element element = live.liveVideoElement();
    // Zone 0 and no rectangle stay in force when the element's zone is not found, and the picture
    // then takes the whole output.
    int zone = 0;
    std::optional<QRectF> rect;
    if (const auto z = TSZoneController::sharedController().zoneForUUID(element.zoneUUID)) {
        // The layer is limited to 31 while it is still a 64-bit number, so a very large index
        // cannot turn negative in the conversion: 40 gives 31 and 7 stays 7.
        zone = int(std::min<quint64>(z->layerIndex(), 31));
        rect = z->bounds();
    }
    TSRendererHelper::instance()->triggerLiveVideoOnLayer(1, zone, element.videoSourceID, element.audioSourceID,
                                                          element.videoFormatIndex, !element.audioSourceID.isEmpty(),
                                                          element.preserveAspectRatio ? 1 : 3, rect);
    setLiveVideoActive(true);
}

// Keeps the state and the toolbar button in step, and does not touch the renderer. A command that
// wants the picture gone has to tell the renderer itself, as toggleLiveVideo does.
void TSAppDelegate::setLiveVideoActive(bool active)
{
    m_liveVideoActive = active;
    if (m_liveVideoToolbarItem) {
        m_liveVideoToolbarItem->setCheckable(true);
        m_liveVideoToolbarItem->setChecked(active);
    }
}

void TSAppDelegate::openConfiguredPage(const QString& key, const QString& path)
{
    const QString base = defaults().stringForKey(key).trimmed();
    QString joined = base;
    // The paths passed in begin with a slash, so one at the end of the base is dropped to avoid
    // two in a row. Without a path the base is used as it was set.
    if (!path.isEmpty() && joined.endsWith(QLatin1Char('/')))
        joined.chop(1);
    const QUrl url(joined + path, QUrl::StrictMode);
    // A page opens only for an http or https address with a host. An empty setting, a file path or
    // another scheme ends in the alert, which names the setting to fill in.
    const bool usable = !base.isEmpty() && url.isValid() && !url.host().isEmpty()
                        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
    if (!usable) {
        m_dialogs->runAlert(L("TS_WEB_ADDRESS_MISSING", "The web address is not set."),
                            L("TS_WEB_ADDRESS_SETTING", "Set a web address (http or https) under the setting %1.").arg(key));
        return;
    }
    m_openURL(url);
}

void TSAppDelegate::openUserManual() { openConfiguredPage(QStringLiteral("TSVendorWebSite"), QStringLiteral("/downloads/ScoreboardUserGuide.pdf")); }
void TSAppDelegate::openSupportPage() { openConfiguredPage(QStringLiteral("TSSupportWebSite"), QString()); }
void TSAppDelegate::openTicketSubmissionPage() { openConfiguredPage(QStringLiteral("TSSupportWebSite"), QStringLiteral("/index.php?/Tickets/Submit")); }

void TSAppDelegate::emptyCache()
{
    // Only a cache folder inside a real support folder is ever removed.
    const QString support = TSPaths::expandTildeInPath(defaults().stringForKey(kTivAppSupport));
    // An empty or relative path, the root of the disk and the home folder are refused, because the
    // folder below is removed with its contents.
    if (support.isEmpty() || !QDir::isAbsolutePath(support) || QDir(support).isRoot() || support == QDir::homePath()) {
        qCWarning(lcApp, "cache not emptied: no application-support folder is set");
    } else {
        // Just the "cache" folder goes, and the rest of the support folder stays. A cache that
        // does not exist is no failure and is not logged.
        QDir cache(support + QStringLiteral("/cache"));
        if (cache.exists() && !cache.removeRecursively())
            qCWarning(lcApp, "%s could not be removed", qPrintable(cache.path()));
    }
    // Runs in both cases and makes a support folder, repository or Templates folder that is not
    // there. The cache folder itself is not made by this call.
    ensureSupportDirectoriesExist();
}

namespace {
// A ring around the mouse pointer for a moment, so that the eye finds it.
class PointerRing : public QWidget {
public:
    // A window of its own, owned by the main window: it goes with it when
    // the program ends before the ring closes.
    explicit PointerRing(QWidget* owner)
        : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput)
    {
        setObjectName(QStringLiteral("pointerRing"));
        setAttribute(Qt::WA_TranslucentBackground);
        // The ring must not take the keyboard from the window the operator is working in. Mouse
        // clicks go through it as well, because of the input flag set above.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_DeleteOnClose);
        resize(140, 140);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The dark ring is drawn first with a width of 10 and the bright one over it with 6, which
        // leaves a dark edge of 2 on either side. The ring thus stands out from light and from
        // dark pictures.
        for (const auto& [width, colour] : {std::pair{10, QColor(0, 0, 0, 160)}, std::pair{6, QColor(255, 196, 40)}}) {
            painter.setPen(QPen(colour, width));
            // Half of the wider pen, 5, lies outside the ellipse's line, so the inset of 12 keeps
            // the ring clear of the widget's edge.
            painter.drawEllipse(rect().adjusted(12, 12, -12, -12));
        }
    }
};
} // namespace

void TSAppDelegate::whereIsYorlsMouse()
{
    QScreen* screen = m_window ? m_window->screen() : nullptr;
    if (!screen)
        return;
    QCursor::setPos(screen, screen->geometry().center());
    // The pointer is brought to the screen's centre and ringed there.
    auto* ring = new PointerRing(m_window);
    // The ring's own middle is taken off the screen's centre, so that the circle and not its
    // corner lies on the pointer.
    ring->move(screen->geometry().center() - ring->rect().center());
    ring->show();
    // The ring is the timer's context object, so nothing is called if it has already gone with the
    // main window. Closing it also deletes it.
    QTimer::singleShot(1500, ring, &QWidget::close);
}

void TSAppDelegate::interpretKeyCommand(int keyCode, bool commandDown)
{
    // Without the command key these codes are ordinary keys for the view in front and must not
    // change the background.
    if (!commandDown)
        return;
    if (keyCode == 116 || keyCode == 123)
        goToPreviousBackground();
    else if (keyCode == 121 || keyCode == 124)
        goToNextBackground();
}

// The common gate of the canvas commands: null unless the editor has a document and its view is
// visible. Menu items stay disabled and commands do nothing when it returns null.
TSGraphicView* TSAppDelegate::editorCanvasForCommands() const
{
    if (!m_editorController || !m_editorController->editedDocument())
        return nullptr;
    QWidget* editor = m_editorController->backgroundView();
    if (!editor || !editor->isVisible())
        return nullptr;
    return m_editorController->canvasView();
}

// The canvas's text being edited while it has the keyboard, or null.
TSTextEditingView* TSAppDelegate::editedTextForCommands() const
{
    TSGraphicView* canvas = editorCanvasForCommands();
    QWidget* view = canvas ? canvas->editingView() : nullptr;
    QWidget* focus = QApplication::focusWidget();
    // While a menu is open the application's focus may be empty or the menu itself. The main
    // window still remembers the view that had it, and that is the view the command is meant for.
    if ((!focus || qobject_cast<QMenu*>(focus)) && m_window)
        focus = m_window->focusWidget();
    // The focus may lie in the editing view or in a child of it. Elsewhere, such as in the
    // inspector, the text is still open but is not what the keyboard acts on.
    if (!view || !focus || (focus != view && !view->isAncestorOf(focus)))
        return nullptr;
    return dynamic_cast<TSTextEditingView*>(view);
}

// ---------------------------------------------------------------- canvas commands

namespace {
// The keyboard's view in the main window, also while one of its menus is open.
QWidget* focusForCommands(QWidget* window)
{
    QWidget* focus = QApplication::focusWidget();
    // The same rule as in editedTextForCommands: an open menu must not count as the focused view.
    if ((!focus || qobject_cast<QMenu*>(focus)) && window)
        focus = window->focusWidget();
    return focus;
}

bool hasSelectedText(const TSGraphicView* canvas)
{
    // One text among other selected elements is enough.
    for (const auto& graphic : canvas->selectedGraphics())
        if (std::dynamic_pointer_cast<TSTextElement>(graphic))
            return true;
    return false;
}

// The first selected text's first font: the Format menu's Bold and Italic
// add the trait when it lacks it, else take it away.
QFont firstSelectedFont(const TSGraphicView* canvas)
{
    for (const auto& graphic : canvas->selectedGraphics())
        if (auto text = std::dynamic_pointer_cast<TSTextElement>(graphic)) {
            const QVariant font = text->textAttributes().value(TSTextAttributeName::font);
            // A text without a font of its own counts as set in the default font, and so does a
            // selection without a text.
            return font.isValid() ? font.value<QFont>() : TSTextAttributes::defaultFont();
        }
    return TSTextAttributes::defaultFont();
}
} // namespace

void TSAppDelegate::addCanvasCommands(QMenu* edit, QMenu* align)
{
    // Ctrl+A selects every element while the canvas has the keyboard; in a
    // text being edited it selects the text's characters, and so does the item.
    QAction* layers = action(QStringLiteral("sendToBack"));
    // addAction puts a new item at the end of the menu. It is taken out and inserted before
    // "sendToBack", so the selection commands stand above the layer commands. The entry in
    // m_actions is not affected by the move.
    auto insert = [&](const char* name, const QString& title, std::function<void()> slot, const QKeySequence& key) {
        QAction* a = addAction(edit, QString::fromLatin1(name), title, std::move(slot), key);
        edit->removeAction(a);
        edit->insertAction(layers, a);
    };
    auto perform = [this](const QString& command) {
        if (TSGraphicView* canvas = editorCanvasForCommands())
            canvas->performArrangementCommand(command);
    };
    insert("selectAll", tr("Select All"),
           [this, perform] {
               if (TSTextEditingView* text = editedTextForCommands())
                   text->selectAll();
               else
                   perform(QStringLiteral("selectAll"));
           },
           QKeySequence::SelectAll);
    insert("deselectAll", tr("Deselect All"), [perform] { perform(QStringLiteral("deselectAll")); },
           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    edit->insertSeparator(layers);
    addAction(align, QStringLiteral("makeNaturalSize"), tr("Make Natural Size"),
              [perform] { perform(QStringLiteral("makeNaturalSize")); });

    // The Format menu (made while the menu bar is built, so it follows Edit):
    // the canvas passes each command to every selected element that takes
    // text attributes.
    QMenu* format = m_window->menuBar()->addMenu(tr("F&ormat"));
    format->setObjectName(QStringLiteral("formatMenu"));
    format->setToolTipsVisible(true);
    // Wraps a Format command: it runs only with a text selected and no element being edited, which
    // are the conditions validateCanvasCommands tests for the items.
    auto relay = [this](const std::function<void(TSGraphicView&)>& command) {
        TSGraphicView* canvas = editorCanvasForCommands();
        if (!canvas || canvas->editingGraphic() || !hasSelectedText(canvas))
            return;
        TSUndoManager* undo = canvas->undoManager();
        // The group joins the changes to several elements into one step, so a single Undo takes
        // them back. It has to be closed after the command, or later changes would join it as
        // well.
        if (undo)
            undo->beginUndoGrouping();
        command(*canvas);
        if (undo)
            undo->endUndoGrouping();
    };
    auto trait = [relay](bool bold) {
        relay([bold](TSGraphicView& canvas) {
            // The first selected text decides for the whole selection. If it is bold and a second
            // one is not, Bold takes the trait away and both end up not bold. A second click then
            // makes both bold.
            const QFont first = firstSelectedFont(&canvas);
            const bool add = bold ? !TSFontTraits::isBold(first) : !TSFontTraits::isItalic(first);
            canvas.changeFont([bold, add](const QFont& f) {
                QFont font = add ? (bold ? TSFontTraits::boldFont(f) : TSFontTraits::italicFont(f)) : f;
                if (!add)
                    bold ? font.setBold(false) : font.setItalic(false);
                return font;
            });
        });
    };
    auto resize = [relay](double step) {
        relay([step](TSGraphicView& canvas) {
            canvas.changeFont([step](const QFont& f) {
                QFont font = f;
                // The step is added to each font's own size, so texts of different sizes stay
                // different: 12 and 20 become 13 and 21. Going down stops at 1 point.
                font.setPointSizeF(std::max(1.0, f.pointSizeF() + step));
                return font;
            });
        });
    };
    addAction(format, QStringLiteral("formatBold"), tr("Bold"), [trait] { trait(true); });
    addAction(format, QStringLiteral("formatItalic"), tr("Italic"), [trait] { trait(false); });
    addAction(format, QStringLiteral("formatUnderline"), tr("Underline"), [relay] { relay([](TSGraphicView& c) { c.underline(); }); });
    format->addSeparator();
    addAction(format, QStringLiteral("formatBigger"), tr("Bigger"), [resize] { resize(1); });
    addAction(format, QStringLiteral("formatSmaller"), tr("Smaller"), [resize] { resize(-1); });
    format->addSeparator();
    addAction(format, QStringLiteral("formatAlignLeft"), tr("Align Left"), [relay] { relay([](TSGraphicView& c) { c.alignLeft(); }); });
    addAction(format, QStringLiteral("formatAlignCenter"), tr("Center"), [relay] { relay([](TSGraphicView& c) { c.alignCenter(); }); });
    addAction(format, QStringLiteral("formatAlignJustified"), tr("Justify"),
              [relay] { relay([](TSGraphicView& c) { c.alignJustified(); }); });
    addAction(format, QStringLiteral("formatAlignRight"), tr("Align Right"), [relay] { relay([](TSGraphicView& c) { c.alignRight(); }); });
    // Besides the checks after clicks and keys, the items are checked when one of these menus
    // opens, since the selection can also change without either.
    for (QMenu* menu : {edit, align, format})
        connect(menu, &QMenu::aboutToShow, this, &TSAppDelegate::validateCanvasCommands);
    validateCanvasCommands();
}

void TSAppDelegate::validateCanvasCommands()
{
    TSGraphicView* canvas = editorCanvasForCommands();
    QWidget* focus = focusForCommands(m_window);
    // The canvas itself has the keyboard, as Select All for elements requires. The next line is
    // wider and also accepts a view inside the canvas, such as the text being edited.
    const bool canvasFocused = canvas && focus == canvas;
    const bool inCanvas = canvas && focus && (focus == canvas || canvas->isAncestorOf(focus));
    auto set = [this](const char* name, bool enabled, const QString& why) {
        if (QAction* a = action(QString::fromLatin1(name))) {
            a->setEnabled(enabled);
            a->setToolTip(enabled ? QString() : why);
        }
    };
    const QString clickCanvas = tr("Click the slide editor's canvas first.");
    set("selectAll", (canvasFocused && !canvas->editingView()) || editedTextForCommands(), clickCanvas);
    set("deselectAll", inCanvas, clickCanvas);
    // The item is needed for the question to the canvas, so its absence counts as disabled.
    QAction* natural = action(QStringLiteral("makeNaturalSize"));
    set("makeNaturalSize", canvas && natural && canvas->validateMenuItem(natural),
        tr("Select an element of the slide editor that is not at its natural size."));
    // These are the conditions the Format commands test again when they run, so an enabled item is
    // one that will do something.
    const bool text = canvas && !canvas->editingGraphic() && hasSelectedText(canvas);
    for (const char* name : {"formatBold", "formatItalic", "formatUnderline", "formatBigger", "formatSmaller", "formatAlignLeft",
                             "formatAlignCenter", "formatAlignJustified", "formatAlignRight"})
        set(name, text, canvas && canvas->editingGraphic()
                            ? tr("While a text is edited, its characters take the inspector's Text page.")
                            : tr("Select a text in the slide editor."));
}

// Without a layer-order editor the answer is no, so callers may go on to use m_layerOrderEditor
// after a yes.
bool TSAppDelegate::isLayerOrderActionEnabled() const { return m_layerOrderEditor && m_layerOrderEditor->isEditingObject(); }
bool TSAppDelegate::isLiveVideoToolbarItemEnabled() const { return TSLiveVideoController::sharedController().isVideoDeviceSelected(); }

// ---------------------------------------------------------------- communication

// CITP (3) is offered too, so that a media server for lighting consoles can
// be set up from the communications preferences.
QList<quint64> TSAppDelegate::availableDeviceTypes() { return {0, 1, 3, 4, 5, 7, 8, 9, 10, 13, 16, 18, 21, 22}; }

void TSAppDelegate::initCommModule()
{
    if (m_commStarted)
        return;
    // Set before the starter runs, so that a call made while the devices are starting does not
    // start them again.
    m_commStarted = true;
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSModulesDidUpdate"));
    if (m_commStarter)
        m_commStarter(availableDeviceTypes());
}

// Asked on behalf of the web remote. The message source reads the messages module, so the question
// is put on the main thread and the caller waits for the answer.
bool TSAppDelegate::hasNetworkMessageWithUUID(const QString& uuid)
{
    bool found = false;
    TSMainThread::runOnMainSync([&] { found = m_messageSource && m_messageSource->messageUUIDsExposedToNetwork().contains(uuid); });
    return found;
}

QString TSAppDelegate::messagePreviewForMessageWithUUID(const QString& uuid, const QVariantList& components)
{
    QString preview;
    TSMainThread::runOnMainSync([&] {
        // The UUID is tested here again, because a message may have been withdrawn since the
        // caller last asked. The preview is then empty.
        if (m_messageSource && m_messageSource->messageUUIDsExposedToNetwork().contains(uuid))
            preview = m_messageSource->outputPreviewForMessage(uuid, components);
    });
    return preview;
}

QVariantList TSAppDelegate::networkMessagesForPage()
{
    QVariantList page;
    TSMainThread::runOnMainSync([&] {
        if (m_messageSource)
            page = m_messageSource->messagesForNetworkPage();
    });
    return page;
}

void TSAppDelegate::requestToShowMessageWithUUID(const QString& uuid, const QVariantList& components)
{
    // An unknown message and one without text both give an empty preview, and the operator is not
    // bothered with a notification for them.
    const QString text = messagePreviewForMessageWithUUID(uuid, components);
    if (text.isEmpty())
        return;
    // This call does not wait, so the texts are captured by value: the block may run after the
    // method has returned and its arguments are gone.
    TSMainThread::runOnMain([this, text, uuid, components] {
        // The map travels with the notification and comes back when it is activated.
        // userNotificationActivated reads the same two keys, so they must be changed together.
        m_notifier->deliver(L("TS_MESSAGE_REQUEST", "Message Request"), text, L("TS_SHOW_NOW", "Show Now"),
                            L("TS_DISMISS", "Dismiss"),
                            {{QStringLiteral("uuid"), uuid}, {QStringLiteral("comps"), components}});
    });
}

void TSAppDelegate::openNetworkMessagesInBrowser()
{
    const QUrl url = m_servingURL ? m_servingURL() : QUrl();
    if (url.isValid() && !url.isEmpty()) {
        QUrl page = url;
        QString path = page.path();
        // The slash is added only where it is needed: an empty path gives "/html/messages", and
        // "/remote" gives "/remote/html/messages".
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        page.setPath(path + QStringLiteral("html/messages"));
        m_openURL(page);
        return;
    }
    const int answer = m_dialogs->runAlert(L("TS_NETWORK_ERROR", "The web remote is not running."),
                                           L("TS_NETWORK_OFF", "Turn the web remote on in the network preferences."),
                                           {L("TS_OK", "OK"), L("TS_CANCEL", "Cancel")});
    // OK leads to the network page of the preferences, where the web remote is turned on. Cancel
    // leaves everything as it is.
    if (answer == 0) {
        preferenceController()->toolbarSelectTabBarItemByIdentifier(TivPreferenceController::networkTabIdentifier());
        addApplicationCommands(preferenceController()->preferencesPanel());
        preferenceController()->openPrefsWindow();
    }
}

void TSAppDelegate::userNotificationActivated(const QVariantMap& userInfo)
{
    const QString uuid = userInfo.value(QStringLiteral("uuid")).toString();
    const QVariantList comps = userInfo.value(QStringLiteral("comps")).toList();
    // Some time may have passed since the request, so the message must still be exposed to the
    // network. A request without components shows nothing.
    if (m_messageSource && !comps.isEmpty() && m_messageSource->messageUUIDsExposedToNetwork().contains(uuid))
        m_messageSource->showMessage(uuid, comps);
}

// ---------------------------------------------------------------- termination

bool TSAppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the chooser means quitting while the main window is hidden. The close is refused and
    // the question asked after this event is done, so a "no" leaves the chooser open. Once the
    // program is ending, the window may close.
    if (watched == m_sportSelectorWindow && event->type() == QEvent::Close && !m_terminated) {
        event->ignore();
        QTimer::singleShot(0, this, [this] { quitApplication(); });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TSAppDelegate::quitApplication()
{
    const int answer = m_dialogs->runAlert(L("TS_QUIT_CONFIRMATION", "Do you really want to quit Tivora Scoreboard?"),
                                           QString(), {L("TS_OK", "OK"), L("TS_CANCEL", "Cancel")});
    // Straight to the end of the event loop: quit() would first ask the
    // windows, and the main window never agrees to close.
    if (answer == 0)
        QCoreApplication::exit(0);
}

void TSAppDelegate::applicationWillTerminate()
{
    // The end can be announced more than once, and saving again after the renderer has been shut
    // down is avoided by the flag set below.
    if (m_terminated)
        return;
    m_terminated = true;
    // The documents closing at quit keep their cues' thumbnails for the next start.
    TSTivImageController::setLettingGoOfGoneCues(false);
    const QList<int> sizes = m_mainSplitView ? m_mainSplitView->sizes() : QList<int>();
    // The width of the left column is stored, which finalizeInterface reads as the divider
    // position at the next start. Without a splitter the width counts as 0.
    defaults().setInteger(splitPositionForWidth(sizes.isEmpty() ? 0 : sizes.first()),
                          QStringLiteral("TSMainSplitViewLeftPosition"));
    savePaneLayout();
    if (m_sportViewController) {
        // The sport's data and game files are saved while its screen still exists. They may be
        // written in the background, which the flush at the end waits for.
        m_sportViewController->saveSportsData();
        m_sportViewController->saveGameFiles();
    }
    if (auto* social = qobject_cast<TSSocialMediaController*>(m_socialMediaModule.data()))
        social->saveApprovedItems();
    if (m_mediaBinController)
        if (auto media = m_mediaBinController->playlistDoc(); media && media->isDocumentEdited()) {
            // The bins' playlists are saved only when they have changes. A failure is logged and
            // the ending goes on, so one bin that cannot be saved does not keep the other from
            // being saved.
            TSError error;
            if (!media->saveDocument(&error))
                qCWarning(lcApp, "%s", qPrintable(error.localizedDescription()));
        }
    if (m_audioBinController)
        if (auto audio = m_audioBinController->playlistDoc(); audio && audio->isDocumentEdited()) {
            TSError error;
            if (!audio->saveDocument(&error))
                qCWarning(lcApp, "%s", qPrintable(error.localizedDescription()));
        }
    // Asks for an inspector that already exists, so that quitting does not make one just to close
    // it.
    if (auto* inspector = TSCueInspectorController::existingInspectorController())
        inspector->prepareToQuit();
    // The renderer stops after the documents and the sport have been saved, so a problem while it
    // shuts down cannot cost the operator those saves.
    TSRendererHelper::instance()->shutdown();
    defaults().synchronize();
    // The game files saved off the main thread are on disk before the end.
    TSBackgroundFileWriter::shared().flush();
}

#include "moc_TSAppDelegate.cpp"
