// The social-media module as a user reaches it in the running program:
// Window > Social Media, sign-in through the settings popover, a search,
// two approved posts on the output in turn, and the approved list again
// after a restart. The service is a local stand-in on 127.0.0.1.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "TSAppTestSupport.h"
#include "TSDisplaySlide.h"
#include "TSEditorController.h"
#include "TSGraphicView.h"
#include "TSSocialMediaConnection.h"
#include "TSTemplateDocument.h"
#include "TivDocumentController.h"
#include "TivWindow.h"
#include "TSFakeSocialService.h"
#include "TSKeychain.h"
#include "TSOAFetchedItem.h"
#include "TSPrivateKeychain.h"
#include "TSSocialItemViews.h"
#include "TSSocialMediaController.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TSTwitterConnection.h"

namespace {

// Follows the authorisation page's redirect the way the web view reports it.
class PageFollowingWindow : public TSSocialSignInWindow {
public:
    // Keeps the handler for later: it is called when the fetched page names a redirect, long after
    // this call has returned.
    void setRedirectHandler(RedirectHandler handler) override { m_handler = std::move(handler); }
    // Stands in for the web view by fetching the authorisation page over the application's own
    // network access and passing on the address the page's script would go to. The reply arrives
    // through the event loop, so the caller has to keep events running.
    void beginWithURL(const QUrl& url) override
    {
        m_visible = true;
        QNetworkReply* reply = TSOAFetchedItem::networkAccess().get(QNetworkRequest(url));
        // m_context is the receiver, so Qt drops the connection when this window is destroyed and
        // the lambda can't run with a dead this pointer.
        QObject::connect(reply, &QNetworkReply::finished, &m_context, [this, reply] {
            reply->deleteLater();
            // Captures what stands between the single quotes: a page containing location.href =
            // 'abc' yields abc. A page without such a script yields no match, the handler isn't
            // called and the sign-in stays pending.
            const auto match = QRegularExpression(QStringLiteral("location.href = '([^']+)'")).match(QString::fromUtf8(reply->readAll()));
            if (match.hasMatch() && m_handler)
                m_handler(QUrl(match.captured(1)));
        });
    }
    void end() override { m_visible = false; }
    bool isVisible() const override { return m_visible; }
    // There is no widget behind this sign-in, so callers get null here and have to go by
    // isVisible.
    QWidget* window() override { return nullptr; }

private:
    RedirectHandler m_handler;
    bool m_visible = false;
    // Serves only as the receiver of the reply's signal. Being declared last it is destroyed
    // first, which cuts the connection while the handler is still alive.
    QObject m_context;
};

// Returns the text of the first text element whose display name is "Social Text". A null slide or
// a slide without such an element gives a null string, so callers can compare the result without
// checking the slide first.
QString socialText(const std::shared_ptr<TSDisplaySlide>& slide)
{
    if (!slide)
        return QString();
    for (const auto& e : slide->displayElements())
        if (e->displayName() == QLatin1String("Social Text"))
            if (auto text = std::dynamic_pointer_cast<TSTextElement>(e))
                return text->text();
    return QString();
}

// Turns the callback-style keychain read into a plain return value by running events until the
// callback has reported. A status other than Ok leaves the optional empty, so a missing item
// differs from one stored with an empty password.
std::optional<QString> keychainItem(const QString& account)
{
    std::optional<QString> value;
    bool done = false;
    TSKeychain::readPassword(TSTwitterConnection::keychainService(), account, nullptr, [&](TSKeychain::Status status, const QString& s) {
        if (status == TSKeychain::Status::Ok)
            value = s;
        done = true;
    });
    TSTestSupport::waitUntil([&] { return done; });
    return value;
}

// Sets up the local service, a private keychain and the settings that point the program at both,
// then lets a test start the application as often as it needs. The settings have to be in place
// before start() is called.
class TSSocialMediaEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        // Without a private keychain the test is skipped, not failed. GoogleTest then leaves out
        // the test body but still runs TearDown.
        if (!startPrivateKeychain())
            GTEST_SKIP() << "no Secret Service for the test";
        ASSERT_TRUE(fake.listen());
        // The service must be listening before its base URL is read, since the callback and both
        // host settings are built from that URL.
        fake.callbackURL = fake.baseURL() + QStringLiteral("/signed-in");
        // The posts are listed newest first, 13:10 down to 13:08, while the module is expected to
        // show them oldest first. Reading "First post #goal" at index 0 later therefore proves a
        // reordering and not just a copy.
        fake.statuses = {
            TSFakeSocialService::post(QStringLiteral("3"), QStringLiteral("Third post #goal"), QStringLiteral("Wed Aug 27 13:10:00 +0000 2008"), QStringLiteral("c")),
            TSFakeSocialService::post(QStringLiteral("2"), QStringLiteral("Second post @club"), QStringLiteral("Wed Aug 27 13:09:00 +0000 2008"), QStringLiteral("b")),
            TSFakeSocialService::post(QStringLiteral("1"), QStringLiteral("First post #goal"), QStringLiteral("Wed Aug 27 13:08:00 +0000 2008"), QStringLiteral("a"))};
        auto& d = TSUserDefaults::standardUserDefaults();
        d.setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        d.setObject(fake.baseURL(), QStringLiteral("TSTwitterAPIHost"));
        d.setObject(fake.baseURL(), QStringLiteral("TSTwitterStreamHost"));
        d.setObject(fake.callbackURL, QStringLiteral("TSTwitterCallbackURL"));
        d.setObject(fake.consumerKey, QStringLiteral("TSTwitterConsumerKey"));
        d.setObject(fake.consumerSecret, QStringLiteral("TSTwitterConsumerSecret"));
        d.setObject(QStringLiteral("127.0.0.1"), QStringLiteral("TSSocialMediaReachabilityHost"));
        d.setBool(true, QStringLiteral("TSSocialMediaShouldSaveApprovedItemsKey"));
        // A short delay lets the loop move on to the second post well within the three seconds the
        // test allows for it.
        d.setInteger(1, QStringLiteral("TSSocialMediaLoopDelay"));
        // Removes both stored sign-in items, so that the first start is signed out and the later
        // keychain checks can only find what this sign-in wrote.
        for (const QString& account : {TSTwitterConnection::prefsKeyForKey(), TSTwitterConnection::prefsKeyForSecret()})
            waitForKeychain([&](TSKeychain::Completion done) {
                TSKeychain::deletePassword(TSTwitterConnection::keychainService(), account, nullptr, done);
            });
        // The factory is shared by the whole process, so TearDown has to clear it again or later
        // tests would get this window too.
        TSSocialSignInWindow::setFactory([] { return std::make_unique<PageFollowingWindow>(); });
    }
    void TearDown() override { TSSocialSignInWindow::setFactory({}); }

    // Starts the application and brings it to a shown basketball window. It returns an owning
    // pointer so that a test can destroy one run and start the next against the same stored
    // settings.
    std::unique_ptr<TSAppDelegate> start()
    {
        auto delegate = std::make_unique<TSAppDelegate>(&dialogs);
        // EXPECT is used throughout because GoogleTest's fatal assertions work only in functions
        // returning void. That is also why the button is tested again before it is clicked.
        EXPECT_TRUE(delegate->applicationWillFinishLaunching());
        // The first start asks for a sport; the next one reopens it.
        if (QWidget* selector = delegate->sportSelectorWindow(); selector && selector->isVisible()) {
            auto* basketball = selector->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
            EXPECT_TRUE(basketball);
            if (basketball)
                basketball->click();
        }
        delegate->window()->show();
        TSTestSupport::processEventsFor(10);
        return delegate;
    }
    // Handed by address to each delegate, so it belongs to the fixture, which outlives the
    // delegates the test bodies create.
    ScriptedDialogs dialogs;
    TSFakeSocialService fake;
};

