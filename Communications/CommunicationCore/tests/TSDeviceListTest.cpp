/*
 * Exercises how scoreboard devices are stored as XML, read back, reconnected and driven by cues,
 * using GoogleTest and Qt. Temporary folders stand for the user data folder, pseudo terminals for
 * serial ports, and a recording parser for a device, so no real hardware is needed. A manager
 * holds one wrapper per device, a wrapper holds a parser, and the parser holds a communicator;
 * cues go in at the manager and come out in the parser's list of sent commands. Tests that involve
 * reconnecting, configure requests or dialogs depend on the Qt event loop running. The
 * communication module controller, notification centre and input controller factory are shared by
 * the whole process, so tests compare counts with an earlier value or reset the state first.
 */
#include "CommunicationDeviceLookup.h"
#include "TSCommApplicationDelegate.h"
#include "TSCommModuleConnectionWrapper.h"
#include "TSCommModuleCue.h"
#include "TSCommModuleCueController.h"
#include "TSCommModuleParamConfig.h"
#include "TSCommXML.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommTestSupport.h"
#include "TSCommunicationModuleController.h"
#include "TSCustomStringMappingController.h"
#include "TSNotificationCenter.h"
#include "TSScoreboardParsers.h"
#include "TSSerialHardwareCommunicator.h"
#include "TSTCPNetworkHardwareCommunicator.h"
#include "TSTestSupport.h"
#include "TSUDPNetworkHardwareCommunicator.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>

using TSTestSupport::readFile;
using TSTestSupport::waitUntil;
using TSTestSupport::writeFile;

namespace {

// Writes childless elements in the short form, such as <dictionary/>, which is the form the
// expected strings use. Comparing whole strings therefore also checks attribute order and which
// attributes are left out.
QString xmlOf(const TSXMLElement& element)
{
    return element.xmlStringWithOptions(TSXMLNodeCompactEmptyElement);
}

// The document is a temporary, so callers work with the root element alone after this returns.
TSXMLElement parse(const QString& text)
{
    return TSXMLDocument::initWithXMLString(text).rootElement();
}

// Points a manager at a temporary folder, where it reads and writes commModuleDevices.xml. The
// tests declare the delegate before the manager that gets its address, so it is destroyed after
// it.
class BundleDelegate : public TSCommApplicationDelegate {
public:
    explicit BundleDelegate(QString folder) : m_folder(std::move(folder)) {}
    TSRawDataReceiver* rawDataReceiverWithFocus() override { return nullptr; }
    void gotoLogo() override {}
    QString userDataPath() const override { return m_folder; }

private:
    QString m_folder;
};

// A device whose cue commands are recorded.
class CommandParser : public TSProtocolParser {
public:
    explicit CommandParser(TSProtocolParserClass cls) : TSProtocolParser(std::move(cls)) {}
    QVariantMap protocolCommands() const override { return commands; }
    void sendProtocolCommand(const QVariantMap& command) override { sent << command; }
    // What the device claims to offer. QVariantMap iterates by key, so the order of a literal in a
    // test does not matter.
    QVariantMap commands;
    // Commands that passed the manager's checks, in the order they arrived. An unchanged size
    // after a cue means the cue was refused.
    QList<QVariantMap> sent;
};

// Links parser and communicator in both directions, since the manager goes from the parser to its
// hardware while the communicator reports back to its parser. The communicator is not activated
// here; tests that expect a command to be sent activate it themselves.
std::shared_ptr<CommandParser> commandParser(QVariantMap commands = {})
{
    TSProtocolParserClass cls;
    cls.className = "TestCommandParser";
    cls.supportedProtocol = "Test";
    auto parser = std::make_shared<CommandParser>(cls);
    parser->commands = std::move(commands);
    auto communicator = std::make_shared<TSHardwareCommunicator>();
    parser->setHardwareCommunicator(communicator);
    communicator->setParser(parser);
    return parser;
}

// Builds the smallest command: index, name and a tooltip made from the name, so "Go" gives "Go
// tip". There is no parameter key at all, which tests use as the case of a command without
// parameters.
QVariantMap command(int index, const QString& name)
{
    return {{TSProtocolCommandKeyIndex, index}, {TSProtocolCommandKeyDisplayName, name},
            {TSProtocolCommandKeyDescription, name + " tip"}};
}

} // namespace

TEST(TSCommunicatorStoredForms, SerialTcpUdp)
{
    // An unconfigured communicator writes -1 for each numeric setting and leaves out the interface
    // attribute instead of writing it empty.
    TSSerialHardwareCommunicator fresh;
    EXPECT_EQ(xmlOf(fresh.serializedConnectionProperties()),
              "<TSSerialHardwareCommunicator speed=\"-1\" dataBits=\"-1\" parity=\"-1\" stopBits=\"-1\" hfcInput=\"-1\" "
              "hfcOutput=\"-1\"/>");

    auto serial = TSSerialHardwareCommunicator::initWithXML(parse(
        "<TSSerialHardwareCommunicator interface=\"/dev/ttyUSB0\" speed=\"19200\" dataBits=\"8\" parity=\"0\" "
        "stopBits=\"1\" hfcInput=\"0\" hfcOutput=\"3\"/>"));
    EXPECT_EQ(serial->devicePath(), "/dev/ttyUSB0");
    EXPECT_EQ(serial->speed(), 19200);
    EXPECT_EQ(serial->hfco(), 3);
    EXPECT_EQ(xmlOf(serial->serializedConnectionProperties()),
              "<TSSerialHardwareCommunicator interface=\"/dev/ttyUSB0\" speed=\"19200\" dataBits=\"8\" parity=\"0\" "
              "stopBits=\"1\" hfcInput=\"0\" hfcOutput=\"3\"/>");
    // The element name has to match the class. Under another name the attributes are ignored, so
    // speed stays at -1 even though 9600 is given.
    auto other = TSSerialHardwareCommunicator::initWithXML(parse("<Other speed=\"9600\" interface=\"/dev/x\"/>"));
    EXPECT_EQ(other->speed(), -1);
    EXPECT_TRUE(other->devicePath().isEmpty());

    // Neither address nor interface was set, so only port and mode are written.
    TSTCPNetworkHardwareCommunicator server;
    server.setSocketMode(2);
    server.setPortNum(7788);
    EXPECT_EQ(xmlOf(server.serializedConnectionProperties()), "<TSTCPNetworkHardwareCommunicator port=\"7788\" mode=\"2\"/>");
    auto client = TSTCPNetworkHardwareCommunicator::initWithXML(
        parse("<TSTCPNetworkHardwareCommunicator interface=\"lo\" port=\"1402\" address=\"10.0.0.9\" mode=\"1\"/>"));
    EXPECT_EQ(client->socketMode(), 1);
    EXPECT_EQ(client->displayName(), "10.0.0.9:1402");
    EXPECT_EQ(xmlOf(client->serializedConnectionProperties()),
              "<TSTCPNetworkHardwareCommunicator interface=\"lo\" port=\"1402\" address=\"10.0.0.9\" mode=\"1\"/>");

    TSUDPNetworkHardwareCommunicator listener;
    listener.setSocketMode(2);
    listener.setPortNum(5000);
    // The host name is set but must not show up in the stored form of mode 2, which holds port and
    // mode only.
    listener.setHostname("10.0.0.1");
    EXPECT_EQ(xmlOf(listener.serializedConnectionProperties()), "<TSUDPNetworkHardwareCommunicator port=\"5000\" mode=\"2\"/>");
    // With another element name the UDP class still takes the port but leaves the mode at 0,
    // unlike the serial class above, which takes neither of the attributes it is given.
    auto renamed = TSUDPNetworkHardwareCommunicator::initWithXML(parse("<Renamed port=\"5000\" mode=\"2\"/>"));
    EXPECT_EQ(renamed->socketMode(), 0);
    EXPECT_EQ(renamed->portNum(), 5000u);
}

