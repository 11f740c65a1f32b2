// The clocks as a user reaches them in the running program: Window > Clocks
// with a bundle's three clocks, a timer cue on an overlay slide, and the
// basketball screen's clock format panel in its settings.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "ClockFormatterViewController.h"
#include "OverlayWindowController.h"
#include "SettingsViewController.h"
#include "SportEditorViewController.h"
#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSClockController.h"
#include "TSClockModuleViewController.h"
#include "TSClockTableCellView.h"
#include "TSDisplaySlide.h"
#include "TSNotificationCenter.h"
#include "TSPresentationDocument.h"
#include "TSTableView.h"
#include "TSTestSupport.h"
#include "TSTimeFormatter.h"
#include "TSTimer.h"
#include "TSTimerCue.h"
#include "TSTimerFormatControl.h"

namespace {

// Runs the program on a clock list written by the test, works the clocks through their widgets and
// a timer cue, and reads the saved files back. The list below has to lie in the bundle before the
// delegate starts, and the files are read after applicationWillTerminate(). The uuid "G" ties the
// parts together: the cue names its clock by it and the clock controller finds the running clock
// by it. The second test shares the fixture but leaves the clocks alone and looks at module
// windows.
const QByteArray threeClocks = R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>
<array>
  <TSClock name="Game" uuid="G" duration="0:20:00" endTime="--:--:--" type="0" countDownToTimeFormat="0" allowOverrun="false"/>
  <TSClock name="Doors" uuid="D" duration="7:30:00" endTime="--:--:--" type="1" countDownToTimeFormat="1" allowOverrun="false"/>
  <TSClock name="Show" uuid="S" duration="0:00:10" endTime="0:01:00" type="2" countDownToTimeFormat="0" allowOverrun="true"/>
</array>
)";

class TSClocksEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    }
    // Each program gets a pointer to it, so it has to outlive them; as a member it does, because
    // the delegates are locals of the test body.
    ScriptedDialogs dialogs;
};

