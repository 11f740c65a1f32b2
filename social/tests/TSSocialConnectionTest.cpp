// The connection base: the template file, the slides made from it, the
// search text, the transfers, and the request signing.

#include "TSAttributedString.h"
#include "TSDisplaySlide.h"
#include "TSImageElement.h"
#include "TSImageNamed.h"
#include "TSOAFetchedItem.h"
#include "TSOAuth.h"
#include "TSSocialTestSupport.h"
#include "TSTemplateDocument.h"
#include "TSTextAttributes.h"
#include "TSTextElement.h"
#include "TSTwitterConnection.h"
#include "TivDocumentController.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QTcpServer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

// The text is white so that tests can tell whether the template's own attributes survive when the
// text is replaced.
std::shared_ptr<TSTextElement> textElement(const QString& name, const QString& text)
{
    auto e = std::make_shared<TSTextElement>();
    e->setDisplayName(name);
    e->setBounds(QRectF(0, 0, 800, 100));
    e->setTextStorage(TSAttributedString(text, {{TSTextAttributeName::foregroundColor, QColor(Qt::white)}}));
    return e;
}

// A template of slides, each with the given elements.
std::shared_ptr<TSTemplateDocument> templateWith(const QList<QList<std::shared_ptr<TSDisplayElement>>>& slides)
{
    auto doc = std::make_shared<TSTemplateDocument>();
    doc->setWidth(1920);
    doc->setHeight(1080);
    for (const auto& elements : slides) {
        auto slide = std::make_shared<TSDisplaySlide>();
        // Inserting at the current size appends, so elements keep the order of the list and tests
        // can reach them by index.
        for (const auto& e : elements)
            slide->insertObjectInDisplayElementsAtIndex(e, slide->displayElements().size());
        doc->addSlidesObject(slide);
    }
    return doc;
}

// Gives the first element with that name. The result is null when no element has it and also when
// the one found is not a text element, so callers that use it directly rely on the name being
// there.
std::shared_ptr<TSTextElement> textNamed(const std::shared_ptr<TSDisplaySlide>& slide, const QString& name)
{
    for (const auto& e : slide->displayElements())
        if (e->displayName() == name)
            return std::dynamic_pointer_cast<TSTextElement>(e);
    return nullptr;
}

// The text has one hashtag and one mention for the colouring test. The screen name is stored
// without "@", so the sign seen on a slide must come from the connection.
std::shared_ptr<TSTweet> sampleTweet()
{
    auto tweet = std::make_shared<TSTweet>();
    tweet->setItemID(QStringLiteral("501"));
    tweet->setScreenName(QStringLiteral("club"));
    tweet->setPresentableName(QStringLiteral("The Club"));
    tweet->setText(QStringLiteral("What a #goal by @striker"));
    tweet->setDate(QDateTime(QDate(2024, 3, 9), QTime(18, 5, 0), Qt::UTC));
    return tweet;
}

// Adds nothing of its own; defaults(), path(), errors and the other shared members come from
// SocialTest.
class SocialConnectionTest : public SocialTest {};

