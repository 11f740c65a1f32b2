/*
 * Checks how a GamePack is decoded from JSON: what the fixture feed gives, which changes make the
 * whole feed fail and with what message, and what may be absent or ignored. Most tests change one
 * spot of the fixture, through feedWith() or a text replacement, and compare the record or the
 * failure text. The last three decode the same bodies with a default decoder and with one that has
 * simdjson switched off, and demand equal records or equal messages. The fixture's ids and names
 * are written into the expectations, so the two must change together.
 */
#include "GamePack.h"
#include "MLBTestHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <functional>

using namespace MLB;
using MLBTest::decode;
using MLBTest::failureOf;
using TeamInfo = GamePack::LiveData::BoxScore::HomeAway::TeamInfo;
using Player = TeamInfo::Player;

namespace {

// Paths start at the root of the feed; the tests append the last keys to them.
const QStringList kAway = {"liveData", "boxscore", "teams", "away"};
const QStringList kKenji = kAway + QStringList{"players", "ID660271"};

// The fixture feed with one change at a path of keys: a new value, or the
// key removed when value is undefined.
QByteArray feedWith(const QStringList& path, const QJsonValue& value = QJsonValue(QJsonValue::Undefined))
{
    // Read anew on each call, so a change never carries over into the next body.
    const QJsonObject root = QJsonDocument::fromJson(MLBTest::fixture("live_feed.json")).object();
    // Returns a changed copy of the object at each level. QJsonObject is a value, so a change to a
    // child is lost unless the child is put back into its parent. With the path {"liveData",
    // "boxscore"}, depth 0 descends and depth 1 makes the change.
    std::function<QJsonObject(QJsonObject, qsizetype)> change = [&](QJsonObject object, qsizetype depth) {
        const QString& key = path[depth];
        if (depth + 1 == path.size()) {
            if (value.isUndefined())
                object.remove(key);
            else
                object.insert(key, value);
        } else {
            // A key on the path that is missing or holds no object reads as an empty object, so a
            // mistyped path would create new members rather than fail.
            object.insert(key, change(object.value(key).toObject(), depth + 1));
        }
        return object;
    };
    // QJsonDocument writes members sorted by key, so a text replacement on this result cannot
    // count on the fixture's own order or spacing.
    return QJsonDocument(change(root, 0)).toJson(QJsonDocument::Compact);
}

QJsonValue json(const char* text)
{
    // The array gives a bare number, text or null a valid top level to stand in. Text that does
    // not parse leaves an empty document, whose element 0 is undefined, and feedWith() would then
    // remove the key instead of setting it.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text + "]");
    return document.array().at(0);
}

} // namespace

