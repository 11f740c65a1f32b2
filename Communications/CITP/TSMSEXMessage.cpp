/*
 * Turns the media-server messages into bytes and back. Reading takes two look-ups: the CITP layer
 * finds the MSEX entry, whose reader looks up the MSEX content type and calls readMessage for the
 * class found, which parses the header and lets the class read its body. Writing goes through
 * data(), which puts the header bytes first and then calls writeBody. Both directions take the
 * form from the header, so the writeBody and readBody of a class must keep the same field order
 * and the same form tests.
 */
#include "TSMSEXMessage.h"

using Form = TSMSEXHeader::Form;
using namespace TSCITPWrite;

namespace {

// The major version is in the high byte and the minor in the low one, so 0x0102 is 1.2. CInf and
// the 1.2 form of SInf write this list rather than the versions stored in the message.
const QList<quint16> kWrittenVersions = {0x0100, 0x0101, 0x0102};
// Cookies have four characters, hence the space after PNG.
const QList<quint32> kWrittenFormats = {TSCITPCookie("RGB8"), TSCITPCookie("JPEG"), TSCITPCookie("PNG ")};

// A count as wide as the form asks: 2 bytes in 1.2, else 1.
void writeCount(QByteArray& out, qsizetype count, Form form)
{
    if (form == Form::V12)
        u16(out, quint64(count));
    else
        u8(out, quint64(count));
}

// The result is 16 bits wide to hold either form. A failed read shows in reader.failed(), which
// the callers or readBytes test before they use the count.
quint16 readCount(TSCITPReader& reader, Form form)
{
    return form == Form::V12 ? reader.u16() : reader.u8();
}

// count entries of one byte each; false when they do not fit.
bool readBytes(TSCITPReader& reader, quint32 count, QList<quint8>& into)
{
    // Checked before the reserve, so a count of 65535 in a short message costs no memory. This
    // also catches a failure while the count itself was read; a count of 0 succeeds and adds
    // nothing.
    if (reader.failed() || reader.remaining() < qsizetype(count))
        return false;
    into.reserve(count);
    for (quint32 i = 0; i < count; ++i)
        into.append(reader.u8());
    return true;
}

} // namespace

// The MSEX content type set here is the layer's own cookie. Each message class replaces it by
// calling setOwnContentType() in its constructor.
TSMSEXMessage::TSMSEXMessage()
{
    auto h = std::make_shared<TSMSEXHeader>();
    h->setCitpContentType(protocolCookie());
    h->setMsexContentType(protocolCookie());
    setHeader(h);
}

// Relies on the virtual classCookie(), which inside a constructor resolves to the class being
// constructed. Called from the TSMSEXMessage constructor it would give "MSEX", so the call belongs
// in the constructor of the message class.
void TSMSEXMessage::setOwnContentType()
{
    if (auto h = msexHeader())
        h->setMsexContentType(classCookie());
}

// Call this before prepareHeader(): the version selects the form, and the form changes the length
// of the body.
void TSMSEXMessage::setMSEXVersion(quint8 major, quint8 minor)
{
    if (auto h = msexHeader()) {
        h->setMsexVersionMajor(major);
        h->setMsexVersionMinor(minor);
    }
}

QByteArray TSMSEXMessage::data() const
{
    if (!writesBody())
        return {};
    // One header pointer serves both the header bytes and the body, so the version sent and the
    // form written agree even if setHeader() is called meanwhile.
    const auto h = msexHeader();
    if (!h)
        return {};
    QByteArray out = h->data();
    writeBody(out, *h);
    return out;
}

