#include "HTTPAPI.h"

#include "SportViewController.h"

std::optional<QByteArray> HTTPAPIScoreCardJSON(SportViewController* screen)
{
    if (!screen)
        return std::nullopt;
    return std::nullopt;
}
