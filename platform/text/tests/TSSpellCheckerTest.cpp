/*
 * Checks which words the spell checker marks, how it behaves without a dictionary, and how long
 * ignored and learned words last. Learned words go to a list file named after the language, in a
 * folder passed to the constructor; the tests point it at temporary folders and build a second
 * checker to see what was kept. A list that is not UTF-8 is moved aside while the checker is being
 * built, and the move is announced through the notification center. Most tests stop early unless
 * an en_US dictionary is installed.
 */
#include <gtest/gtest.h>

#include "TSAtomicFile.h"
#include "TSNotificationCenter.h"
#include "TSSpellChecker.h"
#include "TSTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
// Turns ranges into their words, so that a failure prints text and not offsets; positions are
// therefore checked separately.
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
    // The expected words stand in text order. Tokens with digits such as 21 and 3rd are not
    // marked, both kinds of apostrophe belong to the word, and the full stop after "wrod" stays
    // outside the range.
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
    // "Teh" follows "xx ", so it starts at 3 and is 3 long. Only the last range is compared,
    // because whether xx is marked too is up to the dictionary.
    EXPECT_EQ(ranges.last(), (TSTextRange{3, 3}));
}

TEST(TSSpellChecker, WithoutADictionaryEveryWordIsRight)
{
    QTemporaryDir empty;
    // The empty folder is the only place to search, so dictionaries installed on the system play
    // no part.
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
    // Not created here: the first learnWord has to make the folder.
    const QString folder = learned.filePath(QStringLiteral("Spelling"));
    TSSpellChecker checker(QStringLiteral("en_US"), TSSpellChecker::dictionaryFolders(), folder);
    ASSERT_TRUE(checker.hasDictionary());
    struct Row {
        const char* word;
        const char* guess; // among the guesses
    } rows[] = {{"quikc", "quick"}, {"Scorebaord", "Scoreboard"}, {"recieve", "receive"}};
    for (const Row& row : rows)
        EXPECT_TRUE(checker.suggestions(QString::fromLatin1(row.word)).contains(QString::fromLatin1(row.guess))) << row.word;
    // The second argument is an upper limit, so fewer than three guesses are fine.
    EXPECT_LE(checker.suggestions(QStringLiteral("Teh"), 3).size(), 3);
    EXPECT_TRUE(checker.suggestions(QString()).isEmpty());

    // Ignored: right for this checker only, and not written anywhere.
    checker.ignoreWord(QStringLiteral("quikc"));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("quikc")));
    EXPECT_FALSE(QFileInfo::exists(checker.learnedWordsFile()));
    // Learned: right at once, in the word list, and for a new checker too.
    QString error;
    ASSERT_TRUE(checker.learnWord(QStringLiteral("Zorbwix"), &error)) << error.toStdString();
    // Learning a word again succeeds but adds no second line, as the file content compared below
    // shows.
    ASSERT_TRUE(checker.learnWord(QStringLiteral("Zorbwix"), &error));
    ASSERT_TRUE(checker.learnWord(QString::fromUtf8("Gr\u00fcnwaldt"), &error));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("Zorbwix")));
    EXPECT_EQ(checker.learnedWordsFile(), folder + QStringLiteral("/en_US"));
    // Read while the checker still exists: the list has to be on disk when learnWord returns, not
    // only once the checker is destroyed.
    QFile list(checker.learnedWordsFile());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(list.readAll()), QString::fromUtf8("Zorbwix\nGr\u00fcnwaldt\n"));
    TSSpellChecker again(QStringLiteral("en_US"), TSSpellChecker::dictionaryFolders(), folder);
    EXPECT_TRUE(again.isCorrect(QStringLiteral("Zorbwix")));
    EXPECT_TRUE(again.isCorrect(QString::fromUtf8("Gr\u00fcnwaldt")));
    // The ignored word belonged to the first checker, so a new one marks it again.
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
    // False refers to the storing alone; the word is still accepted in memory, as checked below.
    EXPECT_FALSE(checker.learnWord(QStringLiteral("Zorbwix"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("Zorbwix"))) << "still right for this session";
    // Without a word list, learned words last as long as the checker.
    TSSpellChecker session(QStringLiteral("en_US"), TSSpellChecker::dictionaryFolders(), QString());
    EXPECT_TRUE(session.learnedWordsFile().isEmpty());
    // Having no list to write to is not a failure, unlike the blocked folder above.
    EXPECT_TRUE(session.learnWord(QStringLiteral("Zorbwix"), &error));
    EXPECT_TRUE(session.isCorrect(QStringLiteral("Zorbwix")));
}

