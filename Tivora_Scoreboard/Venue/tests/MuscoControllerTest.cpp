#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>


#include <optional>
#include <vector>

#include "MuscoAction.h"
#include "MuscoCommand.h"
#include "MuscoConnectionStatus.h"
#include "MuscoController.h"
#include "MuscoURLComponents.h"
#include "TSAtomicFile.h"
#include "TSNotificationCenter.h"
#include "TSTestSupport.h"
#include "TSUdpTestReceiver.h"
#include "TSUserDefaults.h"
#include "TSXMLClassRegistry.h"

using TSDefaults::defaults;

namespace {

class MuscoTest : public ::testing::Test {
protected:
    void SetUp() override { clearDefaults(); }
    void TearDown() override { clearDefaults(); }
    static void clearDefaults()
    {
        for (const char* key : {"MuscoEnabled", "MuscoHost", "MuscoPort", "MuscoVersion"})
            defaults().removeObjectForKey(QString::fromLatin1(key));
    }
    static void enable(const QString& host, qint64 port)
    {
        defaults().setBool(true, QStringLiteral("MuscoEnabled"));
        defaults().setObject(host, QStringLiteral("MuscoHost"));
        defaults().setInteger(port, QStringLiteral("MuscoPort"));
    }
    QString commandsPath() const { return QDir(m_folder.path()).filePath(QStringLiteral("MuscoComands.json")); }

    QTemporaryDir m_folder;
};

bool waitForStatus(const MuscoController& controller, MuscoConnectionStatus status)
{
    return TSTestSupport::waitUntil([&] { return controller.connectionStatus() == status; }, 10000);
}

TEST_F(MuscoTest, CommandsFileReadsWholeOrNotAtAll)
{
    const struct {
        const char* name;
        const char* json;
        std::optional<QList<MuscoCommand>> expected;
    } cases[] = {
        {"empty array", "[]", QList<MuscoCommand>{}},
        {"members in any order, others ignored",
         R"([{"udpString":"A,B","extra":1,"timelineName":"Field on"},{"timelineName":"Off","udpString":""}])",
         QList<MuscoCommand>{{"Field on", "A,B"}, {"Off", ""}}},
        {"number as text", R"([{"timelineName":"Name","udpString":5}])", std::nullopt},
        {"missing text", R"([{"timelineName":"Name"},{"timelineName":"B","udpString":"B"}])", std::nullopt},
        {"not an array", R"({"timelineName":"Name","udpString":"Action"})", std::nullopt},
        {"element not an object", R"(["Name"])", std::nullopt},
        {"not JSON", "[{", std::nullopt},
    };
    for (const auto& c : cases) {
        QString error;
        const auto read = MuscoCommand::decodeList(QByteArray(c.json), &error);
        EXPECT_EQ(read, c.expected) << c.name;
        EXPECT_EQ(error.isEmpty(), c.expected.has_value()) << c.name;
    }
    EXPECT_EQ(MuscoCommand::encodeList({{"Name", "Action"}}), QByteArray(R"([{"timelineName":"Name","udpString":"Action"}])"));
    EXPECT_EQ(MuscoCommand::codingKey(QStringLiteral("udpString")), MuscoCommand::CodingKey::udpString);
    EXPECT_FALSE(MuscoCommand::codingKey(QStringLiteral("name")));
}

TEST_F(MuscoTest, URLComponentsNeedAHostTextAndAPositivePort)
{
    const struct {
        const char* name;
        QVariant host;
        QVariant port;
        std::optional<QString> expectedHost;
    } cases[] = {
        {"host and port", QStringLiteral("10.0.0.9"), 5000, QStringLiteral("10.0.0.9")},
        {"empty host", QStringLiteral(""), 5000, QStringLiteral("")},
        {"port as field text", QStringLiteral("musco.local"), QStringLiteral("5000"), QStringLiteral("musco.local")},
        {"port 0", QStringLiteral("10.0.0.9"), 0, std::nullopt},
        {"negative port", QStringLiteral("10.0.0.9"), -3, std::nullopt},
        {"no port", QStringLiteral("10.0.0.9"), QVariant(), std::nullopt},
        {"no host", QVariant(), 5000, std::nullopt},
    };
    for (const auto& c : cases) {
        defaults().setObject(c.host, QStringLiteral("MuscoHost"));
        defaults().setObject(c.port, QStringLiteral("MuscoPort"));
        const auto components = MuscoURLComponents::fromUserDefaults();
        ASSERT_EQ(components.has_value(), c.expectedHost.has_value()) << c.name;
        if (components) {
            EXPECT_EQ(components->host, *c.expectedHost) << c.name;
            EXPECT_EQ(components->port, 5000) << c.name;
        }
    }
}

TEST_F(MuscoTest, ConnectionStatusHasThreeRawValues)
{
    EXPECT_EQ(MuscoConnectionStatusInfo::fromRawValue(0), MuscoConnectionStatus::unavailable);
    EXPECT_EQ(MuscoConnectionStatusInfo::fromRawValue(2), MuscoConnectionStatus::available);
    EXPECT_FALSE(MuscoConnectionStatusInfo::fromRawValue(3));
    EXPECT_FALSE(MuscoConnectionStatusInfo::fromRawValue(-1));
    EXPECT_EQ(MuscoConnectionStatusInfo::imageName(MuscoConnectionStatus::none), QStringLiteral("NSImageNameStatusNone"));
    EXPECT_EQ(MuscoConnectionStatusInfo::imageName(MuscoConnectionStatus::unavailable),
              QStringLiteral("NSImageNameStatusUnavailable"));
}

TEST_F(MuscoTest, ActionIsStoredAsNameAndUdpStringAttributes)
{
    MuscoAction::registerXMLClass();
    MuscoAction action(QStringLiteral("Field on"), QStringLiteral("ON1, ON2"));
    const TSXMLElement element = action.tsXMLElement();
    EXPECT_EQ(element.name(), QStringLiteral("MuscoAction"));
    ASSERT_EQ(element.attributes().size(), 2);
    EXPECT_EQ(element.attributes()[0].name(), QStringLiteral("name"));
    EXPECT_EQ(element.attributeForName(QStringLiteral("name")).stringValue(), QStringLiteral("Field on"));
    EXPECT_EQ(element.attributeForName(QStringLiteral("udpString")).stringValue(), QStringLiteral("ON1, ON2"));
    EXPECT_EQ(element.childCount(), 0);

    const auto factory = TSXMLClassRegistry::sharedRegistry().classNamed(QStringLiteral("MuscoAction"));
    ASSERT_TRUE(factory);
    const auto read = TSXMLObjectCast<MuscoAction>(factory(element));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name(), QStringLiteral("Field on"));
    EXPECT_EQ(read->udpString(), QStringLiteral("ON1, ON2"));

