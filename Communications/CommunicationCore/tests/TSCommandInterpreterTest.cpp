/*
 * Sends commands through the shared module controller into the connection manager and checks which
 * receiver acts, on which thread and in what order. Recording fakes for renderer, clocks, video,
 * media, audio and application write into one journal that a test can empty between steps. MIDI
 * notes, DMX channels and custom strings are further routes to the same actions: a matched string
 * becomes a MIDI note command, while notes and channels pick an action by table. Settings, the
 * controller and the DMX provider outlive a test, so tests set or remove what they depend on.
 */
#include "TSCommApplicationDelegate.h"
#include "TSCommLog.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommTestSupport.h"
#include "TSCommunicationModuleController.h"
#include "TSCustomStringMappingController.h"
#include "TSCustomStringProtocolParser.h"
#include "TSMidiCommandStrings.h"
#include "TSTestSupport.h"
#include "TSTimeCode.h"
#include "TSUDPNetworkHardwareCommunicator.h"

#include "SportViewController.h"
#include "TSClockController.h"
#include "TSDMXDataProvider.h"
#include "TSUserDefaults.h"
#include "TSNotificationCenter.h"
#include "TSRendererHelper.h"
#include "TSTransitionController.h"
#include "TSVideoUIController.h"
#include "TivAudioBinController.h"
#include "TivMediaBinController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>

#include <atomic>
#include <thread>

using TSTestSupport::waitUntil;

namespace {

// Every receiver records its calls in one journal, with the thread it ran on.
struct Journal {
    // No lock guards the list: it is to be filled on the main thread, where the tests also read
    // it.
    QStringList calls;
    bool allOnMain = true;
    void add(const QString& call)
    {
        calls << call;
        allOnMain = allOnMain && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
};

class RecordingRenderer : public TSRendererHelper {
public:
    explicit RecordingRenderer(Journal& j) : journal(j) {}
    void clearAll() override { journal.add("render.clearAll"); }
    void clearSlide() override { journal.add("render.clearSlide"); }
    void clearBackground() override { journal.add("render.clearBackground"); }
    void clearProps() override { journal.add("render.clearProps"); }
    void clearAudio() override { journal.add("render.clearAudio"); }
    void gotoStartBackground() override { journal.add("render.gotoStart"); }
    void rewindBackground() override { journal.add("render.rewind"); }
    void ffwdBackground() override { journal.add("render.ffwd"); }
    void stepForwardBackground() override { journal.add("render.stepForward"); }
    void stepBackwardBackground() override { journal.add("render.stepBackward"); }
    bool hasCurrentBackgroundVideoElement() const override { return playing; }
    bool playing = false;
    Journal& journal;
};

class RecordingClocks : public TSClockController {
public:
    explicit RecordingClocks(Journal& j) : journal(j) {}
    void startClock(qint64 i) override { journal.add(QString("clock.start %1").arg(i)); }
    void stopClock(qint64 i) override { journal.add(QString("clock.stop %1").arg(i)); }
    void resetClockForNumber(qint64 i) override { journal.add(QString("clock.reset %1").arg(i)); }
    Journal& journal;
};

class RecordingVideo : public TSVideoUIController {
public:
    explicit RecordingVideo(Journal& j) : journal(j) {}
    void play() override { journal.add("video.play"); }
    void pause() override { journal.add("video.pause"); }
    void playPause() override { journal.add("video.playPause"); }
    Journal& journal;
};

class RecordingMediaBin : public TivMediaBinController {
public:
    explicit RecordingMediaBin(Journal& j) : journal(j) {}
    std::optional<QList<TivMediaBinItem>> commModulePlaylist() const override { return items; }
    void triggerNext() override { journal.add("media.next"); }
    void triggerPrevious() override { journal.add("media.previous"); }
    bool selectPlaylistAtIndexPath(const QList<int>& path) override
    {
        journal.add(QString("media.selectPlaylist %1").arg(path.value(0)));
        return true;
    }
    // Unset stands for having no playlist, for which the media list is expected to be empty.
    std::optional<QList<TivMediaBinItem>> items;
    Journal& journal;
};

class RecordingAudioBin : public TivAudioBinController {
public:
    explicit RecordingAudioBin(Journal& j) : journal(j) {}
    bool selectPlaylistAtIndexPath(const QList<int>& path) override
    {
        journal.add(QString("audio.selectPlaylist %1").arg(path.value(0)));
        return true;
    }
    bool selectPlaylistItemAtIndex(qint64 i) override
    {
        journal.add(QString("audio.selectItem %1").arg(i));
        return true;
    }
    Journal& journal;
};

class RecordingScreen : public SportViewController {
public:
    void interpretRawData(const QVariantMap& params) override
    {
        // Frames have their own lock and stay out of the journal, so they may be recorded on one
        // thread and read on another.
        std::lock_guard lock(m_lock);
        frames << params.value(TSApplicationCommandRawDataParamData).toByteArray();
    }
    QList<QByteArray> received()
    {
        std::lock_guard lock(m_lock);
        return frames;
    }

private:
    std::mutex m_lock;
    QList<QByteArray> frames;
};

class FakeAppDelegate : public TSCommApplicationDelegate {
public:
    explicit FakeAppDelegate(Journal& j) : journal(j) {}
    TSRawDataReceiver* rawDataReceiverWithFocus() override { return focus; }
    void gotoLogo() override { journal.add("app.gotoLogo"); }
    QString userDataPath() const override { return folder; }
    // Null means that no screen has focus, and raw data sent then is dropped.
    SportViewController* focus = nullptr;
    QString folder;
    Journal& journal;
};

class InterpreterFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        renderer = std::make_unique<RecordingRenderer>(journal);
        // The renderer is installed as a process-wide raw pointer, which is why TearDown has to
        // clear it before the fixture's members go away.
        TSRendererHelper::setInstance(renderer.get());
        app.folder = dir.path();
        manager = std::make_shared<TSCommModuleConnectionManager>(&app);
        manager->setClockController(&clocks);
        manager->setVideoController(&video);
        manager->setMediaBinController(&media);
        manager->setAudioBinController(&audio);
        controller = TSCommunicationModuleController::sharedController();
        controller->setCommandInterpreter(manager);
        TSCommDefaults::removeValueForKey("TSCommunicationModuleMidiStoredValues");
    }
    void TearDown() override
    {
        // The controller outlives the fixture and must not reach the manager, whose receivers are
        // members of this fixture, once they are destroyed.
        controller->setCommandInterpreter(nullptr);
        TSRendererHelper::setInstance(nullptr);
    }
    QVariant send(const QString& command, const TSCommandParams& params = {})
    {
        return controller->executeApplicationCommand(command, params);
    }
    QStringList take()
    {
        // Runs work queued for the main thread first, then hands out the calls and leaves the list
        // empty for the next step.
        QCoreApplication::processEvents();
        return std::exchange(journal.calls, {});
    }

