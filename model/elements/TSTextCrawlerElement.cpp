/*
 * Fills a text element from a file or web source, keeps that text fresh, and cuts it into segments
 * that are measured and drawn one by one. setSource and a repeating timer both go through
 * updatedContentString, which answers a file before it returns and a web read later on the main
 * thread; the data is decoded, an RSS feed is reduced to its items, and markup is stripped to one
 * line. When a timed refresh changes the text, the timer stops until updateIfNeeded has passed the
 * element to the registered output updater and starts it again. For drawing, getNumSegments must
 * run first: it stores the segment lengths and shadow offsets that getSegmentSizes and
 * renderContentsForSlideSeg read. Callbacks that may run late hold a weak lifetime token and test
 * it before they touch the element.
 */
#include "TSTextCrawlerElement.h"

#include "TSDisplaySlide.h"
#include "TSGraphicsContext.h"
#include "TSMainThread.h"
#include "TSModelUndo.h"
#include "TSRTF.h"
#include "TSUndoManager.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLDocument.h"
#include "TSXMLSchemaDefinitions.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPen>
#include <QStringConverter>
#include <QTextDocumentFragment>
#include <QTimer>

#include <algorithm>

Q_LOGGING_CATEGORY(lcCrawler, "model.crawler")

using namespace TSXMLAttributes;

namespace {

// Layout container size large enough that a line of crawl text is measured without wrapping.
constexpr double unboundedCrawlLength = 10000000.0;

// The main thread's network access for feeds, made on first use. Deleted
// first thing in the application's destructor (a post routine): later, its
// network thread would no longer get the events that delete the transfers
// still on their way, and they would stay behind with their connections.
QNetworkAccessManager* feedNetworkManager()
{
    // The QPointer turns null when the manager is destroyed, so the test below and the post
    // routine see whether it still exists; deleting a null pointer does nothing.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        qAddPostRoutine([] { delete manager.data(); });
    }
    return manager;
}

// Disconnecting comes first because abort() emits finished at once, which would otherwise run the
// read's handler. The completion of a cancelled read is therefore not called. Deletion is left to
// the event loop, since the call may come from inside one of the reply's own signals.
void cancelReply(QNetworkReply* reply)
{
    if (!reply)
        return;
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->abort();
    reply->deleteLater();
}

// A page that says it is HTML: a doctype or an html element first.
bool isHTMLPage(const QString& text)
{
    // Only the first 512 characters are looked at, so a page that starts with more white space
    // than that counts as plain text. 14 is the length of "<!doctype html", the longer of the two
    // prefixes; lowering the case makes the match ignore it.
    const QString start = text.left(512).trimmed().left(14).toLower();
    return start.startsWith(QLatin1String("<!doctype html")) || start.startsWith(QLatin1String("<html"));
}

