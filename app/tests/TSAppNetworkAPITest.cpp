// The HTTP API through the running application: the delegate starts it the
// way the program does, hands it the open sport, and the preferences window
// edits it; requests go over HTTP and HTTPS on 127.0.0.1.
#include <gtest/gtest.h>

#include <QTabWidget>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QRegularExpression>
#include <QTcpServer>

#include "NetworkCommunicationAPIViewController.h"
#include "NetworkController.h"
#include "NetworkTestSupport.h"
#include "SportViewController.h"
#include "TSAPIIdentity.h"
#include "TSAPIToken.h"
#include "TSAppTestSupport.h"
#include "TSBasketballScoreCard.h"
#include "TSTestSupport.h"
#include "TivDocumentController.h"
#include "TivPreferenceController.h"

using TSDefaults::defaults;

namespace {

class TSAppNetworkAPITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!startPrivateKeychain())
            GTEST_SKIP() << "no Secret Service can run here";
        resetAppState();
        for (const auto& doc : std::vector(TivDocumentController::sharedDocumentController().documents()))
            TivDocumentController::sharedDocumentController().removeDocument(doc);
        QFile::remove(TSAPIIdentity::installationIdentityPath());
        // No token stored yet, and the shared store knows it.
        ASSERT_TRUE(setKeychainToken(std::nullopt));
        TSAPITokenStore& store = TSAPITokenStore::sharedStore();
        bool loaded = false;
        QObject::connect(&store, &TSAPITokenStore::loaded, &store, [&] { loaded = true; }, Qt::SingleShotConnection);
        store.reload();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return loaded; }, 10000));

        // A bundle that opens basketball at start, with the API switched on.
        defaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        defaults().setBool(true, QStringLiteral("networkIsEnabled"));
        const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Home.tivsb");
        ASSERT_TRUE(TSPaths::makeFolder(bundle));
        TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
        ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
    }

    static quint16 port(const TSAppDelegate& delegate)
    {
        const auto listening = delegate.networkController()->listeningPort();
        return listening ? quint16(*listening) : 0;
    }
};

