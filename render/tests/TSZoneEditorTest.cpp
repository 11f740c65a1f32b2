/*
 * Runs a real zone editor and checks what clicks, drags, keys, table drops and the clipboard do to
 * the zones, the selection, the undo stack, the saved file and the drawn pixels. Input goes in as
 * Qt events, through the table's model or by direct calls; results are read back from the editor
 * and from the shared zone controller behind it. Positions are mostly given in canvas units and
 * turned into widget pixels by the current zoom. Zone list, defaults and output size are shared by
 * the whole process, so the fixture sets them before it builds an editor and resets them after the
 * editor is gone.
 */
#include "TSCanvasViewController.h"
#include "TSCursors.h"
#include "TSDisplaySettingsController.h"
#include "TSDisplaySlide.h"
#include "TSShapeElement.h"
#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"
#include "TSLocalizedString.h"
#include "TSNotificationCenter.h"
#include "TSRulerView.h"
#include "TSScrollViews.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"
#include "TSZoneController.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace {
const QStringList editorKeys = {QStringLiteral("EditorMagnification"), QStringLiteral("FirstTimeZoneVisit"),
                                QStringLiteral("ShowScoreboardInZoneEditor"),
                                QStringLiteral("TSRulerMarkersUserDefaultKey"), QStringLiteral("TSLastRulersVisible")};

class ZoneEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bundle.isValid());
        const QString path = bundle.path();
        TSZoneController::setUserDataPathProvider([path] { return path; });
        // The shared controller still holds the zones of the test before. Loading from the new,
        // empty directory gives an empty list, which works only once the provider is set.
        TSZoneController::sharedController().loadDataFile();
        for (const QString& key : editorKeys)
            TSUserDefaults::standardUserDefaults().removeObjectForKey(key);
        auto& display = TSDisplaySettingsController::sharedController();
        // The size found here is put back in TearDown, as other tests use the same settings
        // object.
        keptSize = display.outputSize();
        display.setOutputWidth(1920);
        display.setOutputHeight(1080);
        // Built only now, since a new editor takes its zoom from the defaults and its canvas size
        // from the output settings.
        editor = std::make_unique<TSCanvasViewController>();
        editor->view()->resize(1400, 900);
        editor->view()->show();
        // Lets the layout settle, so that the viewport has its final size before a test reads it.
        QApplication::processEvents();
        canvas = editor->canvas();
    }
    void TearDown() override
    {
        // The editor goes first: its canvas follows the output size at once and would otherwise
        // react to the values being put back.
        editor.reset();
        auto& display = TSDisplaySettingsController::sharedController();
        display.setOutputWidth(keptSize.width());
        display.setOutputHeight(keptSize.height());
        TSZoneController::setUserDataPathProvider({});
        for (const QString& key : editorKeys)
            TSUserDefaults::standardUserDefaults().removeObjectForKey(key);
    }

    // This is the live list. Tests that write "const auto kept = zones()" take a copy of the list,
    // but its entries are still the same zone objects.
    TSZoneData::ZoneList& zones() { return TSZoneController::sharedController().zones(); }
    QString zoneFile() const { return QDir(bundle.path()).filePath(QStringLiteral("ZoneData.xml")); }
    // Zones at the rectangles, index 0 first, through the editor.
    void makeZones(const QList<QRectF>& rects)
    {
        TSZoneData::ZoneList list;
        for (const QRectF& r : rects)
            list.append(TSZoneController::sharedController().zoneWithRect(r));
        editor->addZones(list, TSIndexSet::fromRange(0, list.size()));
        QApplication::processEvents();
        // Leaves an empty undo stack, so the setup is not a step and canUndo() speaks only of what
        // the test does.
        editor->undoManager()->removeAllActions();
    }
    void zoom(int percent)
    {
        // Setting the index from code does not emit activated in Qt, so the signal is sent by
        // hand, as a choice by the user would. The percentage must be the data of an entry;
        // findData gives -1 for one that is not there.
        QComboBox* popUp = editor->zoomPopUpButton();
        popUp->setCurrentIndex(popUp->findData(percent));
        emit popUp->activated(popUp->currentIndex());
    }
    // Canvas units to canvas widget pixels.
    QPointF px(const QPointF& unit) const { return unit * canvas->rulerScale(); }
    void mouse(QWidget* w, QEvent::Type type, const QPointF& pos, Qt::KeyboardModifiers mods = {})
    {
        // Qt tells the button that caused the event from the buttons still held after it: a press
        // has left and left, a move none and left, a release left and none. A move sent from here
        // is therefore a drag; hovering needs an event of its own.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, mods);
        QApplication::sendEvent(w, &event);
    }
    // A press at a, moves through the points, a release at the last, in units.
    void drag(const QList<QPointF>& units, Qt::KeyboardModifiers mods = {})
    {
        // With a single point there are no moves, and the press and release at one place make a
        // click. The modifiers are held throughout.
        mouse(canvas, QEvent::MouseButtonPress, px(units.first()), mods);
        for (qsizetype i = 1; i < units.size(); ++i)
            mouse(canvas, QEvent::MouseMove, px(units[i]), mods);
        mouse(canvas, QEvent::MouseButtonRelease, px(units.last()), mods);
        QApplication::processEvents();
    }
    QAction* canvasAction(const char* name)
    {
        // Found by object name, which does not depend on the wording shown in the menu; nullptr if
        // there is none.
        for (QAction* a : canvas->contextMenu()->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return nullptr;
    }
    void showRulers(bool on)
    {
        // The action toggles, so without this check a request for the present state would reverse
        // it.
        if (canvas->rulersVisible() == on)
            return;
        // The menu is never opened here, so the signal that precedes its opening is sent by hand.
        emit canvas->contextMenu()->aboutToShow();
        canvasAction("showOrHideRulers")->trigger();
    }
    // Reads the defaults and not the rulers, so that tests can compare the two.
    QVariantList storedMarkers() const
    {
        return TSUserDefaults::standardUserDefaults().arrayForKey(QStringLiteral("TSRulerMarkersUserDefaultKey"));
    }

    QTemporaryDir bundle;
    QSize keptSize;
    std::unique_ptr<TSCanvasViewController> editor;
    // Obtained from the editor and not to be used once TearDown has reset it.
    TSCanvasView* canvas = nullptr;
};

