#include "TSMidiManager.h"

#include <QHash>

#include "TSCommLog.h"

namespace {
std::atomic<quint64> g_instanceCounter{0};
std::atomic<int> g_pollInterval{1000};
} // namespace

TSMidiManager::TSMidiManager()
{
    m_instanceIndex = ++g_instanceCounter;
    const TSMidiSystem::Api api = TSMidiSystem::api();
    if (api == TSMidiSystem::Api::None) {
        qCInfo(lcCommParser, "TSMidiManager:init - no MIDI system (no sequencer device): no MIDI endpoints");
        return;
    }
    m_virtualSource = TSMidiNode::initReceiverWithName(receivingNodeName());
    m_virtualDestination = TSMidiNode::initSenderWithName(sendingNodeName());
    for (TSMidiNode* node : {m_virtualSource.get(), m_virtualDestination.get()})
        if (node)
            node->setDelegate(this);
    syncNodes(m_sources, TSMidiSystem::sources(), TSMidiEndpointTypeSource);
    syncNodes(m_destinations, TSMidiSystem::destinations(), TSMidiEndpointTypeDestination);
    m_pollTimer.setInterval(pollInterval());
    connect(&m_pollTimer, &QTimer::timeout, this, &TSMidiManager::pollEndpoints);
    m_pollTimer.start();
}

TSMidiManager::~TSMidiManager()
{
    m_pollTimer.stop();
    // Receive threads end before the manager goes.
    m_sources.clear();
    m_destinations.clear();
    m_virtualSource.reset();
    m_virtualDestination.reset();
}

void TSMidiManager::setPollInterval(int ms)
{
    g_pollInterval.store(qMax(10, ms));
}

int TSMidiManager::pollInterval()
{
    return g_pollInterval.load();
}

QString TSMidiManager::receivingNodeName() const
{
    return m_instanceIndex == 1 ? QStringLiteral("TS MIDI In") : QStringLiteral("TS MIDI In %1").arg(m_instanceIndex);
}

QString TSMidiManager::sendingNodeName() const
{
    return m_instanceIndex == 1 ? QStringLiteral("TS MIDI Out") : QStringLiteral("TS MIDI Out %1").arg(m_instanceIndex);
}

bool TSMidiManager::isOwnEndpoint(const TSMidiSystem::Endpoint& endpoint, qint64 type) const
{
    // Among sources our own virtual output, among destinations our own
    // virtual input.
    const QString own = type == TSMidiEndpointTypeSource ? sendingNodeName() : receivingNodeName();
    return endpoint.portName == own && endpoint.clientName.startsWith(TSMidiSystem::clientName());
}

bool TSMidiManager::syncNodes(std::vector<std::unique_ptr<TSMidiNode>>& nodes,
                              const QList<TSMidiSystem::Endpoint>& endpoints, qint64 type)
{
    bool changed = false;
    // How many endpoints of each name there are now.
    QHash<QString, int> present;
    QList<std::pair<TSMidiSystem::Endpoint, int>> wanted;
    for (const auto& endpoint : endpoints) {
        if (isOwnEndpoint(endpoint, type))
            continue;
        wanted.append({endpoint, present[endpoint.name]++});
    }
    // Gone: nodes whose occurrence of their name no longer exists.
    for (auto it = nodes.begin(); it != nodes.end();) {
        if ((*it)->occurrence() >= present.value((*it)->endpointName())) {
            it = nodes.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    // New: endpoints without a node, appended disabled.
    for (const auto& [endpoint, occurrence] : wanted) {
        const bool known = std::any_of(nodes.begin(), nodes.end(), [&](const auto& node) {
            return node->endpointName() == endpoint.name && node->occurrence() == occurrence;
        });
        if (known)
            continue;
        auto node = TSMidiNode::initWithEndPoint(endpoint, occurrence, type);
        if (!node)
            continue;
        node->setDelegate(this);
        nodes.push_back(std::move(node));
        changed = true;
    }
    return changed;
}

void TSMidiManager::pollEndpoints()
{
    if (TSMidiSystem::api() == TSMidiSystem::Api::None)
        return;
    const bool sourcesChanged = syncNodes(m_sources, TSMidiSystem::sources(), TSMidiEndpointTypeSource);
    const bool destinationsChanged = syncNodes(m_destinations, TSMidiSystem::destinations(), TSMidiEndpointTypeDestination);
    if (TSMidiManagerDelegate* target = delegate()) {
        if (sourcesChanged)
            target->updatedMidiInputSources();
        if (destinationsChanged)
            target->updatedMidiOutputDestinations();
    }
}

TSMidiNode* TSMidiManager::findSourceNodeNamed(const QString& name) const
{
    for (const auto& node : m_sources)
        if (node->name() == name)
            return node.get();
    return nullptr;
}

TSMidiNode* TSMidiManager::findDestinationNodeNamed(const QString& name) const
{
    for (const auto& node : m_destinations)
        if (node->name() == name)
            return node.get();
    return nullptr;
}

void TSMidiManager::sendMessage(const TSMidiMessage& message)
{
    for (const auto& node : m_destinations)
        node->sendMessage(message);
    if (m_virtualDestination)
        m_virtualDestination->sendMessage(message);
}

void TSMidiManager::sendMessages(const QList<TSMidiMessage>& messages)
{
    for (const TSMidiMessage& message : messages)
        sendMessage(message);
}

void TSMidiManager::midiNodeReceivedMessages(TSMidiNode*, const QList<TSMidiMessage>& messages)
{
    if (TSMidiManagerDelegate* target = delegate())
        target->receivedMidiMessages(messages);
}

#include "moc_TSMidiManager.cpp"
