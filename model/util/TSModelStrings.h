#pragma once

#include <QString>

// The localised text of a key of the application's default string table; the
// key itself when the table has no text for it.
QString TSModelLocalizedString(const QString& key);
