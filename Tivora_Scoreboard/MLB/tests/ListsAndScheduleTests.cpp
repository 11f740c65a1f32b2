/*
 * Decodes JSON bodies into sports, team and schedule values and checks both the values and the
 * exact text of failures. Fixture bytes go through `decode<T>`, whose result is tested before it
 * is dereferenced, while `failureOf<T>` turns a bad body into a message made of a path and a
 * reason. Bad bodies come from a small text edit of a good fixture, from short literals, or from
 * edits of the parsed JSON tree where a whole value changes shape. Each test loads the fixtures it
 * needs itself, so no test depends on another. The expected values and edit strings mirror the
 * fixture text, so the two must change together.
 */
#include "MLBTestHelpers.h"
#include "Schedule.h"
#include "Sports.h"
#include "Teams.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace MLB;
using MLBTest::decode;
using MLBTest::failureOf;
using Game = Schedule::GameDate::Game;

namespace {

// Changes only the first occurrence, which decides the index in the expected failure path. The
// match is byte for byte, so spaces and trailing commas in `before` must agree with the fixture.
QByteArray replaced(const char* fixture, const char* before, const char* after)
{
    QByteArray body = MLBTest::fixture(fixture);
    const qsizetype at = body.indexOf(before);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. The
    // text that was not found is printed.
    EXPECT_GE(at, 0) << before;
    return body.replace(at, qsizetype(qstrlen(before)), after);
}

} // namespace

TEST(SportsAndTeams, FixturesFillEveryMember)
{
    const auto sports = decode<Sports>(MLBTest::fixture("sports.json"));
    ASSERT_TRUE(sports);
    // The size is asserted fatally so that the indexing below cannot run past the end of a shorter
    // list.
    ASSERT_EQ(sports->sports.size(), 3);
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ(sports->sports[0], (Sports::Sport{1, "mlb", "Major League Baseball"}));
    EXPECT_EQ(sports->sports[1], (Sports::Sport{11, "aaa", "Triple-A"}));
    // A negative id and empty strings count as present values: only a missing or null member is an
    // error, not an empty one.
    EXPECT_EQ(sports->sports[2], (Sports::Sport{-3, "", ""}));

    const auto teams = decode<Teams>(MLBTest::fixture("teams.json"));
    ASSERT_TRUE(teams);
    ASSERT_EQ(teams->teams.size(), 5); // answer order, duplicates kept
    const Teams::Team& owls = teams->teams[0];
    EXPECT_EQ(owls.id, 4102);
    EXPECT_EQ(owls.name, QStringLiteral("Oakdale Owls"));
    EXPECT_EQ(owls.abbreviation, QStringLiteral("OAK"));
    EXPECT_EQ(owls.teamName, QStringLiteral("Owls"));
    EXPECT_EQ(owls.shortName, QStringLiteral("Oakdale"));
    EXPECT_EQ(owls.league, (Teams::Team::League{103, "Coastal League"}));
    // A league sent without a name keeps its id and has no name, which is different from an empty
    // name.
    EXPECT_EQ(teams->teams[1].league, (Teams::Team::League{104, std::nullopt}));
    // Comparing an optional with a plain value is false when the optional is empty, so this line
    // also proves that the league is present.
    EXPECT_EQ(teams->teams[2].league, Teams::Team::League()); // {}: present, both absent
    EXPECT_FALSE(teams->teams[3].league);                    // null
    EXPECT_FALSE(teams->teams[4].league);                    // missing
    EXPECT_EQ(teams->teams[4], (Teams::Team{4101, "Riverton Hawks", "RIV", "Hawks", "Riverton", std::nullopt}));
}

