// Devices set up the way an operator does it: Preferences, the
// Communications tab, a protocol from the "Add Device" pull-down, the sheet's
// settings, Save, Connect and Remove. The device is a TCP server or a pty on
// this machine.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QTableView>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>
#include <QToolButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>
#include <QTreeWidget>
#include <QUdpSocket>
#include <QSignalSpy>
#include <QWindow>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "DeviceControlledNotifierView.h"
#include "TSAppTestSupport.h"
#include "TSDaktronicsFrames.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommModuleParserConfig.h"
#include "TSCommSetupViews.h"
#include "TSCommLog.h"
#include "TSCommXML.h"
#include "TSCustomStringMappingController.h"
#include "TSDMXDataProvider.h"
#include "TSDMXPrefViewController.h"
#include "TSCommunicationsPrefController.h"
#include "TSMIDIHardwareCommunicator.h"
#include "TSMidiCommandStrings.h"
#include "TSMidiManager.h"
#include "TSMidiPrefViewController.h"
#include "TSPrivateMidiServer.h"
#include "TSProtocolParserMIDI.h"
#include "TSRendererHelper.h"
#include "TSSerialHardwareCommunicator.h"
#include "TSTestSupport.h"
#include "TSUDPNetworkHardwareCommunicator.h"
#include "TivDocumentController.h"
#include "TivPreferenceController.h"
#include "SettingsViewController.h"
#include "SportEditorViewController.h"
#include "SportViewController.h"
#include "TSCommModuleConnectionWrapper.h"
#include "TSCommModuleCue.h"
#include "TSCommModuleParamConfig.h"
#include "TSSportsData.h"
#include "TSGenericScoreCard.h"
#include "GameData.h"
#include "LiveDataController.h"
#include "TeamData.h"
#include "DataPromptViewController.h"
#include "LiveDataViewController.h"
#include "PlayerViewController.h"
#include "PlayersListViewController.h"
#include "SportsDocumentCue.h"
#include "TSDisplaySettingsController.h"
#include "TSDisplaySlide.h"
#include "TSNotificationCenter.h"
#include "TSOutputFrameSupport.h"
#include "TSPresentationDocument.h"
#include "TSTextAttributes.h"
#include "TSTextElement.h"

namespace {

// Sets devices up through the preferences as an operator does and compares three places: the row
// in the device list, the device file in the bundle, and the far end of the line, which the test
// holds as a socket, a pty or a MIDI peer. A case creates the delegate, launches it and calls
// initCommModule() before it asks the connection manager for devices. openPane(), addDevice() and
// select() lead to the pane, a new device's sheet and a row. The manager, the user defaults and
// the renderer instance are shared by the whole process, so cases put back what they changed.
class TSCommunicationsPaneTest : public ::testing::Test {
protected:
    // The state is reset first, then the bundle is made and named in the general settings. The
    // cases create their programs afterwards, so a device file they add in between is read at the
    // start.
    void SetUp() override
    {
        resetAppState();
        // Walks over a copy of the list, because removeDocument() takes entries out of the
        // original while the loop runs.
        for (const auto& doc : std::vector(TivDocumentController::sharedDocumentController().documents()))
            TivDocumentController::sharedDocumentController().removeDocument(doc);
        auto& defaults = TSUserDefaults::standardUserDefaults();
        defaults.setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        // A basketball bundle without a device file.
        bundle = TSPaths::dataHome() + QStringLiteral("/Games/Home.tivsb");
        ASSERT_TRUE(TSPaths::makeFolder(bundle));
        TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
        // The stored mode makes the program open on that sport without the chooser, so cases can
        // ask for sportViewController() right after launching. 5 is basketball here; other cases
        // write 4 for football or 1 for baseball over it.
        ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
    }

    // The pane, reached through the Preferences command and the tab bar.
    TSCommunicationsPrefController* openPane(TSAppDelegate& delegate)
    {
        // Null when the command is missing. The visibility check is an EXPECT, since an ASSERT
        // cannot stand in a function that returns a value; the pane is returned even when that
        // check fails.
        QAction* prefs = delegate.action(QStringLiteral("openPrefs"));
        if (!prefs)
            return nullptr;
        prefs->trigger();
        TivPreferenceController* preferences = delegate.preferenceController();
        // The page is found by its identifier, so the order of the tabs does not matter.
        preferences->tabView()->setCurrentWidget(
            preferences->pageForIdentifier(TivPreferenceController::communicationsTabIdentifier()));
        TSCommunicationsPrefController* pane = preferences->communicationsPrefController();
        EXPECT_TRUE(pane->prefsView()->isVisible());
        return pane;
    }

    // Chooses a protocol in the pull-down and waits for its sheet.
    TSCommModuleParserConfig* addDevice(TSCommunicationsPrefController* pane, const QString& protocol)
    {
        // Null when no entry has that text, so callers assert the result.
        QAction* item = nullptr;
        for (QAction* action : pane->addMenu()->actions())
            if (action->text() == protocol)
                item = action;
        if (!item)
            return nullptr;
        item->trigger();
        // The wait's own result is dropped. On a timeout the caller gets whatever
        // configurationSheet() holds, which may be null.
        TSTestSupport::waitUntil([&] { return pane->configurationSheet() && pane->configurationSheet()->isVisible(); });
        return pane->configurationSheet();
    }

    static void select(TSCommunicationsPrefController* pane, int row)
    {
        // Connect, Configure and Remove work on the current row, so a row is selected before one
        // of them is clicked.
        pane->deviceList()->setCurrentItem(pane->deviceList()->topLevelItem(row));
    }

    // The manager reads this file after initCommModule() and writes it again when a device is
    // saved, renamed or removed. A case that starts with a stored device writes it before creating
    // the delegate.
    QString devicesFile() const { return bundle + QStringLiteral("/commModuleDevices.xml"); }

    QString bundle;
};

// Follows one device through its whole life: added, configured, saved, connected, renamed and
// removed, with the list, the file and the server checked on the way.
TEST_F(TSCommunicationsPaneTest, AddsConfiguresConnectsAndRemovesATCPDevice)
{
    QTcpServer server;
    // Port 0 lets the system pick a free port. The server listens before the sheet is filled in,
    // because its port number is typed there.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    delegate.initCommModule();
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    TSTestSupport::processEventsFor(300); // the manager reads its (missing) device file
    ASSERT_TRUE(manager->connectionWrappers().isEmpty());
    // The bundle's string table is the devices' one from the start.
    ASSERT_TRUE(delegate.mappingController());
    EXPECT_EQ(manager->mappingController(), delegate.mappingController());
    EXPECT_EQ(QFileInfo(delegate.mappingController()->filePath()).dir().absolutePath(), QDir(bundle).absolutePath());

    TSCommunicationsPrefController* pane = openPane(delegate);
    ASSERT_TRUE(pane);
    // An empty list says so in light gray across its middle.
    auto saysNoDevices = [&] {
        // Counts pixels near light gray (192 in each channel) in a band 24 pixels high around the
        // middle. A pixel counts when each channel differs by less than 24, so from 169 to 215.
        // More than 20 of them are taken as text, which leaves room for the soft edges of letters.
        QWidget* viewport = pane->deviceList()->viewport();
        const QImage picture = viewport->grab().toImage();
        const QColor gray(Qt::lightGray);
        int text = 0;
        for (int y = picture.height() / 2 - 12; y < picture.height() / 2 + 12; ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                text += std::abs(c.red() - gray.red()) < 24 && std::abs(c.green() - gray.green()) < 24 &&
                        std::abs(c.blue() - gray.blue()) < 24;
            }
        return text > 20;
    };
    EXPECT_TRUE(saysNoDevices());
    EXPECT_EQ(pane->addPopupButton()->text(), QStringLiteral("Add Device"));
    QStringList protocols;
    for (QAction* action : pane->addMenu()->actions())
        protocols << action->text();
    EXPECT_TRUE(protocols.contains(QStringLiteral("Scorebot"))) << protocols.join(u',').toStdString();
    // MIDI devices come only from the device file; their page is always there.
    EXPECT_FALSE(protocols.contains(QStringLiteral("MIDI"))) << protocols.join(u',').toStdString();
    EXPECT_TRUE(pane->midiSetupButton()->isEnabled());
    EXPECT_FALSE(pane->midiSetupButton()->toolTip().isEmpty());

    // Scorebot offers TCP as controller only: both are chosen at once, and
    // the TCP settings appear with the client mode alone.
    TSCommModuleParserConfig* sheet = addDevice(pane, QStringLiteral("Scorebot"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->parentWidget()->window(), pane->prefsView()->window());
    // The device is in the manager from the moment its sheet opens, before Save. Save writes it to
    // the file, and cancelling a new device has to take it out again.
    ASSERT_EQ(manager->connectionWrappers().size(), 1);
    EXPECT_EQ(sheet->hardwarePopup()->currentText(), QStringLiteral("Network (TCP)"));
    EXPECT_EQ(sheet->behaviorPopup()->currentText(), QStringLiteral("Controller"));
    ASSERT_TRUE(sheet->installedConfigView());
    auto* action = sheet->installedConfigView()->findChild<QComboBox*>(QStringLiteral("actionPopup"));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->count(), 1);
    EXPECT_EQ(action->currentText(), QStringLiteral("Connect to"));
    auto* address = sheet->installedConfigView()->findChild<QLineEdit*>(QStringLiteral("addressField"));
    auto* port = sheet->installedConfigView()->findChild<QSpinBox*>(QStringLiteral("portField"));
    ASSERT_TRUE(address && port);
    // keyClicks() types at the cursor, so a prefilled address has to go first or the new one would
    // be added to it.
    address->clear();
    QTest::keyClicks(address, QStringLiteral("127.0.0.1"));
    port->setValue(server.serverPort());

    // Pictures are written when TS_TEST_SCREENSHOTS names a folder. Without it the grabs are
    // skipped and the checks stay the same.
    if (const QByteArray folder = qgetenv("TS_TEST_SCREENSHOTS"); !folder.isEmpty()) {
        pane->prefsView()->window()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/communications-pane.png"));
        sheet->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/communications-sheet.png"));
    }

    // Without "Connect automatically", so that the list's Connect connects it.
    ASSERT_TRUE(sheet->reconnectButton()->isChecked());
    // The box is ticked for a new device, so a single click clears it. The automatic connection
    // would otherwise get ahead of the Connect button that is tried below.
    QTest::mouseClick(sheet->reconnectButton(), Qt::LeftButton);
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    // The pane has no sheet any more once it is closed, so null is the sign that Save has gone
    // through. The file is read after that.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); }));
    const QByteArray saved = readAll(devicesFile());
    EXPECT_TRUE(saved.contains("TSTCPNetworkHardwareCommunicator")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("127.0.0.1")) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QByteArray::number(server.serverPort()))) << saved.toStdString();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        // Column 2 of the list holds the hardware text, here address and port, and column 3 the
        // status.
        return pane->deviceList()->topLevelItem(0)->text(2) == QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    }));

    // Connect from the list: the server sees the client.
    select(pane, 0);
    ASSERT_TRUE(pane->connectButton()->isEnabled());
    pane->connectButton()->click();
    // The event loop may have taken the connection in before the wait begins. It is in the pending
    // queue then, and the second condition counts it.
    EXPECT_TRUE(server.waitForNewConnection(5000) || server.hasPendingConnections());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        return pane->deviceList()->topLevelItem(0)->text(3) == QStringLiteral("Connected");
    }));
    // One button serves both directions, and its text follows the state of the selected device.
    EXPECT_EQ(pane->connectButton()->text(), QStringLiteral("Disconnect"));
    if (const QByteArray folder = qgetenv("TS_TEST_SCREENSHOTS"); !folder.isEmpty())
        pane->prefsView()->window()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/communications-connected.png"));

    // Renaming in the list is stored; Remove drops the device from the file.
    pane->deviceList()->topLevelItem(0)->setText(0, QStringLiteral("Scorer"));
    // No events are run between the edit and this check: a new name is in the file as soon as the
    // item's text has changed.
    EXPECT_TRUE(readAll(devicesFile()).contains("Scorer"));
    EXPECT_FALSE(saysNoDevices());
    pane->removeButton()->click();
    // Manager, list and file are all looked at, since a device left in one of them would come back
    // or stay visible. The hint for an empty list shows again as well.
    EXPECT_TRUE(manager->connectionWrappers().isEmpty());
    EXPECT_EQ(pane->deviceList()->topLevelItemCount(), 0);
    EXPECT_TRUE(saysNoDevices());
    EXPECT_FALSE(readAll(devicesFile()).contains("TSTCPNetworkHardwareCommunicator"));
    delegate.applicationWillTerminate();
}

TEST_F(TSCommunicationsPaneTest, ASerialDeviceIsSetUpOnAPtyAndReconfigured)
{
    // openpty() gives both ends of a terminal line. The program opens the slave end by its name,
    // as it would open an adapter's port, while the test keeps a descriptor of each end and can
    // look at the line's settings.
    int master = -1, slave = -1;
    char name[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    delegate.initCommModule();
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    TSTestSupport::processEventsFor(300); // the manager reads its (missing) device file
    TSCommunicationsPrefController* pane = openPane(delegate);
    ASSERT_TRUE(pane);

    TSCommModuleParserConfig* sheet = addDevice(pane, QStringLiteral("Daktronics"));
    ASSERT_TRUE(sheet);
    // Serial or UDP: nothing is chosen until the operator picks one.
    EXPECT_EQ(sheet->hardwarePopup()->count(), 2);
    EXPECT_EQ(sheet->hardwarePopup()->currentIndex(), -1);
    EXPECT_EQ(sheet->behaviorPopup()->currentText(), QStringLiteral("Controller"));
    EXPECT_FALSE(sheet->installedConfigView());
    // The device is already in the manager, but it counts as not configured while no kind of line
    // has been chosen and saved.
    EXPECT_FALSE(manager->connectionWrappers().first()->isConfigured());
    const int serialItem = sheet->hardwarePopup()->findText(QStringLiteral("Serial"));
    ASSERT_GE(serialItem, 0);
    sheet->hardwarePopup()->setCurrentIndex(serialItem);
    // setCurrentIndex() does not send activated(), which Qt keeps for a user's choice. It is
    // emitted by hand so that the sheet installs the settings view of the serial line.
    emit sheet->hardwarePopup()->activated(serialItem);
    ASSERT_TRUE(sheet->installedConfigView());
    auto* port = sheet->installedConfigView()->findChild<QComboBox*>(QStringLiteral("interfacePopup"));
    auto* speed = sheet->installedConfigView()->findChild<QComboBox*>(QStringLiteral("speedPopup"));
    ASSERT_TRUE(port && speed);
    // The port box can be edited, and the pty's name is entered as text. The speed below is one of
    // a fixed list, so it is chosen by its index.
    port->setEditText(QString::fromLocal8Bit(name));
    const int fast = speed->findText(QStringLiteral("19200"));
    ASSERT_GE(fast, 0);
    speed->setCurrentIndex(fast);
    emit speed->activated(fast);
    QTest::mouseClick(sheet->reconnectButton(), Qt::LeftButton); // connected below from the list
    sheet->saveButton()->click();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); }));
    const QByteArray saved = readAll(devicesFile());
    // The quotes are part of the search, so the whole path has to be stored: /dev/pts/1 would not
    // be found in an entry for /dev/pts/12.
    EXPECT_TRUE(saved.contains(QByteArray("interface=\"") + name + '"')) << saved.toStdString();
    EXPECT_TRUE(saved.contains("speed=\"19200\"")) << saved.toStdString();

    // Configure… opens the sheet again on the same settings.
    select(pane, 0);
    pane->configureButton()->click();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return pane->configurationSheet() && pane->configurationSheet()->isVisible(); }));
    sheet = pane->configurationSheet();
    // The sheet and its fields are looked up again. The pointers taken before belong to a sheet
    // that has been closed.
    speed = sheet->installedConfigView()->findChild<QComboBox*>(QStringLiteral("speedPopup"));
    EXPECT_EQ(speed->currentText(), QStringLiteral("19200"));
    sheet->saveAction();

    // Connected, the line carries the chosen speed.
    select(pane, 0);
    pane->connectButton()->click();
    // Held as a shared pointer, so that the line can still be asked for its state after Remove has
    // dropped the device.
    auto serial = std::dynamic_pointer_cast<TSSerialHardwareCommunicator>(
        manager->connectionWrappers().first()->parser()->hardwareCommunicator());
    ASSERT_TRUE(serial);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return serial->isOpen(); }));
    // Terminal settings belong to the line and not to a descriptor, so the slave end held by the
    // test shows what the program has set. B19200 is the system's constant for 19200 baud.
    termios attributes{};
    ASSERT_EQ(tcgetattr(slave, &attributes), 0);
    EXPECT_EQ(cfgetospeed(&attributes), B19200);
    pane->removeButton()->click();
    // Removing a connected device also closes its line, so no separate Disconnect is needed
    // before.
    EXPECT_FALSE(serial->isActive());
    ::close(master);
    ::close(slave);
    delegate.applicationWillTerminate();
}

