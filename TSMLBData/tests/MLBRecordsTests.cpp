/*
 * Checks the record classes without any XML: attributes are given as maps, and getters, text forms
 * and key access are compared with fixed results. Tables pair each attribute name with its getter,
 * and the template helpers build a map from a table and read it back through the same table. Later
 * tests follow the way lines become players: blocks collect lines, a team merges lines by id, and
 * buildTeams() picks the blocks by their flag. That last step needs the box score to be set first,
 * since without it no teams are made.
 */
#include "MLBData.h"
#include "MLBParserController.h"
#include "MLBTestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// One table row. The getter is typed by the record, so a row naming a getter of another class does
// not compile, even where two records share an attribute name.
template <typename Record>
struct TextField {
    const char* attribute;
    MLBText (Record::*getter)() const;
};

// A text field added to the record is checked only once it has a row here; a missing row goes
// unnoticed.
const TextField<MLBBoxScore> kBoxScoreFields[] = {
    {"game_id", &MLBBoxScore::game_id},
    {"game_pk", &MLBBoxScore::game_pk},
    {"venue_id", &MLBBoxScore::venue_id},
    {"venue_name", &MLBBoxScore::venue_name},
    {"home_sport_code", &MLBBoxScore::home_sport_code},
    {"date", &MLBBoxScore::date},
    {"status_ind", &MLBBoxScore::status_ind},
    {"away_team_code", &MLBBoxScore::away_team_code},
    {"away_id", &MLBBoxScore::away_id},
    {"away_fname", &MLBBoxScore::away_fname},
    {"away_sname", &MLBBoxScore::away_sname},
    {"away_wins", &MLBBoxScore::away_wins},
    {"away_loss", &MLBBoxScore::away_loss},
    {"home_team_code", &MLBBoxScore::home_team_code},
    {"home_id", &MLBBoxScore::home_id},
    {"home_fname", &MLBBoxScore::home_fname},
    {"home_sname", &MLBBoxScore::home_sname},
    {"home_wins", &MLBBoxScore::home_wins},
    {"home_loss", &MLBBoxScore::home_loss},
};

// The inning entries are not covered by a table: their getters return a plain QString, not an
// MLBText, and a missing value is an empty text there.
const TextField<MLBLineScore> kLineScoreFields[] = {
    {"away_team_runs", &MLBLineScore::away_team_runs},
    {"home_team_runs", &MLBLineScore::home_team_runs},
    {"away_team_hits", &MLBLineScore::away_team_hits},
    {"home_team_hits", &MLBLineScore::home_team_hits},
    {"away_team_errors", &MLBLineScore::away_team_errors},
    {"home_team_errors", &MLBLineScore::home_team_errors},
};

// The texts of the block itself. Its batter lines are added separately through addBatter() and
// have their own table.
const TextField<MLBBatting> kBattingFields[] = {
    {"team_flag", &MLBBatting::team_flag},
    {"ab", &MLBBatting::ab},
    {"r", &MLBBatting::r},
    {"h", &MLBBatting::h},
    {"d", &MLBBatting::d},
    {"t", &MLBBatting::t},
    {"hr", &MLBBatting::hr},
    {"rbi", &MLBBatting::rbi},
    {"bb", &MLBBatting::bb},
    {"po", &MLBBatting::po},
    {"da", &MLBBatting::da},
    {"so", &MLBBatting::so},
    {"lob", &MLBBatting::lob},
    {"avg", &MLBBatting::avg},
    {"obp", &MLBBatting::obp},
    {"slg", &MLBBatting::slg},
    {"ops", &MLBBatting::ops},
};

