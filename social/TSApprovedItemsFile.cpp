#include "TSApprovedItemsFile.h"

#include "TSXMLCollections.h"
#include "TSXMLDocument.h"
#include "TSXMLSerializing.h"

namespace {
std::optional<QList<TSSocialItemPtr>> refused(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}
} // namespace

std::optional<QList<TSSocialItemPtr>> TSApprovedItemsFile::read(const QByteArray& data, QString* why)
{
    TSXMLError error;
    const TSXMLDocument document = TSXMLDocument::initWithData(data, TSXMLNodeOptionsNone, &error);
    if (document.isNull() || document.rootElement().isNull())
        return refused(why, error.isEmpty() ? QStringLiteral("the file holds no XML") : error.description());
    if (document.rootElement().name() != QLatin1String("array"))
        return refused(why, QStringLiteral("the file holds no list"));
    QList<TSSocialItemPtr> items;
    try {
        for (const QVariant& member : TSXMLCollections::arrayWithTSXMLNode(document.rootElement())) {
            auto item = TSXMLObjectCast<TSSocialItem>(member);
            if (!item)
                return refused(why, QStringLiteral("an entry is not a post"));
            items.append(item);
        }
    } catch (const TSXMLException& exception) {
        return refused(why, exception.name() + QStringLiteral(": ") + exception.reason());
    }
    return items;
}

QByteArray TSApprovedItemsFile::write(const QList<TSSocialItemPtr>& items)
{
    QVariantList list;
    for (const TSSocialItemPtr& item : items)
        list.append(QVariant::fromValue(item));
    TSXMLDocument document(TSXMLCollections::arrayElement(list));
    document.setVersion(QStringLiteral("1.0"));
    document.setCharacterEncoding(QStringLiteral("utf-8"));
    document.setStandalone(true);
    return document.xmlDataWithOptions(TSXMLNodePrettyPrint | TSXMLNodeCompactEmptyElement);
}
