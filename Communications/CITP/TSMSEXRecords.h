/*
 * Holds the value types for the records that MSEX messages list: layers, element libraries and
 * media, plus the library id they share. Each record keeps the union of the fields of all forms,
 * so one object can be filled without knowing which form it will be sent in. The form comes in
 * with the header at the moment of reading or writing, and fields it does not carry stay at zero
 * when read and are left out when written. The setters store what they are given without checks.
 */
#pragma once

#include "TSCITPHeader.h"

#include <optional>

// A library's place in the tree: how many levels are used, then the library
// number at each level.
struct MSEXLibraryId {
    // Written and read in full even when few levels are used; nothing here ties its value to the
    // three numbers below.
    quint8 level = 0;
    quint8 level1 = 0;
    quint8 level2 = 0;
    quint8 level3 = 0;

    // Compares all four bytes, so ids that differ just in a level beyond the used ones count as
    // different.
    bool operator==(const MSEXLibraryId&) const = default;
    static MSEXLibraryId read(TSCITPReader& reader);
    void write(QByteArray& out) const;
};

// The state of one layer in a layer-status message.
class TSMSEXLayerStatus {
public:
    // The record at the reader's cursor in the header's form; none when it
    // runs past the end.
    static std::optional<TSMSEXLayerStatus> layerStatusForData(TSCITPReader& reader, const TSMSEXHeader& header);
    // The form passed here should be that of the message the bytes go into, since the record
    // itself does not remember one.
    QByteArray dataForHeader(const TSMSEXHeader& header) const;
    bool operator==(const TSMSEXLayerStatus&) const = default;

    quint8 layerNumber() const { return m_layerNumber; }
    void setLayerNumber(quint8 v) { m_layerNumber = v; }
    quint8 physicalOutput() const { return m_physicalOutput; }
    void setPhysicalOutput(quint8 v) { m_physicalOutput = v; }
    quint8 mediaLibraryNumber() const { return m_mediaLibraryNumber; }
    void setMediaLibraryNumber(quint8 v) { m_mediaLibraryNumber = v; }
    quint8 mediaLibraryType() const { return m_mediaLibraryType; }
    void setMediaLibraryType(quint8 v) { m_mediaLibraryType = v; }
    MSEXLibraryId mediaLibraryId() const { return m_mediaLibraryId; }
    void setMediaLibraryId(MSEXLibraryId v) { m_mediaLibraryId = v; }
    quint8 mediaNumber() const { return m_mediaNumber; }
    void setMediaNumber(quint8 v) { m_mediaNumber = v; }
    QString mediaName() const { return m_mediaName; }
    void setMediaName(const QString& v) { m_mediaName = v; }
    quint32 mediaPosition() const { return m_mediaPosition; }
    void setMediaPosition(quint32 v) { m_mediaPosition = v; }
    quint32 mediaLength() const { return m_mediaLength; }
    void setMediaLength(quint32 v) { m_mediaLength = v; }
    quint8 mediaFPS() const { return m_mediaFPS; }
    void setMediaFPS(quint8 v) { m_mediaFPS = v; }
    quint32 layerStatusFlags() const { return m_layerStatusFlags; }
    void setLayerStatusFlags(quint32 v) { m_layerStatusFlags = v; }

private:
    quint8 m_layerNumber = 0;
    quint8 m_physicalOutput = 0;
    // Carried in the forms other than V12, which sends the type and id below instead. The two are
    // not kept in step: setting one leaves the other as it was.
    quint8 m_mediaLibraryNumber = 0;
    quint8 m_mediaLibraryType = 0;
    MSEXLibraryId m_mediaLibraryId;
    quint8 m_mediaNumber = 0;
    QString m_mediaName;
    quint32 m_mediaPosition = 0;
    quint32 m_mediaLength = 0;
    // Whole frames per second; a fractional rate has no place in this byte.
    quint8 m_mediaFPS = 0;
    quint32 m_layerStatusFlags = 0;
};

// One element library in an element-library message.
class TSMSEXElementLibraryInfo {
public:
    static std::optional<TSMSEXElementLibraryInfo> libraryForData(TSCITPReader& reader, const TSMSEXHeader& header);
    QByteArray dataForHeader(const TSMSEXHeader& header) const;
    // Looks at every member, including those a form drops. A library with serial number 7 written
    // as V11 and read back has serial number 0, and so compares unequal.
    bool operator==(const TSMSEXElementLibraryInfo&) const = default;