// The text a page shows: its markup laid out as rich text, without pictures
// (nothing is fetched for them) or the head's title, style and script.
QString plainStringOfHTML(const QString& html)
{
    QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
    // Pictures leave an object replacement character in the plain text, which would show up in the
    // crawl.
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

// Each attempt must decode without an error to be taken, and Latin-1 comes last because it accepts
// every byte. For example, the byte E9 followed by a space is not valid UTF-8, so the whole data
// is read as Latin-1 and that byte becomes "é".
QString decodedText(const QByteArray& data)
{
    if (const auto encoding = QStringConverter::encodingForData(data)) {
        QStringDecoder decoder(*encoding);
        const QString text = decoder.decode(data);
        if (!decoder.hasError())
            return text;
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(data);
}

// The plain text of read data: RTF is read as rich text, an HTML page as the
// text it shows, anything else as text (with a byte-order mark as it says,
// else UTF-8, else Latin-1). Nothing for no data.
std::optional<QString> plainStringFromData(const QByteArray& data)
{
    if (data.isEmpty())
        return std::nullopt;
    // RTF is recognised by its raw first bytes, before any decoding. Data that starts like RTF but
    // can't be read gives nothing; it is not shown as its source code.
    if (data.startsWith("{\\rtf")) {
        TSAttributedString rich;
        if (!TSRTF::read(data, &rich))
            return std::nullopt;
        return rich.string();
    }
    const QString text = decodedText(data);
    return isHTMLPage(text) ? plainStringOfHTML(text) : text;
}

} // namespace

TSTextCrawlerElement::TSTextCrawlerElement()
{
    // The text element's fitting, switched on once; the crawler's own
    // setter does nothing.
    TSTextElement::setAdjustsHeightToFit(true);
    // -1 marks the overhead as not yet measured; segmentSize measures it on its first call.
    m_layoutOverhead = -1.0f;
}

// The reply belongs to the shared network manager and outlives this element unless it is cancelled
// here. The timer's handler holds a bare pointer to the element, so the timer must go as well.
TSTextCrawlerElement::~TSTextCrawlerElement()
{
    cancelReply(m_reply);
    m_updater.reset();
}

void TSTextCrawlerElement::registerKeys(TSKeyRegistrar<TSTextCrawlerElement>& keys)
{
    using T = TSTextCrawlerElement;
    keys.key(QStringLiteral("textCrawlerType"), &T::textCrawlerType, &T::setTextCrawlerType)
        .key(QStringLiteral("textCrawlerSpeed"), &T::textCrawlerSpeed, &T::setTextCrawlerSpeed)
        .key(QStringLiteral("loopBehavior"), &T::loopBehavior, &T::setLoopBehavior)
        .key(QStringLiteral("rssParsingStyle"), &T::rssParsingStyle, &T::setRssParsingStyle)
        .key(QStringLiteral("textCrawlerSectionDelimiter"), &T::textCrawlerSectionDelimiter,
             &T::setTextCrawlerSectionDelimiter);
    // These keys are marked for manual notification; setTextCrawlerType, for one, reports its
    // change itself through changeValueForKey.
    for (const char* key : {"textCrawlerType", "textCrawlerSpeed", "loopBehavior", "rssParsingStyle",
                            "textCrawlerSectionDelimiter"})
        keys.manualNotification(QString::fromLatin1(key));
}

std::shared_ptr<TSTextCrawlerElement> TSTextCrawlerElement::prototypeElementWithSource(const QUrl& source)
{
    auto element = std::make_shared<TSTextCrawlerElement>();
    // The prototype is a plain text element, so the base class's copy is called by name and the
    // crawler's own override is left out. Without a prototype the crawler keeps its defaults.
    if (const auto text = TSTextElement::prototypeElementWithSource(source))
        element->TSTextElement::copyPropertiesFrom(*text);
    element->fitHeight();
    return element;
}

// Turns the fitting back on after a copy or a read, which can bring in another setting. The base
// setter has to be named, because the crawler's own one ignores the call.
void TSTextCrawlerElement::fitHeight()
{
    if (!adjustsHeightToFit())
        TSTextElement::setAdjustsHeightToFit(true);
}

// Stores the type, then clears a source that doesn't fit it: 0 stands for no source, 1 for a web
// address, 2 for a file, as in typeOfSource. Setting 2 while the source is a web address clears
// it; a type outside 0 to 2 leaves the source alone.
void TSTextCrawlerElement::setTextCrawlerType(qint64 type)
{
    changeValueForKey(QStringLiteral("textCrawlerType"), m_textCrawlerType, type);
    const QUrl current = source();
    if (current.isEmpty())
        return;
    const bool file = current.isLocalFile();
    if (type == 0 || (type == 1 && file) || (type == 2 && !file))
        setSource(QVariant());
}

// Everything that isn't a local file counts as 1, including schemes that updatedContentString
// later refuses to read.
qint64 TSTextCrawlerElement::typeOfSource(const QUrl& url)
{
    if (url.isEmpty())
        return 0;
    return url.isLocalFile() ? 2 : 1;
}

// Brings the type in line with a source just set. It writes through changeValueForKey and not
// through setTextCrawlerType, whose check could clear the source again. An empty source and a
// stored type outside 0 to 2 change nothing.
void TSTextCrawlerElement::matchTypeToSource()
{
    const qint64 type = typeOfSource(source());
    const qint64 old = m_textCrawlerType;
    if (type == 0 || old == type || (old != 0 && old != 1 && old != 2))
        return;
    // The old type is captured by value, so undo restores it whatever the type has become since.
    TSModelUndo::registerUndo(undoManager(), this, [old](TSTextCrawlerElement& e) {
        e.changeValueForKey(QStringLiteral("textCrawlerType"), e.m_textCrawlerType, old);
    });
    changeValueForKey(QStringLiteral("textCrawlerType"), m_textCrawlerType, type);
}

// Source and content.

QUrl TSTextCrawlerElement::validateSource(const QVariant& value)
{
    // Accepts a string or a QUrl. Any other kind of value, a blank string or an empty URL gives an
    // empty QUrl, which means no source.
    QUrl url;
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString();
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return QUrl();
        // Text that strict parsing rejects is taken as a file path. The untrimmed text is used for
        // it, so blanks at either end of a file name are kept.
        url = QUrl(trimmed, QUrl::StrictMode);
        if (!url.isValid())
            url = QUrl::fromLocalFile(text);
    } else if (value.metaType().id() == QMetaType::QUrl) {
        url = value.toUrl();
    } else {
        return QUrl();
    }
    if (url.isEmpty())
        return QUrl();
    // "/srv/news.txt" becomes a file URL, while "news/feed" becomes an http address with the host
    // "news" and the path "/feed".
    if (url.scheme().isEmpty() && !url.path().isEmpty()) {
        // An absolute path is a file; a host and path typed without a
        // scheme is a web address.
        if (url.path().startsWith(QLatin1Char('/')))
            return QUrl::fromLocalFile(url.path());
        return QUrl(QStringLiteral("http://") + url.path());
    }
    return url;
}