// Every point of r lies in the region.
bool covers(const QRegion& region, const QRect& r) { return (QRegion(r) - region).isEmpty(); }
// A channel may be off by up to 11, so 102 accepts 91 to 113. Alpha is not compared.
bool near(QRgb p, int r, int g, int b) { return std::abs(qRed(p) - r) < 12 && std::abs(qGreen(p) - g) < 12 && std::abs(qBlue(p) - b) < 12; }

TEST_F(ZoneEditorTest, AddingUndoingAndRedoingAZone)
{
    ASSERT_TRUE(zones().isEmpty());
    // Loading an absent file has already written one. It is removed so that its presence further
    // down proves the add saved the list.
    QFile::remove(zoneFile());
    // The editor's add button.
    QTest::mouseClick(editor->addButton(), Qt::LeftButton);
    ASSERT_EQ(zones().size(), 1);
    const auto zone = zones().first();
    // A new zone of 480 by 270 is centred on the output: (1920 - 480) / 2 is 720 and (1080 - 270)
    // / 2 is 405.
    EXPECT_EQ(zone->bounds(), QRectF(720, 405, 480, 270));
    EXPECT_EQ(zone->layerIndex(), 0u);
    EXPECT_EQ(zone->displayName(), QStringLiteral("Zone 1"));
    EXPECT_EQ(editor->zoneTableView()->model()->rowCount(), 1);
    // The first column counts from 1, so layer index 0 shows as "1".
    EXPECT_EQ(editor->zoneTableView()->model()->index(0, 0).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(editor->zoneTableView()->model()->index(0, 1).data().toString(), QStringLiteral("Zone 1"));
    EXPECT_TRUE(QFile::exists(zoneFile()));
    EXPECT_TRUE(editor->selectionIndexes().isEmpty());
    EXPECT_EQ(editor->undoManager()->undoActionName(), QStringLiteral("Add Zone"));

    editor->undoManager()->undo();
    EXPECT_TRUE(zones().isEmpty());
    EXPECT_EQ(editor->zoneTableView()->model()->rowCount(), 0);
    editor->undoManager()->redo();
    ASSERT_EQ(zones().size(), 1);
    // Redo brings back the same object and not a copy, so identifier and later edits stay with it.
    EXPECT_EQ(zones().first(), zone);
    EXPECT_TRUE(TSTestSupport::readFile(zoneFile()).contains(zone->UUID().toUtf8()));
}

TEST_F(ZoneEditorTest, DeletingTwoZonesIsOneStepThatUndoPutsBack)
{
    makeZones({QRectF(0, 0, 100, 100), QRectF(200, 0, 100, 100), QRectF(400, 0, 100, 100)});
    const auto kept = zones();
    editor->setSelectionIndexes({0, 2});
    // The key is handled by the canvas, so the focus goes there and not to the table.
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Backspace);
    ASSERT_EQ(zones().size(), 1);
    EXPECT_EQ(zones().first(), kept[1]);
    EXPECT_TRUE(editor->selectionIndexes().isEmpty());
    EXPECT_EQ(editor->undoManager()->undoActionName(), QStringLiteral("Delete Zone"));
    editor->undoManager()->undo();
    // The whole list is compared: the two zones return to indexes 0 and 2, on either side of the
    // one that stayed.
    EXPECT_EQ(zones(), kept);
    EXPECT_FALSE(editor->undoManager()->canUndo());
    // Numbers follow the list again: the top is the highest.
    EXPECT_EQ(zones()[0]->layerIndex(), 2u);
    EXPECT_EQ(zones()[2]->layerIndex(), 0u);
}

