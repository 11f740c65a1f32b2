#pragma once

#include "TSAttributedString.h"

#include <QList>

#include <functional>

// Reveal stages computed on any attributed string: the single-underlined
// runs (one per click of an underline reveal) and the lines (one per click
// of a bullet reveal).
namespace TSTextReveal {

// Calls block for each run of the underline attribute over the whole string,
// in order (a null value for runs without underline).
void enumerateUnderlinedWords(const TSAttributedString& string,
                              const std::function<void(const QVariant& value, TSTextRange range, bool& stop)>& block);
// The runs whose underline is single.
QList<TSTextRange> underlinedRanges(const TSAttributedString& string);
// Each line from its first non-blank character through its line breaks.
QList<TSTextRange> linesRanges(const TSAttributedString& string);
// Stage s shows the first s single-underlined runs; the others stand as
// blank underlines (clear text, underline in the text colour).
TSAttributedString attributedStringForUnderlinedWordsAtRevealStage(const TSAttributedString& string, quint64 stage);
// Stage s shows lines 0 to s; later lines are clear.
TSAttributedString attributedStringForBulletedLinesAtRevealStage(const TSAttributedString& string, quint64 stage);

} // namespace TSTextReveal