// batting_order() has no row because it is a number counted by the block and not an attribute; bo
// is the text from the attribute and is independent of it.
const TextField<MLBBatter> kBatterFields[] = {
    {"id", &MLBBatter::id},
    {"name", &MLBBatter::name},
    {"name_display_first_last", &MLBBatter::name_display_first_last},
    {"pos", &MLBBatter::pos},
    {"bo", &MLBBatter::bo},
    {"ab", &MLBBatter::ab},
    {"po", &MLBBatter::po},
    {"r", &MLBBatter::r},
    {"a", &MLBBatter::a},
    {"bb", &MLBBatter::bb},
    {"sac", &MLBBatter::sac},
    {"t", &MLBBatter::t},
    {"sf", &MLBBatter::sf},
    {"h", &MLBBatter::h},
    {"e", &MLBBatter::e},
    {"d", &MLBBatter::d},
    {"hbp", &MLBBatter::hbp},
    {"so", &MLBBatter::so},
    {"hr", &MLBBatter::hr},
    {"rbi", &MLBBatter::rbi},
    {"lob", &MLBBatter::lob},
    {"fldg", &MLBBatter::fldg},
    {"sb", &MLBBatter::sb},
    {"cs", &MLBBatter::cs},
    {"s_hr", &MLBBatter::s_hr},
    {"s_rbi", &MLBBatter::s_rbi},
    {"s_h", &MLBBatter::s_h},
    {"s_bb", &MLBBatter::s_bb},
    {"s_r", &MLBBatter::s_r},
    {"s_so", &MLBBatter::s_so},
    {"avg", &MLBBatter::avg},
    {"obp", &MLBBatter::obp},
    {"slg", &MLBBatter::slg},
    {"ops", &MLBBatter::ops},
    {"go", &MLBBatter::go},
    {"ao", &MLBBatter::ao},
};

// Several names here also occur in the pitcher table below. Each is read from its own element, so
// both tables need their row.
const TextField<MLBPitching> kPitchingFields[] = {
    {"team_flag", &MLBPitching::team_flag},
    {"out", &MLBPitching::out},
    {"h", &MLBPitching::h},
    {"r", &MLBPitching::r},
    {"er", &MLBPitching::er},
    {"bb", &MLBPitching::bb},
    {"so", &MLBPitching::so},
    {"hr", &MLBPitching::hr},
    {"bf", &MLBPitching::bf},
    {"era", &MLBPitching::era},
};

// Close names such as s and game_s, or l and loss, are separate attributes; the distinct test
// values catch a getter that reads its neighbour.
const TextField<MLBPitcher> kPitcherFields[] = {
    {"id", &MLBPitcher::id},
    {"name", &MLBPitcher::name},
    {"name_display_first_last", &MLBPitcher::name_display_first_last},
    {"pos", &MLBPitcher::pos},
    {"out", &MLBPitcher::out},
    {"bf", &MLBPitcher::bf},
    {"er", &MLBPitcher::er},
    {"r", &MLBPitcher::r},
    {"h", &MLBPitcher::h},
    {"so", &MLBPitcher::so},
    {"hr", &MLBPitcher::hr},
    {"bb", &MLBPitcher::bb},
    {"np", &MLBPitcher::np},
    {"s", &MLBPitcher::s},
    {"w", &MLBPitcher::w},
    {"l", &MLBPitcher::l},
    {"sv", &MLBPitcher::sv},
    {"bs", &MLBPitcher::bs},
    {"hld", &MLBPitcher::hld},
    {"s_ip", &MLBPitcher::s_ip},
    {"s_h", &MLBPitcher::s_h},
    {"s_r", &MLBPitcher::s_r},
    {"s_er", &MLBPitcher::s_er},
    {"s_bb", &MLBPitcher::s_bb},
    {"s_so", &MLBPitcher::s_so},
    {"game_s", &MLBPitcher::game_s},
    {"game_score", &MLBPitcher::game_score},
    {"era", &MLBPitcher::era},
    {"loss", &MLBPitcher::loss},
    {"note", &MLBPitcher::note},
};
// Every attribute set to a value of its own, plus one the record does not read.
template <typename Record, std::size_t N>
MLBAttributes distinctAttributes(const TextField<Record> (&fields)[N])
{
    MLBAttributes attributes{{QStringLiteral("unread"), QStringLiteral("x")}};
    // Each value carries its attribute's name, for example avg gets v_avg, so a getter wired to
    // the wrong attribute returns a visibly different text.
    for (const auto& field : fields)
        attributes.insert(QString::fromLatin1(field.attribute), QStringLiteral("v_") + QLatin1String(field.attribute));
    return attributes;
}