TEST(TSCommunicatorStoredForms, ParsersFromStoredEntries)
{
    auto controller = TSCommunicationModuleController::sharedController();
    // Activated by class alone, the parser has no communicator, so its stored form has no child
    // element.
    auto parser = controller->activateParserForClass(TSProtocolParserDaktronics::parserClass());
    parser->setBehavior(4);
    EXPECT_EQ(xmlOf(parser->serializedParser()), "<TSProtocolParserDaktronics behavior=\"4\"/>");

    // The controller is shared and keeps parsers from earlier activations, so the test counts from
    // here and not from zero.
    const size_t before = controller->activeParsers().size();
    auto stored = controller->activateParserForXML(parse(
        "<TSProtocolParserDaktronics behavior=\"1\"><TSSerialHardwareCommunicator interface=\"/dev/ttyS0\" "
        "speed=\"19200\"/></TSProtocolParserDaktronics>"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->behavior(), 1u);
    auto serial = std::dynamic_pointer_cast<TSSerialHardwareCommunicator>(stored->hardwareCommunicator());
    ASSERT_TRUE(serial);
    EXPECT_EQ(serial->devicePath(), "/dev/ttyS0");
    // Both links must be made when reading: the communicator needs its parser to hand data to, and
    // the parser needs the controller as delegate.
    EXPECT_EQ(serial->parser(), stored);
    EXPECT_EQ(stored->delegate(), controller);

    // The flags tell whether the entry yields a parser at all, and whether that parser ends up
    // with a communicator. An entry can lose its hardware and still be kept, as with two
    // communicators in one entry or a hardware class that does not suit the parser.
    struct Row {
        const char* xml;
        bool parser;
        bool communicator;
    } rows[] = {
        {"<TSProtocolParserDaktronics><TSSerialHardwareCommunicator/><TSSerialHardwareCommunicator/></TSProtocolParserDaktronics>",
         true, false},
        {"<TSProtocolParserDaktronics><TSTCPNetworkHardwareCommunicator port=\"1\"/></TSProtocolParserDaktronics>", true, false},
        {"<TSProtocolParserScorebot behavior=\"1\"><TSTCPNetworkHardwareCommunicator port=\"1402\" address=\"h\" "
         "mode=\"1\"/></TSProtocolParserScorebot>",
         true, true},
        {"<TSCustomStringProtocolParser behavior=\"4\"><TSUDPNetworkHardwareCommunicator port=\"5000\" "
         "mode=\"2\"/></TSCustomStringProtocolParser>",
         true, true},
        {"<QObject/>", false, false},
        {"<TSHardwareCommunicator/>", false, false},
    };
    for (const Row& row : rows) {
        // The result is dropped after each pass, so the count below also shows that the controller
        // keeps its own reference.
        auto made = controller->activateParserForXML(parse(row.xml));
        EXPECT_EQ(bool(made), row.parser) << row.xml;
        if (made) {
            EXPECT_EQ(bool(made->hardwareCommunicator()), row.communicator) << row.xml;
        }
    }
    // One parser from the stored entry above plus four from the rows that yield one. The two rows
    // with class names that are not parsers add nothing.
    EXPECT_EQ(controller->activeParsers().size(), before + 5);
    // An entry without a behavior attribute reads as 0. This comes after the count because it
    // activates one more parser.
    EXPECT_EQ(controller->activateParserForXML(parse("<TSProtocolParserOES/>"))->behavior(), 0u);
}

TEST(TSCommModuleConnectionManager, DeviceListRoundTripsAndReconnects)
{
    QTemporaryDir bundle;
    BundleDelegate delegate(bundle.path());
    // Declared outside the inner block so that both lines stay open, under the same paths, when
    // the second manager connects to them.
    TSPtyPair first, second;
    ASSERT_TRUE(first.isOpen() && second.isOpen());
    {
        // The block ends the writing manager before the reading one is made, so the second can
        // know the devices only from the file.
        TSCommModuleConnectionManager manager(&delegate);
        EXPECT_FALSE(manager.hasDeserialized());
        auto controller = TSCommunicationModuleController::sharedController();
        // The first path is one that is not expected to exist; the other two lead to open pseudo
        // terminals.
        const QStringList paths = {"/dev/tivora-none", first.slavePath(), second.slavePath()};
        for (int i = 0; i < 3; ++i) {
            auto parser = controller->activateParserForClassOnHardwareWithBehavior(
                TSProtocolParserDaktronics::parserClass(), TSSerialHardwareCommunicator::communicatorClass(), 1);
            auto serial = std::static_pointer_cast<TSSerialHardwareCommunicator>(parser->hardwareCommunicator());
            serial->setDevicePath(paths[i]);
            // The test sets only the path. Speed 19200 and the other line settings expected in the
            // file come from the parser's preferences applied here.
            serial->applyParserPreferences();
            auto wrapper = manager.connectionWrapperForParser(parser);
            wrapper->setDeviceLabel(QString("Board %1").arg(i));
            // Board 0 is stored without reconnect, boards 1 and 2 with it.
            wrapper->setReconnect(i > 0);
        }
        ASSERT_TRUE(manager.serializeDevices());
    }
    const QByteArray written = readFile(QDir(bundle.path()).filePath("commModuleDevices.xml"));
    EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>")) << written.constData();
    EXPECT_TRUE(written.contains("<TSProtocolParserDaktronics behavior=\"1\">\n"));
    EXPECT_TRUE(written.contains("speed=\"19200\" dataBits=\"8\" parity=\"0\" stopBits=\"1\" hfcInput=\"0\" hfcOutput=\"0\"/>"));

    TSCommModuleConnectionManager reader(&delegate);
    const qint64 start = TSTestSupport::nowMs();
    // The constructor does not read the list itself; reading happens once the event loop runs, and
    // has to be done within a second.
    ASSERT_TRUE(waitUntil([&] { return reader.hasDeserialized(); }, 1000));
    const auto wrappers = reader.connectionWrappers();
    ASSERT_EQ(wrappers.size(), 3);
    EXPECT_EQ(wrappers[1]->deviceLabel(), "Board 1");
    EXPECT_FALSE(wrappers[0]->reconnect());
    EXPECT_TRUE(wrappers[2]->reconnect());
    // No identifier was set in this test, so the manager must have made one. A UUID written
    // without braces has 36 characters.
    EXPECT_EQ(wrappers[0]->deviceID().size(), 36);
    EXPECT_TRUE(wrappers[0]->isConfigured());

    ASSERT_TRUE(waitUntil([&] { return wrappers[1]->isConnected(); }, 3000));
    const qint64 firstAt = TSTestSupport::nowMs() - start;
    // Devices are opened one after the other and not in one burst: when board 1 connects, board 2
    // must still be waiting.
    EXPECT_FALSE(wrappers[2]->isConnected());
    ASSERT_TRUE(waitUntil([&] { return wrappers[2]->isConnected(); }, 3000));
    const qint64 secondAt = TSTestSupport::nowMs() - start;
    // The first connection is due about one second after the start and the second about a second
    // later. The lower bounds sit 100 ms under those marks, because the clock is read just after
    // the manager was built.
    EXPECT_GE(firstAt, 900);
    EXPECT_LT(firstAt, 1800);
    EXPECT_GE(secondAt, 1900);
    EXPECT_FALSE(wrappers[0]->isConnected());

    // Writing the list read back gives the same file.
    ASSERT_TRUE(reader.serializeDevices());
    // Comparing all bytes also covers the identifiers: a fresh one made on reading would change
    // the file.
    EXPECT_EQ(readFile(QDir(bundle.path()).filePath("commModuleDevices.xml")), written);
}

TEST(TSCommModuleConnectionManager, BadEntriesAndUnreadableFiles)
{
    QTemporaryDir bundle;
    BundleDelegate delegate(bundle.path());
    const QString path = QDir(bundle.path()).filePath("commModuleDevices.xml");

    TSCommModuleConnectionManager waiting(&delegate);
    // Called directly to skip the wait for the event loop. With no file there, the list must not
    // count as read, or the file written next would be ignored.
    waiting.delayedInit();
    EXPECT_FALSE(waiting.hasDeserialized()) << "no file: tried again later";
    // Of the four entries only the first is usable, and it lacks an identifier. The others hold
    // two parsers, no parser, and a class that is not known.
    ASSERT_TRUE(writeFile(path, "<devices>"
                                "<device deviceLabel=\"No id\" reconnect=\"0\"><TSProtocolParserOES behavior=\"1\"/></device>"
                                "<device deviceLabel=\"Two\"><TSProtocolParserOES/><TSProtocolParserOES/></device>"
                                "<device deviceLabel=\"None\"/>"
                                "<device deviceLabel=\"Unknown\"><NotAParser/></device>"
                                "</devices>"));
    TSLogCapture log;
    // Nothing runs the event loop between this and the next check, so the manager has to read the
    // file while the notification is being delivered.
    TSNotificationCenter::defaultCenter().post(TSModulesDidUpdate);
    ASSERT_TRUE(waiting.hasDeserialized());
    ASSERT_EQ(waiting.connectionWrappers().size(), 1);
    // The entry without an identifier is given a new one, which must reach the file on the next
    // save so that it stays the same from then on.
    const QString newID = waiting.connectionWrappers().first()->deviceID();
    EXPECT_EQ(newID.size(), 36);
    EXPECT_TRUE(log.contains("failed to activate parser from xml: <NotAParser/>"));
    ASSERT_TRUE(waiting.serializeDevices());
    const QByteArray rewritten = readFile(path);
    EXPECT_TRUE(rewritten.contains(newID.toUtf8()));
    // Entries dropped while reading are not carried over, so saving removes them from the file for
    // good.
    EXPECT_FALSE(rewritten.contains("Two"));

    // A file that does not parse is kept aside, never overwritten.
    ASSERT_TRUE(writeFile(path, "<devices><device deviceLabel=\"cut"));
    TSCommModuleConnectionManager broken(&delegate);
    // A failed read still counts as done and leaves an empty list. The damaged text is copied to a
    // second name before anything can be saved over it.
    broken.deserializeDevices();
    EXPECT_TRUE(broken.hasDeserialized());
    EXPECT_TRUE(broken.connectionWrappers().isEmpty());
    EXPECT_EQ(readFile(path + ".unreadable"), "<devices><device deviceLabel=\"cut");
    // Adding a device saves at once to the normal path, while the copy set aside keeps its
    // content.
    broken.addDevice(TSProtocolParserDaktronics::parserClass());
    EXPECT_EQ(readFile(path + ".unreadable"), "<devices><device deviceLabel=\"cut");
    EXPECT_TRUE(readFile(path).contains("deviceLabel=\"Daktronics\""));
}

TEST(TSCommModuleConnectionManager, AddingAndRemovingDevices)
{
    QTemporaryDir bundle;
    BundleDelegate delegate(bundle.path());
    TSCommModuleConnectionManager manager(&delegate);
    QSignalSpy configure(&manager, &TSCommModuleConnectionManager::configureRequested);
    // addDevice gives the new device a label and switches reconnect on, then writes the list
    // immediately, still with behavior 0 and without hardware.
    auto wrapper = manager.addDevice(TSProtocolParserDaktronicsTV::parserClass());
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->deviceLabel(), "DaktronicsTV");
    EXPECT_TRUE(wrapper->reconnect());
    const QString path = QDir(bundle.path()).filePath("commModuleDevices.xml");
    EXPECT_TRUE(readFile(path).contains("<TSProtocolParserDaktronicsTV behavior=\"0\"/>"));
    // The list now has a file, so this notification could make the manager load it and double the
    // device. The size must stay 1.
    TSNotificationCenter::defaultCenter().post(TSModulesDidUpdate);
    EXPECT_EQ(manager.connectionWrappers().size(), 1) << "the written list is not read back a second time";
    // wait() succeeds only for a signal sent after it is called, so the request has to come from
    // the event loop and not from inside addDevice.
    ASSERT_TRUE(configure.wait(1000));
    // One hardware kind and one behaviour: the sheet settles both at once.
    EXPECT_TRUE(wrapper->isConfigured());
    EXPECT_EQ(wrapper->parser()->behavior(), 1u);
    // Saving is possible before a port was chosen: the communicator is written with speed -1 and
    // no interface.
    wrapper->saveAction();
    EXPECT_TRUE(readFile(path).contains("<TSSerialHardwareCommunicator speed=\"-1\""));

    EXPECT_EQ(manager.findWrapperWithID(wrapper->deviceID()), wrapper);
    // Identifiers are compared with case. The generated one has capital letters, so its lower-case
    // form finds nothing.
    EXPECT_EQ(manager.findWrapperWithID(wrapper->deviceID().toLower()), nullptr);
    manager.removeDevice(wrapper);
    EXPECT_TRUE(manager.connectionWrappers().isEmpty());
    EXPECT_FALSE(readFile(path).contains("Daktronics"));

    // Daktronics real-time data comes over a serial line or UDP: the sheet
    // offers both, serial first, and settles neither by itself.
    auto console = manager.addDevice(TSProtocolParserDaktronics::parserClass());
    ASSERT_TRUE(console);
    QStringList kinds;
    for (const auto& kind : console->hardwareChoices())
        kinds << kind.className;
    EXPECT_EQ(kinds, (QStringList{"TSSerialHardwareCommunicator", "TSUDPNetworkHardwareCommunicator"}));
    // A preselection exists only if there is nothing to choose; with two kinds of hardware the
    // result is empty.
    EXPECT_FALSE(console->preselectedHardware());
    manager.removeDevice(console);
}

