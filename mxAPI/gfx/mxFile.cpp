/*
 * Wraps one POSIX descriptor in open, read, write and seek calls, and keeps a running position and
 * a cached length beside it. Line mode loads the text into one heap buffer and cuts it into
 * strings in place, so the lines it hands out point into the object. The static helpers need no
 * open file: they join a directory and a name, pass the result to a single system call or a short
 * sequence of them, and free it again.
 */
#include "mxFile.h"

#include "mxMessage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

mxFile::mxFile(void* ctx) : context(ctx) {}

mxFile::~mxFile()
{
    if (descriptor >= 0)
        ::close(descriptor);
    std::free(lineBuffer);
}

// The flags go to open(2) as they are. O_CLOEXEC keeps the descriptor from leaking into programs
// started with exec.
int mxFile::Open(const char* filePath, unsigned int flags, unsigned int, unsigned int)
{
    // The cached length belongs to the file opened before; if it stayed, GetLength would report
    // that file's size for the new one.
    cachedLength = -1;
    position = 0;
    if (!filePath)
        return 0;
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
    // strncpy writes no terminator when the source fills the buffer, so the last byte is set by
    // hand. The copy is kept because DeleteFile unlinks it after closing.
    std::strncpy(path, filePath, sizeof(path) - 1);
    path[sizeof(path) - 1] = 0;
    descriptor = ::open(path, int(flags) | O_CLOEXEC, 0644);
    return descriptor >= 0 ? 1 : 0;
}

// Passes on read's own result: 0 at the end of the file, -1 on an error, or fewer bytes than asked
// for. A closed file also gives 0.
int mxFile::Read(void* buffer, unsigned int n)
{
    if (descriptor < 0)
        return 0;
    ssize_t r = ::read(descriptor, buffer, n);
    if (r > 0)
        position += r;
    return int(r);
}

bool mxFile::ReadFully(void* buffer, size_t n)
{
    auto* p = static_cast<unsigned char*>(buffer);
    while (n > 0) {
        // Read returns an int, so one call is held to 1 GiB; a 3 GiB request takes at least three
        // rounds.
        const int chunk = Read(p, n > 0x40000000 ? 0x40000000u : unsigned(n));
        // Bytes read before the failure stay in the buffer, and the file offset has moved past
        // them.
        if (chunk <= 0)
            return false;
        p += chunk;
        n -= size_t(chunk);
    }
    return true;
}

// Unlike Read, a failure comes back as 0. A short write is possible, so callers compare the result
// with n.
int mxFile::Write(const void* data, unsigned int n)
{
    if (descriptor < 0)
        return 0;
    ssize_t r = ::write(descriptor, data, n);
    if (r <= 0)
        return 0;
    position += r;
    return int(r);
}

int64_t mxFile::Seek(long long offset, int origin)
{
    if (descriptor < 0)
        return 0;
    // 1 is relative to the current offset and 2 to the end; any other origin counts from the
    // start.
    int whence = origin == 1 ? SEEK_CUR : (origin == 2 ? SEEK_END : SEEK_SET);
    off_t r = ::lseek(descriptor, off_t(offset), whence);
    position = r;
    return r;
}

int64_t mxFile::Tell()
{
    if (descriptor < 0)
        return -1;
    return ::lseek(descriptor, 0, SEEK_CUR);
}

