/*
 * Pins down the text conversions on which the value forms rest: numbers, booleans, geometry,
 * characters that XML forbids, and colours. The cases show lenient reading, where unusable text
 * gives zero or a fallback value, and they fix the written texts digit by digit.
 */
#include <gtest/gtest.h>

#include "TSXMLConversions.h"

#include <limits>

TEST(TSXMLConversions, IntegerConversionSkipsSpaceStopsAtJunkAndSaturates)
{
    struct Row { const char* text; qint64 expected; } rows[] = {
        {"  42abc", 42}, {"-17", -17}, {"+5", 5}, {"x12", 0}, {"", 0},
        {"99999999999999999999", std::numeric_limits<qint64>::max()},
        {"-99999999999999999999", std::numeric_limits<qint64>::min()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TSXMLIntegerValue(QString::fromLatin1(row.text)), row.expected) << row.text;
    EXPECT_EQ(TSXMLIntegerValue(QString()), 0);
    // The 32-bit reader saturates at its own limit; a plain cast of 5000000000 would give
    // 705032704.
    EXPECT_EQ(TSXMLInt32Value(QStringLiteral("5000000000")), std::numeric_limits<qint32>::max());
    EXPECT_EQ(TSXMLUnsignedIntegerValue(QStringLiteral("18446744073709551615")),
              std::numeric_limits<quint64>::max());
    // The unsigned reader wraps a leading minus, so "-1" is the largest value.
    EXPECT_EQ(TSXMLUnsignedIntegerValue(QStringLiteral("-1")), std::numeric_limits<quint64>::max());
}

TEST(TSXMLConversions, FloatingConversionIgnoresLocaleAndTrailingText)
{
    // German writes the decimal mark as a comma. A conversion that followed the locale would stop
    // at the dot and read " 2.5px" as 2.
    setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_DOUBLE_EQ(TSXMLDoubleValue(QStringLiteral(" 2.5px")), 2.5);
    EXPECT_DOUBLE_EQ(TSXMLDoubleValue(QStringLiteral("-1e3")), -1000.0);
    EXPECT_DOUBLE_EQ(TSXMLDoubleValue(QStringLiteral(".5")), 0.5);
    EXPECT_DOUBLE_EQ(TSXMLDoubleValue(QStringLiteral("abc")), 0.0);
    EXPECT_FLOAT_EQ(TSXMLFloatValue(QStringLiteral("0.25")), 0.25f);
    EXPECT_EQ(TSXMLFormatDouble(2.5), QStringLiteral("2.500000"));
    EXPECT_EQ(TSXMLFormatDouble(double(0.1f)), QStringLiteral("0.100000"));
    EXPECT_EQ(TSXMLFormatDouble(double(1e-7f)), QStringLiteral("0.000000"));
    // The locale belongs to the whole process, so it is set back for the tests that run after this
    // one.
    setlocale(LC_ALL, "C");
}

TEST(TSXMLConversions, BooleanConversion)
{
    // Leading spaces and zeros do not decide: "  007" is true through its 7, whereas "000" below
    // never meets another digit.
    for (const char* yes : {"YES", "t", "1", "true", "  007", "-2"})
        EXPECT_TRUE(TSXMLBoolValue(QString::fromLatin1(yes))) << yes;
    for (const char* no : {"", "no", "0", "false", "000"})
        EXPECT_FALSE(TSXMLBoolValue(QString::fromLatin1(no))) << no;
    EXPECT_FALSE(TSXMLBoolValue(QString()));
}

TEST(TSXMLConversions, GeometryForms)
{
    EXPECT_EQ(TSXMLStringFromSize(QSizeF(640, 480)), QStringLiteral("{640, 480}"));
    EXPECT_EQ(TSXMLStringFromPoint(QPointF(0.5, -3)), QStringLiteral("{0.5, -3}"));
    EXPECT_EQ(TSXMLStringFromRect(QRectF(1, 2, 3, 4)), QStringLiteral("{{1, 2}, {3, 4}}"));
    EXPECT_EQ(TSXMLRectFromString(QStringLiteral("{{1, 2}, {3.5, -4}}")), QRectF(1, 2, 3.5, -4));
    EXPECT_EQ(TSXMLSizeFromString(QStringLiteral("{3, -3}")), QSizeF(3, -3));
    EXPECT_EQ(TSXMLPointFromString(QStringLiteral("nothing")), QPointF(0, 0));
    // A missing second number counts as 0.
    EXPECT_EQ(TSXMLSizeFromString(QStringLiteral("{7}")), QSizeF(7, 0));
}

TEST(TSXMLConversions, AttributeSafeStringReplacesCharactersXMLForbids)
{
    const QString text = QStringLiteral("a") + QChar(0x1) + QStringLiteral("b") + QChar(0xFFFE) + QStringLiteral("\t\n\r")
        + QString::fromUcs4(U"\U0001F600");
    // The emoji takes two UTF-16 units but becomes a single space here, whereas
    // TSXMLTextSafeString in the next test keeps such characters.
    EXPECT_EQ(TSXMLAttributeSafeString(text), QStringLiteral("a b \t\n\r "));
}

TEST(TSXMLConversions, TextSafeStringReplacesOnlyCharactersXMLCannotHold)
{
    // Literals in full, NULs and unpaired surrogates included (and a leading
    // U+FFFE is no byte-order mark).
    const auto s = []<qsizetype N>(const char16_t (&units)[N]) { return QString(reinterpret_cast<const QChar*>(units), N - 1); };
    // A low surrogate before a high one is no pair, so each of the two becomes a space; with the
    // space after the comma, that makes the three before "swapped".
    struct Row { QString text; QString expected; } rows[] = {
        {s(u"plain \t\n\r text"), s(u"plain \t\n\r text")},
        {s(u"a\u0001b\u001Fc\u007F"), s(u"a b c\u007F")},
        {s(u"cut\0here"), s(u"cut here")},
        {s(u"\uFFFE\uFFFF\uFFFD\uE000\uD7FF"), s(u"  \uFFFD\uE000\uD7FF")},
        {QString::fromUcs4(U"\U0001F3C0 ball"), QString::fromUcs4(U"\U0001F3C0 ball")},
        {s(u"lone \xD83C high, lone \xDFC0 low, \xDFC0\xD83C swapped"), s(u"lone   high, lone   low,    swapped")},
        {s(u"end \xD83C"), s(u"end  ")},
        {QString(), QString()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TSXMLTextSafeString(row.text), row.expected) << row.text.toStdString();
    // Clean text is handed back as it is.
    const QString clean = QStringLiteral("nothing to replace");
    // Equal pointers prove that the shared buffer was passed on, which comparing the strings would
    // not show. It has to be constData, because data() on a non-const string would detach.
    EXPECT_EQ(TSXMLTextSafeString(clean).constData(), clean.constData());
}

TEST(TSXMLConversions, ColourForms)
{
    EXPECT_EQ(TSXMLStringFromColor(QColor::fromRgbF(1, 0, 0, 1)), QStringLiteral("1 0 0 1"));
    EXPECT_EQ(TSXMLStringFromColor(QColor()), QString());
    EXPECT_EQ(TSColorFromXMLString(QStringLiteral(" 1 0 0 1\n")), QColor::fromRgbF(1, 0, 0, 1));
    // Empty text gives a valid, fully transparent black, and so does the doubled space below,
    // while a null string gives an invalid colour.
    EXPECT_EQ(TSColorFromXMLString(QStringLiteral("")), QColor::fromRgbF(0, 0, 0, 0));
    EXPECT_EQ(TSColorFromXMLString(QStringLiteral("1  0 0 1")), QColor::fromRgbF(0, 0, 0, 0));
    EXPECT_FALSE(TSColorFromXMLString(QString()).isValid());
    // Written again, a colour read from text gives the same text.
    for (const char* text : {"0.5 0.5 0.5 1", "0.25 0.75 0.1 0.9", "0 0 0 0.3333333432674408"}) {
        const QString written = TSXMLStringFromColor(TSColorFromXMLString(QString::fromLatin1(text)));
        EXPECT_EQ(TSColorFromXMLString(written), TSColorFromXMLString(QString::fromLatin1(text))) << text;
        // Compares the second text with the first written one and not with the input, since the
        // first pass may round the digits.
        EXPECT_EQ(TSXMLStringFromColor(TSColorFromXMLString(written)), written) << text;
    }
    EXPECT_EQ(TSXMLStringFromColor(TSColorFromXMLString(QStringLiteral("0.5 0.5 0.5 1"))),
              QStringLiteral("0.5 0.5 0.5 1"));
    EXPECT_EQ(TSXMLStringFromColor(QColor::fromHsvF(0, 1, 1)), QStringLiteral("1 0 0 1"));
}
