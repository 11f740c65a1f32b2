/*
 * Paints dark versions of standard controls and leaves their behaviour to the Qt base classes.
 * Some widgets paint a ground and let the base class or the style add the text; the slider and
 * scroller let the style draw first and put their own knob on top. The cells are plain objects
 * that hold looks and state and draw into a painter handed to them; the slider and the transition
 * button each own one. Much of the geometry sits in path and rectangle functions kept apart from
 * the painting.
 */
#include "TSDarkControls.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QStylePainter>

#include <cmath>

#include "TSUIColor.h"

namespace {
// A gray of the given level, with level and alpha both from 0 to 1.
QColor darkWhite(double level, double alpha = 1) { return QColor::fromRgbF(float(level), float(level), float(level), float(alpha)); }
} // namespace

// -- Slider

TSSliderCell::TSSliderCell() : knobTop(darkWhite(0.8f)), knobBottom(darkWhite(0.3f)), strokeColor(Qt::black) {}

// The base constructor has already run, so the outline stays black and only the gradient ends
// change.
TSLightSliderCell::TSLightSliderCell()
{
    knobTop = darkWhite(1);
    knobBottom = darkWhite(0.5);
}

// The outline is inset by 1 on each side to leave room for the stroke: a 20 by 20 knob gives an 18
// by 18 shape at (1, 1). Without tick marks the direction plays no part.
QPainterPath TSSliderCell::knobPath(const QRectF& knobRect, bool tickMarks, bool vertical)
{
    const QRectF r = knobRect.adjusted(1, 1, -1, -1);
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    QPainterPath path;
    if (!tickMarks) {
        path.addEllipse(r);
        return path;
    }
    if (vertical) {
        // Pointing to the right.
        path.moveTo(x, y);
        path.lineTo(x, y + h);
        path.lineTo(x + w / 2, y + h);
        path.lineTo(x + w, y + h / 2);
        path.lineTo(x + w / 2, y);
    } else {
        // Pointing to y + h.
        path.moveTo(x, y);
        path.lineTo(x + w, y);
        path.lineTo(x + w, y + h / 2);
        path.lineTo(x + w / 2, y + h);
        path.lineTo(x, y + h / 2);
    }
    path.closeSubpath();
    return path;
}

void TSSliderCell::drawKnob(QPainter& painter, const QRectF& knobRect, bool tickMarks, bool vertical) const
{
    const QPainterPath path = knobPath(knobRect, tickMarks, vertical);
    const QRectF r = path.boundingRect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Stroking before filling lets the fill cover the inner half of the line, so only its outer
    // half remains as a thin edge.
    painter.strokePath(path, QPen(strokeColor, 1));
    if (tickMarks) {
        QLinearGradient gradient(r.topLeft(), r.bottomLeft());
        gradient.setColorAt(0, knobTop);
        gradient.setColorAt(1, knobBottom);
        painter.fillPath(path, gradient);
    } else {
        // A highlight from the top, spreading downwards.
        painter.setClipPath(path);
        QRadialGradient gradient(QPointF(r.center().x(), r.bottom() - 2), std::max(1.0, r.height() - 4),
                                 QPointF(r.center().x(), r.top()));
        gradient.setColorAt(0, knobBottom);
        gradient.setColorAt(1, knobTop);
        painter.fillRect(r, gradient);
    }
    painter.restore();
}

TSSlider::TSSlider(Qt::Orientation orientation, QWidget* parent, bool light) : QSlider(orientation, parent)
{
    // The assignment copies only the TSSliderCell part. That is enough while the light cell
    // differs just in the values of inherited fields; a field or override added to it would be
    // lost here.
    if (light)
        m_cell = TSLightSliderCell();
}

// The style computes the handle's place from the current value, range and size, so the custom knob
// sits where the style handles the mouse.
QRectF TSSlider::knobRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void TSSlider::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    // Leaving the handle out of the subcontrols stops the style from drawing its own knob under
    // the custom one.
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderTickmarks;
    painter.drawComplexControl(QStyle::CC_Slider, option);
    m_cell.drawKnob(painter, knobRect(), tickPosition() != QSlider::NoTicks, orientation() == Qt::Vertical);
}

