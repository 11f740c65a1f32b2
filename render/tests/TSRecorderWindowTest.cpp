// The output recorder window on the real engine, the bridge's recorder
// checks and the cue-inspector renderer.
#include "RenderView.h"
#include "TSDisplaySettingsController.h"
#include "TSMediaCue.h"
#include "TSOutputRecorderWindowController.h"
#include "TSRenderTestSupport.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"
#include "TSFileUtilities.h"
#include "TSVideoElement.h"
#include "mxMessage.h"
#include "mxSBRender.h"
#include "../../mxAPI/tests/mxMovieSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <thread>
#include <chrono>

namespace {

// Returns ffprobe's key=value lines for the first video stream, or an empty string when ffprobe
// cannot run, takes over 20 seconds or rejects the file. Callers can therefore poll it on a movie
// that is still being written: an empty answer means "not yet".
QString probe(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                              QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                                              QStringLiteral("stream=codec_name,width,height,r_frame_rate"),
                                              QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), path});
    if (!ffprobe.waitForFinished(20000) || ffprobe.exitCode() != 0)
        return QString();
    return QString::fromUtf8(ffprobe.readAllStandardOutput());
}

// Selects by title, so a reordered menu does not silently pick another entry. A failed assertion
// leaves this helper only; the calling test runs on with the earlier selection and is marked as
// failed.
void choose(QComboBox* list, const QString& title)
{
    const int index = list->findText(title);
    ASSERT_GE(index, 0) << title.toStdString();
    list->setCurrentIndex(index);
}

// Two seconds of plain red at 160x90 and 30 frames a second, 60 frames in all. The -y flag lets
// ffmpeg overwrite without asking, which would otherwise wait for an answer.
bool makeMovie(const QString& path)
{
    return runToEnd(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                               QStringLiteral("color=c=red:s=160x90:d=2:r=30"), QStringLiteral("-c:v"),
                                               QStringLiteral("mpeg4"), path});
}

} // namespace

TEST(TSOutputRecorder, ChecksNamesAndMessagesWithoutAnEngine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TSOutputRecorderWindowController window;
    window.showWindow();
    // No engine: no H.264 encoder either, four codecs.
    EXPECT_EQ(window.codecsList()->count(), 4);
    EXPECT_EQ(window.sizeList()->itemText(4), QStringLiteral("User Screen Size"));
    EXPECT_EQ(window.frameRatesList()->count(), 8);
    EXPECT_EQ(TSOutputRecorderWindowController::frameSizeForTitle(QStringLiteral("User Screen Size")),
              QSizeF(TSDisplaySettingsController::sharedController().outputSize()));
    auto& helper = *TSRendererHelper::instance();
    // The size, rate and codec are ones the bridge accepts when an engine runs, so the -1 here
    // comes from the engine's absence and not from the arguments.
    EXPECT_EQ(helper.recorderCreate(dir.filePath(QStringLiteral("a.mov")), 0, QSizeF(1280, 720), 30), -1);

    // An empty path (the button waits for one; the action says so too).
    EXPECT_FALSE(window.recordButton()->isEnabled());
    // A disabled button ignores click(), so the flag is set by hand and the action called
    // directly. The failed start must also put the flag back to false.
    window.setIsRecording(true);
    window.toggleRecording();
    EXPECT_EQ(window.statusMessage(), QStringLiteral("No output file specified"));
    EXPECT_FALSE(window.isRecording());

    // A taken name beside name-1: name-2 is the new path.
    ASSERT_TRUE(TSTestSupport::writeFile(dir.filePath(QStringLiteral("Game.mov")), "x"));
    ASSERT_TRUE(TSTestSupport::writeFile(dir.filePath(QStringLiteral("Game-1.mov")), "x"));
    // The path names a file that exists, so the window already has something to open before any
    // recording was made.
    window.pathField()->setText(dir.filePath(QStringLiteral("Game.mov")));
    EXPECT_TRUE(window.hasFileToOpen());
    EXPECT_EQ(window.fileName(), QStringLiteral("Game.mov"));
    window.recordButton()->click();
    // Game.mov and Game-1.mov are both taken, so the search stops at Game-2.mov. The field shows
    // the new name even though the recording then fails to start.
    EXPECT_EQ(window.pathField()->text(), dir.filePath(QStringLiteral("Game-2.mov")));
    EXPECT_TRUE(window.statusMessage().startsWith(QStringLiteral("Unable to begin output recording: ")))
        << window.statusMessage().toStdString();
    EXPECT_FALSE(window.isRecording());
    for (QWidget* w : window.controlsToDisableWhileRecording())
        EXPECT_TRUE(w->isEnabled());
    // The file that held the wanted name keeps its one byte; a start that fails must not truncate
    // it.
    EXPECT_EQ(TSTestSupport::readFile(dir.filePath(QStringLiteral("Game.mov"))), QByteArray("x"));

    // The choices come back in a new window.
    choose(window.sizeList(), QStringLiteral("720 X 480"));
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so the
    // signal is sent by hand to make the window take the choice as the operator's.
    emit window.sizeList()->activated(window.sizeList()->currentIndex());
    TSOutputRecorderWindowController again;
    again.showWindow();
    EXPECT_EQ(again.sizeList()->currentText(), QStringLiteral("720 X 480"));
}

