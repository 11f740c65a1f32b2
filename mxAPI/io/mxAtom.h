#pragma once

#include <cstdint>

class mxFile;

// One QuickTime atom under construction: its own bytes (8-byte header, then
// the payload added big-endian) and up to 32 children, which are not owned.
class mxAtom {
public:
    static constexpr int MaxChildren = 32;

    explicit mxAtom(const char* type);
    virtual ~mxAtom();
    mxAtom(const mxAtom&) = delete;
    mxAtom& operator=(const mxAtom&) = delete;

    // Resizes the buffer to size bytes and puts the cursor after the header.
    void Alloc(int size);
    void Add8(uint32_t v);
    void Add16(uint32_t v);
    void Add24(uint32_t v);
    void Add32(uint32_t v);
    void Add64(uint64_t v);
    void AddFloat(float v);
    void AddDouble(double v);
    void AddMem(const void* data, int n);
    // Moves the cursor to that payload offset.
    void Seek(int offset);
    int AddBox(mxAtom* child);
    // The total size of the atom and its children; sets each atom's position
    // from the start of the tree and, with write set, copies the bytes there.
    uint32_t Dump(unsigned char* destination, int write);
    // Writes the atom's own bytes and its children's at the file's position.
    int UpdateToFile(mxFile* file);
    static uint16_t Switch16(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
    static uint32_t Switch24(uint32_t v) { return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF); }
    static uint32_t Switch32(uint32_t v) { return __builtin_bswap32(v); }
    void Close() {}

    int numChildren = 0;
    mxAtom* children[MaxChildren] = {};
    int length = 8;
    uint32_t size = 0;
    uint32_t position = 0;
    unsigned char* buffer = nullptr;
    int capacity = 256;

private:
    uint32_t dumpAt(unsigned char* destination, int write, uint32_t offset);
    void reserve(int n);
};
