#pragma once

#include "PlayerData.h"
#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"
#include "TSXMLElement.h"
#include "TSXMLSerializing.h"

// The players whose statistics record is stored with them (basketball,
// football, baseball, volleyball): the record under the key "stats" of the
// keyed archive, and as the player element's child marked
// tsXMLIvarName="stats".
namespace StoredPlayerStatistics {

inline const QString kStatsKey = QStringLiteral("stats");

inline void encode(const PlayerData& player, TSKeyedArchiver& coder)
{
    coder.encodeObject(static_cast<const TSCoding*>(player.stats().get()), kStatsKey);
}

// The archived record becomes the player's statistics only when it is of
// class Stats; otherwise the player keeps the record it has.
template <class Stats>
void decode(PlayerData& player, TSKeyedUnarchiver& coder)
{
    if (!coder.containsValueForKey(kStatsKey))
        return;
    if (auto stats = std::dynamic_pointer_cast<Stats>(coder.decodeObjectOfClass<RootData>(kStatsKey)))
        player.setStats(stats);
}

inline void appendElement(const PlayerData& player, TSXMLElement& element)
{
    TSXMLElement stats = player.stats()->tsXMLElement();
    stats.addAttribute(TSXMLNode::attributeWithName(TSXMLNames::ivarName, kStatsKey));
    element.addChild(stats);
}

// Each child element marked "stats" is read into a new Stats record that
// becomes the player's; the last such child wins. Comments and other
// non-element children are passed over, as in the other records.
template <class Stats>
void readChildren(PlayerData& player, const TSXMLElement& element)
{
    for (const TSXMLElement& child : element.childElements()) {
        const TSXMLNode ivar = child.attributeForName(TSXMLNames::ivarName);
        if (ivar.isNull() || ivar.stringValue() != kStatsKey)
            continue;
        auto stats = std::make_shared<Stats>();
        stats->deserializeWithTSXMLNode(child);
        player.setStats(stats);
    }
}

} // namespace StoredPlayerStatistics
