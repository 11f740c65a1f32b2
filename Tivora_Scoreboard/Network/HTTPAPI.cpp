/*
 * Decides whether a request belongs to the API version it owns, checks the token when the user
 * default asks for it, and passes the request on. An unclaimed path yields no answer, which leaves
 * it to the next handler; a failed check yields 401 before the version sees anything. The token
 * may come in the Authorization header or as a path component, which is cut out so that the
 * version finds its components at fixed positions.
 */
#include "HTTPAPI.h"

#include <QDebug>
#include <QLoggingCategory>

#include "TSAPIToken.h"
#include "TSUserDefaults.h"

Q_LOGGING_CATEGORY(lcAPI, "network.api")

QStringList HTTPAPIController::pathComponents(const QString& path)
{
    // "/api/0/data/scores/" gives api, 0, data, scores; "/" gives an empty list. Empty components
    // in the middle stay.
    QStringList components = path.split(QLatin1Char('/'));
    while (!components.isEmpty() && components.last().isEmpty())
        components.removeLast();
    while (!components.isEmpty() && components.first().isEmpty())
        components.removeFirst();
    return components;
}

HTTPAPIController::HTTPAPIController(std::unique_ptr<HTTPAPI> api, HTTPAPIControllerDelegate* delegate,
                                     TSAPITokenStore* tokenStore)
    : m_api(std::move(api)), m_delegate(delegate), m_tokenStore(tokenStore)
{
    m_api->setApiController(this);
}

// The version holds a plain pointer back to this controller, so it is cleared while m_api still
// exists.
HTTPAPIController::~HTTPAPIController() { m_api->setApiController(nullptr); }

bool HTTPAPIController::claims(const QString& path) const
{
    // The prefix as a whole path component: "/api/0" and "/api/0/..." but
    // not "/api/0x".
    const QString prefix = m_api->uriPrefix();
    // The size test comes first, because at() must not be called one past the end of a path equal
    // to the prefix.
    return path.startsWith(prefix) && (path.size() == prefix.size() || path.at(prefix.size()) == QLatin1Char('/'));
}

std::optional<TSHTTPResponse> HTTPAPIController::handleRequest(TSHTTPRequest& request)
{
    // Works on a copy: an unclaimed or refused request keeps its original path.
    QString path = request.path;
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    if (!claims(path))
        return std::nullopt;

    if (TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("apiRequiresAuthentication"))) {
        const std::optional<QString> token = m_tokenStore ? m_tokenStore->token() : std::nullopt;
        // No token (none stored, or the keychain has not answered): nothing
        // is accepted.
        if (!token || token->isEmpty())
            return TSHTTPResponse::withStatus(401);
        const QByteArray expected = token->toUtf8();
        // A header that is present decides alone; a token in the path is then not looked at.
        if (const auto authorization = request.header("Authorization")) {
            if (!TSConstantTimeEquals(*authorization, "Bearer " + expected))
                return TSHTTPResponse::withStatus(401);
        } else {
            bool found = false;
            for (const QString& component : path.split(QLatin1Char('/')))
                found |= TSConstantTimeEquals(component.toUtf8(), expected);
            if (!found)
                return TSHTTPResponse::withStatus(401);
            // With token T, "/api/0/T/data/scores" becomes "/api/0/data/scores".
            QStringList kept;
            for (const QString& component : path.split(QLatin1Char('/'))) {
                if (component != *token)
                    kept.append(component);
            }
            path = kept.join(QLatin1Char('/'));
            if (!path.startsWith(QLatin1Char('/')))
                path.prepend(QLatin1Char('/'));
            qCDebug(lcAPI) << "request path" << path;
        }
        // The server keeps this client a place while others fill it.
        request.authenticatedUser = QStringLiteral("apiAuthenticationToken");
    }
    request.path = path;
    return m_api->handleRequest(request);
}
