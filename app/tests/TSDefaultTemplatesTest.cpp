// The scoreboard template the sport chooser installs shows a legible
// scoreboard on the output: each bound element's text stands out from the
// background, read back from a frame of the real engine.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "SportEditorViewController.h"
#include "SportViewController.h"
#include "TSCanvasViewController.h"
#include "TSSportsAdvertisement.h"
#include "TSSportsData.h"
#include "TSZoneController.h"
#include "TSZoneElement.h"
#include "TSAppTestSupport.h"
#include "TSDisplaySlide.h"
#include "TSDisplaySettingsController.h"
#include "TSRendererHelper.h"
#include "TSShapeElement.h"
#include "TSOutputFrameSupport.h"
#include "TSTestSupport.h"

namespace {

// How far the element's pixels get from the background colour: the largest
// difference in one channel, and the share of pixels that differ by a third
// of the range or more.
struct Contrast {
    int largest = 0;
    int textHeight = 0; // rows holding such pixels, top to bottom
};

Contrast contrastInside(const QImage& frame, const QRect& rect, QRgb background)
{
    Contrast contrast;
    const QRect area = rect.intersected(frame.rect());
    int top = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = frame.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(background)), std::abs(qGreen(p) - qGreen(background)),
                                    std::abs(qBlue(p) - qBlue(background))});
            contrast.largest = std::max(contrast.largest, d);
            if (d >= 255 / 3) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
    }
    contrast.textHeight = top < 0 ? 0 : bottom - top + 1;
    return contrast;
}

} // namespace

TEST(TSDefaultTemplates, EverySportsDefaultScoreboardIsLegibleOnTheOutput)
{
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    // The templates' own output size (a new installation takes the screen's).
    TSDisplaySettingsController::sharedController().setOutputWidth(1920);
    TSDisplaySettingsController::sharedController().setOutputHeight(1080);
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(delegate.sportSelectorWindow());
    QStringList sports;
    for (QPushButton* button : delegate.sportSelectorWindow()->findChildren<QPushButton*>())
        if (button->objectName().endsWith(QLatin1String("Button")) && button->isEnabled())
            sports.append(button->objectName());
    ASSERT_GE(sports.size(), 10);

    for (const QString& name : sports) {
        SCOPED_TRACE(name.toStdString());
        if (!delegate.sportSelectorWindow()->isVisible())
            delegate.showSportsSelector();
        auto* button = delegate.sportSelectorWindow()->findChild<QPushButton*>(name);
        ASSERT_TRUE(button);
        button->click();
        SportViewController* screen = delegate.sportViewController();
        ASSERT_TRUE(screen);
        ASSERT_FALSE(screen->templateSlides().isEmpty()) << "the default template is installed and read";
        const auto slide = screen->templateSlides().first();
        QImage frame;
        // Drawn and read back once the board is live.
        ASSERT_TRUE(TSTestSupport::waitUntil(
            [&] {
                if (!screen->isScoreboardLive())
                    return false;
                TSRendererHelper::instance()->renderFrame();
                frame = TSRendererHelper::instance()->frameImage();
                return !frame.isNull();
            },
            10000))
            << "the scoreboard goes to the output";
        // Past the slide's transition: the frame settles.
        frame = settledOutputFrame();
        ASSERT_FALSE(frame.isNull());
        EXPECT_NE(frame.pixel(0, 0), frame.pixel(frame.width() / 4, frame.height() * 80 / 100)) << "the frame is not uniform";
        const double scale = frame.width() / 1920.0;
        const QRgb background = frame.pixel(4, 4);
        int bound = 0;
        for (const auto& element : slide->displayElements()) {
            const QString key = element->displayName();
            // Each team's name and score (runs in baseball; "<team>_<key>" in
            // the custom sports), and the clock where the sport has one.
            static const QStringList keys = {"teamOneName", "teamOneScore", "teamTwoName", "teamTwoScore", "teamOneRuns",
                                             "teamTwoRuns", "1_name",       "2_name",      "1_score",      "2_score",
                                             "clock",       "1_game_clock"};
            if (!keys.contains(key))
                continue;
            ++bound;
            const auto shape = std::dynamic_pointer_cast<TSShapeElement>(element);
            ASSERT_TRUE(shape) << key.toStdString();
            const QRectF b = shape->bounds();
            const QRect rect(int(b.x() * scale), int(b.y() * scale), int(b.width() * scale), int(b.height() * scale));
            const Contrast contrast = contrastInside(frame, rect, background);
            EXPECT_GE(contrast.largest, 255 / 3) << key.toStdString() << " stands out from the background";
            // Readable across a venue: capitals at least 40 pixels high on a 1080-line output.
            EXPECT_GE(contrast.textHeight, int(40 * scale)) << key.toStdString() << " is large enough to read";
        }
        // A new custom sport has no score control yet: its names only.
        EXPECT_GE(bound, name == QLatin1String("CustomButton") ? 2 : 4) << "both teams' names and scores";
        if (name == QLatin1String("BasketballButton"))
            frame.save(QDir::temp().filePath(QStringLiteral("tivora-basketball-output.png")));
    }
    delegate.applicationWillTerminate();
}