// Besides the values, this keeps three states apart: a member left out, one present but empty, and
// one that is filled.
TEST(GamePack, FixtureFillsEveryMember)
{
    const auto feed = decode<GamePack>(MLBTest::fixture("live_feed.json"));
    ASSERT_TRUE(feed) << failureOf<GamePack>(MLBTest::fixture("live_feed.json")).toStdString();
    EXPECT_EQ(feed->gamePk, 716463);

    const TeamInfo& away = feed->liveData.boxscore.teams.away;
    EXPECT_EQ(away.team.id, 4101);
    EXPECT_EQ(away.team.name, QStringLiteral("Riverton Hawks"));
    // The three parts are optional, so their presence is asserted before the arrows below read
    // through them.
    ASSERT_TRUE(away.teamStats.batting && away.teamStats.pitching && away.teamStats.fielding);
    EXPECT_EQ(away.teamStats.batting->avg, QStringLiteral(".262"));
    EXPECT_EQ(away.teamStats.pitching->inningsPitched, QStringLiteral("9.0"));
    EXPECT_EQ(away.teamStats.fielding->assists, 10);
    EXPECT_EQ(away.batters, (QList<qint64>{660271, 592450}));
    EXPECT_EQ(away.pitchers, (QList<qint64>{605141}));
    EXPECT_EQ(away.bench, QList<qint64>()); // present and empty
    EXPECT_EQ(away.battingOrder, (QList<qint64>{660271, 592450}));
    EXPECT_EQ(away.players.keys(), (QStringList{"ID592450", "ID605141", "ID660271"}));

    // value() returns a copy that this reference keeps alive; a missing key would give an empty
    // player, which fails the checks that follow.
    const Player& kenji = away.players.value("ID660271");
    // The jersey number is text: as a number, "07" would lose its zero.
    EXPECT_EQ(kenji.jerseyNumber, QStringLiteral("07"));
    EXPECT_EQ(kenji.person, (Player::Person{660271, "Kenji Arakawa"}));
    EXPECT_EQ(kenji.position, (Player::Position{"8", "Center Field", "Outfielder", "CF"}));
    ASSERT_TRUE(kenji.stats && kenji.seasonStats);
    EXPECT_EQ(kenji.stats->batting->hits, 2);
    EXPECT_EQ(kenji.stats->fielding->putOuts, 3);
    // Pitching is left out of this player's game stats but is an empty object in the season stats,
    // so here it is absent and there it is present.
    EXPECT_FALSE(kenji.stats->pitching);
    EXPECT_EQ(kenji.seasonStats->batting->avg, QStringLiteral(".304"));
    EXPECT_EQ(kenji.seasonStats->pitching, Pitching()); // empty object: present, all absent
    EXPECT_EQ(kenji.battingOrder, QStringLiteral("100"));
    EXPECT_EQ(kenji.gameStatus, (Player::GameStatus{true, false, false, true}));

    const Player& will = away.players.value("ID605141");
    // An empty text in the answer is still a value. QString() equals any empty string, and the
    // next check states outright that the member was there.
    EXPECT_EQ(will.jerseyNumber, QString());
    EXPECT_TRUE(will.jerseyNumber.has_value());
    EXPECT_FALSE(will.battingOrder);
    EXPECT_EQ(will.stats->pitching->numberOfPitches, 97);
    EXPECT_EQ(will.seasonStats->pitching->era, QStringLiteral("2.91"));
    EXPECT_EQ(will.gameStatus, (Player::GameStatus{false, true, true, false}));

    const Player& jose = away.players.value("ID592450");
    ASSERT_TRUE(jose.stats);
    // An empty stats object decodes to a Stats with all its parts absent, while a seasonStats left
    // out gives no object at all.
    EXPECT_EQ(*jose.stats, Player::Stats());
    EXPECT_FALSE(jose.seasonStats);

    const TeamInfo& home = feed->liveData.boxscore.teams.home;
    EXPECT_EQ(home.team, (TeamInfo::Team{4102, "Oakdale Owls"}));
    // teamStats is required, yet an object without any of its parts is enough.
    EXPECT_EQ(home.teamStats, TeamInfo::TeamStats());
    // Lists left out are absent, unlike the away bench, which is an empty list.
    EXPECT_FALSE(home.batters || home.bench);
    EXPECT_EQ(home.battingOrder, (QList<qint64>{700001}));
    EXPECT_EQ(home.players.value("ID700002").person.fullName, QStringLiteral("Tom\u00e1s Ortega"));
}

