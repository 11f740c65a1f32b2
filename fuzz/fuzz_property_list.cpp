// The property-list reader: whatever it reads writes, reads back and writes
// the same bytes again.

#include "TSFuzzSupport.h"
#include "TSPropertyList.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QVariant value = TSPropertyList::propertyListWithData(TSFuzz::bytes(data, size));
    if (!value.isValid())
        return 0;
    TSError error;
    const QByteArray written = TSPropertyList::dataWithPropertyList(value, &error);
    TS_FUZZ_CHECK(!written.isEmpty());
    const QVariant again = TSPropertyList::propertyListWithData(written);
    TS_FUZZ_CHECK(again.isValid());
    TS_FUZZ_CHECK(TSPropertyList::dataWithPropertyList(again) == written);
    return 0;
}
