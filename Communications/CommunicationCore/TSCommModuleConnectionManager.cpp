/*
 * Keeps the list of communication devices of the open bundle and carries commands between those
 * devices and the application. The list is read from the bundle's devices file once an application
 * delegate supplies the path, and saved again when it changes; m_listPath, m_hasDeserialized and
 * m_writeBlocked decide whether reading or writing is allowed. Outgoing cues pick a device, are
 * checked against the commands it offers and go to its parser. Incoming commands arrive at the
 * interpret methods, which mostly hop to the main thread through onMain(), or through
 * resultOnMain() when an answer is needed; DMX levels and MIDI notes are translated into those
 * same calls.
 */
#include "TSCommModuleConnectionManager.h"
#include "TSCommModuleCue.h"

#include "CommunicationDeviceLookup.h"
#include "TSCommApplicationDelegate.h"
#include "TSCommLog.h"
#include "TSCommXML.h"
#include "TSCustomStringProtocolParser.h"
#include "TSCommunicationModuleController.h"
#include "TSCustomStringMappingController.h"
#include "TSMidiCommandStrings.h"
#include "TSTimeCode.h"

#include "TSClockController.h"
#include "TSDMXDataProvider.h"
#include "TSNotificationCenter.h"
#include "TSPaths.h"
#include "TSRendererHelper.h"
#include "TSTivImageController.h"
#include "TSTransitionController.h"
#include "TSVideoUIController.h"
#include "TivAudioBinController.h"
#include "TivMediaBinController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace {

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Runs fn on the main thread and waits for it, at most a second, so that a
// socket queue that asks while the main thread waits on it cannot hang.
template <typename T>
T resultOnMain(QObject* context, std::function<T()> fn)
{
    // On the main thread, queueing the call and then waiting for it would block the very loop that
    // has to run it, so fn runs directly.
    if (onMainThread() || !QCoreApplication::instance())
        return fn();
    // Shared rather than on the stack: after a time-out the caller has returned, yet the queued
    // call may still run and write its result.
    auto done = std::make_shared<QSemaphore>(0);
    auto result = std::make_shared<T>();
    QMetaObject::invokeMethod(
        context,
        [fn, done, result] {
            *result = fn();
            done->release();
        },
        Qt::QueuedConnection);
    // A time-out yields a default-made T, which callers cannot tell from an fn that returned one.
    // It does not cancel fn, whose side effects may still happen later.
    if (!done->tryAcquire(1, 1000)) {
        qCWarning(lcCommManager, "the main thread did not answer in time; no result");
        return T();
    }
    return *result;
}

QString uuidString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

std::shared_ptr<TSCommModuleConnectionManager> TSCommModuleConnectionManager::sharedConnectionManager()
{
    static std::shared_ptr<TSCommModuleConnectionManager> shared = [] {
        // Made after the shared controller (the constructor asks for it), so
        // this routine runs before the controller's: Qt calls them in reverse.
        auto made = std::make_shared<TSCommModuleConnectionManager>();
        // Post routines run while the application object is being destroyed, so the devices go
        // then and not with the static pointer at process exit.
        qAddPostRoutine(&TSCommModuleConnectionManager::releaseSharedDevices);
        return made;
    }();
    return shared;
}

void TSCommModuleConnectionManager::releaseSharedDevices()
{
    const auto manager = sharedConnectionManager();
    QList<std::shared_ptr<TSCommModuleConnectionWrapper>> wrappers;
    // The list is emptied first and the signals are cut next. A save requested during the teardown
    // would otherwise write an empty list over the devices file.
    wrappers.swap(manager->m_wrappers);
    manager->m_selectedRows.clear();
    for (const auto& wrapper : wrappers)
        QObject::disconnect(wrapper.get(), nullptr, manager.get(), nullptr);
    wrappers.clear();
}

TSCommModuleConnectionManager::TSCommModuleConnectionManager(TSCommApplicationDelegate* applicationDelegate,
                                                             std::shared_ptr<TSCommunicationModuleController> controller)
    : m_appDelegate(applicationDelegate)
    , m_controller(controller ? std::move(controller) : TSCommunicationModuleController::sharedController())
{
    // Loading waits for the event loop, so constructing the manager touches neither the devices
    // file nor the delegate.
    QTimer::singleShot(100, this, &TSCommModuleConnectionManager::delayedInit);
}

TSCommModuleConnectionManager::~TSCommModuleConnectionManager()
{
    if (m_observingModules)
        TSNotificationCenter::defaultCenter().removeObserver(this, TSModulesDidUpdate);
}

void TSCommModuleConnectionManager::delayedInit()
{
    // The first load is tried before observing starts; from then on a modules notification tries
    // again for as long as no list has been read.
    handleModulesUpdated();
    if (!m_observingModules) {
        m_observingModules = true;
        TSNotificationCenter::defaultCenter().addObserver(this, TSModulesDidUpdate, nullptr,
                                                          [this](const TSNotification&) { handleModulesUpdated(); });
    }
}

void TSCommModuleConnectionManager::setApplicationDelegate(TSCommApplicationDelegate* delegate)
{
    if (delegate == m_appDelegate)
        return;
    m_appDelegate = delegate;
    // Losing the delegate means losing the path, so the devices are dropped. Replacing one
    // delegate by another keeps a loaded list; userDataPathDidChange() is the call that compares
    // paths.
    if (!delegate) {
        dropDevices();
        return;
    }
    if (!m_hasDeserialized)
        QTimer::singleShot(0, this, &TSCommModuleConnectionManager::handleModulesUpdated);
}

