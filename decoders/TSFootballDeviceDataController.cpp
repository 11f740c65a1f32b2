#include "TSFootballDeviceDataController.h"

#include "FootballDeviceDataReceiver.h"
#include "SportDeviceDataReceiver.h"
#include "StatCrewSerialReceiver.h"
#include "TSDecoderText.h"
#include "TSLocalizedString.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

using T = TSDecoderText;

namespace {

Q_LOGGING_CATEGORY(lcFootball, "decoders.football")

struct RelinquishKey {
    const char* flag;
    const char* key;
    const char* title;
};

constexpr RelinquishKey kRelinquishKeys[] = {
    {"relinquishTeamNames", "RelinquishFootballTeamNames", "TS_TEAM_NAMES"},
    {"relinquishTimeOuts", "RelinquishFootballTimeOuts", "TS_TIME_OUTS"},
    {"relinquishTimeOutClock", "RelinquishFootballTimeOutClock", "TS_TIMEOUT_CLOCK"},
    {"relinquishScore", "RelinquishFootballScore", "TS_SCORE"},
    {"relinquishPeriod", "RelinquishFootballPeriod", "TS_QUARTER"},
    {"relinquishPossession", "RelinquishFootballPossession", "TS_POSSESSION"},
    {"relinquishDown", "RelinquishFootballDown", "TS_DOWN"},
    {"relinquishToGo", "RelinquishFootballToGo", "TS_TOGO"},
    {"relinquishBallOn", "RelinquishFootballBallOn", "TS_BALL_ON"},
};

// The Daktronics header and data records are one per process, shared by every
// football decoder; frames reach them one at a time under this lock.
struct DaktronicsRecords {
    QMutex mutex;
    QByteArray header = QByteArray(10, '\0');
    QByteArray data = QByteArray(TSFootballDeviceDataController::daktronicsRecordBound - 1, '\0');
};

DaktronicsRecords& daktronicsRecords()
{
    static DaktronicsRecords records;
    return records;
}

QString number(qint64 value) { return QString::number(value); }
QString twoDigits(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

} // namespace

TSFootballDeviceDataController::TSFootballDeviceDataController()
{
    for (const RelinquishKey& row : kRelinquishKeys)
        bindRelinquishFlag(QString::fromLatin1(row.flag), QString::fromLatin1(row.key));
}

QVariantMap TSFootballDeviceDataController::getDeviceRelinquishOptions()
{
    QVariantMap options;
    for (const RelinquishKey& row : kRelinquishKeys)
        options.insert(TSLocalizedString(QString::fromLatin1(row.title), QString(), QStringLiteral("")),
                       QString::fromLatin1(row.key));
    return options;
}

void TSFootballDeviceDataController::parseLiveData(const QByteArray& frame)
{
    if (auto* live = liveDataController())
        live->parseFootballData(frame);
}

FootballDeviceDataReceiver* TSFootballDeviceDataController::footballReceiver() const
{
    return dynamic_cast<FootballDeviceDataReceiver*>(dataReceiver());
}

// All American 8000

bool TSFootballDeviceDataController::validateAllAmerican8000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::validateAllAmerican8000SerialMessage(frame))
        return false;
    const quint8 kind = T::byte(frame, 1);
    return kind == 'a' || kind == 'd' || kind == 'f' || kind == 'g';
}

bool TSFootballDeviceDataController::handleAllAmerican8000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleAllAmerican8000SerialMessage(frame))
        return false;
    auto* sport = dataReceiver();
    auto* receiver = footballReceiver();
    if (!sport || !receiver || T::byte(frame, 9) != 0x11)
        return true;
    auto bcd = [&](qsizetype i) { return number(integerFromAllAmerican8000Byte(T::byte(frame, i))); };
    if (!relinquishPossession())
        sport->setTeamPossessionIfNeedsUpdate((T::byte(frame, 11) & 0x01) != 0);
    if (!relinquishTimeOuts()) {
        sport->setTeamOneTimeOutsIfNeedsUpdate(number(T::byte(frame, 19) >> 4));
        sport->setTeamTwoTimeOutsIfNeedsUpdate(number(T::byte(frame, 19) & 0x0F));
    }
    if (!relinquishDown())
        receiver->setDownIfNeedsUpdate(bcd(18));
    if (!relinquishBallOn())
        receiver->setBallLocationIfNeedsUpdate(bcd(20));
    if (!relinquishToGo())
        receiver->setToGoIfNeedsUpdate(bcd(17));
    return true;
}