    // Declared first because the receivers keep a reference to it: members are built in this order
    // and destroyed in reverse.
    Journal journal;
    QTemporaryDir dir;
    FakeAppDelegate app{journal};
    std::unique_ptr<RecordingRenderer> renderer;
    RecordingClocks clocks{journal};
    RecordingVideo video{journal};
    RecordingMediaBin media{journal};
    RecordingAudioBin audio{journal};
    // Comes after the receivers it points to, so the fixture's own reference goes before they do.
    std::shared_ptr<TSCommModuleConnectionManager> manager;
    std::shared_ptr<TSCommunicationModuleController> controller;
};

TEST_F(InterpreterFixture, CommandsReachTheirTargets)
{
    // The expected list is exact and ordered: stop must pause the video before clearing the
    // background. A step needs direction 1 or -1, so 2 or no direction does nothing, as do seek,
    // next slide and the audio list.
    struct Row {
        QString command;
        TSCommandParams params;
        QStringList calls;
    } rows[] = {
        {TSApplicationCommandTransportPlay, {}, {"video.play"}},
        {TSApplicationCommandTransportStop, {}, {"video.pause", "render.clearBackground"}},
        {TSApplicationCommandTransportPause, {}, {"video.pause"}},
        {TSApplicationCommandTransportRewind, {}, {"render.rewind"}},
        {TSApplicationCommandTransportFastForward, {}, {"render.ffwd"}},
        {TSApplicationCommandTransportStep, {{TSApplicationCommandTransportParameterDirection, 1}}, {"render.stepForward"}},
        {TSApplicationCommandTransportStep, {{TSApplicationCommandTransportParameterDirection, -1}}, {"render.stepBackward"}},
        {TSApplicationCommandTransportStep, {{TSApplicationCommandTransportParameterDirection, 2}}, {}},
        {TSApplicationCommandTransportStep, {}, {}},
        {TSApplicationCommandTransportSeek, {}, {}},
        {TSApplicationCommandClearAll, {}, {"render.clearAll"}},
        {TSApplicationCommandClearBackground, {}, {"render.clearBackground"}},
        {TSApplicationCommandClearSlide, {}, {"render.clearSlide"}},
        {TSApplicationCommandClearProps, {}, {"render.clearProps"}},
        {TSApplicationCommandClearAudio, {}, {"render.clearAudio"}},
        {TSApplicationCommandClearLogo, {}, {"app.gotoLogo"}},
        {TSApplicationCommandMediaNext, {}, {"media.next"}},
        {TSApplicationCommandMediaPrevious, {}, {"media.previous"}},
        {TSApplicationCommandSlideNext, {}, {}},
        {TSApplicationCommandListAudio, {}, {}},
    };
    for (const Row& row : rows) {
        send(row.command, row.params);
        EXPECT_EQ(take(), row.calls) << qPrintable(row.command);
    }

    EXPECT_EQ(send(TSApplicationGetState, {{"ignored", 1}}).toMap(), (QVariantMap{{TSApplicationStateClear, true}}));
    renderer->playing = true;
    EXPECT_EQ(send(TSApplicationGetState).toMap(), (QVariantMap{{TSApplicationStatePlay, true}}));

    // Removing the stored id forces a new one: 36 characters, the length of a UUID with hyphens
    // and no braces. It must be saved, since the second request has to return the same id.
    TSCommDefaults::removeValueForKey("appUUID");
    const QVariantMap info = send(TSApplicationCommandApplicationInfo).toMap();
    EXPECT_EQ(info.value("uuid").toString().size(), 36);
    EXPECT_EQ(TSCommDefaults::valueForKey("appUUID"), info.value("uuid"));
    EXPECT_EQ(send(TSApplicationCommandApplicationInfo).toMap().value("uuid"), info.value("uuid"));
}

