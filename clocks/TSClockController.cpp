/*
 * Loads the clock list from an XML file, keeps it in memory and writes it back after edits.
 * Changes to the list pass through insertion and removal by index, which tell observers, attach or
 * drop the per-clock observers and start a short save timer. Each of those observers starts the
 * same timer when a stored property of its clock changes. Commands and row actions check the row,
 * act on the clock and then post a notification. Loading raises a flag that keeps the timer still,
 * so reading a file doesn't cause it to be written again.
 */
#include "TSClockController.h"

#include "TSGeneralDataController.h"
#include "TSTimerCue.h"
#include "TSGeneralSettings.h"

#include "TSAtomicFile.h"
#include "TSBackgroundFileWriter.h"
#include "TSDispatchQueue.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSNotificationCenter.h"
#include "TSPaths.h"
#include "TSXMLCollections.h"
#include "TSXMLDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcClocks, "clocks.module")

namespace {

// Held inside a function so that it is constructed on first use, whatever order other static
// objects are set up in.
std::function<QString()>& userDataPathProvider()
{
    static std::function<QString()> provider;
    return provider;
}

// An empty folder stays an empty path, which the rest of the class takes to mean that there is no
// file. Cleaning drops a trailing slash, so "/shows/A" and "/shows/A/" both give
// "/shows/A/Clocks.xml" and compare equal in setUserDataPath.
QString clocksPathIn(const QString& userDataPath)
{
    if (userDataPath.isEmpty())
        return QString();
    return QDir::cleanPath(TSPaths::expandTildeInPath(userDataPath)) + QStringLiteral("/Clocks.xml");
}

// A short delay gathers a burst of edits into one write.
constexpr int saveDelayMs = 500;

} // namespace

// Both XML classes are registered before the load, because the file's elements are turned into
// objects through the class registry.
TSClockController::TSClockController(const QString& userDataPath, QObject* parent)
    : QObject(parent), m_clocksFilePath(clocksPathIn(userDataPath))
{
    TSClock::registerXMLClass();
    TSTimerCue::registerXMLClass();
    m_saveTimer = new QTimer(this);
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(saveDelayMs);
    connect(m_saveTimer, &QTimer::timeout, this, [this] { saveClocks(); });

    // No save can be scheduled from here: the load holds m_loading while it inserts the clocks.
    loadSavedClocks();
    m_systemClock = TSSystemClock::systemClock();
    m_systemTimeObservation = m_systemClock->observe(
        QStringLiteral("currentTime"), TSKeyValueObservingOption::New | TSKeyValueObservingOption::Initial,
        [this](const TSKeyValueChange&) {
            const QString formatted = m_systemClock->formattedSystemTime();
            std::lock_guard lock(m_systemTimeMutex);
            if (m_systemTime != m_systemClock->currentTime())
                m_systemTime = formatted;
        });
    // Catches edits whose save timer is still running when the application quits. Without an
    // application object there is no such signal to connect to.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { saveClocks(); });
    // Creates the tick queue now if nothing has asked for it yet.
    schedulerQueue();
}

// An active timer means there are edits not yet handed to the writer, so they are saved first. The
// clocks are then stopped one by one, since a running clock keeps itself alive and would go on
// ticking after the list lets go of it.
TSClockController::~TSClockController()
{
    if (m_saveTimer->isActive())
        saveClocks();
    for (const auto& clock : m_clocks)
        clock->stop();
}

// The key "clocks" is marked manual because insertClocks and removeClocksAtIndexes announce their
// changes themselves, with the indexes concerned.
void TSClockController::registerKeys(TSKeyRegistrar<TSClockController>& keys)
{
    keys.key(QStringLiteral("clocks"), &TSClockController::clocks, &TSClockController::setClocks)
        .key(QStringLiteral("systemTime"), &TSClockController::systemTime)
        .key(QStringLiteral("formattedSystemTime"), &TSClockController::formattedSystemTime)
        .manualNotification(QStringLiteral("clocks"));
}

