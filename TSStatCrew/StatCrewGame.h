#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The records a Stat Crew game file is read into. Every optional text holds
// the file's attribute unchanged and is absent when the attribute is missing;
// every group record is absent when the file holds no such element. The
// sport's classes (StatCrewBasketballPlayer, ...) add their statistics.

using StatCrewText = std::optional<QString>;

// The base of the sport totals records.
struct StatCrewTotals {
    virtual ~StatCrewTotals();
};

struct StatCrewPlayer {
    virtual ~StatCrewPlayer();
    StatCrewText number;   // "uni"
    StatCrewText name;     // "name"
    StatCrewText position; // "pos"
};

struct StatCrewTeam {
    virtual ~StatCrewTeam();
    StatCrewText name;       // "name"
    bool isHomeTeam = false; // "vh" is "H"
    StatCrewText teamid;     // "id"
    QList<std::shared_ptr<StatCrewPlayer>> players;
    std::shared_ptr<StatCrewTotals> totals;
};

struct StatCrewGame {
    virtual ~StatCrewGame();
    StatCrewText gameID;
    QList<std::shared_ptr<StatCrewTeam>> teams;
};
