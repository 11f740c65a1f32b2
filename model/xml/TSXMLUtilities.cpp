/*
 * Holds free helper functions for XML text, node comparison, index sets and paths, JSON and
 * changing collections by name. The text functions come in pairs that escape and unescape, plus
 * two filters that replace or remove characters; numeric references are resolved by one shared
 * scanner. Node comparison walks two trees in step and stops at the first difference. The
 * collection functions capitalise the key and pass the change to the object through
 * TSIndexedCollectionMutating, throwing when it is refused. No state is kept between calls.
 */
#include "TSXMLUtilities.h"

#include "TSObject.h"
#include "TSXMLConversions.h"
#include "TSXMLElement.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QUuid>

namespace {

// Unicode reserves U+FDD0 to U+FDEF and the last two code points of every plane. The mask drops
// the plane and the lowest bit, so 0x1FFFE and 0x1FFFF both give 0xFFFE.
bool isNoncharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

// The text is taken by value because QString::replace changes the string it is called on.
QString replaceAll(QString text, const QString& from, const QString& to)
{
    return text.replace(from, to, Qt::CaseSensitive);
}

// Replaces "&#123;" and "&#x7B;" references (hexadecimal only when
// hexOnly) by their characters.
QString replaceCharacterReferences(const QString& text, bool hexOnly)
{
    // One pass from left to right whose output is not scanned again, so "&#38;#65;" becomes
    // "&#65;" and not "A". In "&#65;" the digits start at 2 and j stops at the semicolon at 4;
    // code 65 gives "A" and reading goes on at 5.
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        if (text.at(i) == u'&' && i + 2 < text.size() && text.at(i + 1) == u'#') {
            int j = i + 2;
            const bool hex = j < text.size() && (text.at(j) == u'x' || text.at(j) == u'X');
            if (hex)
                ++j;
            const int digitsStart = j;
            // Characters outside ASCII are passed to isxdigit as 'g', which is no hexadecimal
            // digit and ends the run; isxdigit is defined only for values that fit an unsigned
            // char.
            while (j < text.size() && (hex ? isxdigit(text.at(j).unicode() < 128 ? char(text.at(j).unicode()) : 'g') != 0
                                           : text.at(j).isDigit()))
                ++j;
            // At least one digit and a closing semicolon are needed. With hexOnly a decimal
            // reference fails here and stays as text.
            if ((hex || !hexOnly) && j > digitsStart && j < text.size() && text.at(j) == u';') {
                bool ok = false;
                const uint code = text.mid(digitsStart, j - digitsStart).toUInt(&ok, hex ? 16 : 10);
                // Numbers too large for uint, zero, surrogates and values beyond the last code
                // point are no characters, so such references stay as written.
                if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                    const char32_t c = code;
                    // Code points above U+FFFF come out as a surrogate pair, so one reference can
                    // add two UTF-16 units.
                    out += QString::fromUcs4(&c, 1);
                    i = j + 1;
                    continue;
                }
            }
        }
        // After a failed reference only the ampersand is copied; the rest of it follows character
        // by character.
        out += text.at(i);
        ++i;
    }
    return out;
}

} // namespace

// Works on code points, so a surrogate pair is judged as a whole and becomes one space. Characters
// newer than Unicode 3.2 are replaced as well: U+1F600 turns into a single space. Unassigned needs
// its own test because its enum value lies below the real versions.
QString xmlSafeString(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        const bool unassigned = QChar::unicodeVersion(c) == QChar::Unicode_Unassigned
            || QChar::unicodeVersion(c) > QChar::Unicode_3_2;
        if (isNoncharacter(c) || unassigned)
            out += QLatin1Char(' ');
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

// Differs from xmlSafeString in name only by case, but removes characters instead of replacing
// them. Tabs and line breaks are control characters too, so "a", a line feed and "b" come out as
// "ab".
QString XMLSafeString(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            continue;
        out += QString::fromUcs4(&c, 1);
    }
    return out;
}

QString xmlSimpleEscape(const QString& text)
{
    QString s = text;
    // The ampersand must go first, or the ampersands of the entities added below would be escaped
    // again.
    s = replaceAll(s, QStringLiteral("&"), QStringLiteral("&amp;"));
    s = replaceAll(s, QStringLiteral("\""), QStringLiteral("&quot;"));
    s = replaceAll(s, QStringLiteral("'"), QStringLiteral("&#x27;"));
    s = replaceAll(s, QStringLiteral(">"), QStringLiteral("&gt;"));
    s = replaceAll(s, QStringLiteral("<"), QStringLiteral("&lt;"));
    s = replaceAll(s, QStringLiteral("\n"), QStringLiteral("&x10;"));
    s = replaceAll(s, QStringLiteral("\r"), QStringLiteral("&x13;"));
    return s;
}

