#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QWidget>

#include <memory>

#include "DrawingItem.h"

// What a layout view draws.
class LayoutViewDataSource {
public:
    virtual ~LayoutViewDataSource() = default;
    // The size of every tile's image part; a tile is this plus the title strip.
    virtual QSizeF itemSize() const = 0;
    virtual qint64 numberOfItems() const = 0;
    // None for an index outside the list.
    virtual std::shared_ptr<DrawingItem> itemAtIndex(qint64 index) const = 0;
    virtual QList<std::shared_ptr<DrawingItem>> itemsAtIndexes(const QList<qint64>& indexes) const = 0;
};

// What a layout view reports and asks about its selection.
class LayoutViewDelegate {
public:
    virtual ~LayoutViewDelegate() = default;
    // The item shown as selected; any value outside the list for none.
    virtual qint64 selectedIndex() const = 0;
    // The user picked the tile at index.
    virtual void itemSelected(qint64 index) = 0;
    virtual QList<qint64> selectedIndexes() const = 0;
};

// A grid of equal tiles, each an image with a one-line title strip below it.
// As many columns as fit the width, spread evenly between the gutters; rows
// follow downwards. A pressed tile is darkened until the button goes up; the
// tile released on is picked (reported to the delegate), and the delegate's
// selected tile has a thick white frame.
class LayoutView : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 NotFound = -1;

    explicit LayoutView(QWidget* parent = nullptr);

    // Both are kept by their owner (the panel that is both).
    void setDataSource(LayoutViewDataSource* dataSource) { m_dataSource = dataSource; refresh(); }
    LayoutViewDataSource* dataSource() const { return m_dataSource; }
    void setDelegate(LayoutViewDelegate* delegate) { m_delegate = delegate; update(); }
    LayoutViewDelegate* delegate() const { return m_delegate; }

    double gutter() const { return m_gutter; }
    double labelHeight() const { return m_labelHeight; }
    QFont labelFont() const { return m_labelFont; }
    QColor labelColor() const { return m_labelColor; }

    // The tile's rectangle (made integral) for the current width; zero
    // without a data source or width. Works for any index, -1 included.
    QRectF frameForItem(qint64 index) const;
    QRectF frameForItem(qint64 index, double width) const;
    int numberOfColumns(double width) const;
    // The first tile under the point, or NotFound.
    qint64 indexAt(const QPointF& point) const;
    qint64 mousedownIndex() const { return m_mousedownIndex; }
    void setMousedownIndex(qint64 index);
    // The layout changed (items added or removed).
    void refresh();

    // Drags that start here move.
    static Qt::DropActions draggingSourceOperationMask() { return Qt::MoveAction; }

    // Zero without a data source; else the width and the height down to the
    // last tile plus one gutter.
    QSize intrinsicContentSize() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateTile(qint64 index, double grow);

    LayoutViewDataSource* m_dataSource = nullptr;
    LayoutViewDelegate* m_delegate = nullptr;
    qint64 m_mousedownIndex = NotFound;
    double m_gutter = 12;
    double m_labelHeight = 18;
    QFont m_labelFont;
    QColor m_labelColor = Qt::white;
};
