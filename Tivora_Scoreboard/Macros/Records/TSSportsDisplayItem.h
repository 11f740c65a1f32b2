#pragma once

#include <QRectF>
#include <QString>

#include <optional>

// A rotating display item: a folder of media files shown one after another
// on a layer of its own, placed in a zone or a rectangle of the output.
class TSSportsDisplayItem {
public:
    virtual ~TSSportsDisplayItem() = default;
    virtual std::optional<QString> directoryPath() const = 0;
    virtual qint64 currentIndex() const = 0;
    virtual void setCurrentIndex(qint64 index) = 0;
    virtual QRectF drawRect() const = 0;
    virtual qint64 indexToTriggerBackground() const = 0;
    virtual void setIndexToTriggerBackground(qint64 index) = 0;
    virtual std::optional<QString> zoneUUID() const = 0;
};
