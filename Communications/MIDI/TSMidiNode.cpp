/*
 * Turns the bytes of one MIDI endpoint into TSMidiMessage lists, and messages back into bytes.
 * Incoming bytes pass from the port's callback through handleMidiRead and parsePacketList to the
 * delegate; outgoing messages are laid out by sendMessage or sendMessages and handed to write.
 * Both directions stay shut until setEnabled(true), which also opens the port of another program's
 * endpoint, while a virtual node has its port from creation. Reads come on the receive thread, so
 * the enabled flag and the delegate are atomic and the parser's state sits behind a lock.
 */
#include "TSMidiNode.h"

#include "TSCommLog.h"

namespace {
// Both names serve only as text in openConnection's warnings; the connect calls get the endpoint's
// own name.
const char* kInputPortName = "com.tessmoor.communications.midiInputPort";
const char* kOutputPortName = "com.tessmoor.commmunications.midiOutputPort";
} // namespace

// Members are destroyed in reverse order of declaration, and the lock and the system-exclusive
// state are declared after m_input. Without the explicit reset they would be gone while the
// callback could still run.
TSMidiNode::~TSMidiNode()
{
    // The receive thread ends before the reader's state goes.
    m_input.reset();
    m_output.reset();
}

// Opens nothing: the endpoint is only remembered, and setEnabled(true) makes the connection.
std::unique_ptr<TSMidiNode> TSMidiNode::initReceiverWithEndpoint(const TSMidiSystem::Endpoint& endpoint, int occurrence)
{
    std::unique_ptr<TSMidiNode> node(new TSMidiNode);
    node->m_endpoint = endpoint;
    node->m_name = endpoint.name;
    node->m_occurrence = occurrence;
    return node;
}

std::unique_ptr<TSMidiNode> TSMidiNode::initSenderWithEndpoint(const TSMidiSystem::Endpoint& endpoint, int occurrence)
{
    auto node = initReceiverWithEndpoint(endpoint, occurrence);
    // This flag is what makes openConnection choose an output port rather than an input port.
    node->m_sender = true;
    return node;
}

std::unique_ptr<TSMidiNode> TSMidiNode::initReceiverWithName(const QString& name)
{
    std::unique_ptr<TSMidiNode> node(new TSMidiNode);
    node->m_name = name;
    node->m_virtual = true;
    QString error;
    // The callback keeps a plain pointer, which stays valid when the unique_ptr is moved to the
    // caller because the node itself does not move. A read that comes before the node is enabled
    // is dropped in handleMidiRead.
    TSMidiNode* raw = node.get();
    node->m_input = TSMidiSystem::createVirtualDestination(
        name, [raw](const QByteArray& bytes) { raw->handleMidiRead({bytes}); }, &error);
    if (!node->m_input) {
        qCWarning(lcCommParser, "TSMidiNode:initReceiverWithName: - virtual destination error: %s", qPrintable(error));
        return nullptr;
    }
    return node;
}

std::unique_ptr<TSMidiNode> TSMidiNode::initSenderWithName(const QString& name)
{
    std::unique_ptr<TSMidiNode> node(new TSMidiNode);
    node->m_name = name;
    node->m_virtual = true;
    node->m_sender = true;
    node->m_virtualSender = true;
    QString error;
    node->m_output = TSMidiSystem::createVirtualSource(name, &error);
    if (!node->m_output) {
        qCWarning(lcCommParser, "TSMidiNode:initSenderWithName: - virtual source error: %s", qPrintable(error));
        return nullptr;
    }
    return node;
}

std::unique_ptr<TSMidiNode> TSMidiNode::initWithEndPoint(const TSMidiSystem::Endpoint& endpoint, int occurrence, qint64 type)
{
    switch (type) {
    case TSMidiEndpointTypeSource:
        return initReceiverWithEndpoint(endpoint, occurrence);
    case TSMidiEndpointTypeDestination:
        return initSenderWithEndpoint(endpoint, occurrence);
    default:
        // The type is a plain qint64, so a value outside the enum can get here; the caller then
        // receives a null pointer.
        qCCritical(lcCommParser, "invalid TSMidiEndpointType %lld", static_cast<long long>(type));
        return nullptr;
    }
}

