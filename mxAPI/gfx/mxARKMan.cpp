/*
 * Finds named files inside archives, or as plain files under the base directory. Open loads an
 * archive the first time its path is asked for, keeps its entry table in a list, and later calls
 * search that table without reading the header again. If the archive cannot be opened or lacks the
 * name, the plain file is tried, while a bad header ends with null. The files handed out borrow
 * the archive's descriptor or bytes, so they must be finished with before Remove or the destructor
 * releases it.
 */
#include "mxARKMan.h"

#include "mxAFile.h"
#include "mxAMemFile.h"
#include "mxFile.h"
#include "mxMessage.h"

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Builds the value byte by byte, so the result does not depend on the machine's byte order or on
// alignment: 02 01 00 00 gives 258.
uint32_t le32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
} // namespace

mxARKMan::mxARKMan(bool hold) : holdInMemory(hold) {}

mxARKMan::~mxARKMan()
{
    for (Archive& a : archives)
        freeArchive(a);
    archives.clear();
    std::free(documentsDirectory);
}

// Releases what one archive owns. Archive records are copied as plain pointers, so this must run
// once for the stored record; nulling the fields makes a repeat on the same record harmless.
void mxARKMan::freeArchive(Archive& a)
{
    delete a.file;
    std::free(a.entries);
    std::free(a.contents);
    a.file = nullptr;
    a.entries = nullptr;
    a.contents = nullptr;
}

void mxARKMan::Init(const char* base, void* ctx)
{
    std::snprintf(baseDirectory, sizeof(baseDirectory), "%s", base ? base : ".");
    context = ctx;
}

