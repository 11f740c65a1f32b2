#pragma once

#include "QorMXPacket.h"

// Any Art-Net datagram: the identifier "Art-Net\0" and a little-endian
// opcode at bytes 8-9.
class QorArtNetPacket : public QorMXPacket {
public:
    static constexpr quint16 OpDmx = 0x5000;

    QorArtNetPacket() = default;

    // Null for fewer than 10 bytes; an ArtDmx packet for opcode 0x5000.
    static std::shared_ptr<const QorArtNetPacket> packetWithData(const QByteArray& data, const QByteArray& address = QByteArray());
    // A generic Art-Net packet; null for fewer than 10 bytes.
    static std::shared_ptr<const QorArtNetPacket> initWithData(const QByteArray& data, const QByteArray& address = QByteArray());
    // At least 10 bytes, beginning with "Art-Net" and a zero byte.
    static bool validatePacketData(const QByteArray& data);
    static QString artNetID() { return QStringLiteral("Art-Net"); }
    static constexpr qsizetype minLength() { return 10; }

    QByteArray packet() const { return m_data; }
    quint16 opCode() const { return quint16(byteAt(8) | (byteAt(9) << 8)); }

    QString classNameForCoder() const override { return QStringLiteral("QorArtNetPacket"); }

protected:
    QorArtNetPacket(const QByteArray& data, const QByteArray& address) : QorMXPacket(data, address) {}
    qsizetype minimumLength() const override { return minLength(); }
};
