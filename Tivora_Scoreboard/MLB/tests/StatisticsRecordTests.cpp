/*
 * Pins down how JSON objects become Batting, Fielding and Pitching records and the Stats object
 * that holds them. The tests run from a fixture with a value for each member, through absent
 * members, number and text edge cases and rejected input, to key matching and unknown keys. Two
 * outcomes are kept apart throughout: a member that is missing or null leaves an empty optional in
 * a successful decode, while a member of the wrong kind makes the whole decode fail. Except for
 * the fixture, the inputs are inline, so each test can be read alone.
 */
#include "GamePack.h"
#include "MLBTestHelpers.h"

#include <limits>

using namespace MLB;
using MLBTest::decode;
using MLBTest::failureOf;
using Stats = GamePack::LiveData::BoxScore::HomeAway::TeamInfo::Player::Stats;

// The fixture numbers its values in sequence, 101 to 132 for batting, 201 to 210 for fielding and
// 301 to 357 for pitching. No value occurs twice, so a key wired to the wrong member shows up as a
// mismatch and the number tells which one it was. A new member needs a fresh number in the fixture
// and a line here.
TEST(StatisticsRecords, FixtureFillsEveryMemberOfAllThreeRecords)
{
    const auto stats = decode<Stats>(MLBTest::fixture("statistics_all_members.json"));
    // Both assertions end the test on failure, because the references below dereference the
    // optionals.
    ASSERT_TRUE(stats);
    ASSERT_TRUE(stats->batting && stats->fielding && stats->pitching);
    const Batting& b = *stats->batting;
    const Fielding& f = *stats->fielding;
    const Pitching& p = *stats->pitching;
    // batting
    EXPECT_EQ(b.gamesPlayed, 101);
    EXPECT_EQ(b.flyOuts, 102);
    EXPECT_EQ(b.groundOuts, 103);
    EXPECT_EQ(b.runs, 104);
    EXPECT_EQ(b.doubles, 105);
    EXPECT_EQ(b.triples, 106);
    EXPECT_EQ(b.homeRuns, 107);
    EXPECT_EQ(b.strikeOuts, 108);
    EXPECT_EQ(b.baseOnBalls, 109);
    EXPECT_EQ(b.intentionalWalks, 110);
    EXPECT_EQ(b.hits, 111);
    EXPECT_EQ(b.hitByPitch, 112);
    // Text members carry their place in the sequence behind a dot, so a batting value such as .113
    // also checks that no leading zero is added.
    EXPECT_EQ(b.avg, QStringLiteral(".113"));
    EXPECT_EQ(b.atBats, 114);
    EXPECT_EQ(b.obp, QStringLiteral(".115"));
    EXPECT_EQ(b.slg, QStringLiteral(".116"));
    EXPECT_EQ(b.ops, QStringLiteral(".117"));
    EXPECT_EQ(b.caughtStealing, 118);
    EXPECT_EQ(b.stolenBases, 119);
    EXPECT_EQ(b.stolenBasePercentage, QStringLiteral(".120"));
    EXPECT_EQ(b.groundIntoDoublePlay, 121);
    EXPECT_EQ(b.groundIntoTriplePlay, 122);
    EXPECT_EQ(b.plateAppearances, 123);
    EXPECT_EQ(b.totalBases, 124);
    EXPECT_EQ(b.rbi, 125);
    EXPECT_EQ(b.leftOnBase, 126);
    EXPECT_EQ(b.sacBunts, 127);
    EXPECT_EQ(b.sacFlies, 128);
    EXPECT_EQ(b.babip, QStringLiteral(".129"));
    EXPECT_EQ(b.catchersInterference, 130);
    EXPECT_EQ(b.pickoffs, 131);
    EXPECT_EQ(b.atBatsPerHomeRun, QStringLiteral(".132"));
    // fielding
    EXPECT_EQ(f.assists, 201);
    EXPECT_EQ(f.putOuts, 202);
    EXPECT_EQ(f.errors, 203);
    EXPECT_EQ(f.chances, 204);
    EXPECT_EQ(f.fielding, QStringLiteral(".205"));
    EXPECT_EQ(f.caughtStealing, 206);
    EXPECT_EQ(f.passedBall, 207);
    EXPECT_EQ(f.stolenBases, 208);
    EXPECT_EQ(f.stolenBasePercentage, QStringLiteral(".209"));
    EXPECT_EQ(f.pickoffs, 210);
    // pitching
    EXPECT_EQ(p.gamesPlayed, 301);
    EXPECT_EQ(p.gamesStarted, 302);
    EXPECT_EQ(p.groundOuts, 303);
    EXPECT_EQ(p.airOuts, 304);
    EXPECT_EQ(p.runs, 305);
    EXPECT_EQ(p.doubles, 306);
    EXPECT_EQ(p.triples, 307);
    EXPECT_EQ(p.homeRuns, 308);
    EXPECT_EQ(p.strikeOuts, 309);
    EXPECT_EQ(p.baseOnBalls, 310);
    EXPECT_EQ(p.intentionalWalks, 311);
    EXPECT_EQ(p.hits, 312);
    EXPECT_EQ(p.hitByPitch, 313);
    EXPECT_EQ(p.atBats, 314);
    // Pitching texts repeat the last digit of their number after the point: 315 becomes 315.5 and
    // 320 becomes 320.0. The trailing zero of 320.0 would be lost if the text passed through a
    // number.
    EXPECT_EQ(p.obp, QStringLiteral("315.5"));
    EXPECT_EQ(p.caughtStealing, 316);
    EXPECT_EQ(p.stolenBases, 317);
    EXPECT_EQ(p.stolenBasePercentage, QStringLiteral("318.8"));
    EXPECT_EQ(p.numberOfPitches, 319);
    EXPECT_EQ(p.era, QStringLiteral("320.0"));
    EXPECT_EQ(p.inningsPitched, QStringLiteral("321.1"));
    EXPECT_EQ(p.wins, 322);
    EXPECT_EQ(p.losses, 323);
    EXPECT_EQ(p.saves, 324);
    EXPECT_EQ(p.saveOpportunities, 325);
    EXPECT_EQ(p.holds, 326);
    EXPECT_EQ(p.blownSaves, 327);
    EXPECT_EQ(p.earnedRuns, 328);
    EXPECT_EQ(p.whip, QStringLiteral("329.9"));
    EXPECT_EQ(p.battersFaced, 330);
    EXPECT_EQ(p.outs, 331);
    EXPECT_EQ(p.gamesPitched, 332);
    EXPECT_EQ(p.completeGames, 333);
    EXPECT_EQ(p.shutouts, 334);
    EXPECT_EQ(p.pitchesThrown, 335);
    EXPECT_EQ(p.balls, 336);
    EXPECT_EQ(p.strikes, 337);
    EXPECT_EQ(p.strikePercentage, QStringLiteral("338.8"));
    EXPECT_EQ(p.hitBatsmen, 339);
    EXPECT_EQ(p.balks, 340);
    EXPECT_EQ(p.wildPitches, 341);
    EXPECT_EQ(p.pickoffs, 342);
    EXPECT_EQ(p.groundOutsToAirouts, QStringLiteral("343.3"));
    EXPECT_EQ(p.rbi, 344);
    EXPECT_EQ(p.winPercentage, QStringLiteral("345.5"));
    EXPECT_EQ(p.gamesFinished, 346);
    EXPECT_EQ(p.strikeoutWalkRatio, QStringLiteral("347.7"));
    EXPECT_EQ(p.strikeoutsPer9Inn, QStringLiteral("348.8"));
    EXPECT_EQ(p.walksPer9Inn, QStringLiteral("349.9"));
    EXPECT_EQ(p.hitsPer9Inn, QStringLiteral("350.0"));
    EXPECT_EQ(p.runsScoredPer9, QStringLiteral("351.1"));
    EXPECT_EQ(p.homeRunsPer9, QStringLiteral("352.2"));
    EXPECT_EQ(p.inheritedRunners, 353);
    EXPECT_EQ(p.inheritedRunnersScored, 354);
    EXPECT_EQ(p.catchersInterference, 355);
    EXPECT_EQ(p.sacBunts, 356);
    EXPECT_EQ(p.sacFlies, 357);
}

