/*
 * Shows the hour, minute, second and fraction styles of a time format as four tokens and lets each
 * be changed from a menu. A press finds the token under the pointer and opens its menu; the chosen
 * style comes back through formatTokenDidChangeStyle, which writes it to the formatter, adjusts
 * the components it affects and copies the result to the tokens before signalling. The formatter
 * is shared with the caller, so edits change the caller's object too.
 */
#include "TSTimerFormatControl.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cmath>

namespace {

constexpr double cellWidth = 46;
constexpr double cellHeight = 20;
constexpr double gap = 8;
// Token i begins at 1 + 54 * i; painting and hit testing both rely on this.
constexpr double pitch = cellWidth + gap;

// One presenter serves all controls in the process. While it is empty, menus open as ordinary
// popups.
TSTimerFormatControl::MenuPresenter& menuPresenter()
{
    static TSTimerFormatControl::MenuPresenter presenter;
    return presenter;
}

// A style of none satisfies neither this test nor hidesZero, so callers handle an absent component
// separately.
bool alwaysShown(TSTimeComponentStyle s)
{
    return s == TSTimeComponentStyle::oneDigit || s == TSTimeComponentStyle::twoDigits;
}

bool hidesZero(TSTimeComponentStyle s)
{
    return s == TSTimeComponentStyle::oneDigitHideZero || s == TSTimeComponentStyle::twoDigitsHideZero;
}

} // namespace

