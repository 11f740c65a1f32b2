#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The outside hosts of the MLB import, each a user default ("host" or
// "host:port") with the public service as its default, and the safe
// assembly of their addresses: every piece from outside is percent-encoded
// whole, so it can never add a path segment, a query item or a host.
namespace MLBServiceHosts {

inline const QString kStatsServiceHostKey = QStringLiteral("MLBStatsServiceHost");
inline const QString kStatsServiceHostDefault = QStringLiteral("statsapi.mlb.com");
inline const QString kBoxScoreHostKey = QStringLiteral("MLBBoxScoreHost");
inline const QString kBoxScoreHostDefault = QStringLiteral("gd2.mlb.com");
// The outside JSON viewer named in the live feed's debug line.
inline const QString kJSONViewerURLKey = QStringLiteral("MLBJSONViewerURL");
inline const QString kJSONViewerURLDefault = QStringLiteral("https://codebeautify.org/jsonviewer");

// The setting's "host" or "host:port"; none when it holds anything else
// (a scheme, a path, user information, blanks).
std::optional<QString> authority(const QString& key, const QString& fallback);
std::optional<QString> statsServiceAuthority();
std::optional<QString> boxScoreAuthority();

// One path segment or query value, percent-encoded whole ("/", "?", "&",
// "#" and "%" included; "." and ".." as escapes).
QString encodeComponent(const QString& text);
// A query key or value: "&", "=", "+", "#", "%", blanks and non-ASCII
// percent-encoded; "/", ":" and "@" kept.
QString encodeQueryComponent(const QString& text);

// "https://" + authority + path (+ "?" + query); path and query already
// encoded. None when they do not form a valid URL.
std::optional<QUrl> httpsURL(const QString& authority, const QString& encodedPath,
                             const QString& encodedQuery = QString());

} // namespace MLBServiceHosts
