/*
 * Receives and sends the DMX frames of one Art-Net port address, and builds the view that
 * configures it. The setters, or initWithXML, fill the interface, net, subnet and universe;
 * updatePortNumber packs the three numbers into m_portNum, which both the receive filter and
 * sendDMXData read. activate creates a controller with this object as its delegate, and
 * dropController takes it away again. Matching frames go from the controller's queue straight to
 * dmxParser(). m_lock guards the settings, controller and identity, while m_portNum is atomic so
 * that the receive path needs no lock here.
 */
#include "TSDMXArtnetHardwareCommunicator.h"

#include "QorArtDMXPacket.h"
#include "QorMXSettings.h"
#include "QorNetworkInterfaceManager.h"
#include "QorSockAddress.h"
#include "TSApplicationCommands.h"
#include "TSCommLog.h"
#include "TSCommXML.h"
#include "TSDMXProtocolParser.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

namespace {

// The interfaces the device offers: up, broadcasting, with an IPv4 address.
QorNetworkInterfaceList offeredInterfaces()
{
    // Built afresh on each call, so the result follows interfaces that come and go. It stays empty
    // when there is no shared list.
    QorNetworkInterfaceList result;
    if (const auto interfaces = QorNetworkInterfaceManager::sharedInterfaces())
        for (const auto& interface : *interfaces)
            if (interface->isUp() && interface->supportsBroadcast() && !interface->IPv4Configs().isEmpty())
                result.append(interface);
    return result;
}

// Gives null for a name that is not offered at the moment, even if it is the stored one.
std::shared_ptr<QorNetworkInterface> offeredInterfaceNamed(const QString& name)
{
    for (const auto& interface : offeredInterfaces())
        if (interface->name() == name)
            return interface;
    return nullptr;
}

} // namespace

TSDMXArtnetHardwareCommunicator::TSDMXArtnetHardwareCommunicator() = default;

// The controller goes first because its delegate pointer refers to this object. A setup view that
// has a parent belongs to that parent; one without is deleted here, through the event loop.
TSDMXArtnetHardwareCommunicator::~TSDMXArtnetHardwareCommunicator()
{
    dropController();
    if (m_setupView && !m_setupView->parent())
        m_setupView->deleteLater();
}

// The class name has to equal className(), since initWithXML compares the stored element's name
// with it. The type, 3, likewise repeats communicatorType().
TSHardwareCommunicatorClass TSDMXArtnetHardwareCommunicator::communicatorClass()
{
    TSHardwareCommunicatorClass cls;
    cls.className = QStringLiteral("TSDMXArtnetHardwareCommunicator");
    cls.communicatorType = 3;
    cls.hardwareTypeName = QStringLiteral("Art-Net");
    cls.setupViewNibName = setupViewNibName();
    cls.availableInterfaces = &TSDMXArtnetHardwareCommunicator::availableInterfaces;
    cls.create = [] { return std::make_shared<TSDMXArtnetHardwareCommunicator>(); };
    cls.createWithXML = [](const TSXMLElement& element) -> std::shared_ptr<TSHardwareCommunicator> {
        return initWithXML(element);
    };
    return cls;
}

// The interface name doubles as its unique identifier, because activate and the setup view look
// interfaces up by name.
QList<TSHardwareInterfaceDescription> TSDMXArtnetHardwareCommunicator::availableInterfaces()
{
    QList<TSHardwareInterfaceDescription> result;
    for (const auto& interface : offeredInterfaces())
        result.append({{TSHardwareInterfaceDisplayName, interface->name()},
                       {TSHardwareInterfaceUniqueIdentifier, interface->name()},
                       {TSHardwareInterfaceType, 2}});
    return result;
}

