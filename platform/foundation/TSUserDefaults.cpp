/*
 * Keeps two maps of settings under one mutex, answers typed reads from them and saves the
 * persistent map to a property list. Construction loads the file, or sets it aside if it cannot be
 * used. Single-key setters edit the persistent map directly, while bulk changes go through
 * changeDomains(), which works out which keys now read differently. Both announce a change before
 * and after storing it, with the mutex released, and then start a delayed write that ends in
 * synchronize(). The mutex is not recursive, so it must not be held while observers run or while
 * calling another method that locks it.
 */
#include "TSUserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <limits>

#include "TSAtomicFile.h"
#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"
#include "TSPropertyList.h"

Q_LOGGING_CATEGORY(lcDefaults, "foundation.defaults")

namespace {

// The leading integer of a text, as the platform reads numeric text: white
// space, an optional sign, digits; anything after is ignored; no digits is 0.
qint64 leadingInteger(const QString& text)
{
    // Static, so the pattern is compiled once and shared by later calls. For example "  -12px"
    // gives -12 and "abc" gives 0.
    static const QRegularExpression pattern(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const qint64 number = match.captured(1).toLongLong(&ok);
    if (ok)
        return number;
    // The pattern guarantees digits, so the conversion can fail here only by overflow. The result
    // is then the limit on the side of the sign: twenty nines give the largest qint64, and the
    // same text with a minus gives the smallest.
    return match.captured(1).startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min()
                                                          : std::numeric_limits<qint64>::max();
}

// The real number at the start of a text, 0 when there is none. The exponent counts only when
// digits follow it, so "1.5e3x" gives 1500 but "1.5e" gives 1.5. The decimal separator is a point
// whatever the user's locale, so "2,5" gives 2.
double leadingReal(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return 0;
    return match.captured(1).toDouble();
}

// Text is true when, after white space, a sign and leading zeros, it begins
// with Y, y, T, t or a digit 1 to 9.
bool leadingBool(const QString& text)
{
    // Each step below moves i past one optional part, and the character it stops at decides. "007"
    // stops at the 7 and is true; "-0.5" stops at the point and is false; "0" runs off the end and
    // is false.
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t')
           || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

// The text form of a scalar value, and a null string for other kinds such as arrays, dictionaries
// and data. Booleans become "1" and "0", which leadingBool() and leadingInteger() read back
// correctly.
QString numberString(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
        // Seventeen significant digits are enough to read the same double back, at the price of
        // longer text: 0.1 becomes "0.10000000000000001".
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return QString();
    }
}

} // namespace

TSUserDefaults& TSUserDefaults::standardUserDefaults()
{
    // Built on the first call, with the folder and identifier that TSPaths gives at that moment;
    // later calls return the same object.
    static TSUserDefaults defaults(TSPaths::preferencesFolder(), TSPaths::applicationIdentifier());
    // Written again when the application object goes away, while its folders
    // (and, in tests, their temporary home) still exist.
    static const bool hooked = [] {
        // Post routines run while the QCoreApplication is being destroyed. The static beside it
        // makes sure the routine is added once, however often this function is called.
        qAddPostRoutine([] { TSUserDefaults::standardUserDefaults().synchronize(); });
        return true;
    }();
    (void)hooked;
    return defaults;
}

// Loads without the mutex, since no other thread can know the object yet. Loading does not mark
// the domain dirty, so merely opening the defaults writes nothing.
TSUserDefaults::TSUserDefaults(const QString& folder, const QString& identifier)
    : m_identifier(identifier)
    , m_folder(QDir::cleanPath(folder))
    , m_filePath(QDir::cleanPath(folder) + QLatin1Char('/') + identifier + QStringLiteral(".plist"))
{
    load();
}

TSUserDefaults::~TSUserDefaults()
{
    // The connections go first, so that neither the timer nor the quit signal can start a new
    // synchronize() on an object being destroyed.
    if (m_writeContext) {
        QObject::disconnect(m_timeoutConnection);
        QObject::disconnect(m_quitConnection);
    }
    bool dirty;
    {
        // The flag is read in its own scope because synchronize() locks the same mutex and would
        // deadlock if it were still held.
        QMutexLocker lock(&m_mutex);
        dirty = m_dirty;
    }
    if (dirty)
        synchronize();
    // The timer lives in the application's thread and is deleted there.
    if (m_writeContext && m_writeContext->thread() != QThread::currentThread() && QCoreApplication::instance())
        m_writeContext.release()->deleteLater();
}

// Fills the persistent domain from the file. A missing file is normal and leaves it empty. A file
// that cannot be parsed, or whose top level is not a dictionary, is moved out of the way, and the
// domain starts empty too.
void TSUserDefaults::load()
{
    QFileInfo info(m_filePath);
    if (!info.exists())
        return;
    TSError error;
    const QVariant value = TSPropertyList::propertyListWithContentsOfFile(m_filePath, &error);
    if (!value.isValid()) {
        setAsideUnreadableFile(error.localizedDescription());
        return;
    }
    if (value.metaType().id() != QMetaType::QVariantMap) {
        setAsideUnreadableFile(QStringLiteral("%1 holds no dictionary").arg(m_filePath));
        return;
    }
    m_persistent = value.toMap();
}

void TSUserDefaults::setAsideUnreadableFile(const QString& reason)
{
    // A non-empty result means the file was moved, so its path is free for a new one. Otherwise
    // the unread file is still there, and the flag makes synchronize() refuse to replace it.
    // Nothing clears the flag during the object's life.
    if (!TSAtomicFile::setAsideUnreadableFile(m_filePath, reason).isEmpty())
        return;
    m_writeBlocked = true;
    qCCritical(lcDefaults).noquote()
        << QStringLiteral("The user defaults cannot be read (%1) nor set aside; changes will not be written to %2")
               .arg(reason, m_filePath);
}

QVariant TSUserDefaults::objectForKey(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    // Presence decides, not the value: a key found here hides its registered value even when it
    // holds an empty string or 0. A key in neither domain gives an invalid QVariant, which the
    // typed getters turn into their empty result.
    auto it = m_persistent.constFind(key);
    if (it != m_persistent.constEnd())
        return it.value();
    return m_registration.value(key);
}

QString TSUserDefaults::stringForKey(const QString& key) const
{
    return numberString(objectForKey(key));
}

QStringList TSUserDefaults::stringArrayForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.metaType().id() != QMetaType::QVariantList)
        return {};
    QStringList strings;
    // All or nothing: one item that is not a string makes the whole result empty, so a list of "a"
    // and 3 gives no strings instead of a shortened list.
    for (const QVariant& item : value.toList()) {
        if (item.metaType().id() != QMetaType::QString)
            return {};
        strings.append(item.toString());
    }
    return strings;
}

