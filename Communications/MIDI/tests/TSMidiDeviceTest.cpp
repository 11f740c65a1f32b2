// MIDI devices on a private JACK server: other programs' endpoints are test
// peers, messages travel through the real MIDI system.
#include <gtest/gtest.h>

#include <QListWidget>

#include "TSApplicationCommands.h"
#include "TSCommTestSupport.h"
#include "TSMIDIHardwareCommunicator.h"
#include "TSMidiManager.h"
#include "TSPrivateMidiServer.h"
#include "TSProtocolCommands.h"
#include "TSProtocolParserMIDI.h"
#include "TSTestSupport.h"
#include "TSXMLElement.h"

using TSTestSupport::waitUntil;

namespace {

// Keeps the port part only; an endpoint's full name has the owner's name and a colon before it, as
// in "Device Late:out".
QStringList portNames(const QList<TSMidiSystem::Endpoint>& endpoints)
{
    QStringList names;
    for (const auto& endpoint : endpoints)
        names.append(endpoint.portName);
    return names;
}

// Makes the element a device is restored from; each argument is a list of full endpoint names
// joined by "|".
TSXMLElement storedElement(const QString& sources, const QString& destinations)
{
    TSXMLElement element(QStringLiteral("TSMIDIHardwareCommunicator"));
    element.setAttribute(QStringLiteral("sources"), sources);
    element.setAttribute(QStringLiteral("destinations"), destinations);
    return element;
}

// Fills in parameter values the way a cue would. The nested maps and lists are copies, so each
// changed level is written back: param into entry, params into cmd. The table passed in stays as
// it was, and parameters not named in values get none, which sendProtocolCommand skips.
QVariantMap withValues(const QVariantMap& commands, const QString& name, const QVariantMap& values)
{
    QVariantMap cmd = commands.value(name).toMap();
    QVariantList params = cmd.value(TSProtocolCommandKeyParams).toList();
    for (QVariant& entry : params) {
        QVariantMap param = entry.toMap();
        const QString key = param.value(TSProtocolCommandKeyParamName).toString();
        if (values.contains(key))
            param.insert(TSProtocolCommandKeyParamValue, values.value(key));
        entry = param;
    }
    cmd.insert(TSProtocolCommandKeyParams, params);
    return cmd;
}

// A MIDI device as the device list makes it: parser, communicator, delegate.
struct Device {
    std::shared_ptr<TSProtocolParserMIDI> parser = std::make_shared<TSProtocolParserMIDI>();
    std::shared_ptr<TSMIDIHardwareCommunicator> midi;
    std::shared_ptr<TSRecordingDelegate> delegate = std::make_shared<TSRecordingDelegate>();

    // The link goes both ways: the parser needs the communicator to send, the communicator needs
    // the parser to hand over what it receives. The delegate records the commands that come out at
    // the end.
    explicit Device(const TSXMLElement& element) : midi(TSMIDIHardwareCommunicator::initWithXML(element))
    {
        parser->setHardwareCommunicator(midi);
        midi->setParser(parser);
        parser->setDelegate(delegate);
    }
    // The note commands recorded so far, in order of arrival; other commands are left out so that
    // the tests can count notes.
    QList<TSCommandParams> notes() const
    {
        QList<TSCommandParams> result;
        for (const auto& [command, params] : delegate->commands())
            if (command == TSApplicationCommandMIDINote)
                result.append(params);
        return result;
    }
};

// Gives each device test the private server, and skips the test with the reason where the server
// can't be started.
class MidiDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        if (!startPrivateMidiServer(&why))
            GTEST_SKIP() << why.toStdString();
        // A short interval lets endpoints that come or go show up well within the waits of the
        // tests.
        TSMidiManager::setPollInterval(50);
    }
};

