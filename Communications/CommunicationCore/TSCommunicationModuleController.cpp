/*
 * Keeps the offered parser classes and the running parsers, and routes application commands from
 * those parsers to one interpreter. Startup stores the classes once; an activate method then
 * creates a parser, makes this controller its delegate and adds it to the active list, where it
 * stays until releaseParser or the end of the application. Commands come back through
 * executeApplicationCommand, which finds the operation in a table. One mutex guards the shared
 * members, and it is let go before parsers are destroyed or the interpreter is called.
 */
#include "TSCommunicationModuleController.h"

#include <algorithm>

#include "CommunicationDeviceLookup.h"
#include "TSCommLog.h"
#include "TSCommXML.h"
#include "TSHardwareCommunicator.h"

#include <QCoreApplication>
#include <QDebug>

#include <functional>

namespace {

using Interpreter = TSApplicationCommandInterpreting;
using Operation = std::function<QVariant(Interpreter&, const TSCommandParams&)>;

// Three adapters give interpreter methods of different shapes the one signature the table stores.
// The method is a template argument, so an adapter is a plain function with nothing to capture.
// This one has no answer to give and returns an invalid QVariant.
template <void (Interpreter::*op)(const TSCommandParams&)>
QVariant withParams(Interpreter& i, const TSCommandParams& p)
{
    (i.*op)(p);
    return {};
}

template <void (Interpreter::*op)()>
QVariant withoutParams(Interpreter& i, const TSCommandParams&)
{
    (i.*op)();
    return {};
}

template <QVariant (Interpreter::*op)(const TSCommandParams&)>
QVariant withResult(Interpreter& i, const TSCommandParams& p)
{
    return (i.*op)(p);
}

// A row refers to its command string instead of copying it, so that string must outlive the table.
// The operation is a bare function pointer, which a lambda fits just when it captures nothing.
struct DispatchRow {
    const QString& command;
    QVariant (*operation)(Interpreter&, const TSCommandParams&);
};

// The dispatch table, in the order the commands are tested.
const DispatchRow kDispatch[] = {
    {TSApplicationCommandTransportPlay, &withParams<&Interpreter::interpretTransportPlay>},
    {TSApplicationCommandTransportStop, &withParams<&Interpreter::interpretTransportStop>},
    {TSApplicationCommandTransportPause, &withParams<&Interpreter::interpretTransportPause>},
    {TSApplicationCommandTransportRewind, &withParams<&Interpreter::interpretTransportRewind>},
    {TSApplicationCommandTransportFastForward, &withParams<&Interpreter::interpretTransportFastForward>},
    {TSApplicationCommandTransportSeek, &withParams<&Interpreter::interpretTransportSeek>},
    {TSApplicationCommandTransportStep, &withParams<&Interpreter::interpretTransportStep>},
    {TSApplicationCommandTransportTimecode, &withParams<&Interpreter::interpretTransportTimecode>},
    {TSApplicationCommandClearAll, &withoutParams<&Interpreter::interpretClearAll>},
    {TSApplicationCommandClearBackground, &withoutParams<&Interpreter::interpretClearBackground>},
    {TSApplicationCommandClearSlide, &withoutParams<&Interpreter::interpretClearSlide>},
    {TSApplicationCommandClearProps, &withoutParams<&Interpreter::interpretClearProps>},
    {TSApplicationCommandClearAudio, &withoutParams<&Interpreter::interpretClearAudio>},
    {TSApplicationCommandClearLogo, &withoutParams<&Interpreter::interpretClearLogo>},
    {TSApplicationCommandSlideNext, &withoutParams<&Interpreter::interpretSlideNext>},
    {TSApplicationCommandSlidePrevious, &withoutParams<&Interpreter::interpretSlidePrevious>},
    {TSApplicationCommandPlaylistItemNext, &withoutParams<&Interpreter::interpretPlaylistItemNext>},
    {TSApplicationCommandPlaylistItemPrevious, &withoutParams<&Interpreter::interpretPlaylistItemPrevious>},
    {TSApplicationCommandMediaNext, &withoutParams<&Interpreter::interpretMediaNext>},
    {TSApplicationCommandMediaPrevious, &withoutParams<&Interpreter::interpretMediaPrevious>},
    {TSApplicationCommandGetCuedMedia, &withResult<&Interpreter::interpretGetCuedMedia>},
    {TSApplicationCommandGetCuedPresentation, &withResult<&Interpreter::interpretGetCuedPresentation>},
    {TSApplicationCommandGetCuedPlaylistItem, &withResult<&Interpreter::interpretGetCuedPlaylistItem>},
    {TSApplicationCommandGetCuedAudio, &withResult<&Interpreter::interpretGetCuedAudio>},
    {TSApplicationCommandCueMedia, &withParams<&Interpreter::interpretCueMedia>},
    {TSApplicationCommandListMedia, &withResult<&Interpreter::interpretListMedia>},
    {TSApplicationCommandListPresentation, &withResult<&Interpreter::interpretListPresentation>},
    {TSApplicationCommandListPlaylist, &withResult<&Interpreter::interpretListPlaylistItem>},
    {TSApplicationCommandListAudio, &withResult<&Interpreter::interpretListAudio>},
    {TSApplicationCommandQueryMedia, &withResult<&Interpreter::interpretQueryMedia>},
    {TSApplicationCommandDMXValuesChanged, &withParams<&Interpreter::interpretDMXValuesChanged>},
    {TSApplicationCommandMIDINote, &withParams<&Interpreter::interpretMIDINote>},
    {TSApplicationCommandMIDINotes, &withParams<&Interpreter::interpretMIDINotes>},
    {TSApplicationGetState, [](Interpreter& i, const TSCommandParams&) { return i.currentApplicationState(); }},
    {TSApplicationCommandApplicationInfo, &withResult<&Interpreter::interpretApplicationInfo>},
    {TSApplicationCommandRawData, &withParams<&Interpreter::interpretRawData>},
};

} // namespace