// The advertisement layer lies behind the scoreboard: an advertisement in the
// zone that Settings > Zones > + makes shows through the default board's open
// centre on Output > Show Ads, at a 16:9 and at a 16:10 output, while the
// board's panels stay in front of it.
TEST(TSDefaultTemplates, AnAdvertisementInANewZoneShowsThroughTheDefaultBoard)
{
    const struct {
        const char* name;
        int width, height;
    } outputs[] = {{"16:9", 1920, 1080}, {"16:10", 1280, 800}};
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.name);
        resetAppState();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        TSDisplaySettingsController::sharedController().setOutputWidth(output.width);
        TSDisplaySettingsController::sharedController().setOutputHeight(output.height);
        ScriptedDialogs dialogs;
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
        ASSERT_TRUE(basketball);
        basketball->click();
        SportViewController* screen = delegate.sportViewController();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive() && screen->currentSlide(); }, 10000));

        // Settings > Zones > +: the zone in the output's middle.
        QTest::mouseClick(screen->editSettingsButton(), Qt::LeftButton);
        SportEditorViewController* editor = screen->editorController();
        ASSERT_TRUE(editor);
        QTableView* source = editor->sourceTableView();
        QTest::mouseClick(source->viewport(), Qt::LeftButton, {}, source->visualRect(source->model()->index(1, 0)).center());
        TSCanvasViewController* zones = editor->zoneEditorController();
        ASSERT_TRUE(zones);
        QTest::mouseClick(zones->addButton(), Qt::LeftButton);
        TSTestSupport::processEventsFor(10);
        ASSERT_EQ(TSZoneController::sharedController().zones().size(), 1);
        const auto zone = TSZoneController::sharedController().zones().first();

        // One advertisement entry of a green picture in that zone.
        QTemporaryDir media;
        QImage green(64, 36, QImage::Format_RGB32);
        green.fill(QColor(0, 255, 0));
        ASSERT_TRUE(green.save(media.filePath(QStringLiteral("sponsor.png"))));
        auto ad = std::make_shared<TSSportsAdvertisement>();
        ad->setDirectoryPath(media.path());
        ad->setItemDuration(10);
        ad->setZone(zone);
        screen->sportsData()->setValueForKey(QStringLiteral("advertisements"),
                                             QVariant::fromValue(QList<std::shared_ptr<TSSportsAdvertisement>>{ad}));
        QAction* showAds = delegate.action(QStringLiteral("showAds"));
        ASSERT_TRUE(showAds);
        showAds->trigger();

        const QPoint middle = zone->bounds().center().toPoint();
        // The home score panel: left of the zone, at its height.
        const QPoint panel(int(zone->bounds().left() / 3), middle.y());
        const auto isGreen = [](QRgb p) { return qGreen(p) > 200 && qRed(p) < 80 && qBlue(p) < 80; };
        QImage frame;
        EXPECT_TRUE(TSTestSupport::waitUntil(
            [&] {
                frame = settledOutputFrame();
                return !frame.isNull() && isGreen(frame.pixel(middle));
            },
            10000))
            << "the advertisement shows in the board's open centre";
        ASSERT_FALSE(frame.isNull());
        EXPECT_EQ(frame.size(), QSize(output.width, output.height));
        EXPECT_FALSE(isGreen(frame.pixel(panel))) << "the board stays in front of it";
        if (HasFailure())
            frame.save(QDir::temp().filePath(QStringLiteral("tivora-ad-%1x%2.png").arg(output.width).arg(output.height)));
        screen->clearAds();
        delegate.applicationWillTerminate();
    }
}

