/*
 * Sends notifications to the desktop's service over D-Bus and hands the operator's answer back to
 * the program. deliver() opens the bus connection if needed, sends Notify without waiting for it
 * and files the caller's userInfo under the identifier the reply brings; the service's later
 * signals look it up in that table. A missing bus or an error reply leads to a log line and the
 * undelivered handler instead.
 */
#include "TSUserNotifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

#include <atomic>

Q_LOGGING_CATEGORY(lcNotify, "app.notifications")

void TSUserNotifier::deliver(const QString& title, const QString& text, const QString&, const QString&, const QVariantMap&)
{
    qCInfo(lcNotify, "%s: %s", qPrintable(title), qPrintable(text));
}

TSDBusUserNotifier::TSDBusUserNotifier(QObject* parent) : QObject(parent)
{
    // Numbered per instance ("ts_notifications_1", then "ts_notifications_2"): Qt shares one
    // connection between equal names, so closing one notifier would cut off another.
    static std::atomic<int> next{0};
    m_connectionName = QStringLiteral("ts_notifications_%1").arg(++next);
}

TSDBusUserNotifier::~TSDBusUserNotifier()
{
    if (m_connected)
        QDBusConnection::disconnectFromBus(m_connectionName);
}

bool TSDBusUserNotifier::connectBus()
{
    if (m_connected)
        return true;
    // A connection of our own, made on first use: to the session bus the
    // environment names at that moment.
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    QDBusConnection bus = address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName)
                                            : QDBusConnection::connectToBus(address, m_connectionName);
    if (!bus.isConnected()) {
        // Drops the failed connection's name, so that the next deliver() makes a new attempt under
        // it.
        QDBusConnection::disconnectFromBus(m_connectionName);
        return false;
    }
    bus.connect(service, path, service, QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint, QString)));
    bus.connect(service, path, service, QStringLiteral("NotificationClosed"), this, SLOT(notificationClosed(uint, uint)));
    m_connected = true;
    return true;
}

void TSDBusUserNotifier::logFallback(const QString& title, const QString& text, const QString& reason)
{
    qCInfo(lcNotify, "%s: %s (no desktop notification: %s)", qPrintable(title), qPrintable(text), qPrintable(reason));
}

void TSDBusUserNotifier::deliver(const QString& title, const QString& text, const QString& actionTitle,
                                 const QString& otherTitle, const QVariantMap& userInfo)
{
    // Captures copies, as it may run from the reply's callback, when the caller's references are
    // gone.
    auto undelivered = [this, title, text, actionTitle, otherTitle, userInfo](const QString& reason) {
        logFallback(title, text, reason);
        if (m_undelivered)
            m_undelivered(title, text, actionTitle, otherTitle, userInfo);
        emit delivered(0);
    };
    if (!connectBus()) {
        undelivered(QStringLiteral("no session bus"));
        return;
    }
    QDBusConnection bus(m_connectionName);
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    // Key and label alternate; the key is what comes back in ActionInvoked.
    const QStringList actions{showNowAction, actionTitle, dismissAction, otherTitle};
    // Order and exact types follow Notify's signature, hence the casts. Replaced identifier 0 asks
    // for a new notification, and -1 leaves the expiry to the service.
    call << QStringLiteral("Tivora Scoreboard") << uint(0) << QString() << title << text << actions << QVariantMap()
         << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, userInfo, undelivered] {
        watcher->deleteLater();
        QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            undelivered(reply.error().message());
            return;
        }
        m_pending.insert(reply.value(), userInfo);
        emit delivered(reply.value());
    });
}

void TSDBusUserNotifier::actionInvoked(uint identifier, const QString& actionKey)
{
    // The signal may concern another program's notification: an identifier not in the table is
    // ignored.
    const auto it = m_pending.constFind(identifier);
    if (it == m_pending.constEnd())
        return;
    // Copied first, since the removal invalidates the iterator; removed before the handler runs,
    // so one notification activates at most once.
    const QVariantMap info = it.value();
    m_pending.remove(identifier);
    // "default" is a click on the notification itself; Dismiss only closes it.
    if ((actionKey == showNowAction || actionKey == QLatin1String("default")) && m_activated)
        m_activated(info);
}

void TSDBusUserNotifier::notificationClosed(uint identifier, uint) { m_pending.remove(identifier); }

#include "moc_TSUserNotifier.cpp"
