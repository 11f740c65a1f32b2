// The social-media module: lists, the output loop, the counter, the saved
// approved posts, the cells, and a post on the real engine's layer 3.

#include "TSAtomicFile.h"
#include "TSDisplaySlide.h"
#include "TSDisplaySlideRenderer.h"
#include "TSImageNamed.h"
#include "TSRenderTestSupport.h"
#include "TSSocialItemViews.h"
#include "TSSocialMediaController.h"
#include "TSSocialTestSupport.h"
#include "TSTemplateDocument.h"
#include "TSTextElement.h"
#include "TSTransition.h"
#include "TSTransitionController.h"
#include "TSDarkControls.h"
#include "TSTwitterConnection.h"
#include "TivDocumentController.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QLabel>
#include <QMenu>
#include <QTcpServer>
#include <QTcpSocket>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// A host for the module that does nothing: calls to switch views are swallowed, and there is no
// attachment area.
class NoHost : public TSModuleHost {
public:
    void showModuleInMainWindow(TSModuleViewController*) override {}
    void returnToSavedPreviousViewType() override {}
    void showPresenter() override {}
    QWidget* moduleAttachmentArea() const override { return nullptr; }
};

// Builds a post whose names and date follow from the arguments: ID "4" with minute 10 gives
// "user4", "User 4" and 12:10 UTC. The minute decides the order in the results, so posts whose
// order matters get different ones; it has to lie between 0 and 59 for the time to be valid.
std::shared_ptr<TSTweet> tweet(const QString& id, const QString& text, int minute = 0)
{
    auto t = std::make_shared<TSTweet>();
    t->setItemID(id);
    t->setText(text);
    t->setScreenName(QStringLiteral("user") + id);
    t->setPresentableName(QStringLiteral("User ") + id);
    t->setDate(QDateTime(QDate(2024, 1, 1), QTime(12, minute), Qt::UTC));
    return t;
}

// Gives each test a module of its own although the module is a shared object, by destroying it
// before and after the test.
class SocialModuleTest : public SocialTest {
protected:
    // The base is set up first; a controller left over from elsewhere is then dropped, so the next
    // module() call builds one that reads this test's settings.
    void SetUp() override
    {
        SocialTest::SetUp();
        TSSocialMediaController::destroySharedController();
    }
    // The reverse order of SetUp: the controller goes while the base's surroundings and the host
    // it was given still exist.
    void TearDown() override
    {
        TSSocialMediaController::destroySharedController();
        SocialTest::TearDown();
    }
    // Returns the shared controller, making it if there is none, and loads its view so that the
    // tables and buttons the tests ask for exist. After destroySharedController() an earlier
    // reference is dead and this has to be called again.
    TSSocialMediaController& module()
    {
        TSSocialMediaController* m = TSSocialMediaController::sharedController(&host);
        m->view();
        return *m;
    }
    // Gives a null string when nothing has been shown, because calling last() on an empty list is
    // not allowed; a comparison with an ID then simply fails.
    static QString lastShown(TSSocialMediaController& m) { return m.shownItems().isEmpty() ? QString() : m.shownItems().last()->itemID(); }
    // The controller keeps working with this host's address, so the host is a member of the
    // fixture and outlives the controller destroyed in TearDown.
    NoHost host;
};

TEST_F(SocialModuleTest, LoopIntervalFollowsTheDelaySetting)
{
    auto& m = module();
    // The setting is in seconds and the interval in milliseconds, held between 1 and 60 seconds: 5
    // gives 5000, 0 is raised to 1000 and 600 is cut to 60000. An invalid QVariant stands for a
    // setting that is missing, which counts as 1 second.
    const std::pair<QVariant, int> cases[] = {{QVariant(), 1000}, {QVariant(0), 1000}, {QVariant(5), 5000}, {QVariant(600), 60000}};
    for (const auto& [delay, interval] : cases) {
        if (delay.isValid())
            defaults().setObject(delay, QStringLiteral("TSSocialMediaLoopDelay"));
        else
            defaults().removeObjectForKey(QStringLiteral("TSSocialMediaLoopDelay"));
        // The same module answers for each row, so the setting is read afresh and not kept from
        // the start.
        EXPECT_EQ(m.outputLoopInterval(), interval) << delay.toString().toStdString();
    }
}

