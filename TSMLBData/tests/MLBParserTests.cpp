/*
 * Feeds box score documents, whole, odd and broken, through the reading code and checks which
 * records come out and what is logged. LogCapture swaps the Qt message handler for its lifetime
 * and keeps the messages of one category in static members, so it has to exist before the read it
 * watches. The fixture's readText() turns text into a numbered file and hands its URL to the same
 * read() that loads the prepared fixtures. The last test needs no file: it gives TSXMLParser a
 * delegate directly and watches control pass to a sub-delegate and back.
 */
#include "MLBParserDelegate.h"
#include "MLBTestSupport.h"

#include <QFile>

using namespace MLBDataTest;

namespace MLBDataTest {

// Static because qInstallMessageHandler() takes a plain function pointer, which carries no object.
// Captures therefore share this list and the category, so keep just one alive at a time.
QStringList LogCapture::s_messages;
QString LogCapture::s_category;

// The shared state is reset before the handler goes in, so the first message to arrive is matched
// against the new category and lands in an empty list.
LogCapture::LogCapture(const char* category)
{
    s_messages.clear();
    s_category = QString::fromLatin1(category);
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

// Puts the earlier handler back. The collected messages stay in the static list until the next
// capture clears them.
LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
}

// The message type is ignored, so a warning and a debug line count alike. Messages of other
// categories are dropped, not passed on to the previous handler.
void LogCapture::handler(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (context.category && s_category == QLatin1String(context.category))
        s_messages.append(message);
}

} // namespace MLBDataTest

// GoogleTest builds a new fixture object for each test, so the folder starts empty, the counter
// starts at 0, and the folder is removed when the test ends.
class MLBParserTest : public ::testing::Test {
protected:
    // Reads a document given as text from a file of the temporary folder.
    ReadResult readText(const QByteArray& text)
    {
        // The counter is raised before use, giving doc1.xml, doc2.xml and so on, so a test that
        // reads several texts does not overwrite an earlier one.
        const QString path = m_folder.filePath(QStringLiteral("doc%1.xml").arg(++m_count));
        QFile file(path);
        // EXPECT, not ASSERT: a failing ASSERT returns without a value, which does not compile in
        // a function that returns a ReadResult.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closing flushes the buffered text to disk; without it the read below could find a file
        // that is still empty.
        file.close();
        return read(QUrl::fromLocalFile(path));
    }

    QTemporaryDir m_folder;
    int m_count = 0;
};

namespace {

// Collects one column of the line score, in list order, through a getter given as a member
// pointer. The shared pointer is dereferenced first because it has no ->* operator, and the outer
// parentheses are needed because a call binds tighter than .* does.
QStringList innings(const MLBLineScore& linescore, QString (MLBInningLineScore::*field)() const)
{
    QStringList values;
    for (const auto& inning : linescore.lineScores())
        values.append(((*inning).*field)());
    return values;
}

} // namespace

