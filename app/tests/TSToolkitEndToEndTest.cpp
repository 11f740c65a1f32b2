// The shared views as a user reaches them in the running program: a list
// docked as a module with its own undo manager, the sports-macro panel of
// the basketball screen and the toolbar's volume control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>

#include "LayoutView.h"
#include "SportViewController.h"
#include "SportsMacroController.h"
#include "SportsSettingsDialogs.h"
#include "TSAppTestSupport.h"
#include "TSModuleViewController.h"
#include "TSPopUpButtons.h"
#include "TSScrollViews.h"
#include "TSSportsData.h"
#include "TSSportsMacro.h"
#include "TSTableView.h"
#include "TSTestSupport.h"
#include "TSUndoManager.h"
#include "TivWindow.h"
#include "TivWindowController.h"
#include "TSWalkSupport.h"

namespace {

// Five rows and an undo manager of their own.
class RowSource : public QStandardItemModel, public TSUndoManagerSource {
public:
    RowSource()
    {
        for (int i = 0; i < 5; ++i)
            appendRow(new QStandardItem(QStringLiteral("Row %1").arg(i)));
        // The undo groups are the ones listDelete opens and closes itself, so a deletion is
        // complete as soon as that method returns.
        manager.setGroupsByEvent(false);
    }
    TSUndoManager* undoManager() const override { return &manager; }
    // Mutable because undoManager() is const but hands out a pointer through which the history is
    // changed.
    mutable TSUndoManager manager;
};

// The list's controller: removes rows in one undo group each.
class RowController : public QObject, public TSTableViewActionHandler, public TSListDeleteHandler {
public:
    explicit RowController(RowSource* source) : m_source(source) {}
    void tableViewAction(QAbstractItemView*) override { ++actions; }
    // The cast is unchecked, so this handler may only serve a TSTableView. However many rows are
    // selected, they form one group and come back with one undo.
    void listDelete(QObject* sender) override
    {
        auto* table = static_cast<TSTableView*>(sender);
        const QList<int> rows = table->selectedRowIndexes();
        m_source->manager.beginUndoGrouping();
        // Goes from the last row to the first, because a removal moves the later rows up. With
        // rows 1 and 3 selected, removing 1 first would turn 3 into 2, and the second removal
        // would hit the wrong row.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            removeRow(*it);
        m_source->manager.endUndoGrouping();
    }
    // Removes a row and registers its inverse. The text is copied first, since the model deletes
    // the item along with the row. The undo step inserts the row again and registers removeRow as
    // its own inverse, so undo and redo can alternate. The closures hold row and text by value
    // because they run after this method has returned.
    void removeRow(int row)
    {
        const QString text = m_source->item(row)->text();
        m_source->removeRow(row);
        m_source->manager.registerUndo(this, [this, row, text] {
            m_source->insertRow(row, new QStandardItem(text));
            m_source->manager.registerUndo(this, [this, row] { removeRow(row); });
        });
    }
    int actions = 0;

private:
    RowSource* m_source;
};

class ListModule : public TSModuleViewController {
public:
    explicit ListModule(TSModuleHost* host) : TSModuleViewController(host, QStringLiteral("ListModule")), controller(&source) {}
    QWidget* makeContentView() override
    {
        table = new TSPlaylistTableView;
        table->setObjectName(QStringLiteral("moduleTable"));
        table->setDataSource(&source);
        table->setDelegate(&controller);
        return table;
    }
    // Declared before controller, which keeps a pointer to it: source is constructed first and
    // destroyed last.
    RowSource source;
    RowController controller;
    // Null until makeContentView() has run, and null again once the table is destroyed, so the
    // pointer can be tested before use.
    QPointer<TSPlaylistTableView> table;
};

class TSToolkitEndToEndTest : public TSWalkTest {
protected:
    // Recognises the Edit menu by the undo action inside it, not by its title. Returns null if no
    // top-level menu contains one.
    static QMenu* editMenu(TivWindow* window)
    {
        for (QAction* top : window->menuBar()->actions())
            if (top->menu() && top->menu()->findChild<QAction*>(QStringLiteral("undo")))
                return top->menu();
        return nullptr;
    }
};

TEST_F(TSToolkitEndToEndTest, DockedListUndoMacroPanelAndVolume)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
    ASSERT_TRUE(basketball);
    basketball->click();
    ASSERT_TRUE(delegate.sportViewController());
    TivWindow* window = delegate.window();
    window->show();
    window->activateWindow();
    TSTestSupport::processEventsFor(10);

