/*
 * Builds the settings form that fits a communicator's run-time type. Each form first applies the
 * parser's preferences, then fills its widgets from the communicator, and last connects handlers
 * that write every change straight back, so there is no separate apply step. The handlers hold the
 * communicator by plain pointer and end with the view, so the communicator has to live as long as
 * its form is in use.
 */
#include "TSCommSetupViews.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include "TSApplicationCommands.h"
#include "TSProtocolParser.h"
#include "TSSerialHardwareCommunicator.h"
#include "TSTCPNetworkHardwareCommunicator.h"
#include "TSUDPNetworkHardwareCommunicator.h"

namespace {

// A pop-up whose items carry setting values; -1 (unset) selects nothing.
QComboBox* valuePopup(const QString& name, const QList<std::pair<QString, int>>& items, int value)
{
    auto* popup = new QComboBox;
    popup->setObjectName(name);
    for (const auto& [title, tag] : items)
        popup->addItem(title, tag);
    // Adding items to an empty combo box selects the first one, so the index is set even when it
    // is -1. A speed of 14400, for example, is not in the list and shows as blank.
    popup->setCurrentIndex(popup->findData(value));
    return popup;
}

// Lists "Any", which carries an empty name, followed by the interfaces found. The item data is the
// interface's identifier, which is what the handlers store.
QComboBox* networkInterfacePopup(const QString& current)
{
    auto* popup = new QComboBox;
    popup->setObjectName(QStringLiteral("interfacePopup"));
    popup->addItem(QStringLiteral("Any"), QString());
    for (const auto& description : TSNetworkHardwareCommunicator::availableInterfaces()) {
        const QString name = description.value(TSHardwareInterfaceUniqueIdentifier).toString();
        popup->addItem(QStringLiteral("%1 (%2)").arg(description.value(TSHardwareInterfaceDisplayName).toString(), name),
                       name);
    }
    // An interface that is no longer present falls back to "Any" at index 0, since findData()
    // gives -1. An empty name leaves the menu there too.
    if (!current.isEmpty())
        popup->setCurrentIndex(std::max(0, popup->findData(current)));
    return popup;
}

QWidget* serialView(TSSerialHardwareCommunicator* serial, QWidget* parent)
{
    // May change the communicator's settings, so it runs before any of them is read for display.
    serial->applyParserPreferences();
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("TSSerialConfiguration"));
    auto* form = new QFormLayout(view);
    auto* interfaces = new QComboBox;
    interfaces->setObjectName(QStringLiteral("interfacePopup"));
    interfaces->setEditable(true); // a port that is not listed can be typed
    for (const auto& description : TSSerialHardwareCommunicator::availableInterfaces()) {
        const QString path = description.value(TSHardwareInterfaceUniqueIdentifier).toString();
        interfaces->addItem(QStringLiteral("%1 (%2)").arg(description.value(TSHardwareInterfaceDisplayName).toString(), path),
                            path);
    }
    // A listed port is selected, an unlisted one is shown as if typed, and with no port the
    // selection is cleared. Without the clearing, the first port would appear chosen though the
    // communicator has none.
    if (!serial->devicePath().isEmpty()) {
        const int index = interfaces->findData(serial->devicePath());
        if (index >= 0)
            interfaces->setCurrentIndex(index);
        else
            interfaces->setEditText(serial->devicePath());
    } else {
        interfaces->setCurrentIndex(-1);
    }
    QPointer<QComboBox> guard(interfaces);
    // currentTextChanged covers both picking and typing, so the path follows each key. It is
    // connected after the initial selection, which therefore writes nothing back.
    QObject::connect(interfaces, &QComboBox::currentTextChanged, view, [serial, interfaces](const QString& text) {
        // Text equal to an item's title stands for that item's path; other text is taken as the
        // path itself, trimmed. "Modem (/dev/cu.modem)" gives "/dev/cu.modem", and a typed "
        // /dev/ttyS1 " gives "/dev/ttyS1".
        const int index = interfaces->findText(text);
        const QString path = index >= 0 ? interfaces->itemData(index).toString() : text.trimmed();
        serial->setDevicePath(path);
        serial->updateDisplayName();
    });
    form->addRow(QStringLiteral("Port:"), interfaces);

