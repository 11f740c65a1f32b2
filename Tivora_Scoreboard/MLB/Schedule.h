/*
 * Holds a decoded schedule as plain nested values: days hold games, and a game holds an away and a
 * home side, each with its club from Teams. Every level lists its own JSON members through a
 * static jsonMembers(), and the defaulted comparisons make two schedules equal only when all their
 * members are.
 */
#pragma once

#include "MLBJSONDecoder.h"
#include "Teams.h"

#include <QList>
#include <QString>

namespace MLB {

// The schedule of one sport on one day. Every member is required.
struct Schedule {
    struct GameDate {
        struct Game {
            struct HomeAway {
                struct GameTeam {
                    qint64 seriesNumber = 0;
                    Teams::Team team;

                    static const MLBJSONRecordTable<GameTeam>& jsonMembers();
                    bool operator==(const GameTeam&) const = default;
                };

                GameTeam away;
                GameTeam home;

                static const MLBJSONRecordTable<HomeAway>& jsonMembers();
                bool operator==(const HomeAway&) const = default;
            };

            qint64 gamePk = 0;
            QString gameDate;
            qint64 gameNumber = 0;
            QString officialDate;
            HomeAway teams;

            // "<away teamName> vs <home teamName>", with " (Game N)" for N >= 2.
            QString title() const;

            static const MLBJSONRecordTable<Game>& jsonMembers();
            bool operator==(const Game&) const = default;
        };

        QString date;
        // Taken from the answer, not counted from games.
        qint64 totalGames = 0;
        QList<Game> games;

        static const MLBJSONRecordTable<GameDate>& jsonMembers();
        bool operator==(const GameDate&) const = default;
    };

    // Likewise the answer's own number, not a sum over dates.
    qint64 totalGames = 0;
    QList<GameDate> dates;

    static const MLBJSONRecordTable<Schedule>& jsonMembers();
    bool operator==(const Schedule&) const = default;
};

} // namespace MLB