void TSCommModuleConnectionManager::dropDevices()
{
    // The members are emptied before the devices are touched, so code that runs during the
    // disconnects sees no half-dropped list.
    const auto wrappers = m_wrappers;
    m_wrappers.clear();
    m_selectedRows.clear();
    // Reconnects scheduled for the old list compare this number when their timers fire and then do
    // nothing.
    ++m_listGeneration;
    for (const auto& wrapper : wrappers) {
        // Cut before disconnectAction(), so that a save request made while disconnecting cannot
        // write the emptied list.
        QObject::disconnect(wrapper.get(), nullptr, this, nullptr);
        wrapper->disconnectAction();
        // The closed bundle's lines end with their devices: thread and sockets.
        m_controller->releaseParser(wrapper->parser());
    }
    // These three go back to the unloaded state together. A block on writing belongs to the file
    // that was read and must not carry over to the next bundle's.
    m_hasDeserialized = false;
    m_writeBlocked = false;
    m_listPath.clear();
    if (!wrappers.isEmpty()) {
        emit connectionWrappersChanged();
        emit selectedConnectionWrapperChanged();
    }
}

void TSCommModuleConnectionManager::userDataPathDidChange()
{
    const QString path = devicesFilePath();
    // An unchanged path keeps the devices and their connections. Before a first successful read
    // the paths are not compared and loading is tried again.
    if (m_hasDeserialized && path == m_listPath)
        return;
    dropDevices();
    deserializeDevices();
}

void TSCommModuleConnectionManager::handleModulesUpdated()
{
    if (!m_hasDeserialized)
        deserializeDevices();
}

QString TSCommModuleConnectionManager::devicesFilePath() const
{
    // An empty result stands for having no place to read or write; deserializeDevices() and
    // serializeDevices() both test for it.
    if (!m_appDelegate)
        return QString();
    const QString folder = QDir::cleanPath(TSPaths::expandTildeInPath(QDir::fromNativeSeparators(m_appDelegate->userDataPath())));
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(QString::fromLatin1(kDevicesFileName));
}

std::shared_ptr<TSCommModuleConnectionWrapper> TSCommModuleConnectionManager::selectedConnectionWrapper() const
{
    if (m_selectedRows.isEmpty())
        return nullptr;
    // With several rows selected the last one counts. The range is checked because removeDevice()
    // shortens the list without touching the selected rows, so a row can point past the end.
    const int row = m_selectedRows.last();
    return row >= 0 && row < m_wrappers.size() ? m_wrappers[row] : nullptr;
}

void TSCommModuleConnectionManager::setSelectedIndexes(const QList<int>& rows)
{
    m_selectedRows = rows;
    emit selectedConnectionWrapperChanged();
}

void TSCommModuleConnectionManager::appendWrapper(const std::shared_ptr<TSCommModuleConnectionWrapper>& wrapper)
{
    m_wrappers.append(wrapper);
    // Giving this object as the context is what lets the disconnect calls in removeDevice() and
    // dropDevices() cut the lambda along with the other connections.
    connect(wrapper.get(), &TSCommModuleConnectionWrapper::saveRequested, this, [this] { serializeDevices(); });
    emit connectionWrappersChanged();
}

std::shared_ptr<TSCommModuleConnectionWrapper>
TSCommModuleConnectionManager::connectionWrapperForParser(const std::shared_ptr<TSProtocolParser>& parser)
{
    auto wrapper = std::make_shared<TSCommModuleConnectionWrapper>(parser);
    // A new device is named after its protocol, gets a fresh ID and is set to reconnect. The
    // fields are filled in before appendWrapper() announces the device, so listeners see it
    // complete.
    wrapper->setDeviceLabel(parser->parserClass().supportedProtocol);
    wrapper->setDeviceID(uuidString());
    wrapper->setReconnect(true);
    appendWrapper(wrapper);
    return wrapper;
}

std::shared_ptr<TSCommModuleConnectionWrapper> TSCommModuleConnectionManager::addDevice(const TSProtocolParserClass& parserClass)
{
    // Null is returned, and nothing is added or saved, when the controller cannot activate a
    // parser for the class.
    auto parser = m_controller->activateParserForClass(parserClass);
    if (!parser)
        return nullptr;
    auto wrapper = connectionWrapperForParser(parser);
    serializeDevices();
    // Configuring waits for the next turn of the event loop, so the caller gets the wrapper first.
    // The weak pointer lets a device removed in the meantime go without being configured.
    std::weak_ptr<TSCommModuleConnectionWrapper> weak = wrapper;
    QTimer::singleShot(0, this, [this, weak] {
        if (auto w = weak.lock()) {
            w->configureAction();
            emit configureRequested(w.get());
        }
    });
    return wrapper;
}

void TSCommModuleConnectionManager::removeDevice(const std::shared_ptr<TSCommModuleConnectionWrapper>& wrapper)
{
    // A device that is not in the list, such as one removed already, is left alone: nothing is
    // saved and no parser is released.
    if (m_wrappers.removeAll(wrapper) == 0)
        return;
    QObject::disconnect(wrapper.get(), nullptr, this, nullptr);
    emit connectionWrappersChanged();
    // Saved after the removal, so the file no longer names the device at the next load.
    serializeDevices();
    // Its line's thread and sockets end with the last holder of the device.
    m_controller->releaseParser(wrapper->parser());
}

