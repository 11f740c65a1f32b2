#pragma once

#include <optional>

#include "QorMXPacket.h"
#include "QorSACNIdentity.h"

// An E1.31 (streaming ACN) data packet: root, framing and DMP layers, then
// up to 512 slots. Reads the published layout (root vector 4) and the draft
// layout of pre-release streams (root vector 3).
class QorSACNPacket final : public QorMXPacket {
public:
    static constexpr qsizetype HeaderLength = 126;
    static constexpr qsizetype DraftHeaderLength = 90;
    static constexpr qsizetype MaxSlots = 512;
    static constexpr quint32 VectorRootE131Data = 4;
    static constexpr quint32 VectorRootDraft = 3;

    QorSACNPacket() = default;

    // Null for fewer than 126 bytes (in either layout); the fields are read
    // as received, so validatePacketData decides what is accepted.
    static std::shared_ptr<const QorSACNPacket> initWithData(const QByteArray& data, const QByteArray& address = QByteArray());
    // A data packet of the frame's first 512 slots for the identity,
    // addressed to its address; null without an identity or its 16-byte CID.
    // The source name is cut to at most 63 bytes of UTF-8 at a character
    // boundary.
    static std::shared_ptr<const QorSACNPacket> initWithDMX(const QByteArray& dmx,
                                                            const std::optional<QorSACNIdentity>& identity,
                                                            quint8 priority, quint8 sequence, const QString& sourceName,
                                                            quint8 startCode);
    static bool validatePacketData(const QByteArray& data);
    static constexpr qsizetype minLength() { return HeaderLength; }

    bool draft() const { return be32(18) == VectorRootDraft; }
    QorSACNIdentity identity() const { return QorSACNIdentity(universe(), CID(), preview(), m_address); }
    quint16 universe() const { return draft() ? be16(78) : be16(113); }
    QByteArray CID() const { return m_data.mid(22, 16); }
    quint8 options() const { return draft() ? 0 : byteAt(112); }
    bool preview() const { return options() & 0x80; }
    bool streamTerminated() const { return options() & 0x40; }
    // The universe whose synchronization packets this data waits for; 0 for
    // data shown at once (and in the draft layout).
    quint16 synchronizationAddress() const { return draft() ? 0 : be16(109); }
    // Up to the first zero byte of the name field.
    QString sourceName() const;
    quint8 priority() const;
    quint8 startCode() const { return draft() ? byteAt(85) : byteAt(125); }
    qsizetype DMXLength() const;
    QByteArray DMX() const { return m_data.mid(draft() ? DraftHeaderLength : HeaderLength, DMXLength()); }

    QString classNameForCoder() const override { return QStringLiteral("QorSACNPacket"); }

private:
    QorSACNPacket(const QByteArray& data, const QByteArray& address) : QorMXPacket(data, address) {}
    qsizetype minimumLength() const override { return minLength(); }
};
