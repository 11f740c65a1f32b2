#pragma once

#include <QString>

#include <optional>

// How a field of a scoreboard controller's frame becomes the value the score
// card stores, for every make: the screen's receivers take each field through
// here, so the card, the panel and the board show the same value.
namespace TSControllerField {

// True for a field the console leaves blank: empty, or spaces, tabs, line
// ends and NULs only.
bool isBlank(const QString& field);

// A number field: a whole number (an optional sign and digits, blanks around
// it) becomes the number as the screen shows it, without a plus sign or
// leading zeros ("03", " 3" and "+3" are "3"); any other text is kept trimmed
// ("OT"). None for a blank field (a period or an inning the console leaves
// blank keeps its value).
std::optional<QString> number(const QString& field);

// A count field (a score, fouls, time-outs, shots, a player's points): the
// decimal text of the field's integer value as a number display shows it,
// leading blanks skipped, an optional sign, the digits that follow; "0" when
// there are none, so a console that blanks a zero reads 0 ("  " and "::" are
// "0", "4a" is "4", "03" and "+3" are "3").
QString count(const QString& field);

// A text field (a name, a player's number, a clock): the text trimmed of the
// blanks around it. None for a blank field.
std::optional<QString> text(const QString& field);

} // namespace TSControllerField
