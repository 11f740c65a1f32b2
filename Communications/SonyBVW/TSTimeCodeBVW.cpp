/*
 * Converts between four packed-BCD bytes and a time code in two stateless functions that mirror
 * each other, so 23:07:59:24 travels as 24 59 07 23.
 */
#include "TSTimeCodeBVW.h"

#include "TSCommUtilities.h"

#include <algorithm>

namespace TSTimeCodeBVW {

std::optional<TSTimeCode> timeCodeFromBVWData(const QByteArray& data)
{
    if (data.size() != 4)
        return std::nullopt;
    auto field = [&](int i) { return quint64(bcdToDecimal(static_cast<quint8>(data[i]))); };
    // Byte 0 is frames and byte 3 hours: 04 03 02 01 becomes 01:02:03:04.
    return TSTimeCode::timecodeWithFrames(field(0), field(1), field(2), field(3));
}

QByteArray bvwData(const TSTimeCode& code)
{
    // A field past 99 has no two-digit form; it is sent as 99.
    auto bcd = [](quint64 v) { return static_cast<char>(decimalToBCD(unsigned(std::min<quint64>(v, 99)))); };
    QByteArray data;
    data.append(bcd(code.frames())).append(bcd(code.seconds())).append(bcd(code.minutes())).append(bcd(code.hours()));
    return data;
}

} // namespace TSTimeCodeBVW
