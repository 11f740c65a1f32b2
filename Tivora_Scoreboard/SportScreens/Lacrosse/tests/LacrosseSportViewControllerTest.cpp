// The lacrosse, hockey and water polo screens alone on a bundle in a
// temporary folder: penalties with their clocks and slots, the penalty
// editor, remote actions, controller receivers, periods and panels.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <thread>

#include "HockeyPeriodClockGameViewController.h"
#include "HockeySportViewController.h"
#include "LacrosseSportViewController.h"
#include "NumberDisplayController.h"
#include "PenaltyViewController.h"
#include "SportScreenOnBundle.h"
#include "TSLacrosseScoreCard.h"
#include "TSMainThread.h"
#include "TSPlayerPenalty.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TSTimer.h"
#include "TSXMLDocument.h"
#include "WaterPoloSportViewController.h"

namespace {

// One fixture for three sports: the screen class and the sport mode are given together, and the
// helpers below use only what the three screens share. The base depends on the template arguments,
// so its members are reached through "this->" or the full base name; a bare "screen" would not be
// found.
template <typename Screen, TSSportMode Mode>
class PenaltyScreenTest : public SportScreenOnBundle<Screen, Mode> {
protected:
    // Runs again when a test reopens the screen, so the card is fetched here each time. Otherwise
    // "card" would still point at the card of the screen before.
    void open() override
    {
        SportScreenOnBundle<Screen, Mode>::open();
        card = this->screen->lacrosseScoreCard();
        ASSERT_TRUE(card);
    }
    // The word "template" is needed because savedCard belongs to a base that depends on the
    // template arguments; without it the "<" would be read as a comparison.
    std::shared_ptr<TSLacrosseScoreCard> savedCard(const QString& file) const
    {
        return SportScreenOnBundle<Screen, Mode>::template savedCard<TSLacrosseScoreCard>(file);
    }
    // Takes team 1 or 2 and gives twelve texts, number and time in turn for six slots. Slot n has
    // its number at 2 * (n - 1) and its time one further: the time of slot 2 is at index 3.
    QStringList slotTexts(int team) const
    {
        QStringList texts;
        for (const QString& name :
             team == 1 ? LacrosseSportViewController::homePenaltiesFields() : LacrosseSportViewController::visitorPenaltiesFields())
            texts << this->screen->slotText(name);
        return texts;
    }
    // Takes side 0 or 1, unlike slotTexts, which takes team 1 or 2: panel(0) and slotTexts(1) are
    // the same team. The result is null when the panel is of another class.
    LacrosseTeamViewController* panel(int side) const
    {
        return qobject_cast<LacrosseTeamViewController*>(side == 0 ? this->screen->homeTeamController()
                                                                   : this->screen->visitorTeamController());
    }

    // The card the screen had when open() last ran. Giving the screen another card does not change
    // this pointer.
    std::shared_ptr<TSLacrosseScoreCard> card;
};

using LacrosseScreenTest = PenaltyScreenTest<LacrosseSportViewController, TSSportMode::Lacrosse>;
using HockeyScreenTest = PenaltyScreenTest<HockeySportViewController, TSSportMode::Hockey>;
using WaterPoloScreenTest = PenaltyScreenTest<WaterPoloSportViewController, TSSportMode::WaterPolo>;

// A null penalty and a penalty without a number both give an empty text, so a comparison fails
// cleanly instead of reading through null.
QString number(const std::shared_ptr<TSPlayerPenalty>& p) { return p ? p->playerNumber().value_or(QString()) : QString(); }

} // namespace

