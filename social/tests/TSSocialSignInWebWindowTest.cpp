// The sign-in window's web view against the local stand-in service: the
// authorisation page sends the view to the callback address, the window
// catches it, closes and the connection signs in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "TSFakeSocialService.h"
#include "TSKeychain.h"
#include "TSPrivateKeychain.h"
#include "TSSocialSignInWebWindow.h"
#include "TSTestSupport.h"
#include "TSTwitterConnection.h"
#include "TSUserDefaults.h"

#if defined(__SANITIZE_ADDRESS__)
// Qt WebEngine's Chromium frees some of its own objects with a sized delete
// of a base type (inside libQt6WebEngineCore, not in this program's code).
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif

namespace {

class SignInWebWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!startPrivateKeychain())
            GTEST_SKIP() << "no Secret Service for the test";
        ASSERT_TRUE(fake.listen());
        fake.callbackURL = fake.baseURL() + QStringLiteral("/signed-in");
        auto& d = TSUserDefaults::standardUserDefaults();
        d.setObject(fake.baseURL(), QStringLiteral("TSTwitterAPIHost"));
        d.setObject(fake.baseURL(), QStringLiteral("TSTwitterStreamHost"));
        d.setObject(fake.callbackURL, QStringLiteral("TSTwitterCallbackURL"));
        d.setObject(fake.consumerKey, QStringLiteral("TSTwitterConsumerKey"));
        d.setObject(fake.consumerSecret, QStringLiteral("TSTwitterConsumerSecret"));
        for (const QString& account : {TSTwitterConnection::prefsKeyForKey(), TSTwitterConnection::prefsKeyForSecret()})
            waitForKeychain([&](TSKeychain::Completion done) {
                TSKeychain::deletePassword(TSTwitterConnection::keychainService(), account, nullptr, done);
            });
        TSSocialSignInWebWindow::install();
    }
    void TearDown() override { TSSocialSignInWindow::setFactory({}); }
    TSFakeSocialService fake;
};

TEST_F(SignInWebWindowTest, WebViewCatchesTheCallbackAndSignsIn)
{
    TSTwitterConnection connection;
    TSTestSupport::processEventsFor(50);
    connection.loginLogout();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return connection.signInWindow() && connection.signInWindow()->isVisible(); }, 10000));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return connection.isLoggedIn(); }, 30000));
    EXPECT_FALSE(connection.signInWindow()->isVisible());
    EXPECT_EQ(connection.screenName(), QStringLiteral("fakeclub"));
    EXPECT_EQ(fake.requestsTo(QStringLiteral("/oauth/authorize")).size(), 1);
    // The callback page itself was never asked for.
    EXPECT_TRUE(fake.requestsTo(QStringLiteral("/signed-in")).isEmpty());
    connection.loginLogout();
    EXPECT_FALSE(connection.isLoggedIn());

    // Refused on the page: the window closes and nothing is signed in.
    fake.denyAuthorisation = true;
    connection.loginLogout();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return fake.requestsTo(QStringLiteral("/oauth/authorize")).size() == 2; }, 10000));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !connection.signInWindow()->isVisible(); }, 30000));
    TSTestSupport::processEventsFor(200);
    EXPECT_FALSE(connection.isLoggedIn());
    EXPECT_EQ(fake.requestsTo(QStringLiteral("/oauth/access_token")).size(), 1);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web engine's sandbox cannot run as root, as in tests and CI.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QTemporaryDir home;
    TSTestSupport::pointXdgFoldersAt(home.path());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
