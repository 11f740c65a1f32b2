/*
 * Checks the crawler element along the way its text takes: a source is normalised and matched to a
 * type, read from a file or the web, cleaned or parsed as a feed, put into the element, cut into
 * segments and drawn. File reads finish inside the call, while web reads need the event loop, so
 * those tests wait with waitUntil and are answered by a small local server on the same thread.
 * Calling TSShapeElement::setSource by its qualified name stores a source without the crawler's
 * own reading and choice of type; tests use it to set up a state first. The refresh tests call the
 * updater's methods directly instead of waiting for its interval.
 */
#include "TSGraphicsContext.h"
#include "TSModelTestSupport.h"
#include "TSTestSupport.h"
#include "TSTextCrawlerElement.h"
#include "TSXMLClassRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace A = TSTextAttributeName;

namespace {

QVariantMap attributes(double size = 32, const QColor& color = Qt::white)
{
    return {{A::font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), size)}, {A::foregroundColor, color}};
}

// The height in bounds does not last: the element fits itself to one line of its text, so tests
// read height() and do not rely on the 60 given here.
std::shared_ptr<TSTextCrawlerElement> crawler(const QString& text, double size = 32,
                                              const QRectF& bounds = QRectF(0, 900, 1920, 60))
{
    auto element = std::make_shared<TSTextCrawlerElement>();
    element->setBounds(bounds);
    element->setTextStorage(TSAttributedString(text, attributes(size)));
    return element;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& data)
{
    const QString path = dir.filePath(name);
    // A failed write is recorded, and the path is returned all the same; ASSERT cannot be used in
    // a function that returns a value.
    EXPECT_TRUE(TSTestSupport::writeFile(path, data));
    return path;
}

// A small web server on 127.0.0.1: every request is answered by respond(),
// which writes the whole answer (status line, headers, body) to the socket.
class TestFeedServer {
public:
    using Responder = std::function<void(QTcpSocket*)>;
    explicit TestFeedServer(Responder respond) : m_respond(std::move(respond))
    {
        // Port 0 lets the system choose a free port, so url() has to ask the server for the
        // number.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        // Runs from the event loop of the thread that made the server, so no request is answered
        // until the test processes events.
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                // The socket is the context object, so this connection ends when the socket is
                // deleted after it disconnects.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    // A request can arrive in pieces. The answer waits for the blank line that
                    // ends the headers.
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    ++m_requests;
                    m_respond(socket);
                    // Closes once the written bytes have gone out, so a large answer is not cut
                    // off by this call.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QUrl url(const QString& path = QStringLiteral("/feed.xml")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    int requests() const { return m_requests; }
    QByteArray lastRequest() const { return m_request; }

    static Responder body(const QByteArray& body, int status = 200)
    {
        // Keeps its own copies of body and status, because the answer is written long after body()
        // has returned.
        return [body, status](QTcpSocket* socket) {
            socket->write(QByteArray("HTTP/1.1 ") + QByteArray::number(status) + " X\r\nContent-Type: text/xml\r\n"
                          + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n"
                          + body);
        };
    }

private:
    QTcpServer m_server;
    Responder m_respond;
    QByteArray m_request;
    int m_requests = 0;
};

// Reads a web source and waits for its answer.
void readWebSource(TSTextCrawlerElement& element)
{
    bool done = false;
    // The argument tells whether the text changed. It is ignored here, since an answer without a
    // change also ends the wait.
    element.updateContents([&](bool) { done = true; });
    // A timeout returns from this helper alone; the calling test goes on to its own checks.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return done; }, 10000));
}

// Four items, of which three give text: A has both parts, B just a title, z just a description.
// The last has neither and must not leave an empty entry or a spare delimiter.
const QByteArray threeItemFeed = R"(<?xml version="1.0"?>
<rss version="2.0"><channel><title>Scores</title>
<item><title>A</title><description>x</description></item>
<item><title>B</title></item>
<item><description>z</description></item>
<item><link>nothing to show</link></item>
</channel></rss>)";

bool hasAlpha(const QImage& image)
{
    // Asks for a pixel that is more than half covered, so faint edges of smoothed drawing do not
    // count as content.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                return true;
    return false;
}

} // namespace