TEST_F(LacrosseScreenTest, RemotePenaltiesAreParsedStoredAndAnsweredAsATable)
{
    EXPECT_TRUE(screen->hasRemote());
    EXPECT_EQ(screen->sportDataOptions(), (QList<int>{1, 5, 6, 11, 9, 7, 4}));
    // The space in front and the line break at the end have to be trimmed for this to parse. Side
    // 1 is team two, so the penalty lands in teamTwoPenalties and in row 0 of the table for side
    // 1.
    const QString table = screen->remoteAction(QStringLiteral("addPenalty"), QStringLiteral(" 1_23_2:00\n"));
    ASSERT_EQ(card->teamTwoPenalties().size(), 1);
    EXPECT_EQ(number(card->teamTwoPenalties().first()), QStringLiteral("23"));
    EXPECT_TRUE(table.contains(QStringLiteral("penalty1Row0"))) << table.toStdString();
    EXPECT_TRUE(table.contains(QStringLiteral(">2:00<")));
    EXPECT_EQ(slotTexts(2).mid(0, 2), (QStringList{"23", "2:00"}));

    // Two parts change nothing; a leading zero is dropped.
    EXPECT_EQ(screen->remoteAction(QStringLiteral("addPenalty"), QStringLiteral("1_23")), QString());
    EXPECT_EQ(card->teamTwoPenalties().size(), 1);
    screen->remoteAction(QStringLiteral("addPenalty"), QStringLiteral("0_07_1:00"));
    ASSERT_EQ(card->teamOnePenalties().size(), 1);
    EXPECT_EQ(number(card->teamOnePenalties().first()), QStringLiteral("7"));
    // The argument "5" is no side, and the answer still holds team two's player 23.
    EXPECT_TRUE(screen->remoteAction(QStringLiteral("getPenalties"), QStringLiteral("5")).contains(QStringLiteral(">23<")));

    // A time text from outside never reaches the table as markup: the
    // penalty shows its clock's time.
    const QString hostile = screen->remoteAction(QStringLiteral("addPenalty"), QStringLiteral("0_9_<b>x</b>"));
    EXPECT_FALSE(hostile.contains(QStringLiteral("<b>")));
    EXPECT_TRUE(hostile.contains(QStringLiteral(">0:00<"))) << hostile.toStdString();

    // Beyond the list nothing is removed, and the card is still saved.
    removeSaved(QStringLiteral("LacrosseScoreCard.xml"));
    // The argument is side and index. Team two has one penalty, so index 4 is past the end. The
    // file was removed just before, so the one found afterwards can only come from this call.
    const QString answer = screen->remoteAction(QStringLiteral("removePenalty"), QStringLiteral("1_4"));
    EXPECT_TRUE(answer.contains(QStringLiteral("penaltyTable")));
    EXPECT_EQ(card->teamTwoPenalties().size(), 1);
    auto saved = savedCard(QStringLiteral("LacrosseScoreCard.xml"));
    ASSERT_TRUE(saved);
    // Team one's two are player 7 and player 9, whose time text gave 0:00.
    EXPECT_EQ(saved->teamOnePenalties().size(), 2);
    screen->remoteAction(QStringLiteral("removePenalty"), QStringLiteral("1_0"));
    EXPECT_TRUE(card->teamTwoPenalties().isEmpty());
    EXPECT_EQ(slotTexts(2).first(), QStringLiteral(" "));
}

