#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "TSCoding.h"

// A received or built datagram: its bytes and the peer's socket address (a
// socket-address byte string, empty when none). Immutable once made; the
// factories give null for data shorter than the class's minimum length.
class QorMXPacket : public TSCoding {
public:
    QorMXPacket() = default;
    ~QorMXPacket() override = default;

    static std::shared_ptr<const QorMXPacket> initWithData(const QByteArray& data, const QByteArray& address = QByteArray());
    static constexpr qsizetype minLength() { return 0; }

    QByteArray data() const { return m_data; }
    QByteArray address() const { return m_address; }

    QString classNameForCoder() const override { return QStringLiteral("QorMXPacket"); }
    void encodeWithCoder(TSKeyedArchiver& coder) const override;
    // Goes through the same length test as the factories.
    bool initWithCoder(TSKeyedUnarchiver& coder) override;
    static void registerCodingClasses();

protected:
    QorMXPacket(const QByteArray& data, const QByteArray& address) : m_data(data), m_address(address) {}
    virtual qsizetype minimumLength() const { return minLength(); }
    // Big-endian and little-endian 16-bit reads; the callers check the length.
    quint16 be16(qsizetype offset) const;
    quint32 be32(qsizetype offset) const;
    quint8 byteAt(qsizetype offset) const { return quint8(m_data.at(offset)); }

    QByteArray m_data;
    QByteArray m_address;
};
