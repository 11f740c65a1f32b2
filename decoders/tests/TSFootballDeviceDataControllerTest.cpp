// The football decoder: All American 8000 and 9000, OES, Scorebot, Daktronics
// and Daktronics TV, Fair-Play MP-70, Eversan, Electro-Mech and the Stat Crew
// hand-off.

#include "DecoderTestSupport.h"
#include "SportDecoderFrames.h"
#include "TSFootballDeviceDataController.h"
#include "StatCrewSerialReceiver.h"

#include <atomic>
#include <thread>

using namespace DecoderTest;
using namespace SportDecoderFrames;

namespace {

// An OES frame: STX, kind, then bodyLength - 1 '0' digits with the given bytes
// written from frame position at, checksum and CR.
QByteArray footballOES(char kind, std::initializer_list<std::pair<qsizetype, QByteArray>> fields, qsizetype bodyLength = 30)
{
    QByteArray body(bodyLength, '0');
    body[0] = kind;
    // Frame positions count STX as 0, so the body starts at 1 and each position drops by one here:
    // {2, "1234"} fills body[1] to body[4]. Fields must end within bodyLength, or the body would
    // grow.
    for (const auto& [at, bytes] : fields)
        body.replace(at - 1, bytes.size(), bytes);
    return oesFrame(body);
}

} // namespace

class FootballDecoder : public DecoderFixture {
protected:
    void SetUp() override
    {
        DecoderFixture::SetUp();
        // 4 selects the football decoder. The first test checks the class name, and the later
        // casts to TSFootballDeviceDataController rely on it.
        makeDecoder(4);
    }
};

TEST_F(FootballDecoder, AllAmerican8000DownDistanceAndBallOn)
{
    EXPECT_EQ(decoder->className(), QLatin1String("TSFootballDeviceDataController"));
    // Digits are packed two to a byte: 12 34 is the clock, 25 the play clock, and the closing 10
    // 03 23 35 carry to go, down, both time outs and ball on.
    const QByteArray frame = bytes("FC 66 00 00 12 34 00 25 00 11 14 01 07 00 02 00 00 10 03 23 35", 32);
    decode(QStringLiteral("AllAmerican8000"), frame);
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "12:34");
    EXPECT_EQ(receiver.last("setAuxTimeIfNeedsUpdate"), "25");
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "14");
    EXPECT_EQ(receiver.last("setTeamTwoScoreIfNeedsUpdate"), "7");
    EXPECT_EQ(receiver.last("setPeriodIfNeedsUpdate"), "2");
    const QStringList calls = receiver.calls();
    // Comparing from the possession call to the end of the list fixes the order of the football
    // fields and shows that nothing follows them.
    EXPECT_EQ(calls.mid(calls.indexOf("setTeamPossessionIfNeedsUpdate=true")),
              (QStringList{"setTeamPossessionIfNeedsUpdate=true", "setTeamOneTimeOutsIfNeedsUpdate=2",
                           "setTeamTwoTimeOutsIfNeedsUpdate=3", "setDownIfNeedsUpdate=3", "setBallLocationIfNeedsUpdate=35",
                           "setToGoIfNeedsUpdate=10"}));

    // Byte 1 is the frame's kind, 'f' here. With 'b' the whole frame is ignored, even the clock
    // and scores.
    QByteArray other = frame;
    other[1] = 'b';
    EXPECT_TRUE(decode(QStringLiteral("AllAmerican8000"), other).isEmpty());

    // Each football field has its own flag.
    defaults->setBool(true, "RelinquishFootballDown");
    defaults->setBool(true, "RelinquishFootballPossession");
    decode(QStringLiteral("AllAmerican8000"), frame);
    // A set flag holds back its own field only: down and possession are missing while to go still
    // arrives. The receiver holds only the latest decode's calls, so the earlier down is not seen
    // here.
    EXPECT_FALSE(receiver.has("setDownIfNeedsUpdate"));
    EXPECT_FALSE(receiver.has("setTeamPossessionIfNeedsUpdate"));
    EXPECT_EQ(receiver.last("setToGoIfNeedsUpdate"), "10");
    // The flag takes effect again with the next frame, without a new decoder.
    defaults->setBool(false, "RelinquishFootballDown");
    decode(QStringLiteral("AllAmerican8000"), frame);
    EXPECT_EQ(receiver.last("setDownIfNeedsUpdate"), "3");
}

