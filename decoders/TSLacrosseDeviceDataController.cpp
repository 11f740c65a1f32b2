#include "TSLacrosseDeviceDataController.h"

#include "LacrosseDeviceDataReceiver.h"
#include "SportDeviceDataReceiver.h"
#include "TSDecoderText.h"
#include "TSLocalizedString.h"

#include <QLoggingCategory>

#include <cmath>

using T = TSDecoderText;

namespace {

Q_LOGGING_CATEGORY(lcLacrosse, "decoders.lacrosse")

struct RelinquishKey {
    const char* flag;
    const char* key;
    const char* title;
};

constexpr RelinquishKey kRelinquishKeys[] = {
    {"relinquishTeamNames", "RelinquishLacrosseTeamNames", "TS_TEAM_NAMES"},
    {"relinquishTimeOuts", "RelinquishLacrosseTimeOuts", "TS_TIME_OUTS"},
    {"relinquishTimeOutClock", "RelinquishLacrosseTimeOutClock", "TS_TIMEOUT_CLOCK"},
    {"relinquishShots", "RelinquishLacrosseShots", "TS_SHOTS"},
    {"relinquishSaves", "RelinquishLacrosseSaves", "TS_SAVES"},
    {"relinquishScore", "RelinquishLacrosseScore", "TS_SCORE"},
    {"relinquishPossession", "RelinquishLacrossePossession", "TS_POSSESSION"},
    {"relinquishPeriod", "RelinquishLacrossePeriod", "TS_PERIOD"},
};

QString number(qint64 value) { return QString::number(value); }
QString twoDigits(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
const QString kBlank = QStringLiteral(" ");

} // namespace

TSLacrosseDeviceDataController::TSLacrosseDeviceDataController()
{
    for (const RelinquishKey& row : kRelinquishKeys)
        bindRelinquishFlag(QString::fromLatin1(row.flag), QString::fromLatin1(row.key));
}

QVariantMap TSLacrosseDeviceDataController::getDeviceRelinquishOptions()
{
    QVariantMap options;
    for (const RelinquishKey& row : kRelinquishKeys)
        options.insert(TSLocalizedString(QString::fromLatin1(row.title), QString(), QStringLiteral("")),
                       QString::fromLatin1(row.key));
    return options;
}

LacrosseDeviceDataReceiver* TSLacrosseDeviceDataController::lacrosseReceiver() const
{
    return dynamic_cast<LacrosseDeviceDataReceiver*>(dataReceiver());
}

qint64 TSLacrosseDeviceDataController::intFromAllAmerican8000Byte(quint8 byte) const
{
    if (byte == 0x0A)
        return 0;
    const int high = byte >> 4, low = byte & 0x0F;
    if (high == 0x0A && low < 0x0A)
        return low;
    return high * 10 + low;
}

QString TSLacrosseDeviceDataController::eversanPenaltyTime(const char* bytes) const
{
    const int seconds = (bytes[0] & 0x0F) * 60 + (bytes[1] & 0x0F) * 10 + (bytes[2] & 0x0F);
    return twoDigits(seconds / 60) + QLatin1Char(':') + twoDigits(seconds % 60);
}

// All American 8000

bool TSLacrosseDeviceDataController::validateAllAmerican8000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::validateAllAmerican8000SerialMessage(frame))
        return false;
    const quint8 kind = T::byte(frame, 1);
    return kind == 0x40 || kind == 0x46 || kind == 0x47 || kind == 0x48;
}