// The controller is made once, on first use, and is never deleted, so its destructor doesn't run
// at exit and the save on quit has to come from aboutToQuit. A provider is asked for the path a
// single time; setting one after the first call has no effect. Without a provider, later changes
// of the settings' path are passed on to setUserDataPath.
TSClockController& TSClockController::sharedController()
{
    static TSClockController* controller = [] {
        const auto& provider = userDataPathProvider();
        if (provider)
            return new TSClockController(provider());
        // The clocks file follows the bundle in use.
        const auto settings = TSGeneralDataController::sharedController().generalSettings();
        auto* made = new TSClockController(settings->userDataPath());
        // Static so that the observation outlives this initializer and keeps reporting path
        // changes.
        static TSObservation bundle = settings->observe(
            QStringLiteral("userDataPath"), TSKeyValueObservingOption::New,
            [made](const TSKeyValueChange& change) { made->setUserDataPath(change.newValue.toString()); });
        return made;
    }();
    return *controller;
}

void TSClockController::setUserDataPathProvider(std::function<QString()> provider)
{
    userDataPathProvider() = std::move(provider);
}

TSDispatchQueue& TSClockController::schedulerQueue()
{
    static TSDispatchQueue* queue = new TSDispatchQueue(QStringLiteral("TSClockQueue")); // lives for the process
    return *queue;
}

void TSClockController::setClocks(const QList<std::shared_ptr<TSClock>>& clocks)
{
    changeValueForKey(QStringLiteral("clocks"), m_clocks, clocks);
}

// The text is written by the system clock's observer, so it is copied out under the same lock.
// formattedSystemTime, by contrast, asks the system clock afresh and doesn't touch this stored
// text.
QString TSClockController::systemTime() const
{
    std::lock_guard lock(m_systemTimeMutex);
    return m_systemTime;
}

QString TSClockController::formattedSystemTime() const
{
    return m_systemClock->formattedSystemTime();
}

// With duplicate uuids the first clock in list order wins; no match gives null.
std::shared_ptr<TSClock> TSClockController::clockWithUUID(const QString& uuid) const
{
    for (const auto& clock : m_clocks) {
        if (clock->uuid() == uuid)
            return clock;
    }
    return nullptr;
}

// The file.

void TSClockController::loadSavedClocks()
{
    m_loading = true;
    // Clears the flag on each way out, early returns and exceptions included. If it stayed set,
    // scheduleSave would ignore all later edits.
    struct Done {
        bool& loading;
        ~Done() { loading = false; }
    } done{m_loading};

    // What was saved last, also when its write still waits.
    TSBackgroundFileWriter::shared().flushFile(m_clocksFilePath);
    if (m_clocksFilePath.isEmpty() || !QFileInfo::exists(m_clocksFilePath)) {
        setupDefaultClocks();
        return;
    }
    TSXMLError error;
    const TSXMLDocument document = TSXMLDocument::initWithContentsOfFile(m_clocksFilePath, TSXMLNodeOptionsNone, &error);
    // Starts as the parser's error; when the document parses but is refused, clocksWithDocument
    // replaces it with its own reason.
    QString reason = error.isEmpty() ? QString() : error.description();
    QList<std::shared_ptr<TSClock>> loaded;
    bool readable = !document.isNull();
    if (readable) {
        const auto read = clocksWithDocument(document, &reason);
        readable = read.has_value();
        if (read)
            loaded = *read;
        else
            qCWarning(lcClocks) << "clocks file" << m_clocksFilePath << "not read:" << reason;
    }
    if (!readable) {
        // Kept for the operator, never overwritten by the default list.
        TSAtomicFile::setAsideUnreadableFile(m_clocksFilePath, reason);
    }
    if (loaded.isEmpty()) {
        setupDefaultClocks();
        return;
    }
    TSIndexSet indexes;
    for (qsizetype i = 0; i < loaded.size(); ++i)
        indexes.addIndex(i);
    insertClocks(loaded, indexes);
}

