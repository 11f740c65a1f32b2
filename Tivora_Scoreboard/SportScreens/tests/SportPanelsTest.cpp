/*
 * Exercises the small score-entry widgets and panels of the sport screens one by one, with
 * stand-alone objects in place of the whole program. In the number tests a Values object serves as
 * source and delegate of a NumberDisplayController: a step or a typed text goes through the
 * controller into its map and write list, where the test reads it back. Other tests drive widgets
 * with simulated mouse and key events and read back callbacks, text or drawn pixels. The ownership
 * tests destroy a panel at the end of an inner scope and look at guarded pointers afterwards, once
 * with the panel's view requested and once without. Where layout, visibility or type size matters,
 * events are processed before the result is read.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "ButtonViewController.h"
#include "DisplayKey.h"
#include "GameControlsViewController.h"
#include "GamePossessionViewController.h"
#include "NumberDisplayController.h"
#include "RadarViewController.h"
#include "ScoreOutputController.h"
#include "TSGenericScoreCard.h"
#include "TSScoreTextFieldView.h"
#include "TSSportsTabView.h"
#include "TSTestSupport.h"
#include "TeamViewController.h"

namespace {

// A data source that keeps values by key and records the writes.
class Values : public NumberDisplayDataSource, public NumberDisplayDelegate {
public:
    void setIntegerValue(qint64 value, const QString& key) override
    {
        values[key] = value;
        // Each call is logged, even one that repeats the stored value, so a test can tell one
        // commit from two. The key is not logged; tests that care about it look in the map.
        writes << value;
    }
    // A key that was never written reads as 0, and value() does not insert it.
    qint64 integerValue(const QString& key) override { return values.value(key); }
    qint64 minimumValue(const QString&) override { return minimum; }
    qint64 maximumValue(const QString&) override { return maximum; }
    QString displayString(qint64 value, const QString& key) override
    {
        // Periods from 4 up read OT, so 3 gives "3" and 4 gives "OT"; under another key 4 stays
        // "4".
        return key == QLatin1String("period") && value >= 4 ? QStringLiteral("OT") : QString::number(value);
    }
    QHash<QString, qint64> values;
    QList<qint64> writes;
    qint64 minimum = 0;
    // As a maximum, 0 stands for no upper limit, not for a cap at zero: the "no maximum" row below
    // steps from 3 to 8 with it.
    qint64 maximum = 0;
};

QStringList titles(const QList<QPushButton*>& buttons)
{
    QStringList list;
    for (QPushButton* button : buttons)
        list << button->text();
    return list;
}

} // namespace

TEST(DisplayKey, RawValuesAreTheCaseNames)
{
    // The count is fixed on purpose: a key added to or removed from the enumeration has to be
    // matched here.
    EXPECT_EQ(DisplayKeyRawValues().size(), 59);
    EXPECT_EQ(DisplayKeyRawValue(DisplayKey::teamTwoSetTotal), QStringLiteral("teamTwoSetTotal"));
    EXPECT_EQ(DisplayKeyRawValue(DisplayKey::behinds), QStringLiteral("behinds"));
    EXPECT_EQ(DisplayKeyFromRawValue(QStringLiteral("period")), DisplayKey::period);
    // The lookup is case-sensitive, and an unknown name gives an empty result rather than some
    // default key.
    EXPECT_FALSE(DisplayKeyFromRawValue(QStringLiteral("Period")));
}

TEST(NumberDisplayController, ButtonsFollowTheStepList)
{
    Values values;
    auto display = NumberDisplayController::initWithDelegate(&values, &values, QStringLiteral("Score"),
                                                             QStringLiteral("score"), {1, 5}, 0);
    display->view();
    EXPECT_EQ(titles(display->increaseButtons()), (QStringList{"+1", "+5"}));
    EXPECT_EQ(titles(display->decreaseButtons()), (QStringList{"-1", "-5"}));
    // With a single step the number is dropped from the titles: {1} gives "+" and "-", while {1,
    // 5} gives "+1" and "+5". The titles are read after updateButtons(), which brings the buttons
    // in line with the new list.
    display->setButtonValues({1});
    display->updateButtons();
    EXPECT_EQ(titles(display->increaseButtons()), (QStringList{"+"}));
    EXPECT_EQ(titles(display->decreaseButtons()), (QStringList{"-"}));
    display->setHideButtons(true);
    // isHidden() is asked because the panel is never shown here; isVisible() would be false
    // whether or not the buttons had been hidden.
    EXPECT_TRUE(display->increaseButtons().first()->isHidden());
}

namespace {
// Counts the buttons shown as windows of their own.
class ButtonWindowShows : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A widget without a parent counts as a window, so a button shown before it is placed in
        // its panel is caught here, even if it gets a parent right afterwards. The static_cast is
        // valid because the qobject_cast before it has already succeeded.
        if (event->type() == QEvent::Show && qobject_cast<QPushButton*>(watched)
            && static_cast<QWidget*>(watched)->isWindow())
            ++count;
        // False lets the event go on to its receiver; the filter watches and must not swallow
        // anything.
        return false;
    }
};
} // namespace

TEST(NumberDisplayController, ButtonsShowWithTheirPanelOnly)
{
    ButtonWindowShows shows;
    // Installed on the application, the filter sees the events of all widgets in this thread, and
    // it is in place before the first button is made.
    qApp->installEventFilter(&shows);
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "buttons hidden" : "buttons shown");
        Values values;
        auto display = NumberDisplayController::initWithDelegate(&values, &values, QStringLiteral("Score"),
                                                                 QStringLiteral("score"), {1, 2, 3}, 0);
        display->setHideButtons(hidden);
        QWidget* panel = display->view();
        EXPECT_EQ(shows.count, 0);
        panel->show();
        QCoreApplication::processEvents();
        // A panel shown later gets its new buttons shown too.
        display->setButtonValues({1, 2, 3, 4});
        display->updateButtons();
        // A child added to a panel already on screen is not visible at once: it needs an explicit
        // show, or a turn of the event loop when a layout shows it. Hence the events are processed
        // before visibility is read.
        QCoreApplication::processEvents();
        // Four steps must give four buttons; with an empty list the loop below would pass without
        // checking anything.
        ASSERT_EQ(display->increaseButtons().size(), 4);
        for (QPushButton* button : display->increaseButtons() + display->decreaseButtons()) {
            EXPECT_FALSE(button->isWindow());
            EXPECT_EQ(button->isVisible(), !hidden) << button->text().toStdString();
        }
    }
    qApp->removeEventFilter(&shows);
    // The count is never reset between the two rounds, so one stray window in either of them fails
    // here.
    EXPECT_EQ(shows.count, 0);
}

TEST(NumberDisplayController, StepsAndTypedValuesKeepTheLimitsAndTheValueSet)
{
    Values values;
    auto display = NumberDisplayController::initWithDelegate(&values, &values, QStringLiteral("Fouls"),
                                                             QStringLiteral("fouls"), {1, 5}, 1);
    struct Row {
        const char* name;
        qint64 value, minimum, maximum;
        // An empty set means plain arithmetic with the steps; a filled one makes a press move to
        // the neighbouring member, whatever the step size.
        QList<qint64> valueSet;
        bool increase;
        // An index into the step list {1, 5}, not an amount: tag 0 steps by 1 and tag 1 by 5.
        int tag;
        qint64 expected;
    };
    // Worked through: 3 + 5 = 8 is capped to 4; -2 is first raised to 0, so one step gives 1 and
    // not -1; 1 - 5 = -4 stops at 0. At either end of a set the value stays put: up from 20
    // remains 20, down from 0 remains 0 even with a minimum of -5.
    const Row rows[] = {
        {"capped at the maximum", 3, 0, 4, {}, true, 1, 4},
        {"no maximum", 3, 0, 0, {}, true, 1, 8},
        {"negative counts as zero", -2, -5, 0, {}, true, 0, 1},
        {"not below the minimum", 1, 0, 0, {}, false, 1, 0},
        {"set: next above", 10, 0, 0, {0, 10, 20}, true, 0, 20},
        {"set: next below", 20, 0, 0, {0, 10, 20}, false, 0, 10},
        {"set: last when above", 20, 0, 0, {0, 10, 20}, true, 0, 20},
        {"set: first when below", 0, -5, 0, {0, 10, 20}, false, 0, 0},
    };
    for (const Row& row : rows) {
        // One display serves all rows, so each row sets the value, both limits and the set;
        // anything left out would carry over from the row before.
        display->setIntegerValue(row.value);
        display->setMinIntegerValue(row.minimum);
        display->setMaxIntegerValue(row.maximum);
        display->setValueSet(row.valueSet);
        row.increase ? display->increaseValue(row.tag) : display->decreaseValue(row.tag);
        EXPECT_EQ(display->integerValue(), row.expected) << row.name;
        // The result must also have reached the source under the display's own key, not just the
        // display.
        EXPECT_EQ(values.values.value(QStringLiteral("fouls")), row.expected) << row.name;
    }
    const qsizetype writes = values.writes.size();
    display->increaseValue(7); // no step at that tag
    // A tag past the end of the step list must not write at all, not even the unchanged value.
    EXPECT_EQ(values.writes.size(), writes);

    display->setValueSet({0, 10, 20});
    display->setStringValue(QStringLiteral("15"));
    // A typed number that is not in the set is replaced by a member of it: 15 becomes 10, and 99,
    // above them all, becomes the last one, 20.
    EXPECT_EQ(display->integerValue(), 10);
    display->setStringValue(QStringLiteral("99"));
    EXPECT_EQ(display->integerValue(), 20);
    // Emptied so that the texts below are judged as plain numbers and by the limits alone.
    display->setValueSet({});
    display->setStringValue(QStringLiteral("abc"));
    // Text that is not a number counts as 0.
    EXPECT_EQ(display->integerValue(), 0);
    // Typed values keep the limits: no negative score, nothing past the maximum.
    display->setMinIntegerValue(0);
    display->setMaxIntegerValue(50);
    display->setStringValue(QStringLiteral("-7"));
    EXPECT_EQ(display->integerValue(), 0);
    display->setStringValue(QStringLiteral("75"));
    EXPECT_EQ(display->integerValue(), 50);
}

TEST(NumberDisplayController, RefreshReadsTheSourceAndAskTheDelegateForTheText)
{
    Values values;
    // The value and the maximum are in the source before the display exists, so asking for the
    // view must be enough to read both; no update is called before the checks.
    values.values[QStringLiteral("period")] = 4;
    values.maximum = 5;
    auto display = NumberDisplayController::initWithDelegate(&values, &values, QStringLiteral("Period"),
                                                             QStringLiteral("period"), {1}, 1);
    display->view();
    EXPECT_EQ(display->representedObjectValueField()->text(), QStringLiteral("OT"));
    EXPECT_EQ(display->maxIntegerValue(), 5);
    display->setEnabled(false);
    display->updateValueField();
    // Disabling blanks the value but leaves the title standing.
    EXPECT_EQ(display->representedObjectValueField()->text(), QString());
    EXPECT_EQ(display->titleField()->text(), QStringLiteral("Period"));

    auto copy = display->copy();
    EXPECT_EQ(copy->key(), QStringLiteral("period"));
    EXPECT_EQ(copy->orientation(), 1);
    // The copy takes over key and orientation but not the maximum of 5 the original has read; it
    // starts at 0, without a limit.
    EXPECT_EQ(copy->maxIntegerValue(), 0);
}

TEST(TSScoreTextFieldView, ReturnInThePopoverCommitsTheTypedValueOnce)
{
    Values values;
    // The first argument is null here: writes still arrive through the second, and the field shows
    // the plain number.
    auto display = NumberDisplayController::initWithDelegate(nullptr, &values, QStringLiteral("Score"),
                                                             QStringLiteral("score"), {1}, 1);
    QWidget* view = display->view();
    view->show();
    TSScoreTextFieldView* field = display->representedObjectValueField();
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->popOver());
    QLineEdit* text = field->popOver()->textField();
    EXPECT_EQ(text->text(), QStringLiteral("0"));
    text->setText(QStringLiteral("12"));
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_FALSE(field->popOver()->isVisible());
    // Return commits and also closes the popover, and closing by itself sends a value too, as the
    // second half shows. Exactly one entry proves that the two paths do not both write.
    EXPECT_EQ(values.writes, (QList<qint64>{12}));
    EXPECT_EQ(field->text(), QStringLiteral("12"));

    // Dismissed without Return: the owner gets the old value again.
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_EQ(field->popOver()->textField()->text(), QStringLiteral("12"));
    field->popOver()->textField()->setText(QStringLiteral("30"));
    field->popOver()->hide();
    // The typed 30 is dropped, yet the dismissal is still reported: the former 12 is written a
    // second time.
    EXPECT_EQ(values.writes, (QList<qint64>{12, 12}));
}

TEST(TSSportsTabView, PressFlipsAndSendsTheActionLabelsFallBack)
{
    TSSportsTabView tab;
    tab.resize(100, 30);
    int actions = 0;
    tab.setAction([&](TSSportsTabView*) { ++actions; });
    EXPECT_TRUE(tab.firstSelected());
    EXPECT_EQ(tab.knobRect().left(), 0);
    QTest::mousePress(&tab, Qt::LeftButton);
    EXPECT_FALSE(tab.firstSelected());
    // The knob starts at the left edge or at half the width, which is 50 of 100 here.
    EXPECT_EQ(tab.knobRect().left(), 50);
    EXPECT_EQ(actions, 1);
    tab.setFirstSelected(true);
    // Setting the side from code sends no action; only the press above has counted.
    EXPECT_EQ(actions, 1);
    tab.setSecondLabel(QString());
    // An empty label falls back to the default wording, while a single "<" below is kept as it is.
    EXPECT_EQ(tab.secondLabel(), QStringLiteral("Visitor"));
    tab.setFirstLabel(QStringLiteral("<"));
    EXPECT_EQ(tab.firstLabel(), QStringLiteral("<"));
    QImage image(tab.size(), QImage::Format_ARGB32_Premultiplied);
    // Runs the painting with these labels into an image; the picture itself is not compared.
    tab.render(&image);
}

TEST(ButtonView, ToggleAndSelectionOnlyClicks)
{
    QList<bool> calls;
    ButtonView toggle([&](bool on) { calls << on; });
    toggle.resize(40, 20);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(&toggle, Qt::LeftButton);
    // Each click flips the state and reports the new one: on, off, on. The toggle is thus left
    // selected, which the last check of this test relies on.
    EXPECT_EQ(calls, (QList<bool>{true, false, true}));
    EXPECT_EQ(toggle.backgroundWhite(), 0.8);

    calls.clear();
    ButtonView select([&](bool on) { calls << on; });
    select.resize(40, 20);
    select.setSelectionOnly(true);
    QTest::mouseClick(&select, Qt::LeftButton);
    QTest::mouseClick(&select, Qt::LeftButton);
    // In this mode a click can select but not deselect, and the second click on a selected view is
    // not reported.
    EXPECT_EQ(calls, (QList<bool>{true}));

    // Released outside: nothing changes.
    QTest::mouseRelease(&toggle, Qt::LeftButton, {}, QPoint(100, 100));
    // The point (100, 100) lies outside the 40 by 20 view, so the state from the third click
    // stands.
    EXPECT_TRUE(toggle.isSelected());
}

namespace {
class HornDelegate : public GameViewControllerDelegate {
public:
    void toggleClocks() override {}
    void toggleTimeOutClock() override {}
    void toggleAuxClock() override {}
    void resetGameClockOnMain() override {}
    void resetTimeOutClockOnMain() override {}
    void resetAuxClockOnMain() override {}
    // The clocks and the sports data are null throughout, so the panel under test has to get by
    // without them.
    std::shared_ptr<TSTimer> gameClock() const override { return nullptr; }
    std::shared_ptr<TSTimer> timeOutClock() const override { return nullptr; }
    std::shared_ptr<TSTimer> auxClock() const override { return nullptr; }
    void setHorn(bool on) override { horns << on; }
    std::shared_ptr<TSSportsData> sportsData() const override { return nullptr; }
    QList<bool> horns;
};
} // namespace

TEST(GameControlsViewController, PeriodShowsOvertimeAtTheMaximumAndTheHornGoesToTheDelegate)
{
    GameControlsViewController panel;
    EXPECT_EQ(panel.displayString(3, QStringLiteral("period")), QStringLiteral("3"));
    EXPECT_EQ(panel.displayString(4, QStringLiteral("period")), QStringLiteral("OT"));
    EXPECT_EQ(panel.displayString(9, QStringLiteral("score")), QStringLiteral("9"));
    // Neither delegate nor sports data is there yet; the value must come out as 0.
    EXPECT_EQ(panel.integerValue(QStringLiteral("score")), 0);
    HornDelegate delegate;
    panel.setDelegate(&delegate);
    auto horn = ButtonViewController::initWithTitle(QStringLiteral("Horn"), &panel);
    // The plain pointer is taken before release() empties the unique_ptr, since the button is
    // still needed once the panel holds it.
    ButtonViewController* button = horn.get();
    panel.setHornController(horn.release());
    panel.view()->show();
    EXPECT_EQ(button->button()->text(), QStringLiteral("Horn"));
    button->button()->click();
    EXPECT_EQ(delegate.horns, (QList<bool>{true}));
}

TEST(TeamViewController, WithoutDataSourceLimitsAreZeroAndAThousand)
{
    TeamViewController panel;
    EXPECT_EQ(panel.minimumValue(QStringLiteral("score")), 0);
    // Unlike the limits of a number display, where 0 leaves the top open, the panel's fallback is
    // a real bound.
    EXPECT_EQ(panel.maximumValue(QStringLiteral("score")), 1000);
    panel.teamNameTextField()->setText(QStringLiteral("kept"));
    panel.reloadData();
    // Text put into the field from code does not become the team name, and a reload without a
    // source leaves that text alone.
    EXPECT_FALSE(panel.teamName());
    EXPECT_EQ(panel.teamNameTextField()->text(), QStringLiteral("kept"));
}

TEST(TeamViewController, TheNameFieldGoesWithThePanelWithOrWithoutItsView)
{
    for (const bool loaded : {false, true}) {
        // QPointer turns null when its object is deleted, so it can be examined safely after the
        // panel has gone.
        QPointer<QLineEdit> field;
        {
            TeamViewController panel;
            panel.setTeamName(QStringLiteral("Home"));
            if (loaded) {
                // The field in the view must be the very object the accessor returns, not a second
                // one.
                EXPECT_EQ(panel.view()->findChild<QLineEdit*>(QStringLiteral("teamNameTextField")), panel.teamNameTextField());
            }
            field = panel.teamNameTextField();
            EXPECT_EQ(field->text(), QStringLiteral("Home"));
        }
        // A view deletes its child widgets with itself. In the round that never asks for the view
        // the panel cannot count on that, and the field still has to go.
        EXPECT_FALSE(field) << (loaded ? "with" : "without") << " its view";
    }
}

// A team's name in the room its panel gives it: smaller type first; a name
// that even the smallest type does not hold is drawn cut with an ellipsis,
// whole in the tip and whole again to edit; the field's width never follows
// the name.
TEST(TeamViewController, ANameIsDrawnSmallerThenCutWithAnEllipsisInItsRoom)
{
    TeamViewController panel;
    QWidget* view = panel.view();
    view->resize(140, 120);
    view->show();
    QLineEdit* field = panel.teamNameTextField();
    TSTestSupport::processEventsFor(10);
    // Measured after the events, once the layout has given the field its room; the later widths
    // are compared with this one.
    const int width = field->width();
    field->setText(QStringLiteral("HOME"));
    TSTestSupport::processEventsFor(10);
    EXPECT_EQ(field->font().pointSize(), 20);
    EXPECT_TRUE(field->toolTip().isEmpty());
    field->setText(QStringLiteral("WWWWWWWWWWWWWWW"));
    TSTestSupport::processEventsFor(10);
    EXPECT_EQ(field->width(), width) << "the field keeps its width";
    EXPECT_LT(field->font().pointSize(), 20) << "smaller type first";
    EXPECT_EQ(field->toolTip(), QStringLiteral("WWWWWWWWWWWWWWW")) << "whole in its tip";
    // Cutting belongs to the drawing only: text() must stay complete, or the shortened name would
    // be taken for the team's name.
    EXPECT_EQ(field->text(), QStringLiteral("WWWWWWWWWWWWWWW")) << "the name itself is kept whole";
    // Drawn cut, not edited: the text's ink ends before the field's right edge
    // (an ellipsis and its room), where a field that shows its start cut
    // draws letters up to the edge.
    field->clearFocus();
    TSTestSupport::processEventsFor(10);
    QImage drawn = field->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A sample near the top edge, above the band scanned for letters, serves as the background
    // colour.
    const QColor ground = drawn.pixelColor(drawn.width() / 2, 2);
    int lastInk = -1;
    // Four columns at each side and the upper and lower quarters are left out, which keeps the
    // field's border from counting as ink.
    for (int x = 4; x < drawn.width() - 4; ++x)
        for (int y = drawn.height() / 4; y < drawn.height() * 3 / 4; ++y) {
            const QColor c = drawn.pixelColor(x, y);
            // Lightness runs from 0 to 255; a difference above 80 counts as ink, so faint edge
            // smoothing does not. As x only grows, the last hit is the rightmost inked column, and
            // -1 means nothing was drawn.
            if (std::abs(c.lightness() - ground.lightness()) > 80)
                lastInk = x;
        }
    EXPECT_GT(lastInk, 0) << "the name is drawn";
    // For a field 120 pixels wide, columns 4 to 115 are scanned and the ink must end before column
    // 112.
    EXPECT_LT(lastInk, drawn.width() - 8) << "the name's ink reaches the field's edge: cut, not elided";
    field->setText(QStringLiteral("AWAY"));
    TSTestSupport::processEventsFor(10);
    // The shrinking is not sticky: a short name gets the full size back and loses its tip.
    EXPECT_EQ(field->font().pointSize(), 20);
    EXPECT_TRUE(field->toolTip().isEmpty());
    EXPECT_EQ(field->width(), width);
}

TEST(GamePossessionViewController, TheCaptionAndTheSwitchGoWithThePanelWithOrWithoutItsView)
{
    for (const bool loaded : {false, true}) {
        QPointer<QWidget> caption, tabs;
        {
            GamePossessionViewController panel;
            // The title and label are set before the view is requested, so the setters must work
            // on a panel without one.
            panel.setTitle(QStringLiteral("Possession"));
            panel.setTeamOneLabel(QStringLiteral("Home"));
            if (loaded) {
                EXPECT_EQ(panel.view()->findChild<TSSportsTabView*>(QStringLiteral("possessionView")), panel.possessionView());
            }
            caption = panel.titleField();
            tabs = panel.possessionView();
        }
        EXPECT_FALSE(caption) << (loaded ? "with" : "without") << " its view";
        EXPECT_FALSE(tabs) << (loaded ? "with" : "without") << " its view";
    }
}

TEST(RadarViewController, TheFieldsGoWithThePanelWithOrWithoutItsView)
{
    for (const bool loaded : {false, true}) {
        QList<QPointer<QWidget>> fields;
        {
            RadarViewController panel;
            // Clearing also has to work before the view has been requested.
            panel.clearRadar();
            if (loaded) {
                // window() gives the topmost ancestor, so this holds only if the field sits inside
                // the panel's view.
                EXPECT_EQ(panel.representedObjectValueField()->window(), panel.view());
            }
            fields = {panel.titleField(), panel.representedObjectValueField(), panel.clearButton()};
        }
        for (const QPointer<QWidget>& field : fields)
            EXPECT_FALSE(field) << (loaded ? "with" : "without") << " its view";
    }
}

// The score output holder keeps its defaults, owns nothing it is given and
// absorbs only its own observations.
TEST(ScoreOutputControllerTest, IsAnInertHolder)
{
    ScoreOutputController output;
    EXPECT_FALSE(output.isTimerRunning());
    EXPECT_EQ(output.interval(), 1.0);
    EXPECT_FALSE(output.timer());
    auto card = std::make_shared<TSGenericScoreCard>();
    output.setScoreCard(card);
    EXPECT_EQ(output.scoreCard(), card);
    card.reset();
    // The local pointer was the last owner. Had the holder kept a shared pointer of its own, the
    // card would still be there.
    EXPECT_FALSE(output.scoreCard()) << "the card is not kept alive";
    EXPECT_TRUE(output.observeValueForKeyPath(ScoreOutputController::observationContext()));
    // Contexts are told apart by address, so a static of any content serves as a foreign one; the
    // false result reports that the observation was not the holder's own.
    static const char other = 0;
    EXPECT_FALSE(output.observeValueForKeyPath(&other));
}
