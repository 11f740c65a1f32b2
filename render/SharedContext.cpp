/*
 * Builds the process-wide OpenGL context in the constructor, which runs at the first instance()
 * call. It first tries a Qt context whose EGL handles the engine can wrap, and falls back to a
 * context the engine makes alone. That first call decides the outcome for the whole run, so it has
 * to come from the GUI thread, after the application object exists, if views are to share with the
 * engine.
 */
#include "SharedContext.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <QThread>

Q_LOGGING_CATEGORY(lcContext, "render.context")

SharedContext& SharedContext::instance()
{
    // Made once, thread-safe; never destroyed, so that no GL object outlives
    // the application object at exit.
    static SharedContext* context = new SharedContext;
    return *context;
}

QSurfaceFormat SharedContext::format()
{
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setVersion(4, 5);
    f.setProfile(QSurfaceFormat::CoreProfile);
    f.setRedBufferSize(8);
    f.setGreenBufferSize(8);
    f.setBlueBufferSize(8);
    f.setAlphaBufferSize(8);
    // Interval 0 means swapping buffers does not wait for the display's vertical refresh.
    f.setSwapInterval(0);
    return f;
}

SharedContext::SharedContext()
{
    // A Qt context is only of use when it is an EGL one the engine can share
    // with, and it can only be made on the GUI thread.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const bool gui = app && QThread::currentThread() == app->thread()
                     && QGuiApplication::platformName() != QLatin1String("offscreen")
                     && QGuiApplication::platformName() != QLatin1String("minimal");
    // When this is false the engine makes its own context below and context() stays null.
    if (gui) {
        auto context = std::make_unique<QOpenGLContext>();
        context->setFormat(format());
        if (context->create()) {
            if (auto* egl = context->nativeInterface<QNativeInterface::QEGLContext>()) {
                m_surface = std::make_unique<QOffscreenSurface>();
                m_surface->setFormat(context->format());
                m_surface->create();
                // Made current only to read the renderer's name; if that fails, m_software keeps
                // its default of false.
                if (context->makeCurrent(m_surface.get())) {
                    const auto* name = reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
                    const QByteArray renderer = name ? QByteArray(name).toLower() : QByteArray();
                    m_software = renderer.contains("llvmpipe") || renderer.contains("softpipe")
                                 || renderer.contains("swrast");
                    context->doneCurrent();
                    qCInfo(lcContext, "OpenGL renderer: %s", name ? name : "?");
                }
                // The Qt context is kept only once the engine has wrapped it, so a non-null
                // context() means that both sides share. Otherwise it is destroyed at the end of
                // this block.
                m_engineContext = mxGLWrapContext(egl->display(), egl->nativeContext());
                if (m_engineContext)
                    m_context = std::move(context);
            } else {
                qCWarning(lcContext, "the platform's OpenGL is not EGL (set QT_XCB_GL_INTEGRATION=xcb_egl); "
                                     "the engine renders in its own context and the views stay empty");
            }
        }
    }
    // The offscreen surface served only the Qt context, so it goes before the engine is asked for
    // a context with no handles to wrap.
    if (!m_engineContext) {
        m_surface.reset();
        m_engineContext = mxGLWrapContext(nullptr, nullptr);
    }
    if (!m_engineContext)
        qCCritical(lcContext, "Error: Invalid Pixel Format Attributes specified.");
}

SharedContext::~SharedContext() = default;
