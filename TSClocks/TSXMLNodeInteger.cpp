/*
 * Checks the characters of a node's text itself, so that Qt's conversion, which would accept
 * surrounding white space, decides only the range.
 */
#include "TSXMLNodeInteger.h"

std::optional<qint64> TSXMLNodeIntegerValue(const TSXMLNode& node)
{
    if (node.isNull())
        return std::nullopt;
    const QString text = node.stringValue();
    qsizetype index = 0;
    if (index < text.size() && (text.at(index) == QLatin1Char('+') || text.at(index) == QLatin1Char('-')))
        ++index;
    // Empty text and a lone sign both stop here.
    if (index == text.size())
        return std::nullopt;
    for (qsizetype i = index; i < text.size(); ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}
