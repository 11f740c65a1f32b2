/*
 * Keeps record values as text addressed by key and moves them between memory, keyed archives and
 * XML. The list from propertyKeys() drives both formats: writers walk it and emit the values that
 * are text, readers walk it and pass what they find to setValueForKey, so a subclass extends
 * persistence by overriding the list. Imports use the update functions instead, which drop
 * missing, empty or unchanged values before a change is announced. Keys in the string table are
 * updated in place there, while other keys take the key path route.
 */
#include "RootData.h"

#include "GameData.h"
#include "GroupData.h"
#include "PlayerData.h"
#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLUtilities.h"
#include "TeamData.h"


#include <mutex>

// The generated identifier stays until a reader finds a stored dataID, so a record read from a
// source without one still has an identity.
RootData::RootData() : m_dataID(TSUUIDString()) {}

RootData::~RootData() = default;

void RootData::registerKeys(TSKeyRegistrar<RootData>& keys)
{
    keys.key(QStringLiteral("dataID"), &RootData::dataID, &RootData::setDataID);
}

void RootData::setDocument(const std::weak_ptr<TSDocument>& document) { m_document = document; }

void RootData::setDataID(const QString& dataID) { changeValueForKey(QStringLiteral("dataID"), m_dataID, dataID); }

void RootData::setStoredString(const QString& key, const QString& value)
{
    willChangeValueForKey(key);
    m_storedStrings.insert(key, value);
    didChangeValueForKey(key);
}

// Entries that already exist are overwritten, so this belongs in a constructor, before stored
// values are read.
void RootData::initStoredStrings(const QStringList& names, const QString& value)
{
    m_storedStrings.reserve(m_storedStrings.size() + names.size());
    for (const QString& name : names)
        m_storedStrings.insert(name, value);
}

QVariant RootData::valueForUndefinedKey(const QString&) const { return QVariant(); }

// Tests the exact type without converting: a number or an invalid variant is not text, although
// toString() could turn a number into some.
bool RootData::isString(const QVariant& value) { return value.metaType().id() == QMetaType::QString; }

QString RootData::stringForKey(const QString& keyPath) const
{
    const QVariant value = valueForKeyPath(keyPath);
    if (isString(value)) {
        QString text = value.toString();
        if (!text.isEmpty())
            return text;
    }
    // The blank also serves as the comparison value in the update functions, so importing " " for
    // a missing key counts as unchanged.
    return QStringLiteral(" ");
}

void RootData::updateStringValueForKey(const QString& key, const std::optional<QString>& value)
{
    // An import never clears: an empty value changes nothing.
    if (!value || value->isEmpty())
        return;
    // A key of the string table: read and written in place, without the
    // key path round trip (imports set many of them at every message).
    if (const auto stored = m_storedStrings.find(key); stored != m_storedStrings.end()) {
        // An empty entry is compared as " ", just as stringForKey would show it, so both routes
        // agree on what counts as a change.
        if (*value == (stored->isEmpty() ? QStringLiteral(" ") : *stored))
            return;
        // Taken before observers run, because an insertion can rehash the table and invalidate the
        // iterator. Entries are never removed here, so an equal size means that no key was added.
        const qsizetype count = m_storedStrings.size();
        willChangeValueForKey(key);
        if (m_storedStrings.size() == count)
            *stored = *value;
        else // an observer added keys: the position may have moved
            m_storedStrings.insert(key, *value);
        didChangeValueForKey(key);
        return;
    }
    if (*value == stringForKey(key))
        return;
    setValueForKey(key, *value);
}

void RootData::updateIntegerValueForKey(const QString& key, std::optional<qint64> value)
{
    if (!value)
        return;
    // Zero is a real value and is stored as "0"; only an absent number leaves the old text alone.
    const QString text = QString::number(*value);
    if (text != stringForKey(key))
        setValueForKey(key, text);
}

QStringList RootData::propertyKeys() const { return {QStringLiteral("dataID")}; }

QString RootData::qualifiedClassName() const { return QStringLiteral("Tivora_Scoreboard.") + className(); }

void RootData::encodeWithCoder(TSKeyedArchiver& coder) const
{
    for (const QString& key : propertyKeys()) {
        const QVariant value = valueForKey(key);
        // Empty text is written too, so a cleared value survives a round trip; values of other
        // types are skipped.
        if (isString(value))
            coder.encodeObject(QVariant(value.toString()), key);
    }
}