    const auto bare = MuscoAction::initWithTSXMLNode(TSXMLElement(QStringLiteral("MuscoAction")));
    EXPECT_EQ(bare->name(), QStringLiteral("Invalid"));
    EXPECT_EQ(bare->udpString(), QStringLiteral("NA"));
    const auto fromText = MuscoAction::initWithTSXMLNode(TSXMLNode::textWithStringValue(QStringLiteral("x")));
    EXPECT_EQ(fromText->name(), QStringLiteral("Invalid"));
}

TEST_F(MuscoTest, DisabledAtCreationMakesNoLinkButLoadsTheCommands)
{
    ASSERT_TRUE(TSTestSupport::writeFile(commandsPath(), R"([{"timelineName":"Field on","udpString":"ON"}])"));
    TSUdpTestReceiver receiver;
    defaults().setObject(QStringLiteral("127.0.0.1"), QStringLiteral("MuscoHost"));
    defaults().setInteger(receiver.port(), QStringLiteral("MuscoPort"));
    MuscoController controller(commandsPath());
    EXPECT_FALSE(controller.connectionUDP());
    EXPECT_EQ(controller.connectionStatus(), MuscoConnectionStatus::none);
    EXPECT_FALSE(controller.message());
    ASSERT_EQ(controller.commandOptions().size(), 1);
    EXPECT_EQ(controller.commandOptions()[0].timelineName, QStringLiteral("Field on"));

    controller.send(QStringLiteral("ON"));
    EXPECT_FALSE(receiver.receive(300));
    EXPECT_EQ(controller.connectionStatus(), MuscoConnectionStatus::none);
    EXPECT_FALSE(controller.message());
}

