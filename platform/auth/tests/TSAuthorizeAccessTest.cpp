// The administrator check against a polkit authority on a private bus.
#include <gtest/gtest.h>

#include "TSAuthorizeAccess.h"
#include "TSFakePolkitAuthority.h"
#include "TSUserDefaults.h"

namespace {

const QString kRequire = QStringLiteral("RequireUserAuthentication");

class TSAuthorizeAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The same authority serves each test in the process. When it is null the skip ends the
        // test before the body can use the pointer.
        authority = TSFakePolkitAuthority::start();
        if (!authority)
            GTEST_SKIP() << "no private bus can run here";
        // Setting the clock also drops a remembered confirmation, so each test starts with none.
        // The lambda refers to this fixture, so TearDown has to replace it.
        TSAuthorizeAccess::setClock([this] { return now; });
        TSUserDefaults::standardUserDefaults().setBool(true, kRequire);
    }
    void TearDown() override
    {
        TSUserDefaults::standardUserDefaults().removeObjectForKey(kRequire);
        // An empty function brings back the monotonic clock.
        TSAuthorizeAccess::setClock({});
    }
    TSFakePolkitAuthority* authority = nullptr;
    qint64 now = 1000;
};

} // namespace

TEST_F(TSAuthorizeAccessTest, AGrantHoldsForTenMinutes)
{
    TSUserDefaults::standardUserDefaults().setBool(false, kRequire);
    // The authority's count runs on across tests, so checks are compared with a starting value.
    const int before = authority->checks();
    EXPECT_TRUE(TSAuthorizeAccess::authorizeAccess()) << "switched off: no question";
    EXPECT_EQ(authority->checks(), before);

    TSUserDefaults::standardUserDefaults().setBool(true, kRequire);
    authority->setAnswer(TSFakePolkitAuthority::Answer::Grant);
    EXPECT_TRUE(TSAuthorizeAccess::authorizeAccess());
    EXPECT_EQ(authority->checks(), before + 1);
    EXPECT_EQ(authority->lastActionId(), QStringLiteral("com.tessmoor.TivoraScoreboard.authorize-access"));
    EXPECT_EQ(authority->lastSubjectKind(), QStringLiteral("system-bus-name"));
    EXPECT_EQ(authority->lastFlags(), 1u) << "the operator may be asked";

    // Within 600 s: no second question, and the grant is not extended.
    authority->setAnswer(TSFakePolkitAuthority::Answer::Refuse);
    now += 300 * 1000;
    EXPECT_TRUE(TSAuthorizeAccess::authorizeAccess());
    // The grant came at 1000 ms and holds until 601000. This call is at 600000, still inside; one
    // second later the time equals the limit, which no longer counts as inside.
    now += 299 * 1000;
    EXPECT_TRUE(TSAuthorizeAccess::authorizeAccess());
    EXPECT_EQ(authority->checks(), before + 1);
    // After 600 s it asks again.
    now += 1000;
    EXPECT_FALSE(TSAuthorizeAccess::authorizeAccess());
    EXPECT_EQ(authority->checks(), before + 2);
}

TEST_F(TSAuthorizeAccessTest, RefusedAndDismissedAreRememberedAsNothing)
{
    const int before = authority->checks();
    for (const auto answer : {TSFakePolkitAuthority::Answer::Refuse, TSFakePolkitAuthority::Answer::Dismiss}) {
        authority->setAnswer(answer);
        EXPECT_FALSE(TSAuthorizeAccess::authorizeAccess());
        EXPECT_FALSE(TSAuthorizeAccess::authorizeAccess()) << "asked again, nothing remembered";
    }
    // Two answers, asked twice each.
    EXPECT_EQ(authority->checks(), before + 4);
    authority->setAnswer(TSFakePolkitAuthority::Answer::Grant);
    EXPECT_TRUE(TSAuthorizeAccess::authorizeAccess());
    // The clock has not moved since the grant, so without this the next call would return true
    // from memory.
    TSAuthorizeAccess::forgetConfirmation();
    authority->setAnswer(TSFakePolkitAuthority::Answer::Refuse);
    EXPECT_FALSE(TSAuthorizeAccess::authorizeAccess());
}

// Ends the shared bus for the rest of the process, and start() does not launch another, so tests
// that need the authority must run before this one.
TEST_F(TSAuthorizeAccessTest, WithoutPolkitTheAnswerIsNo)
{
    authority->setAnswer(TSFakePolkitAuthority::Answer::Grant);
    // The bus without its authority: the service is unknown.
    authority->withdraw();
    EXPECT_FALSE(TSAuthorizeAccess::authorizeAccess());
    // No bus at all.
    authority->endBus();
    EXPECT_FALSE(TSAuthorizeAccess::authorizeAccess());
}
