#pragma once

#include "MLBInningLineScore.h"
#include "MLBRecordFields.h"
#include "MLBRecordSupport.h"
#include "TSObject.h"

#include <QList>

#include <memory>

// The game line and one entry per inning, in document order.
class MLBLineScore : public TSObject {
    TS_OBJECT(MLBLineScore, TSObject)
public:
    explicit MLBLineScore(const MLBAttributes& attributes);

    MLB_LINESCORE_FIELDS(MLB_TEXT_ACCESSORS)
    virtual QList<std::shared_ptr<MLBInningLineScore>> lineScores() const { return m_lineScores; }
    virtual void setLineScores(const QList<std::shared_ptr<MLBInningLineScore>>& value) { m_lineScores = value; }

    virtual void addInning(const MLBAttributes& attributes);

    // The score and the innings as text, for logs.
    virtual QString description() const;

private:
    MLB_LINESCORE_FIELDS(MLB_TEXT_STORAGE)
    QList<std::shared_ptr<MLBInningLineScore>> m_lineScores;
};
