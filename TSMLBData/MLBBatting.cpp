/*
 * Reads a club's batting totals and collects its batter lines.
 */
#include "MLBBatting.h"

MLBBatting::MLBBatting(const MLBAttributes& attributes)
{
    MLB_BATTING_FIELDS(MLB_TEXT_FROM_ATTRIBUTE)
}

void MLBBatting::addBatter(const MLBAttributes& attributes)
{
    auto batter = std::make_shared<MLBBatter>(attributes);
    // The size is taken before the append, so the first line gets 1.
    batter->setBatting_order(m_batters.size() + 1);
    m_batters.append(std::move(batter));
}
