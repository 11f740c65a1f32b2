/*
 * Joins the program's cues, slides, elements, transitions and effects to the mxSBRender engine and
 * puts its frames on the screens. Calls reach the engine through getRenderer(), which returns with
 * the access lock held, and releaseRenderer(); background triggers and slide removals are turned
 * into plain records and run in order on the trigger queue, thumbnails on a queue of their own. A
 * display link calls displayLinkFired(), which composes a frame under the render lock without the
 * access lock, draws the preview and inspector views and passes the output picture to the
 * presenter. initialize() finds the outputs and starts the link, create() makes the engine, and
 * shutdown() stops the drawing and drains the queues before it deletes the engine. Views sit in
 * three slots guarded by the slot lock, and slot 0 by the present lock as well.
 */
#include "TSRendererHelper.h"

#include <malloc.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPdfDocument>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include "RenderView.h"
#include "SharedContext.h"
#include "TSTextCrawlerElement.h"
#include "TSBundle.h"
#include "TSClearCue.h"
#include "TSDispatchQueue.h"
#include "TSDisplayLink.h"
#include "TSDisplaySlide.h"
#include "TSEffect.h"
#include "TSImageElement.h"
#include "TSLiveVideoElement.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSMediaCue.h"
#include "TSPaths.h"
#include "TSRenderWindow.h"
#include "TSShapeElement.h"
#include "TSTimeNotifyingProxy.h"
#include "TSTivImageController.h"
#include "TSTransition.h"
#include "TSVideoElement.h"
#include "TSZoneController.h"
#include "TSZoneElement.h"
#include "mxAPI.h"
#include "mxAudioDevice.h"
#include "mxBaseOutput.h"
#include "mxDisplayList.h"
#include "mxFX.h"
#include "mxOutputFinder.h"
#include "mxRenderDelegate.h"
#include "mxGLContext.h"
#include "mxSBRender.h"
#include "mxTexObjRenderer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <typeinfo>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

Q_LOGGING_CATEGORY(lcRender, "render.bridge")

namespace {
// Made on the first call, with initialize() run inside the static's initialiser. Nothing
// initialize() does on the same thread may come back here, because entering a static's
// initialisation again while it runs is undefined in C++; a bridge set with setInstance() is found
// first and avoids this path.
TSRendererHelper& builtIn()
{
    static TSRendererHelper* helper = [] {
        auto* h = new TSRendererHelper; // lives to the end of the process
        h->initialize();
        return h;
    }();
    return *helper;
}
// A bridge put in place of the built-in one, not owned here. Null means that instance() falls back
// to builtIn().
std::atomic<TSRendererHelper*> g_instance{nullptr};

// The launch the first presented output frame is timed from; set once by
// the program before any engine starts.
QElapsedTimer g_launchTimer;
// Runs on the thread that presents the first output frame, while presentOutputView() holds the
// present lock. The action must therefore not call setRenderView() directly or wait for a thread
// that does. It is read without a lock, so it has to be set before drawing starts.
std::function<void()> g_firstFrameAction;

// One line per process, when the main output first shows a frame.
void logFirstPresentedFrame()
{
    static std::atomic<bool> logged{false};
    // exchange() hands false to the first caller alone, so two bridges presenting at the same
    // moment still give one log line and one run of the action.
    if (logged.exchange(true))
        return;
    if (g_launchTimer.isValid())
        qCInfo(lcRender, "first output frame presented %lld ms after launch", qlonglong(g_launchTimer.elapsed()));
    else
        qCInfo(lcRender, "first output frame presented");
    if (g_firstFrameAction)
        g_firstFrameAction();
}

// Every bridge, so that a view being destroyed leaves every slot it is in.
std::mutex g_helpersLock;
std::vector<TSRendererHelper*> g_helpers;
// The bridge whose thumbnails the shared image controller asks for.
std::atomic<TSRendererHelper*> g_frameProviderOwner{nullptr};

// The engine's install folder: its shaders, effects and resource archive.
QString engineInstallPath()
{
    // Searched in order, and the first folder that exists wins: beside the program, in the shared
    // data folder, then in the bundle's resources. Without an application object the program's own
    // folder is unknown and the bundle is the one place tried. An empty result makes create()
    // answer -7.
    QStringList candidates;
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!exe.isEmpty()) {
        candidates << QDir(exe).filePath(QStringLiteral("../engine"))
                   << QDir(exe).filePath(QStringLiteral("../share/tivora-scoreboard/engine"));
    }
    candidates << QDir(TSBundle::mainBundle().resourcePath()).filePath(QStringLiteral("engine"));
    for (const QString& c : candidates) {
        const QFileInfo info(c);
        if (info.isDir())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return QString();
}

// Writes four floats from 0 to 1 in the order red, green, blue, alpha, so out needs room for four.
// An invalid colour becomes opaque black, 0, 0, 0, 1; a colour held in another model, such as HSV,
// is converted to RGB first.
void colorComponents(const QColor& color, float* out)
{
    const QColor rgb = color.isValid() ? color.toRgb() : QColor(Qt::black);
    out[0] = float(rgb.redF());
    out[1] = float(rgb.greenF());
    out[2] = float(rgb.blueF());
    out[3] = float(rgb.alphaF());
}

// Accepts null, so that results of outputAt() can be passed in unchecked. Type 1 marks the outputs
// that getOutputs() gives a view and a window.
bool isDisplay(const mxBaseOutput* output) { return output && output->type == 1; }

// A process that ends with an engine still running (the shared bridge is
// never deleted) stops every display link and engine first: a frame drawn
// while the GL driver tears itself down crashes the process.
void shutDownEveryBridge()
{
    // The list is copied so that shutdown(), which waits for the link, the presenter and the
    // queues, runs without the list lock. Held through those waits, the lock would block
    // renderViewDestroyed() and isLiveHelper() on other threads.
    std::vector<TSRendererHelper*> helpers;
    {
        std::lock_guard<std::mutex> lock(g_helpersLock);
        helpers = g_helpers;
    }
    for (TSRendererHelper* helper : helpers)
        helper->shutdown();
}

// Called once the GL driver is loaded, so that this runs before the
// driver's own exit handlers (they run in reverse order of registration);
// with an application object, already when it is destroyed, before the
// window system's connection goes.
void shutDownBridgesAtExit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // With an application object both registrations are made and the function runs twice. The
        // second run finds m_active at 0, so getRenderer() gives null and no engine is deleted
        // again.
        std::atexit(shutDownEveryBridge);
        if (QCoreApplication::instance())
            qAddPostRoutine(shutDownEveryBridge);
    });
}
} // namespace

namespace {
// Runs f with the engine while the access lock is held and tells whether there was an engine. The
// lock is not recursive: f must not call a method that goes through getRenderer() itself, and it
// has to return normally for the lock to be released.
template <typename F>
bool withRenderer(TSRendererHelper& helper, F f)
{
    mxSBRender* r = helper.getRenderer();
    if (!r)
        return false;
    f(r);
    helper.releaseRenderer();
    return true;
}
} // namespace

// ---- shared instance, life cycle ----

TSRendererHelper::TSRendererHelper()
    : m_timeNotifier(std::make_unique<TSTimeNotifyingProxy>()),
      m_triggerQueue(std::make_unique<TSDispatchQueue>(QStringLiteral("TSRendererHelper.triggerQueue")))
{
    // From here on renderViewDestroyed(), renderViewExposed() and isLiveHelper() can find this
    // bridge. The lists and locks they touch are members already constructed at this point; the
    // thumbnail queue comes later, in initialize().
    std::lock_guard<std::mutex> lock(g_helpersLock);
    g_helpers.push_back(this);
}

// To be called before the view's memory goes. Once it returns, no bridge has the view in a slot or
// is in the middle of drawing it. The locks are taken in the order list, slots, present;
// setRenderView() takes the last two in the same order, so the two calls cannot block each other
// for good.
void TSRendererHelper::renderViewDestroyed(RenderView* view)
{
    std::lock_guard<std::mutex> lock(g_helpersLock);
    for (TSRendererHelper* helper : g_helpers) {
        // Waits for a frame in progress: the drawing holds the slots, the
        // presenter the output's.
        std::lock_guard<std::mutex> slotGuard(helper->m_viewSlotsLock);
        std::lock_guard<std::mutex> presentGuard(helper->m_presentLock);
        for (RenderView*& slot : helper->m_views)
            if (slot == view)
                slot = nullptr;
    }
}

// An exposed view may have lost its picture, so the two flags make the next frame draw it even
// when the engine reports an unchanged frame. If the view is the main output and still waits for
// its first picture, the link is also fired at once instead of at the next refresh.
void TSRendererHelper::renderViewExposed(RenderView* view)
{
    std::lock_guard<std::mutex> lock(g_helpersLock);
    for (TSRendererHelper* helper : g_helpers) {
        bool waiting = false;
        {
            std::lock_guard<std::mutex> slotGuard(helper->m_viewSlotsLock);
            // Decided under the slot lock but acted on after it is released, because the link's
            // callback takes the same lock.
            waiting = helper->m_views[0] == view && !helper->m_mainViewPresented.load();
        }
        helper->m_presentAgain = true;
        helper->m_drawPreviewAgain = true;
        if (waiting && helper->m_displayLink && helper->m_displayLink->isRunning())
            helper->m_displayLink->fireNow();
    }
}

// The order matters. The bridge first leaves the list, so that callbacks arriving later on the
// main thread find it gone through isLiveHelper(). Then the frame provider is withdrawn, the
// drawing and the engine are ended, the views and windows freed and the queues closed. The GL
// objects go last, when no thread uses them.
TSRendererHelper::~TSRendererHelper()
{
    {
        std::lock_guard<std::mutex> lock(g_helpersLock);
        g_helpers.erase(std::remove(g_helpers.begin(), g_helpers.end(), this), g_helpers.end());
    }
    TSRendererHelper* self = this;
    // The provider is withdrawn only when it is still this bridge's. If another bridge was
    // initialised later, g_frameProviderOwner holds that one, the exchange fails and its provider
    // stays.
    if (g_frameProviderOwner.compare_exchange_strong(self, nullptr))
        TSTivImageController::sharedImageController().setFrameProvider({});
    // Before releaseOutputs(): the display link and presenter draw into the views that are freed
    // there.
    shutdown();
    releaseOutputs();
    m_triggerQueue->shutdown();
    if (m_thumbnailQueue)
        m_thumbnailQueue->shutdown();
    std::lock_guard<std::mutex> lock(m_renderLock);
    // Null when no frame was ever drawn. The names below can be deleted only with this context
    // current; zero names, for objects that were not made, are ignored by the GL.
    if (m_renderContext) {
        if (mxGLSetCurrentContext(m_renderContext) == 0) {
            glDeleteFramebuffers(1, &m_frameBuffer);
            glDeleteFramebuffers(1, &m_readFramebuffer);
            glDeleteTextures(1, &m_frameTexture);
            glDeleteFramebuffers(1, &m_ciFrameBuffer);
            glDeleteTextures(1, &m_ciFrameTexture);
            // The presenter has ended (shutdown): nothing reads these now.
            for (ScreenFrame& f : m_screenFrames) {
                glDeleteFramebuffers(1, &f.framebuffer);
                glDeleteTextures(1, &f.texture);
                if (f.readDone)
                    glDeleteSync(static_cast<GLsync>(f.readDone));
                f = ScreenFrame{};
            }
            mxGLSetCurrentContext(nullptr);
        }
        mxGLDestroyContext(m_renderContext);
    }
}

// The first call without a set instance makes and initialises the built-in bridge on the calling
// thread. That should be the GUI thread: elsewhere initialize() skips making the shared context,
// and makeViewAndWindow() gives the displays no views.
TSRendererHelper* TSRendererHelper::instance()
{
    TSRendererHelper* helper = g_instance.load();
    return helper ? helper : &builtIn();
}

// The bridge stays the caller's. Its destructor does not touch this pointer, so whoever installs a
// bridge sets null here before deleting it.
void TSRendererHelper::setInstance(TSRendererHelper* helper) { g_instance.store(helper); }

void TSRendererHelper::initialize()
{
    // Later calls do nothing. The flag is set before the work, so a nested call during the set-up
    // returns at once too.
    if (m_initialized)
        return;
    m_initialized = true;
#ifdef __GLIBC__
    // Movie and recording frames and their planes (hundreds of kilobytes to
    // megabytes each) are made and freed on the decoders' and encoders'
    // threads: in pages of their own they go back to the system when freed,
    // rather than staying in those threads' heaps as the C library's
    // adaptive threshold would keep them. Fewer heaps for the many threads
    // that come and go with each movie leave less free memory scattered.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_ARENA_MAX, 4);
#endif
    // Ahead of the display link, whose callback looks at the views found here.
    getOutputs();
    m_volumeObservation = TSUserDefaults::standardUserDefaults().observe(
        QStringLiteral("masterVolumeLevel"), [this](const QVariant&, const QVariant& value) { masterVolumeChanged(value); },
        true);
    m_tickerToken = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TickerAboutToLoopNotification"), nullptr,
        [this](const TSNotification& n) { tickerLooping(n); });
    // The engine's notifications (ticker loops) reach the default centre on
    // the engine's thread.
    mxRenderDelegate::SetNotificationObserver(
        [](const char* name, void* object, void*) {
            TSNotificationCenter::defaultCenter().post(QString::fromUtf8(name), object);
        },
        nullptr);
    // Opens the gate that getRenderer() tests first. There is still no engine: until create()
    // stores one, getRenderer() finds m_renderer null and gives null. Both values are needed for a
    // call to reach the engine.
    m_active = 1;
    m_thumbnailQueue = std::make_unique<TSDispatchQueue>(QStringLiteral("TSRendererHelper.thumbnailQueue"));
    // The shared image controller asks the last bridge initialised for the
    // frames of movies it has no thumbnail of.
    TSTivImageController::sharedImageController().setFrameProvider(
        [this](const QString& path, const TSTivImageController::Completion& done) {
            // The destructor takes the same lock to leave the list, so the bridge cannot go away
            // between this test and the queueing below. The test compares addresses and does not
            // touch a member of a bridge that may be gone.
            std::lock_guard<std::mutex> lock(g_helpersLock);
            if (std::find(g_helpers.begin(), g_helpers.end(), this) == g_helpers.end()) {
                done(QImage());
                return;
            }
            // A negative position lets queueThumbnail() choose the time: the middle of the movie,
            // but no later than 3 s. A 4 s movie gives the frame at 2 s, a 60 s movie the frame at
            // 3 s.
            thumbnailForMovie(path, -1, [done](const QImage& frame, const TSError&) { done(frame); });
        });
    g_frameProviderOwner = this;
    // The shared context is made on the GUI thread, here, before the drawing
    // thread (which makes the output view's context from it) starts.
    if (TSMainThread::isMainThread()) {
        SharedContext::instance();
        m_sharedContextMade = true;
    }
    // Last, because the callback can come at once on another thread and reads what was set up
    // above.
    startDisplayLink();
}

void TSRendererHelper::masterVolumeChanged(const QVariant& value)
{
    // An invalid value, as for a setting that is not there, leaves the volume as it was instead of
    // muting the output.
    if (value.isValid())
        setVolume(value.toFloat());
}

void TSRendererHelper::tickerLooping(const TSNotification& notification)
{
    // The crawl's element hands on a changed text for its next loop (it
    // moves to the main thread itself).
    auto* element = static_cast<TSDisplayElement*>(const_cast<void*>(notification.object));
    // The object is the TSDisplayElement pointer that was given to the engine, sent back as void*.
    // The cast returns to exactly that type; a pointer of a derived class handed over as void*
    // could have another address. A notification without an object is ignored.
    if (!element)
        return;
    // The crawler is tried first and returns, so an element that passes both casts is updated
    // once.
    if (auto* crawler = dynamic_cast<TSTextCrawlerElement*>(element)) {
        crawler->updateIfNeeded();
        return;
    }
    if (auto* dynamic = dynamic_cast<TSDynamicElement*>(element))
        dynamic->updateDynamicElement();
}

// When the result is not null the access lock is held and the caller must call releaseRenderer()
// once, on the same thread. When it is null the lock is not held and must not be released. The
// lock is not recursive, so a second call before the release blocks for good.
mxSBRender* TSRendererHelper::getRenderer()
{
    if (m_active.load() == 0)
        return nullptr;
    m_accessLock.lock();
    if (m_renderer) {
        // Counts each use of the engine through here as a possible change, also a mere question
        // such as a position. presentFrameComposedAhead() refuses a composite made at an older
        // count, and collectWithoutFrame() uses the count to see that there may be something to
        // collect. Code that uses m_renderer directly to change the engine raises it by hand.
        ++m_engineChanges;
        return m_renderer;
    }
    m_accessLock.unlock();
    return nullptr;
}

void TSRendererHelper::releaseRenderer() { m_accessLock.unlock(); }

// Looks without the lock, so the answer can be out of date as soon as it is given. Work on the
// engine still has to go through getRenderer() and test its result.
bool TSRendererHelper::hasEngine() const { return m_active.load() != 0 && m_renderer != nullptr; }

TSOutputConfiguration TSRendererHelper::configuration() const { return m_configuration; }

// A count outside 2 to 8 gives 2, not the nearest limit: 9 becomes 2, and so does 1.
int TSRendererHelper::audioChannelCountFromDefaults()
{
    const qint64 count = TSUserDefaults::standardUserDefaults().integerForKey(QStringLiteral("TSAudioChannelCount"));
    return count >= 2 && count <= 8 ? int(count) : 2;
}

// A delay outside 0 to 1500 ms gives 0 rather than the nearest limit, as setAudioDelay() does:
// 2000 becomes 0. A value that is not a number fails both comparisons and gives 0 too.
double TSRendererHelper::audioDelayFromDefaults()
{
    const double delay = TSUserDefaults::standardUserDefaults().doubleForKey(QStringLiteral("TSAudioDelay"));
    return delay >= 0 && delay <= 1500 ? delay : 0;
}

bool TSRendererHelper::ndiOutputWithSDIEnable()
{
    return TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("NDIOutputWithSDIEnable"));
}

// An index into the modes of the NDI output, passed to GetMode() in create(). The setting is read
// as an object so that a stored 0 can be told from no setting, which gives 12.
int TSRendererHelper::ndiOutputWithSDIMode()
{
    const QVariant mode = TSUserDefaults::standardUserDefaults().objectForKey(QStringLiteral("NDIOutputWithSDIMode"));
    return mode.isValid() ? mode.toInt() : 12;
}

// Displays come first in m_outputs, so an index below this count names a display; create() relies
// on that when it chooses the main output.
int TSRendererHelper::displayCount() const
{
    int count = 0;
    for (const Output& o : m_outputs)
        count += isDisplay(o.device.get()) ? 1 : 0;
    return count;
}

