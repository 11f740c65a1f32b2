// The baseball screen alone on a bundle in a temporary folder: its line
// score, counts, remote actions, controller receivers and panels.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>

#include <thread>

#include "AtBatViewController.h"
#include "BaseballBattingViewController.h"
#include "BaseballHitsViewController.h"
#include "BaseballInningViewController.h"
#include "BaseballScoreViewController.h"
#include "BaseballSportViewController.h"
#include "ButtonViewController.h"
#include "InningLabelsViewController.h"
#include "InningsViewController.h"
#include "NumberDisplayController.h"
#include "RadarViewController.h"
#include "SportScreenOnBundle.h"
#include "SportsDocumentCue.h"
#include "TSAttributedString.h"
#include "TSBaseballScoreCard.h"
#include "TSScoreTextFieldView.h"
#include "TSSportsData.h"
#include "TSTeam.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TSView.h"
#include "TSXMLDocument.h"

namespace {

// Drives one baseball screen through its public calls and checks the results in three places: the
// score card in memory, the texts of the shown columns and the card read back from its file. The
// tests also write to the card directly, so card must be the very object the screen works on, not
// a copy.
class BaseballScreenTest : public SportScreenOnBundle<BaseballSportViewController, TSSportMode::Baseball> {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the lines below already use the screen.
        SportScreenOnBundle::SetUp();
        card = screen->baseballScoreCard();
        // A fatal assertion in SetUp keeps the test body from running, which is why the tests use
        // card without checking it again.
        ASSERT_TRUE(card);
        ASSERT_TRUE(screen->sportsData());
        // Nine innings is the baseline for the column arithmetic in the tests: the columns stay
        // put through inning 9 and start to scroll at inning 10.
        screen->sportsData()->setInnings(9);
    }
    std::shared_ptr<TSBaseballScoreCard> savedCard() const
    {
        return SportScreenOnBundle::savedCard<TSBaseballScoreCard>(QStringLiteral("BaseballScoreCard.xml"));
    }
    // Team counts from 0 and inning from 1, while both numbers in the key count from 1, so cell(1,
    // 3) reads T2I3. A missing key gives an empty string, which differs from the single space of a
    // blank cell.
    QString cell(int team, int inning) const
    {
        const QVariantMap scores = team == 0 ? card->teamOneInningScores() : card->teamTwoInningScores();
        return scores.value(QStringLiteral("T%1I%2").arg(team + 1).arg(inning)).toString();
    }
    QString total(const char* key) const { return card->teamTotal(QString::fromLatin1(key)); }
    BaseballScoreViewController* scorePanel() const { return screen->scoreViewController(); }
    // isHidden() asks whether the label itself was hidden. isVisible() would also need its parents
    // on screen, and most tests never show the panel.
    QStringList shownLabels() const
    {
        QStringList texts;
        for (QLabel* label : scorePanel()->inningsLabelViewController()->inningLabels())
            if (!label->isHidden())
                texts << label->text();
        return texts;
    }

    std::shared_ptr<TSBaseballScoreCard> card;
};

// Both ends are included, so numbers(3, 11) gives nine texts; the list is empty when from is above
// to.
QStringList numbers(int from, int to)
{
    QStringList list;
    for (int n = from; n <= to; ++n)
        list << QString::number(n);
    return list;
}

} // namespace