TSTimerFormatControl::TSTimerFormatControl(QWidget* parent)
    : QWidget(parent),
      m_tokenStrokeColor(palette().color(QPalette::ButtonText)),
      m_tokenBackgroundColor(palette().color(QPalette::Button)),
      m_format(std::make_shared<TSTimeFormatter>(TSTimeComponentStyle::twoDigits, TSTimeComponentStyle::twoDigits,
                                                 TSTimeComponentStyle::twoDigits, TSTimeComponentStyle::twoDigits, false))
{
    const TSTimerFormatTokenType types[] = {TSTimerFormatTokenType::hour, TSTimerFormatTokenType::minute,
                                            TSTimerFormatTokenType::second, TSTimerFormatTokenType::millisecond};
    for (int i = 0; i < 4; ++i) {
        // The tokens start with the same two-digit styles as the formatter built above, so only
        // their enabled state still has to be worked out.
        m_tokens[i] = new TSTimerFormatToken(types[i], TSTimeComponentStyle::twoDigits, this);
        m_tokens[i]->setDelegate(this);
        m_tokens[i]->setDatasource(this);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateEnabledTokens();
}

void TSTimerFormatControl::setMenuPresenter(MenuPresenter presenter)
{
    menuPresenter() = std::move(presenter);
}

void TSTimerFormatControl::setFormat(const std::shared_ptr<TSTimeFormatter>& format)
{
    // A null format keeps the current one, but the tokens are still brought in line with it. Their
    // styles are set before updateEnabledTokens, which reads them.
    if (format)
        m_format = format;
    hourToken()->setStyle(m_format->hourFormat());
    minuteToken()->setStyle(m_format->minuteFormat());
    secondToken()->setStyle(m_format->secondFormat());
    millisecondToken()->setStyle(m_format->millisecondFormat());
    updateEnabledTokens();
}

void TSTimerFormatControl::updateEnabledTokens()
{
    using S = TSTimeComponentStyle;
    hourToken()->setEnabled(true);
    minuteToken()->setEnabled(true);
    // Seconds may not follow hours across a gap: with hours shown and minutes absent they are
    // disabled, and the fraction with them. With hours absent too, seconds can stand alone.
    const bool second = minuteToken()->style() != S::none || m_format->hourFormat() == S::none;
    secondToken()->setEnabled(second);
    millisecondToken()->setEnabled(second && secondToken()->style() != S::none);
    update();
}

std::vector<TSTimeComponentStyle> TSTimerFormatControl::stylesFor(TSTimerFormatTokenType)
{
    using S = TSTimeComponentStyle;
    return {S::oneDigit, S::twoDigits, S::oneDigitHideZero, S::twoDigitsHideZero, S::none};
}

// Decides which styles fit beside the current ones. A component behind one that is always shown
// may be absent or have two digits, so that 1:05 is never written 1:5; behind one that may vanish
// it is free to use the other styles.
bool TSTimerFormatControl::isEnabled(TSTimerFormatTokenType type, TSTimeComponentStyle s)
{
    using S = TSTimeComponentStyle;
    const S hour = m_format->hourFormat();
    const S minute = m_format->minuteFormat();
    const S second = m_format->secondFormat();
    switch (type) {
    case TSTimerFormatTokenType::hour: return true;
    case TSTimerFormatTokenType::minute:
        // Minutes cannot be removed when hours and seconds are already absent; the seconds case
        // below has the matching rule.
        if (s == S::none && hour == S::none && second == S::none)
            return false;
        if (alwaysShown(hour))
            return s == S::none || s == S::twoDigits;
        return true;
    case TSTimerFormatTokenType::second:
        if (hour != S::none && minute == S::none)
            return false;
        if (s == S::none && hour == S::none && minute == S::none)
            return false;
        if (alwaysShown(minute))
            return s == S::none || s == S::twoDigits;
        return true;
    case TSTimerFormatTokenType::millisecond:
        if ((hour != S::none && minute == S::none) || second == S::none)
            return false;
        // If the seconds can vanish the fraction may hide as well; otherwise its zero-hiding
        // styles are ruled out.
        if (hidesZero(second))
            return true;
        return s == S::none || s == S::oneDigit || s == S::twoDigits;
    }
    return false;
}

void TSTimerFormatControl::formatTokenDidChangeStyle(TSTimerFormatToken* token, TSTimeComponentStyle v)
{
    using S = TSTimeComponentStyle;
    // Makes seconds and fraction fit behind a component that is always shown. Seconds with one
    // digit or a hidden zero become two digits, a fraction that hides its zero does too, and
    // absent components stay absent.
    auto normalise = [this] {
        const S second = m_format->secondFormat();
        if (second == S::oneDigit || hidesZero(second))
            m_format->setSecondFormat(S::twoDigits);
        if (hidesZero(m_format->millisecondFormat()))
            m_format->setMillisecondFormat(S::twoDigits);
    };
    if (token == hourToken()) {
        m_format->setHourFormat(v);
        // With all three present the minutes stand between two others and get two digits, even if
        // the hours may hide.
        if (m_format->hourFormat() != S::none && m_format->secondFormat() != S::none && m_format->minuteFormat() != S::none)
            m_format->setMinuteFormat(S::twoDigits);
        if (alwaysShown(v)) {
            const S minute = m_format->minuteFormat();
            if (minute == S::oneDigit || hidesZero(minute))
                m_format->setMinuteFormat(S::twoDigits);
            normalise();
        }
    } else if (token == minuteToken()) {
        m_format->setMinuteFormat(v);
        if (alwaysShown(v))
            normalise();
    } else if (token == secondToken()) {
        m_format->setSecondFormat(v);
        // Removing the seconds removes the fraction, and a style that always shows them gives a
        // visible fraction two digits. A zero-hiding style leaves the fraction as it was.
        if (!hidesZero(v)) {
            if (v == S::none)
                m_format->setMillisecondFormat(S::none);
            else if (m_format->millisecondFormat() != S::none)
                m_format->setMillisecondFormat(S::twoDigits);
        }
    } else if (token == millisecondToken()) {
        m_format->setMillisecondFormat(v);
        // A fraction needs seconds before it, so absent seconds come back with two digits.
        if (m_format->secondFormat() == S::none)
            m_format->setSecondFormat(S::twoDigits);
    } else {
        return;
    }
    // The tokens and their enabled states are refreshed first, so that receivers of the signals
    // find the control in step with the formatter.
    setFormat(m_format);
    emit triggered();
    emit formatChanged(m_format);
}

QRectF TSTimerFormatControl::tokenRect(int index)
{
    // The inset of 2 leaves token 1, for example, spanning x from 57 to 99 and y from 3 to 19.
    return QRectF(1 + pitch * index, 1, cellWidth, cellHeight).adjusted(2, 2, -2, -2);
}

int TSTimerFormatControl::tokenIndexAt(const QPointF& point) const
{
    // The column is only a first guess: x = 100 gives ceil(99 / 54) - 1 = 1, but token 1 ends at
    // 99, so the rectangle test below rejects it. Disabled tokens count as a miss.
    const int index = int(std::ceil((point.x() - 1) / pitch)) - 1;
    if (index < 0 || index > 3)
        return -1;
    if (!tokenRect(index).contains(point) || !m_tokens[index]->isEnabled())
        return -1;
    return index;
}

void TSTimerFormatControl::mousePressEvent(QMouseEvent* event)
{
    const int index = tokenIndexAt(event->position());
    if (index < 0)
        return;
    TSTimerFormatToken* token = m_tokens[index];
    QMenu* menu = token->menu(this);
    // popup returns while the menu is still open, so the menu is left to delete itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* current = nullptr;
    for (QAction* item : menu->actions()) {
        if (item->isChecked())
            current = item;
    }
    const QRectF rect = tokenRect(index);
    const QPoint at(int(rect.left()), int(rect.bottom()));
    // The presenter gets the point in the control's own coordinates, whereas popup needs global
    // ones. The checked item goes along so the menu can open with it at that point.
    if (menuPresenter())
        menuPresenter()(menu, current, at);
    else
        menu->popup(mapToGlobal(at), current);
}

void TSTimerFormatControl::paintEvent(QPaintEvent* event)
{
    if (rect().isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont separatorFont = font();
    separatorFont.setPointSizeF(14);
    for (int i = 0; i < 4; ++i) {
        const QRectF r = tokenRect(i);
        // The area is widened to the left by the gap plus the inset, because the separator before
        // a token is painted with it and must be redrawn when only the gap is exposed.
        if (!event->rect().intersects(r.toAlignedRect().adjusted(-gap - 2, 0, 0, 0)))
            continue;
        TSTimerFormatToken* token = m_tokens[i];
        const bool enabled = token->isEnabled();
        painter.save();
        if (!enabled)
            painter.setOpacity(0.5);
        QColor outline = m_tokenStrokeColor;
        // A disabled outline is mixed halfway with the background, in addition to the half
        // opacity.
        if (!enabled)
            outline = QColor::fromRgbF((outline.redF() + m_tokenBackgroundColor.redF()) / 2,
                                       (outline.greenF() + m_tokenBackgroundColor.greenF()) / 2,
                                       (outline.blueF() + m_tokenBackgroundColor.blueF()) / 2);
        QPainterPath body;
        body.addRoundedRect(r, 2, 2);
        painter.fillPath(body, m_tokenBackgroundColor);
        painter.setPen(QPen(outline, 0.1));
        painter.drawPath(body);
        // The chevron.
        painter.setPen(QPen(outline, 1));
        const double midY = r.center().y();
        const QPointF chevron[] = {{r.right() - 12, midY - 2}, {r.right() - 8, midY + 2}, {r.right() - 4, midY - 2}};
        painter.drawPolyline(chevron, 3);
        if (enabled) {
            QFont nameFont = font();
            nameFont.setStrikeOut(token->name().struckThrough);
            painter.setFont(nameFont);
            painter.setPen(m_tokenStrokeColor);
            // The right 12 units are kept free for the chevron, which starts at that distance from
            // the edge.
            painter.drawText(r.adjusted(0, 0, -12, 0), Qt::AlignCenter, token->name().text);
            // The separator in the gap before the token.
            QString separator;
            // A separator needs a visible token after it and, for the colons, a visible component
            // just before it. The point depends on the fraction alone.
            if (token->style() != TSTimeComponentStyle::none) {
                if (i == 1 && m_format->hourFormat() != TSTimeComponentStyle::none)
                    separator = QStringLiteral(":");
                else if (i == 2 && m_format->minuteFormat() != TSTimeComponentStyle::none)
                    separator = QStringLiteral(":");
                else if (i == 3)
                    separator = QStringLiteral(".");
            }
            if (!separator.isEmpty()) {
                painter.setFont(separatorFont);
                painter.drawText(QRectF(1 + pitch * i - gap, 1, gap, cellHeight), Qt::AlignCenter, separator);
            }
        }
        // Undoes the opacity, pen and font of this token, so a disabled one does not fade the
        // next.
        painter.restore();
    }
}

#include "moc_TSTimerFormatControl.cpp"
