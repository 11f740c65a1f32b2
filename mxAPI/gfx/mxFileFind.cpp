/*
 * Walks a folder with readdir and collects either its subfolders or the files whose names pass a
 * small wildcard test. The names come back as a heap array of heap strings, which the caller
 * returns to FreeMatches with its count.
 */
#include "mxFileFind.h"

#include "mxMessage.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

bool mxFileFind::Matches(const char* name, const char* pattern)
{
    if (!name || !pattern || !pattern[0])
        return false;
    size_t nameLength = std::strlen(name);
    size_t patternLength = std::strlen(pattern);
    if (std::strcmp(pattern, "*") == 0)
        return true;
    if (nameLength < patternLength)
        return false;
    // Only the text before the first star is compared; what follows it is ignored.
    if (pattern[0] != '*') {
        const char* star = std::strchr(pattern, '*');
        if (!star)
            return std::strcmp(name, pattern) == 0;
        size_t prefix = size_t(star - pattern);
        return std::strncmp(name, pattern, prefix) == 0;
    }
    // The extension starts after the first dot, not counting a leading one. "*.*" therefore
    // accepts names with such a dot, while "*.tsfx" needs exactly "tsfx" after it.
    const char* dot = std::strchr(name + 1, '.');
    if (!dot)
        return false;
    if (patternLength >= 3 && pattern[2] == '*')
        return true;
    const char* extension = dot + 1;
    const char* wanted = patternLength >= 2 ? pattern + 2 : "";
    return std::strcmp(extension, wanted) == 0;
}

int mxFileFind::GetMatches(const char* folder, const char* pattern, int* count, char*** names, int kind)
{
    *count = 0;
    *names = nullptr;
    DIR* dir = folder ? ::opendir(folder) : nullptr;
    if (!dir)
        return -1;
    int n = 0;
    char** list = nullptr;
    while (dirent* entry = ::readdir(dir)) {
        // Skips ".", ".." and hidden names.
        if (entry->d_name[0] == '.')
            continue;
        std::string full = std::string(folder) + "/" + entry->d_name;
        struct stat st;
        bool isFolder = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        // For folders the pattern is not consulted.
        if (kind == KindFolders ? !isFolder : (isFolder || !Matches(entry->d_name, pattern)))
            continue;
        auto** grown = static_cast<char**>(std::realloc(list, sizeof(char*) * size_t(n + 1)));
        // A failed realloc leaves the old list intact, so the names gathered so far are still
        // returned.
        if (!grown)
            break;
        list = grown;
        list[n++] = mxAllocString(entry->d_name);
    }
    ::closedir(dir);
    *count = n;
    *names = list;
    return 0;
}

void mxFileFind::FreeMatches(int count, char** names)
{
    if (!names)
        return;
    for (int i = count - 1; i >= 0; --i)
        std::free(names[i]);
    std::free(names);
}