// An element of another name still yields a communicator, with its settings unset, and not null.
// The null tests tell a missing attribute from an empty one: an empty interface string is applied.
std::shared_ptr<TSDMXArtnetHardwareCommunicator> TSDMXArtnetHardwareCommunicator::initWithXML(const TSXMLElement& element)
{
    auto communicator = std::make_shared<TSDMXArtnetHardwareCommunicator>();
    if (element.name() != communicator->className())
        return communicator;
    const QString interface = TSCommXML::attribute(element, QStringLiteral("interface"));
    if (!interface.isNull()) {
        communicator->setInterfaceString(interface);
        communicator->setDisplayName(interface);
    }
    const QString universe = TSCommXML::attribute(element, QStringLiteral("universe"));
    if (!universe.isNull())
        communicator->setUniverseNum(TSCommXML::integerValue(universe));
    const QString subnet = TSCommXML::attribute(element, QStringLiteral("subnet"));
    if (!subnet.isNull())
        communicator->setSubnetNum(TSCommXML::integerValue(subnet));
    const QString net = TSCommXML::attribute(element, QStringLiteral("net"));
    if (!net.isNull())
        communicator->setNetNum(TSCommXML::integerValue(net));
    return communicator;
}

// The accessors copy under m_lock, so a reader on another thread cannot see a string or number
// halfway through an assignment.
QString TSDMXArtnetHardwareCommunicator::interfaceString() const
{
    std::lock_guard lock(m_lock);
    return m_interfaceString;
}

void TSDMXArtnetHardwareCommunicator::setInterfaceString(const QString& name)
{
    std::lock_guard lock(m_lock);
    m_interfaceString = name;
}

// Returns -1 while the universe is unset; subnet and net do the same. updatePortNumber replaces
// that with 0.
qint64 TSDMXArtnetHardwareCommunicator::universeNum() const
{
    std::lock_guard lock(m_lock);
    return m_universeNum;
}

// Changes the stored part only. m_portNum keeps its old value until updatePortNumber runs, so a
// caller that wants the change to take effect must call that too.
void TSDMXArtnetHardwareCommunicator::setUniverseNum(qint64 value)
{
    std::lock_guard lock(m_lock);
    m_universeNum = value;
}

qint64 TSDMXArtnetHardwareCommunicator::subnetNum() const
{
    std::lock_guard lock(m_lock);
    return m_subnetNum;
}

void TSDMXArtnetHardwareCommunicator::setSubnetNum(qint64 value)
{
    std::lock_guard lock(m_lock);
    m_subnetNum = value;
}

qint64 TSDMXArtnetHardwareCommunicator::netNum() const
{
    std::lock_guard lock(m_lock);
    return m_netNum;
}

void TSDMXArtnetHardwareCommunicator::setNetNum(qint64 value)
{
    std::lock_guard lock(m_lock);
    m_netNum = value;
}

// Has a value only between the point where activate publishes the controller and the next
// dropController.
std::optional<QorArtDMXIdentity> TSDMXArtnetHardwareCommunicator::artNetDMXIdentity() const
{
    std::lock_guard lock(m_lock);
    return m_identity;
}

std::shared_ptr<QorArtNetIOController> TSDMXArtnetHardwareCommunicator::artNetIOController() const
{
    std::lock_guard lock(m_lock);
    return m_controller;
}

// Besides computing the port, this turns unset parts into a stored 0, so a later serialization
// writes 0 and not -1. It writes to the port field when a setup view exists, so it then belongs on
// the main thread.
void TSDMXArtnetHardwareCommunicator::updatePortNumber()
{
    qint64 port = 0;
    {
        std::lock_guard lock(m_lock);
        if (m_universeNum == -1)
            m_universeNum = 0;
        if (m_subnetNum == -1)
            m_subnetNum = 0;
        if (m_netNum == -1)
            m_netNum = 0;
        // Net 1, subnet 2, universe 3 give 256 + 32 + 3 = 291. With the ranges of the setup view
        // the largest result is 127 * 256 + 15 * 16 + 15 = 32767.
        port = m_netNum * 256 + m_subnetNum * 16 + m_universeNum;
    }
    m_portNum.store(port);
    if (m_portField)
        m_portField->setText(QString::asprintf("%d", int(port)));
}

// Writes the attribute names that initWithXML reads. A part that is still unset is written as
// "-1".
TSXMLElement TSDMXArtnetHardwareCommunicator::serializedConnectionProperties() const
{
    TSXMLElement element(className());
    std::lock_guard lock(m_lock);
    element.setAttribute(QStringLiteral("interface"), m_interfaceString.isNull() ? QString() : m_interfaceString);
    element.setAttribute(QStringLiteral("universe"), QString::asprintf("%lld", static_cast<long long>(m_universeNum)));
    element.setAttribute(QStringLiteral("subnet"), QString::asprintf("%lld", static_cast<long long>(m_subnetNum)));
    element.setAttribute(QStringLiteral("net"), QString::asprintf("%lld", static_cast<long long>(m_netNum)));
    return element;
}

