// The soccer decoder: Scorebot, All American 8000 and 9000, OES, Fair-Play
// MP-70, Daktronics, Daktronics TV and Electro-Mech.

#include "DecoderTestSupport.h"
#include "SportDecoderFrames.h"
#include "TSSoccerDeviceDataController.h"

using namespace DecoderTest;
using namespace SportDecoderFrames;

class SoccerDecoder : public DecoderFixture {
protected:
    void SetUp() override
    {
        DecoderFixture::SetUp();
        // Mode 3 picks the soccer decoder for every test in this fixture.
        makeDecoder(3);
    }
};

TEST_F(SoccerDecoder, OESClockScoresAndStatistics)
{
    EXPECT_EQ(decoder->className(), QLatin1String("TSSoccerDeviceDataController"));
    // After STX and 'f' come four clock digits, the period and two digits per score. Team one's
    // shots, saves and corner kicks follow from byte 11 (07, 03, 04) and team two's from byte 19
    // (05, 06, 02). The calls are sent in pairs, so their order is not the order of the bytes.
    const QByteArray frame =
        bytes("02 66 31 32 33 34 31 30 32 30 31 30 37 30 33 30 34 30 30 30 35 30 36 30 32 30 30 30 30 30 51 0D");
    decode(QStringLiteral("OES"), frame);
    EXPECT_EQ(receiver.calls(),
              (QStringList{"setGameTimeIfNeedsUpdate=12:34", "setPeriodIfNeedsUpdate=1", "setTeamOneScoreIfNeedsUpdate=2",
                           "setTeamTwoScoreIfNeedsUpdate=1", "setTeamOneShotsOnGoalIfNeedsUpdate=7",
                           "setTeamTwoShotsOnGoalIfNeedsUpdate=5", "setTeamOneSavesIfNeedsUpdate=3",
                           "setTeamTwoSavesIfNeedsUpdate=6", "setTeamOneCornerKickIfNeedsUpdate=4",
                           "setTeamTwoCornerKickIfNeedsUpdate=2", "setHornIfNeedsUpdate=false"}));

    // Whole minutes below a minute too; bit 7 of the score's first byte adds 100.
    QByteArray other = frame;
    // Only the low four bits count as a digit, so 04 works like '4'. An A in the last place makes
    // the others seconds and tenths: 4, 5, 6 is 45.6 seconds, shown as 0:45 without the tenths.
    other.replace(2, 4, bytes("04 05 06 0A"));
    // 0xB1 is '1' (0x31) with bit 7 set. With the '2' after it the digits give 12, and the bit
    // makes it 112.
    other[7] = char(0xB1);
    other[8] = '2';
    decode(QStringLiteral("OES"), other);
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "0:45");
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "112");
    // The layout needs 30 bytes, so 29 is the longest frame that must be refused.
    EXPECT_TRUE(decode(QStringLiteral("OES"), frame.left(29)).isEmpty());

    // Two flags are set at once, and each silences only its own fields. Saves, which have a flag
    // of their own, are still sent.
    defaults->setBool(true, "RelinquishSoccerScore");
    defaults->setBool(true, "RelinquishCornerKicks");
    decode(QStringLiteral("OES"), frame);
    EXPECT_FALSE(receiver.has("setTeamOneScoreIfNeedsUpdate"));
    EXPECT_FALSE(receiver.has("setTeamOneCornerKickIfNeedsUpdate"));
    EXPECT_TRUE(receiver.has("setTeamOneSavesIfNeedsUpdate"));
    // The same decoder sends the score again on the next frame, so the flag is read while decoding
    // and not just when the decoder is made.
    defaults->setBool(false, "RelinquishSoccerScore");
    decode(QStringLiteral("OES"), frame);
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "2");
}

