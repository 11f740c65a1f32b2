/*
 * Reads values out of XML elements, saves a document and loads one back as a list of stored
 * devices. Loading goes through readDocumentSettingAsideUnreadable, whose result storedDevices
 * accepts even when null, giving an empty list; a caller that means to save afterwards has to look
 * at blocked first. The text readers take empty text too, as 0 or false.
 */
#include "TSCommXML.h"

#include "TSAtomicFile.h"
#include "TSCommLog.h"

#include <QFile>
#include <QFileInfo>

namespace TSCommXML {

QString attribute(const TSXMLElement& element, const QString& name)
{
    const TSXMLNode node = element.attributeForName(name);
    if (node.isNull())
        return QString();
    const QString value = node.stringValue();
    // Null is kept for a missing attribute, so an attribute that is present without text comes
    // back as an empty string that is not null.
    return value.isNull() ? QStringLiteral("") : value;
}

qint64 integerValue(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text[i].isDigit(); ++i) {
        const int digit = text[i].digitValue();
        // Tested before multiplying, so value cannot overflow; a number that is too large stops at
        // the limit of its sign. With value 922337203685477580 a next digit 7 still fits, while 8
        // returns the limit.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

bool boolValue(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    // Zeros are skipped so that the first character after them decides: "007" is true by its 7,
    // while "000" runs out of text and is false.
    while (i < text.size() && text[i] == QLatin1Char('0'))
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text[i].toUpper();
    return c == QLatin1Char('Y') || c == QLatin1Char('T') || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

QList<TSXMLElement> childElements(const TSXMLElement& element)
{
    return element.childElements();
}

bool writeDocument(const TSXMLElement& root, const QString& path, QString* error)
{
    TSXMLDocument document(root);
    document.setVersion(QStringLiteral("1.0"));
    document.setCharacterEncoding(QStringLiteral("utf-8"));
    document.setStandalone(true);
    TSXMLError xmlError;
    if (!document.writeToFile(path, TSXMLNodePrettyPrint | TSXMLNodeCompactEmptyElement, &xmlError)) {
        if (error)
            *error = xmlError.description();
        return false;
    }
    return true;
}

TSXMLDocument readDocumentSettingAsideUnreadable(const QString& path, const QString& rootName, QString* error,
                                                 bool* blocked)
{
    // Cleared first, so the caller's flag holds this call's outcome on every return.
    if (blocked)
        *blocked = false;
    TSXMLError xmlError;
    TSXMLDocument document = TSXMLDocument::initWithContentsOfFile(path, TSXMLNodeOptionsNone, &xmlError);
    if (!document.isNull() && !document.rootElement().isNull() && document.rootElement().name() == rootName)
        return document;
    // A root element that could be read must have the wrong name at this point; otherwise the
    // parser's own error is the reason.
    const QString reason = !document.isNull() && !document.rootElement().isNull()
                               ? QStringLiteral("the file holds \u201c%1\u201d, not \u201c%2\u201d")
                                     .arg(document.rootElement().name(), rootName)
                               : xmlError.description();
    if (error)
        *error = reason;
    // Keep the operator's file: move it aside before anything is written in its place.
    if (TSAtomicFile::setAsideUnreadableFile(path, reason).isEmpty() && blocked)
        *blocked = true;
    return TSXMLDocument();
}

QList<StoredDevice> storedDevices(const TSXMLDocument& document)
{
    QList<StoredDevice> devices;
    if (document.isNull() || document.rootElement().isNull())
        return devices;
    for (const TSXMLElement& entry : document.rootElement().childElements()) {
        const QList<TSXMLElement> children = entry.childElements();
        // childCount is compared too, so an entry whose single element has another node beside it
        // is skipped.
        if (children.size() != 1 || entry.childCount() != 1)
            continue;
        devices.append({attribute(entry, QStringLiteral("deviceLabel")), attribute(entry, QStringLiteral("deviceID")),
                        boolValue(attribute(entry, QStringLiteral("reconnect"))), children.first()});
    }
    return devices;
}

} // namespace TSCommXML
