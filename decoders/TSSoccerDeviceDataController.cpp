#include "TSSoccerDeviceDataController.h"

#include "SoccerDeviceDataReceiver.h"
#include "SportDeviceDataReceiver.h"
#include "TSDecoderText.h"
#include "TSLocalizedString.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

using T = TSDecoderText;

namespace {

Q_LOGGING_CATEGORY(lcSoccer, "decoders.soccer")

struct RelinquishKey {
    const char* flag;
    const char* key;
    const char* title;
};

// The corner-kick key carries no sport word.
constexpr RelinquishKey kRelinquishKeys[] = {
    {"relinquishTeamNames", "RelinquishSoccerTeamNames", "TS_TEAM_NAMES"},
    {"relinquishScore", "RelinquishSoccerScore", "TS_SCORE"},
    {"relinquishPeriod", "RelinquishSoccerPeriod", "TS_PERIOD"},
    {"relinquishShots", "RelinquishSoccerShots", "TS_SHOTS"},
    {"relinquishSaves", "RelinquishSoccerSaves", "TS_SAVES"},
    {"relinquishCornerKicks", "RelinquishCornerKicks", "TS_CORNER_KICK"},
};

// The Daktronics header and data records are one per process, shared by every
// soccer decoder; frames reach them one at a time under this lock.
struct DaktronicsRecords {
    QMutex mutex;
    QByteArray header = QByteArray(10, '\0');
    QByteArray data = QByteArray(TSSoccerDeviceDataController::daktronicsRecordBound - 1, '\0');
};

DaktronicsRecords& daktronicsRecords()
{
    static DaktronicsRecords records;
    return records;
}

QString number(qint64 value) { return QString::number(value); }
QString twoDigits(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

} // namespace

TSSoccerDeviceDataController::TSSoccerDeviceDataController()
{
    for (const RelinquishKey& row : kRelinquishKeys)
        bindRelinquishFlag(QString::fromLatin1(row.flag), QString::fromLatin1(row.key));
}

QVariantMap TSSoccerDeviceDataController::getDeviceRelinquishOptions()
{
    QVariantMap options;
    for (const RelinquishKey& row : kRelinquishKeys)
        options.insert(TSLocalizedString(QString::fromLatin1(row.title), QString(), QStringLiteral("")),
                       QString::fromLatin1(row.key));
    return options;
}

void TSSoccerDeviceDataController::parseLiveData(const QByteArray&) {}

SoccerDeviceDataReceiver* TSSoccerDeviceDataController::soccerReceiver() const
{
    return dynamic_cast<SoccerDeviceDataReceiver*>(dataReceiver());
}

// Scorebot

bool TSSoccerDeviceDataController::handleScorebotNetworkMessage(const QByteArray& frame)
{
    // The soccer fields lie in the first 31 bytes.
    if (frame.size() < 31)
        return false;
    auto* sport = dataReceiver();
    auto* receiver = soccerReceiver();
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
    if (!relinquishPossession())
        sport->setTeamPossessionIfNeedsUpdate(T::byte(frame, 14) != ' ');
    if (!relinquishShots()) {
        receiver->setTeamOneShotsOnGoalIfNeedsUpdate(value(18) * 10 + value(19));
        receiver->setTeamTwoShotsOnGoalIfNeedsUpdate(value(21) * 10 + value(22));
    }
    if (!relinquishSaves()) {
        receiver->setTeamOneSavesIfNeedsUpdate(value(24) * 10 + value(25));
        receiver->setTeamTwoSavesIfNeedsUpdate(value(26) * 10 + value(27));
    }
    if (!relinquishPeriod())
        sport->setPeriodIfNeedsUpdate(c(30));
    return true;
}

// All American 8000

bool TSSoccerDeviceDataController::validateAllAmerican8000SerialMessage(const QByteArray& frame)
{
    // Every frame type is accepted.
    return TSSportDeviceDataController::validateAllAmerican8000SerialMessage(frame);
}

bool TSSoccerDeviceDataController::handleAllAmerican8000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleAllAmerican8000SerialMessage(frame))
        return false;
    auto* receiver = soccerReceiver();
    if (!receiver || T::byte(frame, 9) != 0x11)
        return true;
    auto bcd = [&](qsizetype i) { return integerFromAllAmerican8000Byte(T::byte(frame, i)); };
    if (!relinquishSaves()) {
        receiver->setTeamOneSavesIfNeedsUpdate(bcd(22));
        receiver->setTeamTwoSavesIfNeedsUpdate(bcd(23));
    }
    if (!relinquishShots()) {
        receiver->setTeamOneShotsOnGoalIfNeedsUpdate(bcd(15));
        receiver->setTeamTwoShotsOnGoalIfNeedsUpdate(bcd(16));
    }
    if (!relinquishCornerKicks()) {
        receiver->setTeamOneCornerKickIfNeedsUpdate(bcd(20));
        receiver->setTeamTwoCornerKickIfNeedsUpdate(bcd(21));
    }
    return true;
}

