#include "SportDataRegistration.h"
#include "SportDataTestSupport.h"
#include "TSPlayerPenalty.h"
#include "TSPlayerStatistic.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

class TSPlayerStatisticTest : public SportDataFileTest {
protected:
    void SetUp() override { TSRegisterSportDataClasses(); }
};

std::shared_ptr<TSPlayerStatistic> group(int children)
{
    TSAttributeList attributes;
    for (int i = 0; i < children; ++i)
        attributes.append({QString(QChar('A' + i)), QString::number(i + 1)});
    return TSPlayerStatistic::statCrewStatistic(QStringLiteral("rush"), attributes);
}

QTextTable* firstTable(QTextDocument& document)
{
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame))
            return table;
    }
    return nullptr;
}

TEST_F(TSPlayerStatisticTest, readableNames)
{
    const std::pair<const char*, const char*> rows[] = {
        {"RCV", "Receiving"},   {"ko", "Kickoff"},        {"fg", "Field Goal"}, {"kr", "Kick Return"},
        {"pr", "Punt Return"},  {"ir", "Interception"},   {"tot_tack", "Tack Total"},
        {"patt", "Pat T"},      {"tackua", "Tack Ua"},    {"tflyds", "Tfl Yds"}, {"yds", "Yds"},
        {"PASS", "Pass"},       {"rcvyds", "Rcv Yds"},    {"", ""},
    };
    for (const auto& [abbreviation, name] : rows)
        EXPECT_EQ(TSPlayerStatistic::convertFromAbr(QString::fromLatin1(abbreviation)), QString::fromLatin1(name))
            << abbreviation;
}

TEST_F(TSPlayerStatisticTest, plainTextPutsThreeEntriesOnALine)
{
    struct Row {
        int children;
        QString expected;
    };
    const Row rows[] = {
        {3, QStringLiteral("A: 1, B: 2, C: 3")},
        {4, QStringLiteral("A: 1, B: 2, C: 3\rD: 4")},
        {6, QStringLiteral("A: 1, B: 2, C: 3\rD: 4, E: 5, F: 6")},
    };
    for (const Row& row : rows)
        EXPECT_EQ(group(row.children)->valueDisplayString(), row.expected) << row.children;
    EXPECT_EQ(TSPlayerStatistic::statistic(QStringLiteral("tp"), QStringLiteral("9"))->valueDisplayString(),
              QStringLiteral("9"));

    const auto empty = TSPlayerStatistic::statCrewStatistic(QStringLiteral("misc"), {});
    EXPECT_TRUE(empty->statisticValues().isEmpty());
    EXPECT_EQ(empty->statisticValue(), QStringLiteral("Value"));
}

