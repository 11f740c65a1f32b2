/*
 * Pins down the results of the time code type and of the conversion helpers by fixed examples.
 * Each test stands alone and shares no state with the others. Much of it is edge cases: a zero
 * rate or scale, odd or invalid hex text, an empty stack, null images and a quality out of range.
 */
#include "TSCommUtilities.h"
#include "TSTimeCode.h"

#include <gtest/gtest.h>

#include <QImage>

TEST(TSTimeCode, StringValueAndTotalFrames)
{
    EXPECT_EQ(TSTimeCode::zeroTime().stringValue(), "00:00:00:00");
    // The arguments run from frames up to hours, and hours do not wrap at 24.
    EXPECT_EQ(TSTimeCode::timecodeWithFrames(0, 0, 0, 100).stringValue(), "100:00:00:00");

    TSTimeCode hour = TSTimeCode::timecodeWithFrames(0, 0, 0, 1);
    EXPECT_EQ(hour.totalFrames(), 0u) << "frame rate 0 counts frames only";
    hour.setFramerate(25);
    EXPECT_EQ(hour.totalFrames(), 90000u);
    hour.setFramerate(29.97);
    // 3600 * 29.97 = 107892, where a rate rounded to 30 would give 108000.
    EXPECT_EQ(hour.totalFrames(), 107892u);
    EXPECT_TRUE(hour.description().endsWith(" 01:00:00:00"));
}

TEST(TSTimeCode, FromMediaTime)
{
    // 3003 / 600 is 5.005 seconds; the remaining 0.15 of a frame at rate 30 is dropped.
    const TSTimeCode code = TSTimeCode::timecodeWithTimeValue(3003, 600, 30);
    EXPECT_EQ(code.stringValue(), "00:00:05:00");
    EXPECT_EQ(code.framerate(), 0.0) << "the rate converts only";
    // 3661.5 seconds; half a second at rate 25 is 12.5 frames, cut to 12.
    EXPECT_EQ(TSTimeCode::timecodeWithTimeValue(3600 * 600 + 61 * 600 + 300, 600, 25).stringValue(), "01:01:01:12");
    EXPECT_EQ(TSTimeCode::timecodeWithTimeValue(5, 0, 25), TSTimeCode::zeroTime()) << "a zero scale is refused";
}

TEST(TSCommUtilities, HexText)
{
    struct Row {
        const char* text;
        std::optional<QByteArray> data;
    } rows[] = {
        {"0A1b", QByteArray("\x0A\x1B", 2)},
        {"ABC", QByteArray("\x0A\xBC", 2)},
        {"F", QByteArray("\x0F", 1)},
        {"", QByteArray()},
        {"zz", std::nullopt},
        {"0\xC3\xA9", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(tsDataFromHexString(QString::fromUtf8(row.text)), row.data) << row.text;

    EXPECT_EQ(tsHexStringFromData(QByteArray("\x00\xFF", 2)), "00FF");
    EXPECT_EQ(tsHexStringFromData(QByteArray("\x80", 1)), "80");
    EXPECT_EQ(hexStringFromString("AB"), "4142");
    EXPECT_EQ(hexStringFromString(QString::fromUtf8("A\xC3\xA9")), "");
    EXPECT_EQ(stringFromHexString("4142"), "AB");
    // With an odd number of digits the first stands alone: "1" and "41" give the bytes 1 and 0x41.
    EXPECT_EQ(stringFromHexString("141"), QString(QChar(1)) + "A");
    EXPECT_EQ(stringFromHexString(""), "");
}

TEST(TSCommUtilities, BcdStackAndLineEnds)
{
    EXPECT_EQ(bcdToDecimal(0x59), 59);
    EXPECT_EQ(decimalToBCD(59), 0x59);
    // The tens are not held to one decimal digit: 10 becomes A.
    EXPECT_EQ(decimalToBCD(100), 0xA0);
    EXPECT_EQ(TSCommData::CRLFData(), QByteArray("\r\n"));
    EXPECT_EQ(TSCommData::ZeroData(), QByteArray(1, '\0'));

    QList<int> stack;
    EXPECT_EQ(TSCommStack::pop(stack), std::nullopt);
    EXPECT_TRUE(stack.isEmpty());
    TSCommStack::push(stack, 1);
    TSCommStack::push(stack, 2);
    EXPECT_EQ(TSCommStack::peek(stack), 2);
    EXPECT_EQ(TSCommStack::pop(stack), 2);
    EXPECT_EQ(stack, QList<int>{1});
}

TEST(TSCommUtilities, PixelEncodings)
{
    QImage red(2, 2, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // Four pixels of three bytes, with no padding at the end of a row.
    EXPECT_EQ(RGB8Representation(red), QByteArray("\xFF\x00\x00", 3).repeated(4));
    EXPECT_EQ(BGR8Representation(red), QByteArray("\x00\x00\xFF", 3).repeated(4));
    EXPECT_TRUE(RGB8Representation(QImage()).isNull());

    // Quality is clamped to 0 to 1.
    EXPECT_EQ(jpegRepresentationWithQuality(red, 1.7f), jpegRepresentationWithQuality(red, 1.0f));
    EXPECT_EQ(jpegRepresentationWithQuality(red, -0.5f), jpegRepresentationWithQuality(red, 0.0f));
    EXPECT_TRUE(pngRepresentationWithQuality(red, 0.3f).startsWith("\x89PNG"));
    EXPECT_TRUE(jpegRepresentationWithQuality(QImage(), 1).isNull());
}
