#pragma once

#include "MLBJSONDecoder.h"

#include <QList>
#include <QString>

#include <optional>

namespace MLB {

// The clubs of one sport, in the order of the answer.
struct Teams {
    // One club; also each side's team of a scheduled game.
    struct Team {
        struct League {
            std::optional<qint64> id;
            std::optional<QString> name;

            static const MLBJSONRecordTable<League>& jsonMembers();
            bool operator==(const League&) const = default;
        };

        qint64 id = 0;
        QString name;
        QString abbreviation; // empty when the answer leaves it out
        QString teamName;     // the name a game's title shows
        QString shortName;    // empty when the answer leaves it out
        std::optional<League> league;

        static const MLBJSONRecordTable<Team>& jsonMembers();
        bool operator==(const Team&) const = default;
    };

    QList<Team> teams;

    static const MLBJSONRecordTable<Teams>& jsonMembers();
    bool operator==(const Teams&) const = default;
};

} // namespace MLB
