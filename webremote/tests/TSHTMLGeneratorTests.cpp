// The web remote's pages from their templates in the resources, and the
// fragments put into them.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "TSHTMLGenerator.h"
#include "TSSportsMacro.h"
#include "TSUserDefaults.h"

namespace {

// Builds the macro list the page tests feed in. Titles count from zero, so macros(7) holds "Macro
// 0" to "Macro 6", and a count of 0 gives an empty list.
QVariantList macros(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i) {
        auto macro = std::make_shared<TSSportsMacro>();
        macro->setTitle(QStringLiteral("Macro %1").arg(i));
        // The variant holds a std::shared_ptr<TSSportsMacro>, so the list keeps the macro alive
        // after the local pointer goes. Code that unpacks the entry has to ask for that same
        // pointer type.
        list.append(QVariant::fromValue(macro));
    }
    return list;
}

// The values are picked so that a mistake shows in the page. Team two's name carries an ampersand
// and tags to test escaping, and its score carries a placeholder and a marker to test that values
// are not expanded. Each clock has a current time that differs from its duration, so the page
// reveals which of the two it prints.
QVariantMap basketball()
{
    return {{QStringLiteral("teamOneName"), QStringLiteral("Hawks")},
            {QStringLiteral("teamTwoName"), QStringLiteral("Owls & <b>Co</b>")},
            {QStringLiteral("teamOneScore"), QStringLiteral("12")},
            {QStringLiteral("teamTwoScore"), QStringLiteral("%@ <!-- <Macros> -->")},
            {QStringLiteral("possession"), 1},
            {QStringLiteral("gameClock"), QVariantMap{{QStringLiteral("mode"), 0}, {QStringLiteral("duration"), QStringLiteral("12:00")},
                                                     {QStringLiteral("currentTime"), QStringLiteral("11:59")}}},
            {QStringLiteral("timeOutClock"), QVariantMap{{QStringLiteral("duration"), QStringLiteral("1:00")},
                                                        {QStringLiteral("currentTime"), QStringLiteral("0:30")}}},
            {QStringLiteral("scoreboardState"), QStringLiteral("1")},
            {QStringLiteral("macros"), macros(7)}};
}

} // namespace

