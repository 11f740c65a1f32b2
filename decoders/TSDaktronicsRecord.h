#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

// The write stamp of one byte of a Daktronics record: 0 for a byte no frame
// has written, else the generation of the frame that wrote it last.
using TSDaktronicsStamp = quint64;

// The texts a decoder made of Daktronics record cells, each made again only
// after a frame has written its cell since: a small slice costs the fields it
// covers, not the whole record.
class TSDaktronicsTexts {
public:
    static constexpr int kKinds = 8; // texts a decoder may make of one cell

    // The text kind of the cell from..from+width-1, made by make() when it was
    // never made or a frame has written the cell since.
    explicit TSDaktronicsTexts(qsizetype recordLength) : m_entries(size_t(recordLength) * kKinds) {}

    template <typename Make>
    QString text(const TSDaktronicsStamp* written, qsizetype from, qsizetype width, int kind, Make&& make)
    {
        const size_t index = size_t(from) * kKinds + size_t(kind);
        if (from < 0 || index >= m_entries.size())
            return make();
        TSDaktronicsStamp newest = 0;
        for (qsizetype i = from; i < from + width; ++i)
            newest = std::max(newest, written[i]);
        Entry& entry = m_entries[index];
        if (entry.made == 0 || entry.made != newest || entry.width != width) {
            entry.text = make();
            entry.made = newest;
            entry.width = width;
        }
        return entry.text;
    }

private:
    struct Entry {
        TSDaktronicsStamp made = 0; // the newest stamp of the cell when made
        qsizetype width = 0;
        QString text;
    };
    std::vector<Entry> m_entries;
};

// The record a Daktronics console fills slice by slice: its bytes (zero
// where no slice has come), one write stamp per byte, the header of the last
// slice, and the texts the decoder made of its cells. The decoders read their
// fields through has(), text() and trimmed(), so that a cell no slice has
// written is never sent.
class TSDaktronicsRecord {
public:
    // Text kinds of made(); a decoder numbers its own from kOwnKinds.
    enum Kind { Plain, Trimmed, kOwnKinds };

    explicit TSDaktronicsRecord(qsizetype length);
    TSDaktronicsRecord(const TSDaktronicsRecord&) = delete;
    TSDaktronicsRecord& operator=(const TSDaktronicsRecord&) = delete;

    qsizetype length() const { return qsizetype(m_data.size()); }
    // The bytes, as a view that lives as long as the record.
    const QByteArray& bytes() const { return m_view; }
    // A copy of the bytes, and of the header of the last slice (10 bytes).
    QByteArray data() const { return QByteArray(m_data.data(), length()); }
    QByteArray header() const { return QByteArray(m_header.data(), qsizetype(m_header.size())); }
    // The byte at index; 0 outside the record.
    quint8 at(qsizetype index) const { return index >= 0 && index < length() ? quint8(m_data[size_t(index)]) : 0; }

    // True when a slice has written every byte of the cell.
    bool has(qsizetype from, qsizetype width) const;
    // True when the last slice wrote a byte of the cell (and every byte has
    // been written). The clocks run on their own between slices, so a clock
    // is sent only from the slice that carries it: a slice of other cells
    // never sets a running clock back to the console's last time.
    bool inLastSlice(qsizetype from, qsizetype width) const;
    // The cell as ASCII text, and trimmed of white space.
    QString text(qsizetype from, qsizetype width);
    QString trimmed(qsizetype from, qsizetype width);
    // The kind of text make() makes of the cell, made again only after a
    // slice has written the cell since.
    template <typename Make>
    QString made(qsizetype from, qsizetype width, int kind, Make&& make)
    {
        return m_texts.text(m_written.data(), from, width, kind, std::forward<Make>(make));
    }

    // Copies a slice of a frame (bytes 12 to n-5) into the record at the
    // frame's start index and stamps it; false, the record unchanged, when
    // the slice does not end below the bound of length + 1.
    bool apply(qint64 offset, const char* slice, qsizetype size, const char* header);
    // Takes the bytes, stamps and header of another record of the same
    // length; the texts made so far stay valid for the cells not written since.
    void copyFrom(const TSDaktronicsRecord& other);
    // Back to the record of a new decoder.
    void reset();

private:
    std::vector<char> m_data;
    std::vector<TSDaktronicsStamp> m_written;
    TSDaktronicsStamp m_generation = 0;
    std::array<char, 10> m_header{};
    QByteArray m_view;
    TSDaktronicsTexts m_texts;
};

// One record for the whole process, shared by every decoder of a sport;
// slices reach it one at a time under the lock.
struct TSSharedDaktronicsRecord {
    explicit TSSharedDaktronicsRecord(qsizetype length) : record(length) {}
    QByteArray data()
    {
        std::lock_guard guard(lock);
        return record.data();
    }
    QByteArray header()
    {
        std::lock_guard guard(lock);
        return record.header();
    }
    void reset()
    {
        std::lock_guard guard(lock);
        record.reset();
    }
    std::mutex lock;
    TSDaktronicsRecord record;
};
