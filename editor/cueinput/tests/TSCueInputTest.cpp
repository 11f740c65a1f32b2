// The timer and prop cue input views, opened the way the cue palette opens
// them: the cue's input view in a popover.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include "TSClock.h"
#include "TSClockController.h"
#include "TSCueController.h"
#include "TSDisplaySlide.h"
#include "TSPropCue.h"
#include "TSPropCueInput.h"
#include "TSTestSupport.h"
#include "TSTimerCue.h"
#include "TSTimerCueController.h"

namespace {

std::shared_ptr<TSClock> clockNamed(const QString& name)
{
    auto clock = TSClock::init();
    clock->setName(name);
    return clock;
}

std::shared_ptr<TSDisplaySlide> slideLabelled(const QString& label)
{
    auto slide = std::make_shared<TSDisplaySlide>();
    slide->setLabel(label);
    return slide;
}

// Opens the cue's input view as the palette does and answers it.
template <typename View>
View* openInput(const std::shared_ptr<TSCue>& cue, QWidget* anchor, bool* completed)
{
    // The callback holds just the raw pointer, so the caller's flag has to live for as long as the
    // callback can run.
    TSCueController::allowUserInputWithCue(cue, anchor, QRectF(10, 10, 40, 20),
                                           [completed](const std::shared_ptr<TSCue>&) { *completed = true; });
    QWidget* popover = TSCueController::inputPopover();
    // The search goes by type and looks through all levels below the popover, so it doesn't matter
    // how deep the view was put.
    return popover ? popover->findChild<View*>() : nullptr;
}

// Gives the item texts in display order, so one comparison checks the number, the order and the
// wording of the items.
QStringList titles(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// The factories, the clock list, the slide provider and the popover are shared by the whole
// process. SetUp and TearDown put them into a known state around each test, so the tests don't
// depend on their order.
class CueInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TSTimerCueController::registerAsCueEditor();
        TSPropCueInput::registerAsCueEditor();
        anchor.resize(200, 100);
        anchor.show();
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT leaves its popover open; it is closed here before
        // the clocks and slides are taken away.
        if (QWidget* popover = TSCueController::inputPopover())
            popover->close();
        TSClockController::sharedController().setClocks({});
        TSPropCueInput::setPropSlideProvider({});
    }
    QWidget anchor;
};

TEST_F(CueInputTest, ANewTimerCueTakesTheFirstClockAndShowsStart)
{
    const QList<std::shared_ptr<TSClock>> clocks = {clockNamed("Game"), clockNamed("Shot"), clockNamed("Break")};
    TSClockController::sharedController().setClocks(clocks);
    auto cue = std::make_shared<TSTimerCue>();
    bool completed = false;
    auto* input = openInput<TSTimerCueController>(cue, &anchor, &completed);
    ASSERT_TRUE(input);
    EXPECT_TRUE(completed) << "the cue is added while the operator edits it";
    EXPECT_TRUE(TSCueController::inputPopover()->isVisible());
    EXPECT_TRUE(TSCueController::inputPopover()->windowFlags() & Qt::Popup);

    EXPECT_EQ(titles(input->timerPopUpButton()), (QStringList{"Game", "Shot", "Break"}));
    EXPECT_EQ(cue->timerUUID(), clocks.first()->uuid());
    EXPECT_EQ(input->timerPopUpButton()->currentIndex(), 0);
    EXPECT_EQ(input->timerPopUpButton()->itemData(0, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // An item that isn't the cue's clock has no check state set at all, so the value is invalid
    // rather than Unchecked.
    EXPECT_FALSE(input->timerPopUpButton()->itemData(1, Qt::CheckStateRole).isValid());
    EXPECT_EQ(input->actionPopUpButton()->currentIndex(), 0);

    // Choosing the third clock points the cue at it.
    emit input->timerPopUpButton()->activated(2);
    // Emitting the signal leaves the current index at 0. That is enough here, because
    // selectTimerFromMenu uses the index it is handed.
    EXPECT_EQ(cue->timerUUID(), clocks.at(2)->uuid());

    // Done closes the popover.
    QPointer<QWidget> popover = TSCueController::inputPopover();
    // The QPointer turns null once the popover is deleted. The deletion may need the event loop,
    // hence the wait instead of a direct check.
    input->closeButton()->click();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !popover; }));
}

