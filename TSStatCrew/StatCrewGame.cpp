/*
 * Holds the parts that the sports share: attribute lookup, the sport number check, the venue table
 * and the base constructors of player, team and game. The constructors fetch their values through
 * statCrewAttribute, so a missing attribute becomes an empty text and not an error. Sport classes
 * run these first and then add or replace values, as football does with a player's position.
 */
#include "StatCrewGame.h"

// Keeps absent and empty apart: name="" gives a present, empty text, while no "name" at all gives
// nullopt.
StatCrewText statCrewAttribute(const StatCrewAttributes& attributes, QLatin1StringView name)
{
    const auto it = attributes.constFind(QString(name));
    if (it == attributes.constEnd())
        return std::nullopt;
    return *it;
}

// Checks the range before the cast, so 0 and 6 are converted while -1 and 7 give nullopt. The
// upper limit is a literal and has to be raised by hand if the enum grows.
std::optional<SportType> sportTypeFromInt(int value)
{
    if (value < 0 || value > 6)
        return std::nullopt;
    return static_cast<SportType>(value);
}

const QList<StatCrewField<StatCrewVenue>>& StatCrewVenue::fields()
{
    using V = StatCrewVenue;
    // The first entry for a name decides its member, so keep the names distinct when adding one.
    static const QList<StatCrewField<V>> table{
        {QLatin1StringView("gameid"), &V::gameid},     {QLatin1StringView("visid"), &V::visid},
        {QLatin1StringView("visname"), &V::visname},   {QLatin1StringView("homeid"), &V::homeid},
        {QLatin1StringView("homename"), &V::homename}, {QLatin1StringView("date"), &V::date},
        {QLatin1StringView("location"), &V::location},
    };
    return table;
}

StatCrewVenue StatCrewVenue::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<StatCrewVenue>(attributes);
}

StatCrewTotals::~StatCrewTotals() = default;

// The names differ from the members in places: number is read from "uni", and gamesPlayed from
// "gp".
StatCrewPlayer::StatCrewPlayer(const StatCrewAttributes& attributes)
    : code(statCrewAttribute(attributes, QLatin1StringView("code")))
    , checkName(statCrewAttribute(attributes, QLatin1StringView("checkname")))
    , gamesPlayed(statCrewAttribute(attributes, QLatin1StringView("gp")))
    , gamesStarted(statCrewAttribute(attributes, QLatin1StringView("gs")))
    , number(statCrewAttribute(attributes, QLatin1StringView("uni")))
    , name(statCrewAttribute(attributes, QLatin1StringView("name")))
    , position(statCrewAttribute(attributes, QLatin1StringView("pos")))
{
}

StatCrewPlayer::~StatCrewPlayer() = default;

// Gives a team made without attributes a placeholder name. The constructor below doesn't use it,
// so a team whose "name" is missing there has an empty name instead.
StatCrewTeam::StatCrewTeam()
    : name(QStringLiteral("Team Name"))
{
}

// Only an exact "H" in "vh" marks the home team; "V", "h" or a missing attribute give false, since
// an empty optional is unequal to any text.
StatCrewTeam::StatCrewTeam(const StatCrewAttributes& attributes)
    : name(statCrewAttribute(attributes, QLatin1StringView("name")))
    , isHomeTeam(statCrewAttribute(attributes, QLatin1StringView("vh")) == QStringLiteral("H"))
    , teamid(statCrewAttribute(attributes, QLatin1StringView("id")))
    , record(statCrewAttribute(attributes, QLatin1StringView("record")))
    , teamcode(statCrewAttribute(attributes, QLatin1StringView("code")))
{
}

StatCrewTeam::~StatCrewTeam() = default;

// Does not set sportType, which is left to the class of the sport.
StatCrewGame::StatCrewGame(const StatCrewAttributes& attributes)
    : version(statCrewAttribute(attributes, QLatin1StringView("version")))
    , generated(statCrewAttribute(attributes, QLatin1StringView("generated")))
    , source(statCrewAttribute(attributes, QLatin1StringView("source")))
{
}

StatCrewGame::~StatCrewGame() = default;
