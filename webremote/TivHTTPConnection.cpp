/*
 * Turns a parsed HTTP request into a response for the web remote. respond() first turns away
 * unsupported methods and WebSocket upgrades, then routes by the parts of the decoded path. Files
 * are read directly, while sport pages, message previews and posted actions are wrapped in
 * closures for TSHTTPResponse::onMainThread. Those closures hold copies of the provider functions
 * and request values and ask for the delegate only when they run, so they depend neither on this
 * object nor on the request. What has no route ends as 404.
 */
#include "TivHTTPConnection.h"

#include "CustomControlsDocument.h"
#include "TSBundle.h"
#include "TSLocalizedString.h"
#include "TSHTMLGenerator.h"
#include "TSPaths.h"
#include "TivRequestParser.h"
#include "TivWebRemoteDelegate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QMutex>
#include <QUrl>


Q_LOGGING_CATEGORY(lcWebRemote, "webremote.requests")

namespace {

std::optional<QString> percentDecoded(const QByteArray& bytes) { return TivRequestParser::percentDecoded(bytes); }

TSHTTPResponse fileResponse(const QString& path)
{
    // A folder, a missing file and an unreadable one all give 404. The file is read into memory
    // whole, so the response does not depend on it afterwards.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return TSHTTPResponse::withStatus(404);
    TSHTTPResponse response;
    response.body = file.readAll();
    static const QMimeDatabase mimeDatabase;
    // The type comes from the file's extension alone, not its contents; "nosniff" tells the
    // browser to keep to that type instead of guessing another.
    response.addHeader("Content-Type", mimeDatabase.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1());
    response.addHeader("X-Content-Type-Options", "nosniff");
    return response;
}

// Accepts a single path component. The name is appended to a folder path, so separators, the two
// dot names and a zero character would let it mean something other than a file directly in that
// folder.
bool plainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

} // namespace

QString TivHTTPConnection::supportFolder()
{
    return TSPaths::expandTildeInPath(QStringLiteral("~/Library/Application Support/Tessmoor/Tivora-Scoreboard"));
}

QString TivHTTPConnection::webUIFolder()
{
    return TSBundle::mainBundle().resourcePath() + QStringLiteral("/webremote/html");
}

namespace {
QMutex g_extraResourcesMutex;
QStringList g_extraResources; // under g_extraResourcesMutex
} // namespace

// Replaces the whole list of extra names; an empty list leaves just the fixed names of
// isPageResource.
void TivHTTPConnection::setExtraPageResources(const QStringList& names)
{
    QMutexLocker lock(&g_extraResourcesMutex);
    g_extraResources = names;
}

bool TivHTTPConnection::isPageResource(const QString& name)
{
    {
        // The inner block releases the lock before the fixed list is searched; that list is
        // constant and needs none.
        QMutexLocker lock(&g_extraResourcesMutex);
        if (g_extraResources.contains(name))
            return true;
    }
    // The scripts, stylesheets and pictures the pages link to, and nothing
    // else of the support folder or the application's resources.
    static const QStringList names{
        QStringLiteral("jquery.js"),           QStringLiteral("SCScript.js"),          QStringLiteral("customScript.js"),
        QStringLiteral("messagesScript.js"),   QStringLiteral("scoreboardLayout.css"), QStringLiteral("customLayout.css"),
        QStringLiteral("messageLayout.css"),   QStringLiteral("Clock.png"),            QStringLiteral("success.png"),
        QStringLiteral("MessagesIconSmall.png"), QStringLiteral("HTMLMessageIcon-60.png"), QStringLiteral("HTMLMessageIcon-76.png"),
        QStringLiteral("HTMLMessageIcon-120.png"), QStringLiteral("HTMLMessageIcon-152.png")};
    return names.contains(name);
}

