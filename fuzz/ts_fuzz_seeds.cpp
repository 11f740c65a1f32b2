// Writes the seeds of the RTF, keyed-archive, RossTalk, show-control,
// Musco and clock-record targets with the program's own writers:
//   ts_fuzz_seeds <fuzz/corpus>
// (The font records' seeds are records of the engine's generated archive.)

#include "CommunicationDeviceLookup.h"
#include "MuscoCommand.h"
#include "TSApplicationCommands.h"
#include "TSClocksRecord.h"
#include "TSCommXML.h"
#include "TSCustomStringMappingController.h"
#include "TSCustomStringProtocolParser.h"
#include "TSDMXArtnetHardwareCommunicator.h"
#include "TSProtocolParserCITP.h"
#include "TSProtocolParserDMX.h"
#include "TSProtocolParserGVG100.h"
#include "TSProtocolParserGlobalCache.h"
#include "TSProtocolParserNumatoGPIO.h"
#include "TSProtocolParserSonyBVS.h"
#include "TSSerialHardwareCommunicator.h"
#include "TSTCPNetworkHardwareCommunicator.h"
#include "TSUDPNetworkHardwareCommunicator.h"
#include "TSXMLDocument.h"
#include "TSFuzzCoding.h"
#include "TSProtocolParserRossTalk.h"
#include "TSRTF.h"
#include "TSTextAttributes.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Writes one seed, replacing the file of an earlier run. It returns false when the file cannot be
// opened or when write takes fewer bytes than it was given; an empty array counts as success,
// since 0 bytes equal a size of 0.
bool put(const QString& folder, const QString& name, const QByteArray& bytes)
{
    // The result of mkpath is not looked at, because a folder that could not be made lets the open
    // below fail, and that is reported.
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The attributes every text run of the RTF seeds starts from. Each call returns a map of its own,
// so a caller can overwrite entries, as the styled run does, without changing other runs.
QVariantMap base(double size)
{
    using namespace TSTextAttributeName;
    QVariantMap a;
    a.insert(font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), size));
    a.insert(foregroundColor, QColor(Qt::white));
    a.insert(paragraphStyle, QVariant::fromValue(TSParagraphStyle()));
    return a;
}

// The show-control target's input: its path, then (for commands and
// replies) two bytes that pick the device and the command or the cut.
QByteArray withSelector(char selector, const QByteArray& rest)
{
    // One leading byte chooses the path, so withSelector(3, "x") gives the bytes 03 78.
    return QByteArray(1, selector) + rest;
}
// Selector, a and b stand in this order before the rest: withSelector(1, 4, 1, rest) gives 01 04
// 01 and then rest. The sum must start with the QByteArray, so that each char is appended as a
// byte; grouping a + b first would add them as numbers.
QByteArray withSelector(char selector, char a, char b, const QByteArray& rest)
{
    return QByteArray(1, selector) + a + b + rest;
}

