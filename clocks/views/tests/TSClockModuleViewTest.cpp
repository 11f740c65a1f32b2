/*
 * Runs the clock list on real widgets, from a Clocks.xml in a temporary folder to the rows of the
 * table. A controller reads the folder, the module view lists the controller's clocks, and the
 * tests click and type in the cells, then look at both the cell and the clock. The fixture writes
 * the same three clocks anew for each test, so row numbers and names can be relied on. Row heights
 * change with a delay, so they are waited for; the running time moves by advance().
 */
#include "TSClockController.h"
#include "TSClockModuleViewController.h"
#include "TSClockTableCellView.h"

#include "../../../TSClocks/tests/TSClocksTestSupport.h"
#include "TSTableView.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Offers the module an area to attach to and ignores its other requests. The area is not owned and
// has to outlive the host.
class Host : public TSModuleHost {
public:
    explicit Host(QWidget* area) : m_area(area) {}
    void showModuleInMainWindow(TSModuleViewController*) override {}
    void returnToSavedPreviousViewType() override {}
    void showPresenter() override {}
    QWidget* moduleAttachmentArea() const override { return m_area; }
    QWidget* m_area;
};

// One clock of each type, so that rows 0, 1 and 2 show the three layouts. "Doors" carries a time
// of day in its duration, and "Show" runs from 0:00:10 to 0:01:00 with overrun allowed.
const QByteArray threeClocks = R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>
<array>
  <TSClock name="Game" uuid="G" duration="0:20:00" endTime="--:--:--" type="0" countDownToTimeFormat="0" allowOverrun="false"/>
  <TSClock name="Doors" uuid="D" duration="7:30:00" endTime="--:--:--" type="1" countDownToTimeFormat="1" allowOverrun="false"/>
  <TSClock name="Show" uuid="S" duration="0:00:10" endTime="0:01:00" type="2" countDownToTimeFormat="0" allowOverrun="true"/>
</array>
)";

class TSClockModuleView : public ManualTime {
protected:
    void SetUp() override
    {
        ManualTime::SetUp();
        // The standard defaults are shared by the whole process, so they are emptied before the
        // module reads them.
        TSUserDefaults::standardUserDefaults().setPersistentDomain({});
        QDir().mkpath(folder.filePath(QStringLiteral("Basketball")));
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test runs without
        // its file.
        ASSERT_TRUE(TSTestSupport::writeFile(folder.filePath(QStringLiteral("Basketball/Clocks.xml")), threeClocks));
        area.resize(900, 600);
        area.show();
    }
    int rowHeight(TSClockModuleViewController& module, int row)
    {
        return module.tableView()->verticalHeader()->sectionSize(row);
    }
    // Polls up to 100 times, 10 ms apart, so for about a second; qWait() runs the event loop,
    // which lets the height change go on. Running out of time is not reported here, so callers
    // check the height again afterwards.
    void waitForRowHeight(TSClockModuleViewController& module, int row, int height)
    {
        for (int i = 0; i < 100 && rowHeight(module, row) != height; ++i)
            QTest::qWait(10);
    }
    QTemporaryDir folder;
    QWidget area;
    // Declared after the area, so it is destroyed before the widget it points to.
    Host host{&area};
};

