/*
 * Answers VDCP requests as a device, over TCP or a serial line, by turning them into application
 * commands and framing the results. Both transports cut the byte stream into messages, hand these
 * to the main thread and end in responseForMessage, which checks the sum, finds the lookup entry
 * and runs its handler or posts its command. What belongs to one peer, such as its port, name list
 * and last reply, lives in a connection found by key: the TCP identifier or the serial device
 * path. It must be added before messages arrive, or handlers that need one answer NAK.
 */
#include "TSProtocolParserVDCP.h"

#include "TSCommLog.h"
#include "TSCommUtilities.h"
#include "TSSerialHardwareCommunicator.h"
#include "TSTCPNetworkHardwareCommunicator.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <cstdlib>

namespace {

using Connection = std::shared_ptr<TSVDCPInternalConnection>;

// Characters outside ASCII cannot go as one byte each; they go as "?".
QByteArray asciiBytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text)
        bytes.append(c.unicode() > 0x7F ? '?' : static_cast<char>(c.unicode()));
    return bytes;
}

// The application's time under the key as BCD, frames first: 01:02:03:04 goes out as 04 03 02 01.
// An absent or unconvertible value counts as zero time, so the reply keeps its length when nothing
// is cued.
QByteArray timeBytes(const QVariantMap& answer, const QString& key)
{
    const QVariant value = answer.value(key);
    const TSTimeCode code = value.canConvert<TSTimeCode>() ? value.value<TSTimeCode>() : TSTimeCode::zeroTime();
    auto bcd = [](quint64 v) { return static_cast<char>(decimalToBCD(unsigned(std::min<quint64>(v, 99)))); };
    QByteArray data;
    data.append(bcd(code.frames())).append(bcd(code.seconds())).append(bcd(code.minutes())).append(bcd(code.hours()));
    return data;
}

// Callers pass slices cut with mid, which come out short when a message ends early, so this length
// check is what catches truncated time fields.
std::optional<TSTimeCode> timeFromBytes(const QByteArray& data)
{
    if (data.size() != 4)
        return std::nullopt;
    auto field = [&](int i) { return quint64(bcdToDecimal(static_cast<quint8>(data[i]))); };
    return TSTimeCode::timecodeWithFrames(field(0), field(1), field(2), field(3));
}

// The data of a message: after CMD-1 and CMD-2, before the checksum.
QByteArray dataOf(const QByteArray& message)
{
    return message.size() > 3 ? message.mid(2, message.size() - 3) : QByteArray();
}

bool stateHolds(const QVariantMap& state, const QString& key)
{
    return state.contains(key) && state.value(key).toBool();
}

// A clip name with its end: fixed names are 8 bytes, variable ones a length byte first.
std::optional<std::pair<QString, qsizetype>> nameAt(const QByteArray& data, bool variable)
{
    if (variable) {
        if (data.isEmpty())
            return std::nullopt;
        // The cast to quint8 keeps a length above 127 from turning negative. With 03 41 42 43 the
        // name is ABC and the next field starts at offset 4.
        const int length = static_cast<quint8>(data[0]);
        if (data.size() < 1 + length)
            return std::nullopt;
        return std::pair{QString::fromLatin1(data.mid(1, length)).trimmed(), qsizetype(1 + length)};
    }
    if (data.size() < 8)
        return std::nullopt;
    return std::pair{QString::fromLatin1(data.left(8)).trimmed(), qsizetype(8)};
}

} // namespace

TSProtocolParserVDCP::TSProtocolParserVDCP()
    : TSProtocolParser(parserClass())
{
    // Hand-offs, timers and replies run on the main thread, wherever the parser was made.
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
    buildLookupDictionary();
}

TSProtocolParserVDCP::~TSProtocolParserVDCP() = default;

TSProtocolParserClass TSProtocolParserVDCP::parserClass()
{
    TSProtocolParserClass cls;
    cls.className = QStringLiteral("TSProtocolParserVDCP");
    cls.supportedProtocol = QStringLiteral("VDCP");
    cls.supportedProtocolDescription =
        QStringLiteral("VDCP allows media playback to be controlled using the VDCP protocol, typically from a video switcher.");
    cls.supportedProtocolIcon = QStringLiteral("NSImageNameNetwork");
    cls.supportedHardwareCommunicators = {QStringLiteral("TSTCPNetworkHardwareCommunicator"),
                                          QStringLiteral("TSSerialHardwareCommunicator")};
    cls.protocolBehaviorMask = TSProtocolBehaviorDevice;
    cls.create = [] { return std::make_shared<TSProtocolParserVDCP>(); };
    return cls;
}

// The two's complement of the byte sum, so a body and its checksum add up to zero modulo 256: for
// 30 01 the sum is 31 and the checksum CF. responseForMessage checks a message by running this
// over both together.
quint8 TSProtocolParserVDCP::checksum(const QByteArray& bytes)
{
    unsigned sum = 0;
    for (char b : bytes)
        sum += static_cast<quint8>(b);
    return static_cast<quint8>((0x100 - (sum & 0xFF)) & 0xFF);
}

