/*
 * Turns one raw frame from a scoreboard controller or radar gun into field updates on the current
 * receiver. interpretRawData() and interpretFrame() reduce the source to a device number,
 * interpretDevice() passes the frame to that make's virtual handler, and the handler checks it,
 * reads fixed byte positions and calls the receiver's setters. Score and period pushes first test
 * the relinquish flags, which bindRelinquishFlag() ties to the user defaults. Daktronics frames
 * have a separate path: updateDaktronicsRecord() checks a slice and merges it into a record for
 * subclasses to read. The two clock text conversions are free functions without decoder state.
 */
#include "TSSportDeviceDataController.h"

#include "TSApplicationCommands.h"
#include "TSDecoderBytes.h"
#include "TSLocalizedString.h"
#include "TSNullDeviceDataReceivers.h"
#include "TSUserDefaults.h"

#include <QObject>
#include <QStringDecoder>

#include <cmath>
#include <cstring>

using namespace TSDecoderBytes;

TSSportDeviceDataController::TSSportDeviceDataController(TSUserDefaults& defaults) : m_defaults(defaults) {}

TSSportDeviceDataController::TSSportDeviceDataController()
    : TSSportDeviceDataController(TSUserDefaults::standardUserDefaults())
{
}

// Members are destroyed in reverse order of declaration, so m_observations goes before
// m_relinquish, whose flags the observation callbacks write. Keep that order in the class.
TSSportDeviceDataController::~TSSportDeviceDataController() = default;

int TSSportDeviceDataController::deviceForProtocol(const QString& protocolName)
{
    // Built once, on the first call. Names must match exactly, hyphens and case included:
    // "Electro-Mech" has a hyphen, "FairPlayMP70" has none.
    static const QHash<QString, int> devices = {
        {QStringLiteral("AllAmerican8000"), AllAmerican8000},
        {QStringLiteral("AllAmerican9000"), AllAmerican9000},
        {QStringLiteral("Daktronics"), Daktronics},
        {QStringLiteral("DaktronicsTV"), DaktronicsTV},
        {QStringLiteral("Electro-Mech"), ElectroMech},
        {QStringLiteral("Eversan"), Eversan},
        {QStringLiteral("FairPlayMP70"), FairPlayMP70},
        {QStringLiteral("Jugs"), Jugs},
        {QStringLiteral("OES"), OES},
        {QStringLiteral("Scorebot"), Scorebot},
        {QStringLiteral("Stalker"), Stalker},
        {QStringLiteral("StatCrew"), StatCrew},
    };
    return devices.value(protocolName, Unknown);
}

bool TSSportDeviceDataController::interpretRawData(const QVariantMap& params)
{
    // A parser's protocol never changes: its device number is looked up once
    // per parser, not per frame.
    const QObject* parser = params.value(TSApplicationCommandParser).value<QObject*>();
    // m_lastParser is a QPointer, so it turns null when the parser is destroyed. A new parser that
    // happens to get the same address is therefore looked up afresh instead of inheriting the old
    // device number. A null parser enters this branch each time and ends as Unknown.
    if (!parser || parser != m_lastParser.data()) {
        m_lastParser = parser;
        m_lastParserDevice = deviceForProtocol(parser ? parser->property("supportedProtocol").toString() : QString());
    }
    return interpretDevice(m_lastParserDevice, params.value(TSApplicationCommandRawDataParamData).toByteArray());
}

bool TSSportDeviceDataController::interpretFrame(const QString& protocolName, const QByteArray& frame)
{
    // Looks the name up on each call and leaves the parser cache of interpretRawData() alone.
    return interpretDevice(deviceForProtocol(protocolName), frame);
}

