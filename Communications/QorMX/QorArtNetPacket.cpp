/*
 * Turns raw datagrams into packet objects, picking the ArtDmx class by opcode; both factories test
 * only the length, and the identifier is left to validatePacketData.
 */
#include "QorArtNetPacket.h"

#include "QorArtDMXPacket.h"

std::shared_ptr<const QorArtNetPacket> QorArtNetPacket::packetWithData(const QByteArray& data, const QByteArray& address)
{
    if (data.size() < minLength())
        return nullptr;
    // The low byte comes first: bytes 00 50 (hex) give 0x5000, which is OpDmx.
    const quint16 opcode = quint16(quint8(data.at(8)) | (quint8(data.at(9)) << 8));
    if (opcode == OpDmx)
        return QorArtDMXPacket::initWithData(data, address);
    return initWithData(data, address);
}

std::shared_ptr<const QorArtNetPacket> QorArtNetPacket::initWithData(const QByteArray& data, const QByteArray& address)
{
    if (data.size() < minLength())
        return nullptr;
    return std::shared_ptr<const QorArtNetPacket>(new QorArtNetPacket(data, address));
}

bool QorArtNetPacket::validatePacketData(const QByteArray& data)
{
    // The explicit length 8 keeps the zero byte as part of the compared identifier.
    static const QByteArray id("Art-Net\0", 8);
    return data.size() >= minLength() && data.startsWith(id);
}