TEST_F(FootballDecoder, AllAmerican9000PlayClock)
{
    QByteArray body = bytes("FC 00 30", 32);
    // These values are plain binary, not packed digits: 0x19 is a play clock of 25, and ball on is
    // stored as 45.
    body[12] = 0x19, body[18] = 2, body[19] = 45, body[20] = 7, body[21] = 3, body[22] = 1;
    decode(QStringLiteral("AllAmerican9000"), allAmerican9000Frame(body));
    EXPECT_EQ(receiver.last("setAuxTimeIfNeedsUpdate"), "25");
    EXPECT_EQ(receiver.last("setDownIfNeedsUpdate"), "2");
    EXPECT_EQ(receiver.last("setBallLocationIfNeedsUpdate"), "45");
    EXPECT_EQ(receiver.last("setToGoIfNeedsUpdate"), "7");
    EXPECT_EQ(receiver.last("setTeamOneTimeOutsIfNeedsUpdate"), "3");
    EXPECT_EQ(receiver.last("setTeamTwoTimeOutsIfNeedsUpdate"), "1");
    // The changed body is wrapped anew, so the frame differs from the accepted one in byte 2 and
    // in what the wrapper derives from it.
    body[2] = 0x31;
    EXPECT_TRUE(decode(QStringLiteral("AllAmerican9000"), allAmerican9000Frame(body)).isEmpty());
}

TEST_F(FootballDecoder, OESKindsAndPossession)
{
    const auto f = [](std::initializer_list<std::pair<qsizetype, QByteArray>> fields) { return footballOES('f', fields); };
    // "32" at 11 gives time outs 3 and 2. "31045" at 15 splits into down 3, to go 10 and ball on
    // 45. "25" at 20 is the play clock, and "1" at 22 sounds the horn.
    decode(QStringLiteral("OES"), f({{2, "1234"}, {11, "32"}, {15, "31045"}, {20, "25"}, {22, "1"}}));
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "12:34");
    EXPECT_EQ(receiver.last("setAuxTimeIfNeedsUpdate"), "25");
    EXPECT_EQ(receiver.last("setTeamOneTimeOutsIfNeedsUpdate"), "3");
    EXPECT_EQ(receiver.last("setTeamTwoTimeOutsIfNeedsUpdate"), "2");
    EXPECT_EQ(receiver.last("setDownIfNeedsUpdate"), "3");
    EXPECT_EQ(receiver.last("setToGoIfNeedsUpdate"), "10");
    EXPECT_EQ(receiver.last("setBallLocationIfNeedsUpdate"), "45");
    EXPECT_EQ(receiver.last("setHornIfNeedsUpdate"), "true");

    // Kind 'f' marks possession with byte B8 at 13 or 14, kind 't' with '1' at 17 or 18. The first
    // marker gives true and wins when both are set, the second alone gives false, and neither
    // sends nothing.
    const struct {
        char kind;
        qsizetype first;
        QByteArray one, two;
        const char* possession; // nullptr: none sent
    } rows[] = {
        {'f', 13, "\xB8", "0", "true"}, {'f', 13, " ", "\xB8", "false"}, {'f', 13, "0", "0", nullptr},
        {'t', 17, "1", "1", "true"},    {'t', 17, "0", "1", "false"},
    };
    for (const auto& row : rows) {
        decode(QStringLiteral("OES"), footballOES(row.kind, {{row.first, row.one}, {row.first + 1, row.two}}));
        EXPECT_EQ(receiver.values("setTeamPossessionIfNeedsUpdate"),
                  row.possession ? QStringList{row.possession} : QStringList()) << row.kind << int(row.first);
    }

    // Another kind: the common fields and the play clock, nothing else.
    decode(QStringLiteral("OES"), footballOES('x', {{2, "1234"}, {20, "40"}}));
    // The whole list is compared, so a stray down, possession or horn would fail. The zeros for
    // period and scores come from the '0' filler of the body.
    EXPECT_EQ(receiver.calls(), (QStringList{"setGameTimeIfNeedsUpdate=12:34", "setPeriodIfNeedsUpdate=0",
                                             "setTeamOneScoreIfNeedsUpdate=0", "setTeamTwoScoreIfNeedsUpdate=0",
                                             "setAuxTimeIfNeedsUpdate=40"}));
    // Kind "t" needs 29 bytes.
    EXPECT_TRUE(decode(QStringLiteral("OES"), footballOES('t', {}, 24)).isEmpty());
}

