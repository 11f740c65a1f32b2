#include "TSColorStringTransformer.h"

#include <QLocale>
#include <QRgba64>
#include <QLoggingCategory>
#include <QStringList>

Q_LOGGING_CATEGORY(lcTransformers, "app.transformers")

QString TSColorStringTransformer::transformedValue(const QVariant& value) const
{
    if (value.metaType().id() != QMetaType::QColor || !value.value<QColor>().isValid()) {
        qCWarning(lcTransformers) << "TSColorStringTransformer: not a colour:" << value;
        return QString();
    }
    const QColor rgb = value.value<QColor>().toRgb();
    const QRgba64 stored = rgb.rgba64();
    const quint16 components[] = {stored.red(), stored.green(), stored.blue(), stored.alpha()};
    QStringList parts;
    for (quint16 component : components) {
        // QColor keeps 16 bits a component: the shortest text of the value
        // that reads back to the same colour.
        const double exact = component / 65535.0;
        QString text = QString::number(exact, 'g', QLocale::FloatingPointShortest);
        for (int digits = 1; digits <= 17; ++digits) {
            const QString candidate = QString::number(exact, 'g', digits);
            if (qRound(candidate.toDouble() * 65535.0) == component) {
                text = candidate;
                break;
            }
        }
        parts << text;
    }
    return parts.join(QLatin1Char(' '));
}

QColor TSColorStringTransformer::reverseTransformedValue(const QString& text) const
{
    const QStringList parts = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return QColor();
    double c[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        c[i] = parts[i].toDouble(&ok);
        if (!ok)
            return QColor();
    }
    return QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2]), float(c[3]));
}