// A cue read from a file names a command; what goes out is the device's own
// command with the cue's parameter values, never text from the file.
TEST(TSCommModuleConnectionManager, CueCommandsAreCheckedAgainstTheDevice)
{
    QTemporaryDir bundle;
    BundleDelegate delegate(bundle.path());
    TSCommModuleConnectionManager manager(&delegate);
    // This is the device's own definition. The format has a placeholder for the state, and the
    // possible values limit that state to "0" or "1".
    QVariantMap relay = command(1, "Relay");
    relay.insert("TSProtocolCommandKeyFormat", "setstate,1:%@");
    relay.insert(TSProtocolCommandKeyParams,
                 QVariantList{QVariantMap{{TSProtocolCommandKeyParamName, "state"},
                                          {TSProtocolCommandKeyParamValue, "0"},
                                          {TSProtocolCommandKeyParamPossibleValues, QVariantList{"0", "1"}}}});
    auto parser = commandParser({{"Relay", relay}});
    auto wrapper = manager.connectionWrapperForParser(parser);
    wrapper->setDeviceLabel("Horn");
    wrapper->setDeviceID("gc");
    // Commands go out only while the communicator is active, so without this the cues below would
    // be turned down for another reason than the one tested.
    parser->hardwareCommunicator()->activate();

    // Imitates a cue from a file: index and name match the device's command, but the format is
    // free text and no possible values are listed, so the limits can only come from the device.
    auto withState = [&](const QVariant& state, const QString& format) {
        QVariantMap cue = command(1, "Relay");
        cue.insert("TSProtocolCommandKeyFormat", format);
        cue.insert(TSProtocolCommandKeyParams, QVariantList{QVariantMap{{TSProtocolCommandKeyParamName, "state"},
                                                                        {TSProtocolCommandKeyParamValue, state}}});
        return cue;
    };
    // The cue brings the format "reboot" and the state "1". What is sent has the device's format
    // "setstate,1:%@" and takes over only the "1".
    manager.handleCommModuleCue("Horn", "gc", withState("1", "reboot\r"));
    ASSERT_EQ(parser->sent.size(), 1);
    EXPECT_EQ(parser->sent[0].value("TSProtocolCommandKeyFormat"), QVariant("setstate,1:%@"));
    EXPECT_EQ(parser->sent[0].value(TSProtocolCommandKeyParams).toList()[0].toMap().value(TSProtocolCommandKeyParamValue),
              QVariant("1"));

    TSLogCapture log;
    // Each of the three fails one check: state "7" is not among "0" and "1", the name "Erase" is
    // not offered, and index 5 does not belong to "Relay". The count stays at 1.
    manager.handleCommModuleCue("Horn", "gc", withState("7", "x"));
    manager.handleCommModuleCue("Horn", "gc", command(1, "Erase"));
    manager.handleCommModuleCue("Horn", "gc", command(5, "Relay"));
    EXPECT_EQ(parser->sent.size(), 1);
    EXPECT_TRUE(log.contains("refusing a command that Horn does not offer"));

    // The overload that takes a cue object must reach the same result. The empty format does no
    // harm, because the device's own is used.
    auto cue = TSCommModuleCue::cueForDevice("Horn", "gc", withState("0", ""));
    manager.handleCommModuleCue(*cue);
    EXPECT_EQ(parser->sent.size(), 2);
}

