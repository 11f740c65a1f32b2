/*
 * Feeds byte chunks to serial framing parsers and checks two results: the frames that reach a
 * recording delegate, and the bytes still held in the parser's message buffer. Most framing rules
 * sit in one table whose rows pair a parser factory with chunks, expected frames and expected
 * leftover. Separate tests cover empty input, fixed descriptor values, a delegate that throws, and
 * the limit on buffered bytes. The delegate has to be set before data is fed, since the frames are
 * read back from it.
 */
#include "TSCommTestSupport.h"
#include "TSScoreboardParsers.h"

#include <gtest/gtest.h>

namespace {

// Builds a 32-byte frame opened by the pair 0xFC 0x52. Another fill gives a second frame that
// differs from the first, so a test can tell their order.
QByteArray aa8000Frame(char fill = 0x11)
{
    QByteArray frame(32, fill);
    frame[0] = char(0xFC);
    frame[1] = 0x52;
    return frame;
}

QByteArray syncFrame(int length, quint8 sync, char fill = 0x22)
{
    QByteArray frame(length, fill);
    frame[0] = char(sync);
    return frame;
}

// One table row. The factory is called once per row, so bytes left by one case cannot leak into
// the next, and `left` is compared exactly, so an empty value demands an empty buffer.
struct FramingCase {
    const char* name;
    std::function<std::shared_ptr<TSSerialFramingParser>()> make;
    QList<QByteArray> chunks;
    QList<QByteArray> frames;
    QByteArray left; // bytes left waiting in the buffer
};

template <typename T>
std::function<std::shared_ptr<TSSerialFramingParser>()> make()
{
    return [] { return std::make_shared<T>(); };
}

} // namespace

TEST(TSSerialFraming, CutsFramesByEachFamilysRule)
{
    const QByteArray aa = aa8000Frame();
    // Ten bytes of a frame that breaks off, then a whole one: 42 bytes in all. The sync at index
    // 10 must discard those ten, so just the 32-byte frame is expected.
    const QByteArray aaRestart = [&] {
        QByteArray b = aa.left(10) + aa;
        return b;
    }();
    const QByteArray aa9000 = syncFrame(34, 0xFC);
    const QByteArray eversan = syncFrame(27, 0xC1);
    // The 0x03 at index 6 and the 0x02 at index 7 are data inside the block. A parser that stopped
    // at the first end byte would cut 7 bytes instead of running to the 0x03 at index 2175.
    const QByteArray statCrew = [] {
        QByteArray b(2176, 0x41);
        b[0] = 0x02;
        b[6] = 0x03;
        b[7] = 0x02;
        b[2175] = 0x03;
        return b;
    }();

    const FramingCase cases[] = {
        {"AA8000 split 10+10+12", make<TSProtocolParserAllAmerican8000>(), {aa.left(10), aa.mid(10, 10), aa.mid(20)}, {aa}, {}},
        {"AA8000 two frames in one chunk", make<TSProtocolParserAllAmerican8000>(), {aa + aa8000Frame(0x33)},
         {aa, aa8000Frame(0x33)}, {}},
        {"AA8000 40 noise bytes drop 32, keep 8", make<TSProtocolParserAllAmerican8000>(), {QByteArray(40, 0)}, {},
         QByteArray(8, 0)},
        {"AA8000 sync at offset 10 restarts the frame", make<TSProtocolParserAllAmerican8000>(), {aaRestart}, {aa}, {}},
        {"AA8000 sync as the would-be last byte opens a new frame", make<TSProtocolParserAllAmerican8000>(),
         {aa.left(31) + QByteArray(1, char(0xFC))}, {}, aa.left(31) + QByteArray(1, char(0xFC))},
        {"AA9000 noise before the frame leaves with it", make<TSProtocolParserAllAmerican9000>(),
         {QByteArray(5, 0x01) + aa9000 + QByteArray(3, 0x01)}, {aa9000}, QByteArray(3, 0x01)},
        {"Eversan 27-byte frame", make<TSProtocolParserEversan>(), {eversan.left(20), eversan.mid(20)}, {eversan}, {}},
        {"Daktronics start, noise, start, data, end", make<TSProtocolParserDaktronics>(), {bytes({0x01, 0x41, 0x01, 0x42, 0x17})},
         {bytes({0x01, 0x42, 0x17})}, {}},
        {"Daktronics end without start drops up to it", make<TSProtocolParserDaktronics>(),
         {bytes({0x41, 0x42, 0x17, 0x01, 0x43})}, {}, bytes({0x01, 0x43})},
        {"Daktronics TV SOH to EOT", make<TSProtocolParserDaktronicsTV>(), {bytes({0x01, 0x31}), bytes({0x32, 0x04})},
         {bytes({0x01, 0x31, 0x32, 0x04})}, {}},
        {"Electro-Mech SOH to EOT", make<TSProtocolParserElectorMech>(), {bytes({0x01, 0x39, 0x04, 0x01})},
         {bytes({0x01, 0x39, 0x04})}, bytes({0x01})},
        {"Fair-Play STX to ETX", make<TSProtocolParserFairPlayMP70>(), {bytes({0x02, 0x30, 0x03})}, {bytes({0x02, 0x30, 0x03})}, {}},
        {"OES STX and CR alone", make<TSProtocolParserOES>(), {bytes({0x02, 0x0D})}, {bytes({0x02, 0x0D})}, {}},
        {"Stat Crew block with inner STX and ETX", make<TSProtocolParserStatCrew>(),
         {bytes({0x7F}) + statCrew.left(1000), statCrew.mid(1000)}, {statCrew}, {}},
        {"Stat Crew short frame waits for the block", make<TSProtocolParserStatCrew>(),
         {bytes({0x02, 0x41, 0x42, 0x03})}, {}, bytes({0x02, 0x41, 0x42, 0x03})},
        {"Jugs CR LF lines", make<TSProtocolParserJugs>(), {bytes({0x30, 0x38, 0x35, 0x0D, 0x0A, 0x30, 0x39, 0x32, 0x0D})},
         {bytes({0x30, 0x38, 0x35, 0x0D}), bytes({0x0A, 0x30, 0x39, 0x32, 0x0D})}, {}},
        {"Stalker CR at the buffer's start is dropped alone", make<TSProtocolParserStalker>(),
         {bytes({0x0D, 0x34, 0x35}), bytes({0x0D})}, {bytes({0x34, 0x35, 0x0D})}, {}},
    };

    for (const FramingCase& c : cases) {
        auto parser = c.make();
        auto delegate = std::make_shared<TSRecordingDelegate>();
        parser->setDelegate(delegate);
        for (const QByteArray& chunk : c.chunks)
            parser->frameData(chunk);
        EXPECT_EQ(delegate->frames(), c.frames) << c.name;
        EXPECT_EQ(parser->messageBuffer(), c.left) << c.name;
        // Each recorded command must lead back, through its params, to the parser that sent it. A
        // row with no recorded commands checks nothing here and rests on the two comparisons
        // above.
        for (const auto& [command, params] : delegate->commands())
            EXPECT_EQ(TSProtocolParser::parserFromParams(params), parser.get()) << c.name;
    }
}

