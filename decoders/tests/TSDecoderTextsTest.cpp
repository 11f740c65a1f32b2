// The decoders' number and clock texts are written without printf; each must
// be what the printf format the decoders used before gives, for the values a
// frame can carry and beyond (negative, past the shared texts, 64-bit ends).

#include "TSDecoderBytes.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace TSDecoderBytes;

namespace {

std::vector<qint64> values()
{
    std::vector<qint64> v;
    for (qint64 i = -120; i <= 1100; ++i)
        v.push_back(i);
    for (const qint64 i : {qint64(9999), qint64(-9999), qint64(123456789), qint64(1) << 40,
                           std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()})
        v.push_back(i);
    return v;
}

QString printf1(const char* format, qint64 value) { return QString::asprintf(format, (long long)value); }
QString printf2(const char* format, qint64 a, qint64 b) { return QString::asprintf(format, (long long)a, (long long)b); }

} // namespace

TEST(DecoderTexts, DecimalAndTwoDigitsAreWhatPrintfWrites)
{
    for (const qint64 v : values()) {
        EXPECT_EQ(decimal(v), printf1("%lld", v)) << v;
        EXPECT_EQ(twoDigitDecimal(v), printf1("%02lld", v)) << v;
        EXPECT_EQ(decimal(std::optional<qint64>(v)), printf1("%lld", v)) << v;
    }
    EXPECT_EQ(decimal(std::optional<qint64>()), QString());
}

TEST(DecoderTexts, ClockTextsAreWhatPrintfWrites)
{
    struct Case {
        const char* format;
        char separator;
        bool firstTwoDigits;
        bool secondTwoDigits;
    };
    // The formats the decoders used: "%02ld:%02ld", "%ld:%02ld", "%02ld.%01ld",
    // "%ld.%01ld" and "%02ld:%ld".
    const Case cases[] = {
        {"%02lld:%02lld", ':', true, true},   {"%lld:%02lld", ':', false, true},
        {"%02lld.%01lld", '.', true, false},  {"%lld.%01lld", '.', false, false},
        {"%02lld:%lld", ':', true, false},
    };
    const qint64 seconds[] = {-61, -10, -9, -1, 0, 1, 5, 9, 10, 59, 60, 99, 100, 999, 1000, 123456};
    for (const Case& c : cases) {
        for (const qint64 a : seconds) {
            for (const qint64 b : seconds)
                EXPECT_EQ(clockText(a, c.separator, b, c.firstTwoDigits, c.secondTwoDigits), printf2(c.format, a, b))
                    << c.format << ' ' << a << ' ' << b;
        }
    }
}

TEST(DecoderTexts, SharedTextsStayTheirOwnWhenACopyIsChanged)
{
    QString seven = decimal(7);
    seven.append(QLatin1Char('x'));
    EXPECT_EQ(seven, QStringLiteral("7x"));
    EXPECT_EQ(decimal(7), QStringLiteral("7"));
    QString zero = twoDigitDecimal(0);
    zero[0] = QLatin1Char('9');
    EXPECT_EQ(twoDigitDecimal(0), QStringLiteral("00"));
}
