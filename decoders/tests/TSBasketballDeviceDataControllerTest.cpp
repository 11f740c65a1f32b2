// The basketball decoder: the frames of every make and what they decode to.

#include "DecoderTestSupport.h"

#include "TSBasketballDeviceDataController.h"

using namespace DecoderTest;

namespace {

class Basketball : public DecoderFixture {
protected:
    void SetUp() override
    {
        DecoderFixture::SetUp();
        // 5 has to make the basketball decoder, because basketball() casts to that class with no
        // check at run time.
        makeDecoder(5);
    }
    // Reaches members that the base class pointer doesn't offer, such as isPro() and
    // daktronicsData().
    TSBasketballDeviceDataController& basketball() { return static_cast<TSBasketballDeviceDataController&>(*decoder); }
};

// The digits are packed two to a byte: 12 34 is the clock 12:34, and 0x38 is a score of 38, not
// 56.
const char* const kBasketballAA8000 = "FC 52 00 00 12 34 00 24 00 11 45 0B 38 00 02 05 07 00 00 32";

// A Daktronics frame carrying data at offset.
TEST_F(Basketball, AllAmerican8000TeamData)
{
    decode("AllAmerican8000", bytes(kBasketballAA8000, 32));
    // The whole record is compared, so the order counts and an extra call would fail the test. The
    // single 24 in the frame goes out twice, as auxiliary time and as shot clock.
    EXPECT_EQ(callsText(receiver),
              "setHornIfNeedsUpdate=false, setGameTimeIfNeedsUpdate=12:34, setAuxTimeIfNeedsUpdate=24, "
              "setTeamOneScoreIfNeedsUpdate=145, setTeamTwoScoreIfNeedsUpdate=38, setPeriodIfNeedsUpdate=2, "
              "setShotClockIfNeedsUpdate=24, setTeamPossessionIfNeedsUpdate=true, "
              "setTeamOneBonus1IfNeedsUpdate=true, setTeamOneBonus2IfNeedsUpdate=false, "
              "setTeamTwoBonus1IfNeedsUpdate=false, setTeamTwoBonus2IfNeedsUpdate=false, "
              "setTeamOneFoulsIfNeedsUpdate=5, setTeamTwoFoulsIfNeedsUpdate=7, "
              "setTeamOneTimeOutsIfNeedsUpdate=3, setTeamTwoTimeOutsIfNeedsUpdate=2");

    // Same frame and same decoder; the flag alone takes the score calls away.
    defaults->setBool(true, "RelinquishBasketballScore");
    decode("AllAmerican8000", bytes(kBasketballAA8000, 32));
    EXPECT_TRUE(receiver.callsContaining("Score").isEmpty());
    // Removes the key instead of storing false, so what follows runs with the default unset.
    defaults->removeObjectForKey("RelinquishBasketballScore");

    // Byte 1 "T" (and any kind but Q, R, S, U) is not basketball.
    QByteArray t = bytes(kBasketballAA8000, 32);
    t[1] = 0x54;
    EXPECT_TRUE(decode("AllAmerican8000", t).isEmpty());
    // Called directly because decode() shows just that nothing was sent; the false result shows
    // that the handler refused the frame.
    EXPECT_FALSE(decoder->handleAllAmerican8000SerialMessage(t));
}

TEST_F(Basketball, AllAmerican8000Players)
{
    // Kind 0x22, home players 1-4; the first record is empty.
    decode("AllAmerican8000", bytes("FC 51 00 00 00 00 00 00 00 22 AA 00 00 00 12 03 15 00 34 A2 AA 00 05 00 07 00", 32));
    // Records of four bytes begin at byte 10 with number, fouls and points. 0xAA as the number
    // marks an empty slot, which is skipped while the slots after it are still read.
    EXPECT_FALSE(receiver.has("setHomePlayer1FoulsIfNeedsUpdate"));
    EXPECT_EQ(receiver.values("setPlayerNumber:value:team:"), QStringList({"2|12|0", "3|34|0", "4|5|0"}));
    EXPECT_EQ(receiver.last("setHomePlayer2FoulsIfNeedsUpdate"), "3");
    EXPECT_EQ(receiver.last("setHomePlayer2PointsIfNeedsUpdate"), "15");
    EXPECT_EQ(receiver.last("setHomePlayer3FoulsIfNeedsUpdate"), "2"); // 0xA2: 102 - 100
    EXPECT_EQ(receiver.last("setHomePlayer3PointsIfNeedsUpdate"), "0"); // 0xAA
    // Kind 0x66, guest players 5-8.
    decode("AllAmerican8000", bytes("FC 55 00 00 00 00 00 00 00 66 23 01 02", 32));
    // The record 23 01 02 is number 23, foul 1 and 2 points for slot 5, the first of this group.
    EXPECT_EQ(receiver.values("setPlayerNumber:value:team:").first(), "5|23|1");
    EXPECT_EQ(receiver.last("setGuestPlayer5PointsIfNeedsUpdate"), "2");
    // Slot 8 was not filled in, yet it is sent: a record of zeros counts as a player, unlike one
    // that begins with 0xAA.
    EXPECT_EQ(receiver.last("setGuestPlayer8PointsIfNeedsUpdate"), "0");
}

TEST_F(Basketball, AllAmerican9000)
{
    // Scores and the shot clock are plain binary here, not packed digits: 0x4D is 77, 0x42 is 66
    // and 0x18 is 24. The clock bytes 05 07 and the player 0x23 read as they are written.
    const QByteArray status =
        allAmerican9000Frame(bytes("FC 00 10 00 05 07 00 00 00 18 00 00 00 00 11 4D 42 03 04 06 23 02 05 02 01"));
    decode("AllAmerican9000", status);
    // Possession goes out twice, first true and then false. last() would show just the second, so
    // the whole record is compared.
    EXPECT_EQ(callsText(receiver),
              "setHornIfNeedsUpdate=true, setTeamPossessionIfNeedsUpdate=true, setGameTimeIfNeedsUpdate=05:07, "
              "setTeamOneScoreIfNeedsUpdate=77, setTeamTwoScoreIfNeedsUpdate=66, setPeriodIfNeedsUpdate=3, "
              "setShotClockIfNeedsUpdate=24, setTeamPossessionIfNeedsUpdate=false, "
              "setTeamOneBonus1IfNeedsUpdate=true, setTeamOneBonus2IfNeedsUpdate=true, "
              "setTeamTwoBonus1IfNeedsUpdate=false, setTeamTwoBonus2IfNeedsUpdate=false, "
              "setTeamOneFoulsIfNeedsUpdate=4, setTeamTwoFoulsIfNeedsUpdate=6, "
              "setTeamOneTimeOutsIfNeedsUpdate=2, setTeamTwoTimeOutsIfNeedsUpdate=1, setLastPlayerNumber:foul:=23|2");
    // The frame with its CRC as sent.
    EXPECT_EQ(status.right(2), bytes("48 E9"));
    QByteArray swapped = status;
    // Bytes 32 and 33 are the CRC. With its halves exchanged the data is unchanged, so this fixes
    // the byte order of the check.
    std::swap(swapped[32], swapped[33]);
    EXPECT_TRUE(decode("AllAmerican9000", swapped).isEmpty());
    // Byte 2 other than 0x10 is not basketball.
    EXPECT_TRUE(decode("AllAmerican9000", allAmerican9000Frame(bytes("FC 00 70 00 05 07"))).isEmpty());

    // Home players 1-6: reading stops at the third record.
    decode("AllAmerican9000", allAmerican9000Frame(bytes("FC 11 10 12 02 07 00 34 01 03 00 AA 05 05 00 45 01 01")));
    // The third record begins with 0xAA, which ends the reading, so 45 in the fourth is not
    // reported. The 8000 format skips such a record and goes on.
    EXPECT_EQ(receiver.values("setPlayerNumber:value:team:"), QStringList({"1|12|0", "2|34|0"}));
    EXPECT_EQ(receiver.last("setHomePlayer1PointsIfNeedsUpdate"), "7");
    EXPECT_FALSE(receiver.has("setHomePlayer3FoulsIfNeedsUpdate"));
    // Guest players 7 and 8.
    decode("AllAmerican9000", allAmerican9000Frame(bytes("FC 14 10 09 01 02 00 10 03 04 00 11 01 01")));
    // The third record, number 11, is filled in as well but not sent, since this group ends at
    // player 8.
    EXPECT_EQ(receiver.values("setPlayerNumber:value:team:"), QStringList({"7|9|1", "8|10|1"}));
}

TEST_F(Basketball, Eversan)
{
    // Byte 5 carries period and possession as bits; from byte 6 on the frame is digits in ASCII.
    // With 27 bytes it is long enough for the auxiliary time, whose 24 are the last two.
    decode("Eversan", bytes("C1 00 00 00 00 13 31 32 30 35 30 30 34 35 30 33 38 30 34 31 32 30 30 31 33 32 34"));
    EXPECT_EQ(callsText(receiver),
              "setGameTimeIfNeedsUpdate=12:05, setTeamPossessionIfNeedsUpdate=true, setPeriodIfNeedsUpdate=2, "
              "setTeamOneBonus1IfNeedsUpdate=false, setTeamTwoBonus1IfNeedsUpdate=false, "
              "setTeamOneScoreIfNeedsUpdate=45, setTeamTwoScoreIfNeedsUpdate=38, "
              "setTeamOneFoulsStringIfNeedsUpdate=4, setTeamTwoFoulsStringIfNeedsUpdate=13, "
              "setLastPlayerNumber:foul:=12|1, setAuxTimeIfNeedsUpdate=24");
    // Period from the bits set; a foul of 0 blanks the last foul; a 26-byte
    // frame has no auxiliary time.
    decode("Eversan", bytes("C1 00 00 00 00 0B 31 32 30 35 30 30 34 35 30 33 38 30 34 31 32 30 30 30 33 32"));
    // The set bits are counted: the low half of 0x13 has two and gives period 2, that of 0x0B has
    // three and gives 3. Taking the highest bit instead would make the second one 4.
    EXPECT_EQ(receiver.last("setPeriodIfNeedsUpdate"), "3");
    // The blank is sent as a single space for number and foul; the call is not left out.
    EXPECT_EQ(receiver.last("setLastPlayerNumber:foul:"), " | ");
    EXPECT_FALSE(receiver.has("setAuxTimeIfNeedsUpdate"));
}

TEST_F(Basketball, FairPlayClockHornAndPossession)
{
    decode("FairPlayMP70", bytes("02 43 20 30 34 35 36 31 32 34 03"));
    // With a blank in front the time reads as seconds and tenths, so 0456 becomes 45.6. The next
    // digit is the period and the two after it are the shot clock.
    EXPECT_EQ(callsText(receiver), "setPeriodIfNeedsUpdate=1, setGameTimeIfNeedsUpdate=45.6, "
                                   "setHornIfNeedsUpdate=false, setShotClockIfNeedsUpdate=24");
    decode("FairPlayMP70", bytes("02 43 20 30 30 30 30 31 32 34 03"));
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "0.0");
    // The horn turns on when the clock reaches 0.0 after a frame with time left.
    EXPECT_EQ(receiver.last("setHornIfNeedsUpdate"), "true");
    decode("FairPlayMP70", bytes("02 43 20 30 30 30 30 31 32 34 03"));
    // The same frame again turns it off, so the decoder remembers the previous clock between
    // frames. Changing the order of these steps changes what they expect.
    EXPECT_EQ(receiver.last("setHornIfNeedsUpdate"), "false");
    decode("FairPlayMP70", bytes("02 43 31 32 33 34 35 32 32 34 03"));
    // With minutes on the clock the fifth digit, the tenths, is dropped: 12345 gives 12:34, and
    // the horn isn't sent.
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "12:34");
    EXPECT_FALSE(receiver.has("setHornIfNeedsUpdate"));
    // The frame has to end with 03; here the last byte is 04.
    EXPECT_TRUE(decode("FairPlayMP70", bytes("02 43 20 30 30 30 30 31 32 34 04")).isEmpty());

    // Team records: home "1" then guest "0" keeps team one; two "0" clear it.
    auto team = [](char side, char possession) {
        // "\x02" and "B" are separate literals because "\x02B" would be read as one hex escape, a
        // single byte 0x2B. The fields are name (ten characters), score, fouls, time-outs,
        // possession, two bonus digits and the last foul.
        QByteArray f = QByteArray("\x02") + "B" + side + "HOME TEAM " + "045" + "07" + "3" + possession + "10" + " 12304" + "\x03";
        return f;
    };
    decode("FairPlayMP70", team('H', '1'));
    // The name keeps its padding space, while the number in the last foul loses the one in front
    // of it.
    EXPECT_EQ(callsText(receiver), "setTeamOneNameIfNeedsUpdate=HOME TEAM , setTeamOneScoreIfNeedsUpdate=45, "
                                   "setTeamOneFoulsIfNeedsUpdate=7, setTeamOneTimeOutsIfNeedsUpdate=3, "
                                   "setTeamPossessionIfNeedsUpdate=false, setTeamOneBonus1IfNeedsUpdate=true, "
                                   "setTeamOneBonus2IfNeedsUpdate=false, setLastPlayerNumber:foul:points:=12|3|04");
    decode("FairPlayMP70", team('V', '0'));
    EXPECT_FALSE(receiver.has("clearTeamPossessionIfNeedsUpdate"));
    // A guest "0" after a home "1" sends nothing about possession, so team one keeps it. The
    // decoder therefore holds the home flag until the guest record arrives.
    EXPECT_FALSE(receiver.has("setTeamPossessionIfNeedsUpdate"));
    decode("FairPlayMP70", team('H', '0'));
    decode("FairPlayMP70", team('V', '0'));
    EXPECT_TRUE(receiver.has("clearTeamPossessionIfNeedsUpdate"));

    // Player statistics.
    decode("FairPlayMP70", QByteArray("\x02SV") + "12305" + "23410" + "34515" + "45620" + "56725" + "\x03");
    // Each player takes five characters: "12305" is number 12, 3 fouls and 05 points. "V" selects
    // the guest side.
    EXPECT_EQ(receiver.last("setGuestPlayer1NumberStringIfNeedsUpdate"), "12");
    EXPECT_EQ(receiver.last("setGuestPlayer1FoulsStringIfNeedsUpdate"), "3");
    EXPECT_EQ(receiver.last("setGuestPlayer5PointsStringIfNeedsUpdate"), "25");
}

