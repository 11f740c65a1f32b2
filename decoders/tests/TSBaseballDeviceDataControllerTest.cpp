// The baseball decoder: All American 8000 and 9000, both OES layouts,
// Daktronics, Scorebot and the line score.

#include "DecoderTestSupport.h"
#include "SportDecoderFrames.h"
#include "TSBaseballDeviceDataController.h"

using namespace DecoderTest;
using namespace SportDecoderFrames;

namespace {

// Has to match the recorded name letter for letter, colons included; otherwise values() comes back
// empty. A value reads runs|inning|team index.
const QString kRuns = QStringLiteral("setStringValue:forInning:forTeamIndex:");

// A current-layout OES frame: positions 1-59 of '0' digits with the given
// bytes written from frame position at, then checksum and CR.
QByteArray baseballOES(std::initializer_list<std::pair<qsizetype, QByteArray>> fields)
{
    // body[0] is frame position 1, because oesFrame() puts a start byte in front and adds the
    // checksum and CR behind.
    QByteArray body(59, '0');
    body[0] = 'f';
    body[1] = 0; // frame byte 2: no possession marker
    // Position minus one is the index in body: {3, "07"} fills body[2] and body[3]. A field has to
    // end by position 59, since a longer one would make the body grow. Where two fields overlap,
    // the later one wins.
    for (const auto& [at, bytes] : fields)
        body.replace(at - 1, bytes.size(), bytes);
    return oesFrame(body);
}

} // namespace

class BaseballDecoder : public DecoderFixture {
protected:
    void SetUp() override
    {
        DecoderFixture::SetUp();
        // The first test checks by class name that 1 makes the baseball decoder.
        makeDecoder(1);
    }
};

TEST_F(BaseballDecoder, AllAmerican8000CountHitsAndErrors)
{
    EXPECT_EQ(decoder->className(), QLatin1String("TSBaseballDeviceDataController"));
    // Byte 1 is 0x51 here and in the line score frame below; byte 9 differs, 0x11 here for the
    // count and 0x22 there for the runs.
    const QByteArray frame = bytes("FC 51 00 00 00 00 00 00 00 11 04 00 03 00 07 01 00 21 03 00 00 08 06", 32);
    decode(QStringLiteral("AllAmerican8000"), frame);
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "4");
    EXPECT_EQ(receiver.last("setTeamTwoScoreIfNeedsUpdate"), "3");
    EXPECT_EQ(receiver.last("setInningIfNeedsUpdate"), "7");
    EXPECT_EQ(receiver.last("setOutsIfNeedsUpdate"), "1");
    EXPECT_EQ(receiver.last("setStrikesIfNeedsUpdate"), "2");
    EXPECT_EQ(receiver.last("setBallsIfNeedsUpdate"), "3");
    EXPECT_EQ(receiver.last("setTeamOneHitsIfNeedsUpdate"), "8");
    EXPECT_EQ(receiver.last("setTeamTwoHitsIfNeedsUpdate"), "6");
    EXPECT_EQ(receiver.last("setTeamOneErrorsIfNeedsUpdate"), "1");
    EXPECT_EQ(receiver.last("setTeamTwoErrorsIfNeedsUpdate"), "0");
    // The baseball fields follow the common ones, in the layout's order.
    const QStringList calls = receiver.calls();
    // Comparing from the outs to the end of the list fixes the order and also shows that nothing
    // follows the errors.
    EXPECT_EQ(calls.mid(calls.indexOf("setOutsIfNeedsUpdate=1")),
              (QStringList{"setOutsIfNeedsUpdate=1", "setStrikesIfNeedsUpdate=2", "setBallsIfNeedsUpdate=3",
                           "setInningIfNeedsUpdate=7", "setTeamOneHitsIfNeedsUpdate=8", "setTeamTwoHitsIfNeedsUpdate=6",
                           "setTeamOneErrorsIfNeedsUpdate=1", "setTeamTwoErrorsIfNeedsUpdate=0"}));

    // A kind outside the baseball set drops the frame whole, clock included.
    QByteArray other = frame;
    // Just the kind byte changes, so the empty result can't come from any other part of the frame.
    other[1] = 0x13;
    EXPECT_TRUE(decode(QStringLiteral("AllAmerican8000"), other).isEmpty());
}