bool TSLacrosseDeviceDataController::handleAllAmerican8000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleAllAmerican8000SerialMessage(frame))
        return false;
    auto* sport = dataReceiver();
    auto* receiver = lacrosseReceiver();
    if (!sport || !receiver)
        return true;
    auto bcd = [&](qsizetype i) { return number(integerFromAllAmerican8000Byte(T::byte(frame, i))); };
    switch (T::byte(frame, 9)) {
    case 0x11:
        if (!relinquishTimeOuts()) {
            sport->setTeamOneTimeOutsIfNeedsUpdate(number(T::byte(frame, 19) >> 4));
            sport->setTeamTwoTimeOutsIfNeedsUpdate(number(T::byte(frame, 19) & 0x0F));
        }
        if (!relinquishShots()) {
            receiver->maybeSetTeamOneShotsOnGoal(bcd(15));
            receiver->maybeSetTeamTwoShotsOnGoal(bcd(16));
        }
        if (!relinquishSaves()) {
            receiver->maybeSetTeamOneSaves(bcd(20));
            receiver->maybeSetTeamTwoSaves(bcd(21));
        }
        break;
    case 0x22: {
        // T1P1, T1P2, T2P1, T2P2: minutes, seconds, player number.
        for (int k = 0; k < 4; ++k) {
            const qsizetype at = 10 + 3 * k;
            const qint64 minutes = intFromAllAmerican8000Byte(T::byte(frame, at));
            const qint64 seconds = intFromAllAmerican8000Byte(T::byte(frame, at + 1));
            const qint64 player = intFromAllAmerican8000Byte(T::byte(frame, at + 2));
            const int team = k < 2 ? 1 : 2, slot = k % 2 + 1;
            receiver->maybeSetPenaltyNumber(team, slot, player == 110 ? kBlank : number(player));
            receiver->maybeSetPenaltyTime(team, slot,
                                          minutes == 110 ? kBlank : penaltyTime(twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds)));
        }
        break;
    }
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
    const quint8 kind = T::byte(frame, 2);
    return kind == 0x50 || kind == 0x60;
}