TEST_F(LacrosseScreenTest, SlotsShowPenaltiesInTextOrderAndDeletionFollowsIt)
{
    LacrosseTeamViewController* home = panel(0);
    ASSERT_TRUE(home);
    // Added as 2:00, 0:45, 1:30, an order that is neither rising nor falling, so that neither the
    // order of adding nor its reverse passes for the sorted one.
    screen->addPenaltyToTeam(home, 1, QStringLiteral("2:00"));
    screen->addPenaltyToTeam(home, 2, QStringLiteral("0:45"));
    screen->addPenaltyToTeam(home, 3, QStringLiteral("1:30"));
    const QStringList shown = slotTexts(1);
    // The odd indexes 1, 3 and 5 are the times of slots 1 to 3.
    EXPECT_EQ(shown.mid(1, 1) + shown.mid(3, 1) + shown.mid(5, 1), (QStringList{"0:45", "1:30", "2:00"}));
    // Three penalties fill six of the twelve texts; the other six are single spaces.
    EXPECT_EQ(shown.mid(6), QStringList(6, QStringLiteral(" ")));
    EXPECT_EQ(screen->numberOfPenaltiesForTeam(home), 3);
    // With three penalties the valid indexes are 0 to 2. The first one past the end and a negative
    // one both give null.
    EXPECT_FALSE(screen->penaltyForTeam(home, 3));
    EXPECT_FALSE(screen->penaltyForTeam(home, -1));
    EXPECT_EQ(screen->numberOfPenaltiesForTeam(nullptr), 0);

    // "10:00" sorts before "1:30": texts, not durations.
    screen->addPenaltyToTeam(screen->visitorTeamController(), 4, QStringLiteral("1:30"));
    screen->addPenaltyToTeam(screen->visitorTeamController(), 5, QStringLiteral("10:00"));
    // The first characters are equal, and then "0" comes before ":" in character order, so 10:00
    // takes slot 1.
    EXPECT_EQ(slotTexts(2).mid(0, 4), (QStringList{"5", "10:00", "4", "1:30"}));

    // Index 0 is the slot-1 penalty, not the first one added; its clock goes.
    const auto first = screen->penaltyForTeam(home, 0);
    // The clock has to be fetched before the deletion, since afterwards index 0 is another penalty
    // and the old clock could no longer be asked for.
    auto clock = screen->penaltyClock(first);
    ASSERT_TRUE(clock);
    EXPECT_TRUE(screen->clocksInUse().contains(clock));
    screen->deletePenaltyFromTeam(home, 0);
    // Player 2 with 0:45 is gone and player 3 moves up, so slot 1 shows 1:30. Players 1 and 3 are
    // left on the card.
    EXPECT_EQ(slotTexts(1).at(1), QStringLiteral("1:30"));
    EXPECT_FALSE(screen->clocksInUse().contains(clock));
    EXPECT_EQ(card->teamOnePenalties().size(), 2);

    // The editor: an empty number field adds player 0; no selection deletes nothing.
    PenaltyViewController* editor = home->penlatyViewController();
    ASSERT_TRUE(editor);
    editor->view();
    editor->numberTextField()->clear();
    editor->timePopUpButton()->setCurrentText(QStringLiteral("3:00"));
    editor->addButton()->click();
    // Two penalties were left, and the new one with 3:00 makes three rows.
    EXPECT_EQ(editor->penaltyTableView()->rowCount(), 3);
    // The list is returned by value: one copy for both ends.
    const auto penalties = card->teamOnePenalties();
    // The new penalty is looked for in the whole list, because its place on the card need not be
    // its place in the table.
    EXPECT_TRUE(std::any_of(penalties.begin(), penalties.end(),
                            [](const auto& p) { return p->playerNumber() == QStringLiteral("0"); }));
    editor->penaltyTableView()->clearSelection();
    editor->deleteButton()->click();
    EXPECT_EQ(card->teamOnePenalties().size(), 3);
    // Row 0 is the 1:30 penalty, as the table is in slot order too. With it gone, 2:00 moves up to
    // row 0; column 0 is the number and column 1 the time.
    editor->penaltyTableView()->selectRow(0);
    editor->deleteButton()->click();
    EXPECT_EQ(card->teamOnePenalties().size(), 2);
    EXPECT_EQ(editor->penaltyTableView()->item(0, 1)->text(), QStringLiteral("2:00"));
}

TEST_F(LacrosseScreenTest, PenaltyClocksRunWithTheGameClockAndEndTheirPenalty)
{
    screen->toggleClocks();
    ASSERT_TRUE(screen->clocksRunning());
    // Added while the clocks run: stays stopped until they next start.
    screen->addPenaltyToTeam(screen->homeTeamController(), 12, QStringLiteral("0:01"));
    const auto penalty = card->teamOnePenalties().first();
    auto clock = screen->penaltyClock(penalty);
    ASSERT_TRUE(clock);
    EXPECT_FALSE(clock->isRunning());
    // Long enough for a clock that runs by mistake to start counting, short of the full second
    // after which the penalty would end.
    QTest::qWait(300);
    EXPECT_EQ(penalty->timeValue(), QStringLiteral("0:01"));
    // The first call stops the clocks and the second starts them again, this time with the new
    // penalty's clock among them.
    screen->toggleClocks();
    screen->toggleClocks();
    EXPECT_TRUE(clock->isRunning());
    // One second is left on the clock, so 3000 ms is ample. The slot, the clocks in use and the
    // saved card must all have followed by the time the list is empty.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return card->teamOnePenalties().isEmpty(); }, 3000))
        << "the penalty ends with its clock";
    EXPECT_EQ(slotTexts(1).first(), QStringLiteral(" "));
    EXPECT_FALSE(screen->clocksInUse().contains(clock));
    auto saved = savedCard(QStringLiteral("LacrosseScoreCard.xml"));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->teamOnePenalties().isEmpty());
    screen->toggleClocks();
}