// -- Segments

QPainterPath TSSegmentedCell::pathForRect(const QRectF& rect, int segment, int segmentCount)
{
    // The shapes overlap their neighbours to hide the seams. For x = 10 and width 40, the first
    // and last segments span 9 to 51 and a middle one 9 to 49. A lone segment matches the first
    // test and gets the first segment's shape, with only its top left corner cut.
    const double x = rect.x(), w = rect.width();
    const double y = rect.y() + 1, h = rect.height() - 1;
    QPainterPath path;
    if (segment == 0) {
        path.moveTo(x + 1, y);
        path.lineTo(x + w + 1, y);
        path.lineTo(x + w + 1, y + h);
        path.lineTo(x - 1, y + h);
        path.lineTo(x - 1, y + 1);
        path.closeSubpath();
    } else if (segment == segmentCount - 1) {
        path.moveTo(x - 1, y);
        path.lineTo(x + w, y);
        path.lineTo(x + w + 1, y + 2);
        path.lineTo(x + w + 1, y + h);
        path.lineTo(x - 1, y + h);
        path.closeSubpath();
    } else {
        path.addRect(QRectF(x - 1, y, w, h));
    }
    return path;
}

// -- Text fields

TSDarkTextField::TSDarkTextField(QWidget* parent) : QLineEdit(parent), fillColor(darkWhite(0.35)), strokeColor(darkWhite(0.2))
{
    // The frame is off and the base colour transparent because QLineEdit paints after the custom
    // ground and would otherwise cover it.
    setFrame(false);
    setTextMargins(3, 1, 3, 1);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, Qt::white);
    setPalette(p);
}

void TSDarkTextField::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QLineEdit opens its own, since a widget can
        // have only one active painter at a time.
        QPainter painter(this);
        painter.fillRect(rect(), fillColor);
        painter.setPen(QPen(strokeColor, 1));
        // The half-unit inset keeps the whole line inside the widget: at width 100 the edges run
        // at 0.5 and 99.5, so the stroke spans 0 to 100.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    QLineEdit::paintEvent(event);
}

TSDarkSearchField::TSDarkSearchField(QWidget* parent) : QLineEdit(parent), fillColor(darkWhite(0.25)), strokeColor(darkWhite(0.1))
{
    setFrame(false);
    setClearButtonEnabled(true);
    setTextMargins(6, 1, 6, 1);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, Qt::white);
    setPalette(p);
}

QPainterPath TSDarkSearchField::groundPath(const QRectF& frame)
{
    // The radius comes from the inset height: a frame 20 high leaves 19.33, which gives a radius
    // of about 6.44.
    const QRectF r = frame.adjusted(1.0 / 3, 1.0 / 3, -1.0 / 3, -1.0 / 3);
    QPainterPath path;
    path.addRoundedRect(r, r.height() / 3, r.height() / 3);
    return path;
}

void TSDarkSearchField::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath path = groundPath(rect());
        painter.save();
        painter.setClipPath(path);
        painter.fillRect(rect(), fillColor);
        // Restoring drops the clip, which would otherwise cut away the outer half of the outline
        // stroked next.
        painter.restore();
        painter.strokePath(path, QPen(strokeColor, 1));
    }
    QLineEdit::paintEvent(event);
}

// -- Scroller

