/*
 * Joins the parsed header with the batting and pitching blocks to make the two clubs, and renders
 * the whole record as text. buildTeams() must run after the header and the blocks are stored,
 * since it takes what is there at that moment. The header gives a club's identity, and the block
 * with the matching flag gives its players.
 */
#include "MLBData.h"

namespace {

// The first block whose team_flag is exactly flag; a block without one never matches.
template <typename Block>
std::shared_ptr<Block> firstBlockWithFlag(const QList<std::shared_ptr<Block>>& blocks, const QString& flag)
{
    for (const auto& block : blocks) {
        if (block->team_flag() == flag)
            return block;
    }
    return nullptr;
}

} // namespace

void MLBData::buildTeams()
{
    const std::shared_ptr<MLBBoxScore> header = boxscore();
    if (!header)
        return;
    auto club = [this](std::shared_ptr<MLBTeam> team, const QString& flag) {
        const auto battingBlock = firstBlockWithFlag(batting(), flag);
        const auto pitchingBlock = firstBlockWithFlag(pitching(), flag);
        // No block leaves the optional empty, while a block without lines gives an empty list, so
        // addBatters() can tell the two apart.
        std::optional<QList<std::shared_ptr<MLBBatter>>> batters;
        if (battingBlock)
            batters = battingBlock->batters();
        std::optional<QList<std::shared_ptr<MLBPitcher>>> pitchers;
        if (pitchingBlock)
            pitchers = pitchingBlock->pitchers();
        team->addBatters(batters);
        team->addPitchers(pitchers);
        return team;
    };
    QList<std::shared_ptr<MLBTeam>> clubs;
    clubs.append(club(header->homeTeam(), homeFlagLabel()));
    clubs.append(club(header->awayTeam(), awayFlagLabel()));
    setTeams(clubs);
}

QString MLBData::description() const
{
    const auto header = boxscore();
    const auto line = linescore();
    const auto pitchingBlocks = pitching();
    const auto battingBlocks = batting();
    // Exactly two blocks of each kind are required, so first() and last() below exist and are
    // different entries.
    if (!header || !line || pitchingBlocks.size() != 2 || battingBlocks.size() != 2)
        return QStringLiteral("No data");
    return header->description() + QStringLiteral(" \r") + line->description() + QStringLiteral("\r\r")
        + mlbDefaultDescription(*pitchingBlocks.first()) + QLatin1Char('\r')
        + mlbDefaultDescription(*battingBlocks.first()) + QLatin1Char('\r')
        + mlbDefaultDescription(*pitchingBlocks.last()) + QLatin1Char('\r')
        + mlbDefaultDescription(*battingBlocks.last());
}

void MLBData::registerKeys(TSKeyRegistrar<MLBData>& keys)
{
    // An absent list travels as an invalid QVariant in both directions, which keeps it distinct
    // from an empty list.
    keys.variantKey(
        QStringLiteral("teams"),
        [](const MLBData& data) {
            const auto clubs = data.teams();
            return clubs ? mlbListVariant(*clubs) : QVariant();
        },
        [](MLBData& data, const QVariant& value) {
            if (value.isValid())
                data.setTeams(mlbListFromVariant<MLBTeam>(value));
            else
                data.setTeams(std::nullopt);
        });
}