// Builds STX, count, body, checksum. The count covers the body alone and is one byte, so a body
// must stay within 255 bytes for the receiver to find its end.
QByteArray TSProtocolParserVDCP::frame(const QByteArray& body)
{
    QByteArray out;
    out.append(kSTX).append(static_cast<char>(body.size() & 0xFF)).append(body).append(static_cast<char>(checksum(body)));
    return out;
}

// Fixed names fill exactly eight bytes: CLIP1 gets three spaces, and a ninth character is cut.
// Long names that share their first eight characters therefore look alike to the peer.
QByteArray TSProtocolParserVDCP::truncateOrPadFilenameTo8Bytes(const QString& name)
{
    QByteArray bytes = asciiBytes(name).left(8);
    while (bytes.size() < 8)
        bytes.append(' ');
    return bytes;
}

QByteArray TSProtocolParserVDCP::bytesForFileList(const QStringList& names, bool variableLength)
{
    QByteArray out;
    for (const QString& name : names) {
        if (variableLength) {
            // One byte of the limit is left for the length, so AB becomes 02 41 42. handleNames
            // works out sizes with the same cut, and the two have to agree.
            const QByteArray bytes = asciiBytes(name).left(kMaxListBytes - 1);
            out.append(static_cast<char>(bytes.size())).append(bytes);
        } else {
            out.append(truncateOrPadFilenameTo8Bytes(name));
        }
    }
    return out;
}

// Fills the table that responseForMessage searches, first by the high digit of CMD-1 and then by
// CMD-2. An entry holds either a handler, which makes its own reply, or an application command,
// which is posted and acknowledged.
void TSProtocolParserVDCP::buildLookupDictionary()
{
    using Self = TSProtocolParserVDCP;
    auto add = [this](const char* name, const char* text, Entry entry) {
        entry.description = QString::fromLatin1(name);
        entry.originalCommand = QString::fromLatin1(text);
        // In 1X05 the first character is the group and the last two are CMD-2. The X stands for
        // the low digit of CMD-1, which plays no part in the lookup. A second entry with the same
        // pair would replace the first.
        m_lookupDictionary[entry.originalCommand.left(1)].insert(entry.originalCommand.mid(2, 2), entry);
    };
    using Op = std::function<QByteArray(Self*, const QByteArray&, const Connection&)>;
    // Wraps an operation so that it runs only when a connection exists, which is why the handlers
    // use theirs without a null check.
    auto handler = [](Op op) {
        Entry e;
        e.handler = [op](Self* self, const QByteArray& message, const QString& key) {
            const Connection connection = self->connectionForKey(key);
            if (!connection) {
                qCWarning(lcCommParser, "no internal connection for %s", qPrintable(key));
                return nakData();
            }
            return op(self, message, connection);
        };
        return e;
    };
    auto op = [](QByteArray (Self::*f)(const QByteArray&, const Connection&)) {
        return Op([f](Self* s, const QByteArray& m, const Connection& c) { return (s->*f)(m, c); });
    };
    auto opFlag = [](QByteArray (Self::*f)(const QByteArray&, const Connection&, bool), bool flag) {
        return Op([f, flag](Self* s, const QByteArray& m, const Connection& c) { return (s->*f)(m, c, flag); });
    };
    auto command = [](const QString& name) {
        Entry e;
        e.applicationCommand = name;
        return e;
    };
    auto ack = [] {
        Entry e;
        e.handler = [](Self*, const QByteArray&, const QString&) { return ackData(); };
        return e;
    };
    // With refill the application is asked for a new list; without it the reply goes on with what
    // the last list left over.
    auto names = [](bool refill, bool variable) {
        return Op([refill, variable](Self* s, const QByteArray& m, const Connection& c) {
            return s->handleNames(m, c, refill, variable);
        });
    };

    add("Stop", "1X00", command(TSApplicationCommandTransportStop));
    add("Play", "1X01", command(TSApplicationCommandTransportPlay));
    add("Still", "1X04", command(TSApplicationCommandTransportPause));
    add("Step", "1X05", handler(op(&Self::handleStep)));
    add("Continue", "1X06", command(TSApplicationCommandTransportPlay));
    add("Jog", "1X07", handler(op(&Self::handleSeek)));
    add("Variable Play", "1X08", handler(op(&Self::handleVariPlay)));
    add("Close Port", "2X21", ack());
    add("Select Port", "2X22", ack());
    add("Play Cue", "2X24", handler(opFlag(&Self::handlePlayCue, false)));
    add("Cue With Data", "2X25", handler(opFlag(&Self::handleCueWithData, false)));
    add("Disk Preroll", "2X43", ack());
    add("Open Port", "3X01", handler(op(&Self::handleOpenPort)));
    add("Next", "3X02", handler(names(false, false)));
    add("Last", "3X03", handler(op(&Self::handleLastRequest)));
    add("Port Status", "3X05", handler(op(&Self::handlePortStatus)));
    add("Position Request", "3X06", handler(op(&Self::handlePositionRequest)));
    add("Active ID Request", "3X07", handler(opFlag(&Self::handleActiveIDRequest, false)));
    add("Device Type Request", "3X08", handler(op(&Self::handleDeviceTypeRequest)));
    add("System Status Request", "3X10", handler(op(&Self::handleSystemStatusRequest)));
    add("ID List", "3X11", handler(names(true, false)));
    add("ID Size Request", "3X14", handler(op(&Self::handleIDSizeRequest)));
    add("ID Request", "3X16", handler(op(&Self::handleIDRequest)));
    add("Port Status", "3X25", handler(op(&Self::handleMultiplePortStatus)));
    // Groups 9, A and B are 1, 2 and 3 with the top bit set, and the name-carrying requests among
    // them use the variable-length form.
    add("Play Cue (Var Len)", "9X24", handler(opFlag(&Self::handlePlayCue, true)));
    add("Cue With Data (Var Len)", "9X25", handler(opFlag(&Self::handleCueWithData, true)));
    add("Play Cue (Var Len)", "AX24", handler(opFlag(&Self::handlePlayCue, true)));
    add("Cue With Data (Var Len)", "AX25", handler(opFlag(&Self::handleCueWithData, true)));
    add("Next (Var Len)", "BX02", handler(names(false, true)));
    add("Last (Var Len)", "BX03", handler(op(&Self::handleLastRequest)));
    add("Active ID Request (Var Len)", "BX07", handler(opFlag(&Self::handleActiveIDRequest, true)));
    add("ID List (Var Len)", "BX11", handler(names(true, true)));
    add("ID Size Request (Var Len)", "BX14", handler(op(&Self::handleIDSizeRequest)));
    add("ID Request (Var Len)", "BX16", handler(op(&Self::handleIDRequest)));
    add("Port Status (Var Len)", "BX25", handler(op(&Self::handleMultiplePortStatus)));
}

