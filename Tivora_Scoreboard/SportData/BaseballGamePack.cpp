// The stats service's live game feed applied to the baseball records: teams,
// players and their game and season statistics, incrementally on every poll.
#include "BaseballData.h"

#include <QSet>

namespace {

using TeamInfo = MLB::GamePack::LiveData::BoxScore::HomeAway::TeamInfo;
using FeedPlayer = TeamInfo::Player;

// One statistic key and the feed field that supplies it. The field is a pointer to member, so a
// table is typed by its line: a Pitching field can't slip into a Batting table, even though both
// lines have a member called hits.
template <typename Line>
struct CountRow {
    const char* key;
    std::optional<qint64> Line::*field;
};

template <typename Line>
struct TextRow {
    const char* key;
    std::optional<QString> Line::*field;
};

template <typename Line>
void writeCounts(RootData& target, const Line& line, std::initializer_list<CountRow<Line>> rows)
{
    // The optional is handed over whole rather than unwrapped here, so a missing count reaches the
    // update method as empty, not as 0.
    for (const CountRow<Line>& row : rows)
        target.updateIntegerValueForKey(QString::fromLatin1(row.key), line.*(row.field));
}

// A season line mixes texts and counts; rows are written top to bottom.
template <typename Line>
struct SeasonRow {
    // Both pointers default to null, and a row must set exactly one. {"win", &Pitching::wins} is a
    // count; a text row needs an explicit nullptr in the count place, as in {"average", nullptr,
    // &Batting::avg}.
    const char* key;
    std::optional<qint64> Line::*count = nullptr;
    std::optional<QString> Line::*text = nullptr;
};

template <typename Line>
void writeSeason(RootData& target, const Line& line, std::initializer_list<SeasonRow<Line>> rows)
{
    for (const SeasonRow<Line>& row : rows) {
        const QString key = QString::fromLatin1(row.key);
        // The count is tested first, so a row that set both would write only its count. A row with
        // neither would read through a null member pointer in the else branch.
        if (row.count)
            target.updateIntegerValueForKey(key, line.*(row.count));
        else
            target.updateStringValueForKey(key, line.*(row.text));
    }
}

// The feed's ids are numbers while the records hold text, so every id is converted here before it
// is stored or compared: 1234 becomes "1234", without padding or separators.
QString identity(qint64 id) { return QString::number(id); }

} // namespace

// Each part is optional and handled on its own, so a player who both bats and pitches gets both.
// The parts reuse member names, and the keys keep them apart: with 2 hits made and 5 given up,
// "hits" takes 2 from Batting and "hits_allowed" takes 5 from Pitching.
void BaseballStats::updateWithGameStats(const FeedPlayer::Stats& stats)
{
    using MLB::Batting;
    using MLB::Fielding;
    using MLB::Pitching;
    if (stats.batting)
        writeCounts<Batting>(*this, *stats.batting,
                             {{"at_bats", &Batting::atBats},
                              {"runs_scored", &Batting::runs},
                              {"hits", &Batting::hits},
                              {"doubles", &Batting::doubles},
                              {"triples", &Batting::triples},
                              {"runs_batted_in", &Batting::rbi},
                              {"home_runs", &Batting::homeRuns},
                              {"strikeouts", &Batting::strikeOuts},
                              {"walks", &Batting::baseOnBalls},
                              {"hit_by_pitch", &Batting::hitByPitch},
                              {"stolen_bases", &Batting::stolenBases},
                              {"caught_stealing", &Batting::caughtStealing},
                              {"sacrifice_hits", &Batting::sacBunts},
                              {"sacrifice_flies", &Batting::sacFlies},
                              {"left_on_base", &Batting::leftOnBase},
                              {"reached_on_catchers_interference", &Batting::catchersInterference},
                              {"ground_outs", &Batting::groundOuts},
                              {"fly_outs", &Batting::flyOuts},
                              {"grounded_into_double", &Batting::groundIntoDoublePlay},
                              {"picked_off", &Batting::pickoffs}});
    if (stats.fielding)
        writeCounts<Fielding>(*this, *stats.fielding,
                              {{"assists", &Fielding::assists},
                               {"errors", &Fielding::errors},
                               {"passed_balls", &Fielding::passedBall},
                               {"putouts", &Fielding::putOuts}});
    if (stats.pitching)
        writeCounts<Pitching>(*this, *stats.pitching,
                              {{"earned_runs_allowed", &Pitching::earnedRuns},
                               {"runs_allowed", &Pitching::runs},
                               {"hits_allowed", &Pitching::hits},
                               {"home_runs_allowed", &Pitching::homeRuns},
                               {"walks_allowed", &Pitching::baseOnBalls},
                               {"number_of_pitches", &Pitching::numberOfPitches},
                               {"pitched_strikeouts", &Pitching::strikeOuts},
                               {"strikes", &Pitching::strikes},
                               {"batters_faced", &Pitching::battersFaced},
                               {"oppenents_at_bat", &Pitching::atBats},
                               {"doubles_allowed", &Pitching::doubles},
                               {"triples_allowed", &Pitching::triples},
                               {"wild_pitches", &Pitching::wildPitches},
                               {"balks", &Pitching::balks},
                               {"hit_batters", &Pitching::hitBatsmen},
                               {"intentional_walks_allowed", &Pitching::intentionalWalks},
                               {"inherited_runners", &Pitching::inheritedRunners},
                               {"inherited_runners_that_scored", &Pitching::inheritedRunnersScored},
                               {"sacrifice_flies_allowed", &Pitching::sacFlies},
                               {"catchers_interference_allowed", &Pitching::catchersInterference}});
}

