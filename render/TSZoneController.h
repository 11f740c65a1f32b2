#pragma once

#include <QRectF>
#include <QString>

#include <optional>

// Output zones of the current bundle as the shell reads them.
class TSZoneController {
public:
    struct Zone {
        QRectF bounds;
        int layerIndex = 0;
    };
    static TSZoneController& sharedController()
    {
        static TSZoneController controller;
        return controller;
    }
    void loadDataFile() {}
    std::optional<Zone> zoneForUUID(const QString&) const { return std::nullopt; }
};
