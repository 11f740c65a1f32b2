/*
 * Expands the field list into one attribute lookup per field; a missing attribute leaves its field
 * absent.
 */
#include "MLBPitcher.h"

MLBPitcher::MLBPitcher(const MLBAttributes& attributes)
{
    MLB_PITCHER_FIELDS(MLB_TEXT_FROM_ATTRIBUTE)
}
