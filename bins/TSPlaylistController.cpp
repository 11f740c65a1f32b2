#include "TSPlaylistController.h"

bool TSPlaylistController::selectPlaylistAtIndexPath(const QList<int>&)
{
    return false;
}

bool TSPlaylistController::selectPlaylistItemAtIndex(qint64)
{
    return false;
}