TEST(StatisticsRecords, EmptyObjectGivesEveryMemberAbsent)
{
    // Comparing against a default record checks two things at once: a failed decode would be an
    // empty optional and so unequal, and a member filled with 0 instead of left absent would
    // differ as well.
    EXPECT_EQ(decode<Batting>("{}"), Batting());
    EXPECT_EQ(decode<Fielding>("{}"), Fielding());
    EXPECT_EQ(decode<Pitching>("{}"), Pitching());
    const auto stats = decode<Stats>("{}");
    ASSERT_TRUE(stats);
    // The nested records must be absent, not present with empty members.
    EXPECT_FALSE(stats->batting || stats->pitching || stats->fielding);
}

TEST(StatisticsRecords, IntegerValues)
{
    struct Row {
        const char* json;
        std::optional<qint64> hits;
    };
    // Whole numbers are accepted in any JSON spelling: 1e2 is 100 and 1200e-2 is 12. The long rows
    // rule out a detour through double. 9007199254740993 is 2^53 + 1, which a double would turn
    // into 9007199254740992, and 9223372036854775807.0 would round up to 2^63, one past the
    // largest qint64. The last two rows show that null and a missing key both give an absent
    // member without failing.
    const Row rows[] = {
        {R"({"hits": 0})", 0},
        {R"({"hits": -4})", -4},
        {R"({"hits": 12.0})", 12},
        {R"({"hits": 1e2})", 100},
        {R"({"hits": 1200e-2})", 12},
        {R"({"hits": -0.0})", 0},
        {R"({"hits": 9223372036854775807})", std::numeric_limits<qint64>::max()},
        {R"({"hits": -9223372036854775808})", std::numeric_limits<qint64>::min()},
        {R"({"hits": 9223372036854775807.0})", std::numeric_limits<qint64>::max()},
        {R"({"hits": 9007199254740993.0})", Q_INT64_C(9007199254740993)},
        {R"({"hits": null})", std::nullopt},
        {R"({"atBats": 3})", std::nullopt},
    };
    for (const Row& row : rows) {
        const auto batting = decode<Batting>(row.json);
        // GoogleTest evaluates the streamed text only when the assertion fails, so the second
        // decode for the message costs nothing in a passing run.
        ASSERT_TRUE(batting) << row.json << ": " << failureOf<Batting>(row.json).toStdString();
        EXPECT_EQ(batting->hits, row.hits) << row.json;
    }
}