QString xmlSimpleUnescape(const QString& text)
{
    QString s = text;
    s = replaceAll(s, QStringLiteral("&quot;"), QStringLiteral("\""));
    s = replaceAll(s, QStringLiteral("&#x27;"), QStringLiteral("'"));
    s = replaceAll(s, QStringLiteral("&gt;"), QStringLiteral(">"));
    s = replaceAll(s, QStringLiteral("&lt;"), QStringLiteral("<"));
    // Line breaks are accepted in several spellings, among them the ones xmlSimpleEscape writes.
    for (const char* lf : {"&#xa;", "&#0xa;", "&#x0a;", "&x10;"})
        s = replaceAll(s, QString::fromLatin1(lf), QStringLiteral("\n"));
    for (const char* cr : {"&#xd;", "&#0xd;", "&#x0d;", "&x13;"})
        s = replaceAll(s, QString::fromLatin1(cr), QStringLiteral("\r"));
    // The ampersand must come last. "&amp;lt;" stands for the text "&lt;"; resolved earlier, it
    // would be turned on into "<".
    s = replaceAll(s, QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

// Each character is looked at once, so the order of the cases does not matter and no inserted
// ampersand is escaped again. The apostrophe becomes "&apos;" here but "&#x27;" in
// xmlSimpleEscape.
QString stringByEscapingXMLEntities(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        case u'\'': out += QLatin1String("&apos;"); break;
        default: out += c;
        }
    }
    return out;
}

// Reads once from left to right and continues after each match, so "&amp;lt;" gives "&lt;"
// whatever the order of the table. Decimal and hexadecimal references are resolved too.
QString stringByUnescapingXMLEntities(const QString& text)
{
    static const struct { const char* entity; QChar c; } entities[] = {
        {"&lt;", u'<'}, {"&gt;", u'>'}, {"&quot;", u'"'}, {"&apos;", u'\''}, {"&amp;", u'&'},
    };
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        if (text.at(i) == u'&') {
            bool matched = false;
            for (const auto& e : entities) {
                const QLatin1String entity(e.entity);
                if (QStringView(text).mid(i).startsWith(entity)) {
                    out += e.c;
                    i += int(entity.size());
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
            const int end = text.indexOf(QLatin1Char(';'), i);
            // A semicolon found after i guarantees that the character at i + 1 exists.
            if (end > i && text.at(i + 1) == u'#') {
                const QString reference = replaceCharacterReferences(text.mid(i, end - i + 1), false);
                // Unchanged text means that the scanner found no valid reference; the ampersand is
                // then copied as it stands.
                if (reference != text.mid(i, end - i + 1)) {
                    out += reference;
                    i = end + 1;
                    continue;
                }
            }
        }
        out += text.at(i);
        ++i;
    }
    return out;
}

// Only hexadecimal references are resolved: "&#x41;" becomes "A", while "&#65;" and named entities
// stay.
QString stringByConvertingFromCharacterEscapes(const QString& text) { return replaceCharacterReferences(text, true); }

namespace {

// Compares two nodes without their children or attributes. A null node matches nothing, not even
// another null one, and names are compared only when both are non-empty.
bool nodesMatch(const TSXMLNode& node, const TSXMLNode& other)
{
    if (other.isNull() || node.isNull())
        return false;
    if (node.kind() != other.kind())
        return false;
    const QString name = node.name();
    const QString otherName = other.name();
    if (!name.isEmpty() && !otherName.isEmpty() && name != otherName)
        return false;
    if (node.stringValue() != other.stringValue())
        return false;
    return true;
}

} // namespace

bool isEquivalent(const TSXMLNode& node, const TSXMLNode& other, const QStringList& ignoringAttributeNames)
{
    if (!nodesMatch(node, other))
        return false;
    const QList<TSXMLNode> children = node.children();
    const QList<TSXMLNode> otherChildren = other.children();
    if (children.size() != otherChildren.size())
        return false;
    // Children are paired by position, so the same children in another order are not equivalent.
    // The ignored names apply at every depth.
    for (int i = 0; i < children.size(); ++i)
        if (!isEquivalent(children[i], otherChildren[i], ignoringAttributeNames))
            return false;
    if (node.kind() == TSXMLNodeKind::Element) {
        const TSXMLElement element = node.toElement();
        const TSXMLElement otherElement = other.toElement();
        const QList<TSXMLNode> attributes = element.attributes();
        // Ignored attributes still count here: one that is present on one side only makes the
        // elements differ.
        if (attributes.size() != otherElement.attributes().size())
            return false;
        for (const TSXMLNode& attribute : attributes) {
            if (ignoringAttributeNames.contains(attribute.name()))
                continue;
            // The partner is looked up by name, which makes the order irrelevant; a null partner
            // is refused by nodesMatch.
            if (!nodesMatch(attribute, otherElement.attributeForName(attribute.name())))
                return false;
        }
    }
    return true;
}

// An empty set gives an empty string, which indexSetFromRepresentation reads back as an empty set.
QString stringRepresentation(const TSIndexSet& indexes)
{
    QStringList parts;
    for (qsizetype index : indexes)
        parts << QString::number(index);
    return parts.join(QLatin1Char('|'));
}

TSIndexSet indexSetFromRepresentation(const QString& text)
{
    TSIndexSet indexes;
    // Splitting an empty string yields one empty part, which would add an index to a set meant to
    // be empty.
    if (text.isEmpty())
        return indexes;
    for (const QString& part : text.split(QLatin1Char('|')))
        indexes.addIndex(qsizetype(TSXMLIntegerValue(part)));
    return indexes;
}

TSIndexSet indexSetAtLocation(qsizetype location, qsizetype length) { return TSIndexSet::fromRange(location, length); }

// Only a path of exactly two indexes has a section: {3, 5} gives 3, while {3} gives
// TSIndexPathNotFound.
qint64 section(const QList<qsizetype>& indexPath) { return indexPath.size() == 2 ? indexPath[0] : TSIndexPathNotFound; }

qint64 item(const QList<qsizetype>& indexPath) { return indexPath.size() == 2 ? indexPath[1] : TSIndexPathNotFound; }

// QUuid prints lower-case digits and by default adds braces, hence the format argument and
// toUpper.
QString TSUUIDString() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// The error text is set only on failure and left alone on success, so test the returned value
// rather than the text. A top-level array parses as well and gives a list instead of a map.
QVariant dictionaryWithJSONData(const QByteArray& data, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = parseError.errorString();
        return QVariant();
    }
    return document.toVariant();
}

