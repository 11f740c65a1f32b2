#include "TSLacrosseDeviceDataController.h"

#include "TSDecoderBytes.h"
#include "TSNullDeviceDataReceivers.h"
#include "TSUserDefaults.h"

#include <cmath>
#include <cstring>

using namespace TSDecoderBytes;

namespace {

const QString kBlank = QStringLiteral(" ");

// The team (1 or 2) and slot of the k-th of 2 * perTeam penalty slots.
int teamOf(int k, int perTeam) { return k < perTeam ? 1 : 2; }
int slotOf(int k, int perTeam) { return k % perTeam + 1; }

} // namespace

TSLacrosseDeviceDataController::TSLacrosseDeviceDataController(TSUserDefaults& defaults)
    : TSSportDeviceDataController(defaults)
{
    bindRelinquishFlag(TSRelinquishFlag::TeamNames, QStringLiteral("RelinquishLacrosseTeamNames"), QStringLiteral("TS_TEAM_NAMES"));
    bindRelinquishFlag(TSRelinquishFlag::TimeOuts, QStringLiteral("RelinquishLacrosseTimeOuts"), QStringLiteral("TS_TIME_OUTS"));
    bindRelinquishFlag(TSRelinquishFlag::TimeOutClock, QStringLiteral("RelinquishLacrosseTimeOutClock"), QStringLiteral("TS_TIMEOUT_CLOCK"));
    bindRelinquishFlag(TSRelinquishFlag::Shots, QStringLiteral("RelinquishLacrosseShots"), QStringLiteral("TS_SHOTS"));
    bindRelinquishFlag(TSRelinquishFlag::Saves, QStringLiteral("RelinquishLacrosseSaves"), QStringLiteral("TS_SAVES"));
    bindRelinquishFlag(TSRelinquishFlag::Score, QStringLiteral("RelinquishLacrosseScore"), QStringLiteral("TS_SCORE"));
    bindRelinquishFlag(TSRelinquishFlag::Possession, QStringLiteral("RelinquishLacrossePossession"), QStringLiteral("TS_POSSESSION"));
    bindRelinquishFlag(TSRelinquishFlag::Period, QStringLiteral("RelinquishLacrossePeriod"), QStringLiteral("TS_PERIOD"));
}

TSLacrosseDeviceDataController::TSLacrosseDeviceDataController()
    : TSLacrosseDeviceDataController(TSUserDefaults::standardUserDefaults())
{
}

LacrosseDeviceDataReceiver& TSLacrosseDeviceDataController::lacrosse() const
{
    // The cast is made again only when a receiver is set.
    SportDeviceDataReceiver* receiver = dataReceiver();
    if (!receiver)
        return TSNullLacrosseDeviceDataReceiver::instance();
    if (m_castGeneration != receiverGeneration()) {
        m_castGeneration = receiverGeneration();
        m_lacrosseReceiver = dynamic_cast<LacrosseDeviceDataReceiver*>(receiver);
    }
    return m_lacrosseReceiver ? *m_lacrosseReceiver : TSNullLacrosseDeviceDataReceiver::instance();
}

QString TSLacrosseDeviceDataController::penaltyTime(long minutes, long seconds) const
{
    // The same few times come in every frame: each is turned into text once.
    if (minutes < 0 || minutes >= kCachedPenaltyMinutes || seconds < 0 || seconds >= 100)
        return TSClockText::strippedOfZeros(clockText(minutes, ':', seconds, true, true));
    if (m_penaltyTimes.empty())
        m_penaltyTimes.resize(size_t(kCachedPenaltyMinutes) * 100);
    std::optional<QString>& text = m_penaltyTimes[size_t(minutes * 100 + seconds)];
    if (!text)
        text = TSClockText::strippedOfZeros(clockText(minutes, ':', seconds, true, true));
    return *text;
}

qint64 TSLacrosseDeviceDataController::intFromAllAmerican8000Byte(quint8 byte)
{
    if (byte == 0x0A)
        return 0;
    const int high = byte >> 4, low = byte & 0x0F;
    if (high == 0x0A && low < 0x0A)
        return low;
    return high * 10 + low;
}

