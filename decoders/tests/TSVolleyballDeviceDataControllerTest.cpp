// The volleyball decoder: the frames of every make it decodes.

#include "DecoderTestSupport.h"

#include "TSVolleyballDeviceDataController.h"

#include <QLoggingCategory>

using namespace DecoderTest;

namespace {

// Each test gets a new fixture and so a new decoder, but the Daktronics record is static in the
// controller and outlives both. The base SetUp has to run before makeDecoder.
class Volleyball : public DecoderFixture {
protected:
    void SetUp() override
    {
        DecoderFixture::SetUp();
        makeDecoder(8);
    }
};

// The text holds 26 bytes and the tests ask for 32. Bytes are read as two decimal digits: 0x25
// means 25, not 37. The last six, 25 20 18 25 10 05, come back as the scores of sets 1 to 3 in
// team pairs; the zeros expected for set 4 have no byte of their own here.
const char* const kVolleyballAA8000 = "FC 72 00 00 00 00 00 00 00 11 10 01 05 00 03 01 01 00 00 12 25 20 18 25 10 05";

TEST_F(Volleyball, AllAmerican8000)
{
    decode("AllAmerican8000", bytes(kVolleyballAA8000, 32));
    // Comparing the whole text pins the order of the calls as well as their values, so moving a
    // step in the decoder fails here.
    EXPECT_EQ(callsText(receiver),
              "setHornIfNeedsUpdate=false, setGameTimeIfNeedsUpdate=00:00, setAuxTimeIfNeedsUpdate=00, "
              "setTeamOneScoreIfNeedsUpdate=10, setTeamTwoScoreIfNeedsUpdate=5, setPeriodIfNeedsUpdate=3, "
              "setTeamOneTimeOutsIfNeedsUpdate=1, setTeamTwoTimeOutsIfNeedsUpdate=2, "
              "setTeamPossessionIfNeedsUpdate=true, setTeamOneGamesWon=1, setTeamTwoGamesWon=1, setCurrentSet=3, "
              "setTeamOneSet1Score=25, setTeamTwoSet1Score=20, setTeamOneSet2Score=18, setTeamTwoSet2Score=25, "
              "setTeamOneSet3Score=10, setTeamTwoSet3Score=5, setTeamOneSet4Score=0, setTeamTwoSet4Score=0");
    // Byte 14 0x10: set 10 modulo 10 and period 0 both read as 5.
    QByteArray fifth = bytes(kVolleyballAA8000, 32);
    fifth[14] = 0x10;
    decode("AllAmerican8000", fifth);
    EXPECT_EQ(receiver.last("setCurrentSet"), "5");
    EXPECT_EQ(receiver.last("setPeriodIfNeedsUpdate"), "5");
    // "q" is not volleyball.
    QByteArray q = bytes(kVolleyballAA8000, 32);
    // Only byte 1 differs from the accepted frame, 0x71 for 0x72, so the empty result is due to
    // the record type alone.
    q[1] = 0x71;
    EXPECT_TRUE(decode("AllAmerican8000", q).isEmpty());

    // The decoder was made before the option was set, so this also shows that a changed option
    // takes effect on the next frame.
    defaults->setBool(true, "RelinquishVolleyballSetScores");
    decode("AllAmerican8000", bytes(kVolleyballAA8000, 32));
    // The first decode of this test did send the set scores, so the check relies on decode
    // dropping the calls of earlier frames.
    EXPECT_TRUE(receiver.callsContaining("Set1Score").isEmpty());
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "10");

    // A blank guest record sends zeros.
    decode("AllAmerican8000", bytes("FC 70 00 00 00 00 00 00 00 33 AA AA AA AA 12 03 04 01", 32));
    // The four 0xAA bytes hold no decimal digits. Zeros are sent for them rather than nothing, so
    // the values of an earlier player don't stay on show.
    EXPECT_EQ(receiver.last("setGuestPlayer1NumberIfNeedsUpdate"), "0");
    EXPECT_EQ(receiver.last("setGuestPlayer1AcesIfNeedsUpdate"), "0");
    // The blank record still takes up its four bytes: player 2 is read from the 12 03 04 that
    // follow.
    EXPECT_EQ(receiver.last("setGuestPlayer2NumberIfNeedsUpdate"), "12");
    EXPECT_EQ(receiver.last("setGuestPlayer2KillsIfNeedsUpdate"), "3");
    EXPECT_EQ(receiver.last("setGuestPlayer2DigsIfNeedsUpdate"), "4");
}

