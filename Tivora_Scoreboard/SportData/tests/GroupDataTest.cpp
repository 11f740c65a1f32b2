/*
 * Checks how a GroupData gets its defaults, writes itself as an XML element and reads itself back.
 * One helper sends a written element through XML text and parses it again; the other builds the
 * element from raw attribute and child text, so that values the writer would not produce can be
 * tried. Both register the sport data classes before they read. The last test turns to PlayerCard,
 * whose four fields start unset.
 */
#include "GroupData.h"
#include "PlayerCard.h"
#include "SportDataRegistration.h"
#include "TSXMLDocument.h"

#include <gtest/gtest.h>

namespace {

// Goes through XML text instead of handing the element straight to the reader, so quoting and
// parsing are part of the round trip.
std::shared_ptr<GroupData> readBack(const TSXMLElement& element)
{
    TSRegisterSportDataClasses();
    const TSXMLDocument document = TSXMLDocument::initWithXMLString(TSXMLDocument(element).xmlString());
    return GroupData::initWithTSXMLNode(document.rootElement());
}

// The texts are pasted in unescaped, so the caller supplies well-formed attributes and children.
// With the default children the element has an empty body.
std::shared_ptr<GroupData> readGroup(const QString& attributes, const QString& children = QString())
{
    TSRegisterSportDataClasses();
    const QString xml = QStringLiteral("<Tivora_Scoreboard.GroupData %1>%2</Tivora_Scoreboard.GroupData>")
                            .arg(attributes, children);
    return GroupData::initWithTSXMLNode(TSXMLDocument::initWithXMLString(xml).rootElement());
}

} // namespace

TEST(GroupData, NewGroupHasTheDefaults)
{
    GroupData group;
    // 36 characters is the length of a UUID in text form: 32 hex digits and 4 hyphens.
    EXPECT_EQ(group.groupID().size(), 36);
    EXPECT_EQ(group.groupID(), group.groupID().toUpper());
    EXPECT_NE(group.groupID(), group.dataID());
    EXPECT_FALSE(group.name());
    EXPECT_FALSE(group.teamID());
    EXPECT_TRUE(group.isOpen());
    EXPECT_FALSE(group.allPlayers());
    EXPECT_TRUE(group.playerIDs().isEmpty());
    EXPECT_EQ(group.type(), GroupType::Custom);
    // isOpen, allPlayers and type are not in this list although they are written as attributes, so
    // code that walks propertyKeys does not see them.
    EXPECT_EQ(group.propertyKeys(), (QStringList{"dataID", "groupID", "name", "teamID", "zoneID", "templateID"}));
}

TEST(GroupData, WritesTheAttributesInOrderAndReadsBack)
{
    GroupData group(QStringLiteral("Relief"), QStringLiteral("T1"), GroupType::Custom);
    group.setPlayerIDs({QStringLiteral("12"), QStringLiteral("7")});
    const TSXMLElement element = group.tsXMLElement();
    EXPECT_EQ(element.name(), QStringLiteral("Tivora_Scoreboard.GroupData"));
    QStringList names;
    for (const TSXMLNode& attribute : element.attributes())
        names.append(attribute.name());
    // zoneID and templateID are unset at this point and leave no attribute. The three values
    // outside propertyKeys follow the listed keys.
    EXPECT_EQ(names, (QStringList{"dataID", "groupID", "name", "teamID", "isOpen", "allPlayers", "type"}));
    const QList<TSXMLElement> children = element.childElements();
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children.first().attributeForName(QStringLiteral("tsXMLIvarName")).stringValue(), "playerIDs");

    // These values differ from the defaults, so a reader that skipped one of them would be caught
    // by the checks below.
    group.setZoneID(QStringLiteral("Z"));
    group.setTemplateID(QStringLiteral("S"));
    group.setIsOpen(false);
    group.setAllPlayers(true);
    group.setType(GroupType::Defense);
    const std::shared_ptr<GroupData> back = readBack(group.tsXMLElement());
    EXPECT_EQ(back->dataID(), group.dataID());
    EXPECT_EQ(back->groupID(), group.groupID());
    EXPECT_EQ(back->name(), QStringLiteral("Relief"));
    EXPECT_EQ(back->teamID(), QStringLiteral("T1"));
    EXPECT_EQ(back->zoneID(), QStringLiteral("Z"));
    EXPECT_EQ(back->templateID(), QStringLiteral("S"));
    EXPECT_FALSE(back->isOpen());
    EXPECT_TRUE(back->allPlayers());
    EXPECT_EQ(back->type(), GroupType::Defense);
    EXPECT_EQ(back->playerIDs(), (QStringList{"12", "7"}));
}

TEST(GroupData, EmptyListAndMissingNameReadBack)
{
    GroupData group;
    const std::shared_ptr<GroupData> back = readBack(group.tsXMLElement());
    EXPECT_FALSE(back->name());
    EXPECT_TRUE(back->playerIDs().isEmpty());
    // A missing name leaves the attribute out altogether, which is how the reader can tell it from
    // an empty one.
    EXPECT_TRUE(group.tsXMLElement().attributeForName(QStringLiteral("name")).isNull());
}

TEST(GroupData, AttributesThatDoNotFitAreIgnored)
{
    // A value that does not fit leaves the default, here Custom and open. Type 3 is accepted as
    // Defense while 4 and -1 are not; "false" closes the group, but "0" does not.
    struct Row {
        const char* name;
        QString attributes;
        GroupType type;
        bool open;
    } rows[] = {
        {"type 4", "type=\"4\"", GroupType::Custom, true},
        {"type -1", "type=\"-1\"", GroupType::Custom, true},
        {"type 3", "type=\"3\"", GroupType::Defense, true},
        {"upper-case TRUE", "isOpen=\"TRUE\"", GroupType::Custom, true},
        {"false closes", "isOpen=\"false\"", GroupType::Custom, false},
        {"digit", "isOpen=\"0\"", GroupType::Custom, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::shared_ptr<GroupData> group = readGroup(row.attributes);
        EXPECT_EQ(group->type(), row.type);
        EXPECT_EQ(group->isOpen(), row.open);
    }
}

TEST(GroupData, TheSecondPlayerListWins)
{
    // The second list replaces the first: the result is 2, 3 and not 1, 2, 3.
    const QString list = QStringLiteral(
        "<array tsXMLIvarName=\"playerIDs\"><NSString>1</NSString></array>"
        "<array tsXMLIvarName=\"playerIDs\"><NSString>2</NSString><NSString>3</NSString></array>");
    EXPECT_EQ(readGroup(QString(), list)->playerIDs(), (QStringList{"2", "3"}));
}

TEST(PlayerCard, NewCardNamesNothing)
{
    const PlayerCard card;
    EXPECT_FALSE(card.teamID);
    EXPECT_FALSE(card.playerID);
    EXPECT_FALSE(card.zoneID);
    EXPECT_FALSE(card.templateID);
}