TEST_F(SocialModuleTest, OutputLoopStepsThroughTheApprovedPosts)
{
    auto& m = module();
    m.setApprovedItems({tweet(QStringLiteral("A"), QStringLiteral("a")), tweet(QStringLiteral("B"), QStringLiteral("b")),
                        tweet(QStringLiteral("C"), QStringLiteral("c"))});
    // Starting shows the first post at once, without waiting for the first interval.
    m.startStopOutputLoop();
    EXPECT_TRUE(m.isOutputLoopRunning());
    // The button carries the name of its picture as a property; it offers "pause" while the loop
    // runs and "play" when it stands.
    EXPECT_EQ(m.outputButton()->property("TSImageName").toString(), QStringLiteral("pause"));
    EXPECT_EQ(lastShown(m), QStringLiteral("A"));
    // Calling the step directly moves the loop on by one, so the test need not wait for the timer.
    m.updateOutputLoop(true);
    EXPECT_EQ(lastShown(m), QStringLiteral("B"));
    // The operator's choice is shown next.
    m.approvedItemsTable()->setCurrentRow(0);
    // B was shown last and C would be next, but the row selected by hand takes precedence, so A
    // comes again.
    m.updateOutputLoop(true);
    EXPECT_EQ(lastShown(m), QStringLiteral("A"));
    // From A the loop goes on in list order: this step shows B, the next one C.
    m.updateOutputLoop(true);
    m.updateOutputLoop(true);
    EXPECT_EQ(lastShown(m), QStringLiteral("C"));
    m.updateOutputLoop(true);
    EXPECT_EQ(lastShown(m), QStringLiteral("A")); // wraps
    m.startStopOutputLoop();
    EXPECT_FALSE(m.isOutputLoopRunning());
    EXPECT_EQ(m.outputButton()->property("TSImageName").toString(), QStringLiteral("play"));

    // With auto-remove the shown post goes when the loop moves on: A shown
    // last and still selected, the tick removes A and shows B (now row 0).
    m.clearApproved();
    m.setApprovedItems({tweet(QStringLiteral("A"), QStringLiteral("a")), tweet(QStringLiteral("B"), QStringLiteral("b")),
                        tweet(QStringLiteral("C"), QStringLiteral("c"))});
    // A is shown while auto-remove is still off, so it stays in the list until the loop is
    // started.
    m.forceFire(0);
    EXPECT_EQ(lastShown(m), QStringLiteral("A"));
    // Turned on after A was shown. The start below then takes its first step from A: it removes A
    // and shows B.
    defaults().setBool(true, QStringLiteral("TSSocialMediaAutoRemoveOnShow"));
    m.startOutputLoop();
    EXPECT_EQ(lastShown(m), QStringLiteral("B"));
    EXPECT_EQ(lastShown(m), QStringLiteral("B"));
    ASSERT_EQ(m.approvedItems().size(), 2);
    EXPECT_EQ(m.approvedItems()[0]->itemID(), QStringLiteral("B"));
    // B has moved up into the row A left, so the remembered row is 0; with 1 the next step would
    // start from the wrong post.
    EXPECT_EQ(m.lastSelectedApprovedRow(), 0);
    // This step removes B and shows C, which leaves C as the only approved post.
    m.updateOutputLoop(true);
    EXPECT_EQ(lastShown(m), QStringLiteral("C"));
    m.updateOutputLoop(true); // the last one goes, and nothing is left to show
    EXPECT_TRUE(m.approvedItems().isEmpty());
    m.stopOutputLoop();

    // The macros' notifications start and stop it; a clear only stops the timer.
    m.setApprovedItems({tweet(QStringLiteral("D"), QStringLiteral("d"))});
    TSNotificationCenter::defaultCenter().post(QStringLiteral("StartSocialMediaSlideShow"));
    EXPECT_TRUE(m.isOutputLoopRunning());
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSClearPropsNotification"));
    EXPECT_FALSE(m.isOutputLoopRunning());
}

TEST_F(SocialModuleTest, ResultsListsAndCounter)
{
    auto& m = module();
    m.setApprovedItems({tweet(QStringLiteral("1"), QStringLiteral("approved"))});
    // Four posts come in and three stay. Post 1 is already approved and is dropped. The others are
    // sorted by time, so both posts at 12:10 stand before the one at 12:30. The two with ID 4
    // arrive in the same batch, are both kept and stay in the order they came.
    m.handleResults({tweet(QStringLiteral("1"), QStringLiteral("again")), tweet(QStringLiteral("5"), QStringLiteral("late"), 30),
                     tweet(QStringLiteral("4"), QStringLiteral("early"), 10), tweet(QStringLiteral("4"), QStringLiteral("twin"), 10)},
                    QString());
    ASSERT_EQ(m.availableItems().size(), 3);
    EXPECT_EQ(m.availableItems()[0]->text(), QStringLiteral("early"));
    EXPECT_EQ(m.availableItems()[1]->text(), QStringLiteral("twin"));
    EXPECT_EQ(m.availableItems()[2]->text(), QStringLiteral("late"));
    // Counts the posts that were taken in, not the four that arrived.
    EXPECT_EQ(m.currentTweetCount(), 3);
    EXPECT_EQ(m.availableItemsTable()->count(), 3);

    // Row 0 is "early" here. Approving it moves "twin" up, so the next call, again with row 0,
    // rejects "twin" and leaves "late".
    m.approveButtonAction(0);
    m.disapproveButtonAction(0, false);
    EXPECT_EQ(m.availableItems().size(), 1);
    EXPECT_EQ(m.disApprovedItems().size(), 1);
    // A rejected post is not offered again in the same search.
    m.handleResults({tweet(QStringLiteral("4"), QStringLiteral("twin"), 10)}, QString());
    EXPECT_EQ(m.availableItems().size(), 1);
    // Approves "late". Together with post 1 and "early" that makes the three approved posts
    // checked below.
    m.approveButtonAction(0);
    m.approveButtonAction(5); // out of range: ignored
    ASSERT_EQ(m.approvedItems().size(), 3);
    // With no row selected the counter has no position to give and writes "--" in its place.
    m.approvedItemsTable()->setCurrentRow(-1);
    m.setNumberOfApprovedItems();
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("TSNumberOfApprovedItems")), QStringLiteral("-- of 3"));
    // Rows count from 0 and the counter from 1, so row 1 reads "2 of 3". The change of row alone
    // updates the text, with no call to setNumberOfApprovedItems().
    m.approvedItemsTable()->setCurrentRow(1);
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("TSNumberOfApprovedItems")), QStringLiteral("2 of 3"));
    EXPECT_EQ(m.approvedCounterField()->text(), QStringLiteral("2 of 3"));

    // Shown posts are cleared from both lists.
    m.forceFire(2);
    // Row 2 has just been shown, so the approved list shrinks from three to two and the list of
    // shown posts is emptied.
    m.clearDisplayedItems();
    EXPECT_EQ(m.approvedItems().size(), 2);
    EXPECT_TRUE(m.shownItems().isEmpty());
    m.clearSearchResults();
    EXPECT_TRUE(m.availableItems().isEmpty());

    // Auto-approve puts new results at the front of the approved list.
    defaults().setBool(true, QStringLiteral("TSSocialMediaAutoApproveResults"));
    // The new post goes in at index 0, ahead of the two already approved, and needs no approval by
    // hand.
    m.handleResults({tweet(QStringLiteral("9"), QStringLiteral("nine"))}, QString());
    EXPECT_EQ(m.approvedItems()[0]->itemID(), QStringLiteral("9"));
}