TEST(TSOutputRecorder, RecordsTwoSecondsOfProResFromTheEngine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TestEngine engine(QSize(640, 360));
    TSRendererHelper& helper = engine.helper();
    // The bridge's own checks.
    const QString bad = dir.filePath(QStringLiteral("bad.mov"));
    // Starting from an accepted call (codec 0, 1280 by 720, 30 a second), each of these four
    // spoils one argument: a rate of 23, a rate of 60.5, a width of 16, a codec index of 6. A
    // refusal thus points at a single check.
    EXPECT_EQ(helper.recorderCreate(bad, 0, QSizeF(1280, 720), 23), -1);
    EXPECT_EQ(helper.recorderCreate(bad, 0, QSizeF(1280, 720), 60.5), -1);
    EXPECT_EQ(helper.recorderCreate(bad, 0, QSizeF(16, 720), 30), -1);
    EXPECT_EQ(helper.recorderCreate(bad, 6, QSizeF(1280, 720), 30), -1);
    EXPECT_DOUBLE_EQ(helper.recorderBaseFrameRate(), 30.0);

    TSOutputRecorderWindowController window;
    window.showWindow();
    // libx264 stands for the hardware encoder.
    EXPECT_EQ(window.codecsList()->count(), helper.recorderHasH264HardwareEncoder() ? 5 : 4);
    choose(window.codecsList(), QStringLiteral("ProRes 422 HQ"));
    choose(window.sizeList(), QStringLiteral("1280 X 720"));
    choose(window.frameRatesList(), QStringLiteral("30"));
    const QString path = dir.filePath(QStringLiteral("Program.mov"));
    window.pathField()->setText(path);
    window.recordButton()->click();
    ASSERT_TRUE(window.isRecording()) << window.statusMessage().toStdString();
    EXPECT_EQ(window.statusMessage(), QStringLiteral("Record output"));
    EXPECT_EQ(window.elapsedField()->text(), QStringLiteral("00:00"));
    for (QWidget* w : window.controlsToDisableWhileRecording())
        EXPECT_FALSE(w->isEnabled());
    // The loop runs on the wall clock, not on a frame count. Each pass draws one frame for the
    // recorder and then gives the window 10 ms of events, without which its elapsed time could not
    // move on from 00:00.
    const qint64 start = TSTestSupport::nowMs();
    while (TSTestSupport::nowMs() - start < 2000) {
        helper.renderFrame();
        TSTestSupport::processEventsFor(10);
    }
    EXPECT_NE(window.elapsedField()->text(), QStringLiteral("00:00"));
    // Checked before the stop: once the file is finished the recorder gives up what it holds, and
    // the same call is expected to turn false further down.
    EXPECT_TRUE(helper.recorderHeld());
    window.recordButton()->click();
    EXPECT_FALSE(window.isRecording());
    EXPECT_EQ(window.statusMessage(), QStringLiteral("Stop recording"));
    for (QWidget* w : window.controlsToDisableWhileRecording())
        EXPECT_TRUE(w->isEnabled());
    QString info;
    // The window reports the stop at once, but the file is completed later. Frames keep being
    // drawn while waiting so that the engine can go on working, and the probe is repeated until it
    // finds a readable stream.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        helper.renderFrame();
        info = probe(path);
        return info.contains(QStringLiteral("r_frame_rate"));
    }, 20000));
    EXPECT_TRUE(info.contains(QStringLiteral("codec_name=prores"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("width=1280"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("height=720"))) << info.toStdString();
    // ffprobe prints rates as fractions, so 30 a second reads as 30/1.
    EXPECT_TRUE(info.contains(QStringLiteral("r_frame_rate=30/1"))) << info.toStdString();
    // The file written, the recorder lets go of its encoder and frames.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        helper.renderFrame();
        return !helper.recorderHeld();
    }, 10000));

    // Show: enabled after the recording, it reveals the recorded file.
    auto* show = window.findChild<QPushButton*>(QStringLiteral("viewInFinder"));
    ASSERT_TRUE(show);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return show->isEnabled(); }, 5000));
    QStringList revealed;
    // Stands in for the desktop's file manager, so that no real window opens. It captures a local
    // list by reference and must be taken out again before the test ends.
    TSSetFileManagerRevealer([&](const QString& file) {
        revealed << file;
        return true;
    });
    show->click();
    TSSetFileManagerRevealer({});
    // Comparing whole lists also proves that one click reveals the file once, and nothing else.
    EXPECT_EQ(revealed, QStringList{QFileInfo(path).absoluteFilePath()});
}