TEST_F(TSAppNetworkAPITest, ScoresOverHTTPAndHTTPSWithTheTokenOnAndOff)
{
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.networkController() == nullptr);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    NetworkController* network = delegate.networkController();
    ASSERT_TRUE(network);
    EXPECT_TRUE(network->isEnabled());
    // Only the documentation server answers until a sport screen is handed
    // over; opening basketball at start hands it over.
    EXPECT_NE(network->documentationServer()->serverPort(), 0);
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    EXPECT_EQ(network->workspaceController(), screen);
    ASSERT_NE(port(delegate), 0);
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("configuredPortNumber")), QString::number(port(delegate)));

    // The open screen's card, as sorted and pretty JSON.
    if (!screen->scoreCard()) {
        auto card = std::make_shared<TSBasketballScoreCard>();
        card->setPeriod(QStringLiteral("2"));
        screen->setScoreCard(card);
    }
    RawResponse scores = httpGet(port(delegate), "/api/0/data/scores");
    EXPECT_EQ(scores.status, 200);
    EXPECT_EQ(scores.body, screen->scoreCard()->jsonData());
    EXPECT_TRUE(scores.body.contains("\n    \""));
    EXPECT_EQ(httpGet(port(delegate), "/api/0/data").status, 404);
    const RawResponse index = httpGet(port(delegate), "/");
    EXPECT_EQ(index.status, 200);
    EXPECT_TRUE(index.body.contains("<html"));

    // The Preferences command shows the window (on the general tab); the
    // network tab holds the API page, which makes the first token without
    // asking.
    QAction* prefs = delegate.action(QStringLiteral("openPrefs"));
    ASSERT_TRUE(prefs);
    prefs->trigger();
    TivPreferenceController* preferences = delegate.preferenceController();
    ASSERT_TRUE(preferences->preferencesPanel()->isVisible());
    EXPECT_EQ(preferences->selectedTabIdentifier(), TivPreferenceController::generalTabIdentifier());
    preferences->tabView()->setCurrentWidget(preferences->pageForIdentifier(TivPreferenceController::networkTabIdentifier()));
    EXPECT_EQ(preferences->selectedTabIdentifier(), TivPreferenceController::networkTabIdentifier());
    NetworkCommunicationAPIViewController* pane = preferences->networkCommunicationAPIViewController();
    ASSERT_TRUE(pane->isVisibleTo(preferences->preferencesPanel()));
    EXPECT_EQ(pane->networkController(), network);
    TSAPITokenStore& store = TSAPITokenStore::sharedStore();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return store.token().has_value(); }, 10000));
    const QString token = *store.token();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Za-z]{23}$")).match(token).hasMatch()) << token.toStdString();
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    // The hidden token is copied with the page's Copy button for a client,
    // and written to no log on the way.
    ASSERT_TRUE(pane->copyTokenButton()->isVisibleTo(preferences->preferencesPanel()));
    ASSERT_TRUE(pane->copyTokenButton()->isEnabled());
    QApplication::clipboard()->clear();
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { logged << m; });
    QTest::mouseClick(pane->copyTokenButton(), Qt::LeftButton);
    qInstallMessageHandler(previous);
    EXPECT_EQ(QApplication::clipboard()->text(), token);
    for (const QString& line : logged)
        EXPECT_FALSE(line.contains(token)) << line.toStdString();
    const QByteArray bearer = "Authorization: Bearer " + QApplication::clipboard()->text().toUtf8();

    // Token on, from the page's check box.
    pane->useAuthenticationCheckBox()->click();
    ASSERT_TRUE(defaults().boolForKey(QStringLiteral("apiRequiresAuthentication")));
    EXPECT_EQ(httpGet(port(delegate), "/api/0/data/scores", {bearer}).status, 200);
    EXPECT_EQ(httpGet(port(delegate), "/api/0/data/scores", {"Authorization: bearer " + token.toUtf8()}).status, 401);
    EXPECT_EQ(httpGet(port(delegate), "/api/0/data/scores").status, 401);
    EXPECT_EQ(httpGet(port(delegate), "/api/0/" + token.toUtf8() + "/data/scores").status, 200);
    EXPECT_EQ(httpGet(port(delegate), "/api/0/data/scores", {bearer}, "POST").status, 405);

    // A port typed with a leading zero restarts the server on it.
    const quint16 chosen = TSTestSupport::claimPort();
    ASSERT_NE(chosen, 0);
    pane->portNumberTextField()->setText(QStringLiteral("0") + QString::number(chosen));
    pane->portFieldDidEndEditing();
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("userSelectedPortNumber")), QString::number(chosen));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return port(delegate) == chosen; }, 5000))
        << network->lastStartError().toStdString();
    EXPECT_EQ(httpGet(chosen, "/api/0/data/scores", {bearer}).status, 200);

    // HTTPS, from the page's check box: the same routes with the
    // installation's own identity.
    pane->useHTTPSCheckBox()->click();
    ASSERT_TRUE(network->shouldUseHTTPS());
    ASSERT_EQ(port(delegate), chosen) << network->lastStartError().toStdString();
    scores = httpGet(chosen, "/api/0/data/scores", {bearer}, "GET", true);
    EXPECT_EQ(scores.status, 200);
    EXPECT_EQ(scores.body, screen->scoreCard()->jsonData());
    EXPECT_EQ(httpGet(chosen, "/api/0/data/scores", {}, "GET", true).status, 401);
    EXPECT_EQ(httpGet(chosen, "/api/0/data/scores").status, 0); // no plain answer on the TLS port

    // Token off again, over HTTPS.
    pane->useAuthenticationCheckBox()->click();
    EXPECT_EQ(httpGet(chosen, "/api/0/data/scores", {}, "GET", true).status, 200);

    // The sport closes: the server follows with no screen, and answers 204.
    delegate.showSportsSelector();
    EXPECT_FALSE(delegate.sportViewController());
    EXPECT_EQ(network->workspaceController(), nullptr);
    ASSERT_EQ(port(delegate), chosen);
    scores = httpGet(chosen, "/api/0/data/scores", {}, "GET", true);
    EXPECT_EQ(scores.status, 204);
    EXPECT_TRUE(scores.body.isEmpty());
    pane->useHTTPSCheckBox()->click();
    ASSERT_EQ(port(delegate), chosen);
    EXPECT_EQ(httpGet(chosen, "/api/0/data/scores").status, 204);
    delegate.applicationWillTerminate();
}

