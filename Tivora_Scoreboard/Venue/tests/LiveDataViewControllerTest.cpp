// The live data panel: its controls follow the live data controller, and its
// actions go to the controller and its save delegate.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "ConnectionStatus.h"
#include "LiveDataController.h"
#include "LiveDataViewController.h"
#include "SportScreenCollaborators.h"
#include "LiveDataTestSupport.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"

using LiveDataTestSupport::SaveRecorder;
using LiveDataTestSupport::fixture;
using TSTestSupport::waitUntil;

namespace {

// A pixmap may keep its pixels in a format of the platform's choosing, so the image is brought to
// one fixed format before it is compared with the expected one.
bool sameImage(const QLabel* label, StatusImageName name)
{
    return label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) == statusImage(name);
}

// Builds the panel on a real controller with a recording save delegate. The EnableStatCrew default
// is set before the panel is made, because the panel's visibility depends on it.
class LiveDataPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("EnableStatCrew"));
        controller = std::make_shared<LiveDataController>();
        controller->setSaveDelegate(&saved);
        panel = std::make_unique<LiveDataViewController>(controller);
        panel->view();
        TSTestSupport::processEventsFor(10);
    }
    // User defaults are shared by the whole process, so the key is removed again for the tests
    // that follow.
    void TearDown() override { TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("EnableStatCrew")); }

    QTemporaryDir dir;
    SaveRecorder saved;
    std::shared_ptr<LiveDataController> controller;
    std::unique_ptr<LiveDataViewController> panel;
};

TEST_F(LiveDataPanel, theDataControlsFollowDataEnabled)
{
    EXPECT_TRUE(sameImage(panel->statusImageView(), StatusImageName::none));
    EXPECT_EQ(panel->dataButton()->text(), QStringLiteral("Data On"));
    // The button is enabled by having a link, while its checked state and text follow the
    // controller's data switch. The two are independent: below, the switch goes on with no link
    // set.
    EXPECT_FALSE(panel->dataButton()->isEnabled()) << "no data link yet";

    controller->setDataEnabled(true);
    ASSERT_TRUE(waitUntil([&] { return panel->dataButton()->isChecked(); }));
    EXPECT_TRUE(sameImage(panel->statusImageView(), StatusImageName::available));
    EXPECT_EQ(panel->dataButton()->text(), QStringLiteral("Data Off"));

    controller->setDataEnabled(false);
    ASSERT_TRUE(waitUntil([&] { return !panel->dataButton()->isChecked(); }));
    EXPECT_TRUE(sameImage(panel->statusImageView(), StatusImageName::none));
    EXPECT_EQ(panel->dataButton()->text(), QStringLiteral("Data On"));
}

TEST_F(LiveDataPanel, theButtonSwitchesAndSaves)
{
    const QString file = dir.filePath(QStringLiteral("game.xml"));
    ASSERT_TRUE(TSTestSupport::writeFile(file, "<bbgame/>"));
    controller->setDataURL(QUrl::fromLocalFile(file));
    // Read without a wait, so the button has to follow the new link within the setter call.
    ASSERT_TRUE(panel->dataButton()->isEnabled());
    panel->dataButton()->click();
    EXPECT_TRUE(controller->dataEnabled());
    EXPECT_TRUE(controller->isPolling());
    EXPECT_EQ(saved.enabled, QList<bool>{true});
    panel->dataButton()->click();
    EXPECT_FALSE(controller->dataEnabled());
    // The extra parentheses keep the macro from taking the comma inside the braces as a separator
    // between its arguments.
    EXPECT_EQ(saved.enabled, (QList<bool>{true, false}));
}

TEST_F(LiveDataPanel, anEmptyLinkSwitchesOffAndClears)
{
    controller->setDataURL(QUrl(QStringLiteral("http://127.0.0.1:9/teamdata.xml")));
    controller->setDataEnabled(true);
    EXPECT_EQ(panel->urlField()->text(), QStringLiteral("http://127.0.0.1:9/teamdata.xml"));
    // Clearing changes only the text in the field; it is updateDataFile that carries the empty
    // link to the controller.
    panel->urlField()->clear();
    panel->updateDataFile();
    EXPECT_FALSE(controller->dataEnabled());
    EXPECT_EQ(controller->dataURL(), std::nullopt);
    EXPECT_FALSE(panel->dataButton()->isEnabled());
    // Only the panel's switching off is saved. The earlier setDataEnabled(true) went straight to
    // the controller, which does not report it to the delegate.
    EXPECT_EQ(saved.enabled, QList<bool>{false});
    ASSERT_EQ(saved.urls.size(), 1);
    // The cleared link is saved as no value, not as an empty address.
    EXPECT_EQ(saved.urls[0], std::nullopt);
}

TEST_F(LiveDataPanel, aChosenFileBecomesTheDataLink)
{
    const QString file = dir.filePath(QStringLiteral("game.xml"));
    ASSERT_TRUE(TSTestSupport::writeFile(file, "<bbgame/>"));
    // Replaces the file dialog, so the click returns at once with a chosen file. An empty
    // optional, used further down, stands for a cancelled dialog.
    panel->setFileChooser([&](QWidget*) { return std::optional<QUrl>(QUrl::fromLocalFile(file)); });
    panel->linkButton()->click();
    // The field shows the fully encoded address, so a path with spaces or other special characters
    // would differ from its plain form.
    EXPECT_EQ(panel->urlField()->text(), QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
    EXPECT_EQ(controller->dataURL(), std::optional<QUrl>(QUrl::fromLocalFile(file)));
    EXPECT_TRUE(panel->dataButton()->isEnabled());

    // Cancelling changes nothing.
    panel->setFileChooser([](QWidget*) { return std::optional<QUrl>(); });
    panel->linkButton()->click();
    EXPECT_EQ(controller->dataURL(), std::optional<QUrl>(QUrl::fromLocalFile(file)));
}

TEST_F(LiveDataPanel, theLastUpdateTextIsShown)
{
    // The second text replaces the first, so each pass has to see the label really change.
    for (const QString& text : {QStringLiteral("Last Update: 10:04:05"), LiveDataController::kErrorText}) {
        controller->setLastUpdateDateString(text);
        ASSERT_TRUE(waitUntil([&] { return panel->lastUpdateDateTextField()->text() == text; })) << qPrintable(text);
    }
}

TEST_F(LiveDataPanel, hiddenWhileStatCrewIsOff)
{
    EXPECT_FALSE(panel->view()->isHidden());
    TSUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("EnableStatCrew"));
    // No events are run between the change and the check, so the panel must react within setBool.
    // isHidden reports the widget's own state, where isVisible would also depend on its parents
    // being shown.
    EXPECT_TRUE(panel->view()->isHidden());
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("EnableStatCrew"));
    EXPECT_FALSE(panel->view()->isHidden());
}

TEST_F(LiveDataPanel, aControllerThatIsGoneLeavesTheActionsIdle)
{
    // Drops the fixture's reference. From here on both actions must return without using the
    // controller, and the delegate must hear of no switch.
    controller.reset();
    panel->urlField()->setText(QStringLiteral("http://127.0.0.1:9/a.xml"));
    panel->updateDataFile();
    panel->toggleDataOnOff();
    EXPECT_TRUE(saved.enabled.isEmpty());
}

} // namespace