// One wrong member deep inside a player refuses the whole feed; there is no partial result with
// that player left out.
TEST(GamePack, ChangesThatFailTheWholeFeed)
{
    struct Row {
        QStringList path;
        QJsonValue value;
        const char* failure;
    };
    // Undefined makes feedWith() remove the key, which is reported as "missing"; QJsonValue() is
    // JSON null and is reported as "is null".
    const QJsonValue remove(QJsonValue::Undefined);
    // A dictionary entry stands in the path as a quoted key in brackets, while struct members are
    // joined with dots. The rows hold only what follows this prefix.
    const QString kenji = QStringLiteral("liveData.boxscore.teams.away.players[\"ID660271\"]");
    // Optional parts are strict inside: a position may be absent, but one that is there without
    // its type fails. Nothing is converted either, so 1 does not pass for true, nor the text
    // "660271" for a number.
    const Row rows[] = {
        {kKenji + QStringList{"person", "id"}, "660271", ".person.id: expected a whole number, found a string"},
        {kKenji + QStringList{"person", "id"}, 660271.5, ".person.id: 660271.5 is not a whole number"},
        {kKenji + QStringList{"person", "fullName"}, remove, ".person.fullName: missing"},
        {kKenji + QStringList{"person"}, QJsonValue(), ".person: is null"},
        {kKenji + QStringList{"jerseyNumber"}, 7, ".jerseyNumber: expected a string, found a number"},
        {kKenji + QStringList{"battingOrder"}, 100, ".battingOrder: expected a string, found a number"},
        {kKenji + QStringList{"gameStatus", "isSubstitute"}, remove, ".gameStatus.isSubstitute: missing"},
        {kKenji + QStringList{"gameStatus", "isCurrentBatter"}, 1, ".gameStatus.isCurrentBatter: expected true or false, found a number"},
        {kKenji + QStringList{"gameStatus", "isOnBench"}, "false", ".gameStatus.isOnBench: expected true or false, found a string"},
        {kKenji + QStringList{"gameStatus"}, remove, ".gameStatus: missing"},
        {kKenji + QStringList{"position", "type"}, remove, ".position.type: missing"},
        {kKenji + QStringList{"position", "abbreviation"}, QJsonValue(), ".position.abbreviation: is null"},
        {kKenji + QStringList{"position"}, json("[]"), ".position: expected an object, found an array"},
        {kKenji + QStringList{"stats"}, "none", ".stats: expected an object, found a string"},
        {kKenji + QStringList{"seasonStats", "batting", "hits"}, "143", ".seasonStats.batting.hits: expected a whole number, found a string"},
        {kKenji + QStringList{"stats", "fielding"}, 3, ".stats.fielding: expected an object, found a number"},
    };
    for (const Row& row : rows) {
        const QByteArray body = feedWith(row.path, row.value);
        EXPECT_FALSE(decode<GamePack>(body)) << row.path.join('/').toStdString();
        EXPECT_EQ(failureOf<GamePack>(body), kenji + QLatin1String(row.failure)) << row.path.join('/').toStdString();
    }
}