qint64 TSUserDefaults::integerForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return value.toLongLong();
    case QMetaType::ULongLong:
        // Values above the signed range are capped at its maximum; a plain cast would turn them
        // negative.
        return qint64(std::min(value.toULongLong(), quint64(std::numeric_limits<qint64>::max())));
    case QMetaType::Double: {
        const double number = value.toDouble();
        // Converting NaN or an out-of-range double to an integer is undefined in C++, so those
        // cases are settled before the cast. The bound is 2 to the power 63, one more than the
        // largest qint64, hence the >= test. What remains is cut toward zero: 3.9 gives 3 and -3.9
        // gives -3.
        if (std::isnan(number))
            return 0;
        if (number >= 9.2233720368547758e18)
            return std::numeric_limits<qint64>::max();
        if (number <= -9.2233720368547758e18)
            return std::numeric_limits<qint64>::min();
        return qint64(number);
    }
    case QMetaType::QString:
        return leadingInteger(value.toString());
    default:
        return 0;
    }
}

// The same choice by stored type as integerForKey(), but without clamping. Integers beyond 2 to
// the power 53 may be rounded, as a double cannot hold them all.
double TSUserDefaults::doubleForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return value.toDouble();
    case QMetaType::QString:
        return leadingReal(value.toString());
    default:
        return 0;
    }
}

float TSUserDefaults::floatForKey(const QString& key) const
{
    return float(doubleForKey(key));
}