TEST_F(MLBParserTest, ReadsAWholeBoxScoreOfElevenInnings)
{
    LogCapture log("mlb.boxscore");
    const ReadResult result = read(fixtureURL("boxscore_extra_innings.xml"));
    EXPECT_EQ(result.calls, 1);
    // ASSERT guards each pointer or index used further down: EXPECT would carry on after a failure
    // and dereference nothing.
    ASSERT_TRUE(result.data);
    EXPECT_TRUE(log.messages().isEmpty());
    const MLBData& data = *result.data;

    ASSERT_TRUE(data.boxscore());
    EXPECT_EQ(data.boxscore()->game_pk(), QStringLiteral("716463"));
    EXPECT_EQ(data.boxscore()->venue_name(), QStringLiteral("Harbor Field"));
    EXPECT_EQ(data.boxscore()->status_ind(), QStringLiteral("F"));

    ASSERT_TRUE(data.linescore());
    EXPECT_EQ(data.linescore()->away_team_runs(), QStringLiteral("5"));
    EXPECT_EQ(data.linescore()->home_team_errors(), QStringLiteral("0"));
    EXPECT_EQ(innings(*data.linescore(), &MLBInningLineScore::inning),
              (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
    EXPECT_EQ(innings(*data.linescore(), &MLBInningLineScore::away),
              (QStringList{"0", "2", "0", "1", "0", "0", "1", "0", "0", "0", "1"}));
    // Inning values are texts, so the mark for a half inning without a number comes through
    // unchanged.
    EXPECT_EQ(innings(*data.linescore(), &MLBInningLineScore::home).last(), QStringLiteral("x"));

    ASSERT_EQ(data.pitching().size(), 2);
    ASSERT_EQ(data.batting().size(), 2);
    EXPECT_EQ(data.pitching()[0]->team_flag(), QStringLiteral("away"));
    EXPECT_EQ(data.pitching()[0]->era(), QStringLiteral("3.27"));
    ASSERT_EQ(data.pitching()[0]->pitchers().size(), 3);
    const auto will = data.pitching()[0]->pitchers()[0];
    EXPECT_EQ(will->note(), QStringLiteral("(W, 2-1)"));
    EXPECT_EQ(will->s_ip(), QStringLiteral("38.1"));
    EXPECT_EQ(will->game_score(), QStringLiteral("58"));
    EXPECT_EQ(data.batting()[0]->team_flag(), QStringLiteral("home"));
    ASSERT_EQ(data.batting()[0]->batters().size(), 3);
    const auto bell = data.batting()[0]->batters()[0];
    EXPECT_EQ(bell->fldg(), QStringLiteral("1.000"));
    EXPECT_EQ(bell->s_rbi(), QStringLiteral("12"));
    // The order is counted from 1, so the batter at index 2 has order 3.
    EXPECT_EQ(data.batting()[0]->batters()[2]->batting_order(), 3);
    EXPECT_EQ(data.batting()[1]->batters().size(), 2); // the namespaced element is no batter

    // The clubs: home first; a person who batted and pitched is one player.
    ASSERT_TRUE(data.teams());
    ASSERT_EQ(data.teams()->size(), 2);
    const auto home = data.teams()->at(0);
    const auto away = data.teams()->at(1);
    EXPECT_EQ(home->fname(), QStringLiteral("Oakdale Owls"));
    EXPECT_EQ(away->team_code(), QStringLiteral("riv"));
    // Batters come first, then the pitchers not yet listed. Here 2 batters and 3 pitchers share
    // one id, 592450, which leaves 2 + 3 - 1 = 4 players. The dereference below relies on every
    // away player having an id.
    QStringList awayIDs;
    for (const auto& player : away->players())
        awayIDs.append(*player->playerID());
    EXPECT_EQ(awayIDs, (QStringList{"660271", "592450", "605141", "611111"}));
    const auto jose = away->players()[1];
    EXPECT_EQ(jose->firstName(), QStringLiteral("Jose"));
    EXPECT_EQ(jose->lastName(), QStringLiteral("de la Cruz"));
    EXPECT_EQ(jose->position(), QStringLiteral("1B"));
    // Shared pointers compare by address: the player refers to the very records of the blocks, not
    // to copies with equal values.
    EXPECT_EQ(jose->hitting(), data.batting()[1]->batters()[1]);
    EXPECT_EQ(jose->pitching(), data.pitching()[0]->pitchers()[1]);
    EXPECT_EQ(home->players().size(), 4);
    EXPECT_EQ(home->players().last()->lastName(), QString::fromUtf8("Ortega"));
}

TEST_F(MLBParserTest, ElementRules)
{
    // Innings before any line score are dropped; a second line score replaces the first.
    ReadResult result = readText(R"(<boxscore>
        <inning_line_score inning="0"/>
        <linescore away_team_runs="1"><inning_line_score inning="1"/></linescore>
        <linescore away_team_runs="2"><inning_line_score inning="2"/><inning_line_score/></linescore>
        <pitcher id="outside"/><batter id="outside"/>
        <pitching team_flag="home"/>
        <batting team_flag="home"><batter id="b1"/><wrapper><batter id="b2"/></wrapper></batting>
        </boxscore>)");
    ASSERT_TRUE(result.data);
    const MLBData& data = *result.data;
    ASSERT_TRUE(data.linescore());
    EXPECT_EQ(data.linescore()->away_team_runs(), QStringLiteral("2"));
    // The inning from the replaced line score is gone, while the element without attributes still
    // counts as an entry.
    ASSERT_EQ(data.linescore()->lineScores().size(), 2);
    EXPECT_EQ(data.linescore()->lineScores()[0]->inning(), QStringLiteral("2"));
    EXPECT_EQ(data.linescore()->lineScores()[1]->inning(), QString());
    ASSERT_EQ(data.pitching().size(), 1); // self-closing: handed over and back at once
    EXPECT_TRUE(data.pitching()[0]->pitchers().isEmpty());
    ASSERT_EQ(data.batting().size(), 1);
    EXPECT_EQ(data.batting()[0]->batters().size(), 2); // line elements count at any depth inside the block
    ASSERT_TRUE(data.teams());
    // Just b1 and b2 reach the club; the batter and pitcher outside any block left no player.
    EXPECT_EQ(data.teams()->at(0)->players().size(), 2);
}

// While the pitching block has control, a nested batting or linescore element does not become a
// record of the document. The nested end tag does not end the outer block either: p2 is still
// collected, while the pitcher after the block is not.
TEST_F(MLBParserTest, BlocksInsideBlocksAreLost)
{
    const ReadResult result = readText(R"(<boxscore home_fname="Owls">
        <pitching team_flag="home"><pitcher id="p1"/>
          <batting team_flag="home"><batter id="lost"/></batting>
          <linescore away_team_runs="9"/>
          <pitcher id="p2"/>
        </pitching>
        <pitcher id="after"/>
        </boxscore>)");
    ASSERT_TRUE(result.data);
    const MLBData& data = *result.data;
    ASSERT_EQ(data.pitching().size(), 1);
    EXPECT_EQ(data.pitching()[0]->pitchers().size(), 2);
    EXPECT_TRUE(data.batting().isEmpty());
    EXPECT_FALSE(data.linescore());
    ASSERT_TRUE(data.teams());
    EXPECT_EQ(data.teams()->at(0)->players().size(), 2);
}

TEST_F(MLBParserTest, DocumentsOfOtherKinds)
{
    LogCapture log("mlb.boxscore");
    // Names in other letter case are other elements.
    ReadResult result = readText(R"(<?xml version="1.0"?><BoxScore><LineScore away_team_runs="1"/><Pitching/></BoxScore>)");
    // Data exists even though no element was recognised; that differs from a document that fails
    // before its first element, which yields no data at all.
    ASSERT_TRUE(result.data);
    EXPECT_FALSE(result.data->boxscore() || result.data->linescore() || result.data->teams());
    EXPECT_TRUE(result.data->pitching().isEmpty() && result.data->batting().isEmpty());
    EXPECT_TRUE(log.messages().isEmpty());

    // A box score never closed: no clubs.
    result = readText(R"(<boxscore home_fname="Owls"><batting team_flag="home"><batter id="1"/></batting>)");
    ASSERT_TRUE(result.data);
    EXPECT_TRUE(result.data->boxscore());
    EXPECT_FALSE(result.data->teams());
    // The first document logged nothing, so this single line belongs to the unclosed one.
    EXPECT_EQ(log.messages().size(), 1);
}

TEST_F(MLBParserTest, FailedParseDeliversWhatCameBeforeTheError)
{
    LogCapture log("mlb.boxscore");
    const QUrl url = fixtureURL("boxscore_broken_second_batting.xml");
    const ReadResult result = read(url);
    EXPECT_EQ(result.calls, 1);
    ASSERT_TRUE(result.data);
    const MLBData& data = *result.data;
    EXPECT_TRUE(data.boxscore());
    ASSERT_TRUE(data.linescore());
    EXPECT_EQ(data.linescore()->lineScores().size(), 11);
    EXPECT_EQ(data.pitching().size(), 2);
    ASSERT_EQ(data.batting().size(), 2);
    EXPECT_EQ(data.batting()[1]->batters().size(), 2);
    // The clubs are built when the box score element ends, and the error comes before that point.
    EXPECT_FALSE(data.teams());
    ASSERT_EQ(log.messages().size(), 1);
    const QString line = log.messages().first();
    // The line number between the two checked parts is left open, so the fixture can be edited
    // without touching this test.
    EXPECT_TRUE(line.startsWith(QStringLiteral("Error: line "))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral(" Could not parse: ") + url.toDisplayString())) << line.toStdString();
}

TEST_F(MLBParserTest, UnreadableOrEmptyInput)
{
    LogCapture log("mlb.boxscore");
    struct Row {
        QByteArray text;
        int logLines;
    };
    // Failures before the first element: no records, one log line each.
    const Row rows[] = {{"", 1}, {"   \n", 1}, {"not xml at all", 1}, {"\xff\xfe<", 1}, {"<?xml version=\"1.0\"?>", 1}};
    // The capture spans all rows, so the count is cumulative: 1 after the first row, 5 after the
    // last.
    int expectedLines = 0;
    for (const Row& row : rows) {
        const ReadResult result = readText(row.text);
        EXPECT_EQ(result.calls, 1);
        EXPECT_FALSE(result.data) << row.text.toStdString();
        expectedLines += row.logLines;
        EXPECT_EQ(log.messages().size(), expectedLines) << row.text.toStdString();
    }

    // A file that cannot be read: none, and nothing logged.
    const QStringList before = log.messages();
    ReadResult result = read(QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("missing.xml"))));
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(result.data);
    result = read(QUrl::fromLocalFile(m_folder.path()));
    EXPECT_FALSE(result.data);
    result = read(QUrl(QStringLiteral("ftp://127.0.0.1/boxscore.xml")));
    EXPECT_FALSE(result.data);
    result = read(QUrl());
    EXPECT_FALSE(result.data);
    EXPECT_EQ(log.messages(), before);
}

