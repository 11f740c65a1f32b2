#pragma once

#include "TSAttributedString.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;

// Spelling of words against the system's hunspell dictionary for a language
// ("en_US"): the user's language when a dictionary for it is installed, US
// English otherwise. Without any dictionary every word counts as spelt right.
// Hunspell is not reentrant: one checker is used on one thread (the shared
// one on the main thread).
class TSSpellChecker {
public:
    // The folders searched for "<language>.aff" and "<language>.dic".
    static QStringList dictionaryFolders();
    static TSSpellChecker& sharedSpellChecker();

    explicit TSSpellChecker(const QString& language = QString(), const QStringList& folders = dictionaryFolders());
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

private:
    std::unique_ptr<Hunspell> m_hunspell;
    QString m_language;
    bool m_utf8 = true;
};
