#include "TSMIDIHardwareCommunicator.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "TSApplicationCommands.h"
#include "TSCommLog.h"
#include "TSCommXML.h"
#include "TSProtocolParser.h"

namespace {

constexpr int kNameRole = Qt::UserRole;

QStringList splitNames(const QString& stored)
{
    QStringList names;
    for (const QString& part : stored.split(QLatin1Char('|')))
        if (!part.isEmpty())
            names.append(part);
    return names;
}

} // namespace

TSMIDIHardwareCommunicator::TSMIDIHardwareCommunicator() : m_midiManager(std::make_unique<TSMidiManager>())
{
    m_midiManager->setDelegate(this);
    updateDisplayName();
}

TSMIDIHardwareCommunicator::~TSMIDIHardwareCommunicator()
{
    // The manager's receive threads may still call in until it is gone.
    m_midiManager->setDelegate(nullptr);
    m_midiManager.reset();
    delete m_setupView.data();
}

TSHardwareCommunicatorClass TSMIDIHardwareCommunicator::communicatorClass()
{
    TSHardwareCommunicatorClass cls;
    cls.className = QStringLiteral("TSMIDIHardwareCommunicator");
    cls.communicatorType = 4;
    cls.hardwareTypeName = QStringLiteral("CoreMIDI Device");
    cls.setupViewNibName = QStringLiteral("TSCoreMIDIConfiguration");
    cls.availableInterfaces = &TSMIDIHardwareCommunicator::availableInterfaces;
    cls.create = [] { return std::make_shared<TSMIDIHardwareCommunicator>(); };
    cls.createWithXML = [](const TSXMLElement& e) -> std::shared_ptr<TSHardwareCommunicator> { return initWithXML(e); };
    return cls;
}

std::shared_ptr<TSMIDIHardwareCommunicator> TSMIDIHardwareCommunicator::initWithXML(const TSXMLElement& element)
{
    auto midi = std::make_shared<TSMIDIHardwareCommunicator>();
    if (element.name() == midi->className()) {
        midi->m_selectedSources = splitNames(TSCommXML::attribute(element, QStringLiteral("sources")));
        midi->m_selectedDests = splitNames(TSCommXML::attribute(element, QStringLiteral("destinations")));
    }
    midi->updateDisplayName();
    return midi;
}

TSXMLElement TSMIDIHardwareCommunicator::serializedConnectionProperties() const
{
    TSXMLElement element(className());
    element.setAttribute(QStringLiteral("sources"), m_selectedSources.join(QLatin1Char('|')));
    element.setAttribute(QStringLiteral("destinations"), m_selectedDests.join(QLatin1Char('|')));
    return element;
}

QList<TSHardwareInterfaceDescription> TSMIDIHardwareCommunicator::availableInterfaces()
{
    QList<TSHardwareInterfaceDescription> result;
    QStringList seen;
    for (const auto& endpoint : TSMidiSystem::sources() + TSMidiSystem::destinations()) {
        if (seen.contains(endpoint.name))
            continue;
        seen.append(endpoint.name);
        result.append({
            {TSHardwareInterfaceDisplayName, endpoint.name},
            {TSHardwareInterfaceUniqueIdentifier, endpoint.name},
            {TSHardwareInterfaceType, 4},
        });
    }
    return result;
}

void TSMIDIHardwareCommunicator::applySelectionToNodes()
{
    const bool active = isActive();
    for (const auto& node : m_midiManager->sources())
        node->setEnabled(active && m_selectedSources.contains(node->name()));
    for (const auto& node : m_midiManager->destinations())
        node->setEnabled(active && m_selectedDests.contains(node->name()));
    // The program's own endpoints carry traffic while the device is active.
    for (TSMidiNode* node : {m_midiManager->virtualSource(), m_midiManager->virtualDestination()})
        if (node)
            node->setEnabled(active);
}

void TSMIDIHardwareCommunicator::activate()
{
    if (!isActive()) {
        setActive(true);
        applySelectionToNodes();
    }
    updateDisplayName();
}

void TSMIDIHardwareCommunicator::deactivate()
{
    if (isActive()) {
        setActive(false);
        applySelectionToNodes();
    }
    updateDisplayName();
}

