#include "TSStripZerosFromString.h"

#include "TSClock.h"

QString TSStripZerosFromString::transformedValue(const QVariant& value) const
{
    return TSClock::stringFromSeconds(TSClock::secondsFromString(value.toString()), 0, 0);
}