// The table is taken by reference to an array, which lets the compiler deduce its length N; a
// table that grows needs no change here.
template <typename Record, std::size_t N>
void expectEveryField(const Record& record, const TextField<Record> (&fields)[N])
{
    // The dot binds tighter than .*, so field.getter is taken first and then applied to the
    // record. The attribute name is streamed out to show which row failed.
    for (const auto& field : fields)
        EXPECT_EQ((record.*field.getter)(), QStringLiteral("v_") + QLatin1String(field.attribute)) << field.attribute;
}

// Tests that the optional holds no value. An attribute that is present but empty would fail here,
// since it counts as a value.
template <typename Record, std::size_t N>
void expectEveryFieldAbsent(const Record& record, const TextField<Record> (&fields)[N])
{
    for (const auto& field : fields)
        EXPECT_FALSE((record.*field.getter)()) << field.attribute;
}

// A null id leaves the attribute out, while an empty but non-null id is written as a present,
// empty value. Tests pass QString() to get a line without an id.
MLBAttributes batterLine(const QString& id, const QString& fullName, const QString& position = QStringLiteral("LF"))
{
    MLBAttributes attributes{{"name_display_first_last", fullName}, {"pos", position}};
    if (!id.isNull())
        attributes.insert(QStringLiteral("id"), id);
    return attributes;
}

// The ids in player order, with a marker for an absent id, so that a player without one still
// shows up in the comparison.
QStringList playerIDs(const MLBTeam& team)
{
    QStringList ids;
    for (const auto& player : team.players())
        ids.append(player->playerID().value_or(QStringLiteral("<none>")));
    return ids;
}

} // namespace

TEST(MLBRecords, EveryFieldComesFromTheAttributeOfItsName)
{
    expectEveryField(MLBBoxScore(distinctAttributes(kBoxScoreFields)), kBoxScoreFields);
    expectEveryField(MLBLineScore(distinctAttributes(kLineScoreFields)), kLineScoreFields);
    expectEveryField(MLBBatting(distinctAttributes(kBattingFields)), kBattingFields);
    expectEveryField(MLBBatter(distinctAttributes(kBatterFields)), kBatterFields);
    expectEveryField(MLBPitching(distinctAttributes(kPitchingFields)), kPitchingFields);
    expectEveryField(MLBPitcher(distinctAttributes(kPitcherFields)), kPitcherFields);

    expectEveryFieldAbsent(MLBBoxScore({}), kBoxScoreFields);
    expectEveryFieldAbsent(MLBBatter({}), kBatterFields);
    expectEveryFieldAbsent(MLBPitcher({}), kPitcherFields);
    // A batter built on its own has order 0; numbers from 1 up are given when a block adds the
    // line.
    EXPECT_EQ(MLBBatter(distinctAttributes(kBatterFields)).batting_order(), 0);
    EXPECT_TRUE(MLBBatting(distinctAttributes(kBattingFields)).batters().isEmpty());
    EXPECT_TRUE(MLBLineScore(distinctAttributes(kLineScoreFields)).lineScores().isEmpty());

    // Values are kept as written.
    const MLBBatter batter({{"avg", " .300 "}, {"ab", ""}});
    EXPECT_EQ(batter.avg(), QStringLiteral(" .300 "));
    // QString treats null and empty as equal, and an absent optional equals no text, so this holds
    // just for a value that is present and empty.
    EXPECT_EQ(batter.ab(), QString());
    EXPECT_TRUE(batter.ab().has_value());
}

