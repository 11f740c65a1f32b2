// The Hawk-Eye feed against a real broker: speeds onto the radar display,
// the blanking timer, the link status, and the feed's two panels.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUuid>

#include "ConnectionStatus.h"
#include "VenueText.h"
#include "RabbitBroker.h"
#include "RabbitConnectionController.h"
#include "RabbitConnectionViewController.h"
#include "RabbitDelegate.h"
#include "RabbitPreferenceViewController.h"
#include "SportScreenCollaborators.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"

using TSTestSupport::waitUntil;

using TSDefaults::defaults;

namespace {

QByteArray message(double mph)
{
    return QStringLiteral(R"({"createdAtDateTime": "a", "updatedAtDateTime": "b", "uuid": "c", "message": "d",
        "revision": 1, "software": {"name": "e", "version": "f"}, "speed": {"mph": %1, "kph": 1, "mps": 1}})")
        .arg(mph)
        .toUtf8();
}

struct RadarRecorder : RadarDelegate {
    QStringList speeds;
    bool hold = false;
    void setRadarSpeed(const QString& speed) override { speeds.append(speed); }
    bool shouldHoldRadarSpeed() override { return hold; }
};

class HawkEyeFeed : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!RabbitBroker::serverInstalled())
            return;
        broker = new RabbitBroker;
        if (!broker->start(&brokerError)) {
            delete broker;
            broker = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete broker;
        broker = nullptr;
    }

    void SetUp() override
    {
        if (!RabbitBroker::serverInstalled())
            GTEST_SKIP() << "rabbitmq-server is not installed";
        ASSERT_TRUE(broker) << qPrintable(brokerError);
        queue = QStringLiteral("speeds-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        ASSERT_TRUE(broker->declareQueue(queue));
        defaults().setBool(true, QStringLiteral("HawkeyeEnabled"));
    }
    void TearDown() override { defaults().removeObjectForKey(QStringLiteral("HawkeyeEnabled")); }

    HEURLComponents components(const QString& queueName) const
    {
        HEURLComponents record;
        record.scheme = QStringLiteral("amqp");
        record.user = QStringLiteral("guest");
        record.password = QStringLiteral("guest");
        record.host = QStringLiteral("127.0.0.1");
        record.port = broker->port();
        record.virtualHost = QStringLiteral("/");
        record.venueQueueName = queueName;
        return record;
    }
    std::unique_ptr<RabbitConnectionController> makeController()
    {
        auto controller = std::make_unique<RabbitConnectionController>(components(queue));
        controller->setRadarDelegate(&radar);
        return controller;
    }
    bool waitForStatus(RabbitConnectionController& controller, ConnectionStatus status)
    {
        return waitUntil([&] { return controller.delegate()->connectionStatus() == status; }, 30000);
    }

    static inline RabbitBroker* broker = nullptr;
    static inline QString brokerError;
    QString queue;
    RadarRecorder radar;
};

TEST_F(HawkEyeFeed, aSpeedShowsOnTheRadarAndStartsTheBlanking)
{
    auto controller = makeController();
    EXPECT_TRUE(controller->isConnected());
    EXPECT_EQ(controller->delegate()->connectionStatus(), ConnectionStatus::available);
    ASSERT_TRUE(broker->publish(queue, message(92.4)));
    ASSERT_TRUE(waitUntil([&] { return !radar.speeds.isEmpty(); }, 30000));
    EXPECT_EQ(radar.speeds, QStringList{QStringLiteral("92")});
    EXPECT_EQ(controller->delegate()->speed(), std::optional<QString>(QStringLiteral("92")));
    ASSERT_TRUE(controller->delegate()->date());
    EXPECT_EQ(controller->delegate()->date()->size(), 19);
    ASSERT_TRUE(controller->delegate()->response());
    EXPECT_FLOAT_EQ(controller->delegate()->response()->speed.kph, 1.0f);
    EXPECT_TRUE(controller->isClearPending());
    EXPECT_EQ(controller->delegate()->connectionStatus(), ConnectionStatus::available);
}

TEST_F(HawkEyeFeed, aBadMessageMarksTheLinkAndLeavesTheDisplay)
{
    auto controller = makeController();
    ASSERT_TRUE(broker->publish(queue, "{\"speed\": {\"mph\": 90}}"));
    ASSERT_TRUE(waitForStatus(*controller, ConnectionStatus::unavailable));
    EXPECT_TRUE(radar.speeds.isEmpty());
    EXPECT_FALSE(controller->isClearPending());
    // The next good message shows, the status stays.
    ASSERT_TRUE(broker->publish(queue, message(88)));
    ASSERT_TRUE(waitUntil([&] { return !radar.speeds.isEmpty(); }, 30000));
    EXPECT_EQ(radar.speeds, QStringList{QStringLiteral("88")});
    EXPECT_EQ(controller->delegate()->connectionStatus(), ConnectionStatus::unavailable);
}

