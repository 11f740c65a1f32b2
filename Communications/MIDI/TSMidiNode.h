#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

#include "TSMidiMessage.h"
#include "TSMidiSystem.h"

class TSMidiNode;

enum TSMidiEndpointType : qint64 {
    TSMidiEndpointTypeSource = 0,
    TSMidiEndpointTypeDestination = 1,
};

class TSMidiNodeDelegate {
public:
    virtual ~TSMidiNodeDelegate() = default;
    // On the MIDI receive thread.
    virtual void midiNodeReceivedMessages(TSMidiNode* node, const QList<TSMidiMessage>& messages) = 0;
};

// One MIDI endpoint as the program sees it: another program's source it
// listens to or destination it sends to, or one of its own two virtual
// endpoints. It parses what arrives into messages. Every node starts
// disabled; a disabled node delivers and sends nothing. Nodes of other
// programs' endpoints hold their connection only while enabled.
class TSMidiNode {
public:
    ~TSMidiNode();

    static std::unique_ptr<TSMidiNode> initReceiverWithEndpoint(const TSMidiSystem::Endpoint& endpoint, int occurrence);
    static std::unique_ptr<TSMidiNode> initSenderWithEndpoint(const TSMidiSystem::Endpoint& endpoint, int occurrence);
    // The virtual input, which other programs see as a destination; none
    // (logged) when it cannot be made.
    static std::unique_ptr<TSMidiNode> initReceiverWithName(const QString& name);
    // The virtual output, which other programs see as a source.
    static std::unique_ptr<TSMidiNode> initSenderWithName(const QString& name);
    static std::unique_ptr<TSMidiNode> initWithEndPoint(const TSMidiSystem::Endpoint& endpoint, int occurrence,
                                                        qint64 type);

    QString name() const { return m_name; }
    // The endpoint's system name ("client:port"); empty for virtual nodes.
    QString endpointName() const { return m_endpoint.name; }
    // Which of the endpoints of that name (0 = the first).
    int occurrence() const { return m_occurrence; }
    qint64 uuid() const { return m_uuid; }
    bool isEnabled() const { return m_enabled.load(); }
    // Opens or closes the connection of another program's endpoint.
    void setEnabled(bool enabled);
    bool isSender() const { return m_sender; }
    bool isVirtualSender() const { return m_virtualSender; }
    bool isVirtual() const { return m_virtual; }
    TSMidiNodeDelegate* delegate() const { return m_delegate.load(); }
    void setDelegate(TSMidiNodeDelegate* delegate) { m_delegate.store(delegate); }

    // Enabled senders only; false when nothing went out.
    bool sendMessage(const TSMidiMessage& message);
    bool sendMessages(const QList<TSMidiMessage>& messages);

    // The reader: one call per packet list (RtMidi hands over one message a
    // call), on the receive thread. Parsed messages go to the delegate.
    void handleMidiRead(const QList<QByteArray>& packets);
    // The same without a delegate or enabled check, for the reader alone.
    QList<TSMidiMessage> parsePacketList(const QList<QByteArray>& packets);

    QString description() const;

    // The fixed packet buffer of a sender.
    static constexpr int kPacketListSize = 1024;
    // A system-exclusive block still open after this many further reads is dropped.
    static constexpr int kSysexReadLimit = 129;

private:
    TSMidiNode() = default;
    bool openConnection();
    bool write(const QByteArray& bytes, const char* what);

    QString m_name;
    TSMidiSystem::Endpoint m_endpoint;
    int m_occurrence = 0;
    qint64 m_uuid = 0;
    std::atomic<bool> m_enabled{false};
    bool m_sender = false;
    bool m_virtualSender = false;
    bool m_virtual = false;
    std::atomic<TSMidiNodeDelegate*> m_delegate{nullptr};

    std::unique_ptr<TSMidiSystem::InputPort> m_input;
    std::unique_ptr<TSMidiSystem::OutputPort> m_output;

    // Receive-thread state of an open system-exclusive block.
    std::mutex m_readLock;
    bool m_processingSysex = false;
    int m_processingSysexIterationCount = 0;
    std::optional<QList<int>> m_processingSysexArray;
};
