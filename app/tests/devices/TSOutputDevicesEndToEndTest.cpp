// The operator's way to an SDI output and a live-video input, with the fake
// DeckLink module (one output device) and the driver model (one input).
#include <gtest/gtest.h>

#include "mxNDIRuntime.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "../TSAppTestSupport.h"
#include "../../../mxAPI/tests/mxFakeDeckLink.h"
#include "TSDisplaySettingsController.h"
#include "TSDisplaySlide.h"
#include "TSHDSDIController.h"
#include "TSLayoutRenderer.h"
#include "TSLiveVideoController.h"
#include "TSRendererHelper.h"
#include "SportViewController.h"
#include "TSShapeElement.h"
#include "TSTestSupport.h"
#include "TivDocumentController.h"
#include "TivPreferenceController.h"
#include "TivWindowController.h"
#include "mxAVCaptureDevice.h"
#include "mxFakePlayout.h"

// The fake module's own iterator (the engine finds it by name).
extern "C" IDeckLinkIterator* mxDeckLinkCreateIterator();

namespace {

// The module's devices, then the driver model's.
class BothIterator : public fakedecklink::Counted<IDeckLinkIterator> {
public:
    BothIterator(IDeckLinkIterator* module, std::vector<std::shared_ptr<fakedecklink::DeviceState>> inputs)
        : m_module(module), m_inputs(std::move(inputs))
    {
    }
    ~BothIterator() override
    {
        if (m_module)
            m_module->Release();
    }
    HRESULT Next(IDeckLink** out) override
    {
        if (m_module && m_module->Next(out) == S_OK)
            return S_OK;
        return m_inputs.Next(out);
    }

private:
    IDeckLinkIterator* m_module;
    fakedecklink::Iterator m_inputs;
};

int indexOf(QComboBox* box, const QString& text)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i) == text)
            return i;
    return -1;
}

void choose(QComboBox* box, const QString& text)
{
    const int i = indexOf(box, text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// 8-bit video-range BT.709 4:2:2 pixel (x, y) of a played 1080p frame.
QColor playedColour(const fakeplayout::Record& r, int x, int y)
{
    if (r.lastFlags & bmdFrameFlagFlipVertical)
        y = 1079 - y;
    const size_t at = (size_t(y) * 1920 + size_t(x & ~1)) * 2;
    const double l = 1.164 * (r.lastPlayed[at + 1] - 16), u = r.lastPlayed[at] - 128.0, v = r.lastPlayed[at + 2] - 128.0;
    auto clamp = [](double c) { return c < 0 ? 0 : c > 255 ? 255 : int(c + 0.5); };
    return QColor(clamp(l + 1.793 * v), clamp(l - 0.213 * u - 0.533 * v), clamp(l + 2.112 * u));
}

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 28 && std::abs(a.green() - b.green()) < 28 && std::abs(a.blue() - b.blue()) < 28;
}

} // namespace

