#pragma once

#include "TSSectionedSlideLayoutView.h"

// The grid of a document's slides: adds the build-step dots (or pill), the
// veil over disabled slides, the highlight colour behind a label, the
// thumbnails drawn by the layout renderer with the editor type's hints, and
// focus hand-over on mouse down.
class TSDocumentLayoutView : public TSSectionedSlideLayoutView {
    Q_OBJECT
public:
    explicit TSDocumentLayoutView(QWidget* parent = nullptr);

    TextAttributes multiClickAttrs;
    int displayType() const { return m_displayType; }
    void setDisplayType(int type) { m_displayType = type; }

    void drawItemInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path, bool highlight) override;
    void drawLabelInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path) override;
    bool canDrawRepresentingItem(const TSGridItem& item) const override;
    void _doCacheItem(const TSGridItem& item) override;
    void drawImageRepresentingItem(const TSGridItem& item, const QRectF& rect, TSGraphicsContext& context) override;
    // The hints of this view's thumbnails: 4 (checkerboard) for the mask
    // editor, else those of the base.
    qint64 documentThumbnailHints() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_displayType = -1;
};

// The module windows' grid: sized to fill the scroll area around it.
class TSModuleLayoutView : public TSDocumentLayoutView {
    Q_OBJECT
public:
    explicit TSModuleLayoutView(QWidget* parent = nullptr);
    // At least as tall as the enclosing scroll area.
    QSizeF estimatedSizeWithWidth(double width) const override;
    void resize() override;
    using QWidget::resize;
    QSize sizeHint() const override;
};
