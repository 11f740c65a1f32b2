#pragma once

#include <QString>

// Objects that give text for a key (score cards, teams, clocks, timers, the
// sport screen): a bound text element asks them for the text that replaces
// its token. stringForKey is optional; an object without it answers false
// from respondsToStringForKey().
class TSDynamicText {
public:
    virtual ~TSDynamicText() = default;
    virtual QString stringValueForKey(const QString& key, const QString& format) const = 0;
    virtual bool respondsToStringValueForKeyWithFormat() const { return true; }
    virtual bool respondsToStringForKey() const { return false; }
    virtual QString stringForKey(const QString& key) const
    {
        (void)key;
        return QString();
    }
};