TEST_F(Basketball, ElectroMech)
{
    // The frame is 80 bytes wide, and a cell not written below stays a space.
    QByteArray f(80, ' ');
    f[0] = 0x01;
    f.replace(1, 2, "K1");
    f.replace(3, 12, "   12:34    ");
    f.replace(48, 3, " 45");
    // Time-outs, possession and bonus in three neighbouring cells. "P" in the bonus cell gives no
    // bonus; the "1" at the same place in team two's group does.
    f.replace(51, 3, "3PP");
    f.replace(55, 2, "05");
    f.replace(61, 3, "38 ");
    // Team two has a "P" in its possession cell as well, yet the result is team one's, so the home
    // cell decides first.
    f.replace(64, 3, "2P1");
    f.replace(68, 2, "07");
    f[74] = '2';
    f[79] = 'H';
    decode("Electro-Mech", f);
    EXPECT_EQ(callsText(receiver),
              "setGameTimeIfNeedsUpdate=12:34, setTeamOneScoreIfNeedsUpdate=45, setTeamTwoScoreIfNeedsUpdate=38, "
              "setTeamOneTimeOutsIfNeedsUpdate=3, setTeamTwoTimeOutsIfNeedsUpdate=2, "
              "setTeamOneFoulsIfNeedsUpdate=5, setTeamTwoFoulsIfNeedsUpdate=7, setTeamPossessionIfNeedsUpdate=false, "
              "setTeamOneBonus1IfNeedsUpdate=false, setTeamOneBonus2IfNeedsUpdate=false, "
              "setTeamTwoBonus1IfNeedsUpdate=true, setTeamTwoBonus2IfNeedsUpdate=false, "
              "setPeriodIfNeedsUpdate=2, setHornIfNeedsUpdate=true");
    // Blank possession cells, as any mark but "P", clear possession.
    f[52] = ' ';
    // Both cells have to lose their "P"; with just the home one blank, team two's mark would still
    // be there.
    f[65] = ' ';
    decode("Electro-Mech", f);
    // filter() finds the set and the clear call alike, so this shows that clearing is the one
    // possession call in the frame.
    EXPECT_EQ(receiver.calls().filter("Possession"), QStringList{"clearTeamPossessionIfNeedsUpdate"});
    f[52] = '-';
    decode("Electro-Mech", f);
    EXPECT_EQ(receiver.calls().filter("Possession"), QStringList{"clearTeamPossessionIfNeedsUpdate"});
    // One byte short and the frame is refused, although what is missing is just the horn cell.
    EXPECT_TRUE(decode("Electro-Mech", f.left(79)).isEmpty());
    QByteArray other = f;
    // Turns "K1" into "K2"; the rest of the frame stays as it was.
    other[2] = '2';
    EXPECT_TRUE(decode("Electro-Mech", other).isEmpty());
}

