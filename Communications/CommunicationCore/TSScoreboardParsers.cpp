/*
 * Defines a family of serial parsers from a table of constants. Each row feeds two builders:
 * makeClass turns it into the description used to list and create the parser, and makeFraming
 * turns it into the rules its base class cuts frames by. A macro joins both to a constructor for
 * each class, with a slot for rules the row cannot express. The cutting itself happens in
 * TSSerialFramingParser; only the Daktronics parser adds a second way in, for UDP datagrams.
 */
#include "TSScoreboardParsers.h"

#include <QCoreApplication>

namespace {

using Family = TSSerialFraming::Family;

// Which framing fields count depends on the family: Sync reads startByte and length, Delimited
// reads startByte and endByte, Terminated reads endByte alone. The others are 0 in the table and
// are not compared with the data.
struct Row {
    const char* className;
    const char* protocol;
    const char* description;
    const char* icon;
    qint32 speed;
    Family family;
    quint8 startByte;
    quint8 endByte;
    int length;
    const char* queueName;
    bool datagrams = false; // also read from a UDP communicator
};

TSProtocolParserClass makeClass(const Row& row, std::function<std::shared_ptr<TSProtocolParser>()> create)
{
    TSProtocolParserClass cls;
    cls.className = QString::fromLatin1(row.className);
    cls.supportedProtocol = QString::fromLatin1(row.protocol);
    cls.supportedProtocolDescription = QString::fromLatin1(row.description);
    cls.supportedProtocolIcon = QString::fromLatin1(row.icon);
    // Serial goes first because the list is kept in the order offered; UDP is added only for rows
    // that can read datagrams.
    cls.supportedHardwareCommunicators = {QStringLiteral("TSSerialHardwareCommunicator")};
    if (row.datagrams)
        cls.supportedHardwareCommunicators.append(QStringLiteral("TSUDPNetworkHardwareCommunicator"));
    cls.protocolBehaviorMask = TSProtocolBehaviorController;
    cls.create = std::move(create);
    return cls;
}

TSSerialFraming makeFraming(const Row& row)
{
    TSSerialFraming framing;
    framing.family = row.family;
    framing.startByte = row.startByte;
    framing.endByte = row.endByte;
    framing.length = row.length;
    framing.speed = row.speed;
    framing.queueName = QString::fromLatin1(row.queueName);
    return framing;
}

// clang-format off
constexpr Row kAllAmerican8000 {"TSProtocolParserAllAmerican8000", "AllAmerican8000", "", "AllAmerican8000Logo", 9600, Family::Sync, 0xFC, 0, 32, "AllAmerican8000"};
// Noise ahead of a sync byte is not dropped in blocks here, unlike the 8000. It stays buffered
// until a frame completes or the size cap is hit, and is never part of the frame.
constexpr Row kAllAmerican9000 {"TSProtocolParserAllAmerican9000", "AllAmerican9000", "All American 9000", "AllAmerican9000Logo", 115200, Family::Sync, 0xFC, 0, 34, "AllAmerican9000"};
// The frame handed on includes both delimiters: 01 41 17 arrives as those three bytes. This is the
// one row that sets datagrams.
constexpr Row kDaktronics      {"TSProtocolParserDaktronics", "Daktronics", "", "daktronicsLogo", 19200, Family::Delimited, 0x01, 0x17, 0, "Daktronics", true};
constexpr Row kDaktronicsTV    {"TSProtocolParserDaktronicsTV", "DaktronicsTV", "", "daktronicsLogo", 9600, Family::Delimited, 0x01, 0x04, 0, "DaktronicsTV"};
constexpr Row kElectorMech     {"TSProtocolParserElectorMech", "Electro-Mech", "", "ElectroMechLogo", 38400, Family::Delimited, 0x01, 0x04, 0, "ElectroMech"};
// The length counts the sync byte, so a sync byte at index 4 ends its frame at index 4 + 27 - 1 =
// 30.
constexpr Row kEversan         {"TSProtocolParserEversan", "Eversan", "", "EversanLogo", 9600, Family::Sync, 0xC1, 0, 27, "Eversan"};
constexpr Row kFairPlayMP70    {"TSProtocolParserFairPlayMP70", "FairPlayMP70", "", "FairPlayMP70Logo", 9600, Family::Delimited, 0x02, 0x03, 0, "FairPlayMP70"};
// With no start byte, a frame is everything since the last terminator: 31 32 0D gives three bytes,
// while a lone 0D gives no frame.
constexpr Row kJugs            {"TSProtocolParserJugs", "Jugs", "", "JugsLogo", 1200, Family::Terminated, 0, 0x0D, 0, "Jugs"};
constexpr Row kOES             {"TSProtocolParserOES", "OES", "", "oesLogo", 9600, Family::Delimited, 0x02, 0x0D, 0, "OES"};
constexpr Row kStalker         {"TSProtocolParserStalker", "Stalker", "", "stalker_radar", 9600, Family::Terminated, 0, 0x0D, 0, "Stalker"};
// The definition below adds a block length of 2176. With the start byte at index 0, a 03 at index
// 500 makes only 501 bytes and counts as data; a 03 at index 2175 makes exactly 2176 and closes
// the frame.
constexpr Row kStatCrew        {"TSProtocolParserStatCrew", "StatCrew", "", "statcrewLogo", 19200, Family::Delimited, 0x02, 0x03, 0, "StatCrew"};
// clang-format on

} // namespace

