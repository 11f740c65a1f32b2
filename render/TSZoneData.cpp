/*
 * Turns the zone list into XML and back; reading fills a new object that is handed out once the
 * whole node has been read, so an exception leaves no half-read list behind.
 */
#include "TSZoneData.h"

#include "TSXMLClassRegistry.h"

TSXMLElement TSZoneData::tsXMLElement() const
{
    TSXMLElement root(tsXMLClassName());
    TSXMLElement array(QStringLiteral("array"));
    array.addAttribute(TSXMLAttributes::attributeWithName(TSXMLNames::ivarName, QStringLiteral("zones")));
    // Null entries are left out, so the written array can be shorter than the list.
    for (const auto& zone : m_zones)
        if (zone)
            array.addChild(zone->tsXMLElement());
    root.addChild(array);
    return root;
}

std::shared_ptr<TSZoneData> TSZoneData::initWithTSXMLNode(const TSXMLNode& node)
{
    if (node.toElement().isNull())
        throw TSXMLException(QStringLiteral("Invalid Node Kind"),
                             QStringLiteral("Unable to init %1 from node kind %2")
                                 .arg(QStringLiteral("TSZoneData"))
                                 .arg(TSXMLReading::nodeKind(node)));
    const TSXMLElement element = node.toElement();
    auto data = std::make_shared<TSZoneData>();
    TSXMLReading::visitChildren(data.get(), element, [&](const QString& ivarName, const TSXMLElement& child) {
        if (ivarName != QLatin1String("zones"))
            return true; // other lists are skipped
        ZoneList zones;
        for (const TSXMLElement& member : child.childElements()) {
            // The class attribute comes first and the element's own name stands in when it is
            // missing or empty.
            QString name = TSXMLReading::attributeText(member, TSXMLNames::className);
            if (name.isEmpty())
                name = member.name();
            // An unknown class ends the whole read, while a known class other than the zone
            // element is passed over below.
            if (!TSXMLClassRegistry::sharedRegistry().classNamed(name))
                throw TSXMLException(QStringLiteral("Invalid Class Name"),
                                     QStringLiteral("No class named %1").arg(name));
            if (name != QLatin1String("TSZoneElement"))
                continue;
            if (auto zone = TSZoneElement::initWithTSXMLNode(member))
                zones.append(zone);
        }
        // Replaces rather than appends: with two "zones" children the later one counts.
        data->m_zones = zones;
        return true;
    });
    return data;
}
