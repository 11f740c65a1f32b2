// The custom sport's web page and generated template, from real controls
// documents, score cards, macros and clocks.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "CodeGenerator.h"
#include "CustomCollectionObject.h"
#include "CustomControlDescription.h"
#include "CustomControlsDocument.h"
#include "CustomScoreCard.h"
#include "CustomScoreObject.h"
#include "TSRect3D.h"
#include "TSShapeElement.h"
#include "TSSportsMacro.h"
#include "TSTextElement.h"
#include "TSTimer.h"

namespace {

// Builds one control. values is the comma-separated list of steps the page offers as buttons, so
// "1,3" leads to +1 and +3; left out, the control shows its value without step buttons.
std::shared_ptr<CustomControlDescription> control(CustomControlType type, const QString& key,
                                                  const std::optional<QString>& values = std::nullopt, qint64 orientation = 0)
{
    auto c = std::make_shared<CustomControlDescription>();
    c->setControlType(type);
    c->setKey(key);
    c->setValues(values);
    c->setOrientation(orientation);
    return c;
}

// Serves for a team as well as for the game's properties, since both are a named collection of key
// and value scores.
std::shared_ptr<CustomCollectionObject> collection(const QString& name, const QList<QPair<QString, QString>>& values)
{
    auto team = std::make_shared<CustomCollectionObject>();
    team->setName(name);
    CustomScoreObjectList scores;
    for (const auto& [key, value] : values) {
        auto score = std::make_shared<CustomScoreObject>();
        score->setKey(key);
        score->setValue(value);
        scores.append(score);
    }
    team->setScores(scores);
    return team;
}

// Holds the generator's input in parts that a test may change between pages. The document and card
// are shared pointers, so changes to them also reach a map made earlier; macros and clocks are
// copied when input() runs and must be set before it.
struct Sport {
    std::shared_ptr<CustomControlsDocument> document = std::make_shared<CustomControlsDocument>();
    std::shared_ptr<CustomScoreCard> card = std::make_shared<CustomScoreCard>();
    QVariantList macros;
    QVariantList clocks;

    Sport(qint64 teams, bool grouped, qint64 groupedBy)
    {
        document->setNumberOfTeams(teams);
        document->setIsGrouped(grouped);
        document->setGroupedBy(groupedBy);
        CustomCollectionObjectList list;
        // Scores start at 10 and rise by one per team, so a value found in the page tells whose it
        // is: "Side 0" has 10 and "Side 1" has 11.
        for (qint64 t = 0; t < teams; ++t)
            list.append(collection(QStringLiteral("Side %1").arg(t), {{QStringLiteral("score"), QString::number(10 + t)}}));
        card->setTeams(list);
    }
    QVariantMap input() const
    {
        return {{QStringLiteral("configure"), QVariant::fromValue(document)},
                {QStringLiteral("scoreCard"), QVariant::fromValue(card)},
                {QStringLiteral("macros"), macros},
                {QStringLiteral("clocks"), clocks}};
    }
};

QRectF rectOf(const std::shared_ptr<TSShapeElement>& element) { return element->position()->rect(); }

} // namespace

