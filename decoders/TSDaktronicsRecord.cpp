/*
 * Keeps one Daktronics record up to date from slices and answers whether a cell may be read.
 * apply() copies a slice in and stamps its bytes with a new generation number; has() and
 * inLastSlice() judge a cell by those stamps, and made() compares them to decide whether a cached
 * text still holds. The record takes no lock itself, so one shared between threads needs its
 * owner's lock.
 */
#include "TSDaktronicsRecord.h"

#include "TSDecoderBytes.h"

#include <cstring>

TSDaktronicsRecord::TSDaktronicsRecord(qsizetype length)
    : m_data(size_t(length), 0), m_written(size_t(length), 0), m_texts(length)
{
    // The view points into m_data without copying, so m_data must keep its buffer for the life of
    // the record.
    m_view = QByteArray::fromRawData(m_data.data(), length);
}

bool TSDaktronicsRecord::has(qsizetype from, qsizetype width) const
{
    if (from < 0 || width < 0 || from > length() - width)
        return false;
    for (qsizetype i = from; i < from + width; ++i) {
        if (!m_written[size_t(i)])
            return false;
    }
    return true;
}

bool TSDaktronicsRecord::inLastSlice(qsizetype from, qsizetype width) const
{
    if (m_generation == 0 || !has(from, width))
        return false;
    for (qsizetype i = from; i < from + width; ++i) {
        if (m_written[size_t(i)] == m_generation)
            return true;
    }
    return false;
}

QString TSDaktronicsRecord::text(qsizetype from, qsizetype width)
{
    return made(from, width, Plain, [&] { return TSDecoderBytes::asciiText(m_view, from, width); });
}

QString TSDaktronicsRecord::trimmed(qsizetype from, qsizetype width)
{
    return made(from, width, Trimmed, [&] { return TSDecoderBytes::trimmedAsciiText(m_view, from, width); });
}

bool TSDaktronicsRecord::apply(qint64 offset, const char* slice, qsizetype size, const char* header)
{
    if (offset < 0 || size < 0 || offset + size > length())
        return false;
    if (header)
        std::memcpy(m_header.data(), header, m_header.size());
    std::memcpy(m_data.data() + offset, slice, size_t(size));
    // Counting before stamping makes the first slice 1, since 0 means unwritten.
    ++m_generation;
    std::fill(m_written.begin() + offset, m_written.begin() + offset + size, m_generation);
    return true;
}

void TSDaktronicsRecord::copyFrom(const TSDaktronicsRecord& other)
{
    if (other.length() != length())
        return;
    // Copying in place keeps the buffer that m_view points to.
    std::memcpy(m_data.data(), other.m_data.data(), m_data.size());
    m_written = other.m_written;
    m_generation = other.m_generation;
    m_header = other.m_header;
}

void TSDaktronicsRecord::reset()
{
    // The generation goes on counting, so that no text made before is taken
    // for one of a later slice.
    std::fill(m_data.begin(), m_data.end(), 0);
    // With zero stamps has() refuses a cell until slices cover it again.
    std::fill(m_written.begin(), m_written.end(), 0);
    m_header.fill(0);
}
