/*
 * Shows engine textures in a window that a drawing thread fills while the main thread handles
 * geometry, exposure and input. A frame runs lock, drawTexture, flush and unlock on one thread,
 * and the later steps may follow only when lock returned true. m_updateLock keeps the context and
 * the surface alive for the length of a frame; m_geometryLock guards the sizes and origins both
 * threads use. Window events call setNeedsUpdate, which leads to reshape on the main thread, where
 * the window's size in pixels is stored for the next frame. Mouse and key events drive a close
 * button that asks a delegate to toggle the output window.
 */
#include "RenderView.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOffscreenSurface>
#include <QOpenGLExtraFunctions>
#include <QPlatformSurfaceEvent>
#include <QThread>

#include "SharedContext.h"
#include "TSRendererHelper.h"

namespace {
// One delegate for all views, asked before a view's own m_previewDelegate. It is not owned here,
// and it is atomic because it can be set and read without a lock.
std::atomic<RenderViewDelegate*> g_applicationDelegate{nullptr};

// False also when no application object exists, so nothing reserved for the main thread runs then.
bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}
} // namespace

RenderView::RenderView(QWindow* parent) : QWindow(parent)
{
    setSurfaceType(QSurface::OpenGLSurface);
    // The same format as in makeViewContext, so that the context can be made current on this
    // window.
    setFormat(SharedContext::format());
    m_closeButtonRect = QRectF(10, 10, 50, 50);
    m_closeButtonTimer.setSingleShot(true);
    m_closeButtonTimer.setInterval(2000);
    // Two seconds after the last restart the button disappears, and the cursor with it. Passing
    // this as the context object ends the connection together with the view.
    connect(&m_closeButtonTimer, &QTimer::timeout, this, [this] {
        m_shouldDrawCloseButton = false;
        if (isVisible())
            setCursor(Qt::BlankCursor);
    });
}

RenderView::~RenderView()
{
    TSRendererHelper::renderViewDestroyed(this);
    // The drawing thread only tries the lock: waiting here is safe, and the
    // context is never destroyed in the middle of a frame.
    m_updateLock.lock();
    m_context.reset(); // its framebuffer goes with it
    m_updateLock.unlock();
}

void RenderView::setApplicationDelegate(RenderViewDelegate* delegate) { g_applicationDelegate = delegate; }

QSizeF RenderView::viewSize() const
{
    std::lock_guard<std::mutex> lock(m_geometryLock);
    return m_viewSize;
}

QSizeF RenderView::rendererSize() const
{
    std::lock_guard<std::mutex> lock(m_geometryLock);
    return m_rendererSize;
}

void RenderView::setRendererSize(const QSizeF& size)
{
    std::lock_guard<std::mutex> lock(m_geometryLock);
    m_rendererSize = size;
}

QRectF RenderView::closeButtonRect() const
{
    std::lock_guard<std::mutex> lock(m_geometryLock);
    return m_closeButtonRect;
}

qreal RenderView::drawingPixelRatio() const
{
    std::lock_guard<std::mutex> lock(m_geometryLock);
    return m_pixelRatio;
}

void RenderView::setServeToSyphon(bool on) { m_serveToSyphon = on; }

namespace {
// A context as the views use, sharing with the application's; null when
// none can be made.
std::unique_ptr<QOpenGLContext> makeViewContext()
{
    QOpenGLContext* shared = SharedContext::instance().context();
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(SharedContext::format());
    context->setShareContext(shared);
    // Qt clears the share context when create could not share, so it is asked again afterwards. A
    // context that does not share could not see the engine's textures.
    if (!shared || !context->create() || !context->shareContext())
        return nullptr;
    return context;
}
} // namespace