TEST_F(Volleyball, AllAmerican9000)
{
    decode("AllAmerican9000", allAmerican9000Frame(bytes("FC 00 70 00 00 09 00 00 00 00 00 00 00 00 20 19 17 00 01 02 "
                                                         "01 00 19 25 25 21 0F 00 00 00 00 00")));
    EXPECT_EQ(receiver.last("setPeriodIfNeedsUpdate"), "5");
    EXPECT_EQ(receiver.last("setCurrentSet"), "6");
    // The common step reads bit 4 (clear), the serve bit 5 (set) comes after.
    EXPECT_EQ(receiver.values("setTeamPossessionIfNeedsUpdate"), QStringList({"false", "true"}));
    EXPECT_EQ(receiver.last("setTeamTwoGamesWon"), "2");
    // Numbers are plain binary here, unlike the 8000's digit pairs: 0x19 is 25, 0x21 is 33 and
    // 0x0F is 15.
    EXPECT_EQ(receiver.last("setTeamOneSet1Score"), "25");
    EXPECT_EQ(receiver.last("setTeamTwoSet2Score"), "33");
    EXPECT_EQ(receiver.last("setTeamOneSet3Score"), "15");
    EXPECT_TRUE(decode("AllAmerican9000", allAmerican9000Frame(bytes("FC 00 10 00"))).isEmpty());

    // The second record starts with 0xAA and yields no call at all, where the 8000 sends zeros for
    // a blank player.
    decode("AllAmerican9000", allAmerican9000Frame(bytes("FC 13 70 07 05 06 01 AA 01 01 01")));
    EXPECT_EQ(callsText(receiver), "setGuestPlayer1NumberIfNeedsUpdate=7, setGuestPlayer1KillsIfNeedsUpdate=5, "
                                   "setGuestPlayer1DigsIfNeedsUpdate=6, setGuestPlayer1AcesIfNeedsUpdate=1");
}

TEST_F(Volleyball, Scorebot)
{
    // Fields sit at fixed offsets, so each replacement is as long as what it replaces and the
    // frame stays at 152 bytes.
    QByteArray f(152, ' ');
    // The colon goes in after the second character and the trailing space is dropped: "456 " gives
    // 45:6, and "1234" below gives 12:34.
    f.replace(3, 4, "456 ");
    f.replace(8, 5, "25 18");
    f.replace(15, 2, "21");
    f[120] = '3';
    decode("Scorebot", f);
    EXPECT_EQ(callsText(receiver), "setGameTimeIfNeedsUpdate=45:6, setTeamOneScoreIfNeedsUpdate=25, "
                                   "setTeamTwoScoreIfNeedsUpdate=18, setTeamOneTimeOutsIfNeedsUpdate=2, "
                                   "setTeamTwoTimeOutsIfNeedsUpdate=1, setCurrentSet=3, "
                                   "setTeamPossessionIfNeedsUpdate=false");
    f.replace(3, 4, "1234");
    // Byte 13 was a space in the first frame, which read as false; an 'S' there reads as true.
    f[13] = 'S';
    decode("Scorebot", f);
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "12:34");
    EXPECT_EQ(receiver.last("setTeamPossessionIfNeedsUpdate"), "true");
    // 120 bytes end at index 119, just before the set digit at 120, and the whole frame is refused
    // instead of being read in part.
    EXPECT_TRUE(decode("Scorebot", f.left(120)).isEmpty());
}

