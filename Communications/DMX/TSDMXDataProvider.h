#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QVariantMap>

#include <limits>
#include <optional>
#include <tuple>

// The DMX channel layout: the global fixture (twelve channels from a base
// address the user sets), the starting address of each layer key in the user
// defaults ("TSCommunicationModuleDMXStoredValues"), and the layers switched
// off for DMX ("DMX_DisabledLayers").
class TSDMXDataProvider {
public:
    static constexpr quint64 NotFound = quint64(std::numeric_limits<qint64>::max());
    static constexpr const char* kGlobalLayer = "global";

    static TSDMXDataProvider& sharedDataProvider();

    // The twelve channel entries ("title", "info", "commandCode", "value" =
    // address, and on the control channel "subs" of {"title",
    // "subCommandCode", "range": {"location", "length"}}), then the effects.
    static QList<QVariantMap> globalFixtureDataWithStartingAddress(quint64 start);
    static QList<QVariantMap> effectsDataWithStartingAddress(quint64) { return {}; }
    static QList<QVariantMap> transitionData() { return {}; }
    // The layout at address 1, made once.
    QList<QVariantMap> globalFixtureCache() const;
    quint64 globalFixtureChannelCount() const;

    // One address starts at most one layer: another key at the same address
    // is removed.
    void setStartingAddress(quint64 address, const QString& uuid);
    quint64 startingAddressForLayerUUID(const QString& uuid) const;
    // The layer whose channels hold the address, or a null string.
    QString layerUUIDForAddress(quint64 address) const;
    void clearStartingAddresses();

    bool layerUUIDIsDisabledForDMX(const QString& uuid) const;
    void disableLayerUUIDForDMX(const QString& uuid);
    void enableLayerUUIDForDMX(const QString& uuid);

    // "TSDMXBaseAddress", where the global fixture starts.
    static qint64 baseAddress();
    // Stores the base address as the global fixture's start, so that DMX
    // works before the preferences have been opened.
    void storeGlobalStartFromBaseAddress();

    // For tests: layers with channel counts of their own, and another layout
    // (an empty one restores the real layout).
    void setLayers(const QList<std::tuple<QString, quint64, quint64>>& layers);
    void setGlobalFixtureCache(const QList<QVariantMap>& channels);

private:
    TSDMXDataProvider();
    QVariantMap storedValues() const;

    mutable QMutex m_lock;
    QList<QVariantMap> m_globalFixture;
    std::optional<QList<QVariantMap>> m_fixtureOverride;
    QHash<QString, quint64> m_spans;
};
