#pragma once

#include <optional>

#include "QorArtDMXIdentity.h"
#include "QorArtNetPacket.h"

// An ArtDmx datagram (Art-Net protocol version 14): 18 header bytes and an
// even number of slots, 2 to 512.
//
//   0  "Art-Net\0"      12 sequence       16 length (big-endian)
//   8  opcode 0x5000    13 physical       18 slots
//   10 version 0, 14    14 port address (little-endian)
class QorArtDMXPacket final : public QorArtNetPacket {
public:
    static constexpr quint8 ProtocolVersion = 14;
    static constexpr qsizetype HeaderLength = 18;
    static constexpr qsizetype MaxSlots = 512;

    QorArtDMXPacket() = default;

    // Null for fewer than 18 bytes. The fields are read as received.
    static std::shared_ptr<const QorArtDMXPacket> initWithData(const QByteArray& data, const QByteArray& address = QByteArray());
    // A frame for the identity's port address, addressed to the identity's
    // address; null without an identity.
    static std::shared_ptr<const QorArtDMXPacket> initWithDMX(const QByteArray& dmx,
                                                              const std::optional<QorArtDMXIdentity>& identity,
                                                              quint8 sequence = 0, quint8 physical = 0);
    // A new frame for the identity and physical port of an earlier packet.
    static std::shared_ptr<const QorArtDMXPacket> initWithPacket(const QorArtDMXPacket& packet, const QByteArray& dmx,
                                                                 quint8 sequence);
    static constexpr qsizetype minLength() { return HeaderLength; }

    quint8 version() const { return byteAt(11); }
    quint8 sequence() const { return byteAt(12); }
    quint8 physical() const { return byteAt(13); }
    quint16 portAddress() const { return quint16(byteAt(14) | (byteAt(15) << 8)); }
    // The length field, never more than the slots received.
    qsizetype DMXLength() const;
    QByteArray DMX() const { return m_data.mid(HeaderLength, DMXLength()); }
    QorArtDMXIdentity identity() const { return {m_address, portAddress()}; }

    QString classNameForCoder() const override { return QStringLiteral("QorArtDMXPacket"); }

private:
    QorArtDMXPacket(const QByteArray& data, const QByteArray& address) : QorArtNetPacket(data, address) {}
    qsizetype minimumLength() const override { return minLength(); }
};
