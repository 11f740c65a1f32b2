#pragma once

#include "TSHTTPServer.h"
#include "TivRemoteXMLSerializer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TivWebRemoteDelegate;

// The web remote's answers: the sport pages, resource files, the web UI
// folder and the posted sport and message actions. Requests come on the
// server's thread: files, refusals and bodies are answered there, and what
// reads or drives the open sport is answered on the main thread, where the
// delegate is asked for (it reaches the open sport).
class TivHTTPConnection {
public:
    using DelegateProvider = std::function<TivWebRemoteDelegate*()>;
    // The open sport's page ("basketball"), empty when none is open.
    using SportPageProvider = std::function<QString()>;

    explicit TivHTTPConnection(TivWebRemoteDelegate* delegate)
        : m_delegate([delegate] { return delegate; }), m_sportPage([] { return QString(); })
    {
    }
    // Both are called on the main thread.
    TivHTTPConnection(DelegateProvider delegate, SportPageProvider sportPage)
        : m_delegate(std::move(delegate)), m_sportPage(std::move(sportPage))
    {
    }

    // An answer, or one whose main-thread work gives it (see TSHTTPResponse).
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
    // True for the files the pages link to under "resource/".
    static bool isPageResource(const QString& name);
    // Further names served like those (pages a test places in the support
    // folder beside the remote's own); none in the program. Any thread.
    static void setExtraPageResources(const QStringList& names);
    // The resource of that name: the user's support folder first, then the
    // application's; empty when neither has it, the name is not one plain
    // part or no page uses it.
    static QString resourcePath(const QString& name);
    static QString supportFolder();
    static QString webUIFolder();

    // The pages served under "html/" (a custom sport's page only has to
    // contain "custom" or "australianfootball").
    static bool isPage(const QString& name);

private:
    static TSHTTPResponse page(TivWebRemoteDelegate* delegate, const QString& name, const QString& decodedPath);
    static TSHTTPResponse customSportNotChosen();
    TSHTTPResponse sportAction(const TSHTTPRequest& request) const;
    TSHTTPResponse messageAction(const TSHTTPRequest& request, const QString& which) const;

    DelegateProvider m_delegate;
    SportPageProvider m_sportPage;
    TivRemoteXMLSerializer m_remoteSerializer;
};