TEST_F(LacrosseScreenTest, ReplacingTheCardStopsTheOldClocksAndBindsTheNewPenalties)
{
    screen->addPenaltyToTeam(screen->homeTeamController(), 3, QStringLiteral("2:00"));
    // Kept by the test, so that the old clock can still be looked for after its penalty and card
    // are replaced.
    const auto oldClock = screen->penaltyClock(card->teamOnePenalties().first());
    ASSERT_TRUE(oldClock);
    // These penalties are made without the screen, so they have no clocks yet. setScoreCard has to
    // make them.
    auto next = std::make_shared<TSLacrosseScoreCard>();
    next->setTeamOnePenalties({TSPlayerPenalty::penaltyForPlayerNumber(QStringLiteral("8"), QStringLiteral("1:00")),
                               TSPlayerPenalty::penaltyForPlayerNumber(QStringLiteral("9"), QStringLiteral("0:30"))});
    screen->setScoreCard(next);
    EXPECT_FALSE(screen->clocksInUse().contains(oldClock)) << "the old clock leaves the clocks in use";
    // Player 9 was given second but has the lower time, so slot 1 is 9 with 0:30 and slot 2 is 8
    // with 1:00.
    EXPECT_EQ(slotTexts(1).mid(0, 4), (QStringList{"9", "0:30", "8", "1:00"}));
    EXPECT_EQ(screen->clocksInUse().size(), 3) << "game clock and two penalty clocks";

    // A reopened screen makes the saved penalties' clocks again.
    screen->saveScoreCard();
    open();
    EXPECT_EQ(slotTexts(1).mid(0, 2), (QStringList{"9", "0:30"}));
    EXPECT_TRUE(screen->penaltyClock(card->teamOnePenalties().first()));
}

TEST_F(LacrosseScreenTest, SavesReceiversAndSlideSlots)
{
    // Zero is the floor: taking one away answers "0" again, and adding one then gives "1".
    card->setTeamOneSaves(QStringLiteral("0"));
    EXPECT_EQ(screen->remoteAction(QStringLiteral("decrementHomeSaves"), QString()), QStringLiteral("0"));
    EXPECT_EQ(screen->remoteAction(QStringLiteral("incrementHomeSaves"), QString()), QStringLiteral("1"));
    // An unset count is not treated as 0: the increment leaves it empty and answers with an empty
    // text.
    card->setTeamTwoSaves(QString());
    EXPECT_EQ(screen->remoteAction(QStringLiteral("incrementVisitorSaves"), QString()), QString());
    EXPECT_EQ(card->teamTwoSaves(), QString());

    // Receivers from another thread land on main, in order.
    std::thread decoder([&] {
        screen->maybeSetTeamOneShotsOnGoal(QStringLiteral("11"));
        screen->maybeSetTeamTwoSaves(QStringLiteral("4"));
        screen->maybeSetPenaltyNumber(2, 6, QStringLiteral("44"));
        screen->maybeSetPenaltyTime(1, 2, QStringLiteral("1:15"));
        // There is no team 3, so this call must leave no trace: each side has exactly one penalty
        // below.
        screen->maybeSetPenaltyTime(3, 2, QStringLiteral("9:99"));
    });
    // join() holds up the main thread, so the receivers have to queue their work and return. One
    // that waited for the main thread would hang here.
    decoder.join();
    // The console's slots become the side's penalties, shown in the slots
    // in display order: its slot 2 of team one and slot 6 of team two are
    // the first penalties of their sides.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->slotText(QStringLiteral("T1P1Time")) == QLatin1String("1:15"); }, 2000));
    // Calls land in the order they were made, so the shots, the saves and team two's number are in
    // once team one's time shows.
    EXPECT_EQ(card->teamOneShots(), QStringLiteral("11"));
    EXPECT_EQ(card->teamTwoSaves(), QStringLiteral("4"));
    EXPECT_EQ(screen->slotText(QStringLiteral("T2P1Number")), QStringLiteral("44"));
    EXPECT_EQ(screen->valueForKey(QStringLiteral("T2P1Number")).toString(), QStringLiteral("44"));
    // Slot 6 alone was filled, and the list holds one penalty: the empty slots before it make
    // none.
    ASSERT_EQ(card->teamTwoPenalties().size(), 1);
    EXPECT_EQ(card->teamTwoPenalties().first()->playerNumber(), QStringLiteral("44"));
    ASSERT_EQ(card->teamOnePenalties().size(), 1);
    EXPECT_EQ(card->teamOnePenalties().first()->timeValue(), QStringLiteral("1:15"));

    // Slot elements are bound to the screen; other names keep the base binding.
    auto element = std::make_shared<TSTextElement>();
    element->setDisplayName(QStringLiteral("T2P6Number"));
    screen->bindElement(element);
    ASSERT_EQ(element->dynamicProperties().size(), 1);
    // The binding is a map whose "key" is the name the screen is asked for, here the same as the
    // element's display name.
    EXPECT_EQ(element->dynamicProperties().first().toMap().value(QStringLiteral("key")).toString(),
              QStringLiteral("T2P6Number"));
    auto shots = std::make_shared<TSTextElement>();
    shots->setDisplayName(QStringLiteral("teamOneShots"));
    screen->bindElement(shots);
    ASSERT_EQ(shots->dynamicProperties().size(), 1);
    EXPECT_EQ(shots->dynamicProperties().first().toMap().value(QStringLiteral("key")).toString(),
              QStringLiteral("teamOneShots"));

    const QVariantMap scores = screen->scores();
    EXPECT_EQ(scores.size(), 16);
    EXPECT_EQ(scores.value(QStringLiteral("penalties")).toList().size(), 2);
}

