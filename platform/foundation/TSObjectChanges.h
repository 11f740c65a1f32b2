#pragma once

#include <QtGlobal>

// Grows with every did-change notification of any TSObject on any thread,
// observed or not: a value computed from objects is still current while the
// count it was computed at stays the same.
quint64 TSObjectChangeCount();