bool TSSportDeviceDataController::interpretDevice(int device, const QByteArray& frame)
{
    // The handlers are virtual, so a sport's override is reached from here without a table of its
    // own.
    switch (device) {
    case AllAmerican8000: return handleAllAmerican8000SerialMessage(frame);
    case AllAmerican9000: return handleAllAmerican9000SerialMessage(frame);
    case Daktronics: return handleDaktronicsSerialMessage(frame);
    case DaktronicsTV: return handleDaktronicsTVSerialMessage(frame);
    case ElectroMech: return handleElectroMechSerialMessage(frame);
    case Eversan: return handleEversanSerialMessage(frame);
    case FairPlayMP70: return handleFairPlayMP70SerialMessage(frame);
    case Jugs: return handleJugsSerialMessage(frame);
    case OES: return handleOESSerialMessage(frame);
    case Scorebot: return handleScorebotNetworkMessage(frame);
    case Stalker: return handleStalkerSerialMessage(frame);
    // parseLiveData() returns nothing, so the result reports whether a live data controller is
    // set, not whether the frame could be read.
    case StatCrew:
        parseLiveData(frame);
        return liveDataController() != nullptr;
    default: m_log.warn("unknown", QStringLiteral("Unknown Device Controller")); return false;
    }
}

// Relinquish flags

void TSSportDeviceDataController::bindRelinquishFlag(TSRelinquishFlag flag, const QString& defaultsKey,
                                                     const QString& titleKey)
{
    m_bindings.push_back({flag, defaultsKey, titleKey});
    TSUserDefaults* defaults = &m_defaults;
    // The callback keeps this reference. It stays valid because the flags sit in a fixed array
    // inside an object that can't be copied; a growing container would move them.
    auto& stored = m_relinquish[size_t(flag)];
    // The callback reads the key as a boolean the way the defaults do, so a
    // missing or non-boolean value reads false.
    m_observations.push_back(defaults->observe(
        defaultsKey,
        [defaults, defaultsKey, &stored](const QVariant&, const QVariant&) {
            // Relaxed order is enough because each flag stands alone and publishes no other data.
            // A value given to setRelinquishFlag() lasts only until this callback runs again for
            // the same flag.
            stored.store(defaults->boolForKey(defaultsKey), std::memory_order_relaxed);
        },
        true));
}

QVariantMap TSSportDeviceDataController::getDeviceRelinquishOptions() const
{
    QVariantMap options;
    // The translated title is the map key, so two bindings whose titles translate to the same text
    // leave one entry, the later binding's.
    for (const Binding& binding : m_bindings)
        options.insert(TSLocalizedString(binding.titleKey, QString(), QString()), binding.defaultsKey);
    return options;
}

SportDeviceDataReceiver& TSSportDeviceDataController::receiver() const
{
    // Asks the virtual getter rather than the member, so an override of dataReceiver() counts here
    // too. The null object lets handlers push fields without testing for a missing receiver.
    SportDeviceDataReceiver* r = dataReceiver();
    return r ? *r : TSNullSportDeviceDataReceiver::instance();
}

// Digit and byte readers

namespace {

// Gives 0 to 15, not just 0 to 9: '7' (0x37) gives 7, a space (0x20) gives 0 and ':' (0x3A) gives
// 10. Callers that need a decimal digit reduce or test the result themselves.
int nibble(quint8 byte) { return byte & 0x0F; }

} // namespace

std::optional<qint64> TSSportDeviceDataController::parseNumberFromOneByte(const QByteArray& frame, qsizetype at)
{
    const auto b = byteAt(frame, at);
    if (!b || *b == ':')
        return std::nullopt;
    // The remainder keeps the result a single digit even for a byte whose low nibble is above 9.
    return nibble(*b) % 10;
}

std::optional<qint64> TSSportDeviceDataController::parseNumberFromTwoBytes(const QByteArray& frame, qsizetype at)
{
    if (!covers(frame, at, 2) || frame.at(at + 1) == ':')
        return std::nullopt;
    // " 7" reads 7 and "42" reads 42. A ':' in the tens place counts as 0 because 10 % 10 is 0, so
    // ":5" reads 5, while "4:" was already refused above.
    return (nibble(frame.at(at)) % 10) * 10 + nibble(frame.at(at + 1));
}

std::optional<qint64> TSSportDeviceDataController::parseNumberFromThreeBytes(const QByteArray& frame, qsizetype at)
{
    if (!covers(frame, at, 3) || frame.at(at + 1) == ':')
        return std::nullopt;
    return (nibble(frame.at(at)) % 10) * 100 + (nibble(frame.at(at + 1)) % 10) * 10 + nibble(frame.at(at + 2));
}

