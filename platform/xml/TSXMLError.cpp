/*
 * Turns an XML error into one readable line and into a TSError carrying it.
 */
#include "TSXMLError.h"

QString TSXMLError::description() const
{
    QString place = path;
    if (line > 0)
        place += (place.isEmpty() ? QStringLiteral("line %1") : QStringLiteral(":%1")).arg(line);
    return place.isEmpty() ? message : place + QStringLiteral(": ") + message;
}

TSError TSXMLError::toError() const
{
    QVariantMap userInfo{{TSLocalizedDescriptionKey, description()}, {TSXMLLineErrorKey, line}};
    if (!path.isEmpty())
        userInfo.insert(TSFilePathErrorKey, path);
    return TSError(TSXMLParserErrorDomain, code, userInfo);
}