// The show-control target's seeds: a device list of every show-control kind
// on its transports as the device list writes it, each device's commands, a
// custom-string table as its window saves it, and the CITP target's messages.
bool writeShowControlSeeds(const QString& corpus)
{
    const QString folder = corpus + QStringLiteral("/fuzz_show_control");
    // Results are gathered with &=, which does not short-circuit, so a seed that fails still lets
    // the later ones be written and only changes the exit code.
    bool ok = true;
    TSCommunicationCoreRegisterClasses();
    TSProtocolParserDMX::registerClasses();

    TSXMLElement root(QStringLiteral("devices"));
    // Appends one device element to root. Parser and communicator are linked in both directions
    // before serializedParser is called, so the parser already knows its transport when it writes
    // itself. Label and ID are fixed by the code, and all devices share the one ID, which keeps
    // the list free of random values.
    const auto add = [&root](const std::shared_ptr<TSProtocolParser>& parser,
                             const std::shared_ptr<TSHardwareCommunicator>& communicator) {
        if (communicator) {
            parser->setHardwareCommunicator(communicator);
            communicator->setParser(parser);
        }
        TSXMLElement device(QStringLiteral("device"));
        device.setAttribute(QStringLiteral("deviceLabel"), parser->className());
        device.setAttribute(QStringLiteral("deviceID"), QStringLiteral("00000000-0000-0000-0000-000000000001"));
        device.setAttribute(QStringLiteral("reconnect"), QStringLiteral("1"));
        device.addChild(parser->serializedParser());
        root.addChild(device);
    };
    // The first two devices use the same parser class, once over a serial line and once over UDP,
    // so the list shows one protocol with two different transports.
    auto serial = std::make_shared<TSSerialHardwareCommunicator>();
    serial->setDevicePath(QStringLiteral("/dev/ttyUSB0"));
    serial->setSpeed(38400);
    serial->setParity(2);
    add(std::make_shared<TSProtocolParserSonyBVS>(), serial);
    auto udp = std::make_shared<TSUDPNetworkHardwareCommunicator>();
    udp->setHostname(QStringLiteral("127.0.0.1"));
    udp->setPortNum(9910);
    udp->setSocketMode(1);
    add(std::make_shared<TSProtocolParserSonyBVS>(), udp);
    auto tcp = std::make_shared<TSTCPNetworkHardwareCommunicator>();
    tcp->setHostname(QStringLiteral("127.0.0.1"));
    tcp->setPortNum(4998);
    add(std::make_shared<TSProtocolParserGlobalCache>(), tcp);
    auto gpio = std::make_shared<TSSerialHardwareCommunicator>();
    gpio->setDevicePath(QStringLiteral("/dev/ttyACM0"));
    gpio->setSpeed(9600);
    add(std::make_shared<TSProtocolParserNumatoGPIO>(), gpio);
    // This serial communicator gets no settings, so the device is written with whatever the class
    // starts with. The custom-string device's UDP communicator below is left the same way.
    add(std::make_shared<TSProtocolParserGVG100>(), std::make_shared<TSSerialHardwareCommunicator>());
    auto artnet = std::make_shared<TSDMXArtnetHardwareCommunicator>();
    artnet->setUniverseNum(1);
    artnet->setSubnetNum(0);
    artnet->setNetNum(0);
    add(std::make_shared<TSProtocolParserDMX>(), artnet);
    auto citp = std::make_shared<TSTCPNetworkHardwareCommunicator>();
    citp->setPortNum(50000);
    add(std::make_shared<TSProtocolParserCITP>(), citp);
    add(std::make_shared<TSCustomStringProtocolParser>(), std::make_shared<TSUDPNetworkHardwareCommunicator>());
    // The folder holds the device list here and the custom-string table further down. It is
    // deleted with its contents when the function returns, so both files have to be read back
    // before then.
    QTemporaryDir scratch;
    const QString listPath = scratch.filePath(QStringLiteral("commModuleDevices.xml"));
    QString error;
    // The list goes through the program's file writer and is read back from disk, so the seed
    // holds the exact bytes of a saved file rather than a separate rendering of the element tree.
    ok &= TSCommXML::writeDocument(root, listPath, &error);
    QFile list(listPath);
    ok &= list.open(QIODevice::ReadOnly);
    ok &= put(folder, QStringLiteral("device_list"), withSelector(0, list.readAll()));

    // Each command of each device at its first offered value (or 1), and the
    // DMX cue's channel and value pairs.
    const QList<std::pair<const char*, std::shared_ptr<TSProtocolParser>>> commandParsers = {
        {"bvs", std::make_shared<TSProtocolParserSonyBVS>()}, {"gvg", std::make_shared<TSProtocolParserGVG100>()},
        {"globalcache", std::make_shared<TSProtocolParserGlobalCache>()},
        {"numato", std::make_shared<TSProtocolParserNumatoGPIO>()}};
    // The position in commandParsers becomes the device byte of the seed: 0 bvs, 1 gvg, 2
    // globalcache, 3 numato. Reordering the list would make the existing seeds name other devices;
    // new entries must also keep clear of 4, which the DMX seed below uses.
    for (qsizetype p = 0; p < commandParsers.size(); ++p) {
        const QVariantMap table = commandParsers[p].second->protocolCommands();
        qsizetype index = 0;
        // A QVariantMap iterates in key order, so index is the command's place among the sorted
        // keys and stays the same from run to run. At most four commands per device are written,
        // with index 0 to 3.
        for (auto it = table.cbegin(); it != table.cend() && index < 4; ++it, ++index) {
            QByteArray lines;
            // Each parameter becomes one line of text, in the order of the parameter list. A
            // command with two parameters offering 5, 6 and nothing gives "5\n1\n"; a command
            // without parameters leaves lines empty, and its seed is just the three leading bytes.
            for (const QVariant& entry : it.value().toMap().value(TSProtocolCommandKeyParams).toList()) {
                const QStringList offered = entry.toMap().value(TSProtocolCommandKeyParamPossibleValues).toStringList();
                lines += (offered.isEmpty() ? QStringLiteral("1") : offered.first()).toUtf8() + '\n';
            }
            // The third gvg command, for example, goes to command_gvg_2 and starts with the bytes
            // 1, 1, 2.
            ok &= put(folder, QStringLiteral("command_%1_%2").arg(QString::fromLatin1(commandParsers[p].first)).arg(index),
                      withSelector(1, char(p), char(index), lines));
        }
    }
    // Written by hand, as DMX is not in commandParsers: device 4, command 1, then lines that
    // alternate channel and value, so channel 0 gets 255 and channel 511 gets 128.
    ok &= put(folder, QStringLiteral("command_dmx"), withSelector(1, 4, 1, "0\n255\n511\n128\n"));

    // What the devices answer, and two console frames.
    ok &= put(folder, QStringLiteral("reply_bvs"), withSelector(2, 0, 1, QByteArray::fromHex("8401020304")));
    // The device byte of replies counts differently from that of commands: here bvs is 0,
    // globalcache 1, numato 2 and DMX 3, while globalcache is 2 among the commands. The two
    // numberings must not be mixed up when a seed is added.
    ok &= put(folder, QStringLiteral("reply_globalcache"), withSelector(2, 1, 2, "state,1:1,1\rERR_1:1,008\r"));
    ok &= put(folder, QStringLiteral("reply_numato"), withSelector(2, 2, 3, "ver\n\r00000008\n\r>"));
    // The first frame is 32 zero bytes with 255 at index 3, the second 32 bytes of value 7. With
    // the three leading bytes the seed is 67 bytes long.
    QByteArray frames(32, '\0');
    frames[3] = char(255);
    ok &= put(folder, QStringLiteral("dmx_frames"), withSelector(2, 3, 4, frames + QByteArray(32, char(7))));

    // A table as the custom-string window saves it, then texts to match.
    {
        // The controller is given the scratch folder, so saveAction writes there and not over the
        // operator's own table. The second entry has no parameter key, which puts both shapes of
        // an entry in the saved file.
        TSCustomStringMappingController mapping(scratch.path());
        mapping.setData({QVariantMap{{"matchString", "GOAL"}, {"command", "Video Play"}, {"parameter", "100"}},
                         QVariantMap{{"matchString", "CLEAR"}, {"command", "Clear All"}}});
        ok &= mapping.saveAction();
        QFile table(scratch.filePath(QString::fromLatin1(TSCustomStringMappingController::kFileName)));
        ok &= table.open(QIODevice::ReadOnly);
        // A blank line parts the table from the texts. GOAL and CLEAR equal the two match strings
        // of the table, and OTHER equals neither.
        ok &= put(folder, QStringLiteral("custom_strings"), withSelector(3, table.readAll() + "\n\nGOAL\nCLEAR\nOTHER"));
    }

    // The CITP target's messages as one console's stream.
    QByteArray stream;
    // This folder is read, not written, by the program, so its messages must be in the corpus
    // beforehand. QDirIterator promises no sorted order, so the messages may follow one another
    // differently on another file system.
    QDirIterator messages(corpus + QStringLiteral("/fuzz_citp_messages"), QDir::Files);
    while (messages.hasNext()) {
        QFile message(messages.next());
        if (message.open(QIODevice::ReadOnly))
            stream += message.readAll();
    }
    // With no readable message the stream is empty: the && then skips put, no citp_stream is
    // written and the run counts as failed.
    ok &= !stream.isEmpty() && put(folder, QStringLiteral("citp_stream"), withSelector(4, stream));
    return ok;
}

} // namespace