std::optional<qint64> TSSportDeviceDataController::parseScoreNumberFromTwoBytes(const QByteArray& frame, qsizetype at)
{
    if (!covers(frame, at, 2) || frame.at(at + 1) == ':')
        return std::nullopt;
    const quint8 first = quint8(frame.at(at));
    // Bit 7 of the tens byte carries the hundred, since the field has room for two digits only:
    // 0xB2 0x35 reads 20 + 5 + 100 = 125, and 0x32 0x35 reads 25.
    return (nibble(first) % 10) * 10 + nibble(frame.at(at + 1)) + ((first & 0x80) ? 100 : 0);
}

double TSSportDeviceDataController::parseTimeFromFourBytes(const QByteArray& frame, qsizetype at, bool* running)
{
    if (!covers(frame, at, 4))
        return 0;
    // Written only when the four bytes are inside the frame, so a caller that passes running must
    // give it a starting value.
    if (running)
        *running = !(quint8(frame.at(at)) & 0x80);
    const int a = nibble(frame.at(at));
    const int b = nibble(frame.at(at + 1));
    const int c = nibble(frame.at(at + 2));
    const int d = nibble(frame.at(at + 3));
    // A nibble of 0xA marks a blank position, and which ends are blank tells the layout. A space
    // has nibble 0 and so counts as a zero, not as a blank.
    const bool blankA = a == 0xA, blankB = b == 0xA, blankC = c == 0xA, blankD = d == 0xA;
    // Both ends filled is mm:ss: 1 2 3 4 gives 12 * 60 + 34 = 754.
    if (!blankA && !blankD)
        return (a * 10 + b) * 60 + c * 10 + d;
    // Only the first blank is m:ss: blank 5 0 7 gives 5 * 60 + 7 = 307.
    if (blankA && !blankD)
        return b * 60 + c * 10 + d;
    // Only the last blank is ss.t: 4 5 3 blank gives 45.3.
    if (!blankA && blankD)
        return a * 10 + b + c * 0.1;
    // Both ends blank is s.t: blank 9 4 blank gives 9.4. If either middle digit is blank as well,
    // the time is 0.
    if (!blankB && !blankC)
        return b + c * 0.1;
    return 0;
}

float TSSportDeviceDataController::gameTime(const QByteArray& frame, qsizetype at)
{
    if (!covers(frame, at, 5))
        return 0;
    const int a = nibble(frame.at(at)), b = nibble(frame.at(at + 1)), c = nibble(frame.at(at + 2)),
              d = nibble(frame.at(at + 3)), e = nibble(frame.at(at + 4));
    // The nibbles 1 2 3 4 5 give 12 * 60 + 34 + 0.5 = 754.5.
    return float((a * 10 + b) * 60 + c * 10 + d + e * 0.1);
}

qint64 TSSportDeviceDataController::integerFromAllAmerican8000Byte(quint8 byte)
{
    if (byte == 0x0A)
        return 0;
    // Each nibble is one decimal digit, so 0x45 gives 45. The high nibble isn't reduced: 0xA5
    // gives 105, and inGamePlayerStat() relies on that surplus of 100 to recognise a blank tens
    // digit. The test above keeps 0x0A from reading 10.
    return (byte >> 4) * 10 + nibble(byte);
}

qint64 TSSportDeviceDataController::integerFromAllAmerican9000Byte(quint8 byte)
{
    if (byte == 0x0A)
        return 0;
    // Unlike the 8000 reader, this one turns a high nibble of 0xA into 0, so 0xA5 gives 5 rather
    // than 105.
    return (((byte >> 4) % 10) * 10 + nibble(byte)) % 256;
}

QString TSSportDeviceDataController::stringNumberFromAllAmerican(quint8 byte)
{
    // Blank and zero stay distinct in the text: 0xAA gives a space and 0x00 gives "00", where the
    // general case would give "10" and "0". Other values have no leading zero: 0x07 and 0xA7 both
    // give "7".
    if (byte == 0xAA)
        return QStringLiteral(" ");
    if (byte == 0x00)
        return QStringLiteral("00");
    return QString::number((((byte >> 4) % 10) * 10 + nibble(byte)) % 256);
}

