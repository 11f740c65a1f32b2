/*
 * Checks how raw type numbers become parser classes, how the shared module controller starts up,
 * passes commands to an interpreter and activates parsers, and how a plain hardware communicator
 * behaves. A recording interpreter notes which operation a command reached and, where it takes
 * parameters, with which ones. The controller is one process-wide object that accepts a single
 * startup, so the controller tests get it through a helper and allow for what earlier tests left
 * in it.
 */
#include "CommunicationDeviceLookup.h"
#include "TSCommTestSupport.h"
#include "TSCommunicationModuleController.h"
#include "TSHardwareCommunicator.h"
#include "TSSerialHardwareCommunicator.h"

#include <gtest/gtest.h>

namespace {

// Records the operations the controller calls.
class RecordingInterpreter : public TSApplicationCommandInterpreting {
public:
    QStringList calls;
    TSCommandParams lastParams;

    void interpretTransportPlay(const TSCommandParams& p) override { record("play", p); }
    void interpretTransportStep(const TSCommandParams& p) override { record("step", p); }
    void interpretClearAll() override { calls << "clearAll"; }
    void interpretMediaPrevious() override { calls << "mediaPrevious"; }
    void interpretRawData(const TSCommandParams& p) override { record("rawData", p); }
    QVariant interpretListPlaylistItem(const TSCommandParams& p) override
    {
        record("listPlaylistItem", p);
        // A valid value, so the dispatch test can tell an answer passed back from the empty result
        // of the void operations.
        return QVariantMap{{"items", 3}};
    }
    QVariant currentApplicationState() override
    {
        calls << "state";
        return QVariantMap{{TSApplicationStateClear, true}};
    }

private:
    // Operations without parameters bypass this and leave lastParams from an earlier call.
    void record(const QString& name, const TSCommandParams& p)
    {
        calls << name;
        lastParams = p;
    }
};

std::shared_ptr<TSCommunicationModuleController> startedController()
{
    auto controller = TSCommunicationModuleController::sharedController();
    // The flag lasts for the process like the controller, so whichever test runs first does the
    // startup and the others reuse it.
    static bool started = false;
    if (!started) {
        controller->startupWithAvailableTypes(TSCommunicationModuleController::standardAvailableTypes());
        started = true;
    }
    return controller;
}

} // namespace

TEST(CommunicationDeviceLookup, TypesAndClasses)
{
    EXPECT_EQ(CommunicationDeviceLookup::typeForRawValue(23), 23u);
    // A number outside the known types becomes the largest signed 64-bit value, and the lookup of
    // 24 finds no class.
    EXPECT_EQ(CommunicationDeviceLookup::typeForRawValue(24), 9223372036854775807ull);
    EXPECT_FALSE(CommunicationDeviceLookup::classForCommunicationType(24));
    EXPECT_EQ(CommunicationDeviceLookup::classForCommunicationType(7)->className, "TSProtocolParserElectorMech");
    EXPECT_EQ(CommunicationDeviceLookup::classForCommunicationType(7)->supportedProtocol, "Electro-Mech");
    EXPECT_TRUE(CommunicationDeviceLookup::classForCommunicationType(12)->supportedProtocol.isEmpty());

    // 24 and 99 are dropped while order and duplicates stay: five numbers give Daktronics,
    // Daktronics and Scorebot.
    const auto classes = CommunicationDeviceLookup::classesForRawTypes({4, 24, 99, 4, 18});
    ASSERT_EQ(classes.size(), 3);
    EXPECT_EQ(classes[0].className, "TSProtocolParserDaktronics");
    EXPECT_EQ(classes[1].className, "TSProtocolParserDaktronics");
    EXPECT_EQ(classes[2].className, "TSProtocolParserScorebot");

    const auto standard = CommunicationDeviceLookup::classesForRawTypes(TSCommunicationModuleController::standardAvailableTypes());
    QStringList names;
    for (const auto& cls : standard)
        names << cls.className;
    EXPECT_EQ(names, (QStringList{"TSProtocolParserAllAmerican8000", "TSProtocolParserAllAmerican9000",
                                  "TSProtocolParserDaktronics", "TSProtocolParserDaktronicsTV",
                                  "TSProtocolParserElectorMech", "TSProtocolParserEversan",
                                  "TSProtocolParserFairPlayMP70", "TSProtocolParserGlobalCache", "TSProtocolParserJugs",
                                  "TSProtocolParserOES", "TSProtocolParserScorebot", "TSProtocolParserStalker",
                                  "TSProtocolParserStatCrew"}));
}

TEST(TSCommunicationModuleController, StartupOnceAndProtocols)
{
    auto controller = startedController();
    const QStringList protocols = controller->availableProtocols();
    ASSERT_EQ(protocols.size(), 13);
    EXPECT_EQ(protocols.mid(0, 3), (QStringList{"AllAmerican8000", "AllAmerican9000", "Daktronics"}));

    TSLogCapture log;
    // Had this second startup taken effect, the list would shrink from 13 parsers to one; it only
    // logs.
    controller->startupWithAvailableTypes({4});
    EXPECT_TRUE(log.contains("must only call startup once!"));
    EXPECT_EQ(controller->availableParsers().size(), 13);
}

