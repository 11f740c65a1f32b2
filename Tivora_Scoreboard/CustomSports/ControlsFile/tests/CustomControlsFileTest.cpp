// The controls file read into plain values, without panels: what each kind
// of description keeps, the lists that are left out, and files of another
// kind.
#include <gtest/gtest.h>

#include "CustomControlsFile.h"
#include "TSTimeFormatter.h"

namespace {

// Reads one element without giving a kind, so readControl falls back to number. EXPECT is used
// because an ASSERT macro cannot return from a function that has a result.
CustomControlValues readControlText(const QByteArray& xml)
{
    const TSXMLDocument document = TSXMLDocument::initWithData(xml);
    EXPECT_FALSE(document.isNull()) << xml.constData();
    return CustomControlsFile::readControl(document.rootElement());
}

// Only numberOfTeams is given, so isGrouped and groupedBy are absent in what is read and turn up
// only after a write fills them in.
QByteArray controlsFile(const QByteArray& lists)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Tivora_Scoreboard.CustomControlsDocument numberOfTeams=\"4\">" + lists +
           "</Tivora_Scoreboard.CustomControlsDocument>";
}

// A control without a title becomes "-", so it still takes a place and the comparison covers the
// length and order of the list too.
QStringList titles(const QList<CustomControlValues>& list)
{
    QStringList names;
    for (const CustomControlValues& control : list)
        names.append(control.title.value_or(QStringLiteral("-")));
    return names;
}

} // namespace

