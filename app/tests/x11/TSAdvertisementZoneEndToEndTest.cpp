// Settings ▸ Advertisements ▸ "Select a Zone" as the operator meets it on
// a real X server with a window manager: the pop-up opens beside the box, a
// click on the zone chooses it, and the advertisement then shows on the
// output in that zone only. An entry without a zone is told, not shown.
#include <algorithm>
#include <utility>
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include "AdvertisementViewController.h"
#include "SportEditorViewController.h"
#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSDisplaySettingsController.h"
#include "TSOutputFrameSupport.h"
#include "TSQuietSportsDialogs.h"
#include "TSSportsAdvertisement.h"
#include "TSSportsData.h"
#include "TSTestSupport.h"
#include "TSWalkSupport.h"
#include "TSXEvents.h"
#include "TSZoneController.h"
#include "TSZoneElement.h"
#include "SportsSettingsDialogs.h"

using namespace TSXEvents;

// The sport screen's alerts, answered at once and kept.
class AdZoneRecordingDialogs : public TSQuietSportsDialogs {
public:
    QStringList alerts;
    int runAlert(const QString& message, const QString&, const QStringList&) override
    {
        alerts << message;
        return 0;
    }
};

// A new installation with a 1920 x 1080 output; the sport screen's alerts kept.
class TSAdvertisementZoneEndToEnd : public TSWalkTest {
protected:
    void SetUp() override
    {
        TSWalkTest::SetUp();
        TSDisplaySettingsController::sharedController().setOutputWidth(1920);
        TSDisplaySettingsController::sharedController().setOutputHeight(1080);
        SportsSettingsDialogs::setShared(&recorded);
    }
    AdZoneRecordingDialogs recorded;
};

namespace {

bool green(QRgb p) { return qGreen(p) > 180 && qRed(p) < 90 && qBlue(p) < 90; }

// The pop-up list of the box, once it shows.
QAbstractItemView* openList(QComboBox* box)
{
    QAbstractItemView* list = box->view();
    return TSTestSupport::waitUntil([&] { return list && list->window()->isVisible(); }, 3000) ? list : nullptr;
}

} // namespace

