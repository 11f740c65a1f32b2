/*
 * Decodes football frames from several makes of scoreboard console and hands the fields to the
 * receivers as text or flags. A handler checks the frame's length or type, in several cases
 * letting the base class take its share first, then reads fields at fixed positions and calls the
 * matching setters. Where a handler asks for a field's relinquish flag, a set flag skips the
 * field. Daktronics frames carry only slices, so their fields come from a record that outlives the
 * frame. A false return means the football fields were not decoded; true can also mean that none
 * were read.
 */
#include "TSFootballDeviceDataController.h"

#include "StatCrewSerialReceiver.h"
#include "TSDecoderBytes.h"
#include "TSNullDeviceDataReceivers.h"
#include "TSUserDefaults.h"

#include <cstring>
#include <mutex>

using namespace TSDecoderBytes;

namespace {

// One Daktronics record for the whole process, shared by every football
// decoder.
TSSharedDaktronicsRecord& footballDaktronicsRecord()
{
    // Built on first use, which C++ guarantees happens once even when threads race. The record is
    // one byte shorter than the bound, so a slice may end at the bound less one at most.
    static TSSharedDaktronicsRecord record(TSFootballDeviceDataController::kDaktronicsRecordBound - 1);
    return record;
}

} // namespace

TSFootballDeviceDataController::TSFootballDeviceDataController(TSUserDefaults& defaults)
    : TSSportDeviceDataController(defaults)
{
    bindRelinquishFlag(TSRelinquishFlag::TeamNames, QStringLiteral("RelinquishFootballTeamNames"), QStringLiteral("TS_TEAM_NAMES"));
    bindRelinquishFlag(TSRelinquishFlag::TimeOuts, QStringLiteral("RelinquishFootballTimeOuts"), QStringLiteral("TS_TIME_OUTS"));
    bindRelinquishFlag(TSRelinquishFlag::TimeOutClock, QStringLiteral("RelinquishFootballTimeOutClock"), QStringLiteral("TS_TIMEOUT_CLOCK"));
    bindRelinquishFlag(TSRelinquishFlag::Score, QStringLiteral("RelinquishFootballScore"), QStringLiteral("TS_SCORE"));
    bindRelinquishFlag(TSRelinquishFlag::Period, QStringLiteral("RelinquishFootballPeriod"), QStringLiteral("TS_QUARTER"));
    bindRelinquishFlag(TSRelinquishFlag::Possession, QStringLiteral("RelinquishFootballPossession"), QStringLiteral("TS_POSSESSION"));
    bindRelinquishFlag(TSRelinquishFlag::Down, QStringLiteral("RelinquishFootballDown"), QStringLiteral("TS_DOWN"));
    bindRelinquishFlag(TSRelinquishFlag::ToGo, QStringLiteral("RelinquishFootballToGo"), QStringLiteral("TS_TOGO"));
    bindRelinquishFlag(TSRelinquishFlag::BallOn, QStringLiteral("RelinquishFootballBallOn"), QStringLiteral("TS_BALL_ON"));
}

TSFootballDeviceDataController::TSFootballDeviceDataController()
    : TSFootballDeviceDataController(TSUserDefaults::standardUserDefaults())
{
}

// Gives the football side of the current receiver, or a null object when there is no receiver or
// it is not a football one, so the handlers call setters without testing. The dynamic_cast result
// is cached, a failed cast included.
FootballDeviceDataReceiver& TSFootballDeviceDataController::football() const
{
    // The cast is made again only when a receiver is set.
    SportDeviceDataReceiver* receiver = dataReceiver();
    if (!receiver)
        return TSNullFootballDeviceDataReceiver::instance();
    if (m_castGeneration != receiverGeneration()) {
        m_castGeneration = receiverGeneration();
        m_footballReceiver = dynamic_cast<FootballDeviceDataReceiver*>(receiver);
    }
    return m_footballReceiver ? *m_footballReceiver : TSNullFootballDeviceDataReceiver::instance();
}

void TSFootballDeviceDataController::parseLiveData(const QByteArray& frame)
{
    if (StatCrewSerialReceiver* live = liveDataController())
        live->parseFootballData(frame);
}

