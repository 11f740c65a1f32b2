#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

#include "ConnectionStatus.h"
#include "RabbitClientConnection.h"
#include "Response.h"
#include "TSLogOnce.h"
#include "TSObject.h"

// The Hawk-Eye link's connection delegate: the link status, the text of the
// last speed and the time the last message was handled. Observable keys:
// "connectionStatus", "speed", "date" (main thread; every set notifies, also
// when the value is the same).
class RabbitDelegate : public QObject, public TSObject, public RabbitClientDelegate {
    Q_OBJECT
    TS_OBJECT(RabbitDelegate, TSObject)
public:
    explicit RabbitDelegate(QObject* parent = nullptr);

    ConnectionStatus connectionStatus() const { return m_connectionStatus; }
    void setConnectionStatus(ConnectionStatus status);
    std::optional<QString> speed() const { return m_speed; }
    void setSpeed(const std::optional<QString>& speed);
    std::optional<QString> date() const { return m_date; }
    void setDate(const std::optional<QString>& date);
    const std::optional<Response>& response() const { return m_response; }

    // Records a decoded message: the date first, then the speed.
    void updateWith(const std::optional<Response>& response);

    // "yyyy-MM-dd hh:mm:ss" on the 12-hour clock, without a marker.
    static QString formattedDate(const QDateTime& when);

    // RabbitClientDelegate
    void failedToConnect(const QString& error) override;
    void disconnectedWithError(const QString& error) override;
    void channelError(const QString& error) override;
    void willStartRecovery() override;
    void startingRecovery() override;
    void recoveredConnection() override;
    // The connection was ended: a recovery still trying is over too.
    void connectionEnded();

private:
    static void registerKeys(TSKeyRegistrar<RabbitDelegate>& keys);

    ConnectionStatus m_connectionStatus = ConnectionStatus::none;
    std::optional<QString> m_speed;
    std::optional<QString> m_date;
    std::optional<Response> m_response;
    // Every recovery attempt: "Starting Recovery..." once, its end with the count.
    TSLogOnce m_recovery;
};

// A line of the venue links on standard output.
void VenuePrintLine(const QString& line);