QString TSLacrosseDeviceDataController::eversanPenaltyTime(const QByteArray& frame, qsizetype from)
{
    if (!covers(frame, from, 3))
        return QString();
    const int seconds = (at(frame, from) & 0x0F) * 60 + (at(frame, from + 1) & 0x0F) * 10 + (at(frame, from + 2) & 0x0F);
    return clockText(seconds / 60, ':', seconds % 60, true, true);
}

std::optional<qint64> TSLacrosseDeviceDataController::parseNumberFromTwoBytes(const QByteArray& frame, qsizetype from, bool)
{
    return TSSportDeviceDataController::parseNumberFromTwoBytes(frame, from);
}

// All American 8000

bool TSLacrosseDeviceDataController::validateAllAmerican8000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::validateAllAmerican8000SerialMessage(frame))
        return false;
    const quint8 kind = at(frame, 1);
    return kind == 0x40 || kind == 0x46 || kind == 0x47 || kind == 0x48;
}

bool TSLacrosseDeviceDataController::handleAllAmerican8000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleAllAmerican8000SerialMessage(frame))
        return false;
    SportDeviceDataReceiver& r = receiver();
    LacrosseDeviceDataReceiver& l = lacrosse();
    auto bcd = [&](qsizetype i) { return decimal(integerFromAllAmerican8000Byte(at(frame, i))); };
    switch (at(frame, 9)) {
    case 0x11:
        if (!relinquishTimeOuts()) {
            r.setTeamOneTimeOutsIfNeedsUpdate(decimal(at(frame, 19) >> 4));
            r.setTeamTwoTimeOutsIfNeedsUpdate(decimal(at(frame, 19) & 0x0F));
        }
        if (!relinquishShots()) {
            l.maybeSetTeamOneShotsOnGoal(bcd(15));
            l.maybeSetTeamTwoShotsOnGoal(bcd(16));
        }
        if (!relinquishSaves()) {
            l.maybeSetTeamOneSaves(bcd(20));
            l.maybeSetTeamTwoSaves(bcd(21));
        }
        break;
    case 0x22:
        // T1P1, T1P2, T2P1, T2P2 from byte 10: minutes, seconds, player number.
        for (int k = 0; k < 4; ++k) {
            const qsizetype from = 10 + 3 * k;
            const qint64 minutes = intFromAllAmerican8000Byte(at(frame, from));
            const qint64 seconds = intFromAllAmerican8000Byte(at(frame, from + 1));
            const qint64 player = intFromAllAmerican8000Byte(at(frame, from + 2));
            const int team = teamOf(k, 2), slot = slotOf(k, 2);
            l.maybeSetPenaltyNumber(team, slot, player == 110 ? kBlank : decimal(player));
            l.maybeSetPenaltyTime(team, slot, minutes == 110 ? kBlank : penaltyTime(long(minutes), long(seconds)));
        }
        break;
    default:
        break;
    }
    return true;
}

// All American 9000

bool TSLacrosseDeviceDataController::validateAllAmerican9000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::validateAllAmerican9000SerialMessage(frame))
        return false;
    return at(frame, 2) == 0x50 || at(frame, 2) == 0x60;
}

bool TSLacrosseDeviceDataController::handleAllAmerican9000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleAllAmerican9000SerialMessage(frame))
        return false;
    SportDeviceDataReceiver& r = receiver();
    LacrosseDeviceDataReceiver& l = lacrosse();
    auto value = [&](qsizetype i) { return decimal(qint8(at(frame, i))); };
    switch (at(frame, 1)) {
    case 0x00:
        // No relinquish flag guards these.
        r.setTeamPossessionIfNeedsUpdate(bit(frame, 14, 5));
        l.maybeSetTeamOneShotsOnGoal(value(18));
        l.maybeSetTeamTwoShotsOnGoal(value(19));
        r.setTeamOneTimeOutsIfNeedsUpdate(value(20));
        r.setTeamTwoTimeOutsIfNeedsUpdate(value(21));
        l.maybeSetTeamOneSaves(value(22));
        l.maybeSetTeamTwoSaves(value(23));
        break;
    case 0x41:
        // Eight slots from byte 3: player number, minutes, seconds.
        for (int k = 0; k < 8; ++k) {
            const qsizetype from = 3 + 3 * k;
            const quint8 player = at(frame, from);
            const int team = teamOf(k, 4), slot = slotOf(k, 4);
            l.maybeSetPenaltyNumber(team, slot, stringNumberFromAllAmerican(player));
            l.maybeSetPenaltyTime(team, slot,
                                  player == 0xAA ? kBlank
                                                 : clockText(int(qint8(at(frame, from + 1))), ':', int(qint8(at(frame, from + 2))), false, true));
        }
        break;
    default:
        break;
    }
    return true;
}

