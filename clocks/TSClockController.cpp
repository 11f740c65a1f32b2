#include "TSClockController.h"

// The clock list comes with the clocks module; with no clocks every index is
// outside the list.
void TSClockController::startClock(qint64) {}
void TSClockController::stopClock(qint64) {}
void TSClockController::resetClockForNumber(qint64) {}
