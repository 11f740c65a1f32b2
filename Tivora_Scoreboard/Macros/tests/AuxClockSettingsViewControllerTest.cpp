/*
 * Drives the auxiliary clock panel through a fake data source and checks both the widgets and the
 * clock and record behind them. The source must be set up before the panel is made and view()
 * called, because the checks that follow read what the panel took from it.
 */
#include "FakeEditorDataSource.h"

#include <gtest/gtest.h>

#include "AuxClockSettingsViewController.h"
#include "TSNotificationCenter.h"

TEST(AuxClockSettingsViewController, TitleNamesThePlayClockForFootballOnly)
{
    FakeEditorDataSource source;
    for (auto [mode, title] : {std::pair{TSSportMode::Football, "Enable Play Clock"},
                               std::pair{TSSportMode::Basketball, "Enable Shot Clock"}}) {
        source.mode = mode;
        AuxClockSettingsViewController panel(&source);
        panel.view();
        EXPECT_EQ(panel.enabledCheckbox()->text(), QString::fromLatin1(title));
    }
}

TEST(AuxClockSettingsViewController, CheckboxShowsTheClockAndDurationResetsIt)
{
    FakeEditorDataSource source;
    source.data->setShowAuxClock(false);
    // The 24 seconds must fill the duration text even while the clock is switched off and its
    // field hidden.
    source.aux->setFromTime(24);
    AuxClockSettingsViewController panel(&source);
    panel.view();
    EXPECT_FALSE(panel.enabledCheckbox()->isChecked());
    // isHidden() reads the widget's own flag, so it works although no window is ever shown.
    EXPECT_TRUE(panel.auxClockDuration()->isHidden());
    EXPECT_FALSE(panel.auxClockDuration()->text().isEmpty());
    panel.enabledCheckbox()->click();
    EXPECT_TRUE(source.data->showAuxClock());
    EXPECT_FALSE(panel.auxClockDuration()->isHidden());

    QStringList posted;
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSTimerEventResetNotification"), nullptr, [&](const TSNotification& n) { posted << n.name; });
    // "0:30" has to come back as 30.0 seconds, with exactly one reset notification for the change.
    panel.auxClockDuration()->setText(QStringLiteral("0:30"));
    panel.setAuxClock();
    EXPECT_DOUBLE_EQ(source.aux->fromTime(), 30.0);
    EXPECT_EQ(posted.size(), 1);
}

TEST(AuxClockSettingsViewController, WithoutClockOrRecordNothingChanges)
{
    FakeEditorDataSource source;
    // Both pointers are null before the panel exists, so the click and the duration change below
    // have nothing to write to and must simply return.
    source.data.reset();
    source.aux.reset();
    AuxClockSettingsViewController panel(&source);
    panel.view();
    EXPECT_FALSE(panel.enabledCheckbox()->isChecked());
    panel.enabledCheckbox()->click();
    panel.auxClockDuration()->setText(QStringLiteral("0:30"));
    panel.setAuxClock();
    // With no record the duration field stays shown, unlike the hidden field of a record whose
    // flag is false. isVisibleTo() asks whether it would show if the panel did.
    EXPECT_TRUE(panel.auxClockDuration()->isVisibleTo(panel.view()));
}