TEST_F(MuscoTest, CommandTextsGoOutAsTrimmedDatagramsOnePerPiece)
{
    TSUdpTestReceiver receiver;
    enable(QStringLiteral("127.0.0.1"), receiver.port());
    std::vector<int> statuses;
    QStringList messages;
    MuscoController controller{QString()};
    const TSObservation statusObservation = controller.observe(QStringLiteral("connectionStatus"), [&](const TSKeyValueChange& change) {
        statuses.push_back(change.newValue.toInt());
    });
    const TSObservation messageObservation = controller.observe(QStringLiteral("message"), [&](const TSKeyValueChange& change) {
        messages << change.newValue.toString();
    });
    ASSERT_TRUE(controller.connectionUDP());
    ASSERT_TRUE(waitForStatus(controller, MuscoConnectionStatus::available));
    EXPECT_EQ(statuses, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(messages, (QStringList{QString(), QString(), QString()}));
    EXPECT_EQ(controller.message(), QString());

    controller.send(QStringLiteral(" A, B,,C \n,"));
    EXPECT_EQ(receiver.receive(), QByteArray("A"));
    EXPECT_EQ(receiver.receive(), QByteArray("B"));
    EXPECT_EQ(receiver.receive(), QByteArray("C"));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return messages.size() == 6; }, 10000));
    static const QRegularExpression time(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d (0[1-9]|1[0-2]):\\d\\d:\\d\\d$"));
    EXPECT_TRUE(time.match(*controller.message()).hasMatch()) << qPrintable(*controller.message());

    controller.send(QString());
    controller.send(QStringLiteral(" , "));
    EXPECT_EQ(receiver.receive(), QByteArray(""));
    EXPECT_EQ(receiver.receive(), QByteArray(""));
    EXPECT_FALSE(receiver.receive(300));
    EXPECT_EQ(controller.connectionStatus(), MuscoConnectionStatus::available);

    // Cancelled: back to none, and no link to send on.
    controller.disconnect();
    EXPECT_FALSE(controller.connectionUDP());
    ASSERT_TRUE(waitForStatus(controller, MuscoConnectionStatus::none));
    EXPECT_EQ(controller.message(), QString());
    controller.send(QStringLiteral("D"));
    EXPECT_FALSE(receiver.receive(300));
}

TEST_F(MuscoTest, PortKeepsItsLowSixteenBitsAndReconnectingReplacesTheLink)
{
    TSUdpTestReceiver receiver;
    enable(QStringLiteral("127.0.0.1"), qint64(receiver.port()) + 65536);
    MuscoController controller{QString()};
    ASSERT_TRUE(waitForStatus(controller, MuscoConnectionStatus::available));
    EXPECT_EQ(controller.connectionUDP()->port(), receiver.port());

    TSUdpTestReceiver second;
    defaults().setInteger(second.port(), QStringLiteral("MuscoPort"));
    std::vector<int> statuses;
    const TSObservation observation = controller.observe(QStringLiteral("connectionStatus"), [&](const TSKeyValueChange& change) {
        statuses.push_back(change.newValue.toInt());
    });
    controller.connect();
    ASSERT_TRUE(controller.connectionUDP());
    EXPECT_EQ(controller.connectionUDP()->port(), second.port());
    // The old link goes without a word; the new one reports its own way up.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return statuses.size() >= 3; }, 10000));
    TSTestSupport::processEventsFor(100);
    EXPECT_EQ(statuses, (std::vector<int>{0, 1, 2}));
    controller.send(QStringLiteral("X"));
    EXPECT_EQ(second.receive(), QByteArray("X"));
    EXPECT_FALSE(receiver.receive(300));

    // Disabled, or no usable port: connect() leaves the link as it is.
    const TSUDPConnection* current = controller.connectionUDP();
    defaults().setInteger(0, QStringLiteral("MuscoPort"));
    controller.connect();
    defaults().setInteger(second.port(), QStringLiteral("MuscoPort"));
    defaults().setBool(false, QStringLiteral("MuscoEnabled"));
    controller.connect();
    EXPECT_EQ(controller.connectionUDP(), current);
    EXPECT_EQ(controller.connectionStatus(), MuscoConnectionStatus::available);
}

TEST_F(MuscoTest, FailedSendMakesTheLinkUnavailableWithTheErrorAsMessage)
{
    quint16 closedPort = 0;
    {
        TSUdpTestReceiver gone;
        closedPort = gone.port();
    }
    enable(QStringLiteral("127.0.0.1"), closedPort);
    MuscoController controller{QString()};
    ASSERT_TRUE(waitForStatus(controller, MuscoConnectionStatus::available));
    // The first datagram is handed out; the refusal it brings fails the next.
    controller.send(QStringLiteral("A"));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return controller.message() && !controller.message()->isEmpty(); }, 10000));
    testing::internal::CaptureStdout();
    controller.send(QStringLiteral("B"));
    ASSERT_TRUE(waitForStatus(controller, MuscoConnectionStatus::unavailable));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(controller.message(), QStringLiteral("Connection refused"));
    EXPECT_NE(printed.find("ERROR! Error when data (Type: Data) sending. NWError: \n Connection refused"), std::string::npos)
        << printed;
}