void TSTextCrawlerElement::setSource(const QVariant& value)
{
    // The group joins the changes of source and type into one undo step. A file's text is replaced
    // inside the group too, because its completion runs before updatedContentString returns; a web
    // source's text arrives after the group has ended.
    TSUndoManager* undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    TSTextElement::setSource(value);
    if (!source().isEmpty()) {
        // The type follows the source, so that a copy (the one shown on the
        // output) keeps it: a copy takes the type, and a type that disagrees
        // clears the source.
        matchTypeToSource();
        // A web read can finish after the element is gone, so the completion tests the token
        // before it uses this.
        const std::weak_ptr<void> alive = lifetimeToken();
        updatedContentString([this, alive](std::optional<QString> string) {
            if (!alive.expired() && string)
                replaceTextContentsWithString(*string);
        });
    }
    if (undo)
        undo->endUndoGrouping();
}

// Gives a single space and not "no value", because callers leave the old text in place when they
// get no value. The space replaces the stale text, and updateTextCrawler trims it and so treats
// the crawl as blank, which lets the next good text go out at once.
QString TSTextCrawlerElement::unreadableSource()
{
    // The updater keeps running: a source that answers again is read at
    // the next refresh.
    qCWarning(lcCrawler).noquote() << QStringLiteral("Error updatedContentString for Source: %1").arg(source().toString());
    return QStringLiteral(" ");
}

// Hands the completion no value when there is nothing to read: no source, or a URL with an empty
// path, such as a web address of a host alone. A source that exists but can't be read gives the
// blank from unreadableSource instead.
void TSTextCrawlerElement::updatedContentString(const std::function<void(std::optional<QString>)>& completion)
{
    const QUrl url = source();
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    if (url.isEmpty() || path.isEmpty()) {
        completion(std::nullopt);
        return;
    }
    if (url.isLocalFile()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            completion(unreadableSource());
            return;
        }
        // Asking for one byte more than the limit tells a file of exactly the limit, which is
        // accepted, from a larger one, without loading the rest of it.
        const QByteArray data = file.read(maximumSourceSize + 1);
        if (data.size() > maximumSourceSize) {
            qCWarning(lcCrawler) << "source larger than" << maximumSourceSize << "bytes:" << path;
            completion(unreadableSource());
            return;
        }
        completion(contentStringFromData(data, true));
        return;
    }
    // Only http and https are fetched; other schemes end as an unreadable source.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        completion(unreadableSource());
        return;
    }
    readWebSource(url, completion);
}

// The network manager lives on the main thread, so a call from another thread posts itself there
// and returns. If the element is gone by then, the completion is not called.
void TSTextCrawlerElement::readWebSource(const QUrl& url, const std::function<void(std::optional<QString>)>& completion)
{
    const std::weak_ptr<void> alive = lifetimeToken();
    if (!TSMainThread::isMainThread()) {
        dispatchMain([this, alive, url, completion] {
            if (!alive.expired())
                readWebSource(url, completion);
        });
        return;
    }
    // A newer read replaces one still running.
    cancelReply(m_reply);
    QNetworkRequest request(url);
    request.setTransferTimeout(webReadTimeoutMs);
    // Redirects may go from http to https but not back from https to http; such a redirect, or a
    // sixth one, ends the read with an error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply* reply = feedNetworkManager()->get(request);
    m_reply = reply;
    m_reading = true;
    // The buffer and the flag are shared by the handlers below, which run after this method has
    // returned.
    auto data = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    // The flag must be set before abort(), which emits finished at once: the finished handler
    // reads the flag to tell an oversized source from a failed read. The test at the top keeps a
    // second signal from aborting again.
    auto overLimit = [reply, tooLarge] {
        if (*tooLarge)
            return;
        *tooLarge = true;
        reply->abort();
    };
    // A declared length over the limit ends the read before the body arrives. The header may be
    // missing or may not match the body, so the bytes are counted as well.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, overLimit] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maximumSourceSize)
            overLimit();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, data, tooLarge, overLimit] {
        if (*tooLarge)
            return;
        // Reads at most one byte past the limit, so the buffer can't grow further. Were the limit
        // 100 with 90 bytes held, at most 11 more would be read, and a total of 101 would show the
        // excess.
        data->append(reply->read(maximumSourceSize + 1 - data->size()));
        if (data->size() > maximumSourceSize)
            overLimit();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, alive, reply, data, tooLarge, completion] {
        reply->deleteLater();
        // The token is tested first because m_reply can't be read once the element is gone. A
        // reply that is no longer m_reply has been replaced by a newer read and must not deliver
        // its text.
        if (alive.expired() || m_reply != reply)
            return;
        // Both members are reset before the completion runs, so that it finds no read in progress
        // and may start a new one.
        m_reply = nullptr;
        m_reading = false;
        // Collects what arrived after the last readyRead.
        if (!*tooLarge && reply->error() == QNetworkReply::NoError)
            data->append(reply->read(maximumSourceSize + 1 - data->size()));
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Size is tested before the error, because the abort for an oversized source leaves an
        // error on the reply too. A missing status reads as 0 and so doesn't count as a failure.
        if (*tooLarge || data->size() > maximumSourceSize) {
            qCWarning(lcCrawler) << "source larger than" << maximumSourceSize << "bytes:" << reply->url().toString();
            completion(unreadableSource());
            return;
        }
        if (reply->error() != QNetworkReply::NoError || status >= 400) {
            qCWarning(lcCrawler) << "source read failed:" << reply->url().toString() << status << reply->errorString();
            completion(unreadableSource());
            return;
        }
        completion(contentStringFromData(*data, false));
    });
}

