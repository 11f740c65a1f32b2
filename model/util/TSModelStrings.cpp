#include "TSModelStrings.h"

#if __has_include("TSLocalizedString.h")
#include "TSLocalizedString.h"
#define TS_HAVE_LOCALIZED_STRING 1
#endif

QString TSModelLocalizedString(const QString& key)
{
#ifdef TS_HAVE_LOCALIZED_STRING
    return TSLocalizedString(key);
#else
    return key;
#endif
}
