/*
 * Merges the converter's stored change into a copy of a run's attributes and returns the copy, so
 * neither input map is altered. Each stored entry takes one of three paths in convertAttributes:
 * an invalid value drops the key, a map under the paragraph style is applied setting by setting
 * through setParagraphValue, and anything else replaces the old value whole. Removals and
 * unrecognised paragraph settings are logged under one category.
 */
#include "TSAttributeConverter.h"

#include "TSTextAttributes.h"

#include <QDebug>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAttributeConverter, "model.text")

namespace {

// A value that does not convert to a number becomes 0 and is still stored; an unknown key changes
// nothing but logs a warning.
void setParagraphValue(TSParagraphStyle& style, const QString& key, const QVariant& value)
{
    const double v = value.toDouble();
    if (key == QLatin1String("alignment"))
        style.alignment = TSTextAlignment(value.toInt());
    else if (key == QLatin1String("lineSpacing"))
        style.lineSpacing = v;
    else if (key == QLatin1String("lineHeightMultiple"))
        style.lineHeightMultiple = v;
    else if (key == QLatin1String("minimumLineHeight"))
        style.minimumLineHeight = v;
    else if (key == QLatin1String("maximumLineHeight"))
        style.maximumLineHeight = v;
    else if (key == QLatin1String("paragraphSpacing"))
        style.paragraphSpacing = v;
    else if (key == QLatin1String("paragraphSpacingBefore"))
        style.paragraphSpacingBefore = v;
    else if (key == QLatin1String("firstLineHeadIndent"))
        style.firstLineHeadIndent = v;
    else if (key == QLatin1String("headIndent"))
        style.headIndent = v;
    else if (key == QLatin1String("tailIndent"))
        style.tailIndent = v;
    else if (key == QLatin1String("defaultTabInterval"))
        style.defaultTabInterval = v;
    else
        qCWarning(lcAttributeConverter, "no paragraph setting %s", qPrintable(key));
}

} // namespace

QVariantMap TSAttributeConverter::convertAttributes(const QVariantMap& attributes) const
{
    if (m_attributes.isEmpty())
        return attributes;
    QVariantMap result = attributes;
    for (auto it = m_attributes.cbegin(); it != m_attributes.cend(); ++it) {
        const QString& key = it.key();
        const QVariant& value = it.value();
        if (!value.isValid()) {
            qCInfo(lcAttributeConverter, "%s removing attribute %s", qPrintable(debugDescription()), qPrintable(key));
            result.remove(key);
        } else if (key == TSTextAttributeName::paragraphStyle && value.metaType().id() == QMetaType::QVariantMap) {
            // Starting from the run's present style keeps the settings the map leaves out:
            // {lineSpacing: 4} applied to a style with headIndent 20 still has headIndent 20
            // afterwards.
            TSParagraphStyle style = TSTextAttributes::paragraphStyleOf(attributes);
            const QVariantMap settings = value.toMap();
            for (auto s = settings.cbegin(); s != settings.cend(); ++s)
                setParagraphValue(style, s.key(), s.value());
            result.insert(key, QVariant::fromValue(style));
        } else {
            // A paragraph style given as anything but a map also lands here and replaces the run's
            // style entirely.
            result.insert(key, value);
        }
    }
    return result;
}

QString TSAttributeConverter::debugDescription() const
{
    QString text;
    QDebug(&text).nospace() << m_attributes;
    return QStringLiteral("<TSAttributeConverter: %1> attributes: %2").arg(quintptr(this), 0, 16).arg(text);
}
