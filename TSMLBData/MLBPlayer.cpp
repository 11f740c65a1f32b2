/*
 * Builds a player from attributes or from a full name, and exposes the text fields to key-value
 * coding. The two ways differ: the constructor leaves the number and the full name absent, while
 * setName() stores the full name and may split it into first and last name through their setters.
 */
#include "MLBPlayer.h"

#include <QStringList>

namespace {

QString trimmedOfSpacesAndTabs(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

MLBPlayer::MLBPlayer(const MLBAttributes& attributes)
    : m_playerID(mlbAttribute(attributes, QStringLiteral("id")))
    , m_firstName(mlbAttribute(attributes, QStringLiteral("first")))
    , m_lastName(mlbAttribute(attributes, QStringLiteral("last")))
    , m_position(mlbAttribute(attributes, QStringLiteral("pos")))
{
}

void MLBPlayer::setName(const MLBText& fullName)
{
    // An absent name changes nothing; it does not clear names set before.
    if (!fullName)
        return;
    setName_display_first_last(fullName);
    const QString& name = *fullName;
    // Only spaces split, and a run of them counts once. With " Ann  Lee Jr " the first word stands
    // at 1, the text from 4 on is "  Lee Jr ", and trimming gives "Lee Jr" as last name.
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A single word stays in the full name only; first and last name keep their old values.
    if (words.size() < 2)
        return;
    // The rest is what follows the first word where it stands, so a last
    // name that begins with the first word (Will Williams) stays whole.
    const qsizetype firstWordAt = name.indexOf(words.first());
    setFirstName(words.first());
    setLastName(trimmedOfSpacesAndTabs(name.mid(firstWordAt + words.first().size())));
}

void MLBPlayer::registerKeys(TSKeyRegistrar<MLBPlayer>& keys)
{
    // Getter and setter are virtual methods called through member pointers, so an override in a
    // derived class takes part. An absent text becomes an invalid variant, and an invalid variant
    // makes the field absent again.
    auto text = [&keys](const char* name, MLBText (MLBPlayer::*getter)() const,
                        void (MLBPlayer::*setter)(const MLBText&)) {
        keys.variantKey(
            QString::fromLatin1(name), [getter](const MLBPlayer& player) { return mlbTextVariant((player.*getter)()); },
            [setter](MLBPlayer& player, const QVariant& value) { (player.*setter)(mlbTextFromVariant(value)); });
    };
    text("playerID", &MLBPlayer::playerID, &MLBPlayer::setPlayerID);
    text("firstName", &MLBPlayer::firstName, &MLBPlayer::setFirstName);
    text("lastName", &MLBPlayer::lastName, &MLBPlayer::setLastName);
    text("position", &MLBPlayer::position, &MLBPlayer::setPosition);
    text("number", &MLBPlayer::number, &MLBPlayer::setNumber);
    text("name_display_first_last", &MLBPlayer::name_display_first_last, &MLBPlayer::setName_display_first_last);
}