TSScroller::TSScroller(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

QRectF TSScroller::knobRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

QPainterPath TSScroller::knobPath() const
{
    const QRectF k = knobRect();
    // The knob is shortened by 2 at each end of its travel and by 1 at each side, so a vertical 12
    // by 40 knob becomes 10 by 36.
    const QRectF r = m_isVertical ? k.adjusted(1, 2, -1, -2) : k.adjusted(2, 1, -2, -1);
    QPainterPath path;
    path.addRoundedRect(r, 6, 6);
    return path;
}

// The first size that is not empty fixes the drawing direction, and later resizes keep it unless
// awakeFromNib is called again. It comes from the shape, not from orientation(), and a square
// counts as horizontal.
void TSScroller::resizeEvent(QResizeEvent* event)
{
    QScrollBar::resizeEvent(event);
    if (!m_awoken && !size().isEmpty()) {
        m_awoken = true;
        awakeFromNib();
    }
}

void TSScroller::paintEvent(QPaintEvent* event)
{
    // The style paints the whole bar first, and the custom knob then goes over its slider. With an
    // empty knob rectangle the style's drawing stands alone.
    QScrollBar::paintEvent(event);
    const QRectF k = knobRect();
    if (k.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = knobPath();
    // Across the knob: dark gray to the darkest gray.
    QLinearGradient normal = m_isVertical ? QLinearGradient(k.topLeft(), k.topRight()) : QLinearGradient(k.bottomLeft(), k.topLeft());
    normal.setColorAt(0, TSUIColor::tsDarkGrayColor());
    normal.setColorAt(1, TSUIColor::tsDarkestGrayColor());
    painter.fillPath(path, normal);
    painter.save();
    painter.setClipPath(path);
    // Darkens one end of the knob, fading out over 8 units. Past its last stop the gradient stays
    // fully transparent, so filling the whole knob rectangle leaves the rest unchanged.
    auto shade = [&painter, &k](QPointF from, QPointF to) {
        QLinearGradient gradient(from, to);
        gradient.setColorAt(0, darkWhite(0.3, 0.5));
        gradient.setColorAt(1, darkWhite(0.4, 0));
        painter.fillRect(k, gradient);
    };
    if (m_isVertical) {
        shade(QPointF(k.center().x(), k.top()), QPointF(k.center().x(), k.top() + 8));
        shade(QPointF(k.center().x(), k.bottom()), QPointF(k.center().x(), k.bottom() - 8));
    } else {
        shade(QPointF(k.left(), k.center().y()), QPointF(k.left() + 8, k.center().y()));
        shade(QPointF(k.right(), k.center().y()), QPointF(k.right() - 8, k.center().y()));
    }
    painter.restore();
    // A pen of width 0 is cosmetic: it stays one pixel wide under any painter scaling.
    painter.strokePath(path, QPen(darkWhite(0.4), 0));
}

// -- Buttons and pop-ups

QPainterPath TSDarkBezelPath(const QRectF& frame)
{
    // A frame of 100 by 24 gives a ground of 98 by 19 at (1, 2), with 2 units free above and 3
    // below.
    QPainterPath path;
    path.addRoundedRect(QRectF(frame.x() + 1, frame.y() + 2, frame.width() - 2, frame.height() - 5), 3, 3);
    return path;
}

void TSDrawDarkBezel(QPainter& painter, const QRectF& frame)
{
    // Saving and restoring keeps antialiasing from carrying over to the label that the callers
    // draw next with the same painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(TSDarkBezelPath(frame), TSUIColor::tsDarkButtonColor());
    painter.restore();
}

void TSDarkButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    TSDrawDarkBezel(painter, rect());
    // Only the label is asked of the style, so its bevel never covers the dark ground. White goes
    // into the option's copy of the palette, after initStyleOption has filled it, and the widget's
    // palette stays unchanged.
    QStyleOptionButton option;
    initStyleOption(&option);
    option.palette.setColor(QPalette::ButtonText, Qt::white);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}

void TSDarkPopupButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    TSDrawDarkBezel(painter, rect());
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Both roles are set so that the title is white whichever of them the style reads. No arrow is
    // drawn, because the style's full combo box control is not requested.
    option.palette.setColor(QPalette::ButtonText, Qt::white);
    option.palette.setColor(QPalette::Text, Qt::white);
    option.frame = false;
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

TSHUDCheckbox::TSHUDCheckbox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::ButtonText, Qt::white);
    setPalette(p);
}

// The hover attribute makes Qt repaint the widget when the pointer enters or leaves.
TSMediaBinPopupButton::TSMediaBinPopupButton(QWidget* parent) : QComboBox(parent) { setAttribute(Qt::WA_Hover); }

QColor TSMediaBinPopupButton::titleColor() const { return m_mouseInside ? palette().color(QPalette::ButtonText) : darkWhite(2.0 / 3); }

