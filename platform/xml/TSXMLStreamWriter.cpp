/*
 * Escapes and lays out XML straight into a 64 KiB buffer, with a stack of open elements instead of
 * a tree. Starting an element leaves its start tag open so that attributes can follow; the first
 * child, the first text or the end closes it. Text switches pretty printing off until the element
 * holding it ends. A refused write is only remembered in m_failed, and finish() reports it;
 * finish() must come last, since the destructor writes nothing.
 */
#include "TSXMLStreamWriter.h"

#include "TSXMLElement.h"
#include "TSXMLPrivate.h"

#include <QIODevice>

#include <cstring>

#include <libxml/xmlsave.h>

using namespace TSXMLPrivate;

namespace {

constexpr qsizetype kBufferSize = 64 * 1024;
// Text is escaped in runs this long, each into room reserved at once.
constexpr qsizetype kRun = 1024;
// One input unit grows to at most this many bytes, so a run needs at most 1024 * 6 = 6144 bytes.
// That fits the empty buffer, so after reserve() the escape loops need no bounds checks.
constexpr qsizetype kLongestEscape = 6; // "&quot;"
constexpr qsizetype kIndentWidth = 4;
constexpr qsizetype kDeepestIndent = 15; // libxml2 indents at most 60 characters

const char kSpaces[] = "                                                            ";
static_assert(sizeof(kSpaces) - 1 == kIndentWidth * kDeepestIndent);

// The escapes libxml2 writes when it saves a tree: attribute values escape
// white space other than the space too, text escapes the carriage return only.
template <typename Char>
char* escapeAttributeRun(char* out, const Char* in, qsizetype size, bool& ended)
{
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = in[i];
        switch (c) {
        // A NUL ends the whole value, not just this run: ended also stops the caller's loop over
        // later runs.
        case 0: ended = true; return out;
        case '\n': std::memcpy(out, "&#10;", 5); out += 5; break;
        case '\r': std::memcpy(out, "&#13;", 5); out += 5; break;
        case '\t': std::memcpy(out, "&#9;", 4); out += 4; break;
        case '"': std::memcpy(out, "&quot;", 6); out += 6; break;
        case '<': std::memcpy(out, "&lt;", 4); out += 4; break;
        case '>': std::memcpy(out, "&gt;", 4); out += 4; break;
        case '&': std::memcpy(out, "&amp;", 5); out += 5; break;
        // Narrowing loses nothing: char16_t input comes here only after isAscii, and the UTF-8
        // bytes from 0x80 up pass through unchanged.
        default: *out++ = char(c);
        }
    }
    return out;
}

template <typename Char>
char* escapeTextRun(char* out, const Char* in, qsizetype size, bool& ended)
{
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = in[i];
        switch (c) {
        case 0: ended = true; return out;
        case '\r': std::memcpy(out, "&#13;", 5); out += 5; break;
        case '<': std::memcpy(out, "&lt;", 4); out += 4; break;
        case '>': std::memcpy(out, "&gt;", 4); out += 4; break;
        case '&': std::memcpy(out, "&amp;", 5); out += 5; break;
        default: *out++ = char(c);
        }
    }
    return out;
}

const char16_t* unitsOf(const QString& text) { return reinterpret_cast<const char16_t*>(text.constData()); }

bool isAscii(const QString& text)
{
    const char16_t* chars = unitsOf(text);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i)
        if (chars[i] >= 0x80)
            return false;
    return true;
}

} // namespace

// The initializers run in the order the header declares the members, so m_pretty must stand before
// m_format, and m_begin before m_pos and m_end.
TSXMLStreamWriter::TSXMLStreamWriter(QIODevice& device, TSXMLNodeOptions options)
    : m_device(device)
    , m_pretty(options & TSXMLNodePrettyPrint)
    , m_compactEmpty(options & TSXMLNodeCompactEmptyElement)
    , m_format(m_pretty)
    , m_begin(new char[kBufferSize])
    , m_pos(m_begin)
    , m_end(m_begin + kBufferSize)
{
}

TSXMLStreamWriter::~TSXMLStreamWriter() { delete[] m_begin; }

// A piece that does not fit empties the buffer first, which keeps the bytes in order. One larger
// than the whole buffer then goes straight to the device; one of exactly 65536 bytes is still
// copied.
void TSXMLStreamWriter::put(const char* data, qsizetype size)
{
    if (m_end - m_pos < size) {
        flush();
        if (size > kBufferSize) {
            if (!m_failed && m_device.write(data, size) != size)
                m_failed = true;
            return;
        }
    }
    std::memcpy(m_pos, data, size_t(size));
    m_pos += size;
}

