#pragma once

// The end of what the program's shared objects hold, while the application
// object and the browser engine still run: those objects themselves are
// freed only after main returns, when Qt has gone, and a web page, timer or
// window freed then crashes the quit. Made right after the application
// object, so that its end comes after every other object of main and before
// the application's.
class TSProgramEnd {
public:
    TSProgramEnd() = default;
    ~TSProgramEnd() { endSharedObjects(); }
    TSProgramEnd(const TSProgramEnd&) = delete;
    TSProgramEnd& operator=(const TSProgramEnd&) = delete;

    // The open documents closed (a pending autosave written first) with
    // their undo steps, the windows' shared undo steps removed, and the
    // objects whose deletion was deferred deleted. Main thread.
    static void endSharedObjects();
};
