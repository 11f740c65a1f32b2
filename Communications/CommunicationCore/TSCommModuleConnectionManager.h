#pragma once

#include "TSApplicationCommands.h"
#include "TSCommModuleConnectionWrapper.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <memory>

#include "TSClockController.h"
#include "TSCustomStringMappingController.h"
#include "TSVideoUIController.h"
#include "TivAudioBinController.h"
#include "TivMediaBinController.h"

class QMenu;
class SportViewController;
class TSCommApplicationDelegate;
class TSCommModuleCue;
class TSCommunicationModuleController;

// The application's side of the communication core: the device list (kept in
// "commModuleDevices.xml" of the scoreboard bundle), the command menus, and
// the command interpreter of the communication-module controller. The list,
// the file and the menus are used on the main thread; commands that reach
// the bins, clocks, video controls or the application arrive there too,
// whatever thread they were sent on.
class TSCommModuleConnectionManager : public QObject, public TSApplicationCommandInterpreting {
    Q_OBJECT
public:
    static constexpr const char* kDevicesFileName = "commModuleDevices.xml";

    // The application's one manager.
    static std::shared_ptr<TSCommModuleConnectionManager> sharedConnectionManager();

    // A manager of its own (the shared one is made the same way). Schedules
    // delayedInit() 0.1 s later on the creating thread.
    explicit TSCommModuleConnectionManager(TSCommApplicationDelegate* applicationDelegate = nullptr,
                                           std::shared_ptr<TSCommunicationModuleController> controller = {});
    ~TSCommModuleConnectionManager() override;

    // The application whose bundle holds the device list. When it goes
    // (nullptr), its devices are closed and dropped; the next application
    // reads its own list.
    void setApplicationDelegate(TSCommApplicationDelegate* delegate);
    TSCommApplicationDelegate* applicationDelegate() const { return m_appDelegate; }

    bool hasDeserialized() const { return m_hasDeserialized; }
    TSCustomStringMappingController* mappingController() const { return m_mappingController; }
    void setMappingController(TSCustomStringMappingController* controller) { m_mappingController = controller; }
    TSCustomStringMappingController* customMappingController() const { return m_mappingController; }

    TivMediaBinController* mediaBinController() const { return m_mediaBin; }
    void setMediaBinController(TivMediaBinController* c) { m_mediaBin = c; }
    TivAudioBinController* audioBinController() const { return m_audioBin; }
    void setAudioBinController(TivAudioBinController* c) { m_audioBin = c; }
    TSClockController* clockController() const { return m_clocks; }
    void setClockController(TSClockController* c) { m_clocks = c; }
    TSVideoUIController* videoController() const { return m_video; }
    void setVideoController(TSVideoUIController* c) { m_video = c; }

    // The device list, in order, and its selection.
    QList<std::shared_ptr<TSCommModuleConnectionWrapper>> connectionWrappers() const { return m_wrappers; }
    std::shared_ptr<TSCommModuleConnectionWrapper> selectedConnectionWrapper() const;
    void setSelectedIndexes(const QList<int>& rows);

    void delayedInit();
    void handleModulesUpdated();
    // The scoreboard bundle in use changed: the old bundle's lines are closed
    // and its devices dropped, and the new bundle's list is read and its
    // devices connected. Nothing of one bundle's list is written into another.
    void userDataPathDidChange();
    void deserializeDevices();
    // Writes the whole list; false (logged, list unchanged) when it cannot.
    bool serializeDevices();
    QString devicesFilePath() const;

    std::shared_ptr<TSCommModuleConnectionWrapper> connectionWrapperForParser(const std::shared_ptr<TSProtocolParser>& parser);
    std::shared_ptr<TSCommModuleConnectionWrapper> addDevice(const TSProtocolParserClass& parserClass);
    void removeDevice(const std::shared_ptr<TSCommModuleConnectionWrapper>& wrapper);
    std::shared_ptr<TSCommModuleConnectionWrapper> findWrapperWithID(const QString& identifier) const;

    // Sends a communication-module cue's command to its device. To a device
    // that lists its commands only one of them goes out: the device's own
    // command with the cue's parameter values (each one among the values the
    // device allows); any other is refused and logged. A device without a
    // command list gets the command as the cue holds it.
    void handleCommModuleCue(const QString& deviceName, const QString& deviceID, const QVariantMap& commandDictionary);
    void handleCommModuleCue(const TSCommModuleCue& cue);
    // The device's command that a cue's command names, with the cue's
    // parameter values; nothing when the device does not offer it.
    static std::optional<QVariantMap> offeredCommand(const QVariantMap& deviceCommands, const QVariantMap& requested);

