/*
 * Declares the archive entry reader, which keeps its own position because the descriptor's
 * position is shared.
 */
#pragma once

#include "mxFile.h"

// One entry of a resource archive, read through the archive's descriptor.
class mxAFile : public mxFile {
public:
    mxAFile(void* context, int archiveDescriptor, int64_t offset, int64_t length);
    ~mxAFile() override;

    int Read(void* buffer, unsigned int n) override;
    int Write(const void* data, unsigned int n) override;
    int64_t Seek(long long offset, int origin) override;
    void Close() override;
    int64_t GetLength() override;
    int64_t Tell() override;

    int64_t EntryOffset() const { return entryOffset; }

private:
    int64_t entryOffset;
    int64_t entryLength;
    // Counted from entryOffset, not from the start of the archive; Read adds the two to find the
    // real place.
    int64_t entryPosition = 0;
};
