#pragma once

#include <QVariantMap>

// Carries one attribute change into a text view: converting a run's
// attributes sets each attribute of the change, removes those whose value is
// null (an invalid QVariant), and, under the paragraph style, takes a
// dictionary of paragraph-style values ("lineSpacing", "alignment", ...) that
// change only those settings of the run's style.
class TSAttributeConverter {
public:
    explicit TSAttributeConverter(const QVariantMap& attributes) : m_attributes(attributes) {}
    static TSAttributeConverter converterWithAttributes(const QVariantMap& attributes)
    {
        return TSAttributeConverter(attributes);
    }

    const QVariantMap& attributes() const { return m_attributes; }
    QVariantMap convertAttributes(const QVariantMap& attributes) const;
    // Not a display element: no element reports this number.
    quint64 elementType() const { return 1; }
    QString debugDescription() const;

    // The null value that removes an attribute.
    static QVariant removal() { return QVariant(); }

private:
    QVariantMap m_attributes;
};