int TSSportDeviceDataController::inGamePlayerStat(quint8 byte)
{
    // Must be caught before the general case, which would read 0xAA as 110 and return 10.
    if (byte == 0xAA)
        return 0;
    const qint64 v = integerFromAllAmerican8000Byte(byte);
    // A blank tens digit adds 100 in the 8000 reader, taken off again here: 0xA7 reads 107 and
    // returns 7.
    return int(v < 100 ? v : v - 100);
}

void TSSportDeviceDataController::handlePeriod(int period)
{
    // Pushes without looking at the relinquish flag, so callers test relinquishPeriod() before
    // they call.
    receiver().setPeriodIfNeedsUpdate(decimal(period));
}

// Validators

bool TSSportDeviceDataController::validateAllAmerican8000SerialMessage(const QByteArray& frame)
{
    return frame.size() == 32;
}

bool TSSportDeviceDataController::validateAllAmerican9000SerialMessage(const QByteArray& frame)
{
    if (frame.size() != 34)
        return false;
    // The CRC covers the first 32 bytes and follows them high byte first: 0x12AB is sent as 0x12,
    // 0xAB.
    const quint16 crc = crc16CcittFalse(frame.constData(), 32);
    return quint8(frame.at(32)) == (crc >> 8) && quint8(frame.at(33)) == (crc & 0xFF);
}

bool TSSportDeviceDataController::validateOESSerialChecksum(const QByteArray& frame, quint8* calculated) const
{
    const qsizetype n = frame.size();
    // Leaves calculated unwritten, which is why the callers start their checksum variable at 0
    // before logging it.
    if (n < 3)
        return false;
    unsigned sum = 0;
    for (qsizetype i = 0; i < n - 2; ++i)
        sum += quint8(frame.at(i));
    // A sum of 0x110 drops to 0x10, which is below 0x20 and becomes 0x30. The expected byte is
    // therefore never an ASCII control code below 0x20, such as the CR that ends the frame.
    quint8 checksum = quint8(sum % 256) & 0x7F;
    if (checksum < 0x20)
        checksum += 0x20;
    if (calculated)
        *calculated = checksum;
    return checksum == quint8(frame.at(n - 2));
}

bool TSSportDeviceDataController::validateOESSerialMessage(const QByteArray& frame)
{
    const QString text = description(frame);
    // The length test comes first because bytes 0 and 1 are read below. Each fault logs under its
    // own key, so that the rate limit on one kind doesn't silence another.
    if (frame.size() < 2) {
        m_log.warn("oes-length", QStringLiteral("Invalid serial message length (less than 2 bytes) %1").arg(text));
        return false;
    }
    if (quint8(frame.at(0)) != 0x02) {
        m_log.warn("oes-start", QStringLiteral("Invalid start of message: %1").arg(text));
        return false;
    }
    quint8 checksum = 0;
    if (!validateOESSerialChecksum(frame, &checksum)) {
        m_log.warn("oes-checksum", QString::asprintf("Invalid message checksum (%x)! ", checksum) + text);
        return false;
    }
    if (frame.at(1) != 'f') {
        m_log.warn("oes-type", QStringLiteral("Invalid message type: %1").arg(text));
        return false;
    }
    if (frame.size() != 25) {
        m_log.warn("oes-type-length", QStringLiteral("Invalid message length for type: %1").arg(text));
        return false;
    }
    return true;
}

bool TSSportDeviceDataController::validateDaktronicsSerialMessage(const QByteArray&) { return false; }
bool TSSportDeviceDataController::validateDaktronicsTVSerialMessage(const QByteArray&) { return false; }
bool TSSportDeviceDataController::validateJugsSerialMessage(const QByteArray& frame) { return frame.size() == 7; }
bool TSSportDeviceDataController::validateStalkerSerialMessage(const QByteArray& frame) { return frame.size() == 7; }
bool TSSportDeviceDataController::validateScorebotNetworkMessage(const QByteArray&) { return false; }

// Common handlers