TEST_F(BaseballScreenTest, TheColumnsScrollWithTheCurrentInning)
{
    screen->setIntegerValue(11, QStringLiteral("inning"));
    // Inning 11 less the nine innings set in SetUp gives 2, so column n stands for inning n + 2.
    EXPECT_EQ(screen->ininningIndexOffSet(), 2);
    scorePanel()->updateControls();
    EXPECT_EQ(shownLabels(), numbers(3, 11));
    // Index 9 is the tenth label. It stays hidden because the row is nine columns wide here.
    EXPECT_TRUE(scorePanel()->inningsLabelViewController()->inningLabels().at(9)->isHidden());
    // Typing into the first field stores the runs of inning 3.
    QLineEdit* first = scorePanel()->teamOneInningsViewController()->inningFields().first();
    // setText() does not emit returnPressed, so the test emits it by hand to commit the entry.
    first->setText(QStringLiteral("4"));
    emit first->returnPressed();
    // The card is keyed by inning and the column text by position: with an offset of 2 the same 4
    // is T1I3 on the card and T1I1 on the board.
    EXPECT_EQ(cell(0, 3), QStringLiteral("4"));
    EXPECT_EQ(screen->columnText(QStringLiteral("T1I1")), QStringLiteral("4"));
    EXPECT_EQ(total("teamOneRuns"), QStringLiteral("4"));
    ASSERT_TRUE(savedCard());
    EXPECT_EQ(savedCard()->teamOneInningScores().value(QStringLiteral("T1I3")), QStringLiteral("4"));

    // Inning 10 moves the offset to 1. The column texts cover ten labels even though the panel
    // shows nine, so they run from 1 + 1 to 10 + 1.
    screen->setIntegerValue(10, QStringLiteral("inning"));
    QStringList columns;
    for (const QString& name : BaseballSportViewController::inningLabelsArray())
        columns << screen->columnText(name);
    EXPECT_EQ(columns, numbers(2, 11));
    // Inning 9 fits the nine columns, so the offset falls back to 0 and the first label is 1
    // again.
    screen->setIntegerValue(9, QStringLiteral("inning"));
    EXPECT_EQ(screen->columnText(QStringLiteral("ILabel1")), QStringLiteral("1"));

    // A write for an inning scrolled out of view goes to its card entry only.
    screen->setIntegerValue(14, QStringLiteral("inning"));
    // At inning 14 the offset is 5 and column one stands for inning 6. Inning 2 is therefore out
    // of view, and the text taken here must survive the write.
    const QString columnOne = screen->columnText(QStringLiteral("T2I1"));
    // The arguments are runs, inning and team counted from 0, so this stores 7 in T2I2.
    screen->setInningScore(7, 2, 1);
    EXPECT_EQ(cell(1, 2), QStringLiteral("7"));
    EXPECT_EQ(screen->columnText(QStringLiteral("T2I1")), columnOne);
    // Resetting the card also undoes the scrolling, so the ten labels run from 1 to 10 again.
    screen->resetScoreCard();
    EXPECT_EQ(screen->columnText(QStringLiteral("ILabel1")), QStringLiteral("1"));
    EXPECT_EQ(screen->columnText(QStringLiteral("ILabel10")), QStringLiteral("10"));
}

// The row has ten columns at most. With twelve innings set, an offset of 11 - 12 would never
// scroll and inning 11 would have no column; counting from the ten columns gives 11 - 10 = 1,
// hence labels 2 to 11.
TEST_F(BaseballScreenTest, TwelveInningsStillShowTheCurrentInning)
{
    screen->sportsData()->setInnings(12);
    screen->setIntegerValue(11, QStringLiteral("inning"));
    scorePanel()->updateControls();
    EXPECT_EQ(shownLabels(), numbers(2, 11));
}

