/*
 * Shows a web page on a slide by turning an off-screen web view into bitmaps. The first view
 * drawing without a rendering makes the web view, and render drawing starts either live snapshots
 * or the reload timer. _reloadRequest loads the address and clears m_isLoaded, and no snapshot is
 * taken until the page reports itself complete, by polling or through its bridge. Snapshots are
 * published as lastWebPageRendering, whose getter and setter lock a mutex because drawing may run
 * off the main thread, where the timers live. Each load raises m_loadGeneration, so that late
 * answers about an earlier page are dropped.
 */
#include "TSHTMLShapeElement.h"

#include "TSGeometryFunctions.h"
#include "TSGraphicsContext.h"
#include "TSMainThread.h"
#include "TSModelUndo.h"
#include "TSNotificationCenter.h"
#include "TSUserDefaults.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QThread>
#include <QTimer>

namespace {
// Snapshots of live pages: about 60 a second.
constexpr int liveUpdateIntervalMs = 16;
// A page whose load event came before it was complete is asked again this
// often, for at most this many times.
constexpr int readyStatePollMs = 100;
// Counts the questions, not the waits: attempts run from 0 to 99 with 100 ms between them, so
// polling gives up on a page after about ten seconds and only its bridge can still report it
// ready.
constexpr int readyStatePolls = 100;
// The browser paints a page after it reports it complete: a ready page is
// snapshotted again this often, this many times, so that the snapshot shows
// the painted page rather than the empty view.
constexpr int settleSnapshotMs = 100;
constexpr int settleSnapshots = 20;
} // namespace

// The address goes straight into the member rather than through setUrlString, so a new element
// registers no undo step and starts no load. The black fill also decides the colour of the address
// text drawn before there is a rendering: white.
TSHTMLShapeElement::TSHTMLShapeElement()
{
    setFillColor(Qt::black);
    setDrawingFill(true);
    m_urlString = defaultAddress();
}

// The timers go before the web view is closed, so that no tick asks a closing view for a picture.
// Work already handed to dispatchMain tests the lifetime token before it touches the element.
TSHTMLShapeElement::~TSHTMLShapeElement()
{
    m_requestTimer.reset();
    stopLiveUpdates();
    if (m_webView)
        m_webView->close();
}

void TSHTMLShapeElement::registerKeys(TSKeyRegistrar<TSHTMLShapeElement>& keys)
{
    using E = TSHTMLShapeElement;
    keys.key(QStringLiteral("urlString"), &E::urlString, &E::setUrlString)
        .key(QStringLiteral("requestInterval"), &E::requestInterval, &E::setRequestInterval)
        .key(QStringLiteral("requiresLiveUpdates"), &E::requiresLiveUpdates, &E::setRequiresLiveUpdates)
        .key(QStringLiteral("lastWebPageRendering"), &E::lastWebPageRendering, &E::setLastWebPageRendering)
        .key(QStringLiteral("isLoaded"), &E::isLoaded)
        .manualNotification(QStringLiteral("urlString"))
        .manualNotification(QStringLiteral("requiresLiveUpdates"))
        .manualNotification(QStringLiteral("lastWebPageRendering"));
}

QString TSHTMLShapeElement::defaultAddress()
{
    const QString stored = TSUserDefaults::standardUserDefaults().objectForKey(defaultURLKey).toString();
    return stored.isEmpty() ? QStringLiteral("localhost") : stored;
}

double TSHTMLShapeElement::intervalForCode(quint64 code)
{
    switch (code) {
    case 1: return 10;
    case 2: return 30;
    case 3: return 60;
    default: return 0;
    }
}

QString TSHTMLShapeElement::description() const
{
    // The address goes in through one arg call together with the last two values. In a chain of
    // single calls, a percent escape in it such as %20 could be taken for a place marker by the
    // next call.
    return QStringLiteral("%1<%2> url:%3, isLive:%4, reload interval:%5")
        .arg(className())
        .arg(quintptr(this), 0, 16)
        .arg(m_urlString, m_requiresLiveUpdates ? QStringLiteral("YES") : QStringLiteral("NO"),
             TSXMLFormatDouble(m_requestInterval == 0 ? 1000000000.0 : intervalForCode(m_requestInterval)));
}

