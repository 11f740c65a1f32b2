/*
 * Checks tokens and the messages that contain them by sending them through their stored forms and
 * comparing what returns. Tokens go from text to name and value and back, then through an archive
 * and through XML, which differ in what they keep of the value. Messages are written to XML text
 * and parsed again, and their component list is edited under an observer that records the kind of
 * each change.
 */
#include "TSCueTestSupport.h"

#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"
#include "TSMessage.h"
#include "TSToken.h"
#include "TSXMLClassRegistry.h"

TEST(TSToken, TokenTextParsesAndWritesBack)
{
    struct Row {
        QString text;
        bool isToken;
        QString name;
        // Optional, so that a token without a value differs from one whose value is empty.
        std::optional<QString> value;
    };
    // The text splits at the first colon and space, so "a: b: c" gives the name a and the value
    // "b: c". An empty name is accepted when a value follows, but empty braces are no token.
    const QList<Row> rows = {
        {"${Name}", true, "Name", std::nullopt},
        {"${Clock: H:MM:SS}", true, "Clock", QString("H:MM:SS")},
        {"${a: b: c}", true, "a", QString("b: c")},
        {"${: v}", true, "", QString("v")},
        {"${x}", true, "x", std::nullopt},
        {"${}", false, {}, std::nullopt},
        {"$x}", false, {}, std::nullopt},
        {"${open", false, {}, std::nullopt},
    };
    for (const Row& row : rows) {
        // Names the row in a failure message, since all rows share the same expectations.
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(TSToken::isToken(row.text), row.isToken);
        if (!row.isToken)
            continue;
        const auto token = TSToken::initWithStorage(row.text);
        EXPECT_EQ(token->name(), row.name);
        EXPECT_EQ(token->value(), row.value);
        EXPECT_EQ(token->tokenEditingString(), row.text);
    }
    // An empty value still writes the separator, giving "${Clock: }", where no value at all would
    // give "${Clock}".
    const auto empty = TSToken::tokenWithName("Clock", "");
    EXPECT_EQ(empty->tokenDisplayString(), QStringLiteral("Clock: "));
    EXPECT_EQ(empty->tokenEditingString(), QStringLiteral("${Clock: }"));
    EXPECT_EQ(empty->tokenStyle(), 0);
    EXPECT_EQ(tokenStyle(QStringLiteral("plain")), 1);
}

TEST(TSToken, ArchivingKeepsTheNameAndXMLReadsTheEmptyValue)
{
    TSToken::registerCoderClass();
    const QByteArray data = TSKeyedArchiver::archivedDataWithRootObject(*TSToken::tokenWithName("Countdown", "H:MM"));
    const auto unarchived = TSKeyedUnarchiver::unarchivedObjectOfClass<TSToken>(data);
    ASSERT_TRUE(unarchived);
    EXPECT_EQ(unarchived->name(), QStringLiteral("Countdown"));
    // The value H:MM does not come back from the archive; what returns has no value rather than an
    // empty one.
    EXPECT_FALSE(unarchived->value());

    const TSXMLElement element = TSToken::tokenWithName("Message")->tsXMLElement();
    EXPECT_EQ(TSAttributeNames(element), (QStringList{"name", "value"}));
    // XML does not tell a missing value from an empty one: without the attribute the value reads
    // as empty, so the display string gains the separator.
    const auto read = TSToken::initWithTSXMLNode(TSCueParse("<TSToken name=\"Message\"/>"));
    EXPECT_EQ(read->value(), QString(""));
    EXPECT_EQ(read->tokenDisplayString(), QStringLiteral("Message: "));
    EXPECT_EQ(TSCueRaisedName([] { TSToken::initWithTSXMLNode(TSXMLNode::textWithStringValue("t")); }),
              QStringLiteral("Invalid Node Kind"));
}

