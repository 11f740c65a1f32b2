/*
 * Forwards a text key to TSLocalizedString and returns its result.
 */
#include "TSModelStrings.h"

#include "TSLocalizedString.h"

QString TSModelLocalizedString(const QString& key) { return TSLocalizedString(key); }