bool TSUserDefaults::boolForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Only zero or non-zero matters, so reading a negative number as unsigned does no harm: -1
        // becomes a large value and is still true.
        return value.toULongLong() != 0;
    case QMetaType::Double:
        return value.toDouble() != 0;
    case QMetaType::QString:
        return leadingBool(value.toString());
    default:
        return false;
    }
}

QVariantList TSUserDefaults::arrayForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.metaType().id() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

QVariantMap TSUserDefaults::dictionaryForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.metaType().id() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QByteArray TSUserDefaults::dataForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.metaType().id() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

std::optional<QColor> TSUserDefaults::colorForKey(const QString& key) const
{
    const QByteArray data = dataForKey(key);
    // Covers a missing key, a value of another kind and empty data alike, since dataForKey() gives
    // an empty array for each.
    if (data.isEmpty())
        return std::nullopt;
    return TSKeyedUnarchiver::unarchivedColorFromData(data);
}

// Runs change on copies of both domains, compares what every key reads as before and after, and
// stores the copies between the will and did notifications. A registered value that changes from 5
// to 7 is announced if the user set nothing, but not if the persistent domain holds 3, because the
// key reads 3 both times.
void TSUserDefaults::changeDomains(const std::function<void(QVariantMap&, QVariantMap&)>& change)
{
    QVariantMap registration;
    QVariantMap persistent;
    {
        QMutexLocker lock(&m_mutex);
        registration = m_registration;
        persistent = m_persistent;
    }
    QVariantMap newRegistration = registration;
    QVariantMap newPersistent = persistent;
    change(newRegistration, newPersistent);

    auto effective = [](const QVariantMap& reg, const QVariantMap& per, const QString& key) {
        auto it = per.constFind(key);
        return it != per.constEnd() ? it.value() : reg.value(key);
    };
    // The keys of all four maps are needed: a removed key is found only in the old ones and an
    // added key only in the new ones.
    QSet<QString> keys;
    for (const QVariantMap* map : {&registration, &persistent, &newRegistration, &newPersistent})
        for (auto it = map->cbegin(); it != map->cend(); ++it)
            keys.insert(it.key());
    QStringList changed;
    for (const QString& key : keys) {
        const QVariant before = effective(registration, persistent, key);
        const QVariant after = effective(newRegistration, newPersistent, key);
        // QVariant can call values of different types equal after converting them, such as 1 and
        // true, so the types are compared as well.
        if (before.metaType() != after.metaType() || before != after)
            changed.append(key);
    }
    // A QSet has no defined order; sorting makes observers hear of the keys in the same order on
    // each run.
    changed.sort();

    for (const QString& key : changed)
        willChangeValueForKey(key);
    // Judged apart from the changed keys. A persistent value equal to the registered one alters no
    // reading but still has to be saved, while a change of registered values alone needs no write.
    const bool persistentChanged = newPersistent != persistent;
    {
        QMutexLocker lock(&m_mutex);
        m_registration = newRegistration;
        m_persistent = newPersistent;
        if (persistentChanged)
            m_dirty = true;
    }
    for (const QString& key : changed)
        didChangeValueForKey(key);
    if (persistentChanged)
        scheduleWrite();
}

void TSUserDefaults::setObject(const QVariant& value, const QString& key)
{
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    // The normalized form is what gets stored. When there is none, isValidPropertyList() is called
    // just to obtain the reason for the log, and the previous value stays.
    const QVariant plain = TSPropertyList::normalized(value);
    if (!plain.isValid()) {
        TSError problem;
        TSPropertyList::isValidPropertyList(value, &problem);
        qCWarning(lcDefaults).noquote()
            << QStringLiteral("The user default \"%1\" was not set: %2").arg(key, problem.localizedDescription());
        return;
    }
    // Every set is a change for observers, even of an equal value.
    willChangeValueForKey(key);
    {
        QMutexLocker lock(&m_mutex);
        m_persistent.insert(key, plain);
        m_dirty = true;
    }
    didChangeValueForKey(key);
    scheduleWrite();
}