// Gives an empty text for a name that is not allowed. A file in the support folder wins over the
// bundled one, so a "customLayout.css" placed there replaces the application's own without
// changing the bundle.
QString TivHTTPConnection::resourcePath(const QString& name)
{
    if (!plainName(name) || !isPageResource(name))
        return QString();
    const QString own = supportFolder() + QLatin1Char('/') + name;
    if (QFileInfo::exists(own))
        return own;
    return TSBundle::mainBundle().pathForResource(name, QString(), QStringLiteral("webremote"));
}

bool TivHTTPConnection::supportsMethod(const QByteArray& method, const QString& path)
{
    // A POST passes when its path contains one of these words anywhere, in exactly this case. This
    // only admits the request: "/html/soccer" passes here but has no POST route in respond() and
    // ends as 404, while "/html/hockey" is already refused with 405.
    if (method == "POST") {
        for (const char* word : {"message", "scoreBoard", "lacrosse", "soccer", "footballGameClock"})
            if (path.contains(QLatin1String(word)))
                return true;
        return false;
    }
    // Many of these methods have no route either. Listing them means that they are answered 404 by
    // respond(), whereas a method outside the list, such as PATCH, gets 405.
    static const QList<QByteArray> everywhere{"GET", "HEAD", "PUT", "DELETE", "OPTIONS", "PROPFIND",
                                              "MKCOL", "MOVE", "COPY", "LOCK", "UNLOCK"};
    return everywhere.contains(method);
}

TSHTTPResponse TivHTTPConnection::httpResponseForMethod(const QByteArray& method, const QString& relativePath)
{
    if (method != "GET")
        return TSHTTPResponse::withStatus(404);
    // The canonical form has symbolic links resolved, which the prefix comparison with the file's
    // canonical path below relies on. It is empty when the folder does not exist.
    const QString root = QFileInfo(webUIFolder()).canonicalFilePath();
    if (root.isEmpty())
        return TSHTTPResponse::withStatus(404);
    const QString relative = relativePath.isEmpty() || relativePath == QLatin1String("/") ? QStringLiteral("index.html") : relativePath;
    const QString candidate = QDir::cleanPath(root + QLatin1Char('/') + relative);
    // The cleaned path, and the file it leads to, must stay inside the folder.
    if (!candidate.startsWith(root + QLatin1Char('/')))
        return TSHTTPResponse::withStatus(404);
    // Cleaning works on the text alone and does not see symbolic links. This second check resolves
    // them, so a link inside the folder that leads out of it is refused too; a missing file gives
    // an empty path.
    const QString canonical = QFileInfo(candidate).canonicalFilePath();
    if (canonical.isEmpty() || !canonical.startsWith(root + QLatin1Char('/')))
        return TSHTTPResponse::withStatus(404);
    return fileResponse(canonical);
}

TSHTTPResponse TivHTTPConnection::dataReturnedFromHTML(const QString& html)
{
    // An empty page is taken as a failure to generate it and is reported as a server error.
    if (html.isEmpty())
        return TSHTTPResponse::withStatus(500);
    TSHTTPResponse response;
    response.body = html.toUtf8();
    response.addHeader("Content-Type", "text/html; charset=utf-8");
    return response;
}

// Without a value the body could not be read as pairs; both action handlers answer that with 400.
std::optional<QList<QPair<QString, QString>>> TivHTTPConnection::postedPairs(const QByteArray& body)
{
    return TivRequestParser::postedPairs(body);
}

qint64 TivHTTPConnection::customGroupIndex(const QString& decodedPath) { return TivRequestParser::customGroupIndex(decodedPath); }

bool TivHTTPConnection::isPage(const QString& name)
{
    static const QStringList pages{QStringLiteral("lacrosse"), QStringLiteral("hockey"),     QStringLiteral("soccer"),
                                   QStringLiteral("footballGameClock"), QStringLiteral("football"), QStringLiteral("volleyball"),
                                   QStringLiteral("baseball"), QStringLiteral("basketball"), QStringLiteral("messages")};
    // The last two match anywhere in the name, so "custom2" is a page as well. page() has no
    // branch for such names and sends them to the custom controller at its end.
    return pages.contains(name) || name.contains(QLatin1String("custom")) || name.contains(QLatin1String("australianfootball"));
}

