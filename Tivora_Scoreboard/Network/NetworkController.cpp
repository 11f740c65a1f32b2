/*
 * Runs two HTTP servers: one on loopback for the help pages, and the API server, which follows the
 * stored switch, port and HTTPS choice. Observers of the user defaults call the setters, which
 * return early on an equal value, so a setter's own write to the defaults does not go round in a
 * circle. startServer picks the port and either records it or reports the problem and, for a busy
 * port, starts a retry timer. A change of port while listening is done in two steps: the server is
 * stopped, and webServerDidClose starts it again once the socket has closed. m_listeningPort has a
 * value only between a successful start and the next stop, and the other methods decide by it.
 */
#include "NetworkController.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <mstch/mstch.hpp>

#include "SportViewController.h"
#include "TSAPIIdentity.h"
#include "TSAPIToken.h"
#include "TSBundle.h"
#include "TSHTTPServer.h"
#include "TSLocalizedString.h"
#include "TSOpenFiles.h"
#include "TSURLOpener.h"
#include "TSUserDefaults.h"

Q_LOGGING_CATEGORY(lcNetwork, "network.controller")

#ifndef TS_NETWORK_VERSION_STRING
#define TS_NETWORK_VERSION_STRING "0"
#endif
#ifndef TS_NETWORK_BUILD_STRING
#define TS_NETWORK_BUILD_STRING "0"
#endif

namespace {
// The first three keys are observed, as they carry the operator's choices. The last is only read,
// written and removed here: it records the port the server really got.
const QString enabledKey = QStringLiteral("networkIsEnabled");
const QString httpsKey = QStringLiteral("apiShouldUseHTTPSConnection");
const QString userPortKey = QStringLiteral("userSelectedPortNumber");
const QString configuredPortKey = QStringLiteral("configuredPortNumber");
} // namespace

// The setters announce a change themselves, after their check for an equal value, so setting the
// same value again notifies nobody.
void NetworkController::registerKeys(TSKeyRegistrar<NetworkController>& keys)
{
    keys.key("isEnabled", &NetworkController::isEnabled, &NetworkController::setIsEnabled)
        .key("shouldUseHTTPS", &NetworkController::shouldUseHTTPS, &NetworkController::setShouldUseHTTPS)
        .manualNotification("isEnabled")
        .manualNotification("shouldUseHTTPS");
}

// Stored values go straight into the members, not through the setters, so the API server is built
// here but not started. The start comes with setWorkspaceController or with a later change of the
// preferences.
NetworkController::NetworkController(TSAPITokenStore* tokenStore, QObject* parent)
    : QObject(parent), m_tokenStore(tokenStore ? tokenStore : &TSAPITokenStore::sharedStore())
{
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    // A store that is already loaded, or known to be empty, is not asked again.
    if (m_tokenStore->state() == TSAPITokenStore::State::Unknown)
        m_tokenStore->reload();

    m_documentationServer = new TSHTTPServer(this);
    m_documentationServer->setAnswersThisComputerOnly(true);
    // The help pages for this computer's browser: a small share of the
    // descriptors the network servers may hold (the API and the web remote
    // take two fifths each).
    m_documentationServer->setLimits(TSHTTPServer::Limits::forDescriptors(TSOpenFiles::forNetworkServers() / 5));
    m_isEnabled = defaults.boolForKey(enabledKey);
    m_shouldUseHTTPS = defaults.boolForKey(httpsKey);
    m_userSelectedPortNumber = parsePortString(defaults.stringForKey(userPortKey));
    // Port 0 lets the system pick a free port, which apiDocumentationURL asks the server for
    // later. A failure is only logged, and the API server is set up all the same.
    QString error;
    // The help pages are opened in this computer's browser: loopback only,
    // so that a profile that never enabled the API serves nothing to the network.
    if (!m_documentationServer->listen(QHostAddress::LocalHost, 0, &error))
        qCWarning(lcNetwork) << "the documentation server did not start:" << error;
    addDocumentationRoutes(m_documentationServer);
    // Reads m_shouldUseHTTPS, so the stored value has to be in the member by now.
    setUpWebServer();

    // The observers come last because their callbacks can start or stop m_webServer, which must
    // exist by then.
    m_userDefaultObservers.push_back(defaults.observe(userPortKey, [this](const QVariant&, const QVariant& value) {
        setUserSelectedPortNumber(parsePortString(value.toString()));
    }));
    m_userDefaultObservers.push_back(defaults.observe(enabledKey, [this](const QVariant&, const QVariant&) {
        setIsEnabled(TSUserDefaults::standardUserDefaults().boolForKey(enabledKey));
    }));
    m_userDefaultObservers.push_back(defaults.observe(httpsKey, [this](const QVariant&, const QVariant&) {
        setShouldUseHTTPS(TSUserDefaults::standardUserDefaults().boolForKey(httpsKey));
    }));
}