TEST_F(ZoneEditorTest, RowDragsMoveZonesAsOneUndoableStep)
{
    makeZones({QRectF(0, 0, 10, 10), QRectF(20, 0, 10, 10), QRectF(40, 0, 10, 10), QRectF(60, 0, 10, 10),
               QRectF(80, 0, 10, 10)});
    const auto kept = zones();
    QAbstractItemModel* model = editor->zoneTableView()->model();
    auto dragRows = [&](QList<int> rows) {
        QModelIndexList indexes;
        for (int r : rows)
            indexes << model->index(r, 1);
        // The caller owns what mimeData returns, hence the unique_ptr.
        return std::unique_ptr<QMimeData>(model->mimeData(indexes));
    };
    struct Case {
        const char* name;
        QList<int> rows;
        int dropRow;
        QList<int> destination;
        QList<int> order; // kept indexes in the new order
    };
    // dropRow counts rows before the move, destination after it. With rows 0 and 1 dropped above
    // row 4, taking both out lowers the target by two, so they end at 2 and 3.
    const Case cases[] = {
        {"two rows above row 4", {0, 1}, 4, {2, 3}, {2, 3, 0, 1, 4}},
        {"row 2 above itself", {2}, 2, {2}, {0, 1, 2, 3, 4}},
        {"row 2 above row 3", {2}, 3, {2}, {0, 1, 2, 3, 4}},
        {"last row above the first", {4}, 0, {0}, {4, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on the data directly, past the editor, so each case starts from the same order
        // without adding an undo step.
        TSZoneController::sharedController().zoneData()->setZones(kept);
        editor->undoManager()->removeAllActions();
        auto data = dragRows(c.rows);
        ASSERT_TRUE(data->hasFormat(QStringLiteral("TSZoneTableDragAndDropPBoardType")));
        ASSERT_TRUE(model->dropMimeData(data.get(), Qt::MoveAction, c.dropRow, 0, QModelIndex()));
        TSZoneData::ZoneList expected;
        for (int i : c.order)
            expected << kept[i];
        EXPECT_EQ(zones(), expected);
        EXPECT_EQ(editor->selectionIndexes(), TSIndexSet::fromIndexes(c.destination));
        // This holds for the two cases that leave the order unchanged as well: they still select
        // the row and register a step.
        EXPECT_EQ(editor->undoManager()->undoActionName(), QStringLiteral("Move"));
        editor->undoManager()->undo();
        EXPECT_EQ(zones(), kept);
    }
    // A drop on a row is turned into one above it; data of another kind is refused.
    TSZoneController::sharedController().zoneData()->setZones(kept);
    auto onRow = dragRows({0});
    // Row -1 with a valid parent is Qt's form of a drop on an item. Above row 3 means index 2 once
    // row 0 has been taken out.
    ASSERT_TRUE(model->dropMimeData(onRow.get(), Qt::MoveAction, -1, -1, model->index(3, 0)));
    EXPECT_EQ(zones()[2], kept[0]);
    // Asked directly, the accept step refuses a drop on a row, so the change to one above it has
    // to come earlier in the model's path.
    EXPECT_FALSE(editor->tableViewAcceptDrop(onRow.get(), 3, TSCanvasViewController::DropOperation::On));
    QMimeData junk;
    // The next three payloads have the right type but fail at different depths: data that does not
    // decode, an archive of another class, and an index set naming row 9 of five.
    junk.setData(QStringLiteral("TSZoneTableDragAndDropPBoardType"), QByteArray("<plist>nonsense"));
    EXPECT_FALSE(model->dropMimeData(&junk, Qt::MoveAction, 1, 0, QModelIndex()));
    const QByteArray wrongClass = TSKeyedArchiver::archivedDataWithRootObject(QVariant(QStringLiteral("not an index set")));
    junk.setData(QStringLiteral("TSZoneTableDragAndDropPBoardType"), wrongClass);
    EXPECT_FALSE(model->dropMimeData(&junk, Qt::MoveAction, 1, 0, QModelIndex()));
    QMimeData beyond;
    beyond.setData(QStringLiteral("TSZoneTableDragAndDropPBoardType"), TSCanvasViewController::dragDataForIndexSet({9}));
    EXPECT_FALSE(model->dropMimeData(&beyond, Qt::MoveAction, 1, 0, QModelIndex()));
}

TEST_F(ZoneEditorTest, PastingTwiceGivesZonesThatShareIdentifiers)
{
    makeZones({QRectF(100, 100, 200, 100)});
    const auto original = zones().first();
    editor->setSelectionIndexes({0});
    editor->copy();
    editor->paste();
    // Events run between the pastes, and the undo further down takes back the second paste alone.
    QApplication::processEvents();
    editor->paste();
    QApplication::processEvents();
    ASSERT_EQ(zones().size(), 3);
    EXPECT_NE(zones()[1]->UUID(), original->UUID());
    // Both pastes of one copy carry the same identifier, which is not the original's. A lookup by
    // it therefore reaches only the one nearer the top, although they are separate objects.
    EXPECT_EQ(zones()[1]->UUID(), zones()[2]->UUID());
    EXPECT_NE(zones()[1], zones()[2]);
    EXPECT_EQ(zones()[2]->bounds(), original->bounds());
    EXPECT_EQ(TSZoneController::sharedController().zoneForUUID(zones()[2]->UUID()), zones()[1]);
    // The last paste is selected and is one undo step.
    EXPECT_EQ(editor->selectionIndexes(), TSIndexSet({2}));
    EXPECT_EQ(editor->undoManager()->undoActionName(), QStringLiteral("Paste"));
    editor->undoManager()->undo();
    EXPECT_EQ(zones().size(), 2);

    // Cut takes the zone away and leaves no stale selection; shapes of
    // another class and foreign text on the clipboard paste nothing.
    editor->setSelectionIndexes({0});
    editor->cut();
    EXPECT_EQ(zones().size(), 1);
    // After the cut, index 0 names the remaining zone, so a selection left at 0 would quietly
    // refer to a zone the user did not choose.
    EXPECT_TRUE(editor->selectionIndexes().isEmpty());
    auto* other = new QMimeData;
    other->setData(TSZoneElement::pasteboardType(), QByteArray("<TSShapeElement UUID=\"x\"/>"));
    // The clipboard takes ownership of the object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(other);
    editor->paste();
    QApplication::clipboard()->setText(QStringLiteral("plain text"));
    editor->paste();
    EXPECT_EQ(zones().size(), 1);
}

TEST_F(ZoneEditorTest, MagnificationFitsUntilAZoomIsChosenAndFollowsTheOutputSize)
{
    TSMagnifyingScrollView* scroll = editor->scrollView();
    // The entry with data 0 stands for fitting; the others hold a percentage.
    EXPECT_EQ(editor->zoomPopUpButton()->currentData().toInt(), 0);
    const QSize visible = scroll->viewport()->size();
    // The smaller ratio wins, so that the whole canvas is visible. A viewport of 960 by 600, for
    // example, gives 0.5 from the width, not 0.556 from the height.
    const double fit = std::min(visible.width() / 1920.0, visible.height() / 1080.0);
    EXPECT_NEAR(scroll->magnification(), fit, 1e-9);
    EXPECT_EQ(canvas->boundsSize(), QSizeF(1920, 1080));

    // A smaller output: the canvas follows at once and is fitted again.
    TSDisplaySettingsController::sharedController().setOutputWidth(1280);
    TSDisplaySettingsController::sharedController().setOutputHeight(720);
    EXPECT_EQ(canvas->boundsSize(), QSizeF(1280, 720));
    EXPECT_NEAR(scroll->magnification(), std::min(visible.width() / 1280.0, visible.height() / 720.0), 1e-9);
    // The fit holds while the editor changes size.
    editor->view()->resize(1000, 700);
    QApplication::processEvents();
    // Measured anew, because the fit depends on the viewport after the resize.
    const QSize smaller = scroll->viewport()->size();
    EXPECT_NEAR(scroll->magnification(), std::min(smaller.width() / 1280.0, smaller.height() / 720.0), 1e-9);

    zoom(50);
    // The popup works in percent, the defaults and the scroll view in fractions: 50 is stored as
    // 0.5.
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().doubleForKey(QStringLiteral("EditorMagnification")), 0.5);
    EXPECT_EQ(scroll->magnification(), 0.5);
    // Half of the output of 1280 by 720 set above.
    EXPECT_EQ(canvas->size(), QSize(640, 360));
    editor->view()->resize(1200, 800);
    QApplication::processEvents();
    EXPECT_EQ(scroll->magnification(), 0.5);
    // A new editor shows the stored choice.
    TSCanvasViewController again;
    // Called for its effect; popup and scroll view are read only after it.
    again.view();
    EXPECT_EQ(again.zoomPopUpButton()->currentData().toInt(), 50);
    EXPECT_EQ(again.scrollView()->magnification(), 0.5);
}

TEST_F(ZoneEditorTest, MouseSelectsMovesAndKeepsItsThresholds)
{
    // At 100 percent one canvas unit is one widget pixel, so the distances below can be read
    // either way.
    zoom(100);
    makeZones({QRectF(800, 500, 200, 100), QRectF(100, 100, 200, 100)});
    const auto a = zones()[0];
    const auto b = zones()[1];
    TSUndoManager* undo = editor->undoManager();

    // Press and release on an unselected zone: selected, nothing moves.
    drag({QPointF(900, 550)});
    EXPECT_EQ(editor->selectionIndexes(), TSIndexSet({0}));
    EXPECT_EQ(a->bounds(), QRectF(800, 500, 200, 100));
    EXPECT_FALSE(undo->canUndo());
    // Less than 2 units both ways: nothing; 2 across: a step.
    drag({QPointF(900, 550), QPointF(901, 551)});
    EXPECT_EQ(a->bounds().topLeft(), QPointF(800, 500));
    drag({QPointF(900, 550), QPointF(901, 551), QPointF(902, 550)});
    // The offset counts in full from the press: 902 - 900 gives 802, so the stretch below the
    // threshold is not lost. The y of 551 on the way leaves no trace, as only the last point
    // counts.
    EXPECT_EQ(a->bounds().topLeft(), QPointF(802, 500));
    undo->undo();
    EXPECT_EQ(a->bounds().topLeft(), QPointF(800, 500));

    // Shift-click on the selected zone deselects it and moves nothing.
    drag({QPointF(900, 550), QPointF(950, 600)}, Qt::ShiftModifier);
    EXPECT_TRUE(editor->selectionIndexes().isEmpty());
    EXPECT_EQ(a->bounds().topLeft(), QPointF(800, 500));
    // Shift-click on b adds it; Shift on empty space keeps the selection...
    drag({QPointF(150, 150)}, Qt::ShiftModifier);
    drag({QPointF(900, 550)}, Qt::ShiftModifier);
    EXPECT_EQ(editor->selectionIndexes(), TSIndexSet({0, 1}));
    drag({QPointF(1500, 900)}, Qt::ShiftModifier);
    EXPECT_EQ(editor->selectionIndexes(), TSIndexSet({0, 1}));
    // ...and a marquee from there replaces it.
    drag({QPointF(1500, 900), QPointF(1200, 700), QPointF(950, 560)}, Qt::ShiftModifier);
    // The marquee spans x 950 to 1500 and y 560 to 900. It meets a, which reaches to (1000, 600),
    // in its last 50 by 40 units and misses b, so only index 0 remains.
    EXPECT_EQ(editor->selectionIndexes(), TSIndexSet({0}));
    EXPECT_TRUE(canvas->marqueeRect().isNull());
    // A plain press on empty space clears it.
    drag({QPointF(1500, 900)});
    EXPECT_TRUE(editor->selectionIndexes().isEmpty());
    // The table follows the canvas.
    drag({QPointF(150, 150)});
    // value(0) yields an invalid index with row -1 if no row is selected, so the check fails
    // without reading past the list.
    EXPECT_EQ(editor->zoneTableView()->selectionModel()->selectedRows().value(0).row(), 1);

    // Hidden zones: not drawn, not hit, but a marquee touching them selects them.
    a->setValueForKey(QStringLiteral("isHidden"), true);
    b->setValueForKey(QStringLiteral("isHidden"), true);
    drag({QPointF(900, 550)});
    EXPECT_TRUE(editor->selectionIndexes().isEmpty());
    // This marquee reaches x 990 and y 520, which overlaps a by 10 by 20 units.
    drag({QPointF(1100, 450), QPointF(990, 520)});
    EXPECT_EQ(editor->selectionIndexes(), TSIndexSet({0}));
    const QImage shown = canvas->grab().toImage();
    // Zone a is selected at this point, yet its middle shows the black background: selecting a
    // hidden zone does not make its contents appear.
    EXPECT_TRUE(near(shown.pixel(px(QPointF(900, 550)).toPoint()), 0, 0, 0));
}

TEST_F(ZoneEditorTest, ASelectedZonesHandleWinsOverAnotherZonesContents)
{
    zoom(100);
    // b's top left handle lies inside a, which is in front.
    makeZones({QRectF(100, 100, 400, 300), QRectF(300, 300, 400, 300)});
    const auto a = zones()[0];
    const auto b = zones()[1];
    // The selection is what brings b's handles into play; the press at (300, 300) is also inside
    // a.
    editor->setSelectionIndexes({1});
    drag({QPointF(300, 300), QPointF(350, 340)});
    EXPECT_EQ(a->bounds(), QRectF(100, 100, 400, 300));
    // The bottom right corner stays at (700, 600), so moving the top left by (50, 40) leaves 350
    // by 260.
    EXPECT_EQ(b->bounds(), QRectF(350, 340, 350, 260));
    EXPECT_EQ(editor->selectionIndexes(), TSIndexSet({1}));
    // Without the selection the same press takes a.
    editor->removeAllSelectionIndexes();
    drag({QPointF(300, 340)});
    EXPECT_EQ(editor->selectionIndexes(), TSIndexSet({0}));
}

TEST_F(ZoneEditorTest, KeysMoveTheSelectionAndRotationSnapsWithShiftOnly)
{
    zoom(100);
    makeZones({QRectF(800, 500, 200, 100)});
    const auto zone = zones()[0];
    int closes = 0;
    TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("CloseEditor"), nullptr, [&](const TSNotification&) { ++closes; });
    canvas->setFocus();
    // No selection: nothing moves.
    for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)})
        QTest::keyClick(canvas, Qt::Key_Right, mods);
    EXPECT_EQ(zone->bounds().topLeft(), QPointF(800, 500));

    editor->setSelectionIndexes({0});
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QPointF by;
    };
    // Arrows move by 1 unit, with Shift by 50, and y grows downwards. With Alt they do not move
    // the zone, even when Shift is held too.
    const Case cases[] = {
        {Qt::Key_Left, Qt::ShiftModifier, QPointF(-50, 0)}, {Qt::Key_Right, Qt::ShiftModifier, QPointF(50, 0)},
        {Qt::Key_Down, Qt::ShiftModifier, QPointF(0, 50)},  {Qt::Key_Up, Qt::ShiftModifier, QPointF(0, -50)},
        {Qt::Key_Left, {}, QPointF(-1, 0)},                 {Qt::Key_Down, {}, QPointF(0, 1)},
        {Qt::Key_Left, Qt::AltModifier, QPointF(0, 0)},     {Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier, QPointF(0, 0)},
    };
    for (const Case& c : cases) {
        // Read anew for each case, since every press starts from where the previous one left the
        // zone.
        const QPointF before = zone->bounds().topLeft();
        QTest::keyClick(canvas, c.key, c.mods);
        EXPECT_EQ(zone->bounds().topLeft(), before + c.by) << c.key << " " << int(c.mods);
    }
    // The count covers all ten presses since the observer was added, including the two made
    // without a selection.
    EXPECT_EQ(closes, 2);

    // Rotation from the top right handle: Shift snaps to 45 degrees,
    // Command (Control) does not.
    const QPointF handle = zone->bounds().topRight();
    const QPointF centre = zone->bounds().center();
    const QPointF to = centre + QPointF(-100, -130);
    drag({handle, to}, Qt::ShiftModifier);
    const double snapped = zone->rotation();
    // Needed before the next check: 0 is a multiple of 45 too, so a drag that turned nothing would
    // pass there.
    EXPECT_NE(snapped, 0.0);
    EXPECT_NEAR(std::fmod(snapped, 45.0), 0.0, 1e-3) << snapped;
    // Puts the zone back upright, so that the second drag finds the handle at the same point.
    editor->undoManager()->undo();
    EXPECT_EQ(zone->rotation(), 0.0);
    drag({handle, to}, Qt::ControlModifier);
    const double free = zone->rotation();
    EXPECT_GT(std::fmod(free, 45.0), 1.0) << free;
    EXPECT_NE(free, snapped);
}

