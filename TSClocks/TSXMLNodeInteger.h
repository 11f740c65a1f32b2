#pragma once

#include "TSXMLNode.h"

#include <optional>

// The node's string value as a base-10 integer: an optional sign followed by
// digits only. None for a null node, for other text and out of range.
std::optional<qint64> TSXMLNodeIntegerValue(const TSXMLNode& node);
