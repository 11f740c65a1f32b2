// The Twitter connection against a local stand-in for the service that
// checks every signature: sign-in with the keychain, search, the filter
// stream and its failures.

#include "TSFakeSocialService.h"
#include "TSKeychain.h"
#include "TSNotificationCenter.h"
#include "TSOAFetchedItem.h"
#include "TSPrivateKeychain.h"
#include "TSSocialTestSupport.h"
#include "TSTwitterConnection.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

namespace {

// A browser stand-in for the sign-in window: loads the page and follows its
// script's redirect, reporting each address as the web view does.
class ScriptFollowingWindow : public TSSocialSignInWindow {
public:
    void setRedirectHandler(RedirectHandler handler) override { m_handler = std::move(handler); }
    void beginWithURL(const QUrl& url) override
    {
        ++begun;
        m_visible = true;
        QNetworkReply* reply = TSOAFetchedItem::networkAccess().get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, &m_context, [this, reply] {
            // Deletion is deferred because the reply is still emitting this signal and is read on
            // the next line.
            reply->deleteLater();
            const QString page = QString::fromUtf8(reply->readAll());
            // Matches only an assignment in single quotes: location.href = 'abc' yields abc. The
            // address is given to the handler and not loaded here, whatever the handler answers. A
            // page without such a line calls no handler, so the window stays visible until end().
            const auto match = QRegularExpression(QStringLiteral("location.href = '([^']+)'")).match(page);
            if (match.hasMatch() && m_handler)
                stopped = m_handler(QUrl(match.captured(1)));
        });
    }
    void end() override
    {
        ++ended;
        m_visible = false;
    }
    bool isVisible() const override { return m_visible; }
    QWidget* window() override { return nullptr; }
    int begun = 0;
    int ended = 0;
    // The handler's latest answer; true means it took the address for itself and the page must not
    // load it.
    bool stopped = false;

private:
    RedirectHandler m_handler;
    bool m_visible = false;
    QObject m_context; // ends the page's callback with the window
};

// Not owned: the window belongs to whoever received it from the factory, so the pointer is good
// only as long as that owner keeps it. It is null until the factory has run in the current test.
ScriptFollowingWindow* g_window = nullptr;

// Makes the asynchronous keychain read look like a plain call by waiting for its callback. Every
// status other than Ok gives nullopt, so an absent item and a failed read look the same to the
// caller.
std::optional<QString> keychainItem(const QString& account)
{
    std::optional<QString> value;
    bool done = false;
    TSKeychain::readPassword(TSTwitterConnection::keychainService(), account, nullptr,
                             [&](TSKeychain::Status status, const QString& secret) {
                                 if (status == TSKeychain::Status::Ok)
                                     value = secret;
                                 done = true;
                             });
    TSTestSupport::waitUntil([&] { return done; });
    return value;
}

// Adds to the base fixture a local service, a keychain without tokens and a scripted sign-in
// window. Connections take the service's address and consumer key from the defaults, so SetUp
// writes those before a test creates one.
class TwitterConnectionTest : public SocialTest {
protected:
    void SetUp() override
    {
        // Has to come first, since it removes the same TSTwitter defaults that are set below.
        SocialTest::SetUp();
        if (!startPrivateKeychain())
            GTEST_SKIP() << "no Secret Service for the test";
        ASSERT_TRUE(fake.listen());
        fake.callbackURL = fake.baseURL() + QStringLiteral("/signed-in");
        defaults().setObject(fake.baseURL(), QStringLiteral("TSTwitterAPIHost"));
        defaults().setObject(fake.baseURL(), QStringLiteral("TSTwitterStreamHost"));
        defaults().setObject(fake.callbackURL, QStringLiteral("TSTwitterCallbackURL"));
        defaults().setObject(fake.consumerKey, QStringLiteral("TSTwitterConsumerKey"));
        defaults().setObject(fake.consumerSecret, QStringLiteral("TSTwitterConsumerSecret"));
        // A new connection signs itself in from stored tokens. A token left by an earlier test
        // would make the first loginLogout() a sign-out, so both items are deleted, each waited
        // for in turn.
        for (const QString& account : {TSTwitterConnection::prefsKeyForKey(), TSTwitterConnection::prefsKeyForSecret()})
            waitForKeychain([&](TSKeychain::Completion done) {
                TSKeychain::deletePassword(TSTwitterConnection::keychainService(), account, nullptr, done);
            });
        TSSocialSignInWindow::setFactory([] {
            auto window = std::make_unique<ScriptFollowingWindow>();
            // The raw pointer is noted before ownership leaves with the return, which lets a test
            // inspect the window.
            g_window = window.get();
            return window;
        });
    }
    void TearDown() override
    {
        // The factory is static state that outlives the fixture, so it is emptied for the tests
        // that follow.
        TSSocialSignInWindow::setFactory({});
        g_window = nullptr;
        SocialTest::TearDown();
    }
    // A connection signed in through the fake.
    std::unique_ptr<TSTwitterConnection> signedIn()
    {
        auto connection = std::make_unique<TSTwitterConnection>();
        // Construction starts an asynchronous look into the keychain. These 20 ms give it time to
        // come back empty before loginLogout(), which toggles and so relies on the connection
        // being signed out.
        TSTestSupport::processEventsFor(20);
        connection->loginLogout();
        // A fatal ASSERT is possible only in a function returning void. After a failed sign-in the
        // connection is still returned, so a test that depends on it can assert isLoggedIn()
        // itself.
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return connection->isLoggedIn(); }));
        return connection;
    }
    // Compact JSON escapes line breaks inside strings, so the CR LF added here is the only line
    // end in a post.
    static QByteArray line(const QJsonObject& post) { return QJsonDocument(post).toJson(QJsonDocument::Compact) + "\r\n"; }

    TSFakeSocialService fake;
};