namespace {
QAction* actionTitled(QMenu* menu, const QString& title)
{
    // Looks at the menu's own entries and not into submenus; the first match wins and null means
    // there is none.
    for (QAction* action : menu->actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

// Reads from the device until the text has arrived, and takes it out.
bool take(QTcpSocket* device, QByteArray& received, const QByteArray& text, int timeoutMs = 3000)
{
    // The caller's buffer carries bytes from call to call: when "AB" is wanted and "ABC" has come,
    // "C" is left for the next call. The text has to stand at the very start, so other bytes
    // before it make the call wait until the timeout, and they stay in the buffer.
    const bool arrived = TSTestSupport::waitUntil(
        [&] {
            received += device->readAll();
            return received.startsWith(text);
        },
        timeoutMs);
    if (arrived)
        received.remove(0, text.size());
    return arrived;
}
} // namespace

// A Global Caché relay set up in the preferences, chosen as the basketball
// horn with its parameter editor, switched by the horn, reconnected after a
// restart and removed.
TEST_F(TSCommunicationsPaneTest, AGlobalCacheRelaySetUpInThePreferencesSwitchesTheHorn)
{
    QTcpServer relayBox;
    // The server is made outside the two blocks below and keeps its port for both. The second
    // program finds the same relay under the number saved by the first.
    ASSERT_TRUE(relayBox.listen(QHostAddress::LocalHost, 0));
    ScriptedDialogs dialogs;
    QString deviceFile;
    {
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        // The bundle opens on its last sport, basketball.
        SportViewController* screen = delegate.sportViewController();
        ASSERT_TRUE(screen);
        delegate.initCommModule();
        deviceFile = delegate.userDataPath() + QStringLiteral("/commModuleDevices.xml");
        auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
        TSTestSupport::processEventsFor(300);
        ASSERT_TRUE(manager->connectionWrappers().isEmpty());

        TSCommunicationsPrefController* pane = openPane(delegate);
        ASSERT_TRUE(pane);
        TSCommModuleParserConfig* sheet = addDevice(pane, QStringLiteral("GlobalCache"));
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->hardwarePopup()->currentText(), QStringLiteral("Network (TCP)"));
        EXPECT_EQ(sheet->behaviorPopup()->currentText(), QStringLiteral("Controller"));
        ASSERT_TRUE(sheet->installedConfigView());
        auto* address = sheet->installedConfigView()->findChild<QLineEdit*>(QStringLiteral("addressField"));
        auto* port = sheet->installedConfigView()->findChild<QSpinBox*>(QStringLiteral("portField"));
        ASSERT_TRUE(address && port);
        EXPECT_EQ(port->value(), 4998);
        address->clear();
        QTest::keyClicks(address, QStringLiteral("127.0.0.1"));
        port->setValue(relayBox.serverPort());
        // Saved with "Connect automatically" (the default), it connects.
        sheet->saveButton()->click();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); }));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return relayBox.hasPendingConnections(); }));
        // The socket belongs to the server that hands it out, so it is not deleted here. Taking it
        // out also empties the pending queue, which the restart below relies on.
        QTcpSocket* box = relayBox.nextPendingConnection();
        auto wrapper = manager->connectionWrappers().first();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return wrapper->isConnected(); }));
        const QByteArray saved = readAll(deviceFile);
        // "Controller" is stored as behavior 1, and the ticked "Connect automatically" as
        // reconnect 1.
        EXPECT_TRUE(saved.contains("<TSProtocolParserGlobalCache behavior=\"1\">")) << saved.toStdString();
        EXPECT_TRUE(saved.contains("reconnect=\"1\"")) << saved.toStdString();
        pane->prefsView()->window()->close();

        // The basketball settings: horn ▸ the device ▸ "Turn Output On", whose
        // parameter editor asks for the output.
        screen->openSettingsEditor();
        SettingsViewController* settings = screen->editorController()->settingsEditorController();
        ASSERT_TRUE(settings->hornOptionsButton());
        QMenu* menu = settings->hornOptionsButton()->menu();
        ASSERT_TRUE(menu);
        // The menu is not popped up here, so the signal Qt sends before showing it is emitted by
        // hand. Entries that are built on opening are in place then.
        emit menu->aboutToShow();
        QAction* device = nullptr;
        for (QAction* action : menu->actions())
            if (action->objectName() == QStringLiteral("handleAddCommModuleCue"))
                device = action;
        // The device's entry has a submenu of its own with the commands of its protocol.
        ASSERT_TRUE(device && device->menu());
        QAction* turnOn = actionTitled(device->menu(), QStringLiteral("Turn Output On"));
        ASSERT_TRUE(turnOn);
        bool editorShown = false;
        // The answer is prepared before the question: turnOn->trigger() is expected to return once
        // the editor has been closed, so the timer fires while the editor is open, chooses output
        // 3 and presses OK. If no panel shows, or its first cell is no combo box, the horn is not
        // set and the checks below fail.
        QTimer::singleShot(100, [&] {
            QDialog* panel = wrapper->paramSessionWindow();
            if (!panel || !panel->isVisible())
                return;
            editorShown = true;
            TSCommModuleParamConfig* editor = wrapper->view();
            auto* output = qobject_cast<QComboBox*>(editor->valueCell(0));
            if (!output)
                return;
            if (const QByteArray folder = qgetenv("TS_TEST_SCREENSHOTS"); !folder.isEmpty())
                panel->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/horn-parameters.png"));
            output->setCurrentIndex(output->findText(QStringLiteral("3")));
            emit output->activated(output->currentIndex());
            editor->okButton()->click();
        });
        turnOn->trigger();
        EXPECT_TRUE(editorShown);
        // The cast proves that the horn is a device command now. It names its device by ID, while
        // the text shown is built from the label and the command's title.
        auto horn = std::dynamic_pointer_cast<TSCommModuleCue>(screen->sportsData()->horn());
        ASSERT_TRUE(horn);
        EXPECT_EQ(horn->deviceID(), wrapper->deviceID());
        EXPECT_EQ(horn->displayName(), wrapper->deviceLabel() + QStringLiteral(": Turn Output On"));

        // The horn switches output 3 on, and off when it stops.
        // Taking the horn switches the found relay off once; wait for quiet.
        for (int quiet = 0; quiet < 10; ++quiet) {
            // Each round waits 700 ms and then reads what has come. The loop ends with the first
            // empty read, or after ten rounds, about 7 s. Reading also empties the socket, so that
            // received starts with the horn's own command.
            TSTestSupport::processEventsFor(700);
            if (box->readAll().isEmpty())
                break;
        }
        QByteArray received;
        QElapsedTimer clock;
        // Both times are measured from just before the horn starts: the command to switch on has
        // to come within 1.5 s, and the one to switch off not before 3.5 s. The output therefore
        // stays on while the horn sounds.
        clock.start();
        screen->setHorn(true);
        // The 3 is the output chosen in the editor and the last digit its state, 1 for on and then
        // 0 for off. A carriage return ends each command.
        ASSERT_TRUE(take(box, received, "setstate,1:3,1\r"));
        EXPECT_LT(clock.elapsed(), 1500);
        ASSERT_TRUE(take(box, received, "setstate,1:3,0\r", 8000)) << received.toStdString();
        EXPECT_GE(clock.elapsed(), 3500);
        delegate.applicationWillTerminate();
    }

    // After a restart the device connects again; removing it drops it from the file.
    {
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        delegate.initCommModule();
        // The first program's connection was taken from the queue, so a pending one can come from
        // this second program alone. Nobody clicks Connect here; the stored reconnect setting does
        // it.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return relayBox.hasPendingConnections(); }, 8000));
        auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
        ASSERT_EQ(manager->connectionWrappers().size(), 1);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return manager->connectionWrappers().first()->isConnected(); }));
        TSCommunicationsPrefController* pane = openPane(delegate);
        ASSERT_TRUE(pane);
        select(pane, 0);
        pane->removeButton()->click();
        EXPECT_TRUE(manager->connectionWrappers().isEmpty());
        EXPECT_FALSE(readAll(deviceFile).contains("TSProtocolParserGlobalCache"));
        delegate.applicationWillTerminate();
    }
}

namespace {
// Takes the renderer's place and counts calls without drawing, so a test can see that a command
// has gone all the way through. setInstance() gets a plain pointer, and setInstance(nullptr) has
// to run before the object goes out of scope.
class CountingRenderer : public TSRendererHelper {
public:
    void clearAll() override { ++clears; }
    void playBackground() override { ++plays; }
    int clears = 0;
    int plays = 0;
};
} // namespace

// A custom string device from the device file, a row saved in the
// String Mapping sheet, and datagrams from this machine.
TEST_F(TSCommunicationsPaneTest, ASavedStringMappingRowClearsAllLayers)
{
    const quint16 port = TSTestSupport::claimPort();
    ASSERT_NE(port, 0);
    // Written before the program starts. The entry listens on the loopback interface at the
    // claimed port and connects by itself, so no button is needed before the datagrams are sent.
    ASSERT_TRUE(TSTestSupport::writeFile(
        devicesFile(), QStringLiteral("<devices><device deviceLabel=\"Strings\" deviceID=\"6B1C2D3E-0000-4000-8000-000000000001\" "
                                      "reconnect=\"1\"><TSCustomStringProtocolParser behavior=\"4\">"
                                      "<TSUDPNetworkHardwareCommunicator interface=\"lo\" port=\"%1\" mode=\"2\"/>"
                                      "</TSCustomStringProtocolParser></device></devices>")
                           .arg(port)
                           .toUtf8()));
    SaveMidiStoredValues({{QStringLiteral("TSMidiClearAllCommandString"), 1}, {QStringLiteral("TSMidiVideoPlayCommandString"), 9}});
    CountingRenderer renderer;
    // The renderer is declared outside the block, so it is still there while the delegate is
    // destroyed. The instance is set back to null after that.
    TSRendererHelper::setInstance(&renderer);
    ScriptedDialogs dialogs;
    {
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        delegate.initCommModule();
        auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
        // The size is tested first, since first() must not be called on an empty list.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] {
            return manager->connectionWrappers().size() == 1 && manager->connectionWrappers().first()->isConnected();
        }));

        TSCommunicationsPrefController* pane = openPane(delegate);
        ASSERT_TRUE(pane);
        ASSERT_TRUE(pane->stringMappingButton()->isEnabled());
        pane->stringMappingButton()->click();
        TSCustomStringMappingController* mapping = delegate.mappingController();
        QDialog* sheet = mapping->configWindow(nullptr);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return sheet->isVisible(); }));
        // The button has already attached the sheet to the preferences window, which this check
        // confirms although null was passed when the sheet was fetched.
        EXPECT_EQ(sheet->parentWidget()->window(), pane->prefsView()->window());
        EXPECT_TRUE(sheet->isModal());
        QTableWidget* table = mapping->table();
        ASSERT_EQ(table->rowCount(), 0);
        sheet->findChild<QPushButton*>(QStringLiteral("addButton"))->click();
        ASSERT_EQ(table->rowCount(), 1);
        table->item(0, 0)->setText(QStringLiteral("CLEAR"));
        auto* action = qobject_cast<QComboBox*>(table->cellWidget(0, 1));
        // Column 0 of a row is plain text, while column 1 holds a combo box as its cell widget. It
        // has to be fetched with cellWidget().
        ASSERT_TRUE(action);
        EXPECT_EQ(action->itemText(0), QStringLiteral("Clear All"));
        action->setCurrentIndex(0);
        // If the box already stands at 0, setCurrentIndex() changes nothing. The activated()
        // signal is what reports the choice.
        emit action->activated(0);
        if (const QByteArray folder = qgetenv("TS_TEST_SCREENSHOTS"); !folder.isEmpty())
            pane->prefsView()->window()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/string-mapping-window.png")),
                sheet->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/string-mapping-sheet.png"));
        sheet->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        EXPECT_FALSE(sheet->isVisible());
        // 1 is QDialog's value for "accepted"; Save ends the sheet with it.
        EXPECT_EQ(sheet->result(), 1);
        const QByteArray saved = readAll(bundle + QStringLiteral("/customStringMapping.xml"));
        // The file keeps the typed text as matchString and the action under its title, not under
        // its index in the list.
        EXPECT_TRUE(saved.contains("<NSString tsXMLDictionaryKey=\"matchString\">CLEAR</NSString>")) << saved.toStdString();
        EXPECT_TRUE(saved.contains("<NSString tsXMLDictionaryKey=\"command\">Clear All</NSString>")) << saved.toStdString();

        QUdpSocket sender;
        sender.writeDatagram("CLEAR\r", QHostAddress::LocalHost, port);
        // The datagram that must not match goes first and gets a fixed time. A wrong match would
        // be counted here and could not be mistaken for the effect of the right datagram below.
        TSTestSupport::processEventsFor(200);
        EXPECT_EQ(renderer.clears, 0) << "a trailing line end is part of the text";
        sender.writeDatagram("CLEAR", QHostAddress::LocalHost, port);
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return renderer.clears == 1; }));

        // "Video Play" goes through the application's video controller to the background video.
        EXPECT_EQ(manager->videoController(), delegate.videoController());
        // A second row, filled through the controller's own methods: row 1 gets the text "PLAY"
        // and action number 2. It takes effect without a Save.
        mapping->addAction();
        mapping->setObjectValue(QStringLiteral("PLAY"), QStringLiteral("string"), 1);
        mapping->setObjectValue(2, QStringLiteral("action"), 1);
        sender.writeDatagram("PLAY", QHostAddress::LocalHost, port);
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return renderer.plays == 1; }));
        // The extra row goes again, so that the table matches the one saved row before Cancel is
        // tried.
        mapping->removeRow(1);

        // Cancel keeps the file as it was.
        pane->stringMappingButton()->click();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return sheet->isVisible(); }));
        sheet->findChild<QPushButton*>(QStringLiteral("addButton"))->click();
        sheet->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(readAll(bundle + QStringLiteral("/customStringMapping.xml")), saved);

        // A failed write is shown in the sheet, which stays open.
        ASSERT_TRUE(QFile::remove(bundle + QStringLiteral("/customStringMapping.xml")));
        // A folder with the file's name makes the write fail even for a user who may write
        // anywhere, which a read-only file would not.
        ASSERT_TRUE(QDir(bundle).mkdir(QStringLiteral("customStringMapping.xml")));
        pane->stringMappingButton()->click();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return sheet->isVisible(); }));
        sheet->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_TRUE(sheet->findChild<QLabel*>(QStringLiteral("errorLabel"))->isVisible());
        // Cancel closes the sheet after the failed write, so nothing modal is open when the
        // program quits.
        sheet->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        delegate.applicationWillTerminate();
    }
    TSRendererHelper::setInstance(nullptr);
    // The stored values live in the defaults and would still be there for the cases that follow.
    TSCommDefaults::removeValueForKey(QStringLiteral("TSCommunicationModuleMidiStoredValues"));
}

