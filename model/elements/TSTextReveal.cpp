/*
 * Turns an attributed string into its look at one reveal stage by making the parts not yet reached
 * transparent. Each of the two stage functions first gets its ranges from a scan, of underline
 * runs or of lines, then recolours a copy. The characters never change, so ranges found in the
 * original also fit the copy.
 */
#include "TSTextReveal.h"

namespace TSTextReveal {

void enumerateUnderlinedWords(const TSAttributedString& string,
                              const std::function<void(const QVariant&, TSTextRange, bool&)>& block)
{
    string.enumerateAttribute(TSTextAttributeName::underlineStyle, string.fullRange(), block);
}

QList<TSTextRange> underlinedRanges(const TSAttributedString& string)
{
    QList<TSTextRange> ranges;
    enumerateUnderlinedWords(string, [&](const QVariant& value, TSTextRange range, bool&) {
        if (value.isValid() && value.toInt() == TSUnderlineStyleSingle)
            ranges.append(range);
    });
    return ranges;
}

QList<TSTextRange> linesRanges(const TSAttributedString& string)
{
    QList<TSTextRange> ranges;
    const QString& text = string.string();
    const qsizetype n = text.size();
    // Scan position; each pass of the outer loop either stops at the end of the text or consumes
    // at least one character.
    qsizetype i = 0;
    while (i < n) {
        // The scanner skips spaces and tabs before a line.
        while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
            ++i;
        if (i >= n)
            break;
        const qsizetype start = i;
        while (i < n && !TSIsNewlineCharacter(text.at(i)))
            ++i;
        const qsizetype lineLength = i - start;
        // Consecutive breaks belong to the line before them and open no line of their own: "
        // ab\n\ncd" gives {2, 4} and {6, 2}.
        while (i < n && TSIsNewlineCharacter(text.at(i)))
            ++i;
        // A leading empty line (a text that begins with a break) is counted
        // with its breaks, so that the scan always advances.
        ranges.append(TSTextRange{start, lineLength + (i - start - lineLength)});
    }
    return ranges;
}

TSAttributedString attributedStringForUnderlinedWordsAtRevealStage(const TSAttributedString& string, quint64 stage)
{
    TSAttributedString copy = string;
    quint64 counter = 1;
    for (const TSTextRange& range : underlinedRanges(string)) {
        // counter starts at 1, so with three runs stage 2 hides only the third and stage 0 hides
        // all three.
        if (stage == 0 || stage < counter) {
            const QColor text = TSTextAttributes::foregroundColorOf(string.attributesAtIndex(range.location));
            copy.addAttribute(TSTextAttributeName::foregroundColor, QColor(0, 0, 0, 0), range);
            copy.addAttribute(TSTextAttributeName::underlineColor, text, range);
        }
        ++counter;
    }
    return copy;
}

TSAttributedString attributedStringForBulletedLinesAtRevealStage(const TSAttributedString& string, quint64 stage)
{
    TSAttributedString copy = string;
    const QList<TSTextRange> lines = linesRanges(string);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Line indexes start at 0, so stage 0 already shows the first line; with three lines,
        // stage 1 hides only the last.
        if (stage < quint64(i))
            copy.setAttributes({{TSTextAttributeName::foregroundColor, QColor(0, 0, 0, 0)}}, lines[i]);
    }
    return copy;
}

} // namespace TSTextReveal