TEST(MLBRecords, InningEntriesUseEmptyTextsForMissingAttributes)
{
    MLBLineScore linescore({});
    linescore.addInning({{"home", "1"}, {"away", "0"}, {"inning", "10"}, {"extra", "x"}});
    // An element without attributes still makes an entry, so the entries keep in step with the
    // elements.
    linescore.addInning({});
    ASSERT_EQ(linescore.lineScores().size(), 2);
    EXPECT_EQ(linescore.lineScores()[0]->home(), QStringLiteral("1"));
    EXPECT_EQ(linescore.lineScores()[0]->away(), QStringLiteral("0"));
    EXPECT_EQ(linescore.lineScores()[0]->inning(), QStringLiteral("10"));
    EXPECT_TRUE(linescore.lineScores()[1]->home().isEmpty());
    // isEmpty() is also true for a null text, so this second check is what shows that the missing
    // value is an empty, non-null one.
    EXPECT_FALSE(linescore.lineScores()[1]->home().isNull());
}

// The order is the position in which lines are added and ignores bo: the line with 300 comes first
// and gets 1, the one with 100 gets 2. A new block starts again at 1.
TEST(MLBRecords, BattingOrderCountsLinesWithinOneBlock)
{
    MLBBatting first({});
    first.addBatter({{"id", "1"}, {"bo", "300"}});
    first.addBatter({{"id", "2"}, {"bo", "100"}});
    MLBBatting second({});
    second.addBatter({{"id", "3"}, {"bo", "900"}});
    EXPECT_EQ(first.batters()[0]->batting_order(), 1);
    EXPECT_EQ(first.batters()[1]->batting_order(), 2);
    EXPECT_EQ(second.batters()[0]->batting_order(), 1);
    EXPECT_EQ(first.batters()[0]->bo(), QStringLiteral("300"));
}