// An advertisement entry of the sport's settings rotates again after a
// restart as soon as the board comes up, without Output > Show Ads; Output >
// Clear Ads stops it and Show Ads starts it again.
TEST(TSDefaultTemplates, AfterARestartTheAdvertisementsRotateWithTheBoard)
{
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    TSDisplaySettingsController::sharedController().setOutputWidth(1280);
    TSDisplaySettingsController::sharedController().setOutputHeight(720);
    QTemporaryDir media;
    QImage green(64, 36, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    ASSERT_TRUE(green.save(media.filePath(QStringLiteral("sponsor.png"))));
    QPoint centre;
    const auto isGreen = [](QRgb p) { return qGreen(p) > 200 && qRed(p) < 80 && qBlue(p) < 80; };
    {
        ScriptedDialogs dialogs;
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
        ASSERT_TRUE(basketball);
        basketball->click();
        SportViewController* screen = delegate.sportViewController();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive() && screen->currentSlide(); }, 10000));
        // Settings > Zones > +: the zone in the output's middle, which the default board leaves open.
        QTest::mouseClick(screen->editSettingsButton(), Qt::LeftButton);
        SportEditorViewController* editor = screen->editorController();
        ASSERT_TRUE(editor);
        QTableView* source = editor->sourceTableView();
        QTest::mouseClick(source->viewport(), Qt::LeftButton, {}, source->visualRect(source->model()->index(1, 0)).center());
        TSCanvasViewController* zones = editor->zoneEditorController();
        ASSERT_TRUE(zones);
        QTest::mouseClick(zones->addButton(), Qt::LeftButton);
        TSTestSupport::processEventsFor(10);
        ASSERT_EQ(TSZoneController::sharedController().zones().size(), 1);
        const auto zone = TSZoneController::sharedController().zones().first();
        centre = zone->bounds().center().toPoint();
        auto ad = std::make_shared<TSSportsAdvertisement>();
        ad->setDirectoryPath(media.path());
        ad->setItemDuration(10);
        ad->setZone(zone);
        screen->sportsData()->setValueForKey(QStringLiteral("advertisements"),
                                             QVariant::fromValue(QList<std::shared_ptr<TSSportsAdvertisement>>{ad}));
        screen->saveSportsData();
        QAction* clearAds = delegate.action(QStringLiteral("clearAds"));
        ASSERT_TRUE(clearAds);
        clearAds->trigger();
        delegate.applicationWillTerminate();
    }
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen) << "the sport of the last run opens again";
    ASSERT_EQ(screen->sportsData()->advertisements().size(), 1);
    QImage frame;
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] {
            frame = settledOutputFrame();
            return !frame.isNull() && screen->isScoreboardLive() && isGreen(frame.pixel(centre));
        },
        15000))
        << "the rotation runs with the board, without Show Ads";
    EXPECT_EQ(screen->adTimerCount(), 1);
    QAction* clearAds = delegate.action(QStringLiteral("clearAds"));
    ASSERT_TRUE(clearAds);
    clearAds->trigger();
    EXPECT_EQ(screen->adTimerCount(), 0);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !isGreen(settledOutputFrame().pixel(centre)); }, 10000));
    QAction* showAds = delegate.action(QStringLiteral("showAds"));
    ASSERT_TRUE(showAds);
    showAds->trigger();
    EXPECT_EQ(screen->adTimerCount(), 1);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return isGreen(settledOutputFrame().pixel(centre)); }, 10000));
    screen->clearAds();
    delegate.applicationWillTerminate();
}