// The same rules for what lies above a player: a side's team, stats and lists, and the feed's own
// members. These rows hold the whole message, path included.
TEST(GamePack, SideAndFeedFailures)
{
    struct Row {
        QStringList path;
        QJsonValue value;
        const char* failure;
    };
    const QJsonValue remove(QJsonValue::Undefined);
    // List positions count from 0, so the text in [660271, "592450"] is reported at
    // battingOrder[1]. With teams given as {"home": {}} both sides are faulty, and the missing
    // away side is the one reported.
    const Row rows[] = {
        {kAway + QStringList{"teamStats"}, remove, "liveData.boxscore.teams.away.teamStats: missing"},
        {kAway + QStringList{"teamStats"}, QJsonValue(), "liveData.boxscore.teams.away.teamStats: is null"},
        {kAway + QStringList{"teamStats", "batting"}, 5, "liveData.boxscore.teams.away.teamStats.batting: expected an object, found a number"},
        {kAway + QStringList{"players"}, remove, "liveData.boxscore.teams.away.players: missing"},
        {kAway + QStringList{"players"}, QJsonValue(), "liveData.boxscore.teams.away.players: is null"},
        {kAway + QStringList{"players"}, json("[]"), "liveData.boxscore.teams.away.players: expected an object, found an array"},
        {kAway + QStringList{"players", "ID1"}, 5, "liveData.boxscore.teams.away.players[\"ID1\"]: expected an object, found a number"},
        {kAway + QStringList{"team", "id"}, "4101", "liveData.boxscore.teams.away.team.id: expected a whole number, found a string"},
        {kAway + QStringList{"team", "id"}, 147.5, "liveData.boxscore.teams.away.team.id: 147.5 is not a whole number"},
        {kAway + QStringList{"team", "id"}, true, "liveData.boxscore.teams.away.team.id: expected a whole number, found a boolean"},
        {kAway + QStringList{"team", "name"}, remove, "liveData.boxscore.teams.away.team.name: missing"},
        {kAway + QStringList{"team"}, "Hawks", "liveData.boxscore.teams.away.team: expected an object, found a string"},
        {kAway + QStringList{"battingOrder"}, json("[660271, \"592450\"]"), "liveData.boxscore.teams.away.battingOrder[1]: expected a whole number, found a string"},
        {kAway + QStringList{"battingOrder"}, json("[5.5]"), "liveData.boxscore.teams.away.battingOrder[0]: 5.5 is not a whole number"},
        {kAway + QStringList{"pitchers"}, json("[null]"), "liveData.boxscore.teams.away.pitchers[0]: expected a whole number, found null"},
        {kAway + QStringList{"bench"}, json("[true]"), "liveData.boxscore.teams.away.bench[0]: expected a whole number, found a boolean"},
        {kAway + QStringList{"batters"}, 5, "liveData.boxscore.teams.away.batters: expected an array, found a number"},
        {kAway + QStringList{"battingOrder"}, json("{}"), "liveData.boxscore.teams.away.battingOrder: expected an array, found an object"},
        {{"gamePk"}, "716463", "gamePk: expected a whole number, found a string"},
        {{"gamePk"}, 1.5, "gamePk: 1.5 is not a whole number"},
        {{"gamePk"}, true, "gamePk: expected a whole number, found a boolean"},
        {{"gamePk"}, remove, "gamePk: missing"},
        {{"liveData"}, QJsonValue(), "liveData: is null"},
        {{"liveData"}, json("{}"), "liveData.boxscore: missing"},
        {{"liveData", "boxscore", "teams"}, json("{\"home\": {}}"), "liveData.boxscore.teams.away: missing"},
        {{"liveData", "boxscore", "teams"}, json("[{}, {}]"), "liveData.boxscore.teams: expected an object, found an array"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(failureOf<GamePack>(feedWith(row.path, row.value)), QLatin1String(row.failure))
            << row.path.join('/').toStdString();
}

TEST(GamePack, BoxScoreKeyIsLowerCase)
{
    QByteArray body = MLBTest::fixture("live_feed.json");
    // Keys match only in their exact case, so the renamed object is an unknown member and boxscore
    // counts as missing.
    body.replace("\"boxscore\"", "\"boxScore\"");
    EXPECT_EQ(failureOf<GamePack>(body), QStringLiteral("liveData.boxscore: missing"));
}

TEST(GamePack, BodiesThatAreNoObjectOrNoJSON)
{
    // These failures lie at the root, so the message has no path in front.
    EXPECT_EQ(failureOf<GamePack>("null"), QStringLiteral("expected an object, found null"));
    EXPECT_EQ(failureOf<GamePack>("[]"), QStringLiteral("expected an object, found an array"));
    EXPECT_EQ(failureOf<GamePack>(""), QStringLiteral("not well-formed JSON: unexpected end of the document at byte offset 0"));
    QByteArray truncated = MLBTest::fixture("live_feed.json");
    // The cut leaves objects unclosed. Only the start of the message is compared, since the rest
    // depends on where the cut falls.
    truncated.chop(40);
    EXPECT_TRUE(failureOf<GamePack>(truncated).startsWith(QStringLiteral("not well-formed JSON: ")));
    // An ignored member must still be well formed.
    EXPECT_FALSE(decode<GamePack>(feedWith({"metaData"}).replace("\"gamePk\":", "\"junk\": [1,],\"gamePk\":")));
}

TEST(GamePack, MembersThatAreAbsentOrIgnored)
{
    const auto base = decode<GamePack>(MLBTest::fixture("live_feed.json"));
    ASSERT_TRUE(base);

    // For an optional member null means the same as leaving it out, whereas a required one such as
    // person fails on null.
    auto feed = decode<GamePack>(feedWith(kKenji + QStringList{"position"}, QJsonValue()));
    ASSERT_TRUE(feed);
    EXPECT_FALSE(feed->liveData.boxscore.teams.away.players.value("ID660271").position);

    feed = decode<GamePack>(feedWith(kKenji + QStringList{"stats"}, QJsonValue()));
    ASSERT_TRUE(feed);
    EXPECT_FALSE(feed->liveData.boxscore.teams.away.players.value("ID660271").stats);

    // A near-miss key is ignored: the list stays absent.
    QByteArray body = feedWith(kAway + QStringList{"battingOrder"});
    // The real list is gone and the bullpen list takes a key that differs only in its first
    // letter; if case were ignored, it would be read as the batting order.
    body.replace("\"bullpen\"", "\"BattingOrder\"");
    feed = decode<GamePack>(body);
    ASSERT_TRUE(feed);
    EXPECT_FALSE(feed->liveData.boxscore.teams.away.battingOrder);

    // Further members at the upper levels change nothing.
    feed = decode<GamePack>(feedWith({"liveData", "boxscore", "teams", "extra"}, json("{\"away\": 1}")));
    ASSERT_TRUE(feed);
    EXPECT_EQ(*feed, *base);

    // The id has no lower limit: zero and negative numbers decode as they stand.
    for (const qint64 gamePk : {Q_INT64_C(0), Q_INT64_C(-5)}) {
        feed = decode<GamePack>(feedWith({"gamePk"}, gamePk));
        ASSERT_TRUE(feed);
        EXPECT_EQ(feed->gamePk, gamePk);
    }
}

TEST(GamePack, PlayersDictionaryKeys)
{
    // The least a player entry needs: a person and the four status flags. An empty fullName is
    // accepted.
    const QJsonObject entry = QJsonDocument::fromJson(R"({"person": {"id": 7, "fullName": ""},
        "gameStatus": {"isCurrentBatter": false, "isCurrentPitcher": false, "isOnBench": false, "isSubstitute": false}})")
                                  .object();
    QJsonObject players;
    players.insert(QString(), entry);
    players.insert(QStringLiteral("second"), entry);
    const auto feed = decode<GamePack>(feedWith(kAway + QStringList{"players"}, players));
    ASSERT_TRUE(feed);
    const auto& decoded = feed->liveData.boxscore.teams.away.players;
    ASSERT_EQ(decoded.size(), 2); // the same id under two keys: both kept
    EXPECT_EQ(decoded.value(QString()).person.id, 7);
    EXPECT_EQ(decoded.value(QStringLiteral("second")).person.fullName, QString());
    EXPECT_FALSE(decoded.value(QString()).jerseyNumber || decoded.value(QString()).position);

    // The dictionary may be empty, although leaving it out is a failure.
    const auto empty = decode<GamePack>(feedWith(kAway + QStringList{"players"}, QJsonObject()));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->liveData.boxscore.teams.away.players.isEmpty());
}

