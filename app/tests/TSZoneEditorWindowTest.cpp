// The zone editor in the running program: the main window's basketball
// screen, its "Settings" button and "Zones" row, a zone added and dragged,
// and Edit > Undo and Redo from the main menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "SportEditorViewController.h"
#include "SportViewController.h"
#include "SportsSettingsDialogs.h"
#include "TSAppTestSupport.h"
#include "TSCanvasViewController.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"
#include "TSZoneController.h"
#include "TivWindow.h"
#include "TSWalkSupport.h"

namespace {

class TSZoneEditorWindowTest : public TSWalkTest {
protected:
    static QAction* editAction(TivWindow* window, const char* name)
    {
        for (QAction* top : window->menuBar()->actions())
            if (top->menu())
                if (auto* a = top->menu()->findChild<QAction*>(QString::fromLatin1(name)))
                    return a;
        return nullptr;
    }
    static void mouse(QWidget* w, QEvent::Type type, const QPointF& pos)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
};

} // namespace

TEST_F(TSZoneEditorWindowTest, EditMenuUndoesAZoneDraggedOnTheZonesPage)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
    ASSERT_TRUE(basketball);
    basketball->click();
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    TivWindow* window = delegate.window();
    window->resize(1600, 1000);
    window->show();
    window->activateWindow();
    TSTestSupport::processEventsFor(10);
    // Opening the sport loaded this bundle's zones: none yet.
    ASSERT_TRUE(TSZoneController::sharedController().zones().isEmpty());

    QTest::mouseClick(screen->editSettingsButton(), Qt::LeftButton);
    SportEditorViewController* editor = screen->editorController();
    QTableView* source = editor->sourceTableView();
    QTest::mouseClick(source->viewport(), Qt::LeftButton, {}, source->visualRect(source->model()->index(1, 0)).center());
    TSCanvasViewController* zones = editor->zoneEditorController();
    ASSERT_TRUE(window->isAncestorOf(zones->view()));
    ASSERT_TRUE(zones->canvas()->isVisible());

    QTest::mouseClick(zones->addButton(), Qt::LeftButton);
    TSTestSupport::processEventsFor(10);
    ASSERT_EQ(TSZoneController::sharedController().zones().size(), 1);
    const auto zone = TSZoneController::sharedController().zones().first();
    const QRectF added = zone->bounds();

    // A drag of the zone's middle by 40 canvas pixels to the right.
    TSCanvasView* canvas = zones->canvas();
    const QPointF middle = added.center() * canvas->rulerScale();
    mouse(canvas, QEvent::MouseButtonPress, middle);
    mouse(canvas, QEvent::MouseMove, middle + QPointF(20, 0));
    mouse(canvas, QEvent::MouseMove, middle + QPointF(40, 0));
    mouse(canvas, QEvent::MouseButtonRelease, middle + QPointF(40, 0));
    TSTestSupport::processEventsFor(10);
    const QRectF moved = zone->bounds();
    EXPECT_GT(moved.x(), added.x());
    EXPECT_EQ(moved.y(), added.y());

    // Edit > Undo, then Redo, from the main menu.
    canvas->setFocus();
    TSTestSupport::processEventsFor(10);
    ASSERT_EQ(window->undoManagerForFocus(), zones->undoManager());
    QAction* undo = editAction(window, "undo");
    QAction* redo = editAction(window, "redo");
    ASSERT_TRUE(undo && redo);
    undo->trigger();
    EXPECT_EQ(zone->bounds(), added);
    redo->trigger();
    EXPECT_EQ(zone->bounds(), moved);

    // Leaving the editor keeps the rectangle in the bundle's zone file.
    QTest::mouseClick(screen->editSettingsButton(), Qt::LeftButton);
    TSZoneController reread;
    reread.loadDataFile();
    ASSERT_EQ(reread.zones().size(), 1);
    EXPECT_EQ(reread.zones().first()->bounds(), moved);
    // The engine's display link is still readying its programs after so short a
    // run; shutting it down in the middle of that crashes inside the GL driver.
    TSTestSupport::processEventsFor(1500);
}

// Settings opened again on the Zones page it was left on: the zone editor
// draws the scoreboard on the output now, as on the first opening.
TEST_F(TSZoneEditorWindowTest, SettingsReopenedOnTheZonesPageDrawsTheBoard)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
    ASSERT_TRUE(basketball);
    basketball->click();
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    TivWindow* window = delegate.window();
    window->resize(1600, 1000);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->currentSlide() != nullptr; }, 10000));

    QTest::mouseClick(screen->editSettingsButton(), Qt::LeftButton);
    SportEditorViewController* editor = screen->editorController();
    QTableView* source = editor->sourceTableView();
    QTest::mouseClick(source->viewport(), Qt::LeftButton, {}, source->visualRect(source->model()->index(1, 0)).center());
    TSCanvasViewController* zones = editor->zoneEditorController();
    ASSERT_TRUE(zones->canvas()->isVisible());
    EXPECT_EQ(zones->currentSlide(), screen->currentSlide());
    // "Show Scoreboard" ticked: the board under the zones.
    if (!zones->showScoreboardButton()->isChecked())
        QTest::mouseClick(zones->showScoreboardButton(), Qt::LeftButton, {}, QPoint(6, zones->showScoreboardButton()->height() / 2));
    ASSERT_TRUE(zones->showScoreboardButton()->isChecked());
    ASSERT_FALSE(zones->canvasBackgroundImage().isNull()) << "the board drawn under the zones";
    QTest::mouseClick(screen->editSettingsButton(), Qt::LeftButton);
    TSTestSupport::processEventsFor(100);

    for (int opening = 2; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        // Meanwhile the board is taken off the output and put up again: a
        // new copy of the template's slide.
        const auto before = screen->currentSlide();
        if (screen->isScoreboardLive())
            QTest::mouseClick(screen->showScoreboardButton(), Qt::LeftButton);
        QTest::mouseClick(screen->showScoreboardButton(), Qt::LeftButton);
        TSTestSupport::processEventsFor(50);
        ASSERT_TRUE(screen->isScoreboardLive());
        ASSERT_NE(screen->currentSlide(), before);
        QTest::mouseClick(screen->editSettingsButton(), Qt::LeftButton);
        TSTestSupport::processEventsFor(50);
        ASSERT_TRUE(zones->canvas()->isVisible()) << "Settings opens on the page it was left on";
        ASSERT_TRUE(screen->currentSlide());
        EXPECT_EQ(zones->currentSlide(), screen->currentSlide()) << "the zone editor draws the board on the output";
        EXPECT_FALSE(zones->canvasBackgroundImage().isNull()) << "the board drawn under the zones";
        QTest::mouseClick(screen->editSettingsButton(), Qt::LeftButton);
        TSTestSupport::processEventsFor(50);
    }
    TSTestSupport::processEventsFor(1500);
}
