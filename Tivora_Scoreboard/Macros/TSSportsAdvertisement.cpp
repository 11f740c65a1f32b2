/*
 * Converts an advertisement record to and from an XML element. Reading stores a copy of the
 * element and then takes the known attributes from it; writing starts from that copy and replaces
 * those attributes with the current fields. Attributes the code does not know therefore survive a
 * round trip.
 */
#include "TSSportsAdvertisement.h"

#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"

#include <cmath>

// A node that is not an element still gives a record, with its default values, never null.
std::shared_ptr<TSSportsAdvertisement> TSSportsAdvertisement::initWithTSXMLNode(const TSXMLNode& node)
{
    auto record = std::make_shared<TSSportsAdvertisement>();
    record->deserializeWithTSXMLNode(node);
    return record;
}

void TSSportsAdvertisement::registerXMLClass() { TSXMLClassRegistry::registerModelClass<TSSportsAdvertisement>(QStringLiteral("TSSportsAdvertisement")); }

TSXMLElement TSSportsAdvertisement::tsXMLElement() const
{
    TSXMLElement element = m_element.isNull() ? TSXMLElement(tsXMLClassName()) : m_element.copy().toElement();
    element.setName(tsXMLClassName());
    // The list that holds the record adds its own marks again.
    element.removeAttributeForName(TSXMLNames::ivarName);
    // An unset value must remove the attribute, or the one kept from reading would come back in
    // the output.
    if (m_directoryPath)
        element.setAttribute(QStringLiteral("directoryPath"), *m_directoryPath);
    else
        element.removeAttributeForName(QStringLiteral("directoryPath"));
    if (m_zoneUUID)
        element.setAttribute(QStringLiteral("zoneUUID"), *m_zoneUUID);
    else
        element.removeAttributeForName(QStringLiteral("zoneUUID"));
    element.setAttribute(QStringLiteral("currentIndex"), QString::number(m_currentIndex));
    element.setAttribute(QStringLiteral("drawRect"), TSXMLStringFromRect(m_drawRect));
    element.setAttribute(QStringLiteral("enableStartIndex"), m_enableStartIndex ? QStringLiteral("true") : QStringLiteral("false"));
    element.setAttribute(QStringLiteral("startIndex"), QString::number(m_startIndex));
    // number() writes six significant digits, which hides the float's rounding: 0.1 is written as
    // "0.1".
    element.setAttribute(QStringLiteral("itemDuration"), QString::number(double(m_itemDuration)));
    element.setAttribute(QStringLiteral("timeScale"), QString::number(m_timeScale));
    return element;
}

// An attribute that is missing, or a number that does not parse, leaves its field alone. On a
// record already in use the earlier value stays.
void TSSportsAdvertisement::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return;
    m_element = element.copy().toElement();
    auto text = [&](const char* name) { return TSXMLReading::attributeText(element, QString::fromLatin1(name)); };
    auto integer = [&](const char* name, qint64& out) {
        bool ok = false;
        const qint64 value = text(name).toLongLong(&ok);
        // toLongLong() returns 0 on failure, so without this check a text such as "12x" would
        // reset the field.
        if (ok)
            out = value;
    };
    if (const QString path = text("directoryPath"); !path.isNull())
        m_directoryPath = path;
    if (const QString zone = text("zoneUUID"); !zone.isNull())
        m_zoneUUID = zone;
    integer("currentIndex", m_currentIndex);
    integer("startIndex", m_startIndex);
    integer("timeScale", m_timeScale);
    if (const QString rect = text("drawRect"); !rect.isNull())
        m_drawRect = TSXMLRectFromString(rect);
    // Three spellings count as on, and case matters; other text, such as "TRUE", turns the flag
    // off.
    if (const QString on = text("enableStartIndex"); !on.isNull())
        m_enableStartIndex = on == QLatin1String("true") || on == QLatin1String("YES") || on == QLatin1String("1");
    bool ok = false;
    const double duration = text("itemDuration").toDouble(&ok);
    if (ok && std::isfinite(duration))
        m_itemDuration = float(duration);
}
