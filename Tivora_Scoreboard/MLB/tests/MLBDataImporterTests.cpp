// The stats-service client against a local HTTPS stand-in of the service.
#include "FakeStatsService.h"
#include "MLBDataImporter.h"
#include "MLBServiceHosts.h"
#include "MLBURLComponent.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using TSTestSupport::waitUntil;

namespace {

class MLBDataImporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeStatsService::trust();
        ASSERT_TRUE(service.start());
        service.serveImportFixtures();
        service.pointHostsHere();
        importer.consoleLine = [this](const QString& line) { lines << line; };
    }
    void TearDown() override
    {
        // The host settings live in the standard defaults, not in the fixture, and would send
        // later tests to a service that has gone.
        TSUserDefaults::standardUserDefaults().removeObjectForKey(MLBServiceHosts::kStatsServiceHostKey);
        TSUserDefaults::standardUserDefaults().removeObjectForKey(MLBServiceHosts::kBoxScoreHostKey);
    }

    // Runs one fetch to its completion (or its time-out).
    template <typename Fetch>
    bool run(Fetch fetch, int timeoutMs = 10000)
    {
        // The wait ends with the completion, not with success: a failed fetch completes too, and
        // false means only that the time ran out. Callers assert on the result, because the flag
        // is gone once this returns.
        bool done = false;
        // The caller's lambda gets the completion and passes it on, so fetches with different
        // arguments can share this wait.
        fetch([&done] { done = true; });
        return waitUntil([&] { return done; }, timeoutMs);
    }

    FakeStatsService service;
    MLBDataImporter importer;
    QStringList lines;
};

// Keeps the list's order. Comparing ids instead of names also shows the order of two clubs that
// have the same name.
QList<qint64> ids(const QList<MLB::Teams::Team>& teams)
{
    QList<qint64> out;
    for (const auto& team : teams)
        out << team.id;
    return out;
}

// Sports, clubs and the day's games form levels, each resting on the one above. The test fills
// them downwards, then fetches the top level again to see the lower ones emptied.
TEST_F(MLBDataImporterTest, LevelsFillAndClearFromTheTop)
{
    ASSERT_TRUE(run([&](auto done) { importer.fetchSports(done); }));
    ASSERT_TRUE(importer.sports());
    EXPECT_EQ(importer.sports()->size(), 2);
    EXPECT_EQ(importer.sports()->first().name, QStringLiteral("Major League Baseball"));

    ASSERT_TRUE(run([&](auto done) { importer.fetchTeams(QStringLiteral("1"), done); }));
    ASSERT_TRUE(importer.teams());
    // By code points: capitals first; the two equal names keep their order.
    EXPECT_EQ(ids(*importer.teams()), (QList<qint64>{111, 147, 160, 161, 170, 150}));

    ASSERT_TRUE(run([&](auto done) {
        importer.fetchSchedule(QStringLiteral("1"), QStringLiteral("147"), QStringLiteral("04/07/2019"), done);
    }));
    ASSERT_TRUE(importer.schedule());
    // schedule() is set for the day and games() holds the chosen club's part of it. That part is
    // picked on this side, since the request names no club.
    ASSERT_TRUE(importer.games());
    ASSERT_EQ(importer.games()->size(), 2);
    EXPECT_EQ(importer.games()->at(0).gamePk, 565997);
    EXPECT_EQ(importer.games()->at(1).title(), QStringLiteral("Hawks vs Bears (Game 2)"));
    // The request: the day twice, hydrate, in this order, and no club.
    const QString target = service.requests().last();
    EXPECT_EQ(target, QStringLiteral("/api/v1/schedule?sportId=1&startDate=04/07/2019&endDate=04/07/2019&hydrate=team"));

    // A club id with a blank chooses nothing, but the day is there.
    ASSERT_TRUE(run([&](auto done) {
        importer.fetchSchedule(QStringLiteral("1"), QStringLiteral("147 "), QStringLiteral("04/07/2019"), done);
    }));
    // Set but empty is not the same as unset: here the day was answered and no game matched,
    // whereas the last checks of this test expect no value at all.
    ASSERT_TRUE(importer.games());
    EXPECT_TRUE(importer.games()->isEmpty());

    // New sports clear everything below.
    ASSERT_TRUE(run([&](auto done) { importer.fetchSports(done); }));
    EXPECT_TRUE(importer.sports());
    EXPECT_FALSE(importer.teams());
    EXPECT_FALSE(importer.schedule());
    EXPECT_FALSE(importer.games());
    // Successful fetches write nothing to the console.
    EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
}

