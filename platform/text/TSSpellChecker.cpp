#include "TSSpellChecker.h"

#include <hunspell.hxx>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextBoundaryFinder>

QStringList TSSpellChecker::dictionaryFolders()
{
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell"),
            QStringLiteral("/usr/share/myspell/dicts")};
}

TSSpellChecker& TSSpellChecker::sharedSpellChecker()
{
    static TSSpellChecker checker;
    return checker;
}

TSSpellChecker::TSSpellChecker(const QString& language, const QStringList& folders)
{
    QStringList languages;
    if (!language.isEmpty())
        languages << language;
    const QString system = QLocale::system().name();
    languages << system << system.section(QLatin1Char('_'), 0, 0) << QStringLiteral("en_US");
    for (const QString& name : std::as_const(languages)) {
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1String("..")))
            continue;
        for (const QString& folder : folders) {
            const QString aff = folder + QLatin1Char('/') + name + QStringLiteral(".aff");
            const QString dic = folder + QLatin1Char('/') + name + QStringLiteral(".dic");
            if (!QFileInfo(aff).isReadable() || !QFileInfo(dic).isReadable())
                continue;
            m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
            m_language = name;
            m_utf8 = QString::fromStdString(m_hunspell->get_dict_encoding()).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
            return;
        }
    }
}

TSSpellChecker::~TSSpellChecker() = default;

bool TSSpellChecker::isCorrect(const QString& word) const
{
    if (!m_hunspell || word.isEmpty())
        return true;
    QString plain = word;
    plain.replace(QChar(0x2019), QLatin1Char('\''));
    QByteArray bytes;
    if (m_utf8) {
        bytes = plain.toUtf8();
    } else {
        // A dictionary in ISO 8859-1: a word it cannot spell is not its language's.
        for (QChar c : std::as_const(plain))
            if (c.unicode() > 0xff)
                return true;
        bytes = plain.toLatin1();
    }
    return m_hunspell->spell(bytes.toStdString());
}

QList<TSTextRange> TSSpellChecker::misspelledRanges(const QString& text) const
{
    QList<TSTextRange> ranges;
    if (!m_hunspell || text.isEmpty())
        return ranges;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.toStart();
    qsizetype start = (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) ? 0 : -1;
    for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary()) {
        const auto reasons = finder.boundaryReasons();
        if (start >= 0 && (reasons & QTextBoundaryFinder::EndOfItem)) {
            const QString word = text.mid(start, at - start);
            bool letters = false, digits = false;
            for (QChar c : word) {
                letters = letters || c.isLetter();
                digits = digits || c.isDigit();
            }
            if (letters && !digits && !isCorrect(word))
                ranges.append(TSTextRange{start, at - start});
            start = -1;
        }
        if (reasons & QTextBoundaryFinder::StartOfItem)
            start = at;
    }
    return ranges;
}