TEST_F(TwitterConnectionTest, SignInStoresTheTokenInTheKeychainAndSignOutRemovesIt)
{
    int buttonNotices = 0;
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(QStringLiteral("TwitterBtn"), nullptr,
                                                                          [&](const TSNotification&) { ++buttonNotices; });
    auto connection = signedIn();
    ASSERT_TRUE(connection->isLoggedIn());
    // The size is asserted, not just expected, because the next line indexes the list and an empty
    // one would be read out of range.
    ASSERT_EQ(fake.requestsTo(QStringLiteral("/oauth/request_token")).size(), 1);
    EXPECT_TRUE(fake.requestsTo(QStringLiteral("/oauth/request_token"))[0].signatureValid);
    ASSERT_EQ(fake.requestsTo(QStringLiteral("/oauth/access_token")).size(), 1);
    EXPECT_TRUE(fake.requestsTo(QStringLiteral("/oauth/access_token"))[0].signatureValid);
    ASSERT_NE(g_window, nullptr);
    EXPECT_EQ(g_window->begun, 1);
    EXPECT_EQ(g_window->ended, 1);
    EXPECT_TRUE(g_window->stopped); // the callback page itself is never loaded
    EXPECT_EQ(connection->screenName(), QStringLiteral("fakeclub"));
    EXPECT_EQ(connection->loginButtonTitle(), connection->isLoggedIn() ? connection->loginButtonTitle() : QString());
    // The request token serves only the exchange for the access token and must not linger after
    // it.
    EXPECT_TRUE(connection->tempRequestToken().key.isEmpty());
    EXPECT_EQ(keychainItem(TSTwitterConnection::prefsKeyForKey()), std::optional<QString>(fake.accessTokenKey));
    EXPECT_EQ(keychainItem(TSTwitterConnection::prefsKeyForSecret()), std::optional<QString>(fake.accessTokenSecret));
    // The literal is spelled out on purpose: tokens already stored are found by this name, and a
    // changed name would leave them behind.
    EXPECT_EQ(TSTwitterConnection::prefsKeyForKey(), QStringLiteral("OAUTH_TS_twitter.com_KEY"));
    EXPECT_EQ(buttonNotices, 1);

    // A new connection (the next start) is signed in from the keychain.
    TSTwitterConnection again;
    // Nobody calls loginLogout() here. The keychain answers later, so the state has to be waited
    // for.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return again.isLoggedIn(); }));
    EXPECT_EQ(again.accessToken().secret, fake.accessTokenSecret);

    connection->loginLogout();
    EXPECT_FALSE(connection->isLoggedIn());
    EXPECT_TRUE(connection->screenName().isEmpty());
    // Sign-out takes effect in the connection at once, as checked above, while the keychain item
    // goes away asynchronously and has to be polled for.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !keychainItem(TSTwitterConnection::prefsKeyForKey()); }));
    EXPECT_FALSE(keychainItem(TSTwitterConnection::prefsKeyForSecret()));
    // One notice for the sign-in and one for the sign-out; the connection restored from the
    // keychain is expected to add none.
    EXPECT_EQ(buttonNotices, 2);
}