TEST_F(SocialConnectionTest, TemplateFileIsCopiedOnceWithItsPictures)
{
    defaults().setObject(path(QStringLiteral("Support")), QStringLiteral("TivAppSupport"));
    TSSocialMediaConnection connection;
    int reports = 0;
    QObject::connect(&connection, &TSSocialMediaConnection::templateDocChanged, [&] { ++reports; });
    // Before a template is loaded there is nothing to list, so the menu is null.
    EXPECT_EQ(connection.templateMenu(), nullptr);
    connection.loadDataFile();
    const QString file = QDir(userData).filePath(QStringLiteral("SocialMedia.tiv6Template"));
    ASSERT_TRUE(QFileInfo(file).isFile());
    // A null QImage means the file is absent or cannot be decoded, so this checks the content of
    // the copied pictures as well as their presence.
    for (const char* name : {"UserIcon.png", "twitterLogo.png", "Image_Placeholder.png"})
        EXPECT_FALSE(QImage(path(QStringLiteral("Support/Template Images/")) + QString::fromLatin1(name)).isNull()) << name;
    ASSERT_NE(connection.templateDoc(), nullptr);
    EXPECT_EQ(reports, 1);
    const auto slides = connection.templateDoc()->slides();
    ASSERT_GE(slides.size(), 3);
    EXPECT_TRUE(errors.isEmpty());

    // The menu: one item per slide, the chosen one on, then "Edit Templates".
    std::unique_ptr<QMenu> menu(connection.templateMenu());
    ASSERT_NE(menu, nullptr);
    const auto actions = menu->actions();
    // The two extra actions are the separator and "Edit Templates".
    ASSERT_EQ(actions.size(), slides.size() + 2);
    EXPECT_EQ(actions[0]->text(), slides[0]->label());
    EXPECT_TRUE(actions[0]->isChecked());
    // Each slide's picture is drawn when the menu is first shown.
    EXPECT_TRUE(actions[0]->icon().isNull());
    // The signal is emitted by hand, which fills the icons without putting a menu on the screen.
    emit menu->aboutToShow();
    for (qsizetype i = 0; i < slides.size(); ++i)
        EXPECT_FALSE(actions[i]->icon().isNull()) << i;
    EXPECT_TRUE(actions[slides.size()]->isSeparator());
    EXPECT_EQ(actions.last()->text(), QStringLiteral("Edit Templates"));
    // The edit item carries -1, which is no slide index.
    EXPECT_EQ(actions.last()->data().toInt(), -1);
    actions[1]->trigger();
    EXPECT_EQ(connection.selectedTemplateSlideIndex(), 1);
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("TSSocialMediaSelectedTemplateIndex")), 1);
    // A negative index must leave the earlier choice of slide 1 in place.
    connection.selectATemplateSlide(-1);
    EXPECT_EQ(connection.selectedTemplateSlideIndex(), 1);
    actions.last()->trigger();
    EXPECT_EQ(mainViewType, 6);
    EXPECT_EQ(edited, connection.templateDoc());

    // A file already there is opened, never replaced.
    TivDocumentController::sharedDocumentController().removeDocument(connection.templateDoc());
    // With this picture gone, a second copy of the template would show itself by bringing it back.
    QFile::remove(path(QStringLiteral("Support/Template Images/UserIcon.png")));
    const auto firstDocument = connection.templateDoc();
    auto fresh = templateWith({{textElement(QStringLiteral("Social Text"), QStringLiteral("x"))}});
    TSError error;
    // The file on disk becomes a template with a single slide. The copied one had at least three,
    // so a count of 1 after loading proves that this file was read and not overwritten.
    ASSERT_TRUE(TSTestSupport::writeFile(file, fresh->dataOfType(TSTemplateDocumentType, &error)));
    connection.loadDataFile();
    ASSERT_NE(connection.templateDoc(), nullptr);
    EXPECT_NE(connection.templateDoc(), firstDocument);
    EXPECT_EQ(connection.templateDoc()->countOfSlides(), 1);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Support/Template Images/UserIcon.png"))));
    TivDocumentController::sharedDocumentController().removeDocument(connection.templateDoc());
}

TEST_F(SocialConnectionTest, UnwritableUserDataFolderShowsOneErrorAndNoMenu)
{
    // The user-data "folder" is a file: nothing can be copied into it.
    const QString blocker = path(QStringLiteral("blocker"));
    ASSERT_TRUE(TSTestSupport::writeFile(blocker, "x"));
    // A directory cannot be made below a plain file, so the copy fails whatever rights the user
    // running the test has.
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(blocker + QStringLiteral("/data"));
    TSSocialMediaConnection connection;
    connection.loadDataFile();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(connection.templateDoc(), nullptr);
    EXPECT_EQ(connection.templateMenu(), nullptr);
}