// OES

bool TSLacrosseDeviceDataController::handleOESSerialMessage(const QByteArray& frame)
{
    // The layout reads up to byte 44: a shorter frame is refused like one the
    // common step rejects.
    if (frame.size() < 45 || !TSSportDeviceDataController::handleOESSerialMessage(frame)) {
        // Another sport's console (a 25-byte basketball frame) sends every
        // frame alike: named once for each length.
        log().warnOnce("lacrosse-oes", QByteArray::number(frame.size()),
                       QStringLiteral("invalid lacrosse message: ") + description(frame));
        return false;
    }
    SportDeviceDataReceiver& r = receiver();
    LacrosseDeviceDataReceiver& l = lacrosse();
    auto integer = [&](const std::optional<qint64>& v) { return long(v.value_or(0)); };

    r.setAuxTimeIfNeedsUpdate(twoDigitDecimal(integer(parseNumberFromTwoBytes(frame, 42))));
    if (!relinquishShots()) {
        l.maybeSetTeamOneShotsOnGoal(decimal(integer(parseNumberFromTwoBytes(frame, 18))));
        l.maybeSetTeamTwoShotsOnGoal(decimal(integer(parseNumberFromTwoBytes(frame, 20))));
    }
    if (!relinquishTimeOuts()) {
        r.setTeamOneTimeOutsIfNeedsUpdate(decimal(integer(parseNumberFromOneByte(frame, 11))));
        r.setTeamTwoTimeOutsIfNeedsUpdate(decimal(integer(parseNumberFromOneByte(frame, 12))));
    }
    // T1P1, T1P2, T2P1, T2P2 from byte 22: number (2 digits), minutes (one),
    // seconds (2 digits).
    for (int k = 0; k < 4; ++k) {
        const qsizetype from = 22 + 5 * k;
        const auto player = parseNumberFromTwoBytes(frame, from);
        const auto minutes = parseNumberFromOneByte(frame, from + 2);
        const auto seconds = parseNumberFromTwoBytes(frame, from + 3);
        const int team = teamOf(k, 2), slot = slotOf(k, 2);
        l.maybeSetPenaltyNumber(team, slot, player ? decimal(*player) : kBlank);
        l.maybeSetPenaltyTime(team, slot, minutes && seconds ? penaltyTime(long(*minutes), long(*seconds)) : kBlank);
    }
    r.setHornIfNeedsUpdate(bit(frame, 44, 0));
    return true;
}

// Scorebot

bool TSLacrosseDeviceDataController::handleScorebotNetworkMessage(const QByteArray& frame)
{
    // The lacrosse fields lie in the first 31 bytes.
    if (frame.size() < 31)
        return false;
    SportDeviceDataReceiver& r = receiver();
    LacrosseDeviceDataReceiver& l = lacrosse();
    auto value = [&](qsizetype i) { return digitValue(frame, i); };
    auto c = [&](qsizetype i) { return asciiText(frame, i, 1); };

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
    if (!relinquishShots()) {
        l.maybeSetTeamOneShotsOnGoal(decimal(value(25) * 10 + value(26)));
        l.maybeSetTeamTwoShotsOnGoal(decimal(value(27) * 10 + value(28)));
    }
    if (!relinquishPeriod())
        r.setPeriodIfNeedsUpdate(c(30));
    return true;
}

// Daktronics