TEST_F(MLBParserTest, EntitiesAndOutsideDefinitionsAreRefused)
{
    LogCapture log("mlb.boxscore");
    // The file really exists and is readable, so a missing record below cannot be put down to an
    // entity whose target was not there.
    const QString secret = m_folder.filePath(QStringLiteral("secret.txt"));
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("top secret");
    file.close();

    const QByteArray external = "<?xml version=\"1.0\"?><!DOCTYPE boxscore [<!ENTITY leak SYSTEM \""
        + QUrl::fromLocalFile(secret).toEncoded() + "\">]><boxscore venue_name=\"&leak;\"><x>&leak;</x></boxscore>";
    // Entity b repeats a six times, so expanding it would give 6 * 10 = 60 characters. Nesting
    // more levels would multiply the size again, which is why inner definitions are refused as
    // well.
    const QByteArray internal = R"(<?xml version="1.0"?><!DOCTYPE boxscore [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;">]><boxscore venue_name="&b;"/>)";
    // Declared but not used: the declaration alone is enough for the refusal.
    const QByteArray parameter = R"(<?xml version="1.0"?><!DOCTYPE boxscore [<!ENTITY % p "x">]><boxscore venue_name="v"/>)";
    for (const QByteArray& text : {external, internal, parameter}) {
        const ReadResult result = readText(text);
        EXPECT_FALSE(result.data && result.data->boxscore()) << text.toStdString();
    }
    EXPECT_EQ(log.messages().size(), 3);

    // A reference to an entity nobody declared is not well formed.
    ReadResult result = readText(R"(<boxscore venue_name="Harbor &nbsp; Field"/>)");
    // XML predefines just amp, lt, gt, quot and apos. The bad reference sits in the start tag
    // itself, so the box score element never gets reported.
    EXPECT_FALSE(result.data && result.data->boxscore());
    // Here the bad reference comes after the line score, so that record is delivered, but the end
    // of the box score is not reached and no clubs are built.
    result = readText(R"(<boxscore><linescore away_team_runs="1"/>&undeclared;</boxscore>)");
    ASSERT_TRUE(result.data);
    EXPECT_TRUE(result.data->linescore());
    EXPECT_FALSE(result.data->teams());

    // A document type without declarations is harmless and never fetched.
    result = readText(R"(<?xml version="1.0"?><!DOCTYPE boxscore SYSTEM "http://127.0.0.1:9/boxscore.dtd"><boxscore venue_name="a &amp; b &#65;"/>)");
    ASSERT_TRUE(result.data && result.data->boxscore());
    // Predefined entities and character references need no declaration and are still resolved:
    // &#65; is the letter A.
    EXPECT_EQ(result.data->boxscore()->venue_name(), QStringLiteral("a & b A"));
}

