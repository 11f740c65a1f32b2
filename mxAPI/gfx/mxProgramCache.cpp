/*
 * Saves linked shader programs as driver binaries on disk and makes programs from them again. Load
 * and Store build the same path and header from the driver's strings and both sources, so an entry
 * is found again only for that combination. Store writes a header, the driver's identity and the
 * binary; Load checks all three before the driver sees the binary, and returns 0 whenever the
 * caller has to compile. Both need a current GL context, while the folder and the counters may be
 * used from several threads.
 */
#include "mxProgramCache.h"

#include "mxAPI.h"
#include "mxMessage.h"

#include <GL/glext.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include <unistd.h>

namespace {
std::mutex folderLock;
std::string folder;
std::atomic<int> loaded{0};
std::atomic<unsigned> tempCounter{0};

constexpr char Magic[4] = {'M', 'X', 'P', 'B'};
constexpr uint32_t Version = 1;
constexpr size_t MaxEntry = 64u * 1024 * 1024;

// Takes the hash so far as h, which lets pathFor chain several inputs into one value. The product
// wraps at 64 bits by the rules of unsigned arithmetic. Both constants decide file names and
// stored hashes, so changing either one makes the existing entries useless.
uint64_t hashBytes(const void* data, size_t length, uint64_t h = 1469598103934665603ull)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < length; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// A driver update changes one of these strings and with it the file name, so binaries of the old
// driver are no longer looked up. The newline keeps neighbouring strings from running together; a
// null string counts as empty.
std::string driverIdentity()
{
    std::string id;
    for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) {
        const auto* text = reinterpret_cast<const char*>(glGetString(name));
        id += text ? text : "";
        id += '\n';
    }
    return id;
}

bool binariesSupported()
{
    // Stays 0 when the query is unknown to the driver, which then counts as no support.
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

// What an entry starts with; the binary follows.
struct Header {
    char magic[4];
    uint32_t version;
    uint32_t binaryFormat;
    uint32_t binaryLength;
    uint64_t binaryHash;
    uint64_t vertexHash;
    uint64_t fragmentHash;
    uint32_t vertexLength;
    uint32_t fragmentLength;
    uint32_t driverLength; // the driver's identity follows the header
    uint32_t reserved;
};

// Fills what follows from the driver and the sources. The three binary fields stay 0: Store sets
// them afterwards, and Load does not compare them with this header.
Header headerFor(const std::string& driver, const char* vs, const char* fs)
{
    Header h{};
    std::memcpy(h.magic, Magic, sizeof(Magic));
    h.version = Version;
    h.vertexLength = uint32_t(std::strlen(vs));
    h.fragmentLength = uint32_t(std::strlen(fs));
    h.vertexHash = hashBytes(vs, h.vertexLength);
    h.fragmentHash = hashBytes(fs, h.fragmentLength);
    h.driverLength = uint32_t(driver.size());
    return h;
}

std::string pathFor(const std::string& base, const std::string& driver, const char* vs, const char* fs)
{
    uint64_t h = hashBytes(driver.data(), driver.size());
    // The terminating zero is hashed too, so the border between the sources counts: "ab" with "c"
    // and "a" with "bc" get different names.
    h = hashBytes(vs, std::strlen(vs) + 1, h);
    h = hashBytes(fs, std::strlen(fs) + 1, h);
    char name[32];
    // Sixteen hex digits and ".bin" make 20 characters, which fit the 32 with the terminator.
    std::snprintf(name, sizeof(name), "%016llx.bin", static_cast<unsigned long long>(h));
    return base + "/" + name;
}

void discard(const std::string& path, const char* why)
{
    mxMessage(2, "program cache: %s %s, compiling instead", path.c_str(), why);
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}
} // namespace

void mxProgramCache::SetFolder(const std::string& path)
{
    std::lock_guard<std::mutex> hold(folderLock);
    folder = path;
}

std::string mxProgramCache::Folder()
{
    std::lock_guard<std::mutex> hold(folderLock);
    return folder;
}

int mxProgramCache::LoadedCount()
{
    return loaded.load();
}

std::string mxProgramCache::EntryPath(const char* vs, const char* fs)
{
    const std::string base = Folder();
    if (base.empty() || !vs || !fs)
        return {};
    return pathFor(base, driverIdentity(), vs, fs);
}