    quint8 number() const { return m_number; }
    void setNumber(quint8 v) { m_number = v; }
    MSEXLibraryId libraryId() const { return m_libraryId; }
    void setLibraryId(MSEXLibraryId v) { m_libraryId = v; }
    quint32 serialNumber() const { return m_serialNumber; }
    void setSerialNumber(quint32 v) { m_serialNumber = v; }
    quint8 dmxRangeMin() const { return m_dmxRangeMin; }
    void setDmxRangeMin(quint8 v) { m_dmxRangeMin = v; }
    quint8 dmxRangeMax() const { return m_dmxRangeMax; }
    void setDmxRangeMax(quint8 v) { m_dmxRangeMax = v; }
    QString name() const { return m_name; }
    void setName(const QString& v) { m_name = v; }
    quint16 libraryCount() const { return m_libraryCount; }
    void setLibraryCount(quint16 v) { m_libraryCount = v; }
    quint16 elementCount() const { return m_elementCount; }
    void setElementCount(quint16 v) { m_elementCount = v; }

private:
    // Identifies the library in V10 alone; V11 and V12 send m_libraryId in its place.
    quint8 m_number = 0;
    MSEXLibraryId m_libraryId;
    quint32 m_serialNumber = 0;
    quint8 m_dmxRangeMin = 0;
    quint8 m_dmxRangeMax = 0;
    QString m_name;
    // Sixteen bits to fit V12. V11 sends it as one byte, and V10 not at all.
    quint16 m_libraryCount = 0;
    // Present in every form, as two bytes in V12 and one in V10 and V11, where a count above 255
    // does not fit.
    quint16 m_elementCount = 0;
};

// One medium in an element-information message.
class TSMSEXElementMediaInfo {
public:
    static std::optional<TSMSEXElementMediaInfo> mediaForData(TSCITPReader& reader, const TSMSEXHeader& header);
    QByteArray dataForHeader(const TSMSEXHeader& header) const;
    bool operator==(const TSMSEXElementMediaInfo&) const = default;

    quint8 mediaNumber() const { return m_mediaNumber; }
    void setMediaNumber(quint8 v) { m_mediaNumber = v; }
    quint32 serialNumber() const { return m_serialNumber; }
    void setSerialNumber(quint32 v) { m_serialNumber = v; }
    quint8 dmxRangeMin() const { return m_dmxRangeMin; }
    void setDmxRangeMin(quint8 v) { m_dmxRangeMin = v; }
    quint8 dmxRangeMax() const { return m_dmxRangeMax; }
    void setDmxRangeMax(quint8 v) { m_dmxRangeMax = v; }
    QString mediaName() const { return m_mediaName; }
    void setMediaName(const QString& v) { m_mediaName = v; }
    quint64 mediaVersionTimestamp() const { return m_mediaVersionTimestamp; }
    void setMediaVersionTimestamp(quint64 v) { m_mediaVersionTimestamp = v; }
    quint16 mediaWidth() const { return m_mediaWidth; }
    void setMediaWidth(quint16 v) { m_mediaWidth = v; }
    quint16 mediaHeight() const { return m_mediaHeight; }
    void setMediaHeight(quint16 v) { m_mediaHeight = v; }
    quint32 mediaLength() const { return m_mediaLength; }
    void setMediaLength(quint32 v) { m_mediaLength = v; }
    quint8 mediaFPS() const { return m_mediaFPS; }
    void setMediaFPS(quint8 v) { m_mediaFPS = v; }

private:
    quint8 m_mediaNumber = 0;
    // Sent in V12 alone; reading another form leaves it at zero.
    quint32 m_serialNumber = 0;
    quint8 m_dmxRangeMin = 0;
    quint8 m_dmxRangeMax = 0;
    QString m_mediaName;
    // The CITP parser fills this with seconds since the Unix epoch, or 0 when the date is not
    // known.
    quint64 m_mediaVersionTimestamp = 0;
    quint16 m_mediaWidth = 0;
    quint16 m_mediaHeight = 0;
    quint32 m_mediaLength = 0;
    quint8 m_mediaFPS = 0;
};