// The reader that messageClass() enters for a message class M. It gives none when the header
// cannot be parsed or the body ends early; bytes left over after the body are not looked at here.
template <typename M>
std::shared_ptr<TSCITPMessage> TSMSEXMessage::readMessage(const QByteArray& data)
{
    auto header = TSMSEXHeader::headerWithData(data);
    if (!header)
        return nullptr;
    auto message = std::make_shared<M>();
    // The parsed header replaces the one made by the constructor, so the message keeps the
    // sender's version and would be written back in that form.
    message->setHeader(header);
    TSCITPReader reader(data, TSMSEXHeader::kSize);
    // readBody is protected in the message classes. Through a reference to the base it can be
    // called here, and the virtual call still reaches M's version.
    TSMSEXMessage& base = *message;
    if (!base.readBody(reader, *header) || reader.failed())
        return nullptr;
    return message;
}

// Builds the entry from M's own static cookie, so the cookie looked up when reading is the one the
// constructor puts into the header.
template <typename M>
TSCITPMessageClass TSMSEXMessage::messageClass(const char* name)
{
    return {QString::fromLatin1(name), M::protocolCookie(), TSCITPMessageClass::MSEXMessage, &readMessage<M>};
}

// A new message class needs a line here, or its bytes are answered with none. The base entry has a
// kind of its own, which keeps it apart from the classes that read a body.
QList<TSCITPMessageClass> TSMSEXMessage::messageClasses()
{
    return {
        {QStringLiteral("TSMSEXMessage"), protocolCookie(), TSCITPMessageClass::MSEXBase, &TSMSEXMessage::messageWithData},
        messageClass<TSMSEXNackMessage>("TSMSEXNackMessage"),
        messageClass<TSMSEXCInfMessage>("TSMSEXCInfMessage"),
        messageClass<TSMSEXSInfMessage>("TSMSEXSInfMessage"),
        messageClass<TSMSEXLStaMessage>("TSMSEXLStaMessage"),
        messageClass<TSMSEXGELIMessage>("TSMSEXGELIMessage"),
        messageClass<TSMSEXELInMessage>("TSMSEXELInMessage"),
        messageClass<TSMSEXGEInMessage>("TSMSEXGEInMessage"),
        messageClass<TSMSEXMEInMessage>("TSMSEXMEInMessage"),
        messageClass<TSMSEXGEThMessage>("TSMSEXGEThMessage"),
        messageClass<TSMSEXEThnMessage>("TSMSEXEThnMessage"),
    };
}

std::shared_ptr<TSCITPMessage> TSMSEXMessage::messageWithData(const QByteArray& data)
{
    if (!TSCITPHeader::headerWithData(data))
        return nullptr;
    // The MSEX content type is the last field of the 26-byte header: 26 - 4 = 22.
    TSCITPReader reader(data, 22);
    const quint32 cookie = reader.u32();
    if (reader.failed())
        return nullptr;
    const std::optional<TSCITPMessageClass> cls = classForCookie(cookie);
    // The test of the kind also stops endless recursion: the entry for "MSEX" has this very
    // function as its reader, so data with that cookie at byte 22 would call it again and again.
    if (!cls || cls->kind != TSCITPMessageClass::MSEXMessage || !cls->reader)
        return nullptr;
    return cls->reader(data);
}

// Nack

std::shared_ptr<TSMSEXNackMessage> TSMSEXNackMessage::nackMessageForContentType(quint32 contentType)
{
    auto message = std::make_shared<TSMSEXNackMessage>();
    message->setReceivedContentType(contentType);
    return message;
}

// The body is this one cookie, the same in every form, so a whole Nack has 26 + 4 = 30 bytes.
void TSMSEXNackMessage::writeBody(QByteArray& out, const TSMSEXHeader&) const
{
    u32(out, m_receivedContentType);
}

bool TSMSEXNackMessage::readBody(TSCITPReader& reader, const TSMSEXHeader&)
{
    m_receivedContentType = reader.u32();
    return !reader.failed();
}

// CInf

void TSMSEXCInfMessage::writeBody(QByteArray& out, const TSMSEXHeader&) const
{
    // One count byte and three versions of 2 bytes make a body of 7 bytes.
    u8(out, quint64(kWrittenVersions.size()));
    for (quint16 v : kWrittenVersions)
        u16(out, v);
}

