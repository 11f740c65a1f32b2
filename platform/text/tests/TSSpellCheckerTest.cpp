#include <gtest/gtest.h>

#include "TSSpellChecker.h"

#include <QFile>
#include <QFileInfo>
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

TEST(TSSpellChecker, GuessesIgnoredAndLearnedWords)
{
    QTemporaryDir learned;
    const QString folder = learned.filePath(QStringLiteral("Spelling"));
    TSSpellChecker checker(QStringLiteral("en_US"), TSSpellChecker::dictionaryFolders(), folder);
    ASSERT_TRUE(checker.hasDictionary());
    struct Row {
        const char* word;
        const char* guess; // among the guesses
    } rows[] = {{"quikc", "quick"}, {"Scorebaord", "Scoreboard"}, {"recieve", "receive"}};
    for (const Row& row : rows)
        EXPECT_TRUE(checker.suggestions(QString::fromLatin1(row.word)).contains(QString::fromLatin1(row.guess))) << row.word;
    EXPECT_LE(checker.suggestions(QStringLiteral("Teh"), 3).size(), 3);
    EXPECT_TRUE(checker.suggestions(QString()).isEmpty());

    // Ignored: right for this checker only, and not written anywhere.
    checker.ignoreWord(QStringLiteral("quikc"));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("quikc")));
    EXPECT_FALSE(QFileInfo::exists(checker.learnedWordsFile()));
    // Learned: right at once, in the word list, and for a new checker too.
    QString error;
    ASSERT_TRUE(checker.learnWord(QStringLiteral("Zorbwix"), &error)) << error.toStdString();
    ASSERT_TRUE(checker.learnWord(QStringLiteral("Zorbwix"), &error));
    ASSERT_TRUE(checker.learnWord(QString::fromUtf8("Gr\u00fcnwaldt"), &error));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("Zorbwix")));
    EXPECT_EQ(checker.learnedWordsFile(), folder + QStringLiteral("/en_US"));
    QFile list(checker.learnedWordsFile());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(list.readAll()), QString::fromUtf8("Zorbwix\nGr\u00fcnwaldt\n"));
    TSSpellChecker again(QStringLiteral("en_US"), TSSpellChecker::dictionaryFolders(), folder);
    EXPECT_TRUE(again.isCorrect(QStringLiteral("Zorbwix")));
    EXPECT_TRUE(again.isCorrect(QString::fromUtf8("Gr\u00fcnwaldt")));
    EXPECT_FALSE(again.isCorrect(QStringLiteral("quikc")));
}

TEST(TSSpellChecker, AWordListThatCannotBeWrittenIsReported)
{
    QTemporaryDir home;
    // A file where the folder should be.
    const QString blocked = home.filePath(QStringLiteral("Spelling"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TSSpellChecker checker(QStringLiteral("en_US"), TSSpellChecker::dictionaryFolders(), blocked);
    ASSERT_TRUE(checker.hasDictionary());
    QString error;
    EXPECT_FALSE(checker.learnWord(QStringLiteral("Zorbwix"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("Zorbwix"))) << "still right for this session";
    // Without a word list, learned words last as long as the checker.
    TSSpellChecker session(QStringLiteral("en_US"), TSSpellChecker::dictionaryFolders(), QString());
    EXPECT_TRUE(session.learnedWordsFile().isEmpty());
    EXPECT_TRUE(session.learnWord(QStringLiteral("Zorbwix"), &error));
    EXPECT_TRUE(session.isCorrect(QStringLiteral("Zorbwix")));
}