// All American 9000

bool TSFootballDeviceDataController::validateAllAmerican9000SerialMessage(const QByteArray& frame)
{
    return TSSportDeviceDataController::validateAllAmerican9000SerialMessage(frame) && T::byte(frame, 2) == 0x30;
}

bool TSFootballDeviceDataController::handleAllAmerican9000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleAllAmerican9000SerialMessage(frame))
        return false;
    auto* sport = dataReceiver();
    auto* receiver = footballReceiver();
    if (!sport || !receiver || T::byte(frame, 1) != 0x00)
        return true;
    auto value = [&](qsizetype i) { return number(qint8(T::byte(frame, i))); };
    sport->setAuxTimeIfNeedsUpdate(number(T::byte(frame, 12)));
    receiver->setDownIfNeedsUpdate(value(18));
    receiver->setBallLocationIfNeedsUpdate(value(19));
    receiver->setToGoIfNeedsUpdate(value(20));
    sport->setTeamOneTimeOutsIfNeedsUpdate(value(21));
    sport->setTeamTwoTimeOutsIfNeedsUpdate(value(22));
    return true;
}

// OES

bool TSFootballDeviceDataController::handleOESSerialMessage(const QByteArray& frame)
{
    // Type "f" reads up to byte 22, type "t" up to byte 28, any other type up
    // to the play clock at 20-21; a shorter frame is not decoded.
    const quint8 kind = T::byte(frame, 1);
    const qsizetype needed = kind == 'f' ? 23 : kind == 't' ? 29 : 22;
    if (frame.size() < needed)
        return false;
    if (!TSSportDeviceDataController::handleOESSerialMessage(frame))
        return false;
    auto* sport = dataReceiver();
    auto* receiver = footballReceiver();
    if (!sport || !receiver)
        return true;
    sport->setAuxTimeIfNeedsUpdate(twoDigits(T::twoDigits(*this, frame, 20).value_or(0)));
    if (kind != 'f' && kind != 't')
        return true;

    struct Layout { qsizetype timeOutsOne, timeOutsTwo, possessionOne, possessionTwo, down, toGo, ballOn, horn; quint8 marker; };
    const Layout layout = kind == 'f' ? Layout{11, 12, 13, 14, 15, 16, 18, 22, 0xB8} : Layout{19, 20, 17, 18, 21, 22, 24, 28, '1'};
    if (!relinquishTimeOuts()) {
        sport->setTeamOneTimeOutsIfNeedsUpdate(T::number(T::digit(*this, frame, layout.timeOutsOne)));
        sport->setTeamTwoTimeOutsIfNeedsUpdate(T::number(T::digit(*this, frame, layout.timeOutsTwo)));
    }
    if (!relinquishDown())
        receiver->setDownIfNeedsUpdate(T::number(T::digit(*this, frame, layout.down)));
    if (!relinquishToGo())
        receiver->setToGoIfNeedsUpdate(T::number(T::twoDigits(*this, frame, layout.toGo)));
    if (!relinquishBallOn())
        receiver->setBallLocationIfNeedsUpdate(T::number(T::twoDigits(*this, frame, layout.ballOn)));
    if (!relinquishPossession()) {
        if (T::byte(frame, layout.possessionOne) == layout.marker)
            sport->setTeamPossessionIfNeedsUpdate(true);
        else if (T::byte(frame, layout.possessionTwo) == layout.marker)
            sport->setTeamPossessionIfNeedsUpdate(false);
    }
    sport->setHornIfNeedsUpdate((T::byte(frame, layout.horn) & 0x01) != 0);
    return true;
}

// Scorebot

bool TSFootballDeviceDataController::handleScorebotNetworkMessage(const QByteArray& frame)
{
    // The football fields lie in the first 27 bytes.
    if (frame.size() < 27)
        return false;
    auto* sport = dataReceiver();
    auto* receiver = footballReceiver();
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
    if (!relinquishPossession())
        sport->setTeamPossessionIfNeedsUpdate(T::byte(frame, 17) != ' ');
    if (!relinquishDown())
        receiver->setDownIfNeedsUpdate(c(21));
    if (!relinquishToGo())
        receiver->setToGoIfNeedsUpdate(number(value(22) * 10 + value(23)));
    if (!relinquishBallOn())
        receiver->setBallLocationIfNeedsUpdate(number(value(24) * 10 + value(25)));
    if (!relinquishPeriod())
        sport->setPeriodIfNeedsUpdate(c(26));
    return true;
}

