/*
 * Checks words against one Hunspell dictionary, picked in the constructor and kept for the
 * object's life. Words travel through encoded() on their way to Hunspell, so apostrophes and the
 * dictionary's encoding are settled in one place. misspelledRanges() cuts text into words and puts
 * the candidates to isCorrect(). Learned words are held in a list, added to the dictionary in
 * memory and written out by learnWord(); ignored words live only in a set. Without a dictionary,
 * checks answer "correct" and learning does nothing.
 */
#include "TSSpellChecker.h"

#include "TSAtomicFile.h"
#include "TSPaths.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

QStringList TSSpellChecker::dictionaryFolders()
{
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell"),
            QStringLiteral("/usr/share/myspell/dicts")};
}

QString TSSpellChecker::learnedWordsFolder()
{
    return TSPaths::applicationSupportFolder() + QStringLiteral("/Tessmoor/Spelling");
}

TSSpellChecker& TSSpellChecker::sharedSpellChecker()
{
    static TSSpellChecker checker;
    return checker;
}

// Tries the languages in order of preference and stops at the first with a readable dictionary.
// Asked for "fr" on a "de_DE" system, it tries fr, de_DE, de and then en_US. When none is found,
// m_hunspell stays null and m_language empty, which the other methods test for.
TSSpellChecker::TSSpellChecker(const QString& language, const QStringList& folders, const QString& learnedFolder)
    : m_learnedFolder(learnedFolder)
{
    QStringList languages;
    if (!language.isEmpty())
        languages << language;
    const QString system = QLocale::system().name();
    languages << system << system.section(QLatin1Char('_'), 0, 0) << QStringLiteral("en_US");
    for (const QString& name : std::as_const(languages)) {
        // The name becomes part of a file path, so one that could lead out of the folder is passed
        // over and the next language is tried.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1String("..")))
            continue;
        // Folders are the inner loop: a preferred language in the last folder wins over a lesser
        // one in the first.
        for (const QString& folder : folders) {
            const QString aff = folder + QLatin1Char('/') + name + QStringLiteral(".aff");
            const QString dic = folder + QLatin1Char('/') + name + QStringLiteral(".dic");
            if (!QFileInfo(aff).isReadable() || !QFileInfo(dic).isReadable())
                continue;
            m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
            m_language = name;
            // Set before readLearnedWords(), which encodes the words it adds and also needs
            // m_language for the file's name.
            m_utf8 = QString::fromStdString(m_hunspell->get_dict_encoding()).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
            readLearnedWords();
            return;
        }
    }
}

// Defined here because the header only declares Hunspell, and unique_ptr needs the complete type
// to delete it.
TSSpellChecker::~TSSpellChecker() = default;

std::optional<std::string> TSSpellChecker::encoded(const QString& word) const
{
    QString plain = word;
    // The typographic apostrophe becomes the plain one, so both spellings of "don't" are looked up
    // as the same word.
    plain.replace(QChar(0x2019), QLatin1Char('\''));
    if (m_utf8)
        return plain.toUtf8().toStdString();
    // A dictionary in ISO 8859-1 cannot hold a word beyond it.
    for (QChar c : std::as_const(plain))
        if (c.unicode() > 0xff)
            return std::nullopt;
    // The loop has turned away characters above 0xff, so this conversion loses none.
    return plain.toLatin1().toStdString();
}

bool TSSpellChecker::isCorrect(const QString& word) const
{
    // Ignored words are matched before encoding, so case and the kind of apostrophe must be the
    // same as when the word was ignored.
    if (!m_hunspell || word.isEmpty() || m_ignored.contains(word))
        return true;
    // A word the dictionary cannot spell is not its language's.
    const std::optional<std::string> bytes = encoded(word);
    return !bytes || m_hunspell->spell(*bytes);
}

QStringList TSSpellChecker::suggestions(const QString& word, int max) const
{
    QStringList out;
    const std::optional<std::string> bytes = m_hunspell && !word.isEmpty() ? encoded(word) : std::nullopt;
    if (!bytes)
        return out;
    for (const std::string& guess : m_hunspell->suggest(*bytes)) {
        const QString text = m_utf8 ? QString::fromStdString(guess) : QString::fromLatin1(guess.data(), qsizetype(guess.size()));
        if (!text.isEmpty() && !out.contains(text))
            out.append(text);
        if (out.size() >= max)
            break;
    }
    return out;
}

void TSSpellChecker::ignoreWord(const QString& word)
{
    if (!word.isEmpty())
        m_ignored.insert(word);
}