bool TSMSEXCInfMessage::readBody(TSCITPReader& reader, const TSMSEXHeader&)
{
    const quint8 count = reader.u8();
    // Tests the whole list before the first entry is taken: a count of 3 needs 6 more bytes.
    if (reader.failed() || reader.remaining() < qsizetype(count) * 2)
        return false;
    for (int i = 0; i < count; ++i)
        m_versions.append(reader.u16());
    return !reader.failed();
}

// SInf

std::shared_ptr<TSMSEXSInfMessage> TSMSEXSInfMessage::sinfMessageForProductName(const QString& name,
                                                                                const QString& uuid,
                                                                                const QString& productVersion)
{
    auto message = std::make_shared<TSMSEXSInfMessage>();
    message->setProductName(name);
    message->setUuid(uuid);
    // Missing parts stay 0 and a part that is no number becomes 0: "2.10" gives 2, 10, 0 and
    // "3.x.1" gives 3, 0, 1. Of a larger number the low 8 bits are kept, so 300 gives 44.
    const QStringList parts = productVersion.split(QLatin1Char('.'));
    quint8 bytes[3] = {0, 0, 0};
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        bytes[i] = quint8(parts[i].trimmed().toInt() & 0xFF);
    message->setProductVersionMajor(bytes[0]);
    message->setProductVersionMinor(bytes[1]);
    message->setProductVersionBugfix(bytes[2]);
    return message;
}

// Forms 1.0 and 1.1 carry just the name, major, minor and DMX sources. The 1.2 form puts the uuid
// in front and the remaining fields between the minor version and the sources.
void TSMSEXSInfMessage::writeBody(QByteArray& out, const TSMSEXHeader& header) const
{
    const Form form = header.form();
    if (form == Form::V12) {
        // Exactly 36 bytes: a longer text is cut, a shorter one padded with zeros.
        QByteArray uuid = m_uuid.toUtf8().left(36);
        uuid.append(QByteArray(36 - uuid.size(), '\0'));
        out += uuid;
    }
    out += utf16EncodedCITPData(m_productName);
    u8(out, m_major);
    u8(out, m_minor);
    if (form == Form::V12) {
        u8(out, m_bugfix);
        u8(out, quint64(kWrittenVersions.size()));
        for (quint16 v : kWrittenVersions)
            u16(out, v);
        u16(out, m_libraryTypes);
        // The same formats go out twice, first as the thumbnail list and then as the stream list,
        // the order in which readBody fills them. Each list takes 1 + 3 * 4 = 13 bytes.
        for (int list = 0; list < 2; ++list) {
            u8(out, quint64(kWrittenFormats.size()));
            for (quint32 f : kWrittenFormats)
                u32(out, f);
        }
    }
    u8(out, quint64(m_dmxSources.size()));
    for (const QString& source : m_dmxSources)
        out += utf8EncodedCITPData(source);
}

bool TSMSEXSInfMessage::readBody(TSCITPReader& reader, const TSMSEXHeader& header)
{
    const Form form = header.form();
    if (form == Form::V12)
        m_uuid = reader.fixedUcs1(36);
    // When the reader returns no text the name becomes empty and reading goes on; the later
    // failed() tests decide about the message.
    m_productName = reader.ucs2().value_or(QString());
    m_major = reader.u8();
    m_minor = reader.u8();
    if (form == Form::V12) {
        m_bugfix = reader.u8();
        const quint8 versions = reader.u8();
        if (reader.failed() || reader.remaining() < qsizetype(versions) * 2)
            return false;
        for (int i = 0; i < versions; ++i)
            m_versions.append(reader.u16());
        m_libraryTypes = reader.u16();
        for (QList<quint32>* list : {&m_thumbnailFormats, &m_streamFormats}) {
            const quint8 count = reader.u8();
            if (reader.failed() || reader.remaining() < qsizetype(count) * 4)
                return false;
            for (int i = 0; i < count; ++i)
                list->append(reader.u32());
        }
    }
    const quint8 layers = reader.u8();
    // Counts one byte per source as the least it can take, so an impossible count is refused
    // before the loop.
    if (reader.failed() || reader.remaining() < qsizetype(layers))
        return false;
    for (int i = 0; i < layers; ++i)
        m_dmxSources.append(reader.ucs1().value_or(QString()));
    return !reader.failed();
}

