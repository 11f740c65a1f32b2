/*
 * Turns raw frames from scoreboard consoles into updates on a receiver, with one handler for each
 * console format. A handler checks the frame, often through the base class, then reads fixed byte
 * positions and sends general values through receiver() and basketball values through
 * basketball(). Many fields are sent only while their relinquish check is false. Two formats lean
 * on earlier frames here: one fills a record slice by slice under a mutex, the other remembers
 * possession and the last clock value. Until setDataReceiver() has been given a basketball
 * receiver, basketball values go to a null receiver.
 */
#include "TSBasketballDeviceDataController.h"

#include "TSDecoderBytes.h"
#include "TSNullDeviceDataReceivers.h"
#include "TSUserDefaults.h"

#include <bit>

using namespace TSDecoderBytes;

namespace {

// A Scorebot character as a decimal digit; 0 for a space or anything else.
qint64 digit(const QByteArray& frame, qsizetype at)
{
    // The parameter hides the byte reader of the same name, so this call must stay qualified.
    const quint8 b = TSDecoderBytes::at(frame, at);
    return (b >= '0' && b <= '9') ? b - '0' : 0;
}

// Keeps a space as a space, where digit() would make it 0.
QString character(const QByteArray& frame, qsizetype at) { return asciiText(frame, at, 1); }

} // namespace

TSBasketballDeviceDataController::TSBasketballDeviceDataController(TSUserDefaults& defaults)
    : TSSportDeviceDataController(defaults)
{
    // The handlers ask the relinquish checks just before sending a field; a true answer leaves
    // that field out of the update.
    bindRelinquishFlag(TSRelinquishFlag::TeamNames, QStringLiteral("RelinquishBasketballTeamNames"), QStringLiteral("TS_TEAM_NAMES"));
    bindRelinquishFlag(TSRelinquishFlag::TimeOuts, QStringLiteral("RelinquishBasketballTimeOuts"), QStringLiteral("TS_TIME_OUTS"));
    bindRelinquishFlag(TSRelinquishFlag::TimeOutClock, QStringLiteral("RelinquishBasketballTimeOutClock"), QStringLiteral("TS_TIMEOUT_CLOCK"));
    bindRelinquishFlag(TSRelinquishFlag::Score, QStringLiteral("RelinquishBasketballScore"), QStringLiteral("TS_SCORE"));
    bindRelinquishFlag(TSRelinquishFlag::Fouls, QStringLiteral("RelinquishBasketballFouls"), QStringLiteral("TS_FOULS"));
    bindRelinquishFlag(TSRelinquishFlag::Possession, QStringLiteral("RelinquishBasketballPossession"), QStringLiteral("TS_POSSESSION"));
    bindRelinquishFlag(TSRelinquishFlag::Bonus, QStringLiteral("RelinquishBasketballBonus"), QStringLiteral("TS_BONUS"));
    bindRelinquishFlag(TSRelinquishFlag::Period, QStringLiteral("RelinquishBasketballPeriod"), QStringLiteral("TS_PERIOD"));
    // Selects the byte layout that handleOESSerialMessage() reads. It is read once, so a changed
    // setting takes effect only in a new decoder.
    m_isPro = defaults.boolForKey(QStringLiteral("OESProBasketballProtocol"));
}

// Delegates, so that the flag bindings and the layout choice are made in one constructor.
TSBasketballDeviceDataController::TSBasketballDeviceDataController()
    : TSBasketballDeviceDataController(TSUserDefaults::standardUserDefaults())
{
}

void TSBasketballDeviceDataController::setDataReceiver(SportDeviceDataReceiver* receiver)
{
    TSSportDeviceDataController::setDataReceiver(receiver);
    // The cast gives null for a null receiver and for one that is not a basketball receiver.
    // General values can then still go out through receiver(), while basketball() falls back to
    // the null receiver. Both pointers must change together, so the base call belongs with this
    // line.
    m_basketballReceiver = dynamic_cast<BasketballDeviceDataReceiver*>(receiver);
}

// Gives the handlers a reference they can call without a null test of their own.
BasketballDeviceDataReceiver& TSBasketballDeviceDataController::basketball() const
{
    // Through dataReceiver(), so that a screen that is gone is never reached.
    if (!dataReceiver() || !m_basketballReceiver)
        return TSNullBasketballDeviceDataReceiver::instance();
    return *m_basketballReceiver;
}

QByteArray TSBasketballDeviceDataController::daktronicsData() const
{
    // The serial handler writes the record under the same mutex, so a caller gets the record
    // between two slices and not halfway through one. The mutex is not recursive: a receiver must
    // not ask for this data while that handler is updating it.
    std::lock_guard lock(m_daktronicsLock);
    return m_daktronics.data();
}

// Scorebot

