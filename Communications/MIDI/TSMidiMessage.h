#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// One MIDI message: a channel message (type = status with the channel bits
// cleared), a system message (type = the whole status byte) or a
// system-exclusive block (type 0xF0, its data bytes in sysexArray).
class TSMidiMessage {
public:
    TSMidiMessage() = default;
    static TSMidiMessage initWithTypeChannelData(quint8 type, quint8 channel, quint8 data1, quint8 data2);
    static TSMidiMessage initWithTypeChannel(quint8 type, quint8 channel);
    // None (logged) when a byte is above 127.
    static std::optional<TSMidiMessage> initWithSysexArray(const QList<int>& bytes);

    quint8 type() const { return m_type; }
    void setType(quint8 type) { m_type = type; }
    quint8 channel() const { return m_channel; }
    void setChannel(quint8 channel) { m_channel = channel; }
    quint8 data1() const { return m_data1; }
    void setData1(quint8 value) { m_data1 = value; }
    quint8 data2() const { return m_data2; }
    void setData2(quint8 value) { m_data2 = value; }
    // The data bytes of a system-exclusive block, none for other messages.
    const std::optional<QList<int>>& sysexArray() const { return m_sysex; }

    QString description() const;
    // The message named by its type ("NoteOn, ch.0, note.60, val.64").
    QString lengthyDescription() const;
    // "state", "channel", "note", "intensity" (unsigned-char numbers).
    QVariantMap applicationCommandDictionary() const;

    bool operator==(const TSMidiMessage& other) const = default;

private:
    quint8 m_type = 0;
    quint8 m_channel = 0;
    quint8 m_data1 = 0;
    quint8 m_data2 = 0;
    std::optional<QList<int>> m_sysex;
};
