#pragma once

#include "TSObject.h"
#include "TSSportsDisplayItem.h"
#include "TSXMLSerializing.h"

#include <QImage>
#include <QRectF>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class TSZoneElement;

// One advertisement rotation: the folder whose files rotate, the time each
// file is shown, the zone (or its own rectangle) on the advertisement layer
// and where a rotation starts. Every field is observable through its setter.
// The folder and the rectangle may be read from other threads (the image
// check); everything else is main-thread only.
class TSSportsAdvertisement : public TSObject, public TSXMLSerializing, public TSSportsDisplayItem {
    TS_OBJECT(TSSportsAdvertisement, TSObject)
public:
    TSSportsAdvertisement() = default;

    // A node that is not an element gives an entry with the defaults.
    static std::shared_ptr<TSSportsAdvertisement> initWithTSXMLNode(const TSXMLNode& node);
    static void registerXMLClass();
    // The persistent values, in order.
    static QStringList properties();

    bool enableStartIndex() const { return m_enableStartIndex; }
    void setEnableStartIndex(bool on) { changeValueForKey(QStringLiteral("enableStartIndex"), m_enableStartIndex, on); }
    // In the unit of timeScale.
    float itemDuration() const { return m_itemDuration; }
    void setItemDuration(float duration) { changeValueForKey(QStringLiteral("itemDuration"), m_itemDuration, duration); }
    float duration() const { return m_duration; }
    void setDuration(float duration) { changeValueForKey(QStringLiteral("duration"), m_duration, duration); }
    std::optional<QString> directoryPath() const override;
    void setDirectoryPath(const std::optional<QString>& path);
    qint64 x() const { return m_x; }
    void setX(qint64 value) { setAtomic(QStringLiteral("x"), m_x, value); }
    qint64 y() const { return m_y; }
    void setY(qint64 value) { setAtomic(QStringLiteral("y"), m_y, value); }
    qint64 w() const { return m_w; }
    void setW(qint64 value) { setAtomic(QStringLiteral("w"), m_w, value); }
    qint64 h() const { return m_h; }
    void setH(qint64 value) { setAtomic(QStringLiteral("h"), m_h, value); }
    // 0 seconds, 1 minutes, 2 hours; other values count as seconds.
    qint64 timeScale() const { return m_timeScale; }
    void setTimeScale(qint64 scale) { changeValueForKey(QStringLiteral("timeScale"), m_timeScale, scale); }
    // itemDuration in seconds.
    double itemDurationInSeconds() const;
    qint64 indexToTriggerBackground() const override { return m_indexToTriggerBackground; }
    void setIndexToTriggerBackground(qint64 index) override
    {
        changeValueForKey(QStringLiteral("indexToTriggerBackground"), m_indexToTriggerBackground, index);
    }
    qint64 startIndex() const { return m_startIndex; }
    void setStartIndex(qint64 index) { changeValueForKey(QStringLiteral("startIndex"), m_startIndex, index); }
    qint64 currentIndex() const override { return m_currentIndex; }
    void setCurrentIndex(qint64 index) override { changeValueForKey(QStringLiteral("currentIndex"), m_currentIndex, index); }
    QImage image() const { return m_image; }
    void setImage(const QImage& image) { changeValueForKey(QStringLiteral("image"), m_image, image); }
    std::optional<QString> zoneUUID() const override;
    // A zone was chosen (an entry without one is not shown).
    bool hasZone() const { return m_zoneUUID && !m_zoneUUID->isEmpty(); }
    void setZoneUUID(const std::optional<QString>& uuid);

    // (x, y, w, h) when w and h are both at least 2, else the zero rectangle.
    QRectF drawRect() const override;
    // Takes the zone's rectangle (truncated, without notification) and then
    // its UUID; no zone sets the rectangle to zeros and the UUID to none.
    void setZone(const std::shared_ptr<TSZoneElement>& zone);

    QString tsXMLClassName() const override { return QStringLiteral("TSSportsAdvertisement"); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

private:
    static void registerKeys(TSKeyRegistrar<TSSportsAdvertisement>& keys);
    void setAtomic(const QString& key, std::atomic<qint64>& field, qint64 value);

    mutable std::mutex m_mutex; // the two texts
    TSXMLElement m_element;     // the element read, for what this record does not know
    bool m_enableStartIndex = false;
    float m_itemDuration = 5.0f;
    float m_duration = 5.0f;
    std::optional<QString> m_directoryPath;
    std::atomic<qint64> m_x{0};
    std::atomic<qint64> m_y{0};
    std::atomic<qint64> m_w{320};
    std::atomic<qint64> m_h{240};
    qint64 m_timeScale = 0;
    qint64 m_indexToTriggerBackground = 0;
    qint64 m_startIndex = 0;
    qint64 m_currentIndex = 0;
    QImage m_image;
    std::optional<QString> m_zoneUUID;
};
