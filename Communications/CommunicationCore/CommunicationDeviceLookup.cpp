/*
 * Turns protocol type numbers and stored XML entries into parser classes and parser objects. A
 * number is checked against a fixed table, its row gives a class name, and that name is looked up
 * in the TSProtocolParserClass registry. The registry is filled once per process on first need, so
 * the functions that read it call the registration function first. Building from a stored entry
 * takes the class name from the element itself, then links the new parser with the communicator
 * its child element describes.
 */
#include "CommunicationDeviceLookup.h"

#include "TSCommXML.h"
#include "TSCustomStringProtocolParser.h"
#include "TSHardwareCommunicator.h"
#include "TSNetworkHardwareCommunicator.h"
#include "TSProtocolParserScorebot.h"
#include "TSScoreboardParsers.h"
#include "TSSerialHardwareCommunicator.h"
#include "TSTCPNetworkHardwareCommunicator.h"
#include "TSUDPNetworkHardwareCommunicator.h"

#include <mutex>

namespace {

struct TypeRow {
    const char* className;
    const char* protocol; // nullptr: none
};

// The row index is the protocol type number, so reordering or removing rows changes what existing
// numbers mean: type 0 is AllAmerican8000 and type 23 is VDCP. A shorter list would still compile
// and leave null class names at the end.
constexpr TypeRow kTypes[CommunicationDeviceLookup::TypeCount] = {
    {"TSProtocolParserAllAmerican8000", "AllAmerican8000"},
    {"TSProtocolParserAllAmerican9000", "AllAmerican9000"},
    {"TSProtocolParserAMP", "AMP"},
    {"TSProtocolParserCITP", "CITP"},
    {"TSProtocolParserDaktronics", "Daktronics"},
    {"TSProtocolParserDaktronicsTV", "DaktronicsTV"},
    {"TSProtocolParserDMX", "DMX"},
    {"TSProtocolParserElectorMech", "Electro-Mech"},
    {"TSProtocolParserEversan", "Eversan"},
    {"TSProtocolParserFairPlayMP70", "FairPlayMP70"},
    {"TSProtocolParserGlobalCache", "GlobalCache"},
    {"TSProtocolParserGVG100", "GVG100"},
    {"TSProtocolParserITach", nullptr},
    {"TSProtocolParserJugs", "Jugs"},
    {"TSProtocolParserMIDI", "MIDI"},
    {"TSProtocolParserNumatoGPIO", "NumatoGPIO"},
    {"TSProtocolParserOES", "OES"},
    {"TSProtocolParserRossTalk", "RossTalk"},
    {"TSProtocolParserScorebot", "Scorebot"},
    {"TSProtocolParserSonyBVS", "Sony BVS"},
    {"TSProtocolParserSonyBVW", "Sony BVW"},
    {"TSProtocolParserStalker", "Stalker"},
    {"TSProtocolParserStatCrew", "StatCrew"},
    {"TSProtocolParserVDCP", "VDCP"},
};

// A table class whose owner has not registered its own implementation yet:
// the parser base under the table's name and protocol.
TSProtocolParserClass placeholderClass(const TypeRow& row)
{
    TSProtocolParserClass cls;
    cls.className = QString::fromLatin1(row.className);
    if (row.protocol)
        cls.supportedProtocol = QString::fromLatin1(row.protocol);
    // The lambda copies cls before create is assigned, so the captured description has the name
    // and protocol but an empty create. Capturing by reference would dangle once this function
    // returns.
    cls.create = [cls] { return std::make_shared<TSProtocolParser>(cls); };
    return cls;
}

} // namespace