// Daktronics

bool TSFootballDeviceDataController::validateDaktronicsSerialMessage(const QByteArray& frame)
{
    return frame.size() >= 17;
}

bool TSFootballDeviceDataController::handleDaktronicsSerialMessage(const QByteArray& frame)
{
    if (!validateDaktronicsSerialMessage(frame))
        return false;
    QByteArray record;
    {
        DaktronicsRecords& records = daktronicsRecords();
        QMutexLocker lock(&records.mutex);
        if (!updateDaktronicsRecord(frame, records.data, daktronicsRecordBound))
            return false;
        records.header = frame.mid(1, 10);
        record = records.data;
    }
    auto* sport = dataReceiver();
    auto* receiver = footballReceiver();
    if (!sport || !receiver)
        return true;
    auto text = [&](qsizetype at, qsizetype width) { return T::ascii(record, at, width); };
    auto integer = [&](qsizetype at, qsizetype width) { return number(T::integerValue(text(at, width))); };

    sport->setGameTimeIfNeedsUpdate(text(0, 5));
    sport->setAuxTimeIfNeedsUpdate(text(200, 8));
    if (!relinquishTimeOutClock())
        sport->setTimeOutTimeIfNeedsUpdate(text(31, 8));
    if (!relinquishTeamNames()) {
        sport->setTeamOneNameIfNeedsUpdate(text(47, 20));
        sport->setTeamTwoNameIfNeedsUpdate(text(67, 20));
    }
    if (!relinquishTimeOuts()) {
        sport->setTeamOneTimeOutsIfNeedsUpdate(integer(121, 2));
        sport->setTeamTwoTimeOutsIfNeedsUpdate(integer(129, 2));
    }
    if (!relinquishScore()) {
        sport->setTeamOneScoreIfNeedsUpdate(integer(107, 4));
        sport->setTeamTwoScoreIfNeedsUpdate(integer(111, 4));
    }
    if (!relinquishPossession()) {
        // A zero-filled record (no frame has written these bytes yet) counts
        // as a marker, as the controller's own record does.
        if (record.at(214) != ' ')
            sport->setTeamPossessionIfNeedsUpdate(true);
        else if (record.at(209) != ' ')
            sport->setTeamPossessionIfNeedsUpdate(false);
        else
            sport->clearTeamPossessionIfNeedsUpdate();
    }
    if (!relinquishPeriod())
        sport->setPeriodIfNeedsUpdate(text(141, 2));
    if (!relinquishBallOn())
        receiver->setBallLocationIfNeedsUpdate(text(219, 2));
    if (!relinquishDown())
        receiver->setDownIfNeedsUpdate(text(221, 3));
    if (!relinquishToGo())
        receiver->setToGoIfNeedsUpdate(text(224, 2));
    sport->setHornIfNeedsUpdate(record.at(28) == 'h' || record.at(29) == 'h' || record.at(30) == 'h');
    return true;
}

