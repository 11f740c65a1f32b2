/*
 * Answers AMP requests on behalf of the application. The communicator callbacks near the end queue
 * each read to the parser's thread, where a hand-off for that transport passes the text to
 * responseForMessage and writes the reply back. That method sorts requests by their first four
 * characters; a CMDS request is looked up in a table built by the constructor, whose entry can run
 * a handler or name an application command to post. Handlers share the cue, preset, user bits and
 * listing state, so an earlier request can change a later reply.
 */
#include "TSProtocolParserAMP.h"

#include "TSCommLog.h"
#include "TSCommUtilities.h"
#include "TSSerialHardwareCommunicator.h"
#include "TSTCPNetworkHardwareCommunicator.h"
#include "TSUDPNetworkHardwareCommunicator.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

namespace {

// Passed along with TCP and UDP replies; serial replies are written without it.
constexpr double kWriteTimeout = 5.0;

// Commands the deck knows by name only: answered with NAK.
constexpr const char* kNamedOnly[][2] = {
    {"Local Disable", "000C"}, {"Set Drop Frame Mode", "0106"}, {"Local Enable", "0X1D"},
    {"Standby Off", "2004"}, {"Standby On", "2005"}, {"Tension Release", "2052"}, {"EE Off", "2060"},
    {"EE On", "2061"}, {"Set Mute Mode", "2162"}, {"Record", "2X02"}, {"Jog Forward", "2X11"},
    {"Variable Forward", "2X12"}, {"Shuttle Forward", "2X13"}, {"Jog Reverse", "2X21"},
    {"Variable Reverse", "2X22"}, {"Shuttle Reverse", "2X23"},
    {"In Reset", "4020"}, {"Auto Mode Off", "4040"}, {"Auto Mode On", "4041"}, {"Get Stop Mode", "4045"},
    {"Timecode Mode Preset", "4136"}, {"Set Widescreen Mode", "4143"}, {"Set Stop Mode", "4144"},
    {"Pre-roll", "4431"}, {"Append Preset", "4F16"}, {"Out Preset", "4X15"}, {"Out Reset", "4X21"},
    {"State Change Latency Request", "600B"},
    {"Preview In Reset", "A006"}, {"IDs Changed List Request", "A012"}, {"Device ID Request", "A021"},
    {"List First Folder", "A02A"}, {"List Next Folder", "A02B"}, {"Get Ganging", "A033"},
    {"Get Ganging Information", "A035"}, {"Get Audio Input Tags", "A036"}, {"Get Audio Output Tags", "A038"},
    {"Set Ganging", "A132"}, {"Get Thumbnail", "A209"}, {"Set Working Folder Request", "A20E"},
    {"Set Aspect Ratio Conversion Override", "A21B"}, {"ID Start Time Request", "A225"},
    {"Rename Folder", "A228"}, {"Delete Folder", "A229"}, {"Create Folder", "A231"},
    {"Get AFD Setting", "A23A"}, {"Set AFD Setting", "A23B"}, {"Set Record Duration", "A41D"},
    {"Set Device ID", "A820"}, {"Set Clip Data", "AA08"}, {"Clip Data Request", "AA13"},
    {"Get Audio Gain", "AA1F"}, {"Set Audio Input Tags", "AA37"}, {"Set Audio Output Tags", "AA39"},
    {"Set Audio Gain", "AE1E"}, {"Replace Edit", "AE30"}, {"Append Preview Preset", "AF0A"},
    {"Auto Skip", "AX01"}, {"Record Cue Up With Data", "AX02"}, {"Preview In Preset", "AX04"},
    {"Preview Out Preset", "AX05"}, {"Preview Out Reset", "AX07"}, {"Erase ID", "AX10"},
    {"Erase Segment", "AX11"}, {"ID Status Request", "AX18"}, {"New Copy", "AX19"},
    {"Get Aspect Ratio Conversion Override", "AX1A"}, {"Total /Available Storage Request", "AX1C"},
    {"Get Audio Track Labels", "AX22"}, {"Set Audio Track Labels", "AX23"}, {"Stripe Timecode", "AX2D"},
    {"Set Mark In", "AX2E"}, {"Set Mark Out", "AX2F"}, {"Set Ganging Information", "AX34"},
    {"Abort Transfer ID", "C028"}, {"Transfer ID Status Request", "C127"}, {"Extended Transfer ID", "C225"},
    {"Transfer ID", "C226"}, {"Network Delete", "C229"},
};

// Characters outside ASCII cannot be sent as one byte each; they go as "?".
QString asciiOnly(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        if (c.unicode() > 0x7F)
            c = QLatin1Char('?');
    return result;
}

// Length and count fields have a fixed width, so higher bits are dropped: 0x12345 gives "2345".
// Text announced by such a field has to be cut to fit before its length is formatted.
QString hex4(qint64 value) { return QString::asprintf("%04llx", static_cast<unsigned long long>(value & 0xFFFF)); }
QString hex2(qint64 value) { return QString::asprintf("%02llx", static_cast<unsigned long long>(value & 0xFF)); }

// A key that is absent, or whose value cannot be converted, gives zero time, so a reply can still
// be built when the application returns nothing useful.
TSTimeCode timeValue(const QVariantMap& answer, const QString& key)
{
    const QVariant value = answer.value(key);
    return value.canConvert<TSTimeCode>() ? value.value<TSTimeCode>() : TSTimeCode::zeroTime();
}

// An absent key counts as false, so an empty state answer reads as neither playing, stopped,
// still, rewinding nor winding forward.
bool stateHolds(const QVariantMap& state, const QString& key)
{
    return state.contains(key) && state.value(key).toBool();
}

QString applicationName()
{
    QString name = QGuiApplication::applicationDisplayName();
    if (name.isEmpty())
        name = QCoreApplication::applicationName();
    return name;
}

} // namespace

