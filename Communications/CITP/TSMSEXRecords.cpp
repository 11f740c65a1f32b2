/*
 * Turns the records inside MSEX messages into objects and back into bytes. A reader takes its
 * fields from a shared cursor in wire order, and the matching writer appends the same fields in
 * the same order, so the two have to change together. The header's form decides which fields are
 * present and how wide some of them are. The layer, library and media readers test the reader's
 * failed state once, after the last field, instead of after each one.
 */
#include "TSMSEXRecords.h"

using Form = TSMSEXHeader::Form;
using namespace TSCITPWrite;

// Takes four bytes whatever the level says, and leaves the test for running past the end to the
// caller, which checks failed() after its own last field.
MSEXLibraryId MSEXLibraryId::read(TSCITPReader& reader)
{
    MSEXLibraryId id;
    id.level = reader.u8();
    id.level1 = reader.u8();
    id.level2 = reader.u8();
    id.level3 = reader.u8();
    return id;
}

void MSEXLibraryId::write(QByteArray& out) const
{
    u8(out, level);
    u8(out, level1);
    u8(out, level2);
    u8(out, level3);
}

std::optional<TSMSEXLayerStatus> TSMSEXLayerStatus::layerStatusForData(TSCITPReader& reader, const TSMSEXHeader& header)
{
    const Form form = header.form();
    TSMSEXLayerStatus s;
    s.m_layerNumber = reader.u8();
    s.m_physicalOutput = reader.u8();
    // V12 spends five bytes here, a type and a four-byte id, where the other forms spend one.
    // Taking the wrong branch would shift every later field by four bytes.
    if (form == Form::V12) {
        s.m_mediaLibraryType = reader.u8();
        s.m_mediaLibraryId = MSEXLibraryId::read(reader);
    } else {
        s.m_mediaLibraryNumber = reader.u8();
    }
    s.m_mediaNumber = reader.u8();
    // A name that cannot be read becomes empty here; whether the whole record is rejected rests on
    // failed() below.
    s.m_mediaName = reader.ucs2().value_or(QString());
    s.m_mediaPosition = reader.u32();
    s.m_mediaLength = reader.u32();
    s.m_mediaFPS = reader.u8();
    s.m_layerStatusFlags = reader.u32();
    if (reader.failed())
        return std::nullopt;
    return s;
}

QByteArray TSMSEXLayerStatus::dataForHeader(const TSMSEXHeader& header) const
{
    QByteArray out;
    u8(out, m_layerNumber);
    u8(out, m_physicalOutput);
    if (header.form() == Form::V12) {
        u8(out, m_mediaLibraryType);
        m_mediaLibraryId.write(out);
    } else {
        u8(out, m_mediaLibraryNumber);
    }
    u8(out, m_mediaNumber);
    out += utf16EncodedCITPData(m_mediaName);
    u32(out, m_mediaPosition);
    u32(out, m_mediaLength);
    u8(out, m_mediaFPS);
    u32(out, m_layerStatusFlags);
    return out;
}

std::optional<TSMSEXElementLibraryInfo> TSMSEXElementLibraryInfo::libraryForData(TSCITPReader& reader,
                                                                                 const TSMSEXHeader& header)
{
    // Besides the name, a record takes 4 bytes in V10, 8 in V11 and 14 in V12.
    const Form form = header.form();
    TSMSEXElementLibraryInfo l;
    if (form == Form::V10)
        l.m_number = reader.u8();
    else
        l.m_libraryId = MSEXLibraryId::read(reader);
    if (form == Form::V12)
        l.m_serialNumber = reader.u32();
    l.m_dmxRangeMin = reader.u8();
    l.m_dmxRangeMax = reader.u8();
    l.m_name = reader.ucs2().value_or(QString());
    // V10 carries no library count, so the member keeps its zero; V11 gives it one byte and V12
    // two.
    if (form == Form::V11)
        l.m_libraryCount = reader.u8();
    else if (form == Form::V12)
        l.m_libraryCount = reader.u16();
    l.m_elementCount = form == Form::V12 ? reader.u16() : reader.u8();
    if (reader.failed())
        return std::nullopt;
    return l;
}

QByteArray TSMSEXElementLibraryInfo::dataForHeader(const TSMSEXHeader& header) const
{
    const Form form = header.form();
    QByteArray out;
    if (form == Form::V10)
        u8(out, m_number);
    else
        m_libraryId.write(out);
    if (form == Form::V12)
        u32(out, m_serialNumber);
    u8(out, m_dmxRangeMin);
    u8(out, m_dmxRangeMax);
    out += utf16EncodedCITPData(m_name);
    if (form == Form::V11)
        u8(out, m_libraryCount);
    else if (form == Form::V12)
        u16(out, m_libraryCount);
    if (form == Form::V12)
        u16(out, m_elementCount);
    else
        u8(out, m_elementCount);
    return out;
}

std::optional<TSMSEXElementMediaInfo> TSMSEXElementMediaInfo::mediaForData(TSCITPReader& reader,
                                                                           const TSMSEXHeader& header)
{
    TSMSEXElementMediaInfo m;
    m.m_mediaNumber = reader.u8();
    // The serial number is the sole difference between the forms: 24 bytes besides the name in
    // V12, 20 in the others.
    if (header.form() == Form::V12)
        m.m_serialNumber = reader.u32();
    m.m_dmxRangeMin = reader.u8();
    m.m_dmxRangeMax = reader.u8();
    m.m_mediaName = reader.ucs2().value_or(QString());
    m.m_mediaVersionTimestamp = reader.u64();
    m.m_mediaWidth = reader.u16();
    m.m_mediaHeight = reader.u16();
    m.m_mediaLength = reader.u32();
    m.m_mediaFPS = reader.u8();
    if (reader.failed())
        return std::nullopt;
    return m;
}

QByteArray TSMSEXElementMediaInfo::dataForHeader(const TSMSEXHeader& header) const
{
    QByteArray out;
    u8(out, m_mediaNumber);
    if (header.form() == Form::V12)
        u32(out, m_serialNumber);
    u8(out, m_dmxRangeMin);
    u8(out, m_dmxRangeMax);
    out += utf16EncodedCITPData(m_mediaName);
    u64(out, m_mediaVersionTimestamp);
    u16(out, m_mediaWidth);
    u16(out, m_mediaHeight);
    u32(out, m_mediaLength);
    u8(out, m_mediaFPS);
    return out;
}