// Makes a context ahead of time and runs one small copy in it, so that the first frame does not
// pay for the driver's compiling. Call it on the thread that will draw, since lock takes a
// prepared context only from its own thread.
std::unique_ptr<QOpenGLContext> RenderView::prepareContext()
{
    std::unique_ptr<QOpenGLContext> context = makeViewContext();
    if (!context)
        return nullptr;
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    // Without a surface the rehearsal is skipped, but the context itself is still good for
    // drawing.
    if (!surface.isValid() || !context->makeCurrent(&surface))
        return context;
    // The driver compiles a copy for its source and target formats, the
    // source's sides (powers of two or not) and whether it scales: here a
    // texture of the frame's format, not a power of two, copied unscaled (an
    // output view as large as the frame) into a target laid out as a
    // window's pixels (blue first: an unsized format given such data).
    auto* f = context->extraFunctions();
    GLuint textures[2] = {0, 0}, framebuffers[2] = {0, 0};
    f->glGenTextures(2, textures);
    f->glBindTexture(GL_TEXTURE_2D, textures[0]);
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 24, 12, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    f->glBindTexture(GL_TEXTURE_2D, textures[1]);
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 24, 12, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    f->glGenFramebuffers(2, framebuffers);
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
    f->glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[0], 0);
    f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
    f->glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[1], 0);
    f->glBlitFramebuffer(0, 0, 24, 12, 0, 0, 24, 12, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // Waits until the driver has really carried out the copy, not just queued it.
    f->glFinish();
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    f->glDeleteFramebuffers(2, framebuffers);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    f->glDeleteTextures(2, textures);
    // Released before the offscreen surface goes out of scope, and free to be made current on a
    // window later.
    context->doneCurrent();
    return context;
}

// On true the mutex is held, the context is current and the default framebuffer is bound, and the
// caller must call unlock. On false nothing is held. It does not wait for a busy view; that frame
// is simply skipped.
bool RenderView::lock(std::unique_ptr<QOpenGLContext>* prepared)
{
    if (!m_updateLock.tryLock())
        return false;
    // Exposure is checked under the lock because the main thread clears it under the same lock. A
    // failed context creation is remembered and not tried again.
    if (!m_exposed.load() || m_contextFailed) {
        m_updateLock.unlock();
        return false;
    }
    // A context belongs to the thread that made it: a view drawn by another
    // thread now (the one before has ended) gets a context of its own.
    if (m_context && m_context->thread() != QThread::currentThread()) {
        m_context.reset();
        // The framebuffer belonged to the old context and its number means nothing in a new one.
        // The fixed GL state has to be set again as well.
        m_readFramebuffer = 0;
        m_prepared = false;
    }
    // Taken over only if the view has no context yet and this thread made the offered one;
    // otherwise it stays with the caller.
    if (!m_context && prepared && *prepared && (*prepared)->thread() == QThread::currentThread())
        m_context = std::move(*prepared);
    if (!m_context) {
        m_context = makeViewContext();
        if (!m_context) {
            m_contextFailed = true;
            m_updateLock.unlock();
            return false;
        }
    }
    if (!m_context->makeCurrent(this)) {
        m_updateLock.unlock();
        return false;
    }
    if (!m_prepared)
        prepareOpenGL();
    // On a drawing thread this cannot reshape, so a pending request stays pending and the frame
    // uses the geometry stored last.
    reallyUpdate(false);
    const QRect port = viewport();
    auto* f = m_context->extraFunctions();
    f->glViewport(port.x(), port.y(), port.width(), port.height());
    f->glBindFramebuffer(GL_FRAMEBUFFER, m_context->defaultFramebufferObject());
    return true;
}

// Sets the state that stays the same for all frames, once per context; lock calls it with the
// context current.
void RenderView::prepareOpenGL()
{
    m_prepared = true;
    auto* f = m_context->extraFunctions();
    f->glDisable(GL_DITHER);
    f->glDisable(GL_CULL_FACE);
    f->glDisable(GL_DEPTH_TEST);
    f->glDisable(GL_SCISSOR_TEST);
    f->glDisable(GL_BLEND);
    f->glFrontFace(GL_CCW);
    f->glClearColor(0.35f, 0.35f, 0.35f, 1);
}

