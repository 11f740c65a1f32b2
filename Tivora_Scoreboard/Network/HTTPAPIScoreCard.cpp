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
    // The card belongs to the main thread; the controller that owns this
    // version is kept alive until the answer is made.
    if (!m_apiController)
        return TSHTTPResponse::withStatus(204);
    return TSHTTPResponse::onMainThread([owner = m_apiController->weak_from_this().lock(), this] { return scoresResponse(); });
}

TSHTTPResponse HTTPAPI0::scoresResponse()
{
    HTTPAPIControllerDelegate* delegate = m_apiController ? m_apiController->delegate() : nullptr;
    SportViewController* screen = delegate ? delegate->workspaceController() : nullptr;
    if (!screen)
        return TSHTTPResponse::withStatus(204);
    const std::optional<QByteArray> json = scoresJSON(screen);
    if (!json)
        return TSHTTPResponse::withStatus(204);
    if (json->isEmpty())
        return TSHTTPResponse::withStatus(500);
    TSHTTPResponse response;
    response.body = *json;
    response.addHeader("Content-Type", "application/json");
    return response;
}

std::optional<QByteArray> HTTPAPI0::scoresJSON(SportViewController* screen)
{
    const std::shared_ptr<TSScoreCard> card = screen->scoreCard();
    if (!card) {
        m_scores.reset();
        return std::nullopt;
    }
    // Read before encoding: a change made meanwhile makes the copy stale.
    const quint64 changeCount = TSObjectChangeCount();
    if (m_scores && m_scores->changeCount == changeCount && m_scores->card.lock() == card)
        return m_scores->json;
    const std::optional<QByteArray> json = HTTPAPIScoreCardJSON(screen);
    if (json && !json->isEmpty())
        m_scores = ScoresCache{card, changeCount, *json};
    else
        m_scores.reset();
    return json;
}
