// The XML document reader, and the writer on what it read.

#include "TSFuzzSupport.h"
#include "TSXMLDocument.h"
#include "TSXMLElement.h"
#include "TSXMLError.h"

// Reads the input as XML under two option sets; whatever reads must be written as XML that reads
// again. Input the reader refuses is a normal result and is passed over.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = TSFuzz::bytes(data, size);
    for (TSXMLNodeOptions options : {TSXMLNodeOptions(TSXMLNodeOptionsNone), TSXMLNodeOptions(TSXMLNodePreserveWhitespace | TSXMLNodePreserveCDATA)}) {
        TSXMLError error;
        TSXMLDocument document = TSXMLDocument::initWithData(input, options, &error);
        if (document.isNull())
            continue;
        const TSXMLElement root = document.rootElement();
        if (!root.isNull())
            (void)root.children().size();
        // The writer's output goes back through the same options it was first read with, so each
        // option set is held to its own round trip.
        const QByteArray written = document.xmlData();
        TSXMLDocument again = TSXMLDocument::initWithData(written, options);
        TS_FUZZ_CHECK(!again.isNull());
    }
    return 0;
}