// The display name follows the interface name, as it does in initWithXML.
void TSDMXArtnetHardwareCommunicator::updateFromConfig()
{
    setDisplayName(interfaceString());
}

// The order matters: the port is computed before the identity that carries it, the delegate and
// interface filter are set before receiving begins, and the base class is activated last. A failed
// start therefore leaves no controller behind and never reaches the base activation. While already
// active, the call changes nothing.
void TSDMXArtnetHardwareCommunicator::activate()
{
    if (isActive())
        return;
    updatePortNumber();

    // The frames' destination: the configured broadcast address, else the
    // chosen interface's last broadcast address, else none.
    QByteArray address;
    // A configured broadcast address wins over the chosen interface. With neither, the address
    // stays empty and sendDMXData falls back to the default for each frame.
    if (!QorMXSettings::artNetBroadcastAddress().isEmpty()) {
        address = QorArtDMXIdentity::defaultIPv4Address();
    } else if (auto interface = offeredInterfaceNamed(interfaceString())) {
        address = QorArtDMXIdentity::addressWithIPv4Config(*interface->IPv4Configs().last());
    }
    const QorArtDMXIdentity identity(address, quint16(m_portNum.load() & 0xFFFF));

    auto controller = std::make_shared<QorArtNetIOController>();
    controller->setDelegate(this);
    // Levels only from consoles on the chosen interface (any interface, the
    // loopback one too, with an IPv4 address); none named takes every one.
    if (const QString named = interfaceString(); !named.isEmpty()) {
        // Searches the full list and not offeredInterfaces(), so an interface that is down or
        // cannot broadcast still counts. If several entries share the name, the last one with an
        // IPv4 address wins.
        std::shared_ptr<QorNetworkInterface> chosen;
        if (const auto interfaces = QorNetworkInterfaceManager::sharedInterfaces())
            for (const auto& interface : *interfaces)
                if (interface->name() == named && !interface->IPv4Configs().isEmpty())
                    chosen = interface;
        if (chosen)
            controller->setReceivingInterface(chosen);
        else
            qCWarning(lcCommNetwork, "the Art-Net interface %s has no IPv4 address here; taking frames from every interface",
                      qPrintable(named));
    }
    {
        // Controller and identity are published together, so a reader holding the lock sees both
        // or neither.
        std::lock_guard lock(m_lock);
        m_controller = controller;
        m_identity = identity;
    }
    TSError error;
    if (!controller->beginReceiving(&error)) {
        qCWarning(lcCommNetwork, "failed to begin receiving Art-Net");
        dropController();
        return;
    }
    TSDMXHardwareCommunicator::activate();
}

void TSDMXArtnetHardwareCommunicator::deactivate()
{
    if (!isActive())
        return;
    dropController();
    TSDMXHardwareCommunicator::deactivate();
}

// Harmless without a controller, so the destructor, deactivate and a failed activate can all use
// it.
void TSDMXArtnetHardwareCommunicator::dropController()
{
    // The controller is moved out and released after the lock is gone. std::mutex is not
    // recursive, so teardown that led back to one of the locking getters would otherwise deadlock.
    // A copy still held elsewhere, as in a running sendDMXData, keeps the controller alive until
    // it is let go.
    std::shared_ptr<QorArtNetIOController> controller;
    {
        std::lock_guard lock(m_lock);
        controller = std::move(m_controller);
        m_controller.reset();
        m_identity.reset();
    }
    if (controller) {
        controller->setDelegate(nullptr);
        // Closes its sockets and frees the port now.
        controller.reset();
    }
}