TEST(TSCommModuleConnectionManager, CuesAndMenus)
{
    QTemporaryDir bundle;
    BundleDelegate delegate(bundle.path());
    TSCommModuleConnectionManager manager(&delegate);
    // Sorting by key and sorting by index both put "Go" before "Stop", although the literal lists
    // them the other way round.
    const QVariantMap commands{{"b", command(2, "Stop")}, {"a", command(1, "Go")}};
    // Returns the parser, not the wrapper, so that a test can read what that device was sent. The
    // manager keeps the wrapper.
    auto add = [&](const QString& label, const QString& id, QVariantMap cmds) {
        auto parser = commandParser(std::move(cmds));
        auto wrapper = manager.connectionWrapperForParser(parser);
        wrapper->setDeviceLabel(label);
        wrapper->setDeviceID(id);
        parser->hardwareCommunicator()->activate();
        return parser;
    };
    auto horn = add("Horn", "id-1", commands);
    auto deckA = add("Deck", "id-2", commands);
    auto deckB = add("Deck", "id-3", commands);
    auto quiet = add("Quiet", "id-4", {});

    const QVariantMap go = command(1, "Go");
    // The name belongs to Horn alone and the identifier to the second Deck. The name decides, so
    // Horn gets the command.
    manager.handleCommModuleCue("Horn", "id-3", go);
    EXPECT_EQ(horn->sent.size(), 1) << "a unique name wins over the identifier";
    // Two devices share this name, so here the identifier decides between them.
    manager.handleCommModuleCue("Deck", "id-3", go);
    EXPECT_EQ(deckB->sent.size(), 1);
    // If the identifier fits neither of the two, the first one with that name is taken.
    manager.handleCommModuleCue("Deck", "id-9", go);
    EXPECT_EQ(deckA->sent.size(), 1);
    TSLogCapture log;
    manager.handleCommModuleCue("Nobody", "id-9", go);
    EXPECT_TRUE(log.contains("couldn't find a valid TSCommModuleConnectionWrapper for Nobody|id-9"));
    // The device is still found but no longer connected: the cue is logged and dropped, not kept
    // for later, so Horn's count remains 1.
    horn->hardwareCommunicator()->deactivate();
    manager.handleCommModuleCue("Horn", "id-1", go);
    EXPECT_EQ(horn->sent.size(), 1);
    EXPECT_TRUE(log.contains("failed to send command because device is not connected"));

    // The menu is made without a parent, so the test has to own it. Its title is the device's
    // identifier, not its label.
    std::unique_ptr<QMenu> one(manager.cueSubmenuForWrapper(manager.connectionWrappers()[0], nullptr, {}));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->title(), "id-1");
    ASSERT_EQ(one->actions().size(), 2);
    EXPECT_EQ(one->actions()[0]->text(), "Go");
    EXPECT_EQ(one->actions()[1]->toolTip(), "Stop tip");
    // A device without commands gives a null pointer and not an empty menu, so callers have to
    // check the result.
    EXPECT_EQ(manager.cueSubmenuForWrapper(manager.connectionWrappers()[3], nullptr, {}), nullptr);

    QVariantMap chosen;
    std::unique_ptr<QMenu> all(manager.cueSubmenuWithTarget(nullptr, [&](const QVariantMap& c) { chosen = c; }));
    ASSERT_TRUE(all);
    ASSERT_EQ(all->actions().size(), 3) << "the device without commands is left out";
    // Second device, second command: the submenu of the first Deck and its "Stop" entry.
    // Triggering it must hand that command to the callback.
    all->actions()[1]->menu()->actions()[1]->trigger();
    EXPECT_EQ(chosen.value(TSProtocolCommandKeyDisplayName), "Stop");

    // Removing shifts the list, so index 1 twice removes both Decks. Horn and Quiet remain, and
    // only Horn has commands, which is why the menu drops its device level.
    manager.removeDevice(manager.connectionWrappers()[1]);
    manager.removeDevice(manager.connectionWrappers()[1]);
    std::unique_ptr<QMenu> single(manager.cueSubmenuWithTarget(nullptr, {}));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->actions().size(), 2) << "one device: its commands directly";
    // Only Quiet is left now. With no commands anywhere there is no menu at all.
    manager.removeDevice(manager.connectionWrappers()[0]);
    EXPECT_EQ(manager.cueSubmenuWithTarget(nullptr, {}), nullptr);
}

