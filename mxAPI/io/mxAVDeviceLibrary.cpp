/*
 * Loads libavdevice at run time and forwards calls to it. entries() makes the one attempt to open
 * it and returns a table of function pointers that is either complete or entirely null. The
 * wrappers test their pointer before calling, so they can be used in any order and from several
 * threads.
 */
#include "mxAVDeviceLibrary.h"

#include "mxMessage.h"

#include <dlfcn.h>

#include <mutex>

#define MX_STRINGIFY2(x) #x
// The outer macro expands its argument before the inner one turns it into text; with # alone the
// library name would end in the macro's name.
#define MX_STRINGIFY(x) MX_STRINGIFY2(x)

namespace {
struct Entries {
    void (*registerAll)() = nullptr;
    int (*listInputSources)(const AVInputFormat*, const char*, AVDictionary*, AVDeviceInfoList**) = nullptr;
    void (*freeListDevices)(AVDeviceInfoList**) = nullptr;
};

const Entries& entries()
{
    static Entries loaded;
    static std::once_flag once;
    // A failed attempt counts too: the table stays empty and later calls do not try again.
    std::call_once(once, [] {
        // The same major version the headers describe, so the calls match.
        const char* name = "libavdevice.so." MX_STRINGIFY(LIBAVDEVICE_VERSION_MAJOR);
        void* module = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            mxMessage(2, "capture devices are not available: %s", dlerror());
            return;
        }
        Entries e;
        e.registerAll = reinterpret_cast<void (*)()>(dlsym(module, "avdevice_register_all"));
        e.listInputSources = reinterpret_cast<decltype(e.listInputSources)>(dlsym(module, "avdevice_list_input_sources"));
        e.freeListDevices = reinterpret_cast<decltype(e.freeListDevices)>(dlsym(module, "avdevice_free_list_devices"));
        if (!e.registerAll || !e.listInputSources || !e.freeListDevices) {
            mxMessage(2, "capture devices are not available: %s lacks its entry points", name);
            return; // the module stays open: nothing it registered is unloaded
        }
        e.registerAll();
        // Copied as a whole once all three pointers are known.
        loaded = e;
    });
    return loaded;
}
} // namespace

bool mxAVDeviceLibrary::RegisterAll()
{
    return entries().registerAll != nullptr;
}

int mxAVDeviceLibrary::ListInputSources(const AVInputFormat* format, const char* deviceName, AVDictionary* options,
                                        AVDeviceInfoList** list)
{
    if (!entries().listInputSources)
        return AVERROR(ENOSYS);
    return entries().listInputSources(format, deviceName, options, list);
}

void mxAVDeviceLibrary::FreeListDevices(AVDeviceInfoList** list)
{
    if (entries().freeListDevices)
        entries().freeListDevices(list);
}