TEST_F(HawkEyeFeed, holdingTheSpeedStartsNoBlanking)
{
    radar.hold = true;
    auto controller = makeController();
    ASSERT_TRUE(broker->publish(queue, message(95)));
    ASSERT_TRUE(waitUntil([&] { return !radar.speeds.isEmpty(); }, 30000));
    EXPECT_FALSE(controller->isClearPending());
}

TEST_F(HawkEyeFeed, withoutARadarTheDelegateStillRecords)
{
    auto controller = std::make_unique<RabbitConnectionController>(components(queue));
    ASSERT_TRUE(broker->publish(queue, message(77.6)));
    ASSERT_TRUE(waitUntil([&] { return controller->delegate()->speed().has_value(); }, 30000));
    EXPECT_EQ(*controller->delegate()->speed(), QStringLiteral("78"));
    EXPECT_FALSE(controller->isClearPending());
}

TEST_F(HawkEyeFeed, theDisplayBlanksTenSecondsAfterTheLastSpeed)
{
    auto controller = makeController();
    ASSERT_TRUE(broker->publish(queue, message(90)));
    ASSERT_TRUE(waitUntil([&] { return radar.speeds.size() == 1; }, 30000));
    const qint64 first = TSTestSupport::nowMs();
    TSTestSupport::processEventsFor(4000);
    ASSERT_TRUE(broker->publish(queue, message(91)));
    ASSERT_TRUE(waitUntil([&] { return radar.speeds.size() == 2; }, 30000));
    const qint64 second = TSTestSupport::nowMs();
    ASSERT_TRUE(waitUntil([&] { return radar.speeds.size() == 3; }, 40000));
    EXPECT_EQ(radar.speeds.last(), QStringLiteral(" "));
    EXPECT_GE(TSTestSupport::nowMs() - second, 9500) << "counted from the second speed";
    EXPECT_GE(TSTestSupport::nowMs() - first, 13000);
}

TEST_F(HawkEyeFeed, switchedOffMeansNoConnection)
{
    defaults().setBool(false, QStringLiteral("HawkeyeEnabled"));
    auto controller = makeController();
    EXPECT_FALSE(controller->isConnected());
    EXPECT_EQ(controller->delegate()->connectionStatus(), ConnectionStatus::none);

    defaults().setBool(true, QStringLiteral("HawkeyeEnabled"));
    controller->connect();
    EXPECT_TRUE(controller->isConnected());
    // Off again: connect() leaves the running link alone; disconnect ends it.
    defaults().setBool(false, QStringLiteral("HawkeyeEnabled"));
    controller->connect();
    EXPECT_TRUE(controller->isConnected());
    controller->disconnect();
    EXPECT_FALSE(controller->isConnected());
    EXPECT_EQ(controller->delegate()->connectionStatus(), ConnectionStatus::none);
}

TEST_F(HawkEyeFeed, aMissingQueueIsAChannelError)
{
    auto controller = std::make_unique<RabbitConnectionController>(components(QStringLiteral("no-such-queue")));
    ASSERT_TRUE(waitForStatus(*controller, ConnectionStatus::unavailable));
}

TEST_F(HawkEyeFeed, anUnreachableBrokerFailsToConnect)
{
    HEURLComponents record = components(queue);
    record.port = broker->port() == 1 ? 2 : 1; // nothing listens there
    auto controller = std::make_unique<RabbitConnectionController>(record);
    ASSERT_TRUE(waitForStatus(*controller, ConnectionStatus::unavailable));
}

// A broker that is not up when the feed first connects (here: a relay to
// it that starts only after the first attempt failed) is tried again.
TEST_F(HawkEyeFeed, aFirstConnectionThatFailsIsTriedAgain)
{
    QTcpServer relay;
    const quint16 port = TSTestSupport::claimPort();
    ASSERT_NE(port, 0);
    HEURLComponents record = components(queue);
    record.port = port;
    auto controller = std::make_unique<RabbitConnectionController>(record);
    controller->setRadarDelegate(&radar);
    ASSERT_TRUE(waitForStatus(*controller, ConnectionStatus::unavailable));

    ASSERT_TRUE(relay.listen(QHostAddress::LocalHost, port));
    QObject::connect(&relay, &QTcpServer::newConnection, &relay, [&] {
        while (QTcpSocket* client = relay.nextPendingConnection()) {
            auto* upstream = new QTcpSocket(client);
            QObject::connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] { upstream->write(client->readAll()); });
            QObject::connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
            QObject::connect(upstream, &QTcpSocket::connected, client, [client, upstream] { upstream->write(client->readAll()); });
            QObject::connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            upstream->connectToHost(QHostAddress::LocalHost, broker->port());
        }
    });
    ASSERT_TRUE(waitForStatus(*controller, ConnectionStatus::available));
    ASSERT_TRUE(broker->publish(queue, message(77)));
    ASSERT_TRUE(waitUntil([&] { return radar.speeds.contains(QStringLiteral("77")); }, 30000));
    controller.reset();
}