QString TSSpellChecker::learnedWordsFile() const
{
    if (m_language.isEmpty() || m_learnedFolder.isEmpty())
        return {};
    return m_learnedFolder + QLatin1Char('/') + m_language;
}

std::optional<QStringList> TSSpellChecker::learnedWordsFromData(const QByteArray& data, QString* damage)
{
    // Stateless: a sequence cut off at the end is an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens as the result becomes a QString, so hasError() means something only after
    // this line.
    const QString text = decoder(data);
    if (decoder.hasError()) {
        if (damage)
            *damage = QStringLiteral("the word list is not UTF-8 text");
        return std::nullopt;
    }
    // The words seen are looked up in a set: a list of tens of thousands
    // of words is read in one pass.
    QStringList words;
    QSet<QString> seen;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Trimming also removes a carriage return, so lists with CRLF line ends read the same:
        // "foo\r\n\nfoo\nbar" gives foo, bar.
        const QString word = line.trimmed();
        if (word.isEmpty() || seen.contains(word))
            continue;
        seen.insert(word);
        words.append(word);
    }
    return words;
}

void TSSpellChecker::readLearnedWords()
{
    const QString path = learnedWordsFile();
    QFile file(path);
    // No file is the normal state until a first word is learned, so it passes without a warning.
    if (path.isEmpty() || !file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Learned words not read from %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return;
    }
    const QByteArray data = file.readAll();
    file.close();
    QString damage;
    const std::optional<QStringList> words = learnedWordsFromData(data, &damage);
    if (!words) {
        // The operator's bytes are kept as they are, beside a new list that
        // the next learned word starts.
        m_learnedBlocked = TSAtomicFile::setAsideUnreadableFile(path, damage).isEmpty();
        return;
    }
    // A word the dictionary's encoding cannot hold stays in m_learned, so the next write keeps it;
    // isCorrect() accepts it anyway.
    for (const QString& word : *words) {
        m_learned.append(word);
        if (const std::optional<std::string> bytes = encoded(word))
            m_hunspell->add(*bytes);
    }
}

bool TSSpellChecker::learnWord(const QString& word, QString* error)
{
    const QString trimmed = word.trimmed();
    // A line break inside a word would come back as two words when the list is read.
    if (!m_hunspell || trimmed.isEmpty() || trimmed.contains(QLatin1Char('\n')))
        return true;
    if (const std::optional<std::string> bytes = encoded(trimmed))
        m_hunspell->add(*bytes);
    else
        m_ignored.insert(trimmed);
    if (m_learned.contains(trimmed))
        return true;
    m_learned.append(trimmed);
    const QString path = learnedWordsFile();
    if (path.isEmpty())
        return true;
    // The block lasts only while the unreadable file is there; once it has gone, writing starts
    // again.
    if (m_learnedBlocked && QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("%1 could not be read nor set aside; it is not written over").arg(path);
        return false;
    }
    m_learnedBlocked = false;
    TSError folderError;
    if (!TSPaths::makeFolder(m_learnedFolder, &folderError)) {
        if (error)
            *error = folderError.localizedDescription();
        return false;
    }
    // The whole list is written each time, not appended: foo and bar give "foo\nbar\n". The empty
    // piece after the last break is dropped on reading.
    return TSAtomicFile::writeData(path, (m_learned.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), error);
}

QList<TSTextRange> TSSpellChecker::misspelledRanges(const QString& text) const
{
    QList<TSTextRange> ranges;
    if (!m_hunspell || text.isEmpty())
        return ranges;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.toStart();
    // Holds the start of the word being passed through, or -1 between words. Position 0 is
    // examined here because the loop begins at the next boundary.
    qsizetype start = (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) ? 0 : -1;
    for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary()) {
        const auto reasons = finder.boundaryReasons();
        // The end is handled before the start, since one boundary can close a word and open the
        // next. In "teh cat" the boundary at 3 closes {0, 3}, 4 opens a word and 7 closes {4, 3}.
        if (start >= 0 && (reasons & QTextBoundaryFinder::EndOfItem)) {
            const QString word = text.mid(start, at - start);
            bool letters = false, digits = false;
            for (QChar c : word) {
                letters = letters || c.isLetter();
                digits = digits || c.isDigit();
            }
            // "mp3" is skipped for its digit, and a run without letters is no word to spell.
            if (letters && !digits && !isCorrect(word))
                ranges.append(TSTextRange{start, at - start});
            start = -1;
        }
        if (reasons & QTextBoundaryFinder::StartOfItem)
            start = at;
    }
    return ranges;
}