TEST(TSTextCrawlerElement, FixedBehaviourAndDefaults)
{
    auto element = crawler(QStringLiteral("Scores"));
    EXPECT_EQ(element->className(), QStringLiteral("TSTextCrawlerElement"));
    EXPECT_EQ(element->elementPasteboardType(), QStringLiteral("com.tessmoor.pasteboardType.textCrawlerElement"));
    EXPECT_EQ(element->elementType(), 0u);
    EXPECT_EQ(element->textCrawlerType(), 0);
    EXPECT_FLOAT_EQ(element->textCrawlerSpeed(), 5.0f);
    EXPECT_EQ(element->loopBehavior(), 0);
    EXPECT_EQ(element->rssParsingStyle(), 0);
    EXPECT_EQ(element->textCrawlerSectionDelimiter(), QStringLiteral(" \u2022 "));
    EXPECT_FALSE(element->canSetDrawingFill());
    EXPECT_FALSE(element->canSetDrawingStroke());
    EXPECT_FALSE(element->canSetAngle());
    EXPECT_FALSE(element->canSetOpacity());
    EXPECT_TRUE(element->canSetDrawingShadow());
    EXPECT_EQ(element->newEditingViewWithSuperviewBounds(QRectF(0, 0, 10, 10)), nullptr);
    EXPECT_FALSE(element->valueForKey(QStringLiteral("canSetOpacity")).toBool());
    // The height always fits one line of the first character.
    EXPECT_TRUE(element->adjustsHeightToFit());
    // Both ways of switching the fitting off, the setter and the key, are accepted without effect.
    element->setAdjustsHeightToFit(false);
    element->setValueForKey(QStringLiteral("adjustsHeightToFit"), false);
    EXPECT_TRUE(element->adjustsHeightToFit());
    // The expected height comes from laying out just "S", the first character, with the same
    // attributes, so it follows the installed font instead of a fixed number.
    const double line = TSLayoutManager::sharedLayoutManager().layout(TSAttributedString(QStringLiteral("S"), attributes()))
                            ->usedRect().height();
    EXPECT_DOUBLE_EQ(element->naturalSize().height(), line);
    EXPECT_DOUBLE_EQ(element->naturalSize().width(), 1920);
    // The element was made with a height of 60; the fitted line height has replaced it.
    EXPECT_DOUBLE_EQ(element->height(), line);
    // The prototype is a crawler with the text element's look.
    const auto prototype = TSTextCrawlerElement::prototypeElementWithSource(QUrl());
    EXPECT_EQ(prototype->className(), QStringLiteral("TSTextCrawlerElement"));
    EXPECT_EQ(prototype->text(), TSTextElement::placeholderText);
    EXPECT_TRUE(prototype->adjustsHeightToFit());
}

TEST(TSTextCrawlerElement, SourcesAreNormalisedAndFollowTheType)
{
    auto element = crawler(QStringLiteral("x"));
    struct Row {
        const char* name;
        QVariant value;
        QUrl expected;
    } rows[] = {
        {"a host and path without a scheme is a web address", QStringLiteral("example.com/news/feed.xml"),
         QUrl(QStringLiteral("http://example.com/news/feed.xml"))},
        {"white space around an address is trimmed", QStringLiteral("  https://example.com/rss \n"),
         QUrl(QStringLiteral("https://example.com/rss"))},
        {"a URL without a scheme", QVariant(QUrl(QStringLiteral("example.com/a"))), QUrl(QStringLiteral("http://example.com/a"))},
        {"an absolute path is a file", QStringLiteral("/tmp/ticker.txt"), QUrl::fromLocalFile(QStringLiteral("/tmp/ticker.txt"))},
        {"a file URL stays", QVariant(QUrl::fromLocalFile(QStringLiteral("/tmp/t.txt"))),
         QUrl::fromLocalFile(QStringLiteral("/tmp/t.txt"))},
        {"a web URL stays", QVariant(QUrl(QStringLiteral("http://h/f"))), QUrl(QStringLiteral("http://h/f"))},
        {"nothing", QVariant(), QUrl()},
        {"an empty string", QStringLiteral("   "), QUrl()},
    };
    // The rows go through validateSource alone, which answers the normalised URL; nothing is
    // stored or read. Text of nothing but spaces gives an empty URL, as an empty value does.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(element->validateSource(row.value), row.expected);
    }

    // The type keeps only the kind of source it reads.
    const QUrl web(QStringLiteral("http://127.0.0.1:9/feed"));
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/nonexistent/ticker.txt"));
    // Type 0 keeps no source, 1 a web address and 2 a file. A number outside these, 7, keeps
    // either kind.
    struct TypeRow {
        qint64 type;
        QUrl source;
        bool kept;
    } types[] = {{0, web, false}, {0, file, false}, {1, web, true}, {1, file, false},
                 {2, web, false}, {2, file, true},  {7, web, true},  {7, file, true}};
    for (const TypeRow& row : types) {
        SCOPED_TRACE(row.type);
        auto e = crawler(QStringLiteral("x"));
        e->TSShapeElement::setSource(QVariant(row.source)); // without reading it
        // The element is of type 0 from the start, so in the first two rows setting the same type
        // again must still drop the source.
        e->setTextCrawlerType(row.type);
        EXPECT_EQ(e->textCrawlerType(), row.type);
        EXPECT_EQ(e->source(), row.kept ? row.source : QUrl());
    }
}