// First in this file: the process's first manager has the plain names.
TEST_F(MidiDeviceTest, VirtualEndpointsAreNamedPerManager)
{
    // Both managers stay alive through the test, since each has to see the other's ports.
    TSMidiManager first;
    TSMidiManager second;
    ASSERT_NE(first.virtualSource(), nullptr);
    ASSERT_NE(first.virtualDestination(), nullptr);
    // Only instance 1 has names without a number. If other tests made managers earlier in the
    // process, first has a higher index and this check is left out.
    if (first.instanceIndex() == 1) {
        EXPECT_EQ(first.receivingNodeName(), QStringLiteral("TS MIDI In"));
        EXPECT_EQ(first.sendingNodeName(), QStringLiteral("TS MIDI Out"));
    }
    EXPECT_EQ(second.instanceIndex(), first.instanceIndex() + 1);
    EXPECT_EQ(second.receivingNodeName(), QStringLiteral("TS MIDI In %1").arg(second.instanceIndex()));
    EXPECT_EQ(second.sendingNodeName(), QStringLiteral("TS MIDI Out %1").arg(second.instanceIndex()));
    EXPECT_EQ(first.virtualSource()->name(), first.receivingNodeName());
    EXPECT_TRUE(first.virtualDestination()->isVirtualSender());

    // Other programs see them: the input as a destination, the output as a source.
    EXPECT_TRUE(portNames(TSMidiSystem::destinations()).contains(first.receivingNodeName()));
    EXPECT_TRUE(portNames(TSMidiSystem::sources()).contains(second.sendingNodeName()));
    // A manager does not list its own virtual endpoints, but another's.
    first.pollEndpoints();
    // Listed nodes have full names, so the port is compared at the end. The colon makes the whole
    // port name count, not just a matching tail of a longer one.
    const auto listed = [](const TSMidiManager& m, const QString& port, bool sources) {
        for (const auto& node : sources ? m.sources() : m.destinations())
            if (node->name().endsWith(QLatin1Char(':') + port))
                return true;
        return false;
    };
    EXPECT_FALSE(listed(first, first.sendingNodeName(), true));
    EXPECT_FALSE(listed(first, first.receivingNodeName(), false));
    // second did not exist yet when first was constructed; the poll above brings first's lists up
    // to date without running the event loop.
    EXPECT_TRUE(listed(first, second.sendingNodeName(), true));
    EXPECT_TRUE(listed(first, second.receivingNodeName(), false));
    // Every node starts disabled.
    for (const auto& node : first.sources())
        EXPECT_FALSE(node->isEnabled());
}

TEST_F(MidiDeviceTest, SelectedSourceDeliversNoteOnsOnTheMainThread)
{
    // Both peers are open before the device is made, so its manager already lists them and the
    // test need not wait for a poll.
    TSMidiTestPeer keys(TSMidiTestPeer::Source, QStringLiteral("Device Keys"), QStringLiteral("out"));
    TSMidiTestPeer other(TSMidiTestPeer::Source, QStringLiteral("Device Other"), QStringLiteral("out"));
    ASSERT_TRUE(keys.isOpen() && other.isOpen());
    Device device(storedElement(keys.name(), {}));
    TSMidiManager* manager = device.midi->midiManager();
    ASSERT_NE(manager->findSourceNodeNamed(keys.name()), nullptr);

    // Inactive: nothing passes.
    keys.send(bytes({0x90, 0x3C, 0x40}));
    // That nothing arrives can't be waited for as a condition, so the events run for a fixed time.
    TSTestSupport::processEventsFor(200);
    EXPECT_TRUE(device.notes().isEmpty());

    device.midi->activate();
    EXPECT_TRUE(manager->findSourceNodeNamed(keys.name())->isEnabled());
    EXPECT_FALSE(manager->findSourceNodeNamed(other.name())->isEnabled());
    // The text counts enabled endpoints against listed ones. The manager leaves its own output out
    // of destinations(), so one is added to the total; that output is also the one enabled
    // destination here, as none was selected.
    EXPECT_EQ(device.midi->displayName(),
              QStringLiteral("In: 1/%1 Out: 1/%2").arg(manager->sources().size()).arg(manager->destinations().size() + 1));

    // The one message that must pass is sent last, behind the two refused ones from the same
    // source. The extra wait after its arrival gives a stray note from the other source time to
    // show. In MIDI a note-on with velocity 0, like the 0x93 message, means note-off.
    ASSERT_TRUE(other.send(bytes({0x90, 0x40, 0x40})));           // not selected
    ASSERT_TRUE(keys.send(bytes({0xB0, 0x07, 0x64})));            // not a note-on
    ASSERT_TRUE(keys.send(bytes({0x93, 0x3C, 0x00})));            // a note-off
    ASSERT_TRUE(keys.send(bytes({0x95, 0x3C, 0x40})));
    ASSERT_TRUE(waitUntil([&] { return !device.notes().isEmpty(); }, 3000));
    TSTestSupport::processEventsFor(200);
    const QList<TSCommandParams> notes = device.notes();
    ASSERT_EQ(notes.size(), 1);
    // Status 0x95 is split into state 0x90 and channel 5, so channels count from 0 here. 0x3C is
    // note 60 and 0x40 is intensity 64.
    EXPECT_EQ(notes[0].value(QStringLiteral("state")).toUInt(), 0x90u);
    EXPECT_EQ(notes[0].value(QStringLiteral("channel")).toUInt(), 5u);
    EXPECT_EQ(notes[0].value(QStringLiteral("note")).toUInt(), 60u);
    EXPECT_EQ(notes[0].value(QStringLiteral("intensity")).toUInt(), 64u);
    // The parameters lead back to the parser that sent them, which tells several MIDI devices
    // apart.
    EXPECT_EQ(TSProtocolParser::parserFromParams(notes[0]), device.parser.get());

    device.midi->deactivate();
    EXPECT_FALSE(manager->findSourceNodeNamed(keys.name())->isEnabled());
    // Deactivating turns off the own output as well, so both enabled counts fall to 0 while the
    // totals stay.
    EXPECT_EQ(device.midi->displayName(),
              QStringLiteral("In: 0/%1 Out: 0/%2").arg(manager->sources().size()).arg(manager->destinations().size() + 1));
    keys.send(bytes({0x90, 0x3C, 0x40}));
    TSTestSupport::processEventsFor(200);
    EXPECT_EQ(device.notes().size(), 1);
}

