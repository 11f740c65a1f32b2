#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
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
// score card as JSON. The path is routed on the server's thread, and the
// answer comes from the snapshot the main thread last published, while no
// object changed since (nothing of the main thread is on its way). Otherwise
// the request goes to the main thread, which reads and encodes the card,
// publishes the new snapshot and answers.
class HTTPAPI0 : public HTTPAPI {
public:
    HTTPAPI0() = default;
    QString uriPrefix() const override { return QStringLiteral("/api/0"); }
    HTTPAPIController* apiController() const override { return m_apiController; }
    void setApiController(HTTPAPIController* controller) override { m_apiController = controller; }
    TSHTTPResponse handleRequest(const TSHTTPRequest& request) override;

    // Reads the open sport's card again and publishes its answer; main thread.
    void publishScores();
    // The scores answer, from the snapshot while it is current; none when it
    // is not (any thread).
    std::optional<TSHTTPResponse> publishedScores() const;

private:
    // The scores answer; main thread.
    TSHTTPResponse scoresResponse();

    HTTPAPIController* m_apiController = nullptr; // the owner
    // Written on the main thread, read on the server's; replaced whole.
    struct Snapshot {
        std::weak_ptr<TSScoreCard> card; // none for an answer without a card
        quint64 changeCount = 0;         // the objects' change count it was read at
        TSHTTPResponse response;
    };
    mutable std::mutex m_snapshotMutex;
    std::shared_ptr<const Snapshot> m_snapshot;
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