// A stored device whose port another program holds at start (a UDP
// controller, an AMP deck listening on TCP): the list says why it does not
// listen and, with "Connect automatically", it is tried again until the port
// is free, then takes what is sent to it.
TEST_F(TSCommunicationsPaneTest, AStoredDeviceWhosePortIsTakenAtStartSaysWhyAndListensOnceFree)
{
    SaveMidiStoredValues({{QStringLiteral("TSMidiClearAllCommandString"), 1}, {QStringLiteral("TSMidiVideoPlayCommandString"), 9}});
    CountingRenderer renderer;
    TSRendererHelper::setInstance(&renderer);
    // Each row gives the device entry with %1 for the port, and the exact status expected once the
    // port is open. A null there means that the wording is not checked for that kind.
    const struct {
        const char* name;
        bool tcp;
        const char* entry;
        const char* listening;
    } rows[] = {
        {"UDP controller", false,
         "<TSCustomStringProtocolParser behavior=\"4\"><TSUDPNetworkHardwareCommunicator interface=\"lo\" port=\"%1\" "
         "mode=\"2\"/></TSCustomStringProtocolParser>",
         "Listening"},
        {"AMP deck", true,
         "<TSProtocolParserAMP behavior=\"4\"><TSTCPNetworkHardwareCommunicator interface=\"lo\" port=\"%1\" "
         "mode=\"2\"/></TSProtocolParserAMP>",
         nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Another program's socket on the port, without address sharing.
        std::unique_ptr<QObject> holder;
        quint16 port = 0;
        if (row.tcp) {
            auto server = std::make_unique<QTcpServer>();
            // The port is held on all IPv4 addresses, so an attempt to open it on the loopback
            // interface clashes with it as well.
            ASSERT_TRUE(server->listen(QHostAddress::AnyIPv4, 0));
            port = server->serverPort();
            // Stored as a QObject, so that one variable can hold either kind of socket. The
            // virtual destructor closes the right one when holder is reset.
            holder = std::move(server);
        } else {
            auto socket = std::make_unique<QUdpSocket>();
            ASSERT_TRUE(socket->bind(QHostAddress::AnyIPv4, 0, QUdpSocket::DontShareAddress));
            port = socket->localPort();
            holder = std::move(socket);
        }
        ASSERT_TRUE(TSTestSupport::writeFile(
            devicesFile(), (QStringLiteral("<devices><device deviceLabel=\"Held\" deviceID=\"6B1C2D3E-0000-4000-8000-000000000002\" "
                                           "reconnect=\"1\">") +
                            QString::fromLatin1(row.entry).arg(port) + QStringLiteral("</device></devices>"))
                               .toUtf8()));
        // Each row gets a program of its own, created after the port is taken and the file
        // written, so the port is already held at its start.
        ScriptedDialogs dialogs;
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        delegate.initCommModule();
        auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return manager->connectionWrappers().size() == 1; }));
        const auto wrapper = manager->connectionWrappers().first();
        TSCommunicationsPrefController* pane = openPane(delegate);
        ASSERT_TRUE(pane);
        auto status = [&] { return pane->deviceList()->topLevelItem(0)->text(3); };
        const QString reason = QStringLiteral("Not Connected: Port %1 could not be opened: ").arg(port);
        // The status is checked at its beginning and at its end. The text between the two is the
        // system's reason, whose wording is not fixed here.
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return status().startsWith(reason); }, 10000)) << status().toStdString();
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return status().endsWith(QStringLiteral("It tries again every few seconds.")); }))
            << status().toStdString();
        EXPECT_FALSE(wrapper->isConnected());
        // Still taken after the first quick tries: it goes on trying.
        TSTestSupport::processEventsFor(4 * TSCommModuleConnectionWrapper::kPortWatchIntervalMs);
        EXPECT_FALSE(wrapper->isConnected());
        EXPECT_TRUE(wrapper->isWaitingForPort());

        // Frees the port. From here on a further try can succeed, and the device has to find that
        // out by itself, since nobody clicks Connect.
        holder.reset();
        // By now the device may be trying less often, so the bound allows three rounds of
        // kSlowRetryTicks intervals each.
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return wrapper->isConnected(); },
                                             3 * TSCommModuleConnectionWrapper::kSlowRetryTicks *
                                                 TSCommModuleConnectionWrapper::kPortWatchIntervalMs))
            << status().toStdString();
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !status().startsWith(QLatin1String("Not Connected")); }))
            << status().toStdString();
        if (row.listening) {
            EXPECT_EQ(status(), QLatin1String(row.listening));
        }

        // It listens on the port now.
        if (row.tcp) {
            // The test's own server is gone, so a connection that succeeds can be taken by the
            // program's deck alone.
            QTcpSocket client;
            client.connectToHost(QHostAddress::LocalHost, port);
            EXPECT_TRUE(client.waitForConnected(5000)) << client.errorString().toStdString();
        } else {
            // A mapped string from this machine clears the layers.
            TSCustomStringMappingController* mapping = delegate.mappingController();
            ASSERT_TRUE(mapping);
            // The live table is filled without the sheet: row 0 gets the text and action 0, which
            // is "Clear All". clears is still 0 here, as the other row of the table sends no
            // mapped text.
            mapping->addAction();
            mapping->setObjectValue(QStringLiteral("CLEAR"), QStringLiteral("string"), 0);
            mapping->setObjectValue(0, QStringLiteral("action"), 0);
            QUdpSocket sender;
            sender.writeDatagram("CLEAR", QHostAddress::LocalHost, port);
            EXPECT_TRUE(TSTestSupport::waitUntil([&] { return renderer.clears == 1; }));
        }
        select(pane, 0);
        // The device is removed before the program quits, so that it does not hold the port while
        // the next row runs.
        pane->removeButton()->click();
        delegate.applicationWillTerminate();
    }
    TSRendererHelper::setInstance(nullptr);
    TSCommDefaults::removeValueForKey(QStringLiteral("TSCommunicationModuleMidiStoredValues"));
}

// DMX Setup… shows the console's channels at the base address.
TEST_F(TSCommunicationsPaneTest, TheDMXSheetShowsTheChannelsAtTheBaseAddress)
{
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    delegate.initCommModule();
    TSDMXDataProvider& provider = TSDMXDataProvider::sharedDataProvider();
    // The global fixture has its start address before the sheet was ever opened, so a console
    // works without a visit to the setup.
    EXPECT_EQ(provider.startingAddressForLayerUUID(QStringLiteral("global")), 1u) << "stored at start-up";
    TSCommunicationsPrefController* pane = openPane(delegate);
    ASSERT_TRUE(pane);
    ASSERT_TRUE(pane->dmxSetupButton()->isEnabled());
    pane->dmxSetupButton()->click();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return pane->dmxSheet() && pane->dmxSheet()->isVisible(); }));
    EXPECT_EQ(pane->dmxSheet()->parentWidget()->window(), pane->prefsView()->window());
    auto* dmx = pane->dmxSheet()->findChild<TSDMXPrefViewController*>();
    ASSERT_TRUE(dmx);
    QTreeWidget* outline = dmx->dataOutlineView();
    // Twelve top-level rows, one for each channel. The last one, index 11, is the control channel:
    // with base address 1 it has the address 1 + 11 = 12.
    ASSERT_EQ(outline->topLevelItemCount(), 12);
    QTreeWidgetItem* control = outline->topLevelItem(11);
    EXPECT_EQ(control->text(0), QStringLiteral("Control Channel"));
    EXPECT_EQ(control->text(2), QStringLiteral("12"));
    ASSERT_EQ(control->childCount(), 15);
    // The fifteen commands share the channel's values in steps of five. Child n, counted from 0,
    // covers 5n + 1 to 5n + 5, so child 0 has 1 to 5 and child 14 has 71 to 75.
    EXPECT_EQ(control->child(0)->text(1), QStringLiteral("Value Range: 1 - 5"));
    EXPECT_EQ(control->child(14)->text(1), QStringLiteral("Value Range: 71 - 75"));
    EXPECT_EQ(control->child(14)->text(0), QStringLiteral("Timeline: Go To Beginning"));
    // Each timer row says what its value does.
    const std::pair<const char*, const char*> timers[] = {{"Timer Start", "Start Timer with Range: 1-255"},
                                                          {"Timer Stop", "Stop Timer with Range: 1-255"},
                                                          {"Timer Reset", "Reset Timer with Range: 1-255"}};
    // The timer rows stand at 8 to 10 and the table above starts at 0, hence row - 8.
    for (int row = 8; row <= 10; ++row) {
        EXPECT_EQ(outline->topLevelItem(row)->text(0), QString::fromLatin1(timers[row - 8].first));
        EXPECT_EQ(outline->topLevelItem(row)->text(1), QString::fromLatin1(timers[row - 8].second));
    }
    control->setExpanded(true);
    if (const QByteArray folder = qgetenv("TS_TEST_SCREENSHOTS"); !folder.isEmpty())
        pane->dmxSheet()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/dmx-sheet.png"));

    // A new base address moves the channels and the global fixture's start.
    dmx->baseAddressField()->setValue(100);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return outline->topLevelItem(0)->text(2) == QStringLiteral("100"); }));
    // The rows keep their distance to the base: 100 + 11 = 111.
    EXPECT_EQ(outline->topLevelItem(11)->text(2), QStringLiteral("111"));
    EXPECT_EQ(provider.startingAddressForLayerUUID(QStringLiteral("global")), 100u);
    pane->dmxSheet()->findChild<QPushButton*>(QStringLiteral("doneButton"))->click();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !pane->dmxSheet(); }));
    // The base address is kept in the user defaults. Left there, it would move the channels of
    // later cases, which expect the control channel within reach of address 1.
    TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TSDMXBaseAddress"));
    delegate.applicationWillTerminate();
}