TEST_F(Basketball, DaktronicsRecordSlices)
{
    decode("Daktronics", daktronicsRTDFrame(107, "  45  38"));
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "45");
    EXPECT_EQ(receiver.last("setTeamTwoScoreIfNeedsUpdate"), "38");
    // Cells no frame has written yet are not sent: no possession, no clock.
    EXPECT_EQ(callsText(receiver), "setTeamOneScoreIfNeedsUpdate=45, setTeamTwoScoreIfNeedsUpdate=38");
    // The record keeps the cells as sent, padding included; trimming happens on the way to the
    // receiver.
    EXPECT_EQ(basketball().daktronicsData().mid(107, 8), "  45  38");

    // The last byte of the record can be written; one beyond cannot.
    EXPECT_TRUE(basketball().handleDaktronicsSerialMessage(daktronicsRTDFrame(680, QByteArray(20, 'x'))));
    const QByteArray before = basketball().daktronicsData();
    decoderLog.clear();
    // This handler is put back by hand, so the restoring call has to follow right after the
    // decode; otherwise later messages would land in decoderLog too.
    const QtMessageHandler previous = qInstallMessageHandler(captureDecoderLog);
    EXPECT_TRUE(decode("Daktronics", daktronicsRTDFrame(681, QByteArray(20, 'y'))).isEmpty());
    qInstallMessageHandler(previous);
    EXPECT_EQ(decoderLog, QStringList{"data out of range for struct"});
    QByteArray negative = daktronicsRTDFrame(1, "abcd");
    // Bytes 7 to 10 of the frame are the offset digits. A minus sign there has to be refused, or
    // the offset would point in front of the record.
    negative.replace(7, 4, "-001");
    EXPECT_TRUE(decode("Daktronics", negative).isEmpty());
    // One comparison for both refused slices: neither the one that ran over the end nor the
    // negative one may leave a byte behind.
    EXPECT_EQ(basketball().daktronicsData(), before);
    EXPECT_TRUE(decode("Daktronics", QByteArray(16, '0')).isEmpty());

    // Shot clock without its marker, bonus arrows, possession, players, last
    // foul. Both possession indicators spaces: no team has possession.
    decode("Daktronics", daktronicsRTDFrame(200, QByteArray("  24z   ") + " " + " " + "     " + " " + "     " + "<<     >>     "));
    EXPECT_EQ(receiver.calls().filter("Possession"), QStringList{"clearTeamPossessionIfNeedsUpdate"});
    // Just the "z" is taken out, and the text is not trimmed: eight cells become seven characters.
    EXPECT_EQ(receiver.last("setShotClockIfNeedsUpdate"), "  24   ");
    // The double arrow "<<" on the home side turns on the second bonus.
    EXPECT_EQ(receiver.last("setTeamOneBonus2IfNeedsUpdate"), "true");
    EXPECT_EQ(receiver.last("setTeamTwoBonus1IfNeedsUpdate"), "true");
    decode("Daktronics", daktronicsRTDFrame(209, ">      "));
    // The ">" at 209 lies in the home indicator, so possession goes to team one.
    EXPECT_EQ(receiver.calls().filter("Possession").last(), "setTeamPossessionIfNeedsUpdate=false");
    decode("Daktronics", daktronicsRTDFrame(200, "z2Z4z   "));
    // Both lower-case marks go while the capital "Z" stays, so the match is case-sensitive; eight
    // cells leave six characters.
    EXPECT_EQ(receiver.last("setShotClockIfNeedsUpdate"), "2Z4   ");
    decode("Daktronics", daktronicsRTDFrame(258, "12304"));
    // Two cells for the number, one for the foul and two for the points; the zero in "04" is kept.
    EXPECT_EQ(receiver.last("setLastPlayerNumber:foul:points:"), "12|3|04");
    decode("Daktronics", daktronicsRTDFrame(474, " 230512"));
    // The number has three cells, " 23", and is trimmed; fouls and points have two each, and the
    // fouls keep their zero.
    EXPECT_EQ(receiver.last("setGuestPlayer1NumberStringIfNeedsUpdate"), "23");
    EXPECT_EQ(receiver.last("setGuestPlayer1FoulsStringIfNeedsUpdate"), "05");
    EXPECT_EQ(receiver.last("setGuestPlayer1PointsStringIfNeedsUpdate"), "12");
    // Once the console has written the whole record, about fifty calls per
    // slice, however small.
    decode("Daktronics", daktronicsRTDFrame(0, QByteArray(680, ' ')));
    decode("Daktronics", daktronicsRTDFrame(258, "12304"));
    // Five bytes came in, but each field is sent again from the record. This works because
    // positions 0 to 679 were just filled and 680 to 699 were written by the "x" slice above. The
    // bound is a minimum, not an exact count.
    EXPECT_GE(receiver.calls().size(), 45);
}