// Writes into the same object as the game line but under different keys, so neither overwrites the
// other: Batting hits go to "hits" for the game and "cumulative_hits" for the season. Rates such
// as avg, obp and era stay the feed's text, with no conversion or rounding. Fielding has no season
// part.
void BaseballStats::updateWithSeasonStats(const FeedPlayer::Stats& stats)
{
    using MLB::Batting;
    using MLB::Pitching;
    if (stats.batting)
        writeSeason<Batting>(*this, *stats.batting,
                             {{"average", nullptr, &Batting::avg},
                              {"cumulative_runs_batted_in", &Batting::rbi},
                              {"cumulative_home_runs", &Batting::homeRuns},
                              {"cumulative_stolen_bases", &Batting::stolenBases},
                              {"cumulative_hits", &Batting::hits},
                              {"cumulative_walks", &Batting::baseOnBalls},
                              {"cumulative_runs", &Batting::runs},
                              {"cumulative_doubles", &Batting::doubles},
                              {"cumulative_triples", &Batting::triples},
                              {"cumulative_sac_bunts", &Batting::sacBunts},
                              {"cumulative_strikeouts", &Batting::strikeOuts},
                              {"on_base_percentage", nullptr, &Batting::obp},
                              {"slugging_percentage", nullptr, &Batting::slg},
                              {"on_base_plus_slugging", nullptr, &Batting::ops}});
    // Some of these keys, such as "win", "saves" and "innings_pitched", don't mention the season,
    // yet they are filled from the season line and not from the game line.
    if (stats.pitching)
        writeSeason<Pitching>(*this, *stats.pitching,
                              {{"win", &Pitching::wins},
                               {"loss", &Pitching::losses},
                               {"saves", &Pitching::saves},
                               {"innings_pitched", nullptr, &Pitching::inningsPitched},
                               {"blown_saves", &Pitching::blownSaves},
                               {"holds", &Pitching::holds},
                               {"hits_per_season", &Pitching::hits},
                               {"runs_per_season", &Pitching::runs},
                               {"earned_runs_per_season", &Pitching::earnedRuns},
                               {"earned_run_average", nullptr, &Pitching::era},
                               {"walks_per_season", &Pitching::baseOnBalls},
                               {"walks_hits_per_inning", nullptr, &Pitching::whip},
                               {"strikeouts_per_season", &Pitching::strikeOuts},
                               {"games_started", &Pitching::gamesStarted},
                               {"games_completed", &Pitching::completeGames},
                               {"combined_shutouts", &Pitching::shutouts}});
}