// All American 9000

bool TSSoccerDeviceDataController::validateAllAmerican9000SerialMessage(const QByteArray& frame)
{
    return TSSportDeviceDataController::validateAllAmerican9000SerialMessage(frame) && T::byte(frame, 2) == 0x40;
}

bool TSSoccerDeviceDataController::handleAllAmerican9000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleAllAmerican9000SerialMessage(frame))
        return false;
    auto* sport = dataReceiver();
    auto* receiver = soccerReceiver();
    if (!sport || !receiver || T::byte(frame, 1) != 0x00)
        return true;
    auto value = [&](qsizetype i) { return qint64(qint8(T::byte(frame, i))); };
    receiver->setTeamOneShotsOnGoalIfNeedsUpdate(value(18));
    receiver->setTeamTwoShotsOnGoalIfNeedsUpdate(value(19));
    receiver->setTeamOneCornerKickIfNeedsUpdate(value(20));
    receiver->setTeamTwoCornerKickIfNeedsUpdate(value(21));
    sport->setTeamOneTimeOutsIfNeedsUpdate(number(value(22)));
    sport->setTeamTwoTimeOutsIfNeedsUpdate(number(value(23)));
    receiver->setTeamOneSavesIfNeedsUpdate(value(24));
    receiver->setTeamTwoSavesIfNeedsUpdate(value(25));
    return true;
}

// OES (no checksum test on this path)

bool TSSoccerDeviceDataController::handleOESSerialMessage(const QByteArray& frame)
{
    // The layout reads up to byte 29.
    if (frame.size() < 30)
        return false;
    auto* sport = dataReceiver();
    auto* receiver = soccerReceiver();
    if (!sport || !receiver)
        return true;
    auto integer = [&](qsizetype i) { return T::twoDigits(*this, frame, i).value_or(0); };

    const qint64 t = qint64(parseTimeFromFourBytes(frame.constData() + 2, nullptr));
    sport->setGameTimeIfNeedsUpdate(number(t / 60) + QLatin1Char(':') + twoDigits(t % 60));
    if (!relinquishPeriod())
        sport->setPeriodIfNeedsUpdate(T::number(T::digit(*this, frame, 6)));
    if (!relinquishScore()) {
        sport->setTeamOneScoreIfNeedsUpdate(T::number(T::scoreDigits(*this, frame, 7)));
        sport->setTeamTwoScoreIfNeedsUpdate(T::number(T::scoreDigits(*this, frame, 9)));
    }
    if (!relinquishShots()) {
        receiver->setTeamOneShotsOnGoalIfNeedsUpdate(integer(11));
        receiver->setTeamTwoShotsOnGoalIfNeedsUpdate(integer(19));
    }
    if (!relinquishSaves()) {
        receiver->setTeamOneSavesIfNeedsUpdate(integer(13));
        receiver->setTeamTwoSavesIfNeedsUpdate(integer(21));
    }
    if (!relinquishCornerKicks()) {
        receiver->setTeamOneCornerKickIfNeedsUpdate(integer(15));
        receiver->setTeamTwoCornerKickIfNeedsUpdate(integer(23));
    }
    sport->setHornIfNeedsUpdate((T::byte(frame, 29) & 0x01) != 0);
    return true;
}

// Fair-Play MP-70