// A MIDI device from the device file listens to a keyboard (another
// program's source on a private JACK server); MIDI Setup… maps a note to
// "Clear All" and the keyboard's note clears every layer.
TEST_F(TSCommunicationsPaneTest, AMidiNoteMappedInMidiSetupClearsAllLayers)
{
    QString why;
    // Where the private server cannot start, the test is skipped with the reason instead of
    // failing.
    if (!startPrivateMidiServer(&why))
        GTEST_SKIP() << why.toStdString();
    TSMidiManager::setPollInterval(50);
    // The two peers play other programs. The program under test listens to the source and sends to
    // the destination, so one shows the way in and the other the way out.
    TSMidiTestPeer keys(TSMidiTestPeer::Source, QStringLiteral("Pane Keys"), QStringLiteral("out"));
    TSMidiTestPeer synth(TSMidiTestPeer::Destination, QStringLiteral("Pane Synth"), QStringLiteral("in"));
    ASSERT_TRUE(keys.isOpen() && synth.isOpen());
    // The device names its endpoints by the peers' own names. Passing both to one arg() call fills
    // %1 and %2 together, so a "%" in the first name is not taken for a placeholder.
    ASSERT_TRUE(TSTestSupport::writeFile(
        devicesFile(), QStringLiteral("<devices><device deviceLabel=\"Keys\" deviceID=\"6B1C2D3E-0000-4000-8000-000000000007\" "
                                      "reconnect=\"1\"><TSProtocolParserMIDI behavior=\"4\">"
                                      "<TSMIDIHardwareCommunicator sources=\"%1\" destinations=\"%2\"/>"
                                      "</TSProtocolParserMIDI></device></devices>")
                           .arg(keys.name(), synth.name())
                           .toUtf8()));
    // Stored values from an earlier case would replace the default mapping that the first note
    // relies on.
    TSCommDefaults::removeValueForKey(QStringLiteral("TSCommunicationModuleMidiStoredValues"));
    CountingRenderer renderer;
    TSRendererHelper::setInstance(&renderer);
    ScriptedDialogs dialogs;
    {
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        delegate.initCommModule();
        auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] {
            return manager->connectionWrappers().size() == 1 && manager->connectionWrappers().first()->isConnected();
        }));
        auto wrapper = manager->connectionWrappers().first();
        // The cast also shows that the stored entry was turned into a MIDI line; the checks of its
        // name and the sending of cues need that.
        auto midi = std::dynamic_pointer_cast<TSMIDIHardwareCommunicator>(wrapper->parser()->hardwareCommunicator());
        ASSERT_TRUE(midi);
        EXPECT_TRUE(midi->displayName().startsWith(QStringLiteral("In: 1/"))) << midi->displayName().toStdString();

        // Out of the box the default mapping holds: note 1 is "Clear All".
        keys.send(QByteArray("\x90\x01\x40", 3));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return renderer.clears == 1; }));

        TSCommunicationsPrefController* pane = openPane(delegate);
        ASSERT_TRUE(pane);
        EXPECT_TRUE(pane->deviceList()->topLevelItem(0)->text(0).contains(QStringLiteral("Keys")));
        ASSERT_TRUE(pane->midiSetupButton()->isEnabled());
        pane->midiSetupButton()->click();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return pane->midiSheet() && pane->midiSheet()->isVisible(); }));
        EXPECT_EQ(pane->midiSheet()->parentWidget()->window(), pane->prefsView()->window());
        auto* page = pane->midiSheet()->findChild<TSMidiPrefViewController*>();
        ASSERT_TRUE(page);
        QLineEdit* clearAll = page->noteFields().first();
        EXPECT_EQ(clearAll->text(), QStringLiteral("1"));
        clearAll->setFocus();
        // Select, type, Return: the new number replaces the old one, and it is in the stored
        // values as soon as Return has been handled.
        clearAll->selectAll();
        QTest::keyClicks(clearAll, QStringLiteral("61"));
        QTest::keyClick(clearAll, Qt::Key_Return);
        EXPECT_EQ(MidiStoredValues().value(QStringLiteral("TSMidiClearAllCommandString")).toInt(), 61);

        // A message is status, note and velocity. 0x90 is a note-on on the first channel, 0x92 one
        // on the third, and 0x3d is 61, the number just typed. The length is passed because the
        // second message ends in a zero byte.
        keys.send(QByteArray("\x90\x01\x40", 3));
        keys.send(QByteArray("\x92\x3d\x00", 3)); // note-on at 0 is a note-off
        TSTestSupport::processEventsFor(300);
        EXPECT_EQ(renderer.clears, 1) << "note 1 is no longer mapped";
        // The same note with a real velocity, 0x50 = 80, now counts. It comes on the third
        // channel, so the mapping goes by the note and not by the channel.
        keys.send(QByteArray("\x92\x3d\x50", 3));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return renderer.clears == 2; }));
        EXPECT_EQ(page->lastNoteField()->text(), QStringLiteral("Last Note: 61 Intensity: 80"));
        if (const QByteArray folder = qgetenv("TS_TEST_SCREENSHOTS"); !folder.isEmpty())
            pane->midiSheet()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/midi-sheet.png"));
        pane->midiSheet()->findChild<QPushButton*>(QStringLiteral("doneButton"))->click();
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !pane->midiSheet(); }));

        // Configure… shows the device's endpoints with the stored choice.
        select(pane, 0);
        pane->configureButton()->click();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return pane->configurationSheet() && pane->configurationSheet()->isVisible(); }));
        auto* sources = pane->configurationSheet()->findChild<QListWidget*>(QStringLiteral("sourcesMatrix"));
        ASSERT_TRUE(sources);
        QListWidgetItem* keysRow = nullptr;
        // The list may hold endpoints besides the test's own, so the row is looked for by name.
        for (int row = 0; row < sources->count(); ++row)
            if (sources->item(row)->text() == keys.name())
                keysRow = sources->item(row);
        ASSERT_TRUE(keysRow);
        EXPECT_EQ(keysRow->checkState(), Qt::Checked);
        if (const QByteArray folder = qgetenv("TS_TEST_SCREENSHOTS"); !folder.isEmpty())
            pane->configurationSheet()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/midi-device-sheet.png"));
        // Unchecked and saved: the keyboard no longer reaches the program.
        keysRow->setCheckState(Qt::Unchecked);
        pane->configurationSheet()->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        // Unticking takes the source's name out of the file, so the choice also holds after a
        // restart.
        EXPECT_FALSE(readAll(devicesFile()).contains(keys.name().toUtf8())) << readAll(devicesFile()).toStdString();
        // The message that cleared the layers before is sent again. The count has to stay at 2,
        // which shows that the line itself was changed at Save.
        keys.send(QByteArray("\x92\x3d\x50", 3));
        TSTestSupport::processEventsFor(300);
        EXPECT_EQ(renderer.clears, 2);

        // A cue for the device sends its note to the chosen destination.
        QVariantMap noteOn = wrapper->parser()->protocolCommands().value(QStringLiteral("MIDI Note On")).toMap();
        // Maps and lists are copies here. Each parameter is changed and put back at its index, and
        // the list is then put back into the command; without that the cue would be made from the
        // unchanged values.
        QVariantList params = noteOn.value(TSProtocolCommandKeyParams).toList();
        const QStringList values = {QStringLiteral("1"), QStringLiteral("C3 (60)"), QStringLiteral("100")};
        for (int i = 0; i < params.size(); ++i) {
            QVariantMap param = params[i].toMap();
            param.insert(TSProtocolCommandKeyParamValue, values[i]);
            params[i] = param;
        }
        noteOn.insert(TSProtocolCommandKeyParams, params);
        auto cue = TSCommModuleCue::cueForWrapper(*wrapper, noteOn);
        EXPECT_EQ(cue->displayName(), QStringLiteral("Keys: MIDI Note On"));
        manager->handleCommModuleCue(*cue);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !synth.received().isEmpty(); }));
        // The three texts become the bytes of the message: channel 1 gives 0x90, note 60 is 0x3c
        // and velocity 100 is 0x64.
        EXPECT_EQ(synth.received().first(), QByteArray("\x90\x3c\x64", 3));
        delegate.applicationWillTerminate();
    }
    TSRendererHelper::setInstance(nullptr);
    TSCommDefaults::removeValueForKey(QStringLiteral("TSCommunicationModuleMidiStoredValues"));
}

// Works on the settings view alone, without a program or a connection manager.
TEST(TSCommSetupViewsTest, UDPModesEnableTheirFieldsAndEditsReachTheStoredForm)
{
    auto udp = std::make_shared<TSUDPNetworkHardwareCommunicator>();
    // The view is given a plain pointer to the communicator. It is declared after udp and
    // therefore destroyed before it.
    std::unique_ptr<QWidget> view(TSCommSetupViews::setupView(udp.get()));
    ASSERT_TRUE(view);
    auto* action = view->findChild<QComboBox*>(QStringLiteral("actionPopup"));
    auto* interfaces = view->findChild<QComboBox*>(QStringLiteral("interfacePopup"));
    auto* address = view->findChild<QLineEdit*>(QStringLiteral("addressField"));
    auto* port = view->findChild<QSpinBox*>(QStringLiteral("portField"));
    ASSERT_TRUE(action && interfaces && address && port);
    EXPECT_EQ(action->count(), 4);
    EXPECT_EQ(interfaces->itemText(0), QStringLiteral("Any"));

    // Connect: address on, interface fixed at "Any".
    action->setCurrentIndex(action->findData(1));
    // Entries are found by their mode number and not by their place in the list; the signal then
    // tells the view about the choice, which enables and disables the fields.
    emit action->activated(action->currentIndex());
    EXPECT_TRUE(address->isEnabled());
    EXPECT_FALSE(interfaces->isEnabled());
    QTest::keyClicks(address, QStringLiteral("127.0.0.1"));
    port->setValue(5000);
    // No Save is involved at this level: the edits have reached the communicator as soon as the
    // fields changed.
    EXPECT_EQ(udp->displayName(), QStringLiteral("127.0.0.1:5000"));

    // Listen: no address in the stored form.
    action->setCurrentIndex(action->findData(2));
    emit action->activated(action->currentIndex());
    EXPECT_FALSE(address->isEnabled());
    EXPECT_TRUE(interfaces->isEnabled());
    // The address typed for the connecting mode is left out when the line listens. isNull() asks
    // for a missing attribute, which is more than an empty one.
    const TSXMLElement stored = udp->serializedConnectionProperties();
    EXPECT_EQ(TSCommXML::attribute(stored, QStringLiteral("mode")), QStringLiteral("2"));
    EXPECT_EQ(TSCommXML::attribute(stored, QStringLiteral("port")), QStringLiteral("5000"));
    EXPECT_TRUE(stored.attributeForName(QStringLiteral("address")).isNull());

    // A communicator kind without settings has no view.
    TSHardwareCommunicator base;
    EXPECT_EQ(TSCommSetupViews::setupView(&base), nullptr);
}

// A media server for lighting consoles: CITP chosen in "Add Device" comes
// with a listening TCP set-up on port 50000, is stored in the device file,
// greets a console on this machine and is there again after a restart.
TEST_F(TSCommunicationsPaneTest, ACITPMediaServerIsSetUpInThePreferences)
{
    // Free on every address, as the media server listens on all of them.
    const quint16 freePort = TSTestSupport::claimPort();
    ASSERT_NE(freePort, 0);
    auto& defaults = TSUserDefaults::standardUserDefaults();
    // Announcements go to a socket of the test on the loopback address, so no other machine is
    // needed to see them.
    defaults.setObject(QStringLiteral("127.0.0.1"), QStringLiteral("CITPAnnounceAddress"));
    QUdpSocket announcements;
    ASSERT_TRUE(announcements.bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress));
    defaults.setInteger(announcements.localPort(), QStringLiteral("CITPAnnouncePort"));
    // Connects and waits for the first 24 bytes, of which bytes 16 to 23 hold the two codes of the
    // name message. After a timeout there are too few bytes, and the comparison is false. The
    // socket belongs to the caller, so the connection stays open after the call.
    auto greeted = [&](QTcpSocket& console) {
        console.connectToHost(QHostAddress::LocalHost, freePort);
        QByteArray received;
        TSTestSupport::waitUntil([&] {
            received += console.readAll();
            return received.size() >= 24;
        });
        return received.mid(16, 8) == "PINFPNam";
    };
    ScriptedDialogs dialogs;
    {
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        delegate.initCommModule();
        auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
        TSTestSupport::processEventsFor(300);
        TSCommunicationsPrefController* pane = openPane(delegate);
        ASSERT_TRUE(pane);
        QAction* citp = nullptr;
        for (QAction* action : pane->addMenu()->actions())
            if (action->text() == QStringLiteral("CITP"))
                citp = action;
        ASSERT_TRUE(citp);
        EXPECT_EQ(citp->toolTip(), QStringLiteral("CITP support for transferring thumbnails to a lighting console"));
        TSCommModuleParserConfig* sheet = addDevice(pane, QStringLiteral("CITP"));
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->hardwarePopup()->currentText(), QStringLiteral("Network (TCP)"));
        // This protocol has a single behaviour and a single way to use the line, so both are
        // chosen from the start and the operator just gives the port.
        EXPECT_EQ(sheet->behaviorPopup()->count(), 1);
        EXPECT_EQ(sheet->behaviorPopup()->currentText(), QStringLiteral("Device"));
        ASSERT_TRUE(sheet->installedConfigView());
        auto* action = sheet->installedConfigView()->findChild<QComboBox*>(QStringLiteral("actionPopup"));
        auto* port = sheet->installedConfigView()->findChild<QSpinBox*>(QStringLiteral("portField"));
        auto* interfaces = sheet->installedConfigView()->findChild<QComboBox*>(QStringLiteral("interfacePopup"));
        ASSERT_TRUE(action && port && interfaces);
        EXPECT_EQ(action->count(), 1);
        EXPECT_EQ(action->currentText(), QStringLiteral("Listen on"));
        EXPECT_EQ(port->value(), 50000);
        // findData() gives -1 when the loopback interface is not in the list; the preset choice
        // then stays.
        if (const int lo = interfaces->findData(QStringLiteral("lo")); lo >= 0) {
            interfaces->setCurrentIndex(lo);
            emit interfaces->activated(lo);
        }
        port->setValue(freePort);
        if (const QByteArray folder = qgetenv("TS_TEST_SCREENSHOTS"); !folder.isEmpty())
            sheet->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/citp-sheet.png"));
        sheet->saveButton()->click();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); }));
        const QByteArray saved = readAll(devicesFile());
        // "Device" is stored as behavior 4, where a controller has 1, and "Listen on" as mode 2.
        EXPECT_TRUE(saved.contains("<TSProtocolParserCITP behavior=\"4\">")) << saved.toStdString();
        EXPECT_TRUE(saved.contains("<TSTCPNetworkHardwareCommunicator")) << saved.toStdString();
        EXPECT_TRUE(saved.contains("mode=\"2\"")) << saved.toStdString();

        auto wrapper = manager->connectionWrappers().first();
        // Connect is not clicked: a new device comes with "Connect automatically" ticked, so
        // saving it is enough to make it listen.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return wrapper->isConnected(); }));
        QTcpSocket console;
        EXPECT_TRUE(greeted(console));
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return announcements.hasPendingDatagrams(); }, 3000));
        delegate.applicationWillTerminate();
    }
    {
        // The second program has nothing but the device file to go by. The device found here was
        // read from there, and the console is greeted on the same port.
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        delegate.initCommModule();
        auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] {
            return manager->connectionWrappers().size() == 1 && manager->connectionWrappers().first()->isConnected();
        }, 8000));
        EXPECT_EQ(manager->connectionWrappers().first()->parser()->className(), QStringLiteral("TSProtocolParserCITP"));
        QTcpSocket console;
        EXPECT_TRUE(greeted(console));
        delegate.applicationWillTerminate();
    }
    // Both keys outlive the program. The socket they point to closes with this test, so they are
    // taken out again.
    defaults.removeObjectForKey(QStringLiteral("CITPAnnounceAddress"));
    defaults.removeObjectForKey(QStringLiteral("CITPAnnouncePort"));
}

// A serial device on a port typed into the sheet (a pty): the list's Hardware
// column names the whole port, and with "Connect automatically" ticked the
// saved device connects without the Connect button.
TEST_F(TSCommunicationsPaneTest, ATypedPortIsShownWholeAndConnectAutomaticallyConnectsAtSave)
{
    int master = -1, slave = -1;
    char name[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    delegate.initCommModule();
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    TSTestSupport::processEventsFor(300);
    TSCommunicationsPrefController* pane = openPane(delegate);
    ASSERT_TRUE(pane);
    TSCommModuleParserConfig* sheet = addDevice(pane, QStringLiteral("Daktronics"));
    ASSERT_TRUE(sheet);
    // "Serial" chosen with the keyboard in the hardware menu.
    sheet->hardwarePopup()->setFocus();
    // Typing in a combo box picks the entry that begins with those letters. The box handles it as
    // a user's choice, so no signal has to be emitted by hand.
    QTest::keyClicks(sheet->hardwarePopup(), QStringLiteral("Serial"));
    ASSERT_EQ(sheet->hardwarePopup()->currentText(), QStringLiteral("Serial"));
    ASSERT_TRUE(sheet->installedConfigView());
    auto* port = sheet->installedConfigView()->findChild<QComboBox*>(QStringLiteral("interfacePopup"));
    ASSERT_TRUE(port && port->lineEdit());
    port->lineEdit()->setFocus();
    port->lineEdit()->selectAll();
    // The preset port is emptied first, then the path is typed one key at a time, so the field
    // passes through many unfinished names before it is complete.
    QTest::keyClick(port->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(port->lineEdit(), QString::fromLocal8Bit(name));
    // A click toggles the box, so its state is looked at first.
    if (!sheet->reconnectButton()->isChecked())
        QTest::mouseClick(sheet->reconnectButton(), Qt::LeftButton);
    ASSERT_TRUE(sheet->reconnectButton()->isChecked());
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); }));

    QTreeWidgetItem* row = pane->deviceList()->topLevelItem(0);
    ASSERT_TRUE(row);
    // The whole path is expected, for example /dev/pts/3 and not just its last part, so that two
    // ports can be told apart in the list.
    EXPECT_EQ(row->text(2), QString::fromLocal8Bit(name));
    // Fetched after Save, when the kind chosen in the sheet has become the device's own line.
    auto serial = std::dynamic_pointer_cast<TSSerialHardwareCommunicator>(
        manager->connectionWrappers().first()->parser()->hardwareCommunicator());
    ASSERT_TRUE(serial);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return serial->isOpen(); })) << "not connected after the save";
    EXPECT_TRUE(manager->connectionWrappers().first()->isConnected());
    // The device is removed while the pty is still open, so the line is closed by the program and
    // not lost under it.
    select(pane, 0);
    pane->removeButton()->click();
    ::close(master);
    ::close(slave);
    delegate.applicationWillTerminate();
}

