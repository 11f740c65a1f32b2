/*
 * Runs the web remote's HTTP server as the stored settings say and shows its state in the network
 * pane of the preferences. An edit in the pane is first written to the defaults, then applied to
 * the server through listenOn(), and updateWebRemoteURL() announces the address that results.
 * User, password and the pending flag live here; after a change updateListeningScope() must run,
 * since it publishes a locked copy for the server's thread and decides whether other devices may
 * connect. Passwords come from the keyring through callbacks, so the remote stays on this computer
 * until one is known. A port that cannot be opened is tried again by a timer until it opens or the
 * remote is switched off.
 */
#include "TivNetworkController.h"

#include "HTTPServerKeychain.h"
#include "TSURLOpener.h"
#include "TivHTTPConnection.h"
#include "TivRemoteHTTPServer.h"
#include "TSLocalizedString.h"
#include "TSOpenFiles.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMutex>
#include <QTimer>
#include <QNetworkInterface>
#include <QPointer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcNetworkController, "webremote.controller")

namespace {

// Keys of the stored settings. The password has no key here: it is kept in the keyring under the
// user's name.
const QString kEnabled = QStringLiteral("HTTPServerEnabled");
const QString kName = QStringLiteral("HTTPName");
const QString kPort = QStringLiteral("HTTPPort");
const QString kUsesSSL = QStringLiteral("HTTPUsesSSL");
const QString kUser = QStringLiteral("HTTPUser");

// Set by sharedNetworkController() and cleared by the destructor, so that a later call makes a new
// controller and does not return a deleted one.
TivNetworkController* g_shared = nullptr;

// How often a port another program holds is tried again.
constexpr int kListenRetryMs = 2000;

// This computer's host name as a Bonjour label: letters, digits and "-".
QString urlSafeHostName()
{
    // Just the part before the first dot counts, since a label cannot hold one: "Score_PC.lan"
    // gives "Score_PC", and the loop turns that into "Score-PC".
    QString name = QHostInfo::localHostName().section(QLatin1Char('.'), 0, 0);
    // The test against 128 is needed because isLetterOrNumber() also accepts letters beyond ASCII:
    // the "ü" of "Müller" becomes "-", giving "M-ller".
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-'))
            c = QLatin1Char('-');
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

// An IPv4 address of an interface that is up and not loopback (other
// devices reach the remote there), or none.
std::optional<QHostAddress> reachableAddress()
{
    // The first match wins, in the order the system lists the interfaces. A computer with both
    // cable and wireless up therefore gets the address of whichever is listed first.
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        // Up alone is not enough: an interface that is enabled but has no cable or network
        // attached is up without running, and nobody could reach an address there.
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.ip().isLoopback())
                return entry.ip();
    }
    // servingURL() then keeps the loopback address, so the remote can still be opened on this
    // computer.
    return std::nullopt;
}

using TSLocalized::L;

} // namespace

// Makes the controller at the first call; the lock keeps two threads from making one each. The
// application object becomes its parent and deletes it, so the application should exist before the
// first call.
TivNetworkController& TivNetworkController::sharedNetworkController()
{
    static QMutex lock;
    QMutexLocker locker(&lock);
    if (!g_shared)
        g_shared = new TivNetworkController(QCoreApplication::instance());
    return *g_shared;
}

// Lets a caller ask without the side effect of sharedNetworkController(), which would create the
// controller and with it the server.
bool TivNetworkController::hasSharedNetworkController() { return g_shared != nullptr; }

// Sets up handlers, limits, credentials and scope before it observes the enable setting, because
// that observer can open the port and needs all of them in place.
TivNetworkController::TivNetworkController(QObject* parent) : QObject(parent), m_server(new TivRemote::TSHTTPServer(this))
{
    // Problems are told through this replaceable function. The default one shows a modal box, and
    // exec() returns only when the user closes it.
    m_alertRunner = [](const QString& message, const QString& informativeText) {
        QMessageBox box(QMessageBox::Warning, message, message, QMessageBox::Ok);
        box.setInformativeText(informativeText);
        box.exec();
    };
    // The limits set next give the server two fifths of the descriptors meant for network servers:
    // 40 out of 100.
    configureHTTPServer();
    // Its share of the descriptors the network servers may hold.
    m_server->setLimits(::TSHTTPServer::Limits::forDescriptors(TSOpenFiles::forNetworkServers() * 2 / 5));
    // Switches the remote on where the setting was never stored. A stored false is valid and stays
    // as it is.
    if (!defaults().objectForKey(kEnabled).isValid())
        defaults().setBool(true, kEnabled);
    loadStoredCredentials();
    // Starts closed to other devices. updateListeningScope() opens the server once both a user and
    // a password are known.
    m_server->setLoopbackOnly(true);
    publishCredentials();
    m_enabledObservation = defaults().observe(
        kEnabled, [this](const QVariant&, const QVariant&) { handleHTTPServerEnableChanged(); }, true);
}

