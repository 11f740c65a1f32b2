#include "HTTPAPI.h"

#include "SportViewController.h"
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

std::optional<TSHTTPResponse> HTTPAPI0::publishedScores() const
{
    std::shared_ptr<const Snapshot> snapshot;
    {
        std::lock_guard lock(m_snapshotMutex);
        snapshot = m_snapshot;
    }
    // Any change of any object since, or the card gone, makes it stale.
    if (!snapshot || snapshot->changeCount != TSObjectChangeCount())
        return std::nullopt;
    if (snapshot->response.status == 200 && snapshot->card.expired())
        return std::nullopt;
    return snapshot->response;
}

void HTTPAPI0::publishScores()
{
    auto snapshot = std::make_shared<Snapshot>();
    // Read before encoding: a change made meanwhile makes the snapshot stale.
    snapshot->changeCount = TSObjectChangeCount();
    HTTPAPIControllerDelegate* delegate = m_apiController ? m_apiController->delegate() : nullptr;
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
    std::lock_guard lock(m_snapshotMutex);
    m_snapshot = std::move(snapshot);
}

TSHTTPResponse HTTPAPI0::scoresResponse()
{
    std::lock_guard lock(m_snapshotMutex);
    return m_snapshot ? m_snapshot->response : TSHTTPResponse::withStatus(204);
}