// Always gives a string: the blank from unreadableSource for empty or unreadable data, else the
// stripped text. Only web data is tried as a feed; an RSS file on disk goes straight to the
// stripping.
std::optional<QString> TSTextCrawlerElement::contentStringFromData(const QByteArray& data, bool fromFile)
{
    const std::optional<QString> read = plainStringFromData(data);
    if (!read)
        return unreadableSource();
    QString string = *read;
    if (!fromFile) {
        TSXMLError error;
        // Text that isn't XML, or is XML but no RSS feed, goes on unchanged.
        const TSXMLDocument document = TSXMLDocument::initWithXMLString(string, TSXMLNodeOptionsNone, &error);
        if (!document.isNull())
            if (const std::optional<QString> items = parsedXMLDocument(document))
                string = *items;
    }
    // Stripping comes after the feed is parsed, since it would remove the feed's own elements; it
    // also clears markup carried inside titles and descriptions.
    return stringByStrippingHTMLTags(string);
}

// Gives no value when the document isn't an RSS feed, so the caller keeps the text as read. A feed
// without usable items gives an empty string instead, which keeps its raw markup off the screen.
// The channel has to be the first child of the root.
std::optional<QString> TSTextCrawlerElement::parsedXMLDocument(const TSXMLDocument& document) const
{
    const QString delimiter = m_sectionDelimiter;
    const TSXMLElement root = document.rootElement();
    if (root.isNull() || root.name() != QLatin1String("rss") || root.childCount() < 1)
        return std::nullopt;
    const TSXMLElement channel = root.childAtIndex(0).toElement();
    if (channel.isNull() || channel.name() != QLatin1String("channel"))
        return std::nullopt;
    QString result;
    const qint64 style = m_rssParsingStyle;
    for (const TSXMLElement& item : channel.elementsForName(QStringLiteral("item"))) {
        const QList<TSXMLElement> titles = item.elementsForName(QStringLiteral("title"));
        const QList<TSXMLElement> descriptions = item.elementsForName(QStringLiteral("description"));
        const bool hasTitle = !titles.isEmpty();
        const bool hasDescription = !descriptions.isEmpty();
        if (!hasTitle && !hasDescription)
            continue;
        // The delimiter goes between items, not after the last: with " | " the items A and B give
        // "A | B". Items with neither title nor description were skipped above and add no
        // delimiter.
        if (!result.isEmpty())
            result += delimiter;
        // If an item repeats an element, the last one counts.
        const QString title = hasTitle ? titles.last().stringValue() : QString();
        const QString description = hasDescription ? descriptions.last().stringValue() : QString();
        // For the title "Rain" and the description "until noon", style 1 gives "Rain: until noon"
        // and any other style gives "Rain". An item with only one of the two shows that one in
        // every style. Both values go into a single arg() call, so a "%2" inside a title is not
        // taken for a placeholder.
        if (style == 1 && hasTitle && hasDescription)
            result += QStringLiteral("%1: %2").arg(title, description);
        else
            result += hasTitle ? title : description;
    }
    return result;
}

// Turns a fixed set of entities into plain characters, puts the text on one line and removes tags.
// Entities not listed here stay as they are.
QString TSTextCrawlerElement::stringByStrippingHTMLTags(const QString& string)
{
    QString s = string;
    s.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    s.replace(QStringLiteral("&#8211;"), QStringLiteral("\u2014"));
    s.replace(QStringLiteral("&#8212;"), QStringLiteral("\u2014\u2014"));
    s.replace(QStringLiteral("&#8216;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&#8217;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&#8218;"), QStringLiteral(","));
    s.replace(QStringLiteral("&#8220;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&#8221;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&#8230;"), QStringLiteral("..."));
    // Line breaks become spaces, since a break would make a segment more than one line tall. A CR
    // LF pair becomes two spaces.
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Tags ("<" then one or more characters other than ">", then ">") are
    // removed leftmost first; a removal never makes a new tag of what lies
    // before it, so one scan does it, in linear time on any input.
    const qsizetype n = s.size();
    // nextClose[i] holds the position of the first ">" at or after i, or -1 if there is none. The
    // extra entry at the end lets the backward loop read i + 1 for the last character.
    std::vector<qsizetype> nextClose(size_t(n) + 1, -1);
    for (qsizetype i = n - 1; i >= 0; --i)
        nextClose[size_t(i)] = s.at(i) == QLatin1Char('>') ? i : nextClose[size_t(i) + 1];
    QString result;
    result.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        if (s.at(i) == QLatin1Char('<') && i + 1 < n) {
            const qsizetype close = nextClose[size_t(i) + 1];
            // In "a<b>c" the "<" at 1 finds its ">" at 3, the scan goes on at 4, and "ac" remains.
            // "<>" is kept because nothing lies between the two, and a "<" without a later ">"
            // gets -1 and stays as text.
            if (close > i + 1) {
                i = close + 1;
                continue;
            }
        }
        result.append(s.at(i));
        ++i;
    }
    return result;
}