// ---- properties ----

void TSHTMLShapeElement::setUrlString(const QString& url)
{
    if (url == m_urlString && !url.isEmpty())
        return;
    TSModelUndo::registerUndo(undoManager(), this, [old = m_urlString](TSHTMLShapeElement& e) { e.setUrlString(old); });
    QString address = url.isEmpty() ? defaultAddress() : url;
    if (!address.startsWith(QLatin1String("http://")) && !address.startsWith(QLatin1String("https://")))
        address.prepend(QStringLiteral("http://"));
    willChangeValueForKey(QStringLiteral("urlString"));
    m_urlString = address;
    didChangeValueForKey(QStringLiteral("urlString"));
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_URL"));
    _reloadRequest(true);
}

void TSHTMLShapeElement::setRequiresLiveUpdates(bool live)
{
    // Turning live updates on starts nothing by itself: the next render drawing starts the timer
    // through startUpdatesFromRenderDrawing. Turning them off stops the reload timer too, and a
    // later render drawing starts that one again if an interval is set.
    TSModelUndo::registerUndo(undoManager(), this,
                              [old = m_requiresLiveUpdates](TSHTMLShapeElement& e) { e.setRequiresLiveUpdates(old); });
    willChangeValueForKey(QStringLiteral("requiresLiveUpdates"));
    m_requiresLiveUpdates = live;
    didChangeValueForKey(QStringLiteral("requiresLiveUpdates"));
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_LIVE_UPDATE"));
    if (!live)
        stopLiveUpdates();
}

QImage TSHTMLShapeElement::lastWebPageRendering() const
{
    std::lock_guard lock(m_renderingMutex);
    return m_lastWebPageRendering;
}

void TSHTMLShapeElement::setLastWebPageRendering(const QImage& image)
{
    willChangeValueForKey(QStringLiteral("lastWebPageRendering"));
    {
        // The lock covers only the assignment. The change calls stay outside it, because an
        // observer that reads lastWebPageRendering at once would otherwise wait for a mutex its
        // own thread already holds.
        std::lock_guard lock(m_renderingMutex);
        m_lastWebPageRendering = image;
    }
    didChangeValueForKey(QStringLiteral("lastWebPageRendering"));
}

void TSHTMLShapeElement::setBounds(const QRectF& bounds)
{
    TSShapeElement::setBounds(bounds);
    if (m_webView)
        m_webView->setSize(bounds.size().toSize());
    // _reloadRequest makes a new bitmap only when there is an address, so the one of the old size
    // is dropped here first. The last rendering stays and is drawn fitted into the new bounds
    // until the reloaded page has been snapshotted.
    dropProxyBitmap();
    _reloadRequest(true);
}

// ---- loading and snapshots ----

void TSHTMLShapeElement::updateWebView()
{
    // Merges repeated calls, such as one from each redraw while the view is missing, into a single
    // creation.
    if (m_webViewPending)
        return;
    m_webViewPending = true;
    std::weak_ptr<void> alive = lifetimeToken();
    dispatchMain([this, alive] {
        if (alive.expired())
            return;
        m_webViewPending = false;
        dropProxyBitmap();
        if (m_webView)
            m_webView->close();
        m_webView = TSWebPageSnapshotter::make(this);
        if (!m_webView)
            return;
        m_webView->setSize(bounds().size().toSize());
        if (!m_urlString.isEmpty())
            _reloadRequest(true);
    });
}

void TSHTMLShapeElement::newProxyBitmap()
{
    dropProxyBitmap();
    const QSize size = bounds().size().toSize();
    if (!m_webView || size.isEmpty())
        return;
    m_proxyBitmap = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_proxyBitmap.fill(Qt::transparent);
}

// Zero in both numbers marks that no snapshot belongs to the current bitmap, so snapshotIsCurrent
// answers no and the next snapshot is really taken, even if the view has drawn no new frame since.
void TSHTMLShapeElement::dropProxyBitmap()
{
    m_proxyBitmap = QImage();
    m_spareBitmap = QImage();
    m_snapshotGeneration = 0;
    m_snapshotKey = 0;
}

