// The older document forms as the program reads them: a version 5 or 4
// slide document, a version 5 template and a version 5 or 4 playlist go
// through their stylesheet upgrade steps, then the current reader. Byte 0
// picks the kind; the rest is the file. A file that reads is written in the
// current form, and that reads again; a refusal says why.

#include "TSFuzzSupport.h"
#include "TSPlaylistDocument.h"
#include "TSPresentationDocument.h"
#include "TSTemplateDocument.h"

#include <QApplication>

#include <memory>

namespace {

template <typename Document>
void upgrade(const QByteArray& bytes, const QString& olderType, const QString& currentType)
{
    auto document = std::make_shared<Document>();
    TSError error;
    if (!document->readFromData(bytes, olderType, &error)) {
        TS_FUZZ_CHECK(!error.isNull());
        return;
    }
    const QByteArray written = document->dataOfType(currentType, &error);
    TS_FUZZ_CHECK(!written.isEmpty());
    auto again = std::make_shared<Document>();
    TS_FUZZ_CHECK(again->readFromData(written, currentType, &error));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(TSFuzz::quietMessages);
    new QApplication(*argc, *argv);
    TSRegisterDocumentXMLClasses();
    TSRegisterPlaylistXMLClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray file = TSFuzz::bytes(data + 1, size - 1);
    switch (data[0] % 5) {
    case 0: upgrade<TSPresentationDocument>(file, TSPresentationDocumentTypeVersion5, TSPresentationDocumentType); break;
    case 1: upgrade<TSPresentationDocument>(file, TSPresentationDocumentTypeVersion4, TSPresentationDocumentType); break;
    case 2: upgrade<TSTemplateDocument>(file, TSTemplateDocumentTypeVersion5, TSTemplateDocumentType); break;
    case 3: upgrade<TSPlaylistDocument>(file, TSPlaylistDocumentTypeVersion5, TSPlaylistDocumentType); break;
    default: upgrade<TSPlaylistDocument>(file, TSPlaylistDocumentTypeVersion4, TSPlaylistDocumentType); break;
    }
    // Every event the input posted, not only the deferred deletes.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