TEST(TSOutputDevicesEndToEnd, TheOperatorPlaysOnTheSDIDeviceAndPutsTheInputLive)
{
    resetAppState();
    for (const auto& doc : std::vector(TivDocumentController::sharedDocumentController().documents()))
        TivDocumentController::sharedDocumentController().removeDocument(doc);
    mxAVCaptureDevice::SetLister([](const char*) { return std::vector<mxAVCaptureDevice>(); });
    mxFakePlayoutReset();
    auto played = mxFakePlayoutAdd({"DeckLink Mini Monitor", mxFakePlayoutModes()});
    fakedecklink::Driver inputs;
    auto input = inputs.add("DeckLink Mini Recorder", {fakedecklink::modeNTSC(), fakedecklink::mode1080p30()});
    mxDeckLinkSetIteratorFactory([&] { return new BothIterator(mxDeckLinkCreateIterator(), inputs.devices); });
    TSDisplaySettingsController::sharedController().setOutputWidth(1920);
    TSDisplaySettingsController::sharedController().setOutputHeight(1080);

    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(delegate.sportSelectorWindow());
    auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
    ASSERT_TRUE(basketball);
    basketball->click();
    ASSERT_TRUE(delegate.windowController());

    // Preferences… → SDI: the devices sorted, then the no-device item.
    ASSERT_TRUE(delegate.action(QStringLiteral("openPrefs")));
    delegate.action(QStringLiteral("openPrefs"))->trigger();
    TivPreferenceController* prefs = delegate.preferenceController();
    ASSERT_TRUE(prefs);
    prefs->toolbarSelectTabBarItemByIdentifier(QStringLiteral("SDITab"));
    auto* devices = prefs->pageForIdentifier(QStringLiteral("SDITab"))->findChild<QComboBox*>(QStringLiteral("deviceListPopup"));
    ASSERT_TRUE(devices);
    QStringList listed;
    for (int i = 0; i < devices->count(); ++i)
        listed << devices->itemText(i);
    // A capture-only card is listed too (with no modes to choose).
    const QString ndi = mxNDIRuntimeAvailable() ? QStringLiteral("NDI 1") : QStringLiteral("NDI 1 (no NDI runtime)");
    EXPECT_EQ(listed, (QStringList{"DeckLink Mini Monitor", "DeckLink Mini Recorder", ndi,
                                   TSHDSDIController::defaultController().noDeviceLabel()}));
    choose(devices, QStringLiteral("DeckLink Mini Monitor"));
    auto* modes = prefs->pageForIdentifier(QStringLiteral("SDITab"))->findChild<QComboBox*>(QStringLiteral("modeListPopup"));
    ASSERT_TRUE(modes);
    choose(modes, QStringLiteral("1080p29.97"));
    const QByteArray sdiFile = TSTestSupport::readFile(TSHDSDIController::defaultController().dataPath());
    EXPECT_TRUE(sdiFile.contains("deviceName=\"DeckLink Mini Monitor\"")) << sdiFile.constData();

    // The shell applies the choice after 0.3 s: the device starts playing.
    {
        std::lock_guard<std::mutex> hold(played->lock);
        EXPECT_EQ(played->starts, 0);
    }
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        std::lock_guard<std::mutex> hold(played->lock);
        return played->starts >= 1;
    }, 10000));

    // Basketball's scoreboard goes up two seconds after its template is open
    // (later on a busy machine) and would cover the input: once it shows on
    // the device (its Visitor bar), the operator takes it down with its
    // button, and the device goes black. (Taken down before the engine drew
    // a frame of it, it would come in in full first, then leave: the engine's
    // time runs by its frames, a few a second on a busy machine.)
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive(); }, 20000));
    auto scoreboardShown = [&] { // under played->lock
        return played->lastPlayed.size() == size_t(1920 * 1080 * 2) && playedColour(*played, 1300, 72).red() > 60;
    };
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        std::lock_guard<std::mutex> hold(played->lock);
        return scoreboardShown();
    }, 20000)) << "the scoreboard did not reach the device";
    ASSERT_TRUE(screen->showScoreboardButton());
    screen->showScoreboardButton()->click();
    EXPECT_FALSE(screen->isScoreboardLive());
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        std::lock_guard<std::mutex> hold(played->lock);
        if (played->lastPlayed.size() != size_t(1920 * 1080 * 2))
            return false;
        for (int y = 30; y < 1080; y += 60)
            for (int x = 30; x < 1920; x += 60)
                if (!near(playedColour(*played, x, y), Qt::black))
                    return false;
        return true;
    }, 15000)) << "the scoreboard stayed on the device";

    // A red rectangle on the output, as the operator's slide.
    auto slide = std::make_shared<TSDisplaySlide>();
    auto rectangle = std::make_shared<TSShapeElement>();
    rectangle->setBounds(QRectF(100, 200, 400, 300));
    rectangle->setFillColor(Qt::red);
    rectangle->setDrawingFill(true);
    slide->addElement(rectangle);
    TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(QVariant::fromValue(slide));
    ASSERT_TRUE(renderer);
    renderer->renderDataObject(QVariant::fromValue(slide), 2, nullptr, 0);

    // The device plays it (and the scoreboard taken down stays down).
    bool scoreboardCameBack = false;
    auto shows = [&](QPoint p, QColor c) {
        std::lock_guard<std::mutex> hold(played->lock);
        scoreboardCameBack = scoreboardCameBack || scoreboardShown();
        return played->lastPlayed.size() == size_t(1920 * 1080 * 2) && near(playedColour(*played, p.x(), p.y()), c);
    };
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return shows({300, 350}, Qt::red); }, 15000));
    EXPECT_TRUE(shows({1500, 800}, Qt::black));
    {
        std::lock_guard<std::mutex> hold(played->lock);
        // (A later output update may start the playback once more.)
        EXPECT_GE(played->starts, 1);
        EXPECT_EQ(played->enabledMode, BMDDisplayMode(0x100 + 2));
    }

    // Preferences… → Live Video: the input and its formats.
    QAction* liveVideo = delegate.windowController()->toolbarItem(QStringLiteral("TSLiveVideo"));
    ASSERT_TRUE(liveVideo);
    EXPECT_FALSE(liveVideo->isEnabled());
    prefs->toolbarSelectTabBarItemByIdentifier(QStringLiteral("LiveVideoTab"));
    QWidget* livePage = prefs->pageForIdentifier(QStringLiteral("LiveVideoTab"));
    auto* sources = livePage->findChild<QComboBox*>(QStringLiteral("videoSourcePopup"));
    ASSERT_TRUE(sources);
    choose(sources, QStringLiteral("DeckLink Mini Recorder"));
    auto* formats = livePage->findChild<QComboBox*>(QStringLiteral("videoFormatPopup"));
    ASSERT_TRUE(formats);
    choose(formats, QStringLiteral("1080p30"));
    EXPECT_TRUE(liveVideo->isEnabled());
    const QByteArray liveFile = TSTestSupport::readFile(TSLiveVideoController::sharedController().dataPath());
    EXPECT_TRUE(liveFile.contains("videoSourceID=\"DeckLink Mini Recorder\"")) << liveFile.constData();

    // Pressed: the input's frames (blue over green) under the slide.
    liveVideo->trigger();
    EXPECT_TRUE(delegate.liveVideoActive());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return input->callback != nullptr; }, 5000));
    EXPECT_EQ(input->enabledMode, fakedecklink::mode1080p30().id);
    fakedecklink::VideoFrame frame(3840, 1080, 0);
    for (long row = 0; row < frame.rows; ++row)
        for (int x = 0; x < 1920; x += 2) {
            static const unsigned char blue[3] = {32, 240, 118}, green[3] = {173, 42, 26};
            const unsigned char* c = row < 540 ? blue : green;
            unsigned char* p = frame.bytes.data() + row * frame.rowBytes + x * 2;
            p[0] = c[1];
            p[1] = c[0];
            p[2] = c[2];
            p[3] = c[0];
        }
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        input->callback->VideoInputFrameArrived(&frame, nullptr);
        return shows({1500, 270}, Qt::blue) && shows({1500, 810}, Qt::green);
    }, 15000));
    EXPECT_TRUE(shows({300, 350}, Qt::red)); // the slide stays on top
    EXPECT_FALSE(scoreboardCameBack) << "the scoreboard taken down came up on the device again";
    liveVideo->trigger();
    EXPECT_FALSE(delegate.liveVideoActive());

    renderer->removeAllObservingObjects();
    delegate.applicationWillTerminate();
    mxDeckLinkSetIteratorFactory({});
    mxAVCaptureDevice::SetLister({});
    mxFakePlayoutReset();
}