TEST_F(SocialModuleTest, ApprovedPostsAreSavedAndComeBack)
{
    // Set before the module is made, so that it is in force both when posts are approved and when
    // they are read back.
    defaults().setBool(true, QStringLiteral("TSSocialMediaShouldSaveApprovedItemsKey"));
    const QString file = QDir(userData).filePath(QStringLiteral("ApprovedSocialMediaItems.xml"));
    {
        // The block ends the life of this reference before the controller it refers to is
        // destroyed.
        auto& m = module();
        EXPECT_FALSE(m.saveApprovedItems()); // an empty list writes nothing
        EXPECT_FALSE(QFileInfo::exists(file));
        m.handleResults({tweet(QStringLiteral("1"), QStringLiteral("one & <two>")), tweet(QStringLiteral("2"), QStringLiteral("two"), 1)},
                        QString());
        // Row 0 is approved twice: after the first call the second post has moved up. The posts
        // are appended, so the file holds "one" and then "two".
        m.approveButtonAction(0);
        m.approveButtonAction(0);
        // Approving wrote the file by itself; the test has made no successful save call.
        ASSERT_TRUE(QFileInfo::exists(file));
        EXPECT_TRUE(TSTestSupport::readFile(file).startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>"));
        // A cleared list leaves the earlier file.
        m.clearApproved();
        // The notice that the program ends must not write the now empty list over the two saved
        // posts.
        TSNotificationCenter::defaultCenter().post(QStringLiteral("NSApplicationWillTerminateNotification"));
        EXPECT_TRUE(QFileInfo::exists(file));
    }
    // Destroying the controller and asking for it again acts as a restart with the same folder and
    // settings.
    TSSocialMediaController::destroySharedController();
    auto& again = module();
    // The list was empty when the first module went, so these two posts can only come from the
    // file.
    ASSERT_EQ(again.approvedItems().size(), 2);
    EXPECT_EQ(again.approvedItems()[0]->text(), QStringLiteral("one & <two>"));
    // The posts come back as tweets and not as plain items, because the class name is stored with
    // them.
    EXPECT_NE(std::dynamic_pointer_cast<TSTweet>(again.approvedItems()[1]), nullptr);
    EXPECT_EQ(again.approvedItemsTable()->count(), 2);

    // An unreadable file restores nothing and breaks nothing.
    TSSocialMediaController::destroySharedController();
    // Well-formed XML that names an unknown class; the module must start with an empty list and
    // not pass an exception on.
    ASSERT_TRUE(TSTestSupport::writeFile(file, "<array><TSNoSuchClass/></array>"));
    EXPECT_TRUE(module().approvedItems().isEmpty());
}

namespace damaged {
using TSSocialMediaController = SocialModuleTest;

// A damaged approved-posts file is set aside when the module starts and the
// operator is told its name; the next approval writes a new file beside it.
TEST_F(TSSocialMediaController, ADamagedApprovedPostsFileIsSetAsideAndNamed)
{
    // In this namespace the bare name TSSocialMediaController means the fixture, which gives the
    // test its suite name. The module's own class has to be written with a leading "::".
    defaults().setBool(true, QStringLiteral("TSSocialMediaShouldSaveApprovedItemsKey"));
    const QString file = QDir(userData).filePath(QStringLiteral("ApprovedSocialMediaItems.xml"));
    // Four ways in which the file can be unreadable, from bytes that are no XML to sound XML with
    // the wrong content. The first row is given with its length, because a zero byte would
    // otherwise end the string early.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"bytes that are not XML", QByteArray("\x1f\x8b\x08\0\0\0\0\0garbage<", 17)},
        {"a cut file", "<?xml version=\"1.0\"?>\n<array>\n<TSTweet itemID=\"1\""},
        {"XML of another kind", "<?xml version=\"1.0\"?>\n<dictionary/>\n"},
        {"a class that is not known", "<array><TSNoSuchClass/></array>"},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rounds share one folder and the earlier copies stay, so the names count up:
        // ".unreadable" in the first round, ".unreadable.2" in the second and ".unreadable.4" in
        // the last. An existing copy is never overwritten.
        const QString aside = file + (round == 0 ? QStringLiteral(".unreadable") : QStringLiteral(".unreadable.%1").arg(round + 1));
        ++round;
        ::TSSocialMediaController::destroySharedController();
        // Written after the old module is gone and before the new one is made, because the file is
        // read when the module starts.
        ASSERT_TRUE(TSTestSupport::writeFile(file, c.bytes));
        QList<QVariantMap> told;
        // The observer is in place before the module starts, so the message can't be missed. The
        // list it fills is declared first and so still exists when the token is destroyed.
        auto token = TSNotificationCenter::defaultCenter().addObserverForName(
            TSAtomicFile::setAsideNotification, nullptr, [&](const TSNotification& n) { told.append(n.userInfo); });
        auto& m = module();
        EXPECT_TRUE(m.approvedItems().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(file));
        // The copy has to match byte for byte, zero bytes included, so that nothing of the damaged
        // file is lost.
        EXPECT_EQ(TSTestSupport::readFile(aside), c.bytes);
        // The message may come only after module() has returned, so the test runs the event loop
        // until it is there, for 5 seconds at most.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !told.isEmpty(); }, 5000));
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0].value(QStringLiteral("path")).toString(), file);
        EXPECT_EQ(told[0].value(QStringLiteral("aside")).toString(), aside);

        // An approved post makes a new file; the copy stays.
        m.handleResults({tweet(QStringLiteral("1"), QStringLiteral("one"))}, QString());
        // The approval saves the list under the usual name, which is free again because the
        // damaged file was moved.
        m.approveButtonAction(0);
        ASSERT_TRUE(QFileInfo::exists(file));
        EXPECT_EQ(TSTestSupport::readFile(aside), c.bytes);
        ::TSSocialMediaController::destroySharedController();
        // The restarted module reads the new file and finds its one post.
        ASSERT_EQ(module().approvedItems().size(), 1);
        // Delivers messages that are still queued, so a second notice would be counted before the
        // check that there was just one.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(told.size(), 1) << "the new file reads";
    }
}
} // namespace damaged

