#include "TSBaseballDeviceDataController.h"

#include "SportDeviceDataReceiver.h"
#include "TSDecoderText.h"
#include "TSLocalizedString.h"
#include "TSUserDefaults.h"

#include <QMutex>
#include <QMutexLocker>

using T = TSDecoderText;

namespace {

// The Daktronics header and data records are one per process, shared by every
// baseball decoder; frames reach them one at a time under this lock.
struct DaktronicsRecords {
    QMutex mutex;
    QByteArray header = QByteArray(10, '\0');
    QByteArray data = QByteArray(TSBaseballDeviceDataController::daktronicsRecordBound - 1, '\0');
};

DaktronicsRecords& daktronicsRecords()
{
    static DaktronicsRecords records;
    return records;
}

QString number(qint64 value) { return QString::number(value); }

} // namespace

TSBaseballDeviceDataController::TSBaseballDeviceDataController()
{
    bindRelinquishFlag(QStringLiteral("relinquishTeamNames"), QStringLiteral("RelinquishBaseballTeamNames"));
    bindRelinquishFlag(QStringLiteral("relinquishRadar"), QStringLiteral("RelinquishBaseballRadar"));
}

QVariantMap TSBaseballDeviceDataController::getDeviceRelinquishOptions()
{
    return {
        {TSLocalizedString(QStringLiteral("TS_TEAM_NAMES"), QString(), QStringLiteral("")), QStringLiteral("RelinquishBaseballTeamNames")},
        {TSLocalizedString(QStringLiteral("TS_RADAR"), QString(), QStringLiteral("")), QStringLiteral("RelinquishBaseballRadar")},
    };
}

void TSBaseballDeviceDataController::parseLiveData(const QByteArray&) {}

BaseballDeviceDataReceiver* TSBaseballDeviceDataController::baseballReceiver() const
{
    return dynamic_cast<BaseballDeviceDataReceiver*>(dataReceiver());
}

QString TSBaseballDeviceDataController::stringValueForNumber(std::optional<qint64> value)
{
    return value ? QString::number(*value) : QStringLiteral(" ");
}

void TSBaseballDeviceDataController::sendRuns(const QString& runs, qint64 inning, qint64 teamIndex)
{
    if (inning < 1 || inning > lineScoreInnings)
        return;
    if (auto* receiver = baseballReceiver())
        receiver->setStringValue(runs, inning, teamIndex);
}

// All American 8000

bool TSBaseballDeviceDataController::validateAllAmerican8000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::validateAllAmerican8000SerialMessage(frame))
        return false;
    switch (T::byte(frame, 1)) {
    case 0x00: case 0x11: case 0x12: case 0x51: case 0x71: case 0x77: case 0x78:
        return true;
    default:
        return false;
    }
}

bool TSBaseballDeviceDataController::handleAllAmerican8000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleAllAmerican8000SerialMessage(frame))
        return false;
    auto* receiver = baseballReceiver();
    if (!receiver)
        return true;
    auto bcd = [&](qsizetype i) { return number(integerFromAllAmerican8000Byte(T::byte(frame, i))); };
    switch (T::byte(frame, 9)) {
    case 0x11:
        receiver->setOutsIfNeedsUpdate(number(T::byte(frame, 17) & 0x0F));
        receiver->setStrikesIfNeedsUpdate(number(T::byte(frame, 17) >> 4));
        receiver->setBallsIfNeedsUpdate(number(T::byte(frame, 18) & 0x0F));
        receiver->setInningIfNeedsUpdate(bcd(14));
        receiver->setTeamOneHitsIfNeedsUpdate(bcd(21));
        receiver->setTeamTwoHitsIfNeedsUpdate(bcd(22));
        receiver->setTeamOneErrorsIfNeedsUpdate(bcd(15));
        receiver->setTeamTwoErrorsIfNeedsUpdate(bcd(16));
        break;
    case 0x22:
        for (int team = 0; team < 2; ++team) {
            for (int inning = 1; inning <= 10; ++inning) {
                const qsizetype at = 10 + team * 10 + (inning - 1);
                const quint8 b = T::byte(frame, at);
                sendRuns(b == 0x0A ? QStringLiteral(" ") : number(integerFromAllAmerican8000Byte(b)), inning, team);
            }
        }
        break;
    default:
        break;
    }
    return true;
}

// All American 9000

bool TSBaseballDeviceDataController::validateAllAmerican9000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::validateAllAmerican9000SerialMessage(frame))
        return false;
    const quint8 kind = T::byte(frame, 2);
    return kind == 0x20 || kind == 0x21;
}

