/*
 * Models the media-server messages as one base class and a subclass for each content type. A
 * subclass supplies its cookie, its fields and a pair of body functions, while the base owns the
 * header, the look-up by content type and the assembly in data(). To send, construct a message,
 * set its version and fields, call prepareHeader() and then data(). Received bytes enter through
 * messageWithData and come back as the matching subclass, or as none. The version in the header
 * decides which fields travel, so some fields are left out of older forms.
 */
#pragma once

#include "TSCITPMessage.h"
#include "TSMSEXRecords.h"

#include <QList>
#include <QStringList>

// The media-server layer. Each message reads and writes its body in the
// form of its own header's MSEX version.
class TSMSEXMessage : public TSCITPMessage {
public:
    // Installs a TSMSEXHeader in place of the plain one from TSCITPMessage, which msexHeader()
    // depends on.
    TSMSEXMessage();
    static quint32 protocolCookie() { return TSCITPCookie("MSEX"); }
    // Must be overridden together with protocolCookie(): the static call is bound to the class it
    // is written in, so a subclass without its own override would answer "MSEX".
    quint32 classCookie() const override { return protocolCookie(); }

    // Reads by the MSEX content type at bytes 22-25; none unless it names
    // one of the message classes.
    static std::shared_ptr<TSCITPMessage> messageWithData(const QByteArray& data);
    // The registry entries of the MSEX base and its message classes.
    static QList<TSCITPMessageClass> messageClasses();

    // Null when setHeader() was given a header of another kind. data() then answers none and the
    // setters that use it do nothing.
    std::shared_ptr<TSMSEXHeader> msexHeader() const { return headerAs<TSMSEXHeader>(); }
    // Sets the MSEX version of the message's header.
    void setMSEXVersion(quint8 major, quint8 minor);

    // Empty when the class writes no body or the header is not an MSEX one; otherwise the header
    // followed by the body. prepareHeader() measures this result.
    QByteArray data() const override;

protected:
    // Sets the MSEX content type of the header to the class's cookie.
    void setOwnContentType();
    // The body after the 26 header bytes, in the header's form; a class that
    // writes nothing of its own answers none from data().
    virtual bool writesBody() const { return false; }
    // The header passed in is the one already written to the output. Use its form and not a fresh
    // msexHeader(), so that both parts match.
    virtual void writeBody(QByteArray& /*out*/, const TSMSEXHeader& /*header*/) const {}
    // False when the fields run past the end of the data.
    virtual bool readBody(TSCITPReader& /*reader*/, const TSMSEXHeader& /*header*/) { return false; }

    // Both templates are defined in TSMSEXMessage.cpp, so a new class is instantiated there,
    // through its entry in messageClasses().
    template <typename M>
    static std::shared_ptr<TSCITPMessage> readMessage(const QByteArray& data);
    template <typename M>
    static TSCITPMessageClass messageClass(const char* name);
};

// Names one content type in its body, the cookie given to nackMessageForContentType().
class TSMSEXNackMessage : public TSMSEXMessage {
public:
    // The call has to be repeated in every message class; without it the header would keep the
    // content type "MSEX", which messageWithData refuses.
    TSMSEXNackMessage() { setOwnContentType(); }
    static quint32 protocolCookie() { return TSCITPCookie("Nack"); }
    quint32 classCookie() const override { return protocolCookie(); }
    static std::shared_ptr<TSMSEXNackMessage> nackMessageForContentType(quint32 contentType);

    quint32 receivedContentType() const { return m_receivedContentType; }
    // Takes the cookie as a number, as TSCITPCookie() or a header yields it; no check is made that
    // a class for it exists.
    void setReceivedContentType(quint32 v) { m_receivedContentType = v; }

protected:
    // Without this override data() would return nothing, and writeBody would not be called.
    bool writesBody() const override { return true; }
    void writeBody(QByteArray& out, const TSMSEXHeader& header) const override;
    bool readBody(TSCITPReader& reader, const TSMSEXHeader& header) override;

private:
    // Stays 0 until it is set or read, and a 0 is written like any other value.
    quint32 m_receivedContentType = 0;
};