GLuint mxProgramCache::Load(const char* vs, const char* fs)
{
    // A copy of the folder is used from here on, so a SetFolder on another thread cannot change it
    // halfway.
    const std::string base = Folder();
    if (base.empty() || !vs || !fs || !binariesSupported())
        return 0;
    const std::string driver = driverIdentity();
    const std::string path = pathFor(base, driver, vs, fs);
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return 0;
    std::vector<char> entry;
    entry.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    file.close();
    const Header expected = headerFor(driver, vs, fs);
    Header h{};
    if (entry.size() < sizeof(Header) || entry.size() > MaxEntry) {
        discard(path, "has a bad size");
        return 0;
    }
    std::memcpy(&h, entry.data(), sizeof(Header));
    if (std::memcmp(h.magic, Magic, sizeof(Magic)) != 0 || h.version != Version) {
        discard(path, "is not an entry of this version");
        return 0;
    }
    // The order matters. The lengths must match and add up to the file's size before compare reads
    // the driver's bytes, so the read stays inside the entry. The checks also catch two source
    // pairs whose file names happen to be equal.
    if (h.driverLength != expected.driverLength || h.vertexLength != expected.vertexLength
        || h.fragmentLength != expected.fragmentLength || h.vertexHash != expected.vertexHash
        || h.fragmentHash != expected.fragmentHash
        || sizeof(Header) + size_t(h.driverLength) + size_t(h.binaryLength) != entry.size()
        || driver.compare(0, driver.size(), entry.data() + sizeof(Header), h.driverLength) != 0) {
        discard(path, "belongs to other sources or another driver");
        return 0;
    }
    const char* binary = entry.data() + sizeof(Header) + h.driverLength;
    // The hash is checked before the driver gets the bytes, so a damaged file is removed here.
    if (h.binaryLength == 0 || hashBytes(binary, h.binaryLength) != h.binaryHash) {
        discard(path, "is damaged");
        return 0;
    }
    // Errors left by earlier calls are cleared, so the check after glProgramBinary sees just its
    // own.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint program = glCreateProgram();
    glProgramBinary(program, GLenum(h.binaryFormat), binary, GLsizei(h.binaryLength));
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // A driver may refuse a binary with a GL error or with a failed link, so both are checked. The
    // errors are then cleared for the caller's own checks.
    if (glGetError() != GL_NO_ERROR || !linked) {
        glDeleteProgram(program);
        while (glGetError() != GL_NO_ERROR) {
        }
        discard(path, "was refused by the driver");
        return 0;
    }
    loaded.fetch_add(1);
    return program;
}

void mxProgramCache::Store(GLuint program, const char* vs, const char* fs)
{
    const std::string base = Folder();
    if (base.empty() || !program || !vs || !fs || !binariesSupported())
        return;
    // Stays 0 when the driver has no binary for this program, and nothing is stored.
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || size_t(length) > MaxEntry)
        return;
    std::vector<char> binary(static_cast<size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (glGetError() != GL_NO_ERROR || written <= 0)
        return;
    const std::string driver = driverIdentity();
    Header h = headerFor(driver, vs, fs);
    h.binaryFormat = format;
    // The length and hash cover the bytes actually written, which may be fewer than the length
    // asked for.
    h.binaryLength = uint32_t(written);
    h.binaryHash = hashBytes(binary.data(), size_t(written));
    std::error_code error;
    // The error-code forms do not throw. A folder that cannot be made shows up as a failed write
    // below.
    std::filesystem::create_directories(base, error);
    const std::string path = pathFor(base, driver, vs, fs);
    // The process id and the counter give each writer its own temporary file, even when two
    // processes or threads store the same program.
    const std::string temporary =
        path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(tempCounter.fetch_add(1));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof(h));
        out.write(driver.data(), std::streamsize(driver.size()));
        out.write(binary.data(), written);
        // Closing flushes the stream, so the test after it also catches a disk that filled up at
        // the end.
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, error);
            return;
        }
    }
    // The rename puts the finished file in place in one step, so a reader finds the old entry or
    // the whole new one.
    std::filesystem::rename(temporary, path, error);
    if (error)
        std::filesystem::remove(temporary, error);
}

void mxSetProgramCacheFolder(const char* path)
{
    mxProgramCache::SetFolder(path ? path : "");
}
