// The social stream and the services' other answers: the bytes arrive in
// blocks (byte 0 gives the block size) and are cut into lines as the stream
// reader cuts them; each line that is a post is read, written as the post's
// stored XML and read back, and that form holds from its first save on. The
// whole input is also read as a service's answer (an error report, a feed).
// No picture is fetched.

#include "TSFuzzSocial.h"

namespace {

constexpr qsizetype kMaximumLine = 64 * 1024;

} // namespace

using TSFuzzSocial::readBack;
using TSFuzzSocial::stored;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzzSocial::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes = TSFuzz::bytes(data + 1, size - 1);
    const qsizetype block = qsizetype(data[0]) + 1;
    QByteArray buffer;
    for (qsizetype at = 0; at < bytes.size(); at += block) {
        buffer += bytes.mid(at, block);
        for (const QByteArray& line : TSTweet::takeStreamLines(buffer, kMaximumLine)) {
            TS_FUZZ_CHECK(!line.isEmpty() && !line.contains('\n'));
            const auto tweet = TSTweet::tweetWithStreamLine(line);
            if (!tweet)
                continue;
            (void)tweet->concatenatedDisplayName();
            const auto once = readBack(stored(*tweet));
            const QByteArray written = stored(*once);
            TS_FUZZ_CHECK(stored(*readBack(written)) == written);
        }
        TS_FUZZ_CHECK(buffer.size() <= kMaximumLine + block);
        TS_FUZZ_CHECK(!buffer.contains('\n'));
    }
    QString error;
    const QVariantMap answer = TSTweet::dictionaryWithJSONData(bytes, kMaximumLine, &error);
    TS_FUZZ_CHECK(answer.isEmpty() || error.isEmpty());
    (void)answer.value(QStringLiteral("errors")).toList().size();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
