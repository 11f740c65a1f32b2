#pragma once

#include "MLBRecordFields.h"
#include "MLBRecordSupport.h"
#include "MLBTeam.h"
#include "TSObject.h"

#include <memory>

// The box score's header: the game, the venue and both clubs.
class MLBBoxScore : public TSObject {
    TS_OBJECT(MLBBoxScore, TSObject)
public:
    explicit MLBBoxScore(const MLBAttributes& attributes);

    MLB_BOXSCORE_FIELDS(MLB_TEXT_ACCESSORS)

    // New clubs filled from the header's home_... and away_... fields.
    virtual std::shared_ptr<MLBTeam> homeTeam() const;
    virtual std::shared_ptr<MLBTeam> awayTeam() const;

    // The game, the venue, the date and both clubs' records, for logs.
    virtual QString description() const;

private:
    MLB_BOXSCORE_FIELDS(MLB_TEXT_STORAGE)
};
