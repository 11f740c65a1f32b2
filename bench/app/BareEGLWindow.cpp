// The baseline of the start-up benchmark: a bare Qt window on EGL that
// clears and presents one frame, then says so on standard error.
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QWindow>

#include <cstdio>

namespace {
class FrameWindow : public QWindow {
public:
    FrameWindow()
    {
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setVersion(4, 5);
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setAlphaBufferSize(8);
        // No waiting for the display's refresh, which would add to the measured time.
        format.setSwapInterval(0);
        setSurfaceType(QSurface::OpenGLSurface);
        setFormat(format);
        resize(1280, 720);
    }

protected:
    void exposeEvent(QExposeEvent*) override
    {
        // Expose events can repeat; only the first exposed one draws.
        if (!isExposed() || m_presented)
            return;
        m_context.setFormat(format());
        // The native interface is null when the context is not EGL, so a fallback to GLX ends the
        // run with exit code 1.
        if (!m_context.create() || !m_context.nativeInterface<QNativeInterface::QEGLContext>()
            || !m_context.makeCurrent(this)) {
            std::fprintf(stderr, "no EGL context\n");
            QCoreApplication::exit(1);
            return;
        }
        QOpenGLFunctions* gl = m_context.functions();
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        m_context.swapBuffers(this);
        // Waits until the GL commands are done, so the message does not come early.
        gl->glFinish();
        m_presented = true;
        std::fprintf(stderr, "frame presented\n");
    }

private:
    QOpenGLContext m_context;
    bool m_presented = false;
};
} // namespace

int main(int argc, char** argv)
{
    // Qt reads this while the application object is built, so it must be set before; a value
    // already given is kept.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "xcb_egl");
    QGuiApplication app(argc, argv);
    FrameWindow window;
    window.show();
    return app.exec();
}
