#pragma once

#include <QByteArray>

// A Daktronics real-time-data frame as the parser cuts it: SOH, "004210", the
// start index as four digits, STX, the text, EOT, the checksum as two
// upper-case hexadecimal digits (the sum modulo 256 of the eight "0" sent
// before SOH and of every byte from SOH through EOT) and ETB.
inline QByteArray daktronicsRTDFrame(int start, const QByteArray& text)
{
    QByteArray frame = QByteArray("\x01" "004210") + QByteArray::number(start).rightJustified(4, '0') + '\x02' + text + '\x04';
    unsigned sum = 8 * '0';
    for (char c : frame)
        sum += quint8(c);
    frame += QByteArray::number(sum % 256, 16).toUpper().rightJustified(2, '0');
    frame += '\x17';
    return frame;
}