// Runs the whole story in order, each stage using what the one before left behind: signing in
// allows the search, the search fills the available list, approval fills the list the output loop
// plays, and the restart must find both the approved posts and the sign-in again.
TEST_F(TSSocialMediaEndToEndTest, SignInSearchApproveShowAndRestart)
{
    auto delegate = start();
    // Window > Social Media shows the module in the main window.
    QAction* open = delegate->action(QStringLiteral("openSocialMedia"));
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->isEnabled());
    EXPECT_EQ(open->text(), QStringLiteral("Social Media"));
    open->trigger();
    auto* module = qobject_cast<TSSocialMediaController*>(delegate->socialMediaModule());
    ASSERT_TRUE(module);
    EXPECT_EQ(delegate->mainViewType(), 6);
    ASSERT_TRUE(module->view()->isVisible());
    // The sport's opening loaded the template: the pop-ups have their menus.
    ASSERT_TRUE(module->twitterTemplatePopUp()->menu());

    // Settings > Twitter > Sign In.
    module->preferencesButton()->click();
    ASSERT_TRUE(module->preferencesPopover()->isVisible());
    module->preferencesTable()->setCurrentRow(1);
    // The title is remembered instead of being compared with fixed words; the test only requires
    // that signing in changes it.
    const QString signedOutTitle = module->twitterLoginButton()->text();
    module->twitterLoginButton()->click();
    // Clicking the button merely starts the exchange. The token requests, the authorisation page
    // and its redirect are all answered in the event loop, which waitUntil keeps running.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return module->twitterConnection()->isLoggedIn(); }));
    EXPECT_EQ(module->twitterScreenNameField()->text(), QStringLiteral("fakeclub"));
    EXPECT_NE(module->twitterLoginButton()->text(), signedOutTitle);
    // Both the key and the secret must be stored, because the second start has to sign in from
    // them with no click.
    EXPECT_TRUE(keychainItem(TSTwitterConnection::prefsKeyForKey()).has_value());
    EXPECT_TRUE(keychainItem(TSTwitterConnection::prefsKeyForSecret()).has_value());
    module->preferencesPopover()->hide();
    if (qEnvironmentVariableIsSet("TS_SOCIAL_SCREENSHOT"))
        delegate->window()->grab().save(qEnvironmentVariable("TS_SOCIAL_SCREENSHOT") + QStringLiteral("-signedin.png"));

    // Search "#goal, @club": three posts, oldest first.
    module->searchField()->setText(QStringLiteral("#goal, @club"));
    QTest::keyClick(module->searchField(), Qt::Key_Return);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return module->availableItems().size() == 3; }));
    const auto searches = fake.requestsTo(QStringLiteral("/1.1/search/tweets.json"));
    // Both terms must go out in a single request. The marks are dropped and the comma becomes OR,
    // so "#goal, @club" is sent as "goal OR club".
    ASSERT_EQ(searches.size(), 1);
    EXPECT_TRUE(searches[0].signatureValid);
    EXPECT_EQ(searches[0].query.value(QStringLiteral("q")), QStringLiteral("goal OR club"));
    EXPECT_EQ(searches[0].query.value(QStringLiteral("count")), QStringLiteral("15"));
    EXPECT_EQ(module->availableItems()[0]->text(), QStringLiteral("First post #goal"));

    // Approve the first two with their cells' buttons, then play.
    module->availableItemsTable()->cellAtRow(0)->approveButton()->click();
    module->availableItemsTable()->cellAtRow(0)->approveButton()->click();
    ASSERT_EQ(module->approvedItems().size(), 2);
    if (qEnvironmentVariableIsSet("TS_SOCIAL_SCREENSHOT")) {
        // The wait gives the window time to paint and matters only for the optional screenshot.
        QTest::qWait(300);
        delegate->window()->grab().save(qEnvironmentVariable("TS_SOCIAL_SCREENSHOT") + QStringLiteral("-approved.png"));
    }
    module->outputButton()->click();
    // The first post must be on the output as soon as the button is clicked; only the change to
    // the second has to wait for the loop delay.
    EXPECT_EQ(socialText(module->activeSlide()), QStringLiteral("First post #goal"));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return socialText(module->activeSlide()) == QLatin1String("Second post @club"); }, 3000));
    // The same button stops the loop it started.
    module->outputButton()->click();
    EXPECT_FALSE(module->isOutputLoopRunning());

    // Quit and start again: the approved posts come back from the file.
    delegate->applicationWillTerminate();
    // The first delegate is destroyed before the second is created, so the restart can't read
    // anything left in the old one's memory.
    delegate.reset();
    auto again = start();
    // The module is fetched without triggering Window > Social Media, so the approved posts must
    // be restored by the start itself.
    auto* restored = qobject_cast<TSSocialMediaController*>(again->socialMediaModule());
    ASSERT_TRUE(restored);
    ASSERT_EQ(restored->approvedItems().size(), 2);
    EXPECT_EQ(restored->approvedItems()[0]->text(), QStringLiteral("First post #goal"));
    EXPECT_EQ(restored->approvedItems()[1]->text(), QStringLiteral("Second post @club"));
    // Nothing is clicked here: the connection has to sign in again by itself, and since that isn't
    // immediate the test waits for it.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return restored->twitterConnection()->isLoggedIn(); }));
}