TEST(GamePack, FailureAsError)
{
    // One error object serves all the failing calls; each overwrites what the one before it left.
    TSError error;
    EXPECT_FALSE(MLBJSONDecoder().decode<GamePack>(feedWith(kKenji + QStringList{"person", "id"}, "660271"), &error));
    EXPECT_EQ(error.domain(), MLBJSONDecodeErrorDomain);
    EXPECT_EQ(error.code(), qint64(MLBDecodeFailure::Kind::WrongValue));
    // userInfo holds the path alone, without the reason that follows it in the description.
    EXPECT_EQ(error.userInfo().value(MLBMemberPathErrorKey).toString(),
              QStringLiteral("liveData.boxscore.teams.away.players[\"ID660271\"].person.id"));
    EXPECT_EQ(error.localizedDescription(),
              QStringLiteral("liveData.boxscore.teams.away.players[\"ID660271\"].person.id: expected a whole number, "
                             "found a string"));

    EXPECT_FALSE(MLBJSONDecoder().decode<GamePack>(feedWith(kAway + QStringList{"teamStats"}), &error));
    EXPECT_EQ(error.code(), qint64(MLBDecodeFailure::Kind::MemberMissing));
    EXPECT_FALSE(MLBJSONDecoder().decode<GamePack>("{", &error));
    EXPECT_EQ(error.code(), qint64(MLBDecodeFailure::Kind::NotWellFormed));
    // A body that is not well formed has no member to point at, so the path key is left out.
    EXPECT_FALSE(error.userInfo().contains(MLBMemberPathErrorKey));
    MLBJSONDecoder small;
    // "{}" has 2 bytes, one more than allowed, so it is refused for its size and not for its
    // missing members.
    small.setMaximumBodySize(1);
    EXPECT_FALSE(small.decode<GamePack>("{}", &error));
    EXPECT_EQ(error.code(), qint64(MLBDecodeFailure::Kind::BodyTooLarge));

    TSError untouched;
    EXPECT_TRUE(MLBJSONDecoder().decode<GamePack>(MLBTest::fixture("live_feed.json"), &untouched));
    EXPECT_TRUE(untouched.isNull());
}