TEST_F(BaseballDecoder, AllAmericanLineScores)
{
    // From byte 10 on, each byte is an inning. 0x0A comes out as a blank, 0x12 as its two digits
    // "12" and not as 18, and a zero byte as "0".
    QByteArray frame = bytes("FC 51 00 00 00 00 00 00 00 22 0A 12", 32);
    decode(QStringLiteral("AllAmerican8000"), frame);
    const QStringList runs = receiver.values(kRuns);
    // ASSERT stops the test here, because indexing a shorter list would be out of range. Ten
    // innings of team index 0 come first, then ten of index 1.
    ASSERT_EQ(runs.size(), 20);
    EXPECT_EQ(runs[0], " |1|0");
    EXPECT_EQ(runs[1], "12|2|0");
    EXPECT_EQ(runs[10], "0|1|1");

    // All American 9000 kind 0x21: the first block is team index 1.
    QByteArray body = bytes("FC 21 21 AA 03", 32);
    // The blocks lie ten bytes apart: byte 3 (0xAA, blank) begins the one for team index 1 and
    // byte 13 the one for team index 0.
    body[13] = 0x05;
    decode(QStringLiteral("AllAmerican9000"), allAmerican9000Frame(body));
    const QStringList nineThousand = receiver.values(kRuns);
    // Again 20 and not 40: decode() starts from an empty record for each frame.
    ASSERT_EQ(nineThousand.size(), 20);
    EXPECT_EQ(nineThousand[0], " |1|1");
    EXPECT_EQ(nineThousand[1], "3|2|1");
    EXPECT_EQ(nineThousand[10], "5|1|0");

    // Kind 0 carries the count; byte 2 outside 0x20/0x21 drops the frame.
    QByteArray kindZero = bytes("FC 00 20", 32);
    // The values go into the body before allAmerican9000Frame() adds the CRC. Byte 17 holds the
    // inning and byte 22 the hits of team one.
    kindZero[17] = 6, kindZero[18] = 2, kindZero[19] = 1, kindZero[20] = 2, kindZero[22] = 9, kindZero[27] = 1;
    decode(QStringLiteral("AllAmerican9000"), allAmerican9000Frame(kindZero));
    EXPECT_EQ(receiver.last("setInningIfNeedsUpdate"), "6");
    EXPECT_EQ(receiver.last("setBallsIfNeedsUpdate"), "2");
    EXPECT_EQ(receiver.last("setStrikesIfNeedsUpdate"), "1");
    EXPECT_EQ(receiver.last("setOutsIfNeedsUpdate"), "2");
    EXPECT_EQ(receiver.last("setTeamOneHitsIfNeedsUpdate"), "9");
    EXPECT_EQ(receiver.last("setTeamTwoErrorsIfNeedsUpdate"), "1");
    // The frame is built again after this change, so its CRC is right and byte 2 alone causes the
    // drop.
    kindZero[2] = 0x30;
    EXPECT_TRUE(decode(QStringLiteral("AllAmerican9000"), allAmerican9000Frame(kindZero)).isEmpty());
}