// Members that aren't clocks are skipped as long as one clock remains: three members with one
// clock give a list of one. Two members with no clock among them are refused, while an array with
// no members is accepted as an empty list. An XML exception becomes a refusal too, so callers need
// only test the result.
std::optional<QList<std::shared_ptr<TSClock>>> TSClockController::clocksWithDocument(const TSXMLDocument& document,
                                                                                    QString* reason)
{
    auto refuse = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    // The list is an array of clocks; another kind of file is not read as an empty one.
    if (document.isNull() || document.rootElement().name() != QLatin1String("array"))
        return refuse(QStringLiteral("the file holds \u201c%1\u201d, not clocks").arg(document.rootElement().name()));
    QList<std::shared_ptr<TSClock>> loaded;
    try {
        const QVariantList members = TSXMLCollections::arrayWithTSXMLNode(document.rootElement());
        for (const QVariant& member : members) {
            if (auto clock = TSXMLObjectCast<TSClock>(member))
                loaded.append(clock);
        }
        if (loaded.isEmpty() && !members.isEmpty())
            return refuse(QStringLiteral("the file holds no clocks"));
    } catch (const TSXMLException& exception) {
        return refuse(exception.reason());
    }
    return loaded;
}

QByteArray TSClockController::dataWithClocks(const QList<std::shared_ptr<TSClock>>& clocks)
{
    QVariantList list;
    for (const auto& clock : clocks)
        list.append(QVariant::fromValue(clock));
    TSXMLDocument document(TSXMLCollections::arrayElement(list));
    document.setVersion(QStringLiteral("1.0"));
    document.setCharacterEncoding(QStringLiteral("utf-8"));
    document.setStandalone(true);
    return document.xmlDataWithOptions(TSXMLNodePrettyPrint | TSXMLNodeCompactEmptyElement);
}

// Reached from loadSavedClocks while m_loading is set, so inserting the default clock doesn't by
// itself start the save timer.
void TSClockController::setupDefaultClocks()
{
    auto clock = TSClock::initWithType(TSTimerTypeCountDown);
    clock->setName(TSLocalizedString(QStringLiteral("TS_DEFAULT"), QStringLiteral("Clocks")));
    clock->setDuration(QStringLiteral("20:00"));
    insertClocks({clock}, TSIndexSet(0));
}

// True means that the data was handed to the writer, or that there is no file to keep, not that it
// has reached the disk. A write that fails later is reported in the callback.
bool TSClockController::saveClocks()
{
    // This write covers whatever the timer was waiting to save, so a second one is not needed.
    m_saveTimer->stop();
    if (m_clocksFilePath.isEmpty())
        return true;
    // The clocks are turned into bytes here, on the calling thread, so the background writer never
    // reads them while they are being edited.
    const QByteArray data = dataWithClocks(m_clocks);
    // The bundle is made by the program, never again here: a bundle that
    // was moved or deleted stays gone until the operator chooses one.
    if (!QFileInfo(QFileInfo(m_clocksFilePath).absolutePath()).isDir()) {
        qCWarning(lcClocks) << "cannot write the clocks file: its bundle is gone" << m_clocksFilePath;
        return false;
    }
    // Off the main thread; a failure joins the failed saves the window shows.
    TSBackgroundFileWriter::shared().write(m_clocksFilePath, data, [path = m_clocksFilePath](bool saved, const QString& reason) {
        if (!saved)
            qCWarning(lcClocks) << "cannot write the clocks file" << path << reason;
    });
    return true;
}

// Starting a running timer begins its interval again, so the write follows the last edit of a
// burst: edits at 0, 300 and 600 ms give one write at about 1100 ms.
void TSClockController::scheduleSave()
{
    if (!m_loading && !m_clocksFilePath.isEmpty())
        m_saveTimer->start();
}

// The order matters. The old list is saved while m_clocksFilePath still names the old file, then
// removed, which stops its clocks and notifies observers, and only then is the path switched and
// the new file read.
void TSClockController::setUserDataPath(const QString& userDataPath)
{
    const QString path = clocksPathIn(userDataPath);
    if (path == m_clocksFilePath)
        return;
    saveClocks();
    TSIndexSet all;
    for (qsizetype i = 0; i < m_clocks.size(); ++i)
        all.addIndex(i);
    if (!all.isEmpty())
        removeClocksAtIndexes(all);
    // Removing the clocks has just started the timer. Left running, it would fire after the switch
    // and write to the new path, though nothing there was edited.
    m_saveTimer->stop();
    m_clocksFilePath = path;
    loadSavedClocks();
}

// The list.

