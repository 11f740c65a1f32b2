// The Musco lighting link's commands file: a JSON array of commands read as
// a whole or not at all. What reads is written again, and what is written
// reads back to the same commands.

#include "MuscoCommand.h"
#include "TSFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString error;
    const auto commands = MuscoCommand::decodeList(TSFuzz::bytes(data, size), &error);
    if (!commands) {
        TS_FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    const QByteArray written = MuscoCommand::encodeList(*commands);
    TS_FUZZ_CHECK(!written.isEmpty());
    const auto again = MuscoCommand::decodeList(written);
    TS_FUZZ_CHECK(again && *again == *commands);
    return 0;
}