// Each round loads good sports first, then a failing answer, so that the empty level afterwards is
// the work of the failure and not a leftover from the start.
TEST_F(MLBDataImporterTest, FailedAnswersAreReportedAndClearTheirLevel)
{
    // The message is the complete console line. A 503 or 401 with a readable body gets a named
    // status and the body, while the 404 and the 503 with undecodable bytes get only the code. The
    // 200 with a number for "sports" is well-formed JSON of the wrong shape, and its body is
    // reported.
    struct Row {
        int status;
        QByteArray body;
        QString message;
    } rows[] = {
        {404, "gone", QStringLiteral("\rERROR:\r Failed with code: 404")},
        {503, "down", QStringLiteral("\rERROR:\r Return code: 503\r description: **CloudUnreachable**\r  response: down")},
        {401, "who", QStringLiteral("\rERROR:\r Return code: 401\r description: **NotLoggedIn**\r  response: who")},
        {503, "\xff\xfe", QStringLiteral("\rERROR:\r Failed with code: 503")},
        {200, "{\"sports\": 3}", QStringLiteral("\rERROR:\r {\"sports\": 3}")},
        // A 200 answer that is not UTF-8 still completes, as a failure.
        {200, "\xff\xfe", QStringLiteral("\rERROR:\r Answer is not UTF-8 text")},
    };
    for (const Row& row : rows) {
        // Names the status of a failing row. 503 and 200 occur twice, so the message is needed to
        // tell those rows apart.
        SCOPED_TRACE(row.status);
        ASSERT_TRUE(run([&](auto done) { importer.fetchSports(done); }));
        ASSERT_TRUE(importer.sports());
        service.setAnswer(QStringLiteral("/api/v1/sports"), FakeStatsService::Answer{row.status, row.body});
        lines.clear();
        ASSERT_TRUE(run([&](auto done) { importer.fetchSports(done); }));
        EXPECT_FALSE(importer.sports());
        EXPECT_EQ(lines, QStringList{row.message});
        // A failure has to end the working state too, or a caller watching it would wait for good.
        EXPECT_FALSE(importer.processWorking());
        // Puts the good answers back, which the first fetch of the next row relies on.
        service.serveImportFixtures();
    }
    EXPECT_EQ(MLBDataImporter::requestStatusDescription(MLBDataImporter::RequestStatus::NotLoggedIn),
              QStringLiteral("**NotLoggedIn**"));
}

// Unlike the sports level, the live feed keeps its last good value when a later answer cannot be
// decoded, and the callback is called for a decoded pack only.
TEST_F(MLBDataImporterTest, LiveFeedDecodesOrKeepsTheLastPack)
{
    int calls = 0;
    std::shared_ptr<const MLB::GamePack> received;
    importer.fetchLiveFeed(FakeStatsService::kGamePk, [&](std::shared_ptr<const MLB::GamePack> pack) {
        ++calls;
        received = pack;
    });
    // The working state is set before fetchLiveFeed returns, with no event processed in between.
    EXPECT_TRUE(importer.processWorking());
    ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
    EXPECT_FALSE(importer.processWorking());
    ASSERT_TRUE(received);
    EXPECT_EQ(received->gamePk, 565997);
    // Compares pointers, not contents: the callback and the importer share one pack.
    EXPECT_EQ(importer.gamePack(), received);
    EXPECT_EQ(service.requests().last(), FakeStatsService::kLiveFeedTarget);

    // The game number comes as a text where a number is expected, so the body is well-formed but
    // does not decode.
    service.setAnswer(QStringLiteral("/api/v1.1/game/565997/feed/live"), QByteArray("{\"gamePk\": \"x\"}"));
    importer.fetchLiveFeed(FakeStatsService::kGamePk, [&](std::shared_ptr<const MLB::GamePack>) { ++calls; });
    // The callback does not come for this answer, so the end of the working state is what can be
    // waited for. The extra events below give a wrongly made call time to show up.
    ASSERT_TRUE(waitUntil([&] { return !importer.processWorking(); }));
    TSTestSupport::processEventsFor(50);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(importer.gamePack(), received);
    // Both lines belong to the failed fetch: first the address asked, then the error with the
    // body.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("https://%1%2").arg(service.authority(), FakeStatsService::kLiveFeedTarget));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\rERROR:\r {\"gamePk\"")));
}

