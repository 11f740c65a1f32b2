/*
 * Looks up resources by name and hands back file objects that read them. FindFile turns a name and
 * an archive number into an entry index, and CreateAndMap takes that same pair. The outcome of the
 * last work is kept in failed and lastError, which callers read through Failed and LastError.
 */
#pragma once

#include <cstdint>
#include <vector>

class mxFile;

// Finds named entries in ".ark" resource archives, falling back to the plain
// file of the same name.
class mxARKMan {
public:
    // The error codes have the top bit set, so none equals the 0 that lastError starts with.
    static constexpr uint32_t ErrorNotFound = 0x80000001;
    static constexpr uint32_t ErrorCannotOpen = 0x80000002;
    static constexpr uint32_t ErrorNotInNewArchive = 0x80000003;
    static constexpr uint32_t ErrorBadHeader = 0x80000004;

    // One entry of an archive's table as stored (40 bytes).
    struct Entry {
        // Field order and sizes mirror the stored record: 32 + 4 + 4 = 40 bytes with no padding.
        char name[32];
        uint32_t offset;
        uint32_t length;
    };

    explicit mxARKMan(bool holdInMemory = false);
    virtual ~mxARKMan();
    // Copying is disabled because the object and its Archive records hold raw pointers, which two
    // copies would share.
    mxARKMan(const mxARKMan&) = delete;
    mxARKMan& operator=(const mxARKMan&) = delete;

    void Init(const char* baseDirectory, void* context);
    // A file object the caller deletes, or null.
    mxFile* Open(const char* name, const char* folder, const char* archive, int flags, int mode);
    bool FindFile(const char* name, unsigned int archive, unsigned int* index);
    mxFile* CreateAndMap(unsigned int archive, unsigned int index);
    mxFile* OpenAsRawFile(const char* name, const char* folder, int flags, int mode);
    void Remove(const char* first, const char* second);
    char* GetDocumentsPath(const char* name, bool useBase);
    void SetDocumentsPath(const char* path);
    static bool ToChar(char* out, const char* in);
    static bool ToTChar(char* out, const char* in);

    uint32_t LastError() const { return lastError; }
    bool Failed() const { return failed != 0; }
    uint32_t ArchiveCount() const { return archiveCount; }
    const char* BaseDirectory() const { return baseDirectory; }

private:
    struct Archive {
        mxFile* file = nullptr;
        char path[256] = {};
        Entry* entries = nullptr;
        uint32_t entryCount = 0;
        unsigned char* contents = nullptr;
        int64_t length = 0;
    };

    void freeArchive(Archive& a);

    uint32_t archiveCount = 0;
    std::vector<Archive> archives;
    char baseDirectory[1024] = {};
    char* documentsDirectory = nullptr;
    bool holdInMemory;
    unsigned char failed = 0;
    void* context = nullptr;
    uint32_t lastError = 0;
};