// The observers go first so that no preference change reaches a half-destroyed controller. The API
// controller is shared with the server's handler and can outlive this object, so it must forget
// it. The server is a child that QObject deletes after this body, and its closing must not call
// back here.
NetworkController::~NetworkController()
{
    m_userDefaultObservers.clear();
    if (m_api0Controller)
        m_api0Controller->setDelegate(nullptr);
    if (m_webServer)
        m_webServer->disconnect(this);
}

// Gives no value for empty text, for text that is not a number and for spaces at either end, which
// toInt alone would accept. The range is not checked: 8080 gives 8080, but 70000 and -1 are
// returned as well, and startServer refuses them.
std::optional<int> NetworkController::parsePortString(const QString& text)
{
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// Builds a new API server and puts it in place of the old one without starting it; the caller does
// that. TLS is set on the server here, so a change of the HTTPS choice needs a new server.
void NetworkController::setUpWebServer()
{
    auto* server = new TSHTTPServer(this);
    // With 500 descriptors for the network servers this gives 200, next to 100 for the help pages.
    server->setLimits(TSHTTPServer::Limits::forDescriptors(TSOpenFiles::forNetworkServers() * 2 / 5));
    // Clients whose token passed keep finding a place while others fill
    // the server, as logged-in clients of a digest server do.
    server->setKeepsPlacesForLoggedInClients(
        [] { return TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("apiRequiresAuthentication")); });
    if (m_shouldUseHTTPS) {
        QString error;
        const QSslConfiguration configuration = TSAPIIdentity::serverConfiguration(&error);
        if (configuration.isNull()) {
            // Without an identity HTTPS is refused: the server is kept
            // stopped rather than answering in plain text.
            qCWarning(lcNetwork) << "HTTPS identity unavailable:" << error;
            // Kept for startServer, which gives it as the reason when TLS is wanted but the server
            // has no identity.
            m_lastStartError = error;
        }
        server->setSslConfiguration(configuration.isNull() ? QSslConfiguration() : configuration);
        // Records that TLS was asked for, even if no identity was found. startServer compares this
        // with isSecure; without the mark such a server would look like one meant for plain HTTP
        // and would be started.
        server->setProperty("tsWantsTLS", true);
    }
    if (m_webServer) {
        // Disconnected before stop, so that the old server's closing is not taken for that of the
        // new one.
        m_webServer->disconnect(this);
        m_webServer->stop();
        m_webServer->deleteLater();
    }
    m_webServer = server;
    // Queued, so that webServerDidClose starts the server from the event loop and not from within
    // the stop that closed the socket.
    connect(server, &TSHTTPServer::listeningSocketClosed, this, &NetworkController::webServerDidClose,
            Qt::QueuedConnection);
    // Answers of the replaced server still on their way find no screen.
    if (m_api0Controller)
        m_api0Controller->setDelegate(nullptr);
    m_api0Controller = std::make_shared<HTTPAPIController>(std::make_unique<HTTPAPI0>(), this, m_tokenStore);
    // The handler holds its own share of the API controller and does not capture this, so the
    // object stays alive for as long as the server keeps the handler.
    std::shared_ptr<HTTPAPIController> api = m_api0Controller;
    server->prependHandler([api](TSHTTPRequest& request) -> std::optional<TSHTTPResponse> {
        return api->handleRequest(request);
    });
    // Names only this computer's addresses and names in Host, and takes no
    // state-changing request from another site's page.
    server->setAnswersThisComputerOnly(true);
    addDocumentationRoutes(server);
}

// Used for both servers, so the help pages are the same on each. The index has a route of its own
// because it is rendered from a template; the other files are served as they are from the content
// folder.
void NetworkController::addDocumentationRoutes(TSHTTPServer* server)
{
    const QString resources = TSBundle::mainBundle().resourcePath();
    const QString content = resources + QStringLiteral("/WebContent");
    const QString templates = resources + QStringLiteral("/WebTemplates");
    server->addRoute("GET", QStringLiteral("/"),
                     [templates](const TSHTTPRequest&) { return renderDocumentationIndex(templates); });
    server->serveFolder(QStringLiteral("/"), content, QStringLiteral("index.html"));
}

