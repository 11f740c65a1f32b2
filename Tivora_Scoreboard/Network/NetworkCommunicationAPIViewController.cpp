/*
 * Builds the settings pane of the HTTP API and keeps its controls equal to the stored preferences.
 * The constructor creates the widgets first, then attaches observers of the user defaults and the
 * token store's signals, which write into those widgets. A user's change goes to the defaults or
 * to the network controller, and the observers bring the stored value back into the pane. Tokens
 * are stored through a callback, with a flag marking the time in between. The controller is
 * optional and may go away, so the actions that need it check for it first.
 */
#include "NetworkCommunicationAPIViewController.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "NetworkController.h"
#include "TSAPIToken.h"
#include "TSLocalizedString.h"
#include "TSUserDefaults.h"

namespace {
// These strings must equal the ones NetworkController.cpp uses: the pane and the controller meet
// only through the stored keys for the switch and the port, so a key changed on one side alone
// would leave the other side unaware of edits.
const QString apiEnabledKey = QStringLiteral("networkIsEnabled");
const QString apiHttpsKey = QStringLiteral("apiShouldUseHTTPSConnection");
const QString apiUserPortKey = QStringLiteral("userSelectedPortNumber");
const QString apiConfiguredPortKey = QStringLiteral("configuredPortNumber");
const QString authenticationKey = QStringLiteral("apiRequiresAuthentication");

// Keys are read as Latin-1 and the English texts as UTF-8, so only the texts may hold characters
// outside Latin-1.
QString text(const char* key, const char* value)
{
    return TSLocalizedString(QString::fromLatin1(key), QString(), QString::fromUtf8(value));
}
QString portInstructions()
{
    return text("PORT_NUMBER_INSTRUCTIONS",
                "Select a valid port number between 1024 & 65535. You can also enter 0 to use a default port number.");
}
// The colon is added after translation, so titles are passed without one. The parent owns the
// label.
QLabel* makeLabel(const QString& title, QWidget* parent)
{
    auto* label = new QLabel(title + QLatin1Char(':'), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}
} // namespace

// The order matters: bindControls writes into widgets that buildView creates. The store is held as
// a plain pointer and not owned, so it has to outlive the pane.
NetworkCommunicationAPIViewController::NetworkCommunicationAPIViewController(TSAPITokenStore* tokenStore,
                                                                             QWidget* parent)
    : QWidget(parent), m_tokenStore(tokenStore ? tokenStore : &TSAPITokenStore::sharedStore())
{
    buildView();
    bindControls();
}

// The observers' callbacks capture this pane and touch its widgets, so they are let go first,
// while the members and child widgets still exist.
NetworkCommunicationAPIViewController::~NetworkCommunicationAPIViewController() { m_userDefaultObservers.clear(); }

// May be called again with another controller or with null. Null empties and hides both notes.
void NetworkCommunicationAPIViewController::setNetworkController(NetworkController* controller)
{
    // Without this the old controller's signals would go on writing into the same two labels. The
    // pointer is a QPointer, so a controller already deleted reads as null here.
    if (m_networkController)
        m_networkController->disconnect(this);
    m_networkController = controller;
    // Used twice: at once for the notice that already stands, then as the slot for later changes.
    // An empty notice hides the label, so it takes no room in the layout.
    auto showPortNote = [this](const QString& notice) {
        m_portNoteLabel->setText(notice);
        m_portNoteLabel->setVisible(!notice.isEmpty());
    };
    showPortNote(controller ? controller->portNotice() : QString());
    // From the first moment: a start that failed before the pane was made is told too.
    auto showStartNote = [this](const QString& problem) {
        m_startNoteLabel->setText(problem);
        m_startNoteLabel->setVisible(!problem.isEmpty());
    };
    showStartNote(controller ? controller->startProblem() : QString());
    if (controller) {
        connect(controller, &NetworkController::portNoticeChanged, this, showPortNote);
        connect(controller, &NetworkController::startProblemChanged, this, showStartNote);
    }
}

void NetworkCommunicationAPIViewController::buildView()
{
    m_restAPITitle = new QLabel(text("COMMUNICATION_API", "Communication API"), this);
    QFont titleFont = m_restAPITitle->font();
    titleFont.setBold(true);
    m_restAPITitle->setFont(titleFont);
    m_separator = new QFrame(this);
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Sunken);