TEST_F(HockeyScreenTest, PeriodsRunToOvertimeAndPenaltiesWorkAsOnLacrosse)
{
    EXPECT_EQ(screen->sportDataOptions(), (QList<int>{1, 5, 6, 11, 4}));
    EXPECT_TRUE(std::dynamic_pointer_cast<TSHockeyScoreCard>(card));
    screen->setIntegerValue(3, QStringLiteral("period"));
    EXPECT_EQ(card->period(), QStringLiteral("3"));
    // Period 3 is kept as a number, while 4 and 9 are both stored as "OT".
    for (qint64 overtime : {4, 9}) {
        screen->setIntegerValue(overtime, QStringLiteral("period"));
        EXPECT_EQ(card->period(), QStringLiteral("OT"));
    }
    // The text "OT" reads back as 4, also after 9 was set, so the value that went in is not kept.
    EXPECT_EQ(screen->integerValueForKey(QStringLiteral("period")), 4);
    HockeyPeriodClockGameViewController* game = screen->hockeyGameViewController();
    ASSERT_TRUE(game);
    NumberDisplayController* periods = game->gamePeriodsControl();
    periods->view();
    // Fetches the current period 4 and the limits into the control, so that the steps below start
    // from the card's value.
    periods->updateValue();
    // Tag 0 is the first button. A step up from overtime still shows OT, and one step down from 4
    // gives 3, not some value beyond overtime.
    periods->increaseValue(0);
    EXPECT_EQ(card->period(), QStringLiteral("OT"));
    periods->decreaseValue(0);
    EXPECT_EQ(card->period(), QStringLiteral("3"));
    screen->remoteAction(QStringLiteral("addPenalty"), QStringLiteral("0_19_2:00"));
    EXPECT_EQ(screen->slotText(QStringLiteral("T1P1Number")), QStringLiteral("19"));
    EXPECT_TRUE(screen->penaltyClock(card->teamOnePenalties().first()));
    // The remote action has saved the card under hockey's own file name.
    EXPECT_TRUE(QFileInfo::exists(bundle.path() + QStringLiteral("/HockeyScoreCard.xml")));
}

TEST_F(WaterPoloScreenTest, HasNoRemoteAndItsPanelHasNoSaves)
{
    EXPECT_FALSE(screen->hasRemote());
    EXPECT_EQ(screen->sportDataOptions(), (QList<int>{1, 5, 6, 11, 7, 4}));
    auto* home = qobject_cast<WaterPoloTeamViewController*>(screen->homeTeamController());
    ASSERT_TRUE(home);
    QStringList keys;
    // The controls come as pointers to a shared interface, so each is cast to find what it is. One
    // that is neither kind would be left out of the list.
    for (UpdateControlValueProtocol* control : home->controls()) {
        if (auto* number = dynamic_cast<NumberDisplayController*>(control))
            keys << number->key();
        else if (dynamic_cast<PenaltyViewController*>(control))
            keys << QStringLiteral("penalties");
    }
    // The order is part of the check. There is no key for saves between these four.
    EXPECT_EQ(keys, (QStringList{"score", "shots", "penalties", "timeOut"}));
    // Added through the panel instead of the screen, and it still reaches the slots.
    home->addPenalty(6, QStringLiteral("0:20"));
    EXPECT_EQ(screen->slotText(QStringLiteral("T1P1Time")), QStringLiteral("0:20"));
    EXPECT_TRUE(screen->hockeyGameViewController());
}