// Reports true only if the text was replaced. Equal text is left untouched, so an unchanged source
// doesn't cause an output update. The completion may be empty, and isn't called if the element is
// gone.
void TSTextCrawlerElement::updateContents(const std::function<void(bool)>& completion)
{
    const std::weak_ptr<void> alive = lifetimeToken();
    updatedContentString([this, alive, completion](std::optional<QString> string) {
        if (alive.expired())
            return;
        bool changed = false;
        if (string && *string != text()) {
            replaceTextContentsWithString(*string);
            changed = true;
        }
        if (completion)
            completion(changed);
    });
}

// Refresh cycle.

bool TSTextCrawlerElement::isUpdaterRunning() const { return m_updater && m_updater->isActive(); }

int TSTextCrawlerElement::updaterInterval() const { return m_updater ? m_updater->interval() : 0; }

// The timer needs the main thread's event loop, so a call from elsewhere posts itself there. A
// running timer is replaced, which leaves one at most, and the layer is kept for updateIfNeeded.
void TSTextCrawlerElement::startTextCrawlerUpdaterOnLayer(qint64 layer)
{
    if (!TSMainThread::isMainThread()) {
        const std::weak_ptr<void> alive = lifetimeToken();
        dispatchMain([this, alive, layer] {
            if (!alive.expired())
                startTextCrawlerUpdaterOnLayer(layer);
        });
        return;
    }
    stopTextCrawlerUpdater();
    m_layer = layer;
    m_updater = std::make_unique<QTimer>();
    m_updater->setInterval(refreshIntervalMs);
    QObject::connect(m_updater.get(), &QTimer::timeout, m_updater.get(), [this] { updateTextCrawler(); });
    m_updater->start();
}

void TSTextCrawlerElement::stopTextCrawlerUpdater()
{
    if (!m_updater)
        return;
    // The timer may be the one whose timeout is running now.
    QTimer* timer = m_updater.release();
    timer->stop();
    // The timer lives on until the event loop deletes it, and its handler holds a bare pointer to
    // the element, so the connection has to be cut now.
    QObject::disconnect(timer, nullptr, nullptr, nullptr);
    timer->deleteLater();
}

// One tick of the refresh timer. Changed text stops the timer and sets m_needsUpdate, so no
// further refresh happens until updateIfNeeded has handed the text on and started the timer again.
void TSTextCrawlerElement::updateTextCrawler()
{
    // A web read still running answers for this tick too.
    if (m_reading)
        return;
    const std::weak_ptr<void> alive = lifetimeToken();
    // A blank crawl has no pass whose end the new text could wait for.
    const bool wasBlank = text().trimmed().isEmpty();
    // Whether the crawl was blank is noted before the read, because the callback runs after the
    // text has been replaced.
    updateContents([this, alive, wasBlank](bool changed) {
        if (alive.expired())
            return;
        m_needsUpdate = changed;
        if (!changed)
            return;
        stopTextCrawlerUpdater();
        if (wasBlank)
            updateIfNeeded();
    });
}

namespace {

// Made on first use, so an updater can be registered while other static objects are still being
// constructed.
QMutex& outputUpdaterLock()
{
    static QMutex lock;
    return lock;
}

TSTextCrawlerElement::OutputUpdater& registeredOutputUpdater()
{
    static TSTextCrawlerElement::OutputUpdater updater;
    return updater;
}

} // namespace

void TSTextCrawlerElement::setOutputUpdater(OutputUpdater updater)
{
    QMutexLocker lock(&outputUpdaterLock());
    registeredOutputUpdater() = std::move(updater);
}

// Returns a copy made under the lock; the caller runs it with the lock released, so the updater
// may itself register another one.
TSTextCrawlerElement::OutputUpdater TSTextCrawlerElement::outputUpdater()
{
    QMutexLocker lock(&outputUpdaterLock());
    return registeredOutputUpdater();
}

