#pragma once

#include <QColor>
#include <QMetaObject>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

#include "TSObject.h"
#include "TSPaths.h"

class QObject;
class QTimer;

// The application's user defaults: a registration domain (the values the
// program ships, registered at start from standard_defaults.plist) under a
// persistent domain (the values the user set, kept in an XML property list
// "<identifier>.plist" in the preferences folder). A key reads from the
// persistent domain first, then from the registration domain.
//
// Changes are written soon after they are made (and at the latest by
// synchronize(), at application quit and when the object is destroyed), always
// atomically. A persistent file that cannot be read is set aside as
// "<name>.unreadable" and logged; it is never overwritten.
//
// Each key is a key-value-observable key of the object: observe("TSAudioDelay",
// options, callback) as on any TSObject, or the plain observe(key, callback)
// below with the old and the new value. Keys
// change and are observed on the main thread; the getters may be called from
// any thread.
class TSUserDefaults : public TSObject {
    TS_OBJECT(TSUserDefaults, TSObject)

public:
    // The defaults of this application, in TSPaths::preferencesFolder().
    static TSUserDefaults& standardUserDefaults();

    // Defaults kept in folder/<identifier>.plist; nothing is created until a
    // value is written.
    explicit TSUserDefaults(const QString& folder, const QString& identifier = TSPaths::applicationIdentifier());
    ~TSUserDefaults() override;
    TSUserDefaults(const TSUserDefaults&) = delete;
    TSUserDefaults& operator=(const TSUserDefaults&) = delete;

    QString identifier() const { return m_identifier; }
    QString filePath() const { return m_filePath; }

    // Reading. The typed getters convert as the platform does: numbers and
    // numeric text into one another, "YES"/"true"/non-zero for booleans; a
    // missing key or a value of another kind gives 0, false, or empty.
    QVariant objectForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;
    QStringList stringArrayForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    float floatForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    QVariantList arrayForKey(const QString& key) const;
    QVariantMap dictionaryForKey(const QString& key) const;
    QByteArray dataForKey(const QString& key) const;
    // A colour stored by setColor (a keyed archive in the key's data); none
    // when the key holds no data or the data is not an archived colour.
    std::optional<QColor> colorForKey(const QString& key) const;

    // Writing into the persistent domain. An invalid value removes the key; a
    // value without a property-list form is refused and logged.
    void setObject(const QVariant& value, const QString& key);
    void setInteger(qint64 value, const QString& key) { setObject(QVariant(value), key); }
    void setDouble(double value, const QString& key) { setObject(QVariant(value), key); }
    void setFloat(float value, const QString& key) { setObject(QVariant(double(value)), key); }
    void setBool(bool value, const QString& key) { setObject(QVariant(value), key); }
    // An invalid colour removes the key.
    void setColor(const QColor& color, const QString& key);
    // The key reads its registered value again.
    void removeObjectForKey(const QString& key);

    // Writes pending changes now. False (and logged) when the file could not
    // be written; the changes stay pending.
    bool synchronize(TSError* error = nullptr);

    // The registration domain. registerDefaults adds to it (a key registered
    // again takes the new value); it is never written to disk.
    void registerDefaults(const QVariantMap& defaults);
    // Registers the dictionary of a property-list file. False, with error
    // filled, when the file is missing, unreadable or holds no dictionary.
    bool registerDefaultsFromFile(const QString& path, TSError* error = nullptr);
    QVariantMap registrationDomain() const;

    // The persistent domain of this application alone, by name as the
    // platform has it (another name gives an empty domain and changes nothing).
    QVariantMap persistentDomain() const;
    QVariantMap persistentDomainForName(const QString& name) const;
    void setPersistentDomain(const QVariantMap& domain);
    void setPersistentDomain(const QVariantMap& domain, const QString& name);
    void removePersistentDomainForName(const QString& name);

    // Every key with the value it reads as: registration values overlaid with
    // the persistent ones.
    QVariantMap dictionaryRepresentation() const;

    // Key-value coding reaches the defaults: valueForKey reads objectForKey,
    // setValueForKey writes setObject.
    QVariant valueForUndefinedKey(const QString& key) const override;
    void setValueForUndefinedKey(const QString& key, const QVariant& value) override;

    // Observation of one key: callback(old, new) after every change of the
    // value the key reads as, and once at once with (invalid, current) when
    // initial is set. The observation ends with the token.
    using KeyCallback = std::function<void(const QVariant& oldValue, const QVariant& newValue)>;
    TSObservation observe(const QString& key, KeyCallback callback, bool initial = false) const;
    using TSObject::observe;

    // Delay between a change and its write.
    static constexpr int writeDelayMs = 250;

private:
    void load();
    void setAsideUnreadableFile(const QString& reason);
    void scheduleWrite();
    // Replaces both domains' view of the given keys, sending will/did-change
    // for every key whose value changes.
    void changeDomains(const std::function<void(QVariantMap& registration, QVariantMap& persistent)>& change);

    const QString m_identifier;
    const QString m_folder;
    const QString m_filePath;

    mutable QMutex m_mutex;
    QVariantMap m_registration;
    QVariantMap m_persistent;
    bool m_dirty = false;
    bool m_writeBlocked = false; // the file could not be read nor set aside

    std::unique_ptr<QObject> m_writeContext;
    QTimer* m_writeTimer = nullptr;
    QMetaObject::Connection m_timeoutConnection;
    QMetaObject::Connection m_quitConnection;
};

// The short form a file's code uses (`using TSDefaults::defaults;`): the
// application's defaults.
namespace TSDefaults {
inline TSUserDefaults& defaults() { return TSUserDefaults::standardUserDefaults(); }
} // namespace TSDefaults