TEST_F(Basketball, DaktronicsTV)
{
    // A frame is 33 bytes from 01 to 04, with digits in ASCII and spaces as padding. The 24 near
    // the front is the auxiliary time, which is sent last.
    const QByteArray f =
        bytes("01 20 20 31 32 3A 33 34 20 32 34 20 20 20 34 35 20 33 38 20 35 20 37 33 30 20 32 30 20 32 20 20 04");
    decode("DaktronicsTV", f);
    EXPECT_EQ(callsText(receiver),
              "setGameTimeIfNeedsUpdate=12:34, setTeamOneScoreIfNeedsUpdate=45, setTeamTwoScoreIfNeedsUpdate=38, "
              "setTeamOneFoulsIfNeedsUpdate=5, setTeamTwoFoulsIfNeedsUpdate=7, setTeamOneTimeOutsIfNeedsUpdate=3, "
              "setTeamTwoTimeOutsIfNeedsUpdate=2, setPeriodIfNeedsUpdate=2, setAuxTimeIfNeedsUpdate=24");
    // Without its last byte the frame lacks the closing 04.
    EXPECT_TRUE(decode("DaktronicsTV", f.left(32)).isEmpty());
    // This one still begins with 01 and ends with 04, so it takes the length check to refuse it.
    EXPECT_TRUE(decode("DaktronicsTV", f + "\x04").isEmpty());
}

