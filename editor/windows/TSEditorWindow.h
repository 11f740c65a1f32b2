#pragma once

#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QWidget>

class TSEditorWindowDragView;

// The sheet the modules hang from the main window: borderless, shadowed and
// see-through around its content, with a resize corner at the bottom right.
// A drag there widens the sheet by 1.5 times the horizontal move (it stays
// centred on the window it hangs in) and lengthens it by the vertical move,
// its top edge fixed.
class TSEditorWindow : public QWidget {
    Q_OBJECT
public:
    // The style flags asked for are ignored: the sheet is always frameless.
    explicit TSEditorWindow(const QRect& contentRect, QWidget* parent = nullptr);
    ~TSEditorWindow() override;

    bool acceptsFirstMouse() const { return true; }
    bool canBecomeKeyWindow() const { return true; }
    // The 20 x 20 square at the bottom right, in the sheet's coordinates.
    QRect resizeRect() const;
    bool dragHit() const { return m_dragHit; }
    TSEditorWindowDragView* dragView() const { return m_dragView; }
    // The widget the sheet is centred on while resizing; the parent by default.
    void setCenteringWidget(QWidget* widget) { m_centeringWidget = widget; }

    // The resize loop as a state machine; positions are global.
    bool beginResize(const QPoint& local, const QPointF& globalPosition);
    void dragResize(const QPointF& globalPosition);
    void endResize();
    // The frame for a drag of (dx, dy) from the frame at the press (pure arithmetic).
    static QRect resizedFrame(const QRect& startFrame, double dx, double dy, const QSize& minimum,
                              const QSize& maximum, const QRect* centreOn);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointF m_initialLocation;
    bool m_dragHit = false;
    QRectF m_currentRect;
    QRect m_startFrame;
    TSEditorWindowDragView* m_dragView = nullptr;
    QPointer<QWidget> m_centeringWidget;
};

// The resize grip: three diagonal strokes in dark grey. Presses on it go to
// the sheet's resize corner.
class TSEditorWindowDragView : public QWidget {
    Q_OBJECT
public:
    explicit TSEditorWindowDragView(TSEditorWindow* window);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TSEditorWindow* m_window;
};