TEST_F(InterpreterFixture, CommandsFromAnotherThreadRunOnMain)
{
    std::thread socketQueue([&] {
        send(TSApplicationCommandClearAll);
        send(TSApplicationCommandTransportPlay);
    });
    // join() blocks the main thread, so neither command may wait for it to run the action; the
    // actions are queued and run once events are handled again, in the order sent.
    socketQueue.join();
    ASSERT_TRUE(waitUntil([&] { return journal.calls.size() == 2; }));
    EXPECT_EQ(journal.calls, (QStringList{"render.clearAll", "video.play"}));
    EXPECT_TRUE(journal.allOnMain);

    TivMediaBinItem intro;
    intro.displayName = "Intro";
    media.items = QList<TivMediaBinItem>{intro};
    // The answer is the asker's until it says it is done.
    QVariant listed;
    std::atomic<bool> answered{false};
    std::thread asker([&] {
        listed = send(TSApplicationCommandListMedia);
        // The atomic store comes after the write to listed, so once the main thread sees true it
        // can read the answer without a race.
        answered = true;
    });
    // Unlike above, this command returns a value built from main-thread data, so the main thread
    // must keep handling events; joining at once could block both threads for good.
    ASSERT_TRUE(waitUntil([&] { return answered.load(); }));
    asker.join();
    EXPECT_TRUE(listed.isValid());
    EXPECT_EQ(listed.toMap().value(TSApplicationCommandListMediaParamMediaFiles).toStringList(), QStringList{"Intro"});
}

TEST_F(InterpreterFixture, RawDataGoesToTheScreenWithFocus)
{
    RecordingScreen screen;
    // With no focus the frame is lost, not kept for later: only "b" arrives after the screen gets
    // focus.
    send(TSApplicationCommandRawData, {{TSApplicationCommandRawDataParamData, QByteArray("a")}});
    app.focus = &screen;
    send(TSApplicationCommandRawData, {{TSApplicationCommandRawDataParamData, QByteArray("b")}});
    EXPECT_EQ(screen.received(), QList<QByteArray>{"b"});
}