TEST_F(Basketball, OESStandardProAndStatistics)
{
    // Start byte, body, checksum at byte 31 and CR at byte 32. Later steps cut the body out of
    // this frame and have oesFrame() build it anew.
    const QByteArray standard = bytes(
        "02 66 31 32 33 34 32 34 35 33 38 33 32 30 30 30 30 33 30 30 35 30 37 30 30 30 30 30 30 30 31 2D 0D");
    decode("OES", standard);
    EXPECT_EQ(callsText(receiver),
              "setGameTimeIfNeedsUpdate=12:34, setPeriodIfNeedsUpdate=2, setTeamOneScoreIfNeedsUpdate=45, "
              "setTeamTwoScoreIfNeedsUpdate=38, setTeamOneTimeOutsIfNeedsUpdate=3, setTeamTwoTimeOutsIfNeedsUpdate=2, "
              "setHornIfNeedsUpdate=true, setTeamOneFoulsIfNeedsUpdate=5, setTeamTwoFoulsIfNeedsUpdate=7, "
              "setTeamOneBonus1IfNeedsUpdate=true, setTeamOneBonus2IfNeedsUpdate=false, "
              "setTeamTwoBonus1IfNeedsUpdate=false, setTeamTwoBonus2IfNeedsUpdate=false, "
              "setTeamPossessionIfNeedsUpdate=false");
    QByteArray wrong = standard;
    // The checksum is raised by one while the data stays right, so the refusal can come from
    // nothing else.
    wrong[31] = char(wrong[31] + 1);
    EXPECT_TRUE(decode("OES", wrong).isEmpty());

    // Standard bonus digits 1, 2 and 6.
    for (const auto& [digit, expected] : {std::pair{'1', "false|false"}, {'2', "true|false"}, {'6', "true|true"}}) {
        // Drops the start byte, the checksum and the CR, which oesFrame() adds again to match the
        // changed digit. body[16] is frame byte 17.
        QByteArray body = standard.mid(1, standard.size() - 3);
        body[16] = digit;
        decode("OES", oesFrame(body));
        // Read as bits, 2 sets the first bonus and 4 the second: 1 gives neither, 2 the first, 6
        // both. The 3 in the standard frame gives the first as well.
        EXPECT_EQ(receiver.last("setTeamOneBonus1IfNeedsUpdate") + "|" + receiver.last("setTeamOneBonus2IfNeedsUpdate"),
                  expected)
            << digit;
    }

    // Statistics: a home player; slot 6 or side "V" change nothing.
    decode("OES", oesFrame("sH3124" "15"));
    // A body that begins with "s" holds statistics: slot 3, number 12, 4 fouls, 15 points. The two
    // literals are joined by the compiler and split just for reading.
    EXPECT_EQ(callsText(receiver), "setHomePlayer3NumberIfNeedsUpdate=12, setHomePlayer3FoulsIfNeedsUpdate=4, "
                                   "setHomePlayer3PointsIfNeedsUpdate=15");
    EXPECT_TRUE(decode("OES", oesFrame("sH612415")).isEmpty());
    EXPECT_TRUE(decode("OES", oesFrame("sV312415")).isEmpty());
}