TEST_F(BaseballScreenTest, HalfInningsCloseBlankCellsAndRunsAddUp)
{
    // Jumps from inning 1 straight to 3, to tell an inning that was left from one that was
    // skipped: the first gets zeros, the second keeps its blanks.
    screen->setIntegerValue(3, QStringLiteral("inning"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("0")) << "leaving inning 1 closes its blank cells";
    EXPECT_EQ(cell(1, 1), QStringLiteral("0"));
    EXPECT_EQ(cell(0, 2), QStringLiteral(" ")) << "inning 2 was never played";
    // Handing the bat to team two ends team one's half, so T1I3 is closed with 0 while T2I3 stays
    // blank.
    screen->setIntegerValue(1, QStringLiteral("atBat"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("0"));
    EXPECT_EQ(cell(1, 3), QStringLiteral(" "));
    // Gives team two a run in inning 1, so that its total (1 + 2 = 3) can be told from the runs of
    // the current inning, which are 2.
    screen->setInningScore(1, 1, 1);
    screen->setIntegerValue(2, QStringLiteral("runs"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("2"));
    EXPECT_EQ(screen->columnText(QStringLiteral("T2I3")), QStringLiteral("2"));
    EXPECT_EQ(total("teamTwoRuns"), QStringLiteral("3"));
    EXPECT_EQ(card->score(), QStringLiteral("2"));
    // Errors are charged to the fielding side, and the at-bat display shows them.
    screen->setIntegerValue(0, QStringLiteral("atBat"));
    // Team one is at bat, so team two is in the field and takes the errors.
    screen->setIntegerValue(2, QStringLiteral("errors"));
    EXPECT_EQ(total("teamTwoErrors"), QStringLiteral("2"));
    // A new inning closes both blank cells and puts team one at bat.
    screen->setIntegerValue(1, QStringLiteral("atBat"));
    screen->setIntegerValue(4, QStringLiteral("inning"));
    EXPECT_EQ(card->teamOneOrTwo(), 0);
    // The blank cell of the new inning reads as -1, which keeps "nothing entered yet" apart from a
    // real 0.
    EXPECT_EQ(screen->integerValueForKey(QStringLiteral("runs")), -1);
    EXPECT_EQ(screen->maxIntegerForKey(QStringLiteral("balls")), 4);
    EXPECT_EQ(screen->maxIntegerForKey(QStringLiteral("outs")), 3);
    EXPECT_EQ(screen->minIntegerForKey(QStringLiteral("inning")), 1);
}

TEST_F(BaseballScreenTest, RemoteActionsAnswerAndSave)
{
    card->setBalls(QStringLiteral("2"));
    card->setStrikes(QStringLiteral("1"));
    card->setOuts(QStringLiteral("0"));
    card->setHits(QStringLiteral("3"));
    // -1 stands for runs not entered yet. The getScoring answer lists balls, strikes, outs, hits,
    // runs and errors in that order, and shows this one as 0.
    card->setScore(QStringLiteral("-1"));
    card->setErrors(QStringLiteral("1"));
    EXPECT_EQ(screen->remoteAction(QStringLiteral("getScoring"), QString()), QStringLiteral("2,1,0,3,0,1"));
    // Starting from 2, three steps give 3, 4 and 4: the count stops at its maximum of 4 and the
    // answer is the value after the step.
    EXPECT_EQ(screen->remoteAction(QStringLiteral("incrementBalls"), QString()), QStringLiteral("3"));
    EXPECT_EQ(screen->remoteAction(QStringLiteral("incrementBalls"), QString()), QStringLiteral("4"));
    EXPECT_EQ(screen->remoteAction(QStringLiteral("incrementBalls"), QString()), QStringLiteral("4"));
    EXPECT_EQ(screen->remoteAction(QStringLiteral("decrementOuts"), QString()), QStringLiteral("0"));
    // The step starts from -1 yet answers 1, so the blank counts as 0 first. The run also lands in
    // the cell of inning 1 for team one.
    EXPECT_EQ(screen->remoteAction(QStringLiteral("incrementRuns"), QString()), QStringLiteral("1"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("1"));
    EXPECT_EQ(screen->remoteAction(QStringLiteral("decrementInning"), QString()), QStringLiteral("1"));
    // An argument of nothing but white space does no harm. The answer has the layout of
    // getScoring, with the values cleared for the new side at bat.
    EXPECT_EQ(screen->remoteAction(QStringLiteral("setVisitorAtBat"), QStringLiteral(" \n")), QStringLiteral("0,0,0,0,0,0"));
    EXPECT_EQ(screen->remoteAction(QStringLiteral("getAtBat"), QString()), QStringLiteral("1"));

    // The fields are kind, team from 0, inning and value. The rows run in order on the same cell,
    // so a refused edit expects the value left by the row before: the first row stores 2, the next
    // two lack a value and keep it, the fourth stores 5 despite the white space, and the rest
    // leave 5.
    const struct {
        const char* argument;
        const char* teamTwoInning3;
    } edits[] = {
        {"Inning,1,3,2", "2"}, {"Inning,1,3,", "2"}, {"Inning,1,3", "2"}, {" Inning,1,3,5\n", "5"},
        {"Inning,1,3,x", "5"}, {"Inning,1,3,-1", "5"}, {"Name,0", "5"},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.argument);
        // The answer is empty whether the edit was taken or refused, so the cell has to be checked
        // as well.
        EXPECT_EQ(screen->remoteAction(QStringLiteral("updateInningTableValue"), QLatin1String(edit.argument)), QString());
        EXPECT_EQ(cell(1, 3), QLatin1String(edit.teamTwoInning3));
    }
    const QString visitor = *card->teamOne()->name();
    EXPECT_EQ(screen->remoteAction(QStringLiteral("updateInningTableValue"), QStringLiteral("Name,0")), QString());
    EXPECT_EQ(*card->teamOne()->name(), visitor);
    // Innings the card holds no entry for are refused, and no column moves.
    const QString columnOne = screen->columnText(QStringLiteral("T1I1"));
    // contains() is used because reading a missing key would look the same as reading an empty
    // entry.
    screen->remoteAction(QStringLiteral("updateInningTableValue"), QStringLiteral("Inning,0,40,3"));
    EXPECT_FALSE(card->teamOneInningScores().contains(QStringLiteral("T1I40")));
    EXPECT_EQ(screen->columnText(QStringLiteral("T1I1")), columnOne);
    // The name is stored as typed and escaped when the table is written, so the card keeps the raw
    // text and the page gets the entities.
    screen->remoteAction(QStringLiteral("updateInningTableValue"), QStringLiteral("Name,1,<b>Cubs</b>"));
    EXPECT_EQ(*card->teamTwo()->name(), QStringLiteral("<b>Cubs</b>"));
    const QString table = screen->remoteAction(QStringLiteral("getInningTable"), QString());
    EXPECT_TRUE(table.contains(QStringLiteral("baseballInningTable")));
    EXPECT_TRUE(table.contains(QStringLiteral("&lt;b&gt;Cubs&lt;/b&gt;"))) << "names are escaped";
    EXPECT_FALSE(table.contains(QStringLiteral("<b>")));
    // The id of an input has the form of the first three fields that updateInningTableValue takes.
    EXPECT_TRUE(table.contains(QStringLiteral("id=\"Inning,1,3\" value=\"5\"")));
    auto saved = savedCard();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->teamTwoInningScores().value(QStringLiteral("T2I3")), QStringLiteral("5"));

    const QVariantMap scores = screen->scores();
    EXPECT_EQ(scores.size(), 12);
    const QVariantList inningTable = scores.value(QStringLiteral("inningScores")).toList();
    ASSERT_EQ(inningTable.size(), 5);
    // One name, ten innings and three totals make 14 entries.
    EXPECT_EQ(inningTable.at(1).toStringList().size(), 14) << "name, ten cells, runs, hits, errors";
}

TEST_F(BaseballScreenTest, ControllerReceiversCrossTheTeamsOnTheMainThread)
{
    // Puts team two at bat first, so the checks below can tell values that follow the side at bat
    // from those that do not.
    screen->setIntegerValue(1, QStringLiteral("atBat"));
    // The controller sends its own totals: no recount from the cells.
    screen->setControlledByDevice(true);
    // Runs the receivers on another thread. The controller's team one is the card's team two and
    // the reverse, so its score of 5 ends in teamTwoRuns; the inning cell set last is not crossed
    // and stays with team 0.
    std::thread decoder([this] {
        screen->setTeamOneScoreIfNeedsUpdate(QStringLiteral("5"));
        screen->setTeamTwoHitsIfNeedsUpdate(QStringLiteral("6"));
        screen->setBallsIfNeedsUpdate(QStringLiteral("3"));
        screen->setStringValue(QStringLiteral("2"), 4, 0);
    });
    // The main thread handles no events while it waits in join(), so the calls are still pending
    // at the next check.
    decoder.join();
    EXPECT_EQ(total("teamTwoRuns"), QStringLiteral("0")) << "nothing changes off the main thread";
    // Waits for the effect of the last call made; the checks after it count on the earlier calls
    // having been applied by then.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return cell(0, 4) == QLatin1String("2"); }, 2000));
    EXPECT_EQ(total("teamTwoRuns"), QStringLiteral("5"));
    EXPECT_EQ(card->score(), QStringLiteral("5")) << "team two is at bat";
    EXPECT_EQ(total("teamOneHits"), QStringLiteral("6"));
    EXPECT_EQ(card->hits(), QStringLiteral("0")) << "team one is not at bat";
    EXPECT_EQ(card->balls(), QStringLiteral("3"));
    // Called on the main thread this time, so the result is checked without waiting.
    screen->setAtBatIfNeedsUpdate(0);
    EXPECT_EQ(card->balls(), QStringLiteral("0")) << "a new side at bat clears the count";
    screen->setInningIfNeedsUpdate(QStringLiteral("7"));
    EXPECT_EQ(card->inning(), QStringLiteral("7"));
    EXPECT_EQ(savedCard()->inning(), QStringLiteral("7"));
}

TEST_F(BaseballScreenTest, ScorePanelMarksTheSideAtBatUnlessControlled)
{
    BaseballScoreViewController* score = scorePanel();
    score->view();
    screen->setIntegerValue(1, QStringLiteral("atBat"));
    score->updateControls();
    auto colour = [](InningsViewController* row) { return qobject_cast<TSView*>(row->view())->colorOne(); };
    EXPECT_EQ(colour(score->teamTwoInningsViewController()), InningsViewController::greenColor());
    EXPECT_EQ(colour(score->teamOneInningsViewController()), QColor(Qt::darkGray));
    score->setControlled(false);
    EXPECT_EQ(colour(score->teamOneInningsViewController()), InningsViewController::greenColor())
        << "the first team is green whatever atBat";
    // The card still has team two at bat, yet with the panel controlled neither row is marked and
    // isAtBat() denies it.
    score->setControlled(true);
    EXPECT_EQ(colour(score->teamOneInningsViewController()), QColor(Qt::darkGray));
    EXPECT_FALSE(score->isAtBat(score->teamTwoInningsViewController()));
    // Teams are 0 and 1. Index 2 gives no value at all, which is not the same as an empty text.
    EXPECT_FALSE(score->string(QStringLiteral("name"), 2).has_value());
    EXPECT_EQ(score->string(QStringLiteral("runs"), 0), card->teamTotal(QStringLiteral("teamOneRuns")));
    // The run total is the sum of the inning cells, so a direct write is ignored and the total
    // stays 0.
    score->setString(QStringLiteral("9"), QStringLiteral("runs"), 0);
    EXPECT_EQ(total("teamOneRuns"), QStringLiteral("0")) << "runs cannot be written as a total";
    EXPECT_EQ(screen->errorViewController()->numberController()->title(), QStringLiteral("Error"));
    const QList<int> options = screen->sportDataOptions();
    ASSERT_EQ(options.size(), 8);
    EXPECT_EQ(options.first(), 1);
}

TEST_F(BaseballScreenTest, RadarPanelStoresAndHolds)
{
    RadarViewController* radar = scorePanel()->radarController();
    radar->view();
    radar->setStringValue(QStringLiteral("92"));
    EXPECT_EQ(screen->radar(), QStringLiteral("92"));
    // A speed of 0 shows as a blank field but still reads as the number 0.
    radar->setStringValue(QStringLiteral("0"));
    EXPECT_EQ(radar->representedObjectValueField()->text(), QStringLiteral(" "));
    EXPECT_EQ(screen->integerValueForKey(QStringLiteral("radar")), 0);
    // With hold on, a blank reading from the controller leaves the last speed of 88 in place, both
    // on the screen and in the field.
    screen->sportsData()->setHoldSpeed(true);
    screen->setRadarIfNeedsUpdate(QStringLiteral("88"));
    screen->setRadarIfNeedsUpdate(QStringLiteral(" "));
    EXPECT_EQ(screen->radar(), QStringLiteral("88"));
    EXPECT_EQ(radar->representedObjectValueField()->text(), QStringLiteral("88"));
    // An explicit clear works even while the speed is held.
    radar->clearRadar();
    EXPECT_EQ(screen->integerValueForKey(QStringLiteral("radar")), 0);
    // The radar shows on the score panel while the settings ask for it.
    screen->sportsData()->setShowRadar(false);
    // Called by hand because the panel is not really shown in this test. Turning the setting on
    // again needs no such call, but the panel follows later, hence the wait.
    scorePanel()->viewWillAppear();
    EXPECT_TRUE(radar->view()->isHidden());
    screen->sportsData()->setShowRadar(true);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !radar->view()->isHidden(); }, 2000));
}