TSHTTPResponse TivHTTPConnection::respond(const TSHTTPRequest& request) const
{
    const QByteArray& method = request.method;
    // A query names no other page or file: it is routed by its path alone
    // (the custom page reads its group from it).
    const QByteArray& whole = request.target;
    // The path ends before the first question mark: "/html/hockey?x=1" is routed as
    // "/html/hockey".
    const qsizetype mark = whole.indexOf('?');
    const QByteArray target = mark < 0 ? whole : whole.left(mark);
    // This runs before any routing, so an unsupported method gets 405 even on a path that does not
    // exist.
    if (!supportsMethod(method, QString::fromUtf8(target)))
        return TSHTTPResponse::withStatus(405);
    // No WebSocket is served.
    if (const auto upgrade = request.header("Upgrade"); upgrade && upgrade->trimmed().toLower() == "websocket")
        return TSHTTPResponse::withStatus(404);
    // Meant for targets without a leading slash: "html/a.css" passes "/a.css" on. The text is
    // handed over without percent-decoding.
    if (target.startsWith("html"))
        return httpResponseForMethod(method, QString::fromUtf8(target.mid(4)));

    // A path that cannot be decoded becomes empty, has no parts and so ends as 404. The query is
    // decoded separately, so a malformed one does not change the route.
    const QString decoded = percentDecoded(target).value_or(QString());
    const QString decodedWithQuery = mark < 0 ? decoded : percentDecoded(whole).value_or(QString());
    // The split follows the decoding, so an encoded slash separates parts like a plain one. Empty
    // parts are dropped, which makes "//html//hockey" equal to "/html/hockey"; value() gives an
    // empty text for a part that is absent, and parts after the third are ignored.
    const QStringList parts = decoded.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString c1 = parts.value(0), c2 = parts.value(1), c3 = parts.value(2);

    if (method == "GET" || method == "HEAD") {
        // The computer's address alone: the open sport's page, or the web
        // UI's own page while none is open.
        if (target == "/") {
            // A local copy lets the closure work without capturing this object.
            const SportPageProvider sportPage = m_sportPage;
            return TSHTTPResponse::onMainThread([sportPage] {
                const QString page = sportPage ? sportPage() : QString();
                // "GET" is passed even when the request was HEAD, because httpResponseForMethod
                // answers other methods with 404. The empty path selects index.html.
                if (page.isEmpty())
                    return httpResponseForMethod("GET", QString());
                // A temporary redirect suits a target that changes with the open sport: the
                // browser asks "/" again next time. With "hockey" open, the location is
                // "/html/hockey".
                TSHTTPResponse response = TSHTTPResponse::withStatus(302);
                response.addHeader("Location", "/html/" + QUrl::toPercentEncoding(page));
                return response;
            });
        }
        // Nothing is served at "xml/presentation" either: 404 like any
        // other path without a route.
        if (c1 != QLatin1String("html"))
            return TSHTTPResponse::withStatus(404);
        if (c2 == QLatin1String("resource")) {
            // A missing name is a malformed request, 400, unlike an unknown or disallowed one,
            // which gives 404.
            if (c3.isEmpty())
                return TSHTTPResponse::withStatus(400);
            const QString path = resourcePath(c3);
            return path.isEmpty() ? TSHTTPResponse::withStatus(404) : fileResponse(path);
        }
        // A page that does not exist is not a fault of this program.
        if (!isPage(c2))
            return TSHTTPResponse::withStatus(404);
        // The provider is called inside the closure, not here, so the delegate is the one present
        // when the page is made; null is passed on and page() copes with it.
        const DelegateProvider provider = m_delegate;
        return TSHTTPResponse::onMainThread(
            [provider, c2, decodedWithQuery] { return page(provider ? provider() : nullptr, c2, decodedWithQuery); });
    }
    if (method == "POST" && c1 == QLatin1String("html")) {
        if (c2 == QLatin1String("message"))
            return messageAction(request, c3);
        if (c2 == QLatin1String("scoreBoard"))
            return sportAction(request);
    }
    // Everything else (PUT, DELETE, the WebDAV methods, other paths) finds
    // no file: nothing is written, moved or deleted.
    return TSHTTPResponse::withStatus(404);
}

