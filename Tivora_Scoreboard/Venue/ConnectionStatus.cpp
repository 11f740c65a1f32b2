#include "ConnectionStatus.h"
#include "VenueText.h"

#include <QPainter>


std::optional<ConnectionStatus> connectionStatusFromRaw(int raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<ConnectionStatus>(raw);
}

QImage statusImage(StatusImageName name)
{
    constexpr int size = 16;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill;
    switch (name) {
    case StatusImageName::available:
        fill = QColor(40, 200, 64);
        break;
    case StatusImageName::partiallyAvailable:
        fill = QColor(254, 188, 46);
        break;
    case StatusImageName::unavailable:
        fill = QColor(255, 69, 58);
        break;
    case StatusImageName::none:
        fill = QColor(200, 200, 200);
        break;
    }
    painter.setPen(QPen(fill.darker(130), 1.0));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(2.5, 2.5, size - 5, size - 5));
    return image;
}

QImage connectionStatusImage(ConnectionStatus status)
{
    switch (status) {
    case ConnectionStatus::unavailable:
        return statusImage(StatusImageName::unavailable);
    case ConnectionStatus::available:
        return statusImage(StatusImageName::available);
    case ConnectionStatus::none:
        break;
    }
    return statusImage(StatusImageName::none);
}

QString connectionStatusTitle(ConnectionStatus status)
{
    switch (status) {
    case ConnectionStatus::unavailable:
        return VenueText::localized(QStringLiteral("Unavailable"));
    case ConnectionStatus::available:
        return VenueText::localized(QStringLiteral("Available"));
    case ConnectionStatus::none:
        break;
    }
    return VenueText::localized(QStringLiteral("Status"));
}