void TSUserDefaults::setColor(const QColor& color, const QString& key)
{
    if (!color.isValid()) {
        removeObjectForKey(key);
        return;
    }
    setObject(TSKeyedArchiver::archivedDataWithRootObject(QVariant(color)), key);
}

void TSUserDefaults::removeObjectForKey(const QString& key)
{
    {
        QMutexLocker lock(&m_mutex);
        // A key that is absent or merely registered has nothing to remove, so observers are not
        // told and no write is scheduled. With 5 registered and 8 set, removal makes the key go
        // from 8 back to 5.
        if (!m_persistent.contains(key))
            return;
    }
    willChangeValueForKey(key);
    {
        QMutexLocker lock(&m_mutex);
        m_persistent.remove(key);
        m_dirty = true;
    }
    didChangeValueForKey(key);
    scheduleWrite();
}

// Starts or restarts the single-shot timer, so a burst of changes ends in one write: with a delay
// of 250 ms, changes at 0, 100 and 200 ms are written at about 450 ms. The timer is created by the
// first change made while an application object exists.
void TSUserDefaults::scheduleWrite()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return; // written by synchronize() or at destruction
    QMutexLocker lock(&m_mutex);
    if (!m_writeTimer) {
        m_writeContext = std::make_unique<QObject>();
        // Owned by the context as its child, so it moves to the application's thread and is
        // deleted together with it. The context is also the receiver of both connections, which
        // makes their lambdas run in that thread.
        m_writeTimer = new QTimer(m_writeContext.get());
        m_writeTimer->setSingleShot(true);
        m_writeTimer->setInterval(writeDelayMs);
        m_timeoutConnection = QObject::connect(m_writeTimer, &QTimer::timeout, m_writeContext.get(), [this] { synchronize(); });
        m_quitConnection = QObject::connect(app, &QCoreApplication::aboutToQuit, m_writeContext.get(), [this] {
            // Quitting writes at once, so the pending timeout is no longer needed.
            m_writeTimer->stop();
            synchronize();
        });
        m_writeContext->moveToThread(app->thread());
    }
    // A QTimer may be started only from the thread it lives in; a change made elsewhere queues the
    // start to that thread.
    if (QThread::currentThread() == m_writeTimer->thread())
        m_writeTimer->start();
    else
        QMetaObject::invokeMethod(m_writeTimer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
}

bool TSUserDefaults::synchronize(TSError* error)
{
    // Held through the file write, so no change can slip in between saving the map and clearing
    // the dirty flag. Readers on other threads wait for that time.
    QMutexLocker lock(&m_mutex);
    if (!m_dirty)
        return true;
    TSError failure;
    if (m_writeBlocked) {
        failure = TSError(TSCocoaErrorDomain, TSFileWriteUnknownError,
                          {{TSLocalizedDescriptionKey,
                            QStringLiteral("%1 could not be read nor set aside, so it is not overwritten").arg(m_filePath)},
                           {TSFilePathErrorKey, m_filePath}});
    } else if (TSPaths::makeFolder(m_folder, &failure)
               && TSPropertyList::writePropertyListToFile(m_persistent, m_filePath, &failure)) {
        // Reached only after both the folder and the file succeeded. On failure the flag stays set
        // and the timer is not restarted here, so the next change or the next explicit call tries
        // again.
        m_dirty = false;
        return true;
    }
    qCWarning(lcDefaults).noquote() << QStringLiteral("The user defaults were not saved: %1").arg(failure.localizedDescription());
    TSSetError(error, failure);
    return false;
}

void TSUserDefaults::registerDefaults(const QVariantMap& defaults)
{
    // Checked as a whole: one value without a property-list form refuses the entire dictionary,
    // and the domain stays as it was.
    const QVariant plain = TSPropertyList::normalized(defaults);
    if (!plain.isValid()) {
        TSError problem;
        TSPropertyList::isValidPropertyList(defaults, &problem);
        qCWarning(lcDefaults).noquote() << QStringLiteral("The defaults were not registered: %1").arg(problem.localizedDescription());
        return;
    }
    const QVariantMap map = plain.toMap();
    // Capturing the map by reference is fine because changeDomains() runs the function before it
    // returns. Keys already registered but not in the map keep their values.
    changeDomains([&map](QVariantMap& registration, QVariantMap&) {
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            registration.insert(it.key(), it.value());
    });
}