void TSClockController::observeClock(const std::shared_ptr<TSClock>& clock)
{
    std::vector<TSObservation>& observations = m_clockObservations[clock.get()];
    for (const char* key : {"type", "countDownToTimeFormat", "allowOverrun", "name", "duration", "endTime"}) {
        observations.push_back(clock->observe(QString::fromLatin1(key), TSKeyValueObservingOption::New,
                                              [this](const TSKeyValueChange&) { scheduleSave(); }));
    }
}

// Clocks and indexes are paired in order, the first clock with the first index, so differing
// counts are refused before anything is changed.
void TSClockController::insertClocks(const QList<std::shared_ptr<TSClock>>& clocks, const TSIndexSet& indexes)
{
    if (clocks.size() != indexes.count())
        return;
    for (const auto& clock : clocks) {
        clock->reset();
        observeClock(clock);
    }
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, QStringLiteral("clocks"));
    qsizetype i = 0;
    // An index past the end is clamped and appends: index 7 in a list of two inserts at position
    // 2.
    for (qsizetype index : indexes)
        m_clocks.insert(std::min(index, m_clocks.size()), clocks.at(i++));
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, QStringLiteral("clocks"));
    scheduleSave();
}

// An index equal to the list's size is allowed and appends, which is what addClocksObject relies
// on.
void TSClockController::insertObjectInClocksAtIndex(const std::shared_ptr<TSClock>& clock, qsizetype index)
{
    if (!clock || index < 0 || index > m_clocks.size())
        return;
    insertClocks({clock}, TSIndexSet(index));
}

void TSClockController::addClocksObject(const std::shared_ptr<TSClock>& clock)
{
    insertObjectInClocksAtIndex(clock, m_clocks.size());
}

void TSClockController::removeClocksAtIndexes(const TSIndexSet& indexes)
{
    // Taken before the list changes, because the indexes mean nothing afterwards. These pointers
    // also keep the clocks alive until they have been stopped and sent out in the notification.
    // When no index is valid, nothing is changed or posted.
    QList<std::shared_ptr<TSClock>> removed;
    for (qsizetype index : indexes) {
        if (index >= 0 && index < m_clocks.size())
            removed.append(m_clocks.at(index));
    }
    if (removed.isEmpty())
        return;
    for (const auto& clock : removed)
        m_clockObservations.erase(clock.get());
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, indexes, QStringLiteral("clocks"));
    const QList<qsizetype> positions = indexes.toList();
    // Works from the back so that a removal doesn't shift positions still to come: for 1 and 3,
    // item 3 goes first and item 1 is still at 1.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        if (*it >= 0 && *it < m_clocks.size())
            m_clocks.removeAt(*it);
    }
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, indexes, QStringLiteral("clocks"));
    // A clock taken out of the list stops: nothing could stop it afterwards.
    for (const auto& clock : removed)
        clock->stop();
    QVariantList list;
    for (const auto& clock : removed)
        list.append(QVariant::fromValue(clock));
    post(TSDidRemoveClock, {{QStringLiteral("clocks"), list}});
    post(TSDidAddClock);
    scheduleSave();
}

void TSClockController::removeObjectFromClocksAtIndex(qsizetype index)
{
    if (index < 0 || index >= m_clocks.size())
        return;
    removeClocksAtIndexes(TSIndexSet(index));
}

// Compares pointers, so another clock with the same name or uuid is not a match; a clock that
// isn't in the list is ignored.
void TSClockController::removeClocksObject(const std::shared_ptr<TSClock>& clock)
{
    const qsizetype index = m_clocks.indexOf(clock);
    if (index >= 0)
        removeObjectFromClocksAtIndex(index);
}

// Commands.

void TSClockController::post(const QString& name, const QVariantMap& info)
{
    TSNotificationCenter::defaultCenter().post(name, this, info);
}

// Call this after the command has been carried out: state and time are read from the clock here
// and are meant to show its result, with 1 for running and 0 for stopped.
void TSClockController::postTrigger(qint64 index, const std::shared_ptr<TSClock>& clock)
{
    post(TSDidTriggerClock, {{QStringLiteral("index"), index},
                             {QStringLiteral("state"), clock->isRunning() ? 1 : 0},
                             {QStringLiteral("time"), clock->currentTime()}});
}

