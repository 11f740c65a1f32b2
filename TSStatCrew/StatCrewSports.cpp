#include "StatCrewSports.h"

#include "StatCrewBaseball.h"
#include "StatCrewBasketball.h"
#include "StatCrewFootball.h"
#include "StatCrewLacrosse.h"
#include "StatCrewSoccer.h"
#include "StatCrewVolleyball.h"

#include <array>

namespace {

template <class Game, class Receiver>
StatCrewSport sport(const char* element, SportType type)
{
    return {QLatin1StringView(element), type,
            [](const StatCrewAttributes& attributes) -> std::shared_ptr<StatCrewGame> {
                return std::make_shared<Game>(attributes);
            },
            [](std::shared_ptr<StatCrewGame> game) -> std::shared_ptr<StatCrewGameParserDelegate> {
                return std::make_shared<Receiver>(std::move(game));
            }};
}

} // namespace

const StatCrewSport* statCrewSportForElement(const QString& elementName)
{
    static const std::array<StatCrewSport, 6> sports{
        sport<StatCrewFootballGame, StatCrewFootballGameParserDelegate>("fbgame", SportType::Football),
        sport<StatCrewBaseballGame, StatCrewBaseballGameParserDelegate>("bsgame", SportType::Baseball),
        sport<StatCrewBasketballGame, StatCrewBasketballGameParserDelegate>("bbgame", SportType::Basketball),
        sport<StatCrewSoccerGame, StatCrewSoccerGameParserDelegate>("sogame", SportType::Soccer),
        sport<StatCrewLacrosseGame, StatCrewLacrosseGameParserDelegate>("lcgame", SportType::Lacrosse),
        sport<StatCrewVolleyballGame, StatCrewVolleyballGameParserDelegate>("vbgame", SportType::Volleyball),
    };
    for (const StatCrewSport& entry : sports) {
        if (elementName == entry.element)
            return &entry;
    }
    return nullptr;
}
