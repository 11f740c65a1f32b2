#pragma once

#include <QLabel>
#include <QPoint>
#include <QScrollArea>
#include <QSize>
#include <QWidget>

class TSRulerView;

// The editor canvas's scroll view: magnification between 0.25 and 2.0, zoom
// to fit, and a horizontal and a vertical ruler shown or hidden together.
class TSMagnifyingScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit TSMagnifyingScrollView(QWidget* parent = nullptr);
    double magnification() const { return m_magnification; }
    void setMagnification(double magnification);
    double minMagnification() const { return m_min; }
    double maxMagnification() const { return m_max; }
    // The document view at magnification 1.
    void setDocumentView(QWidget* view);
    // The document view's size at magnification 1 changes; the current
    // magnification is applied to it.
    void setDocumentSize(const QSize& size);
    QSize documentSize() const { return m_baseSize; }
    void zoomToFit();

    TSRulerView* horizontalRulerView() const { return m_hRuler; }
    TSRulerView* verticalRulerView() const { return m_vRuler; }
    bool rulersVisible() const { return m_rulersVisible; }
    void setRulersVisible(bool visible);

signals:
    void frameChanged();
    void magnificationChanged(double magnification);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void layoutRulers();

    double m_magnification = 1.0;
    double m_min = 0.25;
    double m_max = 2.0;
    QSize m_baseSize;
    TSRulerView* m_hRuler = nullptr;
    TSRulerView* m_vRuler = nullptr;
    bool m_rulersVisible = false;
};

// A sideways strip inside a vertically scrolling list: sideways gestures
// scroll it, vertical ones go on to the view that contains it. The direction
// is decided at the start of each gesture (and for every classic wheel step).
class TSNonVerticalScrollView : public QScrollArea {
    Q_OBJECT
public:
    using QScrollArea::QScrollArea;
    bool currentScrollIsHorizontal() const { return m_horizontal; }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_horizontal = false;
};

// A document view that passes focus to its last subview on a click.
class TSDocumentView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// An image by which its window can be dragged.
class DraggableImageView : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint m_grab;
};

// A clip view whose content keeps its top edge at the top: a content view
// shorter than the clip view stays at the top instead of sinking to the
// bottom, and a taller one scrolls from its top. The content fills the width.
class FlippedClipView : public QScrollArea {
    Q_OBJECT
public:
    explicit FlippedClipView(QWidget* parent = nullptr);
    static bool isFlipped() { return true; }
};