TEST_F(CueInputTest, TimerActionsFollowTheirPositions)
{
    TSClockController::sharedController().setClocks({clockNamed("Game")});
    // The stored action type and the pop-up position it shows.
    const struct {
        // The last row holds a type outside 7 to 10, which has to fall back to the first position.
        quint64 type;
        int position;
    } shown[] = {{7, 0}, {8, 1}, {9, 2}, {10, 3}, {0, 0}};
    for (const auto& row : shown) {
        auto cue = std::make_shared<TSTimerCue>();
        cue->setActionType(row.type);
        bool completed = false;
        auto* input = openInput<TSTimerCueController>(cue, &anchor, &completed);
        ASSERT_TRUE(input);
        EXPECT_EQ(input->actionPopUpButton()->currentIndex(), row.position) << row.type;
        // One row is enough for the way back from position to type. It begins at type 10, so
        // choosing position 0 is a real change.
        if (row.type == 10) {
            // Choosing the first item of a reset-and-start cue makes it start.
            input->actionPopUpButton()->setCurrentIndex(0);
            // setCurrentIndex doesn't emit activated, and selectTimerAction reads the current
            // item, so a choice has to be imitated in these two steps.
            emit input->actionPopUpButton()->activated(0);
            EXPECT_EQ(cue->actionType(), 7u);
            for (int position : {1, 2, 3}) {
                input->actionPopUpButton()->setCurrentIndex(position);
                emit input->actionPopUpButton()->activated(position);
                // Position 1 gives 8, position 2 gives 9 and position 3 gives 10.
                EXPECT_EQ(cue->actionType(), quint64(7 + position));
            }
        }
        // inputPopover is shared, so this row's popover is closed before the next row looks for
        // its own.
        TSCueController::inputPopover()->close();
    }
}

TEST_F(CueInputTest, WithoutClocksTheTimerCueKeepsNoClock)
{
    TSClockController::sharedController().setClocks({});
    auto cue = std::make_shared<TSTimerCue>();
    bool completed = false;
    auto* input = openInput<TSTimerCueController>(cue, &anchor, &completed);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->timerPopUpButton()->count(), 0);
    EXPECT_EQ(cue->timerUUID(), QString());
}

TEST_F(CueInputTest, PropSlidesWithoutLabelsAreNumberedAndANewCueTakesTheFirst)
{
    // The labelled slide stands between two without labels, to show that the numbering counts just
    // the unlabelled ones and not the positions.
    const QList<std::shared_ptr<TSDisplaySlide>> slides = {slideLabelled(""), slideLabelled("Crowd"),
                                                           slideLabelled("")};
    TSPropCueInput::setPropSlideProvider([slides] { return slides; });
    auto cue = std::make_shared<TSPropCue>();
    bool completed = false;
    auto* input = openInput<TSPropCueInput>(cue, &anchor, &completed);
    ASSERT_TRUE(input);
    EXPECT_TRUE(completed);
    EXPECT_EQ(input->slideArray().size(), 3) << "the prop slides come from the program";
    EXPECT_EQ(titles(input->popUpButton()), (QStringList{"Empty Prop Label 1", "Crowd", "Empty Prop Label 2"}));
    EXPECT_EQ(cue->propUUID(), slides.first()->UUID());
    EXPECT_EQ(input->popUpButton()->currentIndex(), 0);
    EXPECT_EQ(input->popUpButton()->itemData(0, Qt::CheckStateRole).toInt(), int(Qt::Checked));

    emit input->popUpButton()->activated(1);
    // The emitted index 1 is turned into tag 1 by the item's data, and so into the second slide.
    EXPECT_EQ(cue->propUUID(), slides.at(1)->UUID());
    TSCueController::inputPopover()->close();

    // Opened again, the cue's prop is the one shown.
    input = openInput<TSPropCueInput>(cue, &anchor, &completed);
    ASSERT_TRUE(input);
    // The second view is built from the UUID stored in the cue, so the choice made in the first
    // one has survived.
    EXPECT_EQ(input->popUpButton()->currentIndex(), 1);
}

TEST_F(CueInputTest, APropThatIsGoneSelectsNothingAndLeavesTheCue)
{
    const QList<std::shared_ptr<TSDisplaySlide>> slides = {slideLabelled("Crowd"), slideLabelled("Noise")};
    TSPropCueInput::setPropSlideProvider([slides] { return slides; });
    auto cue = std::make_shared<TSPropCue>();
    // No slide in the list carries this UUID.
    cue->setPropUUID(QStringLiteral("DELETED-PROP"));
    bool completed = false;
    auto* input = openInput<TSPropCueInput>(cue, &anchor, &completed);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->popUpButton()->count(), 2);
    EXPECT_EQ(input->popUpButton()->currentIndex(), -1);
    // Opening the view must not replace a missing prop with the first slide; that is kept for cues
    // without any UUID.
    EXPECT_EQ(cue->propUUID(), QStringLiteral("DELETED-PROP"));

    // Without prop slides the pop-up is empty and a new cue keeps no prop.
    TSCueController::inputPopover()->close();
    TSPropCueInput::setPropSlideProvider({});
    auto fresh = std::make_shared<TSPropCue>();
    input = openInput<TSPropCueInput>(fresh, &anchor, &completed);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->popUpButton()->count(), 0);
    EXPECT_EQ(fresh->propUUID(), QString());
}

} // namespace
