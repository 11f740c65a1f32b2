/*
 * Stores a group's own id, its optional name and links, two flags, a type and an ordered list of
 * player ids. Setters pass each change through changeValueForKey under the same key that
 * registerKeys declares, so the two spellings must agree. For XML, this class adds the flags, the
 * type and the id list itself and calls the base class for the rest. Reading is lenient: a missing
 * or unusable flag, type or list leaves the current value.
 */
#include "GroupData.h"

#include "TeamData.h"
#include "TSXMLConversions.h"
#include "TSXMLUtilities.h"

namespace {

// An unset optional becomes an invalid QVariant, which optionalString turns back into unset. An
// empty string stays a set value in this direction.
QVariant optionalValue(const std::optional<QString>& value) { return value ? QVariant(*value) : QVariant(); }

std::optional<QString> optionalString(const QVariant& value)
{
    // Values that convert to text are accepted too, so the number 5 becomes "5".
    if (value.isValid() && !value.isNull() && value.canConvert<QString>())
        return value.toString();
    return std::nullopt;
}

// "true" and "false" exactly; anything else leaves the flag.
void readFlag(const TSXMLElement& element, const QString& name, const std::function<void(bool)>& set)
{
    const TSXMLNode attribute = element.attributeForName(name);
    if (attribute.isNull())
        return;
    // The text is neither trimmed nor case-folded, so "TRUE" or " true" leaves the flag as it was.
    const QString text = attribute.stringValue();
    if (text == QLatin1String("true"))
        set(true);
    else if (text == QLatin1String("false"))
        set(false);
}

} // namespace

GroupData::GroupData() : m_groupID(TSUUIDString()) {}

// Delegating to the default constructor gives this group its own groupID too. The fields are
// assigned directly, not through the setters, so construction reports no change.
GroupData::GroupData(const std::optional<QString>& name, const std::optional<QString>& teamID, GroupType type)
    : GroupData()
{
    m_type = type;
    m_name = name;
    m_teamID = teamID;
}

GroupData::~GroupData() = default;

void GroupData::registerKeys(TSKeyRegistrar<GroupData>& keys)
{
    // The accessor pointers are captured by value because the registered lambdas outlive this
    // call. Only the outer helper, used during registration, holds keys by reference.
    auto optionalKey = [&keys](const QString& name, std::optional<QString> (GroupData::*get)() const,
                               void (GroupData::*set)(const std::optional<QString>&)) {
        keys.variantKey(
            name, [get](const GroupData& self) { return optionalValue((self.*get)()); },
            [set](GroupData& self, const QVariant& value) { (self.*set)(optionalString(value)); });
    };
    keys.key(QStringLiteral("groupID"), &GroupData::groupID, &GroupData::setGroupID);
    optionalKey(QStringLiteral("name"), &GroupData::name, &GroupData::setName);
    optionalKey(QStringLiteral("teamID"), &GroupData::teamID, &GroupData::setTeamID);
    optionalKey(QStringLiteral("zoneID"), &GroupData::zoneID, &GroupData::setZoneID);
    optionalKey(QStringLiteral("templateID"), &GroupData::templateID, &GroupData::setTemplateID);
    keys.key(QStringLiteral("isOpen"), &GroupData::isOpen, &GroupData::setIsOpen)
        .key(QStringLiteral("allPlayers"), &GroupData::allPlayers, &GroupData::setAllPlayers)
        .key(QStringLiteral("playerIDs"), &GroupData::playerIDs, &GroupData::setPlayerIDs)
        .variantKey(
            QStringLiteral("type"), [](const GroupData& self) { return QVariant(qint64(self.m_type)); },
            [](GroupData& self, const QVariant& value) {
                const qint64 type = value.toLongLong();
                // The bounds are the first and last GroupType values, so 4 or -1 leaves the type
                // unchanged. A new enumerator needs this range and the one in
                // deserializeWithTSXMLNode widened.
                if (type >= 0 && type <= 3)
                    self.setType(GroupType(type));
            });
}