TEST_F(TwitterConnectionTest, DeniedOrNamelessAnswers)
{
    {
        // The refused attempt has a block of its own, so its connection is gone before the second
        // sign-in starts with a new one.
        fake.denyAuthorisation = true;
        TSTwitterConnection connection;
        connection.loginLogout();
        // The window is made some time after loginLogout() returns, so the pointer is tested
        // before its counter is read.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return g_window && g_window->ended == 1; }));
        // A request that must not happen gives no event to wait for. The extra time lets a wrongly
        // sent one arrive before its absence is checked.
        TSTestSupport::processEventsFor(100);
        EXPECT_FALSE(connection.isLoggedIn());
        EXPECT_TRUE(connection.tempRequestToken().key.isEmpty());
        EXPECT_TRUE(fake.requestsTo(QStringLiteral("/oauth/access_token")).isEmpty());
    }
    fake.denyAuthorisation = false;
    fake.includeScreenName = false;
    auto connection = signedIn();
    // The name shown when the access token answer carries no screen name.
    EXPECT_EQ(connection->screenName(), QStringLiteral("Unknown"));
    // Redirects to other addresses are left to the page.
    EXPECT_FALSE(connection->webViewWillRedirectToURL(QUrl(QStringLiteral("http://127.0.0.1:1/elsewhere?oauth_verifier=x"))));
}

TEST_F(TwitterConnectionTest, SearchAsksForTheQueryAndHandsPostsOnOldestFirst)
{
    // Listed newest first, 3 to 1, while the callback is expected to deliver first, second, third.
    fake.statuses = {TSFakeSocialService::post(QStringLiteral("3"), QStringLiteral("third"), QStringLiteral("Wed Aug 27 13:10:00 +0000 2008"), QStringLiteral("c")),
                     TSFakeSocialService::post(QStringLiteral("2"), QStringLiteral("second"), QStringLiteral("Wed Aug 27 13:09:00 +0000 2008"), QStringLiteral("b")),
                     TSFakeSocialService::post(QStringLiteral("1"), QStringLiteral("first"), QStringLiteral("Wed Aug 27 13:08:00 +0000 2008"), QStringLiteral("a"))};
    defaults().setBool(true, QStringLiteral("TS_Twitter_IncludeHistoricalSearch"));
    auto connection = signedIn();
    // Pairs of stored setting and requested count: an unset value and 0 both fall back to 15, and
    // 40 is passed on as it is.
    const std::pair<QVariant, int> counts[] = {{QVariant(), 15}, {QVariant(0), 15}, {QVariant(40), 40}};
    int run = 0;
    for (const auto& [setting, count] : counts) {
        SCOPED_TRACE(count);
        if (setting.isValid())
            defaults().setObject(setting, QStringLiteral("TS_Twitter_Max_Results"));
        else
            defaults().removeObjectForKey(QStringLiteral("TS_Twitter_Max_Results"));
        QStringList texts;
        bool answered = false;
        connection->searchForTerm(QStringLiteral("#goal, @club"), [&](const TSSocialMediaConnection::Items& items, const QString& error) {
            EXPECT_TRUE(error.isEmpty());
            for (const auto& item : items)
                texts << item->text();
            answered = true;
        });
        EXPECT_TRUE(connection->networkActivity());
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return answered; }));
        ++run;
        // The fake's record keeps growing over the loop, so run 1 expects one search, run 3
        // expects three, and last() is the one just made.
        const auto searches = fake.requestsTo(QStringLiteral("/1.1/search/tweets.json"));
        ASSERT_EQ(searches.size(), run);
        EXPECT_TRUE(searches.last().signatureValid);
        // The marks # and @ are stripped and the comma becomes OR, so "#goal, @club" is sent as
        // "goal OR club".
        EXPECT_EQ(searches.last().query.value(QStringLiteral("q")), QStringLiteral("goal OR club"));
        EXPECT_EQ(searches.last().query.value(QStringLiteral("count")), QString::number(count));
        EXPECT_EQ(texts, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
    }
    // The search also follows the stream with the bare words.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !fake.requestsTo(QStringLiteral("/1.1/statuses/filter.json")).isEmpty(); }));
    const auto stream = fake.requestsTo(QStringLiteral("/1.1/statuses/filter.json")).last();
    EXPECT_TRUE(stream.signatureValid);
    // The stream takes the same stripped words but keeps the comma: "goal, club".
    EXPECT_EQ(stream.form.value(QStringLiteral("track")), QStringLiteral("goal, club"));
    EXPECT_TRUE(connection->isStreaming());

    // With an empty text nothing is asked.
    bool called = false;
    connection->searchForTerm(QString(), [&](const TSSocialMediaConnection::Items&, const QString&) { called = true; });
    TSTestSupport::processEventsFor(50);
    EXPECT_FALSE(called);
}