// A console's slots from a decoder thread while the operator adds and
// deletes penalties on the main thread, for thousands of frames: every
// change lands on the main thread, and the console's next frame after the
// edits makes the side's list, the slots and the saved card the console's.
TEST_F(HockeyScreenTest, ConsoleSlotsFromAnotherThreadWhileTheOperatorEditsPenalties)
{
    constexpr int kFrames = 2000;
    // Both flags are atomic because one thread may write them while the other reads.
    std::atomic<bool> done{false};
    std::atomic<bool> offMain{false};
    // The check is made inside the callback, where the thread that changes the list can still be
    // told.
    const TSObservation watch = card->observe(QStringLiteral("teamOnePenalties"), [&](const TSKeyValueChange&) {
        if (!TSMainThread::isMainThread())
            offMain = true;
    });
    std::thread decoder([&] {
        for (int frame = 0; frame < kFrames; ++frame) {
            // Slot 1 counts down and is blank every fifth frame; slot 2 stays.
            const bool blank = frame % 5 == 4;
            // The seconds are padded to two digits: frame 0 gives 1:59, frame 51 gives 1:08, and
            // frame 60 starts again at 1:59. Blank means an empty time together with a single
            // space as number.
            screen->maybeSetPenaltyTime(1, 1, blank ? QString() : QStringLiteral("1:%1").arg(59 - frame % 60, 2, 10, QLatin1Char('0')));
            screen->maybeSetPenaltyNumber(1, 1, blank ? QStringLiteral(" ") : QStringLiteral("9"));
            screen->maybeSetPenaltyTime(1, 2, QStringLiteral("4:00"));
            screen->maybeSetPenaltyNumber(1, 2, QStringLiteral("7"));
        }
        done = true;
    });
    int edits = 0;
    while (!done) {
        // Index 0 is the first in slot order, not the penalty just added. With the console's 1:59
        // in the list, that one sorts before 2:00 and is deleted, so the edits hit the console's
        // penalties too. Events run between the two calls to let queued slots land in the middle
        // of an edit.
        screen->addPenaltyToTeam(screen->homeTeamController(), 22, QStringLiteral("2:00"));
        TSTestSupport::processEventsFor(1);
        screen->deletePenaltyFromTeam(screen->homeTeamController(), 0);
        ++edits;
    }
    decoder.join();
    // The console's next frame, once the operator's edits are in: slot 1
    // holds 9 for 0:30. (An edit after a console's last frame stays.)
    std::thread last([&] {
        // All four values are sent again, because the operator may have deleted either of the
        // console's penalties.
        screen->maybeSetPenaltyTime(1, 1, QStringLiteral("0:30"));
        screen->maybeSetPenaltyNumber(1, 1, QStringLiteral("9"));
        screen->maybeSetPenaltyTime(1, 2, QStringLiteral("4:00"));
        screen->maybeSetPenaltyNumber(1, 2, QStringLiteral("7"));
    });
    last.join();
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            // Here 0 is the side, the one the receivers call team 1. Size, number and time are
            // checked together, as a state halfway through the frame could meet one of them.
            const auto list = screen->penaltiesInDisplayOrder(0);
            return list.size() == 2 && number(list.at(0)) == QLatin1String("9") &&
                   list.at(0)->timeValue() == QStringLiteral("0:30");
        },
        5000));
    // Read after the wait, so that the changes made by the last frame are covered as well.
    EXPECT_FALSE(offMain) << "the card's list changes on the main thread only";
    // If the decoder had finished before the loop began, no edit would have met a frame and the
    // test would show nothing.
    EXPECT_GT(edits, 0);
    EXPECT_EQ(slotTexts(1).mid(0, 6), (QStringList{"9", "0:30", "7", "4:00", " ", " "}));
    EXPECT_EQ(number(card->teamOnePenalties().at(1)), QStringLiteral("7"));
    screen->saveScoreCard();
    const auto saved = savedCard(QStringLiteral("HockeyScoreCard.xml"));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->teamOnePenalties().size(), 2);
    EXPECT_EQ(number(saved->teamOnePenalties().at(0)), QStringLiteral("9"));
}
