#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>

#include "FakeWebRelay.h"
#include "TSTestSupport.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLSerializing.h"
#include "WebRelayController.h"
#include "WebRelayCue.h"

namespace {

bool waitForStatus(WebRelayController& controller, ConnectionStatus status)
{
    return TSTestSupport::waitUntil([&] { return controller.connectionStatus() == status; }, 5000);
}

} // namespace

TEST(WebRelayController, CheckPulseAndOffAreGetsOfStateXmlWithTheirRelayState)
{
    FakeWebRelay relay;
    WebRelayController controller;
    EXPECT_EQ(controller.connectionStatus(), ConnectionStatus::none);
    EXPECT_FALSE(controller.message());

    controller.setCue(relay.cue());
    EXPECT_EQ(controller.connectionStatus(), ConnectionStatus::none); // before the answer
    ASSERT_TRUE(waitForStatus(controller, ConnectionStatus::available));
    ASSERT_EQ(relay.requests.size(), 1);
    EXPECT_TRUE(relay.requests[0].startsWith("GET /state.xml HTTP/1.1\r\n")) << relay.requests[0].constData();
    EXPECT_TRUE(relay.requests[0].toLower().contains("\r\ncache-control: no-cache\r\n"));
    EXPECT_TRUE(relay.requests[0].contains("Host: 127.0.0.1:" + QByteArray::number(relay.server.serverPort())));
    ASSERT_TRUE(controller.message());

    controller.sendRelayRequest(false);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return relay.requests.size() == 2; }, 5000));
    EXPECT_TRUE(relay.requests[1].startsWith("GET /state.xml?relayState=2 HTTP/1.1\r\n"));
    controller.switchRelayOff();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return relay.requests.size() == 3; }, 5000));
    EXPECT_TRUE(relay.requests[2].startsWith("GET /state.xml?relayState=0 HTTP/1.1\r\n"));
}

TEST(WebRelayController, AnyAnswerCountsAndAFailureKeepsTheLastMessage)
{
    FakeWebRelay relay;
    relay.status = "500 Internal Server Error";
    relay.body = "oops";
    WebRelayController controller;
    controller.setCue(relay.cue());
    ASSERT_TRUE(waitForStatus(controller, ConnectionStatus::available));
    const std::optional<QString> answered = controller.message();
    ASSERT_TRUE(answered);

    // Nobody listens any more: the relay is unavailable and the message stays.
    const quint16 port = relay.server.serverPort();
    relay.server.close();
    auto gone = std::make_shared<WebRelayCue>();
    gone->setHostURL(QStringLiteral("127.0.0.1"));
    gone->setPortNumber(port);
    controller.setCue(gone);
    ASSERT_TRUE(waitForStatus(controller, ConnectionStatus::unavailable));
    EXPECT_EQ(controller.message(), answered);

    // No cue: no host, and the request fails.
    WebRelayController none;
    none.sendRelayRequest(false);
    EXPECT_TRUE(waitForStatus(none, ConnectionStatus::unavailable));
}

TEST(WebRelayController, MessageUsesTheTwelveHourClockWithoutAMarker)
{
    EXPECT_EQ(WebRelayController::messageForDate(QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9))),
              QStringLiteral("2024-03-03 02:05:09"));
    EXPECT_EQ(WebRelayController::messageForDate(QDateTime(QDate(2024, 3, 3), QTime(0, 0, 1))),
              QStringLiteral("2024-03-03 12:00:01"));
}

TEST(WebRelayCue, StoredFormHasTheHostAndPortOnly)
{
    WebRelayCue::registerXMLClass();
    WebRelayCue cue;
    const TSXMLElement element = cue.tsXMLElement();
    EXPECT_EQ(element.name(), QStringLiteral("Tivora_Scoreboard.WebRelayCue"));
    EXPECT_EQ(element.attributes().size(), 2);
    EXPECT_EQ(element.attributeForName(QStringLiteral("hostURL")).stringValue(), QString::fromLatin1(WebRelayCue::defaultHost));
    EXPECT_EQ(element.attributeForName(QStringLiteral("portNumber")).stringValue(), QStringLiteral("80"));

    const struct {
        const char* port;
        qint64 expected;
    } cases[] = {{"8080", 8080}, {"", 80}, {"eighty", 80}, {nullptr, 80}};
    for (const auto& c : cases) {
        TSXMLElement stored(QStringLiteral("Tivora_Scoreboard.WebRelayCue"));
        stored.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("hostURL"), QStringLiteral("relay.local")));
        if (c.port)
            stored.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("portNumber"), QString::fromLatin1(c.port)));
        const auto factory = TSXMLClassRegistry::sharedRegistry().classNamed(stored.name());
        ASSERT_TRUE(factory);
        const auto read = TSXMLObjectCast<WebRelayCue>(factory(stored));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->hostURL(), QStringLiteral("relay.local"));
        EXPECT_EQ(read->portNumber(), c.expected) << (c.port ? c.port : "(none)");
    }
}