bool TSSportDeviceDataController::handleAllAmerican8000SerialMessage(const QByteArray& frame)
{
    // The size is tested again because the validator is virtual and an override may accept frames
    // of other lengths.
    if (!validateAllAmerican8000SerialMessage(frame) || frame.size() < 32)
        return false;
    SportDeviceDataReceiver& r = receiver();
    r.setHornIfNeedsUpdate(bit(frame, 3, 7));
    const long minutes = long(integerFromAllAmerican8000Byte(at(frame, 4)));
    const long seconds = long(integerFromAllAmerican8000Byte(at(frame, 5)));
    // This flag picks the clock form: clear shows bytes 4 and 5 as minutes and seconds, set shows
    // byte 5 as seconds and byte 6, taken as a plain number, as tenths.
    if (!bit(frame, 3, 4))
        r.setGameTimeIfNeedsUpdate(clockText(minutes, ':', seconds, true, true));
    else
        r.setGameTimeIfNeedsUpdate(clockText(seconds, '.', at(frame, 6), true, false));
    r.setAuxTimeIfNeedsUpdate(twoDigitDecimal(integerFromAllAmerican8000Byte(at(frame, 7))));
    // Only frames with this value in byte 9 carry scores and period here. Others still update the
    // horn, the clock and the auxiliary time, and count as decoded.
    if (at(frame, 9) == 0x11) {
        if (!relinquishScore()) {
            // The score byte holds two digits and the byte after it flags the hundred: 0x25 reads
            // 25, or 125 when the next byte has any bit of the mask set.
            const qint64 one = integerFromAllAmerican8000Byte(at(frame, 10)) + ((at(frame, 11) & 0x86) ? 100 : 0);
            const qint64 two = integerFromAllAmerican8000Byte(at(frame, 12)) + ((at(frame, 13) & 0x86) ? 100 : 0);
            r.setTeamOneScoreIfNeedsUpdate(decimal(one));
            r.setTeamTwoScoreIfNeedsUpdate(decimal(two));
        }
        if (!relinquishPeriod())
            handlePeriod(at(frame, 14) & 0x0F);
    }
    return true;
}

bool TSSportDeviceDataController::handleAllAmerican9000SerialMessage(const QByteArray& frame)
{
    // An override of the validator may accept frames of any length, so the size test must stay
    // here as well.
    if (!validateAllAmerican9000SerialMessage(frame) || frame.size() < 34)
        return false;
    // A frame with another value in byte 1 is accepted, but nothing is pushed from it.
    if (at(frame, 1) != 0)
        return true;
    SportDeviceDataReceiver& r = receiver();
    const quint8 f = at(frame, 14);
    r.setHornIfNeedsUpdate(f & 0x01);
    // With neither bit set the receiver keeps its last possession. Otherwise 0x10 gives true, and
    // 0x20 alone gives false.
    if (f & 0x30)
        r.setTeamPossessionIfNeedsUpdate(f & 0x10);
    // These bytes are plain binary, not a decimal digit per nibble as on the 8000: 0x0C is 12.
    const int hours = at(frame, 3), minutes = at(frame, 4), seconds = at(frame, 5), tenths = at(frame, 6);
    // A non-zero hour wins over flag 0x04: 1, 5 and 9 give "1:05:09" whatever the flag says.
    if (hours != 0)
        r.setGameTimeIfNeedsUpdate(QString::asprintf("%i:%02i:%02i", hours, minutes, seconds));
    else if (!(f & 0x04))
        r.setGameTimeIfNeedsUpdate(QString::asprintf("%02i:%02i", minutes, seconds));
    else
        r.setGameTimeIfNeedsUpdate(QString::asprintf("%02i:%i", seconds, tenths));
    if (!relinquishScore()) {
        r.setTeamOneScoreIfNeedsUpdate(QString::number(at(frame, 15)));
        r.setTeamTwoScoreIfNeedsUpdate(QString::number(at(frame, 16)));
    }
    if (!relinquishPeriod())
        handlePeriod(at(frame, 17));
    return true;
}

bool TSSportDeviceDataController::handleEversanSerialMessage(const QByteArray& frame)
{
    if (frame.size() < 26)
        return false;
    const float t = gameTime(frame, 6);
    const int whole = int(t);
    // Below a minute the clock shows seconds and tenths, from 60 on minutes and seconds: 754.5
    // splits into 12 and 34, and the tenths are dropped.
    if (t < 60)
        receiver().setGameTimeIfNeedsUpdate(clockText(whole % 60, '.', int(t * 10) % 10, true, false));
    else
        receiver().setGameTimeIfNeedsUpdate(clockText(whole / 60, ':', whole % 60, true, true));
    return true;
}

