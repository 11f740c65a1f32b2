/*
 * Gives a test a scratch folder that lives as long as its TempDir object, and builds archives in
 * memory that can be written into it. An archive is a little-endian header, a table of fixed-size
 * entries and then the data in the same order.
 */
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A temporary folder removed at the end of the test.
class TempDir {
public:
    TempDir()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "mxapi-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable copy that ends in a
        // zero.
        std::vector<char> buffer(templ.begin(), templ.end());
        buffer.push_back(0);
        path = mkdtemp(buffer.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }

    std::string file(const std::string& name) const { return path + "/" + name; }

    void write(const std::string& name, const std::vector<unsigned char>& bytes) const
    {
        // The name may contain subfolders, which ofstream would not create.
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        std::ofstream out(file(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void write(const std::string& name, const std::string& text) const
    {
        write(name, std::vector<unsigned char>(text.begin(), text.end()));
    }

    std::string path;
};

inline void putLE32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// An ".ark" archive of the given entries (name, bytes).
inline std::vector<unsigned char> makeArchive(const std::vector<std::pair<std::string, std::vector<unsigned char>>>& entries,
                                              uint32_t version = 258)
{
    std::vector<unsigned char> out;
    putLE32(out, 0);
    putLE32(out, version);
    putLE32(out, uint32_t(entries.size()));
    // Data starts after the 12-byte header and 40 bytes per entry (32 name, 4 offset, 4 size);
    // with two entries that is 92.
    uint32_t offset = 12 + 40 * uint32_t(entries.size());
    for (const auto& [name, bytes] : entries) {
        char field[32] = {};
        // Copies at most 31 characters, so the field keeps a closing zero and longer names are
        // cut.
        name.copy(field, 31);
        out.insert(out.end(), field, field + 32);
        putLE32(out, offset);
        putLE32(out, uint32_t(bytes.size()));
        offset += uint32_t(bytes.size());
    }
    for (const auto& entry : entries)
        out.insert(out.end(), entry.second.begin(), entry.second.end());
    return out;
}