// Reads and renders the template on each request. A template that cannot be opened or rendered
// gives status 500.
TSHTTPResponse NetworkController::renderDocumentationIndex(const QString& templateFolder)
{
    QFile file(templateFolder + QStringLiteral("/index.mustache"));
    if (!file.open(QIODevice::ReadOnly))
        return TSHTTPResponse::withStatus(500);
    const QByteArray text = file.readAll();
    // The application's version comes first, and the one fixed at build time stands in when none
    // is set.
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral(TS_NETWORK_VERSION_STRING);
    const QString build = QStringLiteral(TS_NETWORK_BUILD_STRING);
    // Nothing thrown while rendering may pass into the server that called this handler.
    try {
        mstch::map context{{"version", version.toStdString()}, {"build", build.toStdString()}};
        const std::string rendered = mstch::render(text.toStdString(), context);
        TSHTTPResponse response;
        response.body = QByteArray::fromStdString(rendered);
        response.addHeader("Content-Type", "text/html; charset=utf-8");
        return response;
    } catch (...) {
        return TSHTTPResponse::withStatus(500);
    }
}

// Returns true once the server listens. Switched off, it returns false without a word; a failed
// start also sets the start problem and emits startFailed. A chosen port of 8080 is used as it is;
// otherwise a remembered 49731 is tried; with neither, port 0 has the system choose.
bool NetworkController::startServer()
{
    if (!m_isEnabled)
        return false;
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    // The operator's port; otherwise the port this installation was given
    // the first time (kept in "configuredPortNumber" across stops and runs),
    // so that remotes find the API where they found it before.
    int port = 0;
    // Decides what a busy port leads to: a remembered port may be replaced by a new one, while a
    // port the operator chose is kept and tried again.
    bool remembered = false;
    if (m_userSelectedPortNumber) {
        port = *m_userSelectedPortNumber;
    } else if (auto configured = parsePortString(defaults.stringForKey(configuredPortKey))) {
        port = *configured;
        remembered = true;
    }

    QString error;
    bool started = false;
    // Only a port that could not be listened on may come free by itself.
    bool worthRetrying = false;
    // The first two cases are refused without trying to listen and are not retried, as waiting
    // changes neither. The range check is needed because parsePortString lets 70000 through, and
    // the cast to quint16 would turn it into 4464.
    if (m_webServer->property("tsWantsTLS").toBool() && !m_webServer->isSecure()) {
        error = m_lastStartError.isEmpty() ? QStringLiteral("no HTTPS identity") : m_lastStartError;
    } else if (port < 0 || port > 65535) {
        error = QStringLiteral("port %1 is out of range").arg(port);
    } else {
        started = m_webServer->listen(QHostAddress::Any, quint16(port), &error);
        worthRetrying = !started;
        if (!started && remembered) {
            // Taken by another program meanwhile: a new port, kept from now
            // on, and said in the preferences (clients set to the old one
            // get no answer).
            qCWarning(lcNetwork).noquote() << "port" << port << "is no longer free (" << error
                                           << "); a new one is chosen";
            // The next listen writes into error too, and the notice needs the reason the first
            // port failed.
            const QString takenBecause = error;
            // If this fails as well, worthRetrying is still set and the remembered port is still
            // stored, so the next try begins with that port again.
            started = m_webServer->listen(QHostAddress::Any, 0, &error);
            if (started)
                setPortNotice(TSLocalizedString(
                                  QStringLiteral("API_PORT_REPLACED"), QString(),
                                  QStringLiteral("The API cannot listen on port %1, where it listened before (%2): "
                                                 "another program uses it. It now listens on port %3: set its "
                                                 "clients to port %3, or type a port in the Port field."))
                                  .arg(port)
                                  .arg(takenBecause.isEmpty() ? QStringLiteral("address in use") : takenBecause)
                                  .arg(m_webServer->serverPort()));
        }
    }
    if (!started) {
        // Beyond the message, text here marks a failed start: setUserSelectedPortNumber and
        // useAnyFreePort look at it to decide whether to try again at once.
        m_lastStartError = error;
        // Tried again every few seconds: said once, with the count when it ends.
        if (m_startFailures.repeat())
            qCWarning(lcNetwork).noquote() << "the API server did not start on port" << port << ":" << error
                                           << (worthRetrying ? "; tried again every few seconds" : "");
        const QString reason = error.isEmpty() ? QStringLiteral("unknown error") : error;
        if (worthRetrying) {
            if (!m_retryTimer) {
                m_retryTimer = new QTimer(this);
                m_retryTimer->setInterval(kStartRetryMs);
                connect(m_retryTimer, &QTimer::timeout, this, &NetworkController::retryStart);
            }
            // A retry that fails comes through here with the timer running; it is left alone and
            // keeps its rhythm.
            if (!m_retryTimer->isActive())
                m_retryTimer->start();
            setStartProblem(TSLocalizedString(QStringLiteral("API_PORT_BUSY"), QString(),
                                              QStringLiteral("The API cannot listen on port %1 (%2). It tries again "
                                                             "every few seconds; or type another port in the Port field "
                                                             "(0 for any free port)."))
                                .arg(port)
                                .arg(reason));
        } else {
            // An earlier failure may have left the timer running, for example when a busy port was
            // followed by a choice of 70000.
            stopRetrying();
            setStartProblem(TSLocalizedString(QStringLiteral("API_START_FAILED"), QString(),
                                              QStringLiteral("The API could not start: %1."))
                                .arg(reason));
        }
        // Emitted last, so a slot finds the start problem and isRetryingStart already up to date.
        emit startFailed(error);
        return false;
    }
    stopRetrying();
    if (const std::uint64_t failures = m_startFailures.end(); failures > 1)
        qCInfo(lcNetwork).noquote() << "the API server started after" << failures << "tries";
    m_lastStartError.clear();
    setStartProblem(QString());
    // Asked from the server, since the requested port may have been 0. If the system gave 49731,
    // that number is stored and the next start without a chosen port asks for it again.
    m_listeningPort = m_webServer->serverPort();
    defaults.setObject(QString::number(*m_listeningPort), configuredPortKey);
    QTextStream(stdout) << "Started server on port " << *m_listeningPort << Qt::endl;
    return true;
}