void TSCommunicationCoreRegisterClasses()
{
    static std::once_flag once;
    // Concurrent first callers wait here until the registration has finished. Nothing run inside
    // may call this function again, directly or through classForCommunicationType, because
    // re-entering call_once on the same flag deadlocks.
    std::call_once(once, [] {
        TSHardwareCommunicatorClass::registerSubclass(TSHardwareCommunicator::baseClass());
        TSHardwareCommunicatorClass::registerSubclass(TSNetworkHardwareCommunicator::communicatorClass());
        TSHardwareCommunicatorClass::registerSubclass(TSSerialHardwareCommunicator::communicatorClass());
        TSHardwareCommunicatorClass::registerSubclass(TSTCPNetworkHardwareCommunicator::communicatorClass());
        TSHardwareCommunicatorClass::registerSubclass(TSUDPNetworkHardwareCommunicator::communicatorClass());

        for (const TypeRow& row : kTypes) {
            const QString name = QString::fromLatin1(row.className);
            // A class already registered under a table name is left alone, so the bare placeholder
            // only fills gaps.
            if (!TSProtocolParserClass::find(name))
                TSProtocolParserClass::registerClass(placeholderClass(row));
        }
        // These are registered without a find check, after the loop above has given every table
        // name an entry.
        for (const TSProtocolParserClass& cls : {
                 TSProtocolParserAllAmerican8000::parserClass(), TSProtocolParserAllAmerican9000::parserClass(),
                 TSProtocolParserDaktronics::parserClass(), TSProtocolParserDaktronicsTV::parserClass(),
                 TSProtocolParserElectorMech::parserClass(), TSProtocolParserEversan::parserClass(),
                 TSProtocolParserFairPlayMP70::parserClass(), TSProtocolParserJugs::parserClass(),
                 TSProtocolParserOES::parserClass(), TSProtocolParserStalker::parserClass(),
                 TSProtocolParserStatCrew::parserClass(), TSProtocolParserScorebot::parserClass(),
                 TSCustomStringProtocolParser::parserClass()})
            TSProtocolParserClass::registerClass(cls);
    });
}

namespace CommunicationDeviceLookup {

QList<TSProtocolParserClass> classesForRawTypes(const QList<quint64>& types)
{
    QList<TSProtocolParserClass> result;
    for (quint64 value : types) {
        const quint64 type = typeForRawValue(value);
        if (type == NotFound)
            continue;
        // Order and duplicates of the input are kept, but unknown numbers are dropped: {4, 99, 4}
        // gives Daktronics twice, so result positions need not match input positions.
        if (auto cls = classForCommunicationType(type))
            result.append(*cls);
    }
    return result;
}

quint64 typeForRawValue(quint64 value)
{
    // 23 comes back as 23, while 24 and above become NotFound.
    return value < TypeCount ? value : NotFound;
}

std::optional<TSProtocolParserClass> classForCommunicationType(quint64 type)
{
    // NotFound is far above TypeCount, so it is rejected here too and never indexes the table.
    if (type >= TypeCount)
        return std::nullopt;
    TSCommunicationCoreRegisterClasses();
    return TSProtocolParserClass::find(QString::fromLatin1(kTypes[type].className));
}

QString classNameForCommunicationType(quint64 type)
{
    return type < TypeCount ? QString::fromLatin1(kTypes[type].className) : QString();
}

bool isRegistryClassName(const QString& className)
{
    for (const TypeRow& row : kTypes)
        if (className == QLatin1String(row.className))
            return true;
    return false;
}

std::shared_ptr<TSProtocolParser> parserForStoredElement(const TSXMLElement& element)
{
    const QString className = element.name();
    // Only the table's classes and the package's own parsers are made from
    // stored names.
    if (!isRegistryClassName(className) && className != QLatin1String("TSCustomStringProtocolParser"))
        return nullptr;
    TSCommunicationCoreRegisterClasses();
    const std::optional<TSProtocolParserClass> cls = TSProtocolParserClass::find(className);
    if (!cls || !cls->create)
        return nullptr;
    auto parser = cls->create();
    if (!parser)
        return nullptr;
    // Negative values are raised to 0 first, since converting -1 to quint64 would give the largest
    // possible number.
    parser->setBehavior(quint64(std::max<qint64>(0, TSCommXML::integerValue(TSCommXML::attribute(element, QStringLiteral("behavior"))))));

    const QList<TSXMLElement> children = element.childElements();
    // With no child, or with two or more, the parser is returned without a communicator; a failure
    // further down has the same result and does not discard the parser.
    if (children.size() == 1) {
        const QString communicatorName = children.first().name();
        if (cls->supportedHardwareCommunicators.contains(communicatorName)) {
            const TSHardwareCommunicatorClass* hardware = TSHardwareCommunicatorClass::find(communicatorName);
            if (hardware && hardware->createWithXML) {
                if (auto communicator = hardware->createWithXML(children.first())) {
                    // The link is set in both directions, so each object can reach the other.
                    parser->setHardwareCommunicator(communicator);
                    communicator->setParser(parser);
                }
            }
        }
    }
    return parser;
}

} // namespace CommunicationDeviceLookup
