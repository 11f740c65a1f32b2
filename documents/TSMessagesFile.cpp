/*
 * Turns the message list into an XML array and back. On reading, the root must be an array, its
 * members are built by the collection reader, and those that are messages are kept in file order.
 * Every failure ends in an empty optional whose text goes through one helper, so no TSXMLException
 * leaves the reader.
 */
#include "TSMessagesFile.h"

#include "TSXMLCollections.h"
#include "TSXMLSerializing.h"

namespace TSMessagesFile {

std::optional<MessageList> messages(const TSXMLDocument& document, QString* reason)
{
    auto refuse = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    // The list is an array of messages; another kind of file is not read as an empty one.
    if (document.rootElement().name() != QLatin1String("array"))
        return refuse(QStringLiteral("the file holds \u201c%1\u201d, not messages").arg(document.rootElement().name()));
    MessageList loaded;
    try {
        const QVariantList members = TSXMLCollections::arrayWithTSXMLNode(document.rootElement());
        for (const QVariant& member : members) {
            if (auto message = TSXMLObjectCast<TSMessage>(member))
                loaded.append(message);
        }
        // An array without members is a valid empty list. Two members of which neither is a
        // message are refused, while one message among them is enough to load.
        if (loaded.isEmpty() && !members.isEmpty())
            return refuse(QStringLiteral("the file holds no messages"));
    } catch (const TSXMLException& exception) {
        return refuse(exception.reason());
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
