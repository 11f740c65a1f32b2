/*
 * Label, line edit and outline variants that paint their text themselves or pass focus and keys on
 * to others. The fading label draws its text into an image, multiplies that by a gradient mask and
 * paints the result. The table text and the right-aligned label work out colour or position at
 * paint time, so they store no copy of that state. The notifying field and the playlist outline
 * find their delegate's interface by a dynamic cast, and a delegate without it is simply not
 * called.
 */
#include "TSTextFields.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>
#include <QStyle>

#include <algorithm>
#include <cstring>

#include "TSKeyEvent.h"
#include "TSNotificationCenter.h"

namespace {
QColor fieldWhite(double level, double alpha = 1) { return QColor::fromRgbF(float(level), float(level), float(level), float(alpha)); }
} // namespace

// -- Fade-out

TSFadeoutTextField::TSFadeoutTextField(QWidget* parent) : QLabel(parent) {}

void TSFadeoutTextField::setShouldFadeOut(bool fade)
{
    if (fade == m_shouldFadeOut)
        return;
    m_shouldFadeOut = fade;
    update();
}

// The stops are fractions of the width: at 200 pixels and a fade-out point of 0.8, the mask is
// white up to x = 100, falls to black at x = 160 and stays black to the right edge. The image is
// at least 1 x 1, because a painter cannot open on an empty one.
QImage TSFadeoutTextField::fadeMask() const
{
    const int w = width(), h = height();
    QImage mask(std::max(1, w), std::max(1, h), QImage::Format_Grayscale8);
    mask.fill(Qt::black);
    QPainter painter(&mask);
    QLinearGradient ramp(0, 0, w, 0);
    // A point below 0.3 starts the ramp at the left edge.
    ramp.setColorAt(std::clamp(m_fadeOutPoint - 0.3, 0.0, 1.0), Qt::white);
    ramp.setColorAt(std::clamp(m_fadeOutPoint, 0.0, 1.0), Qt::black);
    painter.fillRect(mask.rect(), ramp);
    return mask;
}

// Plain text goes through the style, rich text through a temporary document. The painter comes
// from the caller, so the same routine can draw into an image.
void TSFadeoutTextField::drawLabelText(QPainter& painter) const
{
    const QRect bounds = contentsRect();
    const Qt::TextFormat format = textFormat();
    const bool rich = format == Qt::RichText || format == Qt::MarkdownText
                      || (format == Qt::AutoText && Qt::mightBeRichText(text()));
    if (!rich) {
        const int flags = int(alignment()) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
        style()->drawItemText(&painter, bounds, flags, palette(), isEnabled(), text(), foregroundRole());
        return;
    }
    // Laid out as the label lays out its rich text: no margin, its width
    // when it wraps, placed by its vertical alignment, in its text colour.
    QTextDocument document;
    document.setDefaultFont(font());
    if (format == Qt::MarkdownText)
        document.setMarkdown(text());
    else
        document.setHtml(text());
    QTextOption option = document.defaultTextOption();
    option.setAlignment(alignment());
    option.setWrapMode(wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
    document.setDefaultTextOption(option);
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    // A text document has a margin of its own by default, which would shift the text against an
    // ordinary label. It is set after the content is loaded, on the root frame the document then
    // has.
    frame.setMargin(0);
    document.rootFrame()->setFrameFormat(frame);
    // The width must be set before the height is read, since wrapping decides the number of lines.
    document.setTextWidth(bounds.width());
    const qreal height = document.documentLayout()->documentSize().height();
    // In bounds 40 high, text 16 high starts at 12 when centred and at 24 when aligned to the
    // bottom. Text taller than the bounds starts at 0, so its beginning stays visible. Top
    // alignment keeps 0.
    qreal top = 0;
    if (alignment() & Qt::AlignVCenter)
        top = std::max((bounds.height() - height) / 2, qreal(0));
    else if (alignment() & Qt::AlignBottom)
        top = std::max(bounds.height() - height, qreal(0));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The document layout paints uncoloured text with the Text role, while the label may use
    // another foreground role; its colour is copied over.
    if (foregroundRole() != QPalette::Text && isEnabled())
        context.palette.setColor(QPalette::Text, context.palette.color(foregroundRole()));
    painter.save();
    painter.translate(QPointF(bounds.x(), bounds.y() + top));
    painter.setClipRect(QRectF(0, 0, bounds.width(), bounds.height()));
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

void TSFadeoutTextField::paintEvent(QPaintEvent* event)
{
    if (!m_shouldFadeOut) {
        QLabel::paintEvent(event);
        return;
    }
    // The label's text drawn off screen, then shown through the mask.
    QImage drawn(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        // The block ends this painter before the mask painter opens on the same image, as an image
        // takes one painter at a time.
        QPainter offscreen(&drawn);
        offscreen.setFont(font());
        drawLabelText(offscreen);
    }
    const QImage mask = fadeMask();
    // The gray levels become the text's coverage.
    QImage alpha(mask.size(), QImage::Format_Alpha8);
    // Both formats hold one byte per pixel, so a gray level becomes an alpha value unchanged:
    // white 255 is opaque, black 0 transparent.
    for (int y = 0; y < mask.height(); ++y)
        memcpy(alpha.scanLine(y), mask.constScanLine(y), size_t(mask.width()));
    QPainter maskPainter(&drawn);
    // DestinationIn keeps the drawn text and scales it by the mask's alpha: a mask value of 128
    // leaves about half its coverage, 0 leaves nothing.
    maskPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    maskPainter.drawImage(0, 0, alpha);
    maskPainter.end();
    QPainter painter(this);
    painter.drawImage(0, 0, drawn);
}

// -- Notifying

TSNotifyingTextField::TSNotifyingTextField(QWidget* parent) : QLineEdit(parent) {}

void TSNotifyingTextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // The delegate is held as a QObject and cast across to the interface. The QPointer turns null
    // when that object is destroyed, so the field does not own it and need not be told.
    if (auto* delegate = m_delegate ? dynamic_cast<TSTextFieldDelegate*>(m_delegate.data()) : nullptr)
        delegate->textFieldDidBecomeFirstResponder(this);
}

// -- Enabled colours

TSTextField::TSTextField(QWidget* parent) : QLineEdit(parent) { applyColor(); }

void TSTextField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // Setting the palette in applyColor() brings a palette change event back here, which this test
    // lets pass without another round.
    if (event->type() == QEvent::EnabledChange)
        applyColor();
}