void TSMediaBinPopupButton::hidePopup()
{
    // Clearing the flag here dims the title until the next enter event, even if the pointer rests
    // on the control when the menu closes.
    m_mouseInside = false;
    QComboBox::hidePopup();
    update();
}

void TSMediaBinPopupButton::enterEvent(QEnterEvent* event)
{
    m_mouseInside = true;
    QComboBox::enterEvent(event);
    update();
}

void TSMediaBinPopupButton::leaveEvent(QEvent* event)
{
    m_mouseInside = false;
    QComboBox::leaveEvent(event);
    update();
}

void TSMediaBinPopupButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The title colour is set only after the frame and arrow are drawn, so they keep the palette's
    // own colours.
    option.palette.setColor(QPalette::ButtonText, titleColor());
    option.palette.setColor(QPalette::Text, titleColor());
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

// -- Transition button

TSTransitionButtonCell::TSTransitionButtonCell() : m_font(QStringLiteral("Lucida Grande"))
{
    // A size in pixels keeps the title within its 16-unit strip whatever the screen's resolution.
    m_font.setPixelSize(11);
}

void TSTransitionButtonCell::drawWithFrame(QPainter& painter, const QRectF& frame) const
{
    if (!m_enabled)
        return;
    // The bezel must come first, since it fills the picture area and would cover the image.
    drawBezelWithFrame(painter, frame);
    drawInteriorWithFrame(painter, frame);
}

