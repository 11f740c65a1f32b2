#pragma once

#include "mxGLContext.h"

#include <memory>

class QOpenGLContext;
class QOffscreenSurface;
class QSurfaceFormat;

// The application's shared OpenGL context, made once on first use: a Qt
// context on EGL when the platform gives one (the render views share with
// it), else the engine's own surfaceless root. Every engine renderer is made
// on getContext().
class SharedContext {
public:
    static SharedContext& instance();

    // The pixel format the views ask for: OpenGL 4.5 core, RGBA 8 bits,
    // swap interval 0.
    static QSurfaceFormat format();
    // The Qt context, or null when the engine made its own context.
    QOpenGLContext* context() const { return m_context.get(); }
    // The engine's handle of the shared context; null when EGL gave none.
    mxGLContextObj getContext() const { return m_engineContext; }
    // The Qt context runs on a software rasteriser (Mesa's llvmpipe,
    // softpipe or swrast); any thread.
    bool isSoftwareRenderer() const { return m_software; }

private:
    SharedContext();
    ~SharedContext();

    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    mxGLContextObj m_engineContext = nullptr;
    bool m_software = false;
};
