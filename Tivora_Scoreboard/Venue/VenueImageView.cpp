#include "VenueImageView.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace {

// A round light of the status colour, as the system draws its status images.
QIcon statusLight(const QColor& fill, const QColor& rim)
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(rim, 4));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(4, 4, 56, 56));
    return QIcon(pixmap);
}

} // namespace

VenueImageView::VenueImageView(QWidget* parent) : QLabel(parent) {}

void VenueImageView::setImageName(const QString& name)
{
    if (name == m_imageName)
        return;
    m_imageName = name;
    update();
}

QIcon VenueImageView::namedImage(const QString& name)
{
    if (name == QLatin1String("NSImageNameStatusAvailable"))
        return statusLight(QColor(0x34, 0xc7, 0x59), QColor(0x24, 0x8a, 0x3d));
    if (name == QLatin1String("NSImageNameStatusUnavailable"))
        return statusLight(QColor(0xff, 0x3b, 0x30), QColor(0xb0, 0x28, 0x20));
    if (name == QLatin1String("NSImageNameStatusPartiallyAvailable"))
        return statusLight(QColor(0xff, 0xcc, 0x00), QColor(0xb0, 0x8d, 0x00));
    if (name == QLatin1String("NSImageNameStatusNone"))
        return statusLight(QColor(0xe5, 0xe5, 0xe5), QColor(0x9a, 0x9a, 0x9a));
    if (name == QLatin1String("NSImageNameCaution") && QApplication::style())
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    return QIcon();
}

void VenueImageView::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    const QIcon icon = namedImage(m_imageName);
    if (icon.isNull())
        return;
    QPainter painter(this);
    const int side = qMin(width(), height());
    icon.paint(&painter, QRect((width() - side) / 2, (height() - side) / 2, side, side));
}

#include "moc_VenueImageView.cpp"
