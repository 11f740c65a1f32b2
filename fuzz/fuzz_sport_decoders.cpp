// The sport decoders fed through each make's framer, as a controller's line
// reaches them: byte 0 picks the sport, byte 1 the make; the rest is the line
// (for Scorebot, whose frames the TCP reader cuts by length, 152-byte
// payloads). Each frame reaches the decoder as the parser's raw-data command.

#include "TSFuzzComm.h"
#include "TSFuzzFramers.h"
#include "TSFuzzSupport.h"
#include "TSProtocolParserScorebot.h"
#include "TSSportDeviceDataController.h"

#include <memory>

namespace {

// The sport modes with a decoder of their own, and one without.
constexpr qint64 kSports[] = {1, 2, 3, 4, 5, 6, 8, 0};

std::shared_ptr<TSProtocolParser> parserForMake(uint8_t selector)
{
    // One number past the serial framers is Scorebot's TCP reader.
    if (selector % (TSFuzz::kSerialFramerCount + 1) == TSFuzz::kSerialFramerCount)
        return std::make_shared<TSProtocolParserScorebot>();
    return TSFuzz::serialFramer(selector % (TSFuzz::kSerialFramerCount + 1));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const qint64 sport = kSports[data[0] % std::size(kSports)];
    auto decoder = TSSportDeviceDataController::deviceForSport(sport);
    auto parser = parserForMake(data[1]);
    auto delegate = std::make_shared<TSFuzz::FrameDelegate>();
    delegate->onFrame = [&](const TSCommandParams& params) { decoder->interpretRawData(params); };
    parser->setDelegate(delegate);
    const QByteArray line = TSFuzz::bytes(data + 2, size - 2);
    if (auto framing = std::dynamic_pointer_cast<TSSerialFramingParser>(parser)) {
        framing->frameData(line);
    } else {
        auto scorebot = std::static_pointer_cast<TSProtocolParserScorebot>(parser);
        for (qsizetype at = 0; at < line.size(); at += qsizetype(TSProtocolParserScorebot::kPayloadLength))
            scorebot->handleData(line.mid(at, qsizetype(TSProtocolParserScorebot::kPayloadLength)));
    }
    return 0;
}