bool TSUserDefaults::registerDefaultsFromFile(const QString& path, TSError* error)
{
    const QVariant value = TSPropertyList::propertyListWithContentsOfFile(path, error);
    if (!value.isValid())
        return false;
    if (value.metaType().id() != QMetaType::QVariantMap) {
        // The read itself succeeded here, so it left no error to pass on and one is made for the
        // caller.
        TSSetError(error, TSError(TSCocoaErrorDomain, TSPropertyListReadCorruptError,
                                  {{TSLocalizedDescriptionKey, QStringLiteral("%1 holds no dictionary").arg(path)},
                                   {TSFilePathErrorKey, path}}));
        return false;
    }
    registerDefaults(value.toMap());
    return true;
}

QVariantMap TSUserDefaults::registrationDomain() const
{
    QMutexLocker lock(&m_mutex);
    return m_registration;
}

QVariantMap TSUserDefaults::persistentDomain() const
{
    QMutexLocker lock(&m_mutex);
    return m_persistent;
}

QVariantMap TSUserDefaults::persistentDomainForName(const QString& name) const
{
    return name == m_identifier ? persistentDomain() : QVariantMap();
}

// Replaces the domain instead of merging into it: keys missing from the new dictionary fall back
// to their registered values, and observers hear of each key that then reads differently.
void TSUserDefaults::setPersistentDomain(const QVariantMap& domain)
{
    const QVariant plain = TSPropertyList::normalized(domain);
    if (!plain.isValid()) {
        TSError problem;
        TSPropertyList::isValidPropertyList(domain, &problem);
        qCWarning(lcDefaults).noquote()
            << QStringLiteral("The persistent domain was not replaced: %1").arg(problem.localizedDescription());
        return;
    }
    const QVariantMap map = plain.toMap();
    changeDomains([&map](QVariantMap&, QVariantMap& persistent) { persistent = map; });
}

void TSUserDefaults::setPersistentDomain(const QVariantMap& domain, const QString& name)
{
    if (name != m_identifier) {
        qCWarning(lcDefaults).noquote() << QStringLiteral("No persistent domain \"%1\" here; only \"%2\"").arg(name, m_identifier);
        return;
    }
    setPersistentDomain(domain);
}

void TSUserDefaults::removePersistentDomainForName(const QString& name)
{
    if (name != m_identifier)
        return;
    // Empties the domain but does not delete the file; the scheduled write saves an empty
    // dictionary. If the domain was empty already, nothing is announced or written.
    changeDomains([](QVariantMap&, QVariantMap& persistent) { persistent.clear(); });
}

QVariantMap TSUserDefaults::dictionaryRepresentation() const
{
    QMutexLocker lock(&m_mutex);
    QVariantMap all = m_registration;
    // Inserting after the registered values lets the persistent ones replace them. The copy
    // detaches on its first insert, so the registration domain is untouched.
    for (auto it = m_persistent.cbegin(); it != m_persistent.cend(); ++it)
        all.insert(it.key(), it.value());
    return all;
}

QVariant TSUserDefaults::valueForUndefinedKey(const QString& key) const
{
    return objectForKey(key);
}

// Follows the rules of setObject(), so an invalid value given through key-value coding removes the
// key.
void TSUserDefaults::setValueForUndefinedKey(const QString& key, const QVariant& value)
{
    setObject(value, key);
}

TSObservation TSUserDefaults::observe(const QString& key, KeyCallback callback, bool initial) const
{
    // An empty std::function would throw when called, so no observation is made and the caller
    // gets a default token.
    if (!callback)
        return TSObservation();
    TSKeyValueObservingOptions options = TSKeyValueObservingOption::Old | TSKeyValueObservingOption::New;
    if (initial)
        options |= TSKeyValueObservingOption::Initial;
    return TSObject::observe(key, options, [callback = std::move(callback)](const TSKeyValueChange& change) {
        callback(change.oldValue, change.newValue);
    });
}