void TSMIDIHardwareCommunicator::updateDisplayName()
{
    qint64 enabledSources = 0;
    for (const auto& node : m_midiManager->sources())
        enabledSources += node->isEnabled() ? 1 : 0;
    qint64 enabledDests = 0;
    for (const auto& node : m_midiManager->destinations())
        enabledDests += node->isEnabled() ? 1 : 0;
    const TSMidiNode* virtualOut = m_midiManager->virtualDestination();
    if (virtualOut && virtualOut->isEnabled() && isActive())
        ++enabledDests;
    setDisplayName(QStringLiteral("In: %1/%2 Out: %3/%4")
                       .arg(enabledSources)
                       .arg(qint64(m_midiManager->sources().size()))
                       .arg(enabledDests)
                       .arg(qint64(m_midiManager->destinations().size()) + 1));
}

TSMIDIProtocolParser* TSMIDIHardwareCommunicator::MIDIParser() const
{
    return dynamic_cast<TSMIDIProtocolParser*>(parser().get());
}

void TSMIDIHardwareCommunicator::sendMIDINoteOnForChannel(quint8 channel, quint8 note, quint8 intensity)
{
    sendMIDIMessage(TSMidiMessage::initWithTypeChannelData(0x90, channel & 0x0F, note & 0x7F, intensity & 0x7F));
}

void TSMIDIHardwareCommunicator::sendMIDINoteOffForChannel(quint8 channel, quint8 note, quint8 intensity)
{
    sendMIDIMessage(TSMidiMessage::initWithTypeChannelData(0x80, channel & 0x0F, note & 0x7F, intensity & 0x7F));
}

void TSMIDIHardwareCommunicator::sendMIDIMessage(const TSMidiMessage& message)
{
    m_midiManager->sendMessage(message);
}

void TSMIDIHardwareCommunicator::receivedMidiMessages(const QList<TSMidiMessage>& messages)
{
    // Holds the parser while the messages are handed over.
    const std::shared_ptr<TSProtocolParser> owner = parser();
    auto* midiParser = dynamic_cast<TSMIDIProtocolParser*>(owner.get());
    if (!midiParser)
        return;
    for (const TSMidiMessage& message : messages)
        midiParser->hardwareReceivedMIDIMessage(message);
}

void TSMIDIHardwareCommunicator::updatedMidiInputSources()
{
    rebuildMatrices();
    updateFromConfig();
}

void TSMIDIHardwareCommunicator::updatedMidiOutputDestinations()
{
    rebuildMatrices();
    updateFromConfig();
}

void TSMIDIHardwareCommunicator::updateFromConfig()
{
    if (m_sourcesMatrix && m_destinationsMatrix) {
        const bool was = std::exchange(m_rebuilding, true);
        for (int row = 0; row < m_sourcesMatrix->count(); ++row) {
            QListWidgetItem* item = m_sourcesMatrix->item(row);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(m_selectedSources.contains(item->data(kNameRole).toString()) ? Qt::Checked : Qt::Unchecked);
        }
        for (int row = 0; row < m_destinationsMatrix->count(); ++row) {
            QListWidgetItem* item = m_destinationsMatrix->item(row);
            if (row == 0) {
                // The program's own output: always on.
                item->setFlags(Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Checked);
                continue;
            }
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(m_selectedDests.contains(item->data(kNameRole).toString()) ? Qt::Checked : Qt::Unchecked);
        }
        m_rebuilding = was;
    }
    applySelectionToNodes();
    updateDisplayName();
}

void TSMIDIHardwareCommunicator::sourcesMatrixAction(const QVariant& nodeName)
{
    if (nodeName.isNull()) {
        qCWarning(lcCommParser, "nodeName is nil!");
        return;
    }
    const QString name = nodeName.toString();
    TSMidiNode* node = m_midiManager->findSourceNodeNamed(name);
    if (!node) {
        qCWarning(lcCommParser, "unable to find source named: %s", qPrintable(name));
        return;
    }
    if (!m_selectedSources.contains(name)) {
        if (!node->name().isEmpty()) {
            node->setEnabled(isActive());
            m_selectedSources.append(name);
        }
    } else {
        node->setEnabled(false);
        m_selectedSources.removeAll(name);
    }
    updateDisplayName();
}