// The client's MSEX versions. Written, it always lists 1.0, 1.1 and 1.2.
class TSMSEXCInfMessage : public TSMSEXMessage {
public:
    TSMSEXCInfMessage() { setOwnContentType(); }
    static quint32 protocolCookie() { return TSCITPCookie("CInf"); }
    quint32 classCookie() const override { return protocolCookie(); }

    // The versions a peer listed, in the order received. A message made for sending has an empty
    // list here although its bytes carry three versions.
    QList<quint16> supportedMSEXVersions() const { return m_versions; }
    void addSupportedMSEXVersion(quint16 v) { m_versions.append(v); }
    void removeAllSupportedMSEXVersions() { m_versions.clear(); }

protected:
    bool writesBody() const override { return true; }
    void writeBody(QByteArray& out, const TSMSEXHeader& header) const override;
    // Adds to the list without clearing it first, which suits the fresh object readMessage creates
    // for each message.
    bool readBody(TSCITPReader& reader, const TSMSEXHeader& header) override;

private:
    // One entry per version with the major number in the high byte: 0x0101 is 1.1.
    QList<quint16> m_versions;
};

// The server information.
class TSMSEXSInfMessage : public TSMSEXMessage {
public:
    // The factory below is the shorter way to fill name, uuid and product version; library types
    // and DMX sources are set separately.
    TSMSEXSInfMessage() { setOwnContentType(); }
    static quint32 protocolCookie() { return TSCITPCookie("SInf"); }
    quint32 classCookie() const override { return protocolCookie(); }
    // Version bytes from the first three dot-separated parts of the text.
    static std::shared_ptr<TSMSEXSInfMessage> sinfMessageForProductName(const QString& name, const QString& uuid,
                                                                        const QString& productVersion);

    // Sent and read in the 1.2 form alone, so it is empty on a message read from an older peer.
    QString uuid() const { return m_uuid; }
    void setUuid(const QString& v) { m_uuid = v; }
    QString productName() const { return m_productName; }
    void setProductName(const QString& v) { m_productName = v; }
    quint8 productVersionMajor() const { return m_major; }
    void setProductVersionMajor(quint8 v) { m_major = v; }
    quint8 productVersionMinor() const { return m_minor; }
    void setProductVersionMinor(quint8 v) { m_minor = v; }
    // Another field of the 1.2 form alone: from a 1.0 or 1.1 message it reads 0, which cannot be
    // told from a real 0.
    quint8 productVersionBugfix() const { return m_bugfix; }
    void setProductVersionBugfix(quint8 v) { m_bugfix = v; }
    quint16 supportedLibraryTypes() const { return m_libraryTypes; }
    // A 16-bit value passed through unchanged; nothing here checks it, and just the 1.2 form sends
    // it.
    void setSupportedLibraryTypes(quint16 v) { m_libraryTypes = v; }
    QStringList dmxSources() const { return m_dmxSources; }
    // One source per call, kept in call order. The count goes out as one byte, which can state 255
    // at most.
    void addDMXSource(const QString& v) { m_dmxSources.append(v); }
    void removeAllDMXSources() { m_dmxSources.clear(); }
    // This list and the two format lists report what a peer sent. The written bytes take their
    // versions and formats from constants in TSMSEXMessage.cpp.
    QList<quint16> supportedMSEXVersions() const { return m_versions; }
    void addSupportedMSEXVersion(quint16 v) { m_versions.append(v); }
    void removeAllSupportedMSEXVersions() { m_versions.clear(); }
    // Each format is a cookie, so it can be compared with a value such as TSCITPCookie("JPEG").
    QList<quint32> thumbnailFormats() const { return m_thumbnailFormats; }
    void addThumbnailFormat(quint32 v) { m_thumbnailFormats.append(v); }
    void removeAllthumbnailFormats() { m_thumbnailFormats.clear(); }
    QList<quint32> streamFormats() const { return m_streamFormats; }
    void addStreamFormat(quint32 v) { m_streamFormats.append(v); }
    void removeAllStreamFormats() { m_streamFormats.clear(); }

protected:
    bool writesBody() const override { return true; }
    void writeBody(QByteArray& out, const TSMSEXHeader& header) const override;
    bool readBody(TSCITPReader& reader, const TSMSEXHeader& header) override;

private:
    // Kept at any length; the 36-byte limit is applied when writing.
    QString m_uuid;
    QString m_productName;
    quint8 m_major = 0;
    quint8 m_minor = 0;
    quint8 m_bugfix = 0;
    quint16 m_libraryTypes = 0;
    // The one list of this message that travels in all forms.
    QStringList m_dmxSources;
    QList<quint16> m_versions;
    // readBody fills this list before m_streamFormats, since the two follow each other in the data
    // with a count each.
    QList<quint32> m_thumbnailFormats;
    QList<quint32> m_streamFormats;
};

