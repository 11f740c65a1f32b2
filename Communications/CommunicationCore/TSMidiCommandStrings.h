#pragma once

#include <QStringList>
#include <QVariantMap>

// The 28 MIDI-triggerable command strings, in order.
QStringList MidiCommandStrings();
// The note mapping (command string to note number) of the user default
// "TSCommunicationModuleMidiStoredValues"; without it, the i-th command string
// has the note i, counting from 1.
QVariantMap MidiStoredValues();
void SaveMidiStoredValues(const QVariantMap& mapping);
