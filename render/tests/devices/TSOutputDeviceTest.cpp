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
    sdi.selectDevice();
    EXPECT_EQ(sdi.selectedDevice(), nullptr);
    EXPECT_EQ(sdi.modeListPopup()->currentIndex(), -1);
    ASSERT_EQ(sdi.modeListPopup()->count(), 5);
    // Its 1080p 29.97 mode (the third of the device's modes).
    sdi.modeListPopup()->setCurrentIndex(2);
    sdi.selectMode();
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
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        helper.renderFrame();
        std::lock_guard<std::mutex> hold(record->lock);
        return record->starts > 0 && !record->lastPlayed.empty() && record->lastWidth == 1920;
    }, 10000));
    renderer->removeAllObservingObjects();
    helper.shutdown();
    mxFakePlayoutReset();
}