TEST(StatisticsRecords, ValuesThatFailTheDecode)
{
    // The first two rows lie one step outside the signed 64-bit range, and 9.3e18 lies above its
    // limit of about 9.22e18. 1e-1 is 0.1 and so has a fraction, like 2.5. The remaining rows show
    // that nothing is converted between kinds: "3" is no number, and 0.3 is no text for avg.
    const char* rows[] = {
        R"({"hits": 9223372036854775808})",
        R"({"hits": -9223372036854775809})",
        R"({"hits": 9.3e18})",
        R"({"hits": 1e400})",
        R"({"hits": "3"})",
        R"({"hits": 2.5})",
        R"({"hits": 1e-1})",
        R"({"hits": true})",
        R"({"hits": [3]})",
        R"({"hits": {"value": 3}})",
        R"({"avg": 0.3})",
        R"({"avg": false})",
        R"({"avg": [".300"]})",
    };
    for (const char* json : rows)
        EXPECT_FALSE(decode<Batting>(json)) << json;
    EXPECT_FALSE(decode<Fielding>(R"({"fielding": 0.985})"));
    EXPECT_FALSE(decode<Fielding>(R"({"assists": true})"));
    EXPECT_FALSE(decode<Pitching>(R"({"era": 3.5})"));
    EXPECT_FALSE(decode<Pitching>(R"({"wins": "7"})"));
    // A nested record of the wrong kind fails the enclosing Stats too; it is not treated as
    // absent.
    EXPECT_FALSE(decode<Stats>(R"({"batting": 3})"));
    EXPECT_FALSE(decode<Stats>(R"({"pitching": "none"})"));
    EXPECT_FALSE(decode<Stats>(R"({"fielding": []})"));
}

TEST(StatisticsRecords, FailureNamesTheMember)
{
    // The message starts with the path to the member, joined by dots from the outermost object
    // decoded. Decoding Batting directly, as in the last case here, therefore gives plain "hits"
    // with no prefix.
    EXPECT_EQ(failureOf<Stats>(R"({"batting": {"hits": "3"}})"),
              QStringLiteral("batting.hits: expected a whole number, found a string"));
    EXPECT_EQ(failureOf<Stats>(R"({"pitching": {"wins": 2.5}})"),
              QStringLiteral("pitching.wins: 2.5 is not a whole number"));
    EXPECT_EQ(failureOf<Batting>(R"({"hits": 9223372036854775808})"),
              QStringLiteral("hits: 9223372036854775808 is outside the signed 64-bit range"));
}