QByteArray TSFootballDeviceDataController::daktronicsData()
{
    return footballDaktronicsRecord().data();
}

void TSFootballDeviceDataController::resetDaktronicsRecord()
{
    // Affects every football controller in the process, because the record is shared; the
    // m_daktronics member of a controller is not touched here.
    footballDaktronicsRecord().reset();
}

// All American 8000

bool TSFootballDeviceDataController::validateAllAmerican8000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::validateAllAmerican8000SerialMessage(frame))
        return false;
    const quint8 kind = at(frame, 1);
    return kind == 'a' || kind == 'd' || kind == 'f' || kind == 'g';
}

bool TSFootballDeviceDataController::handleAllAmerican8000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleAllAmerican8000SerialMessage(frame))
        return false;
    // With any other value in byte 9 no football field is read, yet the frame counts as handled
    // because the base class has accepted it.
    if (at(frame, 9) != 0x11)
        return true;
    SportDeviceDataReceiver& r = receiver();
    FootballDeviceDataReceiver& f = football();
    auto bcd = [&](qsizetype i) { return decimal(integerFromAllAmerican8000Byte(at(frame, i))); };
    if (!relinquishPossession())
        r.setTeamPossessionIfNeedsUpdate(bit(frame, 11, 0));
    if (!relinquishTimeOuts()) {
        // One byte packs both counts, team one in the high four bits: 0x32 sends "3" and "2".
        r.setTeamOneTimeOutsIfNeedsUpdate(decimal(at(frame, 19) >> 4));
        r.setTeamTwoTimeOutsIfNeedsUpdate(decimal(at(frame, 19) & 0x0F));
    }
    if (!relinquishDown())
        f.setDownIfNeedsUpdate(bcd(18));
    if (!relinquishBallOn())
        f.setBallLocationIfNeedsUpdate(bcd(20));
    if (!relinquishToGo())
        f.setToGoIfNeedsUpdate(bcd(17));
    return true;
}

// All American 9000

bool TSFootballDeviceDataController::validateAllAmerican9000SerialMessage(const QByteArray& frame)
{
    return TSSportDeviceDataController::validateAllAmerican9000SerialMessage(frame) && at(frame, 2) == 0x30;
}

bool TSFootballDeviceDataController::handleAllAmerican9000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleAllAmerican9000SerialMessage(frame))
        return false;
    if (at(frame, 1) != 0x00)
        return true;
    SportDeviceDataReceiver& r = receiver();
    FootballDeviceDataReceiver& f = football();
    // These bytes are signed, so 0xFF is sent as "-1"; byte 12 below is read unsigned and would
    // give "255".
    auto value = [&](qsizetype i) { return decimal(qint8(at(frame, i))); };
    r.setAuxTimeIfNeedsUpdate(decimal(at(frame, 12)));
    f.setDownIfNeedsUpdate(value(18));
    f.setBallLocationIfNeedsUpdate(value(19));
    f.setToGoIfNeedsUpdate(value(20));
    r.setTeamOneTimeOutsIfNeedsUpdate(value(21));
    r.setTeamTwoTimeOutsIfNeedsUpdate(value(22));
    return true;
}

// OES

