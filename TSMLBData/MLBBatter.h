#pragma once

#include "MLBRecordFields.h"
#include "MLBRecordSupport.h"
#include "TSObject.h"

// One batter line of a batting block.
class MLBBatter : public TSObject {
    TS_OBJECT(MLBBatter, TSObject)
public:
    explicit MLBBatter(const MLBAttributes& attributes);

    MLB_BATTER_ID_FIELDS(MLB_TEXT_ACCESSORS)
    // The 1-based place of the line in its block (not the feed's "bo").
    virtual qint64 batting_order() const { return m_batting_order; }
    virtual void setBatting_order(qint64 value) { m_batting_order = value; }
    MLB_BATTER_FIELDS(MLB_TEXT_ACCESSORS)

private:
    MLB_BATTER_ID_FIELDS(MLB_TEXT_STORAGE)
    qint64 m_batting_order = 0;
    MLB_BATTER_FIELDS(MLB_TEXT_STORAGE)
};
