#pragma once

#include <cstddef>
#include <cstdint>

// A file over a POSIX descriptor, with a line mode for text files.
class mxFile {
public:
    static constexpr int MaxLines = 2048;

    explicit mxFile(void* context = nullptr);
    virtual ~mxFile();
    mxFile(const mxFile&) = delete;
    mxFile& operator=(const mxFile&) = delete;

    // 1 when the file is open. Created files get mode 0644.
    int Open(const char* path, unsigned int flags, unsigned int = 0, unsigned int = 0);
    virtual int Read(void* buffer, unsigned int n);
    // Reads exactly n bytes, in as many reads as it takes; false at the end
    // of the file or on an error.
    bool ReadFully(void* buffer, size_t n);
    virtual int Write(const void* data, unsigned int n);
    virtual int64_t Seek(long long offset, int origin);
    virtual void Close();
    virtual int64_t GetLength();
    virtual int64_t Tell();
    virtual void DeleteFile();

    bool IsOpen() const { return descriptor >= 0; }
    int Descriptor() const { return descriptor; }
    const char* Path() const { return path; }

    // Splits the whole file into lines; the line count, or -1.
    int EnableLineMode();
    const char* GetLine(int i) const;
    int LineCount() const { return lineCount; }

    // Path helpers; with a directory the path is directory/name.
    static char* CombineBaseDirectoryAndFilename(const char* directory, const char* name);
    static bool FileExists(const char* name, const char* directory = nullptr);
    static bool DirectoryExists(const char* name, const char* directory = nullptr);
    static bool MakeDirectory(const char* name, const char* directory = nullptr);
    static bool DeleteFile(const char* name, const char* directory);
    static bool DeleteDirectory(const char* name, const char* directory = nullptr);
    static bool GetPathFromFilename(const char* path, char* out);
    static int GetDate(const char* path, char* out);

protected:
    int descriptor = -1;
    int64_t position = 0;
    char path[4096] = {};
    void* context;
    int64_t cachedLength = -1;
    char* lineBuffer = nullptr;
    int lineCount = 0;
    char* lines[MaxLines] = {};
};