bool TSFootballDeviceDataController::handleOESSerialMessage(const QByteArray& frame)
{
    // Type "f" reads up to byte 22, type "t" up to byte 28 and any other type
    // up to the play clock in bytes 20-21; a shorter frame is not decoded.
    const quint8 kind = at(frame, 1);
    const qsizetype needed = kind == 'f' ? 23 : kind == 't' ? 29 : 22;
    // The length is tested first, so a short frame never reaches the base handler.
    if (frame.size() < needed || !TSSportDeviceDataController::handleOESSerialMessage(frame))
        return false;
    SportDeviceDataReceiver& r = receiver();
    FootballDeviceDataReceiver& f = football();
    // Two unreadable digits become 0 and are sent as "00"; a 7 is sent as "07".
    r.setAuxTimeIfNeedsUpdate(twoDigitDecimal(int(parseNumberFromTwoBytes(frame, 20).value_or(0))));
    if (kind != 'f' && kind != 't')
        return true;

    // Positions of the same fields in the two frame types, plus the byte value that marks
    // possession. The initializers below follow this member order, so a member moved here must be
    // moved there too.
    struct Layout {
        qsizetype timeOutsOne, timeOutsTwo, possessionOne, possessionTwo, down, toGo, ballOn, horn;
        quint8 marker;
    };
    const Layout k = kind == 'f' ? Layout{11, 12, 13, 14, 15, 16, 18, 22, 0xB8} : Layout{19, 20, 17, 18, 21, 22, 24, 28, '1'};
    if (!relinquishTimeOuts()) {
        // An unreadable digit gives no number, and decimal() turns that into empty text, which is
        // still sent.
        r.setTeamOneTimeOutsIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, k.timeOutsOne)));
        r.setTeamTwoTimeOutsIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, k.timeOutsTwo)));
    }
    if (!relinquishDown())
        f.setDownIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, k.down)));
    if (!relinquishToGo())
        f.setToGoIfNeedsUpdate(decimal(parseNumberFromTwoBytes(frame, k.toGo)));
    if (!relinquishBallOn())
        f.setBallLocationIfNeedsUpdate(decimal(parseNumberFromTwoBytes(frame, k.ballOn)));
    if (!relinquishPossession()) {
        // When neither position holds the marker, no possession call is made for this frame.
        if (at(frame, k.possessionOne) == k.marker)
            r.setTeamPossessionIfNeedsUpdate(true);
        else if (at(frame, k.possessionTwo) == k.marker)
            r.setTeamPossessionIfNeedsUpdate(false);
    }
    // Only the lowest bit counts, so the character '1' (0x31) is on and '0' (0x30) is off.
    r.setHornIfNeedsUpdate(bit(frame, k.horn, 0));
    return true;
}

// Scorebot

bool TSFootballDeviceDataController::handleScorebotNetworkMessage(const QByteArray& frame)
{
    // The football fields lie in the first 27 bytes.
    if (frame.size() < 27)
        return false;
    SportDeviceDataReceiver& r = receiver();
    FootballDeviceDataReceiver& f = football();
    // Reads a non-digit as 0, so a blank tens place works: " 7" becomes 0 * 10 + 7, sent as "7".
    auto value = [&](qsizetype i) { return digitValue(frame, i); };
    // Keeps the character itself, so a blank time-out, down or period field arrives as a space,
    // not as 0.
    auto c = [&](qsizetype i) { return asciiText(frame, i, 1); };

    // A space in byte 6 means that only three digits were sent and the last is a tenth: "453 "
    // reads "45.3", while "1234" reads "12:34".
    if (at(frame, 6) == ' ')
        r.setGameTimeIfNeedsUpdate(c(3) + c(4) + QLatin1Char('.') + c(5));
    else
        r.setGameTimeIfNeedsUpdate(c(3) + c(4) + QLatin1Char(':') + c(5) + c(6));
    if (!relinquishScore()) {
        r.setTeamOneScoreIfNeedsUpdate(decimal(value(12) * 10 + value(13)));
        r.setTeamTwoScoreIfNeedsUpdate(decimal(value(15) * 10 + value(16)));
    }
    if (!relinquishTimeOuts()) {
        r.setTeamOneTimeOutsIfNeedsUpdate(c(19));
        r.setTeamTwoTimeOutsIfNeedsUpdate(c(20));
    }
    if (!relinquishPossession())
        r.setTeamPossessionIfNeedsUpdate(at(frame, 17) != ' ');
    if (!relinquishDown())
        f.setDownIfNeedsUpdate(c(21));
    if (!relinquishToGo())
        f.setToGoIfNeedsUpdate(decimal(value(22) * 10 + value(23)));
    if (!relinquishBallOn())
        f.setBallLocationIfNeedsUpdate(decimal(value(24) * 10 + value(25)));
    if (!relinquishPeriod())
        r.setPeriodIfNeedsUpdate(c(26));
    return true;
}

// Daktronics