TEST_F(Volleyball, DaktronicsSharedRecord)
{
    QByteArray data(20, ' ');
    // 775 + 20 = 795 ends exactly at the record's limit, so this write is accepted; the one at 776
    // further down is not.
    EXPECT_TRUE(decoder->handleDaktronicsSerialMessage(daktronicsRTDFrame(775, data)));
    // The two scores are four characters wide and padded with spaces, team one at 107 and team two
    // at 111.
    decode("Daktronics", daktronicsRTDFrame(107, "  25  18"));
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "25");
    EXPECT_EQ(receiver.last("setTeamTwoScoreIfNeedsUpdate"), "18");
    decode("Daktronics", daktronicsRTDFrame(200, QByteArray("S      ") + " "));
    EXPECT_EQ(receiver.last("setTeamPossessionIfNeedsUpdate"), "true");
    // Both serve indicators spaces: no team serves.
    decode("Daktronics", daktronicsRTDFrame(200, QByteArray("        ")));
    // Comparing the full filtered list proves that the clear call is the only one about
    // possession; a "false" would name a serving team.
    EXPECT_EQ(receiver.calls().filter("Possession"), QStringList{"clearTeamPossessionIfNeedsUpdate"});
    // Eight digits make four two-digit scores, one for each set: 25, 18, 25, 15.
    decode("Daktronics", daktronicsRTDFrame(221, "25182515"));
    EXPECT_EQ(receiver.last("setTeamOneSet2Score"), "18");
    EXPECT_EQ(receiver.last("setTeamOneSet4Score"), "15");
    decode("Daktronics", daktronicsRTDFrame(428, " 07K1D2"));
    // The number is passed as text, so its leading zero survives.
    EXPECT_EQ(receiver.last("setGuestPlayer1NumberStringIfNeedsUpdate"), "07");
    EXPECT_EQ(receiver.last("setGuestPlayer1UserDefine2IfNeedsUpdate"), "D2");

    // Another volleyball decoder sees the same record.
    makeDecoder(8);
    // This frame carries only the clock. The score of 25 comes from the bytes the first decoder
    // stored in the shared record.
    decode("Daktronics", daktronicsRTDFrame(0, "12:34"));
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "25");
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "12:34");

    // One byte beyond the record is logged with both lines and changes nothing.
    const QByteArray before = TSVolleyballDeviceDataController::daktronicsData();
    decoderLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureDecoderLog);
    EXPECT_TRUE(decode("Daktronics", daktronicsRTDFrame(776, QByteArray(20, 'x'))).isEmpty());
    // The handler is put back before the ASSERT below, which leaves the test at once on failure
    // and would otherwise keep the capturing handler installed for later tests.
    qInstallMessageHandler(previous);
    // ASSERT rather than EXPECT, because the next lines index both entries.
    ASSERT_EQ(decoderLog.size(), 2);
    EXPECT_EQ(decoderLog[0], "data out of range for struct");
    EXPECT_TRUE(decoderLog[1].contains("offset: 776 len: 20 (796 > 795)")) << decoderLog[1].toStdString();
    // The first 19 of the 20 bytes would have fitted, yet none is stored: a frame is taken whole
    // or not at all.
    EXPECT_EQ(TSVolleyballDeviceDataController::daktronicsData(), before);
}

TEST_F(Volleyball, FairPlay)
{
    decode("FairPlayMP70", bytes("02 43 20 30 30 31 30 32 03"));
    // The digits " 0010" give 00:01.0, with the last one as the tenth; the 2 after them is the
    // set.
    EXPECT_EQ(callsText(receiver), "setGameTimeIfNeedsUpdate=00:01.0, setHornIfNeedsUpdate=false, setCurrentSet=2");
    decode("FairPlayMP70", bytes("02 43 20 30 30 30 30 32 03"));
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "00:00.0");
    // The horn follows from the clock standing at zero; the frame above, one second earlier, sent
    // false.
    EXPECT_EQ(receiver.last("setHornIfNeedsUpdate"), "true");
    decode("FairPlayMP70", bytes("02 43 31 32 33 34 35 32 03"));
    // From the digits 12345 the fifth, a tenth in the frames above, is dropped.
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "12:34");
    // The same zero clock without its closing 0x03 byte is refused.
    EXPECT_TRUE(decode("FairPlayMP70", bytes("02 43 20 30 30 30 30 32")).isEmpty());

    // The team-one record's serve digit: 1 team one, 0 team two, 2 none.
    const struct {
        char digit;
        const char* possession;
    } serves[] = {{'1', "0"}, {'0', "1"}, {'2', "-1"}};
    for (const auto& row : serves) {
        // The name field is ten characters wide and is trimmed. setPossession takes 0 for team one
        // and 1 for team two, the reverse of the serve digit.
        decode("FairPlayMP70", QByteArray("\x02VH") + "  EAGLES  " + "21" + "2" + "1" + " " + row.digit + "\x03");
        EXPECT_EQ(receiver.last("setPossession"), row.possession) << row.digit;
        EXPECT_EQ(receiver.last("setTeamOneNameIfNeedsUpdate"), "EAGLES");
        EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "21");
        EXPECT_EQ(receiver.last("setTeamOneGamesWon"), "2");
    }
    // The guest record has no serve; names follow the soccer key.
    defaults->setBool(true, "RelinquishSoccerTeamNames");
    decode("FairPlayMP70", QByteArray("\x02VV") + "  HAWKS   " + "19" + "1" + "0" + "\x03");
    EXPECT_FALSE(receiver.has("setPossession"));
    // The option holds back the name alone; the score of the same record still arrives.
    EXPECT_FALSE(receiver.has("setTeamTwoNameIfNeedsUpdate"));
    EXPECT_EQ(receiver.last("setTeamTwoScoreIfNeedsUpdate"), "19");

    // Six records of six digits: number, kills, digs. "071203" is player 07 with 12 kills and 3
    // digs. The number stays text, while "04" digs becomes 4.
    decode("FairPlayMP70", QByteArray("\x02YH") + "071203" "080000" "090101" "100202" "110303" "120404" + "\x03");
    EXPECT_EQ(receiver.last("setHomePlayer1NumberStringIfNeedsUpdate"), "07");
    EXPECT_EQ(receiver.last("setHomePlayer1KillsIfNeedsUpdate"), "12");
    EXPECT_EQ(receiver.last("setHomePlayer6DigsIfNeedsUpdate"), "4");
}