TEST_F(MLBParserTest, EveryReadMakesNewRecords)
{
    // Both results stay alive together, so the second read cannot be given the address of a freed
    // first record and the comparisons by address are meaningful.
    const ReadResult first = read(fixtureURL("boxscore_extra_innings.xml"));
    const ReadResult second = read(fixtureURL("boxscore_extra_innings.xml"));
    ASSERT_TRUE(first.data && second.data);
    EXPECT_NE(first.data, second.data);
    EXPECT_NE(first.data->teams()->at(0), second.data->teams()->at(0));
    EXPECT_EQ(first.data->description(), first.data->description());
}

TEST(MLBParserDelegate, HandsTheParserOverAndBack)
{
    MLBParserDelegate main;
    EXPECT_FALSE(main.data() || main.newDelegate() || main.previousDelegate());
    auto sub = std::make_shared<MLBBattingParserDelegate>(std::make_shared<MLBBatting>(MLBAttributes()));
    EXPECT_FALSE(sub->data() || sub->previousDelegate());
    // Registering a sub-delegate also sets its way back, which was empty until now.
    main.setNewDelegate(sub);
    EXPECT_EQ(sub->previousDelegate(), &main);

    TSXMLParser parser("<boxscore><batting><batter id=\"1\"/><inning_line_score/></batting><linescore/></boxscore>");
    parser.setDelegate(&main);
    ASSERT_TRUE(parser.parse());
    EXPECT_EQ(parser.delegate(), &main); // given back at the end of the block
    ASSERT_TRUE(main.data());
    ASSERT_EQ(main.data()->batting().size(), 1);
    EXPECT_EQ(main.data()->batting()[0]->batters().size(), 1);
    // The line score follows the batting block, so it is found here only if the main delegate has
    // control again.
    EXPECT_TRUE(main.data()->linescore());
    // The main delegate still holds the sub-delegate after the block has ended. The cast gives
    // null if it is of another kind.
    auto* batting = dynamic_cast<MLBBattingParserDelegate*>(main.newDelegate().get());
    ASSERT_TRUE(batting);
    EXPECT_EQ(batting->batting(), main.data()->batting()[0]);
    // The sub-delegate's own data saw the inning element; no one reads it.
    ASSERT_TRUE(batting->data());
    EXPECT_FALSE(batting->data()->linescore());
}