TEST_F(TSAppNetworkAPITest, SwitchedOffTheAPIStaysQuietAndABusyPortIsToldUntilAnotherIsTyped)
{
    defaults().setBool(false, QStringLiteral("networkIsEnabled"));
    QTcpServer busy;
    ASSERT_TRUE(busy.listen(QHostAddress::Any, 0));
    defaults().setObject(QString::number(busy.serverPort()), QStringLiteral("userSelectedPortNumber"));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(delegate.sportViewController());
    EXPECT_FALSE(delegate.networkController()->listeningPort().has_value());

    // Switched on from the preferences: the port is taken, so the API stays
    // switched on without listening, and the page says why.
    delegate.openPrefs();
    NetworkCommunicationAPIViewController* pane = delegate.preferenceController()->networkCommunicationAPIViewController();
    pane->enableButton()->click();
    EXPECT_TRUE(delegate.networkController()->isEnabled());
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("networkIsEnabled")));
    EXPECT_TRUE(pane->enableButton()->isChecked());
    EXPECT_FALSE(delegate.networkController()->listeningPort().has_value());
    EXPECT_FALSE(pane->startNoteLabel()->isHidden());
    EXPECT_TRUE(pane->startNoteLabel()->text().contains(QStringLiteral("type another port"))) << pane->startNoteLabel()->text().toStdString();

    // The advice can be followed: the port field takes another port, which
    // starts the API on it.
    QLineEdit* field = pane->portNumberTextField();
    ASSERT_TRUE(field->isEnabled());
    const quint16 other = TSTestSupport::claimPort();
    ASSERT_NE(other, 0);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QString::number(other));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return port(delegate) == other; }, 5000))
        << delegate.networkController()->lastStartError().toStdString();
    EXPECT_TRUE(delegate.networkController()->isEnabled());
    EXPECT_TRUE(pane->enableButton()->isChecked());
    EXPECT_TRUE(pane->startNoteLabel()->isHidden());
    EXPECT_EQ(httpGet(other, "/api/0/data/scores").status, delegate.sportViewController()->scoreCard() ? 200 : 204);
    delegate.applicationWillTerminate();
}

TEST_F(TSAppNetworkAPITest, SwitchedOnAtLaunchTheServerWaitsForTheFirstSport)
{
    QFile::remove(TSGeneralDataController::sharedController().generalSettings()->userDataPath() + QStringLiteral("/_lastSportsMode"));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_FALSE(delegate.sportViewController());
    NetworkController* network = delegate.networkController();
    EXPECT_TRUE(network->isEnabled());
    EXPECT_FALSE(network->listeningPort().has_value());
    // Meanwhile the documentation server answers.
    EXPECT_EQ(httpGet(network->documentationServer()->serverPort(), "/help/api/0/").status, 200);

    auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
    ASSERT_TRUE(basketball);
    basketball->click();
    ASSERT_TRUE(delegate.sportViewController());
    EXPECT_EQ(network->workspaceController(), delegate.sportViewController());
    ASSERT_NE(port(delegate), 0);
    const RawResponse scores = httpGet(port(delegate), "/api/0/data/scores");
    EXPECT_EQ(scores.status, delegate.sportViewController()->scoreCard() ? 200 : 204);
    delegate.applicationWillTerminate();
}

} // namespace