void TSXMLStreamWriter::flush()
{
    const qsizetype size = m_pos - m_begin;
    // The buffer is emptied even after a failure, so put and reserve still find room and later
    // bytes are dropped instead of overrunning it.
    m_pos = m_begin;
    if (m_failed || size == 0)
        return;
    if (m_device.write(m_begin, size) != size)
        m_failed = true;
}

bool TSXMLStreamWriter::finish()
{
    Q_ASSERT(m_frames.isEmpty());
    flush();
    return !m_failed;
}

void TSXMLStreamWriter::writeStartDocument(QLatin1StringView version, QLatin1StringView encoding, bool standalone)
{
    put("<?xml version=\"", 15);
    put(version.data(), version.size());
    put("\" encoding=\"", 12);
    put(encoding.data(), encoding.size());
    put('"');
    if (standalone)
        put(" standalone=\"yes\"", 17);
    put("?>\n", 3);
}

void TSXMLStreamWriter::writeIndent(qsizetype level)
{
    // Level 2 gives 8 spaces; level 20 gives 60, the same as level 15.
    const qsizetype size = kIndentWidth * std::min(level, kDeepestIndent);
    put(kSpaces, size);
}

// A child element starts: the parent's start tag closes, and in pretty
// printing the child stands on its own indented line.
void TSXMLStreamWriter::beginChildElement()
{
    if (m_frames.isEmpty())
        return;
    Frame& parent = m_frames.last();
    if (parent.open) {
        parent.open = false;
        put('>');
        if (m_format)
            put('\n');
    }
    Q_ASSERT(!(parent.unformatted && m_format));
    // The child is not on the stack yet, so the stack size is its depth: 1, four spaces, for a
    // child of the root.
    if (m_format)
        writeIndent(m_frames.size());
}

// After a child element: a new line in pretty printing; the root element's
// line always ends.
void TSXMLStreamWriter::finishChildElement()
{
    if (m_frames.isEmpty() || m_format)
        put('\n');
}

// Text starts: an element whose first child is text is written on one line.
// False when there is no element for it.
bool TSXMLStreamWriter::beginText()
{
    if (m_frames.isEmpty())
        return false;
    Frame& frame = m_frames.last();
    if (frame.open) {
        frame.open = false;
        put('>');
        if (m_format) {
            // Off for all content of this element, as added line ends or indents would become part
            // of its text. The unformatted mark tells endElement to turn it on again.
            m_format = false;
            frame.unformatted = true;
        }
    }
    // Text after child elements (mixed content) goes through writeElement.
    Q_ASSERT(!m_format);
    return true;
}

// m_names holds the names of the open elements end to end: with "a" and "item" open, the frames
// have offset 0, size 1 and offset 1, size 4. Frames keep offsets because append may move the
// storage.
void TSXMLStreamWriter::startElementUtf8(const char* name, qsizetype size)
{
    beginChildElement();
    put('<');
    put(name, size);
    const qsizetype offset = m_names.size();
    m_names.append(name, size);
    m_frames.append(Frame{offset, size, true, false});
}

void TSXMLStreamWriter::startElement(QLatin1StringView name)
{
    startElementUtf8(name.data(), name.size());
}

