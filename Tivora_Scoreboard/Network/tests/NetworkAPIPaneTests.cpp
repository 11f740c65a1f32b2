/*
 * Works the settings pane for the network API as a user would and checks its fields, the alerts it
 * raises and what ends up in the user defaults and the keychain. The fixture clears the defaults
 * and hands out panes whose alerts are answered by the test instead of a dialog. Tokens arrive
 * through the event loop, so the tests wait for the field to fill or change before they compare.
 * The last test stands outside the fixture because it needs a process without a reachable
 * keychain.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

#include "NetworkCommunicationAPIViewController.h"
#include "NetworkController.h"
#include "NetworkTestSupport.h"
#include "SportViewController.h"
#include "TSAPIIdentity.h"
#include "TSAPIToken.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"

namespace {

// The panes made here use the store, the alert list and the answer of the fixture, so they must
// not outlive it; the tests keep them as locals.
class NetworkAPIPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!startPrivateKeychain())
            GTEST_SKIP() << "no Secret Service can run here";
        for (const char* key : {"networkIsEnabled", "apiShouldUseHTTPSConnection", "userSelectedPortNumber",
                                "configuredPortNumber", "apiRequiresAuthentication", "apiHTTPSIdentityPassphrase"})
            defaults().removeObjectForKey(QString::fromLatin1(key));
        // Removes the identity file as well, so that turning on HTTPS does not start from one left
        // by an earlier run.
        QFile::remove(TSAPIIdentity::installationIdentityPath());
    }
    TSUserDefaults& defaults() { return TSUserDefaults::standardUserDefaults(); }

    std::unique_ptr<NetworkCommunicationAPIViewController> makePane()
    {
        auto pane = std::make_unique<NetworkCommunicationAPIViewController>(&store);
        // Takes the place of a modal dialog, which would block the test. It records the message
        // and returns the index of the button: for the new token question 0 is Continue and 1 is
        // Cancel. An alert with a single button gets 0 whatever the test has set.
        pane->setAlertRunner([this](const QString& message, const QString&, const QStringList& buttons) {
            alerts.append(message);
            return buttons.size() > 1 ? answer : 0;
        });
        return pane;
    }
    // The field stays empty until a token was loaded or made, so text in it is the sign that the
    // store is ready.
    bool waitForToken(NetworkCommunicationAPIViewController& pane)
    {
        return TSTestSupport::waitUntil([&] { return !pane.tokenField()->text().isEmpty(); }, 10000);
    }

    TSAPITokenStore store;
    QStringList alerts;
    // Set it before the action that asks, as the alert runner reads it at that moment.
    int answer = 0;
};

TEST_F(NetworkAPIPaneTest, FirstShowingMakesATokenWithoutAsking)
{
    // Starts with an empty keychain, so the token that appears must have been made by the pane.
    ASSERT_TRUE(setKeychainToken(std::nullopt));
    auto pane = makePane();
    ASSERT_TRUE(waitForToken(*pane));
    const QString token = pane->tokenField()->text();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Za-z]{23}$")).match(token).hasMatch()) << token.toStdString();
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(store.token(), token);
    // Hidden until shown.
    EXPECT_EQ(pane->tokenField()->echoMode(), QLineEdit::Password);
    // The action is found by its object name, which the pane has to keep for this test.
    auto* reveal = pane->tokenField()->findChild<QAction*>(QStringLiteral("revealToken"));
    ASSERT_NE(reveal, nullptr);
    reveal->setChecked(true);
    EXPECT_EQ(pane->tokenField()->echoMode(), QLineEdit::Normal);

    // Cancel keeps it; Continue replaces it.
    answer = 1;
    pane->generateNewTokenButtonAction();
    // A wrongly made token would come only after a while, so the loop runs for a moment before the
    // text is compared.
    TSTestSupport::processEventsFor(200);
    EXPECT_EQ(pane->tokenField()->text(), token);
    ASSERT_EQ(alerts.size(), 1);
    answer = 0;
    pane->generateNewTokenButtonAction();
    // Waits for a different text, not just for some text, because the old token is still in the
    // field.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return pane->tokenField()->text() != token; }, 10000));
    EXPECT_EQ(store.token(), pane->tokenField()->text());

    // A second pane shows the stored token.
    TSAPITokenStore fresh;
    // Has a store of its own, so the token can come only from the keychain and not from the memory
    // of the first store.
    NetworkCommunicationAPIViewController second(&fresh);
    ASSERT_TRUE(waitForToken(second));
    EXPECT_EQ(second.tokenField()->text(), pane->tokenField()->text());
}

TEST_F(NetworkAPIPaneTest, ControlsFollowTheEnableSwitch)
{
    // SetUp removed networkIsEnabled, so the pane starts switched off.
    auto pane = makePane();
    for (QWidget* control : pane->controlsFollowingEnable())
        EXPECT_FALSE(control->isEnabled());
    // These three stay usable while the network is off; without the switch itself there would be
    // no way to turn it on.
    EXPECT_TRUE(pane->enableButton()->isEnabled());
    EXPECT_TRUE(pane->apiDocumentationButton()->isEnabled());
    EXPECT_TRUE(pane->restAPITitle()->isEnabled());
    pane->enableButton()->click();
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("networkIsEnabled")));
    for (QWidget* control : pane->controlsFollowingEnable())
        EXPECT_TRUE(control->isEnabled());
    EXPECT_EQ(pane->restAPITitle()->text(), QStringLiteral("Communication API"));
    EXPECT_EQ(pane->generateTokenButton()->text(), QStringLiteral("Generate New Token"));
}

TEST_F(NetworkAPIPaneTest, PortValidation)
{
    auto pane = makePane();
    struct Case {
        QString text;
        bool alert;
        QString stored; // empty: removed
    };
    // The limits on both sides: 1024 and 65535 are kept, 1023 and 65536 raise the alert and are
    // removed. 0 and an empty field mean no chosen port and remove the value without an alert.
    const Case cases[] = {
        {"1023", true, ""}, {"1024", false, "1024"}, {"65535", false, "65535"},
        {"65536", true, ""}, {"0", false, ""},       {"", false, ""},
    };
    for (const Case& c : cases) {
        // A valid port is stored before each case, so an empty result shows that the value was
        // removed and not that it was never there.
        defaults().setObject(QStringLiteral("5000"), QStringLiteral("userSelectedPortNumber"));
        alerts.clear();
        pane->portNumberTextField()->setText(c.text);
        // Called directly because setText() does not count as the end of editing.
        pane->portFieldDidEndEditing();
        EXPECT_EQ(!alerts.isEmpty(), c.alert) << c.text.toStdString();
        if (c.alert) {
            EXPECT_EQ(alerts.first(), QStringLiteral("Invalid Port Number"));
        }
        EXPECT_EQ(defaults().stringForKey(QStringLiteral("userSelectedPortNumber")), c.stored) << c.text.toStdString();
    }
}

TEST_F(NetworkAPIPaneTest, PortFieldShowsTheRunningPortAsPlaceholder)
{
    TSAPITokenStore controllerStore;
    NetworkController controller(&controllerStore);
    SportViewController screen;
    auto pane = makePane();
    pane->setNetworkController(&controller);
    // Nothing listens yet, and the placeholder shows that as 0.
    EXPECT_EQ(pane->portNumberTextField()->placeholderText(), QStringLiteral("0"));
    defaults().setBool(true, QStringLiteral("networkIsEnabled"));
    controller.setWorkspaceController(&screen);
    ASSERT_TRUE(controller.listeningPort().has_value());
    // The text is for a port chosen by the user, the placeholder for the one in use. No port was
    // chosen, so the text stays empty.
    EXPECT_TRUE(pane->portNumberTextField()->text().isEmpty());
    EXPECT_EQ(pane->portNumberTextField()->placeholderText(), QString::number(*controller.listeningPort()));

    pane->useHTTPSCheckBox()->click();
    EXPECT_TRUE(controller.shouldUseHTTPS());
    // Clicked back, so the rest of the test runs without HTTPS.
    pane->useHTTPSCheckBox()->click();
    EXPECT_FALSE(controller.shouldUseHTTPS());
    // A token can be required once one is kept.
    ASSERT_TRUE(waitForToken(*pane));
    // Has to come after the token is there, since the pane refuses the requirement without a kept
    // one, as the last test shows.
    pane->useAuthenticationCheckBox()->click();
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("apiRequiresAuthentication")));

    // A failed start is shown.
    controller.setIsEnabled(false);
    // Holds a free port picked by the system for the rest of the test, so a start on the same
    // number has to fail.
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::Any, 0));
    defaults().setObject(QString::number(occupant.serverPort()), QStringLiteral("userSelectedPortNumber"));
    controller.setIsEnabled(true);
    // The switch shows what the user wants, not whether the server runs: it stays on after the
    // failed start, and the note tells of the failure.
    EXPECT_TRUE(controller.isEnabled());
    EXPECT_TRUE(pane->enableButton()->isChecked());
    EXPECT_FALSE(pane->startNoteLabel()->text().isEmpty());

    // 0 typed in the field: a free port, neither the taken one nor the one
    // kept from before, shown in the field.
    const QString kept = defaults().stringForKey(QStringLiteral("configuredPortNumber"));
    QLineEdit* field = pane->portNumberTextField();
    field->setFocus();
    // The field may hold the taken port; selecting it makes the typed 0 replace the number instead
    // of being added to it.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("0"));
    // Return ends the editing as a user would, so the whole path from the field to the restarted
    // server is tested.
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return controller.listeningPort().has_value(); }, 5000));
    EXPECT_TRUE(controller.isEnabled());
    EXPECT_TRUE(pane->enableButton()->isChecked());
    const quint16 chosen = quint16(*controller.listeningPort());
    // The taken port would fail again, and the kept one would mean that 0 merely fell back to the
    // former choice.
    EXPECT_NE(chosen, occupant.serverPort());
    EXPECT_NE(QString::number(chosen), kept) << "the port kept from before came back";
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(field->placeholderText(), QString::number(chosen));
    // The 0 itself is not stored; it only clears the chosen port.
    EXPECT_TRUE(defaults().stringForKey(QStringLiteral("userSelectedPortNumber")).isEmpty());

    // And again while it runs: another free port.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("0"));
    QTest::keyClick(field, Qt::Key_Return);
    // A port alone proves nothing here because the server was already running, so the wait is for
    // a number other than the former one.
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] { return controller.listeningPort().has_value() && quint16(*controller.listeningPort()) != chosen; }, 5000));
    EXPECT_EQ(field->placeholderText(), QString::number(*controller.listeningPort()));
}

} // namespace

// No Secret Service at all: the session bus leads nowhere.
TEST(NetworkAPIPaneWithoutKeychain, GeneratingSaysSoAndNoTokenBecomesRequired)
{
    // Set before the store is made, so that its first access to the keychain already finds the
    // dead address. It stays set for the rest of the process.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tivora-no-bus");
    TSAPITokenStore store;
    bool loaded = false;
    QObject::connect(&store, &TSAPITokenStore::loaded, &store, [&] { loaded = true; });
    store.reload();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return loaded; }, 10000));
    // An earlier test may have left a working keychain connection in this process, which the new
    // address does not undo. The case cannot be tested then.
    if (store.state() != TSAPITokenStore::State::Unknown)
        GTEST_SKIP() << "a keychain answers in this process";
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    defaults.setBool(true, QStringLiteral("networkIsEnabled"));
    defaults.removeObjectForKey(QStringLiteral("apiRequiresAuthentication"));

    NetworkCommunicationAPIViewController pane(&store);
    QStringList alerts;
    pane.setAlertRunner([&](const QString& message, const QString&, const QStringList&) {
        alerts.append(message);
        return 0; // Continue
    });
    pane.resize(pane.sizeHint());
    // The pane must be shown, because isVisible() on the label is false as long as its window is
    // hidden.
    pane.show();
    // Measured before the message appears, for the comparison below.
    const int width = pane.width();
    pane.generateTokenButton()->click();
    // Continue was asked for although no token is known, unlike the first showing with a working
    // keychain, which makes one silently.
    ASSERT_EQ(alerts.size(), 1);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return pane.statusLabel()->isVisible(); }, 15000));
    EXPECT_TRUE(pane.statusLabel()->text().contains(QStringLiteral("keychain"))) << pane.statusLabel()->text().toStdString();
    EXPECT_TRUE(pane.tokenField()->text().isEmpty());
    EXPECT_EQ(pane.tokenField()->placeholderText(), QStringLiteral("Not stored"));
    // The message wraps inside the pane instead of widening it.
    EXPECT_TRUE(pane.statusLabel()->wordWrap());
    // Sized again with the message in place, since its text is what could make the pane wider. A
    // pane of 420 before may grow to 500, one of 560 may not grow.
    pane.resize(pane.sizeHint());
    EXPECT_LE(pane.width(), std::max(width, 500));
    EXPECT_LE(pane.statusLabel()->geometry().right(), pane.rect().right());

    // Requiring a token that no keychain keeps is refused.
    pane.useAuthenticationCheckBox()->click();
    // The click is undone in the box and in the defaults, so the API does not end up asking for a
    // token that nobody can have.
    EXPECT_FALSE(pane.useAuthenticationCheckBox()->isChecked());
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("apiRequiresAuthentication")));
    // Leaves a picture in the temporary folder to look at; whether it could be saved does not
    // affect the result.
    pane.grab().save(QDir::temp().filePath(QStringLiteral("tivora-api-pane-no-keychain.png")));
    // The defaults outlive this test, so the switch is cleared for those that run after it.
    defaults.removeObjectForKey(QStringLiteral("networkIsEnabled"));
}
