#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QTest>

#include "BasketballRoadSupport.h"
#include "SportViewController.h"
#include "SportsPanelController.h"
#include "TSAppTestSupport.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommModuleConnectionWrapper.h"
#include "TSPresentationDocument.h"
#include "TSRendererHelper.h"
#include "TSSlideGrouping.h"
#include "TSTestSupport.h"

// The whole program started for one sport: from the sport chooser on a new
// bundle, or on a bundle last used for the sport with an All American 8000
// console on a pty and a scoreboard template of the test's slide.
class SportRoadTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { quit(); }
    void reset()
    {
        resetAppState();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    }
    void quit()
    {
        if (delegate)
            delegate->applicationWillTerminate();
        delegate.reset();
    }
    static QImage renderedFrame()
    {
        TSRendererHelper::instance()->renderFrame();
        return TSRendererHelper::instance()->frameImage();
    }
    QString useBundle(const QString& name)
    {
        bundlePath = TSPaths::dataHome() + QStringLiteral("/Games/") + name;
        EXPECT_TRUE(TSPaths::makeFolder(bundlePath));
        TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundlePath);
        return bundlePath;
    }
    // The chooser's tile clicked on a new bundle; the screen's panels are
    // checked to be on it, in the main window.
    SportViewController* chooseSport(const QString& tileName, const QString& bundleName)
    {
        useBundle(bundleName);
        delegate = std::make_unique<TSAppDelegate>(&dialogs);
        EXPECT_TRUE(delegate->applicationWillFinishLaunching());
        if (!delegate->sportSelectorWindow())
            return nullptr;
        auto* tile = delegate->sportSelectorWindow()->findChild<QPushButton*>(tileName);
        if (!tile)
            return nullptr;
        tile->click();
        SportViewController* screen = delegate->sportViewController();
        if (screen) {
            QWidget* view = screen->view();
            EXPECT_EQ(view->window(), delegate->window());
            for (SportsPanelController* panel : std::initializer_list<SportsPanelController*>{
                     screen->homeTeamController(), screen->visitorTeamController(), screen->gameViewController()})
                EXPECT_TRUE(panel && view->isAncestorOf(panel->view()));
        }
        return screen;
    }
    // The program on a bundle last used for the sport mode, its console on
    // the pty, showing the slide; waits until the line is open and the
    // slide is live.
    SportViewController* startWithConsole(const char* sportMode, const QString& templateName,
                                           const std::shared_ptr<TSDisplaySlide>& slide)
    {
        useBundle(QStringLiteral("Road.tivsb"));
        EXPECT_TRUE(pty.isOpen());
        EXPECT_TRUE(TSTestSupport::writeFile(bundlePath + QStringLiteral("/_lastSportsMode"), sportMode));
        EXPECT_TRUE(TSTestSupport::writeFile(bundlePath + QStringLiteral("/commModuleDevices.xml"),
                                             allAmerican8000DeviceList(pty.slavePath())));
        delegate = std::make_unique<TSAppDelegate>(&dialogs);
        EXPECT_TRUE(delegate->applicationWillFinishLaunching());
        SportViewController* screen = delegate->sportViewController();
        if (!screen)
            return nullptr;
        const QString templatePath = bundlePath + QLatin1Char('/') + templateName;
        TSPresentationDocument presentation;
        presentation.objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(slide, 0);
        TSError error;
        EXPECT_TRUE(presentation.writeToURL(templatePath, TSPresentationDocumentType, &error))
            << qPrintable(error.localizedDescription());
        screen->setScoreboardTemplatePath(templatePath);
        EXPECT_EQ(screen->templateSlides().size(), 1);
        auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
        EXPECT_TRUE(TSTestSupport::waitUntil(
            [&] {
                const auto wrappers = manager->connectionWrappers();
                return !wrappers.isEmpty() && wrappers.first()->isConnected();
            },
            5000))
            << "the console's line opens";
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive(); }, 20000));
        TSTestSupport::processEventsFor(300);
        return screen;
    }
    // The frame, padded to 32 bytes, written in pieces as a slow line does.
    void writeFrame(QByteArray frame)
    {
        frame.append(QByteArray(32 - frame.size(), '\0'));
        for (qsizetype at = 0; at < frame.size(); at += 7) {
            ASSERT_TRUE(pty.write(frame.mid(at, 7)));
            TSTestSupport::processEventsFor(5);
        }
    }
    // Waits until the frame changes inside every rectangle.
    bool redrawn(const QImage& before, const QList<QRect>& rects)
    {
        return TSTestSupport::waitUntil(
            [&] {
                const QImage after = renderedFrame();
                for (const QRect& rect : rects)
                    if (pixelChange(before, after, rect).inside <= 0)
                        return false;
                return true;
            },
            3000);
    }
    void screenshot(const char* name)
    {
        delegate->window()->resize(1280, 800);
        QTest::qWait(50);
        delegate->window()->grab().toImage().save(QDir::temp().filePath(QString::fromLatin1(name)));
    }

    RoadPty pty;
    ScriptedDialogs dialogs;
    std::unique_ptr<TSAppDelegate> delegate;
    QString bundlePath;
};