// Takes the user from the defaults and asks the keyring for the password; the answer arrives in a
// callback. Without a stored user nothing is asked and the credentials stay as they are. The
// afterRevert flag only changes how a missing password is explained.
void TivNetworkController::loadStoredCredentials(bool afterRevert)
{
    const QString user = defaults().stringForKey(kUser);
    if (!user.isEmpty()) {
        // Until the keychain answers, the remote asks for credentials it cannot yet check.
        m_user = user;
        // While this is set, isPasswordProtected() is true although no password is known: requests
        // are asked for credentials and none match. Left false, the published copy would say that
        // no credentials are required.
        m_passwordPending = true;
        HTTPServerKeychain::passwordForHTTPServerWithUsername(
            user, this, [this, user, afterRevert](std::optional<QString> password, bool missing) {
                // Cleared for a failed answer too. Without a password the server then no longer
                // asks for credentials, but updateListeningScope() keeps it on this computer.
                m_passwordPending = false;
                // The operator may have changed the user or typed a password while the keyring was
                // working. Such an answer is out of date: it must neither replace what was typed
                // nor raise an alert.
                const bool wanted = m_user == user && !m_password;
                if (wanted)
                    m_password = password;
                if (!password) {
                    qCWarning(lcNetworkController, missing ? "no password in the keychain for the web remote's user"
                                                           : "the keychain did not give the web remote's password");
                    if (wanted)
                        tellPasswordUnavailable(missing, afterRevert);
                }
                // Publishes the password to the server's thread and, if one came, reopens the
                // server for other devices.
                updateListeningScope();
                refreshPasswordField();
            });
    }
}

// Picks one of three explanations: the password is missing after a revert, missing otherwise, or
// the keyring could not be read. A missing password only has to be typed again, while an
// unreadable keyring has to be started first.
void TivNetworkController::tellPasswordUnavailable(bool missing, bool afterRevert)
{
    QString title = L("TS_WEB_REMOTE_PASSWORD_LOST", "The web remote's password is not available.");
    QString problem;
    if (missing && afterRevert) {
        title = L("TS_WEB_REMOTE_PASSWORD_NOT_IN_BACKUP", "The web remote's password is not in the backup.");
        problem = L("TS_WEB_REMOTE_PASSWORD_NOT_IN_BACKUP_INFO",
                    "Revert Preferences brought back the web remote's user but not its password, which the backup "
                    "does not keep. Until you type it again under Preferences \u25B8 Network, the remote answers "
                    "this computer only.");
    } else if (missing) {
        problem = L("TS_WEB_REMOTE_PASSWORD_NOT_IN_KEYRING",
                    "The keyring holds no password for the web remote's user, so the remote answers this computer "
                    "only. Type the password again under Preferences \u25B8 Network.");
    } else {
        problem = L("TS_WEB_REMOTE_PASSWORD_UNREAD",
                    "The web remote's password could not be read from the keyring, so the remote answers this "
                    "computer only. Start the desktop's keyring (Secret Service) and enter the password again under "
                    "Preferences \u25B8 Network.");
    }
    // The note in the preferences stays after the alert is closed. The alert waits for the event
    // loop because its box blocks: shown directly, it would hold up the scope update that follows
    // in the keyring's callback.
    setKeychainProblem(problem);
    // Told once, outside the keyring's answer.
    QTimer::singleShot(0, this, [this, title, problem] { m_alertRunner(title, problem); });
}

// The test keeps a controller made outside sharedNetworkController() from clearing the pointer to
// the shared one.
TivNetworkController::~TivNetworkController()
{
    if (g_shared == this)
        g_shared = nullptr;
}

