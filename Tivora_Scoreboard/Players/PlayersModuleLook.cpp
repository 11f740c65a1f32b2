/*
 * Builds the players module's shared widgets and pictures on demand and keeps no state between
 * calls. The footer's fill and the drawn silhouette both take their colour from grey, so a change
 * there shows in each.
 */
#include "PlayersModuleLook.h"

#include "TSLocalizedString.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QWidget>

namespace PlayersModuleLook {

QColor grey(double white)
{
    const float level = float(white);
    return QColor::fromRgbF(level, level, level, 1.0f);
}

void setBackgroundWhite(QWidget* widget, double white)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, grey(white));
    widget->setPalette(palette);
    // A plain child widget does not paint its palette's Window colour by itself, so without this
    // the grey would not show.
    widget->setAutoFillBackground(true);
}

QWidget* makeFooter(QHBoxLayout** row)
{
    auto* footer = new QWidget;
    footer->setFixedHeight(footerHeight);
    setBackgroundWhite(footer, 0.55);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(margin, 0, margin, 0);
    if (row)
        *row = layout;
    return footer;
}

QLabel* makeLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFrameShape(QFrame::NoFrame);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAutoFillBackground(false);
    // Keeps QLabel from detecting rich text, so a text that looks like HTML is shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    return label;
}

QPixmap genericUserImage(int size)
{
    const QIcon themed = QIcon::fromTheme(QStringLiteral("avatar-default"));
    if (!themed.isNull())
        return themed.pixmap(size, size);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(grey(0.55));
    // The parts scale with size: at 128 the head is a circle 46.08 wide, and the body's corner
    // radius of 23.04 is half its height, which rounds its ends fully.
    const double s = size;
    painter.drawEllipse(QRectF(s * 0.32, s * 0.12, s * 0.36, s * 0.36));
    QPainterPath body;
    body.addRoundedRect(QRectF(s * 0.16, s * 0.54, s * 0.68, s * 0.36), s * 0.18, s * 0.18);
    painter.drawPath(body);
    return pixmap;
}

QString text(const char* key, const char* value)
{
    return TSLocalizedString(QString::fromLatin1(key), QString(), QString::fromUtf8(value));
}

} // namespace PlayersModuleLook
