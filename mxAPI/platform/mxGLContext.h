#pragma once

#include "mxAPIExport.h"

// GL contexts of the engine on EGL with OpenGL 4.5 core. A handle carries the
// EGL display, context and config. The application hands its own context in
// with mxGLWrapContext; every engine thread or object that issues GL clones
// it with CloneContext and makes the clone current without a surface.
struct _mxGLContext;
typedef _mxGLContext* mxGLContextObj;

extern "C" {
// Wraps the application's EGL display and context (EGLDisplay, EGLContext).
// With no context (null), the engine makes its own surfaceless root context
// on the surfaceless platform. Returns null when EGL gives no context.
MXAPI_EXPORT mxGLContextObj mxGLWrapContext(void* eglDisplay, void* eglContext);
// A new context with the config of the given one, sharing its objects.
MXAPI_EXPORT mxGLContextObj CloneContext(mxGLContextObj context);
MXAPI_EXPORT int mxGLCreatePool(mxGLContextObj context);
MXAPI_EXPORT bool mxGLIsContextCurrent(mxGLContextObj context);
// The handle of the calling thread's current context when the engine knows it.
MXAPI_EXPORT mxGLContextObj mxGLGetCurContext();
// Makes the context current on the calling thread (null: none); 0 on success,
// otherwise the EGL error code.
MXAPI_EXPORT int mxGLSetCurrentContext(mxGLContextObj context);
// Destroys a context the engine made; a wrapped application context is only
// forgotten.
MXAPI_EXPORT void mxGLDestroyContext(mxGLContextObj context);
// The raw EGL objects of a handle (EGLDisplay, EGLContext).
MXAPI_EXPORT void* mxGLGetEGLDisplay(mxGLContextObj context);
MXAPI_EXPORT void* mxGLGetEGLContext(mxGLContextObj context);
}