// Sets what stays the same over all starts and stops: service type, login checks, accepted host
// names and the request handler. Called once, from the constructor, since it also appends the
// handler and connects the signals.
void TivNetworkController::configureHTTPServer()
{
    m_server->setType(bonjourType());
    // The checks run on the server's thread, on the copy published there.
    std::shared_ptr<Credentials> credentials = m_credentials;
    // The lambdas hold the shared credentials and not the controller, so a check still running on
    // the server's thread has valid data even when the controller is being deleted.
    m_server->setDigestAuthentication(
        {QStringLiteral("Tivora Scoreboard"),
         [credentials](const TSHTTPRequest&) {
             QMutexLocker lock(&credentials->mutex);
             return credentials->required;
         },
         [credentials](const QString& user) -> std::optional<QString> {
             QMutexLocker lock(&credentials->mutex);
             // An unknown user and a password not yet known give the same result: nothing to
             // compare with, so the login fails.
             if (!credentials->user || user != *credentials->user || !credentials->password)
                 return std::nullopt;
             return credentials->password;
         }});
    // A page of another site in the operator's browser, or a name rebound
    // to this computer, drives nothing.
    m_server->setAnswersThisComputerOnly(true);
    m_server->setExtraHostNames({urlSafeHostName() + QStringLiteral(".local")});
    // Guards against requests that outlive the controller: the pointer turns null, and the
    // providers below then give no delegate and an empty sport page.
    QPointer<TivNetworkController> self(this);
    m_server->appendHandler([self](TSHTTPRequest& request) -> std::optional<TSHTTPResponse> {
        // Each request gets its own connection object. The providers are passed as functions, not
        // values, so that delegate and sport are looked up when the main thread answers and not
        // while the server's thread takes the request.
        return TivHTTPConnection([self]() -> TivWebRemoteDelegate* { return self ? self->m_delegate : nullptr; },
                                 [self] { return self ? self->sportPage() : QString(); })
            .respond(request);
    });
    connect(m_server, &TivRemote::TSHTTPServer::bonjourDidPublish, this, [this] { updateUIForBonjourDidPublish(); });
    connect(m_server, &TivRemote::TSHTTPServer::bonjourDidNotPublish, this, [this] { httpServerBonjourDidNotPublish(); });
}

// Ports below 1024 usually need special rights and those above 65535 do not exist. Both become 0,
// which means any free port: 80 gives 0, 8080 stays 8080 and 70000 gives 0.
quint16 TivNetworkController::normalisedPort(qint64 port) { return port < 1024 || port > 65535 ? 0 : quint16(port); }

// Says whether requests must log in. A pending password counts here but not in
// updateListeningScope(): with a user and a pending password the server asks for a login and still
// answers this computer only.
bool TivNetworkController::isPasswordProtected() const
{
    return m_user && !m_user->isEmpty() && ((m_password && !m_password->isEmpty()) || m_passwordPending);
}

bool TivNetworkController::servingHTTPUsesSSL() const { return defaults().boolForKey(kUsesSSL); }

// An empty name is stored as none, so that later tests see one form of "no user". The password is
// left alone; a caller that removes the user clears it as well.
void TivNetworkController::setServingHTTPUser(const std::optional<QString>& user)
{
    m_user = user && !user->isEmpty() ? user : std::nullopt;
    m_passwordPending = false;
    updateListeningScope();
    refreshPasswordField();
}

// Changes the password in memory and on the server at once, but does not keep it for the next
// start: that takes storePassword().
void TivNetworkController::setServingHTTPPassword(const std::optional<QString>& password)
{
    m_password = password && !password->isEmpty() ? password : std::nullopt;
    m_passwordPending = false;
    updateListeningScope();
    refreshPasswordField();
}

void TivNetworkController::clearPasswordField()
{
    // What was typed there goes with the password it stood for.
    if (m_httpServerPasswordField)
        m_httpServerPasswordField->clear();
    refreshPasswordField();
}

// Chooses between three hints: a password is set or awaited, a user has none, or there is no user
// and so nothing to say.
void TivNetworkController::refreshPasswordField()
{
    if (!m_httpServerPasswordField)
        return;
    // The password itself is never shown; the field says that one is set
    // (kept in the keyring), and an empty field keeps it.
    const bool set = m_user && !m_user->isEmpty() && ((m_password && !m_password->isEmpty()) || m_passwordPending);
    m_httpServerPasswordField->setPlaceholderText(
        set ? L("TS_PASSWORD_IS_SET", "Set (type a new one to change it)")
            : (m_user && !m_user->isEmpty() ? L("TS_NO_PASSWORD_SET", "None set") : QString()));
}