// The status of the server's layers, one record each. The count is one byte in every form, unlike
// the counts of the library messages, which grow to two bytes in 1.2.
class TSMSEXLStaMessage : public TSMSEXMessage {
public:
    TSMSEXLStaMessage() { setOwnContentType(); }
    static quint32 protocolCookie() { return TSCITPCookie("LSta"); }
    quint32 classCookie() const override { return protocolCookie(); }

    QList<TSMSEXLayerStatus> layerStatuses() const { return m_layers; }
    // Order matters: the records are written as added and read back in that order.
    void addLayerStatus(const TSMSEXLayerStatus& v) { m_layers.append(v); }
    void removeAllLayerStatuses() { m_layers.clear(); }

protected:
    bool writesBody() const override { return true; }
    // Every record gets the header as well, so that its own layout can follow the version.
    void writeBody(QByteArray& out, const TSMSEXHeader& header) const override;
    bool readBody(TSCITPReader& reader, const TSMSEXHeader& header) override;

private:
    // May be empty; the body is then a single count byte of 0.
    QList<TSMSEXLayerStatus> m_layers;
};

// A request for element libraries.
class TSMSEXGELIMessage : public TSMSEXMessage {
public:
    TSMSEXGELIMessage() { setOwnContentType(); }
    static quint32 protocolCookie() { return TSCITPCookie("GELI"); }
    quint32 classCookie() const override { return protocolCookie(); }

    quint8 libraryType() const { return m_libraryType; }
    void setLibraryType(quint8 v) { m_libraryType = v; }
    // Absent from the 1.0 form, where a read message keeps the default id.
    MSEXLibraryId libraryParentId() const { return m_parentId; }
    void setLibraryParentId(MSEXLibraryId v) { m_parentId = v; }
    // The requested numbers in the order sent, duplicates included. An empty list is a valid
    // request and is written as a count of 0.
    QList<quint8> libraryNumbers() const { return m_numbers; }
    void addLibraryNumber(quint8 v) { m_numbers.append(v); }
    void removeAllLibraryNumbers() { m_numbers.clear(); }

protected:
    bool writesBody() const override { return true; }
    void writeBody(QByteArray& out, const TSMSEXHeader& header) const override;
    bool readBody(TSCITPReader& reader, const TSMSEXHeader& header) override;

private:
    quint8 m_libraryType = 0;
    MSEXLibraryId m_parentId;
    // One byte per number in every form; just the count in front changes its width, from 1 byte to
    // 2 in 1.2.
    QList<quint8> m_numbers;
};

// Carries library records under one library type, the counterpart of the GELI request.
class TSMSEXELInMessage : public TSMSEXMessage {
public:
    TSMSEXELInMessage() { setOwnContentType(); }
    static quint32 protocolCookie() { return TSCITPCookie("ELIn"); }
    quint32 classCookie() const override { return protocolCookie(); }

    // Stated once for the whole message and not per record, so libraries of different types need
    // separate messages.
    quint8 libraryType() const { return m_libraryType; }
    void setLibraryType(quint8 v) { m_libraryType = v; }
    // Returns a copy of the list; changes to it do not reach the message.
    QList<TSMSEXElementLibraryInfo> libraries() const { return m_libraries; }
    void addLibrary(const TSMSEXElementLibraryInfo& v) { m_libraries.append(v); }
    void removeAllLibraries() { m_libraries.clear(); }

protected:
    bool writesBody() const override { return true; }
    void writeBody(QByteArray& out, const TSMSEXHeader& header) const override;
    // Rejects the message when any record fails, so a returned message has as many libraries as
    // its count stated.
    bool readBody(TSCITPReader& reader, const TSMSEXHeader& header) override;

private:
    quint8 m_libraryType = 0;
    QList<TSMSEXElementLibraryInfo> m_libraries;
};

