#pragma once

#include <QList>
#include <QSizeF>
#include <QWidget>

#include <memory>

#include "DrawingItem.h"

// What a layout view draws.
class LayoutViewDataSource {
public:
    virtual ~LayoutViewDataSource() = default;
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
    // The highlighted item; any value outside the list for none.
    virtual qint64 selectedIndex() const = 0;
    virtual void itemSelected(qint64 index) = 0;
    virtual QList<qint64> selectedIndexes() const = 0;
};

// A grid of picture buttons with captions, laid out left to right in rows
// that wrap at the view's width. A click on an item reports it to the
// delegate; the delegate's selected index is drawn highlighted.
class LayoutView : public QWidget {
    Q_OBJECT
public:
    explicit LayoutView(QWidget* parent = nullptr);

    void setDataSource(LayoutViewDataSource* dataSource) { m_dataSource = dataSource; }
    LayoutViewDataSource* dataSource() const { return m_dataSource; }
    void setDelegate(LayoutViewDelegate* delegate) { m_delegate = delegate; }
    LayoutViewDelegate* delegate() const { return m_delegate; }

    // The item's frame in the view, or an empty rectangle.
    QRectF frameForItem(qint64 index) const;
    // The item under the point, or -1.
    qint64 indexAt(const QPointF& point) const;
    // The layout changed (items added or removed).
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    static constexpr double gutter = 8;
    static constexpr double inset = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int columnsForWidth(double width) const;
    QSizeF itemSizeOrDefault() const;

    LayoutViewDataSource* m_dataSource = nullptr;
    LayoutViewDelegate* m_delegate = nullptr;
    qint64 m_pressedIndex = -1;
};
