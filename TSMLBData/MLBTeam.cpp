/*
 * Merges batting and pitching lines into one player list, keyed by id, and registers the team's
 * keys. Both merges look up the id first and append a new player only when none matches, so
 * whichever merge runs first sets the order: batters 10 and 20, then pitchers 20 and 30, give
 * players 10, 20 and 30, with 20 holding both lines.
 */
#include "MLBTeam.h"

std::shared_ptr<MLBPlayer> MLBTeam::playerWithID(const MLBText& id) const
{
    // Two absent ids are equal; an absent id never equals a present one.
    for (const auto& player : m_players) {
        if (player->playerID() == id)
            return player;
    }
    return nullptr;
}

void MLBTeam::addPitchers(const std::optional<QList<std::shared_ptr<MLBPitcher>>>& lines)
{
    // An absent list leaves the players as they are, just like an empty one.
    if (!lines)
        return;
    for (const auto& line : *lines) {
        if (auto player = playerWithID(line->id())) {
            // A matching player keeps its name and position; just the pitching line changes, and a
            // later line with the same id replaces an earlier one.
            player->setPitching(line);
            continue;
        }
        auto player = std::make_shared<MLBPlayer>();
        player->setPlayerID(line->id());
        player->setName(line->name_display_first_last());
        player->setPosition(line->pos());
        player->setPitching(line);
        m_players.append(std::move(player));
    }
}

void MLBTeam::addBatters(const std::optional<QList<std::shared_ptr<MLBBatter>>>& lines)
{
    if (!lines)
        return;
    for (const auto& line : *lines) {
        if (auto player = playerWithID(line->id())) {
            player->setHitting(line);
            continue;
        }
        auto player = std::make_shared<MLBPlayer>();
        player->setPlayerID(line->id());
        player->setName(line->name_display_first_last());
        player->setPosition(line->pos());
        // The player shares the line object with the caller's list, so a change made through one
        // shows in the other.
        player->setHitting(line);
        m_players.append(std::move(player));
    }
}

void MLBTeam::registerKeys(TSKeyRegistrar<MLBTeam>& keys)
{
    auto text = [&keys](const char* name, MLBText (MLBTeam::*getter)() const, void (MLBTeam::*setter)(const MLBText&)) {
        keys.variantKey(
            QString::fromLatin1(name), [getter](const MLBTeam& team) { return mlbTextVariant((team.*getter)()); },
            [setter](MLBTeam& team, const QVariant& value) { (team.*setter)(mlbTextFromVariant(value)); });
    };
    text("fname", &MLBTeam::fname, &MLBTeam::setFname);
    text("sname", &MLBTeam::sname, &MLBTeam::setSname);
    keys.key(QStringLiteral("isHomeTeam"), &MLBTeam::isHomeTeam, &MLBTeam::setIsHomeTeam);
    keys.variantKey(
        QStringLiteral("players"), [](const MLBTeam& team) { return mlbListVariant(team.players()); },
        [](MLBTeam& team, const QVariant& value) { team.setPlayers(mlbListFromVariant<MLBPlayer>(value)); });
    // These two are plain string lists, separate from the players; addPitchers() and addBatters()
    // do not touch them.
    keys.key(QStringLiteral("pitchers"), &MLBTeam::pitchers, &MLBTeam::setPitchers);
    keys.key(QStringLiteral("batters"), &MLBTeam::batters, &MLBTeam::setBatters);
}