TEST(TSCommModuleConnectionWrapper, HardwareAndBehaviourChoices)
{
    // Done before the lookups by class name below, whose results are dereferenced directly.
    TSCommunicationCoreRegisterClasses();
    TSProtocolParserClass both;
    both.className = "Both";
    // A bit mask, one bit per behaviour: 5 is 4 + 1, which gives the two choices "Device" and
    // "Controller".
    both.protocolBehaviorMask = 5;
    both.supportedHardwareCommunicators = {"TSUDPNetworkHardwareCommunicator", "TSSerialHardwareCommunicator"};
    TSCommModuleConnectionWrapper wrapper(std::make_shared<TSProtocolParser>(both));
    ASSERT_EQ(wrapper.behaviorChoices().size(), 2);
    EXPECT_EQ(wrapper.behaviorChoices()[0].first, "Device");
    EXPECT_EQ(wrapper.behaviorChoices()[1].first, "Controller");
    EXPECT_FALSE(wrapper.preselectedBehavior());
    EXPECT_FALSE(wrapper.preselectedHardware());
    // With two behaviours and two kinds of hardware nothing can be settled automatically, so
    // configuring leaves the wrapper unconfigured.
    wrapper.configureAction();
    EXPECT_FALSE(wrapper.isConfigured());

    TSPtyPair pty;
    const auto* serialClass = TSHardwareCommunicatorClass::find("TSSerialHardwareCommunicator");
    // Selects the hardware class together with the behaviour, here the one with bit 4 of the mask.
    // This creates the communicator that is fetched on the next line.
    wrapper.loadConfigViewForHardware(*serialClass, 4);
    auto serial = std::static_pointer_cast<TSSerialHardwareCommunicator>(wrapper.parser()->hardwareCommunicator());
    serial->setDevicePath(pty.slavePath());
    wrapper.connectAction();
    ASSERT_TRUE(wrapper.isConnected());
    EXPECT_EQ(wrapper.connectButtonLabel(), "Connected");
    // Loading the same choice again must not replace the communicator, or opening the settings of
    // a connected device would drop its line.
    wrapper.loadConfigViewForHardware(*serialClass, 4);
    EXPECT_EQ(wrapper.parser()->hardwareCommunicator(), serial) << "same class and behaviour: kept";
    // Another class replaces the communicator. The test's own shared pointer keeps the old serial
    // object alive, so it can be checked that its port was really closed.
    wrapper.loadConfigViewForHardware(*TSHardwareCommunicatorClass::find("TSUDPNetworkHardwareCommunicator"), 4);
    EXPECT_FALSE(serial->isActive()) << "the replaced communicator's port is closed";
    EXPECT_FALSE(serial->isOpen());
    EXPECT_FALSE(wrapper.isConnected());
}

TEST(TSCommModuleConnectionWrapper, ParameterValuesFromTheEditor)
{
    const QVariantMap cue{
        {TSProtocolCommandKeyDisplayName, "Recall"},
        {TSProtocolCommandKeyParams,
         QVariantList{QVariantMap{{TSProtocolCommandKeyParamName, "Bank"},
                                  {TSProtocolCommandKeyParamPossibleValues, QStringList{"A", "B"}},
                                  {TSProtocolCommandKeyParamValue, "B"}},
                      QVariantMap{{TSProtocolCommandKeyParamName, "Preset"}}}}};
    // Values are matched to parameters by position: "B" goes to Bank and "12 " to Preset. The
    // trailing space must survive, as the text is not trimmed.
    const QVariantMap updated = TSCommModuleConnectionWrapper::updateValuesForDictionary(cue, {"B", "12 "});
    const QVariantList params = updated.value(TSProtocolCommandKeyParams).toList();
    EXPECT_EQ(params[0].toMap().value(TSProtocolCommandKeyParamValue), "B");
    EXPECT_EQ(params[1].toMap().value(TSProtocolCommandKeyParamValue), "12 ");
    // The result is a changed copy. Preset had no value before, and the original must still have
    // none.
    EXPECT_FALSE(cue.value(TSProtocolCommandKeyParams).toList()[1].toMap().contains(TSProtocolCommandKeyParamValue));
    // Without a parameter list the surplus value "x" is ignored and the command comes back equal.
    const QVariantMap bare{{TSProtocolCommandKeyDisplayName, "Go"}};
    EXPECT_EQ(TSCommModuleConnectionWrapper::updateValuesForDictionary(bare, {"x"}), bare);
}

