/*
 * Lays out and paints the cue palette's tiles on top of the sectioned base grid. The constructor
 * sets the metrics, and the fixed tile size goes with the base's size estimate, from which the
 * view takes its minimum height once it has a parent. Painting asks the data source for the item
 * at a path and draws the cue's icon directly, with no thumbnail in between. When a drag ends, the
 * palette's selection is dropped.
 */
#include "TSCueLayoutView.h"

#include "TSCue.h"
#include "TSGeometryFunctions.h"
#include "TSGraphicsContext.h"
#include "TSUIColor.h"

#include <QPainter>

#include <cmath>

using namespace TSUIColor;

TSCueLayoutView::TSCueLayoutView(QWidget* parent) : TSSectionedLayoutView(parent)
{
    // Set before the label font, whose pixel size is read from it below.
    FONTSIZE = 9;
    SLIDE_CONTENTS_INSET_H = 2;
    SLIDE_CONTENTS_INSET_V = 2;
    SLIDE_LABEL_HEIGHT = 12;
    GUTTER = 8;
    SECTION_SPACING = 8;
    labelAttrs.font.setPixelSize(int(FONTSIZE));
    labelAttrs.font.setBold(true);
    labelAttrs.alignment = Qt::AlignHCenter | Qt::AlignTop;
    labelTableAttrs.font = labelAttrs.font;
    labelTableAttrs.alignment = labelAttrs.alignment;
    sectionHeaderAttrs.color = tsMediumLightGrayColor();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setColumns(kColumns);
}

TSCueLayoutView::~TSCueLayoutView() = default;

QSizeF TSCueLayoutView::itemSizeWithWidth(double) const { return QSizeF(kTileSize, kTileSize); }

QSizeF TSCueLayoutView::estimatedSizeWithWidth(double width) const
{
    return TSSectionedLayoutView::estimatedSizeWithWidth(width);
}

// Gives 40 + 6 × 68 = 448. The 8 repeats the GUTTER set in the constructor, so the two must change
// together.
double TSCueLayoutView::paletteWidth()
{
    // 6 tiles with their gutters between the two insets.
    return 2 * 20 + double(kColumns) * (kTileSize + 8);
}

QSize TSCueLayoutView::intrinsicContentSize() const
{
    const double width = parentWidget() ? parentWidget()->width() : QWidget::width();
    const QSizeF size = estimatedSizeWithWidth(width);
    // Rounded up, so that a fractional height never cuts the last row.
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void TSCueLayoutView::resize()
{
    if (!parentWidget())
        return;
    const QSize size = intrinsicContentSize();
    setMinimumHeight(size.height());
    updateGeometry();
    update();
}

void TSCueLayoutView::_drawStateInPath(QPainter&, const QPainterPath&, const TSIndexPath&) {}

QPainterPath TSCueLayoutView::drawFrameForItemInRect(QPainter&, const QRectF&, const TSIndexPath&, QColor* groupColor)
{
    // The caller may pass no groupColor; an invalid colour with an empty path means no frame.
    if (groupColor)
        *groupColor = QColor();
    return QPainterPath();
}

void TSCueLayoutView::drawItemContentsInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path)
{
    if (!dataSource())
        return;
    const TSGridItem item = dataSource()->itemAtIndexPath(path);
    if (!item)
        return;
    TSGraphicsContext context(&painter);
    drawImageRepresentingItem(item, rect, context);
}

void TSCueLayoutView::drawImageRepresentingItem(const TSGridItem& item, const QRectF& rect, TSGraphicsContext& context)
{
    const auto cue = std::dynamic_pointer_cast<TSCue>(item);
    QPainter* painter = context.painter();
    if (!cue || !painter)
        return;
    const QImage icon = cue->iconImage();
    if (icon.isNull())
        return;
    // A 120 × 120 icon with a device pixel ratio of 2 counts as 60 × 60 here.
    const QSizeF size = icon.deviceIndependentSize();
    const QRectF target = AspectFitRect(size, rect);
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setOpacity(1);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(target, icon);
    painter->restore();
}

void TSCueLayoutView::_doCacheItem(const TSGridItem&) {}

void TSCueLayoutView::draggingEnded()
{
    // Taken before the base call and the clearing below, since the tile to repaint is found from
    // it.
    const QList<TSIndexPath> selected = dataSource() ? dataSource()->selectedIndexPaths() : QList<TSIndexPath>();
    TSSectionedLayoutView::draggingEnded();
    if (!dataSource())
        return;
    dataSource()->removeAllSelectedIndexPaths();
    if (selected.isEmpty())
        return;
    // Only the last selected tile is repainted, with a gutter around it, and only when it meets
    // the visible part.
    const QRectF tile = rectForItemAtIndexPath(selected.last());
    if (tile.intersects(visibleRegion().boundingRect()))
        update(tile.adjusted(-GUTTER, -GUTTER, GUTTER, GUTTER).toAlignedRect());
}

#include "moc_TSCueLayoutView.cpp"
