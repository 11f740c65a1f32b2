// A text crawler made as the operator makes one: Window ▸ Overlay, Edit, the
// crawler tool and its source sheet. A crawler reading a web feed (a server
// on 127.0.0.1) reads it again while it is on the output, by the grid's tile
// and by the editor's Show, and after a restart, and the output then crawls
// the feed's new text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QElapsedTimer>
#include <QTest>

#include "OverlayWindowController.h"
#include "TSAppSessionTest.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSDisplaySlide.h"
#include "TSEditorController.h"
#include "TSGraphicView.h"
#include "TSDocumentLayoutView.h"
#include "TSPresentationDocument.h"
#include "TSQuietSportsDialogs.h"
#include "TSRendererHelper.h"
#include "TSSlideGrouping.h"
#include "SportsSettingsDialogs.h"
#include "TSTestSupport.h"
#include "TSTextAttributes.h"
#include "TSTextCrawlerElement.h"
#include "TSTextCrawlerElementSourceEditorObject.h"
#include "TivDocumentController.h"
#include "GroupTabViewController.h"
#include "InspectorTabViewController.h"
#include "DataPromptViewController.h"
#include "PlayerInspectorViewController.h"
#include "PlayerViewController.h"
#include "PlayersListViewController.h"
#include "SportViewController.h"

#include <QMenu>

namespace {

// An RSS feed on 127.0.0.1 whose one item's title the test changes; counts
// the requests it answers.
class FeedServer {
public:
    FeedServer()
    {
        // A claimed port: while the feed is away no one else takes it.
        m_port = TSTestSupport::claimPort();
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, m_port));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                auto request = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                    *request += socket->readAll();
                    if (!request->contains("\r\n\r\n"))
                        return;
                    ++m_requests;
                    const QByteArray body = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>News</title><item><title>"
                                            + title.toUtf8() + "</title></item></channel></rss>";
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/rss+xml\r\nContent-Length: "
                                  + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/news.rss").arg(m_port); }
    // The server goes (its port refuses), then answers again on the same port.
    void stop() { m_server.close(); }
    bool start() { return m_server.listen(QHostAddress::LocalHost, m_port); }
    int requests() const { return m_requests; }
    QString title = QStringLiteral("I");

private:
    QTcpServer m_server;
    quint16 m_port = 0;
    int m_requests = 0;
};

// A long line of wide letters, after the feed's first title "I".
const QString longTitle = QStringLiteral("WWWW WWWW WWWW WWWW WWWW WWWW WWWW WWWW WWWW WWWW WWWW WWWW");

} // namespace