void TSMidiNode::setEnabled(bool enabled)
{
    // A virtual node keeps its port for life and only flips the flag, so other programs go on
    // seeing the endpoint while it is disabled.
    if (!m_virtual) {
        // The port is opened before the flag is set, so a failed connection leaves a disabled node
        // disabled and a later call can try again.
        if (enabled && !openConnection())
            return;
        if (!enabled) {
            // The flag falls before the ports close, so a read that starts in the meantime is
            // discarded.
            m_enabled.store(false);
            m_input.reset();
            m_output.reset();
            return;
        }
    }
    m_enabled.store(enabled);
}

bool TSMidiNode::openConnection()
{
    // Enabling an enabled node again keeps the open port instead of making a second connection.
    if (m_input || m_output)
        return true;
    QString error;
    if (m_sender) {
        // The occurrence tells endpoints of the same name apart; the name alone would not identify
        // the second of two equal devices.
        m_output = TSMidiSystem::connectToDestination(m_endpoint.name, m_occurrence, &error);
        if (!m_output) {
            qCWarning(lcCommParser, "TSMidiNode:initSenderWithEndpoint - %s error: %s", kOutputPortName, qPrintable(error));
            return false;
        }
    } else {
        m_input = TSMidiSystem::connectToSource(
            m_endpoint.name, m_occurrence, [this](const QByteArray& bytes) { handleMidiRead({bytes}); }, &error);
        if (!m_input) {
            qCWarning(lcCommParser, "TSMidiNode:initReceiverWithEndpoint: - %s error: %s", kInputPortName, qPrintable(error));
            return false;
        }
    }
    return true;
}

QString TSMidiNode::description() const
{
    return QStringLiteral("TSMidiNode\tname: %1").arg(m_name);
}

void TSMidiNode::handleMidiRead(const QList<QByteArray>& packets)
{
    // The pointer is loaded once, so the null check and the call below use the same delegate even
    // if another thread sets a new one in between.
    TSMidiNodeDelegate* target = delegate();
    if (!isEnabled() || !target)
        return;
    const QList<TSMidiMessage> messages = parsePacketList(packets);
    // A read that completes no message, such as the middle of a long system-exclusive block, does
    // not reach the delegate.
    if (!messages.isEmpty())
        target->midiNodeReceivedMessages(this, messages);
}