TEST_F(SocialConnectionTest, SlideForAPostFillsTheNamedElements)
{
    TSTwitterConnection connection;
    auto logo = std::make_shared<TSImageElement>();
    logo->setDisplayName(QStringLiteral("Service Logo"));
    auto other = textElement(QStringLiteral("Headline"), QStringLiteral("keep me"));
    // The slides serve separate cases: 0 has the named elements, 1 has tokens in a custom text,
    // and 2 has token marks that do not pair up.
    connection.setTemplateDoc(templateWith({
        {textElement(QStringLiteral("Social Text"), QStringLiteral("t")), textElement(QStringLiteral("Social Name"), QStringLiteral("n")),
         textElement(QStringLiteral("Social Screen Name"), QStringLiteral("s")), textElement(QStringLiteral("Social Date"), QStringLiteral("d")),
         logo, other},
        {textElement(QStringLiteral("Social Custom"), QStringLiteral("<#name#> (@<#screenname#>): <#caption#> <#unknown#>"))},
        {textElement(QStringLiteral("Social Custom"), QStringLiteral("odd #> then <#name"))},
    }));
    auto tweet = sampleTweet();
    auto slide = connection.slideForItem(tweet, false);
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(textNamed(slide, QStringLiteral("Social Text"))->text(), tweet->text());
    // Only the characters may change; the replaced text keeps the white of the template.
    EXPECT_EQ(textNamed(slide, QStringLiteral("Social Text"))->textAttributes().value(TSTextAttributeName::foregroundColor).value<QColor>(),
              QColor(Qt::white));
    EXPECT_EQ(textNamed(slide, QStringLiteral("Social Name"))->text(), QStringLiteral("The Club"));
    EXPECT_EQ(textNamed(slide, QStringLiteral("Social Screen Name"))->text(), QStringLiteral("@club"));
    EXPECT_EQ(textNamed(slide, QStringLiteral("Social Date"))->text(), TSSocialMediaConnection::slideDateText(tweet->date()));
    EXPECT_FALSE(textNamed(slide, QStringLiteral("Social Date"))->text().isEmpty());
    EXPECT_EQ(textNamed(slide, QStringLiteral("Headline"))->text(), QStringLiteral("keep me"));
    // The logo was inserted fifth, so index 4 is that image element and the static cast holds.
    EXPECT_EQ(TSImageName(std::static_pointer_cast<TSImageElement>(slide->displayElements()[4])->image()), QStringLiteral("twitterLogo"));
    // The template itself is untouched.
    EXPECT_EQ(textNamed(connection.templateDoc()->slides()[0], QStringLiteral("Social Text"))->text(), QStringLiteral("t"));

    // Without a presentable name that element is emptied; the rest is filled.
    tweet->setPresentableName(QString());
    // The slide is built again because the earlier one was filled from the tweet as it was then.
    slide = connection.slideForItem(tweet, false);
    EXPECT_EQ(textNamed(slide, QStringLiteral("Social Name"))->text(), QString());
    EXPECT_EQ(textNamed(slide, QStringLiteral("Social Screen Name"))->text(), QStringLiteral("@club"));
    tweet->setPresentableName(QStringLiteral("The Club"));

    // Tokens: known ones replaced, unknown ones kept.
    connection.selectATemplateSlide(1);
    // Here <#name#> gives "The Club", <#screenname#> gives "club" and <#caption#> gives the post's
    // text. The "@" in the result belongs to the template, so the token itself adds none.
    slide = connection.slideForItem(tweet, false);
    EXPECT_EQ(textNamed(slide, QStringLiteral("Social Custom"))->text(),
              QStringLiteral("The Club (@club): What a #goal by @striker <#unknown#>"));
    connection.selectATemplateSlide(2);
    slide = connection.slideForItem(tweet, false);
    // The closing mark comes before any opening one, and the last opening mark is never closed, so
    // there is no token and the text comes through unchanged.
    EXPECT_EQ(textNamed(slide, QStringLiteral("Social Custom"))->text(), QStringLiteral("odd #> then <#name"));

    // A stored index beyond the slides gives no slide.
    connection.selectATemplateSlide(7);
    // The template has indexes 0 to 2. An index of 7 gives null rather than falling back to
    // another slide.
    EXPECT_EQ(connection.slideForItem(tweet, false), nullptr);

    // A photo post takes the photo template's slide.
    connection.selectATemplateSlide(0);
    defaults().setInteger(1, QStringLiteral("TSTwitterMediaTemplateSelectionIndex"));
    tweet->setHasMediaLink(true);
    slide = connection.slideForItem(tweet, false);
    // Slide 0 is selected but has no "Social Custom" element. Finding one shows that the slide
    // came from the media setting, index 1.
    ASSERT_NE(textNamed(slide, QStringLiteral("Social Custom")), nullptr);
    defaults().setInteger(9, QStringLiteral("TSTwitterMediaTemplateSelectionIndex"));
    // The media index has the same rule: 9 is past the end, so the result is null even though the
    // selected slide 0 exists.
    EXPECT_EQ(connection.slideForItem(tweet, false), nullptr);
}

