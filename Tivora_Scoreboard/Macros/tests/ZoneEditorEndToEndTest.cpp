// The zone editor as an operator reaches it: the sport screen's "Settings"
// button, the "Zones" row, the add button, a drag on the canvas, Undo and
// Redo, leaving the editor; then the zone's rectangle on the real engine's
// output.
#include "SportScreenTestSupport.h"

#include "AddPopOverViewController.h"
#include "BasketballSportViewController.h"
#include "SportEditorViewController.h"
#include "TSCanvasViewController.h"
#include "TSLiveVideoController.h"
#include "TSMediaCue.h"
#include "TSNotificationCenter.h"
#include "TSRenderTestSupport.h"
#include "TSScrollViews.h"
#include "TSTestSupport.h"
#include "TSTransition.h"
#include "TSUndoResponder.h"
#include "TSUserDefaults.h"
#include "TSZoneController.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

namespace {

// Fixture for both tests: it points the shared zone controller at this test's bundle and removes
// stored defaults, so each test starts from its own zones and an unvisited editor. The two helpers
// feed mouse input straight to widgets.
class ZoneEditorEndToEnd : public SportScreenTest {
protected:
    void SetUp() override
    {
        SportScreenTest::SetUp();
        const QString path = bundle.path();
        // The provider has to be in place before loadDataFile(), which reads from the folder it
        // names. The lambda holds its own copy of the path.
        TSZoneController::setUserDataPathProvider([path] { return path; });
        // Opening the sport loads the bundle's zones.
        TSZoneController::sharedController().loadDataFile();
        // User defaults outlast a test run. A "FirstTimeZoneVisit" left from an earlier visit
        // would keep the hint, expected below, from appearing.
        for (const char* key : {"EditorMagnification", "FirstTimeZoneVisit", "RequireUserAuthentication"})
            TSUserDefaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(key));
    }
    void TearDown() override
    {
        // The zone controller is shared and lives on after this test, so it must not keep a
        // provider that names this test's bundle.
        TSZoneController::setUserDataPathProvider({});
        SportScreenTest::TearDown();
    }
    // Sends one event synchronously, with pos in w's coordinates. As Qt does for real input, a
    // move names no causing button but reports the left one as held, and a release names the left
    // button with none held any more.
    static void mouse(QWidget* w, QEvent::Type type, const QPointF& pos)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    static void clickRow(QTableView* table, int row)
    {
        // visualRect() answers in viewport coordinates, so the click goes to the viewport and not
        // to the table itself.
        const QRect r = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, r.center());
    }
};

// The thresholds accept small colour shifts on the way through rendering; an exact match with (0,
// 255, 0) is not needed.
bool isGreen(QRgb p) { return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60; }
bool isBlack(QRgb p) { return qRed(p) < 30 && qGreen(p) < 30 && qBlue(p) < 30; }