TEST_F(TSClocksEndToEndTest, ClockListOverlayCueAndClockFormatPanel)
{
    // The program's own bundle, which a fresh profile works in.
    const QString bundle = TSAppDelegate::defaultUserDataPath();
    ASSERT_FALSE(bundle.isEmpty());
    // The path is stored and the folder made before the delegate exists, so the program starts in
    // the bundle that holds the clock list.
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    QDir().mkpath(bundle);
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/Clocks.xml"), threeClocks));

    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
    ASSERT_TRUE(basketball);
    basketball->click();
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    delegate.window()->show();
    TSTestSupport::processEventsFor(10);

    // Window > Clocks: the three clocks in file order.
    delegate.action(QStringLiteral("openTimers"))->trigger();
    auto* module = qobject_cast<TSClockModuleViewController*>(delegate.clockModule());
    ASSERT_TRUE(module);
    ASSERT_TRUE(module->sheetModuleWindow() && module->sheetModuleWindow()->isVisible());
    ASSERT_EQ(module->numberOfRows(), 3);
    EXPECT_EQ(module->cellForRow(1)->textField()->text(), QStringLiteral("Doors"));
    TSClockTableCellView* game = module->cellForRow(0);
    EXPECT_EQ(game->textField()->text(), QStringLiteral("Game"));
    EXPECT_EQ(game->liveOutputField()->text(), QStringLiteral("0:20:00"));
    game->detailToggleButton()->click(); // read from the file expanded: folds
    TSTestSupport::processEventsFor(300);
    EXPECT_EQ(module->tableView()->verticalHeader()->sectionSize(0), 40);
    game->detailToggleButton()->click();
    TSTestSupport::processEventsFor(300);
    EXPECT_EQ(module->tableView()->verticalHeader()->sectionSize(0), 60);
    EXPECT_EQ(game->durationDescriptionField()->text(), QStringLiteral("Duration"));
    game->durationField()->setFocus();
    game->durationField()->selectAll();
    // The old text is selected, so the keys replace it, and Return ends the edit. "5:00" is taken
    // as five minutes, and the live output shows it as 0:05:00.
    QTest::keyClicks(game->durationField(), QStringLiteral("5:00"));
    QTest::keyClick(game->durationField(), Qt::Key_Return);
    EXPECT_EQ(game->liveOutputField()->text(), QStringLiteral("0:05:00"));
    if (const QByteArray folder = qgetenv("TS_TEST_SCREENSHOTS"); !folder.isEmpty()) {
        delegate.window()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/clocks-main-window.png"));
        module->sheetModuleWindow()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/clocks-module.png"));
    }

    // An overlay slide with a timer cue (reset and start "Game"), put up from Window > Overlay.
    OverlayWindowController* overlay = delegate.overlayWindowController();
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(overlay->document());
    auto slide = std::make_shared<TSDisplaySlide>();
    slide->setLabel(QStringLiteral("Start the game"));
    auto cue = std::make_shared<TSTimerCue>();
    cue->setTimerUUID(QStringLiteral("G"));
    cue->setActionType(TSTimerCue::actionResetStart);
    slide->addCue(cue);
    overlay->document()->addScoreboardSlide(slide);
    // Collects the posts of TSDidTriggerClock from here on. The list has to be empty after the cue
    // has run: a clock started by a cue is not reported as triggered.
    QStringList triggered;
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        TSDidTriggerClock, nullptr, [&](const TSNotification& n) { triggered << n.name; });
    delegate.action(QStringLiteral("openLiveData"))->trigger();
    overlay->triggerWithUUID(slide->UUID());
    const auto gameClock = delegate.clockController()->clockWithUUID(QStringLiteral("G"));
    ASSERT_TRUE(gameClock);
    EXPECT_TRUE(gameClock->isRunning());
    // Waits for the text, not for a fixed time: up to 150 rounds of 10 ms, about 1.5 s, left as
    // soon as the first second has been counted down.
    for (int i = 0; i < 150 && game->liveOutputField()->text() != QStringLiteral("0:04:59"); ++i)
        TSTestSupport::processEventsFor(10);
    EXPECT_EQ(game->liveOutputField()->text(), QStringLiteral("0:04:59"));
    EXPECT_EQ(game->startStopButton()->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(triggered.isEmpty());
    // Stopped so that the clock does not go on counting while the settings are worked on and the
    // file is saved.
    gameClock->stop();

    // Settings, tab "Settings": the game clock's format panel.
    screen->editSettingsButton()->click();
    SportEditorViewController* editor = screen->editorController();
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->objectValueForRow(0), QStringLiteral("Settings"));
    editor->selectRow(0);
    ClockFormatterViewController* panel = editor->settingsEditorController()->clockFormatterViewController();
    ASSERT_TRUE(panel->view()->isVisibleTo(editor->view()));
    EXPECT_EQ(panel->timerLabel()->text(), QStringLiteral("Game Clock:"));
    EXPECT_EQ(panel->firstTimeLabel()->text(), QStringLiteral("Duration:"));
    // Qt sends activated() for a user's choice and not for setCurrentIndex(), so the signal is
    // emitted by hand on the next line. The entry is found by its data, 2, which is the elapsed
    // mode the timer reports below and the mode="2" of the timers file.
    panel->options()->setCurrentIndex(panel->options()->findData(2));
    emit panel->options()->activated(panel->options()->findData(2));
    EXPECT_EQ(panel->firstTimeLabel()->text(), QStringLiteral("Start Time:"));
    if (const QByteArray folder = qgetenv("TS_TEST_SCREENSHOTS"); !folder.isEmpty())
        editor->view()->window()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/clocks-settings-panel.png"));
    EXPECT_TRUE(panel->isEndTimeRowShown());
    // Milliseconds do not stand without seconds: with the seconds at "none" their control is
    // disabled, and the timer's format has "none" for both.
    panel->timerFormatControl()->secondToken()->setFormatWithTag(0);
    EXPECT_FALSE(panel->timerFormatControl()->millisecondToken()->isEnabled());
    const auto timer = screen->gameClock();
    EXPECT_EQ(timer->mode(), TSTimerMode::elapsed);
    EXPECT_EQ(timer->format()->secondFormat(), TSTimeComponentStyle::none);
    EXPECT_EQ(timer->format()->millisecondFormat(), TSTimeComponentStyle::none);
    screen->editSettingsButton()->click();

    // Quit: the clocks file keeps the order and the new duration.
    delegate.applicationWillTerminate();
    const QByteArray clocks = readAll(bundle + QStringLiteral("/Clocks.xml"));
    const qsizetype g = clocks.indexOf("name=\"Game\"");
    // A missing name gives -1, which would pass the "less than" check that follows, so it is ruled
    // out first.
    ASSERT_GE(g, 0);
    EXPECT_LT(g, clocks.indexOf("name=\"Doors\""));
    EXPECT_LT(clocks.indexOf("name=\"Doors\""), clocks.indexOf("name=\"Show\""));
    // Looks at the 200 bytes from the name on, so that the duration found belongs to this clock's
    // own entry.
    EXPECT_TRUE(clocks.mid(g, 200).contains("duration=\"0:05:00\"")) << clocks.toStdString();
    // The sport's timers file keeps the game clock's mode and format.
    const QByteArray timers = readAll(bundle + QStringLiteral("/BasketballTimers.xml"));
    const qsizetype clock = timers.indexOf(("name=\"" + timer->name() + "\"").toUtf8());
    ASSERT_GE(clock, 0) << timers.toStdString();
    // Cuts out the part from the clock's name to the next closing tag. Another timer's mode or
    // format in the same file cannot satisfy the checks then.
    const qsizetype end = timers.indexOf("</", clock);
    const QByteArray gameXML = timers.mid(clock, end - clock);
    EXPECT_TRUE(gameXML.contains("mode=\"2\"")) << timers.toStdString();
    EXPECT_TRUE(gameXML.contains("secondFormat=\"0\"")) << gameXML.toStdString();
    EXPECT_TRUE(gameXML.contains("millisecondFormat=\"0\"")) << gameXML.toStdString();
    // A fresh controller on the same bundle shows that the saved file can be read back, not just
    // that it holds the right text.
    TSClockController again(bundle);
    ASSERT_EQ(again.clocks().size(), 3);
    EXPECT_EQ(again.clocks().first()->duration(), QStringLiteral("0:05:00"));
}

