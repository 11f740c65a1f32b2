/*
 * Keeps a label's size hints independent of its text and shortens the text to the width it gets.
 * Changes of text, mode, width or font all end in elide(), which sets the visible text and the
 * tool tip.
 */
#include "TSElidedLabel.h"

#include <QEvent>
#include <QResizeEvent>

#include <algorithm>

TSElidedLabel::TSElidedLabel(const QString& sample, QWidget* parent) : QLabel(parent), m_sample(sample)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void TSElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    m_mode = mode;
    elide();
}

void TSElidedLabel::setFullText(const QString& text)
{
    m_fullText = text;
    elide();
}

QSize TSElidedLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int extra = m.left() + m.right() + 2 * margin() + 4;
    // The 4 spare pixels exceed the 2 that elide() takes off, so a text as wide as the sample fits
    // whole.
    return QSize(fontMetrics().horizontalAdvance(m_sample) + extra,
                 std::max(QLabel::minimumSizeHint().height(), fontMetrics().height() + m.top() + m.bottom()));
}

QSize TSElidedLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    const int extra = m.left() + m.right() + 2 * margin() + 4;
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("Wi\u2026")) + extra, sizeHint().height());
}

void TSElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void TSElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void TSElidedLabel::elide()
{
    const int room = contentsRect().width() - 2 * margin() - 2;
    const QString shown = fontMetrics().horizontalAdvance(m_fullText) <= room
                              ? m_fullText
                              : fontMetrics().elidedText(m_fullText, m_mode, std::max(0, room));
    // Setting the same text again would only trigger needless layout work, as elide() runs on
    // every resize.
    if (shown != text())
        setText(shown);
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}

#include "moc_TSElidedLabel.cpp"
