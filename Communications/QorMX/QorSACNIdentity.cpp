#include "QorSACNIdentity.h"

#include "QorMXAddressKey.h"
#include "QorSACNIOController.h"
#include "QorSockAddress.h"
#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"
#include "TSMainThread.h"
#include "TSUserDefaults.h"

#include <QUuid>

#include <mutex>

QorSACNIdentity::QorSACNIdentity(quint16 universe, const QByteArray& CID, bool preview, const QByteArray& address)
    : m_universe(universe)
    , m_CID(CID)
    , m_preview(preview)
    , m_address(address)
{
}

QorSACNIdentity QorSACNIdentity::identityWithUniverse(quint16 universe)
{
    return QorSACNIdentity(universe, sharedCID(), false, QorSACNIOController::multicastAddressForUniverse(universe));
}

QByteArray QorSACNIdentity::sharedCID()
{
    static std::once_flag once;
    static QByteArray cid;
    std::call_once(once, [] {
        cid = TSUserDefaults::standardUserDefaults().dataForKey(SharedCIDKey);
        if (cid.size() != 16) {
            cid = generateCID();
            const QByteArray stored = cid;
            TSMainThread::runOnMain([stored] { TSUserDefaults::standardUserDefaults().setObject(stored, SharedCIDKey); });
        }
    });
    return cid;
}

QByteArray QorSACNIdentity::generateCID()
{
    return QUuid::createUuid().toRfc4122();
}

bool QorSACNIdentity::isEqual(const QorSACNIdentity& other) const
{
    return m_universe == other.m_universe && m_preview == other.m_preview && m_CID == other.m_CID
        && QorMXAddressKey::sameHost(m_address, other.m_address);
}

size_t QorSACNIdentity::hash() const
{
    return qHash(m_CID) ^ size_t(m_universe) ^ (size_t(m_preview) << 16) ^ size_t(QorMXAddressKey::family(m_address))
        ^ size_t(QorMXAddressKey::ipv4(m_address));
}

QString QorSACNIdentity::description() const
{
    auto address = QorSockAddress::sockAddressWithData(m_address);
    return QString::asprintf("<QorSACNIdentity: %p, %s, %u>", static_cast<const void*>(this),
                             qPrintable(address ? address->addressString() : QStringLiteral("(null)")),
                             unsigned(m_universe));
}

void QorSACNIdentity::encodeWithCoder(TSKeyedArchiver& coder) const
{
    coder.encodeInt(m_universe, QStringLiteral("universe"));
    coder.encodeData(m_CID, QStringLiteral("CID"));
    coder.encodeInt(m_preview ? 1 : 0, QStringLiteral("preview"));
    if (auto address = QorSockAddress::sockAddressWithData(m_address))
        coder.encodeObject(address.get(), QStringLiteral("address"));
}

bool QorSACNIdentity::initWithCoder(TSKeyedUnarchiver& coder)
{
    m_universe = quint16(coder.decodeIntForKey(QStringLiteral("universe")));
    m_CID = coder.decodeDataForKey(QStringLiteral("CID"));
    m_preview = coder.decodeIntForKey(QStringLiteral("preview")) != 0;
    if (auto address = coder.decodeObjectOfClass<QorSockAddress>(QStringLiteral("address")))
        m_address = address->data();
    return true;
}

void QorSACNIdentity::registerCodingClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QorSockAddress::registerCodingClasses();
        TSKeyedUnarchiver::registerClass<QorSACNIdentity>(QStringLiteral("QorSACNIdentity"));
    });
}
