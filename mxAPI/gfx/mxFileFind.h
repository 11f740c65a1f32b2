#pragma once

// Lists the names in a folder that match a simple pattern ("*", "blur*",
// "*.tsfx", "*.*").
class mxFileFind {
public:
    static constexpr int KindFolders = 16;

    int GetMatches(const char* folder, const char* pattern, int* count, char*** names, int kind);
    void FreeMatches(int count, char** names);

    static bool Matches(const char* name, const char* pattern);
};