TSCommunicationModuleController::TSCommunicationModuleController()
{
    TSCommunicationCoreRegisterClasses();
}

std::shared_ptr<TSCommunicationModuleController> TSCommunicationModuleController::sharedController()
{
    // The initialiser of a local static runs once even when threads race, so the clean-up routine
    // is added once. std::make_shared cannot reach the private constructor, hence the plain new;
    // shared_from_this works because a shared_ptr owns the object from the start.
    static std::shared_ptr<TSCommunicationModuleController> shared = [] {
        std::shared_ptr<TSCommunicationModuleController> made(new TSCommunicationModuleController);
        qAddPostRoutine(&TSCommunicationModuleController::releaseSharedParsers);
        return made;
    }();
    return shared;
}

void TSCommunicationModuleController::releaseSharedParsers()
{
    auto controller = sharedController();
    std::vector<std::shared_ptr<TSProtocolParser>> parsers;
    {
        // The swap empties the member while the local vector keeps the parsers alive, so the lock
        // is held just for the exchange.
        std::lock_guard lock(controller->m_lock);
        parsers.swap(controller->m_activeParsers);
    }
    // Released outside the lock: a communicator's teardown waits for its socket thread.
    parsers.clear();
}

QList<quint64> TSCommunicationModuleController::standardAvailableTypes()
{
    return {0, 1, 4, 5, 7, 8, 9, 10, 13, 16, 18, 21, 22};
}

void TSCommunicationModuleController::startupWithAvailableTypes(const QList<quint64>& types)
{
    startupWithAvailableParserClasses(CommunicationDeviceLookup::classesForRawTypes(types));
}

void TSCommunicationModuleController::startupWithAvailableParserClasses(const QList<TSProtocolParserClass>& classes)
{
    std::lock_guard lock(m_lock);
    // A second call leaves the first set of classes in place. The flag is needed because a startup
    // with no classes counts as well, which an empty list could not show.
    if (m_started) {
        qCCritical(lcCommController, "must only call startup once!");
        return;
    }
    m_started = true;
    m_availableParsers = classes;
}

QList<TSProtocolParserClass> TSCommunicationModuleController::availableParsers() const
{
    std::lock_guard lock(m_lock);
    return m_availableParsers;
}

QStringList TSCommunicationModuleController::availableProtocols() const
{
    // Works on the copy from availableParsers, so the lock is not held here. Names keep the order
    // of the classes, without blanks or repeats: A, B, A gives A, B.
    QStringList names;
    for (const auto& cls : availableParsers())
        if (!cls.supportedProtocol.isEmpty() && !names.contains(cls.supportedProtocol))
            names.append(cls.supportedProtocol);
    return names;
}

