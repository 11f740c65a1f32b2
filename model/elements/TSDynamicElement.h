#pragma once

#include <QVariantList>

// Elements whose content is bound to model values: dynamicProperties is a list
// of dictionaries with "object" (a model object) and "key" (one of its keys),
// and for text also "token" and "format".
class TSDynamicElement {
public:
    virtual ~TSDynamicElement() = default;
    virtual QVariantList dynamicProperties() const = 0;
    virtual void setDynamicProperties(const QVariantList& properties) = 0;
    // Brings the content up to date before the element goes to the output.
    virtual void prepareDynamicElement() = 0;
    virtual void updateDynamicElement() = 0;
    // Ends live updates (web content); elements without them answer false.
    virtual bool respondsToStopLiveUpdates() const { return false; }
    virtual void stopLiveUpdates() {}
};