bool TSFootballDeviceDataController::validateDaktronicsSerialMessage(const QByteArray& frame)
{
    return daktronicsFrameFault(frame).isEmpty();
}

// Updates the record from the frame and then reads the fields from m_daktronics, so the positions
// below count from the start of the record, not of the frame. Cells written by earlier slices can
// be sent again with a later frame, apart from the clocks, which must be in the last slice.
bool TSFootballDeviceDataController::handleDaktronicsSerialMessage(const QByteArray& frame)
{
    // The record update checks the frame and logs what it drops.
    if (!updateDaktronicsRecord(frame, footballDaktronicsRecord(), m_daktronics, false))
        return false;
    TSDaktronicsRecord& cells = m_daktronics;
    const QByteArray& data = cells.bytes();
    SportDeviceDataReceiver& r = receiver();
    FootballDeviceDataReceiver& f = football();
    // A cell the console has not written yet is not sent; the texts of the
    // others are made again only when a frame has written them since.
    enum Kind { Integer = TSDaktronicsRecord::kOwnKinds };
    // "%i" of the cell's integer value: an all-space cell is 0.
    auto integer = [&](qsizetype from, qsizetype width) {
        // Integer has a cache slot of its own beside the plain and trimmed texts of the cell. The
        // text "  12" becomes "12", and " 0 7" stops at the inner space and becomes "0".
        return cells.made(from, width, Integer, [&] { return decimal(int(leadingInteger(data.mid(from, width)))); });
    };
    // Takes the setter as a member pointer. The has() test matters because an unwritten cell is
    // all NULs, which would read as 0 and be sent as a real "0".
    auto pushInteger = [&](qsizetype from, qsizetype width, void (SportDeviceDataReceiver::*set)(const QString&)) {
        if (cells.has(from, width))
            (r.*set)(integer(from, width));
    };

    if (cells.inLastSlice(0, 5))
        r.setGameTimeIfNeedsUpdate(cells.text(0, 5));
    if (cells.inLastSlice(200, 8))
        r.setAuxTimeIfNeedsUpdate(cells.text(200, 8));
    if (!relinquishTimeOutClock() && cells.inLastSlice(31, 8))
        r.setTimeOutTimeIfNeedsUpdate(cells.text(31, 8));
    if (!relinquishTeamNames()) {
        if (cells.has(47, 20))
            r.setTeamOneNameIfNeedsUpdate(cells.text(47, 20));
        if (cells.has(67, 20))
            r.setTeamTwoNameIfNeedsUpdate(cells.text(67, 20));
    }
    if (!relinquishTimeOuts()) {
        pushInteger(121, 2, &SportDeviceDataReceiver::setTeamOneTimeOutsIfNeedsUpdate);
        pushInteger(129, 2, &SportDeviceDataReceiver::setTeamTwoTimeOutsIfNeedsUpdate);
    }
    if (!relinquishScore()) {
        pushInteger(107, 4, &SportDeviceDataReceiver::setTeamOneScoreIfNeedsUpdate);
        pushInteger(111, 4, &SportDeviceDataReceiver::setTeamTwoScoreIfNeedsUpdate);
    }
    // Both markers must have been written, because an unwritten byte is 0, which is not a space
    // and would pass for a marker.
    if (!relinquishPossession() && cells.has(214, 1) && cells.has(209, 1)) {
        // Guest marker (214) first, then home (209).
        // Both spaces: no team has possession.
        if (at(data, 214) != ' ')
            r.setTeamPossessionIfNeedsUpdate(true);
        else if (at(data, 209) != ' ')
            r.setTeamPossessionIfNeedsUpdate(false);
        else
            r.clearTeamPossessionIfNeedsUpdate();
    }
    if (!relinquishPeriod() && cells.has(141, 2))
        r.setPeriodIfNeedsUpdate(cells.text(141, 2));
    if (!relinquishBallOn() && cells.has(219, 2))
        f.setBallLocationIfNeedsUpdate(cells.text(219, 2));
    if (!relinquishDown() && cells.has(221, 3))
        f.setDownIfNeedsUpdate(cells.text(221, 3));
    if (!relinquishToGo() && cells.has(224, 2))
        f.setToGoIfNeedsUpdate(cells.text(224, 2));
    // A lower-case 'h' in one of the three bytes is enough; the horn is sent as off when all are
    // written and none holds it.
    if (cells.has(28, 3))
        r.setHornIfNeedsUpdate(at(data, 28) == 'h' || at(data, 29) == 'h' || at(data, 30) == 'h');
    return true;
}