// Copies the three values under one lock, so the server's thread never sees a new user beside the
// old password.
void TivNetworkController::publishCredentials()
{
    QMutexLocker lock(&m_credentials->mutex);
    m_credentials->required = isPasswordProtected();
    m_credentials->user = m_user;
    m_credentials->password = m_password;
}

// Must run after each change of user, password or pending flag. Publishing comes before the early
// return because a new password often leaves the scope as it was: going from one password to
// another restarts nothing, yet the next login must use the new one.
void TivNetworkController::updateListeningScope()
{
    publishCredentials();
    // Without a password anyone on the venue's network could run the
    // scoreboard: the server then answers this computer only.
    const bool loopbackOnly = !(m_user && !m_user->isEmpty() && m_password && !m_password->isEmpty());
    showScope(loopbackOnly);
    if (loopbackOnly == m_server->isLoopbackOnly())
        return;
    m_server->setLoopbackOnly(loopbackOnly);
    if (!m_server->isRunning())
        return;
    // Connections already open came in under the other scope: all are closed.
    const quint16 port = m_server->listeningPort();
    // The port was read beforehand so that the restart asks for the same number, and devices that
    // know the address can keep using it.
    m_server->stop();
    listenOn(port);
    updateWebRemoteURL();
}

void TivNetworkController::showScope(bool loopbackOnly)
{
    // The line stays, with what it says changed, so that the fields below
    // keep their places.
    if (m_loopbackNote)
        m_loopbackNote->setText(loopbackOnly
                                    ? L("TS_WEB_REMOTE_LOOPBACK_NOTE", "Set a password to use the web remote from other devices")
                                    : L("TS_WEB_REMOTE_NETWORK_NOTE", "Other devices reach the web remote with this user and password"));
}

// Tries to open the port and keeps timer, note and field in step with the result. On success the
// retry state is wiped; on failure the port is remembered and false is returned, so callers store
// a port only when it really opened.
bool TivNetworkController::listenOn(quint16 port)
{
    m_server->setPort(port);
    QString error;
    if (m_server->start(&error)) {
        m_retryPort = 0;
        if (m_retryTimer)
            m_retryTimer->stop();
        setListenProblem(QString());
        return true;
    }
    qCWarning(lcNetworkController, "failed to start HTTP server: %s (port %u)", qPrintable(error), unsigned(port));
    // Another program holds the port: said in the preferences, and tried
    // again until it is free or the remote is switched off.
    m_retryPort = port;
    // Made at the first failure and then reused. It keeps firing until it is stopped, so a failed
    // try needs no new start.
    if (!m_retryTimer) {
        m_retryTimer = new QTimer(this);
        m_retryTimer->setInterval(kListenRetryMs);
        connect(m_retryTimer, &QTimer::timeout, this, [this] { retryListening(); });
    }
    m_retryTimer->start();
    // Has to follow the timer's start: showPortInField() shows the awaited port only while the
    // timer is active.
    showPortInField();
    setListenProblem(L("TS_WEB_REMOTE_PORT_BUSY", "The web remote cannot listen on port %1 (%2): another program "
                                                  "uses it. It tries again every few seconds; or type another port.")
                         .arg(port)
                         .arg(error.isEmpty() ? L("TS_UNKNOWN_ERROR", "unknown error") : error));
    return false;
}

// One tick of the retry timer. It calls start() directly and not listenOn(), so a failed try
// leaves note and timer as they are and does not log a warning every two seconds.
void TivNetworkController::retryListening()
{
    // The remote may have been switched off, or started by another path, since the last tick.
    // Either way there is nothing left to wait for.
    if (!defaults().boolForKey(kEnabled) || m_server->isRunning()) {
        if (m_retryTimer)
            m_retryTimer->stop();
        if (!defaults().boolForKey(kEnabled))
            setListenProblem(QString());
        return;
    }
    QString error;
    m_server->setPort(m_retryPort);
    if (!m_server->start(&error))
        return;
    qCInfo(lcNetworkController, "HTTP server listening on port %u again", unsigned(m_server->listeningPort()));
    m_retryTimer->stop();
    setListenProblem(QString());
    // Only a port chosen by the system has to be stored; this test must come before m_retryPort is
    // set back to 0.
    if (m_retryPort == 0)
        defaults().setInteger(m_server->listeningPort(), kPort);
    m_retryPort = 0;
    refreshView();
    updateWebRemoteURL();
}

