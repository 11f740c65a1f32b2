// The engine's font records: a record read from a file (header, bearing
// tables and bitmap strip), then the metrics the text drawing asks of it.

#include "TSFuzzFile.h"
#include "TSFuzzSupport.h"
#include "mxFile.h"
#include "mxFont.h"

#include <fcntl.h>

namespace {
TSFuzz::ScratchFolder* scratch;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    scratch = new TSFuzz::ScratchFolder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = scratch->write("font", data, size);
    mxFile file;
    if (file.Open(path.c_str(), O_RDONLY) != 1)
        __builtin_trap();
    mxFont font;
    if (font.Create(&file, 1.25f, 0.75f) != 0)
        return 0;
    char text[256];
    for (int c = 1; c < 256; ++c)
        text[c - 1] = char(c);
    text[255] = 0;
    font.GetExtents(text);
    for (int entry = -1; entry <= 256; ++entry) {
        font.GlyphX(entry);
        font.Bearing1(entry);
        font.Bearing2(entry);
    }
    TS_FUZZ_CHECK(font.GlyphCount() <= mxFont::MaxGlyphs);
    return 0;
}
