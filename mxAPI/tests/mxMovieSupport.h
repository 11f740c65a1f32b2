/*
 * Loads a whole file into memory and turns its nested atoms into one flat list that tests can
 * filter by type. Offsets in that list count from the start of the file, so they index straight
 * into the same bytes with the big-endian readers. Those readers do no bounds checks, so the
 * caller must keep the full field inside the vector. A separate helper captures the output of a
 * shell command.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Reading back QuickTime files in tests: big-endian fields and atoms found by
// walking the boxes of the containers.
inline std::vector<unsigned char> fileBytes(const std::string& path)
{
    // A file that cannot be opened yields an empty vector, for which atomsOf returns an empty
    // list.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline uint32_t be32At(const std::vector<unsigned char>& b, size_t at)
{
    // The top byte is widened first because shifting a promoted int by 24 could reach its sign
    // bit.
    return (uint32_t(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

inline uint64_t be64At(const std::vector<unsigned char>& b, size_t at)
{
    return (uint64_t(be32At(b, at)) << 32) | be32At(b, at + 4);
}

inline uint16_t be16At(const std::vector<unsigned char>& b, size_t at)
{
    return uint16_t((b[at] << 8) | b[at + 1]);
}

struct Atom {
    std::string type;
    size_t offset = 0; // of the atom's header in the file
    // Includes the header, so offset + size is where the next sibling starts.
    size_t size = 0;
};

// Every atom of the file, depth first; the children of the containers (and
// of the sample descriptions) are walked too.
inline std::vector<Atom> atomsOf(const std::vector<unsigned char>& b)
{
    std::vector<Atom> out;
    const std::string containers = " moov trak mdia minf stbl dinf edts gmhd ";
    // The lambda receives itself as an argument because it cannot name itself while its type is
    // being deduced.
    auto walk = [&](auto&& self, size_t from, size_t to) -> void {
        size_t at = from;
        while (at + 8 <= to) {
            uint64_t size = be32At(b, at);
            std::string type(reinterpret_cast<const char*>(&b[at + 4]), 4);
            size_t header = 8;
            if (size == 1) {
                size = be64At(b, at + 8);
                header = 16;
            } else if (size == 0) {
                break;
            }
            // A size below the header could stall the loop, and one past the parent would leave
            // its range; atoms already found are kept.
            if (size < header || at + size > to)
                break;
            out.push_back({type, at, size_t(size)});
            // Children start after fixed fields: an stsd at 100 has its first entry at 116, past
            // version, flags and entry count.
            if (containers.find(" " + type + " ") != std::string::npos)
                self(self, at + header, at + size);
            else if (type == "stsd")
                self(self, at + 16, at + size);
            else if (type == "gmin")
                self(self, at + 8 + 16, at + size);
            else if (type == "dref")
                self(self, at + 16, at + size);
            else if (type == "apch" || type == "apcn" || type == "apcs" || type == "apco" || type == "ap4h" ||
                     type == "avc1" || type == "mjpa")
                self(self, at + 8 + 78, at + size);
            else if (type == "lpcm")
                self(self, at + 8 + 28 + 36, at + size);
            at += size;
        }
    };
    walk(walk, 0, b.size());
    return out;
}

inline std::vector<Atom> atomsNamed(const std::vector<Atom>& all, const std::string& type)
{
    std::vector<Atom> out;
    for (const Atom& a : all)
        if (a.type == type)
            out.push_back(a);
    return out;
}

// Runs a command and returns what it printed.
inline std::string commandOutput(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), p)) > 0)
        out.append(buffer, n);
    // Waits for the command to exit; its status is dropped.
    pclose(p);
    return out;
}
