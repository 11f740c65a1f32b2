/*
 * Turns message bodies from the venue queue into radar speeds and owns the link they arrive on.
 * Settings come from the user defaults or the caller; connect() builds the URI from them and
 * starts a client whose deliveries end up in handleDelivery(). From there a decoded speed goes two
 * ways: to the delegate, which the settings panel observes, and to the radar display, followed by
 * a timer that blanks it. The delegate lives as long as the controller, while the client is made
 * anew for each connect().
 */
#include "RabbitConnectionController.h"

#include <QTimer>

#include "RabbitClientConnection.h"
#include "RabbitConnectionViewController.h"
#include "RabbitDelegate.h"
#include "RabbitPreferenceViewController.h"
#include "SportScreenCollaborators.h"
#include "TSMainThread.h"
#include "TSUserDefaults.h"

RabbitConnectionController::RabbitConnectionController(QObject* parent)
    : QObject(parent), m_delegate(new RabbitDelegate(this))
{
    QPointer<RabbitConnectionController> self(this);
    // The answer may come after this object is gone, hence the guarded pointer instead of a bare
    // this.
    HEURLComponents::fromUserDefaults(this, [self](std::optional<HEURLComponents> components) {
        // Settings stored by the pane meanwhile win over the late answer.
        if (!self || self->m_componentsSet)
            return;
        self->m_urlComponents = std::move(components);
        self->connect();
    });
}

// An empty optional is accepted too: connect() then stops before it makes a client.
RabbitConnectionController::RabbitConnectionController(const std::optional<HEURLComponents>& components,
                                                       QObject* parent)
    : QObject(parent), m_urlComponents(components), m_componentsSet(true), m_delegate(new RabbitDelegate(this))
{
    connect();
}

// The client goes first because it holds a bare pointer to the delegate. The delegate is a child
// object, deleted only by the QObject base destructor, so it is still there for both steps.
RabbitConnectionController::~RabbitConnectionController()
{
    *m_alive = false;
    if (m_connection && m_delegate)
        m_delegate->connectionEnded();
    // The client closes its socket on its own thread.
    m_connection.reset();
    // The panel's popup may have become the parent of the settings view. Deleting the panel then
    // deletes that view as well, and the settings controller finds its guarded pointer null.
    delete m_connectionViewController;
    delete m_settingsViewController;
}

// Only stores the settings; a held connection keeps its old URI until connect() is called. Setting
// the flag makes the constructor's pending keychain answer be dropped.
void RabbitConnectionController::setURLComponents(const std::optional<HEURLComponents>& components)
{
    m_componentsSet = true;
    m_urlComponents = components;
}

void RabbitConnectionController::connect()
{
    if (!TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("HawkeyeEnabled")))
        return;
    // The old link ends before the new settings are checked, so missing or invalid settings leave
    // no connection at all.
    if (m_connection)
        disconnect();
    VenuePrintLine(QStringLiteral("\"Start Connection\""));
    if (!m_urlComponents)
        return;
    QUrl url = m_urlComponents->makeURLComponents();
    if (!url.isValid() || url.isEmpty())
        return;
    // The AMQP URI names the virtual host as one escaped segment ("/" is "%2F").
    url.setPath(QStringLiteral("/") + QString::fromLatin1(QUrl::toPercentEncoding(m_urlComponents->virtualHost)),
                QUrl::StrictMode);
    // FullyEncoded keeps the escapes set above: a virtual host "a/b" stays the single segment
    // "/a%2Fb" and does not split into two.
    m_connection = std::make_unique<RabbitClientConnection>(url.toString(QUrl::FullyEncoded), m_delegate);
    std::weak_ptr<bool> alive = m_alive;
    m_connection->start(m_urlComponents->venueQueueName, [this, alive](const QByteArray& body) {
        if (alive.lock())
            handleDelivery(body);
    });
    // start() returns before the broker has answered, so the status reads available at first;
    // failedToConnect() turns it to unavailable if the attempt fails.
    m_delegate->setConnectionStatus(ConnectionStatus::available);
}