// The lock covers only the lookup. The shared pointer keeps the connection valid for its user even
// if it is removed from the map meanwhile. An unknown key gives null.
std::shared_ptr<TSVDCPInternalConnection> TSProtocolParserVDCP::connectionForKey(const QString& key) const
{
    std::lock_guard lock(m_connectionsLock);
    return m_connections.value(key);
}

std::shared_ptr<TSVDCPInternalConnection> TSProtocolParserVDCP::addConnection(const QString& key)
{
    auto connection = std::make_shared<TSVDCPInternalConnection>();
    std::lock_guard lock(m_connectionsLock);
    m_connections.insert(key, connection);
    return connection;
}

int TSProtocolParserVDCP::connectionCount() const
{
    std::lock_guard lock(m_connectionsLock);
    return int(m_connections.size());
}

TSCommandParams TSProtocolParserVDCP::portParams(const Connection& connection, qint64 port) const
{
    Q_UNUSED(connection);
    TSCommandParams params;
    params.insert(TSApplicationCommandPortNumber, port);
    return params;
}

// Sends a command to the application with the connection's port number added. Extras are inserted
// last and so win over an equal key. Without a connection the port is 0, so plain commands can
// still be posted.
QVariant TSProtocolParserVDCP::post(const QString& command, const Connection& connection, TSCommandParams extra)
{
    TSCommandParams params = portParams(connection, connection ? connection->vdcpPort : 0);
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        params.insert(it.key(), it.value());
    return sendApplicationCommand(command, params);
}

QVariantMap TSProtocolParserVDCP::cuedMedia(const Connection& connection)
{
    return post(TSApplicationCommandGetCuedMedia, connection).toMap();
}

