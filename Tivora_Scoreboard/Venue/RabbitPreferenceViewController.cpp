/*
 * Edits the broker settings and starts or ends the link with them. Scheme, user, host, port,
 * virtual host and queue are tied to user defaults in both directions: observers fill the
 * controls, and the user's edits are written back. The password is kept in the keychain under the
 * user name. connectAction() commits the fields, checks them, hands them to the connection
 * controller and connects; resetValues() wipes the stored settings and disconnects.
 */
#include "RabbitPreferenceViewController.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

#include "ConnectionStatus.h"
#include "VenueText.h"
#include "HEURLComponents.h"
#include "RabbitConnectionController.h"
#include "RabbitDelegate.h"
#include "TSKeychainAccess.h"
#include "TSUserDefaults.h"

Q_LOGGING_CATEGORY(lcHawkEyeSettings, "venue.hawkeye")

namespace {

TSUserDefaults& rabbitDefaults() { return TSUserDefaults::standardUserDefaults(); }

// The defaults behind the bound controls. resetValues() lists the same six, so a setting added
// here has to be added there too.
const QString kScheme = QStringLiteral("URIScheme");
const QString kUser = QStringLiteral("URIUser");
const QString kHost = QStringLiteral("URIHost");
const QString kPort = QStringLiteral("URIPort");
const QString kVirtualHost = QStringLiteral("URIVirtualHost");
const QString kQueue = QStringLiteral("URIVenueQueueName");

// Tells a missing value from an empty one. The fields treat both as empty text, while the keychain
// steps are skipped only if the user name is missing.
std::optional<QString> rabbitStringDefault(const QString& key)
{
    const QVariant value = rabbitDefaults().objectForKey(key);
    return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// The leading integer of a text, as a text field's integer value reads it.
qint64 integerValue(const QString& text)
{
    // Takes an optional sign and the digits after it, and drops the rest: " 5672abc" gives 5672.
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == QLatin1Char('-') || trimmed[end] == QLatin1Char('+')))
        ++end;
    while (end < trimmed.size() && trimmed[end].isDigit())
        ++end;
    bool ok = false;
    const qint64 value = trimmed.left(end).toLongLong(&ok);
    // Text without a leading number, a lone sign and a number too large for 64 bits all give 0,
    // which connectAction() reports as a missing port.
    return ok ? value : 0;
}

} // namespace

RabbitPreferenceViewController::RabbitPreferenceViewController(QObject* parent) : QObject(parent) {}

// The defaults are shared and go on after this pane, so its observers are removed before the
// fields they fill.
RabbitPreferenceViewController::~RabbitPreferenceViewController()
{
    m_bindings.clear();
    delete m_view.data();
}

QWidget* RabbitPreferenceViewController::view()
{
    // As viewDidLoad() puts its layout on m_view, the pointer has to be set first.
    if (!m_view) {
        m_view = loadView();
        viewDidLoad();
    }
    return m_view;
}

QComboBox* RabbitPreferenceViewController::scheme()
{
    if (!m_scheme) {
        m_scheme = new QComboBox;
        // The first item carries the title and stands for no choice.
        m_scheme->addItem(VenueText::localized(QStringLiteral("Scheme")));
        m_scheme->addItem(QStringLiteral("amqp"));
        m_scheme->addItem(QStringLiteral("amqps"));
        m_scheme->setPlaceholderText(VenueText::localized(QStringLiteral("SelectProtocol")));
        QPointer<QComboBox> box = m_scheme;
        auto show = [box](const QVariant&, const QVariant&) {
            if (!box)
                return;
            const std::optional<QString> value = rabbitStringDefault(kScheme);
            // A stored "amqps" selects index 2. A missing or unknown value, or one equal to the
            // title at index 0, gives -1, and the box shows its placeholder.
            const int index = value ? box->findText(*value) : -1;
            box->setCurrentIndex(index >= 1 ? index : -1);
        };
        m_bindings.push_back(rabbitDefaults().observe(kScheme, show, true));
        // activated comes only from the user's choice, not from setCurrentIndex(), so the observer
        // above cannot set off another write.
        connect(m_scheme, &QComboBox::activated, this, [this](int index) {
            if (index >= 1)
                rabbitDefaults().setObject(m_scheme->itemText(index), kScheme);
            else
                rabbitDefaults().removeObjectForKey(kScheme);
            selectScheme();
        });
    }
    return m_scheme;
}

