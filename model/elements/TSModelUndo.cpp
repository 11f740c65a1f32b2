/*
 * Looks up the localised text of an undo action name.
 */
#include "TSModelUndo.h"

#include "TSModelStrings.h"

QString TSModelUndo::localizedActionName(const char* key)
{
    return TSModelLocalizedString(QString::fromLatin1(key));
}
