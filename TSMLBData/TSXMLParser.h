#pragma once

// An event-driven XML parser over data in memory: it reports the start and
// end of every element to its delegate, which may hand the parser to another
// delegate from inside a callback. Namespace processing is off, so names are
// reported as written ("prefix:name"). It never reads a DTD from outside,
// refuses documents that declare entities, and never touches the network.

#include <QByteArray>
#include <QHash>
#include <QString>

class TSXMLParser;

class TSXMLParserDelegate {
public:
    virtual ~TSXMLParserDelegate() = default;
    // namespaceURI and qualifiedName are empty: namespace processing is off.
    virtual void parserDidStartElement(TSXMLParser* parser, const QString& elementName, const QString& namespaceURI,
                                       const QString& qualifiedName, const QHash<QString, QString>& attributes);
    virtual void parserDidEndElement(TSXMLParser* parser, const QString& elementName, const QString& namespaceURI,
                                     const QString& qualifiedName);
};

class TSXMLParser {
public:
    explicit TSXMLParser(const QByteArray& data);

    // Not owned; may be changed from inside a callback.
    TSXMLParserDelegate* delegate() const { return m_delegate; }
    void setDelegate(TSXMLParserDelegate* delegate) { m_delegate = delegate; }

    // Runs to the end of the document or to its first error (no recovery).
    bool parse();
    // "line L, column C: message" after a failed parse, empty otherwise.
    QString parserError() const { return m_error; }

private:
    QByteArray m_data;
    TSXMLParserDelegate* m_delegate = nullptr;
    QString m_error;
};