// A source set on a crawler gives it the type that keeps it, so that the
// copy shown on the output keeps the source and is read again; a file
// written with type 0 beside a source reads as that source's type.
TEST(TSTextCrawlerElement, ASetSourceGivesTheTypeThatTheOutputsCopyKeeps)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("ticker.txt"), "From the file");
    const QUrl file = QUrl::fromLocalFile(path);
    const QUrl web(QStringLiteral("http://127.0.0.1:9/feed.xml"));
    struct Row {
        const char* name;
        qint64 typeBefore;
        QUrl source;
        qint64 type;
    } rows[] = {
        {"a web address on a typed crawler", 0, web, 1},
        {"a file on a typed crawler", 0, file, 2},
        {"a web address on a file crawler", 2, web, 1},
        {"a file on a web crawler", 1, file, 2},
        {"a web address on a web crawler", 1, web, 1},
        {"another type keeps its own", 7, file, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto e = crawler(QStringLiteral("x"));
        // Set before the source, because setSource then chooses the type: 1 for the web, 2 for a
        // file, while an unlisted type such as 7 stays.
        e->setTextCrawlerType(row.typeBefore);
        e->setSource(row.source);
        EXPECT_EQ(e->textCrawlerType(), row.type);
        EXPECT_EQ(e->source(), row.source);
        // The copy is checked because a type that does not fit the source would drop it there,
        // although the original still looks right.
        const auto copy = std::static_pointer_cast<TSTextCrawlerElement>(e->copy());
        EXPECT_EQ(copy->source(), row.source) << "the copy lost its source";
        EXPECT_EQ(copy->textCrawlerType(), row.type);
    }
    // Typed text again: no source, and the copy has none.
    auto e = crawler(QStringLiteral("x"));
    e->setSource(file);
    e->setTextCrawlerType(0);
    EXPECT_EQ(e->source(), QUrl());
    EXPECT_EQ(std::static_pointer_cast<TSTextCrawlerElement>(e->copy())->source(), QUrl());

    // Written with type 0 and a source (as earlier versions wrote it).
    auto old = crawler(QStringLiteral("x"));
    old->TSShapeElement::setSource(QVariant(file));
    // The qualified call above must leave the type at 0. Otherwise the XML would not hold the
    // mismatch that is to be read back.
    ASSERT_EQ(old->textCrawlerType(), 0);
    const auto back = TSTextCrawlerElement::initWithTSXMLNode(old->tsXMLElement());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->textCrawlerType(), 2);
    // The XML was written with the text "x", so this text shows that the file was read while the
    // element was being made.
    EXPECT_EQ(back->text(), QStringLiteral("From the file"));
    EXPECT_EQ(std::static_pointer_cast<TSTextCrawlerElement>(back->copy())->source(), file);
    // Type 0 without a source stays typed text.
    const auto typed = TSTextCrawlerElement::initWithTSXMLNode(crawler(QStringLiteral("typed"))->tsXMLElement());
    EXPECT_EQ(typed->textCrawlerType(), 0);
    EXPECT_EQ(typed->text(), QStringLiteral("typed"));
}

TEST(TSTextCrawlerElement, FetchedTextIsCleaned)
{
    // A tag runs from a "<" to the next ">" with at least one character between. In "<<a>b>c" the
    // first four characters go and "b>c" stays. CR and LF each become a space, which gives the two
    // spaces after "Word".
    struct Row {
        const char* name;
        QString in;
        QString out;
    } rows[] = {
        {"en dash entity becomes one em dash", QStringLiteral("Home&#8211;Away"), QStringLiteral("Home\u2014Away")},
        {"em dash entity becomes two", QStringLiteral("a&#8212;b"), QStringLiteral("a\u2014\u2014b")},
        {"quotes and ellipsis", QStringLiteral("&#8220;Go&#8221; &#8216;on&#8217;&#8218;&#8230;"),
         QStringLiteral("\"Go\" 'on',...")},
        {"no-break space", QStringLiteral("a&nbsp;b"), QStringLiteral("a b")},
        {"bold tags and CR LF leave two spaces", QStringLiteral("<b>Word</b>\r\n"), QStringLiteral("Word  ")},
        {"other entities stay", QStringLiteral("&amp; &#169;"), QStringLiteral("&amp; &#169;")},
        {"an empty pair is no tag", QStringLiteral("a <> b"), QStringLiteral("a <> b")},
        {"a tag that opens inside a tag", QStringLiteral("<<a>b>c"), QStringLiteral("b>c")},
        {"an unclosed tag stays", QStringLiteral("x < y"), QStringLiteral("x < y")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TSTextCrawlerElement::stringByStrippingHTMLTags(row.in), row.out);
    }
    // Hostile input is cleaned in linear time.
    QElapsedTimer timer;
    timer.start();
    // No ">" follows, so nothing is removed. A search to the end of the text from each "<" would
    // take about 2 × 10¹² steps; the time limit catches that.
    const QString hostile = QString(2'000'000, QLatin1Char('<'));
    EXPECT_EQ(TSTextCrawlerElement::stringByStrippingHTMLTags(hostile).size(), hostile.size());
    EXPECT_LT(timer.elapsed(), 2000);
}

TEST(TSTextCrawlerElement, FeedItemsBecomeOneLine)
{
    auto element = crawler(QStringLiteral("x"));
    const TSXMLDocument feed = TSXMLDocument::initWithXMLString(QString::fromUtf8(threeItemFeed));
    ASSERT_FALSE(feed.isNull());
    // In style 0 the title is used, and the description steps in where there is none, as for "z".
    EXPECT_EQ(element->parsedXMLDocument(feed), QStringLiteral("A \u2022 B \u2022 z"));
    element->setRssParsingStyle(1);
    // In style 1 title and description are joined by a colon. An item with one of them shows that
    // one without a colon.
    EXPECT_EQ(element->parsedXMLDocument(feed), QStringLiteral("A: x \u2022 B \u2022 z"));
    // A null delimiter means none: "A: x", "B" and "z" run together, with no return to the default
    // bullet.
    element->setTextCrawlerSectionDelimiter(QString());
    EXPECT_EQ(element->parsedXMLDocument(feed), QStringLiteral("A: xBz"));
    // The last title of an item counts; a channel without items is empty.
    EXPECT_EQ(element->parsedXMLDocument(TSXMLDocument::initWithXMLString(QStringLiteral(
                  "<rss><channel><item><title>old</title><title>new</title></item></channel></rss>"))),
              QStringLiteral("new"));
    // The result is an empty text, but it is a value. The documents below give no value at all;
    // there the channel is missing, is not the first element in rss, or lies under another root.
    EXPECT_EQ(element->parsedXMLDocument(TSXMLDocument::initWithXMLString(QStringLiteral("<rss><channel/></rss>"))),
              QStringLiteral(""));
    // Not a feed: no items.
    for (const char* xml : {"<rss><title>t</title><channel/></rss>", "<rss/>", "<feed><channel/></feed>"})
        EXPECT_FALSE(element->parsedXMLDocument(TSXMLDocument::initWithXMLString(QString::fromLatin1(xml))).has_value())
            << xml;
}

