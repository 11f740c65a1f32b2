#pragma once

#include "TSXMLNode.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QUtf8StringView>
#include <QVarLengthArray>

class QIODevice;
class TSXMLElement;

// Writes a UTF-8 document to a device as it is made, element by element,
// without building a tree. The bytes are those TSXMLDocument::writeToDevice
// gives for the same tree: the same declaration, escaping, empty-element form
// and pretty-print layout (four spaces a level, at most fifteen levels deep;
// an element holding text is written on one line).
//
// An element holds child elements or text, not both: mixed content is built
// as a TSXMLElement and handed to writeElement. Attribute values and text are
// taken as the tree keeps them: cut at their first NUL character, an empty
// text adds nothing. Names are written as given.
//
// Bytes reach the device in blocks. After the device refused a block every
// further call does nothing, and finish() answers false.
class TSXMLStreamWriter {
public:
    // options: TSXMLNodePrettyPrint, TSXMLNodeCompactEmptyElement.
    TSXMLStreamWriter(QIODevice& device, TSXMLNodeOptions options);
    ~TSXMLStreamWriter();
    TSXMLStreamWriter(const TSXMLStreamWriter&) = delete;
    TSXMLStreamWriter& operator=(const TSXMLStreamWriter&) = delete;

    // The XML declaration; encoding is the spelling of UTF-8 to declare.
    void writeStartDocument(QLatin1StringView version, QLatin1StringView encoding, bool standalone);

    void startElement(QLatin1StringView name);
    void startElement(const QString& name);
    // Only between startElement and the element's first child or text.
    void writeAttribute(QLatin1StringView name, const QString& value);
    void writeAttribute(QLatin1StringView name, QUtf8StringView value);
    void writeText(const QString& text);
    void writeText(QUtf8StringView text);
    void endElement();

    // An element made with the tree classes, with its whole subtree. (A tree
    // also declares the namespaces of a subtree added to it at its root: a
    // subtree with namespace declarations gives other bytes here.)
    void writeElement(const TSXMLElement& element);

    // Writes what is left; false when the device refused a write.
    bool finish();
    bool hasFailed() const { return m_failed; }

private:
    struct Frame {
        qsizetype nameOffset;
        qsizetype nameSize;
        bool open; // the start tag is not closed yet
        bool unformatted; // holds text: its content is written on one line
    };

    void startElementUtf8(const char* name, qsizetype size);
    void beginChildElement();
    bool beginText();
    void finishChildElement();
    void writeIndent(qsizetype level);
    void writeEscapedAttribute(const char* text, qsizetype size);
    void writeEscapedText(const char* text, qsizetype size);

    void reserve(qsizetype size)
    {
        if (m_end - m_pos < size)
            flush();
    }
    void put(char c)
    {
        if (m_pos == m_end)
            flush();
        *m_pos++ = c;
    }
    void put(const char* data, qsizetype size);
    void flush();

    QIODevice& m_device;
    bool m_pretty;
    bool m_compactEmpty;
    bool m_format; // pretty printing here (off inside an element holding text)
    bool m_failed = false;
    char* m_begin;
    char* m_pos;
    char* m_end;
    QVarLengthArray<Frame, 32> m_frames;
    QVarLengthArray<char, 512> m_names;
};
