/*
 * Loads the NDI library on first use and keeps its entry points in one process-wide table.
 * runtimeMutex covers loading and resetting only: callers use the returned reference after the
 * lock is gone, so mxNDIResetRuntime must not run while senders are active.
 */
#include "mxNDIRuntime.h"

#include "mxMessage.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {
std::mutex runtimeMutex;
mxNDIRuntime runtime;
void* module = nullptr;

void* openModule()
{
    // A directory without a loadable library falls through to the plain names below.
    if (const char* dir = std::getenv("NDI_RUNTIME_DIR_V5"); dir && *dir) {
        const std::string path = std::string(dir) + "/libndi.so.5";
        if (void* m = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
            return m;
    }
    for (const char* name : {"libndi.so.5", "libndi.so"})
        if (void* m = dlopen(name, RTLD_NOW | RTLD_LOCAL))
            return m;
    return nullptr;
}

// A missing symbol leaves the member null, which available() then detects; initialize is not among
// those it tests, so it stays optional.
template <typename F> void bind(F& member, const char* symbol)
{
    member = reinterpret_cast<F>(dlsym(module, symbol));
}
} // namespace

const mxNDIRuntime& mxNDIGetRuntime()
{
    std::lock_guard<std::mutex> hold(runtimeMutex);
    if (runtime.available())
        return runtime;
    module = openModule();
    if (!module)
        return runtime;
    bind(runtime.version, "NDIlib_version");
    bind(runtime.initialize, "NDIlib_initialize");
    bind(runtime.send_create, "NDIlib_send_create");
    bind(runtime.send_destroy, "NDIlib_send_destroy");
    bind(runtime.send_send_video, "NDIlib_send_send_video");
    bind(runtime.send_send_audio, "NDIlib_send_send_audio");
    if (!runtime.available()) {
        mxMessage(2, "NDI runtime without its sender entries");
        // Cleared before the unload because the pointers lead into the library; the next call
        // starts afresh.
        runtime = mxNDIRuntime{};
        dlclose(module);
        module = nullptr;
        return runtime;
    }
    if (runtime.initialize && !runtime.initialize())
        mxMessage(2, "NDI runtime could not initialise");
    return runtime;
}

const char* mxNDIVersionText()
{
    const mxNDIRuntime& r = mxNDIGetRuntime();
    if (r.available())
        if (const char* v = r.version())
            return v;
    return "NDI (runtime not available)";
}

void mxNDIResetRuntime()
{
    std::lock_guard<std::mutex> hold(runtimeMutex);
    runtime = mxNDIRuntime{};
    if (module)
        dlclose(module);
    module = nullptr;
}

bool mxNDIRuntimeAvailable() { return mxNDIGetRuntime().available(); }
