/*
 * Packs a list of pasteboard items into one byte array and back, and moves it in and out of
 * QMimeData. The stream holds the magic number, the item count, then for each item its type count
 * and its type and value pairs; both directions must keep this order.
 */
#include "TSGridPasteboard.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace {
constexpr quint32 kMagic = 0x54534750; // "TSGP"
constexpr quint32 kMaxItems = 100000;
constexpr quint32 kMaxTypes = 64;
} // namespace

QByteArray TSGridPasteboard::encodeItems(const TSPasteboardItems& items)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // Fixed on both sides, so that programs built with different Qt releases read the same bytes.
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << quint32(items.size());
    for (const TSPasteboardItem& item : items) {
        out << quint32(item.dataByType.size());
        for (auto it = item.dataByType.cbegin(); it != item.dataByType.cend(); ++it)
            out << it.key() << it.value();
    }
    return data;
}

TSPasteboardItems TSGridPasteboard::decodeItems(const QByteArray& data)
{
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint32 count = 0;
    in >> magic >> count;
    // The count is checked before the loop, so a damaged header can't start a huge one.
    if (in.status() != QDataStream::Ok || magic != kMagic || count > kMaxItems)
        return {};
    TSPasteboardItems items;
    for (quint32 i = 0; i < count; ++i) {
        quint32 types = 0;
        in >> types;
        if (in.status() != QDataStream::Ok || types > kMaxTypes)
            return {};
        TSPasteboardItem item;
        for (quint32 t = 0; t < types; ++t) {
            QString type;
            QByteArray value;
            in >> type >> value;
            // One bad entry discards the whole list, including items already read.
            if (in.status() != QDataStream::Ok || type.isEmpty())
                return {};
            item.dataByType.insert(type, value);
        }
        items.append(item);
    }
    // Bytes left over also make the data malformed.
    if (!in.atEnd())
        return {};
    return items;
}

QMimeData* TSGridPasteboard::mimeDataForItems(const TSPasteboardItems& items)
{
    auto* data = new QMimeData;
    data->setData(itemsMimeType, encodeItems(items));
    if (!items.isEmpty())
        for (auto it = items.first().dataByType.cbegin(); it != items.first().dataByType.cend(); ++it)
            data->setData(it.key(), it.value());
    return data;
}

TSPasteboardItems TSGridPasteboard::itemsFromMimeData(const QMimeData* data)
{
    if (!data)
        return {};
    // A list that is present but malformed gives no items; the single formats aren't tried
    // instead.
    if (data->hasFormat(itemsMimeType))
        return decodeItems(data->data(itemsMimeType));
    TSPasteboardItem item;
    for (const QString& format : data->formats())
        item.dataByType.insert(format, data->data(format));
    return item.isEmpty() ? TSPasteboardItems{} : TSPasteboardItems{item};
}
