#pragma once

#include "TSCueStandIn.h"

// A cue that clears something; actionType names what.
class TSClearCue : public TSCueStandIn<TSClearCue> {
    TS_OBJECT(TSClearCue, TSCue)
public:
    static QString identifierKey() { return QStringLiteral("actionType"); }
    qint64 actionType() const { return m_actionType; }
    void setActionType(qint64 type) { m_actionType = type; }
    QString identifier() const { return QString::number(m_actionType); }
    void setIdentifier(const QString& value) { m_actionType = value.toLongLong(); }

private:
    qint64 m_actionType = 0;
};
