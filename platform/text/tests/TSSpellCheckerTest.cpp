#include <gtest/gtest.h>

#include "TSSpellChecker.h"

#include <QTemporaryDir>

namespace {
QStringList words(const QString& text, const QList<TSTextRange>& ranges)
{
    QStringList out;
    for (const TSTextRange& r : ranges)
        out << text.mid(r.location, r.length);
    return out;
}
} // namespace

TEST(TSSpellChecker, TheSystemDictionaryMarksMisspeltWordsOnly)
{
    TSSpellChecker checker(QStringLiteral("en_US"));
    ASSERT_TRUE(checker.hasDictionary()) << "hunspell-en-us is installed by scripts/setup";
    EXPECT_EQ(checker.language(), QStringLiteral("en_US"));
    struct Row {
        const char* text;
        QStringList misspelt;
    } rows[] = {
        {"The quick brown fox", {}},
        {"Teh quikc fox", {"Teh", "quikc"}},
        {"Home 21 Visitors 3rd", {}},
        {"don\u2019t stop, can't", {}},
        {"wrod.", {"wrod"}},
        {"", {}},
        {"  \n  ", {}},
    };
    for (const Row& row : rows) {
        const QString text = QString::fromUtf8(row.text);
        EXPECT_EQ(words(text, checker.misspelledRanges(text)), row.misspelt) << row.text;
    }
    const QString text = QStringLiteral("xx Teh");
    const auto ranges = checker.misspelledRanges(text);
    ASSERT_FALSE(ranges.isEmpty());
    EXPECT_EQ(ranges.last(), (TSTextRange{3, 3}));
}

TEST(TSSpellChecker, WithoutADictionaryEveryWordIsRight)
{
    QTemporaryDir empty;
    TSSpellChecker checker(QStringLiteral("xx_XX"), {empty.path()});
    EXPECT_FALSE(checker.hasDictionary());
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("Teh")));
    EXPECT_TRUE(checker.misspelledRanges(QStringLiteral("Teh quikc")).isEmpty());
    // A language name is never a path.
    TSSpellChecker escaping(QStringLiteral("../en_US"), {empty.path()});
    EXPECT_FALSE(escaping.hasDictionary());
}
