// The SDI pane, the live-video settings and the bridge on DeckLink devices:
// outputs from the fake DeckLink module, inputs from the driver model.
#include "TSDisplayScreen.h"
#include "TSDisplaySlide.h"
#include "TSDisplaySlideRenderer.h"
#include "TSHDSDIController.h"
#include "TSLayoutRenderer.h"
#include "TSLiveVideoController.h"
#include "TSLiveVideoElement.h"
#include "TSNotificationCenter.h"
#include "TSRenderTestSupport.h"
#include "TSTestSupport.h"
#include "mxAVCaptureDevice.h"
#include "../../../mxAPI/tests/mxFakeDeckLink.h"
#include "mxFakePlayout.h"

#include <QComboBox>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <QLabel>

#include "mxNDIRuntime.h"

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
    // Without the NDI runtime its entry says so, and so does the line under the list.
    EXPECT_TRUE(list->itemText(1).startsWith(QStringLiteral("NDI 1"))) << list->itemText(1).toStdString();
    if (!mxNDIRuntimeAvailable()) {
        EXPECT_EQ(list->itemText(1), QStringLiteral("NDI 1 (no NDI runtime)"));
        auto* missing = pane->findChild<QLabel*>(QStringLiteral("deviceAvailabilityLabel"));
        ASSERT_TRUE(missing);
        EXPECT_TRUE(missing->text().contains(QStringLiteral("libndi.so.5"))) << missing->text().toStdString();
    }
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
    // A slide shown after the change. (One shown before it is not drawn
    // again: its engine objects keep the vertex arrays and framebuffers of
    // the context that drew them first.)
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

// The NDI sender's entry is titled with what the machine lacks; a choice
// stores the engine's name, so its modes are listed and it is found again.
TEST(TSHDSDIController, TheChosenDeviceIsStoredByItsEngineName)
{
    mxFakePlayoutReset();
    TestEngine engine(QSize(1920, 1080));
    auto& sdi = TSHDSDIController::defaultController();
    std::unique_ptr<QWidget> pane(sdi.makePane());
    sdi.updateUI();
    QComboBox* list = sdi.deviceListPopup();
    ASSERT_EQ(list->count(), 2);
    const QString title = list->itemText(0);
    EXPECT_EQ(title, mxNDIRuntimeAvailable() ? QStringLiteral("NDI 1") : QStringLiteral("NDI 1 (no NDI runtime)"));
    ASSERT_EQ(list->itemText(1), sdi.noDeviceLabel());

    // The operator picks it with the keys: the no-device item, then up.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Up);
    ASSERT_EQ(list->currentText(), title);
    QByteArray file = TSTestSupport::readFile(sdi.dataPath());
    EXPECT_TRUE(file.contains("deviceName=\"NDI 1\"")) << file.constData();
    EXPECT_FALSE(file.contains("runtime")) << file.constData();
    // The sender's modes are listed; none is chosen yet.
    QComboBox* modes = sdi.modeListPopup();
    ASSERT_EQ(modes->count(), 17);
    EXPECT_EQ(modes->currentIndex(), -1);
    EXPECT_EQ(sdi.selectedDevice(), nullptr);
    QTest::keyClick(modes, Qt::Key_Home);
    QTest::keyClick(modes, Qt::Key_Down);
    ASSERT_EQ(modes->currentIndex(), 1);
    ASSERT_TRUE(sdi.selectedDevice());
    EXPECT_EQ(sdi.selectedDeviceName(), QStringLiteral("NDI 1"));
    file = TSTestSupport::readFile(sdi.dataPath());
    EXPECT_TRUE(file.contains("deviceName=\"NDI 1\"")) << file.constData();
    EXPECT_TRUE(file.contains("modeIndex=\"1\"")) << file.constData();

    // The pane opened again finds the stored device and its mode.
    pane.reset();
    pane.reset(sdi.makePane());
    EXPECT_EQ(sdi.deviceListPopup()->currentText(), title);
    EXPECT_EQ(sdi.modeListPopup()->count(), 17);
    EXPECT_EQ(sdi.modeListPopup()->currentIndex(), 1);
    engine.helper().shutdown();
}

namespace {
// A 4:2:2 video-range frame (U Y V Y), the top half one colour, the bottom
// half another.
void fillTwoColours(fakedecklink::VideoFrame& frame, int width, const unsigned char top[3],
                    const unsigned char bottom[3])
{
    for (long row = 0; row < frame.rows; ++row) {
        const unsigned char* c = row < frame.rows / 2 ? top : bottom;
        unsigned char* p = frame.bytes.data() + row * frame.rowBytes;
        for (int x = 0; x < width; x += 2, p += 4) {
            p[0] = c[1];
            p[1] = c[0];
            p[2] = c[2];
            p[3] = c[0];
        }
    }
}
} // namespace