// Needs a web view, which the caller tests earlier in the same condition. The cache key catches a
// rendering that was replaced through setLastWebPageRendering, because a QImage with other pixel
// data has another key.
bool TSHTMLShapeElement::snapshotIsCurrent()
{
    // Nothing new to see: the view drew no frame since the last snapshot,
    // which is still the rendering.
    const quint64 generation = m_webView->pictureGeneration();
    return generation != 0 && generation == m_snapshotGeneration && m_snapshotKey != 0
           && lastWebPageRendering().cacheKey() == m_snapshotKey;
}

void TSHTMLShapeElement::_reloadRequest(bool force)
{
    if (m_urlString.isEmpty())
        return;
    const double interval = intervalForCode(m_requestInterval);
    // The timer decides how often; a reload it asks for comes at least most
    // of an interval after the last one.
    const bool due = interval > 0 && m_lastRequestDate.secsTo(QDateTime::currentDateTimeUtc()) >= interval - 1;
    // An unforced call goes on when there is no rendering yet or the interval has run out. secsTo
    // counts whole seconds and a timer may tick a little early, so one second is allowed: with
    // code 1 a reload is due from 9 s after the last request, instead of being put off by a
    // further 10 s.
    if (!force && !lastWebPageRendering().isNull() && !due)
        return;
    m_isLoaded = false;
    newProxyBitmap();
    if (m_webView) {
        ++m_loadGeneration;
        const QUrl url(m_urlString);
        if (url.isValid())
            m_webView->load(url);
    }
    m_lastRequestDate = QDateTime::currentDateTimeUtc();
}

void TSHTMLShapeElement::_makeWebViewScreenshot(bool announce)
{
    if (!m_proxyBitmap.isNull() && m_isLoaded && m_webView && !snapshotIsCurrent()) {
        if (m_spareBitmap.size() != m_proxyBitmap.size() || m_spareBitmap.format() != m_proxyBitmap.format())
            m_spareBitmap = QImage(m_proxyBitmap.size(), m_proxyBitmap.format());
        // The two bitmaps take turns. Starting with proxy A and a new spare B, the first
        // successful snapshot writes and publishes B, the second writes A while B is still on
        // show, and the third comes back to B.
        std::swap(m_proxyBitmap, m_spareBitmap);
        // Read before the snapshot: if the view draws a frame while the picture is taken, its
        // number then differs from the stored one, and the next call takes another picture instead
        // of treating this one as current.
        const quint64 generation = m_webView->pictureGeneration();
        ClearBitmapImageRep(m_proxyBitmap);
        // Only a successful snapshot is published; after a failed one the former rendering stays
        // on show and the stored generation and key are left alone.
        if (m_webView->snapshot(m_proxyBitmap)) {
            m_snapshotGeneration = generation;
            m_snapshotKey = m_proxyBitmap.cacheKey();
            setLastWebPageRendering(m_proxyBitmap);
        }
    }
    if (announce)
        announceSnapshot();
}

void TSHTMLShapeElement::announceSnapshot()
{
    willChangeValueForKey(QStringLiteral("drawingContents"));
    didChangeValueForKey(QStringLiteral("drawingContents"));
    TSNotificationCenter::defaultCenter().post(didChangeNotification, this);
}

void TSHTMLShapeElement::webPageDidFinishLoad(bool ok)
{
    // A failed load ends here, with m_isLoaded still false and the former rendering still on show.
    // A successful one does not allow snapshots yet either: that waits for the ready state.
    if (!ok || !m_webView)
        return;
    checkReadyState(0);
}

