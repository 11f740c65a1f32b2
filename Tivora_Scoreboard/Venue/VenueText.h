#pragma once

#include <QString>

// Texts of the venue panels.
namespace VenueText {
// The text of key in the strings table "Base"; a key without a text shows as
// "**key**".
QString localized(const QString& key);
// The integer a text field holds: a 32-bit integer read from the start of the
// text (after leading blanks, with an optional sign); 0 when the text does not
// start with a number. Too large a number gives the nearest 32-bit limit.
int integerValue(const QString& text);
} // namespace VenueText
