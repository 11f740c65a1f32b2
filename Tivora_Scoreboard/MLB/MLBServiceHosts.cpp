/*
 * Builds https URLs from a stored host setting and from text that comes from outside, giving no
 * value when a piece does not fit instead of repairing it. A caller first obtains an authority,
 * then encodes its path segments or query values one by one, and hands the results to httpsURL,
 * which joins them without encoding anything itself.
 */
#include "MLBServiceHosts.h"

#include "TSUserDefaults.h"

namespace MLBServiceHosts {

std::optional<QString> authority(const QString& key, const QString& fallback)
{
    const QVariant stored = TSUserDefaults::standardUserDefaults().objectForKey(key);
    // A stored value wins even when it is empty: an empty setting gives none and does not bring
    // back the fallback.
    const QString text = stored.isValid() ? stored.toString() : fallback;
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text) {
        // Only what a host name, an address or ":port" is made of.
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('.') && c != QLatin1Char('-')
            && c != QLatin1Char(':') && c != QLatin1Char('[') && c != QLatin1Char(']'))
            return std::nullopt;
    }
    // Parsing catches what the character test lets through: "host:99999" has only allowed
    // characters, but its port is out of range.
    const QUrl probe(QStringLiteral("https://") + text, QUrl::StrictMode);
    if (!probe.isValid() || probe.host().isEmpty() || !probe.userInfo().isEmpty() || !probe.path().isEmpty())
        return std::nullopt;
    return probe.authority(QUrl::FullyEncoded);
}

std::optional<QString> statsServiceAuthority() { return authority(kStatsServiceHostKey, kStatsServiceHostDefault); }
std::optional<QString> boxScoreAuthority() { return authority(kBoxScoreHostKey, kBoxScoreHostDefault); }

QString encodeComponent(const QString& text)
{
    // Percent-encoding leaves dots alone, and a bare ".." would be read as a step up the path.
    if (text == QLatin1String(".") || text == QLatin1String(".."))
        return QString(text).replace(QLatin1Char('.'), QStringLiteral("%2E"));
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString encodeQueryComponent(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "/:@!$'()*,;?"));
}

std::optional<QUrl> httpsURL(const QString& authority, const QString& encodedPath, const QString& encodedQuery)
{
    QString text = QStringLiteral("https://") + authority + encodedPath;
    if (!encodedQuery.isEmpty())
        text += QLatin1Char('?') + encodedQuery;
    const QUrl url = QUrl::fromEncoded(text.toLatin1(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace MLBServiceHosts