void TSHTMLShapeElement::checkReadyState(int attempt)
{
    if (!m_webView)
        return;
    std::weak_ptr<void> alive = lifetimeToken();
    const quint64 generation = m_loadGeneration;
    m_webView->evaluateReadyState([this, alive, attempt, generation](const QString& state) {
        // The lifetime test stands first, because the second test reads a member. A different
        // generation means that a newer load has begun, and this chain of questions ends without a
        // snapshot.
        if (alive.expired() || generation != m_loadGeneration)
            return;
        if (state == QLatin1String("complete")) {
            pageDidBecomeReady();
            return;
        }
        // Not ready yet: ask again; the page may also say so through its bridge.
        if (attempt + 1 >= readyStatePolls)
            return;
        QTimer::singleShot(readyStatePollMs, [this, alive, attempt, generation] {
            if (!alive.expired() && generation == m_loadGeneration && !m_isLoaded)
                checkReadyState(attempt + 1);
        });
    });
}

void TSHTMLShapeElement::pageIsDoneLoading(const QString& text)
{
    if (text != QLatin1String("complete"))
        return;
    pageDidBecomeReady();
}

void TSHTMLShapeElement::pageDidBecomeReady()
{
    // Has to be set before the snapshot, which is refused while it is false. If the page is
    // reported ready twice, by polling and by the bridge, the settle count simply starts again
    // from 20.
    m_isLoaded = true;
    _makeWebViewScreenshot(true);
    m_settleSnapshotsLeft = settleSnapshots;
    if (!m_settleTimer) {
        m_settleTimer = std::make_unique<QTimer>();
        m_settleTimer->setInterval(settleSnapshotMs);
        QObject::connect(m_settleTimer.get(), &QTimer::timeout, m_settleTimer.get(), [this] { settleSnapshot(); });
    }
    m_settleTimer->start();
}

bool TSHTMLShapeElement::isSettling() const
{
    return m_settleTimer && m_settleTimer->isActive();
}

void TSHTMLShapeElement::settleSnapshot()
{
    // Live updates snapshot anyway; a new request starts over.
    if (--m_settleSnapshotsLeft < 0 || !m_isLoaded || m_liveUpdateTimer) {
        // The count is lowered before it is tested: from 20, the first twenty ticks leave 19 down
        // to 0 and take a snapshot each, and the next one reaches -1 and stops the timer.
        m_settleTimer->stop();
        return;
    }
    const QImage before = lastWebPageRendering();
    _makeWebViewScreenshot(false);
    // Only a changed picture is announced (it redraws and marks the document).
    if (lastWebPageRendering() != before)
        announceSnapshot();
}

void TSHTMLShapeElement::startLiveUpdates()
{
    if (m_liveUpdateTimer)
        return;
    if (!m_webView)
        updateWebView();
    // The web view may come later through dispatchMain. The bitmap then stays null here, and the
    // timer's ticks make it once the view is there.
    newProxyBitmap();
    m_liveUpdateTimer = std::make_unique<QTimer>();
    m_liveUpdateTimer->setInterval(liveUpdateIntervalMs);
    QTimer* timer = m_liveUpdateTimer.get();
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
        if (timer == m_liveUpdateTimer.get()) {
            if (m_proxyBitmap.isNull())
                newProxyBitmap();
            _makeWebViewScreenshot(true);
        }
    });
    m_liveUpdateTimer->start();
}

// Ends the reload timer and the settle snapshots as well, not only the live ones. The settings are
// left alone, so the next render drawing starts again whatever they ask for.
void TSHTMLShapeElement::stopLiveUpdates()
{
    m_requestTimer.reset();
    m_liveUpdateTimer.reset();
    if (m_settleTimer)
        m_settleTimer->stop();
}

void TSHTMLShapeElement::requestTimerFired()
{
    std::weak_ptr<void> alive = lifetimeToken();
    dispatchMain([this, alive] {
        if (!alive.expired())
            _reloadRequest(false);
    });
}

void TSHTMLShapeElement::startRequestTimer()
{
    const double interval = intervalForCode(m_requestInterval);
    // Codes without an interval (above 3) never reload on a timer.
    if (interval <= 0 || m_requestTimer)
        return;
    if (!m_webView)
        updateWebView();
    m_requestTimer = std::make_unique<QTimer>();
    m_requestTimer->setInterval(int(interval * 1000));
    QObject::connect(m_requestTimer.get(), &QTimer::timeout, m_requestTimer.get(), [this] { requestTimerFired(); });
    m_requestTimer->start();
}