TEST(TSOutputDevices, LiveVideoFromAChosenDeckLinkInputReachesTheOutput)
{
    mxAVCaptureDevice::SetLister([](const char*) { return std::vector<mxAVCaptureDevice>(); });
    fakedecklink::Driver driver;
    auto input = driver.add("DeckLink Mini Recorder", {fakedecklink::modeNTSC(), fakedecklink::mode1080p30()});
    TestEngine engine(QSize(1920, 1080));
    TSRendererHelper& helper = engine.helper();

    // The live-video settings list the input; choosing it shows its formats.
    auto& live = TSLiveVideoController::sharedController();
    live.setLiveVideoElement({});
    EXPECT_FALSE(live.isVideoDeviceSelected());
    TSLiveVideoSelector* selector = live.liveVideoSelector();
    selector->updateUI();
    QComboBox* video = selector->videoSourcePopup();
    ASSERT_EQ(video->count(), 3);
    EXPECT_EQ(video->itemText(0), TSLiveVideoSelector::noVideoSourceTitle());
    EXPECT_EQ(video->itemText(2), QStringLiteral("DeckLink Mini Recorder"));
    EXPECT_EQ(selector->videoFormatPopup()->itemText(0), TSLiveVideoSelector::noModeTitle());
    video->setCurrentIndex(2);
    emit video->activated(2);
    EXPECT_FALSE(selector->videoFormatPopup()->isHidden());
    ASSERT_EQ(selector->videoFormatPopup()->count(), 2);
    EXPECT_EQ(selector->videoFormatPopup()->itemText(1), QStringLiteral("1080p30"));
    selector->videoFormatPopup()->setCurrentIndex(1);
    emit selector->videoFormatPopup()->activated(1);
    EXPECT_TRUE(live.isVideoDeviceSelected());
    const TSLiveVideoController::Element chosen = live.liveVideoElement();
    EXPECT_EQ(chosen.videoSourceID, QStringLiteral("DeckLink Mini Recorder"));
    EXPECT_EQ(chosen.videoFormatIndex, 1);
    EXPECT_EQ(chosen.audioSourceID, QString());
    const QByteArray file = TSTestSupport::readFile(live.dataPath());
    EXPECT_TRUE(file.contains("videoSourceID=\"DeckLink Mini Recorder\"")) << file.constData();
    EXPECT_TRUE(file.contains("videoFormatIndex=\"1\"")) << file.constData();

    // Live video as the shell starts it: layer 1, default zone, aspect kept.
    helper.triggerLiveVideoOnLayer(1, 0, chosen.videoSourceID, chosen.audioSourceID, chosen.videoFormatIndex,
                                   !chosen.audioSourceID.isEmpty(), chosen.preserveAspectRatio ? 1 : 3, std::nullopt);
    EXPECT_EQ(input->starts, 1);
    EXPECT_EQ(input->enabledMode, fakedecklink::mode1080p30().id);
    ASSERT_TRUE(input->callback);
    fakedecklink::VideoFrame frame(3840, 1080, 0);
    const unsigned char red[3] = {63, 102, 240}, blue[3] = {32, 240, 118};
    fillTwoColours(frame, 1920, red, blue);
    auto near = [](QRgb p, QColor c) {
        return std::abs(qRed(p) - c.red()) < 24 && std::abs(qGreen(p) - c.green()) < 24 && std::abs(qBlue(p) - c.blue()) < 24;
    };
    QImage shown;
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        input->callback->VideoInputFrameArrived(&frame, nullptr);
        shown = engine.frame();
        return shown.size() == QSize(1920, 1080) && near(shown.pixel(960, 270), Qt::red)
               && near(shown.pixel(960, 810), Qt::blue);
    }, 10000)) << (shown.isNull() ? 0u : shown.pixel(960, 270)) << " " << (shown.isNull() ? 0u : shown.pixel(960, 810));
    EXPECT_TRUE(near(shown.pixel(20, 20), Qt::red));
    EXPECT_TRUE(near(shown.pixel(1900, 1060), Qt::blue));

    // Cleared, the input loses its last client and stops.
    helper.clearLiveVideo();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        engine.frame(1);
        return input->stops > 0;
    }, 10000));

    // A live-video element on a slide shows the input in its bounds.
    auto slide = std::make_shared<TSDisplaySlide>();
    auto element = std::make_shared<TSLiveVideoElement>();
    element->setBounds(QRectF(200, 100, 640, 360));
    element->setVideoSourceID(chosen.videoSourceID);
    element->setVideoFormatIndex(chosen.videoFormatIndex);
    slide->addElement(element);
    TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(QVariant::fromValue(slide));
    ASSERT_TRUE(renderer);
    renderer->renderDataObject(QVariant::fromValue(slide), 2, nullptr, 0);
    EXPECT_EQ(input->starts, 2);
    ASSERT_TRUE(input->callback);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        input->callback->VideoInputFrameArrived(&frame, nullptr);
        shown = engine.frame();
        return shown.size() == QSize(1920, 1080) && near(shown.pixel(520, 190), Qt::red)
               && near(shown.pixel(520, 370), Qt::blue);
    }, 10000)) << (shown.isNull() ? 0u : shown.pixel(520, 190)) << " " << (shown.isNull() ? 0u : shown.pixel(520, 370));
    EXPECT_TRUE(near(shown.pixel(1500, 800), Qt::black));
    EXPECT_TRUE(near(shown.pixel(150, 300), Qt::black));
    renderer->removeAllObservingObjects();
    helper.clearSlide();
    live.setLiveVideoElement({});
    mxAVCaptureDevice::SetLister({});
}