bool TSFootballDeviceDataController::handleDaktronicsTVSerialMessage(const QByteArray& frame)
{
    // The layout is fixed, so a frame one byte too long is refused just like a short one.
    if (frame.size() != kDaktronicsTVLength) {
        log().warn("daktronics-tv-size", QString::asprintf("invalidDaktronicsTVData size: %lu\t\t ", (unsigned long)frame.size())
                                             + QString::fromLatin1(frame));
        return false;
    }
    std::memcpy(m_daktronicsTVData.data(), frame.constData(), size_t(kDaktronicsTVLength));
    const QByteArray& tv = frame;
    SportDeviceDataReceiver& r = receiver();
    FootballDeviceDataReceiver& f = football();
    // A field of spaces, or one with a byte outside ASCII, becomes empty text and is sent as such.
    auto trimmed = [&](qsizetype from, qsizetype width) { return trimmedAsciiText(tv, from, width); };

    r.setGameTimeIfNeedsUpdate(trimmed(1, 5));
    if (!relinquishScore()) {
        r.setTeamOneScoreIfNeedsUpdate(trimmed(26, 2));
        r.setTeamTwoScoreIfNeedsUpdate(trimmed(28, 2));
    }
    if (!relinquishTimeOuts()) {
        r.setTeamOneTimeOutsIfNeedsUpdate(trimmed(40, 1));
        r.setTeamTwoTimeOutsIfNeedsUpdate(trimmed(41, 1));
    }
    if (!relinquishPeriod())
        r.setPeriodIfNeedsUpdate(trimmed(30, 1));
    if (!relinquishBallOn())
        f.setBallLocationIfNeedsUpdate(trimmed(31, 2));
    if (!relinquishDown())
        f.setDownIfNeedsUpdate(trimmed(33, 1));
    if (!relinquishToGo())
        f.setToGoIfNeedsUpdate(trimmed(34, 2));
    // With spaces in both places nothing is sent, whereas handleDaktronicsSerialMessage() clears
    // the possession in that case.
    if (!relinquishPossession()) {
        // The first marker (36) gives true, the second (37) false.
        if (at(tv, 36) != ' ')
            r.setTeamPossessionIfNeedsUpdate(true);
        else if (at(tv, 37) != ' ')
            r.setTeamPossessionIfNeedsUpdate(false);
    }
    r.setAuxTimeIfNeedsUpdate(trimmed(38, 2));
    return true;
}

// Fair-Play MP-70

