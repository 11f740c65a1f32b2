/*
 * Builds the channel entries of the global DMX fixture and finds the layer that holds a given
 * address. Start addresses live in the user defaults as one map from key to address; a change
 * reads the map, edits the copy and writes it back. Channel counts are not saved with them: the
 * global layer takes its count from the cached layout, other layers from the spans that setLayers
 * fills. m_lock guards those spans and the layout override.
 */
#include "TSDMXDataProvider.h"

#include "TSUserDefaults.h"

using TSDefaults::defaults;

namespace {
const QString kStoredValues = QStringLiteral("TSCommunicationModuleDMXStoredValues");
const QString kDisabledLayers = QStringLiteral("DMX_DisabledLayers");
const QString kBaseAddress = QStringLiteral("TSDMXBaseAddress");
} // namespace

TSDMXDataProvider& TSDMXDataProvider::sharedDataProvider()
{
    // Made on the first call; the language guarantees that this happens once, even with several
    // threads.
    static TSDMXDataProvider provider;
    return provider;
}

// The cached layout is the one at address 1, so its "value" entries do not follow the base
// address. Within this class it serves as the source of the channel count.
TSDMXDataProvider::TSDMXDataProvider() : m_globalFixture(globalFixtureDataWithStartingAddress(1)) {}

QList<QVariantMap> TSDMXDataProvider::globalFixtureDataWithStartingAddress(quint64 start)
{
    struct Channel {
        const char* title;
        const char* info;
    };
    static const Channel channels[] = {
        {"Select Library Playlist", "Trigger with Range: 1-255"},
        {"Trigger Slide", "Trigger with Range: 1-255"},
        {"Select Video/Image Playlist", "Trigger with Range: 1-255"},
        {"Trigger Video/Image", "Trigger with Range: 1-255"},
        {"Select Audio Playlist", "Trigger with Range: 1-255"},
        {"Trigger Audio", "Trigger with Range: 1-255"},
        {"Transition Type", "Select Transition Type based on Index"},
        {"Transition Duration", "Set Transition Duration"},
        {"Timer Start", "Start Timer with Range: 1-255"},
        {"Timer Stop", "Stop Timer with Range: 1-255"},
        {"Timer Reset", "Reset Timer with Range: 1-255"},
        {"Control Channel", "Multiple functions based on the value range"},
    };
    static const char* const subCommands[] = {
        "Clear All", "Clear Slide", "Clear Background", "Clear Props", "Clear Audio", "Clear To Logo",
        "Video Control: Go To Beginning", "Video Control: Play", "Video Control: Pause",
        "Video Control: Toggle Play/Pause", "Playlist: Go To Previous Cue", "Playlist: Go To Next Cue",
        "Timeline: Start", "Timeline: Stop", "Timeline: Go To Beginning",
    };
    QList<QVariantMap> data;
    int code = 0;
    for (const Channel& channel : channels) {
        // Command codes count from 1 and addresses from start: with start 10, "Trigger Slide" has
        // code 2 and address 11.
        QVariantMap entry{{QStringLiteral("title"), QString::fromLatin1(channel.title)},
                          {QStringLiteral("info"), QString::fromLatin1(channel.info)},
                          {QStringLiteral("commandCode"), code + 1},
                          {QStringLiteral("value"), start + quint64(code)}};
        // Index 11 is the twelfth entry, the control channel. A channel added before it would move
        // the sub-commands to the wrong entry.
        if (code == 11) {
            QVariantList subs;
            int sub = 0;
            for (const char* title : subCommands) {
                // Each sub-command owns five values: the first 1 to 5, the second 6 to 10, the
                // fifteenth 71 to 75. Value 0 belongs to none.
                subs << QVariantMap{{QStringLiteral("title"), QString::fromLatin1(title)},
                                    {QStringLiteral("subCommandCode"), sub + 1},
                                    {QStringLiteral("range"),
                                     QVariantMap{{QStringLiteral("location"), 1 + 5 * sub}, {QStringLiteral("length"), 5}}}};
                ++sub;
            }
            entry.insert(QStringLiteral("subs"), subs);
        }
        data << entry;
        ++code;
    }
    data << effectsDataWithStartingAddress(start + 12);
    return data;
}

QList<QVariantMap> TSDMXDataProvider::globalFixtureCache() const
{
    QMutexLocker lock(&m_lock);
    return m_fixtureOverride ? *m_fixtureOverride : m_globalFixture;
}