TEST_F(SoccerDecoder, AllAmericanFrames)
{
    // Every All American 8000 kind is accepted.
    QByteArray frame = bytes("FC 33 00 00 10 00 00 00 00 11 02 00 01 00 01 05 03", 32);
    // Each byte holds two decimal digits: 0x12 is 12 corner kicks. In 0x0A the A nibble counts as
    // no digit, so team two's saves are 0.
    frame[20] = 0x12, frame[21] = 0x01, frame[22] = 0x07, frame[23] = 0x0A;
    decode(QStringLiteral("AllAmerican8000"), frame);
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "10:00");
    const QStringList calls = receiver.calls();
    // Taking the list from the first saves call to its end checks the order of these six calls and
    // that nothing follows them.
    EXPECT_EQ(calls.mid(calls.indexOf("setTeamOneSavesIfNeedsUpdate=7")),
              (QStringList{"setTeamOneSavesIfNeedsUpdate=7", "setTeamTwoSavesIfNeedsUpdate=0",
                           "setTeamOneShotsOnGoalIfNeedsUpdate=5", "setTeamTwoShotsOnGoalIfNeedsUpdate=3",
                           "setTeamOneCornerKickIfNeedsUpdate=12", "setTeamTwoCornerKickIfNeedsUpdate=1"}));

    QByteArray body = bytes("FC 00 40", 32);
    // The values are plain binary. Corner kicks are in bytes 20 and 21 and time-outs in 22 and 23,
    // where the lacrosse layout has its time-outs and saves, so the two layouts must not be mixed
    // up.
    body[18] = 6, body[19] = 4, body[20] = 2, body[21] = 1, body[22] = 3, body[23] = 2, body[24] = 5, body[25] = 8;
    decode(QStringLiteral("AllAmerican9000"), allAmerican9000Frame(body));
    EXPECT_EQ(receiver.last("setTeamOneShotsOnGoalIfNeedsUpdate"), "6");
    EXPECT_EQ(receiver.last("setTeamTwoShotsOnGoalIfNeedsUpdate"), "4");
    EXPECT_EQ(receiver.last("setTeamOneCornerKickIfNeedsUpdate"), "2");
    EXPECT_EQ(receiver.last("setTeamTwoCornerKickIfNeedsUpdate"), "1");
    EXPECT_EQ(receiver.last("setTeamOneTimeOutsIfNeedsUpdate"), "3");
    EXPECT_EQ(receiver.last("setTeamTwoTimeOutsIfNeedsUpdate"), "2");
    EXPECT_EQ(receiver.last("setTeamOneSavesIfNeedsUpdate"), "5");
    EXPECT_EQ(receiver.last("setTeamTwoSavesIfNeedsUpdate"), "8");
    // 0x50 is a lacrosse value. The frame is built again with a matching CRC, so byte 2 alone
    // causes the refusal.
    body[2] = 0x50;
    EXPECT_TRUE(decode(QStringLiteral("AllAmerican9000"), allAmerican9000Frame(body)).isEmpty());
}