// Passes changed text to the output and resumes the refresh cycle; without a pending change it
// does nothing. The flag is cleared and the timer restarted even when there is no slide or no
// registered updater, since the refresh would otherwise stay stopped.
void TSTextCrawlerElement::updateIfNeeded()
{
    if (!TSMainThread::isMainThread()) {
        const std::weak_ptr<void> alive = lifetimeToken();
        dispatchMain([this, alive] {
            if (!alive.expired())
                updateIfNeeded();
        });
        return;
    }
    if (!m_needsUpdate)
        return;
    if (const auto s = slide())
        if (const OutputUpdater update = outputUpdater())
            update(this, s, int(m_layer));
    m_needsUpdate = false;
    startTextCrawlerUpdaterOnLayer(m_layer);
}

// Segments.

QSizeF TSTextCrawlerElement::segmentSize(TSTextRange range)
{
    // The layout manager is shared, and its container stays at the unbounded size after this call;
    // code that needs another size must set it afterwards, as renderTextRange does.
    TSLayoutManager& manager = sharedLayoutManager();
    manager.setContainerSize(QSizeF(unboundedCrawlLength, unboundedCrawlLength));
    // Finds the fixed width a layout adds around its glyphs. One "A" measures glyph plus overhead
    // and "AA" two glyphs plus overhead, so twice the first minus the second leaves the overhead:
    // widths of 30 and 50 give 10.
    if (m_layoutOverhead == -1.0f) {
        const double a = manager.usedRect(TSAttributedString(QStringLiteral("A"))).width();
        const double aa = manager.usedRect(TSAttributedString(QStringLiteral("AA"))).width();
        m_layoutOverhead = float(2 * a - aa);
    }
    const TSAttributedString& storage = textStorage();
    const QRectF used = storage.isEmpty() ? manager.usedRect(storage)
                                          : manager.usedRect(storage.attributedSubstring(range));
    return used.size();
}

// Keeps the element's width and takes the height from the first character alone, so long text
// doesn't add wrapped lines to the height.
QSizeF TSTextCrawlerElement::naturalSize() const
{
    TSLayoutManager& manager = sharedLayoutManager();
    const double width = bounds().width();
    manager.setContainerSize(QSizeF(width, unboundedCrawlLength));
    const TSAttributedString& storage = textStorage();
    const QRectF used = storage.isEmpty() ? manager.usedRect(storage)
                                          : manager.usedRect(storage.attributedSubstring(TSTextRange{0, 1}));
    return QSizeF(width, used.height());
}

// Cuts the text into segments and stores their lengths in m_segments. Call it again after the
// text, its size or the shadow changes, and before getSegmentSizes, which uses the stored values.
qint32 TSTextCrawlerElement::getNumSegments()
{
    const TSShadowValue s = shadow();
    const double b = s.blurRadius;
    // The blur adds half its radius, and 0.5 rounds the sum. A blur of 4 with an offset width of 3
    // gives 5.5, stored as 5. The vertical offset is subtracted, so a height of -3 gives the same
    // 5.
    m_shadowOffsetX = qint32(s.offset.width() + b * 0.5 + 0.5);
    m_shadowOffsetY = qint32(b * 0.5 - s.offset.height() + 0.5);

    const QString string = text();
    const qsizetype length = string.size();
    const double height = segmentSize(TSTextRange{0, length}).height();
    // Taller text gets shorter segments: a height of 100 gives chunks of 64 characters, and 300
    // gives q = 2 and chunks of 21. The cap at 31 keeps the chunk at 2 or more, so the loop below
    // always moves forward.
    const int q = int(height) / 128;
    const qsizetype chunk = 64 / (std::min(q, 31) + 1);
    m_segments.clear();
    qsizetype start = 0;
    qsizetype probe = chunk;
    while (probe < length) {
        // Cuts at the first space at or after the probe, and that space begins the next segment.
        // With chunks of 64, a length of 200 and spaces at 70 and 140, the segments are 70, 70 and
        // 60 long. Text without a later space stays in one piece.
        const qsizetype space = string.indexOf(QLatin1Char(' '), probe);
        if (space < 0)
            break;
        m_segments.push_back(qint32(space - start));
        // Cutting stops at maximumSegments; text after the last cut then belongs to no segment.
        if (m_segments.size() == size_t(maximumSegments))
            return maximumSegments;
        start = space;
        probe = space + chunk;
    }
    // The rest of the text forms the last segment. Empty text gives one segment of length 0, so
    // the count is at least 1.
    m_segments.push_back(qint32(length - start));
    return qint32(m_segments.size());
}

// Writes one width per segment and returns a common height, taken from the last segment plus the
// vertical shadow offset. The array needs room for as many entries as getNumSegments returned.
// Gives 0 without segments or without an array.
qint32 TSTextCrawlerElement::getSegmentSizes(qint32* sizes)
{
    if (m_segments.empty() || !sizes)
        return 0;
    qsizetype start = 0;
    double lastHeight = 0;
    for (size_t i = 0; i < m_segments.size(); ++i) {
        const QSizeF size = segmentSize(TSTextRange{start, m_segments[i]});
        // The overhead comes off each width, or gaps would show where segments meet. A measured
        // width of 210 with an overhead of 10 and a shadow offset of 5 gives 205.
        sizes[i] = qint32(float(size.width() - double(m_layoutOverhead))) + m_shadowOffsetX;
        lastHeight = size.height();
        start += m_segments[i];
    }
    return qint32(lastHeight + m_shadowOffsetY);
}