TEST_F(SocialModuleTest, CellsSelectHoverAndShowThePlaceholderPicture)
{
    TSSocialTableCellView cell;
    auto item = tweet(QStringLiteral("1"), QStringLiteral("text"));
    item->setProfileImageURL(QUrl(QStringLiteral("http://127.0.0.1:1/none.jpg")));
    // No connection is passed, so the cell has nothing to fetch the picture with and shows the
    // placeholder.
    cell.configureCellForTwitterItem(item, false, nullptr);
    EXPECT_EQ(cell.profilePictureImageView()->property("TSImageName").toString(), QStringLiteral("UserIcon"));
    // isVisible() is true only for a widget whose window is shown, so without this the visibility
    // checks below would fail whatever the cell did.
    cell.show();

    // Selecting with false as the second argument marks the cell but leaves its text field
    // visible.
    cell.setSelected(true, false);
    EXPECT_TRUE(cell.isSelected());
    EXPECT_TRUE(cell.textualContentField()->isVisible());
    cell.setSelected(true, true); // same state: nothing changes
    EXPECT_TRUE(cell.textualContentField()->isVisible());
    // The cell has to be deselected first, because selecting a selected cell changes nothing. Only
    // a real change with true as the second argument hides the text field.
    cell.setSelected(false, true);
    cell.setSelected(true, true);
    EXPECT_FALSE(cell.textualContentField()->isVisible());
    cell.setSelected(false, true);
    EXPECT_TRUE(cell.textualContentField()->isVisible());

    // Without hover controls the mouse changes nothing visible.
    EXPECT_TRUE(cell.hoverItemsView()->isVisible());
    cell.setMouseInside(true);
    EXPECT_TRUE(cell.dateField()->isVisible());
    cell.setMouseInside(false);
    // The mouse is outside at this moment, so the controls disappear at once and not at the next
    // mouse move.
    cell.setShowsControlsOnHover(true);
    EXPECT_FALSE(cell.hoverItemsView()->isVisible());
    // Controls and date take turns: while the mouse is inside, the controls show, the date is
    // hidden and the text fades out to make room.
    cell.setMouseInside(true);
    EXPECT_TRUE(cell.hoverItemsView()->isVisible());
    EXPECT_FALSE(cell.dateField()->isVisible());
    EXPECT_TRUE(cell.textualContentField()->shouldFadeOut());
    cell.setMouseInside(false);
    EXPECT_FALSE(cell.hoverItemsView()->isVisible());
    EXPECT_TRUE(cell.dateField()->isVisible());
    EXPECT_FALSE(cell.textualContentField()->shouldFadeOut());

    // For a row of 300 by 100 the bar starts 6 from the left and is 10 wide; half a unit is left
    // free above and below, so its height is 99.
    EXPECT_EQ(TSSocialMediaRowView::barRect(QRectF(0, 0, 300, 100)), QRectF(6, 0.5, 10, 99));
}

TEST_F(SocialModuleTest, ModuleViewOffersSettingsTemplatesAndSignIn)
{
    auto& m = module();
    EXPECT_EQ(m.mainViewType(), 6);
    EXPECT_EQ(m.moduleNibName(), QStringLiteral("TSSocialMediaController"));
    // Without a template the pop-ups are disabled and say why.
    EXPECT_FALSE(m.twitterTemplatePopUp()->isEnabled());
    EXPECT_FALSE(m.twitterTemplatePopUp()->toolTip().isEmpty());
    // Loads the templates; the pop-ups get their menus and become usable with this call.
    m.loadDataFile();
    ASSERT_TRUE(m.twitterTemplatePopUp()->isEnabled());
    QMenu* menu = m.twitterTemplatePopUp()->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("Edit Templates"));
    // Triggering the action does the same as choosing the entry, without opening the menu.
    menu->actions().last()->trigger();
    // mainViewType and edited come from the base fixture and hold what the module asked the
    // program to open.
    EXPECT_EQ(mainViewType, 6);
    EXPECT_EQ(edited, m.twitterConnection()->templateDoc());
    ASSERT_NE(m.twitterMediaTemplatePopUp()->menu(), nullptr);
    // The second entry stores its index, 1, as the chosen template for posts with a picture.
    m.twitterMediaTemplatePopUp()->menu()->actions()[1]->trigger();
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("TSTwitterMediaTemplateSelectionIndex")), 1);
    EXPECT_NE(m.representedMultiPostSlide(), nullptr);

    // The settings popover, its two panes and the sign-in button.
    m.showPrefsPopover();
    EXPECT_TRUE(m.preferencesPopover()->isVisible());
    m.preferencesTable()->setCurrentRow(1);
    EXPECT_EQ(m.preferencesContainer()->currentWidget()->objectName(), QStringLiteral("twitterPane"));
    EXPECT_FALSE(m.twitterLoginButton()->text().isEmpty());
    // The same call opens and closes the popover. It has to be closed here, or the search below
    // could not be seen to open it.
    m.showPrefsPopover();
    EXPECT_FALSE(m.preferencesPopover()->isVisible());

    // A search while signed out opens the settings instead.
    m.searchField()->setText(QStringLiteral("#goal"));
    m.searchFieldAction();
    // The popover may appear only once events are handled, so the test waits for it.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return m.preferencesPopover()->isVisible(); }));
    // The document controller is shared and outlives the module, so the two template documents are
    // taken out by hand; otherwise they would still be there for later tests.
    for (const auto& doc : {m.twitterConnection()->templateDoc(), m.socialConnection()->templateDoc()})
        TivDocumentController::sharedDocumentController().removeDocument(doc);
}