TSHTTPResponse TivHTTPConnection::page(TivWebRemoteDelegate* delegate, const QString& name, const QString& decodedPath)
{
    // Handled first because it needs the messages and not the scores. Without a delegate the page
    // is made from an empty list.
    if (name == QLatin1String("messages"))
        return dataReturnedFromHTML(TSHTMLGenerator::htmlForMessages(delegate ? delegate->networkMessages() : QVariantList()));
    const QVariantMap scores = delegate ? delegate->sportsScores() : QVariantMap();
    QString page;
    // The names are compared whole, so "australianfootball" does not fall into the football
    // branch. Hockey reuses the lacrosse page with the capitalised word replaced wherever it
    // occurs; lower-case "lacrosse" stays. Names left over are custom pages: if "configure" is
    // absent or holds a null document, the explanatory page is returned, otherwise the group index
    // is taken from the path with its query.
    if (name == QLatin1String("lacrosse"))
        page = TSHTMLGenerator::htmlForLacrosseController(scores);
    else if (name == QLatin1String("hockey"))
        page = TSHTMLGenerator::htmlForLacrosseController(scores).replace(QLatin1String("Lacrosse"), QLatin1String("Hockey"));
    else if (name == QLatin1String("soccer"))
        page = TSHTMLGenerator::htmlForSoccerController(scores);
    else if (name == QLatin1String("footballGameClock"))
        page = TSHTMLGenerator::htmlForFootballClockController(scores);
    else if (name == QLatin1String("football"))
        page = TSHTMLGenerator::htmlForFootballController(scores);
    else if (name == QLatin1String("volleyball"))
        page = TSHTMLGenerator::htmlForVolleyballController(scores);
    else if (name == QLatin1String("baseball"))
        page = TSHTMLGenerator::htmlForBaseballController(scores);
    else if (name == QLatin1String("basketball"))
        page = TSHTMLGenerator::htmlForBasketballController(scores);
    else if (!scores.value(QStringLiteral("configure")).value<std::shared_ptr<CustomControlsDocument>>())
        return customSportNotChosen();
    else
        page = TSHTMLGenerator::htmlForCustomController(scores, customGroupIndex(decodedPath));
    return dataReturnedFromHTML(page);
}

// The custom page while another sport (or none) is open: a page a browser
// shows, not a bare server error.
TSHTTPResponse TivHTTPConnection::customSportNotChosen()
{
    // The status stays 404 although a body is sent, so a program sees the failure while a person
    // sees the explanation.
    TSHTTPResponse response = TSHTTPResponse::withStatus(404);
    const QString title = TSLocalizedString(QStringLiteral("TS_WEB_CUSTOM_NOT_CHOSEN"), QString(),
                                            QStringLiteral("The custom sport is not chosen"));
    const QString text = TSLocalizedString(
        QStringLiteral("TS_WEB_CUSTOM_NOT_CHOSEN_INFO"), QString(),
        QStringLiteral("The scoreboard runs another sport. Choose the custom sport on the scoreboard computer, or "
                       "open the page of the sport it runs:"));
    const QString open =
        TSLocalizedString(QStringLiteral("TS_WEB_OPEN_SPORT_PAGE"), QString(), QStringLiteral("the open sport"));
    // The three texts are escaped because they are put into markup. They are filled in by one
    // arg() call, so a "%2" inside a translated title would not be taken for a placeholder. The
    // link to "/" goes through the redirect in respond() to the open sport's page.
    response.body = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                                   "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                                   "<title>%1</title>\n</head>\n<body>\n<h1>%1</h1>\n<p>%2 <a href=\"/\">%3</a>.</p>\n"
                                   "</body>\n</html>\n")
                        .arg(title.toHtmlEscaped(), text.toHtmlEscaped(), open.toHtmlEscaped())
                        .toUtf8();
    response.addHeader("Content-Type", "text/html; charset=utf-8");
    return response;
}