TEST(GamePack, ReadingThroughSimdjsonGivesTheStrictAnswers)
{
    // The same records, or the same failure, with and without simdjson:
    // the fixtures, and bodies only the strict reading can judge (integers
    // with a fraction or an exponent, lone surrogates, a byte-order mark,
    // too deep nesting, integers past the signed range, a member given twice).
    const QByteArray deep = QByteArray(257, '[') + QByteArray(257, ']');
    // replace() puts digits into the text as written. Numbers past the signed range need that,
    // since a QJsonValue would turn them into a double.
    const QByteArray bodies[] = {
        MLBTest::fixture("live_feed.json"),
        "\xef\xbb\xbf" + MLBTest::fixture("live_feed.json"),
        feedWith({"gamePk"}, json("716463.0")),
        feedWith({"gamePk"}, json("7.16463e5")),
        feedWith({"gamePk"}, json("716463.5")),
        MLBTest::fixture("live_feed.json").replace("716463", "9223372036854775808"),
        MLBTest::fixture("live_feed.json").replace("716463", "-9223372036854775809"),
        MLBTest::fixture("live_feed.json").replace("716463", "123456789012345678901234567890"),
        MLBTest::fixture("live_feed.json").replace("716463", "716463.000"),
        feedWith(kAway + QStringList{"team", "name"}, json("\"\\ud800 lone\"")),
        feedWith(kAway + QStringList{"team", "name"}, json("\"\\u00e9\\ud83d\\ude00\"")),
        feedWith(kAway + QStringList{"extra"}, json(deep.constData())),
        feedWith(kKenji + QStringList{"gameStatus"}, QJsonValue()),
        feedWith(kAway + QStringList{"batters"}, json("[1, 2.0, 3]")),
        MLBTest::fixture("live_feed.json").replace("\"gamePk\"", "\"gamePk\": 1, \"gamePk\""),
        MLBTest::fixture("live_feed.json").replace("\"gamePk\"", "\"game\\u0050k\""),
        MLBTest::fixture("live_feed.json") + "x",
    };
    MLBJSONDecoder strict;
    strict.setReadsThroughSimdjson(false);
    for (const QByteArray& body : bodies) {
        // Declared inside the loop, so no message can be left over from the body before.
        MLBDecodeFailure fastFailure, strictFailure;
        const std::optional<GamePack> fast = MLBJSONDecoder().decode<GamePack>(body, &fastFailure);
        const std::optional<GamePack> slow = strict.decode<GamePack>(body, &strictFailure);
        // Once both agree on whether the body decodes, a look at fast is enough to know that slow
        // holds a record too.
        ASSERT_EQ(fast.has_value(), slow.has_value()) << body.left(200).toStdString();
        if (fast)
            EXPECT_TRUE(*fast == *slow) << body.left(200).toStdString();
        else
            EXPECT_EQ(fastFailure.message(), strictFailure.message());
    }
    const auto whole = MLBJSONDecoder().decode<GamePack>(feedWith({"gamePk"}, json("716463.0")));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->gamePk, 716463);
    // 9223372036854775808 is 2 to the power of 63, one more than the largest signed 64-bit number.
    EXPECT_EQ(failureOf<GamePack>(MLBTest::fixture("live_feed.json").replace("716463", "9223372036854775808")),
              QStringLiteral("gamePk: 9223372036854775808 is outside the signed 64-bit range"));
}

