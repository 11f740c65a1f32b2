/*
 * Holds totals read from one element's attributes at construction, and a list of pitcher lines
 * that starts empty and grows by one with each addPitcher() call.
 */
#pragma once

#include "MLBPitcher.h"
#include "MLBRecordFields.h"
#include "MLBRecordSupport.h"
#include "TSObject.h"

#include <QList>

#include <memory>

// One club's pitching block: the club's totals and its pitcher lines.
class MLBPitching : public TSObject {
    TS_OBJECT(MLBPitching, TSObject)
public:
    explicit MLBPitching(const MLBAttributes& attributes);

    MLB_PITCHING_FIELDS(MLB_TEXT_ACCESSORS)
    virtual QList<std::shared_ptr<MLBPitcher>> pitchers() const { return m_pitchers; }
    // Replaces the whole list, including lines appended by addPitcher() before.
    virtual void setPitchers(const QList<std::shared_ptr<MLBPitcher>>& value) { m_pitchers = value; }

    virtual void addPitcher(const MLBAttributes& attributes);

private:
    MLB_PITCHING_FIELDS(MLB_TEXT_STORAGE)
    QList<std::shared_ptr<MLBPitcher>> m_pitchers;
};