TEST_F(HawkEyeFeed, aLostConnectionIsRecovered)
{
    auto controller = makeController();
    ASSERT_TRUE(broker->publish(queue, message(80)));
    ASSERT_TRUE(waitUntil([&] { return radar.speeds.size() == 1; }, 30000));
    QList<ConnectionStatus> seen;
    TSObservation watch = controller->delegate()->observe(
        QStringLiteral("connectionStatus"), [&](const TSKeyValueChange&) {
            seen.append(controller->delegate()->connectionStatus());
        });
    ASSERT_TRUE(broker->closeClientConnections());
    ASSERT_TRUE(waitUntil([&] { return seen.contains(ConnectionStatus::unavailable) && seen.last() == ConnectionStatus::available; }, 60000));
    ASSERT_TRUE(broker->publish(queue, message(81)));
    ASSERT_TRUE(waitUntil([&] { return radar.speeds.contains(QStringLiteral("81")); }, 30000));
    TSTestSupport::processEventsFor(200);
    radar.speeds.removeAll(QStringLiteral(" ")); // a blanking when the reconnect took over 10 s
    EXPECT_EQ(radar.speeds, (QStringList{QStringLiteral("80"), QStringLiteral("81")}))
        << "a taken speed is not replayed after the reconnect";
}

TEST_F(HawkEyeFeed, thePanelSwitchesTheFeedAndShowsItsStatus)
{
    defaults().setBool(false, QStringLiteral("HawkeyeEnabled"));
    auto controller = makeController();
    RabbitConnectionViewController* panel = controller->connectionViewController();
    EXPECT_EQ(controller->connectionViewController(), panel);
    panel->view();
    EXPECT_TRUE(panel->subView()->isHidden()) << "only the checkbox while switched off";
    EXPECT_FALSE(panel->hawkeyeEnabledButton()->isChecked());

    panel->hawkeyeEnabledButton()->click();
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("HawkeyeEnabled")));
    EXPECT_FALSE(panel->subView()->isHidden());
    EXPECT_TRUE(controller->isConnected());
    ASSERT_TRUE(waitUntil([&] { return panel->statusLabel()->text() == connectionStatusTitle(ConnectionStatus::available); }));

    for (double mph : {85.0, 85.0}) {
        panel->timeDate()->setText(QString());
        ASSERT_TRUE(broker->publish(queue, message(mph)));
        ASSERT_TRUE(waitUntil([&] { return panel->timeDate()->text().endsWith(*controller->delegate()->date()); }, 30000))
            << "every message updates the label, the same speed too";
    }

    panel->hawkeyeEnabledButton()->click();
    EXPECT_FALSE(defaults().boolForKey(QStringLiteral("HawkeyeEnabled")));
    EXPECT_TRUE(panel->subView()->isHidden());
    EXPECT_FALSE(controller->isConnected());
    ASSERT_TRUE(waitUntil([&] { return panel->statusLabel()->text() == connectionStatusTitle(ConnectionStatus::none); }));
}

