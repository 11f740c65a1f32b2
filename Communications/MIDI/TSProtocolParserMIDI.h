#pragma once

#include "TSMIDIHardwareCommunicator.h"
#include "TSProtocolParser.h"

#include <mutex>

// A MIDI device: note-ons become the application command
// "TSApplicationCommandMIDINote" (on the main thread); cues send note-ons
// and note-offs.
class TSProtocolParserMIDI : public TSProtocolParser, public TSMIDIProtocolParser {
    Q_OBJECT
public:
    TSProtocolParserMIDI();
    static TSProtocolParserClass parserClass();
    // Registers the parser and its communicator by class name.
    static void registerClasses();

    // "C-2 (0)" … "G8 (127)".
    static QStringList noteNames();

    // Built on first use and kept.
    QVariantMap protocolCommands() const override;
    void sendProtocolCommand(const QVariantMap& command) override;

    // Moves the message to the main thread without waiting.
    void hardwareReceivedMIDIMessage(const TSMidiMessage& message) override;
    void handleHardwareReceivedMIDIMessage(const TSMidiMessage& message);

private:
    mutable std::once_flag m_commandsOnce;
    mutable QVariantMap m_commands;
};