// A request for element (media) information.
class TSMSEXGEInMessage : public TSMSEXMessage {
public:
    TSMSEXGEInMessage() { setOwnContentType(); }
    static quint32 protocolCookie() { return TSCITPCookie("GEIn"); }
    quint32 classCookie() const override { return protocolCookie(); }

    quint8 libraryType() const { return m_libraryType; }
    void setLibraryType(quint8 v) { m_libraryType = v; }
    // Filled when reading 1.0 alone; from 1.1 on libraryId() holds the library and this stays 0.
    // Test the header's form before choosing between them.
    quint8 libraryNumber() const { return m_libraryNumber; }
    void setLibraryNumber(quint8 v) { m_libraryNumber = v; }
    MSEXLibraryId libraryId() const { return m_libraryId; }
    void setLibraryId(MSEXLibraryId v) { m_libraryId = v; }
    // As in the other requests, an empty list reads without error, so the code that answers must
    // decide what no numbers means.
    QList<quint8> elementNumbers() const { return m_elements; }
    void addElementNumber(quint8 v) { m_elements.append(v); }
    void removeAllElementNumbers() { m_elements.clear(); }

protected:
    bool writesBody() const override { return true; }
    void writeBody(QByteArray& out, const TSMSEXHeader& header) const override;
    bool readBody(TSCITPReader& reader, const TSMSEXHeader& header) override;

private:
    quint8 m_libraryType = 0;
    quint8 m_libraryNumber = 0;
    // Not kept in step with m_libraryNumber: setting one does not change the other.
    MSEXLibraryId m_libraryId;
    QList<quint8> m_elements;
};

// Carries media records of one library, the counterpart of the GEIn request. It has no library
// type, so the receiver has to know it from the request.
class TSMSEXMEInMessage : public TSMSEXMessage {
public:
    TSMSEXMEInMessage() { setOwnContentType(); }
    static quint32 protocolCookie() { return TSCITPCookie("MEIn"); }
    quint32 classCookie() const override { return protocolCookie(); }

    quint8 libraryNumber() const { return m_libraryNumber; }
    void setLibraryNumber(quint8 v) { m_libraryNumber = v; }
    // Valid for 1.1 and 1.2; a 1.0 message gives the default id here and the library in
    // libraryNumber().
    MSEXLibraryId libraryId() const { return m_libraryId; }
    void setLibraryId(MSEXLibraryId v) { m_libraryId = v; }
    QList<TSMSEXElementMediaInfo> elementMediaInfo() const { return m_media; }
    // Appends without looking for duplicates, and the count sent is the length of the list.
    void addElementMediaInfo(const TSMSEXElementMediaInfo& v) { m_media.append(v); }
    void removeAllElementMediaInfo() { m_media.clear(); }

protected:
    bool writesBody() const override { return true; }
    void writeBody(QByteArray& out, const TSMSEXHeader& header) const override;
    // Reads the count before any record and keeps nothing on failure, because readMessage drops
    // the whole object.
    bool readBody(TSCITPReader& reader, const TSMSEXHeader& header) override;

private:
    // The library in the 1.0 form; m_libraryId takes its place in the others.
    quint8 m_libraryNumber = 0;
    MSEXLibraryId m_libraryId;
    QList<TSMSEXElementMediaInfo> m_media;
};

// A request for thumbnails.
class TSMSEXGEThMessage : public TSMSEXMessage {
public:
    TSMSEXGEThMessage() { setOwnContentType(); }
    static quint32 protocolCookie() { return TSCITPCookie("GETh"); }
    quint32 classCookie() const override { return protocolCookie(); }