// Entry names hold at most 31 characters, so a longer wanted name matches nothing. When names
// repeat, the first usable entry wins.
bool mxARKMan::FindFile(const char* name, unsigned int archive, unsigned int* index)
{
    if (!name || archive >= archives.size())
        return false;
    char wanted[256];
    ToChar(wanted, name);
    const Archive& a = archives[archive];
    for (uint32_t i = 0; i < a.entryCount; ++i) {
        const Entry& e = a.entries[i];
        // Entries whose data lies outside the archive are never handed out.
        if (uint64_t(e.offset) + e.length > uint64_t(a.length))
            continue;
        if (_stricmp(wanted, e.name) == 0) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

// Expects an index from FindFile, which has checked the entry's range; here only the index itself
// is checked. The caller receives a new object.
mxFile* mxARKMan::CreateAndMap(unsigned int archive, unsigned int index)
{
    if (archive >= archives.size() || index >= archives[archive].entryCount)
        return nullptr;
    const Archive& a = archives[archive];
    const Entry& e = a.entries[index];
    // Without a copy in memory, even when one was wanted, entries are read through the descriptor.
    if (holdInMemory && a.contents)
        return new mxAMemFile(context, a.contents, e.offset, e.length);
    return new mxAFile(context, a.file->Descriptor(), e.offset, e.length);
}

mxFile* mxARKMan::OpenAsRawFile(const char* name, const char* folder, int flags, int)
{
    if (!name)
        return nullptr;
    char filePath[256];
    int n = folder && folder[0] ? std::snprintf(filePath, sizeof(filePath), "%s/%s/%s", baseDirectory, folder, name)
                                : std::snprintf(filePath, sizeof(filePath), "%s/%s", baseDirectory, name);
    // snprintf returns the length it needed, so 256 or more means the path was cut; it is refused,
    // as a cut path could name another file.
    if (n < 0 || n >= int(sizeof(filePath)))
        return nullptr;
    auto* file = new mxFile(context);
    if (!file->Open(filePath, unsigned(flags))) {
        delete file;
        return nullptr;
    }
    return file;
}

mxFile* mxARKMan::Open(const char* name, const char* folder, const char* archive, int flags, int mode)
{
    if (!archive || !archive[0])
        return OpenAsRawFile(name, folder, flags, mode);

    char archivePath[256];
    int n = std::snprintf(archivePath, sizeof(archivePath), "%s/%s", baseDirectory, archive);
    if (n < 0 || n >= int(sizeof(archivePath)))
        return OpenAsRawFile(name, folder, flags, mode);

    // An archive already loaded is recognised by its full path, ignoring case.
    for (unsigned i = 0; i < archives.size(); ++i) {
        if (_stricmp(archives[i].path, archivePath) != 0)
            continue;
        unsigned index = 0;
        if (FindFile(name, i, &index)) {
            lastError = 0;
            return CreateAndMap(i, index);
        }
        // The error is kept even if the plain file then opens, so a non-null result does not mean
        // lastError is 0.
        lastError = ErrorNotFound;
        return OpenAsRawFile(name, folder, flags, mode);
    }

    Archive a;
    std::memcpy(a.path, archivePath, sizeof(a.path));
    a.file = new mxFile(context);
    if (!a.file->Open(archivePath, O_RDONLY)) {
        delete a.file;
        failed = 1;
        lastError = ErrorCannotOpen;
        return OpenAsRawFile(name, folder, flags, mode);
    }
    // Kept for the range checks on the table here and on each entry in FindFile.
    a.length = a.file->GetLength();
    unsigned char header[12];
    // The header is three little-endian words: 0, 258 and the number of entries.
    if (!a.file->ReadFully(header, sizeof(header)) || le32(header) != 0 || le32(header + 4) != 258) {
        delete a.file;
        lastError = ErrorBadHeader;
        return nullptr;
    }
    uint32_t count = le32(header + 8);
    // A table that does not fit in the file means the header is not ours.
    if (uint64_t(count) * sizeof(Entry) + sizeof(header) > uint64_t(a.length)) {
        mxMessage(2, "archive %s: entry table exceeds the file", archivePath);
        delete a.file;
        lastError = ErrorBadHeader;
        return nullptr;
    }
    a.entryCount = count;
    // Asking for at least one entry means a null result can only be a failed allocation, not an
    // empty archive.
    a.entries = static_cast<Entry*>(std::calloc(count ? count : 1, sizeof(Entry)));
    std::vector<unsigned char> table(size_t(count) * 40);
    if (!a.entries || (count && !a.file->ReadFully(table.data(), table.size()))) {
        freeArchive(a);
        lastError = ErrorBadHeader;
        return nullptr;
    }
    for (uint32_t i = 0; i < count; ++i) {
        // Each record takes 40 bytes: 32 of name, then offset and length of 4 each. Record 2
        // starts at byte 80 of the table.
        const unsigned char* raw = table.data() + size_t(i) * 40;
        std::memcpy(a.entries[i].name, raw, 32);
        // A name that fills all 32 bytes has no terminator, so the last byte is forced to zero
        // before any comparison.
        a.entries[i].name[31] = 0;
        a.entries[i].offset = le32(raw + 32);
        a.entries[i].length = le32(raw + 36);
    }
    if (holdInMemory) {
        a.contents = static_cast<unsigned char*>(std::malloc(size_t(a.length) ? size_t(a.length) : 1));
        if (a.contents) {
            // The header and table have already been read, so the copy must go back to the start;
            // entry offsets count from there.
            a.file->Seek(0, 0);
            if (!a.file->ReadFully(a.contents, size_t(a.length))) {
                std::free(a.contents);
                // Failing to load the copy is not fatal: a null here makes CreateAndMap use the
                // descriptor.
                a.contents = nullptr;
            }
        }
    }
    // From here the list owns the file, entries and contents; the local record must not free them.
    archives.push_back(a);
    ++archiveCount;

    unsigned index = 0;
    // The archive stays loaded even if the name is not in it, so the next lookup skips the
    // loading.
    if (FindFile(name, unsigned(archives.size() - 1), &index)) {
        failed = 0;
        return CreateAndMap(unsigned(archives.size() - 1), index);
    }
    lastError = ErrorNotInNewArchive;
    failed = 1;
    return OpenAsRawFile(name, folder, flags, mode);
}

void mxARKMan::Remove(const char* first, const char* second)
{
    char target[1024 + 512];
    std::snprintf(target, sizeof(target), "%s/%s/%s", baseDirectory, first ? first : "", second ? second : "");
    for (size_t i = 0; i < archives.size();) {
        if (_stricmp(archives[i].path, target) == 0) {
            freeArchive(archives[i]);
            // The next record slides into this slot, so the index stays put after an erase.
            archives.erase(archives.begin() + long(i));
            --archiveCount;
        } else {
            ++i;
        }
    }
}

char* mxARKMan::GetDocumentsPath(const char* name, bool useBase)
{
    // The base directory also stands in until a documents path has been set.
    char* directory = (useBase || !documentsDirectory) ? baseDirectory : documentsDirectory;
    if (!name)
        return directory;
    return mxFile::CombineBaseDirectoryAndFilename(directory, name);
}

void mxARKMan::SetDocumentsPath(const char* path)
{
    if (!path)
        return;
    std::free(documentsDirectory);
    documentsDirectory = mxAllocString(path);
}

// Lowers only A to Z and cuts at 255 characters, so the output needs room for 256 bytes. The
// result is in the buffer; the return value is always false.
bool mxARKMan::ToChar(char* out, const char* in)
{
    size_t i = 0;
    for (; in[i] && i < 255; ++i)
        out[i] = (in[i] >= 'A' && in[i] <= 'Z') ? char(in[i] + 32) : in[i];
    out[i] = 0;
    return false;
}

bool mxARKMan::ToTChar(char* out, const char* in)
{
    // Copies without a limit, so the caller must supply room for the whole string and its
    // terminator.
    std::strcpy(out, in);
    return false;
}