bool TSBaseballDeviceDataController::handleAllAmerican9000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleAllAmerican9000SerialMessage(frame))
        return false;
    auto* receiver = baseballReceiver();
    if (!receiver)
        return true;
    auto value = [&](qsizetype i) { return number(qint8(T::byte(frame, i))); };
    switch (T::byte(frame, 1)) {
    case 0x00:
        receiver->setBallsIfNeedsUpdate(value(18));
        receiver->setStrikesIfNeedsUpdate(value(19));
        receiver->setOutsIfNeedsUpdate(value(20));
        receiver->setInningIfNeedsUpdate(value(17));
        receiver->setTeamOneHitsIfNeedsUpdate(value(22));
        receiver->setTeamOneErrorsIfNeedsUpdate(value(23));
        receiver->setTeamTwoHitsIfNeedsUpdate(value(26));
        receiver->setTeamTwoErrorsIfNeedsUpdate(value(27));
        break;
    case 0x21:
        // The first block belongs to team index 1.
        for (int block = 0; block < 2; ++block) {
            for (int inning = 1; inning <= 10; ++inning) {
                const quint8 b = T::byte(frame, 3 + block * 10 + (inning - 1));
                sendRuns(b == 0xAA ? QStringLiteral(" ") : number(qint8(b)), inning, block == 0 ? 1 : 0);
            }
        }
        break;
    default:
        break;
    }
    return true;
}

// OES

void TSBaseballDeviceDataController::sendOESRadar(const QByteArray& frame, qsizetype hundreds)
{
    if (relinquishRadar())
        return;
    const auto h = T::digit(*this, frame, hundreds);
    const auto t = T::digit(*this, frame, hundreds + 1);
    const auto u = T::digit(*this, frame, hundreds + 2);
    QString speed;
    if (h && *h >= 1)
        speed = T::number(h) + T::number(t) + T::number(u);
    else if (t && *t >= 1)
        speed = T::number(t) + T::number(u);
    else
        speed = T::number(u);
    if (auto* receiver = dataReceiver())
        receiver->setRadarIfNeedsUpdate(speed);
}

bool TSBaseballDeviceDataController::handleOESSerialMessage(const QByteArray& frame)
{
    if (TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("UseOldOESProtocol")))
        return handleOES7921SerialMessage(frame);
    // The layout reads up to byte 59; a shorter frame is not decoded.
    if (frame.size() < 60 || !validateOESSerialChecksum(frame, nullptr))
        return false;
    auto* sport = dataReceiver();
    auto* receiver = baseballReceiver();
    if (!sport || !receiver)
        return true;
    const quint8 side = T::byte(frame, 2);
    if (side == 1 || side == 4)
        sport->setTeamPossessionIfNeedsUpdate(side == 4);

    const auto inning = T::twoDigits(*this, frame, 3);
    receiver->setInningIfNeedsUpdate(T::number(inning));
    receiver->setBallsIfNeedsUpdate(T::number(T::digit(*this, frame, 25)));
    receiver->setStrikesIfNeedsUpdate(T::number(T::digit(*this, frame, 26)));
    receiver->setOutsIfNeedsUpdate(T::number(T::digit(*this, frame, 27)));
    sport->setTeamTwoScoreIfNeedsUpdate(T::number(T::twoDigits(*this, frame, 30)));
    receiver->setTeamTwoHitsIfNeedsUpdate(T::number(T::twoDigits(*this, frame, 32)));
    receiver->setTeamTwoErrorsIfNeedsUpdate(T::number(T::digit(*this, frame, 34)));
    sport->setTeamOneScoreIfNeedsUpdate(T::number(T::twoDigits(*this, frame, 35)));
    receiver->setTeamOneHitsIfNeedsUpdate(T::number(T::twoDigits(*this, frame, 37)));
    receiver->setTeamOneErrorsIfNeedsUpdate(T::number(T::digit(*this, frame, 39)));

    sendOESRadar(frame, 22);

    const qint64 base = inning.value_or(0) < 11 ? 0 : 10;
    for (int team = 0; team < 2; ++team) {
        for (int k = 0; k < 10; ++k)
            sendRuns(stringValueForNumber(T::digit(*this, frame, 40 + team * 10 + k)), base + k + 1, team);
    }
    return true;
}

bool TSBaseballDeviceDataController::handleOES7921SerialMessage(const QByteArray& frame)
{
    // The older layout reads up to byte 42.
    if (frame.size() < 43 || !validateOESSerialChecksum(frame, nullptr))
        return false;
    auto* sport = dataReceiver();
    auto* receiver = baseballReceiver();
    if (!sport || !receiver)
        return true;
    receiver->setBallsIfNeedsUpdate(T::number(T::digit(*this, frame, 15)));
    receiver->setStrikesIfNeedsUpdate(T::number(T::digit(*this, frame, 27)));
    receiver->setOutsIfNeedsUpdate(T::number(T::digit(*this, frame, 28)));
    sport->setTeamTwoScoreIfNeedsUpdate(T::number(T::twoDigits(*this, frame, 33)));
    receiver->setTeamTwoHitsIfNeedsUpdate(T::number(T::twoDigits(*this, frame, 35)));
    receiver->setTeamTwoErrorsIfNeedsUpdate(T::number(T::digit(*this, frame, 37)));
    sport->setTeamOneScoreIfNeedsUpdate(T::number(T::twoDigits(*this, frame, 38)));
    receiver->setTeamOneHitsIfNeedsUpdate(T::number(T::twoDigits(*this, frame, 40)));
    receiver->setTeamOneErrorsIfNeedsUpdate(T::number(T::digit(*this, frame, 42)));

    sendOESRadar(frame, 12);

    static constexpr qsizetype teamOne[10] = {2, 3, 4, 5, 6, 17, 18, 19, 20, 21};
    static constexpr qsizetype teamTwo[10] = {7, 8, 9, 10, 11, 22, 23, 24, 25, 26};
    for (int k = 0; k < 10; ++k)
        sendRuns(stringValueForNumber(T::digit(*this, frame, teamOne[k])), k + 1, 0);
    for (int k = 0; k < 10; ++k)
        sendRuns(stringValueForNumber(T::digit(*this, frame, teamTwo[k])), k + 1, 1);
    return true;
}