TEST_F(FootballDecoder, ScorebotPossession)
{
    QByteArray frame = scorebotFrame("");
    auto put = [&](qsizetype at, const QByteArray& text) { frame.replace(at, text.size(), text); };
    // "32" at 19 is one time out digit per team, and "0735" at 22 is to go 07, sent as 7, followed
    // by ball on 35.
    put(3, "1503"), put(12, "21"), put(15, "14"), put(17, "<"), put(19, "32"), put(21, "2"), put(22, "0735"), put(26, "4");
    decode(QStringLiteral("Scorebot"), frame);
    EXPECT_EQ(receiver.calls(),
              (QStringList{"setGameTimeIfNeedsUpdate=15:03", "setTeamOneScoreIfNeedsUpdate=21", "setTeamTwoScoreIfNeedsUpdate=14",
                           "setTeamOneTimeOutsIfNeedsUpdate=3", "setTeamTwoTimeOutsIfNeedsUpdate=2",
                           "setTeamPossessionIfNeedsUpdate=true", "setDownIfNeedsUpdate=2", "setToGoIfNeedsUpdate=7",
                           "setBallLocationIfNeedsUpdate=35", "setPeriodIfNeedsUpdate=4"}));
    // A space here is sent as false. Scorebot has no cleared state, unlike the Daktronics record
    // below.
    put(17, " ");
    decode(QStringLiteral("Scorebot"), frame);
    EXPECT_EQ(receiver.last("setTeamPossessionIfNeedsUpdate"), "false");
}

