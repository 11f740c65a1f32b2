#pragma once

#include "MLBBatter.h"
#include "MLBRecordFields.h"
#include "MLBRecordSupport.h"
#include "TSObject.h"

#include <QList>

#include <memory>

// One club's batting block: the club's totals and its batter lines.
class MLBBatting : public TSObject {
    TS_OBJECT(MLBBatting, TSObject)
public:
    explicit MLBBatting(const MLBAttributes& attributes);

    MLB_BATTING_FIELDS(MLB_TEXT_ACCESSORS)
    virtual QList<std::shared_ptr<MLBBatter>> batters() const { return m_batters; }
    virtual void setBatters(const QList<std::shared_ptr<MLBBatter>>& value) { m_batters = value; }

    // Appends a batter line numbered after the lines already in the block.
    virtual void addBatter(const MLBAttributes& attributes);

private:
    MLB_BATTING_FIELDS(MLB_TEXT_STORAGE)
    QList<std::shared_ptr<MLBBatter>> m_batters;
};
