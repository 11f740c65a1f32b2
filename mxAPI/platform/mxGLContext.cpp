/*
 * Creates, wraps and destroys EGL contexts and maps a thread's current context back to its handle.
 * mxGLWrapContext gives the root handle, CloneContext derives more from it in the same share
 * group, and mxGLSetCurrentContext binds them without a surface. gHelperLock covers creation,
 * while registryMutex covers only the list of live handles. Neither protects a handle in use:
 * mxGLDestroyContext frees it, so other threads must be done with it by then.
 */
#include "mxGLContext.h"

#include "mxCriticalSection.h"
#include "mxMessage.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <mutex>
#include <vector>

struct _mxGLContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    // May stay null when no config matched; eglCreateContext then succeeds only on a display that
    // allows contexts without a config.
    EGLConfig config = nullptr;
    bool owned = false;       // made by the engine, destroyed with the handle
    // Zero until mxGLSetCurrentContext first binds an owned handle. Vertex arrays are not shared
    // between contexts, so a clone cannot use its parent's.
    GLuint vertexArray = 0;   // the context's own vertex-array object
};

// Serialises context creation.
mxCriticalSection gHelperLock;

namespace {
std::mutex registryMutex;
std::vector<_mxGLContext*>& registry()
{
    static std::vector<_mxGLContext*> handles;
    return handles;
}

void remember(_mxGLContext* handle)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    registry().push_back(handle);
}

void forget(_mxGLContext* handle)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    auto& handles = registry();
    for (auto it = handles.begin(); it != handles.end(); ++it) {
        if (*it == handle) {
            handles.erase(it);
            return;
        }
    }
}

// Matches whole space-separated names only: a search for "EGL_EXT_platform" finds text in
// "EGL_EXT_platform_base" but rejects it at the '_' and searches on. A null list, as EGL returns
// without client extensions, counts as empty.
bool hasExtension(const char* list, const char* name)
{
    if (!list)
        return false;
    size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == 0))
            return true;
    return false;
}

EGLDisplay surfacelessDisplay()
{
    static EGLDisplay display = EGL_NO_DISPLAY;
    static std::once_flag once;
    // Runs once for the process, so a failed initialisation is remembered as well and later calls
    // keep returning EGL_NO_DISPLAY.
    std::call_once(once, [] {
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
            display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY)
            display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        EGLint major = 0, minor = 0;
        if (display != EGL_NO_DISPLAY && !eglInitialize(display, &major, &minor)) {
            mxMessage(2, "eglInitialize failed 0x%x", eglGetError());
            display = EGL_NO_DISPLAY;
        }
    });
    return display;
}

EGLContext createContext(EGLDisplay display, EGLConfig config, EGLContext share)
{
    // The bound API is per thread and starts as OpenGL ES; without this call the desktop GL
    // attributes below would be refused on a fresh thread.
    eglBindAPI(EGL_OPENGL_API);
    // Tried in order, so a driver that refuses 4.5 core can still give 3.3; an error is reported
    // only when both fail.
    const EGLint versions[][2] = {{4, 5}, {3, 3}};
    for (const auto& v : versions) {
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, v[0], EGL_CONTEXT_MINOR_VERSION, v[1],
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        EGLContext context = eglCreateContext(display, config, share, attributes);
        if (context != EGL_NO_CONTEXT)
            return context;
    }
    mxMessage(2, "eglCreateContext failed 0x%x", eglGetError());
    return EGL_NO_CONTEXT;
}

EGLConfig chooseConfig(EGLDisplay display)
{
    // The second pass accepts configs without pbuffer support, which is enough because contexts
    // are made current with no surface. The 0 has to be passed explicitly, since EGL otherwise
    // defaults to requiring window support.
    const EGLint surfaceTypes[] = {EGL_PBUFFER_BIT, 0};
    for (EGLint surfaceType : surfaceTypes) {
        const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, surfaceType,
                                     EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                     EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (eglChooseConfig(display, attributes, &config, 1, &count) && count > 0)
            return config;
    }
    return nullptr;
}

