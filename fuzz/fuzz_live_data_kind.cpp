// A live-data document as a Stat Crew file or web address gives it: its kind
// sniffed from its elements, then read by the parser of that kind, as the
// live data link's importer does. Each parser answers once.

#include "LiveDataKind.h"
#include "MLBData.h"
#include "MLBParserController.h"
#include "StatCrewController.h"
#include "StatCrewGame.h"
#include "TSFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray document = TSFuzz::bytes(data, size);
    const SportsDataType kind = liveDataKindOfDocument(document);
    int completions = 0;
    if (kind == SportsDataType::mlb)
        MLBParserController().importData(document, QStringLiteral("fuzz.xml"),
                                         [&](const std::shared_ptr<MLBData>&) { ++completions; });
    else if (kind == SportsDataType::statCrew)
        StatCrewController::parseGameData(document, QStringLiteral("fuzz.xml"),
                                          [&](std::shared_ptr<StatCrewGame>) { ++completions; });
    else
        ++completions;
    TS_FUZZ_CHECK(completions == 1);
    return 0;
}