// Works on copies taken under the lock, so the lock is not held during sending and the controller
// outlives the call.
void TSDMXArtnetHardwareCommunicator::sendDMXData(const QByteArray& data)
{
    std::shared_ptr<QorArtNetIOController> controller;
    QByteArray address;
    {
        std::lock_guard lock(m_lock);
        controller = m_controller;
        if (m_identity)
            address = m_identity->address();
    }
    if (!controller || !isActive())
        return;
    if (address.isEmpty())
        address = QorArtDMXIdentity::defaultIPv4Address();
    // The port comes from m_portNum and not from the stored identity, so a new universe, subnet or
    // net applies to the next frame without reactivation. The address remains the one found by
    // activate.
    controller->sendDMX(data, QorArtDMXIdentity(address, quint16(m_portNum.load() & 0xFFFF)), 0);
}

void TSDMXArtnetHardwareCommunicator::artNetIOControllerReceivedArtDMXPacket(QorArtNetIOController*,
                                                                            const std::shared_ptr<const QorArtDMXPacket>& packet)
{
    // Read once, so the log lines and the comparison use the same port even if the setup view
    // changes it meanwhile.
    const qint64 port = m_portNum.load();
    const bool debug = TSCommDefaults::debugTraffic();
    if (debug)
        qCInfo(lcCommNetwork, "current portNum: %lld - got packet on port:%d seq:0x%X physical:0x%X version:0x%X",
               static_cast<long long>(port), packet->portAddress(), packet->sequence(), packet->physical(), packet->version());
    // This branch only logs; a packet for port address 0 still reaches the parser below.
    if (port == 0) {
        // At most once a second: a console sends 40 frames a second.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // After a warning at 5000 ms, a packet at 5400 ms stays silent and one at 6000 ms is
        // logged again. The initial 0 lets the first warning through.
        if (now - m_lastUnexpectedLogMs.load() >= 1000) {
            m_lastUnexpectedLogMs.store(now);
            qCWarning(lcCommNetwork, "unexpectedly got packet at port %d", packet->portAddress());
        }
    }
    if (packet->portAddress() == port) {
        if (auto parser = dmxParser())
            parser->hardwareReceivedDMXData(packet->DMX());
    } else if (debug) {
        qCInfo(lcCommNetwork, "ignoring packet from another port: %d (listening to %lld)", packet->portAddress(),
               static_cast<long long>(port));
    }
}

void TSDMXArtnetHardwareCommunicator::artNetIOControllerDidError(QorArtNetIOController*, const TSError& error)
{
    // QVariant::value gives a default TSError when the key is missing; its isNull() decides
    // whether the bracketed suffix is printed.
    const TSError underlying = error.userInfo().value(TSUnderlyingErrorKey).value<TSError>();
    qCWarning(lcCommNetwork, "Art-Net Error %s%s", qPrintable(error.localizedDescription()),
              underlying.isNull() ? "" : qPrintable(QStringLiteral(" (%1)").arg(underlying.localizedDescription())));
}

// The parent counts only when the view is built; later calls refresh the existing view and return
// it. The QPointer becomes null if the view is destroyed elsewhere, and the next call then builds
// a new one.
QWidget* TSDMXArtnetHardwareCommunicator::setupView(QWidget* parent)
{
    if (!m_setupView) {
        auto* view = new QWidget(parent);
        view->setObjectName(setupViewNibName());
        auto* form = new QFormLayout(view);
        m_interfacePopupButton = new QComboBox(view);
        m_addressField = new QLineEdit(view);
        m_addressField->setReadOnly(true);
        m_universePopupButton = new QComboBox(view);
        m_subnetPopupButton = new QComboBox(view);
        // The item data holds the number that the actions store and that refreshSetupView searches
        // for. Sixteen values fill the four bits each part has in the port address.
        for (int tag = 0; tag < 16; ++tag) {
            m_universePopupButton->addItem(QString::number(tag), tag);
            m_subnetPopupButton->addItem(QString::number(tag), tag);
        }
        m_netField = new QSpinBox(view);
        m_netField->setRange(0, 127);
        m_portField = new QLineEdit(view);
        m_portField->setReadOnly(true);
        auto* connect = new QPushButton(QStringLiteral("Connect"), view);
        form->addRow(QStringLiteral("Interface:"), m_interfacePopupButton);
        form->addRow(QStringLiteral("Broadcast address:"), m_addressField);
        form->addRow(QStringLiteral("Universe:"), m_universePopupButton);
        form->addRow(QStringLiteral("Subnet:"), m_subnetPopupButton);
        form->addRow(QStringLiteral("Net:"), m_netField);
        form->addRow(QStringLiteral("Port address:"), m_portField);
        form->addRow(QString(), connect);
        m_setupView = view;

        // activated fires only on a user's choice, so setting the index from code does not call
        // the action. The view as context object ends the connections with it.
        QObject::connect(m_interfacePopupButton, &QComboBox::activated, view, [this](int index) {
            interfaceMenuItemAction(m_interfacePopupButton->itemData(index).toString());
        });
        QObject::connect(m_universePopupButton, &QComboBox::activated, view,
                         [this](int index) { universeAction(m_universePopupButton->itemData(index).toInt()); });
        QObject::connect(m_subnetPopupButton, &QComboBox::activated, view,
                         [this](int index) { subnetAction(m_subnetPopupButton->itemData(index).toInt()); });
        QObject::connect(m_netField, &QSpinBox::valueChanged, view, [this](int value) { netAction(value); });
        QObject::connect(connect, &QPushButton::clicked, view, [this] { connectAction(); });
    }
    refreshSetupView();
    return m_setupView;
}