// The constructor can call parserClass() and serialFraming() before its base exists because both
// are static. adjust is pasted in after makeFraming, so it overrides the row's values. It may hold
// several statements split by semicolons, but a comma outside parentheses would end the macro
// argument.
#define TS_DEFINE_SERIAL_PARSER(Name, row, adjust)                                                                     \
    Name::Name()                                                                                                       \
        : TSSerialFramingParser(parserClass(), serialFraming())                                                       \
    {                                                                                                                  \
    }                                                                                                                  \
    TSProtocolParserClass Name::parserClass()                                                                          \
    {                                                                                                                  \
        return makeClass(row, [] { return std::make_shared<Name>(); });                                                \
    }                                                                                                                  \
    TSSerialFraming Name::serialFraming()                                                                              \
    {                                                                                                                  \
        TSSerialFraming framing = makeFraming(row);                                                                    \
        adjust;                                                                                                        \
        return framing;                                                                                                \
    }

TS_DEFINE_SERIAL_PARSER(TSProtocolParserAllAmerican8000, kAllAmerican8000, framing.dropsNoiseBlocks = true)
TS_DEFINE_SERIAL_PARSER(TSProtocolParserAllAmerican9000, kAllAmerican9000,
                        framing.emptyChunkMessage = QStringLiteral("Received data with no length, bailing..."))
TS_DEFINE_SERIAL_PARSER(TSProtocolParserDaktronics, kDaktronics, (void)0)

void TSProtocolParserDaktronics::networkHardwareReadData(TSUDPNetworkHardwareCommunicator*, const QByteArray& data)
{
    // The queued call may run after the parser is gone, so it holds a weak pointer instead of
    // this. That needs a parser owned by a shared_ptr, as create makes it; otherwise the pointer
    // is empty and the datagram is dropped.
    std::weak_ptr<TSProtocolParser> weak = weak_from_this();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak, data] {
            // The locked pointer keeps the parser alive while the datagram is framed. The static
            // cast holds because the pointer was taken from an object of this very class.
            if (auto self = std::static_pointer_cast<TSProtocolParserDaktronics>(weak.lock()))
                self->frameData(data);
        },
        Qt::QueuedConnection);
}
// (void)0 fills the adjust slot for parsers whose row already says everything.
TS_DEFINE_SERIAL_PARSER(TSProtocolParserDaktronicsTV, kDaktronicsTV, (void)0)
TS_DEFINE_SERIAL_PARSER(TSProtocolParserElectorMech, kElectorMech, (void)0)
TS_DEFINE_SERIAL_PARSER(TSProtocolParserEversan, kEversan, (void)0)
TS_DEFINE_SERIAL_PARSER(TSProtocolParserFairPlayMP70, kFairPlayMP70, (void)0)
TS_DEFINE_SERIAL_PARSER(TSProtocolParserJugs, kJugs, (void)0)
TS_DEFINE_SERIAL_PARSER(TSProtocolParserOES, kOES, (void)0)
TS_DEFINE_SERIAL_PARSER(TSProtocolParserStalker, kStalker, (void)0)
TS_DEFINE_SERIAL_PARSER(TSProtocolParserStatCrew, kStatCrew, framing.logsConnect = false; framing.blockLength = 2176)
