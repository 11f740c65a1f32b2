#include "TSMessagesFile.h"

#include "TSXMLCollections.h"
#include "TSXMLSerializing.h"

namespace TSMessagesFile {

std::optional<MessageList> messages(const TSXMLDocument& document, QString* reason)
{
    MessageList loaded;
    try {
        for (const QVariant& member : TSXMLCollections::arrayWithTSXMLNode(document.rootElement())) {
            if (auto message = TSXMLObjectCast<TSMessage>(member))
                loaded.append(message);
        }
    } catch (const TSXMLException& exception) {
        if (reason)
            *reason = exception.name() + QLatin1Char(' ') + exception.reason();
        return std::nullopt;
    }
    return loaded;
}

QByteArray data(const MessageList& messages)
{
    QVariantList list;
    for (const auto& message : messages)
        list.append(QVariant::fromValue(message));
    TSXMLDocument document(TSXMLCollections::arrayElement(list));
    document.setVersion(QStringLiteral("1.0"));
    document.setCharacterEncoding(QStringLiteral("utf-8"));
    return document.xmlDataWithOptions(TSXMLNodePrettyPrint | TSXMLNodeCompactEmptyElement);
}

} // namespace TSMessagesFile