void TSXMLStreamWriter::startElement(const QString& name)
{
    const Utf8 bytes(name);
    startElementUtf8(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void TSXMLStreamWriter::endElement()
{
    Q_ASSERT(!m_frames.isEmpty());
    if (m_frames.isEmpty())
        return;
    // Copied, since removeLast ends the frame. With it gone, m_frames.size() is the element's own
    // depth, which the end tag's indent needs.
    const Frame frame = m_frames.last();
    m_frames.removeLast();
    const char* name = m_names.constData() + frame.nameOffset;
    if (frame.open) {
        if (m_compactEmpty) {
            put("/>", 2);
        } else {
            put("></", 3);
            put(name, frame.nameSize);
            put('>');
        }
    } else {
        if (m_format)
            writeIndent(m_frames.size());
        put("</", 2);
        put(name, frame.nameSize);
        put('>');
        // Back on before finishChildElement, so that an element holding text still gets its line
        // end in pretty printing.
        if (frame.unformatted)
            m_format = m_pretty;
    }
    // Only now, as name points into this storage until the end tag is written.
    m_names.resize(frame.nameOffset);
    finishChildElement();
}

void TSXMLStreamWriter::writeEscapedAttribute(const char* text, qsizetype size)
{
    bool ended = false;
    // A run may end inside a multi-byte character; that is harmless, as only ASCII bytes are
    // replaced and the rest are copied in order. 2500 bytes go in runs of 1024, 1024 and 452.
    for (qsizetype at = 0; at < size && !ended; at += kRun) {
        const qsizetype run = std::min(kRun, size - at);
        reserve(run * kLongestEscape);
        m_pos = escapeAttributeRun(m_pos, text + at, run, ended);
    }
}

void TSXMLStreamWriter::writeEscapedText(const char* text, qsizetype size)
{
    bool ended = false;
    for (qsizetype at = 0; at < size && !ended; at += kRun) {
        const qsizetype run = std::min(kRun, size - at);
        reserve(run * kLongestEscape);
        m_pos = escapeTextRun(m_pos, text + at, run, ended);
    }
}

void TSXMLStreamWriter::writeAttribute(QLatin1StringView name, const QString& value)
{
    Q_ASSERT(!m_frames.isEmpty() && m_frames.last().open);
    put(' ');
    put(name.data(), name.size());
    put("=\"", 2);
    if (isAscii(value)) {
        // Straight from the UTF-16 text: every unit is one byte.
        const char16_t* chars = unitsOf(value);
        const qsizetype size = value.size();
        bool ended = false;
        for (qsizetype at = 0; at < size && !ended; at += kRun) {
            const qsizetype run = std::min(kRun, size - at);
            reserve(run * kLongestEscape);
            m_pos = escapeAttributeRun(m_pos, chars + at, run, ended);
        }
    } else {
        const QByteArray bytes = toXml(value);
        writeEscapedAttribute(bytes.constData(), bytes.size());
    }
    put('"');
}

void TSXMLStreamWriter::writeAttribute(QLatin1StringView name, QUtf8StringView value)
{
    Q_ASSERT(!m_frames.isEmpty() && m_frames.last().open);
    put(' ');
    put(name.data(), name.size());
    put("=\"", 2);
    writeEscapedAttribute(value.data(), value.size());
    put('"');
}

void TSXMLStreamWriter::writeText(const QString& text)
{
    // An empty text returns before beginText, so the start tag stays open and the element can
    // still be written in its empty form.
    if (text.isEmpty() || !beginText())
        return;
    if (isAscii(text)) {
        const char16_t* chars = unitsOf(text);
        const qsizetype size = text.size();
        bool ended = false;
        for (qsizetype at = 0; at < size && !ended; at += kRun) {
            const qsizetype run = std::min(kRun, size - at);
            reserve(run * kLongestEscape);
            m_pos = escapeTextRun(m_pos, chars + at, run, ended);
        }
    } else {
        const QByteArray bytes = toXml(text);
        writeEscapedText(bytes.constData(), bytes.size());
    }
}

void TSXMLStreamWriter::writeText(QUtf8StringView text)
{
    if (text.isEmpty() || !beginText())
        return;
    writeEscapedText(text.data(), text.size());
}

void TSXMLStreamWriter::writeElement(const TSXMLElement& element)
{
    const auto node = static_cast<xmlNodePtr>(element.raw());
    if (!node || node->type != XML_ELEMENT_NODE)
        return;
    beginChildElement();
    // libxml2 writes the subtree at this depth. It writes attributes the way
    // it does when saving a document when their document declares an
    // encoding; a standalone tree's scratch document declares none.
    const auto write = [](void* context, const char* data, int size) {
        static_cast<TSXMLStreamWriter*>(context)->put(data, size);
        // Reports success even when the device refused, so libxml2 goes on; put has noted the
        // failure in m_failed.
        return size;
    };
    xmlOutputBufferPtr out = xmlOutputBufferCreateIO(write, nullptr, this, nullptr);
    if (!out) {
        m_failed = true;
        return;
    }
    xmlDocPtr doc = node->doc;
    const xmlChar* encoding = doc ? doc->encoding : nullptr;
    // A literal lent to the document for the dump only. The old pointer must be back before the
    // document is freed, as xmlFreeDoc frees its encoding string.
    if (doc)
        doc->encoding = reinterpret_cast<const xmlChar*>("UTF-8");
    const int savedNoEmpty = xmlSaveNoEmptyTags;
    // A libxml2 setting that outlives this call, hence the restore below: 0 writes empty elements
    // in the short form, 1 with a separate end tag.
    xmlSaveNoEmptyTags = m_compactEmpty ? 0 : 1;
    {
        IndentScope indent;
        xmlNodeDumpOutput(out, doc, node, int(m_frames.size()), m_format ? 1 : 0, "UTF-8");
    }
    xmlSaveNoEmptyTags = savedNoEmpty;
    if (doc)
        doc->encoding = encoding;
    // Closing hands over the bytes libxml2 still holds, so it must come before the line end that
    // finishChildElement adds.
    if (xmlOutputBufferClose(out) < 0)
        m_failed = true;
    finishChildElement();
}
