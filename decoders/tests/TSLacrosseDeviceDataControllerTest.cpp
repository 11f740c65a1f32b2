// The lacrosse and hockey decoder: All American 8000 and 9000, OES, Scorebot,
// Daktronics and Daktronics TV, Fair-Play MP-70, Eversan and Electro-Mech.

#include "DecoderTestSupport.h"
#include "SportDecoderFrames.h"
#include "TSLacrosseDeviceDataController.h"

using namespace DecoderTest;
using namespace SportDecoderFrames;

namespace {

// An OES frame of 44 bytes after STX ('0' digits, type 'f'), with the given
// bytes written from frame position at.
QByteArray lacrosseOES(std::initializer_list<std::pair<qsizetype, QByteArray>> fields, qsizetype bodyLength = 44)
{
    // Frame positions count the STX as 0, so position 2 is body[1] and position 44 is body[43],
    // the last byte of the default body. A field that ran past the end would make the body longer,
    // because replace grows the array.
    QByteArray body(bodyLength, '0');
    body[0] = 'f';
    // Fields are applied in list order, so a later one may overwrite part of an earlier one. The
    // penalty test uses this to put ':' into a time it has just written.
    for (const auto& [at, bytes] : fields)
        body.replace(at - 1, bytes.size(), bytes);
    return oesFrame(body);
}

QByteArray fairPlayClock(const QByteArray& digits, char period = '2')
{
    // STX, 'C', five digits, the period, "00" and ETX make 11 bytes, the exact size of a clock
    // frame. STX is a literal of its own because 'C' is a hex digit and "\x02C" would be read as
    // one escape.
    return QByteArray("\x02") + 'C' + digits + period + "00\x03";
}

} // namespace

class LacrosseDecoder : public DecoderFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first. Mode 2 then picks the lacrosse decoder, and the
        // static_casts to TSLacrosseDeviceDataController below depend on that choice.
        DecoderFixture::SetUp();
        makeDecoder(2);
    }
};

TEST_F(LacrosseDecoder, HockeyUsesTheLacrosseDecoder)
{
    EXPECT_EQ(decoder->className(), QLatin1String("TSLacrosseDeviceDataController"));
    // Mode 6 is hockey. It must give the same class, so the tests that follow run with mode 2
    // alone.
    EXPECT_EQ(makeDecoder(6).className(), QLatin1String("TSLacrosseDeviceDataController"));
    const QVariantMap options = decoder->getDeviceRelinquishOptions();
    QStringList keys;
    // Iterating a QVariantMap yields its values in the order of its keys. The values are the
    // defaults keys wanted here, and sorting them makes the comparison independent of how the
    // options are labelled.
    for (const QVariant& key : options)
        keys.append(key.toString());
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"RelinquishLacrossePeriod", "RelinquishLacrossePossession", "RelinquishLacrosseSaves",
                                 "RelinquishLacrosseScore", "RelinquishLacrosseShots", "RelinquishLacrosseTeamNames",
                                 "RelinquishLacrosseTimeOutClock", "RelinquishLacrosseTimeOuts"}));
}

