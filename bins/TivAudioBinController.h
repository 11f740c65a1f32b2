#pragma once

#include "TSPlaylistController.h"

class TivAudioBinController : public TSPlaylistController {
    Q_OBJECT
public:
    using TSPlaylistController::TSPlaylistController;
};