bool TSSoccerDeviceDataController::handleFairPlayMP70SerialMessage(const QByteArray& frame)
{
    auto* sport = dataReceiver();
    auto* receiver = soccerReceiver();
    auto value = [&](qsizetype i) { return T::digit(*this, frame, i).value_or(0); };
    if (frame.size() == 11) {
        QString clock;
        if (T::byte(frame, 2) == ' ' && T::byte(frame, 3) == '0') {
            clock = twoDigits(value(4) * 10 + value(5)) + QLatin1Char('.') + number(value(6));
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
    if (frame.size() == 41 && sport && receiver) {
        auto integer = [&](qsizetype i) { return T::twoDigits(*this, frame, i).value_or(0); };
        if (!relinquishScore()) {
            sport->setTeamOneScoreIfNeedsUpdate(T::number(T::twoDigits(*this, frame, 12)));
            sport->setTeamTwoScoreIfNeedsUpdate(T::number(T::twoDigits(*this, frame, 30)));
        }
        if (!relinquishShots()) {
            receiver->setTeamOneShotsOnGoalIfNeedsUpdate(integer(14));
            receiver->setTeamTwoShotsOnGoalIfNeedsUpdate(integer(32));
        }
        if (!relinquishSaves()) {
            receiver->setTeamOneSavesIfNeedsUpdate(integer(16));
            receiver->setTeamTwoSavesIfNeedsUpdate(integer(34));
        }
    }
    // Frames of any other length change nothing.
    return true;
}

// Daktronics

bool TSSoccerDeviceDataController::handleDaktronicsSerialMessage(const QByteArray& frame)
{
    if (frame.size() < 17)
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
    auto* receiver = soccerReceiver();
    if (!sport || !receiver)
        return true;
    auto text = [&](qsizetype at, qsizetype width) { return T::ascii(record, at, width); };
    auto trimmed = [&](qsizetype at, qsizetype width) { return T::trimmed(text(at, width)); };
    auto integer = [&](qsizetype at, qsizetype width) { return T::integerValue(trimmed(at, width)); };

    const bool timeOutHorn = record.at(28) == 'h', clockHorn = record.at(29) == 'h';
    if (timeOutHorn == clockHorn)
        sport->setHornIfNeedsUpdate(clockHorn);
    sport->setGameTimeIfNeedsUpdate(text(0, 5));
    if (!relinquishPeriod())
        sport->setPeriodIfNeedsUpdate(trimmed(141, 2));
    if (!relinquishScore()) {
        sport->setTeamOneScoreIfNeedsUpdate(trimmed(107, 4));
        sport->setTeamTwoScoreIfNeedsUpdate(trimmed(111, 4));
    }
    if (!relinquishShots()) {
        receiver->setTeamOneShotsOnGoalIfNeedsUpdate(integer(258, 3));
        receiver->setTeamTwoShotsOnGoalIfNeedsUpdate(integer(302, 3));
    }
    if (!relinquishSaves()) {
        receiver->setTeamOneSavesIfNeedsUpdate(integer(269, 3));
        receiver->setTeamTwoSavesIfNeedsUpdate(integer(313, 3));
    }
    if (!relinquishCornerKicks()) {
        receiver->setTeamOneCornerKickIfNeedsUpdate(integer(280, 3));
        receiver->setTeamTwoCornerKickIfNeedsUpdate(integer(324, 3));
    }
    return true;
}

bool TSSoccerDeviceDataController::handleDaktronicsTVSerialMessage(const QByteArray& frame)
{
    if (frame.size() != daktronicsTVLength) {
        qCWarning(lcSoccer).noquote() << QStringLiteral("invalidDaktronicsTVData size: %1\t\t %2")
                                             .arg(frame.size())
                                             .arg(QString::fromLatin1(frame));
        return false;
    }
    m_daktronicsTVData = frame;
    auto* sport = dataReceiver();
    auto* receiver = soccerReceiver();
    if (!sport || !receiver)
        return true;
    auto trimmed = [&](qsizetype at, qsizetype width) { return T::trimmed(T::ascii(m_daktronicsTVData, at, width)); };
    sport->setGameTimeIfNeedsUpdate(trimmed(1, 5));
    if (!relinquishScore()) {
        sport->setTeamOneScoreIfNeedsUpdate(trimmed(26, 2));
        sport->setTeamTwoScoreIfNeedsUpdate(trimmed(28, 2));
    }
    if (!relinquishPeriod())
        sport->setPeriodIfNeedsUpdate(trimmed(30, 1));
    if (!relinquishShots()) {
        receiver->setTeamOneShotsOnGoalIfNeedsUpdate(T::integerValue(trimmed(31, 2)));
        receiver->setTeamTwoShotsOnGoalIfNeedsUpdate(T::integerValue(trimmed(37, 2)));
    }
    return true;
}

// Electro-Mech

bool TSSoccerDeviceDataController::handleElectroMechSerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleElectroMechSerialMessage(frame))
        return false;
    const QString type = T::utf8(frame, 1, 2);
    const bool hockeyLayout = type == QLatin1String("H1"), soccerLayout = type == QLatin1String("S1");
    // The first block reads up to byte 75, the "H1" block up to byte 89.
    if (frame.size() < (hockeyLayout ? 90 : 76))
        return false;
    auto* sport = dataReceiver();
    auto* receiver = soccerReceiver();
    if (!sport || !receiver)
        return hockeyLayout || soccerLayout;
    auto trimmed = [&](qsizetype at, qsizetype width) { return T::trimmed(T::utf8(frame, at, width)); };
    auto digit = [&](qsizetype i) { return T::digit(*this, frame, i).value_or(0); };
    auto integer = [&](qsizetype i) { return T::twoDigits(*this, frame, i).value_or(0); };
    auto sendScores = [&](qsizetype one, qsizetype two, bool onlyText) {
        const QString first = trimmed(one, 3), second = trimmed(two, 3);
        if (!onlyText || !first.isNull())
            sport->setTeamOneScoreIfNeedsUpdate(first);
        if (!onlyText || !second.isNull())
            sport->setTeamTwoScoreIfNeedsUpdate(second);
    };

    // First block, whatever the type.
    const QString clock = trimmed(3, 12);
    sport->setGameTimeIfNeedsUpdate(ClockStringFromSeconds(SecondsFromClockString(clock)));
    if (!relinquishScore())
        sendScores(48, 61, false);
    if (!relinquishShots()) {
        receiver->setTeamOneShotsOnGoalIfNeedsUpdate(digit(51));
        receiver->setTeamTwoShotsOnGoalIfNeedsUpdate(digit(64));
    }
    if (!relinquishSaves()) {
        receiver->setTeamOneSavesIfNeedsUpdate(digit(53));
        receiver->setTeamTwoSavesIfNeedsUpdate(digit(66));
    }
    if (!relinquishCornerKicks()) {
        receiver->setTeamOneCornerKickIfNeedsUpdate(digit(55));
        receiver->setTeamTwoCornerKickIfNeedsUpdate(digit(68));
    }
    if (!relinquishPeriod())
        sport->setPeriodIfNeedsUpdate(T::number(T::digit(*this, frame, 74)));
    sport->setHornIfNeedsUpdate(T::byte(frame, 75) == 'H');

    if (hockeyLayout) {
        if (!relinquishScore())
            sendScores(68, 48, true);
        if (!relinquishShots()) {
            receiver->setTeamOneShotsOnGoalIfNeedsUpdate(integer(71));
            receiver->setTeamTwoShotsOnGoalIfNeedsUpdate(integer(51));
        }
        if (!relinquishPeriod()) {
            if (const auto period = T::digit(*this, frame, 88))
                sport->setPeriodIfNeedsUpdate(number(*period));
        }
        sport->setHornIfNeedsUpdate(T::byte(frame, 89) == 'H');
        return true;
    }
    if (soccerLayout) {
        if (!clock.isNull())
            sport->setGameTimeIfNeedsUpdate(ClockStringFromSeconds(SecondsFromClockString(clock)));
        if (!relinquishScore())
            sendScores(61, 48, true);
        if (!relinquishShots()) {
            receiver->setTeamOneShotsOnGoalIfNeedsUpdate(integer(64));
            receiver->setTeamTwoShotsOnGoalIfNeedsUpdate(integer(51));
        }
        if (!relinquishSaves()) {
            receiver->setTeamOneSavesIfNeedsUpdate(integer(66));
            receiver->setTeamTwoSavesIfNeedsUpdate(integer(53));
        }
        if (!relinquishCornerKicks()) {
            receiver->setTeamOneCornerKickIfNeedsUpdate(integer(68));
            receiver->setTeamTwoCornerKickIfNeedsUpdate(integer(55));
        }
        if (!relinquishPeriod()) {
            if (const auto period = T::digit(*this, frame, 74))
                sport->setPeriodIfNeedsUpdate(number(*period));
        }
        sport->setHornIfNeedsUpdate(T::byte(frame, 75) == 'H');
        return true;
    }
    // Any other type: the first block only, nothing logged.
    return false;
}
