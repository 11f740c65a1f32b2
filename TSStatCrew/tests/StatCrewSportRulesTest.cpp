// Sport rules that the fixture files do not show on their own.

#include "StatCrewBaseball.h"
#include "StatCrewController.h"
#include "StatCrewFootball.h"
#include "StatCrewVolleyball.h"

#include <gtest/gtest.h>

namespace {

// The game arrives through a callback and is read straight after the call, so this helper depends
// on parseGameData running the callback before it returns. Without that call the result is null.
std::shared_ptr<StatCrewGame> parseRulesGame(const QByteArray& document)
{
    std::shared_ptr<StatCrewGame> result;
    StatCrewController::parseGameData(document, QStringLiteral("rules.xml"),
                                      [&](std::shared_ptr<StatCrewGame> game) { result = std::move(game); });
    return result;
}

// The pointer stays owned by the game, so the game must outlive it. A player of another class
// gives null from the dynamic_cast.
template <class T>
T* player(const std::shared_ptr<StatCrewGame>& game, int team, int index)
{
    return dynamic_cast<T*>(game->teams.at(team)->players.at(index).get());
}

StatCrewText rulesText(const char* value) { return QString::fromUtf8(value); }

} // namespace

// Player 1 carries both attributes and ends as KR, while player 2 has no startpos and stays WR.
TEST(StatCrewSportRules, footballStartingPositionReplacesPosOnlyWhenPresent)
{
    const auto game = parseRulesGame(R"(<fbgame><team>
        <player uni="1" pos="WR" startpos="KR"/><player uni="2" pos="WR"/><player uni="3" startpos=""/>
      </team></fbgame>)");
    EXPECT_EQ(player<StatCrewFootballPlayer>(game, 0, 0)->position, rulesText("KR"));
    EXPECT_EQ(player<StatCrewFootballPlayer>(game, 0, 1)->position, rulesText("WR")) << "a bench player keeps pos";
    EXPECT_EQ(player<StatCrewFootballPlayer>(game, 0, 2)->position, rulesText(""));
}

// Tackles are read from tot_tack. Player 5 has tot_tack 9 beside a decoy tottack 1 and must give
// 9; the totals hold just the decoy and must give no value.
TEST(StatCrewSportRules, footballDefenseTotalTacklesAndPlayerOnlyGroups)
{
    const auto game = parseRulesGame(R"(<fbgame><team>
        <totals><defense tottack="4"/></totals>
        <player uni="5"><defense tot_tack="9" tottack="1"/><penalties no="3"/></player>
      </team></fbgame>)");
    auto* totals = dynamic_cast<StatCrewFootballTotals*>(game->teams.at(0)->totals.get());
    // The defense element makes its group even though the field stays unset. A null group ends the
    // test here, before the next line reads through it.
    ASSERT_TRUE(totals->defense);
    EXPECT_EQ(totals->defense->df_tottack, std::nullopt) << "the attribute is \"tot_tack\"";
    auto* five = player<StatCrewFootballPlayer>(game, 0, 0);
    EXPECT_EQ(five->defense->df_tottack, rulesText("9"));
}

// Digits with an optional sign must fill the whole text: 007 is 7, while a space on either side, a
// decimal point or a bare sign gives no value. The last two rows sit on both sides of the largest
// qint64, so an overflow must give no value and not wrap.
TEST(StatCrewSportRules, batOrderNumbers)
{
    struct Row {
        const char* uni;
        std::optional<qint64> value;
    } rows[] = {
        {"7", 7},           {"+7", 7},          {"007", 7},           {"-12", -12},
        {"7 ", std::nullopt}, {"7.0", std::nullopt}, {"A7", std::nullopt}, {"", std::nullopt},
        {"+", std::nullopt},  {" 7", std::nullopt},  {"9223372036854775807", 9223372036854775807LL},
        {"9223372036854775808", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(statCrewDecimalInteger(QString::fromUtf8(row.uni)), row.value) << row.uni;
}

// Uniform 7 exists in both teams, so vh and uni together pick the player. The second list replaces
// the first: 3 leaves the court, 5 stays on but loses the libero mark, and 7 and 12 come on.
TEST(StatCrewSportRules, volleyballOnCourtListsStandForTheCourtAsItIsNow)
{
    const auto game = parseRulesGame(R"(<vbgame>
        <team vh="H"><player uni="3"/><player uni="5"/><player uni="7"/><player uni="12"/><player name="no number"/></team>
        <team vh="V"><player uni="7"/></team>
        <oncourtlist><oncourt uni="5" vh="H" libero=""/><oncourt uni="3" vh="H" libero="N"/></oncourtlist>
        <oncourtlist><oncourt uni="7" vh="H" libero="Y"/><oncourt uni="12" vh="H"/><oncourt uni="5" vh="H"/>
          <oncourt uni="7"/></oncourtlist>
      </vbgame>)");
    ASSERT_TRUE(game);
    auto* three = player<StatCrewVolleyballPlayer>(game, 0, 0);
    auto* five = player<StatCrewVolleyballPlayer>(game, 0, 1);
    auto* seven = player<StatCrewVolleyballPlayer>(game, 0, 2);
    auto* twelve = player<StatCrewVolleyballPlayer>(game, 0, 3);
    EXPECT_EQ(seven->oncourt, rulesText("Y"));
    EXPECT_TRUE(seven->islibero);
    EXPECT_EQ(twelve->oncourt, rulesText("Y"));
    EXPECT_FALSE(twelve->islibero);
    EXPECT_EQ(three->oncourt, std::nullopt) << "the earlier list does not linger";
    EXPECT_EQ(five->oncourt, rulesText("Y"));
    EXPECT_FALSE(five->islibero) << "the later list decides who is libero";
    EXPECT_EQ(player<StatCrewVolleyballPlayer>(game, 0, 4)->oncourt, std::nullopt);
    EXPECT_EQ(player<StatCrewVolleyballPlayer>(game, 1, 0)->oncourt, std::nullopt) << "an entry without vh is dropped";

    // The first list is parsed on its own here, because in the game above the second list hides
    // what it set.
    const auto first = parseRulesGame(R"(<vbgame>
        <team vh="H"><player uni="3"/><player uni="5"/></team>
        <oncourtlist><oncourt uni="5" vh="H" libero=""/><oncourt uni="3" vh="H" libero="N"/></oncourtlist>
      </vbgame>)");
    EXPECT_TRUE(player<StatCrewVolleyballPlayer>(first, 0, 1)->islibero) << "an empty libero attribute marks the libero";
    EXPECT_FALSE(player<StatCrewVolleyballPlayer>(first, 0, 0)->islibero) << "libero=\"N\" does not";
    EXPECT_EQ(player<StatCrewVolleyballPlayer>(first, 0, 0)->oncourt, rulesText("Y"));
}