QVariant dictionaryWithJSONString(const QString& text, QString* error)
{
    return dictionaryWithJSONData(text.toUtf8(), error);
}

// The value keeps its type, so a number stays a number. A JSON null is a valid QVariant in Qt and
// is returned as such, not as a space.
QVariant stringValueForKey(const QVariantMap& dictionary, const QString& key, const QString&)
{
    const auto it = dictionary.constFind(key);
    if (it == dictionary.constEnd() || !it.value().isValid())
        return QVariant(QStringLiteral(" "));
    return it.value();
}

QString tsCapitalizedString(const QString& text)
{
    if (text.isEmpty())
        return text;
    // Upper-casing goes through QString because one character can become two: "ß" gives "SS". The
    // rest keeps its case, so "homeTeam" becomes "HomeTeam".
    return QString(text.at(0)).toUpper() + text.mid(1);
}

TSIndexedCollectionMutating::~TSIndexedCollectionMutating() = default;

void insertObjectsInCollectionForKey(TSObject* object, const QVariantList& objects, const QString& key,
                                     const TSIndexSet& indexes)
{
    // The cast gives null for a null object and for one without the interface, and both end in the
    // same exception as an unknown key. For the key "players" the message names
    // "insertPlayers:atIndexes:".
    auto* mutating = dynamic_cast<TSIndexedCollectionMutating*>(object);
    const QString name = tsCapitalizedString(key);
    if (!mutating || !mutating->insertAtIndexes(name, objects, indexes))
        throw std::invalid_argument(QStringLiteral("no operation insert%1:atIndexes:").arg(name).toStdString());
}

// Follows the same steps as the insertion; here the key "players" is reported as
// "removePlayersAtIndexes:".
void removeFromCollectionForKey(TSObject* object, const QString& key, const TSIndexSet& indexes)
{
    auto* mutating = dynamic_cast<TSIndexedCollectionMutating*>(object);
    const QString name = tsCapitalizedString(key);
    if (!mutating || !mutating->removeAtIndexes(name, indexes))
        throw std::invalid_argument(QStringLiteral("no operation remove%1AtIndexes:").arg(name).toStdString());
}
