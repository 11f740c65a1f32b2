/*
 * Holds the box score's header and derives both clubs from it. Each call to homeTeam() or
 * awayTeam() builds a new object, so changing one does not alter the header or a later result.
 * MLBData::buildTeams() adds the players afterwards.
 */
#include "MLBBoxScore.h"

MLBBoxScore::MLBBoxScore(const MLBAttributes& attributes)
{
    MLB_BOXSCORE_FIELDS(MLB_TEXT_FROM_ATTRIBUTE)
}

std::shared_ptr<MLBTeam> MLBBoxScore::homeTeam() const
{
    auto team = std::make_shared<MLBTeam>();
    // awayTeam() sets no flag and relies on the default of MLBTeam.
    team->setIsHomeTeam(true);
    team->setTeam_code(home_team_code());
    team->setTeam_id(home_id());
    team->setFname(home_fname());
    team->setSname(home_sname());
    team->setTeam_wins(home_wins());
    team->setTeam_loss(home_loss());
    return team;
}

std::shared_ptr<MLBTeam> MLBBoxScore::awayTeam() const
{
    auto team = std::make_shared<MLBTeam>();
    team->setTeam_code(away_team_code());
    team->setTeam_id(away_id());
    team->setFname(away_fname());
    team->setSname(away_sname());
    team->setTeam_wins(away_wins());
    team->setTeam_loss(away_loss());
    return team;
}

QString MLBBoxScore::description() const
{
    const MLBText fields[] = {game_id(), venue_name(), date(), away_fname(), away_wins(), away_loss(),
                              home_fname(), home_wins(), home_loss()};
    // One absent field is enough for the fallback text; the dereferences below need a value in
    // each.
    for (const MLBText& field : fields) {
        if (!field)
            return QStringLiteral("Game id: n/a Venue: n/a");
    }
    // With 10 wins and 5 losses a club reads "Name (10-5)"; the visitors come first.
    return QStringLiteral("Game id: ") + *fields[0] + QStringLiteral("\rVenue: ") + *fields[1]
        + QStringLiteral("\rDate: ") + *fields[2] + QStringLiteral("\r\r") + *fields[3] + QStringLiteral(" (")
        + *fields[4] + QLatin1Char('-') + *fields[5] + QStringLiteral(") vs. ") + *fields[6] + QStringLiteral(" (")
        + *fields[7] + QLatin1Char('-') + *fields[8] + QLatin1Char(')');
}