void TSTransitionButtonCell::drawBezelWithFrame(QPainter& painter, const QRectF& frame) const
{
    const QRectF picture(frame.x(), frame.y(), frame.width(), frame.height() - 16);
    painter.fillRect(picture, TSUIColor::tsDarkGrayColor());
    // Pressed wins over chosen, and chosen over plain. Any state other than 0 counts as chosen.
    const QColor edge = m_highlighted ? QColor(0, 0, 255) : m_state != 0 ? TSUIColor::tsHighlightColor() : TSUIColor::tsLightGrayColor();
    painter.save();
    painter.setPen(QPen(edge, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(picture.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

void TSTransitionButtonCell::drawInteriorWithFrame(QPainter& painter, const QRectF& frame) const
{
    drawImage(painter, frame);
    drawTitle(painter, frame);
}

QRectF TSTransitionButtonCell::drawTitle(QPainter& painter, const QRectF& frame) const
{
    if (!m_hasTitle)
        return QRectF();
    // In a frame 60 high the strip spans 44 to 60, while the text box spans 43 to 59 and so lifts
    // the name by 1. An empty title given through setTitle still counts as a title, so the strip
    // is filled when chosen.
    const QRectF strip(frame.x(), frame.bottom() - 16, frame.width(), 16);
    if (m_state != 0)
        painter.fillRect(strip, QColor(255, 128, 0));
    const QRectF titleRect(frame.x(), frame.bottom() - 17, frame.width(), 16);
    painter.save();
    painter.setFont(m_font);
    painter.setPen(Qt::white);
    QRectF drawn;
    painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, m_title, &drawn);
    painter.restore();
    return drawn;
}

void TSTransitionButtonCell::drawImage(QPainter& painter, const QRectF& frame) const
{
    if (m_image.isNull())
        return;
    // Qt views are top-down: the picture is drawn upright as it is.
    const QRectF r = QRectF(frame.x(), frame.y(), frame.width(), frame.height() - 16).adjusted(4, 4, -4, -4);
    painter.drawImage(r, m_image);
}

TSTransitionButton::TSTransitionButton(QWidget* parent) : QAbstractButton(parent) { setCheckable(true); }

void TSTransitionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Each paint copies these three states from the button, so values set on them through cell()
    // do not last.
    m_cell.setEnabled(isEnabled());
    m_cell.setHighlighted(isDown());
    m_cell.setState(isChecked() ? 1 : 0);
    // The button's text wins over the cell's title. When both are empty, setTitle is not called,
    // because even an empty string would mark the cell as titled.
    if (!text().isEmpty() || !m_cell.title().isEmpty())
        m_cell.setTitle(text().isEmpty() ? m_cell.title() : text());
    m_cell.drawWithFrame(painter, rect());
}

// -- Round image

TSRoundImageView::TSRoundImageView(QWidget* parent) : QWidget(parent) {}

void TSRoundImageView::setImage(const QImage& image) { m_image = image; }

void TSRoundImageView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The image is scaled to the widget's size, so smoothing matters here; the clip alone gives
    // the round shape.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(rect()));
    painter.setClipPath(ellipse);
    painter.drawImage(QRectF(rect()), m_image);
}

// -- Tabs

TSTabCell::TSTabCell(const QString& title) : m_title(title) { m_font.setPixelSize(12); }

// The copy takes title and font only and starts with tag 0, state 0 and no highlight.
TSTabCell TSTabCell::copy() const
{
    TSTabCell copy(m_title);
    copy.m_font = m_font;
    return copy;
}

QColor TSTabCell::selectedFill() { return QColor::fromRgbF(0.6f, 0.7f, 0.8f, 1); }
QColor TSTabCell::unselectedFill() { return darkWhite(0.9); }
QColor TSTabCell::outlineColor() { return darkWhite(0.5); }

// Only state 1 or a highlight counts as selected, unlike the transition cell, where any state but
// 0 does.
QColor TSTabCell::textColor() const { return m_highlighted || m_state == 1 ? QColor(Qt::black) : darkWhite(0.6); }

// Bounds of 100 by 30 give 76 by 20 at (12, 6). The title drawing uses its own inset, with 4 above
// and below.
QRectF TSTabCell::drawingRectForBounds(const QRectF& b) { return QRectF(b.x() + 12, b.y() + 6, b.width() - 24, b.height() - 10); }

QSizeF TSTabCell::cellSize() const
{
    // The width is fixed whatever the title: at 100 wide, 76 remain for text and longer titles are
    // elided.
    return QSizeF(100, QFontMetricsF(m_font).size(Qt::TextSingleLine, m_title).height() + 10);
}

QPainterPath TSTabCell::tabPath(const QRectF& frame)
{
    // For a frame of 100 by 24 at the origin the sides lie at 2 and 98, the top at 1 and the
    // bottom at 24. The top corners curve within 4 units, and the lower ones stay square.
    const double m = frame.x() + 2, v = frame.right() - 2, t = frame.y() + 1, o = frame.bottom();
    QPainterPath path;
    path.moveTo(m, o);
    path.lineTo(m, t + 4);
    path.cubicTo(m, t, m + 4, t, m + 4, t);
    path.lineTo(v - 4, t);
    path.cubicTo(v, t, v, t + 4, v, t + 4);
    path.lineTo(v, o);
    path.closeSubpath();
    return path;
}

void TSTabCell::drawWithFrame(QPainter& painter, const QRectF& frame, bool keyWindow) const
{
    const bool on = m_highlighted || m_state == 1;
    QColor fill = on ? selectedFill() : unselectedFill();
    if (!keyWindow)
        fill = TSUIColor::nonKeyColor(fill);
    const QPainterPath path = tabPath(frame);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(path, QPen(outlineColor(), 1));
    painter.fillPath(path, fill);
    if (!on)
        painter.fillRect(QRectF(frame.x() + 2, frame.bottom() - 0.5, frame.width() - 4, 1), outlineColor());
    painter.restore();
    drawInteriorWithFrame(painter, frame);
}

void TSTabCell::drawInteriorWithFrame(QPainter& painter, const QRectF& frame) const
{
    painter.save();
    painter.setFont(m_font);
    const QRectF r = frame.adjusted(12, 4, -12, -4);
    const QString text = QFontMetricsF(m_font).elidedText(m_title, Qt::ElideRight, r.width());
    if (m_highlighted || m_state == 1) {
        // A half-transparent white copy, shifted up by 0.5, goes under the black title and shows
        // as a faint light edge.
        painter.setPen(darkWhite(1, 0.5));
        painter.drawText(r.translated(0, -0.5), Qt::AlignHCenter | Qt::AlignTop, text);
    }
    painter.setPen(textColor());
    painter.drawText(r, Qt::AlignHCenter | Qt::AlignTop, text);
    painter.restore();
}

#include "moc_TSDarkControls.cpp"
