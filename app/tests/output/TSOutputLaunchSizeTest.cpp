// The program started as an operator's starts (the display settings of a
// new installation, so a Screen Size of the screen's size, and the sport's
// shipped 1920 x 1080 template) on a screen smaller than the scoreboard
// (Xvfb, 1280 x 800): from the first frame the engine's frame, the preview
// and the output window show the whole board as the display settings place
// it, and the Display pane says that the board is fitted to the output.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <atomic>

#include "../TSAppTestSupport.h"
#include "RenderView.h"
#include "SportViewController.h"
#include "TSDispatchQueue.h"
#include "SportsDocumentCue.h"
#include "TSDisplaySettingsController.h"
#include "TSOutputPrefsPanes.h"
#include "TSOutputStressSupport.h"
#include "TSRenderTestSupport.h"
#include "TSRenderWindow.h"
#include "TSRendererHelper.h"
#include "TSPresentationDocument.h"
#include "TSTestSupport.h"
#include "TivPreferenceController.h"

namespace {

void saveOnFailure(bool agreed, const char* step, const QList<QPair<const char*, QImage>>& images)
{
    if (agreed || !qEnvironmentVariableIsSet("TS_SAVE_FRAMES"))
        return;
    for (const auto& [name, image] : images)
        image.save(QDir::temp().filePath(QStringLiteral("ts-launch-%1-%2.png").arg(QLatin1String(step), QLatin1String(name))));
}

// Waits until shot() agrees with expected(frame) for the engine's current
// frame, within 1 pixel in 200; the last count of differing pixels.
template <typename Shot, typename Expected>
bool agreesWithFrame(const char* step, Shot shot, Expected expected, qint64* count)
{
    QImage frame, seen, wanted;
    const bool agreed = TSTestSupport::waitUntil(
        [&] {
            frame = TSRendererHelper::instance()->frameImage();
            if (frame.isNull())
                return false;
            seen = shot();
            wanted = expected(frame);
            *count = differingPixels(seen, wanted);
            return *count >= 0 && *count < qint64(wanted.width()) * wanted.height() / 200;
        },
        30000);
    saveOnFailure(agreed, step, {{"seen", seen}, {"expected", wanted}, {"frame", frame}});
    return agreed;
}

QImage screenShot(const QRect& globalRect)
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(globalRect);
}

} // namespace

