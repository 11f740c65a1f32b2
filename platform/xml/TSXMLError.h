#pragma once

#include "TSError.h"

#include <QList>
#include <QString>

// The domain and user-info key of XML errors made into TSError.
inline const QString TSXMLParserErrorDomain = QStringLiteral("NSXMLParserErrorDomain");
inline const QString TSXMLLineErrorKey = QStringLiteral("line");

// One problem found by the parser, the XSLT processor or the schema validator.
struct TSXMLIssue {
    int line = 0; // 1-based; 0 when unknown
    int column = 0;
    QString message;
};

// The error of a failed XML operation: the first problem, with every problem
// found in issues (a schema validation reports all invalid places).
struct TSXMLError {
    QString message;
    int line = 0;
    int column = 0;
    QString path; // the file read, when there is one
    int code = 0; // libxml2's number of the first problem, 0 when none
    QList<TSXMLIssue> issues;

    bool isEmpty() const { return message.isEmpty() && issues.isEmpty(); }
    // "path:line: message" (parts left out when unknown).
    QString description() const;
    // As a TSError of TSXMLParserErrorDomain: description() as the
    // description, the line and path in the user info.
    TSError toError() const;
};
