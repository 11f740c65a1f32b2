// A live feed of about 1 MB: both box scores with full statistics for every
// player, and a long list of plays that the decode skips.

#include "GamePack.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

namespace {

QByteArray statistics(const char* const* integers, const char* const* texts, int seed)
{
    QByteArray out = "{";
    int n = seed;
    for (const char* const* key = integers; *key; ++key)
        out += '"' + QByteArray(*key) + "\":" + QByteArray::number(n++ % 97) + ',';
    for (const char* const* key = texts; *key; ++key)
        out += '"' + QByteArray(*key) + "\":\"." + QByteArray::number(100 + n++ % 900) + "\",";
    out.chop(1);
    return out + '}';
}

const char* const kBattingIntegers[] = {"gamesPlayed", "flyOuts", "groundOuts", "runs", "doubles", "triples",
    "homeRuns", "strikeOuts", "baseOnBalls", "intentionalWalks", "hits", "hitByPitch", "atBats", "caughtStealing",
    "stolenBases", "groundIntoDoublePlay", "groundIntoTriplePlay", "plateAppearances", "totalBases", "rbi",
    "leftOnBase", "sacBunts", "sacFlies", "catchersInterference", "pickoffs", nullptr};
const char* const kBattingTexts[] = {"avg", "obp", "slg", "ops", "stolenBasePercentage", "babip",
    "atBatsPerHomeRun", nullptr};
const char* const kPitchingIntegers[] = {"gamesPlayed", "gamesStarted", "groundOuts", "airOuts", "runs", "doubles",
    "triples", "homeRuns", "strikeOuts", "baseOnBalls", "intentionalWalks", "hits", "hitByPitch", "atBats",
    "caughtStealing", "stolenBases", "numberOfPitches", "wins", "losses", "saves", "saveOpportunities", "holds",
    "blownSaves", "earnedRuns", "battersFaced", "outs", "gamesPitched", "completeGames", "shutouts", "pitchesThrown",
    "balls", "strikes", "hitBatsmen", "balks", "wildPitches", "pickoffs", "rbi", "gamesFinished", "inheritedRunners",
    "inheritedRunnersScored", "catchersInterference", "sacBunts", "sacFlies", nullptr};
const char* const kPitchingTexts[] = {"obp", "stolenBasePercentage", "era", "inningsPitched", "whip",
    "strikePercentage", "groundOutsToAirouts", "winPercentage", "strikeoutWalkRatio", "strikeoutsPer9Inn",
    "walksPer9Inn", "hitsPer9Inn", "runsScoredPer9", "homeRunsPer9", nullptr};
const char* const kFieldingIntegers[] = {"assists", "putOuts", "errors", "chances", "caughtStealing", "passedBall",
    "stolenBases", "pickoffs", nullptr};
const char* const kFieldingTexts[] = {"fielding", "stolenBasePercentage", nullptr};

QByteArray statsGroup(int seed)
{
    return "{\"batting\":" + statistics(kBattingIntegers, kBattingTexts, seed)
        + ",\"pitching\":" + statistics(kPitchingIntegers, kPitchingTexts, seed + 1)
        + ",\"fielding\":" + statistics(kFieldingIntegers, kFieldingTexts, seed + 2) + '}';
}

QByteArray side(int teamId)
{
    QByteArray players = "{";
    QByteArray ids = "[";
    for (int i = 0; i < 40; ++i) {
        const QByteArray id = QByteArray::number(teamId * 1000 + i);
        players += "\"ID" + id + "\":{\"person\":{\"id\":" + id + ",\"fullName\":\"Player Number " + id
            + "\",\"link\":\"/api/v1/people/" + id + "\"},\"jerseyNumber\":\"" + QByteArray::number(i)
            + "\",\"position\":{\"code\":\"8\",\"name\":\"Center Field\",\"type\":\"Outfielder\",\"abbreviation\":\"CF\"},"
              "\"status\":{\"code\":\"A\",\"description\":\"Active\"},\"battingOrder\":\"" + QByteArray::number(i * 100)
            + "\",\"stats\":" + statsGroup(i) + ",\"seasonStats\":" + statsGroup(i + 7)
            + ",\"gameStatus\":{\"isCurrentBatter\":false,\"isCurrentPitcher\":false,\"isOnBench\":true,"
              "\"isSubstitute\":false},\"allPositions\":[{\"code\":\"8\",\"name\":\"Center Field\"}]},";
        ids += id + ',';
    }
    players.chop(1);
    players += '}';
    ids.chop(1);
    ids += ']';
    return "{\"team\":{\"id\":" + QByteArray::number(teamId) + ",\"name\":\"Team " + QByteArray::number(teamId)
        + "\"},\"teamStats\":" + statsGroup(teamId) + ",\"players\":" + players + ",\"batters\":" + ids
        + ",\"pitchers\":" + ids + ",\"bench\":" + ids + ",\"battingOrder\":" + ids + '}';
}

const QByteArray& liveFeed()
{
    static const QByteArray body = [] {
        QByteArray plays = "[";
        const QByteArray boxscore = "{\"teams\":{\"away\":" + side(101) + ",\"home\":" + side(102) + "}}";
        for (int i = 0; plays.size() + boxscore.size() < 1'000'000; ++i)
            plays += "{\"result\":{\"type\":\"atBat\",\"event\":\"Single\",\"description\":\"Player Number "
                + QByteArray::number(i) + " singles on a line drive to left fielder.\",\"rbi\":0,\"awayScore\":1,"
                "\"homeScore\":2},\"about\":{\"atBatIndex\":" + QByteArray::number(i) + ",\"halfInning\":\"top\","
                "\"inning\":3,\"startTime\":\"2026-04-12T17:42:11.000Z\"},\"count\":{\"balls\":1,\"strikes\":2,"
                "\"outs\":1},\"pitchIndex\":[0,1,2,3],\"playEvents\":[{\"pitchData\":{\"startSpeed\":94.3,"
                "\"endSpeed\":86.1,\"coordinates\":{\"x\":112.7,\"y\":181.4}}}]},";
        plays.chop(1);
        plays += ']';
        return "{\"gamePk\":716463,\"liveData\":{\"plays\":{\"allPlays\":" + plays + "},\"boxscore\":" + boxscore
            + "}}";
    }();
    return body;
}

void DecodeGamePack(benchmark::State& state)
{
    const QByteArray& body = liveFeed();
    MLBJSONDecoder decoder;
    for (auto _ : state) {
        auto feed = decoder.decode<MLB::GamePack>(body);
        if (!feed)
            state.SkipWithError("the feed did not decode");
        benchmark::DoNotOptimize(feed);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * body.size());
}
BENCHMARK(DecodeGamePack)->Unit(benchmark::kMillisecond);

// The strict parse alone, without building records.
void ParseOnly(benchmark::State& state)
{
    const QByteArray& body = liveFeed();
    for (auto _ : state) {
        MLBJSONDocument document;
        benchmark::DoNotOptimize(document.parse(body));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * body.size());
}
BENCHMARK(ParseOnly)->Unit(benchmark::kMillisecond);

// Baseline: Qt's parser on the same body.
void QJsonDocumentParse(benchmark::State& state)
{
    const QByteArray& body = liveFeed();
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(body);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * body.size());
}
BENCHMARK(QJsonDocumentParse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