TEST_F(MuscoTest, AHostThatCannotBeResolvedLeavesTheLinkUnavailable)
{
    enable(QString(), 5000);
    testing::internal::CaptureStdout();
    MuscoController controller{QString()};
    ASSERT_TRUE(controller.connectionUDP());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        return controller.connectionStatus() == MuscoConnectionStatus::unavailable && controller.message() == QString();
    }, 10000));
    TSTestSupport::processEventsFor(100);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("\"State: Setup\"\n\"State: Preparing\"\n\"ERROR! State not defined!\"\n"), std::string::npos)
        << printed;
    EXPECT_EQ(controller.connectionStatus(), MuscoConnectionStatus::unavailable);
}

TEST_F(MuscoTest, CommandFileIsCreatedByTheFirstSaveAndRewrittenWhole)
{
    // A file not there yet is no error: nothing is said.
    testing::internal::CaptureStdout();
    MuscoController controller(commandsPath());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, std::string());
    EXPECT_TRUE(controller.commandOptions().isEmpty());
    EXPECT_FALSE(QFile::exists(commandsPath()));

    controller.addCommand();
    EXPECT_EQ(TSTestSupport::readFile(commandsPath()), QByteArray(R"([{"timelineName":"Name","udpString":"Action"}])"));
    controller.commandOptions()[0].udpString = QStringLiteral("ON, OFF");
    controller.addCommand();
    ASSERT_TRUE(controller.saveCommands());
    MuscoController reread(commandsPath());
    EXPECT_EQ(reread.commandOptions(), (QList<MuscoCommand>{{"Name", "ON, OFF"}, {"Name", "Action"}}));

    controller.removeCommand(0);
    controller.removeCommand(0);
    EXPECT_EQ(TSTestSupport::readFile(commandsPath()), QByteArray("[]"));
}

// A damaged file is set aside when it is read, and the operator is told its
// name; the next save makes a new one beside the copy.
TEST_F(MuscoTest, ADamagedCommandsFileIsSetAsideAndNamed)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a member missing", R"([{"timelineName":"Field on"},{"timelineName":"Off","udpString":"OFF"}])"},
        {"not JSON", QByteArray("\x89PNG\r\n\x1a\n\0\0garbage", 16)},
        {"an object, not a list", R"({"timelineName":"Off","udpString":"OFF"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(commandsPath() + QStringLiteral(".unreadable"));
        ASSERT_TRUE(TSTestSupport::writeFile(commandsPath(), c.bytes));
        QList<QVariantMap> told;
        auto token = TSNotificationCenter::defaultCenter().addObserverForName(
            TSAtomicFile::setAsideNotification, nullptr, [&](const TSNotification& n) { told.append(n.userInfo); });
        MuscoController controller(commandsPath());
        EXPECT_TRUE(controller.commandOptions().isEmpty());
        EXPECT_FALSE(QFile::exists(commandsPath()));
        EXPECT_EQ(TSTestSupport::readFile(commandsPath() + QStringLiteral(".unreadable")), c.bytes);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !told.isEmpty(); }, 5000));
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0].value(QStringLiteral("path")).toString(), commandsPath());
        EXPECT_EQ(told[0].value(QStringLiteral("aside")).toString(), commandsPath() + QStringLiteral(".unreadable"));

        controller.addCommand();
        EXPECT_EQ(TSTestSupport::readFile(commandsPath() + QStringLiteral(".unreadable")), c.bytes);
        EXPECT_EQ(TSTestSupport::readFile(commandsPath()), QByteArray(R"([{"timelineName":"Name","udpString":"Action"}])"));
        // Read again, the new file is whole: nothing more is set aside.
        MuscoController reread(commandsPath());
        EXPECT_EQ(reread.commandOptions().size(), 1);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(told.size(), 1);
    }
}

TEST_F(MuscoTest, MessageUsesTheTwelveHourClockWithoutAMarker)
{
    EXPECT_EQ(MuscoController::messageForDate(QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9))), QStringLiteral("2024-03-03 02:05:09"));
    EXPECT_EQ(MuscoController::messageForDate(QDateTime(QDate(2024, 3, 3), QTime(0, 0, 1))), QStringLiteral("2024-03-03 12:00:01"));
}

} // namespace