TEST_F(ZoneEditorTest, MovingRedrawsOnlyTheOldAndNewBounds)
{
    zoom(100);
    makeZones({QRectF(100, 100, 100, 100), QRectF(1500, 800, 100, 100), QRectF(1000, 100, 100, 100)});
    editor->setSelectionIndexes({0});
    QApplication::processEvents();
    // Taking the region also empties it. What selecting the zone has marked is dropped, and the
    // next call returns the move alone.
    canvas->takePendingDisplayRegion();
    // Kept from before the move, because the area left behind must be redrawn too or the old
    // picture would stay.
    const QRectF before = zones()[0]->drawingBounds();
    canvas->moveSelectedGraphicsByX(30, 0);
    const QRegion dirty = canvas->takePendingDisplayRegion();
    // toAlignedRect rounds outwards, so pixels that are only partly covered must lie in the region
    // as well.
    EXPECT_TRUE(covers(dirty, before.toAlignedRect()));
    EXPECT_TRUE(covers(dirty, zones()[0]->drawingBounds().toAlignedRect()));
    EXPECT_FALSE(dirty.intersects(zones()[1]->drawingBounds().toAlignedRect()));
    EXPECT_FALSE(dirty.intersects(zones()[2]->drawingBounds().toAlignedRect()));
    // Drawing the dirty rectangle draws the moved zone (and its handles) only.
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    canvas->drawRect(painter, QRectF(dirty.boundingRect()));
    // The handles count as one: the moved zone and its handles make 2, and all three zones with
    // the handles make 4.
    EXPECT_EQ(canvas->lastDrawnElementCount(), 2);
    canvas->drawRect(painter, canvas->bounds());
    EXPECT_EQ(canvas->lastDrawnElementCount(), 4);
}