void BaseballPlayer::updateWithGamePackPlayer(const FeedPlayer& player)
{
    updateStringValueForKey(QStringLiteral("id"), identity(player.person.id));
    updateStringValueForKey(QStringLiteral("number"), player.jerseyNumber);
    updateStringValueForKey(QStringLiteral("name"), player.person.fullName);
    if (player.position)
        updateStringValueForKey(QStringLiteral("position"), player.position->abbreviation);
    // Split at every single blank: "A  B" is "A" and " B".
    QStringList parts = player.person.fullName.split(QLatin1Char(' '));
    // The split keeps empty parts, so even an empty name yields one element for takeFirst. It must
    // run before the join, because it removes the first name from the list: "Ann Lee Cole" gives
    // "Ann" and then "Lee Cole", while a single-word name gives an empty last name.
    updateStringValueForKey(QStringLiteral("first_name"), parts.takeFirst());
    updateStringValueForKey(QStringLiteral("last_name"), parts.join(QLatin1Char(' ')));
    // The player holds its statistics through a more general type. If the object is not a
    // BaseballStats, the identity and names above are still updated and only the statistics are
    // skipped.
    if (auto statistics = std::dynamic_pointer_cast<BaseballStats>(stats())) {
        if (player.stats)
            statistics->updateWithGameStats(*player.stats);
        if (player.seasonStats)
            statistics->updateWithSeasonStats(*player.seasonStats);
    }
}

QList<std::shared_ptr<PlayerData>> playersWithID(const QString& id, const QList<std::shared_ptr<PlayerData>>& players)
{
    QList<std::shared_ptr<PlayerData>> found;
    for (const auto& player : players) {
        // Null entries are skipped, and ids are compared as exact text, so a caller with a numeric
        // id must convert it first.
        if (player && player->id() == id)
            found.append(player);
    }
    return found;
}

QStringList gamePackPlayerIDs(const QMap<QString, FeedPlayer>& players)
{
    QStringList ids;
    // Iterating a QMap visits its values, so the id comes from each person record and the map's
    // own key plays no part.
    for (const FeedPlayer& player : players)
        ids.append(identity(player.person.id));
    return ids;
}