TEST_F(SocialModuleTest, TemplateMenusAreMadeForTheLoadedViewsPopUpsAndGoWithThem)
{
    // The templates may load before the view does (a sport opens at start-up).
    TSSocialMediaController* m = TSSocialMediaController::sharedController(&host);
    // Counts the menus that are top-level widgets without a parent. Other such menus may exist
    // already, so the count is compared with the one taken before loading, not with 0.
    auto loose = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<QMenu*>(w) && !w->parent() ? 1 : 0;
        return n;
    };
    const int before = loose();
    // At this point the view has not been loaded. That is why this test asks for the shared
    // controller directly and does not use module(), which would load it.
    m->loadDataFile();
    ASSERT_NE(m->twitterConnection()->templateDoc(), nullptr);
    EXPECT_EQ(loose(), before) << "no menu is made without its pop-up";
    // Loading the view makes up for what was postponed: the pop-ups now get menus for the
    // templates loaded earlier.
    m->view();
    // A QPointer turns null when its object is deleted, so the menus can still be asked about
    // after the module is gone.
    QList<QPointer<QMenu>> menus;
    for (QPushButton* popUp : {m->twitterTemplatePopUp(), m->twitterMediaTemplatePopUp(), m->multiPostTemplatePopUp()}) {
        ASSERT_TRUE(popUp);
        ASSERT_TRUE(popUp->menu()) << popUp->objectName().toStdString();
        // The pop-up is the menu's parent and so deletes it along with itself.
        EXPECT_EQ(popUp->menu()->parent(), popUp);
        menus.append(popUp->menu());
    }
    EXPECT_EQ(loose(), before);
    // Done before the controller is destroyed, because the documents are reached through it.
    for (const auto& doc : {m->twitterConnection()->templateDoc(), m->socialConnection()->templateDoc()})
        TivDocumentController::sharedDocumentController().removeDocument(doc);
    TSSocialMediaController::destroySharedController();
    for (const QPointer<QMenu>& menu : menus)
        EXPECT_FALSE(menu) << "the module's view takes its menus with it";
}

TEST_F(SocialModuleTest, TransitionButtonOpensTheChooserThatSetsTheShownPostsTransition)
{
    // A transition stored earlier is what the button shows at start.
    defaults().setObject(QVariantMap{{QStringLiteral("transitionType"), 2}}, QStringLiteral("TSSocialMediaTransitionObject"));
    // The module is made after the setting above was stored, since the button takes its picture
    // from it at the start.
    auto& m = module();
    m.loadDataFile();
    QPushButton* button = m.transitionButton();
    TSTransitionController* chooser = m.transitionController();
    ASSERT_TRUE(button && chooser);
    EXPECT_EQ(chooser->bindingKey(), QStringLiteral("TSSocialMediaTransitionObject"));
    EXPECT_EQ(button->property("transitionImageName").toString(), QStringLiteral("TIFlip"));
    EXPECT_TRUE(button->isEnabled());

    // The button opens the chooser below it; a cell and a duration store the default.
    m.view()->resize(900, 600);
    m.view()->show();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(chooser->isPopoverShown());
    TSTransitionButton* push = nullptr;
    // Looks for the enabled cell with tag 130, the number that is expected as transitionType in
    // the settings below.
    for (TSTransitionButton* cell : chooser->matrixCells())
        if (cell->isEnabled() && cell->property("tag").toLongLong() == 130)
            push = cell;
    ASSERT_NE(push, nullptr);
    QTest::mouseClick(push, Qt::LeftButton);
    // The duration is stored as soon as it changes; there is no button to confirm it.
    chooser->durationField()->setValue(2.5);
    const QVariantMap stored = defaults().dictionaryForKey(QStringLiteral("TSSocialMediaTransitionObject"));
    EXPECT_EQ(stored.value(QStringLiteral("transitionType")).toLongLong(), 130);
    EXPECT_DOUBLE_EQ(stored.value(QStringLiteral("transitionDuration")).toDouble(), 2.5);
    // The button follows the stored setting and changes its picture from "TIFlip" to "TIPush" with
    // the new choice.
    EXPECT_EQ(button->property("transitionImageName").toString(), QStringLiteral("TIPush"));
    // A second click closes it.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(chooser->isPopoverShown());

    // The next post shown carries that transition.
    m.setApprovedItems({tweet(QStringLiteral("5"), QStringLiteral("five"))});
    // The slide takes its transition from the settings when the post is shown, so the type 130 and
    // the 2.5 seconds chosen above must be on it.
    m.forceFire(0);
    ASSERT_NE(m.activeSlide(), nullptr);
    ASSERT_NE(m.activeSlide()->transitionObject(), nullptr);
    EXPECT_EQ(m.activeSlide()->transitionObject()->transitionType(), 130);
    EXPECT_DOUBLE_EQ(m.activeSlide()->transitionObject()->transitionDuration(), 2.5);
    // Takes the post down before the view is hidden and the templates it was made from are
    // removed.
    m.socialMediaShouldClear();
    m.view()->hide();
    for (const auto& doc : {m.twitterConnection()->templateDoc(), m.socialConnection()->templateDoc()})
        TivDocumentController::sharedDocumentController().removeDocument(doc);
}

