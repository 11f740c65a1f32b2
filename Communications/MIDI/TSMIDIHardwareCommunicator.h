#pragma once

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "TSHardwareCommunicator.h"
#include "TSMidiManager.h"


// What a MIDI communicator asks of its parser.
class TSMIDIProtocolParser {
public:
    virtual ~TSMIDIProtocolParser() = default;
    // On the MIDI receive thread.
    virtual void hardwareReceivedMIDIMessage(const TSMidiMessage& message) = 0;
};

// The communicator of a MIDI device: one manager, the user's choice of
// sources and destinations by name, enabled while the device is active.
// Main thread, except the messages handed to the parser.
class TSMIDIHardwareCommunicator : public TSHardwareCommunicator, public TSMidiManagerDelegate {
    Q_OBJECT
public:
    TSMIDIHardwareCommunicator();
    ~TSMIDIHardwareCommunicator() override;

    static TSHardwareCommunicatorClass communicatorClass();
    static std::shared_ptr<TSMIDIHardwareCommunicator> initWithXML(const TSXMLElement& element);
    // One entry per distinct endpoint name, sources first.
    static QList<TSHardwareInterfaceDescription> availableInterfaces();

    QString className() const override { return QStringLiteral("TSMIDIHardwareCommunicator"); }
    quint32 communicatorType() const override { return 4; }
    QString hardwareTypeName() const override { return QStringLiteral("CoreMIDI Device"); }

    void activate() override;
    void deactivate() override;
    void updateFromConfig() override;
    TSXMLElement serializedConnectionProperties() const override;
    // The two lists of endpoints; rebuilt on every call.
    QWidget* setupView(QWidget* parent) override;

    TSMidiManager* midiManager() const { return m_midiManager.get(); }
    QStringList selectedSources() const { return m_selectedSources; }
    QStringList selectedDests() const { return m_selectedDests; }

    // A click in a list: the item's endpoint name (null for the virtual
    // output's row) toggles its selection.
    void sourcesMatrixAction(const QVariant& nodeName);
    void destinationsMatrixAction(const QVariant& nodeName);
    void updateDisplayName();

    TSMIDIProtocolParser* MIDIParser() const;
    void sendMIDINoteOnForChannel(quint8 channel, quint8 note, quint8 intensity);
    void sendMIDINoteOffForChannel(quint8 channel, quint8 note, quint8 intensity);
    void sendMIDIMessage(const TSMidiMessage& message);

    void updatedMidiInputSources() override;
    void updatedMidiOutputDestinations() override;
    void receivedMidiMessages(const QList<TSMidiMessage>& messages) override;

    QListWidget* sourcesMatrix() const { return m_sourcesMatrix; }
    QListWidget* destinationsMatrix() const { return m_destinationsMatrix; }

private:
    void rebuildMatrices();
    void matrixItemChanged(QListWidgetItem* item, bool sources);
    void applySelectionToNodes();

    std::unique_ptr<TSMidiManager> m_midiManager;
    QStringList m_selectedSources;
    QStringList m_selectedDests;
    QPointer<QWidget> m_setupView;
    QPointer<QListWidget> m_sourcesMatrix;
    QPointer<QListWidget> m_destinationsMatrix;
    QPointer<QLabel> m_sourcesLabel;
    QPointer<QLabel> m_destinationsLabel;
    bool m_rebuilding = false;
};
