#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

#include "TSMidiNode.h"

class TSMidiManagerDelegate {
public:
    virtual ~TSMidiManagerDelegate() = default;
    virtual void updatedMidiInputSources() = 0;
    virtual void updatedMidiOutputDestinations() = 0;
    // On the MIDI receive thread.
    virtual void receivedMidiMessages(const QList<TSMidiMessage>& messages) = 0;
};

// One MIDI client: a node per source and destination of the system and the
// program's two virtual endpoints. The system sends no set-up changes, so
// the endpoint lists are polled on the main thread.
class TSMidiManager : public QObject, public TSMidiNodeDelegate {
    Q_OBJECT
public:
    TSMidiManager();
    ~TSMidiManager() override;

    const std::vector<std::unique_ptr<TSMidiNode>>& sources() const { return m_sources; }
    const std::vector<std::unique_ptr<TSMidiNode>>& destinations() const { return m_destinations; }
    TSMidiNode* findSourceNodeNamed(const QString& name) const;
    TSMidiNode* findDestinationNodeNamed(const QString& name) const;

    // To every destination node, in list order (each sends only when enabled),
    // and to the virtual output when it is enabled.
    void sendMessage(const TSMidiMessage& message);
    void sendMessages(const QList<TSMidiMessage>& messages);

    quint64 instanceIndex() const { return m_instanceIndex; }
    QString receivingNodeName() const;
    QString sendingNodeName() const;
    // The virtual input (named by receivingNodeName) and output; none when
    // the MIDI system could not make them.
    TSMidiNode* virtualSource() const { return m_virtualSource.get(); }
    TSMidiNode* virtualDestination() const { return m_virtualDestination.get(); }

    TSMidiManagerDelegate* delegate() const { return m_delegate.load(); }
    void setDelegate(TSMidiManagerDelegate* delegate) { m_delegate.store(delegate); }

    // Compares the system's endpoints with the nodes: new ones are added
    // (disabled), gone ones removed, and the delegate told.
    void pollEndpoints();
    // Milliseconds between polls (1000; tests set less).
    static void setPollInterval(int ms);
    static int pollInterval();

    void midiNodeReceivedMessages(TSMidiNode* node, const QList<TSMidiMessage>& messages) override;

private:
    bool isOwnEndpoint(const TSMidiSystem::Endpoint& endpoint, qint64 type) const;
    // True when the list changed.
    bool syncNodes(std::vector<std::unique_ptr<TSMidiNode>>& nodes, const QList<TSMidiSystem::Endpoint>& endpoints,
                   qint64 type);

    quint64 m_instanceIndex = 0;
    std::atomic<TSMidiManagerDelegate*> m_delegate{nullptr};
    std::vector<std::unique_ptr<TSMidiNode>> m_sources;
    std::vector<std::unique_ptr<TSMidiNode>> m_destinations;
    std::unique_ptr<TSMidiNode> m_virtualSource;
    std::unique_ptr<TSMidiNode> m_virtualDestination;
    QTimer m_pollTimer;
};