// Keeps the text even while the preferences view does not exist: refreshView() fills the label
// later, and openWebRemote() uses the text for its alert. An empty text means no problem and hides
// the note.
void TivNetworkController::setListenProblem(const QString& text)
{
    m_listenProblem = text;
    if (m_listenNote) {
        m_listenNote->setText(text);
        m_listenNote->setVisible(!text.isEmpty());
    }
}

void TivNetworkController::handleHTTPServerEnableChanged()
{
    if (defaults().boolForKey(kEnabled))
        turnHTTPServerOn();
    else
        turnHTTPServerOff();
    refreshView();
}

// Hands the password to the keyring and does nothing unless both user and password are known. A
// failure leaves the remote working with the password in memory; the note tells the operator that
// it will not last.
void TivNetworkController::storePassword()
{
    if (!m_user || !m_password)
        return;
    HTTPServerKeychain::setPasswordForHTTPServer(*m_password, *m_user, this, [this](bool ok) {
        if (!ok)
            qCWarning(lcNetworkController, "failed to set password, what should we do?");
        setKeychainProblem(ok ? QString()
                              : L("TS_WEB_REMOTE_PASSWORD_NOT_KEPT",
                                  "The password could not be kept in the keyring: it works until the program quits, "
                                  "then the remote answers this computer only. Start the desktop's keyring (Secret "
                                  "Service) and enter the password again."));
    });
}

void TivNetworkController::setKeychainProblem(const QString& text)
{
    m_keychainProblem = text;
    if (m_keychainNote) {
        m_keychainNote->setText(text);
        m_keychainNote->setVisible(!text.isEmpty());
    }
}

// Starts the server from the stored name and port. Name and port are written back only if it
// listens, so a busy port stays the stored choice. With 0 stored and port 50000 given by the
// system, 50000 is stored.
void TivNetworkController::turnHTTPServerOn()
{
    if (m_server->isRunning())
        return;
    const QString name = defaults().stringForKey(kName);
    const quint16 port = normalisedPort(defaults().integerForKey(kPort));
    storePassword();
    m_server->setName(name);
    if (listenOn(port)) {
        defaults().setObject(m_server->name(), kName);
        // A port the system chose is kept too, so the next start uses it.
        defaults().setInteger(port != 0 ? m_server->port() : m_server->listeningPort(), kPort);
    }
    updateWebRemoteURL();
}

// Also ends the waiting for a busy port. With the timer left running, the note and the awaited
// port would stay in the preferences until its next tick.
void TivNetworkController::turnHTTPServerOff()
{
    if (m_server->isRunning())
        m_server->stop();
    if (m_retryTimer)
        m_retryTimer->stop();
    m_retryPort = 0;
    setListenProblem(QString());
    m_published = false;
    updateWebRemoteURL();
}

// The address to type into a browser, or an empty URL while nothing listens. Once other devices
// are allowed it names an address they can reach, if there is one.
QUrl TivNetworkController::servingURL() const
{
    const quint16 port = m_server->listeningPort();
    if (port == 0)
        return QUrl();
    // A name is only good where it resolves: the address itself.
    QString host = QStringLiteral("127.0.0.1");
    if (!m_server->isLoopbackOnly()) {
        if (const std::optional<QHostAddress> address = reachableAddress())
            host = address->toString();
    }
    return QUrl(QStringLiteral("http://%1:%2").arg(host).arg(port));
}

// Turns the sport's name into its page name by lowering the case and dropping spaces: "Ice Hockey"
// gives "icehockey". Without a sport it is empty.
QString TivNetworkController::sportPage() const
{
    return m_sportsName.value_or(QString()).toLower().remove(QLatin1Char(' '));
}

void TivNetworkController::setSportsName(const std::optional<QString>& name)
{
    m_sportsName = name;
    updateWebRemoteURL();
}

// Works out the full address again and emits the signal only if it changed, so it can be called
// after any step that might matter. While the server is stopped the path is empty.
void TivNetworkController::updateWebRemoteURL()
{
    QString path;
    const QUrl url = servingURL();
    if (!url.isEmpty() && m_server->isRunning())
        path = url.toString() + QStringLiteral("/html/") + sportPage();
    if (path != m_webRemotePath) {
        m_webRemotePath = path;
        emit webRemotePathChanged(path);
    }
}

