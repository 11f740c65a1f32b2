// The Screen Size of Preferences ▸ Display changed with the output window
// up, in both directions, on a real X server (Xvfb, 1280 x 720) with Qt on
// EGL: the window shows the engine's frame as the display settings place it.
#include <gtest/gtest.h>

#include <QAbstractButton>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>

#include "../TSAppTestSupport.h"
#include "RenderView.h"
#include "SportViewController.h"
#include "TSDisplaySettingsController.h"
#include "TSOutputPrefsPanes.h"
#include "TSOutputStressSupport.h"
#include "TSRenderTestSupport.h"
#include "TSRenderWindow.h"
#include "TSRendererHelper.h"
#include "TSTestSupport.h"
#include "TivPreferenceController.h"

namespace {


// The window's pixels against the engine's frame of that size placed as the
// display settings say; the count of differing pixels once they agree, or
// the last count.
qint64 windowShowsFramePlaced(TSRenderWindow* window, const QSize& frameSize, const char* step, QWidget* prefs = nullptr)
{
    // The operator looks at the output with the preferences window put
    // away (here it shares the one screen with the output).
    if (prefs)
        prefs->hide();
    window->raise();
    auto& settings = TSDisplaySettingsController::sharedController();
    const QRect g = window->geometry();
    const qint64 allowed = qint64(g.width()) * g.height() / 200;
    QImage frame, shot, expected;
    qint64 count = -1;
    const bool agreed = TSTestSupport::waitUntil(
        [&] {
            frame = TSRendererHelper::instance()->frameImage();
            if (frame.size() != frameSize)
                return false;
            shot = window->screen()->grabWindow(0).toImage().copy(g);
            expected = placedOnScreen(frame, g.size(), settings.screenPosition(), settings.scaleToFit(),
                                      settings.screenColor().value_or(QColor(Qt::black)));
            count = differingPixels(shot, expected);
            return count >= 0 && count < allowed;
        },
        30000);
    if (!agreed && qEnvironmentVariableIsSet("TS_SAVE_FRAMES")) {
        shot.save(QDir::temp().filePath(QStringLiteral("ts-size-%1-window.png").arg(QLatin1String(step))));
        expected.save(QDir::temp().filePath(QStringLiteral("ts-size-%1-expected.png").arg(QLatin1String(step))));
        frame.save(QDir::temp().filePath(QStringLiteral("ts-size-%1-frame.png").arg(QLatin1String(step))));
    }
    EXPECT_EQ(frame.size(), frameSize) << step << ": the engine's frame (and the preview's) has the new size";
    EXPECT_TRUE(agreed) << step << ": " << count << " pixels of the window differ from the placed frame";
    if (prefs) {
        prefs->show();
        prefs->activateWindow();
    }
    return count;
}

} // namespace

// 1280 x 720 → 1920 x 1080 (centred, at its own size, then scaled to fit)
// → 1280 x 720, typed into the pane's fields with the window up.
TEST(TSRenderWindow, OutputFollowsAScreenSizeChange)
{
    TSOutputStressSupport::Program program;
    ASSERT_TRUE(program.start(QSize(1280, 720)));
    TSAppDelegate& delegate = program.delegate();
    // The scoreboard on the output, the output window up.
    if (auto* scoreboard = delegate.sportViewController()->showScoreboardButton(); !delegate.sportViewController()->isScoreboardLive())
        scoreboard->click();
    ASSERT_TRUE(program.menuItem(QStringLiteral("toggleOutputWindow")));
    program.menuItem(QStringLiteral("toggleOutputWindow"))->trigger();
    TSRenderWindow* window = TSRendererHelper::instance()->mainOutputWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return window->isExposed() && window->contentView()->isExposed(); }));
    windowShowsFramePlaced(window, QSize(1280, 720), "1280x720");

    // Preferences… ▸ Display.
    TSDisplayPrefsView* pane = program.openDisplayPane();
    ASSERT_TRUE(pane);
    auto* notFitting = pane->findChild<QLabel*>(QStringLiteral("outputFitNote"));
    ASSERT_TRUE(notFitting);
    EXPECT_TRUE(notFitting->isHidden()) << notFitting->text().toStdString();
    // Where the controls are while there is no note.
    QList<QWidget*> controls;
    for (QWidget* control : pane->findChildren<QWidget*>())
        if (control->isVisible() && (qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control)))
            controls << control;
    ASSERT_FALSE(controls.isEmpty());
    QList<QPoint> placesWithoutNote;
    for (QWidget* control : std::as_const(controls))
        placesWithoutNote << control->mapTo(pane, QPoint(0, 0));

    TSOutputStressSupport::typeInto(pane->widthField(), 1920);
    TSOutputStressSupport::typeInto(pane->heightField(), 1080);
    windowShowsFramePlaced(window, QSize(1920, 1080), "1920x1080-centred", pane->window());
    // The pane says that the screen shows only part of the output, and no
    // control moves for the note: a click lands where it did.
    EXPECT_FALSE(notFitting->isHidden());
    TSTestSupport::processEventsFor(50);
    for (qsizetype i = 0; i < controls.size(); ++i)
        EXPECT_EQ(controls.at(i)->mapTo(pane, QPoint(0, 0)), placesWithoutNote.at(i)) << controls.at(i)->objectName().toStdString();
    EXPECT_TRUE(notFitting->text().contains(QStringLiteral("1920 \u00d7 1080"))) << notFitting->text().toStdString();

    auto* scale = pane->findChild<QCheckBox*>(QStringLiteral("scaleToFit"));
    ASSERT_TRUE(scale);
    scale->click();
    windowShowsFramePlaced(window, QSize(1920, 1080), "1920x1080-fitted", pane->window());
    EXPECT_TRUE(notFitting->isHidden());
    scale->click();
    const int topLeft = 0;
    pane->positionPopup()->setCurrentIndex(topLeft);
    emit pane->positionPopup()->activated(topLeft);
    windowShowsFramePlaced(window, QSize(1920, 1080), "1920x1080-top-left", pane->window());

    TSOutputStressSupport::typeInto(pane->widthField(), 1280);
    TSOutputStressSupport::typeInto(pane->heightField(), 720);
    windowShowsFramePlaced(window, QSize(1280, 720), "1280x720-again", pane->window());
    EXPECT_TRUE(notFitting->isHidden());
    program.stop();
}