    QList<std::pair<QString, int>> speeds;
    for (int s : {300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400})
        speeds.append({QString::number(s), s});
    // One row of the form: its label, the pop-up's object name and items, the current value and
    // the setter for a new one. A further integer setting needs only another entry in the table.
    struct Setting {
        const char* label;
        const char* name;
        QList<std::pair<QString, int>> items;
        int value;
        void (TSSerialHardwareCommunicator::*set)(qint32);
    };
    // Parity is mapped for display: 1 and 2 show as they are, a negative value shows blank, and 0
    // or another number shows "None". So 3 appears as "None", but the communicator keeps 3 until
    // the user picks an entry.
    const Setting settings[] = {
        {"Speed:", "speedPopup", speeds, serial->speed(), &TSSerialHardwareCommunicator::setSpeed},
        {"Data Bits:", "dataBitsPopup", {{"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}}, serial->dataBits(),
         &TSSerialHardwareCommunicator::setDataBits},
        {"Parity:", "parityPopup", {{"None", 0}, {"Odd", 1}, {"Even", 2}}, serial->parity() == 1 || serial->parity() == 2 ? serial->parity() : (serial->parity() < 0 ? -1 : 0),
         &TSSerialHardwareCommunicator::setParity},
        {"Stop Bits:", "stopBitsPopup", {{"1", 1}, {"2", 2}}, serial->stopBits(), &TSSerialHardwareCommunicator::setStopBits},
        {"Flow Control In:", "hfciPopup", {{"None", 0}, {"RTS", 1}, {"DTR", 2}}, serial->hfci(),
         &TSSerialHardwareCommunicator::setHfci},
        {"Flow Control Out:", "hfcoPopup", {{"None", 0}, {"CTS", 3}, {"DSR", 4}, {"CAR", 5}}, serial->hfco(),
         &TSSerialHardwareCommunicator::setHfco},
    };
    for (const Setting& setting : settings) {
        QComboBox* popup = valuePopup(QString::fromLatin1(setting.name), setting.items, setting.value);
        // Copied because the settings table is gone when the handler runs; the lambda must not
        // refer to it.
        auto set = setting.set;
        QObject::connect(popup, &QComboBox::activated, view,
                         [serial, popup, set](int index) { (serial->*set)(popup->itemData(index).toInt()); });
        form->addRow(QString::fromLatin1(setting.label), popup);
    }
    return view;
}

QWidget* tcpView(TSTCPNetworkHardwareCommunicator* tcp, QWidget* parent)
{
    tcp->applyParserPreferences();
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("TSNetworkConfigurationTCP"));
    auto* form = new QFormLayout(view);
    QList<std::pair<QString, int>> modes;
    TSTCPNetworkProtocolParser* parser = tcp->tcpParser();
    // Only an explicit false removes a mode. An empty optional differs from false, so a parser
    // without an opinion allows the mode, as does having no parser.
    const std::optional<bool> no(false);
    if (!parser || parser->allowTCPSocketConnectToForNetworkHardware(tcp) != no)
        modes.append({QStringLiteral("Connect to"), 1});
    if (!parser || parser->allowTCPSocketAcceptFromForNetworkHardware(tcp) != no)
        modes.append({QStringLiteral("Listen on"), 2});
    // If the communicator's current mode has been left out of the list, nothing is selected.
    QComboBox* action = valuePopup(QStringLiteral("actionPopup"), modes, int(tcp->socketMode()));
    QComboBox* interfaces = networkInterfacePopup(tcp->interfaceString());
    auto* address = new QLineEdit(tcp->hostname());
    address->setObjectName(QStringLiteral("addressField"));
    auto* port = new QSpinBox;
    port->setObjectName(QStringLiteral("portField"));
    // The limits are those of a 16-bit port number.
    port->setRange(0, 65535);
    port->setValue(int(tcp->portNum()));
    form->addRow(QStringLiteral("Action:"), action);
    form->addRow(QStringLiteral("Interface:"), interfaces);
    form->addRow(QStringLiteral("Address:"), address);
    form->addRow(QStringLiteral("Port:"), port);
    // Brings the communicator and the address field in line with the chosen action. Without a
    // selection the communicator keeps its mode, and the field follows that.
    auto applyMode = [tcp, action, address] {
        if (action->currentIndex() >= 0)
            tcp->setSocketMode(action->currentData().toInt());
        const bool server = tcp->socketMode() == 2;
        address->setEnabled(!server);
        // Listening takes no address, so the host name is dropped, and returning to "Connect to"
        // starts with an empty one. clear() does not send textEdited, hence the separate
        // setHostname() call.
        if (server) {
            tcp->setHostname(QString());
            address->clear();
        }
        tcp->updateDisplayName();
    };
    // Run once by hand, since the initial selection sends no activated signal.
    applyMode();
    QObject::connect(action, &QComboBox::activated, view, applyMode);
    QObject::connect(interfaces, &QComboBox::activated, view, [tcp, interfaces](int index) {
        tcp->setInterfaceString(interfaces->itemData(index).toString());
        tcp->updateDisplayName();
    });
    QObject::connect(address, &QLineEdit::textEdited, view, [tcp](const QString& text) {
        tcp->setHostname(text.trimmed());
        tcp->updateDisplayName();
    });
    // Connected after setValue(), because valueChanged is also sent for changes made by code.
    QObject::connect(port, &QSpinBox::valueChanged, view, [tcp](int value) {
        tcp->setPortNum(quint64(value));
        tcp->updateDisplayName();
    });
    return view;
}

QWidget* udpView(TSUDPNetworkHardwareCommunicator* udp, QWidget* parent)
{
    // The returned list holds the socket modes the menu may offer.
    const QList<qint64> allowed = udp->applyParserPreferences();
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("TSNetworkConfigurationUDP"));
    auto* form = new QFormLayout(view);
    const std::pair<QString, int> all[] = {{QStringLiteral("Connect to"), 1},
                                           {QStringLiteral("Listen on"), 2},
                                           {QStringLiteral("Multicast"), 3},
                                           {QStringLiteral("Broadcast"), 4}};
    QList<std::pair<QString, int>> modes;
    // The menu follows the order of this table, not of the allowed list: allowed modes 4 and 1
    // give "Connect to", then "Broadcast".
    for (const auto& mode : all)
        if (allowed.contains(mode.second))
            modes.append(mode);
    QComboBox* action = valuePopup(QStringLiteral("actionPopup"), modes, int(udp->socketMode()));
    // With a single mode there is nothing to choose, so it is selected and the menu locked;
    // applyMode() then stores it even if the communicator had another. With none, the index
    // becomes -1 and the stored mode stays.
    if (action->count() <= 1) {
        action->setCurrentIndex(action->count() - 1);
        action->setEnabled(false);
    }
    QComboBox* interfaces = networkInterfacePopup(udp->interfaceString());
    auto* address = new QLineEdit(udp->hostname());
    address->setObjectName(QStringLiteral("addressField"));
    auto* port = new QSpinBox;
    port->setObjectName(QStringLiteral("portField"));
    port->setRange(0, 65535);
    port->setValue(int(udp->portNum()));
    form->addRow(QStringLiteral("Action:"), action);
    form->addRow(QStringLiteral("Interface:"), interfaces);
    form->addRow(QStringLiteral("Address:"), address);
    form->addRow(QStringLiteral("Port:"), port);
    // Decides which fields count in the current mode. Unlike in the TCP form, listening only
    // disables the address; its text and the stored host name remain.
    auto applyMode = [udp, action, address, interfaces] {
        if (action->currentIndex() >= 0)
            udp->setSocketMode(action->currentData().toInt());
        const qint64 mode = udp->socketMode();
        address->setEnabled(mode != 2);
        // Only listening and multicast use an interface. The menu's entry is stored again here, so
        // the communicator matches what is shown.
        if (mode == 2 || mode == 3) {
            interfaces->setEnabled(true);
            udp->setInterfaceString(interfaces->currentData().toString());
        } else {
            // The other modes go back to "Any". Switching from multicast on one interface to
            // broadcast and back therefore leaves "Any" selected.
            interfaces->setCurrentIndex(0);
            interfaces->setEnabled(false);
            udp->setInterfaceString(QString());
        }
        udp->updateDisplayName();
    };
    applyMode();
    QObject::connect(action, &QComboBox::activated, view, applyMode);
    QObject::connect(interfaces, &QComboBox::activated, view, [udp, interfaces](int index) {
        udp->setInterfaceString(interfaces->itemData(index).toString());
        udp->updateDisplayName();
    });
    // textEdited reports typing only, so text set by code does not come back through this handler.
    QObject::connect(address, &QLineEdit::textEdited, view, [udp](const QString& text) {
        udp->setHostname(text.trimmed());
        udp->updateDisplayName();
    });
    QObject::connect(port, &QSpinBox::valueChanged, view, [udp](int value) {
        udp->setPortNum(quint64(value));
        udp->updateDisplayName();
    });
    return view;
}

} // namespace

// A type without a form here supplies its own view. A null communicator fails every cast and gives
// null, and the configuration dialog checks for a null view.
QWidget* TSCommSetupViews::setupView(TSHardwareCommunicator* communicator, QWidget* parent)
{
    if (auto* serial = qobject_cast<TSSerialHardwareCommunicator*>(communicator))
        return serialView(serial, parent);
    if (auto* tcp = qobject_cast<TSTCPNetworkHardwareCommunicator*>(communicator))
        return tcpView(tcp, parent);
    if (auto* udp = qobject_cast<TSUDPNetworkHardwareCommunicator*>(communicator))
        return udpView(udp, parent);
    return communicator ? communicator->setupView(parent) : nullptr;
}
