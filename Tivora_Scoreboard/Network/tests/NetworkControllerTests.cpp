#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

#include "NetworkCommunicationAPIViewController.h"
#include "NetworkController.h"
#include "NetworkTestSupport.h"
#include "SportViewController.h"
#include "TSAPIIdentity.h"
#include "TSAPIToken.h"
#include "TSHTTPServer.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"

namespace {

class NetworkControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* key : {"networkIsEnabled", "apiShouldUseHTTPSConnection", "userSelectedPortNumber",
                                "configuredPortNumber", "apiRequiresAuthentication", "apiHTTPSIdentityFile",
                                "apiHTTPSIdentityPassphrase"})
            defaults().removeObjectForKey(QString::fromLatin1(key));
        QFile::remove(TSAPIIdentity::installationIdentityPath());
        controller = std::make_unique<NetworkController>(&store);
    }
    TSUserDefaults& defaults() { return TSUserDefaults::standardUserDefaults(); }
    QString configured() { return defaults().stringForKey(QStringLiteral("configuredPortNumber")); }

    TSAPITokenStore store;
    std::unique_ptr<NetworkController> controller;
    SportViewController screen;
};

TEST_F(NetworkControllerTest, ParsesPortStrings)
{
    EXPECT_EQ(NetworkController::parsePortString(""), std::nullopt);
    EXPECT_EQ(NetworkController::parsePortString("0080"), 80);
    EXPECT_EQ(NetworkController::parsePortString("-5"), -5);
    EXPECT_EQ(NetworkController::parsePortString("12a"), std::nullopt);
    EXPECT_EQ(NetworkController::parsePortString(" 12"), std::nullopt);
}

TEST_F(NetworkControllerTest, ListensOnlyOnceAScreenIsHandedOverAndRestartsOnEveryAssignment)
{
    defaults().setBool(true, QStringLiteral("networkIsEnabled"));
    EXPECT_TRUE(controller->isEnabled());
    // Switched on before any sport: starts at once on a system port.
    ASSERT_TRUE(controller->listeningPort().has_value());
    controller->setWorkspaceController(&screen);
    ASSERT_TRUE(controller->listeningPort().has_value());
    const int first = *controller->listeningPort();
    EXPECT_EQ(configured(), QString::number(first));
    EXPECT_EQ(httpGet(quint16(first), "/api/0/data/scores").status, 204);
    // Without a chosen port the first one the system gave is kept: every
    // restart, switching off and on and a new run of the program find the
    // API on the same port.
    controller->setWorkspaceController(&screen);
    ASSERT_TRUE(controller->listeningPort().has_value());
    EXPECT_EQ(*controller->listeningPort(), first);
    EXPECT_EQ(configured(), QString::number(first));
    EXPECT_EQ(httpGet(quint16(first), "/api/0/data/scores").status, 204);

    defaults().setBool(false, QStringLiteral("networkIsEnabled"));
    EXPECT_FALSE(controller->listeningPort().has_value());
    EXPECT_EQ(configured(), QString::number(first)) << "the port is kept for the next start";
    defaults().setBool(true, QStringLiteral("networkIsEnabled"));
    ASSERT_TRUE(controller->listeningPort().has_value());
    EXPECT_EQ(*controller->listeningPort(), first);
    controller.reset();
    controller = std::make_unique<NetworkController>(&store);
    controller->setWorkspaceController(&screen);
    ASSERT_TRUE(controller->listeningPort().has_value());
    EXPECT_EQ(*controller->listeningPort(), first) << "a new run";

    // Taken by another program meanwhile: a new port, kept from then on.
    controller.reset();
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::Any, quint16(first)));
    controller = std::make_unique<NetworkController>(&store);
    controller->setWorkspaceController(&screen);
    ASSERT_TRUE(controller->listeningPort().has_value());
    EXPECT_TRUE(controller->isEnabled());
    EXPECT_NE(*controller->listeningPort(), first);
    EXPECT_EQ(configured(), QString::number(*controller->listeningPort()));
}

