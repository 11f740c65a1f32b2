// The MIDI reader: what an input endpoint delivers, as packet lists over
// several reads (byte 0 cuts the input into packets, byte 1 groups them into
// reads). Every message it gives is whole: a status type, a channel below 16,
// data bytes and system-exclusive bytes of 7 bits.

#include "TSFuzzComm.h"
#include "TSFuzzSupport.h"
#include "TSMidiMessage.h"
#include "TSMidiNode.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    TSMidiSystem::Endpoint endpoint;
    endpoint.name = QStringLiteral("Fuzz:in");
    auto node = TSMidiNode::initReceiverWithEndpoint(endpoint, 0);
    const QList<QByteArray> packets = TSFuzz::chunks(TSFuzz::bytes(data + 2, size - 2), uint32_t(data[0]) * 0x01010101u);
    const int perRead = data[1] % 4 + 1;
    for (qsizetype at = 0; at < packets.size(); at += perRead) {
        for (const TSMidiMessage& message : node->parsePacketList(packets.mid(at, perRead))) {
            TS_FUZZ_CHECK(message.type() >= 0x80);
            TS_FUZZ_CHECK(message.channel() < 16);
            TS_FUZZ_CHECK(message.data1() < 0x80 && message.data2() < 0x80);
            if (const auto& sysex = message.sysexArray()) {
                TS_FUZZ_CHECK(message.type() == 0xF0);
                for (int byte : *sysex)
                    TS_FUZZ_CHECK(byte >= 0 && byte < 0x80);
            }
            (void)message.description();
            (void)message.lengthyDescription();
            (void)message.applicationCommandDictionary();
        }
    }
    return 0;
}