    // A format cookie, the same kind of value SInf lists among its thumbnail formats. It is not
    // checked against that list here.
    quint32 thumbnailFormat() const { return m_format; }
    void setThumbnailFormat(quint32 v) { m_format = v; }
    quint16 thumbnailWidth() const { return m_width; }
    void setThumbnailWidth(quint16 v) { m_width = v; }
    quint16 thumbnailHeight() const { return m_height; }
    void setThumbnailHeight(quint16 v) { m_height = v; }
    // Passed through as the raw byte; no bit of it is interpreted in this class.
    quint8 thumbnailFlags() const { return m_flags; }
    void setThumbnailFlags(quint8 v) { m_flags = v; }
    quint8 libraryType() const { return m_libraryType; }
    void setLibraryType(quint8 v) { m_libraryType = v; }
    // The library of a 1.0 request. In later forms it is neither written nor read.
    quint8 libraryNumber() const { return m_libraryNumber; }
    void setLibraryNumber(quint8 v) { m_libraryNumber = v; }
    MSEXLibraryId libraryId() const { return m_libraryId; }
    void setLibraryId(MSEXLibraryId v) { m_libraryId = v; }
    QList<quint8> elementNumbers() const { return m_elements; }
    void addElementNumber(quint8 v) { m_elements.append(v); }
    void removeAllElementNumbers() { m_elements.clear(); }

protected:
    bool writesBody() const override { return true; }
    void writeBody(QByteArray& out, const TSMSEXHeader& header) const override;
    bool readBody(TSCITPReader& reader, const TSMSEXHeader& header) override;

private:
    // Format, size and flags come before the library in this body, while EThn puts the library and
    // element first. The two layouts cannot share code as they stand.
    quint32 m_format = 0;
    quint16 m_width = 0;
    quint16 m_height = 0;
    quint8 m_flags = 0;
    quint8 m_libraryType = 0;
    quint8 m_libraryNumber = 0;
    MSEXLibraryId m_libraryId;
    // One request can ask for several elements, whereas an EThn carries a single one.
    QList<quint8> m_elements;
};

// One thumbnail.
class TSMSEXEThnMessage : public TSMSEXMessage {
public:
    // The largest thumbnail the 2-byte length can state.
    static constexpr qsizetype kMaxThumbnailBytes = 65535;

    // As an EThn holds one element, a request for several takes a message for each.
    TSMSEXEThnMessage() { setOwnContentType(); }
    static quint32 protocolCookie() { return TSCITPCookie("EThn"); }
    quint32 classCookie() const override { return protocolCookie(); }

    quint8 libraryType() const { return m_libraryType; }
    void setLibraryType(quint8 v) { m_libraryType = v; }
    quint8 libraryNumber() const { return m_libraryNumber; }
    void setLibraryNumber(quint8 v) { m_libraryNumber = v; }
    // The element this thumbnail belongs to, always one byte and placed right after the library,
    // whichever form that has.
    quint8 elementNumber() const { return m_elementNumber; }
    void setElementNumber(quint8 v) { m_elementNumber = v; }
    MSEXLibraryId libraryId() const { return m_libraryId; }
    void setLibraryId(MSEXLibraryId v) { m_libraryId = v; }
    quint32 thumbnailFormat() const { return m_format; }
    void setThumbnailFormat(quint32 v) { m_format = v; }
    // Stated by the sender and not compared with the image data on writing or reading.
    quint16 thumbnailWidth() const { return m_width; }
    void setThumbnailWidth(quint16 v) { m_width = v; }
    quint16 thumbnailHeight() const { return m_height; }
    void setThumbnailHeight(quint16 v) { m_height = v; }
    QByteArray thumbnailData() const { return m_thumbnail; }
    // Takes data of any size. The limit is applied when writing, so thumbnailData() can still
    // return bytes that were not sent.
    void setThumbnailData(const QByteArray& v) { m_thumbnail = v; }

protected:
    bool writesBody() const override { return true; }
    // Bytes beyond what the length can state go out as an empty thumbnail.
    void writeBody(QByteArray& out, const TSMSEXHeader& header) const override;
    // The stated length alone decides how many bytes are taken, and the message is refused when
    // fewer are left.
    bool readBody(TSCITPReader& reader, const TSMSEXHeader& header) override;

private:
    quint8 m_libraryType = 0;
    quint8 m_libraryNumber = 0;
    quint8 m_elementNumber = 0;
    MSEXLibraryId m_libraryId;
    quint32 m_format = 0;
    quint16 m_width = 0;
    quint16 m_height = 0;
    // The encoded image as raw bytes, in the format named by m_format; it is neither decoded nor
    // converted here.
    QByteArray m_thumbnail;
};