// LSta

void TSMSEXLStaMessage::writeBody(QByteArray& out, const TSMSEXHeader& header) const
{
    u8(out, quint64(m_layers.size()));
    for (const TSMSEXLayerStatus& layer : m_layers)
        out += layer.dataForHeader(header);
}

// The count is not checked against the remaining bytes up front; each record is read in turn, and
// the first that cannot be read rejects the whole message.
bool TSMSEXLStaMessage::readBody(TSCITPReader& reader, const TSMSEXHeader& header)
{
    const quint8 count = reader.u8();
    if (reader.failed())
        return false;
    for (int i = 0; i < count; ++i) {
        std::optional<TSMSEXLayerStatus> layer = TSMSEXLayerStatus::layerStatusForData(reader, header);
        if (!layer)
            return false;
        m_layers.append(*layer);
    }
    return true;
}

// GELI

void TSMSEXGELIMessage::writeBody(QByteArray& out, const TSMSEXHeader& header) const
{
    const Form form = header.form();
    u8(out, m_libraryType);
    // Form 1.0 has no place for the parent id, so a value set on the message is left out there
    // without notice.
    if (form != Form::V10)
        m_parentId.write(out);
    writeCount(out, m_numbers.size(), form);
    for (quint8 n : m_numbers)
        u8(out, n);
}

bool TSMSEXGELIMessage::readBody(TSCITPReader& reader, const TSMSEXHeader& header)
{
    const Form form = header.form();
    m_libraryType = reader.u8();
    if (form != Form::V10)
        m_parentId = MSEXLibraryId::read(reader);
    // readCount runs before readBytes is entered, so the count is off the reader by the time the
    // remaining bytes are measured.
    return readBytes(reader, readCount(reader, form), m_numbers);
}

// ELIn

void TSMSEXELInMessage::writeBody(QByteArray& out, const TSMSEXHeader& header) const
{
    u8(out, m_libraryType);
    writeCount(out, m_libraries.size(), header.form());
    for (const TSMSEXElementLibraryInfo& library : m_libraries)
        out += library.dataForHeader(header);
}

bool TSMSEXELInMessage::readBody(TSCITPReader& reader, const TSMSEXHeader& header)
{
    m_libraryType = reader.u8();
    const quint16 count = readCount(reader, header.form());
    if (reader.failed())
        return false;
    // Every record moves the shared reader on to the start of the next, so one failure leaves no
    // position to continue from and ends the read.
    for (int i = 0; i < count; ++i) {
        std::optional<TSMSEXElementLibraryInfo> library = TSMSEXElementLibraryInfo::libraryForData(reader, header);
        if (!library)
            return false;
        m_libraries.append(*library);
    }
    return true;
}

// GEIn

void TSMSEXGEInMessage::writeBody(QByteArray& out, const TSMSEXHeader& header) const
{
    const Form form = header.form();
    u8(out, m_libraryType);
    // The library is a single number in 1.0 and a library id from 1.1 on. Just one of the two is
    // sent, so the caller must set the one that fits the version.
    if (form == Form::V10)
        u8(out, m_libraryNumber);
    else
        m_libraryId.write(out);
    writeCount(out, m_elements.size(), form);
    for (quint8 n : m_elements)
        u8(out, n);
}

bool TSMSEXGEInMessage::readBody(TSCITPReader& reader, const TSMSEXHeader& header)
{
    const Form form = header.form();
    m_libraryType = reader.u8();
    if (form == Form::V10)
        m_libraryNumber = reader.u8();
    else
        m_libraryId = MSEXLibraryId::read(reader);
    return readBytes(reader, readCount(reader, form), m_elements);
}