TEST_F(BaseballScreenTest, PanelsWriteThroughTheScreenAndLockUnderAController)
{
    screen->view();
    AtBatViewController* atBat = screen->inningViewController()->atBatViewController();
    // Cells count from 0 like the teams, so clicking the second one puts team two at bat.
    atBat->cell(1)->click();
    EXPECT_EQ(card->teamOneOrTwo(), 1);
    EXPECT_EQ(screen->inningViewController()->maximumValue(QStringLiteral("inning")), 50);
    BaseballBattingViewController* batting = screen->battingViewController();
    card->setBalls(QStringLiteral("3"));
    card->setStrikes(QStringLiteral("2"));
    card->setOuts(QStringLiteral("1"));
    // A new batter clears the balls, while the out already made in the half inning stays.
    batting->newBatterController()->button()->click();
    EXPECT_EQ(card->balls(), QStringLiteral("0"));
    EXPECT_EQ(card->outs(), QStringLiteral("1"));
    // Negative runs, such as the -1 of a blank cell, are shown as 0.
    EXPECT_EQ(batting->displayString(-3, QStringLiteral("runs")), QStringLiteral("0"));

    screen->setControlledByDevice(true);
    EXPECT_FALSE(atBat->cell(0)->isEnabled());
    // Under a controller neither side is marked, although the card still knows who is at bat; the
    // release below brings the mark back from there.
    EXPECT_FALSE(atBat->cell(0)->isChecked() || atBat->cell(1)->isChecked());
    EXPECT_FALSE(batting->runsController()->increaseButtons().first()->isEnabled());
    EXPECT_EQ(batting->runsController()->representedObjectValueField()->text(), QString());
    auto* hits = screen->hitsViewController()->numberController();
    EXPECT_FALSE(hits->increaseButtons().first()->isEnabled());
    screen->setControlledByDevice(false);
    EXPECT_TRUE(atBat->cell(1)->isEnabled());
    EXPECT_TRUE(atBat->cell(1)->isChecked());
    EXPECT_TRUE(batting->runsController()->increaseButtons().first()->isEnabled());

    // Slide text named after a shown column follows it.
    auto element = std::make_shared<TSTextElement>();
    // The display name decides what the element is bound to, and it becomes the key of its single
    // property.
    element->setDisplayName(QStringLiteral("ILabel2"));
    screen->bindElement(element);
    ASSERT_EQ(element->dynamicProperties().size(), 1);
    EXPECT_EQ(element->dynamicProperties().first().toMap().value(QStringLiteral("key")), QStringLiteral("ILabel2"));
    auto eleventh = std::make_shared<TSTextElement>();
    // There are ten columns, so no column is called T1I11 and the element stays unbound.
    eleventh->setDisplayName(QStringLiteral("T1I11"));
    screen->bindElement(eleventh);
    EXPECT_TRUE(eleventh->dynamicProperties().isEmpty());
}

