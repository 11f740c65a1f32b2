/*
 * Turns scoreboard frames of several makes into soccer values and pushes them to the attached
 * receiver. A handler first has the frame accepted, by its length, by the base class or by the
 * Daktronics record, then reads fields at fixed offsets. General values go out through receiver();
 * shots, saves and corner kicks go through soccer(). Where a handler tests a relinquish flag, a
 * set flag holds that field back. State carried between frames includes the Daktronics record and
 * the last clock sum used for the MP-70 horn, so frames must be handled in the order they arrive.
 */
#include "TSSoccerDeviceDataController.h"

#include "TSDecoderBytes.h"
#include "TSNullDeviceDataReceivers.h"
#include "TSUserDefaults.h"

#include <cstring>
#include <mutex>

using namespace TSDecoderBytes;

namespace {

// One Daktronics record for the whole process, shared by every soccer
// decoder.
TSSharedDaktronicsRecord& soccerDaktronicsRecord()
{
    // A function-local static, built on first use. It outlives any single decoder, so what one
    // soccer decoder has put in is still there for the next.
    static TSSharedDaktronicsRecord record(TSSoccerDeviceDataController::kDaktronicsRecordBound - 1);
    return record;
}

} // namespace

// The relinquish tests in the handlers rely on these bindings, so a new test on another flag needs
// its own line here.
TSSoccerDeviceDataController::TSSoccerDeviceDataController(TSUserDefaults& defaults)
    : TSSportDeviceDataController(defaults)
{
    bindRelinquishFlag(TSRelinquishFlag::TeamNames, QStringLiteral("RelinquishSoccerTeamNames"), QStringLiteral("TS_TEAM_NAMES"));
    bindRelinquishFlag(TSRelinquishFlag::Score, QStringLiteral("RelinquishSoccerScore"), QStringLiteral("TS_SCORE"));
    bindRelinquishFlag(TSRelinquishFlag::Period, QStringLiteral("RelinquishSoccerPeriod"), QStringLiteral("TS_PERIOD"));
    bindRelinquishFlag(TSRelinquishFlag::Shots, QStringLiteral("RelinquishSoccerShots"), QStringLiteral("TS_SHOTS"));
    bindRelinquishFlag(TSRelinquishFlag::Saves, QStringLiteral("RelinquishSoccerSaves"), QStringLiteral("TS_SAVES"));
    // The corner-kick key carries no sport word.
    bindRelinquishFlag(TSRelinquishFlag::CornerKicks, QStringLiteral("RelinquishCornerKicks"), QStringLiteral("TS_CORNER_KICK"));
}

// Delegates, so that the flags are bound in one place whichever constructor is used.
TSSoccerDeviceDataController::TSSoccerDeviceDataController()
    : TSSoccerDeviceDataController(TSUserDefaults::standardUserDefaults())
{
}

// Finds the soccer side of the attached receiver. The result is a valid reference in every case,
// so the handlers call its setters unchecked.
SoccerDeviceDataReceiver& TSSoccerDeviceDataController::soccer() const
{
    // The cast is made again only when a receiver is set.
    SportDeviceDataReceiver* receiver = dataReceiver();
    // Tested ahead of the cache, because the cached pointer may still refer to a receiver that is
    // no longer attached.
    if (!receiver)
        return TSNullSoccerDeviceDataReceiver::instance();
    // If the cached cast was made for generation 3 and the receiver is now at 4, the cast is
    // repeated and 4 remembered; later frames reuse the pointer until the number moves again.
    if (m_castGeneration != receiverGeneration()) {
        m_castGeneration = receiverGeneration();
        m_soccerReceiver = dynamic_cast<SoccerDeviceDataReceiver*>(receiver);
    }
    // A null result is cached like any other, so a screen of another sport is not cast again for
    // each frame.
    return m_soccerReceiver ? *m_soccerReceiver : TSNullSoccerDeviceDataReceiver::instance();
}

QByteArray TSSoccerDeviceDataController::daktronicsData()
{
    // Reads the shared record, not this decoder's own m_daktronics, so slices handled by another
    // soccer decoder can show up in it.
    return soccerDaktronicsRecord().data();
}