std::shared_ptr<GroupData> GroupData::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<GroupData>(node);
}

void GroupData::setGroupID(const QString& groupID) { changeValueForKey(QStringLiteral("groupID"), m_groupID, groupID); }
void GroupData::setName(const std::optional<QString>& name) { changeValueForKey(QStringLiteral("name"), m_name, name); }
void GroupData::setTeamID(const std::optional<QString>& teamID)
{
    changeValueForKey(QStringLiteral("teamID"), m_teamID, teamID);
}
void GroupData::setZoneID(const std::optional<QString>& zoneID)
{
    changeValueForKey(QStringLiteral("zoneID"), m_zoneID, zoneID);
}
void GroupData::setTemplateID(const std::optional<QString>& templateID)
{
    changeValueForKey(QStringLiteral("templateID"), m_templateID, templateID);
}
void GroupData::setIsOpen(bool open) { changeValueForKey(QStringLiteral("isOpen"), m_isOpen, open); }
void GroupData::setAllPlayers(bool allPlayers)
{
    changeValueForKey(QStringLiteral("allPlayers"), m_allPlayers, allPlayers);
}
void GroupData::setPlayerIDs(const QStringList& playerIDs)
{
    changeValueForKey(QStringLiteral("playerIDs"), m_playerIDs, playerIDs);
}
void GroupData::setType(GroupType type) { changeValueForKey(QStringLiteral("type"), m_type, type); }

QStringList GroupData::propertyKeys() const
{
    // Built once and shared by all groups. The flags, the type and playerIDs are absent because
    // tsXMLElement and deserializeWithTSXMLNode handle them by name.
    static const QStringList keys = RootData::propertyKeys()
        + QStringList{QStringLiteral("groupID"), QStringLiteral("name"), QStringLiteral("teamID"),
                      QStringLiteral("zoneID"), QStringLiteral("templateID")};
    return keys;
}

TSXMLElement GroupData::tsXMLElement() const
{
    TSXMLElement element = RootData::tsXMLElement();
    element.addAttribute(TSXMLAttributes::tsAttributeWithNameBoolValue(QStringLiteral("isOpen"), m_isOpen));
    element.addAttribute(TSXMLAttributes::tsAttributeWithNameBoolValue(QStringLiteral("allPlayers"), m_allPlayers));
    // Written as its number, so Defense is stored as 3. Renumbering GroupType would change the
    // meaning of saved files.
    element.addAttribute(TSXMLAttributes::tsAttributeWithNameIntegerValue(QStringLiteral("type"), qint64(m_type)));
    QVariantList ids;
    for (const QString& id : m_playerIDs)
        ids.append(id);
    element.addChild(SportDataXML::listElement(ids, QStringLiteral("playerIDs")));
    return element;
}

void GroupData::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    RootData::deserializeWithTSXMLNode(node);
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return;
    readFlag(element, QStringLiteral("allPlayers"), [this](bool value) { setAllPlayers(value); });
    readFlag(element, QStringLiteral("isOpen"), [this](bool value) { setIsOpen(value); });
    if (const TSXMLNode attribute = element.attributeForName(QStringLiteral("type")); !attribute.isNull()) {
        // Spaces around the number are allowed: " 2 " gives Offense, while "7" or text that is no
        // whole number keeps the current type.
        if (const std::optional<qint64> type = SportDataText::wholeNumber(attribute.stringValue().trimmed());
            type && *type >= 0 && *type <= 3)
            setType(GroupType(*type));
    }
    if (const std::optional<QVariantList> list = SportDataXML::listForIvarName(element, QStringLiteral("playerIDs"))) {
        QStringList ids;
        for (const QVariant& item : *list) {
            // Only items that are already strings count as ids; others are skipped without
            // conversion. The order of the list is kept, and an empty list clears the selection.
            if (item.metaType().id() == QMetaType::QString)
                ids.append(item.toString());
        }
        setPlayerIDs(ids);
    }
}