// Three-digit runs stay whole in the line score's inning and total cells
// (as on the board), and long team names in the at-bat switch are elided
// with the whole name in the tool tip rather than cut.
TEST_F(BaseballScreenTest, ThreeDigitRunsAndLongNamesShowWhole)
{
    // The window is sized and shown so that the layout gives the cells real widths; the
    // measurements below mean nothing without it.
    screen->view()->resize(1280, 700);
    screen->view()->show();
    screen->setInningScore(123, 1, 0);
    scorePanel()->updateControls();
    TSTestSupport::processEventsFor(20);
    InningsViewController* row = scorePanel()->teamOneInningsViewController();
    QList<QLineEdit*> cells = row->inningFields();
    cells << row->runsTextField() << row->hitsTextField() << row->errorsTextField();
    ASSERT_EQ(cells.first()->text(), QStringLiteral("123"));
    for (QLineEdit* field : cells) {
        QStyleOptionFrame option;
        option.initFrom(field);
        // initFrom() copies the general widget state but not the frame width, which the style
        // needs to work out the contents rectangle.
        option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
        const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
        const QMargins margins = field->textMargins();
        // Measures 888 in each cell, whatever it holds, so that the totals are tested for three
        // digits too. The text plus 4 pixels must fit in the contents less both margins.
        EXPECT_LE(field->fontMetrics().horizontalAdvance(QStringLiteral("888")) + 4,
                  contents.width() - margins.left() - margins.right())
            << field->objectName().toStdString();
    }

    AtBatViewController* atBat = screen->inningViewController()->atBatViewController();
    // Names of the usual length show whole.
    card->teamOne()->setName(QStringLiteral("Home"));
    card->teamTwo()->setName(QStringLiteral("Visitor"));
    // The new names reach the buttons through this call, and the events after it let the layout
    // settle before the texts are read.
    atBat->updateValue();
    TSTestSupport::processEventsFor(20);
    ASSERT_TRUE(atBat->cell(0) && atBat->cell(1));
    EXPECT_EQ(atBat->cell(0)->text(), QStringLiteral("Home"));
    EXPECT_EQ(atBat->cell(1)->text(), QStringLiteral("Visitor"));
    // W is among the widest letters, so this name is likely to be too wide for the button.
    const QString name = QStringLiteral("WWWWWWWWWWWWWWW");
    card->teamTwo()->setName(name);
    atBat->updateValue();
    TSTestSupport::processEventsFor(20);
    QRadioButton* visitor = atBat->cell(1);
    ASSERT_TRUE(visitor);
    EXPECT_LE(visitor->geometry().right(), atBat->view()->width());
    // Fonts differ between machines. If the name happens to fit, it may stay whole; otherwise it
    // must end in an ellipsis and the tool tip must carry the full name.
    if (visitor->text() != name) {
        EXPECT_TRUE(visitor->text().endsWith(QChar(0x2026))) << visitor->text().toStdString();
        EXPECT_EQ(visitor->toolTip(), name);
    }
}