// Succeeds even when no key is found, since absent values simply keep their defaults. The reading
// sits in a virtual function that subclasses can extend.
bool RootData::initWithCoder(TSKeyedUnarchiver& coder)
{
    decodeValuesFrom(coder);
    return true;
}

void RootData::decodeValuesFrom(TSKeyedUnarchiver& coder)
{
    for (const QString& key : propertyKeys()) {
        const QVariant value = coder.decodeObjectForKey(key);
        if (isString(value))
            setValueForKey(key, value);
    }
}

std::shared_ptr<RootData> RootData::initWithTSXMLNode(const TSXMLNode& node) { return readFromTSXMLNode<RootData>(node); }

TSXMLElement RootData::tsXMLElement() const
{
    TSXMLElement element(qualifiedClassName());
    for (const QString& key : propertyKeys()) {
        const QVariant value = valueForKey(key);
        if (isString(value))
            element.addAttribute(TSXMLAttributes::tsAttributeWithNameStringValue(key, value.toString()));
    }
    return element;
}

void RootData::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return;
    for (const QString& key : propertyKeys()) {
        const TSXMLNode attribute = element.attributeForName(key);
        // An absent attribute keeps the constructor's value, such as the "0" of a soccer
        // statistic, whereas a present but empty one overwrites it, unlike an import.
        if (!attribute.isNull())
            setValueForKey(key, attribute.stringValue());
    }
}

void RootData::registerClasses()
{
    // registerFamily() calls this for each family it accepts, so repeats are normal; a concurrent
    // caller waits until the first registration has finished.
    static std::once_flag once;
    std::call_once(once, [] {
        TSXMLClassRegistry::registerModelClass<RootData>(QStringLiteral("Tivora_Scoreboard.RootData"));
        TSXMLClassRegistry::registerModelClass<GameData>(QStringLiteral("Tivora_Scoreboard.GameData"));
        TSXMLClassRegistry::registerModelClass<TeamData>(QStringLiteral("Tivora_Scoreboard.TeamData"));
        TSXMLClassRegistry::registerModelClass<PlayerData>(QStringLiteral("Tivora_Scoreboard.PlayerData"));
        TSXMLClassRegistry::registerModelClass<GroupData>(QStringLiteral("Tivora_Scoreboard.GroupData"));
        TSKeyedUnarchiver::registerClass<RootData>(QStringLiteral("Tivora_Scoreboard.RootData"));
        TSKeyedUnarchiver::registerClass<GameData>(QStringLiteral("Tivora_Scoreboard.GameData"));
        TSKeyedUnarchiver::registerClass<TeamData>(QStringLiteral("Tivora_Scoreboard.TeamData"));
        TSKeyedUnarchiver::registerClass<PlayerData>(QStringLiteral("Tivora_Scoreboard.PlayerData"));
        TSKeyedUnarchiver::registerClass<GroupData>(QStringLiteral("Tivora_Scoreboard.GroupData"));
    });
}

namespace SportDataText {

// Gives the number itself: "-12" and "12\n" are accepted, while "", "-", " 7" and "1.5" give
// nothing.
std::optional<qint64> wholeNumber(const QString& text)
{
    // An optional sign and decimal digits (a final line break allowed).
    qsizetype end = text.size();
    if (end > 0 && text.at(end - 1) == u'\n')
        --end;
    qsizetype index = end > 0 && (text.at(0) == u'+' || text.at(0) == u'-') ? 1 : 0;
    if (index == end)
        return std::nullopt;
    for (; index < end; ++index) {
        // The plain range test rejects inner blanks and digits of other scripts.
        if (text.at(index) < u'0' || text.at(index) > u'9')
            return std::nullopt;
    }
    // The characters are known to be valid by now, so this catches overflow, as with
    // 9223372036854775808.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

QString capitalized(const QString& text, const QString& separators)
{
    QString result;
    result.reserve(text.size());
    // With "-" as separator "mary-ann SMITH" becomes "Mary-Ann Smith", without it "Mary-ann
    // Smith". A digit also uses up the word start, so "3RD" becomes "3rd".
    bool wordStart = true;
    for (const QChar c : text) {
        if (c.isSpace() || separators.contains(c)) {
            result.append(c);
            wordStart = true;
            continue;
        }
        result.append(wordStart ? c.toUpper() : c.toLower());
        wordStart = false;
    }
    return result;
}

QString trimmed(const QString& text) { return text.trimmed(); }

} // namespace SportDataText
