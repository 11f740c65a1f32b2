/*
 * Implements what all packet classes share: construction, archiving under the keys "data" and
 * "address", and big-endian reads for the subclasses.
 */
#include "QorMXPacket.h"

#include "QorArtDMXPacket.h"
#include "QorArtNetPacket.h"
#include "QorSACNPacket.h"
#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"

#include <mutex>

std::shared_ptr<const QorMXPacket> QorMXPacket::initWithData(const QByteArray& data, const QByteArray& address)
{
    // The constructor is protected, out of reach for make_shared, hence the plain new.
    return std::shared_ptr<const QorMXPacket>(new QorMXPacket(data, address));
}

void QorMXPacket::encodeWithCoder(TSKeyedArchiver& coder) const
{
    coder.encodeData(m_data, QStringLiteral("data"));
    if (!m_address.isEmpty())
        coder.encodeData(m_address, QStringLiteral("address"));
}

bool QorMXPacket::initWithCoder(TSKeyedUnarchiver& coder)
{
    const QByteArray data = coder.decodeDataForKey(QStringLiteral("data"));
    // The virtual call applies the minimum of the actual class, for example 10 bytes for
    // QorArtNetPacket. It comes before the assignments, so a refused archive leaves the object
    // unchanged.
    if (data.size() < minimumLength())
        return false;
    m_data = data;
    m_address = coder.decodeDataForKey(QStringLiteral("address"));
    return true;
}

void QorMXPacket::registerCodingClasses()
{
    static std::once_flag once;
    // Concurrent first callers wait here until the registration has finished; later calls do
    // nothing.
    std::call_once(once, [] {
        TSKeyedUnarchiver::registerClass<QorMXPacket>(QStringLiteral("QorMXPacket"));
        TSKeyedUnarchiver::registerClass<QorArtNetPacket>(QStringLiteral("QorArtNetPacket"));
        TSKeyedUnarchiver::registerClass<QorArtDMXPacket>(QStringLiteral("QorArtDMXPacket"));
        TSKeyedUnarchiver::registerClass<QorSACNPacket>(QStringLiteral("QorSACNPacket"));
    });
}

quint16 QorMXPacket::be16(qsizetype offset) const
{
    // Bytes 12 34 (hex) give 0x1234; both offsets must lie inside the data.
    return quint16((byteAt(offset) << 8) | byteAt(offset + 1));
}

quint32 QorMXPacket::be32(qsizetype offset) const
{
    // The high half is widened before the shift, so its top bit never lands in a signed int.
    return (quint32(be16(offset)) << 16) | be16(offset + 2);
}