TEST_F(TSClockModuleView, ListsTheClocksInFileOrderAndEditsThemInTheirRows)
{
    TSClockController controller(folder.filePath(QStringLiteral("Basketball")));
    TSClockModuleViewController module(&host, controller);
    EXPECT_EQ(module.inWindowKey(), QStringLiteral("TSClockControllerInWindow"));
    module.showModule();
    ASSERT_TRUE(module.sheetModuleWindow());
    EXPECT_TRUE(module.sheetModuleWindow()->isVisible());

    ASSERT_EQ(module.numberOfRows(), 3);
    QStringList names;
    for (int row = 0; row < 3; ++row)
        names.append(module.cellForRow(row)->textField()->text());
    EXPECT_EQ(names, (QStringList{"Game", "Doors", "Show"}));
    TSClockTableCellView* game = module.cellForRow(0);
    EXPECT_EQ(game->liveOutputField()->text(), QStringLiteral("0:20:00"));

    // Clocks read from the file start expanded for editing; the toggle folds them.
    EXPECT_EQ(rowHeight(module, 0), 60);
    EXPECT_TRUE(game->isExpanded());
    game->detailToggleButton()->click();
    waitForRowHeight(module, 0, 40);
    EXPECT_EQ(rowHeight(module, 0), 40);
    // Folding is kept in the clock itself, not just in the row.
    EXPECT_FALSE(controller.clocks().at(0)->isEditing());
    EXPECT_TRUE(game->durationField()->isHidden());
    EXPECT_FALSE(game->textField()->isHidden());
    game->detailToggleButton()->click();
    waitForRowHeight(module, 0, 60);
    EXPECT_EQ(rowHeight(module, 0), 60);
    EXPECT_EQ(game->durationDescriptionField()->text(), QStringLiteral("Duration"));
    EXPECT_TRUE(game->endTimeField()->isHidden());
    EXPECT_TRUE(game->formatPopUpButton()->isHidden());
    // An expanded row has the name in nameEditingField(), so the plain name text gives way to it.
    EXPECT_TRUE(game->textField()->isHidden());

    // Typed duration, normalised in the field and in the running time.
    NotificationRecorder durations({TSDidChangeClockDuration}, &controller);
    game->durationField()->setFocus();
    // The typed keys replace the selection; without it they would be added to the old 0:20:00.
    game->durationField()->selectAll();
    QTest::keyClicks(game->durationField(), QStringLiteral("5:00"));
    QTest::keyClick(game->durationField(), Qt::Key_Return);
    EXPECT_EQ(controller.clocks().at(0)->duration(), QStringLiteral("0:05:00"));
    EXPECT_EQ(game->durationField()->text(), QStringLiteral("0:05:00"));
    EXPECT_EQ(game->liveOutputField()->text(), QStringLiteral("0:05:00"));
    // The list comparison also proves that one edit sends exactly one notification.
    EXPECT_EQ(durations.names(), QStringList{TSDidChangeClockDuration});

    // An empty name is refused and the field shows the name again.
    game->nameEditingField()->setFocus();
    game->nameEditingField()->clear();
    QTest::keyClick(game->nameEditingField(), Qt::Key_Return);
    EXPECT_EQ(controller.clocks().at(0)->name(), QStringLiteral("Game"));
    EXPECT_EQ(game->nameEditingField()->text(), QStringLiteral("Game"));

    // Per type: countdown to a time, elapsed.
    TSClockTableCellView* doors = module.cellForRow(1);
    // The same two captions serve all types: here the second one names the format pop-up, in an
    // elapsed row the end time field.
    EXPECT_EQ(doors->durationDescriptionField()->text(), QStringLiteral("Time"));
    EXPECT_EQ(doors->endTimeDescriptionField()->text(), QStringLiteral("Format"));
    EXPECT_FALSE(doors->formatPopUpButton()->isHidden());
    EXPECT_TRUE(doors->endTimeField()->isHidden());
    TSClockTableCellView* show = module.cellForRow(2);
    EXPECT_EQ(show->durationDescriptionField()->text(), QStringLiteral("Start"));
    EXPECT_EQ(show->endTimeDescriptionField()->text(), QStringLiteral("End"));
    EXPECT_FALSE(show->endTimeField()->isHidden());
    EXPECT_TRUE(show->formatPopUpButton()->isHidden());
    EXPECT_TRUE(show->overrunToggleButton()->isChecked());

    // A new type from the row's pop-up lays the row out again.
    show->typePopUpButton()->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so the
    // test emits it.
    emit show->typePopUpButton()->activated(1);
    EXPECT_EQ(controller.clocks().at(2)->type(), 1u);
    // The cell is fetched again, so the check holds whether or not the row keeps its old cell.
    EXPECT_EQ(module.cellForRow(2)->durationDescriptionField()->text(), QStringLiteral("Time"));
    EXPECT_FALSE(module.cellForRow(2)->formatPopUpButton()->isHidden());

    // Start from the row: its button reads "Stop" and its time runs.
    game->startStopButton()->click();
    EXPECT_TRUE(controller.clocks().at(0)->isRunning());
    EXPECT_EQ(game->startStopButton()->text(), QStringLiteral("Stop"));
    advance(1.0);
    EXPECT_EQ(game->liveOutputField()->text(), QStringLiteral("0:04:59"));
    // This clock counts towards a time of day, so its text is compared with the clock's own
    // instead of a fixed one.
    EXPECT_EQ(doors->liveOutputField()->text(), controller.clocks().at(1)->currentTime());
    game->startStopButton()->click();
    EXPECT_EQ(game->startStopButton()->text(), QStringLiteral("Start"));
    game->resetButton()->click();
    // Reset goes back to the duration typed above, not to the 0:20:00 of the file.
    EXPECT_EQ(game->liveOutputField()->text(), QStringLiteral("0:05:00"));
}

