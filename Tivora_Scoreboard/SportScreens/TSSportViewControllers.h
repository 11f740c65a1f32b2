#pragma once

// The screens of the sport modes, each its own class in a folder of its own
// (the custom and Australian football screens are in CustomSports).
#include "BaseballSportViewController.h"
#include "BasketballSportViewController.h"
#include "FootballSportViewController.h"
#include "HockeySportViewController.h"
#include "LacrosseSportViewController.h"
#include "SoccerSportViewController.h"
#include "TennisSportViewController.h"
#include "VolleyballSportViewController.h"
#include "WaterPoloSportViewController.h"