TEST_F(SocialModuleTest, ShownPostIsOnTheEngineOutputLayer)
{
    TestEngine engine;
    auto& m = module();
    m.loadDataFile();
    ASSERT_NE(m.twitterConnection()->templateDoc(), nullptr);
    // The picture of the output with no post on it; the comparisons below are made against it.
    const QImage before = engine.frame();
    auto post = tweet(QStringLiteral("77"), QStringLiteral("GOAL GOAL GOAL"));
    m.setApprovedItems({post});
    m.forceFire(0);
    auto slide = m.activeSlide();
    ASSERT_NE(slide, nullptr);
    std::shared_ptr<TSTextElement> text;
    // The slide comes from a template, so the element for the post's text is found by its display
    // name and not by position.
    for (const auto& e : slide->displayElements())
        if (e->displayName() == QLatin1String("Social Text"))
            text = std::dynamic_pointer_cast<TSTextElement>(e);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("GOAL GOAL GOAL"));
    const QImage shown = engine.frame();
    ASSERT_EQ(shown.size(), before.size());
    // Only the area of the text is compared, as a template may change the picture elsewhere too.
    // The bounds are rounded outwards to whole pixels and cut to the frame, because copy() would
    // fill any part outside it with blank pixels.
    const QRect area = text->renderBounds().toAlignedRect().intersected(shown.rect());
    ASSERT_FALSE(area.isEmpty());
    EXPECT_NE(shown.copy(area), before.copy(area)) << "the post's text is not on the output";
    // Keeps the frame as a file for looking at, only when the environment variable is set.
    if (qEnvironmentVariableIsSet("TS_SAVE_FRAMES"))
        shown.save(QDir::temp().filePath(QStringLiteral("ts-social-frame.png")));
    // Show now on an approved cell while the loop runs stops the loop and
    // leaves that post on the output.
    m.startOutputLoop();
    m.forceFire(0);
    EXPECT_FALSE(m.isOutputLoopRunning());
    ASSERT_NE(m.activeSlide(), nullptr);
    EXPECT_NE(engine.frame().copy(area), before.copy(area));
    // Stopping the loop takes it down again.
    m.startOutputLoop();
    // Here the slide is gone after the stop, unlike above, where forceFire() ended the loop but
    // left its post up.
    m.stopOutputLoop();
    EXPECT_EQ(m.activeSlide(), nullptr);
    // The area must be the same as before any post was shown, so no trace of the text remains on
    // the output.
    EXPECT_EQ(engine.frame().copy(area), before.copy(area));
    for (const auto& doc : {m.twitterConnection()->templateDoc(), m.socialConnection()->templateDoc()})
        TivDocumentController::sharedDocumentController().removeDocument(doc);
}

TEST_F(SocialModuleTest, LatePictureForAReusedCellGoesToItsItemOnly)
{
    // A picture server on 127.0.0.1 that answers each request when asked.
    QTcpServer server;
    // Port 0 lets the system pick a free port, which the picture's address below asks for with
    // serverPort().
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket*> waiting;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection())
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&waiting, socket] {
                // What the request says doesn't matter. It is read to empty the socket, which is
                // then kept so that the test can choose when to answer.
                socket->readAll();
                // readyRead can come more than once for one request; the socket must still be
                // listed once, since the test waits for a size of exactly 1.
                if (!waiting.contains(socket))
                    waiting.append(socket);
            });
    });
    QByteArray png;
    {
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::green);
        // The buffer writes the encoded picture into png, whose length is needed for the reply's
        // header.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    auto& m = module();
    TSSocialTableCellView cell;
    auto first = tweet(QStringLiteral("1"), QStringLiteral("first"));
    first->setProfileImageURL(QUrl(QStringLiteral("http://127.0.0.1:%1/first.png").arg(server.serverPort())));
    auto second = tweet(QStringLiteral("2"), QStringLiteral("second"));
    // With a connection passed, the cell starts to fetch the picture of the first post.
    cell.configureCellForTwitterItem(first, true, m.twitterConnection());
    // Waits until the request has reached the server. The answer is held back, so the fetch is
    // certainly still open when the cell is used again.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return waiting.size() == 1; }));
    // The cell shows another post before the picture arrives.
    cell.configureCellForTwitterItem(second, true, nullptr);
    // The second post has no picture, so the cell falls back to the placeholder at once.
    EXPECT_EQ(cell.profilePictureImageView()->property("TSImageName").toString(), QStringLiteral("UserIcon"));
    waiting[0]->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(png.size())
                      + "\r\nConnection: close\r\n\r\n" + png);
    // disconnectFromHost() first sends what is still waiting to be written, so the reply is not
    // cut short.
    waiting[0]->disconnectFromHost();
    // The late picture belongs to the post it was asked for, even though no cell shows that post
    // any more.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !first->profileImage().isNull(); }));
    EXPECT_EQ(first->profileImage().size(), QSize(30, 20));
    // Gives a late update time to reach the cell; without it the next check could pass merely
    // because it came too early.
    TSTestSupport::processEventsFor(20);
    EXPECT_EQ(cell.profilePictureImageView()->property("TSImageName").toString(), QStringLiteral("UserIcon"));
    EXPECT_TRUE(second->profileImage().isNull());
}

