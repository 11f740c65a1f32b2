#include "TSPresentationDocument.h"

#include "TSDisplaySlide.h"
#include "TSSlideGrouping.h"
#include "TSTextElement.h"
#include "TSUserDefaults.h"

#include <QFileInfo>

#include <optional>

#include <regex.h>

namespace {

// A POSIX extended expression: the leftmost match, and of those the longest.
class PosixPattern {
public:
    explicit PosixPattern(const char* pattern) { m_valid = regcomp(&m_regex, pattern, REG_EXTENDED) == 0; }
    ~PosixPattern()
    {
        if (m_valid)
            regfree(&m_regex);
    }
    PosixPattern(const PosixPattern&) = delete;
    PosixPattern& operator=(const PosixPattern&) = delete;

    // The matched text, or nothing.
    std::optional<QString> firstMatch(const QString& text) const
    {
        if (!m_valid)
            return std::nullopt;
        const QByteArray bytes = text.toUtf8();
        regmatch_t match[1];
        if (regexec(&m_regex, bytes.constData(), 1, match, 0) != 0 || match[0].rm_so < 0)
            return std::nullopt;
        return QString::fromUtf8(bytes.mid(qsizetype(match[0].rm_so), qsizetype(match[0].rm_eo - match[0].rm_so)));
    }

private:
    regex_t m_regex {};
    bool m_valid = false;
};

const PosixPattern& yearPattern()
{
    static const PosixPattern pattern("[^0-9]?(18|19|20)[0-9][0-9][^0-9]?");
    return pattern;
}

const PosixPattern& songNumberPattern()
{
    static const PosixPattern pattern("[0-9]{5,12}");
    return pattern;
}

QString digitsOnly(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    return digits;
}

const QString kSongNumber = QStringLiteral("CCLISongNumber");
const QString kCopyrightYear = QStringLiteral("CCLICopyrightYear");
const QString kPublisher = QStringLiteral("CCLIPublisher");

} // namespace

const QMap<QString, QString>& TSPresentationDocument::ccliTokens()
{
    static const QMap<QString, QString> tokens {
        {QStringLiteral("Title"), QStringLiteral("CCLISongTitle")},
        {QStringLiteral("Artist"), QStringLiteral("CCLIArtistCredits")},
        {QStringLiteral("Author"), QStringLiteral("CCLIAuthor")},
        {QStringLiteral("Publisher"), kPublisher},
        {QStringLiteral("Copyright Year"), kCopyrightYear},
        {QStringLiteral("Song Number"), kSongNumber},
    };
    return tokens;
}

QMap<QString, QString> TSPresentationDocument::copyrightInfoFromString(const QString& text, const QString& titleHint,
                                                                        const QString& artistHint)
{
    std::optional<QString> year;
    std::optional<QString> songNumber;
    QString publisher;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if ((!titleHint.isNull() && line == titleHint) || (!artistHint.isNull() && line == artistHint))
            continue;
        if (const auto match = yearPattern().firstMatch(line)) {
            const QString found = digitsOnly(*match);
            year = found;
            const qsizetype position = line.indexOf(found);
            const qsizetype length = line.size();
            if (position <= 2)
                publisher += line.mid(position + 4).trimmed();
            else if (position + 4 >= length - 2)
                publisher += line.left(position).trimmed();
            else
                publisher += line;
        }
        if (const auto match = songNumberPattern().firstMatch(line))
            songNumber = *match;
    }
    QMap<QString, QString> result;
    if (songNumber)
        result.insert(kSongNumber, *songNumber);
    if (year)
        result.insert(kCopyrightYear, *year);
    result.insert(kPublisher, publisher);
    return result;
}

void TSPresentationDocument::parseCopyrightInfoFromString(const QString& text)
{
    const QString artist = m_CCLIArtistCredits.isEmpty() ? m_CCLIAuthor : m_CCLIArtistCredits;
    const QMap<QString, QString> info = copyrightInfoFromString(text, m_CCLISongTitle, artist);
    if (info.contains(kSongNumber))
        m_CCLISongNumber = info.value(kSongNumber);
    if (info.contains(kCopyrightYear))
        m_CCLICopyrightYear = info.value(kCopyrightYear);
    if (info.contains(kPublisher))
        m_CCLIPublisher = info.value(kPublisher);
}

QString TSPresentationDocument::plainTextString() const
{
    QString title = m_CCLISongTitle;
    if (title.isEmpty())
        title = fileURL().isEmpty() ? QString() : QFileInfo(fileURL()).completeBaseName();
    QString text = QStringLiteral("Title: %1\n\n\n").arg(title);
    for (const auto& group : groups()) {
        if (!group)
            continue;
        for (const auto& slide : group->slides()) {
            const auto element = slide ? slide->firstTextElement() : nullptr;
            if (!element)
                continue;
            const QString slideText = element->text();
            if (slideText == TSTextElement::placeholderText)
                text += QStringLiteral("\n\n");
            else if (!slideText.isEmpty())
                text += slideText + QStringLiteral("\n\n");
        }
    }
    return text;
}

QStringList TSPresentationDocument::pcoObjects()
{
    return {QStringLiteral("Verse"),        QStringLiteral("Verse 1"),   QStringLiteral("Verse 2"),
            QStringLiteral("Verse 3"),      QStringLiteral("Ending"),    QStringLiteral("Chorus"),
            QStringLiteral("Chorus 1"),     QStringLiteral("Chorus 2"),  QStringLiteral("Bridge"),
            QStringLiteral("PreChorus"),    QStringLiteral("Instrumental"), QStringLiteral("Intro"),
            QStringLiteral("Outro"),        QStringLiteral("Vamp"),      QStringLiteral("Tag"),
            QStringLiteral("Breakdown"),    QStringLiteral("Interlude")};
}

QStringList TSPresentationDocument::pcoKeys()
{
    // "Intro" has an abbreviation of its own ("I"), so that a group named
    // "Intro" does not count as "Inst", the instrumental's.
    return {QStringLiteral("V"),    QStringLiteral("V1"),    QStringLiteral("V2"),   QStringLiteral("V3"),
            QStringLiteral("E"),    QStringLiteral("C"),     QStringLiteral("C1"),   QStringLiteral("C2"),
            QStringLiteral("B"),    QStringLiteral("PC"),    QStringLiteral("Inst"), QStringLiteral("I"),
            QStringLiteral("Outro"), QStringLiteral("Vamp"), QStringLiteral("Tag"),  QStringLiteral("Breakdown"),
            QStringLiteral("Inter")};
}

bool TSPresentationDocument::isGroupNameSimilarToName(const QString& groupName, const QString& name) const
{
    if (groupName.isEmpty() || name.isEmpty())
        return false;
    if (groupName == name)
        return true;
    QStringList objects = pcoObjects();
    QStringList keys = pcoKeys();
    const TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    const QString objectsKey = QStringLiteral("TSPCOSequenceObjects");
    const QString keysKey = QStringLiteral("TSPCOSequenceKeys");
    if (defaults.objectForKey(objectsKey).isValid() || defaults.objectForKey(keysKey).isValid()) {
        objects += defaults.stringArrayForKey(objectsKey);
        keys += defaults.stringArrayForKey(keysKey);
    }
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (keys[i] == name && i < objects.size() && objects[i] == groupName)
            return true;
    return false;
}

std::shared_ptr<TSSlideGrouping> TSPresentationDocument::groupNamed(const QString& name, bool lookForCommonMatches) const
{
    for (const auto& group : groups())
        if (group && (group->name() == name || (lookForCommonMatches && isGroupNameSimilarToName(group->name(), name))))
            return group;
    return nullptr;
}
