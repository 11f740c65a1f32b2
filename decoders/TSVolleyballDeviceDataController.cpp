#include "TSVolleyballDeviceDataController.h"

#include "TSDecoderBytes.h"
#include "TSNullDeviceDataReceivers.h"
#include "TSUserDefaults.h"

#include <array>
#include <mutex>

using namespace TSDecoderBytes;

namespace {

// The Daktronics record shared by every volleyball decoder.
TSSharedDaktronicsRecord& sharedRecord()
{
    static TSSharedDaktronicsRecord record(TSVolleyballDeviceDataController::kDaktronicsRecordLength);
    return record;
}

} // namespace

TSVolleyballDeviceDataController::TSVolleyballDeviceDataController(TSUserDefaults& defaults)
    : TSSportDeviceDataController(defaults)
{
    // Volleyball has no team-names key of its own; it shares soccer's.
    bindRelinquishFlag(TSRelinquishFlag::TeamNames, QStringLiteral("RelinquishSoccerTeamNames"), QStringLiteral("TS_TEAM_NAMES"));
    bindRelinquishFlag(TSRelinquishFlag::TimeOuts, QStringLiteral("RelinquishVolleyballTimeOuts"), QStringLiteral("TS_TIME_OUTS"));
    bindRelinquishFlag(TSRelinquishFlag::Score, QStringLiteral("RelinquishVolleyballScore"), QStringLiteral("TS_SCORE"));
    bindRelinquishFlag(TSRelinquishFlag::SetScores, QStringLiteral("RelinquishVolleyballSetScores"), QStringLiteral("TS_SET_SCORES"));
}

TSVolleyballDeviceDataController::TSVolleyballDeviceDataController()
    : TSVolleyballDeviceDataController(TSUserDefaults::standardUserDefaults())
{
}

void TSVolleyballDeviceDataController::setDataReceiver(SportDeviceDataReceiver* receiver)
{
    TSSportDeviceDataController::setDataReceiver(receiver);
    m_volleyballReceiver = dynamic_cast<VolleyballDeviceDataReceiver*>(receiver);
}

VolleyballDeviceDataReceiver& TSVolleyballDeviceDataController::volleyball() const
{
    if (!dataReceiver() || !m_volleyballReceiver)
        return TSNullVolleyballDeviceDataReceiver::instance();
    return *m_volleyballReceiver;
}

QByteArray TSVolleyballDeviceDataController::daktronicsData()
{
    return sharedRecord().data();
}

void TSVolleyballDeviceDataController::resetDaktronicsRecord()
{
    sharedRecord().reset();
}

void TSVolleyballDeviceDataController::handlePeriod(int period)
{
    receiver().setPeriodIfNeedsUpdate(decimal(period == 0 ? 5 : period));
}

// Scorebot

bool TSVolleyballDeviceDataController::handleScorebotNetworkMessage(const QByteArray& frame)
{
    if (frame.size() < 121)
        return false;
    SportDeviceDataReceiver& r = receiver();
    const long minutes = long(10 * digitValue(frame, 3) + digitValue(frame, 4));
    if (at(frame, 6) == ' ')
        r.setGameTimeIfNeedsUpdate(clockText(minutes, ':', digitValue(frame, 5), true, false));
    else
        r.setGameTimeIfNeedsUpdate(clockText(minutes, ':', 10 * digitValue(frame, 5) + digitValue(frame, 6), true, true));
    r.setTeamOneScoreIfNeedsUpdate(decimal(10 * digitValue(frame, 8) + digitValue(frame, 9)));
    r.setTeamTwoScoreIfNeedsUpdate(decimal(10 * digitValue(frame, 11) + digitValue(frame, 12)));
    if (!relinquishTimeOuts()) {
        r.setTeamOneTimeOutsIfNeedsUpdate(asciiText(frame, 15, 1));
        r.setTeamTwoTimeOutsIfNeedsUpdate(asciiText(frame, 16, 1));
    }
    volleyball().setCurrentSet(digitValue(frame, 120));
    if (!relinquishPossession())
        r.setTeamPossessionIfNeedsUpdate(at(frame, 13) != ' ');
    return true;
}

// Daktronics

