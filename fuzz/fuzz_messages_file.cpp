// The messages file: an array of messages read as a whole or not at all.
// What reads is written again, and the written file reads back to as many
// messages with the same titles and texts.

#include "TSFuzzSupport.h"
#include "TSMessagesFile.h"
#include "TSXMLClassRegistry.h"

#include <QApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(TSFuzz::quietMessages);
    new QApplication(*argc, *argv);
    TSRegisterModelXMLClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TSXMLError error;
    const TSXMLDocument document = TSXMLDocument::initWithData(TSFuzz::bytes(data, size), TSXMLNodePreserveCDATA, &error);
    if (document.isNull())
        return 0;
    QString reason;
    const auto messages = TSMessagesFile::messages(document, &reason);
    if (!messages) {
        TS_FUZZ_CHECK(!reason.isEmpty());
        return 0;
    }
    const QByteArray written = TSMessagesFile::data(*messages);
    const TSXMLDocument again = TSXMLDocument::initWithData(written, TSXMLNodePreserveCDATA, &error);
    TS_FUZZ_CHECK(!again.isNull());
    const auto read = TSMessagesFile::messages(again);
    TS_FUZZ_CHECK(read && read->size() == messages->size());
    for (qsizetype i = 0; i < read->size(); ++i) {
        TS_FUZZ_CHECK(read->at(i)->title() == messages->at(i)->title());
        TS_FUZZ_CHECK(read->at(i)->components() == messages->at(i)->components());
    }
    return 0;
}
