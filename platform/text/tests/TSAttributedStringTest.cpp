/*
 * Tests how TSAttributedString keeps attributes through edits, merges and splits its runs, and
 * finds words and line starts. Expected ranges are written as {location, length}.
 */
#include "TSAttributedString.h"

#include <gtest/gtest.h>

namespace {
QVariantMap colored(Qt::GlobalColor color)
{
    return {{TSTextAttributeName::foregroundColor, QColor(color)}};
}
} // namespace

TEST(TSAttributedString, ReplacementTakesTheFirstReplacedCharactersAttributes)
{
    TSAttributedString text(QStringLiteral("ab"), colored(Qt::red));
    text.appendString(QStringLiteral("cd"), colored(Qt::blue));
    // The range covers a red "b" and a blue "c". The new text takes red from "b" and joins the red
    // "a" in one run {0, 4}, which leaves the blue "d" at 4.
    text.replaceCharacters(TSTextRange{1, 2}, QStringLiteral("XYZ"));
    EXPECT_EQ(text.string(), QStringLiteral("aXYZd"));
    TSTextRange run;
    EXPECT_EQ(text.attributesAtIndex(3, &run), colored(Qt::red));
    EXPECT_EQ(run, (TSTextRange{0, 4}));
    EXPECT_EQ(text.attributesAtIndex(4), colored(Qt::blue));

    // Inserting takes the attributes of the character before.
    text.replaceCharacters(TSTextRange{5, 0}, QStringLiteral("!"));
    EXPECT_EQ(text.attributesAtIndex(5), colored(Qt::blue));
    // An empty string gets no attributes.
    TSAttributedString empty;
    empty.replaceCharacters(TSTextRange{0, 0}, QStringLiteral("x"));
    EXPECT_TRUE(empty.attributesAtIndex(0).isEmpty());
    // An index past the end gives an empty dictionary.
    EXPECT_TRUE(empty.attributesAtIndex(7).isEmpty());
}

TEST(TSAttributedString, RunsMergeAndEnumerate)
{
    TSAttributedString text(QStringLiteral("hello world"), colored(Qt::red));
    text.addAttribute(TSTextAttributeName::underlineStyle, 1, TSTextRange{6, 5});
    // The two underlined ranges touch at 6 and end up with equal attributes, so they must become
    // one run.
    text.addAttribute(TSTextAttributeName::underlineStyle, 1, TSTextRange{0, 6});
    EXPECT_EQ(text.runs().size(), 1u);
    // Only the space loses its underline, which splits the text into {0, 5}, {5, 1} and {6, 5}.
    text.removeAttribute(TSTextAttributeName::underlineStyle, TSTextRange{5, 1});
    QList<TSTextRange> underlined;
    text.enumerateAttribute(TSTextAttributeName::underlineStyle, text.fullRange(),
                            [&](const QVariant& v, TSTextRange r, bool&) {
                                if (v.toInt() == 1)
                                    underlined.append(r);
                            });
    EXPECT_EQ(underlined, (QList<TSTextRange>{{0, 5}, {6, 5}}));
    EXPECT_EQ(text.attributedSubstring(TSTextRange{3, 4}).string(), QStringLiteral("lo w"));
    // "lo w" crosses both splits: "lo", the space and "w" are a run each.
    EXPECT_EQ(text.attributedSubstring(TSTextRange{3, 4}).runs().size(), 3u);
}

TEST(TSAttributedString, WordsAndLines)
{
    const TSAttributedString text(QStringLiteral("one two\nthree"));
    EXPECT_EQ(text.doubleClickAtIndex(1), (TSTextRange{0, 3}));
    // A double click on a space selects the space, not a word beside it.
    EXPECT_EQ(text.doubleClickAtIndex(3), (TSTextRange{3, 1}));
    EXPECT_EQ(text.nextWordFromIndex(0, true), 3);
    // Going forward stops at word ends: from 3 it passes the space and "two" to reach 7.
    EXPECT_EQ(text.nextWordFromIndex(3, true), 7);
    EXPECT_EQ(text.lineBreakBeforeIndex(13, text.fullRange()), 8);
    // Index 8 already starts "three", so the search moves on to the line before; at 0 it stays.
    EXPECT_EQ(text.lineBreakBeforeIndex(8, text.fullRange()), 0);
    EXPECT_EQ(text.lineBreakBeforeIndex(0, text.fullRange()), 0);
}