TEST_F(FootballDecoder, DaktronicsRecordAndTVFrame)
{
    QByteArray record(354, ' ');
    record.replace(0, 5, "12:34");
    record.replace(30, 1, "h");
    // Two score cells of four bytes, "  7 " and "13  ". Padding may stand on either side of the
    // number and is trimmed.
    record.replace(107, 8, "  7 13  ");
    record.replace(121, 2, " 2");
    record.replace(141, 2, " 3");
    record.replace(200, 8, "25      ");
    record.replace(214, 1, "<");
    // Seven bytes hold three fields: ball on "35", down "  4" and to go "10".
    record.replace(219, 7, "35  410");
    decode(QStringLiteral("Daktronics"), daktronicsFrame(0, record));
    // The frame covers all 354 bytes, so the kept record equals it. Later frames in this test
    // change only parts of that record.
    EXPECT_EQ(TSFootballDeviceDataController::daktronicsData(), record);
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "12:34");
    // The play clock, like period and down, is passed on with its spaces, while scores and time
    // outs are sent as bare numbers.
    EXPECT_EQ(receiver.last("setAuxTimeIfNeedsUpdate"), "25      ");
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "7");
    EXPECT_EQ(receiver.last("setTeamTwoScoreIfNeedsUpdate"), "13");
    EXPECT_EQ(receiver.last("setTeamOneTimeOutsIfNeedsUpdate"), "2");
    EXPECT_EQ(receiver.last("setTeamTwoTimeOutsIfNeedsUpdate"), "0") << "an all-space cell is 0";
    EXPECT_EQ(receiver.last("setPeriodIfNeedsUpdate"), " 3");
    EXPECT_EQ(receiver.last("setBallLocationIfNeedsUpdate"), "35");
    EXPECT_EQ(receiver.last("setDownIfNeedsUpdate"), "  4");
    EXPECT_EQ(receiver.last("setToGoIfNeedsUpdate"), "10");
    EXPECT_EQ(receiver.values("setTeamPossessionIfNeedsUpdate"), QStringList{"true"});
    EXPECT_EQ(receiver.last("setHornIfNeedsUpdate"), "true");

    // Possession: guest marker first, then home; both spaces clear it.
    decode(QStringLiteral("Daktronics"), daktronicsFrame(209, ">     "));
    EXPECT_EQ(receiver.values("setTeamPossessionIfNeedsUpdate"), QStringList{"false"});
    // Only the guest marker is overwritten. The home marker is already blank, so possession is
    // cleared rather than set to false.
    decode(QStringLiteral("Daktronics"), daktronicsFrame(209, " "));
    EXPECT_TRUE(receiver.has("clearTeamPossessionIfNeedsUpdate"));
    EXPECT_FALSE(receiver.has("setTeamPossessionIfNeedsUpdate"));
    // Bytes 28 to 30 include the "h" at 30, so blanking them turns the horn off.
    decode(QStringLiteral("Daktronics"), daktronicsFrame(28, "   "));
    EXPECT_EQ(receiver.last("setHornIfNeedsUpdate"), "false");

    DecoderLog log;
    // 300 + 55 is 355, one byte past the 354-byte record. The frame is refused with a log line and
    // pushes nothing.
    EXPECT_TRUE(decode(QStringLiteral("Daktronics"), daktronicsFrame(300, QByteArray(55, '0'))).isEmpty());
    EXPECT_EQ(log.lines(), QStringList{"data out of range for struct"});
    EXPECT_FALSE(decoder->validateDaktronicsSerialMessage(QByteArray(16, '0')));

    // Daktronics TV: exactly 45 bytes; the first marker (36) gives true.
    QByteArray tv = filled(45, ' ', 0, "\x01" "12:34");
    // Fills bytes 26 to 39. The next line then overwrites 36 and 37, so the "10" never reaches the
    // decoder.
    tv.replace(26, 14, "0714 3  4 10 2");
    tv.replace(36, 2, "< ");
    tv.replace(40, 2, "32");
    tv[44] = 0x04;
    decode(QStringLiteral("DaktronicsTV"), tv);
    // Blank cells come out as empty text here, not as 0, and the score keeps its leading zero as
    // "07".
    EXPECT_EQ(receiver.calls(),
              (QStringList{"setGameTimeIfNeedsUpdate=12:34", "setTeamOneScoreIfNeedsUpdate=07", "setTeamTwoScoreIfNeedsUpdate=14",
                           "setTeamOneTimeOutsIfNeedsUpdate=3", "setTeamTwoTimeOutsIfNeedsUpdate=2", "setPeriodIfNeedsUpdate=",
                           "setBallLocationIfNeedsUpdate=3", "setDownIfNeedsUpdate=", "setToGoIfNeedsUpdate=4",
                           "setTeamPossessionIfNeedsUpdate=true", "setAuxTimeIfNeedsUpdate=2"}));
    EXPECT_EQ(static_cast<TSFootballDeviceDataController&>(*decoder).daktronicsTVData(), tv);
    // Only the closing byte is missing, which is enough to refuse the frame and to log its size
    // and text.
    EXPECT_TRUE(decode(QStringLiteral("DaktronicsTV"), tv.left(44)).isEmpty());
    EXPECT_EQ(log.lines().last(), QStringLiteral("invalidDaktronicsTVData size: 44\t\t ") + QString::fromLatin1(tv.left(44)));
}