TEST(SportsAndTeams, EmptyListsAndFailures)
{
    EXPECT_EQ(decode<Sports>(R"({"sports": []})"), Sports());
    EXPECT_EQ(decode<Teams>(R"({"teams": [], "copyright": "x"})"), Teams());

    struct Row {
        QByteArray body;
        const char* failure;
    };
    // A wrong root gives a reason with no path; deeper failures start with the member and index,
    // as in "sports[1].id", since id 11 belongs to the second sport. 9223372036854775808 is one
    // more than the largest signed 64-bit value, so it must be refused rather than rounded or
    // wrapped. The "Name" row shows that keys are case-sensitive.
    const Row sportsRows[] = {
        {"{}", "sports: missing"},
        {R"({"sports": null})", "sports: is null"},
        {R"({"sports": {"id": 1}})", "sports: expected an array, found an object"},
        {"[]", "expected an object, found an array"},
        {R"("sports")", "expected an object, found a string"},
        {replaced("sports.json", "\"id\": 11", "\"id\": \"11\""), "sports[1].id: expected a whole number, found a string"},
        {replaced("sports.json", "\"id\": 11", "\"id\": 1.5"), "sports[1].id: 1.5 is not a whole number"},
        {replaced("sports.json", "\"id\": 11", "\"id\": 9223372036854775808"), "sports[1].id: 9223372036854775808 is outside the signed 64-bit range"},
        {replaced("sports.json", "\"code\": \"aaa\", ", ""), "sports[1].code: missing"},
        {replaced("sports.json", "\"code\": \"aaa\"", "\"code\": null"), "sports[1].code: is null"},
        {replaced("sports.json", "\"name\": \"Triple-A\"", "\"Name\": \"Triple-A\""), "sports[1].name: missing"},
    };
    for (const Row& row : sportsRows)
        EXPECT_EQ(failureOf<Sports>(row.body), QLatin1String(row.failure)) << row.body.toStdString();

    // The last team in the fixture has the same names as `teams[1]`, but only the first match is
    // edited, so the paths say index 1. A league may be null or missing, yet once it is sent as
    // anything else it must be an object, and its own id is then checked too.
    const Row teamRows[] = {
        {R"({"teams": null})", "teams: is null"},
        {R"({"teams": {}})", "teams: expected an array, found an object"},
        // Members nothing reads may be left out, but not sent with another type.
        {replaced("teams.json", "\"shortName\": \"Riverton\"", "\"shortName\": 7"), "teams[1].shortName: expected a string, found a number"},
        {replaced("teams.json", "\"abbreviation\": \"RIV\"", "\"abbreviation\": []"), "teams[1].abbreviation: expected a string, found an array"},
        {replaced("teams.json", "\"teamName\": \"Hawks\"", "\"teamname\": \"Hawks\""), "teams[1].teamName: missing"},
        {replaced("teams.json", "\"league\": {\"id\": 104}", "\"league\": \"Coastal\""), "teams[1].league: expected an object, found a string"},
        {replaced("teams.json", "\"league\": {\"id\": 104}", "\"league\": []"), "teams[1].league: expected an object, found an array"},
        {replaced("teams.json", "\"league\": {\"id\": 104}", "\"league\": {\"id\": \"104\"}"), "teams[1].league.id: expected a whole number, found a string"},
    };
    for (const Row& row : teamRows)
        EXPECT_EQ(failureOf<Teams>(row.body), QLatin1String(row.failure)) << row.body.toStdString();
}

