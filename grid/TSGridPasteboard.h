#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

class QMimeData;

// One item on a pasteboard or in a drag: its data under each of its types.
struct TSPasteboardItem {
    QMap<QString, QByteArray> dataByType;
    bool isEmpty() const { return dataByType.isEmpty(); }
    friend bool operator==(const TSPasteboardItem&, const TSPasteboardItem&) = default;
};
using TSPasteboardItems = QList<TSPasteboardItem>;

// Several items, each with its own types, in the one QMimeData that the Qt
// clipboard and drags hold: the list goes under itemsMimeType, and the
// first item's types also stand on their own for readers of one type.
namespace TSGridPasteboard {
inline const QString itemsMimeType = QStringLiteral("application/x-tivora-pasteboard-items");
// Drag and pasteboard types of the slide grids.
inline const QString indexesDragType = QStringLiteral("com.tessmoor.TSSlideGridViewIndexesDragType");
inline const QString slideInfoDragType = QStringLiteral("com.tessmoor.TSGridViewSlideInfoDragType");
inline const QString serializedSlidesType = QStringLiteral("com.tessmoor.TSSerializedSlides");
inline const QString copiedGroupUUIDType = QStringLiteral("TSCopiedGroupUUID");

QByteArray encodeItems(const TSPasteboardItems& items);
// Items from the encoded form; an empty list for anything malformed or
// beyond the limits (outside input).
TSPasteboardItems decodeItems(const QByteArray& data);
// A new QMimeData holding the items; the caller owns it.
QMimeData* mimeDataForItems(const TSPasteboardItems& items);
// The items of a QMimeData: the list when it holds one, else one item of
// all its formats.
TSPasteboardItems itemsFromMimeData(const QMimeData* data);
} // namespace TSGridPasteboard
