#pragma once

#include "TSHTTPServer.h"
#include "TivRemoteXMLSerializer.h"

#include <QString>

#include <optional>

class TivWebRemoteDelegate;

// The web remote's answers: the sport pages, resource files, the web UI
// folder and the posted sport and message actions. Requests come from the
// server's event loop; the delegate reaches the open sport.
class TivHTTPConnection {
public:
    explicit TivHTTPConnection(TivWebRemoteDelegate* delegate) : m_delegate(delegate) {}

    TSHTTPResponse respond(const TSHTTPRequest& request) const;
    // Made with the connection; no request uses it.
    const TivRemoteXMLSerializer& remoteSerializer() const { return m_remoteSerializer; }

    // Served methods: POST only on the action and page paths, WebDAV
    // methods everywhere (they find nothing), others are not allowed.
    static bool supportsMethod(const QByteArray& method, const QString& path);
    // Files of the web UI folder below a relative path; 404 outside it.
    static TSHTTPResponse httpResponseForMethod(const QByteArray& method, const QString& relativePath);
    // A page's UTF-8 bytes, or 500 for an empty page.
    static TSHTTPResponse dataReturnedFromHTML(const QString& html);
    // The pairs of a posted body ("key=value" joined by "+"), none when
    // the body is missing or undecodable.
    static std::optional<QList<QPair<QString, QString>>> postedPairs(const QByteArray& body);
    // The group index of a custom page's address: the first query item
    // "group" minus 1, else -1.
    static qint64 customGroupIndex(const QString& decodedPath);
    // The resource of that name: the user's support folder first, then the
    // application's; empty when neither has it or the name is not one plain part.
    static QString resourcePath(const QString& name);
    static QString supportFolder();
    static QString webUIFolder();

private:
    TSHTTPResponse sportAction(const TSHTTPRequest& request) const;
    TSHTTPResponse messageAction(const TSHTTPRequest& request, const QString& which) const;

    TivWebRemoteDelegate* m_delegate;
    TivRemoteXMLSerializer m_remoteSerializer;
};
