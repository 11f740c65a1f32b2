#pragma once

#include "StatCrewGame.h"

#include <memory>

class StatCrewGameParserDelegate;

// The six sport elements of a Stat Crew game file.
struct StatCrewSport {
    QLatin1StringView element; // "fbgame", ...
    SportType sportType;
    std::shared_ptr<StatCrewGame> (*makeGame)(const StatCrewAttributes&);
    std::shared_ptr<StatCrewGameParserDelegate> (*makeReceiver)(std::shared_ptr<StatCrewGame>);
};

// The sport of an element name, matched exactly; null for any other name.
const StatCrewSport* statCrewSportForElement(const QString& elementName);
