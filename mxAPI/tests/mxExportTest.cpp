#include "mxAPI.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>

#include "TSTestPaths.h"

TEST(mxAPI, ReportsItsVersion)
{
    ASSERT_NE(mxAPIVersion(), nullptr);
    EXPECT_GT(std::strlen(mxAPIVersion()), 0u);
}

TEST(mxAPI, SharedLibraryExportsTheApiAndHidesTheInternals)
{
    void* lib = dlopen(MXAPI_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    const char* exported[] = {"mxAPIVersion", "_ZN10mxSBRenderC1Ev", "_ZN10mxSBRender6CreateEP12_mxGLContextPKciiiPfiiP15_multiHeadPropsP15_edgeBlendPropsiPi", "_Z9mxMessagejPKcz", "CloneContext"};
    for (const char* name : exported)
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    const char* hidden[] = {"_ZN9mxEBuffer4InitEi", "_ZN10mxAudioOut13OutputHandlerEPvi", "_ZN7mxEvent3SetEv",
                            "_ZN11mxDisplayGL10LoadShaderEP12_mxShaderObjPKc"};
    for (const char* name : hidden)
        EXPECT_EQ(dlsym(lib, name), nullptr) << name;
    dlclose(lib);
}
