#include "QorArtDMXPacket.h"

#include <algorithm>
#include <cstring>

std::shared_ptr<const QorArtDMXPacket> QorArtDMXPacket::initWithData(const QByteArray& data, const QByteArray& address)
{
    if (data.size() < minLength())
        return nullptr;
    return std::shared_ptr<const QorArtDMXPacket>(new QorArtDMXPacket(data, address));
}

std::shared_ptr<const QorArtDMXPacket> QorArtDMXPacket::initWithDMX(const QByteArray& dmx,
                                                                    const std::optional<QorArtDMXIdentity>& identity,
                                                                    quint8 sequence, quint8 physical)
{
    if (!identity)
        return nullptr;
    const qsizetype n = dmx.size();
    qsizetype slotCount = n >= 3 ? n : 2;
    slotCount = std::min(slotCount, MaxSlots);
    if (slotCount % 2)
        ++slotCount;

    QByteArray datagram(HeaderLength + slotCount, '\0');
    char* p = datagram.data();
    std::memcpy(p, "Art-Net\0", 8);
    p[8] = char(OpDmx & 0xFF);
    p[9] = char(OpDmx >> 8);
    p[10] = 0;
    p[11] = char(ProtocolVersion);
    p[12] = char(sequence);
    p[13] = char(physical);
    const quint16 portAddress = identity->portAddress();
    p[14] = char(portAddress & 0xFF);
    p[15] = char(portAddress >> 8);
    p[16] = char(slotCount >> 8);
    p[17] = char(slotCount & 0xFF);
    std::memcpy(p + HeaderLength, dmx.constData(), size_t(std::min(slotCount, n)));
    return std::shared_ptr<const QorArtDMXPacket>(new QorArtDMXPacket(datagram, identity->address()));
}

std::shared_ptr<const QorArtDMXPacket> QorArtDMXPacket::initWithPacket(const QorArtDMXPacket& packet, const QByteArray& dmx,
                                                                       quint8 sequence)
{
    return initWithDMX(dmx, packet.identity(), sequence, packet.physical());
}

qsizetype QorArtDMXPacket::DMXLength() const
{
    // A universe holds at most MaxSlots slots, whatever the length field says.
    const qsizetype field = (byteAt(16) << 8) | byteAt(17);
    return std::min({m_data.size() - HeaderLength, field, MaxSlots});
}
