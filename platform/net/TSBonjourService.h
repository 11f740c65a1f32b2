#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

// One registered DNS-SD service (Bonjour). The registration runs on the
// event loop of the object's thread. Without a running mDNS daemon the
// registration fails at once (register answers false); the caller logs it
// and carries on.
class TSBonjourService : public QObject {
    Q_OBJECT
public:
    explicit TSBonjourService(QObject* parent = nullptr);
    ~TSBonjourService() override;

    // Registers name (empty: the computer's name) of type ("_x._tcp") in
    // domain ("local.") on port; the daemon renames it when the name is
    // taken. interfaceIndex 0 announces on every interface, -1 on this
    // computer only. False with errorText when the registration cannot start.
    bool registerService(const QString& name, const QString& type, const QString& domain, quint16 port,
                         const QByteArray& txtRecord = QByteArray(), int interfaceIndex = 0, QString* errorText = nullptr);
    void unregisterService();
    bool isRegistered() const;
    // The name as published (after any renaming); empty until then.
    QString publishedName() const { return m_publishedName; }

signals:
    void published(const QString& name);
    void publishFailed(const QString& errorText);

private:
    struct Registration;
    std::unique_ptr<Registration> m_registration;
    QString m_publishedName;
};
