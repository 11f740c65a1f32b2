// The sport screen's clock record: pieces "<uuid>#<seconds>,". A record
// that reads is written again and reads back the same, every time finite;
// one that does not says why.

#include "TSClocksRecord.h"
#include "TSFuzzSupport.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString damage;
    const auto read = TSClocksRecord::read(QString::fromUtf8(TSFuzz::bytes(data, size)), &damage);
    if (!read) {
        TS_FUZZ_CHECK(!damage.isEmpty());
        return 0;
    }
    const QList<TSClocksRecord::Entry>& entries = *read;
    for (const auto& entry : entries) {
        TS_FUZZ_CHECK(std::isfinite(entry.seconds));
        TS_FUZZ_CHECK(!entry.uuid.contains(QLatin1Char('#')) && !entry.uuid.contains(QLatin1Char(',')));
    }
    TS_FUZZ_CHECK(TSClocksRecord::read(TSClocksRecord::write(entries)) == entries);
    return 0;
}