class TSTextCrawlerEndToEnd : public TSAppSessionTest {
protected:
    // The overlay's document with one empty slide at its top, then Window ▸
    // Overlay and its Edit: the props editor on that slide.
    static TSEditorController* editOverlay(TSAppDelegate& delegate)
    {
        if (!TSTestSupport::waitUntil([&] { return delegate.overlayWindowController() != nullptr; }, 5000))
            return nullptr;
        const auto overlay = delegate.overlayWindowController()->document();
        if (!overlay || !overlay->objectInGroupsAtIndex(0))
            return nullptr;
        auto slide = std::make_shared<TSDisplaySlide>();
        slide->setLabel(QStringLiteral("Ticker"));
        overlay->objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(slide, 0);
        delegate.action(QStringLiteral("openLiveData"))->trigger();
        auto* edit = delegate.overlayWindowController()->view()->findChild<QPushButton*>(QStringLiteral("editButton"));
        if (!edit)
            return nullptr;
        QTest::mouseClick(edit, Qt::LeftButton);
        TSTestSupport::processEventsFor(20);
        TSEditorController* editor = delegate.editorController();
        if (!editor || editor->editorType() != 16)
            return nullptr;
        auto* grid = editor->layoutView();
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->rectForItemAtIndexPath(TSIndexPath{0, 0}).center().toPoint());
        TSTestSupport::processEventsFor(10);
        return editor->editingSlide() == slide ? editor : nullptr;
    }

    // Window ▸ Players; a first time, the start panel's Add New Team and the
    // list's + ▸ Group. Then the group selected, the inspector's Group page
    // and its template's Edit: the players template editor on the group's
    // template.
    static TSEditorController* editPlayersTemplate(TSAppDelegate& delegate, bool firstTime)
    {
        SportViewController* screen = delegate.sportViewController();
        if (!screen)
            return nullptr;
        delegate.validateMenuItems();
        QAction* players = menuBarAction(delegate, QStringLiteral("openPlayers"));
        if (!players)
            return nullptr;
        players->trigger();
        PlayerViewController* module = screen->playerViewController();
        if (!module)
            return nullptr;
        PlayersListViewController* list = module->playersListViewController();
        if (firstTime) {
            DataPromptViewController* prompt = module->dataPromptViewController();
            if (!TSTestSupport::waitUntil([&] { return prompt->view()->isVisible(); }, 3000))
                return nullptr;
            QPushButton* addTeam = nullptr;
            for (QPushButton* button : prompt->view()->findChildren<QPushButton*>())
                if (button->text() == QLatin1String("Add New Team") && button->isVisible())
                    addTeam = button;
            if (!addTeam)
                return nullptr;
            QTest::mouseClick(addTeam, Qt::LeftButton);
            if (!TSTestSupport::waitUntil([&] { return list->selectedTeam() != nullptr; }, 5000))
                return nullptr;
            QTest::mouseClick(list->addButton(), Qt::LeftButton);
            QAction* group = nullptr;
            for (QAction* item : list->addMenu()->actions())
                if (item->text().endsWith(QLatin1String("Group")))
                    group = item;
            if (!group)
                return nullptr;
            group->trigger();
            list->addMenu()->close();
        } else {
            // The group made before the restart.
            if (!TSTestSupport::waitUntil([&] { return list->selectedTeam() != nullptr; }, 5000))
                return nullptr;
            const auto groups = screen->playerController()->document()->groupData();
            if (!groups)
                return nullptr;
            for (const auto& group : *groups)
                if (!group->allPlayers())
                    list->setSelectedGroup(group);
        }
        if (!TSTestSupport::waitUntil([&] { return list->selectedGroup() != nullptr; }, 3000))
            return nullptr;
        InspectorTabViewController* tabs = module->inspectorViewController()->tabController();
        tabs->selectTab(InspectorTabViewController::groupTab);
        QPushButton* edit = tabs->groupTabViewController()->templateEditButton();
        if (!TSTestSupport::waitUntil([&] { return edit->isVisible() && edit->isEnabled(); }, 3000))
            return nullptr;
        QTest::mouseClick(edit, Qt::LeftButton);
        TSTestSupport::processEventsFor(20);
        TSEditorController* editor = delegate.editorController();
        if (!editor || editor->editorType() != 15 || !editor->editingSlide())
            return nullptr;
        return editor;
    }

    // The crawler tool, then in its sheet the source: a web address typed
    // into its field, or text typed into its text view; then OK.
    static std::shared_ptr<TSTextCrawlerElement> newCrawler(TSEditorController* editor, const QString& webAddress,
                                                            const QString& text = QString())
    {
        const auto slide = editor->editingSlide();
        QTest::mouseClick(editor->toolButton(TSEditorController::CrawlerTool), Qt::LeftButton);
        TSTextCrawlerElementSourceEditorObject* sheet = editor->textCrawlerSourceEditor();
        if (!sheet || !sheet->inEdit() || !sheet->sourceChooserWindow()->isVisible())
            return nullptr;
        if (!webAddress.isEmpty()) {
            QTest::mouseClick(sheet->typeOfSource()->button(TSTextCrawlerElementSourceEditorObject::WebAddress), Qt::LeftButton);
            QTest::keyClicks(sheet->urlTextField(), webAddress);
        } else {
            QTest::mouseClick(sheet->typeOfSource()->button(TSTextCrawlerElementSourceEditorObject::TypedText), Qt::LeftButton);
            QTest::keyClicks(sheet->textView(), text);
        }
        QTest::mouseClick(sheet->sourceChooserWindow()->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        TSTestSupport::processEventsFor(10);
        for (const auto& element : slide->displayElements())
            if (auto crawler = std::dynamic_pointer_cast<TSTextCrawlerElement>(element))
                return crawler;
        return nullptr;
    }
};