std::vector<std::shared_ptr<TSProtocolParser>> TSCommunicationModuleController::activeParsers() const
{
    // The copied vector shares ownership, so a caller can go on using a parser that releaseParser
    // drops meanwhile.
    std::lock_guard lock(m_lock);
    return m_activeParsers;
}

void TSCommunicationModuleController::appendActiveParser(const std::shared_ptr<TSProtocolParser>& parser)
{
    std::lock_guard lock(m_lock);
    m_activeParsers.push_back(parser);
}

void TSCommunicationModuleController::releaseParser(const std::shared_ptr<TSProtocolParser>& parser)
{
    std::shared_ptr<TSProtocolParser> released;
    {
        std::lock_guard lock(m_lock);
        // Parsers are compared by pointer; one that is unknown or already released changes
        // nothing.
        const auto it = std::find(m_activeParsers.begin(), m_activeParsers.end(), parser);
        if (it == m_activeParsers.end())
            return;
        // Moved out before the erase, so that erasing does not destroy the parser under m_lock.
        // std::mutex is not recursive: a teardown that called back into the controller would block
        // on it.
        released = std::move(*it);
        m_activeParsers.erase(it);
    }
    // Released outside the lock: a communicator's teardown waits for its socket thread.
    released.reset();
}

std::shared_ptr<TSProtocolParser> TSCommunicationModuleController::activateParserForClass(const TSProtocolParserClass& cls)
{
    if (!cls.create)
        return nullptr;
    auto parser = cls.create();
    if (!parser)
        return nullptr;
    // Set before the parser can be found through activeParsers, so whoever gets it there has one
    // that can already pass on commands.
    parser->setDelegate(shared_from_this());
    appendActiveParser(parser);
    return parser;
}

std::shared_ptr<TSProtocolParser> TSCommunicationModuleController::activateParserForClassOnHardwareWithBehavior(
    const TSProtocolParserClass& cls, const TSHardwareCommunicatorClass& hardware, quint64 behavior)
{
    if (!cls.create || !hardware.create)
        return nullptr;
    // Both objects are made before either is linked, so a failure of one leaves no half-connected
    // pair behind.
    auto parser = cls.create();
    auto communicator = hardware.create();
    if (!parser || !communicator)
        return nullptr;
    parser->setHardwareCommunicator(communicator);
    parser->setDelegate(shared_from_this());
    parser->setBehavior(behavior);
    // Parser and communicator are now each given the other. The parser joins the active list last,
    // when hardware, delegate and behavior are in place.
    communicator->setParser(parser);
    appendActiveParser(parser);
    return parser;
}

std::shared_ptr<TSProtocolParser> TSCommunicationModuleController::activateParserForXML(const TSXMLElement& element)
{
    auto parser = CommunicationDeviceLookup::parserForStoredElement(element);
    if (!parser)
        return nullptr;
    parser->setDelegate(shared_from_this());
    appendActiveParser(parser);
    return parser;
}

QVariant TSCommunicationModuleController::executeApplicationCommand(const QString& command, const TSCommandParams& params)
{
    // The strong pointer keeps the interpreter alive through the call. commandInterpreter has
    // released m_lock by now, so an operation may call the controller again. With no interpreter
    // the command is dropped and an invalid QVariant returned.
    auto interpreter = commandInterpreter();
    if (!interpreter)
        return {};
    // The first matching row wins, and a command that matches none falls through to the warning
    // below.
    for (const DispatchRow& row : kDispatch) {
        if (row.command == command)
            return row.operation(*interpreter, params);
    }
    QString described;
    QDebug(&described) << params;
    qCWarning(lcCommController, "TSCommunicationModuleController: Unknown Application Command %s params: %s",
              qPrintable(command), qPrintable(described));
    return {};
}

std::shared_ptr<TSApplicationCommandInterpreting> TSCommunicationModuleController::commandInterpreter() const
{
    std::lock_guard lock(m_lock);
    return m_interpreter.lock();
}

void TSCommunicationModuleController::setCommandInterpreter(
    const std::shared_ptr<TSApplicationCommandInterpreting>& interpreter)
{
    std::lock_guard lock(m_lock);
    // Stored as a weak pointer: the caller has to keep the interpreter alive, and
    // commandInterpreter returns null once it is gone.
    m_interpreter = interpreter;
}