// A recording into a folder the engine cannot write says why, in the
// window, until the operator changes the path; the engine's own message
// reaches the log and the note's tip.
TEST(TSOutputRecorderTest, AFolderThatCannotBeWrittenIsToldWithItsReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(TSTestSupport::writeFile(dir.filePath(QStringLiteral("notes.txt")), "x"));
    TestEngine engine(QSize(640, 360));
    std::vector<std::string> logged;
    // The sink is global and writes into a local vector, so it has to be removed before that
    // vector goes out of scope, as the last line of the test does.
    mxMessageSetSink([&](unsigned int, const std::string& text) { logged.push_back(text); });
    TSOutputRecorderWindowController window;
    window.showWindow();
    choose(window.codecsList(), QStringLiteral("ProRes 422 Proxy"));
    choose(window.sizeList(), QStringLiteral("720 X 480"));
    // The folder to record into and the words expected after its name in the note.
    struct Row {
        const char* name;
        QString folder;
        QString told;
    } rows[] = {
        {"a folder that does not exist", dir.filePath(QStringLiteral("Recordings")), QStringLiteral("does not exist")},
        {"a file where the folder should be", dir.filePath(QStringLiteral("notes.txt")), QStringLiteral("does not exist")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // For the second row this gives notes.txt/Game.mov, a path whose parent is a regular file.
        // The window is expected to describe that in the same words as a missing folder.
        const QString path = QDir(row.folder).filePath(QStringLiteral("Game.mov"));
        window.pathField()->clear();
        // Real key events make the field emit textEdited as well as textChanged, as when an
        // operator types; setText would emit only textChanged.
        QTest::keyClicks(window.pathField(), path);
        ASSERT_TRUE(window.recordButton()->isEnabled());
        // Emptied just before the click, so that a line logged for the previous row cannot satisfy
        // this row's search.
        logged.clear();
        QTest::mouseClick(window.recordButton(), Qt::LeftButton);
        EXPECT_FALSE(window.isRecording());
        const QString shown = window.statusMessage();
        // The two-argument form of arg() fills both places in one pass, so a percent sign inside
        // the folder's path is not taken for a place marker.
        EXPECT_EQ(shown, QStringLiteral("Unable to begin output recording: the folder %1 %2.")
                             .arg(QDir::toNativeSeparators(row.folder), row.told));
        EXPECT_TRUE(window.isShowingFailure());
        auto* status = window.findChild<QLabel*>(QStringLiteral("statusLabel"));
        ASSERT_TRUE(status);
        // The label's text is the window's own wording, while its tip begins with the engine's
        // message and the full path. The two are checked separately because they come from
        // different sources.
        EXPECT_TRUE(status->toolTip().startsWith(QStringLiteral("Couldn't open file ") + path))
            << status->toolTip().toStdString();
        // The engine may log other lines during the attempt, so one matching line anywhere among
        // them is enough.
        bool inLog = false;
        for (const std::string& line : logged)
            inLog = inLog || line.find("Couldn't open file " + path.toStdString()) != std::string::npos;
        EXPECT_TRUE(inLog) << "the engine's reason is logged";
        // It stays: no fade runs, the note is drawn at full strength.
        TSTestSupport::processEventsFor(100);
        // The 100 ms of event processing above gives a fade the chance to start; a running one
        // would show up as a child animation of the window or as an opacity below 1.
        EXPECT_TRUE(window.findChildren<QPropertyAnimation*>().isEmpty());
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(status->graphicsEffect());
        ASSERT_TRUE(effect);
        EXPECT_EQ(effect->opacity(), 1.0);
        EXPECT_EQ(window.statusMessage(), shown);
        for (QWidget* w : window.controlsToDisableWhileRecording())
            EXPECT_TRUE(w->isEnabled());
    }
    // The operator acts (the path typed again): the note goes.
    QTest::keyClick(window.pathField(), Qt::Key_Backspace);
    EXPECT_FALSE(window.isShowingFailure());
    EXPECT_TRUE(window.statusMessage().isEmpty());
    mxMessageSetSink({});
}

namespace {
// The video stream's duration and frame count as ffprobe reads them.
bool probeVideo(const QString& path, double* duration, int* frames)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                              QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                                              QStringLiteral("stream=duration,nb_frames"), QStringLiteral("-of"),
                                              QStringLiteral("default=noprint_wrappers=1"), path});
    if (!ffprobe.waitForFinished(20000) || ffprobe.exitCode() != 0)
        return false;
    // Both values must be present and parse as numbers. The offsets skip the keys: "duration=" is
    // 9 characters and "nb_frames=" is 10, so "nb_frames=75" yields 75. A value such as N/A fails
    // to convert and makes the whole probe fail.
    bool haveDuration = false, haveFrames = false;
    for (const QString& line : QString::fromUtf8(ffprobe.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("duration=")))
            *duration = line.mid(9).toDouble(&haveDuration);
        else if (line.startsWith(QStringLiteral("nb_frames=")))
            *frames = line.mid(10).toInt(&haveFrames);
    }
    return haveDuration && haveFrames;
}
} // namespace