void TSSoccerDeviceDataController::resetDaktronicsRecord()
{
    // Acts on the shared record and therefore on every soccer decoder; m_daktronics is not touched
    // here.
    soccerDaktronicsRecord().reset();
}

// Scorebot

bool TSSoccerDeviceDataController::handleScorebotNetworkMessage(const QByteArray& frame)
{
    // The soccer fields lie in the first 31 bytes.
    if (frame.size() < 31)
        return false;
    SportDeviceDataReceiver& r = receiver();
    SoccerDeviceDataReceiver& s = soccer();
    auto value = [&](qsizetype i) { return digitValue(frame, i); };
    auto c = [&](qsizetype i) { return asciiText(frame, i, 1); };

    // A blank in byte 6 marks a clock with tenths: "427" followed by a blank gives "42.7", while
    // "1234" gives "12:34".
    if (at(frame, 6) == ' ')
        r.setGameTimeIfNeedsUpdate(c(3) + c(4) + QLatin1Char('.') + c(5));
    else
        r.setGameTimeIfNeedsUpdate(c(3) + c(4) + QLatin1Char(':') + c(5) + c(6));
    if (!relinquishScore()) {
        // Tens and units are joined as a number, so '0' and '3' give 0 * 10 + 3 = 3 and the
        // leading zero is gone.
        r.setTeamOneScoreIfNeedsUpdate(decimal(value(12) * 10 + value(13)));
        r.setTeamTwoScoreIfNeedsUpdate(decimal(value(15) * 10 + value(16)));
    }
    // Soccer binds no possession flag, so this one is never set.
    if (!relinquishPossession())
        r.setTeamPossessionIfNeedsUpdate(at(frame, 14) != ' ');
    if (!relinquishShots()) {
        s.setTeamOneShotsOnGoalIfNeedsUpdate(value(18) * 10 + value(19));
        s.setTeamTwoShotsOnGoalIfNeedsUpdate(value(21) * 10 + value(22));
    }
    if (!relinquishSaves()) {
        s.setTeamOneSavesIfNeedsUpdate(value(24) * 10 + value(25));
        s.setTeamTwoSavesIfNeedsUpdate(value(26) * 10 + value(27));
    }
    if (!relinquishPeriod())
        r.setPeriodIfNeedsUpdate(c(30));
    return true;
}

// All American 8000

bool TSSoccerDeviceDataController::handleAllAmerican8000SerialMessage(const QByteArray& frame)
{
    // The base class goes first and may refuse the frame, in which case no soccer count is read.
    if (!TSSportDeviceDataController::handleAllAmerican8000SerialMessage(frame))
        return false;
    // The counts are read only from frames with 0x11 in byte 9. Any other frame was still accepted
    // by the base class, hence true.
    if (at(frame, 9) != 0x11)
        return true;
    SoccerDeviceDataReceiver& s = soccer();
    auto bcd = [&](qsizetype i) { return integerFromAllAmerican8000Byte(at(frame, i)); };
    if (!relinquishSaves()) {
        s.setTeamOneSavesIfNeedsUpdate(bcd(22));
        s.setTeamTwoSavesIfNeedsUpdate(bcd(23));
    }
    if (!relinquishShots()) {
        s.setTeamOneShotsOnGoalIfNeedsUpdate(bcd(15));
        s.setTeamTwoShotsOnGoalIfNeedsUpdate(bcd(16));
    }
    if (!relinquishCornerKicks()) {
        s.setTeamOneCornerKickIfNeedsUpdate(bcd(20));
        s.setTeamTwoCornerKickIfNeedsUpdate(bcd(21));
    }
    return true;
}

// All American 9000

bool TSSoccerDeviceDataController::validateAllAmerican9000SerialMessage(const QByteArray& frame)
{
    // The base check runs first and && stops on its failure, so byte 2 is looked at only in a
    // frame that passed.
    return TSSportDeviceDataController::validateAllAmerican9000SerialMessage(frame) && at(frame, 2) == 0x40;
}