void TSClockController::startClock(qint64 index)
{
    // The row is checked inside the block, not before it, because the list may change between a
    // call from another thread and its turn on the main thread. The index therefore means the
    // position at the time the block runs.
    TSMainThread::runOnMain([this, index] {
        if (!isValidRow(index))
            return;
        const auto clock = m_clocks.at(index);
        clock->start();
        postTrigger(index, clock);
    });
}

void TSClockController::stopClock(qint64 index)
{
    TSMainThread::runOnMain([this, index] {
        if (!isValidRow(index))
            return;
        const auto clock = m_clocks.at(index);
        clock->stop();
        postTrigger(index, clock);
    });
}

void TSClockController::resetClockForNumber(qint64 index)
{
    TSMainThread::runOnMain([this, index] {
        if (!isValidRow(index))
            return;
        const auto clock = m_clocks.at(index);
        if (clock->isRunning())
            clock->stop();
        clock->reset();
        post(TSDidResetClock, {{QStringLiteral("index"), index}});
    });
}

// Actions.

void TSClockController::createClock()
{
    auto clock = TSClock::init();
    clock->setName(uniqueTimerName());
    addClocksObject(clock);
    post(TSDidAddClock);
}

void TSClockController::deleteClock(std::optional<qint64> selectedRow)
{
    if (selectedRow)
        removeObjectFromClocksAtIndex(*selectedRow);
    post(TSDidAddClock);
}

void TSClockController::startAll()
{
    for (const auto& clock : m_clocks)
        clock->start();
    post(TSDidStartStopAllClocks);
    post(TSDidStartAllClocks);
}

void TSClockController::stopAll()
{
    for (const auto& clock : m_clocks)
        clock->stop();
    post(TSDidStartStopAllClocks);
    post(TSDidStopAllClocks);
}

void TSClockController::resetAll()
{
    for (const auto& clock : m_clocks)
        clock->reset();
    post(TSDidResetAllClocks);
}

void TSClockController::startStopButtonAction(qint64 row)
{
    if (!isValidRow(row))
        return;
    const auto clock = m_clocks.at(row);
    if (clock->isRunning())
        clock->stop();
    else
        clock->start();
    postTrigger(row, clock);
}

void TSClockController::resetClock(qint64 row)
{
    resetClockForNumber(row);
}

void TSClockController::clockTypeChanged(qint64 row, qint64 selectedIndex)
{
    // A negative index has to be refused before the cast: -1 would become 18446744073709551615 as
    // an unsigned type.
    if (!isValidRow(row) || selectedIndex < 0)
        return;
    m_clocks.at(row)->setType(quint64(selectedIndex));
    post(TSDidChangeClockType, {{QStringLiteral("type"), selectedIndex}, {QStringLiteral("index"), row}});
}

void TSClockController::clockFormatChanged(qint64 row, qint64 selectedIndex)
{
    if (!isValidRow(row) || selectedIndex < 0)
        return;
    m_clocks.at(row)->setCountDownToTimeFormat(quint64(selectedIndex));
    post(TSDidChangeClockFormat, {{QStringLiteral("format"), selectedIndex}, {QStringLiteral("index"), row}});
}

void TSClockController::overrunToggleButtonAction(qint64 row, bool state)
{
    if (!isValidRow(row))
        return;
    m_clocks.at(row)->setAllowOverrun(state);
    post(TSDidChangeClockOverrun, {{QStringLiteral("overrun"), state ? 1 : 0}, {QStringLiteral("index"), row}});
}

bool TSClockController::nameFieldAction(qint64 row, const QString& text)
{
    return textFieldMaybeChangeKey(row, text, QStringLiteral("name"), false);
}

bool TSClockController::durationFieldAction(qint64 row, const QString& text)
{
    return textFieldMaybeChangeKey(row, text, QStringLiteral("duration"), false);
}

bool TSClockController::endTimeFieldAction(qint64 row, const QString& text)
{
    return textFieldMaybeChangeKey(row, text, QStringLiteral("endTime"), true);
}