// A profile that never enabled the API serves nothing to the network: the API
// server does not listen and the help pages answer this computer only.
TEST_F(NetworkControllerTest, NothingListensBeyondLoopbackWhileTheAPIIsOff)
{
    controller->setWorkspaceController(&screen);
    EXPECT_FALSE(controller->listeningPort().has_value());
    EXPECT_FALSE(controller->webServer()->isListening());
    const quint16 help = controller->documentationServer()->serverPort();
    ASSERT_NE(help, 0);
    EXPECT_EQ(httpGet(help, "/help/api/0/").status, 200);
    const std::optional<QString> other = otherLocalAddress();
    if (!other)
        GTEST_SKIP() << "this computer has no address besides loopback to ask from";
    EXPECT_EQ(rawExchange(help, "GET /help/api/0/ HTTP/1.1\r\nHost: x\r\n\r\n", 1000, false, *other).status, 0);
}

TEST_F(NetworkControllerTest, UserPortIsNormalisedAndRestartsTheServer)
{
    defaults().setBool(true, QStringLiteral("networkIsEnabled"));
    controller->setWorkspaceController(&screen);
    ASSERT_TRUE(controller->listeningPort().has_value());
    const quint16 port = TSTestSupport::claimPort();
    defaults().setObject(QStringLiteral("0") + QString::number(port), QStringLiteral("userSelectedPortNumber"));
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("userSelectedPortNumber")), QString::number(port));
    EXPECT_TRUE(controller->webServerIsRestarting());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return controller->listeningPort() == int(port); }));
    EXPECT_FALSE(controller->webServerIsRestarting());
    EXPECT_EQ(httpGet(port, "/api/0/data/scores").status, 204);

    // The same number again: no restart.
    defaults().setObject(QString::number(port), QStringLiteral("userSelectedPortNumber"));
    EXPECT_FALSE(controller->webServerIsRestarting());

    // Text that is no number while a port is chosen: removed, back to a
    // system port.
    defaults().setObject(QStringLiteral("abc"), QStringLiteral("userSelectedPortNumber"));
    EXPECT_FALSE(defaults().objectForKey(QStringLiteral("userSelectedPortNumber")).isValid());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return controller->listeningPort().has_value(); }));
    EXPECT_EQ(httpGet(quint16(*controller->listeningPort()), "/").status, 200);
}

TEST_F(NetworkControllerTest, BusyPortLeavesTheAPISwitchedOnAndSaysWhy)
{
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::Any, 0));
    defaults().setObject(QString::number(occupant.serverPort()), QStringLiteral("userSelectedPortNumber"));
    QString reason;
    QObject::connect(controller.get(), &NetworkController::startFailed, [&](const QString& text) { reason = text; });
    defaults().setBool(true, QStringLiteral("networkIsEnabled"));
    controller->setWorkspaceController(&screen);
    EXPECT_TRUE(controller->isEnabled()) << "the operator's switch stays on";
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("networkIsEnabled")));
    EXPECT_FALSE(controller->listeningPort().has_value());
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(controller->isRetryingStart());
    EXPECT_TRUE(controller->startProblem().contains(QString::number(occupant.serverPort())))
        << controller->startProblem().toStdString();
    // Switched off: nothing more is tried or told.
    defaults().setBool(false, QStringLiteral("networkIsEnabled"));
    EXPECT_FALSE(controller->isRetryingStart());
    EXPECT_TRUE(controller->startProblem().isEmpty());
}