int TSHTMLShapeElement::requestTimerInterval() const
{
    return m_requestTimer ? m_requestTimer->interval() : 0;
}

int TSHTMLShapeElement::liveUpdateTimerInterval() const
{
    return m_liveUpdateTimer ? m_liveUpdateTimer->interval() : 0;
}

// ---- drawing ----

void TSHTMLShapeElement::drawInView(TSGraphicsContext& context, const QPaintDevice* view, quint64)
{
    _drawContents(context, false, view);
}

void TSHTMLShapeElement::renderContentsForSlideSize(TSGraphicsContext& context, const QSizeF&, quint64)
{
    _drawContents(context, true, nullptr);
}

void TSHTMLShapeElement::startUpdatesFromRenderDrawing()
{
    // Live updates come first: while they are on, the reload timer is not started, whatever the
    // interval code. The lambda holds a bare this, so the queued call below tests the lifetime
    // token before running it.
    auto start = [this] {
        if (m_requiresLiveUpdates)
            startLiveUpdates();
        else if (m_requestInterval != 0 && !m_requestTimer)
            startRequestTimer();
    };
    // Timers belong to the main thread's event loop.
    if (!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread()) {
        start();
        return;
    }
    std::weak_ptr<void> alive = lifetimeToken();
    dispatchMain([alive, start] {
        if (!alive.expired())
            start();
    });
}

QImage TSHTMLShapeElement::slideTexturePicture(const QSize& textureSize)
{
    const QRectF b = bounds();
    const QImage rendering = lastWebPageRendering();
    // The render drawing puts the snapshot at the bounds' corner, scaled to
    // fit and blended with the element's opacity: with the snapshot at the
    // texture's size, whole-point bounds and full opacity that is the
    // snapshot itself.
    if (rendering.isNull() || rendering.format() != QImage::Format_ARGB32_Premultiplied
        || rendering.devicePixelRatio() != 1 || rendering.size() != textureSize || b.size() != QSizeF(textureSize)
        || b.topLeft() != QPointF(b.topLeft().toPoint()) || opacity() != 1.0 || isDrawingShadow() || isDrawingStroke())
        return {};
    // This path goes round _drawContents, where the render drawing otherwise starts the timers.
    // Without the call, a slide that uses the bare snapshot could stay on its first picture.
    startUpdatesFromRenderDrawing();
    return rendering;
}

void TSHTMLShapeElement::_drawContents(TSGraphicsContext& context, bool render, const QPaintDevice* view)
{
    const QRectF b = bounds();
    if (b.width() <= 0 || b.height() <= 0)
        return;
    QPainterPath path;
    path.addRect(b);
    context.saveGState();
    QPainter* painter = context.painter();
    // Taken once for the whole drawing, so that a snapshot published meanwhile cannot mix two
    // pictures.
    const QImage rendering = lastWebPageRendering();
    auto drawRendering = [&](QPainter* p) {
        if (rendering.isNull())
            return;
        const QRectF target = AspectFitRect(QSizeF(rendering.size()), b);
        const double opacity = p->opacity();
        p->setOpacity(opacity * this->opacity());
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawImage(target, rendering);
        p->setOpacity(opacity);
    };
    bool shadow = false;
    if (render) {
        // The render picture has its origin at the corner of the bounds. Rotation, fill and
        // address text belong to the view drawing only.
        painter->translate(-b.x(), -b.y());
        if (isDrawingShadow()) {
            prepareUnrotatedShadowWithContext(context);
            shadow = true;
        }
        painter = context.painter();
        startUpdatesFromRenderDrawing();
        drawRendering(painter);
    } else {
        context.setAlpha(opacity());
        applyRotation(context);
        if (isDrawingShadow()) {
            prepareShadowWithContext(context, view);
            shadow = true;
        }
        painter = context.painter();
        if (isDrawingFill() && fillColor().isValid())
            painter->fillPath(path, fillColor());
        if (!rendering.isNull()) {
            drawRendering(painter);
        } else if (!m_urlString.isEmpty()) {
            QFont font;
            font.setPixelSize(24);
            painter->setFont(font);
            const QColor fill = fillColor().isValid() ? fillColor() : QColor(Qt::black);
            // Picks the text colour that stands out from the fill: black has a grey value of 0 and
            // gets white text, while yellow has 215 and gets black.
            painter->setPen(qGray(fill.rgb()) > 127 ? Qt::black : Qt::white);
            // A band 35 high around the middle: bounds from y = 100 with a height of 200 have
            // their centre at 200, so it runs from 182.5 to 217.5.
            const QRectF band(b.x(), b.center().y() - 17.5, b.width(), 35);
            const QString text = QFontMetricsF(font).elidedText(m_urlString, Qt::ElideRight, b.width());
            painter->drawText(band, Qt::AlignCenter, text);
            if (!m_webView)
                updateWebView();
        }
    }
    if (isDrawingStroke())
        painter->strokePath(path, QPen(strokeColor().isValid() ? strokeColor() : QColor(Qt::black), strokeWidth()));
    if (shadow)
        applyShadowWithContext(context);
    context.restoreGState();
}