bool TSFootballDeviceDataController::handleFairPlayMP70SerialMessage(const QByteArray& frame)
{
    SportDeviceDataReceiver& r = receiver();
    FootballDeviceDataReceiver& f = football();
    // An unreadable character counts as 0 in the clock arithmetic below.
    auto value = [&](qsizetype i) { return long(parseNumberFromOneByte(frame, i).value_or(0)); };
    // Byte 1 names the message: 'F' carries the teams, 'C' the clock. Other kinds are accepted
    // without sending anything.
    switch (at(frame, 1)) {
    case 'F':
        // Team message; it reads up to byte 33.
        if (frame.size() < 34)
            return false;
        // The two teams have equal blocks 13 bytes apart: name at 2 and 15, score at 12 and 25,
        // time-outs at 14 and 27.
        if (!relinquishTeamNames()) {
            r.setTeamOneNameIfNeedsUpdate(asciiText(frame, 2, 10));
            r.setTeamTwoNameIfNeedsUpdate(asciiText(frame, 15, 10));
        }
        if (!relinquishScore()) {
            r.setTeamOneScoreIfNeedsUpdate(decimal(parseNumberFromTwoBytes(frame, 12)));
            r.setTeamTwoScoreIfNeedsUpdate(decimal(parseNumberFromTwoBytes(frame, 25)));
        }
        if (!relinquishPossession())
            r.setTeamPossessionIfNeedsUpdate(at(frame, 33) == 'V');
        if (!relinquishTimeOuts()) {
            r.setTeamOneTimeOutsIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 14)));
            r.setTeamTwoTimeOutsIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 27)));
        }
        if (!relinquishDown())
            f.setDownIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 28)));
        if (!relinquishToGo())
            f.setToGoIfNeedsUpdate(decimal(parseNumberFromTwoBytes(frame, 29)));
        if (!relinquishBallOn())
            f.setBallLocationIfNeedsUpdate(decimal(parseNumberFromTwoBytes(frame, 31)));
        return true;
    case 'C': {
        // Clock message; it reads up to byte 9.
        if (frame.size() < 10)
            return false;
        QString clock;
        // A blank and a '0' in the minutes places mark the last minute, where bytes 4 and 5 are
        // seconds and byte 6 tenths: '4', '5', '3' give "45.3".
        if (at(frame, 2) == ' ' && at(frame, 3) == '0') {
            clock = clockText(value(4) * 10 + value(5), '.', value(6), false, false);
            // The digits add up to 0 only at 0.0. The horn goes on when the previous sum was not 0
            // and off at the next such frame: 0.1, then 0.0, then 0.0 sends off, on, off.
            const qint64 sum = value(4) + value(5) + value(6);
            r.setHornIfNeedsUpdate(sum == 0 && m_previousClockTime != 0);
            m_previousClockTime = sum;
        } else {
            // Otherwise bytes 2 to 5 are minutes and seconds, each padded to two digits: '0', '5',
            // '0', '7' give "05:07".
            clock = clockText(value(2) * 10 + value(3), ':', value(4) * 10 + value(5), true, true);
        }
        r.setGameTimeIfNeedsUpdate(clock);
        r.setAuxTimeIfNeedsUpdate(asciiText(frame, 8, 2));
        if (!relinquishPeriod())
            r.setPeriodIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 7)));
        return true;
    }
    default:
        return true;
    }
}

// Eversan

bool TSFootballDeviceDataController::handleEversanSerialMessage(const QByteArray& frame)
{
    // The layout reads up to byte 26, the play clock.
    if (frame.size() < 27 || !TSSportDeviceDataController::handleEversanSerialMessage(frame))
        return false;
    SportDeviceDataReceiver& r = receiver();
    FootballDeviceDataReceiver& f = football();
    if (!relinquishPossession())
        r.setTeamPossessionIfNeedsUpdate(bit(frame, 5, 5));
    if (!relinquishPeriod())
        r.setPeriodIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 21)));
    // For the scores and the counts after them an unreadable number is skipped, so no setter is
    // called; the period above is sent as empty text instead.
    if (!relinquishScore()) {
        if (const auto one = parseNumberFromTwoBytes(frame, 12))
            r.setTeamOneScoreIfNeedsUpdate(decimal(*one));
        if (const auto two = parseNumberFromTwoBytes(frame, 14))
            r.setTeamTwoScoreIfNeedsUpdate(decimal(*two));
    }
    if (!relinquishTimeOuts()) {
        if (const auto one = parseNumberFromOneByte(frame, 22))
            r.setTeamOneTimeOutsIfNeedsUpdate(decimal(*one));
        if (const auto two = parseNumberFromOneByte(frame, 23))
            r.setTeamTwoTimeOutsIfNeedsUpdate(decimal(*two));
    }
    if (!relinquishDown()) {
        if (const auto down = parseNumberFromOneByte(frame, 20))
            f.setDownIfNeedsUpdate(decimal(*down));
    }
    if (!relinquishToGo()) {
        if (const auto toGo = parseNumberFromTwoBytes(frame, 16))
            f.setToGoIfNeedsUpdate(decimal(*toGo));
    }
    if (!relinquishBallOn()) {
        if (const auto ballOn = parseNumberFromTwoBytes(frame, 18))
            f.setBallLocationIfNeedsUpdate(decimal(*ballOn));
    }
    r.setHornIfNeedsUpdate(bit(frame, 5, 6));
    // The low four bits of an ASCII digit are its value and those of a space are 0, so '2', '5'
    // give "25" and ' ', '7' give "07".
    r.setAuxTimeIfNeedsUpdate(twoDigitDecimal((at(frame, 25) & 0x0F) * 10 + (at(frame, 26) & 0x0F)));
    return true;
}

