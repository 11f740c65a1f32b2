/*
 * Turns the frames of several makes of scoreboard console into calls on a receiver. A handler
 * first checks the frame, by its base class or by size and checksum, and returns false if it does
 * not decode it. It then reads fields at fixed byte positions and sends the common ones through
 * receiver(), the baseball ones through baseball() and the line score through sendRuns(). Apart
 * from Daktronics, a frame is decoded on its own; Daktronics frames are slices that build up a
 * record shared by the process.
 */
#include "TSBaseballDeviceDataController.h"

#include "TSDecoderBytes.h"
#include "TSNullDeviceDataReceivers.h"
#include "TSUserDefaults.h"

#include <array>
#include <mutex>

using namespace TSDecoderBytes;

namespace {

// One Daktronics record for the whole process, shared by every baseball
// decoder.
TSSharedDaktronicsRecord& daktronicsRecord()
{
    // The record holds 384 bytes, one less than the bound. It is made at the first call, and C++
    // guarantees that this happens once even if several threads call.
    static TSSharedDaktronicsRecord record(TSBaseballDeviceDataController::kDaktronicsRecordBound - 1);
    return record;
}

} // namespace

TSBaseballDeviceDataController::TSBaseballDeviceDataController(TSUserDefaults& defaults)
    : TSSportDeviceDataController(defaults)
{
    bindRelinquishFlag(TSRelinquishFlag::TeamNames, QStringLiteral("RelinquishBaseballTeamNames"), QStringLiteral("TS_TEAM_NAMES"));
    bindRelinquishFlag(TSRelinquishFlag::Radar, QStringLiteral("RelinquishBaseballRadar"), QStringLiteral("TS_RADAR"));
}

TSBaseballDeviceDataController::TSBaseballDeviceDataController()
    : TSBaseballDeviceDataController(TSUserDefaults::standardUserDefaults())
{
}

// Returns a receiver that can be called without a check. With no receiver set, or one that does
// not implement the baseball interface, the calls go to the null receiver; in the second case the
// common fields still reach the real one through receiver().
BaseballDeviceDataReceiver& TSBaseballDeviceDataController::baseball() const
{
    // The cast is made again only when a receiver is set.
    SportDeviceDataReceiver* receiver = dataReceiver();
    // Tested before the cached cast, so a pointer kept from an earlier receiver is not used once
    // there is none.
    if (!receiver)
        return TSNullBaseballDeviceDataReceiver::instance();
    if (m_castGeneration != receiverGeneration()) {
        m_castGeneration = receiverGeneration();
        m_baseballReceiver = dynamic_cast<BaseballDeviceDataReceiver*>(receiver);
    }
    return m_baseballReceiver ? *m_baseballReceiver : TSNullBaseballDeviceDataReceiver::instance();
}

QString TSBaseballDeviceDataController::stringValueForNumber(const std::optional<qint64>& value)
{
    return value ? decimal(*value) : QStringLiteral(" ");
}

void TSBaseballDeviceDataController::sendRuns(const QString& runs, qint64 inning, qint64 teamIndex) const
{
    // Innings count from 1 and team indexes from 0. Some layouts carry later innings than the
    // screen keeps, and this is where those are dropped.
    if (inning >= 1 && inning <= kLineScoreInnings)
        baseball().setStringValue(runs, inning, teamIndex);
}

QByteArray TSBaseballDeviceDataController::daktronicsData()
{
    return daktronicsRecord().data();
}

QByteArray TSBaseballDeviceDataController::daktronicsHeaderData()
{
    return daktronicsRecord().header();
}

void TSBaseballDeviceDataController::resetDaktronicsRecord()
{
    // Clears the shared record only; the copies that decoders hold in m_daktronics are not touched
    // here.
    daktronicsRecord().reset();
}

// All American 8000

bool TSBaseballDeviceDataController::validateAllAmerican8000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::validateAllAmerican8000SerialMessage(frame))
        return false;
    switch (at(frame, 1)) {
    case 0x00: case 0x11: case 0x12: case 0x51: case 0x71: case 0x77: case 0x78:
        return true;
    default:
        return false;
    }
}

