#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>

#include "TSDarkControls.h"
#include "TSUIColor.h"

namespace {

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

int pathCorners(const QPainterPath& path)
{
    int corners = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        corners += path.elementAt(i).type == QPainterPath::LineToElement || path.elementAt(i).type == QPainterPath::MoveToElement;
    return corners;
}

} // namespace

TEST(TSDarkControls, KnobsSegmentsAndScrollers)
{
    // With tick marks a five-cornered pointer, without an oval.
    const QPainterPath pointer = TSSliderCell::knobPath(QRectF(0, 0, 20, 20), true, false);
    EXPECT_EQ(pathCorners(pointer), 6); // five corners and the closing line
    EXPECT_EQ(pointer.boundingRect(), QRectF(1, 1, 18, 18));
    const QPainterPath oval = TSSliderCell::knobPath(QRectF(0, 0, 20, 20), false, false);
    EXPECT_TRUE(oval.contains(QPointF(10, 10)));
    EXPECT_FALSE(oval.contains(QPointF(2, 2)));
    TSLightSliderCell light;
    EXPECT_EQ(light.knobTop, QColor(Qt::white));

    EXPECT_EQ(TSSegmentedCell::pathForRect(QRectF(10, 0, 50, 20), 1, 3).boundingRect(), QRectF(9, 1, 50, 19));
    const QPainterPath first = TSSegmentedCell::pathForRect(QRectF(10, 0, 50, 20), 0, 1);
    EXPECT_EQ(first.elementAt(0).x, 11);
    const QPainterPath last = TSSegmentedCell::pathForRect(QRectF(10, 0, 50, 20), 2, 3);
    EXPECT_EQ(last.elementAt(2).x, 61);
    EXPECT_EQ(last.elementAt(2).y, 3);

    TSScroller square(Qt::Vertical);
    square.resize(15, 15);
    square.awakeFromNib();
    EXPECT_FALSE(square.isVertical());
    TSScroller tall(Qt::Vertical);
    tall.resize(15, 200);
    tall.setRange(0, 100);
    tall.awakeFromNib();
    EXPECT_TRUE(tall.isVertical());
    EXPECT_FALSE(tall.knobPath().isEmpty());

    EXPECT_EQ(TSDarkBezelPath(QRectF(0, 0, 80, 25)).boundingRect(), QRectF(1, 2, 78, 20));
}