// Walks the template editor's round trip: open it from the module's pop-up, add a text element and
// link it, leave, then read the template from disk into a fresh document to see that the change
// was written. No sign-in is needed for this.
TEST_F(TSSocialMediaEndToEndTest, EditTemplatesOpensTheSocialTemplateInTheEditorAndSavesItOnLeaving)
{
    auto delegate = start();
    delegate->window()->resize(1600, 1000);
    delegate->action(QStringLiteral("openSocialMedia"))->trigger();
    auto* module = qobject_cast<TSSocialMediaController*>(delegate->socialMediaModule());
    ASSERT_TRUE(module);
    QMenu* menu = module->twitterTemplatePopUp()->menu();
    ASSERT_TRUE(menu);
    // Holding the document lets the test check that the editor works on this very object, and lets
    // it look up the slide's index afterwards.
    const auto document = module->twitterConnection()->templateDoc();
    ASSERT_TRUE(document);

    // The template menu's last item: the slide editor on the social template.
    QAction* edit = menu->actions().last();
    EXPECT_EQ(edit->text(), QStringLiteral("Edit Templates"));
    EXPECT_EQ(edit->data().toInt(), -1);
    edit->trigger();
    TSTestSupport::processEventsFor(20);
    TSEditorController* editor = delegate->editorController();
    ASSERT_TRUE(editor);
    // The editor takes the module's place on screen while the main view type stays the same, so
    // the type alone can't tell which of the two is showing. The visibility checks below do that.
    EXPECT_EQ(delegate->mainViewType(), 6);
    EXPECT_EQ(editor->editorType(), 6);
    EXPECT_TRUE(editor->showEditorBanner());
    EXPECT_EQ(editor->editorBannerTitle(), QStringLiteral("Social Media Template Editor"));
    EXPECT_EQ(editor->editedDocument(), document);
    ASSERT_TRUE(editor->backgroundView()->isVisible());
    EXPECT_TRUE(delegate->window()->isAncestorOf(editor->backgroundView()));
    EXPECT_FALSE(module->view()->isVisible());
    const auto slide = editor->editingSlide();
    ASSERT_TRUE(slide);

    // The data-link menu offers exactly the seven social items.
    QStringList titles;
    for (QAction* item : editor->dataLinkMenu()->actions())
        titles << item->text();
    EXPECT_EQ(titles, (QStringList{"Social Text", "Social Name", "Social Screen Name", "Social Date", "Social Image Profile",
                                   "Social Image Media", "Social Custom"}));

    // A new text element, selected on the canvas, linked to the post's author.
    const auto before = slide->displayElements();
    editor->toolButton(TSEditorController::TextTool)->click();
    ASSERT_EQ(slide->displayElements().size(), before.size() + 1);
    std::shared_ptr<TSTextElement> text;
    // If the added element weren't a text element the cast would give null and the assertion after
    // the loop would stop the test.
    for (const auto& e : slide->displayElements())
        if (!before.contains(e))
            text = std::dynamic_pointer_cast<TSTextElement>(e);
    ASSERT_TRUE(text);
    TSGraphicView* canvas = editor->canvasView();
    // Clears the selection first, so that the element found selected afterwards was selected by
    // the mouse click and not by its creation.
    canvas->changeSelectionIndexes(std::nullopt);
    // The bounds are in slide coordinates and the click needs widget coordinates, so the canvas
    // converts them at its current scale.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->widgetRectForSlideRect(text->bounds()).center().toPoint());
    ASSERT_EQ(canvas->selectedGraphics().size(), 1);
    EXPECT_EQ(canvas->selectedGraphics().at(0), text);
    QAction* name = nullptr;
    for (QAction* item : editor->dataLinkMenu()->actions())
        if (item->text() == QLatin1String("Social Name"))
            name = item;
    ASSERT_TRUE(name);
    name->trigger();
    EXPECT_EQ(text->storedDisplayName(), QStringLiteral("Social Name"));
    // The document read back from disk has slide objects of its own, so the position is the only
    // way to find the same slide there.
    const qint64 slideIndex = document->slides().indexOf(slide);
    ASSERT_GE(slideIndex, 0);

    // Window > Editor: back in the module, the template saved and read again.
    delegate->action(QStringLiteral("toggleEditor"))->trigger();
    TSTestSupport::processEventsFor(20);
    EXPECT_EQ(delegate->mainViewType(), 6);
    EXPECT_FALSE(editor->backgroundView()->isVisible());
    EXPECT_TRUE(module->view()->isVisible());
    // Counts instead of merely searching, because the template may already hold an element of that
    // name. The comparison adds 1 for a match and 0 otherwise.
    const auto countNamed = [](const std::shared_ptr<TSDisplaySlide>& s) {
        int count = 0;
        for (const auto& e : s->displayElements())
            count += e->displayName() == QLatin1String("Social Name");
        return count;
    };
    // A separate document filled from the template's path: it knows nothing of the edit unless
    // leaving the editor has saved it.
    TSTemplateDocument reread;
    TSError error;
    ASSERT_TRUE(reread.readFromURL(TSSocialMediaConnection::templateFilePath(), TSTemplateDocumentType, &error))
        << qPrintable(error.localizedDescription());
    ASSERT_GT(reread.countOfSlides(), slideIndex);
    EXPECT_EQ(countNamed(reread.objectInSlidesAtIndex(slideIndex)), countNamed(slide));
    // Without this check, two counts of zero would also pass as equal.
    EXPECT_GE(countNamed(slide), 1);
    // The module's menus follow the template read again.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return module->twitterConnection()->templateDoc() != nullptr; }));
    ASSERT_TRUE(module->twitterTemplatePopUp()->menu());
    EXPECT_EQ(module->twitterTemplatePopUp()->menu()->actions().last()->text(), QStringLiteral("Edit Templates"));
    delegate->applicationWillTerminate();
}

} // namespace
