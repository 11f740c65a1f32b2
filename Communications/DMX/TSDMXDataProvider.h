#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QVariantMap>

#include <limits>
#include <tuple>

// The fixture layout of the DMX channels: layers with their channel blocks
// and the global fixture's channel descriptions.
class TSDMXDataProvider {
public:
    static constexpr quint64 NotFound = quint64(std::numeric_limits<qint64>::max());

    static TSDMXDataProvider& sharedDataProvider();

    // The layer whose channel block holds the 1-based address, or a null string.
    QString layerUUIDForAddress(quint64 address) const;
    // The layer's first address, or NotFound.
    quint64 startingAddressForLayerUUID(const QString& uuid) const;
    // The global fixture's channel descriptions in channel order: "commandCode"
    // and, for the control channel (12), "subs": a list of {"range":
    // {"location", "length"}, "subCommandCode"} over the levels 0 to 255.
    QList<QVariantMap> globalFixtureCache() const;

    // The layout: layer identifier, first address, channel count.
    void setLayers(const QList<std::tuple<QString, quint64, quint64>>& layers);
    void setGlobalFixtureCache(const QList<QVariantMap>& channels);

private:
    mutable QMutex m_lock;
    QList<std::tuple<QString, quint64, quint64>> m_layers;
    QList<QVariantMap> m_globalFixture;
};