TEST(Schedule, FixtureFillsEveryMember)
{
    const auto schedule = decode<Schedule>(MLBTest::fixture("schedule.json"));
    ASSERT_TRUE(schedule);
    EXPECT_EQ(schedule->totalGames, 5); // as sent, never compared with the games
    ASSERT_EQ(schedule->dates.size(), 1);
    const Schedule::GameDate& date = schedule->dates[0];
    EXPECT_EQ(date.date, QStringLiteral("2026-04-12"));
    EXPECT_EQ(date.totalGames, 3);
    ASSERT_EQ(date.games.size(), 3);
    const Game& first = date.games[0];
    EXPECT_EQ(first.gamePk, 716463);
    // The time stays as the text that was sent; it is not turned into a date type.
    EXPECT_EQ(first.gameDate, QStringLiteral("2026-04-12T17:05:00Z"));
    EXPECT_EQ(first.gameNumber, 1);
    EXPECT_EQ(first.officialDate, QStringLiteral("2026-04-12"));
    // The two sides carry different series numbers, 4 and 5, so a mix-up of away and home would
    // show here.
    EXPECT_EQ(first.teams.away.seriesNumber, 4);
    EXPECT_EQ(first.teams.home.seriesNumber, 5);
    EXPECT_EQ(first.teams.away.team.teamName, QStringLiteral("Hawks"));
    EXPECT_EQ(first.teams.home.team.id, 4102);
    EXPECT_EQ(first.teams.home.team.league, (Teams::Team::League{103, "Coastal League"}));
    EXPECT_FALSE(date.games[2].teams.away.team.league);
    // The away team comes first, and game number 1 adds no suffix.
    EXPECT_EQ(first.title(), QStringLiteral("Hawks vs Owls"));
    EXPECT_EQ(date.games[1].title(), QStringLiteral("Hawks vs Owls (Game 2)"));
    EXPECT_EQ(date.games[2].title(), QStringLiteral("Gulls vs Hawks"));
}

TEST(Schedule, Title)
{
    Game game;
    game.teams.away.team.teamName = QStringLiteral("Hawks");
    game.teams.home.team.teamName = QStringLiteral("Owls");
    // The suffix appears only for numbers above 1. Zero, negatives and the smallest 64-bit value
    // give the plain title, and the largest value must print in full, which a narrower integer
    // type would break.
    const std::pair<qint64, const char*> rows[] = {
        {1, "Hawks vs Owls"},
        {0, "Hawks vs Owls"},
        {-2, "Hawks vs Owls"},
        {std::numeric_limits<qint64>::min(), "Hawks vs Owls"},
        {2, "Hawks vs Owls (Game 2)"},
        {10, "Hawks vs Owls (Game 10)"},
        {std::numeric_limits<qint64>::max(), "Hawks vs Owls (Game 9223372036854775807)"},
    };
    // The same game is reused with only its number changed, so the title has to be built from the
    // current members on each call.
    for (const auto& [number, title] : rows) {
        game.gameNumber = number;
        EXPECT_EQ(game.title(), QLatin1String(title)) << number;
    }
    Game unnamed;
    unnamed.gameNumber = 1;
    // Empty team names still leave the separator with both of its spaces.
    EXPECT_EQ(unnamed.title(), QStringLiteral(" vs "));
    game.teams.away.team.teamName = QStringLiteral(" <b>Hawks</b> ");
    game.gameNumber = 1;
    // There are two spaces before "vs": one ends the team name, the other belongs to the
    // separator.
    EXPECT_EQ(game.title(), QStringLiteral(" <b>Hawks</b>  vs Owls")); // never trimmed or escaped
}