TEST_F(SocialConnectionTest, HashtagsAndMentionsAreColouredOnlyWhenAsked)
{
    TSSocialMediaConnection connection;
    connection.setTemplateDoc(templateWith({{textElement(QStringLiteral("Social Text"), QStringLiteral("t"))}}));
    const auto tweet = sampleTweet();
    const QColor highlight = QColor::fromRgbF(0.1f, 0.61f, 0.9f, 1.0f);
    // A setting of 1 asks for the highlight, and 2 leaves the template's colour.
    for (int setting : {1, 2}) {
        SCOPED_TRACE(setting);
        defaults().setInteger(setting, QStringLiteral("TSHightlightHashtagsUsers"));
        const auto slide = connection.slideForItem(tweet, false);
        const TSAttributedString text = textNamed(slide, QStringLiteral("Social Text"))->textStorage();
        // Colouring must not alter the characters. The lookups below also depend on this, since
        // they find each word by its position in the text.
        ASSERT_EQ(text.string(), tweet->text());
        auto colourAt = [&](const QString& word) {
            // Only the first character of the word is looked at, which is the "#" or "@" for the
            // marked words.
            return TSTextAttributes::foregroundColorOf(text.attributesAtIndex(text.string().indexOf(word)));
        };
        const QColor expected = setting == 1 ? highlight : QColor(Qt::white);
        EXPECT_EQ(colourAt(QStringLiteral("#goal")), expected);
        EXPECT_EQ(colourAt(QStringLiteral("@striker")), expected);
        EXPECT_EQ(colourAt(QStringLiteral("What")), QColor(Qt::white));
    }
}

TEST_F(SocialConnectionTest, SearchTextEncoding)
{
    // Reserved characters are encoded one by one, while spaces and letters outside ASCII pass
    // through as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {"a b", "a b"},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
    };
    for (const auto& [from, to] : cases)
        EXPECT_EQ(TSSocialMediaConnection::percentEncodeReserved(QString::fromUtf8(from)), QString::fromUtf8(to)) << from;
    TSSocialMediaConnection base;
    // A null string stays null, which isNull() tells apart from an empty one.
    EXPECT_TRUE(base.cleanupSearchString(QString()).isNull());
    // The base class drops the space and encodes the rest, so "#" becomes %23, the comma %2C and
    // "@" %40.
    EXPECT_EQ(base.cleanupSearchString(QStringLiteral("#goal, @club")), QStringLiteral("%23goal%2C%40club"));
    TSTwitterConnection twitter;
    // The Twitter version removes "#" and "@" and keeps the space between the words; only the
    // comma is encoded.
    EXPECT_EQ(twitter.cleanupSearchString(QStringLiteral("#goal, @club")), QStringLiteral("goal%2C club"));
}

TEST_F(SocialConnectionTest, TransfersWithoutIdentifiersAreKeptApart)
{
    // A peer that accepts and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/x").arg(silent.serverPort()));
    TSSocialMediaConnection connection;
    int calls = 0;
    TSOAFetchedItem* a = connection.fetchDataForURL(url, QString(), [&](const QByteArray&, const QString&) { ++calls; });
    // Both calls have the same URL and no identifier. If the second were taken for a repeat of the
    // first, the list would hold one item.
    TSOAFetchedItem* b = connection.fetchDataForURL(url, QString(), [&](const QByteArray&, const QString&) { ++calls; });
    ASSERT_EQ(connection.fetchedItems().size(), 2);
    EXPECT_NE(a->itemID(), b->itemID());
    EXPECT_TRUE(a->itemID().startsWith(QStringLiteral("0x")));
    connection.cancelTransferWithID(a->itemID());
    ASSERT_EQ(connection.fetchedItems().size(), 1);
    EXPECT_EQ(connection.fetchedItems()[0], b);
    // Cancelling by identifier must touch only its own transfer, so b is still running.
    EXPECT_EQ(b->state(), TSOAFetchedItem::NotFinished);
    connection.cancelAllTransfers();
    EXPECT_TRUE(connection.fetchedItems().isEmpty());
    // The event loop runs for a moment so that a late callback would be counted. None may come
    // after a transfer is cancelled.
    TSTestSupport::processEventsFor(50);
    EXPECT_EQ(calls, 0);
}