TEST(TSCommunicationModuleController, DispatchesToTheInterpreter)
{
    auto controller = startedController();
    auto interpreter = std::make_shared<RecordingInterpreter>();
    controller->setCommandInterpreter(interpreter);

    struct Row {
        QString command;
        QString call; // empty: the interpreter has no such operation
        bool result;
    } rows[] = {
        {TSApplicationCommandTransportPlay, "play", false},
        {TSApplicationCommandTransportStep, "step", false},
        {TSApplicationCommandClearAll, "clearAll", false},
        {TSApplicationCommandMediaPrevious, "mediaPrevious", false},
        {TSApplicationCommandListPlaylist, "listPlaylistItem", true},
        {TSApplicationCommandRawData, "rawData", false},
        {TSApplicationGetState, "state", true},
        {TSApplicationCommandTransportRewind, "", false},
    };
    const TSCommandParams params{{"x", 1}};
    for (const Row& row : rows) {
        // Emptied per row so the exact comparison catches an extra call as well as a missing one.
        interpreter->calls.clear();
        const QVariant result = controller->executeApplicationCommand(row.command, params);
        EXPECT_EQ(interpreter->calls, row.call.isEmpty() ? QStringList() : QStringList{row.call}) << qPrintable(row.command);
        EXPECT_EQ(result.isValid(), row.result) << qPrintable(row.command);
    }
    EXPECT_EQ(controller->executeApplicationCommand(TSApplicationGetState, params).toMap().value(TSApplicationStateClear),
              true);

    TSLogCapture log;
    interpreter->calls.clear();
    // The second name spells the clear-all command in lower case, which shows that case counts.
    // Its log line carries other text, so the count of the first message stays 1.
    for (const QString& unknown : {TSApplicationCommandGPITrigger, QString("tsapplicationcommandclearall")})
        EXPECT_FALSE(controller->executeApplicationCommand(unknown, params).isValid());
    EXPECT_TRUE(interpreter->calls.isEmpty());
    EXPECT_EQ(log.count("TSCommunicationModuleController: Unknown Application Command TSApplicationCommandGPITrigger params:"), 1);

    // Dropping the last strong reference must leave the controller without an interpreter, so it
    // may only hold a weak one; with a live interpreter, "nonsense" would log as above.
    interpreter.reset();
    // Starting a new capture empties the shared log, so the messages from the unknown commands do
    // not count here.
    TSLogCapture quiet;
    EXPECT_FALSE(controller->executeApplicationCommand(TSApplicationCommandClearAll, params).isValid());
    EXPECT_FALSE(controller->executeApplicationCommand("nonsense", params).isValid());
    EXPECT_TRUE(quiet.messages().isEmpty()) << "no interpreter: dropped without a message";
}

TEST(TSCommunicationModuleController, ActivatesParsers)
{
    auto controller = startedController();
    // Parsers activated by other tests may still be listed, so the check below is on the growth by
    // two.
    const size_t before = controller->activeParsers().size();

    auto daktronics = *CommunicationDeviceLookup::classForCommunicationType(4);
    auto parser = controller->activateParserForClass(daktronics);
    ASSERT_TRUE(parser);
    EXPECT_EQ(parser->delegate(), controller);
    EXPECT_FALSE(parser->hardwareCommunicator());

    auto paired = controller->activateParserForClassOnHardwareWithBehavior(
        daktronics, TSSerialHardwareCommunicator::communicatorClass(), TSProtocolBehaviorController);
    ASSERT_TRUE(paired && paired->hardwareCommunicator());
    EXPECT_EQ(paired->behavior(), 1u);
    // Pairing links both ways: the parser has the communicator and the communicator points back to
    // the same parser.
    EXPECT_EQ(paired->hardwareCommunicator()->parser(), paired);
    EXPECT_EQ(controller->activeParsers().size(), before + 2);

    // A parser's command carries the parser and reaches the interpreter.
    auto interpreter = std::make_shared<RecordingInterpreter>();
    // The parser was activated before this interpreter was set, so the controller has to look it
    // up at the time of the command.
    controller->setCommandInterpreter(interpreter);
    paired->sendApplicationCommand(TSApplicationCommandRawData, {{TSApplicationCommandRawDataParamData, QByteArray("x")}});
    ASSERT_EQ(interpreter->calls, QStringList{"rawData"});
    EXPECT_EQ(TSProtocolParser::parserFromParams(interpreter->lastParams), paired.get());
}

TEST(TSHardwareCommunicator, BaseBehaviour)
{
    TSCommunicationCoreRegisterClasses();
    TSHardwareCommunicator communicator;
    int changes = 0;
    QObject::connect(&communicator, &TSHardwareCommunicator::isActiveChanged, [&] { ++changes; });
    // The signal stands for a real change: stopping an idle communicator emits nothing, and two
    // activations in a row emit once.
    communicator.deactivate();
    EXPECT_EQ(changes, 0);
    communicator.activate();
    communicator.activate();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(communicator.activeStateLabel(), "Connected");
    communicator.deactivate();
    EXPECT_EQ(communicator.activeStateLabel(), "Not Connected");

    const auto before = TSHardwareCommunicatorClass::subclasses().size();
    // Registering a class that is already known must leave the list as long as it was.
    TSHardwareCommunicatorClass::registerSubclass(TSSerialHardwareCommunicator::communicatorClass());
    EXPECT_EQ(TSHardwareCommunicatorClass::subclasses().size(), before);

    EXPECT_TRUE(TSHardwareCommunicator::availableInterfacesForType(3).isEmpty());
    // The loops prove the type of what is found, and pass on a machine that has no such interface.
    for (const auto& entry : TSHardwareCommunicator::availableInterfacesForType(2))
        EXPECT_EQ(entry.value(TSHardwareInterfaceType).toUInt(), 2u);
    for (const auto& entry : TSHardwareCommunicator::availableInterfacesForType(1))
        EXPECT_EQ(entry.value(TSHardwareInterfaceType).toUInt(), 1u);

    TSProtocolParserClass cls;
    // With just the mask set, the TCP communicator gets all of it: 5 in, 5 out.
    cls.protocolBehaviorMask = 5;
    EXPECT_EQ(cls.protocolBehaviorMaskForHardware("TSTCPNetworkHardwareCommunicator"), 5u);
}
