#include "HTTPAPI.h"

#include <chrono>

#include "SportViewController.h"
#include "TSMainThread.h"
#include "TSObjectChanges.h"
#include "TSScoreCard.h"

std::optional<QByteArray> HTTPAPIScoreCardJSON(SportViewController* screen)
{
    const std::shared_ptr<TSScoreCard> card = screen ? screen->scoreCard() : nullptr;
    if (!card)
        return std::nullopt;
    return card->jsonData();
}

TSHTTPResponse HTTPAPI0::handleRequest(const TSHTTPRequest& request)
{
    const QStringList components = HTTPAPIController::pathComponents(request.path);
    if (components.size() < 3)
        return TSHTTPResponse::withStatus(404);
    if (components.at(2) != QLatin1String("data") || components.size() < 4 ||
        components.at(3) != QLatin1String("scores"))
        return TSHTTPResponse::withStatus(404);
    if (request.method != "GET")
        return TSHTTPResponse::withStatus(405);
    if (!m_apiController)
        return TSHTTPResponse::withStatus(204);
    if (std::optional<TSHTTPResponse> published = publishedScores())
        return *published;
    // The card belongs to the main thread; the controller that owns this
    // version is kept alive until the answer is made.
    return TSHTTPResponse::onMainThread([owner = m_apiController->weak_from_this().lock(), this] {
        if (std::optional<TSHTTPResponse> published = publishedScores())
            return *published;
        publishScores();
        return scoresResponse();
    });
}

namespace {

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

HTTPAPI0::HTTPAPI0() = default;

HTTPAPI0::~HTTPAPI0() = default;

void HTTPAPI0::setApiController(HTTPAPIController* controller)
{
    m_apiController = controller;
    if (!controller) {
        m_watch.reset();
        m_publishing = false;
    }
}

std::optional<TSHTTPResponse> HTTPAPI0::publishedScores() const
{
    m_lastReadMs.store(steadyMs(), std::memory_order_relaxed);
    std::shared_ptr<const Snapshot> snapshot;
    {
        std::lock_guard lock(m_snapshotMutex);
        snapshot = m_snapshot;
    }
    if (!snapshot)
        return std::nullopt;
    if (snapshot->response.status == 200 && snapshot->card.expired())
        return std::nullopt;
    // A change since is published in the main thread's next turn, unless
    // publishing stopped for want of requests.
    if (!m_publishing.load() && snapshot->changeCount != TSObjectChangeCount())
        return std::nullopt;
    return snapshot->response;
}

void HTTPAPI0::publishScores()
{
    // Publishing goes on for a while as if a client had asked.
    m_lastReadMs.store(steadyMs(), std::memory_order_relaxed);
    publish();
}

void HTTPAPI0::publish()
{
    HTTPAPIControllerDelegate* delegate = m_apiController ? m_apiController->delegate() : nullptr;
    // Followed only for an owner that is shared (the call reaches it weakly).
    if (delegate && !m_apiController->weak_from_this().expired()) {
        if (!m_watch) {
            // Made on the main thread once the owner is shared; the call
            // keeps only a weak pointer to it, as it may come after this
            // object is gone.
            std::weak_ptr<HTTPAPIController> owner = m_apiController->weak_from_this();
            m_watch = std::make_unique<TSObjectChangeWatch>([owner] {
                dispatchMain([owner] {
                    if (const std::shared_ptr<HTTPAPIController> controller = owner.lock())
                        if (auto* api = dynamic_cast<HTTPAPI0*>(controller->api()))
                            api->publishAfterChange();
                });
            });
        }
        // Armed before the count is read: a change after it is published again.
        m_watch->arm();
        m_publishing = true;
    } else {
        // A replaced controller's answers find no screen: nothing to follow;
        // the snapshot is answered while no object changed.
        m_publishing = false;
    }
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->changeCount = TSObjectChangeCount();
    SportViewController* screen = delegate ? delegate->workspaceController() : nullptr;
    const std::shared_ptr<TSScoreCard> card = screen ? screen->scoreCard() : nullptr;
    if (!card) {
        snapshot->response = TSHTTPResponse::withStatus(204);
    } else {
        snapshot->card = card;
        const QByteArray json = card->jsonData();
        if (json.isEmpty()) {
            snapshot->response = TSHTTPResponse::withStatus(500);
        } else {
            snapshot->response.body = json;
            snapshot->response.addHeader("Content-Type", "application/json");
        }
    }
    {
        std::lock_guard lock(m_snapshotMutex);
        m_snapshot = std::move(snapshot);
    }
    ++m_publishCount;
}

void HTTPAPI0::publishAfterChange()
{
    if (!m_publishing)
        return;
    if (steadyMs() - m_lastReadMs.load(std::memory_order_relaxed) > m_keepPublishingMs) {
        // Nobody asked for a while: changes cost nothing until one does.
        m_publishing = false;
        return;
    }
    publish();
}

TSHTTPResponse HTTPAPI0::scoresResponse()
{
    std::lock_guard lock(m_snapshotMutex);
    return m_snapshot ? m_snapshot->response : TSHTTPResponse::withStatus(204);
}