TEST_F(BaseballDecoder, OESCurrentLayout)
{
    // The count stands at 25 to 27 as balls, strikes, outs. Team two comes before team one: "0412"
    // at 30 is its score 4 and hits 12, "0305" at 35 is score 3 and hits 5. Runs take one byte per
    // inning, from 40 for team index 0 and from 50 for index 1.
    QByteArray frame = baseballOES({{3, "07"}, {25, "321"}, {30, "0412"}, {34, "1"}, {35, "0305"}, {39, "2"},
                                    {40, "1:"}, {50, "4"}});
    decode(QStringLiteral("OES"), frame);
    EXPECT_FALSE(receiver.has("setTeamPossessionIfNeedsUpdate"));
    EXPECT_EQ(receiver.last("setInningIfNeedsUpdate"), "7");
    EXPECT_EQ(receiver.last("setBallsIfNeedsUpdate"), "3");
    EXPECT_EQ(receiver.last("setStrikesIfNeedsUpdate"), "2");
    EXPECT_EQ(receiver.last("setOutsIfNeedsUpdate"), "1");
    EXPECT_EQ(receiver.last("setTeamTwoScoreIfNeedsUpdate"), "4");
    EXPECT_EQ(receiver.last("setTeamTwoHitsIfNeedsUpdate"), "12");
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "3");
    EXPECT_EQ(receiver.last("setTeamOneHitsIfNeedsUpdate"), "5");
    EXPECT_EQ(receiver.last("setTeamOneErrorsIfNeedsUpdate"), "2");
    QStringList runs = receiver.values(kRuns);
    ASSERT_EQ(runs.size(), 20);
    EXPECT_EQ(runs[0], "1|1|0");
    EXPECT_EQ(runs[1], " |2|0"); // ':' is no value
    EXPECT_EQ(runs[9], "0|10|0");
    EXPECT_EQ(runs[10], "4|1|1");

    // From inning 11 the bytes are innings 11-20; the screen keeps 12.
    decode(QStringLiteral("OES"), baseballOES({{3, "12"}, {40, "12"}}));
    runs = receiver.values(kRuns);
    // The "12" at position 40 now means innings 11 and 12. The other eight bytes of each block are
    // not sent, which leaves four calls instead of twenty.
    EXPECT_EQ(runs, (QStringList{"1|11|0", "2|12|0", "0|11|1", "0|12|1"}));

    // Possession by byte 2 (4 team two, 1 team one, others nothing).
    for (const auto& [marker, expected] : {std::pair{char(4), "true"}, {char(1), "false"}}) {
        // The marker is a raw byte of value 4 or 1, not the digit character.
        decode(QStringLiteral("OES"), baseballOES({{2, QByteArray(1, marker)}}));
        EXPECT_EQ(receiver.values("setTeamPossessionIfNeedsUpdate"), QStringList{expected}) << int(marker);
    }

    // A wrong checksum drops the frame.
    frame[frame.size() - 2] = char(frame.at(frame.size() - 2) ^ 0x01);
    // The altered byte is the checksum, which stands just before the CR; the data is still that of
    // the first frame.
    EXPECT_TRUE(decode(QStringLiteral("OES"), frame).isEmpty());
}

TEST_F(BaseballDecoder, OESRadarSpeed)
{
    const struct {
        const char* digits;
        const char* speed;
    } rows[] = {{"095", "95"}, {"000", "0"}, {"102", "102"}, {"007", "7"}};
    for (const auto& row : rows) {
        decode(QStringLiteral("OES"), baseballOES({{22, row.digits}}));
        // Leading zeros go, but "000" still gives "0" and not an empty text. Comparing the whole
        // list also shows that the speed is sent once per frame.
        EXPECT_EQ(receiver.values("setRadarIfNeedsUpdate"), QStringList{row.speed}) << row.digits;
    }
    // The default is changed on the living decoder and works from the next frame on.
    defaults->setBool(true, "RelinquishBaseballRadar");
    decode(QStringLiteral("OES"), baseballOES({{22, "095"}}));
    EXPECT_FALSE(receiver.has("setRadarIfNeedsUpdate"));
    EXPECT_TRUE(receiver.has("setBallsIfNeedsUpdate")); // the other fields have no flag
}

