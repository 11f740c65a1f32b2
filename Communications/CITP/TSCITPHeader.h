#pragma once

#include "TSCITPData.h"

#include <memory>

// The 20-byte header that starts every CITP message.
class TSCITPHeader {
public:
    static constexpr qsizetype kSize = 20;

    TSCITPHeader() = default;
    virtual ~TSCITPHeader() = default;

    // Bytes 0-19; none when they are fewer or do not start with "CITP".
    static std::shared_ptr<TSCITPHeader> headerWithData(const QByteArray& data);
    virtual QByteArray data() const;
    virtual std::shared_ptr<TSCITPHeader> clone() const { return std::make_shared<TSCITPHeader>(*this); }

    quint32 cookie() const { return m_cookie; }
    void setCookie(quint32 v) { m_cookie = v; }
    quint8 versionMajor() const { return m_versionMajor; }
    void setVersionMajor(quint8 v) { m_versionMajor = v; }
    quint8 versionMinor() const { return m_versionMinor; }
    void setVersionMinor(quint8 v) { m_versionMinor = v; }
    quint16 requestIndex() const { return m_requestIndex; }
    void setRequestIndex(quint16 v) { m_requestIndex = v; }
    quint32 messageSize() const { return m_messageSize; }
    void setMessageSize(quint32 v) { m_messageSize = v; }
    quint16 messagePartCount() const { return m_messagePartCount; }
    void setMessagePartCount(quint16 v) { m_messagePartCount = v; }
    quint16 messagePart() const { return m_messagePart; }
    void setMessagePart(quint16 v) { m_messagePart = v; }
    quint32 citpContentType() const { return m_citpContentType; }
    void setCitpContentType(quint32 v) { m_citpContentType = v; }

protected:
    // Fills the CITP fields from the reader; false when they are not CITP.
    bool readCITPFields(TSCITPReader& reader);

private:
    quint32 m_cookie = TSCITPCookie("CITP");
    quint8 m_versionMajor = 1;
    quint8 m_versionMinor = 0;
    quint16 m_requestIndex = 0;
    quint32 m_messageSize = 0;
    quint16 m_messagePartCount = 1;
    quint16 m_messagePart = 0;
    quint32 m_citpContentType = 0;
};

// The CITP header and the PINF message's cookie (24 bytes).
class TSPINFHeader : public TSCITPHeader {
public:
    static constexpr qsizetype kSize = 24;

    static std::shared_ptr<TSPINFHeader> headerWithData(const QByteArray& data);
    QByteArray data() const override;
    std::shared_ptr<TSCITPHeader> clone() const override { return std::make_shared<TSPINFHeader>(*this); }

    quint32 pinfContentType() const { return m_pinfContentType; }
    void setPinfContentType(quint32 v) { m_pinfContentType = v; }

private:
    quint32 m_pinfContentType = 0;
};

// The CITP header, the MSEX version and the MSEX message's cookie (26 bytes).
class TSMSEXHeader : public TSCITPHeader {
public:
    static constexpr qsizetype kSize = 26;

    // The body layout a version asks for.
    enum class Form { V10, V11, V12 };

    static std::shared_ptr<TSMSEXHeader> headerWithData(const QByteArray& data);
    QByteArray data() const override;
    std::shared_ptr<TSCITPHeader> clone() const override { return std::make_shared<TSMSEXHeader>(*this); }

    quint8 msexVersionMajor() const { return m_msexVersionMajor; }
    void setMsexVersionMajor(quint8 v) { m_msexVersionMajor = v; }
    quint8 msexVersionMinor() const { return m_msexVersionMinor; }
    void setMsexVersionMinor(quint8 v) { m_msexVersionMinor = v; }
    quint32 msexContentType() const { return m_msexContentType; }
    void setMsexContentType(quint32 v) { m_msexContentType = v; }

    // 1.0 and 1.1 as they are; every other version reads and writes as 1.2.
    Form form() const;

private:
    quint8 m_msexVersionMajor = 1;
    quint8 m_msexVersionMinor = 0;
    quint32 m_msexContentType = 0;
};