TEST(TSTextCrawlerElement, TextFileSourceReplacesTheText)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("ticker.txt"), "Home 3 <b>Away</b> 1\nFinal");
    TSModelTestDocument doc;
    auto element = crawler(QStringLiteral("typed"));
    element->setSlide(doc.slide);
    // The source and the text it brings are changed in one undo step, and the step carries an
    // action name.
    const QString action = doc.step([&] { element->setSource(QUrl::fromLocalFile(path)); });
    EXPECT_FALSE(action.isEmpty());
    // A file is read as it is written (no feed parsing), then cleaned.
    EXPECT_EQ(element->text(), QStringLiteral("Home 3 Away 1 Final"));
    // The text keeps the element's attributes.
    EXPECT_EQ(TSTextAttributes::fontOf(element->textAttributes()).pointSizeF(), 32);
    doc.undo()->undo();
    EXPECT_TRUE(element->source().isEmpty());

    element->setSource(QUrl::fromLocalFile(path));
    // Starts as the opposite of the expected answer, so a callback that is not run fails the
    // check. It is read right after the call because a file is read before updateContents returns.
    bool changed = true;
    element->updateContents([&](bool c) { changed = c; });
    EXPECT_FALSE(changed);
    // Rewriting the file changes nothing in the element until updateContents is called again.
    TSTestSupport::writeFile(path, "New score");
    element->updateContents([&](bool c) { changed = c; });
    EXPECT_TRUE(changed);
    EXPECT_EQ(element->text(), QStringLiteral("New score"));
    // A feed in a file is not parsed as one.
    TSTestSupport::writeFile(path, "<rss><channel><item><title>T</title></item></channel></rss>");
    element->updateContents();
    EXPECT_EQ(element->text(), QStringLiteral("T"));

    // Unreadable sources give a single space.
    struct Row {
        const char* name;
        QString path;
    } rows[] = {
        {"a missing file", dir.filePath(QStringLiteral("missing.txt"))},
        {"an empty file", writeFile(dir, QStringLiteral("empty.txt"), QByteArray())},
        {"a file above the size limit",
         writeFile(dir, QStringLiteral("big.txt"), QByteArray(TSTextCrawlerElement::maximumSourceSize + 1, 'a'))},
        {"a folder", dir.path()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto e = crawler(QStringLiteral("before"));
        // Stored without reading, so the text is still "before" when the updater starts and the
        // single space can come just from the read that follows.
        e->TSShapeElement::setSource(QVariant(QUrl::fromLocalFile(row.path)));
        e->startTextCrawlerUpdaterOnLayer(2);
        e->updateContents();
        EXPECT_EQ(e->text(), QStringLiteral(" "));
        // Read again at the next refresh: the source may come back.
        EXPECT_TRUE(e->isUpdaterRunning());
    }
    // RTF is read as rich text.
    auto rich = crawler(QStringLiteral("x"));
    rich->setSource(QUrl::fromLocalFile(writeFile(dir, QStringLiteral("t.rtf"), "{\\rtf1\\ansi {\\b Bold} news}")));
    EXPECT_EQ(rich->text(), QStringLiteral("Bold news"));
    // An HTML page is read as the text it shows: entities read, blocks on one
    // line, no title, style, script or pictures.
    auto page = crawler(QStringLiteral("x"));
    page->setSource(QUrl::fromLocalFile(writeFile(
        dir, QStringLiteral("page.html"),
        "\n  <!DOCTYPE html>\n<html><head><title>Page</title><style>p { color: red }</style>"
        "<script>var x = 1;</script></head><body><p>Home&nbsp;3 &amp; Away&nbsp;1</p>"
        "<p>Final<img src=\"missing.png\"></p></body></html>")));
    // Unlike stringByStrippingHTMLTags, which leaves "&amp;" alone, reading a page turns it into
    // "&". The two paragraphs are parted by one space.
    EXPECT_EQ(page->text(), QStringLiteral("Home 3 & Away 1 Final"));
}