bool TSFootballDeviceDataController::handleDaktronicsTVSerialMessage(const QByteArray& frame)
{
    if (frame.size() != daktronicsTVLength) {
        qCWarning(lcFootball).noquote() << QStringLiteral("invalidDaktronicsTVData size: %1\t\t %2")
                                               .arg(frame.size())
                                               .arg(QString::fromLatin1(frame));
        return false;
    }
    m_daktronicsTVData = frame;
    auto* sport = dataReceiver();
    auto* receiver = footballReceiver();
    if (!sport || !receiver)
        return true;
    const QByteArray& record = m_daktronicsTVData;
    auto trimmed = [&](qsizetype at, qsizetype width) { return T::trimmed(T::ascii(record, at, width)); };

    sport->setGameTimeIfNeedsUpdate(trimmed(1, 5));
    if (!relinquishScore()) {
        sport->setTeamOneScoreIfNeedsUpdate(trimmed(26, 2));
        sport->setTeamTwoScoreIfNeedsUpdate(trimmed(28, 2));
    }
    if (!relinquishTimeOuts()) {
        sport->setTeamOneTimeOutsIfNeedsUpdate(trimmed(40, 1));
        sport->setTeamTwoTimeOutsIfNeedsUpdate(trimmed(41, 1));
    }
    if (!relinquishPeriod())
        sport->setPeriodIfNeedsUpdate(trimmed(30, 1));
    if (!relinquishBallOn())
        receiver->setBallLocationIfNeedsUpdate(trimmed(31, 2));
    if (!relinquishDown())
        receiver->setDownIfNeedsUpdate(trimmed(33, 1));
    if (!relinquishToGo())
        receiver->setToGoIfNeedsUpdate(trimmed(34, 2));
    if (!relinquishPossession()) {
        // The feed's first marker (offset 36) gives true, the second false.
        if (record.at(36) != ' ')
            sport->setTeamPossessionIfNeedsUpdate(true);
        else if (record.at(37) != ' ')
            sport->setTeamPossessionIfNeedsUpdate(false);
    }
    sport->setAuxTimeIfNeedsUpdate(trimmed(38, 2));
    return true;
}

// Fair-Play MP-70