    using CommandChosen = std::function<void(const QVariantMap& command)>;
    // One device's command menu (owned by the caller), or none without commands.
    QMenu* cueSubmenuForWrapper(const std::shared_ptr<TSCommModuleConnectionWrapper>& wrapper, QObject* target,
                                CommandChosen action) const;
    // Every device's commands; a single device's menu directly; none without any.
    QMenu* cueSubmenuWithTarget(QObject* target, CommandChosen action) const;

    // TSApplicationCommandInterpreting
    void interpretTransportPlay(const TSCommandParams&) override;
    void interpretTransportStop(const TSCommandParams&) override;
    void interpretTransportPause(const TSCommandParams&) override;
    void interpretTransportRewind(const TSCommandParams&) override;
    void interpretTransportFastForward(const TSCommandParams&) override;
    void interpretTransportSeek(const TSCommandParams&) override {}
    void interpretTransportStep(const TSCommandParams&) override;
    void interpretTransportTimecode(const TSCommandParams&) override {}
    void interpretClearAll() override;
    void interpretClearBackground() override;
    void interpretClearSlide() override;
    void interpretClearProps() override;
    void interpretClearAudio() override;
    void interpretClearLogo() override;
    void interpretSlideNext() override {}
    void interpretSlidePrevious() override {}
    void interpretPlaylistItemNext() override {}
    void interpretPlaylistItemPrevious() override {}
    void interpretMediaNext() override;
    void interpretMediaPrevious() override;
    QVariant interpretGetCuedMedia(const TSCommandParams&) override { return {}; }
    void interpretCueMedia(const TSCommandParams&) override {}
    void interpretCuePlaylistItem(const TSCommandParams&) override {}
    void interpretTimelinePlay() override {}
    void interpretTimelinePause() override {}
    void interpretTimelineReset() override {}
    QVariant interpretListMedia(const TSCommandParams&) override;
    QVariant interpretQueryMedia(const TSCommandParams&) override;
    void interpretDMXValuesChanged(const TSCommandParams& params) override;
    void interpretMIDINote(const TSCommandParams& params) override;
    QVariant currentApplicationState() override;
    QVariant interpretApplicationInfo(const TSCommandParams&) override;
    void interpretRawData(const TSCommandParams& params) override;

    // Used by the DMX and MIDI control.
    void interpretTransportTogglePlayPause(const TSCommandParams&);
    void interpretTransportGotoBeginning(const TSCommandParams&);
    void interpretTransportGotoEnd(const TSCommandParams&);
    // The "Tag" of the transition at that index, or the not-found marker.
    static quint64 decodeTransitionTypeFromDMXValue(quint64 index);

signals:
    void connectionWrappersChanged();
    void selectedConnectionWrapperChanged();
    // A new device's configuration should be shown.
    void configureRequested(TSCommModuleConnectionWrapper* wrapper);

private:
    // The shared manager's devices end with the application object, before
    // the shared controller's parsers, while their communicators can still
    // stop their socket threads (the device file is not rewritten).
    static void releaseSharedDevices();
    void appendWrapper(const std::shared_ptr<TSCommModuleConnectionWrapper>& wrapper);
    // Closes every device's line and empties the list (the file is not touched).
    void dropDevices();
    // Runs fn on the main thread: at once there, queued from elsewhere.
    void onMain(std::function<void()> fn);
    QList<QVariantMap> mediaNames() const;
    void performMidiCommand(const QString& command, qint64 value);

    TSCommApplicationDelegate* m_appDelegate = nullptr;
    std::shared_ptr<TSCommunicationModuleController> m_controller;
    bool m_hasDeserialized = false;
    // The device file whose list is in memory (read or written); empty while
    // none is. A list is written only into the file it belongs to.
    QString m_listPath;
    // Counts the lists read: a reconnect scheduled for an earlier list is dropped.
    quint64 m_listGeneration = 0;
    QPointer<TSCustomStringMappingController> m_mappingController;
    QPointer<TivMediaBinController> m_mediaBin;
    QPointer<TivAudioBinController> m_audioBin;
    QPointer<TSClockController> m_clocks;
    QPointer<TSVideoUIController> m_video;
    QList<std::shared_ptr<TSCommModuleConnectionWrapper>> m_wrappers;
    QList<int> m_selectedRows;
    bool m_observingModules = false;
    // The device file could be neither read nor set aside: it is not replaced.
    bool m_writeBlocked = false;
};

inline const QString TSModulesDidUpdate = QStringLiteral("TSModulesDidUpdate");
inline const QString TSCommModuleGotMIDINote = QStringLiteral("TSCommModuleGotMIDINote");
