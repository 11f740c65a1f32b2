// The RTF reader: what it reads writes, and the written document reads back
// to the same text.

#include "TSFuzzSupport.h"
#include "TSRTF.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(TSFuzz::quietMessages);
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TSAttributedString string;
    QVariantMap documentAttributes;
    QString error;
    if (!TSRTF::read(TSFuzz::bytes(data, size), &string, &documentAttributes, &error))
        return 0;
    const QByteArray written = TSRTF::write(string, documentAttributes);
    TSAttributedString again;
    TS_FUZZ_CHECK(TSRTF::read(written, &again));
    TS_FUZZ_CHECK(again.string() == string.string());
    return 0;
}
