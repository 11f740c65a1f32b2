#include "QorSACNPacket.h"

#include <algorithm>
#include <cstring>

namespace {

const char kPacketIdentifier[12] = {'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0};

quint8 at(const QByteArray& data, qsizetype offset)
{
    return quint8(data.at(offset));
}

quint16 be16(const QByteArray& data, qsizetype offset)
{
    return quint16((at(data, offset) << 8) | at(data, offset + 1));
}

quint32 be32(const QByteArray& data, qsizetype offset)
{
    return (quint32(be16(data, offset)) << 16) | be16(data, offset + 2);
}

void putBE16(char* p, quint16 value)
{
    p[0] = char(value >> 8);
    p[1] = char(value & 0xFF);
}

void putBE32(char* p, quint32 value)
{
    putBE16(p, quint16(value >> 16));
    putBE16(p + 2, quint16(value & 0xFFFF));
}

// The common head of both layouts: preamble size and packet identifier.
bool headOk(const QByteArray& data)
{
    return be16(data, 0) == 0x0010 && std::memcmp(data.constData() + 4, kPacketIdentifier, 12) == 0;
}

// The name's UTF-8 bytes, at most max bytes, never ending inside a character.
QByteArray utf8Prefix(const QString& name, qsizetype max)
{
    QByteArray bytes = name.toUtf8();
    if (bytes.size() <= max)
        return bytes;
    qsizetype cut = max;
    while (cut > 0 && (quint8(bytes.at(cut)) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return bytes;
}

QString nameFrom(const QByteArray& data, qsizetype offset, qsizetype length)
{
    const QByteArray field = data.mid(offset, length);
    const qsizetype end = field.indexOf('\0');
    return QString::fromUtf8(end < 0 ? field : field.left(end));
}

} // namespace

std::shared_ptr<const QorSACNPacket> QorSACNPacket::initWithData(const QByteArray& data, const QByteArray& address)
{
    if (data.size() < minLength())
        return nullptr;
    return std::shared_ptr<const QorSACNPacket>(new QorSACNPacket(data, address));
}

std::shared_ptr<const QorSACNPacket> QorSACNPacket::initWithDMX(const QByteArray& dmx,
                                                                const std::optional<QorSACNIdentity>& identity,
                                                                quint8 priority, quint8 sequence, const QString& sourceName,
                                                                quint8 startCode)
{
    if (!identity || identity->CID().size() != 16)
        return nullptr;
    const qsizetype n = std::min(dmx.size(), MaxSlots);
    QByteArray packet(HeaderLength + n, '\0');
    char* p = packet.data();

    putBE16(p + 0, 0x0010);
    putBE16(p + 2, 0);
    std::memcpy(p + 4, kPacketIdentifier, 12);
    putBE16(p + 16, quint16(0x7000 | (110 + n)));
    putBE32(p + 18, VectorRootE131Data);
    const QByteArray cid = identity->CID();
    std::memcpy(p + 22, cid.constData(), size_t(std::min<qsizetype>(cid.size(), 16)));
    putBE16(p + 38, quint16(0x7000 | (88 + n)));
    putBE32(p + 40, 2);
    const QByteArray name = utf8Prefix(sourceName, 63);
    std::memcpy(p + 44, name.constData(), size_t(name.size()));
    p[108] = char(priority);
    putBE16(p + 109, 0);
    p[113] = char(identity->universe() >> 8);
    p[114] = char(identity->universe() & 0xFF);
    putBE16(p + 115, quint16(0x7000 | (11 + n)));
    p[117] = char(0x02);
    p[118] = char(0xA1);
    putBE16(p + 119, 0);
    putBE16(p + 121, 1);
    putBE16(p + 123, quint16(n + 1));
    p[125] = char(startCode);
    std::memcpy(p + HeaderLength, dmx.constData(), size_t(n));

    p[111] = char(sequence);
    p[112] = char(identity->preview() ? 0x80 : 0);
    return std::shared_ptr<const QorSACNPacket>(new QorSACNPacket(packet, identity->address()));
}

bool QorSACNPacket::validatePacketData(const QByteArray& data)
{
    if (data.size() < 22)
        return false;
    const quint32 vector = ::be32(data, 18);
    if (vector == VectorRootE131Data) {
        if (data.size() < HeaderLength || !headOk(data) || ::be32(data, 40) != 2)
            return false;
        // Bytes 109-110 are the synchronization address (any value).
        if (at(data, 117) != 0x02 || at(data, 118) != 0xA1)
            return false;
        if (at(data, 119) != 0 || at(data, 120) != 0 || ::be16(data, 121) != 1)
            return false;
        const qsizetype count = ::be16(data, 123);
        return count >= 1 && count <= MaxSlots + 1 && 125 + count <= data.size();
    }
    if (vector == VectorRootDraft) {
        if (data.size() < DraftHeaderLength || !headOk(data) || ::be32(data, 40) != 2)
            return false;
        if (at(data, 82) != 0x02 || at(data, 83) != 0xA1 || ::be16(data, 86) != 1)
            return false;
        const qsizetype count = ::be16(data, 88);
        return count <= MaxSlots + 1 && 90 + count <= data.size();
    }
    return false;
}

QString QorSACNPacket::sourceName() const
{
    return draft() ? nameFrom(m_data, 44, 32) : nameFrom(m_data, 44, 64);
}

quint8 QorSACNPacket::priority() const
{
    if (!draft())
        return byteAt(108);
    const quint8 value = byteAt(76);
    return value == 0 ? 100 : value;
}

qsizetype QorSACNPacket::DMXLength() const
{
    const bool isDraft = draft();
    const quint16 count = isDraft ? be16(88) : be16(123);
    // A universe holds at most MaxSlots slots, whatever the datagram's length.
    const qsizetype available =
        std::min<qsizetype>(m_data.size() - (isDraft ? DraftHeaderLength : HeaderLength), MaxSlots);
    // A count of 0 leaves only the bytes received.
    if (count == 0)
        return available;
    return std::min<qsizetype>(count - 1, available);
}