TEST_F(TSAdvertisementZoneEndToEnd, OneClickChoosesTheZoneAndTheAdShowsInIt)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_NO_FATAL_FAILURE(launchIntoBasketball(delegate));
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    TivWindow* window = delegate.window();
    window->resize(1600, 1000);
    ASSERT_TRUE(activate(window, window->menuBar()));

    // The venue's zone: the right half of the output.
    auto& zones = TSZoneController::sharedController();
    auto right = zones.zoneWithRect(QRectF(960, 0, 960, 1080));
    right->setDisplayName(QStringLiteral("Zone 1"));
    zones.insertZones({right}, TSIndexSet(qsizetype(zones.zones().size())));
    // An entry as a folder added with "+" leaves it: no zone yet.
    QTemporaryDir media;
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(QColor(0, 255, 0));
    ASSERT_TRUE(picture.save(media.filePath(QStringLiteral("a.png"))));
    auto ad = std::make_shared<TSSportsAdvertisement>();
    ad->setDirectoryPath(media.path());
    ad->setItemDuration(30);
    screen->sportsData()->setValueForKey(QStringLiteral("advertisements"),
                                        QVariant::fromValue(QList<std::shared_ptr<TSSportsAdvertisement>>{ad}));
    // The board comes up once its template has opened (with the ads, after
    // a short wait); then it is taken off, so that the output shows the
    // advertisement layer alone.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive(); }, 30000));
    ASSERT_TRUE(click(screen->showScoreboardButton()));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !screen->isScoreboardLive(); }, 30000));

    // Without a zone, the ads (with the board, or Show Ads) tell the operator
    // once and show nothing.
    delegate.action(QStringLiteral("showAds"))->trigger();
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            return std::any_of(recorded.alerts.cbegin(), recorded.alerts.cend(),
                               [](const QString& alert) { return alert.contains(QStringLiteral("no zone")); });
        },
        3000))
        << "told";
    QImage frame = settledOutputFrame();
    ASSERT_FALSE(frame.isNull());
    EXPECT_FALSE(green(frame.pixel(frame.width() / 4, frame.height() / 2))) << "never on the whole output";
    EXPECT_FALSE(green(frame.pixel(frame.width() * 3 / 4, frame.height() / 2)));
    screen->clearAds();

    // Settings ▸ Advertisements, with the operator's clicks.
    ASSERT_TRUE(click(screen->editSettingsButton()));
    SportEditorViewController* editor = screen->editorController();
    QTableView* sources = editor->sourceTableView();
    ASSERT_TRUE(sources && TSTestSupport::waitUntil([&] { return sources->isVisible(); }, 3000));
    QModelIndex adsRow;
    for (int row = 0; row < sources->model()->rowCount(); ++row)
        if (sources->model()->index(row, 0).data().toString() == QLatin1String("Advertisements"))
            adsRow = sources->model()->index(row, 0);
    ASSERT_TRUE(adsRow.isValid());
    ASSERT_TRUE(click(sources->viewport(), sources->visualRect(adsRow).center()));
    AdvertisementViewController* ads = editor->advertisementEditorController();
    QTableWidget* list = ads->adTableView();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return list->isVisible() && list->cellWidget(0, 0); }, 3000));
    auto* cell = qobject_cast<TSAdTableCellView*>(list->cellWidget(0, 0));
    ASSERT_TRUE(cell);
    QComboBox* box = cell->zonePopUpButton();
    ASSERT_TRUE(box && box->isVisible());
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(box->currentText(), QString());
    EXPECT_EQ(box->placeholderText(), QStringLiteral("Select a Zone"));
    ASSERT_TRUE(cell->zoneNote());
    EXPECT_TRUE(cell->zoneNote()->isVisible()) << "the row says the entry is not shown";

    // The box opens its list below itself: the box keeps its prompt.
    ASSERT_TRUE(click(box));
    QAbstractItemView* items = openList(box);
    ASSERT_TRUE(items) << "the pop-up opened";
    const QRect boxOnScreen(box->mapToGlobal(QPoint(0, 0)), box->size());
    const QRect listOnScreen(items->window()->mapToGlobal(QPoint(0, 0)), items->window()->size());
    EXPECT_FALSE(listOnScreen.intersects(boxOnScreen.adjusted(2, 2, -2, -2)))
        << "the list at " << listOnScreen.y() << ".." << listOnScreen.bottom() << " covers the box at " << boxOnScreen.y()
        << ".." << boxOnScreen.bottom();
    EXPECT_EQ(ad->zoneUUID(), std::nullopt) << "opening the list chooses nothing";
    // One click on "Zone 1" chooses it.
    const QModelIndex zoneItem = items->model()->index(0, 0);
    ASSERT_EQ(zoneItem.data().toString(), QStringLiteral("Zone 1"));
    ASSERT_TRUE(click(items->viewport(), items->visualRect(zoneItem).center()));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return ad->zoneUUID() == right->UUID(); }, 3000))
        << "one click chose the zone";
    EXPECT_EQ(box->currentText(), QStringLiteral("Zone 1"));
    EXPECT_FALSE(cell->zoneNote()->isVisible());
    EXPECT_EQ(QRectF(ad->x(), ad->y(), ad->w(), ad->h()), QRectF(960, 0, 960, 1080));

    // Settings closed, Show Ads: the picture fills the zone and only the zone.
    ASSERT_TRUE(click(screen->editSettingsButton()));
    settle(300);
    if (screen->showScoreboardButton()->isChecked()) {
        ASSERT_TRUE(click(screen->showScoreboardButton()));
    }
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !screen->isScoreboardLive(); }, 30000));
    recorded.alerts.clear();
    delegate.action(QStringLiteral("showAds"))->trigger();
    bool inZone = false;
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            frame = settledOutputFrame();
            inZone = !frame.isNull() && green(frame.pixel(frame.width() * 3 / 4, frame.height() / 2));
            return inZone;
        },
        30000))
        << "the advertisement shows in its zone" << (frame.save(QDir::temp().filePath(QStringLiteral("tivora-ad-zone.png"))), "");
    EXPECT_TRUE(green(frame.pixel(frame.width() * 3 / 4, frame.height() / 8)));
    EXPECT_TRUE(green(frame.pixel(frame.width() * 3 / 4, frame.height() * 7 / 8)));
    EXPECT_FALSE(green(frame.pixel(frame.width() / 4, frame.height() / 2))) << "nothing outside the zone";
    EXPECT_FALSE(green(frame.pixel(frame.width() / 2 - 8, frame.height() / 2)));
    EXPECT_TRUE(recorded.alerts.isEmpty()) << "an entry with a zone is not told of";
    if (HasFailure())
        frame.save(QDir::temp().filePath(QStringLiteral("tivora-ad-zone.png")));
    screen->clearAds();
    delegate.applicationWillTerminate();
}