bool TSBaseballDeviceDataController::handleAllAmerican8000SerialMessage(const QByteArray& frame)
{
    // The base class decodes the common fields first; if it refuses the frame, no baseball field
    // is sent either.
    if (!TSSportDeviceDataController::handleAllAmerican8000SerialMessage(frame))
        return false;
    BaseballDeviceDataReceiver& b = baseball();
    auto bcd = [&](qsizetype i) { return decimal(integerFromAllAmerican8000Byte(at(frame, i))); };
    switch (at(frame, 9)) {
    case 0x11:
        // One byte carries two counts: 0x21 gives 2 strikes from the upper half and 1 out from the
        // lower half.
        b.setOutsIfNeedsUpdate(decimal(at(frame, 17) & 0x0F));
        b.setStrikesIfNeedsUpdate(decimal(at(frame, 17) >> 4));
        b.setBallsIfNeedsUpdate(decimal(at(frame, 18) & 0x0F));
        b.setInningIfNeedsUpdate(bcd(14));
        b.setTeamOneHitsIfNeedsUpdate(bcd(21));
        b.setTeamTwoHitsIfNeedsUpdate(bcd(22));
        b.setTeamOneErrorsIfNeedsUpdate(bcd(15));
        b.setTeamTwoErrorsIfNeedsUpdate(bcd(16));
        break;
    case 0x22:
        // Innings 1-10 of team index 0 in bytes 10-19, of team index 1 in 20-29.
        for (int team = 0; team < 2; ++team) {
            for (int inning = 1; inning <= 10; ++inning) {
                // Inning 3 of team index 1 is in byte 10 + 10 + 3 - 1 = 22. The value 0x0A means
                // no runs to show and is sent as a blank, not as a number.
                const quint8 runs = at(frame, 10 + team * 10 + inning - 1);
                sendRuns(runs == 0x0A ? QStringLiteral(" ") : decimal(integerFromAllAmerican8000Byte(runs)), inning, team);
            }
        }
        break;
    default:
        break;
    }
    // A frame of another kind also counts as handled, since the base class has already taken it.
    return true;
}

// All American 9000

bool TSBaseballDeviceDataController::validateAllAmerican9000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::validateAllAmerican9000SerialMessage(frame))
        return false;
    return at(frame, 2) == 0x20 || at(frame, 2) == 0x21;
}

bool TSBaseballDeviceDataController::handleAllAmerican9000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleAllAmerican9000SerialMessage(frame))
        return false;
    BaseballDeviceDataReceiver& b = baseball();
    // The byte is read as signed, so values from 0x80 up become negative numbers.
    auto value = [&](qsizetype i) { return decimal(qint8(at(frame, i))); };
    // Byte 1 selects the layout here, whereas the validation above looks at byte 2.
    switch (at(frame, 1)) {
    case 0x00:
        b.setBallsIfNeedsUpdate(value(18));
        b.setStrikesIfNeedsUpdate(value(19));
        b.setOutsIfNeedsUpdate(value(20));
        b.setInningIfNeedsUpdate(value(17));
        b.setTeamOneHitsIfNeedsUpdate(value(22));
        b.setTeamOneErrorsIfNeedsUpdate(value(23));
        b.setTeamTwoHitsIfNeedsUpdate(value(26));
        b.setTeamTwoErrorsIfNeedsUpdate(value(27));
        break;
    case 0x21:
        // Bytes 3-12 are team index 1, bytes 13-22 team index 0.
        for (int block = 0; block < 2; ++block) {
            for (int inning = 1; inning <= 10; ++inning) {
                const quint8 runs = at(frame, 3 + block * 10 + inning - 1);
                // 0xAA has to be caught before the signed conversion, which would turn it into
                // -86. The blocks are in the opposite order to the 8000 layout, hence the swapped
                // index.
                sendRuns(runs == 0xAA ? QStringLiteral(" ") : decimal(qint8(runs)), inning, block == 0 ? 1 : 0);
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
    // Nothing is sent, not even a blank, so the receiver keeps the speed it has.
    if (relinquishRadar())
        return;
    const auto h = parseNumberFromOneByte(frame, hundreds);
    const auto t = parseNumberFromOneByte(frame, hundreds + 1);
    const auto u = parseNumberFromOneByte(frame, hundreds + 2);
    QString speed;
    // Leading zeros are dropped: the digits 0, 8, 7 give "87" and 0, 0, 5 give "5", while 1, 0, 2
    // keep the inner zero as "102". A missing digit counts like a leading zero here.
    if (h && *h >= 1)
        speed = decimal(h) + decimal(t) + decimal(u);
    else if (t && *t >= 1)
        speed = decimal(t) + decimal(u);
    else
        speed = decimal(u);
    receiver().setRadarIfNeedsUpdate(speed);
}

bool TSBaseballDeviceDataController::handleOESSerialMessage(const QByteArray& frame)
{
    // The setting is looked up for each frame, so a change takes effect with the next one.
    if (userDefaults().boolForKey(QStringLiteral("UseOldOESProtocol")))
        return handleOES7921SerialMessage(frame);
    // The layout reads up to byte 59; a shorter frame is not decoded.
    if (frame.size() < 60 || !validateOESSerialChecksum(frame))
        return false;
    SportDeviceDataReceiver& r = receiver();
    BaseballDeviceDataReceiver& b = baseball();
    const quint8 side = at(frame, 2);
    // 4 is sent as true and 1 as false; with another value the possession stays as it was.
    if (side == 1 || side == 4)
        r.setTeamPossessionIfNeedsUpdate(side == 4);

    const auto inning = parseNumberFromTwoBytes(frame, 3);
    b.setInningIfNeedsUpdate(decimal(inning));
    b.setBallsIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 25)));
    b.setStrikesIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 26)));
    b.setOutsIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 27)));
    // Bytes 30-34 belong to team two and 35-39 to team one, although the line score further down
    // starts with team index 0.
    r.setTeamTwoScoreIfNeedsUpdate(decimal(parseNumberFromTwoBytes(frame, 30)));
    b.setTeamTwoHitsIfNeedsUpdate(decimal(parseNumberFromTwoBytes(frame, 32)));
    b.setTeamTwoErrorsIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 34)));
    r.setTeamOneScoreIfNeedsUpdate(decimal(parseNumberFromTwoBytes(frame, 35)));
    b.setTeamOneHitsIfNeedsUpdate(decimal(parseNumberFromTwoBytes(frame, 37)));
    b.setTeamOneErrorsIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 39)));

    sendOESRadar(frame, 22);

    // From inning 11 on the line score holds innings 11-20.
    const qint64 first = inning.value_or(0) < 11 ? 1 : 11;
    for (int team = 0; team < 2; ++team) {
        for (int k = 0; k < 10; ++k)
            sendRuns(stringValueForNumber(parseNumberFromOneByte(frame, 40 + team * 10 + k)), first + k, team);
    }
    return true;
}

