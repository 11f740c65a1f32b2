#pragma once

#include <memory>

#include "CustomMenuDataSource.h"

class CustomControlsDocument;
class CustomTeamViewController;

// How the panels, the editors and the custom cue reach the custom sport
// screen's controls document and team panels without knowing its class.
// The custom screen (and so the Australian football screen) conforms.
class CustomControlsDataSource : public CustomMenuDataSource {
public:
    // The controls document, or null.
    virtual std::shared_ptr<CustomControlsDocument> document() const = 0;
    // The custom team panel at index, or null.
    virtual CustomTeamViewController* teamViewController(qint64 index) const = 0;
    // For a team value the screen computes from others, why the operator
    // does not set it; empty for the values the operator sets.
    virtual QString computedTeamKeyReason(const QString&) const { return QString(); }
};