bool TSBasketballDeviceDataController::handleScorebotNetworkMessage(const QByteArray& frame)
{
    // The last byte read below is 131, the end of the fifth guest player. A shorter frame is
    // refused before anything is sent.
    if (frame.size() < 133)
        return false;
    SportDeviceDataReceiver& r = receiver();
    BasketballDeviceDataReceiver& b = basketball();
    // A space in byte 6 selects tenths. Bytes 3 to 6 holding '4', '5', '3', ' ' give 45.3, while
    // '1', '2', '3', '4' give 12:34.
    if (at(frame, 6) == ' ')
        r.setGameTimeIfNeedsUpdate(character(frame, 3) + character(frame, 4) + QLatin1Char('.') + character(frame, 5));
    else
        r.setGameTimeIfNeedsUpdate(character(frame, 3) + character(frame, 4) + QLatin1Char(':') + character(frame, 5) +
                                   character(frame, 6));
    if (!relinquishScore()) {
        // digit() makes a blank leading place 0, so ' ', '8', '7' is sent as 87.
        r.setTeamOneScoreIfNeedsUpdate(decimal(100 * digit(frame, 11) + 10 * digit(frame, 12) + digit(frame, 13)));
        r.setTeamTwoScoreIfNeedsUpdate(decimal(100 * digit(frame, 14) + 10 * digit(frame, 15) + digit(frame, 16)));
    }
    if (!relinquishTimeOuts()) {
        r.setTeamOneTimeOutsIfNeedsUpdate(character(frame, 19));
        r.setTeamTwoTimeOutsIfNeedsUpdate(character(frame, 20));
    }
    // Possession is one bool in all handlers: false stands for the home team and true for the
    // guest team.
    if (!relinquishPossession())
        r.setTeamPossessionIfNeedsUpdate(at(frame, 17) != ' ');
    if (!relinquishBonus()) {
        b.setTeamOneBonus1IfNeedsUpdate(at(frame, 21) == 'B');
        b.setTeamTwoBonus1IfNeedsUpdate(at(frame, 22) == 'B');
        b.setTeamOneBonus2IfNeedsUpdate(at(frame, 7) == 'B');
        b.setTeamTwoBonus2IfNeedsUpdate(at(frame, 8) == 'B');
    }
    if (!relinquishFouls()) {
        b.setTeamOneFoulsIfNeedsUpdate(10 * digit(frame, 23) + digit(frame, 24));
        b.setTeamTwoFoulsIfNeedsUpdate(10 * digit(frame, 25) + digit(frame, 26));
    }
    if (!relinquishPeriod())
        r.setPeriodIfNeedsUpdate(character(frame, 30));
    // Start of each player's five bytes: two for the number, one for fouls, two for points. The
    // starts are not evenly spaced, so they are listed instead of computed. Home slot 3 starts at
    // 68: number in 68 and 69, fouls in 70, points in 71 and 72.
    static constexpr qsizetype home[] = {48, 53, 68, 73, 78};
    static constexpr qsizetype guest[] = {84, 89, 94, 122, 127};
    for (int team : {kHomeTeam, kGuestTeam}) {
        for (int slot = 1; slot <= 5; ++slot) {
            // Slots count from 1 for the receiver, but the tables count from 0.
            const qsizetype p = (team == kHomeTeam ? home : guest)[slot - 1];
            b.setPlayerNumberIfNeedsUpdate(team, slot, 10 * digit(frame, p) + digit(frame, p + 1));
            b.setPlayerPointsIfNeedsUpdate(team, slot, 10 * digit(frame, p + 3) + digit(frame, p + 4));
            b.setPlayerFoulsIfNeedsUpdate(team, slot, digit(frame, p + 2));
        }
    }
    return true;
}

// All American 8000

bool TSBasketballDeviceDataController::validateAllAmerican8000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::validateAllAmerican8000SerialMessage(frame))
        return false;
    // Beyond the base check, byte 1 must be one of four values. The handler chooses what to decode
    // by byte 9 instead, so the two lists of values are separate and should not be merged.
    const quint8 kind = at(frame, 1);
    return kind == 0x51 || kind == 0x52 || kind == 0x53 || kind == 0x55;
}

bool TSBasketballDeviceDataController::handleAllAmerican8000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleAllAmerican8000SerialMessage(frame))
        return false;
    SportDeviceDataReceiver& r = receiver();
    BasketballDeviceDataReceiver& b = basketball();
    // Stands before the test of the kind, so the shot clock is sent for team frames, player frames
    // and kinds that are otherwise ignored.
    r.setShotClockIfNeedsUpdate(decimal(integerFromAllAmerican8000Byte(at(frame, 7))));
    const quint8 kind = at(frame, 9);
    // This kind carries the team values and returns early; the kinds below carry players.
    if (kind == 0x11) {
        r.setTeamPossessionIfNeedsUpdate(bit(frame, 11, 0));
        if (!relinquishBonus()) {
            // Both teams use bits 3 and 4 for their two bonus levels, home in byte 11 and guest in
            // byte 13.
            b.setTeamOneBonus1IfNeedsUpdate(bit(frame, 11, 3));
            b.setTeamOneBonus2IfNeedsUpdate(bit(frame, 11, 4));
            b.setTeamTwoBonus1IfNeedsUpdate(bit(frame, 13, 3));
            b.setTeamTwoBonus2IfNeedsUpdate(bit(frame, 13, 4));
        }
        if (!relinquishFouls()) {
            b.setTeamOneFoulsIfNeedsUpdate(integerFromAllAmerican8000Byte(at(frame, 15)));
            b.setTeamTwoFoulsIfNeedsUpdate(integerFromAllAmerican8000Byte(at(frame, 16)));
        }
        if (!relinquishTimeOuts()) {
            // One byte holds both counts, home in the high half and guest in the low half: 0x32
            // gives 3 and 2.
            r.setTeamOneTimeOutsIfNeedsUpdate(decimal(at(frame, 19) >> 4));
            r.setTeamTwoTimeOutsIfNeedsUpdate(decimal(at(frame, 19) & 0x0F));
        }
        return true;
    }
    int team = 0;
    int firstSlot = 0;
    // A team's eight slots come in two frames of four, so the kind gives both the team and the
    // first slot. An unlisted kind still counts as handled, because its shot clock has already
    // been sent.
    switch (kind) {
    case 0x22: team = kHomeTeam; firstSlot = 1; break;
    case 0x33: team = kGuestTeam; firstSlot = 1; break;
    case 0x55: team = kHomeTeam; firstSlot = 5; break;
    case 0x66: team = kGuestTeam; firstSlot = 5; break;
    default: return true;
    }
    for (int i = 0; i < 4; ++i) {
        const qsizetype p = 10 + 4 * i;
        // 0xAA marks an empty record. Only that record is passed over, and its slot gets no
        // update; later records are still read. With kind 0x55 and i = 2, p is 18 and the slot is
        // 7.
        if (at(frame, p) == 0xAA)
            continue;
        const int slot = firstSlot + i;
        // This call takes the slot first and the team last, the reverse of the two calls after it.
        // Both are plain integers, so a mix-up is easy to miss.
        b.setPlayerNumber(slot, stringNumberFromAllAmerican(at(frame, p)), team);
        b.setPlayerFoulsIfNeedsUpdate(team, slot, inGamePlayerStat(at(frame, p + 1)));
        b.setPlayerPointsIfNeedsUpdate(team, slot, inGamePlayerStat(at(frame, p + 2)));
    }
    return true;
}