TSHTTPResponse TivHTTPConnection::sportAction(const TSHTTPRequest& request) const
{
    const auto pairs = postedPairs(request.body);
    if (!pairs)
        return TSHTTPResponse::withStatus(400);
    std::optional<QString> action;
    std::optional<QString> tag;
    // When a key is repeated the last value wins; other keys are ignored. The tag stays optional,
    // so the delegate can tell an absent tag from an empty one.
    for (const auto& [key, value] : *pairs) {
        if (key == QLatin1String("action"))
            action = value;
        else if (key == QLatin1String("tag"))
            tag = value;
    }
    if (!action)
        return TSHTTPResponse::withStatus(400);
    const DelegateProvider provider = m_delegate;
    // Worked out before the closure is made, since the request is just a reference here and may be
    // gone when the closure runs.
    const bool authenticated = !request.authenticatedUser.isEmpty();
    return TSHTTPResponse::onMainThread([provider, action = *action, tag, authenticated] {
        TSHTTPResponse response;
        // Without a delegate the action is dropped and the body stays empty.
        if (TivWebRemoteDelegate* delegate = provider ? provider() : nullptr)
            response.body = delegate->sportsControllerAction(action, tag, authenticated).toUtf8();
        response.addHeader("Content-Type", "text/html; charset=utf-8");
        return response;
    });
}

TSHTTPResponse TivHTTPConnection::messageAction(const TSHTTPRequest& request, const QString& which) const
{
    const auto pairs = postedPairs(request.body);
    if (!pairs)
        return TSHTTPResponse::withStatus(400);
    std::optional<QString> uuid;
    QVariantList components;
    // The last uuid wins and is kept apart. Other pairs become components in the order they were
    // posted, repeats included: "uuid=A&x=1&x=2" gives the uuid "A" and two components named "x".
    for (const auto& [key, value] : *pairs) {
        if (key == QLatin1String("uuid"))
            uuid = value;
        else
            components.append(QVariantMap{{QStringLiteral("name"), key}, {QStringLiteral("value"), value}});
    }
    if (!uuid)
        return TSHTTPResponse::withStatus(400);
    const DelegateProvider provider = m_delegate;
    if (which == QLatin1String("preview")) {
        return TSHTTPResponse::onMainThread([provider, uuid = *uuid, components] {
            TivWebRemoteDelegate* delegate = provider ? provider() : nullptr;
            // No value means that there is nothing to preview and gives 404; an empty text is
            // still a preview and is returned as one.
            const std::optional<QString> preview = delegate ? delegate->messagePreview(uuid, components) : std::nullopt;
            if (!preview)
                return TSHTTPResponse::withStatus(404);
            TSHTTPResponse response;
            response.body = preview->toUtf8();
            return response;
        });
    }
    if (which == QLatin1String("send")) {
        // The closure turns the delegate's answer into the status: 200 if the message is shown,
        // 404 if it is refused or there is no delegate.
        return TSHTTPResponse::onMainThread([provider, uuid = *uuid, components] {
            TivWebRemoteDelegate* delegate = provider ? provider() : nullptr;
            // A message that is not shown to the network is not reported as sent.
            const bool shown = delegate && delegate->requestToShowMessage(uuid, components);
            return TSHTTPResponse::withStatus(shown ? 200 : 404);
        });
    }
    // An unknown word gets here after the body has been checked, so a malformed body or a missing
    // uuid is answered 400 first.
    return TSHTTPResponse::withStatus(404);
}
