/*
 * Exercises the MIDI layer through its public functions. The name and no-back-end tests need no
 * MIDI server, while the fixture tests start a private one and skip when that fails. Those open
 * endpoints, find them in the listings, connect by the names found, then send bytes and wait for
 * them. Messages arrive on another thread, so they pass through a mutex-guarded list that the test
 * thread polls with a time limit.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

#include <mutex>

#include "TSMidiSystem.h"
#include "TSPrivateMidiServer.h"
#include "TSTestSupport.h"

using TSMidiSystem::Api;

namespace {

QStringList names(const QList<TSMidiSystem::Endpoint>& endpoints)
{
    QStringList result;
    for (const auto& endpoint : endpoints)
        result.append(endpoint.name);
    return result;
}

// Messages a receiver got on the system's thread.
struct Collected {
    // Mutable so that the const taken() can lock it too.
    mutable std::mutex lock;
    QList<QByteArray> messages;
    // The returned function captures this, so the Collected must outlive the port that holds it.
    // The tests declare it before that port, because locals are destroyed in reverse order.
    TSMidiSystem::Receiver receiver()
    {
        return [this](const QByteArray& bytes) {
            std::lock_guard guard(lock);
            messages.append(bytes);
        };
    }
    // Returns a copy made under the lock, so a caller can compare it while the receive thread goes
    // on appending.
    QList<QByteArray> taken() const
    {
        std::lock_guard guard(lock);
        return messages;
    }
};

class MidiSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        // A skip raised in SetUp keeps the test body from running, so a machine without the server
        // reports a skip and not a failure.
        if (!startPrivateMidiServer(&why))
            GTEST_SKIP() << why.toStdString();
    }
};

} // namespace

TEST(MidiSystemNames, StableFormDropsAlsaNumbers)
{
    struct Row {
        const char* reported;
        Api api;
        const char* name;
        const char* client;
        const char* port;
    };
    // With Alsa only the closing number pair goes: "Launchkey MIDI 1 128:1" loses " 128:1" and
    // keeps the 1 that belongs to the port name. The split is at the first colon, so "a2j:Keys
    // 20:0" gives the port "Keys 20:0". Without a colon the whole text is the port and the client
    // is empty.
    const Row rows[] = {
        {"Midi Through:Midi Through Port-0 14:0", Api::Alsa, "Midi Through:Midi Through Port-0", "Midi Through",
         "Midi Through Port-0"},
        {"Launchkey:Launchkey MIDI 1 128:1", Api::Alsa, "Launchkey:Launchkey MIDI 1", "Launchkey", "Launchkey MIDI 1"},
        {"system:midi_capture_1", Api::Jack, "system:midi_capture_1", "system", "midi_capture_1"},
        // JACK names keep what looks like numbers.
        {"a2j:Keys 20:0", Api::Jack, "a2j:Keys 20:0", "a2j", "Keys 20:0"},
        {"NoClient", Api::Alsa, "NoClient", "", "NoClient"},
    };
    for (const Row& row : rows) {
        const auto endpoint = TSMidiSystem::endpointFromPortName(QString::fromLatin1(row.reported), row.api);
        EXPECT_EQ(endpoint.name.toStdString(), row.name) << row.reported;
        EXPECT_EQ(endpoint.clientName.toStdString(), row.client) << row.reported;
        EXPECT_EQ(endpoint.portName.toStdString(), row.port) << row.reported;
    }
}

TEST(MidiSystemNone, ListsNothingAndOpensNothing)
{
    // The back end is shared with the tests that run later, so it is read here and put back at the
    // end. The checks in between are EXPECT, because a failing ASSERT would return before the
    // restore.
    const Api before = TSMidiSystem::api();
    TSMidiSystem::setApi(Api::None);
    EXPECT_TRUE(TSMidiSystem::sources().isEmpty());
    EXPECT_TRUE(TSMidiSystem::destinations().isEmpty());
    QString error;
    Collected collected;
    EXPECT_EQ(TSMidiSystem::createVirtualDestination(QStringLiteral("TS MIDI In"), collected.receiver(), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    // Cleared so that the next check cannot pass on the text the previous call left.
    error.clear();
    EXPECT_EQ(TSMidiSystem::connectToDestination(QStringLiteral("x:y"), 0, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    TSMidiSystem::setApi(before);
}

TEST_F(MidiSystemTest, ListsOtherProgramsEndpointsAndCarriesMessagesBothWays)
{
    TSMidiTestPeer keys(TSMidiTestPeer::Source, QStringLiteral("System Test Keys"), QStringLiteral("out"));
    TSMidiTestPeer synth(TSMidiTestPeer::Destination, QStringLiteral("System Test Synth"), QStringLiteral("in"));
    ASSERT_TRUE(keys.isOpen() && synth.isOpen());
    EXPECT_TRUE(names(TSMidiSystem::sources()).contains(keys.name()));
    EXPECT_TRUE(names(TSMidiSystem::destinations()).contains(synth.name()));

    Collected collected;
    QString error;
    auto input = TSMidiSystem::connectToSource(keys.name(), 0, collected.receiver(), &error);
    ASSERT_NE(input, nullptr) << error.toStdString();
    auto output = TSMidiSystem::connectToDestination(synth.name(), 0, &error);
    ASSERT_NE(output, nullptr) << error.toStdString();
    // The ports the program opened to reach them are not offered.
    for (const auto& endpoint : TSMidiSystem::sources() + TSMidiSystem::destinations())
        EXPECT_NE(endpoint.portName, QStringLiteral("TS MIDI link")) << endpoint.name.toStdString();

    const QByteArray noteOn("\x90\x3c\x40", 3);
    // System exclusive messages vary in length and are framed by f0 and f7, unlike the fixed three
    // bytes of the note on above.
    const QByteArray sysex("\xf0\x01\x02\xf7", 4);
    ASSERT_TRUE(keys.send(noteOn));
    ASSERT_TRUE(keys.send(sysex));
    // Waits for the count first, then compares the lists, which also checks the order and that the
    // sysex came as one message with its frame bytes.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return collected.taken().size() == 2; }, 3000));
    EXPECT_EQ(collected.taken(), (QList<QByteArray>{noteOn, sysex}));

    // The length is given because the last byte is 0: from the C string alone the array would stop
    // after 7f and hold two bytes.
    ASSERT_TRUE(output->send(QByteArray("\x8f\x7f\x00", 3), &error)) << error.toStdString();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return synth.received().size() == 1; }, 3000));
    EXPECT_EQ(synth.received().value(0), QByteArray("\x8f\x7f\x00", 3));
}

TEST_F(MidiSystemTest, VirtualEndpointsAreSeenByOtherPrograms)
{
    Collected collected;
    QString error;
    auto destination = TSMidiSystem::createVirtualDestination(QStringLiteral("System Test In"), collected.receiver(), &error);
    ASSERT_NE(destination, nullptr) << error.toStdString();
    auto source = TSMidiSystem::createVirtualSource(QStringLiteral("System Test Out"), &error);
    ASSERT_NE(source, nullptr) << error.toStdString();

    // The client half of the name comes from the MIDI layer, so the endpoint is found by its port
    // half and the full name is kept for connecting. Without a match the string stays empty and
    // the ASSERT below stops the test.
    QString destinationName;
    for (const auto& endpoint : TSMidiSystem::destinations())
        if (endpoint.portName == QLatin1String("System Test In"))
            destinationName = endpoint.name;
    QString sourceName;
    for (const auto& endpoint : TSMidiSystem::sources())
        if (endpoint.portName == QLatin1String("System Test Out"))
            sourceName = endpoint.name;
    ASSERT_FALSE(destinationName.isEmpty());
    ASSERT_FALSE(sourceName.isEmpty());
    EXPECT_TRUE(destinationName.startsWith(TSMidiSystem::clientName()));

    // A connection from "another program" reaches the virtual destination,
    // and the virtual source publishes to whoever listens.
    auto toVirtual = TSMidiSystem::connectToDestination(destinationName, 0, &error);
    ASSERT_NE(toVirtual, nullptr) << error.toStdString();
    Collected listened;
    // Connected before the source sends, since a virtual source delivers only to those already
    // listening.
    auto fromVirtual = TSMidiSystem::connectToSource(sourceName, 0, listened.receiver(), &error);
    ASSERT_NE(fromVirtual, nullptr) << error.toStdString();
    ASSERT_TRUE(toVirtual->send(QByteArray("\xb0\x07\x64", 3), &error));
    // A note on with velocity 0 means note off in MIDI. The check below wants these bytes
    // unchanged, not rewritten as an 8x message.
    ASSERT_TRUE(source->send(QByteArray("\x93\x3c\x00", 3), &error));
    // The two routes are independent and may finish in either order, so both lists must have
    // something before they are read.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !collected.taken().isEmpty() && !listened.taken().isEmpty(); }, 3000));
    EXPECT_EQ(collected.taken().value(0), QByteArray("\xb0\x07\x64", 3));
    EXPECT_EQ(listened.taken().value(0), QByteArray("\x93\x3c\x00", 3));

    // Names that are not there.
    EXPECT_EQ(TSMidiSystem::connectToSource(QStringLiteral("Nobody:out"), 0, collected.receiver(), &error), nullptr);
    EXPECT_TRUE(error.contains(QLatin1String("Nobody:out")));
    // Occurrences count from 0, so 1 asks for a second source of this name, and there is just one.
    EXPECT_EQ(TSMidiSystem::connectToSource(sourceName, 1, collected.receiver(), &error), nullptr);
}
