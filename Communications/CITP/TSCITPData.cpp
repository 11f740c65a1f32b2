#include "TSCITPData.h"

#include <QStringDecoder>

QByteArray TSCITPCookieString(quint32 cookie)
{
    QByteArray text(4, '\0');
    for (int i = 0; i < 4; ++i)
        text[i] = char((cookie >> (8 * i)) & 0xFF);
    return text;
}

QByteArray utf8EncodedCITPData(const QString& text)
{
    QByteArray data = text.toUtf8();
    data.append('\0');
    return data;
}

QByteArray utf16EncodedCITPData(const QString& text)
{
    QByteArray data;
    data.reserve((text.size() + 1) * 2);
    for (QChar c : text)
        TSCITPWrite::u16(data, c.unicode());
    TSCITPWrite::u16(data, 0);
    return data;
}

namespace TSCITPWrite {
namespace {
void put(QByteArray& out, quint64 value, int width)
{
    for (int i = 0; i < width; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}
} // namespace
void u8(QByteArray& out, quint64 value) { put(out, value, 1); }
void u16(QByteArray& out, quint64 value) { put(out, value, 2); }
void u32(QByteArray& out, quint64 value) { put(out, value, 4); }
void u64(QByteArray& out, quint64 value) { put(out, value, 8); }
} // namespace TSCITPWrite

quint64 TSCITPReader::read(int width)
{
    if (m_failed || remaining() < width) {
        m_failed = true;
        return 0;
    }
    quint64 value = 0;
    for (int i = 0; i < width; ++i)
        value |= quint64(quint8(m_data[m_position + i])) << (8 * i);
    m_position += width;
    return value;
}

std::optional<QString> TSCITPReader::ucs1()
{
    if (m_failed)
        return std::nullopt;
    const qsizetype end = m_position < m_data.size() ? m_data.indexOf('\0', m_position) : -1;
    if (end < 0)
        return std::nullopt;
    const QString text = QString::fromUtf8(m_data.constData() + m_position, end - m_position);
    m_position = end + 1;
    return text;
}

std::optional<QString> TSCITPReader::ucs2()
{
    if (m_failed)
        return std::nullopt;
    for (qsizetype at = m_position; at + 1 < m_data.size(); at += 2) {
        if (m_data[at] != '\0' || m_data[at + 1] != '\0')
            continue;
        QString text;
        text.reserve((at - m_position) / 2);
        for (qsizetype i = m_position; i < at; i += 2)
            text.append(QChar(char16_t(quint8(m_data[i]) | quint8(m_data[i + 1]) << 8)));
        m_position = at + 2;
        return text;
    }
    return std::nullopt;
}

QString TSCITPReader::fixedUcs1(qsizetype n)
{
    const QByteArray raw = bytes(n);
    const qsizetype zero = raw.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? raw : raw.left(zero));
}

QByteArray TSCITPReader::bytes(qsizetype n)
{
    if (m_failed || n < 0 || remaining() < n) {
        m_failed = true;
        return {};
    }
    const QByteArray raw = m_data.mid(m_position, n);
    m_position += n;
    return raw;
}