TEST_F(InterpreterFixture, MediaListsAndDescriptions)
{
    EXPECT_EQ(send(TSApplicationCommandListMedia).toMap().value(TSApplicationCommandListMediaParamMediaFiles).toStringList(),
              QStringList());
    TivMediaBinItem video{"Touchdown Run", "v1", TivMediaBinItem::ElementKind::Video, QSizeF(1920, 1080), 5.0, 30};
    TivMediaBinItem image{"Logo1", "i1", TivMediaBinItem::ElementKind::Image, QSizeF(640, 480), 0, 0};
    TivMediaBinItem unknownRate{"Crowd", "v2", TivMediaBinItem::ElementKind::Video, QSizeF(1280, 720), 2.5, 0};
    media.items = QList<TivMediaBinItem>{video, image, unknownRate};
    // Names are cut to eight characters: "Touchdown Run" becomes "Touchdow" and the five-letter
    // names stay whole.
    TSCommDefaults::setValueForKey("TSCommModuleUse8CharNames", true);
    EXPECT_EQ(send(TSApplicationCommandListMedia).toMap().value(TSApplicationCommandListMediaParamMediaFiles).toStringList(),
              (QStringList{"Touchdow", "Logo1", "Crowd"}));
    TSCommDefaults::removeValueForKey("TSCommModuleUse8CharNames");

    const QVariantList described = send(TSApplicationCommandQueryMedia).toMap().value(TSApplicationCommandQueryMediaArray).toList();
    ASSERT_EQ(described.size(), 3);
    const QVariantMap first = described[0].toMap();
    EXPECT_EQ(first.value(TSApplicationCommandQueryMediaFileName), "Touchdown Run");
    const TSTimeCode length = first.value(TSApplicationCommandQueryMediaDuration).value<TSTimeCode>();
    EXPECT_EQ(length.stringValue(), "00:00:05:00");
    // The media's frame rate goes with its length, so peers get frames.
    EXPECT_EQ(length.framerate(), 30);
    // 5.0 seconds at 30 frames a second make 150 frames.
    EXPECT_EQ(length.totalFrames(), 150u);
    const TSTimeCode unknown = described[2].toMap().value(TSApplicationCommandQueryMediaDuration).value<TSTimeCode>();
    // 2.5 seconds without a known frame rate: the half second cannot be turned into frames, so it
    // is left out.
    EXPECT_EQ(unknown.stringValue(), "00:00:02:00");
    EXPECT_EQ(unknown.framerate(), 0);
    EXPECT_EQ(first.value(TSApplicationCommandQueryMediaSize).toSizeF(), QSizeF(1920, 1080));
    // An image has no length and reports a duration equal to 0.
    EXPECT_EQ(described[1].toMap().value(TSApplicationCommandQueryMediaDuration), 0);
}

TEST_F(InterpreterFixture, MidiNotes)
{
    QList<QVariantMap> posted;
    TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
        TSCommModuleGotMIDINote, nullptr, [&](const TSNotification& n) { posted << n.userInfo; });

    SaveMidiStoredValues({{"TSMidiClockStartCommandString", 60}, {"TSMidiClearAllCommandString", 1}});
    // In a MIDI status, 0x90 is note on and 0x80 note off, with the channel in the low four bits.
    auto note = [](int state, int note, int velocity) {
        return TSCommandParams{{"state", state}, {"channel", 1}, {"note", note}, {"intensity", velocity}};
    };
    // The note number picks the command and the velocity carries its argument, counted from 1:
    // note 60 with velocity 3 starts clock 2.
    send(TSApplicationCommandMIDINote, note(0x90, 60, 3));
    EXPECT_EQ(take(), QStringList{"clock.start 2"});
    EXPECT_EQ(posted.size(), 1);
    send(TSApplicationCommandMIDINote, note(0x80, 60, 3));
    // By MIDI convention a note on with velocity 0 means note off.
    send(TSApplicationCommandMIDINote, note(0x90, 60, 0));
    EXPECT_EQ(take(), QStringList());
    EXPECT_EQ(posted.size(), 1) << "note off and velocity 0 post nothing";
    // 0x93 is a note on for another channel, so the low four bits must not matter when the state
    // is tested.
    send(TSApplicationCommandMIDINote, note(0x93, 61, 100));
    EXPECT_EQ(take(), QStringList());
    EXPECT_EQ(posted.size(), 2) << "an unmapped note on is only announced";

    // Without a stored mapping the i-th command string has note i.
    TSCommDefaults::removeValueForKey("TSCommunicationModuleMidiStoredValues");
    const QStringList strings = MidiCommandStrings();
    ASSERT_EQ(strings.size(), 28);
    struct Row {
        QString command;
        int velocity;
        QStringList calls;
    } rows[] = {
        {"TSMidiClearAllCommandString", 127, {"render.clearAll"}},
        {"TSMidiClearBailToLogoCommandString", 1, {"app.gotoLogo"}},
        {"TSMidiVideoGoToBeginningCommandString", 1, {"render.gotoStart"}},
        {"TSMidiVideoPlayPauseCommandString", 1, {"video.playPause"}},
        {"TSMidiSelectMediBinPlaylistCommandString", 5, {"media.selectPlaylist 4"}},
        {"TSMidiSelectAudioPlaylistCommandString", 2, {"audio.selectPlaylist 1"}},
        {"TSMidiTriggerAudioCommandString", 1, {"audio.selectItem 0"}},
        {"TSMidiClockStopCommandString", 4, {"clock.stop 3"}},
        {"TSMidiClockResetCommandString", 1, {"clock.reset 0"}},
        {"TSMidiTriggerPropCommandString", 1, {}},
    };
    for (const Row& row : rows) {
        // indexOf counts from 0 and default notes from 1, hence the added 1. Velocity 5 gives
        // playlist 4 and velocity 2 audio playlist 1, while clear all ignores its 127.
        send(TSApplicationCommandMIDINote, note(0x90, int(strings.indexOf(row.command)) + 1, row.velocity));
        EXPECT_EQ(take(), row.calls) << qPrintable(row.command);
    }
    TSLogCapture log;
    send(TSApplicationCommandMIDINote, note(0x90, int(strings.indexOf("TSMidiTriggerSlideCommandString")) + 1, 1));
    EXPECT_TRUE(log.contains("unhandled MIDI action: TSMidiTriggerSlideCommandString"));
}