TEST_F(BaseballDecoder, OESOlderLayoutWhileTheDefaultIsSet)
{
    defaults->setBool(true, "UseOldOESProtocol");
    QByteArray body(45, '0');
    body[0] = 'f';
    // Same shift as in baseballOES(): frame position 2 is body[1].
    auto put = [&](qsizetype at, const QByteArray& text) { body.replace(at - 1, text.size(), text); };
    // Runs are split in this layout. Positions 2 and 7 hold innings 1 to 5 of team index 0 and 1;
    // positions 17 and 22 hold innings 6 to 10. Balls stand alone at 15, and the speed at 12 to
    // 14.
    put(2, "12345"), put(7, "67890"), put(12, "088"), put(15, "3"), put(17, "11111"), put(22, "22222");
    put(27, "21"), put(33, "0710"), put(37, "1"), put(38, "0409"), put(42, "2");
    decode(QStringLiteral("OES"), oesFrame(body));
    EXPECT_FALSE(receiver.has("setInningIfNeedsUpdate"));
    EXPECT_EQ(receiver.last("setBallsIfNeedsUpdate"), "3");
    EXPECT_EQ(receiver.last("setStrikesIfNeedsUpdate"), "2");
    EXPECT_EQ(receiver.last("setOutsIfNeedsUpdate"), "1");
    EXPECT_EQ(receiver.last("setTeamTwoScoreIfNeedsUpdate"), "7");
    EXPECT_EQ(receiver.last("setTeamTwoHitsIfNeedsUpdate"), "10");
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "4");
    EXPECT_EQ(receiver.last("setTeamOneHitsIfNeedsUpdate"), "9");
    EXPECT_EQ(receiver.last("setTeamOneErrorsIfNeedsUpdate"), "2");
    EXPECT_EQ(receiver.last("setRadarIfNeedsUpdate"), "88");
    const QStringList runs = receiver.values(kRuns);
    ASSERT_EQ(runs.size(), 20);
    // The decoder joins the halves before sending: "12345" and "11111" arrive as ten calls in a
    // row for team index 0, with inning 6 right after inning 5.
    EXPECT_EQ(runs.mid(0, 6), (QStringList{"1|1|0", "2|2|0", "3|3|0", "4|4|0", "5|5|0", "1|6|0"}));
    EXPECT_EQ(runs.mid(10, 6), (QStringList{"6|1|1", "7|2|1", "8|3|1", "9|4|1", "0|5|1", "2|6|1"}));

    // Switching the default back takes effect with the next frame.
    defaults->setBool(false, "UseOldOESProtocol");
    decode(QStringLiteral("OES"), baseballOES({{3, "05"}}));
    EXPECT_EQ(receiver.last("setInningIfNeedsUpdate"), "5");
}

