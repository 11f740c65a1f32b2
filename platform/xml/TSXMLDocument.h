#pragma once

#include "TSXMLElement.h"

#include <QByteArray>
#include <QMap>

class QIODevice;
class TSXMLSchema;

// A document handle. Reading never loads a DTD, never substitutes entities
// (entity references are dropped), never opens another file or the network,
// and keeps libxml2's size limits. Whitespace-only text beside other nodes is
// dropped unless TSXMLNodePreserveWhitespace is given, so pretty-printed
// files read back as the same tree.
class TSXMLDocument : public TSXMLNode {
public:
    TSXMLDocument() = default; // null
    // A new document with the given root element (which must have no parent).
    explicit TSXMLDocument(const TSXMLElement& rootElement);
    static TSXMLDocument emptyDocument();

    // Parse; on failure a null document and error (with the line) filled.
    static TSXMLDocument initWithData(const QByteArray& data, TSXMLNodeOptions options = TSXMLNodeOptionsNone,
                                      TSXMLError* error = nullptr);
    static TSXMLDocument initWithXMLString(const QString& string, TSXMLNodeOptions options = TSXMLNodeOptionsNone,
                                           TSXMLError* error = nullptr);
    static TSXMLDocument initWithContentsOfFile(const QString& path, TSXMLNodeOptions options = TSXMLNodeOptionsNone,
                                                TSXMLError* error = nullptr);

    TSXMLElement rootElement() const;
    // Replaces the root element (the old one is detached); false when the
    // element has a parent.
    bool setRootElement(const TSXMLElement& element);
    // Comments and processing instructions may stand beside the root.
    bool addChild(const TSXMLNode& child);

    QString version() const; // "1.0" unless set
    void setVersion(const QString& version);
    QString characterEncoding() const; // as declared; empty when undeclared
    void setCharacterEncoding(const QString& encoding);
    bool isStandalone() const;
    void setStandalone(bool standalone);

    // The document as bytes behind <?xml version="1.0" encoding="UTF-8"?>
    // (the declared encoding and standalone="yes" when set).
    QByteArray xmlData() const { return xmlDataWithOptions(TSXMLNodeOptionsNone); }
    QByteArray xmlDataWithOptions(TSXMLNodeOptions options) const;
    // Writes xmlDataWithOptions atomically (temporary file, then rename).
    bool writeToFile(const QString& path, TSXMLNodeOptions options, TSXMLError* error = nullptr) const;
    // Writes the bytes of xmlDataWithOptions to device as they are made,
    // without holding them all; false when the device refused a write.
    bool writeToDevice(QIODevice& device, TSXMLNodeOptions options) const;

    // XSLT 1.0 (with EXSLT) through libxslt. Arguments are stylesheet
    // parameters passed as strings (never evaluated as XPath). Stylesheets
    // may read local files (xsl:import, document()) but may not write files,
    // create folders or use the network. The result is a new document; this
    // one is not changed.
    TSXMLDocument objectByApplyingXSLT(const QByteArray& xslt, const QMap<QString, QString>& arguments,
                                       TSXMLError* error = nullptr) const;
    TSXMLDocument objectByApplyingXSLTAtPath(const QString& path, const QMap<QString, QString>& arguments,
                                             TSXMLError* error = nullptr) const;

    // XML Schema validation; false with every problem (and its line) in error.
    bool validateWithSchema(const TSXMLSchema& schema, TSXMLError* error = nullptr) const;

private:
    using TSXMLNode::TSXMLNode;
    friend class TSXMLNode;
    static TSXMLDocument read(const QByteArray& data, const QString& path, const char* encoding,
                              TSXMLNodeOptions options, TSXMLError* error);
    TSXMLDocument applyStylesheet(const QByteArray& xslt, const QString& path, const QMap<QString, QString>& arguments,
                                  TSXMLError* error) const;
};