TEST(TSTextCrawlerElement, WebFeedsAreReadAsUntrustedData)
{
    // The server's answer and the text expected from it. Where the feed cannot be parsed or has no
    // channel first, the tags are stripped and what lies between them is kept, as in "HeadT";
    // refused answers become a single space.
    struct Row {
        const char* name;
        TestFeedServer::Responder respond;
        QString text;
    } rows[] = {
        {"a valid feed", TestFeedServer::body(threeItemFeed), QStringLiteral("A \u2022 B \u2022 z")},
        {"a malformed feed is cleaned plain text",
         TestFeedServer::body("<rss><channel><item><title>Broken</title></item>"), QStringLiteral("Broken")},
        {"a document without a channel first is plain text",
         TestFeedServer::body("<rss><title>Head</title><channel><item><title>T</title></item></channel></rss>"),
         QStringLiteral("HeadT")},
        {"plain text", TestFeedServer::body("Breaking &#8211; news"), QStringLiteral("Breaking \u2014 news")},
        {"an HTML page is the text it shows",
         TestFeedServer::body("<HTML><body><h1>Score</h1><p>Home&nbsp;3 &amp; Away&nbsp;1</p></body></HTML>"),
         QStringLiteral("Score Home 3 & Away 1")},
        {"entities of an internal DTD are not expanded",
         TestFeedServer::body("<!DOCTYPE rss [<!ENTITY boom \"BOOM\">]><rss><channel><item><title>a&boom;b</title>"
                              "</item></channel></rss>"),
         QStringLiteral("ab")},
        {"an error status", TestFeedServer::body("Not here", 404), QStringLiteral(" ")},
        {"a declared length above the limit",
         [](QTcpSocket* socket) {
             // Announces too many bytes but sends three, so the header alone has to be enough to
             // refuse the answer.
             socket->write("HTTP/1.1 200 OK\r\nContent-Length: "
                           + QByteArray::number(TSTextCrawlerElement::maximumSourceSize + 1) + "\r\n\r\nabc");
         },
         QStringLiteral(" ")},
        {"an undeclared length above the limit",
         [](QTcpSocket* socket) {
             // Without a length the reader cannot know the size beforehand; it has to count the
             // bytes as they come in and give up past the limit.
             socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
             socket->write(QByteArray(TSTextCrawlerElement::maximumSourceSize + 4096, 'a'));
         },
         QStringLiteral(" ")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestFeedServer server(row.respond);
        auto element = crawler(QStringLiteral("before"));
        // Stored without starting a read, so that readWebSource makes the one request that is
        // counted below.
        element->TSShapeElement::setSource(QVariant(server.url()));
        element->setTextCrawlerType(1);
        readWebSource(*element);
        EXPECT_EQ(element->text(), row.text);
        EXPECT_EQ(server.requests(), 1);
        // The reading state must end with the answer in the failing rows as well, not just after a
        // good feed.
        EXPECT_FALSE(element->isReadingSource());
    }

    // Setting a web source reads it when the answer arrives.
    TestFeedServer server(TestFeedServer::body(threeItemFeed));
    auto element = crawler(QStringLiteral("before"));
    element->setSource(server.url());
    // No events have been processed since the request was started, so the answer cannot have
    // arrived yet and the old text is still shown.
    EXPECT_EQ(element->text(), QStringLiteral("before"));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return element->text() != QLatin1String("before"); }));
    EXPECT_EQ(element->text(), QStringLiteral("A \u2022 B \u2022 z"));
    EXPECT_TRUE(server.lastRequest().startsWith("GET /feed.xml HTTP/1.1"));
    // Only web and file addresses are read.
    auto other = crawler(QStringLiteral("before"));
    other->TSShapeElement::setSource(QVariant(QUrl(QStringLiteral("ftp://127.0.0.1/feed"))));
    other->updateContents();
    // Refused within the call: there is no wait before this check, unlike for web addresses.
    EXPECT_EQ(other->text(), QStringLiteral(" "));
    // An element released while its read runs is not touched by the answer.
    {
        auto released = crawler(QStringLiteral("before"));
        // Starts a read and then drops the last reference at the closing brace, before an answer
        // can arrive.
        released->setSource(server.url());
    }
    // Gives the answer time to arrive. There is no check to make; a callback that used the deleted
    // element would show as a crash or in a memory checker.
    TSTestSupport::processEventsFor(100);
}

TEST(TSTextCrawlerElement, RefreshCycleHandsChangedTextOnAtTheNextLoop)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("ticker.txt"), "one");
    auto slide = std::make_shared<TSDisplaySlide>();
    auto element = crawler(QStringLiteral("x"));
    slide->addElement(element);
    element->setSource(QUrl::fromLocalFile(path));
    // The source is in place and has been read, yet the updater does not run until it is started
    // with a layer.
    element->setTextCrawlerType(2);
    EXPECT_FALSE(element->isUpdaterRunning());

    element->startTextCrawlerUpdaterOnLayer(3);
    EXPECT_TRUE(element->isUpdaterRunning());
    EXPECT_EQ(element->updaterInterval(), TSTextCrawlerElement::refreshIntervalMs);
    EXPECT_EQ(TSTextCrawlerElement::refreshIntervalMs, 10000);
    EXPECT_EQ(element->updaterLayer(), 3);
    // The same text: nothing changes, the updater goes on.
    element->updateTextCrawler();
    EXPECT_FALSE(element->needsUpdate());
    EXPECT_TRUE(element->isUpdaterRunning());
    // With nothing to hand over this has no effect; it must not stop the updater.
    element->updateIfNeeded();
    EXPECT_TRUE(element->isUpdaterRunning());
    // A new text: the flag is set and the source is not read again...
    TSTestSupport::writeFile(path, "two");
    // The text is new at once, but the updater stops: a second read before the hand-over could
    // replace text that has not been shown yet.
    element->updateTextCrawler();
    EXPECT_EQ(element->text(), QStringLiteral("two"));
    EXPECT_TRUE(element->needsUpdate());
    EXPECT_FALSE(element->isUpdaterRunning());
    // ...until the ticker loops and the engine has it.
    element->updateIfNeeded();
    EXPECT_FALSE(element->needsUpdate());
    EXPECT_TRUE(element->isUpdaterRunning());
    // The layer given at the start is remembered through the pause, since updateIfNeeded has no
    // argument for it.
    EXPECT_EQ(element->updaterLayer(), 3);
    // From another thread the hand-over runs on the main thread.
    TSTestSupport::writeFile(path, "three");
    element->updateTextCrawler();
    // Joined at once, so the call has returned before the next check. The flag is still set then,
    // because the work is queued for the main thread, which has not processed events.
    std::thread([&] { element->updateIfNeeded(); }).join();
    EXPECT_TRUE(element->needsUpdate());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !element->needsUpdate(); }));
    EXPECT_TRUE(element->isUpdaterRunning());
    element->stopTextCrawlerUpdater();
    EXPECT_FALSE(element->isUpdaterRunning());
    // Stopping an updater that does not run is allowed.
    element->stopTextCrawlerUpdater();
}