TEST_F(LacrosseDecoder, AllAmerican8000Penalties)
{
    // Byte 9 is the kind, here 0x22 for penalties. Slots of three bytes start at byte 10: minutes,
    // seconds and number, two decimal digits to a byte. So 02 00 23 is player 23 with 2:00 left,
    // and 01 30 07 is player 7 with 1:30. A slot of AA AA AA is sent as single spaces, which
    // blanks the player on screen instead of leaving the old one.
    const QByteArray frame = bytes("FC 46 00 00 08 00 00 30 00 22 02 00 23 AA AA AA 01 30 07 AA AA AA", 32);
    decode(QStringLiteral("AllAmerican8000"), frame);
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "08:00");
    EXPECT_EQ(penaltyCalls(receiver),
              (QStringList{"maybeSetT1P1Number=23", "maybeSetT1P1Time=2:00", "maybeSetT1P2Number= ", "maybeSetT1P2Time= ",
                           "maybeSetT2P1Number=7", "maybeSetT2P1Time=1:30", "maybeSetT2P2Number= ", "maybeSetT2P2Time= "}));

    QByteArray other = frame;
    // Only byte 1 differs from the frame that was just decoded, so the empty result is due to that
    // byte alone.
    other[1] = 0x41;
    EXPECT_TRUE(decode(QStringLiteral("AllAmerican8000"), other).isEmpty());

    // Kind 0x11: time-outs in the nibbles of byte 19, shots 15-16, saves 20-21.
    QByteArray stats = bytes("FC 46 00 00 08 00 00 30 00 11 03 00 02 00 01 12 09", 32);
    // Byte 19 splits into 3 for team one and 2 for team two. Byte 20 reads as 21, and the A nibble
    // in byte 21 counts as no digit, so those saves are "0" and not blank.
    stats[19] = 0x32, stats[20] = 0x21, stats[21] = 0x0A;
    decode(QStringLiteral("AllAmerican8000"), stats);
    EXPECT_EQ(receiver.last("setTeamOneTimeOutsIfNeedsUpdate"), "3");
    EXPECT_EQ(receiver.last("setTeamTwoTimeOutsIfNeedsUpdate"), "2");
    EXPECT_EQ(receiver.last("maybeSetTeamOneShotsOnGoal"), "12");
    EXPECT_EQ(receiver.last("maybeSetTeamTwoShotsOnGoal"), "9");
    EXPECT_EQ(receiver.last("maybeSetTeamOneSaves"), "21");
    EXPECT_EQ(receiver.last("maybeSetTeamTwoSaves"), "0");

    // The flag silences shots alone, and saves from the same frame still go out. The check for a
    // missing call relies on decode starting from an empty call record, since the frame before did
    // send shots.
    defaults->setBool(true, "RelinquishLacrosseShots");
    decode(QStringLiteral("AllAmerican8000"), stats);
    EXPECT_FALSE(receiver.has("maybeSetTeamOneShotsOnGoal"));
    EXPECT_TRUE(receiver.has("maybeSetTeamOneSaves"));

    // A single A nibble counts as zero, so 0xA7 is 7 and 0x0A is 0. With A in both nibbles the sum
    // is 10 * 10 + 10 = 110. 0x45 shows the plain case, 4 * 10 + 5.
    const struct {
        quint8 byte;
        qint64 value;
    } rows[] = {{0xA7, 7}, {0x0A, 0}, {0xAA, 110}, {0x45, 45}, {0x00, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(TSLacrosseDeviceDataController::intFromAllAmerican8000Byte(row.byte), row.value) << int(row.byte);
}

TEST_F(LacrosseDecoder, AllAmerican9000PenaltiesAndStatistics)
{
    // Penalty slots start at byte 3 with number, minutes and seconds. The first slot's number is
    // 0xAA, which blanks its time as well although bytes 4 and 5 are set. The second slot, 12 02
    // 05, is player 12 with 2:05.
    QByteArray body = bytes("FC 41 50 AA 01 1E 12 02 05", 32);
    decode(QStringLiteral("AllAmerican9000"), allAmerican9000Frame(body));
    const QStringList penalties = penaltyCalls(receiver);
    // Four slots for each team, with a number and a time call for each, make 16. Team two
    // therefore starts at index 8, which the check below relies on.
    ASSERT_EQ(penalties.size(), 16);
    EXPECT_EQ(penalties.mid(0, 4), (QStringList{"maybeSetT1P1Number= ", "maybeSetT1P1Time= ", "maybeSetT1P2Number=12",
                                            "maybeSetT1P2Time=2:05"}));
    // A slot of zero bytes is not a blank one: it is sent as player "00" with "0:00". Only 0xAA
    // clears a slot.
    EXPECT_EQ(penalties.mid(8, 2), (QStringList{"maybeSetT2P1Number=00", "maybeSetT2P1Time=0:00"}));

    QByteArray kindZero = bytes("FC 00 60", 32);
    // Statistics are plain binary here, so 14 in byte 18 is "14". The 8000 frames above hold two
    // decimal digits in a byte instead, where "12" is 0x12.
    kindZero[14] = 0x20, kindZero[18] = 14, kindZero[19] = 11, kindZero[20] = 2, kindZero[21] = 1, kindZero[22] = 9,
    kindZero[23] = 7;
    decode(QStringLiteral("AllAmerican9000"), allAmerican9000Frame(kindZero));
    // Possession is sent as two calls, and values() checks both in order where last() would see
    // only the second. The 0x20 in byte 14 gives team two the ball.
    EXPECT_EQ(receiver.values("setTeamPossessionIfNeedsUpdate"), (QStringList{"false", "true"}));
    EXPECT_EQ(receiver.last("maybeSetTeamOneShotsOnGoal"), "14");
    EXPECT_EQ(receiver.last("maybeSetTeamTwoShotsOnGoal"), "11");
    EXPECT_EQ(receiver.last("setTeamOneTimeOutsIfNeedsUpdate"), "2");
    EXPECT_EQ(receiver.last("setTeamTwoTimeOutsIfNeedsUpdate"), "1");
    EXPECT_EQ(receiver.last("maybeSetTeamOneSaves"), "9");
    EXPECT_EQ(receiver.last("maybeSetTeamTwoSaves"), "7");

    // 0x40 in byte 2 is the value the soccer decoder accepts. The frame is built again after the
    // change, so its CRC is right and byte 2 is the only reason for the refusal.
    kindZero[2] = 0x40;
    EXPECT_TRUE(decode(QStringLiteral("AllAmerican9000"), allAmerican9000Frame(kindZero)).isEmpty());
}

TEST_F(LacrosseDecoder, OESStatisticsAndPenalties)
{
    // A penalty slot is five characters: two for the number and three for the time, so "12130" is
    // player 12 with 1:30. In "1:230" the ':' is no digit and blanks the number alone, while the
    // time 2:30 is still sent. The two characters from position 11 are the time-outs, one digit
    // per team.
    decode(QStringLiteral("OES"),
           lacrosseOES({{2, "1234"}, {11, "23"}, {18, "0705"}, {22, "12130"}, {27, "04145"}, {32, "99230"}, {37, "1:230"},
                        {42, "45"}, {44, "1"}}));
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "12:34");
    EXPECT_EQ(receiver.last("setAuxTimeIfNeedsUpdate"), "45");
    EXPECT_EQ(receiver.last("maybeSetTeamOneShotsOnGoal"), "7");
    EXPECT_EQ(receiver.last("maybeSetTeamTwoShotsOnGoal"), "5");
    EXPECT_EQ(receiver.last("setTeamOneTimeOutsIfNeedsUpdate"), "2");
    EXPECT_EQ(receiver.last("setTeamTwoTimeOutsIfNeedsUpdate"), "3");
    EXPECT_EQ(penaltyCalls(receiver),
              (QStringList{"maybeSetT1P1Number=12", "maybeSetT1P1Time=1:30", "maybeSetT1P2Number=4", "maybeSetT1P2Time=1:45",
                           "maybeSetT2P1Number=99", "maybeSetT2P1Time=2:30", "maybeSetT2P2Number= ", "maybeSetT2P2Time=2:30"}));
    EXPECT_EQ(receiver.last("setHornIfNeedsUpdate"), "true");

    // The second field overwrites positions 40 and 41, so the slot reads "1223:". Now the seconds
    // hold the ':', which blanks the time and keeps player 12.
    decode(QStringLiteral("OES"), lacrosseOES({{37, "12230"}, {40, "3:"}}));
    EXPECT_EQ(receiver.last("maybeSetT2P2Number"), "12");
    EXPECT_EQ(receiver.last("maybeSetT2P2Time"), " ");

    // Too short for the layout, or a wrong checksum: logged and dropped.
    DecoderLog log;
    // The frame helper adds a checksum that fits the short body, so the length alone causes the
    // refusal. The log shows the bytes as hex, starting with the STX.
    EXPECT_TRUE(decode(QStringLiteral("OES"), lacrosseOES({}, 30)).isEmpty());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith("invalid lacrosse message: <02")) << log.lines().first().toStdString();
    QByteArray bad = lacrosseOES({});
    // The checksum is the byte before the closing one. Flipping its lowest bit leaves the body
    // intact, so nothing but the checksum can fail.
    bad[bad.size() - 2] = char(bad.at(bad.size() - 2) ^ 0x01);
    EXPECT_TRUE(decode(QStringLiteral("OES"), bad).isEmpty());
    EXPECT_TRUE(log.lines().last().startsWith("invalid lacrosse message: "));
}