TEST(TSCustomStringMappingController, StoresTheTable)
{
    QTemporaryDir bundle;
    {
        TSCustomStringMappingController mapping(bundle.path());
        EXPECT_EQ(mapping.numberOfRows(), 0);
        mapping.setData({{{"matchString", "GOAL"}, {"command", "Clear All"}, {"parameter", "3"}}});
        // Appends an empty row after the one just set, which is why two rows are read back below.
        mapping.addAction();
        ASSERT_TRUE(mapping.saveAction());
    }
    const QString path = QDir(bundle.path()).filePath("customStringMapping.xml");
    const QByteArray written = readFile(path);
    EXPECT_TRUE(written.contains("<NSString tsXMLDictionaryKey=\"matchString\">GOAL</NSString>"));
    // An empty row is stored too, as an empty dictionary, so the row count and the order survive.
    EXPECT_TRUE(written.contains("<dictionary/>"));
    TSCustomStringMappingController reread(bundle.path());
    ASSERT_EQ(reread.numberOfRows(), 2);
    EXPECT_EQ(reread.data()[0].value("parameter"), "3");
    EXPECT_TRUE(reread.data()[1].isEmpty());

    ASSERT_TRUE(writeFile(path, "<array><dictionary>"));
    // The constructor reads the file, so the damaged table is already set aside when the next line
    // runs. The controller goes on with no rows.
    TSCustomStringMappingController broken(bundle.path());
    EXPECT_EQ(broken.numberOfRows(), 0);
    EXPECT_EQ(readFile(path + ".unreadable"), "<array><dictionary>");

    // A row of an unknown class makes the whole table unreadable; it is kept aside too.
    ASSERT_TRUE(writeFile(path, "<array><dictionary/><QProcess/></array>"));
    TSCustomStringMappingController unknown(bundle.path());
    EXPECT_EQ(unknown.numberOfRows(), 0);
    // The name ending in .unreadable is taken by the earlier copy, so this one gets a number and
    // both are kept.
    EXPECT_EQ(readFile(path + ".unreadable.2"), "<array><dictionary/><QProcess/></array>");
    // Saving must still work after a failed read, since the unreadable table is kept under its
    // other name.
    EXPECT_TRUE(unknown.saveAction());
}

namespace {
// A command with one parameter of each kind: Output has a fixed set of values and is edited in a
// combo box, Interval has none and is edited in a text field.
QVariantMap outputCommand(const QString& output, const QString& interval)
{
    QVariantMap cmd = command(3, "Pulse");
    cmd.insert(TSProtocolCommandKeyParams,
               QVariantList{QVariantMap{{TSProtocolCommandKeyParamName, "Output"},
                                        {TSProtocolCommandKeyParamValue, output},
                                        {TSProtocolCommandKeyParamPossibleValues, QVariantList{"1", "2"}}},
                            QVariantMap{{TSProtocolCommandKeyParamName, "Interval"},
                                        {TSProtocolCommandKeyParamValue, interval}}});
    return cmd;
}

// value(i) gives an empty variant for an index out of range, so a parameter that is not there
// reads as an empty string and fails the comparison without crashing.
QString paramValue(const QVariantMap& cmd, int i)
{
    return cmd.value(TSProtocolCommandKeyParams).toList().value(i).toMap().value(TSProtocolCommandKeyParamValue).toString();
}
} // namespace

TEST(TSCommModuleConnectionWrapper, ParameterEditorShowsAndReadsBackTheCommandsValues)
{
    // The device itself offers no commands. The editor works from the command it is given, so that
    // is enough here.
    TSCommModuleConnectionWrapper wrapper(commandParser());
    const QVariantMap pulse = outputCommand("2", "0.5");
    // No button is pressed in this test, so the call has to return without one.
    EXPECT_EQ(wrapper.runModalParamConfigSessionForCommand(pulse), pulse) << "nothing edited: the command's own values";
    TSCommModuleParamConfig* editor = wrapper.view();
    ASSERT_EQ(editor->rowCount(), 2);
    EXPECT_FALSE(editor->okButton()->isHidden());
    EXPECT_FALSE(editor->cancelButton()->isHidden());
    // The casts also check the kind of each cell: a null pointer would mean that the wrong widget
    // was built for the parameter.
    auto* output = qobject_cast<QComboBox*>(editor->valueCell(0));
    auto* interval = qobject_cast<QLineEdit*>(editor->valueCell(1));
    ASSERT_TRUE(output && interval);
    EXPECT_EQ(output->count(), 2);
    EXPECT_EQ(output->currentText(), "2");
    EXPECT_EQ(interval->text(), "0.5");
    interval->setText(" 1.5x");
    // The overload with one argument takes the values from the editor's cells, unlike the static
    // one that is handed a list.
    EXPECT_EQ(paramValue(wrapper.updateValuesForDictionary(pulse), 1), " 1.5x") << "exactly the typed text";
    EXPECT_EQ(paramValue(pulse, 1), "0.5") << "the given command is not changed";

    // A cue's editor hides Cancel and writes each edit into the cue.
    auto cue = TSCommModuleCue::cueForDevice("Relay", "id", pulse);
    wrapper.updateWrapperWithCue(cue);
    EXPECT_TRUE(editor->cancelButton()->isHidden());
    // The cell is fetched again because showing another command can rebuild the rows; the earlier
    // pointers must not be used from here on.
    output = qobject_cast<QComboBox*>(editor->valueCell(0));
    output->setCurrentIndex(0);
    // QComboBox sends activated only when a user picks an entry, not for setCurrentIndex, so the
    // test sends it to act as the user.
    emit output->activated(0);
    EXPECT_EQ(paramValue(cue->commandDictionary(), 0), "1");
    // Interval shows the cue's own "0.5", not the " 1.5x" typed for the previous command.
    EXPECT_EQ(paramValue(cue->commandDictionary(), 1), "0.5");

    // No parameters: an empty editor and an equal copy.
    const QVariantMap bare = command(1, "Go");
    wrapper.prepareConfigViewForCommand(bare);
    EXPECT_EQ(editor->rowCount(), 0);
    EXPECT_EQ(wrapper.updateValuesForDictionary(bare), bare);
}

