/*
 * Tests the XML layer from single attributes up to whole documents: attribute texts, value forms,
 * arrays and dictionaries, child reading, schema pieces and model objects. Many cases follow one
 * path: parse() turns a literal into an element, a reader turns that into a value, and the value
 * or its rewritten text is compared. Failing input goes through raisedName(), which turns an
 * exception into its name so that it can be compared like other results. The last test also runs
 * the tree and the stream writer side by side and compares their bytes.
 */
#include <gtest/gtest.h>

#include "TSRect3D.h"
#include "TSShadow.h"
#include "TSTransition.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLSerializing.h"
#include "TSXMLStreamWriter.h"
#include "TSXMLValueForms.h"

#include <QBuffer>
#include <QTimeZone>

#include <atomic>
#include <thread>

using namespace TSXMLAttributes;

namespace {

TSXMLElement parse(const QString& xml)
{
    TSXMLError error;
    const TSXMLDocument document = TSXMLDocument::initWithXMLString(xml, TSXMLNodeOptionsNone, &error);
    // EXPECT and not ASSERT, because the ASSERT macros of GoogleTest need a function that returns
    // void. After a failure the test goes on with the root element of a null document.
    EXPECT_FALSE(document.isNull()) << error.description().toStdString();
    return document.rootElement();
}

// The name of the exception the call raises, or "" when it raises none.
template <typename F>
QString raisedName(F&& f, QString* reason = nullptr)
{
    try {
        f();
    } catch (const TSXMLException& e) {
        // The reason is written only when something was raised; a variable used for several calls
        // otherwise keeps the text of the earlier one.
        if (reason)
            *reason = e.reason();
        return e.name();
    }
    return QString();
}

// Keeps the order in which the element holds its attributes, so the schema tests that use it check
// the order as well as the values.
QString attributeValues(const TSXMLElement& element)
{
    QStringList parts;
    for (const TSXMLNode& a : element.attributes())
        parts << a.name() + QLatin1Char('=') + a.stringValue();
    return parts.join(QLatin1Char(' '));
}

// A reader with a transition key, for the older child form.
class TSTransitionHolder : public TSObject {
    TS_OBJECT(TSTransitionHolder, TSObject)
public:
    std::shared_ptr<TSTransition> transitionObject() const { return m_transition; }
    void setTransitionObject(const std::shared_ptr<TSTransition>& t) { m_transition = t; }

private:
    static void registerKeys(TSKeyRegistrar<TSTransitionHolder>& keys)
    {
        // The key has to equal the element name used in the ChildForms test, since the older child
        // form finds its property by that name.
        keys.key(QStringLiteral("transitionObject"), &TSTransitionHolder::transitionObject,
                 &TSTransitionHolder::setTransitionObject);
    }
    std::shared_ptr<TSTransition> m_transition;
};

} // namespace

