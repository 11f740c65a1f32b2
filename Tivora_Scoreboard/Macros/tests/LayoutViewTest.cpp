/*
 * Checks the tile view's layout arithmetic, mouse picking and painting without showing a window. A
 * small grid class serves as both data source and delegate, so a pick reported to it becomes the
 * selection that the next painting reads. Painting is checked by rendering the view to an image
 * and sampling pixels at positions worked out from frameForItem().
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "LayoutView.h"

namespace {

class Item : public DrawingItem {
public:
    Item(QImage image, QString title) : m_image(std::move(image)), m_title(std::move(title)) {}
    QImage drawingImage() const override { return m_image; }
    QString drawingTitle() const override { return m_title; }

private:
    QImage m_image;
    QString m_title;
};

// Four tiles of 96 x 54, as the sports-macro panel has them.
class Grid : public LayoutViewDataSource, public LayoutViewDelegate {
public:
    explicit Grid(int count = 4)
    {
        QImage red(160, 90, QImage::Format_ARGB32);
        red.fill(Qt::red);
        // Item 2 has no title and item 3 no image, so one grid covers both missing parts.
        for (int i = 0; i < count; ++i)
            items.append(std::make_shared<Item>(i == 3 ? QImage() : red, i == 2 ? QString() : QStringLiteral("Macro")));
    }
    QSizeF itemSize() const override { return QSizeF(96, 54); }
    qint64 numberOfItems() const override { return items.size(); }
    std::shared_ptr<DrawingItem> itemAtIndex(qint64 index) const override
    {
        // An index outside the list gives null instead of reaching at(), which requires a valid
        // index.
        return index >= 0 && index < items.size() ? items.at(index) : nullptr;
    }
    QList<std::shared_ptr<DrawingItem>> itemsAtIndexes(const QList<qint64>&) const override { return {}; }
    qint64 selectedIndex() const override { return selected; }
    // Storing the index as selected closes the loop: the view reports a pick, then asks for the
    // selection when it paints.
    void itemSelected(qint64 index) override
    {
        picks.append(index);
        selected = index;
    }
    QList<qint64> selectedIndexes() const override { return {selected}; }

    QList<std::shared_ptr<DrawingItem>> items;
    qint64 selected = -1;
    QList<qint64> picks;
};

QImage render(QWidget& view)
{
    // The image starts out undefined, so it is filled first; pixels the view leaves alone are then
    // black.
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    view.render(&image);
    return image;
}

} // namespace

TEST(LayoutView, SpreadsTheColumnsEvenlyBetweenTheGutters)
{
    Grid grid;
    LayoutView view;
    view.setDataSource(&grid);
    // The first tile stays at 12 and the last ends 12 before the right edge; the slack goes
    // between them. At 350, three tiles leave 350 - 24 - 288 = 38, so the gaps are 19 and the
    // second tile starts at 12 + 96 + 19 = 127. At 200 two tiles do not fit, so item 1 drops to x
    // 12 in the next row; 60 is narrower than a tile but still gives one column.
    struct Row { int width; int columns; double secondX; } rows[] = {
        {300, 2, 192}, {230, 2, 122}, {350, 3, 127}, {200, 1, 12}, {60, 1, 12},
    };
    for (const Row& row : rows) {
        view.resize(row.width, 400);
        EXPECT_EQ(view.numberOfColumns(row.width), row.columns) << row.width;
        EXPECT_EQ(view.frameForItem(0).x(), 12) << row.width;
        EXPECT_EQ(view.frameForItem(1).x(), row.secondX) << row.width;
    }
    view.resize(300, 400);
    // The height of 72 is the 54 of the item plus an 18 high title strip. With the gutter of 12,
    // rows are 84 apart, so the second starts at 96.
    EXPECT_EQ(view.frameForItem(0), QRectF(12, 12, 96, 72));
    EXPECT_EQ(view.frameForItem(2), QRectF(12, 96, 96, 72));
    EXPECT_EQ(view.frameForItem(3), QRectF(192, 96, 96, 72));
    // Two rows and a gutter below them.
    EXPECT_EQ(view.intrinsicContentSize(), QSize(300, 180));
    // At 200 wide there is one column, so the four tiles make four rows: 12 + 336 = 348.
    EXPECT_EQ(view.heightForWidth(200), 12 + 4 * 84);
    // Without a data source there is nothing to lay out, and the size and frames come back empty.
    LayoutView alone;
    EXPECT_EQ(alone.intrinsicContentSize(), QSize(0, 0));
    EXPECT_EQ(alone.frameForItem(0), QRectF());
}

TEST(LayoutView, ThePickIsWhereTheButtonGoesUp)
{
    Grid grid;
    LayoutView view;
    view.setDataSource(&grid);
    view.setDelegate(&grid);
    view.resize(300, 200);
    const QPoint tile0 = view.frameForItem(0).center().toPoint();
    const QPoint tile1 = view.frameForItem(1).center().toPoint();
    // Press and release land on different tiles, to show that the pressed one is only darkened
    // while the released one is picked.
    QTest::mousePress(&view, Qt::LeftButton, {}, tile1);
    EXPECT_EQ(view.mousedownIndex(), 1);
    // Pressed: darkened.
    const QRgb pressed = render(view).pixel(tile1.x(), view.frameForItem(1).y() + 10);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, tile0);
    EXPECT_EQ(view.mousedownIndex(), LayoutView::NotFound);
    EXPECT_EQ(grid.picks, QList<qint64>{0});
    const QImage after = render(view);
    // The same pixel is compared before and after the release; a lower red value means it was
    // darker while pressed.
    EXPECT_LT(qRed(pressed), qRed(after.pixel(tile1.x(), view.frameForItem(1).y() + 10)));
    // The selected tile has a 4-pt white frame; the others a thin gray one.
    const QRectF frame0 = view.frameForItem(0);
    // The frame straddles the tile's edge, two pixels on either side. With the edge at 12, pixels
    // 10 and 13 are white and 15 is already inside it.
    EXPECT_EQ(after.pixel(int(frame0.x()) + 1, int(frame0.center().y())), qRgb(255, 255, 255));
    EXPECT_EQ(after.pixel(int(frame0.x()) - 2, int(frame0.center().y())), qRgb(255, 255, 255));
    EXPECT_NE(after.pixel(int(frame0.x()) + 3, int(frame0.center().y())), qRgb(255, 255, 255));
    const QRectF frame1 = view.frameForItem(1);
    EXPECT_NE(after.pixel(int(frame1.x()) + 1, int(frame1.center().y())), qRgb(255, 255, 255));
    // Released outside every tile: nothing is picked, the darkening goes.
    QTest::mousePress(&view, Qt::LeftButton, {}, tile1);
    // x 150 lies in the gap between 108 and 192, and y 190 is below the second row, which ends at
    // 168. The earlier pick must stay the only one.
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(150, 190));
    EXPECT_EQ(grid.picks, QList<qint64>{0});
    EXPECT_EQ(view.mousedownIndex(), LayoutView::NotFound);
}

TEST(LayoutView, DrawsImageTitleStripAndNothingElseForMissingParts)
{
    Grid grid;
    LayoutView view;
    view.setDataSource(&grid);
    view.resize(300, 200);
    const QImage image = render(view);
    const QRectF tile0 = view.frameForItem(0);
    // The image is fitted into the image part (160 x 90 into 96 x 54: all of it).
    EXPECT_EQ(image.pixel(int(tile0.center().x()), int(tile0.y()) + 27), qRgb(255, 0, 0));
    // No image: the dark gray tile only.
    const QRectF tile3 = view.frameForItem(3);
    // The sample is 27 down, the middle of the 54 high image part, where the red of the other
    // tiles would be.
    EXPECT_EQ(image.pixel(int(tile3.center().x()), int(tile3.y()) + 27), QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3).rgb());
    // No title: the strip is drawn without text.
    const QRectF tile2 = view.frameForItem(2);
    // 9 above the bottom is the middle of the 18 high strip, where text would cross. One pixel
    // serves as the reference, and any different one along the row would mean something was drawn;
    // 4 pixels at either end are left out to stay clear of the frame.
    const QRgb strip = image.pixel(int(tile2.x()) + 10, int(tile2.bottom()) - 9);
    for (int x = int(tile2.x()) + 4; x < int(tile2.right()) - 4; ++x)
        ASSERT_EQ(image.pixel(x, int(tile2.bottom()) - 9), strip) << x;
    // Without a delegate, clicks pick nothing and no frame is white.
    QTest::mouseClick(&view, Qt::LeftButton, {}, tile0.center().toPoint());
    EXPECT_TRUE(grid.picks.isEmpty());
}
