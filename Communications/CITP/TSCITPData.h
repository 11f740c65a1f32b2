#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Byte-level helpers of the CITP wire format: little-endian integers,
// four-character cookies, the two string encodings and a bounded cursor.

// A four-character code as the number whose little-endian bytes are its
// characters: "CITP" is 0x50544943.
constexpr quint32 TSCITPCookie(const char (&code)[5])
{
    return quint32(quint8(code[0])) | quint32(quint8(code[1])) << 8 | quint32(quint8(code[2])) << 16
        | quint32(quint8(code[3])) << 24;
}
// The four characters of a cookie (unprintable bytes as they are).
QByteArray TSCITPCookieString(quint32 cookie);

// UTF-8 bytes and one zero byte; a null string is the zero byte alone.
QByteArray utf8EncodedCITPData(const QString& text);
// UTF-16 little-endian code units and one zero code unit.
QByteArray utf16EncodedCITPData(const QString& text);

namespace TSCITPWrite {
void u8(QByteArray& out, quint64 value);
void u16(QByteArray& out, quint64 value);
void u32(QByteArray& out, quint64 value);
void u64(QByteArray& out, quint64 value);
} // namespace TSCITPWrite

// Reads fields of one message from its bytes. Every read is bounded by the
// end of the data: a read that does not fit marks the reader as failed
// (answering 0) and leaves the cursor where it was.
class TSCITPReader {
public:
    explicit TSCITPReader(const QByteArray& data, qsizetype position = 0) : m_data(data), m_position(position) {}

    qsizetype position() const { return m_position; }
    void setPosition(qsizetype position) { m_position = position; }
    qsizetype remaining() const { return m_position < m_data.size() ? m_data.size() - m_position : 0; }
    bool failed() const { return m_failed; }
    void fail() { m_failed = true; }

    quint8 u8() { return quint8(read(1)); }
    quint16 u16() { return quint16(read(2)); }
    quint32 u32() { return quint32(read(4)); }
    quint64 u64() { return read(8); }
    // A string up to its terminator; none (cursor unmoved, reader not failed)
    // when no terminator comes before the end.
    std::optional<QString> ucs1();
    std::optional<QString> ucs2();
    // Exactly n bytes, the text up to a zero byte among them.
    QString fixedUcs1(qsizetype n);
    QByteArray bytes(qsizetype n);

private:
    quint64 read(int width);

    const QByteArray& m_data;
    qsizetype m_position;
    bool m_failed = false;
};