bool TSLacrosseDeviceDataController::handleAllAmerican9000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleAllAmerican9000SerialMessage(frame))
        return false;
    auto* sport = dataReceiver();
    auto* receiver = lacrosseReceiver();
    if (!sport || !receiver)
        return true;
    auto value = [&](qsizetype i) { return number(qint8(T::byte(frame, i))); };
    switch (T::byte(frame, 1)) {
    case 0x00:
        // The layout has no relinquish guard on these.
        sport->setTeamPossessionIfNeedsUpdate((T::byte(frame, 14) & 0x20) != 0);
        receiver->maybeSetTeamOneShotsOnGoal(value(18));
        receiver->maybeSetTeamTwoShotsOnGoal(value(19));
        sport->setTeamOneTimeOutsIfNeedsUpdate(value(20));
        sport->setTeamTwoTimeOutsIfNeedsUpdate(value(21));
        receiver->maybeSetTeamOneSaves(value(22));
        receiver->maybeSetTeamTwoSaves(value(23));
        break;
    case 0x41:
        // Eight slots from byte 3: player number, minutes, seconds.
        for (int k = 0; k < 8; ++k) {
            const qsizetype at = 3 + 3 * k;
            const quint8 player = T::byte(frame, at);
            const int team = k < 4 ? 1 : 2, slot = k % 4 + 1;
            receiver->maybeSetPenaltyNumber(team, slot, stringNumberFromAllAmerican(player));
            receiver->maybeSetPenaltyTime(team, slot,
                                          player == 0xAA ? kBlank
                                                         : number(qint8(T::byte(frame, at + 1))) + QLatin1Char(':')
                                                               + twoDigits(qint8(T::byte(frame, at + 2))));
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
    // The layout reads up to byte 44; a shorter frame is refused whole.
    if (frame.size() < 45) {
        qCWarning(lcLacrosse).noquote() << QStringLiteral("invalid lacrosse message: %1").arg(QString::fromLatin1(frame.toHex(' ')));
        return false;
    }
    if (!TSSportDeviceDataController::handleOESSerialMessage(frame)) {
        qCWarning(lcLacrosse).noquote() << QStringLiteral("invalid lacrosse message: %1").arg(QString::fromLatin1(frame.toHex(' ')));
        return false;
    }
    auto* sport = dataReceiver();
    auto* receiver = lacrosseReceiver();
    if (!sport || !receiver)
        return true;
    auto valueOf = [&](std::optional<qint64> v) { return v.value_or(0); };

    sport->setAuxTimeIfNeedsUpdate(twoDigits(valueOf(T::twoDigits(*this, frame, 42))));
    if (!relinquishShots()) {
        receiver->maybeSetTeamOneShotsOnGoal(number(valueOf(T::twoDigits(*this, frame, 18))));
        receiver->maybeSetTeamTwoShotsOnGoal(number(valueOf(T::twoDigits(*this, frame, 20))));
    }
    if (!relinquishTimeOuts()) {
        sport->setTeamOneTimeOutsIfNeedsUpdate(number(valueOf(T::digit(*this, frame, 11))));
        sport->setTeamTwoTimeOutsIfNeedsUpdate(number(valueOf(T::digit(*this, frame, 12))));
    }
    // T1P1, T1P2, T2P1, T2P2: number (2 digits), minutes (digit), seconds (2 digits).
    for (int k = 0; k < 4; ++k) {
        const qsizetype at = 22 + 5 * k;
        const auto player = T::twoDigits(*this, frame, at);
        const auto minutes = T::digit(*this, frame, at + 2);
        const auto seconds = T::twoDigits(*this, frame, at + 3);
        const int team = k < 2 ? 1 : 2, slot = k % 2 + 1;
        receiver->maybeSetPenaltyNumber(team, slot, player ? number(*player) : kBlank);
        receiver->maybeSetPenaltyTime(team, slot,
                                      minutes && seconds ? penaltyTime(twoDigits(*minutes) + QLatin1Char(':') + twoDigits(*seconds))
                                                         : kBlank);
    }
    sport->setHornIfNeedsUpdate((T::byte(frame, 44) & 0x01) != 0);
    return true;
}

// Scorebot

bool TSLacrosseDeviceDataController::handleScorebotNetworkMessage(const QByteArray& frame)
{
    // The lacrosse fields lie in the first 31 bytes.
    if (frame.size() < 31)
        return false;
    auto* sport = dataReceiver();
    auto* receiver = lacrosseReceiver();
    if (!sport || !receiver)
        return true;
    auto value = [&](qsizetype i) { return T::characterValue(frame, i); };
    auto c = [&](qsizetype i) { return T::character(frame, i); };

    if (T::byte(frame, 6) == ' ')
        sport->setGameTimeIfNeedsUpdate(c(3) + c(4) + QLatin1Char('.') + c(5));
    else
        sport->setGameTimeIfNeedsUpdate(c(3) + c(4) + QLatin1Char(':') + c(5) + c(6));
    if (!relinquishScore()) {
        sport->setTeamOneScoreIfNeedsUpdate(number(value(12) * 10 + value(13)));
        sport->setTeamTwoScoreIfNeedsUpdate(number(value(15) * 10 + value(16)));
    }
    if (!relinquishTimeOuts()) {
        sport->setTeamOneTimeOutsIfNeedsUpdate(c(19));
        sport->setTeamTwoTimeOutsIfNeedsUpdate(c(20));
    }
    if (!relinquishShots()) {
        receiver->maybeSetTeamOneShotsOnGoal(number(value(25) * 10 + value(26)));
        receiver->maybeSetTeamTwoShotsOnGoal(number(value(27) * 10 + value(28)));
    }
    if (!relinquishPeriod())
        sport->setPeriodIfNeedsUpdate(c(30));
    return true;
}

// Daktronics

bool TSLacrosseDeviceDataController::handleDaktronicsSerialMessage(const QByteArray& frame)
{
    if (frame.size() < 17)
        return false;
    if (!updateDaktronicsRecord(frame, m_daktronicsData, daktronicsRecordBound))
        return false;
    m_daktronicsHeaderData = frame.mid(1, 10);
    auto* sport = dataReceiver();
    auto* receiver = lacrosseReceiver();
    if (!sport || !receiver)
        return true;
    const QByteArray& record = m_daktronicsData;
    auto text = [&](qsizetype at, qsizetype width) { return T::ascii(record, at, width); };
    auto trimmed = [&](qsizetype at, qsizetype width) { return T::trimmed(text(at, width)); };

    const bool timeOutHorn = record.at(28) == 'h', clockHorn = record.at(29) == 'h';
    if (timeOutHorn == clockHorn)
        sport->setHornIfNeedsUpdate(clockHorn);

    if (!relinquishTimeOuts()) {
        sport->setTeamOneTimeOutsIfNeedsUpdate(trimmed(121, 2));
        sport->setTeamTwoTimeOutsIfNeedsUpdate(trimmed(129, 2));
    }
    if (!relinquishTimeOutClock())
        sport->setTimeOutTimeIfNeedsUpdate(text(31, 8));
    if (!relinquishTeamNames()) {
        sport->setTeamOneNameIfNeedsUpdate(text(47, 20));
        sport->setTeamTwoNameIfNeedsUpdate(text(67, 20));
    }
    if (!relinquishSaves()) {
        receiver->maybeSetTeamOneSaves(trimmed(444, 3));
        receiver->maybeSetTeamTwoSaves(trimmed(490, 3));
    }
    if (!relinquishShots()) {
        receiver->maybeSetTeamTwoShotsOnGoal(trimmed(467, 3));
        receiver->maybeSetTeamOneShotsOnGoal(trimmed(421, 3));
    }
    if (!relinquishScore()) {
        sport->setTeamOneScoreIfNeedsUpdate(trimmed(107, 4));
        sport->setTeamTwoScoreIfNeedsUpdate(trimmed(111, 4));
    }
    sport->setGameTimeIfNeedsUpdate(text(0, 5));
    if (!relinquishPeriod())
        sport->setPeriodIfNeedsUpdate(trimmed(141, 2));
    for (int team = 1; team <= 2; ++team) {
        const qsizetype first = team == 1 ? 225 : 285;
        for (int slot = 1; slot <= 6; ++slot) {
            const qsizetype at = first + 10 * (slot - 1);
            receiver->maybeSetPenaltyNumber(team, slot, trimmed(at, 2));
            receiver->maybeSetPenaltyTime(team, slot, text(at + 2, 8));
        }
    }
    return true;
}

bool TSLacrosseDeviceDataController::handleDaktronicsTVSerialMessage(const QByteArray& frame)
{
    if (frame.size() != daktronicsTVLength) {
        qCWarning(lcLacrosse).noquote() << QStringLiteral("invalidDaktronicsTVData size: %1\t\t %2")
                                               .arg(frame.size())
                                               .arg(QString::fromLatin1(frame));
        return false;
    }
    m_daktronicsTVData = frame;
    auto* sport = dataReceiver();
    auto* receiver = lacrosseReceiver();
    if (!sport || !receiver)
        return true;
    auto trimmed = [&](qsizetype at, qsizetype width) { return T::trimmed(T::ascii(m_daktronicsTVData, at, width)); };
    sport->setGameTimeIfNeedsUpdate(trimmed(1, 7));
    sport->setTeamOneScoreIfNeedsUpdate(trimmed(9, 2));
    sport->setTeamTwoScoreIfNeedsUpdate(trimmed(11, 2));
    if (!relinquishTimeOuts()) {
        sport->setTeamOneTimeOutsIfNeedsUpdate(trimmed(13, 1));
        sport->setTeamTwoTimeOutsIfNeedsUpdate(trimmed(14, 1));
    }
    receiver->maybeSetTeamOneShotsOnGoal(trimmed(15, 2));
    receiver->maybeSetTeamTwoShotsOnGoal(trimmed(17, 2));
    sport->setPeriodIfNeedsUpdate(trimmed(19, 2));
    // T1P1, T1P2, T2P1, T2P2: number (2), time (5).
    for (int k = 0; k < 4; ++k) {
        const qsizetype at = 21 + 7 * k;
        const int team = k < 2 ? 1 : 2, slot = k % 2 + 1;
        receiver->maybeSetPenaltyNumber(team, slot, trimmed(at, 2));
        receiver->maybeSetPenaltyTime(team, slot, trimmed(at + 2, 5));
    }
    return true;
}

// Fair-Play MP-70

bool TSLacrosseDeviceDataController::handleFairPlayMP70SerialMessage(const QByteArray& frame)
{
    auto* sport = dataReceiver();
    auto* receiver = lacrosseReceiver();
    auto value = [&](qsizetype i) { return T::digit(*this, frame, i).value_or(0); };

    if (frame.size() == 11) {
        QString clock;
        if (T::byte(frame, 2) == ' ' && T::byte(frame, 3) == '0') {
            clock = twoDigits(value(3)) + QLatin1Char(':') + twoDigits(value(4) * 10 + value(5)) + QLatin1Char('.')
                + number(value(6));
            const qint64 sum = value(4) + value(5) + value(6);
            if (sport)
                sport->setHornIfNeedsUpdate(sum == 0 && m_previousClockTime != 0);
            m_previousClockTime = sum;
        } else {
            clock = twoDigits(value(2) * 10 + value(3)) + QLatin1Char(':') + twoDigits(value(4) * 10 + value(5));
        }
        if (!sport)
            return true;
        sport->setGameTimeIfNeedsUpdate(clock);
        if (!relinquishPeriod())
            sport->setPeriodIfNeedsUpdate(T::number(T::digit(*this, frame, 7)));
        return true;
    }

    // The team and penalty message reads up to byte 69.
    if (frame.size() < 70)
        return false;
    if (!sport || !receiver)
        return true;
    if (!relinquishTeamNames()) {
        sport->setTeamOneNameIfNeedsUpdate(T::ascii(frame, 2, 10));
        sport->setTeamTwoNameIfNeedsUpdate(T::ascii(frame, 36, 10));
    }
    if (!relinquishScore()) {
        sport->setTeamOneScoreIfNeedsUpdate(T::number(T::twoDigits(*this, frame, 12)));
        sport->setTeamTwoScoreIfNeedsUpdate(T::number(T::twoDigits(*this, frame, 46)));
    }
    static constexpr qsizetype slots[6] = {18, 24, 30, 52, 58, 64};
    for (int k = 0; k < 6; ++k) {
        const qsizetype at = slots[k];
        const int team = k < 3 ? 1 : 2, slot = k % 3 + 1;
        receiver->maybeSetPenaltyTime(team, slot,
                                      twoDigits(value(at + 3)) + QLatin1Char(':') + twoDigits(value(at + 4) * 10 + value(at + 5)));
        receiver->maybeSetPenaltyNumber(team, slot, T::number(T::twoDigits(*this, frame, at)));
    }
    return true;
}

// Eversan

bool TSLacrosseDeviceDataController::handleEversanSerialMessage(const QByteArray& frame)
{
    // The layout reads up to byte 23.
    if (frame.size() < 24)
        return false;
    auto* sport = dataReceiver();
    auto* receiver = lacrosseReceiver();
    if (!sport || !receiver)
        return true;
    const quint8 status = T::byte(frame, 5);
    sport->setHornIfNeedsUpdate((status & 0x40) != 0);
    // Fields are decoded from frames that start with the Eversan sync byte.
    if (T::byte(frame, 0) != 0xC1)
        return true;

    const float t = gameTime(frame.constData() + 6);
    const qint64 whole = qint64(t);
    if (t < 60)
        sport->setGameTimeIfNeedsUpdate(twoDigits(whole % 60) + QLatin1Char('.') + number(std::lround(double(t) * 10) % 10));
    else
        sport->setGameTimeIfNeedsUpdate(twoDigits(whole / 60) + QLatin1Char(':') + twoDigits(whole % 60));
    if (!relinquishPossession())
        sport->setTeamPossessionIfNeedsUpdate((status & 0x20) != 0);
    if (!relinquishScore()) {
        if (const auto one = T::twoDigits(*this, frame, 12))
            sport->setTeamOneScoreIfNeedsUpdate(number(*one));
        if (const auto two = T::twoDigits(*this, frame, 14))
            sport->setTeamTwoScoreIfNeedsUpdate(number(*two));
    }
    if (!relinquishShots()) {
        receiver->maybeSetTeamOneShotsOnGoal(T::number(T::digit(*this, frame, 16)));
        receiver->maybeSetTeamTwoShotsOnGoal(T::number(T::digit(*this, frame, 18)));
    }
    if (!relinquishPeriod())
        sport->setPeriodIfNeedsUpdate(T::number(T::digit(*this, frame, 21)));
    if (!relinquishTimeOuts()) {
        if (const auto one = T::digit(*this, frame, 22))
            sport->setTeamOneTimeOutsIfNeedsUpdate(number(*one));
        if (const auto two = T::digit(*this, frame, 23))
            sport->setTeamTwoTimeOutsIfNeedsUpdate(number(*two));
    }
    return true;
}

// Electro-Mech

bool TSLacrosseDeviceDataController::handleElectroMechSerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleElectroMechSerialMessage(frame))
        return false;
    const QString type = T::utf8(frame, 1, 2);
    if (type != QLatin1String("S1") && type != QLatin1String("H1")) {
        qCWarning(lcLacrosse).noquote()
            << QStringLiteral("invalid Hockey/Lacrosse message: %1").arg(type.isNull() ? QString::fromLatin1(frame.mid(1, 2).toHex()) : type);
        return false;
    }
    // The layout reads up to byte 89.
    if (frame.size() < 90)
        return false;
    auto* sport = dataReceiver();
    auto* receiver = lacrosseReceiver();
    if (!sport || !receiver)
        return true;
    auto trimmed = [&](qsizetype at, qsizetype width) { return T::trimmed(T::utf8(frame, at, width)); };

    const QString clock = trimmed(3, 12);
    if (!clock.isNull())
        sport->setGameTimeIfNeedsUpdate(ClockStringFromSeconds(SecondsFromClockString(clock)));
    const QString aux = trimmed(15, 4);
    if (!aux.isNull())
        sport->setAuxTimeIfNeedsUpdate(aux);
    if (!relinquishScore()) {
        const QString one = trimmed(68, 3), two = trimmed(48, 3);
        if (!one.isNull())
            sport->setTeamOneScoreIfNeedsUpdate(one);
        if (!two.isNull())
            sport->setTeamTwoScoreIfNeedsUpdate(two);
    }
    if (!relinquishShots()) {
        receiver->maybeSetTeamOneShotsOnGoal(T::number(T::twoDigits(*this, frame, 71)));
        receiver->maybeSetTeamTwoShotsOnGoal(T::number(T::twoDigits(*this, frame, 51)));
    }
    if (!relinquishPeriod()) {
        if (const auto period = T::digit(*this, frame, 88))
            sport->setPeriodIfNeedsUpdate(number(*period));
    }
    struct Slot { int team, slot; qsizetype time, number; bool blank; };
    const Slot slots[] = {
        {1, 1, 78, 76, T::byte(frame, 76) == ' ' && T::byte(frame, 77) == ' '},
        {1, 2, 84, 82, T::byte(frame, 82) == ' '},
        {2, 1, 58, 56, T::byte(frame, 56) == ' '},
        {2, 2, 64, 62, T::byte(frame, 62) == ' '},
    };
    for (const Slot& s : slots) {
        receiver->maybeSetPenaltyTime(s.team, s.slot, trimmed(s.time, 4));
        receiver->maybeSetPenaltyNumber(s.team, s.slot,
                                        s.blank ? QStringLiteral("") : T::number(T::twoDigits(*this, frame, s.number)));
    }
    sport->setHornIfNeedsUpdate(T::byte(frame, 89) == 'H');
    return true;
}