bool TSVolleyballDeviceDataController::handleDaktronicsSerialMessage(const QByteArray& frame)
{
    if (!updateDaktronicsRecord(frame, sharedRecord(), m_daktronics, true))
        return false;
    TSDaktronicsRecord& cells = m_daktronics;
    const QByteArray& d = cells.bytes();
    SportDeviceDataReceiver& r = receiver();
    VolleyballDeviceDataReceiver& v = volleyball();
    // A cell the console has not written yet is not sent; the texts of the
    // others are made again only when a frame has written them since.

    if (cells.has(28, 3))
        r.setHornIfNeedsUpdate(at(d, 28) == 'h' || at(d, 29) == 'h' || at(d, 30) == 'h');
    if (cells.inLastSlice(0, 5))
        r.setGameTimeIfNeedsUpdate(cells.text(0, 5));
    // Both indicators spaces: no team serves.
    if (cells.has(200, 1) && cells.has(207, 1)) {
        if (at(d, 200) == ' ' && at(d, 207) == ' ')
            r.clearTeamPossessionIfNeedsUpdate();
        else
            r.setTeamPossessionIfNeedsUpdate(at(d, 200) != ' ');
    }
    if (!relinquishTeamNames()) {
        if (cells.has(47, 20))
            r.setTeamOneNameIfNeedsUpdate(cells.trimmed(47, 20));
        if (cells.has(67, 20))
            r.setTeamTwoNameIfNeedsUpdate(cells.trimmed(67, 20));
    }
    if (!relinquishTimeOuts()) {
        if (cells.has(121, 2))
            r.setTeamOneTimeOutsIfNeedsUpdate(cells.trimmed(121, 2));
        if (cells.has(129, 2))
            r.setTeamTwoTimeOutsIfNeedsUpdate(cells.trimmed(129, 2));
    }
    if (!relinquishTimeOutClock() && cells.inLastSlice(31, 8))
        r.setTimeOutTimeIfNeedsUpdate(cells.text(31, 8));
    if (cells.has(141, 2))
        v.setCurrentSet(leadingInteger(cells.trimmed(141, 2)));
    if (cells.has(107, 4))
        r.setTeamOneScoreIfNeedsUpdate(cells.trimmed(107, 4));
    if (cells.has(111, 4))
        r.setTeamTwoScoreIfNeedsUpdate(cells.trimmed(111, 4));
    if (cells.has(214, 2))
        v.setTeamOneGamesWon(cells.trimmed(214, 2));
    if (cells.has(216, 2))
        v.setTeamTwoGamesWon(cells.trimmed(216, 2));
    for (int set = 1; set <= 9; ++set) {
        if (cells.has(221 + 2 * (set - 1), 2))
            v.setTeamOneSetScore(set, cells.trimmed(221 + 2 * (set - 1), 2));
    }
    for (int set = 1; set <= 9; ++set) {
        if (cells.has(241 + 2 * (set - 1), 2))
            v.setTeamTwoSetScore(set, cells.trimmed(241 + 2 * (set - 1), 2));
    }
    for (int team : {kHomeTeam, kGuestTeam}) {
        for (int slot = 1; slot <= 6; ++slot) {
            const qsizetype p = (team == kHomeTeam ? 262 : 429) + 7 * (slot - 1);
            if (cells.has(p, 2))
                v.setPlayerNumberStringIfNeedsUpdate(team, slot, cells.trimmed(p, 2));
            if (cells.has(p + 2, 2))
                v.setPlayerUserDefine1IfNeedsUpdate(team, slot, cells.trimmed(p + 2, 2));
            if (cells.has(p + 4, 2))
                v.setPlayerUserDefine2IfNeedsUpdate(team, slot, cells.trimmed(p + 4, 2));
        }
    }
    return true;
}

// All American 8000

bool TSVolleyballDeviceDataController::validateAllAmerican8000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::validateAllAmerican8000SerialMessage(frame))
        return false;
    const quint8 kind = at(frame, 1);
    return kind == 0x70 || kind == 0x72 || kind == 0x74;
}