// The visible area in pixels. Its origin can be negative when the view is scrolled, and fractions
// of a pixel are cut off.
QRect RenderView::viewport() const
{
    std::lock_guard<std::mutex> lock(m_geometryLock);
    return QRect(m_viewX, m_viewY, int(m_viewSize.width()), int(m_viewSize.height()));
}

// A fractional ratio such as 1.5 answers false, since its floor is 1; 1.0 and 2.0 pass if the
// origin is at zero.
bool RenderView::frameCoversSurface() const
{
    std::lock_guard<std::mutex> lock(m_geometryLock);
    return m_viewX == 0 && m_viewY == 0 && m_pixelRatio == std::floor(m_pixelRatio);
}

void RenderView::drawTexture(unsigned texture, int width, int height)
{
    if (!m_context || !texture || width <= 0 || height <= 0)
        return;
    auto* f = m_context->extraFunctions();
    // Framebuffer objects are not shared between contexts, so each view makes its own on first
    // use, while the texture comes in through sharing.
    if (!m_readFramebuffer)
        f->glGenFramebuffers(1, &m_readFramebuffer);
    const QRect port = viewport();
    const int x = port.x(), y = port.y(), w = port.width(), h = port.height();
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFramebuffer);
    f->glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_context->defaultFramebufferObject());
    // Stretches the whole texture over the viewport, with linear filtering when the sizes differ.
    f->glBlitFramebuffer(0, 0, width, height, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // The engine's frame texture is not held by this context's framebuffer.
    f->glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Binds both the read and the draw target again, the state in which lock left them.
    f->glBindFramebuffer(GL_FRAMEBUFFER, m_context->defaultFramebufferObject());
}

void RenderView::flush()
{
    if (m_context)
        m_context->swapBuffers(this);
}

void RenderView::unlock()
{
    // The context is released before the mutex, so whoever gets the lock next does not find it
    // current on this thread.
    if (m_context)
        m_context->doneCurrent();
    m_updateLock.unlock();
}

void RenderView::setNeedsUpdate(bool)
{
    m_needsUpdate = true;
    reallyUpdate(false);
}

void RenderView::reallyUpdate(bool force)
{
    if (!force && !m_needsUpdate.load())
        return;
    // Cleared before the work, so that a request coming in during the work is not lost.
    m_needsUpdate = false;
    // Both parts run only on the main thread; the context update also only
    // when the view is not being drawn.
    bool contextUpdated = false;
    // Only tries the lock, so the main thread never waits for a frame here. If the view is being
    // drawn, reshape still runs and the flag is set again for a later call.
    if (onMainThread() && m_updateLock.tryLock()) {
        contextUpdated = true;
        m_updateLock.unlock();
    }
    const bool reshaped = onMainThread() && reshape();
    if (!contextUpdated || !reshaped)
        m_needsUpdate = true;
}

bool RenderView::reshape()
{
    const qreal ratio = devicePixelRatio();
    std::lock_guard<std::mutex> lock(m_geometryLock);
    m_pixelRatio = ratio;
    m_viewSize = QSizeF(width() * ratio, height() * ratio);
    // A window 640 wide at ratio 1.5 has 960 pixels and a scale of 1, at ratio 2 it has 1280 and a
    // scale of 2. A width of zero gives 1 and avoids the division.
    m_backingScale = width() > 0 ? int(m_viewSize.width() / width()) : 1;
    if (m_backingScale < 1)
        m_backingScale = 1;
    m_closeButtonRect = QRectF(10, 10, 50, 50);
    if (m_inScrollView) {
        // Scrolled to 30 at magnification 2 the origin becomes -60, which moves the picture out of
        // the window on that side. A negative scroll origin of -10 would give 20 and is held at 0.
        m_viewX = int(std::min(0.0, -m_scrollOrigin.x() * m_magnification));
        m_viewY = int(std::min(0.0, -m_scrollOrigin.y() * m_magnification));
    }
    return true;
}