std::shared_ptr<TSCommModuleConnectionWrapper> TSCommModuleConnectionManager::findWrapperWithID(const QString& identifier) const
{
    for (const auto& wrapper : m_wrappers)
        if (wrapper->deviceID() == identifier)
            return wrapper;
    return nullptr;
}

void TSCommModuleConnectionManager::handleCommModuleCue(const QString& deviceName, const QString& deviceID,
                                                        const QVariantMap& commandDictionary)
{
    // Both lookups are collected in one pass, since the choice depends on how many devices share
    // the name.
    int nameMatches = 0;
    std::shared_ptr<TSCommModuleConnectionWrapper> firstByName;
    std::shared_ptr<TSCommModuleConnectionWrapper> byID;
    for (const auto& wrapper : m_wrappers) {
        if (wrapper->deviceLabel() == deviceName) {
            if (!firstByName)
                firstByName = wrapper;
            ++nameMatches;
        }
        if (!byID && wrapper->deviceID() == deviceID)
            byID = wrapper;
    }
    // A name that occurs once wins, even when the cue's ID differs. Otherwise the ID decides, and
    // the first device of that name is the last resort. With two devices named "Board", a cue
    // whose ID matches the second goes to the second; with an unknown ID it goes to the first.
    std::shared_ptr<TSCommModuleConnectionWrapper> chosen = nameMatches == 1 ? firstByName : (byID ? byID : firstByName);
    if (!chosen) {
        qCWarning(lcCommManager, "couldn't find a valid TSCommModuleConnectionWrapper for %s|%s", qPrintable(deviceName),
                  qPrintable(deviceID));
        return;
    }
    // The command is dropped, not kept for when the device connects.
    if (!chosen->isConnected()) {
        auto communicator = chosen->parser()->hardwareCommunicator();
        qCWarning(lcCommManager, "failed to send command because device is not connected: %s",
                  communicator ? qPrintable(communicator->displayName()) : "(none)");
        return;
    }
    // A device with a command list gets only its own commands. One without
    // (a relay whose commands the cue spells out) gets the command as stored.
    const QVariantMap offered = chosen->parser()->protocolCommands();
    const std::optional<QVariantMap> command =
        offered.isEmpty() ? std::optional<QVariantMap>(commandDictionary) : offeredCommand(offered, commandDictionary);
    if (!command) {
        qCWarning(lcCommManager, "refusing a command that %s does not offer: %s", qPrintable(chosen->deviceLabel()),
                  qPrintable(commandDictionary.value(TSProtocolCommandKeyDisplayName).toString()));
        return;
    }
    chosen->parser()->sendProtocolCommand(*command);
}

void TSCommModuleConnectionManager::handleCommModuleCue(const TSCommModuleCue& cue)
{
    handleCommModuleCue(cue.deviceName(), cue.deviceID(), cue.commandDictionary());
}

std::optional<QVariantMap> TSCommModuleConnectionManager::offeredCommand(const QVariantMap& deviceCommands,
                                                                         const QVariantMap& requested)
{
    // Finds the device's own command by display name and, when the request carries one, by index.
    // Returns nothing when no command matches or when a parameter value is not among the permitted
    // ones, so the caller never sends a partly accepted command.
    const QString name = requested.value(TSProtocolCommandKeyDisplayName).toString();
    std::optional<QVariantMap> found;
    for (const QVariant& value : deviceCommands) {
        const QVariantMap command = value.toMap();
        if (command.value(TSProtocolCommandKeyDisplayName).toString() != name)
            continue;
        // The index tells apart commands of the same name: a request for "Start" with index 5
        // skips a "Start" with index 2. A request without an index takes the first match in the
        // map's key order.
        if (requested.contains(TSProtocolCommandKeyIndex)
            && requested.value(TSProtocolCommandKeyIndex).toLongLong() != command.value(TSProtocolCommandKeyIndex).toLongLong())
            continue;
        found = command;
        break;
    }
    if (!found)
        return std::nullopt;
    // Parameter values come from the cue, by name; the rest of the command
    // is the device's own.
    QHash<QString, QVariant> chosen;
    for (const QVariant& value : requested.value(TSProtocolCommandKeyParams).toList()) {
        const QVariantMap parameter = value.toMap();
        chosen.insert(parameter.value(TSProtocolCommandKeyParamName).toString(), parameter.value(TSProtocolCommandKeyParamValue));
    }
    QVariantList parameters = found->value(TSProtocolCommandKeyParams).toList();
    for (QVariant& value : parameters) {
        QVariantMap parameter = value.toMap();
        const QString parameterName = parameter.value(TSProtocolCommandKeyParamName).toString();
        // A parameter the cue does not mention keeps the device's own value. One that only the cue
        // knows is never looked up here and so is not sent.
        if (!chosen.contains(parameterName))
            continue;
        const QVariant choice = chosen.value(parameterName);
        const QVariantList allowed = parameter.value(TSProtocolCommandKeyParamPossibleValues).toList();
        // An empty list of possible values means that the parameter is unrestricted.
        if (!allowed.isEmpty() && !allowed.contains(choice))
            return std::nullopt;
        parameter.insert(TSProtocolCommandKeyParamValue, choice);
        // toMap() gave a copy, so the changed map has to be stored back into the list.
        value = parameter;
    }
    // A command without parameters does not gain an empty parameter list.
    if (found->contains(TSProtocolCommandKeyParams))
        found->insert(TSProtocolCommandKeyParams, parameters);
    return found;
}