TEST_F(Volleyball, OES)
{
    // Clock 12:34, set 3, scores 15 and 12, time-outs 1 and 2, team one
    // serving, horn, games won 1 and ':', set scores.
    auto frame = [](char serveOne, char serveTwo) {
        QByteArray body = "f";
        body += "1234" "3" "15" "12" "12" "000";
        body += serveOne;
        body += serveTwo;
        // The ':' is no digit and is sent on as an empty text, seen below as
        // "setTeamTwoGamesWon=".
        body += "1:";
        // Each string holds one team's five sets, two digits a set, while the calls go out set by
        // set: 25 and 22, then 19 and 25.
        body += "2519151200" "2225171500";
        body += "00";
        body += "1";
        return oesFrame(body);
    };
    decode("OES", frame('1', '1'));
    // Both serve flags are set here and the result is true, so team one's flag wins.
    EXPECT_EQ(callsText(receiver),
              "setGameTimeIfNeedsUpdate=12:34, setPeriodIfNeedsUpdate=3, setTeamOneScoreIfNeedsUpdate=15, "
              "setTeamTwoScoreIfNeedsUpdate=12, setTeamOneTimeOutsIfNeedsUpdate=1, setTeamTwoTimeOutsIfNeedsUpdate=2, "
              "setTeamPossessionIfNeedsUpdate=true, setHornIfNeedsUpdate=true, setCurrentSet=3, "
              "setTeamOneGamesWon=1, setTeamTwoGamesWon=, "
              "setTeamOneSet1Score=25, setTeamTwoSet1Score=22, setTeamOneSet2Score=19, setTeamTwoSet2Score=25, "
              "setTeamOneSet3Score=15, setTeamTwoSet3Score=17, setTeamOneSet4Score=12, setTeamTwoSet4Score=15, "
              "setTeamOneSet5Score=0, setTeamTwoSet5Score=0");
    decode("OES", frame('0', '0'));
    // With neither flag set no possession call is made, so the receiver keeps its last state;
    // Daktronics sends a clear in that case.
    EXPECT_FALSE(receiver.has("setTeamPossessionIfNeedsUpdate"));
    decode("OES", frame('0', '1'));
    EXPECT_EQ(receiver.last("setTeamPossessionIfNeedsUpdate"), "false");
    QByteArray wrong = frame('1', '1');
    // A single flipped bit in the last byte but one is enough to have the whole frame dropped.
    wrong[wrong.size() - 2] = char(wrong[wrong.size() - 2] ^ 1);
    EXPECT_TRUE(decode("OES", wrong).isEmpty());
    // A short frame gets the common step only.
    decode("OES", oesFrame("f12343151212"));
    // The body ends before the serve flags, games won and set scores, so 4 calls arrive instead of
    // the full frame's 21.
    EXPECT_EQ(receiver.calls().size(), 4);
}

TEST_F(Volleyball, RelinquishOptions)
{
    QStringList keys;
    for (const QVariant& v : decoder->getDeviceRelinquishOptions())
        keys << v.toString();
    // Sorting keeps the test independent of the order in which the decoder lists its options,
    // while an added or lost option still fails.
    keys.sort();
    EXPECT_EQ(keys, QStringList({"RelinquishSoccerTeamNames", "RelinquishVolleyballScore",
                                 "RelinquishVolleyballSetScores", "RelinquishVolleyballTimeOuts"}));
}

} // namespace