TEST_F(InterpreterFixture, DmxChannels)
{
    TSDMXDataProvider& provider = TSDMXDataProvider::sharedDataProvider();
    QList<QVariantMap> fixture;
    // Fills all twelve channels with code 1, which no handler takes; the lines below replace the
    // channels the test uses.
    for (int i = 0; i < 12; ++i)
        fixture << QVariantMap{{"commandCode", 1}};
    fixture[9] = {{"commandCode", 9}};
    fixture[2] = {{"commandCode", 3}};
    fixture[5] = {{"commandCode", 6}};
    // A sub range includes its location and stops before location plus length: value 9 is in 0 to
    // 9 and clears all, 10 is in 10 to 19 and plays.
    fixture[11] = {{"commandCode", 12},
                   {"subs", QVariantList{QVariantMap{{"range", QVariantMap{{"location", 0}, {"length", 10}}}, {"subCommandCode", 1}},
                                         QVariantMap{{"range", QVariantMap{{"location", 10}, {"length", 10}}}, {"subCommandCode", 8}},
                                         QVariantMap{{"range", QVariantMap{{"location", 20}, {"length", 10}}}, {"subCommandCode", 99}}}}};
    provider.setGlobalFixtureCache(fixture);
    // Layer addresses count from 1 but the keys sent from 0: global covers addresses 1 to 12, so
    // key "9" is address 10, the tenth channel. Key "13" falls in layer-2, which has no fixture.
    provider.setLayers({{"global", 1, 12}, {"layer-2", 13, 4}});

    // Channel values count from 1 like velocities: 1 starts clock 0 and 4 selects playlist 3,
    // while 0 starts nothing. Key "200" lies beyond both layers.
    struct Row {
        TSCommandParams params;
        QStringList calls;
    } rows[] = {
        {{{"9", 1}}, {"clock.start 0"}},
        {{{"9", 0}}, {}},
        {{{"2", 4}, {"5", 3}}, {"media.selectPlaylist 3", "audio.selectItem 2"}},
        {{{"11", 9}}, {"render.clearAll"}},
        {{{"11", 10}}, {"video.play"}},
        {{{"13", 5}}, {}},
        {{{"200", 5}}, {}},
    };
    for (const Row& row : rows) {
        TSCommandParams params = row.params;
        // A message also carries a parser entry next to the channels; its key is not a channel
        // number and must cause no call.
        params.insert(TSApplicationCommandParser, QVariant());
        send(TSApplicationCommandDMXValuesChanged, params);
        EXPECT_EQ(take(), row.calls) << qPrintable(row.params.firstKey());
    }
    TSLogCapture log;
    // One message takes three log paths: key "0" has the unhandled code 1, 25 falls in the sub
    // range with code 99, and key "14" is address 15 in layer-2.
    send(TSApplicationCommandDMXValuesChanged, {{"0", 1}, {"11", 25}, {"14", 1}});
    EXPECT_TRUE(log.contains("Unhandled DMX Command"));
    EXPECT_TRUE(log.contains("Unhandled DMX Sub Command 99"));
    EXPECT_TRUE(log.contains("failed to match fixture for uuid layer-2, skipping DMX Channel 15"));

    // The chooser's table: index 4 is the flip (type 2), 10 the push; past the end nothing.
    EXPECT_EQ(TSCommModuleConnectionManager::decodeTransitionTypeFromDMXValue(4), 2u);
    EXPECT_EQ(TSCommModuleConnectionManager::decodeTransitionTypeFromDMXValue(10), 130u);
    EXPECT_EQ(TSCommModuleConnectionManager::decodeTransitionTypeFromDMXValue(16), 9223372036854775807ull);
}