// The common end of both transports. The message runs from CMD-1 through the checksum, without STX
// and count. Short, corrupt and unknown messages get a NAK before anything is posted.
QByteArray TSProtocolParserVDCP::responseForMessage(const QByteArray& message, const QString& key)
{
    if (message.size() < 3) {
        qCWarning(lcCommParser, "message too short %s", qPrintable(tsCommDataDescription(message)));
        return nakData();
    }
    // CMD-1 through the checksum add up to zero.
    if (checksum(message) != 0) {
        qCWarning(lcCommParser, "bad checksum %s", qPrintable(tsCommDataDescription(message)));
        return nakData();
    }
    const quint8 cmd1 = static_cast<quint8>(message[0]);
    const QString group = QString::asprintf("%X", cmd1 >> 4);
    const QString second = QString::asprintf("%02X", static_cast<quint8>(message[1]));
    // 3X05 and 3X06 stay out of the traffic log even with debugging on; the warnings and the
    // unhandled-message line do not depend on this flag.
    const bool debug = TSCommDefaults::debugTraffic()
        && !(group == QLatin1String("3") && (second == QLatin1String("05") || second == QLatin1String("06")));
    const auto groupIt = m_lookupDictionary.constFind(group);
    const Entry* entry = nullptr;
    if (groupIt != m_lookupDictionary.constEnd()) {
        const auto it = groupIt->constFind(second);
        if (it != groupIt->constEnd())
            entry = &*it;
    }
    if (!entry) {
        qCInfo(lcCommParser, "\t!!!!!!\tMessage not handled! %s", qPrintable(tsCommDataDescription(message)));
        return nakData();
    }
    if (debug)
        qCInfo(lcCommParser, "command (%s) %s => %s", qPrintable(key), qPrintable(tsCommDataDescription(message)),
               qPrintable(entry->description));
    if (entry->handler) {
        const QByteArray reply = entry->handler(this, message, key);
        if (debug)
            qCInfo(lcCommParser, "\treturning %s", qPrintable(tsCommDataDescription(reply)));
        return reply;
    }
    post(entry->applicationCommand, connectionForKey(key));
    return ackData();
}

// Transport

QByteArray TSProtocolParserVDCP::handleStep(const QByteArray&, const Connection& c)
{
    post(TSApplicationCommandTransportStep, c, {{TSApplicationCommandTransportParameterDirection, 1}});
    return ackData();
}

// A jog by a signed frame count, in one byte or in four with the high byte first. FF is -1 and
// becomes a single step back; FF FF FF F6 is -10 and becomes a seek over 10 frames with direction
// -1. Other lengths post a bare seek.
QByteArray TSProtocolParserVDCP::handleSeek(const QByteArray& m, const Connection& c)
{
    const QByteArray data = dataOf(m);
    qint64 count = 0;
    if (data.size() == 1) {
        count = static_cast<qint8>(data[0]);
    } else if (data.size() == 4) {
        count = static_cast<qint32>((quint32(quint8(data[0])) << 24) | (quint32(quint8(data[1])) << 16)
                                    | (quint32(quint8(data[2])) << 8) | quint32(quint8(data[3])));
    } else {
        post(TSApplicationCommandTransportSeek, c);
        return ackData();
    }
    const qint64 frames = std::llabs(count);
    const int direction = count < 0 ? -1 : 1;
    const TSCommandParams params = {{TSApplicationCommandTransportParameterDirection, direction},
                                    {TSApplicationCommandTransportParameterFrames, frames}};
    post(frames == 1 ? TSApplicationCommandTransportStep : TSApplicationCommandTransportSeek, c, params);
    return ackData();
}

// The speed is a signed 24-bit number with 16 fraction bits. 01 00 00 is 1.0 and plays, 00 80 00
// is 0.5 and also plays, FE 00 00 is -2.0 and rewinds.
QByteArray TSProtocolParserVDCP::handleVariPlay(const QByteArray& m, const Connection& c)
{
    const QByteArray data = dataOf(m);
    if (data.size() != 3)
        return nakData();
    qint32 raw = (qint32(quint8(data[0])) << 16) | (qint32(quint8(data[1])) << 8) | qint32(quint8(data[2]));
    if (raw & 0x800000)
        raw -= 0x1000000;
    const double speed = raw / 65536.0;
    if (speed == 0) {
        post(TSApplicationCommandTransportPause, c);
        return ackData();
    }
    const TSCommandParams params = {{TSApplicationCommandTransportParameterSpeed, speed},
                                    {TSApplicationCommandTransportParameterDirection, speed > 0 ? 1 : -1}};
    // Both limits are exclusive: a speed of exactly 1 or -1 is still posted as Play. The speed
    // keeps its sign beside the separate direction.
    if (speed > 1)
        post(TSApplicationCommandTransportFastForward, c, params);
    else if (speed < -1)
        post(TSApplicationCommandTransportRewind, c, params);
    else
        post(TSApplicationCommandTransportPlay, c, params);
    return ackData();
}

// Cues

QByteArray TSProtocolParserVDCP::handlePlayCue(const QByteArray& m, const Connection& c, bool variable)
{
    const auto name = nameAt(dataOf(m), variable);
    if (!name)
        return nakData();
    post(TSApplicationCommandCueMedia, c,
         {{TSApplicationCommandCueMediaParamMediaID, name->first},
          {TSApplicationCommandCueMediaParamSetPlayhead, QVariant::fromValue(TSTimeCode::zeroTime())}});
    return ackData();
}

