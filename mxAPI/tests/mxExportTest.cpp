/*
 * Loads the shared engine library with dlopen and examines it from outside: which symbols dlsym
 * finds, and which libraries its ELF dynamic section names as needed. The FFmpeg tests pair that
 * static check with a run-time one: a library must be absent from the needed list, yet present in
 * the process after a first call has used it.
 */
#include "mxAPI.h"
#include "mxAVCaptureDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <vector>

extern "C" {
#include <libavdevice/version_major.h>
#include <libavformat/avformat.h>
}

#include "TSTestPaths.h"

TEST(mxAPI, ReportsItsVersion)
{
    ASSERT_NE(mxAPIVersion(), nullptr);
    EXPECT_GT(std::strlen(mxAPIVersion()), 0u);
}

TEST(mxAPI, SharedLibraryExportsTheApiAndHidesTheInternals)
{
    // RTLD_NOW resolves function references during the load, so a missing one fails here with the
    // text of dlerror and not at some later call.
    void* lib = dlopen(MXAPI_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    // dlsym takes linker names, so C++ functions are listed mangled. Parameter types are part of
    // such a name: changing one parameter of mxSBRender::Create changes its symbol and fails this
    // test.
    const char* exported[] = {"mxAPIVersion", "_ZN10mxSBRenderC1Ev", "_ZN10mxSBRender6CreateEP12_mxGLContextPKciiiPfiiP15_multiHeadPropsP15_edgeBlendPropsiPA24_Ki", "_Z9mxMessagejPKcz", "CloneContext"};
    for (const char* name : exported)
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    // The audio output's type is exported, its members are not.
    EXPECT_NE(dlsym(lib, "_ZTI10mxAudioOut"), nullptr);
    const char* hidden[] = {"_ZN9mxEBuffer4InitEi", "_ZN10mxAudioOut13OutputHandlerEPvi", "_ZN7mxEvent3SetEv",
                            "_ZN11mxDisplayGL10LoadShaderEP12_mxShaderObjPKc"};
    for (const char* name : hidden)
        EXPECT_EQ(dlsym(lib, name), nullptr) << name;
    dlclose(lib);
}

namespace {
// The libraries the shared engine library names as needed.
std::vector<std::string> neededByTheSharedLibrary()
{
    std::vector<std::string> needed;
    void* lib = dlopen(MXAPI_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(lib, nullptr) << dlerror();
    if (!lib)
        return needed;
    link_map* map = nullptr;
    EXPECT_EQ(dlinfo(lib, RTLD_DI_LINKMAP, &map), 0);
    const char* strings = nullptr;
    // DT_NEEDED entries hold offsets into the string table, and the entry giving the table's
    // address may come after them. One pass therefore finds DT_STRTAB and a second builds the
    // names.
    for (const ElfW(Dyn)* d = map ? map->l_ld : nullptr; d && d->d_tag != DT_NULL; ++d)
        if (d->d_tag == DT_STRTAB)
            strings = reinterpret_cast<const char*>(d->d_un.d_ptr);
    EXPECT_NE(strings, nullptr);
    for (const ElfW(Dyn)* d = strings ? map->l_ld : nullptr; d && d->d_tag != DT_NULL; ++d)
        if (d->d_tag == DT_NEEDED)
            needed.emplace_back(strings + d->d_un.d_val);
    // The names are already copied into std::string here, as closing may unmap the string table
    // they came from.
    dlclose(lib);
    return needed;
}
} // namespace

TEST(mxAPI, CaptureLibraryIsOpenedOnFirstUseNotLinked)
{
    const std::vector<std::string> needed = neededByTheSharedLibrary();
    EXPECT_FALSE(needed.empty());
    for (const std::string& name : needed)
        EXPECT_EQ(name.find("libavdevice"), std::string::npos) << name;

    // The first listing opens it, and its formats are registered.
    mxAVCaptureDevice::devicesWithMediaType(mxMediaTypeVideo);
    const std::string soname = "libavdevice.so." + std::to_string(LIBAVDEVICE_VERSION_MAJOR);
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so the check
    // cannot load it by itself. The handle counts as a reference, which dlclose gives back.
    void* opened = dlopen(soname.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(opened, nullptr) << soname;
    if (opened)
        dlclose(opened);
    EXPECT_NE(av_find_input_format("video4linux2"), nullptr);
}

#if MXAPI_LAZY_FFMPEG
TEST(mxAPI, MediaLibrariesAreOpenedOnFirstUseNotLinked)
{
    const std::vector<std::string> needed = neededByTheSharedLibrary();
    EXPECT_FALSE(needed.empty());
    for (const std::string& name : needed)
        for (const char* library : {"libavformat", "libavcodec", "libavutil", "libswscale", "libswresample"})
            EXPECT_EQ(name.find(library), std::string::npos) << name;

    // The first call opens them, and every later one reaches the same
    // function (a demuxer FFmpeg always has).
    const AVInputFormat* wav = av_find_input_format("wav");
    ASSERT_NE(wav, nullptr);
    EXPECT_EQ(av_find_input_format("wav"), wav);
    const std::string soname = "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR);
    void* opened = dlopen(soname.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(opened, nullptr) << soname;
    if (opened)
        dlclose(opened);
}
#endif