// The operator's typed port held by another program at a start: the API pane
// says so from the first moment (made before the start or after it), the
// switch stays on, the port is tried again every few seconds (the failure
// logged once), and the API serves there once it is free, also after a new
// start of the program.
TEST_F(NetworkControllerTest, ATakenTypedAPIPortIsToldAndServedOnceFree)
{
    const quint16 typed = TSTestSupport::claimPort();
    ASSERT_NE(typed, 0);
    auto squatter = std::make_unique<QTcpServer>();
    ASSERT_TRUE(squatter->listen(QHostAddress::Any, typed));
    defaults().setObject(QString::number(typed), QStringLiteral("userSelectedPortNumber"));
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        logged << text;
    });
    auto makePane = [&] {
        auto pane = std::make_unique<NetworkCommunicationAPIViewController>(&store);
        pane->setAlertRunner([](const QString&, const QString&, const QStringList&) { return 0; });
        pane->setNetworkController(controller.get());
        pane->resize(pane->sizeHint());
        pane->show();
        return pane;
    };
    auto before = makePane();
    EXPECT_FALSE(before->startNoteLabel()->isVisible());
    int failures = 0;
    QObject::connect(controller.get(), &NetworkController::startFailed, [&](const QString&) { ++failures; });

    defaults().setBool(true, QStringLiteral("networkIsEnabled"));
    controller->setWorkspaceController(&screen);
    EXPECT_FALSE(controller->listeningPort().has_value());
    EXPECT_TRUE(controller->isEnabled());
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("networkIsEnabled")));
    EXPECT_TRUE(before->enableButton()->isChecked());
    const QString note = before->startNoteLabel()->text();
    EXPECT_TRUE(before->startNoteLabel()->isVisible());
    EXPECT_TRUE(note.contains(QString::number(typed))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("tries again every few seconds"))) << note.toStdString();
    auto after = makePane();
    EXPECT_TRUE(after->startNoteLabel()->isVisible()) << "a pane made after the failure says it too";
    EXPECT_EQ(after->startNoteLabel()->text(), note);
    EXPECT_TRUE(after->enableButton()->isChecked());

    // Tried again, and told once in the log.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return failures >= 3; }, 6 * NetworkController::kStartRetryMs));
    EXPECT_EQ(logged.filter(QStringLiteral("the API server did not start")).size(), 1) << logged.join(u'\n').toStdString();
    EXPECT_FALSE(controller->listeningPort().has_value());

    // The other program lets the port go: served there.
    squatter.reset();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return controller->listeningPort() == int(typed); }, 3 * NetworkController::kStartRetryMs));
    EXPECT_EQ(httpGet(typed, "/api/0/data/scores").status, 204);
    EXPECT_FALSE(before->startNoteLabel()->isVisible());
    EXPECT_FALSE(after->startNoteLabel()->isVisible());
    EXPECT_TRUE(controller->startProblem().isEmpty());
    EXPECT_FALSE(controller->isRetryingStart());
    EXPECT_EQ(configured(), QString::number(typed));
    EXPECT_TRUE(logged.filter(QRegularExpression(QStringLiteral("started after \\d+ tries"))).size() == 1)
        << logged.join(u'\n').toStdString();
    qInstallMessageHandler(previous);

    // The next start of the program finds the API switched on, on its port.
    before.reset();
    after.reset();
    controller.reset();
    controller = std::make_unique<NetworkController>(&store);
    EXPECT_TRUE(controller->isEnabled());
    controller->setWorkspaceController(&screen);
    ASSERT_EQ(controller->listeningPort(), int(typed));
    EXPECT_EQ(httpGet(typed, "/api/0/data/scores").status, 204);
}

TEST_F(NetworkControllerTest, HTTPSWithTheInstallationIdentity)
{
    // Switched on while off: the TLS server is made but not started.
    controller->setShouldUseHTTPS(true);
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("apiShouldUseHTTPSConnection")));
    EXPECT_TRUE(controller->webServer()->isSecure());
    EXPECT_FALSE(controller->listeningPort().has_value());
    const QFileInfo identity(TSAPIIdentity::installationIdentityPath());
    ASSERT_TRUE(identity.exists());
    EXPECT_EQ(identity.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_FALSE(defaults().stringForKey(QStringLiteral("apiHTTPSIdentityPassphrase")).isEmpty());

    defaults().setBool(true, QStringLiteral("networkIsEnabled"));
    controller->setWorkspaceController(&screen);
    ASSERT_TRUE(controller->listeningPort().has_value());
    const quint16 port = quint16(*controller->listeningPort());
    EXPECT_EQ(httpGet(port, "/api/0/data/scores", {}, "GET", true).status, 204);
    EXPECT_EQ(httpGet(port, "/api/0/data", {}, "GET", true).status, 404);
    EXPECT_EQ(httpGet(port, "/", {}, "GET", true).status, 200);
    // Plain HTTP to the TLS port gets no answer.
    EXPECT_EQ(httpGet(port, "/api/0/data/scores").status, 0);
}

