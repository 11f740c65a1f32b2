/*
 * Builds TSMidiMessage values and puts them into words or into a dictionary. The factories are the
 * way in: TSMidiNode's parser makes a message from its status byte and fills in the data bytes
 * with the setters as they arrive. The type decides how the two data bytes are read, as separate
 * numbers or as the halves of one 14-bit number. Apart from the system-exclusive factory, nothing
 * here checks a range.
 */
#include "TSMidiMessage.h"

#include <QLoggingCategory>

#include "TSCommLog.h"

// Type and channel are kept apart and stored unchecked; TSMidiNode joins them again when sending,
// so 0x90 on channel 3 goes out as 0x93.
TSMidiMessage TSMidiMessage::initWithTypeChannelData(quint8 type, quint8 channel, quint8 data1, quint8 data2)
{
    TSMidiMessage message;
    message.m_type = type;
    message.m_channel = channel;
    message.m_data1 = data1;
    message.m_data2 = data2;
    return message;
}

// The zeros stand until the parser sets the data bytes, and remain for messages that carry fewer
// than two.
TSMidiMessage TSMidiMessage::initWithTypeChannel(quint8 type, quint8 channel)
{
    return initWithTypeChannelData(type, channel, 0, 0);
}

// One value outside 0 to 127, such as 200 or -1, rejects the whole block. An empty list passes and
// gives a block without data.
std::optional<TSMidiMessage> TSMidiMessage::initWithSysexArray(const QList<int>& bytes)
{
    for (int value : bytes) {
        // Only data bytes; anything else would end the block on the wire.
        if (value > 127 || value < 0) {
            qCWarning(lcCommParser, "TSMidiMessage:initWithSysexArray failed.");
            return std::nullopt;
        }
    }
    TSMidiMessage message;
    message.m_type = 0xF0;
    message.m_sysex = bytes;
    return message;
}

QString TSMidiMessage::description() const
{
    // Every number is printed in decimal, so a type of 0x90 reads as 144.
    return QStringLiteral("TSMidiMessage -- type: %1 channel: %2 data1: %3 data2: %4")
        .arg(m_type)
        .arg(m_channel)
        .arg(m_data1)
        .arg(m_data2);
}

QString TSMidiMessage::lengthyDescription() const
{
    const auto three = [this](const char* name) {
        return QStringLiteral("%1, ch.%2, note.%3, val.%4").arg(QLatin1String(name)).arg(m_channel).arg(m_data1).arg(m_data2);
    };
    switch (m_type) {
    case 0x80:
        return three("NoteOff");
    case 0x90:
        return three("NoteOn");
    case 0xA0:
        return three("AfterTouch");
    case 0xB0:
        return three("ControlChange");
    case 0xC0:
        return QStringLiteral("ProgramChange, ch.%1, pgm.%2").arg(m_channel).arg(m_data1);
    case 0xD0:
        return QStringLiteral("ChannelPressure, ch.%1, val.%2").arg(m_channel).arg(m_data1);
    case 0xE0:
        // data2 holds the upper seven bits and data1 the lower seven: 64 and 0 give 64 * 128 + 0 =
        // 8192, the wheel's centre.
        return QStringLiteral("PitchWheel, ch.%1, pgm.%2").arg(m_channel).arg(int(m_data2) * 128 + m_data1);
    case 0xF0:
        return QStringLiteral("SysexDumpBegin");
    case 0xF1:
        return QStringLiteral("MTCQuarterFrame, %1").arg(m_data1);
    case 0xF2:
        return QStringLiteral("SongPosPointer, %1").arg(int(m_data2) * 128 + m_data1);
    case 0xF3:
        return QStringLiteral("SongSelect, %1").arg(m_data1);
    case 0xF4:
        return QStringLiteral("UndefinedCommon1");
    case 0xF5:
        return QStringLiteral("UndefinedCommon2");
    case 0xF6:
        return QStringLiteral("Tune Request");
    case 0xF7: {
        QStringList values;
        for (int value : m_sysex.value_or(QList<int>{}))
            values.append(QString::number(value));
        return QStringLiteral("EndSysexDump, (%1)").arg(values.join(QStringLiteral(", ")));
    }
    case 0xF8:
        return QStringLiteral("Clock");
    case 0xF9:
        return QStringLiteral("Tick");
    case 0xFA:
        return QStringLiteral("Start");
    case 0xFB:
        return QStringLiteral("Continue");
    case 0xFD:
        return QStringLiteral("UndefinedRealtime");
    case 0xFE:
        return QStringLiteral("ActiveSense");
    case 0xFF:
        return QStringLiteral("Reset");
    default:
        // A type without a case, such as the 0 of a default message, gives an empty string.
        return QString();
    }
}

QVariantMap TSMidiMessage::applicationCommandDictionary() const
{
    // The casts keep the values unsigned in the QVariant; a bare quint8 would be promoted to int.
    return {
        {QStringLiteral("state"), uint(m_type)},
        {QStringLiteral("channel"), uint(m_channel)},
        {QStringLiteral("note"), uint(m_data1)},
        {QStringLiteral("intensity"), uint(m_data2)},
    };
}