// All American 9000

bool TSBasketballDeviceDataController::validateAllAmerican9000SerialMessage(const QByteArray& frame)
{
    // The base check must pass first, and byte 2 must then be 0x10 for the frame to be taken as
    // basketball.
    return TSSportDeviceDataController::validateAllAmerican9000SerialMessage(frame) && at(frame, 2) == 0x10;
}

bool TSBasketballDeviceDataController::handleAllAmerican9000SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleAllAmerican9000SerialMessage(frame))
        return false;
    SportDeviceDataReceiver& r = receiver();
    BasketballDeviceDataReceiver& b = basketball();
    // Kind 0 carries the clock and team values; the other listed kinds carry player records.
    const quint8 kind = at(frame, 1);
    if (kind == 0) {
        // The byte is used as a plain binary number, without the conversion the 8000 handler
        // needs: 0x18 is sent as 24.
        r.setShotClockIfNeedsUpdate(decimal(at(frame, 9)));
        r.setTeamPossessionIfNeedsUpdate(bit(frame, 14, 5));
        if (!relinquishBonus()) {
            // All four bonus flags share byte 22. The even bits 0 and 2 are home, the odd bits 1
            // and 3 guest.
            b.setTeamOneBonus1IfNeedsUpdate(bit(frame, 22, 0));
            b.setTeamOneBonus2IfNeedsUpdate(bit(frame, 22, 2));
            b.setTeamTwoBonus1IfNeedsUpdate(bit(frame, 22, 1));
            b.setTeamTwoBonus2IfNeedsUpdate(bit(frame, 22, 3));
        }
        if (!relinquishFouls()) {
            b.setTeamOneFoulsIfNeedsUpdate(at(frame, 18));
            b.setTeamTwoFoulsIfNeedsUpdate(at(frame, 19));
        }
        if (!relinquishTimeOuts()) {
            r.setTeamOneTimeOutsIfNeedsUpdate(decimal(at(frame, 23)));
            r.setTeamTwoTimeOutsIfNeedsUpdate(decimal(at(frame, 24)));
        }
        // 0xAA means that no player is given, and the last player sent before is left as it is.
        if (at(frame, 20) != 0xAA)
            b.setLastPlayerNumber(stringNumberFromAllAmerican(at(frame, 20)), QString::number(at(frame, 21)));
        return true;
    }
    int team = 0;
    int firstSlot = 0;
    int records = 0;
    // A team's eight slots are split into a frame of six records and one of two. Kind 0x14 with i
    // = 1 reads from byte 7 and fills guest slot 8.
    switch (kind) {
    case 0x11: team = kHomeTeam; firstSlot = 1; records = 6; break;
    case 0x13: team = kGuestTeam; firstSlot = 1; records = 6; break;
    case 0x12: team = kHomeTeam; firstSlot = 7; records = 2; break;
    case 0x14: team = kGuestTeam; firstSlot = 7; records = 2; break;
    default: return true;
    }
    for (int i = 0; i < records; ++i) {
        const qsizetype p = 3 + 4 * i;
        // The first empty record ends the list, unlike in the 8000 handler, which goes on to the
        // next one. Slots after it get no update.
        if (at(frame, p) == 0xAA)
            break;
        const int slot = firstSlot + i;
        b.setPlayerNumber(slot, stringNumberFromAllAmerican(at(frame, p)), team);
        b.setPlayerFoulsIfNeedsUpdate(team, slot, at(frame, p + 1));
        b.setPlayerPointsIfNeedsUpdate(team, slot, at(frame, p + 2));
    }
    return true;
}

// Eversan