namespace {

// Window ▸ Overlay when the overlay's grid is not shown.
TSModuleLayoutView* overlayGrid(TSAppDelegate& delegate)
{
    OverlayWindowController* overlay = delegate.overlayWindowController();
    if (!overlay)
        return nullptr;
    if (!overlay->layoutView() || !overlay->layoutView()->isVisible())
        delegate.action(QStringLiteral("openLiveData"))->trigger();
    TSTestSupport::processEventsFor(50);
    TSModuleLayoutView* grid = overlay->layoutView();
    return grid && grid->isVisible() ? grid : nullptr;
}

// A click on the grid's first tile: it goes up, or down when it is up.
void clickFirstTile(TSModuleLayoutView* grid)
{
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->rectForItemAtIndexPath(TSIndexPath{0, 0}).center().toPoint());
    TSTestSupport::processEventsFor(50);
}

// The texts the crawlers on the output hand to the engine, through the
// render bridge's updater (wrapped while it lives).
class HandedTexts {
public:
    HandedTexts() : m_bridge(TSTextCrawlerElement::outputUpdater())
    {
        TSTextCrawlerElement::setOutputUpdater(
            [this](TSTextCrawlerElement* element, const std::shared_ptr<TSDisplaySlide>& slide, int layer) {
                texts << element->text();
                if (m_bridge)
                    m_bridge(element, slide, layer);
            });
    }
    ~HandedTexts() { TSTextCrawlerElement::setOutputUpdater(m_bridge); }
    QStringList texts;

private:
    TSTextCrawlerElement::OutputUpdater m_bridge;
};

// The crawler of the one slide the overlay has on the output.
std::shared_ptr<TSTextCrawlerElement> crawlerOnTheOutput(OverlayWindowController* overlay)
{
    const auto shown = overlay->triggeredSlides();
    if (shown.size() != 1)
        return nullptr;
    for (const auto& element : shown.first()->displayElements())
        if (auto crawler = std::dynamic_pointer_cast<TSTextCrawlerElement>(element))
            return crawler;
    return nullptr;
}

// A new title in the feed reaches the engine within a refresh and a pass:
// the crawler on the output reads the feed again and hands the new text on
// at a loop of its ticker.
void expectTheNewTitleOnTheOutput(FeedServer& feed, OverlayWindowController* overlay, const char* road)
{
    SCOPED_TRACE(road);
    const auto shown = crawlerOnTheOutput(overlay);
    ASSERT_TRUE(shown) << "no crawler on the output";
    EXPECT_EQ(shown->text(), QStringLiteral("I"));
    EXPECT_TRUE(shown->isUpdaterRunning()) << "the crawler on the output is not read again";
    HandedTexts handed;
    const int requests = feed.requests();
    feed.title = longTitle;
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return handed.texts.contains(longTitle); },
                                         (TSTextCrawlerElement::refreshIntervalMs * 3) + 10000))
        << "the feed's new title did not reach the engine; handed: " << handed.texts.join(u'|').toStdString()
        << "; requests since: " << feed.requests() - requests << "; text on the output: " << shown->text().toStdString();
    EXPECT_GT(feed.requests(), requests);
    EXPECT_EQ(shown->text(), longTitle);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return shown->isUpdaterRunning(); }, 3000))
        << "the crawler is not read again after the new text";
    feed.title = QStringLiteral("I");
}

} // namespace