// Makes its own checks, because handleOESSerialMessage() branches here before making any and
// because it can also be called directly. This layout sends neither inning nor possession, and its
// line score always stands for innings 1-10.
bool TSBaseballDeviceDataController::handleOES7921SerialMessage(const QByteArray& frame)
{
    // The older layout reads up to byte 42.
    if (frame.size() < 43 || !validateOESSerialChecksum(frame))
        return false;
    SportDeviceDataReceiver& r = receiver();
    BaseballDeviceDataReceiver& b = baseball();
    b.setBallsIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 15)));
    b.setStrikesIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 27)));
    b.setOutsIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 28)));
    r.setTeamTwoScoreIfNeedsUpdate(decimal(parseNumberFromTwoBytes(frame, 33)));
    b.setTeamTwoHitsIfNeedsUpdate(decimal(parseNumberFromTwoBytes(frame, 35)));
    b.setTeamTwoErrorsIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 37)));
    r.setTeamOneScoreIfNeedsUpdate(decimal(parseNumberFromTwoBytes(frame, 38)));
    b.setTeamOneHitsIfNeedsUpdate(decimal(parseNumberFromTwoBytes(frame, 40)));
    b.setTeamOneErrorsIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 42)));

    sendOESRadar(frame, 12);

    // Each team's innings lie in two runs of five bytes. For team index 0, inning 5 is in byte 6
    // but inning 6 in byte 17.
    static constexpr qsizetype kTeamOne[10] = {2, 3, 4, 5, 6, 17, 18, 19, 20, 21};
    static constexpr qsizetype kTeamTwo[10] = {7, 8, 9, 10, 11, 22, 23, 24, 25, 26};
    for (int k = 0; k < 10; ++k)
        sendRuns(stringValueForNumber(parseNumberFromOneByte(frame, kTeamOne[k])), k + 1, 0);
    for (int k = 0; k < 10; ++k)
        sendRuns(stringValueForNumber(parseNumberFromOneByte(frame, kTeamTwo[k])), k + 1, 1);
    return true;
}

// Daktronics