bool TSFootballDeviceDataController::handleFairPlayMP70SerialMessage(const QByteArray& frame)
{
    auto* sport = dataReceiver();
    auto* receiver = footballReceiver();
    auto value = [&](qsizetype i) { return T::digit(*this, frame, i).value_or(0); };
    switch (T::byte(frame, 1)) {
    case 'F':
        // The team message reads up to byte 33.
        if (frame.size() < 34)
            return false;
        if (!sport || !receiver)
            return true;
        if (!relinquishTeamNames()) {
            sport->setTeamOneNameIfNeedsUpdate(T::ascii(frame, 2, 10));
            sport->setTeamTwoNameIfNeedsUpdate(T::ascii(frame, 15, 10));
        }
        if (!relinquishScore()) {
            sport->setTeamOneScoreIfNeedsUpdate(T::number(T::twoDigits(*this, frame, 12)));
            sport->setTeamTwoScoreIfNeedsUpdate(T::number(T::twoDigits(*this, frame, 25)));
        }
        if (!relinquishPossession())
            sport->setTeamPossessionIfNeedsUpdate(T::byte(frame, 33) == 'V');
        if (!relinquishTimeOuts()) {
            sport->setTeamOneTimeOutsIfNeedsUpdate(T::number(T::digit(*this, frame, 14)));
            sport->setTeamTwoTimeOutsIfNeedsUpdate(T::number(T::digit(*this, frame, 27)));
        }
        if (!relinquishDown())
            receiver->setDownIfNeedsUpdate(T::number(T::digit(*this, frame, 28)));
        if (!relinquishToGo())
            receiver->setToGoIfNeedsUpdate(T::number(T::twoDigits(*this, frame, 29)));
        if (!relinquishBallOn())
            receiver->setBallLocationIfNeedsUpdate(T::number(T::twoDigits(*this, frame, 31)));
        return true;
    case 'C': {
        // The clock message reads up to byte 9.
        if (frame.size() < 10)
            return false;
        QString clock;
        if (T::byte(frame, 2) == ' ' && T::byte(frame, 3) == '0') {
            clock = number(value(4) * 10 + value(5)) + QLatin1Char('.') + number(value(6));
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
        sport->setAuxTimeIfNeedsUpdate(T::ascii(frame, 8, 2));
        if (!relinquishPeriod())
            sport->setPeriodIfNeedsUpdate(T::number(T::digit(*this, frame, 7)));
        return true;
    }
    default:
        return true;
    }
}

// Eversan

bool TSFootballDeviceDataController::handleEversanSerialMessage(const QByteArray& frame)
{
    // The layout reads up to byte 26 (the play clock).
    if (frame.size() < 27)
        return false;
    if (!TSSportDeviceDataController::handleEversanSerialMessage(frame))
        return false;
    auto* sport = dataReceiver();
    auto* receiver = footballReceiver();
    if (!sport || !receiver)
        return true;
    const quint8 status = T::byte(frame, 5);
    if (!relinquishPossession())
        sport->setTeamPossessionIfNeedsUpdate((status & 0x20) != 0);
    if (!relinquishPeriod())
        sport->setPeriodIfNeedsUpdate(T::number(T::digit(*this, frame, 21)));
    if (!relinquishScore()) {
        if (const auto one = T::twoDigits(*this, frame, 12))
            sport->setTeamOneScoreIfNeedsUpdate(number(*one));
        if (const auto two = T::twoDigits(*this, frame, 14))
            sport->setTeamTwoScoreIfNeedsUpdate(number(*two));
    }
    if (!relinquishTimeOuts()) {
        if (const auto one = T::digit(*this, frame, 22))
            sport->setTeamOneTimeOutsIfNeedsUpdate(number(*one));
        if (const auto two = T::digit(*this, frame, 23))
            sport->setTeamTwoTimeOutsIfNeedsUpdate(number(*two));
    }
    if (!relinquishDown()) {
        if (const auto down = T::digit(*this, frame, 20))
            receiver->setDownIfNeedsUpdate(number(*down));
    }
    if (!relinquishToGo()) {
        if (const auto toGo = T::twoDigits(*this, frame, 16))
            receiver->setToGoIfNeedsUpdate(number(*toGo));
    }
    if (!relinquishBallOn()) {
        if (const auto ballOn = T::twoDigits(*this, frame, 18))
            receiver->setBallLocationIfNeedsUpdate(number(*ballOn));
    }
    sport->setHornIfNeedsUpdate((status & 0x40) != 0);
    sport->setAuxTimeIfNeedsUpdate(twoDigits((T::byte(frame, 25) & 0x0F) * 10 + (T::byte(frame, 26) & 0x0F)));
    return true;
}

// Electro-Mech

bool TSFootballDeviceDataController::handleElectroMechSerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleElectroMechSerialMessage(frame))
        return false;
    const QString type = T::utf8(frame, 1, 2);
    if (type != QLatin1String("F1")) {
        qCWarning(lcFootball).noquote()
            << QStringLiteral("invalid Football message: %1").arg(type.isNull() ? QString::fromLatin1(frame.mid(1, 2).toHex()) : type);
        return false;
    }
    // The layout reads up to byte 64.
    if (frame.size() < 65)
        return false;
    auto* sport = dataReceiver();
    auto* receiver = footballReceiver();
    if (!sport || !receiver)
        return true;
    // Whitespace only: newlines stay.
    auto trimmed = [&](qsizetype at, qsizetype width) { return T::trimmed(T::utf8(frame, at, width), false); };

    const QString clock = trimmed(3, 12);
    if (!clock.isNull())
        sport->setGameTimeIfNeedsUpdate(ClockStringFromSeconds(SecondsFromClockString(clock)));
    if (!relinquishScore()) {
        const QString one = trimmed(48, 3), two = trimmed(53, 3);
        if (!one.isNull())
            sport->setTeamOneScoreIfNeedsUpdate(one);
        if (!two.isNull())
            sport->setTeamTwoScoreIfNeedsUpdate(two);
    }
    if (!relinquishTimeOuts()) {
        if (const auto one = T::digit(*this, frame, 51))
            sport->setTeamOneTimeOutsIfNeedsUpdate(number(*one));
        if (const auto two = T::digit(*this, frame, 56))
            sport->setTeamTwoTimeOutsIfNeedsUpdate(number(*two));
    }
    if (!relinquishPossession()) {
        if (T::byte(frame, 52) == 'P')
            sport->setTeamPossessionIfNeedsUpdate(false);
        else if (T::byte(frame, 57) == 'P')
            sport->setTeamPossessionIfNeedsUpdate(true);
    }
    if (!relinquishPeriod()) {
        if (const auto period = T::digit(*this, frame, 58))
            sport->setPeriodIfNeedsUpdate(number(*period));
    }
    if (!relinquishDown()) {
        if (const auto down = T::digit(*this, frame, 59))
            receiver->setDownIfNeedsUpdate(number(*down));
    }
    if (!relinquishToGo()) {
        if (const auto toGo = T::twoDigits(*this, frame, 62))
            receiver->setToGoIfNeedsUpdate(number(*toGo));
    }
    if (!relinquishBallOn()) {
        if (const auto ballOn = T::twoDigits(*this, frame, 60))
            receiver->setBallLocationIfNeedsUpdate(number(*ballOn));
    }
    sport->setHornIfNeedsUpdate(T::byte(frame, 64) == 'H');
    return true;
}