// The real layout at the user's base address.
TEST_F(InterpreterFixture, DmxGlobalFixtureAtTheBaseAddress)
{
    TSDMXDataProvider& provider = TSDMXDataProvider::sharedDataProvider();
    provider.setGlobalFixtureCache({});
    provider.setLayers({});
    TSUserDefaults::standardUserDefaults().setInteger(100, "TSDMXBaseAddress");
    provider.storeGlobalStartFromBaseAddress();
    EXPECT_EQ(provider.startingAddressForLayerUUID("global"), 100u);
    // Base address 100 and twelve channels make 111 the last address: 100 + 12 - 1.
    EXPECT_EQ(provider.layerUUIDForAddress(111), "global");
    EXPECT_TRUE(provider.layerUUIDForAddress(112).isNull());
    // Keys count from 0, so "101" is address 102 and the third channel, while "110" is address 111
    // and the last, whose value picks the action.
    struct Row {
        TSCommandParams params;
        QStringList calls;
    } rows[] = {
        {{{"101", 3}}, {"media.selectPlaylist 2"}},
        {{{"99", 3}}, {}},
        {{{"110", 77}}, {}},
        {{{"110", 11}}, {"render.clearBackground"}},
        {{{"110", 5}}, {"render.clearAll"}},
    };
    for (const Row& row : rows) {
        TSCommandParams params = row.params;
        params.insert(TSApplicationCommandParser, QVariant());
        send(TSApplicationCommandDMXValuesChanged, params);
        EXPECT_EQ(take(), row.calls) << qPrintable(row.params.firstKey());
    }
    // One address starts one layer.
    provider.setStartingAddress(100, "layer-3");
    EXPECT_EQ(provider.startingAddressForLayerUUID("global"), TSDMXDataProvider::NotFound);
    provider.disableLayerUUIDForDMX("layer-3");
    provider.disableLayerUUIDForDMX("layer-3");
    // Disabled twice but listed once, so a single enable below is enough to remove it.
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().stringArrayForKey("DMX_DisabledLayers"), QStringList{"layer-3"});
    provider.enableLayerUUIDForDMX("layer-9");
    EXPECT_TRUE(provider.layerUUIDIsDisabledForDMX("layer-3"));
    provider.enableLayerUUIDForDMX("layer-3");
    EXPECT_FALSE(provider.layerUUIDIsDisabledForDMX("layer-3"));
    // Defaults and starting addresses outlive the test and are taken back for those that follow.
    TSUserDefaults::standardUserDefaults().removeObjectForKey("TSDMXBaseAddress");
    provider.clearStartingAddresses();
}