TEST_F(FootballDecoder, FairPlayClockAndTeams)
{
    // The literal is split after "\x02" because C is a hex digit and would become part of the
    // escape. The digits " 0453" mean no minutes, 45 seconds and 3 tenths, so the clock is sent as
    // 45.3.
    decode(QStringLiteral("FairPlayMP70"), QByteArray("\x02" "C 0453" "2" "25\x03"));
    EXPECT_EQ(receiver.calls(), (QStringList{"setHornIfNeedsUpdate=false", "setGameTimeIfNeedsUpdate=45.3",
                                             "setAuxTimeIfNeedsUpdate=25", "setPeriodIfNeedsUpdate=2"}));
    // With minutes on the clock the tenths digit is dropped: 12345 becomes 12:34. This frame sends
    // no horn call at all.
    decode(QStringLiteral("FairPlayMP70"), QByteArray("\x02" "C12345" "1" "40\x03"));
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "12:34");
    EXPECT_FALSE(receiver.has("setHornIfNeedsUpdate"));

    // Names take ten bytes each and are followed by that team's score and time outs. The shared
    // fields come last: down 3, to go 10, ball on 25 and "V", which is sent as possession true.
    // That is 34 bytes, leaving index 34 for the closing 0x03.
    QByteArray team = filled(35, '0', 0, "\x02" "F" "HOME      " "14" "3" "VISITORS  " "07" "2" "3" "10" "25" "V");
    team[34] = 0x03;
    decode(QStringLiteral("FairPlayMP70"), team);
    // Names keep their padding to ten characters, while the score "07" is sent as 7.
    EXPECT_EQ(receiver.calls(),
              (QStringList{"setTeamOneNameIfNeedsUpdate=HOME      ", "setTeamTwoNameIfNeedsUpdate=VISITORS  ",
                           "setTeamOneScoreIfNeedsUpdate=14", "setTeamTwoScoreIfNeedsUpdate=7",
                           "setTeamPossessionIfNeedsUpdate=true", "setTeamOneTimeOutsIfNeedsUpdate=3",
                           "setTeamTwoTimeOutsIfNeedsUpdate=2", "setDownIfNeedsUpdate=3", "setToGoIfNeedsUpdate=10",
                           "setBallLocationIfNeedsUpdate=25"}));
    // An unknown kind letter drops the frame, even though its length and layout match the clock
    // frame.
    EXPECT_TRUE(decode(QStringLiteral("FairPlayMP70"), QByteArray("\x02" "Z12345" "1" "40\x03")).isEmpty());
}

TEST_F(FootballDecoder, EversanAndElectroMech)
{
    // Eversan sends one digit per byte: 01 02 00 05 from index 6 is 12:05, 01 04 from 12 is the
    // score 14, and the final 03 05 is a play clock of 35.
    const QByteArray eversan = bytes("C1 00 00 00 00 60 01 02 00 05 00 00 01 04 00 07 01 00 02 05 03 02 01 02 00 03 05");
    decode(QStringLiteral("Eversan"), eversan);
    EXPECT_EQ(receiver.calls(),
              (QStringList{"setGameTimeIfNeedsUpdate=12:05", "setTeamPossessionIfNeedsUpdate=true", "setPeriodIfNeedsUpdate=2",
                           "setTeamOneScoreIfNeedsUpdate=14", "setTeamTwoScoreIfNeedsUpdate=7",
                           "setTeamOneTimeOutsIfNeedsUpdate=1", "setTeamTwoTimeOutsIfNeedsUpdate=2", "setDownIfNeedsUpdate=3",
                           "setToGoIfNeedsUpdate=10", "setBallLocationIfNeedsUpdate=25", "setHornIfNeedsUpdate=true",
                           "setAuxTimeIfNeedsUpdate=35"}));
    // All 27 bytes are needed. Without the last one, not even the complete clock is sent.
    EXPECT_TRUE(decode(QStringLiteral("Eversan"), eversan.left(26)).isEmpty());

    auto electroMech = [](const char* type) {
        QByteArray frame = filled(66, ' ', 0, QByteArray("\x01") + type + "   12:34.5");
        // The 17 bytes fill positions 48 to 64: score, time outs and a "P" for each team, then
        // period, down, ball on, to go and horn. Ball on stands before to go here.
        frame.replace(48, 17, " 21" "3" "P" " 14" "1" "P" "4" "2" "35" "10" "H");
        frame[65] = 0x04;
        return frame;
    };
    DecoderLog log;
    // The type is checked before any field is sent, so the otherwise identical S1 frame pushes
    // nothing and is named in the log.
    EXPECT_TRUE(decode(QStringLiteral("Electro-Mech"), electroMech("S1")).isEmpty());
    EXPECT_EQ(log.lines(), QStringList{"invalid Football message: S1"});
    decode(QStringLiteral("Electro-Mech"), electroMech("F1"));
    // The clock loses its tenths, 12:34.5 becoming 12:34. With "P" set for both teams, possession
    // is sent as false.
    EXPECT_EQ(receiver.calls(),
              (QStringList{"setGameTimeIfNeedsUpdate=12:34", "setTeamOneScoreIfNeedsUpdate=21", "setTeamTwoScoreIfNeedsUpdate=14",
                           "setTeamOneTimeOutsIfNeedsUpdate=3", "setTeamTwoTimeOutsIfNeedsUpdate=1",
                           "setTeamPossessionIfNeedsUpdate=false", "setPeriodIfNeedsUpdate=4", "setDownIfNeedsUpdate=2",
                           "setToGoIfNeedsUpdate=10", "setBallLocationIfNeedsUpdate=35", "setHornIfNeedsUpdate=true"}));
}

