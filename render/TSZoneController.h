#pragma once

#include "TSIndexSet.h"
#include "TSZoneData.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

// The zones of the open scoreboard bundle: an ordered list kept in the
// bundle's "ZoneData.xml". Index 0 is the top of the list; after every
// structural change the zone at index i of n has layerIndex n - 1 - i, the
// list is saved and "TSZoneEditorDidFinishEditing" is posted. Main thread
// only.
class TSZoneController {
public:
    static inline const QString TSZoneEditorDidFinishEditing = QStringLiteral("TSZoneEditorDidFinishEditing");

    // Made on first use; it loads the file of the bundle the user-data path
    // names at that moment.
    static TSZoneController& sharedController();
    // Where the bundle is (the general settings' user-data path, "~" allowed).
    static void setUserDataPathProvider(std::function<QString()> provider);

    // Replaces the list from the file; a missing file gives an empty list,
    // written at once. A file that cannot be read keeps the list in force
    // and is set aside as "ZoneData.xml.unreadable" before the next save.
    void loadDataFile();
    // False when writing failed (logged; the list stays).
    bool saveData();
    QString dataPath() const;

    std::shared_ptr<TSZoneData> zoneData() const { return m_zoneData; }
    void setZoneData(const std::shared_ptr<TSZoneData>& data) { m_zoneData = data ? data : std::make_shared<TSZoneData>(); }
    TSZoneData::ZoneList& zones() { return m_zoneData->zones(); }

    std::shared_ptr<TSZoneElement> zoneForUUID(const QString& uuid) const;
    // A new zone, not yet in the list.
    std::shared_ptr<TSZoneElement> zoneWithRect(const QRectF& rect) const;
    void insertZones(const TSZoneData::ZoneList& zones, const TSIndexSet& indexes);
    void moveZonesFromIndexes(const TSIndexSet& from, const TSIndexSet& to);
    void removeZonesAtIndexes(const TSIndexSet& indexes);
    void applyProperLayerIndexes();
    quint64 firstAvailableLayerIndex() const;

    struct MenuItem {
        QString title;
        QImage image;
        std::shared_ptr<TSZoneElement> representedObject;
    };
    QList<MenuItem> zoneMenuItems() const;
    // 80 x 45: the zone's rectangle on the output in its fill colour.
    QImage imageForZone(const TSZoneElement& zone) const;

    TSZoneController();

private:
    std::shared_ptr<TSZoneData> m_zoneData = std::make_shared<TSZoneData>();
    QString m_unreadablePath; // a file that failed to load, to set aside before writing
};