TEST_F(InterpreterFixture, CustomStringsOverUdpTriggerMappedActions)
{
    SaveMidiStoredValues({{"TSMidiClearAllCommandString", 1}});
    TSCustomStringMappingController mapping(dir.path());
    // The route is text to command name to stored note to action: "GOAL" names Clear All, saved as
    // note 1, and the interpreter turns note 1 into clearAll.
    mapping.setData({{{"matchString", "GOAL"}, {"command", "Clear All"}}});

    auto parser = controller->activateParserForClass(TSCustomStringProtocolParser::parserClass());
    auto custom = std::static_pointer_cast<TSCustomStringProtocolParser>(parser);
    custom->setMappingController(&mapping);
    auto udp = std::make_shared<TSUDPNetworkHardwareCommunicator>();
    // Each side is told of the other: incoming datagrams need the parser, and the preferences
    // below are read from it.
    parser->setHardwareCommunicator(udp);
    udp->setParser(parser);
    // Must come before activate(), which goes by the mode and port set here: listening on 5000.
    EXPECT_EQ(udp->applyParserPreferences(), QList<qint64>{2});
    EXPECT_EQ(udp->socketMode(), 2);
    EXPECT_EQ(udp->portNum(), 5000u);
    udp->setInterfaceString("lo");
    udp->activate();
    ASSERT_TRUE(udp->isActive()) << "UDP port 5000 on the loopback interface is taken";

    QUdpSocket sender;
    // The first two differ by a carriage return and by case, so neither matches and only the third
    // may act.
    sender.writeDatagram("GOAL\r", QHostAddress::LocalHost, 5000);
    sender.writeDatagram("goal", QHostAddress::LocalHost, 5000);
    sender.writeDatagram("GOAL", QHostAddress::LocalHost, 5000);
    ASSERT_TRUE(waitUntil([&] { return !journal.calls.isEmpty(); }));
    // Extra time for a late action from another datagram to show up; stopping at the first call
    // would miss it.
    TSTestSupport::processEventsFor(50);
    EXPECT_EQ(journal.calls, QStringList{"render.clearAll"});
    EXPECT_TRUE(journal.allOnMain);
    udp->deactivate();
}

TEST(TSCustomStringMappingController, TranslatesTexts)
{
    QTemporaryDir dir;
    TSCustomStringMappingController mapping(dir.path());
    SaveMidiStoredValues({{"TSMidiClearAllCommandString", 1}, {"TSMidiVideoPlayCommandString", 9}});
    // Rows are searched from the top, so the second "A" is never used: note 9 for Video Play wins
    // over note 1.
    mapping.setData({
        {{"matchString", "A"}, {"command", "Video Play"}},
        {{"matchString", "A"}, {"command", "Clear All"}},
        {{"matchString", "B"}, {"command", "Clear All"}, {"parameter", "3"}},
        {{"matchString", "C"}, {"command", "Clear All"}, {"parameter", "0"}},
        {{"matchString", "D"}, {"command", "Video Pause"}},
        {{"matchString", "E"}},
    });
    EXPECT_EQ(mapping.midiCommandForText("A")->value("note"), 9);
    // Without a parameter the velocity is 127; a given one is used as it is, even 0. State 144 is
    // 0x90, a note on.
    EXPECT_EQ(mapping.midiCommandForText("A")->value("intensity"), 127);
    EXPECT_EQ(mapping.midiCommandForText("A")->value("state"), 144);
    EXPECT_EQ(mapping.midiCommandForText("B")->value("intensity"), 3);
    EXPECT_EQ(mapping.midiCommandForText("C")->value("intensity"), 0);
    EXPECT_FALSE(mapping.midiCommandForText("D")) << "no note for the command";
    EXPECT_FALSE(mapping.midiCommandForText("E"));
    // Matching is exact: case and a trailing carriage return both count.
    EXPECT_FALSE(mapping.midiCommandForText("a"));
    EXPECT_FALSE(mapping.midiCommandForText("B\r"));

    mapping.setObjectValue(7, "action", 0);
    EXPECT_EQ(mapping.objectValue("action", 0), 2) << "a position beyond the names changes nothing";
    mapping.setObjectValue(1, "action", 0);
    EXPECT_EQ(mapping.objectValue("action", 0), 1);
    // Row 5 has no command, so there is no position to report.
    EXPECT_FALSE(mapping.objectValue("action", 5).isValid());
    TSCommDefaults::removeValueForKey("TSCommunicationModuleMidiStoredValues");

    // Without a mapping controller nothing is sent.
    TSCustomStringProtocolParser parser;
    auto delegate = std::make_shared<TSRecordingDelegate>();
    parser.setDelegate(delegate);
    parser.handleData("A");
    EXPECT_EQ(delegate->count(), 0);
    parser.setMappingController(&mapping);
    parser.handleData("A");
    // These two bytes are not valid UTF-8, so they give no text to match and the count stays at 1.
    parser.handleData("\xFF\xFE");
    ASSERT_EQ(delegate->count(), 1);
    EXPECT_EQ(delegate->commands().first().first, TSApplicationCommandMIDINote);
}

} // namespace