bool TSBaseballDeviceDataController::handleDaktronicsSerialMessage(const QByteArray& frame)
{
    // Puts the slice into the shared record and brings this decoder's copy up to date. Everything
    // below reads the copy, so another decoder's frame cannot change it halfway through.
    if (!updateDaktronicsRecord(frame, daktronicsRecord(), m_daktronics, false))
        return false;
    TSDaktronicsRecord& cells = m_daktronics;
    const QByteArray& data = cells.bytes();
    SportDeviceDataReceiver& r = receiver();
    BaseballDeviceDataReceiver& b = baseball();
    // A cell the console has not written yet is not sent; the texts of the
    // others are made again only when a frame has written them since.
    enum Kind { ZeroIfEmpty = TSDaktronicsRecord::kOwnKinds };
    // A cell that was written but is blank becomes "0". The kind is part of what a kept text is
    // filed under, and numbering it from kOwnKinds keeps it apart from the record's own kinds,
    // such as the trimmed text.
    auto zeroIfEmpty = [&](qsizetype from, qsizetype width) {
        return cells.made(from, width, ZeroIfEmpty, [&] {
            const QString text = trimmedAsciiText(data, from, width);
            return text.isEmpty() ? QStringLiteral("0") : text;
        });
    };
    // Trimmed only: a blank inning is sent as empty text, not as "0". The line score below does
    // the same, so an inning without runs stays empty.
    if (cells.has(141, 2))
        b.setInningIfNeedsUpdate(cells.trimmed(141, 2));
    if (cells.has(221, 1))
        b.setBallsIfNeedsUpdate(zeroIfEmpty(221, 1));
    if (cells.has(222, 1))
        b.setStrikesIfNeedsUpdate(zeroIfEmpty(222, 1));
    if (cells.has(223, 1))
        b.setOutsIfNeedsUpdate(zeroIfEmpty(223, 1));
    if (cells.has(107, 4))
        r.setTeamOneScoreIfNeedsUpdate(zeroIfEmpty(107, 4));
    if (cells.has(111, 4))
        r.setTeamTwoScoreIfNeedsUpdate(zeroIfEmpty(111, 4));
    if (cells.has(202, 2))
        b.setTeamOneHitsIfNeedsUpdate(zeroIfEmpty(202, 2));
    if (cells.has(208, 2))
        b.setTeamTwoHitsIfNeedsUpdate(zeroIfEmpty(208, 2));
    if (cells.has(204, 2))
        b.setTeamOneErrorsIfNeedsUpdate(zeroIfEmpty(204, 2));
    if (cells.has(210, 2))
        b.setTeamTwoErrorsIfNeedsUpdate(zeroIfEmpty(210, 2));
    // Two bytes per inning: inning 3 starts at 257 + 4 = 261, and inning 12 ends at 280, just
    // before the other team's block at 281.
    for (int inning = 1; inning <= 12; ++inning) {
        if (cells.has(257 + 2 * (inning - 1), 2))
            sendRuns(cells.trimmed(257 + 2 * (inning - 1), 2), inning, 1);
    }
    for (int inning = 1; inning <= 12; ++inning) {
        if (cells.has(281 + 2 * (inning - 1), 2))
            sendRuns(cells.trimmed(281 + 2 * (inning - 1), 2), inning, 0);
    }
    return true;
}

// Scorebot

bool TSBaseballDeviceDataController::handleScorebotNetworkMessage(const QByteArray& frame)
{
    // The baseball fields lie in the first 60 bytes.
    if (frame.size() < 60)
        return false;
    SportDeviceDataReceiver& r = receiver();
    BaseballDeviceDataReceiver& b = baseball();
    auto value = [&](qsizetype i) { return digitValue(frame, i); };
    // Two digits make one number, so "07" is sent as 7, while character() passes a single byte on
    // as text without turning it into a number.
    auto pair = [&](qsizetype i) { return value(i) * 10 + value(i + 1); };
    auto character = [&](qsizetype i) { return asciiText(frame, i, 1); };

    const long minutes = long(value(3) * 10 + value(4));
    // A space in byte 6 means that byte 5 stands alone as one digit; otherwise bytes 5 and 6 are a
    // two-digit number, so "30" gives 30.
    if (at(frame, 6) == ' ')
        r.setGameTimeIfNeedsUpdate(clockText(minutes, ':', value(5), true, false));
    else
        r.setGameTimeIfNeedsUpdate(clockText(minutes, ':', pair(5), true, true));

    b.setBallsIfNeedsUpdate(character(7));
    b.setStrikesIfNeedsUpdate(character(8));
    b.setOutsIfNeedsUpdate(character(9));
    b.setInningIfNeedsUpdate(decimal(pair(10)));
    r.setTeamOneScoreIfNeedsUpdate(decimal(pair(12)));
    r.setTeamTwoScoreIfNeedsUpdate(decimal(pair(14)));
    b.setTeamOneHitsIfNeedsUpdate(decimal(pair(17)));
    b.setTeamTwoHitsIfNeedsUpdate(decimal(pair(19)));
    b.setTeamOneErrorsIfNeedsUpdate(character(21));
    b.setTeamTwoErrorsIfNeedsUpdate(character(22));
    // Sent as a number, unlike the other fields, which go out as text.
    b.setAtBatIfNeedsUpdate(pair(23));

    for (int inning = 1; inning <= 10; ++inning) {
        // The teams alternate byte by byte: inning 3 is in byte 44 for team index 0 and in byte 45
        // for team index 1.
        sendRuns(character(40 + 2 * (inning - 1)), inning, 0);
        sendRuns(character(41 + 2 * (inning - 1)), inning, 1);
    }
    return true;
}
