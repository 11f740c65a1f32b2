// The operator's stored files as the program reads them above the XML
// parser: slide documents, templates, playlists, players, every sport's
// score card, the sports' settings, the display settings, the zones, the
// general settings and a sport's timers. Byte 0 picks
// the file (and byte 1 the score card's sport); the rest is the file. What
// reads is written again, and what is written reads.

#include "CustomScoreCard.h"
#include "PlayersDocument.h"
#include "TSBaseballScoreCard.h"
#include "TSBasketballScoreCard.h"
#include "TSDisplaySettingsController.h"
#include "TSFootballScoreCard.h"
#include "TSGeneralSettings.h"
#include "TSFuzzSupport.h"
#include "TSGenericScoreCard.h"
#include "TSLacrosseScoreCard.h"
#include "TSPlaylistDocument.h"
#include "TSPresentationDocument.h"
#include "TSScoreCard.h"
#include "TSShotsSavesScoreCard.h"
#include "TSVolleyballScoreCard.h"
#include "TSSoccerScoreCard.h"
#include "TSSportsData.h"
#include "TSTemplateDocument.h"
#include "TSTennisScoreCard.h"
#include "TSTimerDocument.h"
#include "TSXMLDocument.h"
#include "TSXMLSerializing.h"
#include "TSZoneData.h"

#include <QApplication>

#include <functional>
#include <memory>

namespace {

template <typename Document>
void readDocument(const QByteArray& bytes, const QString& type)
{
    auto document = std::make_shared<Document>();
    TSError error;
    if (!document->readFromData(bytes, type, &error))
        return;
    const QByteArray written = document->dataOfType(type, &error);
    TS_FUZZ_CHECK(!written.isEmpty());
    auto again = std::make_shared<Document>();
    TS_FUZZ_CHECK(again->readFromData(written, type, &error));
}

using ElementReader = std::function<std::shared_ptr<TSXMLSerializing>(const TSXMLNode&)>;

template <typename T>
ElementReader reader()
{
    return [](const TSXMLNode& node) -> std::shared_ptr<TSXMLSerializing> { return T::initWithTSXMLNode(node); };
}

// A file the program reads as one object of its root element: a null
// object is the reader's refusal, as is the reader's named exception.
void readElement(const QByteArray& bytes, const ElementReader& read)
{
    TSXMLError error;
    const TSXMLDocument document = TSXMLDocument::initWithData(bytes, TSXMLNodeOptionsNone, &error);
    if (document.isNull() || document.rootElement().isNull())
        return;
    std::shared_ptr<TSXMLSerializing> object;
    try {
        object = read(document.rootElement());
    } catch (const TSXMLException&) {
        return;
    }
    if (!object)
        return;
    const TSXMLElement written = object->tsXMLElement();
    TS_FUZZ_CHECK(!written.isNull());
    const TSXMLDocument again = TSXMLDocument::initWithData(
        TSXMLDocument(written).xmlDataWithOptions(TSXMLNodeOptionsNone), TSXMLNodeOptionsNone, &error);
    TS_FUZZ_CHECK(!again.isNull());
    try {
        TS_FUZZ_CHECK(read(again.rootElement()) != nullptr);
    } catch (const TSXMLException&) {
        TS_FUZZ_CHECK(false);
    }
}

// Each sport's screen reads its card with its own class.
const QList<ElementReader>& scoreCardReaders()
{
    static const QList<ElementReader> readers = {
        reader<TSGenericScoreCard>(),    reader<TSBasketballScoreCard>(), reader<TSFootballScoreCard>(),
        reader<TSHockeyScoreCard>(),     reader<TSLacrosseScoreCard>(),   reader<TSSoccerScoreCard>(),
        reader<TSTennisScoreCard>(),     reader<TSVolleyballScoreCard>(), reader<TSWaterPoloScoreCard>(),
        reader<TSBaseballScoreCard>(),   reader<CustomScoreCard>(),       reader<AFScoreCard>(),
    };
    return readers;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(TSFuzz::quietMessages);
    new QApplication(*argc, *argv);
    TSRegisterDocumentXMLClasses();
    TSRegisterPlaylistXMLClasses();
    TSRegisterScoreCardXMLClasses();
    TSRegisterClocksXMLClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray file = TSFuzz::bytes(data + 2, size - 2);
    switch (data[0] % 10) {
    case 0: readDocument<TSPresentationDocument>(file, TSPresentationDocumentType); break;
    case 1: readDocument<TSTemplateDocument>(file, TSTemplateDocumentType); break;
    case 2: readDocument<TSPlaylistDocument>(file, TSPlaylistDocumentType); break;
    case 3: readDocument<PlayersDocument>(file, PlayersDocumentType); break;
    case 4: readElement(file, scoreCardReaders()[data[1] % scoreCardReaders().size()]); break;
    case 5: readElement(file, reader<TSSportsData>()); break;
    case 6: readElement(file, reader<TSDisplaySettings>()); break;
    case 7: readElement(file, reader<TSZoneData>()); break;
    case 8: readElement(file, reader<TSGeneralSettings>()); break;
    default: readDocument<TSTimerDocument>(file, TSTimerDocumentType); break;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