void TivNetworkController::openWebRemote(QObject* sender)
{
    const QUrl url(m_webRemotePath);
    if (!m_webRemotePath.isEmpty() && url.isValid()) {
        // A browser that cannot be started is reported in the sender's window.
        TSURLOpener::open(url, qobject_cast<QWidget*>(sender));
        return;
    }
    // Waiting for a port another program holds: that is what is missing.
    if (!m_listenProblem.isEmpty()) {
        // Names the awaited port in the title and gives the stored explanation, which is more use
        // than the general hint about settings below.
        m_alertRunner(L("TS_WEB_REMOTE_NOT_LISTENING", "The web remote is waiting for port %1").arg(m_retryPort),
                      m_listenProblem);
        return;
    }
    m_alertRunner(L("TS_MISSING_NETWORK_SETTINGS", "Missing network settings"),
                  L("TS_MISSING_NETWORK_SETTINGS_INFO", "Open preferences and update the settings under the network tab."));
}

// Forgets the credentials for good, in the keyring too. The removal needs the user's name, so it
// comes before m_user is reset. The scope is narrowed before the address is applied, so that a
// restart there already listens on this computer only.
void TivNetworkController::preferencesWereReset()
{
    if (m_user && !m_user->isEmpty())
        HTTPServerKeychain::removePasswordForHTTPServer(*m_user, this, [](bool ok) {
            if (!ok)
                qCWarning(lcNetworkController, "the web remote's password could not be taken out of the keyring");
        });
    m_user.reset();
    m_password.reset();
    m_passwordPending = false;
    setKeychainProblem(QString());
    clearPasswordField();
    // Without a password it answers this computer only.
    updateListeningScope();
    applyStoredAddress();
}

// Unlike a reset, this leaves the keyring alone, because the user brought back may still have a
// password there. The old credentials go first; the server then answers this computer only until
// the keyring has answered for the restored user.
void TivNetworkController::preferencesWereReverted()
{
    m_user.reset();
    m_password.reset();
    m_passwordPending = false;
    setKeychainProblem(QString());
    clearPasswordField();
    loadStoredCredentials(true);
    updateListeningScope();
    applyStoredAddress();
}

// Brings a running server in line with name and port after the settings changed as a whole. A new
// name is only published again, while a new port needs a restart.
void TivNetworkController::applyStoredAddress()
{
    const QString name = defaults().stringForKey(kName);
    if (m_server->isRunning() && name != m_server->publishedName()) {
        m_server->setName(name);
        m_server->republishBonjour();
    }
    // Switched on or off by the enable setting's own observation.
    if (defaults().boolForKey(kEnabled)) {
        // With 8080 stored and in use nothing restarts. With 0 stored the server moves even if it
        // runs well on 50000, and the port it gets is stored.
        const quint16 port = normalisedPort(defaults().integerForKey(kPort));
        // 0 is any free port: a new one, as at a first start.
        if (!m_server->isRunning() || port == 0 || port != m_server->listeningPort()) {
            m_server->stop();
            m_server->setName(name);
            if (listenOn(port))
                defaults().setInteger(port != 0 ? m_server->port() : m_server->listeningPort(), kPort);
        }
    }
    refreshView();
    updateWebRemoteURL();
}

// Runs whenever editing ends, also when the field just loses the focus. The comparison with the
// published name avoids publishing again when nothing changed.
void TivNetworkController::serverNameFieldAction()
{
    if (!m_httpServerNameField)
        return;
    const QString name = m_httpServerNameField->text();
    defaults().setObject(name, kName);
    if (name != m_server->publishedName()) {
        m_server->setName(name);
        m_server->republishBonjour();
    }
}

void TivNetworkController::serverPortFieldAction()
{
    if (!m_httpServerPortField)
        return;
    // Text that is no number reads as 0, so an empty field or "abc" asks for any free port, just
    // like a number out of range.
    const quint16 port = normalisedPort(m_httpServerPortField->text().trimmed().toLongLong());
    defaults().setInteger(port, kPort);
    m_httpServerPortField->setText(QString::number(port));
    // A switched-off remote stays off.
    if ((port != m_server->listeningPort() || !m_server->isRunning()) && defaults().boolForKey(kEnabled)) {
        m_server->stop(true);
        // 0 is any free port: the one the system chose is kept and shown.
        if (listenOn(port) && port == 0)
            defaults().setInteger(m_server->listeningPort(), kPort);
        // Replaces the 0 or the typed number by the port really in use, or by the awaited one if
        // it is busy.
        showPortInField();
    }
    updateWebRemoteURL();
}