TEST_F(MidiDeviceTest, TheVirtualInputCarriesNotesWhileActive)
{
    // No source is selected: the virtual input works without a place in the selection and depends
    // only on the device being active.
    Device device(storedElement({}, {}));
    const QString own = device.midi->midiManager()->receivingNodeName();
    QString ownName;
    // Connecting takes the full endpoint name, but the manager knows only its port name, so the
    // full one is looked up. The program's input is a destination in the eyes of others.
    for (const auto& endpoint : TSMidiSystem::destinations())
        if (endpoint.portName == own)
            ownName = endpoint.name;
    ASSERT_FALSE(ownName.isEmpty());
    QString error;
    auto sender = TSMidiSystem::connectToDestination(ownName, 0, &error);
    ASSERT_NE(sender, nullptr) << error.toStdString();

    // Sent before activation, this note has to be lost; it must not be kept and delivered later,
    // or the count below would reach 2.
    sender->send(bytes({0x90, 0x01, 0x7F}), &error);
    TSTestSupport::processEventsFor(200);
    EXPECT_TRUE(device.notes().isEmpty());
    device.midi->activate();
    sender->send(bytes({0x90, 0x01, 0x7F}), &error);
    ASSERT_TRUE(waitUntil([&] { return device.notes().size() == 1; }, 3000));
    EXPECT_EQ(device.notes()[0].value(QStringLiteral("note")).toUInt(), 1u);
}

