#include "HTTPAPI.h"

#include "SportViewController.h"
#include "TSScoreCard.h"

std::optional<QByteArray> HTTPAPIScoreCardJSON(SportViewController* screen)
{
    const std::shared_ptr<TSScoreCard> card = screen ? screen->scoreCard() : nullptr;
    if (!card)
        return std::nullopt;
    return card->jsonData();
}