// Returns 0 when all seeds were written, 1 when at least one step failed, and 2 for a wrong number
// of arguments.
int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set first. With offscreen the tool runs on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The count is checked after QApplication is built, because its constructor takes argc by
    // reference and removes the options Qt itself understands. What remains should be the program
    // name and the folder.
    if (argc != 2) {
        std::fprintf(stderr, "usage: ts_fuzz_seeds <corpus folder>\n");
        return 2;
    }
    const QString corpus = QString::fromLocal8Bit(argv[1]);
    bool ok = true;

    {
        // The Musco commands file as the link writes it.
        const QString folder = corpus + QStringLiteral("/fuzz_musco_json");
        ok &= put(folder, QStringLiteral("none.json"), MuscoCommand::encodeList({}));
        // The three entries cover a plain command, one with quotation marks that JSON must escape
        // and a non-ASCII letter, and one whose two strings are empty.
        ok &= put(folder, QStringLiteral("commands.json"),
                  MuscoCommand::encodeList({{QStringLiteral("All On"), QStringLiteral("ON,ALL")},
                                            {QStringLiteral("Show \"Blue\""), QStringLiteral("SHOW,3,\u00e9")},
                                            {QString(), QString()}}));
    }

    {
        // The sport screen's clock record: a game clock, a shot clock and a
        // time-out clock.
        const QString folder = corpus + QStringLiteral("/fuzz_clocks_record");
        // The values differ in kind: 754.3 has no exact binary form, 24 is whole, and 0.0625 is
        // exactly one sixteenth and below one.
        ok &= put(folder, QStringLiteral("three_clocks"),
                  TSClocksRecord::write({{QStringLiteral("6B1F0B2E-0C7D-4E55-9C3A-0D4F1B2C3A01"), 754.3},
                                         {QStringLiteral("6B1F0B2E-0C7D-4E55-9C3A-0D4F1B2C3A02"), 24},
                                         {QStringLiteral("6B1F0B2E-0C7D-4E55-9C3A-0D4F1B2C3A03"), 0.0625}})
                      .toUtf8());
    }

    using namespace TSTextAttributeName;
    {
        const QString folder = corpus + QStringLiteral("/fuzz_rtf");
        TSAttributedString plain(QStringLiteral("HOME 12"), base(32));
        ok &= put(folder, QStringLiteral("plain.rtf"), TSRTF::write(plain));

        QVariantMap styled = base(24);
        // The font is read back out of the map, so the bold italic version keeps the family and
        // the size of 24 set by base.
        QFont bold = TSTextAttributes::fontOf(styled);
        bold.setBold(true);
        bold.setItalic(true);
        styled[font] = bold;
        styled[foregroundColor] = QColor(10, 200, 30, 128);
        styled[backgroundColor] = QColor(Qt::blue);
        styled[underlineStyle] = int(TSUnderlineStyleDouble);
        styled[underlineColor] = QColor(Qt::red);
        styled[kern] = 2.5;
        styled[superscript] = 1;
        styled[strokeWidth] = -3.0;
        styled[strokeColor] = QColor(Qt::black);
        TSTextShadow shadow;
        shadow.offset = QSizeF(4, -4);
        shadow.blurRadius = 5;
        shadow.color = QColor::fromRgbF(0, 0, 0, 0.5f);
        // The name has to be qualified here: the local variable shadow hides the attribute name
        // that the using directive brings in, and a plain styled[shadow] would not compile.
        styled[TSTextAttributeName::shadow] = QVariant::fromValue(shadow);
        TSParagraphStyle paragraph;
        paragraph.alignment = TSTextAlignment::Justified;
        paragraph.minimumLineHeight = 40;
        paragraph.maximumLineHeight = 60;
        styled[paragraphStyle] = QVariant::fromValue(paragraph);
        TSAttributedString mixed(QStringLiteral("Guests "), base(32));
        // Braces and the backslash are RTF syntax, so the writer has to escape them. The accented
        // letter and the dash lie outside ASCII, and U+1F3C0 takes two UTF-16 units in a QString.
        mixed.appendString(QStringLiteral("3 \u00e9\u2014{x}\\ \U0001F3C0"), styled);
        // The third run returns to plain attributes at a third size, after 32 and 24, and brings a
        // line break and a tab into the text.
        mixed.appendString(QStringLiteral(" end\nsecond line\tafter a tab"), base(18));
        ok &= put(folder, QStringLiteral("styled.rtf"), TSRTF::write(mixed));
        // Only the left and top margins are given; the text is the same as in plain.rtf, so the
        // two seeds differ just by the document attributes.
        const QVariantMap margins{{TSTextDocumentAttribute::leftMargin, 12.0},
                                  {TSTextDocumentAttribute::topMargin, 8.0}};
        ok &= put(folder, QStringLiteral("margins.rtf"), TSRTF::write(plain, margins));
    }
    {
        const QString folder = corpus + QStringLiteral("/fuzz_keyed_unarchiver");
        TSFuzz::CodedThing thing;
        thing.name = QStringLiteral("root");
        thing.count = -42;
        thing.ratio = 0.25;
        thing.flag = true;
        // The length is passed explicitly because the first byte is zero; taken as a C string, the
        // array would come out empty.
        thing.data = QByteArray("\x00\x01\xff", 3);
        thing.date = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        thing.colour = QColor(255, 128, 0, 200);
        thing.point = QPointF(1.5, -2);
        thing.size = QSizeF(1920, 1080);
        thing.rect = QRectF(0, 0, 64, 32);
        // Nests a list of an integer, a string and a double inside a map, whose other key starts
        // with a dollar sign and contains a space.
        thing.value = QVariantMap{{QStringLiteral("list"), QVariantList{1, QStringLiteral("two"), 3.0}},
                                  {QStringLiteral("$weird key"), true}};
        auto child = std::make_shared<TSFuzz::CodedThing>();
        child->name = QStringLiteral("child");
        child->colour = QColor(Qt::cyan);
        thing.child = child;
        auto refused = std::make_shared<TSFuzz::CodedThing>();
        refused->name = QStringLiteral("refused");
        // The same child object is reachable through thing.child and as the first of
        // thing.children, so the archived graph contains a shared reference and not just a tree.
        thing.children = {child, refused};
        ok &= put(folder, QStringLiteral("object"), TSKeyedArchiver::archivedDataWithRootObject(thing));
        // This seed and the next have a bare value as their root, a mixed list and a colour,
        // instead of a CodedThing.
        ok &= put(folder, QStringLiteral("value"),
                  TSKeyedArchiver::archivedDataWithRootObject(QVariant(QVariantList{QStringLiteral("a"), 2, false})));
        ok &= put(folder, QStringLiteral("colour"), TSKeyedArchiver::archivedDataWithRootObject(QVariant(QColor(Qt::red))));
    }
    {
        // Every command the program sends as a RossTalk controller, each
        // parameter at its first offered value (or 1).
        QByteArray lines;
        const QVariantMap commands = TSProtocolParserRossTalk::buildProtocolCommands();
        for (auto it = commands.cbegin(); it != commands.cend(); ++it) {
            QVariantMap command = it.value().toMap();
            QVariantList params = command.value(TSProtocolCommandKeyParams).toList();
            for (QVariant& entry : params) {
                // toMap and toList return copies. The changed parameter must therefore be stored
                // back into entry, and the list back into command, or lineForCommand would see no
                // chosen values.
                QVariantMap param = entry.toMap();
                const QStringList offered = param.value(TSProtocolCommandKeyParamPossibleValues).toStringList();
                param.insert(TSProtocolCommandKeyParamValue, offered.isEmpty() ? QStringLiteral("1") : offered.first());
                entry = param;
            }
            command.insert(TSProtocolCommandKeyParams, params);
            // A command for which no line can be built is left out without failing the run; the
            // seed fails only if no command yields one.
            if (const std::optional<QByteArray> line = TSProtocolParserRossTalk::lineForCommand(command))
                lines += *line;
        }
        ok &= !lines.isEmpty() && put(corpus + QStringLiteral("/fuzz_rosstalk"), QStringLiteral("controller_lines"), lines);
    }
    {
        // A Hawk-Eye delivery in the service's form (the program writes none),
        // with a key it does not know, and one without its speed.
        const QJsonObject message{{"createdAtDateTime", "2026-12-28T18:00:00.000Z"},
                                  {"updatedAtDateTime", "2026-12-28T18:00:00.120Z"},
                                  {"uuid", "0D6A5C1E-3F2B-4C1A-9E77-1B2C3D4E5F60"},
                                  {"message", "pitch"},
                                  {"revision", 1},
                                  {"software", QJsonObject{{"name", "Hawk-Eye"}, {"version", "5.2"}}},
                                  {"speed", QJsonObject{{"mph", 92.4}, {"kph", 148.7}, {"mps", 41.3}}},
                                  {"extra", true}};
        const QString folder = corpus + QStringLiteral("/fuzz_hawkeye_response");
        // This delivery is compact JSON on a single line, while the one without speed uses the
        // default indented form, so the two seeds also differ in their white space.
        ok &= put(folder, QStringLiteral("pitch.json"), QJsonDocument(message).toJson(QJsonDocument::Compact));
        QJsonObject partial = message;
        partial.remove(QStringLiteral("speed"));
        ok &= put(folder, QStringLiteral("no_speed.json"), QJsonDocument(partial).toJson());
    }
    ok &= writeShowControlSeeds(corpus);
    return ok ? 0 : 1;
}
