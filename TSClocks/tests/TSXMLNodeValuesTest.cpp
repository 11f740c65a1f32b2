/*
 * Checks how the text of an XML attribute or element is read as a number, boolean, enumeration,
 * geometry or colour, and how values are written back as text. The readers give an optional, so
 * most cases compare against either a value or nullopt. Each test builds its nodes in place and
 * shares no state with the others.
 */
#include "TSXMLNodeValues.h"

#include "TSXMLElement.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TSXMLNodeValues;

namespace {

TSXMLNode attribute(const char* text)
{
    // The text is decoded as UTF-8 so that the bytes d9 a3 in the integer table arrive as one
    // non-ASCII digit and not as two Latin characters.
    return TSXMLNode::attributeWithName(QStringLiteral("value"), QString::fromUtf8(text));
}

} // namespace

TEST(TSXMLNodeValues, SignedAndUnsignedIntegers)
{
    struct Row {
        const char* text;
        std::optional<qint64> signedValue;
        std::optional<quint64> unsignedValue;
    };
    // Both readers run on each text because their ranges differ. 9223372036854775808 is one above
    // the signed maximum, so only the unsigned reader takes it; -5 suits only the signed one, yet
    // -0 and -000 are zero to both.
    const Row rows[] = {
        {"12", 12, 12u},
        {" 12", std::nullopt, std::nullopt},
        {"12 ", std::nullopt, std::nullopt},
        {"12.0", std::nullopt, std::nullopt},
        {"0x0C", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"+7", 7, 7u},
        {"007", 7, 7u},
        {"-5", -5, std::nullopt},
        {"-0", 0, 0u},
        {"-000", 0, 0u},
        {"9223372036854775807", std::numeric_limits<qint64>::max(), 9223372036854775807ull},
        {"9223372036854775808", std::nullopt, 9223372036854775808ull},
        {"-9223372036854775808", std::numeric_limits<qint64>::min(), std::nullopt},
        {"-9223372036854775809", std::nullopt, std::nullopt},
        {"18446744073709551615", std::nullopt, std::numeric_limits<quint64>::max()},
        {"18446744073709551616", std::nullopt, std::nullopt},
        {"99999999999999999999999", std::nullopt, std::nullopt},
        {"\xd9\xa3", std::nullopt, std::nullopt}, // an Arabic-Indic digit
    };
    for (const Row& row : rows) {
        // The two checks below serve all rows, so the trace names the text that failed.
        SCOPED_TRACE(row.text);
        EXPECT_EQ(integerValue(attribute(row.text)), row.signedValue);
        EXPECT_EQ(unsignedIntegerValue(attribute(row.text)), row.unsignedValue);
    }
}

TEST(TSXMLNodeValues, DoublesBooleansAndNodes)
{
    EXPECT_EQ(doubleValue(attribute("1.5")), 1.5);
    EXPECT_EQ(doubleValue(attribute("1e3")), 1000.0);
    EXPECT_EQ(doubleValue(attribute("-0.25")), -0.25);
    // Stray spaces, a decimal comma or a trailing unit reject the whole text; "1.5s" must not come
    // back as 1.5.
    for (const char* text : {" 1.5", "1.5 ", "1,5", "", "\t2", "1.5s"})
        EXPECT_EQ(doubleValue(attribute(text)), std::nullopt) << text;
    EXPECT_EQ(floatValue(attribute("2.5")), 2.5f);

    EXPECT_EQ(boolValue(attribute("true")), true);
    EXPECT_EQ(boolValue(attribute("false")), false);
    for (const char* text : {"True", "TRUE", "1", "yes", " true", ""})
        EXPECT_EQ(boolValue(attribute(text)), std::nullopt) << text;

    // No node, no value; an element is read through its text.
    EXPECT_EQ(integerValue(TSXMLNode()), std::nullopt);
    EXPECT_EQ(boolValue(TSXMLNode()), std::nullopt);
    EXPECT_EQ(integerValue(TSXMLElement(QStringLiteral("n"), QStringLiteral("7"))), 7);
}

TEST(TSXMLNodeValues, UnsignedWriterRoundTrips)
{
    EXPECT_EQ(attributeWithNameUnsignedIntegerValue(QStringLiteral("a"), 0).stringValue(), QStringLiteral("0"));
    // This value lies beyond the signed range, so a writer that went through qint64 would print -1
    // here.
    const quint64 largest = std::numeric_limits<quint64>::max();
    const TSXMLNode written = attributeWithNameUnsignedIntegerValue(QStringLiteral("a"), largest);
    EXPECT_EQ(written.stringValue(), QStringLiteral("18446744073709551615"));
    EXPECT_EQ(unsignedIntegerValue(written), largest);
}

TEST(TSXMLNodeValues, EnumerationsByRawValue)
{
    enum class Side { home = 0, guest = 1 };
    // The converter has its own say after the number is read: "2" is a good integer but names no
    // side, so the result is empty.
    auto fromInt = [](qint64 raw) -> std::optional<Side> {
        if (raw == 0 || raw == 1)
            return Side(raw);
        return std::nullopt;
    };
    EXPECT_EQ(rawRepresentableValue<Side>(attribute("1"), fromInt), Side::guest);
    EXPECT_EQ(rawRepresentableValue<Side>(attribute("2"), fromInt), std::nullopt);
    EXPECT_EQ(rawRepresentableValue<Side>(attribute("x"), fromInt), std::nullopt);
    auto fromText = [](const QString& raw) -> std::optional<Side> {
        if (raw == QLatin1String("home"))
            return Side::home;
        return std::nullopt;
    };
    EXPECT_EQ(rawRepresentableValue<Side>(attribute("home"), fromText), Side::home);
    EXPECT_EQ(rawRepresentableValue<Side>(attribute("Home"), fromText), std::nullopt);
}

TEST(TSXMLNodeValues, GeometryAndColour)
{
    EXPECT_EQ(rectValue(attribute("{{1, 2}, {3, 4}}")), QRectF(1, 2, 3, 4));
    // Text without numbers still yields a rectangle, an empty one; only a missing node yields
    // nothing.
    EXPECT_EQ(rectValue(attribute("no numbers")), QRectF());
    EXPECT_EQ(rectValue(TSXMLNode()), std::nullopt);
    EXPECT_EQ(pointValue(attribute("{5, 6}")), QPointF(5, 6));
    EXPECT_EQ(sizeValue(attribute("{7, 8}")), QSizeF(7, 8));
    const auto colour = colorValue(attribute("1 0 0 1"));
    // ASSERT ends the test here, since the next check dereferences the optional.
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->red(), 255);
    // Two components are too few for a colour and give transparent black, not nullopt.
    EXPECT_EQ(colorValue(attribute("1 0")), QColor::fromRgbF(0, 0, 0, 0));

    // The raw value may be an integer or text. U+0001 is not allowed in XML 1.0, and the expected
    // text has a space in its place.
    EXPECT_EQ(attributeWithNameRawValue(QStringLiteral("kind"), qint64(-3)).stringValue(), QStringLiteral("-3"));
    EXPECT_EQ(attributeWithNameRawValue(QStringLiteral("kind"), QStringLiteral("a\x01")).stringValue(),
              QStringLiteral("a "));
}