TEST_F(TSPlayerStatisticTest, richTextOfAValueHasABoldName)
{
    QFont font(QStringLiteral("DejaVu Sans"), 14);
    const auto statistic = TSPlayerStatistic::statistic(QStringLiteral("yds"), QStringLiteral("41"));
    const auto document = statistic->attributedStatisticsWithAttributes({{QStringLiteral("NSFont"), font}});
    EXPECT_EQ(document->toPlainText(), QStringLiteral("Yds: 41\n\n"));
    QTextCursor name(document.get());
    name.setPosition(1);
    EXPECT_EQ(name.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(name.charFormat().font().family(), font.family());
    EXPECT_EQ(name.charFormat().font().pointSizeF(), 14);
    QTextCursor value(document.get());
    value.setPosition(6);
    EXPECT_NE(value.charFormat().fontWeight(), QFont::Bold);

    const auto plain = statistic->attributedStatisticsWithAttributes({});
    QTextCursor plainName(plain.get());
    plainName.setPosition(1);
    EXPECT_NE(plainName.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(TSPlayerStatisticTest, richTextOfAGroupFillsATwoColumnTable)
{
    const auto document = group(3)->attributedStatisticsWithAttributes({});
    QTextTable* table = firstTable(*document);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(table->rows(), 2);
    const auto cellText = [table](int row, int column) {
        QTextTableCell cell = table->cellAt(row, column);
        QTextCursor cursor = cell.firstCursorPosition();
        cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cursor.selectedText();
    };
    EXPECT_EQ(cellText(0, 0), QStringLiteral("A: 1"));
    EXPECT_EQ(cellText(0, 1), QStringLiteral("B: 2"));
    EXPECT_EQ(cellText(1, 0), QStringLiteral("C: 3"));
    EXPECT_EQ(cellText(1, 1), QString());
    EXPECT_EQ(table->format().border(), 0);
    EXPECT_TRUE(document->toPlainText().startsWith(QStringLiteral("Rush\n")));
}

TEST_F(TSPlayerStatisticTest, groupsRoundTripWithTheirParents)
{
    const auto original = group(4);
    original->statisticValues().last()->setIsLast(true);
    const TSXMLElement element = original->tsXMLElement();
    EXPECT_EQ(element.name(), QStringLiteral("TSPlayerStatistic"));
    EXPECT_EQ(attributeNames(element), (QStringList{"statisticName", "statisticValue"}));

    const auto read = TSPlayerStatistic::initWithTSXMLNode(writtenAndRead(element));
    EXPECT_EQ(read->statisticName(), QStringLiteral("rush"));
    EXPECT_EQ(read->statisticValue(), QStringLiteral("Value"));
    ASSERT_EQ(read->statisticValues().size(), 4);
    for (qsizetype i = 0; i < 4; ++i) {
        const auto child = read->statisticValues().at(i);
        EXPECT_EQ(child->parentStat(), read);
        EXPECT_EQ(child->statisticName(), original->statisticValues().at(i)->statisticName());
        EXPECT_EQ(child->statisticValue(), original->statisticValues().at(i)->statisticValue());
        EXPECT_FALSE(child->isLast());
    }
    EXPECT_EQ(TSPlayerStatistic::initWithTSXMLNode(writtenAndRead(TSPlayerStatistic().tsXMLElement()))->statisticValues().size(), 0);
    EXPECT_EQ(raisedName([] { TSPlayerStatistic::initWithTSXMLNode(TSXMLNode::commentWithStringValue("x")); }),
              QStringLiteral("Invalid Node Kind"));
    EXPECT_EQ(raisedName([] {
                  TSPlayerStatistic::initWithTSXMLNode(parsed(QStringLiteral("<TSPlayerStatistic><x/></TSPlayerStatistic>")));
              }),
              QStringLiteral("Missing ivarName"));
}

TEST_F(TSPlayerStatisticTest, penaltiesRoundTripAndNeverRaise)
{
    const auto first = TSPlayerPenalty::penaltyForPlayerNumber(QStringLiteral("12"), QStringLiteral("2:00"));
    const auto second = TSPlayerPenalty::penaltyForPlayerNumber(QStringLiteral("12"), QStringLiteral("2:00"));
    EXPECT_NE(first->clockUUID(), second->clockUUID());

    const TSXMLElement element = first->tsXMLElement();
    EXPECT_EQ(element.name(), QStringLiteral("TSPlayerPenalty"));
    EXPECT_EQ(attributeNames(element), (QStringList{"playerNumber", "timeValue", "clockUUID"}));
    EXPECT_EQ(element.childCount(), 0);
    const auto read = TSPlayerPenalty::initWithTSXMLNode(writtenAndRead(element));
    EXPECT_EQ(read->playerNumber(), QStringLiteral("12"));
    EXPECT_EQ(read->timeValue(), QStringLiteral("2:00"));
    EXPECT_EQ(read->clockUUID(), first->clockUUID());

    const auto fromAttribute = TSPlayerPenalty::initWithTSXMLNode(TSXMLNode::attributeWithName("playerNumber", "5"));
    EXPECT_EQ(fromAttribute->playerNumber(), QStringLiteral("0"));
    EXPECT_EQ(fromAttribute->timeValue(), QStringLiteral("0"));
    EXPECT_EQ(fromAttribute->clockUUID()->size(), 36);

    const auto withoutClock =
        TSPlayerPenalty::initWithTSXMLNode(parsed(QStringLiteral("<TSPlayerPenalty playerNumber=\"3\"/>")));
    EXPECT_EQ(withoutClock->clockUUID(), std::nullopt);
    EXPECT_EQ(withoutClock->timeValue(), std::nullopt);
    EXPECT_TRUE(withoutClock->tsXMLElement().attributeForName(QStringLiteral("clockUUID")).isNull());
}

} // namespace