// The device list shows the device as saved while its sheet is open: the
// kind, settings and line chosen there reach the row (and the line) at Save,
// and a cancelled sheet leaves them as they were.
TEST_F(TSCommunicationsPaneTest, TheListShowsWhatIsSavedAndTheSheetsEditsReachItAtSave)
{
    int master = -1, slave = -1;
    char name[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    // Two different ports: the list is first saved with one and then edited to the other, so the
    // texts tell which of them is shown.
    const quint16 first = TSTestSupport::claimPort(), second = TSTestSupport::claimPort();
    ASSERT_TRUE(first && second);
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    delegate.initCommModule();
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    TSTestSupport::processEventsFor(300);
    TSCommunicationsPrefController* pane = openPane(delegate);
    ASSERT_TRUE(pane);
    // Joins the hardware and the status column into one text such as "Any:5000|Listening", so a
    // change in either shows in one comparison. Without a row it is empty.
    auto row = [&] {
        QTreeWidgetItem* item = pane->deviceList()->topLevelItem(0);
        return item ? item->text(2) + QLatin1Char('|') + item->text(3) : QString();
    };
    // Every queued refresh of the row has run.
    auto settled = [&] {
        // The second pass runs what handlers of the first have queued. Without it a late refresh
        // could change the row after it was compared.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return row();
    };
    // The selected number is replaced by typing, and Tab then moves the focus away, which ends the
    // edit in the spin box. The fatal check leaves this lambda and not the test.
    auto typePort = [](TSCommModuleParserConfig* sheet, quint16 port) {
        auto* field = sheet->installedConfigView()->findChild<QSpinBox*>(QStringLiteral("portField"));
        ASSERT_TRUE(field);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::number(port));
        QTest::keyClick(field, Qt::Key_Tab);
    };
    // After the choice the sheet has to show the settings view of the new kind; the fields that
    // are typed into next are part of it.
    auto chooseHardware = [](TSCommModuleParserConfig* sheet, const QString& kind) {
        sheet->hardwarePopup()->setFocus();
        QTest::keyClicks(sheet->hardwarePopup(), kind);
        ASSERT_EQ(sheet->hardwarePopup()->currentText(), kind);
        ASSERT_TRUE(sheet->installedConfigView());
    };
    // Each call fetches the sheet anew, because a closed one is not used again. It checks with
    // EXPECT, since it returns a value, and the callers assert the result.
    auto reopen = [&] {
        select(pane, 0);
        QTest::mouseClick(pane->configureButton(), Qt::LeftButton);
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return pane->configurationSheet() && pane->configurationSheet()->isVisible(); }));
        return pane->configurationSheet();
    };

    // A new device: not configured until its sheet is saved.
    TSCommModuleParserConfig* sheet = addDevice(pane, QStringLiteral("Daktronics"));
    ASSERT_TRUE(sheet);
    const QString unsaved = settled();
    // An unsaved device has the text "Not configured" in the hardware column and nothing in the
    // status column.
    EXPECT_EQ(unsaved, QStringLiteral("Not configured|"));
    chooseHardware(sheet, QStringLiteral("Network (UDP)"));
    EXPECT_EQ(settled(), unsaved) << "UDP chosen, not saved";
    typePort(sheet, first);
    EXPECT_EQ(settled(), unsaved) << "a port typed, not saved";
    // Besides the row, the device itself has to be unchanged: the sheet works on something of its
    // own until Save.
    EXPECT_FALSE(manager->connectionWrappers().first()->isConfigured());
    if (!sheet->reconnectButton()->isChecked())
        QTest::mouseClick(sheet->reconnectButton(), Qt::LeftButton);
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); }));
    // The sheet's mode and interface were not touched, so a new UDP line listens on any interface
    // by default.
    const QString listening = QStringLiteral("Any:%1|Listening").arg(first);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return settled() == listening; })) << row().toStdString();
    // This pointer is compared later to see whether the same line object is still in use, and
    // asked for its state after it has been replaced.
    auto udp = std::dynamic_pointer_cast<TSUDPNetworkHardwareCommunicator>(
        manager->connectionWrappers().first()->parser()->hardwareCommunicator());
    ASSERT_TRUE(udp);
    const QByteArray savedUdp = readAll(devicesFile());
    EXPECT_TRUE(savedUdp.contains(QByteArray::number(first))) << savedUdp.toStdString();

    // Another port typed: the row and the line stay on the saved one until Save.
    sheet = reopen();
    ASSERT_TRUE(sheet);
    typePort(sheet, second);
    EXPECT_EQ(settled(), listening);
    EXPECT_TRUE(udp->isActive());
    // The real line is asked as well as the list: while the sheet is open it still listens on the
    // first port.
    EXPECT_EQ(udp->portNum(), first);
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); }));
    const QString moved = QStringLiteral("Any:%1|Listening").arg(second);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return settled() == moved; })) << row().toStdString();
    EXPECT_EQ(manager->connectionWrappers().first()->parser()->hardwareCommunicator(), udp) << "the same kind is kept";
    EXPECT_TRUE(readAll(devicesFile()).contains(QByteArray::number(second)));

    // Serial chosen and a port typed, then Escape: nothing changed.
    const QByteArray before = readAll(devicesFile());
    sheet = reopen();
    ASSERT_TRUE(sheet);
    chooseHardware(sheet, QStringLiteral("Serial"));
    EXPECT_EQ(settled(), moved) << "Serial chosen, not saved";
    auto* field = sheet->installedConfigView()->findChild<QComboBox*>(QStringLiteral("interfacePopup"));
    ASSERT_TRUE(field && field->lineEdit());
    field->lineEdit()->setFocus();
    field->lineEdit()->selectAll();
    // Emptying the field is the strongest unsaved edit, as a device without a port could not be
    // opened.
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(settled(), moved) << "the port field emptied, not saved";
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); }));
    EXPECT_EQ(settled(), moved);
    EXPECT_TRUE(udp->isActive());
    // The file is compared byte for byte with its contents before the sheet was opened, so a
    // cancelled sheet must not even write the same device in another form.
    EXPECT_EQ(readAll(devicesFile()), before);

    // Serial again, saved: the row shows the pty at Save, the UDP line is closed.
    sheet = reopen();
    ASSERT_TRUE(sheet);
    chooseHardware(sheet, QStringLiteral("Serial"));
    field = sheet->installedConfigView()->findChild<QComboBox*>(QStringLiteral("interfacePopup"));
    ASSERT_TRUE(field && field->lineEdit());
    field->lineEdit()->setFocus();
    field->lineEdit()->selectAll();
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(field->lineEdit(), QString::fromLocal8Bit(name));
    EXPECT_EQ(settled(), moved) << "a serial port typed, not saved";
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); }));
    // The separator belongs to the comparison: it ends the path, so /dev/pts/1 does not pass for
    // /dev/pts/10.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return settled().startsWith(QString::fromLocal8Bit(name) + u'|'); }))
        << row().toStdString();
    // Another kind means another line object. The old one must be closed, or it would go on
    // listening beside the new line.
    EXPECT_FALSE(udp->isActive());
    EXPECT_TRUE(readAll(devicesFile()).contains(QByteArray("interface=\"") + name + '"'));
    select(pane, 0);
    pane->removeButton()->click();
    ::close(master);
    ::close(slave);
    delegate.applicationWillTerminate();
}

namespace {

// Adds a Daktronics console on a serial port typed into its sheet, with
// "Connect automatically" as asked, and saves it.
void addSerialConsole(TSCommModuleParserConfig* sheet, const QString& port, bool automatic)
{
    // Works on an open sheet and ends with the click on Save, without waiting for the sheet to
    // close. Callers wrap it in ASSERT_NO_FATAL_FAILURE, as its fatal checks leave this function
    // alone, and then wait until the pane has no sheet.
    sheet->hardwarePopup()->setFocus();
    QTest::keyClicks(sheet->hardwarePopup(), QStringLiteral("Serial"));
    ASSERT_TRUE(sheet->installedConfigView());
    ASSERT_EQ(sheet->behaviorPopup()->currentText(), QStringLiteral("Controller"));
    // Clicks just when the box differs from what is asked for, as a click toggles it.
    if (sheet->reconnectButton()->isChecked() != automatic)
        QTest::mouseClick(sheet->reconnectButton(), Qt::LeftButton);
    ASSERT_EQ(sheet->reconnectButton()->isChecked(), automatic);
    auto* field = sheet->installedConfigView()->findChild<QComboBox*>(QStringLiteral("interfacePopup"));
    ASSERT_TRUE(field && field->lineEdit());
    field->lineEdit()->setFocus();
    field->lineEdit()->selectAll();
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(field->lineEdit(), port);
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
}

// Waits for an event are bounded only so that a test that hangs ends.
constexpr int kHangGuardMs = 60000;

// A pty behind a link of its own, as udev names an adapter under
// /dev/serial/by-id: the link is pointed at a new pty when "it comes back".
class TSLinkedPty {
public:
    // A constructor cannot report that no pty could be opened, so isPlugged() is asked afterwards.
    explicit TSLinkedPty(const QString& link) : m_link(link) { plugIn(); }
    ~TSLinkedPty() { unplug(); QFile::remove(m_link); }
    bool plugIn()
    {
        // Expects to be called while nothing is plugged in, since both descriptors are set anew.
        // The number behind the link may differ each time, while the link's own path, which the
        // device stores, stays the same.
        char name[128] = {};
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            return false;
        // A link cannot be made over an existing name, so a leftover one is removed first.
        QFile::remove(m_link);
        return QFile::link(QString::fromLocal8Bit(name), m_link);
    }
    // As udev does, the link goes with the adapter: a dangling link could
    // lead to the pty another program opens next under the old number.
    void unplug()
    {
        // Closing both ends hangs up the line for a program that still has it open. The -1 marks
        // an end as closed, so the destructor can call this again after a test has already
        // unplugged.
        for (int* fd : {&m_master, &m_slave})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
        QFile::remove(m_link);
    }
    bool isPlugged() const { return m_master >= 0; }
    // What the console sends down the line.
    bool write(const QByteArray& bytes) { return ::write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size(); }

private:
    QString m_link;
    // The console's end of the line: what write() sends here arrives at the program as received
    // data.
    int m_master = -1;
    int m_slave = -1;
};

} // namespace

// Configure… moves a connected console to a port that does not exist: the
// old port is closed at once and the list says why instead of "Connected";
// moved to a port that is there, it connects on that one.
TEST_F(TSCommunicationsPaneTest, AConsoleMovedToAMissingPortLetsGoOfTheOldOneAndSaysWhy)
{
    // Two ptys: the console starts on the first and ends on the second, with a missing port in
    // between.
    int master = -1, slave = -1, masterB = -1, slaveB = -1;
    char name[128] = {}, nameB[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    ASSERT_EQ(openpty(&masterB, &slaveB, nameB, nullptr, nullptr), 0);
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    delegate.initCommModule();
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    TSTestSupport::processEventsFor(300);
    TSCommunicationsPrefController* pane = openPane(delegate);
    ASSERT_TRUE(pane);
    TSCommModuleParserConfig* sheet = addDevice(pane, QStringLiteral("Daktronics"));
    ASSERT_TRUE(sheet);
    ASSERT_NO_FATAL_FAILURE(addSerialConsole(sheet, QString::fromLocal8Bit(name), true));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); }));
    auto serial = std::dynamic_pointer_cast<TSSerialHardwareCommunicator>(
        manager->connectionWrappers().first()->parser()->hardwareCommunicator());
    ASSERT_TRUE(serial);
    auto status = [&] { return pane->deviceList()->topLevelItem(0)->text(3); };
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return status() == QLatin1String("Connected"); }));

    // The moves build on each other: the second one starts from the missing port, so it also shows
    // that a device that failed can be set right. status is the beginning of the expected text.
    const struct {
        QString port;
        bool connected;
        QString status;
    } moves[] = {
        {QStringLiteral("/dev/ttyUSB-tivora-missing"), false,
         QStringLiteral("Not Connected: /dev/ttyUSB-tivora-missing does not exist")},
        {QString::fromLocal8Bit(nameB), true, QStringLiteral("Connected")},
    };
    for (const auto& move : moves) {
        select(pane, 0);
        QTest::mouseClick(pane->configureButton(), Qt::LeftButton);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return pane->configurationSheet() && pane->configurationSheet()->isVisible(); }));
        sheet = pane->configurationSheet();
        auto* field = sheet->installedConfigView()->findChild<QComboBox*>(QStringLiteral("interfacePopup"));
        ASSERT_TRUE(field && field->lineEdit());
        field->lineEdit()->selectAll();
        QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(field->lineEdit(), move.port);
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); }));
        // Compared from the beginning, so "Connected" does not pass on a text that starts with
        // "Not Connected".
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return status().startsWith(move.status); }))
            << move.port.toStdString() << ": " << status().toStdString();
        // Drawn whole: the row is as high as the status wrapped in its column.
        TSTestSupport::processEventsFor(50);
        QTreeWidget* list = pane->deviceList();
        const QRect cell = list->visualItemRect(list->topLevelItem(0));
        // The text is wrapped in the column's width less 8 pixels of margin, and the height it
        // needs is compared with the height of the row. The 10000 leaves the measurement free to
        // grow downwards.
        const int width = list->header()->sectionSize(3) - 8;
        const QRect needed = list->fontMetrics().boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, status());
        EXPECT_GE(cell.height(), needed.height()) << status().toStdString() << " in " << width << " px";
        // The column has to be wider than the fixed beginning of the message, so that the reason
        // starts on the first line.
        EXPECT_GT(width, list->fontMetrics().horizontalAdvance(QStringLiteral("Not Connected: ")));
        // The same object is asked after both moves: a device that keeps its kind of line keeps
        // its communicator and gets a new port.
        EXPECT_EQ(serial->isOpen(), move.connected) << move.port.toStdString();
        EXPECT_EQ(pane->deviceList()->topLevelItem(0)->text(2), move.port);
    }
    // The first port was let go of: only the test's own end of it is open.
    int opened = 0;
    // Each entry in /proc/self/fd is a link to what that descriptor has open. The test's own slave
    // end counts once; a second one would be the program still holding the old port. QDir::System
    // makes the list include entries that lead to devices.
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        opened += fd.symLinkTarget() == QString::fromLocal8Bit(name);
    EXPECT_EQ(opened, 1);
    select(pane, 0);
    pane->removeButton()->click();
    for (int fd : {master, slave, masterB, slaveB})
        ::close(fd);
    delegate.applicationWillTerminate();
}

