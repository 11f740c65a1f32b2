/*
 * Checks the DMX parser in both directions without a network, then the Art-Net communicator's
 * settings. Incoming frames are compared with the previous one and only differences become an
 * application command, which a recording delegate keeps; outgoing commands become 512-slot frames,
 * which a recording communicator keeps. The remaining tests cover how net, subnet and universe
 * combine into a port number, how they are stored as XML and read back, and how the configuration
 * widget edits them. No test here activates a communicator.
 */
#include <gtest/gtest.h>

#include "QorMXTestSupport.h"
#include "TSApplicationCommands.h"
#include "TSDMXArtnetHardwareCommunicator.h"
#include "TSDMXHardwareCommunicator.h"
#include "TSProtocolParserDMX.h"
#include "TSXMLDocument.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QSpinBox>
#include <QWidget>

#include <mutex>

using QorMXTest::bytes;

namespace {

// Stores each command with its parameters in order of arrival and answers with an empty value, so
// a test can count the commands and look into them.
class RecordingDelegate : public TSProtocolParserDelegate {
public:
    QVariant executeApplicationCommand(const QString& command, const TSCommandParams& params) override
    {
        commands.append({command, params});
        return {};
    }
    QList<std::pair<QString, TSCommandParams>> commands;
};

// Keeps the frames it is asked to send.
class RecordingCommunicator : public TSDMXHardwareCommunicator {
public:
    void sendDMXData(const QByteArray& data) override { frames.append(data); }
    QList<QByteArray> frames;
};

// The length can be chosen, though 512 is a full DMX frame; the indexes are zero-based slots and
// must lie below the length.
QByteArray frameWith(std::initializer_list<std::pair<int, int>> slotValues, qsizetype length = 512)
{
    QByteArray frame(length, '\0');
    for (const auto& [index, value] : slotValues)
        frame[index] = char(value);
    return frame;
}

} // namespace

TEST(TSProtocolParserDMX, ClassAnswers)
{
    const TSProtocolParserClass cls = TSProtocolParserDMX::parserClass();
    EXPECT_EQ(cls.supportedProtocol, QStringLiteral("DMX"));
    EXPECT_EQ(cls.supportedProtocolDescription,
              QStringLiteral("DMX allows Tivora to be controlled from a lighting console via network based Art-Net."));
    EXPECT_EQ(cls.supportedProtocolIcon, QStringLiteral("DMXIcon"));
    EXPECT_EQ(cls.supportedHardwareCommunicators, QStringList{QStringLiteral("TSDMXArtnetHardwareCommunicator")});
    EXPECT_EQ(cls.protocolBehaviorMask, 4u);
    const TSHardwareCommunicatorClass hardware = TSDMXArtnetHardwareCommunicator::communicatorClass();
    EXPECT_EQ(hardware.hardwareTypeName, QStringLiteral("Art-Net"));
    EXPECT_EQ(hardware.setupViewNibName, QStringLiteral("TSDMXArtnetConfiguration"));
    EXPECT_EQ(TSDMXArtnetHardwareCommunicator().communicatorType(), 3u);
    // The list depends on the machine, and when it is empty these checks simply do not run.
    for (const auto& entry : TSDMXArtnetHardwareCommunicator::availableInterfaces()) {
        EXPECT_EQ(entry.value(TSHardwareInterfaceType).toInt(), 2);
        EXPECT_EQ(entry.value(TSHardwareInterfaceDisplayName), entry.value(TSHardwareInterfaceUniqueIdentifier));
    }
}

// The result maps the zero-based slot, written as decimal text, to its new value, and holds only
// slots that differ.
TEST(TSProtocolParserDMX, ChangedChannels)
{
    struct Row {
        const char* name;
        QByteArray newData;
        // Empty optional means that no frame came before. It is then compared as if all slots had
        // been zero, so the first row reports slots 1 and 5 but none of its zeros.
        std::optional<QByteArray> oldData;
        QVariantMap changes;
    } rows[] = {
        {"first frame", bytes({0, 255, 0, 0, 0, 255}), std::nullopt, {{"1", 255}, {"5", 255}}},
        {"same frame", bytes({0, 255, 0}), bytes({0, 255, 0}), {}},
        {"back to zero", bytes({0, 0, 7}), bytes({0, 255, 7}), {{"1", 0}}},
        {"longer frame", bytes({1, 2, 3, 0}), bytes({1, 2}), {{"2", 3}}},
        {"shorter frame", bytes({1}), bytes({1, 2, 3}), {}},
        {"empty frame", QByteArray(), bytes({1}), {}},
    };
    // The new frame sets the range. In the longer frame, slot 2 is reported as 3 while slot 3,
    // which is 0, is not, since slots missing from the old frame count as zero. Slots missing from
    // the new frame are not reported as changes at all.
    for (const Row& row : rows)
        EXPECT_EQ(TSProtocolParserDMX::changedValuesForData(row.newData, row.oldData), row.changes) << row.name;
}