bool TSBasketballDeviceDataController::handleEversanSerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleEversanSerialMessage(frame))
        return false;
    SportDeviceDataReceiver& r = receiver();
    BasketballDeviceDataReceiver& b = basketball();
    // One byte packs possession, period and bonus: bit 4 is possession, bits 5 and 6 are the guest
    // and home bonus, and the low four bits give the period.
    const quint8 status = at(frame, 5);
    if (!relinquishPossession())
        r.setTeamPossessionIfNeedsUpdate(status & 0x10);
    // The period is the number of set bits, not their value: 0x03 gives 2, 0x07 gives 3 and 0x0F
    // gives 4. The cast is needed because std::popcount accepts only unsigned types.
    if (!relinquishPeriod())
        r.setPeriodIfNeedsUpdate(decimal(std::popcount(unsigned(status & 0x0F))));
    if (!relinquishBonus()) {
        b.setTeamOneBonus1IfNeedsUpdate(status & 0x40);
        b.setTeamTwoBonus1IfNeedsUpdate(status & 0x20);
    }
    if (!relinquishScore()) {
        // A score that cannot be parsed is not sent, so the receiver keeps the earlier one. Each
        // team is judged by itself.
        if (const auto one = parseNumberFromThreeBytes(frame, 11))
            r.setTeamOneScoreIfNeedsUpdate(decimal(*one));
        if (const auto two = parseNumberFromThreeBytes(frame, 14))
            r.setTeamTwoScoreIfNeedsUpdate(decimal(*two));
    }
    if (!relinquishFouls()) {
        b.setTeamOneFoulsStringIfNeedsUpdate(decimal(parseNumberFromTwoBytes(frame, 17)));
        b.setTeamTwoFoulsStringIfNeedsUpdate(decimal(parseNumberFromTwoBytes(frame, 23)));
    }
    const auto number = parseNumberFromTwoBytes(frame, 19);
    const auto foul = parseNumberFromOneByte(frame, 23);
    if (!foul || *foul <= 0 || !number)
        b.setLastPlayerNumber(QStringLiteral(" "), QStringLiteral(" "));
    else
        b.setLastPlayerNumber(decimal(*number), decimal(*foul));
    // The auxiliary time takes bytes 25 and 26, so only frames of at least 27 bytes have it.
    // Shorter ones are still handled.
    if (frame.size() > 26)
        r.setAuxTimeIfNeedsUpdate(decimal(parseNumberFromTwoBytes(frame, 25)));
    return true;
}

// Electro-Mech

bool TSBasketballDeviceDataController::handleElectroMechSerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleElectroMechSerialMessage(frame))
        return false;
    // A type that cannot be decoded as text becomes an empty string here and fails the comparison
    // like any other wrong type.
    if (utf8Text(frame, 1, 2).value_or(QString()) != QLatin1String("K1")) {
        log().warnOnce("electromech-type", frame.mid(1, 2),
                       QStringLiteral("invalid Basketball message: %1").arg(description(frame)));
        return false;
    }
    // Byte 79, the horn, is the last one read, so 80 bytes are the least that will do.
    if (frame.size() < 80)
        return false;
    SportDeviceDataReceiver& r = receiver();
    BasketballDeviceDataReceiver& b = basketball();
    // Undecodable clock text is passed over, but an undecodable score below is sent as empty text.
    if (const auto clock = utf8Text(frame, 3, 12))
        r.setGameTimeIfNeedsUpdate(trimmedSpacesAndTabs(*clock));
    if (!relinquishScore()) {
        // Each guest field lies 13 bytes after its home field: 48 and 61 for the score, 51 and 64
        // for time-outs, 55 and 68 for fouls. The possession and bonus bytes keep the same
        // distance.
        r.setTeamOneScoreIfNeedsUpdate(trimmedSpacesAndTabs(utf8Text(frame, 48, 3).value_or(QString())));
        r.setTeamTwoScoreIfNeedsUpdate(trimmedSpacesAndTabs(utf8Text(frame, 61, 3).value_or(QString())));
    }
    if (!relinquishTimeOuts()) {
        if (const auto one = parseNumberFromOneByte(frame, 51))
            r.setTeamOneTimeOutsIfNeedsUpdate(decimal(*one));
        if (const auto two = parseNumberFromOneByte(frame, 64))
            r.setTeamTwoTimeOutsIfNeedsUpdate(decimal(*two));
    }
    if (!relinquishFouls()) {
        if (const auto one = parseNumberFromTwoBytes(frame, 55))
            b.setTeamOneFoulsIfNeedsUpdate(*one);
        if (const auto two = parseNumberFromTwoBytes(frame, 68))
            b.setTeamTwoFoulsIfNeedsUpdate(*two);
    }
    if (!relinquishPossession()) {
        // A 'P' in the home byte wins if both bytes have one. With neither, possession is cleared
        // instead of being left at its earlier value.
        const bool homeP = at(frame, 52) == 'P';
        if (homeP || at(frame, 65) == 'P')
            r.setTeamPossessionIfNeedsUpdate(!homeP);
        else
            r.clearTeamPossessionIfNeedsUpdate();
    }
    if (!relinquishBonus()) {
        // '1' means the first bonus level only and '2' means both, so '2' has to set the two
        // flags. Any other character turns both off.
        const quint8 one = at(frame, 53);
        b.setTeamOneBonus1IfNeedsUpdate(one == '1' || one == '2');
        b.setTeamOneBonus2IfNeedsUpdate(one == '2');
        const quint8 two = at(frame, 66);
        b.setTeamTwoBonus1IfNeedsUpdate(two == '1' || two == '2');
        b.setTeamTwoBonus2IfNeedsUpdate(two == '2');
    }
    if (!relinquishPeriod()) {
        if (const auto period = parseNumberFromOneByte(frame, 74))
            r.setPeriodIfNeedsUpdate(decimal(*period));
    }
    r.setHornIfNeedsUpdate(at(frame, 79) == 'H');
    return true;
}