// The table has to be filled before the first request, because with an empty one each CMDS request
// would be answered with NAK. Without an application object the parser stays on the thread that
// made it.
TSProtocolParserAMP::TSProtocolParserAMP()
    : TSProtocolParser(parserClass())
{
    // Hand-offs, timers and replies run on the main thread, wherever the parser was made.
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
    buildLookupDictionary();
}

// Static, so the protocol can be described and a parser created without an instance at hand; the
// constructor gives the same description to the base class.
TSProtocolParserClass TSProtocolParserAMP::parserClass()
{
    TSProtocolParserClass cls;
    cls.className = QStringLiteral("TSProtocolParserAMP");
    cls.supportedProtocol = QStringLiteral("AMP");
    cls.supportedProtocolDescription =
        QStringLiteral("AMP allows media playback to be controlled using the AMP protocol, typically from a video switcher.");
    cls.supportedProtocolIcon = QStringLiteral("NSImageNameNetwork");
    // The hand-offs cast the current communicator to one of these three types before they write a
    // reply. A further type listed here would need a hand-off of its own.
    cls.supportedHardwareCommunicators = {QStringLiteral("TSTCPNetworkHardwareCommunicator"),
                                          QStringLiteral("TSUDPNetworkHardwareCommunicator"),
                                          QStringLiteral("TSSerialHardwareCommunicator")};
    cls.protocolBehaviorMask = TSProtocolBehaviorDevice;
    cls.create = [] { return std::make_shared<TSProtocolParserAMP>(); };
    return cls;
}

// The key is the first character and the last two of the four-character command. The second
// character is left out because it varies between requests, which "X" marks: "2X01" is stored
// under "2" and "01" and serves both "2001" and "2401". Two commands that differ only in that
// character would share a key, and the later add would replace the earlier one.
void TSProtocolParserAMP::buildLookupDictionary()
{
    using Self = TSProtocolParserAMP;
    auto add = [this](const QString& description, const QString& command, Entry entry) {
        entry.description = description;
        entry.originalCommand = command;
        m_lookupDictionary[command.left(1)].insert(command.mid(2, 2), entry);
    };
    // This helper and the next two wrap member functions of different signatures in the one
    // handler type, so responseForMessage can call them all alike. The lambdas capture op by value
    // because the parameter is gone once the helper returns.
    auto withText = [](std::optional<QString> (Self::*op)(const QString&, const QString&), bool include = false) {
        Entry e;
        e.handler = [op](Self* self, const QString& text, const QString& connection) { return (self->*op)(text, connection); };
        e.includeCommand = include;
        return e;
    };
    auto withConnection = [](std::optional<QString> (Self::*op)(const QString&)) {
        Entry e;
        e.handler = [op](Self* self, const QString&, const QString& connection) { return (self->*op)(connection); };
        return e;
    };
    auto plain = [](std::optional<QString> (Self::*op)()) {
        Entry e;
        e.handler = [op](Self* self, const QString&, const QString&) { return (self->*op)(); };
        return e;
    };
    // Leaves the handler empty: responseForMessage then posts the named command itself and
    // acknowledges it whatever the application answers.
    auto command = [](const QString& name) {
        Entry e;
        e.applicationCommand = name;
        return e;
    };

    // These rows go in first, so an entry added below under the same key would take the row's
    // place.
    for (const auto& row : kNamedOnly)
        add(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]), Entry{});

    add(QStringLiteral("Device Type Request"), QStringLiteral("0011"), plain(&Self::handleDeviceTypeRequest));
    add(QStringLiteral("Stop"), QStringLiteral("2X00"), withText(&Self::handleStop, true));
    add(QStringLiteral("Play"), QStringLiteral("2X01"), withText(&Self::handlePlay, true));
    // Shares its handler with Stop, which is why the command digits are included: the handler
    // tells the two apart by the last two.
    add(QStringLiteral("Eject"), QStringLiteral("200F"), withText(&Self::handleStop, true));
    add(QStringLiteral("Fast Forward"), QStringLiteral("2010"), command(TSApplicationCommandTransportFastForward));
    add(QStringLiteral("Rewind"), QStringLiteral("2020"), command(TSApplicationCommandTransportRewind));
    add(QStringLiteral("Cue Up With Data"), QStringLiteral("2X31"), withText(&Self::handleCueUpWithData));
    add(QStringLiteral("User Bits Preset"), QStringLiteral("4405"), withText(&Self::handleUserBitsPreset));
    add(QStringLiteral("In Preset"), QStringLiteral("4X14"), withText(&Self::handleInPreset));
    Entry loop;
    loop.handler = [](Self*, const QString&, const QString&) { return std::optional<QString>(ackString()); };
    add(QStringLiteral("Set Loop Playback Mode"), QStringLiteral("4142"), loop);
    add(QStringLiteral("Current Time Sense"), QStringLiteral("610C"), withText(&Self::handleCurrentTimeSense));
    add(QStringLiteral("Status Sense"), QStringLiteral("6120"), withText(&Self::handleStatusSense));
    add(QStringLiteral("Get Working Folder Request"), QStringLiteral("A00F"), withText(&Self::handleWorkingFolderRequest));
    add(QStringLiteral("ID Loaded Request"), QStringLiteral("A016"), withConnection(&Self::handleIDLoadedRequestWithConnection));
    add(QStringLiteral("ID Count Request"), QStringLiteral("A026"), withConnection(&Self::handleIDCountRequestWithConnection));
    add(QStringLiteral("Device Name Request"), QStringLiteral("A02C"), plain(&Self::handleDeviceNameRequest));
    add(QStringLiteral("ID Duration Request"), QStringLiteral("A217"), withText(&Self::handleIDDurationRequest));
    // The listing handlers choose the reply form by the length of the text, and that length
    // includes the four command digits.
    add(QStringLiteral("List First ID"), QStringLiteral("AX14"), withText(&Self::handleListFirstIDRequest, true));
    add(QStringLiteral("List Next ID"), QStringLiteral("AX15"), withText(&Self::handleListNextIDRequest, true));
}