// Expects the name, then an in point and a duration of four bytes each. In the variable form a
// name of length 5 ends at offset 6, so the in point is at 6 and the duration at 10. If either is
// cut short the answer is NAK and nothing is cued.
QByteArray TSProtocolParserVDCP::handleCueWithData(const QByteArray& m, const Connection& c, bool variable)
{
    const QByteArray data = dataOf(m);
    const auto name = nameAt(data, variable);
    if (!name)
        return nakData();
    const auto in = timeFromBytes(data.mid(name->second, 4));
    const auto duration = timeFromBytes(data.mid(name->second + 4, 4));
    if (!in || !duration)
        return nakData();
    post(TSApplicationCommandCueMedia, c,
         {{TSApplicationCommandCueMediaParamMediaID, name->first},
          {TSApplicationCommandCueMediaParamInPoint, QVariant::fromValue(*in)},
          {TSApplicationCommandCueMediaParamSetPlayhead, QVariant::fromValue(*in)},
          {TSApplicationCommandCueMediaParamDuration, QVariant::fromValue(*duration)}});
    return ackData();
}

// Senses

QByteArray TSProtocolParserVDCP::handleOpenPort(const QByteArray& m, const Connection& c)
{
    const QByteArray data = dataOf(m);
    if (data.isEmpty())
        return nakData();
    // The port is remembered on the connection and goes with later posts until another open
    // changes it.
    c->vdcpPort = static_cast<quint8>(data[0]);
    QByteArray body;
    body.append(m[0]).append('\x81').append(data[0]);
    return frame(body);
}

// Asks the application about one port and packs the answer into a byte. Prerolling swaps the base
// 80 for 02, and the other states are added as bits: a playing port gives A0, one that plays while
// prerolling 22.
quint8 TSProtocolParserVDCP::stateByte(const Connection& c, qint64 port)
{
    TSCommandParams params = portParams(c, port);
    const QVariantMap state = sendApplicationCommand(TSApplicationGetState, params).toMap();
    const bool prerolling = stateHolds(state, TSApplicationStatePrerolling);
    quint8 value = prerolling ? 0x02 : 0x80;
    if (stateHolds(state, TSApplicationStatePlay))
        value |= 0x20;
    if (stateHolds(state, TSApplicationStateStill))
        value |= 0x08;
    if (stateHolds(state, TSApplicationStateClear))
        value |= 0x01;
    return value;
}

// The data byte is a mask: its five low bits each ask for one section, and sections follow in bit
// order. It is echoed so that the peer can tell which ones are there. Mask 45 gives two bytes for
// bit 01 and, shortened by bit 40, three for bit 04: eight body bytes with the heading.
QByteArray TSProtocolParserVDCP::handlePortStatus(const QByteArray& m, const Connection& c)
{
    const QByteArray data = dataOf(m);
    if (data.isEmpty())
        return nakData();
    const quint8 d = static_cast<quint8>(data[0]);
    QByteArray body;
    body.append(m[0]).append('\x85').append(char(d));
    if (d & 0x01)
        body.append(char(stateByte(c, c->vdcpPort))).append(char(c->vdcpPort & 0xFF));
    if (d & 0x02)
        body.append(QByteArray((d & 0x20) ? 2 : 1, '\0'));
    if (d & 0x04)
        body.append(QByteArray((d & 0x40) ? 3 : 6, '\0'));
    if (d & 0x08)
        body.append('\0');
    if (d & 0x10)
        body.append('\0');
    return frame(body);
}

QByteArray TSProtocolParserVDCP::handleMultiplePortStatus(const QByteArray& m, const Connection& c)
{
    const QByteArray data = dataOf(m);
    if (data.size() < 2)
        return nakData();
    const quint8 first = static_cast<quint8>(data[0]);
    // Five bytes a port after five of heading: more than 50 ports would pass the byte count.
    const int count = std::min<int>(static_cast<quint8>(data[1]), 50);
    // The reply states the reduced count, so it matches the entries that follow: a request for 200
    // ports gets 50.
    QByteArray body;
    body.append(m[0]).append('\xA5').append(char(first)).append(char(count)).append('\0');
    for (int i = 0; i < count; ++i)
        body.append(char(stateByte(c, first + i))).append(QByteArray(4, '\0'));
    return frame(body);
}

QByteArray TSProtocolParserVDCP::handlePositionRequest(const QByteArray& m, const Connection& c)
{
    const QByteArray data = dataOf(m);
    if (data.isEmpty())
        return nakData();
    const quint8 which = static_cast<quint8>(data[0]);
    if (which > 2)
        return nakData();
    // Selectors above 2 are refused before the application is asked. 0 reads the duration of the
    // cued media, 1 and 2 its current time.
    const QVariantMap cued = cuedMedia(c);
    QByteArray body;
    body.append(m[0]).append('\x86').append(char(which));
    body.append(timeBytes(cued, which == 0 ? TSApplicationCommandGetCuedMediaParamDuration
                                           : TSApplicationCommandGetCuedMediaParamCurrentTime));
    return frame(body);
}

