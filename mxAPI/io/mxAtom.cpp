#include "mxAtom.h"

#include "mxFile.h"

#include <cstdlib>
#include <cstring>

mxAtom::mxAtom(const char* type)
{
    buffer = static_cast<unsigned char*>(std::calloc(size_t(capacity), 1));
    std::memcpy(buffer + 4, type, 4);
}

mxAtom::~mxAtom()
{
    std::free(buffer);
}

void mxAtom::Alloc(int n)
{
    if (n < 8)
        n = 8;
    auto* grown = static_cast<unsigned char*>(std::realloc(buffer, size_t(n)));
    if (!grown)
        return;
    buffer = grown;
    capacity = n;
    length = 8;
}

void mxAtom::reserve(int n)
{
    // A payload that outgrows its buffer grows it instead of overrunning it.
    if (length + n <= capacity)
        return;
    int wanted = capacity * 2;
    while (wanted < length + n)
        wanted *= 2;
    auto* grown = static_cast<unsigned char*>(std::realloc(buffer, size_t(wanted)));
    if (!grown)
        std::abort();
    buffer = grown;
    capacity = wanted;
}

void mxAtom::Add8(uint32_t v)
{
    reserve(1);
    buffer[length++] = (unsigned char)v;
}

void mxAtom::Add16(uint32_t v)
{
    reserve(2);
    buffer[length++] = (unsigned char)(v >> 8);
    buffer[length++] = (unsigned char)v;
}

void mxAtom::Add24(uint32_t v)
{
    reserve(3);
    buffer[length++] = (unsigned char)(v >> 16);
    buffer[length++] = (unsigned char)(v >> 8);
    buffer[length++] = (unsigned char)v;
}

void mxAtom::Add32(uint32_t v)
{
    reserve(4);
    for (int i = 3; i >= 0; --i)
        buffer[length++] = (unsigned char)(v >> (8 * i));
}

void mxAtom::Add64(uint64_t v)
{
    reserve(8);
    for (int i = 7; i >= 0; --i)
        buffer[length++] = (unsigned char)(v >> (8 * i));
}

void mxAtom::AddFloat(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    Add32(bits);
}

void mxAtom::AddDouble(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    Add64(bits);
}

void mxAtom::AddMem(const void* data, int n)
{
    if (n <= 0)
        return;
    reserve(n);
    std::memcpy(buffer + length, data, size_t(n));
    length += n;
}

void mxAtom::Seek(int offset)
{
    length = 8 + offset;
    reserve(0);
}

int mxAtom::AddBox(mxAtom* child)
{
    if (!child || numChildren >= MaxChildren)
        return numChildren;
    children[numChildren++] = child;
    return numChildren;
}

uint32_t mxAtom::dumpAt(unsigned char* destination, int write, uint32_t offset)
{
    position = offset;
    uint32_t total = uint32_t(length);
    for (int i = 0; i < numChildren; ++i)
        total += children[i]->dumpAt(destination, write, offset + total);
    size = total;
    if (write && destination) {
        std::memcpy(destination + offset, buffer, size_t(length));
        destination[offset] = (unsigned char)(total >> 24);
        destination[offset + 1] = (unsigned char)(total >> 16);
        destination[offset + 2] = (unsigned char)(total >> 8);
        destination[offset + 3] = (unsigned char)total;
    }
    return total;
}

uint32_t mxAtom::Dump(unsigned char* destination, int write)
{
    return dumpAt(destination, write, 0);
}

int mxAtom::UpdateToFile(mxFile* file)
{
    if (!file)
        return -1;
    buffer[0] = (unsigned char)(size >> 24);
    buffer[1] = (unsigned char)(size >> 16);
    buffer[2] = (unsigned char)(size >> 8);
    buffer[3] = (unsigned char)size;
    if (file->Write(buffer, unsigned(length)) != length)
        return -1;
    for (int i = 0; i < numChildren; ++i)
        children[i]->UpdateToFile(file);
    return 0;
}