// The order of steps matters: known players are updated and new ones built against the old roster,
// then the roster is replaced, and only then are the batting and pitching lists set, since they
// refer to players by id.
void BaseballTeamData::updateWithTeamInfo(const TeamInfo& team)
{
    updateStringValueForKey(QStringLiteral("team_code"), identity(team.team.id));
    updateStringValueForKey(QStringLiteral("team_name"), team.team.name);

    QList<std::shared_ptr<PlayerData>> newPlayers;
    for (const FeedPlayer& feedPlayer : team.players) {
        const QList<std::shared_ptr<PlayerData>> matches = playersWithID(identity(feedPlayer.person.id), players());
        if (!matches.isEmpty()) {
            // A known player is updated in place, so whoever holds the pointer sees the new
            // figures and the roster need not be reassigned. With no match, or a first match that
            // is not a BaseballPlayer, control falls through and a new player is made.
            if (auto baseball = std::dynamic_pointer_cast<BaseballPlayer>(matches.first())) {
                baseball->updateWithGamePackPlayer(feedPlayer);
                continue;
            }
        }
        auto created = std::make_shared<BaseballPlayer>();
        created->setFirst_name(QStringLiteral("First"));
        created->setLast_name(QStringLiteral("Last"));
        created->updateWithGamePackPlayer(feedPlayer);
        newPlayers.append(created);
    }

    // Ids in exactly one of the two sets: only the team's find a player, so
    // the players the feed no longer lists are removed (one per id).
    QSet<QString> teamIDs;
    // New players are not in players() yet, so the sets compare the old roster with the feed. With
    // team ids 1, 2, 3 and feed ids 2, 3, 4 the difference is 1 and 4: 1 is removed, 4 finds
    // nobody here, and the player built for 4 is appended below.
    for (const auto& player : players())
        teamIDs.insert(player->id());
    const QStringList feedList = gamePackPlayerIDs(team.players);
    const QSet<QString> feedIDs(feedList.begin(), feedList.end());
    // A working copy; the team keeps its old list until setPlayers is called.
    QList<std::shared_ptr<PlayerData>> roster = players();
    bool changed = false;
    for (const QString& id : (teamIDs - feedIDs) | (feedIDs - teamIDs)) {
        for (qsizetype index = 0; index < roster.size(); ++index) {
            if (roster.at(index)->id() == id) {
                roster.removeAt(index);
                changed = true;
                break;
            }
        }
    }
    roster.append(newPlayers);
    // A poll that neither adds nor removes anyone skips the assignment, as the in-place updates
    // have already reached the players.
    if (changed || !newPlayers.isEmpty())
        setPlayers(roster);

    // Must come after setPlayers, because assigning the batters refills the nine spots from the
    // team's players, and a batter new in this poll would not be found earlier. An absent list
    // leaves the previous one standing.
    if (team.battingOrder)
        setBatters(team.battingOrder);
    if (team.pitchers)
        setPitchers(team.pitchers);

    // Takes the status flag as a pointer to member, so one search serves both roles. The first
    // flagged player in the map's key order wins and is built as a separate object, not the
    // roster's own; with nobody flagged the result is null.
    auto current = [&team](bool FeedPlayer::GameStatus::*flag) -> std::shared_ptr<BaseballPlayer> {
        for (const FeedPlayer& feedPlayer : team.players) {
            if (feedPlayer.gameStatus.*flag) {
                auto made = std::make_shared<BaseballPlayer>();
                made->updateWithGamePackPlayer(feedPlayer);
                return made;
            }
        }
        return nullptr;
    };
    setCurrentPitcher(current(&FeedPlayer::GameStatus::isCurrentPitcher));
    setCurrentBatter(current(&FeedPlayer::GameStatus::isCurrentBatter));
}

void BaseballGameData::updateWithGamePack(const MLB::GamePack& pack)
{
    const auto& sides = pack.liveData.boxscore.teams;
    // Goes with the order of the loop below: 1 while the home side is handled, 0 for the away
    // side. Swapping the sides would mark new teams the wrong way round.
    qint64 home = 1;
    for (const TeamInfo* side : {&sides.home, &sides.away}) {
        const QString id = identity(side->team.id);
        const QList<std::shared_ptr<TeamData>> found = teamDataWithID(id, teams());
        // A first match of another team type casts to null and is treated like no match, so a new
        // team is made.
        auto existing = found.isEmpty() ? nullptr : std::dynamic_pointer_cast<BaseballTeamData>(found.first());
        if (existing) {
            existing->updateWithTeamInfo(*side);
        } else {
            auto team = std::make_shared<BaseballTeamData>();
            // Set only on creation; a team that already exists keeps the home flag it has. The
            // data id is also set here, because updateWithTeamInfo stores the id only as
            // "team_code".
            team->setHomeTeam(home);
            team->setDataID(id);
            team->setTeam_name(side->team.name);
            team->updateWithTeamInfo(*side);
            // The list is read afresh on each pass, so when both teams are new the away side is
            // appended to a list that already holds the home side. The team is filled before it is
            // added.
            QList<std::shared_ptr<TeamData>> all = teams();
            all.append(team);
            setTeams(all);
        }
        home = 0;
    }
    for (const auto& team : teams()) {
        if (auto baseball = std::dynamic_pointer_cast<BaseballTeamData>(team)) {
            // Usually one side has the batter and the other the pitcher, so a null must not
            // overwrite: with the home side batting, the away team's null batter would otherwise
            // erase the one just set. If several teams have one, the last in the list wins. The
            // game shares the team's object rather than copying it.
            if (baseball->currentBatter())
                setCurrentBatter(baseball->currentBatter());
            if (baseball->currentPitcher())
                setCurrentPitcher(baseball->currentPitcher());
        }
    }
}
