#pragma once

#include <QString>
#include <QVariantMap>

// Fragments of the web remote's page. Every value is HTML-escaped.
class TSHTMLGenerator {
public:
    // The controls of the game clock and the time-out clock, from a clock
    // dictionary ("mode", "duration", "currentTime", "endTime").
    static QString htmlForGameClock(const QVariantMap& clock);
    static QString htmlForTimeOutClock(const QVariantMap& clock);
};
