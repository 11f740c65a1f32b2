#pragma once

#include <QObject>

// The clock module: the presentation clocks by index in the clock list.
class TSClockController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Start, stop or reset the clock at that index; an index outside the list
    // does nothing.
    virtual void startClock(qint64 index);
    virtual void stopClock(qint64 index);
    virtual void resetClockForNumber(qint64 index);
};
