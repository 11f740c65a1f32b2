/*
 * Formats the class name and the object's address in base 16.
 */
#include "MLBRecordSupport.h"

QString mlbDefaultDescription(const TSObject& object)
{
    return QStringLiteral("<%1: 0x%2>")
        .arg(object.className())
        .arg(quintptr(&object), 0, 16);
}