TEST_F(TSTextCrawlerEndToEnd, AWebFeedOnTheOutputIsReadAgainAndItsNewTextShown)
{
    FeedServer feed;
    {
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        ASSERT_TRUE(openBasketballInShownWindow(delegate));
        // Output ▸ Output Window: the engine's ticker runs on the output.
        delegate.action(QStringLiteral("toggleOutputWindow"))->trigger();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.isOutputActive(); }, 5000));
        TSEditorController* editor = editOverlay(delegate);
        ASSERT_TRUE(editor);
        const auto crawler = newCrawler(editor, feed.url());
        ASSERT_TRUE(crawler);
        EXPECT_EQ(crawler->source(), QUrl(feed.url()));
        EXPECT_EQ(crawler->textCrawlerType(), 1);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return crawler->text() == QStringLiteral("I"); }, 5000))
            << "the feed was not read when its address was set: " << crawler->text().toStdString();
        crawler->setBounds(QRectF(0, 900, 1920, crawler->bounds().height()));

        // By the editor's Show.
        QTest::mouseClick(editor->showButton(), Qt::LeftButton);
        TSTestSupport::processEventsFor(50);
        OverlayWindowController* overlay = delegate.overlayWindowController();
        expectTheNewTitleOnTheOutput(feed, overlay, "by Show");

        // By the Overlay grid's tile: the slide Show put up goes down, then up again.
        delegate.action(QStringLiteral("toggleEditor"))->trigger();
        TSTestSupport::processEventsFor(20);
        TSModuleLayoutView* grid = overlayGrid(delegate);
        ASSERT_TRUE(grid);
        ASSERT_EQ(overlay->triggeredSlides().size(), 1) << "Show put the slide up as the overlay's";
        clickFirstTile(grid);
        ASSERT_TRUE(overlay->triggeredSlides().isEmpty());
        clickFirstTile(grid);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return crawlerOnTheOutput(overlay) && crawlerOnTheOutput(overlay)->text() == QStringLiteral("I"); }, 5000));
        expectTheNewTitleOnTheOutput(feed, overlay, "by the Overlay grid");
        clickFirstTile(grid);
        delegate.applicationWillTerminate();
    }
    closeAllDocuments();

    // After a restart, the saved crawler still reads its feed on the output.
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    if (!delegate.isOutputActive())
        delegate.action(QStringLiteral("toggleOutputWindow"))->trigger();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.isOutputActive(); }, 5000));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.overlayWindowController() != nullptr; }, 5000));
    OverlayWindowController* overlay = delegate.overlayWindowController();
    TSModuleLayoutView* grid = overlayGrid(delegate);
    ASSERT_TRUE(grid);
    clickFirstTile(grid);
    ASSERT_EQ(overlay->triggeredSlides().size(), 1);
    ASSERT_EQ(overlay->triggeredSlides().at(0)->label(), QStringLiteral("Ticker"));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return crawlerOnTheOutput(overlay) && crawlerOnTheOutput(overlay)->text() == QStringLiteral("I"); }, 5000));
    expectTheNewTitleOnTheOutput(feed, overlay, "after a restart");
    clickFirstTile(grid);
    delegate.applicationWillTerminate();
}

namespace {

// Three refreshes and a pass of the crawl.
int TSTextCrawlerEndToEnd_refreshPatience() { return TSTextCrawlerElement::refreshIntervalMs * 3 + 10000; }

// The crawler of the slide the players template editor is on.
std::shared_ptr<TSTextCrawlerElement> crawlerOf(TSEditorController* editor)
{
    const auto slide = editor ? editor->editingSlide() : nullptr;
    if (!slide)
        return nullptr;
    for (const auto& element : slide->displayElements())
        if (auto crawler = std::dynamic_pointer_cast<TSTextCrawlerElement>(element))
            return crawler;
    return nullptr;
}

// What Show put on the output keeps reading the feed: a new title reaches
// the engine within a refresh and a pass, and the reads go on after it.
void expectTheFeedReadAgain(FeedServer& feed, const char* road)
{
    SCOPED_TRACE(road);
    HandedTexts handed;
    const int requests = feed.requests();
    feed.title = longTitle;
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return handed.texts.contains(longTitle); },
                                         (TSTextCrawlerElement::refreshIntervalMs * 3) + 10000))
        << "the feed's new title did not reach the engine; handed: " << handed.texts.join(u'|').toStdString()
        << "; requests since: " << feed.requests() - requests;
    const int after = feed.requests();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return feed.requests() >= after + 2; },
                                         TSTextCrawlerElement::refreshIntervalMs * 3 + 5000))
        << "the feed is not read again after its new title: " << feed.requests() - after << " reads";
    feed.title = QStringLiteral("I");
}

} // namespace

