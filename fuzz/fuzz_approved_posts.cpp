// The approved social-media posts kept between sessions, read back as the
// file's bytes. A file that reads gives posts only; written again as the
// module writes it, it reads back to the same bytes. One that does not read
// says why. No picture is fetched.

#include "TSApprovedItemsFile.h"
#include "TSFuzzSocial.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzzSocial::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString why;
    const auto items = TSApprovedItemsFile::read(TSFuzz::bytes(data, size), &why);
    if (!items) {
        TS_FUZZ_CHECK(!why.isEmpty());
        return 0;
    }
    for (const TSSocialItemPtr& item : *items) {
        TS_FUZZ_CHECK(item != nullptr);
        if (auto tweet = std::dynamic_pointer_cast<TSTweet>(item))
            (void)tweet->concatenatedDisplayName();
    }
    const QByteArray written = TSApprovedItemsFile::write(*items);
    const auto again = TSApprovedItemsFile::read(written, &why);
    TS_FUZZ_CHECK(again.has_value());
    TS_FUZZ_CHECK(again->size() == items->size());
    TS_FUZZ_CHECK(TSApprovedItemsFile::write(*again) == written);
    return 0;
}