// A word list whose bytes are not UTF-8 (an older list in Latin-1, a file
// copied over it) is never rewritten with replacement characters: it is set
// aside beside itself with its bytes, the operator is told, and the next
// learned word starts a new list; a later damaged list never replaces the
// earlier copy.
TEST(TSSpellChecker, AWordsFileThatIsNotUTF8IsSetAside)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("Spelling"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString list = folder + QStringLiteral("/en_US");
    QList<QVariantMap> told;
    // Only its address matters: it is the key under which the observer is added and later removed.
    int observer = 0;
    TSNotificationCenter::defaultCenter().addObserver(&observer, TSAtomicFile::setAsideNotification, nullptr,
                                                      [&](const TSNotification& note) { told << note.userInfo; });
    // The rows share one folder and their order counts: the copy set aside by the first is still
    // there for the second, which has to take the name ending in .2.
    struct Row {
        const char* name;
        // In the first row 0xfc is a Latin-1 letter and a byte that never occurs in UTF-8. The
        // second passes its length, 18, because the zero bytes would otherwise end the array
        // early.
        QByteArray bytes;
        const char* aside;
    } rows[] = {
        {"Latin-1 words", QByteArray("Zorbwix\nGr\xfcnwaldt\n"), "en_US.unreadable"},
        {"a picture's bytes", QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff\xd8", 18), "en_US.unreadable.2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(TSTestSupport::writeFile(list, row.bytes));
        told.clear();
        TSSpellChecker checker(QStringLiteral("en_US"), TSSpellChecker::dictionaryFolders(), folder);
        ASSERT_TRUE(checker.hasDictionary());
        const QString aside = folder + QLatin1Char('/') + QString::fromLatin1(row.aside);
        EXPECT_EQ(TSTestSupport::readFile(aside), row.bytes) << "kept byte for byte";
        EXPECT_FALSE(QFileInfo::exists(list)) << "nothing written in its place yet";
        EXPECT_FALSE(checker.isCorrect(QStringLiteral("Zorbwix"))) << "no word read from the damaged list";
        // The notice may arrive after the constructor has returned, so the test waits for it.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !told.isEmpty(); })) << "waited for the operator to be told";
        EXPECT_EQ(told.first().value(QStringLiteral("path")).toString(), list);
        EXPECT_EQ(told.first().value(QStringLiteral("aside")).toString(), aside);
        QString error;
        ASSERT_TRUE(checker.learnWord(QStringLiteral("Quarnel"), &error)) << error.toStdString();
        // Only the new word: nothing from the damaged list is carried over.
        EXPECT_EQ(TSTestSupport::readFile(list), QByteArray("Quarnel\n"));
        EXPECT_FALSE(TSTestSupport::readFile(list).contains("\xef\xbf\xbd")) << "no replacement character";
    }
    EXPECT_EQ(TSTestSupport::readFile(folder + QStringLiteral("/en_US.unreadable")), rows[0].bytes) << "the first copy stays";
    // A list that reads: its words, without a word of warning.
    told.clear();
    TSSpellChecker again(QStringLiteral("en_US"), TSSpellChecker::dictionaryFolders(), folder);
    EXPECT_TRUE(again.isCorrect(QStringLiteral("Quarnel")));
    // Gives a late notice the chance to arrive; without this the check below could pass too early.
    QCoreApplication::processEvents();
    EXPECT_TRUE(told.isEmpty());
    // The callback holds a reference to the local list, so it must not outlive this function.
    TSNotificationCenter::defaultCenter().removeObserver(&observer);

    // The reading itself: words one a line, blank lines and repeats left out.
    const auto words = TSSpellChecker::learnedWordsFromData(QByteArray("a\n\n  b \na\r\nc"));
    ASSERT_TRUE(words);
    EXPECT_EQ(*words, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    QString damage;
    // 0xc3 opens a two-byte sequence that never gets its second byte.
    EXPECT_FALSE(TSSpellChecker::learnedWordsFromData(QByteArray("\xc3"), &damage));
    EXPECT_FALSE(damage.isEmpty());
}