// A take holds what the output showed from the press of Record to the press
// of Stop: as many frame periods of its rate as the output's own frames
// (drawn at 60 a second, as the display link draws them) cover between the
// two presses, at two rates and with both kinds of codec, however long the
// recorder takes to make its encoder and its frames.
TEST(TSOutputRecorderTest, ATakeHoldsEverythingFromRecordToStop)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TestEngine engine(QSize(1280, 720));
    TSRendererHelper& helper = engine.helper();
    TSOutputRecorderWindowController window;
    window.showWindow();
    // The rate appears twice: as the menu's title and as the number from which the length of one
    // frame is worked out, about 33.4 ms at 29.97 and 40 ms at 25.
    struct Row {
        const char* codec;
        const char* rate;
        double fps;
    } rows[] = {{"ProRes 422 HQ", "29.97", 29.97}, {"H.264", "25", 25}};
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.codec);
        // Asserted here as well as in choose(), because a fatal failure inside the helper would
        // not end this test, and H.264 is missing from the menu when there is no encoder for it.
        ASSERT_GE(window.codecsList()->findText(QString::fromLatin1(row.codec)), 0);
        choose(window.codecsList(), QString::fromLatin1(row.codec));
        choose(window.sizeList(), QStringLiteral("1280 X 720"));
        choose(window.frameRatesList(), QString::fromLatin1(row.rate));
        const QString path = dir.filePath(QStringLiteral("take-%1.mov").arg(QString::fromLatin1(row.rate)));
        window.pathField()->setText(path);
        // The output's frames, one each sixtieth of a second of the clock.
        long drawn = 0;
        Clock::time_point next = Clock::now();
        // Each deadline is the previous one plus a sixtieth of a second, not "now" plus that. A
        // slow frame is made up for by shorter sleeps, and the average stays at 60 a second.
        const auto drawUntil = [&](Clock::time_point until) {
            while (Clock::now() < until) {
                helper.renderFrame();
                ++drawn;
                TSTestSupport::processEventsFor(0);
                next += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(next);
            }
        };
        // About 18 frames go by before the press, so the recording starts on an output that is
        // already running.
        drawUntil(Clock::now() + std::chrono::milliseconds(300));
        // The clock is read on both sides of each click, because a click returns only after its
        // handlers have run and starting the recorder may take a noticeable time.
        const Clock::time_point recordPressed = Clock::now();
        QTest::mouseClick(window.recordButton(), Qt::LeftButton);
        const Clock::time_point recordReturned = Clock::now();
        ASSERT_TRUE(window.isRecording()) << window.statusMessage().toStdString();
        const long drawnAtRecord = drawn;
        // The schedule starts afresh after the click. Otherwise the time spent inside it would
        // count as missed deadlines, and the loop would draw a burst of frames to catch up.
        next = Clock::now();
        // The three seconds count from the press, not from the return of the click, so a slow
        // start shortens the drawing but not the take.
        drawUntil(recordPressed + std::chrono::seconds(3));
        // Leaves out the lead-in frames. At 25 a second, 180 frames drawn here call for at least
        // 180 / 60 - 2 * 0.04 = 2.92 seconds of video.
        const long drawnInTake = drawn - drawnAtRecord;
        const Clock::time_point stopPressed = Clock::now();
        QTest::mouseClick(window.recordButton(), Qt::LeftButton);
        const Clock::time_point stopReturned = Clock::now();
        ASSERT_FALSE(window.isRecording());
        ASSERT_TRUE(TSTestSupport::waitUntil([&] {
            helper.renderFrame();
            return !helper.recorderHeld();
        }, 30000));
        double video = 0;
        int frames = 0;
        ASSERT_TRUE(probeVideo(path, &video, &frames));
        const double period = 1 / row.fps;
        // From the press of Record to the press of Stop, within a frame.
        const double atLeast = seconds(stopPressed - recordPressed), atMost = seconds(stopReturned - recordPressed);
        // With 3.00 seconds between the presses at 25 a second, the video must last at least 3.00
        // - 0.04 - 0.001 = 2.959 seconds. The extra millisecond absorbs rounding in the printed
        // duration.
        EXPECT_GE(video, atLeast - period - 0.001)
            << "the take from the press of Record (which took " << seconds(recordReturned - recordPressed)
            << " s) to the press of Stop";
        // The upper bound uses the return of the second click, since the recorder may take its
        // last frame at any moment while that click is handled.
        EXPECT_LE(video, atMost + period + 0.001);
        // Every frame the output drew meanwhile is in the take's time.
        EXPECT_GE(video, double(drawnInTake) / 60 - 2 * period) << drawnInTake << " output frames";
        EXPECT_GT(frames, 0);
    }
}