TEST(StatisticsRecords, TextsAreKeptExactly)
{
    // Spaces, the empty text and the placeholder -.-- are all values as far as the decoder is
    // concerned; none is trimmed or read as a number.
    const auto batting = decode<Batting>(R"({"avg": " .300 ", "obp": "", "slg": "-.--", "ops": "1.000"})");
    ASSERT_TRUE(batting);
    EXPECT_EQ(batting->avg, QStringLiteral(" .300 "));
    EXPECT_EQ(batting->obp, QString());
    // An empty text that was sent differs from a key that was not sent: obp holds a value here,
    // whereas babip below holds none.
    EXPECT_TRUE(batting->obp.has_value());
    EXPECT_EQ(batting->slg, QStringLiteral("-.--"));
    EXPECT_EQ(batting->ops, QStringLiteral("1.000"));
    EXPECT_FALSE(batting->babip);
}

TEST(StatisticsRecords, KeysMatchExactly)
{
    // Near-miss keys are ignored like any other, so the member stays absent.
    const auto batting = decode<Batting>(R"({"strikeouts": 5, "groundedIntoDoublePlay": 1, "AVG": ".250",
                                            "catcherInterference": 1, "hits": 7, "atBats": 21})");
    ASSERT_TRUE(batting);
    EXPECT_FALSE(batting->strikeOuts);
    EXPECT_FALSE(batting->groundIntoDoublePlay);
    EXPECT_FALSE(batting->avg); // never computed from hits and atBats
    EXPECT_FALSE(batting->catchersInterference);
    // The correctly spelled key beside the near misses proves that the record really was read.
    EXPECT_EQ(batting->hits, 7);
    // Names compare after their escapes are resolved.
    Batting escaped;
    escaped.hits = 4;
    escaped.atBats = 9;
    EXPECT_EQ(decode<Batting>(R"({"\u0068its": 4, "at\u0042ats": 9})"), escaped);

    const auto fielding = decode<Fielding>(R"({"putouts": 3, "passedBalls": 1, "pickOffs": 2, "chances": 9,
                                              "assists": 1, "errors": 0})");
    ASSERT_TRUE(fielding);
    EXPECT_FALSE(fielding->putOuts || fielding->passedBall || fielding->pickoffs);
    EXPECT_EQ(fielding->chances, 9); // stored as sent, not the sum of the others

    const auto pitching = decode<Pitching>(R"({"strikeouts": 5, "groundOutsToAirOuts": "1.20",
                                              "runsScoredPer9Inn": "4.50", "strikeoutsPer9": "9.00",
                                              "numberOfPitches": 98})");
    ASSERT_TRUE(pitching);
    // pitchesThrown stays absent although numberOfPitches is sent: the two are separate members,
    // and neither stands in for the other.
    EXPECT_FALSE(pitching->strikeOuts || pitching->groundOutsToAirouts || pitching->runsScoredPer9
                 || pitching->strikeoutsPer9Inn || pitching->pitchesThrown);
    EXPECT_EQ(pitching->numberOfPitches, 98);
}

TEST(StatisticsRecords, ExtraMembersAreIgnoredWhateverTheyHold)
{
    // Values under unknown keys are not checked for kind or range. 1e999999 passes here under
    // "huge", while 1e400 under "hits" fails the decode.
    const auto batting = decode<Batting>(R"({"hits": 2, "summary": {"deep": [1, {"x": null}]}, "list": [true, "a"],
                                            "huge": 1e999999, "text": "x"})");
    ASSERT_TRUE(batting);
    EXPECT_EQ(batting->hits, 2);
}

TEST(StatisticsRecords, SameObjectDecodesAlikeInEveryPlace)
{
    // The same bytes are decoded inside a player's Stats, inside TeamStats and on their own, and
    // the three results must be equal, so the place of the object has no influence on its reading.
    const QByteArray line = R"({"hits": 2, "avg": ".250"})";
    const auto stats = decode<Stats>("{\"batting\": " + line + "}");
    const auto team = decode<GamePack::LiveData::BoxScore::HomeAway::TeamInfo::TeamStats>("{\"batting\": " + line + "}");
    ASSERT_TRUE(stats && team);
    EXPECT_EQ(stats->batting, team->batting);
    EXPECT_EQ(stats->batting, decode<Batting>(line));
}