bool TSVolleyballDeviceDataController::handleAllAmerican8000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleAllAmerican8000SerialMessage(frame))
        return false;
    SportDeviceDataReceiver& r = receiver();
    VolleyballDeviceDataReceiver& v = volleyball();
    const quint8 kind = at(frame, 9);
    if (kind == 0x11) {
        if (!relinquishTimeOuts()) {
            r.setTeamOneTimeOutsIfNeedsUpdate(decimal(at(frame, 19) >> 4));
            r.setTeamTwoTimeOutsIfNeedsUpdate(decimal(at(frame, 19) & 0x0F));
        }
        r.setTeamPossessionIfNeedsUpdate(bit(frame, 11, 0));
        v.setTeamOneGamesWon(decimal(int(integerFromAllAmerican8000Byte(at(frame, 15)))));
        v.setTeamTwoGamesWon(decimal(int(integerFromAllAmerican8000Byte(at(frame, 16)))));
        const qint64 set = integerFromAllAmerican8000Byte(at(frame, 14)) % 10;
        v.setCurrentSet(set == 0 ? 5 : set);
        if (!relinquishSetScores()) {
            for (int k = 1; k <= 4; ++k) {
                const qsizetype p = 20 + 2 * (k - 1);
                v.setTeamOneSetScore(k, decimal(integerFromAllAmerican8000Byte(at(frame, p))));
                v.setTeamTwoSetScore(k, decimal(integerFromAllAmerican8000Byte(at(frame, p + 1))));
            }
        }
        return true;
    }
    int team = 0;
    int firstSlot = 0;
    switch (kind) {
    case 0x22: team = kHomeTeam; firstSlot = 1; break;
    case 0x33: team = kGuestTeam; firstSlot = 1; break;
    case 0x55: team = kHomeTeam; firstSlot = 5; break;
    case 0x66: team = kGuestTeam; firstSlot = 5; break;
    default: return true;
    }
    for (int i = 0; i < 4; ++i) {
        const qsizetype p = 10 + 4 * i;
        const int slot = firstSlot + i;
        v.setPlayerNumberIfNeedsUpdate(team, slot, inGamePlayerStat(at(frame, p)));
        v.setPlayerKillsIfNeedsUpdate(team, slot, inGamePlayerStat(at(frame, p + 1)));
        v.setPlayerDigsIfNeedsUpdate(team, slot, inGamePlayerStat(at(frame, p + 2)));
        v.setPlayerAcesIfNeedsUpdate(team, slot, inGamePlayerStat(at(frame, p + 3)));
    }
    return true;
}

// All American 9000

bool TSVolleyballDeviceDataController::validateAllAmerican9000SerialMessage(const QByteArray& frame)
{
    return TSSportDeviceDataController::validateAllAmerican9000SerialMessage(frame) && at(frame, 2) == 0x70;
}

bool TSVolleyballDeviceDataController::handleAllAmerican9000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleAllAmerican9000SerialMessage(frame))
        return false;
    SportDeviceDataReceiver& r = receiver();
    VolleyballDeviceDataReceiver& v = volleyball();
    const quint8 kind = at(frame, 1);
    if (kind == 0) {
        r.setTeamPossessionIfNeedsUpdate(bit(frame, 14, 5));
        const quint8 set = at(frame, 17);
        v.setCurrentSet(set == 0 ? 6 : set);
        v.setTeamOneGamesWon(decimal(at(frame, 18)));
        v.setTeamTwoGamesWon(decimal(at(frame, 19)));
        if (!relinquishTimeOuts()) {
            r.setTeamOneTimeOutsIfNeedsUpdate(decimal(at(frame, 20)));
            r.setTeamTwoTimeOutsIfNeedsUpdate(decimal(at(frame, 21)));
        }
        if (!relinquishSetScores()) {
            for (int k = 1; k <= 5; ++k) {
                const qsizetype p = 22 + 2 * (k - 1);
                v.setTeamOneSetScore(k, QString::number(at(frame, p)));
                v.setTeamTwoSetScore(k, QString::number(at(frame, p + 1)));
            }
        }
        return true;
    }
    int team = 0;
    int firstSlot = 0;
    int records = 0;
    switch (kind) {
    case 0x11: team = kHomeTeam; firstSlot = 1; records = 6; break;
    case 0x13: team = kGuestTeam; firstSlot = 1; records = 6; break;
    case 0x12: team = kHomeTeam; firstSlot = 7; records = 2; break;
    case 0x14: team = kGuestTeam; firstSlot = 7; records = 2; break;
    default: return true;
    }
    for (int i = 0; i < records; ++i) {
        const qsizetype p = 3 + 4 * i;
        if (at(frame, p) == 0xAA)
            break;
        const int slot = firstSlot + i;
        v.setPlayerNumberIfNeedsUpdate(team, slot, leadingInteger(stringNumberFromAllAmerican(at(frame, p))));
        v.setPlayerKillsIfNeedsUpdate(team, slot, at(frame, p + 1));
        v.setPlayerDigsIfNeedsUpdate(team, slot, at(frame, p + 2));
        v.setPlayerAcesIfNeedsUpdate(team, slot, at(frame, p + 3));
    }
    return true;
}

// Fair-Play MP-70