TEST(GamePack, ReadingThroughSimdjsonAgreesOnOneByteChanges)
{
    // Bytes of the fixture replaced one at a time by bytes that matter to
    // the grammar: both readings take or refuse each body alike.
    MLBJSONDecoder strict;
    strict.setReadsThroughSimdjson(false);
    const QByteArray fixture = MLBTest::fixture("live_feed.json");
    // Brackets, separators, the quote and the backslash alter the structure; digit, sign, point
    // and e alter numbers. The control character 1 may not stand bare anywhere in JSON, not even
    // inside a string.
    const char replacements[] = {'{', '}', '[', ']', ',', ':', '"', '\\', '0', '-', '.', 'e', ' ', 'x', '\x01'};
    int taken = 0, refused = 0;
    for (qsizetype at = 0; at < fixture.size(); at += 3) {
        for (const char replacement : replacements) {
            // The same byte would leave the body unchanged and add a test of the plain fixture.
            if (fixture[at] == replacement)
                continue;
            QByteArray body = fixture;
            body[at] = replacement;
            MLBDecodeFailure fastFailure, strictFailure;
            const std::optional<GamePack> fast = MLBJSONDecoder().decode<GamePack>(body, &fastFailure);
            const std::optional<GamePack> slow = strict.decode<GamePack>(body, &strictFailure);
            // Asserted, so the run stops at the first difference. The replacement is printed as a
            // number because the control character would not show.
            ASSERT_EQ(fast.has_value(), slow.has_value()) << "byte " << at << " as " << int(replacement);
            if (fast) {
                ASSERT_TRUE(*fast == *slow) << "byte " << at << " as " << int(replacement);
                ++taken;
            } else {
                ASSERT_EQ(fastFailure.message(), strictFailure.message()) << "byte " << at << " as " << int(replacement);
                ++refused;
            }
        }
    }
    // Guards against a loop that tests too little. Both bounds together need at least 11002
    // bodies; with at most 15 per place that takes 734 places, three bytes apart, so a fixture of
    // at least 2200 bytes.
    EXPECT_GT(taken, 1000);
    EXPECT_GT(refused, 10000);
}

