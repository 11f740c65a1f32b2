// The stats service's live feed applied to the baseball records, from the
// import's fixtures: teams, players, names, the statistic keys and the
// incremental passes.
#include "BaseballData.h"
#include "GamePack.h"
#include "SportDataTestSupport.h"
#include "TSTestPaths.h"

#include <QFile>

namespace {

using FeedPlayer = MLB::GamePack::LiveData::BoxScore::HomeAway::TeamInfo::Player;

// A feed that doesn't open or decode is reported here, but the test goes on with an empty pack:
// the ASSERT macros return without a value, so a helper that returns a pack has to use EXPECT.
// When that happens, the failures that follow in the test are consequences of this one.
MLB::GamePack feed(const char* name)
{
    QFile file(QStringLiteral(MLB_FIXTURES_DIR "/import/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    MLBDecodeFailure failure;
    const std::optional<MLB::GamePack> pack = MLBJSONDecoder().decode<MLB::GamePack>(file.readAll(), &failure);
    EXPECT_TRUE(pack) << failure.message().toStdString();
    return pack.value_or(MLB::GamePack());
}

// Roster order is kept, so comparing with a list checks both who is in the team and in which
// order.
QStringList ids(const std::shared_ptr<TeamData>& team)
{
    QStringList out;
    for (const auto& player : team->players())
        out << player->id();
    return out;
}

// Null stands for two cases: no player has the id, or the one found is not a BaseballPlayer.
std::shared_ptr<BaseballPlayer> player(const std::shared_ptr<TeamData>& team, const QString& id)
{
    const auto found = playersWithID(id, team->players());
    return found.isEmpty() ? nullptr : std::dynamic_pointer_cast<BaseballPlayer>(found.first());
}

QString stat(const std::shared_ptr<BaseballPlayer>& p, const char* key)
{
    return p ? p->stats()->stringForKey(QString::fromLatin1(key)) : QStringLiteral("<none>");
}

// Every identity and statistic text of every player, to compare passes.
QStringList snapshot(const BaseballGameData& game)
{
    QStringList out;
    for (const auto& team : game.teams()) {
        // The home flag is not part of the text. PassesAreIncremental relies on that: it changes
        // the flag between two passes and still expects equal snapshots.
        out << team->dataID() + QLatin1Char('/') + team->team_name() + QLatin1Char('/') + team->team_code();
        for (const auto& p : team->players()) {
            out << p->id() + QLatin1Char(' ') + p->first_name() + QLatin1Char('|') + p->last_name();
            for (const QString& key : BaseballStats::statisticKeys())
                out << p->stats()->stringForKey(key);
        }
    }
    return out;
}

} // namespace

TEST(BaseballGamePack, AFirstPassBuildsBothTeamsHomeFirst)
{
    BaseballGameData game;
    game.updateWithGamePack(feed("feed_first.json"));
    // Has to stop the test on a mismatch, because the next lines index both teams.
    ASSERT_EQ(game.teams().size(), 2);
    const auto home = std::dynamic_pointer_cast<BaseballTeamData>(game.teams()[0]);
    const auto away = std::dynamic_pointer_cast<BaseballTeamData>(game.teams()[1]);
    ASSERT_TRUE(home && away);
    EXPECT_EQ(home->dataID(), QStringLiteral("147"));
    EXPECT_EQ(home->homeTeam(), 1);
    EXPECT_EQ(home->team_name(), QStringLiteral("Harbor Hawks"));
    EXPECT_EQ(home->team_code(), QStringLiteral("147"));
    EXPECT_EQ(away->homeTeam(), 0);
    EXPECT_EQ(ids(home), (QStringList{"601", "602", "603"}));
    EXPECT_EQ(ids(away), (QStringList{"701", "702"}));
    // The batting and pitching lists hold numeric ids, while a player's own id is text: 601 here
    // is the player "601" of the roster above.
    EXPECT_EQ(home->batters(), (QList<qint64>{601, 602}));
    EXPECT_EQ(home->pitchers(), (QList<qint64>{603}));

    // Names: split at every single blank; one word leaves "Last".
    const auto ava = player(home, QStringLiteral("601"));
    EXPECT_EQ(ava->name(), QStringLiteral("Ava Stone"));
    EXPECT_EQ(ava->first_name(), QStringLiteral("Ava"));
    EXPECT_EQ(ava->last_name(), QStringLiteral("Stone"));
    EXPECT_EQ(ava->number(), QStringLiteral("12"));
    EXPECT_EQ(ava->position(), QStringLiteral("CF"));
    // The last name starts with a blank, so a run of blanks is neither collapsed nor trimmed when
    // the full name is split.
    EXPECT_EQ(player(home, QStringLiteral("602"))->last_name(), QStringLiteral(" Ortiz"));
    EXPECT_EQ(player(home, QStringLiteral("603"))->first_name(), QStringLiteral("Cruz"));
    EXPECT_EQ(player(home, QStringLiteral("603"))->last_name(), QStringLiteral("Last"));

    // Current batter and pitcher: new objects, the game's the team's.
    ASSERT_TRUE(home->currentBatter());
    // The id matches the roster's player but the pointer doesn't, so a change to one of the two
    // records does not show in the other.
    EXPECT_EQ(home->currentBatter()->id(), QStringLiteral("601"));
    EXPECT_NE(home->currentBatter(), ava);
    EXPECT_EQ(game.currentBatter(), home->currentBatter());
    EXPECT_EQ(game.currentPitcher(), home->currentPitcher());
    // Only the home team has a batter in this feed, and the visitors' stays null instead of
    // borrowing the game's.
    EXPECT_FALSE(away->currentBatter());
}

// Several rows pair similar keys to show that they are filled separately: pitcher 603 has 5 under
// "pitched_strikeouts" but 0 under "strikeouts", and 1 under "combined_shutouts" but 0 under
// "shutouts".
TEST(BaseballGamePack, StatisticKeysFollowTheWriteRule)
{
    BaseballGameData game;
    game.updateWithGamePack(feed("feed_first.json"));
    const auto home = game.teams()[0];
    const auto ava = player(home, QStringLiteral("601"));
    struct Row {
        const char* player;
        const char* key;
        const char* value;
    } rows[] = {
        {"601", "at_bats", "3"},          {"601", "hits", "1"},
        {"601", "runs_scored", "0"},      // 0 on a new record writes nothing
        {"601", "doubles", "0"},          // omitted
        {"601", "putouts", "2"},          {"601", "average", ".301"},
        {"601", "on_base_percentage", "0"}, // an empty rate is not written
        {"601", "cumulative_home_runs", "4"},
        {"602", "strikeouts", "-2"},      {"603", "oppenents_at_bat", "9"},
        {"603", "pitched_strikeouts", "5"}, {"603", "strikeouts", "0"},
        {"603", "number_of_pitches", "40"}, {"603", "combined_shutouts", "1"},
        {"603", "shutouts", "0"},         {"603", "earned_run_average", "2.10"},
        {"603", "win", "3"},
    };
    // The rows share one expectation, so the message has to name the player and key that failed.
    for (const Row& row : rows)
        EXPECT_EQ(stat(player(home, QString::fromLatin1(row.player)), row.key), QString::fromLatin1(row.value))
            << row.player << " " << row.key;

    // An omitted count keeps what it held.
    ava->stats()->setValueForKey(QStringLiteral("doubles"), QStringLiteral("7"));
    // The feed has no doubles for 601. If an omitted count were written as 0, this pass would
    // replace the 7 set by hand.
    game.updateWithGamePack(feed("feed_first.json"));
    EXPECT_EQ(stat(ava, "doubles"), QStringLiteral("7"));
}

TEST(BaseballGamePack, PassesAreIncremental)
{
    BaseballGameData game;
    const MLB::GamePack first = feed("feed_first.json");
    game.updateWithGamePack(first);
    const QStringList before = snapshot(game);
    const auto home = game.teams()[0];
    // These pointers are taken before the next pass, so that later checks can tell a record
    // updated in place from a new one with the same id.
    const auto ava = player(home, QStringLiteral("601"));
    // Holding the old batter also keeps its memory in use, so the batter created by the next pass
    // can't get the same address and the pointer comparison below is reliable.
    const auto batter = game.currentBatter();
    // A team found by its id keeps its home flag.
    home->setHomeTeam(0);

    game.updateWithGamePack(first);
    EXPECT_EQ(snapshot(game), before);
    EXPECT_EQ(game.teams()[0], home);
    EXPECT_EQ(player(home, QStringLiteral("601")), ava);
    // The feed has this team at home, so a pass that wrote the flag again would have put it back
    // to 1.
    EXPECT_EQ(home->homeTeam(), 0);
    EXPECT_NE(game.currentBatter(), batter);

    // The second feed: 702 leaves, 703 joins at the end, 701 is updated in place.
    const auto away = game.teams()[1];
    const auto dee = player(away, QStringLiteral("701"));
    game.updateWithGamePack(feed("feed_second.json"));
    EXPECT_EQ(ids(away), (QStringList{"701", "703"}));
    EXPECT_EQ(player(away, QStringLiteral("701")), dee);
    // Read through the pointer taken before the pass, which proves that the new count reached the
    // existing record.
    EXPECT_EQ(stat(dee, "at_bats"), QStringLiteral("5"));
    EXPECT_EQ(player(away, QStringLiteral("703"))->last_name(), QStringLiteral("Gray"));
    EXPECT_EQ(game.teams().size(), 2);
}
