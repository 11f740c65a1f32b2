// Zones moved on the zone canvas by the operator's mouse on a real X server
// are in the bundle's ZoneData.xml as soon as the drag ends: the sport
// changed with the editor open, the program quit with it open, or killed
// right after the drag, the next start finds the zone where it was left.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMenuBar>
#include <QTableView>

#include "SportEditorViewController.h"
#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSCanvasView.h"
#include "TSCanvasViewController.h"
#include "TSDisplaySettingsController.h"
#include "TSScrollViews.h"
#include "TSTestSupport.h"
#include "TSSettingsRows.h"
#include "TSXEvents.h"
#include "TSXMLDocument.h"
#include "TSZoneController.h"
#include "TSZoneData.h"
#include "TSZoneElement.h"

using namespace TSXEvents;

namespace {

// The zones the file holds now: what a start after a kill reads.
QList<QRectF> storedZones(const QString& bundle)
{
    QList<QRectF> rects;
    const TSXMLDocument document = TSXMLDocument::initWithContentsOfFile(bundle + QStringLiteral("/ZoneData.xml"));
    if (document.isNull())
        return rects;
    const auto data = TSZoneData::initWithTSXMLNode(document.rootElement());
    if (data)
        for (const auto& zone : data->zones())
            if (zone)
                rects << zone->bounds();
    return rects;
}

QString bundlePath()
{
    return TSPaths::expandTildeInPath(TSGeneralDataController::sharedController().generalSettings()->userDataPath());
}

// Settings ▸ Zones by clicks; the zone editor, or null.
TSCanvasViewController* openZones(SportViewController* screen)
{
    SportEditorViewController* editor = openSettingsRow(screen, QStringLiteral("Zones"));
    if (!editor)
        return nullptr;
    TSCanvasViewController* zones = editor->zoneEditorController();
    if (!zones || !TSTestSupport::waitUntil([&] { return zones->view()->isVisible(); }, 3000))
        return nullptr;
    // At 50 %: the whole output shows on the page.
    QComboBox* zoom = zones->zoomPopUpButton();
    zoom->setCurrentIndex(zoom->findData(50));
    emit zoom->activated(zoom->currentIndex());
    settle(100);
    return zones;
}

// A drag of the zone on the canvas by the mouse, by (dx, dy) output pixels.
bool drag(TSCanvasViewController* zones, const std::shared_ptr<TSZoneElement>& zone, QPointF by)
{
    TSCanvasView* canvas = zones->canvas();
    const double scale = zones->scrollView()->magnification();
    const QPoint from = canvas->mapToGlobal((zone->bounds().center() * scale).toPoint());
    const QPoint to = from + (by * scale).toPoint();
    auto move = [](QPoint p) {
        return xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    };
    if (!move(from) || !xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}))
        return false;
    for (int step = 1; step <= 8; ++step)
        if (!move(from + (to - from) * step / 8))
            return false;
    return xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

} // namespace

TEST(TSZoneEditorEndToEnd, AMovedZoneIsKeptWhenTheSportChangesOrTheProgramQuits)
{
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    TSDisplaySettingsController::sharedController().setOutputWidth(1920);
    TSDisplaySettingsController::sharedController().setOutputHeight(1080);
    ScriptedDialogs dialogs;
    auto delegate = std::make_unique<TSAppDelegate>(&dialogs);
    ASSERT_NO_FATAL_FAILURE(launchIntoBasketball(*delegate));
    delegate->window()->resize(1600, 1000);
    delegate->window()->move(0, 0);
    ASSERT_TRUE(activate(delegate->window(), delegate->window()->menuBar()));
    const QString bundle = bundlePath();

    // + adds a zone (written at once); a drag moves it 200 right, 100 down.
    TSCanvasViewController* zones = openZones(delegate->sportViewController());
    ASSERT_TRUE(zones);
    ASSERT_TRUE(click(zones->addButton()));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return TSZoneController::sharedController().zones().size() == 1; }, 3000));
    const auto zone = TSZoneController::sharedController().zones().first();
    const QRectF added = zone->bounds();
    ASSERT_EQ(storedZones(bundle), QList<QRectF>{added});
    ASSERT_TRUE(drag(zones, zone, QPointF(200, 100)));
    const QRectF moved = added.translated(200, 100);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return zone->bounds() == moved; }, 3000))
        << zone->bounds().x() << "," << zone->bounds().y();
    // A kill now: the next start reads the file as it is. It holds the move
    // as soon as the drag has ended, without leaving the editor.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return storedZones(bundle) == QList<QRectF>{moved}; }, 1000))
        << "the file holds the zone where it was dropped";
    // A second drag, then an arrow key: each in the file at once.
    ASSERT_TRUE(drag(zones, zone, QPointF(-100, 0)));
    const QRectF second = moved.translated(-100, 0);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return zone->bounds() == second; }, 3000));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return storedZones(bundle) == QList<QRectF>{second}; }, 1000));
    ASSERT_TRUE(key(QStringLiteral("shift+Down")));
    const QRectF keyed = second.translated(0, 50);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return zone->bounds() == keyed; }, 3000))
        << zone->bounds().x() << "," << zone->bounds().y();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return storedZones(bundle) == QList<QRectF>{keyed}; }, 1000));

    // File ▸ Choose Sport… with the editor open, then basketball again: the
    // zone is where it was left.
    QAction* choose = delegate->action(QStringLiteral("showSportsSelector"));
    ASSERT_TRUE(choose);
    choose->trigger();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate->sportSelectorWindow() && delegate->sportSelectorWindow()->isVisible(); }, 5000));
    EXPECT_EQ(storedZones(bundle), QList<QRectF>{keyed}) << "kept through the sport change";
    auto* basketball = delegate->sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
    ASSERT_TRUE(basketball);
    ASSERT_TRUE(click(basketball));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate->sportViewController() != nullptr; }, 5000));
    ASSERT_EQ(TSZoneController::sharedController().zones().size(), 1);
    EXPECT_EQ(TSZoneController::sharedController().zones().first()->bounds(), keyed) << "the sport opened with its zone";

    // Moved again, then the program quit with the editor open.
    ASSERT_TRUE(activate(delegate->window(), delegate->window()->menuBar()));
    zones = openZones(delegate->sportViewController());
    ASSERT_TRUE(zones);
    const auto again = TSZoneController::sharedController().zones().first();
    ASSERT_TRUE(drag(zones, again, QPointF(-300, -200)));
    const QRectF last = keyed.translated(-300, -200);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return again->bounds() == last; }, 3000));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return storedZones(bundle) == QList<QRectF>{last}; }, 1000));
    delegate->applicationWillTerminate();
    delegate.reset();
    EXPECT_EQ(storedZones(bundle), QList<QRectF>{last}) << "kept through quitting";

    // The next start reads it.
    delegate = std::make_unique<TSAppDelegate>(&dialogs);
    ASSERT_NO_FATAL_FAILURE(launchIntoBasketball(*delegate));
    ASSERT_EQ(TSZoneController::sharedController().zones().size(), 1);
    EXPECT_EQ(TSZoneController::sharedController().zones().first()->bounds(), last);
    delegate->applicationWillTerminate();
}
