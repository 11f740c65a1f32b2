// The Stat Crew reader: a game file of any sport.

#include "StatCrewController.h"
#include "StatCrewGame.h"
#include "TSFuzzSupport.h"

// Hands the whole input to the game parser and requires exactly one completion before the call
// returns, whether the file reads or not; the callback counts in a local.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int completions = 0;
    StatCrewController::parseGameData(TSFuzz::bytes(data, size), QStringLiteral("fuzz.xml"),
                                      [&](std::shared_ptr<StatCrewGame>) { ++completions; });
    TS_FUZZ_CHECK(completions == 1);
    return 0;
}