bool TSLacrosseDeviceDataController::handleDaktronicsSerialMessage(const QByteArray& frame)
{
    if (!updateDaktronicsRecord(frame, m_daktronics, false))
        return false;
    TSDaktronicsRecord& cells = m_daktronics;
    const QByteArray& data = cells.bytes();
    SportDeviceDataReceiver& r = receiver();
    LacrosseDeviceDataReceiver& l = lacrosse();
    // A cell the console has not written yet is not sent; the texts of the
    // others are made again only when a frame has written them since.

    // mainClockTimeOutHorn (28) and mainClockHorn (29) must agree.
    const bool timeOutHorn = at(data, 28) == 'h', clockHorn = at(data, 29) == 'h';
    if (timeOutHorn == clockHorn && cells.has(28, 2))
        r.setHornIfNeedsUpdate(clockHorn);
    if (!relinquishTimeOuts()) {
        if (cells.has(121, 2))
            r.setTeamOneTimeOutsIfNeedsUpdate(cells.trimmed(121, 2));
        if (cells.has(129, 2))
            r.setTeamTwoTimeOutsIfNeedsUpdate(cells.trimmed(129, 2));
    }
    if (!relinquishTimeOutClock() && cells.inLastSlice(31, 8))
        r.setTimeOutTimeIfNeedsUpdate(cells.text(31, 8));
    if (!relinquishTeamNames()) {
        if (cells.has(47, 20))
            r.setTeamOneNameIfNeedsUpdate(cells.text(47, 20));
        if (cells.has(67, 20))
            r.setTeamTwoNameIfNeedsUpdate(cells.text(67, 20));
    }
    if (!relinquishSaves()) {
        if (cells.has(444, 3))
            l.maybeSetTeamOneSaves(cells.trimmed(444, 3));
        if (cells.has(490, 3))
            l.maybeSetTeamTwoSaves(cells.trimmed(490, 3));
    }
    if (!relinquishShots()) {
        if (cells.has(467, 3))
            l.maybeSetTeamTwoShotsOnGoal(cells.trimmed(467, 3));
        if (cells.has(421, 3))
            l.maybeSetTeamOneShotsOnGoal(cells.trimmed(421, 3));
    }
    if (!relinquishScore()) {
        if (cells.has(107, 4))
            r.setTeamOneScoreIfNeedsUpdate(cells.trimmed(107, 4));
        if (cells.has(111, 4))
            r.setTeamTwoScoreIfNeedsUpdate(cells.trimmed(111, 4));
    }
    if (cells.inLastSlice(0, 5))
        r.setGameTimeIfNeedsUpdate(cells.text(0, 5));
    if (!relinquishPeriod() && cells.has(141, 2))
        r.setPeriodIfNeedsUpdate(cells.trimmed(141, 2));
    // Six slots per team: number (2) and penalty time (8), home from 225,
    // guest from 285.
    for (int team = 1; team <= 2; ++team) {
        for (int slot = 1; slot <= 6; ++slot) {
            const qsizetype from = (team == 1 ? 225 : 285) + 10 * (slot - 1);
            if (cells.has(from, 2))
                l.maybeSetPenaltyNumber(team, slot, cells.trimmed(from, 2));
            if (cells.has(from + 2, 8))
                l.maybeSetPenaltyTime(team, slot, cells.text(from + 2, 8));
        }
    }
    return true;
}

bool TSLacrosseDeviceDataController::handleDaktronicsTVSerialMessage(const QByteArray& frame)
{
    if (frame.size() != kDaktronicsTVLength) {
        log().warn("daktronics-tv-size", QString::asprintf("invalidDaktronicsTVData size: %lu\t\t ", (unsigned long)frame.size())
                                             + QString::fromLatin1(frame));
        return false;
    }
    std::memcpy(m_daktronicsTVData.data(), frame.constData(), size_t(kDaktronicsTVLength));
    const QByteArray& tv = frame;
    SportDeviceDataReceiver& r = receiver();
    LacrosseDeviceDataReceiver& l = lacrosse();
    auto trimmed = [&](qsizetype from, qsizetype width) { return trimmedAsciiText(tv, from, width); };

    r.setGameTimeIfNeedsUpdate(trimmed(1, 7));
    r.setTeamOneScoreIfNeedsUpdate(trimmed(9, 2));
    r.setTeamTwoScoreIfNeedsUpdate(trimmed(11, 2));
    if (!relinquishTimeOuts()) {
        r.setTeamOneTimeOutsIfNeedsUpdate(trimmed(13, 1));
        r.setTeamTwoTimeOutsIfNeedsUpdate(trimmed(14, 1));
    }
    l.maybeSetTeamOneShotsOnGoal(trimmed(15, 2));
    l.maybeSetTeamTwoShotsOnGoal(trimmed(17, 2));
    r.setPeriodIfNeedsUpdate(trimmed(19, 2));
    // T1P1, T1P2, T2P1, T2P2 from byte 21: number (2), time (5).
    for (int k = 0; k < 4; ++k) {
        const qsizetype from = 21 + 7 * k;
        const int team = teamOf(k, 2), slot = slotOf(k, 2);
        l.maybeSetPenaltyNumber(team, slot, trimmed(from, 2));
        l.maybeSetPenaltyTime(team, slot, trimmed(from + 2, 5));
    }
    return true;
}