void TSMIDIHardwareCommunicator::destinationsMatrixAction(const QVariant& nodeName)
{
    if (nodeName.isNull())
        return;
    const QString name = nodeName.toString();
    TSMidiNode* node = m_midiManager->findDestinationNodeNamed(name);
    if (!node) {
        qCWarning(lcCommParser, "unable to find destination named: %s", qPrintable(name));
        return;
    }
    if (!m_selectedDests.contains(name)) {
        if (!node->name().isEmpty()) {
            node->setEnabled(isActive());
            m_selectedDests.append(name);
        }
    } else {
        node->setEnabled(false);
        m_selectedDests.removeAll(name);
    }
    updateDisplayName();
}

QWidget* TSMIDIHardwareCommunicator::setupView(QWidget* parent)
{
    if (!m_setupView) {
        auto* view = new QWidget(parent);
        view->setObjectName(QStringLiteral("midiSetupView"));
        auto* layout = new QVBoxLayout(view);
        layout->setContentsMargins(20, 20, 20, 20);
        layout->setSpacing(8);
        m_sourcesLabel = new QLabel(QStringLiteral("MIDI Sources:"), view);
        m_sourcesMatrix = new QListWidget(view);
        m_sourcesMatrix->setObjectName(QStringLiteral("sourcesMatrix"));
        m_destinationsLabel = new QLabel(QStringLiteral("MIDI Destinations:"), view);
        m_destinationsMatrix = new QListWidget(view);
        m_destinationsMatrix->setObjectName(QStringLiteral("destinationsMatrix"));
        layout->addWidget(m_sourcesLabel);
        layout->addWidget(m_sourcesMatrix);
        layout->addSpacing(12);
        layout->addWidget(m_destinationsLabel);
        layout->addWidget(m_destinationsMatrix);
        QObject::connect(m_sourcesMatrix, &QListWidget::itemChanged, view,
                         [this](QListWidgetItem* item) { matrixItemChanged(item, true); });
        QObject::connect(m_destinationsMatrix, &QListWidget::itemChanged, view,
                         [this](QListWidgetItem* item) { matrixItemChanged(item, false); });
        m_setupView = view;
    } else if (parent) {
        m_setupView->setParent(parent);
    }
    rebuildMatrices();
    updateFromConfig();
    return m_setupView;
}

void TSMIDIHardwareCommunicator::matrixItemChanged(QListWidgetItem* item, bool sources)
{
    if (m_rebuilding)
        return;
    const QVariant name = item->data(kNameRole);
    if (sources)
        sourcesMatrixAction(name);
    else
        destinationsMatrixAction(name);
}

void TSMIDIHardwareCommunicator::rebuildMatrices()
{
    if (!m_sourcesMatrix || !m_destinationsMatrix)
        return;
    const bool was = std::exchange(m_rebuilding, true);
    const auto title = [](const QString& name) { return name.isEmpty() ? QStringLiteral("Unknown Device") : name; };
    m_sourcesMatrix->clear();
    for (const auto& node : m_midiManager->sources()) {
        auto* item = new QListWidgetItem(title(node->name()), m_sourcesMatrix);
        item->setData(kNameRole, node->name());
    }
    m_destinationsMatrix->clear();
    new QListWidgetItem(m_midiManager->sendingNodeName(), m_destinationsMatrix);
    for (const auto& node : m_midiManager->destinations()) {
        auto* item = new QListWidgetItem(title(node->name()), m_destinationsMatrix);
        item->setData(kNameRole, node->name());
    }
    // Both lists fit their rows.
    for (QListWidget* list : {m_sourcesMatrix.data(), m_destinationsMatrix.data()}) {
        const int rowHeight = list->count() ? list->sizeHintForRow(0) : list->fontMetrics().height();
        list->setFixedHeight(qMax(1, list->count()) * rowHeight + 2 * list->frameWidth() + 4);
    }
    m_rebuilding = was;
}

#include "moc_TSMIDIHardwareCommunicator.cpp"