// Makes the engine and publishes it in m_renderer as nearly the last step, since the drawing
// thread reads that pointer without the access lock. The lock is held throughout, so the methods
// called from here must not go through getRenderer(). An engine whose creation fails is stored as
// well, and the code comes back as the error.
TSError TSRendererHelper::create(const TSOutputConfiguration& c)
{
    QMutexLocker lock(&m_accessLock);
    // A bridge shut down and created again works again.
    m_active = 1;
    const int numOutputs = int(m_outputs.size());
    // An index outside the list, as after a display was unplugged, falls back to the first output.
    m_screenIndex = c.screenIndex < 0 || c.screenIndex >= numOutputs ? 0 : c.screenIndex;
    m_numHeads = c.numHeads;
    const QByteArray installPath = QFile::encodeName(engineInstallPath());
    // Left before an engine exists, so m_renderer keeps what it held.
    if (installPath.isEmpty())
        return errorForCode(-7, true);
    // Linked shader programs are kept for later starts in the user's caches.
    mxSetProgramCacheFolder(QFile::encodeName(TSPaths::cachesFolder() + QLatin1Char('/') +
                                              TSPaths::applicationIdentifier() + QStringLiteral("/ShaderPrograms"))
                                .constData());
    m_currentBackgroundColor = c.screenColor;
    m_screenColorSet = true;
    colorComponents(c.screenColor, m_screenColor);
    m_scaleToFit = c.scaleToFit ? 1 : 0;
    setRenderSize(QSizeF(c.outputSize));
    m_configuration = c;
    m_audioDelay = audioDelayFromDefaults();
    m_audioChannelCount = audioChannelCountFromDefaults();

    // exchange() takes the old engine away from the drawing thread first. Then the link is stopped
    // and the render lock taken, so that no frame is drawn during the delete, and the render
    // context is made current because the engine's GL objects go with it. A link that was running
    // is started again afterwards.
    if (mxSBRender* old = m_renderer.exchange(nullptr)) { // a facade whose creation failed earlier
        const bool linked = isDisplayLinkRunning();
        stopDisplayLink();
        {
            std::lock_guard<std::mutex> drawing(m_renderLock);
            if (m_renderContext)
                mxGLSetCurrentContext(m_renderContext);
            delete old;
            if (m_renderContext)
                mxGLSetCurrentContext(nullptr);
        }
        if (linked)
            startDisplayLink();
    }
    auto* renderer = new mxSBRender;
    renderer->CreateAudio("default", "default", m_audioChannelCount, m_audioDelay);
    mxGLContextObj context = SharedContext::instance().getContext();
    shutDownBridgesAtExit();
    m_hdsdiDevice = c.sdiDevice;
    m_hdsdiDeviceSet = !c.sdiDevice.isEmpty();
    // Read by displayLinkFired(): with a device output, frames are composed even when no view is
    // visible.
    m_deviceOutputs = m_hdsdiDeviceSet;
    const int displays = displayCount();
    // With two displays and a device as third output, index 2 is not below the display count of 2,
    // so the main output becomes output 0. The device itself is added through sdi below.
    mxBaseOutput* main = m_screenIndex < displays ? outputAt(m_screenIndex) : outputAt(0);
    auto mode0 = [](mxBaseOutput* o, int index = 0) -> mxOutputMode* { return o ? o->GetMode(index) : nullptr; };

    mxBaseOutput* sdi = nullptr;
    // The device is found by name, and a mode name must be set too. If nothing matches, sdi stays
    // null and the engine is given the main output alone.
    if (!c.sdiDevice.isEmpty() && !c.sdiModeName.isEmpty())
        for (const Output& o : m_outputs)
            if (o.device && QString::fromUtf8(o.device->deviceName) == c.sdiDevice)
                sdi = o.device.get();
    // Describes the main output to the engine as output 0, over the whole of its first mode, and
    // puts its view in slot 0, where the drawing looks for it. An output that is no display is
    // noted as no screen, which keeps renderFrame() from making a screen picture.
    auto setMain = [&] {
        noteMainScreen(isDisplay(main) ? main : nullptr);
        if (mxOutputMode* m = mode0(main))
            renderer->SetOutput(0, main, 0, 0, 0, m->width, m->height, 0, 0);
        if (main && main->appView) {
            auto* view = static_cast<RenderView*>(main->appView);
            view->setClientIndex(0);
            view->setRendererSize(m_size);
            setRenderView(view, 0);
        }
    };
    if (sdi) {
        m_hdsdiMode = c.sdiModeIndex;
        mxBaseOutput* ndi = nullptr;
        if (ndiOutputWithSDIEnable()) {
            // Three places: 0 the main output, 1 the device, 2 the NDI sender. Place 1 is the one
            // setKeyBlendValue() addresses. The calls to SetOutput() belong between
            // SetOutputsBegin() and SetOutputsEnd().
            renderer->SetOutputsBegin(3);
            // Takes the first output of type 4, the NDI sender; without one the first output of
            // the list fills the third place.
            for (const Output& o : m_outputs)
                if (!ndi && o.device && o.device->type == 4)
                    ndi = o.device.get();
            if (!ndi)
                ndi = outputAt(0);
        } else {
            renderer->SetOutputsBegin(2);
        }
        setMain();
        if (mxOutputMode* m = mode0(sdi, m_hdsdiMode))
            renderer->SetOutput(1, sdi, m_hdsdiMode, 0, 0, m->width, m->height, c.keyFillType, c.keyBlendValue);
        if (ndi)
            if (mxOutputMode* m = mode0(ndi, ndiOutputWithSDIMode()))
                renderer->SetOutput(2, ndi, ndiOutputWithSDIMode(), 0, 0, m->width, m->height, c.keyFillType,
                                    c.keyBlendValue);
    } else {
        renderer->SetOutputsBegin(1);
        setMain();
    }
    renderer->SetOutputsEnd();

    _edgeBlendProps blend;
    // Without settings the record is all zero, which means no edge blending.
    buildEdgeBlendStruct(&blend, c.edgeBlendSet ? &*c.edgeBlendSet : nullptr);
    m_keyMode = c.keyFillType;
    m_docWidth = int(m_size.width());
    m_docHeight = int(m_size.height());
    _multiHeadProps heads{};
    mxCornerPinning corners;
    // Copies as many values as the engine's array holds, so the configuration's list must be at
    // least that long.
    std::copy_n(c.cornerPinning.begin(), std::size(corners), corners);
    const int result = renderer->Create(context, installPath.constData(), c.numHeads, m_docWidth, m_docHeight,
                                        m_screenColor, m_scaleToFit, c.placement, &heads, &blend,
                                        c.cornerPinningEnable ? 1 : 0, &corners);
    // The views and the read-back take the engine's frame texture: nothing
    // reads this helper's framebuffer, so the engine does not copy into it.
    renderer->SetPresentToCaller(0);
    // With a presenter thread the output view shows one frame while the next
    // is composed.
    renderer->SetAlternateFrames(presentOnRenderThread() ? 0 : 1);
    // The facade stays whatever Create answered; a failed one ignores calls.
    m_renderer = renderer;
    // Starts the link only when shutdown() had stopped a running one. exchange() clears the note,
    // so a later create() does not start a link that somebody stopped on purpose.
    if (std::exchange(m_displayLinkStoppedByShutdown, false))
        startDisplayLink();
    qCInfo(lcRender, "engine created for %dx%d on output %d: %d", m_docWidth, m_docHeight, m_screenIndex, result);
    return errorForCode(result, true);
}

// Changes a running engine in place: first the main output, if another was chosen, then the device
// output, if its device, mode or key type differs, and then colour, size and placement. Without an
// engine it answers -9. The access lock is held up to the end, so nothing called here may take it
// again.
TSError TSRendererHelper::update(const TSOutputConfiguration& c)
{
    mxSBRender* renderer = getRenderer();
    if (!renderer)
        return errorForCode(-9, false);
    m_numHeads = c.numHeads;
    m_currentBackgroundColor = c.screenColor;
    colorComponents(c.screenColor, m_screenColor);
    m_scaleToFit = c.scaleToFit ? 1 : 0;
    setRenderSize(QSizeF(c.outputSize));
    m_configuration = c;
    const int numOutputs = int(m_outputs.size());
    const int newIndex = c.screenIndex >= 0 && c.screenIndex < numOutputs ? c.screenIndex : 0;
    if (m_screenIndex < 0 || m_screenIndex >= numOutputs)
        m_screenIndex = 0;
    mxBaseOutput* current = outputAt(m_screenIndex);
    auto* currentWindow = current ? static_cast<TSRenderWindow*>(current->appWindow) : nullptr;
    // Noted before the switch can hide the window. When the output was visible, the window of the
    // new main output is shown at the end.
    const bool wasVisible = currentWindow && currentWindow->isVisible();
    if (current && current->appView)
        static_cast<RenderView*>(current->appView)->setRendererSize(m_size);

    // Nothing to switch when the chosen output is the present one and is a display.
    if (!(newIndex == m_screenIndex && isDisplay(outputAt(newIndex)))) {
        if (!isDisplay(outputAt(newIndex))) {
            releaseOutputs();
            getOutputs();
        }
        setRenderView(nullptr, 0);
        if (currentWindow && TSMainThread::isMainThread())
            currentWindow->hide();
        m_screenIndex = newIndex;
        mxBaseOutput* main = outputAt(m_screenIndex);
        if (main) {
            renderer->SetNewOutput(0, main);
            // An output has no view when it was found away from the GUI thread.
            // makeViewAndWindow() does nothing there either, which is why the view is tested again
            // below.
            if (!main->appView)
                makeViewAndWindow(m_screenIndex);
            if (auto* view = static_cast<RenderView*>(main->appView)) {
                view->setClientIndex(0);
                view->setRendererSize(m_size);
                setRenderView(view, 0);
            }
        }
    }
    noteMainScreen(isDisplay(outputAt(m_screenIndex)) ? outputAt(m_screenIndex) : nullptr);
    _edgeBlendProps blend;
    buildEdgeBlendStruct(&blend, c.edgeBlendSet ? &*c.edgeBlendSet : nullptr);
    // The device counts as changed when its name differs or when one was added or taken away. Both
    // are compared with what the last create() or update() noted.
    const bool otherDevice = c.sdiDevice != m_hdsdiDevice || m_hdsdiDeviceSet != !c.sdiDevice.isEmpty();
    // The same device with another key type or mode index: a change from mode 3 to mode 5 needs
    // the outputs described again, so the engine is stopped and restarted for it. Without a device
    // neither value matters.
    const bool sameChanged = !otherDevice && !c.sdiDevice.isEmpty()
                             && (c.keyFillType != m_keyMode || c.sdiModeIndex != m_hdsdiMode);
    int code = 0;
    _multiHeadProps heads{};
    mxCornerPinning corners;
    std::copy_n(c.cornerPinning.begin(), std::size(corners), corners);
    if (!otherDevice && !sameChanged) {
        m_keyMode = c.keyFillType;
        code = renderer->Update(c.numHeads, int(m_size.width()), int(m_size.height()), m_screenColor, m_scaleToFit,
                                c.placement, &heads, &blend, c.cornerPinningEnable ? 1 : 0, &corners);
    } else {
        m_keyMode = c.keyFillType;
        // The outputs are described anew between Stop() and Restart(), so the engine does not run
        // on a half-changed list.
        renderer->Stop();
        mxBaseOutput* main = outputAt(m_screenIndex);
        mxBaseOutput* sdi = nullptr;
        if (!c.sdiDevice.isEmpty())
            for (const Output& o : m_outputs)
                if (o.device && QString::fromUtf8(o.device->deviceName) == c.sdiDevice)
                    sdi = o.device.get();
        renderer->SetOutputsBegin(sdi ? 2 : 1);
        if (main)
            if (mxOutputMode* m = main->GetMode(0))
                renderer->SetOutput(0, main, 0, 0, 0, m->width, m->height, 0, 0);
        if (sdi) {
            m_hdsdiMode = c.sdiModeIndex;
            if (mxOutputMode* m = sdi->GetMode(m_hdsdiMode))
                renderer->SetOutput(1, sdi, m_hdsdiMode, 0, 0, m->width, m->height, c.keyFillType, c.keyBlendValue);
        }
        renderer->SetOutputsEnd();
        renderer->Restart();
        m_hdsdiDevice = c.sdiDevice;
        m_hdsdiDeviceSet = !c.sdiDevice.isEmpty();
        m_deviceOutputs = m_hdsdiDeviceSet;
        // The colour and size of this call reach the engine too, not only
        // the new outputs.
        code = renderer->Update(c.numHeads, int(m_size.width()), int(m_size.height()), m_screenColor, m_scaleToFit,
                                c.placement, &heads, &blend, c.cornerPinningEnable ? 1 : 0, &corners);
    }
    // The access lock is held here (and is not recursive): the window of the
    // main output comes from its record, not from mainOutputWindow().
    if (wasVisible && TSMainThread::isMainThread())
        if (mxBaseOutput* main = outputAt(m_screenIndex); isDisplay(main) && main->appWindow)
            static_cast<TSRenderWindow*>(main->appWindow)->show();
    releaseRenderer();
    return errorForCode(code, false);
}

void TSRendererHelper::noteMainScreen(mxBaseOutput* main)
{
    // The engine places the frame on its output's mode, the display's
    // pixel size.
    const mxOutputMode* m = main ? main->GetMode(0) : nullptr;
    // 0 by 0 stands for no display. renderFrame() then makes no screen picture; another size makes
    // prepareScreenFrame() give the slots new storage.
    m_screenWidth = m ? m->width : 0;
    m_screenHeight = m ? m->height : 0;
}

// Code 0 gives an empty error. An unlisted code is reported as unknown, but its number still
// stands in the text and in the error. onCreate chooses the wording: a failed start asks for a
// relaunch, a failed update for a correction alone.
TSError TSRendererHelper::errorForCode(int code, bool onCreate)
{
    if (code == 0)
        return {};
    QString message;
    switch (code) {
    case -1: message = QStringLiteral("Invalid MultiScreen Number"); break;
    case -2: message = QStringLiteral("Invalid Output Resolution"); break;
    case -3: message = QStringLiteral("Invalid Background Color"); break;
    case -4: message = QStringLiteral("Invalid Corner Pinning setup"); break;
    case -5: message = QStringLiteral("Invalid Edgeblend Settings"); break;
    case -6: message = QStringLiteral("Invalid MultiScreen Settings"); break;
    case -7: message = QStringLiteral("Could not load Render Framework"); break;
    case -8: message = QStringLiteral("Could not create a Render context"); break;
    case -9: message = QStringLiteral("Could not establish link to Render Engine"); break;
    case -10: message = QStringLiteral("Param to updateMultiScreen is NULL"); break;
    case -12: message = QStringLiteral("UpdateMultiScreen number of heads changed"); break;
    default: message = QStringLiteral("Unknown Error"); break;
    }
    const QString description = TSLocalizedString(QStringLiteral("The Render Engine could not be %@."))
                                    .replace(QStringLiteral("%@"), onCreate ? QStringLiteral("initialized")
                                                                            : QStringLiteral("updated"));
    QString suggestion = TSLocalizedString(QStringLiteral("There is an error in your preference settings. %@.\r\r%@ - (Error: %i)"));
    // The two placeholders are filled one after the other: this call takes the first, the advice,
    // and the next call finds the one that is left, the message. A translation has to keep both,
    // in this order, as well as the number's placeholder.
    suggestion.replace(suggestion.indexOf(QStringLiteral("%@")), 2,
                       onCreate ? QStringLiteral("You will need to correct this problem and relaunch")
                                : QStringLiteral("You will need to correct this problem"));
    suggestion.replace(suggestion.indexOf(QStringLiteral("%@")), 2, message);
    suggestion.replace(QStringLiteral("%i"), QString::number(code));
    return TSError(errorDomain, code,
                   {{TSLocalizedDescriptionKey, description}, {recoverySuggestionKey, suggestion},
                    {TSLocalizedFailureReasonErrorKey, suggestion}});
}

// Ends the drawing, closes the gate, drains the queues and deletes the engine, in that order. It
// may be called again and without an engine: there is then nothing to delete. create() afterwards
// makes a new engine on the same bridge.
void TSRendererHelper::shutdown()
{
    // Joined with the old value, because a second call finds the link already stopped and would
    // otherwise forget that create() has to start it again.
    m_displayLinkStoppedByShutdown = m_displayLinkStoppedByShutdown || isDisplayLinkRunning();
    stopDisplayLink();
    // After the link, whose callback hands the presenter its jobs.
    m_presenter.stop();
    mxSBRender* renderer = getRenderer();
    // Set while the access lock is held, if there was an engine: a call in progress has finished,
    // and one that waits for the lock finds m_renderer null and gives up.
    m_active = 0;
    m_renderer = nullptr;
    m_outputEnabled = false;
    if (renderer) {
        // The lock is given back before the queues are waited for. A thumbnail job takes it itself
        // and could not finish while it is held here. The queue tests keep a call made from one of
        // the queues from waiting for itself.
        releaseRenderer();
        // Triggers queued before run out first (they see no engine now and
        // free what they hold); one in progress finishes before the delete.
        if (!m_triggerQueue->isCurrent())
            m_triggerQueue->sync([] {});
        // So do thumbnails (they use the engine without the access lock).
        if (m_thumbnailQueue && !m_thumbnailQueue->isCurrent())
            m_thumbnailQueue->sync([] {});
        // The engine's objects go with it; the render context must be current.
        std::lock_guard<std::mutex> lock(m_renderLock);
        // The texture belonged to the engine. frameImage() and presentFrameComposedAhead() take 0
        // as no frame.
        m_lastTexture = 0;
        if (m_renderContext)
            mxGLSetCurrentContext(m_renderContext);
        delete renderer;
        if (m_renderContext)
            mxGLSetCurrentContext(nullptr);
        qCInfo(lcRender, "engine shut down");
    }
}

void TSRendererHelper::cleanup()
{
    if (mxSBRender* r = getRenderer()) {
        r->Cleanup();
        releaseRenderer();
    }
}

// ---- outputs and views ----

