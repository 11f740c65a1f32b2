#include <gtest/gtest.h>

#include "TSCommTestSupport.h"
#include "TSMidiMessage.h"
#include "TSMidiNode.h"

namespace {

std::unique_ptr<TSMidiNode> readerNode()
{
    TSMidiSystem::Endpoint endpoint;
    endpoint.name = QStringLiteral("Reader:in");
    return TSMidiNode::initReceiverWithEndpoint(endpoint, 0);
}

TSMidiMessage msg(int type, int channel, int data1, int data2)
{
    return TSMidiMessage::initWithTypeChannelData(quint8(type), quint8(channel), quint8(data1), quint8(data2));
}

TSMidiMessage sysex(const QList<int>& values)
{
    return *TSMidiMessage::initWithSysexArray(values);
}

} // namespace

TEST(MidiReader, PacketListsGiveTheirMessages)
{
    struct Row {
        const char* name;
        QList<QByteArray> packets;
        QList<TSMidiMessage> expected;
    };
    const QList<Row> rows = {
        {"note-on", {bytes({0x90, 0x3C, 0x40})}, {msg(0x90, 0, 60, 64)}},
        {"note-on at 0 is a note-off", {bytes({0x93, 0x3C, 0x00})}, {msg(0x80, 3, 60, 0)}},
        {"no running status", {bytes({0x90, 0x3C, 0x40, 0x3E, 0x40})}, {msg(0x90, 0, 60, 64)}},
        {"data before the first status byte", {bytes({0x3C, 0x40, 0xB2, 0x07, 0x64})}, {msg(0xB0, 2, 7, 100)}},
        {"two packets", {bytes({0x90, 0x3C, 0x40}), bytes({0x8F, 0x7F, 0x00})}, {msg(0x90, 0, 60, 64), msg(0x80, 15, 127, 0)}},
        {"status at the end of the list", {bytes({0x90, 0x3C, 0x40, 0x91})}, {msg(0x90, 0, 60, 64), msg(0x90, 1, 0, 0)}},
        {"program change", {bytes({0xC5, 0x11})}, {msg(0xC0, 5, 17, 0)}},
        {"system common", {bytes({0xF2, 0x01, 0x02})}, {msg(0xF2, 0, 1, 2)}},
        {"sysex", {bytes({0xF0, 0x01, 0x02, 0xF7})}, {sysex({1, 2})}},
        {"empty sysex", {bytes({0xF0, 0xF7})}, {sysex({})}},
        // Real-time bytes are never delivered and leave the running message whole.
        {"clock inside a note-on", {bytes({0x90, 0x3C, 0xF8, 0x40})}, {msg(0x90, 0, 60, 64)}},
        {"real-time alone", {bytes({0xF8, 0xFA, 0xFE, 0xFF})}, {}},
        {"clock inside sysex", {bytes({0xF0, 0x05, 0xF8, 0x06, 0xF7})}, {sysex({5, 6})}},
    };
    for (const Row& row : rows) {
        auto node = readerNode();
        EXPECT_EQ(node->parsePacketList(row.packets), row.expected) << row.name;
    }
}

TEST(MidiReader, DataOfAStatusFromTheLastListIsDropped)
{
    auto node = readerNode();
    EXPECT_EQ(node->parsePacketList({bytes({0x90})}), (QList<TSMidiMessage>{msg(0x90, 0, 0, 0)}));
    EXPECT_TRUE(node->parsePacketList({bytes({0x3C, 0x40})}).isEmpty());
}

TEST(MidiReader, SysexSpreadOverReadsEndsWithinTheLimit)
{
    auto node = readerNode();
    EXPECT_TRUE(node->parsePacketList({bytes({0xF0, 0x01})}).isEmpty());
    for (int i = 0; i < TSMidiNode::kSysexReadLimit - 2; ++i)
        EXPECT_TRUE(node->parsePacketList({bytes({0x02})}).isEmpty());
    const auto closed = node->parsePacketList({bytes({0x03, 0xF7})});
    ASSERT_EQ(closed.size(), 1);
    const QList<int> data = *closed[0].sysexArray();
    EXPECT_EQ(data.size(), 1 + (TSMidiNode::kSysexReadLimit - 2) + 1);
    EXPECT_EQ(data.first(), 1);
    EXPECT_EQ(data.last(), 3);

    // Still open at the 129th further read: abandoned, the data bytes after
    // it are plain (dropped) data, and F7 yields what was collected.
    auto late = readerNode();
    late->parsePacketList({bytes({0xF0, 0x01})});
    for (int i = 0; i < TSMidiNode::kSysexReadLimit - 1; ++i)
        late->parsePacketList({bytes({0x02})});
    const auto after = late->parsePacketList({bytes({0x03, 0x90, 0x3C, 0x40})});
    EXPECT_EQ(after, (QList<TSMidiMessage>{msg(0x90, 0, 60, 64)}));
}

TEST(MidiMessage, SysexArraysHoldDataBytesOnly)
{
    TSLogCapture log;
    EXPECT_FALSE(TSMidiMessage::initWithSysexArray({1, 128}).has_value());
    EXPECT_FALSE(TSMidiMessage::initWithSysexArray({-1}).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("TSMidiMessage:initWithSysexArray failed.")));
    const auto ok = TSMidiMessage::initWithSysexArray({0, 127});
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->type(), 0xF0);
    EXPECT_EQ(ok->channel(), 0);
    // A copy keeps the array.
    const TSMidiMessage copy = *ok;
    EXPECT_EQ(copy.sysexArray(), (QList<int>{0, 127}));
}

TEST(MidiMessage, Descriptions)
{
    EXPECT_EQ(msg(0x90, 2, 60, 64).description(), QStringLiteral("TSMidiMessage -- type: 144 channel: 2 data1: 60 data2: 64"));
    const std::pair<TSMidiMessage, const char*> rows[] = {
        {msg(0x80, 1, 60, 0), "NoteOff, ch.1, note.60, val.0"},
        {msg(0xB0, 0, 7, 100), "ControlChange, ch.0, note.7, val.100"},
        {msg(0xC0, 3, 5, 0), "ProgramChange, ch.3, pgm.5"},
        {msg(0xE0, 0, 0, 64), "PitchWheel, ch.0, pgm.8192"},
        {msg(0xF2, 0, 1, 1), "SongPosPointer, 129"},
        {msg(0xF8, 0, 0, 0), "Clock"},
        {msg(0xFC, 0, 0, 0), ""},
    };
    for (const auto& [message, text] : rows)
        EXPECT_EQ(message.lengthyDescription(), QString::fromLatin1(text)) << text;
    const QVariantMap params = msg(0x90, 15, 127, 1).applicationCommandDictionary();
    EXPECT_EQ(params.value(QStringLiteral("state")).toUInt(), 0x90u);
    EXPECT_EQ(params.value(QStringLiteral("channel")).toUInt(), 15u);
    EXPECT_EQ(params.value(QStringLiteral("note")).toUInt(), 127u);
    EXPECT_EQ(params.value(QStringLiteral("intensity")).toUInt(), 1u);
}
