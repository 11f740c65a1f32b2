#pragma once

// What both decoder benchmarks share: delegates that count the parser's
// frames (and hand them to a decoder), and frame builders.
#include <QByteArray>
#include <QList>

#include "TSProtocolParser.h"
#include "TSSportDeviceDataController.h"

namespace decoderbench {

class CountingDelegate : public TSProtocolParserDelegate {
public:
    QVariant executeApplicationCommand(const QString&, const TSCommandParams&) override
    {
        ++frames;
        return {};
    }
    long frames = 0;
};

class DecodingDelegate : public TSProtocolParserDelegate {
public:
    explicit DecodingDelegate(TSSportDeviceDataController& d) : decoder(d) {}
    QVariant executeApplicationCommand(const QString&, const TSCommandParams& params) override
    {
        ++frames;
        decoder.interpretRawData(params);
        return {};
    }
    TSSportDeviceDataController& decoder;
    long frames = 0;
};

inline QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

inline QByteArray repeated(const QList<QByteArray>& frames, int count)
{
    QByteArray stream;
    for (int i = 0; i < count; ++i)
        stream += frames[i % frames.size()];
    return stream;
}

inline QByteArray withCrc(QByteArray body)
{
    body = body.leftJustified(32, '\0', true);
    quint16 crc = 0xFFFF;
    for (char c : body) {
        crc ^= quint16(quint8(c)) << 8;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return body + char(crc >> 8) + char(crc & 0xFF);
}

// A Daktronics real-time-data frame as the console's line sends it: SYN,
// eight "0", SOH, "004210", the start index (four digits), STX, the text,
// EOT, the checksum (two upper-case hexadecimal digits) and ETB.
inline QByteArray daktronicsLine(int start, const QByteArray& text)
{
    QByteArray frame = QByteArray("\x01" "004210") + QByteArray::number(start).rightJustified(4, '0') + '\x02' + text + '\x04';
    unsigned sum = 8 * '0';
    for (char c : frame)
        sum += quint8(c);
    return QByteArray("\x16" "00000000") + frame + QByteArray::number(sum % 256, 16).toUpper().rightJustified(2, '0') + '\x17';
}

} // namespace decoderbench
