#include "TSColorStringTransformer.h"

#include <QLocale>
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
    QStringList parts;
    for (float component : {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()})
        parts << QString::number(double(component), 'g', QLocale::FloatingPointShortest);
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
