// The privileged helper's wire format: the stream of framed messages as the
// tool reads it, a message payload (one CBOR map), the error and attribute
// dictionaries inside it, and path decoding; what decodes encodes and
// decodes the same again.

#include "HelperWire.h"
#include "TSFuzzSupport.h"

#include <QCborValue>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = TSFuzz::bytes(data, size);
    const QString path = HelperWire::decodePath(input);
    (void)HelperWire::encodePath(path);

    // As a stream: whole messages come off the front until one is incomplete
    // or refused; each taken message shortens the buffer.
    QByteArray stream = input;
    for (;;) {
        QCborMap taken;
        const qsizetype before = stream.size();
        const HelperWire::ReadStatus status = HelperWire::takeMessage(&stream, &taken);
        if (status == HelperWire::ReadStatus::Incomplete || status == HelperWire::ReadStatus::Oversized)
            break;
        TS_FUZZ_CHECK(stream.size() < before);
        if (status != HelperWire::ReadStatus::Message)
            break;
    }

    QCborMap message;
    if (HelperWire::decode(input, &message) != HelperWire::ReadStatus::Message)
        return 0;
    const QByteArray framed = HelperWire::frame(message);
    TS_FUZZ_CHECK(framed.size() >= 4);
    QCborMap again;
    TS_FUZZ_CHECK(HelperWire::decode(framed.mid(4), &again) == HelperWire::ReadStatus::Message);
    TS_FUZZ_CHECK(HelperWire::frame(again) == framed);

    for (const QString& key : {HelperWire::Key::error, HelperWire::Key::attributes, HelperWire::Key::path,
                               HelperWire::Key::source, HelperWire::Key::destination}) {
        const QCborValue value = message.value(key);
        const HelperError error = HelperWire::decodeError(value);
        (void)HelperWire::encodeError(error);
        const QVariantMap attributes = HelperWire::decodeAttributes(value);
        (void)HelperWire::decodeAttributes(HelperWire::encodeAttributes(attributes));
        if (value.isByteArray())
            (void)HelperWire::decodePath(value.toByteArray());
    }
    return 0;
}
