// A console's byte stream as the media-server peer frames it: 20 header
// bytes, then the rest of the message the header announces (within the
// peer's limit). Every message that reads writes bytes that read again as a
// message of the same class.

#include "TSCITPMessage.h"
#include "TSFuzzSupport.h"
#include "TSMSEXMessage.h"

namespace {
constexpr quint32 kMaxMessageSize = 1 << 20;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    (void)TSCITPMessage::subclasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray stream = TSFuzz::bytes(data, size);
    qsizetype at = 0;
    while (stream.size() - at >= TSCITPHeader::kSize) {
        const auto header = TSCITPHeader::headerWithData(stream.mid(at, TSCITPHeader::kSize));
        if (!header || header->messageSize() < TSCITPHeader::kSize || header->messageSize() > kMaxMessageSize)
            break;
        const QByteArray message = stream.mid(at, header->messageSize());
        at += message.size();
        const auto read = TSCITPMessage::messageWithData(message);
        if (!read)
            continue;
        read->prepareHeader();
        const QByteArray written = read->data();
        TS_FUZZ_CHECK(read->header()->messageSize() == quint32(written.size()));
        const auto again = TSCITPMessage::messageWithData(written);
        TS_FUZZ_CHECK(again && again->classCookie() == read->classCookie());
    }
    return 0;
}