// Makes the field on first use and ties it to one default. The member is passed by reference, so
// it is filled here and the next call returns the same field.
QLineEdit* RabbitPreferenceViewController::boundField(QPointer<QLineEdit>& field, const QString& key,
                                                      const QString& placeholderKey)
{
    if (!field) {
        field = new QLineEdit;
        field->setPlaceholderText(VenueText::localized(placeholderKey));
        QPointer<QLineEdit> edit = field;
        m_bindings.push_back(rabbitDefaults().observe(
            key,
            [edit, key](const QVariant&, const QVariant&) {
                // The binding stays in m_bindings even if the field is deleted with its view; it
                // then does nothing.
                if (edit)
                    edit->setText(rabbitStringDefault(key).value_or(QString()));
            },
            true));
        connect(field, &QLineEdit::editingFinished, this, [edit, key] {
            // editingFinished comes on Enter and again when the focus leaves; the comparison lets
            // only a real change through. An untouched empty field whose key is missing counts as
            // equal, so no empty value is stored.
            if (edit && edit->text() != rabbitStringDefault(key).value_or(QString()))
                rabbitDefaults().setObject(edit->text(), key);
        });
    }
    return field;
}

QLineEdit* RabbitPreferenceViewController::userTextField()
{
    return boundField(m_userTextField, kUser, QStringLiteral("Username"));
}
QLineEdit* RabbitPreferenceViewController::host() { return boundField(m_host, kHost, QStringLiteral("Host")); }
QLineEdit* RabbitPreferenceViewController::port() { return boundField(m_port, kPort, QStringLiteral("Port")); }
QLineEdit* RabbitPreferenceViewController::virtualHost()
{
    return boundField(m_virtualHost, kVirtualHost, QStringLiteral("VirtualHost"));
}
QLineEdit* RabbitPreferenceViewController::venueQueueName()
{
    return boundField(m_venueQueueName, kQueue, QStringLiteral("VenuQueueName"));
}

// Not made by boundField(), because that would write the password to the user defaults.
// viewDidLoad() fills it from the keychain.
QLineEdit* RabbitPreferenceViewController::passwordTextField()
{
    if (!m_passwordTextField) {
        m_passwordTextField = new QLineEdit;
        m_passwordTextField->setEchoMode(QLineEdit::Password);
        m_passwordTextField->setPlaceholderText(VenueText::localized(QStringLiteral("Password")));
    }
    return m_passwordTextField;
}

QPushButton* RabbitPreferenceViewController::resetButton()
{
    if (!m_resetButton) {
        m_resetButton = new QPushButton(VenueText::localized(QStringLiteral("Reset")));
        connect(m_resetButton, &QPushButton::clicked, this, &RabbitPreferenceViewController::resetValues);
    }
    return m_resetButton;
}

QPushButton* RabbitPreferenceViewController::connectButton()
{
    if (!m_connectButton) {
        // The state is read once, when the button is made; after that connectAction() and
        // resetValues() change the title.
        const bool connected = m_connectionController && m_connectionController->isConnected();
        m_connectButton = new QPushButton(VenueText::localized(connected ? QStringLiteral("Disconnect")
                                                                         : QStringLiteral("Connect")));
        connect(m_connectButton, &QPushButton::clicked, this, &RabbitPreferenceViewController::connectAction);
    }
    return m_connectButton;
}

// Empty until a check in connectAction() fails; the next attempt clears it again.
QLabel* RabbitPreferenceViewController::messageLabel()
{
    if (!m_messageLabel) {
        m_messageLabel = new QLabel;
        m_messageLabel->setObjectName(QStringLiteral("hawkEyeMessage"));
        m_messageLabel->setWordWrap(true);
        m_messageLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QPalette palette = m_messageLabel->palette();
        palette.setColor(QPalette::WindowText, QColor(190, 0, 0));
        m_messageLabel->setPalette(palette);
    }
    return m_messageLabel;
}

QWidget* RabbitPreferenceViewController::loadView() { return new QWidget; }

