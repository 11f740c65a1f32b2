/*
 * Looks up the About and agreement texts, fills their placeholders and gives the program's name
 * and version.
 */
#include "TSAboutStrings.h"

#include "TSBundle.h"

#ifndef TS_SHORT_VERSION
// Used when the build does not define the version; a definition must be a quoted string, as
// QStringLiteral needs a literal.
#define TS_SHORT_VERSION "0.0.0"
#endif
#ifndef TS_BUNDLE_VERSION
#define TS_BUNDLE_VERSION "0"
#endif

namespace TSAboutStrings {

QString baseString(const QString& key, const QString& table)
{
    if (const auto text = TSBundle::mainBundle().lookupLocalizedString(key, table))
        return *text;
    return QStringLiteral("**%1**").arg(key);
}

// Works in one pass, so a "%@" inside an argument is not expanded again. "%@ (%@)" with "1.2" and
// "34" gives "1.2 (34)"; missing arguments leave nothing, surplus ones are ignored and a lone "%"
// is copied.
QString format(const QString& format, const QStringList& arguments)
{
    QString result;
    int next = 0;
    for (int i = 0; i < format.size(); ++i) {
        if (format[i] == QLatin1Char('%') && i + 1 < format.size() && format[i + 1] == QLatin1Char('@')) {
            result += next < arguments.size() ? arguments[next] : QString();
            ++next;
            ++i;
        } else {
            result += format[i];
        }
    }
    return result;
}

QString displayName() { return QStringLiteral("Tivora Scoreboard"); }
QString shortVersionString() { return QStringLiteral(TS_SHORT_VERSION); }
QString bundleVersion() { return QStringLiteral(TS_BUNDLE_VERSION); }
QString copyrightYearString() { return QStringLiteral("2023"); }

} // namespace TSAboutStrings