TEST(TSProtocolParserDMX, FramesBecomeCommandsOnlyWhenSomethingChanged)
{
    auto parser = std::make_shared<TSProtocolParserDMX>();
    auto delegate = std::make_shared<RecordingDelegate>();
    parser->setDelegate(delegate);
    const QByteArray frame = frameWith({{1, 255}, {5, 255}});
    parser->handleDMXData(frame);
    ASSERT_EQ(delegate->commands.size(), 1);
    EXPECT_EQ(delegate->commands[0].first, TSApplicationCommandDMXValuesChanged);
    const TSCommandParams params = delegate->commands[0].second;
    // Two changed slots plus one entry that identifies the parser, which parserFromParams reads
    // back below.
    EXPECT_EQ(params.size(), 3);
    EXPECT_EQ(params.value("1").toInt(), 255);
    EXPECT_EQ(params.value("5").toInt(), 255);
    EXPECT_EQ(TSProtocolParser::parserFromParams(params), parser.get());

    // The same frame again produces no command, because it is compared with the one just
    // remembered.
    parser->handleDMXData(frame);
    EXPECT_EQ(delegate->commands.size(), 1);
    EXPECT_EQ(parser->lastDMXData(), frame);

    // From the receive queue's side: handed to the main thread, in order.
    parser->hardwareReceivedDMXData(frameWith({{1, 255}, {5, 255}, {9, 1}}));
    // Both frames are handed over before events run, and neither may replace the other: slot 9 has
    // to be reported as 1 and then as 2.
    parser->hardwareReceivedDMXData(frameWith({{1, 255}, {5, 255}, {9, 2}}));
    // Still one command, as the hand-over is queued and nothing is delivered until the event loop
    // runs.
    EXPECT_EQ(delegate->commands.size(), 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(delegate->commands.size(), 3);
    EXPECT_EQ(delegate->commands[1].second.value("9").toInt(), 1);
    EXPECT_EQ(delegate->commands[2].second.value("9").toInt(), 2);
}

TEST(TSProtocolParserDMX, CommandsBuildA512SlotFrame)
{
    auto parser = std::make_shared<TSProtocolParserDMX>();
    auto communicator = std::make_shared<RecordingCommunicator>();
    parser->setHardwareCommunicator(communicator);
    // Takes variants so that a test can also pass a channel as text or as something that is no
    // number.
    auto entry = [](QVariant channel, QVariant value) {
        return QVariantMap{{TSProtocolCommandDMXChannel, channel}, {TSProtocolCommandDMXValue, value}};
    };
    // Valid entries survive next to invalid ones: channel 512 lies past the last slot, 511, and
    // "x" is no number. If "x" were read as 0, slot 0 would end up as 1 instead of 10.
    parser->sendProtocolCommand({{TSProtocolCommandDMXChannelArray, QVariantList{entry(0, 10), entry(511, 20), entry(512, 30), entry("x", 1)}}});
    // A channel given as text is accepted, and a value above 255 keeps its low byte: 300 & 0xFF is
    // 44.
    parser->sendProtocolCommand({{TSProtocolCommandDMXChannel, "7"}, {TSProtocolCommandDMXValue, 300}});
    // With no value the command still sends a frame, all zero. It also shows that each command
    // starts from an empty frame, since nothing from the two before it remains.
    parser->sendProtocolCommand({{TSProtocolCommandDMXChannel, 7}});
    ASSERT_EQ(communicator->frames.size(), 3);
    EXPECT_EQ(communicator->frames[0], frameWith({{0, 10}, {511, 20}}));
    EXPECT_EQ(communicator->frames[1], frameWith({{7, 300 & 0xFF}}));
    EXPECT_EQ(communicator->frames[2], QByteArray(512, '\0'));
}

TEST(TSDMXArtnetHardwareCommunicator, PortNumberAndStoredForm)
{
    TSDMXArtnetHardwareCommunicator communicator;
    // -1 marks a part of the address that is not set; the port number counts it as 0.
    EXPECT_EQ(communicator.universeNum(), -1);
    EXPECT_EQ(communicator.activeStateLabel(), QStringLiteral("Not Connected"));
    communicator.updatePortNumber();
    EXPECT_EQ(communicator.portNum(), 0);
    communicator.universeAction(3);
    communicator.subnetAction(1);
    communicator.netAction(2);
    // The three actions recompute the number themselves, with no call to updatePortNumber: 2 * 256
    // + 1 * 16 + 3 = 531.
    EXPECT_EQ(communicator.portNum(), 531);

    // The name is kept as text, so the interface need not exist on this machine to survive the
    // round trip.
    communicator.setInterfaceString(QStringLiteral("eth7"));
    const TSXMLElement element = communicator.serializedConnectionProperties();
    EXPECT_EQ(element.name(), QStringLiteral("TSDMXArtnetHardwareCommunicator"));
    auto back = TSDMXArtnetHardwareCommunicator::initWithXML(element);
    EXPECT_EQ(back->interfaceString(), QStringLiteral("eth7"));
    EXPECT_EQ(back->displayName(), QStringLiteral("eth7"));
    EXPECT_EQ(back->universeNum(), 3);
    EXPECT_EQ(back->subnetNum(), 1);
    EXPECT_EQ(back->netNum(), 2);

    auto parsed = TSXMLDocument::initWithXMLString(QStringLiteral("<TSDMXArtnetHardwareCommunicator interface=\"lo\"/>"));
    auto bare = TSDMXArtnetHardwareCommunicator::initWithXML(parsed.rootElement());
    EXPECT_EQ(bare->universeNum(), -1);
    EXPECT_EQ(bare->netNum(), -1);
    // An element with another name is not read: the result is still an object, but its interface
    // string is null.
    auto other = TSDMXArtnetHardwareCommunicator::initWithXML(TSXMLElement(QStringLiteral("Other")));
    EXPECT_TRUE(other->interfaceString().isNull());

    auto parser = std::make_shared<TSProtocolParserDMX>();
    // Ownership moves from back to linked, so back is not used after this line.
    auto linked = std::shared_ptr<TSDMXArtnetHardwareCommunicator>(std::move(back));
    parser->setHardwareCommunicator(linked);
    // Parser and communicator each hold a link to the other, and both are set here by hand.
    linked->setParser(parser);
    parser->setBehavior(4);
    // The communicator is written as a child of its parser's element, the same nesting that a
    // stored device list uses.
    const QString xml = parser->serializedParser().xmlString();
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<TSProtocolParserDMX behavior=\"4\"><TSDMXArtnetHardwareCommunicator")));
    EXPECT_TRUE(xml.contains(QStringLiteral("universe=\"3\" subnet=\"1\" net=\"2\"")));
    EXPECT_EQ(linked->dmxParser().get(), static_cast<TSDMXProtocolParser*>(parser.get()));
}