// The parent test sets this variable for its child. Without it the child's test skips itself, so
// an ordinary run of the whole program does not leave a transfer open.
constexpr const char* kPictureEndingChild = "TS_PICTURE_ENDING_CHILD";

// A peer on a thread of its own that takes one connection and never
// answers; it stops when it is destroyed, at the end of the program.
class SilentPeerThread {
public:
    // If a socket call fails, the port stays 0 and no thread starts, which the test checks before
    // using the peer.
    SilentPeerThread()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed structure leaves the port at 0, so the system picks a free one and
        // getsockname() reads it back.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(m_listener, 1) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        // The port is written before the thread starts and not changed afterwards, so it needs no
        // atomic.
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { watch(); });
    }
    ~SilentPeerThread()
    {
        // The order matters: the flag ends the polling, the join waits for the thread, and only
        // then is the listener closed, because the thread may still be polling it.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    int port() const { return m_port; }
    bool accepted() const { return m_accepted; }

private:
    // Polls in short steps so that the destructor's stop is seen.
    bool readable(int fd)
    {
        pollfd entry{fd, POLLIN, 0};
        while (!m_stop) {
            // The wait is at most 50 milliseconds, then the flag is read again. A hang-up or an
            // error also counts as readable; the accept() or recv() that follows then reports it.
            if (::poll(&entry, 1, 50) > 0)
                return true;
        }
        return false;
    }
    void watch()
    {
        if (!readable(m_listener))
            return;
        const int peer = ::accept(m_listener, nullptr, nullptr);
        if (peer < 0)
            return;
        m_accepted = true;
        char buffer[4096];
        // Reads and discards the request without replying. recv() gives 0 when the client closes
        // and a negative value on an error, and both end the loop.
        while (readable(peer) && ::recv(peer, buffer, sizeof buffer, 0) > 0) {
        }
        ::close(peer);
    }

    // The value -1 means no socket was opened, so the destructor has nothing to close.
    int m_listener = -1;
    int m_port = 0;
    // The two flags are atomic because one thread writes them while the other reads them.
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_accepted{false};
    std::thread m_thread;
};

// Run by the test below in a child process: it returns with a picture on
// its way, so the application object is destroyed with the transfer open.
TEST(TSOAFetchedItemEnding, ChildEndsWithAPictureOnItsWay)
{
    if (qEnvironmentVariableIsEmpty(kPictureEndingChild))
        GTEST_SKIP() << "run in a child process by TheApplicationsEndTakesAPictureOnItsWayWithIt";
    // Being static, the peer outlives this function and main(). A local one would close the
    // connection as the test returned, and the transfer would end before the application object
    // did.
    static SilentPeerThread peer;
    ASSERT_NE(peer.port(), 0);
    TSOAFetchedItem::fetchImage(QUrl(QStringLiteral("http://127.0.0.1:%1/p.png").arg(peer.port())), nullptr,
                                [](const QImage&) {});
    // Once the peer has accepted, the transfer is certainly under way when the test returns. The
    // limit of 30 seconds lies well inside the 120 that the parent waits.
    ASSERT_TRUE(TSTestSupport::waitUntil([] { return peer.accepted(); }, 30000));
}

// The network thread's transfers go before the application object does:
// after it, that thread gets no event any more, and the sanitizer build's
// leak check at the child's end finds what would be left behind.
TEST(TSOAFetchedItemEnding, TheApplicationsEndTakesAPictureOnItsWayWithIt)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variable is added to a copy of the current environment, so the child keeps the library
    // paths and other settings it needs to start.
    environment.insert(QString::fromLatin1(kPictureEndingChild), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Both channels are read as one, so anything the child writes to its error channel shows up in
    // the messages below.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The child is this same program. The filter names only the other test, so the child does not
    // start a child of its own.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TSOAFetchedItemEnding.ChildEndsWithAPictureOnItsWay")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    // A crash while the child shuts down is reported here, apart from a plain non-zero exit code.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // An exit code of 0 is not enough: a filter that matches nothing, or a skipped test, also ends
    // with 0. The output must therefore show one test passed and none skipped.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
    EXPECT_FALSE(output.contains("SKIPPED")) << output.toStdString();
}

