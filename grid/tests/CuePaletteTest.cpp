// The cue palette: its sections and tiles, opening and closing, dragging a
// tile, the cue for a media file and the completion of a new cue.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "TSAudioCue.h"
#include "TSClearCue.h"
#include "TSCommModuleCue.h"
#include "TSCueController.h"
#include "TSCueLayoutView.h"
#include "TSLiveVideoCue.h"
#include "TSLocalizedString.h"
#include "TSMediaCue.h"
#include "TSMessageCue.h"
#include "TSPropCue.h"
#include "TSSocialMediaCue.h"
#include "TSTestSupport.h"
#include "TSTimerCue.h"
#include "TSUserDefaults.h"
#include "TSXMLClassRegistry.h"

namespace {

using TSLocalized::L;

// The default content is a single byte. That is enough for the file-type rows below, whose
// expected cue class follows from the file name and not from what the file holds.
QString writeFile(const QString& folder, const QString& name, const QByteArray& data = QByteArray("x"))
{
    const QString path = folder + QLatin1Char('/') + name;
    TSTestSupport::writeFile(path, data);
    return path;
}

// Writes a real picture that can be decoded, 32 × 18 and all red; QImage picks the format from the
// suffix of the name.
QString writePicture(const QString& folder, const QString& name)
{
    QImage image(32, 18, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString path = folder + QLatin1Char('/') + name;
    image.save(path);
    return path;
}

class CuePaletteTest : public ::testing::Test {
protected:
    // Runs before each test in the same process, so the registration has to bear being repeated.
    void SetUp() override { TSRegisterModelXMLClasses(); }
    void TearDown() override
    {
        // The panel replacement is static and outlives the test that set it. Those lambdas capture
        // the test's locals by reference, so one left in place would refer to variables that are
        // gone.
        TSCueController::setOpenPanel({});
        // An alert left open is still a top-level widget, and a later test that searches those
        // widgets could take it for its own.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w))
                w->close();
    }
};

TEST_F(CuePaletteTest, FourTitledSectionsOfFreshCuesInSixtyPointTiles)
{
    TSCueController palette;
    palette.openCuePanel();
    ASSERT_TRUE(palette.window()->isVisible());
    ASSERT_EQ(palette.numberOfSections(), 4);
    EXPECT_EQ(palette.titleForSection(0), L("TS_CLEAR_CUES"));
    EXPECT_EQ(palette.titleForSection(1), L("TS_MEDIA_CUES"));
    EXPECT_EQ(palette.titleForSection(2), L("TS_INTERACTIVE_CUES"));
    EXPECT_EQ(palette.titleForSection(3), L("TS_ADVANCED_CUES"));
    EXPECT_NE(palette.titleForSection(0), QStringLiteral("TS_CLEAR_CUES")) << "the title is the localised text";
    // Section numbers outside 0 to 3 give a null string, on both sides of the range.
    EXPECT_TRUE(palette.titleForSection(4).isNull());
    EXPECT_TRUE(palette.titleForSection(-1).isNull());

    // Each tile: the class, label and icon of a fresh cue.
    const struct {
        TSIndexPath path;
        const char* className;
        QString label;
        const char* icon;
    } tiles[] = {
        {{0, 0}, "TSClearCue", L("TS_CLEAR_ALL"), "TBClearAll"},
        {{0, 1}, "TSClearCue", L("TS_CLEAR_AUDIO"), "TBClearAudio"},
        {{0, 2}, "TSClearCue", L("TS_CLEAR_BACKGROUND"), "TBClearBackground"},
        {{0, 3}, "TSClearCue", L("TS_CLEAR_LIVE"), "TBClearLiveVideo"},
        {{0, 4}, "TSClearCue", L("TS_CLEAR_PROPS"), "TBClearProps"},
        {{1, 0}, "TSMediaCue", "Graphic", "TBVideoImageBin"},
        {{1, 1}, "TSAudioCue", "Audio", "TBAudio"},
        {{1, 2}, "TSLiveVideoCue", "Live Video", "TBLiveVideo"},
        {{2, 0}, "TSTimerCue", "Timer", "TBClocks"},
        {{2, 1}, "TSPropCue", "Prop", "TBProps"},
        {{2, 2}, "TSMessageCue", "Message", "TBMessages"},
        {{2, 3}, "TSSocialMediaCue", "Social Media", "TBSocialMedia"},
        {{3, 0}, "TSCommModuleCue", "Com", "TBCommunication"},
    };
    // The cue is asserted, not just expected, because the lines after it dereference it.
    for (const auto& tile : tiles) {
        const auto cue = palette.cueAtIndexPath(tile.path);
        ASSERT_TRUE(cue) << tile.className;
        EXPECT_EQ(cue->className(), QString::fromLatin1(tile.className));
        EXPECT_EQ(palette.labelAtIndexPath(tile.path), tile.label) << tile.className;
        EXPECT_EQ(cue->iconImageName(), QString::fromLatin1(tile.icon)) << tile.className;
    }
    QList<quint64> actions;
    for (const auto& cue : palette.cues().at(0))
        actions.append(cue->actionType());
    // The action numbers follow the tile order and are not ascending. The third tile, item 2,
    // carries action 2, which the drag test below relies on.
    EXPECT_EQ(actions, (QList<quint64>{0, 3, 2, 5, 4}));
    EXPECT_EQ(palette.numberOfItemsInSection(1), 3);
    // A section that does not exist counts 0 items here, and a path outside the tiles gives a null
    // item.
    EXPECT_EQ(palette.numberOfItemsInSection(4), 0);
    EXPECT_FALSE(palette.itemAtIndexPath({4, 0}));
    EXPECT_FALSE(palette.itemAtIndexPath({0, 5}));
    // Palette tiles can be dragged but not triggered, so no path is ever recorded as triggered
    // here.
    EXPECT_FALSE(palette.canTriggerObjectAtIndexPath({0, 0}));
    EXPECT_FALSE(palette.triggeredIndexPath());

    // 60 × 60 tiles, six to a row.
    TSCueLayoutView* view = palette.layoutView();
    EXPECT_EQ(view->columns(), 6u);
    const QRectF first = view->rectForItemAtIndexPath(TSIndexPath{0, 0});
    const QRectF second = view->rectForItemAtIndexPath(TSIndexPath{0, 1});
    EXPECT_EQ(first.size(), QSizeF(60, 60));
    // A stride of 68 is the 60-point tile plus a gap of 8.
    EXPECT_EQ(second.x() - first.x(), 68.0);
    EXPECT_EQ(second.y(), first.y());
    EXPECT_GT(view->rectForItemAtIndexPath(TSIndexPath{1, 0}).y(), first.bottom());
    // A click on a tile finds it.
    EXPECT_EQ(view->indexPathForItemAtPoint(view->rectForItemAtIndexPath(TSIndexPath{2, 3}).center()),
              (TSIndexPath{2, 3}));

    // What the operator sees: icons with names under the section titles.
    QTest::qWait(20);
    const QImage shot = palette.window()->grab().toImage();
    shot.save(QDir::tempPath() + QStringLiteral("/cue-palette.png"));
    // Rounds outwards to whole pixels, so the grabbed area holds the full tile.
    const QRect icon = view->rectForItemAtIndexPath(TSIndexPath{0, 0}).toAlignedRect();
    const QImage tile = view->grab(icon).toImage();
    int lit = 0;
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            lit += qGray(tile.pixel(x, y)) > 80;
    // Counts the pixels with a grey value above 80. A tile of 60 × 60 has 3600 at a device ratio
    // of 1, so 40 is a low bar that an empty dark tile still misses.
    EXPECT_GT(lit, 40) << "the tile shows its icon";
}

// openCuePanel is a toggle: the first call shows the window, the second hides it and the third
// shows it again with newly made cues.
TEST_F(CuePaletteTest, OpeningTwiceClosesAndEachOpeningMakesNewCues)
{
    TSCueController palette;
    EXPECT_FALSE(palette.window()->isVisible());
    palette.openCuePanel();
    EXPECT_TRUE(palette.window()->isVisible());
    // Holding the shared pointer keeps the old cue alive, so its address can't be reused and the
    // pointer comparison below really tells two objects apart.
    const auto before = palette.cueAtIndexPath({0, 0});
    palette.openCuePanel();
    EXPECT_FALSE(palette.window()->isVisible());
    palette.openCuePanel();
    EXPECT_TRUE(palette.window()->isVisible());
    EXPECT_NE(palette.cueAtIndexPath({0, 0}), before);
    EXPECT_NE(palette.cueAtIndexPath({0, 0})->UUID(), before->UUID());
}

TEST_F(CuePaletteTest, TheThirdClearTileDragsClearBackground)
{
    TSCueController palette;
    palette.openCuePanel();
    // Starts with a foreign item, so a write that only appended would leave two items and fail the
    // size check.
    TSPasteboardItems pasteboard = {TSPasteboardItem{{{QStringLiteral("old"), QByteArray("x")}}}};
    ASSERT_TRUE(palette.viewWriteIndexPathsToPasteboard(palette.layoutView(), {{0, 2}}, pasteboard));
    ASSERT_EQ(pasteboard.size(), 1) << "the pasteboard is cleared first";
    const QString type = TSClearCue::pasteboardType();
    ASSERT_TRUE(pasteboard.first().dataByType.contains(type));
    // Reads the written bytes back into a cue, which shows that the action survives the round trip
    // and not just that some data was stored.
    auto cue = TSCue::initWithPasteboardPropertyList<TSClearCue>(pasteboard.first().dataByType.value(type), type);
    ASSERT_TRUE(cue);
    EXPECT_EQ(cue->actionType(), 2u);
    // The list offered for dragging equals what the write produced for the same path, so the two
    // routes have to stay in step.
    EXPECT_EQ(palette.draggingItemsForIndexPaths({{0, 2}}), pasteboard);

    // Paths that name nothing write nothing.
    EXPECT_FALSE(palette.viewWriteIndexPathsToPasteboard(palette.layoutView(), {{0, 9}, {7, 0}}, pasteboard));
    EXPECT_TRUE(pasteboard.isEmpty());
    // The type list: every kind once, in section order.
    const QStringList& types = TSCueController::pasteboardTypes();
    EXPECT_EQ(types.first(), TSClearCue::pasteboardType());
    EXPECT_EQ(types.count(TSClearCue::pasteboardType()), 1);
    // Thirteen tiles give nine types: the five clear tiles share one, and the other eight add one
    // each.
    EXPECT_EQ(types.size(), 9);
    EXPECT_EQ(types.last(), TSCommModuleCue::pasteboardType());
}

TEST_F(CuePaletteTest, ADragEndsWithNothingSelected)
{
    TSCueController palette;
    palette.openCuePanel();
    TSCueLayoutView* view = palette.layoutView();
    // The view must be on screen before it is sent mouse input.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(palette.window()));
    const QPoint start = view->rectForItemAtIndexPath(TSIndexPath{0, 2}).center().toPoint();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, start);
    // A step of 12 in both directions is 24 in Manhattan length, beyond Qt's default drag distance
    // of 10. The event names no changed button but reports the left one as held, as a move during
    // a press does.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(12, 12)), view->mapToGlobal(QPointF(start + QPoint(12, 12))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, start + QPoint(12, 12));
    EXPECT_TRUE(palette.selectedIndexPaths().isEmpty());
}

TEST_F(CuePaletteTest, TheCueForAFileFollowsItsImportType)
{
    QTemporaryDir folder;
    // A null class name marks a file that must give no cue. The upper-case suffix of buzzer.WAV
    // checks that letter case doesn't matter.
    const struct {
        QString path;
        const char* className;
    } rows[] = {
        {writeFile(folder.path(), "horn.mp3"), "TSAudioCue"},
        {writeFile(folder.path(), "buzzer.WAV"), "TSAudioCue"},
        {writePicture(folder.path(), "logo.png"), "TSMediaCue"},
        {writeFile(folder.path(), "intro.mov"), "TSMediaCue"},
        {writeFile(folder.path(), "notes.txt"), nullptr},
    };
    for (const auto& row : rows) {
        const auto cue = TSCueController::cueWithFilePath(row.path);
        if (!row.className) {
            EXPECT_FALSE(cue) << row.path.toStdString() << ": no media";
            continue;
        }
        ASSERT_TRUE(cue) << row.path.toStdString();
        EXPECT_EQ(cue->className(), QString::fromLatin1(row.className)) << row.path.toStdString();
    }
}

// One cue passes through all the steps, and completions counts across them: 0 after the rejected
// panel, 1 after the chosen file, still 1 after the empty answer and 2 once the cue has its file.
TEST_F(CuePaletteTest, ANewMediaCueTakesTheChosenFileAndRemembersItsFolder)
{
    QTemporaryDir folder;
    const QString loops = folder.path() + QStringLiteral("/Loops");
    QDir().mkpath(loops);
    const QString picture = writePicture(loops, QStringLiteral("a.png"));
    // Stores the parent folder, so the later check for Loops can pass only if the import replaced
    // the stored value.
    TSUserDefaults::standardUserDefaults().setObject(folder.path(), TSCueController::lastCueDirectoryKey);

    // The real panel opens in the folder used last, for the cue's file
    // types; cancelling it completes nothing.
    QString startedIn;
    QStringList filters;
    QTimer answer;
    answer.setInterval(20);
    // The call under test doesn't return while its panel is open, so a timer has to answer from
    // inside the panel's event loop. Each tick looks for the visible panel by object name, notes
    // its folder and filters, and rejects it.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* panel = qobject_cast<QFileDialog*>(w); panel && panel->isVisible()
                                                              && panel->objectName() == QLatin1String("TSCueOpenPanel")) {
                startedIn = panel->directory().absolutePath();
                filters = panel->nameFilters();
                QMetaObject::invokeMethod(panel, "reject");
            }
    });
    // Must be started before the call below, which would otherwise wait for an answer that nobody
    // gives.
    answer.start();
    auto cue = std::make_shared<TSMediaCue>();
    int completions = 0;
    TSCueController::allowUserInputWithCue(cue, nullptr, QRectF(), [&](const std::shared_ptr<TSCue>&) { ++completions; });
    answer.stop();
    EXPECT_EQ(startedIn, QDir(folder.path()).absolutePath());
    ASSERT_EQ(filters.size(), 1);
    EXPECT_TRUE(filters.first().contains(QStringLiteral("*.png")));
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(cue->filePath().isEmpty());

    // The operator picks a file in the Loops folder.
    TSCueController::setOpenPanel([&](const QString&, const QStringList&) { return picture; });
    // The completion gets the very cue that was passed in, now filled, and not a copy.
    TSCueController::allowUserInputWithCue(cue, nullptr, QRectF(), [&](const std::shared_ptr<TSCue>& done) {
        EXPECT_EQ(done, cue);
        ++completions;
    });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(cue->filePath(), picture);
    EXPECT_TRUE(cue->element());
    // The remembered folder is the one that holds the chosen file, not the one where the panel
    // opened.
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().stringForKey(TSCueController::lastCueDirectoryKey), loops);

    // A cancelled panel completes nothing and changes nothing.
    TSCueController::setOpenPanel([](const QString&, const QStringList&) { return QString(); });
    auto audio = std::make_shared<TSAudioCue>();
    TSCueController::allowUserInputWithCue(audio, nullptr, QRectF(), [&](const std::shared_ptr<TSCue>&) { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(audio->filePath().isEmpty());

    // A cue that has its file completes at once, without a panel.
    bool asked = false;
    TSCueController::setOpenPanel([&](const QString&, const QStringList&) {
        asked = true;
        return QString();
    });
    TSCueController::allowUserInputWithCue(cue, nullptr, QRectF(), [&](const std::shared_ptr<TSCue>&) { ++completions; });
    EXPECT_FALSE(asked);
    EXPECT_EQ(completions, 2);
}

TEST_F(CuePaletteTest, ACueWithoutItsInputViewGetsAnAlertAndOthersCompleteAtOnce)
{
    // No input view is registered in this program: the prop cue's is missing.
    int completions = 0;
    auto count = [&](const std::shared_ptr<TSCue>&) { ++completions; };
    // The call returns while the alert is still visible, which is why the alert can be looked up
    // afterwards among the top-level widgets.
    TSCueController::allowUserInputWithCue(std::make_shared<TSPropCue>(), nullptr, QRectF(), count);
    EXPECT_EQ(completions, 0);
    QMessageBox* alert = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("TSControllerMissingAlert"))
            alert = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), L("TS_CONTROLLER_MISSING"));
    alert->close();

    // A clear cue needs no input from the operator, so its completion has already run when the
    // call returns.
    TSCueController::allowUserInputWithCue(TSClearCue::cueWithAction(1), nullptr, QRectF(), count);
    EXPECT_EQ(completions, 1);
}

} // namespace
