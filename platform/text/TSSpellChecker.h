#pragma once

#include "TSAttributedString.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>

class Hunspell;

// Spelling of words against the system's hunspell dictionary for a language
// ("en_US"): the user's language when a dictionary for it is installed, US
// English otherwise. Without any dictionary every word counts as spelt right.
// Hunspell is not reentrant: one checker is used on one thread (the shared
// one on the main thread).
//
// Words the user learns are kept, one a line, in a word list of the
// dictionary's language (learnedWordsFile()) and read with the dictionary;
// ignored words count as right until the program ends.
class TSSpellChecker {
public:
    // The folders searched for "<language>.aff" and "<language>.dic".
    static QStringList dictionaryFolders();
    // The folder of the learned-word lists: Application Support/Tessmoor/Spelling.
    static QString learnedWordsFolder();
    static TSSpellChecker& sharedSpellChecker();

    // An empty learnedFolder keeps learned words for this checker's life only.
    explicit TSSpellChecker(const QString& language = QString(), const QStringList& folders = dictionaryFolders(),
                            const QString& learnedFolder = learnedWordsFolder());
    ~TSSpellChecker();
    TSSpellChecker(const TSSpellChecker&) = delete;
    TSSpellChecker& operator=(const TSSpellChecker&) = delete;

    bool hasDictionary() const { return m_hunspell != nullptr; }
    // The language of the dictionary in use, empty without one.
    QString language() const { return m_language; }

    bool isCorrect(const QString& word) const;
    // The ranges of the text's misspelt words, in order. Words with digits are
    // not checked.
    QList<TSTextRange> misspelledRanges(const QString& text) const;
    // The dictionary's guesses for a misspelt word, best first (at most max).
    QStringList suggestions(const QString& word, int max = 8) const;

    // The word counts as right until the program ends.
    void ignoreWord(const QString& word);
    // The word counts as right from now on and is added to the word list;
    // false, with the reason, when the list could not be written (the word
    // is still right for this session).
    bool learnWord(const QString& word, QString* error = nullptr);
    // The word list of the dictionary's language; empty without one.
    QString learnedWordsFile() const;
    // The words of a word list's bytes (UTF-8, one a line, blank lines and
    // repeats left out), or none, with the reason, when the bytes are not
    // UTF-8 text.
    static std::optional<QStringList> learnedWordsFromData(const QByteArray& data, QString* damage = nullptr);

private:
    std::optional<std::string> encoded(const QString& word) const;
    void readLearnedWords();

    std::unique_ptr<Hunspell> m_hunspell;
    QString m_language;
    QString m_learnedFolder;
    QStringList m_learned;
    QSet<QString> m_ignored;
    bool m_utf8 = true;
    // A damaged word list that could not be set aside: never written over.
    bool m_learnedBlocked = false;
};