TEST_F(LacrosseDecoder, ScorebotClock)
{
    // A blank fourth character turns the digits into seconds and tenths: "456 " is 45.6, while
    // "1200" is 12:00.
    const struct {
        const char* clock;
        const char* text;
    } rows[] = {{"456 ", "45.6"}, {"1200", "12:00"}};
    for (const auto& row : rows) {
        QByteArray frame = scorebotFrame("");
        // Each text replaces as many bytes as it has, so the offsets of the later puts stay valid.
        auto put = [&](qsizetype at, const QByteArray& text) { frame.replace(at, text.size(), text); };
        // The scores lie at 12 and 15, both time-outs at 19, both shots at 25 and the period at
        // 30. The frame must therefore hold at least 31 bytes.
        put(3, row.clock), put(12, "03"), put(15, "04"), put(19, "21"), put(25, "1112"), put(30, "4");
        decode(QStringLiteral("Scorebot"), frame);
        EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), row.text) << row.clock;
    }
    // These fields are the same in both rows, so it is enough to check them on the last frame.
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "3");
    EXPECT_EQ(receiver.last("setTeamTwoScoreIfNeedsUpdate"), "4");
    EXPECT_EQ(receiver.last("setTeamOneTimeOutsIfNeedsUpdate"), "2");
    EXPECT_EQ(receiver.last("setTeamTwoTimeOutsIfNeedsUpdate"), "1");
    EXPECT_EQ(receiver.last("maybeSetTeamOneShotsOnGoal"), "11");
    EXPECT_EQ(receiver.last("maybeSetTeamTwoShotsOnGoal"), "12");
    EXPECT_EQ(receiver.last("setPeriodIfNeedsUpdate"), "4");
}

