#pragma once

#include "TSSectionedLayoutView.h"

// The cue palette's grid: 60 × 60 icon tiles in 6 columns under titled
// sections, each tile the cue's icon fitted above its name. Tiles have no
// frame, no cached thumbnail and no selection, trigger or pressed state.
class TSCueLayoutView : public TSSectionedLayoutView {
    Q_OBJECT
public:
    explicit TSCueLayoutView(QWidget* parent = nullptr);
    ~TSCueLayoutView() override;

    static constexpr double kTileSize = 60;
    static constexpr quint64 kColumns = 6;
    // The width at which the base grid lays out exactly 6 columns.
    static double paletteWidth();

    // The size the sections need at the superview's width.
    QSize intrinsicContentSize() const;
    QSize sizeHint() const override { return intrinsicContentSize(); }
    QSizeF estimatedSizeWithWidth(double width) const override;
    // Only while the view has a superview: takes the size the sections need.
    void resize() override;
    using TSSectionedLayoutView::resize;
    QSizeF itemSizeWithWidth(double width) const override;

    void _drawStateInPath(QPainter& painter, const QPainterPath& path, const TSIndexPath& indexPath) override;
    void drawItemContentsInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path) override;
    void drawImageRepresentingItem(const TSGridItem& item, const QRectF& rect, TSGraphicsContext& context) override;
    QPainterPath drawFrameForItemInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path,
                                        QColor* groupColor) override;
    void _doCacheItem(const TSGridItem& item) override;

protected:
    // Clears the palette's selection and redraws the dragged tile.
    void draggingEnded() override;
};
