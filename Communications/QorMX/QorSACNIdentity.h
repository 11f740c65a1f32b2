#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include "TSCoding.h"

// One sACN universe of one source component (CID, 16 bytes), with the
// destination or source address (a socket-address byte string; empty: none).
class QorSACNIdentity final : public TSCoding {
public:
    QorSACNIdentity() = default;
    explicit QorSACNIdentity(quint16 universe, const QByteArray& CID = QByteArray(), bool preview = false,
                             const QByteArray& address = QByteArray());

    // The shared CID, preview off and the universe's destination.
    static QorSACNIdentity identityWithUniverse(quint16 universe);
    // The process's component identifier, kept in the user default
    // "QorMXSACNCID" and made once.
    static QByteArray sharedCID();
    // 16 bytes of a new random UUID.
    static QByteArray generateCID();
    static inline const QString SharedCIDKey = QStringLiteral("QorMXSACNCID");

    quint16 universe() const { return m_universe; }
    QByteArray CID() const { return m_CID; }
    bool preview() const { return m_preview; }
    QByteArray address() const { return m_address; }

    bool isEqual(const QorSACNIdentity& other) const;
    friend bool operator==(const QorSACNIdentity& a, const QorSACNIdentity& b) { return a.isEqual(b); }
    size_t hash() const;
    QString description() const;

    QString classNameForCoder() const override { return QStringLiteral("QorSACNIdentity"); }
    void encodeWithCoder(TSKeyedArchiver& coder) const override;
    bool initWithCoder(TSKeyedUnarchiver& coder) override;
    static void registerCodingClasses();

private:
    quint16 m_universe = 0;
    QByteArray m_CID;
    bool m_preview = false;
    QByteArray m_address;
};

inline size_t qHash(const QorSACNIdentity& identity, size_t seed = 0)
{
    return identity.hash() ^ seed;
}