bool TSSoccerDeviceDataController::handleAllAmerican9000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleAllAmerican9000SerialMessage(frame))
        return false;
    // As with the 8000, a frame without the soccer counts still counts as handled.
    if (at(frame, 1) != 0x00)
        return true;
    SportDeviceDataReceiver& r = receiver();
    SoccerDeviceDataReceiver& s = soccer();
    // The cast through qint8 makes the byte signed: 0x05 gives 5, but 0xFF gives -1, so values
    // above 0x7F go out negative.
    auto value = [&](qsizetype i) { return qint64(qint8(at(frame, i))); };
    s.setTeamOneShotsOnGoalIfNeedsUpdate(value(18));
    s.setTeamTwoShotsOnGoalIfNeedsUpdate(value(19));
    s.setTeamOneCornerKickIfNeedsUpdate(value(20));
    s.setTeamTwoCornerKickIfNeedsUpdate(value(21));
    r.setTeamOneTimeOutsIfNeedsUpdate(decimal(int(value(22))));
    r.setTeamTwoTimeOutsIfNeedsUpdate(decimal(int(value(23))));
    s.setTeamOneSavesIfNeedsUpdate(value(24));
    s.setTeamTwoSavesIfNeedsUpdate(value(25));
    return true;
}

// OES

bool TSSoccerDeviceDataController::handleOESSerialMessage(const QByteArray& frame)
{
    // The layout reads up to byte 29.
    if (frame.size() < 30)
        return false;
    SportDeviceDataReceiver& r = receiver();
    SoccerDeviceDataReceiver& s = soccer();
    // The soccer setters take a plain number and cannot express a missing one, so a count that
    // does not parse is sent as 0.
    auto integer = [&](qsizetype i) { return parseNumberFromTwoBytes(frame, i).value_or(0); };

    // Whole minutes and seconds, also below a minute.
    const int t = int(parseTimeFromFourBytes(frame, 2));
    // The parsed time is a count of seconds: 754 gives 754 / 60 = 12 and 754 % 60 = 34, shown as
    // "12:34".
    r.setGameTimeIfNeedsUpdate(clockText(t / 60, ':', t % 60, false, true));
    if (!relinquishPeriod())
        r.setPeriodIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 6)));
    if (!relinquishScore()) {
        r.setTeamOneScoreIfNeedsUpdate(decimal(parseScoreNumberFromTwoBytes(frame, 7)));
        r.setTeamTwoScoreIfNeedsUpdate(decimal(parseScoreNumberFromTwoBytes(frame, 9)));
    }
    if (!relinquishShots()) {
        // The teams' counts lie eight bytes apart: shots at 11 and 19, saves at 13 and 21, corner
        // kicks at 15 and 23.
        s.setTeamOneShotsOnGoalIfNeedsUpdate(integer(11));
        s.setTeamTwoShotsOnGoalIfNeedsUpdate(integer(19));
    }
    if (!relinquishSaves()) {
        s.setTeamOneSavesIfNeedsUpdate(integer(13));
        s.setTeamTwoSavesIfNeedsUpdate(integer(21));
    }
    if (!relinquishCornerKicks()) {
        s.setTeamOneCornerKickIfNeedsUpdate(integer(15));
        s.setTeamTwoCornerKickIfNeedsUpdate(integer(23));
    }
    r.setHornIfNeedsUpdate(bit(frame, 29, 0));
    return true;
}

// Fair-Play MP-70

