#include "WebRelayController.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QUrlQuery>

#include <cstdio>

#include "WebRelayCue.h"
#include "WebRelayViewController.h"
#include "VenuePanelObservers.h"

WebRelayController::WebRelayController(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
}

WebRelayController::~WebRelayController() { delete m_connectionViewController; }

WebRelayViewController* WebRelayController::connectionViewController()
{
    if (!m_connectionViewController) {
        auto* panel = new WebRelayViewController;
        panel->setConnectionController(this);
        observeLinkForPanel(this, panel, &WebRelayViewController::updateStatus, &WebRelayViewController::updateMessage);
        m_connectionViewController = panel;
    }
    return m_connectionViewController;
}

void WebRelayController::registerKeys(TSKeyRegistrar<WebRelayController>& keys)
{
    keys.key(QStringLiteral("connectionStatus"),
             [](const WebRelayController& c) { return int(c.connectionStatus()); });
    keys.key(QStringLiteral("message"), [](const WebRelayController& c) {
        return c.message() ? QVariant(*c.message()) : QVariant();
    });
    keys.manualNotification(QStringLiteral("connectionStatus")).manualNotification(QStringLiteral("message"));
}

void WebRelayController::setCue(const std::shared_ptr<WebRelayCue>& cue)
{
    m_cue = cue;
    sendRelayRequest(true);
}

void WebRelayController::setConnectionStatus(ConnectionStatus status)
{
    willChangeValueForKey(QStringLiteral("connectionStatus"));
    m_connectionStatus = status;
    didChangeValueForKey(QStringLiteral("connectionStatus"));
}

void WebRelayController::setMessage(const std::optional<QString>& message)
{
    willChangeValueForKey(QStringLiteral("message"));
    m_message = message;
    didChangeValueForKey(QStringLiteral("message"));
}

void WebRelayController::sendRelayRequest(bool check)
{
    if (check) {
        setConnectionStatus(ConnectionStatus::none);
        send(std::nullopt);
    } else {
        send(QStringLiteral("2"));
    }
}

void WebRelayController::switchRelayOff() { send(QStringLiteral("0")); }

QUrl WebRelayController::relayURL(const std::optional<QString>& relayState) const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setPath(QStringLiteral("/state.xml"));
    if (m_cue) {
        url.setHost(m_cue->hostURL());
        const qint64 port = m_cue->portNumber();
        if (port >= 0 && port <= 65535)
            url.setPort(int(port));
    }
    if (relayState) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("relayState"), *relayState);
        url.setQuery(query);
    }
    return url;
}

QString WebRelayController::messageForDate(const QDateTime& date)
{
    const int hour = date.time().hour() % 12;
    return date.toString(QStringLiteral("yyyy-MM-dd ")) + QStringLiteral("%1").arg(hour == 0 ? 12 : hour, 2, 10, QLatin1Char('0')) +
           date.toString(QStringLiteral(":mm:ss"));
}

void WebRelayController::send(const std::optional<QString>& relayState)
{
    const QUrl url = relayURL(relayState);
    QNetworkRequest request(url);
    request.setTransferTimeout(60000);
    request.setRawHeader("cache-control", "no-cache");
    // No host gives a request that fails, as an unreachable relay does.
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        handleRelayResponse(reply);
        reply->deleteLater();
    });
}

void WebRelayController::handleRelayResponse(QNetworkReply* reply)
{
    // Any answer counts, whatever its status code; only a transport error fails.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (!answered && reply->error() != QNetworkReply::NoError) {
        std::printf("%s\n", qPrintable(reply->errorString()));
        std::fflush(stdout);
        setConnectionStatus(ConnectionStatus::unavailable);
        return;
    }
    const QByteArray data = reply->readAll();
    if (!answered) {
        std::printf("Error - not connected to server\n");
        std::fflush(stdout);
        setConnectionStatus(ConnectionStatus::unavailable);
        return;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(data);
    if (utf8.hasError())
        return;
    setConnectionStatus(ConnectionStatus::available);
    setMessage(messageForDate(QDateTime::currentDateTime()));
}

#include "moc_WebRelayController.cpp"