// Fair-Play MP-70

bool TSLacrosseDeviceDataController::handleFairPlayMP70SerialMessage(const QByteArray& frame)
{
    SportDeviceDataReceiver& r = receiver();
    auto value = [&](qsizetype i) { return long(parseNumberFromOneByte(frame, i).value_or(0)); };

    if (frame.size() == 11) {
        // Clock message.
        QString clock;
        if (at(frame, 2) == ' ' && at(frame, 3) == '0') {
            clock = QString::asprintf("%02ld:%02ld.%01ld", value(3), value(4) * 10 + value(5), value(6));
            const qint64 sum = value(4) + value(5) + value(6);
            r.setHornIfNeedsUpdate(sum == 0 && m_previousClockTime != 0);
            m_previousClockTime = sum;
        } else {
            clock = clockText(value(2) * 10 + value(3), ':', value(4) * 10 + value(5), true, true);
        }
        r.setGameTimeIfNeedsUpdate(clock);
        if (!relinquishPeriod())
            r.setPeriodIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 7)));
        return true;
    }

    // Team and penalty message; it reads up to byte 69.
    if (frame.size() < 70)
        return false;
    LacrosseDeviceDataReceiver& l = lacrosse();
    if (!relinquishTeamNames()) {
        r.setTeamOneNameIfNeedsUpdate(asciiText(frame, 2, 10));
        r.setTeamTwoNameIfNeedsUpdate(asciiText(frame, 36, 10));
    }
    if (!relinquishScore()) {
        r.setTeamOneScoreIfNeedsUpdate(decimal(parseNumberFromTwoBytes(frame, 12)));
        r.setTeamTwoScoreIfNeedsUpdate(decimal(parseNumberFromTwoBytes(frame, 46)));
    }
    // Number (2 digits), one byte unused, then m, s1, s2.
    static constexpr qsizetype kSlots[6] = {18, 24, 30, 52, 58, 64};
    for (int k = 0; k < 6; ++k) {
        const qsizetype from = kSlots[k];
        const int team = teamOf(k, 3), slot = slotOf(k, 3);
        l.maybeSetPenaltyTime(team, slot,
                              clockText(value(from + 3), ':', value(from + 4) * 10 + value(from + 5), true, true));
        l.maybeSetPenaltyNumber(team, slot, decimal(parseNumberFromTwoBytes(frame, from)));
    }
    return true;
}

// Eversan