// A Daktronics real-time frame with the home score.
static QByteArray daktronicsScoreFrame(const QByteArray& score = " 12")
{
    // The frame is 0x01, fixed digits, 0x02, the score, 0x04, two hex digits of checksum and 0x17.
    // The literal is split after \x01 because the escape would otherwise take in the digits behind
    // it.
    QByteArray frame = QByteArray("\x01" "004210") + QByteArray("0107") + '\x02' + score + '\x04';
    // The sum starts with eight "0" characters, 8 x 48 = 384, that are not part of the frame. For
    // the score " 12" the bytes add 633, which makes 1017; 1017 % 256 = 249, written as "F9".
    unsigned sum = 8 * '0';
    for (char c : frame)
        sum += quint8(c);
    // Padding keeps the checksum at two digits: a remainder of 10 is sent as "0A".
    return frame + QByteArray::number(sum % 256, 16).toUpper().rightJustified(2, '0') + '\x17';
}

// The console's line goes away while it drives the basketball screen: the
// screen's notice says so and what to do, the list says why, and with
// "Connect automatically" the line is opened again when its port is back.
TEST_F(TSCommunicationsPaneTest, ALineThatGoesAwayIsToldOnTheSportScreenAndReopenedWhenItIsBack)
{
    QTemporaryDir links;
    ASSERT_TRUE(links.isValid());
    const QString port = links.filePath(QStringLiteral("usb-Scoreboard_Console-if00"));
    // Declared after the folder and before the delegate: the program goes first, then the line and
    // its link, and the folder last.
    TSLinkedPty adapter(port);
    ASSERT_TRUE(adapter.isPlugged());
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    delegate.window()->show();
    delegate.initCommModule();
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    TSTestSupport::processEventsFor(300);
    TSCommunicationsPrefController* pane = openPane(delegate);
    ASSERT_TRUE(pane);
    TSCommModuleParserConfig* sheet = addDevice(pane, QStringLiteral("Daktronics"));
    ASSERT_TRUE(sheet);
    ASSERT_NO_FATAL_FAILURE(addSerialConsole(sheet, port, true));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); }, kHangGuardMs));
    const auto wrapper = manager->connectionWrappers().first();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return wrapper->isConnected(); }, kHangGuardMs));
    // The console drives the screen from its first frame on.
    ASSERT_TRUE(adapter.write(daktronicsScoreFrame()));
    // An open line alone is not enough for the screen to be driven; the first frame makes it so.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->isControlledByDevice(); }, kHangGuardMs));
    DeviceControlledNotifierView* notice = screen->deviceControlledNotifierView();
    QLabel* text = notice->deviceControlledNotifierTextField();
    ASSERT_TRUE(text);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return text->text() == QLatin1String("Controlled by Daktronics"); }, kHangGuardMs))
        << text->text().toStdString();

    // Where the panels are while the console drives the screen.
    QWidget* panels = screen->view()->findChild<QWidget*>(QStringLiteral("scrollView"));
    ASSERT_TRUE(panels);
    // The position is taken relative to the window. If the longer notice made the header grow, the
    // panels would move, and the comparison below would show it.
    const QRect panelsBefore(panels->mapTo(delegate.window(), QPoint(0, 0)), panels->size());
    adapter.unplug();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return text->text().startsWith(QLatin1String("Line to Daktronics lost")); }, kHangGuardMs))
        << text->text().toStdString();
    TSTestSupport::processEventsFor(50);
    EXPECT_EQ(QRect(panels->mapTo(delegate.window(), QPoint(0, 0)), panels->size()), panelsBefore)
        << "the header keeps its height: the panels stay where they were";
    EXPECT_TRUE(text->text().contains(QStringLiteral("the score is not updated"))) << text->text().toStdString();
    EXPECT_TRUE(text->text().contains(QStringLiteral("connects again when the port is back"))) << text->text().toStdString();
    EXPECT_TRUE(text->isVisibleTo(delegate.window()));
    EXPECT_EQ(text->palette().color(QPalette::Window), DeviceControlledNotifierView::stoppedColor());
    // The whole notice is drawn in the default window, none of it cut.
    EXPECT_LE(delegate.window()->width(), 1280);
    // Wraps the notice in the label's own inner width and asks whether the text fits into the
    // label, and whether the label lies within the window's width. The first finds cut lines, the
    // second a label that reaches over the edge.
    auto wholeNoticeShown = [&] {
        const QRect inside = text->contentsRect();
        const QRect needed = QFontMetrics(text->font()).boundingRect(inside, Qt::AlignCenter | Qt::TextWordWrap, text->text());
        const QPoint left = text->mapTo(delegate.window(), QPoint(0, 0));
        return inside.contains(needed) && left.x() >= 0 && left.x() + text->width() <= delegate.window()->width();
    };
    EXPECT_TRUE(TSTestSupport::waitUntil(wholeNoticeShown, kHangGuardMs)) << text->text().toStdString() << " in " << text->width() << "x"
                                                                  << text->height();
    // The pane's list follows the line on its own (later on a busy machine).
    QString lost;
    // The last text seen is kept in lost, so that a failure can print it and the next check can
    // use it.
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] {
            lost = pane->deviceList()->topLevelItem(0)->text(3);
            return lost.startsWith(QStringLiteral("Not Connected: The line on ") + port + QStringLiteral(" went away"));
        }, kHangGuardMs))
        << lost.toStdString();
    EXPECT_TRUE(lost.contains(QStringLiteral("connects again"))) << lost.toStdString();
    if (const QByteArray folder = qgetenv("TS_TEST_SCREENSHOTS"); !folder.isEmpty())
        delegate.window()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/tivora-line-lost.png"));

    // A new pty behind the same link. The device stores the link's path and so finds the line
    // again, even if the number behind it has changed.
    ASSERT_TRUE(adapter.plugIn());
    // The next look for the port opens it; the bound only ends a hang.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return wrapper->isConnected(); }, kHangGuardMs))
        << pane->deviceList()->topLevelItem(0)->text(3).toStdString();
    // A frame is sent after the line is back, as at the beginning, before the notice is expected
    // to name the console as the one in control.
    ASSERT_TRUE(adapter.write(daktronicsScoreFrame()));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return text->text() == QLatin1String("Controlled by Daktronics"); }, kHangGuardMs))
        << text->text().toStdString();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return pane->deviceList()->topLevelItem(0)->text(3) == QLatin1String("Connected"); }, kHangGuardMs));

    // Configure… to a port that is not there: the notice says so, not that
    // the console still controls the screen, and, as the device list does,
    // that it connects again when the port is back.
    select(pane, 0);
    QTest::mouseClick(pane->configureButton(), Qt::LeftButton);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return pane->configurationSheet() && pane->configurationSheet()->isVisible(); }, kHangGuardMs));
    sheet = pane->configurationSheet();
    auto* field = sheet->installedConfigView()->findChild<QComboBox*>(QStringLiteral("interfacePopup"));
    ASSERT_TRUE(field && field->lineEdit());
    field->lineEdit()->selectAll();
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(field->lineEdit(), QStringLiteral("/dev/ttyUSB-tivora-missing"));
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); }, kHangGuardMs));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        // The whole text is compared, since it has to give the cause, the remedy and what happens
        // next. The reason and the automatic retry also have to agree with what the device list
        // says.
        return text->text() == QStringLiteral("Daktronics is not connected: the score is not updated. "
                                              "/dev/ttyUSB-tivora-missing does not exist: plug the adapter in, or "
                                              "choose its port with the Configure\u2026 button. "
                                              "It connects again when the port is back.");
    }, kHangGuardMs)) << text->text().toStdString();
    EXPECT_EQ(text->palette().color(QPalette::Window), DeviceControlledNotifierView::stoppedColor());
    EXPECT_TRUE(TSTestSupport::waitUntil(wholeNoticeShown, kHangGuardMs)) << text->text().toStdString();
    select(pane, 0);
    pane->removeButton()->click();
    delegate.applicationWillTerminate();
}

// A Stat Crew device on the football screen's serial line: its frames reach
// the screen's live data link, which keeps the game with both teams.
class TSStatCrewFootballSerialEndToEnd : public TSCommunicationsPaneTest {
protected:
    // The inherited SetUp() writes mode 5, so it has to run first; the 4 then replaces it before a
    // test creates its program.
    void SetUp() override
    {
        TSCommunicationsPaneTest::SetUp();
        ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "4"));
    }
    // One 2,176-byte block with the two team names and the home team's id.
    static QByteArray block(const QByteArray& home, const QByteArray& visitor)
    {
        // The block is filled with zeros, begins with 0x02 and ends with 0x03 at offset 2175.
        // replace() takes out as many bytes as it puts in, so the size stays the same. The
        // visitor's name starts 21 bytes before the home team's, so a name of up to 21 bytes does
        // not reach into it.
        QByteArray data(2176, '\0');
        data[0] = 0x02;
        data[2175] = 0x03;
        // This id comes back as the home team's dataID(), so the test can see that the id and the
        // name were read into the same team.
        data.replace(143, 3, QByteArray("HCC"));
        data.replace(30, 3, QByteArray("VIS"));
        data.replace(1895, home.size(), home);
        data.replace(1874, visitor.size(), visitor);
        return data;
    }
};

TEST_F(TSStatCrewFootballSerialEndToEnd, FramesFromASerialDeviceFillTheGame)
{
    int master = -1, slave = -1;
    char name[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    // The mode is asserted before a device is added: the frames below are football data, and the
    // checks look for them in this screen's live data link.
    ASSERT_EQ(int(screen->sportMode()), 4);
    delegate.window()->show();
    delegate.initCommModule();
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    TSTestSupport::processEventsFor(300);
    TSCommunicationsPrefController* pane = openPane(delegate);
    ASSERT_TRUE(pane);
    TSCommModuleParserConfig* sheet = addDevice(pane, QStringLiteral("StatCrew"));
    ASSERT_TRUE(sheet);
    ASSERT_NO_FATAL_FAILURE(addSerialConsole(sheet, QString::fromLocal8Bit(name), true));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); }));
    const auto wrapper = manager->connectionWrappers().first();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return wrapper->isConnected(); }));

    // Three frames in pieces, as a line delivers them; the last names win.
    const QByteArray stream = block("HOME", "VISITORS") + block("Harbor", "Lakeside") + block("Harbor City", "Lakeside");
    // Pieces of 700 bytes do not line up with blocks of 2176. Three blocks are 6528 bytes, sent as
    // nine full pieces and one of 228, and the fourth piece, bytes 2100 to 2799, holds the end of
    // one block and the start of the next.
    for (qsizetype at = 0; at < stream.size(); at += 700) {
        const QByteArray piece = stream.mid(at, 700);
        ASSERT_EQ(::write(master, piece.constData(), size_t(piece.size())), piece.size());
        // Lets the program read each piece before the next one is written, so the line's buffer
        // does not fill up.
        TSTestSupport::processEventsFor(5);
    }
    const std::shared_ptr<LiveDataController> live = screen->liveDataController();
    // Game and home team may still be missing at first, so both are tested before the name.
    // Waiting for the last name passes over the two earlier ones.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        const auto game = live->gameData();
        return game && game->home() && game->home()->team_name() == QLatin1String("Harbor City");
    }, 5000));
    const auto game = live->gameData();
    // Three frames with changing names still leave two teams: a new name is an update and does not
    // add a team.
    ASSERT_EQ(game->teams().size(), 2);
    EXPECT_EQ(game->visitor()->team_name(), QStringLiteral("Lakeside"));
    EXPECT_EQ(game->home()->dataID(), QStringLiteral("HCC"));

    select(pane, 0);
    pane->removeButton()->click();
    delegate.applicationWillTerminate();
    ::close(master);
    ::close(slave);
}