// Fair-Play MP-70

bool TSBasketballDeviceDataController::handleFairPlayMP70SerialMessage(const QByteArray& frame)
{
    if (!TSSportDeviceDataController::handleFairPlayMP70SerialMessage(frame)) {
        log().warn("fairplay", QStringLiteral("invalid Basketball message: %1").arg(description(frame)));
        return false;
    }
    const quint8 kind = at(frame, 1);
    const quint8 side = at(frame, 2);
    // The -1 for an unknown side is what the tests below reject with team >= 0, which relies on
    // both team constants not being negative.
    const int team = side == 'H' ? kHomeTeam : side == 'V' ? kGuestTeam : -1;
    // The clock frame must have exactly 11 bytes, while player and team frames need at least 28,
    // since both read up to byte 27. Other kinds, sides and lengths send nothing but still count
    // as handled.
    if (kind == 'C' && frame.size() == 11)
        handleFairPlayClock(frame);
    else if (kind == 'S' && team >= 0 && frame.size() >= 28)
        handleFairPlayPlayers(frame, team);
    else if (kind == 'B' && team >= 0 && frame.size() >= 28)
        handleFairPlayTeam(frame, team);
    return true;
}

void TSBasketballDeviceDataController::handleFairPlayClock(const QByteArray& frame)
{
    SportDeviceDataReceiver& r = receiver();
    if (!relinquishPeriod())
        r.setPeriodIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 7)));
    // Indexed by position in the frame, so the first two entries stay unused. A place that cannot
    // be parsed counts as 0.
    qint64 d[7] = {};
    for (int i = 2; i <= 6; ++i)
        d[i] = parseNumberFromOneByte(frame, i).value_or(0);
    // A space and then '0' in bytes 2 and 3 means under a minute, shown with tenths: '4', '5', '3'
    // after them give 45 and 3. Otherwise bytes 2 to 5 are minutes and seconds, so '1', '2', '3',
    // '4' give 12 and 34.
    if (at(frame, 2) == ' ' && at(frame, 3) == '0') {
        r.setGameTimeIfNeedsUpdate(clockText(10 * d[4] + d[5], '.', d[6], false, false));
        // The sum serves only to tell zero from not zero. The horn goes on in the frame where the
        // clock reaches zero: 00.1 and then 00.0 give the sums 1 and 0. A second 00.0 finds 0
        // stored and turns it off. The stored value must therefore be replaced after the
        // comparison.
        const qint64 sum = d[4] + d[5] + d[6];
        r.setHornIfNeedsUpdate(sum == 0 && m_previousClockTime != 0);
        m_previousClockTime = sum;
    } else {
        r.setGameTimeIfNeedsUpdate(clockText(10 * d[2] + d[3], ':', 10 * d[4] + d[5], false, true));
    }
    r.setShotClockIfNeedsUpdate(asciiText(frame, 8, 2));
}

void TSBasketballDeviceDataController::handleFairPlayPlayers(const QByteArray& frame, int team)
{
    BasketballDeviceDataReceiver& b = basketball();
    for (int slot = 1; slot <= 5; ++slot) {
        // Five bytes for each slot from byte 3: number, fouls, points. Slot 5 starts at 23 and
        // ends at 27. The characters are sent as text without being parsed.
        const qsizetype p = 3 + 5 * (slot - 1);
        b.setPlayerNumberStringIfNeedsUpdate(team, slot, asciiText(frame, p, 2));
        b.setPlayerFoulsStringIfNeedsUpdate(team, slot, asciiText(frame, p + 2, 1));
        b.setPlayerPointsStringIfNeedsUpdate(team, slot, asciiText(frame, p + 3, 2));
    }
}