// Each title of the frame-rate menu as the recorder hands it to the engine's
// writer: the movie's timecode description carries its rate in hundredths.
TEST(mxStreamWriter, TheTimecodeTimeScaleOfEveryMenuRate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TestEngine engine(QSize(640, 360));
    TSRendererHelper& helper = engine.helper();
    TSOutputRecorderWindowController window;
    window.showWindow();
    // The movie scale is the rounded rate times 1000 and the timecode scale the titled rate times
    // 100: 29.97 gives 30000 and 2997. The flags differ only in their lowest bit, set for the
    // three fractional rates.
    struct Row {
        const char* title;
        uint32_t movieScale, tcScale, flags, frames;
    } rows[] = {{"23.98", 24000, 2398, 0x0B, 24}, {"24", 24000, 2400, 0x0A, 24},    {"25", 25000, 2500, 0x0A, 25},
                {"29.97", 30000, 2997, 0x0B, 30}, {"30", 30000, 3000, 0x0A, 30},    {"50", 50000, 5000, 0x0A, 50},
                {"59.94", 60000, 5994, 0x0B, 60}, {"60", 60000, 6000, 0x0A, 60}};
    QStringList menu;
    for (int i = 0; i < window.frameRatesList()->count(); ++i)
        menu << window.frameRatesList()->itemText(i);
    QStringList tested;
    for (const Row& row : rows)
        tested << QString::fromLatin1(row.title);
    // Compares titles and order, so a rate added to the menu fails here until it gets a row of its
    // own.
    ASSERT_EQ(menu, tested) << "every rate of the menu has its row";
    choose(window.codecsList(), QStringLiteral("ProRes 422 Proxy"));
    choose(window.sizeList(), QStringLiteral("720 X 480"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        choose(window.frameRatesList(), QString::fromLatin1(row.title));
        const QString path = dir.filePath(QStringLiteral("rate-%1.mov").arg(QString::fromLatin1(row.title)));
        window.pathField()->setText(path);
        window.recordButton()->click();
        ASSERT_TRUE(window.isRecording()) << window.statusMessage().toStdString();
        // Three frames are enough, as only the header's fields are read and not the length of the
        // movie.
        for (int i = 0; i < 3; ++i) {
            helper.renderFrame();
            TSTestSupport::processEventsFor(10);
        }
        window.recordButton()->click();
        ASSERT_FALSE(window.isRecording());
        // The header is written when the recorder lets go of the file.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] {
            helper.renderFrame();
            return !helper.recorderHeld();
        }, 20000));
        const std::vector<unsigned char> b = fileBytes(path.toStdString());
        const std::vector<Atom> atoms = atomsOf(b);
        const std::vector<Atom> mvhd = atomsNamed(atoms, "mvhd");
        ASSERT_EQ(mvhd.size(), 1u);
        // The 8 skips the atom's size and type, the 12 its version and flags, creation time and
        // modification time, each 4 bytes in version 0 of the atom. The time scale follows.
        EXPECT_EQ(be32At(b, mvhd[0].offset + 8 + 12), row.movieScale);
        const std::vector<Atom> tmcd = atomsNamed(atoms, "tmcd");
        ASSERT_EQ(tmcd.size(), 1u);
        // Start of the sample description's body. Its first 12 bytes are reserved fields and the
        // data reference index; then come flags, time scale and frame duration at 4 bytes each,
        // and the frames per second in a single byte.
        const size_t t = tmcd[0].offset + 8;
        EXPECT_EQ(be32At(b, t + 12), row.flags);
        EXPECT_EQ(be32At(b, t + 16), row.tcScale);
        // A frame lasts 100 units of the time scale, so 2997 units a second give 29.97 frames.
        EXPECT_EQ(be32At(b, t + 20), 100u);
        EXPECT_EQ(b[t + 24], row.frames);
    }
}