// Players ▸ Group ▸ Edit, a crawler on a feed of 127.0.0.1, OK, Show: the
// output's crawler reads the feed every refresh and shows its new text at
// the next pass; the same after a restart.
TEST_F(TSTextCrawlerEndToEnd, AWebFeedShownFromThePlayersTemplateEditorIsReadAgain)
{
    FeedServer feed;
    {
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        ASSERT_TRUE(openBasketballInShownWindow(delegate));
        delegate.action(QStringLiteral("toggleOutputWindow"))->trigger();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.isOutputActive(); }, 5000));
        TSEditorController* editor = editPlayersTemplate(delegate, true);
        ASSERT_TRUE(editor) << "Players > Group > Edit did not open the players template editor";
        const auto crawler = newCrawler(editor, feed.url());
        ASSERT_TRUE(crawler);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return crawler->text() == QStringLiteral("I"); }, 5000))
            << "the feed was not read when its address was set: " << crawler->text().toStdString();
        crawler->setBounds(QRectF(0, 900, 1920, crawler->bounds().height()));
        QTest::mouseClick(editor->showButton(), Qt::LeftButton);
        TSTestSupport::processEventsFor(50);
        expectTheFeedReadAgain(feed, "by the players template editor's Show");
        delegate.applicationWillTerminate();
    }
    closeAllDocuments();

    // After a restart, the template's crawler shown again from its editor.
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    if (!delegate.sportViewController()) {
        ASSERT_TRUE(openBasketballInShownWindow(delegate));
    }
    if (!delegate.isOutputActive())
        delegate.action(QStringLiteral("toggleOutputWindow"))->trigger();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.isOutputActive(); }, 5000));
    TSEditorController* editor = editPlayersTemplate(delegate, false);
    ASSERT_TRUE(editor) << "Players > Group > Edit did not open the players template editor after the restart";
    const auto crawler = crawlerOf(editor);
    ASSERT_TRUE(crawler) << "the template kept its crawler";
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return crawler->text() == QStringLiteral("I"); }, 5000));
    QTest::mouseClick(editor->showButton(), Qt::LeftButton);
    TSTestSupport::processEventsFor(50);
    expectTheFeedReadAgain(feed, "after a restart");
    delegate.applicationWillTerminate();
}

// A feed that goes away for 30 s while its crawler is on the output: the
// crawl is blank while the feed refuses, the feed is still read every
// refresh, and once it answers again its text is on the output at the
// next pass.
TEST_F(TSTextCrawlerEndToEnd, AFeedThatComesBackIsReadAgainAndShown)
{
    FeedServer feed;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(openBasketballInShownWindow(delegate));
    delegate.action(QStringLiteral("toggleOutputWindow"))->trigger();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.isOutputActive(); }, 5000));
    TSEditorController* editor = editOverlay(delegate);
    ASSERT_TRUE(editor);
    const auto crawler = newCrawler(editor, feed.url());
    ASSERT_TRUE(crawler);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return crawler->text() == QStringLiteral("I"); }, 5000));
    crawler->setBounds(QRectF(0, 900, 1920, crawler->bounds().height()));
    QTest::mouseClick(editor->showButton(), Qt::LeftButton);
    TSTestSupport::processEventsFor(50);
    OverlayWindowController* overlay = delegate.overlayWindowController();
    const auto shown = crawlerOnTheOutput(overlay);
    ASSERT_TRUE(shown) << "no crawler on the output";
    ASSERT_TRUE(shown->isUpdaterRunning());
    HandedTexts handed;

    // The feed goes: the next read fails, the crawl goes blank.
    feed.stop();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return shown->text() == QStringLiteral(" "); },
                                         TSTextCrawlerEndToEnd_refreshPatience()))
        << "the failed read did not blank the crawl: " << shown->text().toStdString();
    // The blank waits for the end of the pass under way, then the reading
    // goes on.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return shown->isUpdaterRunning(); },
                                         TSTextCrawlerEndToEnd_refreshPatience()))
        << "the crawler stopped reading after the failed read (waiting for the end of its pass: "
        << shown->needsUpdate() << ")";
    // Down for 30 s in all, read on all along.
    QElapsedTimer outage;
    outage.start();
    while (outage.elapsed() < 30000) {
        TSTestSupport::processEventsFor(500);
        if (!shown->isUpdaterRunning() && !shown->needsUpdate())
            break;
    }
    EXPECT_TRUE(shown->isUpdaterRunning() || shown->needsUpdate()) << "the crawler stopped reading during the outage";

    // Back with a new title: on the output within a refresh and a pass.
    feed.title = longTitle;
    const int requests = feed.requests();
    ASSERT_TRUE(feed.start()) << "the feed's port is taken";
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return handed.texts.contains(longTitle); },
                                         TSTextCrawlerEndToEnd_refreshPatience()))
        << "the feed's text did not come back to the output; handed: " << handed.texts.join(u'|').toStdString()
        << "; reads since it came back: " << feed.requests() - requests << "; text: " << shown->text().toStdString();
    EXPECT_EQ(shown->text(), longTitle);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return shown->isUpdaterRunning(); }, 3000))
        << "the crawler is not read again after the feed came back";
    delegate.applicationWillTerminate();
}