TEST(TSTextCrawlerElement, TextIsCutIntoSegmentsAtSpaces)
{
    // Under 128 units high: 64 characters a segment.
    auto small = crawler(QString(40, QLatin1Char('a')), 40);
    ASSERT_LT(small->segmentSize(TSTextRange{0, 40}).height(), 128);
    EXPECT_EQ(small->getNumSegments(), 1);
    EXPECT_EQ(small->segmentLengths(), QList<qint32>{40});

    // 128 to 255 high: 32 characters; the space at 20 lies inside the first chunk.
    QString hundred(100, QLatin1Char('x'));
    // With 32 characters a chunk, the first cut is the first space from 32 on, at 35; the space at
    // 20 comes too early. From 35 the search starts at 67 and finds 70. The remaining 30
    // characters are less than a chunk, so the lengths are 35, 35 and 30, and each later segment
    // starts with its space.
    for (int i : {20, 35, 70})
        hundred[i] = QLatin1Char(' ');
    auto tall = crawler(hundred, 120);
    const double h = tall->segmentSize(TSTextRange{0, 100}).height();
    // The height of 120-point text depends on the font, so the range that the expected cuts rely
    // on is checked first.
    ASSERT_GE(h, 128);
    ASSERT_LT(h, 256);
    EXPECT_EQ(tall->getNumSegments(), 3);
    EXPECT_EQ(tall->segmentLengths(), (QList<qint32>{35, 35, 30}));

    // No space after the first chunk, or no text: one segment.
    auto solid = crawler(QString(300, QLatin1Char('y')), 20);
    EXPECT_EQ(solid->getNumSegments(), 1);
    auto empty = crawler(QString(), 20);
    // Even an empty text counts as one segment, of length 0, so code that asks for sizes has at
    // least one entry.
    EXPECT_EQ(empty->getNumSegments(), 1);
    EXPECT_EQ(empty->segmentLengths(), QList<qint32>{0});

    // At most 1,024 segments; the rest is in none.
    QString words;
    // Each word with its space has 65 characters, 71,500 in all. The limit of 1,024 segments takes
    // in roughly 66,560 of them, so the lengths must add up to less than the text.
    for (int i = 0; i < 1100; ++i)
        words += QString(64, QLatin1Char('w')) + QLatin1Char(' ');
    auto many = crawler(words, 10);
    EXPECT_EQ(many->getNumSegments(), 1024);
    qsizetype covered = 0;
    for (qint32 n : many->segmentLengths())
        covered += n;
    EXPECT_LT(covered, words.size());
}