// The name is trimmed, then cut at its first space; blanks before the last name are skipped and
// those inside it stay. So "  Jose   de  la Cruz \t" gives "Jose" and "de  la Cruz", while the
// full name is stored untrimmed.
TEST(MLBRecords, SetNameSplitsAtSpaces)
{
    struct Row {
        QString fullName;
        MLBText firstName;
        MLBText lastName;
    };
    const Row rows[] = {
        {"Will Williams", "Will", "Williams"},
        {"Jose de la Cruz", "Jose", "de la Cruz"},
        {"  Jose   de  la Cruz \t", "Jose", "de  la Cruz"},
        {"Ichiro", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {"Ana\tMaria Lopez", "Ana\tMaria", "Lopez"},
        {"Ana\tMaria", std::nullopt, std::nullopt}, // a tab does not split
    };
    for (const Row& row : rows) {
        // A new player for each row: a name that cannot be split leaves the old parts in place, so
        // a reused player would show those of the row before.
        MLBPlayer player;
        player.setName(row.fullName);
        EXPECT_EQ(player.name_display_first_last(), row.fullName);
        EXPECT_EQ(player.firstName(), row.firstName) << row.fullName.toStdString();
        EXPECT_EQ(player.lastName(), row.lastName) << row.fullName.toStdString();
    }

    // The constructor takes first and last name from their own attributes, without any splitting.
    MLBPlayer player({{"id", "9"}, {"first", "A"}, {"last", "B"}, {"pos", "SS"}, {"name", "ignored"}});
    EXPECT_EQ(player.playerID(), QStringLiteral("9"));
    EXPECT_EQ(player.position(), QStringLiteral("SS"));
    player.setName(QStringLiteral("Solo"));  // one word: the names stay
    EXPECT_EQ(player.firstName(), QStringLiteral("A"));
    EXPECT_EQ(player.lastName(), QStringLiteral("B"));
    player.setName(std::nullopt);  // absent: nothing changes
    EXPECT_EQ(player.name_display_first_last(), QStringLiteral("Solo"));
    // The plain setter stores the full name and leaves the two parts alone, even though this text
    // has a space to split at.
    player.setName_display_first_last(QStringLiteral("Only Stored"));
    EXPECT_EQ(player.firstName(), QStringLiteral("A"));
    EXPECT_FALSE(player.number());
    EXPECT_FALSE(player.hitting() || player.pitching());
}

// Five lines become three players. The first line without an id opens player 0, id 10 opens player
// 1, and the second line without an id goes to player 0 again. Of the pitchers, 20 opens player 2
// and 10 finds player 1.
TEST(MLBRecords, TeamMergesLinesByID)
{
    MLBBatting batting({});
    batting.addBatter(batterLine(QString(), "No Id One"));
    batting.addBatter(batterLine("10", "Ten Batter"));
    batting.addBatter(batterLine(QString(), "No Id Two"));
    MLBPitching pitching({});
    pitching.addPitcher({{"id", "20"}, {"name_display_first_last", "Twenty Pitcher"}, {"pos", "P"}});
    pitching.addPitcher({{"id", "10"}, {"name_display_first_last", "Ten Pitcher"}, {"pos", "P"}});

    MLBTeam team;
    // Batters are added before pitchers. The order decides both the place in the list and which
    // line supplies the name and position of someone who has both.
    team.addBatters(batting.batters());
    team.addPitchers(pitching.pitchers());
    EXPECT_EQ(playerIDs(team), (QStringList{"<none>", "10", "20"}));
    const auto players = team.players();
    EXPECT_EQ(players[0]->hitting(), batting.batters()[2]); // two absent ids are one player; the last line wins
    // The name stays that of the first line, although the hitting record is by now the one of the
    // later line.
    EXPECT_EQ(players[0]->name_display_first_last(), QStringLiteral("No Id One"));
    EXPECT_EQ(players[1]->hitting(), batting.batters()[1]);
    EXPECT_EQ(players[1]->pitching(), pitching.pitchers()[1]); // batted and pitched: one player
    EXPECT_EQ(players[1]->position(), QStringLiteral("LF"));    // kept from the batter line
    EXPECT_EQ(players[2]->pitching(), pitching.pitchers()[0]);
    EXPECT_EQ(players[2]->firstName(), QStringLiteral("Twenty"));
    EXPECT_EQ(players[2]->lastName(), QStringLiteral("Pitcher"));
    EXPECT_FALSE(players[2]->hitting());

    // An absent list and an empty list are both accepted and leave the players as they are.
    team.addBatters(std::nullopt);
    team.addPitchers(QList<std::shared_ptr<MLBPitcher>>());
    EXPECT_EQ(team.players().size(), 3);
}

TEST(MLBRecords, BuildTeamsTakesTheFirstBlockOfEachFlag)
{
    MLBData data;
    data.buildTeams();
    EXPECT_FALSE(data.teams()); // without a header: no list at all

    // A null flag makes a block without the team_flag attribute at all, which is a different case
    // from a flag that matches neither club.
    auto pitchingBlock = [](const char* flag, const char* id) {
        auto block = std::make_shared<MLBPitching>(flag ? MLBAttributes{{"team_flag", flag}} : MLBAttributes{});
        block->addPitcher({{"id", id}});
        return block;
    };
    // The flag is compared with its letter case, so "Home" does not match. For the home club the
    // search passes ids 0 and 1, takes the block with 2 and ignores the second "home" block with
    // 3.
    data.setPitching({pitchingBlock("Home", "0"), pitchingBlock(nullptr, "1"), pitchingBlock("home", "2"),
                      pitchingBlock("home", "3"), pitchingBlock("away", "4")});
    auto battingBlock = std::make_shared<MLBBatting>(MLBAttributes{{"team_flag", "away"}});
    battingBlock->addBatter(batterLine("5", "Five Batter"));
    data.setBatting({battingBlock});
    data.setBoxscore(std::make_shared<MLBBoxScore>(MLBAttributes{
        {"home_fname", "Oakdale Owls"}, {"home_sname", "Oakdale"}, {"home_id", "4102"}, {"home_team_code", "oak"},
        {"home_wins", "6"}, {"home_loss", "7"}, {"away_fname", "Riverton Hawks"}, {"away_id", "4101"}}));
    data.buildTeams();
    ASSERT_TRUE(data.teams());
    ASSERT_EQ(data.teams()->size(), 2);
    const auto home = data.teams()->at(0);
    const auto away = data.teams()->at(1);
    EXPECT_TRUE(home->isHomeTeam());
    EXPECT_FALSE(away->isHomeTeam());
    EXPECT_EQ(home->fname(), QStringLiteral("Oakdale Owls"));
    EXPECT_EQ(home->sname(), QStringLiteral("Oakdale"));
    EXPECT_EQ(home->team_id(), QStringLiteral("4102"));
    EXPECT_EQ(home->team_code(), QStringLiteral("oak"));
    EXPECT_EQ(home->team_wins(), QStringLiteral("6"));
    EXPECT_EQ(home->team_loss(), QStringLiteral("7"));
    EXPECT_EQ(away->team_id(), QStringLiteral("4101"));
    // Header attributes that are missing stay absent in the team; they do not turn into empty
    // texts.
    EXPECT_FALSE(away->sname() || away->team_code());
    EXPECT_EQ(playerIDs(*home), QStringList{"2"});
    // The batter comes before the pitcher although the pitching blocks were set first: the order
    // is fixed by buildTeams(), not by the setters. The home club has no batting block and is
    // still built from its pitcher.
    EXPECT_EQ(playerIDs(*away), (QStringList{"5", "4"}));
    // buildTeams() fills players(); these two lists of texts are separate and stay empty.
    EXPECT_TRUE(home->pitchers().isEmpty() && home->batters().isEmpty());

    // A later call replaces the pair.
    const auto before = data.teams();
    data.buildTeams();
    EXPECT_NE(data.teams()->at(0), before->at(0));
}

TEST(MLBRecords, TextForms)
{
    MLBBoxScore header({{"game_id", "2026/04/12/rivmlb-oakmlb-1"}, {"venue_name", "Harbor Field"},
                        {"date", "April 12, 2026"}, {"away_fname", "Riverton Hawks"}, {"away_wins", "7"},
                        {"away_loss", "5"}, {"home_fname", "Oakdale Owls"}, {"home_wins", "6"}, {"home_loss", "6"}});
    EXPECT_EQ(header.description(), QStringLiteral("Game id: 2026/04/12/rivmlb-oakmlb-1\rVenue: Harbor Field\r"
                                                   "Date: April 12, 2026\r\rRiverton Hawks (7-5) vs. Oakdale Owls (6-6)"));
    // The fallback is a fixed text: the id given here does not appear in it, as an id alone is not
    // enough for the full form.
    EXPECT_EQ(MLBBoxScore({{"game_id", "1"}}).description(), QStringLiteral("Game id: n/a Venue: n/a"));

    auto linescore = std::make_shared<MLBLineScore>(MLBAttributes{{"away_team_runs", "5"}, {"home_team_runs", "4"}});
    linescore->addInning({{"inning", "1"}, {"away", "0"}, {"home", "1"}});
    linescore->addInning({{"inning", "2"}, {"away", "5"}, {"home", "3"}});
    // Innings are stored one by one but printed as three rows: numbers, away, home. Innings (1, 0,
    // 1) and (2, 5, 3) become "1 2 ", "0 5 " and "1 3 ". Each value is followed by a space,
    // including the last of a row.
    EXPECT_EQ(linescore->description(), QStringLiteral("\rScore: 5 - 4\r\r1 2 \r0 5 \r1 3 "));
    EXPECT_EQ(MLBLineScore({{"away_team_runs", "5"}}).description(), QStringLiteral("No line scores: n/a Venue: n/a"));

    MLBData data;
    EXPECT_EQ(data.description(), QStringLiteral("No data"));
    data.setBoxscore(std::make_shared<MLBBoxScore>(header));
    data.setLinescore(linescore);
    const auto p1 = std::make_shared<MLBPitching>(MLBAttributes());
    const auto p2 = std::make_shared<MLBPitching>(MLBAttributes());
    const auto b1 = std::make_shared<MLBBatting>(MLBAttributes());
    const auto b2 = std::make_shared<MLBBatting>(MLBAttributes());
    data.setPitching({p1, p2});
    data.setBatting({b1});
    // Header, line score and two pitching blocks are set, but with a single batting block the text
    // still falls back; a second one is needed.
    EXPECT_EQ(data.description(), QStringLiteral("No data"));
    data.setBatting({b1, b2});
    const QString text = data.description();
    EXPECT_TRUE(text.startsWith(header.description() + QStringLiteral(" \r") + linescore->description() + "\r\r"));
    // The line score text has double breaks of its own, so the last one is searched for; adding 2
    // skips it. Blocks are parted by single breaks, and a break after the last block would show up
    // as a fifth, empty part.
    const QStringList blocks = text.mid(text.lastIndexOf(QStringLiteral("\r\r")) + 2).split(QLatin1Char('\r'));
    // Pitching and batting alternate, with the first pair ahead of the second. The texts contain
    // the object's address, so two blocks without attributes can still be told apart.
    EXPECT_EQ(blocks, (QStringList{mlbDefaultDescription(*p1), mlbDefaultDescription(*b1), mlbDefaultDescription(*p2),
                                   mlbDefaultDescription(*b2)}));
    EXPECT_TRUE(blocks[0].startsWith(QStringLiteral("<MLBPitching: 0x")));
}

// Keys are the names of the properties, not of the XML attributes: the id is reached as playerID.
// An absent value reads as an invalid QVariant, and writing an invalid QVariant makes a value
// absent again.
TEST(MLBRecords, KeyValueCoding)
{
    auto player = std::make_shared<MLBPlayer>();
    player->setValueForKey(QStringLiteral("playerID"), QStringLiteral("42"));
    player->setValueForKey(QStringLiteral("name_display_first_last"), QStringLiteral("Will Williams"));
    EXPECT_EQ(player->playerID(), QStringLiteral("42"));
    EXPECT_FALSE(player->firstName()); // storing the full name does not split it
    EXPECT_FALSE(player->valueForKey(QStringLiteral("firstName")).isValid());
    player->setName(player->name_display_first_last());
    EXPECT_EQ(player->valueForKey(QStringLiteral("lastName")).toString(), QStringLiteral("Williams"));
    // Kept as text, so the leading zero survives.
    player->setValueForKey(QStringLiteral("number"), QStringLiteral("07"));
    EXPECT_EQ(player->number(), QStringLiteral("07"));
    player->setValueForKey(QStringLiteral("number"), QVariant());
    EXPECT_FALSE(player->number());

    auto team = std::make_shared<MLBTeam>();
    team->setValueForKey(QStringLiteral("isHomeTeam"), true);
    team->setValueForKey(QStringLiteral("fname"), QStringLiteral("Oakdale Owls"));
    team->setValueForKey(QStringLiteral("batters"), QStringList{"1", "2"});
    // Objects travel as shared pointers wrapped in variants inside a list. The check below shows
    // that the team then holds the same player, not a copy.
    team->setValueForKey(QStringLiteral("players"), QVariantList{QVariant::fromValue(player)});
    EXPECT_TRUE(team->isHomeTeam());
    EXPECT_EQ(team->valueForKey(QStringLiteral("fname")).toString(), QStringLiteral("Oakdale Owls"));
    EXPECT_EQ(team->batters(), (QStringList{"1", "2"}));
    ASSERT_EQ(team->players().size(), 1);
    EXPECT_EQ(team->players()[0], player);
    EXPECT_EQ(team->valueForKeyPath(QStringLiteral("sname")), QVariant());

    MLBData data;
    // No list has been built yet, and that reads as an invalid variant, not as an empty list.
    EXPECT_FALSE(data.valueForKey(QStringLiteral("teams")).isValid());
    data.setValueForKey(QStringLiteral("teams"), QVariantList{QVariant::fromValue(team)});
    ASSERT_TRUE(data.teams());
    const QVariantList teams = data.valueForKey(QStringLiteral("teams")).toList();
    ASSERT_EQ(teams.size(), 1);
    // Unwraps the variant to the plain object pointer, which must be the team that was put in.
    EXPECT_EQ(TSObject::objectFromVariant(teams[0]).object, team.get());
    data.setValueForKey(QStringLiteral("teams"), QVariant());
    EXPECT_FALSE(data.teams());
}
