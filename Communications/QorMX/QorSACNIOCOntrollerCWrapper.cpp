#include "QorSACNIOCOntrollerCWrapper.h"

#include "QorMXSettings.h"
#include "QorSockAddress.h"

#include <cstring>

QorSACNIOCOntrollerCWrapper::Address QorSACNIOCOntrollerCWrapper::addressForUniverse(quint16 universe)
{
    Address record;
    record.port = QorMXSettings::sacnPort();
    record.address[12] = 239;
    record.address[13] = 255;
    record.address[14] = quint8(universe >> 8);
    record.address[15] = quint8(universe & 0xFF);
    return record;
}

QString QorSACNIOCOntrollerCWrapper::multicastGroup(quint16 universe) const
{
    return addressText(addressForUniverse(universe), false, false);
}

QByteArray QorSACNIOCOntrollerCWrapper::mutlicastAddressForUniverse(quint16 universe)
{
    const Address record = addressForUniverse(universe);
    quint32 v4 = 0;
    std::memcpy(&v4, record.address.data() + 12, 4);
    return QorSockAddressIPv4::sockAddressWithAddress(v4, record.port)->data();
}

QByteArray QorSACNIOCOntrollerCWrapper::bindAddressData()
{
    return QorSockAddressIPv4::sockAddressWithAddress(INADDR_ANY, QorMXSettings::sacnPort())->data();
}

QString QorSACNIOCOntrollerCWrapper::addressText(const Address& record, bool withPort, bool withInterface)
{
    const auto& a = record.address;
    bool v4 = true;
    for (int i = 0; i < 10; ++i)
        v4 = v4 && a[i] == 0;
    v4 = v4 && ((a[10] == 0 && a[11] == 0) || (a[10] == 0xFF && a[11] == 0xFF));
    QString text;
    if (v4) {
        text = QString::asprintf("%d.%d.%d.%d", a[12], a[13], a[14], a[15]);
    } else {
        text = QStringLiteral("[");
        for (int i = 0; i < 8; ++i)
            text += QString::asprintf(i ? ":%04X" : "%04X", (a[2 * i] << 8) | a[2 * i + 1]);
        text += QLatin1Char(']');
    }
    if (withPort || withInterface)
        text += QString::asprintf(":%d", int(record.port));
    if (withInterface)
        text += QString::asprintf(",%d", int(record.interfaceIndex));
    return text;
}