// Serves both the user and the password field, so it runs with either one just edited. An empty
// password field means "keep the present one", since the field never shows what is set; an empty
// user removes the protection altogether.
void TivNetworkController::credentialsFieldAction()
{
    if (!m_httpServerUserField || !m_httpServerPasswordField)
        return;
    const QString user = m_httpServerUserField->text().trimmed();
    const QString password = m_httpServerPasswordField->text();
    if (user.isEmpty()) {
        defaults().removeObjectForKey(kUser);
        setServingHTTPUser(std::nullopt);
        setServingHTTPPassword(std::nullopt);
        return;
    }
    defaults().setObject(user, kUser);
    // Clears the pending flag, which is why the branch without a password sets it again further
    // down.
    setServingHTTPUser(user);
    if (!password.isEmpty()) {
        // Taken: the field empties, and its placeholder says one is set.
        m_httpServerPasswordField->clear();
        setServingHTTPPassword(password);
        // Comes after both setters because it reads user and password from the members they fill.
        storePassword();
    } else if (!m_password) {
        // A user without password: requests keep being refused until one is typed.
        m_passwordPending = true;
        updateListeningScope();
    }
}

// Takes over what was really published, which need not be what was asked for. Storing the name
// keeps it equal to publishedName(), so the comparisons elsewhere see no change and do not publish
// again.
void TivNetworkController::updateUIForBonjourDidPublish()
{
    m_published = true;
    const QString name = m_server->publishedName();
    const quint16 port = m_server->listeningPort();
    if (m_httpServerNameField)
        m_httpServerNameField->setText(name);
    if (m_httpServerPortField)
        m_httpServerPortField->setText(port ? QString::number(port) : QString());
    if (!name.isEmpty())
        defaults().setObject(name, kName);
    if (port != 0)
        defaults().setInteger(port, kPort);
}

void TivNetworkController::httpServerBonjourDidNotPublish() { m_published = false; }

// Shows the port in use, else the one being waited for, else nothing, and then the placeholder
// appears. A busy 8080 stays visible while it is retried.
void TivNetworkController::showPortInField()
{
    if (!m_httpServerPortField)
        return;
    quint16 port = 0;
    if (m_server->isRunning())
        port = m_server->listeningPort();
    else if (m_retryTimer && m_retryTimer->isActive())
        port = m_retryPort;
    m_httpServerPortField->setText(port ? QString::number(port) : QString());
}

// Fills the view from settings, server and members. The fields are created together with the view,
// so the test of m_view covers those used below without a test of their own.
void TivNetworkController::refreshView()
{
    if (!m_view)
        return;
    if (m_enableNetworkButton) {
        // Without the blocker, setting the check mark would emit toggled and write the setting
        // back while it is only being shown.
        const QSignalBlocker blocker(m_enableNetworkButton);
        m_enableNetworkButton->setChecked(defaults().boolForKey(kEnabled));
    }
    if (m_server->isRunning())
        m_httpServerNameField->setText(m_server->publishedName());
    else
        m_httpServerNameField->clear();
    showPortInField();
    m_httpServerUserField->setText(m_user.value_or(QString()));
    showScope(m_server->isLoopbackOnly());
    refreshPasswordField();
    // Set again from the kept texts, because a problem may have come up before the labels existed.
    setKeychainProblem(m_keychainProblem);
    setListenProblem(m_listenProblem);
}