TEST_F(TSClockModuleView, AddsAndDeletesClocksAndShowsTheEmptyListTitle)
{
    TSClockController controller(folder.filePath(QStringLiteral("Basketball")));
    TSClockModuleViewController module(&host, controller);
    module.view();
    // The title is set even while three clocks are listed; titleRect() at the end tells whether it
    // is laid out.
    EXPECT_EQ(module.tableView()->contentTitle(), QStringLiteral("No Clocks"));

    module.addButton()->click();
    ASSERT_EQ(module.numberOfRows(), 4);
    EXPECT_EQ(module.cellForRow(3)->textField()->text(), QStringLiteral("Timer"));
    module.addButton()->click();
    // "Timer" is taken by now, so the next new clock gets a number.
    EXPECT_EQ(module.cellForRow(4)->textField()->text(), QStringLiteral("Timer 1"));

    // Nothing selected: nothing removed, "TSDidAddClock" all the same.
    NotificationRecorder added({TSDidAddClock}, &controller);
    module.deleteButton()->click();
    EXPECT_EQ(module.numberOfRows(), 5);
    EXPECT_EQ(added.names(), QStringList{TSDidAddClock});
    for (int i = 0; i < 5; ++i) {
        // The rows below move up after a deletion, so row 0 is the next clock each time.
        module.tableView()->selectRow(0);
        module.deleteButton()->click();
    }
    EXPECT_EQ(module.numberOfRows(), 0);
    EXPECT_FALSE(module.cellForRow(0));
    EXPECT_FALSE(module.tableView()->titleRect().isEmpty());
}

TEST_F(TSClockModuleView, SystemClockPopUpsSetTheFormats)
{
    TSClockController controller(folder.filePath(QStringLiteral("Basketball")));
    TSClockModuleViewController module(&host, controller);
    module.view();
    ASSERT_EQ(module.dateFormatPopUp()->count(), 4);
    // Today's date in each pattern, without the pattern's trailing comma.
    EXPECT_FALSE(module.dateFormatPopUp()->itemText(0).isEmpty());
    EXPECT_FALSE(module.dateFormatPopUp()->itemText(0).endsWith(QLatin1Char(',')));
    // A fixed text can match only because the date comes from the fixture's time, not from the
    // computer's.
    EXPECT_EQ(module.dateFormatPopUp()->itemText(0), QStringLiteral("12/14/26"));
    emit module.dateFormatPopUp()->activated(2);
    EXPECT_EQ(controller.systemClock()->dateFormat(), 2u);
    emit module.timeFormatPopUp()->activated(2);
    // The pop-up's index is not the format number: index 2 stands for format 5 and index 1 for
    // format 2, while the date pop-up above passes its index on unchanged.
    EXPECT_EQ(controller.systemClock()->timeFormat(), 5u);
    emit module.timeFormatPopUp()->activated(1);
    EXPECT_EQ(controller.systemClock()->timeFormat(), 2u);
}

} // namespace