// The flag byte tells a cued clip from none. The name field is there in both cases: an empty ID
// goes as eight spaces in the fixed form and as one zero length byte in the variable form.
QByteArray TSProtocolParserVDCP::handleActiveIDRequest(const QByteArray& m, const Connection& c, bool variable)
{
    const QString mediaID = cuedMedia(c).value(TSApplicationCommandGetCuedMediaParamMediaID).toString();
    QByteArray body;
    body.append(m[0]).append('\x87').append(mediaID.isEmpty() ? '\0' : '\x01');
    body.append(bytesForFileList({mediaID}, variable));
    return frame(body);
}

QByteArray TSProtocolParserVDCP::handleDeviceTypeRequest(const QByteArray& m, const Connection&)
{
    QString name = QGuiApplication::applicationDisplayName();
    if (name.isEmpty())
        name = QCoreApplication::applicationName();
    QByteArray body;
    body.append(m[0]).append('\x88').append(asciiBytes(name.left(16)));
    return frame(body);
}

// Works like the port status mask. Bit 40 widens only the sections for bits 01 and 02, so mask 41
// gives 3 + 6 body bytes.
QByteArray TSProtocolParserVDCP::handleSystemStatusRequest(const QByteArray& m, const Connection&)
{
    const QByteArray data = dataOf(m);
    if (data.isEmpty())
        return nakData();
    const quint8 d = static_cast<quint8>(data[0]);
    const bool wide = d & 0x40;
    QByteArray body;
    body.append(m[0]).append('\x90').append(char(d));
    if (d & 0x01)
        body.append(QByteArray(wide ? 6 : 4, '\0'));
    if (d & 0x02)
        body.append(QByteArray(wide ? 4 : 2, '\0'));
    if (d & 0x04)
        body.append('\0');
    if (d & 0x08)
        body.append("\x02\x0C", 2);
    if (d & 0x10)
        body.append(QByteArray(4, '\0'));
    if (d & 0x20)
        body.append('\0');
    return frame(body);
}

// Serves lists that may not fit one reply. A refill fetches the names, sends as many as fit and
// leaves the rest on the connection; a call without refill sends the next part. The count in the
// reply is what remains after it, so 0 tells the peer that the list is complete.
QByteArray TSProtocolParserVDCP::handleNames(const QByteArray& m, const Connection& c, bool refill, bool variable)
{
    QStringList sent;
    qsizetype left = 0;
    {
        std::unique_lock lock(c->listLock);
        if (refill) {
            c->listBuffer.clear();
            // The list is not locked while the application is asked, since that call may take its
            // time. The lock is taken again before the result is stored.
            lock.unlock();
            const QStringList names = post(TSApplicationCommandListMedia, c)
                                          .toMap()
                                          .value(TSApplicationCommandListMediaParamMediaFiles)
                                          .toStringList();
            lock.lock();
            c->listBuffer = names;
        } else if (c->listBuffer.isEmpty()) {
            // Once the names are used up, a request for more is refused. An empty list after a
            // refill is still a proper reply, with count 0.
            return nakData();
        }
        int bytes = 0;
        while (std::optional<QString> name = TSCommStack::pop(c->listBuffer)) {
            // The size as bytesForFileList will write it. A variable name fills one reply at most,
            // so each reply takes at least one while names are left.
            const int size = variable ? int(std::min<qsizetype>(asciiBytes(*name).size(), kMaxListBytes - 1)) + 1 : 8;
            if (bytes + size > kMaxListBytes) {
                TSCommStack::push(c->listBuffer, *name);
                break;
            }
            bytes += size;
            sent << *name;
        }
        left = c->listBuffer.size();
    }
    QByteArray body;
    body.append(m[0]).append(refill ? '\x91' : '\x82');
    const quint16 count = quint16(std::min<qsizetype>(left, 0xFFFF));
    body.append(char(count >> 8)).append(char(count & 0xFF));
    body.append(bytesForFileList(sent, variable));
    return frame(body);
}

// Repeats the body of the previous reply under this request's CMD-1 and the answer code 83. The
// frame is taken apart and rebuilt because the new bytes change the checksum. Callers store each
// reply afterwards, so asking again gives the same body.
QByteArray TSProtocolParserVDCP::handleLastRequest(const QByteArray& m, const Connection& c)
{
    const QByteArray previous = c->lastResponse;
    QByteArray body;
    if (previous.size() < 4) {
        body.append(m[0]).append('\x83').append('\0');
    } else {
        body = previous.mid(2, previous.size() - 3);
        body[0] = m[0];
        body[1] = '\x83';
    }
    return frame(body);
}

QByteArray TSProtocolParserVDCP::handleIDSizeRequest(const QByteArray& m, const Connection& c)
{
    QByteArray body;
    body.append(m[0]).append('\x94').append(timeBytes(cuedMedia(c), TSApplicationCommandGetCuedMediaParamDuration));
    return frame(body);
}

QByteArray TSProtocolParserVDCP::handleIDRequest(const QByteArray& m, const Connection&)
{
    QByteArray body;
    body.append(m[0]).append('\x96').append("\x01\x00\x00", 3);
    return frame(body);
}

// TCP