// An ad whose zone was chosen, shown after a restart at each output size:
// it fills the zone's place, the same as before the restart.
TEST_F(TSAdvertisementZoneEndToEnd, AnAdKeepsItsZonesPlaceAfterARestartAtEveryOutputSize)
{
    QTemporaryDir media;
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(QColor(0, 255, 0));
    ASSERT_TRUE(picture.save(media.filePath(QStringLiteral("a.png"))));

    // Where the ad shows: the bounding box of its green pixels.
    auto greenBox = [](const QImage& frame) {
        QRect box;
        for (int y = 0; y < frame.height(); y += 2)
            for (int x = 0; x < frame.width(); x += 2)
                if (green(frame.pixel(x, y)))
                    box |= QRect(x, y, 2, 2);
        return box;
    };
    auto showAds = [&](TSAppDelegate& delegate, QRect& box, const char* when) {
        SportViewController* screen = delegate.sportViewController();
        // The board comes up, then is taken off: the output shows the
        // advertisement layer alone, the whole ad.
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive(); }, 30000)) << when;
        EXPECT_TRUE(click(screen->showScoreboardButton())) << when;
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !screen->isScoreboardLive(); }, 30000)) << when;
        delegate.action(QStringLiteral("showAds"))->trigger();
        // Shown once the ad's transition is over: the same place in two
        // frames in a row.
        QImage frame;
        QRect before;
        const bool shown = TSTestSupport::waitUntil(
            [&] {
                frame = settledOutputFrame();
                const QRect last = std::exchange(before, frame.isNull() ? QRect() : greenBox(frame));
                box = before;
                return box.width() > 20 && box.height() > 20 && box == last;
            },
            30000);
        if (!shown || HasFailure())
            frame.save(QDir::temp().filePath(QStringLiteral("tivora-ad-restart-%1.png")).arg(QString::fromLatin1(when)));
        EXPECT_TRUE(shown) << when;
        return frame.size();
    };

    // The first session: the zone made, the ad's zone chosen, the ad shown.
    QRect chosenBox;
    QSize chosenSize;
    {
        TSAppDelegate delegate(&dialogs);
        ASSERT_NO_FATAL_FAILURE(launchIntoBasketball(delegate));
        SportViewController* screen = delegate.sportViewController();
        auto& zones = TSZoneController::sharedController();
        auto zone = zones.zoneWithRect(QRectF(720, 405, 480, 270));
        zones.insertZones({zone}, TSIndexSet(qsizetype(0)));
        auto ad = std::make_shared<TSSportsAdvertisement>();
        ad->setDirectoryPath(media.path());
        ad->setItemDuration(30);
        ad->setZone(zone);
        screen->sportsData()->setValueForKey(QStringLiteral("advertisements"),
                                            QVariant::fromValue(QList<std::shared_ptr<TSSportsAdvertisement>>{ad}));
        screen->saveSportsData();
        chosenSize = showAds(delegate, chosenBox, "chosen");
        screen->clearAds();
        delegate.applicationWillTerminate();
    }
    ASSERT_EQ(chosenSize, QSize(1920, 1080));
    EXPECT_NEAR(chosenBox.x(), 720, 4);
    EXPECT_NEAR(chosenBox.y(), 405, 4);
    EXPECT_NEAR(chosenBox.width(), 480, 4);
    EXPECT_NEAR(chosenBox.height(), 270, 4);

    // Each output size set while the program runs (as Preferences does),
    // then a restart at it: both times the ad is where the zone is, in the
    // output's pixels, as the zone editor draws it.
    auto expectZonesPlace = [](const QRect& box, const std::string& when) {
        EXPECT_NEAR(box.x(), 720, 4) << when;
        EXPECT_NEAR(box.y(), 405, 4) << when;
        EXPECT_NEAR(box.width(), 480, 4) << when;
        EXPECT_NEAR(box.height(), 270, 4) << when;
    };
    QSize running(1920, 1080);
    for (const QSize size : {QSize(1280, 720), QSize(1920, 1080), QSize(1280, 1024)}) {
        const std::string name = std::to_string(size.width()) + "x" + std::to_string(size.height());
        {
            TSDisplaySettingsController::sharedController().setOutputWidth(running.width());
            TSDisplaySettingsController::sharedController().setOutputHeight(running.height());
            TSAppDelegate delegate(&dialogs);
            ASSERT_NO_FATAL_FAILURE(launchIntoBasketball(delegate));
            ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.sportViewController()->isScoreboardLive(); }, 30000));
            // The ads the board brought up taken off first: the next shown is
            // placed at the new size.
            ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !greenBox(settledOutputFrame()).isEmpty(); }, 30000))
                << name << ": the board brought up no ad in 30 s";
            delegate.sportViewController()->clearAds();
            ASSERT_TRUE(TSTestSupport::waitUntil([&] { return greenBox(settledOutputFrame()).isEmpty(); }, 10000))
                << name << ": the ad is still on the output 10 s after Clear Ads";
            TSDisplaySettingsController::sharedController().setOutputWidth(size.width());
            TSDisplaySettingsController::sharedController().setOutputHeight(size.height());
            ASSERT_TRUE(TSTestSupport::waitUntil([&] { return settledOutputFrame().size() == size; }, 10000));
            QRect box;
            const std::string when = name + " set while running";
            EXPECT_EQ(showAds(delegate, box, when.c_str()), size) << when;
            expectZonesPlace(box, when);
            delegate.sportViewController()->clearAds();
            delegate.applicationWillTerminate();
        }
        {
            TSAppDelegate delegate(&dialogs);
            ASSERT_NO_FATAL_FAILURE(launchIntoBasketball(delegate));
            ASSERT_EQ(TSZoneController::sharedController().zones().size(), 1);
            EXPECT_EQ(TSZoneController::sharedController().zones().first()->bounds(), QRectF(720, 405, 480, 270));
            QRect box;
            const std::string when = name + " after a restart";
            EXPECT_EQ(showAds(delegate, box, when.c_str()), size) << when;
            expectZonesPlace(box, when);
            delegate.sportViewController()->clearAds();
            delegate.applicationWillTerminate();
        }
        running = size;
    }
}
