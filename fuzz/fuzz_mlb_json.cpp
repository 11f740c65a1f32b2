// The stats service's JSON: the document parser and the decoders of the
// live game feed, the sports and teams lists and the schedule.

#include "GamePack.h"
#include "MLBJSONDecoder.h"
#include "MLBJSONDocument.h"
#include "Schedule.h"
#include "Sports.h"
#include "Teams.h"
#include "TSFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = TSFuzz::bytes(data, size);
    MLBJSONDocument document;
    const bool parsed = document.parse(body);
    const MLBJSONDecoder decoder;
    MLBDecodeFailure failure;
    const bool decodedFeed = decoder.decode<MLB::GamePack>(body, &failure).has_value();
    (void)decoder.decode<MLB::Sports>(body);
    (void)decoder.decode<MLB::Teams>(body);
    (void)decoder.decode<MLB::Schedule>(body);
    // A body the parser refuses is never decoded into a record; the decode,
    // which keeps only what it reads, refuses exactly the bodies the whole
    // parse refuses.
    TS_FUZZ_CHECK(parsed || !decodedFeed);
    TS_FUZZ_CHECK(parsed == (decodedFeed || failure.kind != MLBDecodeFailure::Kind::NotWellFormed));
    return 0;
}