TEST(TSCommModuleConnectionWrapper, AModalParameterSessionEndsWithItsButtons)
{
    TSCommModuleConnectionWrapper wrapper(commandParser());
    wrapper.setDeviceLabel("Relay");
    const QVariantMap pulse = outputCommand("1", "0.5");
    // OK gives -1000 and the shown values; Cancel -1001 and nothing.
    for (const auto& [button, expected] : std::vector<std::pair<QString, bool>>{{"okButton", true}, {"cancelButton", false}}) {
        int code = 0;
        // The session below blocks in its own event loop, so the clicks must be scheduled before
        // it starts and run from inside it. The button name is copied by an init capture, because
        // a structured binding cannot be captured plainly before C++20.
        QTimer::singleShot(50, [&, button = button] {
            QDialog* panel = wrapper.paramSessionWindow();
            ASSERT_TRUE(panel && panel->isVisible());
            // Edited in both passes, so Cancel is shown to discard a changed value and not just an
            // untouched one.
            qobject_cast<QLineEdit*>(wrapper.view()->valueCell(1))->setText("2.5");
            // The buttons are found by object name, so okButton and cancelButton must stay set as
            // object names in the dialog.
            panel->findChild<QPushButton*>(button)->click();
            code = panel->result();
        });
        const std::optional<QVariantMap> values = wrapper.runParamConfigSession(pulse, nullptr);
        EXPECT_EQ(code, expected ? -1000 : -1001) << button.toStdString();
        // An empty optional stands for Cancel, which keeps it apart from a confirmed command
        // without parameters.
        ASSERT_EQ(values.has_value(), expected) << button.toStdString();
        if (values) {
            EXPECT_EQ(paramValue(*values, 1), "2.5");
        }
        // The panel must be closed again each time, since the next pass opens a session on the
        // same wrapper.
        EXPECT_FALSE(wrapper.paramSessionWindow()->isVisible());
    }
}

TEST(TSCommModuleCueController, PicksTheCuesDeviceAndCommandAndWritesChoicesIntoTheCue)
{
    QTemporaryDir bundle;
    BundleDelegate delegate(bundle.path());
    auto manager = std::make_shared<TSCommModuleConnectionManager>(&delegate);
    // The communicators are not activated here: a cue can be edited while its device is not
    // connected.
    auto add = [&](const QString& label, const QString& id, QVariantMap cmds) {
        auto wrapper = manager->connectionWrapperForParser(commandParser(std::move(cmds)));
        wrapper->setDeviceLabel(label);
        wrapper->setDeviceID(id);
    };
    add("Deck", "id-1", {{"a", command(2, "Stop")}, {"b", command(1, "Go")}});
    add("Quiet", "id-2", {});
    add("Deck", "id-3", {{"x", command(1, "Go")}, {"y", outputCommand("1", "0.5")}});
    add("Other", "id-4", {{"z", command(1, "Eject")}});

    // The cue's own command keeps its values, on the later of two equal labels.
    auto cue = TSCommModuleCue::cueForDevice("Deck", "", outputCommand("2", "9"));
    TSCommModuleCueController editor(manager);
    // The cue is set before the view is loaded, because loading fills the lists from it and writes
    // the chosen device back.
    editor.setCommCue(cue);
    editor.loadView();
    QStringList devices;
    for (int i = 0; i < editor.devicePopup()->count(); ++i)
        devices << editor.devicePopup()->itemText(i);
    EXPECT_EQ(devices, (QStringList{"Deck", "Deck", "Other"})) << "a device without commands is not offered";
    // Popup positions are not manager positions: Quiet is left out, so entry 1 is the third
    // device, id-3.
    EXPECT_EQ(editor.devicePopup()->currentIndex(), 1);
    EXPECT_EQ(editor.commandPopup()->itemText(0), "Go");
    EXPECT_EQ(editor.commandPopup()->currentText(), "Pulse");
    EXPECT_EQ(editor.commandPopup()->itemData(1, Qt::ToolTipRole).toString(), "Pulse tip");
    EXPECT_EQ(cue->deviceID(), "id-3");
    EXPECT_EQ(cue->displayName(), "Deck: Pulse");
    EXPECT_EQ(paramValue(cue->commandDictionary(), 1), "9");
    ASSERT_TRUE(editor.wrapper());
    auto* interval = qobject_cast<QLineEdit*>(editor.wrapper()->view()->valueCell(1));
    ASSERT_TRUE(interval);
    // The wrapper's parameter view is placed inside this editor's window and does not open one of
    // its own.
    EXPECT_EQ(interval->parentWidget()->window(), &editor);
    interval->setText("4");
    // setText does not count as finished editing, so the signal is sent by hand to make the editor
    // write the value into the cue.
    emit interval->editingFinished();
    EXPECT_EQ(paramValue(cue->commandDictionary(), 1), "4");

    // A device without that command: its first command, with its defaults.
    editor.devicePopup()->setCurrentIndex(2);
    // As before, only activated counts as a choice by the user. Entry 2 is "Other", whose single
    // command is "Eject".
    emit editor.devicePopup()->activated(2);
    EXPECT_EQ(cue->deviceName(), "Other");
    EXPECT_EQ(cue->deviceID(), "id-4");
    EXPECT_EQ(cue->displayName(), "Other: Eject");
    // The command is replaced as a whole, so no Output or Interval from the previous device may
    // stay behind in the cue.
    EXPECT_FALSE(cue->commandDictionary().contains(TSProtocolCommandKeyParams));

    // An unknown label opens on the first device, which the cue takes over.
    auto lost = TSCommModuleCue::cueForDevice("Gone", "", command(1, "Go"));
    TSCommModuleCueController second(manager);
    second.setCommCue(lost);
    second.loadView();
    // Just opening the editor changes this cue: the name "Gone" gives way to the first Deck, and
    // its identifier is filled in.
    EXPECT_EQ(lost->displayName(), "Deck: Go");
    EXPECT_EQ(lost->deviceID(), "id-1");

    // The cue's input controller is this editor once it is registered.
    TSCommModuleCue::setInputControllerFactory({});
    EXPECT_EQ(cue->inputController(), nullptr);
    TSCommModuleCueController::registerAsCueEditor();
    // The caller owns the widget that the factory makes.
    std::unique_ptr<QWidget> made(cue->inputController());
    auto* madeEditor = qobject_cast<TSCommModuleCueController*>(made.get());
    ASSERT_TRUE(madeEditor);
    EXPECT_EQ(madeEditor->commCue(), cue);
}