TEST_F(SocialConnectionTest, NetworkJSONIsCheckedBeforeUse)
{
    // An array is valid JSON but not a dictionary, so it gives an empty object just as broken text
    // does.
    EXPECT_TRUE(TSSocialMediaConnection::dictionaryForJSONData("[1,2]").isEmpty());
    EXPECT_TRUE(TSSocialMediaConnection::dictionaryForJSONData("{broken").isEmpty());
    EXPECT_EQ(TSSocialMediaConnection::dictionaryForJSONData(R"({"a":1})").value(QStringLiteral("a")).toInt(), 1);
    // The text is well formed, so only its size can cause the refusal. The value alone fills the
    // limit, and the surrounding characters add 8 bytes to it.
    QByteArray huge = "{\"a\":\"" + QByteArray(TSSocialMediaConnection::maximumJSONSize, 'x') + "\"}";
    EXPECT_TRUE(TSSocialMediaConnection::dictionaryForJSONData(huge).isEmpty());
}

TEST(TSOAuth, SignatureMatchesThePublishedExample)
{
    // The worked example of the service's request-signing guide.
    const QUrl url(QStringLiteral("https://api.twitter.com/1.1/statuses/update.json?include_entities=true"));
    const TSOAuth::Parameters parameters{
        {QStringLiteral("status"), QStringLiteral("Hello Ladies + Gentlemen, a signed OAuth request!")},
        {QStringLiteral("oauth_consumer_key"), QStringLiteral("xvz1evFS4wEEPTGEFPHBog")},
        {QStringLiteral("oauth_nonce"), QStringLiteral("kYjzVBB8Y0ZFabxSWbWovY3uYSQ2pTgmZeNu2VS4cg")},
        {QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1")},
        {QStringLiteral("oauth_timestamp"), QStringLiteral("1318622958")},
        {QStringLiteral("oauth_token"), QStringLiteral("379629081-TrCcUDmFiGpMDrEGElAFRpVFFO2IwXVlP3tqZFKd")},
        {QStringLiteral("oauth_version"), QStringLiteral("1.0")}};
    const QString base = TSOAuth::signatureBaseString("POST", url, parameters);
    // The query has moved out of the address into the sorted parameters, where include_entities
    // comes before the oauth_ names. The joined list is encoded as a whole, so "=" becomes %3D and
    // "&" becomes %26.
    EXPECT_TRUE(base.startsWith(QStringLiteral("POST&https%3A%2F%2Fapi.twitter.com%2F1.1%2Fstatuses%2Fupdate.json&include_entities%3Dtrue%26oauth_consumer_key")));
    EXPECT_EQ(TSOAuth::signature(base, QStringLiteral("kAcSOqF21Fu85e7zjz7ZN2U4ZRhfV3WpwPAoE3Z7kBw"),
                                 QStringLiteral("LswwdoUaIvS8ltyTt5jkRh4J50vUPVVHtR2YPi5kE")),
              QStringLiteral("hCtSmYh+iHYCEqBWrE7C7hYmtUk="));
    // The header carries every oauth_ parameter and the signature, encoded.
    const QByteArray header = TSOAuth::authorizationHeader("POST", url, {}, {QStringLiteral("k"), QStringLiteral("s")},
                                                           {QStringLiteral("t"), QStringLiteral("ts"), QString()},
                                                           {{QStringLiteral("oauth_callback"), QStringLiteral("http://127.0.0.1/cb?a=1")}});
    QStringList names;
    // Parsing the header back checks that the writer and the reader of the header agree on its
    // form.
    for (const auto& [name, value] : TSOAuth::parseAuthorizationHeader(header))
        names << name;
    EXPECT_TRUE(names.contains(QStringLiteral("oauth_signature")));
    EXPECT_TRUE(names.contains(QStringLiteral("oauth_callback")));
    // This looks at the raw header because the parsed value would not show how the callback was
    // encoded.
    EXPECT_TRUE(header.contains("oauth_callback=\"http%3A%2F%2F127.0.0.1%2Fcb%3Fa%3D1\""));
}

} // namespace