    m_enableNetworkLabel = makeLabel(text("ENABLE_NETWORK", "Enable Network"), this);
    m_enableButton = new QCheckBox(this);
    m_portNumberLabel = makeLabel(text("PORT", "Port"), this);
    m_portNumberLabel->setObjectName(QStringLiteral("portNumberLabel"));
    m_portNumberTextField = new QLineEdit(this);
    m_portNumberTextField->setFixedWidth(60);
    m_portNumberTextField->setToolTip(portInstructions());
    // Wider on purpose than the range portFieldDidEndEditing accepts. QLineEdit holds back
    // editingFinished while its validator is not satisfied, so with a range of 1024 to 65535 an
    // entry of 80 would end in silence; this way 80 and 70000 both reach the alert with its
    // instructions.
    m_portNumberTextField->setValidator(new QIntValidator(0, 99999, m_portNumberTextField));
    m_useHTTPSLabel = makeLabel(text("USE_HTTPS_CONNECTION", "Use HTTPS Connection"), this);
    m_useHTTPSLabel->setObjectName(QStringLiteral("useHTTPSLabel"));
    m_useHTTPSCheckBox = new QCheckBox(this);
    m_useAuthenticationLabel = makeLabel(text("REQUIRE_AUTHENTICATION", "Require Authentication"), this);
    m_useAuthenticationCheckBox = new QCheckBox(this);
    m_authenticationTokenLabel = makeLabel(text("AUTHENTICATION_TOKEN", "Authentication Token"), this);
    m_tokenField = new QLineEdit(this);
    m_tokenField->setReadOnly(true);
    // The token stays hidden until the operator asks to see it.
    m_tokenField->setEchoMode(QLineEdit::Password);
    m_tokenField->setMinimumWidth(220);
    QAction* reveal = m_tokenField->addAction(text("SHOW_TOKEN", "Show"), QLineEdit::TrailingPosition);
    reveal->setObjectName(QStringLiteral("revealToken"));
    reveal->setCheckable(true);
    connect(reveal, &QAction::toggled, this, [this](bool shown) {
        m_tokenField->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    // The hidden token goes to a client through the clipboard.
    m_copyTokenButton = new QPushButton(text("COPY_TOKEN", "Copy"), this);
    m_copyTokenButton->setObjectName(QStringLiteral("copyTokenButton"));
    m_copyTokenButton->setToolTip(text("COPY_TOKEN_TIP", "Copies the authentication token for a client of the API."));
    // Taken from the store and not from the field, since QLineEdit does not copy its text in
    // password mode. With no token the clipboard keeps what it had.
    connect(m_copyTokenButton, &QPushButton::clicked, this, [this] {
        if (const auto token = m_tokenStore->token())
            QGuiApplication::clipboard()->setText(*token);
    });
    m_generateTokenButton = new QPushButton(text("GENERATE_NEW_TOKEN", "Generate New Token"), this);
    m_apiDocumentationButton = new QPushButton(text("API_DOCUMENTATION", "API Documentation"), this);
    m_statusLabel = new QLabel(this);
    m_statusLabel->setWordWrap(true);
    m_statusLabel->hide();
    m_portNoteLabel = new QLabel(this);
    m_portNoteLabel->setObjectName(QStringLiteral("apiPortNote"));
    m_portNoteLabel->setWordWrap(true);
    // The note contains error text from the socket; plain text keeps QLabel from trying to read it
    // as rich text.
    m_portNoteLabel->setTextFormat(Qt::PlainText);
    m_portNoteLabel->hide();
    m_startNoteLabel = new QLabel(this);
    m_startNoteLabel->setObjectName(QStringLiteral("apiStartNote"));
    m_startNoteLabel->setWordWrap(true);
    m_startNoteLabel->setTextFormat(Qt::PlainText);
    // The web remote's notes' light red: legible on the pane's dark grey.
    m_startNoteLabel->setStyleSheet(QStringLiteral("color: #ff8a80;"));
    m_startNoteLabel->hide();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(m_restAPITitle);
    titleRow->addWidget(m_separator, 1);
    outer->addLayout(titleRow);
    auto* docRow = new QHBoxLayout;
    docRow->addStretch(1);
    docRow->addWidget(m_apiDocumentationButton);
    outer->addLayout(docRow);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(8, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->addWidget(m_enableNetworkLabel, 0, 0);
    grid->addWidget(m_enableButton, 0, 1, Qt::AlignLeft);
    grid->addWidget(m_portNumberLabel, 1, 0);
    grid->addWidget(m_portNumberTextField, 1, 1, Qt::AlignLeft);
    grid->addWidget(m_useHTTPSLabel, 2, 0);
    grid->addWidget(m_useHTTPSCheckBox, 2, 1, Qt::AlignLeft);
    grid->addWidget(m_useAuthenticationLabel, 3, 0);
    grid->addWidget(m_useAuthenticationCheckBox, 3, 1, Qt::AlignLeft);
    grid->addWidget(m_authenticationTokenLabel, 4, 0);
    grid->addWidget(m_tokenField, 4, 1);
    grid->addWidget(m_copyTokenButton, 4, 2, Qt::AlignLeft);
    grid->addWidget(m_generateTokenButton, 5, 1, Qt::AlignHCenter);
    // Column 3 holds no widget. It takes the spare width, so labels, fields and the Copy button
    // stay together on the left.
    grid->setColumnStretch(3, 1);
    outer->addLayout(grid);
    outer->addWidget(m_portNoteLabel);
    outer->addWidget(m_startNoteLabel);
    outer->addWidget(m_statusLabel);
    outer->addStretch(1);

    // The check boxes are bound to clicked and not to toggled: setChecked emits no clicked, so a
    // stored value written into a box by an observer does not come back as an action of the user.
    connect(m_useAuthenticationCheckBox, &QCheckBox::clicked, this, [this] { useAuthenticationButtonAction(); });
    connect(m_useHTTPSCheckBox, &QCheckBox::clicked, this, [this] { useHTTPSConnectionAction(); });
    connect(m_generateTokenButton, &QPushButton::clicked, this, [this] { generateNewTokenButtonAction(); });
    connect(m_apiDocumentationButton, &QPushButton::clicked, this, [this] { openAPIDocumentation(); });
    connect(m_portNumberTextField, &QLineEdit::editingFinished, this, [this] { portFieldDidEndEditing(); });
    connect(m_portNumberTextField, &QLineEdit::returnPressed, this, [this] { m_portNumberTextField->clearFocus(); });
    // Only the preference is written. The pane's own observer then enables the other controls, and
    // the controller's observer of the same key starts or stops the server.
    connect(m_enableButton, &QCheckBox::clicked, this, [](bool on) {
        TSUserDefaults::standardUserDefaults().setBool(on, apiEnabledKey);
    });
}

// The enable box is left out too: disabled together with the rest, it could not be used to switch
// the API on again.
QList<QWidget*> NetworkCommunicationAPIViewController::controlsFollowingEnable() const
{
    // The port stays editable while the API is off: a port that is taken is
    // replaced there.
    return {m_useHTTPSLabel, m_useHTTPSCheckBox,
            m_useAuthenticationLabel, m_useAuthenticationCheckBox, m_authenticationTokenLabel, m_tokenField,
            m_copyTokenButton, m_generateTokenButton};
}

void NetworkCommunicationAPIViewController::refreshEnabledState()
{
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    const bool on = defaults.boolForKey(apiEnabledKey);
    m_enableButton->setChecked(on);
    for (QWidget* control : controlsFollowingEnable())
        control->setEnabled(on);
}

// Runs once, after buildView. The observations are kept in m_userDefaultObservers, which the
// destructor empties.
void NetworkCommunicationAPIViewController::bindControls()
{
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    refreshEnabledState();
    m_userDefaultObservers.push_back(
        defaults.observe(apiEnabledKey, [this](const QVariant&, const QVariant&) { refreshEnabledState(); }));
    m_userDefaultObservers.push_back(defaults.observe(
        apiConfiguredPortKey, [this](const QVariant&, const QVariant&) { refreshPortField(); }, true));
    m_userDefaultObservers.push_back(
        defaults.observe(apiUserPortKey, [this](const QVariant&, const QVariant&) { refreshPortField(); }));
    m_userDefaultObservers.push_back(defaults.observe(apiHttpsKey, [this](const QVariant&, const QVariant&) {
        m_useHTTPSCheckBox->setChecked(TSUserDefaults::standardUserDefaults().boolForKey(apiHttpsKey));
    }));
    // Shows what is stored, also after a reset of the preferences.
    m_userDefaultObservers.push_back(defaults.observe(authenticationKey, [this](const QVariant&, const QVariant&) {
        m_useAuthenticationCheckBox->setChecked(TSUserDefaults::standardUserDefaults().boolForKey(authenticationKey));
    }));

    connect(m_tokenStore, &TSAPITokenStore::tokenChanged, this, [this] { showToken(); });
    // With no token in the store, opening the pane makes the first one without being asked. A
    // token that is present is shown and not replaced, and in a state other than these two the
    // field is left as it is.
    auto fillToken = [this] {
        if (m_tokenStore->state() == TSAPITokenStore::State::Present)
            showToken();
        else if (m_tokenStore->state() == TSAPITokenStore::State::None)
            makeToken(tokenAttempts);
    };
    if (m_tokenStore->state() == TSAPITokenStore::State::Unknown) {
        // Connected before reload, so a signal sent during that call is not missed. The single
        // shot keeps a later reload of the store from making a token here again.
        connect(m_tokenStore, &TSAPITokenStore::loaded, this, fillToken, Qt::SingleShotConnection);
        m_tokenStore->reload();
    } else {
        fillToken();
    }

    m_useAuthenticationCheckBox->setChecked(defaults.boolForKey(authenticationKey));
    m_useHTTPSCheckBox->setChecked(defaults.boolForKey(apiHttpsKey));
}

// The operator's port is shown as text, a port the system gave only as a placeholder. With a
// stored choice of 8080 the field reads 8080; with no choice and a configured port of 49731 it is
// empty with 49731 in grey; with neither, the placeholder is 0.
void NetworkCommunicationAPIViewController::refreshPortField()
{
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    const auto selected = NetworkController::parsePortString(defaults.stringForKey(apiUserPortKey));
    if (selected) {
        m_portNumberTextField->setText(QString::number(*selected));
        return;
    }
    m_portNumberTextField->clear();
    const QString configured = defaults.stringForKey(apiConfiguredPortKey);
    m_portNumberTextField->setPlaceholderText(configured.isEmpty() ? QStringLiteral("0") : configured);
}

// Ends in one of four ways: 0 asks the controller for a free port, an empty field drops the
// operator's choice, an entry out of range brings the alert, and a valid port is stored. Trimming
// matters because parsePortString refuses text with spaces at its ends.
void NetworkCommunicationAPIViewController::portFieldDidEndEditing()
{
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    const QString entered = m_portNumberTextField->text().trimmed();
    // 0 is any free port: a new one, shown once the API listens on it.
    if (entered == QLatin1String("0") && m_networkController) {
        // The controller forgets both the chosen and the remembered port, so the refresh that
        // follows leaves the field without text until the next start stores the new port.
        m_networkController->useAnyFreePort();
        refreshPortField();
        return;
    }
    // Here 0 means there is no controller to ask. Only the operator's choice is dropped; the
    // configured port stays stored and shows again as the placeholder.
    if (entered.isEmpty() || entered == QLatin1String("0")) {
        defaults.removeObjectForKey(apiUserPortKey);
        refreshPortField();
        return;
    }
    bool ok = false;
    const qlonglong port = entered.toLongLong(&ok);
    // The lower bound refuses 1 to 1023, the upper one 65536 to 99999, which the validator lets
    // through.
    if (!ok || port < 1024 || port > 65535) {
        runAlert(text("INVALID_PORT_NUMBER", "Invalid Port Number"), portInstructions(), {text("TS_OK", "OK")});
        // A refused entry also drops the earlier choice: 80 typed over a stored 8080 leaves no
        // chosen port, and the field falls back to the placeholder.
        defaults.removeObjectForKey(apiUserPortKey);
        refreshPortField();
        return;
    }
    // The controller is not called here: its observer of this key parses the text and moves the
    // server. For a port new to it, it also writes the plain form back, so 02048 becomes 2048.
    defaults.setObject(entered, apiUserPortKey);
}

// The click has already changed the box, so isChecked is the state the user wants. Clearing the
// box needs no token and goes straight to the preference.
void NetworkCommunicationAPIViewController::useAuthenticationButtonAction()
{
    // Requiring a token that is not kept would refuse every request.
    if (m_useAuthenticationCheckBox->isChecked() && !m_tokenStore->token()) {
        m_useAuthenticationCheckBox->setChecked(false);
        // While a token is on its way the box can be checked again in a moment.
        if (!m_makingToken)
            showKeychainProblem();
        return;
    }
    TSUserDefaults::standardUserDefaults().setBool(m_useAuthenticationCheckBox->isChecked(), authenticationKey);
}

void NetworkCommunicationAPIViewController::showKeychainProblem()
{
    m_statusLabel->setText(text("TOKEN_NEEDS_KEYCHAIN",
                                "No keychain (Secret Service) answers, so no token can be stored. The API does not "
                                "ask for a token until one is stored."));
    // Stays visible until makeToken succeeds in storing a token and hides it.
    m_statusLabel->show();
}

// Goes through the controller's setter, which writes the preference itself and builds a new server
// with or without TLS.
void NetworkCommunicationAPIViewController::useHTTPSConnectionAction()
{
    if (m_networkController)
        m_networkController->setShouldUseHTTPS(m_useHTTPSCheckBox->isChecked());
}

void NetworkCommunicationAPIViewController::openAPIDocumentation()
{
    if (m_networkController)
        m_networkController->openAPIDocumentation(this);
}

void NetworkCommunicationAPIViewController::generateNewTokenButtonAction()
{
    const int choice = runAlert(
        text("NEW_AUTHENTICATION_TOKEN_TITLE", "New Authentication Token"),
        text("NEW_AUTHENTICATION_WARNING",
             "Creating a new authentication token will immediately invalidate previous tokens. Existing systems "
             "accessing the API will have to be updated with the new token. Are you sure you want to continue?"),
        {text("TS_CONTINUE", "Continue"), text("TS_CANCEL", "Cancel")});
    // Only the first button, index 0, goes on. Cancel gives 1 and an alert closed without a button
    // gives -1, and both leave the token alone.
    if (choice == 0)
        makeToken(tokenAttempts);
}

// Calls itself from the store's callback with one attempt less, so a start with 3 tries at 3, 2
// and 1 and gives up at 0. Each try uses a freshly made token.
void NetworkCommunicationAPIViewController::makeToken(int attemptsLeft)
{
    if (attemptsLeft <= 0) {
        m_makingToken = false;
        // A token that was not stored must not stay on view, as a client given it would be
        // refused.
        m_tokenField->clear();
        m_tokenField->setPlaceholderText(text("TOKEN_NOT_STORED", "Not stored"));
        showKeychainProblem();
        return;
    }
    // Set before the store is called and kept through all tries: meanwhile showToken does not
    // blank the field, and useAuthenticationButtonAction does not report a keychain problem that
    // may be over in a moment.
    m_makingToken = true;
    QPointer<NetworkCommunicationAPIViewController> self(this);
    // The answer may come after the pane is gone, so the callback holds a QPointer and checks it
    // before touching anything.
    m_tokenStore->storeToken(TSAPITokenStore::makeToken(), [self, attemptsLeft](bool stored) {
        if (!self)
            return;
        if (stored) {
            self->m_makingToken = false;
            self->m_statusLabel->hide();
            self->showToken();
        } else {
            self->makeToken(attemptsLeft - 1);
        }
    });
}

// Also runs on tokenChanged, which can come while a new token is being stored. With no token to
// show at that time, the field is left as it is instead of flickering empty.
void NetworkCommunicationAPIViewController::showToken()
{
    if (const auto token = m_tokenStore->token()) {
        m_tokenField->setPlaceholderText(QString());
        m_tokenField->setText(*token);
    } else if (!m_makingToken) {
        m_tokenField->clear();
    }
}

// Returns the position of the chosen button in the given list, whether a runner set by
// setAlertRunner or the message box answers.
int NetworkCommunicationAPIViewController::runAlert(const QString& message, const QString& informativeText,
                                                    const QStringList& buttons)
{
    if (m_alertRunner)
        return m_alertRunner(message, informativeText, buttons);
    QMessageBox box(QMessageBox::Warning, message, message, QMessageBox::NoButton, this);
    box.setInformativeText(informativeText);
    QList<QAbstractButton*> added;
    // The first button gets the accept role and the others the reject role, so callers put the
    // confirming choice first.
    for (int i = 0; i < buttons.size(); ++i)
        added.append(box.addButton(buttons.at(i), i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    box.exec();
    // Looked up in the order of adding, because the platform may lay buttons out differently by
    // role. When no listed button was clicked the result is -1.
    return int(added.indexOf(box.clickedButton()));
}

#include "moc_NetworkCommunicationAPIViewController.cpp"
