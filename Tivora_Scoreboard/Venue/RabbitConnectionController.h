#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

#include "HEURLComponents.h"

class QTimer;
class RabbitClientConnection;
class RabbitConnectionViewController;
class RabbitDelegate;
class RabbitPreferenceViewController;
class RadarDelegate;

// The Hawk-Eye radar-speed feed of a sport screen: consumes the venue's queue
// on its AMQP broker, shows each ball speed (mph, whole number) on the radar
// display and blanks it 10 s after the last one unless the sport holds the
// speed. Main thread only; the AMQP socket runs on the client's thread.
class RabbitConnectionController : public QObject {
    Q_OBJECT
public:
    static constexpr int kClearDelayMs = 10000;

    // Reads the settings and the keychain password, then connects (when the
    // user default HawkeyeEnabled is on) once the keychain has answered.
    explicit RabbitConnectionController(QObject* parent = nullptr);
    // With the given settings, connecting at once.
    explicit RabbitConnectionController(const std::optional<HEURLComponents>& components, QObject* parent = nullptr);
    ~RabbitConnectionController() override;

    std::optional<HEURLComponents> urlComponents() const { return m_urlComponents; }
    void setURLComponents(const std::optional<HEURLComponents>& components);
    RabbitDelegate* delegate() const { return m_delegate; }
    // The sport screen; not owned.
    RadarDelegate* radarDelegate() const { return m_radarDelegate; }
    void setRadarDelegate(RadarDelegate* delegate) { m_radarDelegate = delegate; }
    // Whether a connection is held (made, not necessarily answered).
    bool isConnected() const { return m_connection != nullptr; }

    // Does nothing while HawkeyeEnabled is off; replaces a held connection.
    void connect();
    void disconnect();

    RabbitConnectionViewController* connectionViewController();
    RabbitPreferenceViewController* settingsViewController();

    // One message body as delivered.
    void handleDelivery(const QByteArray& body);
    void triggerClearRadar();
    bool isClearPending() const;

private:
    void init();
    void sendRadarSpeed(const QString& speed);
    void scheduleRadarClear();
    void restartClearTimer();

    std::optional<HEURLComponents> m_urlComponents;
    bool m_componentsSet = false;
    RabbitDelegate* m_delegate = nullptr;
    RadarDelegate* m_radarDelegate = nullptr;
    std::unique_ptr<RabbitClientConnection> m_connection;
    RabbitConnectionViewController* m_connectionViewController = nullptr;
    RabbitPreferenceViewController* m_settingsViewController = nullptr;
    QPointer<QTimer> m_clearTimer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
