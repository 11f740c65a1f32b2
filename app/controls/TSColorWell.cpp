/*
 * Draws buttons that show a colour over a checkerboard and edit it through one colour dialog
 * shared by all wells. A click runs activate(), which moves the dialog to the well's window, loads
 * the well's colour and connects the dialog to setColor(). From then on each pick updates that
 * well and emits colorChanged, until another well takes the dialog over.
 */
#include "TSColorWell.h"

#include <QColorDialog>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "TSNotificationCenter.h"
#include "TSUIColor.h"

TSColorWell::TSColorWell(QWidget* parent) : QPushButton(parent)
{
    setMinimumSize(36, 22);
    // The lambda calls activate() virtually, so a subclass's override runs on a click too.
    connect(this, &QPushButton::clicked, this, [this] { activate(); });
}

void TSColorWell::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged(color);
}

QColorDialog* TSColorWell::sharedColorPanel()
{
    // The dialog becomes a child of a well's window and is deleted with it; the QPointer then
    // turns null and the next call makes a new one.
    static QPointer<QColorDialog> panel;
    if (!panel) {
        panel = new QColorDialog;
        panel->setOption(QColorDialog::NoButtons);
    }
    return panel;
}

void TSColorWell::activate()
{
    // Announced before the panel changes hands.
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSColorWellWillActivateNotification"), this);
    QColorDialog* panel = sharedColorPanel();
    // The panel belongs to the well's window: a click there keeps it in front.
    if (QWidget* owner = window(); owner && owner != panel && panel->parentWidget() != owner) {
        const QColorDialog::ColorDialogOptions options = panel->options();
        // setParent() hides a widget, so its visibility has to be noted before the move.
        const bool shown = panel->isVisible();
        panel->setParent(owner, Qt::Tool);
        panel->setOptions(options);
        if (shown)
            panel->show();
    }
    // The old well must be cut off before the new colour is loaded, or it would take on that
    // colour. This well is connected only afterwards, so loading does not echo back to it.
    panel->disconnect(SIGNAL(currentColorChanged(QColor)));
    panel->setCurrentColor(m_color);
    connect(panel, &QColorDialog::currentColorChanged, this, &TSColorWell::setColor);
    panel->show();
    panel->raise();
}

void TSColorWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect().adjusted(3, 3, -3, -3);
    painter.fillRect(r, TSUIColor::tsCheckerboardColor());
    painter.fillRect(r, m_color);
    if (!isEnabled()) {
        // A well that cannot act shows its colour faded behind a grey veil.
        painter.fillRect(r, QColor(128, 128, 128, 170));
        painter.setPen(Qt::gray);
    } else {
        painter.setPen(Qt::black);
    }
    // A one-pixel outline covers one pixel more than its rectangle each way, hence the -1 to stay
    // on the filled area.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
}

void TSColorWellWithAlpha::activate()
{
    sharedColorPanel()->setOption(QColorDialog::ShowAlphaChannel, true);
    TSColorWell::activate();
}

void TSRoundedColorWell::paintEvent(QPaintEvent* event)
{
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 5, 5);
    QPainter base(this);
    base.setClipPath(clip);
    base.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    base.fillRect(r, TSUIColor::tsCheckerboardColor());
    base.fillRect(r, color());
    if (!isEnabled())
        base.fillRect(r, QColor(128, 128, 128, 170));
    base.setPen(isEnabled() ? Qt::black : Qt::gray);
    base.drawRoundedRect(r, 5, 5);
    Q_UNUSED(event);
}

#include "moc_TSColorWell.cpp"