TEST_F(BaseballDecoder, DaktronicsRecord)
{
    // Collects messages of the "decoders" category while it is in scope and puts the previous
    // handler back when the test ends.
    DecoderLog log;
    // Offset 100 with 285 bytes ends at 385: refused, the record unchanged.
    const QByteArray before = TSBaseballDeviceDataController::daktronicsData();
    // The record ends at 384: 100 + 285 goes one byte past it, 100 + 284 just fits.
    EXPECT_TRUE(decode(QStringLiteral("Daktronics"), daktronicsFrame(100, QByteArray(285, '9'))).isEmpty());
    EXPECT_EQ(log.lines(), QStringList{"data out of range for struct"});
    // The accessor is static, so the record is not tied to this test's decoder. It is compared
    // with a copy taken beforehand, not with an assumed blank state.
    EXPECT_EQ(TSBaseballDeviceDataController::daktronicsData(), before);

    // 284 bytes fit: scores at 107 and 111, inning at 141, count at 221-223.
    QByteArray data(284, ' ');
    // Index 7 of the slice is record position 107. Each score takes four cells, padded with spaces
    // on the left.
    data.replace(7, 8, "  12   3");
    data.replace(41, 2, "  ");
    data.replace(121, 3, "2 1");
    data.replace(102, 6, " 9 1 0");
    // Runs take two cells per inning. Position 257 begins team index 1 and 281 begins index 0, 24
    // cells or twelve innings later.
    data.replace(157, 2, " 4");
    data.replace(181, 2, "1 ");
    decode(QStringLiteral("Daktronics"), daktronicsFrame(100, data));
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "12");
    EXPECT_EQ(receiver.last("setTeamTwoScoreIfNeedsUpdate"), "3");
    // A blank inning is sent as an empty text. values() is needed to show that; last() would look
    // the same with no call.
    EXPECT_EQ(receiver.values("setInningIfNeedsUpdate"), QStringList{""});
    EXPECT_EQ(receiver.last("setBallsIfNeedsUpdate"), "2");
    EXPECT_EQ(receiver.last("setStrikesIfNeedsUpdate"), "0"); // one space
    EXPECT_EQ(receiver.last("setOutsIfNeedsUpdate"), "1");
    EXPECT_EQ(receiver.last("setTeamOneHitsIfNeedsUpdate"), "9");
    EXPECT_EQ(receiver.last("setTeamOneErrorsIfNeedsUpdate"), "1");
    EXPECT_EQ(receiver.last("setTeamTwoHitsIfNeedsUpdate"), "0");
    const QStringList runs = receiver.values(kRuns);
    // Twelve innings for each of two teams, unlike the ten of the other layouts.
    ASSERT_EQ(runs.size(), 24);
    EXPECT_EQ(runs[0], "4|1|1");
    EXPECT_EQ(runs[12], "1|1|0");

    // A later slice refreshes every field from the record it left.
    decode(QStringLiteral("Daktronics"), daktronicsFrame(107, "  15"));
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "15");
    // The slice covered 107 to 110, so team two's 3 comes from the earlier frame.
    EXPECT_EQ(receiver.last("setTeamTwoScoreIfNeedsUpdate"), "3");
    // The header is that of the latest frame; its last digits are the offset 107.
    EXPECT_EQ(TSBaseballDeviceDataController::daktronicsHeaderData(), "0042100107");
}

TEST_F(BaseballDecoder, ScorebotClockCountAndLineScore)
{
    // Counting from 0, the clock stands at 3 to 6, the count at 7 to 9, the inning at 10, the
    // scores at 12 and 14, the hits at 17 and 19, the errors at 21 and 22, and the batter at 23.
    QByteArray head = "   123 21307040521130909304";
    // The head is 27 bytes long, so thirteen spaces bring the line score to byte 40.
    head.append(QByteArray(13, ' '));
    head.append("1020");
    decode(QStringLiteral("Scorebot"), scorebotFrame(head));
    // The blank fourth cell is dropped and the colon stays after the second digit. The basketball
    // decoder reads the same pattern as seconds and tenths.
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "12:3");
    EXPECT_EQ(receiver.last("setBallsIfNeedsUpdate"), "2");
    EXPECT_EQ(receiver.last("setStrikesIfNeedsUpdate"), "1");
    EXPECT_EQ(receiver.last("setOutsIfNeedsUpdate"), "3");
    EXPECT_EQ(receiver.last("setInningIfNeedsUpdate"), "7");
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "4");
    EXPECT_EQ(receiver.last("setTeamTwoScoreIfNeedsUpdate"), "5");
    EXPECT_EQ(receiver.last("setTeamOneHitsIfNeedsUpdate"), "11");
    EXPECT_EQ(receiver.last("setTeamTwoHitsIfNeedsUpdate"), "30");
    EXPECT_EQ(receiver.last("setTeamOneErrorsIfNeedsUpdate"), "9");
    EXPECT_EQ(receiver.last("setTeamTwoErrorsIfNeedsUpdate"), "0");
    EXPECT_EQ(receiver.last("setAtBatIfNeedsUpdate"), "93");
    const QStringList runs = receiver.values(kRuns);
    ASSERT_EQ(runs.size(), 20);
    // Teams alternate inning by inning in this format, so "1020" is 1 and 0 for inning 1, then 2
    // and 0 for inning 2.
    EXPECT_EQ(runs.mid(0, 4), (QStringList{"1|1|0", "0|1|1", "2|2|0", "0|2|1"}));
    EXPECT_EQ(runs[4], " |3|0");

    decode(QStringLiteral("Scorebot"), scorebotFrame("   0509"));
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "05:09");
}