void TSRendererHelper::getOutputs()
{
    // The engine's finder lists every output: the displays (from the
    // screens, in the window system's order), then DeckLink devices, then
    // the NDI sender. The bridge takes the records over.
    QList<QScreen*> screens;
    // Screens exist only with a GUI application object. Without one the list stays empty and the
    // finder adds no displays from it.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        screens = QGuiApplication::screens();
    std::vector<mxDisplayInfo> displays;
    for (int i = 0; i < screens.size() && i < 8; ++i) {
        // Qt gives the size in logical units: 1920 by 1080 at a ratio of 2 is a display of 3840 by
        // 2160 pixels.
        const QSize pixels = screens[i]->size() * screens[i]->devicePixelRatio();
        displays.push_back({pixels.width(), pixels.height(), float(screens[i]->refreshRate())});
    }
    // Must come before FindDevices(), which takes its displays from this list.
    mxSetDisplayList(displays.data(), int(displays.size()));
    m_outputs.clear();
    mxOutputFinder finder;
    finder.FindDevices();
    for (int i = 0; i < finder.count; ++i) {
        Output o;
        // The record changes owner. The finder's entry is emptied, and its count set to 0 below,
        // so that it no longer refers to records that m_outputs frees.
        o.device.reset(finder.outputs[i]);
        finder.outputs[i] = nullptr;
        m_outputs.push_back(std::move(o));
    }
    finder.count = 0;
    // Displays alone get a view and a window; devices and the NDI sender have none. This waits
    // until the list is complete, because makeViewAndWindow() works by index and keeps a reference
    // into it.
    for (int i = 0; i < int(m_outputs.size()); ++i)
        if (m_outputs[size_t(i)].device && m_outputs[size_t(i)].device->type == 1)
            makeViewAndWindow(i);
}