void mxFile::Close()
{
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

void mxFile::DeleteFile()
{
    Close();
    ::unlink(path);
}

int64_t mxFile::GetLength()
{
    if (descriptor < 0)
        return 0;
    if (cachedLength >= 0)
        return cachedLength;
    // The size is found by seeking to the end. Going back to the old offset lets a caller ask in
    // the middle of reading.
    int64_t here = Tell();
    cachedLength = Seek(0, 2);
    Seek(here, 0);
    return cachedLength;
}

// The buffer is sized by the whole file but filled from the current offset, so call this before
// anything has been read.
int mxFile::EnableLineMode()
{
    lineCount = 0;
    if (descriptor < 0)
        return -1;
    int64_t length = GetLength();
    // The upper bound keeps the byte count inside the int that Read returns.
    if (length <= 0 || length > 0x7FFFFFF0)
        return -1;
    // Pointers from earlier GetLine calls die here.
    std::free(lineBuffer);
    lineBuffer = static_cast<char*>(std::calloc(size_t(length) + 10, 1));
    if (!lineBuffer)
        return -1;
    int got = Read(lineBuffer, unsigned(length));
    if (got <= 0) {
        std::free(lineBuffer);
        lineBuffer = nullptr;
        return -1;
    }
    // This sentinel ends the inner scan when the last line has no terminator; the extra bytes of
    // the allocation make room for it.
    lineBuffer[got] = '\n';
    // A line runs up to its first CR or LF, which becomes the string end;
    // runs of terminators (and leading ones) are skipped.
    char* p = lineBuffer;
    char* end = lineBuffer + got;
    // "a\r\n\r\nb" gives two lines, "a" and "b": blank lines vanish, so an index is not a line
    // number in the file. Text after MaxLines lines is dropped.
    while (p < end && lineCount < MaxLines) {
        while (p < end && (*p == '\r' || *p == '\n'))
            ++p;
        if (p >= end)
            break;
        lines[lineCount++] = p;
        while (*p != '\r' && *p != '\n')
            ++p;
        *p++ = 0;
    }
    return lineCount;
}

// The string belongs to this object and lasts until the next EnableLineMode or the destructor;
// Close leaves it valid.
const char* mxFile::GetLine(int i) const
{
    if (i < 0 || i >= lineCount)
        return nullptr;
    return lines[i];
}

// The caller releases the result with free.
char* mxFile::CombineBaseDirectoryAndFilename(const char* directory, const char* name)
{
    if (!directory || !name)
        return nullptr;
    // The two extra bytes are the slash and the terminator: "fx" and "a.tsfx" need 2 + 6 + 2 = 10.
    size_t n = std::strlen(directory) + std::strlen(name) + 2;
    char* joined = static_cast<char*>(std::malloc(n));
    if (joined)
        std::snprintf(joined, n, "%s/%s", directory, name);
    return joined;
}

namespace {
// Runs f on the name or on the joined path. The joined string is freed right after, so f must not
// keep the pointer.
template <typename F> bool withPath(const char* name, const char* directory, F f)
{
    if (!name)
        return false;
    if (!directory)
        return f(name);
    char* joined = mxFile::CombineBaseDirectoryAndFilename(directory, name);
    bool r = joined && f(joined);
    std::free(joined);
    return r;
}
} // namespace

bool mxFile::FileExists(const char* name, const char* directory)
{
    return withPath(name, directory, [](const char* p) { return ::access(p, F_OK) == 0; });
}

bool mxFile::DirectoryExists(const char* name, const char* directory)
{
    return withPath(name, directory, [](const char* p) { return ::access(p, F_OK) == 0; });
}

bool mxFile::MakeDirectory(const char* name, const char* directory)
{
    return withPath(name, directory, [](const char* p) { return ::mkdir(p, 0777) == 0; });
}

bool mxFile::DeleteFile(const char* name, const char* directory)
{
    return withPath(name, directory, [](const char* p) { return ::unlink(p) == 0; });
}

// Removes a folder and the files directly in it. It does not descend: a subfolder makes unlink
// fail, which then makes rmdir fail.
bool mxFile::DeleteDirectory(const char* name, const char* directory)
{
    return withPath(name, directory, [](const char* folder) {
        DIR* dir = ::opendir(folder);
        if (dir) {
            while (dirent* entry = ::readdir(dir)) {
                if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                    continue;
                char entryPath[512];
                int n = std::snprintf(entryPath, sizeof(entryPath), "%s/%s", folder, entry->d_name);
                // A path cut short by the buffer could name another file, so it is reported and
                // not unlinked.
                if (n < 0 || n >= int(sizeof(entryPath)) || ::unlink(entryPath) != 0)
                    mxMessage(2, "mxFile::DeleteDirectory Error Deleting '%s'", entry->d_name);
            }
            ::closedir(dir);
            // Failures above are only logged; the result rests on rmdir, which refuses a folder
            // that still has entries.
            return ::rmdir(folder) == 0;
        }
        // The path exists but could not be opened as a folder, as with a plain file, which unlink
        // can still remove.
        if (::access(folder, F_OK) == 0) {
            mxMessage(2, "mxFile::DeleteDirectory Failed To Open Directory");
            if (::unlink(folder) == 0) {
                mxMessage(2, "mxFile::DeleteDirectory Managed To Delete Anyway");
                return true;
            }
            mxMessage(2, "mxFile::DeleteDirectory Failed To Delete Directory");
            std::fprintf(stderr, "Failure Reason %s\n", std::strerror(errno));
            return false;
        }
        mxMessage(2, "mxFile::DeleteDirectory Directory does not seem to exist.");
        return false;
    });
}

// Keeps the final slash: "fx/blur.tsfx" gives "fx/". A bare name gives an empty string and true; a
// path ending in a slash gives false and leaves out untouched.
bool mxFile::GetPathFromFilename(const char* filePath, char* out)
{
    if (!filePath || !out)
        return false;
    const char* slash = std::strrchr(filePath, '/');
    if (!slash) {
        out[0] = 0;
        return true;
    }
    if (slash[1] == 0)
        return false;
    size_t n = size_t(slash - filePath) + 1;
    std::memcpy(out, filePath, n);
    out[n] = 0;
    return true;
}

// Formats the modification time in UTC without padding: 09:05 on 3 March becomes "March 3rd @
// 9:5". When stat fails, its result is returned and out is empty.
int mxFile::GetDate(const char* filePath, char* out)
{
    if (out)
        out[0] = 0;
    struct stat st;
    int r = ::stat(filePath, &st);
    if (r != 0)
        return r;
    static const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
    tm utc;
    gmtime_r(&st.st_mtime, &utc);
    int day = utc.tm_mday;
    const char* format = "%s %dth @ %d:%d";
    // Listing the days one by one leaves 11, 12 and 13 with "th".
    if (day == 1 || day == 21 || day == 31)
        format = "%s %dst @ %d:%d";
    else if (day == 2 || day == 22)
        format = "%s %dnd @ %d:%d";
    else if (day == 3 || day == 23)
        format = "%s %drd @ %d:%d";
    if (out)
        std::sprintf(out, format, months[utc.tm_mon], day, utc.tm_hour, utc.tm_min);
    return 0;
}
