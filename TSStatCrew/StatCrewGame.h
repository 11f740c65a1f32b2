#pragma once

#include <QHash>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The records a Stat Crew game file is read into. Every optional text holds
// the file's attribute unchanged and is absent when the attribute is missing
// (an empty attribute gives empty text); every group record is absent when
// the file holds no such element. Each record is built from the attribute map
// of one element; the sport's classes (StatCrewBasketballPlayer, ...) add
// their own attributes and statistic groups.

using StatCrewText = std::optional<QString>;
using StatCrewAttributes = QHash<QString, QString>;

// The attribute's text, or absent when the map does not hold it.
StatCrewText statCrewAttribute(const StatCrewAttributes& attributes, QLatin1StringView name);

enum class SportType : int {
    None = 0,
    Football = 1,
    Baseball = 2,
    Basketball = 3,
    Soccer = 4,
    Lacrosse = 5,
    Volleyball = 6,
};

// 0 to 6; any other integer gives no value.
std::optional<SportType> sportTypeFromInt(int value);
inline int sportTypeToInt(SportType type) { return static_cast<int>(type); }

// The base of every statistic group: a group is a plain list of optional texts,
// each read from one attribute of the group's element by the group's table.
struct StatCrewStatistic {};

template <class Group>
struct StatCrewField {
    QLatin1StringView attribute;
    StatCrewText Group::*field;
};

// Reads every field of a group from its element's attributes by its table.
template <class Group>
Group readStatCrewGroup(const StatCrewAttributes& attributes)
{
    Group group{};
    for (const StatCrewField<Group>& entry : Group::fields())
        group.*(entry.field) = statCrewAttribute(attributes, entry.attribute);
    return group;
}

// The "venue" element. The reader builds none (it copies "gameid" into the
// game's gameID); this is the record form of the element.
struct StatCrewVenue : StatCrewStatistic {
    StatCrewText gameid, visid, visname, homeid, homename, date, location;
    static const QList<StatCrewField<StatCrewVenue>>& fields();
    static StatCrewVenue initWithAttributes(const StatCrewAttributes& attributes);
};

// The base of the sport totals records; it reads no attributes.
struct StatCrewTotals {
    StatCrewTotals() = default;
    explicit StatCrewTotals(const StatCrewAttributes&) {}
    virtual ~StatCrewTotals();
};

struct StatCrewPlayer {
    StatCrewPlayer() = default;
    explicit StatCrewPlayer(const StatCrewAttributes& attributes);
    virtual ~StatCrewPlayer();
    StatCrewText code;         // "code"
    StatCrewText checkName;    // "checkname"
    StatCrewText gamesPlayed;  // "gp"
    StatCrewText gamesStarted; // "gs"
    StatCrewText number;       // "uni"
    StatCrewText name;         // "name"
    StatCrewText position;     // "pos"
};

struct StatCrewTeam {
    // A team made without attributes is called "Team Name".
    StatCrewTeam();
    explicit StatCrewTeam(const StatCrewAttributes& attributes);
    virtual ~StatCrewTeam();
    StatCrewText name;       // "name"
    bool isHomeTeam = false; // "vh" is exactly "H"
    StatCrewText teamid;     // "id"
    StatCrewText record;     // "record"
    StatCrewText teamcode;   // "code"
    std::shared_ptr<StatCrewTotals> totals;
    QList<std::shared_ptr<StatCrewPlayer>> players;
};

struct StatCrewGame {
    StatCrewGame() = default;
    explicit StatCrewGame(const StatCrewAttributes& attributes);
    virtual ~StatCrewGame();
    SportType sportType = SportType::None;
    StatCrewText version;   // "version" of the sport element
    StatCrewText generated; // "generated"
    StatCrewText gameID;    // "gameid" of "venue", set by the reader
    StatCrewText source;    // "source"
    QList<std::shared_ptr<StatCrewTeam>> teams;
};
