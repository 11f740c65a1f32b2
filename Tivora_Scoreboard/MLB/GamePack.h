#pragma once

#include "Batting.h"
#include "Fielding.h"
#include "MLBJSONDecoder.h"
#include "Pitching.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace MLB {

// The live feed of one game: its identifier and the box scores of both
// teams, reached through liveData.boxscore.teams. Every member is required.
struct GamePack {
    struct LiveData {
        struct BoxScore {
            struct HomeAway {
                // One team's side of the box score.
                struct TeamInfo {
                    // Which team the side belongs to.
                    struct Team {
                        qint64 id = 0;
                        QString name;

                        static const MLBJSONRecordTable<Team>& jsonMembers();
                        bool operator==(const Team&) const = default;
                    };

                    // The team's statistics; decoded, read by nothing.
                    struct TeamStats {
                        std::optional<Batting> batting;
                        std::optional<Pitching> pitching;
                        std::optional<Fielding> fielding;

                        static const MLBJSONRecordTable<TeamStats>& jsonMembers();
                        bool operator==(const TeamStats&) const = default;
                    };

                    // One player entry; identified by person.id, not by its key.
                    struct Player {
                        struct Person {
                            qint64 id = 0;
                            QString fullName;

                            static const MLBJSONRecordTable<Person>& jsonMembers();
                            bool operator==(const Person&) const = default;
                        };

                        struct Position {
                            QString code;
                            QString name;
                            QString type;
                            QString abbreviation;

                            static const MLBJSONRecordTable<Position>& jsonMembers();
                            bool operator==(const Position&) const = default;
                        };

                        // A game line (stats) or a season line (seasonStats).
                        struct Stats {
                            std::optional<Batting> batting;
                            std::optional<Pitching> pitching;
                            std::optional<Fielding> fielding;

                            static const MLBJSONRecordTable<Stats>& jsonMembers();
                            bool operator==(const Stats&) const = default;
                        };

                        struct GameStatus {
                            bool isCurrentBatter = false;
                            bool isCurrentPitcher = false;
                            bool isOnBench = false;
                            bool isSubstitute = false;

                            static const MLBJSONRecordTable<GameStatus>& jsonMembers();
                            bool operator==(const GameStatus&) const = default;
                        };

                        std::optional<QString> jerseyNumber;
                        Person person;
                        std::optional<Position> position;
                        std::optional<Stats> stats;
                        std::optional<Stats> seasonStats;
                        std::optional<QString> battingOrder; // a text here, unlike TeamInfo's list
                        GameStatus gameStatus;

                        static const MLBJSONRecordTable<Player>& jsonMembers();
                        bool operator==(const Player&) const = default;
                    };

                    Team team;
                    TeamStats teamStats;
                    // Keyed by the feed's member names, which carry no meaning;
                    // iteration is in key order.
                    QMap<QString, Player> players;
                    std::optional<QList<qint64>> batters;
                    std::optional<QList<qint64>> pitchers;
                    std::optional<QList<qint64>> bench;
                    std::optional<QList<qint64>> battingOrder; // person ids in batting order

                    static const MLBJSONRecordTable<TeamInfo>& jsonMembers();
                    bool operator==(const TeamInfo&) const = default;
                };

                TeamInfo away;
                TeamInfo home;

                static const MLBJSONRecordTable<HomeAway>& jsonMembers();
                bool operator==(const HomeAway&) const = default;
            };

            HomeAway teams;

            static const MLBJSONRecordTable<BoxScore>& jsonMembers();
            bool operator==(const BoxScore&) const = default;
        };

        BoxScore boxscore; // JSON key "boxscore", all lower case

        static const MLBJSONRecordTable<LiveData>& jsonMembers();
        bool operator==(const LiveData&) const = default;
    };

    qint64 gamePk = 0;
    LiveData liveData;

    static const MLBJSONRecordTable<GamePack>& jsonMembers();
    bool operator==(const GamePack&) const = default;
};

} // namespace MLB