void TSBasketballDeviceDataController::handleFairPlayTeam(const QByteArray& frame, int team)
{
    SportDeviceDataReceiver& r = receiver();
    BasketballDeviceDataReceiver& b = basketball();
    const bool home = team == kHomeTeam;
    if (!relinquishTeamNames()) {
        const QString name = asciiText(frame, 3, 10);
        home ? r.setTeamOneNameIfNeedsUpdate(name) : r.setTeamTwoNameIfNeedsUpdate(name);
    }
    if (!relinquishScore()) {
        // The hundreds stand in a byte of their own. '1', '0', '4' give 104, and a part that
        // cannot be parsed counts as 0, so ' ', '8', '7' give 87.
        const qint64 score = 100 * parseNumberFromOneByte(frame, 13).value_or(0) + parseNumberFromTwoBytes(frame, 14).value_or(0);
        home ? r.setTeamOneScoreIfNeedsUpdate(decimal(score)) : r.setTeamTwoScoreIfNeedsUpdate(decimal(score));
    }
    if (!relinquishFouls()) {
        const qint64 fouls = parseNumberFromTwoBytes(frame, 16).value_or(0);
        home ? b.setTeamOneFoulsIfNeedsUpdate(fouls) : b.setTeamTwoFoulsIfNeedsUpdate(fouls);
    }
    if (!relinquishTimeOuts()) {
        const QString timeOuts = decimal(parseNumberFromOneByte(frame, 18));
        home ? r.setTeamOneTimeOutsIfNeedsUpdate(timeOuts) : r.setTeamTwoTimeOutsIfNeedsUpdate(timeOuts);
    }
    // Each frame tells only about its own team, so a lack of possession needs both. A home frame
    // without it is merely remembered; a guest frame without it clears possession if the last home
    // frame had none. Clearing at once on the home frame would show no possession until the guest
    // frame arrived.
    if (!relinquishPossession()) {
        const bool has = at(frame, 19) == '1';
        if (home) {
            m_fairplayHomePossession = has ? 1 : 0;
            if (has)
                r.setTeamPossessionIfNeedsUpdate(false);
        } else {
            m_fairplayGuestPossession = has ? 1 : 0;
            if (has)
                r.setTeamPossessionIfNeedsUpdate(true);
            else if (m_fairplayHomePossession == 0)
                r.clearTeamPossessionIfNeedsUpdate();
        }
    }
    if (!relinquishBonus()) {
        const bool bonus = at(frame, 20) == '1';
        const bool doubleBonus = at(frame, 21) == '1';
        home ? b.setTeamOneBonus1IfNeedsUpdate(bonus) : b.setTeamTwoBonus1IfNeedsUpdate(bonus);
        home ? b.setTeamOneBonus2IfNeedsUpdate(doubleBonus) : b.setTeamTwoBonus2IfNeedsUpdate(doubleBonus);
    }
    b.setLastPlayerNumber(asciiText(frame, 23, 2), asciiText(frame, 25, 1), asciiText(frame, 26, 2));
}

// Daktronics

bool TSBasketballDeviceDataController::handleDaktronicsSerialMessage(const QByteArray& frame)
{
    // Held until the handler returns, so the record cannot change between the tests and the reads
    // below. The receiver is called while the lock is held.
    std::lock_guard lock(m_daktronicsLock);
    if (!updateDaktronicsRecord(frame, m_daktronics, false))
        return false;
    TSDaktronicsRecord& cells = m_daktronics;
    // Positions from here on refer to the gathered record and not to the frame, which may hold
    // only a slice of it.
    const QByteArray& d = cells.bytes();
    SportDeviceDataReceiver& r = receiver();
    BasketballDeviceDataReceiver& b = basketball();
    // A cell the console has not written yet is not sent; the texts of the
    // others are made again only when a frame has written them since.
    enum Kind { ShotClock = TSDaktronicsRecord::kOwnKinds, FoulNumber, FoulKind, FoulPoints };

    if (cells.has(28, 3))
        r.setHornIfNeedsUpdate(at(d, 28) == 'h' || at(d, 29) == 'h' || at(d, 30) == 'h');
    // The game, time-out and shot clocks are sent on the word of inLastSlice(), the other fields
    // on that of has().
    if (cells.inLastSlice(0, 5))
        r.setGameTimeIfNeedsUpdate(cells.text(0, 5));
    if (!relinquishTimeOutClock() && cells.inLastSlice(31, 8))
        r.setTimeOutTimeIfNeedsUpdate(cells.text(31, 8));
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
    if (!relinquishScore()) {
        if (cells.has(107, 4))
            r.setTeamOneScoreIfNeedsUpdate(cells.trimmed(107, 4));
        if (cells.has(111, 4))
            r.setTeamTwoScoreIfNeedsUpdate(cells.trimmed(111, 4));
    }
    if (!relinquishFouls()) {
        if (cells.has(235, 2))
            b.setTeamOneFoulsStringIfNeedsUpdate(cells.text(235, 2));
        if (cells.has(237, 2))
            b.setTeamTwoFoulsStringIfNeedsUpdate(cells.text(237, 2));
    }
    if (!relinquishPeriod() && cells.has(141, 2))
        r.setPeriodIfNeedsUpdate(cells.trimmed(141, 2));
    if (!relinquishBonus()) {
        if (cells.has(221, 2)) {
            // The arrows point to the side: '<' marks a home bonus and '>' a guest one. Each cell
            // is one bonus level.
            b.setTeamOneBonus1IfNeedsUpdate(cells.trimmed(221, 1) == QLatin1String("<"));
            b.setTeamOneBonus2IfNeedsUpdate(cells.trimmed(222, 1) == QLatin1String("<"));
        }
        if (cells.has(228, 2)) {
            b.setTeamTwoBonus1IfNeedsUpdate(cells.trimmed(228, 1) == QLatin1String(">"));
            b.setTeamTwoBonus2IfNeedsUpdate(cells.trimmed(229, 1) == QLatin1String(">"));
        }
    }
    if (cells.inLastSlice(200, 8)) {
        // The cleaned text is kept under a kind of its own, numbered from kOwnKinds upward so that
        // it does not collide with the kinds the record uses itself.
        r.setShotClockIfNeedsUpdate(cells.made(200, 8, ShotClock, [&] {
            QString shotClock = asciiText(d, 200, 8);
            // Takes every 'z' out of the text, so "24z" becomes "24". 'Z' is removed only if there
            // is no small one.
            if (shotClock.contains(QLatin1Char('z')))
                shotClock.remove(QLatin1Char('z'));
            else if (shotClock.contains(QLatin1Char('Z')))
                shotClock.remove(QLatin1Char('Z'));
            return shotClock;
        }));
    }
    // Both indicators spaces: no team has possession.
    if (!relinquishPossession() && cells.has(209, 1) && cells.has(215, 1)) {
        // Both cells must have been written before they are judged, since one alone cannot show
        // that nobody has possession. If both are marked, the guest cell decides.
        if (at(d, 209) == ' ' && at(d, 215) == ' ')
            r.clearTeamPossessionIfNeedsUpdate();
        else
            r.setTeamPossessionIfNeedsUpdate(at(d, 215) != ' ');
    }
    for (int team : {kHomeTeam, kGuestTeam}) {
        for (int slot = 1; slot <= 5; ++slot) {
            // Seven cells for each slot, home from 303 and guest from 474. Guest slot 3 starts at
            // 488: number in 489 and 490, fouls in 491 and 492, points in 493 and 494.
            const qsizetype p = (team == kHomeTeam ? 303 : 474) + 7 * (slot - 1);
            if (cells.has(p + 1, 2))
                b.setPlayerNumberStringIfNeedsUpdate(team, slot, cells.text(p + 1, 2));
            if (cells.has(p + 5, 2))
                b.setPlayerPointsStringIfNeedsUpdate(team, slot, cells.text(p + 5, 2));
            if (cells.has(p + 3, 2))
                b.setPlayerFoulsStringIfNeedsUpdate(team, slot, cells.text(p + 3, 2));
        }
    }
    if (cells.has(258, 5)) {
        // Cuts one piece out of the five shared cells: "23412" gives "23", "4" and "12". All three
        // come from the same range, so each needs its own kind to be told apart. Inside the
        // lambda, "at" is an offset and not the byte reader.
        auto piece = [&](int kind, qsizetype at, qsizetype length) {
            return cells.made(258, 5, kind, [&] { return asciiText(d, 258, 5).mid(at, length); });
        };
        b.setLastPlayerNumber(piece(FoulNumber, 0, 2), piece(FoulKind, 2, 1), piece(FoulPoints, 3, 2));
    }
    return true;
}