TEST(TSDMXArtnetHardwareCommunicator, ConfigurationView)
{
    TSDMXArtnetHardwareCommunicator communicator;
    communicator.setUniverseNum(4);
    communicator.setSubnetNum(2);
    communicator.setNetNum(1);
    QWidget* view = communicator.setupView();
    ASSERT_NE(view, nullptr);
    // A second call returns the same widget and does not build another.
    EXPECT_EQ(communicator.setupView(), view);
    auto combos = view->findChildren<QComboBox*>();
    ASSERT_EQ(combos.size(), 3);
    // The indexes follow the order of the combo boxes in the widget tree, with the interface first
    // and the universe second. Adding a box to the view in front of these shifts them.
    QComboBox* universe = combos[1];
    EXPECT_EQ(universe->count(), 16);
    EXPECT_EQ(universe->currentData().toInt(), 4);
    EXPECT_EQ(view->findChild<QSpinBox*>()->value(), 1);
    // The signal is emitted directly because QComboBox does not emit activated when the index is
    // set from code.
    universe->activated(9);
    EXPECT_EQ(communicator.universeNum(), 9);
    // Net and subnet keep their values while the universe changes: 256 + 32 + 9 = 297.
    EXPECT_EQ(communicator.portNum(), 1 * 256 + 2 * 16 + 9);
    // The port field is recognised by its text alone, so it is enough that one line edit shows the
    // new number.
    bool shown = false;
    for (QLineEdit* field : view->findChildren<QLineEdit*>())
        shown = shown || field->text() == QString::number(communicator.portNum());
    EXPECT_TRUE(shown);
    // The broadcast field follows the chosen interface (one of its IPv4 broadcast addresses).
    QComboBox* interfaces = combos[0];
    if (interfaces->count() > 0) {
        // An interface can have several IPv4 addresses, so the broadcast address of any one of
        // them is accepted.
        QStringList broadcasts;
        for (const QNetworkAddressEntry& entry :
             QNetworkInterface::interfaceFromName(interfaces->currentData().toString()).addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                broadcasts.append(entry.broadcast().toString());
        EXPECT_TRUE(broadcasts.contains(view->findChildren<QLineEdit*>().first()->text()))
            << qPrintable(view->findChildren<QLineEdit*>().first()->text()) << " not in " << qPrintable(broadcasts.join(u' '));
    }
    // The test disposes of the view itself, while the communicator still exists.
    delete view;
}
