// The serial scoreboard-controller, radar and Stat Crew framers. Byte 0 picks
// the make, bytes 1 and 2 how the line is cut into reads; the rest is the
// line. Cut into reads, the line gives the same frames and leaves the same
// bytes waiting as when it arrives in one read.

#include "TSFuzzComm.h"
#include "TSFuzzFramers.h"
#include "TSFuzzSupport.h"

#include <memory>

namespace {

struct Run {
    QList<QByteArray> frames;
    QByteArray left;
};

Run frame(uint8_t selector, const QList<QByteArray>& reads)
{
    auto parser = TSFuzz::serialFramer(selector);
    auto delegate = std::make_shared<TSFuzz::FrameDelegate>();
    parser->setDelegate(delegate);
    for (const QByteArray& read : reads)
        parser->frameData(read);
    return {delegate->frames, parser->messageBuffer()};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const uint8_t selector = data[0];
    const uint32_t pattern = uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[1] ^ data[2]) << 16
                             | uint32_t(data[2] + 1) << 24;
    const QByteArray line = TSFuzz::bytes(data + 3, size - 3);
    const Run whole = frame(selector, {line});
    const Run cut = frame(selector, TSFuzz::chunks(line, pattern));
    TS_FUZZ_CHECK(whole.frames == cut.frames);
    TS_FUZZ_CHECK(whole.left == cut.left);
    for (const QByteArray& f : whole.frames)
        TS_FUZZ_CHECK(!f.isEmpty() && f.size() <= line.size());
    return 0;
}