void TSTextCrawlerElement::renderTextRange(TSGraphicsContext& context, TSTextRange range)
{
    TSLayoutManager& manager = sharedLayoutManager();
    // The setting belongs to the shared manager, so it is saved here and put back at the end.
    // Background layout is allowed only while drawing on the main thread.
    const bool background = manager.backgroundLayoutEnabled();
    manager.setBackgroundLayoutEnabled(TSMainThread::isMainThread());
    // Measuring resets the container to the unbounded size, so it must come before the segment's
    // own container is set.
    const QSizeF size = segmentSize(range);
    // A hair wider than measured, so that the measured line never wraps.
    manager.setContainerSize(QSizeF(size.width() + 0.05, size.height() + 0.05));
    const QPointF origin = bounds().topLeft();
    const TSAttributedString storage = textStorage().attributedSubstring(range);
    // Two passes with the same attributes: edges and translucent text are
    // laid down twice, as the engine's crawl has always shown them.
    for (int pass = 0; pass < 2; ++pass) {
        const auto layout = manager.layout(storage);
        if (layout->glyphRange().length <= 0)
            continue;
        QPainter* painter = context.painter();
        painter->save();
        layout->draw(painter, origin, TSTextDrawAll);
        painter->restore();
    }
    manager.setBackgroundLayoutEnabled(background);
}

// Draws one segment with the top left of the bounds moved to the context's origin. It relies on
// the lengths stored by getNumSegments; an index outside them draws the shape but no text.
void TSTextCrawlerElement::renderContentsForSlideSeg(TSGraphicsContext& context, int segment, quint64 hints)
{
    const QRectF b = bounds();
    if (b.width() <= 0 || b.height() <= 0)
        return;
    if (isPlaceholder() && !(hints & TSDrawingHintPlaceholder))
        return;
    // An overhead not yet measured is -1 and counts as 0 here. Half of it is taken off on the
    // left, matching the width from getSegmentSizes, which leaves out all of it.
    const double overhead = std::max(0.0, double(m_layoutOverhead));
    context.saveGState();
    context.painter()->translate(-b.x() - overhead * 0.5, -b.y());
    if (isDrawingShadow())
        prepareUnrotatedShadowWithContext(context);
    drawShape(context);
    qsizetype start = 0;
    for (int i = 0; i < segment && size_t(i) < m_segments.size(); ++i)
        start += m_segments[size_t(i)];
    const qsizetype length = text().size();
    qsizetype count = segment >= 0 && size_t(segment) < m_segments.size() ? m_segments[size_t(segment)] : 0;
    // The text can have become shorter since it was cut, so the range is limited to what is there:
    // with 100 characters, a start of 70 and a stored length of 60, only 30 are drawn.
    if (start + count > length)
        count = std::max<qsizetype>(0, length - start);
    if (length > 0 && start <= length)
        renderTextRange(context, TSTextRange{start, count});
    if (isDrawingShadow())
        applyShadowWithContext(context);
    context.restoreGState();
}

// Draws the element's shape and a frame marking its place in a slide view, but not its text.
// Without the slide view hint nothing is drawn.
void TSTextCrawlerElement::drawInView(TSGraphicsContext& context, const QPaintDevice* view, quint64 hints)
{
    const QRectF b = bounds();
    if (b.width() <= 0)
        return;
    if (!(hints & TSDrawingHintSlideView) || b.height() <= 0)
        return;
    context.saveGState();
    applyRotation(context);
    if (isDrawingShadow())
        prepareShadowWithContext(context, view);
    // The inner state holds the clip to the rounded shape. It is restored before the shadow is
    // applied, or the clip would cut off the shadow outside the shape.
    context.saveGState();
    {
        QPainter* painter = context.painter();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(b, bezelRadius(), bezelRadius());
        painter->setClipPath(path, Qt::IntersectClip);
        if (isDrawingFill() && fillColor().isValid())
            painter->fillPath(path, fillColor());
        // The stroke is centred on the clip path, so only its inner half shows.
        if (isDrawingStroke())
            painter->strokePath(path, QPen(strokeColor().isValid() ? strokeColor() : QColor(Qt::black), strokeWidth()));
    }
    context.restoreGState();
    if (isDrawingShadow())
        applyShadowWithContext(context);
    context.restoreGState();

    // The crawler's place: a dashed blue frame (10 on, 10 off) inside the bounds.
    QPainter* painter = context.painter();
    painter->save();
    QPen pen(QColor(Qt::blue), 4.0);
    // Dash lengths are counted in pen widths: 2.5 times the width of 4 gives 10.
    pen.setDashPattern({10.0 / 4.0, 10.0 / 4.0});
    pen.setDashOffset(0);
    pen.setCapStyle(Qt::FlatCap);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // With an inset of 5 and a pen of 4, the frame covers the band from 3 to 7 inside the bounds.
    painter->drawRect(b.adjusted(5, 5, -5, -5));
    painter->restore();
}

