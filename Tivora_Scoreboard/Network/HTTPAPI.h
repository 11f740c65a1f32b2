#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "TSHTTPServer.h"

class SportViewController;
class TSScoreCard;
class HTTPAPIController;
class TSAPITokenStore;

// Gives the API its way to the game state: the open sport screen, or none.
class HTTPAPIControllerDelegate {
public:
    virtual ~HTTPAPIControllerDelegate() = default;
    virtual SportViewController* workspaceController() const = 0;
};

// One version of the API.
class HTTPAPI {
public:
    virtual ~HTTPAPI() = default;
    virtual QString uriPrefix() const = 0;
    virtual HTTPAPIController* apiController() const = 0;
    virtual void setApiController(HTTPAPIController* controller) = 0;
    virtual TSHTTPResponse handleRequest(const TSHTTPRequest& request) = 0;
};

// Version 0, under "/api/0": GET /api/0/data/scores answers the open sport's
// score card as JSON. The path is routed on the server's thread; the card is
// read and encoded on the main thread, and the encoded card is kept there
// until the screen holds another card or any object changes.
class HTTPAPI0 : public HTTPAPI {
public:
    HTTPAPI0() = default;
    QString uriPrefix() const override { return QStringLiteral("/api/0"); }
    HTTPAPIController* apiController() const override { return m_apiController; }
    void setApiController(HTTPAPIController* controller) override { m_apiController = controller; }
    TSHTTPResponse handleRequest(const TSHTTPRequest& request) override;

private:
    // The scores answer; main thread.
    TSHTTPResponse scoresResponse();
    // The card's JSON as HTTPAPIScoreCardJSON gives it, from the kept copy
    // while it is current.
    std::optional<QByteArray> scoresJSON(SportViewController* screen);

    HTTPAPIController* m_apiController = nullptr; // the owner
    // Main thread only.
    struct ScoresCache {
        std::weak_ptr<TSScoreCard> card;
        quint64 changeCount = 0;
        QByteArray json;
    };
    std::optional<ScoresCache> m_scores;
};

// First in the API server's handler chain: claims the requests under its
// version's prefix, checks the bearer token when the user default
// "apiRequiresAuthentication" is on, and hands them to the version object.
// Requests come on the server's thread; the delegate is set and read on the
// main thread (the server holds the controller as long as its chain does).
class HTTPAPIController : public std::enable_shared_from_this<HTTPAPIController> {
public:
    HTTPAPIController(std::unique_ptr<HTTPAPI> api, HTTPAPIControllerDelegate* delegate,
                      TSAPITokenStore* tokenStore);
    ~HTTPAPIController();

    HTTPAPI* api() const { return m_api.get(); }
    HTTPAPIControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(HTTPAPIControllerDelegate* delegate) { m_delegate = delegate; }

    // The handler-chain role: an answer, or none for the next handler.
    std::optional<TSHTTPResponse> handleRequest(TSHTTPRequest& request);

    // The path split at "/", empty components dropped from both ends.
    static QStringList pathComponents(const QString& path);

private:
    bool claims(const QString& path) const;

    std::unique_ptr<HTTPAPI> m_api;
    HTTPAPIControllerDelegate* m_delegate; // not owned
    TSAPITokenStore* m_tokenStore;         // not owned
};

// The JSON of the screen's score card: none when the screen holds no card,
// empty bytes when encoding fails. Main thread.
std::optional<QByteArray> HTTPAPIScoreCardJSON(SportViewController* screen);