bool TSVolleyballDeviceDataController::handleFairPlayMP70SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleFairPlayMP70SerialMessage(frame)) {
        log().warn("fairplay", QStringLiteral("invalid Volleyball message: %1").arg(description(frame)));
        return false;
    }
    SportDeviceDataReceiver& r = receiver();
    VolleyballDeviceDataReceiver& v = volleyball();
    const quint8 kind = at(frame, 1);
    const quint8 side = at(frame, 2);
    const qsizetype n = frame.size();
    if (kind == 'C' && n >= 8) {
        qint64 d[7] = {};
        for (int i = 2; i <= 6; ++i)
            d[i] = parseNumberFromOneByte(frame, i).value_or(0);
        if (at(frame, 2) == ' ' && at(frame, 3) == '0') {
            r.setGameTimeIfNeedsUpdate(
                QString::asprintf("%02ld:%02ld.%01ld", long(d[3]), long(10 * d[4] + d[5]), long(d[6])));
            const qint64 sum = d[4] + d[5] + d[6];
            r.setHornIfNeedsUpdate(sum == 0 && m_previousClockTime != 0);
            m_previousClockTime = sum;
        } else {
            r.setGameTimeIfNeedsUpdate(clockText(10 * d[2] + d[3], ':', 10 * d[4] + d[5], true, true));
        }
        if (!relinquishPeriod())
            v.setCurrentSet(parseNumberFromOneByte(frame, 7).value_or(0));
    } else if (kind == 'Y' && (side == 'H' || side == 'V') && n >= 39) {
        const int team = side == 'H' ? kHomeTeam : kGuestTeam;
        for (int slot = 1; slot <= 6; ++slot) {
            const qsizetype p = 3 + 6 * (slot - 1);
            v.setPlayerNumberStringIfNeedsUpdate(team, slot, asciiText(frame, p, 2));
            v.setPlayerKillsIfNeedsUpdate(team, slot, parseNumberFromTwoBytes(frame, p + 2).value_or(0));
            v.setPlayerDigsIfNeedsUpdate(team, slot, parseNumberFromTwoBytes(frame, p + 4).value_or(0));
        }
    } else if (kind == 'V' && ((side == 'H' && n >= 19) || (side == 'V' && n >= 17))) {
        const bool home = side == 'H';
        if (!relinquishTeamNames()) {
            const QString name = trimmedAsciiText(frame, 3, 10);
            home ? r.setTeamOneNameIfNeedsUpdate(name) : r.setTeamTwoNameIfNeedsUpdate(name);
        }
        if (!relinquishScore()) {
            const QString score = decimal(parseNumberFromTwoBytes(frame, 13));
            home ? r.setTeamOneScoreIfNeedsUpdate(score) : r.setTeamTwoScoreIfNeedsUpdate(score);
            const QString games = decimal(parseNumberFromOneByte(frame, 15));
            home ? v.setTeamOneGamesWon(games) : v.setTeamTwoGamesWon(games);
        }
        if (!relinquishTimeOuts()) {
            const QString timeOuts = decimal(parseNumberFromOneByte(frame, 16));
            home ? r.setTeamOneTimeOutsIfNeedsUpdate(timeOuts) : r.setTeamTwoTimeOutsIfNeedsUpdate(timeOuts);
        }
        if (home && !relinquishPossession())
            r.setPossession(1 - parseNumberFromOneByte(frame, 18).value_or(0));
    }
    return true;
}

// OES

bool TSVolleyballDeviceDataController::handleOESSerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleOESSerialMessage(frame))
        return false;
    if (frame.size() < 43)
        return true;
    SportDeviceDataReceiver& r = receiver();
    VolleyballDeviceDataReceiver& v = volleyball();
    if (!relinquishTimeOuts()) {
        r.setTeamOneTimeOutsIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 11)));
        r.setTeamTwoTimeOutsIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 12)));
    }
    if (!relinquishPossession()) {
        if (at(frame, 16) == '1')
            r.setTeamPossessionIfNeedsUpdate(true);
        else if (at(frame, 17) == '1')
            r.setTeamPossessionIfNeedsUpdate(false);
    }
    r.setHornIfNeedsUpdate(bit(frame, 42, 0));
    v.setCurrentSet(parseNumberFromOneByte(frame, 6).value_or(0));
    v.setTeamOneGamesWon(decimal(parseNumberFromOneByte(frame, 18)));
    v.setTeamTwoGamesWon(decimal(parseNumberFromOneByte(frame, 19)));
    if (!relinquishSetScores()) {
        for (int k = 1; k <= 5; ++k) {
            v.setTeamOneSetScore(k, decimal(parseScoreNumberFromTwoBytes(frame, 20 + 2 * (k - 1)).value_or(0)));
            v.setTeamTwoSetScore(k, decimal(parseScoreNumberFromTwoBytes(frame, 30 + 2 * (k - 1)).value_or(0)));
        }
    }
    return true;
}