TEST_F(MidiDeviceTest, CueCommandsSendNotesToSelectedDestinationsAndTheVirtualOutput)
{
    // Only synth goes into the stored selection; ignored is there to show that an unselected
    // destination gets nothing.
    TSMidiTestPeer synth(TSMidiTestPeer::Destination, QStringLiteral("Device Synth"), QStringLiteral("in"));
    TSMidiTestPeer ignored(TSMidiTestPeer::Destination, QStringLiteral("Device Ignored"), QStringLiteral("in"));
    ASSERT_TRUE(synth.isOpen() && ignored.isOpen());
    Device device(storedElement({}, synth.name()));
    const QString out = device.midi->midiManager()->sendingNodeName();
    QString outName;
    for (const auto& endpoint : TSMidiSystem::sources())
        if (endpoint.portName == out)
            outName = endpoint.name;
    ASSERT_FALSE(outName.isEmpty());
    // The listener's callback may run on another thread, so published is read and written under
    // this lock.
    std::mutex lock;
    QList<QByteArray> published;
    QString error;
    // The callback refers to lock and published; listener is declared after them and is therefore
    // destroyed before them.
    auto listener = TSMidiSystem::connectToSource(
        outName, 0, [&](const QByteArray& b) { std::lock_guard g(lock); published.append(b); }, &error);
    ASSERT_NE(listener, nullptr) << error.toStdString();

    const QVariantMap commands = device.parser->protocolCommands();
    // The values are text as the command table offers it: channels from 1, notes with their number
    // in parentheses.
    const QVariantMap noteOn = withValues(commands, QStringLiteral("MIDI Note On"),
                                          {{QStringLiteral("Channel"), QStringLiteral("1")},
                                           {QStringLiteral("Note"), QStringLiteral("C3 (60)")},
                                           {QStringLiteral("Intensity"), QStringLiteral("100")}});
    // A note-off has no Intensity parameter, so its third byte below is 0.
    const QVariantMap noteOff = withValues(commands, QStringLiteral("MIDI Note Off"),
                                           {{QStringLiteral("Channel"), QStringLiteral("16")},
                                            {QStringLiteral("Note"), QStringLiteral("G8 (127)")}});
    // Inactive: nothing goes out.
    device.parser->sendProtocolCommand(noteOn);
    TSTestSupport::processEventsFor(200);
    EXPECT_TRUE(synth.received().isEmpty());

    device.midi->activate();
    device.parser->sendProtocolCommand(noteOn);
    device.parser->sendProtocolCommand(noteOff);
    // A format that is neither sends nothing.
    QVariantMap odd = noteOn;
    // The values remain valid and only the format differs, so a sender that ignored the format
    // would show up as a third message.
    odd.insert(TSProtocolCommandKeyFormat, QStringLiteral("Other|Channel"));
    device.parser->sendProtocolCommand(odd);
    // Two messages are expected; the time after them is for a third one that should not come.
    ASSERT_TRUE(waitUntil([&] { return synth.received().size() >= 2; }, 3000));
    TSTestSupport::processEventsFor(200);
    // 0x90 is a note-on on channel 1, with 0x3C = 60 and 0x64 = 100. 0x8F is a note-off on channel
    // 16, with 0x7F = 127 and intensity 0.
    EXPECT_EQ(synth.received(), (QList<QByteArray>{bytes({0x90, 0x3C, 0x64}), bytes({0x8F, 0x7F, 0x00})}));
    EXPECT_TRUE(ignored.received().isEmpty());
    std::lock_guard g(lock);
    // The virtual output carries the same two messages in the same order although it is not in the
    // stored selection.
    EXPECT_EQ(published, (QList<QByteArray>{bytes({0x90, 0x3C, 0x64}), bytes({0x8F, 0x7F, 0x00})}));
}

TEST_F(MidiDeviceTest, SysexGoesOutWholeUpToThePacketBuffer)
{
    TSMidiManager manager;
    // The manager writes to this node, but other programs read from it, so it is looked up among
    // the sources below.
    TSMidiNode* out = manager.virtualDestination();
    ASSERT_NE(out, nullptr);
    QString outName;
    for (const auto& endpoint : TSMidiSystem::sources())
        if (endpoint.portName == manager.sendingNodeName())
            outName = endpoint.name;
    ASSERT_FALSE(outName.isEmpty());
    std::mutex lock;
    QList<QByteArray> published;
    QString error;
    auto listener = TSMidiSystem::connectToSource(
        outName, 0, [&](const QByteArray& b) { std::lock_guard g(lock); published.append(b); }, &error);
    ASSERT_NE(listener, nullptr) << error.toStdString();

    // The array holds the data bytes alone; F0 and F7 are put around them on the way out.
    const TSMidiMessage small = *TSMidiMessage::initWithSysexArray({1, 2, 3});
    // A disabled node refuses the message and reports it, even though the message itself is valid.
    EXPECT_FALSE(out->sendMessage(small)) << "disabled";
    out->setEnabled(true);
    EXPECT_TRUE(out->sendMessage(small));
    // F0, the data and F7 must fit the 1,024-byte buffer.
    TSLogCapture log;
    // kPacketListSize - 1 data bytes plus F0 and F7 make kPacketListSize + 1, one byte too many.
    // The message is refused as a whole and not cut short.
    EXPECT_FALSE(out->sendMessage(*TSMidiMessage::initWithSysexArray(QList<int>(TSMidiNode::kPacketListSize - 1, 5))));
    EXPECT_TRUE(log.contains(QStringLiteral("TSMidiNode:sendMessage: - error adding new sysex packet")));
    ASSERT_TRUE(waitUntil([&] { std::lock_guard g(lock); return !published.isEmpty(); }, 3000));
    TSTestSupport::processEventsFor(100);
    std::lock_guard g(lock);
    // One message in all: neither the send while disabled nor the oversized one left anything on
    // the wire.
    EXPECT_EQ(published, QList<QByteArray>{bytes({0xF0, 0x01, 0x02, 0x03, 0xF7})});
}