TEST_F(Basketball, OESProfessionalLayout)
{
    defaults->setBool(true, "OESProBasketballProtocol");
    // The fixture made its decoder before the default was set, so a new one is made; isPro() then
    // confirms that the rest of the test runs on the professional layout.
    makeDecoder(5);
    EXPECT_TRUE(basketball().isPro());
    // Team-two fouls 10 (digit 0 with the top bit) give team one the double bonus.
    auto pro = [](char teamTwoFouls) {
        // These 13 characters fill frame positions 1 to 13, so the fouls of team two land at 14
        // and the bytes below at 16 to 21. A change in length would move them all.
        QByteArray body("f123424538322");
        body += QByteArray(1, teamTwoFouls);
        body += "0";
        body += char(0x32); // byte 16: bit 1 (bonus), bit 0 clear
        body += char(0x31); // byte 17: bit 0 set (team two possession)
        body += "0241";     // bytes 18-21: shot clock 0:24 (nibbles 0,2,4,1 -> 2:41)
        return oesFrame(body);
    };
    decode("OES", pro(char(0xB0)));
    EXPECT_EQ(receiver.last("setTeamTwoFoulsIfNeedsUpdate"), "10");
    EXPECT_EQ(receiver.last("setTeamOneBonus1IfNeedsUpdate"), "true");
    // The second bonus of team one depends on the fouls of the other team: 10 turns it on, and the
    // 9 in the next frame does not.
    EXPECT_EQ(receiver.last("setTeamOneBonus2IfNeedsUpdate"), "true");
    EXPECT_EQ(receiver.last("setTeamPossessionIfNeedsUpdate"), "true");
    EXPECT_EQ(receiver.last("setShotClockIfNeedsUpdate"), "02:41");
    decode("OES", pro('9'));
    EXPECT_EQ(receiver.last("setTeamOneBonus2IfNeedsUpdate"), "false");
    // With the fouls taken over, the bonus still reads them.
    defaults->setBool(true, "RelinquishBasketballFouls");
    decode("OES", pro(char(0xB0)));
    // The flag suppresses the call but not the reading; 10 fouls still bring the second bonus in
    // the next check.
    EXPECT_FALSE(receiver.has("setTeamTwoFoulsIfNeedsUpdate"));
    EXPECT_EQ(receiver.last("setTeamOneBonus2IfNeedsUpdate"), "true");
}