TEST(TSMessage, ComponentsSurviveWritingAndReadingEveryCharacter)
{
    TSRegisterModelXMLClasses();
    TSMessage message;
    EXPECT_EQ(message.uuid().size(), 36);
    EXPECT_FALSE(message.isVisibleToNetwork());
    message.setTitle("Welcome & Hello");
    message.setTimeToRemove(30);
    message.setVisibleToNetwork(true);
    // Chosen for what XML text tends to lose: parsers turn carriage returns into line feeds, "]]>"
    // ends a CDATA section early, and blank or empty entries are easily dropped.
    const QStringList components = {"Line one\r", "${Message}", "  ", "a ]]> b ]]]]> c", "", "x\r\n\ry"};
    message.setComponents(components);

    const TSXMLElement written = message.tsXMLElement();
    EXPECT_EQ(TSAttributeNames(written), (QStringList{"title", "uuid", "timeToRemove", "visibleToNetwork"}));
    EXPECT_TRUE(written.elementsForName("TSTemplatePath").isEmpty());
    // Pretty printing adds white space between elements, which must not leak into the components
    // or swallow the one made of two blanks.
    const QString text = written.xmlStringWithOptions(TSXMLNodePrettyPrint);
    EXPECT_TRUE(text.contains("<![CDATA[${Message}]]>"));
    // Through text, as the messages file stores it.
    const auto read = TSMessage::initWithTSXMLNode(TSCueParse(text));
    EXPECT_EQ(read->components(), components);
    EXPECT_EQ(read->uuid(), message.uuid());
    EXPECT_EQ(read->title(), message.title());
    EXPECT_EQ(read->timeToRemove(), 30);
    EXPECT_TRUE(read->isVisibleToNetwork());
    EXPECT_FALSE(read->templatePath());

    message.setTemplatePath(TSTemplatePath::templatePathWithFilePath("/t/a.tiv6Template", 2));
    const auto withPath = TSMessage::initWithTSXMLNode(TSCueParse(message.tsXMLElement().xmlString()));
    ASSERT_TRUE(withPath->templatePath());
    EXPECT_EQ(withPath->templatePath()->templateFilePath(), QStringLiteral("/t/a.tiv6Template"));
    EXPECT_EQ(withPath->templatePath()->templateSlideIndex(), 2u);

    // A missing uuid reads as empty; no new one is made up, although a fresh message gets one.
    EXPECT_EQ(TSMessage::initWithTSXMLNode(TSCueParse("<TSMessage/>"))->uuid(), QStringLiteral(""));
    EXPECT_EQ(TSCueRaisedName([] { TSMessage::initWithTSXMLNode(TSCueParse("<TSMessage><array/></TSMessage>")); }),
              QStringLiteral("Missing ivarName"));
    // An index that is no number reads as 0 instead of failing.
    EXPECT_EQ(TSTemplatePath::initWithTSXMLNode(TSCueParse("<TSTemplatePath templateSlideIndex=\"x\"/>"))->templateSlideIndex(), 0u);
}

TEST(TSMessage, IndexedComponentChanges)
{
    TSMessage message;
    // Declared before the observation, whose callback writes into it by reference, so it is
    // destroyed after it.
    QList<TSKeyValueChangeKind> kinds;
    const TSObservation observation =
        message.observe("components", [&](const TSKeyValueChange& change) { kinds.append(change.kind); });
    message.insertObjectInComponentsAtIndex("b", 0);
    // A null string is not inserted and sends no notice.
    message.insertObjectInComponentsAtIndex(QString(), 0);
    // The indexes are places in the finished list: a goes to 0, which moves b to 1, and c lands at
    // 2.
    message.insertComponentsAtIndexes({"a", "c"}, TSIndexSet{0, 2});
    EXPECT_EQ(message.components(), (QStringList{"a", "b", "c"}));
    message.insertObjectInComponentsAtIndex("b", 3);
    // The list is a b c b here, and both entries equal to b go at once.
    message.removeComponentsObject("b");
    EXPECT_EQ(message.components(), (QStringList{"a", "c"}));
    message.removeObjectFromComponentsAtIndex(9);
    message.replaceObjectAtIndex(1, "d");
    EXPECT_EQ(message.components(), (QStringList{"a", "d"}));
    message.removeAllComponents();
    EXPECT_TRUE(message.components().isEmpty());
    // Six notices for eight calls: the null insert and the removal at 9 send none. Inserting a and
    // c together counts once, and so does removing both b entries.
    EXPECT_EQ(kinds, (QList<TSKeyValueChangeKind>{TSKeyValueChangeKind::Insertion, TSKeyValueChangeKind::Insertion,
                                                  TSKeyValueChangeKind::Insertion, TSKeyValueChangeKind::Removal,
                                                  TSKeyValueChangeKind::Replacement, TSKeyValueChangeKind::Removal}));
}