TEST(TSTextCrawlerElement, SegmentWidthsAndDrawing)
{
    const QString text = QStringLiteral("HOME 21 AWAY 17 FINAL IN OVERTIME; NEXT GAME SATURDAY AT SEVEN; TICKETS AT THE GATE "
                                        "AND ONLINE NOW");
    auto element = crawler(text, 32);
    // Without a shadow: the shape's default one widens segments too.
    TSShadowValue none = element->shadow();
    none.blurRadius = 0;
    none.offset = QSizeF(0, 0);
    element->setShadow(none);
    // Asked for first, because getSegmentSizes writes one width per segment through a bare pointer
    // and cannot know how much room there is.
    const int n = element->getNumSegments();
    ASSERT_GE(n, 2);
    std::vector<qint32> widths(static_cast<size_t>(n));
    // Fills in the widths and returns the height common to the whole strip.
    const int height = element->getSegmentSizes(widths.data());
    // The overhead is the layout's padding around the glyphs.
    EXPECT_GT(element->layoutOverhead(), 0);
    const double line = TSLayoutManager::sharedLayoutManager().layout(TSAttributedString(QStringLiteral("H"), attributes(32)))
                            ->usedRect().height();
    // The height is cut to a whole number, not rounded.
    EXPECT_EQ(height, int(line));
    // The segments end to end are as wide as the whole text's glyphs.
    const double whole = element->segmentSize(TSTextRange{0, text.size()}).width() - element->layoutOverhead();
    double sum = 0;
    for (qint32 w : widths) {
        EXPECT_GT(w, 0);
        sum += w;
    }
    // Widths are whole numbers, so each segment may be off by up to one unit; the tolerance grows
    // with their number.
    EXPECT_NEAR(sum, whole, n + 2.0);

    // Every segment drawn into a bitmap of its size shows glyphs.
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        QImage bitmap(widths[size_t(i)], height, QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(Qt::transparent);
        {
            QPainter painter(&bitmap);
            TSGraphicsContext context(&painter);
            element->renderContentsForSlideSeg(context, i, 16);
        }
        EXPECT_TRUE(hasAlpha(bitmap));
    }

    // A shadow of blur 4 and offset (2, -3) widens every segment by 4 and the strip by 5.
    TSShadowValue shadow = element->shadow();
    shadow.blurRadius = 4;
    shadow.offset = QSizeF(2, -3);
    element->setShadow(shadow);
    // The shadow does not change where the text is cut. It adds getShadowOffset() to each width
    // and shadowOffsetY() to the height.
    EXPECT_EQ(element->getNumSegments(), n);
    EXPECT_EQ(element->getShadowOffset(), 4);
    EXPECT_EQ(element->shadowOffsetY(), 5);
    std::vector<qint32> shadowed(static_cast<size_t>(n));
    EXPECT_EQ(element->getSegmentSizes(shadowed.data()), height + 5);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(shadowed[size_t(i)], widths[size_t(i)] + 4);

    // The placeholder reaches no segment unless asked for.
    auto placeholder = crawler(TSTextElement::placeholderText, 32);
    placeholder->getNumSegments();
    // Room for one width, which is enough just as long as the placeholder text fits into one
    // segment.
    std::vector<qint32> w(1);
    const int ph = placeholder->getSegmentSizes(w.data());
    // The same drawing with and without the placeholder hint; glyphs may appear in the second case
    // alone.
    for (quint64 hints : {quint64(16), quint64(16 | TSDrawingHintPlaceholder)}) {
        QImage bitmap(w[0], ph, QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(Qt::transparent);
        {
            QPainter painter(&bitmap);
            TSGraphicsContext context(&painter);
            placeholder->renderContentsForSlideSeg(context, 0, hints);
        }
        EXPECT_EQ(hasAlpha(bitmap), (hints & TSDrawingHintPlaceholder) != 0) << hints;
    }
}

TEST(TSTextCrawlerElement, EditorShowsTheFrameNotTheText)
{
    auto element = crawler(QStringLiteral("WWWWWWWWWWWWWWWW"), 32, QRectF(10, 10, 300, 60));
    element->setDrawingFill(true);
    element->setFillColor(Qt::red);
    auto draw = [&](quint64 hints) {
        QImage image(320, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        TSGraphicsContext context(&painter);
        element->drawInView(context, nullptr, hints);
        // Ends the painting before the image is returned, because painter is still alive at that
        // point and works on the image.
        painter.end();
        return image;
    };
    // Without the slide view hint nothing shows, not even the red fill that is switched on.
    EXPECT_FALSE(hasAlpha(draw(0)));
    const QImage shown = draw(TSDrawingHintSlideView);
    // Setting this environment variable keeps the picture in the temporary folder for a look by
    // eye; it does not affect the checks.
    if (qEnvironmentVariableIsSet("TS_SAVE_FRAMES"))
        shown.save(QDir::temp().filePath(QStringLiteral("ts-crawler-editor.png")));
    // Each colour stands for one part: blue for the frame, red for the fill, white for the text,
    // which must not appear. The limits 200 and 50 leave out mixed pixels at smoothed edges.
    int blue = 0, white = 0, red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            blue += qBlue(p) > 200 && qRed(p) < 50 && qGreen(p) < 50;
            white += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
            red += qRed(p) > 200 && qGreen(p) < 50 && qBlue(p) < 50;
        }
    EXPECT_GT(blue, 100);
    EXPECT_GT(red, 1000);
    EXPECT_EQ(white, 0);
    // The frame is dashed: along its top edge, blue comes and goes.
    const int row = int(element->bounds().y() + 5);
    int changes = 0;
    // Compares each pixel with its left neighbour. A dash counts twice, at its start and its end,
    // so 20 changes mean about ten dashes.
    for (int x = 20; x < 300; ++x)
        changes += (qBlue(shown.pixel(x, row)) > 200) != (qBlue(shown.pixel(x - 1, row)) > 200);
    EXPECT_GE(changes, 20);
}

TEST(TSTextCrawlerElement, XMLCopyAndPasteboardKeepEveryField)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("ticker.txt"), "From the file");
    // The typed text equals the file's content, so reading the source again while the XML is read
    // back does not change the text that is compared.
    auto element = crawler(QStringLiteral("From the file"));
    element->setSource(QUrl::fromLocalFile(path));
    element->setTextCrawlerType(2);
    element->setTextCrawlerSpeed(12.5f);
    element->setLoopBehavior(1);
    element->setRssParsingStyle(1);
    element->setTextCrawlerSectionDelimiter(QStringLiteral(" | "));
    element->setDisplayName(QStringLiteral("Ticker"));

    const TSXMLElement xml = element->tsXMLElement();
    EXPECT_EQ(xml.name(), QStringLiteral("TSTextCrawlerElement"));
    const QList<TSXMLNode> attributes = xml.attributes();
    // Needed before the loop below, whose first index is the size minus 5.
    ASSERT_GE(attributes.size(), 5);
    QStringList lastFive;
    // The crawler's own five attributes come after the inherited ones, so counting from the end
    // keeps this check independent of how many the base classes write.
    for (qsizetype i = attributes.size() - 5; i < attributes.size(); ++i)
        lastFive << attributes[i].name() + QLatin1Char('=') + attributes[i].stringValue();
    EXPECT_EQ(lastFive, (QStringList{"textCrawlerType=2", "rssParsingStyle=1", "loopBehavior=1",
                                     "textCrawlerSpeed=12.500000", "textCrawlerSectionDelimiter= | "}));

    // Through the registry from pretty-printed text.
    const QString text = TSXMLDocument(xml.copy().toElement()).xmlStringWithOptions(TSXMLNodePrettyPrint);
    // The registry answers a function for the class name, and that function makes the element from
    // the root node, so the caller does not need to know the type.
    const QVariant read = TSXMLClassRegistry::sharedRegistry().classNamed(QStringLiteral("TSTextCrawlerElement"))(
        TSXMLDocument::initWithXMLString(text).rootElement());
    const auto back = TSXMLObjectCast<TSTextCrawlerElement>(read);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->tsXMLElement().xmlString(), xml.xmlString());
    EXPECT_EQ(back->source(), QUrl::fromLocalFile(path));
    EXPECT_FLOAT_EQ(back->textCrawlerSpeed(), 12.5f);
    EXPECT_EQ(back->textCrawlerSectionDelimiter(), QStringLiteral(" | "));

    // The pasteboard carries the same XML under the crawler's type.
    const auto pasted = TSTextCrawlerElement::initWithPasteboardPropertyList(
        back->pasteboardPropertyListForType(TSTextCrawlerElement::pasteboardType()), TSTextCrawlerElement::pasteboardType());
    ASSERT_TRUE(pasted);
    // Pasting keeps the UUID, whereas copy() below gives a new one.
    EXPECT_EQ(pasted->UUID(), back->UUID());
    EXPECT_EQ(pasted->tsXMLElement().xmlString(), back->tsXMLElement().xmlString());
    // The data is refused when it is offered under the text element's type, and the result is
    // null.
    EXPECT_FALSE(TSTextCrawlerElement::initWithPasteboardPropertyList(QVariant(text), TSTextElement::pasteboardType()));

    // A copy is the same but for its identity.
    const auto copy = std::static_pointer_cast<TSTextCrawlerElement>(back->copy());
    EXPECT_EQ(copy->className(), QStringLiteral("TSTextCrawlerElement"));
    EXPECT_NE(copy->UUID(), back->UUID());
    TSXMLElement copied = copy->tsXMLElement();
    // Puts the original's UUID into the copy's XML, so that one text comparison covers the other
    // fields.
    copied.setAttribute(QStringLiteral("UUID"), back->UUID());
    EXPECT_EQ(copied.xmlString(), back->tsXMLElement().xmlString());

    // Reading reads the source at once.
    TSTestSupport::writeFile(path, "Changed on disk");
    EXPECT_EQ(TSTextCrawlerElement::initWithTSXMLNode(xml)->text(), QStringLiteral("Changed on disk"));

    // A web source keeps its whole address.
    auto web = crawler(QStringLiteral("x"));
    // Stored through the base class so that no request is sent. The address ends in a query, which
    // must survive writing and reading.
    web->TSShapeElement::setSource(QVariant(QUrl(QStringLiteral("http://127.0.0.1:9/news/feed.xml?team=1"))));
    web->setTextCrawlerType(1);
    const TSXMLElement webXML = web->tsXMLElement();
    EXPECT_EQ(TSXMLReading::attributeText(webXML, QStringLiteral("source")),
              QStringLiteral("http://127.0.0.1:9/news/feed.xml?team=1"));
    EXPECT_EQ(TSTextCrawlerElement::initWithTSXMLNode(webXML)->source(), web->source());

    // Missing attributes: zeros and no delimiter at all.
    const auto bare = TSTextCrawlerElement::initWithTSXMLNode(TSParseElement(QStringLiteral("<TSTextCrawlerElement UUID=\"u\"/>")));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->textCrawlerType(), 0);
    EXPECT_FLOAT_EQ(bare->textCrawlerSpeed(), 0);
    EXPECT_EQ(bare->textCrawlerSectionDelimiter(), QString());
    EXPECT_TRUE(bare->adjustsHeightToFit());
    QString reason;
    // An attribute node is given where an element is needed. TSRaisedName catches the exception,
    // answers its name and puts the message into reason.
    EXPECT_EQ(TSRaisedName([] { TSTextCrawlerElement::initWithTSXMLNode(TSXMLNode::attributeWithName("a", "1")); }, &reason),
              QStringLiteral("Invalid Node Kind"));
    EXPECT_TRUE(reason.startsWith(QStringLiteral("Unable to init TSTextCrawlerElement from node kind"))) << reason.toStdString();

    // The schema type extends the text element's with five required attributes.
    const TSXMLElement type = TSTextCrawlerElement::tsXMLSchemaTypeDefinition();
    EXPECT_EQ(TSXMLReading::attributeText(type, "name"), QStringLiteral("TSTextCrawlerElementType"));
    const TSXMLElement extension = type.firstElementForName("xs:complexContent").firstElementForName("xs:extension");
    EXPECT_EQ(TSXMLReading::attributeText(extension, "base"), QStringLiteral("TSTextElementType"));
    // Name, type and use of each declared attribute in one string. The order is the same as in the
    // written XML checked above.
    QStringList declared;
    for (const TSXMLElement& a : extension.elementsForName("xs:attribute"))
        declared << TSXMLReading::attributeText(a, "name") + QLatin1Char(':') + TSXMLReading::attributeText(a, "type") + QLatin1Char(':')
                        + TSXMLReading::attributeText(a, "use");
    EXPECT_EQ(declared, (QStringList{"textCrawlerType:xs:byte:required", "rssParsingStyle:xs:byte:required",
                                     "loopBehavior:xs:byte:required", "textCrawlerSpeed:xs:float:required",
                                     "textCrawlerSectionDelimiter:xs:string:required"}));
    EXPECT_EQ(TSXMLReading::attributeText(TSTextCrawlerElement::tsXMLSchemaElementDefinition(), "type"),
              QStringLiteral("TSTextCrawlerElementType"));
}