bool TSSoccerDeviceDataController::handleFairPlayMP70SerialMessage(const QByteArray& frame)
{
    SportDeviceDataReceiver& r = receiver();
    auto value = [&](qsizetype i) { return long(parseNumberFromOneByte(frame, i).value_or(0)); };
    // No type byte is read; the length alone tells the clock message from the team message.
    if (frame.size() == 11) {
        // Clock message.
        QString clock;
        // A blank and a '0' in the minutes place mean the clock is below a minute, and bytes 4 to
        // 6 hold seconds and tenths: '4', '2', '7' give 42 and 7, shown as "42.7". Otherwise bytes
        // 2 to 5 are minutes and seconds.
        if (at(frame, 2) == ' ' && at(frame, 3) == '0') {
            clock = clockText(value(4) * 10 + value(5), '.', value(6), true, false);
            // With digits 0 to 9 the sum is 0 only when all three are 0, so it serves as a test
            // for a clock at zero and not as a time.
            const qint64 sum = value(4) + value(5) + value(6);
            // The horn is on only for the frame in which the clock reaches zero: sums of 3, 0, 0
            // send off, on, off. The old sum must be compared before the next line replaces it.
            r.setHornIfNeedsUpdate(sum == 0 && m_previousClockTime != 0);
            m_previousClockTime = sum;
        } else {
            // With minutes on the clock, neither the horn nor the remembered sum is touched.
            clock = clockText(value(2) * 10 + value(3), ':', value(4) * 10 + value(5), true, true);
        }
        r.setGameTimeIfNeedsUpdate(clock);
        if (!relinquishPeriod())
            r.setPeriodIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 7)));
        return true;
    }
    // Team two's fields lie 18 bytes after team one's: score at 12 and 30, shots at 14 and 32,
    // saves at 16 and 34. No corner kicks are sent from this message.
    if (frame.size() == 41) {
        // Team message.
        SoccerDeviceDataReceiver& s = soccer();
        auto integer = [&](qsizetype i) { return parseNumberFromTwoBytes(frame, i).value_or(0); };
        if (!relinquishScore()) {
            r.setTeamOneScoreIfNeedsUpdate(decimal(parseNumberFromTwoBytes(frame, 12)));
            r.setTeamTwoScoreIfNeedsUpdate(decimal(parseNumberFromTwoBytes(frame, 30)));
        }
        if (!relinquishShots()) {
            s.setTeamOneShotsOnGoalIfNeedsUpdate(integer(14));
            s.setTeamTwoShotsOnGoalIfNeedsUpdate(integer(32));
        }
        if (!relinquishSaves()) {
            s.setTeamOneSavesIfNeedsUpdate(integer(16));
            s.setTeamTwoSavesIfNeedsUpdate(integer(34));
        }
    }
    // Frames of any other length change nothing.
    return true;
}

// Daktronics

bool TSSoccerDeviceDataController::handleDaktronicsSerialMessage(const QByteArray& frame)
{
    // Has to come first: the reads below use m_daktronics, which this call brings up to date from
    // the frame. On false nothing is sent.
    if (!updateDaktronicsRecord(frame, soccerDaktronicsRecord(), m_daktronics, false))
        return false;
    TSDaktronicsRecord& cells = m_daktronics;
    const QByteArray& data = cells.bytes();
    SportDeviceDataReceiver& r = receiver();
    SoccerDeviceDataReceiver& s = soccer();
    // A cell the console has not written yet is not sent; the texts of the
    // others are made again only when a frame has written them since.
    // The integer value of the trimmed cell: an all-space cell is 0.
    auto integer = [&](qsizetype from, qsizetype width) { return leadingInteger(cells.trimmed(from, width)); };

    // mainClockTimeOutHorn (28) and mainClockHorn (29) must agree.
    const bool timeOutHorn = at(data, 28) == 'h', clockHorn = at(data, 29) == 'h';
    // Two 'h' cells send on and two cells without 'h' send off. An 'h' in just one of them sends
    // nothing, so the receiver keeps its last horn state.
    if (timeOutHorn == clockHorn && cells.has(28, 2))
        r.setHornIfNeedsUpdate(clockHorn);
    // The clock asks for the last slice, where the other cells ask only whether they were ever
    // written, so a slice about something else does not send an old time again. The text goes out
    // at its full width of five, untrimmed.
    if (cells.inLastSlice(0, 5))
        r.setGameTimeIfNeedsUpdate(cells.text(0, 5));
    if (!relinquishPeriod() && cells.has(141, 2))
        r.setPeriodIfNeedsUpdate(cells.trimmed(141, 2));
    if (!relinquishScore()) {
        // Each team is tested alone, since a slice may have filled one cell and not yet the other.
        if (cells.has(107, 4))
            r.setTeamOneScoreIfNeedsUpdate(cells.trimmed(107, 4));
        if (cells.has(111, 4))
            r.setTeamTwoScoreIfNeedsUpdate(cells.trimmed(111, 4));
    }
    if (!relinquishShots()) {
        // Shots, saves and corner kicks lie 11 cells apart, at 258, 269 and 280, and team two's
        // follow 44 cells later, at 302, 313 and 324.
        if (cells.has(258, 3))
            s.setTeamOneShotsOnGoalIfNeedsUpdate(integer(258, 3));
        if (cells.has(302, 3))
            s.setTeamTwoShotsOnGoalIfNeedsUpdate(integer(302, 3));
    }
    if (!relinquishSaves()) {
        if (cells.has(269, 3))
            s.setTeamOneSavesIfNeedsUpdate(integer(269, 3));
        if (cells.has(313, 3))
            s.setTeamTwoSavesIfNeedsUpdate(integer(313, 3));
    }
    if (!relinquishCornerKicks()) {
        if (cells.has(280, 3))
            s.setTeamOneCornerKickIfNeedsUpdate(integer(280, 3));
        if (cells.has(324, 3))
            s.setTeamTwoCornerKickIfNeedsUpdate(integer(324, 3));
    }
    return true;
}

