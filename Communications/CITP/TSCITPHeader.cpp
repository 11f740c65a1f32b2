#include "TSCITPHeader.h"

bool TSCITPHeader::readCITPFields(TSCITPReader& reader)
{
    m_cookie = reader.u32();
    m_versionMajor = reader.u8();
    m_versionMinor = reader.u8();
    m_requestIndex = reader.u16();
    m_messageSize = reader.u32();
    m_messagePartCount = reader.u16();
    m_messagePart = reader.u16();
    m_citpContentType = reader.u32();
    return !reader.failed() && m_cookie == TSCITPCookie("CITP");
}

std::shared_ptr<TSCITPHeader> TSCITPHeader::headerWithData(const QByteArray& data)
{
    auto header = std::make_shared<TSCITPHeader>();
    TSCITPReader reader(data);
    return header->readCITPFields(reader) ? header : nullptr;
}

QByteArray TSCITPHeader::data() const
{
    QByteArray out;
    out.reserve(kSize);
    TSCITPWrite::u32(out, m_cookie);
    TSCITPWrite::u8(out, m_versionMajor);
    TSCITPWrite::u8(out, m_versionMinor);
    TSCITPWrite::u16(out, m_requestIndex);
    TSCITPWrite::u32(out, m_messageSize);
    TSCITPWrite::u16(out, m_messagePartCount);
    TSCITPWrite::u16(out, m_messagePart);
    TSCITPWrite::u32(out, m_citpContentType);
    return out;
}

std::shared_ptr<TSPINFHeader> TSPINFHeader::headerWithData(const QByteArray& data)
{
    auto header = std::make_shared<TSPINFHeader>();
    TSCITPReader reader(data);
    if (!header->readCITPFields(reader))
        return nullptr;
    header->m_pinfContentType = reader.u32();
    return reader.failed() ? nullptr : header;
}

QByteArray TSPINFHeader::data() const
{
    QByteArray out = TSCITPHeader::data();
    TSCITPWrite::u32(out, m_pinfContentType);
    return out;
}

std::shared_ptr<TSMSEXHeader> TSMSEXHeader::headerWithData(const QByteArray& data)
{
    auto header = std::make_shared<TSMSEXHeader>();
    TSCITPReader reader(data);
    if (!header->readCITPFields(reader))
        return nullptr;
    header->m_msexVersionMajor = reader.u8();
    header->m_msexVersionMinor = reader.u8();
    header->m_msexContentType = reader.u32();
    return reader.failed() ? nullptr : header;
}

QByteArray TSMSEXHeader::data() const
{
    QByteArray out = TSCITPHeader::data();
    TSCITPWrite::u8(out, m_msexVersionMajor);
    TSCITPWrite::u8(out, m_msexVersionMinor);
    TSCITPWrite::u32(out, m_msexContentType);
    return out;
}

TSMSEXHeader::Form TSMSEXHeader::form() const
{
    if (m_msexVersionMajor == 1 && m_msexVersionMinor == 0)
        return Form::V10;
    if (m_msexVersionMajor == 1 && m_msexVersionMinor == 1)
        return Form::V11;
    return Form::V12;
}