// A basketball console's Daktronics slices before the hockey screen: those
// beyond the hockey record are dropped all game long, and each slice is
// named once, not once per frame.
TEST_F(LacrosseDecoder, AnotherSportsDaktronicsConsoleIsLoggedOncePerSlice)
{
    // The cast is unchecked and holds only because SetUp made a decoder for mode 2.
    auto& lacrosse = static_cast<TSLacrosseDeviceDataController&>(*decoder);
    const QByteArray before = lacrosse.daktronicsData();
    // A slice is refused when its offset plus its length reaches 494. The first one, 480 + 14 =
    // 494, is just over the limit, and the other two start beyond the record.
    const QList<QByteArray> slices = {daktronicsFrame(480, QByteArray(14, '9')), daktronicsFrame(600, " 12"),
                                      daktronicsFrame(1200, QByteArray(40, 'x'))};
    DecoderLog log;
    for (int round = 0; round < 200; ++round)
        for (const QByteArray& frame : slices)
            EXPECT_TRUE(decode(QStringLiteral("Daktronics"), frame).isEmpty());
    // 600 refused frames leave three equal lines, one for each slice.
    EXPECT_EQ(log.lines(), QStringList(3, QStringLiteral("data out of range for struct")));
    EXPECT_EQ(lacrosse.daktronicsData(), before);
    // The hockey console's own slices still go through.
    decode(QStringLiteral("Daktronics"), daktronicsFrame(107, "  46"));
    // An accepted slice adds no log line, and the earlier refusals do not keep later slices from
    // being decoded.
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "46");
    EXPECT_EQ(log.lines().size(), 3);
}