TEST(TSRenderWindow, OutputIsPlacedFromTheFirstFrameOnASmallerScreen)
{
    TSOutputStressSupport::Program program;
    ASSERT_TRUE(program.start(std::nullopt, false));
    TSAppDelegate& delegate = program.delegate();
    SportViewController* sport = delegate.sportViewController();
    auto& settings = TSDisplaySettingsController::sharedController();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    ASSERT_EQ(screen, QSize(1280, 800));
    // A new installation's Screen Size is the screen's; the board is larger.
    ASSERT_EQ(settings.outputSize(), screen);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        return sport->representedObject() && sport->representedObject()->document();
    }));
    const auto board = sport->representedObject()->document();
    ASSERT_TRUE(board);
    const QSize boardSize(int(board->width()), int(board->height()));
    ASSERT_EQ(boardSize, QSize(1920, 1080));

    // Two seconds after its template opened the sport screen puts its board
    // up again (a refresh queued on the main queue, faded in): this, queued
    // after it, runs once it has.
    std::atomic<bool> refreshed{false};
    TSDispatchQueue::main().after(2.5, [&refreshed] { refreshed = true; });
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return refreshed.load(); }, 30000));
    if (!sport->isScoreboardLive())
        sport->showScoreboardButton()->click();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return sport->isScoreboardLive() && sport->currentSlide(); }));
    const QColor screenColor = settings.screenColor().value_or(QColor(Qt::black));

    // The preview shows the whole frame, fitted to its view and centred.
    RenderView* preview = delegate.previewView();
    ASSERT_TRUE(preview);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return preview->isExposed(); }));
    qint64 count = -1;
    const QRect previewRect(preview->mapToGlobal(QPoint(0, 0)), preview->size());
    const QSize shown = settings.outputSize().scaled(previewRect.size(), Qt::KeepAspectRatio);
    const QRect port(QPoint((previewRect.width() - shown.width()) / 2, (previewRect.height() - shown.height()) / 2), shown);
    EXPECT_TRUE(agreesWithFrame(
        "preview", [&] { return screenShot(previewRect).copy(port); },
        [&](const QImage& frame) { return frame.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); },
        &count))
        << count << " pixels of the preview differ from the engine's frame";

    // The output window, opened by its menu item, places the frame as the
    // display settings say.
    ASSERT_TRUE(program.menuItem(QStringLiteral("toggleOutputWindow")));
    program.menuItem(QStringLiteral("toggleOutputWindow"))->trigger();
    TSRenderWindow* window = TSRendererHelper::instance()->mainOutputWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return window->isExposed() && window->contentView()->isExposed(); }));
    window->raise();
    EXPECT_TRUE(agreesWithFrame(
        "window", [&] { return screenShot(window->geometry()); },
        [&](const QImage& frame) {
            return placedOnScreen(frame, window->geometry().size(), settings.screenPosition(), settings.scaleToFit(),
                                  screenColor);
        },
        &count))
        << count << " pixels of the output window differ from the placed frame";

    // Preferences… ▸ Display says, at launch, that the board is fitted.
    TSDisplayPrefsView* pane = program.openDisplayPane();
    ASSERT_TRUE(pane);
    auto* note = pane->findChild<QLabel*>(QStringLiteral("outputFitNote"));
    ASSERT_TRUE(note);
    // The sport screen may put its board up again meanwhile: the note
    // follows the slide on the output.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !note->isHidden(); }, 10000));
    EXPECT_TRUE(note->text().contains(QStringLiteral("1920 \u00d7 1080"))) << note->text().toStdString();
    EXPECT_TRUE(note->text().contains(QStringLiteral("1280 \u00d7 720"))) << note->text().toStdString();

    // The board at the Screen Size of its own size, fitted to the screen as
    // the launch frame fitted it to the output: the same picture.
    // A frame that stays for a second: the board faded in whole.
    QImage atLaunch;
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] {
            const QImage before = TSRendererHelper::instance()->frameImage();
            TSTestSupport::processEventsFor(1000);
            atLaunch = TSRendererHelper::instance()->frameImage();
            return !atLaunch.isNull() && atLaunch == before;
        },
        30000));
    TSOutputStressSupport::typeInto(pane->widthField(), boardSize.width());
    TSOutputStressSupport::typeInto(pane->heightField(), boardSize.height());
    // Waits for the frame of the new size with the board drawn on it (a
    // busy machine draws the first frames of the new size before the board
    // is put up again at it).
    QImage whole, fitted;
    const bool agreed = TSTestSupport::waitUntil(
        [&] {
            whole = TSRendererHelper::instance()->frameImage();
            if (whole.size() != boardSize)
                return false;
            fitted = placedOnScreen(whole, screen, 4, true, screenColor);
            count = differingPixels(atLaunch, fitted);
            return count >= 0 && count < qint64(screen.width()) * screen.height() / 200;
        },
        30000);
    EXPECT_EQ(whole.size(), boardSize);
    EXPECT_TRUE(agreed);
    saveOnFailure(count >= 0 && count < qint64(screen.width()) * screen.height() / 200, "board",
                  {{"launch", atLaunch}, {"fitted", fitted}, {"whole", whole}});
    EXPECT_TRUE(count >= 0 && count < qint64(screen.width()) * screen.height() / 200)
        << count << " pixels of the launch frame differ from the whole board fitted to the output";
    // Now it is the output that does not fit its screen, and the board fits
    // the output.
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(note->text().contains(QStringLiteral("larger than its screen"))) << note->text().toStdString();
    EXPECT_FALSE(note->text().contains(QStringLiteral("1280 \u00d7 720"))) << note->text().toStdString();
    program.stop();
}