// Also works with no connection held: the status still goes back to none.
void RabbitConnectionController::disconnect()
{
    VenuePrintLine(QStringLiteral("\"End Connection\""));
    m_delegate->connectionEnded();
    m_delegate->setConnectionStatus(ConnectionStatus::none);
    if (m_connection)
        m_connection->close();
    m_connection.reset();
}

// A body that cannot be decoded changes the status only; the speed on the display and a running
// clear timer stay as they are. A speed of 92.6 mph is shown as "93".
void RabbitConnectionController::handleDelivery(const QByteArray& body)
{
    QString error;
    const std::optional<Response> response = Response::decode(body, &error);
    if (!response) {
        m_delegate->setConnectionStatus(ConnectionStatus::unavailable);
        VenuePrintLine(QStringLiteral("Consume Error:\r ") + error);
        return;
    }
    m_delegate->updateWith(response);
    sendRadarSpeed(QString::asprintf("%.0f", double(response->speed.mph)));
    scheduleRadarClear();
}

void RabbitConnectionController::sendRadarSpeed(const QString& speed)
{
    std::weak_ptr<bool> alive = m_alive;
    // m_radarDelegate is read when the block runs, so a screen detached before then gets nothing.
    dispatchMain([this, alive, speed] {
        if (alive.lock() && m_radarDelegate)
            m_radarDelegate->setRadarSpeed(speed);
    });
}

void RabbitConnectionController::scheduleRadarClear()
{
    if (!m_radarDelegate || m_radarDelegate->shouldHoldRadarSpeed())
        return;
    restartClearTimer();
}

// Each speed starts the full delay again: with messages at 0 s and 7 s the display is blanked at
// 17 s, not at 10 s.
void RabbitConnectionController::restartClearTimer()
{
    delete m_clearTimer.data();
    m_clearTimer = new QTimer(this);
    m_clearTimer->setSingleShot(true);
    m_clearTimer->setInterval(kClearDelayMs);
    QObject::connect(m_clearTimer, &QTimer::timeout, this, &RabbitConnectionController::triggerClearRadar);
    m_clearTimer->start();
}

bool RabbitConnectionController::isClearPending() const { return m_clearTimer && m_clearTimer->isActive(); }

void RabbitConnectionController::triggerClearRadar()
{
    // This runs inside the timer's own timeout signal, so the timer must not be deleted on the
    // spot. Clearing the pointer makes isClearPending() false at once.
    if (m_clearTimer)
        m_clearTimer->deleteLater();
    m_clearTimer = nullptr;
    sendRadarSpeed(QStringLiteral(" "));
}

RabbitConnectionViewController* RabbitConnectionController::connectionViewController()
{
    if (!m_connectionViewController) {
        m_connectionViewController = new RabbitConnectionViewController;
        m_connectionViewController->setConnectionDelegate(m_delegate);
        m_connectionViewController->setConnectionController(this);
        RabbitConnectionViewController* panel = m_connectionViewController;
        std::vector<TSObservation> observers;
        observers.push_back(m_delegate->observe(QStringLiteral("connectionStatus"), TSKeyValueObservingOption::New,
                                                [panel](const TSKeyValueChange&) { panel->updateStatus(); }));
        // The panel shows the date, yet the speed is observed: updateWith() sets the date first,
        // so it is already the new one here. The bare panel pointer holds because the panel owns
        // these observations.
        observers.push_back(m_delegate->observe(QStringLiteral("speed"), TSKeyValueObservingOption::New,
                                                [panel](const TSKeyValueChange&) { panel->updateLastUpdate(); }));
        panel->setConnectionObservers(std::move(observers));
    }
    return m_connectionViewController;
}

RabbitPreferenceViewController* RabbitConnectionController::settingsViewController()
{
    if (!m_settingsViewController) {
        m_settingsViewController = new RabbitPreferenceViewController;
        m_settingsViewController->setConnectionController(this);
    }
    return m_settingsViewController;
}

#include "moc_RabbitConnectionController.cpp"