void TSProtocolParserVDCP::setTCPRead(const QString& identifier, TCPRead state)
{
    std::lock_guard lock(m_connectionsLock);
    m_tcpReads.insert(identifier, state);
}

// The connection is added before the first read is asked for, so that a message finds it.
void TSProtocolParserVDCP::networkHardwareAcceptedNewConnection(TSTCPNetworkHardwareCommunicator* hardware,
                                                                const QString& identifier)
{
    qCInfo(lcCommParser, "accepted new conn");
    addConnection(identifier);
    setTCPRead(identifier, TCPRead::Header);
    hardware->readHeaderOnConnection(identifier, -1);
}

// The header is STX and the count. The payload read asks for one byte more than the count because
// the checksum is not counted; the sum is made in 64 bits, so 255 gives 256.
void TSProtocolParserVDCP::networkHardwareReadHeaderFromConnection(TSTCPNetworkHardwareCommunicator* hardware,
                                                                   const QByteArray& data, const QString& identifier)
{
    if (data.size() == 2 && data[0] == kSTX) {
        setTCPRead(identifier, TCPRead::Body);
        hardware->readPayloadOfLength(quint64(static_cast<quint8>(data[1])) + 1, identifier, -1);
        return;
    }
    // Out of step: skip to the next STX.
    qCWarning(lcCommParser, "header without STX %s", qPrintable(tsCommDataDescription(data)));
    // One stray byte came before STX, so the header lacks only its count, which is read alone.
    if (data.size() == 2 && data[1] == kSTX) {
        setTCPRead(identifier, TCPRead::Count);
        hardware->readPayloadOfLength(1, identifier, -1);
    } else {
        setTCPRead(identifier, TCPRead::Header);
        hardware->readHeaderOnConnection(identifier, -1);
    }
}

// Takes either a lone count byte after resynchronising, which leads to another read, or a message
// body with its checksum, which goes to the main thread.
void TSProtocolParserVDCP::networkHardwareReadDataFromConnection(TSTCPNetworkHardwareCommunicator* hardware,
                                                                 const QByteArray& data, const QString& identifier)
{
    TCPRead state;
    {
        std::lock_guard lock(m_connectionsLock);
        state = m_tcpReads.value(identifier, TCPRead::Body);
    }
    if (state == TCPRead::Count) {
        setTCPRead(identifier, TCPRead::Body);
        hardware->readPayloadOfLength(quint64(data.isEmpty() ? 0 : static_cast<quint8>(data[0])) + 1, identifier, -1);
        return;
    }
    QPointer<TSProtocolParserVDCP> self(this);
    QMetaObject::invokeMethod(
        this, [self, data, identifier] { if (self) self->handleReadOnMainThread(data, identifier); }, Qt::QueuedConnection);
}

void TSProtocolParserVDCP::networkHardwareConnectionClosed(TSTCPNetworkHardwareCommunicator*, const QString& identifier)
{
    std::lock_guard lock(m_connectionsLock);
    m_connections.remove(identifier);
    m_tcpReads.remove(identifier);
}

// Answers one message and only then asks for the next header, so replies keep the order of the
// requests. The last reply is stored after the answer is made, which lets a Last request see the
// reply before its own.
void TSProtocolParserVDCP::handleReadOnMainThread(const QByteArray& message, const QString& identifier)
{
    const QByteArray reply = responseForMessage(message, identifier);
    if (const Connection connection = connectionForKey(identifier))
        connection->lastResponse = reply;
    auto tcp = std::dynamic_pointer_cast<TSTCPNetworkHardwareCommunicator>(hardwareCommunicator());
    if (!tcp)
        return;
    if (!reply.isEmpty())
        tcp->writeData(reply, identifier, -1);
    setTCPRead(identifier, TCPRead::Header);
    tcp->readHeaderOnConnection(identifier, -1);
}

// Serial

QString TSProtocolParserVDCP::serialKey(TSSerialHardwareCommunicator* hardware)
{
    const QString path = hardware ? hardware->devicePath() : QString();
    return path.isEmpty() ? QStringLiteral("serial") : path;
}

// A reconnect puts a fresh connection in place of the old one, which the disconnect leaves in the
// map, so no bytes of the earlier session are parsed.
void TSProtocolParserVDCP::serialPortDidConnectForSerialHardware(TSSerialHardwareCommunicator* hardware)
{
    qCInfo(lcCommParser, "serial port connected");
    addConnection(serialKey(hardware));
    hardware->read();
}

void TSProtocolParserVDCP::serialPortDidDisconnectForSerialHardware(TSSerialHardwareCommunicator*)
{
    qCInfo(lcCommParser, "serial port disconnected");
}

