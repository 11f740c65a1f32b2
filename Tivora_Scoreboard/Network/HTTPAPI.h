#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "TSHTTPServer.h"
#include "TSObjectChanges.h"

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
// score card as JSON. The path is routed on the server's thread and answered
// from the snapshot the main thread published: after publishScores() the main
// thread publishes again in the turn after any object changed (once for any
// number of changes), so no request waits for it. Without a request for a
// minute it stops, and the next request after a change goes to the main
// thread, which publishes, answers and starts again.
class HTTPAPI0 : public HTTPAPI {
public:
    HTTPAPI0();
    ~HTTPAPI0() override;
    QString uriPrefix() const override { return QStringLiteral("/api/0"); }
    HTTPAPIController* apiController() const override { return m_apiController; }
    void setApiController(HTTPAPIController* controller) override;
    TSHTTPResponse handleRequest(const TSHTTPRequest& request) override;

    // Reads the open sport's card again, publishes its answer and publishes
    // again after changes for a minute from now or the last request; main
    // thread.
    void publishScores();
    // The scores answer, from the snapshot; none when there is none yet, its
    // card is gone, or it is stale and nothing publishes (any thread).
    std::optional<TSHTTPResponse> publishedScores() const;
    // How many times the main thread published (any thread).
    quint64 publishCount() const { return m_publishCount.load(); }
    // How long publishing goes on without a request; main thread.
    void setKeepPublishingMs(qint64 ms) { m_keepPublishingMs = ms; }

private:
    // The scores answer; main thread.
    TSHTTPResponse scoresResponse();
    // Reads and publishes, armed for the next change; main thread.
    void publish();
    // After a change: publishes again while clients ask; main thread.
    void publishAfterChange();

    HTTPAPIController* m_apiController = nullptr; // the owner
    // Written on the main thread, read on the server's; replaced whole.
    struct Snapshot {
        std::weak_ptr<TSScoreCard> card; // none for an answer without a card
        quint64 changeCount = 0;         // the objects' change count it was read at
        TSHTTPResponse response;
    };
    mutable std::mutex m_snapshotMutex;
    std::shared_ptr<const Snapshot> m_snapshot;
    // Armed by each publication; its call queues the next onto the main
    // thread. m_publishing: a change is followed by a publication.
    std::unique_ptr<TSObjectChangeWatch> m_watch;
    std::atomic<bool> m_publishing{false};
    mutable std::atomic<qint64> m_lastReadMs{0}; // steady clock
    std::atomic<quint64> m_publishCount{0};
    qint64 m_keepPublishingMs = 60000;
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
