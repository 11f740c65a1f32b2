// A live feed of about 1 MB: both box scores with full statistics for every
// player, and a long list of plays that the decode skips. The baseline is a
// simdjson on-demand walk that reads the same fields the decode keeps; unlike
// the decode, it does not check the parts it skips.

#include "GamePack.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>
#include <simdjson.h>

namespace {

// Writes one JSON object from two key lists, first whole numbers, then decimals as quoted texts.
// At least one list must hold a key, because the final chop(1) expects a trailing comma and would
// otherwise remove the opening brace.
QByteArray statistics(const char* const* integers, const char* const* texts, int seed)
{
    QByteArray out = "{";
    // The counter runs on from the numbers into the texts, so values differ between members yet
    // are the same in every run. With seed 0 the 25 batting numbers are 0 to 24, and the first
    // text, avg, becomes 100 + 25 % 900 = 125, written as ".125".
    int n = seed;
    for (const char* const* key = integers; *key; ++key)
        out += '"' + QByteArray(*key) + "\":" + QByteArray::number(n++ % 97) + ',';
    for (const char* const* key = texts; *key; ++key)
        out += '"' + QByteArray(*key) + "\":\"." + QByteArray::number(100 + n++ % 900) + "\",";
    out.chop(1);
    return out + '}';
}

// The null pointer ends the list; statistics() has no other way to know where to stop, so each of
// these arrays must keep it as its last entry.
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

// The shifted seeds start the three groups at different values. Each member has to be an object of
// plain numbers and texts, since walkStats() reads them all without looking at their names.
QByteArray statsGroup(int seed)
{
    return "{\"batting\":" + statistics(kBattingIntegers, kBattingTexts, seed)
        + ",\"pitching\":" + statistics(kPitchingIntegers, kPitchingTexts, seed + 1)
        + ",\"fielding\":" + statistics(kFieldingIntegers, kFieldingTexts, seed + 2) + '}';
}

// Builds one team's half of the box score with 40 players, each carrying two full sets of
// statistics. Ids are the team id times 1000 plus the index, so team 101 has 101000 to 101039 and
// cannot clash with team 102. A member added here also needs a branch in walkSide(), unless it is
// a list of integers.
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
    // The body is built once, on the first call. Each benchmark calls liveFeed() before its loop,
    // so the building is not timed and all of them read the same bytes.
    static const QByteArray body = [] {
        QByteArray plays = "[";
        const QByteArray boxscore = "{\"teams\":{\"away\":" + side(101) + ",\"home\":" + side(102) + "}}";
        // Plays are added until they and the box score together reach 1,000,000 bytes, so the body
        // ends up over that by less than one play plus the outer wrapping. The box score alone
        // must stay below the limit: with no play added, chop(1) would take the opening bracket.
        for (int i = 0; plays.size() + boxscore.size() < 1'000'000; ++i)
            plays += "{\"result\":{\"type\":\"atBat\",\"event\":\"Single\",\"description\":\"Player Number "
                + QByteArray::number(i) + " singles on a line drive to left fielder.\",\"rbi\":0,\"awayScore\":1,"
                "\"homeScore\":2},\"about\":{\"atBatIndex\":" + QByteArray::number(i) + ",\"halfInning\":\"top\","
                "\"inning\":3,\"startTime\":\"2026-04-12T17:42:11.000Z\"},\"count\":{\"balls\":1,\"strikes\":2,"
                "\"outs\":1},\"pitchIndex\":[0,1,2,3],\"playEvents\":[{\"pitchData\":{\"startSpeed\":94.3,"
                "\"endSpeed\":86.1,\"coordinates\":{\"x\":112.7,\"y\":181.4}}}]},";
        plays.chop(1);
        plays += ']';
        // The plays stand before the box score, so a reader that goes from front to back has to
        // get past all of them to reach the teams.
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
        // Makes the compiler treat the result as used, so it cannot drop the work that produced
        // it.
        benchmark::DoNotOptimize(feed);
    }
    // The whole body is counted, even where a benchmark skips parts of it, so the rates of all
    // benchmarks here can be compared directly.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * body.size());
}
BENCHMARK(DecodeGamePack)->Unit(benchmark::kMillisecond);

// The strict parse that the decode makes, keeping only what it reads.
void ParseForTheDecode(benchmark::State& state)
{
    const QByteArray& body = liveFeed();
    for (auto _ : state) {
        // A new document in every pass puts its construction and destruction into the time.
        // Compared with DecodeGamePack, this leaves out the building of records; compared with
        // ParseOnly, it shows what passing the shape changes.
        MLBJSONDocument document;
        benchmark::DoNotOptimize(document.parse(body, MLBJSONDecoding::ShapeOf<MLB::GamePack>::get()));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * body.size());
}
BENCHMARK(ParseForTheDecode)->Unit(benchmark::kMillisecond);

// The strict parse of the whole document, without building records.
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

// The fields of one statistics group (batting, pitching or fielding): every
// member is a number or a text.
std::uint64_t walkStatistics(simdjson::ondemand::object group)
{
    // The walk functions fold what they read into one number, which gives the reads a visible use.
    // Its value has no meaning, and unsigned arithmetic may wrap without harm.
    std::uint64_t sum = 0;
    for (auto field : group) {
        auto value = field.value();
        // type() only looks at how the value begins and does not consume it, so it can still be
        // read afterwards. Numbers must be whole, because get_int64() fails on a fraction;
        // statistics() writes its decimals as texts.
        if (value.type() == simdjson::ondemand::json_type::number)
            sum += std::uint64_t(std::int64_t(value.get_int64()));
        else
            sum += std::string_view(value.get_string()).size();
    }
    return sum;
}