TEST(TSDarkControls, FieldsPaintTheirDarkGround)
{
    TSDarkTextField field;
    field.resize(100, 22);
    QImage image = canvas(100, 22);
    field.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixel(50, 11), QColor::fromRgbF(0.35f, 0.35f, 0.35f).rgb());
    EXPECT_EQ(image.pixel(0, 11), QColor::fromRgbF(0.2f, 0.2f, 0.2f).rgb());
    TSDarkSearchField search;
    search.resize(100, 21);
    QImage searchImage = canvas(100, 21);
    search.render(&searchImage, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(searchImage.pixel(50, 10), QColor::fromRgbF(0.25f, 0.25f, 0.25f).rgb());
    // The rounded corner leaves the very corner clear.
    EXPECT_EQ(qAlpha(searchImage.pixel(0, 0)), 0);
    TSHUDCheckbox box(QStringLiteral("Show"));
    EXPECT_EQ(box.palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST(TSDarkControls, MediaBinPopUpIsDimUntilThePointerComesBack)
{
    TSMediaBinPopupButton button;
    button.addItem(QStringLiteral("Playlist"));
    EXPECT_FALSE(button.mouseInside());
    const QColor dim = button.titleColor();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.mouseInside());
    EXPECT_NE(button.titleColor(), dim);
    button.hidePopup();
    EXPECT_FALSE(button.mouseInside());
    EXPECT_EQ(button.titleColor(), dim);
}

TEST(TSTransitionButtonCell, DrawsPictureStripAndFrameByState)
{
    TSTransitionButtonCell cell;
    QImage green(32, 32, QImage::Format_ARGB32);
    green.fill(Qt::green);
    cell.setImage(green);
    const QRectF frame(0, 0, 80, 76);
    {
        cell.setEnabled(false);
        QImage image = canvas(80, 76);
        QPainter painter(&image);
        cell.drawWithFrame(painter, frame);
        painter.end();
        for (int y = 0; y < 76; y += 5)
            for (int x = 0; x < 80; x += 5)
                ASSERT_EQ(qAlpha(image.pixel(x, y)), 0);
        cell.setEnabled(true);
    }
    {
        // No title: picture and frame, no strip, a zero title rectangle.
        QImage image = canvas(80, 76);
        QPainter painter(&image);
        cell.drawWithFrame(painter, frame);
        EXPECT_EQ(cell.drawTitle(painter, frame), QRectF());
        painter.end();
        EXPECT_EQ(image.pixelColor(40, 30), QColor(Qt::green));
        EXPECT_EQ(image.pixel(0, 30), TSUIColor::tsLightGrayColor().rgb());
        EXPECT_EQ(qAlpha(image.pixel(40, 70)), 0);
    }
    cell.setTitle(QStringLiteral("Cube"));
    cell.setState(1);
    {
        QImage image = canvas(80, 76);
        QPainter painter(&image);
        cell.drawWithFrame(painter, frame);
        painter.end();
        EXPECT_EQ(image.pixelColor(2, 70), QColor(255, 128, 0));
        EXPECT_EQ(image.pixel(0, 30), TSUIColor::tsHighlightColor().rgb());
    }
    cell.setHighlighted(true);
    {
        QImage image = canvas(80, 76);
        QPainter painter(&image);
        cell.drawWithFrame(painter, frame);
        painter.end();
        EXPECT_EQ(image.pixelColor(0, 30), QColor(0, 0, 255));
    }
}

TEST(TSRoundImageView, CutsTheImageToTheEllipse)
{
    TSRoundImageView view;
    view.resize(60, 40);
    QImage none = canvas(60, 40);
    view.render(&none, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(qAlpha(none.pixel(30, 20)), 0);
    QImage wide(300, 50, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    view.setImage(wide);
    QImage drawn = canvas(60, 40);
    view.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(drawn.pixelColor(30, 20), QColor(Qt::red));
    EXPECT_EQ(drawn.pixelColor(30, 1).red(), 255);
    EXPECT_EQ(qAlpha(drawn.pixel(1, 1)), 0);
}

TEST(TSTabCell, SelectedInactiveTabHasTheBlendedFillAndNoBaseLine)
{
    TSTabCell tab(QStringLiteral("Clocks"));
    tab.setTag(4);
    EXPECT_EQ(tab.cellSize().width(), 100);
    TSTabCell copy = tab.copy();
    EXPECT_EQ(copy.stringValue(), QStringLiteral("Clocks"));
    EXPECT_EQ(copy.tag(), 0);
    EXPECT_FALSE(TSTabCell::isEditable());
    EXPECT_EQ(TSTabCell::drawingRectForBounds(QRectF(0, 0, 100, 30)), QRectF(12, 6, 76, 20));
    const QRectF frame(0, 0, 100, 30);
    auto drawnAt = [&](bool selected, bool key, int x, int y) {
        TSTabCell cell;
        cell.setState(selected ? 1 : 0);
        QImage image = canvas(100, 31);
        QPainter painter(&image);
        cell.drawWithFrame(painter, frame, key);
        painter.end();
        return image.pixelColor(x, y);
    };
    EXPECT_EQ(drawnAt(true, false, 50, 15).rgb(), TSUIColor::nonKeyColor(TSTabCell::selectedFill()).rgb());
    EXPECT_EQ(drawnAt(true, true, 50, 15).rgb(), TSTabCell::selectedFill().rgb());
    EXPECT_EQ(drawnAt(false, true, 50, 15).rgb(), TSTabCell::unselectedFill().rgb());
    // The base line under an unselected tab only.
    EXPECT_NE(drawnAt(false, true, 50, 29).rgb(), TSTabCell::unselectedFill().rgb());
    EXPECT_EQ(drawnAt(true, false, 50, 29).rgb(), TSUIColor::nonKeyColor(TSTabCell::selectedFill()).rgb());
}