// Copies the settings into the widgets, yet can also change them: with no interface stored, the
// first offered one is selected and then stored by the closing interfaceMenuItemAction, which also
// computes the port.
void TSDMXArtnetHardwareCommunicator::refreshSetupView()
{
    const QSignalBlocker blockInterfaces(m_interfacePopupButton);
    m_interfacePopupButton->clear();
    for (const auto& interface : offeredInterfaces())
        m_interfacePopupButton->addItem(interface->name(), interface->name());
    // findData gives -1 for a stored interface that is not offered now. The popup then shows no
    // selection, the last step is skipped and the stored name survives.
    const QString chosen = interfaceString();
    if (!chosen.isEmpty())
        m_interfacePopupButton->setCurrentIndex(m_interfacePopupButton->findData(chosen));
    else if (m_interfacePopupButton->count() > 0)
        m_interfacePopupButton->setCurrentIndex(0);

    const qint64 universe = universeNum();
    const qint64 subnet = subnetNum();
    const qint64 net = netNum();
    if (universe >= 0 && subnet >= 0) {
        m_universePopupButton->setCurrentIndex(m_universePopupButton->findData(int(universe)));
        m_subnetPopupButton->setCurrentIndex(m_subnetPopupButton->findData(int(subnet)));
    }
    if (net >= 0) {
        // valueChanged, unlike activated, also fires for setValue. Unblocked, a stored net of 200
        // would be clamped to 127 by the spin box and written back through netAction.
        const QSignalBlocker blockNet(m_netField);
        m_netField->setValue(int(net));
    }
    const int index = m_interfacePopupButton->currentIndex();
    if (index >= 0)
        interfaceMenuItemAction(m_interfacePopupButton->itemData(index).toString());
}

// Recomputes the port at once, so the receive filter follows the choice even while active.
void TSDMXArtnetHardwareCommunicator::universeAction(int tag)
{
    setUniverseNum(tag);
    updatePortNumber();
}

void TSDMXArtnetHardwareCommunicator::subnetAction(int tag)
{
    setSubnetNum(tag);
    updatePortNumber();
}

void TSDMXArtnetHardwareCommunicator::netAction(qint64 value)
{
    setNetNum(value);
    updatePortNumber();
}

// The name is stored even when the interface is not offered; the address field and port are then
// left as they were.
void TSDMXArtnetHardwareCommunicator::interfaceMenuItemAction(const QString& interfaceName)
{
    setInterfaceString(interfaceName);
    auto interface = offeredInterfaceNamed(interfaceName);
    if (!interface)
        return;
    // constLast() needs a non-empty list, which offeredInterfaces() ensures. activate takes the
    // same last configuration for its destination.
    const auto config = interface->IPv4Configs().constLast();
    if (m_addressField)
        m_addressField->setText(config->broadcast() ? config->broadcast()->addressString() : QString());
    updatePortNumber();
}

#include "moc_TSDMXArtnetHardwareCommunicator.cpp"
