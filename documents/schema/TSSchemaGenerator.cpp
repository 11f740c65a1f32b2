// Writes the version-6 document schema to the file named by its argument,
// after checking that libxml2 compiles it.
#include "TSDocumentSchema.h"
#include "TSXMLSchema.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <schema.xsd>\n", argv[0]);
        return 2;
    }
    const QByteArray schema = TSDocumentSchema::schemaData();
    TSXMLError error;
    if (TSXMLSchema::initWithData(schema, &error).isNull()) {
        std::fprintf(stderr, "the document schema does not compile: %s\n", qPrintable(error.description()));
        return 1;
    }
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(schema) != schema.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