// Only an open system-exclusive block carries over from one call to the next. The current message
// and its data count start afresh, so data bytes at the head of a read with neither an open block
// nor a status byte before them are skipped.
QList<TSMidiMessage> TSMidiNode::parsePacketList(const QList<QByteArray>& packets)
{
    std::lock_guard guard(m_readLock);
    // Made on the first read and never reset to none afterwards, which is why the dereferences
    // below need no check.
    if (!m_processingSysexArray)
        m_processingSysexArray = QList<int>();
    // The read that brings the F0 sets the count to 0, so the 129th read after it gives the block
    // up before looking at its own bytes.
    if (m_processingSysex && ++m_processingSysexIterationCount >= kSysexReadLimit) {
        // Abandoned; the bytes stay until the next F0.
        m_processingSysex = false;
        m_processingSysexIterationCount = 0;
    }

    QList<TSMidiMessage> result;
    // Index of the current message in result; -1 none.
    qsizetype current = -1;
    // Data bytes stored so far in the current message: 0, 1 or 2.
    int dataState = 0;
    for (const QByteArray& packet : packets) {
        for (const char c : packet) {
            const quint8 b = quint8(c);
            if (b >= 0x80 && b <= 0xEF) {
                // 0x93 splits into type 0x90 and channel 3.
                result.append(TSMidiMessage::initWithTypeChannel(b & 0xF0, b & 0x0F));
                current = result.size() - 1;
                dataState = 0;
            } else if (b == 0xF0) {
                // A new F0 starts over, even when the previous block never got its F7.
                m_processingSysex = true;
                m_processingSysexIterationCount = 0;
                m_processingSysexArray->clear();
            } else if (b >= 0xF1 && b <= 0xF6) {
                result.append(TSMidiMessage::initWithTypeChannel(b, 0));
                current = result.size() - 1;
                dataState = 0;
            } else if (b == 0xF7) {
                m_processingSysex = false;
                m_processingSysexIterationCount = 0;
                // Status bytes are all caught by other branches, so the array holds only values
                // below 128 and passes the factory's range check. F0 directly followed by F7 gives
                // a message with an empty array.
                if (auto sysex = TSMidiMessage::initWithSysexArray(*m_processingSysexArray)) {
                    result.append(*sysex);
                    current = result.size() - 1;
                }
            } else if (b >= 0xF8) {
                // Real-time bytes may come between any two bytes; they are
                // not delivered and leave the running message alone.
                continue;
            } else if (m_processingSysex) {
                m_processingSysexArray->append(b);
            } else if (current >= 0) {
                // Looked up by index for each byte, since a reference kept across an append could
                // be left dangling when the list grows.
                TSMidiMessage& message = result[current];
                if (dataState == 0) {
                    message.setData1(b);
                    dataState = 1;
                } else if (dataState == 1) {
                    message.setData2(b);
                    dataState = 2;
                    // Note-on with velocity 0 means note-off: 90 3C 00 is delivered as type 0x80,
                    // note 60, value 0.
                    if (message.type() == 0x90 && b == 0)
                        message.setType(0x80);
                }
                // A third data byte: no running status.
            }
        }
    }
    return result;
}

bool TSMidiNode::write(const QByteArray& bytes, const char* what)
{
    // An endpoint node has no output port while it is disabled.
    if (!m_output)
        return false;
    QString error;
    if (!m_output->send(bytes, &error)) {
        qCWarning(lcCommParser, "TSMidiNode:%s: - error %s at %s", what, qPrintable(error),
                  m_virtualSender ? "publishing" : "sending");
        return false;
    }
    return true;
}

bool TSMidiNode::sendMessage(const TSMidiMessage& message)
{
    if (!isEnabled() || !m_sender)
        return false;
    QByteArray bytes;
    if (message.type() == 0xF0) {
        const QList<int>& data = message.sysexArray().value_or(QList<int>{});
        // The two extra bytes are the F0 and F7 added below, as the array holds data bytes only;
        // 1022 data bytes just fit.
        if (data.size() + 2 > kPacketListSize) {
            qCWarning(lcCommParser, "TSMidiNode:sendMessage: - error adding new sysex packet");
            return false;
        }
        bytes.append(char(0xF0));
        for (int value : data)
            bytes.append(char(value));
        bytes.append(char(0xF7));
    } else {
        bytes.append(char(message.type() | message.channel()));
        bytes.append(char(message.data1()));
        bytes.append(char(message.data2()));
    }
    return write(bytes, "sendMessage");
}

bool TSMidiNode::sendMessages(const QList<TSMidiMessage>& messages)
{
    if (!isEnabled() || !m_sender || messages.isEmpty())
        return false;
    // Checked before anything is sent, so a list that is too long is refused whole: 341 messages
    // take 1023 bytes and pass, 342 would take 1026.
    if (messages.size() * 3 > kPacketListSize) {
        qCWarning(lcCommParser, "TSMidiNode:sendMessages: - error adding new packet");
        return false;
    }
    // Three bytes each, system-exclusive arrays are not laid out; each goes
    // out as one message, as the system carries them.
    bool sent = true;
    for (const TSMidiMessage& message : messages) {
        QByteArray bytes;
        bytes.append(char(message.type() | message.channel()));
        bytes.append(char(message.data1()));
        bytes.append(char(message.data2()));
        // write stands first so that it still runs after an earlier failure; the other way round,
        // one failed message would stop the rest. The result is true only when every message went
        // out.
        sent = write(bytes, "sendMessages") && sent;
    }
    return sent;
}
