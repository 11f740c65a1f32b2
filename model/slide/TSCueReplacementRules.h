#pragma once

#include <QString>

#include <functional>
#include <optional>

class TSCue;

// Whether a cue added to a slide replaces one already there, for cue kinds of
// libraries above the model: nothing when the rule is not about the existing
// cue's kind. Registered by name, so that registering again replaces.
using TSCueReplacementRule = std::function<std::optional<bool>(const TSCue& existing, const TSCue& added)>;
void TSRegisterCueReplacementRule(const QString& name, TSCueReplacementRule rule);
