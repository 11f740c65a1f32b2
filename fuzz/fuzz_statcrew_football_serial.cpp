// The Stat Crew football serial feed: one message (a framed block or not).

#include "StatCrewController.h"
#include "StatCrewFootball.h"
#include "TSFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int completions = 0;
    StatCrewController controller;
    controller.parseSerialFootballData(TSFuzz::bytes(data, size),
                                       [&](std::shared_ptr<StatCrewFootballGame>) { ++completions; });
    TS_FUZZ_CHECK(completions == 1);
    return 0;
}