namespace {

// Writes, when it goes, whether the application object still existed.
class LifetimeParser : public TSProtocolParser {
public:
    LifetimeParser(TSProtocolParserClass cls, QByteArray marker)
        : TSProtocolParser(std::move(cls)), m_marker(std::move(marker))
    {
    }
    ~LifetimeParser() override
    {
        // Uses C file functions because this may run while static objects are being destroyed,
        // when Qt's application object can already be gone.
        if (std::FILE* file = std::fopen(m_marker.constData(), "w")) {
            // instance() is null once the application object has been destroyed, which is how the
            // two cases are told apart.
            std::fputs(QCoreApplication::instance() ? "alive" : "gone", file);
            std::fclose(file);
        }
    }

private:
    QByteArray m_marker;
};

// The variable has two uses: its value is the path of the marker file, and its being set tells the
// child test to run at all.
const char* const kLifetimeMarker = "TS_SHARED_MANAGER_MARKER";

} // namespace

// Run by the test below in a process of its own: leaves a device in the
// shared manager, as the program does at quit.
TEST(TSCommModuleConnectionManagerLifetime, ChildLeavesADeviceInTheSharedManager)
{
    const QByteArray marker = qgetenv(kLifetimeMarker);
    // In a normal run the variable is not set and the test is skipped, so no device is left in the
    // shared manager of the main test process.
    if (marker.isEmpty())
        GTEST_SKIP() << "run by SharedManagersDevicesEndWithTheApplicationObject";
    TSProtocolParserClass cls;
    cls.className = "TestLifetimeParser";
    cls.supportedProtocol = "Test";
    auto parser = std::make_shared<LifetimeParser>(cls, marker);
    // The local pointer ends with this test, so from here on the shared manager's wrapper is what
    // keeps the parser alive, and the marker is written when that goes.
    ASSERT_TRUE(TSCommModuleConnectionManager::sharedConnectionManager()->connectionWrapperForParser(parser));
}

// The shared manager's devices end while the application object still
// exists (where their communicators can stop their socket threads), not
// among the static objects after it.
TEST(TSCommModuleConnectionManagerLifetime, SharedManagersDevicesEndWithTheApplicationObject)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("marker"));
    // The moment under test comes after the test program has finished its tests, so it can be
    // observed only from outside, in a second process.
    QProcess child;
    // Starts from the parent's environment so that the child runs with the same settings for Qt
    // and the libraries, with just the marker added.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kLifetimeMarker), marker);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs this same program again, limited to one test. The filter has to match the suite and
    // test name exactly; after a rename no marker would be written and the last check would fail.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TSCommModuleConnectionManagerLifetime.ChildLeavesADeviceInTheSharedManager")});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    // "gone" would mean the device was destroyed after the application object. No text would mean
    // it was never destroyed.
    EXPECT_EQ(readFile(marker), QByteArray("alive"));
}

// A line that goes away (the pty's master closed) behind a link, as udev
// names an adapter under /dev/serial/by-id. With "Connect automatically" it
// is looked for and opened again once the link leads to a line again;
// without, it stays Not Connected and says why.
TEST(TSCommModuleConnectionWrapper, ConnectAutomaticallyReopensALineWhosePortComesBack)
{
    TSCommunicationCoreRegisterClasses();
    QTemporaryDir links;
    ASSERT_TRUE(links.isValid());
    TSProtocolParserClass cls;
    cls.className = "Line";
    // A single bit, so there is one behaviour, the same 4 that is passed when the hardware is
    // loaded.
    cls.protocolBehaviorMask = 4;
    cls.supportedHardwareCommunicators = {"TSSerialHardwareCommunicator"};
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "connect automatically" : "by hand");
        // Each pass has its own link name, because the link of the first pass still exists when
        // the second one creates its own.
        const QString port = links.filePath(automatic ? "usb-console-auto" : "usb-console-manual");
        // Held by pointer so that the line can be closed in the middle of the test while the link
        // to it stays in the folder.
        auto line = std::make_unique<TSPtyPair>();
        ASSERT_TRUE(QFile::link(line->slavePath(), port));
        TSCommModuleConnectionWrapper wrapper(std::make_shared<TSProtocolParser>(cls));
        wrapper.setReconnect(automatic);
        wrapper.loadConfigViewForHardware(*TSHardwareCommunicatorClass::find("TSSerialHardwareCommunicator"), 4);
        auto serial = std::static_pointer_cast<TSSerialHardwareCommunicator>(wrapper.parser()->hardwareCommunicator());
        // The wrapper is given the link and not the terminal behind it, since the replacement line
        // may get a different path.
        serial->setDevicePath(port);
        wrapper.connectAction();
        ASSERT_TRUE(wrapper.isConnected());
        EXPECT_EQ(wrapper.statusText(), "Connected");

        // Closes the pseudo terminal. The wrapper can notice this only through the event loop,
        // hence the wait.
        line.reset();
        ASSERT_TRUE(waitUntil([&] { return !wrapper.isConnected(); }, 3000));
        EXPECT_TRUE(wrapper.statusText().startsWith("Not Connected: The line on " + port + " went away"))
            << wrapper.statusText().toStdString();
        // Losing the line gives the same reason in both passes; waiting for the port, and the
        // sentence that says so, belong to the automatic one alone.
        EXPECT_EQ(wrapper.isWaitingForPort(), automatic);
        EXPECT_EQ(wrapper.statusText().contains("It connects again when the port is back."), automatic);

        // The adapter is back: a new line behind the same name.
        line = std::make_unique<TSPtyPair>();
        // QFile::link does not replace an existing name, so the old link has to go first. For a
        // moment the port does not exist, which the wrapper must tolerate while it looks for it.
        ASSERT_TRUE(QFile::remove(port));
        ASSERT_TRUE(QFile::link(line->slavePath(), port));
        if (automatic) {
            // Up to five watch intervals are allowed, because the port is looked for at intervals
            // and not at the moment it returns.
            EXPECT_TRUE(waitUntil([&] { return wrapper.isConnected(); }, 5 * TSCommModuleConnectionWrapper::kPortWatchIntervalMs));
            EXPECT_FALSE(wrapper.isWaitingForPort());
            EXPECT_EQ(wrapper.statusText(), "Connected");
        } else {
            // Lets three intervals pass with events being handled, so that a watch running by
            // mistake would have time to reconnect and be noticed.
            TSTestSupport::processEventsFor(3 * TSCommModuleConnectionWrapper::kPortWatchIntervalMs);
            EXPECT_FALSE(wrapper.isConnected());
            wrapper.connectAction();
            EXPECT_TRUE(wrapper.isConnected()) << "Connect opens it";
        }
        // Disconnect by hand ends any wait.
        wrapper.disconnectAction();
        EXPECT_FALSE(wrapper.isWaitingForPort());
        // After a disconnect by hand the text has no reason attached, unlike after a lost line.
        EXPECT_EQ(wrapper.statusText(), "Not Connected");
    }
}
