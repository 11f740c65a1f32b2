/*
 * Reads a block's totals once, then appends pitcher lines in call order, duplicates included.
 */
#include "MLBPitching.h"

MLBPitching::MLBPitching(const MLBAttributes& attributes)
{
    MLB_PITCHING_FIELDS(MLB_TEXT_FROM_ATTRIBUTE)
}

void MLBPitching::addPitcher(const MLBAttributes& attributes)
{
    m_pitchers.append(std::make_shared<MLBPitcher>(attributes));
}