// What the operator sees of the feed: the Settings' live data panel tells the
// time of the last update, Window ▸ Players lists the feed's teams (and the
// bundle's players file keeps them), and a board text bound to Live Data ▸
// Home ▸ Team Name shows the home team's name on the output, the newest name
// of the feed once it changes.
TEST_F(TSStatCrewFootballSerialEndToEnd, FramesFromASerialDeviceShowOnTheOperatorsScreen)
{
    int master = -1, slave = -1;
    char name[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    auto& defaults = TSUserDefaults::standardUserDefaults();
    // With this switch on, the settings show the data link's panel, which has the time of the last
    // update.
    defaults.setBool(true, QStringLiteral("EnableStatCrew"));
    // The output at the board's size: a point of the board is a pixel of the frame.
    TSDisplaySettingsController::sharedController().setOutputWidth(1920);
    TSDisplaySettingsController::sharedController().setOutputHeight(1080);
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    ASSERT_EQ(int(screen->sportMode()), 4);
    delegate.window()->show();
    delegate.initCommModule();
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive() && screen->currentSlide(); }, 10000));

    // The board's template, as the slide editor leaves it: a text named after
    // the Live Data key.
    const auto document = screen->representedObject() ? screen->representedObject()->document() : nullptr;
    ASSERT_TRUE(document);
    // The text goes on each slide of the document, so it is there whichever of them is on the
    // output.
    for (const auto& slide : document->allSlides()) {
        auto text = std::make_shared<TSTextElement>();
        text->setDisplayName(QStringLiteral("home.team_name"));
        text->setBounds(QRectF(1250, 960, 640, 90)); // an open corner of the football board
        // The text starts as "-", which no team is called, so a name found there later was filled
        // in from the feed.
        text->setTextStorage(TSAttributedString(
            QStringLiteral("-"), {{TSTextAttributeName::font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), 48)},
                                  {TSTextAttributeName::foregroundColor, QColor(Qt::white)}}));
        slide->addElement(text);
    }
    // The slides were changed directly, so the change has to be announced for the output to take
    // up the new text.
    TSNotificationCenter::defaultCenter().post(TSDisplaySlide::TSDocumentDidChange, document.get());
    auto boardText = [&] {
        // Looks at the slide on the output and not at the document. It searches anew with each
        // call, since the slide may be replaced when data comes in, and gives null when the text
        // is not there.
        const auto slide = screen->currentSlide();
        if (slide)
            for (const auto& element : slide->displayElements())
                if (element->storedDisplayName() == QLatin1String("home.team_name"))
                    return std::dynamic_pointer_cast<TSTextElement>(element);
        return std::shared_ptr<TSTextElement>();
    };
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return boardText() != nullptr && screen->isScoreboardLive(); }, 5000));

    // Window ▸ Settings, its Settings tab, and Window ▸ Players, as before any data came.
    delegate.validateMenuItems();
    QAction* settingsItem = delegate.action(QStringLiteral("openSettingsEditor"));
    ASSERT_TRUE(settingsItem && settingsItem->isEnabled());
    settingsItem->trigger();
    SportEditorViewController* editor = screen->editorController();
    ASSERT_TRUE(editor && editor->isViewLoaded());
    QTableView* tabs = editor->sourceTableView();
    // The first row of the source table is the Settings tab; a click in its centre opens it as an
    // operator would.
    QTest::mouseClick(tabs->viewport(), Qt::LeftButton, {}, tabs->visualRect(tabs->model()->index(0, 0)).center());
    SettingsViewController* settings = editor->settingsEditorController();
    ASSERT_TRUE(settings && settings->liveDataSettingsController());
    QLabel* lastUpdate = settings->liveDataSettingsController()->lastUpdateDateTextField();
    ASSERT_TRUE(lastUpdate);
    // The state before the feed is checked first, so that the time seen later can come from the
    // frames alone.
    EXPECT_EQ(lastUpdate->text(), LiveDataController::kNoUpdateText);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return lastUpdate->isVisible(); })) << "the Settings show the data link";
    QAction* players = delegate.action(QStringLiteral("openPlayers"));
    ASSERT_TRUE(players && players->isEnabled());
    players->trigger();
    PlayerViewController* module = screen->playerViewController();
    ASSERT_TRUE(module);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return module->dataPromptViewController()->view()->isVisible(); }))
        << "without teams the module offers to create them";

    TSCommunicationsPrefController* pane = openPane(delegate);
    ASSERT_TRUE(pane);
    TSCommModuleParserConfig* sheet = addDevice(pane, QStringLiteral("StatCrew"));
    ASSERT_TRUE(sheet);
    ASSERT_NO_FATAL_FAILURE(addSerialConsole(sheet, QString::fromLocal8Bit(name), true));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); }));
    const auto wrapper = manager->connectionWrappers().first();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return wrapper->isConnected(); }));
    // Closed so that the preferences do not lie over the main window, on which the rest of the
    // test looks; the device goes on working without them.
    pane->prefsView()->window()->close();

    auto send = [&](const QByteArray& stream) {
        // Sends a stream in pieces and lets the program read after each one. The calls are wrapped
        // in ASSERT_NO_FATAL_FAILURE, as a failed write leaves this lambda and not the test.
        for (qsizetype at = 0; at < stream.size(); at += 700) {
            const QByteArray piece = stream.mid(at, 700);
            ASSERT_EQ(::write(master, piece.constData(), size_t(piece.size())), piece.size());
            TSTestSupport::processEventsFor(5);
        }
    };
    ASSERT_NO_FATAL_FAILURE(send(block("HOME", "VISITORS") + block("Harbor City", "Lakeside")));
    const std::shared_ptr<LiveDataController> live = screen->liveDataController();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        const auto game = live->gameData();
        return game && game->home() && game->home()->team_name() == QLatin1String("Harbor City");
    }, 5000));

    // The settings tell when the feed last updated the game.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        // The text for "no update yet" is excluded by itself, so the check does not depend on how
        // that text begins.
        return lastUpdate->text().startsWith(QStringLiteral("Last Update: ")) && lastUpdate->text() != LiveDataController::kNoUpdateText;
    })) << lastUpdate->text().toStdString();

    // The players module lists both teams instead of its prompt.
    PlayersListViewController* list = module->playersListViewController();
    auto teamsListed = [&] {
        QStringList titles;
        for (int i = 0; i < list->teamPopUpButton()->count(); ++i)
            titles << list->teamPopUpButton()->itemText(i);
        return titles;
    };
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        const QStringList titles = teamsListed();
        // Both teams listed is half of it: the prompt that offers to create teams also has to be
        // gone.
        return titles.contains(QStringLiteral("Harbor City")) && titles.contains(QStringLiteral("Lakeside"))
               && !module->dataPromptViewController()->view()->isVisible();
    }, 5000)) << teamsListed().join(u',').toStdString();

    // The bundle's players file holds them.
    const QString playersFile = bundle + QStringLiteral("/FootballPlayers.sbplyrs");
    // The file may be written some time after the game has changed, so this wait is much longer
    // than the ones for the screen.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        const QByteArray saved = readAll(playersFile);
        return saved.contains("Harbor City") && saved.contains("Lakeside");
    }, 20000)) << readAll(playersFile).left(400).toStdString();

    // The bound text on the output shows the home team, drawn whole.
    std::shared_ptr<TSTextElement> text;
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        text = boardText();
        return text && text->text() == QLatin1String("Harbor City");
    }, 5000)) << (text ? text->text().toStdString() : "no text");
    ASSERT_TRUE(text);
    QImage frame = settledOutputFrame();
    // The result is a text, and empty means that nothing was found wrong with the drawing. A
    // failure thereby prints its reason.
    EXPECT_EQ(drawnWhole(frame, text), "");
    if (HasFailure())
        frame.save(QDir::temp().filePath(QStringLiteral("tivora-statcrew-serial-board.png")));

    // A later name of the feed replaces it on the output.
    ASSERT_NO_FATAL_FAILURE(send(block("Harbor City Hawks", "Lakeside")));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        text = boardText();
        return text && text->text() == QLatin1String("Harbor City Hawks");
    }, 5000)) << (text ? text->text().toStdString() : "no text");
    // The new name is longer than the first one, so it is checked again that it is drawn whole in
    // the same box.
    frame = settledOutputFrame();
    EXPECT_EQ(drawnWhole(frame, text), "");
    if (const QByteArray folder = qgetenv("TS_TEST_SCREENSHOTS"); !folder.isEmpty())
        frame.save(QString::fromLocal8Bit(folder) + QStringLiteral("/statcrew-serial-board.png"));

    // The preferences were closed above, so the pane is opened again to reach Remove.
    pane = openPane(delegate);
    select(pane, 0);
    pane->removeButton()->click();
    delegate.applicationWillTerminate();
    defaults.removeObjectForKey(QStringLiteral("EnableStatCrew"));
    ::close(master);
    ::close(slave);
}

// Baseball's settings with a Stat Crew device in the device list: the Stat
// Crew group switches the sport's own Stat Crew data link on and off, and
// the data link's panel can be used while a device is listed.
TEST_F(TSCommunicationsPaneTest, BaseballsStatCrewDataLinkIsSwitchedInItsSettings)
{
    // Written over the mode from SetUp() and before the delegate is created, so the program opens
    // on baseball.
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "1"));
    auto& defaults = TSUserDefaults::standardUserDefaults();
    // A value left by another case would tick the box at the start, while this test begins with
    // the data link off.
    defaults.removeObjectForKey(QStringLiteral("EnableStatCrew"));
    int master = -1, slave = -1;
    char name[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    ASSERT_EQ(int(screen->sportMode()), 1);
    delegate.window()->show();
    delegate.initCommModule();
    TSCommunicationsPrefController* pane = openPane(delegate);
    ASSERT_TRUE(pane);
    TSCommModuleParserConfig* sheet = addDevice(pane, QStringLiteral("StatCrew"));
    ASSERT_TRUE(sheet);
    ASSERT_NO_FATAL_FAILURE(addSerialConsole(sheet, QString::fromLocal8Bit(name), true));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); }));
    // The device has to be listed while the settings are worked, because the point is that it does
    // not lock the data link's panel.
    ASSERT_EQ(TSCommModuleConnectionManager::sharedConnectionManager()->connectionWrappers().size(), 1);
    pane->prefsView()->window()->close();

    // Window ▸ Settings, its Settings tab.
    delegate.validateMenuItems();
    QAction* item = delegate.action(QStringLiteral("openSettingsEditor"));
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    SportEditorViewController* editor = screen->editorController();
    ASSERT_TRUE(editor && editor->isViewLoaded());
    QTableView* tabs = editor->sourceTableView();
    ASSERT_TRUE(tabs);
    const QRect settingsRow = tabs->visualRect(tabs->model()->index(0, 0));
    QTest::mouseClick(tabs->viewport(), Qt::LeftButton, {}, settingsRow.center());
    SettingsViewController* settings = editor->settingsEditorController();
    auto* enable = settings->statCrewEnableView()->findChild<QCheckBox*>(QStringLiteral("statCrewEnableCheckbox"));
    ASSERT_TRUE(enable);
    // Waits until the box is visible, since a click is sent to a place in it and needs the
    // finished layout.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return enable->isVisible(); }));
    ASSERT_TRUE(settings->liveDataSettingsController());
    QWidget* dataLink = settings->liveDataSettingsController()->view();
    EXPECT_FALSE(enable->isChecked()) << defaults.boolForKey(QStringLiteral("EnableStatCrew"));
    EXPECT_FALSE(dataLink->isVisible()) << "the data link shows once Stat Crew is switched on";
    // A click on the box itself.
    const QPoint box(8, enable->height() / 2);

    QTest::mouseClick(enable, Qt::LeftButton, {}, box);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("EnableStatCrew")));
    // The stored switch changes with the click itself, while the panel may take some events to
    // appear. That is why the first is checked at once and the second waited for.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return dataLink->isVisible(); }));
    QLineEdit* url = settings->liveDataSettingsController()->urlField();
    EXPECT_TRUE(url->isVisible() && url->isEnabled());
    EXPECT_TRUE(settings->liveDataSettingsController()->linkButton()->isEnabled());
    if (const QByteArray folder = qgetenv("TS_TEST_SCREENSHOTS"); !folder.isEmpty())
        delegate.window()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/baseball-stat-crew-settings.png"));

    // The second click has to undo both effects: the stored switch and the panel.
    QTest::mouseClick(enable, Qt::LeftButton, {}, box);
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("EnableStatCrew")));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !dataLink->isVisible(); }));

    pane = openPane(delegate);
    select(pane, 0);
    pane->removeButton()->click();
    delegate.applicationWillTerminate();
    defaults.removeObjectForKey(QStringLiteral("EnableStatCrew"));
    ::close(master);
    ::close(slave);
}

// A lighting console's Clear All over Art-Net (the DMX control channel, value
// 1-5) takes the board off the output; the sport screen's Scoreboard button
// goes off with it, and Output ▸ Show Scoreboard brings the board back.
TEST_F(TSCommunicationsPaneTest, AnArtNetClearAllTurnsTheScoreboardButtonOff)
{
    auto& defaults = TSUserDefaults::standardUserDefaults();
    const quint16 port = TSTestSupport::claimPort();
    ASSERT_NE(port, 0);
    // Port and addresses are set in the defaults before the program starts. The traffic then stays
    // on this machine and does not meet other Art-Net senders.
    defaults.setInteger(port, QStringLiteral("QorMXArtNetPort"));
    defaults.setObject(QStringLiteral("127.0.0.1"), QStringLiteral("QorMXArtNetBindAddress"));
    defaults.setObject(QStringLiteral("127.0.0.1"), QStringLiteral("QorMXArtNetBroadcastAddress"));
    ASSERT_TRUE(TSTestSupport::writeFile(
        devicesFile(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<devices><device deviceLabel=\"Console\" "
                       "deviceID=\"dmx-1\" reconnect=\"1\"><TSProtocolParserDMX behavior=\"4\">"
                       "<TSDMXArtnetHardwareCommunicator interface=\"lo\" universe=\"0\" subnet=\"0\" net=\"0\"/>"
                       "</TSProtocolParserDMX></device></devices>\n"));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    delegate.window()->show();
    delegate.initCommModule();
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    ASSERT_EQ(manager->connectionWrappers().size(), 1);
    const auto console = manager->connectionWrappers().first();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return console->isConnected(); }));
    // The board has to be on the output before the console clears it, or the later "not live"
    // would prove nothing.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive() && screen->currentSlide(); }, 10000));
    QPushButton* button = screen->showScoreboardButton();
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isChecked());
    // The frame with the board on it is the picture that the cleared output is compared with.
    const QImage board = settledOutputFrame();

    // The control channel is the twelfth of the global fixture.
    const quint64 base = TSDMXDataProvider::sharedDataProvider().startingAddressForLayerUUID(QStringLiteral("global"));
    ASSERT_GE(base, 1u);
    auto artDmx = [](quint8 sequence, const QByteArray& levels) {
        // The length 8 takes in the zero byte that ends the name. With 2 bytes of opcode, 2 of
        // version, 4 of sequence and address and 2 of length the header has 18 bytes, and the
        // levels follow.
        QByteArray packet("Art-Net", 8);
        packet += char(0x00), packet += char(0x50); // ArtDmx, low byte first
        packet += char(0), packet += char(14);      // protocol version 14
        packet += char(sequence), packet += char(0), packet += char(0), packet += char(0); // port address 0
        // The length stands high byte first, unlike the opcode: 512 is 0x02, 0x00.
        packet += char(levels.size() >> 8), packet += char(levels.size() & 0xff);
        return packet + levels;
    };
    QByteArray levels(512, '\0');
    // Addresses count from 1 and the levels from 0. With base 1 the index is 1 - 1 + 11 = 11, the
    // twelfth channel. The level 3 lies in the range 1 to 5 of "Clear All".
    levels[int(base - 1 + 11)] = char(3);
    QUdpSocket lighting;
    ASSERT_TRUE(lighting.bind(QHostAddress::LocalHost, 0));
    ASSERT_EQ(lighting.writeDatagram(artDmx(1, levels), QHostAddress::LocalHost, port), 18 + 512);
    // The button is checked after this wait, because it has to follow the board's state and is not
    // clicked here.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !screen->isScoreboardLive(); }, 5000)) << "Clear All reached";
    EXPECT_FALSE(button->isChecked());
    const QImage cleared = settledOutputFrame();
    EXPECT_GT(changedOutputPixels(board, cleared, board.rect()), 0) << "the board left the output";

    // Output ▸ Show Scoreboard puts it back at once.
    delegate.validateMenuItems();
    QAction* show = delegate.action(QStringLiteral("showScoreboard"));
    ASSERT_TRUE(show && show->isEnabled());
    show->trigger();
    // No events are run after the menu command: state and button change within the call, while the
    // picture on the output is waited for below.
    EXPECT_TRUE(screen->isScoreboardLive());
    EXPECT_TRUE(button->isChecked());
    // Asks for more than ten changed pixels per column of the frame, 19200 at a width of 1920, so
    // that a few stray pixels do not count as the board.
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] { return changedOutputPixels(cleared, settledOutputFrame(), board.rect()) > board.width() * 10; }, 10000))
        << "the board is on the output again";

    delegate.applicationWillTerminate();
    // The three keys would send the Art-Net line of later cases to a port that is no longer
    // reserved for them.
    for (const char* key : {"QorMXArtNetPort", "QorMXArtNetBindAddress", "QorMXArtNetBroadcastAddress"})
        defaults.removeObjectForKey(QString::fromLatin1(key));
}