bool TSSportDeviceDataController::handleFairPlayMP70SerialMessage(const QByteArray& frame)
{
    // Checks the framing bytes only and pushes no field. The empty test must come first, since
    // front() and back() need at least one byte.
    return !frame.isEmpty() && quint8(frame.front()) == 0x02 && quint8(frame.back()) == 0x03;
}

bool TSSportDeviceDataController::handleElectroMechSerialMessage(const QByteArray&) { return true; }

namespace {

// The speed of a radar frame: its first three characters as a decimal
// integer; 0 when the frame is not UTF-8. A gun that ends its lines with CR LF
// starts every frame after the first with the LF, which is not part of the
// speed.
qint64 radarSpeed(const QByteArray& frame)
{
    // Stateless makes a multi-byte sequence cut off at the frame's end an error instead of input
    // held for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() does its work only when its result becomes a QString. The explicit type matters:
    // with auto, hasError() below would run before anything was decoded.
    QString text = decoder.decode(frame);
    if (decoder.hasError())
        return 0;
    // The LF has to go before the cut to three characters, or "\n101" would keep only "10" of its
    // speed.
    if (text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    return leadingInteger(text.left(3));
}

} // namespace

bool TSSportDeviceDataController::handleJugsSerialMessage(const QByteArray& frame)
{
    const qint64 speed = radarSpeed(frame);
    SportDeviceDataReceiver& r = receiver();
    if (speed > 0)
        r.setRadarIfNeedsUpdate(decimal(speed));
    else if (!r.holdRadarSpeed())
        r.setRadarIfNeedsUpdate(QStringLiteral(" "));
    return true;
}

bool TSSportDeviceDataController::handleStalkerSerialMessage(const QByteArray& frame)
{
    // A virtual call, so a subclass that overrides the Jugs handler changes Stalker frames too.
    return handleJugsSerialMessage(frame);
}

bool TSSportDeviceDataController::handleOESSerialMessage(const QByteArray& frame)
{
    // The clock is in bytes 2 to 5, the period in 6 and the scores in 7 to 8 and 9 to 10, so 11
    // bytes is the least that holds them all.
    if (frame.size() < 11)
        return true;
    quint8 checksum = 0;
    if (!validateOESSerialChecksum(frame, &checksum)) {
        m_log.warn("oes-checksum",
                   QString::asprintf("Invalid message checksum (%x)! ", checksum) + description(frame));
        return false;
    }
    SportDeviceDataReceiver& r = receiver();
    const double t = parseTimeFromFourBytes(frame, 2);
    const int whole = int(t);
    // 45.3 shows as "45.3" and 9.4 as "9.4", without a leading zero; from 60 on the clock turns to
    // minutes and seconds.
    if (t < 60)
        r.setGameTimeIfNeedsUpdate(QString::asprintf("%01d.%01d", whole % 60, int(t * 10) % 10));
    else
        r.setGameTimeIfNeedsUpdate(clockText(whole / 60, ':', whole % 60, false, true));
    if (!relinquishPeriod())
        r.setPeriodIfNeedsUpdate(decimal(parseNumberFromOneByte(frame, 6)));
    if (!relinquishScore()) {
        r.setTeamOneScoreIfNeedsUpdate(decimal(parseScoreNumberFromTwoBytes(frame, 7)));
        r.setTeamTwoScoreIfNeedsUpdate(decimal(parseScoreNumberFromTwoBytes(frame, 9)));
    }
    return true;
}

// The base refuses frames of these makes, whereas it accepts Fair-Play and Electro-Mech frames
// without pushing a field.
bool TSSportDeviceDataController::handleDaktronicsSerialMessage(const QByteArray&) { return false; }
bool TSSportDeviceDataController::handleDaktronicsTVSerialMessage(const QByteArray&) { return false; }
bool TSSportDeviceDataController::handleScorebotNetworkMessage(const QByteArray&) { return false; }
void TSSportDeviceDataController::parseLiveData(const QByteArray&) {}

namespace {

constexpr char kDaktronicsSOH = 0x01;
constexpr char kDaktronicsSTX = 0x02;
constexpr char kDaktronicsEOT = 0x04;
constexpr char kDaktronicsETB = 0x17;
// The frame's bytes before its text and after it (EOT, checksum, ETB).
constexpr qsizetype kDaktronicsHead = 12;
// EOT, two checksum digits and ETB make 4. The 12 bytes ahead of the text are SOH, six prefix
// digits, four index digits and STX.
constexpr qsizetype kDaktronicsTail = 4;
// The eight "0" between SYN and SOH count in the checksum.
constexpr unsigned kDaktronicsLeadSum = 8 * '0';

} // namespace

QString TSSportDeviceDataController::daktronicsFrameFault(const QByteArray& frame)
{
    const qsizetype n = frame.size();
    // Keep this first: the fixed positions read below, from both ends, are inside the frame only
    // from 16 bytes on. A frame of exactly 16 has an empty text and can still be sound.
    if (n < kDaktronicsHead + kDaktronicsTail)
        return QStringLiteral("frame of %1 bytes").arg(n);
    if (frame.at(0) != kDaktronicsSOH || frame.at(n - 1) != kDaktronicsETB)
        return QStringLiteral("no SOH or ETB");
    if (std::memcmp(frame.constData() + 1, "004210", 6) != 0)
        return QStringLiteral("prefix is not 004210");
    for (qsizetype i = 7; i < 11; ++i) {
        if (frame.at(i) < '0' || frame.at(i) > '9')
            return QStringLiteral("start index is not four digits");
    }
    if (frame.at(11) != kDaktronicsSTX)
        return QStringLiteral("no STX");
    if (frame.at(n - 4) != kDaktronicsEOT)
        return QStringLiteral("no EOT");
    for (qsizetype i = kDaktronicsHead; i < n - kDaktronicsTail; ++i) {
        const quint8 c = quint8(frame.at(i));
        if (c < 0x20 || c > 0x7E)
            return QStringLiteral("text byte 0x%1 is not printable").arg(c, 2, 16, QLatin1Char('0'));
    }
    // For an empty text at start index 0, the bytes from SOH through EOT add up to 494. With the
    // 384 of the lead that is 878, or 0x36E, so the frame must carry "6E".
    unsigned sum = kDaktronicsLeadSum;
    for (qsizetype i = 0; i <= n - 4; ++i)
        sum += quint8(frame.at(i));
    static constexpr char kHex[] = "0123456789ABCDEF";
    const char expected[2] = {kHex[(sum >> 4) & 0x0F], kHex[sum & 0x0F]};
    // The comparison is exact, so lower-case checksum digits are refused.
    if (frame.at(n - 3) != expected[0] || frame.at(n - 2) != expected[1])
        return QStringLiteral("checksum is not %1").arg(QString::fromLatin1(expected, 2));
    return {};
}

qint64 TSSportDeviceDataController::daktronicsStartIndex(const QByteArray& frame)
{
    qint64 index = 0;
    // "0012" gives 12. The digits aren't tested here, so daktronicsFrameFault() has to pass the
    // frame first.
    for (qsizetype i = 7; i < 11 && i < frame.size(); ++i)
        index = index * 10 + (frame.at(i) - '0');
    return index;
}

bool TSSportDeviceDataController::updateDaktronicsRecord(const QByteArray& frame, TSDaktronicsRecord& record,
                                                         bool logDetail)
{
    // The length and start index below rely on this check: a 10-byte frame would otherwise give a
    // text length of -6. The log shows at most the first 64 bytes.
    if (const QString fault = daktronicsFrameFault(frame); !fault.isEmpty()) {
        m_log.warn("daktronics-frame",
                   QStringLiteral("dropped Daktronics frame (%1): %2").arg(fault, description(frame.left(64))));
        return false;
    }
    const qsizetype n = frame.size();
    const qsizetype length = n - kDaktronicsHead - kDaktronicsTail;
    const qint64 offset = daktronicsStartIndex(frame);
    if (!record.apply(offset, frame.constData() + kDaktronicsHead, length, frame.constData() + 1)) {
        // Another sport's console (a basketball one before the hockey
        // screen) sends the same slices all game long: each start index is
        // named once.
        const QByteArray slice = QByteArray::number(offset);
        m_log.warnOnce("daktronics-range", slice, QStringLiteral("data out of range for struct"));
        if (logDetail) {
            m_log.warnOnce("daktronics-range-detail", slice,
                           QString::asprintf("msg: %s offset: %d len: %lu (%lu > %lu)", qPrintable(description(frame)),
                                             int(offset), (unsigned long)length, (unsigned long)(offset + length),
                                             (unsigned long)record.length()));
        }
        return false;
    }
    return true;
}

bool TSSportDeviceDataController::updateDaktronicsRecord(const QByteArray& frame, TSSharedDaktronicsRecord& shared,
                                                         TSDaktronicsRecord& copy, bool logDetail)
{
    // The lock is held over both the update and the copy, so that no other decoder's slice can
    // come between them. The nested call doesn't take it, and must not if the mutex isn't
    // recursive.
    std::lock_guard guard(shared.lock);
    // A refused frame returns before the copy, so the decoder doesn't pick up slices that others
    // have added since its last accepted frame.
    if (!updateDaktronicsRecord(frame, shared.record, logDetail))
        return false;
    copy.copyFrom(shared.record);
    return true;
}

// Electro-Mech clock texts

namespace {

// The number at the start of a piece, as a decimal reading of the text does:
// leading blanks, a sign, digits with one point; 0 when there is none.
double leadingDouble(const QString& piece)
{
    qsizetype i = 0;
    while (i < piece.size() && piece.at(i).isSpace())
        ++i;
    const qsizetype start = i;
    if (i < piece.size() && (piece.at(i) == u'-' || piece.at(i) == u'+'))
        ++i;
    // A second point ends the number: "1.2.3" reads 1.2.
    bool point = false;
    while (i < piece.size() && (piece.at(i).isDigit() || (piece.at(i) == u'.' && !point))) {
        point = point || piece.at(i) == u'.';
        ++i;
    }
    bool ok = false;
    const double value = piece.mid(start, i - start).toDouble(&ok);
    // An empty piece, or a sign or point alone, fails to convert and counts as 0.
    return ok ? value : 0;
}

} // namespace

double SecondsFromClockString(const QString& text)
{
    if (text.isEmpty() || text == QLatin1String("--:--:--"))
        return 0;
    QList<double> pieces;
    qsizetype from = 0;
    // Runs one step past the last character so that the end of the text closes the final piece.
    // "12:" thus gives 12 and an empty piece, or 720 seconds. A '-' separates rather than negates:
    // "-5" gives an empty piece and 5.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text.at(i) == u'-' || text.at(i) == u';' || text.at(i) == u':' || text.at(i) == u',') {
            pieces.append(leadingDouble(text.mid(from, i - from)));
            from = i + 1;
        }
    }
    // "12:34.5" gives 754.5, since the point stays inside its piece. "1:02:03" gives 3723 and
    // "0:12:34:5" also gives 754.5, its last piece counting tenths. Five or more pieces give 0.
    switch (pieces.size()) {
    case 1: return pieces[0];
    case 2: return pieces[0] * 60 + pieces[1];
    case 3: return pieces[0] * 3600 + pieces[1] * 60 + pieces[2];
    case 4: return pieces[0] * 3600 + pieces[1] * 60 + pieces[2] + pieces[3] * 0.1;
    default: return 0;
    }
}

QString ClockStringFromSeconds(double seconds)
{
    const double a = std::fabs(seconds);
    // Must precede the conversions to long, which are undefined for infinity and NaN.
    if (!std::isfinite(a))
        return QStringLiteral("00.0");
    // Taking the remainder while still a double keeps a very large time inside the range of long.
    const long s = long(std::fmod(std::trunc(a), 60.0));
    if (a < 60)
        return QString::asprintf("%02ld.%ld", s, std::lround((seconds - std::floor(seconds)) * 10));
    // 3754 seconds are 62 minutes and 34 seconds; the hour falls away and the text is "02:34".
    const long minutes = long(std::fmod(std::trunc(a / 60), 60.0));
    return clockText(minutes, ':', s, true, true);
}