TEST(GamePack, ReadingThroughSimdjsonChecksWhatItDoesNotRead)
{
    // Each row changes the fixture's text in one place, in a part no record
    // reads (the plays, the metadata) or in one that is read: both readings
    // take the body or refuse it alike, with the same records or message.
    struct Change {
        // Only the first place where this text stands in the fixture is replaced; later ones stay.
        const char* from;
        const char* to;
    };
    // The rows try misspelt literals, malformed numbers, stray separators, broken escapes and
    // nesting, then unusual spellings such as an escaped letter in a key, a member given twice and
    // both ends of the 64-bit range. A row does not say whether its body should decode, only that
    // the two readings must agree.
    const Change changes[] = {
        {"\"rbi\": 1,", "\"rbi\": tru,"},
        {"\"rbi\": 1,", "\"rbi\": truex,"},
        {"\"rbi\": 1,", "\"rbi\": nul,"},
        {"\"rbi\": 1,", "\"rbi\": 01,"},
        {"\"rbi\": 1,", "\"rbi\": 1.,"},
        {"\"rbi\": 1,", "\"rbi\": -,"},
        {"\"rbi\": 1,", "\"rbi\": 1e,"},
        {"\"rbi\": 1,", "\"rbi\": 1e+,"},
        {"\"rbi\": 1,", "\"rbi\": +1,"},
        {"\"rbi\": 1,", "\"rbi\": .5,"},
        {"\"rbi\": 1,", "\"rbi\": 1 2,"},
        {"\"rbi\": 1,", "\"rbi\": 1\"a\","},
        {"\"rbi\": 1,", "\"rbi\": -0.5e-3, \"x\": [true, false, null, {}, [], \"\", -0, 0, 1E+2],"},
        {"\"rbi\": 1,", "\"rbi\": [1,],"},
        {"\"rbi\": 1,", "\"rbi\": [1 2],"},
        {"\"rbi\": 1,", "\"rbi\": {\"a\" 1},"},
        {"\"rbi\": 1,", "\"rbi\": {\"a\": 1,},"},
        {"\"rbi\": 1,", "\"rbi\": {1: 1},"},
        {"\"rbi\": 1,", "\"rbi\": {\"a\": 1]},"},
        {"\"rbi\": 1,", "\"rbi\": [{\"a\": [1, {\"b\": null}]}],"},
        {"\"rbi\": 1,", "\"rbi\": 1,,"},
        {"\"rbi\": 1,", "\"rbi\" 1,"},
        {"\"rbi\": 1,", "\"rbi\":: 1,"},
        {"\"rbi\": 1,", "\"rbi\": \"\\x\","},
        {"\"rbi\": 1,", "\"rbi\": \"\\u12G4\","},
        {"\"rbi\": 1,", "\"rbi\": \"\\u12\","},
        {"\"rbi\": 1,", "\"rbi\": \"a\\\\\\\"b\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00\","},
        {"\"rbi\": 1,", "\"rbi\": \"\\\\\","},
        {"\"rbi\": 1,", "\"rbi\": \"\\\","},
        {"\"rbi\": 1,", "\"rbi\": \"tab\there\","},
        {"\"rbi\": 1,", "\"rbi\": \"\xff\","},
        {"\"rbi\": 1,", "\"r\\u0062i\": 1,"},
        {"\"rbi\": 1,", "\"rbi\": \"\\ud800\","},
        {"\"rbi\": 1,", "\"rbi\": \"a\" \"b\","},
        {"\"rbi\": 1,", "\"rbi\": x,"},
        {"\"rbi\": 1,", "\"rbi\": \x0c 1,"},
        {"\"wait\": 10,", "\"wait\": 10, \"deep\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]],"},
        {"\"Marcus Bell\"", "\"Marcus \\\"Bell\\\"\""},
        {"\"Marcus Bell\"", "\"Marcus\\u0020Bell\""},
        {"\"Marcus Bell\"", "null"},
        {"\"Marcus Bell\"", "7"},
        {"\"jerseyNumber\": \"44\"", "\"jerseyNumber\": null"},
        {"\"jerseyNumber\": \"44\"", "\"jersey\\u004eumber\": \"44\""},
        {"\"jerseyNumber\": \"44\"", "\"jerseyNumber\": \"44\", \"jerseyNumber\": \"45\""},
        {"\"avg\": \".262\"", "\"avg\": \".262\", \"avg\": null"},
        {"\"avg\": \".262\"", "\"avg\": 262"},
        {"\"gamePk\": 716463", "\"gamePk\": -0"},
        {"\"gamePk\": 716463", "\"gamePk\": -716463"},
        {"\"gamePk\": 716463", "\"gamePk\": 0716463"},
        {"\"gamePk\": 716463", "\"gamePk\": 999999999999999999"},
        {"\"gamePk\": 716463", "\"gamePk\": 9223372036854775807"},
        {"\"gamePk\": 716463", "\"gamePk\": -9223372036854775808"},
        {"\"gamePk\": 716463", "\"gamePk\": true"},
        {"\"gamePk\": 716463", "\"gamePk\": 716463 "},
        {"{", " {"},
        {"{", "[{"},
    };
    MLBJSONDecoder strict;
    strict.setReadsThroughSimdjson(false);
    const QByteArray fixture = MLBTest::fixture("live_feed.json");
    int refused = 0;
    for (const Change& change : changes) {
        QByteArray body = fixture;
        const qsizetype at = body.indexOf(change.from);
        // If the fixture loses this text, the test stops here; otherwise the row would have
        // nothing to change.
        ASSERT_GE(at, 0) << change.from;
        // Takes out as many bytes as from is long, 9 for the rbi rows, and puts in to, whatever
        // its length.
        body.replace(at, qsizetype(std::strlen(change.from)), change.to);
        MLBDecodeFailure fastFailure, strictFailure;
        const std::optional<GamePack> fast = MLBJSONDecoder().decode<GamePack>(body, &fastFailure);
        const std::optional<GamePack> slow = strict.decode<GamePack>(body, &strictFailure);
        ASSERT_EQ(fast.has_value(), slow.has_value()) << change.to;
        if (fast)
            EXPECT_TRUE(*fast == *slow) << change.to;
        else
            EXPECT_EQ(fastFailure.message(), strictFailure.message()) << change.to;
        refused += fast ? 0 : 1;
    }
    // Most rows break the body; a few are sound JSON written unusually.
    EXPECT_GE(refused, 30);
    // Texts repeated across players are the same values as texts read once.
    const auto feed = MLBJSONDecoder().decode<GamePack>(fixture);
    ASSERT_TRUE(feed);
    // A second, separate decoder reads the fixture again, and the strict one reads it last; all
    // three records must be equal.
    const auto again = MLBJSONDecoder().decode<GamePack>(fixture);
    ASSERT_TRUE(again);
    EXPECT_TRUE(*feed == *again);
    EXPECT_TRUE(*feed == *strict.decode<GamePack>(fixture));
}