TEST_F(FootballDecoder, StatCrewFramesGoToTheLiveDataController)
{
    const QByteArray frame = bytes("02 31 32 33 03");
    decode(QStringLiteral("StatCrew"), frame); // no live data controller yet: nothing happens
    decoder->setLiveDataController(&receiver);
    decode(QStringLiteral("StatCrew"), frame);
    // Just one frame arrives, with its 02 and 03 bytes still on: the frame decoded before the link
    // was dropped, not kept for later.
    EXPECT_EQ(receiver.footballData(), QList<QByteArray>{frame});
}

namespace {

// Counts the frames it is handed, from any thread.
class CountingReceiver : public StatCrewSerialReceiver {
public:
    // Relaxed order is enough because the count publishes no other data. The test reads its final
    // totals after joining the thread.
    void parseFootballData(const QByteArray&) override { frames.fetch_add(1, std::memory_order_relaxed); }
    std::atomic<int> frames{0};
};

} // namespace

// The line's thread decodes Stat Crew frames while the main thread links the
// decoder to one live data controller, another, and none, hundreds of times:
// every frame reaches a linked controller or none, and once unlinked a
// controller gets nothing more.
TEST_F(FootballDecoder, StatCrewFramesFollowTheLinkWhileTheLineRuns)
{
    const QByteArray frame = bytes("02 31 32 33 03");
    // Declared before the thread that uses them, as the lambda captures everything by reference.
    // They have to live until the join.
    CountingReceiver first, second;
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    // No statement before line.join() may leave the test early, such as a failing ASSERT, since
    // destroying a running std::thread ends the program.
    std::thread line([&] {
        while (!stop.load()) {
            decoder->interpretFrame(QStringLiteral("StatCrew"), frame);
            // Counted after interpretFrame returns, so a frame may have reached a controller
            // before it shows up in sent.
            sent.fetch_add(1);
        }
    });
    for (int cycle = 0; cycle < 600; ++cycle) {
        // The link goes first, second, none and round again, so changes both between controllers
        // and to no controller meet running frames.
        decoder->setLiveDataController(cycle % 3 == 0 ? &first : cycle % 3 == 1 ? &second : nullptr);
        // Gives the line thread a chance to decode between two links.
        std::this_thread::yield();
    }
    // The last cycle, 599, already unlinks because 599 % 3 is 2. Doing it here keeps the checks
    // below independent of the cycle count.
    decoder->setLiveDataController(nullptr);
    // A frame decoded after this point may still have read the old link once.
    const int firstAtUnlink = first.frames.load();
    const int secondAtUnlink = second.frames.load();
    const int sentAtUnlink = sent.load();
    // Waits for 50 more frames. At most one of them was already being decoded at the snapshot, so
    // at least 49 start with no link. The wait also ensures that some frames were sent, even if
    // the thread started late.
    while (sent.load() < sentAtUnlink + 50)
        std::this_thread::yield();
    stop = true;
    // Joining first makes the totals final, so the comparisons below do not race with a frame in
    // progress.
    line.join();
    EXPECT_GT(sent.load(), 0);
    // Each frame goes to one controller at most. A frame handed to both during a link change could
    // push the sum above sent.
    EXPECT_LE(first.frames.load() + second.frames.load(), sent.load());
    // One line thread can have only one frame in progress at the unlink, so both controllers
    // together may gain one more and no further frames.
    EXPECT_LE(first.frames.load() - firstAtUnlink + second.frames.load() - secondAtUnlink, 1);
}
