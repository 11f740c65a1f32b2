#pragma once

#include <QSplitter>
#include <QSplitterHandle>

#include <functional>

// A split view whose delegate decides which panes collapse and where the
// dividers can be grabbed. The divider after a collapsed pane is hidden and
// cannot be dragged; the grab strip is the handle width, the drawn line one
// pixel in its middle.
class TSSplitView : public QSplitter {
    Q_OBJECT
public:
    explicit TSSplitView(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The delegate's answer for each pane; none: no pane collapses.
    void setCanCollapseSubview(std::function<bool(int index)> canCollapse);
    bool canCollapseSubview(int index) const;
    bool isSubviewCollapsed(int index) const;
    bool shouldHideDividerAtIndex(int index) const { return isSubviewCollapsed(index + 1); }

    // The divider positions the platform's split view offers.
    int minPossiblePositionOfDividerAtIndex(int index) const;
    int maxPossiblePositionOfDividerAtIndex(int index) const;
    void setPositionOfDividerAtIndex(int position, int index);
    // Where the divider is now (its handle's leading edge).
    int positionOfDividerAtIndex(int index) const;

    void updateDividers();

protected:
    QSplitterHandle* createHandle() override;

private:
    std::function<bool(int)> m_canCollapse;
};

class TSSplitViewHandle : public QSplitterHandle {
    Q_OBJECT
public:
    TSSplitViewHandle(Qt::Orientation orientation, TSSplitView* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};