void RenderView::setScrollOrigin(const QPointF& contentOrigin, double magnification)
{
    {
        // The block ends before setNeedsUpdate, because reshape takes this same mutex and
        // std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> lock(m_geometryLock);
        m_inScrollView = true;
        m_scrollOrigin = contentOrigin;
        m_magnification = magnification;
    }
    setNeedsUpdate(true);
}

void RenderView::clearScrollOrigin()
{
    {
        std::lock_guard<std::mutex> lock(m_geometryLock);
        m_inScrollView = false;
        // Reset here because reshape leaves the origin alone outside a scroll view.
        m_viewX = m_viewY = 0;
    }
    setNeedsUpdate(true);
}

void RenderView::exposeEvent(QExposeEvent*)
{
    if (!isExposed()) {
        // Waits for a frame in progress, so the drawing thread is off the
        // surface before the window goes.
        QMutexLocker guard(&m_updateLock);
        m_exposed = false;
    } else {
        m_exposed = true;
    }
    // The geometry is brought up to date before the helper hears of the view, and after the guard
    // above is released, so the lock can be tried again.
    setNeedsUpdate(true);
    if (m_exposed.load())
        TSRendererHelper::renderViewExposed(this);
}

void RenderView::resizeEvent(QResizeEvent*) { setNeedsUpdate(true); }

bool RenderView::onMainWindowScreen() const
{
    // With no focused window the view counts as being on the main screen, so the cursor stays
    // visible.
    const QWindow* main = QGuiApplication::focusWindow();
    return !main || main->screen() == screen();
}

bool RenderView::event(QEvent* event)
{
    if (event->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
               == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
        // The surface is destroyed once this returns: the drawing thread
        // finishes its frame first and then leaves the view alone until it
        // is exposed again.
        QMutexLocker guard(&m_updateLock);
        m_exposed = false;
    }
    if (m_renderViewType == 0) {
        if (event->type() == QEvent::Enter) {
            if (!onMainWindowScreen()) {
                setCursor(Qt::BlankCursor);
            } else {
                unsetCursor();
                startCloseButtonTimer();
            }
        } else if (event->type() == QEvent::Leave) {
            stopCloseButton();
            unsetCursor();
        }
    }
    return QWindow::event(event);
}

void RenderView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_renderViewType == 0 && onMainWindowScreen()) {
        unsetCursor();
        // Each move starts the two seconds anew, so the button stays while the mouse is in motion.
        startCloseButtonTimer();
    }
    QWindow::mouseMoveEvent(event);
}

void RenderView::mousePressEvent(QMouseEvent* event)
{
    // The button's rectangle counts from the lower-left corner.
    const QPointF p(event->position().x(), height() - event->position().y());
    if (closeButtonRect().contains(p)) {
        toggleOutputWindow();
        return;
    }
    QWindow::mousePressEvent(event);
}

void RenderView::keyPressEvent(QKeyEvent* event)
{
    if (m_renderViewType == 0 && event->key() == Qt::Key_Escape) {
        toggleOutputWindow();
        return;
    }
    QWindow::keyPressEvent(event);
}

void RenderView::startCloseButtonTimer()
{
    m_closeButtonTimer.stop();
    m_shouldDrawCloseButton = true;
    m_closeButtonTimer.start();
}

void RenderView::stopCloseButton()
{
    m_closeButtonTimer.stop();
    m_shouldDrawCloseButton = false;
}

void RenderView::toggleOutputWindow()
{
    stopCloseButton();
    unsetCursor();
    // The pointer is loaded once, so the test and the call use the same value even if another
    // thread changes it in between.
    if (RenderViewDelegate* delegate = g_applicationDelegate.load())
        delegate->toggleOutputWindow();
    else if (m_previewDelegate)
        m_previewDelegate->toggleOutputWindow();
}

#include "moc_RenderView.cpp"