TEST_F(MLBDataImporterTest, OutsideTextNeverChangesWhereARequestGoes)
{
    // A game id that is not a plain number sends nothing at all.
    for (const QString& gamePk : {QStringLiteral("565997/../../sports"), QStringLiteral("1?x=1"), QStringLiteral(""),
                                  QStringLiteral(" 565997"), QStringLiteral("-1")}) {
        importer.fetchLiveFeed(gamePk, [](std::shared_ptr<const MLB::GamePack>) {});
        // A started request would show here at once, as the live feed test relies on. The id rule
        // is narrower than strictInteger, which accepts a minus sign, while "-1" is refused here.
        EXPECT_FALSE(importer.processWorking()) << gamePk.toStdString();
    }
    // Query values are encoded whole.
    const std::optional<QUrl> url = MLBDataImporter::requestURL(
        QStringLiteral("/api/v1/teams"), {{QStringLiteral("sportId"), QStringLiteral("1&hydrate=x#y z")}});
    ASSERT_TRUE(url);
    // Left unencoded, the & would begin a second item and the # would cut the query off. A count
    // of one shows that neither happened.
    EXPECT_EQ(QUrlQuery(*url).queryItems(QUrl::FullyDecoded).size(), 1);
    EXPECT_EQ(QUrlQuery(*url).queryItemValue(QStringLiteral("sportId"), QUrl::FullyDecoded),
              QStringLiteral("1&hydrate=x#y z"));
    EXPECT_EQ(url->path(), QStringLiteral("/api/v1/teams"));
    EXPECT_EQ(url->port(), service.port());
    // A host setting with more than a host and port forms no URL.
    for (const QString& host : {QStringLiteral("evil.example/path"), QStringLiteral("user@evil.example"),
                                QStringLiteral("https://evil.example"), QStringLiteral("a b")}) {
        // The setting is read on each requestURL call, so a change takes effect without a new
        // importer.
        TSUserDefaults::standardUserDefaults().setObject(host, MLBServiceHosts::kStatsServiceHostKey);
        EXPECT_FALSE(MLBDataImporter::requestURL(QStringLiteral("/api/v1/sports"), {})) << host.toStdString();
    }
    TSUserDefaults::standardUserDefaults().removeObjectForKey(MLBServiceHosts::kStatsServiceHostKey);
    // With the setting removed, the built-in public host is used.
    EXPECT_EQ(MLBDataImporter::requestURL(QStringLiteral("/api/v1/sports"), {})->toString(),
              QStringLiteral("https://statsapi.mlb.com/api/v1/sports"));
}

TEST_F(MLBDataImporterTest, AnOlderAnswerDoesNotReplaceALaterOne)
{
    // If this answer were taken, the list would hold one club instead of the six of sport 1.
    service.setAnswer(QStringLiteral("/api/v1/teams?sportId=11"),
                      FakeStatsService::Answer{200, "{\"teams\": [{\"id\": 9, \"name\": \"Slow\", \"teamName\": \"S\"}]}",
                                               "application/json", 400});
    int completions = 0;
    importer.fetchTeams(QStringLiteral("11"), [&] { ++completions; });
    // Sent without waiting for the first, so this request replaces it as the current one.
    importer.fetchTeams(QStringLiteral("1"), [&] { ++completions; });
    // Counting the request for sport 11 shows that it really reached the service and was not just
    // dropped before it left.
    ASSERT_TRUE(waitUntil([&] { return service.count(QStringLiteral("/api/v1/teams?sportId=11")) == 1
                                       && !importer.processWorking(); }, 5000));
    // The replaced fetch does not call its completion, so a caller must not count on one for each
    // fetchTeams call.
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(importer.teams());
    EXPECT_EQ(importer.teams()->size(), 6);
}