bool TSBasketballDeviceDataController::handleDaktronicsTVSerialMessage(const QByteArray& frame)
{
    if (frame.size() != kDaktronicsTVLength) {
        // The frame as ASCII text; bytes beyond ASCII as hex.
        const QString text = asciiText(frame, 0, frame.size());
        // The cast matches %lu, since the size is a signed type and asprintf does not convert its
        // arguments.
        log().warn("daktronics-tv-size", QString::asprintf("invalidDaktronicsTVData size: %lu\t\t ", (unsigned long)frame.size()) +
                                             (text.isNull() ? description(frame) : text));
        return false;
    }
    std::lock_guard lock(m_daktronicsLock);
    // The target array has exactly the length tested above, so the copy fits only because of that
    // test.
    std::copy(frame.begin(), frame.end(), m_daktronicsTVData.begin());
    const QByteArray& d = frame;
    SportDeviceDataReceiver& r = receiver();
    BasketballDeviceDataReceiver& b = basketball();
    // Each frame is complete in this format, so the fields are read straight from it with no test
    // of which cells have been written.
    r.setGameTimeIfNeedsUpdate(trimmedAsciiText(d, 1, 7));
    if (!relinquishScore()) {
        r.setTeamOneScoreIfNeedsUpdate(trimmedAsciiText(d, 13, 3));
        r.setTeamTwoScoreIfNeedsUpdate(trimmedAsciiText(d, 16, 3));
    }
    if (!relinquishFouls()) {
        b.setTeamOneFoulsIfNeedsUpdate(leadingInteger(asciiText(d, 19, 2)));
        b.setTeamTwoFoulsIfNeedsUpdate(leadingInteger(asciiText(d, 21, 2)));
    }
    if (!relinquishTimeOuts()) {
        r.setTeamOneTimeOutsIfNeedsUpdate(trimmedAsciiText(d, 23, 1));
        r.setTeamTwoTimeOutsIfNeedsUpdate(trimmedAsciiText(d, 26, 1));
    }
    if (!relinquishPeriod())
        r.setPeriodIfNeedsUpdate(trimmedAsciiText(d, 29, 1));
    r.setAuxTimeIfNeedsUpdate(trimmedAsciiText(d, 9, 2));
    return true;
}

// OES

qint64 TSBasketballDeviceDataController::parseFoulsFromOneByte(quint8 byte)
{
    if (byte == ':')
        return 0;
    // The result lies between 0 and 19: 0x35 gives 5, 0xB5 gives 15 and 0x3C gives 2.
    return (byte & 0x0F) % 10 + ((byte & 0x80) ? 10 : 0);
}

qint64 TSBasketballDeviceDataController::parseBonusFromOneByte(quint8 byte, qint64 fouls)
{
    if (!(byte & 0x02))
        return 0;
    // The other team's ninth foul still gives 1, the tenth gives 2.
    return fouls < 10 ? 1 : 2;
}

