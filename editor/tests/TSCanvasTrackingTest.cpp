// The arithmetic of the canvas drags: guideline triggers and snapping,
// document points, the drag threshold and the quick click.
#include <gtest/gtest.h>

#include "TSGuidelineSnapping.h"
#include "TSMoveTracker.h"

namespace {
const QSizeF hd(1920, 1080);
}

TEST(TSCanvasTracking, AMovedRectangleSnapsOnEachAxisToItsNearestGuideline)
{
    struct Row {
        const char* name;
        QList<double> xMarkers;
        QRectF proposed;
        QPointF correction;
        bool verticalCenter;
        QList<int> triggered;
    };
    const Row rows[] = {
        {"centre 963 snaps to 960", {}, QRectF(863, 200, 200, 100), QPointF(-3, 0), true, {}},
        {"centre 969 does not snap", {}, QRectF(869, 200, 200, 100), QPointF(0, 0), false, {}},
        {"exactly 8 away still snaps", {}, QRectF(868, 200, 200, 100), QPointF(-8, 0), true, {}},
        {"left edge 405 snaps to a marker at 400", {400}, QRectF(405, 200, 200, 100), QPointF(-5, 0), false, {0}},
        {"right edge 596 snaps to a marker at 600", {600}, QRectF(396, 200, 200, 100), QPointF(4, 0), false, {0}},
        // Left edge 5 from 400, right edge 7 from 612: only the nearer one
        // corrects, so the left edge lands on its guide.
        {"two edges: the nearer wins", {400, 612}, QRectF(405, 200, 200, 100), QPointF(-5, 0), false, {0, 1}},
        // Left edge 5 from 400, centre 3 from 960: the centre lands on 960.
        {"centre and edge: the nearer wins", {400}, QRectF(405, 200, 1116, 100), QPointF(-3, 0), true, {0}},
        {"the last triggered marker wins for one edge", {398, 402}, QRectF(405, 200, 200, 100), QPointF(-3, 0), false, {0, 1}},
    };
    for (const Row& row : rows) {
        const TSGuidelineSnapping snapping(hd, row.xMarkers, {});
        const auto snap = snapping.snapForProposedRect(row.proposed);
        EXPECT_EQ(snap.correction, row.correction) << row.name;
        EXPECT_EQ(snap.verticalCenter, row.verticalCenter) << row.name;
        EXPECT_FALSE(snap.horizontalCenter) << row.name;
        EXPECT_EQ(snap.horizontalRulerMarkers, row.triggered) << row.name;
        // The snapped rectangle has an edge or its centre on a guideline.
        const QRectF landed = row.proposed.translated(snap.correction);
        if (!snap.correction.isNull()) {
            bool onGuide = landed.center().x() == 960;
            for (double x : row.xMarkers)
                onGuide = onGuide || landed.left() == x || landed.right() == x;
            EXPECT_TRUE(onGuide) << row.name;
        }
    }
}

TEST(TSCanvasTracking, VerticalRulerMarkersAndTheMiddleSnapTheYAxis)
{
    const TSGuidelineSnapping snapping(hd, {}, {300});
    // Top edge at 296 comes to 300; a centre at 545 comes to 540.
    EXPECT_EQ(snapping.snapForProposedRect(QRectF(100, 296, 50, 50)).correction, QPointF(0, 4));
    const auto snap = snapping.snapForProposedRect(QRectF(100, 495, 50, 100));
    EXPECT_EQ(snap.correction, QPointF(0, -5));
    EXPECT_TRUE(snap.horizontalCenter);
    EXPECT_EQ(snapping.pointBySnappingPointToVerticalRulerGuidelines(QPointF(7, 306)), QPointF(7, 300));
    EXPECT_EQ(snapping.pointBySnappingPointToHorizontalRulerGuidelines(QPointF(7, 306)), QPointF(7, 306));
    EXPECT_EQ(snapping.pointBySnappingPointToCenterGuidelines(QPointF(955, 548)), QPointF(960, 540));
    EXPECT_TRUE(TSGuidelineSnapping::pointTriggersGuideline(QPointF(408, 0), QPointF(400, 0)));
    EXPECT_FALSE(TSGuidelineSnapping::pointTriggersGuideline(QPointF(408.5, 0), QPointF(400, 0)));
    EXPECT_TRUE(TSGuidelineSnapping::pointTriggersGuideline(QPointF(0, 292), QPointF(0, 300)));
}

TEST(TSCanvasTracking, AMoveWaitsForTwoPixelsThenFollowsThePointerFromTheMouseDown)
{
    TSMoveTracker mover;
    const TSGuidelineSnapping snapping(hd, {}, {});
    QRectF bounds(100, 100, 200, 100);
    mover.begin(QPointF(200, 150), bounds);
    EXPECT_FALSE(mover.step(QPointF(201, 151), bounds, snapping)) << "1 pixel diagonally is a click";
    EXPECT_FALSE(mover.stepTaken());
    const auto first = mover.step(QPointF(202, 150), bounds, snapping);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->translation, QPointF(2, 0)) << "the whole distance from the mouse-down";
    bounds.translate(first->translation);
    // Once moving, a step of one pixel moves too.
    const auto second = mover.step(QPointF(203, 150), bounds, snapping);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->translation, QPointF(1, 0));
    bounds.translate(second->translation);
    // To where the centre would be (963, 500): it lands at 960.
    const auto third = mover.step(QPointF(963, 500), bounds, snapping);
    ASSERT_TRUE(third);
    bounds.translate(third->translation);
    EXPECT_EQ(bounds.center(), QPointF(960, 500));
    EXPECT_TRUE(third->snap.verticalCenter);
    EXPECT_EQ(third->echoedRect, bounds);
    // Held on the guide: the snapped pointer equals the last one, nothing moves.
    const auto held = mover.step(QPointF(962, 500), bounds, snapping);
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->translation.isNull());
    EXPECT_TRUE(mover.moved());
}

TEST(TSCanvasTracking, DocumentPointsRoundUpAndQuickClicksAreUnderAnEighthOfASecond)
{
    EXPECT_EQ(TSMoveTracker::documentPoint(QPointF(100.2, 99.0)), QPointF(101, 99));
    EXPECT_EQ(TSMoveTracker::documentPoint(QPointF(-0.5, 0.0001)), QPointF(0, 1));
    EXPECT_EQ(TSMoveTracker::documentPoint(QPointF(10, 10), 2, 0.5), QPointF(20, 5));
    // Single precision: 100.000001 is 100 in a float.
    EXPECT_EQ(TSMoveTracker::documentPoint(QPointF(100.000001, 0)), QPointF(100, 0));
    EXPECT_TRUE(TSMoveTracker::isQuickClick(1000, 1100));
    EXPECT_TRUE(TSMoveTracker::isQuickClick(1000, 1124));
    EXPECT_FALSE(TSMoveTracker::isQuickClick(1000, 1125));
    EXPECT_FALSE(TSMoveTracker::isQuickClick(1000, 1200));
    EXPECT_FALSE(TSMoveTracker::isQuickClick(1000, 900));
}