TEST_F(SocialModuleTest, CellButtonsRejectAndShowAsTheOperatorClicksThem)
{
    auto& m = module();
    m.handleResults({tweet(QStringLiteral("1"), QStringLiteral("one")), tweet(QStringLiteral("2"), QStringLiteral("two"), 1),
                     tweet(QStringLiteral("3"), QStringLiteral("three"), 2)},
                    QString());
    ASSERT_EQ(m.availableItemsTable()->count(), 3);
    // Reject in the results: the post goes to the rejected list.
    m.availableItemsTable()->cellAtRow(0)->disapproveButton()->click();
    ASSERT_EQ(m.availableItems().size(), 2);
    EXPECT_EQ(m.disApprovedItems().last()->itemID(), QStringLiteral("1"));
    // Show now in the results puts it up without moving it.
    m.availableItemsTable()->cellAtRow(1)->showNowButton()->click();
    // Post 1 was rejected, so the list holds posts 2 and 3, and row 1 is post 3.
    EXPECT_EQ(lastShown(m), QStringLiteral("3"));
    EXPECT_EQ(m.availableItems().size(), 2);
    // A command-click on a row shows it as well.
    m.availableTableAction(0, Qt::ControlModifier);
    // Qt reports the Command key of a Mac as ControlModifier, so the call above stands for a
    // command-click on row 0, which is post 2.
    EXPECT_EQ(lastShown(m), QStringLiteral("2"));
    // Approved cells have no approve button; their reject only removes.
    m.availableItemsTable()->cellAtRow(0)->approveButton()->click();
    ASSERT_EQ(m.approvedItems().size(), 1);
    TSSocialTableCellView* approved = m.approvedItemsTable()->cellAtRow(0);
    ASSERT_NE(approved, nullptr);
    // Asks isHidden() because the module's view is not shown in this test; isVisible() would be
    // false for any button in it.
    EXPECT_TRUE(approved->approveButton()->isHidden());
    EXPECT_TRUE(approved->showsControlsOnHover());
    // The number is noted first, because an earlier step has already rejected a post; what counts
    // is that it does not grow.
    const qsizetype rejected = m.disApprovedItems().size();
    approved->disapproveButton()->click();
    EXPECT_TRUE(m.approvedItems().isEmpty());
    EXPECT_EQ(m.disApprovedItems().size(), rejected);
    // Signed out, the stream button starts nothing.
    m.playPauseSearchButton()->click();
    // The click is accepted but no stream begins, and the button keeps offering "play".
    EXPECT_FALSE(m.twitterConnection()->isStreaming());
    EXPECT_EQ(m.playPauseSearchButton()->property("TSImageName").toString(), QStringLiteral("play"));
}

TEST_F(SocialModuleTest, RowsSlideAndTheTablesReloadAfterTheDelay)
{
    auto& m = module();
    m.view()->resize(900, 600);
    m.view()->show();
    m.handleResults({tweet(QStringLiteral("1"), QStringLiteral("one")), tweet(QStringLiteral("2"), QStringLiteral("two"), 1),
                     tweet(QStringLiteral("3"), QStringLiteral("three"), 2)},
                    QString());
    TSSocialTableView* available = m.availableItemsTable();
    TSSocialTableView* approved = m.approvedItemsTable();
    ASSERT_EQ(available->count(), 3);
    // The later reload may replace the cells, so the cell is held by a pointer that turns null if
    // it is deleted.
    QPointer<TSSocialTableCellView> third = available->cellAtRow(2);
    ASSERT_TRUE(third);

    // A rejected row leaves at once with its animation; the table is
    // rebuilt only after the delay.
    m.removeObjectFromAvailableItemsAtIndex(0);
    // List and table shrink at once, while the leaving row is still sliding out.
    EXPECT_EQ(available->count(), 2);
    EXPECT_GT(available->runningRowAnimations(), 0);
    EXPECT_TRUE(m.hasPendingReload());
    // The same cell object has moved up from row 2 to row 1; it is not made anew before the
    // reload.
    EXPECT_EQ(available->cellAtRow(1), third.data());
    // Meanwhile the cell of the third post acts on that post, not on the row
    // it was made for.
    third->approveButton()->click();
    ASSERT_EQ(m.approvedItems().size(), 1);
    // The cell was made for row 2 and now stands in row 1. Going by its old row would miss the
    // list of two posts, so it has to find its own post, number 3.
    EXPECT_EQ(m.approvedItems().first()->itemID(), QStringLiteral("3"));
    EXPECT_EQ(m.availableItems().size(), 1);
    // The approved row slides in from the side.
    EXPECT_EQ(approved->count(), 1);
    EXPECT_GT(approved->runningRowAnimations(), 0);

    // Waits for the delayed reload first and for the animations after it; the checks that follow
    // then look at the rebuilt tables.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !m.hasPendingReload(); }, 2000));
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] { return available->runningRowAnimations() == 0 && approved->runningRowAnimations() == 0; }, 2000))
        << available->runningRowAnimations() << " " << approved->runningRowAnimations();
    EXPECT_EQ(available->count(), 1);
    EXPECT_EQ(available->cellAtRow(0)->item()->itemID(), QStringLiteral("2"));
    EXPECT_EQ(approved->cellAtRow(0)->item()->itemID(), QStringLiteral("3"));

    // A row put in before the expanded one moves that row down, the table at once.
    m.availableTableAction(0);
    // Post 2 is now the expanded one, in row 0.
    ASSERT_EQ(m.lastSelectedRow(), 0);
    m.insertObjectInAvailableItemsAtIndex(tweet(QStringLiteral("0"), QStringLiteral("zero")), 0);
    // Post 0 went in ahead of it, so the remembered row has to move from 0 to 1 to keep pointing
    // at post 2.
    EXPECT_EQ(m.lastSelectedRow(), 1);
    EXPECT_FALSE(m.hasPendingReload());
    EXPECT_EQ(available->count(), 2);
    // After it, the new row opens and a reload follows.
    m.insertObjectInAvailableItemsAtIndex(tweet(QStringLiteral("4"), QStringLiteral("four"), 4), 2);
    EXPECT_EQ(available->count(), 3);
    EXPECT_TRUE(m.hasPendingReload());
    // Removing several rows collapses the expanded row first.
    m.removeAvailableItemsAtIndexes(TSIndexSet{0, 2, 9});
    // The remembered row is reset before the rows go, as it would otherwise point at a different
    // post or past the end.
    EXPECT_EQ(m.lastSelectedRow(), -1);
    // The list was 0, 2, 4. Indexes 0 and 2 take out the first and last post, and index 9 lies
    // beyond the end and is ignored, which leaves post 2.
    ASSERT_EQ(m.availableItems().size(), 1);
    EXPECT_EQ(m.availableItems().first()->itemID(), QStringLiteral("2"));
    EXPECT_EQ(available->count(), 1);

    // Approved rows: removed by object or indexes with a reload later; the counter follows.
    m.insertApprovedItems({tweet(QStringLiteral("5"), QStringLiteral("five")), tweet(QStringLiteral("6"), QStringLiteral("six"))}, 0);
    EXPECT_EQ(approved->count(), 3);
    EXPECT_EQ(m.approvedCounterField()->text(), QStringLiteral("-- of 3"));
    // The approved list is 5, 6, 3 here. This removes post 6, and index 0 in the next call removes
    // post 5, so post 3 remains.
    m.removeApprovedItemsObject(m.approvedItems().at(1));
    m.removeApprovedItemsAtIndexes(TSIndexSet{0});
    ASSERT_EQ(m.approvedItems().size(), 1);
    EXPECT_EQ(approved->count(), 1);
    // The counter is right at once, although the tables are reloaded only later.
    EXPECT_EQ(m.approvedCounterField()->text(), QStringLiteral("-- of 1"));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !m.hasPendingReload(); }, 2000));
    EXPECT_EQ(approved->cellAtRow(0)->item()->itemID(), QStringLiteral("3"));

    // Clearing the results slides every row out.
    m.clearSearchResults();
    EXPECT_EQ(available->count(), 0);
    EXPECT_TRUE(m.availableItems().isEmpty());
    m.view()->hide();
}