// Checks the two filling steps on short strings first and then on a whole basketball page, so a
// failure in the short strings points at the step rather than at the template.
TEST(HTMLGenerator, TemplatesAreFilledInOnePassWithEscapedValues)
{
    // Each "%@" takes the next value, escaped, and "%%" becomes a single "%". The template has
    // three placeholders for two values: the first becomes "&lt;1&gt;", the second the literal
    // "%@", and the third, with no value left, becomes nothing.
    EXPECT_EQ(TSHTMLGenerator::fillTemplate(QStringLiteral("a%@b%@c%%d%@"), {QStringLiteral("<1>"), QStringLiteral("%@")}),
              QStringLiteral("a&lt;1&gt;b%@c%d"));
    // Fragments are matched by marker, not by their place in the list: the B pair comes first
    // though an A marker opens the text. The first A takes "1", B takes a text that looks like an
    // A marker, and the last A takes "2". Were the inserted text searched too, it would use up the
    // "2".
    EXPECT_EQ(TSHTMLGenerator::replaceMarkers(QStringLiteral("x<!-- <A> -->y<!-- <B> -->z<!-- <A> -->"),
                                              {{QStringLiteral("<!-- <B> -->"), QStringLiteral("<!-- <A> -->")},
                                               {QStringLiteral("<!-- <A> -->"), QStringLiteral("1")},
                                               {QStringLiteral("<!-- <A> -->"), QStringLiteral("2")}}),
              QStringLiteral("x1y<!-- <A> -->z2"))
        << "each occurrence takes the next fragment; fragments are not searched again";

    const QString page = TSHTMLGenerator::htmlForBasketballController(basketball());
    // Stops the test here, because an empty page would satisfy the checks below that look for
    // something absent.
    ASSERT_FALSE(page.isEmpty()) << "the basketball template is among the resources";
    // The one left over is team two's score. More than one would mean a placeholder of the
    // template went unfilled; none would mean the score itself was expanded.
    EXPECT_EQ(page.count(QStringLiteral("%@")), 1) << "only the one inside a value";
    // No marker of the template may remain. The marker text in the score does not count, since
    // escaping has turned its "<" into "&lt;".
    EXPECT_FALSE(page.contains(QStringLiteral("<!-- <")));
    EXPECT_TRUE(page.contains(QStringLiteral("value=\"Hawks\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("Owls &amp; &lt;b&gt;Co&lt;/b&gt;")));
    EXPECT_FALSE(page.contains(QStringLiteral("<b>Co")));
    EXPECT_TRUE(page.contains(QStringLiteral(">%@ &lt;!-- &lt;Macros&gt; --&gt;<"))) << "a value is never expanded again";
    // The macros go in at the template's marker only. The score also spells out the Macros marker,
    // and a second search of the page would raise this count.
    EXPECT_EQ(page.count(QStringLiteral("class=\"macroContent\"")), 1);
    // Possession 1 is the visitor. The closing quote straight after "possessionButton" is what
    // proves that the home button lacks the active class.
    EXPECT_TRUE(page.contains(QStringLiteral("class=\"possessionButton\" id=\"homePossession\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("class=\"possessionButton active\" id=\"visitorPossession\"")));
    // The state arrives as the string "1" and counts as a visible scoreboard, so the button offers
    // to hide it.
    EXPECT_TRUE(page.contains(QStringLiteral(" Hide Scoreboard ")));
    // The clock prints its current time, 11:59, and not the duration of 12:00.
    EXPECT_TRUE(page.contains(QStringLiteral("id=\"gameClock\">11:59</div>")));
    EXPECT_TRUE(page.contains(QStringLiteral("id=\"timeOutClock\">0:30</div>")));
}

// A remote page has to come out whole even when there is no scoreboard data to fill it with.
TEST(HTMLGenerator, EveryPageFromAMissingDictionaryHasEmptyValues)
{
    // The page functions share one signature, so a table of plain function pointers can run the
    // same checks on each. Volleyball is kept out because it leaves its placeholders in place when
    // it has no values.
    const struct { const char* name; QString (*page)(const QVariantMap&); } pages[] = {
        {"football", &TSHTMLGenerator::htmlForFootballController},
        {"footballClock", &TSHTMLGenerator::htmlForFootballClockController},
        {"basketball", &TSHTMLGenerator::htmlForBasketballController},
        {"baseball", &TSHTMLGenerator::htmlForBaseballController},
        {"soccer", &TSHTMLGenerator::htmlForSoccerController},
        {"lacrosse", &TSHTMLGenerator::htmlForLacrosseController},
    };
    for (const auto& p : pages) {
        const QString page = p.page({});
        EXPECT_FALSE(page.isEmpty()) << p.name;
        EXPECT_FALSE(page.contains(QStringLiteral("%@"))) << p.name;
        // An empty clock dictionary yields an empty fragment, as the htmlForGameClock({}) check
        // further down shows, so the element with this id never reaches the page.
        EXPECT_FALSE(page.contains(QStringLiteral("id=\"gameClock\""))) << p.name << ": no clock without its dictionary";
    }
    // Volleyball without values is its template as it is.
    EXPECT_TRUE(TSHTMLGenerator::htmlForVolleyballController({}).contains(QStringLiteral("%@")));
    // Lacrosse: a table per penalty marker.
    const QString lacrosse = TSHTMLGenerator::htmlForLacrosseController(
        {{QStringLiteral("penalties"),
          QVariantList{QVariantList{}, QVariantList{QVariantMap{{QStringLiteral("playerNumber"), QStringLiteral("23")},
                                                                {QStringLiteral("timeValue"), QStringLiteral("2:00")}}}}}});
    // Both tables appear although the first penalty list is empty.
    EXPECT_EQ(lacrosse.count(QStringLiteral("class=\"penaltyTable\"")), 2);
    // Row ids are built from the list's index and the row within it. The only penalty is the first
    // of list 1, giving "penalty1Row0", while the empty list 0 gives no row an id.
    EXPECT_TRUE(lacrosse.contains(QStringLiteral("id=\"penalty1Row0\"")));
    EXPECT_FALSE(lacrosse.contains(QStringLiteral("id=\"penalty0Row0\"")));
}

// Covers how macros break into rows, and the user default that leaves the whole fragment out.
TEST(HTMLGenerator, MacroRowsAndTheSuppressSetting)
{
    // The second argument is the scoreboard's visibility; false makes the button read "Show
    // Scoreboard" below.
    const QString seven = TSHTMLGenerator::htmlForMacros(macros(7), false);
    EXPECT_EQ(seven.count(QStringLiteral("class=\"macroButton\"")), 7);
    EXPECT_EQ(seven.count(QStringLiteral("</tr><tr>")), 1) << "a row of five, then a row of two";
    const qsizetype rowBreak = seven.indexOf(QStringLiteral("</tr><tr>"));
    // Tags are zero-based macro indexes, so tag 4 is the fifth and last button before the break
    // and tag 5 opens the second row.
    EXPECT_LT(seven.indexOf(QStringLiteral("tag=\"4\"")), rowBreak);
    EXPECT_GT(seven.indexOf(QStringLiteral("tag=\"5\"")), rowBreak);
    EXPECT_TRUE(seven.contains(QStringLiteral(" Show Scoreboard ")));
    // The setting lives in the shared defaults, which other tests in this process read as well, so
    // it has to be removed again before the test ends.
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("SuppressMacrosOnRemote"));
    EXPECT_EQ(TSHTMLGenerator::htmlForMacros(macros(7), false), QString());
    // The check before this does not stop the test when it fails, so the removal is reached either
    // way.
    TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("SuppressMacrosOnRemote"));
}

TEST(HTMLGenerator, FragmentsFromTheirValues)
{
    // Serve indicator and possession: 0 the home team, anything else the visitor.
    EXPECT_TRUE(TSHTMLGenerator::htmlForServeIndicator(0).contains(QStringLiteral("class=\"nonScoreButton active\" id=\"homePossession\"")));
    // Using 2 instead of 1 shows that the choice is zero against non-zero.
    EXPECT_TRUE(TSHTMLGenerator::htmlForServeIndicator(2).contains(QStringLiteral("class=\"nonScoreButton active\" id=\"visitorPossession\"")));

    // Set scores: the current set checked, a single space as a blank.
    const QString sets = TSHTMLGenerator::htmlForSetScoresTable(
        {{QStringLiteral("currentSet"), 3}, {QStringLiteral("teamOneSet1"), QStringLiteral(" ")}, {QStringLiteral("teamTwoSet2"), 25}});
    // The count proves that no other set is checked besides the one matched in the next line.
    EXPECT_EQ(sets.count(QStringLiteral(" checked")), 1);
    EXPECT_TRUE(sets.contains(QStringLiteral("value=\"3\" onclick=\"setCurrentSet()\" checked")));
    EXPECT_TRUE(sets.contains(QStringLiteral("id=\"visitorValueBox\">&nbsp;</div>")));
    // This score was passed as a number and the blank one as a string; both forms are accepted.
    EXPECT_TRUE(sets.contains(QStringLiteral("id=\"visitorValueBox\">25</div>")));
    // No button stands for set 7, so a current set out of range leaves them all unchecked.
    EXPECT_EQ(TSHTMLGenerator::htmlForSetScoresTable({{QStringLiteral("currentSet"), 7}}).count(QStringLiteral(" checked")), 0);

    // Game clock of mode 2: the start and end lists with the chosen times.
    const QString ended = TSHTMLGenerator::htmlForGameClock({{QStringLiteral("mode"), 2},
                                                             {QStringLiteral("duration"), QStringLiteral("15:00")},
                                                             {QStringLiteral("endTime"), QStringLiteral("90:00")},
                                                             {QStringLiteral("currentTime"), QStringLiteral("15:00")}});
    EXPECT_TRUE(ended.contains(QStringLiteral("<option value='15:00' selected>15</option>")));
    EXPECT_TRUE(ended.contains(QStringLiteral("<option value='90:00' selected>90</option>")));
    // One selected option in each list: 15:00 for the start, 90:00 for the end.
    EXPECT_EQ(ended.count(QStringLiteral(" selected")), 2);
    // The hidden field is not a copy of the mode: mode 2 is written as 1.
    EXPECT_TRUE(ended.contains(QStringLiteral("id=\"hiddenClockType\" value=\"1\"")));
    EXPECT_EQ(TSHTMLGenerator::htmlForGameClock({}), QString());

    // Scoring table: exactly four values.
    EXPECT_EQ(TSHTMLGenerator::htmlForBaseballScoringTable({1, 2, 3}), QString());
    // The values fill the boxes in order, so the fourth one lands in the runs box. With three
    // values the whole fragment is empty instead of partly filled.
    EXPECT_TRUE(TSHTMLGenerator::htmlForBaseballScoringTable({1, 2, 3, 4}).contains(QStringLiteral("id=\"runsValueBox\">4</div>")));

    // Innings: inning 4 with team two batting.
    QStringList row1{QStringLiteral("Cubs")}, row2{QStringLiteral("Sox")};
    // Element 0 of a row is the team's name and elements 1 to 13 are numbers. Team two's are 100
    // higher, so a value in the page tells both its row and its element: 104 is team two, element
    // 4.
    for (int i = 1; i <= 13; ++i) {
        row1 << QString::number(i);
        row2 << QString::number(100 + i);
    }
    QStringList labels;
    for (int i = 1; i <= 9; ++i)
        labels << QString::number(i);
    // The arguments are the labels, the two rows, the current inning, and whether team two is
    // batting.
    const QString innings = TSHTMLGenerator::htmlForBaseballInningsTable({labels, row1, row2, 4, true});
    EXPECT_TRUE(innings.contains(QStringLiteral("<tr class=\"baseballOffense\"><td align=\"right\"><input type=\"text\" size=\"18\" id=\"Name,1\"")));
    // Cell ids name the row and then the inning, with team two as row 1, so the fourth inning of
    // team two is "Inning,1,4".
    EXPECT_TRUE(innings.contains(QStringLiteral("id=\"Inning,1,4\" value=\"104\" onKeyUp=\"updateInningValue(this)\" class=\"selectedInningText\" disabled")));
    // Team one has a cell for inning 4 too; only the batting team's may be marked.
    EXPECT_EQ(innings.count(QStringLiteral("selectedInningText")), 1);
    EXPECT_TRUE(innings.contains(QStringLiteral("value=\"111\" disabled"))) << "runs are element 11";
    EXPECT_FALSE(innings.contains(QStringLiteral("value=\"110\""))) << "element 10 is not shown";
    // Short rows never read past their ends.
    EXPECT_FALSE(TSHTMLGenerator::htmlForBaseballInningsTable({QStringList{}, QStringList{}, QStringList{}, 1, false}).isEmpty());

    // Penalties: two of team 1, then empty rows.
    const QVariantList two{QVariantMap{{QStringLiteral("playerNumber"), 7}, {QStringLiteral("timeValue"), QStringLiteral("2:00")}},
                           QVariantMap{{QStringLiteral("playerNumber"), 9}, {QStringLiteral("timeValue"), QStringLiteral("1:00")}}};
    const QString penalties = TSHTMLGenerator::htmlForLacrossePenaltyTable(two, 1);
    EXPECT_TRUE(penalties.contains(QStringLiteral("id=\"penalty1Row0\"")));
    EXPECT_TRUE(penalties.contains(QStringLiteral("id=\"penalty1Row1\"")));
    EXPECT_TRUE(penalties.contains(QStringLiteral("removePenalty(1,1)")));
    // The pattern is a row with nothing in it. Two penalties and three such rows make a table of
    // five.
    EXPECT_EQ(penalties.count(QStringLiteral("<tr><td></td><td style=\"text-align: right\"></td><td></td></tr>")), 3);
}