// Recovers the config a foreign context was made with, so that clones can be created from the same
// one. An id matches at most one config.
EGLConfig configOf(EGLDisplay display, EGLContext context)
{
    EGLint id = 0;
    if (!eglQueryContext(display, context, EGL_CONFIG_ID, &id))
        return nullptr;
    const EGLint attributes[] = {EGL_CONFIG_ID, id, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1)
        return nullptr;
    return config;
}
} // namespace

extern "C" {

mxGLContextObj mxGLWrapContext(void* eglDisplay, void* eglContext)
{
    mxLock hold(&gHelperLock);
    auto* handle = new _mxGLContext;
    // Both values are needed to wrap; with either one null a root context is made instead.
    if (eglContext && eglDisplay) {
        handle->display = static_cast<EGLDisplay>(eglDisplay);
        handle->context = static_cast<EGLContext>(eglContext);
        handle->config = configOf(handle->display, handle->context);
        handle->owned = false;
    } else {
        handle->display = surfacelessDisplay();
        if (handle->display != EGL_NO_DISPLAY) {
            handle->config = chooseConfig(handle->display);
            handle->context = createContext(handle->display, handle->config, EGL_NO_CONTEXT);
        }
        handle->owned = true;
    }
    if (handle->context == EGL_NO_CONTEXT) {
        delete handle;
        return nullptr;
    }
    remember(handle);
    return handle;
}

mxGLContextObj CloneContext(mxGLContextObj parent)
{
    if (!parent)
        return nullptr;
    mxLock hold(&gHelperLock);
    EGLContext context = createContext(parent->display, parent->config, parent->context);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    auto* handle = new _mxGLContext;
    handle->display = parent->display;
    handle->config = parent->config;
    handle->context = context;
    handle->owned = true;
    remember(handle);
    return handle;
}

int mxGLCreatePool(mxGLContextObj)
{
    return 0;
}

bool mxGLIsContextCurrent(mxGLContextObj context)
{
    return context && eglGetCurrentContext() == context->context;
}

mxGLContextObj mxGLGetCurContext()
{
    EGLContext current = eglGetCurrentContext();
    if (current == EGL_NO_CONTEXT)
        return nullptr;
    std::lock_guard<std::mutex> lock(registryMutex);
    // The first match wins, so a context wrapped twice reports its earlier handle.
    for (_mxGLContext* handle : registry())
        if (handle->context == current)
            return handle;
    return nullptr;
}

int mxGLSetCurrentContext(mxGLContextObj context)
{
    eglBindAPI(EGL_OPENGL_API);
    if (!context) {
        EGLDisplay display = eglGetCurrentDisplay();
        if (display == EGL_NO_DISPLAY)
            return 0;
        // EGL error codes start at 0x3000 (EGL_BAD_MATCH is 0x3009), so a failure cannot be
        // mistaken for the 0 of success.
        return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) ? 0 : eglGetError();
    }
    if (!eglMakeCurrent(context->display, EGL_NO_SURFACE, EGL_NO_SURFACE, context->context))
        return eglGetError();
    // Core profile draws only with a vertex array bound: each engine context
    // keeps one of its own.
    if (context->owned) {
        // Must follow eglMakeCurrent, as GL calls act on the current context. A wrapped context
        // skips this and keeps the application's own binding.
        if (context->vertexArray == 0)
            glGenVertexArrays(1, &context->vertexArray);
        glBindVertexArray(context->vertexArray);
    }
    return 0;
}

void mxGLDestroyContext(mxGLContextObj context)
{
    if (!context)
        return;
    // Leaves the list before anything is freed, so that mxGLGetCurContext cannot find a dying
    // handle.
    forget(context);
    if (context->owned) {
        // EGL puts off destroying a context that is still current, so it is released from this
        // thread first; one current on another thread lives on until released there.
        if (eglGetCurrentContext() == context->context)
            eglMakeCurrent(context->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(context->display, context->context);
    }
    delete context;
}

void* mxGLGetEGLDisplay(mxGLContextObj context)
{
    return context ? context->display : nullptr;
}

void* mxGLGetEGLContext(mxGLContextObj context)
{
    return context ? context->context : nullptr;
}
}