TEST(TSCueInspector, RendererIsMadeAt640x360AndShowsAVideo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString movie = dir.filePath(QStringLiteral("red.mp4"));
    ASSERT_TRUE(makeMovie(movie));
    TestEngine engine(QSize(640, 360));
    TSRendererHelper& helper = engine.helper();
    RenderView view;
    view.resize(300, 200);
    helper.createCueInspector(&view);
    // The view is 300 by 200, so this shows that the renderer's size does not follow the widget it
    // draws into.
    EXPECT_EQ(helper.ciSize(), QSizeF(640, 360));
    EXPECT_EQ(helper.renderView(2), &view);

    // A cue without a path shows nothing; a video of field type 0 gets the
    // engine's field mode.
    helper.triggerCI(std::make_shared<TSMediaCue>());
    auto cue = TSMediaCue::initWithFilePath(movie);
    ASSERT_TRUE(cue);
    auto video = std::dynamic_pointer_cast<TSVideoElement>(cue->element());
    ASSERT_TRUE(video);
    // Checks the starting value, on which the change after triggerCI depends.
    EXPECT_EQ(video->fieldType(), 0);
    helper.triggerCI(cue);
    mxSBRender* r = helper.getRenderer();
    ASSERT_TRUE(r);
    // The mode is copied out between getRenderer and releaseRenderer, which belong together; the
    // pointer is not used after the release.
    const int mode = r->GetFieldModeCI();
    helper.releaseRenderer();
    EXPECT_EQ(video->fieldType(), mode);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        helper.renderFrame();
        // The movie lasts 2 seconds, so a duration above 1.5 shows that it has been opened, with
        // room for rounding.
        return helper.getBackgroundDurationCI() > 1.5;
    }, 8000));
    // Transport and snapshot go through the bridge without blocking it.
    helper.playBackgroundCI();
    helper.pauseBackgroundCI();
    void* pixels = nullptr;
    QSize size;
    EXPECT_EQ(helper.getSnapshotCI(&pixels, &size), 0);
    helper.clearCI();
    // The view was declared after the engine and is destroyed before it, so the helper has to drop
    // its pointer to the view first.
    helper.setRenderView(nullptr, 2);
}
