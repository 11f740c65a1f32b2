#pragma once

#include "TSObject.h"
#include "TSXMLSerializing.h"
#include "TSZoneElement.h"

#include <QList>

#include <memory>

// The zone list as written to the zone-data file: one "array" child
// ("tsXMLIvarName" "zones") of zone elements, in list order.
class TSZoneData : public TSObject, public TSXMLSerializing {
    TS_OBJECT(TSZoneData, TSObject)
public:
    using ZoneList = QList<std::shared_ptr<TSZoneElement>>;

    ZoneList& zones() { return m_zones; }
    const ZoneList& zones() const { return m_zones; }
    void setZones(const ZoneList& zones) { m_zones = zones; }
    static QStringList properties() { return {QStringLiteral("zones")}; }

    QString tsXMLClassName() const override { return QStringLiteral("TSZoneData"); }
    TSXMLElement tsXMLElement() const override;
    // Raises "Invalid Node Kind" for a node that is no element, "Missing
    // ivarName" for a child with neither marking attribute, and "Invalid Class
    // Name" for a member that names no class. Members of another class than
    // the zone element are skipped. The root's name plays no part.
    static std::shared_ptr<TSZoneData> initWithTSXMLNode(const TSXMLNode& node);

private:
    static void registerKeys(TSKeyRegistrar<TSZoneData>&) {}
    ZoneList m_zones;
};