QMenu* TSCommModuleConnectionManager::cueSubmenuForWrapper(const std::shared_ptr<TSCommModuleConnectionWrapper>& wrapper,
                                                           QObject* target, CommandChosen action) const
{
    const QVariantMap commands = wrapper->parser()->protocolCommands();
    if (commands.isEmpty())
        return nullptr;
    QList<QVariantMap> sorted;
    // The map yields its commands in key order. The stable sort by index then keeps that order
    // among commands with equal indexes, so the menu looks the same each time.
    for (const QVariant& command : commands)
        sorted.append(command.toMap());
    std::stable_sort(sorted.begin(), sorted.end(), [](const QVariantMap& a, const QVariantMap& b) {
        return a.value(TSProtocolCommandKeyIndex).toLongLong() < b.value(TSProtocolCommandKeyIndex).toLongLong();
    });
    // The device ID is only a provisional title; cueSubmenuWithTarget() replaces it with the
    // label. The menu has no parent, so it belongs to the caller.
    auto* menu = new QMenu(wrapper->deviceID());
    for (const QVariantMap& command : sorted) {
        QAction* item = menu->addAction(command.value(TSProtocolCommandKeyDisplayName).toString());
        item->setToolTip(command.value(TSProtocolCommandKeyDescription).toString());
        item->setData(command);
        // The connection ends with the target, so a menu that outlives it cannot call the action;
        // without a target it ends with the item. The command is captured by value and does not
        // depend on the device.
        if (action)
            QObject::connect(item, &QAction::triggered, target ? target : item, [action, command] { action(command); });
    }
    return menu;
}

QMenu* TSCommModuleConnectionManager::cueSubmenuWithTarget(QObject* target, CommandChosen action) const
{
    auto* menu = new QMenu(QString());
    QList<QMenu*> submenus;
    for (const auto& wrapper : m_wrappers) {
        QMenu* submenu = cueSubmenuForWrapper(wrapper, target, action);
        if (!submenu)
            continue;
        // The parent makes deleting the outer menu delete the submenu too. The window flags are
        // passed along because setParent() without them would clear them and the submenu would no
        // longer be a popup.
        submenu->setParent(menu, submenu->windowFlags());
        submenu->setTitle(wrapper->deviceLabel());
        QAction* item = menu->addMenu(submenu);
        // The item holds a plain pointer that does not keep the device alive, so a menu should not
        // be kept beyond the devices it lists.
        item->setData(QVariant::fromValue(static_cast<QObject*>(wrapper.get())));
        submenus.append(submenu);
    }
    if (submenus.isEmpty()) {
        delete menu;
        return nullptr;
    }
    // A single device needs no outer level, so its submenu is returned alone. It must be detached
    // before the outer menu is deleted, or it would be deleted as a child.
    if (submenus.size() == 1) {
        QMenu* only = submenus.first();
        only->setParent(nullptr, only->windowFlags());
        only->setTitle(m_wrappers.isEmpty() ? QString() : only->title());
        delete menu;
        return only;
    }
    return menu;
}

// Command interpreter