quint64 TSDMXDataProvider::globalFixtureChannelCount() const
{
    return quint64(globalFixtureCache().size());
}

QVariantMap TSDMXDataProvider::storedValues() const
{
    return defaults().dictionaryForKey(kStoredValues);
}

void TSDMXDataProvider::setStartingAddress(quint64 address, const QString& uuid)
{
    QVariantMap stored = storedValues();
    // erase returns the next entry, so only the other branch steps forward.
    for (auto it = stored.begin(); it != stored.end();) {
        if (it.value().toULongLong() == address)
            it = stored.erase(it);
        else
            ++it;
    }
    // Also replaces an older address of the same key, so a layer has one start at most.
    stored.insert(uuid, address);
    defaults().setObject(stored, kStoredValues);
}

quint64 TSDMXDataProvider::startingAddressForLayerUUID(const QString& uuid) const
{
    const QVariantMap stored = storedValues();
    bool ok = false;
    const quint64 start = stored.value(uuid).toULongLong(&ok);
    // A key without a usable number gives NotFound and not 0, because 0 can be a stored address.
    return stored.contains(uuid) && ok ? start : NotFound;
}

QString TSDMXDataProvider::layerUUIDForAddress(quint64 address) const
{
    const QVariantMap stored = storedValues();
    // Fetched before the lock below, as globalFixtureCache takes the same mutex, which is not
    // recursive.
    const quint64 globalSpan = globalFixtureChannelCount();
    QHash<QString, quint64> spans;
    {
        QMutexLocker lock(&m_lock);
        spans = m_spans;
    }
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        bool ok = false;
        const quint64 start = it.value().toULongLong(&ok);
        if (!ok)
            continue;
        // A layer without a known span gets 0 channels and so matches no address.
        const quint64 span = it.key() == QLatin1String(kGlobalLayer) ? globalSpan : spans.value(it.key(), 0);
        // The end is not included: start 1 with 12 channels holds 1 to 12, not 13. Where layers
        // overlap, the first in key order wins.
        if (start <= address && address < start + span)
            return it.key();
    }
    return QString();
}

void TSDMXDataProvider::clearStartingAddresses()
{
    defaults().setObject(QVariantMap(), kStoredValues);
}

bool TSDMXDataProvider::layerUUIDIsDisabledForDMX(const QString& uuid) const
{
    return defaults().stringArrayForKey(kDisabledLayers).contains(uuid);
}

void TSDMXDataProvider::disableLayerUUIDForDMX(const QString& uuid)
{
    QStringList layers = defaults().stringArrayForKey(kDisabledLayers);
    // Keeps each key in the list once and saves a needless write.
    if (layers.contains(uuid))
        return;
    layers << uuid;
    defaults().setObject(layers, kDisabledLayers);
}

void TSDMXDataProvider::enableLayerUUIDForDMX(const QString& uuid)
{
    QStringList layers = defaults().stringArrayForKey(kDisabledLayers);
    // Writes only if something was removed.
    if (layers.removeAll(uuid) > 0)
        defaults().setObject(layers, kDisabledLayers);
}

qint64 TSDMXDataProvider::baseAddress()
{
    return defaults().integerForKey(kBaseAddress);
}

void TSDMXDataProvider::storeGlobalStartFromBaseAddress()
{
    const qint64 base = baseAddress();
    // Compares first, so an unchanged start is not written again. A negative base address is
    // ignored.
    if (base >= 0 && startingAddressForLayerUUID(QString::fromLatin1(kGlobalLayer)) != quint64(base))
        setStartingAddress(quint64(base), QString::fromLatin1(kGlobalLayer));
}

void TSDMXDataProvider::setLayers(const QList<std::tuple<QString, quint64, quint64>>& layers)
{
    // Must come first: setStartingAddress adds to the saved map, so old layers would otherwise
    // remain.
    clearStartingAddresses();
    {
        QMutexLocker lock(&m_lock);
        m_spans.clear();
        for (const auto& [uuid, start, count] : layers)
            m_spans.insert(uuid, count);
    }
    // If two layers have the same start, the later one in the list removes the earlier.
    for (const auto& [uuid, start, count] : layers)
        setStartingAddress(start, uuid);
}

void TSDMXDataProvider::setGlobalFixtureCache(const QList<QVariantMap>& channels)
{
    QMutexLocker lock(&m_lock);
    if (channels.isEmpty())
        m_fixtureOverride.reset();
    else
        m_fixtureOverride = channels;
}