// A table may go while its rows still slide: the animations go with it
// (the sanitizer build checks that they no longer reach the table).
TEST(TSSocialTableView, ATableMayGoWhileItsRowsSlide)
{
    // Made with new and held by a plain pointer, because the test deletes it itself in the middle
    // of the slides.
    auto* table = new TSSocialTableView;
    table->resize(300, 200);
    table->show();
    table->insertAnimatedRow(0, new QLabel(QStringLiteral("one")), 40, TSSocialTableView::RowAnimation::SlideDown);
    table->insertAnimatedRow(1, new QLabel(QStringLiteral("two")), 40, TSSocialTableView::RowAnimation::SlideLeft);
    // Removes a row whose own slide has just begun, so a leaving row is under way together with
    // the arriving ones.
    table->removeAnimatedRow(0, TSSocialTableView::RowAnimation::SlideUp);
    // Makes sure the slides are still running. If they had ended, deleting the table would prove
    // nothing.
    EXPECT_GT(table->runningRowAnimations(), 0);
    delete table;
}

TEST_F(SocialModuleTest, ChoosingASettingsPaneSlidesBothPanes)
{
    auto& m = module();
    m.showPrefsPopover();
    ASSERT_TRUE(m.preferencesPopover()->isVisible());
    // Lets the popover finish its layout, so that the width read below is the final one.
    TSTestSupport::processEventsFor(20);
    TSSocialPreferencesContainer* panes = m.preferencesContainer();
    ASSERT_EQ(panes->count(), 2);
    const int width = panes->width();
    ASSERT_GT(width, 0);
    // The chosen pane stands at 0 and the other waits one full width to the left of it.
    EXPECT_EQ(panes->leftEdge(0), 0);
    EXPECT_EQ(panes->leftEdge(1), -width);

    QElapsedTimer clock;
    // Started before the pane is chosen, so the measured time can't come out shorter than the
    // slide.
    clock.start();
    m.preferencesTable()->setCurrentRow(1);
    // The new pane counts as the current one as soon as it is chosen, while both panes are still
    // moving.
    EXPECT_EQ(panes->currentWidget()->objectName(), QStringLiteral("twitterPane"));
    EXPECT_TRUE(panes->isSliding());
    // Halfway the two panes stand between their places, moving together.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return panes->leftEdge(1) > -width && panes->leftEdge(1) < 0; }, 1000));
    // Pane 0 leaves to the left while pane 1 comes in. With a width of 400, one runs from 0 to
    // -400 and the other from -400 to 0, so halfway both lie strictly between these ends.
    EXPECT_LT(panes->leftEdge(0), 0);
    EXPECT_GT(panes->leftEdge(0), -width);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !panes->isSliding(); }, 2000));
    // The slide must take its full time; 20 ms are allowed for the coarseness of the timers.
    EXPECT_GE(clock.elapsed(), TSSocialPreferencesContainer::slideDuration - 20);
    EXPECT_EQ(panes->leftEdge(1), 0);
    EXPECT_EQ(panes->leftEdge(0), -width);
    EXPECT_EQ(panes->widget(1)->geometry(), QRect(0, 0, width, panes->height()));
    // The pane that left is hidden once the slide is over, not merely moved out of sight.
    EXPECT_FALSE(panes->widget(0)->isVisible());

    // And back.
    m.preferencesTable()->setCurrentRow(0);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !panes->isSliding(); }, 2000));
    // The way back ends in the positions of the start, so the panes can be changed any number of
    // times.
    EXPECT_EQ(panes->leftEdge(0), 0);
    EXPECT_EQ(panes->leftEdge(1), -width);
    // The popover is open, so this call closes it again before the test ends.
    m.showPrefsPopover();
}

} // namespace