TEST_F(LacrosseDecoder, DaktronicsRecordAndTVFrame)
{
    auto& lacrosse = static_cast<TSLacrosseDeviceDataController&>(*decoder);
    // 493 bytes from offset 0 is the longest record that still fits, one below the limit of 494.
    QByteArray record(493, ' ');
    record.replace(0, 5, "12:34");
    // Bytes 28 and 29 both carry the horn. Two 'h' send true, two blanks send false and a mixed
    // pair sends nothing, so a horn change split over two slices causes no false call.
    record.replace(28, 2, "hh");
    record.replace(47, 20, QByteArray("HOME").leftJustified(20, ' '));
    record.replace(107, 4, "  45");
    record.replace(121, 2, " 3");
    record.replace(141, 2, " 2");
    // The first two characters are the number and the other eight the time. The time keeps its
    // blanks, as the team names do, while the scores are trimmed.
    record.replace(225, 10, "12 2:00   ");
    decode(QStringLiteral("Daktronics"), daktronicsFrame(0, record));
    EXPECT_EQ(lacrosse.daktronicsData(), record);
    EXPECT_EQ(receiver.last("setHornIfNeedsUpdate"), "true");
    EXPECT_EQ(receiver.last("setTeamOneTimeOutsIfNeedsUpdate"), "3");
    EXPECT_EQ(receiver.last("setTeamOneNameIfNeedsUpdate"), "HOME                ");
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "45");
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "12:34");
    EXPECT_EQ(receiver.last("setPeriodIfNeedsUpdate"), "2");
    EXPECT_EQ(receiver.last("maybeSetT1P1Number"), "12");
    EXPECT_EQ(receiver.last("maybeSetT1P1Time"), " 2:00   ");
    // Twelve slots, each with a number and a time call. Empty slots are sent too, so old penalties
    // are cleared from the screen.
    EXPECT_EQ(penaltyCalls(receiver).size(), 24);

    // A slice that writes only the home score still refreshes every field
    // but the clock, which comes only from a slice that carries it; horn
    // bytes "h" and " " send no horn.
    decode(QStringLiteral("Daktronics"), daktronicsFrame(29, " "));
    EXPECT_FALSE(receiver.has("setHornIfNeedsUpdate"));
    // The name and the penalty checked below are not in this slice. They come from the record the
    // decoder keeps between frames.
    decode(QStringLiteral("Daktronics"), daktronicsFrame(107, "  46"));
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "46");
    EXPECT_FALSE(receiver.has("setGameTimeIfNeedsUpdate"));
    EXPECT_EQ(receiver.last("setTeamOneNameIfNeedsUpdate"), "HOME                ");
    EXPECT_EQ(receiver.last("maybeSetT1P1Number"), "12");
    // Byte 29 was blanked two frames earlier, so now both horn bytes are blank and the horn goes
    // off.
    decode(QStringLiteral("Daktronics"), daktronicsFrame(28, " "));
    EXPECT_EQ(receiver.last("setHornIfNeedsUpdate"), "false");

    // The log is opened only here, so it holds nothing from the frames above.
    DecoderLog log;
    const QByteArray before = lacrosse.daktronicsData();
    EXPECT_TRUE(decode(QStringLiteral("Daktronics"), daktronicsFrame(480, QByteArray(14, '9'))).isEmpty());
    EXPECT_EQ(log.lines(), QStringList{"data out of range for struct"});
    EXPECT_EQ(lacrosse.daktronicsData(), before);

    // Daktronics TV: exactly 52 bytes.
    QByteArray tv = filled(52, ' ', 0, "\x01 12:34  0405211009 2 7 2:00");
    tv[51] = 0x04;
    decode(QStringLiteral("DaktronicsTV"), tv);
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "12:34");
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "04");
    EXPECT_EQ(receiver.last("setTeamTwoScoreIfNeedsUpdate"), "05");
    EXPECT_EQ(receiver.last("setTeamOneTimeOutsIfNeedsUpdate"), "2");
    EXPECT_EQ(receiver.last("maybeSetTeamOneShotsOnGoal"), "10");
    EXPECT_EQ(receiver.last("maybeSetTeamTwoShotsOnGoal"), "09");
    EXPECT_EQ(receiver.last("setPeriodIfNeedsUpdate"), "2");
    EXPECT_EQ(receiver.last("maybeSetT1P1Number"), "7");
    EXPECT_EQ(receiver.last("maybeSetT1P1Time"), "2:00");
    EXPECT_EQ(lacrosse.daktronicsTVData(), tv);

    // One byte short of the exact size. The log line gives the actual size and then the raw text.
    EXPECT_TRUE(decode(QStringLiteral("DaktronicsTV"), tv.left(51)).isEmpty());
    EXPECT_EQ(log.lines().last(), QStringLiteral("invalidDaktronicsTVData size: 51\t\t ") + QString::fromLatin1(tv.left(51)));
}

