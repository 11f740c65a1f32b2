/*
 * Drives the web relay's status panel and settings popover against a FakeWebRelay server in the
 * same process, and checks what the widgets and the cue hold afterwards. Each test builds its own
 * objects, so no state passes from one to the next. Requests and status changes arrive through the
 * event loop, which is why the tests wait with waitUntil before they check them.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

#include "FakeWebRelay.h"
#include "TSTestSupport.h"
#include "VenueImageView.h"
#include "VenuePopover.h"
#include "VenueText.h"
#include "WebRelayController.h"
#include "WebRelayCue.h"
#include "WebRelaySettingsViewController.h"
#include "WebRelayViewController.h"

namespace {

QString text(const char* key) { return VenueText::localized(QString::fromLatin1(key)); }

} // namespace

TEST(WebRelayPanels, StatusPanelShowsTheRelaysStatusAndLastAnswer)
{
    FakeWebRelay relay;
    WebRelayController controller;
    WebRelayViewController* panel = controller.connectionViewController();
    ASSERT_TRUE(panel);
    // A second call must hand back the same panel, since the pointer is used to the end of the
    // test.
    EXPECT_EQ(controller.connectionViewController(), panel);
    panel->show();

    // While the check runs: no status yet.
    relay.holdAnswers = true;
    // Setting the cue is enough to start a check: the request count goes from 0 to 1 with no
    // button clicked.
    controller.setCue(relay.cue());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return relay.requests.size() == 1; }, 10000));
    TSTestSupport::processEventsFor(50);
    EXPECT_EQ(panel->channelStatus()->imageName(), QStringLiteral("NSImageNameStatusNone"));
    EXPECT_EQ(panel->statusLabel()->text(), text("Status"));
    EXPECT_FALSE(panel->testButton()->isEnabled());
    EXPECT_EQ(panel->timeDate()->text(), QString());

    relay.answerHeld();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return panel->statusLabel()->text() == text("Available"); }, 10000));
    EXPECT_EQ(panel->channelStatus()->imageName(), QStringLiteral("NSImageNameStatusAvailable"));
    EXPECT_TRUE(panel->testButton()->isEnabled());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !panel->timeDate()->text().isEmpty(); }, 10000));
    ASSERT_TRUE(controller.message());
    EXPECT_EQ(panel->timeDate()->text(), text("LastSentMessage") + QStringLiteral(": ") + *controller.message());
    const QString answered = panel->timeDate()->text();

    // Test pulses the relay.
    relay.holdAnswers = false;
    panel->testButton()->click();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return relay.requests.size() == 2; }, 10000));
    // The space after the 2 ends the request target, so a value such as 20 would not match.
    EXPECT_TRUE(relay.requests[1].startsWith("GET /state.xml?relayState=2 "));

    // The relay goes away: unavailable, and the last answer stays.
    const quint16 port = relay.server.serverPort();
    // The port is read before this, because a closed QTcpServer reports port 0.
    relay.server.close();
    auto gone = std::make_shared<WebRelayCue>();
    gone->setHostURL(QStringLiteral("127.0.0.1"));
    gone->setPortNumber(port);
    TSTestSupport::processEventsFor(100);
    controller.setCue(gone);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return panel->statusLabel()->text() == text("Unavailable"); }, 10000));
    EXPECT_EQ(panel->channelStatus()->imageName(), QStringLiteral("NSImageNameStatusUnavailable"));
    EXPECT_FALSE(panel->testButton()->isEnabled());
    EXPECT_TRUE(panel->timeDate()->text().startsWith(text("LastSentMessage") + QStringLiteral(": ")));
    // Skips the label and the two characters of ": ", which leaves the bare message.
    EXPECT_EQ(controller.message(), answered.mid(text("LastSentMessage").size() + 2));
}

TEST(WebRelayPanels, SettingsPopoverEditsTheCueAndRunsACheck)
{
    FakeWebRelay relay;
    WebRelayController controller;
    auto cue = std::make_shared<WebRelayCue>();
    cue->setHostURL(QStringLiteral("localhost"));
    cue->setPortNumber(1);
    controller.setCue(cue);
    // Waits for the first check to fail, so that the popover starts from a known status.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return controller.connectionStatus() == ConnectionStatus::unavailable; }, 10000));
    WebRelayViewController* panel = controller.connectionViewController();
    panel->show();

    panel->settingsButton()->click();
    WebRelaySettingsViewController* pane = panel->settingsViewController();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(pane->popOver());
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->host()->text(), QStringLiteral("localhost"));
    EXPECT_EQ(pane->port()->text(), QStringLiteral("1"));

    pane->host()->setText(QStringLiteral("127.0.0.1"));
    // A number followed by other text must store just the number: "8080 (web)" would give 8080.
    pane->port()->setText(QString::number(relay.server.serverPort()) + QStringLiteral(" (web)"));
    // Counted before the click, so that the wait below asks for exactly one more request.
    const int before = int(relay.requests.size());
    pane->connectButton()->click();
    EXPECT_EQ(cue->hostURL(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(cue->portNumber(), relay.server.serverPort());
    // The click returns before the new check has an answer, so the earlier "unavailable" must
    // already be gone.
    EXPECT_EQ(controller.connectionStatus(), ConnectionStatus::none);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->popOver() && relay.requests.size() == before + 1; }, 10000));
    EXPECT_TRUE(relay.requests.last().startsWith("GET /state.xml HTTP/1.1\r\n"));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return controller.connectionStatus() == ConnectionStatus::available; }, 10000));

    // A port that is no number stores 0, and the check fails.
    panel->settingsButton()->click();
    pane->port()->setText(QStringLiteral("web"));
    pane->connectAction();
    EXPECT_EQ(cue->portNumber(), 0);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return controller.connectionStatus() == ConnectionStatus::unavailable; }, 10000));
}

TEST(WebRelayPanels, PanelsWithoutAControllerStayEmpty)
{
    // No controller is set, so the calls below must do without one and leave the panel's default
    // texts.
    WebRelayViewController panel;
    EXPECT_FALSE(panel.settingsViewController());
    panel.openSettings(panel.settingsButton());
    panel.openTest();
    panel.updateStatus();
    TSTestSupport::processEventsFor(50);
    EXPECT_EQ(panel.statusLabel()->text(), QStringLiteral("Unknown"));
    EXPECT_EQ(panel.channelStatus()->imageName(), QString());

    WebRelaySettingsViewController pane;
    pane.host()->setText(QStringLiteral("kept"));
    pane.viewWillAppear();
    pane.connectAction();
    // With no cue to read from, viewWillAppear must not overwrite what was typed.
    EXPECT_EQ(pane.host()->text(), QStringLiteral("kept"));
}
