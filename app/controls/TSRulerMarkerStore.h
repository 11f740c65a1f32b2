#pragma once

#include "TSRulerView.h"
#include "TSUserDefaults.h"

#include <QList>
#include <QPointF>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <functional>

// The guide markers of the editing canvases, kept in the user defaults as a
// list of {orientation, location}: orientation 0 for the horizontal ruler,
// 1 for the vertical one. Every canvas recalls the same markers.
namespace TSRulerMarkerStore {

inline const QString markersKey = QStringLiteral("TSRulerMarkersUserDefaultKey");
inline const QString orientationKey = QStringLiteral("TSRulerMarkerInfoOrientationKey");
inline const QString locationKey = QStringLiteral("TSRulerMarkerInfoLocationKey");

inline void save(const QList<TSRulerMarker*>& horizontal, const QList<TSRulerMarker*>& vertical)
{
    QVariantList list;
    for (TSRulerMarker* m : horizontal)
        list.append(QVariantMap{{orientationKey, quint64(0)}, {locationKey, m->markerLocation()}});
    for (TSRulerMarker* m : vertical)
        list.append(QVariantMap{{orientationKey, quint64(1)}, {locationKey, m->markerLocation()}});
    TSUserDefaults::standardUserDefaults().setObject(list, markersKey);
}

// Empties both rulers and adds the stored markers through add, with the point
// on the ruler; a damaged entry is skipped, not drawn somewhere.
inline void recall(TSRulerView* horizontal, TSRulerView* vertical,
                   const std::function<void(const QPointF&, TSRulerView*)>& add)
{
    const QVariantList saved = TSUserDefaults::standardUserDefaults().arrayForKey(markersKey);
    horizontal->removeAllMarkers();
    vertical->removeAllMarkers();
    for (const QVariant& entry : saved) {
        const QVariantMap info = entry.toMap();
        bool ok = false;
        const double location = info.value(locationKey).toDouble(&ok);
        if (!ok || !std::isfinite(location))
            continue;
        if (info.value(orientationKey).toULongLong() != 0)
            add(QPointF(0, location), vertical);
        else
            add(QPointF(location, 0), horizontal);
    }
}

} // namespace TSRulerMarkerStore