TEST(TSXMLAttributes, WriteTheFixedTexts)
{
    // An invalid colour, an empty URL and an invalid date still give an attribute, with empty
    // text. Floats have six fixed decimals, while sizes, points and rectangles use the short form,
    // as in "{0.5, 2}". In the last row U+0001 and U+FFFE turn into spaces, and tab and line
    // breaks stay.
    struct Row { TSXMLNode attribute; const char* text; } rows[] = {
        {tsAttributeWithNameFloatValue("f", 0.1f), "0.100000"},
        {tsAttributeWithNameFloatValue("f", 1e-7f), "0.000000"},
        {tsAttributeWithNameFloatValue("f", 1.5f), "1.500000"},
        {tsAttributeWithNameDoubleValue("d", -2.25), "-2.250000"},
        {tsAttributeWithNameIntegerValue("i", -42), "-42"},
        {tsAttributeWithNameBoolValue("b", true), "true"},
        {tsAttributeWithNameBoolValue("b", false), "false"},
        {tsAttributeWithNameColorValue("c", QColor::fromRgbF(1, 0, 0, 1)), "1 0 0 1"},
        {tsAttributeWithNameColorValue("c", QColor()), ""},
        {tsAttributeWithNameUrlValue("u", QUrl::fromLocalFile("/tmp/a b.png")), "file:///tmp/a%20b.png"},
        {tsAttributeWithNameUrlValue("u", QUrl()), ""},
        {tsAttributeWithNameDateValue("t", QDateTime()), ""},
        {tsAttributeWithNameSizeValue("s", QSizeF(640, 480)), "{640, 480}"},
        {tsAttributeWithNamePointValue("p", QPointF(0.5, 2)), "{0.5, 2}"},
        {tsAttributeWithNameRectValue("r", QRectF(1, 2, 3, 4)), "{{1, 2}, {3, 4}}"},
        {tsAttributeWithNameCGVectorValue("v", QPointF(3, -3)), "{3, -3}"},
        {tsAttributeWithNameStringValue("s", QStringLiteral("a") + QChar(0x1) + QChar(0xFFFE) + QStringLiteral("\t\n\r")),
         "a  \t\n\r"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.attribute.stringValue(), QString::fromUtf8(row.text)) << row.attribute.name().toStdString();
}

TEST(TSXMLValueForms, Numbers)
{
    // Several rows sit at the edge of their type: 4000000000 is above the signed 32-bit range and
    // 18446744073709551615 above the signed 64-bit one, so a signed conversion on either way would
    // show up.
    struct Row { QVariant value; const char* hint; const char* text; } rows[] = {
        {QVariant(2.5), "double", "2.500000"},
        {QVariant::fromValue(0.1f), "float", "0.100000"},
        {QVariant::fromValue(qint64(5)), "integer", "5"},
        {QVariant::fromValue(qint32(-7)), "int", "-7"},
        {QVariant(true), "bool", "true"},
        {QVariant::fromValue<signed char>(7), "bool", "true"},
        {QVariant::fromValue<qint16>(-3), "short", "-3"},
        {QVariant::fromValue<quint32>(4000000000u), "unsignedInt", "4000000000"},
        {QVariant::fromValue<quint64>(18446744073709551615ull), "unsignedInteger", "18446744073709551615"},
        {QVariant::fromValue<quint16>(65535), "unsignedShort", "65535"},
        {QVariant::fromValue<quint8>(255), "unsignedChar", "255"},
    };
    for (const Row& row : rows) {
        const TSXMLElement element = TSXMLValue::valueElement(row.value);
        EXPECT_EQ(element.name(), QStringLiteral("NSNumber"));
        EXPECT_EQ(TSXMLReading::attributeText(element, "hint"), QString::fromLatin1(row.hint));
        EXPECT_EQ(element.stringValue(), QString::fromLatin1(row.text)) << row.text;
        // Read back, every kind keeps its value (the 8-bit number as a boolean).
        const QVariant read = TSXMLValue::numberWithTSXMLNode(element);
        // Compares texts and not QVariants because the signed char 7 changes its type: it is
        // written as "true", read as a bool and written as "true" again.
        EXPECT_EQ(TSXMLValue::tsXMLStringValue(read), QString::fromLatin1(row.text)) << row.text;
    }
    EXPECT_EQ(TSXMLValue::numberWithTSXMLNode(parse("<NSNumber hint=\"double\">2.500000</NSNumber>")), QVariant(2.5));
    const QVariant three = TSXMLValue::numberWithTSXMLNode(parse("<NSNumber>3</NSNumber>"));
    // With neither hint nor dot the result is a 64-bit integer, even for a value as small as 3.
    EXPECT_EQ(three.metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(three.toLongLong(), 3);
    const QVariant threeDouble = TSXMLValue::numberWithTSXMLNode(parse("<NSNumber>3.0</NSNumber>"));
    EXPECT_EQ(threeDouble.metaType().id(), QMetaType::Double);
    // The cast to 8 bits drops 256 from 300 and leaves 44.
    EXPECT_EQ(TSXMLValue::numberWithTSXMLNode(parse("<NSNumber hint=\"char\">300</NSNumber>")).toInt(), 44);
    // An NSNumber element may hold a range: the number reader hands hints it does not know to the
    // range reader, which accepts this one.
    EXPECT_EQ(TSXMLValue::numberWithTSXMLNode(parse("<NSNumber hint=\"range\">{3, 12}</NSNumber>")).value<TSRange>(),
              (TSRange{3, 12}));
    // Above the largest signed value, unsigned numbers keep their value.
    EXPECT_EQ(TSXMLValue::numberWithTSXMLNode(parse("<NSNumber hint=\"unsignedInteger\">10000000000000000000</NSNumber>"))
                  .toULongLong(),
              10000000000000000000ull);
    // Numbers need an element, since the hint sits in an attribute of it. The string reader, by
    // contrast, takes attribute nodes too.
    EXPECT_EQ(raisedName([] { TSXMLValue::numberWithTSXMLNode(TSXMLNode::attributeWithName("a", "1")); }),
              QStringLiteral("Invalid XML Node Kind"));
    // The same handover to the range reader, now with a hint it refuses, which is where the
    // exception comes from.
    EXPECT_EQ(raisedName([] { TSXMLValue::numberWithTSXMLNode(parse("<NSNumber hint=\"what\">1</NSNumber>")); }),
              QStringLiteral("Invalid XML hint"));
    EXPECT_EQ(TSXMLValue::numberFromXMLStringHint("2.5", "float").metaType().id(), QMetaType::Float);
    // This reader has no case for "integer"; the hint ends in the default signed conversion, which
    // stops at the dot.
    EXPECT_EQ(TSXMLValue::numberFromXMLStringHint("2.5", "integer").toLongLong(), 2);
}

TEST(TSXMLValueForms, OtherValueKinds)
{
    // Ranges.
    EXPECT_EQ(TSXMLValue::stringFromRange({3, 12}), QStringLiteral("{3, 12}"));
    EXPECT_EQ(TSXMLValue::rangeWithTSXMLNode(parse("<NSValue hint=\"range\">{3, 12}</NSValue>")), (TSRange{3, 12}));
    QString reason;
    // The text is a good range, but without the hint it is refused.
    EXPECT_EQ(raisedName([] { TSXMLValue::rangeWithTSXMLNode(parse("<NSValue>{3, 12}</NSValue>")); }, &reason),
              QStringLiteral("Invalid XML hint"));
    // Index sets.
    EXPECT_EQ(TSXMLValue::stringFromIndexSet(TSIndexSet{0, 2, 5}), QStringLiteral("0:2:5"));
    // The "x" converts to 0 and is dropped, as its text is not "0"; no index 0 appears in the set.
    EXPECT_EQ(TSXMLValue::indexSetWithTSXMLNode(parse("<NSIndexSet>3:x:5</NSIndexSet>")), (TSIndexSet{3, 5}));
    EXPECT_TRUE(TSXMLValue::indexSetWithTSXMLNode(parse("<NSIndexSet></NSIndexSet>")).isEmpty());
    // The counterpart to the case above: a zero spelled "0" is kept.
    EXPECT_EQ(TSXMLValue::indexSetWithTSXMLNode(parse("<NSIndexSet>0:1</NSIndexSet>")), (TSIndexSet{0, 1}));
    // Shadows.
    const TSShadowValue shadow = TSXMLValue::shadowFromXMLString("4.000000|0 0 0 0.5|{3, -3}");
    EXPECT_EQ(shadow.blurRadius, 4.0);
    EXPECT_EQ(shadow.offset, QSizeF(3, -3));
    EXPECT_EQ(TSXMLValue::stringFromShadow(shadow), QStringLiteral("4.000000|0 0 0 0.5|{3, -3}"));
    // The offset is absent, which leaves two parts instead of three.
    EXPECT_EQ(raisedName([] { TSXMLValue::shadowFromXMLString("2.000000|1 0 0 1"); }), QStringLiteral("Invalid Value Format"));
    EXPECT_EQ(TSXMLValue::shadowWithTSXMLNode(TSXMLNode()), TSShadowValue());
    // Data.
    EXPECT_EQ(TSXMLValue::stringFromData("hello"), QStringLiteral("aGVsbG8="));
    EXPECT_EQ(TSXMLValue::dataFromXMLString("aGVsbG8="), QByteArray("hello"));
    // With the line break the text has 9 characters, so the length test already refuses it; the
    // next one fails the same test with 7.
    EXPECT_TRUE(TSXMLValue::dataFromXMLString("aGVs\nbG8=").isNull());
    EXPECT_TRUE(TSXMLValue::dataFromXMLString("aGVsbG8").isNull());
    // The length of 4 passes, so this case reaches the rule that padding may stand only at the
    // end.
    EXPECT_TRUE(TSXMLValue::dataFromXMLString("a=Vs").isNull());
    // URLs and strings.
    EXPECT_TRUE(TSXMLValue::urlFromXMLString("not a url").isEmpty());
    EXPECT_EQ(TSXMLValue::urlFromXMLString("http://127.0.0.1/a"), QUrl("http://127.0.0.1/a"));
    EXPECT_EQ(TSXMLValue::stringWithTSXMLNode(TSXMLNode()), QStringLiteral(""));
    EXPECT_EQ(raisedName([] { TSXMLValue::stringWithTSXMLNode(TSXMLNode::textWithStringValue("x")); }, &reason),
              QStringLiteral("Invalid XML Node Kind"));
    // The number in the reason is the node kind as TSXMLReading::nodeKind gives it: 7 for a text
    // node here, 3 for an attribute in the ChildForms test. Renumbering the kinds would change
    // these messages.
    EXPECT_EQ(reason, QStringLiteral("Cannot init String from node kind 7"));
    EXPECT_FALSE(TSXMLValue::colorWithTSXMLNode(TSXMLNode()).isValid());
}

TEST(TSXMLValueForms, Dates)
{
    // All three texts below mean this moment: 05:06:07 at five hours behind UTC is 10:06:07 in
    // UTC.
    const QDateTime expected(QDate(2012, 3, 4), QTime(10, 6, 7), QTimeZone::utc());
    EXPECT_EQ(TSXMLValue::dateFromXMLString("2012-03-04 05:06:07 -0500"), expected);
    EXPECT_EQ(TSXMLValue::dateFromXMLString("2012-03-04T10:06:07Z"), expected);
    EXPECT_EQ(TSXMLValue::dateFromXMLString("2012-03-04T05:06:07-05:00"), expected);
    // A date without a time fits none of the three patterns.
    EXPECT_FALSE(TSXMLValue::dateFromXMLString("2012-03-04").isValid());
    // Going through whole seconds cuts off the milliseconds. The text form has no place for them,
    // so the comparison at the end would otherwise fail.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    const QString text = TSXMLValue::stringFromDate(now);
    // Date and time take 19 characters, and a zone adds at least one more, the "Z".
    EXPECT_EQ(text.size() >= 20, true) << text.toStdString();
    EXPECT_EQ(TSXMLValue::dateFromXMLString(text), now);
}

TEST(TSXMLValueForms, DateFormattersArePerThread)
{
    // Both threads count into this variable, hence the atomic. GoogleTest checks stay on the main
    // thread, after the joins.
    std::atomic<int> mismatches{0};
    auto work = [&mismatches](qint64 base) {
        for (int i = 0; i < 200; ++i) {
            // A step of 3607 seconds is one hour and seven seconds, so hours, minutes and seconds
            // all change during the 200 rounds, which cover a little over eight days.
            const QDateTime date = QDateTime::fromSecsSinceEpoch(base + i * 3607);
            if (TSXMLValue::dateFromXMLString(TSXMLValue::stringFromDate(date)) != date)
                ++mismatches;
        }
    };
    // The two starting points lie years apart, so a formatter mixing up the threads' dates would
    // produce a clear mismatch.
    std::thread a(work, 1000000000), b(work, 1500000000);
    // The lambda refers to the local counter, so both threads have to end before it is read or
    // goes out of scope.
    a.join();
    b.join();
    EXPECT_EQ(mismatches, 0);
    EXPECT_NE(&TSXMLValue::tsISO8601DateFormatter(), nullptr);
}

TEST(TSXMLCollections, ArraysAndDictionaries)
{
    // The empty inner list checks that a nested array with no members is still written and read as
    // a list, not left out.
    const QVariantList array = {QStringLiteral("a"), QVariant::fromValue(qint64(5)), QVariantList()};
    const TSXMLElement element = TSXMLCollections::arrayElement(array);
    EXPECT_EQ(element.xmlString(),
              QStringLiteral("<array><NSString>a</NSString><NSNumber hint=\"integer\">5</NSNumber><array></array></array>"));
    const QVariantList read = TSXMLCollections::arrayWithTSXMLNode(parse(element.xmlString()));
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[0], QVariant(QStringLiteral("a")));
    EXPECT_EQ(read[1].toLongLong(), 5);
    EXPECT_EQ(read[2].metaType().id(), QMetaType::QVariantList);

    const QVariantMap dictionary = {{QStringLiteral("width"), 2.5}};
    const TSXMLElement dictionaryElement = TSXMLCollections::dictionaryElement(dictionary);
    // The whole string is compared, so the place of the key attribute before the hint is fixed
    // too.
    EXPECT_EQ(dictionaryElement.xmlString(),
              QStringLiteral("<dictionary><NSNumber tsXMLDictionaryKey=\"width\" hint=\"double\">2.500000</NSNumber></dictionary>"));
    EXPECT_EQ(TSXMLCollections::dictionaryWithTSXMLNode(parse(dictionaryElement.xmlString())), dictionary);

    // Everything the model keeps in collections round-trips.
    const QVariantMap mixed = {
        {"colour", QColor::fromRgbF(1, 0, 0, 1)}, {"url", QUrl("http://127.0.0.1/x")}, {"data", QByteArray("\x01\x02")},
        {"indexes", QVariant::fromValue(TSIndexSet{1, 4})}, {"range", QVariant::fromValue(TSRange{2, 3})},
        {"shadow", QVariant::fromValue(TSShadowValue())}, {"nested", QVariantMap{{"list", QVariantList{true, 1.5}}}},
    };
    // The comparison uses operator== of the stored types, TSRange among them. The inner list also
    // shows that a bool stays a bool, since its hint is written.
    EXPECT_EQ(TSXMLCollections::dictionaryWithTSXMLNode(parse(TSXMLCollections::dictionaryElement(mixed).xmlString())), mixed);

    QString reason;
    EXPECT_EQ(raisedName([] { TSXMLCollections::arrayWithTSXMLNode(parse("<array><NoSuchClass>x</NoSuchClass></array>")); },
                         &reason),
              QStringLiteral("Invald Class Name"));
    EXPECT_EQ(reason, QStringLiteral("Cannot determine class from node name NoSuchClass"));
    // The class name in the attribute wins over the element name, so a node with an unknown name
    // can still be read.
    EXPECT_EQ(TSXMLCollections::arrayWithTSXMLNode(
                  parse("<array><NoSuchClass tsXMLClassName=\"NSString\">x</NoSuchClass></array>")),
              QVariantList{QStringLiteral("x")});
    EXPECT_EQ(raisedName([] {
                  TSXMLCollections::dictionaryWithTSXMLNode(
                      parse("<dictionary><NSString tsXMLDictionaryKey=\"\">x</NSString></dictionary>"));
              }),
              QStringLiteral("Invald Dictionary Key"));
    // A member whose reading gives nothing is left out.
    EXPECT_EQ(TSXMLCollections::arrayWithTSXMLNode(parse("<array><NSURL>not a url</NSURL><NSString>b</NSString></array>")),
              QVariantList{QStringLiteral("b")});
    // A null node gives an empty list and raises nothing.
    EXPECT_TRUE(TSXMLCollections::arrayWithTSXMLNode(TSXMLNode()).isEmpty());
}

TEST(TSXMLCollections, DuplicateCopiesModelObjects)
{
    // The same object is put in twice, once at the top and once inside a nested list, so that both
    // depths are tested.
    auto rect = TSRect3D::rect3DWithX(1, 2, 3, 4, 5);
    const QVariantList array = {QVariant::fromValue(rect), QStringLiteral("text"), QVariantList{QVariant::fromValue(rect)}};
    const QVariantList copy = TSXMLCollections::duplicateArray(array);
    const auto copied = TSXMLObjectCast<TSRect3D>(copy[0]);
    ASSERT_TRUE(copied);
    // Another pointer with equal contents is what makes it a copy; either check alone would not be
    // enough.
    EXPECT_NE(copied.get(), rect.get());
    EXPECT_EQ(copied->rect(), rect->rect());
    // Fails if nested lists were taken over without copying their members.
    EXPECT_NE(TSXMLObjectCast<TSRect3D>(copy[2].toList()[0]).get(), rect.get());
    // Objects that cannot copy themselves are shared.
    TSTransitionHolder::staticKeyTable();
    auto holder = std::make_shared<TSTransitionHolder>();
    EXPECT_EQ(TSXMLObjectCast<TSTransitionHolder>(TSXMLCollections::duplicateValue(QVariant::fromValue(holder))).get(),
              holder.get());
}

TEST(TSXMLReading, ChildForms)
{
    auto holder = std::make_shared<TSTransitionHolder>();
    // The older form: named by the property, the class in tsXMLClassName.
    TSXMLReading::visitChildren(holder.get(),
                                parse("<r><transitionObject tsXMLClassName=\"TSTransition\" transitionType=\"110\"/>"
                                      "<other tsXMLClassName=\"TSTransition\"/><x tsXMLClassName=\"NoSuchClass\"/></r>"),
                                {});
    // The other two children are passed over quietly: no key is called "other", and "NoSuchClass"
    // is not registered. An exception from either would have failed the test above this line.
    ASSERT_TRUE(holder->transitionObject());
    EXPECT_EQ(holder->transitionObject()->transitionType(), 110);

    QString reason;
    // A child with neither a class name nor tsXMLIvarName is treated as an error, unlike the
    // unmatched children above.
    EXPECT_EQ(raisedName([&] { TSXMLReading::visitChildren(holder.get(), parse("<r><child a=\"1\"/></r>"), {}); }, &reason),
              QStringLiteral("Missing ivarName"));
    // The reason ends with the XML of the child. Checking the start and one fragment leaves the
    // exact layout of that XML open.
    EXPECT_TRUE(reason.startsWith(QStringLiteral("Unable to init object from child node with no tsXMLIvarName attribute. XML: ")));
    EXPECT_TRUE(reason.contains(QStringLiteral("<child a=\"1\"")));

    // Objects raise "Invalid Node Kind", the value readers "Invalid XML Node Kind"; the two names
    // are easily confused.
    EXPECT_EQ(raisedName([] { TSTransition::initWithTSXMLNode(TSXMLNode::attributeWithName("a", "b")); }, &reason),
              QStringLiteral("Invalid Node Kind"));
    EXPECT_EQ(reason, QStringLiteral("Unable to init TSTransition from node kind 3"));
    // Class names are case sensitive: the lower-case spelling finds nothing, the exact one does.
    EXPECT_FALSE(TSXMLClassRegistry::sharedRegistry().isRegistered(QStringLiteral("tsshapeelement")));
    EXPECT_TRUE(TSXMLClassRegistry::sharedRegistry().isRegistered(QStringLiteral("TSShapeElement")));
}

TEST(TSXMLSchemaDefinitions, Shapes)
{
    const TSXMLElement attribute = TSXMLSchemaDefinitions::tsSchemaAttributeElementWithName("opacity", "xs:float", false);
    EXPECT_EQ(attribute.name(), QStringLiteral("xs:attribute"));
    // The last argument, false, shows up as use=optional.
    EXPECT_EQ(attributeValues(attribute), QStringLiteral("type=xs:float use=optional name=opacity"));
    // The type name is the element name with "Type" added, the same pattern as TSRect3DType below.
    EXPECT_EQ(attributeValues(TSXMLSchemaDefinitions::elementDefinition("TSDisplaySlide")),
              QStringLiteral("name=TSDisplaySlide type=TSDisplaySlideType"));
    const TSXMLElement rectType = TSRect3D::tsXMLSchemaTypeDefinition();
    // In XML Schema, mixed=true allows text inside the element, which the rectangle needs for its
    // form "{10 20 3 100 50}".
    EXPECT_EQ(attributeValues(rectType), QStringLiteral("name=TSRect3DType mixed=true"));
    EXPECT_EQ(rectType.childElements().size(), 6);
    EXPECT_TRUE(rectType.elementsForName("xs:complexContent").isEmpty());
}

TEST(TSRect3D, TextForm)
{
    TSRect3D rect(10.5, 20.4, 3, 100.5, 49.6);
    // The order is x, y, z, width, height. Values are rounded to whole numbers, and the two halves
    // go to the even neighbour: 10.5 gives 10 and 100.5 gives 100, while 49.6 gives 50.
    EXPECT_EQ(rect.tsXMLStringValue(), QStringLiteral("{10 20 3 100 50}"));
    EXPECT_EQ(rect.tsXMLElement().xmlString(), QStringLiteral("<TSRect3D>{10 20 3 100 50}</TSRect3D>"));
    auto read = TSRect3D::initWithTSXMLNode(parse("<TSRect3D>{10 20 3 100 50}</TSRect3D>"));
    EXPECT_EQ(read->rect(), QRectF(10, 20, 100, 50));
    EXPECT_EQ(read->z(), 3);
    // Commas between the numbers are accepted on reading, though they are not written.
    read = TSRect3D::initWithTSXMLNode(parse("<TSRect3D>{1, 2, 3, 4, 5}</TSRect3D>"));
    EXPECT_EQ(read->rect(), QRectF(1, 2, 4, 5));
    EXPECT_EQ(read->z(), 3);
    QString reason;
    // Four numbers are one too few, and the text is refused instead of being filled up with a
    // zero.
    EXPECT_EQ(raisedName([] { TSRect3D::initWithTSXMLNode(parse("<TSRect3D>{1 2 3 4}</TSRect3D>")); }, &reason),
              QStringLiteral("Invalid String Format"));
    EXPECT_EQ(reason, QStringLiteral("failed to parse CGRect from string: {1 2 3 4}"));
    read = TSRect3D::initWithTSXMLNode(parse("<TSRect3D x=\"5\" width=\"7.5\"/>"));
    // With no text, the attributes are read, and those left out count as 0.
    EXPECT_EQ(read->rect(), QRectF(5, 0, 7.5, 0));
    // The text itself is well formed; it is the text node that is refused. An attribute node with
    // the same text is accepted below.
    EXPECT_EQ(raisedName([] { TSRect3D::initWithTSXMLNode(TSXMLNode::textWithStringValue("{1 2 3 4 5}")); }),
              QStringLiteral("Invalid Node Kind"));
    EXPECT_EQ(TSRect3D::initWithTSXMLNode(TSXMLNode::attributeWithName("position", "{1 2 3 4 5}"))->width(), 4);
}

TEST(TSRect3D, Geometry)
{
    TSRect3D rect(10, 20, 7, 100, 50);
    rect.resizeToSize(QSizeF(1280, 720), QSizeF(1920, 1080));
    // The factor is 1280 / 1920, or two thirds, and fractions are cut off: 10 becomes 6.67 and
    // then 6, 100 becomes 66.67 and then 66. The z value is not scaled.
    EXPECT_EQ(rect.rect(), QRectF(6, 13, 66, 33));
    EXPECT_EQ(rect.z(), 7);
    rect.resizeToSize(QSizeF(100, 100), QSizeF(0, 0));
    // An old size of zero would mean a division by zero, so the rectangle stays as it was.
    EXPECT_EQ(rect.rect(), QRectF(6, 13, 66, 33));
    TSRect3D negative(-1.7, 2.9, 0.5, 3.2, -4.8);
    negative.makeIntegral();
    // Cuts towards zero: -1.7 gives -1 and -4.8 gives -4, where rounding down would give -2 and
    // -5. The z value keeps its fraction.
    EXPECT_EQ(negative.rect(), QRectF(-1, 2, 3, -4));
    EXPECT_EQ(negative.z(), 0.5);
    auto copy = rect.copy();
    EXPECT_EQ(copy->rect(), rect.rect());
    EXPECT_TRUE(rect.description().endsWith(QStringLiteral("{x:6.00 y:13.00 z:7.00} {w:66.00 h:33.00}")));
    double z = 0;
    QRectF r;
    // Either target may be null, so a caller can ask for the rectangle or the z value alone.
    rect.getCGRect(&r, nullptr);
    rect.getCGRect(nullptr, &z);
    EXPECT_EQ(r, rect.rect());
    EXPECT_EQ(z, 7);
}

TEST(TSShadow, PolarForm)
{
    TSShadow shadow;
    TSShadowValue value;
    value.offset = QSizeF(0, 5);
    shadow.setShadow(value);
    // Angle 0 points along positive height, so the offset 0, 5 has angle 0 and length 5. At 90 the
    // whole length moves to the width, as the next checks show.
    EXPECT_NEAR(shadow.angle(), 0, 1e-5);
    EXPECT_NEAR(shadow.length(), 5, 1e-6);
    shadow.setAngle(90);
    EXPECT_NEAR(shadow.shadow().offset.width(), 5, 1e-5);
    EXPECT_NEAR(shadow.shadow().offset.height(), 0, 1e-5);
    shadow.setAngle(-90);
    // Negative angles come back in the range of a full turn: -90 is reported as 270.
    EXPECT_NEAR(shadow.angle(), 270, 1e-4);

    shadow.setAngle(135);
    shadow.setLength(0);
    // An offset of 0, 0 has no direction, so the angle cannot be worked out from it and has to be
    // remembered for the moment the length grows again.
    EXPECT_NEAR(shadow.angle(), 135, 1e-4);
    shadow.setLength(4);
    EXPECT_NEAR(shadow.angle(), 135, 1e-4);
    EXPECT_NEAR(shadow.length(), 4, 1e-5);

    TSShadow fresh;
    fresh.setAngle(45);
    // Setting the angle first leaves the offset at zero, but the 45 degrees take effect once a
    // length is set: 2 times the sine of 45 degrees gives a width of about 1.414.
    EXPECT_EQ(fresh.shadow().offset, QSizeF(0, 0));
    fresh.setLength(2);
    EXPECT_NEAR(fresh.angle(), 45, 1e-4);
    EXPECT_NEAR(fresh.shadow().offset.width(), std::sqrt(2.0), 1e-5);

    // Replacing the shadow notifies the derived keys.
    int changes = 0;
    TSObservation observation = fresh.observe("angle", [&](const TSKeyValueChange&) { ++changes; });
    fresh.setColor(Qt::red);
    // The colour change replaces the whole shadow, so observers of "angle" are told once, although
    // the angle stays the same.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(fresh.color(), QColor(Qt::red));
}

// Strings and keys holding characters XML cannot hold (a control character, a
// NUL, U+FFFF) are written with a space for each, by the tree and by the
// stream writer alike, and the bytes read back; a character beyond U+FFFF is
// kept.
TEST(TSXMLCollections, CharactersXMLCannotHoldBecomeSpaces)
{
    const auto text = [](std::initializer_list<char16_t> units) {
        // The length is passed explicitly, so a NUL in the middle does not end the string.
        return QString(reinterpret_cast<const QChar*>(units.begin()), qsizetype(units.size()));
    };
    const QString ball = QString::fromUcs4(U"\U0001F3C0");
    const QVariantMap dictionary = {
        {text({u'k', 0x1, u'e', u'y'}), text({u'v', 0x2, u'a', 0x0, u'l', 0xFFFF})},
        {QStringLiteral("list"), QVariantList{text({0x1B, u'[', u'0', u'm'}), ball + text({0x7})}},
        {text({u'n', 0x1F}), QVariantMap{{text({0x8}), 1.5}}},
        {QStringLiteral("colour"), QColor(1, 2, 3)},
    };
    // Each forbidden character gives one space and nothing is dropped: v, U+0002, a, NUL, l,
    // U+FFFF becomes "v a l " with its last space. Keys follow the same rule, so U+0008 alone
    // becomes a key of one space.
    const QVariantMap expected = {
        {QStringLiteral("k ey"), QStringLiteral("v a l ")},
        {QStringLiteral("list"), QVariantList{QStringLiteral(" [0m"), ball + QStringLiteral(" ")}},
        {QStringLiteral("n "), QVariantMap{{QStringLiteral(" "), 1.5}}},
        {QStringLiteral("colour"), QColor(1, 2, 3)},
    };
    for (const TSXMLNodeOptions options :
         {TSXMLNodeOptions(TSXMLNodeOptionsNone), TSXMLNodeOptions(TSXMLNodePrettyPrint | TSXMLNodeCompactEmptyElement)}) {
        TSXMLDocument tree{TSXMLCollections::dictionaryElement(dictionary)};
        // Version and encoding have to match the arguments of writeStartDocument below, or the two
        // outputs would differ in the XML declaration.
        tree.setVersion(QStringLiteral("1.0"));
        tree.setCharacterEncoding(QStringLiteral("UTF-8"));
        const QByteArray treeBytes = tree.xmlDataWithOptions(options);

        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TSXMLStreamWriter writer(buffer, options);
        writer.writeStartDocument(QLatin1StringView("1.0"), QLatin1StringView("UTF-8"), false);
        TSXMLCollections::writeDictionary(writer, dictionary);
        // The buffer is compared only after finish() has reported success.
        ASSERT_TRUE(writer.finish());
        EXPECT_EQ(buffer.data().toStdString(), treeBytes.toStdString());

        TSXMLError error;
        const TSXMLDocument read = TSXMLDocument::initWithData(treeBytes, TSXMLNodeOptionsNone, &error);
        ASSERT_FALSE(read.isNull()) << error.description().toStdString();
        // The same expected map serves both option sets, so the line breaks and indentation of the
        // pretty form must not end up in the values read.
        EXPECT_EQ(TSXMLCollections::dictionaryWithTSXMLNode(read.rootElement()), expected);
    }
}