    // A list docked as a module.
    ListModule module(&delegate);
    module.showModule();
    TSTestSupport::processEventsFor(10);
    ASSERT_TRUE(module.table);
    TSPlaylistTableView* table = module.table;
    ASSERT_TRUE(window->isAncestorOf(table));
    ASSERT_TRUE(table->isVisible());
    TSUndoManager* documentManager = delegate.windowController()->undoManager();
    // Remembered before the list is touched, to show later that its deletion and undo left the
    // document's own history alone.
    const bool documentCouldUndo = documentManager && documentManager->canUndo();

    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(module.source.index(4, 0)).center());
    // The focus decides which undo manager the window uses, so the table must have it before the
    // keys and the menu are tried.
    table->setFocus();
    ASSERT_EQ(table->selectedRowIndexes(), QList<int>{4});
    // Row 4 is the last one, so Down has nowhere to go: the selection stays, and the action count
    // is still 1 after click and key together.
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->selectedRowIndexes(), QList<int>{4});
    EXPECT_EQ(module.controller.actions, 1);
    QTest::keyClick(table, Qt::Key_Delete);
    ASSERT_EQ(module.source.rowCount(), 4);
    EXPECT_TRUE(module.source.manager.canUndo());

    // Edit > Undo in the main menu undoes the list's change.
    QMenu* edit = editMenu(window);
    ASSERT_TRUE(edit);
    QAction* undo = edit->findChild<QAction*>(QStringLiteral("undo"));
    // The menu is not really opened. Emitting aboutToShow brings the enabled state of its actions
    // up to date, which is why it is emitted again after the undo.
    emit edit->aboutToShow();
    ASSERT_TRUE(undo->isEnabled());
    EXPECT_EQ(window->undoManagerForFocus(), &module.source.manager);
    undo->trigger();
    ASSERT_EQ(module.source.rowCount(), 5);
    EXPECT_EQ(module.source.item(4)->text(), QStringLiteral("Row 4"));
    EXPECT_EQ(documentManager && documentManager->canUndo(), documentCouldUndo);
    emit edit->aboutToShow();
    // The single deletion was the whole history, so undo is used up, while the inverse registered
    // during the undo now enables redo.
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(edit->findChild<QAction*>(QStringLiteral("redo"))->isEnabled());
    module.closeModule();
    TSTestSupport::processEventsFor(10);

    // The sports-macro panel: four macros, 300 pt wide.
    SportViewController* screen = delegate.sportViewController();
    QList<std::shared_ptr<TSSportsMacro>> macros;
    for (int i = 0; i < 4; ++i)
        macros.append(TSSportsMacro::macroForIndex(i + 1));
    screen->sportsData()->setMacros(macros);
    LayoutView* strip = screen->macroViewController()->view();
    strip->refresh();
    strip->resize(300, strip->heightForWidth(300));
    // The tiles stand in two columns: item 1 is beside item 0 at x = 192, and item 2 starts the
    // next row 84 lower.
    EXPECT_EQ(strip->frameForItem(0).topLeft(), QPointF(12, 12));
    EXPECT_EQ(strip->frameForItem(1).x(), 192);
    EXPECT_EQ(strip->frameForItem(2).y() - strip->frameForItem(0).y(), 84);
    QTest::mousePress(strip, Qt::LeftButton, {}, strip->frameForItem(1).center().toPoint());
    // The press is on tile 1 and the release on tile 0: the tile under the release is the one
    // picked.
    QTest::mouseRelease(strip, Qt::LeftButton, {}, strip->frameForItem(0).center().toPoint());
    EXPECT_EQ(screen->macroViewController()->selectedIndex(), 0);
    const QImage picture = strip->grab().toImage();
    const QRectF tile0 = strip->frameForItem(0);
    // Tile 0 starts at x = 12, so these are columns 10 to 13, on both sides of the picked tile's
    // left edge.
    for (int dx : {-2, -1, 0, 1})
        EXPECT_EQ(picture.pixelColor(int(tile0.x()) + dx, int(tile0.center().y())), QColor(Qt::white)) << dx;
    // Released between the tiles: nothing is picked.
    QTest::mousePress(strip, Qt::LeftButton, {}, strip->frameForItem(3).center().toPoint());
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(150, 40));
    EXPECT_EQ(screen->macroViewController()->selectedIndex(), 0);
    // The release ends the press even though it picked nothing, and the earlier selection stays.
    EXPECT_EQ(strip->mousedownIndex(), LayoutView::NotFound);

    // The toolbar's volume item follows the master volume and opens its view.
    TSUserDefaults::standardUserDefaults().setDouble(0.2, QStringLiteral("masterVolumeLevel"));
    QAction* volumeItem = delegate.windowController()->toolbarItem(QStringLiteral("TSVolume"));
    ASSERT_TRUE(volumeItem);
    auto* volume = qobject_cast<TivVolumePopUp*>(delegate.windowController()->toolBar()->widgetForAction(volumeItem));
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->imageName(), QStringLiteral("TBVolumeLow"));
    QTest::mouseClick(volume, Qt::LeftButton);
    ASSERT_TRUE(volume->popUpWindow());
    EXPECT_TRUE(volume->popUpWindow()->isVisible());
    EXPECT_TRUE(volume->isHilited());
    // The slider counts in hundredths of the stored level: 0.2 shows as 20, and setting 70 stores
    // 0.7, which is past the limit for the high icon.
    EXPECT_EQ(volume->volumeSlider()->value(), 20);
    volume->volumeSlider()->setValue(70);
    EXPECT_DOUBLE_EQ(TSUserDefaults::standardUserDefaults().doubleForKey(QStringLiteral("masterVolumeLevel")), 0.7);
    EXPECT_EQ(volume->imageName(), QStringLiteral("TBVolumeHigh"));
    volume->popUpWindow()->close();
    // Events are processed before the checks, so that work put off by closing the window can
    // finish. Afterwards the control is no longer highlighted and popUpWindow() is null.
    TSTestSupport::processEventsFor(10);
    EXPECT_FALSE(volume->isHilited());
    EXPECT_FALSE(volume->popUpWindow());
    delegate.applicationWillTerminate();
}

} // namespace
