#pragma once

#include <QString>

// The time texts of the presentation side's clocks ("1:05", "0:01:05",
// "12.3"), shared with the controller decoders, which need nothing else of
// the clocks.
namespace TSClockText {

// The text of a clock that shows no time.
inline QString noTimeText() { return QStringLiteral("--:--:--"); }

// Leading white space, then the longest number of digits with one decimal
// point; 0 when there is none.
double leadingNumber(const QString& field);

// Seconds of "H:MM:SS", "MM:SS", "SS" (also with "-", ";" or "," between the
// fields); a leading "-" negates; the no-time text is 0.
double secondsFromString(const QString& text);

// Format 0, 1, 3 "M:SS", 2 "H:MM:SS", 4 "H:MM", 6 seconds and tenths, 7 empty,
// else "HH:MM:SS"; stripZerosType (0 to 3) drops leading zero fields.
QString stringFromSeconds(double seconds, quint64 format, quint64 stripZerosType);

// A clock text with its leading zero fields dropped ("0:01:05" is "1:05").
QString strippedOfZeros(const QString& text);

} // namespace TSClockText