TEST_F(SoccerDecoder, FairPlayAndScorebot)
{
    // The same digits give "00:45.3" in the lacrosse decoder, while soccer drops the empty
    // minutes. The literal is split after \x02 because 'C' would be taken as part of the hex
    // escape.
    decode(QStringLiteral("FairPlayMP70"), QByteArray("\x02" "C 0453" "2" "00\x03"));
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "45.3");
    EXPECT_EQ(receiver.last("setPeriodIfNeedsUpdate"), "2");

    QByteArray team = filled(41, '0', 0, "\x02T");
    // Score, shots and saves take two characters each: 03, "1:" and 12. The ':' is no digit, so
    // the shots are sent as 0. Team two's block has the same layout 18 bytes later.
    team.replace(12, 6, "031:12");
    team.replace(30, 6, "010409");
    team[40] = 0x03;
    decode(QStringLiteral("FairPlayMP70"), team);
    EXPECT_EQ(receiver.calls(),
              (QStringList{"setTeamOneScoreIfNeedsUpdate=3", "setTeamTwoScoreIfNeedsUpdate=1",
                           "setTeamOneShotsOnGoalIfNeedsUpdate=0", "setTeamTwoShotsOnGoalIfNeedsUpdate=4",
                           "setTeamOneSavesIfNeedsUpdate=12", "setTeamTwoSavesIfNeedsUpdate=9"}));
    // Only 11 bytes (a clock frame) and 41 bytes (a team frame) are accepted, and 20 is neither.
    EXPECT_TRUE(decode(QStringLiteral("FairPlayMP70"), team.left(20)).isEmpty());

    QByteArray scorebot = scorebotFrame("");
    auto put = [&](qsizetype at, const QByteArray& text) { scorebot.replace(at, text.size(), text); };
    // The '<' between the scores points at team one and is sent as possession "true". The text
    // from 18 holds both shots with a blank after each, then both saves without one: 07, 05, 03
    // and 02.
    put(3, "4500"), put(12, "02<01"), put(18, "07 05 0302"), put(30, "2");
    decode(QStringLiteral("Scorebot"), scorebot);
    EXPECT_EQ(receiver.calls(),
              (QStringList{"setGameTimeIfNeedsUpdate=45:00", "setTeamOneScoreIfNeedsUpdate=2", "setTeamTwoScoreIfNeedsUpdate=1",
                           "setTeamPossessionIfNeedsUpdate=true", "setTeamOneShotsOnGoalIfNeedsUpdate=7",
                           "setTeamTwoShotsOnGoalIfNeedsUpdate=5", "setTeamOneSavesIfNeedsUpdate=3",
                           "setTeamTwoSavesIfNeedsUpdate=2", "setPeriodIfNeedsUpdate=2"}));
}

TEST_F(SoccerDecoder, DaktronicsRecordAndTVFrame)
{
    // 402 bytes is the longest record that fits, since offset plus length must stay below 403.
    QByteArray data(402, ' ');
    data.replace(0, 5, "45:00");
    // Only one of the two horn bytes is 'h', so this frame sends no horn call. The slice at 29
    // further down completes the pair.
    data.replace(28, 2, "h ");
    data.replace(107, 8, "   2   1");
    data.replace(141, 2, " 2");
    data.replace(258, 3, " 12");
    data.replace(280, 3, "  4");
    // The digit may stand at either end of its field, as blanks are trimmed on both sides. A field
    // of blanks only, like the saves here, is sent as 0.
    data.replace(302, 3, "9  ");
    decode(QStringLiteral("Daktronics"), daktronicsFrame(0, data));
    // The record is read through the class, without a decoder, so it is not tied to one instance.
    // Tests should write the bytes they depend on instead of expecting blanks.
    EXPECT_EQ(TSSoccerDeviceDataController::daktronicsData(), data);
    EXPECT_EQ(receiver.calls(),
              (QStringList{"setGameTimeIfNeedsUpdate=45:00", "setPeriodIfNeedsUpdate=2", "setTeamOneScoreIfNeedsUpdate=2",
                           "setTeamTwoScoreIfNeedsUpdate=1", "setTeamOneShotsOnGoalIfNeedsUpdate=12",
                           "setTeamTwoShotsOnGoalIfNeedsUpdate=9", "setTeamOneSavesIfNeedsUpdate=0",
                           "setTeamTwoSavesIfNeedsUpdate=0", "setTeamOneCornerKickIfNeedsUpdate=4",
                           "setTeamTwoCornerKickIfNeedsUpdate=0"}));
    decode(QStringLiteral("Daktronics"), daktronicsFrame(29, "h"));
    EXPECT_EQ(receiver.values("setHornIfNeedsUpdate"), QStringList{"true"});

    DecoderLog log;
    // 400 + 3 = 403 reaches the limit. Two bytes at the same offset would still fit.
    EXPECT_TRUE(decode(QStringLiteral("Daktronics"), daktronicsFrame(400, "123")).isEmpty());
    EXPECT_EQ(log.lines(), QStringList{"data out of range for struct"});

    // The end of the text is packed: " 3" and " 1" are the scores, '2' is the period and " 7" is
    // team one's shots. SOH is a separate literal because the digits after it would be read as
    // part of the escape. The names are in the frame but cause no call.
    QByteArray tv = filled(50, ' ', 0, "\x01" "12:34" "HOME      " "GUEST     " " 3 12 7");
    tv.replace(37, 2, "11");
    tv[49] = 0x04;
    decode(QStringLiteral("DaktronicsTV"), tv);
    EXPECT_EQ(receiver.calls(),
              (QStringList{"setGameTimeIfNeedsUpdate=12:34", "setTeamOneScoreIfNeedsUpdate=3", "setTeamTwoScoreIfNeedsUpdate=1",
                           "setPeriodIfNeedsUpdate=2", "setTeamOneShotsOnGoalIfNeedsUpdate=7",
                           "setTeamTwoShotsOnGoalIfNeedsUpdate=11"}));
    EXPECT_TRUE(decode(QStringLiteral("DaktronicsTV"), tv.left(49)).isEmpty());
    EXPECT_EQ(log.lines().last(), QStringLiteral("invalidDaktronicsTVData size: 49\t\t ") + QString::fromLatin1(tv.left(49)));
}

