// The engine's ".ark" resource archives: the header, the entry table, and
// every entry it names read through, from the file and held in memory.

#include "TSFuzzFile.h"
#include "TSFuzzSupport.h"
#include "mxARKMan.h"
#include "mxFile.h"

#include <fcntl.h>

#include <cstring>
#include <memory>

namespace {
TSFuzz::ScratchFolder* scratch;

void readThrough(mxFile* file)
{
    const int64_t length = file->GetLength();
    char buffer[512];
    int64_t total = 0;
    for (int n; (n = file->Read(buffer, sizeof(buffer))) > 0;)
        total += n;
    TS_FUZZ_CHECK(total <= length);
    file->Seek(-4, 2);
    (void)file->Read(buffer, 8);
    file->Seek(length / 2, 0);
    (void)file->Read(buffer, 8);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    scratch = new TSFuzz::ScratchFolder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    scratch->write("x.ark", data, size);
    // The names the table claims (at most 16), and one that is never there.
    std::vector<std::string> names{"absent.bin"};
    for (size_t at = 12; at + 40 <= size && names.size() <= 16; at += 40)
        names.emplace_back(reinterpret_cast<const char*>(data + at), strnlen(reinterpret_cast<const char*>(data + at), 32));
    for (const bool inMemory : {false, true}) {
        mxARKMan manager(inMemory);
        manager.Init(scratch->path().c_str(), nullptr);
        for (const std::string& name : names) {
            std::unique_ptr<mxFile> file(manager.Open(name.c_str(), "", "x.ark", O_RDONLY, 0));
            if (file)
                readThrough(file.get());
        }
    }
    return 0;
}
