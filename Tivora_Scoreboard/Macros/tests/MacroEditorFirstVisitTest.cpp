// The macro editor's first visit as an operator meets it: the sport screen's
// "Settings" button, then the "Macros" row, shows the add hint that the zone
// and advertisement editors show, beside the add button; the next click
// closes it, and later visits do not show it again.
#include "SportScreenTestSupport.h"

#include "AddPopOverViewController.h"
#include "MacroEditorCollectionViewItem.h"
#include "BasketballSportViewController.h"
#include "SportEditorViewController.h"
#include "SportsMacroEditorController.h"
#include "TSSportsMacroCollectionView.h"
#include "TSTestSupport.h"
#include "TSUIColor.h"
#include "TSUserDefaults.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

class TSMacroEditorTest : public SportScreenTest {
protected:
    void SetUp() override
    {
        SportScreenTest::SetUp();
        for (const char* key : {"FirstTimeMacroVisit", "RequireUserAuthentication"})
            TSUserDefaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(key));
    }
    static void clickRow(QTableView* table, const QString& title)
    {
        for (int row = 0; row < table->model()->rowCount(); ++row)
            if (table->model()->index(row, 0).data().toString() == title) {
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                                  table->visualRect(table->model()->index(row, 0)).center());
                return;
            }
        ADD_FAILURE() << "no row " << title.toStdString();
    }
    static QFrame* shownHint(QWidget* window)
    {
        for (QFrame* frame : window->findChildren<QFrame*>(QStringLiteral("addPopOver")))
            if (frame->isVisible())
                return frame;
        return nullptr;
    }
};

TEST_F(TSMacroEditorTest, TheFirstVisitShowsTheAddPopover)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    QWidget* view = screen.view();
    view->resize(1600, 1000);
    view->show();
    QApplication::processEvents();
    ASSERT_TRUE(screen.sportsData()->macros().isEmpty()) << "a new sport has no macros";

    QTest::mouseClick(screen.editSettingsButton(), Qt::LeftButton);
    SportEditorViewController* editor = screen.editorController();
    clickRow(editor->sourceTableView(), QStringLiteral("Macros"));
    SportsMacroEditorController* macros = editor->macroEditorController();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return macros->view()->isVisible(); }, 3000));
    QApplication::processEvents();

    // The popover names what + adds and sits just below it, in its window.
    QFrame* hint = shownHint(view->window());
    ASSERT_TRUE(hint) << "the add popover shows";
    ASSERT_TRUE(macros->addPopOver());
    EXPECT_EQ(macros->addPopOver()->popOver(), hint);
    EXPECT_EQ(macros->addPopOver()->text(), QStringLiteral("Click here to add Macros"));
    QLabel* text = hint->findChild<QLabel*>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("Click here to add Macros"));
    QPushButton* add = macros->addButton();
    const QRect button(add->mapTo(view->window(), QPoint(0, 0)), add->size());
    EXPECT_EQ(hint->geometry().top(), button.bottom() + 1) << "just below the add button";
    EXPECT_LT(std::abs(hint->geometry().left() - button.left()), 4);
    EXPECT_TRUE(view->window()->rect().contains(hint->geometry())) << "inside the window";
    EXPECT_FALSE(hint->isWindow()) << "a popover in the window, not a tool tip of its own";
    EXPECT_TRUE(TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("FirstTimeMacroVisit")));

    // It stays until the next click, which still reaches what it aims at.
    TSTestSupport::processEventsFor(200);
    EXPECT_TRUE(hint->isVisible());
    QPointer<QFrame> shown(hint);
    QTest::mouseClick(add, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(!shown || !shown->isVisible()) << "the click closed it";
    ASSERT_EQ(screen.sportsData()->macros().size(), 1) << "the click added a macro";

    // Another page and back, with no macros again: not shown a second time.
    macros->removeMacrosAtIndexes(TSIndexSet(0));
    clickRow(editor->sourceTableView(), QStringLiteral("Settings"));
    clickRow(editor->sourceTableView(), QStringLiteral("Macros"));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return macros->view()->isVisible(); }, 3000));
    QApplication::processEvents();
    EXPECT_FALSE(shownHint(view->window())) << "once only";
}

// The macro grid shows which macro the option panes edit: the selected tile
// has its border in the selection colour, the others none; a click on a tile
// moves it there.
TEST_F(TSMacroEditorTest, TheSelectedMacroHasItsBorder)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    QWidget* view = screen.view();
    view->resize(1600, 1000);
    view->show();
    QApplication::processEvents();
    QTest::mouseClick(screen.editSettingsButton(), Qt::LeftButton);
    SportEditorViewController* editor = screen.editorController();
    clickRow(editor->sourceTableView(), QStringLiteral("Macros"));
    SportsMacroEditorController* macros = editor->macroEditorController();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return macros->view()->isVisible(); }, 3000));
    TSSportsMacroCollectionView* grid = macros->collectionView();
    ASSERT_TRUE(grid);

    // The tile as drawn: a point inside its left border band, half way down.
    auto edge = [&](qint64 index) {
        MacroEditorCollectionViewItem* item = grid->itemAtIndex(index);
        if (!item)
            return QColor();
        const QImage shown = item->grab().toImage();
        return shown.pixelColor(QPoint(1, shown.height() / 2) * shown.devicePixelRatio());
    };
    const QColor border = TSUIColor::tsSelectedColor();
    auto bordered = [&](qint64 index) { return edge(index) == border; };
    auto click = [&](qint64 index) {
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->frameForItem(index).center().toPoint());
        QApplication::processEvents();
    };

    // One macro, added with +: selected, with its border.
    QTest::mouseClick(macros->addButton(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(grid->numberOfItems(), 1);
    EXPECT_EQ(grid->selectionIndexes(), TSIndexSet(0));
    EXPECT_TRUE(bordered(0)) << edge(0).name().toStdString();

    // Two: the new one selected and bordered, the first not; clicks move it.
    QTest::mouseClick(macros->addButton(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(grid->numberOfItems(), 2);
    const qint64 selected = grid->selectionIndexes().firstIndex();
    ASSERT_GE(selected, 0);
    const qint64 other = 1 - selected;
    EXPECT_TRUE(bordered(selected)) << edge(selected).name().toStdString();
    EXPECT_FALSE(bordered(other)) << edge(other).name().toStdString();
    for (qint64 index : {other, selected, other}) {
        click(index);
        ASSERT_EQ(grid->selectionIndexes(), TSIndexSet(index));
        EXPECT_EQ(macros->selectedMacro(), screen.sportsData()->macros().value(index));
        EXPECT_TRUE(bordered(index)) << index << " " << edge(index).name().toStdString();
        EXPECT_FALSE(bordered(1 - index)) << (1 - index) << " " << edge(1 - index).name().toStdString();
    }
}
