#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The parts of one game's address in the MLB box-score feed: date, league,
// the two clubs and the game number of the day. Texts are used as stored
// (nothing adds a leading zero); each is percent-encoded whole in the path.
struct MLBURLComponent {
    QString year;
    QString month;
    QString day;
    QString league;
    QString homeID;
    QString visitorID;
    QString gameNumber;

    // "gid_<year>_<month>_<day>_<visitorID>_<homeID>_<gameNumber>".
    QString gameDirectory() const;
    // https://<box-score host>/components/game/<league>/year_<year>/month_<month>/
    // day_<day>/<gameDirectory>/boxscore.xml; none when no URL results.
    std::optional<QUrl> boxScoreURL() const;

    bool operator==(const MLBURLComponent&) const = default;
};