TEST_F(MidiDeviceTest, EndpointsThatComeAndGoFollowInTheListsAndTheSelection)
{
    // The stored name belongs to an endpoint that does not exist yet; it must stay selected until
    // it appears.
    Device device(storedElement(QStringLiteral("Device Late:out"), {}));
    device.midi->activate();
    QWidget* view = device.midi->setupView(nullptr);
    ASSERT_NE(view, nullptr);
    QListWidget* sources = device.midi->sourcesMatrix();
    QListWidget* destinations = device.midi->destinationsMatrix();
    // The server may have other sources, so later counts are compared with this one and not with
    // fixed numbers.
    const int before = sources->count();
    // The first destination row is the program's own output: on, not changeable.
    ASSERT_GE(destinations->count(), 1);
    EXPECT_EQ(destinations->item(0)->text(), device.midi->midiManager()->sendingNodeName());
    EXPECT_EQ(destinations->item(0)->checkState(), Qt::Checked);
    EXPECT_FALSE(destinations->item(0)->flags() & Qt::ItemIsEnabled);

    {
        // The peers live only in this block; leaving it closes their endpoints, which the waits
        // after it rely on.
        TSMidiTestPeer late(TSMidiTestPeer::Source, QStringLiteral("Device Late"), QStringLiteral("out"));
        TSMidiTestPeer extra(TSMidiTestPeer::Source, QStringLiteral("Device Extra"), QStringLiteral("out"));
        // Waiting runs the event loop, in which the manager's poll finds the two endpoints and the
        // open list gets their rows.
        ASSERT_TRUE(waitUntil([&] { return sources->count() == before + 2; }, 3000));
        // The stored selection takes the new endpoint at once.
        TSMidiNode* lateNode = device.midi->midiManager()->findSourceNodeNamed(late.name());
        ASSERT_NE(lateNode, nullptr);
        EXPECT_TRUE(lateNode->isEnabled());
        late.send(bytes({0x90, 0x10, 0x20}));
        ASSERT_TRUE(waitUntil([&] { return device.notes().size() == 1; }, 3000));

        // Checking a row in the list selects and enables its endpoint.
        QListWidgetItem* extraRow = nullptr;
        // The row is found by its text, as nothing here fixes the order of the rows.
        for (int row = 0; row < sources->count(); ++row)
            if (sources->item(row)->text() == extra.name())
                extraRow = sources->item(row);
        ASSERT_NE(extraRow, nullptr);
        EXPECT_EQ(extraRow->checkState(), Qt::Unchecked);
        // The item change is signalled directly, so selection and node are checked without a wait.
        extraRow->setCheckState(Qt::Checked);
        EXPECT_TRUE(device.midi->selectedSources().contains(extra.name()));
        EXPECT_TRUE(device.midi->midiManager()->findSourceNodeNamed(extra.name())->isEnabled());
        extra.send(bytes({0x90, 0x11, 0x20}));
        ASSERT_TRUE(waitUntil([&] { return device.notes().size() == 2; }, 3000));
        // Unchecking also takes the name out of the selection, so only the stored "Device
        // Late:out" is left for the check at the end.
        extraRow->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(device.midi->selectedSources().contains(extra.name()));
        EXPECT_FALSE(device.midi->midiManager()->findSourceNodeNamed(extra.name())->isEnabled());
    }
    // Both gone: their nodes and rows go; the selection keeps the stored name.
    ASSERT_TRUE(waitUntil([&] { return sources->count() == before; }, 3000));
    EXPECT_EQ(device.midi->midiManager()->findSourceNodeNamed(QStringLiteral("Device Late:out")), nullptr);
    // A selection outlives its endpoint; that is what lets a device be unplugged and still be
    // known by name.
    EXPECT_EQ(device.midi->selectedSources(), QStringList{QStringLiteral("Device Late:out")});
    // The view was made without a parent to delete it, so the test does this while the device
    // still exists.
    delete view;
}

