#pragma once

#include "mxFile.h"

// One entry of an archive held in memory.
class mxAMemFile : public mxFile {
public:
    mxAMemFile(void* context, const unsigned char* contents, uint32_t offset, uint32_t length);
    ~mxAMemFile() override;

    int Read(void* buffer, unsigned int n) override;
    int Write(const void* data, unsigned int n) override;
    void Close() override;
    int64_t GetLength() override;
    int64_t Tell() override { return entryPosition; }

    // Moves within the entry (origin 0 start, 1 current, 2 end), through the
    // common interface too; the new position, kept within the entry.
    int64_t Seek(long long offset, int origin) override;
    uint32_t Position() const { return entryPosition; }

private:
    uint32_t entryOffset;
    uint32_t entryLength;
    uint32_t entryPosition = 0;
    const unsigned char* contents;
};
