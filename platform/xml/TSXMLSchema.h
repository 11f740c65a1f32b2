#pragma once

#include "TSXMLError.h"

#include <QByteArray>
#include <QString>

#include <memory>

// A compiled W3C XML Schema, for TSXMLDocument::validateWithSchema. A schema
// read from a file may include or import schemas beside it; it never reaches
// the network. Read-only once made; shareable between threads.
class TSXMLSchema {
public:
    TSXMLSchema() = default; // null

    static TSXMLSchema initWithContentsOfFile(const QString& path, TSXMLError* error = nullptr);
    static TSXMLSchema initWithData(const QByteArray& data, TSXMLError* error = nullptr);

    bool isNull() const { return !d; }

private:
    struct Private;
    std::shared_ptr<Private> d;
    static TSXMLSchema make(const QByteArray& data, const QString& path, TSXMLError* error);
    friend class TSXMLDocument;
};