// Follows one rectangle through every stage: added, dragged, undone, redone, saved, read again and
// rendered. Each stage relies on the state the one before it left, so the order of the steps
// matters.
TEST_F(ZoneEditorEndToEnd, AZoneDraggedInTheEditorIsWhereTheEngineShowsItsMedia)
{
    TestEngine engine(QSize(1920, 1080));
    ASSERT_TRUE(TSZoneController::sharedController().zones().isEmpty());

    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    QWidget* view = screen.view();
    view->resize(1600, 1000);
    view->show();
    QApplication::processEvents();

    // "Settings", then the "Zones" row of the source list.
    QTest::mouseClick(screen.editSettingsButton(), Qt::LeftButton);
    SportEditorViewController* editor = screen.editorController();
    QTableView* source = editor->sourceTableView();
    // clickRow() goes by position, so the row's text is checked first; a reordered list then stops
    // the test here.
    ASSERT_EQ(source->model()->index(1, 0).data().toString(), QStringLiteral("Zones"));
    clickRow(source, 1);
    ASSERT_EQ(editor->lastSelection(), SettingsEditorType::Zones);
    TSCanvasViewController* zones = editor->zoneEditorController();
    ASSERT_EQ(editor->currentPropertyView(), zones->view());
    EXPECT_TRUE(zones->view()->isVisible());
    EXPECT_EQ(zones->currentSlide(), screen.currentSlide());

    // The first visit points at the add button, once.
    ASSERT_TRUE(zones->firstVisitHint());
    EXPECT_EQ(zones->firstVisitHint()->text(), QStringLiteral("Click here to add Zones"));
    EXPECT_TRUE(TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("FirstTimeZoneVisit")));

    // Add: zone number 1 on the middle quarter of the output.
    QTest::mouseClick(zones->addButton(), Qt::LeftButton);
    QApplication::processEvents();
    const auto& list = TSZoneController::sharedController().zones();
    ASSERT_EQ(list.size(), 1);
    const auto zone = list.first();
    QAbstractItemModel* table = zones->zoneTableView()->model();
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->index(0, 0).data().toString(), QStringLiteral("1"));
    // A quarter of 1920 x 1080 in each direction is 480 x 270; centred, that leaves (1920 - 480) /
    // 2 = 720 and (1080 - 270) / 2 = 405.
    EXPECT_EQ(zone->bounds(), QRectF(720, 405, 480, 270));

    // At 50 %, 100 screen pixels right and 50 down from the zone's middle.
    QComboBox* popUp = zones->zoomPopUpButton();
    // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the
    // signal is emitted by hand.
    popUp->setCurrentIndex(popUp->findData(50));
    emit popUp->activated(popUp->currentIndex());
    ASSERT_EQ(zones->scrollView()->magnification(), 0.5);
    TSCanvasView* canvas = zones->canvas();
    // Zone bounds are in output pixels and mouse positions in canvas pixels: the centre (960, 540)
    // lies at (480, 270) at 50 %.
    const QPointF middle = zone->bounds().center() * 0.5;
    mouse(canvas, QEvent::MouseButtonPress, middle);
    for (int step = 1; step <= 10; ++step)
        mouse(canvas, QEvent::MouseMove, middle + QPointF(10 * step, 5 * step));
    mouse(canvas, QEvent::MouseButtonRelease, middle + QPointF(100, 50));
    QApplication::processEvents();
    // At half size 100 by 50 canvas pixels are 200 by 100 output pixels: 720 + 200 = 920 and 405 +
    // 100 = 505. The size stays.
    EXPECT_EQ(zone->bounds(), QRectF(920, 505, 480, 270));

    // For a look at the page: TS_TEST_SCREENSHOT_DIR=<folder>.
    if (const QString dir = qEnvironmentVariable("TS_TEST_SCREENSHOT_DIR"); !dir.isEmpty()) {
        canvas->makeRulersVisible(true);
        QApplication::processEvents();
        view->grab().save(dir + QStringLiteral("/zone-editor.png"));
        // Hidden again, so that the remaining steps run alike with and without the screenshot.
        canvas->makeRulersVisible(false);
    }

    // Edit > Undo and Redo act on the manager the focused view answers.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : canvas;
    // Without an active window Qt may report no focus widget; the canvas then stands in for it.
    TSUndoManager* undo = TSUndoResponder::undoManagerForFocus(focus);
    ASSERT_EQ(undo, zones->undoManager());
    // A single undo takes back the whole drag, though it arrived as ten moves.
    undo->undo();
    EXPECT_EQ(zone->bounds(), QRectF(720, 405, 480, 270));
    undo->redo();
    EXPECT_EQ(zone->bounds(), QRectF(920, 505, 480, 270));

    // Leaving the editor writes the rectangle into the bundle's file.
    QTest::mouseClick(screen.editSettingsButton(), Qt::LeftButton);
    EXPECT_FALSE(zones->view()->isVisible());
    const QByteArray written = TSTestSupport::readFile(file(QStringLiteral("ZoneData.xml")));
    EXPECT_TRUE(written.contains("920")) << written.constData();
    // A second controller has only what it reads from disk, so a match proves the file and not the
    // shared controller's memory.
    TSZoneController reread;
    reread.loadDataFile();
    ASSERT_EQ(reread.zones().size(), 1);
    EXPECT_EQ(reread.zones().first()->bounds(), QRectF(920, 505, 480, 270));
    EXPECT_EQ(reread.zones().first()->UUID(), zone->UUID());

    // An image cue in that zone's number and rectangle.
    QTemporaryDir media;
    const QString green = media.filePath(QStringLiteral("green.png"));
    // 64 x 36 has the same 16:9 shape as the 480 x 270 zone, so the picture can fill it without
    // bars or cropping.
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(QColor(0, 255, 0));
    ASSERT_TRUE(picture.save(green));
    auto still = TSMediaCue::initWithFilePath(green);
    ASSERT_TRUE(still);
    auto cut = std::make_shared<TSTransition>();
    cut->setTransitionType(0);
    cut->setTransitionDuration(0);
    const auto target = reread.zones().first();
    // Layer and rectangle come from the zone read back, so the engine is given what was saved.
    engine.helper().triggerBackground(int(target->layerIndex()), still, cut, target->bounds(), false);
    // The picture reaches the output some time after the trigger, so the zone's centre is polled
    // for up to ten seconds.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return isGreen(engine.frame(1).pixel(1160, 640)); }, 10000));
    const QImage frame = engine.frame(1);
    // The zone covers x 920 to 1400 and y 505 to 775. Four points lie 5 pixels in from its
    // corners, the fifth at its centre.
    for (QPoint inside : {QPoint(925, 510), QPoint(1395, 510), QPoint(925, 770), QPoint(1395, 770), QPoint(1160, 640)})
        EXPECT_TRUE(isGreen(frame.pixel(inside))) << inside.x() << "," << inside.y() << " " << std::hex << frame.pixel(inside);
    // The first four points lie 5 pixels beyond each edge. (900, 540) is inside the rectangle the
    // zone had before the drag, so a picture shown at the old place fails here.
    for (QPoint outside : {QPoint(915, 640), QPoint(1405, 640), QPoint(1160, 500), QPoint(1160, 780), QPoint(900, 540),
                           QPoint(40, 40), QPoint(1880, 1040)})
        EXPECT_TRUE(isBlack(frame.pixel(outside))) << outside.x() << "," << outside.y() << " " << std::hex << frame.pixel(outside);
}

// The second way into the zone editor: the pop-up's last item must open the sport screen's editor
// on the zones page, with no click on the settings button, which still has to end up checked.
TEST_F(ZoneEditorEndToEnd, TheLiveVideoSelectorsEditZonesItemOpensTheZonesPage)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    screen.view()->show();
    TSLiveVideoSelector* selector = TSLiveVideoController::sharedController().liveVideoSelector();
    selector->updateUI();
    QComboBox* zonesPopUp = selector->zonePopup();
    const int edit = zonesPopUp->count() - 1;
    ASSERT_EQ(zonesPopUp->itemText(edit), QStringLiteral("Edit Zones\u2026"));
    // Emitted directly, as a user's choice of the item would do.
    emit zonesPopUp->activated(edit);
    SportEditorViewController* editor = screen.editorController();
    EXPECT_TRUE(screen.editSettingsButton()->isChecked());
    EXPECT_EQ(editor->lastSelection(), SettingsEditorType::Zones);
    EXPECT_EQ(editor->currentPropertyView(), editor->zoneEditorController()->view());
    EXPECT_TRUE(editor->zoneEditorController()->view()->isVisible());
    EXPECT_TRUE(editor->zoneEditorController()->canvas()->isVisible());
}

} // namespace
