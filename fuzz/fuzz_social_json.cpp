// The social feed's search answer: a JSON object whose "statuses" are the
// posts, each read into a post with its text, author and picture addresses,
// then written as the post's stored XML, which reads back and is stable
// from its first save on. No picture is fetched.

#include "TSFuzzSocial.h"

using TSFuzzSocial::readBack;
using TSFuzzSocial::stored;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzzSocial::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString error;
    const auto tweets = TSTweet::tweetsWithSearchAnswer(TSFuzz::bytes(data, size), &error);
    if (!error.isEmpty()) {
        TS_FUZZ_CHECK(tweets.isEmpty());
        return 0;
    }
    for (const auto& tweet : tweets) {
        (void)tweet->concatenatedDisplayName();
        // Characters XML cannot hold may change at the first save (a NUL
        // ends a text, as in libxml2); from then on the stored form holds.
        const auto once = readBack(stored(*tweet));
        const QByteArray written = stored(*once);
        TS_FUZZ_CHECK(stored(*readBack(written)) == written);
    }
    return 0;
}
