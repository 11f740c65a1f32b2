#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QWidget>

// The screen arrangement diagram of the display pane: the attached screens
// as the window system arranges them, the output drawn on its screen at its
// size, placement and colour. Dragging the output onto another screen moves
// it there. Every attached screen has a tile and can be hit.
class TSDisplaySettingView : public QWidget {
    Q_OBJECT
public:
    static inline const QString dragType = QStringLiteral("com.tessmoor.pasteboardtype.moveScreenIndex");

    explicit TSDisplaySettingView(QWidget* parent = nullptr);
    ~TSDisplaySettingView() override;

    void updateDisplay() { update(); }
    // The tiles and the output marker of the last drawing.
    QList<QRectF> rects() const { return m_rects; }
    QRectF selectedRect() const { return m_selectedRect; }
    int highlight() const { return m_highlight; }
    int currentMouseDownScreen() const { return m_currentMouseDownScreen; }

    // The marker of a w x h output in tile r at a screen position.
    static QRectF markerRect(const QRectF& r, const QSizeF& size, qint64 position);
    // The tile under a point, -1 for none.
    int tileAt(const QPointF& point) const;
    // The output tile: the output screen, or the first when the index is
    // past the screens.
    int outputTile() const;
    // A drop of the pressed tile's output at a point (the drop's work).
    void dropAt(const QPointF& point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void startDrag();
    QList<QRectF> m_rects;
    QRectF m_selectedRect;
    int m_highlight = -1;
    int m_currentMouseDownScreen = -1;
    bool m_pressed = false;
    QColor m_screenBlue = QColor::fromRgbF(0.3f, 0.3f, 0.8f);
    QMetaObject::Connection m_settingsConnection;
};

// Projector test patterns: 0 grid, 1 colour bars, 2 focus bands, with
// optional grid overlay, circles and centre lines.
class TSDisplayPatternImage {
public:
    static QImage displayPattern(int pattern, const QSize& size, bool grid, int spacer, bool circles, bool lines);
    // The grid's line positions for a spacing (none below 1).
    static void gridLines(double spacing, double width, double height, QList<double>* xs, QList<double>* ys);
};