TEST_F(SoccerDecoder, ElectroMechBlocks)
{
    // Each block is a score followed by shots, saves and corner kicks of two digits each, at byte
    // 48 and again at byte 61.
    auto frameOf = [](const char* type) {
        QByteArray frame = filled(91, ' ', 0, QByteArray("\x01") + type + "   12:34");
        frame.replace(48, 3, " 1 ");
        frame.replace(51, 6, "040302");
        frame.replace(61, 3, " 2 ");
        frame.replace(64, 6, "050607");
        frame[74] = '2';
        frame[90] = 0x04;
        return frame;
    };
    decode(QStringLiteral("Electro-Mech"), frameOf("S1"));
    // An S1 frame is decoded twice. The first pass takes the block at 48 as team one, and the
    // second swaps the blocks, so the value that stays on screen for team one is 2, from byte 61.
    EXPECT_EQ(receiver.values("setTeamOneScoreIfNeedsUpdate"), (QStringList{"1", "2"}));
    EXPECT_EQ(receiver.values("setTeamTwoScoreIfNeedsUpdate"), (QStringList{"2", "1"}));
    // The clock and team one's score come first, so index 2 places this call in the first pass.
    EXPECT_EQ(receiver.calls().indexOf("setTeamTwoScoreIfNeedsUpdate=2"), 2);
    // The first pass sends 0 for shots, saves and corner kicks. Only the second reads them, from
    // "050607" for team one and "040302" for team two.
    EXPECT_EQ(receiver.values("setTeamOneShotsOnGoalIfNeedsUpdate"), (QStringList{"0", "5"}));
    EXPECT_EQ(receiver.values("setTeamTwoSavesIfNeedsUpdate"), (QStringList{"0", "3"}));
    EXPECT_EQ(receiver.values("setTeamOneCornerKickIfNeedsUpdate"), (QStringList{"0", "7"}));
    EXPECT_EQ(receiver.values("setGameTimeIfNeedsUpdate"), (QStringList{"12:34", "12:34"}));
    EXPECT_EQ(receiver.values("setPeriodIfNeedsUpdate"), (QStringList{"2", "2"}));

    // Another type: the first block alone.
    receiver.clear();
    // The handler is called directly to see its return value: false, although the first pass has
    // already sent its calls. The record is cleared by hand because decode is not involved.
    EXPECT_FALSE(decoder->handleElectroMechSerialMessage(frameOf("X9")));
    EXPECT_EQ(receiver.count("setTeamOneScoreIfNeedsUpdate"), 1);

    receiver.clear();
    QByteArray hockey = frameOf("H1");
    // For H1 byte 89 is the horn. The first pass sends false, and the 'H' then sends true.
    hockey[89] = 'H';
    decode(QStringLiteral("Electro-Mech"), hockey);
    EXPECT_EQ(receiver.values("setHornIfNeedsUpdate"), (QStringList{"false", "true"}));
    // H1 needs 90 bytes because of that horn byte, while the other types get by with 76. So 80
    // bytes are too few only for H1.
    EXPECT_TRUE(decode(QStringLiteral("Electro-Mech"), hockey.left(80)).isEmpty());
}