// An empty text is refused unless allowNil is set, so an end time can be cleared but a name or
// duration can't. The notification is posted after a refusal as well, carrying the refused text,
// so listeners must not take it as proof of a change. A key outside the list returns at once and
// posts nothing.
bool TSClockController::textFieldMaybeChangeKey(qint64 row, const QString& text, const QString& key, bool allowNil)
{
    // The row's fields edit these keys only.
    static const QStringList editable = {QStringLiteral("name"), QStringLiteral("duration"),
                                         QStringLiteral("endTime")};
    if (!editable.contains(key))
        return false;
    bool accepted = false;
    if (isValidRow(row) && (allowNil || !text.isEmpty())) {
        m_clocks.at(row)->setValueForKey(key, text);
        accepted = true;
    }
    // The last branch can stand for "endTime" without a test because the check above has let
    // through just three keys.
    const QString notification = key == QLatin1String("name")       ? TSDidChangeClockName
                                 : key == QLatin1String("duration") ? TSDidChangeClockDuration
                                                                    : TSDidChangeClockEndTime;
    post(notification, {{key, text}, {QStringLiteral("index"), row}});
    return accepted;
}

// The editing state isn't among the observed keys, so opening or closing a row's details schedules
// no save.
void TSClockController::toggleDetailed(bool state, qint64 row)
{
    if (isValidRow(row))
        m_clocks.at(row)->setEditing(state);
}

void TSClockController::selectSystemClockDateFormat(qint64 selectedIndex)
{
    if (selectedIndex >= 0)
        m_systemClock->setDateFormat(quint64(selectedIndex));
}

// Maps 1 to format 2, 2 to format 5 and everything else, including a negative selection, to 4.
// selectSystemTimeDateFormatWithInt gives the same results for 0, 1 and 2 but falls back to 2
// instead: a 3 gives 4 here and 2 there.
void TSClockController::selectSystemTimeDateFormat(qint64 selectedItem)
{
    m_systemClock->setTimeFormat(selectedItem == 1 ? 2 : selectedItem == 2 ? 5 : 4);
}

void TSClockController::selectSystemTimeDateFormatWithInt(qint64 choice)
{
    m_systemClock->setTimeFormat(choice == 0 ? 4 : choice == 2 ? 5 : 2);
}

// Tries the plain localized name, then adds 1, 2 and so on. With "Timer" and "Timer 2" taken the
// result is "Timer 1", so gaps left by deleted clocks are filled. The loop ends because the list
// is finite.
QString TSClockController::uniqueTimerName() const
{
    const QString base = TSLocalizedString(QStringLiteral("TS_TIMER"), QStringLiteral("Clocks"));
    auto taken = [this](const QString& name) {
        for (const auto& clock : m_clocks) {
            if (clock->name() == name)
                return true;
        }
        return false;
    };
    if (!taken(base))
        return base;
    for (qint64 n = 1;; ++n) {
        const QString name = QStringLiteral("%1 %2").arg(base).arg(n);
        if (!taken(name))
            return name;
    }
}

void TSClockController::timerCueDidFire(const std::shared_ptr<TSTimerCue>& cue)
{
    if (!cue)
        return;
    // A clock found by uuid is stored in the cue, so its next firing can use it without searching
    // the list. The uuid search covers this controller's list only.
    std::shared_ptr<TSClock> clock = cue->timer();
    if (!clock) {
        clock = clockWithUUID(cue->timerUUID());
        if (clock)
            cue->setTimer(clock);
    }
    if (!clock) {
        qCWarning(lcClocks).noquote() << "Could not find a timer for TSTimerCue:" + cue->description();
        return;
    }
    // The clock is called directly rather than through startClock and its siblings, which take a
    // row and post notifications. An action that matches no case does nothing.
    switch (cue->actionType()) {
    case TSTimerCue::actionStart: clock->start(); break;
    case TSTimerCue::actionStop: clock->stop(); break;
    case TSTimerCue::actionReset: clock->reset(); break;
    case TSTimerCue::actionResetStart: clock->resetStart(); break;
    default: break;
    }
}

// The requested format is ignored; the stored text is returned as it is.
std::optional<QString> TSClockController::valueTextForKey(const QString& key, const QString&) const
{
    // Keys come from documents and slide text: the module answers the system time only.
    if (key == QLatin1String("systemTime"))
        return systemTime();
    return std::nullopt;
}

#include "moc_TSClockController.cpp"
