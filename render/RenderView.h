#pragma once

#include <QMutex>
#include <QRectF>
#include <QSizeF>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <memory>
#include <mutex>

class QOpenGLContext;

// Who handles the close button of an output view (the application delegate).
class RenderViewDelegate {
public:
    virtual ~RenderViewDelegate() = default;
    virtual void toggleOutputWindow() = 0;
};

// A surface the engine's frames are drawn into: the main output on an
// output screen (type 0), the preview (1) or the cue inspector's preview
// (2). Its OpenGL context shares with SharedContext and is made by the
// first lock() on the thread that draws the view (the output view's is the
// presenter's, or the render thread on a software rasteriser); that thread
// only ever tries the view's lock and skips a busy
// view. Geometry is kept in device pixels and updated on the main thread; an
// update asked for while the view is being drawn stays pending until the next
// main-thread update.
class RenderView : public QWindow {
    Q_OBJECT
public:
    explicit RenderView(QWindow* parent = nullptr);
    ~RenderView() override;

    qint64 renderViewType() const { return m_renderViewType; }
    void setRenderViewType(qint64 type) { m_renderViewType = type; }
    int clientIndex() const { return m_clientIndex; }
    void setClientIndex(int index) { m_clientIndex = index; }
    int previewIndex() const { return m_previewIndex; }
    void setPreviewIndex(int index) { m_previewIndex = index; }
    QSizeF viewSize() const;
    int backingScale() const { return m_backingScale; }
    int viewX() const { return m_viewX; }
    // Whether a frame drawn into the view's viewport covers the whole window
    // (not scrolled, whole device pixels): nothing else needs clearing.
    bool frameCoversSurface() const;
    int viewY() const { return m_viewY; }
    // A view inside a scroll area: the scrolled content's origin and the
    // magnification; the viewport origin follows at the next update. Without
    // one the origin stays (0, 0).
    void setScrollOrigin(const QPointF& contentOrigin, double magnification);
    void clearScrollOrigin();
    QSizeF rendererSize() const;
    void setRendererSize(const QSizeF& size);
    bool forceVSync() const { return m_forceVSync; }
    void setForceVSync(bool on) { m_forceVSync = on; }
    // Syphon does not exist here: a server is never made, nothing is published.
    bool serveToSyphon() const { return m_serveToSyphon; }
    void setServeToSyphon(bool on);
    void* syphonServer() const { return nullptr; }
    bool shouldDrawCloseButton() const { return m_shouldDrawCloseButton; }
    QRectF closeButtonRect() const;
    // Device pixels per point as the last main-thread update saw them (any
    // thread; the drawing threads read this, never the window itself).
    qreal drawingPixelRatio() const;
    void setPreviewDelegate(RenderViewDelegate* delegate) { m_previewDelegate = delegate; }
    RenderViewDelegate* previewDelegate() const { return m_previewDelegate; }
    // The delegate that output views send toggleOutputWindow to.
    static void setApplicationDelegate(RenderViewDelegate* delegate);

    // The view's context (null until the first successful lock).
    QOpenGLContext* context() const { return m_context.get(); }

    // Exposed on a screen with a context that can draw (any thread).
    bool isShown() const { return m_exposed.load() && !m_contextFailed.load(); }
    // Exposed on a screen, whether or not it can draw (any thread).
    bool isOnScreen() const { return m_exposed.load(); }
    // Drawing thread: takes the view without waiting and makes its context
    // current with the viewport set and the default framebuffer bound;
    // false when the view is busy, not shown or has no context.
    // A context made ahead (prepareContext()) on this thread is taken when
    // the view has none yet.
    bool lock(std::unique_ptr<QOpenGLContext>* prepared = nullptr);
    // Drawing thread, before a view is drawn there: a context as lock()
    // makes one, which has already drawn off screen one copy as
    // drawTexture() draws for a view as large as the frame, so that the
    // driver has compiled that copy by the view's first frame. Null when
    // none can be made.
    static std::unique_ptr<QOpenGLContext> prepareContext();
    // Between lock() and unlock(): draws a texture of the shared context
    // over the whole view, and presents the drawn frame.
    void drawTexture(unsigned texture, int width, int height);
    void flush();
    void unlock();

    // Main thread.
    void update() { setNeedsUpdate(true); }
    void setNeedsUpdate(bool);
    void reallyUpdate(bool force);
    bool needsUpdate() const { return m_needsUpdate.load(); }
    void toggleOutputWindow();

protected:
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Escape on an output screen closes the output, as the close button does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool reshape();
    void startCloseButtonTimer();
    void stopCloseButton();
    bool onMainWindowScreen() const;
    void prepareOpenGL();
    // The viewport in the surface: origin and size, read under m_geometryLock.
    QRect viewport() const;

    qint64 m_renderViewType = 0;
    int m_clientIndex = 0;
    int m_previewIndex = 0;
    int m_backingScale = 1;
    int m_viewX = 0, m_viewY = 0;      // under m_geometryLock
    bool m_inScrollView = false;       // under m_geometryLock
    QPointF m_scrollOrigin;            // under m_geometryLock
    double m_magnification = 1.0;      // under m_geometryLock
    bool m_forceVSync = false;
    bool m_serveToSyphon = false;
    std::atomic<bool> m_shouldDrawCloseButton{false}; // read by the drawing thread
    RenderViewDelegate* m_previewDelegate = nullptr;

    // Geometry: written on the main thread, read by the drawing threads
    // (render thread and presenter), all under m_geometryLock.
    mutable std::mutex m_geometryLock;
    qreal m_pixelRatio = 1;
    QSizeF m_viewSize;
    QSizeF m_rendererSize;
    QRectF m_closeButtonRect;

    // Held by the drawing thread from lock() to unlock(); the main thread
    // takes it (waiting) before the surface goes (hidden, destroyed) and
    // before the context is destroyed, so neither goes in the middle of a
    // frame. The drawing thread only ever tries it.
    QRecursiveMutex m_updateLock;
    std::atomic<bool> m_needsUpdate{false};
    std::atomic<bool> m_exposed{false};
    // Made and used by the drawing thread under m_updateLock; destroyed by
    // the main thread under m_updateLock (the destructor).
    std::unique_ptr<QOpenGLContext> m_context;
    std::atomic<bool> m_contextFailed{false};
    bool m_prepared = false;          // under m_updateLock
    unsigned m_readFramebuffer = 0;   // the drawing context's, under m_updateLock
    QTimer m_closeButtonTimer;
};
