// The engine's image readers: TGA (plain and run-length), PNG, JPEG and the
// engine's own containers, as a texture file and as images in memory.

#include "TSFuzzFile.h"
#include "TSFuzzSupport.h"
#include "mxFile.h"
#include "mxImageDecoders.h"
#include "mxTexture.h"

#include <fcntl.h>

#include <cstdlib>

namespace {
TSFuzz::ScratchFolder* scratch;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    scratch = new TSFuzz::ScratchFolder;
    // As with a GPU of 2048-pixel textures: a side within the limit may
    // allocate its whole image, so the limit bounds each input's memory.
    mxTexture::SetGLMaxTextureSize(2048);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = scratch->write("image", data, size);
    for (const unsigned short hint : {255, 5, 6, 7, 11}) {
        for (const float scale : {1.0f, 0.5f}) {
            mxFile file;
            if (file.Open(path.c_str(), O_RDONLY) != 1)
                __builtin_trap();
            mxTexture texture;
            if (texture.FromFile(&file, 0, hint, scale) == 0 && texture.pixels && hint == 255 && scale == 1.0f)
                texture.MakePower2();
        }
    }

    if (size > 0 && size < 0x7FFFFFFF) {
        int width = 0, height = 0, stride = 0;
        for (const unsigned short format : {5, 6, 7, 11, 255})
            std::free(mxJpegDecompress(data, int(size), &width, &height, &stride, format, format == 7));
        for (int format : {5, 6, 255}) {
            int produced = format;
            std::free(mxPNGDecompress(data, int(size), &width, &height, &stride, &produced));
        }
    }
    return 0;
}