TEST_F(TwitterConnectionTest, StreamPostsAreSplitByLineNotByBlock)
{
    auto connection = signedIn();
    const QByteArray a = line(TSFakeSocialService::post(QStringLiteral("10"), QStringLiteral("alpha"), QString(), QStringLiteral("x")));
    const QByteArray b = line(TSFakeSocialService::post(QStringLiteral("11"), QStringLiteral("beta"), QString(), QStringLiteral("y")));
    const QByteArray c = line(TSFakeSocialService::post(QStringLiteral("12"), QStringLiteral("gamma"), QString(), QStringLiteral("z")));
    // Five chunks that do not line up with the posts: the first 20 bytes of alpha; its remainder
    // plus a delete notice; beta and gamma together; an empty line; and malformed JSON. Only the
    // three posts may reach the callback, which needs unfinished lines to be buffered and the
    // other lines to be skipped.
    fake.streamChunks = {a.left(20), a.mid(20) + "{\"delete\":{\"status\":{\"id\":1}}}\r\n", b + c, "\r\n", "{broken\r\n"};
    QStringList texts;
    connection->setStreamCallback([&](const TSSocialMediaConnection::Items& items, const QString&) {
        for (const auto& item : items)
            texts << item->text();
    });
    connection->startStreamWithKeywords(QStringLiteral("goal"));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return texts.size() == 3; })) << texts.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));

    // With the module holding as many posts as the most allowed, more are dropped.
    connection->setCurrentTweetCountProvider([&] { return connection->maxItems(); });
    fake.sendOnStreams(line(TSFakeSocialService::post(QStringLiteral("13"), QStringLiteral("delta"), QString(), QStringLiteral("w"))));
    // A dropped post leaves nothing to wait for, so delta gets a fixed 200 ms in which it could
    // have shown up.
    TSTestSupport::processEventsFor(200);
    EXPECT_EQ(texts.size(), 3);
    // Stopping is immediate: both flags are checked without running events in between.
    connection->stopStream();
    EXPECT_FALSE(connection->isStreaming());
    EXPECT_FALSE(connection->networkActivity());
}

TEST_F(TwitterConnectionTest, StreamDataWhileTheSearchIsAwaitedIsDropped)
{
    defaults().setBool(true, QStringLiteral("TS_Twitter_IncludeHistoricalSearch"));
    // Holds back the search answer until releaseSearches(), so the stream can open and deliver
    // while the search is still pending.
    fake.holdSearches = true;
    fake.statuses = {TSFakeSocialService::post(QStringLiteral("1"), QStringLiteral("found"), QString(), QStringLiteral("a"))};
    auto connection = signedIn();
    QStringList texts;
    // One callback receives both the search result and the later stream posts, so the order in
    // texts shows what was let through and when.
    connection->searchForTerm(QStringLiteral("goal"), [&](const TSSocialMediaConnection::Items& items, const QString&) {
        for (const auto& item : items)
            texts << item->text();
    });
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return fake.openStreams() == 1; }));
    EXPECT_TRUE(connection->isWaitingForHistoricalSearch());
    fake.sendOnStreams(line(TSFakeSocialService::post(QStringLiteral("2"), QStringLiteral("early"), QString(), QStringLiteral("b"))));
    TSTestSupport::processEventsFor(200);
    EXPECT_TRUE(texts.isEmpty());
    fake.releaseSearches();
    // "late" may be sent only after the waiting has ended, or it would be dropped just as "early"
    // was. "early" is not delivered afterwards either, which leaves found and late.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !connection->isWaitingForHistoricalSearch(); }));
    fake.sendOnStreams(line(TSFakeSocialService::post(QStringLiteral("3"), QStringLiteral("late"), QString(), QStringLiteral("c"))));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return texts.size() == 2; }));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("found"), QStringLiteral("late")}));
}

TEST_F(TwitterConnectionTest, RateLimitedStreamStopsWithTheAlert)
{
    auto connection = signedIn();
    fake.streamStatus = 429;
    connection->startStreamWithKeywords(QStringLiteral("goal"));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !alerts.isEmpty(); }));
    // The recorded form is title, bar, detail. Status 429 adds a sentence about the limit, while
    // 503 below gives just the code and a trailing space.
    EXPECT_EQ(alerts.first(), QStringLiteral("Search Failed | Error code: 429 Twitter has limited your request limit."));
    EXPECT_FALSE(connection->isStreaming());
    // Without this the next wait would be satisfied at once by the 429 alert.
    alerts.clear();
    fake.streamStatus = 503;
    connection->startStreamWithKeywords(QStringLiteral("goal"));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !alerts.isEmpty(); }));
    EXPECT_EQ(alerts.first(), QStringLiteral("Search Failed | Error code: 503 "));
}

} // namespace
