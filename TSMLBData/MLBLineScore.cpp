/*
 * Keeps the game's run line and its innings, and prints them as three rows.
 */
#include "MLBLineScore.h"

MLBLineScore::MLBLineScore(const MLBAttributes& attributes)
{
    MLB_LINESCORE_FIELDS(MLB_TEXT_FROM_ATTRIBUTE)
}

void MLBLineScore::addInning(const MLBAttributes& attributes)
{
    m_lineScores.append(std::make_shared<MLBInningLineScore>(attributes));
}

QString MLBLineScore::description() const
{
    const MLBText away = away_team_runs();
    const MLBText home = home_team_runs();
    if (!away || !home)
        return QStringLiteral("No line scores: n/a Venue: n/a");
    QString text = QStringLiteral("\rScore: ") + *away + QStringLiteral(" - ") + *home + QStringLiteral("\r\r");
    // The three rows walk the same list, so a column is one inning: innings 1 and 2 with 0 and 3
    // away runs and 1 and 0 home runs give "1 2 ", "0 3 " and "1 0 ".
    const QList<std::shared_ptr<MLBInningLineScore>> innings = lineScores();
    for (const auto& inning : innings)
        text += inning->inning() + QLatin1Char(' ');
    text += QLatin1Char('\r');
    for (const auto& inning : innings)
        text += inning->away() + QLatin1Char(' ');
    text += QLatin1Char('\r');
    for (const auto& inning : innings)
        text += inning->home() + QLatin1Char(' ');
    return text;
}