bool TSSoccerDeviceDataController::handleDaktronicsTVSerialMessage(const QByteArray& frame)
{
    // The length must match exactly: the memcpy below takes kDaktronicsTVLength bytes and would
    // read past the end of a shorter frame.
    if (frame.size() != kDaktronicsTVLength) {
        log().warn("daktronics-tv-size", QString::asprintf("invalidDaktronicsTVData size: %lu\t\t ", (unsigned long)frame.size())
                                             + QString::fromLatin1(frame));
        return false;
    }
    std::memcpy(m_daktronicsTVData.data(), frame.constData(), size_t(kDaktronicsTVLength));
    const QByteArray& tv = frame;
    SportDeviceDataReceiver& r = receiver();
    auto trimmed = [&](qsizetype from, qsizetype width) { return trimmedAsciiText(tv, from, width); };

    // Here the clock is trimmed, so " 9:05" goes out as "9:05".
    r.setGameTimeIfNeedsUpdate(trimmed(1, 5));
    if (!relinquishScore()) {
        r.setTeamOneScoreIfNeedsUpdate(trimmed(26, 2));
        r.setTeamTwoScoreIfNeedsUpdate(trimmed(28, 2));
    }
    if (!relinquishPeriod())
        r.setPeriodIfNeedsUpdate(trimmed(30, 1));
    // Shots are the only soccer-specific counts taken from this frame, so soccer() is needed only
    // inside this test.
    if (!relinquishShots()) {
        SoccerDeviceDataReceiver& s = soccer();
        s.setTeamOneShotsOnGoalIfNeedsUpdate(leadingInteger(trimmed(31, 2)));
        s.setTeamTwoShotsOnGoalIfNeedsUpdate(leadingInteger(trimmed(37, 2)));
    }
    return true;
}

// Electro-Mech