// Copying and XML.

void TSTextCrawlerElement::copyPropertiesFrom(const TSDisplayElement& other)
{
    // The base copy goes first, so that setTextCrawlerType below checks the type against the
    // copied source and not against the old one.
    TSTextElement::copyPropertiesFrom(other);
    fitHeight();
    // Another kind of element has no crawler settings, so this element keeps its own.
    const auto* source = dynamic_cast<const TSTextCrawlerElement*>(&other);
    if (!source)
        return;
    setTextCrawlerSpeed(source->m_textCrawlerSpeed);
    setTextCrawlerType(source->m_textCrawlerType);
    setRssParsingStyle(source->m_rssParsingStyle);
    setLoopBehavior(source->m_loopBehavior);
    setTextCrawlerSectionDelimiter(source->m_sectionDelimiter);
}

TSXMLElement TSTextCrawlerElement::tsXMLElement() const
{
    TSXMLElement element = TSTextElement::tsXMLElement();
    // A web source keeps its whole address (a path alone would lose the host).
    const QUrl url = source();
    if (!url.isEmpty() && !url.isLocalFile())
        element.setAttribute(QStringLiteral("source"), TSXMLAttributeSafeString(url.toString(QUrl::FullyEncoded)));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("textCrawlerType"), m_textCrawlerType));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("rssParsingStyle"), m_rssParsingStyle));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("loopBehavior"), m_loopBehavior));
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("textCrawlerSpeed"), m_textCrawlerSpeed));
    element.addAttribute(attributeWithName(QStringLiteral("textCrawlerSectionDelimiter"),
                                           TSXMLAttributeSafeString(m_sectionDelimiter)));
    return element;
}

// Writes the members directly, so no change is reported and the type's check can't clear the
// source while reading. The base class must read first, because the fallback at the end looks at
// the source.
void TSTextCrawlerElement::readTSXMLAttributes(const TSXMLElement& element)
{
    TSTextElement::readTSXMLAttributes(element);
    m_textCrawlerType = TSXMLIntegerValue(TSXMLReading::attributeText(element, QStringLiteral("textCrawlerType")));
    m_rssParsingStyle = TSXMLIntegerValue(TSXMLReading::attributeText(element, QStringLiteral("rssParsingStyle")));
    m_loopBehavior = TSXMLInt32Value(TSXMLReading::attributeText(element, QStringLiteral("loopBehavior")));
    m_textCrawlerSpeed = TSXMLFloatValue(TSXMLReading::attributeText(element, QStringLiteral("textCrawlerSpeed")));
    m_sectionDelimiter = TSXMLReading::attributeString(element, QStringLiteral("textCrawlerSectionDelimiter"));
    // Files written before the type followed the source hold type 0 with a
    // source: read as the source's type, or every copy would lose the source.
    if (m_textCrawlerType == 0)
        m_textCrawlerType = typeOfSource(source());
}

// The stored text stands until the source has been read: a file replaces it before this returns, a
// web source later. Without a source it stays.
void TSTextCrawlerElement::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    TSTextElement::deserializeWithTSXMLNode(node);
    fitHeight();
    updateContents();
}

std::shared_ptr<TSTextCrawlerElement> TSTextCrawlerElement::initWithTSXMLNode(const TSXMLNode& node)
{
    return readObject<TSTextCrawlerElement>(node);
}

TSXMLElement TSTextCrawlerElement::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSTextCrawlerElement"));
}

TSXMLElement TSTextCrawlerElement::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSTextCrawlerElement");
    type.baseClassName = QStringLiteral("TSTextElement");
    // The names must match those that tsXMLElement writes and readTSXMLAttributes reads; change
    // all three together.
    type.attributes = {
        {QStringLiteral("textCrawlerType"), QStringLiteral("xs:byte"), true},
        {QStringLiteral("rssParsingStyle"), QStringLiteral("xs:byte"), true},
        {QStringLiteral("loopBehavior"), QStringLiteral("xs:byte"), true},
        {QStringLiteral("textCrawlerSpeed"), QStringLiteral("xs:float"), true},
        {QStringLiteral("textCrawlerSectionDelimiter"), QStringLiteral("xs:string"), true},
    };
    return type.element();
}

void TSTextCrawlerElement::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSTextCrawlerElement>(QStringLiteral("TSTextCrawlerElement"));
}

// Handles its operation only when no arguments are given; every other call goes to the base class,
// whose result is returned.
bool TSTextCrawlerElement::performTextOperation(const QString& name, const QVariantList& arguments)
{
    if (name == QLatin1String("stopTextCrawlerUpdater") && arguments.isEmpty()) {
        stopTextCrawlerUpdater();
        return true;
    }
    return TSTextElement::performTextOperation(name, arguments);
}