TEST(TSSerialFraming, EmptyChunksAndDescriptors)
{
    TSLogCapture log;
    TSProtocolParserAllAmerican9000 aa9000;
    TSProtocolParserOES oes;
    aa9000.frameData({});
    oes.frameData({});
    EXPECT_TRUE(log.contains("Received data with no length, bailing..."));
    EXPECT_TRUE(log.contains("got data with no length, bailing..."));

    EXPECT_EQ(oes.messageQueueLabel(), "com.tessmoor.OESMessageQueue");
    // A null communicator is passed, so the answer has to come from the parser alone.
    EXPECT_EQ(oes.preferredSpeedForSerialHardware(nullptr), 9600);
    EXPECT_EQ(aa9000.preferredSpeedForSerialHardware(nullptr), 115200);
    EXPECT_EQ(TSProtocolParserAllAmerican9000::parserClass().supportedProtocolDescription, "All American 9000");
    EXPECT_EQ(TSProtocolParserElectorMech::parserClass().supportedProtocol, "Electro-Mech");
    EXPECT_EQ(TSProtocolParserElectorMech().messageQueueLabel(), "com.tessmoor.ElectroMechMessageQueue");
    EXPECT_EQ(TSProtocolParserDaktronics::parserClass().protocolBehaviorMask, 1u);
}

TEST(TSSerialFraming, SurvivesAFailingReceiverAndBoundsTheBuffer)
{
    auto parser = std::make_shared<TSProtocolParserDaktronics>();
    auto delegate = std::make_shared<TSRecordingDelegate>();
    parser->setDelegate(delegate);
    // The delegate throws on the first frame of a chunk that holds two. The parser has to log that
    // and go on to cut the second, so both appear in the recorded list.
    delegate->throwOnce = true;
    {
        TSLogCapture log;
        parser->frameData(bytes({0x01, 0x41, 0x17, 0x01, 0x42, 0x17}));
        EXPECT_TRUE(log.contains("!! caught decoder failed"));
    }
    EXPECT_EQ(delegate->frames(), (QList<QByteArray>{bytes({0x01, 0x41, 0x17}), bytes({0x01, 0x42, 0x17})}));

    // A start byte that is never closed does not grow the buffer without limit.
    parser->frameData(bytes({0x01}));
    const QByteArray noise(4096, 0x41);
    // With the open start byte this is 1 + 40 * 4096 = 163841 bytes and no 0x17 among them, so no
    // end byte can empty the buffer and its size limit has to act.
    for (int i = 0; i < 40; ++i)
        parser->frameData(noise);
    EXPECT_LE(parser->messageBuffer().size(), TSSerialFramingParser::kMaxBufferedBytes);
    parser->frameData(bytes({0x01, 0x43, 0x17}));
    EXPECT_EQ(delegate->frames().last(), bytes({0x01, 0x43, 0x17}));

    // Noise kept before an open frame is shed first; the frame stays whole.
    auto aa9000 = std::make_shared<TSProtocolParserAllAmerican9000>();
    auto aaDelegate = std::make_shared<TSRecordingDelegate>();
    aa9000->setDelegate(aaDelegate);
    for (int i = 0; i < 20; ++i)
        aa9000->frameData(QByteArray(4096, 0x01));
    EXPECT_LE(aa9000->messageBuffer().size(), TSSerialFramingParser::kMaxBufferedBytes);
    const QByteArray frame = syncFrame(34, 0xFC);
    // Split at 5 so that an unfinished frame sits behind the retained noise. If shedding took
    // bytes from the wrong end, or the noise were delivered too, the comparison with the bare
    // 34-byte frame would fail.
    aa9000->frameData(frame.left(5));
    aa9000->frameData(frame.mid(5));
    EXPECT_EQ(aaDelegate->frames(), QList<QByteArray>{frame});
}
