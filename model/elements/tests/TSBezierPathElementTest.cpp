/*
 * Exercises a path element from its anchor list to pixels and XML. A shared three-anchor triangle
 * feeds the cases; constructFromPoints turns the anchors into a QPainterPath, which the tests then
 * query for its elements and bounds. Editing is checked as hit test followed by move, since
 * pointNearLocation leaves selection flags on the point that movePointAtIndex goes by. Undo needs
 * the path on a slide of a test document, so that case adds it there first.
 */
#include <gtest/gtest.h>

#include "TSBezierPathElement.h"
#include "TSGraphicsContext.h"
#include "TSModelTestSupport.h"
#include "TSXMLClassRegistry.h"

#include <QPainter>

namespace {

std::shared_ptr<TSBezierPathElement> triangle()
{
    auto path = TSBezierPathElement::path();
    path->setPoints({std::make_shared<TSPoint>(QPointF(10, 90)), std::make_shared<TSPoint>(QPointF(50, 10)),
                     std::make_shared<TSPoint>(QPointF(90, 90))});
    path->setShouldClose(true);
    // The build comes last because it works from the points and the close flag as they stand at
    // that moment.
    path->constructFromPoints();
    return path;
}

} // namespace

TEST(TSBezierPathElement, BuildsSegmentsFromAnchors)
{
    auto path = triangle();
    QPainterPath built = path->bezierPath();
    ASSERT_GE(built.elementCount(), 3);
    EXPECT_EQ(QPointF(built.elementAt(0)), QPointF(10, 90)) << "a straight triangle starts at the first anchor";
    EXPECT_EQ(path->bounds(), QRectF(10, 10, 80, 80));

    // A behind control point on the first anchor curves the closing segment,
    // which then starts at the last anchor.
    path->points().first()->setBehindControlPoint(QPointF(20, 120));
    // The control point was set on the point itself, so the path is built again before it is read.
    path->constructFromPoints();
    built = path->bezierPath();
    EXPECT_EQ(QPointF(built.elementAt(0)), QPointF(90, 90));
    EXPECT_EQ(built.elementAt(1).type, QPainterPath::CurveToElement);
    // (0, 0) means none: the segment is straight again.
    path->points().first()->setBehindControlPoint(QPointF(0, 0));
    path->constructFromPoints();
    EXPECT_EQ(QPointF(path->bezierPath().elementAt(0)), QPointF(10, 90));
    EXPECT_TRUE(path->points().first()->tsXMLElement().attributeForName(QStringLiteral("behindControlPoint")).isNull());

    // Circles: two equal anchors give radius 1; a wrong count builds nothing.
    auto circle = TSBezierPathElement::path();
    circle->setIsCircle(true);
    circle->setPoints({std::make_shared<TSPoint>(QPointF(50, 50)), std::make_shared<TSPoint>(QPointF(50, 50))});
    circle->constructFromPoints();
    EXPECT_EQ(circle->radius(), 0.0);
    // The stored radius stays 0 while the drawn circle gets radius 1, hence a width of 2 * 1 = 2.
    // The tolerance allows for the curves that approximate a circle.
    EXPECT_NEAR(circle->bounds().width(), 2.0, 0.01);
    circle->setPoints({std::make_shared<TSPoint>(QPointF(50, 50))});
    circle->constructFromPoints();
    EXPECT_TRUE(circle->bezierPath().isEmpty());
}