bool TSBasketballDeviceDataController::handleOESSerialMessage(const QByteArray& frame)
{
    quint8 checksum = 0;
    if (!validateOESSerialChecksum(frame, &checksum)) {
        log().warn("oes-checksum", QString::asprintf("Invalid message checksum (%x)! ", checksum) + description(frame));
        return false;
    }
    // Player statistics branch off before the base handler, which would otherwise get a frame of
    // another layout.
    if (at(frame, 1) == 's')
        return handleOESStats(frame);
    TSSportDeviceDataController::handleOESSerialMessage(frame);
    SportDeviceDataReceiver& r = receiver();
    BasketballDeviceDataReceiver& b = basketball();
    const qsizetype n = frame.size();
    // Each group of fields tests for its own last byte, so a short frame still delivers the fields
    // it does have.
    if (!relinquishTimeOuts() && n >= 13) {
        r.setTeamOneTimeOutsIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 11)));
        r.setTeamTwoTimeOutsIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 12)));
    }
    if (m_isPro && n >= 22) {
        const int shot = int(parseTimeFromFourBytes(frame, 18));
        // The value is split as seconds: 24 gives 0 and 24, 75 gives 1 and 15.
        r.setShotClockIfNeedsUpdate(clockText(shot / 60, ':', shot % 60, true, true));
        r.setHornIfNeedsUpdate(bit(frame, 20, 0));
        // Read outside the fouls check because the bonus below needs both counts even when fouls
        // themselves are not sent.
        const qint64 f1 = parseFoulsFromOneByte(at(frame, 13));
        const qint64 f2 = parseFoulsFromOneByte(at(frame, 14));
        if (!relinquishFouls()) {
            b.setTeamOneFoulsIfNeedsUpdate(f1);
            b.setTeamTwoFoulsIfNeedsUpdate(f2);
        }
        if (!relinquishBonus()) {
            // The counts are crossed on purpose: a team's bonus level depends on the fouls of the
            // other team.
            const qint64 one = parseBonusFromOneByte(at(frame, 16), f2);
            b.setTeamOneBonus1IfNeedsUpdate(one >= 1);
            b.setTeamOneBonus2IfNeedsUpdate(one == 2);
            const qint64 two = parseBonusFromOneByte(at(frame, 17), f1);
            b.setTeamTwoBonus1IfNeedsUpdate(two >= 1);
            b.setTeamTwoBonus2IfNeedsUpdate(two == 2);
        }
        if (!relinquishPossession()) {
            // Bit 0 of bytes 16 and 17 is possession, and bit 1 of the same bytes is the bonus. If
            // both teams have bit 0 set, the guest team wins.
            if (bit(frame, 16, 0) || bit(frame, 17, 0))
                r.setTeamPossessionIfNeedsUpdate(bit(frame, 17, 0));
            else
                r.clearTeamPossessionIfNeedsUpdate();
        }
    } else if (!m_isPro && n >= 31) {
        r.setHornIfNeedsUpdate(bit(frame, 30, 0));
        if (!relinquishFouls()) {
            b.setTeamOneFoulsIfNeedsUpdate(parseNumberFromTwoBytes(frame, 19).value_or(0));
            b.setTeamTwoFoulsIfNeedsUpdate(parseNumberFromTwoBytes(frame, 21).value_or(0));
        }
        if (!relinquishBonus()) {
            // The digit carries bonus and possession together: from 2 the first level is on, from
            // 6 both are, and an odd digit means possession. '3' is therefore possession with the
            // first bonus only, and '7' is possession with both.
            const qint64 one = parseNumberFromOneByte(frame, 17).value_or(0);
            b.setTeamOneBonus1IfNeedsUpdate(one >= 2);
            b.setTeamOneBonus2IfNeedsUpdate(one >= 6);
            const qint64 two = parseNumberFromOneByte(frame, 18).value_or(0);
            b.setTeamTwoBonus1IfNeedsUpdate(two >= 2);
            b.setTeamTwoBonus2IfNeedsUpdate(two >= 6);
        }
        if (!relinquishPossession()) {
            if (bit(frame, 17, 0) || bit(frame, 18, 0))
                r.setTeamPossessionIfNeedsUpdate(bit(frame, 18, 0));
            else
                r.clearTeamPossessionIfNeedsUpdate();
        }
    }
    return true;
}

bool TSBasketballDeviceDataController::handleOESStats(const QByteArray& frame)
{
    // Points end in byte 8, so 9 bytes are needed. Frames that are too short or name an unknown
    // side or slot change nothing, yet return true.
    if (frame.size() < 9)
        return true;
    const quint8 side = at(frame, 2);
    if (side != 'H' && side != 'G')
        return true;
    const int team = side == 'H' ? kHomeTeam : kGuestTeam;
    const auto slot = parseNumberFromOneByte(frame, 3);
    // The test for a missing value must come first, as the optional is read right after it.
    if (!slot || *slot < 1 || *slot > 5)
        return true;
    BasketballDeviceDataReceiver& b = basketball();
    const int n = int(*slot);
    // Fields that cannot be parsed are sent as 0. After the 's', the text "H323412" sets home slot
    // 3 to number 23, 4 fouls and 12 points.
    b.setPlayerNumberIfNeedsUpdate(team, n, parseNumberFromTwoBytes(frame, 4).value_or(0));
    b.setPlayerFoulsIfNeedsUpdate(team, n, parseNumberFromOneByte(frame, 6).value_or(0));
    b.setPlayerPointsIfNeedsUpdate(team, n, parseNumberFromTwoBytes(frame, 7).value_or(0));
    return true;
}
