/*
 * Gives bounds-checked access to single slots of a frame; in 512 bytes, channels 0 to 511 pass.
 */
#include "QorMXData.h"

#include "QorMXError.h"

quint8 QorMX_valueOfChannel(const QByteArray& data, qsizetype channel)
{
    if (channel < 0 || channel >= data.size()) {
        qCWarning(lcQorMX, "DMX channel not within bounds of data");
        return 0;
    }
    return quint8(data.at(channel));
}

bool QorMX_setValue(QByteArray& data, quint8 value, qsizetype channel)
{
    if (channel < 0 || channel >= data.size()) {
        qCWarning(lcQorMX, "DMX channel not within bounds of data");
        return false;
    }
    // Writing through the non-const operator detaches the array, so copies sharing its bytes keep
    // their old value.
    data[channel] = char(value);
    return true;
}
