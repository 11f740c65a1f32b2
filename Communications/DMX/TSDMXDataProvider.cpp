#include "TSDMXDataProvider.h"

TSDMXDataProvider& TSDMXDataProvider::sharedDataProvider()
{
    static TSDMXDataProvider provider;
    return provider;
}

QString TSDMXDataProvider::layerUUIDForAddress(quint64 address) const
{
    QMutexLocker lock(&m_lock);
    for (const auto& [uuid, start, count] : m_layers)
        if (address >= start && address < start + count)
            return uuid;
    return QString();
}

quint64 TSDMXDataProvider::startingAddressForLayerUUID(const QString& uuid) const
{
    QMutexLocker lock(&m_lock);
    for (const auto& [id, start, count] : m_layers)
        if (id == uuid)
            return start;
    return NotFound;
}

QList<QVariantMap> TSDMXDataProvider::globalFixtureCache() const
{
    QMutexLocker lock(&m_lock);
    return m_globalFixture;
}

void TSDMXDataProvider::setLayers(const QList<std::tuple<QString, quint64, quint64>>& layers)
{
    QMutexLocker lock(&m_lock);
    m_layers = layers;
}

void TSDMXDataProvider::setGlobalFixtureCache(const QList<QVariantMap>& channels)
{
    QMutexLocker lock(&m_lock);
    m_globalFixture = channels;
}