// Daktronics

bool TSBaseballDeviceDataController::handleDaktronicsSerialMessage(const QByteArray& frame)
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
    auto* receiver = baseballReceiver();
    if (!sport || !receiver)
        return true;
    auto trimmed = [&](qsizetype at, qsizetype width) { return T::trimmed(T::ascii(record, at, width)); };
    auto zeroIfEmpty = [&](qsizetype at, qsizetype width) {
        QString text = trimmed(at, width);
        return !text.isNull() && text.isEmpty() ? QStringLiteral("0") : text;
    };
    receiver->setInningIfNeedsUpdate(trimmed(141, 2));
    receiver->setBallsIfNeedsUpdate(zeroIfEmpty(221, 1));
    receiver->setStrikesIfNeedsUpdate(zeroIfEmpty(222, 1));
    receiver->setOutsIfNeedsUpdate(zeroIfEmpty(223, 1));
    sport->setTeamOneScoreIfNeedsUpdate(zeroIfEmpty(107, 4));
    sport->setTeamTwoScoreIfNeedsUpdate(zeroIfEmpty(111, 4));
    receiver->setTeamOneHitsIfNeedsUpdate(zeroIfEmpty(202, 2));
    receiver->setTeamTwoHitsIfNeedsUpdate(zeroIfEmpty(208, 2));
    receiver->setTeamOneErrorsIfNeedsUpdate(zeroIfEmpty(204, 2));
    receiver->setTeamTwoErrorsIfNeedsUpdate(zeroIfEmpty(210, 2));
    for (int inning = 1; inning <= 12; ++inning)
        sendRuns(trimmed(257 + 2 * (inning - 1), 2), inning, 1);
    for (int inning = 1; inning <= 12; ++inning)
        sendRuns(trimmed(281 + 2 * (inning - 1), 2), inning, 0);
    return true;
}

// Scorebot

bool TSBaseballDeviceDataController::handleScorebotNetworkMessage(const QByteArray& frame)
{
    // The baseball fields lie in the first 60 bytes.
    if (frame.size() < 60)
        return false;
    auto* sport = dataReceiver();
    auto* receiver = baseballReceiver();
    if (!sport || !receiver)
        return true;
    auto value = [&](qsizetype i) { return T::characterValue(frame, i); };
    auto pair = [&](qsizetype i) { return value(i) * 10 + value(i + 1); };
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };

    const qint64 minutes = value(3) * 10 + value(4);
    if (T::byte(frame, 6) == ' ')
        sport->setGameTimeIfNeedsUpdate(two(minutes) + QLatin1Char(':') + number(value(5)));
    else
        sport->setGameTimeIfNeedsUpdate(two(minutes) + QLatin1Char(':') + two(value(5) * 10 + value(6)));

    receiver->setBallsIfNeedsUpdate(T::character(frame, 7));
    receiver->setStrikesIfNeedsUpdate(T::character(frame, 8));
    receiver->setOutsIfNeedsUpdate(T::character(frame, 9));
    receiver->setInningIfNeedsUpdate(number(pair(10)));
    sport->setTeamOneScoreIfNeedsUpdate(number(pair(12)));
    sport->setTeamTwoScoreIfNeedsUpdate(number(pair(14)));
    receiver->setTeamOneHitsIfNeedsUpdate(number(pair(17)));
    receiver->setTeamTwoHitsIfNeedsUpdate(number(pair(19)));
    receiver->setTeamOneErrorsIfNeedsUpdate(T::character(frame, 21));
    receiver->setTeamTwoErrorsIfNeedsUpdate(T::character(frame, 22));
    receiver->setAtBatIfNeedsUpdate(pair(23));

    for (int inning = 1; inning <= 10; ++inning) {
        sendRuns(T::character(frame, 40 + 2 * (inning - 1)), inning, 0);
        sendRuns(T::character(frame, 41 + 2 * (inning - 1)), inning, 1);
    }
    return true;
}
