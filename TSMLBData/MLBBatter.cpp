/*
 * Fills a batter's texts from attributes; the order number stays 0.
 */
#include "MLBBatter.h"

MLBBatter::MLBBatter(const MLBAttributes& attributes)
{
    MLB_BATTER_ID_FIELDS(MLB_TEXT_FROM_ATTRIBUTE)
    MLB_BATTER_FIELDS(MLB_TEXT_FROM_ATTRIBUTE)
}
