/*
 * Checks the game clock panel both inside the settings pane and alone. The pane gets its data
 * source first, then builds its view, and viewWillAppear() fills the panel from the timer. Edits
 * are then made through the panel's widgets and read back from the fake source's timer and record,
 * which the panel shares with the test.
 */
#include "ClockFormatterViewController.h"
#include "FakeEditorDataSource.h"
#include "SettingsViewController.h"
#include "SportDataOptions.h"
#include "TSTimeFormatter.h"
#include "TSTimerFormatControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using S = TSTimeComponentStyle;

class ClockFormatterViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The name appears in the panel as "Game Clock:" and, in the optional form, as "Enable
        // Game Clock".
        source.game->setName(QStringLiteral("Game Clock"));
        source.game->setFromTime(1200);
        // With one option listed, the pane's stack must hold exactly one widget.
        source.options = {toInt(SportDataOptions::clockDuration)};
    }
    static int toInt(SportDataOptions option) { return int(option); }
    FakeEditorDataSource source;
};

TEST_F(ClockFormatterViewControllerTest, TheSettingsPaneShowsThePanelForTheGameClock)
{
    SettingsViewController pane;
    pane.setDataSource(&source);
    pane.view();
    pane.viewWillAppear();
    ClockFormatterViewController* panel = pane.clockFormatterViewController();
    ASSERT_EQ(pane.optionsStackView()->layout()->count(), 1);
    EXPECT_EQ(pane.optionsStackView()->layout()->itemAt(0)->widget(), panel->view());
    EXPECT_EQ(panel->timer(), source.game);
    // The fake's default sport is basketball, where the clock cannot be switched off; the baseball
    // test below gets the optional form.
    EXPECT_FALSE(panel->isOptional());

    // A countdown: "Duration:" and no end row.
    EXPECT_EQ(panel->timerLabel()->text(), QStringLiteral("Game Clock:"));
    EXPECT_EQ(panel->firstTimeLabel()->text(), QStringLiteral("Duration:"));
    EXPECT_FALSE(panel->isEndTimeRowShown());
    EXPECT_EQ(panel->fromTimePicker()->size(), QSize(150, 22));
    EXPECT_EQ(panel->timerFormatControl()->size(), QSize(212, 22));
    EXPECT_DOUBLE_EQ(panel->fromTimePicker()->time(), 1200);
    EXPECT_EQ(panel->options()->count(), 2);
    // Row and mode value differ: row 1 carries the value 2. The activated signal is therefore sent
    // with the row, while changeTimerMode() is given 0 or 2.
    EXPECT_EQ(panel->options()->itemData(1).toInt(), 2);

    // Elapsed (tag 2): "Start Time:" and the end row.
    emit panel->options()->activated(1);
    EXPECT_EQ(source.game->mode(), TSTimerMode::elapsed);
    EXPECT_EQ(panel->firstTimeLabel()->text(), QStringLiteral("Start Time:"));
    EXPECT_TRUE(panel->isEndTimeRowShown());
    panel->changeTimerMode(0);
    EXPECT_EQ(panel->firstTimeLabel()->text(), QStringLiteral("Duration:"));
    EXPECT_FALSE(panel->isEndTimeRowShown());
    // No row carries 3, so the countdown set by the call with 0 must survive.
    panel->changeTimerMode(3); // ignored
    EXPECT_EQ(source.game->mode(), TSTimerMode::countdown);

    // The pickers write the times; the format control the format.
    panel->changeTimerMode(2);
    // The end time picker belongs to the elapsed form, hence the mode change first. The field
    // needs focus before the key; a single typed 7 must reach the timer as 7 seconds with no
    // Return key.
    panel->toTimePicker()->secondsField()->setFocus();
    QTest::keyClick(panel->toTimePicker()->secondsField(), '7');
    EXPECT_DOUBLE_EQ(source.game->toTime(), 7);
    panel->timerFormatControl()->secondToken()->setFormatWithTag(0);
    // Switching seconds off takes milliseconds with it: both formats become none and the
    // millisecond token is disabled.
    EXPECT_EQ(source.game->format()->secondFormat(), S::none);
    EXPECT_EQ(source.game->format()->millisecondFormat(), S::none);
    EXPECT_FALSE(panel->timerFormatControl()->millisecondToken()->isEnabled());
    // This compares pointers: the picker must use the timer's own format object, so a change of
    // format also drops its seconds field.
    EXPECT_EQ(panel->fromTimePicker()->timeFormat(), source.game->format());
    EXPECT_FALSE(panel->fromTimePicker()->shownViews().contains(panel->fromTimePicker()->secondsField()));
}

TEST_F(ClockFormatterViewControllerTest, OptionalFormSwitchesTheGameClockOnAndOff)
{
    // The mode and the flag are set before the pane reads them, so the checkbox starts checked.
    source.mode = TSSportMode::Baseball;
    source.data->setShowClock(true);
    SettingsViewController pane;
    pane.setDataSource(&source);
    pane.view();
    ClockFormatterViewController* panel = pane.clockFormatterViewController();
    ASSERT_TRUE(panel->isOptional());
    pane.viewWillAppear();
    EXPECT_TRUE(panel->enabledCheckbox()->isChecked());
    EXPECT_EQ(panel->enabledCheckbox()->text(), QStringLiteral("Enable Game Clock"));
    EXPECT_FALSE(panel->settingsView()->isHidden());
    // Two clicks make a round trip: the first hides the settings and clears the flag, the second
    // restores both.
    panel->enabledCheckbox()->click();
    EXPECT_TRUE(panel->settingsView()->isHidden());
    EXPECT_FALSE(source.data->showClock());
    panel->enabledCheckbox()->click();
    EXPECT_FALSE(panel->settingsView()->isHidden());
    EXPECT_TRUE(source.data->showClock());
}

TEST_F(ClockFormatterViewControllerTest, WithoutATimerNothingChanges)
{
    ClockFormatterViewController panel(nullptr);
    panel.view();
    // Without a timer the label has the wording of the elapsed form, not the countdown's
    // "Duration:".
    EXPECT_EQ(panel.firstTimeLabel()->text(), QStringLiteral("Start Time:"));
    // None of these four calls may depend on a timer being there; the label keeps its text after
    // them.
    panel.updateControlsFromTimer();
    panel.changeTimerMode(2);
    panel.changeTimeFormat();
    panel.viewWillAppear();
    EXPECT_EQ(panel.timerLabel()->text(), QStringLiteral("Game Clock:"));
}

} // namespace
