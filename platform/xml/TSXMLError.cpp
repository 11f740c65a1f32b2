#include "TSXMLError.h"

QString TSXMLError::description() const
{
    QString place = path;
    if (line > 0)
        place += (place.isEmpty() ? QStringLiteral("line %1") : QStringLiteral(":%1")).arg(line);
    return place.isEmpty() ? message : place + QStringLiteral(": ") + message;
}