void RabbitPreferenceViewController::viewDidLoad()
{
    // The keychain account is named after the user, so without a stored user there is nothing to
    // look up.
    if (const std::optional<QString> user = rabbitStringDefault(kUser)) {
        QPointer<QLineEdit> field = passwordTextField();
        // The answer may come after the view is gone, so the field is held by a guarded pointer.
        // On failure the reason is printed and the field stays as it is.
        TSKeychainAccess::hawkEyeAccount(*user).readPassword(
            this, [field](std::optional<QString> password, const TSError& error) {
                if (!password) {
                    VenuePrintLine(error.localizedDescription());
                    return;
                }
                if (field)
                    field->setText(*password);
            });
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(resetButton());
    buttons->addWidget(connectButton());
    auto* stack = new QVBoxLayout(m_view);
    stack->setContentsMargins(20, 20, 20, 20);
    // The order here is the order on screen. Adding a control to the layout also makes m_view its
    // parent, which deletes it along with the view.
    for (QWidget* control : std::initializer_list<QWidget*>{scheme(), userTextField(), passwordTextField(), host(),
                                                           port(), virtualHost(), venueQueueName()})
        stack->addWidget(control);
    stack->addLayout(buttons);
    stack->addWidget(messageLabel());
    m_view->setFixedSize(300, 300);
}

void RabbitPreferenceViewController::resetValues()
{
    // The user name is needed to find the keychain entry, so this comes before the defaults are
    // removed. A failed deletion is only logged, and the reset goes on.
    if (const std::optional<QString> user = rabbitStringDefault(kUser)) {
        TSKeychainAccess::hawkEyeAccount(*user).deletePassword(this, [](const TSError& error) {
            if (!error.isNull())
                qCWarning(lcHawkEyeSettings).noquote()
                    << "Key Chain error in function resetValues(_:), error: " + error.localizedDescription();
        });
    }
    // No default stands behind this field, so it is cleared by hand; the other controls follow
    // their bindings.
    passwordTextField()->clear();
    for (const QString& key : {kScheme, kUser, kHost, kPort, kVirtualHost, kQueue})
        rabbitDefaults().removeObjectForKey(key);
    if (m_connectionController)
        m_connectionController->disconnect();
    connectButton()->setText(VenueText::localized(QStringLiteral("Connect")));
}

// Works as a switch that goes by the controller's state, not by the button's title: a held
// connection is ended and nothing is saved or checked.
void RabbitPreferenceViewController::connectAction()
{
    if (m_connectionController && m_connectionController->isConnected()) {
        m_connectionController->disconnect();
        connectButton()->setText(VenueText::localized(QStringLiteral("Connect")));
        return;
    }
    // Fields not yet committed count as entered.
    for (QLineEdit* field : {userTextField(), host(), port(), virtualHost(), venueQueueName()})
        emit field->editingFinished();
    const QString user = userTextField()->text();
    const QString password = passwordTextField()->text();
    // The result is only logged. The connection below takes the password from the field and does
    // not wait for the keychain.
    TSKeychainAccess::hawkEyeAccount(user).savePassword(password, this, [](const TSError& error) {
        if (!error.isNull())
            qCWarning(lcHawkEyeSettings).noquote()
                << "Key Chain error in function connect(_:), error: " + error.localizedDescription();
    });
    messageLabel()->clear();
    if (scheme()->currentIndex() < 0)
        return;
    const QString schemeTitle = scheme()->currentText();
    const qint64 portValue = integerValue(port()->text());
    // Nothing connects without every setting; the pane says which one is missing.
    const std::pair<bool, const char*> checks[] = {
        {schemeTitle == QLatin1String("amqp") || schemeTitle == QLatin1String("amqps"), "Scheme"},
        {!user.isEmpty(), "Username"},
        {!password.isEmpty(), "Password"},
        {!host()->text().isEmpty(), "Host"},
        {portValue > 0, "Port"},
        {!virtualHost()->text().isEmpty(), "VirtualHost"},
        {!venueQueueName()->text().isEmpty(), "VenuQueueName"},
    };
    // The first failed check ends the attempt, so the order of the table decides the message: with
    // host and port both empty, only the host is named.
    for (const auto& [ok, key] : checks) {
        if (!ok) {
            messageLabel()->setText(VenueText::localized(QStringLiteral("MissingSetting"))
                                        .replace(QStringLiteral("%@"), VenueText::localized(QString::fromLatin1(key))));
            return;
        }
    }
    if (m_connectionController) {
        HEURLComponents components;
        components.scheme = schemeTitle;
        components.user = user;
        components.password = password;
        components.host = host()->text();
        components.port = portValue;
        components.virtualHost = virtualHost()->text();
        components.venueQueueName = venueQueueName()->text();
        // Must come before connect(), which builds its URI from the stored components. It also
        // keeps a late answer from the keychain from replacing them.
        m_connectionController->setURLComponents(components);
    }
    connectButton()->setText(VenueText::localized(QStringLiteral("Disconnect")));
    if (m_connectionController)
        m_connectionController->connect();
}

#include "moc_RabbitPreferenceViewController.cpp"