bool NetworkController::isRetryingStart() const { return m_retryTimer && m_retryTimer->isActive(); }

// The API may have been switched off, or started by another path, since the timer was set; then
// the timer ends. Otherwise startServer decides whether it goes on.
void NetworkController::retryStart()
{
    if (!m_isEnabled || m_listeningPort) {
        stopRetrying();
        return;
    }
    startServer();
}

void NetworkController::stopRetrying()
{
    if (m_retryTimer)
        m_retryTimer->stop();
}

// Each failed retry sets the text anew. With the same port and reason it is the same text, so
// listeners are told once and not at every try.
void NetworkController::setStartProblem(const QString& problem)
{
    if (problem == m_startProblem)
        return;
    m_startProblem = problem;
    emit startProblemChanged(problem);
}

// Also called when nothing listens, as setWorkspaceController does. It does not start the server
// again by itself: a caller that wants that sets m_webServerIsRestarting first or calls
// startServer afterwards.
void NetworkController::stopServer()
{
    stopRetrying();
    m_listeningPort.reset();
    // A port the operator chose is in "userSelectedPortNumber"; the one the
    // system gave stays for the next start.
    if (m_userSelectedPortNumber)
        TSUserDefaults::standardUserDefaults().removeObjectForKey(configuredPortKey);
    m_webServer->stop();
}

// The member is changed before the preference is written: the write can call the observer, which
// comes back here, finds the value equal and returns.
void NetworkController::setIsEnabled(bool enabled)
{
    if (enabled == m_isEnabled)
        return;
    willChangeValueForKey("isEnabled");
    m_isEnabled = enabled;
    didChangeValueForKey("isEnabled");
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    if (defaults.boolForKey(enabledKey) != enabled)
        defaults.setBool(enabled, enabledKey);
    if (enabled && !m_listeningPort) {
        startServer();
    } else if (!enabled) {
        if (m_listeningPort)
            stopServer();
        // Switched off, nothing is tried and nothing needs telling.
        stopRetrying();
        // Closes the run of failures, so a failure after the next switch-on is logged as a new
        // one.
        m_startFailures.end();
        setStartProblem(QString());
    }
}