bool TSSoccerDeviceDataController::handleElectroMechSerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleElectroMechSerialMessage(frame))
        return false;
    // Empty when the two bytes do not decode; both type tests are then false. The type also sets
    // the minimum length: a frame of 80 bytes is refused as "H1" but long enough as "S1".
    const std::optional<QString> type = utf8Text(frame, 1, 2);
    const bool hockeyBlock = type && *type == QLatin1String("H1");
    const bool soccerBlock = type && *type == QLatin1String("S1");
    // The first block reads up to byte 75, the "H1" block up to byte 89.
    if (frame.size() < (hockeyBlock ? 90 : 76))
        return false;
    SportDeviceDataReceiver& r = receiver();
    SoccerDeviceDataReceiver& s = soccer();
    // Keeps two cases apart: a blank field gives an empty text, an undecodable one gives no text
    // at all.
    auto trimmed = [&](qsizetype from, qsizetype width) -> std::optional<QString> {
        const auto text = utf8Text(frame, from, width);
        return text ? std::optional<QString>(text->trimmed()) : std::nullopt;
    };
    // The first block reads its counts as one digit, the typed blocks below as two.
    auto digit = [&](qsizetype i) { return parseNumberFromOneByte(frame, i).value_or(0); };
    auto integer = [&](qsizetype i) { return parseNumberFromTwoBytes(frame, i).value_or(0); };
    // Scores from two 3-byte texts; with onlyText an undecodable text is not sent.
    auto sendScores = [&](qsizetype one, qsizetype two, bool onlyText) {
        const auto first = trimmed(one, 3), second = trimmed(two, 3);
        // In the first block an undecodable score is sent as an empty text. In the typed blocks it
        // is skipped, so what the first block sent stays.
        if (first || !onlyText)
            r.setTeamOneScoreIfNeedsUpdate(first.value_or(QString()));
        if (second || !onlyText)
            r.setTeamTwoScoreIfNeedsUpdate(second.value_or(QString()));
    };
    auto sendPeriodWhenPresent = [&](qsizetype i) {
        if (!relinquishPeriod()) {
            // A period that does not parse is left out, so the one sent by the first block stands.
            if (const auto period = parseNumberFromOneByte(frame, i))
                r.setPeriodIfNeedsUpdate(decimal(*period));
        }
    };

    // The first block goes out for every type.
    const auto clock = trimmed(3, 12);
    // The clock text is turned into seconds and back, so the receiver gets one uniform format
    // whatever spacing the console used.
    r.setGameTimeIfNeedsUpdate(ClockStringFromSeconds(SecondsFromClockString(clock.value_or(QString()))));
    if (!relinquishScore())
        sendScores(48, 61, false);
    if (!relinquishShots()) {
        // Team two's fields follow team one's by 13 bytes: scores at 48 and 61, shots at 51 and
        // 64, saves at 53 and 66, corner kicks at 55 and 68.
        s.setTeamOneShotsOnGoalIfNeedsUpdate(digit(51));
        s.setTeamTwoShotsOnGoalIfNeedsUpdate(digit(64));
    }
    if (!relinquishSaves()) {
        s.setTeamOneSavesIfNeedsUpdate(digit(53));
        s.setTeamTwoSavesIfNeedsUpdate(digit(66));
    }
    if (!relinquishCornerKicks()) {
        s.setTeamOneCornerKickIfNeedsUpdate(digit(55));
        s.setTeamTwoCornerKickIfNeedsUpdate(digit(68));
    }
    if (!relinquishPeriod())
        r.setPeriodIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 74)));
    r.setHornIfNeedsUpdate(at(frame, 75) == 'H');

    // Must follow the first block, because its values are meant to replace those just sent. The
    // places are also read the other way round: team one's score now comes from byte 68 and team
    // two's from byte 48.
    if (hockeyBlock) {
        if (!relinquishScore())
            sendScores(68, 48, true);
        if (!relinquishShots()) {
            s.setTeamOneShotsOnGoalIfNeedsUpdate(integer(71));
            s.setTeamTwoShotsOnGoalIfNeedsUpdate(integer(51));
        }
        sendPeriodWhenPresent(88);
        r.setHornIfNeedsUpdate(at(frame, 89) == 'H');
        return true;
    }
    // Reads the same fields as the first block, with the teams exchanged: team one from byte 61
    // on, team two from byte 48 on.
    if (soccerBlock) {
        if (clock)
            r.setGameTimeIfNeedsUpdate(ClockStringFromSeconds(SecondsFromClockString(*clock)));
        if (!relinquishScore())
            sendScores(61, 48, true);
        if (!relinquishShots()) {
            // Two digits are taken this time: '1' and '2' in bytes 64 and 65 give 12, where the
            // first block's single digit gave 1.
            s.setTeamOneShotsOnGoalIfNeedsUpdate(integer(64));
            s.setTeamTwoShotsOnGoalIfNeedsUpdate(integer(51));
        }
        if (!relinquishSaves()) {
            s.setTeamOneSavesIfNeedsUpdate(integer(66));
            s.setTeamTwoSavesIfNeedsUpdate(integer(53));
        }
        if (!relinquishCornerKicks()) {
            s.setTeamOneCornerKickIfNeedsUpdate(integer(68));
            s.setTeamTwoCornerKickIfNeedsUpdate(integer(55));
        }
        sendPeriodWhenPresent(74);
        r.setHornIfNeedsUpdate(at(frame, 75) == 'H');
        // True is returned only for "H1" and "S1". For another type the first block has already
        // gone out, so false from this handler does not mean that nothing was sent.
        return true;
    }
    // Any other type: the first block alone, and nothing logged.
    return false;
}
