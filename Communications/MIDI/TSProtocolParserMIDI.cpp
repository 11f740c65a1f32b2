/*
 * Turns incoming MIDI note-ons into application commands, and cue commands into note messages on a
 * hardware communicator. Input arrives through hardwareReceivedMIDIMessage, is queued to the
 * thread this object lives in, and is filtered there before sendApplicationCommand passes it on.
 * Output starts from the table that protocolCommands builds: once parameter values are filled in,
 * sendProtocolCommand finds them by parameter name and picks the message from the start of the
 * format. Parameter names, format words and the "C3 (60)" note labels are shared by both ends and
 * have to change together.
 */
#include "TSProtocolParserMIDI.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "TSApplicationCommands.h"
#include "TSCommLog.h"
#include "TSProtocolCommands.h"

using namespace TSProtocolCommands;

// Queued calls run in the thread the object belongs to, so a parser made on a worker thread is
// moved here. Without an application object it stays on the thread that made it.
TSProtocolParserMIDI::TSProtocolParserMIDI() : TSProtocolParser(parserClass())
{
    // Received messages are handled on the main thread.
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
}

TSProtocolParserClass TSProtocolParserMIDI::parserClass()
{
    TSProtocolParserClass cls;
    cls.className = QStringLiteral("TSProtocolParserMIDI");
    cls.supportedProtocol = QStringLiteral("MIDI");
    cls.supportedProtocolDescription = QStringLiteral("Allows receiving of MIDI commands via a CoreMIDI interface.");
    cls.supportedProtocolIcon = QStringLiteral("midi");
    cls.supportedHardwareCommunicators = {QStringLiteral("TSMIDIHardwareCommunicator")};
    cls.protocolBehaviorMask = TSProtocolBehaviorDevice;
    cls.create = [] { return std::make_shared<TSProtocolParserMIDI>(); };
    return cls;
}

void TSProtocolParserMIDI::registerClasses()
{
    TSHardwareCommunicatorClass::registerSubclass(TSMIDIHardwareCommunicator::communicatorClass());
    TSProtocolParserClass::registerClass(parserClass());
}

QStringList TSProtocolParserMIDI::noteNames()
{
    static const char* const letters[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    QStringList names;
    // Twelve notes to an octave, with note 0 in octave -2. For 61, 61 % 12 = 1 gives "C#" and 61 /
    // 12 - 2 = 3 gives the octave, so the name is "C#3 (61)".
    for (int n = 0; n < 128; ++n)
        names.append(QStringLiteral("%1%2 (%3)").arg(QLatin1String(letters[n % 12])).arg(n / 12 - 2).arg(n));
    return names;
}

QVariantMap TSProtocolParserMIDI::protocolCommands() const
{
    // This const method fills mutable members; call_once lets one caller build the table while
    // others wait, and afterwards it is only read.
    std::call_once(m_commandsOnce, [this] {
        const QStringList channels = numbers(1, 16);
        const QStringList notes = noteNames();
        QStringList intensities;
        for (int i = 0; i <= 127; ++i)
            intensities.append(QString::number(i));
        // The two numbers of a parameter are the position and length of its word in the format. In
        // "NoteOn|Channel|Note|Intensity" Channel starts at 7, Note at 15 and Intensity at 20;
        // "NoteOff|" is one longer, so its words start at 8 and 16.
        m_commands = table({
            command(1, QStringLiteral("MIDI Note On"),
                    QStringLiteral("Sends a MIDI Note On for the given note at the given intensity."),
                    QStringLiteral("NoteOn|Channel|Note|Intensity"),
                    {parameter(QStringLiteral("Channel"), 7, 7, channels), parameter(QStringLiteral("Note"), 15, 4, notes),
                     parameter(QStringLiteral("Intensity"), 20, 9, intensities)}),
            command(2, QStringLiteral("MIDI Note Off"), QStringLiteral("Sends a MIDI Note Off for the given note."),
                    QStringLiteral("NoteOff|Channel|Note"),
                    {parameter(QStringLiteral("Channel"), 8, 7, channels), parameter(QStringLiteral("Note"), 16, 4, notes)}),
        });
    });
    return m_commands;
}

void TSProtocolParserMIDI::sendProtocolCommand(const QVariantMap& cmd)
{
    // What the command leaves out stays 0, so a note-off, which has no Intensity parameter, goes
    // out with intensity 0.
    quint8 channel = 0;
    quint8 note = 0;
    quint8 intensity = 0;
    for (const QVariant& entry : cmd.value(TSProtocolCommandKeyParams).toList()) {
        const QVariantMap param = entry.toMap();
        if (!param.contains(TSProtocolCommandKeyParamValue))
            continue;
        const QString name = param.value(TSProtocolCommandKeyParamName).toString();
        const QString value = param.value(TSProtocolCommandKeyParamValue).toString();
        if (name == QLatin1String("Intensity")) {
            intensity = quint8(value.trimmed().toLongLong());
        } else if (name == QLatin1String("Note")) {
            // "C3 (60)": the number in parentheses; none leaves 0.
            const qsizetype open = value.indexOf(QLatin1Char('('));
            // In "C3 (60)" the parentheses are at 3 and 6, so two characters from position 4 are
            // taken: "60".
            const qsizetype close = value.indexOf(QLatin1Char(')'));
            if (open >= 0 && close > open)
                note = quint8(value.mid(open + 1, close - open - 1).trimmed().toLongLong());
        } else if (name == QLatin1String("Channel")) {
            // Channels are numbered 1 to 16 in the table but 0 to 15 in the message: "16" becomes
            // 15.
            channel = quint8(value.trimmed().toLongLong() - 1);
        }
    }
    // Null without a communicator or with one of another kind; the command is then dropped.
    auto midi = std::dynamic_pointer_cast<TSMIDIHardwareCommunicator>(hardwareCommunicator());
    if (!midi)
        return;
    const QString format = cmd.value(TSProtocolCommandKeyFormat).toString();
    if (format.startsWith(QLatin1String("NoteOff")))
        midi->sendMIDINoteOffForChannel(channel, note, intensity);
    else if (format.startsWith(QLatin1String("NoteOn")))
        midi->sendMIDINoteOnForChannel(channel, note, intensity);
}

// The message is captured by value because the handler runs after this call has returned.
void TSProtocolParserMIDI::hardwareReceivedMIDIMessage(const TSMidiMessage& message)
{
    // Dropped when the parser goes before the main thread gets to it.
    QMetaObject::invokeMethod(this, [this, message] { handleHardwareReceivedMIDIMessage(message); }, Qt::QueuedConnection);
}

void TSProtocolParserMIDI::handleHardwareReceivedMIDIMessage(const TSMidiMessage& message)
{
    TSCommandParams params;
    params.insert(TSApplicationCommandParser, parserValue());
    // The type is the status without its channel: status 0x95 has type 0x90 and channel 5.
    if (message.type() == 0x90) {
        const QVariantMap values = message.applicationCommandDictionary();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            params.insert(it.key(), it.value());
        if (TSCommDefaults::debugTraffic())
            qCInfo(lcCommParser, "MIDI: state:%x note:%x intensity:%x channel:%d", message.type(), message.data1(),
                   message.data2(), message.channel());
        sendApplicationCommand(TSApplicationCommandMIDINote, params);
        return;
    }
    if (TSCommDefaults::debugTraffic())
        qCInfo(lcCommParser, "unhanded TSMIDIMessage type %d %s", message.type(), qPrintable(message.description()));
}

#include "moc_TSProtocolParserMIDI.cpp"
