// The MLB box-score reader (XML), the way an imported file is read.

#include "MLBData.h"
#include "MLBParserDelegate.h"
#include "TSFuzzSupport.h"
#include "TSXMLParser.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TSXMLParser parser(TSFuzz::bytes(data, size));
    auto delegate = std::make_shared<MLBParserDelegate>();
    parser.setDelegate(delegate.get());
    (void)parser.parse();
    const std::shared_ptr<MLBData> result = delegate->data();
    parser.setDelegate(nullptr);
    return 0;
}