bool TSLacrosseDeviceDataController::handleEversanSerialMessage(const QByteArray& frame)
{
    // The layout reads up to byte 23.
    if (frame.size() < 24)
        return false;
    SportDeviceDataReceiver& r = receiver();
    LacrosseDeviceDataReceiver& l = lacrosse();
    r.setHornIfNeedsUpdate(bit(frame, 5, 6));
    // The fields follow in frames that begin with the Eversan sync byte, which
    // is what the Eversan framing delivers.
    if (at(frame, 0) != 0xC1)
        return true;

    const float t = gameTime(frame, 6);
    const int whole = int(t);
    if (t < 60)
        r.setGameTimeIfNeedsUpdate(clockText(whole % 60, '.', int(std::lround(double(t) * 10) % 10), true, false));
    else
        r.setGameTimeIfNeedsUpdate(clockText(whole / 60, ':', whole % 60, true, true));
    if (!relinquishPossession())
        r.setTeamPossessionIfNeedsUpdate(bit(frame, 5, 5));
    if (!relinquishScore()) {
        if (const auto one = parseNumberFromTwoBytes(frame, 12))
            r.setTeamOneScoreIfNeedsUpdate(decimal(*one));
        if (const auto two = parseNumberFromTwoBytes(frame, 14))
            r.setTeamTwoScoreIfNeedsUpdate(decimal(*two));
    }
    if (!relinquishShots()) {
        l.maybeSetTeamOneShotsOnGoal(decimal(parseNumberFromOneByte(frame, 16)));
        l.maybeSetTeamTwoShotsOnGoal(decimal(parseNumberFromOneByte(frame, 18)));
    }
    if (!relinquishPeriod())
        r.setPeriodIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 21)));
    if (!relinquishTimeOuts()) {
        if (const auto one = parseNumberFromOneByte(frame, 22))
            r.setTeamOneTimeOutsIfNeedsUpdate(decimal(*one));
        if (const auto two = parseNumberFromOneByte(frame, 23))
            r.setTeamTwoTimeOutsIfNeedsUpdate(decimal(*two));
    }
    return true;
}

// Electro-Mech

bool TSLacrosseDeviceDataController::handleElectroMechSerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleElectroMechSerialMessage(frame))
        return false;
    const std::optional<QString> type = utf8Text(frame, 1, 2);
    if (!type || (*type != QLatin1String("S1") && *type != QLatin1String("H1"))) {
        log().warnOnce("lacrosse-electromech", frame.mid(1, 2),
                       QStringLiteral("invalid Hockey/Lacrosse message: ") + (type ? *type : description(frame.mid(1, 2))));
        return false;
    }
    // The layout reads up to byte 89.
    if (frame.size() < 90)
        return false;
    SportDeviceDataReceiver& r = receiver();
    LacrosseDeviceDataReceiver& l = lacrosse();
    auto trimmed = [&](qsizetype from, qsizetype width) -> std::optional<QString> {
        const auto text = utf8Text(frame, from, width);
        return text ? std::optional<QString>(text->trimmed()) : std::nullopt;
    };

    if (const auto clock = trimmed(3, 12))
        r.setGameTimeIfNeedsUpdate(ClockStringFromSeconds(SecondsFromClockString(*clock)));
    if (const auto aux = trimmed(15, 4))
        r.setAuxTimeIfNeedsUpdate(*aux);
    if (!relinquishScore()) {
        if (const auto one = trimmed(68, 3))
            r.setTeamOneScoreIfNeedsUpdate(*one);
        if (const auto two = trimmed(48, 3))
            r.setTeamTwoScoreIfNeedsUpdate(*two);
    }
    if (!relinquishShots()) {
        l.maybeSetTeamOneShotsOnGoal(decimal(parseNumberFromTwoBytes(frame, 71)));
        l.maybeSetTeamTwoShotsOnGoal(decimal(parseNumberFromTwoBytes(frame, 51)));
    }
    if (!relinquishPeriod()) {
        if (const auto period = parseNumberFromOneByte(frame, 88))
            r.setPeriodIfNeedsUpdate(decimal(*period));
    }
    struct Slot {
        int team, slot;
        qsizetype time, number;
        bool blank;
    };
    const Slot penaltySlots[] = {
        {1, 1, 78, 76, at(frame, 76) == ' ' && at(frame, 77) == ' '},
        {1, 2, 84, 82, at(frame, 82) == ' '},
        {2, 1, 58, 56, at(frame, 56) == ' '},
        {2, 2, 64, 62, at(frame, 62) == ' '},
    };
    for (const Slot& s : penaltySlots) {
        l.maybeSetPenaltyTime(s.team, s.slot, trimmed(s.time, 4).value_or(QString()));
        l.maybeSetPenaltyNumber(s.team, s.slot, s.blank ? QString() : decimal(parseNumberFromTwoBytes(frame, s.number)));
    }
    r.setHornIfNeedsUpdate(at(frame, 89) == 'H');
    return true;
}
