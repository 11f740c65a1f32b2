#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

#include "ConnectionStatus.h"
#include "TSObject.h"

class QNetworkAccessManager;
class QNetworkReply;
class WebRelayCue;
class WebRelayViewController;


// Switches the web relay of the horn with plain HTTP requests to
// "/state.xml" at the cue's host and port: a check (no query), the pulse
// (relayState=2) and off (relayState=0). The status and the time of the last
// answer are observable ("connectionStatus", "message"); they change on the
// thread the answers arrive on (the controller's).
class WebRelayController : public QObject, public TSObject {
    Q_OBJECT
    TS_OBJECT(WebRelayController, TSObject)
public:
    explicit WebRelayController(QObject* parent = nullptr);
    ~WebRelayController() override;

    std::shared_ptr<WebRelayCue> cue() const { return m_cue; }
    // Stores the cue and runs a connection check.
    void setCue(const std::shared_ptr<WebRelayCue>& cue);
    ConnectionStatus connectionStatus() const { return m_connectionStatus; }
    void setConnectionStatus(ConnectionStatus status);
    std::optional<QString> message() const { return m_message; }
    void setMessage(const std::optional<QString>& message);

    // check: the connection check; otherwise the pulse that sounds the horn.
    void sendRelayRequest(bool check);
    void switchRelayOff();

    // The status panel of this relay, made on first request; the controller
    // owns it.
    WebRelayViewController* connectionViewController();

    QUrl relayURL(const std::optional<QString>& relayState) const;
    // "yyyy-MM-dd hh:mm:ss", 12-hour clock without a marker.
    static QString messageForDate(const QDateTime& date);

private:
    static void registerKeys(TSKeyRegistrar<WebRelayController>& keys);
    void send(const std::optional<QString>& relayState);
    void handleRelayResponse(QNetworkReply* reply);

    std::shared_ptr<WebRelayCue> m_cue;
    ConnectionStatus m_connectionStatus = ConnectionStatus::none;
    std::optional<QString> m_message;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<WebRelayViewController> m_connectionViewController;
};
