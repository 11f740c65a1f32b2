// Hawk-Eye's deliveries: one message body read into its speed record, every
// key required. A body is either read or refused with its reason; a read
// record's nested values come from the body's own objects.

#include "Response.h"
#include "TSFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString error;
    const std::optional<Response> response = Response::decode(TSFuzz::bytes(data, size), &error);
    TS_FUZZ_CHECK(response.has_value() == error.isEmpty());
    if (response) {
        (void)response->software.name.size();
        (void)(response->speed.mph + response->speed.kph + response->speed.mps + response->revision);
    }
    return 0;
}
