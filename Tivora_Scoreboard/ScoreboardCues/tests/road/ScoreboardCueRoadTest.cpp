// A new user's road through the scoreboard cue: the sport chooser opens the
// basketball screen from its cue, the cue's data-link menu names a text
// element of the installed scoreboard presentation, and after a restart the
// screen writes the home score into that element on the output.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "BasketballScoreboardCue.h"
#include "BasketballSportViewController.h"
#include "TSAppTestSupport.h"
#include "TSDisplaySlide.h"
#include "TSPresentationDocument.h"
#include "TSPropertyList.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLDocument.h"
#include "TivDocumentController.h"

namespace {

// The setting is returned as stored and may still hold a tilde, so the callers below expand it
// before they compare it or read from it.
QString bundlePath() { return TSGeneralDataController::sharedController().generalSettings()->userDataPath(); }

// The key item at a path of titles, or null.
QAction* itemAt(QMenu* menu, const QStringList& path)
{
    // The first action with the wanted title decides. For {"Home", "Score"} it finds "Home" and
    // searches its submenu for {"Score"}; if "Home" has no submenu the answer is null, and later
    // siblings are not tried. The path must hold at least one title, because first() is called on
    // it.
    for (QAction* action : menu->actions()) {
        if (action->text() != path.first())
            continue;
        if (path.size() == 1)
            return action;
        return action->menu() ? itemAt(action->menu(), path.mid(1)) : nullptr;
    }
    return nullptr;
}

std::shared_ptr<TSTextElement> elementNamed(const std::shared_ptr<TSDisplaySlide>& slide, const QString& name)
{
    if (!slide)
        return nullptr;
    // Only the first element with this name counts. If it is not a text element the cast gives
    // null, even when a text element of the same name follows.
    for (const auto& element : slide->displayElements())
        if (element && element->displayName() == name)
            return std::dynamic_pointer_cast<TSTextElement>(element);
    return nullptr;
}

class ScoreboardCueRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The state is reset before the test and not after it, so what a run leaves behind is
        // dealt with at the start of the next test.
        resetAppState();
        closeAllDocuments();
    }
    void TearDown() override { closeAllDocuments(); }
};

TEST_F(ScoreboardCueRoadTest, TheChosenSportsCueNamesTheElementTheScreenFills)
{
    // Both values outlive the inner block, because the second start is checked against what the
    // first one found.
    QString key;
    QString templatePath;
    {
        // The delegate keeps a pointer to the dialogs, so they are declared first and destroyed
        // last. The block ends the whole first run before the second delegate is built.
        ScriptedDialogs dialogs;
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        ASSERT_TRUE(delegate.sportSelectorWindow());
        auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
        ASSERT_TRUE(basketball);
        basketball->click();

        auto* screen = dynamic_cast<BasketballSportViewController*>(delegate.sportViewController());
        ASSERT_TRUE(screen) << "the chooser opens the basketball screen";
        const auto cue = std::dynamic_pointer_cast<BasketballScoreboardCue>(screen->representedObject());
        ASSERT_TRUE(cue) << "the cue handed to openItem is the basketball cue";
        EXPECT_EQ(cue->sportMode(), TSSportMode::Basketball);
        templatePath = cue->filePath();
        const QFileInfo installed(templatePath);
        EXPECT_TRUE(installed.isFile()) << templatePath.toStdString();
        EXPECT_EQ(installed.absolutePath(), QFileInfo(TSPaths::expandTildeInPath(bundlePath())).absoluteFilePath());
        // The property list stores bare file names, so its entry is compared with fileName() and
        // not with the full path.
        const QVariantMap mapping =
            TSPropertyList::propertyListWithContentsOfFile(TSPaths::expandTildeInPath(bundlePath()) + "/templateFiles.plist")
                .toMap();
        EXPECT_EQ(mapping.value(QStringLiteral("5")).toString(), installed.fileName());
        EXPECT_EQ(cue->displayName(), installed.completeBaseName());
        // The document arrives some time after the screen opens, so the test polls for up to 5
        // seconds. The menu and slide steps below need it.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return bool(cue->document()); }, 5000))
            << "the screen links the opened presentation";

        // Written and read back: the same class and sport mode.
        const TSXMLElement element = cue->tsXMLElement();
        // The reader is looked up by the element's own name, so this fails if the class is not
        // registered under the name it writes.
        const auto read = TSXMLObjectCast<SportsDocumentCue>(TSXMLClassRegistry::sharedRegistry().classNamed(element.name())(
            TSXMLDocument::initWithXMLString(element.xmlString()).rootElement()));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->className(), QStringLiteral("BasketballScoreboardCue"));
        EXPECT_EQ(read->sportMode(), TSSportMode::Basketball);
        EXPECT_EQ(read->filePath(), templatePath);

        // The operator names an element from the cue's menu.
        QMenu menu;
        cue->updateElementLabelsForMenu(&menu);
        QAction* score = itemAt(&menu, {QStringLiteral("Home"), QStringLiteral("Score")});
        ASSERT_TRUE(score);
        ASSERT_TRUE(TSDataLinkMenu::isKeyItem(score));
        // The key comes from the item's data, not from its visible title. It becomes the element's
        // display name, which is how the screen finds the element later.
        key = score->data().toString();
        EXPECT_EQ(key, QStringLiteral("teamOneScore"));
        const auto document = cue->document();
        const auto slides = document->allSlides();
        ASSERT_FALSE(slides.isEmpty());
        auto text = std::make_shared<TSTextElement>();
        // The text starts as "0", so the "45" awaited at the end can only come from the screen.
        text->replaceTextContentsWithString(QStringLiteral("0"));
        text->setBounds(QRectF(100, 100, 400, 200));
        text->setDisplayName(key);
        slides.first()->addElement(text);
        TSError error;
        // This saves over the installed presentation itself, since the second start opens the file
        // at the same path.
        ASSERT_TRUE(document->writeToURL(templatePath, TSPresentationDocumentType, &error))
            << error.localizedDescription().toStdString();
        delegate.applicationWillTerminate();
    }
    // Stored settings are written out before the second start, which has to find its sport without
    // a click in the chooser.
    TSUserDefaults::standardUserDefaults().synchronize();
    closeAllDocuments();

    // The next start opens the same sport from a new cue of the same file.
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    auto* screen = dynamic_cast<BasketballSportViewController*>(delegate.sportViewController());
    ASSERT_TRUE(screen);
    const auto cue = std::dynamic_pointer_cast<BasketballScoreboardCue>(screen->representedObject());
    ASSERT_TRUE(cue);
    EXPECT_EQ(cue->filePath(), templatePath);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return bool(cue->document()); }, 5000));
    ASSERT_TRUE(elementNamed(cue->document()->allSlides().value(0), key)) << "the named element was saved";

    // From here on the score travels by itself: the test sets it on the home team's controller and
    // then only watches the output slide.
    screen->teamViewSetIntValueForKey(screen->homeTeamController(), 45, QStringLiteral("score"));
    // Kept outside the lambda so that the failure message can report the last text seen, or that
    // no element was found.
    std::shared_ptr<TSTextElement> shown;
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] {
            // The element is looked up again at each poll, because the current slide may be
            // missing or replaced until the scoreboard is live.
            shown = screen->isScoreboardLive() ? elementNamed(screen->currentSlide(), key) : nullptr;
            return shown && shown->text() == QLatin1String("45");
        },
        20000))
        << "the slide on the output shows " << (shown ? shown->text().toStdString() : std::string("no element"));
    delegate.applicationWillTerminate();
}

} // namespace