TEST_F(ZoneEditorTest, HandleCursorsFollowTheHandleAndCommand)
{
    struct Case {
        int handle;
        const char* plain;
        const char* command;
    };
    // Handles run anticlockwise from the top middle, so 2 is top left and 6 bottom right. Opposite
    // handles, such as 1 and 5, share a resize cursor, while each has a rotation cursor of its
    // own.
    const Case cases[] = {
        {1, "TSScaleUpDown", "TSRotateTop"},          {2, "TSScaleDiagLeft", "TSRotateTopLeft"},
        {3, "TSScaleLeftRight", "TSRotateLeft"},      {4, "TSScaleDiagRight", "TSRotateBottomLeft"},
        {5, "TSScaleUpDown", "TSRotateBottom"},       {6, "TSScaleDiagLeft", "TSRotateBottomRight"},
        {7, "TSScaleLeftRight", "TSRotateRight"},     {8, "TSScaleDiagRight", "TSRotateTopRight"},
    };
    for (const Case& c : cases) {
        for (const auto& [mods, name] : {std::pair{Qt::KeyboardModifiers(), c.plain},
                                          std::pair{Qt::KeyboardModifiers(Qt::ControlModifier), c.command}}) {
            const QCursor cursor = canvas->cursorForHandle(c.handle, mods);
            const QImage expected = TSCursors::cursorImage(QString::fromLatin1(name));
            // Two null images compare equal, so a picture that cannot be found has to stop the
            // test before the comparison.
            ASSERT_FALSE(expected.isNull()) << name;
            // Converted first, because the cursor's pixmap may hold the same pixels in another
            // format.
            EXPECT_EQ(cursor.pixmap().toImage().convertToFormat(expected.format()), expected) << c.handle << name;
            EXPECT_EQ(cursor.hotSpot(), QPoint(expected.width() / 2, expected.height() / 2));
        }
    }
    // 0 means no handle and gives the arrow. A name without a picture gives Qt's vertical resize
    // cursor.
    EXPECT_EQ(canvas->cursorForHandle(0, {}).shape(), Qt::ArrowCursor);
    EXPECT_EQ(TSCursors::cursorNamed(QStringLiteral("TSNoSuchCursor")).shape(), Qt::SizeVerCursor);

    // After a move the handles of the moved zone set the cursor.
    zoom(100);
    makeZones({QRectF(400, 400, 200, 100)});
    drag({QPointF(500, 450), QPointF(510, 450)});
    EXPECT_GT(canvas->trackingAreaCount(), 0);
    // Made by hand because mouse() reports the left button as held during a move, which would be a
    // drag and not a hover.
    QMouseEvent hover(QEvent::MouseMove, px(zones()[0]->bounds().topLeft()), QPointF(), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(canvas, &hover);
    EXPECT_EQ(canvas->currentCursorHandle(), 2);
    QMouseEvent away(QEvent::MouseMove, px(QPointF(1500, 1000)), QPointF(), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(canvas, &away);
    EXPECT_EQ(canvas->currentCursorHandle(), 0);
}

TEST_F(ZoneEditorTest, GuidelinesArePulledFromTheRulersAndKeptInTheDefaults)
{
    zoom(100);
    showRulers(true);
    EXPECT_TRUE(canvas->rulersVisible());
    EXPECT_TRUE(TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("TSLastRulersVisible")));
    // Pulling from the horizontal ruler makes a horizontal line. Its position is a y value, so its
    // marker sits on the vertical ruler.
    TSRulerView* h = editor->scrollView()->horizontalRulerView();
    TSRulerView* v = editor->scrollView()->verticalRulerView();
    EXPECT_EQ(h->measurementUnits(), QStringLiteral("Pixels"));
    EXPECT_EQ(TSRulerView::unitNamed(QStringLiteral("Pixels")).abbreviation, QStringLiteral("pxl"));
    QApplication::processEvents();

    // Released within the ruler: nothing.
    mouse(h, QEvent::MouseButtonPress, QPointF(300, 10));
    mouse(h, QEvent::MouseMove, QPointF(300, 16));
    mouse(h, QEvent::MouseButtonRelease, QPointF(300, 16));
    EXPECT_TRUE(v->markers().isEmpty());
    EXPECT_TRUE(storedMarkers().isEmpty());

    // Released over the canvas: a marker on the vertical ruler, a blue line.
    mouse(h, QEvent::MouseButtonPress, QPointF(300, 10));
    mouse(h, QEvent::MouseMove, QPointF(300, 120));
    mouse(h, QEvent::MouseMove, QPointF(300, 200));
    mouse(h, QEvent::MouseButtonRelease, QPointF(300, 200));
    ASSERT_EQ(v->markers().size(), 1);
    // Worked out by the canvas, since the y that belongs to a ruler point depends on where the
    // ruler lies over it.
    const double y = canvas->unitPointForWidgetPoint(canvas->widgetPointForRulerPoint(h, QPointF(300, 200))).y();
    EXPECT_EQ(v->markers().first()->markerLocation(), y);
    const QVariantList stored = storedMarkers();
    ASSERT_EQ(stored.size(), 1);
    // An entry holds the ruler as well as the place: 1 here for a marker on the vertical ruler.
    EXPECT_EQ(stored[0].toMap().value(QStringLiteral("TSRulerMarkerInfoOrientationKey")).toULongLong(), 1u);
    EXPECT_EQ(stored[0].toMap().value(QStringLiteral("TSRulerMarkerInfoLocationKey")).toDouble(), y);
    const QImage shown = canvas->grab().toImage();
    // A guideline is 2 units thick from its location on, so y + 1 falls inside it and y + 40 on
    // plain background.
    EXPECT_TRUE(near(shown.pixel(px(QPointF(500, y + 1)).toPoint()), 102, 204, 255))
        << std::hex << shown.pixel(px(QPointF(500, y + 1)).toPoint());
    EXPECT_TRUE(near(shown.pixel(px(QPointF(500, y + 40)).toPoint()), 0, 0, 0));

    // Hidden and shown again, the guideline comes back from the defaults.
    showRulers(false);
    EXPECT_FALSE(canvas->rulersVisible());
    showRulers(true);
    ASSERT_EQ(v->markers().size(), 1);
    // Reading the markers back must not store them a second time, or the list would grow with each
    // showing.
    EXPECT_EQ(storedMarkers().size(), 1);

    // Dragged off its ruler, the marker goes, and so does its entry.
    const double at = v->positionForLocation(y);
    mouse(v, QEvent::MouseButtonPress, QPointF(16, at));
    mouse(v, QEvent::MouseMove, QPointF(60, at));
    mouse(v, QEvent::MouseMove, QPointF(140, at));
    mouse(v, QEvent::MouseButtonRelease, QPointF(140, at));
    EXPECT_TRUE(v->markers().isEmpty());
    EXPECT_TRUE(storedMarkers().isEmpty());
    // Moved along it, the entry follows.
    canvas->addMarkerWithLocation(QPointF(400, 0), h);
    const double hx = h->positionForLocation(400);
    mouse(h, QEvent::MouseButtonPress, QPointF(hx, 18));
    mouse(h, QEvent::MouseMove, QPointF(hx + 50, 18));
    mouse(h, QEvent::MouseButtonRelease, QPointF(hx + 50, 18));
    ASSERT_EQ(storedMarkers().size(), 1);
    // At 100 percent the 50 pixels are 50 units, so 400 becomes 450 in the same entry and no
    // second one is added.
    EXPECT_EQ(storedMarkers()[0].toMap().value(QStringLiteral("TSRulerMarkerInfoLocationKey")).toDouble(), 450.0);
}

TEST_F(ZoneEditorTest, SnappingToGuidelines)
{
    zoom(100);
    showRulers(true);
    TSRulerView* h = editor->scrollView()->horizontalRulerView();
    TSRulerView* v = editor->scrollView()->verticalRulerView();
    struct Trigger {
        QPointF point;
        QPointF edge;
        bool triggers;
    };
    // An edge point with y 0 means a vertical line at its x, one with x 0 a horizontal line at its
    // y. The reach is 8 units inclusive, so 108 catches the line at 100 and 108.5 does not. The
    // other coordinate is ignored, as y 500 shows. For (0, 0) the distance is taken in y.
    const Trigger triggers[] = {
        {QPointF(108, 0), QPointF(100, 0), true},   {QPointF(108.5, 0), QPointF(100, 0), false},
        {QPointF(92, 500), QPointF(100, 0), true},  {QPointF(5, 208), QPointF(0, 200), true},
        {QPointF(5, 191.5), QPointF(0, 200), false}, {QPointF(300, 8), QPointF(0, 0), true},
    };
    for (const Trigger& t : triggers)
        EXPECT_EQ(TSCanvasView::pointTriggersGuidelineWithEdgePoint(t.point, t.edge), t.triggers)
            << t.point.x() << "," << t.point.y();

    // Of two markers within reach the later one wins.
    canvas->addMarkerWithLocation(QPointF(100, 0), h);
    canvas->addMarkerWithLocation(QPointF(105, 0), h);
    // 103 is within 8 of both markers and goes to 105, the one added last. 93 reaches only 100,
    // and 120 is 15 away from the nearer one and stays.
    EXPECT_EQ(canvas->pointBySnappingPointToHorizontalRulerGuidelines(QPointF(103, 50)), QPointF(105, 50));
    EXPECT_EQ(canvas->pointBySnappingPointToHorizontalRulerGuidelines(QPointF(93, 50)), QPointF(100, 50));
    EXPECT_EQ(canvas->pointBySnappingPointToHorizontalRulerGuidelines(QPointF(120, 50)), QPointF(120, 50));
    canvas->addMarkerWithLocation(QPointF(0, 600), v);
    EXPECT_EQ(canvas->pointBySnappingPointToVerticalRulerGuidelines(QPointF(50, 593)), QPointF(50, 600));
    // The centre of the output is (960, 540). The first point is off by 5 and 6 and snaps on both
    // axes; the second is off by 10 and 9 and stays.
    EXPECT_EQ(canvas->pointBySnappingPointToCenterGuidelines(QPointF(955, 546)), QPointF(960, 540));
    EXPECT_EQ(canvas->pointBySnappingPointToCenterGuidelines(QPointF(950, 549)), QPointF(950, 549));
    // A marker at 0 is the line along the top edge, whatever its ruler.
    EXPECT_EQ(canvas->rectForGuidelineAtEdgePoint(QPointF(0, 0)), QRectF(0, 0, 1920, 2));
    EXPECT_EQ(canvas->rectForGuidelineAtEdgePoint(QPointF(100, 0)), QRectF(100, 0, 2, 1080));

    // A dragged zone snaps its left edge to the guideline at 100 (the later
    // marker at 105 first, then 100 when out of its reach).
    makeZones({QRectF(300, 300, 200, 100)});
    // The press is 100 units right of the zone's left edge, so the last point would put that edge
    // at 110. That is 5 from the marker at 105 and 10 from the one at 100, so it lands on 105.
    drag({QPointF(400, 350), QPointF(300, 350), QPointF(210, 350)});
    EXPECT_EQ(zones()[0]->bounds().left(), 105.0);
    drag({QPointF(200, 350), QPointF(220, 350), QPointF(280, 350)});
    // The new drag starts from the snapped place: 105 plus the 80 units moved is 185, with no
    // marker within reach.
    EXPECT_EQ(zones()[0]->bounds().left(), 185.0);
}

TEST_F(ZoneEditorTest, ResizingFollowsTheModifiersHeldAtThePress)
{
    zoom(100);
    makeZones({QRectF(400, 400, 200, 100)});
    const auto zone = zones()[0];
    editor->setSelectionIndexes({0});
    // The bottom right handle to (700, 560); each case as the element's own
    // operation computes it.
    using Resize = std::function<void(TSZoneElement&)>;
    const QPointF to(700, 560);
    // Half the zone's size of 200 by 100, so this centre is relative to the zone's own corner and
    // not a canvas point.
    const QPointF centre(100, 50);
    // (Shift on a handle rotates instead.)
    const QPointF half(650, 530);
    // The plain case replays only the last point. With Alt both moves of the drag are replayed in
    // their order.
    const std::pair<Qt::KeyboardModifiers, Resize> cases[] = {
        {{}, [&](TSZoneElement& z) { z.resizeByMovingHandle(6, to, -1); }},
        {Qt::AltModifier, [&](TSZoneElement& z) {
             z.resizeByMovingHandleWithCenter(6, half, centre);
             z.resizeByMovingHandleWithCenter(6, to, centre);
         }},
    };
    for (const auto& [mods, resize] : cases) {
        // A bare element outside the editor starts from the same bounds, so the drag is compared
        // with the operation itself and not with numbers written here.
        TSZoneElement expected;
        expected.setBounds(QRectF(400, 400, 200, 100));
        resize(expected);
        drag({QPointF(600, 500), half, to}, mods);
        EXPECT_EQ(zone->bounds(), expected.bounds()) << int(mods);
        EXPECT_EQ(editor->selectionIndexes(), TSIndexSet({0}));
        // One undo covers both moves of the drag and restores the starting bounds the next case
        // relies on.
        editor->undoManager()->undo();
        EXPECT_EQ(zone->bounds(), QRectF(400, 400, 200, 100)) << int(mods);
    }
}

TEST_F(ZoneEditorTest, HidingAZoneInTheTableIsUndoable)
{
    makeZones({QRectF(100, 100, 200, 100)});
    const auto zone = zones()[0];
    QAbstractItemModel* model = editor->zoneTableView()->model();
    // Column 2 holds the checkbox, and checked means hidden, not shown.
    const QModelIndex hidden = model->index(0, 2);
    ASSERT_TRUE(model->flags(hidden) & Qt::ItemIsUserCheckable);
    ASSERT_TRUE(model->setData(hidden, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(zone->isHidden());
    EXPECT_EQ(hidden.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    editor->undoManager()->undo();
    EXPECT_FALSE(zone->isHidden());
    editor->undoManager()->redo();
    EXPECT_TRUE(zone->isHidden());
    // The name column renames the zone, undoably as well.
    ASSERT_TRUE(model->setData(model->index(0, 1), QStringLiteral("Video Board"), Qt::EditRole));
    EXPECT_EQ(zone->displayName(), QStringLiteral("Video Board"));
    // Events run after the rename and before the undo, which must bring back the old name.
    QApplication::processEvents();
    editor->undoManager()->undo();
    EXPECT_EQ(zone->displayName(), QStringLiteral("Zone 1"));
}

TEST_F(ZoneEditorTest, AMoveIsEchoedOnTheRulers)
{
    zoom(100);
    showRulers(true);
    makeZones({QRectF(300, 300, 200, 100)});
    TSRulerView* h = editor->scrollView()->horizontalRulerView();
    TSRulerView* v = editor->scrollView()->verticalRulerView();
    mouse(canvas, QEvent::MouseButtonPress, px(QPointF(400, 350)));
    // There is no release yet, because the lines exist only while the drag lasts.
    mouse(canvas, QEvent::MouseMove, px(QPointF(420, 380)));
    // Three lines on each ruler, for the two edges and the middle. The move by 20 takes the zone
    // to 320, 420 and 520 in x.
    ASSERT_EQ(h->rulerlines().size(), 3);
    ASSERT_EQ(v->rulerlines().size(), 3);
    // Sorted in a copy, so the test does not depend on the order in which the ruler keeps its
    // lines.
    QList<double> xs = h->rulerlines();
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (QList<double>{h->positionForLocation(320), h->positionForLocation(420), h->positionForLocation(520)}));
    mouse(canvas, QEvent::MouseButtonRelease, px(QPointF(420, 380)));
    EXPECT_TRUE(h->rulerlines().isEmpty());
    EXPECT_TRUE(v->rulerlines().isEmpty());
    EXPECT_TRUE(canvas->echoRect().isNull());
}

TEST_F(ZoneEditorTest, TheCurrentSlideIsDrawnBehindTheZonesWhenAskedFor)
{
    zoom(100);
    auto slide = std::make_shared<TSDisplaySlide>();
    auto red = std::make_shared<TSShapeElement>();
    red->setBounds(QRectF(100, 100, 300, 200));
    red->setFillColor(Qt::red);
    red->setDrawingFill(true);
    slide->addElement(red);
    editor->setCurrentSlide(slide);
    makeZones({QRectF(1000, 600, 200, 100)});
    // Grabs the canvas afresh on each call, so every check sees what would be drawn at that
    // moment.
    auto at = [&](QPointF unit) { return canvas->grab().toImage().pixel(px(unit).toPoint()); };
    // Off by default: black behind the zones.
    EXPECT_TRUE(near(at(QPointF(250, 200)), 0, 0, 0));
    editor->showScoreboardButton()->click();
    EXPECT_TRUE(TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("ShowScoreboardInZoneEditor")));
    EXPECT_TRUE(near(at(QPointF(250, 200)), 255, 0, 0)) << std::hex << at(QPointF(250, 200));
    // This point is right of the red shape, which ends at x 400, and stays black with the slide
    // showing.
    EXPECT_TRUE(near(at(QPointF(700, 200)), 0, 0, 0));
    // The picture is kept until the editor is shown again.
    red->setFillColor(Qt::blue);
    // Still red: a change to an element of the slide does not by itself renew the picture.
    EXPECT_TRUE(near(at(QPointF(250, 200)), 255, 0, 0));
    // Hiding and showing the view renders the slide again, which brings in the blue.
    editor->view()->hide();
    editor->view()->show();
    EXPECT_TRUE(near(at(QPointF(250, 200)), 0, 0, 255)) << std::hex << at(QPointF(250, 200));
    // Without a slide the background is black again, although the option is still on.
    editor->setCurrentSlide(nullptr);
    EXPECT_TRUE(near(at(QPointF(250, 200)), 0, 0, 0));
}

} // namespace
