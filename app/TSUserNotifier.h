#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

// User notifications with an action button. The base only logs a line.
class TSUserNotifier {
public:
    using ActivationHandler = std::function<void(const QVariantMap& userInfo)>;

    virtual ~TSUserNotifier() = default;
    virtual void deliver(const QString& title, const QString& text, const QString& actionTitle,
                         const QString& otherTitle, const QVariantMap& userInfo);
    // Called on the main thread when the operator chose a notification or its
    // action button (not when it was dismissed).
    void setActivationHandler(ActivationHandler handler) { m_activated = std::move(handler); }
    // Called on the main thread with a notification the desktop could not
    // show, so the program shows it itself.
    using UndeliveredHandler = std::function<void(const QString& title, const QString& text, const QString& actionTitle,
                                                  const QString& otherTitle, const QVariantMap& userInfo)>;
    void setUndeliveredHandler(UndeliveredHandler handler) { m_undelivered = std::move(handler); }

protected:
    ActivationHandler m_activated;
    UndeliveredHandler m_undelivered;
};

// Desktop notifications through org.freedesktop.Notifications on the session
// bus, with the actions "TS_SHOW_NOW" and "TS_DISMISS"; where no
// notification service answers, a log line and the undelivered handler.
class TSDBusUserNotifier : public QObject, public TSUserNotifier {
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString path = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString showNowAction = QStringLiteral("TS_SHOW_NOW");
    static inline const QString dismissAction = QStringLiteral("TS_DISMISS");

    explicit TSDBusUserNotifier(QObject* parent = nullptr);
    ~TSDBusUserNotifier() override;

    void deliver(const QString& title, const QString& text, const QString& actionTitle, const QString& otherTitle,
                 const QVariantMap& userInfo) override;
    // Notifications shown and not yet answered or closed.
    int pendingCount() const { return int(m_pending.size()); }

signals:
    // A Notify call was answered (its identifier), or failed (0).
    void delivered(uint identifier);

private slots:
    void actionInvoked(uint identifier, const QString& actionKey);
    void notificationClosed(uint identifier, uint reason);

private:
    bool connectBus();
    void logFallback(const QString& title, const QString& text, const QString& reason);

    QString m_connectionName;
    bool m_connected = false;
    QHash<uint, QVariantMap> m_pending;
};
