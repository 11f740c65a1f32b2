// The cue sheet's rows reordered with the mouse on an X server: a press on a
// row and a drag onto another moves it there with its highlight, and one undo puts it back with its highlight.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "TSAppTestSupport.h"
#include "TSCueSheetController.h"
#include "TSMediaCue.h"
#include "TSPlaylistNode.h"
#include "TSTableView.h"
#include "TSTestSupport.h"
#include "TSUndoManager.h"
#include "TSXPointer.h"

namespace {

QString order(const TSCueSheetController& sheet)
{
    QString text;
    for (int row = 0; row < sheet.numberOfRows(); ++row)
        text += TSPlaylistCueCast(sheet.cueAtRow(row))->displayName().mid(1);
    return text;
}

} // namespace

TEST(TSCueSheetEndToEnd, ARowDraggedWithTheMouseMovesWithOneUndoStep)
{
    if (const QString why = TSXPointer::missing(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    resetAppState();
    QTemporaryDir dir;
    TSCueSheetController sheet;
    sheet.setDataPathProviders([&] { return dir.path(); }, [] { return QStringLiteral("Basketball"); });
    sheet.loadDataFile();
    ASSERT_TRUE(sheet.playlistDoc());
    TSPlaylistNode::ChildList cues;
    for (const char* name : {"c0", "c1", "c2", "c3", "c4"}) {
        auto cue = std::make_shared<TSMediaCue>();
        cue->setDisplayName(QString::fromLatin1(name));
        cues.append(cue);
    }
    ASSERT_TRUE(sheet.performCuesImport(cues, TSCueSheetController::NotFoundRow));
    TSUndoManager* undo = sheet.undoManager();
    ASSERT_TRUE(undo);
    // The import is kept; only the drags are undone below.
    TSTestSupport::processEventsFor(20);
    undo->removeAllActions();
    ASSERT_EQ(order(sheet), QStringLiteral("01234"));
    sheet.resize(320, 400);
    sheet.move(40, 40);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    TSTableView* table = sheet.tableView();
    const auto rowPoint = [&](int row) {
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        return table->viewport()->mapToGlobal(QPoint(cell.left() + 40, cell.center().y()));
    };

    // The rows drawn highlighted, as the table's pixels show them: a row's
    // empty right part takes the selection's colour.
    const auto highlightedRows = [&] {
        table->viewport()->repaint();
        const QImage picture = table->viewport()->grab().toImage();
        const QColor highlight = table->palette().color(QPalette::Active, QPalette::Highlight);
        QList<int> rows;
        for (int row = 0; row < sheet.numberOfRows(); ++row) {
            const QRect cell = table->visualRect(table->model()->index(row, 0));
            const QColor c = picture.pixelColor(cell.right() - 40, cell.center().y());
            if (std::abs(c.red() - highlight.red()) <= 24 && std::abs(c.green() - highlight.green()) <= 24 &&
                std::abs(c.blue() - highlight.blue()) <= 24)
                rows.append(row);
        }
        return rows;
    };

    // Row 1 dropped onto row 4 lands above it.
    ASSERT_TRUE(TSXPointer::drag(rowPoint(1), rowPoint(4)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return order(sheet) == QLatin1String("02314"); }, 5000)) << order(sheet).toStdString();
    EXPECT_EQ(sheet.numberOfRows(), 5);
    // The highlight went with the row (c1, now row 3), not left on row 1.
    EXPECT_EQ(table->selectedRowIndexes(), QList<int>{3});
    EXPECT_EQ(highlightedRows(), QList<int>{3});
    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    EXPECT_EQ(order(sheet), QStringLiteral("01234"));
    EXPECT_FALSE(undo->canUndo()) << "the move was one undo step";
    // The undone move takes the highlight back with the row (c1, row 1
    // again), not left on the row it was dropped on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return table->selectedRowIndexes() == QList<int>{1}; }, 5000))
        << "selected after the undo: " << table->selectedRowIndexes().size() << " rows";
    EXPECT_EQ(highlightedRows(), QList<int>{1});

    // Two selected rows, dragged by the second, move together.
    table->selectRowIndexes({0, 2}, false);
    ASSERT_TRUE(TSXPointer::drag(rowPoint(2), rowPoint(4)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return order(sheet) == QLatin1String("13024"); }, 5000)) << order(sheet).toStdString();
    EXPECT_EQ(table->selectedRowIndexes(), (QList<int>{2, 3})) << "c0 and c2 where they landed";
    EXPECT_EQ(highlightedRows(), (QList<int>{2, 3}));
    undo->undo();
    EXPECT_EQ(order(sheet), QStringLiteral("01234"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return table->selectedRowIndexes() == (QList<int>{0, 2}); }, 5000));
    EXPECT_EQ(highlightedRows(), (QList<int>{0, 2}));
}