TEST(Schedule, EmptyListsAndFailures)
{
    const auto empty = decode<Schedule>(R"({"totalGames": 9, "dates": []})");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->totalGames, 9);
    EXPECT_TRUE(empty->dates.isEmpty());
    // An empty date string is accepted, so the text is not checked for being a real date.
    const auto noGames = decode<Schedule>(R"({"totalGames": 0, "dates": [{"date": "", "totalGames": 0, "games": []}]})");
    ASSERT_TRUE(noGames);
    EXPECT_TRUE(noGames->dates[0].games.isEmpty());

    struct Row {
        const char* before;
        const char* after;
        const char* failure;
    };
    // Values are part of the search text to pick the level: "totalGames" with 5 is the root's
    // count and with 3 the date's. Likewise the opening quote in "date" keeps it from matching
    // inside "gameDate" or "officialDate".
    const Row rows[] = {
        {"\"seriesNumber\": 4", "\"seriesNumber\": null", "dates[0].games[0].teams.away.seriesNumber: is null"},
        {"\"seriesNumber\": 4", "\"seriesnumber\": 4", "dates[0].games[0].teams.away.seriesNumber: missing"},
        {"\"gameDate\": \"2026-04-12T17:05:00Z\",", "", "dates[0].games[0].gameDate: missing"},
        {"\"officialDate\": \"2026-04-12\",", "", "dates[0].games[0].officialDate: missing"},
        {"\"date\": \"2026-04-12\",", "", "dates[0].date: missing"},
        {"\"totalGames\": 5,", "", "totalGames: missing"},
        {"\"totalGames\": 3,", "", "dates[0].totalGames: missing"},
        {"\"gamePk\": 716464", "\"gamePk\": \"716464\"", "dates[0].games[1].gamePk: expected a whole number, found a string"},
        {"\"gamePk\": 716464", "\"gamePk\": 9223372036854775808", "dates[0].games[1].gamePk: 9223372036854775808 is outside the signed 64-bit range"},
        {"\"gameNumber\": 2", "\"gameNumber\": 2.5", "dates[0].games[1].gameNumber: 2.5 is not a whole number"},
        {"\"teamName\": \"Gulls\",", "", "dates[0].games[2].teams.away.team.teamName: missing"},
        {"\"abbreviation\": \"BAY\"", "\"abbreviation\": 3", "dates[0].games[2].teams.away.team.abbreviation: expected a string, found a number"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(failureOf<Schedule>(replaced("schedule.json", row.before, row.after)), QLatin1String(row.failure))
            << row.before;

    // Whole values of the wrong shape.
    QJsonObject root = QJsonDocument::fromJson(MLBTest::fixture("schedule.json")).object();
    // Qt's JSON getters return copies, so changing a nested value does nothing to `root` by
    // itself. Each changed level must be put back into its parent, from the innermost outwards.
    QJsonArray dates = root.value("dates").toArray();
    QJsonObject date = dates[0].toObject();
    QJsonArray games = date.value("games").toArray();
    QJsonObject game = games[0].toObject();
    // Abbreviation, short name and league are gone as well, but those may be absent, so the first
    // failure is the missing `teamName`.
    QJsonObject onlyIdAndName{{"id", 4101}, {"name", "Riverton Hawks"}};
    QJsonObject side = game.value("teams").toObject().value("away").toObject();
    side.insert("team", onlyIdAndName);
    QJsonObject sides = game.value("teams").toObject();
    sides.insert("away", side);
    game.insert("teams", sides);
    games[0] = game;
    date.insert("games", games);
    dates[0] = date;
    root.insert("dates", dates);
    EXPECT_EQ(failureOf<Schedule>(QJsonDocument(root).toJson()),
              QStringLiteral("dates[0].games[0].teams.away.team.teamName: missing"));

    // `side` still holds the incomplete team from above, but the array is refused at "teams"
    // before anything in it is read.
    game.insert("teams", QJsonArray{side, side});
    games[0] = game;
    date.insert("games", games);
    dates[0] = date;
    root.insert("dates", dates);
    EXPECT_EQ(failureOf<Schedule>(QJsonDocument(root).toJson()),
              QStringLiteral("dates[0].games[0].teams: expected an object, found an array"));

    // This `game` still has an array for "teams", yet the failure names "games", because the outer
    // shape is checked first.
    date.insert("games", game);
    dates[0] = date;
    root.insert("dates", dates);
    EXPECT_EQ(failureOf<Schedule>(QJsonDocument(root).toJson()),
              QStringLiteral("dates[0].games: expected an array, found an object"));
}

TEST(Schedule, TeamsWithoutTheMembersNothingReads)
{
    // Every side's team without "abbreviation" (and, in one row, without
    // "shortName" or with both null): every game decodes, those members empty.
    const auto full = decode<Schedule>(MLBTest::fixture("schedule.json"));
    ASSERT_TRUE(full);
    // "keep" is only a marker: a string is neither undefined nor null, so the fixture's own short
    // name stays untouched.
    const struct {
        const char* name;
        QJsonValue abbreviation; // undefined: left out
        QJsonValue shortName;
    } rows[] = {
        {"no abbreviation", QJsonValue::Undefined, QStringLiteral("keep")},
        {"neither", QJsonValue::Undefined, QJsonValue::Undefined},
        {"both null", QJsonValue::Null, QJsonValue::Null},
    };
    for (const auto& row : rows) {
        // Parsed afresh for every row, so members removed for one row are back for the next.
        QJsonObject root = QJsonDocument::fromJson(MLBTest::fixture("schedule.json")).object();
        QJsonArray dates = root.value("dates").toArray();
        for (qsizetype d = 0; d < dates.size(); ++d) {
            QJsonObject date = dates[d].toObject();
            QJsonArray games = date.value("games").toArray();
            for (qsizetype g = 0; g < games.size(); ++g) {
                QJsonObject game = games[g].toObject();
                QJsonObject sides = game.value("teams").toObject();
                for (const char* side : {"away", "home"}) {
                    QJsonObject gameTeam = sides.value(side).toObject();
                    QJsonObject team = gameTeam.value("team").toObject();
                    // Both pairs deduce to the same type, a `const char*` key and a `QJsonValue`,
                    // which the braced list needs in order to be looped over.
                    for (const auto& [key, value] : {std::pair{"abbreviation", row.abbreviation}, std::pair{"shortName", row.shortName}}) {
                        if (value.isUndefined())
                            team.remove(key);
                        else if (value.isNull())
                            team.insert(key, QJsonValue::Null);
                    }
                    // Written back level by level up to `root`, since each object and array here
                    // is a copy.
                    gameTeam.insert("team", team);
                    sides.insert(side, gameTeam);
                }
                game.insert("teams", sides);
                games[g] = game;
            }
            date.insert("games", games);
            dates[d] = date;
        }
        root.insert("dates", dates);
        const auto lean = decode<Schedule>(QJsonDocument(root).toJson());
        // `failureOf` runs only when the assertion fails, to add the reason to the output.
        ASSERT_TRUE(lean) << row.name << ": " << failureOf<Schedule>(QJsonDocument(root).toJson()).toStdString();
        // Both sizes are matched first, because the loop below indexes `full` with positions taken
        // from `lean`.
        ASSERT_EQ(lean->dates.size(), full->dates.size());
        const auto& games = lean->dates[0].games;
        ASSERT_EQ(games.size(), full->dates[0].games.size()) << row.name;
        for (qsizetype g = 0; g < games.size(); ++g) {
            const Game& want = full->dates[0].games[g];
            EXPECT_EQ(games[g].gamePk, want.gamePk) << row.name;
            EXPECT_EQ(games[g].title(), want.title()) << row.name;
            EXPECT_EQ(games[g].teams.away.team.id, want.teams.away.team.id) << row.name;
            EXPECT_TRUE(games[g].teams.home.team.abbreviation.isEmpty()) << row.name;
            // The short name must be empty exactly when the row removed or nulled it; in the "no
            // abbreviation" row it has to survive.
            EXPECT_EQ(games[g].teams.home.team.shortName.isEmpty(), !row.shortName.isString()) << row.name;
        }
    }

    // The team list by the same rules; a member the title reads stays required.
    const QByteArray teams = replaced("teams.json", "\"abbreviation\": \"RIV\", ", "");
    const auto list = decode<Teams>(teams);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->teams[1].abbreviation, QString());
    // Dropping one member must leave its neighbours in the same team as they were.
    EXPECT_EQ(list->teams[1].name, decode<Teams>(MLBTest::fixture("teams.json"))->teams[1].name);
    EXPECT_EQ(failureOf<Teams>(replaced("teams.json", "\"teamName\": \"Hawks\"", "\"teamname\": \"Hawks\"")),
              QStringLiteral("teams[1].teamName: missing"));
}