std::uint64_t walkStats(simdjson::ondemand::object stats)
{
    std::uint64_t sum = 0;
    for (auto field : stats)
        sum += walkStatistics(field.value().get_object());
    return sum;
}

// Converting a simdjson result to its plain type throws when it holds an error. That is how a
// wrong type in any of these functions reaches the catch in SimdjsonOnDemandWalk.
std::uint64_t walkIntegers(simdjson::ondemand::array list)
{
    std::uint64_t sum = 0;
    for (auto item : list)
        sum += std::uint64_t(std::int64_t(item.get_int64()));
    return sum;
}

// Goes through the members in the order of the text instead of looking each one up, which suits a
// parser that moves forward. Members without a branch, such as status and allPositions, are
// stepped over when the loop advances.
std::uint64_t walkPlayer(simdjson::ondemand::object player)
{
    std::uint64_t sum = 0;
    for (auto field : player) {
        const std::string_view key = field.unescaped_key();
        auto value = field.value();
        if (key == "jerseyNumber" || key == "battingOrder") {
            sum += std::string_view(value.get_string()).size();
        } else if (key == "person") {
            simdjson::ondemand::object person = value.get_object();
            // The feed writes id before fullName, so the second lookup carries on from the first
            // and need not start again at the top of the object.
            sum += std::uint64_t(std::int64_t(person["id"].get_int64()));
            sum += std::string_view(person["fullName"].get_string()).size();
        } else if (key == "position") {
            for (auto part : value.get_object())
                sum += std::string_view(part.value().get_string()).size();
        } else if (key == "stats" || key == "seasonStats") {
            sum += walkStats(value.get_object());
        } else if (key == "gameStatus") {
            // Adds 1 for each flag that is set; a generated player has only isOnBench set and so
            // adds 1.
            for (auto flag : value.get_object())
                sum += bool(flag.value().get_bool()) ? 1 : 0;
        }
    }
    return sum;
}

std::uint64_t walkSide(simdjson::ondemand::object side)
{
    std::uint64_t sum = 0;
    for (auto field : side) {
        const std::string_view key = field.unescaped_key();
        auto value = field.value();
        if (key == "team") {
            simdjson::ondemand::object team = value.get_object();
            sum += std::uint64_t(std::int64_t(team["id"].get_int64()));
            sum += std::string_view(team["name"].get_string()).size();
        } else if (key == "teamStats") {
            sum += walkStats(value.get_object());
        } else if (key == "players") {
            // Players are members of an object keyed by texts such as "ID101000". The keys are not
            // read, as the id stands again under person.
            for (auto player : value.get_object())
                sum += walkPlayer(player.value().get_object());
        } else {
            // Takes every remaining member for a list of integers: batters, pitchers, bench and
            // battingOrder. Anything else would throw here and end the benchmark with an error.
            sum += walkIntegers(value.get_array());
        }
    }
    return sum;
}

// Baseline: simdjson's on-demand parser reading the fields the decode keeps
// (errors end the walk with an exception).
void SimdjsonOnDemandWalk(benchmark::State& state)
{
    const QByteArray& body = liveFeed();
    // simdjson needs readable bytes past the end of its input, which padded_string provides. The
    // copy is made before the loop and is not timed; the parser is also kept outside it, so its
    // buffers are reused from pass to pass.
    const simdjson::padded_string padded(body.constData(), std::size_t(body.size()));
    simdjson::ondemand::parser parser;
    for (auto _ : state) {
        try {
            simdjson::ondemand::document document = parser.iterate(padded);
            simdjson::ondemand::object root = document.get_object();
            std::uint64_t sum = std::uint64_t(std::int64_t(root["gamePk"].get_int64()));
            simdjson::ondemand::object teams = root["liveData"]["boxscore"]["teams"].get_object();
            // Both sides share the parser's single position in the text, so away is walked to its
            // end before home is looked up. This is also their order in the feed.
            sum += walkSide(teams["away"].get_object());
            sum += walkSide(teams["home"].get_object());
            benchmark::DoNotOptimize(sum);
        } catch (const simdjson::simdjson_error& error) {
            // Leaving at once skips the byte count below, so a failed run reports its error and no
            // rate.
            state.SkipWithError(error.what());
            return;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * body.size());
}
BENCHMARK(SimdjsonOnDemandWalk)->Unit(benchmark::kMillisecond);

// For comparison: simdjson's DOM parser, which checks every byte of the body
// as the decode must, builds its tape of the whole body and reads nothing.
void SimdjsonDOMParse(benchmark::State& state)
{
    const QByteArray& body = liveFeed();
    const simdjson::padded_string padded(body.constData(), std::size_t(body.size()));
    simdjson::dom::parser parser;
    for (auto _ : state) {
        // The DOM parser returns an error code along with the element, so failure is tested here
        // without exceptions. The element points into the parser's memory and is valid only until
        // the next parse, which is why it stays inside the pass.
        auto document = parser.parse(padded);
        if (document.error()) {
            state.SkipWithError(simdjson::error_message(document.error()));
            return;
        }
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * body.size());
}
BENCHMARK(SimdjsonDOMParse)->Unit(benchmark::kMillisecond);

// Qt's parser on the same body, for comparison.
void QJsonDocumentParse(benchmark::State& state)
{
    const QByteArray& body = liveFeed();
    for (auto _ : state) {
        // The document is destroyed at the end of each pass, so releasing its contents is part of
        // the measured time.
        QJsonDocument document = QJsonDocument::fromJson(body);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * body.size());
}
BENCHMARK(QJsonDocumentParse)->Unit(benchmark::kMillisecond);

} // namespace

// The standard main is enough here: QByteArray and QJsonDocument work without an application
// object, unlike the widgets of the repaint benchmarks.
BENCHMARK_MAIN();
