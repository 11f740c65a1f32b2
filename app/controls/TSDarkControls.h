#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

// Dark looks of the standard controls. Each changes only its drawing.

// The slider knob: a pointer with tick marks, else an oval, filled with a
// light-to-dark gradient and outlined in black.
class TSSliderCell {
public:
    TSSliderCell();
    QColor knobTop, knobBottom; // the gradient's two ends
    QColor strokeColor;
    // The knob outline for the knob rectangle.
    static QPainterPath knobPath(const QRectF& knobRect, bool tickMarks, bool vertical);
    void drawKnob(QPainter& painter, const QRectF& knobRect, bool tickMarks, bool vertical) const;
};

// A lighter knob: white to gray 0.5.
class TSLightSliderCell : public TSSliderCell {
public:
    TSLightSliderCell();
};

// A slider drawn with a slider cell's knob over the style's groove.
class TSSlider : public QSlider {
    Q_OBJECT
public:
    explicit TSSlider(Qt::Orientation orientation, QWidget* parent = nullptr, bool light = false);
    QRectF knobRect() const;
    const TSSliderCell& cell() const { return m_cell; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TSSliderCell m_cell;
};

// The outline of one segment of a segmented control.
namespace TSSegmentedCell {
QPainterPath pathForRect(const QRectF& rect, int segment, int segmentCount);
}

// A text field filled gray 0.35 and framed gray 0.2.
class TSDarkTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TSDarkTextField(QWidget* parent = nullptr);
    QColor fillColor, strokeColor;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A search field: a rounded dark ground (radius a third of the height).
class TSDarkSearchField : public QLineEdit {
    Q_OBJECT
public:
    explicit TSDarkSearchField(QWidget* parent = nullptr);
    QColor fillColor, strokeColor;
    static QPainterPath groundPath(const QRectF& frame);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A scroller whose knob is a rounded gradient with shaded ends.
class TSScroller : public QScrollBar {
    Q_OBJECT
public:
    explicit TSScroller(Qt::Orientation orientation, QWidget* parent = nullptr);
    // Vertical when the frame is taller than wide, as laid out.
    void awakeFromNib() { m_isVertical = height() > width(); }
    bool isVertical() const { return m_isVertical; }
    QRectF knobRect() const;
    QPainterPath knobPath() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Wakes at its first layout, as a loaded control does.
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_isVertical = false;
    bool m_awoken = false;
};

// The ground of the dark buttons, pop-ups and segments: a rounded rectangle
// of the dark button colour, (x + 1, y + 2, w - 2, h - 5), radius 3.
QPainterPath TSDarkBezelPath(const QRectF& frame);
void TSDrawDarkBezel(QPainter& painter, const QRectF& frame);

class TSDarkButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TSDarkPopupButton : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A check box of the heads-up panels: a white title.
class TSHUDCheckbox : public QCheckBox {
    Q_OBJECT
public:
    explicit TSHUDCheckbox(const QString& text = QString(), QWidget* parent = nullptr);
};

// The media bin's pop-up: a dim title until the pointer is over it; dim
// again once its menu closes.
class TSMediaBinPopupButton : public QComboBox {
    Q_OBJECT
public:
    explicit TSMediaBinPopupButton(QWidget* parent = nullptr);
    bool mouseInside() const { return m_mouseInside; }
    QColor titleColor() const;
    void hidePopup() override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_mouseInside = false;
};

// A transition chooser's button: the picture on a dark ground with its name
// in a 16-point strip below, orange while chosen; a disabled one draws
// nothing at all.
class TSTransitionButtonCell {
public:
    TSTransitionButtonCell();
    void setTitle(const QString& title) { m_title = title; m_hasTitle = true; }
    QString title() const { return m_title; }
    void setImage(const QImage& image) { m_image = image; }
    QImage image() const { return m_image; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    int state() const { return m_state; }
    void setState(int state) { m_state = state; }
    QFont font() const { return m_font; }

    void drawWithFrame(QPainter& painter, const QRectF& frame) const;
    void drawBezelWithFrame(QPainter& painter, const QRectF& frame) const;
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame) const;
    // Zero without a title.
    QRectF drawTitle(QPainter& painter, const QRectF& frame) const;
    void drawImage(QPainter& painter, const QRectF& frame) const;

private:
    QString m_title;
    bool m_hasTitle = false;
    QImage m_image;
    QFont m_font;
    bool m_enabled = true;
    bool m_highlighted = false;
    int m_state = 0;
};

// A button drawn by a transition button cell.
class TSTransitionButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TSTransitionButton(QWidget* parent = nullptr);
    TSTransitionButtonCell& cell() { return m_cell; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TSTransitionButtonCell m_cell;
};

// An image cut to the ellipse of the view's bounds, scaled to fill them.
class TSRoundImageView : public QWidget {
    Q_OBJECT
public:
    explicit TSRoundImageView(QWidget* parent = nullptr);
    // Does not redraw by itself.
    void setImage(const QImage& image);
    QImage image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

// A rounded tab of a row of tabs: blue-gray while selected, light gray on a
// base line otherwise, blended towards gray in a window that is not active.
class TSTabCell {
public:
    explicit TSTabCell(const QString& title = QString());
    TSTabCell copy() const;

    QString stringValue() const { return m_title; }
    void setStringValue(const QString& title) { m_title = title; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    int state() const { return m_state; }
    void setState(int state) { m_state = state; }
    static bool isEditable() { return false; }
    QColor textColor() const;
    QFont font() const { return m_font; }

    static QRectF drawingRectForBounds(const QRectF& bounds);
    QSizeF cellSize() const;
    static QPainterPath tabPath(const QRectF& frame);
    void drawWithFrame(QPainter& painter, const QRectF& frame, bool keyWindow) const;
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame) const;

    static QColor selectedFill();
    static QColor unselectedFill();
    static QColor outlineColor();

private:
    QString m_title;
    int m_tag = 0;
    bool m_highlighted = false;
    int m_state = 0;
    QFont m_font;
};
