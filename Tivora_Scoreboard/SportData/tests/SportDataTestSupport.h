#pragma once

#include "TSXMLDocument.h"
#include "TSXMLSerializing.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Writes element as the root of a pretty-printed UTF-8 file in a temporary
// folder and reads the file back, as the documents and the sport screens do.
class SportDataFileTest : public ::testing::Test {
protected:
    TSXMLElement writtenAndRead(const TSXMLElement& element, const QString& name = QStringLiteral("record.xml"))
    {
        const QString path = folder.filePath(name);
        TSXMLDocument document(element);
        document.setCharacterEncoding(QStringLiteral("UTF-8"));
        TSXMLError error;
        EXPECT_TRUE(document.writeToFile(path, TSXMLNodePrettyPrint | TSXMLNodeCompactEmptyElement, &error))
            << error.description().toStdString();
        const TSXMLDocument read = TSXMLDocument::initWithContentsOfFile(path, TSXMLNodeOptionsNone, &error);
        EXPECT_FALSE(read.isNull()) << error.description().toStdString();
        return read.rootElement();
    }

    static TSXMLElement parsed(const QString& xml)
    {
        TSXMLError error;
        const TSXMLDocument document = TSXMLDocument::initWithXMLString(xml, TSXMLNodeOptionsNone, &error);
        EXPECT_FALSE(document.isNull()) << error.description().toStdString();
        return document.rootElement();
    }

    static QStringList attributeNames(const TSXMLElement& element)
    {
        QStringList names;
        for (const TSXMLNode& attribute : element.attributes())
            names.append(attribute.name());
        return names;
    }

    QTemporaryDir folder;
};

// The exception a reader raises, by name ("" when it raises none).
template <typename Reader>
QString raisedName(Reader reader)
{
    try {
        reader();
    } catch (const TSXMLException& exception) {
        return exception.name();
    }
    return QString();
}