TEST_F(Basketball, Scorebot)
{
    QByteArray f(152, ' ');
    // A blank fourth cell means seconds and tenths, so "456 " is 45.6. With four digits, as
    // further down, "1234" is 12:34.
    f.replace(3, 4, "456 ");
    f.replace(11, 6, "045038");
    // A mark here gives possession to team two. A space gives it to team one, as the second frame
    // shows; it doesn't clear possession.
    f[17] = 'X';
    f.replace(19, 2, "32");
    f.replace(21, 2, "B ");
    f.replace(23, 4, "0507");
    f[30] = '2';
    // Five cells for a player: number 12, foul 3, points 15. The home players begin at 48, and
    // guest 5 stands at 127.
    f.replace(48, 5, "12315");
    f.replace(127, 5, "99410");
    decode("Scorebot", f);
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "45.6");
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "45");
    EXPECT_EQ(receiver.last("setTeamTwoScoreIfNeedsUpdate"), "38");
    EXPECT_EQ(receiver.last("setTeamPossessionIfNeedsUpdate"), "true");
    EXPECT_EQ(receiver.last("setTeamOneBonus1IfNeedsUpdate"), "true");
    EXPECT_EQ(receiver.last("setTeamTwoFoulsIfNeedsUpdate"), "7");
    EXPECT_EQ(receiver.last("setPeriodIfNeedsUpdate"), "2");
    EXPECT_EQ(receiver.last("setHomePlayer1NumberIfNeedsUpdate"), "12");
    EXPECT_EQ(receiver.last("setHomePlayer1PointsIfNeedsUpdate"), "15");
    EXPECT_EQ(receiver.last("setHomePlayer1FoulsIfNeedsUpdate"), "3");
    EXPECT_EQ(receiver.last("setGuestPlayer5PointsIfNeedsUpdate"), "10");
    f.replace(3, 4, "1234");
    f[17] = ' ';
    decode("Scorebot", f);
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "12:34");
    EXPECT_EQ(receiver.last("setTeamPossessionIfNeedsUpdate"), "false");
    // The fields checked above lie within the first 132 bytes, yet a frame cut off there is
    // refused.
    EXPECT_TRUE(decode("Scorebot", f.left(132)).isEmpty());
}

TEST_F(Basketball, RelinquishOptions)
{
    // Maps the label shown for an option to the key of the default that switches it.
    const QVariantMap options = decoder->getDeviceRelinquishOptions();
    EXPECT_EQ(options.size(), 8);
    // Labels from the strings table.
    EXPECT_EQ(options.value("Time Out Clock").toString(), "RelinquishBasketballTimeOutClock");
    EXPECT_EQ(options.value("Fouls").toString(), "RelinquishBasketballFouls");
    QStringList keys;
    // Looping over a QVariantMap gives its values, here the keys of the defaults, in the order of
    // their labels.
    for (const QVariant& v : options)
        keys << v.toString();
    // Sorted so that the comparison doesn't depend on the wording of the labels.
    keys.sort();
    EXPECT_EQ(keys, QStringList({"RelinquishBasketballBonus", "RelinquishBasketballFouls", "RelinquishBasketballPeriod",
                                 "RelinquishBasketballPossession", "RelinquishBasketballScore",
                                 "RelinquishBasketballTeamNames", "RelinquishBasketballTimeOutClock",
                                 "RelinquishBasketballTimeOuts"}));
}

} // namespace