// Builds the view at the first call and returns the same one afterwards, brought up to date each
// time. It is created without a parent, so the caller places it in a window.
QWidget* TivNetworkController::generalNetworkPreferencesView()
{
    if (!m_view) {
        auto* view = new QWidget;
        view->setObjectName(QStringLiteral("generalNetworkPreferencesView"));
        auto* form = new QFormLayout(view);
        form->setContentsMargins(0, 0, 0, 0);
        m_enableNetworkButton = new QCheckBox(L("TS_ENABLE_WEB_REMOTE", "Enable the web remote"));
        m_enableNetworkButton->setObjectName(QStringLiteral("enableNetworkButton"));
        form->addRow(m_enableNetworkButton);
        // The notes share one place of four lines, kept when a problem is
        // told and when it goes, so that the fields below stay where they are.
        auto* notes = new QWidget;
        notes->setObjectName(QStringLiteral("webRemoteNotes"));
        auto* noteColumn = new QVBoxLayout(notes);
        noteColumn->setContentsMargins(0, 0, 0, 0);
        noteColumn->setSpacing(2);
        m_loopbackNote = new QLabel(L("TS_WEB_REMOTE_LOOPBACK_NOTE", "Set a password to use the web remote from other devices"));
        m_loopbackNote->setObjectName(QStringLiteral("webRemoteLoopbackNote"));
        m_loopbackNote->setWordWrap(true);
        noteColumn->addWidget(m_loopbackNote);
        m_keychainNote = new QLabel;
        m_keychainNote->setObjectName(QStringLiteral("webRemoteKeychainNote"));
        m_keychainNote->setWordWrap(true);
        m_keychainNote->setTextFormat(Qt::PlainText);
        // A light red: legible (above 4.5:1) on the pane's dark grey.
        m_keychainNote->setStyleSheet(QStringLiteral("color: #ff8a80;"));
        m_keychainNote->hide();
        noteColumn->addWidget(m_keychainNote);
        m_listenNote = new QLabel;
        m_listenNote->setObjectName(QStringLiteral("webRemoteListenNote"));
        m_listenNote->setWordWrap(true);
        // The text contains the server's own error message; as plain text, characters such as "<"
        // are shown and not read as markup.
        m_listenNote->setTextFormat(Qt::PlainText);
        m_listenNote->setStyleSheet(QStringLiteral("color: #ff8a80;"));
        m_listenNote->hide();
        noteColumn->addWidget(m_listenNote);
        // Takes up the spare height, so that one or two visible notes stay at the top of their
        // place.
        noteColumn->addStretch(1);
        // Room for four lines plus the two gaps of 2 pixels between the notes: with a line spacing
        // of 17 that is 4 * 17 + 4 = 72 pixels.
        notes->setMinimumHeight(4 * notes->fontMetrics().lineSpacing() + 4);
        form->addRow(notes);
        m_httpServerNameField = new QLineEdit;
        m_httpServerNameField->setObjectName(QStringLiteral("httpServerNameField"));
        m_httpServerNameField->setPlaceholderText(L("TS_COMPUTER_NAME", "Computer name"));
        form->addRow(L("TS_SERVER_NAME", "Name:"), m_httpServerNameField);
        m_httpServerPortField = new QLineEdit;
        m_httpServerPortField->setObjectName(QStringLiteral("httpServerPortField"));
        m_httpServerPortField->setPlaceholderText(L("TS_ANY_PORT", "Any"));
        form->addRow(L("TS_SERVER_PORT", "Port:"), m_httpServerPortField);
        m_httpServerUserField = new QLineEdit;
        m_httpServerUserField->setObjectName(QStringLiteral("httpServerUserField"));
        m_httpServerUserField->setPlaceholderText(L("TS_NO_PASSWORD", "No password protection"));
        form->addRow(L("TS_SERVER_USER", "User:"), m_httpServerUserField);
        m_httpServerPasswordField = new QLineEdit;
        m_httpServerPasswordField->setObjectName(QStringLiteral("httpServerPasswordField"));
        m_httpServerPasswordField->setEchoMode(QLineEdit::Password);
        form->addRow(L("TS_SERVER_PASSWORD", "Password:"), m_httpServerPasswordField);
        // Only writes the setting. Its observer starts or stops the server, so the box and any
        // other change of the setting take the same path.
        connect(m_enableNetworkButton, &QCheckBox::toggled, this,
                [this](bool on) { defaults().setBool(on, kEnabled); });
        connect(m_httpServerNameField, &QLineEdit::editingFinished, this, [this] { serverNameFieldAction(); });
        connect(m_httpServerPortField, &QLineEdit::editingFinished, this, [this] { serverPortFieldAction(); });
        connect(m_httpServerUserField, &QLineEdit::editingFinished, this, [this] { credentialsFieldAction(); });
        connect(m_httpServerPasswordField, &QLineEdit::editingFinished, this, [this] { credentialsFieldAction(); });
        m_view = view;
    }
    refreshView();
    updateWebRemoteURL();
    return m_view;
}

#include "moc_TivNetworkController.cpp"