// The text is read as pairs of hexadecimal digits, not as characters: "740405301500" adds 0x74,
// 0x04, 0x05, 0x30, 0x15 and 0x00 to 0xC2 and gives "c2". Text that cannot be read this way counts
// as a sum of zero and gives "00".
QString TSProtocolParserAMP::checksumForString(const QString& text)
{
    const std::optional<QByteArray> data = tsDataFromHexString(text);
    unsigned sum = 0;
    if (data)
        for (char byte : *data)
            sum += static_cast<quint8>(byte);
    return hex2(sum & 0xFF);
}

// The pairs are frames, seconds, minutes and hours, so "05301500" is 5 frames, 30 seconds, 15
// minutes and 0 hours. Digits are checked here, not ranges: a pair such as 75 is passed on to
// TSTimeCode as it is.
std::optional<TSTimeCode> TSProtocolParserAMP::timecodeFromAMPString(const QString& text)
{
    if (text.size() != 8)
        return std::nullopt;
    quint64 fields[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const QString pair = text.mid(i * 2, 2);
        // toULongLong ignores white space, so " 5" would pass as a number without this look at
        // both characters.
        if (!pair[0].isDigit() || !pair[1].isDigit())
            return std::nullopt;
        fields[i] = pair.toULongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    return TSTimeCode::timecodeWithFrames(fields[0], fields[1], fields[2], fields[3]);
}

// Fields run from the smallest unit to the largest: 00:15:30:05 becomes "05301500". The result is
// eight characters long for any input, which the fixed byte counts in the reply headers rely on.
QString TSProtocolParserAMP::ampStringFromTimecode(const TSTimeCode& code)
{
    // Two digits a field: a field past 99 cannot be sent and is sent as 99.
    auto two = [](quint64 v) { return QString::asprintf("%02u", unsigned(std::min<quint64>(v, 99))); };
    return two(code.frames()) + two(code.seconds()) + two(code.minutes()) + two(code.hours());
}

// Names the port a command is meant for, provided a CRAT or REAQ request gave this connection a
// channel. UDP and serial requests come without a connection, so their commands carry no port
// name.
TSCommandParams TSProtocolParserAMP::commonParams(const QString& connection) const
{
    TSCommandParams params;
    if (!connection.isEmpty() && m_channelLookup.contains(connection))
        params.insert(TSApplicationCommandPortName, m_channelLookup.value(connection));
    return params;
}

// Extras are inserted after the common parameters and win if both hold the same key. Queries use
// the returned answer; the transport and cue handlers ignore it, so their acknowledgement says
// that the request was taken, not that the command succeeded.
QVariant TSProtocolParserAMP::post(const QString& command, const QString& connection, TSCommandParams extra)
{
    TSCommandParams params = commonParams(connection);
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        params.insert(it.key(), it.value());
    return sendApplicationCommand(command, params);
}

// The type is matched in upper case only, while the command digits are taken in either case. A
// type not known here is acknowledged. What an empty result means is up to the caller: UDP and
// serial send nothing, TCP sends NAK.
std::optional<QString> TSProtocolParserAMP::responseForMessage(const QByteArray& data, const QString& connection)
{
    // Tested on the raw bytes, before the cost of decoding them. The limit works out at 8 + 4 +
    // 131070 = 131082 bytes, line end included.
    if (data.size() > kMaxMessageLength) {
        qCWarning(lcCommParser, "AMP message of %lld bytes dropped", static_cast<long long>(data.size()));
        return std::nullopt;
    }
    // A "\r" can stay behind when a read was cut at "\n". Leading white space has to go as well,
    // because the positions used below count from the first character of the type.
    const QString message = QString::fromUtf8(data).trimmed();
    if (message.size() < 4) {
        qCWarning(lcCommParser, "AMP message too short %s", qPrintable(message));
        return nakString();
    }
    const QString type = message.left(4);
    if (type == QLatin1String("CMDS")) {
        if (message.size() < 12) {
            qCWarning(lcCommParser, "\tnot handled %s (too short)", qPrintable(message));
            return nakString();
        }
        // Positions are fixed: the type at 0 to 3, four characters that are not read here, then
        // the command at 8 to 11. "CMDS00042001" gives group "2" and second part "01", which finds
        // Play. The character at 9 is skipped here and left for the handler to look at.
        const QString group = message.mid(8, 1).toUpper();
        const QString second = message.mid(10, 2).toUpper();
        const auto groupIt = m_lookupDictionary.constFind(group);
        // Will point into the table, which does not change after construction, so the pointer
        // stays valid throughout the handler call.
        const Entry* entry = nullptr;
        if (groupIt != m_lookupDictionary.constEnd()) {
            const auto it = groupIt->constFind(second);
            if (it != groupIt->constEnd())
                entry = &*it;
        }
        if (TSCommDefaults::debugTraffic())
            qCInfo(lcCommParser, "AMP command %s: %s => %s", qPrintable(message), qPrintable(second),
                   entry ? qPrintable(entry->description) : "");
        // For "CMDS00042001" the handler gets "2001" with includeCommand and an empty text without
        // it. The text keeps the sender's upper or lower case.
        if (entry && entry->handler)
            return entry->handler(this, entry->includeCommand ? message.mid(8) : message.mid(12), connection);
        if (entry && !entry->applicationCommand.isEmpty()) {
            post(entry->applicationCommand, connection);
            return ackString();
        }
        qCInfo(lcCommParser, "\tnot handled %s", qPrintable(message));
        return nakString();
    }
    if (type == QLatin1String("CRAT") || type == QLatin1String("REAQ")) {
        qCInfo(lcCommParser, type == QLatin1String("CRAT") ? "!create connection! %s connection: %s"
                                                           : "!reaquire connection! %s connection: %s",
               qPrintable(message), qPrintable(connection));
        // UDP and serial requests arrive with a null connection. There is nothing to file a
        // channel under, so the request is only acknowledged.
        if (!connection.isNull())
            handleCreateOrReacquire(message, connection);
        return ackString();
    }
    if (type == QLatin1String("STOP")) {
        qCInfo(lcCommParser, "!close connection! %s connection: %s", qPrintable(message), qPrintable(connection));
        // Only the channel assignment ends here, not the connection itself: later commands on it
        // are posted without a port name until another request assigns one.
        m_channelLookup.remove(connection);
        return ackString();
    }
    return ackString();
}

// The character at position 8 decides. "2" means that a channel name starts at position 11, so
// "CRAT0007204Vtr1" files "Vtr1" for the connection; anything else clears the assignment. A "2"
// with no name behind it is logged and leaves an earlier assignment in place.
void TSProtocolParserAMP::handleCreateOrReacquire(const QString& text, const QString& connection)
{
    if (text.size() > 8 && text[8] == QLatin1Char('2')) {
        if (text.size() < 12) {
            qCWarning(lcCommParser, "message too short for channel name %s", qPrintable(text));
            return;
        }
        const QString name = text.mid(11);
        m_channelLookup.insert(connection, name);
        qCInfo(lcCommParser, "channel assigned %s => %s", qPrintable(connection), qPrintable(name));
    } else {
        m_channelLookup.remove(connection);
        qCInfo(lcCommParser, "channel removing %s", qPrintable(connection));
    }
}

std::optional<QString> TSProtocolParserAMP::handleDeviceTypeRequest()
{
    return QStringLiteral("1211f33f");
}

// Serves Stop and Eject, and posts the same transport command for both. Eject, whose command ends
// in "0F", also forgets the presets; Stop keeps them.
std::optional<QString> TSProtocolParserAMP::handleStop(const QString& text, const QString& connection)
{
    if (text.mid(2, 2).toUpper() == QLatin1String("0F")) {
        m_inPreset = false;
        m_outPreset = false;
    }
    return handleTransport(TSApplicationCommandTransportStop, text, connection);
}

std::optional<QString> TSProtocolParserAMP::handlePlay(const QString& text, const QString& connection)
{
    return handleTransport(TSApplicationCommandTransportPlay, text, connection);
}

// A "20" command is posted as it stands. A "24" command takes a time code along if a valid one
// follows: "240105301500" passes on 00:15:30:05. With 8 to 11 characters, or digits that form no
// time code, it is posted without one. Other forms are acknowledged and post nothing.
std::optional<QString> TSProtocolParserAMP::handleTransport(const QString& command, const QString& text,
                                                            const QString& connection)
{
    // Cleared before the form is examined, so Status Sense stops reporting a finished cue until
    // the next cue request.
    m_cueComplete = false;
    if (text.startsWith(QLatin1String("20"))) {
        post(command, connection);
    } else if (text.startsWith(QLatin1String("24")) && text.size() >= 8) {
        TSCommandParams extra;
        if (text.size() >= 12)
            if (auto code = timecodeFromAMPString(text.mid(4, 8)))
                extra.insert(TSApplicationCommandTransportParameterTimecode, QVariant::fromValue(*code));
        post(command, connection, extra);
    }
    return ackString();
}

// The length of the data tells its form: none, a time code (8 digits), a media ID (16) or both
// (24). Without a time code the playhead goes to zero; "00000100" and 16 more digits cue that ID
// at one minute. Another length, or a time code that cannot be read, is acknowledged with nothing
// cued and m_cueComplete unchanged.
std::optional<QString> TSProtocolParserAMP::handleCueUpWithData(const QString& data, const QString& connection)
{
    std::optional<TSTimeCode> playhead;
    QString mediaID;
    switch (data.size()) {
    case 0:
        playhead = TSTimeCode::zeroTime();
        break;
    case 8:
        playhead = timecodeFromAMPString(data);
        break;
    case 16:
        playhead = TSTimeCode::zeroTime();
        mediaID = stringFromHexString(data);
        break;
    case 24:
        playhead = timecodeFromAMPString(data.left(8));
        mediaID = stringFromHexString(data.mid(8, 16));
        break;
    default:
        break;
    }
    if (playhead) {
        TSCommandParams extra;
        extra.insert(TSApplicationCommandCueMediaParamSetPlayhead, QVariant::fromValue(*playhead));
        if (!mediaID.isEmpty())
            extra.insert(TSApplicationCommandCueMediaParamMediaID, mediaID);
        post(TSApplicationCommandCueMedia, connection, extra);
        // Set as soon as the command has been posted, without looking at the answer. Status Sense
        // reports it as bit 0 of byte 2.
        m_cueComplete = true;
    }
    return ackString();
}

// The four bytes are stored in the order received, and Current Time Sense sends them back. The
// length is tested first because the loop needs four bytes to copy; digits after the eighth are
// ignored.
std::optional<QString> TSProtocolParserAMP::handleUserBitsPreset(const QString& data, const QString&)
{
    const std::optional<QByteArray> bytes = data.size() >= 8 ? tsDataFromHexString(data.left(8)) : std::nullopt;
    if (!bytes)
        return nakString();
    for (int i = 0; i < 4; ++i)
        m_userBits[i] = static_cast<quint8>(bytes->at(i));
    return ackString();
}

// Cues at zero time. The first eight digits of the data are skipped and the rest is read as the
// media ID; with eight digits or fewer the command goes out without an ID.
std::optional<QString> TSProtocolParserAMP::handleInPreset(const QString& data, const QString& connection)
{
    TSCommandParams extra;
    extra.insert(TSApplicationCommandCueMediaParamSetPlayhead, QVariant::fromValue(TSTimeCode::zeroTime()));
    if (data.size() >= 9) {
        const QString mediaID = stringFromHexString(data.mid(8));
        if (!mediaID.isEmpty())
            extra.insert(TSApplicationCommandCueMediaParamMediaID, mediaID);
    }
    post(TSApplicationCommandCueMedia, connection, extra);
    // Survives Stop and Play, unlike m_cueComplete, and lasts until an Eject.
    m_inPreset = true;
    m_cueComplete = true;
    return ackString();
}

// A null ID is left out of the query, while an empty one that is not null is still passed on. An
// answer that is no map becomes an empty map, so callers meet absent keys rather than an error.
QVariantMap TSProtocolParserAMP::cuedMedia(const QString& connection, const QString& mediaID)
{
    TSCommandParams extra;
    if (!mediaID.isNull())
        extra.insert(TSApplicationCommandGetCuedMediaParamMediaID, mediaID);
    return post(TSApplicationCommandGetCuedMedia, connection, extra).toMap();
}

// An answer without the file list gives an empty list: ID Count then replies 0 and List First ID
// replies "8014".
QStringList TSProtocolParserAMP::mediaNames(const QString& connection)
{
    return post(TSApplicationCommandListMedia, connection).toMap().value(TSApplicationCommandListMediaParamMediaFiles).toStringList();
}

QString TSProtocolParserAMP::userBitsString() const
{
    QString text;
    for (quint8 b : m_userBits)
        text += hex2(b);
    return text;
}

// The first data byte selects the time, the user bits or both. The second digit of the reply is
// its number of data bytes: 4 in "7404" for one of them, 8 in "7804" for the two together. At
// 00:15:30:05 a request for "01" is answered with "740405301500c2".
std::optional<QString> TSProtocolParserAMP::handleCurrentTimeSense(const QString& data, const QString& connection)
{
    const QString d = data.left(2).toUpper();
    const QString time = ampStringFromTimecode(timeValue(cuedMedia(connection), TSApplicationCommandGetCuedMediaParamCurrentTime));
    QString reply;
    if (d == QLatin1String("01") || d == QLatin1String("03") || d == QLatin1String("04"))
        reply = QStringLiteral("7404") + time;
    else if (d == QLatin1String("02") || d == QLatin1String("20") || d == QLatin1String("22"))
        return QStringLiteral("700D7D");
    else if (d == QLatin1String("10") || d == QLatin1String("30"))
        reply = QStringLiteral("7404") + userBitsString();
    else if (d == QLatin1String("11") || d == QLatin1String("33"))
        reply = QStringLiteral("7804") + time + userBitsString();
    else
        return nakString();
    return reply + checksumForString(reply);
}

// The request byte describes a window: its high digit is the first status byte wanted, its low
// digit how many. While playing with nothing cued or preset, "14" returns bytes 1 to 4 as "7420",
// "81800000" and the checksum "95". A request with no data gives an empty result instead of NAK.
std::optional<QString> TSProtocolParserAMP::handleStatusSense(const QString& data, const QString& connection)
{
    if (data.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> first = tsDataFromHexString(data.left(2));
    if (!first || first->isEmpty())
        return nakString();
    const quint8 byte = static_cast<quint8>(first->at(0));
    const int start = byte >> 4;
    const int count = byte & 0x0F;

    const QVariantMap state = post(TSApplicationGetState, connection).toMap();
    const bool play = stateHolds(state, TSApplicationStatePlay);
    const bool stop = stateHolds(state, TSApplicationStateStop);
    const bool still = stateHolds(state, TSApplicationStateStill);
    const bool rewind = stateHolds(state, TSApplicationStateRewind);
    const bool forward = stateHolds(state, TSApplicationStateFastForward);

    std::array<quint8, 16> status{};
    status[0] = 0x02;
    status[1] = quint8(0x80 | ((stop || still) ? 0x20 : 0) | (play ? 0x01 : 0));
    // Bit 1 is derived from the absence of play, rewind and fast forward, so it is also set when
    // the application returns no state at all.
    status[2] = quint8((m_cueComplete ? 0x01 : 0) | ((!play && !rewind && !forward) ? 0x02 : 0) | (play ? 0x80 : 0));
    status[3] = quint8((m_inPreset ? 0x01 : 0) | (m_outPreset ? 0x02 : 0));
    status[13] = 0x10;

    // The count comes from four bits and is at most 15, so it always fits the single digit it gets
    // here.
    QString reply = QStringLiteral("7") + QString::number(count, 16) + QStringLiteral("20");
    // The window can run past the table: "F2" asks for bytes 15 and 16. Filling up keeps the reply
    // as long as its header announces.
    for (int i = start; i < start + count; ++i)
        reply += hex2(i < int(status.size()) ? status[size_t(i)] : 0); // past the table: zero
    return reply + checksumForString(reply);
}

// Reports "." as the folder, whatever the request holds. Before the checksum the reply is "820F",
// the count "0003", the name length "01" and the name in hexadecimal.
std::optional<QString> TSProtocolParserAMP::handleWorkingFolderRequest(const QString&, const QString&)
{
    const QString folder = QStringLiteral(".");
    const QString reply = QStringLiteral("820F") + hex4(folder.size() + 2) + hex2(folder.size()) + hexStringFromString(folder);
    return reply + checksumForString(reply);
}

std::optional<QString> TSProtocolParserAMP::handleIDLoadedRequestWithConnection(const QString& connection)
{
    // Converting before cutting makes characters and bytes the same number. The cut leaves room
    // for the 3 added to the length below: 65532 + 3 = 65535 still fits four digits.
    const QString mediaID = asciiOnly(cuedMedia(connection).value(TSApplicationCommandGetCuedMediaParamMediaID).toString())
                                .left(0xFFFF - 3);
    if (mediaID.isEmpty())
        return QStringLiteral("8016");
    const QString reply = QStringLiteral("8216") + hex4(mediaID.size() + 3) + hex4(mediaID.size()) + hexStringFromString(mediaID);
    return reply + checksumForString(reply);
}

// The fixed "0002" announces the two bytes of the count, so three files give "822600020003" before
// the checksum. The application is asked afresh, and a listing in progress in m_idStack is left
// alone.
std::optional<QString> TSProtocolParserAMP::handleIDCountRequestWithConnection(const QString& connection)
{
    const QString reply = QStringLiteral("82260002") + hex4(mediaNames(connection).size());
    return reply + checksumForString(reply);
}

std::optional<QString> TSProtocolParserAMP::handleDeviceNameRequest()
{
    // Cut to 255 characters because the name length is sent as a single byte.
    const QString name = asciiOnly(applicationName()).left(0xFF);
    const QString reply = QStringLiteral("822c") + hex4(name.size() + 2) + hex2(name.size()) + hexStringFromString(name);
    return reply + checksumForString(reply);
}

// The first eight digits are skipped, and what follows is the ID to ask about. If the answer holds
// no duration, zero time is sent rather than NAK.
std::optional<QString> TSProtocolParserAMP::handleIDDurationRequest(const QString& data, const QString& connection)
{
    if (data.size() < 8)
        return nakString();
    const QString mediaID = stringFromHexString(data.mid(8));
    const TSTimeCode duration = timeValue(cuedMedia(connection, mediaID), TSApplicationCommandGetCuedMediaParamDuration);
    const QString reply = QStringLiteral("8417") + ampStringFromTimecode(duration);
    return reply + checksumForString(reply);
}

// Takes a new snapshot of the names and drops what was left of an earlier listing. List Next ID
// works through this snapshot, so media added later does not show until the next List First ID.
// Eight characters, the command and four more, select the long form.
std::optional<QString> TSProtocolParserAMP::handleListFirstIDRequest(const QString& text, const QString& connection)
{
    m_idStack = mediaNames(connection);
    return idListingResponse(text.size() == 8, 1);
}

// Six characters are the command and a two-digit count: "A1150A" asks for up to ten names in the
// long form. Any other length gets one name in the short form. A count that cannot be read is
// taken as 1.
std::optional<QString> TSProtocolParserAMP::handleListNextIDRequest(const QString& text, const QString&)
{
    if (text.size() == 6) {
        const std::optional<QByteArray> count = tsDataFromHexString(text.mid(4, 2));
        return idListingResponse(true, count ? static_cast<quint8>(count->at(0)) : 1);
    }
    return idListingResponse(false, 1);
}

// Takes names off m_idStack, so each reply moves the listing on. The short form carries one name;
// the long form puts a two-byte length before each name and the total byte count in front. Names
// "A" and "BC" take 3 + 4 = 7 bytes, announced as "0007". With no names left the reply is "8014"
// and its checksum.
QString TSProtocolParserAMP::idListingResponse(bool longForm, int count)
{
    const std::optional<QString> first = TSCommStack::pop(m_idStack);
    if (!first) {
        const QString reply = QStringLiteral("8014");
        return reply + checksumForString(reply);
    }
    if (!longForm) {
        // The name field is eight bytes, or sixteen digits: a longer name is cut and a shorter one
        // is filled with spaces (0x20). "Clip" is followed by four of them.
        QString digits = hexStringFromString(asciiOnly(*first)).left(16);
        while (digits.size() < 16)
            digits += QStringLiteral("20");
        const QString reply = QStringLiteral("8814") + digits;
        return reply + checksumForString(reply);
    }
    QString listed;
    std::optional<QString> name = first;
    int listedCount = 0;
    while (name) {
        const QString ascii = asciiOnly(*name).left(0xFFFF);
        const QString item = hex4(ascii.size()) + hexStringFromString(ascii);
        // The byte count has four digits: a name that would pass it waits for the next request.
        if (listedCount > 0 && (listed.size() + item.size()) / 2 > 0xFFFF) {
            // The name goes back unchanged rather than in its ASCII form, so the next request
            // starts again from the original.
            TSCommStack::push(m_idStack, *name);
            break;
        }
        listed += item;
        ++listedCount;
        // A requested count of 0 is treated as 1. The list can also run out first, and the reply
        // then holds fewer names than were asked for.
        if (listedCount >= std::max(count, 1))
            break;
        name = TSCommStack::pop(m_idStack);
    }
    const QString reply = QStringLiteral("8a14") + hex4(listed.size() / 2) + listed;
    return reply + checksumForString(reply);
}

// Transport hand-offs

void TSProtocolParserAMP::handleTCPReadData(const QByteArray& data, const QString& identifier)
{
    // A client waiting on its connection gets NAK even where UDP and serial would stay silent, for
    // example after an oversized message.
    const QString reply = responseForMessage(data, identifier).value_or(nakString());
    if (auto tcp = std::dynamic_pointer_cast<TSTCPNetworkHardwareCommunicator>(hardwareCommunicator())) {
        tcp->writeData(reply.toUtf8(), identifier, kWriteTimeout);
        // The next request is asked for only after this reply has been handed over, which keeps
        // requests and replies in step on a connection.
        tcp->readPayloadOnConnection(identifier, -1);
    }
}

void TSProtocolParserAMP::handleUDPReadData(const QByteArray& data, const QHostAddress& sender, quint16 senderPort)
{
    // A datagram has no connection identifier, so no channel name applies to its commands.
    const std::optional<QString> reply = responseForMessage(data, QString());
    if (!reply)
        return;
    if (auto udp = std::dynamic_pointer_cast<TSUDPNetworkHardwareCommunicator>(hardwareCommunicator()))
        udp->writeReply(reply->toUtf8(), kWriteTimeout, sender, senderPort);
}

void TSProtocolParserAMP::handleSerialReadData(const QByteArray& data)
{
    auto serial = std::dynamic_pointer_cast<TSSerialHardwareCommunicator>(hardwareCommunicator());
    // A read may carry more than one request, each ended by a line end; what
    // follows the last line end is a request of its own.
    const QList<QByteArray> parts = data.split('\n');
    for (QByteArray part : parts) {
        for (const QByteArray& request : part.split('\r')) {
            // Splitting at both characters turns "\r\n" into an extra empty piece. Without this
            // test it would count as a message that is too short and be answered with NAK.
            if (request.trimmed().isEmpty())
                continue;
            const std::optional<QString> reply = responseForMessage(request, QString());
            // The request has been carried out by now, even if no serial communicator is there to
            // take the reply.
            if (reply && serial)
                serial->writeData(reply->toUtf8());
        }
    }
}

void TSProtocolParserAMP::networkHardwareAcceptedNewConnection(TSTCPNetworkHardwareCommunicator* hardware,
                                                               const QString& identifier)
{
    // Asks for the first request; handleTCPReadData asks for each later one.
    hardware->readPayloadOnConnection(identifier, -1);
}

void TSProtocolParserAMP::networkHardwareReadDataFromConnection(TSTCPNetworkHardwareCommunicator*, const QByteArray& data,
                                                                const QString& identifier)
{
    // The lambda keeps its own copies because the references may be gone by the time it runs, and
    // the QPointer covers a parser deleted in between. Queueing moves the work to the parser's
    // thread and keeps the order of the reads.
    QPointer<TSProtocolParserAMP> self(this);
    QMetaObject::invokeMethod(
        this, [self, data, identifier] { if (self) self->handleTCPReadData(data, identifier); }, Qt::QueuedConnection);
}

// The removal goes through the same queue as the reads, so requests queued before the close still
// find their channel name and m_channelLookup is not changed from another thread.
void TSProtocolParserAMP::networkHardwareConnectionClosed(TSTCPNetworkHardwareCommunicator*, const QString& identifier)
{
    QPointer<TSProtocolParserAMP> self(this);
    QMetaObject::invokeMethod(
        this, [self, identifier] { if (self) self->m_channelLookup.remove(identifier); }, Qt::QueuedConnection);
}

void TSProtocolParserAMP::networkHardwareReadData(TSUDPNetworkHardwareCommunicator* hardware, const QByteArray& data)
{
    QPointer<TSProtocolParserAMP> self(this);
    // The sender is known only now, on the communicator's queue.
    const QHostAddress sender = hardware ? hardware->datagramSender() : QHostAddress();
    // Without a communicator the sender is a null address with port 0, and the request is still
    // handled.
    const quint16 senderPort = hardware ? hardware->datagramSenderPort() : 0;
    QMetaObject::invokeMethod(
        this, [self, data, sender, senderPort] { if (self) self->handleUDPReadData(data, sender, senderPort); },
        Qt::QueuedConnection);
}

void TSProtocolParserAMP::udpDidConnectForNetworkHardware(TSUDPNetworkHardwareCommunicator*)
{
    qCInfo(lcCommParser, "UDP connected");
}

void TSProtocolParserAMP::udpDidDisconnectForNetworkHardware(TSUDPNetworkHardwareCommunicator*)
{
    qCInfo(lcCommParser, "UDP disconnected");
}

void TSProtocolParserAMP::serialHardwareReadData(TSSerialHardwareCommunicator*, const QByteArray& data)
{
    // The block is queued whole; handleSerialReadData splits it into requests on the parser's
    // thread.
    QPointer<TSProtocolParserAMP> self(this);
    QMetaObject::invokeMethod(this, [self, data] { if (self) self->handleSerialReadData(data); }, Qt::QueuedConnection);
}

// The parser asks for serial data here, once the port is connected. handleSerialReadData does not
// ask again after a reply, as the TCP hand-off does.
void TSProtocolParserAMP::serialPortDidConnectForSerialHardware(TSSerialHardwareCommunicator* hardware)
{
    hardware->read();
}

#include "moc_TSProtocolParserAMP.cpp"
