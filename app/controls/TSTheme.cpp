/*
 * Gives the application a dark look made of a fixed set of colours, a palette built from them and
 * a proxy over the Fusion style. apply() installs style and palette together. The proxy changes
 * option copies and then hands the drawing to Fusion, so buttons that are on stand out in colour
 * while the rest is drawn as usual. Title bar icons are painted separately, in an ink the caller
 * picks.
 */
#include "TSTheme.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QComboBox>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace TSTheme {

// Defines a function that builds its colour on the first call and returns a reference valid for
// the rest of the program, so the colours can be used regardless of static initialisation order.
// The value is read as 0xRRGGBB and is opaque: 0x2458b0 is red 36, green 88, blue 176.
#define TS_THEME_COLOR(name, value)                                                                                   \
    const QColor& name()                                                                                              \
    {                                                                                                                 \
        static const QColor color(value);                                                                             \
        return color;                                                                                                 \
    }

// Each text colour reads at 4.5:1 or better on every ground below it.
TS_THEME_COLOR(windowColor, 0x2d2d2d)
TS_THEME_COLOR(fieldColor, 0x1e1e1e)
TS_THEME_COLOR(alternateFieldColor, 0x262626)
TS_THEME_COLOR(buttonColor, 0x454545)
TS_THEME_COLOR(textColor, 0xe8e8e8)
TS_THEME_COLOR(secondaryTextColor, 0xb8b8b8)
TS_THEME_COLOR(disabledTextColor, 0x7a7a7a)
TS_THEME_COLOR(highlightColor, 0x2458b0)
TS_THEME_COLOR(linkColor, 0x6cb4ff)
TS_THEME_COLOR(panelColor, 0x5c5c5c)
TS_THEME_COLOR(panelShadeColor, 0x464646)

#undef TS_THEME_COLOR

QPalette palette()
{
    QPalette p;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Disabled widgets get dimmer text, a field ground equal to the window's and a grey
        // selection, so they recede without a change in layout.
        const bool off = group == QPalette::Disabled;
        const QColor& text = off ? disabledTextColor() : textColor();
        p.setColor(group, QPalette::Window, windowColor());
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, off ? windowColor() : fieldColor());
        p.setColor(group, QPalette::AlternateBase, alternateFieldColor());
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, off ? disabledTextColor() : secondaryTextColor());
        p.setColor(group, QPalette::Button, buttonColor());
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, Qt::white);
        // The bevel shades derive from the button colour and follow it when it changes. From grey
        // 69, lighter(150) gives about 103 and darker(180) about 38.
        p.setColor(group, QPalette::Light, buttonColor().lighter(150));
        p.setColor(group, QPalette::Midlight, buttonColor().lighter(125));
        p.setColor(group, QPalette::Mid, buttonColor().darker(130));
        p.setColor(group, QPalette::Dark, buttonColor().darker(180));
        p.setColor(group, QPalette::Shadow, Qt::black);
        p.setColor(group, QPalette::Highlight, off ? buttonColor() : highlightColor());
        p.setColor(group, QPalette::HighlightedText, off ? disabledTextColor() : QColor(Qt::white));
        p.setColor(group, QPalette::Link, linkColor());
        p.setColor(group, QPalette::LinkVisited, linkColor().darker(120));
        // Tool tips look the same in the three groups, so one belonging to a disabled widget stays
        // readable.
        p.setColor(group, QPalette::ToolTipBase, fieldColor());
        p.setColor(group, QPalette::ToolTipText, textColor());
    }
    return p;
}

namespace {

// Fusion with a button that is on drawn in the selection's colour: its own
// sunken shade differs from a button that is off by a few grey levels.
class ThemeStyle : public QProxyStyle {
public:
    // The proxy style takes ownership of the base style.
    explicit ThemeStyle(QStyle* base) : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // The option is const and belongs to the caller, so the changes go into a copy that lives
        // for this one call.
        if (isOn(element, option)) {
            QStyleOption on(*option);
            // A disabled button that is on gets the plain button colour here instead of the blue.
            on.palette.setColor(QPalette::Button, option->state & State_Enabled ? onColor() : buttonColor());
            // With On or Sunken left set, Fusion would apply its own pressed shade on top of the
            // colour chosen above.
            on.state &= ~(State_On | State_Sunken);
            on.state |= State_Raised;
            QProxyStyle::drawPrimitive(element, &on, painter, widget);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // The label of a button that is on: white on the selection's colour.
        if ((element == CE_PushButtonLabel || element == CE_ToolButtonLabel) && (option->state & State_On) &&
            (option->state & State_Enabled)) {
            // A flat push button is left out and falls through to the ordinary drawing at the end,
            // since white text is meant for the coloured panel. The copy has the full button type
            // because the label needs its text and icon as well.
            if (auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
                button && !(button->features & QStyleOptionButton::Flat)) {
                QStyleOptionButton on(*button);
                on.palette.setColor(QPalette::ButtonText, Qt::white);
                QProxyStyle::drawControl(element, &on, painter, widget);
                return;
            }
            // Tool buttons carry another option type, so they need a cast and a copy of their own.
            if (auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
                QStyleOptionToolButton on(*tool);
                on.palette.setColor(QPalette::ButtonText, Qt::white);
                QProxyStyle::drawControl(element, &on, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // A pop-up that shows a prompt ("Select a Zone") and no choice lists
        // its items below the box: laid over the box, its first item looks
        // chosen before it is clicked.
        if (hint == SH_ComboBox_Popup)
            if (auto* box = qobject_cast<const QComboBox*>(widget); box && box->currentIndex() < 0)
                return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    static const QColor& onColor()
    {
        // A shade of its own, close to highlightColor() but separate from it: changing one leaves
        // the other as it is.
        static const QColor color(0x2a5bb8);
        return color;
    }

    // Tells which panels drawPrimitive() recolours. A command button that is on qualifies even
    // when disabled, whereas a tool button must be enabled too; a disabled one keeps Fusion's own
    // drawing.
    static bool isOn(PrimitiveElement element, const QStyleOption* option)
    {
        if (!(option->state & State_On))
            return false;
        if (element == PE_PanelButtonCommand)
            return true;
        return element == PE_PanelButtonTool && (option->state & State_Enabled);
    }
};

} // namespace

// Draws a cross for the close button; any other value of which gives the two overlapping windows.
// The ground stays transparent, so the icon sits on whatever title bar colour lies behind it.
QIcon titleBarIcon(QStyle::StandardPixmap which, const QColor& ink)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 1.6));
    if (which == QStyle::SP_TitleBarCloseButton) {
        painter.drawLine(QPointF(4, 4), QPointF(12, 12));
        painter.drawLine(QPointF(12, 4), QPointF(4, 12));
    } else {
        // Two windows, one over the other.
        painter.drawRect(QRectF(5.5, 2.5, 8, 6));
        // Erases the corner of the back window that the front one covers, with one pixel more at
        // the left and top as a gap. Under the normal mode, filling with transparent would change
        // nothing and the outlines would cross.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(QRectF(1.5, 6.5, 9, 7), Qt::transparent);
        // Back to normal drawing; in Clear mode the front window's outline would be erased instead
        // of drawn.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawRect(QRectF(2.5, 7.5, 8, 6));
    }
    // The painter is finished before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

void apply()
{
    // If Fusion cannot be created, the current style stays and the palette below is applied all
    // the same. The application takes ownership of the new style, which in turn owns Fusion, so
    // nothing is deleted here.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(new ThemeStyle(style));
    QApplication::setPalette(palette());
}

} // namespace TSTheme