// MEIn

void TSMSEXMEInMessage::writeBody(QByteArray& out, const TSMSEXHeader& header) const
{
    // Unlike GEIn, this body has no library type in front; it starts with the library itself.
    const Form form = header.form();
    if (form == Form::V10)
        u8(out, m_libraryNumber);
    else
        m_libraryId.write(out);
    writeCount(out, m_media.size(), form);
    for (const TSMSEXElementMediaInfo& media : m_media)
        out += media.dataForHeader(header);
}

bool TSMSEXMEInMessage::readBody(TSCITPReader& reader, const TSMSEXHeader& header)
{
    const Form form = header.form();
    if (form == Form::V10)
        m_libraryNumber = reader.u8();
    else
        m_libraryId = MSEXLibraryId::read(reader);
    const quint16 count = readCount(reader, form);
    if (reader.failed())
        return false;
    for (int i = 0; i < count; ++i) {
        std::optional<TSMSEXElementMediaInfo> media = TSMSEXElementMediaInfo::mediaForData(reader, header);
        if (!media)
            return false;
        m_media.append(*media);
    }
    return true;
}

// GETh

void TSMSEXGEThMessage::writeBody(QByteArray& out, const TSMSEXHeader& header) const
{
    // The thumbnail fields come first and do not depend on the form. In 1.0 the part before the
    // count has 4 + 2 + 2 + 1 + 1 + 1 = 11 bytes.
    const Form form = header.form();
    u32(out, m_format);
    u16(out, m_width);
    u16(out, m_height);
    u8(out, m_flags);
    u8(out, m_libraryType);
    if (form == Form::V10)
        u8(out, m_libraryNumber);
    else
        m_libraryId.write(out);
    writeCount(out, m_elements.size(), form);
    for (quint8 n : m_elements)
        u8(out, n);
}

bool TSMSEXGEThMessage::readBody(TSCITPReader& reader, const TSMSEXHeader& header)
{
    const Form form = header.form();
    m_format = reader.u32();
    m_width = reader.u16();
    m_height = reader.u16();
    m_flags = reader.u8();
    m_libraryType = reader.u8();
    if (form == Form::V10)
        m_libraryNumber = reader.u8();
    else
        m_libraryId = MSEXLibraryId::read(reader);
    return readBytes(reader, readCount(reader, form), m_elements);
}

// EThn

void TSMSEXEThnMessage::writeBody(QByteArray& out, const TSMSEXHeader& header) const
{
    const Form form = header.form();
    u8(out, m_libraryType);
    if (form == Form::V10)
        u8(out, m_libraryNumber);
    else
        m_libraryId.write(out);
    u8(out, m_elementNumber);
    u32(out, m_format);
    u16(out, m_width);
    u16(out, m_height);
    // Returning here leaves out the data as well, so the stated length and the bytes that follow
    // still agree. A thumbnail of exactly 65535 bytes is still sent whole.
    if (m_thumbnail.size() > kMaxThumbnailBytes) {
        u16(out, 0);
        return;
    }
    // In 1.0 the fields up to and including this length take 13 bytes, so a thumbnail of 100 bytes
    // makes a message of 26 + 13 + 100 = 139.
    u16(out, quint64(m_thumbnail.size()));
    out += m_thumbnail;
}

bool TSMSEXEThnMessage::readBody(TSCITPReader& reader, const TSMSEXHeader& header)
{
    const Form form = header.form();
    m_libraryType = reader.u8();
    if (form == Form::V10)
        m_libraryNumber = reader.u8();
    else
        m_libraryId = MSEXLibraryId::read(reader);
    m_elementNumber = reader.u8();
    m_format = reader.u32();
    m_width = reader.u16();
    m_height = reader.u16();
    // A length of 0 is valid and gives an empty thumbnail; a length beyond the end of the data is
    // left to the failed() test below.
    const quint16 length = reader.u16();
    m_thumbnail = reader.bytes(length);
    return !reader.failed();
}
