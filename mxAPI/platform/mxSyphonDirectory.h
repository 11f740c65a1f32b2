#pragma once

#include <string>
#include <vector>

// The directory of Syphon servers of other programs on this machine. Syphon
// is a macOS framework with no counterpart here: the directory reports itself
// unavailable and lists no server.
struct mxSyphonServerDescription {
    std::string appName;
    std::string uuid;
};

class mxSyphonServerDirectory {
public:
    static bool isAvailable() { return false; }
    static std::vector<mxSyphonServerDescription> servers() { return {}; }
};