QVariantList TSHTMLShapeElement::dynamicProperties() const
{
    QVariantMap binding;
    binding.insert(QStringLiteral("object"), QVariant::fromValue(const_cast<TSHTMLShapeElement*>(this)));
    binding.insert(QStringLiteral("key"), QStringLiteral("lastWebPageRendering"));
    return {binding};
}

// ---- copying and XML ----

void TSHTMLShapeElement::copyPropertiesFrom(const TSDisplayElement& other)
{
    TSShapeElement::copyPropertiesFrom(other);
    const auto* source = dynamic_cast<const TSHTMLShapeElement*>(&other);
    if (!source)
        return;
    // Set directly, so copying registers no undo step and loads nothing. The web view, timers and
    // load state are not taken over; the copied rendering gives the new element something to draw
    // before it has a view of its own.
    m_requestInterval = source->m_requestInterval;
    m_requiresLiveUpdates = source->m_requiresLiveUpdates;
    m_lastWebPageRendering = source->lastWebPageRendering().copy();
    m_urlString = source->m_urlString;
}

TSXMLElement TSHTMLShapeElement::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element = TSShapeElement::tsXMLElement();
    element.setName(className());
    element.addAttribute(attributeWithName(QStringLiteral("urlString"), m_urlString));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("requestInterval"), qint64(m_requestInterval)));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("requiresLiveUpdates"), m_requiresLiveUpdates));
    return element;
}

void TSHTMLShapeElement::readTSXMLAttributes(const TSXMLElement& element)
{
    using TSXMLReading::attributeText;
    TSShapeElement::readTSXMLAttributes(element);
    // The three names have to match those in tsXMLElement and in the schema type below. The
    // rendering is not stored, so an element read from XML shows its address until its page has
    // been loaded and snapshotted.
    m_requiresLiveUpdates = TSXMLBoolValue(attributeText(element, QStringLiteral("requiresLiveUpdates")));
    m_urlString = attributeText(element, QStringLiteral("urlString"));
    m_requestInterval = quint64(TSXMLIntegerValue(attributeText(element, QStringLiteral("requestInterval"))));
}

std::shared_ptr<TSHTMLShapeElement> TSHTMLShapeElement::initWithTSXMLNode(const TSXMLNode& node)
{
    return readObject<TSHTMLShapeElement>(node);
}

TSXMLElement TSHTMLShapeElement::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSHTMLShapeElement"));
}

TSXMLElement TSHTMLShapeElement::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSHTMLShapeElement");
    type.baseClassName = QStringLiteral("TSShapeElement");
    type.attributes = {{QStringLiteral("urlString"), QStringLiteral("xs:string"), true},
                       {QStringLiteral("requestInterval"), QStringLiteral("xs:integer"), true},
                       {QStringLiteral("requiresLiveUpdates"), QStringLiteral("xs:boolean"), true}};
    return type.element();
}

void TSHTMLShapeElement::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSHTMLShapeElement>(QStringLiteral("TSHTMLShapeElement"));
}