TEST_F(LacrosseDecoder, FairPlayClockHornAndTeams)
{
    // The order of the rows matters, because the decoder remembers the clock from frame to frame.
    // The horn goes on when the clock first reaches zero after 00:00.1, and the second zero frame
    // turns it off again. A blank first digit shows tenths, and "12345" drops its last digit and
    // sends no horn call.
    const struct {
        const char* digits;
        const char* clock;
        const char* horn; // nullptr: no horn call
    } rows[] = {
        {" 0453", "00:45.3", "false"}, {"12345", "12:34", nullptr}, {" 0001", "00:00.1", "false"},
        {" 0000", "00:00.0", "true"},  {" 0000", "00:00.0", "false"},
    };
    for (const auto& row : rows) {
        decode(QStringLiteral("FairPlayMP70"), fairPlayClock(row.digits));
        EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), row.clock) << row.digits;
        // Without a horn call last() gives an empty string, which equals the QString() expected
        // for a nullptr row.
        EXPECT_EQ(receiver.last("setHornIfNeedsUpdate"), row.horn ? QString::fromLatin1(row.horn) : QString()) << row.digits;
        EXPECT_EQ(receiver.last("setPeriodIfNeedsUpdate"), "2");
    }

    QByteArray team = filled(71, '0', 0, "\x02T");
    team.replace(2, 10, "HOME      ");
    // The two team blocks have the same layout, 34 bytes apart: names at 2 and 36, scores at 12
    // and 46.
    team.replace(12, 2, "1:");
    // The number 12 comes first and then the time, with a blank for the tens of minutes: " 130" is
    // sent as 01:30.
    team.replace(18, 6, "12 130");
    team.replace(36, 10, "GUEST     ");
    team.replace(46, 2, "07");
    team[70] = 0x03;
    decode(QStringLiteral("FairPlayMP70"), team);
    EXPECT_EQ(receiver.last("setTeamOneNameIfNeedsUpdate"), "HOME      ");
    EXPECT_EQ(receiver.last("setTeamTwoNameIfNeedsUpdate"), "GUEST     ");
    // "1:" is no number, so the score is sent as an empty text. Comparing the whole list tells
    // this one empty call from no call at all, which last() could not.
    EXPECT_EQ(receiver.values("setTeamOneScoreIfNeedsUpdate"), QStringList{""});
    EXPECT_EQ(receiver.last("setTeamTwoScoreIfNeedsUpdate"), "7");
    const QStringList penalties = penaltyCalls(receiver);
    // Six slots with two calls each. This make sends the time before the number, unlike the others
    // that are checked here in pairs starting with the number.
    ASSERT_EQ(penalties.size(), 12);
    EXPECT_EQ(penalties.mid(0, 2), (QStringList{"maybeSetT1P1Time=01:30", "maybeSetT1P1Number=12"}));
    EXPECT_TRUE(decode(QStringLiteral("FairPlayMP70"), team.left(60)).isEmpty());
}

