#include "StatCrewGame.h"

StatCrewTotals::~StatCrewTotals() = default;
StatCrewPlayer::~StatCrewPlayer() = default;
StatCrewTeam::~StatCrewTeam() = default;
StatCrewGame::~StatCrewGame() = default;