// Each row puts one element through readControl and lists what should be left of it. An empty
// optional means the field must be absent, which is not the same as 0.
TEST(CustomControlsFile, EachKindKeepsItsOwnFieldsThatRead)
{
    using Type = CustomControlType;
    const struct {
        const char* xml;
        std::optional<Type> type;
        std::optional<qint64> min;
        std::optional<qint64> initial;
        std::optional<double> fromTime;
        std::optional<QString> values;
        std::optional<QString> title;
    } rows[] = {
        {R"(<Tivora_Scoreboard.CustomControlDescription controlType="0" min="-3" initial="5" values="1,2" title="Score"/>)",
         Type::number, -3, 5, std::nullopt, QStringLiteral("1,2"), QStringLiteral("Score")},
        // No kind that reads: the fields of a number are read all the same.
        {R"(<Tivora_Scoreboard.CustomControlDescription controlType="7" min="3"/>)", std::nullopt, 3, std::nullopt,
         std::nullopt, std::nullopt, std::nullopt},
        {R"(<Tivora_Scoreboard.CustomControlDescription controlType=" 1" min="3"/>)", std::nullopt, 3, std::nullopt,
         std::nullopt, std::nullopt, std::nullopt},
        {R"(<Tivora_Scoreboard.CustomControlDescription min="x" initial="99999999999999999999"/>)", std::nullopt,
         std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        // A clock keeps no number's fields, a horn none but its title.
        {R"(<Tivora_Scoreboard.CustomControlDescription controlType="2" fromTime="90.5" initial="1" min="4" values="1"/>)",
         Type::clock, std::nullopt, 1, 90.5, std::nullopt, std::nullopt},
        {R"(<Tivora_Scoreboard.CustomControlDescription controlType="2" fromTime=" 90"/>)", Type::clock, std::nullopt,
         std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {R"(<Tivora_Scoreboard.CustomControlDescription controlType="2" fromTime="inf"/>)", Type::clock, std::nullopt,
         std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {R"(<Tivora_Scoreboard.CustomControlDescription controlType="3" min="3" initial="1" title=""/>)", Type::horn,
         std::nullopt, std::nullopt, std::nullopt, std::nullopt, QString()},
    };
    for (const auto& row : rows) {
        const CustomControlValues control = readControlText(row.xml);
        // The XML is printed on failure, since the line number alone would not tell which row
        // broke.
        EXPECT_EQ(control.controlType, row.type) << row.xml;
        EXPECT_EQ(control.min, row.min) << row.xml;
        EXPECT_EQ(control.initial, row.initial) << row.xml;
        EXPECT_EQ(control.fromTime, row.fromTime) << row.xml;
        EXPECT_EQ(control.values, row.values) << row.xml;
        EXPECT_EQ(control.title, row.title) << row.xml;
    }

    // A clock's last format wins, a comment beside it is no matter.
    const CustomControlValues clock = readControlText(
        R"(<Tivora_Scoreboard.CustomControlDescription controlType="2"><!-- note -->)"
        R"(<TSClocks.TSTimeFormatter secondFormat="1" tsXMLIvarName="format"/>)"
        R"(<TSClocks.TSTimeFormatter secondFormat="2" tsXMLIvarName="format"/>)"
        R"(</Tivora_Scoreboard.CustomControlDescription>)");
    // Stops the test if no format was read, because the next line dereferences it.
    ASSERT_TRUE(clock.format);
    // The two children differ only in secondFormat, 1 then 2, so twoDigits shows that the later
    // one replaced the first.
    EXPECT_EQ(clock.format->secondFormat(), TSTimeComponentStyle::twoDigits);
    EXPECT_FALSE(readControlText(R"(<Tivora_Scoreboard.CustomControlDescription controlType="2"/>)").format)
        << "a clock without a stored format keeps the default one, given when its panel is made";
}

// Covers three ways a list can fail: a foreign element beside a good one, loose text, and a
// foreign element in a repeated list. The list under an unknown name holds a foreign element too,
// but is not reported.
TEST(CustomControlsFile, AListHoldingSomethingElseIsLeftOutAndNamedWhileTheOthersAreKept)
{
    const std::optional<CustomControlsValues> read = CustomControlsFile::read(controlsFile(
        R"(<array tsXMLIvarName="teamControls">)"
        R"(<Tivora_Scoreboard.CustomControlDescription title="Goals"/><!-- a note -->)"
        R"(<item tsXMLClassName="Tivora_Scoreboard.CustomControlDescription" controlType="x" title="Shots"/>)"
        R"(</array>)"
        R"(<array tsXMLIvarName="auxilaryControls"><Tivora_Scoreboard.CustomControlDescription title="Fouls"/><TSDisplaySlide/></array>)"
        R"(<array tsXMLIvarName="gameControls">loose text</array>)"
        // A later list of a name that does not read leaves the earlier one.
        R"(<array tsXMLIvarName="teamControls"><Nothing.AtAll/></array>)"
        R"(<array tsXMLIvarName="somethingElse"><TSDisplaySlide/></array>)"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->numberOfTeams, 4);
    // This asks whether the optional holds a value, not whether the flag is false; the attribute
    // is absent from the file. Further down the same field is compared with false, after writing
    // has stored it.
    EXPECT_FALSE(read->isGrouped);
    ASSERT_TRUE(read->teamControls);
    // Shots is kept although its controlType is "x": its class comes from tsXMLClassName, and an
    // unreadable type does not make an item fail.
    EXPECT_EQ(titles(*read->teamControls), (QStringList{"Goals", "Shots"}));
    // One wrong item drops the whole list, so Fouls is lost with it.
    EXPECT_FALSE(read->auxilaryControls);
    EXPECT_FALSE(read->gameControls);
    // teamControls stands last because its second list failed after the first had been kept.
    EXPECT_EQ(read->skippedLists, (QStringList{"auxilaryControls", "gameControls", "teamControls"}));

    // Written again, only what was kept; read again, nothing is left out.
    const std::optional<CustomControlsValues> again = CustomControlsFile::read(CustomControlsFile::data(*read));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->skippedLists.isEmpty());
    EXPECT_EQ(titles(again->teamControls.value()), (QStringList{"Goals", "Shots"}));
    // gameControls was dropped on the first read, yet it is written as an empty array, so now it
    // is a list of size 0 and not absent.
    EXPECT_EQ(again->gameControls.value().size(), 0);
    EXPECT_FALSE(again->auxilaryControls) << "an empty auxiliary list is not written";
    EXPECT_EQ(again->numberOfTeams, 4);
    // This and groupedBy were absent at first; documentElement wrote its defaults, false and 2.
    EXPECT_EQ(again->isGrouped, false);
    EXPECT_EQ(again->groupedBy, 2);
}

TEST(CustomControlsFile, AFileOfAnotherKindIsRefusedWithItsRootNamed)
{
    // reason is a part of the message to look for, so a row can give the full sentence or just the
    // quoted root name.
    const struct {
        QByteArray bytes;
        bool reads;
        const char* reason;
    } rows[] = {
        {R"(<?xml version="1.0"?><plist version="1.0"><dict><key>teams</key><integer>2</integer></dict></plist>)", false,
         "The file holds \u201cplist\u201d, not a custom sport's controls."},
        {"<html><body/></html>", false, "\u201chtml\u201d"},
        {"not xml", false, ""},
        {"", false, ""},
        {R"(<Tivora_Scoreboard.CustomControlsDocument/>)", true, ""},
        // The class's name without its module.
        {R"(<CustomControlsDocument numberOfTeams="3"/>)", true, ""},
        // A root of another class is another kind, whatever it carries.
        {R"(<Anything><array tsXMLIvarName="gameControls"/></Anything>)", false, "\u201cAnything\u201d"},
        {R"(<Tivora_Scoreboard.TSBasketballScoreCard numberOfTeams="2" teamOneScore="4"/>)", false,
         "\u201cTivora_Scoreboard.TSBasketballScoreCard\u201d"},
        {R"(<TSPlaylistDocument versionNumber="600" isGrouped="false"/>)", false, "\u201cTSPlaylistDocument\u201d"},
    };
    for (const auto& row : rows) {
        // A fresh string for each row, so a message from an earlier row cannot pass for this
        // one's.
        QString reason;
        const std::optional<CustomControlsValues> read = CustomControlsFile::read(row.bytes, &reason);
        EXPECT_EQ(read.has_value(), row.reads) << row.bytes.constData();
        // A refusal must also leave a message; for a file that is accepted the reason is not
        // looked at.
        if (!row.reads) {
            EXPECT_FALSE(reason.isEmpty()) << row.bytes.constData();
            EXPECT_TRUE(reason.contains(QString::fromUtf8(row.reason))) << reason.toStdString();
        }
    }
}