namespace {

// A stored Daktronics console listening for UDP on lo at a free port, with
// "Connect automatically".
QByteArray udpConsoleList(quint16 port)
{
    // The stored form of a console that opens by itself (reconnect 1) and listens (mode 2). The
    // interface "lo" is what makes the list show the hardware as "lo:" and the port.
    return QStringLiteral("<devices><device deviceLabel=\"Daktronics\" deviceID=\"7A0E2D6A-8B0B-4C8E-9D43-2F1A0B7C6D11\" "
                          "reconnect=\"1\"><TSProtocolParserDaktronics behavior=\"1\">"
                          "<TSUDPNetworkHardwareCommunicator interface=\"lo\" port=\"%1\" mode=\"2\"/>"
                          "</TSProtocolParserDaktronics></device></devices>")
        .arg(port)
        .toUtf8();
}

// The console's frame as its UDP line sends it: SYN and eight "0" first.
void sendConsoleScore(quint16 port, const QByteArray& score)
{
    // A datagram needs no connection, so a socket made for one call is enough. The score is padded
    // on the left to four characters, 21 becoming two spaces and "21". The literal is split after
    // \x16 to keep the zeros out of the escape.
    QUdpSocket console;
    const QByteArray datagram = QByteArray("\x16" "00000000") + daktronicsRTDFrame(107, score.rightJustified(4, ' '));
    console.writeDatagram(datagram, QHostAddress::LocalHost, port);
}

QString homeScore(SportViewController* screen)
{
    // The padding of the score field is trimmed off, so the result can be compared with the plain
    // number. It is empty when the screen has no score card of this type.
    auto card = std::dynamic_pointer_cast<TSGenericScoreCard>(screen->scoreCard());
    return card ? card->teamOneScore().trimmed() : QString();
}

// Types a port into the sheet's port field as the operator does.
void typePort(TSCommModuleParserConfig* sheet, quint16 port)
{
    // Tab at the end moves the focus on, so the spin box has taken the number before Save is
    // clicked. Callers wrap the call in ASSERT_NO_FATAL_FAILURE, as a failed check leaves this
    // function alone.
    auto* field = sheet->installedConfigView()->findChild<QSpinBox*>(QStringLiteral("portField"));
    ASSERT_TRUE(field);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QString::number(port));
    QTest::keyClick(field, Qt::Key_Tab);
}

} // namespace

// Configure… of a connected UDP console to another port, Save: the socket
// moves there at once (read back from the socket), the list says where it
// is, a frame to the new port reaches the screen and one to the old does not.
TEST_F(TSCommunicationsPaneTest, ConfigureOfAConnectedUDPDeviceMovesItsSocket)
{
    const quint16 first = TSTestSupport::claimPort();
    ASSERT_NE(first, 0);
    ASSERT_TRUE(TSTestSupport::writeFile(devicesFile(), udpConsoleList(first)));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    delegate.window()->show();
    delegate.initCommModule();
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return manager->connectionWrappers().size() == 1; }));
    const auto wrapper = manager->connectionWrappers().first();
    QSignalSpy opened(wrapper.get(), &TSCommModuleConnectionWrapper::isConnectedChanged);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return wrapper->isConnected(); }, 60000)) << "opened at start";
    auto udp = std::dynamic_pointer_cast<TSUDPNetworkHardwareCommunicator>(wrapper->parser()->hardwareCommunicator());
    ASSERT_TRUE(udp);
    // localPort() is read from the bound socket, so it tells where the line really is, whatever
    // the settings say.
    ASSERT_EQ(udp->localPort(), first);
    TSCommunicationsPrefController* pane = openPane(delegate);
    ASSERT_TRUE(pane);
    auto status = [&] { return pane->deviceList()->topLevelItem(0)->text(3); };
    auto hardware = [&] { return pane->deviceList()->topLevelItem(0)->text(2); };

    quint16 old = first;
    int score = 20;
    // Two rounds: the second moves a line that has already been moved once, so the old port is
    // then one that was set through the sheet.
    for (int move = 0; move < 2; ++move) {
        SCOPED_TRACE(move);
        const quint16 next = TSTestSupport::claimPort();
        ASSERT_NE(next, 0);
        select(pane, 0);
        QTest::mouseClick(pane->configureButton(), Qt::LeftButton);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return pane->configurationSheet() && pane->configurationSheet()->isVisible(); }));
        TSCommModuleParserConfig* sheet = pane->configurationSheet();
        ASSERT_NO_FATAL_FAILURE(typePort(sheet, next));
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); }));
        // Checked without a wait: once the sheet is closed, the socket has already moved. The list
        // may follow a little later.
        EXPECT_EQ(udp->localPort(), next) << "the socket is where the list says";
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return hardware() == QStringLiteral("lo:%1").arg(next); })) << hardware().toStdString();
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return status() == QLatin1String("Listening"); })) << status().toStdString();
        EXPECT_TRUE(readAll(devicesFile()).contains(QStringLiteral("port=\"%1\"").arg(next).toUtf8()));

        // The old port reaches nothing, the new one the screen.
        sendConsoleScore(old, QByteArray::number(++score));
        // The score goes up with each frame: in the first round 21 goes to the old port and 22 to
        // the new one, in the second 23 and 24. No number is used twice, so the one shown can come
        // from the new port's frame alone.
        const QByteArray shown = QByteArray::number(++score);
        sendConsoleScore(next, shown);
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return homeScore(screen) == QString::fromLatin1(shown); }))
            << homeScore(screen).toStdString();
        old = next;
    }
    select(pane, 0);
    pane->removeButton()->click();
    delegate.applicationWillTerminate();
}

// A TCP console that refuses, with "Connect automatically": while it is
// tried again the list says so and the button says Disconnect, which stops
// the tries; the list then says Not Connected and the button Connect.
TEST_F(TSCommunicationsPaneTest, ARetryingDeviceCanBeStopped)
{
    // A port bound without listening: connections to it are refused.
    const int refusing = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(refusing, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Port 0 makes the system choose, and getsockname() then tells the number, which is turned
    // from network to host order. The socket stays bound for the whole test, so no other program
    // can take the port and answer on it.
    ASSERT_EQ(::bind(refusing, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::getsockname(refusing, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const quint16 port = ntohs(address.sin_port);

    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    delegate.initCommModule();
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    TSTestSupport::processEventsFor(300);
    TSCommunicationsPrefController* pane = openPane(delegate);
    ASSERT_TRUE(pane);
    TSCommModuleParserConfig* sheet = addDevice(pane, QStringLiteral("Scorebot"));
    ASSERT_TRUE(sheet);
    auto* host = sheet->installedConfigView()->findChild<QLineEdit*>(QStringLiteral("addressField"));
    ASSERT_TRUE(host);
    host->setFocus();
    host->selectAll();
    QTest::keyClicks(host, QStringLiteral("127.0.0.1"));
    ASSERT_NO_FATAL_FAILURE(typePort(sheet, port));
    // The retrying depends on this box, so the test makes sure of it and does not just assume the
    // default.
    ASSERT_TRUE(sheet->reconnectButton()->isChecked());
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); }));
    const auto wrapper = manager->connectionWrappers().first();
    auto status = [&] { return pane->deviceList()->topLevelItem(0)->text(3); };
    select(pane, 0);
    // Refused and tried again: said in the list, stopped by the button.
    QSignalSpy lost(wrapper.get(), &TSCommModuleConnectionWrapper::lineLost);
    // The spy is made after Save, so the first refusal may have gone by already. A later try
    // reports a lost line again, and the long bound covers the time until then.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return lost.count() >= 1 && wrapper->isWaitingForPort(); }, 60000));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        // The beginning and the end of the text are checked; the system's own reason stands
        // between them and may differ.
        return status().startsWith(QStringLiteral("Not Connected: 127.0.0.1 port %1 could not be reached: ").arg(port))
               && status().endsWith(QStringLiteral("It tries again every few seconds."));
    })) << status().toStdString();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return pane->connectButton()->text() == QLatin1String("Disconnect"); }))
        << pane->connectButton()->text().toStdString();
    EXPECT_TRUE(pane->connectButton()->isEnabled());
    QTest::mouseClick(pane->connectButton(), Qt::LeftButton);
    // Both flags are down right after the click, before any events run, so no try that was already
    // planned can be left over.
    EXPECT_FALSE(wrapper->isRetrying());
    EXPECT_FALSE(wrapper->isWaitingForPort());
    // The last reason stays; that it tries again does not.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !status().contains(QLatin1String("tries again")); })) << status().toStdString();
    EXPECT_TRUE(status().startsWith(QLatin1String("Not Connected"))) << status().toStdString();
    EXPECT_EQ(pane->connectButton()->text(), QStringLiteral("Connect"));
    // No further tries: the port now listens and is not connected to.
    ASSERT_EQ(::listen(refusing, 4), 0);
    // The port would accept a connection now. Three intervals without one show that the device has
    // really stopped trying and is not just failing.
    TSTestSupport::processEventsFor(3 * TSCommModuleConnectionWrapper::kPortWatchIntervalMs);
    EXPECT_FALSE(wrapper->isConnected());
    EXPECT_TRUE(status().startsWith(QLatin1String("Not Connected"))) << status().toStdString();
    // Connect starts it again; the peer takes it now.
    QTest::mouseClick(pane->connectButton(), Qt::LeftButton);
    // The test does not accept the connection itself. The system completes it for a listening
    // socket and keeps it in the queue, which is enough for the program to be connected.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return wrapper->isConnected(); }, 60000)) << status().toStdString();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return pane->connectButton()->text() == QLatin1String("Disconnect"); }));
    ::close(refusing);
    select(pane, 0);
    pane->removeButton()->click();
    delegate.applicationWillTerminate();
}

// The device sheet is cancelled by Escape and by its close box: a stored
// console keeps its port, its kind and its open line, the file is as it
// was; a device just added and cancelled is not added.
TEST_F(TSCommunicationsPaneTest, EscapeAndTheCloseBoxCancelTheDeviceSheet)
{
    const quint16 port = TSTestSupport::claimPort();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(TSTestSupport::writeFile(devicesFile(), udpConsoleList(port)));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    delegate.initCommModule();
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return manager->connectionWrappers().size() == 1; }));
    const auto wrapper = manager->connectionWrappers().first();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return wrapper->isConnected(); }, 60000));
    // Kept to compare with later: after each cancel the device must still have this very line and
    // not an equal new one.
    const auto udp = wrapper->parser()->hardwareCommunicator();
    TSCommunicationsPrefController* pane = openPane(delegate);
    ASSERT_TRUE(pane);
    const QByteArray stored = readAll(devicesFile());
    auto status = [&] { return pane->deviceList()->topLevelItem(0)->text(3); };
    auto hardware = [&] { return pane->deviceList()->topLevelItem(0)->text(2); };

    // Two ways to cancel, each once with edits to the same kind of line and once after another
    // kind was chosen. The close box is played by closing the native window, as a window manager
    // asks for it.
    const struct {
        const char* name;
        bool otherKind;
        std::function<void(TSCommModuleParserConfig*)> cancel;
    } ways[] = {
        {"Escape", false, [](TSCommModuleParserConfig* sheet) { QTest::keyClick(sheet, Qt::Key_Escape); }},
        {"close box", false, [](TSCommModuleParserConfig* sheet) { sheet->windowHandle()->close(); }},
        {"Escape after another kind", true, [](TSCommModuleParserConfig* sheet) { QTest::keyClick(sheet, Qt::Key_Escape); }},
        {"close box after another kind", true, [](TSCommModuleParserConfig* sheet) { sheet->windowHandle()->close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        select(pane, 0);
        QTest::mouseClick(pane->configureButton(), Qt::LeftButton);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return pane->configurationSheet() && pane->configurationSheet()->isVisible(); }));
        TSCommModuleParserConfig* sheet = pane->configurationSheet();
        ASSERT_NO_FATAL_FAILURE(typePort(sheet, quint16(port + 1)));
        // Toggles "Connect automatically" as one more unsaved edit. After the cancel reconnect()
        // has to be true again, or still.
        QTest::mouseClick(sheet->reconnectButton(), Qt::LeftButton);
        if (way.otherKind) {
            sheet->hardwarePopup()->setFocus();
            QTest::keyClicks(sheet->hardwarePopup(), QStringLiteral("Serial"));
            // The sheet's line, not yet the device's.
            ASSERT_NE(wrapper->configuredCommunicator(), udp);
            // The device has two answers while the sheet is open: configuredCommunicator() is what
            // the sheet is working on, hardwareCommunicator() the line in use. They meet again at
            // Save or cancel.
            ASSERT_EQ(wrapper->parser()->hardwareCommunicator(), udp);
        }
        // Takes the focus out of the field that was edited last, so that its edit is finished
        // before the sheet is cancelled.
        sheet->setFocus();
        way.cancel(sheet);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); })) << "the sheet closes";
        EXPECT_EQ(wrapper->parser()->hardwareCommunicator(), udp);
        EXPECT_TRUE(wrapper->reconnect());
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return wrapper->isConnected(); }));
        // The socket itself is asked for its port: neither the number typed, port + 1, nor a
        // reopened line elsewhere would pass.
        EXPECT_EQ(std::static_pointer_cast<TSUDPNetworkHardwareCommunicator>(udp)->localPort(), port);
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return hardware() == QStringLiteral("lo:%1").arg(port); })) << hardware().toStdString();
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return status() == QLatin1String("Listening"); })) << status().toStdString();
        EXPECT_EQ(readAll(devicesFile()), stored);
    }

    // A device added, then cancelled: not in the list, not in the file;
    // beside another device and in an empty list, with one kind of line
    // or a choice of them.
    auto addAndCancel = [&](const QString& protocol, bool byEscape, int before) {
        // before is the number of devices there should be once the sheet is cancelled; while it is
        // open there is one more. The trace names protocol and way, as the lambda runs for each
        // pair of them.
        SCOPED_TRACE((protocol + (byEscape ? QStringLiteral(", Escape") : QStringLiteral(", close box"))).toStdString());
        TSCommModuleParserConfig* sheet = addDevice(pane, protocol);
        ASSERT_TRUE(sheet);
        ASSERT_EQ(manager->connectionWrappers().size(), before + 1);
        if (byEscape)
            QTest::keyClick(sheet, Qt::Key_Escape);
        else
            sheet->windowHandle()->close();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); }));
        // Gives a removal that is queued when the sheet closes the time to run before manager,
        // list and file are counted.
        TSTestSupport::processEventsFor(50);
        EXPECT_EQ(manager->connectionWrappers().size(), before);
        EXPECT_EQ(pane->deviceList()->topLevelItemCount(), before);
        // The blank after the word keeps the enclosing "<devices>" element out of the count.
        EXPECT_EQ(readAll(devicesFile()).count("<device "), before) << readAll(devicesFile()).constData();
    };
    // The first protocol comes with its one kind of line already chosen, the second leaves the
    // choice open. A new device is therefore cancelled both when it has a line and when it has
    // none.
    for (const QString& protocol : {QStringLiteral("Scorebot"), QStringLiteral("Daktronics")})
        for (const bool byEscape : {true, false})
            addAndCancel(protocol, byEscape, 1);
    select(pane, 0);
    pane->removeButton()->click();
    // The same four runs with an empty list, so the cancelled device is the only one there was and
    // nothing may be left.
    for (const QString& protocol : {QStringLiteral("Scorebot"), QStringLiteral("Daktronics")})
        for (const bool byEscape : {true, false})
            addAndCancel(protocol, byEscape, 0);
    delegate.applicationWillTerminate();
}
} // namespace
