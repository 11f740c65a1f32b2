// The custom sport's controls file, read as the program reads it before it
// makes any panel: a file that does not read says why; one that reads keeps
// only control descriptions of the four kinds, each clock's format shows its
// start time, and what reads is written as the document writes it and reads
// back to the same file.

#include "CustomControlsFile.h"
#include "TSFuzzSupport.h"
#include "TSTimeFormatter.h"

namespace {

void checkControls(const std::optional<QList<CustomControlValues>>& list)
{
    if (!list)
        return;
    for (const CustomControlValues& control : *list) {
        if (control.controlType)
            TS_FUZZ_CHECK(CustomControlTypeFromRaw(qint64(*control.controlType)) == control.controlType);
        const bool clock = control.controlType == CustomControlType::clock;
        TS_FUZZ_CHECK(clock || (!control.fromTime && !control.format));
        if (control.format)
            (void)control.format->stringFromSeconds(control.fromTime.value_or(1200.0));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString reason;
    const std::optional<CustomControlsValues> read = CustomControlsFile::read(TSFuzz::bytes(data, size), &reason);
    if (!read) {
        TS_FUZZ_CHECK(!reason.isEmpty());
        return 0;
    }
    checkControls(read->teamControls);
    checkControls(read->auxilaryControls);
    checkControls(read->gameControls);
    const QByteArray written = CustomControlsFile::data(*read);
    const std::optional<CustomControlsValues> again = CustomControlsFile::read(written, &reason);
    TS_FUZZ_CHECK(again && again->skippedLists.isEmpty());
    TS_FUZZ_CHECK(CustomControlsFile::data(*again) == written);
    return 0;
}