TEST_F(LacrosseDecoder, EversanHornClockAndFields)
{
    // Each digit has a byte of its own. The clock is bytes 6 to 10, so 00 00 04 05 03 is 45.3.
    QByteArray frame = bytes("C1 00 00 00 00 60 00 00 04 05 03 00 01 02 00 03 05 00 07 00 00 02 01 03 00 00 00");
    decode(QStringLiteral("Eversan"), frame);
    // Comparing the full list also fixes the order of the calls and proves that nothing else is
    // sent.
    EXPECT_EQ(receiver.calls(),
              (QStringList{"setHornIfNeedsUpdate=true", "setGameTimeIfNeedsUpdate=45.3", "setTeamPossessionIfNeedsUpdate=true",
                           "setTeamOneScoreIfNeedsUpdate=12", "setTeamTwoScoreIfNeedsUpdate=3", "maybeSetTeamOneShotsOnGoal=5",
                           "maybeSetTeamTwoShotsOnGoal=7", "setPeriodIfNeedsUpdate=2", "setTeamOneTimeOutsIfNeedsUpdate=1",
                           "setTeamTwoTimeOutsIfNeedsUpdate=3"}));
    // The digits are now 1, 2, 0, 5 and 0. With minutes on the clock the tenths are dropped, which
    // gives 12:05.
    frame.replace(6, 5, bytes("01 02 00 05 00"));
    decode(QStringLiteral("Eversan"), frame);
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "12:05");

    // A frame that does not begin with the sync byte updates the horn alone.
    frame[0] = 0x00;
    // 0x40 alone in byte 5 is enough for the horn. The clock and score digits are still in the
    // frame, so their absence from the calls comes from the missing sync byte.
    frame[5] = 0x40;
    EXPECT_EQ(decode(QStringLiteral("Eversan"), frame), QStringList{"setHornIfNeedsUpdate=true"});
}

TEST_F(LacrosseDecoder, ElectroMechTypesSlotsAndHorn)
{
    auto frameOf = [](const char* type) {
        // SOH and the two type characters come first, and the clock starts at byte 6. Its ".5" is
        // never shown: the result is 12:34.
        QByteArray frame = filled(91, ' ', 0, QByteArray("\x01") + type + "   12:34.5");
        // The first block, from byte 48, belongs to team two and the one from byte 68 to team one.
        // That is why the 4 written here arrives as team two's score.
        frame.replace(48, 3, " 4 ");
        frame.replace(51, 2, "08");
        frame.replace(68, 3, " 6 ");
        frame.replace(71, 2, "15");
        frame.replace(78, 4, "2:00");
        // This " 7" reaches no penalty call: both of team one's numbers are expected to be empty.
        // Team two's number is read from byte 56, right before its time at 58.
        frame.replace(82, 2, " 7");
        frame.replace(56, 2, "22");
        frame.replace(58, 4, "1:30");
        frame[88] = '3';
        frame[89] = 'H';
        frame[90] = 0x04;
        return frame;
    };
    DecoderLog log;
    EXPECT_TRUE(decode(QStringLiteral("Electro-Mech"), frameOf("F1")).isEmpty());
    // The refused type is named in the log, so a console set to another sport can be recognised
    // there.
    EXPECT_EQ(log.lines(), QStringList{"invalid Hockey/Lacrosse message: F1"});

    decode(QStringLiteral("Electro-Mech"), frameOf("H1"));
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "12:34");
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "6");
    EXPECT_EQ(receiver.last("setTeamTwoScoreIfNeedsUpdate"), "4");
    EXPECT_EQ(receiver.last("maybeSetTeamOneShotsOnGoal"), "15");
    EXPECT_EQ(receiver.last("maybeSetTeamTwoShotsOnGoal"), "8");
    EXPECT_EQ(receiver.last("setPeriodIfNeedsUpdate"), "3");
    EXPECT_EQ(penaltyCalls(receiver),
              (QStringList{"maybeSetT1P1Time=2:00", "maybeSetT1P1Number=", "maybeSetT1P2Time=", "maybeSetT1P2Number=",
                           "maybeSetT2P1Time=1:30", "maybeSetT2P1Number=22", "maybeSetT2P2Time=", "maybeSetT2P2Number="}));
    EXPECT_EQ(receiver.last("setHornIfNeedsUpdate"), "true");

    // S1 is accepted with the same layout as H1. The horn byte depends on case: 'H' is on and 'h'
    // is off.
    QByteArray quiet = frameOf("S1");
    quiet[89] = 'h';
    decode(QStringLiteral("Electro-Mech"), quiet);
    EXPECT_EQ(receiver.last("setHornIfNeedsUpdate"), "false");
}