TEST_F(NetworkControllerTest, WrongPassPhraseRefusesHTTPSWithoutFailing)
{
    controller->setShouldUseHTTPS(true); // makes the identity
    defaults().setObject(QStringLiteral("wrong"), QStringLiteral("apiHTTPSIdentityPassphrase"));
    controller->setShouldUseHTTPS(false);
    controller->setShouldUseHTTPS(true);
    EXPECT_FALSE(controller->webServer()->isSecure());
    defaults().setBool(true, QStringLiteral("networkIsEnabled"));
    EXPECT_FALSE(controller->listeningPort().has_value());
    EXPECT_TRUE(controller->isEnabled()) << "the operator's switch stays on";
    EXPECT_FALSE(controller->lastStartError().isEmpty());
    EXPECT_FALSE(controller->startProblem().isEmpty());
    EXPECT_FALSE(controller->isRetryingStart()) << "a missing identity does not come back by itself";
}

// The remembered port taken by another program at a start: the API listens
// on a new one and says so where the operator looks, in the API pane of
// Preferences, with both ports; a port typed in the Port field answers it.
TEST_F(NetworkControllerTest, ATakenRememberedAPIPortIsTold)
{
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::Any, 0));
    const quint16 taken = squatter.serverPort();
    defaults().setObject(QString::number(taken), QStringLiteral("configuredPortNumber"));
    NetworkCommunicationAPIViewController pane(&store);
    pane.setAlertRunner([](const QString&, const QString&, const QStringList&) { return 0; });
    pane.setNetworkController(controller.get());
    pane.resize(pane.sizeHint());
    pane.show();
    EXPECT_FALSE(pane.portNoteLabel()->isVisible());

    defaults().setBool(true, QStringLiteral("networkIsEnabled"));
    controller->setWorkspaceController(&screen);
    ASSERT_TRUE(controller->listeningPort().has_value());
    const int moved = *controller->listeningPort();
    EXPECT_NE(moved, int(taken));
    EXPECT_EQ(configured(), QString::number(moved));
    EXPECT_EQ(httpGet(quint16(moved), "/api/0/data/scores").status, 204);
    const QString note = pane.portNoteLabel()->text();
    EXPECT_TRUE(pane.portNoteLabel()->isVisible());
    EXPECT_TRUE(note.contains(QString::number(taken))) << note.toStdString();
    EXPECT_TRUE(note.contains(QString::number(moved))) << note.toStdString();
    EXPECT_EQ(controller->portNotice(), note);
    // The note wraps inside the pane.
    EXPECT_LE(pane.portNoteLabel()->geometry().right(), pane.rect().right());

    // A pane made later (Preferences opened after the start) says it too.
    NetworkCommunicationAPIViewController later(&store);
    later.setAlertRunner([](const QString&, const QString&, const QStringList&) { return 0; });
    later.setNetworkController(controller.get());
    later.show();
    EXPECT_TRUE(later.portNoteLabel()->isVisible());
    EXPECT_EQ(later.portNoteLabel()->text(), note);
    // Restarts on the new port keep the note: the clients still look at the old one.
    controller->setWorkspaceController(&screen);
    EXPECT_EQ(controller->listeningPort(), moved);
    EXPECT_TRUE(pane.portNoteLabel()->isVisible());

    // The operator types a port: the note goes.
    const quint16 chosen = TSTestSupport::claimPort();
    pane.activateWindow();
    pane.portNumberTextField()->setFocus();
    QTest::keyClicks(pane.portNumberTextField(), QString::number(chosen));
    QTest::keyClick(pane.portNumberTextField(), Qt::Key_Return);
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("userSelectedPortNumber")), QString::number(chosen));
    EXPECT_FALSE(pane.portNoteLabel()->isVisible());
    EXPECT_TRUE(controller->portNotice().isEmpty());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return controller->listeningPort() == int(chosen); }))
        << "the API on the typed port";
}

} // namespace