TEST_F(HawkEyeFeed, theSettingsPaneConnectsOnlyWithValidFields)
{
    defaults().setBool(false, QStringLiteral("HawkeyeEnabled"));
    auto controller = std::make_unique<RabbitConnectionController>(std::nullopt);
    RabbitPreferenceViewController* pane = controller->settingsViewController();
    EXPECT_EQ(controller->settingsViewController(), pane);
    pane->view();
    EXPECT_EQ(pane->connectButton()->text(), VenueText::localized(QStringLiteral("Connect")));

    auto fill = [&](int schemeIndex, const QString& port) {
        pane->scheme()->setCurrentIndex(schemeIndex);
        emit pane->scheme()->activated(schemeIndex); // as the operator's choice
        pane->userTextField()->setText(QStringLiteral("guest"));
        pane->passwordTextField()->setText(QStringLiteral("guest"));
        pane->host()->setText(QStringLiteral("127.0.0.1"));
        pane->port()->setText(port);
        pane->virtualHost()->setText(QStringLiteral("/"));
        pane->venueQueueName()->setText(queue);
    };
    struct Row {
        const char* name;
        int scheme;
        QString port;
    } refused[] = {
        {"the title item", 0, QString::number(broker->port())},
        {"port 0", 1, QStringLiteral("0")},
        {"negative port", 1, QStringLiteral("-5")},
        {"not a number", 1, QStringLiteral("x5672")},
    };
    for (const Row& row : refused) {
        fill(row.scheme, row.port);
        pane->connectButton()->click();
        EXPECT_EQ(controller->urlComponents(), std::nullopt) << row.name;
        EXPECT_EQ(pane->messageLabel()->text(),
                  row.scheme == 0 ? QStringLiteral("Enter the Protocol to connect.") : QStringLiteral("Enter the Port to connect."))
            << row.name;
        EXPECT_EQ(pane->connectButton()->text(), VenueText::localized(QStringLiteral("Connect"))) << row.name;
    }

    // Valid, but the feed is switched off: stored and retitled, not connected.
    fill(1, QString::number(broker->port()));
    pane->connectButton()->click();
    EXPECT_EQ(controller->urlComponents(), std::optional<HEURLComponents>(components(queue)));
    EXPECT_EQ(pane->connectButton()->text(), VenueText::localized(QStringLiteral("Disconnect")));
    EXPECT_FALSE(controller->isConnected());
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("URIHost")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("URIScheme")), QStringLiteral("amqp"));

    // Switched on, the next Connect connects; then it disconnects.
    defaults().setBool(true, QStringLiteral("HawkeyeEnabled"));
    pane->connectButton()->click();
    EXPECT_TRUE(controller->isConnected());
    pane->connectButton()->click();
    EXPECT_FALSE(controller->isConnected());
    EXPECT_EQ(pane->connectButton()->text(), VenueText::localized(QStringLiteral("Connect")));

    // Reset forgets the settings and the password, and disconnects.
    pane->connectButton()->click();
    ASSERT_TRUE(controller->isConnected());
    pane->resetButton()->click();
    EXPECT_FALSE(controller->isConnected());
    EXPECT_TRUE(pane->passwordTextField()->text().isEmpty());
    EXPECT_TRUE(pane->host()->text().isEmpty());
    EXPECT_EQ(pane->scheme()->currentIndex(), -1);
    for (const char* key : {"URIScheme", "URIUser", "URIHost", "URIPort", "URIVirtualHost", "URIVenueQueueName"})
        EXPECT_FALSE(defaults().objectForKey(QLatin1String(key)).isValid()) << key;
    EXPECT_EQ(pane->connectButton()->text(), VenueText::localized(QStringLiteral("Connect")));
    EXPECT_EQ(controller->urlComponents(), std::optional<HEURLComponents>(components(queue)))
        << "the feed keeps its settings until the next valid Connect";
}

// The operator leaves Virtual Host empty: Connect says what is missing under
// the buttons and connects nothing; typed in, the next Connect connects.
TEST_F(HawkEyeFeed, connectWithoutAVirtualHostSaysSo)
{
    defaults().setBool(true, QStringLiteral("HawkeyeEnabled"));
    auto controller = std::make_unique<RabbitConnectionController>(std::nullopt);
    RabbitPreferenceViewController* pane = controller->settingsViewController();
    QWidget* view = pane->view();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    pane->scheme()->setCurrentIndex(1);
    emit pane->scheme()->activated(1);
    const std::pair<QLineEdit*, QString> typed[] = {{pane->userTextField(), QStringLiteral("guest")},
                                                    {pane->passwordTextField(), QStringLiteral("guest")},
                                                    {pane->host(), QStringLiteral("127.0.0.1")},
                                                    {pane->port(), QString::number(broker->port())},
                                                    {pane->venueQueueName(), queue}};
    for (const auto& [field, text] : typed) {
        field->clear();
        QTest::keyClicks(field, text);
    }
    pane->virtualHost()->clear();
    QTest::mouseClick(pane->connectButton(), Qt::LeftButton);
    EXPECT_FALSE(controller->isConnected());
    EXPECT_EQ(controller->urlComponents(), std::nullopt);
    EXPECT_EQ(pane->connectButton()->text(), VenueText::localized(QStringLiteral("Connect")));
    EXPECT_EQ(pane->messageLabel()->text(), QStringLiteral("Enter the Virtual Host to connect."));
    EXPECT_TRUE(pane->messageLabel()->isVisible());
    EXPECT_TRUE(view->rect().contains(pane->messageLabel()->geometry())) << "the whole line is inside the pane";

    QTest::keyClicks(pane->virtualHost(), QStringLiteral("/"));
    QTest::mouseClick(pane->connectButton(), Qt::LeftButton);
    EXPECT_TRUE(pane->messageLabel()->text().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return controller->isConnected(); }));
    EXPECT_EQ(pane->connectButton()->text(), VenueText::localized(QStringLiteral("Disconnect")));
    QTest::mouseClick(pane->connectButton(), Qt::LeftButton);
    EXPECT_FALSE(controller->isConnected());
    pane->resetButton()->click();
}

} // namespace
