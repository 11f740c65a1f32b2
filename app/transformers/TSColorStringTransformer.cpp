/*
 * Turns a QColor into text of four components from 0 to 1 and reads such text back. The two
 * QVariant overrides check for nil and for the exact type, then hand the value to the static
 * functions, which do the conversion. A refused value gives an empty QVariant, with a log line
 * unless it was nil.
 */
#include "TSColorStringTransformer.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QRgba64>
#include <QStringList>

Q_LOGGING_CATEGORY(lcTransformers, "app.transformers")

QString TSColorStringTransformer::stringFromColor(const QColor& color)
{
    if (!color.isValid())
        return QString();
    const QColor rgb = color.toRgb();
    const QRgba64 stored = rgb.rgba64();
    const quint16 components[] = {stored.red(), stored.green(), stored.blue(), stored.alpha()};
    QStringList parts;
    // Tries 1 to 17 significant digits and stops at the first text that rounds to the same 16-bit
    // value. For 32896 the exact value is 0.50196078...: "0.5" gives 32768 and "0.502" gives
    // 32899, so five digits, "0.50196", are kept.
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

QColor TSColorStringTransformer::colorFromString(const QString& text)
{
    // Trimmed, then split at every blank or line break: two blanks in a row
    // make an empty part, and anything but four parts is transparent black.
    static const QRegularExpression separator(QStringLiteral("\\s"));
    const QStringList parts = text.trimmed().split(separator);
    float c[4] = {0, 0, 0, 0};
    if (parts.size() == 4)
        for (int i = 0; i < 4; ++i)
            c[i] = TSValueTransformer::floatValue(QVariant(parts[i]));
    // Clamping keeps each component in range: a 2 counts as 1, a -1 as 0.
    return QColor::fromRgbF(qBound(0.0f, c[0], 1.0f), qBound(0.0f, c[1], 1.0f), qBound(0.0f, c[2], 1.0f),
                            qBound(0.0f, c[3], 1.0f));
}

QVariant TSColorStringTransformer::transformedValue(const QVariant& value) const
{
    if (isNil(value))
        return QVariant();
    // An invalid QColor stops here, so the empty text stringFromColor has for it is not returned
    // as a value.
    if (value.metaType().id() != QMetaType::QColor || !value.value<QColor>().isValid()) {
        qCWarning(lcTransformers, "%s unable to transform %s (instance of %s) to string.", "TSColorStringTransformer",
                  qPrintable(value.toString()), value.metaType().name());
        return QVariant();
    }
    return QVariant(stringFromColor(value.value<QColor>()));
}

QVariant TSColorStringTransformer::reverseTransformedValue(const QVariant& value) const
{
    if (isNil(value))
        return QVariant();
    if (value.metaType().id() != QMetaType::QString) {
        qCWarning(lcTransformers, "*** %s unable to transform %s (instance of %s) to color. Defaulting to nil.",
                  "TSColorStringTransformer", qPrintable(value.toString()), value.metaType().name());
        return QVariant();
    }
    // Malformed text is not refused: it comes back as a valid QColor, transparent black, not as an
    // empty QVariant.
    return QVariant(colorFromString(value.toString()));
}
