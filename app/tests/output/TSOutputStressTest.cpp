// The output window opened and closed, the sport switched, the settings
// closed, the screen size and the SDI output changed, over and over while
// the consoles send frames, on a real X server (Xvfb) with Qt on EGL: the
// presenter thread shows every frame while the windows, their surfaces and
// the engine's outputs change under it. TS_OUTPUT_STRESS_CYCLES sets the
// number of cycles (300 in the suite).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QFileDialog>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "mxNDIRuntime.h"
#include "AdvertisementViewController.h"
#include "RenderView.h"
#include "SportEditorViewController.h"
#include "SportViewController.h"
#include "TSDisplaySettingsController.h"
#include "TSHDSDIController.h"
#include "TSOutputPrefsPanes.h"
#include "TSOutputStressSupport.h"
#include "TSRenderTestSupport.h"
#include "TSRenderWindow.h"
#include "TSRendererHelper.h"
#include "TSTestSupport.h"
#include "TivPreferenceController.h"

namespace {

int cycleCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TS_OUTPUT_STRESS_CYCLES", &ok);
    return ok && n > 0 ? n : 300;
}


void choose(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

bool outputUp()
{
    TSRenderWindow* window = TSRendererHelper::instance()->mainOutputWindow();
    return window && window->isVisible();
}

} // namespace