void TSTextField::applyColor()
{
    // The same colour goes into the three groups, so it does not matter which of them the style
    // picks.
    QPalette p = palette();
    const QColor color = isEnabled() ? QColor(Qt::black) : fieldWhite(0.5);
    p.setColor(QPalette::Active, QPalette::Text, color);
    p.setColor(QPalette::Inactive, QPalette::Text, color);
    p.setColor(QPalette::Disabled, QPalette::Text, color);
    setPalette(p);
}

// -- Table text

TSTableTextField::TSTableTextField(QWidget* parent) : QLabel(parent) {}

bool TSTableTextField::isInSelectedRow() const
{
    // Looks exactly two levels up, field to cell to row. A missing parent or a grandparent of
    // another type counts as not selected.
    QWidget* parent = parentWidget();
    auto* row = parent ? qobject_cast<TSTableRowView*>(parent->parentWidget()) : nullptr;
    return row && row->isSelected();
}

QColor TSTableTextField::currentTextColor() const { return isInSelectedRow() ? fieldWhite(0.15) : fieldWhite(0.6); }

void TSTableTextField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    const QRectF bounds = rect();
    const QString text = fontMetrics().elidedText(this->text(), Qt::ElideRight, width());
    // The label's horizontal alignment is kept, its vertical one replaced by centring.
    const Qt::Alignment align = (alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    // A soft light shadow half a point below.
    painter.setPen(fieldWhite(1, 0.5));
    painter.drawText(bounds.translated(0, 0.5), align, text);
    // Drawn second so that the text covers its shadow.
    painter.setPen(currentTextColor());
    painter.drawText(bounds, align, text);
}

// -- Right-aligned label

MiddleRightAlignedTextFieldCell::MiddleRightAlignedTextFieldCell(const QString& text, QWidget* parent) : QLabel(text, parent) {}

QRectF MiddleRightAlignedTextFieldCell::titleRectForBounds(const QRectF& b) const
{
    const QSizeF s = QFontMetricsF(font()).size(Qt::TextSingleLine, text());
    QRectF r = b.adjusted(2, 0, -2, 0);
    r.moveTop(b.y() - 0.5 + (b.height() - s.height()) / 2);
    r.setHeight(s.height());
    const double slack = std::max(0.0, r.width() - s.width());
    r.setWidth(r.width() - std::min(4.0, slack));
    return r;
}

void MiddleRightAlignedTextFieldCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    // Aligned to the top because the rectangle is already centred vertically.
    painter.drawText(titleRectForBounds(rect()), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, text());
}

// -- MIDI notes

TSMidiNoteDisplayField::TSMidiNoteDisplayField(QWidget* parent) : QLabel(parent) {}

QString TSMidiNoteDisplayField::stringForMidiNote(qint64 note)
{
    static const char* const names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // The unsigned cast turns a negative note into a huge number, so one comparison rejects both
    // ends. Note 61 gives 61 % 12 = 1 and 61 / 12 - 2 = 3, "C#3"; the range runs from "C-2" to
    // "G8".
    if (quint64(note) > 127)
        return QStringLiteral("N/A");
    return QString::fromLatin1(names[note % 12]) + QString::number(note / 12 - 2);
}

// -- Playlist outline

void TSPlaylistOutlineView::keyPressEvent(QKeyEvent* event)
{
    // Null when there is no delegate or it lacks the interface; Up and Down then do nothing but
    // are still accepted below.
    auto* handler = delegate() ? dynamic_cast<TSPlaylistOutlineKeyHandler*>(delegate()) : nullptr;
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        deleteItems();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // A local whose address is posted: the pointer is good only until this case ends, so an
        // observer that needs the values later has to copy them.
        TSKeyEvent info{event->key(), TSKeyCodeForQtKey(event->key()), event->modifiers()};
        TSNotificationCenter::defaultCenter().post(QStringLiteral("TSNavKeyDownNotification"), &info);
        break;
    }
    case Qt::Key_Down:
        if (handler)
            handler->outlineViewHandleDownKey(this);
        break;
    case Qt::Key_Up:
        if (handler)
            handler->outlineViewHandleUpKey(this);
        break;
    default:
        // Returns before the accept() below, leaving it to the base class whether the event is
        // accepted.
        TSOutlineView::keyPressEvent(event);
        return;
    }
    event->accept();
}

#include "moc_TSTextFields.cpp"