void TSCommModuleConnectionManager::onMain(std::function<void()> fn)
{
    // On the main thread fn has finished when this returns; from another thread it is only queued,
    // and nothing waits for it. Queued calls run in the order they were posted from a thread, and
    // those still pending are discarded if the manager is destroyed.
    if (onMainThread() || !QCoreApplication::instance()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void TSCommModuleConnectionManager::interpretTransportPlay(const TSCommandParams&)
{
    // The pointer is tested inside the lambda, when the call runs rather than when it is queued.
    // The other commands with an optional controller do the same.
    onMain([this] {
        if (m_video)
            m_video->play();
    });
}

void TSCommModuleConnectionManager::interpretTransportStop(const TSCommandParams&)
{
    // Stop differs from pause in that it also takes the background away.
    onMain([this] {
        if (m_video)
            m_video->pause();
        TSRendererHelper::instance()->clearBackground();
    });
}

void TSCommModuleConnectionManager::interpretTransportPause(const TSCommandParams&)
{
    onMain([this] {
        if (m_video)
            m_video->pause();
    });
}

void TSCommModuleConnectionManager::interpretTransportTogglePlayPause(const TSCommandParams&)
{
    onMain([this] {
        if (m_video)
            m_video->playPause();
    });
}

void TSCommModuleConnectionManager::interpretTransportRewind(const TSCommandParams&)
{
    onMain([] { TSRendererHelper::instance()->rewindBackground(); });
}

void TSCommModuleConnectionManager::interpretTransportFastForward(const TSCommandParams&)
{
    onMain([] { TSRendererHelper::instance()->ffwdBackground(); });
}

void TSCommModuleConnectionManager::interpretTransportGotoBeginning(const TSCommandParams&)
{
    onMain([] { TSRendererHelper::instance()->gotoStartBackground(); });
}

void TSCommModuleConnectionManager::interpretTransportGotoEnd(const TSCommandParams&)
{
    onMain([] { TSRendererHelper::instance()->gotoEndBackground(); });
}

void TSCommModuleConnectionManager::interpretTransportStep(const TSCommandParams& params)
{
    // A missing or non-numeric direction leaves ok false and is ignored, as are numbers other than
    // 1 and -1.
    bool ok = false;
    const qlonglong direction = params.value(TSApplicationCommandTransportParameterDirection).toLongLong(&ok);
    if (!ok)
        return;
    if (direction == 1)
        onMain([] { TSRendererHelper::instance()->stepForwardBackground(); });
    else if (direction == -1)
        onMain([] { TSRendererHelper::instance()->stepBackwardBackground(); });
}

void TSCommModuleConnectionManager::interpretClearAll()
{
    onMain([] { TSRendererHelper::instance()->clearAll(); });
}

void TSCommModuleConnectionManager::interpretClearBackground()
{
    onMain([] { TSRendererHelper::instance()->clearBackground(); });
}

void TSCommModuleConnectionManager::interpretClearSlide()
{
    onMain([] { TSRendererHelper::instance()->clearSlide(); });
}

void TSCommModuleConnectionManager::interpretClearProps()
{
    onMain([] { TSRendererHelper::instance()->clearProps(); });
}

void TSCommModuleConnectionManager::interpretClearAudio()
{
    onMain([] { TSRendererHelper::instance()->clearAudio(); });
}

void TSCommModuleConnectionManager::interpretClearLogo()
{
    onMain([this] {
        if (m_appDelegate)
            m_appDelegate->gotoLogo();
    });
}

void TSCommModuleConnectionManager::interpretMediaNext()
{
    onMain([this] {
        if (m_mediaBin)
            m_mediaBin->triggerNext();
    });
}

void TSCommModuleConnectionManager::interpretMediaPrevious()
{
    onMain([this] {
        if (m_mediaBin)
            m_mediaBin->triggerPrevious();
    });
}

QList<QVariantMap> TSCommModuleConnectionManager::mediaNames() const
{
    QList<QVariantMap> result;
    // Without a media bin or a playlist the answer is an empty list, not an error. The callers
    // here run this on the main thread through resultOnMain().
    if (!m_mediaBin)
        return result;
    const auto children = m_mediaBin->commModulePlaylist();
    if (!children)
        return result;
    const bool shortNames = TSCommDefaults::boolForKey(QStringLiteral("TSCommModuleUse8CharNames"));
    for (const TivMediaBinItem& item : *children) {
        QVariantMap entry;
        // With short names "Background" becomes "Backgrou", so two media whose names share their
        // first eight characters are listed alike.
        entry.insert(TSApplicationCommandQueryMediaFileName, shortNames ? item.displayName.left(8) : item.displayName);
        const QImage thumbnail = TSTivImageController::sharedImageController().imageForUUID(item.UUID);
        if (!thumbnail.isNull())
            entry.insert(TSApplicationCommandQueryMediaThumbnail, thumbnail);
        if (item.elementKind == TivMediaBinItem::ElementKind::Video) {
            const quint64 scale = 600;
            // The duration is counted in 600ths of a second: 12.5 seconds gives 7500. A negative
            // duration is taken as zero, since the conversion to unsigned would otherwise turn it
            // into a huge one.
            TSTimeCode duration = TSTimeCode::timecodeWithTimeValue(
                quint64(std::max(0.0, item.durationSeconds) * scale), scale, float(item.frameRate));
            // The conversion keeps no rate: peers count frames at the media's own.
            if (item.frameRate > 0)
                duration.setFramerate(item.frameRate);
            entry.insert(TSApplicationCommandQueryMediaDuration, QVariant::fromValue(duration));
            entry.insert(TSApplicationCommandQueryMediaSize, item.naturalSize);
        } else if (item.elementKind == TivMediaBinItem::ElementKind::Image) {
            // An image carries a plain 0 where a video carries a TSTimeCode, so a reader of the
            // entry has to handle both. Items of another kind get neither a duration nor a size.
            entry.insert(TSApplicationCommandQueryMediaDuration, 0);
            entry.insert(TSApplicationCommandQueryMediaSize, item.naturalSize);
        }
        result.append(entry);
    }
    return result;
}

QVariant TSCommModuleConnectionManager::interpretListMedia(const TSCommandParams&)
{
    // From another thread this blocks for up to a second, and an invalid QVariant comes back if
    // the main thread has not answered by then. An empty bin still gives a map, with an empty list
    // of names in it.
    return resultOnMain<QVariant>(this, [this] {
        QStringList names;
        for (const QVariantMap& entry : mediaNames())
            names.append(entry.value(TSApplicationCommandQueryMediaFileName).toString());
        return QVariant(QVariantMap{{TSApplicationCommandListMediaParamMediaFiles, names}});
    });
}

QVariant TSCommModuleConnectionManager::interpretQueryMedia(const TSCommandParams&)
{
    return resultOnMain<QVariant>(this, [this] {
        QVariantList entries;
        for (const QVariantMap& entry : mediaNames())
            entries.append(entry);
        return QVariant(QVariantMap{{TSApplicationCommandQueryMediaArray, entries}});
    });
}

QVariant TSCommModuleConnectionManager::currentApplicationState()
{
    const bool playing = TSRendererHelper::instance()->hasCurrentBackgroundVideoElement();
    // The map has exactly one key, play or clear, and its value is true; the key itself is the
    // answer.
    return QVariantMap{{playing ? TSApplicationStatePlay : TSApplicationStateClear, true}};
}

QVariant TSCommModuleConnectionManager::interpretApplicationInfo(const TSCommandParams&)
{
    return resultOnMain<QVariant>(this, [] {
        const QString key = QStringLiteral("appUUID");
        QString uuid = TSCommDefaults::valueForKey(key).toString();
        // Made when first asked for and then stored, so later answers carry the same ID. Running
        // on the main thread keeps two simultaneous first requests from each making one.
        if (uuid.isEmpty()) {
            uuid = uuidString();
            TSCommDefaults::setValueForKey(key, uuid);
        }
        return QVariant(QVariantMap{
            {QStringLiteral("appName"), QFileInfo(QCoreApplication::applicationFilePath()).fileName()},
            {QStringLiteral("version"), QCoreApplication::applicationVersion()},
            {QStringLiteral("uuid"), uuid},
        });
    });
}

void TSCommModuleConnectionManager::interpretRawData(const TSCommandParams& params)
{
    // Unlike its neighbours this does not hop to the main thread: the receiver is looked up and
    // fed on the calling thread, before this returns. Without a focused screen the frame is
    // dropped.
    if (!m_appDelegate)
        return;
    if (TSRawDataReceiver* screen = m_appDelegate->rawDataReceiverWithFocus())
        screen->interpretRawData(params);
}

quint64 TSCommModuleConnectionManager::decodeTransitionTypeFromDMXValue(quint64 index)
{
    const QList<QVariantMap> transitions = TSTransitionController::transitionDictionaryArray();
    // An index past the table gives NotFound instead of reading beyond its end; the unsigned
    // comparison leaves no negative case.
    if (index >= quint64(transitions.size()))
        return CommunicationDeviceLookup::NotFound;
    return transitions[qsizetype(index)].value(QStringLiteral("Tag")).toULongLong();
}

void TSCommModuleConnectionManager::interpretDMXValuesChanged(const TSCommandParams& params)
{
    // Slot indexes come as decimal keys; other keys are not slots.
    QList<quint64> slotIndexes;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        bool ok = false;
        const quint64 slot = it.key().toULongLong(&ok);
        if (ok)
            slotIndexes.append(slot);
    }
    // The map orders its keys as text, with "10" before "2". Sorting the numbers makes the
    // commands of one update run in slot order.
    std::sort(slotIndexes.begin(), slotIndexes.end());
    QList<std::pair<quint64, qint64>> changes;
    for (quint64 slot : slotIndexes)
        changes.append({slot, params.value(QString::number(slot)).toLongLong()});

    // The changes are captured by value because params belongs to the caller and may be gone when
    // the lambda runs.
    onMain([this, changes] {
        TSDMXDataProvider& provider = TSDMXDataProvider::sharedDataProvider();
        const QList<QVariantMap> fixture = provider.globalFixtureCache();
        for (const auto& [slot, level] : changes) {
            // Slots count from 0 and addresses from 1, so slot 0 is address 1.
            const quint64 address = slot + 1;
            // Zero is the resting level and triggers nothing.
            if (level == 0)
                continue;
            const QString layer = provider.layerUUIDForAddress(address);
            if (layer.isNull())
                continue;
            const quint64 start = provider.startingAddressForLayerUUID(layer);
            if (layer != QLatin1String("global")) {
                qCWarning(lcCommManager, "failed to match fixture for uuid %s, skipping DMX Channel %llu",
                          qPrintable(layer), static_cast<unsigned long long>(address));
                continue;
            }
            if (start == TSDMXDataProvider::NotFound) {
                qCWarning(lcCommManager, "invalid startingAddress for uuid %s, skipping DMX Channel %llu",
                          qPrintable(layer), static_cast<unsigned long long>(address));
                continue;
            }
            // With a start of 10 and a fixture of 4 channels, addresses 10 to 13 pass, and 12
            // reads entry 2. The first test has to come first because the unsigned subtraction
            // would wrap for a smaller address.
            if (address < start || address - start >= quint64(fixture.size()))
                continue;
            const QVariantMap channel = fixture[qsizetype(address - start)];
            // As zero means no command, level 1 stands for index 0 and level 255 for index 254.
            const qint64 p = level - 1;
            switch (channel.value(QStringLiteral("commandCode")).toInt()) {
            case 3:
                if (m_mediaBin)
                    m_mediaBin->selectPlaylistAtIndexPath({int(p)});
                break;
            case 4:
                interpretCueMedia({{TSApplicationCommandCueMediaParamIndex, p}});
                break;
            case 5:
                if (m_audioBin)
                    m_audioBin->selectPlaylistAtIndexPath({int(p)});
                break;
            case 6:
                if (m_audioBin)
                    m_audioBin->selectPlaylistItemAtIndex(p);
                break;
            case 7:
                (void)decodeTransitionTypeFromDMXValue(quint64(p));
                break;
            case 9:
                if (m_clocks)
                    m_clocks->startClock(p);
                break;
            case 10:
                if (m_clocks)
                    m_clocks->stopClock(p);
                break;
            case 11:
                if (m_clocks)
                    m_clocks->resetClockForNumber(p);
                break;
            case 12: {
                for (const QVariant& subValue : channel.value(QStringLiteral("subs")).toList()) {
                    const QVariantMap sub = subValue.toMap();
                    const QVariantMap range = sub.value(QStringLiteral("range")).toMap();
                    const qint64 location = range.value(QStringLiteral("location")).toLongLong();
                    const qint64 length = range.value(QStringLiteral("length")).toLongLong();
                    // The sub-commands share one channel by ranges of the raw level, not of p:
                    // location 10 with length 10 covers levels 10 to 19.
                    if (level < location || level >= location + length)
                        continue;
                    // Already on the main thread, so these calls take effect at once and in order.
                    // The break after this switch ends the search, so when ranges overlap the
                    // first one wins.
                    switch (sub.value(QStringLiteral("subCommandCode")).toInt()) {
                    case 1: interpretClearAll(); break;
                    case 2: interpretClearSlide(); break;
                    case 3: interpretClearBackground(); break;
                    case 4: interpretClearProps(); break;
                    case 5: interpretClearAudio(); break;
                    case 6: interpretClearLogo(); break;
                    case 7: interpretTransportGotoBeginning({}); break;
                    case 8: interpretTransportPlay({}); break;
                    case 9: interpretTransportPause({}); break;
                    case 10: interpretTransportTogglePlayPause({}); break;
                    case 11: interpretPlaylistItemPrevious(); break;
                    case 12: interpretPlaylistItemNext(); break;
                    case 13: interpretTimelinePlay(); break;
                    case 14: interpretTimelinePause(); break;
                    case 15: interpretTimelineReset(); break;
                    default:
                        qCWarning(lcCommManager, "Unhandled DMX Sub Command %d",
                                  sub.value(QStringLiteral("subCommandCode")).toInt());
                        break;
                    }
                    break;
                }
                break;
            }
            default:
                qCWarning(lcCommManager, "Unhandled DMX Command %d", channel.value(QStringLiteral("commandCode")).toInt());
                break;
            }
        }
    });
}

void TSCommModuleConnectionManager::interpretMIDINote(const TSCommandParams& params)
{
    const quint8 state = quint8(params.value(QStringLiteral("state")).toUInt());
    const quint8 intensity = quint8(params.value(QStringLiteral("intensity")).toUInt());
    // The upper four bits tell the kind of message and the lower four the channel: 0x93 is a
    // note-on and passes, 0x83 is a note-off and does not. By MIDI convention a note-on with zero
    // velocity is a release, so it is ignored too.
    if ((state >> 4) != 0x9 || intensity == 0)
        return;
    TSCommandParams noteParams = params;
    onMain([this, noteParams, intensity] {
        const QVariantMap mapping = MidiStoredValues();
        const QVariant note = noteParams.value(QStringLiteral("note"));
        QString command;
        for (const QString& candidate : MidiCommandStrings()) {
            // The mapping's keys in a fixed order: the first of the strings mapped to the note.
            if (mapping.contains(candidate) && mapping.value(candidate).toLongLong() == note.toLongLong()) {
                command = candidate;
                break;
            }
        }
        if (command.isEmpty()) {
            // Falls back to mapped commands that are not among the known strings, in the map's key
            // order. performMidiCommand() logs one it does not handle.
            for (auto it = mapping.cbegin(); it != mapping.cend(); ++it)
                if (it.value().toLongLong() == note.toLongLong()) {
                    command = it.key();
                    break;
                }
        }
        // The velocity doubles as an index: 1 selects entry 0 and 127 selects entry 126.
        if (!command.isEmpty())
            performMidiCommand(command, qint64(intensity) - 1);
        // Posted after the command and also for notes that have no mapping, so observers hear of
        // each note-on that got this far.
        TSNotificationCenter::defaultCenter().post(TSCommModuleGotMIDINote, nullptr, noteParams);
    });
}

void TSCommModuleConnectionManager::performMidiCommand(const QString& command, qint64 v)
{
    // Must run on the main thread, since some branches use the bins and clocks directly instead of
    // going through onMain(). The value v matters only to commands that choose an item, a playlist
    // or a clock; the others ignore it.
    if (command == QLatin1String("TSMidiClearAllCommandString"))
        interpretClearAll();
    else if (command == QLatin1String("TSMidiClearSlideCommandString"))
        interpretClearSlide();
    else if (command == QLatin1String("TSMidiClearBackgroundCommandString"))
        interpretClearBackground();
    else if (command == QLatin1String("TSMidiClearPropsCommandString"))
        interpretClearProps();
    else if (command == QLatin1String("TSMidiClearAudioCommandString"))
        interpretClearAudio();
    else if (command == QLatin1String("TSMidiClearBailToLogoCommandString"))
        interpretClearLogo();
    else if (command == QLatin1String("TSMidiVideoGoToBeginningCommandString"))
        interpretTransportGotoBeginning({});
    else if (command == QLatin1String("TSMidiVideoPlayPauseCommandString"))
        interpretTransportTogglePlayPause({});
    else if (command == QLatin1String("TSMidiVideoPlayCommandString"))
        interpretTransportPlay({});
    else if (command == QLatin1String("TSMidiVideoPauseCommandString"))
        interpretTransportPause({});
    else if (command == QLatin1String("TSMidiPresentationNextPlaylistCommandString"))
        interpretPlaylistItemNext();
    else if (command == QLatin1String("TSMidiPresentationPreviousPlaylistCommandString"))
        interpretPlaylistItemPrevious();
    else if (command == QLatin1String("TSMidiPresentationNextSlideCommandString"))
        interpretSlideNext();
    else if (command == QLatin1String("TSMidiPresentationPreviousSlideCommandString"))
        interpretSlidePrevious();
    else if (command == QLatin1String("TSMidiPresentationStartTimeLineCommandString"))
        interpretTimelinePlay();
    else if (command == QLatin1String("TSMidiPresentationStopTimeLineCommandString"))
        interpretTimelinePause();
    else if (command == QLatin1String("TSMidiPresentationRewindTimeLineCommandString"))
        interpretTimelineReset();
    else if (command == QLatin1String("TSMidiSelectPlaylistItemCommandString"))
        interpretCuePlaylistItem({{TSApplicationCommandCuePlaylistItemParamIndex, v}});
    else if (command == QLatin1String("TSMidiSelectMediBinPlaylistCommandString")) {
        if (m_mediaBin)
            m_mediaBin->selectPlaylistAtIndexPath({int(v)});
    } else if (command == QLatin1String("TSMidiTriggerMediaBinCommandString"))
        interpretCueMedia({{TSApplicationCommandCueMediaParamIndex, v}});
    else if (command == QLatin1String("TSMidiSelectAudioPlaylistCommandString")) {
        if (m_audioBin)
            m_audioBin->selectPlaylistAtIndexPath({int(v)});
    } else if (command == QLatin1String("TSMidiTriggerAudioCommandString")) {
        if (m_audioBin)
            m_audioBin->selectPlaylistItemAtIndex(v);
    } else if (command == QLatin1String("TSMidiTriggerPropCommandString")) {
    } else if (command == QLatin1String("TSMidiClockStartCommandString")) {
        if (m_clocks)
            m_clocks->startClock(v);
    } else if (command == QLatin1String("TSMidiClockStopCommandString")) {
        if (m_clocks)
            m_clocks->stopClock(v);
    } else if (command == QLatin1String("TSMidiClockResetCommandString")) {
        if (m_clocks)
            m_clocks->resetClockForNumber(v);
    } else {
        qCWarning(lcCommManager, "unhandled MIDI action: %s", qPrintable(command));
    }
}

void TSCommModuleConnectionManager::deserializeDevices()
{
    const QString path = devicesFilePath();
    // Without a file m_hasDeserialized stays false, so a later notification tries again, and a
    // first save may still create the file.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QString error;
    const TSXMLDocument document = TSCommXML::readDocumentSettingAsideUnreadable(path, QStringLiteral("devices"), &error, &m_writeBlocked);
    m_listPath = path;
    // The number is captured by the reconnect timers below, which ties them to this reading of the
    // list.
    const quint64 generation = ++m_listGeneration;
    int reconnectDelay = 1;
    for (const TSCommXML::StoredDevice& device : TSCommXML::storedDevices(document)) {
        // A device whose parser cannot be activated is logged and passed over; the ones after it
        // are still loaded.
        auto parser = m_controller->activateParserForXML(device.parser);
        if (!parser) {
            qCWarning(lcCommManager, "commModuleController:%p failed to activate parser from xml: %s",
                      static_cast<const void*>(m_controller.get()),
                      qPrintable(device.parser.xmlStringWithOptions(TSXMLNodeCompactEmptyElement)));
            continue;
        }
        auto wrapper = std::make_shared<TSCommModuleConnectionWrapper>(parser);
        wrapper->setDeviceLabel(device.label);
        // Only a missing ID is replaced; a stored one is kept as it is because cues refer to it. A
        // new ID exists in memory alone until the next save.
        wrapper->setDeviceID(device.identifier.isNull() ? uuidString() : device.identifier);
        wrapper->setReconnect(device.reconnect);
        if (auto custom = std::dynamic_pointer_cast<TSCustomStringProtocolParser>(parser))
            custom->setMappingController(m_mappingController);
        appendWrapper(wrapper);
        if (device.reconnect) {
            std::weak_ptr<TSCommModuleConnectionWrapper> weak = wrapper;
            // Reconnects are spread a second apart: three such devices connect after 1, 2 and 3
            // seconds. Devices that do not reconnect take no slot in that count.
            QTimer::singleShot(reconnectDelay * 1000, this, [this, weak, generation] {
                auto w = weak.lock();
                // The three tests cover a device that was destroyed, a list that was dropped or
                // read again, and a device removed from the list but still held elsewhere.
                if (w && generation == m_listGeneration && m_wrappers.contains(w))
                    w->connectAction();
            });
            ++reconnectDelay;
        }
    }
    m_hasDeserialized = true;
}

bool TSCommModuleConnectionManager::serializeDevices()
{
    const QString path = devicesFilePath();
    // m_writeBlocked was handed to the reading of the file; while it is set, the file on disk is
    // left as it is.
    if (path.isEmpty() || m_writeBlocked) {
        qCWarning(lcCommManager, "failed to write comm module devices file");
        return false;
    }
    // The list in memory is another bundle's: it is never written here.
    if (!m_listPath.isEmpty() && m_listPath != path) {
        qCWarning(lcCommManager, "failed to write comm module devices file: the list is %s's, not %s's",
                  qPrintable(m_listPath), qPrintable(path));
        return false;
    }
    TSXMLElement root(QStringLiteral("devices"));
    for (const auto& wrapper : m_wrappers) {
        TSXMLElement device(QStringLiteral("device"));
        device.setAttribute(QStringLiteral("deviceLabel"), wrapper->deviceLabel());
        device.setAttribute(QStringLiteral("deviceID"), wrapper->deviceID());
        device.setAttribute(QStringLiteral("reconnect"), wrapper->reconnect() ? QStringLiteral("1") : QStringLiteral("0"));
        const TSXMLElement parserElement = wrapper->parser()->serializedParser();
        // A parser with nothing to store leaves the device element without a child; label, ID and
        // reconnect are written all the same.
        if (!parserElement.isNull())
            device.addChild(parserElement);
        root.addChild(device);
    }
    QString error;
    // On failure the flags stay as they were, so the list is not taken for one that matches the
    // file.
    if (!TSCommXML::writeDocument(root, path, &error)) {
        qCWarning(lcCommManager, "failed to write comm module devices file");
        return false;
    }
    // The file now holds the list in memory: reading it later would add every
    // device a second time.
    m_hasDeserialized = true;
    m_listPath = path;
    return true;
}

#include "moc_TSCommModuleConnectionManager.cpp"