// Only characters other than letters and digits split a key. "homeFouls" therefore stays one word
// and loses its inner capital, while "a__b" keeps two spaces because each underscore becomes one.
TEST(CodeGenerator, LabelsSplitKeysAtEveryOtherCharacter)
{
    const struct { const char* key; const char* label; } cases[] = {
        {"home_fouls", "Home Fouls"}, {"homeFouls", "Homefouls"}, {"a__b", "A  B"}, {"SHOT clock", "Shot Clock"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodeGenerator::controlLabel(QString::fromLatin1(c.key)), QString::fromLatin1(c.label)) << c.key;
}

TEST(CodeGenerator, GroupsNavigationAndTeamsOfThePage)
{
    // Six teams by two make three groups. An index of -1 asks for the whole page, and 0 and up for
    // a single group.
    Sport six(6, true, 2);
    six.document->setTeamControls({control(CustomControlType::number, QStringLiteral("score"), QStringLiteral("1"))});
    const QString all = CodeGenerator::htmlBodyFor(six.input(), -1);
    EXPECT_TRUE(all.contains(QStringLiteral("<button class=\"selectedButton\">All</button>")));
    // Links count from 1 while the generator's index counts from 0: "group=2" is the page that
    // index 1 builds below, the same step that TivRequestParser::customGroupIndex takes.
    for (int f = 1; f <= 3; ++f)
        EXPECT_TRUE(all.contains(QStringLiteral("/html/custom?group=%1'\">Group %1</button>").arg(f))) << f;
    EXPECT_EQ(all.count(QStringLiteral("class=\"teamName\"")), 6);
    EXPECT_TRUE(all.contains(QStringLiteral("newGame(-1)")));
    EXPECT_TRUE(all.contains(QStringLiteral("class=\"macroContent\"")));

    const QString second = CodeGenerator::htmlBodyFor(six.input(), 1);
    EXPECT_TRUE(second.contains(QStringLiteral("<button class=\"selectedButton\">Group 2</button>")));
    // Team ids count from 0, so the second group of two holds teams 2 and 3.
    EXPECT_TRUE(second.contains(QStringLiteral("id=\"team2Name\"")));
    EXPECT_TRUE(second.contains(QStringLiteral("id=\"team3Name\"")));
    EXPECT_FALSE(second.contains(QStringLiteral("id=\"team0Name\"")));
    EXPECT_FALSE(second.contains(QStringLiteral("macroContent"))) << "a single group has no macro bar";

    // Five teams by two: three groups, but buttons only for the whole ones.
    Sport five(5, true, 2);
    five.document->setTeamControls({control(CustomControlType::number, QStringLiteral("score"), QStringLiteral("1"))});
    const QString odd = CodeGenerator::htmlBodyFor(five.input(), -1);
    EXPECT_TRUE(odd.contains(QStringLiteral("Group 2</button>")));
    EXPECT_FALSE(odd.contains(QStringLiteral("Group 3</button>")));
    // The third group is filled up to two places, which brings in index 5 although the card ends
    // at index 4. With no entry to read, that place shows the name "Team 5" and the score 0.
    EXPECT_TRUE(odd.contains(QStringLiteral("value=\"Team 5\" id=\"team5Name\"")));
    EXPECT_TRUE(odd.contains(QStringLiteral("id=\"Team_5_score\" onclick=\"edit(this, 'Team_5_score-edit');\">0</div>")));

    // Ungrouped: one group, no buttons; group 0 drops the macro bar and passes 0.
    Sport two(2, false, 2);
    // The group size of 2 is still set here but has no effect, because the document is not
    // grouped.
    const QString plain = CodeGenerator::htmlBodyFor(two.input(), -1);
    EXPECT_FALSE(plain.contains(QStringLiteral("All</button>")));
    EXPECT_EQ(plain.count(QStringLiteral("class=\"teamName\"")), 2);
    const QString zero = CodeGenerator::htmlBodyFor(two.input(), 0);
    EXPECT_TRUE(zero.contains(QStringLiteral("newGame(0)")));
    EXPECT_FALSE(zero.contains(QStringLiteral("macroContent")));

    // Without a controls document there is no page.
    QVariantMap missing = two.input();
    // Only the document is taken out; the score card stays, so the empty results come from the
    // missing document alone.
    missing.remove(QStringLiteral("configure"));
    EXPECT_EQ(CodeGenerator::htmlBodyFor(missing, -1), QString());
    EXPECT_TRUE(CodeGenerator::templateElementsFor(missing).isEmpty());
}

TEST(CodeGenerator, StepButtonsSwitchesClocksAndMacros)
{
    Sport sport(2, false, 2);
    // Covers the three shapes of a step list: several values, a single one and none.
    sport.document->setTeamControls({control(CustomControlType::number, QStringLiteral("score"), QStringLiteral("1,3")),
                                     control(CustomControlType::number, QStringLiteral("fouls"), QStringLiteral("1")),
                                     control(CustomControlType::number, QStringLiteral("shots"))});
    // The clock's name is the label form of the control's key "shot_clock". The page has to show
    // this clock's time, 0:24, in that control's box.
    auto clock = TSTimer::init();
    clock->setName(QStringLiteral("Shot Clock"));
    clock->setCurrentTimeString(QStringLiteral("0:24"));
    sport.clocks = {QVariant::fromValue(clock)};
    sport.card->setGameProperties({collection(QStringLiteral("Game"), {{QStringLiteral("serving"), QStringLiteral("1")}})});
    sport.document->setGameControls({control(CustomControlType::possession, QStringLiteral("serving")),
                                     control(CustomControlType::clock, QStringLiteral("shot_clock")),
                                     control(CustomControlType::horn, QStringLiteral("horn"))});
    // Eleven is the smallest number that needs two row breaks at five macros a row: 5, 5 and 1.
    // The fourth has no title, and the others carry angle brackets to show that titles are
    // escaped.
    for (int i = 0; i < 11; ++i) {
        auto macro = std::make_shared<TSSportsMacro>();
        macro->setTitle(i == 3 ? std::nullopt : std::optional(QStringLiteral("M<%1>").arg(i)));
        sport.macros.append(QVariant::fromValue(macro));
    }
    const QString page = CodeGenerator::htmlBodyFor(sport.input(), -1);
    // With several steps each button shows its number. With a single step, as for the fouls below,
    // it shows only the sign, though the action still carries the 1.
    EXPECT_TRUE(page.contains(QStringLiteral("<div style=\"white-space : nowrap;\"><button class=\"scoreButton\" "
                                             "action=\"increment+tag=Team,0,score,1\" associatedValueBox=\"Team_0_score\"> +1 </button>"
                                             "<button class=\"scoreButton\" action=\"increment+tag=Team,0,score,3\" "
                                             "associatedValueBox=\"Team_0_score\"> +3 </button></div>")));
    EXPECT_TRUE(page.contains(QStringLiteral("action=\"decrement+tag=Team,1,score,3\" associatedValueBox=\"Team_1_score\"> -3 </button>")));
    EXPECT_TRUE(page.contains(QStringLiteral("action=\"increment+tag=Team,0,fouls,1\" associatedValueBox=\"Team_0_fouls\"> + </button>")));
    EXPECT_TRUE(page.contains(QStringLiteral("action=\"decrement+tag=Team,0,fouls,1\" associatedValueBox=\"Team_0_fouls\"> - </button>")));
    // The tag appears only in step buttons, so its absence does not mean that the control is
    // missing; the next check finds its value box.
    EXPECT_FALSE(page.contains(QStringLiteral("tag=Team,0,shots"))) << "no values, no buttons";
    EXPECT_TRUE(page.contains(QStringLiteral("id=\"Team_0_shots\"")));
    EXPECT_TRUE(page.contains(QStringLiteral(">11</div>"))) << "the second team's score from the card";
    EXPECT_TRUE(page.contains(QStringLiteral("id=\"1_0_serving\" checked=\"checked\" action=\"switch+tag=Game,0,serving,0\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("id=\"Game_0_shot_clock\" onclick=\"edit(this, 'Game_0_shot_clock-edit');\">0:24</div>")));
    EXPECT_TRUE(page.contains(QStringLiteral("action=\"soundHorn\">Horn</button>")));
    // Eleven macros: breaks before the 6th and the 11th; no title reads "Macro 4".
    EXPECT_EQ(page.count(QStringLiteral("</tr><tr>")), 2);
    // The fallback title counts from 1 while the tag stays the macro's index from 0, hence tag 3
    // beside "Macro 4".
    EXPECT_TRUE(page.contains(QStringLiteral("tag=\"3\"> Macro 4 </button>")));
    EXPECT_TRUE(page.contains(QStringLiteral("tag=\"10\"> M&lt;10&gt; </button>"))) << "titles are escaped";

    // Names from the card are escaped in the page.
    sport.card->teams().first()->setName(QStringLiteral("\"><script>x</script>"));
    const QString hostile = CodeGenerator::htmlBodyFor(sport.input(), -1);
    EXPECT_FALSE(hostile.contains(QStringLiteral("<script>x")));
    EXPECT_TRUE(hostile.contains(QStringLiteral("&quot;&gt;&lt;script&gt;")));
}

TEST(CodeGenerator, DocumentsItCannotWalkNeverHang)
{
    // A group size of 0 counts as ungrouped.
    Sport zero(4, true, 0);
    zero.document->setTeamControls({control(CustomControlType::number, QStringLiteral("score"), QStringLiteral("1"))});
    EXPECT_EQ(CodeGenerator::htmlBodyFor(zero.input(), -1).count(QStringLiteral("class=\"teamName\"")), 4);
    // Three elements per team: the name, the score's label and its value.
    EXPECT_EQ(CodeGenerator::templateElementsFor(zero.input()).size(), 4 * 3);
    // One team only: a column count of 0 is taken as 1.
    Sport one(1, false, 2);
    // The controls belong to the game, so the only team adds just its name, and each of the two
    // controls adds a label and a value: 1 + 4.
    one.document->setGameControls({control(CustomControlType::number, QStringLiteral("period")),
                                   control(CustomControlType::number, QStringLiteral("half"))});
    EXPECT_EQ(CodeGenerator::templateElementsFor(one.input()).size(), 1 + 4);
    // A hand-edited file asking for billions of teams, or groups of them,
    // gets the most teams a sport has.
    for (const bool grouped : {false, true}) {
        Sport huge(2, grouped, 2);
        // Raised only after construction, because the constructor makes a card entry for every
        // team it is given. The number does not fit in 32 bits, and the card keeps its two teams,
        // so the others have no entry.
        huge.document->setNumberOfTeams(9000000000);
        if (grouped)
            huge.document->setGroupedBy(9000000000);
        huge.document->setTeamControls({control(CustomControlType::number, QStringLiteral("score"), QStringLiteral("1"))});
        // Both rounds must stop at 48 teams: the ungrouped one through the number of teams alone,
        // the grouped one with a group size just as large.
        EXPECT_EQ(CodeGenerator::htmlBodyFor(huge.input(), -1).count(QStringLiteral("class=\"teamName\"")), 48) << grouped;
        EXPECT_EQ(CodeGenerator::templateElementsFor(huge.input()).size(), 48 * 3) << grouped;
    }
}

TEST(CodeGenerator, TemplateElementsInOrderWithTheirNamesAndPlaces)
{
    Sport sport(2, false, 2);
    sport.document->setTeamControls({control(CustomControlType::number, QStringLiteral("score"), QStringLiteral("1")),
                                     control(CustomControlType::possession, QStringLiteral("possession"))});
    sport.document->setGameControls({control(CustomControlType::number, QStringLiteral("period")),
                                     control(CustomControlType::possession, QStringLiteral("serving"))});
    const auto elements = CodeGenerator::templateElementsFor(sport.input());
    // Each team gives a name, a score label and a value, and its possession control adds nothing:
    // 6. The period adds a label and a value, and serving a label and two dots: 11. The assertion
    // ends the test on a wrong count, before at() could reach past the end of the list.
    ASSERT_EQ(elements.size(), 11);
    // Gives null for an element that is not text, such as a dot, so the results are checked before
    // their text is read.
    auto text = [&](int i) { return std::dynamic_pointer_cast<TSTextElement>(elements.at(i)); };
    // Places left without a name are the labels, whose display names are not checked.
    const QStringList names{QStringLiteral("1_name"), QString(), QStringLiteral("1_score"), QStringLiteral("2_name"), QString(),
                            QStringLiteral("2_score"), QString(), QStringLiteral("1_period"), QString(),
                            QStringLiteral("1_serving[0]"), QStringLiteral("1_serving[1]")};
    for (int i = 0; i < names.size(); ++i)
        if (!names.at(i).isEmpty()) {
            EXPECT_EQ(elements.at(i)->displayName(), names.at(i)) << i;
        }
    ASSERT_TRUE(text(0) && text(1) && text(2));
    EXPECT_EQ(text(0)->text(), QStringLiteral("Side 0"));
    EXPECT_EQ(text(1)->text(), QStringLiteral("Score:"));
    EXPECT_EQ(text(2)->text(), QStringLiteral("10")) << "the card's value at generation";
    EXPECT_EQ(text(8)->text(), QStringLiteral("Serving:"));
    // Both teams side by side, 20 apart; the value right after its label.
    EXPECT_EQ(rectOf(elements.at(0)), QRectF(0, 0, 600, 60));
    EXPECT_EQ(rectOf(elements.at(1)), QRectF(0, 60, 300, 60));
    EXPECT_EQ(rectOf(elements.at(2)), QRectF(300, 60, 300, 60));
    EXPECT_EQ(rectOf(elements.at(3)).topLeft(), QPointF(620, 0));
    // The game row below both teams; the dots 8 apart, 22.5 below the label's top.
    const QRectF label = rectOf(elements.at(8));
    const QRectF left = rectOf(elements.at(9));
    const QRectF right = rectOf(elements.at(10));
    // Two team rows of 60 end at 120, and the game row follows without a gap.
    EXPECT_EQ(rectOf(elements.at(6)).top(), 120);
    EXPECT_EQ(left.size(), QSizeF(30, 30));
    // A radius of half the side makes the square a round dot.
    EXPECT_EQ(elements.at(9)->bezelRadius(), 15);
    EXPECT_EQ(left.left(), label.right() + 8);
    EXPECT_EQ(left.top(), label.top() + 22.5);
    EXPECT_EQ(right.left(), left.right() + 8);
    EXPECT_EQ(right.top(), left.top());

    // Two groups: the second starts at x 0, 20 below the first.
    Sport grouped(4, true, 2);
    // No game controls here, so the count is 4 teams by 3 elements, and each team's name stands at
    // a multiple of 3: index 3 is the second team and index 6 the third, the first of the second
    // group.
    grouped.document->setTeamControls({control(CustomControlType::number, QStringLiteral("score"), QStringLiteral("1"))});
    const auto two = CodeGenerator::templateElementsFor(grouped.input());
    ASSERT_EQ(two.size(), 12);
    EXPECT_EQ(two.at(3)->displayName(), QStringLiteral("2_name"));
    EXPECT_EQ(rectOf(two.at(3)).topLeft(), QPointF(620, 0)) << "a group's teams share one row";
    EXPECT_EQ(two.at(6)->displayName(), QStringLiteral("3_name"));
    // Two rows of 60 and the gap of 20 make 140.
    EXPECT_EQ(rectOf(two.at(6)).topLeft(), QPointF(0, 140));
}
