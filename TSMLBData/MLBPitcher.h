#pragma once

#include "MLBRecordFields.h"
#include "MLBRecordSupport.h"
#include "TSObject.h"

// One pitcher line of a pitching block.
class MLBPitcher : public TSObject {
    TS_OBJECT(MLBPitcher, TSObject)
public:
    explicit MLBPitcher(const MLBAttributes& attributes);

    MLB_PITCHER_FIELDS(MLB_TEXT_ACCESSORS)

private:
    MLB_PITCHER_FIELDS(MLB_TEXT_STORAGE)
};
