#pragma once

#include "MLBRecordSupport.h"

#include <QString>

// One inning of the line score. A missing attribute gives an empty text.
class MLBInningLineScore {
public:
    explicit MLBInningLineScore(const MLBAttributes& attributes);
    virtual ~MLBInningLineScore() = default;

    virtual QString home() const { return m_home; }
    virtual void setHome(const QString& value) { m_home = value; }
    virtual QString away() const { return m_away; }
    virtual void setAway(const QString& value) { m_away = value; }
    virtual QString inning() const { return m_inning; }
    virtual void setInning(const QString& value) { m_inning = value; }

private:
    QString m_home;
    QString m_away;
    QString m_inning;
};
