// The custom sports' controls document: a file read into its three lists of
// control descriptions (each making its panel), written as the editor saves
// it, and read back to lists of the same lengths.

#include "CustomControlDescription.h"
#include "CustomControlsDocument.h"
#include "TSFuzzSupport.h"

#include <QApplication>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(TSFuzz::quietMessages);
    static QTemporaryDir home;
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(variable, (home.path() + QLatin1Char('/') + QLatin1String(variable)).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    CustomControlDescription::registerXMLClass();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        auto document = std::make_shared<CustomControlsDocument>();
        TSError error;
        if (document->readFromData(TSFuzz::bytes(data, size), CustomControlsDocumentType, &error)) {
            const QByteArray written = document->dataOfType(CustomControlsDocumentType, &error);
            TS_FUZZ_CHECK(!written.isEmpty());
            auto again = std::make_shared<CustomControlsDocument>();
            TS_FUZZ_CHECK(again->readFromData(written, CustomControlsDocumentType, &error));
            TS_FUZZ_CHECK(again->teamControls().size() == document->teamControls().size());
            TS_FUZZ_CHECK(again->auxilaryControls().size() == document->auxilaryControls().size());
            TS_FUZZ_CHECK(again->gameControls().size() == document->gameControls().size());
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