TEST(TSOutputStress, OpenCloseSwitchAndResizeUnderLoad)
{
    TSOutputStressSupport::Program program;
    ASSERT_TRUE(program.start(QSize(1280, 720)));
    TSAppDelegate& delegate = program.delegate();
    QAction* outputItem = program.menuItem(QStringLiteral("toggleOutputWindow"));
    ASSERT_TRUE(outputItem);
    if (!delegate.sportViewController()->isScoreboardLive())
        delegate.sportViewController()->showScoreboardButton()->click();

    // The panes the cycles drive, opened once as the operator opens them.
    program.menuItem(QStringLiteral("openPrefs"))->trigger();
    TivPreferenceController* prefs = delegate.preferenceController();
    ASSERT_TRUE(prefs);
    prefs->toolbarSelectTabBarItemByIdentifier(QStringLiteral("DisplayTab"));
    auto* display = prefs->pageForIdentifier(QStringLiteral("DisplayTab"))->findChild<TSDisplayPrefsView*>();
    ASSERT_TRUE(display);
    prefs->toolbarSelectTabBarItemByIdentifier(QStringLiteral("SDITab"));
    auto* devices = prefs->pageForIdentifier(QStringLiteral("SDITab"))->findChild<QComboBox*>(QStringLiteral("deviceListPopup"));
    ASSERT_TRUE(devices);
    // Without the runtime the entry says so.
    const QString ndiEntry = mxNDIRuntimeAvailable() ? QStringLiteral("NDI 1") : QStringLiteral("NDI 1 (no NDI runtime)");
    ASSERT_GE(devices->findText(ndiEntry), 0);
    prefs->toolbarSelectTabBarItemByIdentifier(QStringLiteral("DisplayTab"));

    // Advertisement folders with a picture each.
    QTemporaryDir ads;
    for (int i = 0; i < 4; ++i) {
        QImage picture(320, 180, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i * 80, 200, 220));
        ASSERT_TRUE(QDir().mkpath(ads.filePath(QString::number(i))));
        ASSERT_TRUE(picture.save(ads.filePath(QStringLiteral("%1/ad.png").arg(i))));
    }

    const QSize sizes[] = {QSize(1920, 1080), QSize(1280, 720)};
    const QString sports[] = {QStringLiteral("HockeyButton"), QStringLiteral("BasketballButton")};
    const int cycles = cycleCount();
    int opened = 0, closed = 0, escaped = 0, resized = 0, sdi = 0, settings = 0, switched = 0;
    qint64 spent[8] = {};
    bool ndi = false;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        SCOPED_TRACE(cycle);
        const qint64 began = TSTestSupport::nowMs();
        switch (cycle % 8) {
        case 0:
        case 4: // Output Window, from its menu item
            if (!outputUp()) {
                outputItem->trigger();
                ++opened;
                TSTestSupport::waitUntil([] {
                    TSRenderWindow* w = TSRendererHelper::instance()->mainOutputWindow();
                    return w && w->contentView()->isExposed();
                });
            }
            break;
        case 1: // Escape on the output window
            if (TSRenderWindow* w = TSRendererHelper::instance()->mainOutputWindow(); w && w->isVisible()) {
                QTest::keyClick(w, Qt::Key_Escape);
                ++escaped;
            }
            break;
        case 2: // Screen Size typed into Preferences ▸ Display
        {
            const QSize size = sizes[(cycle / 8) % 2];
            TSOutputStressSupport::typeInto(display->widthField(), size.width());
            TSOutputStressSupport::typeInto(display->heightField(), size.height());
            ++resized;
            break;
        }
        case 3: // NDI chosen as the SDI output, and taken away again
            choose(devices, ndi ? TSHDSDIController::defaultController().noDeviceLabel() : ndiEntry);
            ndi = !ndi;
            ++sdi;
            break;
        case 5: // Settings opened, an advertisement folder added, Settings closed
            if (cycle % 24 == 5) {
                SportViewController* screen = delegate.sportViewController();
                screen->editSettingsButton()->click();
                AdvertisementViewController* editor = screen->editorController()->advertisementEditorController();
                editor->view();
                editor->addButton()->click();
                if (QFileDialog* chooser = editor->folderChooser()) {
                    const QString folder = ads.filePath(QString::number(cycle / 24 % 4));
                    chooser->setDirectory(folder);
                    chooser->selectFile(folder);
                    static_cast<QDialog*>(chooser)->accept();
                }
                screen->editSettingsButton()->click();
                ++settings;
            }
            break;
        case 6: // File ▸ Choose Sport…
            if (cycle % 48 == 6) {
                ASSERT_TRUE(program.chooseSport(sports[(cycle / 48) % 2]));
                if (!delegate.sportViewController()->isScoreboardLive())
                    delegate.sportViewController()->showScoreboardButton()->click();
                ++switched;
            }
            break;
        default: // Output Window closed from its menu item, or the placement changed
            if (cycle % 16 == 7 && outputUp()) {
                outputItem->trigger();
                ++closed;
            } else {
                display->positionPopup()->setCurrentIndex(cycle / 8 % 9);
                emit display->positionPopup()->activated(cycle / 8 % 9);
            }
            break;
        }
        spent[cycle % 8] += TSTestSupport::nowMs() - began;
        // The next step lands at another moment of the frame.
        TSTestSupport::processEventsFor(cycle * 37 % 29);
    }
    EXPECT_GT(opened, 0);
    EXPECT_GT(escaped + resized + sdi + settings + switched, 0);
    // The program still draws: the output window comes up and shows the
    // engine's frame as the settings place it.
    if (ndi)
        choose(devices, TSHDSDIController::defaultController().noDeviceLabel());
    if (!outputUp())
        outputItem->trigger();
    TSRenderWindow* window = TSRendererHelper::instance()->mainOutputWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return window->isExposed() && window->contentView()->isExposed(); }));
    // The program's other windows put away: they share the one screen with
    // the output.
    display->window()->hide();
    delegate.window()->hide();
    window->raise();
    auto& settingsController = TSDisplaySettingsController::sharedController();
    const QRect g = window->geometry();
    qint64 count = -1;
    QImage shot, expected;
    const bool shown = TSTestSupport::waitUntil(
        [&] {
            const QImage frame = TSRendererHelper::instance()->frameImage();
            if (frame.size() != settingsController.outputSize())
                return false;
            expected = placedOnScreen(frame, g.size(), settingsController.screenPosition(),
                                      settingsController.scaleToFit(),
                                      settingsController.screenColor().value_or(QColor(Qt::black)));
            shot = window->screen()->grabWindow(0).toImage().copy(g);
            count = differingPixels(shot, expected);
            return count >= 0 && count < qint64(g.width()) * g.height() / 200;
        },
        30000);
    if (!shown && qEnvironmentVariableIsSet("TS_SAVE_FRAMES")) {
        shot.save(QDir::temp().filePath(QStringLiteral("ts-stress-window.png")));
        expected.save(QDir::temp().filePath(QStringLiteral("ts-stress-expected.png")));
    }
    EXPECT_TRUE(shown) << count << " pixels differ";
    EXPECT_TRUE(window->contentView()->isShown());
    EXPECT_GT(program.framesSent(), 0);
    std::printf("stress: %d cycles: output opened %d, closed %d, Escape %d, screen size %d, SDI %d, settings %d, sport %d; "
                "%lld controller frames\n",
                cycles, opened, closed, escaped, resized, sdi, settings, switched, qlonglong(program.framesSent()));
    std::printf("stress: ms per kind of step: %lld %lld %lld %lld %lld %lld %lld %lld\n", spent[0], spent[1], spent[2],
                spent[3], spent[4], spent[5], spent[6], spent[7]);
    program.stop();
}
