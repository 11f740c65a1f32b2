/*
 * Holds the settings and playing position of one advertisement rotation, as a display item that
 * can be stored as XML. The setters assign their field directly and send no change notice. The
 * kept element is not touched by them: fields and element meet only when tsXMLElement() writes.
 */
#pragma once

#include "TSObject.h"
#include "TSSportsDisplayItem.h"
#include "TSXMLSerializing.h"

#include <QRectF>

#include <memory>
#include <optional>

// One advertisement rotation. The record keeps the element it was read from
// and writes it back with its fields updated, so settings files keep whatever
// else the element holds.
class TSSportsAdvertisement : public TSObject, public TSXMLSerializing, public TSSportsDisplayItem {
    TS_OBJECT(TSSportsAdvertisement, TSObject)
public:
    TSSportsAdvertisement() = default;

    static std::shared_ptr<TSSportsAdvertisement> initWithTSXMLNode(const TSXMLNode& node);
    static void registerXMLClass();

    std::optional<QString> directoryPath() const override { return m_directoryPath; }
    void setDirectoryPath(const std::optional<QString>& path) { m_directoryPath = path; }
    qint64 currentIndex() const override { return m_currentIndex; }
    void setCurrentIndex(qint64 index) override { m_currentIndex = index; }
    QRectF drawRect() const override { return m_drawRect; }
    void setDrawRect(const QRectF& rect) { m_drawRect = rect; }
    qint64 indexToTriggerBackground() const override { return m_indexToTriggerBackground; }
    void setIndexToTriggerBackground(qint64 index) override { m_indexToTriggerBackground = index; }
    std::optional<QString> zoneUUID() const override { return m_zoneUUID; }
    void setZoneUUID(const std::optional<QString>& uuid) { m_zoneUUID = uuid; }
    bool enableStartIndex() const { return m_enableStartIndex; }
    void setEnableStartIndex(bool on) { m_enableStartIndex = on; }
    qint64 startIndex() const { return m_startIndex; }
    void setStartIndex(qint64 index) { m_startIndex = index; }
    float itemDuration() const { return m_itemDuration; }
    void setItemDuration(float duration) { m_itemDuration = duration; }
    // 0 seconds, 1 minutes, 2 hours.
    qint64 timeScale() const { return m_timeScale; }
    void setTimeScale(qint64 scale) { m_timeScale = scale; }

    // tsXMLElement() names its element with this, and registerXMLClass() registers the same text,
    // so the two must change together.
    QString tsXMLClassName() const override { return QStringLiteral("TSSportsAdvertisement"); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

private:
    // Null until an element has been read; tsXMLElement() then starts from a new, empty one.
    TSXMLElement m_element;
    // Unset and empty differ: unset leaves the attribute out of the written element, while an
    // empty string is written as an empty attribute.
    std::optional<QString> m_directoryPath;
    qint64 m_currentIndex = 0;
    QRectF m_drawRect;
    // Neither read from nor written to the XML, so a newly loaded record starts at 0.
    qint64 m_indexToTriggerBackground = 0;
    // Optional in the same way as the directory path.
    std::optional<QString> m_zoneUUID;
    bool m_enableStartIndex = false;
    qint64 m_startIndex = 0;
    float m_itemDuration = 0;
    qint64 m_timeScale = 0;
};
