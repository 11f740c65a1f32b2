// The settings files read above the XML parser by their stores, and the
// kinds the document readers take: byte 0 picks the reader, the rest is the
// file.
//   0 edge-blend settings, 1 SDI settings, 2 live-video settings: read as the
//     store reads its file (a root of another kind refused), put into the
//     store's settings, written as the store writes them, and read back;
//   3 Clocks.xml: the clocks read, written as the controller writes them, and
//     read back to as many clocks;
//   4 to 6 a slide document, a template, a playlist: one that reads has a
//     root of no other of the program's kinds.

#include "TSClockController.h"
#include "TSEdgeBlendSettingsController.h"
#include "TSFuzzSupport.h"
#include "TSHDSDIController.h"
#include "TSLiveVideoController.h"
#include "TSPlaylistDocument.h"
#include "TSPresentationDocument.h"
#include "TSTemplateDocument.h"
#include "TSTimerDocument.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLDocument.h"
#include "TSXMLSerializing.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

void readSettings(TSPreferenceDataController& store, const QByteArray& bytes)
{
    TSXMLDocument document;
    QString reason;
    if (!store.readData(bytes, &document, &reason)) {
        TS_FUZZ_CHECK(!reason.isEmpty());
        return;
    }
    TS_FUZZ_CHECK(document.rootElement().name() == store.dataClassName());
    store.updateDataWithXMLDoc(document);
    const TSXMLSerializing* object = store.dataObject();
    TS_FUZZ_CHECK(object);
    const QByteArray written = TSXMLDocument(object->tsXMLElement()).xmlDataWithOptions(TSXMLNodeOptionsNone);
    TSXMLDocument again;
    TS_FUZZ_CHECK(store.readData(written, &again, &reason));
    store.updateDataWithXMLDoc(again);
}

void readClocks(const QByteArray& bytes)
{
    const TSXMLDocument document = TSXMLDocument::initWithData(bytes, TSXMLNodeOptionsNone, nullptr);
    if (document.isNull())
        return;
    QString reason;
    const auto clocks = TSClockController::clocksWithDocument(document, &reason);
    if (!clocks) {
        TS_FUZZ_CHECK(!reason.isEmpty());
        return;
    }
    const QByteArray written = TSClockController::dataWithClocks(*clocks);
    const auto again = TSClockController::clocksWithDocument(TSXMLDocument::initWithData(written), &reason);
    TS_FUZZ_CHECK(again && again->size() == clocks->size());
}

template <typename Document>
void readDocumentKind(const QByteArray& bytes, const QString& type)
{
    auto document = std::make_shared<Document>();
    TSError error;
    if (!document->readFromData(bytes, type, &error))
        return;
    const TSXMLDocument read = TSXMLDocument::initWithData(bytes, TSXMLNodeOptionsNone, nullptr);
    TS_FUZZ_CHECK(!read.isNull());
    const TSXMLElement root = read.rootElement();
    TS_FUZZ_CHECK(!TSXMLReading::isElementOfAnotherKind(root, document->className()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(TSFuzz::quietMessages);
    // The stores' files are looked for in folders of this run's own.
    static QTemporaryDir home;
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(variable, (home.path() + QLatin1Char('/') + QLatin1String(variable)).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    TSRegisterModelXMLClasses();
    TSRegisterDocumentXMLClasses();
    TSRegisterPlaylistXMLClasses();
    TSRegisterClocksXMLClasses();
    TSClock::registerXMLClass();
    TSPreferenceDataController::setErrorPresenter([](const TSError&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray file = TSFuzz::bytes(data + 1, size - 1);
    switch (data[0] % 7) {
    case 0: readSettings(TSEdgeBlendSettingsController::sharedController(), file); break;
    case 1: readSettings(TSHDSDIController::defaultController(), file); break;
    case 2: readSettings(TSLiveVideoController::sharedController(), file); break;
    case 3: readClocks(file); break;
    case 4: readDocumentKind<TSPresentationDocument>(file, TSPresentationDocumentType); break;
    case 5: readDocumentKind<TSTemplateDocument>(file, TSTemplateDocumentType); break;
    default: readDocumentKind<TSPlaylistDocument>(file, TSPlaylistDocumentType); break;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