// Does nothing away from the GUI thread or without a GUI application, so callers test appView
// afterwards. It expects an output that has no view yet: update() checks that first, and
// getOutputs() has just rebuilt the records.
void TSRendererHelper::makeViewAndWindow(int index)
{
    if (index < 0 || index >= int(m_outputs.size()) || !TSMainThread::isMainThread()
        || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    Output& o = m_outputs[size_t(index)];
    const auto screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return;
    // Displays are listed first and in the order of the screens, so the output's index is also the
    // screen's. If a screen went away meanwhile, the last one is used: index 2 with two screens
    // gives screen 1.
    QScreen* screen = screens[std::min<qsizetype>(index, screens.size() - 1)];
    o.view = std::make_unique<RenderView>();
    o.view->setForceVSync(true);
    o.view->setClientIndex(0);
    o.view->setRendererSize(m_size);
    o.window = std::make_unique<TSRenderWindow>(screen->geometry(), o.view.get());
    o.window->setScreen(screen);
    // Plain pointers for the engine's record; the Output owns both objects. releaseOutputs()
    // clears them when it frees the objects.
    o.device->appView = o.view.get();
    o.device->appWindow = o.window.get();
}

void TSRendererHelper::releaseOutputs()
{
    for (Output& o : m_outputs) {
        // The view leaves its slots before it is freed. setRenderView() waits for a frame in
        // progress, so after this loop no thread draws into it.
        if (RenderView* view = o.view.get())
            for (int type = 0; type < 3; ++type)
                if (renderView(type) == view)
                    setRenderView(nullptr, type);
        // The window goes before the view: its destructor takes the view out of its window through
        // a plain pointer, so the view must still exist then.
        o.window.reset();
        o.view.reset();
        if (o.device) {
            o.device->appView = nullptr;
            o.device->appWindow = nullptr;
        }
    }
}

int TSRendererHelper::outputCount() const { return int(m_outputs.size()); }

// Null for an index outside the list, negative ones included. Callers rely on this instead of
// checking first.
mxBaseOutput* TSRendererHelper::outputAt(int index) const
{
    return index >= 0 && index < int(m_outputs.size()) ? m_outputs[size_t(index)].device.get() : nullptr;
}

// Places several outputs, each showing its own part of the frame. Entries are read up to the
// smaller of count and the number of rectangles, so indices needs that many values. An index
// without an output is passed over, while the places of the others stay as they were given.
void TSRendererHelper::setOutputs(int count, const int* indices, const QList<QRectF>& rects)
{
    mxSBRender* r = getRenderer();
    if (!r)
        return;
    r->SetOutputsBegin(count);
    for (int i = 0; i < count && i < rects.size(); ++i) {
        mxBaseOutput* o = outputAt(indices[i]);
        if (!o)
            continue;
        const QRectF& rect = rects[i];
        r->SetOutput(i, o, 0, int(rect.x()), int(rect.y()), int(rect.width()), int(rect.height()), 0, 0);
        if (isDisplay(o) && o->appView) {
            auto* view = static_cast<RenderView*>(o->appView);
            view->setClientIndex(i);
            setRenderView(view, 0);
        }
    }
    r->SetOutputsEnd();
    releaseRenderer();
}

// The window of the first display among the engine's outputs, null without an engine. It takes the
// access lock, so code that already holds the lock reads the window from the output's record
// instead, as update() does. The window stays owned by m_outputs.
TSRenderWindow* TSRendererHelper::mainOutputWindow()
{
    mxSBRender* r = getRenderer();
    if (!r)
        return nullptr;
    TSRenderWindow* window = nullptr;
    for (int i = 0; i < r->GetNumOutputs() && !window; ++i)
        if (mxBaseOutput* o = r->GetOutput(i); isDisplay(o) && o->appWindow)
            window = static_cast<TSRenderWindow*>(o->appWindow);
    releaseRenderer();
    return window;
}

// Changes nothing without an engine. The window is shown or hidden after mainOutputWindow() has
// given the access lock back, so event handlers that run meanwhile can call the bridge. Windows
// are GUI objects: call it on the GUI thread.
void TSRendererHelper::enableOutput(bool on)
{
    if (!hasEngine())
        return;
    m_outputEnabled = on;
    if (TSRenderWindow* window = mainOutputWindow()) {
        if (on)
            window->show();
        else
            window->hide();
    }
}

bool TSRendererHelper::isOutputEnabled() const { return m_outputEnabled; }

// Type 0 is the main output, 1 the preview, 2 the cue inspector; null empties the slot. A type
// outside this range is still told to the view, but there is no slot for it. Both locks are taken
// because the composing thread reads the slots under the first and the presenter reads slot 0
// under the second.
void TSRendererHelper::setRenderView(RenderView* view, int type)
{
    if (view)
        view->setRenderViewType(type);
    if (type < 0 || type > 2)
        return;
    // The drawing holds the slots for its whole frame, so a slot is never
    // replaced in the middle of one; this waits at most one frame, and the
    // drawing never waits for the main thread.
    std::lock_guard<std::mutex> slotGuard(m_viewSlotsLock);
    std::lock_guard<std::mutex> presentGuard(m_presentLock);
    m_views[size_t(type)] = view;
}

// The slot lock covers the reading alone. Another thread can replace the view after the return, so
// the pointer is good for a comparison or for use on the thread that also frees the views.
RenderView* TSRendererHelper::renderView(int type) const
{
    std::lock_guard<std::mutex> slotGuard(m_viewSlotsLock);
    return type >= 0 && type <= 2 ? m_views[size_t(type)] : nullptr;
}

void TSRendererHelper::setSize(int width, int height)
{
    // The new size is stored below with or without an engine, and the next renderFrame() sizes its
    // framebuffer from it.
    if (mxSBRender* r = getRenderer()) {
        r->SetSize(width, height);
        releaseRenderer();
    }
    setRenderSize(QSizeF(width, height));
}

// ---- colours, audio, switches ----

void TSRendererHelper::setScreenColor(const QColor& color)
{
    // The same colour again is not sent, so it does not count as an engine change. The flag lets
    // the very first colour through even when it equals the member's initial value.
    if (m_screenColorSet && color == m_currentBackgroundColor)
        return;
    m_currentBackgroundColor = color;
    m_screenColorSet = true;
    colorComponents(color, m_screenColor);
    if (mxSBRender* r = getRenderer()) {
        r->SetScreenColor(m_screenColor);
        releaseRenderer();
    }
}

QColor TSRendererHelper::currentScreenColor() const { return m_currentBackgroundColor; }

void TSRendererHelper::setSlideColor(const QColor& color)
{
    colorComponents(color, m_slideColor);
    if (mxSBRender* r = getRenderer()) {
        r->SetSlideColor(m_slideColor);
        releaseRenderer();
    }
}

void TSRendererHelper::setAudioDelay(double milliseconds)
{
    mxSBRender* r = getRenderer();
    if (!r)
        return;
    // The engine applies 0 for a value outside 0 to 1500 ms.
    r->SetAudioDelay(milliseconds);
    m_audioDelay = milliseconds >= 0 && milliseconds <= 1500 ? milliseconds : 0;
    releaseRenderer();
}

void TSRendererHelper::setAudioDevice(const QString& uniqueID)
{
    const QByteArray id = uniqueID.toUtf8();
    withRenderer(*this, [&](mxSBRender* r) { r->SetAudioDevice(id.constData()); });
}

QList<QVariantMap> TSRendererHelper::audioOutputDevices()
{
    // The system's default comes first and is there even when no device is found. Devices without
    // output channels, such as microphones, are left out.
    QList<QVariantMap> devices{{{QStringLiteral("UID"), QStringLiteral("default")},
                                {QStringLiteral("name"), QObject::tr("System Default")}}};
    for (const mxAudioDevice::DeviceInfo& info : mxAudioDevice::Devices())
        if (info.outputChannels > 0)
            devices.append({{QStringLiteral("UID"), QString::fromStdString(info.uid)},
                            {QStringLiteral("name"), QString::fromStdString(info.name)}});
    return devices;
}

void TSRendererHelper::setAudioDeviceCI(const QString& uniqueID)
{
    const QByteArray id = uniqueID.toUtf8();
    withRenderer(*this, [&](mxSBRender* r) { r->SetAudioDeviceCI(id.constData()); });
}

// The pointer is read under the lock but used after it, so it should be fetched again after
// shutdown() or create() and not be kept. Null without an engine.
mxAudioOut* TSRendererHelper::getAudioOut()
{
    mxAudioOut* out = nullptr;
    withRenderer(*this, [&](mxSBRender* r) { out = r->audioOut; });
    return out;
}

double TSRendererHelper::audioDelay() const { return m_audioDelay; }

void TSRendererHelper::setVolume(float level)
{
    // Kept even without an engine: the video triggers read it when their job runs.
    m_masterVolumeLevel = level;
    withRenderer(*this, [&](mxSBRender* r) { r->SetAudioLevel(level); });
}

void TSRendererHelper::setSyphonOutput(bool on)
{
    m_syphon = on;
    mxBaseOutput* main = outputAt(m_screenIndex);
    if (!main)
        main = outputAt(0);
    if (isDisplay(main) && main->appView)
        static_cast<RenderView*>(main->appView)->setServeToSyphon(on);
}

void TSRendererHelper::setKeyBlendValue(int value)
{
    // Place 1 is the device output, as create() and update() describe it.
    if (mxSBRender* r = getRenderer()) {
        r->SetOutputKeyBlendValue(1, value);
        releaseRenderer();
    }
}

// ---- recorder and pass-throughs ----

int TSRendererHelper::recorderHasH264HardwareEncoder()
{
    int result = 0;
    if (mxSBRender* r = getRenderer()) {
        result = r->RecorderHasH264HardwareEncoder();
        releaseRenderer();
    }
    return result;
}

// 0 tells the caller that no engine runs, so no rate can be offered.
double TSRendererHelper::recorderBaseFrameRate() const { return hasEngine() ? 30.0 : 0.0; }

// Answers 0 when the recorder was made. Settings out of range and a missing engine give -1, a
// refusal by the engine gives its own result. In each failing case error, if given, gets a reason
// and the file's path.
int TSRendererHelper::recorderCreate(const QString& path, int codec, const QSizeF& size, double rate, TSError* error)
{
    auto refuse = [&](qint64 number, const QString& domain, const QString& reason) {
        if (error)
            *error = TSError(domain, number,
                             {{TSLocalizedDescriptionKey, reason}, {TSLocalizedFailureReasonErrorKey, reason},
                              {TSFilePathErrorKey, path}});
        return -1;
    };
    // Codecs run from 0 to 5, both sides must exceed 16 pixels, and the rate lies above 23 and up
    // to 60. The tests are written with ! so that a value that is not a number, for which
    // comparisons are false, is refused too.
    if (codec < 0 || codec > 5 || !(size.width() > 16) || !(size.height() > 16) || !(rate > 23) || !(rate <= 60) ||
        path.isEmpty())
        return refuse(-1, TessmoorErrorDomain, QStringLiteral("the recording's settings were refused"));
    const QByteArray file = path.toUtf8();
    mxSBRender* r = getRenderer();
    if (!r)
        return refuse(-1, TessmoorErrorDomain, QStringLiteral("the render engine is not running"));
    // The menu's codecs count from 0 and the engine's from 1, so codec 0 is passed as 1 and codec
    // 5 as 6. Sizes are cut to whole pixels.
    const int result = r->CreateRecorder(file.constData(), codec + 1, int(size.width()), int(size.height()), rate);
    char reason[1024] = {};
    // Asked before the lock is released, so that no other recorder call can come between the
    // failure and its reason.
    const int number = result != 0 ? r->RecorderError(reason, int(sizeof reason)) : 0;
    releaseRenderer();
    // A number from RecorderError() is a system error and gets the POSIX domain; without one the
    // engine's result is reported in the program's own domain. The answer of refuse() is dropped
    // here, since the engine's result is what is returned.
    if (result != 0)
        refuse(number != 0 ? number : result, number != 0 ? QStringLiteral("NSPOSIXErrorDomain") : TessmoorErrorDomain,
               QString::fromUtf8(reason));
    return result;
}

void TSRendererHelper::recorderStart()
{
    if (mxSBRender* r = getRenderer()) {
        r->StartRecording();
        releaseRenderer();
    }
}

namespace {
// Declared ahead because the delayed recorder check below needs it before its definition.
bool isLiveHelper(const TSRendererHelper* helper);
} // namespace

void TSRendererHelper::handBackFreedMemorySoon()
{
#ifdef __GLIBC__
    // Buffers freed on the decoders' and encoders' threads stay with the
    // process unless the C library is asked: once the old movie or the
    // recording has gone, on the trigger queue (neither the main nor the
    // render thread waits for it).
    const int request = ++m_trimRequests;
    // Requests within five seconds join into one. Each raises the counter and keeps its number,
    // and a delayed job whose number is no longer the latest does nothing: three triggers at 0, 2
    // and 4 s give a single trim at 9 s.
    m_triggerQueue->after(5.0, [this, request] {
        if (m_trimRequests.load() != request)
            return;
        QElapsedTimer took;
        took.start();
        malloc_trim(0);
        qCInfo(lcRender, "freed memory handed back in %lld ms", qlonglong(took.elapsed()));
    });
#endif
}

void TSRendererHelper::handBackOnceRecorderReleased(int triesLeft)
{
    // Polled for up to a minute, then handed back in any case.
    TSDispatchQueue::main().after(0.5, [this, triesLeft] {
        // The main queue can outlive the bridge. The pointer is looked up in the list before a
        // member is touched; a bridge that is gone ends the polling.
        if (!isLiveHelper(this))
            return;
        // The recorder may still hold its buffers after the stop, and a trim before they are freed
        // would give back little. The 120 tries from recorderStop(), half a second apart, make the
        // minute.
        if (recorderHeld() && triesLeft > 0)
            handBackOnceRecorderReleased(triesLeft - 1);
        else
            handBackFreedMemorySoon();
    });
}

void TSRendererHelper::recorderStop()
{
    if (mxSBRender* r = getRenderer()) {
        r->StopRecording();
        releaseRenderer();
        handBackOnceRecorderReleased(120);
    }
}

bool TSRendererHelper::recorderHeld()
{
    // Without an engine the answer is false, so the polling that asks for it ends.
    bool held = false;
    if (mxSBRender* r = getRenderer()) {
        held = r->RecorderHeld() != 0;
        releaseRenderer();
    }
    return held;
}

void TSRendererHelper::renderForPreview(const QSizeF& size, int index)
{
    // Without the access lock.
    if (mxSBRender* r = m_renderer.load())
        r->RenderPreview(index, int(size.width()), int(size.height()));
}

void TSRendererHelper::removePreview(int index)
{
    if (mxSBRender* r = getRenderer()) {
        r->RemovePreview(index);
        releaseRenderer();
    }
}

void TSRendererHelper::drawCloseButton(const QRectF& rect)
{
    if (mxSBRender* r = getRenderer()) {
        r->DrawCloseButton(float(rect.x()), float(rect.y()), float(rect.width()), float(rect.height()));
        releaseRenderer();
    }
}

void TSRendererHelper::createTS(const QSizeF& size, void** buffers)
{
    if (mxSBRender* r = getRenderer()) {
        r->CreateTS(int(size.width()), int(size.height()), buffers);
        releaseRenderer();
    }
}

void TSRendererHelper::renderForTS(const QSizeF& size)
{
    if (mxSBRender* r = getRenderer()) {
        r->RenderTS(int(size.width()), int(size.height()));
        releaseRenderer();
    }
}

int TSRendererHelper::lockTS()
{
    int result = 0;
    if (mxSBRender* r = getRenderer()) {
        result = r->LockTS();
        releaseRenderer();
    }
    return result;
}

void TSRendererHelper::updateTS(int value)
{
    if (mxSBRender* r = getRenderer()) {
        r->UpdateTS(value);
        releaseRenderer();
    }
}

void TSRendererHelper::startERStream()
{
    if (mxSBRender* r = getRenderer()) {
        r->StartERStream();
        releaseRenderer();
    }
}

void TSRendererHelper::stopERStream()
{
    if (mxSBRender* r = getRenderer()) {
        r->StopERStream();
        releaseRenderer();
    }
}

int TSRendererHelper::getERFrame(void** data, int* length, int waitMs)
{
    // -1 also stands for a missing engine. The access lock is held during the call, so a long
    // waitMs can hold up other callers of getRenderer().
    int result = -1;
    if (mxSBRender* r = getRenderer()) {
        result = r->GetERFrame(data, length, waitMs);
        releaseRenderer();
    }
    return result;
}

// ---- display link and drawing ----

void TSRendererHelper::startDisplayLink()
{
    // Made on the first start and kept, so totals and interval survive a stop and a new start.
    if (!m_displayLink)
        m_displayLink = std::make_unique<TSDisplayLink>(TSDisplayLink::firstScreenInterval(), [this] { displayLinkFired(); });
    if (!m_displayLink->isRunning()) {
        // Set before the start, because the callback tests it and may come at once.
        m_displayLinkActive = 1;
        m_displayLink->start();
    }
}

// Stops the callbacks first and then waits for a picture already handed over, so that afterwards
// nothing is drawn into a view. The presenter itself stays usable; shutdown() is what ends it.
void TSRendererHelper::stopDisplayLink()
{
    if (m_displayLink && m_displayLink->isRunning())
        m_displayLink->stop();
    m_presenter.waitIdle();
}

bool TSRendererHelper::isDisplayLinkRunning() const { return m_displayLink && m_displayLink->isRunning(); }

double TSRendererHelper::displayLinkInterval() const
{
    return m_displayLink ? m_displayLink->interval() : TSDisplayLink::firstScreenInterval();
}

TSDisplayLink::Statistics TSRendererHelper::takeDisplayLinkStatistics()
{
    return m_displayLink ? m_displayLink->takeStatistics() : TSDisplayLink::Statistics();
}

TSRendererHelper::OutputPace TSRendererHelper::outputPace()
{
    OutputPace pace;
    pace.interval = displayLinkInterval();
    // With the link stopped the interval alone is filled in, and the counts keep their initial
    // values.
    if (!m_displayLink || !m_displayLink->isRunning())
        return pace;
    pace.callbacks = m_displayLink->totalCallbacks();
    pace.skipped = m_displayLink->totalSkipped();
    std::lock_guard<std::mutex> slotGuard(m_viewSlotsLock);
    pace.outputShown = m_views[0] && m_views[0]->isShown();
    // The view is a child of the output window: a closed or minimised
    // output window leaves the view's own exposure as it was.
    if (pace.outputShown && TSMainThread::isMainThread()) {
        const QWindow* top = m_views[0];
        while (top->parent())
            top = top->parent();
        pace.outputShown = top->isVisible() && !(top->windowStates() & Qt::WindowMinimized);
    }
    return pace;
}

namespace {
// The output view's context is made ahead once per process.
std::atomic<bool> g_viewContextPrepared{false};
} // namespace

void TSRendererHelper::prepareOutputViewAhead()
{
    // The drawing thread then stops with the application object, also when
    // no engine is made.
    shutDownBridgesAtExit();
    m_prepareViewAhead = true;
}

// The output view's context, made by this thread before the view is on
// screen: the view's first frame then neither makes it nor waits for the
// driver to compile its copy.
void TSRendererHelper::prepareViewContextAhead()
{
    // A cheap first look. The decision falls with the exchange() below, which lets one caller in
    // the process through, whichever bridge it belongs to.
    if (g_viewContextPrepared.load() || !m_displayLinkActive.load())
        return;
    bool viewWaiting = false;
    {
        std::lock_guard<std::mutex> slotGuard(m_viewSlotsLock);
        // A view that does not exist yet counts as waiting. One already on screen makes its
        // context with its first frame, and nothing is prepared for it.
        viewWaiting = !m_views[0] || !m_views[0]->isOnScreen();
    }
    // On the thread that draws the output view.
    if (viewWaiting && !g_viewContextPrepared.exchange(true)) {
        // The context is made on the thread that will use it in presentOutputView(): this one when
        // it presents itself, else the presenter's.
        if (presentOnRenderThread())
            m_preparedViewContext = RenderView::prepareContext();
        else
            m_presenter.present([this] { m_preparedViewContext = RenderView::prepareContext(); });
    }
}

// Decided on the first call and kept for the process, so the thread that draws the output view
// does not change while the program runs. A later change of the variable has no effect.
bool TSRendererHelper::presentOnRenderThread()
{
    // Mesa's software rasteriser is not safe with two threads drawing at
    // once in contexts that share objects: a swap on the presenter thread
    // crashed in the driver while the render thread composed the next frame
    // (ThreadSanitizer shows the driver's own objects freed under the other
    // thread). There the render thread presents the output view itself,
    // after the frame. TS_OUTPUT_PRESENTER_THREAD=1 keeps the presenter
    // thread there too (for measuring it).
    static const bool inline_ = SharedContext::instance().isSoftwareRenderer()
                                && !qEnvironmentVariableIsSet("TS_OUTPUT_PRESENTER_THREAD");
    return inline_;
}

// One tick of the display link. It prepares the view's context if asked to, decides whether
// somebody needs a frame, and then shows a composite made ahead, composes a new frame or lets the
// engine collect. Without an engine it stops after the preparation.
void TSRendererHelper::displayLinkFired()
{
    // Asked for at start-up: before the engine is made, while the program
    // builds its windows.
    if (m_prepareViewAhead.load() && m_sharedContextMade.load())
        prepareViewContextAhead();
    // Frames are composited while someone can see them: a shown view, or an
    // output other than the displays; and until the engine is ready, so
    // that it is ready when something is triggered.
    mxSBRender* renderer = m_renderer;
    if (m_active.load() == 0 || !renderer)
        return;
    bool wanted = !renderer->IsReady() || m_deviceOutputs.load();
    if (!wanted) {
        // Held just for the question: renderFrame() and presentFrameComposedAhead() take the same
        // lock again, and it is not recursive.
        std::lock_guard<std::mutex> slotGuard(m_viewSlotsLock);
        for (RenderView* view : m_views)
            wanted = wanted || (view && view->isShown());
        // A cue inspector on screen that only the bridge can draw.
        wanted = wanted || (m_views[2] && m_views[2]->isOnScreen() && !SharedContext::instance().context());
    }
    // When the composite made ahead could be shown, this tick composes nothing new. Otherwise a
    // normal frame follows.
    if (wanted && !presentFrameComposedAhead())
        renderFrame();
    else if (!wanted)
        // Unseen, the engine still collects what slides shown and cleared
        // meanwhile leave behind, as each frame would.
        collectWithoutFrame();
}

bool TSRendererHelper::presentFrameComposedAhead()
{
    // The output view's first frame, when it came on screen after the last
    // composite, nothing was given to the engine since and that composite is
    // at most two refreshes old: that composite, drawn at once.
    if (m_mainViewPresented.load() || !m_displayLinkActive.load())
        return false;
    std::lock_guard<std::mutex> lock(m_renderLock);
    const int w = std::max(1, m_renderWidth.load()), h = std::max(1, m_renderHeight.load());
    const int slot = m_lastScreenSlot;
    // The composite must have a screen picture, match the present frame and screen sizes, and be
    // younger than two refreshes, about 33 ms at 60 Hz. The change count must be the one it was
    // composed at: after a trigger since then it would show the old state for a moment.
    if (!m_lastTexture || slot < 0 || w != m_frameWidth || h != m_frameHeight
        || m_screenFrames[size_t(slot)].width != m_screenWidth.load()
        || m_screenFrames[size_t(slot)].height != m_screenHeight.load() || m_engineChanges.load() != m_composedChanges
        || std::chrono::steady_clock::now() - m_composedAt > std::chrono::duration<double>(2 * displayLinkInterval()))
        return false;
    {
        std::lock_guard<std::mutex> slotGuard(m_viewSlotsLock);
        if (!m_views[0] || !m_views[0]->isShown())
            return false;
    }
    // Waits for the presenter, so that the flag returned below already tells whether the view took
    // the picture. If the view was busy, the answer is false and the caller composes a frame.
    renderViews(slot, true);
    return m_mainViewPresented.load();
}

void TSRendererHelper::setLaunchTimer(const QElapsedTimer& timer) { g_launchTimer = timer; }

void TSRendererHelper::setFirstFramePresentedAction(std::function<void()> action)
{
    g_firstFrameAction = std::move(action);
}

// Called with the render lock held. The context is cloned from the shared one on first use, so
// that textures made here can be read in the views' contexts. False means that nothing may be
// drawn; the caller then returns and the next tick tries again.
bool TSRendererHelper::makeRenderContextCurrent()
{
    if (!m_renderContext) {
        mxGLContextObj shared = SharedContext::instance().getContext();
        m_renderContext = shared ? CloneContext(shared) : nullptr;
        if (!m_renderContext)
            return false;
    }
    if (int e = mxGLSetCurrentContext(m_renderContext); e != 0) {
        static std::atomic<bool> logged{false}; // once, not every refresh
        if (!logged.exchange(true))
            qCWarning(lcRender, "the render context cannot be made current (EGL error %x)", e);
        return false;
    }
    return true;
}

// For the time when nobody sees the output. Freeing textures needs the render context, so it is
// done on the drawing thread and not where the slide was cleared. An engine that is not ready is
// left alone.
void TSRendererHelper::collectWithoutFrame()
{
    mxSBRender* renderer = m_renderer;
    if (m_active.load() == 0 || !renderer || !renderer->IsReady())
        return;
    // Only after something was given to the engine, or while textures wait.
    const auto changes = m_engineChanges.load();
    if (changes == m_collectedChanges && renderer->GarbageCount() == 0)
        return;
    std::lock_guard<std::mutex> lock(m_renderLock);
    if (!makeRenderContextCurrent())
        return;
    // The count read before Collect(), not after it. Something given to the engine meanwhile
    // leaves the two counts unequal, and the next tick collects again.
    m_collectedChanges = changes;
    renderer->Collect();
    mxGLSetCurrentContext(nullptr);
}

// Composes one frame and shows it: it sizes the framebuffer, picks a screen slot, lets the engine
// render, adds the close button and, if need be, the inspector, finishes the GL work and then
// draws the views. The render lock is held to the end, so frameImage() and an engine's deletion
// wait for the frame.
void TSRendererHelper::renderFrame()
{
    // No access lock: the engine guards its own tables, and this must never
    // wait for a trigger in progress.
    mxSBRender* renderer = m_renderer;
    if (m_active.load() == 0 || !renderer)
        return;
    std::lock_guard<std::mutex> lock(m_renderLock);
    if (!makeRenderContextCurrent())
        return;
    // The current size, not the one the engine was made with: a Screen Size
    // change or a device mode resizes the engine's frame.
    int w = std::max(1, m_renderWidth.load()), h = std::max(1, m_renderHeight.load());
    sizeFrameBuffer(w, h);
    // The engine downsamples the frame for the preview only while a preview
    // view draws it. The output view's picture is made while the view is on
    // screen, or before its first frame (so that the frame composed ahead of
    // it is ready to show).
    bool toScreen = false, closeButton = false;
    QRectF buttonRect;
    {
        std::lock_guard<std::mutex> slotGuard(m_viewSlotsLock);
        renderer->SetPreviewShown(m_displayLinkActive.load() && m_views[1] != nullptr);
        if (RenderView* view = m_views[0]; view && m_displayLinkActive.load() && SharedContext::instance().context()) {
            // While no frame has been presented the screen picture is made even for a hidden view;
            // presentFrameComposedAhead() can then show it at once.
            toScreen = view->isShown() || !m_mainViewPresented.load();
            closeButton = toScreen && view->shouldDrawCloseButton();
            if (closeButton) {
                // The view gives the button in logical units and the engine draws in pixels: at a
                // ratio of 2 a button at 10, 10 of 20 by 20 becomes 20, 20 of 40 by 40.
                const QRectF r = view->closeButtonRect();
                const qreal scale = view->drawingPixelRatio();
                buttonRect = QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
            }
        }
    }
    const int sw = m_screenWidth.load(), sh = m_screenHeight.load();
    toScreen = toScreen && sw > 0 && sh > 0;
    // Into the slot the presenter was not handed last: the engine places the
    // frame there as the display settings say (it composes straight into it
    // when the frame fills the screen as it is).
    // Presented on this thread, the picture is shown before the next frame:
    // one slot serves.
    const int slot = !toScreen ? -1 : presentOnRenderThread() ? 0 : m_handedSlot == 0 ? 1 : 0;
    if (toScreen) {
        prepareScreenFrame(slot, sw, sh);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
        glViewport(0, 0, w, h);
    }
    // Tells the engine whether the bound framebuffer wants the placed picture. With 0 it composes
    // the frame into its own texture and copies nothing here.
    renderer->SetPresentToCaller(toScreen ? 1 : 0);
    // Only the engine draws into these framebuffers (the close button says so).
    renderer->SetReuseUnchangedFrames(1);
    // Taken before Render(). A trigger that arrives while the frame is composed may be missing
    // from it; it raises the count, so the composite is not shown later as up to date.
    m_composedChanges = m_engineChanges.load();
    m_composedAt = std::chrono::steady_clock::now();
    const long reusedBefore = renderer->ReusedFrames();
    const int texture = renderer->Render(0, 1);
    // The engine's counter of reused frames went up, so the picture equals the last one. With the
    // close button on it the picture differs from what the engine reused, and it is not called
    // unchanged.
    const bool unchanged = renderer->ReusedFrames() != reusedBefore && !closeButton;
    m_lastTexture = texture > 0 ? unsigned(texture) : 0;
    // Without a texture there is no screen picture either, so later code need not test both.
    m_lastScreenSlot = m_lastTexture ? slot : -1;
    // The close button, while the mouse moves over the output: the engine's
    // drawing, on this thread, over the placed picture.
    if (m_lastScreenSlot >= 0 && closeButton) {
        glViewport(0, 0, sw, sh);
        renderer->DrawCloseButton(float(buttonRect.x()), float(buttonRect.y()), float(buttonRect.width()),
                                  float(buttonRect.height()));
        // Drawn over the composite: the next frame is composed again.
        renderer->MarkFrameChanged();
    }
    // The frame is drawn at the size it has: on the render thread it trails a
    // resize by a frame or two.
    if (m_lastTexture) {
        // After a change from 1920 by 1080 to 1280 by 720 the engine may still deliver a frame of
        // the old size. The framebuffer then follows the frame, which keeps the stored size equal
        // to that of the last texture; frameImage() copies by it.
        int fw = 0, fh = 0;
        renderer->RenderedFrameSize(&fw, &fh);
        if (fw > 0 && fh > 0) {
            w = fw;
            h = fh;
            sizeFrameBuffer(w, h);
        }
    }
    // Without a Qt context no view can draw: the bridge draws the cue
    // inspector itself, so that its preview and snapshots still work.
    {
        std::lock_guard<std::mutex> slotGuard(m_viewSlotsLock);
        if (m_views[2] && !SharedContext::instance().context())
            renderCIOffscreen(renderer);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The views read the frame (the engine's output texture of the whole
    // render surface) from their own contexts.
    glFinish();
    // A context can be current on one thread at a time. It is let go here so that frameImage() or
    // ciFrameImage() can take it on another thread, and because the views draw with contexts of
    // their own.
    mxGLSetCurrentContext(nullptr);
    // Else after the engine's first frame, before the output is shown.
    if (m_lastTexture)
        prepareViewContextAhead();
    if (m_displayLinkActive.load() && m_lastTexture)
        renderViews(m_lastScreenSlot, false, unchanged);
}

// Leaves the slot's framebuffer bound, with its viewport set, as the target for Render(). The slot
// must not be in the presenter's hands, and the render context must be current.
void TSRendererHelper::prepareScreenFrame(int slot, int width, int height)
{
    ScreenFrame& f = m_screenFrames[size_t(slot)];
    // The presenter's blit from this slot has run in the GL before it is
    // drawn again (its job has ended: its fence was set before).
    if (f.readDone) {
        // The wait is queued in the GL and does not stop this thread: the commands that redraw the
        // slot run after the presenter's read of it. The fence is used once and then deleted.
        glWaitSync(static_cast<GLsync>(f.readDone), 0, GL_TIMEOUT_IGNORED);
        glDeleteSync(static_cast<GLsync>(f.readDone));
        f.readDone = nullptr;
    }
    if (!f.framebuffer) {
        glGenFramebuffers(1, &f.framebuffer);
        glGenTextures(1, &f.texture);
    }
    // On first use and after the display's mode changed. The new storage has no picture yet, so
    // the engine must not reuse its last frame for it.
    if (f.width != width || f.height != height) {
        if (mxSBRender* renderer = m_renderer)
            renderer->MarkFrameChanged(); // the engine may have composed into the old one
        glBindTexture(GL_TEXTURE_2D, f.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, f.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, f.texture, 0);
        f.width = width;
        f.height = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, f.framebuffer);
    glViewport(0, 0, width, height);
}

// m_size serves the views, and the whole numbers are what the drawing thread reads. Fractions are
// cut: 1919.6 becomes 1919.
void TSRendererHelper::setRenderSize(const QSizeF& size)
{
    m_size = size;
    m_renderWidth = int(size.width());
    m_renderHeight = int(size.height());
    // Zones and rectangles are in the output's pixels: they are read against
    // the size the engine has now, not the one it was made with.
    m_docWidth = m_renderWidth;
    m_docHeight = m_renderHeight;
}

void TSRendererHelper::sizeFrameBuffer(int width, int height)
{
    // Same size, nothing to do: most frames end here. When the storage is made anew, m_frameBuffer
    // stays bound, so the caller binds its own target afterwards.
    if (m_frameBuffer && width == m_frameWidth && height == m_frameHeight)
        return;
    if (!m_frameBuffer) {
        glGenFramebuffers(1, &m_frameBuffer);
        glGenTextures(1, &m_frameTexture);
    }
    if (mxSBRender* renderer = m_renderer)
        renderer->MarkFrameChanged(); // the engine may have composed into the old one
    glBindTexture(GL_TEXTURE_2D, m_frameTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_frameTexture, 0);
    m_frameWidth = width;
    m_frameHeight = height;
}

// Draws the preview and the inspector on this thread and hands the output picture on. screenSlot
// is -1 when there is none, and the output view then keeps what it shows. unchanged allows
// pictures that are still right to be left out.
void TSRendererHelper::renderViews(int screenSlot, bool waitForOutput, bool unchanged)
{
    mxSBRender* renderer = m_renderer;
    bool output = false;
    {
        // The slots are held for the whole drawing: a view is neither
        // replaced nor destroyed in the middle of its frame.
        std::lock_guard<std::mutex> slotGuard(m_viewSlotsLock);
        std::array<RenderView*, 3> views = m_views;
        // An unchanged frame leaves the preview's picture as drawn: the view
        // keeps it until exposed again (or PresentAgainAfter has passed).
        const auto now = std::chrono::steady_clock::now();
        // Without an engine the serial is -1, which switches the shortcut below off.
        const long serial = renderer ? renderer->PreviewSerial() : -1;
        if (RenderView* view = views[1]) {
            const bool again = m_drawPreviewAgain.exchange(false);
            // Left out only when everything matches the last drawing: no exposure since, the same
            // view, preview serial and size, and less time than PresentAgainAfter.
            if (unchanged && !again && serial >= 0 && view == m_drawnPreview.view && serial == m_drawnPreview.serial
                && view->viewSize() == m_drawnPreview.viewSize && now - m_drawnPreview.at < PresentAgainAfter) {
                ++m_previewsLeftOut;
                // Clears the local copy, so the loop below passes the view over. The slot itself
                // keeps it.
                views[1] = nullptr;
            } else {
                // Forgotten before the drawing and written again after it succeeded. If lock()
                // refuses, the record stays empty and the next frame draws the preview even when
                // unchanged.
                m_drawnPreview = DrawnPreview{};
            }
        }
        // Preview and cue inspector: the engine draws them into the view's
        // viewport (set by lock()) over a grey ground.
        for (int type = 1; type <= 2; ++type) {
            // A view whose lock() refuses is passed over for this refresh; the drawing does not
            // wait for it. The lock also makes the view's context current, which the clear below
            // needs.
            if (RenderView* view = views[size_t(type)]; view && view->lock()) {
                glClearColor(0.3f, 0.3f, 0.3f, 0);
                glClear(GL_COLOR_BUFFER_BIT);
                const QSizeF size = view->viewSize();
                if (renderer && type == 1)
                    renderer->RenderPreview(view->previewIndex(), int(size.width()), int(size.height()));
                else if (renderer)
                    renderer->RenderCI(int(size.width()), int(size.height()));
                view->flush();
                view->unlock();
                if (type == 1)
                    m_drawnPreview = DrawnPreview{view, serial, view->viewSize(), now};
            }
        }
        output = views[0] != nullptr;
    }
    // Main output, last, on the presenter's thread: the display server
    // takes its window's copy while the next frame is composed into the
    // bridge's other screen frame. The job holds only the slot's texture,
    // which this thread does not draw again until the job has ended.
    if (output && screenSlot >= 0) {
        const ScreenFrame& f = m_screenFrames[size_t(screenSlot)];
        // Noted before the job runs, so that the next renderFrame() chooses the other slot.
        m_handedSlot = screenSlot;
        if (presentOnRenderThread()) {
            presentOutputView(screenSlot, f.texture, f.width, f.height, unchanged);
            return;
        }
        // Texture and size are copied into the job. It runs while the next frame is composed and
        // must not look at the slot's record for them. With waitForOutput set the call returns
        // after the picture was shown or refused.
        m_presenter.present([this, screenSlot, texture = f.texture, width = f.width, height = f.height, unchanged] {
            presentOutputView(screenSlot, texture, width, height, unchanged);
        }, waitForOutput);
    }
}

void TSRendererHelper::presentOutputView(int slot, unsigned texture, int width, int height, bool unchanged)
{
    // Held for the whole drawing. setRenderView() and renderViewDestroyed() take this lock too, so
    // reading slot 0 under it is enough here, and the view cannot go away before the end.
    std::lock_guard<std::mutex> presentGuard(m_presentLock);
    RenderView* view = m_views[0];
    const auto now = std::chrono::steady_clock::now();
    const bool again = m_presentAgain.exchange(false);
    // The picture on screen is kept when the frame is unchanged, nothing was exposed, and view,
    // texture and sizes are the ones last shown. After PresentAgainAfter it is shown again in any
    // case.
    if (unchanged && !again && view && view == m_presented.view && texture == m_presented.texture
        && width == m_presented.width && height == m_presented.height && view->viewSize() == m_presented.viewSize
        && now - m_presented.at < PresentAgainAfter) {
        ++m_presentsLeftOut;
        return;
    }
    // Emptied first: if the view refuses the lock, the next unchanged frame does not count as
    // shown and is presented.
    m_presented = PresentedFrame{};
    // A busy view is skipped for this refresh.
    if (!view || !view->lock(&m_preparedViewContext))
        return;
    // The picture is the screen's: only a scrolled view leaves parts of the
    // window to clear.
    if (!view->frameCoversSurface()) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    view->drawTexture(texture, width, height);
    // The render thread waits for this before it draws the slot again (a
    // slot handed twice in a row keeps only the last read's fence).
    ScreenFrame& f = m_screenFrames[size_t(slot)];
    if (f.readDone)
        glDeleteSync(static_cast<GLsync>(f.readDone));
    // Set after the draw and before flush(), so that it reaches the GL behind the commands it
    // marks. prepareScreenFrame() waits for it before the slot is drawn again.
    f.readDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    view->flush();
    view->unlock();
    m_presented = PresentedFrame{view, texture, width, height, view->viewSize(), now};
    // Ends the special treatment of the first picture: from now on presentFrameComposedAhead()
    // returns at once and a hidden view gets no screen picture.
    m_mainViewPresented = true;
    logFirstPresentedFrame();
}

void TSRendererHelper::renderCIOffscreen(mxSBRender* renderer)
{
    // The size comes from createCueInspector(). Before that it may be empty, and then nothing is
    // drawn.
    const int w = int(m_ciSize.width()), h = int(m_ciSize.height());
    if (w <= 0 || h <= 0)
        return;
    // The storage is made once, for the size at the first call. Code that changes m_ciSize later
    // has to make the texture anew, or the viewport and the read-back would no longer fit it.
    if (!m_ciFrameBuffer) {
        glGenFramebuffers(1, &m_ciFrameBuffer);
        glGenTextures(1, &m_ciFrameTexture);
        glBindTexture(GL_TEXTURE_2D, m_ciFrameTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, m_ciFrameBuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_ciFrameTexture, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_ciFrameBuffer);
    glViewport(0, 0, w, h);
    glClearColor(0.3f, 0.3f, 0.3f, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer->RenderCI(w, h);
}

QImage TSRendererHelper::ciFrameImage()
{
    std::lock_guard<std::mutex> lock(m_renderLock);
    // No framebuffer means that the inspector was not drawn off screen, as when a Qt context
    // exists and the view draws it. The answer is then a null image.
    if (!m_renderContext || !m_ciFrameBuffer || mxGLSetCurrentContext(m_renderContext) != 0)
        return QImage();
    const int w = int(m_ciSize.width()), h = int(m_ciSize.height());
    QImage image(w, h, QImage::Format_RGBA8888);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_ciFrameBuffer);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    mxGLSetCurrentContext(nullptr);
    // GL rows run bottom-up.
    return image.mirrored(false, true);
}

// Gives the last composed frame, top row first, or a null image when there is none. It waits for a
// frame in progress and holds the drawing up while it reads, so it suits single pictures rather
// than a stream.
QImage TSRendererHelper::frameImage()
{
    std::lock_guard<std::mutex> lock(m_renderLock);
    if (!m_renderContext || !m_frameBuffer || mxGLSetCurrentContext(m_renderContext) != 0)
        return QImage();
    if (!m_lastTexture) {
        mxGLSetCurrentContext(nullptr);
        return QImage();
    }
    // The engine's output texture is copied upside down into this helper's
    // own frame texture (the GL rows run bottom-up) and read in one go into
    // a buffer kept from the last read.
    if (!m_readFramebuffer)
        glGenFramebuffers(1, &m_readFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFramebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_lastTexture, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_frameBuffer);
    // The scissor test also applies to a blit: a rectangle left over from the engine's drawing
    // would cut the copy.
    glDisable(GL_SCISSOR_TEST);
    // The target's top and bottom are exchanged, which flips the picture: in a frame 1080 rows
    // high, row 0 lands in row 1079. The size is the one renderFrame() stored for this texture.
    glBlitFramebuffer(0, 0, m_frameWidth, m_frameHeight, 0, m_frameHeight, m_frameWidth, 0, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    // Detached at once. A texture attached to a framebuffer keeps its storage after it is deleted,
    // so the engine's old frames would stay in memory.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    const QSize size(m_frameWidth, m_frameHeight);
    // The buffer is used again if the size fits and nobody else still holds the last image.
    // Otherwise a new one is made: writing into a shared image would first copy all of the old
    // pixels.
    if (m_readImage.size() != size || !m_readImage.isDetached())
        m_readImage = QImage(size, QImage::Format_RGBA8888_Premultiplied);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_frameBuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_frameWidth, m_frameHeight, GL_RGBA, GL_UNSIGNED_BYTE, m_readImage.bits());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    mxGLSetCurrentContext(nullptr);
    return m_readImage;
}

// ---- records ----

void TSRendererHelper::buildTransitionStruct(transition_params* record, const TSTransition* transition)
{
    // Fills the engine's record. Without a transition it stays zero: type 0 without duration.
    if (!record)
        return;
    *record = transition_params{0, 0, 0, 0, 0};
    if (!transition)
        return;
    // The model may give a variant for its direction; without one the transition is used as it is.
    // The shared pointer has to stay in scope, because t points into it.
    const std::shared_ptr<TSTransition> form = transition->translateForDirection();
    const TSTransition* t = form ? form.get() : transition;
    record->transitionType = int(t->transitionType());
    // For types 10 and -1 the type alone is passed on; duration and motion stay 0 whatever the
    // model holds.
    if (record->transitionType == 10 || record->transitionType == -1)
        return;
    record->transitionDuration = float(t->transitionDuration());
    record->motionEnabled = t->motionEnabled() ? 1 : 0;
    record->motionDuration = float(t->motionDuration());
    record->motionSpeed = float(t->motionSpeed());
    // Types 0 to 10 have no motion, so a flag left on in the model is dropped. Type 3 with motion
    // switched on is passed with 0, type 12 keeps its 1.
    if (record->transitionType >= 0 && record->transitionType <= 10)
        record->motionEnabled = 0;
}

void TSRendererHelper::buildEdgeBlendStruct(_edgeBlendProps* record, const TSEdgeBlendValues* settings)
{
    // The record is cleared first, so without settings blending is off and no value of an earlier
    // use is left.
    if (!record)
        return;
    *record = _edgeBlendProps{};
    if (!settings)
        return;
    record->enableEdgeBlending = settings->enableEdgeBlending ? 1 : 0;
    record->edgeBlendAspectRatioX = float(settings->edgeBlendAspectRatioX);
    record->edgeBlendAspectRatioY = float(settings->edgeBlendAspectRatioY);
    record->edgeBlendBlackLevelValue = double(settings->edgeBlendBlackLevelValue);
    record->edgeBlendGammaValue = double(settings->edgeBlendGammaValue);
    record->edgeBlendIntensityValue = double(settings->edgeBlendIntensityValue);
    record->edgeBlendValue = double(settings->edgeBlendValue);
    record->edgeBlendType = int(settings->edgeBlendType);
    record->numberOfProjectors = int(settings->numberOfProjectors);
}

namespace {
// For copies from GetFX(), which are made with the C allocator. The variables of the modes go
// before the array that points to them. Null is accepted, as are copies without modes.
void freeEffectCopy(_fxEffect* e)
{
    if (!e)
        return;
    for (int i = 0; e->modes && i < e->numModes; ++i)
        std::free(e->modes[i].vars);
    std::free(e->modes);
    std::free(e->vars);
    std::free(e);
}

// A number fills the first place, a colour the four places red, green, blue and alpha. For other
// kinds of variable the record keeps the value the engine gave it.
void copyVariable(_fxVar* record, const TSEffectVariable& variable)
{
    if (const auto* number = dynamic_cast<const TSEffectFloatVariable*>(&variable)) {
        record->value[0] = number->value();
    } else if (const auto* colour = dynamic_cast<const TSEffectColorVariable*>(&variable)) {
        const QColor rgb = colour->value().toRgb();
        // An invalid colour leaves the engine's default instead of turning into black.
        if (!rgb.isValid())
            return;
        record->value[0] = float(rgb.redF());
        record->value[1] = float(rgb.greenF());
        record->value[2] = float(rgb.blueF());
        record->value[3] = float(rgb.alphaF());
    }
}
} // namespace

// Also takes a list that was only partly built: count covers just the entries already stored. Null
// is accepted.
void TSRendererHelper::freeFXList(_fxEffectListType* list)
{
    if (!list)
        return;
    for (int i = 0; i < list->count && list->items; ++i)
        freeEffectCopy(list->items[i]);
    std::free(list->items);
    std::free(list);
}

// The list and its copies belong to the caller, who frees them with freeFXList() or passes them to
// an engine trigger. No effects give a list with count 0, not null; null means that memory or an
// effect was missing. The access lock must be held while the engine is asked for the copies.
_fxEffectListType* TSRendererHelper::buildFXList(const QList<std::shared_ptr<TSEffect>>& effects, mxSBRender* renderer)
{
    auto* list = static_cast<_fxEffectListType*>(std::calloc(1, sizeof(_fxEffectListType)));
    if (!list)
        return nullptr;
    if (effects.isEmpty())
        return list;
    list->items = static_cast<_fxEffect**>(std::calloc(size_t(effects.size()), sizeof(_fxEffect*)));
    for (const auto& effect : effects) {
        _fxEffect* copy = renderer && effect ? renderer->GetFX(effect->UUID().toUtf8().constData()) : nullptr;
        if (!copy) {
            // One unknown effect: no list at all, and nothing left behind.
            freeFXList(list);
            return nullptr;
        }
        // Stored and counted before its values are filled in, so that freeFXList() finds it if a
        // later effect fails.
        list->items[list->count++] = copy;
        convertFX(copy, *effect);
    }
    return list;
}

void TSRendererHelper::convertFX(_fxEffect* record, const TSEffect& effect)
{
    if (!record)
        return;
    // Values are matched by position, and the shorter side sets the limit: of three model
    // variables for a record with two, the third is dropped. Empty entries leave the engine's
    // value in place.
    const auto variables = effect.effectVariables();
    for (int i = 0; i < variables.size() && i < record->numVars; ++i)
        if (variables[i])
            copyVariable(&record->vars[i], *variables[i]);
    const auto modes = effect.effectModes();
    for (int k = 0; k < modes.size() && k < record->numModes; ++k) {
        if (!modes[k])
            continue;
        const auto modeVariables = modes[k]->variableObjects();
        for (int i = 0; i < modeVariables.size() && i < record->modes[k].numVars; ++i)
            if (modeVariables[i])
                copyVariable(&record->modes[k].vars[i], *modeVariables[i]);
    }
}

// Builds model effects from the engine's table. Everything is copied while the access lock is
// held, so the result can be used after the engine is gone. Without an engine the list is empty.
QList<std::shared_ptr<TSEffect>> TSRendererHelper::loadFX()
{
    QList<std::shared_ptr<TSEffect>> effects;
    mxSBRender* r = getRenderer();
    if (!r)
        return effects;
    const _fxEffect* table = r->LoadFX();
    for (int i = 0; table && i < r->effectCount; ++i) {
        const _fxEffect& e = table[i];
        auto effect = std::make_shared<TSEffect>();
        // The engine's texts are fields of fixed size. strnlen() stops at the field's end, so a
        // text that fills its field without a closing zero is read correctly.
        effect->setUUID(QString::fromUtf8(e.uuid, int(strnlen(e.uuid, sizeof(e.uuid)))));
        effect->setDisplayName(QString::fromUtf8(e.name, int(strnlen(e.name, sizeof(e.name)))));
        effect->setEffectDescription(QString::fromUtf8(e.desc, int(strnlen(e.desc, sizeof(e.desc)))));
        QList<std::shared_ptr<TSEffectMode>> modes;
        for (int m = 0; e.modes && m < e.numModes; ++m)
            modes.append(TSEffectMode::effectModeForObject(e.modes[m]));
        effect->setEffectModes(modes);
        if (!modes.isEmpty())
            effect->setSelectedMode(modes.first());
        QList<std::shared_ptr<TSEffectVariable>> variables;
        for (int v = 0; e.vars && v < e.numVars; ++v)
            variables.append(TSEffectVariable::effectVariableForObject(e.vars[v]));
        effect->setEffectVariables(variables);
        effects.append(effect);
    }
    releaseRenderer();
    return effects;
}

// ---- clearing ----

void TSRendererHelper::postClear(const QString& name) { TSNotificationCenter::defaultCenter().post(name, this); }

namespace {
// The triggers run on their queue: a clear of their layers given after them
// reaches the engine after them (their work never waits for the main thread).
void waitForQueuedTriggers(TSRendererHelper& helper)
{
    // An empty job run with sync() returns when those queued before it are done. On the queue
    // itself it would wait for its own end, so it is left out there.
    if (!helper.triggerQueue().isCurrent())
        helper.triggerQueue().sync([] {});
}
} // namespace

// Clears every layer, then stops the clock and tells the listeners. Without an engine nothing is
// posted, since nothing was cleared.
void TSRendererHelper::clearAll()
{
    waitForQueuedTriggers(*this);
    if (!withRenderer(*this, [](mxSBRender* r) { r->ClearAll(); }))
        return;
    // Otherwise the end time of the cleared movie or image could still be reached and start its
    // next cue on the empty output.
    stopMonitoringBackgroundTime();
    postClear(QStringLiteral("TSClearAllNotification"));
    setCurrentBackgroundCue(nullptr);
}

void TSRendererHelper::clearSlide() { clearSlideAndNotify(true); }

void TSRendererHelper::forgetSlideLayerSize()
{
    // Width 0 stands for no known slide size. The first clear after a slide posts the change and a
    // second one is silent; the next createSlide() on layer 2 differs from 0 and posts again.
    const bool known = m_slideLayerWidth.exchange(0) != 0;
    m_slideLayerHeight = 0;
    if (known)
        TSNotificationCenter::defaultCenter().post(slideLayerDidChangeNotification, this);
}

void TSRendererHelper::clearSlideAndNotify(bool notify)
{
    forgetSlideLayerSize();
    // The notification goes out after withRenderer() has released the access lock, so that an
    // observer can call the bridge. Without an engine none is sent, also when notify is set.
    if (withRenderer(*this, [](mxSBRender* r) { r->ClearSlide(); }) && notify)
        postClear(QStringLiteral("TSClearSlidesNotification"));
}

void TSRendererHelper::clearSlideAndNotifyDeferred(bool notify)
{
    forgetSlideLayerSize();
    if (withRenderer(*this, [](mxSBRender* r) { r->ClearSlideDeferred(); }) && notify)
        postClear(QStringLiteral("TSClearSlidesNotification"));
}

void TSRendererHelper::clearBackground() { clearBackgroundAndNotify(true); }

void TSRendererHelper::clearBackgroundAndNotify(bool notify)
{
    // A trigger still in the queue would otherwise put its background up after the clear.
    waitForQueuedTriggers(*this);
    if (!withRenderer(*this, [](mxSBRender* r) { r->ClearBackground(); }))
        return;
    stopMonitoringBackgroundTime();
    if (notify)
        postClear(QStringLiteral("TSClearBackgroundNotification"));
    setCurrentBackgroundCue(nullptr);
}

void TSRendererHelper::clearProps() { clearPropsAndNotify(true); }

void TSRendererHelper::clearPropsAndNotify(bool notify)
{
    if (withRenderer(*this, [](mxSBRender* r) { r->ClearProps(); }) && notify)
        postClear(QStringLiteral("TSClearPropsNotification"));
}

void TSRendererHelper::clearAds()
{
    // Advertisements come through triggerBackground() on layer 0 and so through the queue; the
    // clear waits for them. There is no notification for this layer.
    waitForQueuedTriggers(*this);
    withRenderer(*this, [](mxSBRender* r) { r->ClearAds(); });
}

void TSRendererHelper::clearMask()
{
    if (withRenderer(*this, [](mxSBRender* r) { r->ClearMasks(); }))
        postClear(QStringLiteral("TSClearMaskNotification"));
}

void TSRendererHelper::clearLiveVideo() { clearLiveVideoAndNotify(true); }

void TSRendererHelper::clearLiveVideoAndNotify(bool notify)
{
    waitForQueuedTriggers(*this);
    if (withRenderer(*this, [](mxSBRender* r) { r->ClearLiveVideo(); }) && notify)
        postClear(QStringLiteral("TSClearLiveVideoNotification"));
}

void TSRendererHelper::clearAudio()
{
    // No engine call is made here. The empty function just finds out whether an engine runs, and
    // the listeners of the notification do the clearing.
    if (withRenderer(*this, [](mxSBRender*) {}))
        postClear(QStringLiteral("TSClearAudioNotification"));
}

void TSRendererHelper::clearZone(int zone, int layer)
{
    waitForQueuedTriggers(*this);
    // The engine takes the layer first and then the zone, the reverse of this method's order.
    withRenderer(*this, [&](mxSBRender* r) { r->ClearZone(layer, zone); });
}

void TSRendererHelper::triggerClearCue(const TSClearCue& cue) { triggerClearCueAction(cue.actionType()); }

void TSRendererHelper::triggerClearCueAction(qint64 actionType)
{
    // Action 0 clears live video, background, props and audio but leaves slides and masks, unlike
    // clearAll(). Unknown numbers do nothing.
    switch (actionType) {
    case 0:
        clearLiveVideo();
        clearBackground();
        clearProps();
        clearAudio();
        break;
    case 1: clearSlide(); break;
    case 2: clearBackground(); break;
    case 3: clearAudio(); break;
    case 4: clearProps(); break;
    case 5: clearLiveVideo(); break;
    default: break;
    }
}

// ---- background media ----

void TSRendererHelper::setCurrentBackgroundCue(const std::shared_ptr<TSMediaCue>& cue) { m_currentBackgroundCue = cue; }

// The bridge holds the cue weakly and does not keep it alive. Null when none was set or when the
// model has freed it.
std::shared_ptr<TSMediaCue> TSRendererHelper::currentBackgroundCue() const { return m_currentBackgroundCue.lock(); }

// The time in seconds at which a movie's follow-on must start. An out point of 6000 at a time
// scale of 600 is 10 s: behaviour 4 gives 9.5, leaving half a second to blend into itself, and
// behaviours 2 and 3 with a 1 s transition give 9. A time scale that is not positive or an out
// point that is not finite gives none.
std::optional<double> TSRendererHelper::backgroundCallbackTime(int behaviour, double outPoint, double timeScale,
                                                               double transitionTime)
{
    if (!(timeScale > 0) || !std::isfinite(outPoint))
        return std::nullopt;
    const double out = outPoint / timeScale;
    if (behaviour == 4)
        return out - 0.5;
    if (behaviour == 2 || behaviour == 3)
        return out - transitionTime;
    return std::nullopt;
}

TSDispatchQueue& TSRendererHelper::triggerQueue() { return *m_triggerQueue; }

void TSRendererHelper::addVideoCallback(std::function<void()> callback, double time)
{
    // Removes the callbacks of the cue before, so that at most the new one is pending, and also
    // the image clock, which would keep the movie's timer from starting.
    stopMonitoringBackgroundTime();
    m_timeNotifier->addCallback(std::move(callback), time);
    startMonitoringBackgroundTime();
}

void TSRendererHelper::startMonitoringBackgroundTime()
{
    // Must be called without the access lock. It waits for the main thread, and the timer there
    // takes that lock in monitoredPosition(); holding it here could leave both waiting for each
    // other.
    TSMainThread::runOnMainSync([this] {
        if (m_monitorOwner)
            return;
        // The timer is a child of this object, so resetting the owner ends the timer with it. A
        // set owner also marks a running clock, which is then left as it is.
        m_monitorOwner = std::make_unique<QObject>();
        auto* timer = new QTimer(m_monitorOwner.get());
        // The position is looked at ten times a second, so a follow-on starts up to about 0.1 s
        // after its time.
        timer->setInterval(100);
        QObject::connect(timer, &QTimer::timeout, [this] { m_timeNotifier->processTime(monitoredPosition()); });
        timer->start();
    });
}

void TSRendererHelper::startMonitoringImageTime()
{
    TSMainThread::runOnMainSync([this] {
        if (m_monitorOwner)
            return;
        // Shares the owner with the movie clock, so one of the two runs at a time. A still has no
        // position to ask for; the clock counts whole seconds of its own instead.
        m_monitorOwner = std::make_unique<QObject>();
        auto* timer = new QTimer(m_monitorOwner.get());
        timer->setInterval(1000);
        QObject::connect(timer, &QTimer::timeout, [this] {
            m_imageGoToNextTime += 1.0;
            m_timeNotifier->processTime(m_imageGoToNextTime);
        });
        timer->start();
    });
}

void TSRendererHelper::stopMonitoringBackgroundTime()
{
    // The timer goes first and the callbacks after it, so that no tick runs between the two steps.
    // The image clock starts at 0 again.
    TSMainThread::runOnMainSync([this] {
        m_monitorOwner.reset();
        m_imageGoToNextTime = 0;
    });
    m_timeNotifier->removeAllCallbacks();
}

bool TSRendererHelper::isMonitoringTime() const { return m_monitorOwner != nullptr; }

namespace {
// A malloc'd copy of a zero-terminated text: the engine frees what it takes.
char* engineText(const QByteArray& text)
{
    // One byte more than the text, for the closing zero that constData() provides: a name of 5
    // bytes takes 6. Null when memory is short; the queued jobs test for that.
    auto* copy = static_cast<char*>(std::malloc(size_t(text.size()) + 1));
    if (copy)
        std::memcpy(copy, text.constData(), size_t(text.size()) + 1);
    return copy;
}

int flipFlags(const TSImageElement* element)
{
    if (!element)
        return 0;
    // Bit 0 is vertical, bit 1 horizontal: an element flipped both ways gives 3.
    return (element->isFlippedVertically() ? 1 : 0) | (element->isFlippedHorizontally() ? 2 : 0);
}

// Compares addresses and does not look into the object, so it may be asked about a bridge already
// deleted. The answer stays true after the call only on the thread that deletes bridges.
bool isLiveHelper(const TSRendererHelper* helper)
{
    std::lock_guard<std::mutex> lock(g_helpersLock);
    return std::find(g_helpers.begin(), g_helpers.end(), helper) != g_helpers.end();
}

// The rectangle of the zone a cue goes to: the next cue's target zone, else
// its parent's; empty when there is none.
QRectF followOnRect(const TSMediaCue& cue)
{
    QString uuid;
    if (auto next = std::dynamic_pointer_cast<TSMediaCue>(cue.nextCue()))
        uuid = next->targetZoneUUID();
    auto zone = uuid.isEmpty() ? nullptr : TSZoneController::sharedController().zoneForUUID(uuid);
    // Reached when the next cue names no zone, and also when it names one that no longer exists.
    if (!zone)
        if (auto parent = cue.parentNode())
            if (const QString p = parent->targetZoneUUID(); !p.isEmpty())
                zone = TSZoneController::sharedController().zoneForUUID(p);
    return zone ? zone->bounds() : QRectF();
}

// A video element read from a file without a play rate has 0: it plays at
// the model's default rate 1 rather than standing still.
float playRateOf(const TSVideoElement& video)
{
    const double rate = video.playRate();
    return rate > 0 && std::isfinite(rate) ? float(rate) : 1.0f;
}

// Judged by the ending alone, without opening the file: PDF, and what Qt's image plugins can read.
// Capitals do not matter.
bool isStillPath(const QString& path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toUtf8();
    return suffix == "pdf" || QImageReader::supportedImageFormats().contains(suffix);
}
} // namespace

// This and the transport calls below address zone 0 on layer 1, the background; the engine takes
// the zone first, as monitoredPosition() shows. Advertisements, on layer 0, are not moved by them.
void TSRendererHelper::playBackground() { withRenderer(*this, [](mxSBRender* r) { r->PlayBackground(0, 1); }); }
void TSRendererHelper::pauseBackground() { withRenderer(*this, [](mxSBRender* r) { r->PauseBackground(0, 1); }); }
void TSRendererHelper::togglePlayPauseBackground()
{
    withRenderer(*this, [](mxSBRender* r) { r->TogglePlayPauseBackground(0, 1); });
}
void TSRendererHelper::ffwdBackground() { withRenderer(*this, [](mxSBRender* r) { r->FwdBackground(0, 1); }); }
void TSRendererHelper::rewindBackground() { withRenderer(*this, [](mxSBRender* r) { r->RewindBackground(0, 1); }); }
void TSRendererHelper::gotoStartBackground()
{
    withRenderer(*this, [](mxSBRender* r) { r->GotoStartBackground(0, 1); });
}
void TSRendererHelper::gotoEndBackground() { withRenderer(*this, [](mxSBRender* r) { r->GotoEndBackground(0, 1); }); }
void TSRendererHelper::stepForwardBackground()
{
    withRenderer(*this, [](mxSBRender* r) { r->StepForwardBackground(0, 1); });
}
void TSRendererHelper::stepBackwardBackground()
{
    withRenderer(*this, [](mxSBRender* r) { r->StepBackwardBackground(0, 1); });
}
double TSRendererHelper::getBackgroundDuration()
{
    double seconds = 0;
    withRenderer(*this, [&](mxSBRender* r) { seconds = r->GetBackgroundDuration(0, 1); });
    return seconds;
}
double TSRendererHelper::getBackgroundPos()
{
    double seconds = 0;
    withRenderer(*this, [&](mxSBRender* r) { seconds = r->GetBackgroundPos(0, 1); });
    return seconds;
}
void TSRendererHelper::setBackgroundPos(double seconds)
{
    withRenderer(*this, [&](mxSBRender* r) { r->SetBackgroundPos(0, 1, seconds); });
}

// The position of the movie whose end is watched, which may be an advertisement or a movie in a
// zone, unlike getBackgroundPos(). Without an engine it is 0.
double TSRendererHelper::monitoredPosition()
{
    double seconds = 0;
    const int zone = m_monitorZone.load(), layer = m_monitorLayer.load();
    withRenderer(*this, [&](mxSBRender* r) { seconds = r->GetBackgroundPos(zone, layer); });
    return seconds;
}

std::shared_ptr<TSVideoElement> TSRendererHelper::currentBackgroundVideoElement() const
{
    const auto cue = currentBackgroundCue();
    return cue ? std::dynamic_pointer_cast<TSVideoElement>(cue->element()) : nullptr;
}

// Zeroed memory from the C allocator. Without a rectangle useRect stays 0, and the queued job
// fills in the engine's size. The job frees the record when it cannot give it to the engine.
_backgroundProps* TSRendererHelper::newBackgroundRecord(const std::optional<QRectF>& rect, int zone, int flip)
{
    auto* props = static_cast<_backgroundProps*>(std::calloc(1, sizeof(_backgroundProps)));
    if (!props)
        return nullptr;
    if (rect) {
        props->x = int(rect->x());
        props->y = int(rect->y());
        props->width = int(rect->width());
        props->height = int(rect->height());
        props->useRect = 1;
    }
    props->zone = zone;
    props->flipMode = flip;
    props->screenWidth = m_docWidth;
    props->screenHeight = m_docHeight;
    return props;
}

// Reads an image file or the first page of a PDF into the engine's layout. A null image stands for
// every failure: no path, an unreadable file or an empty size.
QImage TSRendererHelper::stillPixels(const QString& path)
{
    if (path.isEmpty())
        return QImage();
    QImage image;
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        // A PDF shows its first page at the page's own size (points as pixels).
        QPdfDocument pdf;
        if (pdf.load(path) == QPdfDocument::Error::None && pdf.pageCount() > 0)
            image = pdf.render(0, pdf.pagePointSize(0).toSize());
    } else {
        QImageReader reader(path);
        image = reader.read();
    }
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return QImage();
    // The engine's byte order (B, G, R, A: premultiplied ARGB32 in memory, as
    // the slide bitmaps), bottom row first, as the engine uploads it.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied).mirrored(false, true);
}

// Shows a cue on layer 1, the background, or layer 0, the advertisements. The calling thread reads
// the model and prepares plain records under the access lock, and a queued job gives them to the
// engine, so triggers reach it in order. After the lock is released the follow-on is set up and,
// for layer 1, a notification posted.
void TSRendererHelper::triggerBackground(int zone, const std::shared_ptr<TSMediaCue>& cue,
                                         const std::shared_ptr<TSTransition>& transition,
                                         const std::optional<QRectF>& rect, bool autoPlay, bool, int layer)
{
    // An advertisement does not end the clock of the background running behind it at this point; a
    // new background does.
    if (layer != 0)
        stopMonitoringBackgroundTime();
    m_foregroundIsCurrent = false;
    mxSBRender* r = getRenderer();
    if (!r)
        return;
    const auto element = cue ? cue->element() : nullptr;
    auto* image = dynamic_cast<TSImageElement*>(element.get());
    // Videos are covered too: a video element is also an image element, which is why prerollCue()
    // can pass one to flipFlags().
    const int behaviour = image ? int(image->playbackBehavior()) : 0;
    const int flip = flipFlags(image);
    setCurrentBackgroundCue(cue);
    // The whole path, however long: a cut path would name another file.
    const QString path = element ? element->filepath() : QString();
    m_filename = path.isEmpty() ? QByteArray() : QFile::encodeName(path);
    const int alignment = cue ? int(cue->alignment()) : 0;
    std::function<void()> callback;
    double callbackTime = 0;
    bool imageClock = false;

    // Tried before the image case for the same reason: a video would pass the image test and be
    // loaded as a still.
    if (auto* video = dynamic_cast<TSVideoElement*>(element.get())) {
        int endFlag = 0;
        // Behaviours 2, 3 and 4 need something to happen near the end, so they get a callback.
        // Behaviour 1 just sets the end flag for the engine, and other values do neither.
        if (behaviour == 2 || behaviour == 3 || behaviour == 4) {
            // The first trigger records the cue transition's duration on the
            // element; later triggers keep it.
            if (video->currentTransitionTime() == 0)
                video->setCurrentTransitionTime(transition && transition->transitionType() != 10
                                                    ? transition->transitionDuration()
                                                    : 0);
            const double transitionTime = video->currentTransitionTime();
            // Without a usable time scale or out point there is no time, so no callback is set;
            // the movie still plays.
            if (auto t = backgroundCallbackTime(behaviour, video->outPoint(), double(video->timeScale()), transitionTime)) {
                callbackTime = *t;
                // Holds the cue and the transition by shared pointer, so both live until the
                // callback has run or was removed. The work is sent to the main thread and looks
                // the bridge up in the list there, since it may have been deleted meanwhile.
                callback = [this, cue, transition, behaviour, zone, layer] {
                    dispatchMain([this, cue, transition, behaviour, zone, layer] {
                        if (isLiveHelper(this))
                            backgroundEnded(cue, transition, behaviour, zone, layer);
                    });
                };
            }
            endFlag = 1;
        } else if (behaviour == 1) {
            endFlag = 1;
        }
        // Built here and not in the job: the effects belong to the model, and the engine is held
        // by the access lock.
        _fxEffectListType* effects = buildFXList(video->effects(), r);
        // A copy for this job alone. m_filename can already name the next cue when the job runs.
        char* pathCopy = engineText(m_filename);
        _backgroundProps* props = newBackgroundRecord(rect, zone, flip);
        transition_params record;
        buildTransitionStruct(&record, transition.get());
        const float playRate = playRateOf(*video);
        const int scale = int(video->scaleBehavior());
        const float volume = float(video->audioVolume());
        const double timeScale = double(video->timeScale());
        // Points are kept in time-scale units and the engine takes seconds: an in point of 1200 at
        // 600 becomes 2 s. A time scale of 0 gives 0 instead of a division by zero.
        const double in = timeScale > 0 ? video->inPoint() / timeScale : 0;
        const double out = timeScale > 0 ? video->outPoint() / timeScale : 0;
        const int field = int(video->fieldType());
        // Everything the job needs is captured as a plain value, so the model is not touched from
        // the queue's thread. It is mutable because the engine takes the transition record by
        // pointer.
        m_triggerQueue->async([this, layer, pathCopy, props, record, effects, endFlag, autoPlay, playRate, scale,
                               alignment, volume, in, out, field]() mutable {
            // Read again when the job runs, since the engine may have been shut down after the
            // queueing. shutdown() empties the pointer and waits for this queue before the delete,
            // so an engine seen here lasts until the job ends.
            mxSBRender* engine = m_renderer;
            // By hand, because the job does not pass through getRenderer().
            ++m_engineChanges;
            // When the engine or a record is missing the job frees what it carries, because no one
            // else will.
            if (!engine || !m_active.load() || !props || !pathCopy) {
                std::free(pathCopy);
                std::free(props);
                freeFXList(effects);
                return;
            }
            // The size is taken at this moment, so a resize between trigger and job is respected.
            if (!props->useRect) {
                props->x = props->y = 0;
                props->width = engine->GetWidth();
                props->height = engine->height;
            }
            props->playbackBehavior = endFlag;
            props->autoStart = autoPlay ? 1 : 0;
            props->playRate = playRate;
            props->scaleBehavior = scale;
            props->alignment = alignment;
            props->allowABTransition = 0;
            engine->TriggerBackgroundVideo(layer, pathCopy, engine->GetWidth(), engine->height, props, &record,
                                           effects, volume, m_masterVolumeLevel.load(), in, out, field);
            // The movie it replaces goes after its transition.
            handBackFreedMemorySoon();
        });
    } else if (image) {
        if (behaviour == 2 && image->goToNextDuration() > 0) {
            // The image clock ticks whole seconds: a duration between ticks
            // advances at the next tick rather than never.
            callbackTime = std::ceil(double(image->goToNextDuration()) - 1e-9);
            // Chooses the clock that counts seconds. The line above rounds up to its ticks: 4.2 s
            // becomes 5, while 5 s stays 5, since the tiny subtraction absorbs a rounding error
            // just above a whole number.
            imageClock = true;
            callback = [this, cue, transition, behaviour, zone, layer] {
                dispatchMain([this, cue, transition, behaviour, zone, layer] {
                    if (isLiveHelper(this))
                        backgroundEnded(cue, transition, behaviour, zone, layer);
                });
            };
        }
        // Decoded on the calling thread and under the access lock, so a large picture holds up
        // other engine calls until it is read.
        const QImage pixels = stillPixels(path);
        // Nothing to show: the trigger ends here without follow-on or notification. The warning is
        // kept for files that exist but are of no known still type.
        if (pixels.isNull()) {
            if (!path.isEmpty() && QFileInfo::exists(path) && !isStillPath(path))
                qCWarning(lcRender, "Could not create image for: %s", qPrintable(path));
            releaseRenderer();
            return;
        }
        const int w = pixels.width(), h = pixels.height();
        // 32-bit pixels have no gaps between rows, so one block is enough: 1920 by 1080 takes
        // 8294400 bytes. It comes from malloc() because the job passes it to the engine, or frees
        // it when it cannot.
        void* buffer = std::malloc(size_t(w) * size_t(h) * 4);
        if (buffer)
            std::memcpy(buffer, pixels.constBits(), size_t(w) * size_t(h) * 4);
        _backgroundProps* props = newBackgroundRecord(rect, zone, flip);
        transition_params record;
        buildTransitionStruct(&record, transition.get());
        _fxEffectListType* effects = buildFXList(image->effects(), r);
        const int scale = int(image->scaleBehavior());
        m_triggerQueue->async([this, layer, buffer, w, h, props, record, effects, scale, alignment]() mutable {
            // The same rules as in the video job: the engine is read again, the change counted by
            // hand, and the records freed if there is no engine.
            mxSBRender* engine = m_renderer;
            ++m_engineChanges;
            if (!engine || !m_active.load() || !props || !buffer) {
                std::free(buffer);
                std::free(props);
                freeFXList(effects);
                return;
            }
            if (!props->useRect) {
                props->x = props->y = 0;
                props->width = engine->GetWidth();
                props->height = engine->height;
            }
            props->playRate = 1.0f;
            props->scaleBehavior = scale;
            props->alignment = alignment;
            props->allowABTransition = 0;
            engine->TriggerBackgroundStill(layer, buffer, w, h, 32, props, &record, effects);
        });
    }
    releaseRenderer();

    // Outside the access lock: the monitor lives on the main thread, which
    // takes that lock to poll.
    if (callback) {
        if (imageClock) {
            m_timeNotifier->addCallback(std::move(callback), callbackTime);
            startMonitoringImageTime();
        } else {
            // Set before the clock starts, so that its first look already asks for this movie's
            // position.
            m_monitorZone = zone;
            m_monitorLayer = layer;
            addVideoCallback(std::move(callback), callbackTime);
        }
    }
    // Advertisements are not announced; observers of the background would otherwise take them for
    // one.
    if (layer == 1)
        TSNotificationCenter::defaultCenter().post(QStringLiteral("TSTriggerBackgroundNotification"), cue.get(),
                                                   {{QStringLiteral("autoStart"), autoPlay}});
}

void TSRendererHelper::triggerBackground(int zone, const std::shared_ptr<TSMediaCue>& cue,
                                         const std::shared_ptr<TSTransition>& transition,
                                         const std::optional<QRectF>& rect, bool autoPlay,
                                         bool allowForegroundClearSlide)
{
    // The shorter forms fill in one value each: layer 1 here, then a permitted foreground clear,
    // then automatic start.
    triggerBackground(zone, cue, transition, rect, autoPlay, allowForegroundClearSlide, 1);
}

void TSRendererHelper::triggerBackground(int zone, const std::shared_ptr<TSMediaCue>& cue,
                                         const std::shared_ptr<TSTransition>& transition,
                                         const std::optional<QRectF>& rect, bool autoPlay)
{
    triggerBackground(zone, cue, transition, rect, autoPlay, true);
}

void TSRendererHelper::triggerBackground(int zone, const std::shared_ptr<TSMediaCue>& cue,
                                         const std::shared_ptr<TSTransition>& transition,
                                         const std::optional<QRectF>& rect)
{
    triggerBackground(zone, cue, transition, rect, true);
}

void TSRendererHelper::triggerAd(int zone, const std::shared_ptr<TSMediaCue>& cue,
                                 const std::shared_ptr<TSTransition>& transition, const std::optional<QRectF>& rect)
{
    // Layer 0 keeps an advertisement apart from the background, so clearAds() can remove it alone.
    triggerBackground(zone, cue, transition, rect, true, true, 0);
}

// Runs on the main thread shortly before a cue ends. Behaviour 4 starts the same movie over
// itself; otherwise the next cue is triggered, if there is one, and announced. triggerBackground()
// sets the next callback in turn, so a chain of cues continues by itself.
void TSRendererHelper::backgroundEnded(const std::shared_ptr<TSMediaCue>& cue,
                                       const std::shared_ptr<TSTransition>& transition, int behaviour, int zone,
                                       int layer)
{
    if (!cue)
        return;
    // Without a zone the follow-on covers the whole surface (an empty
    // rectangle would show nothing).
    const QRectF target = followOnRect(*cue);
    const std::optional<QRectF> rect = target.isEmpty() ? std::nullopt : std::optional<QRectF>(target);
    // The follow-on stays on the layer of the cue that ended (an
    // advertisement's next cue is another advertisement).
    if (behaviour == 4 && dynamic_cast<TSVideoElement*>(cue->element().get())) {
        // A half-second blend into the movie's own beginning. It fits the half second by which
        // backgroundCallbackTime() calls early for behaviour 4.
        auto blank = std::make_shared<TSTransition>();
        blank->setTransitionType(0);
        blank->setTransitionDuration(0.5);
        triggerBackground(zone, cue, blank, rect, true, true, layer);
        return;
    }
    const auto next = cue->nextCue();
    if (!next)
        return;
    auto nextMedia = std::dynamic_pointer_cast<TSMediaCue>(next);
    // The next cue's own transition is used; if it has none, or its type is -1, the one of the cue
    // that ended serves.
    std::shared_ptr<TSTransition> with = nextMedia ? nextMedia->transitionObject() : nullptr;
    if (!with || with->transitionType() == -1)
        with = transition;
    if (nextMedia)
        triggerBackground(zone, nextMedia, with, rect, true, true, layer);
    // Posted for a next cue of another kind too, which is not triggered here; the observers can
    // then act on it.
    TSNotificationCenter::defaultCenter().post(QStringLiteral("RenderHelperTriggerNextCue"), next.get());
}

// Lets the engine prepare a movie without showing it. Stills and cues without a file do no more
// than set m_filename. It uses the same queue as the triggers, so it does not overtake one given
// before.
void TSRendererHelper::prerollCue(const std::shared_ptr<TSMediaCue>& cue)
{
    mxSBRender* r = getRenderer();
    if (!r)
        return;
    const auto element = cue ? cue->element() : nullptr;
    const QString path = element ? element->filepath() : QString();
    m_filename = path.isEmpty() ? QByteArray() : QFile::encodeName(path);
    auto* video = dynamic_cast<TSVideoElement*>(element.get());
    if (video && !m_filename.isEmpty() && !isStillPath(path)) {
        char* pathCopy = engineText(m_filename);
        _backgroundProps* props = newBackgroundRecord(std::nullopt, 0, flipFlags(video));
        const int scale = int(video->scaleBehavior());
        // Here behaviour 1 alone sets the end flag, whereas a trigger sets it for 2, 3 and 4 as
        // well.
        const int endFlag = video->playbackBehavior() == 1 ? 1 : 0;
        const float playRate = playRateOf(*video);
        const int alignment = int(cue->alignment());
        const int field = int(video->fieldType());
        m_triggerQueue->async([this, pathCopy, props, scale, endFlag, playRate, alignment, field] {
            mxSBRender* engine = m_renderer;
            ++m_engineChanges;
            if (!engine || !m_active.load() || !props || !pathCopy) {
                std::free(pathCopy);
                std::free(props);
                return;
            }
            // A preroll has no rectangle, so the whole surface is filled in without a test of
            // useRect.
            props->x = props->y = 0;
            props->width = engine->GetWidth();
            props->height = engine->height;
            props->scaleBehavior = scale;
            props->playbackBehavior = endFlag;
            props->playRate = playRate;
            props->alignment = alignment;
            props->allowABTransition = 1;
            engine->PrerollBackgroundVideo(pathCopy, engine->GetWidth(), engine->height, props, field);
        });
    }
    releaseRenderer();
}

void TSRendererHelper::triggerLiveVideoOnLayer(int layer, int zone, const QString& videoSource,
                                               const QString& audioSource, int formatIndex, bool audioEnable,
                                               int scaleMode, const std::optional<QRectF>& rect)
{
    liveVideo(layer, zone, videoSource, audioSource, formatIndex, audioEnable, scaleMode, rect, 0);
}

// Both live-video triggers end here. The engine is called at once under the access lock and not
// through the queue; insertOption goes into the record's allowABTransition field, 0 on a chosen
// layer and 1 from triggerLiveVideo().
void TSRendererHelper::liveVideo(int layer, int zone, const QString& videoSource, const QString& audioSource,
                                 int formatIndex, bool audioEnable, int scaleMode, const std::optional<QRectF>& rect,
                                 int insertOption)
{
    mxSBRender* r = getRenderer();
    if (!r)
        return;
    const QByteArray video = videoSource.toUtf8();
    const QByteArray audio = audioSource.toUtf8();
    // Without an audio source there is nothing to switch on, whatever the caller asked for.
    if (audioSource.isEmpty())
        audioEnable = false;
    _backgroundProps props{};
    if (rect) {
        props.x = int(rect->x());
        props.y = int(rect->y());
        props.width = int(rect->width());
        props.height = int(rect->height());
        props.useRect = 1;
    }
    props.zone = zone;
    props.scaleBehavior = scaleMode;
    props.screenWidth = m_docWidth;
    props.screenHeight = m_docHeight;
    props.allowABTransition = insertOption;
    r->TriggerLiveVideo(layer, video.constData(), audio.constData(), formatIndex, audioEnable ? 1 : 0, scaleMode,
                        &props);
    releaseRenderer();
}

void TSRendererHelper::triggerLiveVideo(const QString& videoSource, const QString& audioSource, int formatIndex,
                                        bool audioEnable, int scaleMode)
{
    liveVideo(0, 0, videoSource, audioSource, formatIndex, audioEnable, scaleMode, std::nullopt, 1);
}

// ---- slide layers ----

mxTexObjGroup* TSRendererHelper::createSlide(void* context, int layer, int* screens, int width, int height,
                                             int scaleMode)
{
    mxSBRender* r = getRenderer();
    if (!r)
        return nullptr;
    mxTexObjGroup* slide = r->CreateSlide(context, layer, screens, width, height, scaleMode);
    // Released before the notification below, whose observers may call the bridge.
    releaseRenderer();
    if (slide && layer == 2) {
        // Each exchange() stands in its own statement. Joined with || the later ones would be
        // skipped after the first difference, and their new values would not be stored.
        const bool widthChanged = m_slideLayerWidth.exchange(width) != width;
        const bool heightChanged = m_slideLayerHeight.exchange(height) != height;
        const bool modeChanged = m_slideLayerScaleMode.exchange(scaleMode) != scaleMode;
        if (widthChanged || heightChanged || modeChanged)
            TSNotificationCenter::defaultCenter().post(slideLayerDidChangeNotification, this);
    }
    return slide;
}

void TSRendererHelper::removeSlide(void* slide, int layer)
{
    // Only asks whether an engine runs; the lock is given back at once, because the removal itself
    // happens in the queued job. By then the engine may be gone, so the job tests again.
    if (!getRenderer())
        return;
    releaseRenderer();
    // After every background trigger queued before it.
    m_triggerQueue->async([this, slide, layer] {
        ++m_engineChanges;
        if (mxSBRender* r = m_renderer; r && m_active.load())
            r->RemoveSlide(slide, layer);
    });
}

mxTexObjLink* TSRendererHelper::createSlideTextureForElement(TSDisplayElement* element, void* source, int layer)
{
    mxSBRender* r = getRenderer();
    if (!r)
        return nullptr;
    transition_params in, out;
    // Without an element both records are zero. For an element that is not a shape, the rectangles
    // and the rotation below are 0 as well.
    buildTransitionStruct(&in, element ? element->transitionInObject().get() : nullptr);
    buildTransitionStruct(&out, element ? element->transitionOutObject().get() : nullptr);
    auto* shape = dynamic_cast<TSShapeElement*>(element);
    const QRectF R = shape ? shape->renderBounds() : QRectF();
    const QRectF T = shape ? shape->tightBounds() : QRectF();
    const float rotation = shape ? float(shape->rotation()) : 0.0f;
    const float opacity = element ? float(element->opacity()) : 0.0f;
    mxTexObjLink* texture;
    // R is the whole rendering area and T the part that has content. If they are equal the texture
    // covers the whole; if not, it covers T and the engine is told R too, so a small content in a
    // large element needs a small texture.
    if (T == R) {
        texture = r->CreateSlideTexture(element, layer, source, int(R.x()), int(R.y()), int(R.width()),
                                        int(R.height()), rotation, &in, &out, 2, 0, 0, opacity);
    } else {
        texture = r->CreateSlideTextureSub(element, layer, source, int(T.x()), int(T.y()), int(T.width()),
                                           int(T.height()), rotation, &in, &out, 2, 0, 0, opacity, int(R.x()),
                                           int(R.y()), int(R.width()), int(R.height()));
    }
    releaseRenderer();
    return texture;
}

namespace {
// What video and live-video elements hand the engine alike.
struct SlideVideoPlacement {
    // The defaults stand for an element that is no image: no size, no rotation, no scaling.
    int x = 0, y = 0, width = 0, height = 0;
    float rotation = 0, opacity = 0;
    transition_params in{}, out{};
    int scale = 0, flip = 0;
    float offsetX = 0, offsetY = 0, scaleWidth = 0, scaleHeight = 0, bezel = 0;
};

SlideVideoPlacement placementOf(TSDisplayElement* element)
{
    SlideVideoPlacement p;
    TSRendererHelper::buildTransitionStruct(&p.in, element ? element->transitionInObject().get() : nullptr);
    TSRendererHelper::buildTransitionStruct(&p.out, element ? element->transitionOutObject().get() : nullptr);
    p.opacity = element ? float(element->opacity()) : 0.0f;
    if (auto* image = dynamic_cast<TSImageElement*>(element)) {
        const QRectF b = image->bounds();
        // Rounded to the nearest pixel by adding a half before the cut: 10.6 becomes 11 and 10.4
        // becomes 10. Scale sizes and the bezel keep their fractions.
        p.x = int(b.x() + 0.5);
        p.y = int(b.y() + 0.5);
        p.width = int(b.width() + 0.5);
        p.height = int(b.height() + 0.5);
        p.rotation = float(image->rotation());
        p.scale = int(image->scaleBehavior());
        p.flip = flipFlags(image);
        p.offsetX = float(int(image->imageOffset().x() + 0.5));
        p.offsetY = float(int(image->imageOffset().y() + 0.5));
        p.scaleWidth = float(image->scaleSize().width());
        p.scaleHeight = float(image->scaleSize().height());
        p.bezel = float(image->bezelRadius());
    }
    return p;
}
} // namespace

void TSRendererHelper::addSlideVideoForElement(TSDisplayElement* element, const char* path, int layer)
{
    mxSBRender* r = getRenderer();
    if (!r)
        return;
    SlideVideoPlacement p = placementOf(element);
    auto* video = dynamic_cast<TSVideoElement*>(element);
    // The engine takes this copy over. A missing path becomes an empty text rather than null.
    char* copy = engineText(QByteArray(path ? path : ""));
    // For an element that is no video the last values are neutral: behaviour 0, play rate 1, full
    // volume, field type 0.
    r->AddSlideVideo(element, layer, copy, p.x, p.y, p.width, p.height, p.rotation, &p.in, &p.out, p.scale, 0,
                     p.flip, p.opacity, p.offsetX, p.offsetY, p.scaleWidth, p.scaleHeight, 0, 0, p.bezel,
                     video ? int(video->playbackBehavior()) : 0, video ? playRateOf(*video) : 1.0f,
                     video ? float(video->audioVolume()) : 1.0f, video ? int(video->fieldType()) : 0);
    releaseRenderer();
}

void TSRendererHelper::addSlideLiveVideoForElement(TSDisplayElement* element, const char* videoSource,
                                                   const char* audioSource, int formatIndex, int layer)
{
    mxSBRender* r = getRenderer();
    if (!r)
        return;
    SlideVideoPlacement p = placementOf(element);
    auto* live = dynamic_cast<TSLiveVideoElement*>(element);
    char* video = engineText(QByteArray(videoSource ? videoSource : ""));
    // The engine takes over the video name and keeps a copy of the audio name.
    const QByteArray audio(audioSource ? audioSource : "");
    r->AddSlideLiveVideo(element, layer, video, audio.constData(), formatIndex, p.x, p.y, p.width, p.height, p.rotation, &p.in,
                         &p.out, p.scale, 0, p.flip, p.opacity, p.offsetX, p.offsetY, p.scaleWidth, p.scaleHeight, 0,
                         0, p.bezel, live ? float(live->audioVolume()) : 0.0f);
    releaseRenderer();
}

// The access lock is released before the return, but the buffer stays locked in the engine until
// unlockElementBuffer() is called for the same texture. Null, without an engine or buffer, needs
// no unlock and is not counted.
void* TSRendererHelper::lockElementBuffer(mxTexObjLink* texture, int* lockedWidth, int* lockedHeight)
{
    mxSBRender* r = getRenderer();
    if (!r)
        return nullptr;
    void* pixels = r->LockBuffer(texture, lockedWidth, lockedHeight);
    releaseRenderer();
    if (pixels)
        ++m_elementBufferLocks;
    return pixels;
}

void TSRendererHelper::setElementOffset(mxTexObjLink* texture, const QPointF& offset)
{
    // Uses the engine without the access lock, so it does not wait for a call in progress; the
    // change is therefore counted by hand, as in unlockElementBuffer().
    ++m_engineChanges;
    if (mxSBRender* r = m_renderer; r && m_active.load())
        r->SetOffset(texture, float(offset.x()), float(offset.y()));
}

void TSRendererHelper::unlockElementBuffer(mxTexObjLink* texture)
{
    ++m_engineChanges;
    if (mxSBRender* r = m_renderer; r && m_active.load())
        r->UnlockBuffer(texture);
}

mxTexObjMS* TSRendererHelper::createMultiSegObj(TSDisplayElement* element, int numSegs, int loopStyle, float rate,
                                                int height, int* widths, int layer, int shadowSize)
{
    mxSBRender* r = getRenderer();
    if (!r)
        return nullptr;
    auto* shape = dynamic_cast<TSShapeElement*>(element);
    const QRectF b = shape ? shape->renderBounds() : QRectF();
    mxTexObjMS* object = r->CreateMSObj(element, numSegs, loopStyle, rate, int(b.x()), int(b.y()), int(b.width()),
                                        int(b.height()), height, widths, layer, shadowSize);
    releaseRenderer();
    return object;
}

mxTexObjMS* TSRendererHelper::updateMultiSegObjStart(TSDisplayElement* element, int numSegs, int loopStyle, float rate,
                                                     int height, int* widths, int layer)
{
    mxSBRender* r = getRenderer();
    if (!r)
        return nullptr;
    auto* shape = dynamic_cast<TSShapeElement*>(element);
    const QRectF b = shape ? shape->renderBounds() : QRectF();
    mxTexObjMS* object = r->UpdateMSObjStart(element, numSegs, loopStyle, rate, int(b.x()), int(b.y()),
                                             int(b.width()), int(b.height()), height, widths, layer);
    releaseRenderer();
    return object;
}

void TSRendererHelper::updateMultiSegObjFinish(TSDisplayElement* element, int layer)
{
    // Closes what updateMultiSegObjStart() opened. Each call takes the access lock for itself, so
    // other engine calls can come between the two.
    withRenderer(*this, [&](mxSBRender* r) { r->UpdateMSObjFinish(element, layer); });
}

void* TSRendererHelper::lockMultiSegTex(mxTexObjMS* object, int segment)
{
    void* pixels = nullptr;
    withRenderer(*this, [&](mxSBRender* r) { pixels = r->LockMSBuffer(object, segment); });
    return pixels;
}

void TSRendererHelper::unlockMultiSegTex(mxTexObjMS* object, int segment)
{
    withRenderer(*this, [&](mxSBRender* r) { r->UnlockMSBuffer(object, segment); });
}

void TSRendererHelper::setTransition(const TSTransition* transition, int layer)
{
    // Null leaves the layer's present transition as it is; it does not reset it.
    if (!transition)
        return;
    transition_params record;
    buildTransitionStruct(&record, transition);
    withRenderer(*this, [&](mxSBRender* r) { r->SetTransition(layer, &record); });
}

void TSRendererHelper::triggerSlide(const TSDisplaySlide& slide, int layer, const float* color)
{
    // While a foreground cue is current, a slide on layers up to 2 replaces it: without a usable
    // background medium of its own the background is cleared, and live video in either case,
    // without a notification. This stands before getRenderer() because the clears take the access
    // lock themselves.
    if (layer <= 2 && m_foregroundIsCurrent.load()) {
        const auto cue = slide.backgroundMediaCue();
        const auto element = cue ? cue->element() : nullptr;
        if (!cue || !element || element->elementSourceNotFound()) {
            clearBackgroundAndNotify(true);
            m_foregroundIsCurrent = false;
        }
        clearLiveVideoAndNotify(false);
    }
    mxSBRender* r = getRenderer();
    if (!r)
        return;
    // Without a colour the clear colour is 0 in all four parts, fully transparent.
    for (int i = 0; i < 4; ++i)
        m_clearColor[i] = color ? color[i] : 0.0f;
    transition_params record;
    buildTransitionStruct(&record, slide.transitionObject().get());
    r->TriggerSlide(layer, m_clearColor, &record);
    releaseRenderer();
}

void TSRendererHelper::triggerSlideElement(TSDisplayElement* element, void* slide, int layer, bool in, double delay)
{
    withRenderer(*this, [&](mxSBRender* r) { r->TriggerSlideElement(slide, element, layer, in ? 1 : 0, delay); });
}

void TSRendererHelper::triggerSlideElementIn(TSDisplayElement* element, void* slide, int layer)
{
    withRenderer(*this, [&](mxSBRender* r) { r->TriggerSlideElementIn(slide, element, layer); });
}

void TSRendererHelper::triggerSlideElementOut(TSDisplayElement* element, void* slide, int layer)
{
    withRenderer(*this, [&](mxSBRender* r) { r->TriggerSlideElementOut(slide, element, layer); });
}

void TSRendererHelper::triggerSlideGroupStart(int layer)
{
    withRenderer(*this, [&](mxSBRender* r) { r->TriggerSlideGroupStart(layer); });
}

void TSRendererHelper::triggerSlideGroupEnd(int layer)
{
    withRenderer(*this, [&](mxSBRender* r) { r->TriggerSlideGroupEnd(layer); });
}

void TSRendererHelper::setForegroundIsCurrent(bool current) { m_foregroundIsCurrent = current; }

// ---- thumbnails ----

void TSRendererHelper::thumbnailForElement(TSDisplayElement* element, double position, ThumbnailCompletion completion)
{
    // Videos first, since they also pass the image test. Path and effects are read here, so the
    // queued job does not need the element. For other kinds the class name goes along for the
    // warning.
    if (auto* video = dynamic_cast<TSVideoElement*>(element))
        queueThumbnail(ThumbnailKind::Video, video->filepath(), position, video->effects(), std::move(completion));
    else if (auto* image = dynamic_cast<TSImageElement*>(element))
        queueThumbnail(ThumbnailKind::Image, image->filepath(), 0, image->effects(), std::move(completion));
    else
        queueThumbnail(ThumbnailKind::Other, element ? QString::fromLatin1(typeid(*element).name()) : QString(), 0, {},
                       std::move(completion));
}

void TSRendererHelper::thumbnailForMovie(const QString& path, double position, ThumbnailCompletion completion)
{
    queueThumbnail(ThumbnailKind::Video, path, position, {}, std::move(completion));
}

void TSRendererHelper::queueThumbnail(ThumbnailKind kind, const QString& path, double position,
                                      const QList<std::shared_ptr<TSEffect>>& effects, ThumbnailCompletion completion)
{
    // For another kind of element the path is its class name.
    const bool isVideo = kind == ThumbnailKind::Video;
    // The job runs on the thumbnail queue, one after another, and calls the completion there, not
    // on the caller's thread. It owns copies of everything it uses.
    auto work = [this, path, kind, isVideo, position, effects, completion] {
        // The completion runs after the engine is released.
        QImage result;
        TSError error;
        auto fail = [&error](qint64 code) { error = TSError(TessmoorErrorDomain, code); };
        // A function called on the spot: a failing step can return early, the lock is released,
        // and the completion after it still runs with the error.
        [&] {
        // The access lock is held for the whole use of the engine's one
        // media-file object, so no other engine call comes between.
        mxSBRender* engine = getRenderer();
        if (!engine) {
            qCWarning(lcRender, "can't create thumbnail, got a null renderer!");
            fail(-1);
            return;
        }
        // Releases the access lock on each way out below. It is made after the null test, so it
        // does not release a lock that was never taken.
        struct Release {
            TSRendererHelper* helper;
            ~Release() { helper->releaseRenderer(); }
        } release{this};
        if (kind == ThumbnailKind::Other) {
            qCWarning(lcRender, "Unable to create thumbnail for element of class %s", qPrintable(path));
            fail(-1);
            return;
        }
        _fxEffectListType* fx = buildFXList(effects, engine);
        int width = 0, height = 0;
        double time = 0;
        if (isVideo) {
            _mediaData data{};
            const QByteArray name = QFile::encodeName(path);
            // An empty path fails with code 1 without asking the engine.
            const int code = path.isEmpty() ? 1 : engine->MediaFileOpen(name.constData(), &data, fx);
            freeFXList(fx);
            if (code != 0) {
                qCWarning(lcRender, "got %d from MediaFileOpen %s", code, qPrintable(path));
                fail(code);
                return;
            }
            width = data.width;
            height = data.height;
            // A position of 0 or more is used as given. Otherwise half the duration, at most 3 s:
            // 4 s gives 2, 60 s gives 3.
            time = position >= 0 ? position : std::min(double(data.duration) / 2.0, 3.0);
        } else {
            QImage pixels = stillPixels(path);
            const int code = pixels.isNull() ? -1 : engine->MediaFileImage(pixels.bits(), pixels.width(), pixels.height(), fx);
            freeFXList(fx);
            if (code != 0) {
                qCWarning(lcRender, "got %d from MediaFileImage", code);
                fail(code);
                return;
            }
            width = pixels.width();
            height = pixels.height();
        }
        QImage frame;
        // A medium without a size gets -2 and no snapshot, but still reaches MediaFileClose()
        // below.
        int code = width > 0 && height > 0 ? 0 : -2;
        if (code == 0) {
            std::vector<unsigned char> buffer(size_t(width) * size_t(height) * 4);
            code = engine->MediaFileSnapshot(time, buffer.data(), width, height);
            if (code == 0) {
                // The engine's rows run bottom to top.
                frame = QImage(width, height, QImage::Format_RGBA8888);
                const size_t row = size_t(width) * 4;
                // Copied row by row in reverse: of 1080 rows, the engine's row 0 becomes the
                // image's row 1079.
                for (int y = 0; y < height; ++y)
                    std::memcpy(frame.scanLine(height - 1 - y), buffer.data() + size_t(y) * row, row);
            }
        }
        engine->MediaFileClose();
        if (code != 0) {
            qCWarning(lcRender, "got %d from MediafileSnapshot", code);
            fail(code);
            return;
        }
        // Set after every step has succeeded, so a completion that gets an error gets a null image
        // with it.
        result = frame;
        }();
        if (completion)
            completion(result, error);
    };
    // Before initialize() there is no queue. The completion is then called at once, on the
    // caller's own thread.
    if (!m_thumbnailQueue) {
        // Not initialised: no engine either.
        qCWarning(lcRender, "can't create thumbnail, got a null renderer!");
        if (completion)
            completion(QImage(), TSError(TessmoorErrorDomain, -1));
        return;
    }
    m_thumbnailQueue->async(std::move(work));
}

// ---- cue inspector ----

void TSRendererHelper::createCueInspector(RenderView* view)
{
    // The inspector has an output record of its own, apart from those of the displays. m_ciOutput
    // keeps it, because the engine is given a plain pointer to it. Without an engine the record is
    // dropped again.
    auto output = std::make_unique<mxBaseOutput>();
    output->type = 1;
    std::snprintf(output->name, sizeof(output->name), "CueInspector");
    const QSizeF viewSize = view ? view->viewSize() : QSizeF(640, 360);
    // The mode takes the view's size, at least 1 by 1, since a view not laid out yet can be empty.
    output->AddMode(std::max(1, int(viewSize.width())), std::max(1, int(viewSize.height())), 60);
    const QByteArray installPath = QFile::encodeName(engineInstallPath());
    if (mxSBRender* r = getRenderer()) {
        m_ciSize = QSizeF(640, 360);
        r->CreateCI(SharedContext::instance().getContext(), installPath.constData(), 640, 360, output.get());
        m_ciOutput = std::move(output);
        releaseRenderer();
    }
    // After CreateCI(): from here on the drawing thread finds the view in slot 2 and asks the
    // engine to render the inspector. It also happens without an engine.
    setRenderView(view, 2);
    QThread::msleep(100);
}

// Shows a cue in the inspector, directly under the access lock and not through the trigger queue.
// Cues without a file or without an image or video element are ignored.
void TSRendererHelper::triggerCI(const std::shared_ptr<TSMediaCue>& cue)
{
    const auto element = cue ? cue->element() : nullptr;
    auto* image = dynamic_cast<TSImageElement*>(element.get());
    const QString path = element ? element->filepath() : QString();
    if (path.isEmpty() || !image)
        return;
    mxSBRender* r = getRenderer();
    if (!r)
        return;
    m_ciFilename = QFile::encodeName(path);
    _fxEffectListType* effects = buildFXList(image->effects(), r);
    _backgroundProps props{};
    props.x = 0;
    props.y = 0;
    props.width = int(m_ciSize.width());
    props.height = int(m_ciSize.height());
    props.zone = 0;
    props.scaleBehavior = int(image->scaleBehavior());
    props.alignment = int(cue->alignment());
    props.flipMode = flipFlags(image);
    props.autoStart = 1;
    props.allowABTransition = 1;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // A file whose ending is on the list of image types is shown as a still even if its element is
    // a video; so is the file of an element that is no video.
    if (TSImageElement::mediaFileTypes().contains(suffix) || !dynamic_cast<TSVideoElement*>(image)) {
        const QImage pixels = stillPixels(path);
        // pixels must live through the call. The cast is needed because the engine's parameter is
        // not const.
        if (!pixels.isNull() && pixels.width() > 0 && pixels.height() > 0)
            r->TriggerCIStill(const_cast<uchar*>(pixels.constBits()), pixels.width(), pixels.height(), 32, &props, effects);
    } else if (auto* video = dynamic_cast<TSVideoElement*>(image)) {
        const int behaviour = int(video->playbackBehavior());
        // In the inspector behaviours 1 and 4 set the flag; those that would go on to a next cue
        // do not, as no follow-on runs here.
        props.playbackBehavior = (behaviour == 1 || behaviour == 4) ? 1 : 0;
        r->TriggerCIVideo(m_ciFilename.constData(), int(m_ciSize.width()), int(m_ciSize.height()), &props, effects,
                          m_masterVolumeLevel.load(), float(video->audioVolume()));
        // A field type of 0 in the model is filled with the mode the engine reports after the
        // trigger. Another value is left as it is.
        if (video->fieldType() == 0)
            video->setFieldType(r->GetFieldModeCI());
    }
    // The engine copied what it keeps.
    freeFXList(effects);
    releaseRenderer();
}

namespace {
// One engine call under the access lock; nothing without an engine.
template <typename Call>
void withCI(TSRendererHelper* helper, Call call)
{
    if (mxSBRender* r = helper->getRenderer()) {
        call(r);
        helper->releaseRenderer();
    }
}
} // namespace

// Under the access lock too: the display link draws the inspector meanwhile.
void TSRendererHelper::clearCI() { withCI(this, [](mxSBRender* r) { r->ClearCI(); }); }
void TSRendererHelper::playBackgroundCI() { withCI(this, [](mxSBRender* r) { r->PlayBackgroundCI(); }); }
void TSRendererHelper::pauseBackgroundCI() { withCI(this, [](mxSBRender* r) { r->PauseBackgroundCI(); }); }
double TSRendererHelper::getBackgroundDurationCI()
{
    double d = 0;
    withCI(this, [&](mxSBRender* r) { d = r->GetBackgroundDurationCI(); });
    return d;
}
double TSRendererHelper::getBackgroundPosCI()
{
    double d = 0;
    withCI(this, [&](mxSBRender* r) { d = r->GetBackgroundPosCI(); });
    return d;
}
void TSRendererHelper::setBackgroundPosCI(double seconds, bool scrub)
{
    withCI(this, [&](mxSBRender* r) { r->SetBackgroundPosCI(seconds, scrub ? 1 : 0); });
}
void TSRendererHelper::ffwdBackgroundCI() { withCI(this, [](mxSBRender* r) { r->FwdBackgroundCI(); }); }
void TSRendererHelper::rewindBackgroundCI() { withCI(this, [](mxSBRender* r) { r->RewindBackgroundCI(); }); }
void TSRendererHelper::gotoStartBackgroundCI() { withCI(this, [](mxSBRender* r) { r->GotoStartBackgroundCI(); }); }
void TSRendererHelper::gotoEndBackgroundCI() { withCI(this, [](mxSBRender* r) { r->GotoEndBackgroundCI(); }); }
void TSRendererHelper::stepForwardBackgroundCI() { withCI(this, [](mxSBRender* r) { r->StepForwardBackgroundCI(); }); }
void TSRendererHelper::stepBackwardBackgroundCI() { withCI(this, [](mxSBRender* r) { r->StepBackwardBackgroundCI(); }); }
void TSRendererHelper::setVolumeCI(float level) { withCI(this, [&](mxSBRender* r) { r->SetVolumeCI(level); }); }
void TSRendererHelper::setPlayRateCI(float rate) { withCI(this, [&](mxSBRender* r) { r->SetPlayRateCI(rate); }); }
void TSRendererHelper::changeFlipModeCI(int mode) { withCI(this, [&](mxSBRender* r) { r->ChangeFlipModeCI(mode); }); }
void TSRendererHelper::changePlacementCI(int mode) { withCI(this, [&](mxSBRender* r) { r->ChangePlacementCI(mode); }); }
void TSRendererHelper::changeScaleModeCI(int mode) { withCI(this, [&](mxSBRender* r) { r->ChangeScaleModeCI(mode); }); }
void TSRendererHelper::changePlayBackCI(int behaviour) { withCI(this, [&](mxSBRender* r) { r->ChangePlayBackCI(behaviour); }); }

void TSRendererHelper::addEffectCI(const TSEffect& effect)
{
    const QByteArray uuid = effect.UUID().toUtf8();
    withCI(this, [&](mxSBRender* r) {
        // GetFX() gives a copy that belongs to the caller, or null for an effect the engine does
        // not know; then nothing is added.
        if (_fxEffect* copy = r->GetFX(uuid.constData())) {
            convertFX(copy, effect);
            r->AddFX(copy); // the engine keeps a copy of its own
            freeEffectCopy(copy);
        }
    });
}

void TSRendererHelper::updateEffectCI(const TSEffect& effect)
{
    const QByteArray uuid = effect.UUID().toUtf8();
    withCI(this, [&](mxSBRender* r) {
        // The engine frees the copy when it holds the effect; otherwise the
        // copy is still ours.
        if (_fxEffect* copy = r->GetFX(uuid.constData())) {
            convertFX(copy, effect);
            if (!r->UpdateFX(copy))
                freeEffectCopy(copy);
        }
    });
}

void TSRendererHelper::removeEffectCI(const TSEffect& effect)
{
    const QByteArray uuid = effect.UUID().toUtf8();
    withCI(this, [&](mxSBRender* r) {
        // The copy serves to name the effect. Its values are not converted, since a removal does
        // not need them, and it is freed here.
        if (_fxEffect* copy = r->GetFX(uuid.constData())) {
            r->RemoveFX(copy);
            freeEffectCopy(copy);
        }
    });
}

int TSRendererHelper::getSnapshotCI(void** pixels, QSize* size)
{
    // Both results are emptied first, so the caller finds null and an empty size when there is no
    // engine. Either pointer may be null.
    if (pixels)
        *pixels = nullptr;
    if (size)
        *size = QSize();
    int result = -1;
    withCI(this, [&](mxSBRender* r) {
        int w = 0, h = 0;
        void* data = r->GetSnapshotCI(&w, &h);
        if (pixels)
            *pixels = data;
        if (size)
            *size = QSize(w, h);
        // 0 means that the engine was asked. Whether there is a picture shows in the pixels
        // pointer, which can still be null.
        result = 0;
    });
    return result;
}

void TSRendererHelper::cueInspectorHasResized(const QSizeF& size)
{
    if (!m_active.load())
        return;
    // Tells the engine alone. m_ciSize, and with it the off-screen picture, keeps the size from
    // createCueInspector().
    withCI(this, [&](mxSBRender* r) { r->ResizeCI(int(size.width()), int(size.height())); });
}

void TSRendererHelper::renderForCI(const QSizeF& size)
{
    withCI(this, [&](mxSBRender* r) { r->RenderCI(int(size.width()), int(size.height())); });
}