TEST(TSBezierPathElement, EditingResizingAndUndo)
{
    TSModelTestDocument doc;
    auto path = triangle();
    doc.slide->addElement(path);

    // Anchors win over control points; a control point hit selects itself.
    path->points()[1]->setFrontControlPoint(QPointF(60, 12));
    qsizetype index = -1;
    // The location is 5 units from the control point at (60, 12) and about 5.4 from the anchor at
    // (50, 10). The anchor is returned although it is farther away, so distance alone does not
    // decide.
    EXPECT_EQ(path->pointNearLocation(QPointF(55, 12), &index), path->points()[1]);
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(path->points()[1]->frontControlPointSelected());
    path->points()[1]->setFrontControlPoint(QPointF(80, 40));
    EXPECT_EQ(path->pointNearLocation(QPointF(81, 41), &index), path->points()[1]);
    EXPECT_TRUE(path->points()[1]->frontControlPointSelected());
    // An anchor hit after a control-point hit selects the anchor: the move
    // that follows takes the anchor, not the control point hit before.
    for (bool front : {true, false}) {
        // Both control points are now set, front at (80, 40) and behind at (30, 40), so the two
        // rounds start with a different flag raised. Moving the anchor back at the end of a round
        // restores the geometry for the next one.
        const auto point = path->points()[1];
        point->setBehindControlPoint(QPointF(30, 40));
        if (front)
            ASSERT_EQ(path->pointNearLocation(QPointF(81, 41), &index), point);
        else
            ASSERT_EQ(path->pointNearLocation(QPointF(31, 41), &index), point);
        ASSERT_TRUE(point->frontControlPointSelected() || point->behindControlPointSelected());
        const QPointF anchor = point->point();
        ASSERT_EQ(path->pointNearLocation(anchor + QPointF(2, 2), &index), point);
        EXPECT_FALSE(point->frontControlPointSelected()) << front;
        EXPECT_FALSE(point->behindControlPointSelected()) << front;
        const QPointF frontBefore = point->frontControlPoint();
        path->movePointAtIndex(index, anchor + QPointF(10, 0));
        EXPECT_EQ(point->point(), anchor + QPointF(10, 0)) << front;
        // Moving an anchor carries its control point along by the same offset, which keeps the
        // shape of the curve around it.
        EXPECT_EQ(point->frontControlPoint(), frontBefore + QPointF(10, 0)) << front;
        path->movePointAtIndex(index, anchor);
    }
    // Clears the handles so that the steps below deal with bare anchors.
    path->points()[1]->setFrontControlPointSelected(false);
    path->points()[1]->setFrontControlPoint(QPointF(0, 0));
    path->points()[1]->setBehindControlPoint(QPointF(0, 0));

    // 1920 x 1080 to 1280 x 720 scales by 2/3; undo restores.
    doc.step([&] { path->resizeToSize(QSizeF(1280, 720), QSizeF(1920, 1080), false); });
    EXPECT_NEAR(path->points()[2]->point().x(), 60, 1e-9);
    EXPECT_NEAR(path->points()[2]->point().y(), 60, 1e-9);
    doc.undo()->undo();
    EXPECT_NEAR(path->points()[2]->point().x(), 90, 1e-9);

    // A zero translation registers nothing.
    doc.undo()->removeAllActions();
    path->translatePointsByTranslationVector(QPointF(0, 0));
    EXPECT_FALSE(doc.undo()->canUndo());
    path->translatePointsByTranslationVector(QPointF(5, 0));
    EXPECT_EQ(path->points()[0]->point(), QPointF(15, 90));

    // Moving an anchor of an unrotated path leaves the others.
    path->movePointAtIndex(0, QPointF(0, 90));
    // The 55 is the original 50 plus the translation by 5 above.
    EXPECT_EQ(path->points()[1]->point(), QPointF(55, 10));
}

TEST(TSBezierPathElement, RendersFilledAndRoundTrips)
{
    TSRegisterModelXMLClasses();
    auto path = triangle();
    path->setDrawingFill(true);
    path->setFillColor(Qt::green);
    path->setDrawingStroke(false);
    QImage texture(100, 100, QImage::Format_ARGB32_Premultiplied);
    texture.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&texture);
        TSGraphicsContext context(&painter);
        path->renderContentsForSlideSize(context, QSizeF(1920, 1080), TSDrawingHintRenderPass0);
    }
    // The texture starts at the path's bounds less the stroke margin (1).
    EXPECT_EQ(texture.pixelColor(41, 60), QColor(Qt::green));
    EXPECT_EQ(texture.pixelColor(5, 5).alpha(), 0);

    auto back = TSBezierPathElement::initWithTSXMLNode(TSParseElement(path->tsXMLElement().xmlString()));
    ASSERT_EQ(back->points().size(), 3);
    EXPECT_TRUE(back->isClosed());
    EXPECT_EQ(back->bounds(), QRectF(10, 10, 80, 80));
    // Points read from XML must name the new path as parent, as must those of a copy below.
    EXPECT_EQ(back->points()[0]->parentPath(), back.get());
    auto empty = TSBezierPathElement::initWithTSXMLNode(TSParseElement(QStringLiteral("<TSBezierPathElement/>")));
    EXPECT_TRUE(empty->points().isEmpty());
    EXPECT_TRUE(empty->bezierPath().isEmpty());
    auto copy = std::dynamic_pointer_cast<TSBezierPathElement>(path->copy());
    ASSERT_EQ(copy->points().size(), 3);
    // The copy has point objects of its own, so editing it does not move the original's anchors.
    EXPECT_NE(copy->points()[0], path->points()[0]);
    EXPECT_EQ(copy->points()[0]->parentPath(), copy.get());
}