// Electro-Mech

bool TSFootballDeviceDataController::handleElectroMechSerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleElectroMechSerialMessage(frame))
        return false;
    const std::optional<QString> type = utf8Text(frame, 1, 2);
    if (!type || *type != QLatin1String("F1")) {
        // Keyed by the two type bytes, so each foreign type is logged once. Bytes that are not
        // UTF-8 are shown in hex: 0xFF 0x31 appears as "<ff31>".
        log().warnOnce("football-electromech", frame.mid(1, 2),
                   QStringLiteral("invalid Football message: ") + (type ? *type : description(frame.mid(1, 2))));
        return false;
    }
    // The layout reads up to byte 64.
    if (frame.size() < 65)
        return false;
    SportDeviceDataReceiver& r = receiver();
    FootballDeviceDataReceiver& f = football();
    // Trimmed of spaces and tabs only: line ends stay.
    auto trimmed = [&](qsizetype from, qsizetype width) -> std::optional<QString> {
        const auto text = utf8Text(frame, from, width);
        return text ? std::optional<QString>(trimmedSpacesAndTabs(*text)) : std::nullopt;
    };

    // The clock text is converted to seconds and back, so the receiver gets the form of
    // ClockStringFromSeconds() rather than the console's own.
    if (const auto clock = trimmed(3, 12))
        r.setGameTimeIfNeedsUpdate(ClockStringFromSeconds(SecondsFromClockString(*clock)));
    if (!relinquishScore()) {
        // Scores stay text: " 14" is sent as "14", and a blank field as empty text, because
        // trimming still yields a value.
        if (const auto one = trimmed(48, 3))
            r.setTeamOneScoreIfNeedsUpdate(*one);
        if (const auto two = trimmed(53, 3))
            r.setTeamTwoScoreIfNeedsUpdate(*two);
    }
    if (!relinquishTimeOuts()) {
        // The team blocks are five bytes apart: a three-byte score at 48 and 53, time-outs at 51
        // and 56, the possession byte at 52 and 57.
        if (const auto one = parseNumberFromOneByte(frame, 51))
            r.setTeamOneTimeOutsIfNeedsUpdate(decimal(*one));
        if (const auto two = parseNumberFromOneByte(frame, 56))
            r.setTeamTwoTimeOutsIfNeedsUpdate(decimal(*two));
    }
    if (!relinquishPossession()) {
        if (at(frame, 52) == 'P')
            r.setTeamPossessionIfNeedsUpdate(false);
        else if (at(frame, 57) == 'P')
            r.setTeamPossessionIfNeedsUpdate(true);
    }
    if (!relinquishPeriod()) {
        if (const auto period = parseNumberFromOneByte(frame, 58))
            r.setPeriodIfNeedsUpdate(decimal(*period));
    }
    if (!relinquishDown()) {
        if (const auto down = parseNumberFromOneByte(frame, 59))
            f.setDownIfNeedsUpdate(decimal(*down));
    }
    // In this layout ball on (60-61) comes before to go (62-63), the reverse of the sending order.
    if (!relinquishToGo()) {
        if (const auto toGo = parseNumberFromTwoBytes(frame, 62))
            f.setToGoIfNeedsUpdate(decimal(*toGo));
    }
    if (!relinquishBallOn()) {
        if (const auto ballOn = parseNumberFromTwoBytes(frame, 60))
            f.setBallLocationIfNeedsUpdate(decimal(*ballOn));
    }
    // Sent with every decoded frame, so a byte other than 'H' turns the horn off.
    r.setHornIfNeedsUpdate(at(frame, 64) == 'H');
    return true;
}
