// The SDI pane and the bridge on the engine's DeckLink outputs, with the
// fake DeckLink module as the driver.
#include "TSDisplayScreen.h"
#include "TSDisplaySlide.h"
#include "TSDisplaySlideRenderer.h"
#include "TSHDSDIController.h"
#include "TSLayoutRenderer.h"
#include "TSNotificationCenter.h"
#include "TSRenderTestSupport.h"
#include "TSTestSupport.h"
#include "mxFakePlayout.h"

#include <QComboBox>
#include <QFile>

#include <gtest/gtest.h>

TEST(TSOutputDevices, TheSDIPaneChoosesTheFakeDeviceAndItPlaysTheSlide)
{
    mxFakePlayoutReset();
    auto record = mxFakePlayoutAdd({"DeckLink Mini Monitor", mxFakePlayoutModes()});
    TestEngine engine(QSize(1920, 1080));
    TSRendererHelper& helper = engine.helper();

    // The engine's outputs: the device and the NDI sender, no displays.
    const QList<QVariantMap> devices = TSOutputDeviceController::sharedController().outputDevices();
    QStringList names;
    for (const QVariantMap& d : devices)
        names << d.value(QStringLiteral("deviceName")).toString();
    EXPECT_EQ(names, (QStringList{"DeckLink Mini Monitor", "NDI 1"}));

    // The pane lists them sorted, then the no-device item.
    auto& sdi = TSHDSDIController::defaultController();
    std::unique_ptr<QWidget> pane(sdi.makePane());
    sdi.updateUI();
    QComboBox* list = sdi.deviceListPopup();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), QStringLiteral("DeckLink Mini Monitor"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("NDI 1"));
    EXPECT_EQ(list->itemText(2), sdi.noDeviceLabel());

    // Choosing the device: several modes, so nothing is enabled yet.
    int changes = 0;
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        TSHDSDIController::settingsDidChange, &sdi, [&](const TSNotification&) { ++changes; });
    list->setCurrentIndex(0);
    emit list->activated(0);
    EXPECT_EQ(sdi.selectedDevice(), nullptr);
    EXPECT_EQ(sdi.modeListPopup()->currentIndex(), -1);
    ASSERT_EQ(sdi.modeListPopup()->count(), 5);
    // Its 1080p 29.97 mode (the third of the device's modes).
    EXPECT_EQ(sdi.modeListPopup()->itemText(2), QStringLiteral("1080p29.97"));
    sdi.modeListPopup()->setCurrentIndex(2);
    emit sdi.modeListPopup()->activated(2);
    ASSERT_TRUE(sdi.selectedDevice());
    EXPECT_EQ(sdi.selectedDeviceName(), QStringLiteral("DeckLink Mini Monitor"));
    EXPECT_GE(changes, 1);
    const QByteArray file = TSTestSupport::readFile(sdi.dataPath());
    EXPECT_TRUE(file.contains("deviceName=\"DeckLink Mini Monitor\"")) << file.constData();
    EXPECT_TRUE(file.contains("modeIndex=\"2\"")) << file.constData();

    // The shell's update with the chosen device: the device plays the slide.
    TSOutputConfiguration c = helper.configuration();
    c.sdiDevice = sdi.selectedDevice()->deviceName;
    c.sdiModeName = sdi.selectedDevice()->modeName;
    c.sdiModeIndex = int(sdi.selectedDevice()->modeIndex);
    const TSError error = helper.update(c);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    auto card = std::make_shared<TestScoreCard>();
    TestScoreSlide s = TestScoreSlide::make(card);
    TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(QVariant::fromValue(s.slide));
    ASSERT_TRUE(renderer);
    renderer->renderDataObject(QVariant::fromValue(s.slide), 2, nullptr, 0);
    // The device plays 1080p 4:2:2 frames; a frame marked for a vertical flip
    // holds its rows bottom first. The red rectangle (100, 200, 400 x 300)
    // is on black.
    auto colourAt = [&](int x, int y) {
        if (record->lastFlags & bmdFrameFlagFlipVertical)
            y = 1079 - y;
        const size_t at = (size_t(y) * 1920 + size_t(x & ~1)) * 2;
        const int Y = record->lastPlayed[at + 1], cb = record->lastPlayed[at], cr = record->lastPlayed[at + 2];
        const double l = 1.164 * (Y - 16);
        auto clamp = [](double v) { return v < 0 ? 0 : v > 255 ? 255 : int(v + 0.5); };
        return QColor(clamp(l + 1.793 * (cr - 128)), clamp(l - 0.213 * (cb - 128) - 0.533 * (cr - 128)),
                      clamp(l + 2.112 * (cb - 128)));
    };
    auto red = [](QColor c) { return c.red() > 230 && c.green() < 25 && c.blue() < 25; };
    auto black = [](QColor c) { return c.red() < 25 && c.green() < 25 && c.blue() < 25; };
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        helper.renderFrame();
        std::lock_guard<std::mutex> hold(record->lock);
        return record->lastPlayed.size() == size_t(1920 * 1080 * 2) && red(colourAt(300, 350));
    }, 10000));
    {
        std::lock_guard<std::mutex> hold(record->lock);
        EXPECT_EQ(record->starts, 1);
        EXPECT_EQ(record->enabledMode, BMDDisplayMode(0x100 + 2)); // the third mode
        EXPECT_EQ(record->lastFormat, bmdFormat8BitYUV);
        EXPECT_EQ(record->lastWidth, 1920);
        EXPECT_EQ(record->lastHeight, 1080);
        for (QPoint p : {QPoint(300, 730), QPoint(1500, 800), QPoint(50, 50)})
            EXPECT_TRUE(black(colourAt(p.x(), p.y()))) << p.x() << "," << p.y() << " " << colourAt(p.x(), p.y()).name().toStdString();
    }
    // The display output shows the same slide.
    const QImage shown = engine.frame();
    ASSERT_EQ(shown.size(), QSize(1920, 1080));
    EXPECT_EQ(QColor(shown.pixel(300, 350)), QColor(Qt::red));
    renderer->removeAllObservingObjects();
    helper.shutdown();
    mxFakePlayoutReset();
}