TEST(MLBStrictInteger, AcceptsBaseTenWithASignOnly)
{
    // No value means that the text is refused. The limits are tried on both sides:
    // 9223372036854775807 is the largest accepted and one more is refused, while the smallest
    // value, whose digits end in 808, still fits. The last row holds digits outside ASCII.
    struct Row {
        const char* text;
        std::optional<qint64> value;
    } rows[] = {{"147", 147}, {"+5", 5}, {"-2", -2}, {" 5", std::nullopt}, {"5 ", std::nullopt}, {"", std::nullopt},
                {"0x10", std::nullopt}, {"9223372036854775807", std::numeric_limits<qint64>::max()},
                {"9223372036854775808", std::nullopt}, {"-9223372036854775808", std::numeric_limits<qint64>::min()},
                {"١٢", std::nullopt}};
    for (const Row& row : rows)
        EXPECT_EQ(MLBDataImporter::strictInteger(QString::fromUtf8(row.text)), row.value) << row.text;
}

TEST(MLBBoxScoreLink, ComposesTheFeedAddressWithEachPartEncoded)
{
    // Clears the host setting so that the built-in host is the one checked below.
    TSUserDefaults::standardUserDefaults().removeObjectForKey(MLBServiceHosts::kBoxScoreHostKey);
    MLBURLComponent link{QStringLiteral("2019"), QStringLiteral("06"), QStringLiteral("09"), QStringLiteral("aaa"),
                         QStringLiteral("xyzmlb"), QStringLiteral("abcmlb"), QStringLiteral("1")};
    // The directory names the two clubs in the opposite order to the initialiser: xyzmlb is given
    // first, but abcmlb comes first in the name.
    EXPECT_EQ(link.gameDirectory(), QStringLiteral("gid_2019_06_09_abcmlb_xyzmlb_1"));
    ASSERT_TRUE(link.boxScoreURL());
    EXPECT_EQ(link.boxScoreURL()->path(),
              QStringLiteral("/components/game/aaa/year_2019/month_06/day_09/gid_2019_06_09_abcmlb_xyzmlb_1/boxscore.xml"));
    EXPECT_EQ(link.boxScoreURL()->host(), QStringLiteral("gd2.mlb.com"));
    EXPECT_EQ(link.boxScoreURL()->scheme(), QStringLiteral("https"));

    // Empty parts do not stop the address from being formed. Their separators stay, so two empty
    // clubs leave three underscores between 09 and 1, and an empty league leaves two slashes.
    MLBURLComponent empty = link;
    empty.homeID.clear();
    empty.visitorID.clear();
    empty.league.clear();
    EXPECT_EQ(empty.gameDirectory(), QStringLiteral("gid_2019_06_09___1"));
    ASSERT_TRUE(empty.boxScoreURL());
    EXPECT_TRUE(empty.boxScoreURL()->path().startsWith(QStringLiteral("/components/game//year_2019")));

    MLBURLComponent odd = link;
    // A one-digit month is used as given, without padding, in both the folder and the directory
    // name.
    odd.month = QStringLiteral("6");
    odd.homeID = QStringLiteral("x y");
    odd.league = QStringLiteral("../..");
    odd.visitorID = QStringLiteral("a/b?c#d");
    // By default path() returns decoded text, which would hide the difference between a real slash
    // and an encoded one.
    const QString path = odd.boxScoreURL()->path(QUrl::FullyEncoded);
    EXPECT_TRUE(path.contains(QStringLiteral("/month_6/"))) << path.toStdString();
    EXPECT_TRUE(path.contains(QStringLiteral("_6_"))) << path.toStdString();
    EXPECT_TRUE(path.contains(QStringLiteral("x%20y"))) << path.toStdString();
    EXPECT_TRUE(path.contains(QStringLiteral("a%2Fb%3Fc%23d"))) << path.toStdString();
    // The fixed layout has exactly 8 slashes, from the one before "components" to the one before
    // the file name. More would mean that a slash from "../.." or "a/b" had become a path step.
    EXPECT_EQ(path.count(QLatin1Char('/')), 8) << path.toStdString();
    EXPECT_FALSE(odd.boxScoreURL()->hasQuery());
    EXPECT_FALSE(odd.boxScoreURL()->hasFragment());
}

} // namespace