// Only collects bytes and queues a parse, as a read can hold half a message or several.
void TSProtocolParserVDCP::serialHardwareReadData(TSSerialHardwareCommunicator* hardware, const QByteArray& data)
{
    const QString key = serialKey(hardware);
    const Connection connection = connectionForKey(key);
    if (!connection) {
        qCWarning(lcCommParser, "no internal connection for %s", qPrintable(key));
        return;
    }
    {
        std::lock_guard lock(connection->serialLock);
        // One message is at most 258 bytes; a buffer far past that holds no message start.
        if (connection->serialBuffer.size() + data.size() > 4096)
            connection->serialBuffer.clear();
        connection->serialBuffer.append(data.right(4096));
        // Each read raises the generation, which voids the stale-message timers set before it.
        ++connection->serialGeneration;
    }
    QPointer<TSProtocolParserVDCP> self(this);
    QMetaObject::invokeMethod(this, [self, key] { if (self) self->parseSerialBufferForConnection(key); }, Qt::QueuedConnection);
}

// Walks the buffer from STX to STX, answers whole messages and stops at the first unfinished one.
// position marks the end of what is done; finished bytes are cut off only when the loop stops.
void TSProtocolParserVDCP::parseSerialBufferForConnection(const QString& key)
{
    const Connection connection = connectionForKey(key);
    if (!connection)
        return;
    auto serial = std::dynamic_pointer_cast<TSSerialHardwareCommunicator>(hardwareCommunicator());
    std::unique_lock lock(connection->serialLock);
    QByteArray& buffer = connection->serialBuffer;
    qsizetype position = 0;
    while (true) {
        const qsizetype stx = buffer.indexOf(kSTX, position);
        if (stx < 0) {
            buffer.clear();
            return;
        }
        // STX is the last byte, so the count is still to come. What precedes it is discarded, and
        // it waits at the front.
        if (stx + 1 >= buffer.size()) {
            buffer.remove(0, stx);
            break;
        }
        const int count = static_cast<quint8>(buffer[stx + 1]);
        // STX, the count byte and the checksum add three. A count of 2 at position 0 ends at 5,
        // and the message is the three bytes from 2.
        const qsizetype end = stx + count + 3;
        if (buffer.size() < end) {
            buffer.remove(0, stx);
            break;
        }
        const QByteArray message = buffer.mid(stx + 2, count + 1);
        // With a bad checksum but no STX inside its span, the message goes on to
        // responseForMessage and gets a NAK.
        if (checksum(message) != 0 && buffer.indexOf(kSTX, stx + 1) >= 0 && buffer.indexOf(kSTX, stx + 1) < end) {
            // Not a message: a stray STX with a real message inside its span.
            position = stx + 1;
            continue;
        }
        QByteArray reply;
        try {
            // Bytes may arrive while the application is busy, so the lock is open during the
            // answer.
            lock.unlock();
            reply = responseForMessage(message, key);
            lock.lock();
        } catch (const std::exception& e) {
            // The exception came while the lock was open, so it is taken again here for the rest
            // of the loop. The reply stays empty, nothing is written, and the message is passed
            // over, not tried again.
            lock.lock();
            QApplication::beep();
            qCWarning(lcCommParser, "caught exception while responding %s\ni:%d\nbyteCount:%d\nserialBuffer:%s", e.what(),
                      int(stx), count, qPrintable(tsCommDataDescription(buffer)));
        }
        connection->lastResponse = reply;
        if (!reply.isEmpty() && serial)
            serial->writeData(reply);
        position = end;
        if (position >= buffer.size()) {
            buffer.clear();
            return;
        }
    }
    // An unfinished message waits; one that never completes is dropped.
    const quint64 generation = connection->serialGeneration;
    QPointer<TSProtocolParserVDCP> self(this);
    QTimer::singleShot(kStaleMessageMs, this, [self, key, generation] { if (self) self->dropStaleSerial(key, generation); });
}

// Runs kStaleMessageMs after a parse stopped at an unfinished message. If the generation has moved
// on, newer bytes came and this timer leaves the buffer alone.
void TSProtocolParserVDCP::dropStaleSerial(const QString& key, quint64 generation)
{
    const Connection connection = connectionForKey(key);
    if (!connection)
        return;
    {
        std::lock_guard lock(connection->serialLock);
        QByteArray& buffer = connection->serialBuffer;
        if (connection->serialGeneration != generation || buffer.isEmpty())
            return;
        // The STX that started it was no message start: look again from the next one.
        const qsizetype next = buffer.indexOf(kSTX, 1);
        qCWarning(lcCommParser, "dropping unfinished message %s", qPrintable(tsCommDataDescription(buffer.left(next < 0 ? buffer.size() : next))));
        if (next < 0)
            buffer.clear();
        else
            buffer.remove(0, next);
        ++connection->serialGeneration;
    }
    // Called outside the block because the parse takes serialLock itself. The rest may already
    // hold a whole message that lay inside the span of the false one; if it ends unfinished, a new
    // timer starts.
    parseSerialBufferForConnection(key);
}

#include "moc_TSProtocolParserVDCP.cpp"