// A module moved into its own window with its tool strip's button: the
// window bears the module's title, and the button draws the style's icon
// (no text in a glyph the fonts lack).
TEST_F(TSClocksEndToEndTest, AModuleInItsOwnWindowIsTitledWithItsTitle)
{
    const QString bundle = TSAppDelegate::defaultUserDataPath();
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    QDir().mkpath(bundle);
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
    ASSERT_TRUE(basketball);
    basketball->click();
    delegate.window()->show();
    // The module is fetched by a function after its menu item was triggered, so one that is made
    // on opening is found as well.
    struct Row {
        const char* action;
        QString title;
        std::function<TSModuleViewController*()> module;
    };
    const Row rows[] = {{"openTimers", QStringLiteral("Clocks"), [&] { return delegate.clockModule(); }},
                        {"openAnnouncements", QStringLiteral("Messages"), [&] { return delegate.announcementsController(); }}};
    for (const Row& row : rows) {
        QAction* item = menuBarAction(delegate, QString::fromLatin1(row.action));
        ASSERT_TRUE(item) << row.action;
        item->trigger();
        TSModuleViewController* module = row.module();
        ASSERT_TRUE(module) << row.action;
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return module->view()->isVisible(); }, 2000)) << row.action;
        EXPECT_EQ(module->titleTextField()->text(), row.title);
        auto* toWindow = module->view()->findChild<QPushButton*>(QStringLiteral("toggleWindowedButton"));
        ASSERT_TRUE(toWindow) << row.action;
        EXPECT_FALSE(toWindow->icon().isNull()) << row.action;
        EXPECT_FALSE(toWindow->icon().pixmap(16, 16).isNull()) << row.action;
        const QFontMetrics metrics(toWindow->font());
        // Checks each character of the button's text, if it has any; an empty text passes, and the
        // icon checks above cover that case.
        for (const QChar c : toWindow->text())
            EXPECT_TRUE(metrics.inFont(c)) << row.action << ": a glyph the font lacks";
        QTest::mouseClick(toWindow, Qt::LeftButton);
        ASSERT_TRUE(module->detachedModuleWindow()) << row.action;
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return module->detachedModuleWindow()->isVisible(); }, 2000));
        EXPECT_EQ(module->detachedModuleWindow()->windowTitle(), row.title);
        // Closed before the next row, so that the second module does not open beside the first
        // one's window.
        module->detachedModuleWindow()->close();
        TSTestSupport::processEventsFor(50);
    }
    delegate.applicationWillTerminate();
}

} // namespace