TEST_F(MidiDeviceTest, StoredSelectionAndClassAnswers)
{
    // Names are split at "|" and empty parts dropped: "A:1||B:2|" gives two names and is written
    // back as "A:1|B:2".
    Device device(storedElement(QStringLiteral("A:1||B:2|"), QStringLiteral("C:3")));
    EXPECT_EQ(device.midi->selectedSources(), (QStringList{QStringLiteral("A:1"), QStringLiteral("B:2")}));
    EXPECT_EQ(device.midi->selectedDests(), QStringList{QStringLiteral("C:3")});
    const TSXMLElement stored = device.midi->serializedConnectionProperties();
    EXPECT_EQ(stored.name(), QStringLiteral("TSMIDIHardwareCommunicator"));
    EXPECT_EQ(stored.attributeForName(QStringLiteral("sources")).stringValue(), QStringLiteral("A:1|B:2"));
    EXPECT_EQ(stored.attributeForName(QStringLiteral("destinations")).stringValue(), QStringLiteral("C:3"));
    // An element of another name still gives a communicator, not null, but one with nothing
    // selected.
    auto foreign = TSMIDIHardwareCommunicator::initWithXML(TSXMLElement(QStringLiteral("Other")));
    EXPECT_TRUE(foreign->selectedSources().isEmpty());

    EXPECT_EQ(device.midi->communicatorType(), 4u);
    EXPECT_EQ(device.midi->hardwareTypeName(), QStringLiteral("CoreMIDI Device"));
    EXPECT_EQ(device.midi->activeStateLabel(), QStringLiteral("Not Connected"));
    device.midi->activate();
    EXPECT_EQ(device.midi->activeStateLabel(), QStringLiteral("Connected"));
    const auto cls = TSProtocolParserMIDI::parserClass();
    EXPECT_EQ(cls.supportedProtocol, QStringLiteral("MIDI"));
    EXPECT_EQ(cls.protocolBehaviorMask, 4u);
    EXPECT_EQ(cls.supportedHardwareCommunicators, QStringList{QStringLiteral("TSMIDIHardwareCommunicator")});

    TSMidiTestPeer keys(TSMidiTestPeer::Source, QStringLiteral("Device Listed"), QStringLiteral("out"));
    // Counting the matches catches both an endpoint that is missing (0) and one listed twice (2).
    int listed = 0;
    for (const auto& entry : TSMIDIHardwareCommunicator::availableInterfaces())
        if (entry.value(TSHardwareInterfaceDisplayName).toString() == keys.name()) {
            ++listed;
            EXPECT_EQ(entry.value(TSHardwareInterfaceUniqueIdentifier).toString(), keys.name());
            EXPECT_EQ(entry.value(TSHardwareInterfaceType).toInt(), 4);
        }
    EXPECT_EQ(listed, 1);
}

// Uses no fixture: the table and the names need no MIDI server, so this test also runs where the
// others are skipped.
TEST(MidiParser, CommandTableAndNoteNames)
{
    const QStringList names = TSProtocolParserMIDI::noteNames();
    ASSERT_EQ(names.size(), 128);
    EXPECT_EQ(names[0], QStringLiteral("C-2 (0)"));
    EXPECT_EQ(names[1], QStringLiteral("C#-2 (1)"));
    // The octave changes between 23 and 24: 23 / 12 - 2 = -1, but 24 / 12 - 2 = 0.
    EXPECT_EQ(names[23], QStringLiteral("B-1 (23)"));
    EXPECT_EQ(names[24], QStringLiteral("C0 (24)"));
    EXPECT_EQ(names[60], QStringLiteral("C3 (60)"));
    EXPECT_EQ(names[127], QStringLiteral("G8 (127)"));

    TSProtocolParserMIDI parser;
    const QVariantMap commands = parser.protocolCommands();
    // QVariantMap sorts by key, so "MIDI Note Off" comes first although its index is 2.
    ASSERT_EQ(commands.keys(), (QStringList{QStringLiteral("MIDI Note Off"), QStringLiteral("MIDI Note On")}));
    const QVariantMap on = commands.value(QStringLiteral("MIDI Note On")).toMap();
    EXPECT_EQ(on.value(TSProtocolCommandKeyIndex).toInt(), 1);
    EXPECT_EQ(on.value(TSProtocolCommandKeyFormat).toString(), QStringLiteral("NoteOn|Channel|Note|Intensity"));
    const QVariantList params = on.value(TSProtocolCommandKeyParams).toList();
    ASSERT_EQ(params.size(), 3);
    const QVariantMap channel = params[0].toMap();
    EXPECT_EQ(channel.value(TSProtocolCommandKeyParamPossibleValues).toStringList(), TSProtocolCommands::numbers(1, 16));
    // The range is where the value goes in the format: "NoteOn|Channel|Note|" is 20 characters
    // long and "Intensity" has 9.
    const auto range = TSProtocolCommands::replaceRange(params[2].toMap());
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(range->location, 20);
    EXPECT_EQ(range->length, 9);
    EXPECT_EQ(params[2].toMap().value(TSProtocolCommandKeyParamPossibleValues).toStringList().size(), 128);
    const QVariantMap off = commands.value(QStringLiteral("MIDI Note Off")).toMap();
    EXPECT_EQ(off.value(TSProtocolCommandKeyFormat).toString(), QStringLiteral("NoteOff|Channel|Note"));
}

} // namespace
