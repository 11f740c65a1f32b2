/*
 * Gives screen tests a temporary bundle and an output that records instead of drawing. SetUp
 * points the shared general settings at the bundle and installs the recorder as the shared output,
 * so a test must create its screens after SetUp has run. Calls a screen makes on the output end up
 * as counters, the last slide and a list of ads, which the test reads back. TearDown undoes both
 * shared settings.
 */
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "SportViewController.h"
#include "SportsDocumentCue.h"
#include "TSMediaCue.h"
#include "TSUserDefaults.h"

// What the screen shows, recorded.
class RecordingOutput : public TSSportScreenOutput {
public:
    struct Shown {
        qint32 layer;
        // Empty when the ad was triggered without a rectangle of its own.
        std::optional<QRectF> rect;
    };
    void clearSlide() override { ++slideClears; }
    void clearBackground() override {}
    void clearProps() override {}
    void clearAds() override { ++adClears; }
    void renderSlide(const std::shared_ptr<TSDisplaySlide>& slide, int layer) override
    {
        rendered = slide;
        renderedLayer = layer;
    }
    void triggerAd(qint32 layer, const std::shared_ptr<TSMediaCue>&, const std::shared_ptr<TSTransition>&,
                   const std::optional<QRectF>& rect) override
    {
        ads.push_back({layer, rect});
    }
    std::shared_ptr<TSCue> cueWithFilePath(const QString& path) override
    {
        // ".txt" stands for a file that is no media.
        return path.endsWith(QLatin1String(".txt")) ? nullptr : std::make_shared<TSMediaCue>();
    }
    void clearAudio() override { ++audioClears; }

    int slideClears = 0;
    int adClears = 0;
    int audioClears = 0;
    std::shared_ptr<TSDisplaySlide> rendered;
    // Stays at -1 until a slide is rendered.
    int renderedLayer = -1;
    std::vector<Shown> ads;
};

// A scoreboard bundle in a temporary folder, the screens' settings pointing
// at it, and the recording output.
class SportScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bundle.isValid());
        const QString path = bundle.path();
        // The screens read the shared general settings, as in the program.
        TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(path);
        TSSportScreenOutput::setShared(&output);
        // User defaults outlive a test, so values left by an earlier one would change team names
        // and slide choice.
        for (const char* key : {"TeamOneName", "TeamTwoName", "Basketball_scoreboardSlideIndex", "HornDelay",
                                "apiRequiresAuthentication", "Football_scoreboardSlideIndex"})
            TSUserDefaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(key));
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture, so the shared pointer must be cleared before
        // the fixture is destroyed.
        TSSportScreenOutput::setShared(nullptr);
        TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(QString());
    }
    QString file(const QString& name) const { return bundle.path() + QLatin1Char('/') + name; }
    static std::shared_ptr<SportsDocumentCue> cue(TSSportMode mode) { return SportsDocumentCue::cueForSportMode(mode); }

    QTemporaryDir bundle;
    RecordingOutput output;
};