// The new server is a separate object, so it is started directly without waiting for the old
// socket's close; m_webServerIsRestarting is not set here. With the API off, startServer returns
// at once and the new server waits for the switch.
void NetworkController::setShouldUseHTTPS(bool useHTTPS)
{
    if (useHTTPS == m_shouldUseHTTPS)
        return;
    willChangeValueForKey("shouldUseHTTPS");
    m_shouldUseHTTPS = useHTTPS;
    didChangeValueForKey("shouldUseHTTPS");
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    if (defaults.boolForKey(httpsKey) != useHTTPS)
        defaults.setBool(useHTTPS, httpsKey);
    if (m_listeningPort)
        stopServer();
    setUpWebServer();
    startServer();
}

void NetworkController::setPortNotice(const QString& notice)
{
    if (notice == m_portNotice)
        return;
    m_portNotice = notice;
    emit portNoticeChanged(notice);
}

// Changing 8080 to 8081 while listening stores 8081, marks a restart and stops the server;
// webServerDidClose then starts it on 8081. The same port again changes nothing but the notice. No
// value drops the operator's choice.
void NetworkController::setUserSelectedPortNumber(std::optional<int> port)
{
    const std::optional<int> old = m_userSelectedPortNumber;
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    // A port typed by the operator answers the notice of a replaced one.
    if (port || old)
        setPortNotice(QString());
    if (!port) {
        if (!old)
            return;
        m_userSelectedPortNumber.reset();
        // When the call comes from the observer the key is already gone, and there is nothing to
        // remove.
        if (defaults.objectForKey(userPortKey).isValid())
            defaults.removeObjectForKey(userPortKey);
    } else {
        if (old && *old == *port)
            return;
        // Set before stopServer runs, which looks at this member to decide whether the configured
        // port is forgotten.
        m_userSelectedPortNumber = port;
        const QString text = QString::number(*port);
        if (defaults.stringForKey(userPortKey) != text)
            defaults.setObject(text, userPortKey);
    }
    if (!m_listeningPort) {
        // A start that failed: the port the operator chose instead is tried at once.
        if (m_isEnabled && !m_lastStartError.isEmpty())
            startServer();
        return;
    }
    // Marked before the stop, so the close signal finds it. The start waits for that signal
    // because the old socket has to let go of its port first.
    m_webServerIsRestarting = true;
    stopServer();
}

void NetworkController::useAnyFreePort()
{
    setPortNotice(QString());
    // Has to come before the restart. The configured port holds the number listened on last, so if
    // only the operator's 8080 were dropped, startServer would find 8080 remembered and take it
    // again.
    TSUserDefaults::standardUserDefaults().removeObjectForKey(configuredPortKey);
    if (m_userSelectedPortNumber) {
        // The setter does the rest: it stops a listening server for a restart, or tries again
        // after a failed start.
        setUserSelectedPortNumber(std::nullopt);
        return;
    }
    // With no chosen port the setter would return early, so the restart is arranged here in the
    // same way.
    if (m_listeningPort) {
        m_webServerIsRestarting = true;
        stopServer();
    } else if (m_isEnabled && !m_lastStartError.isEmpty()) {
        startServer();
    }
}

// Runs after each close of the current server's socket, but goes on only when a restart was asked
// for. The mark is cleared afterwards, so a later plain stop stays a stop.
void NetworkController::webServerDidClose()
{
    if (!m_webServerIsRestarting)
        return;
    qCInfo(lcNetwork) << "Server is starting back up";
    startServer();
    m_webServerIsRestarting = false;
}

// The server is stopped while the screen is exchanged, so no new request meets a half-made change.
// After construction this is also the call that first starts an enabled API.
void NetworkController::setWorkspaceController(SportViewController* controller)
{
    stopServer();
    m_workspaceController = controller;
    // The other screen's answer is published before any request comes.
    if (auto* api = m_api0Controller ? dynamic_cast<HTTPAPI0*>(m_api0Controller->api()) : nullptr)
        api->publishScores();
    startServer();
}

// Uses the help server's port and not the API's, so the pages open even while the API is off. It
// is plain HTTP because that server is given no TLS configuration.
QString NetworkController::apiDocumentationURL() const
{
    return QStringLiteral("http://localhost:%1/help/api/0/").arg(m_documentationServer->serverPort());
}

void NetworkController::openAPIDocumentation(QWidget* window)
{
    const QUrl url(apiDocumentationURL());
    if (url.isValid())
        TSURLOpener::open(url, window);
}

#include "moc_NetworkController.cpp"
